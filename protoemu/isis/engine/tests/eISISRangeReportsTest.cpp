// Route ranges through the sends of the router's LSPs: a request that
// adds, partly withdraws, readvertises or removes a range is answered
// once every LSP that carries its change has gone out, not before; the
// state of the range's record and slices on the way; the time-stamp
// requests of a tracked range.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "isisEngineTestSupport.h"
#include "testAddress.h"

namespace isisrangereports_test {

using namespace isisengine_test;
using testsupport::Ip;

const std::vector<unsigned char> kSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x07};
const char* kMac = "02:00:00:00:00:07";
const EIsisRouterId kPeerSystem(0x10000000, 0x0099);
const EIsisRouterId kPeerMac(0x02000000, 0x0099);

struct RangeReports : testing::Test {
    EmProto_Clock::ScopedManualClock clock{500000};
    EngineLab lab;
    TestHandler& handler = lab.handler;
    RecordingTracer& trace = lab.trace;
    Harness* db = nullptr;
    EISISStateMachine* engine = nullptr;

    static EmProto_EComponentId RangePath() { return EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 2, 1}); }

    // Router 1 (wide metrics) with a range of `count` /24 routes, its
    // level-1 database and engine, up on the wire with an Up neighbour.
    void Make(unsigned count, bool rangeFirst = true)
    {
        EISISRouter& r = lab.port.AddRouter(kSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        r.SetWideMetric(true);
        lab.port.ConnectItem(1, kMac, "10.0.0.1", "item");
        if (rangeFirst) AddRange(count);
        engine = &lab.Make(1);
        db = lab.lsdb.get();
        lab.LinkUp("wire0", kMac);
        engine->lspsPerBurst = 1;
        engine->burstGap = 33;
        engine->lspRetransmitInterval = 5000;
        auto* n = new UpNeighbour(engine);
        n->SetNeighbor(kPeerSystem, kPeerMac, 30, 64);
        engine->AddNeighbour(n);
        engine->sendCsnpOnTimer = true;
        // A flooding target, so that withdrawals have somewhere to go.
        auto* record = new CircuitNeighborRecord;
        record->neighborId = EIsisPseudonodeId(kPeerSystem, 0);
        db->circuits.push_back(record);
        circuitRecords.push_back(record);
    }
    void AddRange(unsigned count)
    {
        EISISRouteRange range;
        range.SetEnabled(true);
        range.SetAddress(Ip("20.0.0.0"));
        range.SetMaskStart(24);
        range.SetCount(count);
        lab.port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2)->AddRouteRange(range);
    }
    void TearDown() override
    {
        if (db != nullptr) db->circuits.clear();
        for (CircuitNeighborRecord* record : circuitRecords) delete record;
    }

    RouteRangeRecord* Record()
    {
        auto at = db->FindRouteRangeRecord(RangePath());
        return at == db->routeRangeTable.end() ? nullptr : *at;
    }
    // A request the handler waits to answer; `components` answers make it.
    void Pending(uint32_t instance, uint32_t kind = 0, unsigned components = 1)
    {
        EmProto_EESData request;
        request.instance = instance;
        request.event = kind;
        EmProto_EMultiComponentId objects;
        for (unsigned i = 0; i < components; ++i) objects.AddComponentId(RangePath());
        request.components.push_back(objects);
        handler.AddClientRequest(request);
    }
    // An event-service operation on the range, with a reply wanted.
    void Operate(uint32_t operation, uint32_t instance, const EValuePair* pair = nullptr)
    {
        db->Deliver(EISISLinkStateDB::kEventScheduler, EsRequest(operation, instance, RangePath(), pair));
    }
    void Withdraw(uint32_t instance, int32_t percent)
    {
        EValuePair pair;
        pair.SetValueInt32(EISISLinkStateDB::kWithdrawPercentName, percent);
        Operate(EISISLinkStateDB::kESPartialWithdraw, instance, &pair);
    }
    // Flags every LSP of the store on the engine.
    void FlagAll()
    {
        for (EIsisLSP& lsp : db->lspStore.lspList) engine->SetSRM(lsp, false);
    }
    // One run of the transmit timer: one LSP out.
    void SendOne() { ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer)); }
    // Flags and sends every LSP of the store.
    void SendAll()
    {
        FlagAll();
        for (int runs = 0; runs < 64 && !engine->srmLsps.IsEmpty(); ++runs) SendOne();
        EXPECT_TRUE(engine->srmLsps.IsEmpty());
    }
    // The fragment numbers that carry the record's slices.
    std::set<unsigned> SliceFragments()
    {
        std::set<unsigned> numbers;
        for (const RouteRangeSlice* s : Record()->slices) numbers.insert(s->clvHandle->fragment->GetFragmentNumber());
        return numbers;
    }

    std::vector<CircuitNeighborRecord*> circuitRecords;
};

TEST_F(RangeReports, AnAdditionOverTwoFragmentsIsAnsweredOnceAfterBoth)
{
    Make(0, false);
    AddRange(200);
    Pending(41, EISISLinkStateDB::kRequestRouteRange);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    ASSERT_NE(nullptr, Record());
    ASSERT_EQ((std::set<unsigned>{0, 1}), SliceFragments());
    EXPECT_EQ(RouteRangeRecord::kAddReport, Record()->options);
    EXPECT_EQ(41u, Record()->tag);
    // Each CLV names its slice, so that its sends count the routes.
    for (RouteRangeSlice* s : Record()->slices) EXPECT_EQ(s, s->clvHandle->Clv().trackingEntry);
    EXPECT_EQ(1u, handler.GetPendingCount()) << "nothing sent yet";

    FlagAll();
    SendOne();
    EXPECT_EQ(1u, handler.GetPendingCount()) << "fragment 0 out, fragment 1 not";
    SendOne();
    EXPECT_EQ(0u, handler.GetPendingCount()) << "both fragments out";
    EXPECT_EQ(0, Record()->options);

    // Sent again, the fragments answer nothing more.
    Pending(41, EISISLinkStateDB::kRequestRouteRange);
    clock->Advance(6000);
    SendAll();
    EXPECT_EQ(1u, handler.GetPendingCount());
    EXPECT_TRUE(handler.timestampCodes.empty()) << "an untracked range is not time-stamped";
}

// A range larger than the 256 fragments can hold: what found room is
// advertised, and the request is answered once that has gone out.
TEST_F(RangeReports, AnAdditionThatDidNotAllFitIsAnsweredOnceWhatFitIsOut)
{
    Make(0, false);
    db->maxLspSize = 300;  // one CLV of 31 routes per fragment
    AddRange(9000);
    Pending(43, EISISLinkStateDB::kRequestRouteRange);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    ASSERT_NE(nullptr, Record());
    ASSERT_FALSE(Record()->slices.empty());
    EXPECT_EQ(9000u, Record()->totalRoutes);
    EXPECT_EQ(9000u - 7936u, Record()->unplacedRoutes) << "256 fragments of one 31-route CLV";
    // A CLV split at the last fragment names the slice each part carries.
    for (RouteRangeSlice* s : Record()->slices) {
        EXPECT_EQ(s, s->clvHandle->Clv().trackingEntry) << "routes " << s->firstRoute << "-" << s->endRoute;
    }
    FlagAll();
    for (int runs = 0; runs < 600 && !engine->srmLsps.IsEmpty(); ++runs) SendOne();
    ASSERT_TRUE(engine->srmLsps.IsEmpty());
    EXPECT_EQ(0u, handler.GetPendingCount());
}

// Fragments of 400 octets keep room for half a CLV beside a whole one, so
// once the 256 are made the next CLV is split: its first part finds room
// and its rest none. The first part's routes are advertised, and the
// request waits for them to go out as for any other.
TEST_F(RangeReports, ThePartOfASplitCLVThatFoundRoomCountsAsPlaced)
{
    Make(0, false);
    db->maxLspSize = 400;
    AddRange(12000);
    Pending(44, EISISLinkStateDB::kRequestRouteRange);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    ASSERT_NE(nullptr, Record());
    uint32_t advertised = 0;
    bool split = false;
    for (RouteRangeSlice* s : Record()->slices) {
        advertised += s->endRoute - s->firstRoute;
        split = split || s->endRoute - s->firstRoute < 31;
    }
    ASSERT_TRUE(split) << "a part of a split CLV is advertised";
    EXPECT_EQ(12000u, advertised + Record()->unplacedRoutes);
    // Answered with the last LSP that carries the range, not before.
    FlagAll();
    size_t carriers = SliceFragments().size();
    for (int runs = 0; runs < 600 && !engine->srmLsps.IsEmpty(); ++runs) {
        if (carriers > 1) {
            EXPECT_EQ(1u, handler.GetPendingCount()) << "after " << runs << " sends";
        }
        SendOne();
        --carriers;
    }
    ASSERT_TRUE(engine->srmLsps.IsEmpty());
    EXPECT_EQ(0u, handler.GetPendingCount());
}

TEST_F(RangeReports, AnAdditionWithoutReplyAndARangeWithoutRoutes)
{
    Make(0, false);
    AddRange(100);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    EXPECT_EQ(0, Record()->options) << "no reply wanted: nothing counted";
    SendAll();
    EXPECT_EQ(0u, handler.GetPendingCount());
}

TEST_F(RangeReports, ATrackedRangeIsTimeStampedFirstAndLast)
{
    Make(0, false);
    handler.tracked.insert("0.1.1.2.1");
    AddRange(200);
    Pending(42, EISISLinkStateDB::kRequestRouteRange);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    EXPECT_EQ(1, trace.Count("Tracking RouteRange 0.1.1.2.1 for timestamp\n"));
    EXPECT_EQ(RouteRangeRecord::kTracked | RouteRangeRecord::kAddReport, Record()->options);
    FlagAll();
    SendOne();
    EXPECT_EQ((std::vector<uint8_t>{1}), handler.timestampCodes);
    SendOne();
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), handler.timestampCodes);
    EXPECT_EQ((std::vector<std::string>{"0.1.1.2.1", "0.1.1.2.1"}), handler.timestampNames);
    EXPECT_EQ(0u, handler.GetPendingCount());

    // Removed with a reply: the record stays for the report (0x84), each
    // slice waits in the report list of the LSP that lost its CLV.
    Pending(43);
    Operate(EISISLinkStateDB::kESRemoveRouteRange, 43);
    RouteRangeRecord* record = Record();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(RouteRangeRecord::kRemovedTracked | RouteRangeRecord::kRemoveReport, record->options);
    EXPECT_TRUE(record->slices.empty());
    ASSERT_EQ(7u, record->retiring.size());
    for (const RouteRangeSlice* s : record->retiring) {
        EXPECT_EQ(RouteRangeSlice::kPending | RouteRangeSlice::kRetire, s->flags);
    }
    EXPECT_EQ(200u, record->countdown);
    EXPECT_EQ(1u, handler.GetPendingCount());
    handler.timestampCodes.clear();
    clock->Advance(6000);
    SendAll();
    EXPECT_EQ((std::vector<uint8_t>{3, 4}), handler.timestampCodes);
    EXPECT_EQ(0u, handler.GetPendingCount());
    ASSERT_EQ(record, Record()) << "a tracked range keeps its record";
    EXPECT_EQ(RouteRangeRecord::kRemovedTracked, record->options);
    EXPECT_TRUE(record->retiring.empty()) << "the slices went with their LSPs";
    EXPECT_EQ(EISISLinkStateDB::kRouteRangeNotFound, db->RemoveRouteRange(RangePath(), 0));
    EXPECT_EQ(1, trace.Count("Attempted to remove a Route Range that wasn't there\n"));
    // Nor can a removed range be withdrawn from or readvertised in part.
    EXPECT_EQ(EISISLinkStateDB::kRouteRangeNotFound, db->PartialWithdrawRouteRange(RangePath(), 200, 50, 17, false, 0));
    EXPECT_EQ(EISISLinkStateDB::kRouteRangeNotFound,
              db->PartialReadvertiseRouteRange(*lab.port.Server().FindRouteRange(RangePath(), 2), 0));
    EXPECT_TRUE(record->slices.empty());

    // Added again: advertised and time-stamped anew.
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    EXPECT_EQ(7u, Record()->slices.size());
    EXPECT_EQ(RouteRangeRecord::kTracked, Record()->options);
}

TEST_F(RangeReports, APartialWithdrawalIsAnsweredOnceItsLspIsOut)
{
    Make(100);
    using Slice = std::pair<uint32_t, uint32_t>;
    auto slices = [&] {
        std::vector<Slice> out;
        for (const RouteRangeSlice* s : Record()->slices) out.emplace_back(s->firstRoute, s->endRoute);
        return out;
    };
    ASSERT_EQ((std::vector<Slice>{{0, 31}, {31, 62}, {62, 93}, {93, 100}}), slices());
    SendAll();

    Pending(51);
    Withdraw(51, 40);
    RouteRangeRecord* record = Record();
    EXPECT_EQ(RouteRangeRecord::kWithdrawReport, record->options);
    EXPECT_EQ((std::vector<Slice>{{40, 62}, {62, 93}, {93, 100}}), slices());
    // The first CLV is gone (its slice 0x0A until the LSP is out), the
    // trimmed one reports 9 routes (0x02).
    ASSERT_EQ(1u, record->retiring.size());
    EXPECT_EQ(0x0A, record->retiring[0]->flags);
    EXPECT_EQ(31, record->retiring[0]->entryCount);
    EXPECT_EQ(0x02, record->slices[0]->flags);
    EXPECT_EQ(9, record->slices[0]->entryCount);
    EXPECT_EQ(22u, record->slices[0]->routesInClv);
    EXPECT_EQ(40u, record->countdown);
    EXPECT_EQ(1u, handler.GetPendingCount()) << "not before its LSP is out";
    clock->Advance(6000);
    SendAll();
    EXPECT_EQ(0u, handler.GetPendingCount());
    EXPECT_TRUE(record->retiring.empty());
    EXPECT_EQ(0, record->slices[0]->flags);
    EXPECT_EQ(0, record->options);

    // The readvertisement: a new CLV of 31 routes and 9 back in the
    // trimmed one, answered when they are out.
    Pending(52);
    Operate(EISISLinkStateDB::kESReadvertise, 52);
    EXPECT_EQ((std::vector<Slice>{{0, 31}, {31, 62}, {62, 93}, {93, 100}}), slices());
    EXPECT_EQ(RouteRangeRecord::kReadvertiseReport, record->options);
    EXPECT_EQ(40u, record->countdown);
    EXPECT_EQ(0x02, record->slices[0]->flags);
    EXPECT_EQ(31, record->slices[0]->entryCount);
    EXPECT_EQ(9, record->slices[1]->entryCount);
    EXPECT_EQ(1u, handler.GetPendingCount());
    clock->Advance(6000);
    SendAll();
    EXPECT_EQ(0u, handler.GetPendingCount());
    EXPECT_EQ(0, record->options);
    for (const RouteRangeSlice* s : record->slices) EXPECT_EQ(0, s->flags);
}

TEST_F(RangeReports, AnOvertakenWithdrawalIsAnsweredWhenTheNextOperationBegins)
{
    Make(100);
    Pending(61);
    Withdraw(61, 40);
    EXPECT_EQ(1u, handler.GetPendingCount());
    // The readvertisement puts the routes back before the withdrawal's
    // LSP went out: the withdrawal is answered at once, the
    // readvertisement when its LSPs are out.
    Pending(62);
    Operate(EISISLinkStateDB::kESReadvertise, 62);
    EXPECT_EQ(1u, handler.GetPendingCount());
    EXPECT_TRUE(Record()->retiring.empty());
    SendAll();
    EXPECT_EQ(0u, handler.GetPendingCount());
}

TEST_F(RangeReports, ARemovalIsAnsweredOnceItsLspsAreOut)
{
    Make(100);
    SendAll();
    Pending(71);
    Operate(EISISLinkStateDB::kESRemoveRouteRange, 71);
    // Untracked, but answered: the record waits for the report (0x80).
    RouteRangeRecord* record = Record();
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->removed);
    EXPECT_EQ(RouteRangeRecord::kRemoveReport, record->options);
    EXPECT_EQ(4u, record->retiring.size());
    EXPECT_EQ(1u, handler.GetPendingCount());
    clock->Advance(6000);
    SendAll();
    EXPECT_EQ(0u, handler.GetPendingCount());
    EXPECT_EQ(nullptr, Record()) << "the untracked record goes once reported";
    EXPECT_TRUE(handler.timestampCodes.empty());

    // Without a reply the record goes at once, as before.
    AddRange(10);
    EmProto_EComponentId second(std::vector<uint32_t>{0, 1, 1, 2, 2});
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(second, 0, nullptr));
    ASSERT_NE(db->routeRangeTable.end(), db->FindRouteRangeRecord(second));
    db->Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(second, 0, nullptr));
    EXPECT_EQ(db->routeRangeTable.end(), db->FindRouteRangeRecord(second));
}

TEST_F(RangeReports, ARemovalOfARangeWithNothingAdvertisedIsAnsweredAtOnce)
{
    Make(100);
    Withdraw(81, 100);  // no request waits for it
    EXPECT_TRUE(Record()->slices.empty());
    Pending(82);
    Operate(EISISLinkStateDB::kESRemoveRouteRange, 82);
    EXPECT_EQ(0u, handler.GetPendingCount());
    EXPECT_EQ(nullptr, Record());
}

// A configuration removal after a request that wanted a reply: nobody
// waits on the removal, so the range's record goes at once and nothing is
// answered for it.
TEST_F(RangeReports, AConfigurationRemovalWaitsForNoRequestOfBefore)
{
    Make(100);
    SendAll();
    Pending(91);
    Withdraw(91, 10);
    clock->Advance(6000);
    SendAll();
    ASSERT_EQ(0u, handler.GetPendingCount());

    db->Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(RangePath(), 0, nullptr));
    EXPECT_EQ(nullptr, Record()) << "kept for a reply nobody asked for";
}

// A router whose interface serves both levels: the request of an added
// range is the two level databases', answered once, after the second
// level's LSPs are out.
TEST_F(RangeReports, ARangeOfBothLevelsIsAnsweredAfterTheSecondLevel)
{
    Make(0, false);
    lab.port.Interface(1).SetLevel(3);
    Harness level2(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    boost::shared_ptr<EISISStateMachine> engine2(
        new EISISStateMachine(&lab.port.port, &level2, EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2));
    level2.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine2));
    engine2->OnInterfaceUp("wire0", 1500, 4, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
    EISISStateMachine::LinkTwin(*engine, *engine2);
    auto* n = new UpNeighbour(engine2.get());
    n->SetNeighbor(kPeerSystem, kPeerMac, 30, 64);
    engine2->AddNeighbour(n);
    engine2->sendCsnpOnTimer = true;

    AddRange(100);
    Pending(91, EISISLinkStateDB::kRequestRouteRange);
    db->Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    level2.Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    SendAll();
    EXPECT_EQ(1u, handler.GetPendingCount()) << "level 1 is done, level 2 not";
    for (EIsisLSP& lsp : level2.lspStore.lspList) engine2->SetSRM(lsp, false);
    for (int runs = 0; runs < 16 && !engine2->srmLsps.IsEmpty(); ++runs) {
        ASSERT_TRUE(level2.Fire(EISISStateMachine::kSrmTimer));
    }
    EXPECT_EQ(0u, handler.GetPendingCount());
    if (engine2->running) engine2->Stop();
}

}  // namespace isisrangereports_test
