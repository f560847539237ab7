#include <gtest/gtest.h>

#include <sstream>

#include "bgpLearnedEvpnRecords.h"
#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace evpn_test {

const std::string kNa = "removePacket[ NA ]";

Answer One(uint32_t count, const Bytes& records)
{
    const auto answers = Decode(EvpnAnswer(count, records));
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Answer{} : answers[0];
}

TableCells Table(uint32_t count, const Bytes& records, const char* name)
{
    const Answer a = One(count, records);
    const auto it = a.tables.find(name);
    return it == a.tables.end() ? TableCells{} : it->second;
}

Bytes Sid(uint8_t n) { return Doc6(n); }

TEST(BgpLearnedEvpn, NoRecordHandsOverFiveEmptyTablesAsTheLastPart)
{
    const Answer a = One(0, {});
    EXPECT_EQ(a.kind, 108);
    EXPECT_EQ(a.last, 1);
    EXPECT_EQ(a.ids, (std::vector<uint32_t>{3, 7}));
    const std::pair<const char*, std::size_t> tables[] = {
        {"evpnMacIpTable", 17}, {"evpnMulticastTable", 8}, {"evpnESegmentTable", 5},
        {"evpnEADTable", 19},   {"evpnIPPrefixTable", 12},
    };
    ASSERT_EQ(a.tables.size(), 5u);
    for (const auto& [name, n] : tables) {
        EXPECT_EQ(a.tables.at(name).columns.size(), n) << name;
        EXPECT_TRUE(a.tables.at(name).rows.empty()) << name;
    }
}

// At the end of an answer with records, a table that got rows keeps its
// first status flag, one that got none has its second cleared; an answer
// without records leaves both set on every table.
TEST(BgpLearnedEvpn, AnAnswersTablesFlagWhetherTheyGotRows)
{
    const Answer none = One(0, {});
    ASSERT_EQ(none.flags.size(), 5u);
    for (const auto& [name, flags] : none.flags) EXPECT_EQ(flags, std::make_pair(true, true)) << name;

    const Answer macIp = One(2, Concat({MacIp({}), MacIp({})}));
    ASSERT_EQ(macIp.flags.size(), 5u);
    for (const auto& [name, flags] : macIp.flags) {
        EXPECT_EQ(flags, std::make_pair(true, name == "evpnMacIpTable")) << name;
    }
}

TEST(BgpLearnedEvpn, TheMinimalMacIpBodyIs77Bytes)
{
    const Bytes record = MacIp({});
    ASSERT_EQ(record.size(), 3u + 77u);
    const TableCells t = Table(2, Concat({record, record}), "evpnMacIpTable");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "macAddress"), "00:11:22:33:44:55");
    EXPECT_EQ(t.At(0, "macPrefixLength"), "48");
    EXPECT_EQ(t.At(0, "esi"), "00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(t.At(0, "nextHop"), "192.0.2.1");
    EXPECT_EQ(t.At(0, "rd"), "65000:1");
    for (const char* column : {"label1", "label2", "iP", "sequenceNumber", "remotePeerMacAddress", "nEncapTypes"}) {
        EXPECT_EQ(t.At(1, column), kNa) << column;
    }
    EXPECT_EQ(t.At(0, "srv6Sid"), "");
    EXPECT_EQ(t.At(0, "l3Srv6Sid"), "");
    EXPECT_EQ(t.At(0, "color"), "");
}

TEST(BgpLearnedEvpn, MacIpPresenceBytesEachBringTheirItem)
{
    MacIpBody m;
    m.flags = 0x03;
    m.peerPresent = 1;
    m.peerMac = {0xAA, 0xBB, 0xCC, 0, 0, 1};
    m.esi = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    m.tag = 100;
    m.label1 = 16;
    m.label2 = 17;
    m.sequence = 5;
    m.ipPresent = 1;
    m.ip = Doc6(7);
    m.encap = 0x05;
    const TableCells t = Table(1, MacIp(m), "evpnMacIpTable");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "defaultGateway"), "1");
    EXPECT_EQ(t.At(0, "stickyMac"), "1");
    EXPECT_EQ(t.At(0, "remotePeerMacAddress"), "aa:bb:cc:00:00:01");
    EXPECT_EQ(t.At(0, "esi"), "00 11 22 33 44 55 66 77 88 99");
    EXPECT_EQ(t.At(0, "ethernetTag"), "100");
    EXPECT_EQ(t.At(0, "label1"), "16");
    EXPECT_EQ(t.At(0, "label2"), "17");
    EXPECT_EQ(t.At(0, "sequenceNumber"), "5");
    EXPECT_EQ(t.At(0, "iP"), "2001:DB8:0:0:0:0:0:7");
    EXPECT_EQ(t.At(0, "nEncapTypes"), "VXLAN,MPLS");

    MacIpBody only1;
    only1.label1 = 16;
    only1.ipPresent = 2;  // not 1: no address follows
    const TableCells one = Table(2, Concat({MacIp(only1), MacIp({})}), "evpnMacIpTable");
    ASSERT_EQ(one.rows.size(), 2u);
    EXPECT_EQ(one.At(0, "label1"), "16");
    EXPECT_EQ(one.At(0, "label2"), kNa);
    EXPECT_EQ(one.At(0, "iP"), kNa);
}

TEST(BgpLearnedEvpn, Srv6SidBlock)
{
    struct Case {
        std::vector<Bytes> sids;
        uint8_t colorPresent;
        const char* sid;
        const char* second;
        const char* color;
        bool encapShown;
    };
    const Case cases[] = {
        {{}, 1, "", "", "7", true},
        {{Sid(1)}, 0, "2001:DB8:0:0:0:0:0:1", "", "", false},
        {{Sid(1), Sid(2)}, 1, "2001:DB8:0:0:0:0:0:1", "2001:DB8:0:0:0:0:0:2", "7", false},
        {{Sid(1), Sid(2), Sid(3)}, 2, "2001:DB8:0:0:0:0:0:1", "2001:DB8:0:0:0:0:0:2", "", false},
    };
    for (const Case& c : cases) {
        MacIpBody m;
        m.encap = 0x01;
        m.sids = EvpnSids(c.sids, c.colorPresent, 7);
        const TableCells t = Table(2, Concat({MacIp(m), MacIp({})}), "evpnMacIpTable");
        ASSERT_EQ(t.rows.size(), 2u) << c.sids.size();
        EXPECT_EQ(t.At(0, "srv6Sid"), c.sid);
        EXPECT_EQ(t.At(0, "l3Srv6Sid"), c.second);
        EXPECT_EQ(t.At(0, "color"), c.color);
        EXPECT_EQ(t.At(0, "nEncapTypes"), c.encapShown ? "VXLAN" : kNa);
    }
}

TEST(BgpLearnedEvpn, EncapsulationNames)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0x05, "VXLAN,MPLS"}, {0x1F, "VXLAN,NVGRE,MPLS,MPLS IN GRE,VXLAN GPE"}, {0x08, "MPLS IN GRE"},
        {0x20, " "},          {0x00, " "},
    };
    for (const auto& [byte, text] : cases) {
        std::ostringstream out;
        EXPECT_EQ(EBGPLearnedInfo::WriteEncapsulationNames(byte, out), std::string(text) != " ");
        EXPECT_EQ(out.str(), text);
    }
}

TEST(BgpLearnedEvpn, InclusiveMulticastTunnelsAndWhereTheirSidBlockStarts)
{
    Record mldp;
    mldp.U8(1).U8(0).Be16(1).U8(4).Zeros(3).Raw({192, 0, 2, 1}).Be16(5).Zeros(2).Raw({1, 0, 2, 0, 1});
    Record rsvp;
    rsvp.Be16(7).Zeros(2).Be32(9).Raw({192, 0, 2, 5});
    Record pim;
    pim.U8(1).Raw(Slot({232, 1, 1, 1})).Raw(Slot({192, 0, 2, 6}));
    Record ir;
    ir.U8(1).Raw(Slot({192, 0, 2, 2}));
    struct Case {
        uint8_t flags;
        Bytes tunnel;
        std::size_t sidsAt;  // from the body's start
    };
    const Case cases[] = {
        {0, {}, 48},
        {1, Pmsi(6, 3, ir.Get()), 73},
        {1, Pmsi(2, 3, mldp.Get()), 77},
        {1, Pmsi(1, 3, rsvp.Get()), 68},
        {1, Pmsi(3, 3, pim.Get()), 89},
        {1, Pmsi(0, 3, {}), 56},
    };
    for (const Case& c : cases) {
        const Bytes record = Imet({192, 0, 2, 1}, {192, 0, 2, 2}, 0x04, 10, c.flags, c.tunnel,
                                  EvpnSids({Sid(9)}, 1, 4));
        ASSERT_EQ(record.size(), 3 + c.sidsAt + 4 + 16 + 5);
        const TableCells t = Table(2, Concat({record, record}), "evpnMulticastTable");
        ASSERT_EQ(t.rows.size(), 2u) << c.sidsAt;
        EXPECT_EQ(t.At(1, "srv6Sid"), "2001:DB8:0:0:0:0:0:9") << c.sidsAt;
        EXPECT_EQ(t.At(1, "color"), "4");
        EXPECT_EQ(t.At(1, "originatorsIp"), "192.0.2.1");
        EXPECT_EQ(t.At(1, "ethernetTag"), "10");
        EXPECT_EQ(t.At(1, "nEncapTypes"), kNa);
        if (c.flags == 0) {
            EXPECT_EQ(t.At(0, "tunnelId"), kNa);
        } else {
            EXPECT_NE(t.At(0, "tunnelId").find("Label : 3"), std::string::npos) << t.At(0, "tunnelId");
        }
    }
    const TableCells irRow = Table(1, Imet({192, 0, 2, 1}, Doc6(2), 0, 0, 1, Pmsi(6, 3, ir.Get())), "evpnMulticastTable");
    EXPECT_NE(irRow.At(0, "tunnelId").find("Ingress Replication"), std::string::npos);
    EXPECT_NE(irRow.At(0, "tunnelId").find("192.0.2.2"), std::string::npos);
    EXPECT_EQ(irRow.At(0, "nextHop"), "2001:DB8:0:0:0:0:0:2");
}

TEST(BgpLearnedEvpn, EthernetSegmentDfElection)
{
    struct Case {
        uint8_t dfFlags;
        uint8_t df;
        const char* text;
    };
    const Case cases[] = {{1, 3, " "}, {0, 1, "non-DF"}, {0, 2, "non-DF"}, {0, 3, "DF"}, {0, 7, "DF"}};
    Record rd1;
    rd1.Be16(1).Raw({192, 0, 2, 1}).Be16(42);
    for (const Case& c : cases) {
        const Bytes record = Segment(Bytes(10, 0x01), {192, 0, 2, 4}, 0x02, c.dfFlags, rd1.Get(), c.df);
        ASSERT_EQ(record.size(), 3u + 40u);
        const TableCells t = Table(1, record, "evpnESegmentTable");
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.At(0, "dfElection"), c.text);
        EXPECT_EQ(t.At(0, "eviId"), "42");
        EXPECT_EQ(t.At(0, "originIp"), "192.0.2.4");
        EXPECT_EQ(t.At(0, "nEncapTypes"), "NVGRE");
        EXPECT_EQ(t.At(0, "esi"), "01 01 01 01 01 01 01 01 01 01");
    }
    const TableCells none = Table(1, Segment(Bytes(10, 0), {192, 0, 2, 4}, 0, 0, rd1.Get(), 0), "evpnESegmentTable");
    EXPECT_EQ(none.At(0, "nEncapTypes"), kNa);
}

TEST(BgpLearnedEvpn, AutoDiscoveryVpwsColumns)
{
    const char* const vpwsColumns[] = {"primaryPe", "backupPe", "cwPresent", "l2Mtu", "l2MtuMatch",
                                       "fxcType", "fxcTypeMatch", "vlanNormalization"};
    const TableCells bare = Table(1, Ead({}), "evpnEADTable");
    ASSERT_EQ(bare.rows.size(), 1u);
    EXPECT_EQ(bare.At(0, "esiLabel"), "0");
    EXPECT_EQ(bare.At(0, "labels"), "0");
    EXPECT_EQ(bare.At(0, "isBorderGateway"), kNa);
    EXPECT_EQ(bare.At(0, "vpwsServiceInstanceStatus"), kNa);
    for (const char* column : vpwsColumns) EXPECT_EQ(bare.At(0, column), kNa) << column;

    EadBody instantiated;
    instantiated.vpws = 1;
    instantiated.status = 0x01;
    const TableCells status = Table(1, Ead(instantiated), "evpnEADTable");
    EXPECT_EQ(status.At(0, "vpwsServiceInstanceStatus"), "Instantiated");
    for (const char* column : vpwsColumns) EXPECT_EQ(status.At(0, column), kNa) << column;

    EadBody full;
    full.borderGateway = 1;
    full.esi = {6, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    full.esiLabel = 20;
    full.label = 30;
    full.vpws = 1;
    full.status = 0x0E;
    full.control = 0x1F;
    full.mtu = 0xFFFF;
    full.sids = EvpnSids({Sid(5)}, 1, 9);
    const TableCells t = Table(2, Concat({Ead(full), Ead({})}), "evpnEADTable");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "isBorderGateway"), "Yes");
    EXPECT_EQ(t.At(0, "esiLabel"), "20");
    EXPECT_EQ(t.At(0, "labels"), "30");
    EXPECT_EQ(t.At(0, "primaryPe"), "Yes");
    EXPECT_EQ(t.At(0, "backupPe"), "Yes");
    EXPECT_EQ(t.At(0, "cwPresent"), "Yes");
    EXPECT_EQ(t.At(0, "vpwsServiceInstanceStatus"), "Not Instantiated");
    EXPECT_EQ(t.At(0, "l2Mtu"), "-1");
    EXPECT_EQ(t.At(0, "l2MtuMatch"), "Yes");
    EXPECT_EQ(t.At(0, "fxcType"), "VLAN-Aware");
    EXPECT_EQ(t.At(0, "fxcTypeMatch"), "Yes");
    EXPECT_EQ(t.At(0, "vlanNormalization"), "VPWS");
    EXPECT_EQ(t.At(0, "srv6Sid"), "2001:DB8:0:0:0:0:0:5");
    EXPECT_EQ(t.At(0, "color"), "9");

    EadBody normalised;
    normalised.vpws = 1;
    normalised.status = 0x02;
    normalised.control = 0x70;
    const TableCells n = Table(1, Ead(normalised), "evpnEADTable");
    EXPECT_EQ(n.At(0, "fxcType"), "VLAN-Unaware");
    EXPECT_EQ(n.At(0, "vlanNormalization"), "Single");
    EXPECT_EQ(n.At(0, "primaryPe"), "No");
    EXPECT_EQ(n.At(0, "l2MtuMatch"), "No");
}

TEST(BgpLearnedEvpn, IpPrefixUnderlayAndRouterMac)
{
    IpPrefixBody plain;
    const TableCells t = Table(1, IpPrefix(plain), "evpnIPPrefixTable");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "ipPrefix"), "10.1.2.0");
    EXPECT_EQ(t.At(0, "ipPrefixLength"), "24");
    EXPECT_EQ(t.At(0, "gatewayIp"), "192.0.2.9");
    EXPECT_EQ(t.At(0, "underlyingNHop"), kNa);
    EXPECT_EQ(t.At(0, "remotePeerMacAddress"), kNa);

    struct Case {
        int underlyingPresent;
        uint8_t macPresent;
        const char* underlying;
        const char* mac;
    };
    const Case cases[] = {
        {0, 1, nullptr, "02:00:00:00:00:01"},
        {1, 1, "192.0.2.10", "02:00:00:00:00:01"},
        {2, 2, nullptr, "00:00:00:00:00:00"},
    };
    for (const Case& c : cases) {
        IpPrefixBody p;
        p.underlay = 1;
        p.underlyingPresent = c.underlyingPresent;
        p.macPresent = c.macPresent;
        p.label = 77;
        p.tag = 3;
        const TableCells r = Table(2, Concat({IpPrefix(p), IpPrefix(plain)}), "evpnIPPrefixTable");
        ASSERT_EQ(r.rows.size(), 2u) << c.underlyingPresent;
        EXPECT_EQ(r.At(0, "underlyingNHop"), c.underlying ? c.underlying : kNa);
        EXPECT_EQ(r.At(0, "remotePeerMacAddress"), c.mac);
        EXPECT_EQ(r.At(0, "mplsLabel"), "77");
        EXPECT_EQ(r.At(0, "ethernetTag"), "3");
        EXPECT_EQ(r.At(0, "rd"), "65000:5");
    }
}

TEST(BgpLearnedEvpn, AnUnknownCodeOrARecordPastTheAnswerEndsItWithTheRowsBefore)
{
    const Bytes good = MacIp({});
    const Bytes unknown = EvpnRecord(4, Bytes(80, 0));
    const Answer a = One(3, Concat({good, unknown, good}));
    EXPECT_EQ(a.tables.at("evpnMacIpTable").rows.size(), 1u);
    EXPECT_EQ(a.last, 0);

    Bytes cut = Concat({good, good});
    cut.pop_back();
    EXPECT_EQ(Table(2, cut, "evpnMacIpTable").rows.size(), 1u);

    // A SID count larger than the answer could hold.
    MacIpBody huge;
    huge.sids = {0xFF, 0xFF, 0xFF, 0x0F};
    EXPECT_TRUE(Table(1, MacIp(huge), "evpnMacIpTable").rows.empty());
}

}  // namespace evpn_test
