// The commands of --serve as the port receives them: every configuration
// command is one table message of one command, addressed to the protocol it
// goes to, and applied by that protocol's root as the port's CPU applies
// it; a protocol's own command goes to that protocol alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eCommandLog.h"
#include "eHostChunkOptions.h"
#include "eHostCommands.h"
#include "eHostTestReading.h"
#include "eIPAddress.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eMessage.h"
#include "eProtocolMessage.h"
#include "eRIPServer.h"
#include "eTableMessage.h"
#include "testsupport/temporaryRoot.h"

using namespace EmProto_SimHost;

namespace commandstest {

using hosttest::Envelope;

template <typename T>
T Read(const EmProto_EBlob& bytes)
{
    return hosttest::ReadBack<T>(bytes);
}

// The table message of a step and its one command.
struct Sent {
    std::string table;
    ESingleCommand command;
    unsigned commands = 0;
};

Sent TableOf(const EHostStep& step)
{
    Sent sent;
    const EmProto_eHal::EmProto_EMessage message = Envelope(step.message);
    EXPECT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kTable);
    const auto table = Read<EmProto_eHal::EmProto_ETableMessage>(message.GetData());
    sent.table = table.GetTableName();
    EmProto_ECommandLog log;
    log.AppendFromMessage(0, table);
    sent.commands = log.GetSize();
    if (sent.commands != 0) sent.command = *log.BeginConst();
    return sent;
}

// The steps of one command line's words after the verb.
std::string RunCommand(const std::string& protocol, const std::string& verb, const Words& words,
                std::vector<EHostStep>& steps, const Bytes& chunk = {})
{
    const EHostCommand* command = FindHostCommand(protocol, verb);
    if (command == nullptr) return "no command";
    return command->run({protocol, chunk}, words, steps);
}

std::string Tokens(const EmProto_EBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

Bytes MakeChunk(const std::string& protocol, const Words& words)
{
    Bytes chunk;
    EXPECT_EQ(MakeProtocolChunk(protocol, true, words, chunk), "");
    return chunk;
}

}  // namespace commandstest

using namespace commandstest;

// The state, edit and remove commands of any protocol, the stand-ins' too:
// the object's parent path and its own ID, the field path, the value.
TEST(HostCommands, EachConfigurationCommandIsOneTableMessageOfTheProtocolItGoesTo)
{
    struct Case {
        std::string protocol;
        std::string verb;
        Words words;
        int type;
        std::vector<uint32_t> parent;
        std::vector<uint32_t> ids;
        std::vector<uint32_t> fields;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"ISIS", "disable", {"0.1.1.44.1.1.4"}, 4, {0, 1, 1, 44, 1, 1}, {4}, {}, ""},
        {"ISIS", "enable", {"0.1.2"}, 3, {0, 1}, {2}, {}, ""},
        {"RIP", "edit", {"0.1.1.1.1", "0", "4", "3"}, 7, {0, 1, 1, 1}, {1}, {0, 4}, "3 "},
        {"RIP", "remove", {"0.1.1.1.2"}, 6, {0, 1, 1, 1}, {2}, {}, ""},
        {"RSVP", "disable", {"1.1"}, 4, {1}, {1}, {}, ""},
        {"OSPF", "edit", {"0.1.1", "9", "on"}, 7, {0, 1}, {1}, {9}, "1 "},
        {"BFD", "enable", {"1"}, 3, {}, {1}, {}, ""},
        {"ISIS", "edit", {"0.1.1.1.1", "3", "-2"}, 7, {0, 1, 1, 1}, {1}, {3}, "-2 "},
        {"RIP", "edit", {"0.1.1", "1", "text:east"}, 7, {0, 1}, {1}, {1}, "4 east"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol + " " + c.verb + " " + c.words[0]);
        std::vector<EHostStep> steps;
        ASSERT_EQ(RunCommand(c.protocol, c.verb, c.words, steps), "");
        ASSERT_EQ(steps.size(), 1u);
        const Sent sent = TableOf(steps[0]);
        EXPECT_EQ(sent.table, c.protocol);
        ASSERT_EQ(sent.commands, 1u);
        EXPECT_EQ(sent.command.GetType(), c.type);
        std::vector<uint32_t> parent;
        sent.command.GetMultiComponentId().GetParentPath(parent);
        EXPECT_EQ(parent, c.parent);
        EXPECT_EQ(sent.command.GetMultiComponentId().GetIds(), c.ids);
        EXPECT_EQ(sent.command.GetPath(), c.fields);
        EXPECT_EQ(Tokens(sent.command.GetData()), c.data);
    }
}

// An edit's value as the root's field reads it back.
TEST(HostCommands, AnAddressValueReadsBackAsTheAddress)
{
    EmProto_EBlob data;
    ASSERT_TRUE(EditValue("ip:10.61.0.9", data));
    EXPECT_EQ(Read<EmProto_EIPAddress>(data).ToString(), "10.61.0.9");
    ASSERT_TRUE(EditValue("ip:2001:db8::1", data));
    EmProto_EIPAddress v6;
    ASSERT_TRUE(v6.FromString("2001:db8::1"));
    EXPECT_EQ(Read<EmProto_EIPAddress>(data), v6);
    for (const char* refused : {"", "ten", "-", "+3", "4294967296", "-2147483649", "ip:10.0.0", "1.5", "onn"}) {
        EXPECT_FALSE(EditValue(refused, data)) << refused;
    }
}

// Before, disable and enable of any protocol but OSPF sent OSPF's
// activation message (57/4), which only OSPF's handler takes.
TEST(HostCommands, AProtocolsOwnCommandsGoToItAloneAndNoProtocolGetsAnothersMessage)
{
    EXPECT_EQ(FindHostCommand("ISIS", "lsa-headers"), nullptr);
    EXPECT_EQ(FindHostCommand("RIP", "labels"), nullptr);
    EXPECT_EQ(FindHostCommand("CFM", "learned"), nullptr);
    EXPECT_NE(FindHostCommand("OSPF", "activate"), nullptr);
    for (const char* protocol : {"ISIS", "RIP", "RSVP", "OSPF", "BFD", "MPLS-TP"}) {
        for (const char* verb : {"disable", "enable"}) {
            SCOPED_TRACE(std::string(protocol) + " " + verb);
            std::vector<EHostStep> steps;
            ASSERT_EQ(RunCommand(protocol, verb, {"0.1.1"}, steps), "");
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_EQ(Envelope(steps[0].message).GetType(), EmProto_eHal::EmProto_EMessage::kTable);
        }
    }
    // OSPF's activation is its own command.
    std::vector<EHostStep> steps;
    ASSERT_EQ(RunCommand("OSPF", "deactivate", {"0.1.1"}, steps), "");
    const EmProto_eHal::EmProto_EMessage message = Envelope(steps.at(0).message);
    ASSERT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
    const auto request = Read<EmProto_eHal::EmProto_EProtocolMessage>(message.GetData());
    EXPECT_EQ(request.GetType(), 57u);
    EXPECT_EQ(request.GetSubType(), 4u);
    EXPECT_EQ(request.GetProtocolName().GetName(), "OSPF");
}

TEST(HostCommands, WordsACommandDoesNotTakeAreRefusedWithWhatItTakes)
{
    struct Case {
        const char* protocol;
        const char* verb;
        Words words;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"ISIS", "disable", {}, "disable takes one PATH"},
        {"ISIS", "disable", {"0.1.1", "0.1.2"}, "disable takes one PATH"},
        {"ISIS", "enable", {"0..1"}, "enable takes one PATH"},
        {"ISIS", "enable", {"router"}, "enable takes one PATH"},
        {"RIP", "edit", {"0.1.1", "7"}, "edit takes PATH FIELD... VALUE"},
        {"RIP", "edit", {"0.1.1", "x", "7"}, "edit: not a field ID: x"},
        {"RIP", "edit", {"0.1.1", "7", "seven"}, "edit: not a value: seven"},
        {"RIP", "remove", {"1.2.3", "4"}, "remove takes one PATH"},
        {"RIP", "add", {"0.1.1"}, "add takes PATH CHUNK"},
        {"CFM", "add", {"0.1.1", "x.chunk"}, "add: the host reads no CFM objects from a chunk"},
        {"RIP", "add", {"0.1.1", "/nonexistent/x.chunk"}, "add: cannot read /nonexistent/x.chunk"},
        {"RIP", "download", {}, "download takes CHUNK..."},
        {"ISIS", "learned", {"0.1.1", "0.1.2"}, "learned takes one PATH"},
    };
    for (const Case& c : cases) {
        std::vector<EHostStep> steps;
        const std::string refused = RunCommand(c.protocol, c.verb, c.words, steps);
        EXPECT_EQ(refused.rfind(c.reason, 0), 0u) << c.protocol << " " << c.verb << ": " << refused;
        EXPECT_TRUE(steps.empty());
    }
}

// The object at the path of a chunk the program wrote, added to the list
// that path names: the running root takes it under an ID of its own.
TEST(HostCommands, AnAddCarriesTheObjectOfTheChunkAndTheRootTakesIt)
{
    testsupport::TemporaryRoot root;
    const std::string file = root.Path() + "/two.chunk";
    const Bytes two = MakeChunk("ISIS", {"--router", "1921.6800.0001", "--router", "1921.6800.0002", "--area", "49.0002"});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(two.data()),
                                                static_cast<std::streamsize>(two.size()));
    std::vector<EHostStep> steps;
    ASSERT_EQ(RunCommand("ISIS", "add", {"0.1.2", file}, steps), "");
    ASSERT_EQ(steps.size(), 1u);
    const Sent sent = TableOf(steps[0]);
    EXPECT_EQ(sent.table, "ISIS");
    EXPECT_EQ(sent.command.GetType(), 5);
    EXPECT_EQ(sent.command.GetMultiComponentId().GetParentId().ToString(), "0.1");

    EISISServer running;
    ASSERT_TRUE(ReadRootChunk(MakeChunk("ISIS", {"--router", "1921.6800.0001"}), "ISIS", running));
    EISISServer::Event event;
    ASSERT_TRUE(running.ApplyConfigEvent(sent.command, &event, nullptr));
    EXPECT_EQ(running.GetRouterList().Size(), 2u);
    auto* added = dynamic_cast<EISISRouter*>(running.FindRouter(EmProto_EComponentId("0.1.2"), 2));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetSystemId().ToHexString(), "19 21 68 00 00 02");

    const Bytes rip = MakeChunk("RIP", {"--router", "10.60.0.2/24", "--range", "30.0.0.0/24", "--range", "31.0.0.0/24",
                                        "--count", "3"});
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(rip.data()), static_cast<std::streamsize>(rip.size()));
    steps.clear();
    ASSERT_EQ(RunCommand("RIP", "add", {"0.1.1.1.2", file}, steps), "");
    const Sent range = TableOf(steps.at(0));
    EXPECT_EQ(range.command.GetMultiComponentId().GetParentId().ToString(), "0.1.1.1");
    steps.clear();
    EXPECT_EQ(RunCommand("RIP", "add", {"0.1.1.1.3", file}, steps).rfind("add: the chunk has no RIP router or route range at "
                                                                 "0.1.1.1.3", 0),
              0u);
}

// A new download of the chunk files, each checked as the command line's.
TEST(HostCommands, ADownloadTakesTheChunksOfItsFiles)
{
    testsupport::TemporaryRoot root;
    const std::string file = root.Path() + "/rip.chunk";
    const Bytes rip = MakeChunk("RIP", {"--router", "10.60.0.2/24"});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(rip.data()),
                                                static_cast<std::streamsize>(rip.size()));
    std::vector<EHostStep> steps;
    ASSERT_EQ(RunCommand("RIP", "download", {file}, steps), "");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].message.empty());
    EXPECT_EQ(steps[0].download, std::vector<Bytes>{rip});

    const std::string bad = root.Path() + "/bad.chunk";
    std::ofstream(bad, std::ios::binary) << std::string(4, '\0') << "FOO" << '\0' << "1 ";
    steps.clear();
    EXPECT_EQ(RunCommand("RIP", "download", {file, bad}, steps).rfind("download: " + bad + " refused: unknown protocol", 0), 0u);
    EXPECT_TRUE(steps.empty());
}

// A chunk's name is read within the chunk: one whose name has no zero byte
// names no protocol, and no interface table or root is read from it.
TEST(HostCommands, AChunkWhoseNameRunsToItsEndNamesNoProtocol)
{
    const std::string interfaces = "INTERFACEMANAGER";
    const Bytes cut = [&] {
        Bytes bytes(4, 0);
        bytes.insert(bytes.end(), interfaces.begin(), interfaces.end());
        return bytes;
    }();
    EXPECT_EQ(ChunkName(cut), "");
    EXPECT_TRUE(InterfaceTableMessage(cut).empty());
    Bytes named = cut;
    named.push_back(0);
    EXPECT_EQ(ChunkName(named), interfaces);
    const Bytes rip(cut.begin(), cut.begin() + 7);  // "INT", no zero byte
    ERIPServer server;
    EXPECT_FALSE(ReadRootChunk(rip, "INT", server));
}

// "request TYPE.SUBTYPE PATH [VALUE...]" is the client message of that type
// and subtype to the protocol it goes to: the path, then each value, as the
// protocol's handler reads its request; 101 in the blob of a learned-tables
// request.
TEST(HostCommands, ARequestIsTheProtocolsClientMessageOfItsTypeWithThePathAndValues)
{
    using namespace commandstest;
    const EmProto_EComponentId path("0.4.1");
    struct Case {
        const char* protocol;
        Words words;
        uint32_t type, subType;
        EmProto_EBlob data;
    };
    const std::vector<Case> cases = {
        {"MLD", {"37.4", "0.4.1"}, 37, 4, ObjectArchive(path)},
        {"MLD", {"57.4", "0.4.1", "off"}, 57, 4, PathRequest(path, false)},
        {"BFD", {"12.0", "0.4.1", "7"}, 12, 0, PathRequest(path, 7u)},
        {"ISIS", {"101.1", "0.4.1"}, 101, 1, LearnedTablesRequest(path)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::vector<EHostStep> steps;
        ASSERT_EQ(RunCommand(c.protocol, "request", c.words, steps), "");
        ASSERT_EQ(steps.size(), 1u);
        const EmProto_eHal::EmProto_EMessage message = Envelope(steps[0].message);
        ASSERT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
        const auto request = Read<EmProto_eHal::EmProto_EProtocolMessage>(message.GetData());
        EXPECT_EQ(request.GetProtocolName().GetName(), c.protocol);
        EXPECT_EQ(request.GetType(), c.type);
        EXPECT_EQ(request.GetSubType(), c.subType);
        EXPECT_EQ(Tokens(request.GetData()), Tokens(c.data));
    }
    for (const Words& refused : std::vector<Words>{{}, {"37.4"}, {"37", "0.4.1"}, {"37.x", "0.4.1"},
                                                   {"37.4", "0..4"}, {"37.4", "0.4.1", "maybe"}}) {
        std::vector<EHostStep> steps;
        EXPECT_NE(RunCommand("MLD", "request", refused, steps), "");
        EXPECT_TRUE(steps.empty());
    }
}
