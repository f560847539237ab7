#include <gtest/gtest.h>

#include <sstream>

#include "bgpLearnedMvpnRecords.h"
#include "bgpLearnedTestSupport.h"
#include "eWireBytes.h"

using namespace bgplearned_test;

namespace mvpn_test {

const Bytes kRd = Rd0(100, 1);
const Bytes kOrigin = {192, 0, 2, 1};

Answer One(uint16_t afi, uint32_t count, const Bytes& records)
{
    const auto answers = Decode(MvpnAnswer(afi, count, records));
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Answer{} : answers[0];
}

TableCells Table(const Answer& a, const char* name)
{
    const auto it = a.tables.find(name);
    return it == a.tables.end() ? TableCells{} : it->second;
}

struct Texts {
    std::string type, id;
    std::size_t next = 0;
    std::size_t start = 99;
};

Texts Format(const Bytes& attribute, int bier = 11, std::size_t at = 0)
{
    Bytes payload(at, 0xEE);
    payload.insert(payload.end(), attribute.begin(), attribute.end());
    EmProto_Wire::EWireReader in(payload.data(), payload.size());
    std::ostringstream type, id;
    Texts t;
    t.next = EBGPLearnedInfo::FormatPmsiTunnel(in, at, type, id, t.start, bier);
    t.type = type.str();
    t.id = id.str();
    return t;
}

TEST(BgpLearnedMvpn, NoRecordHandsOverFiveEmptyTablesByFamily)
{
    const Answer v4 = One(1, 0, {});
    EXPECT_EQ(v4.kind, 116);
    EXPECT_EQ(v4.last, 1);
    EXPECT_EQ(One(2, 0, {}).kind, 117);
    const std::pair<const char*, std::size_t> tables[] = {
        {"mvpnIPmsiADRouteTable", 6},        {"mvpnSPmsiADRouteTable", 8},    {"mvpnLeafADRouteTable", 3},
        {"mvpnSourceActiveADRouteTable", 4}, {"mvpnCMulticastRouteTable", 6},
    };
    ASSERT_EQ(v4.tables.size(), 5u);
    for (const auto& [name, n] : tables) EXPECT_EQ(Table(v4, name).columns.size(), n) << name;
}

// After the last record, every table that got no row has its second
// status flag cleared; without records the flags stay as made.
TEST(BgpLearnedMvpn, TablesWithoutRowsClearTheirSecondFlag)
{
    for (const auto& [name, flags] : One(1, 0, {}).flags) EXPECT_EQ(flags, std::make_pair(true, true)) << name;
    const Answer a = One(1, 2, Concat({MvpnSourceActive(kRd, {1}, {2}), MvpnJoin(6, kRd, 1, {1}, {2})}));
    ASSERT_EQ(a.flags.size(), 5u);
    for (const auto& [name, flags] : a.flags) {
        const bool rows = name == "mvpnSourceActiveADRouteTable" || name == "mvpnCMulticastRouteTable";
        EXPECT_EQ(flags, std::make_pair(true, rows)) << name;
    }
    // Records of no table's route type: every table is without rows.
    for (const auto& [name, flags] : One(1, 1, MvpnHead(2, 0)).flags) {
        EXPECT_EQ(flags, std::make_pair(true, false)) << name;
    }
}

TEST(BgpLearnedMvpn, RecordSizesByRouteType)
{
    Bytes other = MvpnHead(2, 0);
    const std::vector<std::pair<Bytes, std::size_t>> sized = {
        {MvpnIPmsi(kRd, kOrigin), 22},
        {MvpnIPmsi(kRd, kOrigin, MvpnIngress(5, 2, {192, 0, 2, 9})), 22 + 25},
        {MvpnSPmsi(kRd, {198, 51, 100, 1}, {232, 1, 1, 1}, kOrigin), 66},
        {MvpnSPmsi(kRd, {198, 51, 100, 1}, {232, 1, 1, 1}, kOrigin, MvpnNoTunnel(0, 1)), 66 + 8},
        {MvpnLeaf(kOrigin, 1, 0, Concat({kRd, kOrigin})), 34},
        {MvpnLeaf(kOrigin, 3, 0, Concat({kRd, Slot({1}), Slot({2}), Slot({3})})), 78},
        {MvpnLeaf(kOrigin, 3, kMvpnFlagPmsi, Concat({kRd, Slot({1}), Slot({2}), Slot({3})}), MvpnNoTunnel(6, 0)), 86},
        {MvpnLeaf(kOrigin, 3, kMvpnFlagPmsi, Concat({kRd, Slot({1}), Slot({2}), Slot({3})}),
                  MvpnBier(11, 0, 1, 2, 2, {10, 0, 0, 1})),
         78 + 30},
        {MvpnLeaf(kOrigin, 9, kMvpnFlagPmsi, {}), 22},
        {MvpnSourceActive(kRd, {1}, {2}), 50},
        {MvpnJoin(6, kRd, 1, {1}, {2}), 54},
        {other, 10},
    };
    for (const auto& [record, size] : sized) {
        ASSERT_EQ(record.size(), size);
        // Followed by a source active route, which must be read right behind.
        const Answer a = One(1, 2, Concat({record, MvpnSourceActive(kRd, {198, 51, 100, 7}, {232, 0, 0, 7})}));
        const TableCells t = Table(a, "mvpnSourceActiveADRouteTable");
        ASSERT_FALSE(t.rows.empty()) << size;
        EXPECT_EQ(t.At(t.rows.size() - 1, "source"), "198.51.100.7") << size;
    }
}

TEST(BgpLearnedMvpn, PmsiRoutesShowTheirTunnelAndLabel)
{
    const Answer a = One(1, 3,
                         Concat({
                             MvpnIPmsi(kRd, kOrigin, MvpnRsvp(16, 7, 9, {192, 0, 2, 9})),
                             MvpnIPmsi(kRd, {192, 0, 2, 2}),
                             MvpnSPmsi(kRd, {198, 51, 100, 1}, {232, 1, 1, 1}, {192, 0, 2, 3},
                                       MvpnPim(4, 17, {239, 1, 1, 1}, {192, 0, 2, 5})),
                         }));
    const TableCells i = Table(a, "mvpnIPmsiADRouteTable");
    ASSERT_EQ(i.rows.size(), 2u);
    EXPECT_EQ(i.At(0, "localNeighbor"), "192.0.2.100");
    EXPECT_EQ(i.At(0, "originatingRouter"), "192.0.2.1");
    EXPECT_EQ(i.At(0, "rd"), "100:1");
    EXPECT_EQ(i.At(0, "tunnelType"), "RSVP-TE P2MP");
    EXPECT_EQ(i.At(0, "tunnelId"), "<Ext. Tunnel ID: 192.0.2.9, Tunnel ID: 7, P2MP ID: 9>");
    EXPECT_EQ(i.At(0, "label"), "16");
    EXPECT_EQ(i.At(1, "tunnelType"), "");
    EXPECT_EQ(i.At(1, "tunnelId"), "");
    EXPECT_EQ(i.At(1, "label"), "0");
    const TableCells s = Table(a, "mvpnSPmsiADRouteTable");
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.At(0, "source"), "198.51.100.1");
    EXPECT_EQ(s.At(0, "group"), "232.1.1.1");
    EXPECT_EQ(s.At(0, "originatingRouter"), "192.0.2.3");
    EXPECT_EQ(s.At(0, "tunnelType"), "PIM-SM");
    EXPECT_EQ(s.At(0, "tunnelId"), "Group Address: 239.1.1.1, Sender Address: 192.0.2.5");
    EXPECT_EQ(s.At(0, "label"), "17");
}

TEST(BgpLearnedMvpn, Ipv6AnswersShowSourceAndGroupUncompressed)
{
    const Answer a = One(2, 2,
                         Concat({MvpnSourceActive(kRd, Doc6(1), Doc6(2)),
                                 MvpnJoin(7, kRd, 4294967295u, Doc6(3), Doc6(4))}));
    const TableCells sa = Table(a, "mvpnSourceActiveADRouteTable");
    EXPECT_EQ(sa.At(0, "source"), "2001:DB8:0:0:0:0:0:1");
    EXPECT_EQ(sa.At(0, "group"), "2001:DB8:0:0:0:0:0:2");
    EXPECT_EQ(sa.At(0, "localNeighbor"), "192.0.2.100");
    const TableCells j = Table(a, "mvpnCMulticastRouteTable");
    EXPECT_EQ(j.At(0, "routeType"), "Source Tree Join");
    EXPECT_EQ(j.At(0, "sourceAs"), "4294967295");
    EXPECT_EQ(j.At(0, "source"), "2001:DB8:0:0:0:0:0:3");
}

TEST(BgpLearnedMvpn, LeafRouteKeys)
{
    const Bytes sKey = Concat({kRd, Slot({198, 51, 100, 1}), Slot({232, 1, 1, 1}), Slot(kOrigin)});
    const Bytes iKey = Concat({kRd, kOrigin});
    const Answer a = One(1, 5,
                         Concat({
                             MvpnLeaf({192, 0, 2, 50}, 3, 0, sKey),
                             MvpnLeaf({192, 0, 2, 50}, 1, 0, iKey),
                             MvpnLeaf({192, 0, 2, 50}, 1, kMvpnFlagPmsi, iKey, MvpnIngress(3, 2, {192, 0, 2, 1})),
                             MvpnLeaf({192, 0, 2, 50}, 3, kMvpnFlagPmsi, sKey, MvpnBier(11, 0, 1, 300, 2, {10, 0, 0, 1})),
                             MvpnLeaf({192, 0, 2, 50}, 3, kMvpnFlagPmsi, sKey, MvpnRsvp(0, 1, 2, kOrigin)),
                         }));
    const TableCells t = Table(a, "mvpnLeafADRouteTable");
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.At(0, "originatingRouter"), "192.0.2.50");
    const std::string s = "Originating Router : 192.0.2.1, RD : 100:1, Source : 198.51.100.1, Group : 232.1.1.1";
    EXPECT_EQ(t.At(0, "routeKey"), s);
    EXPECT_EQ(t.At(1, "routeKey"), "Originating Router: 192.0.2.1, RD : 100:1");
    EXPECT_EQ(t.At(2, "routeKey"),
              "Originating Router: 192.0.2.1, RD : 100:1. <Ingress Replication (I-PMSI) - <IP: 192.0.2.1>>");
    EXPECT_EQ(t.At(3, "routeKey"), s + ". <BIER (S-PMSI) - BFR ID: 300, Sub domain id: 1, BFR Prefix: 10.0.0.1>");
    // Not the BIER type: 8 bytes of tunnel head passed over, no text.
    EXPECT_EQ(t.At(4, "routeKey"), s);
}

TEST(BgpLearnedMvpn, PmsiTunnelTextsPerType)
{
    struct Case {
        Bytes attribute;
        int bier;
        const char* type;
        const char* id;
        std::size_t size;
    };
    const Case cases[] = {
        {MvpnRsvp(0, 65535, 4294967295u, {192, 0, 2, 9}), 11, "RSVP-TE P2MP",
         "<Ext. Tunnel ID: 192.0.2.9, Tunnel ID: 65535, P2MP ID: 4294967295>", 20},
        {MvpnRsvp(0, 7, 9, {192, 0, 2, 9}), 1, "RSVP-TE P2MP", "<Ext. Tunnel ID: 192.0.2.9, Tunnel ID: 7, P2MP ID: 9>",
         20},
        {MvpnBier(11, 0, 3, 513, 2, {10, 0, 0, 1}), 11, "BIER", "BFR ID: 513, Sub domain id: 3, BFR Prefix: 10.0.0.1",
         30},
        {MvpnBier(11, 0, 3, 1, 1, Doc6(1)), 11, "BIER", "BFR ID: 1, Sub domain id: 3, BFR Prefix: 2001:db8::1", 30},
        {MvpnBier(6, 0, 0, 1, 2, {10, 0, 0, 1}), 6, "BIER", "BFR ID: 1, Sub domain id: 0, BFR Prefix: 10.0.0.1", 30},
        {MvpnMldp(0, {192, 0, 2, 1}, MldpTlv(1, {0, 0, 0, 1})), 11, "mLDP P2MP",
         "Root Address: 192.0.2.1,<Type 1(Generic LSP identifier),4,0x00 00 00 01>", 24 + 7},
        {MvpnMldp(0, {192, 0, 2, 1}, {}), 11, "mLDP P2MP", "Root Address: 192.0.2.1,", 24},
        {MvpnMldp(0, {192, 0, 2, 1}, Concat({MldpTlv(3, {0xAB}), MldpTlv(9, {1, 2})})), 11, "mLDP P2MP",
         "Root Address: 192.0.2.1,<Type 3(Transit IPv4 Source TLV type),1,0xab><Type 9,2,0x01 02>", 24 + 4 + 5},
        {MvpnIngress(0, 2, {192, 0, 2, 1}), 11, "Ingress Replication", "<IP: 192.0.2.1>", 25},
        {MvpnIngress(0, 1, Doc6(5)), 11, "Ingress Replication", "<IP: 2001:db8::5>", 25},
        {MvpnPim(3, 0, {232, 1, 1, 1}, {192, 0, 2, 7}), 11, "PIM-SSM",
         "Group Address: 232.1.1.1, P-Root Node Address: 192.0.2.7", 40},
        {MvpnNoTunnel(0, 0), 11, "None", "<None>", 8},
        {MvpnNoTunnel(5, 0), 11, "None", "<None>", 8},
        {MvpnNoTunnel(7, 0), 11, "None", "<None>", 8},
    };
    for (const Case& c : cases) {
        const Texts t = Format(c.attribute, c.bier, 3);
        EXPECT_EQ(t.type, c.type) << c.id;
        EXPECT_EQ(t.id, c.id);
        EXPECT_EQ(t.next, 3 + c.size) << c.id;
        EXPECT_EQ(t.start, 3u);
    }
}

TEST(BgpLearnedMvpn, LongMldpOpaqueValuesAreCutButSkippedWhole)
{
    // Each TLV's text is 133 characters long: after two the identifier
    // text is past 255 characters and the third is replaced by "...".
    Bytes opaque;
    for (int i = 0; i < 4; ++i) opaque = Concat({opaque, MldpTlv(2, Bytes(40, 0x11))});
    const Texts t = Format(MvpnMldp(0, {192, 0, 2, 1}, opaque));
    EXPECT_EQ(t.next, 24 + opaque.size());
    EXPECT_EQ(t.id.substr(t.id.size() - 3), "...");
    EXPECT_EQ(t.id.find("<Type 2,40,0x11"), std::string("Root Address: 192.0.2.1,").size());

    // One value longer than its text can hold: the hexadecimal text stops
    // at 255 characters.
    const Texts big = Format(MvpnMldp(0, {192, 0, 2, 1}, MldpTlv(1, Bytes(300, 0x22))));
    const std::string head = "Root Address: 192.0.2.1,<Type 1(Generic LSP identifier),300,";
    ASSERT_EQ(big.id.substr(0, head.size()), head);
    EXPECT_EQ(big.id.size(), head.size() + 255 + 1);
    EXPECT_EQ(big.next, 24 + 303u);
}

TEST(BgpLearnedMvpn, TunnelsAndRecordsPastTheAnswerEndIt)
{
    Bytes attribute = MvpnMldp(0, {192, 0, 2, 1}, MldpTlv(1, {0, 0, 0, 1}));
    attribute.pop_back();
    EXPECT_EQ(Format(attribute).next, 0u);
    EXPECT_EQ(Format(MvpnNoTunnel(1, 0)).next, 0u);

    Bytes cut = MvpnIPmsi(kRd, kOrigin, MvpnIngress(5, 2, {192, 0, 2, 9}));
    cut.pop_back();
    const Answer a = One(2, 2, Concat({MvpnSourceActive(kRd, {1}, {2}), cut}));
    EXPECT_EQ(Table(a, "mvpnSourceActiveADRouteTable").rows.size(), 1u);
    EXPECT_TRUE(Table(a, "mvpnIPmsiADRouteTable").rows.empty());
    EXPECT_EQ(a.last, 0);
}

TEST(BgpLearnedMvpn, TheBierCodeComesFromItsSource)
{
    const Bytes key = Concat({kRd, Slot({1}), Slot({2}), Slot(kOrigin)});
    const Bytes answer = MvpnAnswer(1, 1, MvpnLeaf(kOrigin, 3, kMvpnFlagPmsi, key, MvpnBier(20, 0, 1, 2, 2, {10, 0, 0, 1})));
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    EXPECT_EQ(learned.BierTunnelType(), 11);
    learned.SetBierTunnelTypeSource([] { return uint8_t{20}; });
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    ASSERT_EQ(recorder.answers.size(), 1u);
    const TableCells t = recorder.answers[0].tables.at("mvpnLeafADRouteTable");
    EXPECT_NE(t.At(0, "routeKey").find("<BIER (S-PMSI) - BFR ID: 2"), std::string::npos) << t.At(0, "routeKey");
}

}  // namespace mvpn_test
