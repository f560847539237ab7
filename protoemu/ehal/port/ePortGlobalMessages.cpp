// The port's global messages: port-wide commands from the host (start and
// stop, trace levels, statistics switches, packet filters, record-name
// lists and configuration records, diagnostics).
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "eArchive.h"
#include "eEventData.h"
#include "eGlobalMessage.h"
#include "eInterfaceTable.h"
#include "eInterfaceTableTLV.h"
#include "eKeyNames.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "eProtocolDescriptor.h"
#include "eProtocolName.h"
#include "eProtocolServer.h"
#include "eSettings.h"
#include "eTlvRecord.h"

using EmProto_eHal::EmProto_EGlobalMessage;
using EmProto_eHal::EmProto_EOutgoingGlobalMessage;

namespace {

enum GlobalType : uint32_t {
    kNull = 0,
    kStart = 2,
    kStartAlso = 3,
    kStop = 4,
    kSetLogLevel = 5,
    kGlobalSet = 6,
    kShutdown = 8,
    kRecords = 21,
    kRecordNames = 22,
    kReportPeriod = 23,
    kPortCheckAnswer = 25,
    kRunningState = 28,
    kGetGlobalStats = 29,
    kARPFilterChange = 36,
    kPingFilterChange = 37,
    kRecords2 = 38,
    kRecordNames2 = 39,
    kTouchListener = 40,
    kHostData = 41,
    kSetIpV6TrafficClass = 47,
    kClearAllStatistics = 48,
    kSetArpRefreshTimer = 50,
    kSetArpRetryValues = 51,
    kPortCheck = 52,
    kStartPortIMCaptre = 53,
};

enum SetObjectType : uint32_t { kUnknownObject = 0, kNoObject = 1, kSetServerStats = 3, kApplicationCommand = 6 };

constexpr uint16_t kListenerPort = 4601;

EmProto_EArchive LoadingArchive(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

EmProto_EBlob StoreString(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << text;
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

// --- record-name lists ---------------------------------------------------------------

// Names installed by the host live here for the rest of the process: the
// lists hold pointers into this set, so a list replaced (or a port
// destroyed) never leaves a reader with released bytes. The set grows only
// by names never seen before.
std::mutex g_namesLock;              // guards g_names and the two lists while one is replaced
std::set<std::string> g_names;

void SetNameList(EmProto_NameList& list, const EmProto_EBlob& data)
{
    std::vector<std::string> names;
    const std::string bytes(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
    std::string current;
    for (char c : bytes) {
        if (c == '\0') {
            names.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // A last name without its NUL is still a name.
    if (!current.empty()) {
        names.push_back(current);
    }
    std::lock_guard<std::mutex> guard(g_namesLock);
    EmProto_NameList fresh;
    fresh.reserve(names.size());
    for (const std::string& name : names) {
        fresh.push_back(g_names.insert(name).first->c_str());
    }
    list.swap(fresh);
}

// --- configuration record handlers -------------------------------------------------------

ETlvHandlerMap<EPort>& PortRecordHandlers()
{
    static ETlvHandlerMap<EPort> handlers;
    return handlers;
}
ETlvHandlerMap<EmProto_EInterfaceTable>& InterfaceTableRecordHandlers()
{
    static ETlvHandlerMap<EmProto_EInterfaceTable> handlers;
    return handlers;
}
std::mutex g_handlersLock;  // guards the two handler maps

void InterfaceTableRecord(ETlvRecordReader& value, EPort* port)
{
    EProtocolServer& server = port->GetProtocolServer();
    EmProto_EAutoLock guard(server.GetInterfaceTableLock());
    DispatchTlvRecords(value, server.GetInterfaceTable(), InterfaceTableRecordHandlers());
}

void RegisterPortRecordHandlers()
{
    std::lock_guard<std::mutex> guard(g_handlersLock);
    AddTlvHandler<EPort>(PortRecordHandlers(), EmProto_InterfaceKeys::InterfaceTable, &InterfaceTableRecord);
    AddTlvHandler<EmProto_EInterfaceTable>(InterfaceTableRecordHandlers(), EmProto_InterfaceKeys::InterfaceList,
                                           &InterfaceListRecordHandler);
}

struct LoadTimeRegistration {
    LoadTimeRegistration() { RegisterInitCallback(&RegisterPortRecordHandlers); }
} g_loadTimeRegistration;

// --- the port check -----------------------------------------------------------------------

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Processes whose command line holds `text`, found in the process table.
uint32_t CountProcesses(const std::string& text)
{
    uint32_t count = 0;
    const std::string proc = EmProto_Path("/proc");
    DIR* dir = opendir(proc.c_str());
    if (dir == nullptr) {
        return 0;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            continue;
        }
        std::ifstream in(proc + "/" + pid + "/cmdline", std::ios::binary);
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find(text) != std::string::npos) {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

// Interfaces whose name holds `text`, from the kernel's interface list.
uint32_t CountInterfaces(const std::string& text)
{
    uint32_t count = 0;
    for (const std::string& line : ReadLines(EmProto_Path("/proc/net/dev"))) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name.find(text) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// Runs the queued registrations now (tests; the host runs them through
// InitProtocols).
void EmProto_RegisterPortRecordHandlers()
{
    RegisterPortRecordHandlers();
}

int EPort::ProcessGlobalMessage(const EmProto_eHal::EmProto_EMessage& message)
{
    EmProto_EGlobalMessage global;
    {
        EmProto_EArchive ar = LoadingArchive(message.GetData());
        global.SerializeIn(ar);
    }
    EmProto_EOutgoingGlobalMessage answer;
    bool answered = false;
    const uint32_t type = global.GetType();
    switch (type) {
    case kNull:
        Trace(kTraceDebug, "kNull Global Message Received\n");
        break;
    case 1:
    case 25:
    case 26:
    case 27:
        Trace(kTraceWarning, "Unimplemented Global Message\tType Received\n");
        break;
    case kStart:
    case kStartAlso:
        EnableStatsReporter(true);
        answered = ProcessStartStop(global, answer);
        break;
    case kStop:
        if (HasStatsReporter() && !m_protocolServer->HasRunningProtocols()) {
            EnableStatsReporter(false);
        }
        answered = ProcessStartStop(global, answer);
        break;
    case kSetLogLevel:
        SetLogLevel(global, false);
        break;
    case kGlobalSet:
        ProcessGlobalSetMessage(global);
        break;
    case kShutdown: {
        EmProto_eHal::EShutdownState state;
        EmProto_EArchive ar = LoadingArchive(global.GetData());
        state.SerializeIn(ar);
        if (state.GetMode() == EmProto_eHal::EShutdownState::kStopAllProtocols) {
            EmProto_EAutoLock guard(m_serverLock);
            Trace(kTraceAnnounce, "Stopping All Protocols\n");
            m_protocolServer->StopAllProtocols();
            Trace(kTraceAnnounce, "All Protocols Stopped\n");
        } else {
            Trace(kTraceError, "Error: Showdown Called with an unsupported Mode (" + std::to_string(state.GetMode()) + ")\n");
        }
        break;
    }
    case kRecords:
        ApplyRecords(global.GetData(), false);
        break;
    case kRecordNames:
        InstallRecordNames(global.GetData(), false);
        break;
    case kReportPeriod: {
        int32_t period = 0;
        EmProto_EArchive ar = LoadingArchive(global.GetData());
        ar >> period;
        SetStatsReportPeriod(period);
        break;
    }
    case kRunningState:
        answered = m_protocolServer->GetProtocolRunningState(global, answer);
        break;
    case kGetGlobalStats:
        Trace(kTraceDebug, "kGetGlobalStats Global Message\tReceived\n");
        EnableStatsReporter(true);
        break;
    case kARPFilterChange:
    case kPingFilterChange:
        SwitchFilter(type, global);
        break;
    case kRecords2:
        ApplyRecords(global.GetData(), true);
        break;
    case kRecordNames2:
        InstallRecordNames(global.GetData(), true);
        break;
    case kTouchListener: {
        // Only the attempt matters to the listener; its outcome is not looked at.
        const int fd = ESocket(AF_INET, SOCK_STREAM, 0);
        if (fd >= 0) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kListenerPort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            (void)connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            close(fd);
        }
        break;
    }
    case kHostData:
        SendDataToHost(global.GetData());
        break;
    case kSetIpV6TrafficClass:
        Trace(kTraceDebug, "kSetIpV6TrafficClass Message Received\n");
        m_protocolServer->HandleIpV6TrafficClassChange(global);
        break;
    case kClearAllStatistics:
        ClearAllStatistics();
        break;
    case kSetArpRefreshTimer:
        Trace(kTraceDebug, "kSetArpRefreshTimer Message Received\n");
        m_protocolServer->HandleArpRefreshTimerChange(global);
        break;
    case kSetArpRetryValues:
        Trace(kTraceDebug, "kSetArpRetryValues Message Received\n");
        m_protocolServer->HandleArpRetryTimerChange(global);
        break;
    case kPortCheck:
        RunPortCheck(global, answer);
        answered = true;
        break;
    case kStartPortIMCaptre:
        Trace(kTraceDebug, "kStartPortIMCaptre Message Received\n");
        m_protocolServer->StartPortIMCapture(global);
        break;
    default:
        Trace(kTraceWarning, "Non-existent Global Message Type Received\n");
        break;
    }
    if (answered) {
        SendGlobalAnswer(message, answer);
    }
    return 1;
}

void EPort::SendGlobalAnswer(const EmProto_eHal::EmProto_EMessage& message, const EmProto_EOutgoingGlobalMessage& answer)
{
    if (IsCPFMode()) {
        return;
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    answer.SerializeOut(ar);
    EmProto_EBlob body;
    ar.GetBlob(body);
    EmProto_eHal::EmProto_EOutgoingMessage out;
    out.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, body);
    out.SetClientId(message.GetClientId());
    PostEventToHost(out);
}

bool EPort::ProcessStartStop(const EmProto_EGlobalMessage& message, EmProto_EOutgoingGlobalMessage& answer)
{
    using StartStop = EProtocolDescriptor::PortStartStop;
    std::string name;
    {
        EmProto_EArchive ar = LoadingArchive(message.GetData());
        ar >> name;
    }
    answer.SetData(StoreString(name));
    const uint32_t type = message.GetType();
    if (name == "EPORT") {
        if (type == kStart || type == kStartAlso) {
            if (m_serverStarted.load()) {
                return false;
            }
            answer.SetType(kStart);
            StartProtocolServer();
            return true;
        }
        if (type == kStop) {
            answer.SetType(3);
            ShutdownProtocolServer();
            return true;
        }
        Trace(kTraceError, "Internal Error. Expected a Start or Stop Command\n");
        return false;
    }
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find(name);
    const StartStop rule = descriptor != nullptr ? descriptor->portStartStop : StartStop::kUnknown;
    if (rule == StartStop::kAccepted) {
        m_protocolServer->ProcessStartStopMessage(message, name);
        if (type == kStart || type == kStartAlso) {
            // Only a protocol that now runs is reported started: a start that
            // ran no handler (disabled, no statistics, unknown to the
            // server) gets no answer, as the host would otherwise count a
            // protocol that never came up.
            if (!m_protocolServer->IsProtocolRunning(name)) {
                Trace(kTraceError, "Protocol " + name + " did not start: no start response sent\n");
                return false;
            }
            answer.SetType(kStart);
            return true;
        }
        if (type == kStop) {
            answer.SetType(3);
            return true;
        }
        Trace(kTraceError,
              "Cannot Send Protocol Start/Stop Response Message because\tthe command was not Start or Stop. Command Was (" +
                  std::to_string(type) + ")\n");
        return false;
    }
    if (rule == StartStop::kIgnored) {
        return false;
    }
    Trace(kTraceError, "Don't know how to start/stop " + name + "(Unrecognized\tProtocol)\n");
    return false;
}

int EPort::ProcessGlobalSetMessage(const EmProto_EGlobalMessage& message)
{
    const uint32_t objectType = message.GetObjectType();
    switch (objectType) {
    case kUnknownObject:
        Trace(kTraceWarning, "Tried to Process a Global Set Message with Unknown Object\n");
        break;
    case kNoObject:
        Trace(kTraceWarning, "Tried to Process a Global Set Message with No Object\n");
        break;
    case kSetServerStats:
        Trace(kTraceDebug, "kSetServerStats Global Message Received\n");
        SetServerStats(message);
        break;
    case kApplicationCommand:
        Trace(kTraceDebug, "kApplicationCommand Message Received\n");
        break;
    default:
        Trace(kTraceWarning, "Tried to Process a Global Set Message with Invalid Object\tType (" +
                                 std::to_string(objectType) + ")\n");
        break;
    }
    return 0;
}

namespace {

// Kinds of the events that reach a protocol's handler through the port.
constexpr int kSetTraceLevelKind = 1;
constexpr int kClearStatisticsKind = 2;

}  // namespace

int EPort::SetLogLevel(const EmProto_EGlobalMessage& message, bool cpf)
{
    EmProto_eHal::ELogLevel record;
    {
        EmProto_EArchive ar = LoadingArchive(message.GetData());
        record.SerializeIn(ar);
    }
    const std::string protocol = record.GetProtocolName();
    const std::string levelText = record.GetLevel();
    RegisterTraceLevel(protocol, levelText, cpf, &m_tracer);
    Trace(kTraceAnnounce, "Received SetLogLevel For Protocol (" + protocol + ") Level=" + levelText + "\n");

    // The daemon-backed protocols take the level as an event of their own.
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find(protocol);
    if (descriptor != nullptr && descriptor->makeEvent) {
        CreateTrace(protocol, &m_tracer);
        const uint32_t level = static_cast<uint32_t>(EmProto_ETrace::LevelFromName(levelText));
        std::unique_ptr<EEventData> event = descriptor->makeEvent(level, kSetTraceLevelKind);
        m_protocolServer->DispatchTraceEvent(protocol, *event);
    }
    return 1;
}

int EPort::ClearAllStatistics()
{
    Trace(kTraceAnnounce, "Received ClearAllStatistics \n");
    std::vector<const EProtocolDescriptor*> reached;
    for (const EProtocolDescriptor& descriptor : EProtocolRegistry::All()) {
        if (descriptor.clearStatisticsOrder > 0 && descriptor.makeEvent) {
            reached.push_back(&descriptor);
        }
    }
    std::stable_sort(reached.begin(), reached.end(), [](const EProtocolDescriptor* a, const EProtocolDescriptor* b) {
        return a->clearStatisticsOrder < b->clearStatisticsOrder;
    });
    for (const EProtocolDescriptor* descriptor : reached) {
        std::unique_ptr<EEventData> event = descriptor->makeEvent(0, kClearStatisticsKind);
        m_protocolServer->DispatchTraceEvent(descriptor->name, *event);
    }
    return 1;
}

void EPort::SwitchFilter(uint32_t type, const EmProto_EGlobalMessage& message)
{
    int32_t install = 0;
    {
        EmProto_EArchive ar = LoadingArchive(message.GetData());
        ar >> install;
    }
    EFilterManagerBase* filters = GetFilterManager();
    if (type == kARPFilterChange) {
        static const uint16_t kArp[] = {0x0806};
        static const uint8_t kIcmpv6[] = {58};
        if (install != 0) {
            filters->AddMACTypes(1, kArp);
            filters->AddIPProtocols(1, kIcmpv6);
        } else {
            filters->RemoveMACTypes(1, kArp);
            filters->RemoveIPProtocols(1, kIcmpv6);
        }
        return;
    }
    static const uint8_t kIcmp[] = {1};
    static const uint8_t kEcho[] = {0, 8};
    static const uint8_t kEchoV6[] = {128, 129};
    if (install != 0) {
        filters->AddIPProtocols(1, kIcmp);
        filters->AddICMPTypes(2, kEcho);
        filters->AddICMPv6Types(2, kEchoV6);
    } else {
        filters->RemoveIPProtocols(1, kIcmp);
        filters->RemoveICMPTypes(2, kEcho);
        filters->RemoveICMPv6Types(2, kEchoV6);
    }
}

void EPort::InstallRecordNames(const EmProto_EBlob& data, bool second)
{
    (second ? m_recordNameBuffer2 : m_recordNameBuffer) = data;
    SetNameList(second ? RegisteredRecordNames2() : RegisteredStatNames(), data);
}

void EPort::ApplyRecords(const EmProto_EBlob& data, bool second)
{
    bool empty = false;
    {
        std::lock_guard<std::mutex> guard(g_handlersLock);
        empty = PortRecordHandlers().empty();
    }
    if (empty) {
        // A port used before the host ran the start-up registrations files
        // the handlers itself.
        RegisterPortRecordHandlers();
    }
    ETlvRecordReader reader(data.GetSize(), data.GetData(),
                            second ? &RegisteredRecordNames2() : nullptr);
    DispatchTlvRecords(reader, this, PortRecordHandlers());
}

void EPort::RunPortCheck(const EmProto_EGlobalMessage& message, EmProto_EOutgoingGlobalMessage& answer)
{
    int32_t tag = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    int32_t d = 0;
    uint32_t e = 0;
    int32_t f = 0;
    {
        EmProto_EArchive ar = LoadingArchive(message.GetData());
        ar >> tag >> b >> c >> d >> e >> f;
    }
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << tag << b << c;

    // The checks read the kernel's tables directly: no shell and no
    // intermediate files. The hardware filter's MAC entries, as the
    // filter lists them.
    std::vector<std::string> macLines;
    for (const std::string& line : ReadLines(EmProto_Path("/proc/net/hw_filter"))) {
        if (line.find("MAC") != std::string::npos) {
            macLines.push_back(line);
        }
    }
    std::string checked;
    if (!macLines.empty()) {
        if (f != 0) {
            const size_t wanted = static_cast<size_t>(c) + 1;
            checked = macLines[std::min(wanted, macLines.size()) - 1];
        } else {
            checked = macLines.front();
        }
    }
    out << static_cast<uint32_t>(checked.find("806") != std::string::npos ? 1 : 0);
    out << CountProcesses("InterfaceManager");
    out << e << static_cast<uint32_t>(d) << CountInterfaces("ovint" + std::to_string(d));

    EmProto_EBlob blob;
    out.GetBlob(blob);
    answer.Set(kPortCheckAnswer, blob);
}
