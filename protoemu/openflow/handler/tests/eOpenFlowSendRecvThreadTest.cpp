// The per-port adapter over a link that records what it is handed: the
// start-time flush, the enable walks in their order and the traces of
// what fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
    int ApplyDevice(const ConfigOpenFlowDevice& d, bool) override
    {
        return Hook("device", d, adapter->EnableDevice(d));
    }
    int ApplyInterface(const ConfigOpenFlowInterface& i, bool) override
    {
        return Hook("interface", i, adapter->EnableInterface(i));
    }
    int ApplySession(const ConfigOpenFlowSession& s, bool) override
    {
        return Hook("session", s, adapter->EnableSession(s));
    }
    int ApplySwitch(const ConfigOpenFlowSwitch& s, bool) override
    {
        return Hook("switch", s, adapter->EnableSwitch(s));
    }
    int ApplyFlowRange(const ConfigOpenFlowFlowgridMatch& r, bool) override { return Hook("flow range", r, 0); }
    int ApplyControllerTable(const ConfigOpenFlowControllerTable& t, bool) override { return Hook("table", t, 0); }
    int ApplyControllerGroup(const ConfigOpenFlowGroup& g, bool) override { return Hook("group", g, 0); }
    int ApplyControllerMeter(const ConfigOpenFlowMeter& m, bool) override { return Hook("meter", m, 0); }
    int ApplyTableFlowRange(const ConfigOpenFlowControllerTableFlowRange& r, bool) override
    {
        return Hook("table flow range", r, 0);
    }
    int ApplySwitchOFChannel(const ConfigOpenFlowSwitchOFChannel& c, bool) override
    {
        return Hook("channel", c, adapter->EnableSwitchOFChannel(c));
    }
    int ApplySwitchAuxConnection(const ConfigOpenFlowSwitchAuxiliaryConnection& a, bool) override
    {
        return Hook("aux", a, 0);
    }
    int ApplySwitchPort(const ConfigOpenFlowSwitchPort& p, bool) override { return Hook("switch port", p, 0); }
    int ApplySwitchTable(const ConfigOpenFlowSwitchTable& t, bool on) override
    {
        return Hook(on ? "switch table on" : "switch table off", t, 0);
    }
    int ApplySwitchPacketIn(const ConfigOpenFlowSwitchPacketIn& p, bool) override { return Hook("packet-in", p, 0); }
    int ApplySwitchHostRange(const ConfigOpenFlowSwitchHostRange& h, bool) override { return Hook("host range", h, 0); }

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
    EXPECT_EQ(orphan.DisableDevice(lab.AddDevice()), kResultNullPointer);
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
    EXPECT_EQ(lab.adapter.EnableInterface(*lab.interface), kResultSuccess);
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
        EXPECT_EQ(lab.adapter.EnableSwitchOFChannel(channel), kResultSuccess);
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
    EXPECT_EQ(lab.adapter.EnableDevice(d), kResultCommunication);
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
    EXPECT_EQ(lab.adapter.EnableInterface(i), kResultSuccess);
    EXPECT_EQ(lab.link.Codes(), (std::vector<std::string>{"3.1"}));
    // With no child walked, the interface's own refusal is the result.
    lab.link.accept = false;
    EXPECT_EQ(lab.adapter.EnableInterface(i), kResultCommunication);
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
    EXPECT_EQ(lab.adapter.EnableSession(s), kResultCommunication);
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
