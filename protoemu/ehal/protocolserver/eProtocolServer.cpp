#include "eProtocolServer.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "eArchive.h"
#include "ePort.h"
#include "eSettings.h"
#include "eStatDefinitions.h"
#include "eTrace.h"

namespace {

using EmProto_eHal::EmProto_ConfigEvent;

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::string, EProtocolHandlerMaker>& Registry()
{
    static std::map<std::string, EProtocolHandlerMaker> makers;  // guarded by RegistryLock
    return makers;
}
EProtocolHandlerMaker FindMaker(const std::string& name)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto it = Registry().find(name);
    return it == Registry().end() ? EProtocolHandlerMaker() : it->second;
}

std::mutex& HostLock()
{
    static std::mutex lock;
    return lock;
}
EProtocolServerHost& Host()
{
    static EProtocolServerHost host;  // guarded by HostLock
    return host;
}
EProtocolServerHost CurrentHost()
{
    std::lock_guard<std::mutex> guard(HostLock());
    return Host();
}

EmProto_ELock g_useLock;                       // guards g_uses
std::map<std::string, uint32_t> g_uses;        // protocol name -> further ports

// Daemon packages: loaded by the first port that starts the protocol,
// deleted after the last one stops it. Null: no package in that mode.
struct PackageRow {
    const char* protocol;
    const char* load;
    const char* loadCpf;
    const char* remove;
    const char* removeCpf;
};
constexpr PackageRow kPackages[] = {
    {"BGP", "bgpd", "c_bgpd", "bgpd", "c_bgpd"},
    {"LDP", "ldpd", "c_ldpd", "ldpd", "c_ldpd"},
    {"AVB", nullptr, "c_avbd", "avbd", "c_avbd"},
    {"PCEP", "c_pcepd", "c_pcepd", "pcepd", "c_pcepd"},
    {"PIMSM", "pimd", "c_pimd", "pimd", "c_pimd"},
    {"OSPF3", "ospf6d", "c_ospf6d", "ospf6d", "c_ospf6d"},
    {"RIPNG", "ripngd", "ripngd", "ripngd", "ripngd"},
    {"IGMP", "igmpd", "c_igmpd", "igmpd", "c_igmpd"},
    {"MLD", "mldd", "c_mldd", "mldd", "c_mldd"},
    {"STP", "stpd", "stpd", "stpd", "stpd"},
    {"EIGRP", "eigrpd", "eigrpd", "eigrpd", "eigrpd"},
    {"BFD", "bfdd", "c_bfdd", "bfdd", "c_bfdd"},
    {"LSPOAM", "lspoamd", "c_lspoamd", "lspoamd", "c_lspoamd"},
    {"CFM", "cfmd", "c_cfmd", "cfmd", "c_cfmd"},
    {"LACP", "lacpd", "c_lacpd", "lacpd", "c_lacpd"},
    {"OAM", "oamd", "oamd", "oamd", "oamd"},
    {"MPLS-TP", "tpoamd", "tpoamd", "tpoamd", "tpoamd"},
    {"ELMI", "elmid", "elmid", "elmid", "elmid"},
    {"LISP", "locsepd", "locsepd", "locsepd", "locsepd"},
    {"OpenFlow", "ofd", "c_ofd", "ofd", "c_ofd"},
    {"DOTONEX", "c_dotonexd", "c_dotonexd", "dotonexd", "c_dotonexd"},
    {"NETCONF", "c_netconfd", "c_netconfd", "netconfd", "c_netconfd"},
    {"BONDEDGRE", "c_bondedgred", "c_bondedgred", "bondedgred", "c_bondedgred"},
};
// The MPLS OAM daemon needs its kernel module: loaded before it, deleted after.
constexpr const char* kLspOamModule = "lspoam";

const PackageRow* FindPackage(const std::string& name)
{
    for (const PackageRow& row : kPackages) {
        if (name == row.protocol) {
            return &row;
        }
    }
    return nullptr;
}

int RunPackageLoader(const char* verb, const char* package)
{
    // The loader's command is cut to 63 characters, as the port's loader reads it.
    char command[64];
    std::snprintf(command, sizeof command, "%s %s %s", EmProto_Path("/opt/bin/pkgloader").c_str(), verb,
                  package != nullptr ? package : "");
    ESystem(command);
    return 0;
}

// Group types of the host's statistics groups, and the protocol whose
// global list each sets up. MPLS OAM and LISP have no global list.
struct StatGroupRow {
    int type;
    const char* protocol;
};
constexpr StatGroupRow kStatGroups[] = {
    {1, "BGP"},   {2, "RSVP"},  {3, "OSPF"},  {4, "ISIS"},  {6, "LDP"},     {8, "IGMP"},
    {9, "PIMSM"}, {10, "MLD"},  {11, "OSPF3"}, {12, "STP"}, {14, "EIGRP"},  {15, "BFD"},
    {16, "CFM"},  {17, "LACP"}, {18, "OAM"},  {19, "MPLS-TP"}, {20, "LSPOAM"}, {21, "ELMI"},
    {22, "LISP"},
};

}  // namespace

int LoadPackage(const char* package)
{
    return RunPackageLoader("load", package);
}

int DeletePackage(const char* package)
{
    return RunPackageLoader("delete", package);
}

// --- Construction ------------------------------------------------------------

EProtocolServer::EProtocolServer()
    : EProtocolServerBase(nullptr),
      m_bgp(new EBGPServer),
      m_bfd(new BFD::ConfigBFDServer),
      m_lspoam(new LSPOAM::ConfigLSPOAMServer),
      m_cfm(new CFM::ConfigCFMServer),
      m_rsvp(new ERSVPServer),
      m_lacp(new LACP::ConfigLACPServer),
      m_tpoam(new TPOAM::ConfigTPOAMServer),
      m_elmi(new ELMI::ConfigELMIServer),
      m_lisp(new LISP::ConfigLISPServer),
      m_interfaceTable(new EmProto_EInterfaceTable),
      m_isis(new EISISServer),
      m_oam(new OAM::ConfigOAMServer)
{
    PropagateInterfaceTable();
    m_bgp->ResetToDefaults();
    m_ripCreated = 0;
}

EProtocolServer::EProtocolServer(EPort* port) : EProtocolServer()
{
    SetPort(port);
}

EProtocolServer::~EProtocolServer()
{
    ClearHandlers();
    DeleteDefaultHandler();
    m_bgp->ResetToDefaults();
    m_ripCreated = 0;
    if (auto shutdown = CurrentHost().shutdownMessageQueues) {
        shutdown();
    }
    delete m_oam;
    delete m_isis;
    delete m_interfaceTable;
    delete m_rip;
    delete m_lisp;
    delete m_elmi;
    delete m_tpoam;
    delete m_lacp;
    delete m_rsvp;
    delete m_cfm;
    delete m_lspoam;
    delete m_bfd;
    delete m_bgp;
}

void EProtocolServer::RegisterHandler(const std::string& name, EProtocolHandlerMaker maker)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry()[name] = std::move(maker);
}

void EProtocolServer::UnregisterHandler(const std::string& name)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().erase(name);
}

void EProtocolServer::SetHost(const EProtocolServerHost& host)
{
    std::lock_guard<std::mutex> guard(HostLock());
    Host() = host;
}

void EProtocolServer::SetPort(EPort* port)
{
    m_port = port;
    m_managerPort = port;
}

void EProtocolServer::PropagateInterfaceTable()
{
    const EmProto_EInterfaceTable* table = m_interfaceTable;
    m_bgp->SetInterfaceTable(table);
    {
        EmProto_EAutoLock guard(m_ospfLock);
        m_ospf.SetInterfaceTable(table);
    }
    m_ldp.SetInterfaceTable(table);
    m_pimsm.SetInterfaceTable(table);
    m_ripng.SetInterfaceTable(table);
    m_igmp.SetInterfaceTable(table);
    m_mld.SetInterfaceTable(table);
    m_ospf3.SetInterfaceTable(table);
    m_stp.SetInterfaceTable(table);
    m_eigrp.SetInterfaceTable(table);
    m_openflow.SetInterfaceTable(table);
    m_bfd->SetInterfaceTable(table);
    m_lspoam->SetInterfaceTable(table);
    m_cfm->SetInterfaceTable(table);
    m_rsvp->SetInterfaceTable(table);
    m_tpoam->SetInterfaceTable(table);
    m_elmi->SetInterfaceTable(table);
    m_lisp->SetInterfaceTable(table);
    {
        EmProto_EAutoLock guard(m_isisLock);
        m_isis->SetInterfaceTable(table);
    }
    m_oam->SetInterfaceTable(table);
}

EmProto_ETrace* EProtocolServer::Channel() const
{
    return m_port != nullptr ? m_port->GetTrace() : nullptr;
}

void EProtocolServer::Trace(int level, const std::string& text) const
{
    if (EmProto_ETrace* trace = Channel()) {
        trace->TraceString(level, text);
    }
}

bool EProtocolServer::ReadESData(const EmProto_EBlob& blob, EmProto_EESData& out, const char* traceTitle)
{
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(blob, false);
        out.SerializeIn(ar);
    } catch (const std::exception&) {
        // A request record that cannot be read is dropped, not answered.
        Trace(kTraceError, "Unreadable ES Data dropped\n");
        return false;
    }
    EmProto_ETrace* trace = Channel();
    if (trace != nullptr && trace->IsLevelEnabled(kTraceLowDebug)) {
        trace->TraceString(kTraceLowDebug, traceTitle);
        std::string dump;
        out.ToString(dump);
        trace->TraceString(kTraceLowDebug, dump);
    }
    return true;
}

// --- Handler manager ---------------------------------------------------------

EProtocolServer::Handlers::iterator EProtocolServer::FindHandlerPosition(const std::string& name)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (*it == nullptr) {
            Trace(kTraceError, "Internal Error: Detected NULL ProtocolHandler in Protocol Manager List\n");
            continue;
        }
        if ((*it)->MatchesProtocolName(name)) {
            return it;
        }
    }
    return m_handlers.end();
}

EProtocolHandler* EProtocolServer::FindHandler(const std::string& name)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? nullptr : *it;
}

void EProtocolServer::StartHandler(const EProtocolHandler& prototype)
{
    EProtocolHandler* handler = prototype.Clone();
    if (handler == nullptr) {
        Trace(kTraceError, "Unable to start protocol\n");
        return;
    }
    EmProto_EAutoLock guard(m_handlerLock);
    m_handlers.push_back(handler);
    handler->Start();
}

bool EProtocolServer::IsProtocolRunning(const std::string& name)
{
    EmProto_EAutoLock guard(m_handlerLock);
    return FindHandlerPosition(name) != m_handlers.end();
}

bool EProtocolServer::HasRunningProtocols()
{
    EmProto_EAutoLock guard(m_handlerLock);
    return !m_handlers.empty();
}

int EProtocolServer::StopHandler(const std::string& name, EmProto_ETrace* trace)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    if (it == m_handlers.end()) {
        return 0;
    }
    int result = 0;
    if (trace != nullptr && trace->IsLevelEnabled(kTraceAnnounce)) {
        trace->TraceString(kTraceAnnounce, "Stopping Protocol: (" + name + ")\n");
    }
    if (*it != nullptr) {
        (*it)->Stop();
        if (trace != nullptr && trace->IsLevelEnabled(kTraceAnnounce)) {
            trace->TraceString(kTraceAnnounce, "Protocol (" + name + ") Stopped\n ");
        }
        delete *it;
        result = 1;
    } else if (trace != nullptr) {
        trace->TraceString(kTraceError,
                           "INTERNAL ERROR: Tried to stop Protocol: " + name + " But Handler Pointer Was NULL\n");
    }
    m_handlers.erase(it);
    return result;
}

void EProtocolServer::StopAllHandlers()
{
    Handlers stopped;
    {
        EmProto_EAutoLock guard(m_handlerLock);
        stopped.swap(m_handlers);
        for (EProtocolHandler* handler : stopped) {
            if (handler != nullptr) {
                handler->Stop();
            }
        }
    }
    for (EProtocolHandler* handler : stopped) {
        if (handler != nullptr) {
            ReleaseDaemonUse(handler->GetProtocolName());
            delete handler;
        }
    }
}

void EProtocolServer::ClearHandlers()
{
    Handlers cleared;
    {
        EmProto_EAutoLock guard(m_handlerLock);
        cleared.swap(m_handlers);
    }
    // Uses are released while the port link still names the port that took them.
    for (EProtocolHandler* handler : cleared) {
        if (handler != nullptr) {
            ReleaseDaemonUse(handler->GetProtocolName());
            delete handler;
        }
    }
    m_managerPort = nullptr;
}

bool EProtocolServer::DispatchProtocolMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    const bool isRequest = message.GetType() == EmProto_eHal::EmProto_EProtocolMessage::kTypeESData;
    EmProto_EESData request;
    if (isRequest && !ReadESData(message.GetData(), request, "Protocol Message has ES Data:\n")) {
        return false;
    }
    const std::string& name = message.GetProtocolName().GetName();
    {
        EmProto_EAutoLock guard(m_handlerLock);
        auto it = FindHandlerPosition(name);
        if (it != m_handlers.end()) {
            return isRequest ? (*it)->ProcessESEvent(request) != 0 : (*it)->ProcessClientMessage(message, client);
        }
    }
    if (isRequest && (request.flag & EmProto_EESData::kFlagBlocking) != 0 && m_port != nullptr) {
        m_port->SendESReply(request.client, request.instance, -1,
                            "Protocol is not running. Start Protocol before starting Protocol Events.");
        Trace(kTraceError, "Protocol Not Found!!\n");
    }
    return false;
}

int EProtocolServer::ProcessESEvent(const std::string& name, const EmProto_EESData& data)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? 0 : (*it)->ProcessESEvent(data);
}

int EProtocolServer::SendUpdateToHandler(const std::string& name, uint32_t instance, int result,
                                         const std::string& text)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? 0 : (*it)->SendESReply(instance, result, text);
}

int EProtocolServer::DispatchConfigEvent(const std::string& name, EmProto_ConfigEvent& event)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? 0 : (*it)->HandleConfigEvent(event);
}

int EProtocolServer::DispatchTraceEvent(const std::string& name, EEventData& event)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? 0 : (*it)->SetTraceLevel(event);
}

int EProtocolServer::DispatchRequest(const std::string& name, uint32_t a, uint32_t b, uint32_t c)
{
    EmProto_EAutoLock guard(m_handlerLock);
    auto it = FindHandlerPosition(name);
    return it == m_handlers.end() ? 0 : (*it)->ProcessRequest(a, b, c);
}

void EProtocolServer::RequestGlobalStatsAll()
{
    EmProto_EAutoLock guard(m_handlerLock);
    for (EProtocolHandler* handler : m_handlers) {
        if (handler != nullptr) {
            handler->RequestGlobalStats();
        }
    }
}

void EProtocolServer::NotifyInterfaceTableChanged()
{
    EmProto_EAutoLock guard(m_handlerLock);
    for (EProtocolHandler* handler : m_handlers) {
        if (handler != nullptr) {
            handler->OnInterfaceTableChanged();
        }
    }
}

bool EProtocolServer::DispatchPacket(const EmProto_EPacket& packet)
{
    EmProto_EAutoLock guard(m_handlerLock);
    bool taken = false;
    for (EProtocolHandler* handler : m_handlers) {
        if (handler != nullptr && handler->AcceptsPacket(packet)) {
            handler->Dispatch(packet);
            taken = true;
        }
    }
    if (!taken && m_fallback != nullptr && m_fallback->AcceptsPacket(packet)) {
        m_fallback->Dispatch(packet);
    }
    return taken;
}

void EProtocolServer::SetDefaultHandler(const EProtocolHandler& prototype)
{
    EProtocolHandler* copy = prototype.Clone();
    EmProto_EAutoLock guard(m_handlerLock);
    delete m_fallback;
    m_fallback = copy;
}

void EProtocolServer::DeleteDefaultHandler()
{
    EmProto_EAutoLock guard(m_handlerLock);
    delete m_fallback;
    m_fallback = nullptr;
}

uint32_t EProtocolServer::CountDaemonUse(const std::string& name, bool increment)
{
    EPort* port = m_managerPort != nullptr ? m_managerPort : m_port;
    if (port == nullptr || port->GetPortNumber() == 0) {
        return 0;
    }
    EmProto_EAutoLock guard(g_useLock);
    auto it = g_uses.find(name);
    if (increment) {
        if (it == g_uses.end()) {
            g_uses.emplace(name, 0);
            return 0;
        }
        return ++it->second;
    }
    if (it == g_uses.end()) {
        return 0;
    }
    if (it->second == 0) {
        g_uses.erase(it);
        return 0;
    }
    return it->second--;
}

void EProtocolServer::TakeDaemonUse(const std::string& name)
{
    const uint32_t users = CountDaemonUse(name, true);
    if (!loadPackagesOnDemand.load()) {
        return;
    }
    const PackageRow* row = FindPackage(name);
    if (row == nullptr) {
        return;
    }
    // The link OAM package is loaded on every start; the loader ignores a repeat.
    if (users != 0 && name != "OAM") {
        return;
    }
    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (name == "LSPOAM") {
        LoadPackage(kLspOamModule);
    }
    if (const char* package = cpf ? row->loadCpf : row->load) {
        LoadPackage(package);
    }
}

void EProtocolServer::ReleaseDaemonUse(const std::string& name)
{
    const uint32_t users = CountDaemonUse(name, false);
    if (!loadPackagesOnDemand.load() || users != 0) {
        return;
    }
    const PackageRow* row = FindPackage(name);
    if (row == nullptr) {
        return;
    }
    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (const char* package = cpf ? row->removeCpf : row->remove) {
        DeletePackage(package);
    }
    if (name == "LSPOAM") {
        DeletePackage(kLspOamModule);
    }
}

// --- Start and stop ----------------------------------------------------------

bool EProtocolServer::ProcessStartStopMessage(const EmProto_eHal::EmProto_EGlobalMessage& message,
                                              const EmProto_eHal::EProtocolName& name)
{
    bool result = false;
    switch (message.GetType()) {
    case 2:
    case 3:
        result = StartProtocol(message, name);
        break;
    case 4:
        result = StopProtocol(name);
        break;
    default:
        Trace(kTraceError, "ProtocolServer expected a Start/Stop Command\n");
        break;
    }
    if (message.GetESFlag() == 1) {
        EmProto_EESData request;
        if (ReadESData(message.GetESData(), request, "Global Message has ES Data:\n") &&
            (request.flag & EmProto_EESData::kFlagBlocking) != 0 && m_port != nullptr) {
            m_port->SendESReply(request.client, request.instance, 0, std::string());
        }
    }
    return result;
}

namespace {

enum class StatsNeed { kNone, kRequired, kOptional };
enum class StartMode { kAny, kCpfOnly, kHostServerFirst };

template <class Event, class Root>
std::unique_ptr<EmProto_ConfigEvent> MakeStartEvent(Root* root)
{
    auto event = std::make_unique<Event>();
    event->SetServer(root);
    EmProto_EComponentId path;
    root->GetComponentId(path);
    event->SetMultiComponentId(EmProto_EMultiComponentId(path));
    event->SetCommandType(ELSServer::kCommandReplace);
    return event;
}

struct StartRow {
    const char* name;
    const char* startText;
    const char* disabledText;  // null: no enabled check
    const char* statsText;
    StatsNeed stats;
    bool passList;
    StartMode mode;
    std::function<bool(EProtocolServer&)> enabled;
    std::function<std::unique_ptr<EmProto_ConfigEvent>(EProtocolServer&)> startEvent;
};

}  // namespace

bool EProtocolServer::StartProtocol(const EmProto_eHal::EmProto_EGlobalMessage&,
                                    const EmProto_eHal::EProtocolName& protocol)
{
    using namespace EmProto_eHal;
    const std::string& name = protocol.GetName();
    Trace(kTraceDebug, "Attempting to start " + name + "\n");
    if (IsProtocolRunning(name)) {
        Trace(kTraceError, "Unable to Start Protocol " + name + " because it was already started\n");
        return false;
    }

    using S = EProtocolServer;
    static const std::vector<StartRow> kRows = {
        {"BGP", "Starting BGP Protocol Handler\n", "BGP Protocol Handler not started because it's not enabled\n",
         "BGP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetBGPServer()->IsEnabled(); }, nullptr},
        {"OSPF", "Starting OSPF Protocol Handler\n", "OSPF Protocol Handler not started because it's not enabled\n",
         "OSPF Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetOSPFServer()->IsEnabled(); }, nullptr},
        {"LDP", "Starting LDP Protocol Handler\n", "LDP Protocol Handler not started because it's not enabled\n",
         "LDP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetLDPServer()->IsEnabled(); }, nullptr},
        {"AVB", "Starting AVB Protocol Handler\n", nullptr, nullptr, StatsNeed::kNone, false, StartMode::kCpfOnly,
         nullptr, nullptr},
        {"PCEP", "Starting PCEP Protocol Handler\n", nullptr, nullptr, StatsNeed::kNone, false,
         StartMode::kHostServerFirst, nullptr, nullptr},
        {"PIMSM", "Starting PIMSM Protocol Handler\n", "PIMSM Protocol Handler not started because it's not enabled\n",
         "PIMSM Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetPIMSMServer()->IsEnabled(); }, nullptr},
        {"OSPF3", "Starting OSPF3 Protocol Handler\n",
         "OSPFv3 Protocol Handler not started because it's not enabled\n",
         "OSPFv3 Protocol Handler could not be started because global stats don't exist\n", StatsNeed::kRequired,
         true, StartMode::kAny, [](S& s) { return s.GetOSPF3Server()->IsEnabled(); }, nullptr},
        {"RSVP", "Starting RSVP Protocol Handler\n", "RSVP Protocol Handler not started because it's not enabled\n",
         "RSVP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetRSVPServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventRSVP>(s.GetRSVPServer()); }},
        {"RIPNG", "Starting RIPng Protocol Handler\n", "RIPng Protocol Handler not started because it's not enabled\n",
         nullptr, StatsNeed::kNone, false, StartMode::kAny, [](S& s) { return s.GetRIPngServer()->IsEnabled(); },
         nullptr},
        {"IGMP", "Starting IGMP Protocol Handler\n", "IGMP Protocol Handler not started because it's not enabled\n",
         "IGMP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetIGMPServer()->IsEnabled(); }, nullptr},
        {"MLD", "Starting MLD Protocol Handler\n", "MLD Protocol Handler not started because it's not enabled\n",
         "MLD Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetMLDServer()->IsEnabled(); }, nullptr},
        {"RIP", "Starting RIP Protocol Handler\n", nullptr, nullptr, StatsNeed::kNone, false, StartMode::kAny,
         nullptr,
         [](S& s) {
             s.CreateRIPServer();
             return MakeStartEvent<ConfigEventRIP>(s.GetRIPServer());
         }},
        {"STP", "Starting STP Protocol Handler\n", "STP Protocol Handler not started because it's not enabled\n",
         "STP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, false,
         StartMode::kAny, [](S& s) { return s.GetSTPServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventSTP>(s.GetSTPServer()); }},
        {"EIGRP", "Starting EIGRP Protocol Handler\n", "EIGRP Protocol Handler not started because it's not enabled\n",
         "EIGRP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetEIGRPServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventEigrp>(s.GetEIGRPServer()); }},
        {"BFD", "Starting BFD Protocol Handler\n", "BFD Protocol Handler not started because it's not enabled\n",
         "BFD Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetBFDServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventBFD>(s.GetBFDServer()); }},
        {"LSPOAM", "Starting LSPOAM Protocol Handler\n",
         "LSPOAM Protocol Handler not started because it's not enabled\n", nullptr, StatsNeed::kNone, false,
         StartMode::kAny, [](S& s) { return s.GetLSPOAMServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventLSPOAM>(s.GetLSPOAMServer()); }},
        {"CFM", "Starting CFM Protocol Handler\n", "CFM Protocol Handler not started because it's not enabled\n",
         "CFM Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetCFMServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventCFM>(s.GetCFMServer()); }},
        {"LACP", "Starting LACP Protocol Handler\n", "LACP Protocol Handler not started because it's not enabled\n",
         "LACP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetLACPServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventLACP>(s.GetLACPServer()); }},
        {"MPLS-TP", "Starting TPOAM Protocol Handler\n",
         "MPLS-TP Protocol Handler not started because it's not enabled\n",
         "MPLS-TP Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired,
         true, StartMode::kAny, [](S& s) { return s.GetTPOAMServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventTPOAM>(s.GetTPOAMServer()); }},
        {"ELMI", "Starting ELMI Protocol Handler\n", "ELMI Protocol Handler not started because it's not enabled\n",
         "ELMI Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetELMIServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventELMI>(s.GetELMIServer()); }},
        {"LISP", "Starting LISP Protocol Handler\n", "LISP Protocol Handler not started because it's not enabled\n",
         nullptr, StatsNeed::kOptional, true, StartMode::kAny, [](S& s) { return s.GetLISPServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventLISP>(s.GetLISPServer()); }},
        {"OpenFlow", "Starting OpenFlow Protocol Handler\n",
         "OpenFlow Protocol Handler not started because it's not enabled\n", nullptr, StatsNeed::kOptional, true,
         StartMode::kAny, [](S& s) { return s.GetOpenFlowServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventOpenFlow>(s.GetOpenFlowServer()); }},
        {"ISIS", "Starting ISIS Protocol Handler\n", "ISIS Protocol Handler not started because it's not enabled\n",
         "ISIS Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetISISServer()->IsEnabled(); }, nullptr},
        {"OAM", "Starting OAM Protocol Handler\n", "OAM Protocol Handler not started because it's not enabled\n",
         "OAM Protocol Handler could not be started since global stats don't exist\n", StatsNeed::kRequired, true,
         StartMode::kAny, [](S& s) { return s.GetOAMServer()->IsEnabled(); },
         [](S& s) { return MakeStartEvent<ConfigEventOAM>(s.GetOAMServer()); }},
        {"DOTONEX", "Starting DOTONEX Protocol Handler", nullptr, nullptr, StatsNeed::kNone, false,
         StartMode::kHostServerFirst, nullptr, nullptr},
        {"NETCONF", "Starting NETCONF Protocol Handler", nullptr, nullptr, StatsNeed::kNone, false,
         StartMode::kCpfOnly, nullptr, nullptr},
        {"BONDEDGRE", "Starting BONDEDGRE Protocol Handler", nullptr, nullptr, StatsNeed::kNone, false,
         StartMode::kCpfOnly, nullptr, nullptr},
    };

    const StartRow* row = nullptr;
    for (const StartRow& candidate : kRows) {
        if (protocol == EProtocolName(candidate.name)) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) {
        Trace(kTraceWarning, "ProtocolServer is unable to start Protocol (" + name + ") - Unrecognized Protocol\n");
        return false;
    }

    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (row->mode == StartMode::kCpfOnly && !cpf) {
        // These handlers exist only on a CPF-mode port; nothing is taken.
        Trace(kTraceError, name + " Protocol Handler can only be started in CPF mode\n");
        return false;
    }
    if (row->mode == StartMode::kHostServerFirst && !cpf) {
        if (auto start = CurrentHost().startProtocolServer) {
            start(sysconf(_SC_NPROCESSORS_ONLN), true);
        }
    }
    TakeDaemonUse(name);

    bool started = false;
    if (row->enabled && !row->enabled(*this)) {
        Trace(kTraceDebug, row->disabledText);
    } else {
        EmProto_EStatList* stats = nullptr;
        bool statsMissing = false;
        if (row->stats != StatsNeed::kNone && m_port != nullptr) {
            stats = FindStatList(m_port->GetStatLists(), EmProto_EStatId("EHAL", name));
            statsMissing = stats == nullptr && row->stats == StatsNeed::kRequired;
        } else if (row->stats == StatsNeed::kRequired) {
            statsMissing = true;
        }
        if (statsMissing) {
            Trace(kTraceError, row->statsText);
        } else {
            Trace(kTraceAnnounce, row->startText);
            EProtocolHandlerMaker maker = FindMaker(name);
            std::unique_ptr<EProtocolHandler> prototype(maker ? maker(m_port, row->passList ? stats : nullptr)
                                                              : nullptr);
            if (prototype) {
                StartHandler(*prototype);
            } else {
                Trace(kTraceError, "Unable to start protocol\n");
            }
            if (row->startEvent) {
                std::unique_ptr<EmProto_ConfigEvent> event = row->startEvent(*this);
                DispatchConfigEvent(name, *event);
            }
            started = IsProtocolRunning(name);
            if (started && name == "BGP") {
                Trace(kTraceAnnounce, "BGP Protocol Handler Started\n");
            }
            if (started && name == "RIP") {
                Trace(kTraceAnnounce, "RIP Protocol Handler Started\n");
            }
        }
    }
    if (!started) {
        // No handler runs under the name: the use taken above would keep the
        // package loaded with no port left to release it.
        ReleaseDaemonUse(name);
    }
    return started;
}

bool EProtocolServer::StopProtocol(const EmProto_eHal::EProtocolName& protocol)
{
    const std::string& name = protocol.GetName();
    Trace(kTraceError, "StopProtocol()\n");
    if (!IsProtocolRunning(name)) {
        Trace(kTraceError, "Unable to Stop Protocol " + name + ", it is not running\n");
        return false;
    }
    const bool stopped = StopHandler(name, Channel()) != 0;
    ReleaseDaemonUse(name);
    return stopped;
}

void EProtocolServer::StopAllProtocols()
{
    static const char* const kOrder[] = {"BGP",   "OSPF", "ISIS",  "RSVP", "RIP",    "RIPNG",   "IGMP", "LDP",
                                         "PIMSM", "MLD",  "OSPF3", "STP",  "EIGRP",  "BFD",     "LSPOAM",
                                         "CFM",   "LACP", "OAM",   "MPLS-TP", "ELMI", "LISP",  "OpenFlow"};
    for (const char* name : kOrder) {
        if (IsProtocolRunning(name)) {
            StopProtocol(name);
        }
    }
}

bool EProtocolServer::Shutdown()
{
    StopAllHandlers();
    if (auto shutdown = CurrentHost().shutdownMessageQueues) {
        shutdown();
    }
    return true;
}

void EProtocolServer::Reset()
{
    ClearHandlers();
    m_bgp->ResetToDefaults();
    m_ripCreated = 0;
}

bool EProtocolServer::StartNSMProtocolHandler(const EProtocolHandler* nsmPrototype)
{
    if (m_port == nullptr || !m_port->IsCPFMode()) {
        return true;
    }
    Trace(kTraceAnnounce, "Starting NSM Protocol Handler\n");
    if (nsmPrototype != nullptr) {
        StartHandler(*nsmPrototype);
    }
    Trace(kTraceAnnounce, "NSM Protocol Handler Started\n");
    if (auto init = CurrentHost().initMessageQueues) {
        init();
    }
    return true;
}

void EProtocolServer::CreateGlobalStatList(EmProto_EStatLists* lists, int groupType)
{
    if (lists == nullptr) {
        return;
    }
    for (const StatGroupRow& group : kStatGroups) {
        if (group.type != groupType) {
            continue;
        }
        for (const EmProto_EStatTable& table : EmProto_EStatTables::kGlobalTables) {
            if (std::string(table.listName) == group.protocol) {
                EmProto_EStatList list(EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, group.protocol));
                EmProto_FillStatList(list, table.rows, table.count);
                AddStatList(*lists, list);
            }
        }
        return;
    }
}

void EProtocolServer::CreateRIPServer()
{
    if (m_ripCreated != 0) {
        return;
    }
    auto* fresh = new ERIPServer;
    if (m_rip != fresh) {
        delete m_rip;
    }
    m_rip = fresh;
    m_rip->SetInterfaceTable(m_interfaceTable);
    m_ripCreated = 1;
}
