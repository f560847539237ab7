/*
 * Runs the protocol handler against a fake daemon and checks the messages it sends, what it passes
 * on to clients, the filters and kernel modules it sets and the daemon restarts. A test usually
 * builds a port's configuration tree, makes a handler, starts it, waits until a given number of
 * messages has arrived and compares them. The waits are needed because the daemon gets its frames
 * over a link with a thread of its own. Handlers share that link through static state of the
 * handler class, so a handler that stays started would keep it open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "EventTestSupport.h"
#include "PortType.h"
#include "eArchive.h"
#include "eDaemonClientBodies.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eEventDataFamily.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eTPOAMOvOSSendRecvThread.h"
#include "eTPOAMTriggerAttributes.h"
#include "ov_frame.h"
#include "testClient.h"
#include "tpoamHandlerFixture.h"
#include "tpoamTestSupport.h"
#include "testsupport/eventually.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

// The part shared by the software filter's command lines. Each expected line adds a position and a
// value: "12:6" when the filter is put on and "12:0" when it is taken off.
const std::string kPattern = "--set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@";

// What a message must show. ids may be shorter than the payload, and an empty list leaves the
// payload unchecked.
struct Expected {
    uint16_t sequence;
    uint8_t code;
    uint8_t subCode;
    std::vector<uint32_t> ids;  // the big-endian ids at the payload's start
};

void ExpectMessages(const std::vector<DaemonMessage>& got, const std::vector<Expected>& expected)
{
    // Guards the indexing below. ASSERT leaves only this function, so a caller goes on with its
    // own checks after a mismatch.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(got[i].sequence, expected[i].sequence);
        EXPECT_EQ(got[i].code, expected[i].code);
        EXPECT_EQ(got[i].subCode, expected[i].subCode);
        // Word takes a byte offset, so the id at index k is read at 4 * k.
        for (size_t k = 0; k < expected[i].ids.size(); ++k) EXPECT_EQ(got[i].Word(4 * k), expected[i].ids[k]);
    }
}

}  // namespace

TEST_F(TPOAMHandlerFixture, StartFlushesTheEnabledTreeInIdOrderAndStopUndoesIt)
{
    TpoamPort p(3);
    const uint32_t eth1 = p.AddPortInterface("eth-1");
    const uint32_t blank = p.AddPortInterface("");
    const uint32_t eth3 = p.AddPortInterface("eth-3");
    p.AddRouter(true);                 // router 1
    p.AddInterface(1, true, eth1);     // sent, with its enabled ranges 1 and 3
    // The arguments are router, interface and enabled. Range ids are given in order, so the
    // disabled second call makes range 2, the one missing from the messages below.
    p.AddRange(1, 1, true);
    p.AddRange(1, 1, false);
    p.AddRange(1, 1, true);
    p.AddInterface(1, true, blank);    // no description: not sent
    p.AddInterface(1, false, eth3);    // disabled: not sent
    p.AddRouter(false);                // router 2: not sent
    p.AddRouter(true);                 // router 3
    p.Root().SetHighPerformanceMode(true);

    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    ASSERT_TRUE(WaitForMessages(6));
    // A parent goes before its children, and the whole of router 1 before router 3. The sequence
    // runs from 1 to 6 without a gap, so the skipped interfaces, range and router use up no
    // number.
    ExpectMessages(Messages(), {{1, 1, 0, {}},
                                {2, 2, 1, {1}},
                                {3, 3, 1, {1, 1}},
                                {4, 4, 1, {1, 1, 1}},
                                {5, 4, 1, {1, 1, 3}},
                                {6, 2, 1, {3}}});
    // Before them: the port's attach and its trace level (the channel's, 8).
    ASSERT_EQ(Controls(6).size(), 1u);
    ASSERT_EQ(Controls(4).size(), 1u);
    EXPECT_EQ(Controls(4)[0].port, 3);
    EXPECT_EQ(Controls(4)[0].Option(), 8);
    // The flag is a 16-bit 1 in host order, so the bytes 1, 0 hold on a little-endian host.
    EXPECT_EQ(Messages()[0].payload, (std::vector<uint8_t>{1, 0}));  // high-performance flag, native order

    EXPECT_TRUE(p.host.Traced("SendRouterEnable:\n 14 03 00 0c 00 02 02 01 00 00 00 04 00 00 00 01\n"));
    EXPECT_TRUE(p.host.Traced("Initial Configuration Completed in OvOS TPOAMD\n"));
    EXPECT_TRUE(p.host.Traced("TPOAM Protocol Handler Started\n"));
    for (int32_t id : {93, 94, 95}) EXPECT_EQ(p.stats.GetStat(id), 0);
    // The AIS filter, put on by the software filter at the first interface enable.
    EXPECT_EQ(Log("filter"), (std::vector<std::string>{"--port=3 " + kPattern + "12:6"}));

    // A value other than 0, so that the reset made by Stop can be seen.
    p.stats.SetStat(94, 4);
    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    // The log keeps both calls. The one that takes the filter off must repeat the same port,
    // pattern and position, with 0 as its value.
    EXPECT_EQ(Log("filter"), (std::vector<std::string>{"--port=3 " + kPattern + "12:6", "--port=3 " + kPattern + "12:0"}));
    EXPECT_EQ(p.stats.GetStat(94), 0);
    // This port was the only one on the link, so its stop ends the thread, and with it comes the
    // daemon restart.
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
    EXPECT_TRUE(p.host.Traced("TPOAM Protocol Handler Stopped\n"));
    EXPECT_EQ(Log("pkgloader"), std::vector<std::string>{});
}

TEST_F(TPOAMHandlerFixture, PortsShareOneLinkAndOnlyTheLastStopRestartsTheDaemon)
{
    // Held by pointer because this port has to be destroyed while port 4 is still running.
    auto p3 = std::make_unique<TpoamPort>(3);
    TpoamPort p4(4);
    auto h3 = p3->MakeHandler();
    auto h4 = p4.MakeHandler();
    h3->Start();
    h4->Start();
    ASSERT_NE(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    EXPECT_EQ(h3->GetSendRecvThread(), h4->GetSendRecvThread());
    // One port-parameters message from each port, since neither has any router.
    ASSERT_TRUE(WaitForMessages(2));
    EXPECT_EQ(daemon.Connections(), 1);

    h3->Stop();
    ASSERT_EQ(Controls(2).size(), 1u);  // port 3 detached
    EXPECT_EQ(Controls(2)[0].port, 3);
    EXPECT_NE(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    // Port 4 still uses the daemon, and a restart now would cut it off.
    EXPECT_EQ(Restarts(), std::vector<std::string>{});
    // The link traced on port 3's channel, which goes with its port: it
    // writes on port 4's now.
    h3.reset();
    // The handler had to go first, since it works on pointers to its port's objects.
    p3.reset();
    // Makes the link's thread write a trace line after port 3 is gone. The line is looked for on
    // port 4, and with a wait, because the frame is handled on that other thread.
    ASSERT_TRUE(daemon.SendRaw(EmProto_Sim::EFakeDaemon::ControlFrame(3, 0, 4)));
    EXPECT_TRUE(testsupport::Eventually([&] { return p4.host.Traced("TPOAMMultiNicSendRcvThread kOV_MSG_GLOBAL_CLEAR"); }));
    h4->Stop();
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
}

TEST_F(TPOAMHandlerFixture, StartAfterClearStartedFlagRegistersOnceAndBeginsANewSequence)
{
    TpoamPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(1));
    // Clears the flag and nothing else: the port stays attached to the link. The next Start must
    // not attach again, which is why one attach frame and an attach count of 1 are expected after
    // it.
    handler->ClearStartedFlag();
    EXPECT_FALSE(handler->IsStarted());
    handler->Start();
    ASSERT_TRUE(WaitForMessages(2));
    // A new adapter: its sequence starts again at 1.
    EXPECT_EQ(Messages()[1].sequence, 1);
    EXPECT_EQ(Controls(6).size(), 1u);
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny()->GetAttachCount(), 1);
    handler->Stop();
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    // Two starts but one attach, so a single Stop is enough to end the link and restart the daemon
    // once.
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));

    // A handler that goes away while only its flag is cleared leaves the link too.
    handler->Start();
    handler->ClearStartedFlag();
    // The flag says not started, so it is the destructor that has to detach the port. If it looked
    // at the flag alone, the link would outlive its last handler.
    handler.reset();
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    // The stop and start from the first half and those caused by the destructor.
    EXPECT_EQ(Restarts().size(), 4u);
}

TEST_F(TPOAMHandlerFixture, KernelModulesFollowTheMarkerFiles)
{
    const std::vector<std::string> loads = {"load pktstack",   "load protocore", "load ethstack",
                                            "load mplsstack",  "load gachstack", "load tpoam"};
    // The exact reverse of the load order, so a module goes before those loaded ahead of it.
    const std::vector<std::string> deletes = {"delete tpoam",    "delete gachstack", "delete mplsstack",
                                              "delete ethstack", "delete protocore", "delete pktstack"};
    struct Case {
        std::vector<std::string> markers;
        bool loaded;
    };
    // A use marker in either directory is enough to load the modules, and a do-not-load marker in
    // either one overrides it, even when the two lie in different directories.
    const Case cases[] = {
        {{}, false},
        {{"shared/port/use_kernel_module.txt"}, true},
        {{"shared/chassis/arch/use_kernel_module.txt"}, true},
        {{"shared/port/use_kernel_module.txt", "shared/chassis/arch/do_not_load_kernel_module.txt"}, false},
        {{"shared/chassis/arch/use_kernel_module.txt", "shared/port/do_not_load_kernel_module.txt"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markers.empty() ? "no marker" : c.markers.back());
        for (const char* marker : {"shared/port/use_kernel_module.txt", "shared/chassis/arch/use_kernel_module.txt",
                                   "shared/port/do_not_load_kernel_module.txt",
                                   "shared/chassis/arch/do_not_load_kernel_module.txt", "var/log/pkgloader.log"}) {
            // The cases share one root, so markers and log of the case before must go. Removing a
            // file that does not exist is no error.
            std::filesystem::remove(root / marker);
        }
        for (const std::string& marker : c.markers) Touch(marker);
        TpoamPort p(3);
        auto handler = p.MakeHandler();
        handler->Start();
        EXPECT_EQ(handler->IsKernelModuleStarted(), c.loaded);
        EXPECT_EQ(Log("pkgloader"), c.loaded ? loads : std::vector<std::string>{});
        handler->Stop();
        // The log is appended to, so after Stop it holds the loads followed by the deletes.
        std::vector<std::string> all = loads;
        all.insert(all.end(), deletes.begin(), deletes.end());
        EXPECT_EQ(Log("pkgloader"), c.loaded ? all : std::vector<std::string>{});
        EXPECT_FALSE(handler->IsKernelModuleStarted());
    }
}

TEST_F(TPOAMHandlerFixture, SoftwareFilterPositionFollowsTheVlanTagsAndPortZeroHasNoPortArgument)
{
    TpoamPort p(0);
    const uint32_t tagged = p.AddPortInterface("eth-tagged", 2);
    p.AddRouter(true);
    p.AddInterface(1, true, tagged);
    // Untagged, so a filter set for this interface would sit at position 12 and would show in the
    // log.
    p.AddInterface(1, true, p.AddPortInterface("eth-second"));
    auto handler = p.MakeHandler();
    handler->Start();
    // Once per handler life: the second interface adds nothing.
    EXPECT_EQ(handler->GetEthernetHeaderLength(), 22u);
    EXPECT_EQ(Log("filter"), std::vector<std::string>{kPattern + "20:6"});
    handler->Stop();
    EXPECT_EQ(Log("filter"), (std::vector<std::string>{kPattern + "20:6", kPattern + "20:0"}));
}

TEST_F(TPOAMHandlerFixture, HardwareAisFilterThroughTheFilterDevice)
{
    filterDevice.SetPresent(true);
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the handler starts.
    std::ofstream(root / "proc/sys/net/ovcap/filter_capable") << "4\n";
    TPOAMProtocolHandler::SetDropAisCapabilityQuery(&PortSupportsDropAisHwFilter);
    TpoamPort p(3);
    p.AddRouter(true);
    p.AddInterface(1, true, p.AddPortInterface("eth-1"));
    filterDevice.ClearRequests();
    // A flag that is already set on the device and does not belong to the handler. It has to
    // survive both start and stop.
    filterDevice.SetFlags(0x10);
    auto handler = p.MakeHandler();
    handler->Start();
    // The device is first bound to port 3, then two flags are added one after the other, each by
    // reading and writing back: 0x10 becomes 0x2000010 and then 0x2000011. Writing without the
    // read would lose the 0x10.
    EXPECT_EQ(filterDevice.RequestTexts(),
              (std::vector<std::string>{"0x81 [0x3]", "0x55 [0x0]", "0x56 [0x2000010]", "0x55 [0x0]",
                                        "0x56 [0x2000011]"}));
    EXPECT_TRUE(handler->IsFilterInstalled());
    EXPECT_TRUE(p.host.Traced("Filter FILTER_ENABLE_DROP_AIS succeeded\n"));
    // No software filter when the device took it.
    EXPECT_EQ(Log("filter"), std::vector<std::string>{});
    // Leaves the requests made by Stop alone in the list.
    filterDevice.ClearRequests();
    const int closes = filterDevice.CloseCount();
    handler->Stop();
    // Stop reads the flags, drops both of its own bits in one write and puts back 0x10.
    EXPECT_EQ(filterDevice.RequestTexts(), (std::vector<std::string>{"0x55 [0x0]", "0x56 [0x10]"}));
    EXPECT_EQ(filterDevice.CloseCount(), closes + 1);
    EXPECT_EQ(handler->GetFilterDescriptor(), -1);
    EXPECT_FALSE(handler->IsFilterInstalled());
}

TEST_F(TPOAMHandlerFixture, HardwareFilterFailuresCloseTheDeviceAndTheSoftwareFilterTakesOver)
{
    filterDevice.SetPresent(true);
    // The query is a static of the handler class, so it holds for each handler made until it is
    // set again.
    TPOAMProtocolHandler::SetDropAisCapabilityQuery([] { return 1; });
    // skip is the number of requests with this code let through before one fails: code 0x55 with
    // skip 1 passes the first flag read and fails the second.
    struct Case {
        unsigned long code;
        int skip;
        const char* trace;
    };
    const Case cases[] = {
        {0x81, 0, "Filter SetPortIdInFilter Failed\n"},
        {0x55, 0, "Filter kIoctlFilterGetFlags Failed\n"},
        {0x56, 0, "Filter FILTER_ENABLE_DROP_AIS Failed\n"},
        {0x55, 1, "Filter kIoctlFilterGetFlags Failed before set all filter\n"},
        {0x56, 1, "Filter FILTER_ENABLE_ALL failed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // The root is shared by the cases, so the log has to start empty for the exact comparison
        // below.
        std::filesystem::remove(root / "var/log/filter.log");
        TpoamPort p(3);
        p.AddRouter(true);
        p.AddInterface(1, true, p.AddPortInterface("eth-1"));
        filterDevice.FailNext(c.code, 1, c.skip);
        const int closes = filterDevice.CloseCount();
        auto handler = p.MakeHandler();
        handler->Start();
        EXPECT_TRUE(p.host.Traced(c.trace));
        // Whichever step fails, the descriptor is closed once and set back to -1, so Stop has no
        // device left to undo and works on the software filter.
        EXPECT_EQ(filterDevice.CloseCount(), closes + 1);
        EXPECT_EQ(handler->GetFilterDescriptor(), -1);
        EXPECT_EQ(Log("filter"), std::vector<std::string>{"--port=3 " + kPattern + "12:6"});
        handler->Stop();
        // The line that put the software filter on and the one that took it off.
        EXPECT_EQ(Log("filter").size(), 2u);
    }
    // Without the capability the device is not opened.
    TPOAMProtocolHandler::SetDropAisCapabilityQuery([] { return 0; });
    TpoamPort p(3);
    // The fake device counts over the whole test, so the check compares with the count taken here
    // and not with zero.
    const int opens = filterDevice.OpenCount();
    auto handler = p.MakeHandler();
    handler->Start();
    EXPECT_EQ(filterDevice.OpenCount(), opens);
    handler->Stop();
}

TEST_F(TPOAMHandlerFixture, RegisteredWithTheProtocolServerAsMplsTp)
{
    TpoamPort p(5);
    EProtocolServer& server = p.port.GetProtocolServer();
    server.CreateGlobalStatList(&p.port.GetStatLists(), 19);
    p.Root().SetEnabled(true);
    // The protocol is started by name through the server, and the handler is then looked up there,
    // not made by the test.
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), EmProto_eHal::EProtocolName("MPLS-TP")));
    EProtocolHandler* handler = server.FindHandler("MPLS-TP");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetProtocolName(), "MPLS-TP");
    EXPECT_TRUE(handler->MatchesProtocolName("MPLS-TP"));
    // The name must match as a whole; a prefix is not enough.
    EXPECT_FALSE(handler->MatchesProtocolName("MPLS-T"));
    EXPECT_NE(handler->GetSendRecvThread(), nullptr);
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages()[0].port, 5);
    // Stopping through the server has to clean up as a direct Stop does: the link ends and the
    // daemon is restarted.
    EXPECT_TRUE(server.StopProtocol(EmProto_eHal::EProtocolName("MPLS-TP")));
    EXPECT_EQ(TPOAMProtocolHandler::GetSendRecvThreadIfAny(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
}

// --- configuration events -------------------------------------------------------------

namespace {

// Applies a command as the protocol server does and hands the event over.
void Apply(TPOAMProtocolHandler& handler, ConfigTPOAMServer& root, const ESingleCommand& command)
{
    ConfigTPOAMServer::Event event;
    // A remove is shown to the handler before the tree is changed, because the item must still be
    // there to tell whether it was enabled and which ids its disable carries. The event is
    // therefore filled in by hand.
    if (command.GetType() == ConfigTPOAMServer::kCommandRemove) {
        event.SetServer(&root);
        event.SetCommandType(command.GetType());
        event.SetMultiComponentId(command.GetMultiComponentId());
        EXPECT_EQ(handler.HandleConfigEvent(event), 1);
        root.ApplyConfigEvent(command, &event);
        return;
    }
    // Other commands change the tree first, which also fills the event, so the handler finds the
    // new state and the ids of added items.
    root.ApplyConfigEvent(command, &event);
    EXPECT_EQ(handler.HandleConfigEvent(event), 1);
}

}  // namespace

TEST_F(TPOAMHandlerFixture, ConfigurationEventsBecomeDaemonMessages)
{
    TpoamPort p(3);
    const uint32_t eth = p.AddPortInterface("eth-1");
    p.AddRouter(false);
    p.AddRouter(false);
    p.AddInterface(1, true, eth);
    for (int i = 0; i < 3; ++i) p.AddRange(1, 1, false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(1));  // the port parameters alone

    // An enable naming two routers enables and sends the first: the router,
    // its interface and no range (all are disabled).
    Apply(*handler, p.Root(), Command(3, {101}, {1, 2}));
    // The port parameters, router 1 and its interface make three messages. Interface 1 was enabled
    // from the start but had to wait for its router.
    ASSERT_TRUE(WaitForMessages(3));
    // An enable naming three ranges sends all three.
    Apply(*handler, p.Root(), Command(3, {101, 1, 102, 1, 103}, {1, 2, 3}));
    // Three more messages, one for each range, on top of the three before.
    ASSERT_TRUE(WaitForMessages(6));
    // Removing an enabled range sends its disable; a disabled one nothing.
    Apply(*handler, p.Root(), Command(6, {101, 1, 102, 1, 103}, {1, 2}));
    ASSERT_TRUE(WaitForMessages(7));
    // A range added enabled is sent; under the disabled router 2 it waits.
    TPOAM::ConfigTPOAMLspPwRange added;
    added.SetEnabled(true);
    Apply(*handler, p.Root(), Command(5, {101, 1, 102, 1, 103}, {}, Archived(added)));
    // Router 2 is still disabled, so this enabled interface is in the tree but unknown to the
    // daemon.
    p.AddInterface(2, true, eth);
    Apply(*handler, p.Root(), Command(5, {101, 2, 102, 1, 103}, {}, Archived(added)));
    // Edits and replaces wait for the next enable.
    Apply(*handler, p.Root(), Command(7, {101}, {1}, Value(uint32_t{9}), {101}));
    // The range added under router 1 is the eighth message. It gets id 4, since ids go on from the
    // three made before.
    ASSERT_TRUE(WaitForMessages(8));
    // A disabled router's remove sends nothing; an enabled one's its disable.
    Apply(*handler, p.Root(), Command(6, {101}, {2}));
    Apply(*handler, p.Root(), Command(6, {101}, {1}));
    ASSERT_TRUE(WaitForMessages(9));
    // The exact count and unbroken sequence also prove the silent steps: a message sent for the
    // edit, for the range under router 2 or for the removal of router 2 would shift the entries
    // after it.
    ExpectMessages(Messages(), {{1, 1, 0, {}},
                                {2, 2, 1, {1}},
                                {3, 3, 1, {1, 1}},
                                {4, 4, 1, {1, 1, 1}},
                                {5, 4, 1, {1, 1, 2}},
                                {6, 4, 1, {1, 1, 3}},
                                {7, 4, 2, {1, 1, 1}},
                                {8, 4, 1, {1, 1, 4}},
                                {9, 2, 2, {1}}});
    EXPECT_TRUE(p.host.Traced("EnableLSPPWRange (101.2.102.1.103.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    // An event that names no server or command is not handled and gives 0.
    EXPECT_EQ(handler->HandleConfigEvent(*std::make_unique<ConfigTPOAMServer::Event>()), 0);
    handler->Stop();
}

// --- client commands ---------------------------------------------------------------------

namespace {

// Sub type 4 is the one the handler accepts for these commands; the test below passes 3 to see a
// refusal.
EmProto_eHal::EmProto_EProtocolMessage ClientCommand(uint32_t type, const EmProto_EBlob& data, uint32_t subType = 4)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(data);
    message.SetProtocolName(EmProto_eHal::EProtocolName("MPLS-TP"));
    return message;
}

// LSPs 1 and 2 of range 1 on interface 1 of router 1.
std::vector<EmProto_EMultiComponentId> TwoTargets()
{
    EmProto_EMultiComponentId element(std::vector<uint32_t>{101, 1, 102, 1, 103, 1});
    // Both LSPs share one path, so a single element with two ids names two targets.
    element.SetIds({1, 2});
    return {element};
}

// Writes the router's path and then the parts from left to right, the order in which the handler
// reads them back. A part left out or moved makes a command that does not read as meant.
template <typename... Parts>
EmProto_EBlob CommandData(uint32_t router, const Parts&... parts)
{
    EmProto_EArchive ar = Writer();
    ar << Path({101, router});
    ((ar << parts), ...);
    return ar.GetBuffer();
}

using testsupport::Client;

}  // namespace

TEST_F(TPOAMHandlerFixture, ClientCommandsBecomeRouterMessages)
{
    TpoamPort p(3);
    p.AddRouter(true);
    auto handler = p.MakeHandler();
    handler->Start();
    // The port parameters and the enable of router 1 have to be in before commands are counted.
    ASSERT_TRUE(WaitForMessages(2));
    const auto client = Client("gui-7", 0x0A0B0C0D);
    const auto targets = TwoTargets();

    struct Case {
        uint32_t type;
        EmProto_EBlob data;
        uint8_t subCode;
        const char* trace;
    };
    // Command types and sub codes are not one to one: 77 and 78 both become sub code 6, and 69
    // shares sub code 4 with 70, sent further down.
    const Case cases[] = {
        {68, CommandData(1), 5, "TPOAM received GetCCCVLearnedInfo\n"},
        {69, CommandData(1, uint8_t{1}, targets), 4, "TPOAM received PDU Trigger\n"},
        {71, CommandData(1, uint8_t{2}, targets), 3, "TPOAM received APS Trigger\n"},
        {72, CommandData(1, ETPOAMAlarmTriggerAttribute(), targets), 12, "TPOAM received Alarm Trigger\n"},
        {73, CommandData(1, ETPOAMPWStatusFaultTriggerAttribute(), targets), 8,
         "TPOAM received PW Status Fault Trigger\n"},
        {74, CommandData(1, ETPOAMPWStatusClearTriggerAttribute(), targets), 9,
         "TPOAM received PW Status Clear Trigger\n"},
        {75, CommandData(1, ETPOAMLMTriggerAttribute(), targets), 10, "TPOAM received LM Trigger\n"},
        {76, CommandData(1, ETPOAMDMTriggerAttribute(), targets), 11, "TPOAM received DM Trigger\n"},
        {77, CommandData(1, ETPOAMPingTriggerAttribute(), targets), 6, "TPOAM received LSP Ping Trigger\n"},
        {78, CommandData(1, ETPOAMTraceRouteTriggerAttribute(), targets), 6,
         "TPOAM received LSP Routetrace Trigger\n"},
        {81, CommandData(1, ETPOAMChangeSessionParametersTriggerAttribute(), targets), 13,
         "TPOAM received CC Reconfig Trigger\n"},
        {82, CommandData(1, ETPOAMMisConnectivityDefectTriggerAttribute(), targets), 14,
         "TPOAM received CV Inject Mis-Connectivity Defect Trigger\n"},
        {83, CommandData(1, targets), 15, "TPOAM received Clear Mis-Connectivity Defect Trigger\n"},
    };
    // Counts on from what has arrived already; each accepted command must add exactly one message.
    size_t count = Messages().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(handler->ProcessClientMessage(ClientCommand(c.type, c.data), client));
        EXPECT_TRUE(p.host.Traced(c.trace));
        ASSERT_TRUE(WaitForMessages(++count));
        const DaemonMessage m = Messages().back();
        EXPECT_EQ(m.code, 2);
        EXPECT_EQ(m.subCode, c.subCode);
        if (c.type == 68 || c.type == 75 || c.type == 76 || c.type == 77 || c.type == 78) {
            // The asking client rides along so that the answer finds it.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.payload.data())), "gui-7");
            EXPECT_EQ(m.Word(128), 0x0A0B0C0Du);
            // The measurements carry the router id in native order, the others big-endian.
            uint32_t router = 0;
            // Copied out byte by byte because payload bytes need not be aligned for a 32-bit read.
            std::memcpy(&router, &m.payload[132], sizeof router);
            EXPECT_EQ(c.type == 75 || c.type == 76 ? router : m.Word(132), 1u);
        }
    }
    // 69 pauses and 70 resumes, PDU type 1 in bits 2-3.
    EXPECT_TRUE(handler->ProcessClientMessage(ClientCommand(70, CommandData(1, uint8_t{1}, targets)), client));
    ASSERT_TRUE(WaitForMessages(++count));
    // The byte is 10: 2 in the low bits for resume, and PDU type 1 sent as 2, shifted by two bits
    // to 8.
    EXPECT_EQ(Messages().back().payload[4], 2 | (2 << 2));
    EXPECT_TRUE(p.host.Traced("Clear CV Mis-Connectivity Trigger OK, (SendCVDefectClearTrigger) Returned 0 (Success)\n"));

    // Refusals: nothing more reaches the daemon.
    EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(68, CommandData(1), 3), client));
    EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(79, CommandData(1)), client));
    EXPECT_TRUE(p.host.Traced("TPOAM Learned Info: Message type not recognized - "));
    EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(80, CommandData(1)), client));
    // The command reads well, but there is no router 4.
    EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(68, CommandData(4)), client));
    EXPECT_TRUE(p.host.Traced("TPOAM Learned Info: No Router Found\n"));
    // Text that cannot be read as a router path, so the command fails before any router is looked
    // up.
    const std::string garbage = "12 nonsense";
    EXPECT_FALSE(handler->ProcessClientMessage(
        ClientCommand(69, EmProto_EBlob(garbage.data(), static_cast<unsigned>(garbage.size()))), client));
    // An APS trigger without targets sends nothing: not handled.
    EXPECT_FALSE(handler->ProcessClientMessage(
        ClientCommand(71, CommandData(1, uint8_t{2}, std::vector<EmProto_EMultiComponentId>{})), client));
    // A command that ends after the router's path, before its targets or
    // inside them does not read: nothing goes, so the learned request
    // behind the cut ones is the next message the daemon gets.
    const auto text = [](const EmProto_EBlob& blob) {
        // Built with the blob's size, so a zero byte in the data would not end the text early.
        return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
    };
    // Counts the lines, since the same one comes again for each cut command and a plain search
    // would be satisfied by the first.
    const auto unread = [&] {
        const std::vector<std::string> lines = p.host.Traces();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("TPOAM client command does not read, not answered\n") != std::string::npos;
        });
    };
    // For each command type, its data split into fields, from which a list of bodies is made.
    // Bodies not marked whole are cut short somewhere.
    const std::pair<uint32_t, std::vector<EmProto_DaemonKitTest::RequestBody>> commands[] = {
        {69, EmProto_DaemonKitTest::FieldBodies({text(CommandData(1)), EmProto_DaemonKitTest::Text(uint8_t{1}),
                                                 EmProto_DaemonKitTest::Text(targets)})},
        {72, EmProto_DaemonKitTest::FieldBodies({text(CommandData(1)),
                                                 EmProto_DaemonKitTest::Text(ETPOAMAlarmTriggerAttribute()),
                                                 EmProto_DaemonKitTest::Text(targets)})},
        {68, EmProto_DaemonKitTest::PathBodies({101, 1})},
    };
    for (const auto& [type, bodies] : commands) {
        for (const EmProto_DaemonKitTest::RequestBody& c : bodies) {
            // A whole body would be accepted and sent, which would upset the message count.
            if (c.whole) continue;
            SCOPED_TRACE(std::to_string(type) + " " + c.what);
            const auto before = unread();
            EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(type, c.body), client));
            EXPECT_EQ(unread(), before + 1);
        }
    }
    // This complete request follows the cut ones on the same link, so a message wrongly sent for
    // one of them would have arrived before it.
    EXPECT_TRUE(handler->ProcessClientMessage(ClientCommand(68, CommandData(1)), client));
    ASSERT_TRUE(WaitForMessages(++count));
    // Checks for equality, since reaching the count does not by itself show that there are no
    // extra messages.
    EXPECT_EQ(Messages().size(), count);
    EXPECT_EQ(Messages().back().subCode, 5);
    handler->Stop();
    // Stop detaches with a control frame, which does not count among the messages.
    EXPECT_EQ(Messages().size(), count);
    // A stopped handler sends nothing.
    EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(68, CommandData(1)), client));
}

// --- what the daemon sends -----------------------------------------------------------------

namespace {

// Builds a daemon reply from the message header on; Frame puts the type 20 and the port before it.
// Index 4 of the body is thus byte 8 of the frame. option carries the level when code 5 makes it a
// trace message.
std::vector<uint8_t> RouterReply(uint8_t port, uint8_t subCode, uint8_t ret, const std::vector<uint8_t>& payload,
                                 uint8_t code = 2, uint8_t option = 0)
{
    std::vector<uint8_t> body(8 + payload.size(), 0);
    body[1] = 1;
    body[2] = code;
    body[3] = subCode;
    body[4] = ret;
    body[5] = option;
    EmProto_Wire::Store16(&body[6], static_cast<uint16_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), body.begin() + 8);
    return EmProto_Sim::EFakeDaemon::Frame(20, port, body);
}

std::vector<uint8_t> LearnedPayload(const EmProto_eHal::EmProto_EClientID& client, const std::string& data)
{
    // The client record has a fixed length and comes first, with the rows following directly.
    // Encode writes into the space reserved here, so the rows may be appended only after it.
    std::vector<uint8_t> payload(EmProto_eHal::EmProto_EClientID::kRecordLength);
    client.Encode(payload.data());
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

}  // namespace

TEST_F(TPOAMHandlerFixture, LearnedInformationGoesToTheAskingClient)
{
    TpoamPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(1));
    const auto client = Client("console", 42);
    // Each pair is the sub code of the daemon's reply and the sub type under which the client gets
    // its answer.
    const std::pair<uint8_t, uint32_t> kinds[] = {{5, 34}, {10, 35}, {11, 36}, {6, 37}, {7, 38}};
    for (const auto& [subCode, subType] : kinds) {
        ASSERT_TRUE(daemon.SendRaw(RouterReply(3, subCode, 0, LearnedPayload(client, "rows" + std::to_string(subCode)))));
    }
    // Shorter than the client record: nobody to answer.
    ASSERT_TRUE(daemon.SendRaw(RouterReply(3, 5, 0, std::vector<uint8_t>(100, 1))));
    // The short reply was sent last on the link, so once its line shows, the five before it have
    // been handled and the events can be read.
    ASSERT_TRUE(testsupport::Eventually([&] { return p.host.Traced("ForwardLearnedInfo Returned 2"); }));
    const auto events = p.host.Events();
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
        EXPECT_EQ(events[i].GetClientId(), client);
        EXPECT_EQ(events[i].GetPort(), 3u);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
        // The event's data is itself a serialized message and has to be read out before its fields
        // can be checked.
        EmProto_EArchive ar = Reader(events[i].GetData());
        answer.SerializeIn(ar);
        EXPECT_EQ(answer.GetType(), 5u);
        EXPECT_EQ(answer.GetSubType(), kinds[i].second);
        EXPECT_EQ(answer.GetProtocolName(), "MPLS-TP");
        const std::string rows = "rows" + std::to_string(kinds[i].first);
        // The rows alone: the client record in front has been taken off and used to address the
        // answer.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.GetData().GetData()), answer.GetData().GetSize()),
                  rows);
    }
    handler->Stop();
}

TEST_F(TPOAMHandlerFixture, DaemonTracesStatisticsRepliesAndForeignFrames)
{
    TpoamPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(1));
    const std::string text = "daemon says hello";
    // A trace message of level 12 is written at level 8.
    ASSERT_TRUE(daemon.SendRaw(RouterReply(3, 1, 0, std::vector<uint8_t>(text.begin(), text.end()), 5, 12)));
    ASSERT_TRUE(daemon.SendRaw(RouterReply(3, 3, 1, {}, 5, 6)));
    // Two router replies that differ in the return code: 17 has a text for routers, and 3 is a
    // general one.
    ASSERT_TRUE(daemon.SendRaw(RouterReply(3, 1, 17, {0, 0, 0, 1})));
    ASSERT_TRUE(daemon.SendRaw(RouterReply(3, 1, 3, {0, 0, 0, 1})));
    // Frame type 21 is not the daemon message type 20, so the frame is refused with 13, whatever
    // its contents.
    ASSERT_TRUE(daemon.SendRaw(EmProto_Sim::EFakeDaemon::Frame(21, 3, {0, 1, 2, 1, 0, 0, 0, 0})));
    // A payload length beyond the frame is not read.
    std::vector<uint8_t> lying = RouterReply(3, 1, 0, {0, 0, 0, 1});
    // Byte 11 is the low byte of the payload length, which now claims 200 bytes where 4 follow.
    lying[11] = 200;
    ASSERT_TRUE(daemon.SendRaw(lying));
    // Sets statistic 94 to 5: a 4-byte id and an 8-byte value, both big-endian. It is sent last,
    // so when the value shows, the frames before it have been handled.
    ASSERT_TRUE(daemon.SendRaw(EmProto_Sim::EFakeDaemon::ControlFrame(5, 0, 3, {0, 0, 0, 94, 0, 0, 0, 0, 0, 0, 0, 5})));
    ASSERT_TRUE(testsupport::Eventually([&] { return p.stats.GetStat(94) == 5; }));
    EXPECT_TRUE(p.host.Traced("MPLS-TP daemon says hello"));
    EXPECT_TRUE(p.host.Traced("TraceMsg Recv'd Returned 1 (Unclassified Error in TPOAMD)\n"));
    EXPECT_TRUE(p.host.Traced("RtrMsg Enable Recv'd Returned 17 (RtrMsg Rtr Index Exists)\n"));
    EXPECT_TRUE(p.host.Traced("RtrMsg Enable Recv'd Returned 3 (PH<->TPOAMD Ov Msg Len Too Short)\n"));
    // The dump shows the message header as converted to host order.
    ov_msg_hdr header{1, 2, 1, 3, 0, 4};
    uint8_t raw[sizeof header];
    // The header is copied in host order because the handler has converted sequence and length by
    // the time it dumps them. On a little-endian host the dump begins 01 00 02 01 03 00 04 00.
    std::memcpy(raw, &header, sizeof header);
    char dump[64];
    std::snprintf(dump, sizeof dump, "RtrMsg Enable Recv'd:\n %.2x %.2x 02 01 03 00 %.2x %.2x 00 00 00 01\n", raw[0],
                  raw[1], raw[6], raw[7]);
    EXPECT_TRUE(p.host.Traced(dump));
    EXPECT_TRUE(p.host.Traced("HandleOvMsg Returned 13 (Unknown PH<->Daemon Ov Msg Code)\n"));
    EXPECT_TRUE(p.host.Traced("HandleOvMsg Returned 2 (Incorrect PH<->Daemon TPOAM Msg Length)\n"));
    handler->Stop();
    // Stop also clears a statistic that came from the daemon.
    EXPECT_EQ(p.stats.GetStat(94), 0);
}

TEST_F(TPOAMHandlerFixture, TraceLevelsReachTheDaemon)
{
    TpoamPort p(3);
    auto handler = p.MakeHandler();
    EEventDataTPOAM early(3, EEventDataTPOAM::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(early), 0);  // not started: no adapter
    handler->Start();
    // Requested level and level sent: 3 and 8 go out unchanged, while 9, above the highest level,
    // is sent as 0.
    const std::pair<uint32_t, uint8_t> levels[] = {{3, 3}, {8, 8}, {9, 0}, {0, 0}};
    for (const auto& [requested, sent] : levels) {
        EEventDataTPOAM event(requested, EEventDataTPOAM::kSetTraceLevelEvent);
        EXPECT_EQ(handler->SetTraceLevel(event), 1);
    }
    EEventDataTPOAM unknown(3, EEventDataTPOAM::kUnknownEvent);
    EXPECT_EQ(handler->SetTraceLevel(unknown), 0);
    // A trace-level event of another protocol's family, which this handler must leave alone
    // although the event kind has the same name.
    EEventDataOAM other(3, EEventDataOAM::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(other), 0);
    // The level sent at the start, 8, and the four accepted requests. The two refused events add
    // none.
    ASSERT_TRUE(testsupport::Eventually([&] { return Controls(4).size() == 5; }));
    std::vector<int> options;
    for (const auto& frame : Controls(4)) options.push_back(frame.Option());
    EXPECT_EQ(options, (std::vector<int>{8, 3, 8, 0, 0}));
    // The trace names the level that was asked for, 9, although 0 was sent.
    EXPECT_TRUE(p.host.Traced("Set Trace Message at Level 9 Sent To daemon\n"));
    handler->Stop();
}

TEST_F(TPOAMHandlerFixture, WithoutAThreadEverySendFailsAndIsTraced)
{
    TpoamPort p(3);
    p.AddRouter(true);
    // Made directly and never started, so it has neither adapter nor link.
    TPOAMProtocolHandler handler(&p.port, &p.stats);
    ConfigTPOAMRouter& router = *p.Root().GetRouterList().GetByID(1);
    // No adapter (not started): the hooks answer 1.
    EXPECT_EQ(TPOAMProtocolHandler::Objects().AddOrRemove(handler, handler.GetServer(), Path({101, 1}), true), 1);
    EXPECT_EQ(handler.StartServer(), 1);
    EXPECT_EQ(handler.HandleOvMsg(20, nullptr, 4), 1);

    // This adapter has a handler but no thread. It gets as far as the send and fails there with
    // 11, and the handler's port gives it a channel to trace on.
    TPOAMOvOSSendRecvThread adapter(&handler, nullptr);
    EXPECT_EQ(adapter.State(router, true), 11);
    EXPECT_TRUE(p.host.Traced("EnableRouter (SendRouterMsg) Returned 11 (Failed PH<->Daemon Communication)\n"));
    EXPECT_EQ(adapter.ConfigTrace(4), 11);
    EXPECT_TRUE(p.host.Traced("ConfigTrace (SendGlobalControlMsg) Returned 11 (Failed PH<->Daemon Communication)\n"));
    TPOAMProtocolHandler::CommandContent clear;
    clear.targets = TwoTargets();
    EXPECT_EQ(TPOAMProtocolHandler::SendCommand(adapter, 83, router, clear, testsupport::Client("console", 42)), 11);
    EXPECT_TRUE(p.host.Traced("Clear CV Mis-Connectivity Trigger OK, (SendCVDefectClearTrigger) Returned 11"));
    const uint8_t frame[12] = {20, 3, 8, 0};
    // The type argument decides and not the frame's first byte, which is 20: with 19 the frame is
    // refused as unknown.
    EXPECT_EQ(adapter.HandleOvMsg(19, frame, 4), 13);

    // With no handler at all the answer is 1, given before any send is tried.
    TPOAMOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.State(router, true), 1);
    EXPECT_EQ(orphan.SendInitialConfig(), 1);
}

// Every operation a refused send ends is traced under its own label, and a
// push the first send of which is refused names its step.
TEST_F(TPOAMHandlerFixture, EveryRefusedOperationIsTracedUnderItsLabel)
{
    TpoamPort p(3);
    p.AddRouter(true);
    TPOAMProtocolHandler handler(&p.port, &p.stats);
    TPOAMOvOSSendRecvThread adapter(&handler, nullptr);
    const ConfigTPOAMRouter& router = *p.Root().GetRouterList().GetByID(1);
    // Items that belong to no tree are enough here, since the refused send is what ends each
    // operation.
    const ConfigTPOAMInterface iface;
    const ConfigTPOAMLspPwRange range;
    // One content serves all the commands below, each of which takes from it what it needs.
    TPOAMProtocolHandler::CommandContent content;
    content.value = 1;
    content.targets = TwoTargets();
    const auto client = testsupport::Client("console", 42);
    auto command = [&](uint32_t type) {
        return TPOAMProtocolHandler::SendCommand(adapter, type, router, content, client);
    };
    struct Case {
        const char* label;
        std::function<int()> run;
    };
    // The label names the operation and the send function behind it. Commands 77 and 78 use the
    // same function, so only the first part of the label tells them apart.
    const Case cases[] = {
        {"DisableRouter (SendRouterMsg)", [&] { return adapter.State(router, false); }},
        {"DisableInterface (SendInterfaceMsg)", [&] { return adapter.State(iface, false); }},
        {"EnableLSPPWRange (SendLSPPWRangeMsg)", [&] { return adapter.State(range, true); }},
        {"DisableLSPPWRange (SendLSPPWRangeMsg)", [&] { return adapter.State(range, false); }},
        {"PDU Trigger, (SendPDUTrigger)", [&] { return command(69); }},
        {"APS Trigger, (SendAPSTrigger)", [&] { return command(71); }},
        {"LSP Ping Trigger, (SendLSPPingTracertTrigger)", [&] { return command(77); }},
        {"LSP Traceroute Trigger, (SendLSPPingTracertTrigger)", [&] { return command(78); }},
        {"LM Trigger, (SendLMTrigger)", [&] { return command(75); }},
        {"DM Trigger, (SendDMTrigger)", [&] { return command(76); }},
        {"Alarm Trigger, (SendAlarmTrigger)", [&] { return command(72); }},
        {"PW Status Fault Trigger, (SendPWStatusFaultTrigger)", [&] { return command(73); }},
        {"PW Status Clear Trigger, (SendPWStatusClearTrigger)", [&] { return command(74); }},
        {"CC Config Trigger, (SendCCReconfigTrigger)", [&] { return command(81); }},
        {"CV Mis-Connectivity Trigger, (SendCVDefectTrigger)", [&] { return command(82); }},
        {"Clear CV Mis-Connectivity Trigger, (SendCVDefectClearTrigger)", [&] { return command(83); }},
        {"Request for CCCV Learned-Info, (SendCCCVLearnedInfoRequest)", [&] { return command(68); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // 11 is the failed send itself. Another code would mean that the operation ended earlier,
        // before its message was handed over.
        EXPECT_EQ(c.run(), 11);
        EXPECT_TRUE(p.host.Traced(std::string(c.label) + " Returned 11 (Failed PH<->Daemon Communication)\n"));
    }
    // The push begins with the trace level, so that is the step the refusal stops at and the one
    // the trace names.
    EXPECT_EQ(adapter.SendInitialConfig(), 11);
    EXPECT_TRUE(p.host.Traced("Failed to set up Port Traces\n"));
}
