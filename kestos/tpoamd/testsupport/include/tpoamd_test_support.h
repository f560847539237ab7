// Test support of tpoamd: the daemon built in this process on the daemon
// core (main thread only, manual clock, a port-card root of its own), the
// fake NSM server on its socket, the framed channel as a socket pair the
// test speaks on as libprotoemu does, and the library's MPLS-TP message
// builders to write what libprotoemu writes.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eArchive.h"
#include "eConfigTPOAMServer.h"
#include "eESData.h"
#include "eIEEFloat.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eTPOAMOvOSMessageHandler.h"
#include "ov_dlc_flow.h"
#include "ov_es_request.h"
#include "ov_tpoam.h"
#include "nsm_stub.h"
#include "pal_memory.h"
#include "testsupport/eventually.h"
#include "testsupport/labels.h"
#include "testsupport/netlab.h"
#include "testsupport/temporaryRoot.h"
#include "loop_turn.h"
#include "stat_engine_process.h"

namespace tpoamdtest {

using Bytes = std::vector<uint8_t>;
using Handler = TPOAM::TPOAMOvOSMessageHandler;
using Range = TPOAM::ConfigTPOAMLspPwRange;

using stat_engine::WithoutStatEngine;

inline uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
template <typename T>
void PutHost(Bytes& b, size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A field edit of a range, as the chassis makes one.
template <typename T>
void Edit(Range& r, uint32_t field, T value)
{
    EmProto_EArchive w;
    w.SetMode(EmProto_EArchive::kModeStoring);
    w << value;
    EmProto_EArchive ar;
    ar.SetBuffer(w.GetBuffer(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    const std::vector<uint32_t> f{field};
    r.ProcessEdit(f.begin(), f.end(), ar);
}

// Range field ids of the configuration tree.
enum : uint32_t {
    kSourceAc = 104,
    kDestGlobal = 105,
    kDestNode = 106,
    kDestAc = 107,
    kLspOutStart = 112,
    kLspInStart = 113,
    kPwOutStart = 114,
    kPwInStart = 115,
    kSourceTunnel = 116,
    kSourceLsp = 117,
    kDestTunnel = 118,
    kDestLsp = 119,
    kRxInterval = 120,
    kTxInterval = 121,
    kCcCvType = 122,
    kLocalMep = 124,
    kSourceGlobal = 125,
    kSourceNode = 126,
    kPeerMep = 127,
    kProtectionType = 129,
    kProtocol = 144,  // 0 PSC, 1 G.8031
    kLspOutStep = 145,
    kLspInStep = 146,
    kPwOutStep = 147,
    kPwInStep = 148,
    kPwOutLspStep = 149,
    kPwInLspStep = 150,
    kAlarmStyle = 163,  // 0 IETF, 1 Y.1731
    kDmFamily = 164,    // 0 IETF, 1 Y.1731
    kLmFamily = 165,    // 0 IETF, 1 Y.1731
    kCcTc = 167,
    kRevertive = 169,
    kWtr = 170,
    kPscTc = 171,
    kPwsTc = 173,
    kDmTc = 175,
    kDmTsFormat = 176,  // 0: responses in IEEE PTP, 1: NTP
    kLmTc = 177,
    kWide64 = 178,
    kWideTxStart = 179,
    kWideTxStep = 180,
    kWideRxStart = 181,
    kWideRxStep = 182,
    kAckRefresh = 183,
    kMegLevel = 187,
};

// Values of the CC/CV kind (kCcCvType).
enum : uint8_t { kCfgBfd = 0, kCfgY1731 = 1, kCfgNone = 2, kCfgBfdCcCv = 3 };

// The lists of the configuration tree by their field ids: a port's
// routers, a router's interfaces, an interface's ranges.
constexpr uint32_t kRouterList = 101, kIfaceList = 102, kRangeList = 103;

// Bits of an alarm trigger.
constexpr uint8_t kAis = 1, kLck = 2, kLinkDown = 4;

// Milliseconds as the configuration's float.
inline EIEEFloat Ms(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return EIEEFloat::FromBits(bits);
}

// Routers 1..N of a port; each router's interfaces and ranges as the
// configuration tree holds them, and the builder that writes their frames.
struct Config {
    TPOAM::ConfigTPOAMServer server;
    EmProto_EInterfaceTable table;
    Handler builder{0, nullptr};

    explicit Config(int routers = 1)
    {
        server.SetPortInterfaceTable(&table);
        for (int i = 0; i < routers; ++i) server.AddRouter(TPOAM::ConfigTPOAMRouter());
    }
    TPOAM::ConfigTPOAMRouter& R(uint32_t id) { return *server.GetRouterList().GetByID(id); }
    // Interface of router `router` bound to a new port interface named
    // `name`; returns the port interface's id.
    uint32_t AddInterface(uint32_t router, const std::string& name, const std::string& mac = "00:11:22:33:44:55")
    {
        EmProto_EInterfaceItem item;
        item.SetDescription(name);
        const uint32_t id = table.AddInterface(item);
        TPOAM::ConfigTPOAMRouter& r = R(router);
        TPOAM::ConfigTPOAMInterface* iface = r.GetInterfaceList().GetByID(r.AddInterface(TPOAM::ConfigTPOAMInterface()));
        iface->SetInterfaceId(id);
        EmProto_EMACAddress m;
        m.FromString(mac.c_str());
        iface->SetMacAddress(m);
        return id;
    }
    TPOAM::ConfigTPOAMInterface& I(uint32_t router, uint32_t iface)
    {
        return *R(router).GetInterfaceList().GetByID(iface);
    }
    Range& AddRange(uint32_t router, uint32_t iface)
    {
        TPOAM::ConfigTPOAMInterface& i = I(router, iface);
        return *i.GetLspPwRangeList().GetByID(i.AddLspPwRange(Range()));
    }
    Range& G(uint32_t router, uint32_t iface, uint32_t range) { return *I(router, iface).GetLspPwRangeList().GetByID(range); }

    Bytes PortParams(bool highPerformance = false)
    {
        server.SetHighPerformanceMode(highPerformance);
        Bytes b;
        builder.BuildPortParamsMsg(server, b);
        return b;
    }
    Bytes Router(uint32_t id, uint8_t sub = Handler::kEnable)
    {
        Bytes b;
        builder.BuildRouterMsg(R(id), sub, b);
        return b;
    }
    Bytes Interface(uint32_t router, uint32_t iface, uint8_t sub = Handler::kEnable)
    {
        Bytes b;
        builder.BuildInterfaceMsg(I(router, iface), sub, b);
        return b;
    }
    Bytes RangeMsg(uint32_t router, uint32_t iface, uint32_t range, uint8_t sub = Handler::kEnable)
    {
        Bytes b;
        EXPECT_EQ(builder.BuildLSPPWRangeMsg(G(router, iface, range), sub, b), 0);
        return b;
    }
};

// An event-service request as libprotoemu archives it, in channel frames.
inline Bytes EsRequest(uint32_t instance, uint32_t event, const std::vector<uint32_t>& parent, uint32_t id,
                       bool ack = true)
{
    EmProto_EESData r;
    r.client.SetName("tester");
    r.client.SetId(9);
    r.components.emplace_back(parent, std::vector<uint32_t>{id});
    r.event = event;
    r.instance = instance;
    r.flag = ack ? EmProto_EESData::kFlagBlocking : 0;
    EmProto_EBlob blob;
    r.ToBlob(blob);
    Bytes out{2, 0, 0, 0, 0, 0, 0, 0};
    const uint16_t length = uint16_t(blob.GetSize() + 4);
    out[2] = uint8_t(length >> 8);
    out[3] = uint8_t(length);
    Put32(out, 4, blob.GetSize());
    out.insert(out.end(), blob.GetData(), blob.GetData() + blob.GetSize());
    return out;
}

struct EsReply {
    int result;
    uint32_t instance;
    std::string text;
};

inline bool ReadEsReply(const Bytes& frame, EsReply& out)
{
    if (frame.size() < 4 || frame[0] != 2) return false;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(frame.size() - 4, frame.data() + 4, false);
        EmProto_eHal::EmProto_EOutgoingMessage envelope;
        ar >> envelope;
        EmProto_EArchive inner;
        inner.SetMode(EmProto_EArchive::kModeLoading);
        inner.SetBuffer(envelope.GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage proto;
        inner >> proto;
        EmProto_EArchive body;
        body.SetMode(EmProto_EArchive::kModeLoading);
        body.SetBuffer(proto.GetData(), false);
        EmProto_EESReply reply;
        reply.SerializeIn(body);
        out = {reply.result, reply.sequence, reply.text};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

struct ManualClock {
    static inline int32_t now = 0;
    static int32_t Read() { return now; }
};

// Packets the OAM functions send, captured with the time they left.
struct Sent {
    int32_t at;
    Bytes bytes;
};
inline std::vector<Sent> g_sent;
inline bool g_sendFails = false;
inline int CaptureSend(ov_tpoam_iface*, const void* data, uint32_t length)
{
    if (g_sendFails) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    g_sent.push_back({ManualClock::now, Bytes(p, p + length)});
    return 1;
}

// The packets as an Ethernet pcap (type 0x8847), for tshark.
inline void WritePcap(const std::string& file, const std::vector<Sent>& packets)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    const uint32_t header[] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    std::fwrite(header, 1, 24, f);
    for (const Sent& s : packets) {
        Bytes frame{0, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0x88, 0x47};
        frame.insert(frame.end(), s.bytes.begin(), s.bytes.end());
        const uint32_t rec[] = {uint32_t(s.at / 1000), uint32_t(s.at % 1000) * 1000, uint32_t(frame.size()),
                                uint32_t(frame.size())};
        std::fwrite(rec, 1, 16, f);
        std::fwrite(frame.data(), 1, frame.size(), f);
    }
    std::fclose(f);
}

// tshark's output lines for a pcap (its notices on stderr left out).
inline std::vector<std::string> Tshark(const std::string& file, const std::string& args)
{
    std::vector<std::string> lines;
    testsupport::RequireLiveLabel("tshark");
    FILE* p = popen(("tshark -r " + file + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return lines;
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
    pclose(p);
    return lines;
}

// What tshark finds wrong in a pcap: malformed packets and expert notes
// of warning level or above, one line each (frame number and protocols).
inline std::vector<std::string> TsharkComplaints(const std::string& file)
{
    return Tshark(file, "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"' -T fields -e frame.number "
                        "-e frame.protocols -e _ws.expert.message");
}

// The output of the shell command `cmd`, without its last line end.
inline std::string Run(const std::string& cmd)
{
    std::string out = testsupport::Output(cmd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The shared temporary path root with the port-card folders the daemon
// uses; the assert file is looked up again under it.
class Root : public testsupport::TemporaryRoot {
public:
    Root()
        : testsupport::TemporaryRoot({"/tmp", "/shared/port", "/shared/chassis/arch", "/var/log", "/proc/sys/net",
                                      "/proc/net"},
                                     "tpoamd")
    {
        ov_tpoam_assert_file_reset();
    }
    // A port-card file, or a file already named under the root.
    std::string Read(const std::string& file) const
    {
        return TemporaryRoot::Read(file.rfind(path, 0) == 0 ? file.substr(path.size()) : file);
    }
    const std::string& path = Path();
};

// The daemon in this process: descriptor, core, channel, NSM.
class Daemon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ManualClock::now = 0;
        ov_time_set_source(ManualClock::Read);
        nsm = std::make_unique<NsmStub>(root.path + "/tmp/.nsmserv");
        ASSERT_TRUE(nsm->Start());
        Configure();
        desc = ov_daemon_desc{};
        ov_lib_connect_event_service();
        ov_lib_use_core_services();
        WithoutStatEngine();
        ov_lib_set_cli_hooks(nullptr);
        ov_tpoam_daemon_desc_init(&desc);
        desc.thread_count = workers;
        ov_lib_setup(&desc);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        fcntl(peer, F_SETFL, O_NONBLOCK);
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
        // One session per worker; without workers the main thread's.
        ASSERT_TRUE(nsm->WaitForConnections(std::max(1, workers)));
        ASSERT_TRUE(PumpUntil([&] { return nsm->Count(NsmStub::kServiceRequest) > 0; }));
        ov_port_set(0);
        ov_port_ctx_current()->trace_level = 8;
    }
    // Tests set up files or the NSM script before the daemon starts.
    virtual void Configure() {}
    // The daemon's end, as its teardown runs it; once (TearDown ends a
    // daemon the test has not ended itself).
    void End()
    {
        if (ended) return;
        ended = true;
        ov_port_set(0);
        ov_tpoam_routers_reset();
        if (ov_port_ctx* pc = ov_port_ctx_current()) {
            ov_dlc_tracker_destroy(pc->label_tracker);
            pc->label_tracker = nullptr;
        }
        ov_gen_port_state_free_all();
        ov_lib_teardown();
        ov_tpoam_nsm_registry_free();
        ov_if_port_map_free();
        ov_lib_set_es_hooks(nullptr);
        ov_lib_set_services(nullptr);
        ov_gen_set_frame_lookup(nullptr);
        ov_gen_set_if_hooks(nullptr);
    }
    void TearDown() override
    {
        End();
        if (peer >= 0) close(peer);
        nsm->Stop();
        ov_time_set_source(nullptr);
    }

    static int Stop(thread* t)
    {
        *static_cast<bool*>(t->arg) = true;
        return 0;
    }
    // Frames the daemon sends are kept in g_sent, every send succeeding.
    void CaptureSends()
    {
        g_sent.clear();
        g_sendFails = false;
        ov_tpoam_transmit = CaptureSend;
    }
    // Moves the manual clock to `at` in steps of `step` ms, serving the
    // loop once after each.
    void RunTo(int32_t at, int32_t step = 1)
    {
        while (ManualClock::now < at) {
            ManualClock::now = std::min(at, ManualClock::now + step);
            Pump(1);
        }
    }
    // Moves the clock to `at` a millisecond at a time, as RunTo does, but
    // gives each turn of the loop at most `most` tasks: false at the first
    // turn still busy after them (a timer that is always due: RunTo would
    // never come back).
    bool RunToIdle(int32_t at, size_t most = 100000)
    {
        while (ManualClock::now < at) {
            ManualClock::now++;
            idle = false;
            thread_add_background(Stop, &idle, 0);
            thread run;
            for (size_t n = 0; !idle; n++) {
                if (n == most || !thread_fetch(ov_lib->threads[0].master, &run)) return false;
                thread_call(&run);
            }
            Collect();
        }
        return true;
    }
    // Runs the main loop until everything ready now has been served. The
    // lower-priority queue (log lines) writes one frame a turn, as a
    // background task, so the loop turns until that queue is empty too,
    // taking in what arrived after each turn.
    void Pump(int rounds = 3)
    {
        for (int i = 0; i < rounds || (LowerQueued() && i < kDrainTurns); i++) {
            mcore_test::LoopTurn(ov_lib->threads[0].master);
            Collect();
        }
    }
    static bool LowerQueued() { return ov_lib && ov_lib->outq[OV_OUTQ_LOWER].count > 0; }
    static constexpr int kDrainTurns = 10 * OV_LOWER_QUEUE_MAX;
    // Serves the loop until the condition holds (what it waits for comes
    // from the NSM server's thread or the kernel).
    bool PumpUntil(const std::function<bool()>& done, int ms = 30000)
    {
        return testsupport::Eventually(
            [&] {
                Pump();
                return done();
            },
            std::chrono::milliseconds(ms), std::chrono::milliseconds(1));
    }
    void Send(const Bytes& b)
    {
        ASSERT_EQ(write(peer, b.data(), b.size()), ssize_t(b.size()));
        Pump();
    }
    void Collect()
    {
        if (!reading) return;
        uint8_t buf[65536];
        ssize_t n;
        while ((n = read(peer, buf, sizeof buf)) > 0) pending.insert(pending.end(), buf, buf + n);
        while (pending.size() >= 4) {
            const size_t total = size_t(pending[2] << 8 | pending[3]) + 4;
            if (pending.size() < total) break;
            frames.emplace_back(pending.begin(), pending.begin() + long(total));
            pending.erase(pending.begin(), pending.begin() + long(total));
            // Read once as they come: a daemon that logs every LSP/PW of a
            // large range sends many frames, and waits poll the replies.
            EsReply r;
            if (ReadEsReply(frames.back(), r)) replies.push_back(r);
        }
    }
    // The log lines the daemon sent so far (application 20, code 5).
    std::vector<std::string> Logs()
    {
        Pump(1);
        std::vector<std::string> out;
        for (const Bytes& f : frames)
            if (f.size() >= 12 && f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_LOG)
                out.emplace_back(f.begin() + 12, f.end());
        return out;
    }
    bool Logged(const std::string& line)
    {
        for (const std::string& l : Logs())
            if (l == line) return true;
        return false;
    }
    int CountLogged(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : Logs()) n += l == line;
        return n;
    }
    const std::vector<EsReply>& Replies() const { return replies; }
    bool Replied(uint32_t instance, EsReply* out = nullptr)
    {
        for (const EsReply& r : Replies())
            if (r.instance == instance) {
                if (out) *out = r;
                return true;
            }
        return false;
    }
    void ScriptInterface(uint32_t ifindex, uint32_t id, const std::string& name)
    {
        nsm->ScriptInterface(ifindex, id, name);
    }
    ov_tpoam_router* Router(uint32_t id)
    {
        ov_port_set(0);
        return ov_tpoam_router_find(id);
    }
    ov_tpoam_iface* Iface(uint32_t router, uint32_t iface) { return ov_tpoam_iface_find(Router(router), iface); }
    ov_tpoam_lsp_pw_range* RangeOf(uint32_t router, uint32_t iface, uint32_t range)
    {
        ov_tpoam_iface* i = Iface(router, iface);
        return i ? ov_tpoam_range_find(i->ranges, range) : nullptr;
    }

    Root root;
    std::unique_ptr<NsmStub> nsm;
    int workers = 0;    // set before SetUp: the daemon's worker threads
    bool idle = false;  // RunToIdle's turn ended; outlives a turn cut short
    bool ended = false;
    ov_daemon_desc desc{};
    int peer = -1;
    Bytes pending;
    std::vector<Bytes> frames;
    std::vector<EsReply> replies;
    // The library's end reads what the daemon writes; a test that clears it
    // lets the daemon's frames wait in the channel.
    bool reading = true;
};

}  // namespace tpoamdtest
