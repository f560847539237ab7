// What the host stand-in makes for RSVP-TE: the chunk of its command line
// (pairs, their port interface, tail, head and leaf ranges) with the
// interface table after it, the configuration command that switches an
// object, and the lines it prints for the label dump's replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eHostCommands.h"
#include "eHostRSVPChunk.h"
#include "eHostRSVPLabels.h"
#include "eInterfaceTable.h"
#include "eMessage.h"
#include "eProtocolMessage.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPServer.h"
#include "eTableMessage.h"

using namespace EmProto_SimHost;

namespace {

using Words = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// The walk-through's ingress side, with a P2MP range of two leaves.
const Words kIngress = {"--pair", "10.70.0.1/24", "--neighbor", "10.70.0.2", "--system-interface", "vA",
                        "--hellos", "on", "--hello", "1000", "--refresh-reduction", "on", "--summary-refresh", "5000",
                        "--labels", "2000-2999", "--tail", "ingress", "--end-point", "10.70.0.2", "--tunnels", "10",
                        "--refresh", "20000", "--head", "10.70.0.1", "--lsp-id", "7", "--tail", "ingress",
                        "--p2mp-id", "77", "--tunnel-id", "1000", "--leaves", "10.70.0.2", "--leaf-count", "2",
                        "--head", "10.70.0.1"};

// Loads `root` from one chunk: past the header (a four-byte word, the name, its ending zero byte)
// the rest goes to the root's own SerializeIn. The body starts at byte 9 for "RSVP" and at byte 21
// for "INTERFACEMANAGER". The chunk must be a single one, so a file with an interface table after
// it goes through SplitChunkFile first. It returns void because gtest's ASSERT macros need that,
// and a failed one leaves this function, not the calling test.
template <typename Root>
void ReadRoot(const Bytes& chunk, const std::string& name, Root& root)
{
    const size_t body = 4 + name.size() + 1;
    ASSERT_GT(chunk.size(), body);
    // The string is built up to the first zero byte, so the comparison covers the name's end as
    // well: a longer name that merely starts with `name` does not match.
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(chunk.data()) + 4), name);
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + body, static_cast<unsigned>(chunk.size() - body)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    root.SerializeIn(ar);
}

}  // namespace

// Makes the file from kIngress, splits it, and loads the chunks into the RSVP-TE root and the
// interface table, so the values checked have gone through the archive format. MakeProtocolChunk
// returns an empty string on success and a reason otherwise. The lookup near the end ties both
// chunks together.
TEST(HostRSVPChunk, TheWalkThroughsIngressGivesItsPairRangesAndPortInterface)
{
    Bytes file;
    ASSERT_EQ(MakeProtocolChunk("RSVP", true, kIngress, file), "");
    std::vector<Bytes> chunks;
    ASSERT_EQ(SplitChunkFile(file, chunks), "");
    ASSERT_EQ(chunks.size(), 2u) << "the RSVP chunk, then the interface table's";
    EXPECT_NE(RefusedChunk(file), "") << "two chunks are not one";

    ERSVPServer server;
    ReadRoot(chunks[0], "RSVP", server);
    EXPECT_TRUE(server.IsEnabled());
    ASSERT_EQ(server.GetNeighborPairs().GetCount(), 1u);
    const ERSVPConfigNeighborPair& pair = *server.GetNeighborPairs().GetItem(server.GetNeighborPairs().Begin());
    EXPECT_TRUE(pair.IsEnabled());
    EXPECT_EQ(pair.GetConfiguredOurAddress().ToString(), "10.70.0.1");
    EXPECT_EQ(pair.GetNeighborAddress().ToString(), "10.70.0.2");
    EXPECT_EQ(pair.GetInterfaceDescription(), "vA");
    EXPECT_TRUE(pair.GetHelloEnabled());
    EXPECT_EQ(pair.GetHelloInterval(), 1000u);
    EXPECT_TRUE(pair.GetRefreshReductionEnabled());
    EXPECT_EQ(pair.GetSummaryRefreshInterval(), 5000u);
    EXPECT_EQ(pair.GetLabelRangeStart(), 2000u);
    EXPECT_EQ(pair.GetLabelRangeEnd(), 2999u);
    // --tail stands twice in kIngress, and the options after one belong to it until the next:
    // --tunnels 10 and --refresh 20000 go to the first range, --p2mp-id and the leaves to the
    // second.
    ASSERT_EQ(pair.GetTailRangeCount(), 2u);

    auto tails = pair.GetTailRanges().Begin();
    const ERSVPConfigDestinationRange& p2p = *pair.GetTailRanges().GetItem(tails);
    EXPECT_TRUE(p2p.IsEnabled());
    EXPECT_EQ(p2p.GetRole(), ERSVPConfigDestinationRange::kRoleIngress);
    EXPECT_EQ(p2p.GetSessionType(), ERSVPConfigDestinationRange::kSessionP2P);
    EXPECT_EQ(p2p.GetTailAddresses().GetStart().ToString(), "10.70.0.2");
    // The first --tail has no --tunnel-id, so this is the default start; with --tunnels 10 the
    // range covers tunnels 1 to 10.
    EXPECT_EQ(p2p.GetFirstTunnelId(), 1u);
    EXPECT_EQ(p2p.GetTunnelIdCount(), 10);
    EXPECT_EQ(p2p.GetRefreshInterval(), 20000u);
    EXPECT_EQ(p2p.GetLSPCount(), 10) << "ten tunnels of one LSP each";
    ASSERT_EQ(p2p.GetSenderRangeCount(), 1u);
    const ERSVPConfigSenderRange& head = *p2p.GetSenderRanges().GetItem(p2p.GetSenderRanges().Begin());
    EXPECT_TRUE(head.IsEnabled());
    EXPECT_EQ(head.GetHeadAddresses().GetStart().ToString(), "10.70.0.1");
    EXPECT_EQ(head.GetFirstLspId(), 7u);

    const ERSVPConfigDestinationRange& p2mp = *pair.GetTailRanges().GetItem(++tails);
    EXPECT_EQ(p2mp.GetSessionType(), ERSVPConfigDestinationRange::kSessionP2MP);
    // A P2MP session has an id where a P2P one has its tail address. The id is a 32-bit number
    // shown in dotted form, so 77 sits in the last byte.
    EXPECT_EQ(p2mp.GetTailAddresses().GetStart().ToString(), "0.0.0.77");
    EXPECT_EQ(p2mp.GetFirstTunnelId(), 1000u);
    ASSERT_EQ(p2mp.GetLeafRanges().GetCount(), 1u);
    const ERSVPConfigTunnelLeafRange& leaves = *p2mp.GetLeafRanges().GetItem(p2mp.GetLeafRanges().Begin());
    EXPECT_TRUE(leaves.IsEnabled());
    EXPECT_EQ(leaves.GetLeafAddresses().GetStart().ToString(), "10.70.0.2");
    EXPECT_EQ(leaves.GetLeafAddresses().GetCount(), 2u);

    // The port interface the pair finds by its address, named for NSM.
    EmProto_EInterfaceTable table;
    ReadRoot(chunks[1], "INTERFACEMANAGER", table);
    ASSERT_EQ(table.GetInterfaces().GetCount(), 1u);
    const EmProto_EInterfaceItem* item = table.FindInterfaceByAddress(pair.GetConfiguredOurAddress());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsUsable());
    EXPECT_EQ(item->GetDescription(), "vA");
    EXPECT_EQ(item->GetIPv4Item().GetPrefixLength(), 24u);

    // Without a system interface the file holds the RSVP chunk alone.
    Bytes alone;
    ASSERT_EQ(MakeProtocolChunk("RSVP", false, {"--pair", "10.0.0.1/24", "--tail", "egress"}, alone), "");
    EXPECT_EQ(RefusedChunk(alone), "");
}

TEST(HostRSVPChunk, OptionsOutOfPlaceOrValuesOutsideTheirFieldAreRefused)
{
    // Several rows sit just past a limit: 1048576 is one more than the largest 20-bit label, 65536
    // one more than a 16-bit tunnel ID holds, and "sixteen-chars-xx" has 16 characters where a
    // Linux interface name has room for 15 and its ending zero. "../x" has a slash, which such a
    // name may not contain. The rows marked "before any" use an option with no object to attach to
    // yet, and the last row ends before its value.
    const std::vector<Words> refused = {
        {"--tail", "ingress"},                       // before any --pair
        {"--pair", "10.0.0.1"},                      {"--pair", "10.0.0.1/0"},
        {"--pair", "10.0.0.1/24", "--tail", "both"}, {"--pair", "10.0.0.1/24", "--head", "10.0.0.1"},
        {"--pair", "10.0.0.1/24", "--neighbor", "10.0.0"},
        {"--pair", "10.0.0.1/24", "--hellos", "yes"}, {"--pair", "10.0.0.1/24", "--hello", "0"},
        {"--pair", "10.0.0.1/24", "--labels", "2000"}, {"--pair", "10.0.0.1/24", "--labels", "3000-2000"},
        {"--pair", "10.0.0.1/24", "--labels", "16-1048576"},
        {"--pair", "10.0.0.1/24", "--system-interface", "../x"},
        {"--pair", "10.0.0.1/24", "--system-interface", "sixteen-chars-xx"},
        {"--pair", "10.0.0.1/24", "--tail", "ingress", "--tunnels", "0"},
        {"--pair", "10.0.0.1/24", "--tail", "ingress", "--tunnel-id", "65536"},
        {"--pair", "10.0.0.1/24", "--tail", "ingress", "--lsp-id", "1"},     // before any --head
        {"--pair", "10.0.0.1/24", "--tail", "ingress", "--leaf-count", "2"},  // before any --leaves
        {"--pair", "10.0.0.1/24", "--tail", "ingress", "--head", "10.0.0.1", "--lsp-id", "0"},
        {"--pair", "10.0.0.1/24", "--colour", "1"},
        {"--pair", "10.0.0.1/24", "--hello"},
    };
    for (const Words& words : refused) {
        std::string line;
        for (const std::string& w : words) line += " " + w;
        Bytes chunk;
        EXPECT_NE(MakeProtocolChunk("RSVP", true, words, chunk), "") << line;
    }
}

// Follows one switch from the command word to the tail's state: the command gives a message, the
// message is unpacked to a table, the table goes through a command log, and the root applies the
// log's entry. The path 1.1 means the first pair's first tail.
TEST(HostRSVPChunk, ATailRangeIsSwitchedByOneConfigurationCommand)
{
    for (const bool enable : {false, true}) {
        const EHostCommand* command = FindHostCommand("RSVP", enable ? "enable" : "disable");
        ASSERT_NE(command, nullptr);
        std::vector<EHostStep> steps;
        ASSERT_EQ(command->run({"RSVP", {}}, {"1.1"}, steps), "");
        ASSERT_EQ(steps.size(), 1u);
        const Bytes bytes = steps[0].message;
        EmProto_EArchive ar;
        ar.SetBuffer(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_eHal::EmProto_EMessage message;
        message.SerializeIn(ar);
        // The type tells how the data is to be read, so it is checked before the payload is loaded
        // as a table message; learned and labels below give kProtocol instead.
        ASSERT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kTable);
        EmProto_EArchive inner;
        inner.SetBuffer(message.GetData(), false);
        inner.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_eHal::EmProto_ETableMessage table;
        table.SerializeIn(inner);
        EXPECT_EQ(table.GetTableName(), "RSVP");

        // Applied by the RSVP-TE root as the port's CPU applies it.
        ERSVPServer server;
        Bytes chunk;
        // The tail starts in the state opposite to the command's: off for enable, on for disable.
        // Starting in the wanted state would let the final check pass even if ApplyCommand changed
        // nothing.
        ASSERT_EQ(MakeProtocolChunk("RSVP", true, {"--pair", "10.0.0.1/24", "--tail", "egress", "--tail-state",
                                                   enable ? "off" : "on"},
                                    chunk),
                  "");
        ReadRoot(chunk, "RSVP", server);
        EmProto_ECommandLog log;
        log.AppendFromMessage(2, table);
        ASSERT_EQ(log.GetSize(), 1u);
        ERSVPServer::Event event;
        EXPECT_TRUE(server.ApplyCommand(*log.BeginConst(), event, nullptr));
        EXPECT_EQ(event.GetCommandType(), enable ? ERSVPServer::kCommandEnable : ERSVPServer::kCommandDisable);
        const ERSVPConfigNeighborPair& pair = *server.GetNeighborPairs().GetItem(server.GetNeighborPairs().Begin());
        EXPECT_EQ(pair.GetTailRanges().GetItem(pair.GetTailRanges().Begin())->IsEnabled(), enable);
    }
}

namespace {

// A label table chunk reply as the handler sends it: the path asked for,
// then the table.
EmProto_eHal::EmProto_EOutgoingProtocolMessage LabelReply(const std::string& asked,
                                                          const ERSVP::ConfigLabelTable& table,
                                                          const std::string& protocol = "RSVP")
{
    // Path and table share one archive with nothing between them, so the order here must match the
    // order in which ReadRSVPLabelReply reads them.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(asked.c_str()).SerializeOut(ar);
    table.SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
    message.Set(kRSVPLabelReplyType, data);
    message.SetSubType(kRSVPLabelReplySubType);
    message.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    return message;
}

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

}  // namespace

// Passes four replies through ReadRSVPLabelReply: a table of two entries, an empty one, one under
// another protocol's name and one cut in half. The return value says whether the message is a
// label reply at all; `readable` and `end` then say what kind, and RSVPLabelLines turns that into
// text.
TEST(HostRSVPLabels, EachChunkIsShownOneEntryALineUntilTheEmptyEndMarker)
{
    // The request: the path in the body's own archive.
    const EmProto_EBlob request = RSVPLabelRequest(EmProto_EComponentId("1"));
    EmProto_EArchive in;
    in.SetBuffer(request, false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_EComponentId path;
    path.SerializeIn(in);
    EXPECT_EQ(path.ToString(), "1");
    // Pinned as plain numbers because both sides of the link must agree on them: a changed
    // constant would still match itself elsewhere in these tests.
    EXPECT_EQ(kRSVPLabelRequestType, 23u);
    EXPECT_EQ(kRSVPLabelRequestSubType, 4u);

    ERSVP::ConfigLabelTable table;
    table.SetComponentId(EmProto_EComponentId("1.1"));
    table.SetName("10.70.0.1<->10.70.0.2 ClientTable");
    const int32_t up = table.AllocateEntry();
    // The number beside the source comes out as the LSP and the one beside the destination as the
    // tunnel, so this entry prints as tunnel 3, LSP 1.
    table.SetSource(up, Ip("10.70.0.1"), 1);
    table.SetDestination(up, Ip("10.70.0.2"), 3);
    table.SetLabel(up, 1002);
    table.MarkEntryInUse(up);
    const int32_t down = table.AllocateEntry();
    table.SetSource(down, Ip("10.70.0.1"), 2);
    table.SetDestination(down, Ip("10.70.0.2"), 4);
    // This entry gets no label, hence "label none"; being inactive prints as Down, and the stale
    // state is added after it, not put in its place.
    table.SetEntryInactive(down, 1);
    table.SetEntryState(down, ERSVP::ConfigLabelTable::kStateStale);

    RSVPLabelReply reply;
    ASSERT_TRUE(ReadRSVPLabelReply(LabelReply("1", table), reply));
    EXPECT_EQ(RSVPLabelLines(reply),
              (std::vector<std::string>{"  <- RSVP labels 1, table 1.1: 2 entries",
                                        "     sender 10.70.0.1, end point 10.70.0.2, tunnel 3, LSP 1, label 1002, Up",
                                        "     sender 10.70.0.1, end point 10.70.0.2, tunnel 4, LSP 2, label none, "
                                        "Down, Stale"}));
    EXPECT_FALSE(reply.end);

    ERSVP::ConfigLabelTable end;
    end.SetComponentId(EmProto_EComponentId("1"));
    ASSERT_TRUE(ReadRSVPLabelReply(LabelReply("1", end), reply));
    EXPECT_TRUE(reply.end);
    EXPECT_EQ(RSVPLabelLines(reply), std::vector<std::string>{"  <- RSVP labels 1: end"});

    // Another protocol's reply of the same numbers is not a label dump; a
    // body that does not read is said to be one, not shown.
    EXPECT_FALSE(ReadRSVPLabelReply(LabelReply("1", table, "OSPF"), reply));
    EmProto_eHal::EmProto_EOutgoingProtocolMessage cut = LabelReply("1", table);
    // Half the data is enough to break the read, while the type, subtype and protocol still mark
    // it as a label reply. So the call returns true and `readable` carries the failure.
    cut.Set(kRSVPLabelReplyType, EmProto_EBlob(cut.GetData().GetData(), cut.GetData().GetSize() / 2));
    ASSERT_TRUE(ReadRSVPLabelReply(cut, reply));
    EXPECT_FALSE(reply.readable);
    EXPECT_EQ(RSVPLabelLines(reply), std::vector<std::string>{"  <- RSVP labels: a reply that does not read"});
}

// RSVP-TE's learned information is its label tables: learned asks for them
// as labels does (23/4), with the path of the pair or table.
TEST(HostRSVPChunk, LearnedAsksForTheLabelTables)
{
    // Both verbs go through the same checks, which is how they are shown to send the same request.
    for (const char* verb : {"learned", "labels"}) {
        const EHostCommand* command = FindHostCommand("RSVP", verb);
        ASSERT_NE(command, nullptr) << verb;
        std::vector<EHostStep> steps;
        ASSERT_EQ(command->run({"RSVP", {}}, {"1.2"}, steps), "");
        ASSERT_EQ(steps.size(), 1u);
        EmProto_EArchive ar;
        ar.SetBuffer(EmProto_EBlob(steps[0].message.data(), static_cast<unsigned>(steps[0].message.size())), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_eHal::EmProto_EMessage message;
        message.SerializeIn(ar);
        ASSERT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
        // Three layers are opened in turn: the message, the protocol message in its data, and the
        // path in that one's data.
        EmProto_EArchive inner;
        inner.SetBuffer(message.GetData(), false);
        inner.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_eHal::EmProto_EProtocolMessage request;
        request.SerializeIn(inner);
        EXPECT_EQ(request.GetType(), kRSVPLabelRequestType);
        EXPECT_EQ(request.GetSubType(), kRSVPLabelRequestSubType);
        EXPECT_EQ(request.GetProtocolName().GetName(), "RSVP");
        EmProto_EArchive data;
        data.SetBuffer(request.GetData(), false);
        data.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_EComponentId path;
        path.SerializeIn(data);
        EXPECT_EQ(path.ToString(), "1.2");
    }
}
