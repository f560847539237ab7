#include "eOSPFLearnedConfig.h"

#include "eArchive.h"
#include "eArchiveCounts.h"

void EOSPFLearnedConfig::Clear()
{
    m_lsas.clear();
    m_counters.assign(kCounters, 0);
    m_total = 0;
    m_offset = 0;
}

void EOSPFLearnedConfig::AddLSA(const EOSPFLSABase& lsa, uint16_t age)
{
    std::unique_ptr<EOSPFLSABase> copy(lsa.Clone());
    if (!copy) return;
    if (age != 0) copy->GetHeader().lsAge = age;
    m_lsas.push_back(std::move(copy));
}

bool EOSPFLearnedConfig::IsComplete() const
{
    return static_cast<int64_t>(m_offset) + static_cast<int64_t>(m_lsas.size()) >= m_total;
}

void EOSPFLearnedConfig::RecountTypes()
{
    m_counters.assign(kCounters, 0);
    for (const auto& lsa : m_lsas) {
        const EOSPFLSAKind* kind = EOSPFFindLSAKind(lsa->GetLSType());
        if (kind) ++m_counters[static_cast<std::size_t>(kind->counterIndex)];
    }
}

void EOSPFLearnedConfig::Swap(EOSPFLearnedConfig& other)
{
    m_counters.swap(other.m_counters);
    m_lsas.swap(other.m_lsas);
    std::swap(m_total, other.m_total);
    std::swap(m_offset, other.m_offset);
}

void EOSPFLearnedConfig::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_total << m_offset << static_cast<int>(m_lsas.size());
    for (const auto& lsa : m_lsas) {
        ar << static_cast<int>(lsa->GetLSType());
        EmProto_EBlob bytes;
        bytes.SetCapacity(lsa->GetTotalLength(), false);
        // Encoding a copy leaves the set's LSA as it was.
        std::unique_ptr<EOSPFLSABase> copy(lsa->Clone());
        copy->Encode(bytes, 0);
        ar << bytes;
    }
}

void EOSPFLearnedConfig::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EOSPFLearnedConfig::SerializeIn";
    Clear();
    const int version = ar.GetSigned();
    if (version != kVersion && version != kVersionNoTotals) EMPROTO_SERIALIZE_ERROR(kFn);
    if (version == kVersion) ar >> m_total >> m_offset;
    const unsigned count = EmProto_GetSignedCount(ar, kFn);
    for (unsigned i = 0; i < count; ++i) {
        const int type = ar.GetSigned();
        EmProto_EBlob bytes;
        ar >> bytes;
        std::unique_ptr<EOSPFLSABase> lsa(EOSPFLSABase::Create(static_cast<unsigned>(type)));
        if (!lsa) continue;  // a type without a class is read and skipped
        lsa->Decode(bytes, 0);
        m_lsas.push_back(std::move(lsa));
    }
    RecountTypes();
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFLearnedConfig& set)
{
    set.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFLearnedConfig& set)
{
    set.SerializeIn(ar);
    return ar;
}
