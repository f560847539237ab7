// protoemu-ofd on the stand-in core of the message-header framing: the
// OpenFlow messages echoed whole with their return code, so that the
// library's reply handlers read each echo as the answer it is; learned
// requests answered behind their client record; the program as its
// scripts run it, flushed by a port's OpenFlow handler.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eOpenFlowDaemonStandIn.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowTriggerAttributes.h"
#include "eTrace.h"
#include "recordingTracer.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace ofd_standin_test {

using EmProto_Sim::EMsgStandInDaemon;
using EmProto_Sim::MsgStandInBytes;
using namespace OpenFlow;

constexpr uint8_t kPort = 3;

// The message handler's side: frames kept, traces at every level, learned
// information kept as it is forwarded.
class Owner : public OpenFlowMessageOwner {
public:
    Owner() : trace("OpenFlow", &tracer) { trace.SetLevel(kTraceLowDebug, true); }
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return &trace; }
    bool SendFrame(const uint8_t* frame, std::size_t length) override
    {
        frames.emplace_back(frame, frame + length);
        return true;
    }
    int ForwardLearned(LearnedKind kind, const uint8_t* payload, std::size_t length) override
    {
        learned.push_back({kind, MsgStandInBytes(payload, payload + length)});
        return 0;
    }
    testsupport::RecordingTracer tracer;
    mutable EmProto_ETrace trace;
    std::vector<MsgStandInBytes> frames;
    std::vector<std::pair<LearnedKind, MsgStandInBytes>> learned;
};

// The last message through the stand-in, its answers back through the
// message handler as the link hands them over (the frame length in host
// order); the trace lines of the answers.
struct Round {
    std::string Answer()
    {
        owner.tracer.Take();
        const MsgStandInBytes& sent = owner.frames.back();
        EmProto_Sim::DaemonFrame frame;
        frame.app = sent[0];
        frame.port = sent[1];
        frame.body.assign(sent.begin() + 4, sent.end());
        for (MsgStandInBytes answer : daemon.Handle(frame)) {
            const uint16_t rest = static_cast<uint16_t>(answer.size() - OV_FRAME_HDR_LEN);
            std::memcpy(answer.data() + OV_FRAME_OFF_LENGTH, &rest, sizeof rest);
            EXPECT_EQ(messages.HandleDaemonMsg(answer.data(), OV_FRAME_HDR_LEN), 0);
        }
        return owner.tracer.Take();
    }
    Owner owner;
    OpenFlowMessageHandler messages{&owner};
    EMsgStandInDaemon daemon{EmProto_Sim::OpenFlowStandInProtocol()};
};

TEST(OfdStandIn, EveryEchoReadsAsItsRequestsAnswer)
{
    Round r;
    ConfigOpenFlowServer root;
    ConfigOpenFlowDevice d;
    d.SetEnabled(true);
    ConfigOpenFlowDevice& device = *root.GetDevices().GetByID(root.AddDevice(d));
    ConfigOpenFlowInterface& interface =
        *device.GetInterfaces().GetByID(device.AddInterface(ConfigOpenFlowInterface()));
    ConfigOpenFlowSession& session = *interface.GetSessions().GetByID(interface.AddSession(ConfigOpenFlowSession()));
    const std::vector<std::pair<std::function<int()>, const char*>> requests = {
        {[&] { return r.messages.SendPortMsg(0); }, "1/0 port parameters"},
        {[&] { return r.messages.SendDeviceMsg(device, 1); }, "2/1 device enable 1 "},
        {[&] { return r.messages.SendInterfaceMsg(interface, 1); }, "3/1 interface enable 1.1 "},
        {[&] { return r.messages.SendSessionMsg(session, 1); }, "4/1 session enable 1.1.1 "},
        {[&] { return r.messages.SendSessionMsg(session, 19); }, "4/19 session complete 1.1.1 "},
        {[&] { return r.messages.SendInterfaceMsg(interface, 2); }, "3/2 interface disable 1.1 "},
    };
    for (const auto& [send, line] : requests) {
        ASSERT_EQ(send(), 0) << line;
        const std::string traces = r.Answer();
        // Every acknowledgement checked and found as it was sent.
        EXPECT_EQ(traces.find(" Returned 2 "), std::string::npos) << line << traces;
        EXPECT_EQ(traces.find("Unknown"), std::string::npos) << line << traces;
        const std::vector<std::string> record = r.daemon.TakeRecord();
        ASSERT_FALSE(record.empty()) << line;
        EXPECT_NE(record.back().find(line), std::string::npos) << record.back();
    }
    EXPECT_EQ(r.daemon.Enabled(kPort), (std::vector<std::string>{"device 1", "session 1.1.1"}));

    // A refusal the stand-in is told to give reads as the class's own.
    r.daemon.SetReturnCode(2, 1, 17);
    ASSERT_EQ(r.messages.SendDeviceMsg(device, 1), 0);
    EXPECT_NE(r.Answer().find("DeviceMsg Enable Recv'd Returned 17 (DeviceMsg Rtr Index Exists)"), std::string::npos);
}

TEST(OfdStandIn, ALearnedRequestIsAnsweredBehindItsClientRecord)
{
    Round r;
    ConfigOpenFlowServer root;
    ConfigOpenFlowDevice& device = *root.GetDevices().GetByID(root.AddDevice(ConfigOpenFlowDevice()));
    ConfigOpenFlowInterface& interface =
        *device.GetInterfaces().GetByID(device.AddInterface(ConfigOpenFlowInterface()));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("tester");
    client.SetId(7);
    r.daemon.SetLearnedAnswer(3, OV_OPENFLOW_SUB_SWITCH_LEARNED, {1, 2, 3, 4});
    ASSERT_EQ(r.messages.SendSwitchLearnedMsg(interface, client), 0);
    r.Answer();
    ASSERT_EQ(r.owner.learned.size(), 1u);
    EXPECT_EQ(r.owner.learned[0].first, LearnedKind::kSwitch);
    const MsgStandInBytes& payload = r.owner.learned[0].second;
    ASSERT_EQ(payload.size(), EmProto_eHal::EmProto_EClientID::kRecordLength + 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(payload.data()), "tester");
    EXPECT_EQ(MsgStandInBytes(payload.end() - 4, payload.end()), (MsgStandInBytes{1, 2, 3, 4}));
    const std::vector<std::string> record = r.daemon.Record();
    ASSERT_FALSE(record.empty());
    EXPECT_NE(record.back().find("3/17 switch learned request of tester for 1.1 -> 0, 4 bytes after the record"),
              std::string::npos)
        << record.back();
}

TEST(OfdStandIn, ACuedTraceReachesThePortAfterItsFirstRequest)
{
    Round r;
    ASSERT_TRUE(r.daemon.CueTraceFromOption("5.14.0=ofd stand-in ready\n"));
    EXPECT_FALSE(r.daemon.CueTraceFromOption("5.1.0=not a trace of ofd's"));
    ASSERT_EQ(r.messages.SendPortMsg(0), 0);
    EXPECT_NE(r.Answer().find("ofd stand-in ready\n"), std::string::npos);
    ASSERT_EQ(r.messages.SendPortMsg(0), 0);
    EXPECT_EQ(r.Answer().find("ofd stand-in ready"), std::string::npos);
}

// The program as its scripts run it, flushed by a port's handler and
// restarted by the last port out.
TEST(OfdStandIn, TheProgramTakesAPortsFlushAndRestartsWithTheLastPortOut)
{
    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "protoemu-ofd"};
    temporary.Use();
    EmProto_Sim::EInstalledStandIn program(temporary.Path(), "ofd", PROTOEMU_OFD_BINARY);
    ASSERT_GT(program.Port(), 0) << program.Output();
    OpenFlowProtocolHandler::SetDaemonAddress("127.0.0.1", program.Port());
    {
        testsupport::PortLab<ConfigOpenFlowServer> lab(kPort, "OpenFlow");
        ConfigOpenFlowDevice d;
        d.SetEnabled(true);
        lab.Root().AddDevice(d);
        OpenFlowProtocolHandler prototype(&lab.port);
        std::unique_ptr<EProtocolHandler> handler(prototype.Clone());
        handler->Start();
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return program.Record().find("ofd port 3 seq 2 2/1 device enable 1 ") != std::string::npos; }))
            << program.Record();
        const std::string record = program.Record();
        EXPECT_NE(record.find(" attach\n"), std::string::npos) << record;
        EXPECT_NE(record.find("ofd port 3 trace level 8"), std::string::npos) << record;
        EXPECT_NE(record.find("ofd port 3 seq 1 1/0 port parameters"), std::string::npos) << record;
        handler->Stop();
    }
    OpenFlowProtocolHandler::SetDaemonAddress("127.0.0.1", OpenFlowProtocolHandler::kDaemonPort);
    EXPECT_NE(program.Restarts().find("stop"), std::string::npos) << program.Restarts();
}

// A trace cue the program cannot take is refused naming OpenFlow's own
// trace sub-codes.
TEST(OfdStandIn, TheProgramRefusesATraceCueNamingItsSubCodes)
{
    const std::string command = std::string(PROTOEMU_OFD_BINARY) + " --trace 5.1.0=text 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_NE(text.find("not LEVEL.SUBCODE.CODE=TEXT (sub-code 14 to 16)"), std::string::npos) << text;
}

}  // namespace ofd_standin_test
