// The commands a client of the port gives BGP: one row per command number,
// each reading its whole body before anything is sent, so that a body that
// ends early or does not read fails its command and sends nothing. The
// answers come back later from the daemon with the client's identity.
// The EVPN commands go to the daemon in numbered packets of whole records.
#include <algorithm>
#include <exception>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eBGPConfigEVPN.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eConfigIPRouteRange.h"
#include "eProtocolMessage.h"
#include "eStatId.h"
#include "eTrace.h"
#include "ov_wire_bgp.h"

namespace EBGP {

namespace {

using Path = EmProto_EComponentId;
using Handler = OvOSProtocolHandler;
using Message = EmProto_eHal::EmProto_EProtocolMessage;
using Client = EmProto_eHal::EmProto_EClientID;

constexpr int kTraceRefused = 2;
constexpr int kTraceUnknown = 4;
constexpr int kTraceCommand = 7;
constexpr uint32_t kRoutesSubType = 6;
constexpr uint32_t kLabelsSubType = 4;
constexpr uint32_t kRefreshSubType = 12;
constexpr uint16_t kInstall = 1;
constexpr uint16_t kClear = 2;

// What `read` takes from a command's body, read whole: a body that ends
// before its last field, or inside it, does not read.
template <class Read>
auto ReadBody(const Message& message, Read read)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    return EmProto_ReadWhole(ar, read);
}

// A command reads its body and returns what to do with it; the action runs
// only once the body has been read to its end.
using Action = std::function<void()>;
using Reader = Action (*)(Handler&, const Message&, const Client&);

struct CommandRow {
    uint32_t type;
    const char* text;  // traced at level 7 when the command comes in
    Reader read;       // null: the trace is all
};

Action ReadGetSummary(Handler& h, const Message& m, const Client& c)
{
    return [&h, &m, &c] { h.HandleGetSummary(m, c); };
}

Action ReadGetRoutes(Handler& h, const Message& m, const Client& c)
{
    if (m.GetSubType() != kRoutesSubType) return {};
    Path path;
    std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId> families;
    ReadBody(m, [&](EmProto_EArchive& ar) {
        path = EmProto_ReadFromArchive<Path>(ar);
        ar >> families;
    });
    // One request per distinct family, in the order each first appears; no
    // family asks for all of them.
    std::vector<std::pair<uint16_t, uint8_t>> pairs;
    for (const auto& f : families) {
        const std::pair<uint16_t, uint8_t> pair{f.GetAfi(), f.GetSafi()};
        if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    }
    if (pairs.empty()) pairs.emplace_back(0, 0);
    return [&h, &c, path = std::move(path), pairs = std::move(pairs)] {
        for (const auto& [afi, safi] : pairs) h.RequestRoutes(path, afi, safi, c, 0);
    };
}

Action ReadLabels(Handler& h, const Message& m, const Client& c, uint16_t operation)
{
    if (m.GetSubType() != kLabelsSubType) return {};
    Path path;
    uint32_t value = 0;
    uint16_t value16 = 0;
    uint16_t value8 = 0;
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges;
    ReadBody(m, [&](EmProto_EArchive& ar) {
        path = EmProto_ReadFromArchive<Path>(ar);
        ar >> value >> value16 >> value8;
        ar >> ranges;
    });
    return [&h, &c, operation, path = std::move(path), value, value16, value8, ranges = std::move(ranges)] {
        h.SendLabelRequests(operation, path, value, value16, static_cast<uint8_t>(value8), ranges, c);
    };
}

Action ReadInstallLabels(Handler& h, const Message& m, const Client& c) { return ReadLabels(h, m, c, kInstall); }
Action ReadClearLabels(Handler& h, const Message& m, const Client& c) { return ReadLabels(h, m, c, kClear); }

Action ReadInterfaceUpdate(Handler& h, const Message& m, const Client&)
{
    Path path;
    bool enabled = false;
    ReadBody(m, [&](EmProto_EArchive& ar) {
        path = EmProto_ReadFromArchive<Path>(ar);
        ar >> enabled;
    });
    return [&h, path = std::move(path), enabled] {
        EmProto_EMultiComponentId ids;
        ids.AddComponentId(path);
        // Sent again as a remove and an add would send it, then switched.
        h.SendRemove(ids, true);
        h.SendAdd(ids, true);
        h.SendEnableDisable(ids, enabled);
    };
}

Action ReadSwitchToSPmsi(Handler& h, const Message& m, const Client&)
{
    Path path = ReadBody(m, EmProto_ReadFromArchive<Path>);
    return [&h, path = std::move(path)] { h.SendSwitchToSPmsi(path); };
}

Action ReadRouteRefresh(Handler& h, const Message& m, const Client&)
{
    if (m.GetSubType() != kRefreshSubType) {
        return [&h] {
            h.TraceLine(kTraceRefused, "BGP::ProtocolHandler: Route Refresh Message: Obj is not MultiComponentIdList\n");
        };
    }
    std::list<EmProto_EMultiComponentId> list =
        ReadBody(m, EmProto_ReadFromArchive<std::list<EmProto_EMultiComponentId>>);
    return [&h, list = std::move(list)] { h.SendRouteRefresh(list); };
}

std::vector<EvpnCommandItem> ReadEvpnItems(const Message& m)
{
    return ReadBody(m, EmProto_ReadFromArchive<std::vector<EvpnCommandItem>>);
}

template <int Command>
Action ReadEvpn(Handler& h, const Message& m, const Client&)
{
    return [&h, items = ReadEvpnItems(m)] { h.SendEvpnCommand(Command, items); };
}

constexpr CommandRow kCommands[] = {
    {10, "BGP::OvOSProtocolHandler: Received GetSummary Message\n", ReadGetSummary},
    {19, "BGP::OvOSProtocolHandler: Received GetBGPRoutes Message\n", ReadGetRoutes},
    {20, "BGP::OvOSProtocolHandler: Received RegisterFor RouteUpdates Message\n", nullptr},
    {38, "BGP::OvOSProtocolHandler: Received Install Labels Message\n", ReadInstallLabels},
    {39, "BGP::OvOSProtocolHandler: Received Clear Labels Message\n", ReadClearLabels},
    {57, "BGP::OvOSProtocolHandler: Received Interface Update Message\n", ReadInterfaceUpdate},
    {63, "BGP::OvOSProtocolHandler: Received Switch to S-PMSI Message\n", ReadSwitchToSPmsi},
    {64, "BGP::ProtocolHandler: Received EVPN Flush Remote C-MAC Forwarding Table\n", ReadEvpn<64>},
    {65, "BGP::ProtocolHandler: Received EVPN Readvertise C-MAC\n", ReadEvpn<65>},
    {66, "BGP::ProtocolHandler: Received EVPN Aliasing Message\n", ReadEvpn<66>},
    {67, "BGP::ProtocolHandler: Received EVPN Aliasing Per Tag Message\n", ReadEvpn<67>},
    {90, "BGP::ProtocolHandler: Received Route Refresh Message\n", ReadRouteRefresh},
};

// The four EVPN packet forms. A record is the path's count and ids, the
// flag byte and, for aliasing, the 32-bit value; a packet holds whole
// records and is as long as they are. `maxIds` is the longest path a
// record of the form's packet capacity takes.
struct EvpnPacketForm {
    int command;
    uint16_t type;
    unsigned perPacket;
    unsigned capacity;  // named in the per-packet trace; 0 names none
    unsigned maxIds;    // longer paths are skipped
    bool daemonForm;    // the extended daemon form of the path, else the path as given
    bool withValue;     // the item's 32-bit value after the flag
    const char* commandText;
    const char* packetText;
};
constexpr EvpnPacketForm kEvpnForms[] = {
    {64, OV_BGP_FLUSH_REMOTE_CMAC_TABLE, 50, 0, 4, false, false,
     "BGP::OvOSProtocolHandler: Flush Remote C-MAC Fwd Table, pkt count ", "BGP::OvOSProtocolHandler: ES count "},
    {65, OV_BGP_READVERTISE_CMAC, 50, 2000, 8, true, false, "BGP::OvOSProtocolHandler: Readvertise C-MAC, pkt count ",
     "BGP::OvOSProtocolHandler: C-MAC Range count "},
    {66, OV_BGP_ALIASING, 30, 1500, 10, true, true, "BGP::OvOSProtocolHandler: Aliasing, pkt count ",
     "BGP::OvOSProtocolHandler: Aliasing Range count "},
    {67, OV_BGP_ALIASING_PER_TAG, 30, 1500, 10, true, true, "BGP::OvOSProtocolHandler: Aliasing Per Tag, pkt count ",
     "BGP::OvOSProtocolHandler: Aliasing Per Tag Range count "},
};

}  // namespace

bool OvOSProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t type = message.GetType();
    const CommandRow* row = nullptr;
    for (const CommandRow& r : kCommands) {
        if (r.type == type) row = &r;
    }
    if (row == nullptr) {
        TraceLine(kTraceUnknown,
                "BGP::OvOSProtocolHandler: Received Unknown message of Type (" + std::to_string(type) + ")\n");
        return true;
    }
    TraceLine(kTraceCommand, row->text);
    if (row->read == nullptr) return true;
    Action action;
    try {
        action = row->read(*this, message, client);
    } catch (const std::exception&) {
        TraceLine(kTraceRefused, "BGP::OvOSProtocolHandler: command " + std::to_string(type) +
                                   " refused, its body does not read\n");
        return true;
    }
    if (action) action();
    return true;
}

int OvOSProtocolHandler::HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                          const EmProto_eHal::EmProto_EClientID& client)
{
    if (message.GetSubType() != kSummaryServerStats) return EProtocolHandler::HandleGetSummary(message, client);
    std::vector<EmProto_EStatIdCouple> couples;
    try {
        couples = ReadBody(message, EmProto_ReadFromArchive<std::vector<EmProto_EStatIdCouple>>);
    } catch (const std::exception&) {
        TraceLine(kTraceRefused, "BGP::OvOSProtocolHandler: GetSummary refused, its body does not read\n");
        return 0;
    }
    for (const EmProto_EStatIdCouple& couple : couples) RequestSummaryStats(couple, client);
    return 0;
}

void OvOSProtocolHandler::RequestSummaryStats(const EmProto_EStatIdCouple& couple,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    const std::string statistic = couple.id.ToString();
    EmProto_EBlob message;
    Emit(message, OvOSMessage::EncodeGetSummaryStatsMessage(message, statistic, client),
         [&] { return OvOSMessage::GetSummaryStatsMessageToString(statistic, client) + "\n"; });
}

void OvOSProtocolHandler::RequestRoutes(const EmProto_EComponentId& path, uint16_t afi, uint8_t safi,
                                        const EmProto_eHal::EmProto_EClientID& client, uint32_t value)
{
    EmProto_EBlob message;
    Emit(message, OvOSMessage::EncodeGetLearnedInfoMessage(message, path, afi, safi, client, value),
         [&] { return OvOSMessage::GetLearnedInfoMessageToString(path, afi, safi, client) + "\n"; });
}

void OvOSProtocolHandler::SendLabelRequests(uint16_t operation, const EmProto_EComponentId& path, uint32_t value,
                                            uint16_t value16, uint8_t value8,
                                            const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                                            const EmProto_eHal::EmProto_EClientID& client)
{
    if (ranges.empty()) return;
    std::vector<EmProto_EBlob> messages;
    OvOSMessage::EncodeInstallLabelsMessages(messages, operation, path, value, value16, value8, ranges, client);
    TraceLine(kTraceCommand, "\n");
    for (EmProto_EBlob& message : messages) SendMessage(message);
}

int OvOSProtocolHandler::SendEvpnCommand(int command, const std::vector<EvpnCommandItem>& items)
{
    const EvpnPacketForm* found = &kEvpnForms[0];
    for (const EvpnPacketForm& f : kEvpnForms) {
        if (f.command == command) {
            found = &f;
            break;
        }
    }
    const EvpnPacketForm& form = *found;
    struct Record {
        Path path;
        const EvpnCommandItem* item;
    };
    std::vector<Record> records;
    records.reserve(items.size());
    for (const EvpnCommandItem& item : items) {
        Path path = form.daemonForm ? OvOSMessage::MakeExtendedDaemonIdList(item.path) : item.path;
        if (path.GetLength() > form.maxIds) {
            // A longer path would not fit the daemon's packet: skipped, so
            // that no record is cut.
            TraceLine(kTraceRefused, std::string("BGP::OvOSProtocolHandler: item ") + item.path.ToString() +
                                       " skipped, its path is too long\n");
            continue;
        }
        records.push_back({std::move(path), &item});
    }
    const std::size_t n = records.size();
    const std::size_t packets = (n + form.perPacket - 1) / form.perPacket;
    TraceLine(kTraceCommand, form.commandText + std::to_string(packets) + "\n");
    std::size_t next = 0;
    for (std::size_t k = 0; k < packets; ++k) {
        const std::size_t count = std::min<std::size_t>(form.perPacket, n - next);
        unsigned size = OV_BGP_HEADER_LEN + 4;
        for (std::size_t i = next; i < next + count; ++i) {
            size += 4 + OV_BGP_ID_LEN * records[i].path.GetLength() + 1 + (form.withValue ? 4 : 0);
        }
        std::string packetText = form.packetText + std::to_string(count);
        if (form.capacity != 0) packetText += "Total Size " + std::to_string(form.capacity);
        TraceLine(kTraceCommand, packetText + "\n");
        EmProto_EBlob message;
        message.SetCapacity(size, false);
        OvOSMessage::EncodeHeader(message, 0, form.type, static_cast<uint16_t>(size));
        unsigned at = OV_BGP_HEADER_LEN;
        at += OvOSMessage::EncodeUInt32(message, at, static_cast<uint32_t>(count));
        for (std::size_t i = next; i < next + count; ++i) {
            at += OvOSMessage::EncodeComponentIds(message, at, records[i].path);
            at += OvOSMessage::EncodeByte(message, at, records[i].item->flag ? 1 : 0);
            if (form.withValue) at += OvOSMessage::EncodeUInt32(message, at, records[i].item->value);
        }
        SendMessage(message);
        next += count;
    }
    return 1;
}

}  // namespace EBGP
