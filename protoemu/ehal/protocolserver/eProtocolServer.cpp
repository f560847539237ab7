#include "eProtocolServer.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "eArchive.h"
#include "eInterfaceTable.h"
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

int RunPackageLoader(const char* verb, const char* package)
{
    // The loader's command is cut to 63 characters, as the port's loader reads it.
    char command[64];
    std::snprintf(command, sizeof command, "%s %s %s", EmProto_Path("/opt/bin/pkgloader").c_str(), verb,
                  package != nullptr ? package : "");
    ESystem(command);
    return 0;
}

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

EProtocolServer::EProtocolServer() : EProtocolServerBase(nullptr), m_interfaceTable(new EmProto_EInterfaceTable)
{
    for (const EProtocolDescriptor& descriptor : EProtocolRegistry::All()) {
        RootSlot slot{&descriptor, nullptr};
        if (descriptor.makeRoot && !descriptor.lazyRoot) {
            slot.root = descriptor.makeRoot();
        }
        m_roots.push_back(std::move(slot));
    }
    PropagateInterfaceTable();
    ResetRoots();
}

EProtocolServer::EProtocolServer(EPortServices* port) : EProtocolServer()
{
    SetPort(port);
}

EProtocolServer::~EProtocolServer()
{
    ClearHandlers();
    DeleteDefaultHandler();
    ResetRoots();
    if (auto shutdown = CurrentHost().shutdownMessageQueues) {
        shutdown();
    }
    // In the reverse order of construction.
    while (!m_roots.empty()) {
        m_roots.pop_back();
    }
    delete m_interfaceTable;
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

void EProtocolServer::SetPort(EPortServices* port)
{
    m_port = port;
    m_managerPort = port;
}

void EProtocolServer::PropagateInterfaceTable()
{
    for (RootSlot& slot : m_roots) {
        if (slot.root && slot.descriptor->keepsInterfaceTable) {
            EmProto_EAutoLock guard(slot.root->GetLock());
            slot.root->SetInterfaceTable(m_interfaceTable);
        }
    }
}

// Back to defaults for the roots that reset with the server; a root made by
// the first table message is made anew by the next one.
void EProtocolServer::ResetRoots()
{
    for (RootSlot& slot : m_roots) {
        if (slot.root && slot.descriptor->resetsWithServer) {
            slot.root->ResetToDefaults();
        }
        if (slot.descriptor->lazyRoot) {
            slot.created = false;
        }
    }
}

EProtocolServer::RootSlot* EProtocolServer::FindSlot(const std::string& name)
{
    for (RootSlot& slot : m_roots) {
        if (slot.descriptor->name == name) {
            return &slot;
        }
    }
    return nullptr;
}

EProtocolRoot* EProtocolServer::FindRoot(const std::string& name)
{
    RootSlot* slot = FindSlot(name);
    return slot != nullptr ? slot->root.get() : nullptr;
}

EProtocolRoot* EProtocolServer::EnsureRoot(const std::string& name)
{
    RootSlot* slot = FindSlot(name);
    if (slot == nullptr || !slot->descriptor->makeRoot) {
        return nullptr;
    }
    if (slot->descriptor->lazyRoot && !slot->created) {
        slot->root = slot->descriptor->makeRoot();
        if (slot->descriptor->keepsInterfaceTable) {
            slot->root->SetInterfaceTable(m_interfaceTable);
        }
        slot->created = true;
    }
    return slot->root.get();
}

bool EProtocolServer::IsRootCreated(const std::string& name)
{
    RootSlot* slot = FindSlot(name);
    return slot != nullptr && slot->created;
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
    EPortServices* port = m_managerPort != nullptr ? m_managerPort : m_port;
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
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find(name);
    if (descriptor == nullptr) {
        return;
    }
    const EProtocolPackages& packages = descriptor->packages;
    if (users != 0 && !packages.loadOnEveryStart) {
        return;
    }
    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (packages.module != nullptr) {
        LoadPackage(packages.module);
    }
    if (const char* package = cpf ? packages.loadCpf : packages.load) {
        LoadPackage(package);
    }
}

void EProtocolServer::ReleaseDaemonUse(const std::string& name)
{
    const uint32_t users = CountDaemonUse(name, false);
    if (!loadPackagesOnDemand.load() || users != 0) {
        return;
    }
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find(name);
    if (descriptor == nullptr) {
        return;
    }
    const EProtocolPackages& packages = descriptor->packages;
    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (const char* package = cpf ? packages.removeCpf : packages.remove) {
        DeletePackage(package);
    }
    if (packages.module != nullptr) {
        DeletePackage(packages.module);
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

bool EProtocolServer::StartProtocol(const EmProto_eHal::EmProto_EGlobalMessage&,
                                    const EmProto_eHal::EProtocolName& protocol)
{
    using Rule = EProtocolStartRule;
    const std::string& name = protocol.GetName();
    Trace(kTraceDebug, "Attempting to start " + name + "\n");
    if (IsProtocolRunning(name)) {
        Trace(kTraceError, "Unable to Start Protocol " + name + " because it was already started\n");
        return false;
    }
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find(name);
    if (descriptor == nullptr || !descriptor->startable) {
        Trace(kTraceWarning, "ProtocolServer is unable to start Protocol (" + name + ") - Unrecognized Protocol\n");
        return false;
    }
    const Rule& rule = descriptor->start;

    const bool cpf = m_port != nullptr && m_port->IsCPFMode();
    if (rule.mode == Rule::Mode::kCpfOnly && !cpf) {
        // These handlers exist only on a CPF-mode port; nothing is taken.
        Trace(kTraceError, name + " Protocol Handler can only be started in CPF mode\n");
        return false;
    }
    if (rule.mode == Rule::Mode::kHostServerFirst && !cpf) {
        if (auto start = CurrentHost().startProtocolServer) {
            start(sysconf(_SC_NPROCESSORS_ONLN), true);
        }
    }
    TakeDaemonUse(name);

    bool started = false;
    EProtocolRoot* root = FindRoot(name);
    if (rule.disabledText != nullptr && (root == nullptr || !root->IsEnabled())) {
        Trace(kTraceDebug, rule.disabledText);
    } else {
        EmProto_EStatList* stats = nullptr;
        bool statsMissing = false;
        if (rule.stats != Rule::Stats::kNone && m_port != nullptr) {
            stats = FindStatList(m_port->GetStatLists(), EmProto_EStatId("EHAL", name));
            statsMissing = stats == nullptr && rule.stats == Rule::Stats::kRequired;
        } else if (rule.stats == Rule::Stats::kRequired) {
            statsMissing = true;
        }
        if (statsMissing) {
            Trace(kTraceError, rule.statsText != nullptr ? rule.statsText : "");
        } else {
            Trace(kTraceAnnounce, rule.startText != nullptr ? rule.startText : "");
            EProtocolHandlerMaker maker = FindMaker(name);
            std::unique_ptr<EProtocolHandler> prototype(maker ? maker(EmProto_PortOf(m_port), rule.passStats ? stats : nullptr)
                                                              : nullptr);
            if (prototype) {
                StartHandler(*prototype);
            } else {
                Trace(kTraceError, "Unable to start protocol\n");
            }
            if (rule.startEvent) {
                // A root the first table message makes is made here when
                // none came before the start.
                if (EProtocolRoot* eventRoot = EnsureRoot(name)) {
                    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> event = rule.startEvent(*eventRoot);
                    DispatchConfigEvent(name, *event);
                }
            }
            started = IsProtocolRunning(name);
            if (started && rule.startedText != nullptr) {
                Trace(kTraceAnnounce, rule.startedText);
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
    for (const EProtocolDescriptor& descriptor : EProtocolRegistry::All()) {
        if (descriptor.stoppedByStopAll && IsProtocolRunning(descriptor.name)) {
            StopProtocol(descriptor.name);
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
    ResetRoots();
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
    if (lists == nullptr || groupType == 0) {
        return;
    }
    for (const EProtocolDescriptor& descriptor : EProtocolRegistry::All()) {
        if (descriptor.statGroupType != groupType) {
            continue;
        }
        // A protocol without a statistic-name table never has a global list.
        for (const EmProto_EStatTable& table : EmProto_EStatTables::kGlobalTables) {
            if (descriptor.name == table.listName) {
                EmProto_EStatList list(EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, descriptor.name));
                EmProto_FillStatList(list, table.rows, table.count);
                AddStatList(*lists, list);
            }
        }
        return;
    }
}
