// Traffic items of older OpenFlow archives: the count rule, the flag and
// mode rules, payload sizes, and the archive versions 1 to 4.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowTraffic.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowTraffic;
using namespace openflowconfigtest;

namespace {

using Traffic = ConfigOpenFlowTraffic;

std::string Multi(const MultiMVConfigRange& m) { return ArchiveText(m); }

}  // namespace

TEST(OpenFlowTraffic, TheCountHoldsEveryRangeInItsBounds)
{
    struct Case {
        uint32_t count;
        bool taken;
        uint32_t stored;
    };
    for (const Case& c : {Case{0, true, 1}, Case{200000000, true, 100000000}, Case{4095, true, 4095}}) {
        SCOPED_TRACE(c.count);
        Traffic t;
        EXPECT_TRUE(Edit(t, Traffic::kFieldCount, std::to_string(c.count) + " "));
        EXPECT_EQ(t.GetCount(), c.stored);
        EXPECT_EQ(t.GetMacRangeA().GetTotalCount(), c.stored);
        EXPECT_EQ(t.GetVlanIdRanges().GetTotalCount(), c.stored);
    }
    // VLAN IDs stepping by one from 1 reach 4096 at the 4096th packet.
    Traffic t;
    MultiMVConfigRange ids;
    ids.SetRangeCount(1);
    ids.SetRangeWrap(5000);
    ids.GetMVConfigRange(0).SetRangeStep(MVConfigRange::MakeValue(1, 32));
    EXPECT_TRUE(Edit(t, Traffic::kFieldVlanIdRanges, Multi(ids)));
    ASSERT_EQ(t.GetVlanIdRanges().GetRangeWrap(), 5000u);
    EXPECT_TRUE(t.SetCount(4095));
    EXPECT_FALSE(t.SetCount(4096));
    EXPECT_EQ(t.GetCount(), 4095u);
    EXPECT_EQ(t.GetVlanIdRanges().GetTotalCount(), 4095u);
    EXPECT_EQ(t.GetWordRange().GetTotalCount(), 4095u);
    EXPECT_EQ(t.GetRanges().GetTotalCount(), 4095u);
}

TEST(OpenFlowTraffic, FlagAndModeRules)
{
    Traffic t;
    EXPECT_TRUE(Edit(t, Traffic::kFieldModeB, "1 "));
    EXPECT_EQ(t.GetModeB(), 1u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldFlagA, "1 "));
    EXPECT_TRUE(t.GetFlagA());
    EXPECT_EQ(t.GetModeB(), 0u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldModeB, "1 "));
    EXPECT_EQ(t.GetModeB(), 0u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldExclusiveFlag, "1 "));
    EXPECT_FALSE(t.GetFlagA());
    EXPECT_TRUE(Edit(t, Traffic::kFieldFlagA, "1 "));
    EXPECT_FALSE(t.GetFlagA());
    EXPECT_TRUE(Edit(t, Traffic::kFieldVlanCount, "4 "));
    EXPECT_EQ(t.GetVlanCount(), 1u);
    Traffic open;
    EXPECT_TRUE(Edit(open, Traffic::kFieldVlanCount, "9 "));
    EXPECT_EQ(open.GetVlanCount(), 6u);
    EXPECT_EQ(open.GetVlanIdRanges().GetRangeCount(), 6u);
    EXPECT_TRUE(Edit(open, Traffic::kFieldStackDepth, "0 "));
    EXPECT_EQ(open.GetStackDepth(), 1u);
    EXPECT_TRUE(Edit(open, Traffic::kFieldLimitedValue, "500 "));
    EXPECT_EQ(open.GetLimitedValue(), 128u);
}

TEST(OpenFlowTraffic, PayloadsFollowTheirLengths)
{
    Traffic t;
    EXPECT_EQ(t.GetPayload().GetSize(), 46u);
    EXPECT_EQ(t.GetSecondPayload().GetSize(), 26u);
    EXPECT_EQ(t.GetThirdPayload().GetSize(), 1u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldPayloadLength, "20000 "));
    EXPECT_EQ(t.GetPayloadLength(), 13312u);
    EXPECT_EQ(t.GetPayload().GetSize(), 13312u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldSecondPayloadLength, "8192 "));
    EXPECT_EQ(t.GetSecondPayloadLength(), 8191u);
    EXPECT_TRUE(Edit(t, Traffic::kFieldThirdPayloadLength, "3 "));
    EXPECT_TRUE(Edit(t, Traffic::kFieldThirdPayload, BlobToken("abcdef")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.GetThirdPayload().GetData()), 3), "abc");
    EXPECT_TRUE(Edit(t, Traffic::kFieldThirdPayloadLength, "5 "));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.GetThirdPayload().GetData()), 5), std::string("abc\0\0", 5));
    // A multicast start address is refused.
    const MVConfigRange before = t.GetMacRangeA();
    MVConfigRange multicast(MVValueConstants::kMac, 48, 10);
    const unsigned char group[6] = {1, 0, 0x5E, 0, 0, 1};
    multicast.SetRangeStart(MVValue(group));
    EXPECT_TRUE(Edit(t, Traffic::kFieldMacRangeA, Written(multicast)));
    EXPECT_EQ(t.GetMacRangeA(), before);
    EXPECT_TRUE(Edit(t, Traffic::kFieldMacRangeA, Written(Decimal(1, 0, 1))));
    EXPECT_EQ(t.GetMacRangeA(), before);
    // The range edits answer false.
    EmProto_EBlob record;
    MVConfigRangeCollection::EncodeValue(46, MVINDEX{9}, record);
    EmProto_EArchive value = TestWriter();
    value << record;
    EXPECT_FALSE(Edit(t, Traffic::kFieldRangeStart, value.ToText()));
    std::string start;
    t.GetRanges().GetStartValue(46, start);
    EXPECT_EQ(start, "9");
}

TEST(OpenFlowTraffic, VersionsAndTheirNames)
{
    Traffic f;
    f.SetLocalId(7);
    f.SetCount(3);
    const std::string base = ArchiveText(static_cast<const EmProto_eHal::ConfigComponent&>(f));
    // Group 3 of each version: payloads as blobs from version 2 on, as
    // decimal ranges before.
    const auto group3 = [&](bool blobs) {
        EmProto_EArchive ar = TestWriter();
        ar << 5u << 3u << true << 8u;
        ar << f.GetMacRangeA() << f.GetMacRangeA() << 2u << f.GetWordRange() << 4u;
        if (blobs) {
            ar << EmProto_EBlob("wxyz", 4);
        } else {
            ar << Decimal(1, 0, 1);
        }
        ar << true << 1u << f.GetVlanIdRanges() << f.GetVlanIdRanges() << f.GetIpv4Range() << 16u
           << f.GetWordRange() << 9u << f.GetWordRange() << 2u;
        if (blobs) {
            ar << EmProto_EBlob("ab", 2);
        } else {
            ar << Decimal(1, 0, 1);
        }
        ar << f.GetWordRange() << f.GetWordRange();
        return ar.ToText();
    };
    struct Case {
        unsigned version;
        std::string group2;
        std::string name;
    };
    const Case cases[] = {
        {1, "", " Traffic - 7"},
        {2, "", " Traffic - 7"},
        {3, Token("Flows"), "Flows"},
        {4, "1 " + BlobToken("q") + "34984 " + ArchiveText(f.GetRanges()) + "0 0 1 1 " + Multi(MultiMVConfigRange()) +
                "300 " + Token("Kept"),
         "Kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Traffic t;
        EmProto_EArchive ar = TestReader(base + std::to_string(c.version) + " " + c.group2 + group3(c.version >= 2));
        t.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(t.GetTrafficName(), c.name);
        EXPECT_EQ(t.GetCount(), 3u);
        EXPECT_TRUE(t.GetFlagA());
        EXPECT_EQ(t.GetPayloadLength(), 4u);
        EXPECT_EQ(t.GetPayload().GetSize(), c.version >= 2 ? 4u : 46u);
        EXPECT_EQ(t.GetSecondPayload().GetSize(), c.version >= 2 ? 2u : 26u);
        EXPECT_EQ(t.GetLimitedValue(), c.version == 4 ? 128u : 64u);
    }
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Traffic>(base + "5 "); }), Traffic::kReadFunction);
    // What this class writes it reads back.
    Traffic read;
    EmProto_EArchive ar = TestReader(ArchiveText(f));
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(ArchiveText(read), ArchiveText(f));
}
