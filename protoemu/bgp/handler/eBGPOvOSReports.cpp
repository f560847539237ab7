#include "eBGPOvOSReports.h"

#include "eArchive.h"
#include "eBGPOvOSMessage.h"
#include "eBlob.h"
#include "eClientReply.h"
#include "eProtocolName.h"
#include "eStatDefinitions.h"
#include "ov_wire_bgp.h"

namespace EBGP {

namespace {

enum class Field { kAddress, kNumber, kText, kFlag };

// One statistic of the summary record: where it lies, how it reads, the
// label of its part of the record's text. Ids 0 to 70 in order.
struct SummaryRow {
    int32_t id;
    unsigned offset;
    Field field;
    const char* label;
};

constexpr unsigned Counter(unsigned first, int32_t firstId, int32_t id) { return first + 4 * static_cast<unsigned>(id - firstId); }

constexpr SummaryRow kSummaryRows[] = {
    {0, OV_BGP_SUM_OFF_OUR_IP, Field::kAddress, "Summary Stats message, OurIP: "},
    {1, OV_BGP_SUM_OFF_PEER_IP, Field::kAddress, ", DutIP: "},
    {2, OV_BGP_SUM_OFF_OUR_AS, Field::kNumber, ", ourAS: "},
    {3, OV_BGP_SUM_OFF_PEER_AS, Field::kNumber, ", peerAS: "},
    {4, OV_BGP_SUM_OFF_OUR_ID, Field::kAddress, ", ourID: "},
    {5, OV_BGP_SUM_OFF_PEER_ID, Field::kAddress, ", peerID: "},
    {6, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 6), Field::kNumber, ", peerHoldTimer: "},
    {7, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 7), Field::kNumber, ", ourHoldTimer: "},
    {8, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 8), Field::kNumber, ", messagesSent: "},
    {9, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 9), Field::kNumber, ", messagesReceived: "},
    {10, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 10), Field::kNumber, ", updatesSent: "},
    {11, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 11), Field::kNumber, ", updatesReceived: "},
    {12, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 12), Field::kNumber, ", routesAdvertised: "},
    {13, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 13), Field::kNumber, ", routesWithdrawn: "},
    {14, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 14), Field::kNumber, ", routesAdvertisedReceived: "},
    {15, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 15), Field::kNumber, ", routesWithdrawnReceived: "},
    {16, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 16), Field::kNumber, ", routesPerSecond: "},
    {17, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 17), Field::kNumber, ", routesPerSecondReceived: "},
    {18, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 18), Field::kNumber, ", opensSent: "},
    {19, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 19), Field::kNumber, ", opensReceived: "},
    {20, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 20), Field::kNumber, ", keepalivesSent: "},
    {21, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 21), Field::kNumber, ", keepalivesReceived: "},
    {22, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 22), Field::kNumber, ", notificationsSent: "},
    {23, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 23), Field::kNumber, ", notificationsReceived: "},
    {24, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 24), Field::kNumber, ", ceasesSent: "},
    {25, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 25), Field::kNumber, ", ceasesReceived: "},
    {26, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 26), Field::kNumber, ", stateMachineErrorsSent: "},
    {27, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 27), Field::kNumber, ", stateMachineErrorsReceived: "},
    {28, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 28), Field::kNumber, ", holdTimeExpiredsSent: "},
    {29, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 29), Field::kNumber, ", holdTimeExpiredsReceived: "},
    {30, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 30), Field::kNumber, ", invalidOpensSent: "},
    {31, Counter(OV_BGP_SUM_OFF_PEER_HOLD, 6, 31), Field::kNumber, ", invalidOpensReceived: "},
    {32, OV_BGP_SUM_OFF_LAST_ERROR_RECEIVED, Field::kText, ", lastErrorReceived: "},
    {33, OV_BGP_SUM_OFF_LAST_ERROR_SENT, Field::kText, ", lastErrorSent: "},
    {34, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 34), Field::kNumber, ", invalidOpenUnsupportedVersion: "},
    {35, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 35), Field::kNumber, ", invalidOpenBadPeerAS: "},
    {36, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 36), Field::kNumber, ", invalidOpenBadBGPId: "},
    {37, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 37), Field::kNumber, ", invalidOpenUnsupportedParameter: "},
    {38, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 38), Field::kNumber, ", invalidOpenAuthenticationFailure: "},
    {39, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 39), Field::kNumber, ", invalidOpenUnacceptableHoldTime: "},
    {40, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 40), Field::kNumber, ", invalidOpenUnspecifiedSubcode: "},
    {41, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 41), Field::kNumber, ", updateErrorsSent: "},
    {42, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 42), Field::kNumber, ", updateErrorsReceived: "},
    {43, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 43), Field::kNumber, ", updateErrorAttributeListError: "},
    {44, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 44), Field::kNumber, ", updateErrorUnknownWellKnownAttribute: "},
    {45, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 45), Field::kNumber, ", updateErrorMissingWellKnownAttribute: "},
    {46, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 46), Field::kNumber, ", updateErrorAttributeFlagError: "},
    {47, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 47), Field::kNumber, ", updateErrorAttributeLengthError: "},
    {48, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 48), Field::kNumber, ", updateErrorOriginInvalid: "},
    {49, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 49), Field::kNumber, ", updateErrorASRoutingLoop: "},
    {50, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 50), Field::kNumber, ", updateErrorNextHopInvalid: "},
    {51, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 51), Field::kNumber, ", updateErrorOptionalAttributeError: "},
    {52, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 52), Field::kNumber, ", updateErrorNetworkFieldInvalid: "},
    {53, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 53), Field::kNumber, ", updateErrorASPathInvalid: "},
    {54, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 54), Field::kNumber, ", updateErrorUnspecifiedSubcode: "},
    {55, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 55), Field::kNumber, ", headerErrorsSent: "},
    {56, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 56), Field::kNumber, ", headerErrorsReceived: "},
    {57, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 57), Field::kNumber, ", headerErrorConnectionNotSynchronized: "},
    {58, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 58), Field::kNumber, ", headerErrorBadMessageLength: "},
    {59, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 59), Field::kNumber, ", headerErrorBadMessageType: "},
    {60, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 60), Field::kNumber, ", headerErrorUnspecifiedSubcode: "},
    {61, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 61), Field::kNumber, ", unspecifiedErrorSent: "},
    {62, Counter(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION, 34, 62), Field::kNumber, ", unspecifiedErrorReceived: "},
    {63, OV_BGP_SUM_OFF_ACTIVE, Field::kFlag, ", active on: "},
    {64, OV_BGP_SUM_OFF_STARTS, Field::kNumber, ", startsOccured: "},
    {65, OV_BGP_SUM_OFF_STATE, Field::kNumber, ", stateMachineState: "},
    {66, Counter(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS, 66, 66), Field::kNumber, ", externalConnectsReceived: "},
    {67, Counter(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS, 66, 67), Field::kNumber, ", externalConnectsAccepted: "},
    {68, Counter(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS, 66, 68), Field::kNumber, ", graceful restarts attempted: "},
    {69, Counter(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS, 66, 69), Field::kNumber, ", graceful restarts failed: "},
    {70, Counter(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS, 66, 70), Field::kNumber, ", routes received after graceful restart: "},
};
static_assert(std::size(kSummaryRows) == SummaryStatsReport::kStatCount);
static_assert(kSummaryRows[31].offset + 4 == OV_BGP_SUM_OFF_LAST_ERROR_RECEIVED);
static_assert(kSummaryRows[62].offset + 4 == OV_BGP_SUM_OFF_ACTIVE);
static_assert(kSummaryRows[70].offset + 4 == OV_BGP_SUM_OFF_UNREAD);

constexpr int AddressSlot(int32_t id) { return id < 2 ? id : id - 2; }  // ids 0, 1, 4, 5

uint32_t Be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A text field up to its first NUL, never past the field.
std::string FieldText(const uint8_t* p, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The asking client's record at `clientAt`, then a u32 count at `idsAt`
// and that many ids: the path, prefixed by 3. The offset after the ids,
// or 0 when they do not fit in `size` bytes.
std::size_t DecodeClientAndPath(const uint8_t* report, std::size_t size, unsigned clientAt, std::size_t idsAt,
                                EmProto_eHal::EmProto_EClientID& client, EmProto_EComponentId& path)
{
    if (report == nullptr || client.Decode(report, static_cast<unsigned>(size), clientAt) == 0) return 0;
    if (size < idsAt + 4) return 0;
    const uint32_t n = Be32(report + idsAt);
    std::size_t at = idsAt + 4;
    if (n > (size - at) / 4) return 0;
    path = EmProto_EComponentId(std::vector<uint32_t>{3});
    for (uint32_t i = 0; i < n; ++i, at += 4) path.Append(Be32(report + at));
    return at;
}

}  // namespace

const EmProto_EStat::ValueNames& PeerStateNames()
{
    static const EmProto_EStat::ValueNames names = {{0, "Idle"},     {1, "Connect"},         {2, "Active"},
                                                    {3, "OpenSent"}, {4, "HalfOpenConfirm"}, {5, "OpenConfirm"},
                                                    {6, "Established"}};
    return names;
}

void SummaryStatsReport::Init()
{
    for (uint32_t& v : m_values) v = 0;
    for (EmProto_EIPAddress& a : m_addresses) a = EmProto_EIPAddress();
    m_lastErrorReceived.clear();
    m_lastErrorSent.clear();
    m_statId.clear();
    m_active = true;
    m_client.Clear();
}

bool SummaryStatsReport::Decode(const uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < OV_BGP_SUM_LEN) return false;
    for (const SummaryRow& row : kSummaryRows) {
        const uint8_t* p = record + row.offset;
        switch (row.field) {
            case Field::kAddress:
                OvOSMessage::DecodeIPAddress(m_addresses[AddressSlot(row.id)], record, OV_BGP_SUM_LEN, row.offset);
                break;
            case Field::kText:
                (row.id == 32 ? m_lastErrorReceived : m_lastErrorSent) = FieldText(p, OV_BGP_SUM_ERROR_TEXT_LEN);
                break;
            case Field::kFlag: m_active = Be32(p) != 0; break;
            case Field::kNumber: m_values[row.id] = Be32(p); break;
        }
    }
    m_statId = FieldText(record + OV_BGP_SUM_OFF_STAT_ID, OV_BGP_SUM_STAT_ID_LEN);
    m_client.Decode(record, OV_BGP_SUM_LEN, OV_BGP_SUM_OFF_CLIENT);
    return true;
}

std::string SummaryStatsReport::Text(int32_t id) const
{
    if (id == 32) return m_lastErrorReceived;
    if (id == 33) return m_lastErrorSent;
    if (id == 0 || id == 1 || id == 4 || id == 5) return m_addresses[AddressSlot(id)].ToString();
    return {};
}

EmProto_EStatId SummaryStatsReport::ListId() const { return EmProto_EStatId("BGP", m_statId); }

std::string SummaryStatsReport::ToString() const
{
    std::string out;
    for (const SummaryRow& row : kSummaryRows) {
        out += row.label;
        switch (row.field) {
            case Field::kAddress:
            case Field::kText: out += Text(row.id); break;
            case Field::kFlag: out += m_active ? "true" : "false"; break;
            case Field::kNumber: out += std::to_string(m_values[row.id]); break;
        }
    }
    out += ", stat id: " + ListId().ToString();
    out += ", client id: " + m_client.GetName() + ":" + std::to_string(m_client.GetId());
    return out;
}

void SummaryStatsReport::FillStatList(EmProto_EStatList& list) const
{
    for (int32_t i = 0; i < EmProto_EStatTables::kBgpNeighborStatCount; ++i) {
        const EmProto_EStatDefinition& d = EmProto_EStatTables::kBgpNeighborStats[i];
        if (d.type == kStatEnumerated) {
            list.UpdateEnumStat(d.id, d.name, PeerStateNames());
        } else {
            list.UpdateStat(d);
        }
    }
    for (const SummaryRow& row : kSummaryRows) {
        switch (row.field) {
            case Field::kAddress:
            case Field::kText: list.SetStringStat(row.id, Text(row.id)); break;
            case Field::kFlag:
                if (m_active) list.SetBoolStat(row.id);
                break;
            case Field::kNumber: list.SetStat(row.id, static_cast<int32_t>(m_values[row.id])); break;
        }
    }
    list.SetId(ListId());
}

void SummaryStatsReport::BuildReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const
{
    EmProto_EStatList list(false);
    FillStatList(list);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar.PutUnsigned(1);
    ar << list;
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::PackClientReply(out, kReplyType, kReplySubType, EmProto_eHal::EProtocolName(protocol), m_client, data);
}

bool OvOSLabelInstallStatus::Decode(const uint8_t* report, std::size_t size)
{
    std::size_t at = DecodeClientAndPath(report, size, OV_BGP_LS_OFF_CLIENT, OV_BGP_LS_OFF_IDS, client, path);
    if (at == 0) return false;
    if (size - at < OV_BGP_LS_FIXED_LEN) return false;
    const uint8_t* fixed = report + at;
    a = Be32(fixed + OV_BGP_LS_FIXED_OFF_A);
    b = Be16(fixed + OV_BGP_LS_FIXED_OFF_FAMILY);
    c = Be16(fixed + OV_BGP_LS_FIXED_OFF_C);
    d = Be16(fixed + OV_BGP_LS_FIXED_OFF_D);
    routeCount = Be16(fixed + OV_BGP_LS_FIXED_OFF_COUNT);
    e = Be16(fixed + OV_BGP_LS_FIXED_OFF_E);
    f = Be16(fixed + OV_BGP_LS_FIXED_OFF_F);
    g = Be32(fixed + OV_BGP_LS_FIXED_OFF_G);
    at += OV_BGP_LS_FIXED_LEN;
    const bool withAddress = b == OV_BGP_LS_FAMILY_IPV4;
    const std::size_t entry = OV_BGP_LS_ENTRY_LEN + (withAddress ? 4 : 0);
    // The count is the daemon's: the entries must be in the report.
    if (routeCount > (size - at) / entry) return false;
    routes.clear();
    for (uint16_t i = 0; i < routeCount; ++i, at += entry) {
        EmProto_eHal::BasicIPRouteRange range;
        std::size_t p = at;
        if (withAddress) {
            EmProto_EIPAddress address;
            address.SetIPv4Bytes(report + p);
            range.SetFirstAddress(address);
            p += 4;
        }
        range.SetPrefixLength(Be16(report + p));
        range.SetCount(Be16(report + p + 2));
        routes.push_back(range);
    }
    return true;
}

void OvOSLabelInstallStatus::ToHostReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << path;
    ar << a << b << c << d << e << f << g;
    ar << routes;
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::PackClientReply(out, kReplyType, kReplySubType, EmProto_eHal::EProtocolName(protocol), client, data);
}

void RouteReport::Init()
{
    client.Clear();
    path = EmProto_EComponentId();
    afi = safi = 0;
    flags = 0;
    prefixes.clear();
    extended.clear();
    level2.clear();
}

namespace {

// Routes of one kind: each a u16 prefix length, then what the route's
// class reads of the bytes left.
template <class Route>
bool DecodeRoutes(std::vector<Route>& out, uint32_t count, const uint8_t* data, std::size_t size, std::size_t at)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 2) return false;
        const uint16_t bits = Be16(data + at);
        at += 2;
        Route route;
        const int used = route.Decode(data + at, size - at, bits);
        if (used < 0) return false;
        at += static_cast<std::size_t>(used);
        out.push_back(std::move(route));
    }
    return true;
}

template <class Route>
void ArchiveRoutes(EmProto_EArchive& ar, const std::vector<Route>& routes)
{
    ar.PutUnsigned(static_cast<unsigned>(routes.size()));
    for (const Route& r : routes) r.SerializeOut(ar);
}

}  // namespace

bool RouteReport::Decode(const uint8_t* report, std::size_t size)
{
    Init();
    std::size_t at = DecodeClientAndPath(report, size, OV_BGP_RR_OFF_CLIENT, OV_BGP_RR_OFF_IDS, client, path);
    if (at == 0) return false;
    if (size - at < OV_BGP_RR_FAMILY_LEN) return false;
    const uint8_t* family = report + at;
    afi = Be16(family + OV_BGP_RR_FAMILY_OFF_AFI);
    safi = Be16(family + OV_BGP_RR_FAMILY_OFF_SAFI);
    flags = Be32(family + OV_BGP_RR_FAMILY_OFF_FLAGS);
    const uint32_t count = Be32(family + OV_BGP_RR_FAMILY_OFF_COUNT);
    at += OV_BGP_RR_FAMILY_LEN;
    switch (Kind()) {
        case 0: return DecodeRoutes(prefixes, count, report, size, at);
        case 1: return DecodeRoutes(extended, count, report, size, at);
        case 2: return DecodeRoutes(level2, count, report, size, at);
        default: return true;
    }
}

std::size_t RouteReport::RouteCount() const
{
    switch (Kind()) {
        case 0: return prefixes.size();
        case 1: return extended.size();
        case 2: return level2.size();
        default: return 0;
    }
}

std::string RouteReport::ToString() const
{
    std::string out = "Route Report Message, Client Id: " + client.GetName() + ":" + std::to_string(client.GetId()) +
                      ", componentId: " + path.ToString() + ", AFI: " + std::to_string(afi) +
                      ", SAFI: " + std::to_string(safi) + ", FlAGS: " + std::to_string(flags);
    if (Kind() <= 2) out += ", N Routes: " + std::to_string(RouteCount());
    return out;
}

void RouteReport::BuildReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << path;
    ar << afi << static_cast<uint8_t>(safi) << flags;
    switch (Kind()) {
        case 0: ArchiveRoutes(ar, prefixes); break;
        case 1: ArchiveRoutes(ar, extended); break;
        case 2: ArchiveRoutes(ar, level2); break;
        default: break;
    }
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::PackClientReply(out, kReplyType, kReplySubType, EmProto_eHal::EProtocolName(protocol), client, data);
}

}  // namespace EBGP
