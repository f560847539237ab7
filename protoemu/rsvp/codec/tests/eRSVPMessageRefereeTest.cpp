// tshark as the referee of the Path-side and Resv-side messages and of
// Bundles: each message our classes build is read back with a correct
// checksum, nothing malformed, the objects at the boundaries our index
// has, and the fields below holding what we put in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "eRSVPReferee.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace {

using Texts = std::vector<std::string>;

// One expectation on tshark's reading: a field name in tshark's own spelling and the text of each
// occurrence in packet order. A field that repeats in the message needs one entry per occurrence,
// duplicates included, and the text must match tshark's format, such as "0x0800" against "5".
struct Field {
    const char* name;
    Texts values;
};

// Judges one message: clean, the classes and lengths of our index, and the fields.
void JudgeMessage(const EmProto_EBlob& bytes, const std::vector<Field>& fields)
{
    // An empty encoding stops the helper here, before bytes[1] is read. ASSERT returns from this
    // function only, so the calling test goes on to its next block.
    ASSERT_NE(bytes.GetSize(), 0u);
    const RsvpReferee::Verdict v = RsvpReferee::Judge({RsvpReferee::Packet(bytes.GetData(), bytes.GetData() + bytes.GetSize())});
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    // The second byte of the RSVP common header is the message type, so a Path gives "1".
    // Comparing against a one-element list also requires that tshark sees exactly one message.
    EXPECT_EQ(v.Values("rsvp.msg"), Texts{std::to_string(bytes[1])});
    // The same bytes go through our own decoder, so its index and tshark's dissection are two
    // separate readings that have to agree.
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    ASSERT_TRUE(m);
    Texts classes;
    Texts lengths;
    for (const IndexRecord& r : m->GetIndex()) {
        classes.push_back(std::to_string(r.classNum));
        // The index length leaves out the 4-byte object header while tshark's length counts it: a
        // body of 8 bytes is indexed as 8 and compared as "12".
        lengths.push_back(std::to_string(r.length + 4));
    }
    // Whole lists are compared in order, so a missing, extra or swapped object fails here even if
    // no listed field covers it.
    EXPECT_EQ(v.Values("rsvp.object"), classes);
    EXPECT_EQ(v.Values("rsvp.length"), lengths);
    for (const Field& f : fields) EXPECT_EQ(v.Values(f.name), f.values) << f.name;
}

}  // namespace

TEST(LiveRSVPMessageReferee, PathSideMessages)
{
    // GTEST_SKIP returns from the test, so a machine without the tools reports a skip and not a
    // failure.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    {
        // The trace names the message in any failure raised inside JudgeMessage, whose own line is
        // shared by every message. It ends with the enclosing braces, so each block carries just
        // its own label.
        SCOPED_TRACE("P2P Path with every object");
        Path p = P2PPath();
        // The hops of the route and of the recorded route share one tshark field, so the four
        // addresses form one list in packet order.
        JudgeMessage(EncodedMessage(p),
                     {{"rsvp.message_id.message_id", {"100"}},
                      {"rsvp.session.tunnel_id", {"5"}},
                      {"rsvp.hop.logical_interface", {"3"}},
                      {"rsvp.refresh_interval", {"30000"}},
                      {"rsvp.ero_rro_subobjects.ipv4_hop", {"20.1.1.2", "20.2.2.2", "2.2.2.2", "20.1.1.1"}},
                      {"rsvp.label_request.l3pid", {"0x0800"}},
                      {"rsvp.session_attribute.name", {"tunnel5"}},
                      {"rsvp.fast_reroute.hop_limit", {"16"}},
                      {"rsvp.fast_reroute.bandwidth", {"1000"}},
                      {"rsvp.detour.plr_id", {"10.0.0.10"}},
                      {"rsvp.detour.avoid_node_id", {"20.0.0.20"}},
                      {"rsvp.policy.data", {"01:02:03:04:05:06:07:08"}},
                      {"rsvp.sender.lsp_id", {"1"}},
                      {"rsvp.tspec.token_bucket_rate", {"125000"}},
                      {"rsvp.adspec.uint", {"3", "10", "1500", "1", "2", "3", "4"}}});
    }
    {
        SCOPED_TRACE("P2MP Path with sub-LSPs and a SERO");
        Path p = P2MPPath();
        JudgeMessage(EncodedMessage(p), {{"rsvp.session.p2mp_id", {"7"}},
                                         {"rsvp.session.tunnel_id", {"5"}},
                                         {"rsvp.sender.lsp_id", {"1"}},
                                         {"rsvp.template_filter.sub_group_id", {"1"}},
                                         {"rsvp.s2l_sub_lsp.destination_ipv4_address", {"3.3.3.3", "4.4.4.4"}},
                                         {"rsvp.ero_rro_subobjects.ipv4_hop", {"20.1.1.2", "3.3.3.3"}}});
    }
    {
        SCOPED_TRACE("PathTear");
        PathTear t = PathTearOf();
        JudgeMessage(EncodedMessage(t), {{"rsvp.session.tunnel_id", {"5"}}, {"rsvp.sender.lsp_id", {"1"}}});
    }
    {
        SCOPED_TRACE("PathErr");
        PathErr e = PathErrOf();
        JudgeMessage(EncodedMessage(e), {{"rsvp.session.tunnel_id", {"5"}},
                                         {"rsvp.error.error_code", {"24"}},
                                         {"rsvp.error_value", {"5"}},
                                         {"rsvp.error.error_node_ipv4", {"20.1.1.2"}},
                                         {"rsvp.sender.lsp_id", {"1"}}});
    }
}

// The second leaf's route, given as a plain ERO, goes out as a SERO,
// class 200 (RFC 4875), beside the Path's own ERO of class 20.
TEST(LiveRSVPMessageReferee, ASubLspRouteGivenAsAPlainEroTravelsAsASero)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Path p = P2MPPath();
    const EmProto_EBlob bytes = EncodedMessage(p);
    const RsvpReferee::Verdict v = RsvpReferee::Judge({RsvpReferee::Packet(bytes.GetData(), bytes.GetData() + bytes.GetSize())});
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    // tshark's object class field; it names class 200 but reads no hops
    // in it, so only the ERO's hops show.
    const Texts classes = v.Values("rsvp.object");
    // Exactly one of each class is required: if the second leaf's route had stayed a plain ERO,
    // the count for "20" would be 2 and for "200" it would be 0.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "20"), 1) << v.verbose;
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "200"), 1) << v.verbose;
    EXPECT_EQ(v.Values("rsvp.ero_rro_subobjects.ipv4_hop"), (Texts{"20.1.1.2", "3.3.3.3"}));

}

TEST(LiveRSVPMessageReferee, ResvSideMessages)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    {
        SCOPED_TRACE("FF Resv");
        Resv r = FFResv();
        // The style is compared as the text of its 24-bit option vector: fixed filter is binary
        // 01010, hence 0x00000a, and shared explicit is 10010, hence 0x000012.
        JudgeMessage(EncodedMessage(r), {{"rsvp.session.tunnel_id", {"5"}},
                                         {"rsvp.style.style", {"0x00000a"}},
                                         {"rsvp.flowspec.token_bucket_rate", {"125000"}},
                                         {"rsvp.sender.lsp_id", {"1"}},
                                         {"rsvp.label.label", {"1000"}},
                                         {"rsvp.ero_rro_subobjects.ipv4_hop", {"20.1.1.2"}}});
    }
    {
        SCOPED_TRACE("SE Resv of two senders");
        Resv r = SEResv();
        // Each of the two senders brings its own label and recorded route, so these fields appear
        // twice. The hop is the same for both and must still be listed twice.
        JudgeMessage(EncodedMessage(r), {{"rsvp.style.style", {"0x000012"}},
                                         {"rsvp.sender.lsp_id", {"1", "2"}},
                                         {"rsvp.label.label", {"1000", "1001"}},
                                         {"rsvp.ero_rro_subobjects.ipv4_hop", {"20.1.1.2", "20.1.1.2"}}});
    }
    {
        SCOPED_TRACE("ResvTear");
        ResvTear t = ResvTearOf();
        JudgeMessage(EncodedMessage(t), {{"rsvp.style.style", {"0x000012"}}, {"rsvp.sender.lsp_id", {"1", "2"}}});
    }
    {
        SCOPED_TRACE("ResvErr");
        ResvErr e = ResvErrOf();
        JudgeMessage(EncodedMessage(e), {{"rsvp.error.error_code", {"1"}},
                                         {"rsvp.error_value", {"2"}},
                                         {"rsvp.style.style", {"0x00000a"}},
                                         {"rsvp.sender.lsp_id", {"1"}}});
    }
    {
        SCOPED_TRACE("ResvConf");
        ResvConf c = ResvConfOf();
        // A ResvConf carries an error object too; code 0 there marks a confirmation and not a
        // fault.
        JudgeMessage(EncodedMessage(c), {{"rsvp.error.error_code", {"0"}},
                                         {"rsvp.confirm.receiver_address_ipv4", {"2.2.2.2"}},
                                         {"rsvp.style.style", {"0x000012"}},
                                         {"rsvp.label.label", {"1000", "1001"}}});
    }
}

TEST(LiveRSVPMessageReferee, ABundleOfAPathAndAResv)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Path path = P2PPath();
    Resv resv = SEResv();
    Bundle bundle;
    // Packing order is the order on the wire, and the value lists below depend on it: the Path's
    // values come first, then the Resv's.
    bundle.SetPackets({EncodedMessage(path), EncodedMessage(resv)});
    EmProto_EBlob bytes;
    // A return of 0 counts as failure and ends the test before the header bytes are read below.
    ASSERT_NE(bundle.EncodeBundle(bytes, 0, false), 0u);
    const RsvpReferee::Verdict v =
        RsvpReferee::Judge({RsvpReferee::Packet(bytes.GetData(), bytes.GetData() + bytes.GetSize())});
    // tshark verifies the sub-messages' checksums, not the Bundle's (the
    // codec tests check that one).
    EXPECT_EQ(v.problems, "");
    // Three checksums are seen, one in the Bundle header and one in each sub-message, and two of
    // them are confirmed. The search for "[incorrect" then shows that the third was left unjudged,
    // not found wrong.
    EXPECT_EQ(v.checksums, 3u);
    EXPECT_EQ(v.correctChecksums, 2u);
    EXPECT_EQ(v.verbose.find("[incorrect"), std::string::npos);
    // Bytes 2 and 3 of the header hold the checksum, high byte first, so 0x12 and 0x34 read as
    // 0x1234.
    EXPECT_EQ(Message::Checksum(bytes, 0, bytes.GetSize()), (bytes[2] << 8) | bytes[3]);
    EXPECT_EQ(v.Values("rsvp.msg"), (Texts{"12", "1", "2"}));
    EXPECT_EQ(v.Values("rsvp.session.tunnel_id"), (Texts{"5", "5"}));
    // The first "1" is the Path's sender; "1" and "2" are the two senders of the Resv.
    EXPECT_EQ(v.Values("rsvp.sender.lsp_id"), (Texts{"1", "1", "2"}));
    EXPECT_EQ(v.Values("rsvp.label.label"), (Texts{"1000", "1001"}));
    // Four hops come from the Path and the last two from the Resv, one per sender.
    EXPECT_EQ(v.Values("rsvp.ero_rro_subobjects.ipv4_hop"),
              (Texts{"20.1.1.2", "20.2.2.2", "2.2.2.2", "20.1.1.1", "20.1.1.2", "20.1.1.2"}));
    // Only the Bundle's own header has the flag set; the sub-messages keep 0x00.
    EXPECT_EQ(v.Values("rsvp.flags"), (Texts{"0x01", "0x00", "0x00"}));
}

namespace {

// tcpdump -vvv over the messages, each in an IPv4 packet of protocol 46.
std::string Tcpdump(const std::vector<RsvpReferee::Packet>& packets)
{
    const std::string dir = Referee::TempDir();
    const std::string input = dir + "/rsvp.hex";
    const std::string pcap = dir + "/rsvp.pcap";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before text2pcap opens it. A named stream would need an explicit close first.
    std::ofstream(input) << RsvpReferee::HexDump(packets);
    int status = 0;
    // The && runs tcpdump only after a successful conversion, and stderr is dropped, so a failed
    // conversion shows up as text missing from the result. The -n keeps addresses numeric, which
    // the searches in the test rely on.
    const std::string out = Referee::RunCommand(
        "text2pcap -q -i 46 " + input + " " + pcap + " 2>/dev/null && tcpdump -vvv -n -r " + pcap + " 2>/dev/null",
        status);
    // Both files go first because rmdir removes only an empty directory.
    std::remove(input.c_str());
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
    return out;
}

}  // namespace

TEST(LiveRSVPMessageReferee, TcpdumpReadsEveryKind)
{
    // The Available check speaks for tshark and text2pcap, so tcpdump is looked up separately
    // through the shell, where a nonzero status means not found.
    if (!RsvpReferee::Available() || std::system("command -v tcpdump >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tcpdump, tshark or text2pcap is not installed";
    }
    // Dereferencing make_unique turns each fixture's result into an lvalue that lives until the
    // whole list is built. The order matters: entries 0 and 5, the P2P Path and the SE Resv, are
    // picked by index for the Bundle.
    std::vector<EmProto_EBlob> messages = {
        EncodedMessage(*std::make_unique<Path>(P2PPath())),         EncodedMessage(*std::make_unique<Path>(P2MPPath())),
        EncodedMessage(*std::make_unique<PathTear>(PathTearOf())),  EncodedMessage(*std::make_unique<PathErr>(PathErrOf())),
        EncodedMessage(*std::make_unique<Resv>(FFResv())),          EncodedMessage(*std::make_unique<Resv>(SEResv())),
        EncodedMessage(*std::make_unique<ResvTear>(ResvTearOf())),  EncodedMessage(*std::make_unique<ResvErr>(ResvErrOf())),
        EncodedMessage(*std::make_unique<ResvConf>(ResvConfOf())),
    };
    Bundle bundle;
    bundle.SetPackets({messages[0], messages[5]});
    EmProto_EBlob bundled;
    bundle.EncodeBundle(bundled, 0, false);
    messages.push_back(bundled);
    std::vector<RsvpReferee::Packet> packets;
    for (const EmProto_EBlob& m : messages) packets.emplace_back(m.GetData(), m.GetData() + m.GetSize());
    const std::string out = Tcpdump(packets);
    // The length of 460 is that of the Bundle built from these two fixtures, so a change to the
    // size of either one changes this text.
    for (const char* kind : {"Path Message (1)", "PathTear Message (5)", "PathErr Message (3)", "Resv Message (2)",
                             "ResvTear Message (6)", "ResvErr Message (4)", "ResvConf Message (7)",
                             "Bundle Message (12), Flags: [Refresh reduction capable], length: 460"}) {
        EXPECT_NE(out.find(std::string("RSVPv1 ") + kind), std::string::npos) << kind;
    }
    // Two Paths, one in the Bundle; nothing cut short.
    size_t paths = 0;
    // The space after "Path" keeps PathTear and PathErr out of the count, and searching from at +
    // 1 moves past the match just counted.
    for (size_t at = out.find("RSVPv1 Path Message"); at != std::string::npos; at = out.find("RSVPv1 Path Message", at + 1)) {
        ++paths;
    }
    // The three are the P2P Path, the P2MP Path and the copy of the P2P Path inside the Bundle.
    EXPECT_EQ(paths, 3u);
    // tcpdump prints this mark where it runs out of data while reading a message.
    EXPECT_EQ(out.find("[|rsvp]"), std::string::npos) << out;
    // Details from inside the objects, in tcpdump's format: the tunnel ID that tshark shows as 5
    // is 0x0005 here. The sub-LSP object comes from the P2MP Path.
    for (const char* text : {"PLR-ID: 10.0.0.10, Avoid-Node-ID: 20.0.0.20", "Session Name: tunnel5",
                             "IPv4 Tunnel EndPoint: 2.2.2.2, Tunnel ID: 0x0005", "Sub-LSP to LSP Object (50)"}) {
        EXPECT_NE(out.find(text), std::string::npos) << text;
    }
}
