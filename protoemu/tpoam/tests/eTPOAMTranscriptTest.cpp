// What the MPLS-TP handler sends tpoamd and traces for every client command
// and every configuration event, byte for byte and line for line, step by
// step against a golden transcript. A trace-level request after each step
// marks where the step's frames end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eProtocolMessage.h"
#include "eTPOAMTriggerAttributes.h"
#include "testClient.h"
#include "tpoamHandlerFixture.h"
#include "tpoamTestSupport.h"
#include "testsupport/sourceTree.h"

namespace tpoam_transcript_test {

using namespace tpoamtest;
using namespace TPOAM;

// Wraps a payload as an MPLS-TP protocol message. The default subtype 4 serves every command step
// but one, which passes 3 to pin the handler's answer to another subtype.
EmProto_eHal::EmProto_EProtocolMessage ClientCommand(uint32_t type, const EmProto_EBlob& data, uint32_t subType = 4)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(data);
    message.SetProtocolName(EmProto_eHal::EProtocolName("MPLS-TP"));
    return message;
}

// Returns a single element that carries two ids, 1 and 2, under one path, so the list has size
// one. The path runs through router 1 whichever router the command itself names.
std::vector<EmProto_EMultiComponentId> TwoTargets()
{
    EmProto_EMultiComponentId element(std::vector<uint32_t>{101, 1, 102, 1, 103, 1});
    element.SetIds({1, 2});
    return {element};
}

// Streams the router path first, then the parts in argument order. Each argument's static type
// picks its stream operator, which is why callers write uint8_t{1} and not a plain 1.
template <typename... Parts>
EmProto_EBlob CommandData(uint32_t router, const Parts&... parts)
{
    EmProto_EArchive ar = Writer();
    ar << Path({101, router});
    ((ar << parts), ...);
    return ar.GetBuffer();
}

TEST_F(TPOAMHandlerFixture, ClientCommandAndEventTranscriptIsPinned)
{
    TpoamPort p(3);
    const uint32_t eth = p.AddPortInterface("eth-1");
    p.AddRouter(true);
    p.AddRouter(false);
    p.AddInterface(1, true, eth);
    p.AddInterface(1, false, eth);
    p.AddRange(1, 1, true);
    p.AddRange(1, 1, false);
    auto handler = p.MakeHandler();
    handler->Start();
    // Startup traffic has to arrive before the baselines below are taken, or it would be counted
    // in the first step.
    ASSERT_TRUE(WaitForMessages(4));
    const auto client = testsupport::Client("gui-7", 0x0A0B0C0D);
    const auto targets = TwoTargets();
    std::size_t seen = daemon.Frames().size();
    std::size_t traced = p.host.Traces().size();
    std::string transcript;
    // Runs one action and appends its result, frames and trace lines to the transcript. A failed
    // ASSERT_TRUE leaves only this lambda: later steps still run, and since traced has not moved
    // on, the next step also covers this one's trace lines.
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        // The action runs while this line is built, before the mark is requested, so what it sends
        // comes ahead of the mark.
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataTPOAM mark(3, EEventDataTPOAM::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<EmProto_Sim::DaemonFrame> frames;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, EmProto_Sim::EFakeDaemon::IsTraceLevelRequest, frames))
            << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& f : frames) {
            if (f.app != 1) sent.push_back(f);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        const std::vector<std::string> lines = p.host.Traces();
        // The text names the same level 3 that the mark is built with, so the two have to change
        // together.
        transcript += EmProto_Sim::TraceLinesOffLink(lines, traced, "Set Trace Message at Level 3");
        traced = lines.size();
    };
    auto command = [&](uint32_t type, const EmProto_EBlob& data, uint32_t subType = 4) {
        // The arguments are copied because step calls this closure after command has returned,
        // when its parameters are gone. The handler and client outlive every step and stay
        // references.
        return [&, type, data, subType] {
            return handler->ProcessClientMessage(ClientCommand(type, data, subType), client) ? 1 : 0;
        };
    };
    // Router 1 is added enabled, router 2 disabled, and router 9 is never added, so each command
    // is pinned for all three cases.
    for (uint32_t router : {1u, 2u, 9u}) {
        const std::string on = " router " + std::to_string(router);
        step("68" + on, command(68, CommandData(router)));
        step("69" + on, command(69, CommandData(router, uint8_t{1}, targets)));
        step("70" + on, command(70, CommandData(router, uint8_t{1}, targets)));
        step("71" + on, command(71, CommandData(router, uint8_t{2}, targets)));
        step("72" + on, command(72, CommandData(router, ETPOAMAlarmTriggerAttribute(), targets)));
        step("73" + on, command(73, CommandData(router, ETPOAMPWStatusFaultTriggerAttribute(), targets)));
        step("74" + on, command(74, CommandData(router, ETPOAMPWStatusClearTriggerAttribute(), targets)));
        step("75" + on, command(75, CommandData(router, ETPOAMLMTriggerAttribute(), targets)));
        step("76" + on, command(76, CommandData(router, ETPOAMDMTriggerAttribute(), targets)));
        step("77" + on, command(77, CommandData(router, ETPOAMPingTriggerAttribute(), targets)));
        step("78" + on, command(78, CommandData(router, ETPOAMTraceRouteTriggerAttribute(), targets)));
        step("81" + on,
             command(81, CommandData(router, ETPOAMChangeSessionParametersTriggerAttribute(), targets)));
        step("82" + on, command(82, CommandData(router, ETPOAMMisConnectivityDefectTriggerAttribute(), targets)));
        step("83" + on, command(83, CommandData(router, targets)));
    }
    step("79", command(79, CommandData(1)));
    step("68 subtype 3", command(68, CommandData(1), 3));
    // The vector type is spelled out so that the empty list is written by the same operator as a
    // filled one.
    step("71 no targets", command(71, CommandData(1, uint8_t{2}, std::vector<EmProto_EMultiComponentId>{})));
    const std::string garbage = "12 nonsense";
    // Bypasses the archive writer: the payload is the 11 raw characters, without a terminating
    // null.
    step("69 unreadable",
         command(69, EmProto_EBlob(garbage.data(), static_cast<unsigned>(garbage.size()))));

    // Builds a configuration event for one object and passes the handler's return value on
    // unchanged. For the disabled interface, the parent is 101, 1, 102 and the id is 2.
    auto event = [&](int kind, const std::vector<uint32_t>& parent, uint32_t id) {
        return [&, kind, parent, id] {
            ConfigTPOAMServer::Event e;
            e.SetCommandType(kind);
            e.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{id}));
            return handler->HandleConfigEvent(e);
        };
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    // In each path 101 precedes a router id, 102 an interface id and 103 a range id. The last
    // entry names interface 9, which was never added.
    const Object objects[] = {{"router", {101}, 1},           {"disabled router", {101}, 2},
                              {"interface", {101, 1, 102}, 1}, {"disabled interface", {101, 1, 102}, 2},
                              {"range", {101, 1, 102, 1, 103}, 1}, {"disabled range", {101, 1, 102, 1, 103}, 2},
                              {"nothing", {101, 1, 102}, 9}};
    for (const Object& o : objects) {
        // Seven kinds for each of seven objects give 49 steps. All go to the same handler, and the
        // golden file holds them in this order, so reordering the kinds or objects changes the
        // expected text.
        for (int kind : {3, 4, 5, 6, 2, 7, 9}) {
            step(std::to_string(kind) + " " + o.name, event(kind, o.parent, o.id));
        }
    }
    // The transcript is complete by now, so whatever stopping sends or traces is not part of it.
    handler->Stop();
    const std::filesystem::path golden =
        testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/clientAndEventTranscript.txt");
    // With the variable set, even to an empty value, the golden file is replaced before it is
    // read, so that run compares the transcript with itself. The temporary stream closes at the
    // end of the statement, which flushes the text before the read below.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    // If the golden file cannot be opened, nothing is inserted and the expected text stays empty,
    // so the comparison fails.
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

}  // namespace tpoam_transcript_test
