// Layer-2 grids: the adjacency CLVs of SPBM and L2 grid nodes (neighbour
// order, the SPB link metric per entry, topologies), the SPBM nodes' MT-aware
// capability CLVs with their instance and service identifiers split over
// CLVs of the node's topology, the SPB edits by object and field, and the
// removal of layer-2 MAC and group ranges from the CLVs that carry them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eClock.h"
#include "eConfigCommandPath.h"
#include "eISISGridAccumulators.h"
#include "eISISL2Grid.h"
#include "eISISLayer2State.h"
#include "eISISLayer2Clv.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSpbInstanceRecord.h"
#include "isisEngineTestSupport.h"
#include "isisLayer2GridTestSupport.h"
#include "testArchiveUtil.h"

namespace isislayer2grid_test {

using namespace isisengine_test;

// Calls the link-state database's grid, edit and removal routines directly on small configurations
// and reads the result back from the CLVs in its own LSP fragments. The Layer2Grid fixture
// supplies the database and the lookup helpers; SpbEdits adds a configured SPB topology to it, and
// L2RangeRemoval adds hand-wired range records. A test calls Database() before the other fixture
// helpers, since they work on the router and database it creates. Configuration objects and LSPs
// are separate state: a changed setting reaches the LSPs when the matching database call is made.
const std::vector<unsigned char> kRouterSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
// The same system ID as the bytes above, split into its first four and last two octets. The two
// must agree, or lookups under kRouter would miss the router's own LSP.
const EIsisRouterId kRouter(0x10000000, 1);

// The SPB link metric of an entry's sub-CLV 29: 24 bits of metric, the port
// count and the port.
uint32_t SpbMetricOf(const EISISClvExISReachability::NeighborData& entry)
{
    // Returns the metric of the first sub-CLV that fits. Six octets are three of metric, one of
    // port count and two of port; sub-CLVs of another class, type or size are passed over.
    for (const auto& sub : entry.subClvs) {
        const auto* raw = dynamic_cast<const ESubClvUnknown*>(sub.get());
        if (raw == nullptr || raw->typeCode != 29 || raw->value.GetSize() != 6) continue;
        const unsigned char* v = raw->value.GetData();
        // Most significant octet first: 00 00 82 reads as 130.
        return static_cast<uint32_t>(v[0]) << 16 | static_cast<uint32_t>(v[1]) << 8 | v[2];
    }
    // A 24-bit metric cannot reach this value, so it can stand for an entry without the sub-CLV.
    return 0xFFFFFFFF;
}

struct Layer2Grid : testing::Test {
    // Declared ahead of the lab, so the manual clock is in force before the lab is built and until
    // after it is destroyed.
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = nullptr;

    // Creates the router and a new database for one emulation mode. The mode is set on the server
    // before the database is constructed and then on the database itself, so both agree.
    Harness& Database(uint8_t mode)
    {
        router = &lab.port.AddRouter(kRouterSystemId, "10.0.0.1");
        lab.port.Server().SetEmulationMode(mode);
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        lab.lsdb->emulationMode = mode;
        return *lab.lsdb;
    }
    // An SPB instance of the router, as the SPB topology range makes it.
    SpbInstanceRecord& Spb()
    {
        // Created on the first call and reused afterwards, so a test can set fields through one
        // call and check them through another.
        if (lab.lsdb->spbInstance == nullptr) {
            EmProto_EBlob none;
            lab.lsdb->spbInstance = new SpbInstanceRecord(1, none, none, none, none, SpbInstanceRecord::BaseVidRanges());
        }
        return *lab.lsdb->spbInstance;
    }
    // The entry row and column er and ec count from 1, as GetNodeSystemId does, while the
    // database's per-node calls take row and column from 0.
    EISISSPBMNetworkRange& SpbmRange(uint32_t rows, uint32_t columns, uint32_t er, uint32_t ec,
                                     bool withTopology = true)
    {
        return AddSpbmRange(*router, rows, columns, er, ec, withTopology);
    }
    // The first topology range, so the SPBM range must have been made with its topology; an empty
    // list has no item to return.
    EISISSPBMNodeTopologyRange& Topology(EISISSPBMNetworkRange& range)
    {
        auto& list = range.GetNodeTopologyRanges();
        return *list.GetItem(list.Begin());
    }
    EISISSPBMNodeBaseVIDRange& BaseVid(EISISSPBMNetworkRange& range)
    {
        auto& list = Topology(range).GetNodeBaseVidRanges();
        return *list.GetItem(list.Begin());
    }
    // Collects in fragment order, then in CLV order within a fragment, from the system's LSPs with
    // pseudonode number 0. The pointers are borrowed from the PDUs: look the CLVs up again after
    // an edit that rebuilds them.
    std::vector<const EISISClvField*> Clvs(const EIsisRouterId& system, uint32_t type) const
    {
        std::vector<const EISISClvField*> found;
        for (const EIsisOwnLsp* f : lab.lsdb->ownFragments.ownLsps) {
            if (!(f->GetLspId().GetPseudonodeId() == EIsisPseudonodeId(system, 0))) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == type) found.push_back(clv.Get());
            }
        }
        return found;
    }
    // Each entry of the system's CLVs of the type as "neighbour:spb metric".
    std::vector<std::string> Entries(const EIsisRouterId& system, uint32_t type = 22) const
    {
        std::vector<std::string> out;
        for (const EISISClvField* clv : Clvs(system, type)) {
            // A cast to a reference throws when the CLV is of another class, so a wrong type fails
            // the test instead of being skipped. The multi-topology CLV 222 passes this cast too.
            const auto& reach = dynamic_cast<const EISISClvExISReachability&>(*clv);
            EISISClvExISReachability::NeighborData entry;
            // GetNeighbor returns false past the last entry, which ends the loop.
            for (unsigned i = 0; reach.GetNeighbor(i, entry); ++i) {
                const uint32_t metric = SpbMetricOf(entry);
                // An entry without the SPB metric is listed as the bare system ID; the L2 grid
                // test expects its neighbours in that form.
                out.push_back(entry.neighborId.GetSystemId().ToHexString() +
                              (metric == 0xFFFFFFFF ? std::string() : ":" + std::to_string(metric)));
            }
        }
        return out;
    }
    static std::string Hex(const EIsisRouterId& id) { return id.ToHexString(); }
};

TEST_F(Layer2Grid, SpbmNodesListNeighboursLeftRightUpDownWithTheirPositionsLinkMetric)
{
    Harness& db = Database(2);
    EISISSPBMNetworkRange& range = SpbmRange(3, 4, 2, 3);
    for (uint32_t r = 0; r < 3; ++r) {
        // Row and column start at 0 here, so r = 1, c = 2 is the node that GetNodeSystemId calls
        // (2, 3).
        for (uint32_t c = 0; c < 4; ++c) db.AddSpbmGridNodeAdjacencies(range, kRouter, r, c);
    }
    // Node (2,3): index 6, link metric 100 + 5 x 6 on every entry.
    const std::string m = ":130";
    // With four columns the index is (2 - 1) x 4 + (3 - 1) = 6. This is the entry node, so the
    // router follows the four grid neighbours as a fifth entry.
    EXPECT_EQ((std::vector<std::string>{Hex(range.GetNodeSystemId(2, 2)) + m, Hex(range.GetNodeSystemId(2, 4)) + m,
                                        Hex(range.GetNodeSystemId(1, 3)) + m, Hex(range.GetNodeSystemId(3, 3)) + m,
                                        Hex(kRouter) + m}),
              Entries(range.GetNodeSystemId(2, 3)));
    // Index 0 leaves the metric at its start of 100. With nothing to the left or above, the right
    // neighbour comes first and then the one below.
    EXPECT_EQ((std::vector<std::string>{Hex(range.GetNodeSystemId(1, 2)) + ":100", Hex(range.GetNodeSystemId(2, 1)) + ":100"}),
              Entries(range.GetNodeSystemId(1, 1)))
        << "a corner that is not the entry node";
    EISISClvExISReachability::NeighborData entry;
    dynamic_cast<const EISISClvExISReachability&>(*Clvs(range.GetNodeSystemId(1, 1), 22).at(0)).GetNeighbor(0, entry);
    // The entry's own metric is separate from the SPB link metric in sub-CLV 29: 10 here against
    // 100 there.
    EXPECT_EQ(10u, entry.metric) << "the range's default metric";
}

TEST_F(Layer2Grid, TheRoutersOwnLinkToTheEntryNodeTakesTheSpbInstancesMetric)
{
    Harness& db = Database(2);
    EISISSPBMNetworkRange& range = SpbmRange(1, 1, 1, 1);
    db.AddSpbmGridNodeAdjacencies(range, kRouter, 0, 0);
    EXPECT_EQ((std::vector<std::string>{Hex(kRouter) + ":100"}), Entries(range.GetNodeSystemId(1, 1)))
        << "a 1 x 1 range: the router, at the link metric start";
    // 44 differs from the range's start of 100, so the result shows which of the two sources was
    // used.
    Spb().linkMetric = 44;
    GridNeighborAccumulator accumulator;
    EISISClvExISReachability::NeighborData own;
    // The router's side of the link: the neighbour is entry node (1, 1), and the entry is read
    // from the accumulator without being placed in an LSP. The call above covered the node's side.
    db.AddSpbmGridNeighbor(range, kRouter, own, EIsisPseudonodeId(range.GetNodeSystemId(1, 1), 0), accumulator, 1, 1,
                           true);
    ASSERT_TRUE(accumulator.neighbors);
    EISISClvExISReachability::NeighborData placed;
    ASSERT_TRUE(accumulator.neighbors->GetNeighbor(0, placed));
    EXPECT_EQ(44u, SpbMetricOf(placed));
}

TEST_F(Layer2Grid, AnSpbmRangeWithoutTopologiesDropsItsEntriesWithATrace)
{
    // Made without a topology range, so there is no link metric to give the entries. Node (1, 1)
    // would otherwise list its right neighbour and the router.
    Harness& db = Database(2);
    EISISSPBMNetworkRange& range = SpbmRange(1, 2, 1, 1, false);
    db.AddSpbmGridNodeAdjacencies(range, kRouter, 0, 0);
    const auto clvs = Clvs(range.GetNodeSystemId(1, 1), 22);
    // The CLV is still placed; its entries are what gets dropped.
    ASSERT_EQ(1u, clvs.size());
    EXPECT_EQ(0u, dynamic_cast<const EISISClvExISReachability&>(*clvs[0]).GetCount()) << "an empty CLV 22";
    EXPECT_LT(0, lab.trace.Count("No Topology Added to the GRID: Dropping the Grid\n"));
}

TEST_F(Layer2Grid, CapabilitiesCarryTheInstanceAndServicesOfTheNodesIndex)
{
    Harness& db = Database(2);
    // The base VID's tuple takes its algorithm from this table, so the entry has to be set before
    // the capabilities are built.
    db.spbEctAlgorithms[1] = 0x0080C202;
    EISISSPBMNetworkRange& range = SpbmRange(2, 4, 1, 1);
    const EIsisRouterId node = range.GetNodeSystemId(2, 3);
    // Row 1, column 2 counted from 0 is node (2, 3), with index 1 x 4 + 2 = 6 in four columns. The
    // LSP ID must name that same node.
    db.AddSpbmGridNodeCapabilities(range, EIsisLspId(node, 0, 0), 1, 2);
    const auto clvs = Clvs(node, 144);
    ASSERT_EQ(1u, clvs.size());
    const auto& capability = dynamic_cast<const EISISClvMTAwareCapability&>(*clvs[0]);
    EXPECT_EQ(5u, capability.topologyId);
    ASSERT_EQ(1u, capability.spbmInstances.size());
    const EISISSPBMInstanceSubClv& instance = capability.spbmInstances[0];
    // 0x100 + 12 = 0x10C.
    EXPECT_EQ(0x100u + 2 * 6, instance.spSourceId) << "start + step x node index 6";
    ASSERT_EQ(1u, instance.vlanTuples.size());
    EXPECT_EQ(0x0080C202u, instance.vlanTuples[0].ectAlgorithm);
    EXPECT_EQ(10u, instance.vlanTuples[0].baseVid);
    ASSERT_EQ(1u, capability.serviceIdentifiers.size());
    const EISISSPBMServiceIdentifier& service = capability.serviceIdentifiers[0];
    EXPECT_EQ(node.ToMACAddress(), service.bMac);
    ASSERT_EQ(1u, service.iSidEntries.size());
    // 5000 + 6000 = 11000: the I-SID moves on by 1000 for each node index.
    EXPECT_EQ(5000u + 1000 * 6, service.iSidEntries[0].iSid);
    EXPECT_TRUE(service.iSidEntries[0].tFlag);

    // Advertise flags clear: no instance, one service identifier per
    // base-VID range, without I-SIDs.
    BaseVid(range).SetEnabled(false);
    const EIsisRouterId first = range.GetNodeSystemId(1, 1);
    // A different node from the one above, so its CLVs can be looked up without the first result
    // among them.
    db.AddSpbmGridNodeCapabilities(range, EIsisLspId(first, 0, 0), 0, 0);
    const auto& quiet = dynamic_cast<const EISISClvMTAwareCapability&>(*Clvs(first, 144).at(0));
    EXPECT_TRUE(quiet.spbmInstances.empty());
    ASSERT_EQ(1u, quiet.serviceIdentifiers.size());
    EXPECT_TRUE(quiet.serviceIdentifiers[0].iSidEntries.empty());
}

TEST_F(Layer2Grid, ServicesThatOverflowACapabilityContinueInTheSameTopology)
{
    Harness& db = Database(2);
    // The instance must exist first, as the node's CLV handles are recorded in it.
    Spb();
    EISISSPBMNetworkRange& range = SpbmRange(1, 1, 1, 1);
    EISISSPBMNodeBaseVIDRange& base = BaseVid(range);
    // 79 ranges on top of the one the base-VID range already has make 80 I-SIDs. At four octets
    // each they need 320, more than the 255 a single CLV can hold.
    for (uint32_t i = 1; i < 80; ++i) {
        EISISSPBNodeISIDRange isid;
        isid.SetEnabled(true);
        isid.SetIsid(100 + i);
        base.AddNodeIsidRange(isid);
    }
    const EIsisRouterId node = range.GetNodeSystemId(1, 1);
    db.AddSpbmGridNodeCapabilities(range, EIsisLspId(node, 0, 0), 0, 0);
    const auto clvs = Clvs(node, 144);
    ASSERT_EQ(2u, clvs.size());
    size_t isids = 0;
    for (const EISISClvField* clv : clvs) {
        const auto& capability = dynamic_cast<const EISISClvMTAwareCapability&>(*clv);
        EXPECT_EQ(5u, capability.topologyId) << "the continuation keeps the topology's MT id";
        // A CLV's length field is one octet.
        EXPECT_LE(capability.GetLength(), 255u);
        for (const auto& service : capability.serviceIdentifiers) isids += service.iSidEntries.size();
    }
    // The sum over both CLVs shows that no I-SID was lost or written twice at the split.
    EXPECT_EQ(80u, isids);
    // Both handles have to be recorded, since a later rebuild must find the continuation as well
    // as the first CLV.
    EXPECT_EQ(2u, Spb().nodeClvHandles[node].second.size()) << "both kept for the node";
}

TEST_F(Layer2Grid, L2GridNodesUseTheTopologysCLVAndTheRouterWhereItRunsIt)
{
    Harness& db = Database(1);
    EISISL2Grid grid;
    grid.SetEnabled(true);
    grid.SetRows(2);
    grid.SetColumns(2);
    grid.SetConnectedRow(1);
    grid.SetConnectedColumn(1);
    grid.SetStartSystemId(kFirstNode);
    const EIsisRouterId entry = grid.GetNodeSystemId(1, 1);
    // Topology 0 goes into the plain CLV 22, which Entries reads by default. Node (1, 1) is the
    // connected node, yet the router is not listed.
    db.AddL2GridNodeAdjacencies(grid, kRouter, 0, 0, 0);
    EXPECT_EQ((std::vector<std::string>{Hex(grid.GetNodeSystemId(1, 2)), Hex(grid.GetNodeSystemId(2, 1))}),
              Entries(entry))
        << "topology 0 is not the router's";
    // The trailing parentheses set all the pointers to null, so after the next assignment topology
    // 20 is the one the router runs.
    db.perVlanRecords.reset(new DCETopologyState*[EISISLinkStateDB::kVlanCount]());
    DCETopologyState vlan;
    db.perVlanRecords[20] = &vlan;
    db.AddL2GridNodeAdjacencies(grid, kRouter, 0, 0, 20);
    const auto mt = Clvs(entry, 222);
    ASSERT_EQ(1u, mt.size());
    EXPECT_EQ(20u, dynamic_cast<const EISISClvMTExISReachability&>(*mt[0]).GetTopologyId());
    // The router now follows the grid neighbours, as topology 20 has a record in the table.
    EXPECT_EQ((std::vector<std::string>{Hex(grid.GetNodeSystemId(1, 2)), Hex(grid.GetNodeSystemId(2, 1)), Hex(kRouter)}),
              Entries(entry, 222));
    // The record is a local of this test while the database lives on in the fixture, so the
    // pointer is cleared and the table dropped before the record goes out of scope.
    db.perVlanRecords[20] = nullptr;
    db.perVlanRecords.reset();
}

// --- SPB edits -----------------------------------------------------------------------------------

struct SpbEdits : Layer2Grid {
    // These point at the objects the router holds, not at the local copies they were added from,
    // and are null until RouterSpb has run.
    EISISSPBTopologyRanges* topology = nullptr;
    EISISSPBBaseVIDRange* base = nullptr;
    EISISSPBISidRanges* isid = nullptr;

    // The router's SPB topology range with one advertised base VID 30 (ECT
    // index 3) and one enabled I-SID range.
    void RouterSpb()
    {
        EISISSPBTopologyRanges range;
        range.SetEnabled(true);
        range.SetBridgePriority(0x1000);
        range.SetLinkMetric(20);
        topology = router->GetSPBTopologyRanges().GetByID(router->AddSPBTopologyRange(range));
        EISISSPBBaseVIDRange vid;
        vid.SetEnabled(true);
        vid.SetBaseVid(30);
        vid.SetEctAlgorithmIndex(3);
        base = topology->GetBaseVidRanges().GetByID(topology->AddBaseVidRange(vid));
        EISISSPBISidRanges i;
        i.SetEnabled(true);
        i.SetIsid(77);
        isid = base->GetISidRanges().GetByID(base->AddISidRange(i));
        // The instance is filled by hand to match the configuration. An edit compares the two, so
        // a mismatch here would make an unchanged value look like a change.
        Spb().bridgePriority = 0x1000;
        Spb().linkMetric = 20;
        lab.lsdb->spbEctAlgorithms[3] = 0x0080C204;
    }
    template <class T>
    static EmProto_EComponentId FieldPath(const T& object, uint32_t field)
    {
        // An edit is addressed by the object's id path with the field number as the last element.
        EmProto_EComponentId path;
        object.GetIDPath(path);
        path.Append(field);
        return path;
    }
};

TEST_F(SpbEdits, EachObjectTakesOnlyItsFields)
{
    Harness& db = Database(2);
    RouterSpb();
    // Baselines for showing that an edit left the LSPs alone: the number of fragments and of LSP
    // list traces.
    const size_t fragments = db.ownFragments.ownLsps.size();
    const int traced = lab.trace.Count(" LSP List (");
    // Base VID field 1: the ECT table again, nothing in the LSPs.
    db.ApplySpbEdit(FieldPath(*base, 1));
    // Base VID 30 uses index 3, whose table entry is 0x0080C204.
    EXPECT_EQ(0x0080C204u, Spb().ectByBaseVid.at(30));
    EXPECT_EQ(1u, Spb().baseVidRanges.GetCount());
    EXPECT_EQ(fragments, db.ownFragments.ownLsps.size());
    EXPECT_EQ(traced, lab.trace.Count(" LSP List (")) << "the ECT rebuild traces nothing";
    // An enabled I-SID range ends the dispatch even for a field it does
    // not list (its base-VID range's field 1 would rebuild the ECTs).
    Spb().ectByBaseVid.clear();
    db.ApplySpbEdit(FieldPath(*isid, 1));
    EXPECT_TRUE(Spb().ectByBaseVid.empty());
    // Disabled, it falls through to the base-VID range.
    isid->SetEnabled(false);
    db.ApplySpbEdit(FieldPath(*isid, 4));
    EXPECT_TRUE(Spb().ectByBaseVid.empty()) << "field 4 is not the base-VID range's";
    // Field 2 falls through like field 4 did, but the base-VID range does take it, so the map is
    // filled again with its one VID.
    db.ApplySpbEdit(FieldPath(*isid, 2));
    EXPECT_EQ(1u, Spb().ectByBaseVid.size());
}

TEST_F(SpbEdits, BridgePriorityChangesOnlyWhenItDiffers)
{
    Harness& db = Database(2);
    RouterSpb();
    const int traced = lab.trace.Count(" LSP List (");
    // Field 8 carries the bridge priority. Configuration and instance both hold 0x1000 at this
    // point.
    db.ApplySpbEdit(FieldPath(*topology, 8));
    EXPECT_EQ(traced, lab.trace.Count(" LSP List (")) << "the same value: nothing";
    topology->SetBridgePriority(0x2000);
    db.ApplySpbEdit(FieldPath(*topology, 8));
    EXPECT_EQ(0x2000u, Spb().bridgePriority);
    // A real change does touch the LSPs, seen by further LSP list traces.
    EXPECT_LT(traced, lab.trace.Count(" LSP List ("));
}

TEST_F(SpbEdits, ALinkMetricChangeRebuildsTheRoutersLinkToEachSpbmRange)
{
    Harness& db = Database(2);
    RouterSpb();
    EISISSPBMNetworkRange& one = SpbmRange(1, 2, 1, 2);
    EISISSPBMNetworkRange& two = SpbmRange(2, 1, 2, 1);
    // Records as the SPBM range builder keeps them, and one whose range is
    // gone (passed over).
    for (EISISSPBMNetworkRange* range : {&one, &two}) {
        // Each record carries the id path of its range, which is how the edit gets from the record
        // to the configured range.
        auto* record = new NetworkRangeRecord;
        range->GetIDPath(record->componentId);
        db.networkRangeRecords.push_back(record);
    }
    auto* stray = new NetworkRangeRecord;
    // No configured range has this path, so looking it up finds nothing.
    stray->componentId = EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 66, 99});
    db.networkRangeRecords.push_back(stray);
    topology->SetLinkMetric(33);
    // Field 10 carries the link metric.
    db.ApplySpbEdit(FieldPath(*topology, 10));
    EXPECT_EQ(33u, Spb().linkMetric);
    // Each range contributes the router's link to its own entry node, (1, 2) for the first and (2,
    // 1) for the second, both at the new metric.
    EXPECT_EQ((std::vector<std::string>{Hex(one.GetNodeSystemId(1, 2)) + ":33", Hex(two.GetNodeSystemId(2, 1)) + ":33"}),
              Entries(kRouter))
        << "in the order of the records; no SPB circuit yet: the router-link step is skipped";
    // The record keeps the handle of the CLV just placed, which the next edit needs in order to
    // take it out.
    EXPECT_EQ(1u, db.networkRangeRecords[0]->clvHandles.size());
    // Again with another metric: the old CLVs leave.
    topology->SetLinkMetric(34);
    db.ApplySpbEdit(FieldPath(*topology, 10));
    // Two entries and not four: CLVs left over from metric 33 would still be listed next to the
    // new ones.
    EXPECT_EQ((std::vector<std::string>{Hex(one.GetNodeSystemId(1, 2)) + ":34", Hex(two.GetNodeSystemId(2, 1)) + ":34"}),
              Entries(kRouter));
}

TEST_F(SpbEdits, SpbmEditsRebuildEveryNodesCapabilitiesOrAdjacencies)
{
    Harness& db = Database(2);
    Spb();
    EISISSPBMNetworkRange& range = SpbmRange(2, 3, 1, 1);
    for (uint32_t r = 0; r < 2; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            // System IDs are looked up from 1 while the calls below count from 0, hence the added
            // ones.
            const EIsisRouterId node = range.GetNodeSystemId(r + 1, c + 1);
            db.AddSpbmGridNodeCapabilities(range, EIsisLspId(node, 0, 0), r, c);
            db.AddSpbmGridNodeAdjacencies(range, kRouter, r, c);
        }
    }
    EditField(BaseVid(range), EISISSPBMNodeBaseVIDRange::kFieldBaseVid, "12 ");
    // The edit names one base-VID range, but its value is used by all six nodes, so each of them
    // is checked.
    db.ApplySpbEdit(FieldPath(BaseVid(range), 1));
    for (uint32_t r = 1; r <= 2; ++r) {
        for (uint32_t c = 1; c <= 3; ++c) {
            const auto clvs = Clvs(range.GetNodeSystemId(r, c), 144);
            // Exactly one capability shows that the old CLV was replaced; a leftover would make it
            // two.
            ASSERT_EQ(1u, clvs.size()) << r << "," << c;
            EXPECT_EQ(12u, dynamic_cast<const EISISClvMTAwareCapability&>(*clvs[0]).serviceIdentifiers.at(0).baseVid);
        }
    }
    Topology(range).SetLinkMetricStart(200);
    // Field 4 rebuilds the adjacencies. Node (1, 1) has index 0, so its entries show the new start
    // of 200 itself.
    db.ApplySpbEdit(FieldPath(Topology(range), 4));
    EXPECT_EQ((std::vector<std::string>{Hex(range.GetNodeSystemId(1, 2)) + ":200", Hex(range.GetNodeSystemId(2, 1)) + ":200",
                                        Hex(kRouter) + ":200"}),
              Entries(range.GetNodeSystemId(1, 1)));
    // A field the topology range does not list: nothing.
    Topology(range).SetLinkMetricStart(300);
    // The configuration now says 300, but an edit of field 3 must not carry that into the LSPs:
    // the three entries stay as they were.
    db.ApplySpbEdit(FieldPath(Topology(range), 3));
    EXPECT_EQ(3u, Entries(range.GetNodeSystemId(1, 1)).size());
    EXPECT_EQ(std::string::npos, Entries(range.GetNodeSystemId(1, 1)).at(0).find(":300"));
}

// --- layer-2 range removal -------------------------------------------------------------------------

struct L2RangeRemoval : Layer2Grid {
    // A range whose items are runs in the given handles, each entered in
    // the handle's list at its place.
    L2RangeRecord* AddRange(std::vector<L2RangeRecord*>& table, EIsisL2RefList EIsisClvRefs::*refs,
                            uint32_t localId, const std::vector<EIsisClvHandle*>& handles)
    {
        auto* record = new L2RangeRecord;
        record->componentId = EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 12, localId});
        uint32_t index = 0;
        for (EIsisClvHandle* handle : handles) {
            auto* item = new L2RangeItem;
            item->placement = handle;
            item->record = record;
            // Runs of ten that meet without a gap: the first handle has 0 to 10, the second 10 to
            // 20.
            item->firstIndex = index;
            index += 10;
            item->endIndex = index;
            record->items.push_back(item);
            auto& list = handle->EditRefs().*refs;
            // Inserting before the first larger component id keeps the list sorted by range,
            // whatever order the ranges are added in.
            auto at = std::find_if(list.begin(), list.end(), [&](const L2RangeItem* other) {
                return record->componentId < other->record->componentId;
            });
            list.insert(at, item);
        }
        // The table of ranges is kept in the same order.
        auto at = std::find_if(table.begin(), table.end(),
                               [&](const L2RangeRecord* other) { return record->componentId < other->componentId; });
        table.insert(at, record);
        return record;
    }
    // Puts an otherwise empty CLV into the router's own LSP, or into its Mgroup PDU when the flag
    // is set, and returns the handle by which it can be taken out again.
    EIsisClvHandle* Place(bool isMgroup)
    {
        auto* handle = new EIsisClvHandle;
        auto clv = std::make_unique<EISISClvUnknown>();
        // An EXPECT and not an ASSERT, as a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(lab.lsdb->AddClvToLsp(EIsisPseudonodeId(kRouter, 0), handle, ShareClv(std::move(clv)), isMgroup));
        return handle;
    }
    static size_t ClvCount(const EIsisOwnFragments::List& list)
    {
        size_t n = 0;
        for (const EIsisOwnLsp* f : list) n += f->GetPdu()->GetClvs().size();
        return n;
    }
};

TEST_F(L2RangeRemoval, ARangesCLVsLeaveUnlessAnotherRangeStillHoldsThem)
{
    Harness& db = Database(3);
    const size_t before = ClvCount(db.ownFragments.ownLsps);
    EIsisClvHandle* a = Place(false);
    EIsisClvHandle* b = Place(false);
    EIsisClvHandle* c = Place(false);
    AddRange(db.unicastMacRanges, &EIsisClvRefs::unicastMacRefs, 1, {a, b, c});
    L2RangeRecord* other = AddRange(db.unicastMacRanges, &EIsisClvRefs::unicastMacRefs, 2, {c});
    // The id path AddRange gives to local id 1.
    const std::vector<uint32_t> path{0, 1, 1, 12, 1};
    db.RemoveUnicastMacRange(path);
    // Three CLVs were placed; a and b go with range 1, while c is still held by range 2.
    EXPECT_EQ(before + 1, ClvCount(db.ownFragments.ownLsps)) << "the shared CLV stays";
    ASSERT_EQ(1u, db.unicastMacRanges.size());
    EXPECT_EQ(other, db.unicastMacRanges[0]);
    // Range 1's item must be gone from the shared handle, with range 2's left in place.
    ASSERT_EQ(1u, c->Refs().unicastMacRefs.size());
    EXPECT_EQ(other, c->Refs().unicastMacRefs[0]->record);
    EXPECT_EQ(c, other->items[0]->placement);
    EXPECT_LT(0, lab.trace.Count("Removing Unicast Mac Range 0.1.1.12.1\n"));
    // Twice: only the trace.
    db.RemoveUnicastMacRange(path);
    EXPECT_LT(0, lab.trace.Count("Attempted to remove a Unicast Mac Range that wasn't there\n"));
    EXPECT_EQ(1u, db.unicastMacRanges.size());
    db.RemoveUnicastMacRange({0, 1, 1, 12, 2});
    // Range 2 was the last holder of c, so now that CLV leaves as well and the count is back at
    // its start.
    EXPECT_EQ(before, ClvCount(db.ownFragments.ownLsps));
}

TEST_F(L2RangeRemoval, GroupsComeOutOfTheMgroupPdusButInTheTrillEmulation)
{
    // Mode 1 keeps group CLVs in the Mgroup PDUs, mode 3 in the ordinary LSPs.
    struct Case {
        uint8_t mode;
        bool fromMgroup;
    } cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        EngineLab fresh;
        fresh.port.AddRouter(kRouterSystemId, "10.0.0.1");
        // The database is put into the fixture because Place works on that one. The previous one
        // is destroyed before its successor is built.
        lab.lsdb.reset();
        lab.lsdb = std::make_unique<Harness>(fresh.handler, fresh.port, &fresh.trace, 1, 1, &fresh.protocolStats);
        Harness& db = *lab.lsdb;
        db.emulationMode = c.mode;
        const size_t lsps = ClvCount(db.ownFragments.ownLsps);
        const size_t mgroups = ClvCount(db.ownFragments.ownMgroupPdus);
        struct Kind {
            std::vector<L2RangeRecord*>* table;
            EIsisL2RefList EIsisClvRefs::*refs;
            // A plain function pointer is enough, since the lambdas below capture nothing; it lets
            // one loop run three differently named removals.
            void (*remove)(EISISLinkStateDB& db, const std::vector<uint32_t>& path);
        } kinds[] = {
            {&db.multicastMacRanges, &EIsisClvRefs::multicastMacRefs,
             [](EISISLinkStateDB& d, const std::vector<uint32_t>& p) { d.RemoveMulticastMacRange(p); }},
            {&db.multicastIpv4Ranges, &EIsisClvRefs::multicastIpv4Refs,
             [](EISISLinkStateDB& d, const std::vector<uint32_t>& p) { d.RemoveMulticastIpv4Range(p); }},
            {&db.multicastIpv6Ranges, &EIsisClvRefs::multicastIpv6Refs,
             [](EISISLinkStateDB& d, const std::vector<uint32_t>& p) { d.RemoveMulticastIpv6Range(p); }}};
        for (const Kind& k : kinds) {
            AddRange(*k.table, k.refs, 4, {Place(c.fromMgroup)});
            k.remove(db, {0, 1, 1, 12, 4});
            EXPECT_TRUE(k.table->empty());
            // Both lists must be back at their baselines. A removal that searched the wrong one
            // would leave the CLV behind and the count one too high.
            EXPECT_EQ(lsps, ClvCount(db.ownFragments.ownLsps)) << int(c.mode);
            EXPECT_EQ(mgroups, ClvCount(db.ownFragments.ownMgroupPdus)) << int(c.mode);
        }
        // The database was built on this round's port, handler and trace, so it has to go before
        // they are destroyed at the end of the loop body.
        lab.lsdb.reset();
    }
}

}  // namespace isislayer2grid_test
