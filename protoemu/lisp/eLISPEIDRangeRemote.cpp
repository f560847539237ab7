#include "eLISPEIDRangeRemote.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPEIDRangeRemote>& ConfigLISPEIDRangeRemote::Fields()
{
    using R = ConfigLISPEIDRangeRemote;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPEIDRangeRemote::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_remoteRangeOptions>("remoteRangeOptions").Archived(1),
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_mapResolveInterval>("mapResolveInterval")
            .Setter<&R::SetMapResolveInterval>()
            .Archived(1)
            .Edit(kFieldMapResolveInterval),
        F::Member<&R::m_queryUnlessResolvedInterval>("queryUnlessResolvedInterval")
            .Setter<&R::SetQueryUnlessResolvedInterval>()
            .Archived(1)
            .Edit(kFieldQueryUnlessResolvedInterval)
            .Clamp(kQueryRule),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_prefixLength>("prefixLength")
            .Setter<&R::SetPrefixLength>()
            .Archived(1)
            .Edit(kFieldPrefixLength),
        F::View<&R::HasRemoteRangeOption, &R::SetRemoteRangeOption, kOptionMapReply>("mapReply").Edit(kFieldMapReply),
        F::View<&R::HasRemoteRangeOption, &R::SetRemoteRangeOption, kOptionUntilResolved>("keepSendingUntilResolved")
            .Edit(kFieldUntilResolved),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigLISPEIDRangeRemote::SetMapResolveInterval(uint32_t interval)
{
    if (interval != 0 && interval <= m_queryUnlessResolvedInterval) interval = m_queryUnlessResolvedInterval + 1;
    m_mapResolveInterval = interval;
}

void ConfigLISPEIDRangeRemote::SetQueryUnlessResolvedInterval(uint32_t interval)
{
    m_queryUnlessResolvedInterval = kQueryRule(interval);
    SetMapResolveInterval(m_mapResolveInterval);
}

void ConfigLISPEIDRangeRemote::SetFamily(uint8_t family) { TakeFamily(family, m_family, m_address, &m_prefixLength); }

}  // namespace LISP
