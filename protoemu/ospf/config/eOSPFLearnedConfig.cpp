#include "eOSPFLearnedConfig.h"

#include "eArchive.h"
#include "eArchiveCounts.h"

void EOSPFLearnedConfig::Clear()
{
    m_lsas.clear();
    Fields().Reset(*this);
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
    m_lsas.swap(other.m_lsas);
    Fields().Swap(*this, other);
}

namespace {
constexpr const char* kLearnedFn = "EOSPFLearnedConfig::SerializeIn";
}  // namespace

std::pair<int32_t, EmProto_EBlob> EOSPFLearnedConfig::LSABytes(const std::unique_ptr<EOSPFLSABase>& lsa)
{
    EmProto_EBlob bytes;
    bytes.SetCapacity(lsa->GetTotalLength(), false);
    // Encoding a copy leaves the set's LSA as it was.
    std::unique_ptr<EOSPFLSABase> copy(lsa->Clone());
    copy->Encode(bytes, 0);
    return {static_cast<int32_t>(lsa->GetLSType()), bytes};
}

void EOSPFLearnedConfig::AddArchivedLSA(EOSPFLearnedConfig& set, int32_t type, const EmProto_EBlob& bytes)
{
    std::unique_ptr<EOSPFLSABase> lsa(EOSPFLSABase::Create(static_cast<unsigned>(type)));
    if (!lsa) return;  // a type without a class is read and skipped
    lsa->Decode(bytes, 0);
    set.m_lsas.push_back(std::move(lsa));
}

const EmProto_eHal::ConfigFields<EOSPFLearnedConfig>& EOSPFLearnedConfig::Fields()
{
    using R = EOSPFLearnedConfig;
    using F = EmProto_eHal::ConfigRows<R>;
    using LSAList = EmProto_eHal::ConfigTypedBytesList<R, &R::m_lsas, EmProto_eHal::ConfigCountWord::kSigned32,
                                                       &kLearnedFn, LSABytes, AddArchivedLSA>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionNoTotals, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFLearnedConfig::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_total>("total").Archived(2),
        F::Member<&R::m_offset>("offset").Archived(2),
        F::Hook("lsas", LSAList::ReadItems, LSAList::Write).Archived(1),
        // Counted from the LSAs kept, never archived.
        F::Member<&R::m_counters>("counters"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& set, unsigned) {
        set.RecountTypes();
    });
    return kFields;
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
