// Learned information of the RSVP-TE handler: the rows of the assigned and
// received tables (route sub-objects, not-available cells, bandwidth, times),
// the P2MP rows per leaf, the label batch records and the last flags, caught
// by a recording CPF messaging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoCol.h"
#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "MVSequenceBuilder.h"
#include "eCPFMessaging.h"
#include "eComponentId.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPRoute.h"
#include "eRSVPServer.h"
#include "rsvpHandlerLab.h"

namespace {

using ERSVP::ConfigLabelTable;
using ERSVP::ProtocolHandler;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::V4;

// The four names a learned database can hold its table under. Dump tries them in turn, so a table
// with a new name has to be added here or its dump comes out empty.
const char* const kTableNames[] = {"rsvpAssignedTable", "rsvpReceivedTable", "rsvpP2MPAssignedTable",
                                   "rsvpP2MPReceivedTable"};

// A table's columns in name order as "name format width", and its cells by
// column as their formats write them (the not-available value in its string form).
struct TableDump {
    std::string name;
    std::vector<std::string> columns;
    std::map<std::string, std::vector<std::string>> cells;
    // Takes the count from the first column by name, which relies on the columns having equally
    // many cells. Without columns the count is 0.
    size_t Rows() const { return cells.empty() ? 0 : cells.begin()->second.size(); }
    // A missing column or a row past the end gives "?", so a wrong table fails a comparison
    // instead of being read out of range.
    std::string Cell(const std::string& column, size_t row) const
    {
        const auto it = cells.find(column);
        return it != cells.end() && row < it->second.size() ? it->second[row] : "?";
    }
};

// Turns the table into plain text while the database is at hand, so tests can compare it after the
// call that delivered it is over. A database with none of the known tables gives an empty name and
// no rows.
TableDump Dump(const EmProto_eHal::ECPFEmLearnedInfoDB& db)
{
    TableDump out;
    for (const char* name : kTableNames) {
        const auto table = db.GetTable(name);
        if (!table) continue;
        out.name = name;
        for (size_t i = 0; i < table->GetColumnCount(); ++i) {
            const auto column = table->GetColumnAt(i);
            MVSequenceBuilder& builder = *column->GetBuilder();
            out.columns.push_back(column->GetName() + " " + std::to_string(builder.GetMultiValueFormat()) + " " +
                                  std::to_string(builder->GetLength()));
            std::vector<std::string>& texts = out.cells[column->GetName()];
            auto walk = builder.Get().GetEnumerator();
            while (walk.MoveNext()) {
                std::string text = walk.Current().Format(builder.GetMultiValueFormat());
                // A not-available cell has no text in the column's own format. The second attempt,
                // in string form, is what makes it visible as the NA text below, and distinct from
                // a real 0.
                if (text.empty()) text = walk.Current().Format(MVValueConstants::kString);
                texts.push_back(text);
            }
        }
    }
    return out;
}

// One call of SendLearnedInfo: who it was for, whether it was marked as the last, and the table as
// text.
struct Answer {
    uint32_t port = 0;
    int protocol = 0;
    std::string ids;
    int last = 0;
    TableDump table;
};

// One call of SendLearnedRecords. The records are copied, so they can be read after the call has
// returned.
struct Batch {
    std::string ids;
    uint32_t client = 0;
    int kind = 0;
    int last = 0;
    std::vector<ProtocolHandler::LabelBatchRecord> records;
};

// Stands in for the CPF messaging and keeps what the handler sends, in order. The lock covers the
// two lists while they grow; the tests read and clear them without it, after the request has
// returned.
struct LearnedRecorder : CPFMessaging {
    std::mutex lock;
    std::vector<Answer> answers;
    std::vector<Batch> batches;

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back({port, protocol, EmProto_EComponentId(ids).ToString(), last, Dump(db)});
        return 0;
    }
    int SendLearnedRecords(uint32_t, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId, int kind,
                           int last, uint32_t count, const void* records, const void* extra, const void* third) override
    {
        // These hold for all batches, whatever the test: protocol 8, no second or third array, and
        // no more than 500 records at a time.
        EXPECT_EQ(protocol, 8);
        EXPECT_EQ(extra, nullptr);
        EXPECT_EQ(third, nullptr);
        EXPECT_LE(count, 500u);
        Batch b{EmProto_EComponentId(ids).ToString(), clientId, kind, last, {}};
        // The vector gets its size before the bytes are copied into it. The copy is skipped for an
        // empty batch, since memcpy must not be given a null pointer even for zero bytes.
        b.records.resize(count);
        if (count != 0) std::memcpy(b.records.data(), records, count * sizeof(ProtocolHandler::LabelBatchRecord));
        // The lock is taken only here, because the batch was built in a local object; just the
        // append touches shared state.
        std::lock_guard<std::mutex> guard(lock);
        batches.push_back(std::move(b));
        return 0;
    }
};

// The process's CPF messaging is the recorder while the scope lives.
struct LearnedRecorderScope {
    LearnedRecorder recorder;
    CPFMessaging* saved;
    // The old messaging is read into saved before the recorder replaces it. The destructor puts it
    // back while the recorder still exists, as members are destroyed after the destructor's body
    // has run.
    LearnedRecorderScope() : saved(EPort::GetCPFMessaging()) { EPort::SetCPFMessaging(&recorder); }
    ~LearnedRecorderScope() { EPort::SetCPFMessaging(saved); }
};

EmProto_eHal::EmProto_EClientID Learner(int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("learner");
    client.SetId(id);
    return client;
}

// 3 ERO sub-objects (a prefix, an AS, an IPv6 prefix) and 5 RRO
// sub-objects (address, label, address, label, an AS).
ProtocolHandler::LearnedLabelRecord RoutedRecord()
{
    // The values differ from field to field, so a cell filled from the wrong one shows up. The
    // tests below rely on them: label 1001, status 2, times 55 and 66, and a bandwidth of 1250
    // bytes per second.
    ProtocolHandler::LearnedLabelRecord record;
    ConfigLabelTable::Entry& e = record.entry;
    e.source = V4(1, 1, 1, 1);
    e.destination = V4(2, 2, 2, 2);
    e.lspId = 3;
    e.tunnelId = 4;
    e.label = 1001;
    e.state = ConfigLabelTable::kStateRecovered;
    // An inactive entry would show its times as 0, so the record has to be active for 55 and 66 to
    // appear.
    e.active = 1;
    e.status = 2;
    e.setupTime = 55;
    e.upTimeStamp = 66;
    record.hasBandwidth = true;
    record.bandwidth.SetFromUnsigned(1250);
    record.symbolicPathName = "to-egress";
    auto ero = std::make_shared<ERSVP::ObjExplicitRoute>();
    ERSVP::RouteSubobjectIP prefix;
    prefix.SetAddress(V4(9, 9, 9, 0), 24);
    ero->AddSubobject(prefix);
    ERSVP::RouteSubobjectAS as;
    as.SetASNumber(65001);
    ero->AddSubobject(as);
    ERSVP::RouteSubobjectIP v6;
    EmProto_EIPAddress address;
    address.FromString("2001:db8::1");
    v6.SetAddress(address, 64);
    ero->AddSubobject(v6);
    record.explicitRoute = ero;
    auto rro = std::make_shared<ERSVP::ObjRecordRoute>();
    ERSVP::RouteSubobjectIP hop;
    ERSVP::RouteSubobjectLabel label;
    for (uint8_t i = 0; i < 2; ++i) {
        hop.SetAddress(V4(7, 7, 7, static_cast<uint8_t>(i + 1)), 32);
        rro->AddSubobject(hop);
        label.SetLabel(2000u + i, 1);
        rro->AddSubobject(label);
    }
    rro->AddSubobject(as);
    record.recordRoute = rro;
    return record;
}

// Builds rows without a handler or a configured pair, through the static functions only. It serves
// types 1 and 2; the received table, type 2, also asks for the recorded route.
TableDump Rows(uint32_t type, const ProtocolHandler::LearnedLabelRecord& record)
{
    const auto db = ProtocolHandler::NewLearnedDatabase(type);
    const auto table = db->GetTable(type == 1 ? "rsvpAssignedTable" : "rsvpReceivedTable");
    ProtocolHandler::AddLabelRows(*table, record, type == 2, V4(10, 0, 0, 1), V4(10, 0, 0, 2));
    return Dump(*db);
}

// A missing column gives an empty list, so comparing it with the expected cells fails without a
// crash.
std::vector<std::string> Cells(const TableDump& t, const std::string& column)
{
    const auto it = t.cells.find(column);
    return it != t.cells.end() ? it->second : std::vector<std::string>();
}

using Texts = std::vector<std::string>;
// The not-available cell: the special value of multivalue type 1 (remove
// packet) with the text "N/A", as its string form writes it.
const std::string NA = "removePacket[N/A]";

// "name format" of each column, in the table's order; every width is 32.
Texts Definitions(const std::vector<std::pair<const char*, int>>& columns)
{
    // The table lists its columns by name, so the expected texts are sorted the same way. The
    // lists below can therefore keep an order that is easier to read. An entry such as ourIp with
    // format 0 becomes "ourIp 0 32".
    Texts out;
    for (const auto& [name, format] : columns) out.push_back(std::string(name) + " " + std::to_string(format) + " 32");
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RSVPLearnedRows, TheTablesHaveTheirColumns)
{
    // The order matters in one respect: the first 18 entries, up to eroASNumber, are also the
    // assigned table's columns. A column put in among them has to move that 18 as well.
    const std::vector<std::pair<const char*, int>> received = {
        {"aggDeviceId", 2},    {"ourIp", 0},          {"dutIp", 0},        {"sessionIp", 0},
        {"tunnelID", 2},       {"headEndIp", 0},      {"lspID", 2},        {"currentState", 2},
        {"lastFlapReason", 2}, {"label", 2},          {"reservationState", 2}, {"setupTime", 2},
        {"upTime", 2},         {"bandwidth", 2},      {"eroType", 2},      {"eroIP", 0},
        {"eroPrefixLength", 2}, {"eroASNumber", 2},   {"rroType", 2},      {"rroIp", 0},
        {"rroLabel", 2},       {"rroCType", 2},       {"symbolicPathName", 11}};
    // Both P2MP tables have these 16 columns. They hold no bandwidth and no route, but the leaf
    // and its sub-group.
    const std::vector<std::pair<const char*, int>> p2mp = {
        {"ourIp", 0},  {"dutIp", 0},          {"p2mpId", 0},           {"p2mpIdAsNum", 2},
        {"tunnelID", 2}, {"headEndIp", 0},    {"lspID", 2},            {"leafIP", 0},
        {"subGroupOriginatorID", 0}, {"subGroupID", 2}, {"currentState", 2}, {"lastFlapReason", 2},
        {"label", 2},  {"reservationState", 2}, {"setupTime", 2},      {"upTime", 2}};
    struct Case {
        uint32_t type;
        const char* table;
        Texts columns;
    };
    const Case cases[] = {
        {1, "rsvpAssignedTable", Definitions({received.begin(), received.begin() + 18})},
        {2, "rsvpReceivedTable", Definitions(received)},
        {5, "rsvpP2MPAssignedTable", Definitions(p2mp)},
        {6, "rsvpP2MPReceivedTable", Definitions(p2mp)},
    };
    for (const Case& c : cases) {
        const auto db = ProtocolHandler::NewLearnedDatabase(c.type);
        ASSERT_NE(db, nullptr);
        const TableDump t = Dump(*db);
        EXPECT_EQ(t.name, c.table);
        EXPECT_EQ(t.columns, c.columns) << c.table;
        EXPECT_EQ(t.Rows(), 0u);
    }
    // These types have no table. Of them, 4 and 7 are answered with batches of label records
    // instead, as the tests further down show.
    for (const uint32_t type : {0u, 3u, 4u, 7u, 8u}) EXPECT_EQ(ProtocolHandler::NewLearnedDatabase(type), nullptr);
}

TEST(RSVPLearnedRows, ReceivedRowsFollowTheLongerRouteAndShowNotAvailableCellsPastTheShorter)
{
    const TableDump t = Rows(2, RoutedRecord());
    EXPECT_EQ(t.columns.size(), 23u);
    // The explicit route has 3 sub-objects and the recorded route 5, so there are 5 rows. The
    // fields of the LSP itself are repeated in each of them.
    ASSERT_EQ(t.Rows(), 5u);
    // The cell holds the number of rows the LSP takes up, the same in each row: 5 here, 3 in the
    // assigned table and 1 for an LSP without a route.
    EXPECT_EQ(Cells(t, "aggDeviceId"), Texts(5, "5"));
    EXPECT_EQ(Cells(t, "ourIp"), Texts(5, "10.0.0.1"));
    EXPECT_EQ(Cells(t, "dutIp"), Texts(5, "10.0.0.2"));
    EXPECT_EQ(Cells(t, "sessionIp"), Texts(5, "2.2.2.2"));
    EXPECT_EQ(Cells(t, "headEndIp"), Texts(5, "1.1.1.1"));
    // 3 is how the entry's state, kStateRecovered, is shown; the flap reason below comes from the
    // entry's status.
    EXPECT_EQ(Cells(t, "reservationState"), Texts(5, "3"));
    EXPECT_EQ(Cells(t, "lastFlapReason"), Texts(5, "2"));
    EXPECT_EQ(Cells(t, "setupTime"), Texts(5, "55"));
    EXPECT_EQ(Cells(t, "upTime"), Texts(5, "66"));
    // 1250 bytes per second are shown in bits per second.
    EXPECT_EQ(Cells(t, "bandwidth"), Texts(5, "10000"));
    // An IPv6 prefix, and the rows after the last hop, have no ERO values.
    EXPECT_EQ(Cells(t, "eroType"), (Texts{"2", "3", "0", "0", "0"}));
    EXPECT_EQ(Cells(t, "eroIP"), (Texts{"9.9.9.0", NA, NA, NA, NA}));
    EXPECT_EQ(Cells(t, "eroPrefixLength"), (Texts{"24", NA, NA, NA, NA}));
    EXPECT_EQ(Cells(t, "eroASNumber"), (Texts{NA, "65001", NA, NA, NA}));
    // The type numbers mean different things in the two routes: 3 is an AS in eroType but a label
    // in rroType. The AS that ends the recorded route has no columns here, so its row shows type 0
    // and not-available cells.
    EXPECT_EQ(Cells(t, "rroType"), (Texts{"2", "3", "2", "3", "0"}));
    EXPECT_EQ(Cells(t, "rroIp"), (Texts{"7.7.7.1", NA, "7.7.7.2", NA, NA}));
    EXPECT_EQ(Cells(t, "rroLabel"), (Texts{NA, "2000", NA, "2001", NA}));
    EXPECT_EQ(Cells(t, "rroCType"), (Texts{NA, "1", NA, "1", NA}));
    EXPECT_EQ(Cells(t, "symbolicPathName"), Texts(5, "to-egress"));
}

TEST(RSVPLearnedRows, AssignedRowsFollowTheExplicitRouteOnly)
{
    ProtocolHandler::LearnedLabelRecord record = RoutedRecord();
    TableDump t = Rows(1, record);
    EXPECT_EQ(t.columns.size(), 18u);
    // Three rows for the three ERO sub-objects. The longer recorded route of the same record plays
    // no part, as this table has no columns for it.
    EXPECT_EQ(Cells(t, "aggDeviceId"), Texts(3, "3"));
    EXPECT_EQ(Cells(t, "eroType"), (Texts{"2", "3", "0"}));
    EXPECT_EQ(t.cells.count("rroType"), 0u);
    // Without explicit route: one row of no route.
    record.explicitRoute.reset();
    t = Rows(1, record);
    ASSERT_EQ(t.Rows(), 1u);
    EXPECT_EQ(t.Cell("aggDeviceId", 0), "1");
    EXPECT_EQ(t.Cell("eroType", 0), "0");
    EXPECT_EQ(t.Cell("eroIP", 0), NA);
    EXPECT_EQ(t.Cell("eroPrefixLength", 0), NA);
    EXPECT_EQ(t.Cell("eroASNumber", 0), NA);
}

TEST(RSVPLearnedRows, ADownLspShowsNoTimesAndBandwidthLosesItsFraction)
{
    ProtocolHandler::LearnedLabelRecord record = RoutedRecord();
    // The entry keeps its times of 55 and 66; it is the inactive state that makes them show as 0
    // below.
    record.entry.active = 0;
    float rate = 1250.9f;
    uint32_t bits = 0;
    // Copies the float's bits into an integer, which memcpy does without breaking the aliasing
    // rules, as a pointer cast would.
    std::memcpy(&bits, &rate, sizeof bits);
    record.bandwidth = EIEEFloat::FromBits(bits);
    const TableDump t = Rows(2, record);
    EXPECT_EQ(Cells(t, "currentState"), Texts(5, "0"));
    EXPECT_EQ(Cells(t, "setupTime"), Texts(5, "0"));
    EXPECT_EQ(Cells(t, "upTime"), Texts(5, "0"));
    // The fraction is dropped before the change to bits: 1250.9 becomes 1250, and 1250 * 8 =
    // 10000. Dropping it afterwards would give 10007.
    EXPECT_EQ(Cells(t, "bandwidth"), Texts(5, "10000"));
    // No bandwidth at all shows 0.
    record.hasBandwidth = false;
    EXPECT_EQ(Cells(Rows(2, record), "bandwidth"), Texts(5, "0"));
    // An LSP with leaves has no row here.
    record.entry.subLsps[ConfigLabelTable::SubLspKey(V4(3, 3, 3, 3), V4(1, 1, 1, 1), 1)] = {};
    EXPECT_EQ(Rows(2, record).Rows(), 0u);
}

// Sends whole requests through a handler with one configured pair and reads the answers from the
// recorder. Tests fill the pair's label tables directly: the server table feeds the assigned rows,
// the client table the received ones.
class RSVPLearnedInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(V4(10, 0, 0, 1));
        pair.SetNeighborAddress(V4(10, 0, 0, 2));
        pairId = lab.Root().AddNeighborPair(pair);
    }
    ERSVP::NeighborLabelTables& Tables() { return h.GetPairLabelTables(*lab.Root().GetNeighborPairs().GetByID(pairId)); }
    // Derives all values from n, so a row can be traced to its entry. For n = 2 the tunnel id is
    // 102, the label 1002 and the end point 2.2.0.2. The last address byte wraps above 255: n =
    // 500 gives 500 - 256 = 244.
    static int32_t Add(ConfigLabelTable& table, uint32_t n)
    {
        const int32_t entry = table.AllocateEntry();
        table.SetSource(entry, V4(1, 1, 1, 1), n, 40 + n, 0);
        table.SetDestination(entry, V4(2, 2, 0, static_cast<uint8_t>(n)), 100 + n);
        table.SetLabel(entry, 1000 + n);
        table.SetTimes(entry, 5, 6);
        return entry;
    }
    // Each id given becomes one requested object; an empty list makes a request without objects.
    EmProto_EMultiComponentId Objects(std::vector<uint32_t> ids) { return EmProto_EMultiComponentId(std::vector<uint32_t>(), ids); }

    // Declared first, so the recorder is in place before the handler is built and stays until
    // after it is destroyed.
    LearnedRecorderScope scope;
    LearnedRecorder& recorded = scope.recorder;
    PortLab lab{6};
    SizedHandler h{&lab.port, &lab.stats};
    uint32_t pairId = 0;
};

TEST_F(RSVPLearnedInfo, TablesAreAnsweredPerObjectWithTheLastFlagOnTheLastObject)
{
    Add(Tables().GetServerTable(), 1);
    const int32_t p2mp = Add(Tables().GetClientTable(), 2);
    Add(Tables().GetClientTable(), 3);
    // The leaves are what turn this entry into a P2MP LSP. It then leaves the plain received table
    // and appears in the P2MP one, with a row for each leaf.
    Tables().GetClientTable().AddSubLsp(p2mp, ConfigLabelTable::SubLspKey(V4(3, 3, 3, 1), V4(1, 1, 1, 1), 7));
    Tables().GetClientTable().AddSubLsp(p2mp, ConfigLabelTable::SubLspKey(V4(3, 3, 3, 2), V4(1, 1, 1, 1), 8));
    const std::string p = std::to_string(pairId);
    // The client's numeric id plays no part in the flag.
    for (const int client : {1, 3}) {
        recorded.answers.clear();
        // Only the first id is a configured pair. The others are answered all the same, because
        // the last flag has to arrive with the final object even if that object has nothing to
        // show.
        EXPECT_EQ(h.ProcessLearnedInfoRequest(Objects({pairId, pairId + 1, pairId + 2}), 1, Learner(client)), 1);
        ASSERT_EQ(recorded.answers.size(), 3u);
        EXPECT_EQ(recorded.answers[0].last, 0);
        EXPECT_EQ(recorded.answers[1].last, 0);
        EXPECT_EQ(recorded.answers[2].last, 1);
    }
    // Refers to an element of the list, here from the second round of the loop, so it must not be
    // used once the answers are cleared below.
    const Answer& assigned = recorded.answers[0];
    EXPECT_EQ(assigned.port, 6u);
    EXPECT_EQ(assigned.protocol, 8);
    EXPECT_EQ(assigned.ids, p);
    EXPECT_EQ(assigned.table.name, "rsvpAssignedTable");
    ASSERT_EQ(assigned.table.Rows(), 1u);
    EXPECT_EQ(assigned.table.Cell("ourIp", 0), "10.0.0.1");
    EXPECT_EQ(assigned.table.Cell("dutIp", 0), "10.0.0.2");
    // Label 1001 belongs to n = 1, the entry in the server table. The client table's 1002 and 1003
    // must not turn up here.
    EXPECT_EQ(assigned.table.Cell("label", 0), "1001");
    EXPECT_EQ(assigned.table.Cell("eroIP", 0), NA);
    // No related pair: an empty table.
    EXPECT_EQ(recorded.answers[1].table.name, "rsvpAssignedTable");
    EXPECT_EQ(recorded.answers[1].table.Rows(), 0u);

    // The received table: the LSP without leaves; the P2MP one per leaf.
    recorded.answers.clear();
    h.ProcessLearnedInfoRequest(Objects({pairId}), 2, Learner(1));
    h.ProcessLearnedInfoRequest(Objects({pairId}), 6, Learner(1));
    h.ProcessLearnedInfoRequest(Objects({pairId}), 5, Learner(1));
    ASSERT_EQ(recorded.answers.size(), 3u);
    const TableDump& received = recorded.answers[0].table;
    EXPECT_EQ(received.name, "rsvpReceivedTable");
    EXPECT_EQ(Cells(received, "label"), Texts{"1003"});
    const TableDump& leaves = recorded.answers[1].table;
    EXPECT_EQ(leaves.name, "rsvpP2MPReceivedTable");
    EXPECT_EQ(leaves.columns.size(), 16u);
    EXPECT_EQ(Cells(leaves, "leafIP"), (Texts{"3.3.3.1", "3.3.3.2"}));
    EXPECT_EQ(Cells(leaves, "subGroupID"), (Texts{"7", "8"}));
    EXPECT_EQ(Cells(leaves, "subGroupOriginatorID"), Texts(2, "1.1.1.1"));
    EXPECT_EQ(Cells(leaves, "p2mpId"), Texts(2, "2.2.0.2"));
    EXPECT_EQ(Cells(leaves, "p2mpIdAsNum"), Texts(2, std::to_string(0x02020002)));
    EXPECT_EQ(Cells(leaves, "tunnelID"), Texts(2, "102"));
    EXPECT_EQ(Cells(leaves, "label"), Texts(2, "1002"));
    EXPECT_EQ(Cells(leaves, "currentState"), Texts(2, "1"));
    EXPECT_EQ(Cells(leaves, "setupTime"), Texts(2, "0"));  // the leaves' own times
    EXPECT_EQ(recorded.answers[2].table.name, "rsvpP2MPAssignedTable");
    EXPECT_EQ(recorded.answers[2].table.Rows(), 0u);  // the server table's LSP has no leaves
}

TEST_F(RSVPLearnedInfo, LabelRecordsGoInBatchesOf500EndedByALastBatch)
{
    ConfigLabelTable& client = Tables().GetClientTable();
    // Exactly two full batches. This is the edge case in which the closing batch has no records
    // left to carry.
    for (uint32_t n = 0; n < 1000; ++n) Add(client, n);
    client.SetEntryInactive(Add(client, 2000), 1);  // down: no record
    const int32_t p2mp = Add(client, 3000);
    client.AddSubLsp(p2mp, ConfigLabelTable::SubLspKey(V4(3, 3, 3, 1), V4(1, 1, 1, 1), 7));
    client.AddSubLsp(p2mp, ConfigLabelTable::SubLspKey(V4(3, 3, 3, 2), V4(1, 1, 1, 1), 8));

    h.ProcessLearnedInfoRequest(Objects({pairId}), 4, Learner(12));
    // The client table holds 1002 entries, but the one that is down and the one with leaves give
    // no type 4 record. That leaves 1000, sent as 500, 500 and 0.
    ASSERT_EQ(recorded.batches.size(), 3u);
    const std::string p = std::to_string(pairId);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorded.batches[i].ids, p);
        EXPECT_EQ(recorded.batches[i].client, 12u);
        EXPECT_EQ(recorded.batches[i].kind, 4);
        EXPECT_EQ(recorded.batches[i].last, i == 2 ? 1 : 0);
        EXPECT_EQ(recorded.batches[i].records.size(), i == 2 ? 0u : 500u);
    }
    // The first record of the second batch is entry n = 500, as the records follow the order in
    // which the entries were added. Its tunnel id is 100 + 500 = 600 and its label 1000 + 500 =
    // 1500.
    const ProtocolHandler::LabelBatchRecord& first = recorded.batches[1].records[0];
    EXPECT_EQ(first.sender, 0x01010101u);
    EXPECT_EQ(first.recordWord, 40u + 500u);
    // The masked byte matches the wrap in Add: 500 & 0xFF is 244, so the address is 2.2.0.244.
    EXPECT_EQ(first.endPoint, 0x02020000u + (500u & 0xFF));
    EXPECT_EQ(first.tunnelId, 600u);
    EXPECT_EQ(first.label, 1500u);

    // Type 7: a record per leaf, from the LSP's own fields.
    recorded.batches.clear();
    h.ProcessLearnedInfoRequest(Objects({pairId}), 7, Learner(12));
    // Two records fit into one batch, which is then also the last; no empty batch follows it.
    ASSERT_EQ(recorded.batches.size(), 1u);
    EXPECT_EQ(recorded.batches[0].kind, 7);
    EXPECT_EQ(recorded.batches[0].last, 1);
    ASSERT_EQ(recorded.batches[0].records.size(), 2u);
    // The second leaf's record repeats the LSP's own values: label 1000 + 3000 = 4000 and tunnel
    // id 100 + 3000 = 3100.
    EXPECT_EQ(recorded.batches[0].records[1].label, 4000u);
    EXPECT_EQ(recorded.batches[0].records[1].tunnelId, 3100u);

    // No related pair: one final batch of none.
    recorded.batches.clear();
    h.ProcessLearnedInfoRequest(Objects({pairId + 1}), 4, Learner(12));
    ASSERT_EQ(recorded.batches.size(), 1u);
    EXPECT_EQ(recorded.batches[0].last, 1);
    EXPECT_TRUE(recorded.batches[0].records.empty());
}

TEST_F(RSVPLearnedInfo, OtherTypesAndEmptyRequestsAnswerNothing)
{
    // Both tables have an entry, so silence below comes from the type or the empty request and not
    // from a lack of data.
    Add(Tables().GetClientTable(), 1);
    Add(Tables().GetServerTable(), 1);
    // Type 8 is accepted without an answer and without the trace. It has to be asked before the
    // unknown types, since their trace would remain and spoil the check that follows.
    h.ProcessLearnedInfoRequest(Objects({pairId}), 8, Learner(1));
    EXPECT_FALSE(lab.host.Traced("RSVP Protocol Handler: Received Unknown message of Type\n"));
    // Unknown types are traced, yet the request still returns 1, so the return value does not tell
    // them from known ones.
    for (const uint32_t type : {3u, 0u, 9u}) {
        EXPECT_EQ(h.ProcessLearnedInfoRequest(Objects({pairId}), type, Learner(1)), 1);
    }
    EXPECT_TRUE(lab.host.Traced("RSVP Protocol Handler: Received Unknown message of Type\n"));
    // Without objects there is no last object to carry the flag, so even the known types send
    // nothing at all, not an empty closing answer.
    for (const uint32_t type : {1u, 2u, 4u, 5u, 6u, 7u, 8u}) {
        EXPECT_EQ(h.ProcessLearnedInfoRequest(Objects({}), type, Learner(1)), 1);
    }
    EXPECT_TRUE(recorded.answers.empty());
    EXPECT_TRUE(recorded.batches.empty());
}

}  // namespace
