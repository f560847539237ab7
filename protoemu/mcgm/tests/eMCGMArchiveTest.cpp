// The archive forms of the multicast classes: new objects token for token,
// every older version each class reads, the lists' own version word, and
// the texts of refused versions and of field IDs no class knows (the
// process lives on).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mcgmTestSupport.h"

using namespace mcgmtest;

namespace {

// The tokens of the archive forms the multicast classes carry.
const std::string kComponent = "3 3 0 0 0 0 0 ";  // the placeholder prefix of a ConfigComponent2
// The base classes write this bare map and the protocol lists put a version word in front of it,
// so the two constants cannot be exchanged in an expected text.
const std::string kEmptyMap = "17829889 0 17829889 0 1 4294967295 0 ";
// The 17 is the length of the kind's name, so the reader takes "ProtocolInterface" and the 1
// joined to it is the next token, the mode. Changing the name without its length would shift what
// follows. With no IDs the accessor yields interface 0.
const std::string kAccessor = "1 17 ProtocolInterface1 0 ";  // default kind, mode 1, no IDs

// Builds an address token: a fixed word, a kind word, 1, the byte count, then the raw bytes.
// V4(10, 0, 0, 1) becomes "403771666 17 1 4 " followed by the bytes 10, 0, 0, 1. The count tells
// where the bytes end, so no space follows and the next token starts directly after them.
std::string Address(std::vector<unsigned char> bytes)
{
    const bool v6 = bytes.size() == 16;
    std::string text = std::string("403771666 ") + (v6 ? "18" : "17") + " 1 " + std::to_string(bytes.size()) + " ";
    text.append(bytes.begin(), bytes.end());
    return text;
}
std::string V4(unsigned char a, unsigned char b, unsigned char c, unsigned char d) { return Address({a, b, c, d}); }
std::string V6(unsigned char first, unsigned char second)
{
    std::vector<unsigned char> bytes(16, 0);
    bytes[0] = first;
    bytes[1] = second;
    return Address(bytes);
}

// A protocol's list: its version word 1, then the map.
const std::string kEmptyList = "1 " + kEmptyMap;

std::string SourceBase(const std::string& start) { return "2 " + kComponent + "0 1 " + start; }
// The first word after the prefix is the sources per record, the field version 2 put in front of
// the version 1 layout. After the address come the group count 1, a further 1, the records per
// frame 0 and one more word, then the sources.
std::string GroupRangeBase(const std::string& from, const std::string& sources)
{
    return "3 " + kComponent + "0 0 0 0 " + from + "1 1 0 1 " + sources;
}
// The 120 is the report frequency and the 0 after it the legacy interface word, still written
// although the binding sits in the accessor. The version is a parameter because new hosts differ:
// 0 for the base class, 2 for IGMPv3, 1 for MLD.
std::string HostBase(unsigned version, const std::string& ranges)
{
    return "6 1 " + kComponent + kAccessor + "0 0 0 0 1 1 1 0 0 120 0 " + std::to_string(version) + " " + ranges;
}
// From 31 on, the words are the router flags, two more words, the legacy interface, the version,
// startup query count 2, query interval 125, robustness 2, query response interval 10000, a
// further 1000 and last member query count 2.
std::string RouterBase(unsigned version)
{
    return "4 " + kComponent + kAccessor + "31 0 0 0 " + std::to_string(version) + " 2 125 2 10000 1000 2 ";
}
// The routers are written before the hosts, the reverse of the parameter order, and swapping them
// shows only when the two texts differ. The last three words before the hosts are the enabled
// flag, number of groups and time period, which is all that version 1 holds ahead of its host map.
std::string ServerBase(const std::string& hosts, const std::string& routers)
{
    return "8 0 0 " + kComponent + "0 0 " + routers + "0 1 0 0 0 " + hosts;
}

}  // namespace

// A derived class writes its own version word and added fields, then its base's archive with the
// base's own version, then in some classes trailing fields. An IGMPv3 server is thus 2, minimum
// hardware gap 24, the base text starting at 8, then request gap 24, a word 0 and gap count 3. A
// changed base layout therefore breaks the derived rows too.
TEST(McgmArchives, NewObjectsWriteTheirTokens)
{
    struct Case {
        const char* name;
        std::string written;
        std::string expected;
    };
    const Case cases[] = {
        {"EMCGMSourceRange", ArchiveOf(EMCGMSourceRange()), SourceBase(V4(0, 0, 0, 0))},
        {"EMCGMGroupRange", ArchiveOf(EMCGMGroupRange()), GroupRangeBase(V4(0, 0, 0, 0), kEmptyMap)},
        {"EMCGMHost", ArchiveOf(EMCGMHost()), HostBase(0, kEmptyMap)},
        {"EMCGMRouter", ArchiveOf(EMCGMRouter()), RouterBase(1)},
        {"EMCGMServer", ArchiveOf(EMCGMServer()), ServerBase(kEmptyMap, kEmptyMap)},
        {"EIGMPv3SourceRange", ArchiveOf(EIGMPv3SourceRange()), "1 " + SourceBase(V4(0, 0, 0, 0))},
        {"EIGMPv3GroupRange", ArchiveOf(EIGMPv3GroupRange()), "2 0 " + GroupRangeBase(V4(224, 0, 0, 0), kEmptyList)},
        {"EIGMPv3Router", ArchiveOf(EIGMPv3Router()), "1 " + RouterBase(2)},
        {"EIGMPv3Host", ArchiveOf(EIGMPv3Host()), "2 " + V4(0, 0, 0, 0) + HostBase(2, kEmptyList) + "1 100 "},
        {"EIGMPv3Server", ArchiveOf(EIGMPv3Server()), "2 24 " + ServerBase(kEmptyList, kEmptyList) + "24 0 3 "},
        {"EMLDSourceRange", ArchiveOf(EMLDSourceRange()), "1 " + SourceBase(V6(0, 0))},
        {"EMLDGroupRange", ArchiveOf(EMLDGroupRange()), "1 " + GroupRangeBase(V6(0xFF, 0x03), kEmptyList)},
        {"EMLDRouter", ArchiveOf(EMLDRouter()), "1 " + RouterBase(1)},
        {"EMLDHost", ArchiveOf(EMLDHost()), "1 " + HostBase(1, kEmptyList) + "1 100 "},
        {"EMLDServer", ArchiveOf(EMLDServer()), "2 143 " + ServerBase(kEmptyList, kEmptyList)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
}

// Each older version starts later in the same order: the fields a version
// added come first and an older reader skips them, keeping its values.
TEST(McgmArchives, OlderVersionsReadTheirOwnLayout)
{
    EMCGMSourceRange source;
    ReadText(source, "1 9 4 " + V4(10, 0, 0, 1));
    EXPECT_EQ(source.GetLocalId(), 9u);
    EXPECT_EQ(source.GetCount(), 4u);
    EXPECT_EQ(source.GetStart(), Ip("10.0.0.1"));

    EMCGMGroupRange range;
    // 33 is set beforehand so that a value left alone can be told from one reset to the 0 a new
    // range writes.
    range.SetSourcesPerRecord(33);
    ReadText(range, "1 2 1 1 " + V4(226, 0, 0, 1) + "5 1 8 0 " + kEmptyMap);
    EXPECT_EQ(range.GetSourcesPerRecord(), 33u) << "version 1 does not carry it";
    EXPECT_TRUE(range.IsEnabled());
    EXPECT_EQ(range.GetGroupFrom(), Ip("226.0.0.1"));
    EXPECT_EQ(range.GetGroupCount(), 5u);
    EXPECT_EQ(range.GetRecordsPerFrame(), 8u);
    ReadText(range, "2 44 2 1 1 " + V4(226, 0, 0, 1) + "5 1 8 0 " + kEmptyMap);
    EXPECT_EQ(range.GetSourcesPerRecord(), 44u);

    // Archived values are not clamped: only edits limit them.
    EMCGMRouter router;
    ReadText(router, "2 63 7 1 0 9 0 300 9 50 20 0 ");
    EXPECT_EQ(router.GetRouterFlags(), 63);
    EXPECT_EQ(router.GetVersion(), 9u);
    EXPECT_EQ(router.GetStartupQueryCount(), 0);
    EXPECT_EQ(router.GetQueryInterval(), 300);
    EXPECT_EQ(router.GetRobustness(), 9);
    EXPECT_EQ(router.GetQueryResponseInterval(), 50u);
    EXPECT_EQ(router.GetLastMemberQueryCount(), 0);

    // Server version 1: the host list is emptied first; LeaveOnStop, the
    // router list and the rate-control words stay.
    EMCGMServer server;
    server.SetLeaveOnStop(false);
    server.SetRateControlParam3(5);
    server.AddRouter(EMCGMRouter());
    server.AddHost(EMCGMHost());
    // 1, 7 and 8 are the enabled flag, number of groups and time period. The map holds no hosts,
    // so the list ends empty rather than keeping the host added above.
    ReadText(server, "1 1 7 8 " + kEmptyMap);
    EXPECT_TRUE(server.IsEnabled());
    EXPECT_EQ(server.GetNumGroups(), 7u);
    EXPECT_EQ(server.GetTimePeriod(), 8u);
    EXPECT_FALSE(server.GetLeaveOnStop());
    EXPECT_EQ(server.GetRateControlParam3(), 5u);
    EXPECT_EQ(server.GetRouterList().GetCount(), 1u);
    EXPECT_EQ(server.GetHostList().GetCount(), 0u);

    EIGMPv3Server igmp;
    igmp.SetMinHardwareGap(77);
    // The derived version is 1 while the base text inside still says 8: the two version words are
    // independent. 5, 6 and 7 trail the base text, and the first and last of them are the request
    // gap and its count.
    ReadText(igmp, "1 " + ServerBase(kEmptyList, kEmptyList) + "5 6 7 ");
    EXPECT_EQ(igmp.GetMinHardwareGap(), 77u);
    EXPECT_EQ(igmp.GetRequestGap(), 5u);
    EXPECT_EQ(igmp.GetRequestGapCount(), 7u);

    EIGMPv3Host igmpHost;
    igmpHost.SetHostAddress(Ip("10.9.9.9"));
    ReadText(igmpHost, "1 " + HostBase(2, kEmptyList) + "0 300 ");
    EXPECT_EQ(igmpHost.GetHostAddress(), Ip("10.9.9.9"));
    EXPECT_FALSE(igmpHost.GetRespToQueries());
    EXPECT_EQ(igmpHost.GetMaxResponseTime(), 300u);

    EIGMPv3GroupRange igmpRange;
    igmpRange.SetGroupRangeParameter(6);
    ReadText(igmpRange, "1 " + GroupRangeBase(V4(230, 0, 0, 0), kEmptyList));
    EXPECT_EQ(igmpRange.GetGroupRangeParameter(), 6u);
    EXPECT_EQ(igmpRange.GetGroupFrom(), Ip("230.0.0.0"));

    EMLDServer mld;
    mld.SetMLDv2ReportType(99);
    ReadText(mld, "1 " + ServerBase(kEmptyList, kEmptyList));
    EXPECT_EQ(mld.GetMLDv2ReportType(), 99u);
    ReadText(mld, ArchiveOf(EMLDServer()));
    EXPECT_EQ(mld.GetMLDv2ReportType(), 143u);
}

// A host archive of versions 1 to 3 binds the host to its legacy interface
// word, telling the hooks; from version 4 on the word is read and dropped.
TEST(McgmArchives, LegacyInterfaceWordsBindThroughTheHooks)
{
    EMCGMServer server;
    auto hooks = std::make_shared<RecordingHooks>();
    server.AddHooks("probe", hooks);
    server.AddHost(EMCGMHost());
    server.AddRouter(EMCGMRouter());
    hooks->lines.clear();
    // The object read into must be the server's own, since the hooks are registered on the server
    // and not on a host.
    EMCGMHost& host = *server.GetHostByID(1);
    // 4 is the host parameter; near the end, 5 is the interface word and 2 the version.
    ReadText(host, "3 4 1 1 0 1 1 1 0 0 120 5 2 " + kEmptyMap);
    EXPECT_EQ(host.GetInterfaceId(), 5u);
    EXPECT_EQ(host.GetHostParameter(), 4u);
    // 6 stands where 5 stood but is dropped. The accessor has no IDs, so the interface falls back
    // to 0, and that change from 5 to 0 adds no hook line.
    ReadText(host, "4 " + kAccessor + "0 0 1 0 1 1 1 0 0 120 6 2 " + kEmptyMap);
    EXPECT_EQ(host.GetInterfaceId(), 0u) << "version 4 binds through its accessor";

    EMCGMRouter& router = *server.GetRouterByID(1);
    // Routers change over one version earlier than hosts: the 7 in version 2 still binds, the 8 in
    // version 3 is dropped.
    ReadText(router, "2 31 1 0 7 1 2 125 2 10000 1000 2 ");
    EXPECT_EQ(router.GetInterfaceId(), 7u);
    ReadText(router, "3 " + kAccessor + "31 1 0 8 1 2 125 2 10000 1000 2 ");
    EXPECT_EQ(router.GetInterfaceId(), 0u);
    EXPECT_EQ(hooks->lines, (std::vector<std::string>{"HostInterfaceChanged 1 5 was 0",
                                                      "RouterInterfaceChanged 1 7 was 0"}));
}

// An archive of one byte or none holds no server: the server is cleared
// and keeps its own settings.
TEST(McgmArchives, AnEmptyArchiveClearsTheProtocolServers)
{
    // 2 is a version both servers accept, so what makes this archive empty is its length of one
    // byte, not its content.
    for (const std::string& bytes : {std::string(), std::string("2")}) {
        EIGMPv3Server igmp;
        igmp.SetEnabled(true);
        igmp.SetAuxiliaryFlag(true);
        igmp.SetRequestGap(50);
        igmp.AddHost(EIGMPv3Host());
        igmp.AddRouter(EIGMPv3Router());
        ReadText(igmp, bytes);
        EXPECT_FALSE(igmp.IsEnabled());
        EXPECT_FALSE(igmp.GetAuxiliaryFlag());
        EXPECT_EQ(igmp.GetHostList().GetCount() + igmp.GetRouterList().GetCount(), 0u);
        EXPECT_EQ(igmp.GetRequestGap(), 50u);

        EMLDServer mld;
        mld.SetMLDv2ReportType(7);
        mld.AddHost(EMLDHost());
        ReadText(mld, bytes);
        EXPECT_EQ(mld.GetHostList().GetCount(), 0u);
        EXPECT_EQ(mld.GetMLDv2ReportType(), 7u);
    }
}

// A version word a class does not read is its serialise error, named by
// its reading function; so is a list's version word other than 1.
TEST(McgmArchives, UnknownVersionsAreRefusedWithTheirText)
{
    struct Case {
        const char* function;
        std::function<void(const std::string&)> read;
        std::vector<std::string> refused;
    };
    // Wraps a factory into a function that makes a new object for each text, so one refused read
    // cannot influence the next.
    auto reader = [](auto make) {
        return [make](const std::string& text) {
            auto object = make();
            ReadText(*object, text);
        };
    };
    // In the class rows the refused words are the neighbours of the accepted span: a host writes
    // 6, so 0 and 7 are tried. The space after the digit matters for the protocol servers: "0 " is
    // two bytes and reaches the version check, whereas a lone "0" would count as an empty archive.
    const Case cases[] = {
        {"EMCGMSourceRange::SerializeIn", reader([] { return std::make_unique<EMCGMSourceRange>(); }), {"0 ", "3 "}},
        {"EMCGMGroupRange::SerializeIn", reader([] { return std::make_unique<EMCGMGroupRange>(); }), {"0 ", "4 "}},
        {"EMCGMHost::SerializeIn", reader([] { return std::make_unique<EMCGMHost>(); }), {"0 ", "7 "}},
        {"EMCGMRouter::SerializeIn", reader([] { return std::make_unique<EMCGMRouter>(); }), {"0 ", "5 "}},
        {"EMCGMServer::SerializeIn", reader([] { return std::make_unique<EMCGMServer>(); }), {"0 ", "9 "}},
        {"EIGMPv3SourceRange::SerializeIn", reader([] { return std::make_unique<EIGMPv3SourceRange>(); }),
         {"0 ", "2 "}},
        {"EIGMPv3GroupRange::SerializeIn", reader([] { return std::make_unique<EIGMPv3GroupRange>(); }), {"0 ", "3 "}},
        {"EIGMPv3Router::SerializeIn", reader([] { return std::make_unique<EIGMPv3Router>(); }), {"0 ", "2 "}},
        {"EIGMPv3Host::SerializeIn", reader([] { return std::make_unique<EIGMPv3Host>(); }), {"0 ", "3 "}},
        {"EIGMPv3Server::SerializeIn", reader([] { return std::make_unique<EIGMPv3Server>(); }), {"0 ", "3 "}},
        {"EMLDSourceRange::SerializeIn", reader([] { return std::make_unique<EMLDSourceRange>(); }), {"0 ", "2 "}},
        {"EMLDGroupRange::SerializeIn", reader([] { return std::make_unique<EMLDGroupRange>(); }), {"0 ", "2 "}},
        {"EMLDRouter::SerializeIn", reader([] { return std::make_unique<EMLDRouter>(); }), {"0 ", "2 "}},
        {"EMLDHost::SerializeIn", reader([] { return std::make_unique<EMLDHost>(); }), {"0 ", "2 "}},
        {"EMLDServer::SerializeIn", reader([] { return std::make_unique<EMLDServer>(); }), {"0 ", "3 "}},
        {"EIGMPv3HostList::SerializeIn", reader([] { return std::make_unique<EIGMPv3HostList>(); }), {"0 ", "2 "}},
        {"EIGMPv3GroupRangeList::SerializeIn", reader([] { return std::make_unique<EIGMPv3GroupRangeList>(); }),
         {"2 "}},
        {"EMLDRouterList::SerializeIn", reader([] { return std::make_unique<EMLDRouterList>(); }), {"2 "}},
        {"EMLDSourceRangeList::SerializeIn", reader([] { return std::make_unique<EMLDSourceRangeList>(); }), {"2 "}},
        // A server whose host of another version is refused by the host.
        {"EMLDHost::SerializeIn", reader([] { return std::make_unique<EMLDServer>(); }),
         {"2 143 8 0 0 " + kComponent + "0 0 " + kEmptyList + "0 1 0 0 0 1 17829889 1 1 9 "}},
    };
    // The error must name the innermost reader: in the last row the server and list words are
    // accepted and the host's own version 9 fails, so EMLDHost is expected although an EMLDServer
    // is read.
    for (const Case& c : cases) {
        for (const std::string& text : c.refused) {
            // The capture has to end before the next one starts, so the matching call comes after
            // the catch block, where the throwing path and the plain one meet.
            testing::internal::CaptureStdout();
            // Stays empty when nothing is thrown, so the comparison below fails for an accepted
            // version.
            std::string function;
            try {
                c.read(text);
            } catch (const EmProto_ESerializeError& e) {
                function = e.Function();
                EXPECT_EQ(e.Error(), kSerializeErrorText);
            }
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(function, c.function) << text;
            EXPECT_NE(printed.find(std::string(c.function) + " - EmProto_EArchive::SerializeError()\n"),
                      std::string::npos)
                << printed;
        }
    }
}

// Field IDs no class knows are the serialise error "Unknown ID", named by
// the editing function; the IDs below a list's tag that name no field, and
// 0 on a base class, are not handled.
TEST(McgmArchives, FieldIdsNoClassKnowsAreRefusedWithTheirText)
{
    struct Case {
        const char* function;  // "" when the edit is not handled
        std::function<bool(std::vector<uint32_t>)> edit;
        std::vector<std::vector<uint32_t>> paths;
    };
    auto editor = [](auto make) {
        return [make](std::vector<uint32_t> path) {
            auto object = make();
            return Edit(*object, path, Value(1u));
        };
    };
    // In a derived class a leading 0 hands the rest of the path to the base class, so {0, 11} on
    // an IGMPv3 server is refused under the name EMCGMServer::ProcessEdit. The unhandled IDs 3, 4
    // and 7 are also the words that lead to host, router and source lists in object paths; 9,
    // which leads to a host's group ranges, is refused instead.
    const Case cases[] = {
        {"EMCGMServer::ProcessEdit", editor([] { return std::make_unique<EMCGMServer>(); }), {{11}, {40}}},
        {"", editor([] { return std::make_unique<EMCGMServer>(); }), {{0}, {3}, {4}, {}}},
        {"EMCGMHost::ProcessEdit", editor([] { return std::make_unique<EMCGMHost>(); }), {{9}, {12}, {14}}},
        {"", editor([] { return std::make_unique<EMCGMHost>(); }), {{0}}},
        {"EMCGMRouter::ProcessEdit", editor([] { return std::make_unique<EMCGMRouter>(); }), {{14}, {16}}},
        {"EMCGMGroupRange::ProcessEdit", editor([] { return std::make_unique<EMCGMGroupRange>(); }), {{10}}},
        {"", editor([] { return std::make_unique<EMCGMGroupRange>(); }), {{0}, {7}}},
        {"EMCGMSourceRange::ProcessEdit", editor([] { return std::make_unique<EMCGMSourceRange>(); }), {{3}}},
        {"EIGMPv3Server::ProcessEdit", editor([] { return std::make_unique<EIGMPv3Server>(); }), {{5}}},
        {"EMCGMServer::ProcessEdit", editor([] { return std::make_unique<EIGMPv3Server>(); }), {{0, 11}}},
        {"EIGMPv3Host::ProcessEdit", editor([] { return std::make_unique<EIGMPv3Host>(); }), {{1}, {3}}},
        {"EIGMPv3Router::ProcessEdit", editor([] { return std::make_unique<EIGMPv3Router>(); }), {{7}}},
        {"EMCGMRouter::ProcessEdit", editor([] { return std::make_unique<EIGMPv3Router>(); }), {{0, 14}}},
        {"EIGMPv3GroupRange::ProcessEdit", editor([] { return std::make_unique<EIGMPv3GroupRange>(); }), {{1}}},
        {"EIGMPv3SourceRange::ProcessEdit", editor([] { return std::make_unique<EIGMPv3SourceRange>(); }), {{1}}},
        {"EMLDServer::ProcessEdit", editor([] { return std::make_unique<EMLDServer>(); }), {{3}}},
        {"EMLDHost::ProcessEdit", editor([] { return std::make_unique<EMLDHost>(); }), {{1}, {3}}},
        {"EMLDRouter::ProcessEdit", editor([] { return std::make_unique<EMLDRouter>(); }), {{1}}},
        {"EMLDGroupRange::ProcessEdit", editor([] { return std::make_unique<EMLDGroupRange>(); }), {{1}}},
        {"EMLDSourceRange::ProcessEdit", editor([] { return std::make_unique<EMLDSourceRange>(); }), {{2}}},
        {"", editor([] { return std::make_unique<EMLDGroupRange>(); }), {{0}, {0, 7}}},
    };
    for (const Case& c : cases) {
        for (const std::vector<uint32_t>& path : c.paths) {
            testing::internal::CaptureStdout();
            std::string function;
            // Starts true, so an unhandled row passes only if the edit itself returned false.
            bool handled = true;
            try {
                handled = c.edit(path);
            } catch (const EmProto_ESerializeError& e) {
                function = e.Function();
                EXPECT_EQ(e.Error(), "Unknown ID");
            }
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(function, c.function) << testing::PrintToString(path);
            if (*c.function == '\0') {
                EXPECT_FALSE(handled) << testing::PrintToString(path);
            } else {
                EXPECT_NE(printed.find(std::string(c.function) + " - Unknown ID\n"), std::string::npos) << printed;
                EXPECT_EQ(printed.rfind("*** Exception in FILE ", 0), 0u) << printed;
            }
        }
    }
}
