// What --make-chunk describes reads back from the chunk as described: OSPF
// routers with their interfaces, route ranges and grids, MPLS-TP ranges
// and MPLS OAM interfaces, from options or from a description file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigTPOAMServer.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eInterfaceTable.h"
#include "eHostOSPFChunk.h"
#include "eISISInterface.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eLSPOAMServer.h"
#include "eOSPF3Server.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"
#include "eOSPFServer.h"
#include "eRIPServer.h"
#include "eRIPngServer.h"
#include "eIGMPv3Server.h"
#include "eMLDServer.h"
#include "testsupport/temporaryRoot.h"

using namespace EmProto_SimHost;

namespace {

// The root of `protocol` that the chunk's archive reads into; the archive
// is read to its end.
template <typename Root>
std::unique_ptr<Root> ReadBack(const std::vector<uint8_t>& chunk, const std::string& protocol)
{
    // The body starts after four leading bytes, the name and its closing zero: for "OSPF" that is
    // 4 + 4 + 1 = 9.
    const size_t header = 4 + protocol.size() + 1;
    EXPECT_GT(chunk.size(), header);
    // The closing zero is compared along with the name, so an OSPF3 chunk does not pass for OSPF:
    // it has '3' where the zero is expected.
    EXPECT_EQ(std::string(chunk.begin() + 4, chunk.begin() + static_cast<long>(header)),
              protocol + std::string(1, '\0'));
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    auto root = std::make_unique<Root>();
    root->SerializeIn(ar);
    // Bytes left over mean that the writer stored something the reader does not take, even when
    // the fields read so far look right.
    EXPECT_TRUE(ar.AtEnd()) << protocol;
    // The caller owns the root and has to keep it for as long as it uses pointers that Items took
    // from the root's lists.
    return root;
}

// Makes the chunk of an enabled protocol and fails the test with the refusal text if the words are
// not taken. It uses EXPECT because the ASSERT macros of GoogleTest return without a value and
// cannot stand in a function that returns one.
std::vector<uint8_t> Make(const std::string& protocol, const std::vector<std::string>& words)
{
    std::vector<uint8_t> chunk;
    EXPECT_EQ(MakeProtocolChunk(protocol, true, words, chunk), "") << protocol;
    return chunk;
}

// Collects a list's item pointers in iteration order, so that tests can count and index them. The
// item type comes from GetItem inside decltype, which is never evaluated, so an empty list is fine
// and gives an empty vector. Dropping const lets one helper serve lists that hand out pointers to
// const items. The pointers are borrowed from the list.
template <typename List>
auto Items(List& list)
{
    using Item = std::remove_cv_t<std::remove_pointer_t<decltype(list.GetItem(list.Begin()))>>;
    std::vector<Item*> items;
    for (auto it = list.Begin(); it != list.End(); ++it) items.push_back(const_cast<Item*>(list.GetItem(it)));
    return items;
}

// Turns a four-byte ID, first byte first, into dotted text. Another size gives "?", so a wrong
// length shows up as a failed comparison instead of a read past the blob's end.
std::string Dotted(const EmProto_EBlob& id)
{
    char text[INET_ADDRSTRLEN] = {};
    return id.GetSize() == 4 && inet_ntop(AF_INET, id.GetData(), text, sizeof text) ? text : "?";
}

std::string Dotted(uint32_t networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &networkOrder, text, sizeof text) ? text : "?";
}

// Two routers: the first on vE with MD5, a simulated interface with a
// 100 x 100 grid behind it, and a route range of every origin; the second
// switched off, point-to-point in area 1 with a password.
const std::vector<std::string> kTwoRouters = {
    "--router-id", "1.1.1.1",
    "--interface", "10.50.0.2/24", "--system-interface", "vE", "--priority", "1", "--cost", "5",
    "--hello", "10", "--dead", "40", "--md5", "3:secret",
    "--interface", "20.1.0.1/24", "--cost", "1",
    "--grid", "100x100", "--grid-router-id", "9.0.0.1", "--grid-subnet", "21.0.0.0/24", "--grid-entry", "2x3",
    "--grid-links", "point-to-point",
    "--range", "summary", "10.60.0.0/24", "--count", "3", "--metric", "20",
    "--range", "external1", "10.65.0.0/24", "--count", "2",
    "--range", "external2", "10.70.0.0/24", "--count", "10", "--step", "2", "--metric", "30",
    "--range", "nssa", "10.75.0.0/25", "--count", "4", "--range-state", "off",
    "--range", "stub", "10.80.0.0/32",
    "--router-id", "2.2.2.2", "--router", "off",
    "--interface", "10.51.0.2/30", "--network", "point-to-point", "--area", "0.0.0.1", "--password", "pw",
    "--interface-state", "off",
};

}  // namespace

// Follows the root downwards, from the routers to their interfaces, the grid and the ranges, and
// finally writes it out again. The expected values are those of kTwoRouters, plus the defaults for
// what it leaves out.
TEST(HostChunkOptions, TwoRoutersWithRangesAndAGridReadBackAsDescribed)
{
    const std::vector<uint8_t> chunk = Make("OSPF", kTwoRouters);
    const auto server = ReadBack<EOSPFServer>(chunk, "OSPF");
    EXPECT_TRUE(server->IsEnabled());
    const auto routers = Items(server->GetRouterList());
    ASSERT_EQ(routers.size(), 2u);
    // The casts check that the reader built OSPF routers: an item of another class gives null, and
    // the ASSERT below ends the test before it is dereferenced.
    auto* first = dynamic_cast<EOSPFRouter*>(routers[0]);
    auto* second = dynamic_cast<EOSPFRouter*>(routers[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Dotted(first->GetRouterId()), "1.1.1.1");
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_EQ(Dotted(second->GetRouterId()), "2.2.2.2");
    EXPECT_FALSE(second->IsEnabled());

    const auto interfaces = Items(first->GetInterfaceList());
    ASSERT_EQ(interfaces.size(), 2u);
    auto* connected = dynamic_cast<EOSPFInterface*>(interfaces[0]);
    auto* simulated = dynamic_cast<EOSPFInterface*>(interfaces[1]);
    ASSERT_TRUE(connected && simulated);
    // No option says "connected"; it follows from --system-interface. The second interface has
    // none and must read back as not connected.
    EXPECT_TRUE(connected->IsConnected());
    EXPECT_EQ(connected->GetInterfaceItemName(), "vE");
    EXPECT_EQ(connected->GetIPAddress().ToString(), "10.50.0.2");
    EXPECT_EQ(connected->GetIPAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(connected->GetPriority(), 1u);
    EXPECT_EQ(connected->GetMetric(), 5u);
    EXPECT_EQ(connected->GetHelloInterval(), 10u);
    EXPECT_EQ(connected->GetDeadInterval(), 40u);
    EXPECT_EQ(connected->GetAuthenticationMethod(), EOSPFInterface::kAuthMD5);
    // "3:secret" is split at the colon into key ID 3 and the key text.
    EXPECT_EQ(connected->GetMD5AuthenticationKeyId(), 3u);
    // Six characters are compared, the length of "secret", so whatever the stored key may hold
    // after the text plays no part.
    EXPECT_EQ(connected->GetMD5AuthenticationKey().substr(0, 6), "secret");
    // --grid comes after the second --interface and must hang there. Seeing none here shows that
    // it did not also reach the first.
    EXPECT_TRUE(connected->GetNetworkRanges().empty());

    EXPECT_FALSE(simulated->IsConnected());
    EXPECT_EQ(simulated->GetIPAddress().ToString(), "20.1.0.1");
    EXPECT_EQ(simulated->GetMetric(), 1u);
    // No word asks for this flag; describing a grid has to switch it on.
    EXPECT_TRUE(simulated->GetAdvertiseNetworkRange());
    ASSERT_EQ(simulated->GetNetworkRanges().size(), 1u);
    const EOSPFNetworkRange& grid = simulated->GetNetworkRanges().front();
    EXPECT_EQ(grid.GetNumberOfRows(), 100);
    EXPECT_EQ(grid.GetNumberOfCols(), 100);
    EXPECT_EQ(Dotted(grid.GetFirstRouterID()), "9.0.0.1");
    // The increment has no option in the description, so 1 is the default.
    EXPECT_EQ(grid.GetRouterIDIncrementBy(), 1);
    EXPECT_EQ(grid.GetFirstSubnet().ToString(), "21.0.0.0");
    EXPECT_EQ(grid.GetFirstSubnet().GetPrefixLength(), 24u);
    // GetEntryPoint fills both variables. "2x3" names the row first, and the two numbers differ so
    // that a swap would be noticed.
    int32_t row = 0, column = 0;
    grid.GetEntryPoint(row, column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(grid.GetPointToPoint(), 1);

    // What one --range of the first router must read back as. Options left out show as count 1,
    // step 1, metric 0 and enabled.
    struct Expected {
        uint32_t origin;
        const char* first;
        int length;
        unsigned count, step;
        uint32_t metric;
        bool enabled;
    };
    // The rows stand in the order of the --range words, since the loop below pairs them by index.
    // The stub row was given nothing but its prefix and shows all the defaults together; the nssa
    // row is the one switched off by --range-state.
    const Expected expected[] = {
        {EOSPFRouteRange::kOriginSummary, "10.60.0.0", 24, 3, 1, 20, true},
        {EOSPFRouteRange::kOriginExternalType1, "10.65.0.0", 24, 2, 1, 0, true},
        {EOSPFRouteRange::kOriginExternalType2, "10.70.0.0", 24, 10, 2, 30, true},
        {EOSPFRouteRange::kOriginNSSA, "10.75.0.0", 25, 4, 1, 0, false},
        {EOSPFRouteRange::kOriginStub, "10.80.0.0", 32, 1, 1, 0, true},
    };
    const auto ranges = Items(first->GetRouteRangeList());
    // The loop indexes expected with the ranges' own index, so a differing size has to stop the
    // test here.
    ASSERT_EQ(ranges.size(), std::size(expected));
    for (size_t i = 0; i < ranges.size(); ++i) {
        auto* range = dynamic_cast<EOSPFRouteRange*>(ranges[i]);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->GetOrigin(), expected[i].origin) << i;
        EXPECT_EQ(range->GetAddress().ToString(), expected[i].first) << i;
        EXPECT_EQ(range->GetMaskStart(), expected[i].length) << i;
        EXPECT_EQ(range->GetCount(), expected[i].count) << i;
        EXPECT_EQ(range->GetStep(), expected[i].step) << i;
        EXPECT_EQ(range->GetMetric(), expected[i].metric) << i;
        EXPECT_EQ(range->IsEnabled(), expected[i].enabled) << i;
    }

    const auto secondInterfaces = Items(second->GetInterfaceList());
    ASSERT_EQ(secondInterfaces.size(), 1u);
    auto* p2p = dynamic_cast<EOSPFInterface*>(secondInterfaces[0]);
    ASSERT_NE(p2p, nullptr);
    // The second router and its interface are switched off by separate options, --router and
    // --interface-state, and each state is stored on its own object.
    EXPECT_FALSE(p2p->IsEnabled());
    EXPECT_EQ(p2p->GetNetworkType(), ELSInterface::kNetworkPointToPoint);
    EXPECT_EQ(p2p->GetAreaID(), 1u);
    EXPECT_EQ(p2p->GetAuthenticationMethod(), EOSPFInterface::kAuthSimplePassword);
    EXPECT_EQ(p2p->GetAuthenticationPassword().ToText(), "pw");
    // The five ranges were given before the second --router-id. A new router starts empty, and
    // earlier options stay with the router they followed.
    EXPECT_TRUE(Items(second->GetRouteRangeList()).empty());

    // What was read writes the same chunk again.
    EmProto_EArchive again;
    // Writing the root out again also covers fields that no getter above looks at: a value lost in
    // reading would change the bytes.
    again.SetMode(EmProto_EArchive::kModeStoring);
    server->SerializeOut(again);
    EmProto_EBlob body;
    again.GetBlob(body);
    // SerializeOut writes no header, so the chunk is compared from offset 9, past the four leading
    // bytes, "OSPF" and its zero.
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 9, chunk.end()),
              std::vector<uint8_t>(body.GetData(), body.GetData() + body.GetSize()));
}

// Compares the words read from the file with kTwoRouters instead of making a second chunk: equal
// words make the case for an equal chunk, which the test above has already examined. A change to
// kTwoRouters needs the same change in the text here.
TEST(HostChunkOptions, ADescriptionFileSaysWhatTheOptionsSay)
{
    testsupport::TemporaryRoot root;
    const std::string file = root.Path() + "/two-routers.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below. The text mixes the forms a description may take: comment
    // lines, a comment after a value, blank lines, indentation, and one option that keeps its
    // dashes.
    std::ofstream(file) << R"(# Router 1.1.1.1 on vE, a grid behind its second interface, a range of each origin
router-id 1.1.1.1
  interface 10.50.0.2/24
    system-interface vE
    priority 1
    cost 5
    hello 10
    dead 40
    md5 3:secret
  interface 20.1.0.1/24
    cost 1
    grid 100x100
      grid-router-id 9.0.0.1
      grid-subnet 21.0.0.0/24
      --grid-entry 2x3
      grid-links point-to-point
  range summary 10.60.0.0/24
    count 3
    metric 20
  range external1 10.65.0.0/24
    count 2
  range external2 10.70.0.0/24
    count 10
    step 2
    metric 30
  range nssa 10.75.0.0/25
    count 4
    range-state off   # kept, not advertised
  range stub 10.80.0.0/32

router-id 2.2.2.2
  router off
  interface 10.51.0.2/30
    network point-to-point
    area 0.0.0.1
    password pw
    interface-state off
)";
    std::vector<std::string> words;
    ASSERT_EQ(ReadDescriptionFile(file, words), "");
    EXPECT_EQ(words, kTwoRouters);
    // A file that cannot be read gives a message, not an empty description that would pass for a
    // valid one.
    EXPECT_NE(ReadDescriptionFile(root.Path() + "/none.txt", words), "");
}

// Side A of the README's MPLS-TP walk-through (tpoam_watch.py): router 1,
// interface 1 sending to the peer's MAC, one LSP with BFD continuity check
// at 100 ms on labels 1000 out and 2000 in.
TEST(HostChunkOptions, TheWalkThroughsMplsTpRangeReadsBackAsDescribed)
{
    // The words from the second --router-number on go beyond the walk-through: they add a
    // pseudowire range with the other continuity check, a fractional interval and a range that is
    // switched off.
    const auto server = ReadBack<TPOAM::ConfigTPOAMServer>(
        Make("MPLS-TP", {"--router-number", "1", "--interface-id", "1", "--mac", "02:00:00:00:00:0b", "--range",
                         "lsp", "--out-label", "1000", "--in-label", "2000", "--source-node", "1",
                         "--destination-node", "2", "--local-mep", "1", "--peer-mep", "2", "--cc", "bfd",
                         "--interval", "100", "--meg-id", "DEMO", "--meg-level", "7",
                         "--router-number", "2", "--interface-id", "4", "--range", "pw", "--pw-per-lsp", "3",
                         "--cc", "y1731", "--interval", "3.3", "--range-state", "off"}),
        "MPLS-TP");
    EXPECT_TRUE(server->IsEnabled());
    const auto routers = Items(server->GetRouterList());
    ASSERT_EQ(routers.size(), 2u);
    EXPECT_EQ(routers[0]->GetRouterNumber(), 1u);
    EXPECT_EQ(routers[1]->GetRouterNumber(), 2u);
    const auto interfaces = Items(routers[0]->GetInterfaceList());
    ASSERT_EQ(interfaces.size(), 1u);
    // Nothing in the words sets the interface's state; on is the default.
    EXPECT_TRUE(interfaces[0]->IsEnabled());
    EXPECT_EQ(interfaces[0]->GetInterfaceId(), 1u);
    EXPECT_EQ(interfaces[0]->GetMacAddress().ToString(), "02:00:00:00:00:0b");
    const auto ranges = Items(interfaces[0]->GetLspPwRangeList());
    ASSERT_EQ(ranges.size(), 1u);
    const TPOAM::ConfigTPOAMLspPwRange& r = *ranges[0];
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_EQ(r.GetRangeType(), TPOAM::ConfigTPOAMLspPwRange::kLspRange);
    // No count was given for the LSP range, so it stands for one LSP.
    EXPECT_EQ(r.GetLspCount(), 1u);
    EXPECT_EQ(r.GetLspOutLabelStart(), 1000u);
    EXPECT_EQ(r.GetLspInLabelStart(), 2000u);
    EXPECT_EQ(r.GetSourceNodeId(), 1u);
    EXPECT_EQ(r.GetDestinationNodeId(), 2u);
    EXPECT_EQ(r.GetLocalMepIdStart(), 1u);
    EXPECT_EQ(r.GetPeerMepIdStart(), 2u);
    // "bfd" is stored as 0; the second router's "y1731" is stored as 1.
    EXPECT_EQ(r.GetCcCvType(), 0u);
    // The one --interval sets both the receive and the transmit interval.
    EXPECT_FLOAT_EQ(r.GetCcCvRxInterval().ToFloat(), 100.0f);
    EXPECT_FLOAT_EQ(r.GetCcCvTxInterval().ToFloat(), 100.0f);
    EXPECT_EQ(r.GetMegId(), "DEMO");
    EXPECT_EQ(r.GetMegLevel(), 7u);

    const auto pwInterfaces = Items(routers[1]->GetInterfaceList());
    ASSERT_EQ(pwInterfaces.size(), 1u);
    EXPECT_EQ(pwInterfaces[0]->GetInterfaceId(), 4u);
    const auto pw = Items(pwInterfaces[0]->GetLspPwRangeList());
    ASSERT_EQ(pw.size(), 1u);
    // The range's own switch is off although its protocol is on; the range is still written and
    // read with its settings.
    EXPECT_FALSE(pw[0]->IsEnabled());
    EXPECT_EQ(pw[0]->GetRangeType(), TPOAM::ConfigTPOAMLspPwRange::kPwRange);
    EXPECT_EQ(pw[0]->GetPwPerLsp(), 3u);
    EXPECT_EQ(pw[0]->GetCcCvType(), 1u);
    // 3.3 has no exact binary form, so the comparison allows the few units of rounding that
    // EXPECT_FLOAT_EQ does.
    EXPECT_FLOAT_EQ(pw[0]->GetCcCvTxInterval().ToFloat(), 3.3f);

    // Words that must be refused: options that come before the object they belong to, values that
    // are unknown or out of range, an option without its value, and one that belongs to another
    // protocol. Label 15 is the last of the labels MPLS reserves, and the MEG ID has 14
    // characters.
    std::vector<uint8_t> refused;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--range", "lsp"},  // before any interface
             {"--out-label", "1000"},
             {"--interface-id", "1", "--out-label", "1000"},  // before any range
             {"--interface-id", "1", "--range", "tunnel"},
             {"--interface-id", "1", "--range", "lsp", "--out-label", "15"},
             {"--interface-id", "1", "--range", "lsp", "--cc", "cfm"},
             {"--interface-id", "1", "--range", "lsp", "--meg-id", "fourteen-chars"},
             {"--interface-id", "1", "--range", "lsp", "--interval", "0"},
             {"--interface-id", "1", "--mac", "02:00"},
             {"--interface-id"},
             {"--grid", "2x2"},
         }) {
        EXPECT_NE(MakeProtocolChunk("MPLS-TP", true, words, refused), "") << words[0];
    }
}

// An MPLS OAM interface as lspoamd's walk-through sets it: BFD at 300 ms,
// multiplier 3.
TEST(HostChunkOptions, AnMplsOamInterfaceReadsBackAsDescribed)
{
    // Both interfaces belong to the one router, since the second --interface-id starts a new
    // interface and not a new router. The numbers are chosen to differ where they can, but the two
    // BFD intervals are both 300 as in the walk-through.
    const auto server = ReadBack<LSPOAM::ConfigLSPOAMServer>(
        Make("LSPOAM", {"--router-number", "5", "--interface-id", "7", "--bfd-tx", "300", "--bfd-rx", "300",
                        "--bfd-multiplier", "3", "--cc-type", "1", "--cv-type", "0", "--reply-mode", "udp",
                        "--periodic-ping", "on", "--validate-fec", "off", "--echo-interval", "5000",
                        "--echo-timeout", "1000", "--discriminators", "100-200", "--interface-id", "8",
                        "--interface-state", "off"}),
        "LSPOAM");
    const auto routers = Items(server->GetRouterList());
    ASSERT_EQ(routers.size(), 1u);
    EXPECT_TRUE(routers[0]->IsEnabled());
    EXPECT_EQ(routers[0]->GetRouterParameter(), 5u);
    const auto interfaces = Items(routers[0]->GetInterfaceList());
    ASSERT_EQ(interfaces.size(), 2u);
    const LSPOAM::ConfigLSPOAMInterface& i = *interfaces[0];
    // The --interface-state off at the end follows the second --interface-id, so it must leave
    // this first interface on.
    EXPECT_TRUE(i.IsEnabled());
    EXPECT_EQ(i.GetInterfaceId(), 7u);
    EXPECT_EQ(i.GetBfdTxInterval(), 300u);
    EXPECT_EQ(i.GetBfdMinRxInterval(), 300u);
    EXPECT_EQ(i.GetBfdMultiplier(), 3u);
    EXPECT_EQ(i.GetCcType(), 1u);
    EXPECT_EQ(i.GetBfdCvType(), 0u);
    // "udp" is stored as reply mode 1.
    EXPECT_EQ(i.GetReplyMode(), 1u);
    // The on and off options are kept as flag bits. One is expected set and the other clear, so
    // the two cannot share a bit.
    EXPECT_TRUE(i.HasFlag(LSPOAM::ConfigLSPOAMInterface::kFlagPeriodicPing));
    EXPECT_FALSE(i.HasFlag(LSPOAM::ConfigLSPOAMInterface::kFlagValidateFec));
    EXPECT_EQ(i.GetEchoRequestInterval(), 5000u);
    EXPECT_EQ(i.GetEchoResponseTimeout(), 1000u);
    // "100-200" is one word split into both ends of the range. The same numbers in falling order
    // are among the refusals below.
    EXPECT_EQ(i.GetBfdDiscriminatorStart(), 100u);
    EXPECT_EQ(i.GetBfdDiscriminatorEnd(), 200u);
    EXPECT_EQ(interfaces[1]->GetInterfaceId(), 8u);
    EXPECT_FALSE(interfaces[1]->IsEnabled());

    // The limits are tried from outside: a transmit interval of 9, a multiplier of 256, which does
    // not fit the single byte BFD has for it, and a falling discriminator range. A router number
    // of 0 is refused as well.
    std::vector<uint8_t> refused;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--bfd-tx", "300"},  // before any interface
             {"--interface-id", "1", "--bfd-tx", "9"},
             {"--interface-id", "1", "--bfd-multiplier", "256"},
             {"--interface-id", "1", "--discriminators", "200-100"},
             {"--interface-id", "1", "--reply-mode", "tcp"},
             {"--interface-id", "1", "--cc-type", "2"},
             {"--router-number", "0"},
         }) {
        EXPECT_NE(MakeProtocolChunk("LSPOAM", true, words, refused), "") << words[0];
    }
    // A protocol that has no options refuses a word it is given, yet still makes a chunk when
    // there are none, here in the off state.
    EXPECT_NE(MakeProtocolChunk("BFD", true, {"--router-id", "1.1.1.1"}, refused), "") << "BFD takes no options";
    EXPECT_EQ(MakeProtocolChunk("BFD", false, {}, refused), "");
}

// RIP routers and their ranges, as the README's example describes them; the
// chunk reads back into an equal root.
TEST(HostChunkOptions, RipRoutersAndRangesReadBackAsDescribed)
{
    // The chunk is kept in a variable because the end of the test compares it with what the root
    // writes.
    const std::vector<uint8_t> chunk =
        Make("RIP", {"--router", "10.60.0.2/24", "--send", "v1-broadcast", "--receive", "both", "--interval", "10",
                     "--jitter", "2", "--range", "30.0.0.0/24", "--count", "20", "--metric", "3", "--range",
                     "31.0.0.0/16", "--route-tag", "7", "--next-hop", "10.60.0.1", "--range-state", "off",
                     "--router", "10.61.0.2/24", "--router-state", "off", "--interface-id", "4"});
    const auto server = ReadBack<ERIPServer>(chunk, "RIP");
    EXPECT_TRUE(server->IsEnabled());
    const auto routers = Items(server->GetRouterList());
    ASSERT_EQ(routers.size(), 2u);
    const ERIPRouter& first = *routers[0];
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_EQ(first.GetAddress().ToString(), "10.60.0.2");
    EXPECT_EQ(first.GetAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(first.GetSendType(), ERIPRouter::kSendV1Broadcast);
    // "both" is stored as the number 3.
    EXPECT_EQ(first.GetReceiveType(), 3);
    EXPECT_EQ(first.GetUpdateInterval(), 10);
    EXPECT_EQ(first.GetUpdateJitter(), 2);
    const auto ranges = Items(routers[0]->GetRouteRangeList());
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_TRUE(ranges[0]->IsEnabled());
    EXPECT_EQ(ranges[0]->GetAddress().ToString(), "30.0.0.0");
    EXPECT_EQ(ranges[0]->GetMaskStart(), 24);
    EXPECT_EQ(ranges[0]->GetCount(), 20u);
    // --metric came after --range and belongs to the range. With a router but no range yet it is
    // refused, as a row further down shows.
    EXPECT_EQ(ranges[0]->GetMetric(), 3u);
    EXPECT_FALSE(ranges[1]->IsEnabled());
    EXPECT_EQ(ranges[1]->GetMaskStart(), 16);
    // The second range was given no --count and stands for a single route.
    EXPECT_EQ(ranges[1]->GetCount(), 1u);
    EXPECT_EQ(ranges[1]->GetRouteTag(), 7);
    EXPECT_EQ(ranges[1]->GetNextHop().ToString(), "10.60.0.1");
    EXPECT_FALSE(routers[1]->IsEnabled());
    // The last --interface-id follows the second --router, so it is that router's.
    EXPECT_EQ(routers[1]->GetInterfaceId(), 4u);
    // The ranges were given before this router was started and stay with the first.
    EXPECT_EQ(routers[1]->GetRouteRangeList().Size(), 0u);

    // What the root reads writes the same chunk again.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    server->SerializeOut(ar);
    // The header is 4 + 3 + 1 = 8 bytes. It is put in front of the rewritten body so that the
    // whole chunk can be compared, including its four zero bytes, which ReadBack does not look at.
    const std::string header = std::string(4, '\0') + "RIP" + std::string(1, '\0');
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), header + ar.ToText());

    // Off, without options: a root of no routers.
    std::vector<uint8_t> off;
    ASSERT_EQ(MakeProtocolChunk("RIP", false, {}, off), "");
    // ReadBack also checks that a root without routers is read to its end.
    EXPECT_FALSE(ReadBack<ERIPServer>(off, "RIP")->IsEnabled());

    // The rows try missing parents and values just past a limit. A prefix length of 33 exceeds the
    // 32 bits of an IPv4 address, metric 17 lies above RIP's infinity of 16, and 65536 is one more
    // than the 16-bit route tag holds. A router address without a prefix length is refused too.
    std::vector<uint8_t> refused;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--range", "30.0.0.0/24"},  // before any router
             {"--interval", "10"},
             {"--router", "10.0.0.1"},
             {"--router", "10.0.0.1/33"},
             {"--router", "10.0.0.1/24", "--metric", "3"},  // before any range
             {"--router", "10.0.0.1/24", "--interval", "0"},
             {"--router", "10.0.0.1/24", "--jitter", "16"},
             {"--router", "10.0.0.1/24", "--send", "v3"},
             {"--router", "10.0.0.1/24", "--range", "30.0.0.0/24", "--metric", "17"},
             {"--router", "10.0.0.1/24", "--range", "30.0.0.0/24", "--route-tag", "65536"},
             {"--router", "10.0.0.1/24", "--range", "30.0.0.0/24", "--next-hop", "x"},
             {"--router", "10.0.0.1/24", "--password", "x"},
         }) {
        EXPECT_NE(MakeProtocolChunk("RIP", true, words, refused), "") << words[0];
    }
}

// The OSPFv3 demonstration: a router with segment routing, its interface,
// a route range, a 3 x 3 grid and a group of user LSAs.
TEST(HostChunkOptions, Ospf3RouterWithItsObjectsReadsBackAsDescribed)
{
    // Few words are given on purpose: what they leave unsaid, such as segment routing and its
    // label block, comes from defaults checked below.
    const std::vector<uint8_t> chunk =
        Make("OSPF3", {"--router", "1.1.1.1", "--interface-id", "1", "--range", "2001:db8::/64", "--grid", "3x3",
                       "--user-lsas", "2"});
    const auto server = ReadBack<EOSPF3Server>(chunk, "OSPF3");
    EXPECT_TRUE(server->IsEnabled());
    ASSERT_EQ(server->GetRouterList().Size(), 1u);
    // GetByID counts from 1, unlike the vectors Items returns. The size checked just above is what
    // makes this dereference sound.
    const EOSPF3Router& router = *server->GetRouterList().GetByID(1);
    EXPECT_TRUE(router.IsEnabled());
    EXPECT_EQ(router.GetRouterId(), 0x01010101u);
    // No option asked for segment routing; a described router has it on, with one label block that
    // starts at 16000.
    EXPECT_TRUE(router.GetSrEnabled());
    ASSERT_EQ(router.GetSrgbRanges().size(), 1u);
    EXPECT_EQ(router.GetSrgbRanges()[0].first, 16000u);
    ASSERT_NE(router.GetInterfaceList().GetByID(1), nullptr);
    EXPECT_EQ(router.GetInterfaceList().GetByID(1)->GetInterfaceId(), 1u);
    ASSERT_NE(router.GetRouteRangeList().GetByID(1), nullptr);
    EXPECT_EQ(router.GetRouteRangeList().GetByID(1)->GetMaskStart(), 64);
    ASSERT_NE(router.GetNetworkRangeList().GetByID(1), nullptr);
    // A 3x3 grid has 3 * 3 = 9 nodes.
    EXPECT_EQ(router.GetNetworkRangeList().GetByID(1)->GetNodeCount(), 9u);
    ASSERT_NE(router.GetUserLSAGroupList().GetByID(1), nullptr);
    // "--user-lsas 2" makes one group holding two LSAs, not two groups.
    EXPECT_EQ(router.GetUserLSAGroupList().GetByID(1)->GetUserLSAs().Size(), 2u);

    // A grid needs a router to belong to, and a grid of zero rows is refused even when it has one.
    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("OSPF3", true, {"--grid", "3x3"}, refused), "");
    EXPECT_NE(MakeProtocolChunk("OSPF3", true, {"--router", "1.1.1.1", "--grid", "0x3"}, refused), "");
    std::vector<uint8_t> off;
    ASSERT_EQ(MakeProtocolChunk("OSPF3", false, {}, off), "");
    EXPECT_FALSE(ReadBack<EOSPF3Server>(off, "OSPF3")->IsEnabled());
}

// RIPng routers with their interfaces and ranges; --metric goes to the
// interface or the range started last.
TEST(HostChunkOptions, RipngRoutersInterfacesAndRangesReadBackAsDescribed)
{
    // --metric stands here twice: the 4 follows --interface-id 1 and the 3 follows --range.
    // --interface-id 2 comes after the range but still belongs to router 7, since no new --router
    // came between.
    const std::vector<uint8_t> chunk =
        Make("RIPNG", {"--router", "7", "--interval", "10", "--offset", "2", "--interface-id", "1", "--metric", "4",
                       "--response-mode", "2", "--range", "2001:db8:10::/48", "--count", "20", "--metric", "3",
                       "--route-tag", "9", "--next-hop", "fe80::1", "--interface-id", "2", "--interface-state", "off",
                       "--router", "8", "--router-state", "off"});
    const auto server = ReadBack<ERIPngServer>(chunk, "RIPNG");
    EXPECT_TRUE(server->IsEnabled());
    const auto routers = Items(server->GetRouterList());
    ASSERT_EQ(routers.size(), 2u);
    const ERIPngRouter& first = *routers[0];
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_EQ(first.GetRouterId(), 7);
    EXPECT_EQ(first.GetUpdateInterval(), 10);
    EXPECT_EQ(first.GetUpdateIntervalOffset(), 2);
    const auto interfaces = Items(routers[0]->GetInterfaceList());
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_TRUE(interfaces[0]->IsEnabled());
    EXPECT_EQ(interfaces[0]->GetInterfaceId(), 1);
    EXPECT_EQ(interfaces[0]->GetMetric(), 4);
    EXPECT_EQ(interfaces[0]->GetResponseMode(), 2);
    EXPECT_FALSE(interfaces[1]->IsEnabled());
    // The second interface was given no metric and has the default of 1; neither the first
    // interface's 4 nor the range's 3 carried over.
    EXPECT_EQ(interfaces[1]->GetMetric(), 1);
    const auto ranges = Items(routers[0]->GetRouteRangeList());
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_TRUE(ranges[0]->IsEnabled());
    // ToString writes eight groups in capitals without the "::" short form, so the text differs
    // from the option although the address is the same.
    EXPECT_EQ(ranges[0]->GetAddress().ToString(), "2001:DB8:10:0:0:0:0:0");
    EXPECT_EQ(ranges[0]->GetMaskStart(), 48);
    EXPECT_EQ(ranges[0]->GetCount(), 20u);
    EXPECT_EQ(ranges[0]->GetMetric(), 3u);
    EXPECT_EQ(ranges[0]->GetRouteTag(), 9u);
    EXPECT_EQ(ranges[0]->GetNextHop().ToString(), "FE80:0:0:0:0:0:0:1");
    // --router-state off follows the second --router and so switches off router 8, not router 7.
    EXPECT_FALSE(routers[1]->IsEnabled());
    EXPECT_EQ(routers[1]->GetRouterId(), 8);

    std::vector<uint8_t> off;
    ASSERT_EQ(MakeProtocolChunk("RIPNG", false, {}, off), "");
    EXPECT_FALSE(ReadBack<ERIPngServer>(off, "RIPNG")->IsEnabled());

    // Besides options without a parent, the rows cross the limits: router 65536 and tag 65536 need
    // more than 16 bits, and a prefix length of 129 exceeds the 128 bits of an IPv6 address. IPv4
    // prefixes and next hops are refused because RIPng carries IPv6 routes.
    std::vector<uint8_t> refused;
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--interface-id", "1"},  // before any router
             {"--router", "0"},
             {"--router", "65536"},
             {"--router", "1", "--metric", "3"},  // before any interface or range
             {"--router", "1", "--response-mode", "1"},
             {"--router", "1", "--count", "3"},
             {"--router", "1", "--offset", "16"},
             {"--router", "1", "--interval", "0"},
             {"--router", "1", "--interface-id", "1", "--response-mode", "3"},
             {"--router", "1", "--interface-id", "1", "--metric", "17"},
             {"--router", "1", "--range", "10.0.0.0/24"},
             {"--router", "1", "--range", "2001:db8::"},
             {"--router", "1", "--range", "2001:db8::/129"},
             {"--router", "1", "--range", "2001:db8::/64", "--next-hop", "10.0.0.1"},
             {"--router", "1", "--range", "2001:db8::/64", "--route-tag", "65536"},
             {"--router", "1", "--password", "x"},
         }) {
        // The last word names the failing row, as the first is "--router" in nearly every one.
        EXPECT_NE(MakeProtocolChunk("RIPNG", true, words, refused), "") << words.back();
    }
}

// A multicast host with two group ranges and their sources, and a
// querier, as IGMPv3 and MLD chunks; the family of every address is the
// protocol's.
TEST(HostChunkOptions, MulticastHostsGroupsSourcesAndQueriersReadBackAsDescribed)
{
    // The number after the slash is a count here, not a prefix length: "ff05::1/4" is four groups
    // and "2001:db8::1/2" is two sources. A --source goes to the group range started last, and
    // --mode likewise.
    const auto mld = ReadBack<EMLDServer>(
        Make("MLD", {"--host", "1", "--group", "ff05::1/4", "--source", "2001:db8::1/2", "--group", "ff05::100",
                     "--mode", "include", "--source", "2001:db8::9", "--router", "1", "--version", "2",
                     "--query-interval", "60"}),
        "MLD");
    EXPECT_TRUE(mld->IsEnabled());
    ASSERT_EQ(mld->GetHostList().GetCount(), 1u);
    // Hosts and routers are looked up by an ID that counts from 1, while the group and source
    // ranges below are taken by an index from 0.
    const EMLDHost& host = *mld->GetHostByID(1);
    EXPECT_TRUE(host.IsEnabled());
    EXPECT_EQ(host.GetInterfaceId(), 1u);
    EXPECT_EQ(host.GetVersion(), 1u) << "--version went to the router";
    ASSERT_EQ(host.GetGroupRangeList().GetCount(), 2u);
    const EMCGMGroupRange& first = *host.GetGroupRangeAt(0);
    EXPECT_EQ(first.GetGroupFrom().ToString(), "FF05:0:0:0:0:0:0:1");
    EXPECT_EQ(first.GetGroupCount(), 4u);
    // No --mode was given for the first group range, so 1 is the default; the second range's
    // "include" is stored as 0.
    EXPECT_EQ(first.GetSourceMode(), 1u);
    ASSERT_EQ(first.GetSourceList().GetCount(), 1u);
    EXPECT_EQ(first.GetSourceRangeAt(0)->GetCount(), 2u);
    EXPECT_EQ(host.GetGroupRangeAt(1)->GetSourceMode(), 0u);
    const EMLDRouter& router = *mld->GetRouterByID(1);
    EXPECT_TRUE(router.IsEnabled());
    EXPECT_EQ(router.GetVersion(), 2u);
    EXPECT_EQ(router.GetQueryInterval(), 60);

    const auto igmp = ReadBack<EIGMPv3Server>(
        Make("IGMP", {"--host", "2", "--host-address", "10.0.0.2", "--group", "225.0.0.1/10", "--source", "10.1.1.1",
                      "--router", "2"}),
        "IGMP");
    // The host was given as "--host 2" but is found under ID 1: the ID is its place among the
    // hosts, and the number after --host is its interface.
    ASSERT_NE(igmp->GetHostByID(1), nullptr);
    EXPECT_EQ(igmp->GetHostByID(1)->GetHostAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(igmp->GetHostByID(1)->GetGroupRangeAt(0)->GetGroupCount(), 10u);
    EXPECT_NE(igmp->GetRouterByID(1), nullptr);

    std::vector<uint8_t> refused;
    for (const auto& [protocol, words] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"MLD", {"--group", "ff05::1"}},  // before any host
             {"MLD", {"--host", "1", "--group", "225.0.0.1"}},
             {"MLD", {"--host", "1", "--group", "2001:db8::1"}},
             {"MLD", {"--host", "1", "--group", "ff05::1/0"}},
             {"MLD", {"--host", "1", "--source", "2001:db8::1"}},  // before any group range
             {"MLD", {"--host", "1", "--group", "ff05::1", "--source", "10.0.0.1"}},
             {"MLD", {"--host", "1", "--group", "ff05::1", "--mode", "both"}},
             {"MLD", {"--host", "1", "--host-address", "10.0.0.1"}},
             {"MLD", {"--version", "2"}},
             {"MLD", {"--host", "1", "--version", "4"}},
             {"MLD", {"--query-interval", "5"}},
             {"IGMP", {"--host", "1", "--group", "10.0.0.1"}},
             {"IGMP", {"--host", "x"}},
             {"IGMP", {"--host", "1", "--password", "x"}},
         }) {
        EXPECT_NE(MakeProtocolChunk(protocol, true, words, refused), "") << protocol << " " << words.back();
    }
}

// A multicast host's or querier's system interface is an item of the
// interface table the chunk file carries after the root, one per name: the
// daemon knows the host or querier by that item's description.
TEST(HostChunkOptions, MulticastSystemInterfacesAreItemsOfTheChunkFilesInterfaceTable)
{
    // Three bindings over two names: vE becomes item 1, eth2 becomes item 2, and the last router's
    // vE finds item 1 again. The 7, 1 and 3 given as interface numbers must give way to these item
    // IDs.
    const std::vector<uint8_t> file =
        Make("MLD", {"--host", "7", "--system-interface", "vE", "--group", "ff05::1", "--router", "1",
                     "--system-interface", "eth2", "--router", "3", "--system-interface", "vE"});
    std::vector<std::vector<uint8_t>> chunks;
    // Make returns the root and the table as one run of bytes, and SplitChunkFile finds where one
    // ends and the next begins. Both asserts come before chunks is indexed.
    ASSERT_EQ(SplitChunkFile(file, chunks), "");
    ASSERT_EQ(chunks.size(), 2u);
    const auto mld = ReadBack<EMLDServer>(chunks[0], "MLD");
    // ReadBack compares the chunk's header with this name, so it is taken from the table class and
    // not spelled out here.
    const std::string tableName = EmProto_EInterfaceTable::GetTableName().GetName();
    const auto table = ReadBack<EmProto_EInterfaceTable>(chunks[1], tableName);
    // Two items for three bindings: a name used again adds no second item.
    ASSERT_EQ(table->GetInterfaces().GetCount(), 2u);
    ASSERT_NE(table->GetInterface(1), nullptr);
    EXPECT_EQ(table->GetInterface(1)->GetDescription(), "vE");
    ASSERT_NE(table->GetInterface(2), nullptr);
    EXPECT_EQ(table->GetInterface(2)->GetName(), "eth2");
    // The 7 of "--host 7" is gone, replaced by the ID of vE's item.
    EXPECT_EQ(mld->GetHostByID(1)->GetInterfaceId(), 1u);
    EXPECT_EQ(mld->GetRouterByID(1)->GetInterfaceId(), 2u);
    EXPECT_EQ(mld->GetRouterByID(2)->GetInterfaceId(), 1u) << "vE's item again";

    chunks.clear();
    // The host still has its interface number from --host; with no name to carry, the file is the
    // root's chunk alone.
    EXPECT_EQ(SplitChunkFile(Make("MLD", {"--host", "1"}), chunks), "");
    EXPECT_EQ(chunks.size(), 1u) << "no interface table without a system interface";
    std::vector<uint8_t> refused;
    // The whole message is compared here, where other refusals are just expected to be non-empty,
    // so rewording it means changing this test.
    EXPECT_EQ(MakeProtocolChunk("MLD", true, {"--system-interface", "vE"}, refused),
              "--system-interface applies to a host or a router: give --host or --router first");
}

namespace {

// An IS-IS router with its area and an interface bound by NSM, read back
// from the chunk; the options refuse what they cannot take.
TEST(ISISChunk, RoutersAndInterfacesReadBackAsDescribed)
{
    const std::vector<uint8_t> chunk =
        Make("ISIS", {"--router", "1921.6800.0001", "--area", "49.0001", "--interface", "10.60.0.2/24", "--level", "2",
                      "--network", "point-to-point", "--hello", "3", "--hold", "9", "--system-interface", "vE"});
    const auto server = ReadBack<EISISServer>(chunk, "ISIS");
    EXPECT_TRUE(server->IsEnabled());
    // Router and interface are looked up by component ID instead of by walking lists. A null
    // answer means that nothing was read back at that place, and the ASSERT stops before it is
    // used.
    const EISISRouter* router = server->FindRouter(EmProto_EComponentId("0.1.1"), 2);
    ASSERT_NE(router, nullptr);
    // The dots in "1921.6800.0001" only group the digits: the twelve hex digits pair up into the
    // six bytes 19 21 68 00 00 01.
    const unsigned char system[] = {0x19, 0x21, 0x68, 0x00, 0x00, 0x01};
    EXPECT_EQ(router->GetSystemId(), EmProto_EBlob(system, 6));
    // An area address has no fixed length of six: "49.0001" gives the three bytes 49 00 01.
    const unsigned char area[] = {0x49, 0x00, 0x01};
    EXPECT_EQ(router->GetAreaAddressList().Count(), 1u);
    EXPECT_TRUE(router->GetAreaAddressList().Contains(EmProto_EBlob(area, 3)));
    const EISISInterface* iface = server->FindInterface(EmProto_EComponentId("0.1.1.1.1"), 2);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->GetLevel(), EISISInterface::kLevel2);
    EXPECT_EQ(iface->GetNetworkType(), ELSInterface::kNetworkPointToPoint);
    // No option names the three-way handshake; it is set for this point-to-point interface without
    // being asked for.
    EXPECT_TRUE(iface->IsThreeWayHandshake());
    EXPECT_EQ(iface->GetLevel2Info().GetHelloInterval(), 3);
    // The interface runs at level 2, yet --hold is read here from the level 1 settings, while the
    // hello interval above is read from those of level 2. Both have to be filled whatever the
    // level.
    EXPECT_EQ(iface->GetLevel1Info().GetHoldingTime(), 9);
    EXPECT_TRUE(iface->IsConnected());
    EXPECT_EQ(iface->GetInterfaceItemName(), "vE");
    // The qualified call asks the base class for its text, which is the address alone; the prefix
    // length is checked separately on the next line.
    EXPECT_EQ(iface->GetIPAddress().EmProto_EIPAddress::ToString(), "10.60.0.2");
    EXPECT_EQ(iface->GetIPAddress().GetPrefixLength(), 24u);

    // "vE" is no interface here: the address stays unset.
    const unsigned char unset[6] = {};
    EXPECT_EQ(iface->GetConfiguredMacAddress(), EmProto_EBlob(unset, 6));

    // Refused are an area before any router, a system ID that is too short, a level before any
    // interface, an interface address without a prefix length, and level 3, as IS-IS knows levels
    // 1 and 2.
    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("ISIS", true, {"--area", "49.0001"}, refused), "");
    EXPECT_NE(MakeProtocolChunk("ISIS", true, {"--router", "1921.68"}, refused), "");
    EXPECT_NE(MakeProtocolChunk("ISIS", true, {"--router", "1921.6800.0001", "--level", "2"}, refused), "");
    EXPECT_NE(MakeProtocolChunk("ISIS", true, {"--router", "1921.6800.0001", "--interface", "10.0.0.1"}, refused), "");
    EXPECT_NE(MakeProtocolChunk("ISIS", true,
                                {"--router", "1921.6800.0001", "--interface", "10.0.0.1/24", "--level", "3"}, refused),
              "");
}


// An interface bound to a Linux interface takes that interface's Ethernet
// address: its frames leave with it, and on a LAN the neighbours list it in
// their hellos, which is how the adjacency comes up.
TEST(ISISChunk, ASystemInterfaceTakesTheMacAddressOfItsLinuxInterface)
{
    // The loopback interface reports an address of six zero bytes. Binding to it would look the
    // same as an address that was never set, so the search passes over it.
    const unsigned char unset[6] = {};
    std::string name;
    EmProto_EBlob mac;
    // The array ends with an entry whose index is 0 and has to be given back with
    // if_freenameindex. If the call fails it returns null, name stays empty and the test is
    // skipped.
    if (struct if_nameindex* names = if_nameindex()) {
        for (const struct if_nameindex* n = names; n->if_index != 0 && name.empty(); ++n) {
            // Setting name ends the loop, so mac still holds the address of the interface that was
            // chosen. The name is copied into a string because the array's own text goes away when
            // it is freed.
            if (SystemInterfaceMac(n->if_name, mac) && mac != EmProto_EBlob(unset, 6)) name = n->if_name;
        }
        if_freenameindex(names);
    }
    // Machines without such an interface, containers for instance, skip the test instead of
    // failing it. GTEST_SKIP returns, so nothing below runs with an empty name.
    if (name.empty()) GTEST_SKIP() << "no Ethernet interface with an address here";
    const std::vector<uint8_t> chunk = Make("ISIS", {"--router", "1921.6800.0001", "--area", "49.0001", "--interface",
                                                     "10.60.0.2/24", "--system-interface", name});
    const auto server = ReadBack<EISISServer>(chunk, "ISIS");
    const EISISInterface* iface = server->FindInterface(EmProto_EComponentId("0.1.1.1.1"), 2);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->GetMacAddressLength(), 6);
    // The expected address comes from the same SystemInterfaceMac call that chose the interface,
    // so the test holds on a machine with other hardware.
    EXPECT_EQ(iface->GetConfiguredMacAddress(), mac) << name;
}

}  // namespace
