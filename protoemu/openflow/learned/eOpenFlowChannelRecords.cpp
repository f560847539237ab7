/*
 * Turns raw channel, port, auxiliary connection and topology bytes into learned-info records. The
 * fixed-size records check the length first and return the bytes they used, or 0 when the input is
 * short, so a caller steps through a buffer by adding up the results. A channel may arrive in
 * several parts: ConvertChannelBlock prepares the descriptor block, then the channel's Decode
 * reads what that block announces and appends to its lists. The ConvertWord calls rewrite the
 * buffer in place, so the same bytes must not be converted twice.
 */
#include "eOpenFlowChannelRecords.h"

#include <cstring>

#include "eOpenFlowStatRecords.h"

namespace OpenFlow {

namespace {

namespace TopologyEntry {
inline constexpr size_t kFirstEndId = 0;
inline constexpr size_t kSecondEndId = 8;
inline constexpr size_t kValues = 16;  // four 32-bit values
inline constexpr size_t kFirstEndName = 32;
inline constexpr size_t kSecondEndName = 48;
inline constexpr size_t kNameWidth = 16;
inline constexpr size_t kFirstEndAddress = 64;
inline constexpr size_t kSecondEndAddress = 70;
inline constexpr size_t kLinkByte = 76;
}  // namespace TopologyEntry

namespace ChannelDetail {
inline constexpr size_t kChannelNumber = 0;
inline constexpr size_t kDetailValue1 = 4;
inline constexpr size_t kDetailValue2 = 6;
inline constexpr size_t kRole = 32;
inline constexpr size_t kAuxiliaryCount = 37;
inline constexpr size_t kDetailByte = 38;
inline constexpr size_t kDetailValue3 = 40;
}  // namespace ChannelDetail

namespace PortEntry {
inline constexpr size_t kPortNumber = 0;
inline constexpr size_t kHardwareAddress = 4;
inline constexpr size_t kName = 10;
inline constexpr size_t kNameWidth = 16;
// The name ends at byte 26, so two bytes are skipped before the words; eight words of four bytes
// then run from 28 up to 60.
inline constexpr size_t kWords = 28;
}  // namespace PortEntry

// The order here is the wire order. Decode walks the table in steps of four bytes, so config is
// read at offset 28 and maxSpeed at 56; moving an entry would put values into the wrong fields.
constexpr uint32_t OpenFlowPortsLearnedInfoRecord::* kChannelPortWords[] = {
    &OpenFlowPortsLearnedInfoRecord::config,       &OpenFlowPortsLearnedInfoRecord::state,
    &OpenFlowPortsLearnedInfoRecord::current,      &OpenFlowPortsLearnedInfoRecord::advertised,
    &OpenFlowPortsLearnedInfoRecord::supported,    &OpenFlowPortsLearnedInfoRecord::peer,
    &OpenFlowPortsLearnedInfoRecord::currentSpeed, &OpenFlowPortsLearnedInfoRecord::maxSpeed,
};

}  // namespace

void OFStateMessageBase::Clear()
{
    headerFlag = false;
    interfaceIndex = 0;
    deviceIndex = 0;
}

// Copies the identifying fields only; entryCount and lastHeader keep their values, since they
// describe the payload this object decoded itself.
void OFStateMessageBase::Merge(const OFStateMessageBase& other)
{
    headerFlag = other.headerFlag;
    interfaceIndex = other.interfaceIndex;
    deviceIndex = other.deviceIndex;
}

int OFStateMessageBase::DecodeHeader(uint8_t* payload, size_t length)
{
    namespace H = StateHeader;
    if (length < H::kSize) return 0;
    deviceIndex = ConvertWord32(payload + H::kDeviceIndex);
    interfaceIndex = ConvertWord32(payload + H::kInterfaceIndex);
    // Only the exact value 1 sets the flag; 2, for example, gives false.
    headerFlag = ConvertWord16(payload + H::kFlag) == 1;
    entryCount = ConvertWord16(payload + H::kEntryCount);
    // This points into the caller's buffer and owns nothing, so it must not be used once that
    // buffer is gone.
    lastHeader = payload;
    return static_cast<int>(H::kSize);
}

// The path is a list id followed by an index, twice: device 2 and interface 5 give
// kLearnedDeviceList, 2, kLearnedInterfaceList, 5.
void OFStateMessageBase::GetComponentPath(EmProto_EComponentId& path) const
{
    path.Assign({kLearnedDeviceList, deviceIndex, kLearnedInterfaceList, interfaceIndex});
}

EmProto_EComponentId OFStateMessageBase::GetDevicePath() const
{
    return EmProto_EComponentId(std::vector<uint32_t>{0, kLearnedDeviceList, deviceIndex});
}

int OpenFlowOFTopologyLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace T = TopologyEntry;
    if (length < kSize) return 0;
    firstEndId = ConvertWord64(data + T::kFirstEndId);
    secondEndId = ConvertWord64(data + T::kSecondEndId);
    uint32_t* values[] = {&value1, &value2, &value3, &value4};
    // The four values lie at 16, 20, 24 and 28, ending where the first name starts at 32.
    for (size_t i = 0; i < 4; ++i) *values[i] = ConvertWord32(data + T::kValues + 4 * i);
    firstEndName = FixedText(data + T::kFirstEndName, T::kNameWidth);
    secondEndName = FixedText(data + T::kSecondEndName, T::kNameWidth);
    firstEndAddress = MacAddressAt(data + T::kFirstEndAddress);
    secondEndAddress = MacAddressAt(data + T::kSecondEndAddress);
    linkByte = data[T::kLinkByte];
    return static_cast<int>(kSize);
}

void OpenFlowOFTopologyLearnedInfoMessage::Clear()
{
    OFStateMessageBase::Clear();
    links.clear();
}

// Links are appended to those already held, so a caller that wants only this payload's links must
// call Clear first.
int OpenFlowOFTopologyLearnedInfoMessage::Decode(uint8_t* payload, size_t length)
{
    try {
        size_t used = static_cast<size_t>(DecodeHeader(payload, length));
        if (used == 0) return 0;
        // The announced count is an upper limit. If it says 3 but only two records fit, the third
        // Decode returns 0, the two links are kept and the result covers the header and those two.
        for (uint16_t i = 0; i < EntryCount(); ++i) {
            OpenFlowOFTopologyLearnedInfoRecord link;
            const int n = link.Decode(payload + used, length - used);
            if (n <= 0) break;
            used += static_cast<size_t>(n);
            links.push_back(link);
        }
        ForgetHeader();
        return static_cast<int>(used);
    } catch (...) {
        // A failure part way, such as running out of memory, also drops links from earlier calls,
        // and the 0 tells the caller that nothing was used.
        ForgetHeader();
        Clear();
        return 0;
    }
}

int OpenFlowAuxConnectionLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    auxValue1 = ConvertWord16(data);
    auxValue2 = ConvertWord16(data + 2);
    auxByte1 = data[4];
    auxByte2 = data[5];
    return static_cast<int>(kSize);
}

void OpenFlowPortsLearnedInfoRecord::Clear()
{
    hardwareAddress.Reset();
    portNumber = 0;
    for (auto word : kChannelPortWords) this->*word = 0;
}

int OpenFlowPortsLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace P = PortEntry;
    if (length < kSize) return 0;
    portNumber = ConvertWord32(data + P::kPortNumber);
    hardwareAddress = MacAddressAt(data + P::kHardwareAddress);
    name = FixedText(data + P::kName, P::kNameWidth);
    size_t at = P::kWords;
    for (auto word : kChannelPortWords) {
        this->*word = ConvertWord32(data + at);
        at += 4;
    }
    return static_cast<int>(kSize);
}

OpenFlowOFChannelLearnedInfoRecord::OpenFlowOFChannelLearnedInfoRecord(const OpenFlowOFChannelLearnedInfoRecord& other)
{
    CopyFields(other);
}

OpenFlowOFChannelLearnedInfoRecord& OpenFlowOFChannelLearnedInfoRecord::operator=(
    const OpenFlowOFChannelLearnedInfoRecord& other)
{
    if (this != &other) CopyFields(other);
    return *this;
}

// The two lists hold unique_ptr elements, which cannot be copied member by member, so both copy
// operations come through here and use CopyOwned. Fields are listed by hand: a new one is not
// copied until it is added.
void OpenFlowOFChannelLearnedInfoRecord::CopyFields(const OpenFlowOFChannelLearnedInfoRecord& o)
{
    ports = CopyOwned(o.ports);
    auxiliaryConnections = CopyOwned(o.auxiliaryConnections);
    componentPath = o.componentPath;
    sessionId = o.sessionId;
    switchId = o.switchId;
    detailValue1 = o.detailValue1;
    detailValue2 = o.detailValue2;
    featureValue2 = o.featureValue2;
    featureByte = o.featureByte;
    capabilities = o.capabilities;
    actions = o.actions;
    featureValue1 = o.featureValue1;
    role = o.role;
    channelNumber = o.channelNumber;
    errorPresent = o.errorPresent;
    errorType = o.errorType;
    errorCode = o.errorCode;
    peerOrigin = o.peerOrigin;
    channelState = o.channelState;
    version = o.version;
    channelFlag = o.channelFlag;
    detailValue3 = o.detailValue3;
}

void OpenFlowOFChannelLearnedInfoRecord::Clear()
{
    // The path is set aside because the assignment below would overwrite it with an empty record's
    // path; a cleared channel keeps its place in the tree.
    const EmProto_EComponentId path = componentPath;
    const uint16_t aux = auxiliaryCount;
    const uint16_t detail = detailByte;
    *this = OpenFlowOFChannelLearnedInfoRecord();
    componentPath = path;
    auxiliaryCount = aux;
    detailByte = detail;
}

// Returns the bytes used, or -1 when the part is cut short. Zero cannot mean failure here, because
// a continuation with no detail and no ports rightly uses nothing. The block must have been
// through ConvertChannelBlock, since its port count is read in host order.
int OpenFlowOFChannelLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                               const uint8_t* block)
{
    namespace B = ChannelBlock;
    namespace D = ChannelDetail;
    const bool first = block[B::kContinuation] == 0;
    // Only compared with zero, so the byte order of this word makes no difference.
    const bool detail = HostWord16(block + B::kDetailFlag) != 0;
    const size_t portCount = HostWord16(block + B::kPortCount);

    // What the block announces must all be there before anything is taken.
    size_t size = first ? kFeaturesSize : 0;
    size_t auxCount = 0;
    if (detail) {
        if (length < size + kDetailSize) return -1;
        // The count sits inside the detail section, so it can be read only after the check above,
        // and it must be known before the full size can be worked out.
        auxCount = data[size + D::kAuxiliaryCount];
        size += kDetailSize + auxCount * OpenFlowAuxConnectionLearnedInfoRecord::kSize;
    }
    // The first test keeps the unsigned subtraction from wrapping, and dividing avoids a product
    // that could overflow. Space for two and a half ports gives 2, so an announced count of 3 is
    // refused.
    if (length < size || (length - size) / OpenFlowPortsLearnedInfoRecord::kSize < portCount) return -1;

    size_t at = 0;
    if (first) {
        componentPath = path;
        channelNumber = HostWord32(block + B::kSessionNumber);
        // ConvertChannelBlock leaves the session id in wire order, so it is swapped here.
        sessionId = EHostToNet64(HostWord64(block + B::kSessionId));
        channelState = block[B::kChannelState];
        version = block[B::kVersion];
        if (block[B::kChannelFlag] == 0) channelFlag = 0;
        DecodeChannelFeatures(*this, data);
        at = kFeaturesSize;
    }
    if (detail) {
        uint8_t* d = data + at;
        // Replaces the number taken from the block above when a part carries both.
        channelNumber = ConvertWord32(d + D::kChannelNumber);
        detailValue1 = ConvertWord16(d + D::kDetailValue1);
        detailValue2 = ConvertWord16(d + D::kDetailValue2);
        role = static_cast<int32_t>(ConvertWord32(d + D::kRole));
        auxiliaryCount = d[D::kAuxiliaryCount];
        detailByte = d[D::kDetailByte];
        detailValue3 = ConvertWord32(d + D::kDetailValue3);
        at += kDetailSize;
        for (size_t i = 0; i < auxCount; ++i) {
            auto aux = std::make_unique<OpenFlowAuxConnectionLearnedInfoRecord>();
            // The size check has already covered every announced record, so these Decode calls
            // have enough bytes and the offset moves on each time.
            at += static_cast<size_t>(aux->Decode(data + at, length - at));
            auxiliaryConnections.push_back(std::move(aux));
        }
    }
    for (size_t i = 0; i < portCount; ++i) {
        auto port = std::make_unique<OpenFlowPortsLearnedInfoRecord>();
        at += static_cast<size_t>(port->Decode(data + at, length - at));
        ports.push_back(std::move(port));
    }
    return static_cast<int>(at);
}

// Converts the block's number and counts in place and returns the session number with the two
// halves of the session id. Run it once per block, before the channel's Decode.
std::tuple<uint32_t, uint32_t, uint32_t> ConvertChannelBlock(uint8_t* block)
{
    namespace B = ChannelBlock;
    const uint32_t number = ConvertWord32(block + B::kSessionNumber);
    // The results are unused; the calls matter for the host-order words they leave in the block.
    ConvertWord16(block + B::kPortCount);
    ConvertWord16(block + B::kConverted);
    uint32_t low = 0;
    uint32_t high = 0;
    // The id's halves are copied byte for byte, without conversion: the first four bytes become
    // low and the next four high, though high is returned first.
    std::memcpy(&low, block + B::kSessionId, 4);
    std::memcpy(&high, block + B::kSessionId + 4, 4);
    return {number, high, low};
}

}  // namespace OpenFlow
