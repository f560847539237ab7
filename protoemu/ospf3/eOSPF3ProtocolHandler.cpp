#include "eOSPF3ProtocolHandler.h"

#include <cstring>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"
#include "eSettings.h"
#include "eOSPF3Protocol.h"
#include "eOSPFProtocolFilter.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eStatList.h"
#include "eTrace.h"
#include "eWireBytes.h"

namespace {

using MH = EOSPF3OvOSMessageHandler;

constexpr const char* kResultTextList[] = {"Success",
                                           "Failed Null Ptr Check",
                                           "Incorrect PH<->Daemon OSPF3 Msg Length",
                                           "Unknown PH<->Daemon OSPF3 Msg Code",
                                           "Unknown PH<->Daemon OSPF3 Msg Sub Code",
                                           "Unknown PH<->Daemon OSPF3 Msg Return Code",
                                           "Unknown Interface",
                                           "Ancestor Config Item(s) not Enabled",
                                           "Config Item not Enabled",
                                           "Config Item Has Invalid Parameter Values",
                                           "Failed PH<->Daemon Communication",
                                           "Unclassified Error",
                                           "Unknown PH<->Daemon Ov Msg Code",
                                           "Incorrect PH<->Daemon Ov Msg Length",
                                           "Address Type IPv4 instead of IPv6",
                                           "OSPF6D Daemon return error",
                                           "Unknown LSA Type",
                                           "Attempted to configure more than 512 Route Ranges",
                                           "Attempted to configure more than 512 Network Ranges",
                                           "Unknown PH<->Daemon OSPF3 Msg Options"};

// The state values ospf6d reports per session, by kind.
constexpr const char* kSessionDataNames[] = {"ospfv3IfaceState", "Ospfv3NeighbourState"};

constexpr int kOperationLevel = kTraceInfo;

// Where the link connects: ospf6d's own port unless the host or a test moves it.
EmProto_EArchive LoadingArchive(const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(blob, false);
    return ar;
}

// The wrapper and SetObjectsEnabled names per object kind.
struct KindNames {
    const char* enable;
    const char* disable;
};

}  // namespace

// --- the shared link ----------------------------------------------------------------

std::string eOSPF3OvOSMultiNicSendRecvThread::GetSessionDataName(int kind)
{
    return kind >= 0 && static_cast<std::size_t>(kind) < std::size(kSessionDataNames) ? kSessionDataNames[kind] : "";
}

const char* eOSPF3OvOSMultiNicSendRecvThread::GetStatName(int selector)
{
    return selector >= 0 && static_cast<std::size_t>(selector) < std::size(kSessionDataNames)
               ? kSessionDataNames[selector]
               : nullptr;
}

const EmProto_DaemonTrace::CodeTexts& EOSPF3ProtocolHandler::ResultTexts()
{
    static const EmProto_DaemonTrace::CodeTexts texts{kResultTextList, "Unclassified Error"};
    return texts;
}

// --- life -----------------------------------------------------------------------------

EOSPF3Server* EOSPF3ProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetOSPF3Server(port->GetProtocolServer()) : nullptr;
}

bool EOSPF3ProtocolHandler::Push()
{
    if (GetServer() == nullptr) return false;
    if (m_codec.Get()->FlushInitialConfig() == MH::kOk) return true;
    Trace(kTraceError, "Failed to Flush Down Initial Config to OvOS OSPF6D\n");
    return false;
}

void EOSPF3ProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) EnableOSPFProtocolFilter(port->GetSecondFilterManager());
}

void EOSPF3ProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) DisableOSPFProtocolFilter(port->GetSecondFilterManager());
}

// --- statistics and traces ---------------------------------------------------------

void EOSPF3ProtocolHandler::SetStat(int32_t id, int32_t value)
{
    if (EmProto_EStatList* statistics = GetStatList()) statistics->SetStat(id, value);
}

void EOSPF3ProtocolHandler::IncrementStat(int32_t id, int32_t value)
{
    if (EmProto_EStatList* statistics = GetStatList()) statistics->IncrementStat(id, value);
}

void EOSPF3ProtocolHandler::DecrementStat(int32_t id, int32_t value)
{
    if (EmProto_EStatList* statistics = GetStatList()) statistics->DecrementStat(id, value);
}

void EOSPF3ProtocolHandler::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    m_codec.With(
        [&](EOSPF3OvOSSendRecvThread& adapter) {
            adapter.SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
            return 0;
        },
        0);
}

void EOSPF3ProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, ResultTexts());
}

void EOSPF3ProtocolHandler::TraceOperationResult(const EmProto_EComponentId& path, const std::string& label, int code,
                                                 int level)
{
    if (code == MH::kOk) return;
    EmProto_DaemonTrace::ObjectResult(GetTrace(), level, label, path, code, ResultTexts());
}

int EOSPF3ProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataOSPF3*>(&event);
    EOSPF3OvOSSendRecvThread* adapter = m_codec.Get();
    if (data == nullptr || GetTrace() == nullptr || adapter == nullptr ||
        data->GetKind() != EEventDataOSPF3::kSetTraceLevelEvent) {
        return 0;
    }
    const uint32_t asked = data->GetArg();
    const int level = asked >= 1 && asked <= 8 ? static_cast<int>(asked) : 0;
    if (const int code = adapter->SendTraceLevel(level); code != MH::kOk) {
        TraceReturnCode("SetTrace at Level " + std::to_string(level), code, kOperationLevel);
        return 0;
    }
    if (GetTrace()->IsLevelEnabled(kTraceAnnounce)) {
        GetTrace()->TraceString(kTraceAnnounce,
                                "Set Trace Message at Level " + std::to_string(asked) + " Sent To daemon\n");
    }
    return 1;
}

// --- daemon frames and learned LSAs ------------------------------------------------

int EOSPF3ProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (buffer == nullptr || offset < 0) return MH::kMissing;
    const std::size_t length = EmProto_DaemonKit::LinkFrameLength(buffer);
    return m_codec.With(
        [&](EOSPF3OvOSSendRecvThread& adapter) {
            return adapter.HandleOvMsg(applicationId, buffer, length, static_cast<std::size_t>(offset));
        },
        static_cast<int>(MH::kMissing));
}

void EOSPF3ProtocolHandler::ProcessLearnedInfoReply(const uint8_t* payload, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    const auto size = static_cast<unsigned>(std::min<std::size_t>(length, 0xFFFF));
    unsigned used = payload != nullptr ? client.Decode(payload, size, 0) : 0;
    if (used == 0) {
        Trace(kTraceError, "OSPFv3 learned LSAs shorter than their client record, dropped\n");
        return;
    }
    EPort* port = GetPort();
    if (!IsCpfPort()) {
        const EmProto_EBlob data(payload + used, size - used);
        SendProtocolMessageToClient(kLearnedReplyType, kLearnedReplySubType, GetProtocolName(), data, client);
        return;
    }
    if (port == nullptr) return;
    if (m_prefixExport) {
        // The ids the batches go under: a count in the port processor's
        // order, then the ids, big-endian.
        std::vector<uint32_t> ids;
        uint32_t count = 0;
        if (size - used < sizeof count) return;
        std::memcpy(&count, payload + used, sizeof count);
        if (count > (size - used - sizeof count) / 4) return;
        EmProto_Wire::EWireReader list(payload + used + sizeof count, 4 * count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            list.U32(id);
            ids.push_back(id);
        }
        used += static_cast<unsigned>(sizeof count + 4 * count);
        EOSPF3LearnedLSAMessage message;
        message.handler = this;
        message.Decode(payload + used, size - used);
        const uint32_t number = port->GetPortNumber();
        EOSPF3ExportPrefixes(message, [&](bool done, uint32_t entries, const uint8_t* details, const uint8_t* addresses) {
            EPort::GetCPFMessaging()->SendLearnedRecords(number, kCpfProtocolId, ids, m_exportContext, 1, done ? 1 : 0,
                                                         entries, details, addresses, nullptr);
        });
        if (message.lastChunk) ClearSrgbRanges();
        return;
    }
    bool last = false;
    std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> db;
    if (m_perTypeLsaTables) {
        EOSPF3LearnedLSAMessage message;
        message.handler = this;
        message.Decode(payload + used, size - used);
        last = message.lastChunk;
        db = EOSPF3PerKindLsaTables(message);
        db->WriteXml(EmProto_Path(LearnedTablesFile()));
    } else {
        db = EOSPF3HeaderLsaTable(payload + used, size - used, last);
    }
    std::vector<uint32_t> path;
    {
        std::lock_guard<std::mutex> guard(m_learnedLock);
        path = m_requestPath.GetIds();
    }
    EPort::GetCPFMessaging()->SendLearnedInfo(port->GetPortNumber(), kCpfProtocolId, path, *db, last ? 1 : 0);
    // The SRGBs of an answer in tables by kind last to its end.
    if (m_perTypeLsaTables && last) ClearSrgbRanges();
}

namespace {
std::mutex g_learnedFileLock;  // guards g_learnedFile
std::string g_learnedFile = EOSPF3ProtocolHandler::kLearnedTablesFile;
}  // namespace

std::string EOSPF3ProtocolHandler::LearnedTablesFile()
{
    std::lock_guard<std::mutex> guard(g_learnedFileLock);
    return g_learnedFile;
}

void EOSPF3ProtocolHandler::SetLearnedTablesFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_learnedFileLock);
    g_learnedFile = path;
}

void EOSPF3ProtocolHandler::AddSrgbRange(uint32_t advertisingRouter, uint32_t firstLabel, uint32_t rangeSize)
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    m_learnedSrgbRanges[advertisingRouter].emplace_back(firstLabel, rangeSize);
}

bool EOSPF3ProtocolHandler::FindSrgbRanges(uint32_t advertisingRouter, SrgbRanges& out) const
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    const auto found = m_learnedSrgbRanges.find(advertisingRouter);
    if (found == m_learnedSrgbRanges.end()) return false;
    out = found->second;
    return true;
}

void EOSPF3ProtocolHandler::SetRequestPath(const EmProto_EComponentId& path)
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    m_requestPath = path;
}

void EOSPF3ProtocolHandler::ClearSrgbRanges()
{
    std::lock_guard<std::mutex> guard(m_learnedLock);
    m_learnedSrgbRanges.clear();
}

// --- objects by path -----------------------------------------------------------------

struct EOSPF3ProtocolHandler::Found {
    Kind kind = Kind::kNone;
    EOSPF3Router* router = nullptr;
    EOSPF3Interface* iface = nullptr;
    EOSPF3RouteRange* routeRange = nullptr;
    EOSPF3NetworkRange* networkRange = nullptr;
    EOSPF3UserLSAGroup* group = nullptr;
    EOSPF3UserLSA* lsa = nullptr;
    EmProto_EComponentId path;

    bool OwnFlag() const
    {
        switch (kind) {
        case Kind::kRouter: return router->IsEnabled();
        case Kind::kInterface: return iface->IsEnabled();
        case Kind::kRouteRange: return routeRange->IsEnabled();
        case Kind::kNetworkRange: return networkRange->IsEnabled();
        case Kind::kGroup: return group->IsEnabled();
        case Kind::kUserLSA: return lsa->IsEnabled();
        case Kind::kNone: break;
        }
        return false;
    }
    const KindNames& Names() const
    {
        static const KindNames kNames[] = {{"", ""},
                                           {"EnableRouter", "DisableRouter"},
                                           {"EnableInterface", "DisableInterface"},
                                           {"EnableRouteRange", "DisableRouteRange"},
                                           {"EnableNetworkRange", "DisableNetworkRange"},
                                           {"EnableUserLSAGroup", "DisableUserLSAGroup"},
                                           {"EnableUserLSA", "DisableUserLSA"}};
        return kNames[static_cast<int>(kind)];
    }
};

EOSPF3ProtocolHandler::Found EOSPF3ProtocolHandler::Resolve(EOSPF3Server& server,
                                                            const EmProto_EComponentId& path) const
{
    const std::vector<uint32_t> ids = path.GetIds();
    constexpr int kExact = EOSPF3Server::kMatchExact;
    Found found;
    found.path = path;
    if ((found.router = server.FindRouter(ids, kExact)) != nullptr) {
        found.kind = Kind::kRouter;
    } else if ((found.iface = server.FindInterface(ids, kExact)) != nullptr) {
        found.kind = Kind::kInterface;
    } else if ((found.routeRange = server.FindRouteRange(ids, kExact)) != nullptr) {
        found.kind = Kind::kRouteRange;
    } else if ((found.networkRange = server.FindNetworkRange(ids, kExact)) != nullptr) {
        found.kind = Kind::kNetworkRange;
    } else if ((found.group = server.FindUserLSAGroup(ids, kExact)) != nullptr) {
        found.kind = Kind::kGroup;
    } else if ((found.lsa = server.FindUserLSA(ids, kExact)) != nullptr) {
        found.kind = Kind::kUserLSA;
    }
    return found;
}

int EOSPF3ProtocolHandler::EnableDisable(const Found& found, bool enable)
{
    EOSPF3OvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return MH::kMissing;
    // An object below a disabled router (or group) is not the daemon's yet.
    auto ancestors = [](const EOSPF3Router* router) {
        return router == nullptr ? MH::kMissing : router->IsEnabled() ? MH::kOk : kResultAncestorDisabled;
    };
    switch (found.kind) {
    case Kind::kRouter: return enable ? adapter->EnableRouter(found.router) : adapter->DisableRouter(found.router);
    case Kind::kInterface: {
        if (const int code = ancestors(found.iface->GetParent()); code != MH::kOk) return code;
        if (!enable) return adapter->DisableInterface(found.iface);
        const std::string* name = found.iface->GetInterfaceName();
        if (name == nullptr || name->empty()) return MH::kMissing;
        return adapter->EnableInterface(found.iface);
    }
    case Kind::kRouteRange:
        if (const int code = ancestors(found.routeRange->GetRouter()); code != MH::kOk) return code;
        return enable ? adapter->EnableRouteRange(found.routeRange) : adapter->DisableRouteRange(found.routeRange);
    case Kind::kNetworkRange:
        if (const int code = ancestors(found.networkRange->GetParent()); code != MH::kOk) return code;
        return enable ? adapter->EnableNetworkRange(found.networkRange)
                      : adapter->DisableNetworkRange(found.networkRange);
    case Kind::kGroup:
        if (const int code = ancestors(found.group->GetParent()); code != MH::kOk) return code;
        return enable ? adapter->EnableUserLSAGroup(found.group) : adapter->DisableUserLSAGroup(found.group);
    case Kind::kUserLSA: {
        const EOSPF3UserLSAGroup* group = found.lsa->GetParent();
        if (group == nullptr) return MH::kMissing;
        if (const int code = ancestors(group->GetParent()); code != MH::kOk) return code;
        if (!group->IsEnabled()) return kResultAncestorDisabled;
        return enable ? adapter->EnableUserLSA(found.lsa) : adapter->DisableUserLSA(found.lsa);
    }
    case Kind::kNone: break;
    }
    return MH::kMissing;
}

int EOSPF3ProtocolHandler::Wrapper(const Found& found, bool enable)
{
    if (m_codec.Get() == nullptr || found.kind == Kind::kNone || !found.OwnFlag()) return MH::kMissing;
    const int code = EnableDisable(found, enable);
    TraceOperationResult(found.path, enable ? found.Names().enable : found.Names().disable, code, kOperationLevel);
    // Below a disabled ancestor there is nothing to do yet: that is not a
    // failure of the object's own.
    if (code == kResultAncestorDisabled && found.kind != Kind::kRouter) return MH::kOk;
    return code;
}

template <class Visit>
void EOSPF3ProtocolHandler::EachObject(const EmProto_EMultiComponentId& ids, Visit visit)
{
    EOSPF3Server* server = GetServer();
    if (server == nullptr) return;
    for (unsigned i = 0;; ++i) {
        EmProto_EComponentId path;
        if (!ids.GetComponentId(i, path)) break;
        const Found found = Resolve(*server, path);
        if (found.kind != Kind::kNone) visit(found);
    }
}

void EOSPF3ProtocolHandler::SetObjectsEnabled(const EmProto_EMultiComponentId& ids, bool enable)
{
    EachObject(ids, [&](const Found& found) {
        const int code = EnableDisable(found, enable);
        TraceOperationResult(found.path, enable ? found.Names().enable : found.Names().disable, code,
                             kOperationLevel);
    });
}

void EOSPF3ProtocolHandler::EnableAddedObjects(const EmProto_EMultiComponentId& ids)
{
    EachObject(ids, [&](const Found& found) { Wrapper(found, true); });
}

void EOSPF3ProtocolHandler::DisableRemovedObjects(const EmProto_EMultiComponentId& ids)
{
    EachObject(ids, [&](const Found& found) { Wrapper(found, false); });
}

int EOSPF3ProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case EOSPF3Server::kCommandEnable: SetObjectsEnabled(ids, true); return 1;
    case EOSPF3Server::kCommandDisable: SetObjectsEnabled(ids, false); return 1;
    case EOSPF3Server::kCommandAdd: EnableAddedObjects(ids); return 1;
    case EOSPF3Server::kCommandRemove: DisableRemovedObjects(ids); return 1;
    // A field change reaches ospf6d when its object is enabled or added
    // again.
    case EOSPF3Server::kCommandReplace:
    case EOSPF3Server::kCommandEdit: return 1;
    default: return 0;
    }
}

// --- client commands -------------------------------------------------------------------

bool EOSPF3ProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t type = message.GetType();
    const uint32_t subType = message.GetSubType();
    try {
        if (type == kClientRouteLearned && subType == kClientSubType) return RequestRouteLearned(message, client);
        if (type == kClientGracefulRestart && subType == kGracefulRestartSubType) {
            return TriggerGracefulRestart(message, client);
        }
        if (type == kClientEnable && subType == kClientSubType) {
            EmProto_EArchive ar = LoadingArchive(message.GetData());
            EmProto_EComponentId path;
            bool enable = false;
            path.SerializeIn(ar);
            ar >> enable;
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            SetObjectsEnabled(ids, enable);
        }
    } catch (const EmProto_ESerializeError&) {
        Trace(kTraceInfo, "Unreadable OSPFv3 client request dropped\n");
    }
    return false;
}

bool EOSPF3ProtocolHandler::RequestRouteLearned(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    EmProto_EComponentId path;
    path.SerializeIn(ar);
    EOSPF3Server* server = GetServer();
    EOSPF3Router* router = server != nullptr ? server->FindRouter(path.GetIds(), EOSPF3Server::kMatchExact) : nullptr;
    EOSPF3OvOSSendRecvThread* adapter = m_codec.Get();
    if (router == nullptr) return true;
    // The tables of the answer go out under the router's path, and the
    // SRGBs it announces are learned afresh (a changed SRGB must not keep
    // translating with the old one).
    EmProto_EComponentId routerPath;
    router->GetIDPath(routerPath);
    SetRequestPath(routerPath);
    ClearSrgbRanges();
    const int code = adapter != nullptr ? adapter->SendRouteLearnedMsg(router, client) : MH::kMissing;
    if (adapter == nullptr) TraceReturnCode("Request for RouteLearned, (SendRouteLearnedMsg)", code, kOperationLevel);
    return code != MH::kOk;
}

bool EOSPF3ProtocolHandler::TriggerGracefulRestart(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EArchive ar = LoadingArchive(message.GetData());
    EmProto_EMultiComponentId routers;
    routers.SerializeIn(ar);
    bool withParameters = false;
    ar >> withParameters;
    uint16_t values[3] = {0, 0, 0};
    if (withParameters) {
        for (uint16_t& value : values) ar >> value;
    }
    EOSPF3Server* server = GetServer();
    if (server == nullptr || routers.GetCount() == 0) return true;
    int code = MH::kOk;
    for (unsigned i = 0;; ++i) {
        EmProto_EComponentId path;
        if (!routers.GetComponentId(i, path)) break;
        EOSPF3Router* router = server->FindRouter(path.GetIds(), EOSPF3Server::kMatchExact);
        EOSPF3OvOSSendRecvThread* adapter = m_codec.Get();
        code = router != nullptr && adapter != nullptr
                   ? adapter->SendGracefulRestartTriggerMsg(router, client, withParameters, values[0], values[1],
                                                            values[2])
                   : MH::kMissing;
    }
    return code != MH::kOk;
}
