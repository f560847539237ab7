// The daemon kit with a protocol made here, KIT, that says only what sets
// it apart: its root, its codec (which records what the link hands it),
// its facts, its push and its descriptor's row. Against the fake daemon:
// the shared link and the daemon's restart by the last stop, the push and
// its failure, the trace lines, the statistics zeroed, the link's frames
// and statistics reaching the codec only while there is one, a handler
// going away while they come, the filter, and the descriptor the row makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eConfigEvent.h"
#include "eDaemonDescriptor.h"
#include "eDaemonHandler.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFilterManager.h"
#include "ePort.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eTrace.h"
#include "ov_wire_frame.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

class KitServer;
namespace EmProto_eHal {
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventKit, KitServer);
}

// The root: always enabled, and nothing else.
class KitServer {
public:
    static const std::string& TableName()
    {
        static const std::string name = "KIT";
        return name;
    }
    static constexpr int32_t kProtocolType = 31;  // no protocol of a port has it
    const std::string& GetTableName() const { return TableName(); }
    bool IsEnabled() const { return true; }
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(); }
    bool ApplyConfigEvent(const ESingleCommand&, EmProto_eHal::ConfigEventKit*) { return true; }
};

namespace {

class KitHandler;

// The codec: what the link handed it, and what the push sent.
class KitCodec {
public:
    KitCodec(KitHandler* handler, EOvOSMultiNicSendRecvThread* onLink) : link(onLink), m_handler(handler) {}
    int HandleOvMsg(int applicationId, const unsigned char*, int)
    {
        frames.push_back(applicationId);
        return 0;
    }
    int SetStatValue(uint32_t statId, uint32_t value);

    std::vector<int> frames;
    EOvOSMultiNicSendRecvThread* link;

private:
    KitHandler* m_handler;
};

constexpr int32_t kFirstStat = 61;
constexpr int32_t kLastStat = 63;
constexpr uint16_t kKitUdpPort = 7788;

class KitHandler : public EmProto_DaemonKit::EDaemonHandler<KitHandler, KitCodec> {
public:
    // Off the link before its own members go (see Depart).
    ~KitHandler() override { Depart(); }
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "KIT",
        .threadName = "KITMultiNicSendRcvThread",
        .daemonName = "kitd",
        .daemonPort = 3999,
        .filter = EmProto_DaemonKit::PortFilter::kUdpPort,
        .filterValue = kKitUdpPort,
        .firstStat = kFirstStat,
        .lastStat = kLastStat,
        .noCodec = 9,
        .linkFailure = {{kTraceCritical, "KIT link failed\n"}},
        .pushFailure = {{kTraceError, "KIT push failed\n"}, {kTraceCritical, "KIT not configured\n"}},
        .started = {{kTraceInfo, "KIT configured\n"}, {kTraceAnnounce, "KIT Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "KIT Protocol Handler Stopped\n"}};

    using EDaemonHandler::EDaemonHandler;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }

    // Whether the next push succeeds, and how many ran; the stops and the
    // failed pushes the handler heard of.
    static inline bool pushSucceeds = true;
    static inline int pushes = 0;
    static inline int stops = 0;
    static inline int abandons = 0;

protected:
    bool Push() override
    {
        ++pushes;
        // The push meets the new codec on the shared link.
        return GetAdapter() != nullptr && GetAdapter()->link == CurrentSendRecvThread() && pushSucceeds;
    }
    // Both come when the codec is gone already.
    void Stopped() override { stops += GetAdapter() == nullptr ? 1 : 100; }
    void Abandoned() override { abandons += GetAdapter() == nullptr ? 1 : 100; }
};

class LooseKitHandler;

// The codec of a protocol that runs on whatever its daemon took: the
// link it joined itself (the kit's joined link), and an object's state
// answered as 20 plus the object.
struct LooseCodec : EmProto_DaemonKit::JoinedLink {
    using JoinedLink::JoinedLink;
    int State(const int& object, bool enable)
    {
        states.push_back(std::to_string(object) + (enable ? " on" : " off"));
        return 20 + object;
    }
    std::vector<std::string> states;
};

class LooseKitHandler : public EmProto_DaemonKit::EDaemonHandler<LooseKitHandler, LooseCodec> {
public:
    ~LooseKitHandler() override { Depart(); }
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "LOOSE",
        .threadName = "LOOSEMultiNicSendRcvThread",
        .daemonName = "kitd",
        .daemonPort = 3998,
        .startsWithoutLink = true,
        .runsAfterFailedPush = true,
        .filtersBeforePush = true,
        .pushFailure = {{kTraceCritical, "LOOSE not configured\n"}},
        .started = {{kTraceAnnounce, "LOOSE Protocol Handler Started\n"}}};

    using EDaemonHandler::EDaemonHandler;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }

    void SetFiltersStart() override { steps.push_back("filters on"); }
    void SetFiltersStop() override { steps.push_back("filters off"); }

protected:
    bool Push() override
    {
        steps.push_back("push");
        return false;
    }
    void Abandoned() override { ++abandons; }

public:
    static inline int abandons = 0;
    static inline std::vector<std::string> steps;
};

int KitCodec::SetStatValue(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = m_handler->GetStatList()) {
        stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    }
    return 0;
}

// A port with its host record, the KIT trace at the lowest level, and a
// statistics list whose every statistic starts at 7.
struct KitPort {
    EmProto_SimHost::PortRecord host;
    EPort port;
    EmProto_EStatList stats;

    explicit KitPort(uint32_t number)
    {
        port.SetPortNumber(number);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        CreateTrace("KIT", port.GetTracer())->SetLevel(kTraceLowDebug, false);
        for (int32_t id = kFirstStat - 1; id <= kLastStat + 1; ++id) stats.SetStat(id, 7);
    }
    // As the protocol server does: a prototype, then its clone runs.
    std::unique_ptr<KitHandler> MakeHandler()
    {
        KitHandler prototype(&port, &stats);
        return std::unique_ptr<KitHandler>(static_cast<KitHandler*>(prototype.Clone()));
    }
};

// What the filter manager was asked.
class FilterRecorder : public EFilterManagerBase {
public:
    void AddUDPPorts(int count, const uint16_t* p) override { Note("add udp", count, p); }
    void AddTCPPorts(int count, const uint16_t* p) override { Note("add tcp", count, p); }
    void AddICMPTypes(int, const uint8_t*) override {}
    void AddICMPv6Types(int, const uint8_t*) override {}
    void AddIPProtocols(int count, const uint8_t* p) override { Note("add ip", count, p); }
    void AddMACTypes(int, const uint16_t*) override {}
    void AddPIMTypes(int, const uint8_t*) override {}
    void RemovePIMTypes(int, const uint8_t*) override {}
    void RemoveUDPPorts(int count, const uint16_t* p) override { Note("remove udp", count, p); }
    void RemoveTCPPorts(int count, const uint16_t* p) override { Note("remove tcp", count, p); }
    void RemoveICMPTypes(int, const uint8_t*) override {}
    void RemoveICMPv6Types(int, const uint8_t*) override {}
    void RemoveIPProtocols(int count, const uint8_t* p) override { Note("remove ip", count, p); }
    void RemoveMACTypes(int, const uint16_t*) override {}
    void EnableISIS(bool) override {}
    void EnableTrillISIS(bool) override {}
    void EnableTrillDataISIS(bool) override {}
    void EnableAVB(bool on) override { calls.push_back(on ? "avb on" : "avb off"); }
    void EnableSTP(bool on) override { calls.push_back(on ? "stp on" : "stp off"); }
    void EnableEverything(bool) override {}
    void Reset() override {}

    template <class T>
    void Note(const std::string& what, int count, const T* values)
    {
        std::string line = what;
        for (int i = 0; i < count; ++i) line += " " + std::to_string(values[i]);
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

}  // namespace

class DaemonKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "kitd"));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        KitHandler::SetDaemonAddress("127.0.0.1", tcp);
        KitHandler::pushSucceeds = true;
        KitHandler::pushes = 0;
        KitHandler::stops = 0;
        KitHandler::abandons = 0;
    }
    void TearDown() override { KitHandler::SetDaemonAddress("127.0.0.1", KitHandler::kFacts.daemonPort); }

    std::vector<std::string> Restarts()
    {
        std::vector<std::string> lines;
        std::ifstream in(root / "opt/kitd/restart.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "daemonkit"};
    std::filesystem::path root{temporary.Path()};
    int tcp = 0;
    EmProto_Sim::EFakeDaemon daemon;
};

TEST_F(DaemonKit, StartJoinsTheLinkPushesAndTheLastStopRestartsTheDaemon)
{
    KitPort p3(3), p4(4);
    auto h3 = p3.MakeHandler();
    auto h4 = p4.MakeHandler();
    EXPECT_EQ(h3->GetProtocolName(), "KIT");
    EXPECT_TRUE(h3->MatchesProtocolName("KIT"));
    EXPECT_FALSE(h3->MatchesProtocolName("kit"));
    EXPECT_FALSE(h3->IsStarted());
    h3->Start();
    h4->Start();
    ASSERT_TRUE(h3->IsStarted() && h4->IsStarted());
    EXPECT_EQ(KitHandler::pushes, 2);
    EXPECT_EQ(h3->GetSendRecvThread(), h4->GetSendRecvThread());
    EXPECT_NE(KitHandler::CurrentSendRecvThread(), nullptr);
    ASSERT_TRUE(daemon.WaitForConnections(1));
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_TRUE(p3.host.Traced("KIT configured\n"));
    EXPECT_TRUE(p3.host.Traced("KIT Protocol Handler Started\n"));
    // The facts' statistics are zeroed by the start; their neighbours stay.
    EXPECT_EQ(p3.stats.GetStat(kFirstStat - 1), 7);
    for (int32_t id = kFirstStat; id <= kLastStat; ++id) EXPECT_EQ(p3.stats.GetStat(id), 0) << id;
    EXPECT_EQ(p3.stats.GetStat(kLastStat + 1), 7);

    // The daemon's statistics for port 3 reach port 3's list through its codec.
    ASSERT_TRUE(daemon.SendRaw(EmProto_Sim::EFakeDaemon::ControlFrame(5, 0, 3, {0, 0, 0, 62, 0, 0, 0, 0, 0, 0, 0, 5})));
    ASSERT_TRUE(testsupport::Eventually([&] { return p3.stats.GetStat(62) == 5; }));
    EXPECT_EQ(h3->HandleOvMsg(OV_APP_CONTROL, nullptr, 0), 0);
    EXPECT_EQ(h3->GetAdapter()->frames, std::vector<int>{OV_APP_CONTROL});

    h3->Stop();
    EXPECT_FALSE(h3->IsStarted());
    EXPECT_EQ(h3->GetAdapter(), nullptr);
    EXPECT_EQ(p3.stats.GetStat(62), 0);
    EXPECT_TRUE(p3.host.Traced("KIT Protocol Handler Stopped\n"));
    EXPECT_NE(KitHandler::CurrentSendRecvThread(), nullptr) << "port 4 still runs";
    EXPECT_EQ(Restarts(), std::vector<std::string>{});
    // After its stop nothing reaches a codec: the facts' answer.
    EXPECT_EQ(h3->HandleOvMsg(OV_APP_CONTROL, nullptr, 0), 9);

    h4->Stop();
    EXPECT_EQ(KitHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
}

TEST_F(DaemonKit, AFailedPushLeavesTheHandlerStoppedAndOffTheLink)
{
    KitPort p(2);
    auto handler = p.MakeHandler();
    KitHandler::pushSucceeds = false;
    handler->Start();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetAdapter(), nullptr);
    EXPECT_EQ(KitHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_TRUE(p.host.Traced("KIT push failed\n"));
    EXPECT_TRUE(p.host.Traced("KIT not configured\n"));
    EXPECT_FALSE(p.host.Traced("KIT Protocol Handler Started\n"));
    // The protocol forgets what the push left, and it was never stopped.
    EXPECT_EQ(KitHandler::abandons, 1);
    EXPECT_EQ(KitHandler::stops, 0);
    // The daemon that did not take the configuration is restarted.
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));

    // The next start pushes again, whole.
    KitHandler::pushSucceeds = true;
    handler->Start();
    EXPECT_TRUE(handler->IsStarted());
    EXPECT_EQ(KitHandler::pushes, 2);
    handler->Stop();
    EXPECT_EQ(KitHandler::stops, 1);
    EXPECT_EQ(KitHandler::abandons, 1);
}

TEST_F(DaemonKit, AHandlerGoingAwayStartedOrClearedLeavesTheLink)
{
    KitPort p(5);
    {
        auto handler = p.MakeHandler();
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
    }
    EXPECT_EQ(KitHandler::CurrentSendRecvThread(), nullptr);
    {
        auto handler = p.MakeHandler();
        handler->Start();
        handler->ClearStarted();
        // A start after the flag was cleared joins without counting twice.
        handler->Start();
        EXPECT_EQ(KitHandler::CurrentSendRecvThread()->GetAttachCount(), 1);
        handler->ClearStarted();
    }
    EXPECT_EQ(KitHandler::CurrentSendRecvThread(), nullptr);
}

TEST_F(DaemonKit, AProtocolThatRunsAfterAFailedPushStaysStartedOnTheLink)
{
    LooseKitHandler::SetDaemonAddress("127.0.0.1", tcp);
    KitPort p(6);
    CreateTrace("LOOSE", p.port.GetTracer())->SetLevel(kTraceLowDebug, false);
    LooseKitHandler handler(&p.port, &p.stats);
    handler.Start();
    EXPECT_TRUE(handler.IsStarted());
    EXPECT_TRUE(p.host.Traced("LOOSE not configured\n"));
    EXPECT_TRUE(p.host.Traced("LOOSE Protocol Handler Started\n"));
    EXPECT_EQ(LooseKitHandler::abandons, 0);
    // Its push may depend on the port's filters: they come first.
    EXPECT_EQ(LooseKitHandler::steps, (std::vector<std::string>{"filters on", "push"}));
    ASSERT_NE(handler.GetAdapter(), nullptr);
    EXPECT_EQ(handler.GetAdapter()->link, LooseKitHandler::CurrentSendRecvThread());
    // An object's state goes through the codec while there is one.
    EXPECT_EQ(handler.CodecState<7>(1, true), 21);
    EXPECT_EQ(handler.CodecState<7>(2, false), 22);
    EXPECT_EQ(handler.GetAdapter()->states, (std::vector<std::string>{"1 on", "2 off"}));
    EXPECT_NE(LooseKitHandler::CurrentSendRecvThread(), nullptr);
    handler.Stop();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(LooseKitHandler::steps, (std::vector<std::string>{"filters on", "push", "filters off"}));
    EXPECT_EQ(handler.CodecState<7>(1, true), 7) << "no codec";
    EXPECT_EQ(LooseKitHandler::CurrentSendRecvThread(), nullptr);
    LooseKitHandler::SetDaemonAddress("127.0.0.1", LooseKitHandler::kFacts.daemonPort);
}

namespace {

class HookedKitHandler;

// A codec that takes the link's first word of a statistic too.
struct WordCodec {
    WordCodec(HookedKitHandler*, EOvOSMultiNicSendRecvThread*) {}
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) { stats.push_back({kind, statId, value}); }
    // And reads a frame within the length the link read.
    int HandleOvMsg(int applicationId, const unsigned char*, std::size_t length, std::size_t offset)
    {
        frames.push_back({static_cast<std::size_t>(applicationId), length, offset});
        return 0;
    }
    std::vector<std::vector<uint32_t>> stats;
    std::vector<std::vector<std::size_t>> frames;
};

// A protocol with work of its own around the kit's start and stop.
class HookedKitHandler : public EmProto_DaemonKit::EDaemonHandler<HookedKitHandler, WordCodec> {
public:
    ~HookedKitHandler() override { Depart(); }
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "HOOKED",
        .threadName = "HOOKEDMultiNicSendRcvThread",
        .daemonName = "kitd",
        .daemonPort = 3997,
        .startsWithoutLink = true,
        .runsAfterFailedPush = true,
        .filtersBeforePush = true,
        .started = {{kTraceAnnounce, "HOOKED Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "HOOKED Protocol Handler Stopped\n"}};

    using EDaemonHandler::EDaemonHandler;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    void SetFiltersStart() override { steps.push_back("filters on"); }
    void SetFiltersStop() override { steps.push_back(IsStarted() ? "filters off, started" : "filters off"); }

    std::vector<std::string> steps;

protected:
    bool Push() override
    {
        steps.push_back("push");
        return true;
    }
    void Starting() override { steps.push_back(GetAdapter() != nullptr ? "starting, codec" : "starting"); }
    void Stopping() override { steps.push_back(GetAdapter() != nullptr ? "stopping, codec" : "stopping"); }
    void Stopped() override { steps.push_back(GetAdapter() != nullptr ? "stopped, codec" : "stopped"); }
    void Unfiltered() override { steps.push_back("unfiltered"); }
};

}  // namespace

TEST_F(DaemonKit, AProtocolsOwnStepsComeInTheirPlaces)
{
    HookedKitHandler::SetDaemonAddress("127.0.0.1", tcp);
    KitPort p(7);
    CreateTrace("HOOKED", p.port.GetTracer())->SetLevel(kTraceLowDebug, false);
    HookedKitHandler handler(&p.port, &p.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(handler.steps, (std::vector<std::string>{"starting, codec", "filters on", "push"}));
    // A statistic reaches a codec that takes the link's first word with it.
    handler.SetStatValue(5, 62, 3);
    ASSERT_NE(handler.GetAdapter(), nullptr);
    EXPECT_EQ(handler.GetAdapter()->stats, (std::vector<std::vector<uint32_t>>{{5, 62, 3}}));
    // A frame reaches it with the length its header states, in host order
    // as the link leaves it.
    std::vector<unsigned char> frame(OV_FRAME_HDR_LEN + 9, 0);
    const uint16_t rest = 9;
    std::memcpy(frame.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
    EXPECT_EQ(handler.HandleOvMsg(21, frame.data(), OV_FRAME_HDR_LEN), 0);
    EXPECT_EQ(handler.GetAdapter()->frames,
              (std::vector<std::vector<std::size_t>>{{21, OV_FRAME_HDR_LEN + 9u, OV_FRAME_HDR_LEN}}));
    EXPECT_EQ(handler.HandleOvMsg(21, nullptr, OV_FRAME_HDR_LEN), HookedKitHandler::kFacts.noCodec);
    EXPECT_EQ(handler.HandleOvMsg(21, frame.data(), -1), HookedKitHandler::kFacts.noCodec);
    EXPECT_EQ(handler.GetAdapter()->frames.size(), 1u) << "no frame, or none at a place before it";
    handler.steps.clear();
    handler.Stop();
    EXPECT_EQ(handler.steps, (std::vector<std::string>{"stopping, codec", "stopped", "filters off", "unfiltered"}));
    EXPECT_TRUE(p.host.Traced("HOOKED Protocol Handler Stopped\n"));
    handler.SetStatValue(5, 62, 4);
    EXPECT_EQ(handler.GetAdapter(), nullptr) << "after the stop no codec takes one";
    HookedKitHandler::SetDaemonAddress("127.0.0.1", HookedKitHandler::kFacts.daemonPort);
}

namespace {

class PlainKitHandler;

// Each statistic the link hands it goes to the protocol's own part.
class PlainCodec {
public:
    PlainCodec(PlainKitHandler* handler, EOvOSMultiNicSendRecvThread*) : m_handler(handler) {}
    int SetStatValue(uint32_t statId, uint32_t value);

private:
    PlainKitHandler* m_handler;
};

// A protocol written without Depart(): its destructor minds only its own
// part. While the link may still hand it a statistic, it waits (bounded)
// for one, so that a handler whose destructor runs before it is off the
// link is met there every time.
class PlainKitHandler : public EmProto_DaemonKit::EDaemonHandler<PlainKitHandler, PlainCodec> {
public:
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{.protocolName = "PLAIN",
                                                           .threadName = "PLAINMultiNicSendRcvThread",
                                                           .daemonName = "kitd",
                                                           .daemonPort = 3996};

    using EDaemonHandler::EDaemonHandler;
    ~PlainKitHandler() override
    {
        going = this;
        if (CurrentSendRecvThread() != nullptr) testsupport::Eventually([] { return metGoing.load(); });
    }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    void Take(uint32_t value)
    {
        m_values.push_back(value);
        if (going == this) metGoing = true;
        ++taken;
    }

    static inline std::atomic<std::size_t> taken{0};
    static inline std::atomic<const PlainKitHandler*> going{nullptr};
    static inline std::atomic<bool> metGoing{false};

protected:
    bool Push() override { return true; }

private:
    std::vector<uint32_t> m_values;
};

int PlainCodec::SetStatValue(uint32_t, uint32_t value)
{
    m_handler->Take(value);
    return 0;
}

}  // namespace

// The protocol server deletes a running handler without stopping it (its
// reset) while the daemon's statistics keep coming: the handler the kit
// made leaves the link before the protocol's own destructor runs, so the
// link's thread never reaches the part that goes first.
TEST_F(DaemonKit, AHandlerWithoutDepartIsOffTheLinkBeforeItsOwnPartGoes)
{
    PlainKitHandler::SetDaemonAddress("127.0.0.1", tcp);
    PlainKitHandler::taken = 0;
    PlainKitHandler::going = nullptr;
    PlainKitHandler::metGoing = false;
    KitPort p(8);
    PlainKitHandler prototype(&p.port, &p.stats);
    EProtocolHandler* handler = prototype.Clone();
    handler->Start();
    ASSERT_NE(PlainKitHandler::CurrentSendRecvThread(), nullptr);
    ASSERT_TRUE(daemon.WaitForConnections(1));

    // Statistics for port 8, a few ahead of what the protocol took, so that
    // the link's thread always has one to hand over, until the test ends or
    // the link is gone.
    constexpr std::size_t kAhead = 16;
    std::atomic<bool> done{false};
    std::thread statistics([&] {
        const std::vector<uint8_t> frame =
            EmProto_Sim::EFakeDaemon::ControlFrame(5, 0, 8, {0, 0, 0, 62, 0, 0, 0, 0, 0, 0, 0, 5});
        for (std::size_t sent = 1; !done && daemon.SendRaw(frame); ++sent) {
            testsupport::Eventually([&] { return done || PlainKitHandler::taken + kAhead >= sent; });
        }
    });
    EXPECT_TRUE(testsupport::Eventually([] { return PlainKitHandler::taken >= 3; }));

    delete handler;
    EXPECT_FALSE(PlainKitHandler::metGoing) << "a statistic reached a handler whose own destructor ran";
    EXPECT_EQ(PlainKitHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
    done = true;
    statistics.join();
    PlainKitHandler::SetDaemonAddress("127.0.0.1", PlainKitHandler::kFacts.daemonPort);
}

TEST(DaemonKitFilter, TheFactsFilterIsAddedAndRemoved)
{
    using EmProto_DaemonKit::HandlerFacts;
    using EmProto_DaemonKit::PortFilter;
    struct Case {
        PortFilter filter;
        uint16_t value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{PortFilter::kUdpPort, 4342, {"add udp 4342", "remove udp 4342"}},
                          {PortFilter::kIpProtocol, 88, {"add ip 88", "remove ip 88"}},
                          {PortFilter::kUdpAndTcpPort, 646, {"add udp 646", "add tcp 646", "remove udp 646", "remove tcp 646"}},
                          {PortFilter::kTcpPort, 179, {"add tcp 179", "remove tcp 179"}},
                          {PortFilter::kNone, 0, {}}};
    for (const Case& c : cases) {
        HandlerFacts facts{.protocolName = "KIT", .threadName = "", .daemonName = "", .daemonPort = 0};
        facts.filter = c.filter;
        facts.filterValue = c.value;
        FilterRecorder filters;
        EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(facts, &filters, true);
        EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(facts, &filters, false);
        EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(facts, nullptr, true);
        EXPECT_EQ(filters.calls, c.calls);
    }
}

TEST(DaemonKitFilter, SeveralUdpPortsOrAFilterOfThePortsOwn)
{
    using EmProto_DaemonKit::HandlerFacts;
    static constexpr uint16_t kPorts[] = {3784, 3785, 4784};
    HandlerFacts facts{.protocolName = "KIT", .threadName = "", .daemonName = "", .daemonPort = 0};
    facts.filter = EmProto_DaemonKit::PortFilter::kUdpPorts;
    facts.filterPorts = kPorts;
    facts.filterPortCount = 3;
    FilterRecorder filters;
    EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(facts, &filters, true);
    EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(facts, &filters, false);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add udp 3784 3785 4784", "remove udp 3784 3785 4784"}));
    HandlerFacts own{.protocolName = "KIT", .threadName = "", .daemonName = "", .daemonPort = 0};
    own.filterSwitch = &EFilterManagerBase::EnableSTP;
    filters.calls.clear();
    EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(own, &filters, true);
    EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(own, &filters, false);
    EmProto_DaemonKit::EDaemonHandlerBase::ApplyFilter(own, nullptr, true);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"stp on", "stp off"}));
}

TEST(DaemonKitDescriptor, OneRowMakesTheDescriptor)
{
    using EmProto_DaemonKit::Apply;
    const EProtocolDescriptor d =
        EmProto_DaemonKit::Describe<KitServer, EmProto_eHal::ConfigEventKit, EEventDataSetTrace, KitHandler>(
            {.name = KitServer::TableName(),
             .statGroupType = 23,
             .daemon = "kitd",
             .cpfDaemon = "c_kitd",
             .startText = "Starting KIT Protocol Handler\n",
             .disabledText = "KIT Protocol Handler not started because it's not enabled\n",
             .statsText = "KIT Protocol Handler could not be started since global stats don't exist\n",
             .apply = Apply::kEachChange,
             .globalStatsOrder = 19,
             .clearStatisticsOrder = 5});
    EXPECT_EQ(d.name, "KIT");
    EXPECT_EQ(d.protocolType, 31);
    EXPECT_EQ(d.statGroupType, 23);
    EXPECT_STREQ(d.packages.load, "kitd");
    EXPECT_STREQ(d.packages.remove, "kitd");
    EXPECT_STREQ(d.packages.loadCpf, "c_kitd");
    EXPECT_STREQ(d.packages.removeCpf, "c_kitd");
    EXPECT_TRUE(d.startable);
    EXPECT_EQ(d.start.stats, EProtocolStartRule::Stats::kRequired);
    EXPECT_TRUE(d.start.passStats);
    EXPECT_STREQ(d.start.startText, "Starting KIT Protocol Handler\n");
    EXPECT_EQ(d.portStartStop, EProtocolDescriptor::PortStartStop::kAccepted);
    EXPECT_TRUE(d.stoppedByStopAll);
    EXPECT_TRUE(d.keepsInterfaceTable);
    EXPECT_FALSE(d.resetsWithServer);
    EXPECT_EQ(d.globalStatsOrder, 19);
    EXPECT_EQ(d.clearStatisticsOrder, 5);
    EXPECT_FALSE(d.packages.loadOnEveryStart);
    EXPECT_EQ(d.packages.module, nullptr);
    ASSERT_NE(d.applyTable, nullptr);
    ASSERT_NE(d.makeRoot, nullptr);
    const EProtocolDescriptor loaded =
        EmProto_DaemonKit::Describe<KitServer, EmProto_eHal::ConfigEventKit, EEventDataSetTrace, KitHandler>(
            {.name = KitServer::TableName(), .daemon = "kitd", .loadOnEveryStart = true, .module = "kitmod"});
    EXPECT_TRUE(loaded.packages.loadOnEveryStart);
    EXPECT_STREQ(loaded.packages.module, "kitmod");

    // The start-up event: a replace of the whole root.
    std::unique_ptr<EProtocolRoot> root = d.makeRoot();
    ASSERT_NE(EmProto_RootOf<KitServer>(root.get()), nullptr);
    ASSERT_NE(d.start.startEvent, nullptr);
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> event = d.start.startEvent(*root);
    ASSERT_NE(dynamic_cast<EmProto_eHal::ConfigEventKit*>(event.get()), nullptr);
    EXPECT_EQ(event->GetCommandType(), EmProto_TableApply::kCommandReplace);

    // A plain trace-level event for both kinds.
    std::unique_ptr<EEventData> level = d.makeEvent(4, 2);
    auto* trace = dynamic_cast<EEventDataSetTrace*>(level.get());
    ASSERT_NE(trace, nullptr);

    // The handler bound to the port with its statistics list.
    KitPort p(6);
    std::unique_ptr<EProtocolHandler> handler(d.makeHandler(&p.port, &p.stats));
    auto* kit = dynamic_cast<KitHandler*>(handler.get());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->GetStatList(), &p.stats);
    EXPECT_EQ(kit->GetPort(), &p.port);

    // No start-up event, no applier of its own, no handler.
    const EProtocolDescriptor bare =
        EmProto_DaemonKit::Describe<KitServer, EmProto_DaemonKit::None, EEventDataSetTrace, EmProto_DaemonKit::None>(
            {.name = "KIT", .daemon = "kitd", .apply = Apply::kOwn});
    EXPECT_EQ(bare.start.startEvent, nullptr);
    EXPECT_EQ(bare.applyTable, nullptr);
    EXPECT_EQ(bare.makeHandler, nullptr);
    EXPECT_STREQ(bare.packages.loadCpf, "kitd");
}
