// The Link State Update packet (RFC 2328 A.3.5): a count and the LSAs.
#include "eOSPFMessage.h"

EOSPFLinkStateUpdate::EOSPFLinkStateUpdate(const EOSPFLinkStateUpdate& other)
    : EOSPFMessage(other), m_malformedLsas(other.m_malformedLsas)
{
    lsas.reserve(other.lsas.size());
    for (const auto& lsa : other.lsas) AddLsa(*lsa);
}

bool EOSPFLinkStateUpdate::AddLsa(const EOSPFLSABase& lsa, uint16_t checksum, unsigned sizeLimit)
{
    // An LSA larger than the limit on its own still goes into an empty update.
    if (sizeLimit != 0 && sizeLimit < GetPacketLength() + lsa.GetTotalLength() && m_totalLsaLength > 0) {
        return false;
    }
    std::unique_ptr<EOSPFLSABase> copy(lsa.Clone());
    if (!copy) return true;
    if (checksum != 0) {
        copy->GetHeader().lsChecksum = checksum;
        copy->GetHeader().checksumValid = true;
    }
    m_totalLsaLength += copy->GetTotalLength();
    lsas.push_back(std::move(copy));
    return true;
}

unsigned EOSPFLinkStateUpdate::EncodeFixedBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, 4);
    w.U32(static_cast<uint32_t>(lsas.size()));
    return 4;
}

unsigned EOSPFLinkStateUpdate::EncodeVariableBody(EmProto_EBlob& blob, unsigned offset)
{
    unsigned p = offset;
    for (auto& lsa : lsas) {
        const unsigned n = lsa->Encode(blob, p);
        if (!lsa->GetHeader().checksumValid) {
            // The copy keeps the checksum it now carries, so that sending the
            // update again sends the same bytes.
            lsa->GetHeader().lsChecksum = EOSPFLSABase::ComputeChecksum(blob, p, n);
            lsa->GetHeader().checksumValid = true;
        }
        p += n;
    }
    return p - offset;
}

unsigned EOSPFLinkStateUpdate::DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset)
{
    // The count comes with the LSAs; the fixed body decoder reads nothing.
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    uint32_t count = 0;
    m_malformedLsas = 0;
    if (!r.U32(count)) return 0;
    uint64_t q = static_cast<uint64_t>(offset) + 4;
    std::unique_ptr<EOSPFLSABase> decoders[12];
    for (uint32_t i = 0; i < count; ++i) {
        auto t = EOSPFCodec::ReaderAt(blob, q + 3, m_bodyEnd);
        uint8_t type = 0;
        if (!t.U8(type) || type >= 12 || !EOSPFLSABase::HasClass(type)) break;
        if (!decoders[type]) decoders[type].reset(EOSPFLSABase::Create(type));
        EOSPFLSABase& lsa = *decoders[type];
        const unsigned n = lsa.Decode(blob, static_cast<unsigned>(q), m_bodyEnd);
        if (n < 1) break;
        // An LSA whose checksum fails is left out, and so is one too short
        // for its type (its fields would be defaults, not the peer's); its
        // bytes are consumed.
        if (lsa.IsMalformed()) {
            ++m_malformedLsas;
        } else if (lsa.GetHeader().checksumValid) {
            AddLsa(lsa);
        }
        q += n;
    }
    return static_cast<unsigned>(q - offset);
}

void EOSPFLinkStateUpdate::DumpBody(std::string& out) const
{
    out += " lsu " + std::to_string(lsas.size());
    for (const auto& lsa : lsas) out += " [" + lsa->ToString() + "]";
}
