// The router's IS neighbours in its own LSP: records by circuit and
// topology, CLVs shared while they have room, rebuilt, replaced and
// withdrawn with their records, SRLGs of point-to-point adjacencies; and
// the entry and CLV builders of own LSPs: neighbour entries with their
// address, segment-routing, TE and link sub-CLVs, IP reachability of
// interface addresses, BIER and SR capability sub-CLVs, divided route-range
// CLVs, and the simulated grids' helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>

#include "eClock.h"
#include "eISISClvBier.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISInterfaceAddressRecord.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisClvHandle.h"
#include "isisEngineTestSupport.h"

namespace isisneighborclv_test {

using namespace isisengine_test;

const std::vector<unsigned char> kClvSystemId = {0x19, 0x21, 0x68, 0x00, 0x80, 0x01};
// The same ID as kClvSystemId in its two-part form: bytes 19 21 68 00 make the high part, 80 01
// the low part. Change both together.
const EIsisRouterId kClvId(0x19216800, 0x8001);

// Neighbours differ in the low part, so Peer(k) sorts by k; the tests on table order rely on this.
EIsisPseudonodeId Peer(uint16_t low, uint8_t pseudonode = 0) { return {EIsisRouterId(0x0C000000, low), pseudonode}; }

// A level-2 engine of the router on the lab's harness database.
EISISStateMachine& ClvEngine(EngineLab& lab, bool wide, bool te, bool p2p)
{
    // Metric style, TE and network type are in place before lab.Make, so the engine is created
    // with the configuration the test asks for.
    EISISRouter& r = lab.port.AddRouter(kClvSystemId);
    r.SetWideMetric(wide);
    r.SetTEEnabled(te);
    if (p2p) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
    return lab.Make(2);
}

// The entry a record of `e` builds, in the MT form or the extended one.
EISISClvExISReachability::NeighborData BuildEntry(EngineLab& lab, EISISStateMachine& e, bool extended,
                                                  uint32_t adjacencyValue = 0)
{
    CircuitNeighborRecord record;
    record.neighborId = Peer(1);
    EIsisCircuits::NameCircuit(record, e);
    record.adjacencyValue = adjacencyValue;
    EISISClvExISReachability::NeighborData entry;
    // The context is taken from the database on each call, so flags a test sets on lab.lsdb
    // beforehand take effect in the entry built here.
    const EISISNeighborEntryContext context = lab.lsdb->NeighborEntryContext();
    if (extended) {
        lab.lsdb->BuildExtendedNeighborEntry(context, record, e.interfaceConfig.GetTEData(), entry);
    } else {
        lab.lsdb->BuildNeighborEntry(context, record, e.interfaceConfig.GetTEData(), entry);
    }
    return entry;
}

// The circuit's IPv4 address `own` and its neighbour Peer(1) behind MAC
// ...:01 with the IPv4 address `far`.
void CircuitAddresses(EISISStateMachine& e, const char* own, const char* far)
{
    EmProto_EIPv4AddressItem v4;
    EmProto_EIPAddress mine;
    mine.FromString(own);
    v4.SetAddress(mine);
    v4.SetEnabled(true);
    e.interfaceItem.SetIPv4Item(v4);
    auto* n = new EISISNeighbor(&e);
    n->SetNeighbor(Peer(1).GetSystemId(), EIsisRouterId(0x02000000, 1), 30, 0);
    // Adding the neighbour has to come before SetNeighbourIPv4Address below, which names it by the
    // MAC-side ID 0x02000000:1 and not by its system ID.
    e.AddNeighbour(n);
    EmProto_EIPAddress theirs;
    theirs.FromString(far);
    e.SetNeighbourIPv4Address(EIsisRouterId(0x02000000, 1), theirs);
}

struct NeighborClvs : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;

    EISISStateMachine& Engine(bool wide, bool te = false, bool p2p = false) { return ClvEngine(lab, wide, te, p2p); }
    // The distinct neighbour CLV handles of a table, in table order.
    static std::vector<EIsisClvHandle*> Handles(const std::vector<CircuitNeighborRecord*>& table)
    {
        std::vector<EIsisClvHandle*> handles;
        for (const CircuitNeighborRecord* r : table) {
            // A linear search keeps the order in which handles first appear; a std::set would sort
            // them by pointer value and the tests could not say which CLV is the first.
            if (std::find(handles.begin(), handles.end(), r->clvHandle) == handles.end()) handles.push_back(r->clvHandle);
        }
        return handles;
    }
    static unsigned Entries(const EIsisClvHandle* handle)
    {
        // Wide CLVs are tried first with a pointer cast, which gives null for another type. The
        // reference cast below throws std::bad_cast if the CLV is neither kind, so a wrong type
        // fails the test instead of counting as zero.
        if (const auto* wide = dynamic_cast<const EISISClvExISReachability*>(&handle->Clv())) return wide->GetCount();
        return dynamic_cast<const EISISClvISNeighborLSP&>(handle->Clv()).GetCount();
    }
    std::vector<const EISISClvField*> OwnClvs(uint32_t type) const { return OwnClvsOf(*lab.lsdb, type); }
};

TEST_F(NeighborClvs, ElevenByteEntriesShareACLvTwentyThreeAtATime)
{
    EISISStateMachine& e = Engine(true);
    // A plain entry takes 11 bytes, so 23 of them fill 253 bytes, and the two header bytes make
    // 255. A 24th would need 264 bytes of value, more than the one-byte length can state, and so
    // it opens a second CLV.
    for (uint16_t k = 1; k <= 24; ++k) lab.lsdb->AddISNeighbor(e, Peer(k), 0);
    ASSERT_EQ(24u, lab.lsdb->circuits.size());
    const auto handles = Handles(lab.lsdb->circuits);
    ASSERT_EQ(2u, handles.size());
    EXPECT_EQ(23u, Entries(handles[0]));
    EXPECT_EQ(255u, handles[0]->Clv().GetTotalLength());
    EXPECT_EQ(1u, Entries(handles[1]));
    EXPECT_EQ(22u, handles[0]->Clv().GetType());
    EXPECT_EQ(2u, OwnClvs(22).size());
    EXPECT_EQ(1, lab.trace.Count("Adding Neighbor " + Peer(24).ToHexString() + "\n"));
    // Sorted by neighbour, the CLV's references too.
    for (size_t i = 1; i < lab.lsdb->circuits.size(); ++i) {
        // The comparison is strict, so a duplicate neighbour in the table would fail here just as
        // a wrong order would.
        EXPECT_TRUE(lab.lsdb->circuits[i - 1]->neighborId < lab.lsdb->circuits[i]->neighborId);
    }
}

TEST_F(NeighborClvs, TheRebuildPutsBackTheAdjacenciesNeighbours)
{
    EISISStateMachine& e = Engine(true);
    for (uint16_t k = 1; k <= 3; ++k) lab.lsdb->AddISNeighbor(e, Peer(k), 0);
    EISISRouter* router = lab.port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2);
    // Three records in one CLV must come out as they went in: a rebuild that forgot the
    // adjacencies would give none, and one that kept the old records while adding new ones would
    // give six.
    lab.lsdb->RebuildOwnLsps(router);
    ASSERT_EQ(3u, lab.lsdb->circuits.size());
    EXPECT_EQ(1u, OwnClvs(22).size());
    EXPECT_EQ(3u, dynamic_cast<const EISISClvExISReachability&>(*OwnClvs(22)[0]).GetCount());
}

TEST_F(NeighborClvs, AnAutoAdjustedAreaReachesEveryOwnSystem)
{
    EISISStateMachine& e = Engine(true);
    // Counted first because the router may already carry area CLVs of its own; the checks below
    // look at the growth.
    const size_t before = OwnClvs(1).size();
    // A second system's fragment, as a network range's node has.
    auto clv = std::make_unique<EISISClvDynamicHostName>();
    clv->SetHostName("node");
    auto* handle = new EIsisClvHandle;
    // This gives the database an LSP of a second system, which is what makes the area CLV due in
    // two places.
    ASSERT_TRUE(lab.lsdb->AddClvToLsp(EIsisPseudonodeId(EIsisRouterId(0x0D000000, 1), 0), handle,
                                      ShareClv(std::move(clv)), false));
    const unsigned char area[] = {0x49, 0x00, 0x02};
    lab.lsdb->AddAutoAdjustedArea(e, EmProto_EBlob(area, 3));
    EXPECT_EQ(before + 2, OwnClvs(1).size()) << "the router and the other system";
    // One configured entry stands for both copies. If the router began with one area CLV, its LSPs
    // would now hold three and the configured list two.
    EXPECT_EQ(before + 1, lab.lsdb->configuredClvs.size());
}

TEST_F(NeighborClvs, TheSnapshotEncodesStaleOwnLspsOnly)
{
    Engine(true);
    EIsisLSP learned = Lsp(0x0E000000, 0, 0, 7);
    // The learned LSP is marked stale as well, so that ownership is the only thing left to explain
    // why its sequence number stays at 7.
    learned.encoded = false;
    lab.lsdb->InsertLsp(learned, false);
    ASSERT_FALSE(lab.lsdb->ownFragments.ownLsps.empty());
    // Read before the snapshot, because taking the snapshot is what advances the number.
    const uint32_t ownBefore = lab.lsdb->ownFragments.ownLsps[0]->GetPdu()->GetSequenceNumber();
    const std::vector<EIsisLSP> snapshot = lab.lsdb->SnapshotLspStore(false);
    EXPECT_EQ(lab.lsdb->lspStore.lspList.size(), snapshot.size());
    // Looked up again by LSP ID, so the check sees the copy in the store and not the handle kept
    // in the own-fragment list.
    auto own = lab.lsdb->FindLsp(lab.lsdb->ownFragments.ownLsps[0]->GetLspId(), false);
    EXPECT_TRUE(own->encoded);
    EXPECT_EQ(ownBefore + 1, own->GetPdu()->GetSequenceNumber()) << "the stale own LSP advanced";
    EXPECT_EQ(7u, lab.lsdb->FindLsp(learned.GetLspId(), false)->GetPdu()->GetSequenceNumber())
        << "a learned copy goes as received";
}

TEST_F(NeighborClvs, ConnectedInterfacesAndPointToPointHostEntries)
{
    Engine(true);
    EISISLinkStateDB& db = *lab.lsdb;
    EISISInterface& iface = lab.port.Interface(1);
    const size_t before = db.interfaceAddressEntries.size();
    // Two ways to add no address are tried: a disabled interface is passed over silently, whereas
    // an enabled one marked connected without a partner in the table is reported by a warning.
    iface.SetEnabled(false);
    db.AddConnectedInterface(db.ownSystemId, &iface);
    EXPECT_EQ(before, db.interfaceAddressEntries.size()) << "a disabled interface adds nothing";
    iface.SetEnabled(true);
    iface.SetConnected(true);  // connected, but to no item of the table
    db.AddConnectedInterface(db.ownSystemId, &iface);
    EXPECT_EQ(1, lab.trace.Count("Warning: Connected interface wasn't associated with a Protocol Interface.\n"));

    const EIsisRouterId peer = Peer(3).GetSystemId();
    // A name is planted first so that the next step has something to clear; an entry that began
    // empty would pass without proving that AddPointToPointNeighbor resets it.
    db.hostNames[peer].hostName = "learned";
    db.AddPointToPointNeighbor(peer, 17);
    EXPECT_EQ("", db.hostNames.at(peer).hostName) << "until its next LSP names it";
    EXPECT_EQ(17u, db.hostNames.at(peer).extendedCircuitId);
    EXPECT_TRUE(db.hostNames.at(peer).pointToPoint);
    db.RemovePointToPointNeighbor(peer);
    EXPECT_EQ(0u, db.hostNames.count(peer));
    // The second removal finds no entry and must leave the map unchanged. The check uses count(),
    // since operator[] would itself create the entry it is looking for.
    db.RemovePointToPointNeighbor(peer);
    EXPECT_EQ(0u, db.hostNames.count(peer));
}

TEST_F(NeighborClvs, WithTrafficEngineeringThreeShareACLv)
{
    EISISStateMachine& e = Engine(true, true);
    // The five TE sub-CLVs take 6 + 6 + 6 + 34 + 5 = 57 bytes, so an entry grows from 11 to 68.
    // Three entries make 204 bytes, a fourth would make 272 and pass the limit of 255; seven
    // neighbours therefore split into 3, 3 and 1.
    for (uint16_t k = 1; k <= 7; ++k) lab.lsdb->AddISNeighbor(e, Peer(k), 0);
    const auto handles = Handles(lab.lsdb->circuits);
    ASSERT_EQ(3u, handles.size());
    EXPECT_EQ(3u, Entries(handles[0]));
    EXPECT_EQ(3u, Entries(handles[1]));
    EXPECT_EQ(1u, Entries(handles[2]));
    // Each entry carries the five TE sub-CLVs (RFC 5305 3).
    EISISClvExISReachability::NeighborData entry;
    // GetNeighbor reports through its result whether the index exists; the assertion stops the
    // test before it reads an entry that was not filled.
    ASSERT_TRUE(dynamic_cast<const EISISClvExISReachability&>(handles[0]->Clv()).GetNeighbor(0, entry));
    std::vector<uint32_t> types;
    for (const auto& sub : entry.subClvs) types.push_back(sub->GetType());
    EXPECT_EQ((std::vector<uint32_t>{3, 9, 10, 11, 18}), types);
}

TEST_F(NeighborClvs, NarrowMetricsTakeTheIsNeighboursClv)
{
    EISISStateMachine& e = Engine(false);
    // A non-zero pseudonode is used so that the entry check below also proves that the seventh
    // byte of the neighbour ID survives, not just the system ID.
    lab.lsdb->AddISNeighbor(e, Peer(1, 3), 0);
    ASSERT_EQ(1u, OwnClvs(2).size());
    const auto& clv = dynamic_cast<const EISISClvISNeighborLSP&>(*OwnClvs(2)[0]);
    EISISClvISNeighborLSP::Entry entry;
    ASSERT_TRUE(clv.GetEntry(0, entry));
    EXPECT_EQ(Peer(1, 3), entry.neighbor);
    EXPECT_EQ(10u, entry.metric);
}

TEST_F(NeighborClvs, TopologyIndexOneIsTopologyTwoAndTwoIsNone)
{
    EISISStateMachine& e = Engine(true);
    // The last argument is an index and not a topology ID: index 0 leads to the circuits table,
    // while index 1 leads to mtCircuits and a type 222 CLV that carries topology ID 2.
    lab.lsdb->AddISNeighbor(e, Peer(1), 1);
    ASSERT_EQ(1u, lab.lsdb->mtCircuits.size());
    EXPECT_TRUE(lab.lsdb->circuits.empty());
    ASSERT_EQ(1u, OwnClvs(222).size());
    EXPECT_EQ(2u, dynamic_cast<const EISISClvMTExISReachability&>(*OwnClvs(222)[0]).GetTopologyId());
    lab.lsdb->AddISNeighbor(e, Peer(2), 2);
    // Peer(1) exists under index 1, so this call would do damage if index 2 were mapped to the
    // same table; the size check after it shows that neither call had an effect.
    lab.lsdb->DropISNeighbor(e, Peer(1), 2);
    EXPECT_EQ(1u, lab.lsdb->mtCircuits.size());
    lab.lsdb->ReplaceISNeighbor(e, Peer(1), Peer(3), 1);
    EXPECT_EQ(Peer(3), lab.lsdb->mtCircuits[0]->neighborId);
    lab.lsdb->DropISNeighbor(e, Peer(3), 1);
    // The last record of the topology takes its CLV along, as in the standard topology.
    EXPECT_TRUE(OwnClvs(222).empty());
}

TEST_F(NeighborClvs, ReplacingKeepsTheClvAndDroppingTheLastRemovesIt)
{
    EISISStateMachine& e = Engine(true);
    lab.lsdb->AddISNeighbor(e, Peer(5), 0);
    lab.lsdb->AddISNeighbor(e, Peer(7), 0);
    // The second add of the same neighbour on the same circuit is only traced; the table still has
    // two records when it is checked after the replacement.
    lab.lsdb->AddISNeighbor(e, Peer(7), 0);
    EXPECT_EQ(1, lab.trace.Count("Tried to add Neighbor " + Peer(7).ToHexString() + " but it was already there.\n"));
    // Kept to show that a replacement edits the existing CLV in place instead of withdrawing it
    // and building another.
    EIsisClvHandle* handle = lab.lsdb->circuits[0]->clvHandle;
    lab.lsdb->ReplaceISNeighbor(e, Peer(5), Peer(9), 0);
    EXPECT_EQ(1, lab.trace.Count("Replacing Neighbor " + Peer(5).ToHexString() + " with " + Peer(9).ToHexString() +
                                 "\n"));
    ASSERT_EQ(2u, lab.lsdb->circuits.size());
    // Replacing 5 with 9 turns the order 5, 7 into 7, 9. The table, the handle's references and
    // the entries inside the CLV must all be sorted again, since position i in one is expected to
    // match position i in the others.
    EXPECT_EQ(Peer(7), lab.lsdb->circuits[0]->neighborId) << "re-sorted";
    EXPECT_EQ(Peer(9), lab.lsdb->circuits[1]->neighborId);
    EXPECT_EQ(handle, lab.lsdb->circuits[1]->clvHandle);
    EXPECT_EQ(Peer(7), handle->Refs().neighborRefs[0]->neighborId);
    EISISClvExISReachability::NeighborData entry;
    dynamic_cast<const EISISClvExISReachability&>(handle->Clv()).GetNeighbor(1, entry);
    EXPECT_EQ(Peer(9), entry.neighborId);
    // Replacing one that is not there adds the new one.
    lab.lsdb->ReplaceISNeighbor(e, Peer(1), Peer(2), 0);
    EXPECT_EQ(3u, lab.lsdb->circuits.size());

    // An unknown neighbour is traced and nothing is removed: the three records 2, 7 and 9 are
    // still there for the loop below to drop.
    lab.lsdb->DropISNeighbor(e, Peer(4), 0);
    EXPECT_EQ(1, lab.trace.Count("Attempted to drop a Neighbor that wasn't there\n"));
    for (uint16_t k : {2, 7, 9}) lab.lsdb->DropISNeighbor(e, Peer(k), 0);
    EXPECT_TRUE(lab.lsdb->circuits.empty());
    EXPECT_TRUE(OwnClvs(22).empty()) << "the last neighbour takes its CLV along";
}

TEST_F(NeighborClvs, TwoCircuitsToOneNeighbourAreTwoEntries)
{
    EISISStateMachine& e = Engine(true);
    // A second engine on circuit 2 of the same database. It is a local object and dies before the
    // fixture's database, so its records have to be dropped before the test ends.
    EISISStateMachine other(&lab.port.port, lab.lsdb.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2);
    lab.lsdb->AddISNeighbor(e, Peer(1), 0);
    lab.lsdb->AddISNeighbor(other, Peer(1), 0);
    ASSERT_EQ(2u, lab.lsdb->circuits.size());
    // A record is identified by neighbour and circuit together, so the second add is no duplicate,
    // and both entries share one CLV although they name the same neighbour.
    EXPECT_EQ(2u, Entries(lab.lsdb->circuits[0]->clvHandle));
    lab.lsdb->DropCircuitNeighbors(other);
    ASSERT_EQ(1u, lab.lsdb->circuits.size());
    // The remaining record is checked by its circuit, because the neighbour ID is the same in both
    // and could not tell which one was dropped.
    EXPECT_EQ(&e, lab.lsdb->CircuitOf(*lab.lsdb->circuits[0]));
    lab.lsdb->DropCircuitNeighbors(e);
    EXPECT_TRUE(lab.lsdb->circuits.empty());
}

// A record names its circuit's engine without holding it, and outlives it
// once the database has released its engines. An engine made later at the
// very same address (one slot of memory for both here) is no engine of
// the record's: the circuit report, flooding and the neighbour table all
// take the record as one whose engine is gone.
TEST_F(NeighborClvs, ARecordWhoseEngineWentNamesNoneMadeLaterAtItsAddress)
{
    EISISRouter& r = lab.port.AddRouter(kClvSystemId);
    r.SetWideMetric(true);
    // The database is replaced by a new one and lab.Make is not called, so the engines it knows
    // are those delivered by `make` below and the test controls their whole lifetime.
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    // Raw memory for one engine, which lasts longer than either of them; building both here is
    // what forces the address to be reused.
    void* slot = ::operator new(sizeof(EISISStateMachine));
    const auto make = [&](const EIsisPseudonodeId& neighbour) {
        // The custom deleter runs the destructor alone and leaves the memory standing, so the slot
        // can take the next engine. An ordinary delete would give the memory back and the address
        // might differ.
        boost::shared_ptr<EISISStateMachine> engine(
            new (slot) EISISStateMachine(&lab.port.port, lab.lsdb.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2),
            [](EISISStateMachine* gone) { gone->~EISISStateMachine(); });
        // Delivered as an event, the engine is shared with the database, which then holds a
        // reference beside the one returned to the test.
        lab.lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
        auto* n = new UpNeighbour(engine.get());
        n->SetNeighbor(neighbour.GetSystemId(), EIsisRouterId(0x02000000, neighbour.GetSystemId().GetLow()), 30, 64);
        engine->AddNeighbour(n);
        return engine;
    };
    const auto srgbNeighbour = [&] {
        lab.lsdb->PublishCircuitReport();
        // The report is read under the database lock and copied out, so that the value stays valid
        // after the unlock.
        lab.lsdb->LockLsdb();
        const EIsisRouterId named = lab.lsdb->circuitReport.srgbNeighbour;
        lab.lsdb->UnlockLsdb();
        return named;
    };

    boost::shared_ptr<EISISStateMachine> first = make(Peer(1));
    lab.lsdb->AddISNeighbor(*first, Peer(1), 0);
    ASSERT_EQ(1u, lab.lsdb->circuits.size());
    EXPECT_EQ(first.get(), lab.lsdb->CircuitOf(*lab.lsdb->circuits[0]));
    EXPECT_EQ(Peer(1).GetSystemId(), srgbNeighbour());
    // The database lets go of its engines; the record waits to be dropped
    // while the engine's last holder lets it go.
    lab.lsdb->ReleaseEngines();
    // This must follow ReleaseEngines: were the database still holding a reference, the first
    // engine would not be destroyed and the second would be constructed on top of a live object.
    first.reset();

    // The new engine has Peer(3) as its neighbour while the old record names Peer(1), so a mix-up
    // of the two would be visible in the report.
    boost::shared_ptr<EISISStateMachine> second = make(Peer(3));
    ASSERT_EQ(slot, static_cast<void*>(second.get())) << "made where the first engine was";
    ASSERT_EQ(1u, lab.lsdb->circuits.size());
    // The record is still in the table, yet it resolves to no engine; comparing the bare address
    // would have returned the second engine here.
    EXPECT_EQ(nullptr, lab.lsdb->CircuitOf(*lab.lsdb->circuits[0]));
    EXPECT_EQ(EIsisRouterId::Zero(), srgbNeighbour()) << "no adjacency of the second engine is on record";
    // Flooding reaches the circuits of the records: none.
    EIsisLSP& own = lab.lsdb->lspStore.lspList.front();
    EXPECT_TRUE(lab.lsdb->FloodReachesNoCircuit(own, false));
    lab.lsdb->FloodLsp(own, false);
    // The second engine sits at the address the old record once named, so an LSP queued on it
    // would show that flooding had followed the stale record.
    EXPECT_TRUE(second->srmLsps.IsEmpty());
    // The second engine's adjacency to the same neighbour is a record of
    // its own.
    lab.lsdb->AddISNeighbor(*second, Peer(1), 0);
    // The stale record has the same neighbour and its engine had the same address, but it must not
    // count as a duplicate, or the new adjacency would never be recorded.
    EXPECT_EQ(0, lab.trace.Count("Tried to add Neighbor " + Peer(1).ToHexString() + " but it was already there.\n"));
    ASSERT_EQ(2u, lab.lsdb->circuits.size());
    EXPECT_EQ(1, std::count_if(lab.lsdb->circuits.begin(), lab.lsdb->circuits.end(), [&](const CircuitNeighborRecord* rec) {
                  return lab.lsdb->CircuitOf(*rec) == second.get();
              }));
    // The report now names Peer(3), although the record just added says Peer(1): the name comes
    // from the neighbour the engine itself holds, reached through a record that resolves to a
    // living engine.
    EXPECT_EQ(Peer(3).GetSystemId(), srgbNeighbour());

    lab.lsdb->ReleaseEngines();
    // The last reference goes here, after the database has released its own, so the destructor has
    // run by the time the slot is freed below.
    second.reset();
    ::operator delete(slot);
}

TEST_F(NeighborClvs, APointToPointAdjacencyHasOneSrlgClvReplacedOnEveryRebuild)
{
    EISISStateMachine& e = Engine(true, false, true);
    e.interfaceConfig.srlgEnabled = true;
    e.interfaceConfig.srlgValues = {7, 9};
    CircuitAddresses(e, "10.1.1.1", "10.1.1.2");
    EmProto_EIPAddress own;
    own.FromString("10.1.1.1");
    EmProto_EIPAddress far;
    far.FromString("10.1.1.2");
    lab.lsdb->AddISNeighbor(e, Peer(1), 0);
    // Adding and dropping a second neighbour makes the neighbour CLVs change twice more. A builder
    // that appended its SRLG CLV each time would leave several; one is expected.
    lab.lsdb->AddISNeighbor(e, Peer(2), 0);
    lab.lsdb->DropISNeighbor(e, Peer(2), 0);
    const auto srlgs = OwnClvs(138);
    ASSERT_EQ(1u, srlgs.size()) << "one per adjacency, replaced, not added again";
    const auto& srlg = dynamic_cast<const EISISClvSRLGInformation&>(*srlgs[0]);
    EXPECT_EQ(Peer(1).GetSystemId(), srlg.neighborSystemId);
    // Both ends have an IPv4 address, so the adjacency is flagged as numbered and the CLV carries
    // the two addresses.
    EXPECT_EQ(EISISClvSRLGInformation::kNumbered, srlg.flags);
    EXPECT_EQ(own, srlg.interfaceAddress);
    EXPECT_EQ(far, srlg.neighborAddress);
    EXPECT_EQ(2u, srlg.values.size());
    lab.lsdb->DropISNeighbor(e, Peer(1), 0);
    EXPECT_TRUE(OwnClvs(138).empty()) << "withdrawn with its adjacency";
}

// --- neighbour entries ---------------------------------------------------------------------

struct Entries : NeighborClvs {
    std::vector<uint32_t> Types(const EISISClvExISReachability::NeighborData& entry)
    {
        std::vector<uint32_t> types;
        for (const auto& sub : entry.subClvs) {
            // An unknown sub-CLV holds its real type in typeCode, so it is read from there; type
            // 29 of the SPBM link metric is found this way.
            const auto* unknown = dynamic_cast<const ESubClvUnknown*>(sub.get());
            types.push_back(unknown != nullptr ? unknown->typeCode : sub->GetType());
        }
        return types;
    }
    EISISClvExISReachability::NeighborData Build(EISISStateMachine& e, bool extended, uint32_t adjacencyValue = 0)
    {
        return BuildEntry(lab, e, extended, adjacencyValue);
    }
    static void Addresses(EISISStateMachine& e) { CircuitAddresses(e, "10.2.2.1", "10.2.2.2"); }
};

TEST_F(Entries, AdjacencySidWidthFollowsTheVFlagAndALanNamesItsNeighbour)
{
    struct Case {
        bool p2p;
        bool v;
        uint32_t type;
        uint32_t length;
    };
    // The length is one byte of flags, one of weight and the SID: three bytes with V set (a
    // label), four without (an index), giving 5 and 6. On a LAN the six bytes of the neighbour's
    // system ID are added, giving 11 and 12, and the type changes from 31 to 32.
    for (const Case& c : {Case{true, true, 31, 5}, Case{true, false, 31, 6}, Case{false, true, 32, 11},
                          Case{false, false, 32, 12}}) {
        // Each case gets its own lab, so neither the network type nor the flags of one case carry
        // over to the next.
        EngineLab fresh;
        EISISStateMachine& e = ClvEngine(fresh, true, false, c.p2p);
        fresh.lsdb->srEnabled = true;
        fresh.lsdb->adjSidEnabled = true;
        fresh.lsdb->adjSidVFlag = c.v;
        fresh.lsdb->adjSidBFlag = true;
        fresh.lsdb->adjSidValue = 0x123456;
        fresh.lsdb->adjSidWeight = 7;
        EISISClvExISReachability::NeighborData entry = BuildEntry(fresh, e, false, 1);
        ASSERT_EQ(1u, entry.subClvs.size());
        EXPECT_EQ(c.type, entry.subClvs[0]->GetType());
        EXPECT_EQ(c.length, entry.subClvs[0]->GetLength());
        const auto& adj = dynamic_cast<const EISISSubSClvAdjSid&>(*entry.subClvs[0]);
        // F is expected in all four cases although the test does not set it, whereas B and V
        // follow the settings above.
        EXPECT_EQ(EISISSubSClvAdjSid::kF | EISISSubSClvAdjSid::kB | (c.v ? EISISSubSClvAdjSid::kV : 0), adj.flags);
        EXPECT_EQ(7u, adj.weight);
        // With V set the value is cut to the 20 bits of an MPLS label, so 0x123456 becomes
        // 0x23456; as an index it keeps all its bits.
        EXPECT_EQ(c.v ? 0x23456u : 0x123456u, adj.sids[0]);
        if (!c.p2p) {
            EXPECT_EQ(Peer(1).GetSystemId(), dynamic_cast<const EISISSubClvAdjLanSid&>(adj).neighborSystemId);
        }
    }
}

TEST_F(Entries, AddressesAndTeOnlyWithTrafficEngineering)
{
    EISISStateMachine& e = Engine(true, true, true);
    Addresses(e);
    // The addresses come first, own (6) and neighbour's (8), then the TE group 3, 9, 10, 11, 18.
    // The order is checked as well as the set.
    EXPECT_EQ((std::vector<uint32_t>{6, 8, 3, 9, 10, 11, 18}), Types(Build(e, false)));
    EXPECT_EQ(10u, Build(e, false).metric);
    // Traffic engineering off: nothing but segment routing would remain.
    e.teEnabled = false;
    // The addresses are still configured at this point, so the empty list shows that they too
    // depend on traffic engineering and not just on being known.
    EXPECT_TRUE(Types(Build(e, true)).empty());
}

TEST_F(Entries, ALanAdjacencyNamesNoNeighbourAddress)
{
    EISISStateMachine& e = Engine(true, true, false);
    Addresses(e);
    // The neighbour has an address here too, but type 8 is left out: a LAN has no single far end
    // that the sub-CLV could name. The extended form is built this time, and its order is
    // otherwise the same.
    EXPECT_EQ((std::vector<uint32_t>{6, 3, 9, 10, 11, 18}), Types(Build(e, true)));
}

TEST_F(Entries, LinkProtectionAndTheSpbmLinkMetricCloseTheExtendedEntry)
{
    EISISStateMachine& e = Engine(true, false, true);
    e.interfaceConfig.linkProtectionEnabled = true;
    e.interfaceConfig.linkProtectionType = 0x10;
    // The mode and the SPB instance are set directly on the database and undone at the end of the
    // test, the instance through DestroySpbInstance since it was made with new.
    lab.lsdb->emulationMode = 2;
    lab.lsdb->spbInstance = new SpbInstanceRecord(1, EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(),
                                                  EmProto_EBlob(), EISISSPBBaseVIDRangeList());
    lab.lsdb->spbInstance->linkMetric = 0x0A0B0C;
    lab.lsdb->spbInstance->numberOfPorts = 2;
    lab.lsdb->spbInstance->portId = 0x0304;
    const EISISClvExISReachability::NeighborData entry = Build(e, true);
    EXPECT_EQ((std::vector<uint32_t>{20, 29}), Types(entry));
    EXPECT_EQ(0x10, dynamic_cast<const EISISSubClvLinkProtection&>(*entry.subClvs[0]).capabilities);
    const auto& metric = dynamic_cast<const ESubClvUnknown&>(*entry.subClvs[1]);
    // The six bytes are the three-byte metric 0A 0B 0C, one byte for the number of ports, 02, and
    // the two-byte port ID 03 04, high byte first.
    const unsigned char expected[] = {0x0A, 0x0B, 0x0C, 0x02, 0x03, 0x04};
    EXPECT_EQ(EmProto_EBlob(expected, 6), metric.value);
    lab.lsdb->DestroySpbInstance();
    lab.lsdb->emulationMode = 0;
}

TEST_F(Entries, AnApplicationSpecificEntryWithoutLEnclosesTheTeSubClvs)
{
    EmProto_ETrafficEngineeringData te;
    EmProto_ETrafficEngineeringData::Entry delay;
    delay.type = 33;
    delay.number1 = 100;
    // The delay is added before the type 16 entry, but the result must begin with 16: the
    // enclosing sub-CLV has to precede what it encloses, whatever the order of the user's entries.
    te.AddEntry(delay);
    EmProto_ETrafficEngineeringData::Entry asla;
    asla.type = 16;
    asla.number2 = 1;
    asla.bytes = EmProto_EBlob(std::vector<unsigned char>{0x80}.data(), 1);
    te.AddEntry(asla);
    EISISClvExISReachability::NeighborData entry;
    EISISLinkStateDB::AddTeAndUserSubClvs(entry, te);
    std::vector<uint32_t> types;
    for (const auto& sub : entry.subClvs) types.push_back(sub->GetType());
    EXPECT_EQ((std::vector<uint32_t>{16, 3, 9, 10, 11, 18, 33}), types);
    // Its length byte covers its own value and the seven sub-CLVs behind.
    const auto& enclosing = dynamic_cast<const ESubClvExISReachExntd&>(*entry.subClvs[0]);
    // The 57 bytes are the five TE sub-CLVs (6 + 6 + 6 + 34 + 5), and the 6 are the delay with its
    // two header bytes and four bytes of value.
    EXPECT_EQ(57u + 6u, enclosing.extraLength);
    EmProto_EBlob bytes;
    bytes.SetCapacity(enclosing.GetTotalLength(), false);
    enclosing.Encode(bytes, 0);
    // Byte 1 is the length byte on the wire. It exceeds the sub-CLV's own GetLength() by 63, so a
    // reader takes the sub-CLVs that follow as part of this one.
    EXPECT_EQ(enclosing.GetLength() + 63u, bytes.GetData()[1]);
}

TEST_F(Entries, SimulatedLinkAddressesAndOwnIpv6Addresses)
{
    EISISClvExISReachability::NeighborData entry;
    EmProto_EIPAddress network;
    network.FromString("10.3.0.0");
    EISISLinkStateDB::AddIPv4AddressSubClvs(entry, network, 1, 2, false);
    ASSERT_EQ(2u, entry.subClvs.size());
    EXPECT_EQ("10.3.0.1", dynamic_cast<const ESubClvIPv4InterfaceAddress&>(*entry.subClvs[0]).address.ToString());
    EXPECT_EQ("10.3.0.2", dynamic_cast<const ESubClvIPv4NeighborAddress&>(*entry.subClvs[1]).address.ToString());
    EISISClvExISReachability::NeighborData alone;
    // With the last argument true the neighbour's address is left out and a single sub-CLV
    // remains.
    EISISLinkStateDB::AddIPv4AddressSubClvs(alone, network, 1, 2, true);
    EXPECT_EQ(1u, alone.subClvs.size());
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::");
    EISISClvExISReachability::NeighborData none;
    // An IPv6 network adds nothing and raises no error, so the entry stays as it was.
    EISISLinkStateDB::AddIPv4AddressSubClvs(none, v6, 1, 2, false);
    EXPECT_TRUE(none.subClvs.empty());

    // The router's own IPv6 interface addresses, and a point-to-point
    // neighbour's global one (never a link-local one).
    EISISStateMachine& e = Engine(true, true, true);
    auto addresses = std::make_unique<EISISClvIpv6InterfaceAddress>();
    EmProto_EIPAddress mine;
    mine.FromString("2001:db8::1");
    addresses->AddAddress(mine);
    auto* handle = new EIsisClvHandle;
    // The router's own IPv6 addresses are supplied by placing an IPv6 interface address CLV in its
    // LSP; the interface item is given none in this test.
    lab.lsdb->AddClvToLsp(EIsisPseudonodeId(kClvId, 0), handle, ShareClv(std::move(addresses)), false);
    auto* n = new EISISNeighbor(&e);
    n->SetNeighbor(Peer(1).GetSystemId(), EIsisRouterId(0x02000000, 1), 30, 0);
    e.AddNeighbour(n);
    for (const char* theirs : {"2001:db8::2", "fe80::2"}) {
        EmProto_EIPAddress far;
        far.FromString(theirs);
        // The second pass overwrites the global address of the same neighbour with the link-local
        // one, so type 13 has to disappear while type 12 stays.
        e.SetNeighbourIPv6Address(EIsisRouterId(0x02000000, 1), far);
        CircuitNeighborRecord record;
        record.neighborId = Peer(1);
        EIsisCircuits::NameCircuit(record, e);
        EISISClvExISReachability::NeighborData built;
        lab.lsdb->AddIPv6AddressSubClvs(lab.lsdb->NeighborEntryContext(), record, built);
        std::vector<uint32_t> types;
        for (const auto& sub : built.subClvs) types.push_back(sub->GetType());
        const std::vector<uint32_t> expected =
            far.GetAddressBytes()[0] == 0xFE ? std::vector<uint32_t>{12} : std::vector<uint32_t>{12, 13};
        EXPECT_EQ(expected, types) << theirs;
    }
}

// --- CLV builders of own LSPs and the grid helpers ------------------------------------------------

TEST(ISISOwnLspBuilders, IpReachabilityOfInterfaceAddressesByType)
{
    InterfaceAddressRecord owner;
    // The two metrics differ on purpose, 100 and 63, so that each CLV type shows which of them it
    // was built from.
    owner.metric = 100;
    owner.clampedMetric = 63;
    std::vector<InterfaceAddressItem*> items;
    for (const char* text : {"10.0.1.0", "10.0.2.0", "2001:db8::"}) {
        auto* item = new InterfaceAddressItem;
        item->owner = &owner;
        item->address.FromString(text);
        item->prefixLength = item->address.IsIPv4() ? 24 : 64;
        owner.items.push_back(item);
        items.push_back(item);
    }
    auto at = items.cbegin();
    // Type 130 gives no CLV although IPv4 items are waiting, and the iterator must not move, or
    // the caller would lose those items for the next type.
    EXPECT_EQ(nullptr, EISISLinkStateDB::BuildIpReachabilityClv(130, at, items.cend()).Get());
    EXPECT_EQ(items.cbegin(), at) << "no entry taken";
    // The iterator is taken by reference and advances past the items used. The end is set two
    // items on, so the IPv6 item is left for the call below.
    EISISClvPtr v4 = EISISLinkStateDB::BuildIpReachabilityClv(135, at, items.cbegin() + 2);
    ASSERT_EQ(135u, v4->GetType());
    const auto& extended = dynamic_cast<const EISISClvExIPERI&>(*v4);
    ASSERT_EQ(2u, extended.GetCount());
    EISISClvExIPERI::RouteData route;
    extended.GetRoute(1, route);
    EXPECT_EQ(100u, route.metric);
    EXPECT_EQ(24u, route.prefixLength);
    EXPECT_EQ(items.cbegin() + 2, at);
    // Continues where the previous call stopped, at the IPv6 item, and needs no search for it.
    EISISClvPtr mt = EISISLinkStateDB::BuildIpReachabilityClv(237, at, items.cend());
    const auto& topology = dynamic_cast<const EISISClvMTIPv6Reachability&>(*mt);
    EISISClvIPv6Reachability::RouteData v6;
    topology.GetRoute(0, v6);
    EXPECT_EQ(63u, v6.metric) << "the second metric";
    // A fresh iterator, since `at` has already reached the end; the same two IPv4 items now go
    // into the narrow type 128.
    auto first = items.cbegin();
    EISISClvPtr iri = EISISLinkStateDB::BuildIpReachabilityClv(128, first, items.cbegin() + 2);
    EXPECT_EQ(2u, dynamic_cast<const EISISClvIpIRI&>(*iri).GetCount());
}

TEST(ISISOwnLspBuilders, SrCapabilitySubClvsByFormat)
{
    // The code points are shared through static calls, so the test saves the current set and
    // publishes it again at the end; otherwise the last form tried would stay in force for the
    // tests that follow.
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    EISISRouter router;
    EISISClvRouterCapability none;
    EISISLinkStateDB::AddSrCapabilitySubClvs(none, router, 0x80);
    // A router without label ranges advertises no SR capability in either form, not even an empty
    // one.
    EXPECT_TRUE(none.srCaps.empty() && none.srCapNews.empty());
    router.AddSrgbRange(16000, 100);
    router.AddSrgbRange(20000, 50);
    EISISSubClvCodePoints codes = saved;
    for (uint32_t form : {0u, 1u}) {
        // Form 0 writes one sub-CLV for each range, form 1 a single sub-CLV with both ranges in
        // it. The label computed at the end of each pass must be the same, because indexes count
        // through the ranges in order: 120 - 100 = 20, and 20000 + 20 = 20020.
        codes.srCapabilityForm = form;
        EISISSubClvCodePoints::Publish(codes);
        EISISClvRouterCapability capability;
        EISISLinkStateDB::AddSrCapabilitySubClvs(capability, router, 0x80);
        if (form == 0) {
            ASSERT_EQ(2u, capability.srCaps.size());
            EXPECT_EQ(0x80, capability.srCaps[1].flags);
            EXPECT_EQ(50u, capability.srCaps[1].range.Get());
            EXPECT_EQ(20000u, capability.srCaps[1].sid.value);
            // The range's first SID is a label of three bytes, not a four-byte index.
            EXPECT_EQ(3u, capability.srCaps[1].sid.valueLength);
        } else {
            ASSERT_EQ(1u, capability.srCapNews.size());
            EXPECT_EQ(2u, capability.srCapNews[0].ranges.size());
        }
        // The labels the ranges give: index 120 is 20 into the second.
        EXPECT_EQ(20020u, EISISLinkStateDB::SidIndexToLabel(capability, 120)) << form;
    }
    EISISSubClvCodePoints::Publish(saved);
}

TEST(ISISOwnLspBuilders, BierSubClvsOfARouteRangePrefix)
{
    EISISRouter router;
    EISISRouteRange range;
    range.bierBar = 1;
    range.bierIpa = 2;
    range.bierSubDomainId = 3;
    range.bierMplsEncapEnabled = true;
    range.bierMaxSi = 4;
    range.bierBitStringLength = 5;
    range.bierLabel = 0x1234;
    EISISClvExIPERI::RouteData entry;
    // The last argument, 77, comes back as the BFR ID; the other BIER values are read from the
    // route range.
    EISISLinkStateDB::AddIPv4BierSubClvs(router, range, entry, 77);
    ASSERT_EQ(1u, entry.subClvs.size()) << "no attribute flags unless the router asks";
    const auto& info = dynamic_cast<const EISISSubClvIPv4BierInfo&>(*entry.subClvs[0]);
    EXPECT_EQ(77u, info.bfrId);
    EXPECT_EQ(3u, info.subDomainId);
    ASSERT_EQ(1u, info.encapsulations.size());
    EXPECT_EQ(4u, info.encapsulations[0].maxSetIdentifier);
    // One word holds both values: the bit string length 5 above the 20 label bits and label 0x1234
    // below, together 0x501234.
    EXPECT_EQ((5u << 20) | 0x1234u, info.encapsulations[0].bslAndLabel.Get());
}

TEST(ISISOwnLspBuilders, MergeTakesTheUnionOfGroupsTheLowerMetricTheHigherBandwidths)
{
    EmProto_ETrafficEngineeringData a;
    a.SetAdminGroup(0x1).SetTEMetric(10);
    EIEEFloat hundred;
    hundred.SetFromUnsigned(100);
    EIEEFloat fifty;
    fifty.SetFromUnsigned(50);
    EIEEFloat seven;
    seven.SetFromUnsigned(7);
    a.SetMaxBandwidth(hundred);
    EmProto_ETrafficEngineeringData b;
    b.SetAdminGroup(0x4).SetTEMetric(20);
    b.SetMaxBandwidth(fifty);
    b.SetUnreservedBandwidth(3, seven);
    a.Merge(b);
    // Groups are joined bit by bit, 0x1 | 0x4 = 0x5; the metric is the lower of 10 and 20, and the
    // bandwidth the higher of 100 and 50.
    EXPECT_EQ(0x5u, a.GetAdminGroup());
    EXPECT_EQ(10u, a.GetTEMetric());
    EXPECT_EQ(100.0f, a.GetMaxBandwidth().ToFloat());
    // Priority 3 was set in `b` alone, so the merge has to take it over instead of keeping what
    // `a` had.
    EXPECT_EQ(7.0f, a.GetUnreservedBandwidth(3).ToFloat());
}

TEST(ISISOwnLspBuilders, GridPathsMarkTheLinksTheyLeaveAndReachBy)
{
    // (node) -> leaving marks [lower first, higher second, higher first,
    // lower second]; the path from (0,0) to (4,4).
    auto marks = [](int a, int b, int g, int h, bool both) {
        uint8_t out[4];
        // The grid runs from 0 to 4 in both coordinates, and these bounds are also the ends of the
        // path; g and h are the step widths of the first and second coordinate.
        EISISLinkStateDB::GridLinkDirections(a, b, 0, 4, 0, 4, g, h, true, both, out);
        return std::vector<int>(out, out + 4);
    };
    // Steps of 1, second coordinate first: a staircase.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marks(0, 0, 1, 1, false));
    // From (0,1) the staircase goes on to (1,1), so the mark moves to "higher first"; at (1,1) it
    // turns back to "higher second".
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), marks(0, 1, 1, 1, false));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marks(1, 1, 1, 1, false));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), marks(4, 4, 1, 1, false)) << "the end leaves by nothing";
    // The second coordinate moves first, so the path goes from (0,0) to (0,1) and does not touch
    // (1,0).
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), marks(1, 0, 1, 1, false)) << "off the path";
    // First-coordinate steps of 3: turns at (0,1), (3,1), (3,2), (4,2), then
    // along the second coordinate to the end.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), marks(0, 1, 3, 1, false));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), marks(2, 1, 3, 1, false));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marks(3, 1, 3, 1, false));
    // After the turn at (3,1) the next step of 3 would lead from 3 to 6, but the grid ends at 4,
    // so the path takes one link from (3,2) to (4,2) and then runs along the edge.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), marks(3, 2, 3, 1, false));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marks(4, 2, 3, 1, false));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), marks(4, 3, 3, 1, false));
    // Both ways: the end marks the link it was reached by.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1}), marks(4, 4, 3, 1, true));
    // Node (2,1) lies within a run: it was reached from (1,1), marked as lower first, and leaves
    // for (3,1), marked as higher first.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), marks(2, 1, 3, 1, true));
    // Filled with 9 beforehand, so the zeros below prove that the function writes all four places
    // even when the path has no links.
    uint8_t out[4] = {9, 9, 9, 9};
    EISISLinkStateDB::GridLinkDirections(2, 2, 2, 2, 2, 2, 1, 1, true, true, out);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), std::vector<int>(out, out + 4)) << "a path of no links";
}

TEST(ISISOwnLspBuilders, AnLspRecordsItsTopologyElementOnce)
{
    // The database gets null for its collaborators; the attach and destroy steps tested here run
    // without them.
    EISISLinkStateDB db(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5, 7, 1002}, 2);
    db.ownSystemId = EIsisRouterId(0x19216800, 1);
    EISISTopologyElement element;
    EIsisLSP own(new EISISLinkStateL2);
    own.GetPdu()->SetLspId(EIsisLspId(db.ownSystemId, 0, 0));
    // The ID equals db.ownSystemId, so the element is offered but not recorded.
    db.AttachLspToTopology(own, &element);
    EXPECT_EQ(nullptr, own.GetPdu()->GetTopologyElement()) << "the router's own LSP";
    EIsisLSP node(new EISISLinkStateL2);
    node.GetPdu()->SetLspId(EIsisLspId(EIsisRouterId(0x0A000000, 1), 0, 0));
    db.AttachLspToTopology(node, &element);
    // The second call with the same element must not count again: useCount is 1 after two calls,
    // and a higher count would keep the element marked as used after its one LSP is gone.
    db.AttachLspToTopology(node, &element);
    EXPECT_EQ(&element, node.GetPdu()->GetTopologyElement());
    EXPECT_EQ(1u, element.useCount);
    auto* holder = new EISISTeHolder;
    holder->sharedClvs.push_back(ShareClv(std::make_unique<EISISClvPadding>()));
    // Nothing is checked after this call; it exercises the release of a holder that still has a
    // shared CLV in its list.
    EISISLinkStateDB::DestroyTeHolder(holder);
}

TEST(ISISOwnLspBuilders, ADividedRangeClvHandsItsFirstSharesToANewHandle)
{
    RouteRangeRecord record;
    EIsisClvHandle divided;
    // Two neighbouring shares of one range, [0,10) and [10,20), both in the CLV that is about to
    // be divided. Each is listed twice, in the range's record and in the handle's references, and
    // the split has to keep both lists in step.
    for (const auto& [first, end] : {std::pair<uint32_t, uint32_t>{0, 10}, {10, 20}}) {
        auto* share = new RouteRangeSlice;
        share->range = &record;
        share->clvHandle = &divided;
        share->firstRoute = first;
        share->endRoute = end;
        share->routesInClv = end - first;
        record.slices.push_back(share);
        divided.EditRefs().rangeSliceRefs.push_back(share);
    }
    // The first part keeps 15 entries.
    auto kept = std::make_unique<EISISClvExIPERI>();
    // Fifteen routes are kept so that the cut falls inside the second share: the first 10 cover
    // [0,10) entirely, and 5 remain for the front of [10,20).
    for (int i = 0; i < 15; ++i) {
        EISISClvExIPERI::RouteData route;
        EmProto_EIPAddress a;
        a.FromString(("10.9." + std::to_string(i) + ".0").c_str());
        route.SetPrefix(a, 24);
        kept->AddRoute(route);
    }
    EIsisClvHandle* fresh = nullptr;
    // `fresh` goes in as null and is set to a new handle, because there are shares to move; the
    // test deletes that handle at the end.
    EISISLinkStateDB::SplitRangeShares(&divided, fresh, *kept);
    ASSERT_NE(nullptr, fresh);
    ASSERT_EQ(2u, fresh->Refs().rangeSliceRefs.size());
    EXPECT_EQ(0u, fresh->Refs().rangeSliceRefs[0]->firstRoute);
    // A moved share must point back to its new handle, or later changes to its routes would go to
    // the wrong CLV.
    EXPECT_EQ(fresh, fresh->Refs().rangeSliceRefs[0]->clvHandle);
    EXPECT_EQ(10u, fresh->Refs().rangeSliceRefs[1]->firstRoute);
    EXPECT_EQ(15u, fresh->Refs().rangeSliceRefs[1]->endRoute);
    ASSERT_EQ(1u, divided.Refs().rangeSliceRefs.size());
    // The cut share is now two: [10,15) with the new handle, and [15,20) with 20 - 15 = 5 routes
    // in the old one.
    EXPECT_EQ(15u, divided.Refs().rangeSliceRefs[0]->firstRoute);
    EXPECT_EQ(5u, divided.Refs().rangeSliceRefs[0]->routesInClv);
    // The range's list keeps route order: [0,10), [10,15), [15,20).
    ASSERT_EQ(3u, record.slices.size());
    EXPECT_EQ(fresh->Refs().rangeSliceRefs[1], record.slices[1]);
    delete fresh;
}

}  // namespace isisneighborclv_test
