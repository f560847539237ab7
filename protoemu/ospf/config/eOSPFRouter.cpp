#include "eOSPFRouter.h"

#include <utility>

#include "eArchive.h"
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

void WriteRanges(EmProto_EArchive& ar, const std::vector<EOSPFRouter::LabelRange>& ranges)
{
    ar << static_cast<uint32_t>(ranges.size());
    for (const auto& range : ranges) ar << range.first << range.second;
}

void ReadRanges(EmProto_EArchive& ar, std::vector<EOSPFRouter::LabelRange>& ranges)
{
    const unsigned count = ar.GetCount(kRouterFn);
    for (unsigned i = 0; i < count; ++i) {
        EOSPFRouter::LabelRange range;
        ar >> range.first >> range.second;
        ranges.push_back(range);
    }
}

}  // namespace

EOSPFRouter::EOSPFRouter() : ELSRouter(InterfaceLists(), RangeLists()), m_groups(this), m_bier(this)
{
    ResetOwn();
}

EOSPFRouter::EOSPFRouter(const EOSPFRouter& o)
    : ELSRouter(o, InterfaceLists(), RangeLists()),
      SegmentRoutingEnabled(o.SegmentRoutingEnabled),
      AdvertiseNodeSid(o.AdvertiseNodeSid),
      NodeSidValue(o.NodeSidValue),
      SrAlgorithms(o.SrAlgorithms),
      NodeSidAlgorithm(o.NodeSidAlgorithm),
      NodeSidFlagNP(o.NodeSidFlagNP),
      NodeSidFlagM(o.NodeSidFlagM),
      NodeSidFlagE(o.NodeSidFlagE),
      NodeSidFlagV(o.NodeSidFlagV),
      NodeSidFlagL(o.NodeSidFlagL),
      SrgbRanges(o.SrgbRanges),
      SrlbRanges(o.SrlbRanges),
      AdvertiseSrmsPreference(o.AdvertiseSrmsPreference),
      SrmsPreference(o.SrmsPreference),
      BierEnabled(o.BierEnabled),
      BierPrefixAddress(o.BierPrefixAddress),
      BierPrefixLength(o.BierPrefixLength),
      BierPrefixAttachFlag(o.BierPrefixAttachFlag),
      BierPrefixNodeFlag(o.BierPrefixNodeFlag),
      m_routerId(o.m_routerId),
      m_groups(o.m_groups, this),
      m_lsaMaxAge(o.m_lsaMaxAge),
      m_maxLSAsPerUpdate(o.m_maxLSAsPerUpdate),
      m_trafficGroup(o.m_trafficGroup),
      m_abr(o.m_abr),
      m_asbr(o.m_asbr),
      m_generateRouterLSA(o.m_generateRouterLSA),
      m_discardLearned(o.m_discardLearned),
      m_learnedInfoFlag(o.m_learnedInfoFlag),
      m_receivedLSAFlag(o.m_receivedLSAFlag),
      m_gracefulRestart(o.m_gracefulRestart),
      m_rebuildAdj(o.m_rebuildAdj),
      m_rfc3623(o.m_rfc3623),
      m_strictLSAChecking(o.m_strictLSAChecking),
      m_restartOptions(o.m_restartOptions),
      m_maxFloodPerBurst(o.m_maxFloodPerBurst),
      m_floodBurstGap(o.m_floodBurstGap),
      m_retransmitTime(o.m_retransmitTime),
      m_refreshTime(o.m_refreshTime),
      m_bier(o.m_bier, this)
{
}

EOSPFRouter::EOSPFRouter(const ELSRouter& other) : EOSPFRouter()
{
    EOSPFRouter::Assign(other);
}

EOSPFRouter::~EOSPFRouter()
{
    ResetOwn();
}

void EOSPFRouter::ResetOwn()
{
    static const unsigned char kZero[4] = {0, 0, 0, 0};
    m_routerId.Assign(kZero, sizeof kZero);
    m_groups.Clear();
    m_lsaMaxAge = 60;
    m_maxLSAsPerUpdate = 0;
    m_trafficGroup = 0;
    m_abr = m_asbr = false;
    m_generateRouterLSA = true;
    m_discardLearned = true;
    m_learnedInfoFlag = m_receivedLSAFlag = false;
    m_gracefulRestart = m_rebuildAdj = m_rfc3623 = false;
    m_strictLSAChecking = true;
    m_restartOptions = 15;
    m_maxFloodPerBurst = 1;
    m_floodBurstGap = 33;
    m_retransmitTime = 5;
    m_refreshTime = 1800;
    SegmentRoutingEnabled = AdvertiseNodeSid = false;
    NodeSidValue = 0;
    SrAlgorithms.clear();
    NodeSidAlgorithm = 0;
    NodeSidFlagNP = NodeSidFlagM = NodeSidFlagE = NodeSidFlagV = NodeSidFlagL = false;
    SrgbRanges.clear();
    SrlbRanges.clear();
    AdvertiseSrmsPreference = false;
    SrmsPreference = 0;
    BierEnabled = false;
    BierPrefixAddress = BierPrefixLength = 0;
    BierPrefixAttachFlag = BierPrefixNodeFlag = false;
    m_bier.Clear();
}

void EOSPFRouter::Reset()
{
    ELSRouter::Reset();
    ResetOwn();
}

void EOSPFRouter::SwapOwn(EOSPFRouter& o)
{
    m_routerId.Swap(o.m_routerId);
    m_groups.Swap(o.m_groups);
    std::swap(m_lsaMaxAge, o.m_lsaMaxAge);
    std::swap(m_maxLSAsPerUpdate, o.m_maxLSAsPerUpdate);
    std::swap(m_trafficGroup, o.m_trafficGroup);
    std::swap(m_abr, o.m_abr);
    std::swap(m_asbr, o.m_asbr);
    std::swap(m_generateRouterLSA, o.m_generateRouterLSA);
    std::swap(m_discardLearned, o.m_discardLearned);
    std::swap(m_learnedInfoFlag, o.m_learnedInfoFlag);
    std::swap(m_receivedLSAFlag, o.m_receivedLSAFlag);
    std::swap(m_gracefulRestart, o.m_gracefulRestart);
    std::swap(m_rebuildAdj, o.m_rebuildAdj);
    std::swap(m_rfc3623, o.m_rfc3623);
    std::swap(m_strictLSAChecking, o.m_strictLSAChecking);
    std::swap(m_restartOptions, o.m_restartOptions);
    std::swap(m_maxFloodPerBurst, o.m_maxFloodPerBurst);
    std::swap(m_floodBurstGap, o.m_floodBurstGap);
    std::swap(m_retransmitTime, o.m_retransmitTime);
    std::swap(m_refreshTime, o.m_refreshTime);
    std::swap(SegmentRoutingEnabled, o.SegmentRoutingEnabled);
    std::swap(AdvertiseNodeSid, o.AdvertiseNodeSid);
    std::swap(NodeSidValue, o.NodeSidValue);
    SrAlgorithms.swap(o.SrAlgorithms);
    std::swap(NodeSidAlgorithm, o.NodeSidAlgorithm);
    std::swap(NodeSidFlagNP, o.NodeSidFlagNP);
    std::swap(NodeSidFlagM, o.NodeSidFlagM);
    std::swap(NodeSidFlagE, o.NodeSidFlagE);
    std::swap(NodeSidFlagV, o.NodeSidFlagV);
    std::swap(NodeSidFlagL, o.NodeSidFlagL);
    SrgbRanges.swap(o.SrgbRanges);
    SrlbRanges.swap(o.SrlbRanges);
    std::swap(AdvertiseSrmsPreference, o.AdvertiseSrmsPreference);
    std::swap(SrmsPreference, o.SrmsPreference);
    std::swap(BierEnabled, o.BierEnabled);
    std::swap(BierPrefixAddress, o.BierPrefixAddress);
    std::swap(BierPrefixLength, o.BierPrefixLength);
    std::swap(BierPrefixAttachFlag, o.BierPrefixAttachFlag);
    std::swap(BierPrefixNodeFlag, o.BierPrefixNodeFlag);
    m_bier.Swap(o.m_bier);
}

void EOSPFRouter::Swap(ELSRouter& other)
{
    ELSRouter::Swap(other);
    if (auto* router = dynamic_cast<EOSPFRouter*>(&other)) SwapOwn(*router);
}

void EOSPFRouter::Assign(const ELSRouter& other)
{
    if (&other == this) return;
    if (const auto* router = dynamic_cast<const EOSPFRouter*>(&other)) {
        EOSPFRouter copy(*router);
        EOSPFRouter::Swap(copy);
    } else {
        ELSRouter::Assign(other);
    }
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

void EOSPFRouter::SetInterFloodLSUpdateBurstGap(uint32_t ms)
{
    m_floodBurstGap = ms == 0 ? 1 : (ms > 60000 ? 60000 : ms);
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

void EOSPFRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << SegmentRoutingEnabled;
    if (SegmentRoutingEnabled) {
        ar << AdvertiseSrmsPreference << SrmsPreference;
        WriteRanges(ar, SrlbRanges);
    }
    ar << m_receivedLSAFlag << m_learnedInfoFlag;
    m_bier.SerializeOut(ar);
    ar << BierPrefixAddress << BierPrefixLength << BierPrefixAttachFlag << BierPrefixNodeFlag << BierEnabled;
    ar << static_cast<uint32_t>(SrAlgorithms.size());
    for (uint8_t algorithm : SrAlgorithms) ar << algorithm;
    ar << SegmentRoutingEnabled;
    if (SegmentRoutingEnabled) {
        ar << AdvertiseNodeSid << NodeSidValue << NodeSidAlgorithm << NodeSidFlagNP << NodeSidFlagM << NodeSidFlagE
           << NodeSidFlagV << NodeSidFlagL;
        WriteRanges(ar, SrgbRanges);
    }
    ar << m_maxFloodPerBurst << m_floodBurstGap << m_retransmitTime << m_refreshTime;
    ar << m_abr << m_asbr << m_trafficGroup;
    ar << m_rfc3623 << m_strictLSAChecking << m_restartOptions;
    ar << m_gracefulRestart << m_rebuildAdj << m_discardLearned;
    ar << m_lsaMaxAge << m_maxLSAsPerUpdate << 0;  // a retired word
    ar << m_generateRouterLSA << m_routerId;
    m_groups.SerializeOut(ar);
    ELSRouter::SerializeOut(ar);
}

void EOSPFRouter::SerializeIn(EmProto_EArchive& ar)
{
    EOSPFRouter::Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version < 0x1101001 || version > static_cast<uint32_t>(kVersion)) EMPROTO_SERIALIZE_ERROR(kRouterFn);
    // Versions count up from 0x1101001; each added its fields in front.
    const uint32_t v = version - 0x1101000;
    if (v >= 15) {
        ar >> SegmentRoutingEnabled;
        if (SegmentRoutingEnabled) {
            ar >> AdvertiseSrmsPreference >> SrmsPreference;
            ReadRanges(ar, SrlbRanges);
        }
    }
    if (v >= 14) ar >> m_receivedLSAFlag >> m_learnedInfoFlag;
    if (v >= 13) {
        m_bier.SerializeIn(ar);
        ar >> BierPrefixAddress >> BierPrefixLength >> BierPrefixAttachFlag >> BierPrefixNodeFlag >> BierEnabled;
    }
    if (v >= 12) {
        const unsigned count = ar.GetCount(kRouterFn);
        for (unsigned i = 0; i < count; ++i) {
            uint8_t algorithm = 0;
            ar >> algorithm;
            SrAlgorithms.push_back(algorithm);
        }
    }
    if (v >= 11) {
        ar >> SegmentRoutingEnabled;
        if (SegmentRoutingEnabled) {
            ar >> AdvertiseNodeSid >> NodeSidValue >> NodeSidAlgorithm >> NodeSidFlagNP >> NodeSidFlagM >>
                NodeSidFlagE >> NodeSidFlagV >> NodeSidFlagL;
            ReadRanges(ar, SrgbRanges);
        }
    }
    if (v >= 10) ar >> m_maxFloodPerBurst >> m_floodBurstGap >> m_retransmitTime >> m_refreshTime;
    if (v >= 9) ar >> m_abr >> m_asbr;
    if (v >= 8) ar >> m_trafficGroup;
    if (v >= 7) ar >> m_rfc3623 >> m_strictLSAChecking >> m_restartOptions;
    if (v >= 6) ar >> m_gracefulRestart >> m_rebuildAdj;
    if (v >= 5) ar >> m_discardLearned;
    if (v >= 4) ar >> m_lsaMaxAge;
    if (v >= 3) {
        ar >> m_maxLSAsPerUpdate;
        ar.GetSigned();
    }
    if (v >= 2) ar >> m_generateRouterLSA;
    ar >> m_routerId;
    m_groups.SerializeIn(ar);
    ELSRouter::SerializeIn(ar);
}

bool EOSPFRouter::ApplyEdit(const std::vector<EOSPFRouter*>& routers, const std::vector<uint32_t>& path,
                            EmProto_EArchive& ar)
{
    if (path.size() < 2 || path[0] != 0) return false;
    const uint32_t field = path[1];
    EmProto_EBlob blob;
    uint32_t number = 0;
    switch (field) {
    case kFieldRouterId: ar >> blob; break;
    case kFieldLSAMaxAge:
    case kFieldMaxLSAsPerUpdate: number = static_cast<uint32_t>(ar.GetSigned()); break;
    case kFieldGenerateRouterLSA:
    case kFieldDiscardLearned:
    case kFieldGracefulRestart:
    case kFieldRebuildAdj:
    case kFieldRFC3623:
    case kFieldStrictLSAChecking:
    case kFieldReasonSoftRestart:
    case kFieldReasonSoftReload:
    case kFieldReasonRedundant:
    case kFieldReasonUnknown: number = ar.GetUnsigned() != 0; break;
    case kFieldTrafficGroup:
    case kFieldMaxFloodPerBurst:
    case kFieldFloodBurstGap:
    case kFieldRetransmissionsPerBurst:
    case kFieldRetransmissionBurstGap:
    case kFieldRetransmitTime:
    case kFieldRefreshTime: number = ar.GetUnsigned(); break;
    default: return false;
    }
    bool applied = false;
    for (EOSPFRouter* r : routers) {
        if (r == nullptr) continue;
        applied = true;
        const bool on = number != 0;
        switch (field) {
        case kFieldRouterId: r->SetRouterId(blob); break;
        case kFieldGenerateRouterLSA: r->SetGenerateRouterLSA(on); break;
        case kFieldLSAMaxAge: r->SetLSAMaxAgeMinutes(static_cast<int32_t>(number)); break;
        case kFieldMaxLSAsPerUpdate: r->SetMaxLSAsPerUpdatePacket(static_cast<int32_t>(number)); break;
        case kFieldDiscardLearned: r->SetDiscardLearnedLSAs(on); break;
        case kFieldGracefulRestart: r->SetGracefulRestart(on); break;
        case kFieldRebuildAdj: r->SetRebuildAdjForLSDBChange(on); break;
        case kFieldRFC3623: r->SetSupportForRFC3623(on); break;
        case kFieldStrictLSAChecking: r->SetStrictLSAChecking(on); break;
        case kFieldReasonSoftRestart: r->SetReasonSoftRestart(on); break;
        case kFieldReasonSoftReload: r->SetReasonSoftReloadUpgrade(on); break;
        case kFieldReasonRedundant: r->SetReasonRedundantProcessor(on); break;
        case kFieldReasonUnknown: r->SetReasonUnknown(on); break;
        case kFieldTrafficGroup: r->SetTrafficGroupId(number); break;
        case kFieldMaxFloodPerBurst: r->SetMaxFloodLSUpdatesPerBurst(number); break;
        case kFieldFloodBurstGap: r->SetInterFloodLSUpdateBurstGap(number); break;
        case kFieldRetransmitTime: r->SetLSARetransmitTime(number); break;
        case kFieldRefreshTime: r->SetLSARefreshTime(number); break;
        default: break;  // 22 and 23: accepted, nothing to change
        }
    }
    return applied;
}
