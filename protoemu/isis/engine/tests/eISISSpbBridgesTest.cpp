// The records of remote SPB bridges kept from their LSPs: made on the
// first LSP and counted once, the base-VID table with its tuples and
// I-SIDs, sequence number 0 starting the table again, the SPB metric of
// the neighbour entry of this router nearest the end, and the record's
// end on expiry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eISISClvIsReach.h"
#include "eISISLinkState.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isisspbbridges {

const EIsisRouterId kOwn(0x11223344, 0x5566);
const EIsisRouterId kBridge(0x0A0B0C0D, 0x0E0F);
const EIsisRouterId kOther(0x0A0B0C0D, 0x0E10);

struct SpbLab {
    Layer2Lab lab{EISISServer::kModeSpb};
    Harness* db = nullptr;
    SpbLab()
    {
        db = &lab.Make();
        EnsureSpbInstance(*db);
    }
    SpbRemoteBridge& Bridge() { return db->spbInstance->remoteBridges.at(kBridge); }
};

EISISSPBMVlanTuple Tuple(uint16_t baseVid, uint32_t ect)
{
    EISISSPBMVlanTuple t;
    t.baseVid = baseVid;
    t.ectAlgorithm = ect;
    t.uFlag = true;
    return t;
}

EISISSPBMServiceIdentifier Service(uint16_t baseVid, std::vector<uint32_t> isids)
{
    EISISSPBMServiceIdentifier s;
    s.baseVid = baseVid;
    s.bMac = EmProto_EMACAddress("00:01:02:03:04:05");
    for (uint32_t i : isids) {
        EISISSPBMISidEntry e;
        e.iSid = i;
        s.iSidEntries.push_back(e);
    }
    return s;
}

// An IS reachability entry toward `to`, with an SPB link metric sub-TLV
// when metric is not 0.
EISISClvExISReachability::NeighborData Toward(const EIsisRouterId& to, uint32_t metric)
{
    EISISClvExISReachability::NeighborData entry;
    entry.neighborId = EIsisPseudonodeId(to, 0);
    entry.metric = 10;
    if (metric != 0) {
        auto sub = std::make_unique<ESubClvUnknown>();
        sub->typeCode = 29;
        const unsigned char value[6] = {static_cast<unsigned char>(metric >> 16),
                                        static_cast<unsigned char>(metric >> 8), static_cast<unsigned char>(metric),
                                        1, 0, 7};
        sub->value.Assign(value, 6);
        entry.AddSubClv(std::move(sub));
    }
    return entry;
}

struct SpbLspContent {
    uint32_t sequence = 1;
    std::vector<EISISSPBMInstanceSubClv> instances;
    std::vector<EISISSPBMServiceIdentifier> services;
    std::vector<EISISClvExISReachability::NeighborData> neighbours;
};

std::unique_ptr<EISISLinkStateL1> SpbLsp(const EIsisRouterId& sender, const SpbLspContent& c)
{
    auto pdu = std::make_unique<EISISLinkStateL1>();
    pdu->SetLspId(EIsisLspId(sender, 0, 0));
    pdu->SetSequenceNumber(c.sequence);
    pdu->SetRemainingLifetime(1200);
    if (!c.instances.empty() || !c.services.empty()) {
        auto mt = std::make_unique<EISISClvMTAwareCapability>();
        mt->topologyId = 0;
        mt->spbmInstances = c.instances;
        mt->serviceIdentifiers = c.services;
        pdu->AddClv(ShareClv(std::move(mt)));
    }
    if (!c.neighbours.empty()) {
        auto reach = std::make_unique<EISISClvExISReachability>();
        for (const auto& n : c.neighbours) reach->AddNeighbor(n);
        pdu->AddClv(ShareClv(std::move(reach)));
    }
    return pdu;
}

EISISSPBMInstanceSubClv Instance(uint16_t priority, std::vector<EISISSPBMVlanTuple> tuples)
{
    EISISSPBMInstanceSubClv i;
    i.bridgePriority = priority;
    i.vlanTuples = tuples;
    i.hasTuples = !tuples.empty();
    return i;
}

TEST(SpbBridges, FirstLspMakesTheRecordAndCountsItOnce)
{
    SpbLab lab;
    EXPECT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, {})));
    ASSERT_EQ(1u, lab.db->spbInstance->remoteBridges.count(kBridge));
    EXPECT_EQ(1u, lab.Bridge().sequenceNumber);
    EXPECT_EQ(0u, lab.Bridge().spbMetric);
    SpbLspContent later;
    later.sequence = 5;
    EXPECT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, later)));
    EXPECT_EQ(5u, lab.Bridge().sequenceNumber);
    EXPECT_EQ(1, lab.db->nicknameCount);
    lab.db->ExpireSPBBridge(kBridge);
    EXPECT_EQ(0, lab.db->nicknameCount);
    EXPECT_TRUE(lab.db->spbInstance->remoteBridges.empty());
    // The own system's LSP makes no record.
    EIsisClvHandle* handle = nullptr;
    if (!lab.db->HasLsp(EIsisLspId(kOwn, 0, 0), false)) {
        handle = lab.db->PlaceNewClv(EIsisPseudonodeId(kOwn, 0),
                                     ShareClv(std::make_unique<EISISClvMTAwareCapability>()), false);
        ASSERT_NE(nullptr, handle);
    }
    EXPECT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kOwn, {})));
    EXPECT_TRUE(lab.db->spbInstance->remoteBridges.empty());
    lab.db->WithdrawPlacement(handle, false);
}

TEST(SpbBridges, TuplesAndServiceIdentifiersFillTheBaseVidTable)
{
    SpbLab lab;
    SpbLspContent first;
    first.instances = {Instance(0x3000, {Tuple(100, 0x0080C201), Tuple(200, 0x0080C202)})};
    first.services = {Service(100, {1000, 1001})};
    ASSERT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, first)));
    EXPECT_EQ(0x3000, lab.Bridge().bridgePriority);
    ASSERT_EQ(2u, lab.Bridge().baseVids.size());
    EXPECT_EQ(0x0080C202u, lab.Bridge().baseVids[200].ectAlgorithm);
    EXPECT_EQ(0x80, lab.Bridge().baseVids[200].tupleFlags);
    EXPECT_EQ(2u, lab.Bridge().baseVids[100].isids.size());
    EXPECT_EQ(1001u, lab.Bridge().baseVids[100].isids[1].iSid);
    // A tuple for base VID 100 empties its I-SIDs, the service identifier of
    // the same CLV fills them again; base VID 200 stays.
    SpbLspContent second = first;
    second.sequence = 2;
    second.instances = {Instance(0x3000, {Tuple(100, 0x0080C201)})};
    second.services = {Service(100, {1002})};
    ASSERT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, second)));
    ASSERT_EQ(2u, lab.Bridge().baseVids.size());
    ASSERT_EQ(1u, lab.Bridge().baseVids[100].isids.size());
    EXPECT_EQ(1002u, lab.Bridge().baseVids[100].isids[0].iSid);
    // Sequence number 0 starts the table again.
    SpbLspContent restart = second;
    restart.sequence = 0;
    ASSERT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, restart)));
    EXPECT_EQ(1u, lab.Bridge().baseVids.size());
    EXPECT_EQ(1u, lab.Bridge().baseVids.count(100));
}

TEST(SpbBridges, MetricOfTheEntryOfThisRouterNearestTheEnd)
{
    struct Case {
        const char* name;
        std::vector<EISISClvExISReachability::NeighborData> neighbours;
        uint32_t metric;
    };
    const std::vector<Case> cases = {
        {"two entries of the router", {Toward(kOwn, 7), Toward(kOwn, 9)}, 9},
        {"the last one without a metric", {Toward(kOwn, 7), Toward(kOwn, 0)}, 7},
        {"an other bridge after the router", {Toward(kOwn, 7), Toward(kOther, 11)}, 7},
        {"no entry of the router", {Toward(kOther, 11)}, 0},
    };
    for (const Case& c : cases) {
        SpbLab lab;
        SpbLspContent content;
        content.neighbours = {Toward(kOwn, 3)};
        ASSERT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, content)));
        ASSERT_EQ(3u, lab.Bridge().spbMetric) << c.name;
        content.neighbours = c.neighbours;
        ASSERT_TRUE(lab.db->ProcessSPBLsp(*SpbLsp(kBridge, content)));
        EXPECT_EQ(c.metric, lab.Bridge().spbMetric) << c.name;
    }
}

}  // namespace isisspbbridges
