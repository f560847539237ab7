// kSetL2SiteMsg, kSetL2LabelRangeMsg, the AD-VPLS range (type 42), and the
// user-defined AFI/SAFI pairs and routes.
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPOvOSBgpAdVplsMessage.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace EBGP {

using namespace ovos;

namespace {

unsigned long Base(const EmProto_EComponentId& ids)
{
    return OV_BGP_MIN_LEN + OV_BGP_ID_LEN * static_cast<unsigned long>(ids.GetLength());
}

// A message of `total` bytes: the id list, then what `write` fills.
template <class Write>
unsigned EncodeItem(EmProto_EBlob& blob, uint16_t type, const EmProto_EComponentId& ids, unsigned long total,
                    Write write)
{
    return EncodeMessage(blob, type, ids, total - Base(ids), write);
}

}  // namespace

// ---- L2 site

unsigned OvOSMessage::GetL2SiteMessageLength(const ConfigL2Site& site, const EmProto_EComponentId& ids)
{
    return static_cast<unsigned>(Base(ids) + OV_BGP_L2S_LEN + 4ul * site.GetClusterList().GetCount());
}

unsigned OvOSMessage::EncodeL2Site(const ConfigL2Site& site, EmProto_EBlob& blob, unsigned offset)
{
    const unsigned p = offset;
    uint16_t flags = 0;
    for (unsigned bit = 0; bit < ConfigL2Site::kFlagCount; ++bit) {
        if (site.GetFlag(bit)) flags = static_cast<uint16_t>(flags | 1u << bit);
    }
    const ConfigClusterList& clusters = site.GetClusterList();
    EncodeUInt16(blob, p + OV_BGP_L2S_OFF_ENABLED, Bit(site.IsEnabled()));
    EncodeUInt16(blob, p + OV_BGP_L2S_OFF_FLAGS, flags);
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_VALUE, site.GetWordA());
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_SITE_ID, site.GetSiteId());
    EncodeUInt16(blob, p + OV_BGP_L2S_OFF_COUNT_A, site.GetCountA());
    EncodeUInt16(blob, p + OV_BGP_L2S_OFF_COUNT_B, site.GetCountB() != 0 ? site.GetCountB() : 1);
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_MTU, site.GetMtu());
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_ENCAPSULATION, site.GetEncapsulationType());
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_CLUSTERS, clusters.GetCount());
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_RT_ADMIN_STEP, AdministratorStep(site.GetRouteTarget()));
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_RT_ASSIGNED_STEP, site.GetRouteTarget().GetAssignedNumberStep());
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_RD_ADMIN_STEP, AdministratorStep(site.GetRouteDistinguisher()));
    EncodeUInt32(blob, p + OV_BGP_L2S_OFF_RD_ASSIGNED_STEP, site.GetRouteDistinguisher().GetAssignedNumberStep());
    EncodeRouteDistinguisher(blob, p + OV_BGP_L2S_OFF_RT, site.GetRouteTarget(), true);
    EncodeRouteDistinguisher(blob, p + OV_BGP_L2S_OFF_RD, site.GetRouteDistinguisher(), false);
    unsigned at = p + OV_BGP_L2S_OFF_CLUSTER_LIST;
    for (uint32_t v : clusters.GetValues()) at += EncodeUInt32(blob, at, v);
    return at - p;
}

unsigned OvOSMessage::EncodeL2SiteMessage(EmProto_EBlob& blob, const ConfigL2Site& site)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(site));
    return EncodeItem(blob, kSetL2SiteMsg, ids, GetL2SiteMessageLength(site, ids),
                      [&](unsigned at) { return EncodeL2Site(site, blob, at); });
}

std::string OvOSMessage::DumpL2Site(const ConfigL2Site& site)
{
    unsigned flags = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (site.GetFlag(bit)) flags |= 1u << bit;
    }
    return std::string(site.IsEnabled() ? " enabled, " : "disabled, ") + "Flags, " + N(flags) + "Route Target, " +
           site.GetRouteTarget().ToString() + "Route Dist, " + site.GetRouteDistinguisher().ToString() + "MTU, " +
           N(site.GetMtu()) + "Cluster count," + N(site.GetClusterList().GetCount()) + "get_encapsulationType " +
           N(site.GetEncapsulationType());
}

std::string OvOSMessage::DumpL2SiteMessage(const ConfigL2Site& site)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(site));
    return DumpMessage(kSetL2SiteMsg, ids, GetL2SiteMessageLength(site, ids), DumpL2Site(site));
}

// ---- label block

unsigned OvOSMessage::EncodeL2LabelBlock(const ConfigL2LabelBlock& block, EmProto_EBlob& blob, unsigned offset)
{
    const unsigned p = offset;
    EncodeUInt16(blob, p + OV_BGP_L2LB_OFF_ENABLED, Bit(block.IsEnabled()));
    EncodeUInt16(blob, p + OV_BGP_L2LB_OFF_ENABLED + 2, 0);
    EncodeUInt16(blob, p + OV_BGP_L2LB_OFF_BLOCK_OFFSET, static_cast<uint16_t>(block.GetBlockOffset()));
    EncodeUInt16(blob, p + OV_BGP_L2LB_OFF_BLOCK_SIZE, static_cast<uint16_t>(block.GetBlockSize()));
    EncodeUInt32(blob, p + OV_BGP_L2LB_OFF_LABEL_BASE, block.GetLabelBase());
    EncodeUInt32(blob, p + OV_BGP_L2LB_OFF_COUNT, block.GetCountA());
    EncodeUInt32(blob, p + OV_BGP_L2LB_OFF_STEP, block.GetCountB());
    return OV_BGP_L2LB_LEN;
}

unsigned OvOSMessage::EncodeL2LabelBlockMessage(EmProto_EBlob& blob, const ConfigL2LabelBlock& block)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(block));
    return EncodeItem(blob, kSetL2LabelRangeMsg, ids, Base(ids) + OV_BGP_L2LB_LEN,
                      [&](unsigned at) { return EncodeL2LabelBlock(block, blob, at); });
}

std::string OvOSMessage::DumpL2LabelBlock(const ConfigL2LabelBlock& block)
{
    return block.IsEnabled() ? " enabled, " : " disabled, ";
}

std::string OvOSMessage::DumpL2LabelBlockMessage(const ConfigL2LabelBlock& block)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(block));
    return DumpMessage(kSetL2LabelRangeMsg, ids, static_cast<unsigned>(Base(ids) + OV_BGP_L2LB_LEN),
                    DumpL2LabelBlock(block));
}

// ---- AD-VPLS

bool OvOSMessage::EncodeL2VpnIdCommunity(const EVPN::ConfigRouteDistinguisher& rd, uint8_t (&out)[8])
{
    if (rd.GetType() > 1) return false;
    MakeRouteDistinguisher(rd, true, out);
    out[1] = OV_BGP_L2VPN_ID_SUBTYPE;
    return true;
}

namespace {

// A VPLS id as the distinguisher value of its type: the administrator and
// the id's second number as the assigned number.
EVPN::ConfigRouteDistinguisher AsDistinguisher(const EmProto_eHal::EVPLSId& id)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetType(id.GetType());
    if (id.GetType() == 1) {
        rd.SetIpAddress(id.GetIpAddress());
    } else {
        rd.SetAsNumber(id.GetAssignedNumber());
    }
    rd.SetAssignedNumber(id.GetSecondNumber());
    return rd;
}

}  // namespace

bool OvOSBgpAdVplsMessage::IsEncodable(const ConfigAdVplsRange& range)
{
    const auto& id = range.GetVplsId();
    const auto& step = range.GetVplsIdStep();
    return id.GetType() <= 1 && step.GetType() == id.GetType() &&
           range.GetRouteTargetStep().GetType() == range.GetRouteTarget().GetType() &&
           range.GetRouteDistinguisherStep().GetType() == range.GetRouteDistinguisher().GetType();
}

unsigned OvOSBgpAdVplsMessage::Encode(const ConfigAdVplsRange& range, EmProto_EBlob& blob, unsigned offset)
{
    const unsigned p = offset;
    uint16_t flags = 0;
    if (range.GetFlag5()) flags |= OV_BGP_ADV_FLAG_FIRST;
    if (range.GetFlag11()) flags |= OV_BGP_ADV_FLAG_SECOND;
    if (range.GetFlags() == 0) flags |= OV_BGP_ADV_FLAG_NO_FLAGS;
    M::EncodeUInt16(blob, p + OV_BGP_ADV_OFF_ENABLED, Bit(range.IsEnabled()));
    M::EncodeUInt16(blob, p + OV_BGP_ADV_OFF_FLAGS, flags);
    M::EncodeUInt32(blob, p + OV_BGP_ADV_OFF_VALUE, range.GetCount());
    M::EncodeRouteDistinguisher(blob, p + OV_BGP_ADV_OFF_RT, range.GetRouteTarget(), true);
    M::EncodeRouteDistinguisher(blob, p + OV_BGP_ADV_OFF_RT_STEP, range.GetRouteTargetStep(), true);
    M::EncodeRouteDistinguisher(blob, p + OV_BGP_ADV_OFF_RD, range.GetRouteDistinguisher(), false);
    M::EncodeRouteDistinguisher(blob, p + OV_BGP_ADV_OFF_RD_STEP, range.GetRouteDistinguisherStep(), false);
    uint8_t id[8] = {};
    M::EncodeL2VpnIdCommunity(AsDistinguisher(range.GetVplsId()), id);
    M::EncodeBytes8(blob, p + OV_BGP_ADV_OFF_VPLS_ID, id);
    uint8_t step[8] = {};
    M::EncodeL2VpnIdCommunity(AsDistinguisher(range.GetVplsIdStep()), step);
    M::EncodeBytes8(blob, p + OV_BGP_ADV_OFF_VPLS_ID_STEP, step);
    M::EncodeUInt32(blob, p + OV_BGP_ADV_OFF_VSI_ID, range.GetVsiIdAssignedNumber());
    return OV_BGP_ADV_LEN;
}

unsigned OvOSMessage::GetAdVplsMessageLength(const ConfigAdVplsRange& range, const EmProto_EComponentId& ids)
{
    return static_cast<unsigned>(Base(ids) + range.GetEncodedSize());
}

unsigned OvOSMessage::EncodeAdVplsMessage(EmProto_EBlob& blob, const ConfigAdVplsRange& range)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(range));
    if (!OvOSBgpAdVplsMessage::IsEncodable(range)) {
        return Refuse(blob, kSetAdVpls, GetAdVplsMessageLength(range, ids),
                      "its VPLS id is not of type 0 or 1, or a step's type is not its value's");
    }
    return EncodeItem(blob, kSetAdVpls, ids, GetAdVplsMessageLength(range, ids),
                      [&](unsigned at) { return OvOSBgpAdVplsMessage::Encode(range, blob, at); });
}

std::string OvOSMessage::DumpAdVplsRange(const ConfigAdVplsRange& range)
{
    return std::string(range.IsEnabled() ? " enabled, " : "disabled, ") + "\n" + "Flags, " +
           N(range.GetFlags() == 1 ? 1 : 0) + "\n" + "VPLS Id, " + range.GetVplsId().ToString() + "\n" +
           "VPLS Id Step, " + range.GetVplsIdStep().ToString() + "\n" + "Route Target, " +
           range.GetRouteTarget().ToString() + "\n" + "Route Target Step, " + range.GetRouteTargetStep().ToString() +
           "\n" + "Route Dist, " + range.GetRouteDistinguisher().ToString() + "\n" + "Route Dist Step, " +
           range.GetRouteDistinguisherStep().ToString() + "\n" + "VSI Id Assigned Number " +
           N(range.GetVsiIdAssignedNumber()) + "\n";
}

std::string OvOSMessage::DumpAdVplsMessage(const ConfigAdVplsRange& range)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(range));
    return DumpMessage(kSetAdVpls, ids, GetAdVplsMessageLength(range, ids), DumpAdVplsRange(range));
}

// ---- user-defined AFI/SAFI

unsigned OvOSMessage::GetUserDefinedAfiSafiMessageLength(const ConfigUserDefinedAfiSafi& pair,
                                                         const EmProto_EComponentId& ids)
{
    return static_cast<unsigned>(Base(ids) + pair.GetEncodedSize());
}

unsigned OvOSMessage::EncodeUserDefinedAfiSafiMessage(EmProto_EBlob& blob, const ConfigUserDefinedAfiSafi& pair)
{
    const EmProto_EComponentId ids = PathOf(pair);
    return EncodeItem(blob, kSetUserDefinedAfiSafi, ids, GetUserDefinedAfiSafiMessageLength(pair, ids),
                      [&](unsigned at) {
                          EncodeUInt16(blob, at + OV_BGP_UAS_OFF_AFI, pair.GetAfi());
                          EncodeUInt16(blob, at + OV_BGP_UAS_OFF_SAFI, pair.GetSafi());
                          return OV_BGP_UAS_LEN;
                      });
}

std::string OvOSMessage::DumpUserDefinedAfiSafiMessage(const ConfigUserDefinedAfiSafi& pair)
{
    const EmProto_EComponentId ids = PathOf(pair);
    return DumpMessage(kSetUserDefinedAfiSafi, ids, GetUserDefinedAfiSafiMessageLength(pair, ids),
                    "AFI : " + N(pair.GetAfi()) + " SAFI : " + N(pair.GetSafi()) + "\n");
}

unsigned OvOSMessage::GetUserDefinedAfiSafiRouteMessageLength(const ConfigUserDefinedAfiSafiRoute& route,
                                                              const EmProto_EComponentId& ids)
{
    return static_cast<unsigned>(Base(ids) + route.GetEncodedSize());
}

unsigned OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(EmProto_EBlob& blob,
                                                           const ConfigUserDefinedAfiSafiRoute& route)
{
    const EmProto_EComponentId ids = PathOf(route);
    const EmProto_EBlob& value = route.GetValue();
    return EncodeItem(blob, kSetUserDefinedAfiSafiRoute, ids, GetUserDefinedAfiSafiRouteMessageLength(route, ids),
                      [&](unsigned at) {
                          EncodeUInt16(blob, at + OV_BGP_UASR_OFF_ENABLED, Bit(route.IsEnabled()));
                          EncodeUInt16(blob, at + OV_BGP_UASR_OFF_ROUTE_LEN, route.GetRouteLength());
                          EncodeUInt32(blob, at + OV_BGP_UASR_OFF_VALUE_LEN, value.GetSize());
                          return OV_BGP_UASR_OFF_VALUE +
                                 EncodeBytes(blob, at + OV_BGP_UASR_OFF_VALUE, value.GetData(), value.GetSize());
                      });
}

std::string OvOSMessage::DumpUserDefinedAfiSafiRouteMessage(const ConfigUserDefinedAfiSafiRoute& route)
{
    const EmProto_EComponentId ids = PathOf(route);
    return DumpMessage(kSetUserDefinedAfiSafiRoute, ids, GetUserDefinedAfiSafiRouteMessageLength(route, ids),
                    "Route Length : " + N(route.GetRouteLength()));
}

}  // namespace EBGP
