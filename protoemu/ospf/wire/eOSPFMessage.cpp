/*
 * Wraps the common OSPF header and its authentication around a body that each packet type
 * supplies. Encode writes the header with a zero checksum, calls EncodeFixedBody and
 * EncodeVariableBody, and then fills in the checksum or appends an MD5 digest. Decode checks the
 * lengths and the authentication first and runs the body decoders only on a packet that passed.
 * For MD5 the key must be in m_key before either call, while Decode takes the authentication type
 * from the packet. An LLS block may follow, outside the packet's own length.
 */
#include "eOSPFMessage.h"

#include <cstdio>
#include <cstring>

#include "eMD5.h"
#include "eProtocolLayers.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;

namespace {

constexpr unsigned kPacketChecksumOffset = offsetof(EOSPFHeaderWire, checksum);
constexpr unsigned kAuthDataOffset = offsetof(EOSPFHeaderWire, authData);
constexpr unsigned kAuthDataLength = sizeof(EOSPFHeaderWire::authData);

// The one's-complement sum of a stretch, folded to 16 bits.
uint32_t FoldedSum(const EmProto_EBlob& blob, uint64_t start, uint64_t end)
{
    if (end <= start) return 0;
    // Checksum returns the complement, so inverting it gives back a plain sum that can be added to
    // the sum of another stretch.
    return static_cast<uint16_t>(~EmProto_EIPv4::Checksum(blob, static_cast<int>(start), static_cast<int>(end - start)));
}

}  // namespace

// Works from the length field as received. A length below the fixed part gives 0 instead of
// wrapping round to a huge unsigned number.
unsigned EOSPFMessage::GetVariableLengthFromHeader() const
{
    const unsigned fixed = kHeaderLength + GetFixedBodyLength();
    return m_packetLength > fixed ? m_packetLength - fixed : 0;
}

void EOSPFMessage::SetAuthData(const unsigned char* data)
{
    if (data) std::memcpy(m_authData, data, sizeof m_authData);
}

bool EOSPFMessage::AuthDataEquals(const unsigned char* data) const
{
    return data != nullptr && std::memcmp(m_authData, data, sizeof m_authData) == 0;
}

void EOSPFMessage::SetReceivedDigest(const unsigned char* digest)
{
    if (digest) std::memcpy(m_receivedDigest, digest, kDigestLength);
}

// Fills the eight authentication bytes for MD5: key 5 with a digest of 16 bytes starts 00 00 05
// 10, and the sequence number takes the last four. Encode sends m_authData as it stands, so the
// result has to be set there first.
void EOSPFMessage::BuildCryptoAuthData(unsigned char* data, uint32_t sequence, uint8_t keyId, uint8_t length)
{
    if (data == nullptr) return;
    data[0] = 0;
    data[1] = 0;
    data[2] = keyId;
    data[3] = length;
    EmProto_Wire::Store32(data + 4, sequence);
}

void EOSPFMessage::BuildKeyBlock(const std::string& key, unsigned char block[kDigestLength])
{
    // A shorter key is padded with zeros and a longer one cut, so a 3-character key becomes those
    // 3 bytes and 13 zeros.
    std::memset(block, 0, kDigestLength);
    std::memcpy(block, key.data(), std::min<std::size_t>(key.size(), kDigestLength));
}

// Adds the stretches before and after the skipped bytes, both clipped to the blob. The skipped
// part has to start and end on a 16-bit boundary counted from start, or the second stretch would
// pair its bytes differently. Over a packet that already carries its correct checksum the result
// is 0.
int32_t EOSPFMessage::ComputeChecksum(const EmProto_EBlob& blob, unsigned skipStart, unsigned skipLength,
                                      unsigned start, unsigned end)
{
    if (blob.GetSize() == 0) return -1;
    const uint64_t last = std::min<uint64_t>(end, blob.GetSize());
    const uint64_t skipEnd = static_cast<uint64_t>(skipStart) + skipLength;
    uint32_t sum = FoldedSum(blob, start, std::min<uint64_t>(skipStart, last));
    sum += FoldedSum(blob, std::max<uint64_t>(start, skipEnd), last);
    // Two folded sums reach at most 0x1FFFE, and adding the carry back gives 0xFFFE + 1 = 0xFFFF,
    // which fits 16 bits again.
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum += sum >> 16;
    return static_cast<int32_t>(~sum & 0xFFFF);
}

bool EOSPFMessage::HasVersion2(const EmProto_EBlob& blob, unsigned offset)
{
    return offset < blob.GetSize() && blob[offset] == kVersion;
}

unsigned EOSPFMessage::PeekType(const EmProto_EBlob& blob, unsigned offset)
{
    return static_cast<uint64_t>(offset) + 1 < blob.GetSize() ? blob[offset + 1] : 0;
}

std::unique_ptr<EOSPFMessage> EOSPFMessage::Create(unsigned type)
{
    switch (type) {
    case kHello: return std::make_unique<EOSPFHello>();
    case kDatabaseDescription: return std::make_unique<EOSPFDatabaseDescription>();
    case kLinkStateRequest: return std::make_unique<EOSPFLinkStateRequest>();
    case kLinkStateUpdate: return std::make_unique<EOSPFLinkStateUpdate>();
    case kLinkStateAcknowledge: return std::make_unique<EOSPFLinkStateAcknowledge>();
    default: return nullptr;
    }
}

unsigned EOSPFMessage::Encode(EmProto_EBlob& blob, unsigned offset)
{
    // The length goes into the header before the bodies exist, so GetPacketLength has to agree
    // with what the two body encoders will write.
    const unsigned length = GetPacketLength();
    {
        auto w = EOSPFCodec::WriterAt(blob, offset, kHeaderLength);
        w.U8(kVersion);
        w.U8(static_cast<uint8_t>(GetType()));
        w.U16(static_cast<uint16_t>(length));
        EOSPFCodec::Id(w, m_routerId);
        EOSPFCodec::Id(w, m_areaId);
        // The checksum field must be zero while the sum is taken, and with MD5 it stays zero.
        w.U16(0);
        w.U16(m_authType);
        w.Bytes(m_authData, kAuthDataLength);
    }
    unsigned p = offset + kHeaderLength;
    p += EncodeFixedBody(blob, p);
    p += EncodeVariableBody(blob, p);

    if (m_authType == kAuthNone || m_authType == kAuthSimple) {
        // RFC 2328 D.4.1: the whole packet without the 8 authentication bytes.
        const int32_t c = ComputeChecksum(blob, offset + kAuthDataOffset, kAuthDataLength, offset, p);
        EmProto_Wire::Put16(blob, offset + kPacketChecksumOffset, static_cast<uint16_t>(c));
        const unsigned n = EncodeLls(blob, p);
        if (n > 0) {
            // The LLS block begins with a checksum of its own, zeroed before it is summed over the
            // block alone.
            EmProto_Wire::Put16(blob, p, 0);
            EmProto_Wire::Put16(blob, p, static_cast<uint16_t>(ComputeChecksum(blob, p + n, 0, p, p + n)));
        }
        return p + n - offset;
    }
    if (m_authType == kAuthCrypto) {
        // RFC 2328 D.4.3: MD5 over the packet followed by the key, appended.
        unsigned char keyBlock[kDigestLength];
        BuildKeyBlock(m_key, keyBlock);
        unsigned char digest[kDigestLength];
        MD5Context md5;
        MD5Init(md5);
        MD5Update(md5, blob.GetData() + offset, p - offset);
        MD5Update(md5, keyBlock, kDigestLength);
        MD5Final(digest, md5);
        auto w = EOSPFCodec::WriterAt(blob, p, kDigestLength);
        w.Bytes(digest, kDigestLength);
        p += kDigestLength;
    }
    // With MD5 the block goes after the digest, which therefore does not cover it.
    return p + EncodeLls(blob, p) - offset;
}

unsigned EOSPFMessage::Decode(const EmProto_EBlob& blob, unsigned offset)
{
    const uint64_t received = EOSPFCodec::Available(blob, offset);
    auto r = EOSPFCodec::ReaderAt(blob, offset);
    if (received < kHeaderLength) {
        m_valid = false;
        return 0;
    }
    uint8_t version = 0;
    uint8_t type = 0;
    uint16_t length = 0;
    uint16_t checksum = 0;
    r.U8(version);
    r.U8(type);
    r.U16(length);
    EOSPFCodec::Id(r, m_routerId);
    EOSPFCodec::Id(r, m_areaId);
    r.U16(checksum);
    r.U16(m_authType);
    r.Bytes(m_authData, kAuthDataLength);
    m_version = version;
    m_packetType = type;
    m_packetLength = length;
    // Two limits are kept: the body ends where the length field says, but an LLS block may run on
    // to the end of the received bytes.
    m_bodyEnd = static_cast<uint64_t>(offset) + length;
    m_receivedEnd = static_cast<uint64_t>(offset) + received;

    // Only the three authentication types have a form we can check (RFC 2328
    // D.4); a packet of any other type cannot be authenticated and is
    // dropped, as an AuType we are not configured for is (RFC 2328 D.5).
    if (m_authType > kAuthCrypto) {
        m_valid = false;
        return 0;
    }
    // The packet, and for MD5 its trailer, must lie within what arrived.
    const uint64_t trailer = m_authType == kAuthCrypto ? kDigestLength : 0;
    if (length < kHeaderLength || length + trailer > received) {
        m_valid = false;
        return 0;
    }
    if (trailer == 0) {
        // The received checksum is part of the sum, so an intact packet comes out as 0.
        const int32_t c = ComputeChecksum(blob, offset + kAuthDataOffset, kAuthDataLength, offset, offset + length);
        m_valid = (c & 0xFFFF) == 0;
    } else {
        unsigned char keyBlock[kDigestLength];
        BuildKeyBlock(m_key, keyBlock);
        unsigned char digest[kDigestLength];
        MD5Context md5;
        MD5Init(md5);
        MD5Update(md5, blob.GetData() + offset, length);
        MD5Update(md5, keyBlock, kDigestLength);
        MD5Final(digest, md5);
        std::memcpy(m_receivedDigest, blob.GetData() + offset + length, kDigestLength);
        m_valid = std::memcmp(digest, m_receivedDigest, kDigestLength) == 0;
    }
    if (!m_valid) return 0;

    const unsigned h = kHeaderLength;
    const unsigned b = DecodeFixedBody(blob, offset + h);
    const unsigned e = DecodeVariableBody(blob, offset + h + b);
    const unsigned lls = offset + h + b + e + (m_authType == kAuthCrypto ? kDigestLength : 0);
    bool fits = true;
    const unsigned n = DecodeLls(blob, lls, fits);
    if (!fits) {
        m_valid = false;
        return 0;
    }
    // The digest is left out of the count, so with MD5 this is not the number of bytes taken from
    // the blob.
    return h + b + e + n;
}

unsigned EOSPFMessage::EncodeBlock(EOspfLls& lls, uint8_t options, EmProto_EBlob& blob, unsigned offset)
{
    // RFC 5613 2.2: the L bit says a block follows, and a receiver reads one;
    // with no TLV to carry it is its header alone.
    return lls.Encode(blob, offset, (options & kOptionL) != 0);
}

unsigned EOSPFMessage::DecodeBlock(EOspfLls& lls, uint8_t options, const EmProto_EBlob& blob, unsigned offset,
                                   bool& fits)
{
    fits = true;
    if ((options & kOptionL) == 0) return 0;
    lls.Reset();
    lls.Decode(blob, offset, m_receivedEnd, fits);
    lls.Verify(blob, offset, m_authType, m_key);
    // The block is not counted: a well-formed packet decodes to its length.
    return 0;
}

std::string EOSPFMessage::ToString() const
{
    // The ids are kept in network byte order, so their bytes in memory are already in dotted
    // order.
    const auto* r = reinterpret_cast<const unsigned char*>(&m_routerId);
    const auto* a = reinterpret_cast<const unsigned char*>(&m_areaId);
    char text[160];
    std::snprintf(text, sizeof text, "OSPF type %d len %u router %u.%u.%u.%u area %u.%u.%u.%u auth %u", GetType(),
                  GetPacketLength(), r[0], r[1], r[2], r[3], a[0], a[1], a[2], a[3], m_authType);
    std::string out = text;
    DumpBody(out);
    return out;
}
