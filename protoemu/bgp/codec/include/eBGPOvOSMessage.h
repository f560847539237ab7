// EBGP::OvOSMessage: the messages the library sends the BGP daemon
// (ov_wire_bgp.h), each built into a fresh EmProto_EBlob by one static
// encoder, and the one-line dumps the handler traces before it sends them.
//
// Every writer follows one bound rule: a field is written only when all of
// it lies inside the blob's capacity; the writer returns the field's width
// either way, and the blob's size is the high-water mark of what was
// written. Encoders size their blob exactly, so a message that states a
// length states the bytes it carries; one that would pass 65535 bytes (the
// header's 16-bit lengths), or whose writes fell short of its capacity, is
// refused: the blob is emptied, the encoder returns 0 and the refusal goes
// to the trace channel of the calling thread (TraceScope) at level 2.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eWireBytes.h"
#include "ov_wire_bgp.h"

class EmProto_ETrace;
class EMulticastLDPConfigOpaqueValueElement;
class EBGPServer;

namespace EmProto_eHal {
class BasicIPRouteRange;
}
namespace EVPN {
class ConfigRouteDistinguisher;
}

namespace EBGP {

class ConfigAttributes;
class ConfigExtendedCommunity;
class ConfigMPLSRouteRange;
class ConfigNeighborRange;
class ConfigPrefixFilter;
class ConfigAdVplsRange;
class ConfigL2LabelBlock;
class ConfigL2Site;
class ConfigL3Site;
class ConfigMcastSenderSite;
class ConfigMcastReceiverSite;
class ConfigOpaqueRouteRange;
class ConfigUserDefinedAfiSafi;
class ConfigUserDefinedAfiSafiRoute;
class ConfigRouteRange;
class ConfigUmhSelectionRouteRange;
class ConfigVPNRouteRange;
class ExtendedConfigAttributes;
class ConfigBGPES;
class ConfigBGPEVI;
class ConfigBGPBroadCastDomain;
class ConfigBGPEVPNMACAddressRange;
class ConfigBGPEVPNIPAddress;
class ConfigBGPEVPNIPPrefixRange;

class OvOSMessage {
public:
    enum MessageType : uint16_t {
        kSetPeerPair = OV_BGP_SET_PEER_PAIR,
        kSetRouteRange = OV_BGP_SET_ROUTE_RANGE,
        kSetVPNRouteRange = OV_BGP_SET_VPN_ROUTE_RANGE,
        kSetCommunities = OV_BGP_SET_COMMUNITIES,
        kSetXCommunities = OV_BGP_SET_XCOMMUNITIES,
        kSetClusterList = OV_BGP_SET_CLUSTER_LIST,
        kSetASPath = OV_BGP_SET_AS_PATH,
        kEnable = OV_BGP_ENABLE,
        kDisable = OV_BGP_DISABLE,
        kPartialFlapUp = OV_BGP_PARTIAL_FLAP_UP,
        kPartialFlapDown = OV_BGP_PARTIAL_FLAP_DOWN,
        kDelete = OV_BGP_DELETE,
        kStart = OV_BGP_START,
        kStop = OV_BGP_STOP,
        kClear = OV_BGP_CLEAR,
        kRegisterForMessage = OV_BGP_REGISTER_FOR_MESSAGE,
        kSetSite = OV_BGP_SET_SITE,
        kGetSummaryStats = OV_BGP_GET_SUMMARY_STATS,
        kGetGlobalStats = OV_BGP_GET_GLOBAL_STATS,
        kReportSummaryStats = OV_BGP_REPORT_SUMMARY_STATS,
        kReportGlobalStats = OV_BGP_REPORT_GLOBAL_STATS,
        kReportPeerStateChange = OV_BGP_REPORT_PEER_STATE_CHANGE,
        kReportReceivedRoutes = OV_BGP_REPORT_RECEIVED_ROUTES,
        kSetTrace = OV_BGP_SET_TRACE,
        kTrace = OV_BGP_TRACE,
        kGetInterfaces = OV_BGP_GET_INTERFACES,
        kReportInterfaces = OV_BGP_REPORT_INTERFACES,
        kGetLearnedInfo = OV_BGP_GET_LEARNED_INFO,
        kSetMPLSRouteRange = OV_BGP_SET_MPLS_ROUTE_RANGE,
        kCapabilities = OV_BGP_CAPABILITIES,
        kSetPeerAddressList = OV_BGP_SET_PEER_ADDRESS_LIST,
        kSetL2SiteMsg = OV_BGP_SET_L2_SITE,
        kSetL2LabelRangeMsg = OV_BGP_SET_L2_LABEL_RANGE,
        kSetOpaqueRouteRange = OV_BGP_SET_OPAQUE_ROUTE_RANGE,
        kSetReceiverSiteMsg = OV_BGP_SET_RECEIVER_SITE,
        kSetSenderSiteMsg = OV_BGP_SET_SENDER_SITE,
        kSwitchToSPmsi = OV_BGP_SWITCH_TO_SPMSI,
        kSetPeerInterfaceList = OV_BGP_SET_PEER_INTERFACE_LIST,
        kInstallLabels = OV_BGP_INSTALL_LABELS,
        kLabelInstallStatus = OV_BGP_LABEL_INSTALL_STATUS,
        kSetAdVpls = OV_BGP_SET_AD_VPLS,
        kSetUserDefinedAfiSafi = OV_BGP_SET_USER_DEFINED_AFI_SAFI,
        kSetUserDefinedAfiSafiRoute = OV_BGP_SET_USER_DEFINED_AFI_SAFI_ROUTE,
        kRouteRefresh = OV_BGP_ROUTE_REFRESH,
        kSetUMHRouteRange = OV_BGP_SET_UMH_ROUTE_RANGE,
        kSetPortParameters = OV_BGP_SET_PORT_PARAMETERS,
        kFlushRemoteCMacTable = OV_BGP_FLUSH_REMOTE_CMAC_TABLE,
        kReadvertiseCMac = OV_BGP_READVERTISE_CMAC,
        kAliasing = OV_BGP_ALIASING,
        kAliasingPerTag = OV_BGP_ALIASING_PER_TAG,
        kAdPerEsRoute = OV_BGP_AD_PER_ES_ROUTE,
        kCPFLearnedInfo = OV_BGP_CPF_LEARNED_INFO,
    };

    // Refusals of the encoders on this thread go to `trace` while the scope
    // lives (the handler's channel around its sends); scopes nest.
    class TraceScope {
    public:
        explicit TraceScope(EmProto_ETrace* trace);
        ~TraceScope();
        TraceScope(const TraceScope&) = delete;
        TraceScope& operator=(const TraceScope&) = delete;

    private:
        EmProto_ETrace* m_previous;
    };

    // ---- header and id lists
    static unsigned EncodeFrameHeader(EmProto_EBlob& blob, unsigned offset, uint16_t length);
    static unsigned EncodeHeader(EmProto_EBlob& blob, unsigned offset, uint16_t type, uint16_t total);
    static unsigned EncodeComponentIds(EmProto_EBlob& blob, unsigned offset, const EmProto_EComponentId& ids);
    static EmProto_EComponentId MakeDaemonIdList(const EmProto_EComponentId& path);
    static EmProto_EComponentId MakeDaemonIdList(EmProto_EComponentId&& path);
    static EmProto_EComponentId MakeExtendedDaemonIdList(const EmProto_EComponentId& path);
    static EmProto_EComponentId MakeExtendedDaemonIdList(EmProto_EComponentId&& path);
    // 12 + the fixed payload of the type (0 above 49) + 4 per id.
    static unsigned GetMessageSize(uint16_t type, const EmProto_EComponentId& ids);
    // The catalogue's name of the type where the dumps print one, else "".
    static const char* TypeName(uint16_t type);
    static std::string HeaderToString(uint16_t type, uint16_t length);

    // ---- field writers (bound rule above; each returns the field width)
    // The fixed-width writers are inline: an encoder calls them for every
    // field of every message.
    static unsigned EncodeByte(EmProto_EBlob& blob, unsigned offset, uint8_t value)
    {
        if (unsigned char* p = Field(blob, offset, 1)) *p = value;
        return 1;
    }
    static unsigned EncodeUInt16(EmProto_EBlob& blob, unsigned offset, uint16_t value)
    {
        if (unsigned char* p = Field(blob, offset, 2)) EmProto_Wire::Store16(p, value);
        return 2;
    }
    static unsigned EncodeUInt32(EmProto_EBlob& blob, unsigned offset, uint32_t value)
    {
        if (unsigned char* p = Field(blob, offset, 4)) EmProto_Wire::Store32(p, value);
        return 4;
    }
    static unsigned EncodeUInt64(EmProto_EBlob& blob, unsigned offset, uint64_t value)
    {
        if (unsigned char* p = Field(blob, offset, 8)) EmProto_Wire::Store64(p, value);
        return 8;
    }
    // The text and its NUL, only when all of it fits; length + 1.
    static unsigned EncodeString(EmProto_EBlob& blob, unsigned offset, const std::string& text);
    static unsigned EncodeBytes(EmProto_EBlob& blob, unsigned offset, const void* bytes, unsigned length);
    // Eight bytes, each written when it fits.
    static unsigned EncodeBytes8(EmProto_EBlob& blob, unsigned offset, const uint8_t* bytes);
    // The 20-byte address field; each of the 16 address bytes on its own.
    static unsigned EncodeIPAddress(EmProto_EBlob& blob, unsigned offset, const EmProto_EIPAddress& address);

    // ---- readers of the daemon's frames: `size` bytes at `data`. Each
    // returns the width it consumed, or 0 (output unchanged) when the field
    // does not lie inside the bytes.
    static unsigned DecodeUInt16(uint16_t& out, const uint8_t* data, unsigned size, unsigned offset);
    static unsigned DecodeUInt32(uint32_t& out, const uint8_t* data, unsigned size, unsigned offset);
    // Family 0: IPv4 from the first 4 address bytes; 1: IPv6 from all 16;
    // any other family: IPv4 0.0.0.0. Always the whole 20-byte field, so
    // the fields after it are read where they lie.
    static unsigned DecodeIPAddress(EmProto_EIPAddress& out, const uint8_t* data, unsigned size, unsigned offset);
    static std::string IPAddressToString(const EmProto_EIPAddress& address) { return address.ToString(); }

    // ---- the extended community's value record: type, two flags,
    // sub-type, six value bytes, then two 32-bit fields.
    static uint8_t GetCommunityType(const ConfigExtendedCommunity& c);
    static void SetCommunityType(ConfigExtendedCommunity& c, uint8_t type);
    static uint8_t GetFlag1(const ConfigExtendedCommunity& c);
    static uint8_t GetFlag2(const ConfigExtendedCommunity& c);
    static void SetFlag1(ConfigExtendedCommunity& c, uint8_t flag);
    static void SetFlag2(ConfigExtendedCommunity& c, uint8_t flag);
    static uint8_t GetSubType(const ConfigExtendedCommunity& c);
    static void SetSubType(ConfigExtendedCommunity& c, uint8_t subType);
    // Type 0: AS at value bytes 0-1, local administrator at 2-5.
    static void SetTwoOctetAsValue(ConfigExtendedCommunity& c, uint8_t subType, uint16_t as, uint32_t local);
    // Type 1: the address at value bytes 0-3, local administrator at 4-5.
    static void SetIPv4Value(ConfigExtendedCommunity& c, uint8_t subType, uint32_t address, uint16_t local);
    static void SetIPv4Value(ConfigExtendedCommunity& c, uint8_t subType, const EmProto_EIPAddress& address,
                             uint16_t local);
    static uint32_t GetGlobalAdministrator(const ConfigExtendedCommunity& c);
    static uint32_t GetLocalAdministrator(const ConfigExtendedCommunity& c);
    static EmProto_EIPAddress GetIPv4Administrator(const ConfigExtendedCommunity& c);
    static unsigned GetGlobalAdministratorLength(const ConfigExtendedCommunity& c);
    static unsigned GetLocalAdministratorLength(const ConfigExtendedCommunity& c);
    static EmProto_EBlob GetValueBytes(const ConfigExtendedCommunity& c);
    // The first six bytes; a shorter blob, or no buffer, changes nothing.
    static void SetValueBytes(ConfigExtendedCommunity& c, const EmProto_EBlob& bytes);
    static void SetValueBytes(ConfigExtendedCommunity& c, const uint8_t* bytes);
    static const uint8_t* GetValuePointer(const ConfigExtendedCommunity& c);
    static uint32_t GetField1(const ConfigExtendedCommunity& c);
    static uint32_t GetField2(const ConfigExtendedCommunity& c);
    static void SetField1(ConfigExtendedCommunity& c, uint32_t v);
    static void SetField2(ConfigExtendedCommunity& c, uint32_t v);
    // Field 1 with values above 1 read as 1 (types 0, 0x40) or 3 read as 2
    // (other types); field 2 read as 0 or 1 for types 1 and 2.
    static uint32_t GetEffectiveField1(const ConfigExtendedCommunity& c);
    static uint32_t GetEffectiveField2(const ConfigExtendedCommunity& c);

    // ---- control, statistics, filters, port parameters
    static unsigned EncodeStartMessage(EmProto_EBlob& blob, uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4,
                                       uint8_t o5);
    // The root's five start options, or (0, 1, 0, 0, 0) without a root.
    static unsigned EncodeStartMessage(EmProto_EBlob& blob, const EBGPServer* root);
    static unsigned EncodeStopMessage(EmProto_EBlob& blob);
    static unsigned EncodeGetGlobalStatsMessage(EmProto_EBlob& blob);
    static unsigned EncodeGetInterfacesMessage(EmProto_EBlob& blob);
    static unsigned EncodeClearMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path);
    static unsigned EncodeEnableMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path);
    static unsigned EncodeDisableMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path);
    // The id list the three above send for the path.
    static EmProto_EComponentId SelectIdList(uint16_t type, const EmProto_EComponentId& path);
    static unsigned EncodeSetFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids, uint16_t afi,
                                           uint8_t safi, uint8_t option);
    static unsigned EncodeResetFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids, uint16_t afi,
                                             uint8_t safi);
    static unsigned EncodeSetCapabilitiesFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                       uint16_t afi, uint8_t safi, uint8_t value);
    static unsigned EncodeResetCapabilitiesFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                         uint16_t afi, uint8_t safi, uint8_t value);
    static unsigned EncodeGetSummaryStatsMessage(EmProto_EBlob& blob, const std::string& statistic,
                                                 const EmProto_eHal::EmProto_EClientID& client);
    static unsigned EncodeGetLearnedInfoMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                                uint16_t afi, uint8_t safi,
                                                const EmProto_eHal::EmProto_EClientID& client, uint32_t value);
    // The neighbour's prefix filters: address, prefix length, mode (in the
    // entry's count field) and flag.
    static unsigned EncodeSetPeerAddressListMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                    const std::vector<ConfigPrefixFilter>& filters);
    static unsigned EncodeSwitchToSPmsiMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path);
    static unsigned EncodeRouteRefreshMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path);
    // The first eleven payload bytes as given (the 16-bit EVPN AFI, then
    // byte parameters 1, 2, 3, 6, 7, 4, 5, 8, 10, 9 in wire order), the rest
    // from the root.
    static unsigned EncodePortMessage(EmProto_EBlob& blob, uint16_t evpnAfi, const uint8_t (&first)[10],
                                      const EBGPServer& root);
    static unsigned EncodePortMessage(EmProto_EBlob& blob, const EBGPServer& root);
    // Splits the ranges over messages of at most 1800 bytes, appended to
    // `out` in sending order; returns the bytes of all of them.
    static unsigned EncodeInstallLabelsMessages(std::vector<EmProto_EBlob>& out, uint16_t operation,
                                                const EmProto_EComponentId& path, uint32_t value,
                                                uint16_t value16, uint8_t value8,
                                                const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                                const EmProto_eHal::EmProto_EClientID& client);
    // The 132-byte client-id record under the bound rule: the name field
    // whole or not at all, then the id.
    static unsigned EncodeClientId(EmProto_EBlob& blob, unsigned offset, const EmProto_eHal::EmProto_EClientID& client);

    static std::string IdMessageToString(const EmProto_EComponentId& path, uint16_t type, unsigned length);
    static std::string GetSummaryStatsMessageToString(const std::string& statistic,
                                                      const EmProto_eHal::EmProto_EClientID& client);
    static std::string SetFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi, uint8_t safi);
    static std::string ResetFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi, uint8_t safi);
    static std::string SetCapabilitiesFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi,
                                                            uint8_t safi);
    static std::string ResetCapabilitiesFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi,
                                                              uint8_t safi);
    static std::string GetLearnedInfoMessageToString(const EmProto_EComponentId& path, uint16_t afi, uint8_t safi,
                                                     const EmProto_eHal::EmProto_EClientID& client);

    // ---- neighbour range
    static unsigned EncodePeerPairMessage(EmProto_EBlob& blob, const ConfigNeighborRange& range,
                                          uint32_t defaultAs, bool active);
    static std::string DumpPeerPairMessage(const ConfigNeighborRange& range, uint32_t defaultAs, bool active);
    // A copy of a message for a trace: a peer pair's MD5 key (RFC 2385)
    // shows as zeros, so the trace never holds the secret; any other
    // message, or one too short for its ids, as it is.
    static EmProto_EBlob MaskedKey(const EmProto_EBlob& message);

    // ---- route ranges
    static unsigned EncodeRouteRangeMessage(EmProto_EBlob& blob, const ConfigRouteRange& range, uint8_t flag);
    static std::string DumpRouteRangeMessage(const ConfigRouteRange& range);
    static unsigned EncodeMplsRouteRangeMessage(EmProto_EBlob& blob, const ConfigMPLSRouteRange& range);
    static std::string DumpMplsRouteRangeMessage(const ConfigMPLSRouteRange& range);

    // ---- VPN, UMH and opaque route ranges, peer interface lists
    static unsigned EncodeVpnRouteRangeMessage(EmProto_EBlob& blob, const ConfigVPNRouteRange& range);
    static std::string DumpVpnRouteRangeMessage(const ConfigVPNRouteRange& range);
    static unsigned EncodeUmhRouteRangeMessage(EmProto_EBlob& blob, const ConfigUmhSelectionRouteRange& range);
    static std::string DumpUmhRouteRangeMessage(const ConfigUmhSelectionRouteRange& range);
    static unsigned EncodeOpaqueRouteRangeMessage(EmProto_EBlob& blob, const ConfigOpaqueRouteRange& range);
    static std::string DumpOpaqueRouteRangeMessage(const ConfigOpaqueRouteRange& range);
    // One message per 493 peers, appended to `out` in sending order.
    static void EncodePeerInterfaceMessages(std::vector<EmProto_EBlob>& out, const ConfigNeighborRange& range);
    // The message under way of a peer interface list.
    struct PeerInterfaceMessage {
        EmProto_EBlob* blob = nullptr;
        unsigned left = 0;     // bytes for further references
        unsigned at = 0;       // where the next reference goes
        unsigned indices = 0;  // where the index pair lies
    };
    static void StartPeerInterfaceMessage(std::vector<EmProto_EBlob>& out, PeerInterfaceMessage& message,
                                          uint32_t first, uint32_t peers, uint32_t localId);

    // ---- route distinguishers and targets
    // The 8 bytes of the distinguisher (RFC 4364 section 4.2: 00, type,
    // value) or, as a route target, of the extended community (RFC 4360
    // section 4: type, 02, value).
    static void MakeRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd, bool routeTarget, uint8_t (&out)[8]);
    static unsigned EncodeRouteDistinguisher(EmProto_EBlob& blob, unsigned offset, const EVPN::ConfigRouteDistinguisher& rd,
                                             bool routeTarget);

    // ---- route-target lists and mLDP opaque value elements
    // A 32-bit count, then each target in route target form; returns
    // 4 + 8 per target. `which` is the site's list (ConfigL3Site::Targets).
    static unsigned EncodeRouteTargetList(EmProto_EBlob& blob, unsigned offset, const ConfigL3Site& site,
                                          unsigned which);
    static unsigned EncodeRouteTargetList(EmProto_EBlob& blob, unsigned offset,
                                          const std::list<EVPN::ConfigRouteDistinguisher>& targets);
    // One record per element (type, length, stated length, value, and with
    // `second` the element's second byte string); no count of its own.
    static unsigned EncodeOpaqueValueElements(EmProto_EBlob& blob, unsigned offset,
                                              const std::list<EMulticastLDPConfigOpaqueValueElement>& elements,
                                              bool second);
    // 4 (the count the message writes before the block) + the records.
    static unsigned GetOpaqueValueElementsLength(const std::list<EMulticastLDPConfigOpaqueValueElement>& elements,
                                                 bool second);

    // ---- L3 sites and their multicast sender and receiver sites
    static unsigned GetL3SiteMessageLength(const ConfigL3Site& site, const EmProto_EComponentId& ids);
    static unsigned EncodeL3SiteMessage(EmProto_EBlob& blob, const ConfigL3Site& site);
    static unsigned EncodeL3Site(const ConfigL3Site& site, EmProto_EBlob& blob, unsigned offset);
    static std::string DumpL3SiteMessage(const ConfigL3Site& site);
    static std::string DumpL3Site(const ConfigL3Site& site);
    static std::string DumpRouteTargets(const ConfigL3Site& site);
    static std::string DumpUmhRouteTargets(const ConfigL3Site& site);
    // In CPF mode on the id list the site stores, else on its own path.
    static unsigned GetMcastSenderSiteMessageLength(const ConfigMcastSenderSite& site, const EmProto_EComponentId& ids);
    static unsigned EncodeMcastSenderSiteMessage(EmProto_EBlob& blob, const ConfigMcastSenderSite& site, bool cpfMode);
    static std::string DumpMcastSenderSiteMessage(const ConfigMcastSenderSite& site);
    static unsigned EncodeMcastReceiverSiteMessage(EmProto_EBlob& blob, const ConfigMcastReceiverSite& site,
                                                   bool cpfMode);
    static std::string DumpMcastReceiverSiteMessage(const ConfigMcastReceiverSite& site);

    // ---- L2 sites, label blocks, AD-VPLS
    static unsigned GetL2SiteMessageLength(const ConfigL2Site& site, const EmProto_EComponentId& ids);
    static unsigned EncodeL2SiteMessage(EmProto_EBlob& blob, const ConfigL2Site& site);
    static unsigned EncodeL2Site(const ConfigL2Site& site, EmProto_EBlob& blob, unsigned offset);
    static std::string DumpL2SiteMessage(const ConfigL2Site& site);
    static std::string DumpL2Site(const ConfigL2Site& site);
    static unsigned EncodeL2LabelBlockMessage(EmProto_EBlob& blob, const ConfigL2LabelBlock& block);
    static unsigned EncodeL2LabelBlock(const ConfigL2LabelBlock& block, EmProto_EBlob& blob, unsigned offset);
    static std::string DumpL2LabelBlockMessage(const ConfigL2LabelBlock& block);
    static std::string DumpL2LabelBlock(const ConfigL2LabelBlock& block);
    static unsigned GetAdVplsMessageLength(const ConfigAdVplsRange& range, const EmProto_EComponentId& ids);
    // Refused (0, traced) for a VPLS id or step of a type other than 0 and
    // 1, or a step whose type differs from its value's.
    static unsigned EncodeAdVplsMessage(EmProto_EBlob& blob, const ConfigAdVplsRange& range);
    static std::string DumpAdVplsMessage(const ConfigAdVplsRange& range);
    static std::string DumpAdVplsRange(const ConfigAdVplsRange& range);
    // Types 0 and 1 only; false (out untouched) for any other.
    static bool EncodeL2VpnIdCommunity(const EVPN::ConfigRouteDistinguisher& rd, uint8_t (&out)[8]);
    // The administrator step of a distinguisher as the messages carry it:
    // the IPv4 step's bytes reversed for type 1, the AS step otherwise.
    static uint32_t AdministratorStep(const EVPN::ConfigRouteDistinguisher& rd);

    // ---- user-defined AFI/SAFI pairs and their routes, on their whole id paths
    static unsigned GetUserDefinedAfiSafiMessageLength(const ConfigUserDefinedAfiSafi& pair,
                                                       const EmProto_EComponentId& ids);
    static unsigned EncodeUserDefinedAfiSafiMessage(EmProto_EBlob& blob, const ConfigUserDefinedAfiSafi& pair);
    static std::string DumpUserDefinedAfiSafiMessage(const ConfigUserDefinedAfiSafi& pair);
    static unsigned GetUserDefinedAfiSafiRouteMessageLength(const ConfigUserDefinedAfiSafiRoute& route,
                                                            const EmProto_EComponentId& ids);
    static unsigned EncodeUserDefinedAfiSafiRouteMessage(EmProto_EBlob& blob, const ConfigUserDefinedAfiSafiRoute& route);
    static std::string DumpUserDefinedAfiSafiRouteMessage(const ConfigUserDefinedAfiSafiRoute& route);

    // ---- EVPN objects: type kEnable, the reduced extended id list, and a
    // blob sized from the content (the header states the bytes sent).
    static unsigned EncodeEvpnSegmentMessage(EmProto_EBlob& blob, const ConfigBGPES& segment);
    static unsigned EncodeEvpnEviMessage(EmProto_EBlob& blob, const ConfigBGPEVI& evi);
    static unsigned EncodeEvpnBroadcastDomainMessage(EmProto_EBlob& blob, const ConfigBGPBroadCastDomain& domain);
    static unsigned EncodeEvpnMacRangeMessage(EmProto_EBlob& blob, const ConfigBGPEVPNMACAddressRange& range);
    static unsigned EncodeEvpnMacRangeShortMessage(EmProto_EBlob& blob, const ConfigBGPEVPNMACAddressRange& range);
    static unsigned EncodeEvpnIpAddressMessage(EmProto_EBlob& blob, const ConfigBGPEVPNIPAddress& address,
                                               bool cpfMode);
    static unsigned EncodeEvpnIpPrefixMessage(EmProto_EBlob& blob, const ConfigBGPEVPNIPPrefixRange& range);
    // The 92-byte block: selector, first option inverted, mode, 0, 15, then
    // the 82-byte path-attribute block.
    static unsigned EncodeEvpnAttributes(EmProto_EBlob& blob, unsigned offset, const ExtendedConfigAttributes& a);
    static uint8_t GetEvpnAttributeFlags(const ExtendedConfigAttributes& a);

    // ---- path attribute lists, for the route range at `path`
    using ExtendedCommunities = std::list<ConfigExtendedCommunity>;
    static unsigned GetCommunitiesMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a);
    static unsigned GetClusterListMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a);
    static unsigned GetAsPathMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a);
    static unsigned GetExtendedCommunitiesMessageLength(const EmProto_EComponentId& ids,
                                                        const ExtendedCommunities& list);
    static unsigned EncodeCommunitiesMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                             const ConfigAttributes& a);
    static unsigned EncodeClusterListMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                             const ConfigAttributes& a);
    static unsigned EncodeAsPathMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                        const ConfigAttributes& a);
    static unsigned EncodeExtendedCommunitiesMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                                     const ExtendedCommunities& list);
    // The RFC 4360 eight bytes; the six value bytes only when all eight fit.
    static unsigned EncodeExtendedCommunity(const ConfigExtendedCommunity& c, EmProto_EBlob& blob, unsigned offset);
    static std::string DumpCommunitiesMessage(const EmProto_EComponentId& path, const ConfigAttributes& a);
    static std::string DumpClusterListMessage(const EmProto_EComponentId& path, const ConfigAttributes& a);
    static std::string DumpAsPathMessage(const EmProto_EComponentId& path, const ConfigAttributes& a);
    static std::string DumpExtendedCommunitiesMessage(const EmProto_EComponentId& path,
                                                      const ExtendedCommunities& list);

    // ---- the steps every encoder shares
    // Refuses (false, blob emptied, traced) a total above 65535; otherwise
    // gives the blob exactly `total` zeroed bytes of capacity and writes the
    // header stating them.
    static bool BeginMessage(EmProto_EBlob& blob, uint16_t type, unsigned long total);
    // The message's length when the writes filled the blob to its capacity
    // at `end`; 0, blob emptied and traced, otherwise.
    static unsigned FinishMessage(EmProto_EBlob& blob, uint16_t type, unsigned end);
    // The same refusal, for an encoder that finds a fault of its own.
    static unsigned Refuse(EmProto_EBlob& blob, uint16_t type, unsigned long total, const char* why);

private:
    // The bound rule of one field: its bytes when all of them lie inside
    // the capacity (the size raised to the field's end), else null.
    static unsigned char* Field(EmProto_EBlob& blob, unsigned offset, unsigned width)
    {
        const unsigned capacity = blob.GetCapacity();
        if (offset > capacity || width > capacity - offset) return nullptr;
        if (offset + width > blob.GetSize()) blob.SetUsedSize(offset + width);
        return blob.GetData() + offset;
    }
};

}  // namespace EBGP
