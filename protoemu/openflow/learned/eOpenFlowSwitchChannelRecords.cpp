/*
 * Decodes what the switch side learns about its OpenFlow channels, and the results of simulated
 * host packets with their hops. A channel may arrive in several parts: the first brings the
 * features, and each part can add peers, with their auxiliary connections, and then ports. The
 * channel and host decoders measure everything announced against the bytes given before they store
 * a member, so a refused part changes nothing. ConvertWord changes the buffer in place, so counts
 * needed for measuring are read beforehand without conversion. The text getters at the end pass
 * stored numbers to the shared tables.
 */
#include "eOpenFlowSwitchChannelRecords.h"

#include "eOpenFlowLearnedTexts.h"

namespace OpenFlow {

namespace {

namespace SwitchBlock {
inline constexpr size_t kPeerCount = 16;  // big-endian, not converted
}  // namespace SwitchBlock

namespace PeerEntry {
inline constexpr size_t kChannelNumber = 0;
inline constexpr size_t kPeerId = 4;
inline constexpr size_t kDetailValue2 = 6;
// Six words of 4 bytes fill 8 to 31, directly up to kRole.
inline constexpr size_t kDetailWords = 8;  // six 32-bit words
inline constexpr size_t kRole = 32;
inline constexpr size_t kChannelState = 36;
inline constexpr size_t kAuxiliaryCount = 37;
inline constexpr size_t kAuxiliaryTotal = 38;
inline constexpr size_t kDetailValue3 = 40;
inline constexpr size_t kDetailValue4 = 44;
inline constexpr size_t kDetailValue5 = 48;
inline constexpr size_t kDetailCounter1 = 56;
inline constexpr size_t kDetailCounter2 = 64;
inline constexpr size_t kDetailCounter3 = 72;
}  // namespace PeerEntry

namespace HostSimulation {
inline constexpr size_t kHostValue = 0;
inline constexpr size_t kFirstMac = 4;
inline constexpr size_t kSecondMac = 10;
inline constexpr size_t kFirstIp = 16;
inline constexpr size_t kSecondIp = 20;
inline constexpr size_t kHopCount = 24;
inline constexpr size_t kReachability = 26;
inline constexpr size_t kPacketType = 27;
}  // namespace HostSimulation

namespace HopEntry {
inline constexpr size_t kHopId = 0;
inline constexpr size_t kAddress = 8;
inline constexpr size_t kValue12 = 12;
inline constexpr size_t kValue16 = 16;
inline constexpr size_t kValue20 = 20;
inline constexpr size_t kValue24 = 24;
inline constexpr size_t kFlag = 28;
inline constexpr size_t kHopType = 29;
}  // namespace HopEntry

const uint8_t kZeroAddress[4] = {};

EmProto_EIPAddress IPv4At(const uint8_t* at) { return EmProto_EIPAddress(at, EmProto_EIPAddress::kFamilyIPv4); }

}  // namespace

// Measures a peer entry with its auxiliary connections without changing a byte, so the channel can
// add up sizes before decoding. The count byte may be read only after the check that the fixed
// part is there. 0 means that the entry doesn't fit.
size_t OpenFlowSwitchSessionPeersLearnedInfoRecord::EntrySize(const uint8_t* entry, size_t length)
{
    if (length < kSize) return 0;
    const size_t size = kSize + entry[PeerEntry::kAuxiliaryCount] * OpenFlowSwitchAuxConnectionLearnedInfoRecord::kSize;
    return size <= length ? size : 0;
}

int OpenFlowSwitchSessionPeersLearnedInfoRecord::Decode(uint8_t* entry, size_t length)
{
    namespace P = PeerEntry;
    // Once this succeeds, all auxiliary connections are known to lie within length, so the loop
    // below needs no check of its own.
    const size_t size = EntrySize(entry, length);
    if (size == 0) return 0;
    channelNumber = ConvertWord32(entry + P::kChannelNumber);
    peerId = ConvertWord16(entry + P::kPeerId);
    detailValue2 = ConvertWord16(entry + P::kDetailValue2);
    for (size_t i = 0; i < 6; ++i) detailWords[i] = ConvertWord32(entry + P::kDetailWords + 4 * i);
    role = ConvertWord32(entry + P::kRole);
    channelState = entry[P::kChannelState];
    auxiliaryCount = entry[P::kAuxiliaryCount];
    auxiliaryTotal = entry[P::kAuxiliaryTotal];
    detailValue3 = ConvertWord32(entry + P::kDetailValue3);
    detailValue4 = ConvertWord32(entry + P::kDetailValue4);
    detailValue5 = ConvertWord32(entry + P::kDetailValue5);
    detailCounter1 = ConvertWord64(entry + P::kDetailCounter1);
    detailCounter2 = ConvertWord64(entry + P::kDetailCounter2);
    detailCounter3 = ConvertWord64(entry + P::kDetailCounter3);
    size_t at = kSize;
    // Each connection starts where the previous one ended, so the final value of at is the size of
    // the whole entry.
    for (uint16_t i = 0; i < auxiliaryCount; ++i) {
        auto aux = std::make_unique<OpenFlowSwitchAuxConnectionLearnedInfoRecord>();
        at += static_cast<size_t>(aux->Decode(entry + at, length - at));
        auxiliaryConnections.push_back(std::move(aux));
    }
    return static_cast<int>(at);
}

// Assigning a new record resets every member, including the peer and port lists. The path has to
// be copied out first, or it would be lost with the rest.
void OpenFlowSwitchOFChannelLearnedInfoRecord::Clear()
{
    const EmProto_EComponentId path = componentPath;
    *this = OpenFlowSwitchOFChannelLearnedInfoRecord();
    componentPath = path;
}

// Joins a peer whose auxiliary connections are spread over several entries. If the last peer has
// the same id and still lacks connections, it takes over the new ones, and the other values of the
// new entry are dropped. With a total of 5, entries of 3 and 2 become one peer with 5; a further
// entry with that id starts a new peer. Only the last peer is compared, so the pieces must arrive
// one after the other.
void OpenFlowSwitchOFChannelLearnedInfoRecord::AddPeer(std::unique_ptr<OpenFlowSwitchSessionPeersLearnedInfoRecord> peer)
{
    OpenFlowSwitchSessionPeersLearnedInfoRecord* last = peers.empty() ? nullptr : peers.back().get();
    if (last != nullptr && last->peerId == peer->peerId && last->auxiliaryCount < last->auxiliaryTotal) {
        // Moves the list nodes without copying, so the connections survive when peer is destroyed
        // on return.
        last->auxiliaryConnections.splice(last->auxiliaryConnections.end(), peer->auxiliaryConnections);
        last->auxiliaryCount = static_cast<uint16_t>(last->auxiliaryCount + peer->auxiliaryCount);
        return;
    }
    peers.push_back(std::move(peer));
}

// Returns the bytes used, or -1 for a refusal. 0 can't serve for that, because a continuing part
// without peers or ports rightly uses no bytes.
int OpenFlowSwitchOFChannelLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                     const uint8_t* block)
{
    namespace B = ChannelBlock;
    namespace F = ChannelFeatures;
    const bool first = block[B::kContinuation] == 0;
    // The two counts are read differently because the port count in the block is already in host
    // order and the peer count is not.
    const size_t peerCount = BigWord16(block + SwitchBlock::kPeerCount);
    const size_t portCount = HostWord16(block + B::kPortCount);

    // Everything the block announces must be there before anything is
    // taken.
    size_t size = first ? kFeaturesSize : 0;
    if (length < size) return -1;
    for (size_t i = 0; i < peerCount; ++i) {
        // Peers vary in size, so each must be measured to find the next. Size never exceeds length
        // here, which keeps the subtraction from wrapping.
        const size_t n = OpenFlowSwitchSessionPeersLearnedInfoRecord::EntrySize(data + size, length - size);
        if (n == 0) return -1;
        size += n;
    }
    // Dividing the remaining bytes avoids an overflow in a product. If they hold two and a half
    // ports, the result is 2 and a count of 3 is refused.
    if ((length - size) / OpenFlowSwitchPortsLearnedInfoRecord::kSize < portCount) return -1;

    // Stored for each part, whereas the path, session id, version and features come from the first
    // part only.
    sessionNumber = HostWord32(block + B::kSessionNumber);
    size_t at = 0;
    if (first) {
        componentPath = path;
        // The block holds the id in host order; turning it back keeps the member in network byte
        // order.
        sessionId = EHostToNet64(HostWord64(block + B::kSessionId));
        version = block[B::kVersion];
        DecodeChannelFeatures(*this, data);
        featureValue3 = ConvertWord16(data + F::kFeatureValue3);
        fragmentHandling = data[F::kFragmentHandling];
        at = kFeaturesSize;
    }
    // Peers come before ports in the data, and both lists grow from part to part. AddPeer can
    // therefore join a peer that was begun in the previous part.
    for (size_t i = 0; i < peerCount; ++i) {
        auto peer = std::make_unique<OpenFlowSwitchSessionPeersLearnedInfoRecord>();
        at += static_cast<size_t>(peer->Decode(data + at, length - at));
        AddPeer(std::move(peer));
    }
    for (size_t i = 0; i < portCount; ++i) {
        auto port = std::make_unique<OpenFlowSwitchPortsLearnedInfoRecord>();
        at += static_cast<size_t>(port->Decode(data + at, length - at));
        ports.push_back(std::move(port));
    }
    return static_cast<int>(at);
}

SwitchHostSimulationHopLearnedInfoRecord::SwitchHostSimulationHopLearnedInfoRecord() : address(IPv4At(kZeroAddress)) {}

int SwitchHostSimulationHopLearnedInfoRecord::Decode(uint8_t* entry, size_t length)
{
    namespace H = HopEntry;
    if (length < kSize) return 0;
    hopId = ConvertWord64(entry + H::kHopId);
    address = IPv4At(entry + H::kAddress);
    hopValue12 = ConvertWord32(entry + H::kValue12);
    hopValue16 = ConvertWord32(entry + H::kValue16);
    hopValue20 = ConvertWord32(entry + H::kValue20);
    hopValue24 = ConvertWord32(entry + H::kValue24);
    // Any value other than zero counts as set.
    flag = entry[H::kFlag] != 0;
    hopType = entry[H::kHopType];
    return static_cast<int>(kSize);
}

SwitchHostSimulationLearnedInfoRecord::SwitchHostSimulationLearnedInfoRecord()
    : firstIp(IPv4At(kZeroAddress)), secondIp(IPv4At(kZeroAddress))
{
}

int SwitchHostSimulationLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace H = HostSimulation;
    if (length < kHeaderSize) return 0;
    // Must be read before the conversion of the same bytes below, which leaves them in host order.
    const size_t count = BigWord16(data + H::kHopCount);
    // Checks the hop count by division, as the channel does for its ports, before any member is
    // stored.
    if ((length - kHeaderSize) / SwitchHostSimulationHopLearnedInfoRecord::kSize < count) return 0;
    hostValue = ConvertWord32(data + H::kHostValue);
    firstMac = MacAddressAt(data + H::kFirstMac);
    secondMac = MacAddressAt(data + H::kSecondMac);
    firstIp = IPv4At(data + H::kFirstIp);
    secondIp = IPv4At(data + H::kSecondIp);
    // Called only for its effect on the buffer; count already holds the value.
    ConvertWord16(data + H::kHopCount);
    reachability = data[H::kReachability];
    packetType = data[H::kPacketType];
    size_t at = kHeaderSize;
    for (size_t i = 0; i < count; ++i) {
        auto hop = std::make_unique<SwitchHostSimulationHopLearnedInfoRecord>();
        at += static_cast<size_t>(hop->Decode(data + at, length - at));
        hops.push_back(std::move(hop));
    }
    return static_cast<int>(at);
}

// A result joins the list only after it has been decoded in full, so a refused one leaves both the
// list and lastHostValue unchanged.
int SwitchHostSimulationLearnedInfoMessage::Decode(uint8_t* data, size_t length)
{
    auto result = std::make_unique<SwitchHostSimulationLearnedInfoRecord>();
    const int used = result->Decode(data, length);
    if (used <= 0) return 0;
    // Has to come before the move, which leaves result empty.
    lastHostValue = result->hostValue;
    results.push_back(std::move(result));
    return used;
}

void SwitchHostSimulationLearnedInfoMessage::Clear()
{
    carriedValue = 0;
    lastHostValue = 0;
    results.clear();
}

void SwitchHostSimulationLearnedInfoMessage::Merge(const SwitchHostSimulationLearnedInfoMessage& other)
{
    carriedValue = other.carriedValue;
    lastHostValue = other.lastHostValue;
}

// The texts.

std::string OpenFlowSwitchSessionPeersLearnedInfoRecord::GetChannelStateText() const
{
    return SwitchChannelStateText(channelState);
}
std::string OpenFlowSwitchSessionPeersLearnedInfoRecord::GetRoleText() const { return SwitchRoleText(role); }

std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetActionsText() const { return ChannelActionsText(actions); }
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetCapabilitiesText() const
{
    return SwitchCapabilitiesText(capabilities);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetFragmentHandlingText() const
{
    return FragmentHandlingText(fragmentHandling);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetPeerOriginText() const { return PeerOriginText(peerOrigin); }
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetErrorTypeText() const
{
    if (errorPresent == 0) return "NA";
    // Inside this class the unqualified names mean its own members, which hide the namespace
    // functions of the same name. The 1.0 lookups thus go through the masking below.
    return version == kOpenFlowVersion10 ? ErrorTypeText10(errorType) : ErrorTypeText13(errorType);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::GetErrorText() const
{
    if (errorPresent == 0) return "NA";
    return version == kOpenFlowVersion10 ? ErrorCodeText10(errorType, errorCode) : ErrorCodeText13(errorType, errorCode);
}
// The switch side looks OpenFlow 1.0 errors up by their low 8 bits.
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorTypeText10(uint16_t type)
{
    // The qualifier is essential: without it the method would call itself without end. A type of
    // 0x0103 is looked up as 3.
    return OpenFlow::ErrorTypeText10(type & 0xFF);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorCodeText10(uint16_t type, uint16_t code)
{
    return OpenFlow::ErrorCodeText10(type & 0xFF, code & 0xFF);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorTypeText13(uint16_t type)
{
    // The 1.3 lookups keep all 16 bits of type and code.
    return OpenFlow::ErrorTypeText13(type);
}
std::string OpenFlowSwitchOFChannelLearnedInfoRecord::ErrorCodeText13(uint16_t type, uint16_t code)
{
    return OpenFlow::ErrorCodeText13(type, code);
}

std::string SwitchHostSimulationLearnedInfoRecord::GetReachabilityText() const
{
    return ReachabilityText(reachability);
}
std::string SwitchHostSimulationLearnedInfoRecord::GetPacketTypeText() const
{
    return HostPacketTypeText(packetType);
}
std::string SwitchHostSimulationHopLearnedInfoRecord::GetHopTypeText() const { return HopTypeText(hopType); }

}  // namespace OpenFlow
