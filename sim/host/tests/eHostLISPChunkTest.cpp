// The LISP chunk --make-chunk writes: the port downloads it into its owner
// of the root with the xTR, the map server and what hangs below them,
// archives the same bytes again, and words it does not take are refused;
// and the lines of locsepd's three learned answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eFakeDaemon.h"
#include "eHostChunkCheck.h"
#include "eHostCommands.h"
#include "eLISPLearnedParams.h"
#include "eMessage.h"
#include "eProtocolMessage.h"
#include "eInterfaceTable.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPAddressRange.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPLocator.h"
#include "ov_wire_lisp.h"
#include "testsupport/sourceTree.h"
#include "eConfigPort.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eHostRegistered.h"
#include "eHostTestReading.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDTable.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPServer.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePHCommon.h"

using namespace EmProto_SimHost;

namespace host_lisp_chunk_test {

using Ids = std::vector<uint32_t>;
using Words = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

TEST(LISPChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    // Without any words the builder writes a sample tree of its own: router 1 as xTR, router 2 as
    // map server, the objects below them and one address range.
    ASSERT_EQ(MakeProtocolChunk("LISP", true, {}, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "LISP", chunk));
    // The root is reached through the port's owner for this type, so the reference must not be
    // used after the port is gone.
    LISP::ConfigLISPServer& root = *port.GetOwner<LISP::ConfigLISPServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    constexpr int kExact = LISP::ConfigLISPServer::kMatchExact;
    // A path is a row of pairs, list number then item id. {101, 1} is router 1, {101, 1, 105, 1}
    // its first EID table, and {101, 1, 105, 1, 101, 1} the first local range in that table. A
    // list number has meaning just within its parent: 101 is routers at the root but local ranges
    // inside a table.
    const LISP::ConfigLISPRouter* xtr = root.FindRouter(Ids{101, 1}, kExact);
    const LISP::ConfigLISPRouter* ms = root.FindRouter(Ids{101, 2}, kExact);
    ASSERT_NE(xtr, nullptr);
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(xtr->GetTunnelRouterMode(), LISP::ConfigLISPRouter::kModeXTR);
    EXPECT_EQ(ms->GetTunnelRouterMode(), LISP::ConfigLISPRouter::kModeMSMR);
    ASSERT_NE(root.FindInterface(Ids{101, 1, 104, 1}, kExact), nullptr);
    EXPECT_EQ(root.FindInterface(Ids{101, 1, 104, 1}, kExact)->GetInterfaceItemId(), 1u);
    const LISP::ConfigLISPEIDRangeLocal* local = root.FindEIDRangeLocal(Ids{101, 1, 105, 1, 101, 1}, kExact);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetLocatorList().GetCount(), 1u);
    EXPECT_NE(root.FindEIDRangeRemote(Ids{101, 1, 105, 1, 102, 1}, kExact), nullptr);
    const LISP::ConfigLISPMAPServerResolverAddress* address =
        root.FindMAPServerResolverAddress(Ids{101, 1, 105, 1, 104, 1}, kExact);
    ASSERT_NE(address, nullptr);
    // In the sample tree the map server is part of the same chunk, so the address refers to it by
    // index: 2 is the router found above as {101, 2}.
    EXPECT_EQ(address->GetMsMrRouterIndex(), 2u);
    // The accept prefix lies below router 2, since accepting registrations is the map server's
    // side of the work.
    EXPECT_NE(root.FindAcceptPrefix(Ids{101, 2, 105, 1, 105, 1}, kExact), nullptr);
    EXPECT_EQ(root.GetAddressRangeList().GetCount(), 1u);

    // Writing the tree out again catches what the lookups above cannot: a field that is read
    // wrongly or dropped on loading would change the bytes.
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "LISP", chunk));

    std::vector<uint8_t> refused;
    // --router expects a role such as xtr here, so the on/off style of value is refused.
    EXPECT_NE(MakeProtocolChunk("LISP", true, {"--router", "on"}, refused), "");
}

// The walk-through's two sides: the xTR registering and resolving
// 10.0.0.0/24 x16 through B, and B, the map server and resolver.
const Words kXtr = {"--router", "xtr", "--system-interface", "vA", "--instance", "10", "--map-server", "10.79.9.2",
                    "--key", "site-key", "--auth", "sha256", "--local", "10.0.0.0/24", "--count", "16",
                    "--locator", "10.79.9.1", "--proxy-reply", "on", "--remote", "10.0.0.0/24", "--count", "16"};
// No --map-server is given, so the key belongs to the EID table itself. --count 2 follows --site
// and applies to that range, not to the accept prefix before it.
const Words kMapServer = {"--router", "msmr", "--system-interface", "vB", "--instance", "10", "--key", "site-key",
                          "--accept", "10.0.0.0/8", "--site", "10.0.0.0/8", "--count", "2"};

// The chunk file of `words` read back: the LISP root as the port takes it,
// and the port interface names of the interface table after it.
void ReadBack(const Words& words, EConfigPort& port, std::vector<std::string>& interfaces)
{
    // The helper returns void and fills its arguments, which lets it use ASSERT. Such a failure
    // leaves the helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    Bytes file;
    ASSERT_EQ(MakeProtocolChunk("LISP", true, words, file), "");
    std::vector<Bytes> chunks;
    ASSERT_EQ(SplitChunkFile(file, chunks), "");
    // Naming a --system-interface makes the file hold a second chunk. The size is asserted because
    // both entries are indexed below.
    ASSERT_EQ(chunks.size(), 2u) << "the LISP chunk, then the interface table's";
    ASSERT_TRUE(hosttest::Downloads(port, "LISP", chunks[0]));
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "LISP", chunks[0]));
    EmProto_EInterfaceTable table;
    // The interface table is not downloaded into the port; its chunk is read into a local table
    // under the table's own name.
    ASSERT_TRUE(ReadRootChunk(chunks[1], EmProto_EInterfaceTable::GetTableName().GetName(), table));
    const EmProto_EInterfaceList& list = table.GetInterfaces();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        // Id and description are joined into one string, for example "1 vA", so the tests can
        // compare number and name together.
        interfaces.push_back(std::to_string(list.GetIDAt(it)) + " " + list.GetItem(it)->GetDescription());
    }
}

TEST(LISPChunk, TheOptionsBuildTheXtrOfTheWalkThrough)
{
    hosttest::FileProtocols();
    EConfigPort port;
    std::vector<std::string> interfaces;
    // Without this wrapper a failed ASSERT inside ReadBack would end just the helper, and the test
    // would go on with a half-filled port.
    ASSERT_NO_FATAL_FAILURE(ReadBack(kXtr, port, interfaces));
    EXPECT_EQ(interfaces, std::vector<std::string>{"1 vA"});
    using namespace LISP;
    ConfigLISPServer& root = *port.GetOwner<ConfigLISPServer>().GetRoot();
    constexpr int kExact = ConfigLISPServer::kMatchExact;
    // Given options replace the sample tree rather than add to it: there is one router here, not
    // the two that an empty word list produces.
    ASSERT_EQ(root.GetRouterList().GetCount(), 1u);
    const ConfigLISPRouter* xtr = root.FindRouter(Ids{101, 1}, kExact);
    ASSERT_NE(xtr, nullptr);
    EXPECT_EQ(xtr->GetTunnelRouterMode(), ConfigLISPRouter::kModeXTR);
    ASSERT_NE(root.FindInterface(Ids{101, 1, 104, 1}, kExact), nullptr);
    // The interface refers to the system interface by id. The 1 is the id under which "vA" was
    // listed in the interface table above.
    EXPECT_EQ(root.FindInterface(Ids{101, 1, 104, 1}, kExact)->GetInterfaceItemId(), 1u);
    const ConfigLISPEIDTable* table = root.FindEIDTable(Ids{101, 1, 105, 1}, kExact);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetInstanceIds().GetValues(), std::vector<uint32_t>{10});
    const ConfigLISPMAPServerResolverAddress* ms = root.FindMAPServerResolverAddress(Ids{101, 1, 105, 1, 104, 1}, kExact);
    ASSERT_NE(ms, nullptr);
    // The address came from --map-server, so the server is external to this chunk, unlike in the
    // sample tree, where a router index points at it.
    EXPECT_EQ(ms->GetLocation(), ConfigLISPMAPServerResolverAddress::kLocationExternal);
    // No option chooses the type; one address given by --map-server serves as both map server and
    // map resolver.
    EXPECT_EQ(ms->GetType(), ConfigLISPMAPServerResolverAddress::kTypeBoth);
    EXPECT_EQ(ms->GetAddress().ToString(), "10.79.9.2");
    EXPECT_EQ(ms->GetAuthKey(), "site-key") << "the key signs the registrations toward this map server";
    // --auth sha256 ends up beside the key on the map-server address. The map server test gives no
    // --auth and reads back SHA-1.
    EXPECT_EQ(ms->GetAuthAlgorithm(), ConfigLISPMAPServerResolverAddress::kAuthSha256);
    const ConfigLISPEIDRangeLocal* local = root.FindEIDRangeLocal(Ids{101, 1, 105, 1, 101, 1}, kExact);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetAddress().ToString(), "10.0.0.0");
    EXPECT_EQ(local->GetPrefixLength(), 24u);
    // --count appears twice among the words. The first belongs to the --local range opened before
    // it, the second to --remote, which is checked further down.
    EXPECT_EQ(local->GetCount(), 16u);
    // The options are a bit mask, so single bits are tested with & and further bits do not disturb
    // the check.
    EXPECT_TRUE(local->GetLocalRangeOptions() & ConfigLISPEIDRangeLocal::kOptionProxyMapReply);
    EXPECT_TRUE(local->GetLocalRangeOptions() & ConfigLISPEIDRangeLocal::kOptionAllInterfaceAddresses)
        << "locsepd's ITR asks only from a range of the interface addresses";
    ASSERT_EQ(local->GetLocatorList().GetCount(), 1u);
    // The locator adds one more pair to the path of its local range, giving four pairs: router,
    // table, range, locator.
    const ConfigLISPLocator* locator = root.FindLocator(Ids{101, 1, 105, 1, 101, 1, 101, 1}, kExact);
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(locator->GetAddress().ToString(), "10.79.9.1");
    // Here the whole mask is compared, so besides containing both bits it must contain no others.
    EXPECT_EQ(locator->GetLocatorOptions(), ConfigLISPLocator::kOptionLocal | ConfigLISPLocator::kOptionReachable);
    const ConfigLISPEIDRangeRemote* remote = root.FindEIDRangeRemote(Ids{101, 1, 105, 1, 102, 1}, kExact);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->GetAddress().ToString(), "10.0.0.0");
    EXPECT_EQ(remote->GetCount(), 16u);
    // Address ranges come from --site, which these words do not use.
    EXPECT_EQ(root.GetAddressRangeList().GetCount(), 0u);
}

TEST(LISPChunk, TheOptionsBuildTheMapServerOfTheWalkThrough)
{
    hosttest::FileProtocols();
    EConfigPort port;
    std::vector<std::string> interfaces;
    ASSERT_NO_FATAL_FAILURE(ReadBack(kMapServer, port, interfaces));
    EXPECT_EQ(interfaces, std::vector<std::string>{"1 vB"});
    using namespace LISP;
    ConfigLISPServer& root = *port.GetOwner<ConfigLISPServer>().GetRoot();
    constexpr int kExact = ConfigLISPServer::kMatchExact;
    // The map server is router 1 in this chunk, being the first and sole one given; in the sample
    // tree it was router 2.
    const ConfigLISPRouter* ms = root.FindRouter(Ids{101, 1}, kExact);
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->GetTunnelRouterMode(), ConfigLISPRouter::kModeMSMR);
    const ConfigLISPEIDTable* table = root.FindEIDTable(Ids{101, 1, 105, 1}, kExact);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetAuthKey(), "site-key") << "without a map-server address the table checks with the key";
    // The words give no --auth, so this is the algorithm a table has by default.
    EXPECT_EQ(table->GetAuthAlgorithm(), ConfigLISPEIDTable::kAuthSha1);
    const ConfigLISPAcceptPrefix* prefix = root.FindAcceptPrefix(Ids{101, 1, 105, 1, 105, 1}, kExact);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->GetAddress().ToString(), "10.0.0.0");
    EXPECT_EQ(prefix->GetPrefixLength(), 8u);
    ASSERT_EQ(root.GetAddressRangeList().GetCount(), 1u);
    // Site ranges are a list of the root, number 102, and not part of a router or its EID table.
    const ConfigLISPAddressRange* site = root.FindAddressRange(Ids{102, 1}, kExact);
    ASSERT_NE(site, nullptr);
    // The site range takes over the instance given earlier by --instance 10, although it is not
    // stored below the table that carries that instance.
    EXPECT_EQ(site->GetInstanceId(), 10u);
    EXPECT_EQ(site->GetAddress().ToString(), "10.0.0.0");
    EXPECT_EQ(site->GetPrefixLength(), 8u);
    EXPECT_EQ(site->GetCount(), 2u);
    // No word asks for this, so it is the state in which --site creates a range.
    EXPECT_TRUE(site->IsAcceptInside());
}

// A new EID table takes registrations of every EID, so that a map
// server's accept prefixes limit nothing until --allow-all-eids turns that
// off; the other options of the table stay as a new table has them.
TEST(LISPChunk, AllowAllEidsTurnsOffSoThatTheAcceptPrefixesLimitRegistrations)
{
    struct Case {
        Words more;
        bool allowAll;
    };
    // The first row adds nothing and so shows the default. The third gives "on" explicitly and
    // must come to the same result.
    const Case cases[] = {{{}, true}, {{"--allow-all-eids", "off"}, false}, {{"--allow-all-eids", "on"}, true}};
    for (const Case& c : cases) {
        // The empty case needs its own text, because back() on an empty vector is undefined.
        SCOPED_TRACE(c.more.empty() ? "as a new table" : c.more.back());
        hosttest::FileProtocols();
        // Each case gets its own port, so no option read in one case can still be set in the next.
        EConfigPort port;
        std::vector<std::string> interfaces;
        Words words = kMapServer;
        // The extra words go at the end, where they apply to the EID table that the map server
        // words have already opened.
        words.insert(words.end(), c.more.begin(), c.more.end());
        ASSERT_NO_FATAL_FAILURE(ReadBack(words, port, interfaces));
        using namespace LISP;
        ConfigLISPServer& root = *port.GetOwner<ConfigLISPServer>().GetRoot();
        const ConfigLISPEIDTable* table = root.FindEIDTable(Ids{101, 1, 105, 1}, ConfigLISPServer::kMatchExact);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->HasTableOption(ConfigLISPEIDTable::kOptionAllowAllEids), c.allowAll);
        // A second option of the same table is checked in each case, to show that the switch
        // changes its own bit and leaves the neighbour alone.
        EXPECT_TRUE(table->HasTableOption(ConfigLISPEIDTable::kOptionAutoCompose));
        // The accept prefix is present in each case: the switch does not remove it from the tree.
        EXPECT_EQ(root.FindAcceptPrefix(Ids{101, 1, 105, 1, 105, 1}, ConfigLISPServer::kMatchExact) != nullptr, true);
    }
    Bytes refused;
    EXPECT_EQ(MakeProtocolChunk("LISP", true, {"--allow-all-eids", "maybe"}, refused),
              "bad value for --allow-all-eids: maybe");
}

TEST(LISPChunk, WordsItCannotTakeAreRefusedSayingWhy)
{
    struct Case {
        Words words;
        const char* refusal;
    };
    // The messages tell three kinds of refusal apart. A value can be bad: 16777216 is one above
    // the largest 24-bit instance, 2^24 - 1 = 16777215. An option can lack its object:
    // --proxy-reply after --remote finds a remote range open, not a local one. And an option can
    // be unknown, or be last without its value.
    const Case cases[] = {
        {{"--router", "abr"}, "bad value for --router: abr (xtr, itr, etr or msmr)"},
        {{"--count", "3"}, "--count applies to a range: give --local, --remote, --accept or --site first"},
        {{"--locator", "10.0.0.1"}, "--locator applies to a local EID range: give --local first"},
        {{"--remote", "10.0.0.0/24", "--proxy-reply", "on"}, "--proxy-reply applies to a local EID range: give --local first"},
        {{"--map-server", "10.0.0"}, "bad value for --map-server: 10.0.0"},
        {{"--local", "10.0.0.0/0"}, "bad value for --local: 10.0.0.0/0"},
        {{"--auth", "md5"}, "bad value for --auth: md5 (sha1 or sha256)"},
        {{"--system-interface", "a/b"}, "bad value for --system-interface: a/b"},
        {{"--instance", "16777216"}, "bad value for --instance: 16777216 (0 to 16777215)"},
        {{"--router", "on"}, "bad value for --router: on (xtr, itr, etr or msmr)"},
        {{"--hold", "3"}, "unknown option --hold"},
        {{"--local"}, "--local needs a value"},
    };
    for (const Case& c : cases) {
        Bytes chunk;
        // Unlike the sample chunk's check, this compares the full text, so a change of wording in
        // the options code shows up here.
        EXPECT_EQ(MakeProtocolChunk("LISP", true, c.words, chunk), c.refusal) << c.words.front();
    }
}

// A golden reply frame of locsepd: the reply payload behind its 132-byte
// client record, as the handler hands it to the client.
Bytes ReplyOfFrame(const char* file)
{
    const Bytes frame = EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(std::string("protoemu/lisp/tests/data/") + file));
    // Bytes 10 and 11 hold the length, high byte first: 0x01 and 0x2C would give 256 + 44 = 300.
    // at() throws on a frame too short to have them, where [] would read out of bounds.
    const std::size_t stated = std::size_t{frame.at(10)} << 8 | frame.at(11);
    // The stated length counts from byte 12 and includes the client record, so both ends of the
    // copy start from 12. A stated 300 would leave 300 - 132 = 168 bytes of payload, and anything
    // beyond the stated end is dropped.
    return Bytes(frame.begin() + 12 + OV_LISP_LI_CLIENT_LEN, frame.begin() + 12 + static_cast<std::ptrdiff_t>(stated));
}

Bytes LispReply(uint32_t subtype, const Bytes& body, const char* protocol = "LISP")
{
    return hosttest::LearnedReply(protocol, subtype, body);
}

TEST(LISPChunk, TheLearnedAnswersAreShownARecordALine)
{
    const EHostProtocol* lisp = FindHostProtocol("LISP");
    ASSERT_NE(lisp, nullptr);
    ASSERT_TRUE(lisp->replyLines);
    struct Case {
        uint32_t subtype;
        Bytes body;
        std::vector<std::string> lines;
    };
    // The last two rows have the right subtypes but bodies too short to be read. They are still
    // LISP's replies, so they give one line with the byte count rather than a refusal.
    const Case cases[] = {
        // Instance 5: one live registration with one locator, and two
        // entries of the learned statistics.
        {47,
         ReplyOfFrame("ms_reply.hex"),
         {"  <- port CPU: LISP map-server registrations of router 1: 3 records",
          "     10.20.0.0/24 instance 5: registered by 192.0.2.20, locator 192.0.2.20 (priority 1, weight 100), TTL 0:2:50",
          "     10.21.0.0/24 instance 5: registration counters 1 2 3 4 5 6 7 8",
          "     10.22.0.0/24 instance 5: registration counters 8 7 6 5 4 3 2 1"}},
        // The last frame of an answer: instance 100 with a resolved mapping
        // and an unresolved prefix, instance 200 with a negative mapping.
        {46,
         ReplyOfFrame("remote_eid_reply.hex"),
         {"  <- port CPU: LISP map cache of router 1: 3 records, 1 resolved, 1 unresolved, 1 negative",
          "     10.9.0.0/16 instance 200: Negative (Drop), no locators, TTL 0:1:0",
          "     10.2.0.0/24 instance 100: Resolved (No-Action), locator 203.0.113.1 (priority 1, weight 100), TTL 0:20:0",
          "     10.3.0.0/24 instance 100: Unresolved"}},
        {45, Bytes(3, 0x5A), {"  <- port CPU: LISP EID-to-RLOC traffic (3 bytes, not readable)"}},
        {47, Bytes(), {"  <- port CPU: LISP map-server registrations (0 bytes, not readable)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        ASSERT_TRUE(lisp->replyLines(LispReply(c.subtype, c.body), lines)) << c.subtype;
        EXPECT_EQ(lines, c.lines);
    }
    std::vector<std::string> lines;
    // Subtype 48 lies just past the three that LISP prints, 45 to 47. The line after it uses a
    // valid subtype under another protocol's name. Both must return false and add no line.
    EXPECT_FALSE(lisp->replyLines(LispReply(48, Bytes(1, 0)), lines));
    EXPECT_FALSE(lisp->replyLines(LispReply(45, Bytes(1, 0), "ELMI"), lines));
    EXPECT_TRUE(lines.empty());
}

// The learned commands of a served port send the client messages the
// handler takes: 97/4 and 96/4, the router's path, then "all".
TEST(LISPChunk, TheLearnedCommandsAskTheRouterForAllItsInstances)
{
    struct Case {
        const char* verb;
        std::vector<uint32_t> types;
    };
    // "learned" is the two other verbs together and yields two steps, the map cache (96) before
    // the registrations (97).
    for (const Case& c : {Case{"registrations", {97}}, Case{"map-cache", {96}}, Case{"learned", {96, 97}}}) {
        const EHostCommand* command = FindHostCommand("LISP", c.verb);
        ASSERT_NE(command, nullptr) << c.verb;
        std::vector<EHostStep> steps;
        // run returns an empty string on success and puts the messages to send into steps; "101.2"
        // is router 2 written as a dotted path.
        ASSERT_EQ(command->run({"LISP", {}}, {"101.2"}, steps), "");
        // The count is asserted because the loop uses the same index for the expected types.
        ASSERT_EQ(steps.size(), c.types.size()) << c.verb;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Two layers are opened in turn: the envelope must be of the protocol kind, and its
            // data is the protocol message that carries type, subtype and the request archive.
            const EmProto_eHal::EmProto_EMessage envelope = hosttest::Envelope(steps[i].message);
            ASSERT_EQ(envelope.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
            const auto message = hosttest::ReadBack<EmProto_eHal::EmProto_EProtocolMessage>(envelope.GetData());
            EXPECT_EQ(message.GetType(), c.types[i]) << c.verb;
            EXPECT_EQ(message.GetSubType(), 4u);
            EmProto_EArchive ar;
            ar.SetBuffer(message.GetData(), false);
            ar.SetMode(EmProto_EArchive::kModeLoading);
            EmProto_EComponentId path;
            // The path has to be read first, since the request parameters follow it in the same
            // archive.
            path.SerializeIn(ar);
            EXPECT_EQ(path.AsVector(), (Ids{101, 2}));
            LISP::ELISPGeneralLearnedParam param;
            // The ids start out non-empty on purpose: AsksForAll() can then hold just because
            // ReadRequest changed them, and not because a new object happens to look that way.
            param.ids = {7};
            param.ReadRequest(ar);
            EXPECT_TRUE(param.AsksForAll());
        }
    }
}

}  // namespace host_lisp_chunk_test
