// Client messages (link-state database dump, LSA headers as a table, the
// table columns) and event-service requests of the OSPF handler.
#include <gtest/gtest.h>

#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eDaemonClientBodies.h"
#include "eConfigEvent.h"
#include "eValuePair.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;

namespace {

// Router 1 (enabled) with interfaces 1 and 2 on "eth1" and "eth2" and an
// unconnected interface 3, route range 1; router 2 disabled.
struct Lab {
    OspfPort port;
    std::unique_ptr<RecordingHandler> handler;
    EmProto_eHal::EmProto_EClientID client;

    Lab()
    {
        const uint32_t eth1 = port.AddPortInterface("eth1");
        const uint32_t eth2 = port.AddPortInterface("eth2");
        port.AddRouter(true);
        port.AddInterface(1, true, eth1);
        port.AddInterface(1, true, eth2);
        port.AddInterface(1, true);
        port.Router(1).AddRouteRange(EOSPFRouteRange());
        port.AddRouter(false);
        port.AddInterface(2, true);
        port.Server().SetEnabled(true);
        handler = std::make_unique<RecordingHandler>(&port.port, &port.stats);
    }
    void Running()
    {
        handler->ActivateRouter(P("0.1.1"), true);
        handler->Take();
    }
    void Message(uint32_t type, uint32_t subtype, const EmProto_EBlob& data)
    {
        EmProto_eHal::EmProto_EProtocolMessage m;
        m.Set(type, data);
        m.SetSubType(subtype);
        EXPECT_FALSE(handler->ProcessClientMessage(m, client));
    }
};

EmProto_EBlob PathBody(const char* dotted)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    P(dotted).SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    return data;
}

struct Chunk {
    std::string path;
    int32_t total, offset;
    size_t count;
};

std::vector<Chunk> LSDBReplies(OspfPort& port)
{
    std::vector<Chunk> out;
    for (const EmProto_eHal::EmProto_EOutgoingMessage& m : port.host.Events()) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        ReadBlob(pm, m.GetData());
        EXPECT_EQ(pm.GetType(), 5u);
        EXPECT_EQ(pm.GetSubType(), 5u);
        EXPECT_EQ(pm.GetProtocolName(), "OSPF");
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(pm.GetData(), false);
        Path path;
        path.SerializeIn(ar);
        EOSPFLearnedConfig batch;
        ar >> batch;
        out.push_back({path.ToString(), batch.GetTotal(), batch.GetOffset(), batch.GetLSAs().size()});
    }
    return out;
}

}  // namespace

TEST(OSPFHandlerClient, LinkStateDatabaseGoesOutInChunksOf1000)
{
    Lab lab;
    lab.Running();
    lab.handler->lsaCounts["0.1.1.1.2"] = 2500;
    lab.Message(12, 4, PathBody("0.1.1.1.2"));
    const std::vector<Chunk> chunks = LSDBReplies(lab.port);
    ASSERT_EQ(chunks.size(), 3u);
    const size_t counts[] = {1000, 1000, 500};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chunks[i].path, "0.1.1.1.2");
        EXPECT_EQ(chunks[i].total, 2500);
        EXPECT_EQ(chunks[i].offset, static_cast<int32_t>(1000 * i));
        EXPECT_EQ(chunks[i].count, counts[i]);
    }
}

TEST(OSPFHandlerClient, AnEmptyDatabaseOrNoEngineSendsNoDump)
{
    Lab lab;
    lab.Running();
    lab.Message(12, 4, PathBody("0.1.1.1.1"));
    lab.Message(12, 4, PathBody("0.1.1.1.3"));
    // Another subtype is not a dump request.
    lab.handler->lsaCounts["0.1.1.1.1"] = 5;
    lab.Message(12, 3, PathBody("0.1.1.1.1"));
    EXPECT_TRUE(lab.port.host.Events().empty());
}

TEST(OSPFHandlerClient, LSAHeadersGoOutInTablesOf10000Rows)
{
    Lab lab;
    lab.Running();
    lab.handler->lsaCounts["0.1.1.1.1"] = 25000;
    lab.Message(102, 1, PathRequest("0.1.1.1.1", 5));
    const std::vector<std::pair<std::string, bool>> expected = {
        {"0.1.1.1.1 rows 10000", false}, {"0.1.1.1.1 rows 10000", false}, {"0.1.1.1.1 rows 5000", true}};
    EXPECT_EQ(lab.handler->learnedInfo, expected);
}

TEST(OSPFHandlerClient, LSAHeadersWithoutLSAsOrEngineEndAtOnce)
{
    Lab lab;
    lab.Running();
    lab.Message(102, 1, PathRequest("0.1.1.1.1", 5));  // engine, no LSAs
    lab.Message(102, 1, PathRequest("0.1.1.1.3", 5));  // interface without an engine
    lab.Message(102, 1, PathRequest("0.1.7.1.1", 5));  // nothing there
    const std::vector<std::pair<std::string, bool>> expected = {
        {"0.1.1.1.1 rows 0", true}, {"0.1.1.1.3 rows 0", true}, {"0.1.7.1.1 rows 0", true}};
    EXPECT_EQ(lab.handler->learnedInfo, expected);
}

// A request whose path ends before its last id, or inside it, is not
// answered; the whole one is: a database dump and the LSA headers (whose
// path comes in a blob, a value behind it).
TEST(OSPFHandlerClient, ARequestWhosePathIsCutShortIsNotAnswered)
{
    Lab lab;
    lab.Running();
    lab.handler->lsaCounts["0.1.1.1.2"] = 2;
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies({0, 1, 1, 1, 2})) {
        SCOPED_TRACE(c.what);
        const std::size_t events = lab.port.host.Events().size();
        lab.Message(12, 4, c.body);
        EXPECT_EQ(lab.port.host.Events().size() - events, c.whole ? 1u : 0u);
        lab.handler->learnedInfo.clear();
        EmProto_EArchive outer;
        outer.SetMode(EmProto_EArchive::kModeStoring);
        outer << (c.whole ? PathRequest("0.1.1.1.2", 5) : c.body);
        lab.Message(102, 1, c.whole ? PathRequest("0.1.1.1.2", 5) : outer.GetBuffer());
        EXPECT_EQ(lab.handler->learnedInfo.size(), c.whole ? 1u : 0u);
    }
}

TEST(OSPFHandlerClient, HeaderRowsCarryTheLSAHeaderAndItsTableType)
{
    const struct {
        uint32_t lsType;
        uint32_t table;
    } types[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {7, 6}, {8, 0}, {9, 7}, {10, 7}, {11, 7}, {12, 0}};
    for (const auto& t : types) {
        EXPECT_EQ(EOSPFProtocolHandler::GetOspfTableType(t.lsType), t.table) << t.lsType;
    }
    EOSPFLSAExternalAS lsa;
    lsa.GetHeader().linkStateId = htonl(0x0A000001);
    lsa.GetHeader().advertisingRouter = htonl(0x02020202);
    lsa.GetHeader().lsSequenceNumber = 0x80000005;
    lsa.GetHeader().lsAge = 33;
    lsa.GetHeader().options = 0x22;
    EmProto_eHal::ECPFEmLearnedInfoRow row;
    EOSPFProtocolHandler::FillHeaderRow(lsa, row);
    const auto& v = row.GetValues();
    EXPECT_EQ(v.at("linkStateId").Format(MVValueConstants::kIpv4), "10.0.0.1");
    EXPECT_EQ(v.at("advRouterID").Format(MVValueConstants::kIpv4), "2.2.2.2");
    EXPECT_EQ(v.at("seqNum").Format(MVValueConstants::kHex), MVValue(0x80000005u).Format(MVValueConstants::kHex));
    EXPECT_TRUE(v.at("age").Equals(MVValue(33u)));
    EXPECT_TRUE(v.at("options").Equals(MVValue(0x22u)));
    EXPECT_TRUE(v.at("ospfTableType").Equals(MVValue(5u)));
}

TEST(OSPFHandlerClient, TableColumnsByType)
{
    const size_t counts[] = {6, 17, 7, 13, 13, 16, 16, 12, 0, 0};
    std::vector<std::vector<std::string>> names;
    for (uint32_t type = 0; type < 10; ++type) {
        EmProto_eHal::ECPFEmLearnedInfoTableMetadata metadata;
        EOSPFProtocolHandler::BuildLSATableColumns(type, metadata);
        EXPECT_EQ(metadata.GetColumns().size(), counts[type]) << type;
        names.emplace_back();
        for (const auto& column : metadata.GetColumns()) {
            names.back().push_back(column.name);
            EXPECT_EQ(column.format, column.name == "routeTag" || column.name == "linkStateId" ||
                                             column.name == "advRouterID" || column.name == "networkMask" ||
                                             column.name == "neighborRouterId" || column.name == "linkId" ||
                                             column.name == "linkData" || column.name == "forwardingAddress"
                                         ? MVValueConstants::kIpv4
                                     : column.name == "seqNum" || column.name == "options" ? MVValueConstants::kHex
                                     : column.name == "segmentRoutingGlobalBlock" || column.name == "tlvValue" ||
                                             column.name == "subTlvValue"
                                         ? MVValueConstants::kString
                                         : MVValueConstants::kDecimal)
                << column.name;
        }
    }
    EXPECT_EQ(names[3], names[4]);
    EXPECT_EQ(names[5], names[6]);
    EXPECT_EQ(names[0], (std::vector<std::string>{"linkStateId", "advRouterID", "seqNum", "age", "options",
                                                  "ospfTableType"}));
    EXPECT_EQ(names[2].back(), "neighborRouterId");
    EXPECT_EQ(names[1][6], "segmentRoutingGlobalBlock");
    EmProto_eHal::ECPFEmLearnedInfoTableMetadata opaque;
    EOSPFProtocolHandler::BuildLSATableColumns(7, opaque);
    EXPECT_EQ(opaque.GetColumns()[8].length, 128);
    EXPECT_EQ(opaque.GetColumns()[11].length, 1024);
}

TEST(OSPFHandlerES, RequestsReachTheEngineOfTheObject)
{
    Lab lab;
    lab.Running();
    lab.handler->ProcessESEvent(Request(11, 1, {P("0.1.1.1.1")}));
    lab.handler->ProcessESEvent(Request(11, 2, {P("0.1.1.1.2")}));
    lab.handler->ProcessESEvent(Request(11, 3, {P("0.1.1.2.1")}));
    EXPECT_EQ(lab.handler->Take(), (Lines{"18 0.1.1.1.1 es 0.1.1.1.1 event 11", "18 0.1.1.1.2 es 0.1.1.1.2 event 11",
                                          "18 0.1.1.1.1 es 0.1.1.2.1 event 11"}));
    EXPECT_EQ(lab.handler->GetPendingCount(), 3u);
    EXPECT_TRUE(lab.port.Replies().empty());
}

TEST(OSPFHandlerES, FailuresAreAnsweredWithTheirTexts)
{
    struct Case {
        bool running;
        uint32_t event;
        const char* path;
        const char* reply;
    } cases[] = {
        {true, 11, "0.1.9.1.1", "1:-1:Could not find router/router is disabled"},
        {true, 11, "0.1.2.1.1", "1:-1:Could not find router/router is disabled"},
        {true, 4, "0.1.2", "1:0:"},
        {false, 11, "0.1.1.1.1", "1:-1:State Machine not running"},
        {false, 6, "0.1.1.1.3", "1:-1:State Machine not running"},
        {false, 6, "0.1.1.1.1", "1:0:"},
        {false, 4, "0.1.1", "1:0:"},
    };
    for (const Case& c : cases) {
        Lab lab;
        if (c.running) lab.Running();
        lab.handler->ProcessESEvent(Request(c.event, 1, {P(c.path)}));
        EXPECT_EQ(lab.port.Replies(), (Lines{c.reply})) << c.event << " " << c.path;
        EXPECT_TRUE(lab.handler->Take().empty()) << c.event << " " << c.path;
    }
}

TEST(OSPFHandlerES, DisableEventsStopEngines)
{
    Lab lab;
    lab.Running();
    lab.handler->ProcessESEvent(Request(6, 1, {P("0.1.1.1.2")}));
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.2", "20484 0.1.1.1.1 0.1.1.1.2"}));
    lab.handler->ProcessESEvent(Request(4, 2, {P("0.1.1")}));
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.1"}));
}

TEST(OSPFHandlerES, AFailureEndsACommandRecord)
{
    Lab lab;
    lab.Running();
    lab.handler->ProcessESEvent(Request(11, 1, {P("0.1.9.1.1"), P("0.1.1.1.1")}));
    EXPECT_TRUE(lab.handler->Take().empty());
    EXPECT_EQ(lab.port.Replies(), (Lines{"1:-1:Could not find router/router is disabled"}));
}

TEST(OSPFHandlerES, ValuePairEventsCarryTheSiblingIds)
{
    Lab lab;
    lab.Running();
    EmProto_EESData record = Request(26, 5, {});
    record.components.emplace_back(P("0.1.1.2"), std::vector<uint32_t>{1, 4});
    record.components.emplace_back(P("0.1.9.2"), std::vector<uint32_t>{2});
    lab.handler->ProcessESEvent(record);
    EXPECT_EQ(lab.handler->Take(), (Lines{"18 0.1.1.1.1 es 0.1.1.2 event 26"}));
    auto data = lab.handler->TakeData();
    ASSERT_EQ(data.size(), 1u);
    auto* es = dynamic_cast<EEventDataEventScheduler*>(data[0].get());
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->request.instance, 5u);
    EXPECT_EQ(es->request.flag, EOSPFProtocolHandler::kESFlagPending);
    EValuePair pairs;
    ReadBlob(pairs, es->request.data);
    EXPECT_EQ(pairs.GetType(), EValuePair::kValuePairList);
    std::vector<uint32_t> ids;
    for (const EValuePair& p : pairs.GetValueList()) {
        EXPECT_EQ(p.GetType(), EValuePair::kValuePairUInt32);
        ids.push_back(p.GetValueUInt32());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 4}));
    // The second object's router is missing: the request that covers both
    // fails at once.
    EXPECT_EQ(lab.port.Replies(), (Lines{"5:-1:Could not find router/route is Disabled"}));
    EXPECT_EQ(lab.handler->GetPendingCount(), 0u);
}

TEST(OSPFHandlerES, ValuePairEventsWithoutARouterOrEngineFail)
{
    Lab lab;
    EmProto_EESData record = Request(27, 6, {});
    record.components.emplace_back(P("0.1.9.2"), std::vector<uint32_t>{2});
    lab.handler->ProcessESEvent(record);
    EXPECT_EQ(lab.port.Replies(), (Lines{"6:-1:Could not find router/route is Disabled"}));
    record.instance = 7;
    record.components.clear();
    record.components.emplace_back(P("0.1.1.2"), std::vector<uint32_t>{2});
    lab.handler->ProcessESEvent(record);
    EXPECT_EQ(lab.port.Replies(), (Lines{"6:-1:Could not find router/route is Disabled",
                                         "7:-1:State Machine not running"}));
}

TEST(OSPFHandlerES, RegistrationCancellationAndADisabledServer)
{
    Lab lab;
    lab.Running();
    // Request class 2 only registers, and only with bit 1.
    lab.handler->ProcessESEvent(Request(11, 1, {P("0.1.1.1.1")}, 0x08));
    EXPECT_EQ(lab.handler->GetPendingCount(), 0u);
    lab.handler->ProcessESEvent(Request(11, 2, {P("0.1.1.1.1")}, 0x0A));
    EXPECT_EQ(lab.handler->GetPendingCount(), 1u);
    EXPECT_TRUE(lab.handler->Take().empty());
    EmProto_EESData cancel = Request(11, 2, {});
    cancel.type = EOSPFProtocolHandler::kESTypeCancel;
    lab.handler->ProcessESEvent(cancel);
    EXPECT_EQ(lab.handler->GetPendingCount(), 0u);
    lab.port.Server().SetEnabled(false);
    lab.handler->ProcessESEvent(Request(11, 3, {P("0.1.9")}));
    EXPECT_TRUE(lab.handler->Take().empty());
    EXPECT_TRUE(lab.port.Replies().empty());
    EXPECT_EQ(lab.handler->ProcessESEvent(Request(11, 3, {P("0.1.9")})), 1);
}
