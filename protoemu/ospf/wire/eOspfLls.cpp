/*
 * Builds, parses and checks the link-local signaling block that can accompany an OSPF packet.
 * Encode writes the TLVs first and then the header that counts them, and signs the result with MD5
 * when asked. Decode refills the TLV list and records whether the walk succeeded and where the
 * first cryptographic TLV keeps its data. Verify depends on that state, so it must follow Decode
 * on the same blob and offset; it alone can mark a block valid. The block owns its TLVs and clones
 * them whenever it is copied.
 */
#include "eOspfLls.h"

#include <cstdio>
#include <cstring>

#include "eMD5.h"
#include "eOSPFCodecSupport.h"
#include "eOSPFMessage.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;
using EOSPFCodec::kTlvHeader;

namespace {

constexpr unsigned kBlockHeader = sizeof(EOspfLlsHeaderWire);
constexpr unsigned kSequenceLength = 4;

}  // namespace

// --- TLVs -------------------------------------------------------------------

unsigned EOspfTlv::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    auto w = EOSPFCodec::WriterAt(blob, offset, kTlvHeader);
    w.U16(m_type);
    w.U16(m_length);
    return kTlvHeader;
}

unsigned EOspfEOTlv::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    // The length written is fixed at 4 for the one options word, whatever m_length holds.
    auto w = EOSPFCodec::WriterAt(blob, offset, kTlvHeader + 4);
    w.U16(m_type);
    w.U16(4);
    w.U32(m_options);
    return kTlvHeader + 4;
}

// The member holds wire bytes in memory order, so it is read back byte by byte. Wire bytes 00 00
// 00 05 give 5 on either endianness, while the raw word would be 0x05000000 on a little-endian
// host.
uint32_t EOspfCATlv::GetSequenceNumber() const
{
    unsigned char bytes[kSequenceLength];
    std::memcpy(bytes, &m_sequence, kSequenceLength);
    return EmProto_Wire::Load32(bytes);
}

void EOspfCATlv::SetData(const unsigned char* data, unsigned size)
{
    // A null pointer gives an empty value whatever size says.
    m_data.assign(data, data + (data ? size : 0));
}

unsigned EOspfCATlv::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    // RFC 5613 2.2: the block counts 32-bit words, so a value that is not a
    // multiple of 4 is padded; the length field leaves the padding out.
    const unsigned length = kSequenceLength + GetDataSize();
    // With 16 data bytes the length is 20 and n is 24. With 17 it is 21, padded to 24, so n is 28
    // and three zero bytes close the value.
    const unsigned n = kTlvHeader + EOSPFCodec::Pad4(length);
    auto w = EOSPFCodec::WriterAt(blob, offset, n);
    w.U16(m_type);
    w.U16(static_cast<uint16_t>(length));
    // Memory order: the sender keeps the packet's wire bytes in the word.
    w.Bytes(&m_sequence, kSequenceLength);
    w.Bytes(m_data.data(), m_data.size());
    w.Zeros(EOSPFCodec::Pad4(length) - length);
    return n;
}

// --- block ----------------------------------------------------------------------

EOspfLls::EOspfLls(const EOspfLls& other)
    : m_authenticate(other.m_authenticate),
      m_checksum(other.m_checksum),
      m_length(other.m_length),
      m_valid(other.m_valid),
      m_wellFormed(other.m_wellFormed),
      m_caDataOffset(other.m_caDataOffset)
{
    // The list holds owning pointers, so each TLV is cloned instead of sharing the pointer.
    for (const auto& tlv : other.m_tlvs) AddTlv(*tlv);
}

// The temporary must bind to the move assignment; if that were removed, this operator would call
// itself without end.
EOspfLls& EOspfLls::operator=(const EOspfLls& other)
{
    // Copy first, then move: the TLVs are deep copies, and a throw leaves this block as it was.
    if (this != &other) *this = EOspfLls(other);
    return *this;
}

void EOspfLls::Reset()
{
    // A fresh block, but the validity of the last decode stays for the receiver to read.
    const bool valid = m_valid;
    *this = EOspfLls();
    m_valid = valid;
}

unsigned EOspfLls::AddTlv(const EOspfTlv& tlv)
{
    // Later code picks a static_cast from the type code alone, so admitting another type here also
    // means changing ToString, whose else branch assumes a cryptographic TLV. A refused TLV
    // returns 0.
    if (tlv.GetType() != kOspfLlsExtendedOptions && tlv.GetType() != kOspfLlsCryptoAuth) return 0;
    m_tlvs.emplace_back(tlv.Clone());
    return m_tlvs.back()->GetLength() + kTlvHeader;
}

// Returns the first match; the pointer belongs to the list and dies with Reset or assignment.
const EOspfTlv* EOspfLls::FindTlv(uint16_t type) const
{
    for (const auto& tlv : m_tlvs) {
        if (tlv->GetType() == type) return tlv.get();
    }
    return nullptr;
}

EOspfTlv* EOspfLls::FindTlv(uint16_t type)
{
    return const_cast<EOspfTlv*>(static_cast<const EOspfLls&>(*this).FindTlv(type));
}

unsigned EOspfLls::Encode(EmProto_EBlob& blob, unsigned offset, bool announced)
{
    // An empty block is still written when it was announced: a bare header whose length is 1 word.
    if (m_tlvs.empty() && !announced) return 0;
    unsigned p = offset + kBlockHeader;
    unsigned caData = 0;
    EOSPFCodec::WriterAt(blob, offset, kBlockHeader);
    for (const auto& tlv : m_tlvs) {
        // Remembers the first cryptographic TLV, the same one FindTlv returns below, so the size
        // check and the digest position concern one TLV. With an options TLV ahead of it, the data
        // starts at offset + 4 + 8 + 4 + 4 = offset + 20.
        if (tlv->GetType() == kOspfLlsCryptoAuth && caData == 0) caData = p + kTlvHeader + kSequenceLength;
        p += tlv->Encode(blob, p);
    }
    // TLVs come out in multiples of 4, so the division below is exact: 4 + 8 + 24 = 36 bytes gives
    // 9 words.
    const unsigned n = p - offset;
    // The length field always describes the TLVs written.
    m_length = static_cast<uint16_t>(n / 4);
    auto w = EOSPFCodec::WriterAt(blob, offset, kBlockHeader);
    w.U16(m_checksum);
    w.U16(m_length);
    const auto* ca = static_cast<const EOspfCATlv*>(FindTlv(kOspfLlsCryptoAuth));
    if (m_authenticate && ca != nullptr && ca->GetDataSize() >= EOspfCATlv::kDigestLength) {
        // RFC 5613 2.6: the digest over the block with the key in its place.
        unsigned char digest[EOspfCATlv::kDigestLength];
        MD5Context md5;
        MD5Init(md5);
        // The header must already be in place because it is hashed too. The key has to be in the
        // TLV's data before Encode; the digest replaces it in the blob only, and the TLV object
        // keeps the key. GetData is called after all growth, which may move the buffer.
        MD5Update(md5, blob.GetData() + offset, n);
        MD5Final(digest, md5);
        auto d = EOSPFCodec::WriterAt(blob, caData, EOspfCATlv::kDigestLength);
        d.Bytes(digest, sizeof digest);
    }
    return n;
}

// TLVs are appended to the current list, so Reset a reused object first. On success m_valid is
// left for Verify to decide.
unsigned EOspfLls::Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit, bool& fits)
{
    m_wellFormed = false;
    m_caDataOffset = 0;
    auto r = EOSPFCodec::ReaderAt(blob, offset, limit);
    fits = r.U16(m_checksum) && r.U16(m_length);
    const unsigned blockBytes = 4u * m_length;
    // A length of 0 words cannot even cover the header and is refused; 1 word is a valid block
    // without TLVs.
    if (!fits || blockBytes < kBlockHeader || r.Left() < blockBytes - kBlockHeader) {
        fits = false;
        m_valid = false;
        return 0;
    }
    EWireReader block(r.Here(), blockBytes - kBlockHeader);
    bool wellFormed = true;
    while (block.Left() > 0) {
        uint16_t type = 0;
        uint16_t length = 0;
        if (!block.U16(type) || !block.U16(length) || block.Left() < length) {
            wellFormed = false;  // a TLV overruns the block
            break;
        }
        // Taken before the value is read, and relative to the block's start, so that Verify can
        // apply it to its own copy.
        const std::size_t valueAt = kBlockHeader + block.Position();
        EWireReader value(block.Here(), length);
        if (type == kOspfLlsExtendedOptions) {
            EOspfEOTlv eo;
            uint32_t options = 0;
            // A value longer than 4 bytes is accepted; the extra bytes are passed over by the skip
            // at the end of the loop.
            if (!value.U32(options)) {
                wellFormed = false;
                break;
            }
            eo.SetOptions(options);
            m_tlvs.emplace_back(eo.Clone());
        } else if (type == kOspfLlsCryptoAuth) {
            EOspfCATlv ca;
            uint32_t sequence = 0;
            if (!value.Bytes(&sequence, kSequenceLength)) {
                wellFormed = false;  // shorter than its sequence number
                break;
            }
            ca.SetSequence(sequence);
            ca.SetData(value.Here(), static_cast<unsigned>(value.Left()));
            if (m_caDataOffset == 0) m_caDataOffset = static_cast<unsigned>(valueAt + kSequenceLength);
            m_tlvs.emplace_back(ca.Clone());
        } else {
            // The block still counts as well formed, but later TLVs are not read and the returned
            // size stops after this TLV's header.
            break;  // an unknown TLV ends the walk
        }
        // The length field leaves padding out, so a length of 21 advances 24 bytes to the next
        // TLV.
        block.Skip(std::min<std::size_t>(EOSPFCodec::Pad4(length), block.Left()));
    }
    m_wellFormed = wellFormed;
    return kBlockHeader + static_cast<unsigned>(block.Position());
}

void EOspfLls::Verify(const EmProto_EBlob& blob, unsigned offset, unsigned authType, const std::string& key)
{
    // For a higher authentication type the previous verdict stands.
    if (authType > EOSPFMessage::kAuthCrypto) return;
    const uint64_t blockBytes = 4u * m_length;
    if (!m_wellFormed || EOSPFCodec::Available(blob, offset) < blockBytes) {
        m_valid = false;
        return;
    }
    if (authType != EOSPFMessage::kAuthCrypto) {
        // The range includes the stored checksum, so a matching block leaves zero in the low 16
        // bits.
        const int32_t c = EOSPFMessage::ComputeChecksum(blob, static_cast<unsigned>(offset + blockBytes), 0, offset,
                                                        static_cast<unsigned>(offset + blockBytes));
        m_valid = (c & 0xFFFF) == 0;
        return;
    }
    const auto* ca = static_cast<const EOspfCATlv*>(FindTlv(kOspfLlsCryptoAuth));
    if (ca == nullptr || ca->GetDataSize() < EOspfCATlv::kDigestLength || m_caDataOffset == 0) {
        m_valid = false;
        return;
    }
    // The sender hashed the block with the key where the digest now stands, so that state is
    // rebuilt in a copy; the blob is const. The received digest survives in the decoded TLV for
    // the comparison.
    std::vector<unsigned char> copy(blob.GetData() + offset, blob.GetData() + offset + blockBytes);
    EOSPFMessage::BuildKeyBlock(key, copy.data() + m_caDataOffset);
    unsigned char digest[EOspfCATlv::kDigestLength];
    MD5Context md5;
    MD5Init(md5);
    MD5Update(md5, copy.data(), static_cast<unsigned>(copy.size()));
    MD5Final(digest, md5);
    m_valid = std::memcmp(digest, ca->GetData().data(), sizeof digest) == 0;
}

std::string EOspfLls::ToString() const
{
    char text[64];
    std::snprintf(text, sizeof text, "lls len %u", m_length);
    std::string out = text;
    for (const auto& tlv : m_tlvs) {
        if (tlv->GetType() == kOspfLlsExtendedOptions) {
            std::snprintf(text, sizeof text, " eo 0x%08x", static_cast<const EOspfEOTlv&>(*tlv).GetOptions());
        } else {
            std::snprintf(text, sizeof text, " ca seq %u", static_cast<const EOspfCATlv&>(*tlv).GetSequenceNumber());
        }
        out += text;
    }
    return out;
}
