#include "eOSPFRouter.h"

#include <type_traits>
#include <utility>

#include "eArchive.h"
#include "eOSPFConfigRows.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"

namespace {

constexpr const char* kRouterFn = "EOSPFRouter::SerializeIn";

ELSInterfaceListFactory::Holder InterfaceLists()
{
    return ELSInterfaceListFactory::Holder(new EOSPFInterfaceListFactory());
}

ELSRouteRangeListFactory::Holder RangeLists()
{
    return ELSRouteRangeListFactory::Holder(new EOSPFRouteRangeListFactory());
}

// A list of the router written as a 32-bit count and its items; a read
// adds them to the ones held.
template <auto List>
using Counted =
    EmProto_eHal::ConfigCountedList<EOSPFRouter, List, EmProto_eHal::ConfigCountWord::kUnsigned32, &kRouterFn>;

}  // namespace

EOSPFRouter::EOSPFRouter() : ELSRouter(InterfaceLists(), RangeLists()), m_groups(this), m_bier(this) {}

EOSPFRouter::EOSPFRouter(const EOSPFRouter& o)
    : ELSRouter(o, InterfaceLists(), RangeLists()), m_groups(this), m_bier(this)
{
    Fields().Assign(*this, o);
}

EOSPFRouter::EOSPFRouter(const ELSRouter& other) : EOSPFRouter()
{
    EOSPFRouter::Assign(other);
}

void EOSPFRouter::SetRouterId(const EmProto_EBlob& id)
{
    unsigned char octets[4] = {0, 0, 0, 0};
    const unsigned size = id.GetSize();
    if (size >= 4) {
        id.GetBytes(octets, size - 4, 4);
    } else if (size > 0) {
        id.GetBytes(octets + (4 - size), 0, size);
    }
    m_routerId.Assign(octets, sizeof octets);
}

void EOSPFRouter::SetDiscardLearnedLSAs(bool on)
{
    // A restarting router that rebuilds adjacencies must keep what it learns.
    m_discardLearned = (on && m_gracefulRestart && m_rebuildAdj) ? false : on;
}

void EOSPFRouter::SetGracefulRestart(bool on)
{
    if (!on) m_rebuildAdj = false;
    m_gracefulRestart = on;
}

void EOSPFRouter::SetRebuildAdjForLSDBChange(bool on)
{
    if (on && m_gracefulRestart && m_discardLearned) m_discardLearned = false;
    m_rebuildAdj = on;
}

void EOSPFRouter::SetRestartOption(bool on, uint8_t mask)
{
    m_restartOptions = on ? (m_restartOptions | mask) : (m_restartOptions & ~mask);
}

uint32_t EOSPFRouter::AddUserLSAGroup(const EOSPFUserLSAGroup& group)
{
    auto it = m_groups.AddCopy(group);
    return it == m_groups.End() ? 0 : it->first;
}

uint32_t EOSPFRouter::AddBierSubDomain(const EOSPFBierSubDomain& domain)
{
    auto it = m_bier.AddCopy(domain);
    return it == m_bier.End() ? 0 : it->first;
}

void EOSPFRouter::CollectUserLSAGroupIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_groups.Begin(); it != m_groups.End(); ++it) {
        if (const EOSPFUserLSAGroup* group = m_groups.GetItem(it)) {
            EmProto_EComponentId path;
            group->GetIDPath(path);
            out.AddComponentId(path);
        }
    }
}

const EmProto_eHal::ConfigFields<EOSPFRouter>& EOSPFRouter::Fields()
{
    using R = EOSPFRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    using RetiredWord = EmProto_eHal::ConfigPlaceholder<R, EmProto_eHal::ConfigPlaceholderWord::kSigned>;
    // Versions count up from 0x1101001 as 1.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3},  {0x1101004, 4},  {0x1101005, 5},
        {0x1101006, 6}, {0x1101007, 7}, {0x1101008, 8},  {0x1101009, 9},  {0x110100A, 10},
        {0x110100B, 11}, {0x110100C, 12}, {0x110100D, 13}, {0x110100E, 14},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kRouterFn,
        .version = 15,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Each version added its fields in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // The mapping-server block repeats the switch the node-SID block
        // carries further on, which is the one kept.
        EOSPFConfig::Again<R, &R::SegmentRoutingEnabled>("segmentRoutingEnabled (mapping server)").Archived(15),
        F::Member<&R::AdvertiseSrmsPreference>("advertiseSrmsPreference").Archived(15).When(HasSegmentRouting),
        F::Member<&R::SrmsPreference>("srmsPreference").Archived(15).When(HasSegmentRouting),
        F::Member<&R::SrlbRanges>("srlbRanges")
            .Through(Counted<&R::SrlbRanges>::Write, Counted<&R::SrlbRanges>::ReadItems)
            .Archived(15)
            .When(HasSegmentRouting),
        F::Member<&R::m_receivedLSAFlag>("receivedLSAFlag").Archived(14),
        F::Member<&R::m_learnedInfoFlag>("learnedInfoFlag").Archived(14),
        F::Member<&R::m_bier>("bierSubDomains").Archived(13),
        F::Member<&R::BierPrefixAddress>("bierPrefixAddress").Archived(13),
        F::Member<&R::BierPrefixLength>("bierPrefixLength").Archived(13),
        F::Member<&R::BierPrefixAttachFlag>("bierPrefixAttachFlag").Archived(13),
        F::Member<&R::BierPrefixNodeFlag>("bierPrefixNodeFlag").Archived(13),
        F::Member<&R::BierEnabled>("bierEnabled").Archived(13),
        F::Member<&R::SrAlgorithms>("srAlgorithms")
            .Through(Counted<&R::SrAlgorithms>::Write, Counted<&R::SrAlgorithms>::ReadItems)
            .Archived(12),
        F::Member<&R::SegmentRoutingEnabled>("segmentRoutingEnabled").Archived(11),
        F::Member<&R::AdvertiseNodeSid>("advertiseNodeSid").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidValue>("nodeSidValue").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidAlgorithm>("nodeSidAlgorithm").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidFlagNP>("nodeSidFlagNP").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidFlagM>("nodeSidFlagM").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidFlagE>("nodeSidFlagE").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidFlagV>("nodeSidFlagV").Archived(11).When(HasSegmentRouting),
        F::Member<&R::NodeSidFlagL>("nodeSidFlagL").Archived(11).When(HasSegmentRouting),
        F::Member<&R::SrgbRanges>("srgbRanges")
            .Through(Counted<&R::SrgbRanges>::Write, Counted<&R::SrgbRanges>::ReadItems)
            .Archived(11)
            .When(HasSegmentRouting),
        F::Member<&R::m_maxFloodPerBurst>("maxFloodLSUpdatesPerBurst")
            .Archived(10)
            .Edit(kFieldMaxFloodPerBurst)
            .Clamp(kAtLeastOne),
        F::Member<&R::m_floodBurstGap>("interFloodLSUpdateBurstGap")
            .Archived(10)
            .Edit(kFieldFloodBurstGap)
            .Clamp(kFloodBurstGapRule),
        F::Member<&R::m_retransmitTime>("lsaRetransmitTime").Archived(10).Edit(kFieldRetransmitTime).Clamp(kAtLeastOne),
        F::Member<&R::m_refreshTime>("lsaRefreshTime").Archived(10).Edit(kFieldRefreshTime).Clamp(kRefreshTimeRule),
        F::Member<&R::m_abr>("abr").Archived(9),
        F::Member<&R::m_asbr>("asbr").Archived(9),
        F::Member<&R::m_trafficGroup>("trafficGroupId").Archived(8).Edit(kFieldTrafficGroup),
        F::Member<&R::m_rfc3623>("supportForRFC3623").Archived(7).Edit(kFieldRFC3623),
        F::Member<&R::m_strictLSAChecking>("strictLSAChecking").Archived(7).Edit(kFieldStrictLSAChecking),
        F::Member<&R::m_restartOptions>("restartOptions").Archived(7),
        F::Member<&R::m_gracefulRestart>("gracefulRestart")
            .Setter<&R::SetGracefulRestart>()
            .Archived(6)
            .Edit(kFieldGracefulRestart),
        F::Member<&R::m_rebuildAdj>("rebuildAdjForLSDBChange")
            .Setter<&R::SetRebuildAdjForLSDBChange>()
            .Archived(6)
            .Edit(kFieldRebuildAdj),
        F::Member<&R::m_discardLearned>("discardLearnedLSAs")
            .Setter<&R::SetDiscardLearnedLSAs>()
            .Archived(5)
            .Edit(kFieldDiscardLearned),
        F::Member<&R::m_lsaMaxAge>("lsaMaxAgeMinutes").Archived(4).Edit(kFieldLSAMaxAge),
        F::Member<&R::m_maxLSAsPerUpdate>("maxLSAsPerUpdatePacket").Archived(3).Edit(kFieldMaxLSAsPerUpdate),
        F::Hook("retiredWord", RetiredWord::Skip, RetiredWord::Zero).Archived(3),
        F::Member<&R::m_generateRouterLSA>("generateRouterLSA").Archived(2).Edit(kFieldGenerateRouterLSA),
        F::Member<&R::m_routerId>("routerId").Setter<&R::SetRouterId>().Archived(1).Edit(kFieldRouterId),
        F::Member<&R::m_groups>("userLSAGroups").Archived(1),
        F::Hook(
            "linkStateRouter", [](R& r, EmProto_EArchive& ar) { r.ELSRouter::SerializeIn(ar); },
            [](const R& r, EmProto_EArchive& ar) { r.ELSRouter::SerializeOut(ar); })
            .Archived(1),
        // Restart reasons accepted for helping, bits of the restart options.
        F::View<&R::GetReasonSoftRestart, &R::SetReasonSoftRestart>("reasonSoftRestart").Edit(kFieldReasonSoftRestart),
        F::View<&R::GetReasonSoftReloadUpgrade, &R::SetReasonSoftReloadUpgrade>("reasonSoftReloadUpgrade")
            .Edit(kFieldReasonSoftReload),
        F::View<&R::GetReasonRedundantProcessor, &R::SetReasonRedundantProcessor>("reasonRedundantProcessor")
            .Edit(kFieldReasonRedundant),
        F::View<&R::GetReasonUnknown, &R::SetReasonUnknown>("reasonUnknown").Edit(kFieldReasonUnknown),
        // Accepted and read, and nothing changes.
        F::View<&R::GetMaxLSUpdateRetransmissionsPerBurst, &R::SetMaxLSUpdateRetransmissionsPerBurst>(
            "maxLSUpdateRetransmissionsPerBurst")
            .Edit(kFieldRetransmissionsPerBurst),
        F::View<&R::GetInterLSUpdateRetransmissionBurstGap, &R::SetInterLSUpdateRetransmissionBurstGap>(
            "interLSUpdateRetransmissionBurstGap")
            .Edit(kFieldRetransmissionBurstGap),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EOSPFRouter::ApplyEdit(const std::vector<EOSPFRouter*>& routers, const std::vector<uint32_t>& path,
                            EmProto_EArchive& ar)
{
    if (path.size() < 2 || path[0] != 0) return false;
    return EOSPFConfig::EditEach(routers, path.begin() + 1, path.end(), ar);
}
