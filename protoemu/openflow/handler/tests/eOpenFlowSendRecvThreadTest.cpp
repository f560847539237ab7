// The per-port adapter over a link that records what it is handed: the
// start-time flush, the enable walks in their order and the traces of
// what fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTriggerAttributes.h"

#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowSendRecvThread.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchAuxiliaryConnection.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eOpenFlowTable.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eTrace.h"
#include "recordingTracer.h"
#include "testsupport/sourceTree.h"

using namespace OpenFlow;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kPort = 3;

// Never connects: it records every frame it is handed and takes or refuses
// it as told.
class RecordingLink : public EOvOSMultiNicSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(b, b + length);
        return accept;
    }
    // "code.sub-code" of each frame, the control frames as "c<code>".
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> out;
        for (const Bytes& f : frames) {
            out.push_back(f.at(0) == OV_APP_CONTROL ? "c" + std::to_string(f.at(6))
                                                    : std::to_string(f.at(6)) + "." + std::to_string(f.at(7)));
        }
        return out;
    }
    std::vector<Bytes> frames;
    bool accept = true;
};

// The protocol handler's side: each hook records "<hook> <local ID>" and
// sends the object's enable through the adapter, as the handler's own
// hooks do, so the walks show in the link's frames.
class RecordingSide : public OpenFlowHandlerSide {
public:
    RecordingSide() : trace("OpenFlow", &tracer) { trace.SetLevel(kTraceLowDebug, true); }

    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return &trace; }
    ConfigOpenFlowServer* GetRoot() const override { return root; }
    void TraceResult(const char* text, int result, int level) override
    {
        OpenFlow::TraceResult(&trace, text, result, level);
    }
    int SendPortParameters() override { return adapter->SendPortMag(); }
    void ForwardLearnedInfo(LearnedKind kind, const uint8_t*, std::size_t length) override
    {
        forwarded.push_back({kind, length});
    }

    int Hook(const char* name, const EmProto_eHal::ConfigComponent& object, int result)
    {
        hooks.push_back(std::string(name) + " " + std::to_string(object.GetLocalId()));
        return result;
    }
    int Apply(const ConfigOpenFlowDevice& d, bool) override { return Hook("device", d, adapter->Enable(d)); }
    int Apply(const ConfigOpenFlowInterface& i, bool) override { return Hook("interface", i, adapter->Enable(i)); }
    int Apply(const ConfigOpenFlowSession& s, bool) override { return Hook("session", s, adapter->Enable(s)); }
    int Apply(const ConfigOpenFlowSwitch& s, bool) override { return Hook("switch", s, adapter->Enable(s)); }
    int Apply(const ConfigOpenFlowFlowgridMatch& r, bool) override { return Hook("flow range", r, 0); }
    int Apply(const ConfigOpenFlowControllerTable& t, bool) override { return Hook("table", t, 0); }
    int Apply(const ConfigOpenFlowGroup& g, bool) override { return Hook("group", g, 0); }
    int Apply(const ConfigOpenFlowMeter& m, bool) override { return Hook("meter", m, 0); }
    int Apply(const ConfigOpenFlowControllerTableFlowRange& r, bool) override { return Hook("table flow range", r, 0); }
    int Apply(const ConfigOpenFlowSwitchOFChannel& c, bool) override { return Hook("channel", c, adapter->Enable(c)); }
    int Apply(const ConfigOpenFlowSwitchAuxiliaryConnection& a, bool) override { return Hook("aux", a, 0); }
    int Apply(const ConfigOpenFlowSwitchPort& p, bool) override { return Hook("switch port", p, 0); }
    int Apply(const ConfigOpenFlowSwitchTable& t, bool on) override
    {
        return Hook(on ? "switch table on" : "switch table off", t, 0);
    }
    int Apply(const ConfigOpenFlowSwitchPacketIn& p, bool) override { return Hook("packet-in", p, 0); }
    int Apply(const ConfigOpenFlowSwitchHostRange& h, bool) override { return Hook("host range", h, 0); }

    testsupport::RecordingTracer tracer;
    mutable EmProto_ETrace trace;
    ConfigOpenFlowServer* root = nullptr;
    OpenFlowSendRecvThread* adapter = nullptr;
    std::vector<std::string> hooks;
    std::vector<std::pair<LearnedKind, std::size_t>> forwarded;
};

struct Lab {
    Lab() : adapter(&side, &link)
    {
        side.adapter = &adapter;
        side.root = &server;
    }
    ConfigOpenFlowDevice& AddDevice(bool enabled = true)
    {
        ConfigOpenFlowDevice d;
        d.SetEnabled(enabled);
        return *server.GetDevices().GetByID(server.AddDevice(d));
    }
    RecordingLink link;
    RecordingSide side;
    ConfigOpenFlowServer server;
    OpenFlowSendRecvThread adapter;
};

// Device 1 (switch role) / interface 1 / switch 1, with two channels and
// two ports (the second of each disabled), a disabled and an enabled table,
// a packet-in and two group features (one disabled).
struct SwitchLab : Lab {
    explicit SwitchLab(uint16_t versions = ConfigOpenFlowDevice::kVersion10)
    {
        ConfigOpenFlowDevice& d = AddDevice();
        d.SetRole(1);
        if (versions != ConfigOpenFlowDevice::kVersion10) {
            d.SetVersion(versions, true);
            d.SetVersion(ConfigOpenFlowDevice::kVersion10, false);
        }
        ConfigOpenFlowInterface& i = *d.GetInterfaces().GetByID(d.AddInterface(ConfigOpenFlowInterface()));
        // A switch-role interface may come with its default switch.
        if (i.GetSwitches().GetCount() == 0) i.AddSwitch(ConfigOpenFlowSwitch());
        ConfigOpenFlowSwitch& s = *i.GetSwitches().GetItem(i.GetSwitches().Begin());
        s.SetEnabled(true);
        for (bool on : {true, false}) {
            ConfigOpenFlowSwitchOFChannel c;
            c.SetEnabled(on);
            ConfigOpenFlowSwitchOFChannel& added = *s.GetChannels().GetByID(s.AddChannel(c));
            ConfigOpenFlowSwitchAuxiliaryConnection a;
            a.SetEnabled(true);
            added.AddAuxiliaryConnection(a);
            ConfigOpenFlowSwitchPort p;
            p.SetEnabled(on);
            s.AddPort(p);
            ConfigOpenFlowSwitchTable t;
            t.SetEnabled(!on);
            s.AddTable(t);
            ConfigOpenFlowSwitchGroupFeature f;
            f.SetEnabled(on);
            s.AddGroupFeature(f);
        }
        ConfigOpenFlowSwitchPacketIn packetIn;
        packetIn.SetEnabled(true);
        s.AddPacketIn(packetIn);
        interface = &i;
        sw = &s;
    }
    ConfigOpenFlowInterface* interface = nullptr;
    ConfigOpenFlowSwitch* sw = nullptr;
};

}  // namespace

TEST(OpenFlowSendRecvThread, AFlushWithoutAnEnabledDeviceSendsTheTraceLevelAndThePortMessage)
{
    Lab lab;
    lab.AddDevice(false);
    EXPECT_EQ(lab.adapter.FlushInitialConfig(), kResultSuccess);
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"c4", "1.0"}));
    // The highest level the port's channel enables.
    EXPECT_EQ(lab.link.frames[0].at(9), 8);
    EXPECT_EQ(lab.link.frames[0].at(1), kPort);
    EXPECT_TRUE(lab.side.hooks.empty());
    // The port message's result is traced even when it succeeds.
    EXPECT_NE(lab.side.tracer.Take().find("SendPortMag  Returned 0 (Success)\n"), std::string::npos);
}

TEST(OpenFlowSendRecvThread, AFlushWithoutARootOrAHandlerSendsNothing)
{
    Lab lab;
    lab.side.root = nullptr;
    EXPECT_EQ(lab.adapter.FlushInitialConfig(), kResultNullPointer);
    OpenFlowSendRecvThread orphan(nullptr, &lab.link);
    EXPECT_EQ(orphan.FlushInitialConfig(), kResultNullPointer);
    EXPECT_EQ(orphan.Disable(lab.AddDevice()), kResultNullPointer);
    EXPECT_EQ(orphan.ConfigTrace(3), kResultNullPointer);
    EXPECT_TRUE(lab.link.frames.empty());
}

TEST(OpenFlowSendRecvThread, AFlushEnablesTheDevicesButNoInterfaceOffAPortInterface)
{
    SwitchLab lab;
    lab.AddDevice(false);
    EXPECT_EQ(lab.adapter.FlushInitialConfig(), kResultSuccess);
    EXPECT_EQ(lab.side.hooks, (std::vector<std::string>{"device 1"}));
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"c4", "1.0", "2.1"}));
}

TEST(OpenFlowSendRecvThread, ASwitchSendsEveryTableAndGroupFeatureAndEndsWithItsCompletion)
{
    SwitchLab lab;
    EXPECT_EQ(lab.adapter.Enable(*lab.interface), kResultSuccess);
    EXPECT_EQ(lab.side.hooks, (std::vector<std::string>{"channel 1", "switch port 1", "switch table off 1",
                                                        "switch table on 2", "packet-in 1", "switch 1"}));
    // The interface, the switch, the enabled channel (no auxiliary
    // connection without OpenFlow 1.3), both group features, the switch's
    // completion.
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"3.1", "12.1", "13.1", "17.1", "17.1", "12.19"}));
}

TEST(OpenFlowSendRecvThread, AuxiliaryConnectionsGoOnlyUnderTheThirdVersion)
{
    for (bool third : {false, true}) {
        SwitchLab lab(third ? ConfigOpenFlowDevice::kVersion13 : ConfigOpenFlowDevice::kVersion10);
        ConfigOpenFlowSwitchOFChannel& channel = *lab.sw->GetChannels().GetByID(1);
        EXPECT_EQ(lab.adapter.Enable(channel), kResultSuccess);
        const std::vector<std::string> aux = third ? std::vector<std::string>{"aux 1"} : std::vector<std::string>{};
        EXPECT_EQ(lab.side.hooks, aux) << third;
    }
}

TEST(OpenFlowSendRecvThread, ADeviceTheLinkRefusesWalksNoInterface)
{
    Lab lab;
    ConfigOpenFlowDevice& d = lab.AddDevice();
    ConfigOpenFlowInterface i;
    i.SetEnabled(true);
    d.AddInterface(i);
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.Enable(d), kResultCommunication);
    EXPECT_TRUE(lab.side.hooks.empty());
    EXPECT_NE(lab.side.tracer.Take().find(
                  "EnableDevice (SendDeviceMsg) Returned 11 (Failed PH<->Daemon Communication)\n"),
              std::string::npos);
}

TEST(OpenFlowSendRecvThread, AnInterfaceOfDisabledChildrenSendsOnlyItself)
{
    Lab lab;
    ConfigOpenFlowDevice& d = lab.AddDevice();
    ConfigOpenFlowInterface& i = *d.GetInterfaces().GetByID(d.AddInterface(ConfigOpenFlowInterface()));
    ConfigOpenFlowSession s;
    s.SetEnabled(false);
    i.AddSession(s);
    EXPECT_EQ(lab.adapter.Enable(i), kResultSuccess);
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"3.1"}));
    // With no child walked, the interface's own refusal is the result.
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.Enable(i), kResultCommunication);
}

TEST(OpenFlowSendRecvThread, ASessionWalksItsChildrenInOrderAndCompletes)
{
    Lab lab;
    ConfigOpenFlowDevice& d = lab.AddDevice();
    ConfigOpenFlowInterface& i = *d.GetInterfaces().GetByID(d.AddInterface(ConfigOpenFlowInterface()));
    ConfigOpenFlowSession& s = *i.GetSessions().GetByID(i.AddSession(ConfigOpenFlowSession()));
    for (bool on : {false, true}) {
        ConfigOpenFlowFlowgridMatch r;
        r.SetEnabled(on);
        s.AddFlowRange(r);
        ConfigOpenFlowControllerTable t;
        t.SetEnabled(on);
        s.AddControllerTable(t);
    }
    // A refused enable shows only in the trace: the completion still goes.
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.Enable(s), kResultCommunication);
    EXPECT_EQ(lab.side.hooks, (std::vector<std::string>{"flow range 2", "table 2"}));
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"4.1", "4.19"}));
    const std::string traces = lab.side.tracer.Take();
    EXPECT_NE(traces.find("EnableSession (SendSessionMsg) Returned 11"), std::string::npos);
    EXPECT_NE(traces.find("ConfigCompleteSession (SendSessionMsg) Returned 11"), std::string::npos);
}

TEST(OpenFlowSendRecvThread, TriggerKindsOutsideTheOperationGoUntraced)
{
    Lab lab;
    ConfigOpenFlowFlowgridMatch range;
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.SendFlowRangeTrigger(range, 20), kResultUnknownSubCode);
    EXPECT_EQ(lab.side.tracer.Take().find("Trigger"), std::string::npos);
    lab.adapter.SendFlowRangeTrigger(range, OV_OPENFLOW_SUB_FLOW_ADD);
    lab.adapter.SendFlowRangeTrigger(range, OV_OPENFLOW_SUB_FLOW_MODIFY);
    const std::string traces = lab.side.tracer.Take();
    EXPECT_NE(traces.find("Flow Add Trigger (SendFlowRangeTriggerMsg) Returned 11"), std::string::npos);
    EXPECT_NE(traces.find("Flow Mod Trigger (SendFlowRangeTriggerMsg) Returned 11"), std::string::npos);
}

TEST(OpenFlowSendRecvThread, AnotherApplicationsFrameIsTracedAtLevelSix)
{
    Lab lab;
    const uint8_t frame[12] = {1, kPort, 8, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(lab.adapter.HandleOvMsg(1, frame, 4), kResultUnknownReturnCode);
    EXPECT_EQ(lab.side.tracer.Take(), "HandleOvMsg Returned 5 (Unknown PH<->Daemon OpenFlow Msg Return Code)\n");
    lab.side.trace.SetLevel(kTraceAlert, true);
    lab.adapter.HandleOvMsg(1, frame, 4);
    EXPECT_EQ(lab.side.tracer.Take(), "");
}

TEST(OpenFlowSendRecvThread, ClearingStatisticsAndTheTraceLevelAreControlFrames)
{
    Lab lab;
    EXPECT_EQ(lab.adapter.ConfigTrace(3), kResultSuccess);
    EXPECT_EQ(lab.adapter.ClearAllStatistics(), kResultSuccess);
    ASSERT_EQ(lab.link.frames.size(), 2u);
    EXPECT_EQ(lab.link.frames[0], (Bytes{1, kPort, 0, 8, 0, 0, 4, 0, 0, 3, 0, 0}));
    EXPECT_EQ(lab.link.frames[1], (Bytes{1, kPort, 0, 8, 0, 0, 7, 0, 0, 0, 0, 0}));
    lab.adapter.TraceReturnText("SetTraceLevel", 9, "Config Item not Enabled", kTraceError);
    EXPECT_EQ(lab.side.tracer.Take(), "SetTraceLevel Returned 9 (Config Item not Enabled)\n");
    const uint8_t payload[140] = {};
    EXPECT_EQ(lab.adapter.ForwardLearned(LearnedKind::kHost, payload, sizeof payload), kResultSuccess);
    ASSERT_EQ(lab.side.forwarded.size(), 1u);
    EXPECT_EQ(lab.side.forwarded[0].second, sizeof payload);
}

namespace {

using Sessions = std::list<SessionTriggerItem>;
using Client = EmProto_eHal::EmProto_EClientID;
using Request = std::function<int(OpenFlowSendRecvThread&, const ConfigOpenFlowInterface&, const Client&,
                                  const Sessions&)>;

// Each request of code 3: the sub-code it goes under and the text its
// failure is traced with.
struct RequestRow {
    uint8_t subCode;
    const char* text;
    Request send;
};

#define ROW(Sub, Name, Text, ...)                                                                          \
    RequestRow                                                                                             \
    {                                                                                                      \
        Sub, Text, [](OpenFlowSendRecvThread& a, const ConfigOpenFlowInterface& i, [[maybe_unused]] const Client& c, \
                      [[maybe_unused]] const Sessions& s) { return a.Name(__VA_ARGS__); }                   \
    }

const std::vector<RequestRow>& Requests()
{
    static const std::vector<RequestRow> rows = {
        ROW(3, SendSessionLearnedMsg, "SendSessionLearnedMsg ", i, c),
        ROW(4, SendFlowStatsLearnedMsg, "SendFlowStatsLearnedMsg ", i, c, s, EFlowStatTriggerAttribute()),
        ROW(5, SendAggregateStatsLearnedMsg, "SendAggregateStatsLearnedMsg", i, c, s, EFlowAggrStatTriggerAttribute()),
        ROW(6, SendPortStatsLearnedMsg, "SendPortStatsLearnedMsg ", i, c, s, EPortStatTriggerAttribute()),
        ROW(7, SendVendorStatsLearnedMsg, "SendVendorStatsLearnedMsg ", i, c, s, EVendorStatTriggerAttribute()),
        ROW(8, SendDescStatsLearnedMsg, "SendDescStatsLearnedMsg ", i, c, s, EDescriptionStatTriggerAttribute()),
        ROW(9, SendTableStatsLearnedMsg, "SendTableStatsLearnedMsg ", i, c, s, ETableStatTriggerAttribute()),
        ROW(10, SendQueueStatsLearnedMsg, "SendQueueStatsLearnedMsg ", i, c, s, EQueueStatTriggerAttribute()),
        ROW(11, SendVendorMsgLearnedMsg, "SendVendorMsgLearnedMsg ", i, s, EVendorMsgTriggerAttribute()),
        ROW(12, SendTopologyLearnedMsg, "SendTopologyLearnedMsg ", i, c, EOpenFlowTopologyLearnedParam()),
        ROW(13, SendQueueConfigLearnedMsg, "SendQueueConfigLearnedMsg ", i, c, s, EQueueConfigTriggerAttribute()),
        ROW(17, SendSwitchLearnedMsg, "SendSwitchLearnedMsg ", i, c),
        ROW(18, SendSwitchFlowLearnedMsg, "SendSwitchFlowLearnedMsg ", i, c, s, ESwitchFlowLearnedInfoAttribute()),
        ROW(20, SendPortDescriptionLearnedMsg, "SendPortDescriptionLearnedMsg ", i, c, s,
            EPortFeaturesTriggerAttribute()),
        ROW(27, SendBarrierRequestLearnedMsg, "SendBarrierRequestLearnedMsg ", i, s),
        ROW(31, SendRoleRequestTriggerMsg, "SendRoleRequestTriggerMsg ", i, s, ERoleRequestTriggerAttribute()),
        ROW(32, SendAsyncConfigTriggerLearnedInfoMsg, "SendAsyncConfigTriggerLearnedInfoMsg ", i, c, s,
            EAsyncConfStatsTriggerAttribute()),
        ROW(34, SendTableFeaturesLearnedMsg, "SendTableFeaturesLearnedMsg ", i, c, s,
            ETableFeatureStatsTriggerAttribute()),
        ROW(35, SendGroupStatsLearnedMsg, "SendGroupStatsLearnedMsg ", i, c, s, EGroupStatsTriggerAttribute()),
        ROW(36, SendGroupDescLearnedMsg, "SendGroupDescLearnedMsg ", i, c, s, EGroupDescTriggerAttribute()),
        ROW(37, SendGroupFeaturesLearnedMsg, "SendGroupFeaturesLearnedMsg ", i, c, s,
            EGroupFeatureStatTriggerAttribute()),
        ROW(38, SendMeterStatsLearnedMsg, "SendMeterStatsLearnedMsg ", i, c, s, EMeterStatsTriggerAttribute()),
        ROW(39, SendMeterConfigLearnedMsg, "SendMeterConfigLearnedMsg ", i, c, s,
            EMeterConfigStatsTriggerAttribute()),
        ROW(40, SendMeterFeaturesLearnedMsg, "SendMeterFeaturesLearnedMsg ", i, c, s,
            EMeterFeatureStatsTriggerAttribute()),
        ROW(41, SendSwitchTableFeaturesLearnedMsg, "SendSwitchTableFeaturesLearnedMsg ", i, c, s),
        ROW(45, SendSwitchGroupLearnedMsg, "SendSwitchGroupLearnedMsg ", i, c, s),
        ROW(49, SendSwitchMeterLearnedMsg, "SendSwitchMeterLearnedMsg ", i, c, s),
        ROW(50, SendSwitchConfigLearnedMsg, "SendSwitchConfigLearnedMsg ", i, c, s, ESwitchConfigTriggerAttribute()),
        ROW(51, SendPortModLearnedMsg, "SendPortModLearnedMsg ", i, c, s, EPortFeatureModificationTriggerAttribute()),
        ROW(53, SendPacketOutTriggerMsg, "SendPacketOutTriggerMsg ", i, c, s, EPacketOutTriggerAttribute()),
    };
    return rows;
}

#undef ROW

}  // namespace

TEST(OpenFlowSendRecvThread, EachRequestGoesUnderItsSubCodeAndATracedFailureCarriesItsName)
{
    Lab lab;
    ConfigOpenFlowDevice& d = lab.AddDevice();
    const ConfigOpenFlowInterface& i = *d.GetInterfaces().GetByID(d.AddInterface(ConfigOpenFlowInterface()));
    Client client;
    client.SetName("tester");
    const Sessions sessions = {SessionTriggerItem(1, 0, 0x10, 0, 0)};
    OpenFlowSendRecvThread orphan(nullptr, &lab.link);
    for (const RequestRow& row : Requests()) {
        lab.link.frames.clear();
        lab.link.accept = true;
        EXPECT_EQ(row.send(lab.adapter, i, client, sessions), kResultSuccess) << row.text;
        ASSERT_FALSE(lab.link.frames.empty()) << row.text;
        EXPECT_EQ(lab.link.Codes().front(), "3." + std::to_string(row.subCode)) << row.text;
        // Only the message's dump: a success is not traced.
        EXPECT_EQ(lab.side.tracer.Take().find(" Returned "), std::string::npos) << row.text;

        lab.link.accept = false;
        EXPECT_EQ(row.send(lab.adapter, i, client, sessions), kResultCommunication) << row.text;
        EXPECT_NE(lab.side.tracer.Take().find(std::string(row.text) +
                                              " Returned 11 (Failed PH<->Daemon Communication)\n"),
                  std::string::npos)
            << row.text;

        lab.link.frames.clear();
        EXPECT_EQ(row.send(orphan, i, client, sessions), kResultNullPointer) << row.text;
        EXPECT_TRUE(lab.link.frames.empty()) << row.text;
    }
}

TEST(OpenFlowSendRecvThread, AHostPacketTriggerGoesToItsSwitchAndItsFailureIsTraced)
{
    SwitchLab lab;
    ConfigOpenFlowSwitchPort& port = *lab.sw->GetPorts().GetByID(1);
    const ConfigOpenFlowSwitchHostRange& host =
        *port.GetHostRanges().GetByID(port.AddHostRange(ConfigOpenFlowSwitchHostRange()));
    EmProto_EComponentId path;
    lab.sw->GetIDPath(path);
    const MVConfigRange ipv4(MVValueConstants::kIpv4, 32, 1);
    const MVConfigRange mac(MVValueConstants::kMac, 48, 1);
    const ESwitchHostSimulationLearnedInfoParam parameters;
    EXPECT_EQ(lab.adapter.SendSwitchHostRangePacketTriggerMsg(path, Client(), {&host}, ipv4, mac, 7, parameters),
              kResultSuccess);
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"18.54"}));
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.SendSwitchHostRangePacketTriggerMsg(path, Client(), {&host}, ipv4, mac, 7, parameters),
              kResultCommunication);
    EXPECT_NE(lab.side.tracer.Take().find(
                  "SendSwitchHostRangePacketTriggerMsg Returned 11 (Failed PH<->Daemon Communication)\n"),
              std::string::npos);
}

TEST(OpenFlowSendRecvThread, EnablingASwitchRefreshesEveryPortBeforeItsWalk)
{
    SwitchLab lab;
    MVConfigRange numbers(MVValueConstants::kDecimal, 32, 1);
    numbers.SetRangeStart(MVConfigRange::MakeValue(7, 32));
    for (uint32_t id : {1u, 2u}) lab.sw->GetPorts().GetByID(id)->SetPortNumbers(numbers);
    EXPECT_EQ(lab.adapter.Enable(*lab.sw), kResultSuccess);
    // The disabled port too: its later disable names what it holds now.
    for (uint32_t id : {1u, 2u}) {
        const ConfigOpenFlowSwitchPort& port = *lab.sw->GetPorts().GetByID(id);
        EXPECT_EQ(port.GetEnabledPortNumbers(), port.GetPortNumbers()) << id;
    }
}

namespace {

// A pinned step's frames, one "frame:" line of hex bytes each, then its
// trace lines; the link's frames are forgotten.
std::string TakeStep(Lab& lab)
{
    std::string out;
    for (const Bytes& f : lab.link.frames) {
        out += "frame:";
        for (uint8_t b : f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", b);
            out += hex;
        }
        out += "\n";
    }
    lab.link.frames.clear();
    return out + lab.side.tracer.Take();
}

// The transcript against its file in the test data (written first with
// PROTOEMU_WRITE_GOLDEN set).
void ExpectPinned(const std::string& transcript, const char* file)
{
    const std::filesystem::path golden = testsupport::SourcePath(std::string(PROTOEMU_TEST_DATA_DIR "/") + file);
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

}  // namespace

// Every plain enable and disable of one object, taken and refused by the
// link: the frames byte for byte, the results and the trace lines.
TEST(OpenFlowSendRecvThread, PlainObjectMessagesArePinned)
{
    Lab lab;
    const ConfigOpenFlowDevice device;
    const ConfigOpenFlowInterface interface;
    const ConfigOpenFlowSession session;
    const ConfigOpenFlowSwitch sw;
    const ConfigOpenFlowFlowgridMatch range;
    const ConfigOpenFlowSwitchOFChannel channel;
    const ConfigOpenFlowSwitchAuxiliaryConnection aux;
    const ConfigOpenFlowSwitchPort port;
    const ConfigOpenFlowSwitchTable switchTable;
    const ConfigOpenFlowSwitchGroupFeature feature;
    const ConfigOpenFlowControllerTable table;
    const ConfigOpenFlowControllerTableFlowRange tableRange;
    const ConfigOpenFlowSwitchPacketIn packetIn;
    const ConfigOpenFlowGroup group;
    const ConfigOpenFlowMeter meter;
    const ConfigOpenFlowSwitchHostRange hostRange;
    OpenFlowSendRecvThread& a = lab.adapter;
    const std::vector<std::pair<const char*, std::function<int()>>> ops = {
        {"disable device", [&] { return a.Disable(device); }},
        {"disable interface", [&] { return a.Disable(interface); }},
        {"disable session", [&] { return a.Disable(session); }},
        {"disable switch", [&] { return a.Disable(sw); }},
        {"enable flow range", [&] { return a.Enable(range); }},
        {"disable flow range", [&] { return a.Disable(range); }},
        {"disable channel", [&] { return a.Disable(channel); }},
        {"enable aux", [&] { return a.Enable(aux); }},
        {"disable aux", [&] { return a.Disable(aux); }},
        {"disable switch port", [&] { return a.Disable(port); }},
        {"enable switch table", [&] { return a.Enable(switchTable); }},
        {"enable group feature", [&] { return a.Enable(feature); }},
        {"disable table", [&] { return a.Disable(table); }},
        {"enable table range", [&] { return a.Enable(tableRange); }},
        {"disable table range", [&] { return a.Disable(tableRange); }},
        {"enable packet-in", [&] { return a.Enable(packetIn); }},
        {"disable packet-in", [&] { return a.Disable(packetIn); }},
        {"enable group", [&] { return a.Enable(group); }},
        {"disable group", [&] { return a.Disable(group); }},
        {"enable meter", [&] { return a.Enable(meter); }},
        {"disable meter", [&] { return a.Disable(meter); }},
        {"enable host range", [&] { return a.Enable(hostRange); }},
        {"disable host range", [&] { return a.Disable(hostRange); }},
    };
    std::string transcript;
    for (bool accept : {true, false}) {
        lab.link.accept = accept;
        for (const auto& [name, op] : ops) {
            lab.link.frames.clear();
            transcript += std::string("== ") + name + (accept ? "" : " refused") + " -> " + std::to_string(op()) + "\n";
            transcript += TakeStep(lab);
        }
    }
    ExpectPinned(transcript, "plainMessages.txt");
}

// Every trigger of the five trigger operations, and a kind outside each,
// taken and refused by the link: the frames byte for byte, the results and
// the trace lines.
TEST(OpenFlowSendRecvThread, TriggerMessagesArePinned)
{
    Lab lab;
    const ConfigOpenFlowFlowgridMatch range;
    const ConfigOpenFlowControllerTableFlowRange tableRange;
    const ConfigOpenFlowSwitchPacketIn packetIn;
    const ConfigOpenFlowGroup group;
    const ConfigOpenFlowMeter meter;
    OpenFlowSendRecvThread& a = lab.adapter;
    constexpr uint8_t kOutside = 20;
    struct Op {
        const char* name;
        std::vector<uint8_t> kinds;
        std::function<int(uint8_t)> send;
    };
    const std::vector<Op> ops = {
        {"flow range",
         {OV_OPENFLOW_SUB_FLOW_ADD, OV_OPENFLOW_SUB_FLOW_DELETE, OV_OPENFLOW_SUB_FLOW_MODIFY, kOutside},
         [&](uint8_t k) { return a.SendFlowRangeTrigger(range, k); }},
        {"table flow range",
         {OV_OPENFLOW_SUB_TABLE_FLOW_ADD, OV_OPENFLOW_SUB_TABLE_FLOW_DELETE, OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY,
          kOutside},
         [&](uint8_t k) { return a.SendTableFlowRangeTrigger(tableRange, k); }},
        {"packet-in",
         {OV_OPENFLOW_SUB_PACKET_IN_START, OV_OPENFLOW_SUB_PACKET_IN_STOP, OV_OPENFLOW_SUB_PACKET_IN_PAUSE, kOutside},
         [&](uint8_t k) { return a.SendSwitchPacketInTrigger(packetIn, k); }},
        {"group",
         {OV_OPENFLOW_SUB_GROUP_ADD, OV_OPENFLOW_SUB_GROUP_MODIFY, OV_OPENFLOW_SUB_GROUP_DELETE, kOutside},
         [&](uint8_t k) { return a.SendControllerGroupTrigger(group, k); }},
        {"meter",
         {OV_OPENFLOW_SUB_METER_ADD, OV_OPENFLOW_SUB_METER_MODIFY, OV_OPENFLOW_SUB_METER_DELETE, kOutside},
         [&](uint8_t k) { return a.SendControllerMeterTrigger(meter, k); }},
    };
    std::string transcript;
    for (bool accept : {true, false}) {
        lab.link.accept = accept;
        for (const Op& op : ops) {
            for (uint8_t kind : op.kinds) {
                lab.link.frames.clear();
                transcript += std::string("== ") + op.name + " " + std::to_string(kind) + (accept ? "" : " refused") +
                              " -> " + std::to_string(op.send(kind)) + "\n";
                transcript += TakeStep(lab);
            }
        }
    }
    ExpectPinned(transcript, "triggerMessages.txt");
}
