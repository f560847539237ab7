// The BGP handler's client commands against the bgpd stand-in: the trace
// of each command number, the requests they turn into (one per distinct
// family, one per statistic, label messages of at most 1800 bytes), bodies
// that end early sending nothing, and the EVPN packets of whole records.
#include <gtest/gtest.h>

#include <algorithm>

#include "bgpHandlerLab.h"
#include "eArchive.h"
#include "eBGPConfigEVPN.h"
#include "eConfigIPRoutePrefix.h"
#include "eConfigIPRouteRange.h"
#include "eDaemonClientBodies.h"
#include "eProtocolMessage.h"
#include "eStatId.h"
#include "eStatList.h"
#include "hostReplies.h"

using namespace bgp_handler_test;
using namespace EBGP;

namespace bgp_client_test {

using Ids = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;
constexpr uint8_t kPort = 12;
constexpr uint8_t kMarkerLevel = 2;

// The payload of a frame body (type at 0): after the header and id list.
std::size_t BodyPayload(const Bytes& body) { return 8 + 4 * std::size_t{Be32(body, 4)}; }

// A client command whose body is what `write` stores.
template <class Write>
EmProto_eHal::EmProto_EProtocolMessage Command(uint32_t type, uint32_t subType, Write write)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    write(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.SetType(type);
    m.SetSubType(subType);
    m.SetData(data);
    return m;
}
EmProto_eHal::EmProto_EProtocolMessage Command(uint32_t type, uint32_t subType = 0)
{
    return Command(type, subType, [](EmProto_EArchive& ar) { ar.PutUnsigned(0); });
}

EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID c;
    c.SetName("tcl");
    c.SetId(7);
    return c;
}

EmProto_eHal::EmProto_ConfigAddressFamilyId Family(uint16_t afi, uint8_t safi)
{
    EmProto_eHal::EmProto_ConfigAddressFamilyId f;
    f.SetAfi(afi);
    f.SetSafi(safi);
    return f;
}

std::vector<EvpnCommandItem> Items(std::size_t n, Ids path, uint32_t value = 0)
{
    std::vector<EvpnCommandItem> out;
    for (std::size_t i = 0; i < n; ++i) {
        EvpnCommandItem item;
        item.flag = (i % 2) == 0;
        item.path = EmProto_EComponentId(path);
        item.value = value + static_cast<uint32_t>(i);
        out.push_back(item);
    }
    return out;
}

class BgpClientFixture : public BgpHandlerFixture {
protected:
    void SetUp() override
    {
        BgpHandlerFixture::SetUp();
        lab = std::make_unique<BgpPort>(kPort);
        lab->Root();
        handler = lab->MakeHandler();
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
        Sent();
    }
    void TearDown() override
    {
        if (handler) handler->Stop();
        BgpHandlerFixture::TearDown();
    }
    bool Run(const EmProto_eHal::EmProto_EProtocolMessage& m) { return handler->ProcessClientMessage(m, Client()); }
    // The BGP frame bodies of the port since the last call, fenced by a
    // trace-level marker the daemon gets after them.
    std::vector<Bytes> Sent()
    {
        EEventDataSetTrace marker(kMarkerLevel);
        handler->SetTraceLevel(marker);
        ++m_markers;
        std::vector<EmProto_Sim::DaemonFrame> all;
        EXPECT_TRUE(testsupport::Eventually([&] {
            all = link.Frames();
            int seen = 0;
            for (const auto& f : all) seen += f.Code() == 4 && f.Option() == kMarkerLevel ? 1 : 0;
            return seen >= m_markers;
        }));
        std::vector<Bytes> out;
        int markers = 0;
        for (std::size_t i = m_frames; i < all.size(); ++i) {
            const auto& f = all[i];
            if (f.Code() == 4 && f.Option() == kMarkerLevel && ++markers == 1) {
                m_frames = i + 1;
                break;
            }
            if (f.app == OV_APP_BGP && f.port == kPort) out.push_back(f.body);
        }
        return out;
    }
    bool Traced(const std::string& text) { return lab->host.Traced(text); }

    std::unique_ptr<BgpPort> lab;
    std::unique_ptr<OvOSProtocolHandler> handler;

private:
    int m_markers = 0;
    std::size_t m_frames = 0;
};


// Every command number traces its name; an unknown one its number at level
// 4; each is handled.
TEST_F(BgpClientFixture, EachCommandTracesItsName)
{
    struct Row {
        uint32_t type;
        uint32_t subType;
        const char* text;
    };
    const Row rows[] = {
        {10, 3, "BGP::OvOSProtocolHandler: Received GetSummary Message\n"},
        {19, 5, "BGP::OvOSProtocolHandler: Received GetBGPRoutes Message\n"},
        {20, 0, "BGP::OvOSProtocolHandler: Received RegisterFor RouteUpdates Message\n"},
        {38, 5, "BGP::OvOSProtocolHandler: Received Install Labels Message\n"},
        {39, 5, "BGP::OvOSProtocolHandler: Received Clear Labels Message\n"},
        {64, 0, "BGP::ProtocolHandler: Received EVPN Flush Remote C-MAC Forwarding Table\n"},
        {65, 0, "BGP::ProtocolHandler: Received EVPN Readvertise C-MAC\n"},
        {66, 0, "BGP::ProtocolHandler: Received EVPN Aliasing Message\n"},
        {67, 0, "BGP::ProtocolHandler: Received EVPN Aliasing Per Tag Message\n"},
        {90, 11, "BGP::ProtocolHandler: Received Route Refresh Message\n"},
        {91, 0, "BGP::OvOSProtocolHandler: Received Unknown message of Type (91)\n"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Run(Command(row.type, row.subType))) << row.type;
        EXPECT_TRUE(Traced(row.text)) << row.type;
    }
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: Flush Remote C-MAC Fwd Table, pkt count 0\n"));
    EXPECT_TRUE(Traced("BGP::ProtocolHandler: Route Refresh Message: Obj is not MultiComponentIdList\n"));
    EXPECT_TRUE(Sent().empty()) << "empty lists, wrong subtypes and command 20 send nothing";
}

TEST_F(BgpClientFixture, InterfaceUpdateAndSwitchToSPmsiTraceTheirNames)
{
    const EmProto_EComponentId path(Ids{3, 1});
    Run(Command(57, 4, [&](EmProto_EArchive& ar) {
        path.SerializeOut(ar);
        ar << true;
    }));
    Run(Command(63, 4, [&](EmProto_EArchive& ar) { path.SerializeOut(ar); }));
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: Received Interface Update Message\n"));
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: Received Switch to S-PMSI Message\n"));
    const std::vector<Bytes> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Be16(sent.back(), 0), OV_BGP_SWITCH_TO_SPMSI);
}

// Families (1,1), (2,1), (1,1): two route requests, (1,1) first; none: one
// request for all families.
TEST_F(BgpClientFixture, RoutesAreAskedOncePerDistinctFamily)
{
    const EmProto_EComponentId path(Ids{3, 2});
    Run(Command(19, 6, [&](EmProto_EArchive& ar) {
        path.SerializeOut(ar);
        ar << std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>{Family(1, 1), Family(2, 1), Family(1, 1)};
    }));
    std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const std::pair<uint16_t, uint16_t> expected[] = {{1, 1}, {2, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Bytes& b = sent[i];
        ASSERT_EQ(Be16(b, 0), OV_BGP_GET_LEARNED_INFO);
        const std::size_t p = BodyPayload(b);
        EXPECT_EQ(Be32(b, p + OV_BGP_CLIENT_ID), 7u);
        EXPECT_EQ(Be16(b, p + OV_BGP_LEARNED_OFF_AFI), expected[i].first);
        EXPECT_EQ(Be16(b, p + OV_BGP_LEARNED_OFF_SAFI), expected[i].second);
        EXPECT_EQ(Be32(b, p + OV_BGP_LEARNED_OFF_VALUE), 0u);
    }
    Run(Command(19, 6, [&](EmProto_EArchive& ar) {
        path.SerializeOut(ar);
        ar.PutUnsigned(0);
    }));
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Be16(sent[0], BodyPayload(sent[0]) + OV_BGP_LEARNED_OFF_AFI), 0);
}

// Three statistics: three summary requests in body order, each for the client.
TEST_F(BgpClientFixture, EachStatisticIsOneSummaryRequest)
{
    std::vector<EmProto_EStatIdCouple> couples;
    for (const char* name : {"a", "b", "c"}) couples.emplace_back(EmProto_EStatId("BGP", name), std::vector<int32_t>{1});
    Run(Command(10, 3, [&](EmProto_EArchive& ar) { ar << couples; }));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Be16(sent[i], 0), OV_BGP_GET_SUMMARY_STATS);
        const std::size_t p = BodyPayload(sent[i]);
        const std::string statistic(reinterpret_cast<const char*>(sent[i].data() + p));
        EXPECT_EQ(statistic, couples[i].id.ToString());
    }
}

// The daemon's answers reach the client: the summary of a statistic as the
// neighbour's statistics list (6/3), an install-labels request as its
// install status (5/7).
TEST_F(BgpClientFixture, TheDaemonsAnswersReachTheClient)
{
    std::string error;
    ASSERT_TRUE(bgpd.ParseState("address 12 our 10.0.0.1\naddress 12 peer 10.0.0.2\nstat 12 opensSent 5\n"
                                "stat 12 peerAS 65001\npeer 12 Established\n",
                                error))
        << error;
    std::vector<EmProto_EStatIdCouple> couples;
    couples.emplace_back(EmProto_EStatId("BGP", "n1"), std::vector<int32_t>{1});
    Run(Command(10, 3, [&](EmProto_EArchive& ar) { ar << couples; }));
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    ASSERT_TRUE(testsupport::Eventually([&] { return !(events = lab->host.Events()).empty(); }));
    EmProto_eHal::EmProto_EOutgoingProtocolMessage inner = testsupport::ProtocolMessageOf(events[0]);
    EXPECT_EQ(events[0].GetClientId().GetName(), "tcl");
    EXPECT_EQ(inner.GetType(), 6u);
    EXPECT_EQ(inner.GetSubType(), 3u);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(inner.GetData(), false);
    unsigned count = 0;
    EmProto_EStatList list;
    ar >> count >> list;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(list.GetId().ToString(), "BGP:BGP:n1");
    std::string text;
    EXPECT_TRUE(list.GetStringStat(1, text));
    EXPECT_EQ(text, "10.0.0.2");
    EXPECT_EQ(list.GetStat(3), 65001);
    EXPECT_EQ(list.GetStat(18), 5);
    EXPECT_EQ(list.GetStatEnumText(65), "Established");
    EXPECT_TRUE(list.GetBoolStat(63));

    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(3);
    for (unsigned i = 0; i < 3; ++i) {
        ranges[i].SetCount(i + 1);
        ranges[i].SetPrefixLength(24);
    }
    Run(Command(38, 4, [&](EmProto_EArchive& out) {
        EmProto_EComponentId(Ids{3, 1}).SerializeOut(out);
        out << uint32_t{5} << uint16_t{6} << uint16_t{7};
        out << ranges;
    }));
    ASSERT_TRUE(testsupport::Eventually([&] { return (events = lab->host.Events()).size() >= 2; }));
    inner = testsupport::ProtocolMessageOf(events[1]);
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 7u);
    EmProto_EArchive status;
    status.SetMode(EmProto_EArchive::kModeLoading);
    status.SetBuffer(inner.GetData(), false);
    EmProto_EComponentId path;
    uint32_t a = 0, g = 0;
    uint16_t b = 0, c = 0, d = 0, e = 0, f = 0;
    std::vector<EmProto_eHal::BasicIPRouteRange> installed;
    status >> path >> a >> b >> c >> d >> e >> f >> g >> installed;
    EXPECT_EQ(a, 5u);
    EXPECT_EQ(b, 1) << "IPv4 entries";
    EXPECT_EQ(c, OV_BGP_LABELS_INSTALL);
    ASSERT_EQ(installed.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(installed[i].GetPrefixLength(), 24u);
        EXPECT_EQ(installed[i].GetCount(), i + 1);
    }
}

// A routes request for IPv4 unicast is answered with the stand-in's
// routes of the object: one 5/5 reply to the client.
TEST_F(BgpClientFixture, TheDaemonsRouteReportReachesTheClient)
{
    std::string error;
    ASSERT_TRUE(bgpd.ParseState("route 2 10.1.0.0/16\nroute 2 10.2.3.0/24\n", error)) << error;
    Run(Command(19, 6, [&](EmProto_EArchive& ar) {
        EmProto_EComponentId(Ids{3, 2}).SerializeOut(ar);
        ar << std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>{Family(1, 1)};
    }));
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    ASSERT_TRUE(testsupport::Eventually([&] { return !(events = lab->host.Events()).empty(); }));
    const EmProto_eHal::EmProto_EOutgoingProtocolMessage inner = testsupport::ProtocolMessageOf(events[0]);
    EXPECT_EQ(events[0].GetClientId().GetId(), 7);
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 5u);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(inner.GetData(), false);
    EmProto_EComponentId path;
    uint16_t afi = 0;
    uint8_t safi = 0;
    uint32_t flags = 0;
    unsigned count = 0;
    ar >> path >> afi >> safi >> flags >> count;
    EXPECT_EQ(path.ToString(), "3.2");
    EXPECT_EQ(afi, 1);
    EXPECT_EQ(safi, 1);
    ASSERT_EQ(count, 2u);
    const std::pair<uint32_t, const char*> expected[] = {{16, "0A 01"}, {24, "0A 02 03"}};
    for (const auto& [bits, hex] : expected) {
        EmProto_eHal::EmProto_ConfigIPRoutePrefix route;
        route.SerializeIn(ar);
        EmProto_EBlob bytes;
        uint32_t length = 0;
        route.GetRouteBytes(bytes, length);
        EXPECT_EQ(length, bits);
        EXPECT_EQ(bytes.ToHexString(), hex);
    }
}

// A body that ends before its last field fails its command: nothing is sent.
TEST_F(BgpClientFixture, ABodyThatEndsEarlySendsNothing)
{
    const EmProto_EComponentId path(Ids{3, 2});
    const auto pathOnly = [&](EmProto_EArchive& ar) { path.SerializeOut(ar); };
    const EmProto_eHal::EmProto_EProtocolMessage cut[] = {
        Command(19, 6, pathOnly),
        Command(38, 4, pathOnly),
        Command(57, 4, pathOnly),
        Command(63, 4, [](EmProto_EArchive&) {}),
        Command(65, 0, [](EmProto_EArchive& ar) { ar.PutUnsigned(2); }),
        Command(90, 12, [](EmProto_EArchive& ar) { ar.PutUnsigned(1); }),
        Command(10, 3, [](EmProto_EArchive& ar) { ar.PutUnsigned(3); }),
    };
    for (const auto& m : cut) EXPECT_TRUE(Run(m)) << m.GetType();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: command 19 refused, its body does not read\n"));
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: GetSummary refused, its body does not read\n"));
}

// Each command's body whole, then ending after its first field, before its
// last field and inside it: only the whole one is sent; each cut one is
// refused as a body that does not read.
TEST_F(BgpClientFixture, ABodyCutShortAnywhereIsRefused)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(3);
    for (auto& r : ranges) {
        r.SetCount(1);
        r.SetPrefixLength(24);
    }
    std::vector<EmProto_EStatIdCouple> couples;
    for (const char* name : {"a", "b"}) couples.emplace_back(EmProto_EStatId("BGP", name), std::vector<int32_t>{1});
    struct Row {
        uint32_t type;
        uint32_t subType;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        std::size_t sent;  // by the whole body
        std::string refused;
    };
    const std::string refused = "BGP::OvOSProtocolHandler: command ";
    const Row rows[] = {
        {19, 6, FieldBodies({PathText({3, 2}), Text(std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>{Family(1, 1)})}),
         1, refused + "19 refused, its body does not read\n"},
        {38, 4, FieldBodies({PathText({3, 1}), Text(uint32_t{5}, uint16_t{6}, uint16_t{7}), Text(ranges)}), 1,
         refused + "38 refused, its body does not read\n"},
        {63, 4, PathBodies({3, 1}), 1, refused + "63 refused, its body does not read\n"},
        {65, 0, FieldBodies({Text(Items(2, {3, 1, 52, 1, 1, 1}))}), 1, refused + "65 refused, its body does not read\n"},
        {10, 3, FieldBodies({Text(couples)}), 2, "BGP::OvOSProtocolHandler: GetSummary refused, its body does not read\n"},
    };
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.type) + " " + c.what);
            auto count = [&] {
                const std::vector<std::string> lines = lab->host.Traces();
                return std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(row.refused) != std::string::npos; });
            };
            const auto before = count();
            EmProto_eHal::EmProto_EProtocolMessage m;
            m.Set(row.type, c.body);
            m.SetSubType(row.subType);
            EXPECT_TRUE(Run(m));
            EXPECT_EQ(Sent().size(), c.whole ? row.sent : 0);
            EXPECT_EQ(count(), before + (c.whole ? 0 : 1));
        }
    }
}

// Install labels of 3 ranges is one message; of 400, messages of at most
// 1800 bytes whose ranges add up to 400.
TEST_F(BgpClientFixture, LabelRangesSplitOverMessagesOfAtMost1800Bytes)
{
    for (const std::size_t n : {std::size_t{3}, std::size_t{400}}) {
        std::vector<EmProto_eHal::BasicIPRouteRange> ranges(n);
        for (auto& r : ranges) {
            r.SetCount(1);
            r.SetPrefixLength(24);
        }
        Run(Command(38, 4, [&](EmProto_EArchive& ar) {
            EmProto_EComponentId(Ids{3, 1}).SerializeOut(ar);
            ar << uint32_t{5} << uint16_t{6} << uint16_t{0x107};
            ar << ranges;
        }));
        const std::vector<Bytes> sent = Sent();
        ASSERT_FALSE(sent.empty()) << n;
        if (n == 3) {
            EXPECT_EQ(sent.size(), 1u);
        } else {
            EXPECT_GT(sent.size(), 1u);
        }
        for (const Bytes& b : sent) {
            EXPECT_EQ(Be16(b, 0), OV_BGP_INSTALL_LABELS);
            EXPECT_LE(b.size() + 4, 1800u);
            EXPECT_EQ(Be16(b, BodyPayload(b) + OV_BGP_LABELS_OFF_OPERATION), 1);
            EXPECT_EQ(b[BodyPayload(b) + OV_BGP_LABELS_OFF_VALUE8 + 1], 7) << "only the low 8 bits";
        }
    }
}

// A flush of 3 segments with 4-id paths: one 75-byte message whose length
// fields hold 71, each record the path as given and its flag.
TEST_F(BgpClientFixture, AFlushOfThreeSegmentsIsOne75ByteMessage)
{
    const auto items = Items(3, {3, 1, 52, 4});
    Run(Command(64, 0, [&](EmProto_EArchive& ar) { ar << items; }));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& b = sent[0];
    EXPECT_EQ(b.size() + 4, 75u);
    EXPECT_EQ(Be16(b, 0), OV_BGP_FLUSH_REMOTE_CMAC_TABLE);
    EXPECT_EQ(Be16(b, 2), 71);
    EXPECT_EQ(Be32(b, 4), 3u);
    EXPECT_EQ(Be32(b, 8), 4u);
    EXPECT_EQ(Be32(b, 8 + 4 + 8), 52u);
    EXPECT_EQ(b[8 + 4 + 16], 1) << "the first item's flag";
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: Flush Remote C-MAC Fwd Table, pkt count 1\n"));
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: ES count 3\n"));
}

// 120 re-advertise items: packets of 50, 50 and 20 records, each traced with
// "Total Size 2000"; 31 aliasing items: 30 and 1, each record with its value.
TEST_F(BgpClientFixture, EvpnItemsGoInNumberedPacketsOfWholeRecords)
{
    struct Row {
        uint32_t command;
        std::size_t items;
        std::vector<uint32_t> counts;
        const char* commandText;
        const char* packetText;
        bool withValue;
    };
    const Row rows[] = {
        {65, 120, {50, 50, 20}, "BGP::OvOSProtocolHandler: Readvertise C-MAC, pkt count 3\n",
         "BGP::OvOSProtocolHandler: C-MAC Range count 20Total Size 2000\n", false},
        {66, 31, {30, 1}, "BGP::OvOSProtocolHandler: Aliasing, pkt count 2\n",
         "BGP::OvOSProtocolHandler: Aliasing Range count 30Total Size 1500\n", true},
        {67, 31, {30, 1}, "BGP::OvOSProtocolHandler: Aliasing Per Tag, pkt count 2\n",
         "BGP::OvOSProtocolHandler: Aliasing Per Tag Range count 1Total Size 1500\n", true},
    };
    for (const Row& row : rows) {
        const auto items = Items(row.items, {3, 1, 52, 1, 1, 1}, 1000);
        Run(Command(row.command, 0, [&](EmProto_EArchive& ar) { ar << items; }));
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), row.counts.size()) << row.command;
        EXPECT_TRUE(Traced(row.commandText)) << row.command;
        EXPECT_TRUE(Traced(row.packetText)) << row.command;
        std::size_t item = 0;
        for (std::size_t k = 0; k < sent.size(); ++k) {
            const Bytes& b = sent[k];
            EXPECT_EQ(Be16(b, 0), OV_BGP_READVERTISE_CMAC + (row.command - 65));
            EXPECT_EQ(Be16(b, 2), b.size()) << "both length fields: the bytes sent less 4";
            ASSERT_EQ(Be32(b, 4), row.counts[k]);
            std::size_t at = 8;
            for (uint32_t r = 0; r < row.counts[k]; ++r, ++item) {
                ASSERT_LE(at + 4, b.size());
                const std::size_t ids = Be32(b, at);
                at += 4 + 4 * ids;
                EXPECT_EQ(b[at], items[item].flag ? 1 : 0);
                at += 1;
                if (row.withValue) {
                    EXPECT_EQ(Be32(b, at), items[item].value);
                    at += 4;
                }
            }
            EXPECT_EQ(at, b.size());
        }
    }
}

// A path longer than its packet form takes is skipped with a level-2 trace;
// the others still go.
TEST_F(BgpClientFixture, AnOverLongPathIsSkipped)
{
    auto items = Items(2, {3, 1, 52, 4});
    items[0].path = EmProto_EComponentId(Ids{3, 1, 52, 4, 5, 6});
    Run(Command(64, 0, [&](EmProto_EArchive& ar) { ar << items; }));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Be32(sent[0], 4), 1u);
    EXPECT_EQ(sent[0].size() + 4, 12u + 21u);
    EXPECT_TRUE(Traced("BGP::OvOSProtocolHandler: item " + items[0].path.ToString() +
                       " skipped, its path is too long\n"));
}

}  // namespace bgp_client_test
