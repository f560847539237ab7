#include "eProtocolLayers.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cstring>

#include "ePortable.h"
#include "eProtocolName.h"
#include "eWireBytes.h"

using namespace EmProto_Wire;

namespace {

// RFC 791 3.1: offsets of the fixed IPv4 header's fields.
enum IPv4Field : int {
    kIPv4VersionAndLength = 0,
    kIPv4Tos = 1,
    kIPv4TotalLength = 2,
    kIPv4Identification = 4,
    kIPv4FlagsAndOffset = 6,
    kIPv4Ttl = 8,
    kIPv4Protocol = 9,
    kIPv4Checksum = 10,
    kIPv4Source = 12,
    kIPv4Destination = 16,
    kIPv4FixedLength = 20,
};

// RFC 768: offsets of the UDP header's fields.
enum UDPField : int {
    kUDPSourcePort = 0,
    kUDPDestinationPort = 2,
    kUDPLength = 4,
    kUDPChecksum = 6,
};

// ISL header: DA (5 bytes), type and user, SA (6), length, SNAP (3), high
// bytes of SA (3), VLAN and BPDU, index, reserved; the encapsulated frame
// follows.
enum ISLField : int {
    kISLDestination = 0,
    kISLTypeAndUser = 5,
    kISLSource = 6,
    kISLLength = 12,
    kISLSnap = 14,
    kISLVlanAndBpdu = 20,
    kISLIndex = 22,
    kISLInnerFrame = 26,
    kISLInnerSource = 32,
};

// The PPP / Cisco HDLC header: address and control, then the protocol.
enum PPPField : int {
    kPPPAddressControl = 0,
    kPPPProtocol = 2,
};

// The frame's own bytes: its size, never the blob's capacity.
EWireReader Frame(const EmProto_EBlob& blob)
{
    return EWireReader(blob);
}

// The frame's bytes below `limit` (the end of an options field).
EWireReader Frame(const EmProto_EBlob& blob, int64_t limit)
{
    const int64_t end = std::clamp<int64_t>(limit, 0, blob.GetSize());
    return EWireReader(blob.GetData(), static_cast<std::size_t>(end));
}

// An offset as the reader takes it: a negative one lies outside any frame.
std::size_t FieldAt(int64_t pos)
{
    return pos < 0 ? SIZE_MAX : static_cast<std::size_t>(pos);
}

unsigned char ByteAt(const EmProto_EBlob& blob, int64_t pos)
{
    return Fits(pos, 1, blob.GetSize()) ? blob.GetData()[pos] : 0;
}

EmProto_EBlob BlobOf(std::initializer_list<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.begin(), static_cast<unsigned>(bytes.size()));
}

// Where a header of n bytes is built in place when all of it lies inside
// the blob's capacity: the size is raised to cover it and the place is
// answered. Null writes nothing: the caller then writes what fits field by
// field, which gives the same bytes wherever they fit.
unsigned char* Room(EmProto_EBlob& blob, int64_t pos, unsigned n)
{
    if (!Fits(pos, n, blob.GetCapacity())) {
        return nullptr;
    }
    const unsigned end = static_cast<unsigned>(pos) + n;
    if (end > blob.GetSize()) {
        blob.SetUsedSize(end);
    }
    return blob.GetData() + pos;
}

// RFC 1071: the ones' complement sum of [p, p + n) as 16-bit big-endian
// words (an odd last byte is the high byte of a word), carries not yet
// folded. Summed a word at a time with the carries folded in at the end,
// which section 2(B) allows as the sum is order- and carry-independent.
uint64_t SumWords(const unsigned char* p, int n)
{
    uint64_t sum = 0;
    for (; n >= 8; n -= 8, p += 8) {
        sum += (static_cast<uint32_t>(p[0]) << 8 | p[1]) + (static_cast<uint32_t>(p[2]) << 8 | p[3]) +
               (static_cast<uint32_t>(p[4]) << 8 | p[5]) + (static_cast<uint32_t>(p[6]) << 8 | p[7]);
    }
    for (; n >= 2; n -= 2, p += 2) {
        sum += static_cast<uint32_t>(p[0]) << 8 | p[1];
    }
    if (n == 1) {
        sum += static_cast<uint32_t>(p[0]) << 8;
    }
    return sum;
}

uint16_t FoldComplement(uint64_t sum)
{
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

}  // namespace

// --- base -------------------------------------------------------------------

int EmProto_EProtocol::Encode(EmProto_EBlob&, int) const
{
    return GetHeaderLength();
}

int EmProto_EProtocol::Decode(const EmProto_EBlob&, int, EmProto_EStringList*)
{
    return GetHeaderLength();
}

int EmProto_EProtocol::GetLengthField(const EmProto_EBlob&, int)
{
    return -1;
}

bool EmProto_EProtocol::IsComplete(const EmProto_EBlob&, int)
{
    return false;
}

int64_t EmProto_EProtocol::Remaining(const EmProto_EBlob& blob, int offset)
{
    // An offset past the end leaves nothing, rather than wrapping round to
    // a huge unsigned remainder that would call any unit complete.
    if (offset < 0 || static_cast<int64_t>(offset) >= blob.GetSize()) {
        return 0;
    }
    return static_cast<int64_t>(blob.GetSize()) - offset;
}

// --- MAC --------------------------------------------------------------------

int EmProto_EEthernetMACLayer::Encode(EmProto_EBlob& blob, int offset) const
{
    if (unsigned char* p = Room(blob, offset, 12)) {
        std::memcpy(p, m_destination, 6);
        std::memcpy(p + 6, m_source, 6);
        return 12;
    }
    if (Fits(offset, 6, blob.GetCapacity())) {
        PutBytes(blob, offset, m_destination, 6);
    }
    if (Fits(offset, 12, blob.GetCapacity())) {
        PutBytes(blob, static_cast<int64_t>(offset) + 6, m_source, 6);
    }
    return 12;
}

namespace {
void SixBytes(unsigned char (&out)[6], const EmProto_EBlob& in)
{
    std::memset(out, 0, 6);
    if (in.GetSize() != 0) {
        std::memcpy(out, in.GetData(), in.GetSize() < 6 ? in.GetSize() : 6);
    }
}
}  // namespace

void EmProto_EEthernetMACLayer::SetAddresses(const EmProto_EBlob& destination, const EmProto_EBlob& source)
{
    SixBytes(m_destination, destination);
    SixBytes(m_source, source);
}

void EmProto_EEthernetMACLayer::GetAddresses(EmProto_EBlob& destination, EmProto_EBlob& source) const
{
    destination.Assign(m_destination, 6);
    source.Assign(m_source, 6);
}

// --- Ethernet II --------------------------------------------------------------

int EEthernetII::Encode(EmProto_EBlob& blob, int offset) const
{
    if (unsigned char* p = Room(blob, offset, 2)) {
        Store16(p, m_etherType);
    } else {
        Put16(blob, offset, m_etherType);
    }
    return 2;
}

// --- 802.3 ------------------------------------------------------------------

void EmProto_E8023::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kType8023;
    m_length = 0;
    m_spare = 0;
}

int EmProto_E8023::Encode(EmProto_EBlob& blob, int offset) const
{
    Put16(blob, offset, m_length);
    // DSAP, SSAP and control of the OSI network layer.
    Put8(blob, static_cast<int64_t>(offset) + 2, 0xFE);
    Put8(blob, static_cast<int64_t>(offset) + 3, 0xFE);
    Put8(blob, static_cast<int64_t>(offset) + 4, 0x03);
    return 5;
}

int EmProto_E8023::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    m_type = kType8023;
    m_length = 0;
    Frame(blob).PeekU16(FieldAt(offset), m_length);
    return 5;
}

bool EmProto_E8023::SetPayloadLength(int n)
{
    if (n > 1500) {
        m_length = 0;
        return false;
    }
    m_length = static_cast<uint16_t>(n + 3);
    return true;
}

bool EmProto_E8023::Is8023Frame(const EmProto_EBlob& blob, int offset)
{
    uint16_t value = 0;
    if (!Frame(blob).PeekU16(FieldAt(offset), value)) {
        return true;
    }
    return value <= 1500;
}

// --- PPP / Cisco HDLC -----------------------------------------------------------

void EPPP::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypePPP;
    m_protocol = 0;
    m_addressControl = 0xFF03;
    m_payloadLength = 0;
}

int EPPP::Encode(EmProto_EBlob& blob, int offset) const
{
    Put16(blob, static_cast<int64_t>(offset) + kPPPAddressControl, m_addressControl);
    Put16(blob, static_cast<int64_t>(offset) + kPPPProtocol, m_protocol);
    return 4;
}

int EPPP::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    Reset();
    Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kPPPAddressControl), m_addressControl);
    Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kPPPProtocol), m_protocol);
    m_payloadLength = static_cast<uint16_t>(blob.GetSize() - 4);
    return static_cast<int>(blob.GetSize());
}

uint16_t EPPP::GetProtocol(bool normalise) const
{
    if (normalise && (m_protocol == 0x0021 || m_protocol == 0xFEFE)) {
        return 0x0800;
    }
    return m_protocol;
}

uint16_t EPPP::SetProtocol(uint16_t value, bool normalise)
{
    m_protocol = (normalise && value == 0x0800) ? 0x0021 : value;
    return m_protocol;
}

bool EPPP::IsPPPFrame(const EmProto_EBlob& blob, int offset)
{
    uint16_t value = 0;
    if (Remaining(blob, offset) < 2 || !Frame(blob).PeekU16(FieldAt(offset), value)) {
        return false;
    }
    return value == 0x0F00 || value == 0xFF03 || value == 0x8F00;
}

EmProto_EBlob EPPP::PPPIPv4Prefix() { return BlobOf({0xFF, 0x03, 0x00, 0x21}); }
EmProto_EBlob EPPP::PPPOSIPrefix() { return BlobOf({0xFF, 0x03, 0x00, 0x23}); }
EmProto_EBlob EPPP::HDLCIPv4Prefix() { return BlobOf({0x0F, 0x00, 0x08, 0x00}); }
EmProto_EBlob EPPP::HDLCOSIPrefix() { return BlobOf({0x8F, 0x00, 0xFE, 0xFE}); }
EmProto_EBlob EPPP::HDLCSLARPPrefix() { return BlobOf({0x8F, 0x00, 0x80, 0x35}); }
EmProto_EBlob EPPP::PPPAddressControl() { return BlobOf({0xFF, 0x03}); }
EmProto_EBlob EPPP::HDLCUnicastAddressControl() { return BlobOf({0x0F, 0x00}); }
EmProto_EBlob EPPP::HDLCBroadcastAddressControl() { return BlobOf({0x8F, 0x00}); }

// --- 802.1Q -------------------------------------------------------------------

void EmProto_EVLAN::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeVLAN;
    m_vlanId = 0;
    m_priority = 0;
    m_cfi = 0;
    m_payloadLength = 0;
}

int EmProto_EVLAN::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    Reset();
    uint32_t tag = 0;
    if (Remaining(blob, offset) >= 4 && Frame(blob).PeekU32(FieldAt(offset), tag) && (tag >> 16) == 0x8100) {
        const unsigned tci = tag & 0xFFFF;
        m_priority = static_cast<int>(tci >> 13);
        m_cfi = static_cast<int>((tci >> 12) & 1);
        m_vlanId = static_cast<int>(tci & 0x0FFF);
    }
    m_payloadLength = static_cast<uint16_t>(static_cast<int64_t>(blob.GetSize()) - offset - 4);
    return 4;
}

// --- ISL ----------------------------------------------------------------------

void EISL::Reset()
{
    EmProto_EProtocol::Reset();
    m_type = kTypeISL;
    m_destination.Reset();
    m_source.Reset();
    m_innerSource.Reset();
    m_innerDestination.Reset();
    m_frameType = 0;
    m_user = 0;
    m_length = 0;
    m_snap = BlobOf({0xAA, 0xAA, 0x03});
    m_vlan = 0;
    m_bpdu = 0;
    m_index = 0;
    m_payloadLength = 0;
}

int EISL::Decode(const EmProto_EBlob& blob, int offset, EmProto_EStringList*)
{
    Reset();
    const int64_t size = blob.GetSize();
    if (Remaining(blob, offset) >= kHeaderLength) {
        const unsigned char* p = blob.GetData() + offset;
        m_destination = EmProto_EBlob(p + kISLDestination, 5);
        m_user = p[kISLTypeAndUser] & 0x0F;
        m_frameType = 0;
        m_source = EmProto_EBlob(p + kISLSource, 6);
        m_length = Load16(p + kISLLength);
        m_snap = EmProto_EBlob(p + kISLSnap, 3);
        const uint16_t vlanBpdu = Load16(p + kISLVlanAndBpdu);
        m_vlan = static_cast<uint16_t>(vlanBpdu >> 1);
        m_bpdu = vlanBpdu & 1;
        m_index = Load16(p + kISLIndex);
        if (Fits(static_cast<int64_t>(offset) + kISLInnerFrame, 6, size)) {
            m_innerDestination = EmProto_EBlob(p + kISLInnerFrame, 6);
        }
        if (Fits(static_cast<int64_t>(offset) + kISLInnerSource, 6, size)) {
            m_innerSource = EmProto_EBlob(p + kISLInnerSource, 6);
        }
    }
    m_payloadLength = static_cast<uint16_t>(size - offset - kHeaderLength);
    return kHeaderLength;
}

int EISL::GetLengthField(const EmProto_EBlob& blob, int offset)
{
    uint16_t length = 0;
    if (Remaining(blob, offset) < kISLLength + 2) {
        return -1;
    }
    if (!Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kISLLength), length)) {
        return 0;
    }
    return length;
}

bool EISL::IsComplete(const EmProto_EBlob& blob, int offset)
{
    if (Remaining(blob, offset) < kISLLength + 2) {
        return false;
    }
    Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kISLLength), m_length);
    return Remaining(blob, offset) >= m_length;
}

bool EISL::IsISLFrame(const EmProto_EBlob& blob, int offset)
{
    static const unsigned char kDestination[5] = {0x01, 0x00, 0x0C, 0x00, 0x00};
    static const unsigned char kSnap[3] = {0xAA, 0xAA, 0x03};
    if (Remaining(blob, offset) < kHeaderLength) {
        return false;
    }
    const unsigned char* p = blob.GetData() + offset;
    return std::memcmp(p, kDestination, 5) == 0 && std::memcmp(p + kISLSnap, kSnap, 3) == 0;
}

// --- IPv4 -----------------------------------------------------------------------

int EmProto_EIPv4::Encode(EmProto_EBlob& blob, int offset) const
{
    const int64_t o = offset;
    const int headerLength = m_routerAlert ? kIPv4FixedLength + 4 : kIPv4FixedLength;
    // Every encoded header takes the next identification, whether or not
    // the bytes fit, so concurrent senders never repeat one back to back.
    const uint16_t identification = NextIdentification();
    const uint8_t versionAndLength = static_cast<uint8_t>(m_version * 16 + headerLength / 4);
    const uint16_t totalLength = static_cast<uint16_t>(m_payloadLength + headerLength);

    if (unsigned char* p = Room(blob, o, static_cast<unsigned>(headerLength))) {
        // The common case: the header is built in place, its checksum summed
        // from the field values (RFC 1071: the same 16-bit words).
        p[kIPv4VersionAndLength] = versionAndLength;
        p[kIPv4Tos] = m_tos;
        Store16(p + kIPv4TotalLength, totalLength);
        Store16(p + kIPv4Identification, identification);
        Store16(p + kIPv4FlagsAndOffset, m_flagsAndOffset);
        p[kIPv4Ttl] = m_ttl;
        p[kIPv4Protocol] = m_protocol;
        Store32(p + kIPv4Source, m_source);
        Store32(p + kIPv4Destination, m_destination);
        uint64_t sum = (static_cast<uint32_t>(versionAndLength) << 8 | m_tos) + totalLength + identification +
                       m_flagsAndOffset + (static_cast<uint32_t>(m_ttl) << 8 | m_protocol) + (m_source >> 16) +
                       (m_source & 0xFFFF) + (m_destination >> 16) + (m_destination & 0xFFFF);
        if (m_routerAlert) {
            // RFC 2113: the router-alert option.
            p[kIPv4FixedLength] = 0x94;
            p[kIPv4FixedLength + 1] = 0x04;
            p[kIPv4FixedLength + 2] = 0x00;
            p[kIPv4FixedLength + 3] = 0x00;
            sum += 0x9404;
        }
        Store16(p + kIPv4Checksum, FoldComplement(sum));
        return headerLength;
    }

    // A header cut short by the capacity: what fits, field by field.
    Put8(blob, o + kIPv4VersionAndLength, versionAndLength);
    Put8(blob, o + kIPv4Tos, m_tos);
    Put16(blob, o + kIPv4TotalLength, totalLength);
    Put16(blob, o + kIPv4Identification, identification);
    Put16(blob, o + kIPv4FlagsAndOffset, m_flagsAndOffset);
    Put8(blob, o + kIPv4Ttl, m_ttl);
    Put8(blob, o + kIPv4Protocol, m_protocol);
    Put16(blob, o + kIPv4Checksum, 0);
    Put32(blob, o + kIPv4Source, m_source);
    Put32(blob, o + kIPv4Destination, m_destination);
    if (m_routerAlert) {
        WriteIPv4RouterAlertOption(blob, offset + kIPv4FixedLength);
    }
    if (Fits(o + kIPv4Checksum + 1, 1, blob.GetCapacity())) {
        Put16(blob, o + kIPv4Checksum, Checksum(blob, offset, headerLength));
    }
    return headerLength;
}

int EmProto_EIPv4::DecodeAnyHeader(const EmProto_EBlob& blob, int offset)
{
    // Everything is read from the frame's own bytes: bytes between the size
    // and the capacity are stale and never taken for header fields.
    const int64_t limit = blob.GetSize();
    const int64_t o = offset;
    if (o >= 0 && Fits(o, kIPv4FixedLength, limit)) {
        // The fixed header is all there: the common case, read straight from
        // the bytes once their bounds are checked.
        const unsigned char* p = blob.GetData() + o;
        EmProto_EProtocol::Reset();
        m_type = kTypeIPv4;
        m_version = p[kIPv4VersionAndLength] >> 4;
        const int headerBytes = (p[kIPv4VersionAndLength] & 0x0F) * 4;
        // A header-length field below the 20 fixed bytes cannot be right; the
        // fixed header is still what the fields below describe.
        const int effective = headerBytes < kIPv4FixedLength ? kIPv4FixedLength : headerBytes;
        m_tos = p[kIPv4Tos];
        m_payloadLength = static_cast<uint16_t>(Load16(p + kIPv4TotalLength) - effective);
        m_identification = Load16(p + kIPv4Identification);
        m_flagsAndOffset = Load16(p + kIPv4FlagsAndOffset);
        m_ttl = p[kIPv4Ttl];
        m_protocol = p[kIPv4Protocol];
        m_checksum = Load16(p + kIPv4Checksum);
        m_source = Load32(p + kIPv4Source);
        m_destination = Load32(p + kIPv4Destination);
        m_routerAlert = false;
        if (headerBytes > kIPv4FixedLength) {
            const int64_t optionsEnd = o + headerBytes < limit ? o + headerBytes : limit;
            ReadIPv4Option(blob, offset + kIPv4FixedLength, m_routerAlert, nullptr, optionsEnd);
        }
        m_decodedHeaderLength = effective;
        return effective;
    }
    Reset();
    int headerBytes = 0;
    uint8_t first = 0;
    if (Frame(blob, limit).PeekU8(FieldAt(o + kIPv4VersionAndLength), first)) {
        m_version = first >> 4;
        headerBytes = (first & 0x0F) * 4;
    } else {
        m_version = 0;
    }
    // A header-length field below the 20 fixed bytes cannot be right; the
    // fixed header is still what the fields below describe.
    const int effective = headerBytes < kIPv4FixedLength ? kIPv4FixedLength : headerBytes;
    Frame(blob, limit).PeekU8(FieldAt(o + kIPv4Tos), m_tos);
    uint16_t total = 0;
    Frame(blob, limit).PeekU16(FieldAt(o + kIPv4TotalLength), total);
    m_payloadLength = static_cast<uint16_t>(total - effective);
    Frame(blob, limit).PeekU16(FieldAt(o + kIPv4Identification), m_identification);
    Frame(blob, limit).PeekU16(FieldAt(o + kIPv4FlagsAndOffset), m_flagsAndOffset);
    Frame(blob, limit).PeekU8(FieldAt(o + kIPv4Ttl), m_ttl);
    Frame(blob, limit).PeekU8(FieldAt(o + kIPv4Protocol), m_protocol);
    Frame(blob, limit).PeekU16(FieldAt(o + kIPv4Checksum), m_checksum);
    Frame(blob, limit).PeekU32(FieldAt(o + kIPv4Source), m_source);
    Frame(blob, limit).PeekU32(FieldAt(o + kIPv4Destination), m_destination);
    if (headerBytes > kIPv4FixedLength) {
        const int64_t optionsEnd = o + headerBytes < limit ? o + headerBytes : limit;
        ReadIPv4Option(blob, offset + kIPv4FixedLength, m_routerAlert, nullptr, optionsEnd);
    }
    m_decodedHeaderLength = effective;
    return effective;
}

int EmProto_EIPv4::GetLengthField(const EmProto_EBlob& blob, int offset)
{
    if (Remaining(blob, offset) < 4) {
        return -1;
    }
    uint16_t total = 0;
    if (!Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kIPv4TotalLength), total)) {
        return 0;
    }
    return total;
}

bool EmProto_EIPv4::IsComplete(const EmProto_EBlob& blob, int offset)
{
    if (Remaining(blob, offset) < 4) {
        return false;
    }
    uint16_t total = 0;
    if (!Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kIPv4TotalLength), total)) {
        return true;
    }
    return Remaining(blob, offset) >= total;
}

uint16_t EmProto_EIPv4::Checksum(const EmProto_EBlob& blob, int start, int length)
{
    if (length <= 0) {
        return 0xFFFF;
    }
    // The frame's own bytes: past its size the blob holds stale bytes.
    if (start >= 0 && Fits(start, length, blob.GetSize())) {
        // The whole range checked once, then summed a word at a time.
        return FoldComplement(SumWords(blob.GetData() + start, length));
    }
    // Bytes outside the frame count as zeros.
    const int64_t end = static_cast<int64_t>(start) + length;
    uint64_t sum = 0;
    for (int64_t pos = start; pos < end; pos += 2) {
        const unsigned hi = ByteAt(blob, pos);
        const unsigned lo = pos + 1 < end ? ByteAt(blob, pos + 1) : 0;
        sum += (hi << 8) | lo;
    }
    return FoldComplement(sum);
}

uint16_t EmProto_EIPv4::NextIdentification()
{
    // One counter for the whole process, taken in call order: a lock-free
    // increment, so concurrent encoders never get the same value in a row.
    static std::atomic<uint16_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int WriteIPv4RouterAlertOption(EmProto_EBlob& blob, int offset)
{
    const int64_t o = offset;
    Put8(blob, o, 0x94);
    Put8(blob, o + 1, 0x04);
    Put8(blob, o + 2, 0x00);
    Put8(blob, o + 3, 0x00);
    return 4;
}

int ReadIPv4Option(const EmProto_EBlob& blob, int offset, bool& routerAlert, EmProto_EStringList* list,
                   int64_t limit)
{
    const int64_t o = offset;
    uint8_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    const bool first = Frame(blob, limit).PeekU8(FieldAt(o), b0) && b0 == 0x94;
    const bool second = Frame(blob, limit).PeekU8(FieldAt(o + 1), b1) && b1 == 0x04;
    const bool third = !Frame(blob, limit).PeekU8(FieldAt(o + 2), b2) || b2 == 0;
    const bool fourth = !Frame(blob, limit).PeekU8(FieldAt(o + 3), b3) || b3 == 0;
    routerAlert = first && second && third && fourth;
    if (list != nullptr) {
        list->Add(routerAlert ? "Router Alert Option" : "Unrecognized Option");
    }
    return 4;
}

// --- UDP ----------------------------------------------------------------------

int EUDP::Encode(EmProto_EBlob& blob, int offset) const
{
    const int64_t o = offset;
    if (unsigned char* p = Room(blob, o, 8)) {
        Store16(p + kUDPSourcePort, m_sourcePort);
        Store16(p + kUDPDestinationPort, m_destinationPort);
        Store16(p + kUDPLength, m_length);
        Store16(p + kUDPChecksum, m_checksum);
        return 8;
    }
    Put16(blob, o + kUDPSourcePort, m_sourcePort);
    Put16(blob, o + kUDPDestinationPort, m_destinationPort);
    Put16(blob, o + kUDPLength, m_length);
    // Written as the caller set it; 0 means no checksum (RFC 768).
    Put16(blob, o + kUDPChecksum, m_checksum);
    return 8;
}

int EUDP::GetLengthField(const EmProto_EBlob& blob, int offset)
{
    if (Remaining(blob, offset) < 6) {
        return -1;
    }
    Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kUDPLength), m_length);
    return m_length;
}

bool EUDP::IsComplete(const EmProto_EBlob& blob, int offset)
{
    if (Remaining(blob, offset) < 6) {
        return false;
    }
    return Remaining(blob, offset) >= GetLengthField(blob, offset);
}

namespace {
bool DestinationPortIs(const EmProto_EBlob& blob, int offset, uint16_t port)
{
    uint16_t value = 0;
    return EmProto_Wire::Fits(offset, 4, blob.GetSize()) &&
           Frame(blob).PeekU16(FieldAt(static_cast<int64_t>(offset) + kUDPDestinationPort), value) && value == port;
}
}  // namespace

bool EUDP::IsRIPPacket(const EmProto_EBlob& blob, int offset)
{
    return DestinationPortIs(blob, offset, 520);
}

bool EUDP::IsRIPngPacket(const EmProto_EBlob& blob, int offset)
{
    return DestinationPortIs(blob, offset, 521);
}
