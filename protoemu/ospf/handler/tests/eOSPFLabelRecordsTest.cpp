// Segment-routing label records: prefix SIDs and prefix ranges resolved
// through the advertising routers' global blocks, in blocks of 500.
#include <gtest/gtest.h>

#include "eOSPFBierTlv.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLabelRecords.h"
#include "eOSPFSRTlv.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;

namespace {

using Records = std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>;  // prefix, length, label

constexpr uint32_t kRouter = 0x01010101;

uint32_t Prefix(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct Produced {
    Records records;
    std::vector<std::pair<size_t, bool>> blocks;  // size, last
};

Produced Produce(const EOSPFLabelRecords& tables)
{
    Produced out;
    tables.Produce([&](const std::vector<EOSPFLabelRecord>& block, bool last) {
        out.blocks.emplace_back(block.size(), last);
        for (const EOSPFLabelRecord& r : block) out.records.emplace_back(r.prefix, r.prefixLength, r.label);
    });
    return out;
}

EOSPFLabelRecords::SRGB Ranges(std::vector<uint32_t> first, std::vector<uint32_t> sizes)
{
    EOSPFLabelRecords::SRGB s;
    s.firstLabels = std::move(first);
    s.sizes = std::move(sizes);
    return s;
}

}  // namespace

TEST(OSPFLabelRecords, PrefixSIDsResolveThroughTheRoutersBlock)
{
    EOSPFLabelRecords t;
    t.srgbs[kRouter] = Ranges({16000, 20000}, {100, 50});
    t.prefixSIDs[{Prefix(10, 0, 0, 1), 32}] = {5, false, kRouter};
    t.prefixSIDs[{Prefix(10, 0, 0, 2), 32}] = {120, false, kRouter};
    t.prefixSIDs[{Prefix(10, 0, 0, 3), 32}] = {151, false, kRouter};  // past both ranges
    t.prefixSIDs[{Prefix(10, 0, 0, 4), 32}] = {24001, true, kRouter};
    t.prefixSIDs[{Prefix(10, 0, 0, 5), 32}] = {5, false, 0x09090909};  // a router without ranges
    // A router without its own ranges uses the one it names.
    EOSPFLabelRecords::SRGB borrowed;
    borrowed.own = false;
    borrowed.reference = kRouter;
    t.srgbs[0x02020202] = borrowed;
    t.prefixSIDs[{Prefix(10, 0, 0, 6), 32}] = {7, false, 0x02020202};
    const Produced p = Produce(t);
    EXPECT_EQ(p.records, (Records{{Prefix(10, 0, 0, 1), 32, 16005},
                                  {Prefix(10, 0, 0, 2), 32, 20020},
                                  {Prefix(10, 0, 0, 4), 32, 24001},
                                  {Prefix(10, 0, 0, 6), 32, 16007}}));
    EXPECT_EQ(p.blocks, (std::vector<std::pair<size_t, bool>>{{4, true}}));
}

TEST(OSPFLabelRecords, RangesExpandPrefixByPrefix)
{
    EOSPFLabelRecords labels;
    labels.prefixRanges[{Prefix(10, 0, 0, 0), 24}] = {500, 3, true, kRouter};
    EXPECT_EQ(Produce(labels).records, (Records{{Prefix(10, 0, 0, 0), 24, 500},
                                            {Prefix(10, 0, 1, 0), 24, 501},
                                            {Prefix(10, 0, 2, 0), 24, 502}}));
    EOSPFLabelRecords indexes;
    indexes.srgbs[kRouter] = Ranges({16000, 20000}, {100, 50});
    indexes.prefixRanges[{Prefix(10, 0, 0, 0), 24}] = {98, 4, false, kRouter};
    EXPECT_EQ(Produce(indexes).records, (Records{{Prefix(10, 0, 0, 0), 24, 16098},
                                             {Prefix(10, 0, 1, 0), 24, 16099},
                                             {Prefix(10, 0, 2, 0), 24, 20000},
                                             {Prefix(10, 0, 3, 0), 24, 20001}}));
    // A prefix with its own SID keeps that record only.
    indexes.prefixSIDs[{Prefix(10, 0, 1, 0), 24}] = {1, true, kRouter};
    EXPECT_EQ(Produce(indexes).records, (Records{{Prefix(10, 0, 1, 0), 24, 1},
                                             {Prefix(10, 0, 0, 0), 24, 16098},
                                             {Prefix(10, 0, 2, 0), 24, 20000},
                                             {Prefix(10, 0, 3, 0), 24, 20001}}));
    // One range: the labels run out after two prefixes.
    EOSPFLabelRecords shorter;
    shorter.srgbs[kRouter] = Ranges({16000}, {100});
    shorter.prefixRanges[{Prefix(10, 0, 0, 0), 24}] = {98, 4, false, kRouter};
    EXPECT_EQ(Produce(shorter).records, (Records{{Prefix(10, 0, 0, 0), 24, 16098}, {Prefix(10, 0, 1, 0), 24, 16099}}));
    // A /0 range is the one prefix 0.0.0.0/0.
    EOSPFLabelRecords everything;
    everything.prefixRanges[{0, 0}] = {700, 5, true, kRouter};
    EXPECT_EQ(Produce(everything).records, (Records{{0, 0, 700}}));
}

TEST(OSPFLabelRecords, BlocksOf500TheLastFlagged)
{
    for (auto [count, expected] : std::vector<std::pair<uint32_t, std::vector<std::pair<size_t, bool>>>>{
             {1200, {{500, false}, {500, false}, {200, true}}},
             {500, {{500, false}, {0, true}}},
             {0, {{0, true}}}}) {
        EOSPFLabelRecords t;
        for (uint32_t i = 0; i < count; ++i) t.prefixSIDs[{Prefix(10, 1, 0, 0) + i, 32}] = {i, true, kRouter};
        EXPECT_EQ(Produce(t).blocks, expected) << count;
    }
}

TEST(OSPFLabelRecords, ARouterInLabelModeAnswersWithRecords)
{
    OspfPort port;
    const uint32_t eth1 = port.AddPortInterface("eth1");
    port.AddRouter(true);
    port.AddInterface(1, true, eth1);
    port.Router(1).SetReceivedLSAFlag(true);  // label records in place of LSAs
    RecordingHandler handler(&port.port, &port.stats);
    handler.ActivateRouter(P("0.1.1"), true);
    // Router 1.1.1.1: SRGB (16000, 100); prefix 10.9.0.1/32 with index 5.
    auto info = std::make_shared<EOSPFLSAOpaqueArea>();
    info->GetHeader().linkStateId = htonl(0x04000000);
    info->GetHeader().advertisingRouter = htonl(kRouter);
    auto* range = new EOSPFSRLabelRangeTlv(0);
    range->SetRangeSize(100);
    auto* label = new EOSPFLabelSubTlv();
    label->SetLabel(16000);
    range->AddSubTlv(label);
    info->SetBodyFromTlvs({range});
    delete range;
    auto prefixes = std::make_shared<EOSPFLSAOpaqueArea>();
    prefixes->GetHeader().linkStateId = htonl(0x07000001);
    prefixes->GetHeader().advertisingRouter = htonl(kRouter);
    auto* prefix = new EOSPFSRExtPrefixTlv(EOSPFBierTypes::Current());
    prefix->SetAddressPrefix(Prefix(10, 9, 0, 1));
    prefix->SetPrefixLength(32);
    auto* sid = new EOSPFPrefixSIDSubTlv();
    sid->SetSid(5);
    prefix->AddSubTlv(sid);
    prefixes->SetBodyFromTlvs({prefix});
    delete prefix;
    handler.databases["0.1.1.1.1"] = {info, prefixes};

    const EmProto_eHal::EmProto_EProtocolMessage m = LearnedInfoRequest("0.1.1.1.1");
    EmProto_eHal::EmProto_EClientID client;
    client.SetId(33);
    EXPECT_TRUE(handler.ProcessCPFGetLearnedInfo(m, client));
    EXPECT_TRUE(handler.learnedInfo.empty());
    ASSERT_EQ(handler.recordBlocks.size(), 1u);
    EXPECT_EQ(handler.recordBlocks[0].client, 33);
    EXPECT_TRUE(handler.recordBlocks[0].last);
    ASSERT_EQ(handler.recordBlocks[0].records.size(), 1u);
    EXPECT_EQ(handler.recordBlocks[0].records[0].prefix, Prefix(10, 9, 0, 1));
    EXPECT_EQ(handler.recordBlocks[0].records[0].prefixLength, 32u);
    EXPECT_EQ(handler.recordBlocks[0].records[0].label, 16005u);
}
