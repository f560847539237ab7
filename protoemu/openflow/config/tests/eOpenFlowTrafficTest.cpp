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

MultiMVConfigRange OneMulti(uint32_t start, MVINDEX wrap)
{
    MultiMVConfigRange m;
    m.SetRangeCount(1);
    m.GetMVConfigRange(0) = Decimal(start, 0, wrap);
    return m;
}

Traffic TrafficFields()
{
    Traffic t;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(t, id, value)) << id; };
    edit(Traffic::kFieldThirdPayloadLength, "3 ");
    edit(Traffic::kFieldThirdPayload, BlobToken("xyz"));
    edit(Traffic::kFieldVlanTpid, "33024 ");
    MVConfigRangeCollection ranges = t.GetRanges();
    ranges.GetMVConfigRange(46).SetRangeStart(MVConfigRange::MakeValue(5, 32));
    edit(Traffic::kFieldRanges, ArchiveText(ranges));
    edit(Traffic::kFieldValueD, "4 ");
    edit(Traffic::kFieldValueE, "5 ");
    edit(Traffic::kFieldStackDepth, "2 ");
    edit(Traffic::kFieldStackRanges, Multi(OneMulti(7, 10)));
    edit(Traffic::kFieldLimitedValue, "100 ");
    edit(Traffic::kFieldTrafficName, Token("Traffic-1"));
    edit(Traffic::kFieldFirstValue, "6 ");
    edit(Traffic::kFieldCount, "3 ");
    edit(Traffic::kFieldValueB, "8 ");
    MVConfigRange mac(MVValueConstants::kMac, 48, 100);
    const unsigned char two[6] = {0, 0, 0, 0, 0, 2};
    mac.SetRangeStart(MVValue(two));
    edit(Traffic::kFieldMacRangeA, Written(mac));
    edit(Traffic::kFieldMacRangeB, Written(mac));
    edit(Traffic::kFieldModeB, "2 ");
    edit(Traffic::kFieldWordRange, Written(Decimal(9, 1, 100)));
    edit(Traffic::kFieldPayloadLength, "4 ");
    edit(Traffic::kFieldPayload, BlobToken("abcd"));
    edit(Traffic::kFieldFlagC, "1 ");
    edit(Traffic::kFieldVlanCount, "1 ");
    edit(Traffic::kFieldVlanIdRanges, Multi(OneMulti(100, 10)));
    edit(Traffic::kFieldVlanPriorityRanges, Multi(OneMulti(3, 2)));
    MVConfigRange ip(MVValueConstants::kIpv4, 32, 100);
    ip.SetRangeStartFromString("10.0.0.1");
    edit(Traffic::kFieldIpv4Range, Written(ip));
    edit(Traffic::kFieldIpv4PrefixLength, "16 ");
    edit(Traffic::kFieldSixBitRange, Written(Decimal(3, 0, 5)));
    edit(Traffic::kFieldValueC, "11 ");
    edit(Traffic::kFieldByteRange, Written(Decimal(12, 0, 5)));
    edit(Traffic::kFieldSecondPayloadLength, "2 ");
    edit(Traffic::kFieldSecondPayload, BlobToken("ef"));
    edit(Traffic::kFieldWordRangeB, Written(Decimal(13, 0, 5)));
    edit(Traffic::kFieldWordRangeC, Written(Decimal(14, 0, 5)));
    edit(Traffic::kFieldExclusiveFlag, "1 ");
    return t;
}

}  // namespace

template <>
struct ConfigFieldsCase<Traffic> {
    static Traffic Fields() { return TrafficFields(); }
    // Addresses from zero, 46-, 26- and 1-byte payloads, one VLAN and one
    // stack level, the extra ranges of their table.
    static const char* Defaults()
    {
        return R"(thirdPayloadLength = 1
thirdPayload = [1 1 \x00]
vlanTpid = 34984
rangeCollection = [1 15 41 2 1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">3</value><value name="increment">True</value></counter></mesh></multiValue>43 1 1 273 <multiValue format="ipv6" length="128"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">::</value><value name="stepValue">::</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>44 2 1 272 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">16777215</value><value name="increment">True</value></counter></mesh></multiValue>46 2 1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>47 2 1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>48 2 1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>50 2 1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">7</value><value name="increment">True</value></counter></mesh></multiValue>51 4 1 301 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>53 2 1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4095</value><value name="increment">True</value></counter></mesh></multiValue>54 2 1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">7</value><value name="increment">True</value></counter></mesh></multiValue>55 4 1 301 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>56 4 1 301 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>57 2 1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4095</value><value name="increment">True</value></counter></mesh></multiValue>58 2 1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>59 2 1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
exclusiveFlag = false
valueD = 0
valueE = 1
stackDepth = 1
stackRanges = [1 1 2 1 271 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">1048576</value><value name="increment">True</value></counter></mesh></multiValue>]
limitedValue = 64
trafficName = ""
firstValue = 1
count = 1
flagA = false
valueB = 0
macRangeA = [1 301 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>]
macRangeB = [1 301 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>]
modeB = 0
wordRange = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
payloadLength = 46
payload = [1 46 \x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00]
flagC = false
vlanCount = 1
vlanIdRanges = [1 1 2 1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4095</value><value name="increment">True</value></counter></mesh></multiValue>]
vlanPriorityRanges = [1 1 2 1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">7</value><value name="increment">True</value></counter></mesh></multiValue>]
ipv4Range = [1 282 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.0</value><value name="stepValue">0.0.0.0</value><value name="stepCount">100000000</value><value name="increment">True</value></counter></mesh></multiValue>]
ipv4PrefixLength = 24
sixBitRange = [1 266 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">63</value><value name="increment">True</value></counter></mesh></multiValue>]
valueC = 0
byteRange = [1 267 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0</value><value name="stepValue">0</value><value name="stepCount">255</value><value name="increment">True</value></counter></mesh></multiValue>]
secondPayloadLength = 26
secondPayload = [1 26 \x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00]
wordRangeB = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
wordRangeC = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
)";
    }
    // The exclusive flag Fields() sets holds flag A false, and a VLAN count
    // of one is the default.
    static std::set<std::string> Unset() { return {"flagA", "vlanCount"}; }
    // Lengths size their payloads, payloads are fitted to their lengths,
    // depths and counts resize their lists, the exclusive flag clears flag A.
    static std::set<std::string> Coupled()
    {
        return {"thirdPayloadLength", "thirdPayload",  "payloadLength", "payload",   "secondPayloadLength",
                "secondPayload",      "stackDepth",    "vlanCount",     "flagA",     "exclusiveFlag"};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowTraffic, ConfigFieldsSuite, testing::Types<Traffic>);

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

TEST(OpenFlowTraffic, AResetRestoresTheScalarsEmptiesThePayloadsAndKeepsTheOtherRanges)
{
    Traffic t;
    const MVConfigRangeCollection freshRanges = t.GetRanges();
    EXPECT_TRUE(Edit(t, Traffic::kFieldPayloadLength, "100 "));
    EXPECT_TRUE(Edit(t, Traffic::kFieldLimitedValue, "100 "));
    EXPECT_TRUE(Edit(t, Traffic::kFieldTrafficName, "5 named "));
    EmProto_EBlob record;
    MVConfigRangeCollection::EncodeValue(46, MVINDEX{9}, record);
    EmProto_EArchive value = TestWriter();
    value << record;
    EXPECT_FALSE(Edit(t, Traffic::kFieldRangeStart, value.ToText()));
    t.SetRangeDefaults(47, MVConfigRange::MakeValue(5, 32), MVConfigRange::MakeValue(2, 32), 3, 99, false);
    EXPECT_EQ(t.GetRanges().GetRangeRepeat(47), 3u);
    EXPECT_EQ(t.GetRanges().GetRangeWrap(47), 99u);
    EXPECT_FALSE(t.GetRanges().GetRangeIncrementType(47));
    // An ID the collection lacks changes nothing.
    t.SetRangeDefaults(99, MVConfigRange::MakeValue(5, 32), MVConfigRange::MakeValue(2, 32), 3, 99, false);
    EXPECT_EQ(t.GetRanges().FindMVConfigRange(99), nullptr);
    EXPECT_TRUE(Edit(t, Traffic::kFieldWordRange, Written(Decimal(7, 1, 10))));
    const MVConfigRange wordRange = t.GetWordRange();

    t.Reset();
    EXPECT_EQ(t.GetPayloadLength(), 46u);
    EXPECT_EQ(t.GetLimitedValue(), 64u);
    EXPECT_EQ(t.GetTrafficName(), "");
    EXPECT_EQ(t.GetPayload().GetSize(), 0u);
    EXPECT_EQ(t.GetSecondPayload().GetSize(), 0u);
    EXPECT_EQ(t.GetThirdPayload().GetSize(), 0u);
    EXPECT_TRUE(t.GetRanges() == freshRanges);
    EXPECT_EQ(t.GetWordRange(), wordRange);
}

TEST(OpenFlowTraffic, VersionsAndTheirNames)
{
    Traffic f;
    f.SetLocalId(7);
    f.SetCount(3);
    const std::string base = BaseText(f);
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

// What a Reset gives back and what it keeps, as captured: the values as a
// new traffic item has them, the payloads empty, the ranges as they were
// and the extra ranges' defaults applied anew.
TEST(OpenFlowTrafficGolden, ResetAsCaptured)
{
    Traffic t = ConfigFieldsCase<Traffic>::Fields();
    std::string out = ArchiveAndListing("fields", t);
    t.Reset();
    out += ArchiveAndListing("reset", t);
    ExpectGolden("TrafficReset.txt", out);
}
