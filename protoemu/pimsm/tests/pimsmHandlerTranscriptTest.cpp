// What every configuration event of every object kind sends pimd, traces
// and counts, in each state of its ancestors, with and without a codec, and
// what a client's enable does: the frames byte for byte, the trace lines
// and the routers counted, step by step, against a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "ePIMSMConfigEvent.h"
#include "eProtocolMessage.h"
#include "pimsmDaemonLab.h"
#include "eDaemonTranscript.h"
#include "testsupport/sourceTree.h"

namespace pimsm_transcript_test {

using namespace pimsmlab;

// Drives one protocol handler through a fixed sequence of events and client messages, gathers what
// it puts out in one text, and compares that with a stored transcript. Each test builds a lab,
// throws away its start-up output, and calls a step function after each message to append the
// title, the result and whatever was sent or traced since the last step. The steps of a test share
// one handler and one tree, so their order is part of what is pinned. Object paths are taken once
// at the start: PathOf hands GetIDPath an empty path to fill and returns it by value.
template <class Object>
EmProto_EComponentId PathOf(const Object& o)
{
    EmProto_EComponentId path;
    o.GetIDPath(path);
    return path;
}

TEST(PIMSMHandlerTranscript, EveryEventOfEveryObjectIsPinned)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMRouter& router = lab.Router(t);
    EPIMSMInterface& iface = lab.Interface(t);
    // Building the tree already sends and traces. Both calls hand over what has gathered and empty
    // it, so that none of it lands in the first step.
    lab.Sent();
    lab.port.Take();
    std::string transcript;
    // Runs after the handler has returned, so the frames and trace lines belong to that one call.
    // The router counter is the current value and not a difference, so a step that changes nothing
    // repeats the last number. Trace lines get no newline here and have to bring their own.
    auto step = [&](const std::string& title, int result) {
        transcript += "== " + title + " -> " + std::to_string(result) + " routers " +
                      std::to_string(lab.stats.GetStat(EPIMSMProtocolHandler::kStatRoutersConfigured)) + "\n";
        for (const PimBytes& f : lab.Sent()) {
            transcript += "frame:";
            for (uint8_t b : f) {
                // Room for a space, two hex digits and the terminating zero: 0x0a becomes " 0a".
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", b);
                transcript += hex;
            }
            transcript += "\n";
        }
        for (const std::string& line : lab.port.Take()) transcript += "trace " + line;
    };
    struct Object {
        const char* name;
        EmProto_EComponentId path;
    };
    // The paths are copied before any state changes, so they go on naming the same objects after
    // something is switched off. Each Find result is dereferenced at once, so the lab must have
    // built one of every kind. The last path is written by hand and taken from no object.
    const std::vector<Object> objects = {
        {"router", PathOf(router)},
        {"interface", PathOf(iface)},
        {"mgr", PathOf(*iface.FindMulticastGroupRange(t.mgr))},
        {"rr", PathOf(*iface.FindRegisterRange(t.rr))},
        {"mdt", PathOf(*iface.FindDataMDTRange(t.mdt))},
        {"cgr", PathOf(*iface.FindCRPRange(t.cgr))},
        {"ar", PathOf(*iface.FindAssertRange(t.ar))},
        {"nothing", EmProto_EComponentId(std::vector<uint32_t>{101, 9})},
    };
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            // Eight objects with seven commands and two client messages make 72 steps for each
            // state, 360 over the five states. Another command order would reorder the stored
            // file.
            for (int command : {3, 4, 5, 6, 2, 7, 9}) {
                EmProto_eHal::ConfigEventPIMSM event;
                event.SetCommandType(command);
                EmProto_EMultiComponentId ids;
                ids.AddComponentId(o.path);
                event.SetMultiComponentId(ids);
                const int handled = lab.handler->HandleConfigEvent(event);
                step(state + ": " + std::to_string(command) + " " + o.name, handled);
            }
            // The request body is the path followed by the flag, and the archive must be in
            // storing mode before either is written. Disable goes second, so it ends each object's
            // turn.
            for (bool enable : {true, false}) {
                EmProto_EArchive ar;
                ar.SetMode(EmProto_EArchive::kModeStoring);
                o.path.SerializeOut(ar);
                ar << enable;
                EmProto_EBlob data;
                ar.GetBlob(data);
                EmProto_eHal::EmProto_EProtocolMessage message;
                message.SetType(57);
                message.SetSubType(4);
                message.SetData(data);
                const bool answered = lab.handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID());
                step(state + ": client " + std::to_string(enable) + " " + o.name, answered ? 1 : 0);
            }
        }
    };
    all("all enabled");
    // Each state first puts back the switch of the one before, so the setters here turn off one
    // level at a time: the router, then the interface, then the mgr and cgr ranges together. A
    // forgotten SetEnabled(true) would alter every later section.
    router.SetEnabled(false);
    all("router off");
    router.SetEnabled(true);
    iface.SetEnabled(false);
    all("interface off");
    iface.SetEnabled(true);
    iface.FindMulticastGroupRange(t.mgr)->SetEnabled(false);
    iface.FindCRPRange(t.cgr)->SetEnabled(false);
    all("ranges off");
    iface.FindMulticastGroupRange(t.mgr)->SetEnabled(true);
    iface.FindCRPRange(t.cgr)->SetEnabled(true);
    // Comes last because no codec is installed again. The switches are all back on, so this
    // section matches the first one title for title.
    lab.handler->InstallMessageHandler(nullptr);
    all("no codec");
    // The directory macro must be a string literal, as it is joined to the file name at compile
    // time. Comparing once at the end lets all steps run even when an early one differs.
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

// What every client command sends pimd, traces and answers the host, for
// each object, with a whole, a short and an empty request, another
// subtype, with and without a codec.
TEST(PIMSMHandlerTranscript, EveryClientCommandIsPinned)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMInterface& iface = lab.Interface(t);
    lab.Sent();
    lab.port.Take();
    // Reading host messages does not empty them, unlike frames and trace lines: the port returns
    // the full list each time. This mark counts those already dealt with, beginning with any from
    // the build.
    std::size_t events = lab.port.Events().size();
    std::string transcript;
    auto hex = [](const uint8_t* bytes, std::size_t size) {
        std::string out;
        for (std::size_t i = 0; i < size; ++i) {
            char text[4];
            std::snprintf(text, sizeof text, " %02x", bytes[i]);
            out += text;
        }
        return out + "\n";
    };
    auto step = [&](const std::string& title, int result) {
        transcript += "== " + title + " -> " + std::to_string(result) + "\n";
        for (const PimBytes& f : lab.Sent()) transcript += "frame:" + hex(f.data(), f.size());
        for (const std::string& line : lab.port.Take()) transcript += "trace " + line;
        const std::vector<EmProto_eHal::EmProto_EOutgoingMessage> sent = lab.port.Events();
        // Writes only what lies past the mark: with events at 3 and five messages in the list,
        // indexes 3 and 4 are written and the mark moves to 5. Without that update each step would
        // repeat earlier messages.
        for (std::size_t i = events; i < sent.size(); ++i) {
            EmProto_EArchive ar;
            ar.SetMode(EmProto_EArchive::kModeStoring);
            sent[i].SerializeOut(ar);
            EmProto_EBlob data;
            ar.GetBlob(data);
            transcript += "host:" + hex(data.GetData(), data.GetSize());
        }
        events = sent.size();
    };
    struct Object {
        const char* name;
        EmProto_EComponentId path;
    };
    const std::vector<Object> objects = {
        {"router", PathOf(lab.Router(t))},
        {"interface", PathOf(iface)},
        {"mgr", PathOf(*iface.FindMulticastGroupRange(t.mgr))},
        {"rr", PathOf(*iface.FindRegisterRange(t.rr))},
        {"nothing", EmProto_EComponentId(std::vector<uint32_t>{101, 9})},
    };
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    client.SetId(7);
    // Titles print these as 0, 1 and 2, so reordering them changes the stored text.
    enum Body { kWhole, kPathOnly, kEmpty };
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            for (uint32_t type : {18u, 25u, 32u, 50u, 57u, 99u}) {
                for (uint32_t subType : {4u, 5u}) {
                    for (Body body : {kWhole, kPathOnly, kEmpty}) {
                        // Subtype 5 is tried with the whole body only. That makes four messages
                        // for a type, 24 for an object, 120 for a state and 240 steps in all.
                        if (subType == 5 && body != kWhole) continue;
                        EmProto_EArchive ar;
                        ar.SetMode(EmProto_EArchive::kModeStoring);
                        if (body != kEmpty) o.path.SerializeOut(ar);
                        // The flag is true in every whole body; disabling requests are sent by the
                        // event test.
                        if (body == kWhole) ar << true;
                        EmProto_EBlob data;
                        ar.GetBlob(data);
                        EmProto_eHal::EmProto_EProtocolMessage message;
                        message.SetType(type);
                        message.SetSubType(subType);
                        message.SetData(data);
                        const bool answered = lab.handler->ProcessClientMessage(message, client);
                        step(state + ": " + std::to_string(type) + "/" + std::to_string(subType) + " body " +
                                 std::to_string(body) + " " + o.name,
                             answered ? 1 : 0);
                    }
                }
            }
        }
    };
    all("all enabled");
    lab.handler->InstallMessageHandler(nullptr);
    all("no codec");
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/clientTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

}  // namespace pimsm_transcript_test
