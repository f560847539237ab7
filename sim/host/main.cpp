// Stand-in for the port's host process. It loads libprotoemu the way the
// port's host does, initialises it in callback or poll mode, opens a port,
// downloads a configuration, starts and stops a protocol, reads the port's
// configuration back and prints everything the library hands to its host.
//
//   protoemu-host [--mode callback|poll|both] [--plugin FILE] [CHUNK...]
//   protoemu-host --make-chunk PROTOCOL on|off FILE
//
// A CHUNK file is one configuration chunk as the host downloads it (word 0,
// the protocol's name and its zero byte, the protocol's archive). The
// second form writes such a file for the protocols whose configuration is
// their on/off switch (BFD, CFM, EIGRP, ELMI, LACP, LISP, LSPOAM, MPLS-TP,
// OAM, OpenFlow, Static, STP); without CHUNK files the demonstration
// downloads "BFD" and "STP" switched on.
#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eGlobalMessage.h"
#include "eHostBoundary.h"
#include "eMessage.h"
#include "eOSPFStatNode.h"

using namespace HostBoundary;

// The statistics engine as the library imports it by name: a node record
// gets a value area laid out from its table (16 bytes of the engine's own,
// the first word its busy flag, then 8 bytes per counter and 40 for a
// text); every node is printed when it is created. Areas live as long as
// the process, as the library expects.
extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EOSPFStatNode::NodeRecord*>(recordBytes);
    const auto* table = static_cast<const EOSPFStatNode::Descriptor*>(tableBytes);
    if (record == nullptr || table == nullptr) return -1;
    std::size_t size = EOSPFStatNode::kValuesOffset;
    for (uint32_t i = 0; i < record->statCount; ++i) {
        size += table[i].type == EOSPFStatNode::kTypeText ? EOSPFStatNode::kTextSlotSize : EOSPFStatNode::kCounterSize;
    }
    record->values = new uint64_t[(size + 7) / 8]();
    record->path[sizeof record->path - 1] = '\0';
    std::printf("  <- StatApi_CreateNode %s (%u statistics)\n", record->path, record->statCount);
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

// The chunk name, or "" for a chunk too short to carry one.
std::string ChunkName(const Bytes& chunk)
{
    if (chunk.size() < 5) return "";
    const auto* name = reinterpret_cast<const char*>(chunk.data() + 4);
    const size_t n = strnlen(name, chunk.size() - 4);
    return n < chunk.size() - 4 ? std::string(name, n) : "";
}

Bytes SwitchChunk(const std::string& protocol, bool on)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << on;
    EmProto_EBlob body;
    ar.GetBlob(body);
    std::string chunk(4, '\0');
    chunk += protocol;
    chunk.push_back('\0');
    chunk.append(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
    return Bytes(chunk.begin(), chunk.end());
}

// An archived client message to the port: a global message of `type`
// whose body is the protocol name.
Bytes GlobalMessage(uint32_t type, const std::string& protocol)
{
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    body << protocol;
    EmProto_EBlob bodyBlob;
    body.GetBlob(bodyBlob);
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.SetType(type);
    global.SetData(bodyBlob);
    EmProto_EArchive globalAr;
    globalAr.SetMode(EmProto_EArchive::kModeStoring);
    global.SerializeOut(globalAr);
    EmProto_EBlob globalBlob;
    globalAr.GetBlob(globalBlob);
    EmProto_eHal::EmProto_EMessage message;
    message.SetType(EmProto_eHal::EmProto_EMessage::kGlobal);
    message.SetData(globalBlob);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    message.SerializeOut(out);
    EmProto_EBlob blob;
    out.GetBlob(blob);
    const auto* p = static_cast<const uint8_t*>(blob.GetData());
    return Bytes(p, p + blob.GetSize());
}

// --- callbacks of callback mode ------------------------------------------------------------

struct Download {
    const std::vector<Bytes>* chunks;
    size_t next;
};

std::vector<Bytes> g_sentChunks;

HostWord* g_names = nullptr;  // the key names, from slot 19
size_t g_nameCount = 0;

int CbLog(HostWord* r)
{
    std::printf("  <- LogMsg [%ld] %s\n", static_cast<long>(static_cast<intptr_t>(r[1])),
                reinterpret_cast<const char*>(r[3]));
    return 0;
}
int CbMessage(const char* what, HostWord* r)
{
    std::printf("  <- %s [%ld] %lu bytes\n", what, static_cast<long>(static_cast<intptr_t>(r[1])),
                static_cast<unsigned long>(r[2]));
    return 0;
}
int CbToClient(HostWord connection, HostWord* r)
{
    std::printf("  <- SendMsgToClient connection %lu: ", static_cast<unsigned long>(connection));
    return CbMessage("", r);
}
int CbBroadcast(HostWord* r) { return CbMessage("BroadcastMsgToClients", r); }
int CbToPortCpu(HostWord* r) { return CbMessage("SendMsgToPortCPU_SM", r); }
int CbRequirements(HostWord* r) { return CbMessage("CallHostInterfaceRequirements", r); }
int CbGetChunk(HostWord context, HostWord* r)
{
    auto* d = reinterpret_cast<Download*>(context);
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
int CbStatValues(HostWord* r)
{
    std::printf("  <- stat id %ld = %ld\n", static_cast<long>(r[2]), static_cast<long>(static_cast<intptr_t>(r[3])));
    return 0;
}
int CbRegisterNames(HostWord* r)
{
    auto* ids = reinterpret_cast<int32_t*>(r[3]);
    for (HostWord i = 0; i < r[1]; ++i) ids[i] = static_cast<int32_t>(1000 + i);
    std::printf("  <- CallHostRegisterNames %lu statistics\n", static_cast<unsigned long>(r[1]));
    return 0;
}
int CbStatGroups(HostWord* r)
{
    const auto* names = reinterpret_cast<const char* const*>(r[3]);
    const auto* states = reinterpret_cast<const int32_t*>(r[4]);
    const auto* counts = reinterpret_cast<const int32_t*>(r[5]);
    std::printf("  <- RegisterStatGroups [%ld]:", static_cast<long>(r[1]));
    for (HostWord i = 0; i < r[2]; ++i) std::printf(" %s(state %d, %d ids)", names[i], states[i], counts[i]);
    std::printf("\n");
    return 0;
}
int CbEnable(HostWord* r)
{
    std::printf("  <- EnableStatGroup [%ld] %s %lu\n", static_cast<long>(r[1]), reinterpret_cast<const char*>(r[2]),
                static_cast<unsigned long>(r[3]));
    return 0;
}
int CbServerState(HostWord* r) { return CbMessage("ProtocolServerState", r); }
int CbFrame(HostWord* r) { return CbMessage("Transmit frame", r); }
int CbKeyNames(HostWord* r)
{
    g_nameCount = r[1];
    g_names = reinterpret_cast<HostWord*>(r[2]);
    std::printf("  <- CallHostKeyNames %zu names\n", g_nameCount);
    return 0;
}
int CbIgmp(HostWord* r)
{
    std::printf("  <- ProcessIGMPMessage [%ld] %s\n", static_cast<long>(r[1]), r[2] == 0 ? "started" : "stopped");
    return 0;
}

template <typename F>
HostWord Fn(F f)
{
    return reinterpret_cast<HostWord>(f);
}

// --- the demonstration ---------------------------------------------------------------------

class Host {
public:
    Host(void* lib, bool poll) : m_poll(poll)
    {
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
            s[kSetIntegerStatValues] = Fn(&CbStatValues);
            s[kChangeIntegerStatValues] = Fn(&CbStatValues);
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
        std::printf("InitProtocols (%s mode): %d, %zu entry points, words of %zu bytes\n", m_poll ? "poll" : "callback",
                    rc, m_poll ? kPollEntryCount : kCallbackEntryCount, sizeof(HostWord));
        if (rc != 0) return false;
        std::printf("library version %s\n", Entry<VersionEntry>(kCbGetVersion, kPlGetVersion)());
        if (m_poll) {
            HostWord record[3] = {0, 0, 0};
            Record(kCbGetVersion, kPlGetKeyNames, record);
            g_nameCount = record[1];
            g_names = reinterpret_cast<HostWord*>(record[2]);
            std::printf("%zu key names\n", g_nameCount);
        }
        return true;
    }

    void Run(const std::vector<Bytes>& chunks)
    {
        HostWord open[3] = {0, m_poll ? 200u : 100u, 0};
        std::printf("-> ProtocolsOpenPort (OvOS handle %lu): %d\n", static_cast<unsigned long>(open[1]),
                    Record(kCbOpenPort, kPlOpenPort, open));
        m_port = open[2];
        std::printf("   protocols handle %lu\n", static_cast<unsigned long>(m_port));
        HostWord client[3] = {0, 7, 0};
        Record(kCbRegisterClient, kPlRegisterClient, client);
        m_client = client[2];
        Drain();

        std::printf("-> download of %zu chunks:", chunks.size());
        for (const Bytes& c : chunks) std::printf(" %s", ChunkName(c).c_str());
        std::printf("\n");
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
            Download d{&chunks, 0};
            HostWord record[3] = {0, m_port, Fn(&d)};
            rc = Record(kCbDownloadConfig, 0, record);
        }
        std::printf("   result %d\n", rc);
        Drain();

        const std::string first = chunks.empty() ? "BFD" : ChunkName(chunks.front());
        Message(kGlobalProtocolStart, first, "start");
        Message(kGlobalProtocolStop, first, "stop");
        Message(kGlobalSendConfigAllowed, first, "configuration sync");

        std::printf("-> the port's configuration back:\n");
        g_sentChunks.clear();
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
        // Callback mode also hands the empty chunk that ends the series.
        std::erase_if(g_sentChunks, [](const Bytes& c) { return c.empty(); });
        std::printf("   result %d, %zu chunks\n", rc, g_sentChunks.size());
        for (const Bytes& c : g_sentChunks) {
            std::printf("   %-10s %s\n", ChunkName(c).c_str(), Hex(c.data(), c.size()).c_str());
        }
        Drain();

        // A damaged archive is refused with -1; the host goes on.
        const uint8_t bad[] = {0, 0, 0, 0, 'O', 'S', 'P', 'F', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
        std::vector<Bytes> damaged{Bytes(bad, bad + sizeof bad)};
        if (m_poll) {
            const int32_t length = sizeof bad;
            const uint8_t* data[] = {damaged[0].data()};
            HostWord record[5] = {0, m_port, 1, Fn(&length), Fn(data)};
            rc = Record(0, kPlPollDownloadConfig, record);
        } else {
            Download d{&damaged, 0};
            HostWord record[3] = {0, m_port, Fn(&d)};
            rc = Record(kCbDownloadConfig, 0, record);
        }
        std::printf("-> download of a damaged OSPF archive: %d\n", rc);
        Drain();

        HostWord close[3] = {0, 0, m_port};
        std::printf("-> ProtocolsClosePort: %d\n", Record(kCbClosePort, kPlClosePort, close));
        std::printf("-> ProtocolsShutdown: %d\n", Entry<NoArgEntry>(kCbShutdown, kPlShutdown)());
    }

private:
    template <typename F>
    F Entry(size_t cb, size_t poll) const
    {
        return reinterpret_cast<F>(m_poll ? m_table[kPollEntryWord + poll] : m_table[kCallbackEntryWord + cb]);
    }
    int Record(size_t cb, size_t poll, HostWord* record) { return Entry<RecordEntry>(cb, poll)(record); }

    void Message(uint32_t type, const std::string& protocol, const char* what)
    {
        const Bytes m = GlobalMessage(type, protocol);
        HostWord record[4] = {0, m_port, m.size(), Fn(m.data())};
        const int rc = Entry<ClientRecordEntry>(kCbGlobalMessage, kPlGlobalMessage)(m_client, record);
        std::printf("-> %s %s: %d\n", what, protocol.c_str(), rc);
        Drain();
    }

    // Poll mode: every record waiting on the port, printed and released.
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
            const uint32_t length = Be32(r + 4);
            const char* name = type < g_nameCount ? reinterpret_cast<const char* const*>(g_names)[type] : "?";
            if (std::strcmp(name, "LogMsg") == 0 && length > 0 && r[8 + length - 1] == 0) {
                std::printf("  <- record LogMsg: %s\n", reinterpret_cast<const char*>(r + 8));
            } else {
                std::printf("  <- record %s (%u bytes): %s\n", name, length,
                            Hex(r + 8, std::min<size_t>(length, sizes[i] - 8)).c_str());
            }
        }
        Record(0, kPlReleasePortOutput, record);
    }

    bool m_poll;
    int (*m_init)(HostWord*) = nullptr;
    HostWord m_table[kHostTableWords] = {};
    HostWord m_port = 0;
    HostWord m_client = 0;
};

int MakeChunk(const std::string& protocol, const std::string& state, const std::string& file)
{
    if (state != "on" && state != "off") {
        std::fprintf(stderr, "protoemu-host: state must be on or off\n");
        return 2;
    }
    const Bytes chunk = SwitchChunk(protocol, state == "on");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (!out) {
        std::fprintf(stderr, "protoemu-host: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("wrote %s: %s\n", file.c_str(), Hex(chunk.data(), chunk.size()).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string plugin = PROTOEMU_PLUGIN_PATH;
    std::string mode = "both";
    std::vector<Bytes> chunks;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--make-chunk" && i + 3 < argc) return MakeChunk(argv[i + 1], argv[i + 2], argv[i + 3]);
        if (arg == "--mode" && i + 1 < argc) {
            mode = argv[++i];
        } else if (arg == "--plugin" && i + 1 < argc) {
            plugin = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr,
                         "usage: protoemu-host [--mode callback|poll|both] [--plugin FILE] [CHUNK...]\n"
                         "       protoemu-host --make-chunk PROTOCOL on|off FILE\n");
            return 2;
        } else {
            std::ifstream in(arg, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "protoemu-host: cannot read %s\n", arg.c_str());
                return 1;
            }
            chunks.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (mode != "callback" && mode != "poll" && mode != "both") {
        std::fprintf(stderr, "protoemu-host: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (chunks.empty()) chunks = {SwitchChunk("BFD", true), SwitchChunk("STP", true)};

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
    int record = 0;
    std::printf("loaded %s: interface version %d, compatibility %d\n", plugin.c_str(), version(&record),
                compatible(nullptr, nullptr));
    for (const char* m : {"callback", "poll"}) {
        if (mode != "both" && mode != m) continue;
        std::printf("\n== %s mode ==\n", m);
        Host host(lib, std::strcmp(m, "poll") == 0);
        if (!host.Init()) return 1;
        host.Run(chunks);
    }
    // Like the port's host, the plug-in stays loaded until the process ends.
    return 0;
}
