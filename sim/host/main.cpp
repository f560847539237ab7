// Stand-in for the port's host process. It loads libprotoemu the way the
// port's host does, initialises it in callback or poll mode, and drives one
// port whose protocols run on a CPU of its own: the port's CPU is played by
// this program too, with the system's own port runtime (EPort and its
// protocol server) behind the host's relay. Everything the library hands
// to its host, and every message between the library and the port's CPU,
// is printed; so are the learned information and learned records the port's
// protocols answer with, as learned-info XML and record lines.
//
//   protoemu-host [--mode callback|poll|both] [--plugin FILE] [CHUNK...]
//   protoemu-host --serve [--mode callback|poll] [--plugin FILE] CHUNK...
//   protoemu-host --make-chunk PROTOCOL on|off FILE [OPTION VALUE]...
//
// A CHUNK file is one configuration chunk as the host downloads it (word 0,
// the protocol's name and its zero byte, the protocol's archive). The
// first form is a demonstration that stops by itself: without CHUNK files
// it downloads the demonstration's chunks (the protocols whose entries name
// it, switched on), starts and stops the first chunk's protocol and reads
// the configuration back, while the port's clock stands still. --serve keeps the port running on real time: it
// downloads the chunks, starts the first chunk's protocol and then takes
// commands on its input (see --help) until "quit" or the end of its input.
// The third form writes a chunk for any protocol, switched on or off and
// otherwise at its defaults; for the protocols that take options, with the
// objects they describe. What the host knows of each protocol (its chunks,
// commands, replies and learned records) is the protocol's entry
// (eHostProtocols.h).
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eClock.h"
#include "eGlobalMessage.h"
#include "eComponentId.h"
#include "eDaemonAddress.h"
#include "eHostCommands.h"
#include "eHostStatNodes.h"
#include "eHostBoundary.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eHostLearnedPrinter.h"
#include "eHostProtocols.h"
#include "eMessage.h"
#include "eStatNode.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "eValuePair.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSSendRecvThread.h"
#include "eESData.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "eProtocolHandler.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolRoots.h"
#include "eProtocolServer.h"
#include "eProtocols.h"
#include "eSimHost.h"
#include "eSimPacketLayer.h"
#include "eStatList.h"
#include "eTableMessage.h"

using namespace HostBoundary;

namespace {
void ShowLine(const std::string& text);
}

// The statistics engine as the library imports it by name: every node is
// printed when it is created and when the library takes it back, and kept
// in between for the commands that show what nodes hold.
extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    if (EmProto_SimHost::CreateStatNode(record, static_cast<const EStatNode::Descriptor*>(tableBytes)) != 0) return -1;
    ShowLine("  <- StatApi_CreateNode " + std::string(record->path) + " (" + std::to_string(record->statCount) +
             " statistics)");
    return 0;
}

extern "C" int StatApi_RemoveNode(void* recordBytes)
{
    const auto* record = static_cast<const EStatNode::NodeRecord*>(recordBytes);
    if (record == nullptr) return -1;
    const std::string path(record->path, strnlen(record->path, sizeof record->path));
    if (EmProto_SimHost::RemoveStatNode(record) != 0) return -1;
    ShowLine("  <- StatApi_RemoveNode " + path);
    return 0;
}

extern "C" void StatApi_BusySpin(void* values)
{
    if (values == nullptr) return;
    std::atomic_ref<uint32_t> busy(*static_cast<uint32_t*>(values));
    uint32_t idle = 0;
    while (!busy.compare_exchange_weak(idle, 1)) idle = 0;
}

extern "C" void StatApi_BusyClear(void* values)
{
    if (values != nullptr) std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(values)).store(0);
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kGlobalProtocolStart = 2;
constexpr uint32_t kGlobalProtocolStop = 4;
constexpr uint32_t kGlobalSendConfigAllowed = 54;
// The port as the chassis operating system describes it.
constexpr uint32_t kPortTypeEthernet = 2;
constexpr uint16_t kCard = 1;
constexpr uint16_t kPortNumber = 1;
constexpr int32_t kFirstHostStatId = 1000;
// Where "ProtocolsReady" makes the library listen for client applications
// and for configuration requests, on the loopback address.
constexpr uint16_t kClientConnectionPort = 6101;
constexpr uint16_t kConfigRequestPort = 8008;

// Whether a listening socket could be bound to the loopback port now, as
// the library binds it (address reuse on).
bool LoopbackPortFree(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 || errno != EADDRINUSE;
    ::close(fd);
    return free;
}

// The names of the host's record types (ProtocolsSetStatNames); a record
// the host writes carries the index of its name here.
const char* const kHostRecordNames[] = {"PortType",           "PortLocalCPU",      "CardAndPortNumber",
                                        "MultiNicCapable",    "ProtocolsInitialize", "StatHandleMapping",
                                        "ProtocolsReady",     "GetIGMPServer"};
enum HostRecord : uint32_t {
    kRecPortType, kRecPortLocalCpu, kRecCardAndPort, kRecMultiNic, kRecInitialize, kRecStatMapping, kRecReady,
    kRecGetIgmpServer
};

std::string Hex(const uint8_t* p, size_t n, size_t max = 24)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < n && i < max; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        if (i) out += ' ';
        out += b;
    }
    if (n > max) out += " ...";
    return out;
}

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutBe32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

Bytes HostRecordOf(uint32_t type, const std::vector<uint32_t>& words)
{
    Bytes r;
    PutBe32(r, type);
    PutBe32(r, static_cast<uint32_t>(words.size() * 4));
    for (uint32_t w : words) PutBe32(r, w);
    return r;
}

using EmProto_SimHost::ChunkName;

template <typename T>
Bytes ArchivedBytes(const T& value)
{
    const EmProto_EBlob blob = EmProto_SimHost::ObjectArchive(value);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

EmProto_EBlob BlobOfArchive(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

template <typename T>
bool ReadArchived(T& value, const uint8_t* data, size_t length)
{
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(EmProto_EBlob(data, static_cast<unsigned>(length)), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        value.SerializeIn(ar);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string StringIn(const EmProto_EBlob& blob)
{
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(blob, false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        std::string text;
        ar >> text;
        return text;
    } catch (const std::exception&) {
        return "?";
    }
}

// An archived client message to the port: a global message of `type`
// whose body is the protocol name.
Bytes GlobalMessage(uint32_t type, const std::string& protocol)
{
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    body << protocol;
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(type, BlobOfArchive(body));
    EmProto_eHal::EmProto_EMessage message;
    const Bytes inner = ArchivedBytes(global);
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, EmProto_EBlob(inner.data(), static_cast<unsigned>(inner.size())));
    return ArchivedBytes(message);
}

// An event-service request (protocol message 56): event EVENT on the object
// at `path`, answered when carried out; with a value pair when `name` is
// not 0 (a signed 32-bit VALUE, as the withdrawals of RIP carry it).
EmProto_EBlob EventServiceRequest(uint32_t event, uint32_t instance, const EmProto_EComponentId& path, uint32_t name,
                                  int32_t value)
{
    EmProto_EESData request;
    request.event = event;
    request.instance = instance;
    request.flag = EmProto_EESData::kFlagBlocking;
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(path);
    request.components.push_back(objects);
    if (name != 0) {
        EValuePair pair;
        pair.SetValueInt32(name, value);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << pair;
        request.type = EmProto_EESData::kDataValuePair;
        ar.GetBlob(request.data);
    }
    EmProto_EBlob blob;
    request.ToBlob(blob);
    return blob;
}

// --- output --------------------------------------------------------------------------------

// The few texts the library and the port's runtime print on standard output
// themselves, and what the stand-in says they mean. Those that only trace
// progress are shown with --debug.
struct LibraryText {
    const char* prefix;
    bool debug;
    const char* meaning;  // shown after the text; null: the text says enough
};
const LibraryText kLibraryTexts[] = {
    {"Failed to run command", false,
     "(no package version file here: the library goes on with its default version)"},
    {"Processing  InterfaceTable Msg", true, "(the port's CPU takes the interface table)"},
    {"# core ", true, "(the OSPF engine counts the processors it may use)"},
};

// One line per kind of event; events of one kind that follow each other
// share a line. The port's protocols report from their own threads too.
//
// What the library prints on standard output itself comes through a pipe
// (Capture) and is shown as "  [library] TEXT" in its place among the
// stand-in's own lines: every line of the stand-in first shows what the
// library printed before it, and a thread shows what the protocols print
// while the stand-in waits.
class Output {
public:
    ~Output() { StopCapture(); }

    void SetDebug(bool on) { m_debug = on; }
    // Standard output becomes the pipe; the stand-in writes to a copy of
    // what it was. False (and everything goes straight) when that fails.
    bool Capture()
    {
        int fds[2];
        const int own = ::dup(STDOUT_FILENO);
        if (own < 0 || ::pipe(fds) != 0) return false;
        std::fflush(stdout);
        m_out = ::fdopen(own, "w");
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        m_pipe = fds[0];
        // Line by line, so each text reaches the pipe as it is printed.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        m_reader = std::thread([this] {
            while (!m_stopReader) {
                pollfd in{m_pipe, POLLIN, 0};
                if (::poll(&in, 1, 100) > 0) {
                    std::lock_guard<std::mutex> guard(m_lock);
                    FlushLocked();
                    ShowLibraryLocked();
                    std::fflush(m_out);
                }
            }
        });
        return true;
    }
    // What is still in the pipe is shown; standard output is the
    // stand-in's again.
    void StopCapture()
    {
        if (m_pipe < 0) return;
        m_stopReader = true;
        m_reader.join();
        std::fflush(stdout);
        std::lock_guard<std::mutex> guard(m_lock);
        FlushLocked();
        ShowLibraryLocked();
        if (!m_partial.empty()) ShowLibraryLine(m_partial);
        std::fflush(m_out);
        ::dup2(::fileno(m_out), STDOUT_FILENO);
        ::close(m_pipe);
        m_pipe = -1;
    }

    // Standard output is flushed before the lock is taken: a thread of the
    // library may hold it while it waits for room in the pipe.
    void Line(const std::string& text)
    {
        std::fflush(stdout);
        std::lock_guard<std::mutex> guard(m_lock);
        FlushLocked();
        ShowLibraryLocked();
        std::fprintf(m_out, "%s\n", text.c_str());
        std::fflush(m_out);
    }
    void Item(const std::string& label, const std::string& item)
    {
        std::fflush(stdout);
        std::lock_guard<std::mutex> guard(m_lock);
        if (label != m_label) {
            FlushLocked();
            ShowLibraryLocked();
            m_label = label;
        }
        m_items.push_back(item);
    }
    void Flush()
    {
        std::fflush(stdout);
        std::lock_guard<std::mutex> guard(m_lock);
        FlushLocked();
        ShowLibraryLocked();
        std::fflush(m_out);
    }

private:
    void FlushLocked()
    {
        if (m_label.empty()) return;
        std::string line = m_label + ":";
        for (const std::string& item : m_items) line += " " + item;
        std::fprintf(m_out, "%s\n", line.c_str());
        m_label.clear();
        m_items.clear();
    }
    void ShowLibraryLocked()
    {
        if (m_pipe < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_pipe, buffer, sizeof buffer)) > 0;) m_partial.append(buffer, size_t(n));
        for (size_t end; (end = m_partial.find('\n')) != std::string::npos;) {
            ShowLibraryLine(m_partial.substr(0, end));
            m_partial.erase(0, end + 1);
        }
    }
    void ShowLibraryLine(const std::string& text)
    {
        for (const LibraryText& known : kLibraryTexts) {
            if (text.rfind(known.prefix, 0) != 0) continue;
            if (known.debug && !m_debug) return;
            std::fprintf(m_out, "  [library] %s  %s\n", text.c_str(), known.meaning);
            return;
        }
        std::fprintf(m_out, "  [library] %s\n", text.c_str());
    }

    std::mutex m_lock;  // guards every field below but the reader's, and the writes to m_out
    std::FILE* m_out = stdout;
    std::string m_label;
    std::vector<std::string> m_items;
    int m_pipe = -1;        // the read end of what standard output has become
    std::string m_partial;  // a text the library has not ended yet
    bool m_debug = false;
    std::thread m_reader;
    std::atomic<bool> m_stopReader{false};
};

Output g_out;

void ShowLine(const std::string& text)
{
    g_out.Line(text);
}

// The library's statistics by the ids this host gave them.
std::map<int32_t, std::string> g_statNames;

struct StatBatch {
    int count = 0;
    std::vector<std::string> nonZero;
};

void PrintStats(const char* what, int32_t ovos, const std::vector<std::pair<int32_t, int32_t>>& values)
{
    std::string line = std::string("  <- ") + what + " [" + std::to_string(ovos) + "]: " +
                       std::to_string(values.size()) + " values";
    std::string shown;
    for (const auto& [id, value] : values) {
        if (value == 0) continue;
        const auto name = g_statNames.find(id);
        shown += (shown.empty() ? "" : ", ") + (name != g_statNames.end() ? name->second : std::to_string(id)) +
                 " = " + std::to_string(value);
    }
    g_out.Line(line + (shown.empty() ? ", all 0" : ", " + shown));
}

// --- the port's CPU ------------------------------------------------------------------------

std::string DescribeToCpu(const Bytes& bytes, std::string& item)
{
    EmProto_eHal::EmProto_EMessage message;
    if (!ReadArchived(message, bytes.data(), bytes.size())) {
        item = Hex(bytes.data(), bytes.size());
        return "  -> port CPU: unreadable";
    }
    if (message.GetType() == EmProto_eHal::EmProto_EMessage::kTable) {
        EmProto_eHal::EmProto_ETableMessage table;
        item = ReadArchived(table, message.GetData().GetData(), message.GetData().GetSize()) ? table.GetTableName() : "?";
        return "  -> port CPU: configuration";
    }
    if (message.GetType() == EmProto_eHal::EmProto_EMessage::kProtocol) {
        EmProto_eHal::EmProto_EProtocolMessage request;
        item = ReadArchived(request, message.GetData().GetData(), message.GetData().GetSize())
                   ? request.GetProtocolName().GetName() + " " + std::to_string(request.GetType()) + "/" +
                         std::to_string(request.GetSubType())
                   : "?";
        return "  -> port CPU: client message";
    }
    if (message.GetType() != EmProto_eHal::EmProto_EMessage::kGlobal) {
        item = "kind " + std::to_string(message.GetType());
        return "  -> port CPU: message";
    }
    EmProto_eHal::EmProto_EGlobalMessage global;
    ReadArchived(global, message.GetData().GetData(), message.GetData().GetSize());
    const EmProto_EBlob& data = global.GetData();
    switch (global.GetType()) {
    case 2: item = StringIn(data); return "  -> port CPU: start";
    case 4: item = StringIn(data); return "  -> port CPU: stop";
    case 21: item = std::to_string(data.GetSize()) + " bytes"; return "  -> port CPU: interface table records";
    case 22: item = std::to_string(std::count(data.GetData(), data.GetData() + data.GetSize(), 0)) + " names";
        return "  -> port CPU: the host's record names";
    case 23: {
        EmProto_EArchive ar;
        ar.SetBuffer(data, false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        int32_t period = 0;
        ar >> period;
        item = std::to_string(period) + " ms";
        return "  -> port CPU: report period";
    }
    case 28: {
        EmProto_eHal::EProtocolName name;
        item = ReadArchived(name, data.GetData(), data.GetSize()) ? name.GetName() : "?";
        return "  -> port CPU: running-state request";
    }
    case 29: item = "done"; return "  -> port CPU: statistics processed";
    default: item = std::to_string(global.GetType()); return "  -> port CPU: global message";
    }
}

// The lines a protocol's entry shows for a message the port's CPU sends its
// client; false when no entry takes the message.
bool ProtocolReplyLines(const Bytes& bytes, std::vector<std::string>& lines)
{
    for (const EmProto_SimHost::EHostProtocol& p : EmProto_SimHost::HostProtocols()) {
        if (p.replyLines && p.replyLines(bytes, lines)) return true;
    }
    return false;
}

std::string DescribeFromCpu(const Bytes& bytes, std::string& item)
{
    EmProto_eHal::EmProto_EOutgoingMessage message;
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    EmProto_EESReply reply;
    if (ReadArchived(message, bytes.data(), bytes.size()) &&
        message.GetType() == EmProto_eHal::EmProto_EOutgoingMessage::kProtocol &&
        ReadArchived(answer, message.GetData().GetData(), message.GetData().GetSize()) &&
        answer.GetType() == EmProto_eHal::EmProto_EOutgoingProtocolMessage::kTypeESReply &&
        ReadArchived(reply, answer.GetData().GetData(), answer.GetData().GetSize())) {
        item = "instance " + std::to_string(reply.sequence) + ", result " + std::to_string(reply.result) +
               (reply.text.empty() ? "" : ": " + reply.text);
        return "  <- port CPU: event-service reply";
    }
    if (ReadArchived(message, bytes.data(), bytes.size()) &&
        message.GetType() == EmProto_eHal::EmProto_EOutgoingMessage::kProtocol &&
        ReadArchived(answer, message.GetData().GetData(), message.GetData().GetSize())) {
        const EmProto_EBlob& data = answer.GetData();
        item = answer.GetProtocolName() + " " + std::to_string(answer.GetType()) + "/" +
               std::to_string(answer.GetSubType()) + ", " + std::to_string(data.GetSize()) + " bytes" +
               (data.GetSize() != 0 ? ": " + Hex(data.GetData(), data.GetSize()) : "");
        return "  <- port CPU: client reply";
    }
    if (!ReadArchived(message, bytes.data(), bytes.size()) ||
        message.GetType() != EmProto_eHal::EmProto_EOutgoingMessage::kGlobal ||
        !ReadArchived(global, message.GetData().GetData(), message.GetData().GetSize())) {
        item = Hex(bytes.data(), bytes.size());
        return "  <- port CPU: message";
    }
    const EmProto_EBlob& data = global.GetData();
    switch (global.GetType()) {
    case 2: item = StringIn(data); return "  <- port CPU: started";
    case 3: item = StringIn(data); return "  <- port CPU: stopped";
    case 5: {
        EProtocolRunningState state;
        if (!ReadArchived(state, data.GetData(), data.GetSize())) {
            item = "?";
        } else {
            item = state.GetName() + (state.GetState() == EProtocolRunningState::kRunning ? " running" : " not running");
        }
        return "  <- port CPU: running state";
    }
    case 6: {
        EmProto_EStatList list(false);
        std::vector<int32_t> ids;
        if (ReadArchived(list, data.GetData(), data.GetSize())) list.GetStatIds(ids);
        item = std::to_string(ids.size()) + " statistics";
        return "  <- port CPU: statistics report";
    }
    default: item = std::to_string(global.GetType()); return "  <- port CPU: global message";
    }
}

// A protocol handler of the port's CPU that only counts itself configured
// and running, for the protocols whose entries say the CPU plays them: no
// engine of these protocols runs toward a device yet.
class DemoHandler final : public EProtocolHandler {
public:
    DemoHandler(EPort* port, EmProto_EStatList* stats, const EmProto_SimHost::EHostProtocol& protocol)
        : EProtocolHandler(port), m_stats(stats), m_protocol(&protocol)
    {
    }
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new DemoHandler(*this); }
    void Start() override { Count(1); }
    void Stop() override { Count(0); }
    bool MatchesProtocolName(const std::string& name) const override { return name == m_protocol->name; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    std::string GetProtocolName() const override { return m_protocol->name; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

private:
    void Count(int32_t running)
    {
        if (m_stats == nullptr || m_protocol->configuredStat < 0) return;
        m_stats->SetStat(m_protocol->configuredStat, 1);
        m_stats->SetStat(m_protocol->runningStat, running);
    }
    EmProto_EStatList* m_stats;  // the port's list of the protocol; not owned
    const EmProto_SimHost::EHostProtocol* m_protocol;  // the protocol's entry, filed for the process
};

// The daemons --daemon moved.
std::set<std::string>& MovedDaemons()
{
    static std::set<std::string> moved;
    return moved;
}

// The stand-ins the walk without CHUNK files runs in the process, by the
// protocol they serve, with the statistics each start of it waits for.
struct DemoStandIn {
    std::string protocol;
    std::string daemon;
    std::unique_ptr<EmProto_SimHost::EHostDaemonStandIn> standIn;
};
std::vector<DemoStandIn>& DemoStandIns()
{
    static std::vector<DemoStandIn> standIns;
    return standIns;
}

// Each protocol of the walk's chunks with a stand-in of its own daemon not
// moved by --daemon: the stand-in listens on a free loopback port, and the
// daemon's link goes there; false (and why) when one cannot listen.
bool StartDemoStandIns(const std::set<std::string>& walked)
{
    for (const EmProto_SimHost::EHostProtocol& protocol : EmProto_SimHost::HostProtocols()) {
        if (walked.count(protocol.name) == 0 || !protocol.demoStandIn || protocol.daemon.empty()) continue;
        if (MovedDaemons().count(protocol.daemon) != 0) continue;
        EDaemonAddress* address = EDaemonAddress::Find(protocol.daemon);
        if (address == nullptr) continue;
        std::unique_ptr<EmProto_SimHost::EHostDaemonStandIn> standIn = protocol.demoStandIn();
        if (standIn == nullptr || standIn->Port() == 0) {
            std::fprintf(stderr, "protoemu-host: %s's stand-in cannot listen on the loopback address\n",
                         protocol.daemon.c_str());
            return false;
        }
        address->SetPort(standIn->Port());
        MovedDaemons().insert(protocol.daemon);
        g_out.Line("-> " + protocol.daemon + "'s stand-in (" + protocol.name + ") listening on 127.0.0.1:" +
                   std::to_string(standIn->Port()));
        DemoStandIns().push_back({protocol.name, protocol.daemon, std::move(standIn)});
    }
    return true;
}

void RegisterDemoHandlers()
{
    for (const EmProto_SimHost::EHostProtocol& protocol : EmProto_SimHost::HostProtocols()) {
        if (!protocol.playedByCpu) continue;
        if (!protocol.daemon.empty() && MovedDaemons().count(protocol.daemon) != 0) continue;
        const EmProto_SimHost::EHostProtocol* entry = &protocol;
        EProtocolServer::RegisterHandler(protocol.name, [entry](EPort* port, EmProto_EStatList* stats) {
            return new DemoHandler(port, stats, *entry);
        });
    }
}

// A log text of several lines, its later lines indented under the first.
std::string LogText(const char* text)
{
    std::string out = text != nullptr ? text : "";
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    for (size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) out.insert(at + 1, "     ");
    return out;
}

// Set when the port said that one of its daemons is gone: the run ends
// with status 3.
std::atomic<bool> g_daemonLost{false};

// The port's CPU: the port runtime with its protocol server. What the host
// relays to it is processed at once; what it sends the host waits here
// until the host relays it to the library.
class PortCpu {
public:
    PortCpu()
    {
        m_port.SetPortNumber(kPortNumber);
        m_port.SetCardNumber(kCard);
        m_port.SetPortType(EPort::kPortTypeEthernet);
        EPortCallbacks callbacks;
        callbacks.sendEvent = &PortCpu::OnEvent;
        callbacks.eventLog = &PortCpu::OnEventLog;
        // IS-IS frames go out on the system interfaces it names.
        EmProto_SimHost::PacketLayer::Fill(callbacks);
        callbacks.userData = this;
        m_port.SetCallbackTable(callbacks);
    }

    // The port runs as a CPF port: its protocols hand their learned
    // information to the CPF side rather than to their clients.
    void SetCpfMode() { m_port.SetCPFMode(); }

    // Power-up: the port's protocol server starts, and the port says so.
    void Boot()
    {
        const Bytes start = GlobalMessage(kGlobalProtocolStart, "EPORT");
        Deliver(start);
    }
    // On a CPF port the host's messages reach the port as the CPF side's
    // would: a CPF port takes none from its host.
    void Deliver(const Bytes& bytes)
    {
        EmProto_eHal::EmProto_EMessage message;
        if (!ReadArchived(message, bytes.data(), bytes.size())) return;
        if (m_port.IsCPFMode()) {
            m_port.ProcessCPFMessage(message);
        } else {
            m_port.ProcessMessage(message);
        }
    }
    // Until the port's list of `protocol` holds each (id, value), at most a
    // few seconds; false when it did not.
    bool WaitForStatistics(const std::string& protocol, const std::vector<std::pair<uint32_t, uint32_t>>& values)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            EmProto_EStatList* list = FindStatList(m_port.GetStatLists(), EmProto_EStatId("EHAL", protocol));
            bool all = list != nullptr;
            for (std::size_t i = 0; all && i < values.size(); ++i) {
                bool found = false;
                all = list->GetStat(static_cast<int32_t>(values[i].first), found) ==
                          static_cast<int32_t>(values[i].second) &&
                      found;
            }
            if (all) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool IsRunning(const std::string& protocol) { return m_port.GetProtocolServer().IsProtocolRunning(protocol); }
    // The port's statistics report, at once rather than after its report
    // period.
    void Report() { m_port.SendGlobalStats(EmProto_eHal::EmProto_EClientID()); }
    std::vector<Bytes> TakeReports()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::move(m_reports);
    }

private:
    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<PortCpu*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_reports.push_back(ArchivedBytes(message));
        return true;
    }

    // The port's critical events, as its host's event log takes them: shown
    // as they come; one that says a daemon is gone is an error of the run.
    static bool OnEventLog(int, int, int, int, const char* text, const char*, const char*, const char*, void*)
    {
        const std::string line = LogText(text);
        g_out.Line("  <- port CPU: event log: " + line);
        if (EmProto_eHal::OvOSSendRecvThread::SaysDaemonLost(line + "\n")) {
            g_daemonLost = true;
            std::fprintf(stderr, "protoemu-host: error: a daemon of the port is gone (%s)\n", line.c_str());
        }
        return true;
    }

    std::mutex m_lock;  // guards m_reports: the port reports from its own threads too
    std::vector<Bytes> m_reports;
    EPort m_port;
};

// --- callbacks of callback mode ------------------------------------------------------------

struct DownloadCursor {
    const std::vector<Bytes>* chunks;
    size_t next;
};

std::vector<Bytes> g_sentChunks;
std::vector<Bytes> g_toPortCpu;  // relayed to the port's CPU by the next pump
std::vector<std::pair<int32_t, int32_t>> g_setValues;
std::vector<std::pair<int32_t, int32_t>> g_changeValues;
int32_t g_statPort = 0;

const char* const* g_names = nullptr;  // the key names, from slot 19
size_t g_nameCount = 0;

const char* KeyName(uint32_t type) { return type < g_nameCount ? g_names[type] : "?"; }

int32_t Signed(HostWord w) { return static_cast<int32_t>(static_cast<intptr_t>(w)); }

int CbLog(HostWord* r)
{
    g_out.Line("  <- LogMsg [" + std::to_string(Signed(r[1])) + "] " + LogText(reinterpret_cast<const char*>(r[3])));
    return 0;
}
int CbMessage(const std::string& what, HostWord* r)
{
    g_out.Line("  <- " + what + " [" + std::to_string(Signed(r[1])) + "] " + std::to_string(r[2]) + " bytes");
    return 0;
}
// Client messages come in runs: one line per run.
int CbClientMessage(const std::string& what, HostWord* r)
{
    g_out.Item("  <- " + what + " [" + std::to_string(Signed(r[1])) + "]", std::to_string(r[2]) + " bytes");
    return 0;
}
int CbToClient(HostWord connection, HostWord* r)
{
    return CbClientMessage("SendMsgToClient connection " + std::to_string(connection), r);
}
int CbBroadcast(HostWord* r) { return CbClientMessage("BroadcastMsgToClients", r); }
int CbToPortCpu(HostWord* r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(r[3]);
    g_toPortCpu.emplace_back(p, p + (p != nullptr ? r[2] : 0));
    return 0;
}
int CbRequirements(HostWord* r) { return CbMessage("CallHostInterfaceRequirements", r); }
int CbGetChunk(HostWord context, HostWord* r)
{
    auto* d = reinterpret_cast<DownloadCursor*>(context);
    if (d->next >= d->chunks->size()) {
        r[2] = 0;
        r[3] = 0;
        return 0;
    }
    const Bytes& c = (*d->chunks)[d->next++];
    r[2] = c.size();
    r[3] = reinterpret_cast<HostWord>(c.data());
    return 0;
}
int CbSendChunk(HostWord, HostWord* r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(r[3]);
    g_sentChunks.emplace_back(p, p + (p != nullptr ? r[2] : 0));
    return 0;
}
// One call per value: gathered and printed as one batch.
int CbSetValues(HostWord* r)
{
    g_statPort = Signed(r[1]);
    g_setValues.emplace_back(Signed(r[2]), Signed(r[3]));
    return 0;
}
int CbChangeValues(HostWord* r)
{
    g_statPort = Signed(r[1]);
    g_changeValues.emplace_back(Signed(r[2]), Signed(r[3]));
    return 0;
}
int CbRegisterNames(HostWord* r)
{
    const auto* names = reinterpret_cast<const char* const*>(r[2]);
    auto* ids = reinterpret_cast<int32_t*>(r[3]);
    for (HostWord i = 0; i < r[1]; ++i) {
        ids[i] = kFirstHostStatId + static_cast<int32_t>(i);
        g_statNames[ids[i]] = names[i];
    }
    g_out.Line("  <- CallHostRegisterNames: " + std::to_string(r[1]) + " statistics");
    return 0;
}
int CbStatGroups(HostWord* r)
{
    const auto* names = reinterpret_cast<const char* const*>(r[3]);
    const auto* states = reinterpret_cast<const int32_t*>(r[4]);
    const auto* counts = reinterpret_cast<const int32_t*>(r[5]);
    std::string line = "  <- RegisterStatGroups [" + std::to_string(Signed(r[1])) + "]:";
    for (HostWord i = 0; i < r[2]; ++i) {
        line += " " + std::string(names[i]) + "(state " + std::to_string(states[i]) + ", " +
                std::to_string(counts[i]) + " ids)";
    }
    g_out.Line(line);
    return 0;
}
int CbEnable(HostWord* r)
{
    g_out.Line("  <- EnableStatGroup [" + std::to_string(Signed(r[1])) + "] " + reinterpret_cast<const char*>(r[2]) +
               " " + std::to_string(r[3]));
    return 0;
}
int CbServerState(HostWord* r) { return CbMessage("ProtocolServerState", r); }
int CbFrame(HostWord* r) { return CbMessage("Transmit frame", r); }
int CbKeyNames(HostWord* r)
{
    g_nameCount = r[1];
    g_names = reinterpret_cast<const char* const*>(r[2]);
    g_out.Line("  <- CallHostKeyNames: " + std::to_string(g_nameCount) + " names");
    return 0;
}
int CbIgmp(HostWord* r)
{
    g_out.Line("  <- ProcessIGMPMessage [" + std::to_string(Signed(r[1])) + "] " + (r[2] == 0 ? "started" : "stopped"));
    return 0;
}

void FlushStatBatches()
{
    if (!g_changeValues.empty()) PrintStats("ChangeIntegerStatValues", g_statPort, g_changeValues);
    if (!g_setValues.empty()) PrintStats("SetIntegerStatValues", g_statPort, g_setValues);
    g_changeValues.clear();
    g_setValues.clear();
}

template <typename F>
HostWord Fn(F f)
{
    return reinterpret_cast<HostWord>(f);
}

// --- the demonstration ---------------------------------------------------------------------

class Host {
public:
    Host(void* lib, bool poll, bool cpf = false) : m_poll(poll)
    {
        if (cpf) m_cpu.SetCpfMode();
        m_init = reinterpret_cast<int (*)(HostWord*)>(dlsym(lib, "InitProtocols"));
        for (HostWord& w : m_table) w = 0;
        m_table[0] = poll ? kPollMode : kCallbackMode;
        if (!poll) {
            HostWord* s = m_table + kFirstSlotWord;
            s[kSendMsgToClient] = Fn(&CbToClient);
            s[kBroadcastMsgToClients] = Fn(&CbBroadcast);
            s[kSendMsgToPortCPU_SM] = Fn(&CbToPortCpu);
            s[kCallHostInterfaceRequirements] = Fn(&CbRequirements);
            s[kCallHostGetConfigChunk] = Fn(&CbGetChunk);
            s[kCallHostSendConfigChunk] = Fn(&CbSendChunk);
            s[kSetIntegerStatValues] = Fn(&CbSetValues);
            s[kChangeIntegerStatValues] = Fn(&CbChangeValues);
            s[kCallHostRegisterNames] = Fn(&CbRegisterNames);
            s[kRegisterStatGroups] = Fn(&CbStatGroups);
            s[kEnableStatGroup] = Fn(&CbEnable);
            s[kProtocolServerState] = Fn(&CbServerState);
            s[kLogMsg] = Fn(&CbLog);
            s[kTransmitIPFrame] = Fn(&CbFrame);
            s[kTransmitISOFrame] = Fn(&CbFrame);
            s[kTransmitRawFrame] = Fn(&CbFrame);
            s[kCallHostKeyNames] = Fn(&CbKeyNames);
            s[kProcessIGMPMessage] = Fn(&CbIgmp);
        }
    }

    bool Init()
    {
        if (m_init == nullptr) return false;
        const int rc = m_init(m_table);
        g_out.Line("InitProtocols (" + std::string(m_poll ? "poll" : "callback") + " mode): " + std::to_string(rc) +
                   ", " + std::to_string(m_poll ? kPollEntryCount : kCallbackEntryCount) + " entry points, words of " +
                   std::to_string(sizeof(HostWord)) + " bytes");
        if (rc != 0) return false;
        g_out.Line(std::string("library version ") + Entry<VersionEntry>(kCbGetVersion, kPlGetVersion)());
        if (m_poll) {
            HostWord record[3] = {0, 0, 0};
            Record(kCbGetVersion, kPlGetKeyNames, record);
            g_nameCount = record[1];
            g_names = reinterpret_cast<const char* const*>(record[2]);
            g_out.Line(std::to_string(g_nameCount) + " key names");
        }
        // The names of the host's own records, before any port is open.
        HostWord names[3] = {0, std::size(kHostRecordNames), Fn(kHostRecordNames)};
        g_out.Line("-> ProtocolsSetStatNames (" + std::to_string(names[1]) +
                   " record names): " + std::to_string(Record(kCbSetStatNames, kPlSetStatNames, names)));
        return true;
    }

    // False when the port refused the download: nothing is started.
    bool Run(const std::vector<Bytes>& chunks)
    {
        if (!Open(chunks)) return false;
        const std::string first = chunks.empty() ? std::string() : ChunkName(chunks.front());
        const std::vector<std::pair<uint32_t, uint32_t>> cued = CueStandInStatistics(first);
        Message(kGlobalProtocolStart, first, "start");
        if (!cued.empty() && m_cpu.IsRunning(first)) {
            // The daemon's statistics come on the link's own thread: the
            // report waits for them (a bounded wait). A root switched off
            // starts nothing that could send them.
            const bool arrived = m_cpu.WaitForStatistics(first, cued);
            g_out.Line(std::string("-> ") + (arrived ? "the statistics of " + first + "'s daemon stand-in reached the port"
                                                     : "the statistics of " + first +
                                                           "'s daemon stand-in did not reach the port"));
        }
        g_out.Line("-> the port's CPU reports its statistics");
        m_cpu.Report();
        Pump();
        Message(kGlobalProtocolStop, first, "stop");
        Message(kGlobalSendConfigAllowed, first, "configuration sync");

        ReadBack();
        Damaged();
        Close();
        PrintStandInRecords();
        return true;
    }

    // The port runs on real time: the first chunk's protocol is started,
    // then the host takes commands from its input until "quit", the end of
    // its input or a stop signal, relaying what comes back meanwhile.
    bool Serve(const std::vector<Bytes>& chunks, const volatile std::sig_atomic_t& stop)
    {
        if (!Open(chunks)) return false;
        m_protocol = ChunkName(chunks.front());
        Message(kGlobalProtocolStart, m_protocol, "start");
        g_out.Line("-> ready for commands");
        std::string pending;
        bool open = true;
        while (open && !stop) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, 1, 100) > 0) {
                char buffer[512];
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n <= 0) {
                    open = false;
                } else {
                    pending.append(buffer, static_cast<size_t>(n));
                }
            }
            for (size_t end; open && (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                open = Command(line);
            }
            Pump();
        }
        Message(kGlobalProtocolStop, m_protocol, "stop");
        Close();
        return true;
    }

private:
    // The statistics the stand-in of `protocol`'s daemon sends at its start.
    static std::vector<std::pair<uint32_t, uint32_t>> CueStandInStatistics(const std::string& protocol)
    {
        for (DemoStandIn& s : DemoStandIns()) {
            if (s.protocol == protocol) return s.standIn->CueStatistics();
        }
        return {};
    }
    static void PrintStandInRecords()
    {
        for (DemoStandIn& s : DemoStandIns()) {
            const std::vector<std::string> lines = s.standIn->TakeRecord();
            g_out.Line("-> what " + s.daemon + "'s stand-in was told (" + std::to_string(lines.size()) + " lines):");
            for (const std::string& line : lines) g_out.Line("   " + s.daemon + " " + line);
        }
    }

    // False when the port refused the download; the port is closed again.
    bool Open(const std::vector<Bytes>& chunks)
    {
        HostWord open[3] = {0, m_ovos, 0};
        const int opened = Record(kCbOpenPort, kPlOpenPort, open);
        m_port = open[2];
        g_out.Line("-> ProtocolsOpenPort (OvOS handle " + std::to_string(open[1]) + "): " + std::to_string(opened) +
                   ", protocols handle " + std::to_string(m_port));
        HostWord client[3] = {0, 7, 0};
        Record(kCbRegisterClient, kPlRegisterClient, client);
        m_client = client[2];
        DescribePort();
        StartServices();

        g_out.Line("-> the port's CPU boots (card " + std::to_string(kCard) + ", port " + std::to_string(kPortNumber) +
                   ")");
        m_cpu.Boot();
        Pump();

        if (Download(chunks) == 0) {
            SendInterfaceTables(chunks);
            for (const Bytes& c : chunks) KeepChunk(c);
            return true;
        }
        std::fprintf(stderr, "protoemu-host: the port refused the download (result -1, its reason above); "
                             "nothing started\n");
        Close();
        return false;
    }

    // The port's interface table comes as the client's configuration: the
    // download skips it.
    void SendInterfaceTables(const std::vector<Bytes>& chunks)
    {
        for (const Bytes& c : chunks) {
            const Bytes table = EmProto_SimHost::InterfaceTableMessage(c);
            if (!table.empty()) ClientMessage(table, "the interface table of the " + ChunkName(c) + " chunk");
        }
    }

    void Close()
    {
        HostWord close[3] = {0, 0, m_port};
        g_out.Line("-> ProtocolsClosePort: " + std::to_string(Record(kCbClosePort, kPlClosePort, close)));
        g_out.Line("-> ProtocolsShutdown: " + std::to_string(Entry<NoArgEntry>(kCbShutdown, kPlShutdown)()));
    }

    // One command line; false ends the session. A command of a protocol
    // goes to the protocol it names after its verb, else to the one started
    // or stopped last.
    bool Command(const std::string& line)
    {
        std::istringstream in(line);
        EmProto_SimHost::Words words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) return true;
        const std::string verb = words.front();
        words.erase(words.begin());
        std::string said = verb;
        for (const std::string& w : words) said += " " + w;
        if (verb == "quit" && words.empty()) return false;
        if ((verb == "start" || verb == "stop") && words.size() <= 1) {
            if (!words.empty()) m_protocol = words.front();
            Message(verb == "start" ? kGlobalProtocolStart : kGlobalProtocolStop, m_protocol, verb.c_str());
            g_out.Line("-> done: " + said);
            return true;
        }
        std::string protocol = m_protocol;
        if (!words.empty() && EmProto_SimHost::KnownChunkProtocol(words.front())) {
            protocol = words.front();
            words.erase(words.begin());
        }
        if (verb == "es") return EventService(protocol, words, line);
        const EmProto_SimHost::EHostCommand* command = EmProto_SimHost::FindHostCommand(protocol, verb);
        if (command == nullptr) {
            g_out.Line("-> unknown command for " + protocol + ": " + line + " (try --help)");
            return true;
        }
        EmProto_SimHost::EHostCommandContext context{protocol, LastChunk(protocol)};
        std::vector<EmProto_SimHost::EHostStep> steps;
        const std::string refused = command->run(context, words, steps);
        if (!refused.empty()) {
            g_out.Line("-> " + refused + " (try --help): " + line);
            return true;
        }
        for (const EmProto_SimHost::EHostStep& step : steps) Carry(step);
        Pump();
        g_out.Line("-> done: " + said);
        return true;
    }

    void Carry(const EmProto_SimHost::EHostStep& step)
    {
        if (!step.message.empty()) {
            ClientMessage(step.message, step.what);
        } else if (!step.download.empty()) {
            if (Download(step.download) == 0) {
                SendInterfaceTables(step.download);
                for (const Bytes& c : step.download) KeepChunk(c);
            }
        } else if (step.lines) {
            for (const std::string& text : step.lines()) g_out.Line(text);
        }
    }

    // The chunk of each protocol as the port took it last.
    void KeepChunk(const Bytes& chunk)
    {
        const std::string name = ChunkName(chunk);
        for (Bytes& kept : m_chunks) {
            if (ChunkName(kept) == name) {
                kept = chunk;
                return;
            }
        }
        m_chunks.push_back(chunk);
    }
    Bytes LastChunk(const std::string& protocol) const
    {
        for (const Bytes& kept : m_chunks) {
            if (ChunkName(kept) == protocol) return kept;
        }
        return {};
    }

    // "es EVENT PATH [NAME VALUE]": an event-service request to the
    // protocol; its reply comes back later, as the engine carries it out.
    bool EventService(const std::string& protocol, const EmProto_SimHost::Words& words, const std::string& line)
    {
        uint32_t event = 0, name = 0, magnitude = 0;
        EmProto_EComponentId object;
        const bool paired = words.size() == 4;
        const bool negative = paired && !words[3].empty() && words[3][0] == '-';
        const bool taken =
            (words.size() == 2 || paired) && EmProto_SimHost::ChunkValue::Number(words[0], 0, 0xFFFFFFFFu, event) &&
            EmProto_SimHost::ReadPath(words[1], object) &&
            (!paired || (EmProto_SimHost::ChunkValue::Number(words[2], 1, 0xFFFFFFFFu, name) &&
                         EmProto_SimHost::ChunkValue::Number(negative ? words[3].substr(1) : words[3], 0,
                                                             negative ? 0x80000000u : 0x7FFFFFFFu, magnitude)));
        if (!taken) {
            g_out.Line("-> es: needs EVENT PATH [NAME VALUE]: " + line);
            return true;
        }
        const int32_t value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
        const uint32_t instance = ++m_instance;
        ClientMessage(EmProto_SimHost::ProtocolMessage(EmProto_eHal::EmProto_EProtocolMessage::kTypeESData, 0, protocol,
                                                       EventServiceRequest(event, instance, object, name, value)),
                      "es " + std::to_string(event) + " " + object.ToString() + " (instance " + std::to_string(instance) +
                          ")");
        g_out.Line("-> done: es");
        return true;
    }

    void ClientMessage(const Bytes& m, const std::string& what)
    {
        HostWord record[4] = {0, m_port, m.size(), Fn(m.data())};
        const int rc = Entry<ClientRecordEntry>(kCbGlobalMessage, kPlGlobalMessage)(m_client, record);
        g_out.Line("-> " + what + ": " + std::to_string(rc));
        Pump();
    }

    template <typename F>
    F Entry(size_t cb, size_t poll) const
    {
        return reinterpret_cast<F>(m_poll ? m_table[kPollEntryWord + poll] : m_table[kCallbackEntryWord + cb]);
    }
    int Record(size_t cb, size_t poll, HostWord* record) { return Entry<RecordEntry>(cb, poll)(record); }

    // What the chassis operating system tells the library about the port.
    void DescribePort()
    {
        Bytes block = HostRecordOf(kRecPortType, {kPortTypeEthernet});
        for (const Bytes& more : {HostRecordOf(kRecPortLocalCpu, {1}), HostRecordOf(kRecCardAndPort, {kCard, kPortNumber}),
                                  HostRecordOf(kRecMultiNic, {1}), HostRecordOf(kRecGetIgmpServer, {})}) {
            block.insert(block.end(), more.begin(), more.end());
        }
        HostWord tlv[6] = {0, m_port, Fn(block.data()), block.size(), 0, 0};
        const int rc = Record(kCbTlvFromOvOS, kPlTlvFromOvOS, tlv);
        g_out.Line("-> TlvFromOvOS: Ethernet, a CPU of its own, card " + std::to_string(kCard) + " port " +
                   std::to_string(kPortNumber) + ", multi-NIC, GetIGMPServer: " + std::to_string(rc));
        PrintAnswer(tlv[5], tlv[4]);
        Record(kCbFreeTlvResult, kPlFreeTlvResult, tlv);
        Pump();
    }

    // The library's statistics and its servers for client applications.
    void StartServices()
    {
        Bytes block = HostRecordOf(kRecInitialize, {});
        HostWord init[5] = {0, Fn(block.data()), block.size(), 0, 0};
        g_out.Line("-> ProtocolsProcessGlobalTlv ProtocolsInitialize: " +
                   std::to_string(Record(kCbProcessGlobalTlv, kPlProcessGlobalTlv, init)));
        std::vector<const char*> names = PrintAnswer(init[4], init[3]);
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < names.size(); ++i) {
            ids.push_back(static_cast<uint32_t>(kFirstHostStatId) + static_cast<uint32_t>(i));
            g_statNames[static_cast<int32_t>(ids.back())] = names[i];
        }
        Record(kCbFreeGlobalTlvResult, kPlFreeGlobalTlvResult, init);
        block = HostRecordOf(kRecStatMapping, ids);
        const Bytes ready = HostRecordOf(kRecReady, {});
        block.insert(block.end(), ready.begin(), ready.end());
        HostWord more[5] = {0, Fn(block.data()), block.size(), 0, 0};
        // The library says nothing when it cannot listen: the host does.
        std::string taken;
        for (uint16_t port : {kClientConnectionPort, kConfigRequestPort}) {
            if (!LoopbackPortFree(port)) taken += std::string(taken.empty() ? "" : " and ") + "127.0.0.1:" + std::to_string(port);
        }
        g_out.Line("-> ProtocolsProcessGlobalTlv StatHandleMapping (" + std::to_string(ids.size()) +
                   " ids), ProtocolsReady: " + std::to_string(Record(kCbProcessGlobalTlv, kPlProcessGlobalTlv, more)));
        if (!taken.empty()) {
            // Client applications reach the port only through those; the
            // host drives it through the entry points, which need neither.
            std::fprintf(stderr,
                         "protoemu-host: %s %s taken (by another host stand-in in this network namespace?); this "
                         "one goes on without the library's client ports: its port runs, but client applications "
                         "cannot reach it\n",
                         taken.c_str(), taken.find(" and ") != std::string::npos ? "are" : "is");
        }
        Drain();
    }

    // Answer records of a TLV entry point; the names of a statistics
    // registration are handed back.
    std::vector<const char*> PrintAnswer(HostWord data, HostWord length)
    {
        std::vector<const char*> statNames;
        const auto* p = reinterpret_cast<const uint8_t*>(data);
        for (size_t at = 0; p != nullptr && at + 8 <= length;) {
            const uint32_t type = Be32(p + at);
            const uint32_t size = Be32(p + at + 4);
            if (size > length - at - 8) break;
            const uint8_t* value = p + at + 8;
            std::string text = std::to_string(size) + " bytes";
            if (std::strcmp(KeyName(type), "ProtocolStatRegister") == 0) {
                for (size_t i = 0; i < size; i += std::strlen(reinterpret_cast<const char*>(value + i)) + 1) {
                    statNames.push_back(reinterpret_cast<const char*>(value + i));
                }
                text = std::to_string(statNames.size()) + " statistic names, \"" + std::string(statNames.front()) +
                       "\" first";
            }
            g_out.Line("   answer " + std::string(KeyName(type)) + ": " + text);
            at += 8 + size;
        }
        return statNames;
    }

    int Download(const std::vector<Bytes>& chunks)
    {
        std::string names;
        for (const Bytes& c : chunks) names += " " + ChunkName(c);
        g_out.Line("-> download of " + std::to_string(chunks.size()) + " chunks:" + names);
        int rc = 0;
        if (m_poll) {
            std::vector<int32_t> lengths;
            std::vector<const uint8_t*> data;
            for (const Bytes& c : chunks) {
                lengths.push_back(static_cast<int32_t>(c.size()));
                data.push_back(c.data());
            }
            HostWord record[5] = {0, m_port, chunks.size(), Fn(lengths.data()), Fn(data.data())};
            rc = Record(0, kPlPollDownloadConfig, record);
        } else {
            DownloadCursor d{&chunks, 0};
            HostWord record[3] = {0, m_port, Fn(&d)};
            rc = Record(kCbDownloadConfig, 0, record);
        }
        g_out.Line("   result " + std::to_string(rc));
        Pump();
        return rc;
    }

    void ReadBack()
    {
        g_out.Line("-> the port's configuration back:");
        g_sentChunks.clear();
        int rc = 0;
        if (m_poll) {
            HostWord record[5] = {0, m_port, 0, 0, 0};
            rc = Record(0, kPlGetConfigChunks, record);
            const auto* lengths = reinterpret_cast<const int32_t*>(record[3]);
            const auto* data = reinterpret_cast<const uint8_t* const*>(record[4]);
            for (HostWord i = 0; i < record[2]; ++i) g_sentChunks.emplace_back(data[i], data[i] + lengths[i]);
            Record(0, kPlFreeConfigChunks, record);
        } else {
            HostWord record[3] = {0, m_port, 0};
            rc = Record(kCbSendConfigToPort, 0, record);
        }
        // The empty chunk that ends the series is not shown.
        std::erase_if(g_sentChunks, [](const Bytes& c) { return c.empty(); });
        g_out.Line("   result " + std::to_string(rc) + ", " + std::to_string(g_sentChunks.size()) + " chunks");
        for (const Bytes& c : g_sentChunks) {
            char line[160];
            std::snprintf(line, sizeof line, "   %-16s %s", ChunkName(c).c_str(), Hex(c.data(), c.size()).c_str());
            g_out.Line(line);
        }
        Pump();
    }

    // A damaged archive is refused with -1; the host goes on.
    void Damaged()
    {
        g_out.Line("-> download of a damaged OSPF archive (expected: a damaged archive is refused; the library "
                   "prints the archive's error and reports it to the host)");
        const uint8_t bad[] = {0, 0, 0, 0, 'O', 'S', 'P', 'F', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
        std::vector<Bytes> damaged{Bytes(bad, bad + sizeof bad)};
        int rc = 0;
        if (m_poll) {
            const int32_t length = sizeof bad;
            const uint8_t* data[] = {damaged[0].data()};
            HostWord record[5] = {0, m_port, 1, Fn(&length), Fn(data)};
            rc = Record(0, kPlPollDownloadConfig, record);
        } else {
            DownloadCursor d{&damaged, 0};
            HostWord record[3] = {0, m_port, Fn(&d)};
            rc = Record(kCbDownloadConfig, 0, record);
        }
        g_out.Line("   result " + std::to_string(rc) + (rc == -1 ? ", refused as expected" : ", NOT refused"));
        Pump();
    }

    void Message(uint32_t type, const std::string& protocol, const char* what)
    {
        const Bytes m = GlobalMessage(type, protocol);
        HostWord record[4] = {0, m_port, m.size(), Fn(m.data())};
        const int rc = Entry<ClientRecordEntry>(kCbGlobalMessage, kPlGlobalMessage)(m_client, record);
        g_out.Line("-> " + std::string(what) + " " + protocol + ": " + std::to_string(rc));
        Pump();
    }

    // Relays between the library and the port's CPU until both are quiet.
    void Pump()
    {
        for (;;) {
            Drain();
            FlushStatBatches();
            std::vector<Bytes> toCpu = std::move(g_toPortCpu);
            g_toPortCpu.clear();
            for (const Bytes& b : toCpu) {
                std::string item;
                g_out.Item(DescribeToCpu(b, item), item);
            }
            g_out.Flush();
            for (const Bytes& b : toCpu) m_cpu.Deliver(b);
            std::fflush(stdout);
            const std::vector<Bytes> reports = m_cpu.TakeReports();
            for (const Bytes& b : reports) {
                std::vector<std::string> lines;
                if (ProtocolReplyLines(b, lines)) {
                    for (const std::string& line : lines) g_out.Line(line);
                    continue;
                }
                std::string item;
                g_out.Item(DescribeFromCpu(b, item), item);
            }
            g_out.Flush();
            for (const Bytes& b : reports) {
                HostWord record[4] = {0, m_port, b.size(), Fn(b.data())};
                const int rc = Record(kCbRecvMsgFromMultiPortCPU, kPlRecvMsgFromMultiPortCPU, record);
                if (rc != 0) g_out.Line("   RecvMsgFromMultiPortCPU_SM: " + std::to_string(rc));
            }
            if (toCpu.empty() && reports.empty()) break;
        }
        g_out.Flush();
    }

    // Poll mode: every record waiting on the port, printed and released;
    // messages for the port's CPU go to the relay.
    void Drain()
    {
        if (!m_poll) return;
        HostWord record[6] = {0, m_port, 0, 0, 0, 0};
        if (Record(0, kPlPollPort, record) != 0) return;
        const auto* sizes = reinterpret_cast<const uint32_t*>(record[4]);
        const auto* data = reinterpret_cast<const uint8_t* const*>(record[5]);
        for (HostWord i = 0; i < record[2]; ++i) {
            const uint8_t* r = data[i];
            if (sizes[i] < 8) continue;
            const uint32_t type = Be32(r);
            const uint32_t length = std::min<uint32_t>(Be32(r + 4), sizes[i] - 8);
            const std::string name = KeyName(type);
            const uint8_t* value = r + 8;
            if (name == "SendMsgToPortCPU_SM") {
                g_toPortCpu.emplace_back(value, value + length);
            } else if (name == "LogMsg" && length > 0 && value[length - 1] == 0) {
                g_out.Line("  <- record LogMsg: " + LogText(reinterpret_cast<const char*>(value)));
            } else if (name == "SetIntegerStatValues" || name == "ChangeIntegerStatValues") {
                std::vector<std::pair<int32_t, int32_t>> values;
                for (uint32_t at = 0; at + 8 <= length; at += 8) {
                    values.emplace_back(static_cast<int32_t>(Be32(value + at)), static_cast<int32_t>(Be32(value + at + 4)));
                }
                PrintStats(("record " + name).c_str(), static_cast<int32_t>(m_ovos), values);
            } else {
                g_out.Item("  <- record " + name, std::to_string(length) + " bytes");
            }
        }
        Record(0, kPlReleasePortOutput, record);
    }

    bool m_poll;
    int (*m_init)(HostWord*) = nullptr;
    HostWord m_table[kHostTableWords] = {};
    HostWord m_ovos = m_poll ? 200u : 100u;  // the host's own handle of the port
    HostWord m_port = 0;
    HostWord m_client = 0;
    std::string m_protocol;  // the protocol start and stop commands name
    std::vector<Bytes> m_chunks;  // the chunks the port took, the last of each protocol
    uint32_t m_instance = 0;  // of the last event-service request
    PortCpu m_cpu;
};

const char* const kUsage =
    "usage: protoemu-host [--mode callback|poll|both] [--plugin FILE] [--debug] [--daemon NAME=PORT]... [CHUNK...]\n"
    "       protoemu-host --serve [--cpf] [--mode callback|poll] [--plugin FILE] [--debug] [--daemon NAME=PORT]...\n"
    "                     CHUNK...\n"
    "       protoemu-host --make-chunk PROTOCOL on|off FILE [OPTION VALUE... | --from DESCRIPTION]\n";

// The --serve commands of the protocols' entries, under the name of each
// protocol that has some, in the order of the entries.
std::string ProtocolCommandsHelp()
{
    std::string help;
    for (const EmProto_SimHost::EHostProtocol& p : EmProto_SimHost::HostProtocols()) {
        if (p.commands.empty()) continue;
        help += "   " + p.name + ":\n";
        for (const EmProto_SimHost::EHostCommand& c : p.commands) help += c.help;
    }
    return help;
}

// The daemons whose links --daemon moves, with their own ports.
std::string DaemonsHelp()
{
    std::string help;
    for (const std::string& name : EDaemonAddress::Daemons()) {
        const EDaemonAddress* setting = EDaemonAddress::Find(name);
        help += (help.empty() ? "" : ", ") + name + " " + std::to_string(setting->GetDefaultPort());
    }
    return help;
}

void Help()
{
    std::printf("%s\n", kUsage);
    std::printf("  A CHUNK file is a configuration chunk as the host downloads it: word 0, the\n"
                "  protocol's name and its zero byte, then the protocol's archive.\n\n"
                "  --make-chunk writes one, its protocol switched on or off and otherwise at its\n"
                "  defaults, or, for %s, with the objects\n"
                "  the options below describe.\n\n"
                "%s\n"
                "  --daemon NAME=PORT: the port's link to the daemon NAME connects to\n"
                "  127.0.0.1:PORT instead of the daemon's own port (daemons and their ports:\n"
                "  %s).\n\n"
                "  --serve downloads the chunks, starts the first chunk's protocol and keeps the\n"
                "  port running, one command a line on its input, until \"quit\", the end of its\n"
                "  input or SIGINT/SIGTERM (the protocol is stopped first):\n"
                "    start [PROTOCOL], stop [PROTOCOL]   start or stop a protocol\n"
                "  the configuration commands of every protocol, the table messages a host sends\n"
                "  when its user changes the running configuration:\n"
                "%s"
                "  the protocols' own commands:\n"
                "%s"
                "  and\n"
                "%s"
                "    es EVENT PATH [NAME VALUE]  an event-service request of the protocol (56), a\n"
                "                        value pair NAME = VALUE with it; its reply follows as\n"
                "                        \"<- port CPU: event-service reply\" (for RIP: es 9 PATH\n"
                "                        1001 PERCENT withdraws routes of a range, es 10 PATH\n"
                "                        advertises them again)\n"
                "    quit\n"
                "  With --cpf the port runs as a CPF port: its protocols hand their learned\n"
                "  information to the CPF side, shown as learned-info XML, and name their\n"
                "  daemons' CPF packages (c_NAME) when they restart them.\n"
                "  A command goes to the protocol named after its verb (disable ISIS 0.1.1),\n"
                "  else to the protocol started or stopped last; a protocol's own commands go to\n"
                "  that protocol only. PATH is a component path: the first router is 0.1.1, its\n"
                "  first interface 0.1.1.1.1. Each command ends with a line \"-> done: COMMAND\".\n"
                "  Learned information comes back as learned-info XML, or as tables for the\n"
                "  protocols that show theirs so.\n\n"
                "  What the library prints on standard output itself is shown as\n"
                "  \"  [library] TEXT\", with what it means; --debug also shows the texts that\n"
                "  only trace its progress.\n\n"
                "  Exit status: 0; 1 when a chunk file or the port's download refused a chunk\n"
                "  (the reason on standard error; nothing is started) or the plug-in cannot be\n"
                "  loaded; 2 for a command line it does not take; 3 when a daemon of the port\n"
                "  went while it ran (the port's event log says so, and standard error).\n",
                EmProto_SimHost::ProtocolsTakingOptions().c_str(), EmProto_SimHost::ProtocolChunkOptionsHelp().c_str(),
                DaemonsHelp().c_str(), EmProto_SimHost::ConfigurationCommandsHelp().c_str(),
                ProtocolCommandsHelp().c_str(), EmProto_SimHost::ClientCommandsHelp().c_str());
}

// "NAME=PORT" of --daemon: the daemon's link moved to that port; false
// (and why on standard error) when it names no daemon or no port.
bool MoveDaemon(const std::string& setting)
{
    const size_t equals = setting.find('=');
    EDaemonAddress* daemon = equals == std::string::npos ? nullptr : EDaemonAddress::Find(setting.substr(0, equals));
    uint32_t port = 0;
    if (daemon == nullptr) {
        std::fprintf(stderr, "protoemu-host: --daemon %s: not NAME=PORT of a daemon (%s)\n", setting.c_str(),
                     DaemonsHelp().c_str());
        return false;
    }
    if (!EmProto_SimHost::ChunkValue::Number(setting.substr(equals + 1), 1, 65535, port)) {
        std::fprintf(stderr, "protoemu-host: --daemon %s: the port is 1 to 65535\n", setting.c_str());
        return false;
    }
    daemon->SetPort(static_cast<int>(port));
    MovedDaemons().insert(daemon->GetDaemon());
    return true;
}

int MakeChunk(int argc, char** argv, int at)
{
    const std::string protocol = argv[at];
    const std::string state = argv[at + 1];
    const std::string file = argv[at + 2];
    if (state != "on" && state != "off") {
        std::fprintf(stderr, "protoemu-host: state must be on or off\n");
        return 2;
    }
    if (!EmProto_SimHost::KnownChunkProtocol(protocol)) {
        std::fprintf(stderr, "protoemu-host: unknown protocol \"%s\" (known: %s)\n", protocol.c_str(),
                     EmProto_SimHost::KnownChunkProtocols().c_str());
        return 2;
    }
    std::vector<std::string> words(argv + at + 3, argv + argc);
    if (!words.empty() && words.front() == "--from") {
        if (words.size() != 2) {
            std::fprintf(stderr, "protoemu-host: --from takes one DESCRIPTION file and nothing after it\n");
            return 2;
        }
        const std::string description = words[1];
        words.clear();
        const std::string unread = EmProto_SimHost::ReadDescriptionFile(description, words);
        if (!unread.empty()) {
            std::fprintf(stderr, "protoemu-host: %s\n", unread.c_str());
            return 1;
        }
    }
    Bytes chunk;
    const std::string refused = EmProto_SimHost::MakeProtocolChunk(protocol, state == "on", words, chunk);
    if (!refused.empty()) {
        std::fprintf(stderr, "protoemu-host: %s\n", refused.c_str());
        return 2;
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (!out) {
        std::fprintf(stderr, "protoemu-host: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("wrote %s: %s\n", file.c_str(), Hex(chunk.data(), chunk.size()).c_str());
    return 0;
}

// The chunks of the demonstration without CHUNK files.
Bytes SwitchChunk(const std::string& protocol, bool on)
{
    Bytes chunk;
    EmProto_SimHost::MakeProtocolChunk(protocol, on, {}, chunk);
    return chunk;
}

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string plugin = PROTOEMU_PLUGIN_PATH;
    std::string mode;
    bool serve = false;
    bool cpf = false;
    std::vector<Bytes> chunks;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--make-chunk" && i + 3 < argc) return MakeChunk(argc, argv, i + 1);
        if (arg == "--help" || arg == "-h") {
            Help();
            return 0;
        }
        if (arg == "--mode" && i + 1 < argc) {
            mode = argv[++i];
        } else if (arg == "--plugin" && i + 1 < argc) {
            plugin = argv[++i];
        } else if (arg == "--daemon" && i + 1 < argc) {
            if (!MoveDaemon(argv[++i])) return 2;
        } else if (arg == "--serve") {
            serve = true;
        } else if (arg == "--cpf") {
            cpf = true;
        } else if (arg == "--debug") {
            g_out.SetDebug(true);
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        } else {
            std::ifstream in(arg, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "protoemu-host: cannot read %s\n", arg.c_str());
                return 1;
            }
            const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::string refused = EmProto_SimHost::SplitChunkFile(file, chunks);
            if (!refused.empty()) {
                std::fprintf(stderr, "protoemu-host: %s refused: %s\n", arg.c_str(), refused.c_str());
                return 1;
            }
        }
    }
    if (mode.empty()) mode = serve ? "callback" : "both";
    if (mode != "callback" && mode != "poll" && (mode != "both" || serve)) {
        std::fprintf(stderr, "protoemu-host: unknown mode %s%s\n", mode.c_str(), serve ? " with --serve" : "");
        return 2;
    }
    if (cpf && !serve) {
        std::fprintf(stderr, "protoemu-host: --cpf goes with --serve\n");
        return 2;
    }
    if (serve && chunks.empty()) {
        std::fprintf(stderr, "protoemu-host: --serve needs a CHUNK file\n");
        return 2;
    }
    if (chunks.empty()) {
        for (const EmProto_SimHost::EHostProtocol& p : EmProto_SimHost::HostProtocols()) {
            if (p.inDemonstration) chunks.push_back(SwitchChunk(p.name, true));
        }
    }

    void* lib = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::fprintf(stderr, "protoemu-host: cannot load %s: %s\n", plugin.c_str(), dlerror());
        return 1;
    }
    auto version = reinterpret_cast<int (*)(void*)>(dlsym(lib, "ProtocolCfgAPIVersion"));
    auto compatible = reinterpret_cast<int (*)(void*, void*)>(dlsym(lib, "CheckProtocolVersionCompatibility"));
    if (version == nullptr || compatible == nullptr || dlsym(lib, "InitProtocols") == nullptr) {
        std::fprintf(stderr, "protoemu-host: %s lacks the host entry points\n", plugin.c_str());
        return 1;
    }
    g_out.Capture();
    int record = 0;
    g_out.Line("loaded " + plugin + ": interface version " + std::to_string(version(&record)) + ", compatibility " +
               std::to_string(compatible(nullptr, nullptr)));

    EmProto_SimHost::Services services;
    // What the port's protocols answer with learned information is shown.
    EmProto_SimHost::LearnedInfoPrinter printer([](const std::string& text) { g_out.Line(text); });
    // The CPF side takes learned information as its XML.
    printer.SetXmlOnly(cpf);
    struct Installed {
        explicit Installed(CPFMessaging* messaging) { EPort::SetCPFMessaging(messaging); }
        ~Installed() { EPort::SetCPFMessaging(nullptr); }
    } installed(&printer);
    // The library's protocols first: the demonstration's handlers then take
    // the place of the stand-ins' (none) for the protocols they play.
    EmProto_RegisterProtocols();
    // A served port's daemons are the caller's (--daemon); the walk brings
    // the stand-ins of its chunks' daemons.
    if (!serve) {
        std::set<std::string> walked;
        for (const Bytes& chunk : chunks) walked.insert(ChunkName(chunk));
        if (!StartDemoStandIns(walked)) return 1;
    }
    RegisterDemoHandlers();
    if (serve) {
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGPIPE, SIG_IGN);
        g_out.Line("\n== " + mode + " mode, serving" + (cpf ? ", CPF port" : "") + " ==");
        Host host(lib, mode == "poll", cpf);
        if (!host.Init() || !host.Serve(chunks, g_stop)) return 1;
    } else {
        // The port's CPU keeps its own time, which stands still: its
        // periodic statistics report waits for a period that never passes,
        // and the port reports when the demonstration asks it to.
        EmProto_Clock::ScopedManualClock portTime(0);
        for (const char* m : {"callback", "poll"}) {
            if (mode != "both" && mode != m) continue;
            g_out.Line("\n== " + std::string(m) + " mode ==");
            Host host(lib, std::strcmp(m, "poll") == 0);
            if (!host.Init() || !host.Run(chunks)) return 1;
        }
    }
    g_out.Flush();
    DemoStandIns().clear();
    // Like the port's host, the plug-in stays loaded until the process ends.
    return g_daemonLost ? 3 : 0;
}
