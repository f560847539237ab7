// PCEP reports of the database (NSM type 81): the records of learned LSPs
// and of configured identifiers, their labels, and how a report is split
// into messages and a refused send is logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "eISISClv.h"
#include "eISISClvSid.h"
#include "eISISL3NetworkTopology.h"
#include "isisEngineTestSupport.h"
#include "testsupport/temporaryRoot.h"
#include "isisTestSupport.h"

namespace isis_pcep_test {

using isisengine_test::Harness;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;
using Bytes = std::vector<uint8_t>;

// A handler that records type-81 messages whole, header written, and can
// refuse them.
class PcepNsm : public EISISNSMMessageHandler {
public:
    PcepNsm() : EISISNSMMessageHandler(nullptr, 1) {}
    // The header is written into the caller's buffer before the copy is taken, so a recorded
    // message is what would have gone out. bodyLength does not include the header, hence the sum.
    // Refused messages are recorded as well, which lets a test examine a send that failed.
    int SentToNSM(uint8_t* buffer, int bodyLength, uint8_t type) override
    {
        WriteHeader(buffer, type, bodyLength);
        if (type == kPcepReport) messages.emplace_back(buffer, buffer + kHeaderSize + bodyLength);
        return refuse ? kRefused : kSent;
    }
    std::vector<Bytes> messages;
    bool refuse = false;
};

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// Copies the octets because the field may be unaligned, and leaves them in host byte order, which
// is how the reports carry their numbers. at() throws if the offset is outside the message.
uint16_t U16(const Bytes& b, std::size_t at)
{
    uint16_t v;
    std::memcpy(&v, &b.at(at), 2);
    return v;
}

uint32_t U32(const Bytes& b, std::size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b.at(at), 4);
    return v;
}

// The counterpart of U32: expected records are built in host byte order too, so the comparisons do
// not depend on the machine.
Bytes H32(uint32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes H16(uint16_t v)
{
    Bytes b(2);
    std::memcpy(b.data(), &v, 2);
    return b;
}

// Joins the fields in the order given and adds no padding between them, so expected records are
// packed.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Layout: a type octet 1, a 16-bit length, SID, label, address family and address. The length
// covers the whole record including type and length: 1 + 2 + 4 + 4 + 1 + 4 = 16 for IPv4 and 28
// with a 16-octet IPv6 address.
Bytes PrefixRecord(uint32_t sid, uint32_t label, const char* prefix)
{
    const EmProto_EIPAddress a = Ip(prefix);
    const bool v6 = a.IsIPv6();
    return Cat({{1}, H16(v6 ? 28 : 16), H32(sid), H32(label), {static_cast<uint8_t>(v6 ? 2 : 1)},
                Bytes(a.GetAddressBytes(), a.GetAddressBytes() + (v6 ? 16 : 4))});
}

// One CLV with a /32 route for each entry, each route carrying one Prefix-SID. The flags apply to
// all its entries, so tests that mix flags add several CLVs. Of the values used, 0x40 is the N
// flag and 0x08 the V flag (RFC 8667).
std::unique_ptr<EISISClvExIPERI> Prefixes(const std::vector<std::pair<const char*, uint32_t>>& entries, uint8_t flags)
{
    auto clv = std::make_unique<EISISClvExIPERI>();
    for (const auto& [p, sid] : entries) {
        EISISClvExIPERI::RouteData route;
        route.SetPrefix(Ip(p), 32);
        auto s = std::make_unique<EISISSubClvPrefixIPv4Sid>();
        s->value.sid = sid;
        s->value.flags = flags;
        s->value.valueLength = 4;
        route.AddSubClv(std::move(s));
        clv->AddRoute(route);
    }
    return clv;
}

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // first label, size

// With the default ranges, indexes 0 to 99 map to labels from 16000 and indexes 100 to 199 to
// labels from 20000.
std::unique_ptr<EISISClvRouterCapability> Capability(const Ranges& ranges = {{16000, 100}, {20000, 100}})
{
    return IsisTest::SrgbCapability(ranges);
}

struct PcepReport : testing::Test {
    // The clock the lifetimes of received copies run out on.
    EmProto_Clock::ScopedManualClock clock{100000};
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    std::unique_ptr<Harness> db;
    // A view of the handler that handler.connected owns; it is valid as long as that handler is
    // not replaced.
    PcepNsm* nsm = nullptr;
    EISISRouter* router = nullptr;

    PcepReport()
    {
        handler.SetPort(port.port);
        auto owned = std::make_unique<PcepNsm>();
        // The raw pointer is taken before the move, since owned is empty afterwards.
        nsm = owned.get();
        handler.connected = std::move(owned);
        router = &port.AddRouter({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        router->SetSrEnabled(true);
        // Comes last, because the database is built over the handler and the port that the lines
        // above prepare.
        MakeDb();
    }
    // The engine is held twice, here and in the database's list. Clearing the list leaves the
    // member as the holder, and as it is declared after db it is destroyed first, while the
    // database it points to still exists.
    ~PcepReport() override { db->stateMachines.clear(); }
    // A fresh database of the router with a PCEP client, in place of the
    // last one.
    void MakeDb()
    {
        // The old engine keeps a plain pointer to the old database, so both references to it are
        // dropped before that database is replaced. On the first call there is no database yet.
        if (db) db->stateMachines.clear();
        engine.reset();
        db = std::make_unique<Harness>(handler, port, &trace, 1, 1);
        // Registers the client that reports are made for. With this bit cleared, an arriving LSP
        // sends nothing, as a later test shows.
        db->clientFlags |= EISISLinkStateDB::kLsdbClient;
        const EmProto_EComponentId path(IsisPort::LsdbPath(1, 1));
        engine.reset(new EISISStateMachine(&port.port, db.get(), path, 1));
        // An arbitrary value that can be recognised again: the report header carries it at offset
        // 11.
        engine->ifIndex = 7;
        db->stateMachines.push_back(engine);
    }
    // The device under test (system id zero while no circuit names one):
    // its LSP 0 with its SR capability.
    void IndexDut()
    {
        EIsisLSP lsp = isisengine_test::Lsp(0, 0, 0);
        lsp.GetPdu()->AddClv(ShareClv(Capability()));
        Index(lsp);
    }
    // Writes straight into the index that the reports read, past ReceiveLSP, so nothing is sent at
    // this point. Indexing another LSP with the same id replaces the earlier PDU.
    void Index(EIsisLSP& lsp) { db->processedLspContents[lsp.GetLspId()].pdu = lsp.pdu; }
    // The records of a one-LSP report (after the 19-byte header).
    Bytes RecordsOf(EIsisLSP& lsp, bool withdraw = false)
    {
        nsm->messages.clear();
        // Looked up anew on each call, so a test may change the indexed capability between calls.
        // When none is found, a null pointer is passed and the labels become 0.
        const auto dut = db->FindNeighborRouterCapability(nullptr);
        db->SendReceivedLSPInfoToPCEP(*lsp.GetPdu(), dut ? &*dut : nullptr, nullptr, withdraw, 0);
        // No message at all is returned as an empty result, which lets tests check for the absence
        // of records directly.
        if (nsm->messages.empty()) return {};
        EXPECT_EQ(nsm->messages.size(), 1u);
        return Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].end());
    }

    boost::shared_ptr<EISISStateMachine> engine;
};

TEST_F(PcepReport, ConfiguredIndexesResolveThroughTheRangesInOrder)
{
    const std::vector<std::pair<uint32_t, uint32_t>> srgb = {{16000, 100}, {20000, 100}};
    // Index 5 lies in the first range: 16000 + 5. Index 150 is past its 100 labels, so 50 remain
    // for the second: 20050. Index 100 is the first one of the second range. Index 250 is beyond
    // both, 200 labels in all, and comes back unchanged.
    const std::pair<uint32_t, uint32_t> cases[] = {{5, 16005}, {150, 20050}, {100, 20000}, {250, 250}};
    for (const auto& [index, label] : cases) EXPECT_EQ(EISISLinkStateDB::ConfiguredSidLabel(index, false, srgb), label);
    EXPECT_EQ(EISISLinkStateDB::ConfiguredSidLabel(5, true, srgb), 5u) << "a label stands for itself";
}

TEST_F(PcepReport, AdjacencySidsOfLearnedLsps)
{
    IndexDut();
    // Builds an LSP with one neighbour and one Adj-SID of value 24001, with the link's two
    // addresses if asked for. Only the flags, the addresses and the fragment number differ between
    // the cases.
    auto adjacency = [](uint8_t flags, bool addresses, uint8_t fragment) {
        EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, fragment);
        auto clv = std::make_unique<EISISClvExISReachability>();
        EISISClvExISReachability::NeighborData entry;
        entry.neighborId = EIsisPseudonodeId(EIsisRouterId(0x0E0E0E0E, 0), 0);
        auto sid = std::make_unique<EISISSubSClvAdjSid>();
        // In the Adj-SID flags (RFC 8667) 0x20 is V, the value is a label, and 0x10 is L, it is
        // local. So 0x30 marks a label and 0x10 alone an index.
        sid->flags = flags;
        sid->sids = {24001};
        sid->valueLength = 3;
        entry.AddSubClv(std::move(sid));
        if (addresses) {
            auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
            local->address = Ip("10.1.0.1");
            entry.AddSubClv(std::move(local));
            auto far = std::make_unique<ESubClvIPv4NeighborAddress>();
            far->address = Ip("10.1.0.2");
            entry.AddSubClv(std::move(far));
        }
        clv->AddNeighbor(entry);
        lsp.GetPdu()->AddClv(ShareClv(std::move(clv)));
        return lsp;
    };
    EIsisLSP both = adjacency(0x30, true, 0);
    // Type 2, then length, label, a flag octet and the local and neighbour addresses: 1 + 2 + 4 +
    // 1 + 4 + 4 = 16. Without addresses the record ends after the label, at 7 octets.
    EXPECT_EQ(RecordsOf(both), Cat({{2}, H16(16), H32(24001), {0x03, 10, 1, 0, 1, 10, 1, 0, 2}}));
    EXPECT_EQ(nsm->messages[0][8], 0x02) << "learned, announced";
    EIsisLSP bare = adjacency(0x30, false, 0);
    EXPECT_EQ(RecordsOf(bare), Cat({{2}, H16(7), H32(24001)})) << "no flag byte without addresses";
    EIsisLSP index = adjacency(0x10, true, 0);
    EXPECT_TRUE(RecordsOf(index).empty()) << "an index Adj-SID (no V) gives no record";
    EIsisLSP later = adjacency(0x30, true, 1);
    // The contents equal those of the first case, flags and addresses included, so the fragment
    // number alone suppresses the record.
    EXPECT_TRUE(RecordsOf(later).empty()) << "only fragment 0 carries adjacencies";
}

TEST_F(PcepReport, PrefixSidsOfLearnedLsps)
{
    IndexDut();
    EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, 0);
    lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.1", 5}, {"10.0.0.2", 150}}, 0x40)));
    lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.3", 7}}, 0x00)));
    // With V set the value is a label already. The entry 16 proves it: taken as an index it would
    // give 16016. The entry 250 would stay 250 in any case, being beyond both ranges.
    lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.4", 250}, {"10.0.0.5", 16}}, 0x48)));
    auto v6 = std::make_unique<EISISClvIPv6Reachability>();
    EISISClvIPv6Reachability::RouteData route;
    route.SetPrefix(Ip("2001:db8::1"), 128);
    auto sid = std::make_unique<EISISSubClvPrefixIPv6Sid>();
    // No flags are set on the IPv6 SID, and it must be reported nevertheless.
    sid->value.sid = 6;
    route.AddSubClv(std::move(sid));
    v6->AddRoute(route);
    lsp.GetPdu()->AddClv(ShareClv(std::move(v6)));
    // The records follow the order of the CLVs in the LSP and of the routes within each CLV. The
    // IPv6 record has to stay last, as the next check cuts it off the end.
    const Bytes expected = Cat({PrefixRecord(5, 16005, "10.0.0.1"), PrefixRecord(150, 20050, "10.0.0.2"),
                                PrefixRecord(250, 250, "10.0.0.4"), PrefixRecord(16, 16, "10.0.0.5"),
                                PrefixRecord(6, 16006, "2001:db8::1")});
    EXPECT_EQ(RecordsOf(lsp), expected) << "no record without N; IPv6 whatever N; labels (V) as they are";
    db->multiTopologyEnabled = true;
    // 28 is the length of the one IPv6 record; the IPv4 records before it must be unaffected.
    EXPECT_EQ(RecordsOf(lsp), Bytes(expected.begin(), expected.end() - 28)) << "no IPv6 under multi-topology";
    db->multiTopologyEnabled = false;
    // The records themselves are not compared here, only the flag octet at offset 8, where the
    // announcement bit 0x02 is now missing.
    RecordsOf(lsp, true);
    EXPECT_EQ(nsm->messages[0][8], 0x00) << "a withdrawal";

    // Without the device under test's capability the label is 0; the
    // reports of arriving LSPs wait for it.
    EXPECT_EQ(EISISLinkStateDB::LearnedSidLabel(5, false, nullptr), 0u);
    db->processedLspContents.clear();
    nsm->messages.clear();
    db->GetLIandSendToPCEP(router, 0);
    EXPECT_TRUE(nsm->messages.empty());
}

// The device under test's capability over several router capability CLVs
// (RFC 7981 section 2), in one LSP or in two, resolves the indexes as the
// same capability in one CLV does; a copy of its whose lifetime ran out
// resolves none.
TEST_F(PcepReport, TheDutsCapabilityInSeveralClvsResolvesAsInOne)
{
    EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, 0);
    lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.1", 5}, {"10.0.0.2", 150}}, 0x40)));
    // Index 150 is what makes the cases telling: it gives 20050 only if both ranges are found and
    // joined in order. Index 5 needs the first range alone.
    const Bytes expected = Cat({PrefixRecord(5, 16005, "10.0.0.1"), PrefixRecord(150, 20050, "10.0.0.2")});
    const struct {
        const char* name;
        std::vector<Ranges> zeroth;  // a CLV for each
        std::vector<Ranges> first;
    } cases[] = {
        {"one CLV", {{{16000, 100}, {20000, 100}}}, {}},
        {"two CLVs", {{{16000, 100}}, {{20000, 100}}}, {}},
        {"over fragments 0 and 1", {{{16000, 100}}}, {{{20000, 100}}}},
        {"in fragment 1 only", {}, {{{16000, 100}, {20000, 100}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the fragments of the case before out of the index, so no range is left over from
        // it.
        db->processedLspContents.clear();
        // Both fragments are indexed in all cases, even when one has no capability, so an empty
        // fragment 0 must not stop the search before fragment 1.
        EIsisLSP zeroth = isisengine_test::Lsp(0, 0, 0);
        for (const Ranges& r : c.zeroth) zeroth.GetPdu()->AddClv(ShareClv(Capability(r)));
        Index(zeroth);
        EIsisLSP first = isisengine_test::Lsp(0, 0, 1);
        for (const Ranges& r : c.first) first.GetPdu()->AddClv(ShareClv(Capability(r)));
        Index(first);
        EXPECT_EQ(RecordsOf(lsp), expected);
    }
    db->processedLspContents.clear();
    EIsisLSP expired = isisengine_test::Lsp(0, 0, 0, 1, 1);
    expired.GetPdu()->AddClv(ShareClv(Capability()));
    // The copy stays in the index with its capability intact; only the lifetime tells that it no
    // longer counts.
    expired.GetPdu()->SetRemainingLifetime(0);
    Index(expired);
    // The records are still built but with label 0, as RecordsOf() reports the LSP whether or not
    // a capability was found.
    EXPECT_EQ(RecordsOf(lsp), Cat({PrefixRecord(5, 0, "10.0.0.1"), PrefixRecord(150, 0, "10.0.0.2")}));
}

TEST_F(PcepReport, ALongReportGoesOutInMessagesWithTheSameHeader)
{
    IndexDut();
    // 105 LSPs of three 16-byte records each: 5040 bytes of records.
    for (uint32_t n = 1; n <= 105; ++n) {
        // A system id of its own for each LSP, so each becomes a separate entry in the index and a
        // separate group of 48 bytes in the report.
        EIsisLSP lsp = isisengine_test::Lsp(0x0A000000 + n, 0, 0);
        lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.1", 1}, {"10.0.0.2", 2}, {"10.0.0.3", 3}}, 0x40)));
        Index(lsp);
    }
    // The report is made twice over the same index with the same split, so making it uses nothing
    // up. Only the thread number in the header differs.
    for (uint32_t thread : {0u, 7u}) {
        SCOPED_TRACE(thread);
        nsm->messages.clear();
        db->GetLIandSendToPCEP(router, thread);
        ASSERT_EQ(nsm->messages.size(), 2u);
        // 84 groups of 48 bytes fill the first message to 4051 bytes; the
        // 85th would pass 4095.
        EXPECT_EQ(nsm->messages[0].size(), 19u + 84 * 48);
        // The remaining 105 - 84 = 21 groups. The LSP of the device under test holds no prefixes
        // and adds none.
        EXPECT_EQ(nsm->messages[1].size(), 19u + 21 * 48);
        for (const Bytes& m : nsm->messages) {
            EXPECT_EQ(m[1], 81);
            // The length field counts from offset 8 to the end: for the first message 4051 - 8 =
            // 4043. It is followed by the interface index at 11, the thread at 15 and the records
            // from 19 on.
            EXPECT_EQ(U16(m, 9), m.size() - 8);
            EXPECT_EQ(m[8], 0x02);
            EXPECT_EQ(U32(m, 11), 7u) << "the first engine's interface index";
            EXPECT_EQ(U32(m, 15), thread);
            EXPECT_EQ(m[19], 1) << "a record begins each message";
        }
    }
}

TEST_F(PcepReport, ARefusedSendIsLoggedUnderThePathRoot)
{
    // Puts the log directory under a temporary root, so the log that is read back holds only what
    // this test caused.
    testsupport::TemporaryRoot root({"/var/log/cpf_logs"});
    IndexDut();
    // 200 bytes of records: nine IPv4 Prefix-SID records and two IPv6 ones.
    EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, 0);
    std::vector<std::pair<const char*, uint32_t>> prefixes;
    // The same prefix nine times with SIDs 0 to 8: repeated prefixes are not merged, each gives
    // its own record.
    for (int i = 0; i < 9; ++i) prefixes.push_back({"10.0.0.1", static_cast<uint32_t>(i)});
    lsp.GetPdu()->AddClv(ShareClv(Prefixes(prefixes, 0x40)));
    auto v6 = std::make_unique<EISISClvIPv6Reachability>();
    for (const char* p : {"2001:db8::1", "2001:db8::2"}) {
        EISISClvIPv6Reachability::RouteData route;
        route.SetPrefix(Ip(p), 128);
        // No SID is set, and a record is still made, which the total size below depends on.
        route.AddSubClv(std::make_unique<EISISSubClvPrefixIPv6Sid>());
        v6->AddRoute(route);
    }
    lsp.GetPdu()->AddClv(ShareClv(std::move(v6)));
    Index(lsp);
    nsm->refuse = true;
    db->GetLIandSendToPCEP(router, 0);
    // One message only: the refused send is recorded by the handler before it returns, and is not
    // tried again.
    ASSERT_EQ(nsm->messages.size(), 1u);
    EXPECT_EQ(nsm->messages[0].size(), 19u + 200);
    const std::string log = root.Read(EISISLinkStateDB::kPcepDebugFile);
    EXPECT_NE(log.find("[GetLIandSendToPCEP:"), std::string::npos) << log;
    // 211 is the 200 bytes of records plus the 11 header bytes that follow the first 8, the same
    // way of counting as in the message's length field.
    EXPECT_NE(log.find("] SentToNSM Returned Error on writing 211 bytes\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

EISISNetworkTopologyNode Node(uint32_t sidStart)
{
    EISISNetworkTopologyNode node;
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    auto& v4 = data->GetIpv4Routes();
    v4.routesEnabled = true;
    v4.prefixSidEnabled = true;
    v4.prefix.FromString("10.0.0.0");
    v4.prefix.SetPrefixLength(24);
    v4.routeCount = 3;
    v4.sidIndexStart = sidStart;
    node.SetData(data);
    node.SetSrEnabled(true);
    return node;
}

TEST_F(PcepReport, ASimulatedNodesRouteBlockAndItsOwnSrgb)
{
    // The node has no ranges of its own at first, so its labels come from the router's range:
    // index 10 gives 16010.
    router->AddSrgbRange(16000, 100);
    EISISNetworkTopologyNode node = Node(10);
    db->SendISISNetworkTopologyNodeInfoToPCEP(node, *router, false, nullptr, 0);
    ASSERT_EQ(nsm->messages.size(), 1u);
    EXPECT_EQ(nsm->messages[0][8], 0x03) << "configured, announced";
    // The prefix length of 24 makes each route step the third octet, while index and label go up
    // by one along with it.
    EXPECT_EQ(Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].end()),
              Cat({PrefixRecord(10, 16010, "10.0.0.0"), PrefixRecord(11, 16011, "10.0.1.0"),
                   PrefixRecord(12, 16012, "10.0.2.0")}));
    nsm->messages.clear();
    // Once the node has ranges, they are used in place of the router's: index 10 now gives 30010
    // and no longer 16010.
    node.SetSrgbRanges({{30000, 50}});
    db->SendISISNetworkTopologyNodeInfoToPCEP(node, *router, true, nullptr, 0);
    ASSERT_EQ(nsm->messages.size(), 1u);
    // Compared with the 0x03 above, bit 0x02 for an announcement is gone and bit 0x01 for a
    // configured source stays. Learned LSPs use the same octet without bit 0x01.
    EXPECT_EQ(nsm->messages[0][8], 0x01) << "configured, withdrawn";
    // Only the first of the three records is compared, the 16 bytes from 19 to 35.
    EXPECT_EQ(Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].begin() + 35), PrefixRecord(10, 30010, "10.0.0.0"))
        << "the node's own SRGB";
}

TEST_F(PcepReport, ARegistrationWithNothingToReportSendsNothing)
{
    // With segment routing off on the router, neither configured nor learned information is
    // reported, although a client is registered.
    router->SetSrEnabled(false);
    db->SendConfiguredTopologyInfoToPCEP(router, 3);
    db->GetLIandSendToPCEP(router, 3);
    EXPECT_TRUE(nsm->messages.empty());
    router->SetSrEnabled(true);
    // Segment routing is on again, but without node SIDs there is no record to put behind the
    // header.
    router->SetNodeSidEnabled(false);
    db->SendConfiguredTopologyInfoToPCEP(router, 3);
    EXPECT_TRUE(nsm->messages.empty()) << "a header alone is never sent";
}

TEST_F(PcepReport, AGroupNoMessageCanHoldIsDroppedAndTheReportGoesOn)
{
    IndexDut();
    // 264 records of 16 bytes: 4224 bytes, past what follows a header.
    EIsisLSP huge = isisengine_test::Lsp(0x0A000001, 0, 0);
    for (int clv = 0; clv < 22; ++clv) {
        std::vector<std::pair<const char*, uint32_t>> prefixes(12, {"10.0.0.1", 1});
        huge.GetPdu()->AddClv(ShareClv(Prefixes(prefixes, 0x40)));
    }
    // Its id is lower than that of the small LSP. A single group must fit into 4095 - 19 = 4076
    // bytes, and 4224 do not. As groups are not divided between messages, this one can only be
    // left out.
    Index(huge);
    EIsisLSP small = isisengine_test::Lsp(0x0A000002, 0, 0);
    small.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.9", 9}}, 0x40)));
    Index(small);
    db->GetLIandSendToPCEP(router, 0);
    ASSERT_EQ(nsm->messages.size(), 1u);
    // The message holds the small LSP's record alone, so no part of the dropped group was left in
    // the buffer.
    EXPECT_EQ(Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].end()), PrefixRecord(9, 16009, "10.0.0.9"));
    EXPECT_EQ(trace.Count("PCEP record group of 4224 bytes fits no message: dropped\n"), 1);
}

TEST_F(PcepReport, ArrivingAndReplacedLspsAreReported)
{
    IndexDut();
    auto* record = new CircuitNeighborRecord;
    std::vector<CircuitNeighborRecord*> records{record};
    db->storeHeadersOnly = false;
    // Takes an LSP in through ReceiveLSP, unlike Index(), so that the report is a result of its
    // arrival. The sequence number has to rise from call to call for the new copy to replace the
    // stored one.
    auto receive = [&](uint32_t sequence, uint32_t sid) {
        EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, 0, sequence, 1000);
        lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.1", sid}}, 0x40)));
        lsp.encoded = true;
        db->ReceiveLSP(*engine, lsp, false);
    };
    receive(3, 5);
    // One message only, as there was no earlier copy to withdraw.
    ASSERT_EQ(nsm->messages.size(), 1u);
    EXPECT_EQ(nsm->messages[0][8], 0x02);
    EXPECT_EQ(Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].end()), PrefixRecord(5, 16005, "10.0.0.1"));
    nsm->messages.clear();
    receive(4, 6);
    ASSERT_EQ(nsm->messages.size(), 2u) << "the replaced copy withdrawn, the new one announced";
    EXPECT_EQ(nsm->messages[0][8], 0x00);
    // The withdrawal repeats the old index and the old label, so the receiver can match the record
    // it holds. It comes before the announcement, because both concern the same prefix.
    EXPECT_EQ(Bytes(nsm->messages[0].begin() + 19, nsm->messages[0].end()), PrefixRecord(5, 16005, "10.0.0.1"));
    EXPECT_EQ(Bytes(nsm->messages[1].begin() + 19, nsm->messages[1].end()), PrefixRecord(6, 16006, "10.0.0.1"));
    nsm->messages.clear();
    db->clientFlags &= ~EISISLinkStateDB::kLsdbClient;
    // The LSP is as new as the ones before, so only the cleared client bit keeps the report back.
    receive(5, 7);
    EXPECT_TRUE(nsm->messages.empty()) << "no client registered";
    isisengine_test::ReleaseCircuits(nullptr, records);
}

// A record's label comes from the device under test's SRGB: when an index
// no longer gives the label it gave, every learned LSP is reported again,
// as it is when the device under test changes, so that no record the PCE
// holds keeps a label of the old SRGB. A new instance whose SRGB gives the
// same labels is reported alone, as before.
TEST_F(PcepReport, WhenTheDutsSrgbMovesEveryLearnedLspIsReportedAgain)
{
    db->storeHeadersOnly = false;
    // System 0 is the device under test. Each system announces one prefix with index 5, so the
    // label in a record shows which SRGB it was worked out with.
    auto receive = [&](uint32_t system, uint32_t sequence, const std::vector<Ranges>& capabilities,
                       uint16_t lifetime = 1000) {
        EIsisLSP lsp = isisengine_test::Lsp(system, 0, 0, sequence, lifetime);
        for (const Ranges& r : capabilities) lsp.GetPdu()->AddClv(ShareClv(Capability(r)));
        if (lifetime != 0) lsp.GetPdu()->AddClv(ShareClv(Prefixes({{system == 0 ? "10.0.0.9" : "10.0.0.1", 5}}, 0x40)));
        lsp.encoded = true;
        db->ReceiveLSP(*engine, lsp, false);
    };
    // Each message as its flags byte and its records.
    auto sent = [&]() {
        std::vector<std::pair<uint8_t, Bytes>> out;
        for (const Bytes& m : nsm->messages) out.emplace_back(m[8], Bytes(m.begin() + 19, m.end()));
        nsm->messages.clear();
        return out;
    };
    using Sent = std::vector<std::pair<uint8_t, Bytes>>;
    // The device under test comes first, so its ranges are known when the other LSP arrives and
    // needs a label.
    receive(0, 3, {{{16000, 100}}});
    receive(0x0A0B0C0D, 3, {});
    EXPECT_EQ(sent(), (Sent{{0x02, PrefixRecord(5, 16005, "10.0.0.9")}, {0x02, PrefixRecord(5, 16005, "10.0.0.1")}}));

    receive(0, 4, {{{30000, 100}}});
    // Only the replaced copy is withdrawn. The other system's record is simply announced again
    // with 30005, in the same message as the new copy of the device under test.
    EXPECT_EQ(sent(), (Sent{{0x00, PrefixRecord(5, 16005, "10.0.0.9")},
                            {0x02, Cat({PrefixRecord(5, 30005, "10.0.0.9"), PrefixRecord(5, 30005, "10.0.0.1")})}}))
        << "the replaced copy withdrawn, then every LSP over the new SRGB";

    // The same labels over two CLVs: the new copy alone.
    receive(0, 5, {{{30000, 50}}, {{30050, 50}}});
    EXPECT_EQ(sent(), (Sent{{0x00, PrefixRecord(5, 30005, "10.0.0.9")}, {0x02, PrefixRecord(5, 30005, "10.0.0.9")}}));

    // A copy whose SRGB is gone: nothing to report the others over.
    receive(0, 6, {});
    EXPECT_EQ(sent(), (Sent{{0x00, PrefixRecord(5, 30005, "10.0.0.9")}}));

    // The device under test's SRGB over two fragments, the second range in
    // fragment 1, which gives the other system's index 150 its label: a
    // copy of fragment 1 that stops counting, however it goes, takes the
    // range along (ISO 10589 7.3.16.4: a copy aged out is no longer used),
    // and every learned LSP is reported again over what is left, where the
    // index gives no label. The removal of a copy that no longer counts
    // moves nothing more.
    enum class Way { kPurged, kAgedOut, kFoundCorrupt };
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"purged", Way::kPurged}, {"aged out", Way::kAgedOut}, {"removed as corrupt", Way::kFoundCorrupt}};
    const EIsisLspId fragment1(EIsisRouterId(0, 0), 0, 1);
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        // Each way starts from an empty database. As the database object is a new one,
        // storeHeadersOnly has to be set on it again.
        MakeDb();
        db->storeHeadersOnly = false;
        db->Deliver(EISISLinkStateDB::kEventStart);
        // Only fragment 0 carries a prefix, so fragment 1 contributes its range and no record. A
        // copy with lifetime 0 gets no capability, as a purge comes without contents.
        auto fragment = [&](uint8_t number, uint32_t sequence, const Ranges& srgb, uint16_t lifetime) {
            EIsisLSP lsp = isisengine_test::Lsp(0, 0, number, sequence, lifetime);
            if (lifetime != 0) lsp.GetPdu()->AddClv(ShareClv(Capability(srgb)));
            if (number == 0) lsp.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.9", 5}}, 0x40)));
            lsp.encoded = true;
            db->ReceiveLSP(*engine, lsp, false);
        };
        fragment(0, 3, {{16000, 100}}, 1000);
        // The lifetime of 300 is shorter than the 1000 of the other LSPs, so fragment 1 can age
        // out while they go on counting.
        fragment(1, 3, {{30000, 100}}, 300);
        EIsisLSP other = isisengine_test::Lsp(0x0A0B0C0D, 0, 0, 3, 1000);
        // Index 150 is beyond the 100 labels of fragment 0 and resolves only through fragment 1:
        // 150 - 100 = 50, so 30050.
        other.GetPdu()->AddClv(ShareClv(Prefixes({{"10.0.0.1", 150}}, 0x40)));
        other.encoded = true;
        db->ReceiveLSP(*engine, other, false);
        EXPECT_EQ(sent(), (Sent{{0x02, PrefixRecord(5, 16005, "10.0.0.9")},
                                {0x02, PrefixRecord(5, 16005, "10.0.0.9")},
                                {0x02, PrefixRecord(150, 30050, "10.0.0.1")}}))
            << "fragment 0 alone, then every LSP again once fragment 1 adds its range";

        // Each branch ends the use of fragment 1 in its own way, and the same single message is
        // expected after all three.
        switch (w.way) {
        case Way::kPurged: fragment(1, 4, {}, 0); break;
        case Way::kAgedOut:
            // 301 seconds in milliseconds, just past the lifetime of 300. The other LSPs still
            // have about 699 seconds left.
            clock->Advance(301000);
            db->Fire(EISISLinkStateDB::kTimerLspTick);
            break;
        case Way::kFoundCorrupt: {
            // The CSNP entry names the stored sequence number but another checksum, which is what
            // makes the stored copy count as corrupt. Start and end of the range are both fragment
            // 1, so the missing entries for the other LSPs mean nothing.
            SnpEntry listed;
            listed.lspId = fragment1;
            listed.sequenceNumber = 3;
            listed.remainingLifetime = 300;
            listed.checksum = 0x4321;
            db->ProcessCsnpEntries(*engine, fragment1, fragment1, {listed}, false);
            break;
        }
        }
        // One announcement and no withdrawal, since fragment 1 had no records of its own. Index 5
        // keeps 16005. Index 150 finds only 100 labels and gets 0, unlike ConfiguredSidLabel,
        // which returns an index beyond the ranges unchanged.
        EXPECT_EQ(sent(), (Sent{{0x02, Cat({PrefixRecord(5, 16005, "10.0.0.9"), PrefixRecord(150, 0, "10.0.0.1")})}}));
        // Its zero-age lifetime over, a purged or aged-out copy is removed.
        clock->Advance(61000);
        db->Fire(EISISLinkStateDB::kTimerLspTick);
        // The range was given up when the copy stopped counting, so its removal changes no label
        // and must send nothing.
        EXPECT_EQ(sent(), Sent{});
        if (w.way != Way::kFoundCorrupt) {
            EXPECT_TRUE(db->FindLsp(fragment1, false) == db->GetStore(false).end());
        }
    }
}

}  // namespace isis_pcep_test
