// Start, stop, clear, enable and disable; statistics, interface and learned
// route requests; the update and capability filters; the neighbour's
// prefix filters; traffic-label install requests; the port parameters.
#include <algorithm>
#include <array>
#include <utility>
#include <cstring>

#include "eBGPConfigFilters.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"
#include "eBGPServer.h"
#include "eConfigIPRouteRange.h"

namespace EBGP {

using namespace ovos;

namespace {

// A message of the id list alone.
unsigned EncodeIdOnly(EmProto_EBlob& blob, uint16_t type, const EmProto_EComponentId& ids)
{
    return EncodeMessage(blob, type, ids, 0, [](unsigned) { return 0u; });
}

std::string Dotted(const EmProto_EComponentId& ids) { return ids.ToString(); }

std::string ClientText(const EmProto_eHal::EmProto_EClientID& client)
{
    return client.GetName() + ":" + std::to_string(client.GetId());
}

}  // namespace

unsigned OvOSMessage::EncodeClientId(EmProto_EBlob& blob, unsigned offset, const EmProto_eHal::EmProto_EClientID& client)
{
    uint8_t record[OV_BGP_CLIENT_LEN];
    client.Encode(record);
    EncodeBytes(blob, offset + OV_BGP_CLIENT_NAME, record + OV_BGP_CLIENT_NAME, OV_BGP_CLIENT_NAME_LEN);
    EncodeBytes(blob, offset + OV_BGP_CLIENT_ID, record + OV_BGP_CLIENT_ID, 4);
    return OV_BGP_CLIENT_LEN;
}

unsigned OvOSMessage::EncodeStartMessage(EmProto_EBlob& blob, uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4,
                                         uint8_t o5)
{
    if (!BeginMessage(blob, kStart, OV_BGP_MIN_LEN + OV_BGP_START_LEN)) return 0;
    unsigned at = OV_BGP_HEADER_LEN + EncodeComponentIds(blob, OV_BGP_HEADER_LEN, EmProto_EComponentId());
    for (uint8_t option : {o1, o2, o3, o4, o5}) at += EncodeByte(blob, at, option);
    return FinishMessage(blob, kStart, at);
}

unsigned OvOSMessage::EncodeStartMessage(EmProto_EBlob& blob, const EBGPServer* root)
{
    if (root == nullptr) return EncodeStartMessage(blob, 0, 1, 0, 0, 0);
    return EncodeStartMessage(blob, root->GetStartOption1(), root->GetStartOption2(), root->GetStartOption3(),
                              root->GetStartOption4(), root->GetStartOption5());
}

unsigned OvOSMessage::EncodeStopMessage(EmProto_EBlob& blob) { return EncodeIdOnly(blob, kStop, {}); }

unsigned OvOSMessage::EncodeGetGlobalStatsMessage(EmProto_EBlob& blob)
{
    return EncodeIdOnly(blob, kGetGlobalStats, {});
}

unsigned OvOSMessage::EncodeGetInterfacesMessage(EmProto_EBlob& blob)
{
    return EncodeIdOnly(blob, kGetInterfaces, {});
}

EmProto_EComponentId OvOSMessage::SelectIdList(uint16_t type, const EmProto_EComponentId& path)
{
    const unsigned n = path.GetLength();
    const uint32_t p2 = path.GetId(2);
    const uint32_t p4 = path.GetId(4);
    if (type == kDisable && n > 2 && p2 == 52) return MakeExtendedDaemonIdList(path);
    if (n == 6 && p2 == 2 && (p4 == 18 || p4 == 19)) return path;
    if (n == 6 && p2 == 47 && p4 == 4) return path;
    if (n == 6 && (p4 == 2 || (p2 == 2 && p4 == 29))) return MakeExtendedDaemonIdList(path);
    return MakeDaemonIdList(path);
}

unsigned OvOSMessage::EncodeClearMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path)
{
    return EncodeIdOnly(blob, kClear, SelectIdList(kClear, path));
}

unsigned OvOSMessage::EncodeEnableMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path)
{
    return EncodeIdOnly(blob, kEnable, SelectIdList(kEnable, path));
}

unsigned OvOSMessage::EncodeDisableMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path)
{
    return EncodeIdOnly(blob, kDisable, SelectIdList(kDisable, path));
}

unsigned OvOSMessage::EncodeSwitchToSPmsiMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path)
{
    return EncodeIdOnly(blob, kSwitchToSPmsi, path);
}

unsigned OvOSMessage::EncodeRouteRefreshMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path)
{
    return EncodeIdOnly(blob, kRouteRefresh, MakeDaemonIdList(path));
}

namespace {

}  // namespace

unsigned OvOSMessage::EncodeSetFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids, uint16_t afi,
                                             uint8_t safi, uint8_t option)
{
    return EncodeMessage(blob, kRegisterForMessage, ids, OV_BGP_SETF_LEN, [&](unsigned p) {
        M::EncodeUInt16(blob, p + OV_BGP_FILTER_OFF_OPERATION, OV_BGP_FILTER_SET);
        M::EncodeUInt32(blob, p + OV_BGP_SETF_OFF_FREQUENCY, 0);
        M::EncodeUInt32(blob, p + OV_BGP_SETF_OFF_TABLE_SIZE, OV_BGP_SETF_TABLE_SIZE);
        M::EncodeUInt16(blob, p + OV_BGP_SETF_OFF_ONE, 1);
        M::EncodeByte(blob, p + OV_BGP_SETF_OFF_OPTION, option);
        M::EncodeUInt16(blob, p + OV_BGP_SETF_OFF_AFI, afi);
        return OV_BGP_SETF_OFF_SAFI + M::EncodeUInt16(blob, p + OV_BGP_SETF_OFF_SAFI, safi);
    });
}

unsigned OvOSMessage::EncodeResetFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids, uint16_t afi,
                                               uint8_t safi)
{
    return EncodeMessage(blob, kRegisterForMessage, ids, OV_BGP_RESETF_LEN, [&](unsigned p) {
        M::EncodeUInt16(blob, p + OV_BGP_FILTER_OFF_OPERATION, OV_BGP_FILTER_RESET);
        M::EncodeUInt16(blob, p + OV_BGP_RESETF_OFF_ONE, 1);
        M::EncodeUInt16(blob, p + OV_BGP_RESETF_OFF_AFI, afi);
        return OV_BGP_RESETF_OFF_SAFI + M::EncodeUInt16(blob, p + OV_BGP_RESETF_OFF_SAFI, safi);
    });
}

namespace {

unsigned EncodeCapabilities(EmProto_EBlob& blob, uint16_t operation, const EmProto_EComponentId& ids, uint16_t afi,
                            uint8_t safi, uint8_t value)
{
    return EncodeMessage(blob, M::kCapabilities, ids, OV_BGP_CAPF_LEN, [&](unsigned p) {
        M::EncodeUInt16(blob, p + OV_BGP_FILTER_OFF_OPERATION, operation);
        M::EncodeUInt16(blob, p + OV_BGP_CAPF_OFF_ONE, 1);
        M::EncodeUInt16(blob, p + OV_BGP_CAPF_OFF_AFI, afi);
        M::EncodeUInt16(blob, p + OV_BGP_CAPF_OFF_SAFI, safi);
        M::EncodeUInt16(blob, p + OV_BGP_CAPF_OFF_VALUE, value);
        return OV_BGP_CAPF_OFF_VALUE + 2 + M::EncodeUInt16(blob, p + OV_BGP_CAPF_OFF_VALUE + 2, 0);
    });
}

}  // namespace

unsigned OvOSMessage::EncodeSetCapabilitiesFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                         uint16_t afi, uint8_t safi, uint8_t value)
{
    return EncodeCapabilities(blob, OV_BGP_FILTER_SET, ids, afi, safi, value);
}

unsigned OvOSMessage::EncodeResetCapabilitiesFilterMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                           uint16_t afi, uint8_t safi, uint8_t value)
{
    return EncodeCapabilities(blob, OV_BGP_FILTER_RESET, ids, afi, safi, value);
}

unsigned OvOSMessage::EncodeGetSummaryStatsMessage(EmProto_EBlob& blob, const std::string& statistic,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    const unsigned long text = statistic.size() + 1;
    return EncodeMessage(blob, kGetSummaryStats, {}, text + OV_BGP_CLIENT_LEN, [&](unsigned p) {
        const unsigned n = M::EncodeString(blob, p, statistic);
        return n + M::EncodeClientId(blob, p + n, client);
    });
}

unsigned OvOSMessage::EncodeGetLearnedInfoMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                                  uint16_t afi, uint8_t safi,
                                                  const EmProto_eHal::EmProto_EClientID& client, uint32_t value)
{
    return EncodeMessage(blob, kGetLearnedInfo, MakeDaemonIdList(path), OV_BGP_LEARNED_LEN, [&](unsigned p) {
        M::EncodeClientId(blob, p + OV_BGP_LEARNED_OFF_CLIENT, client);
        M::EncodeUInt16(blob, p + OV_BGP_LEARNED_OFF_AFI, afi);
        M::EncodeUInt16(blob, p + OV_BGP_LEARNED_OFF_SAFI, safi);
        return OV_BGP_LEARNED_OFF_VALUE + M::EncodeUInt32(blob, p + OV_BGP_LEARNED_OFF_VALUE, value);
    });
}

unsigned OvOSMessage::EncodeSetPeerAddressListMessage(EmProto_EBlob& blob, const EmProto_EComponentId& ids,
                                                      const std::vector<ConfigPrefixFilter>& filters)
{
    const unsigned long payload = OV_BGP_PAL_OFF_ENTRIES + OV_BGP_PAL_ENTRY_LEN * static_cast<unsigned long>(filters.size());
    return EncodeMessage(blob, kSetPeerAddressList, ids, payload, [&](unsigned p) {
        unsigned at = p + M::EncodeUInt32(blob, p + OV_BGP_PAL_OFF_COUNT, static_cast<uint32_t>(filters.size()));
        for (const ConfigPrefixFilter& f : filters) {
            M::EncodeByte(blob, at, 0);
            M::EncodeByte(blob, at + OV_BGP_PAL_ENTRY_OFF_FLAG, f.GetFlag() ? 1 : 0);
            M::EncodeUInt16(blob, at + 2, 0);
            M::EncodeIPAddress(blob, at + OV_BGP_PAL_ENTRY_OFF_ADDRESS, f.GetAddress());
            M::EncodeUInt16(blob, at + OV_BGP_PAL_ENTRY_OFF_PREFIX, static_cast<uint16_t>(f.GetPrefixLength()));
            M::EncodeUInt16(blob, at + OV_BGP_PAL_ENTRY_OFF_COUNT, static_cast<uint16_t>(f.GetMode()));
            at += OV_BGP_PAL_ENTRY_LEN;
        }
        return at - p;
    });
}

namespace {

// Where each payload byte of the port parameters after the first eleven
// comes from.
using RootByte = uint8_t (*)(const EBGPServer&);
struct PortRow {
    unsigned offset;
    RootByte read;
};
template <unsigned I>
uint8_t Sr(const EBGPServer& r)
{
    return r.GetSrPolicyCodes()[I];
}
template <unsigned I>
uint8_t Sid(const EBGPServer& r)
{
    return r.GetPrefixSidCodes()[I];
}
template <std::size_t... I>
constexpr std::array<PortRow, sizeof...(I)> SrRows(std::index_sequence<I...>)
{
    return {PortRow{OV_BGP_PORT_OFF_SR_CODES + static_cast<unsigned>(I), &Sr<3 + I>}...};
}
template <std::size_t... I>
constexpr std::array<PortRow, sizeof...(I)> SidRows(std::index_sequence<I...>)
{
    return {PortRow{OV_BGP_PORT_OFF_PREFIX_SID + static_cast<unsigned>(I), &Sid<I>}...};
}
// SR-policy code 1 (the table's byte parameter 11) is not carried.
constexpr PortRow kPortHead[] = {
    {OV_BGP_PORT_OFF_SR_SAFI, &Sr<1>},
    {OV_BGP_PORT_OFF_SR_SAFI + 1, [](const EBGPServer&) -> uint8_t { return 0; }},
    {OV_BGP_PORT_OFF_SR_TUNNEL_TYPE, &Sr<2>},
};
constexpr auto kPortSr = SrRows(std::make_index_sequence<OV_BGP_PORT_SR_CODES_LEN>());
constexpr auto kPortSid = SidRows(std::make_index_sequence<OV_BGP_PORT_PREFIX_SID_LEN>());
constexpr PortRow kPortTail[] = {
    {OV_BGP_PORT_OFF_LEARNED_BIER, [](const EBGPServer& r) { return r.GetLearnedBierTunnelType(); }},
    {OV_BGP_PORT_OFF_PREFIX_SID_LAST, &Sid<4>},
};

}  // namespace

unsigned OvOSMessage::EncodePortMessage(EmProto_EBlob& blob, uint16_t evpnAfi, const uint8_t (&first)[10],
                                        const EBGPServer& root)
{
    return EncodeMessage(blob, kSetPortParameters, {}, OV_BGP_PORT_LEN, [&](unsigned p) {
        unsigned at = M::EncodeUInt16(blob, p + OV_BGP_PORT_OFF_EVPN_AFI, evpnAfi);
        at += M::EncodeBytes(blob, p + at, first, sizeof first);
        auto walk = [&](const auto& rows) {
            for (const PortRow& row : rows) at = row.offset + M::EncodeByte(blob, p + row.offset, row.read(root));
        };
        walk(kPortHead);
        walk(kPortSr);
        walk(kPortSid);
        walk(kPortTail);
        return at;
    });
}

unsigned OvOSMessage::EncodePortMessage(EmProto_EBlob& blob, const EBGPServer& root)
{
    const uint8_t first[10] = {root.GetEvpnSafi(),         root.GetMacMobilityType(), root.GetMacMobilitySubType(),
                               root.GetEsImportType(),     root.GetEsImportSubType(), root.GetEsiLabelType(),
                               root.GetEsiLabelSubType(),  root.GetBierTunnelType(),  root.GetExtraCode2(),
                               root.GetExtraCode1()};
    return EncodePortMessage(blob, root.GetEvpnAfi(), first, root);
}

unsigned OvOSMessage::EncodeInstallLabelsMessages(std::vector<EmProto_EBlob>& out, uint16_t operation,
                                                  const EmProto_EComponentId& path, uint32_t value, uint16_t value16,
                                                  uint8_t value8,
                                                  const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    if (ranges.empty()) return 0;
    const EmProto_EComponentId ids = MakeDaemonIdList(path);
    const bool v6 = ranges.front().GetFirstAddress().IsIPv6();
    const unsigned entry = v6 ? OV_BGP_LABELS_ENTRY6_LEN : OV_BGP_LABELS_ENTRY4_LEN;
    const unsigned long head = OV_BGP_LABELS_FIXED_LEN + OV_BGP_ID_LEN * static_cast<unsigned long>(ids.GetLength());
    // Every message is sized as for IPv4 entries, whatever the family, with
    // four bytes more: the room that no entry fills stays zero.
    const unsigned long wanted = head + 4 + static_cast<unsigned long>(OV_BGP_LABELS_ENTRY4_LEN) * ranges.size();
    const unsigned long size = std::min<unsigned long>(wanted, OV_BGP_LABELS_MAX_LEN);
    if (head + entry > size) {
        EmProto_EBlob none;
        return Refuse(none, kInstallLabels, head + entry, "its id list leaves no room for a range");
    }

    unsigned total = 0;
    EmProto_EBlob* message = nullptr;
    unsigned room = 0;
    unsigned at = 0;
    unsigned payload = 0;
    for (unsigned i = 0; i < ranges.size(); ++i) {
        if (message == nullptr || room <= 8) {
            out.emplace_back();
            message = &out.back();
            BeginMessage(*message, kInstallLabels, size);
            message->SetUsedSize(static_cast<unsigned>(size));
            payload = OV_BGP_HEADER_LEN + EncodeComponentIds(*message, OV_BGP_HEADER_LEN, ids);
            EncodeClientId(*message, payload + OV_BGP_LABELS_OFF_CLIENT, client);
            EncodeUInt32(*message, payload + OV_BGP_LABELS_OFF_VALUE, value);
            EncodeUInt16(*message, payload + OV_BGP_LABELS_OFF_OPERATION, operation);
            EncodeUInt16(*message, payload + OV_BGP_LABELS_OFF_VALUE16, value16);
            EncodeUInt16(*message, payload + OV_BGP_LABELS_OFF_VALUE8, value8);
            EncodeUInt32(*message, payload + OV_BGP_LABELS_OFF_RANGES, static_cast<uint32_t>(ranges.size()));
            EncodeUInt16(*message, payload + OV_BGP_LABELS_OFF_FIRST, static_cast<uint16_t>(i));
            at = payload + OV_BGP_LABELS_OFF_ENTRIES;
            room = static_cast<unsigned>(size) - at;
            total += static_cast<unsigned>(size);
        }
        const EmProto_eHal::BasicIPRouteRange& r = ranges[i];
        if (!v6) at += EncodeBytes(*message, at, r.GetFirstAddress().GetAddressBytes(), 4);
        at += EncodeUInt16(*message, at, static_cast<uint16_t>(r.GetPrefixLength()));
        at += EncodeUInt16(*message, at, static_cast<uint16_t>(r.GetCount()));
        at += EncodeUInt16(*message, at, static_cast<uint16_t>(r.GetStep()));
        room -= entry;
        EncodeUInt16(*message, payload + OV_BGP_LABELS_OFF_LAST, static_cast<uint16_t>(i));
    }
    return total;
}

// ---- dumps

std::string OvOSMessage::IdMessageToString(const EmProto_EComponentId& path, uint16_t type, unsigned length)
{
    return HeaderToString(type, static_cast<uint16_t>(length)) + "Id: " + Dotted(MakeDaemonIdList(path)) + "\n";
}

std::string OvOSMessage::GetSummaryStatsMessageToString(const std::string& statistic,
                                                        const EmProto_eHal::EmProto_EClientID& client)
{
    const uint16_t length = static_cast<uint16_t>(statistic.size() + OV_BGP_SUMMARY_FIXED_LEN);
    return HeaderToString(kGetSummaryStats, length) + "Id: " + ", stat_id: " + statistic +
           ", ClientID: " + ClientText(client) + "\n";
}

namespace {

std::string FilterText(const char* what, uint16_t type, unsigned length, const EmProto_EComponentId& ids,
                       const std::string& middle, uint16_t afi, uint8_t safi, const std::string& tail = "")
{
    return M::HeaderToString(type, static_cast<uint16_t>(length + OV_BGP_ID_LEN * ids.GetLength())) + what +
           "Id: " + Dotted(ids) + middle + ", AFI: " + std::to_string(afi) + ", SAFI: " + std::to_string(safi) +
           tail + "\n";
}

}  // namespace

std::string OvOSMessage::SetFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi, uint8_t safi)
{
    return FilterText("SetFilter, ", kRegisterForMessage, OV_BGP_MIN_LEN + OV_BGP_SETF_LEN, ids,
                      ", frequency: 0, route table size:" + std::to_string(OV_BGP_SETF_TABLE_SIZE), afi, safi);
}

std::string OvOSMessage::ResetFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi, uint8_t safi)
{
    return FilterText("ResetFilter, ", kRegisterForMessage, OV_BGP_MIN_LEN + OV_BGP_RESETF_LEN, ids, "", afi, safi);
}

std::string OvOSMessage::SetCapabilitiesFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi,
                                                              uint8_t safi)
{
    return FilterText("SetCapabilitiesFilter, ", kCapabilities, OV_BGP_MIN_LEN + OV_BGP_CAPF_LEN, ids, "", afi,
                      safi);
}

std::string OvOSMessage::ResetCapabilitiesFilterMessageToString(const EmProto_EComponentId& ids, uint16_t afi,
                                                                uint8_t safi)
{
    return FilterText("ResetCapabilitiesFilter, ", kCapabilities, OV_BGP_MIN_LEN + OV_BGP_CAPF_LEN, ids, "", afi,
                      safi);
}

std::string OvOSMessage::GetLearnedInfoMessageToString(const EmProto_EComponentId& path, uint16_t afi, uint8_t safi,
                                                       const EmProto_eHal::EmProto_EClientID& client)
{
    return FilterText("", kGetLearnedInfo, OV_BGP_MIN_LEN + OV_BGP_LEARNED_LEN, MakeDaemonIdList(path), "", afi,
                      safi, ", ClientID: " + ClientText(client));
}

}  // namespace EBGP
