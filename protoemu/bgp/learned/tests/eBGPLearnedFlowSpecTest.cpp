#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

std::vector<Answer> DecodeReport(const Bytes& body)
{
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    learned.HandleBgpCPFLearnedResponseMsg(body.data(), body.size());
    return recorder.answers;
}

}  // namespace

TEST(BgpLearnedFlowSpec, RecordsOfEachKindAndTheirSizes)
{
    ASSERT_EQ(FlowSpecRecord(100, 0, "", "").size(), 1038u);
    ASSERT_EQ(SrTeRecord(102, 0, 0, 0, "", "").size(), 1050u);
    ASSERT_EQ(SrTeRecord(103, 0, 0, 0, "", "").size(), 1062u);
    const std::string full(512, 'c');
    const auto v4 = DecodeReport(CpfLearnedBody(
        0, 0, 1, 2, {7, 9},
        Concat({FlowSpecRecord(100, 0xC0000201, "dst 10.0.0.0/8", "rate 0"), FlowSpecRecord(100, 1, full, "")})));
    ASSERT_EQ(v4.size(), 1u);
    EXPECT_EQ(v4[0].ids, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(v4[0].protocol, 5);
    EXPECT_EQ(v4[0].kind, 0);
    EXPECT_EQ(v4[0].last, 1);
    const TableCells& t = v4[0].tables.at("BgpIPv4FlowSpecLearnedInfo");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "neighbor"), "192.0.2.1");
    EXPECT_EQ(t.At(0, "flowSpecComponents"), "dst 10.0.0.0/8");
    EXPECT_EQ(t.At(0, "flowSpecActions"), "rate 0");
    EXPECT_EQ(t.At(1, "flowSpecComponents"), full);

    const auto srte = DecodeReport(CpfLearnedBody(
        2, 0, 0, 2, {7},
        Concat({SrTeRecord(103, 1, 2, 3, "2001:db8::1", "seg"), SrTeRecord(103, 4, 5, 6, "2001:db8::2", "")})));
    ASSERT_EQ(srte.size(), 1u);
    EXPECT_EQ(srte[0].kind, 2);
    EXPECT_EQ(srte[0].last, 0);
    EXPECT_TRUE(srte[0].tables.at("BgpSRTEIPv4LearnedInfo").rows.empty());
    const TableCells& s = srte[0].tables.at("BgpSRTEIPv6LearnedInfo");
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.At(0, "policyNo"), "1");
    EXPECT_EQ(s.At(0, "distinguisher"), "2");
    EXPECT_EQ(s.At(0, "color"), "3");
    EXPECT_EQ(s.At(0, "endpoint"), "2001:db8::1");
    EXPECT_EQ(s.At(0, "segmentList"), "seg");
    EXPECT_EQ(s.At(1, "policyNo"), "4");
}

TEST(BgpLearnedFlowSpec, WhatIsNotATableOfTheReport)
{
    // Empty: the table with the report's last flag.
    const auto empty = DecodeReport(CpfLearnedBody(1, 0, 1, 0, {}, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].last, 1);
    EXPECT_TRUE(empty[0].tables.at("BgpIPv6FlowSpecLearnedInfo").rows.empty());
    // A label response, an unknown type, a header past the report.
    EXPECT_TRUE(DecodeReport(CpfLearnedBody(0, 0x200, 1, 0, {}, {})).empty());
    EXPECT_TRUE(DecodeReport(CpfLearnedBody(3, 0, 1, 0, {}, {})).empty());
    const Bytes body = CpfLearnedBody(0, 0, 1, 0, {1, 2}, {});
    EXPECT_TRUE(DecodeReport(Bytes(body.begin(), body.end() - 1)).empty());
    // A record of another kind, or cut short, ends the walk.
    const Bytes rule = FlowSpecRecord(101, 1, "a", "b");
    const auto mixed = DecodeReport(CpfLearnedBody(1, 0, 0, 3, {}, Concat({rule, SrTeRecord(102, 1, 1, 1, "", ""), rule})));
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].tables.at("BgpIPv6FlowSpecLearnedInfo").rows.size(), 1u);
    const auto cut = DecodeReport(CpfLearnedBody(1, 0, 0, 2, {}, Concat({rule, Bytes(rule.begin(), rule.end() - 1)})));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].tables.at("BgpIPv6FlowSpecLearnedInfo").rows.size(), 1u);
}
