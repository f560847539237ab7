// Host ranges behind a switch port: the default ranges, the count rule,
// the edits and the archive versions; group features: the flags mirrored
// into their mask, the edits and the archive.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchHostRange.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowSwitchGroupFeature;
using OpenFlow::ConfigOpenFlowSwitchHostRange;
using namespace openflowconfigtest;

namespace {

using Hosts = ConfigOpenFlowSwitchHostRange;
using Feature = ConfigOpenFlowSwitchGroupFeature;

std::string Blob(const EmProto_EBlob& record)
{
    EmProto_EArchive ar = TestWriter();
    ar << record;
    return ar.ToText();
}

std::string StartRecord(uint32_t id, MVINDEX value)
{
    EmProto_EBlob record;
    MVConfigRangeCollection::EncodeValue(id, value, record);
    return Blob(record);
}

Hosts HostFields()
{
    Hosts h;
    h.SetFlagA(false);
    h.SetCount(20);
    return h;
}

std::string Start(const Hosts& h, uint32_t id)
{
    std::string text;
    h.GetRanges().GetStartValue(id, text);
    return text;
}

std::string Step(const Hosts& h, uint32_t id)
{
    std::string text;
    h.GetRanges().GetStepValue(id, text);
    return text;
}

Feature FeatureFields()
{
    Feature f;
    for (unsigned i = 0; i < Feature::kFlagCount; ++i) f.SetFeatureFlag(i, false);
    f.SetDescription("Select Group");
    f.SetSetting118(64);
    f.SetGroupTypeBit(2);
    f.SetSetting119("chained");
    return f;
}

}  // namespace

template <>
struct ConfigFieldsCase<Hosts> {
    static Hosts Fields() { return HostFields(); }
    // MAC and IPv4 addresses counting up from ...01 and 0.0.0.1, host
    // numbers 1 (wrap 4095).
    static const char* Defaults()
    {
        return R"(flagC = true
rangeCollection = [1 3 0 4 1 299 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:01</value><value name="stepValue">00:00:00:00:00:01</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>1 2 1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4095</value><value name="increment">True</value></counter></mesh></multiValue>2 0 1 280 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.1</value><value name="stepValue">0.0.0.1</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
flagA = true
flagB = true
)";
    }
    // Only an archive clears them.
    static std::set<std::string> Unset() { return {"flagC", "flagB"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<Feature> {
    static Feature Fields() { return FeatureFields(); }
    static std::string Defaults()
    {
        std::string flags;
        for (unsigned i = 0; i < Feature::kFlagCount; ++i) flags += "featureFlag" + std::to_string(i) + " = 1\n";
        return "description = \"\"\n" + flags +
               "setting118 = 1000\ngroupTypeBit = 0\nsetting119 = \"\"\nfeatureMask = 65535\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
using HostClasses = testing::Types<Hosts, Feature>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowHosts, ConfigFieldsSuite, HostClasses);

TEST(OpenFlowSwitchHostRange, ANewRangeCountsHostsFromOneWithTheirNumbersAt1)
{
    const Hosts h;
    EXPECT_TRUE(h.GetFlagA());
    EXPECT_TRUE(h.GetFlagB());
    EXPECT_TRUE(h.GetFlagC());
    EXPECT_EQ(h.GetCount(), 1u);
    EXPECT_EQ(Start(h, Hosts::kRangeMac), "00:00:00:00:00:01");
    EXPECT_EQ(Step(h, Hosts::kRangeMac), "00:00:00:00:00:01");
    EXPECT_EQ(Start(h, Hosts::kRangeIpv4), "0.0.0.1");
    EXPECT_EQ(Step(h, Hosts::kRangeIpv4), "0.0.0.1");
    EXPECT_EQ(Start(h, Hosts::kRangeNumber), "1");
    EXPECT_EQ(Step(h, Hosts::kRangeNumber), "0");
    EXPECT_EQ(h.GetRanges().GetRangeWrap(Hosts::kRangeMac), 1000000u);
    EXPECT_EQ(h.GetRanges().GetRangeWrap(Hosts::kRangeNumber), 4095u);
    EXPECT_EQ(h.GetRanges().GetMaxValue(Hosts::kRangeNumber), 4095u);
    struct Format {
        uint32_t id;
        unsigned format;
    };
    for (const Format& f : {Format{0, 4}, Format{1, 2}, Format{2, 0}, Format{3, 14}}) {
        EXPECT_EQ(Hosts::RangeFormat(f.id), f.format) << f.id;
    }
}

TEST(OpenFlowSwitchHostRange, TheCountIsHeldTo1To1000000AndByTheHostNumbers)
{
    struct Case {
        uint32_t count;
        MVINDEX start;  // of the host numbers, which step by `step`
        MVINDEX step;
        MVINDEX stored;
    };
    const Case cases[] = {
        {0, 1, 0, 1},      {2000000, 1, 0, 1000000}, {1000000, 1, 1, 1000000},  // the numbers wrap after 4095
        {3996, 100, 1, 3996}, {3997, 100, 1, 7},                             // 100 + 3996 passes 4095
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Hosts h;
        h.SetCount(7);
        EmProto_EBlob record;
        MVConfigRangeCollection::EncodeValue(Hosts::kRangeNumber, c.step, record);
        ASSERT_TRUE(Edit(h, Hosts::kFieldStep, Blob(record)));
        ASSERT_TRUE(Edit(h, Hosts::kFieldStart, StartRecord(Hosts::kRangeNumber, c.start)));
        ASSERT_EQ(Start(h, Hosts::kRangeNumber), std::to_string(c.start));
        EXPECT_TRUE(Edit(h, Hosts::kFieldCount, std::to_string(c.count) + " "));
        EXPECT_EQ(h.GetCount(), c.stored);
        EXPECT_EQ(h.GetRanges().GetMVConfigRange(Hosts::kRangeMac).GetTotalCount(), c.stored);
    }
}

TEST(OpenFlowSwitchHostRange, EditsOfTheFlagsAndTheRanges)
{
    Hosts h;
    EXPECT_TRUE(Edit(h, Hosts::kFieldFlagA, "0 "));
    EXPECT_FALSE(h.GetFlagA());
    // Edit 102 sets flagB whatever it reads.
    EXPECT_TRUE(Edit(h, Hosts::kFieldFlagB, "0 "));
    EXPECT_TRUE(h.GetFlagB());
    EXPECT_TRUE(Edit(h, Hosts::kFieldStart, StartRecord(Hosts::kRangeNumber, 100)));
    EXPECT_EQ(Start(h, Hosts::kRangeNumber), "100");
    // Beyond the numbers' bound, or for a range that is not there: dropped.
    EXPECT_TRUE(Edit(h, Hosts::kFieldStart, StartRecord(Hosts::kRangeNumber, 5000)));
    EXPECT_EQ(Start(h, Hosts::kRangeNumber), "100");
    EXPECT_TRUE(Edit(h, Hosts::kFieldStart, StartRecord(7, 5)));

    Hosts other;
    EmProto_EBlob ip;
    EmProto_EIPAddress address;
    address.FromString("10.0.0.1");
    MVConfigRangeCollection::EncodeValue(Hosts::kRangeIpv4, address, ip);
    ASSERT_TRUE(Edit(other, Hosts::kFieldStart, Blob(ip)));
    EXPECT_TRUE(Edit(h, Hosts::kFieldRanges, ArchiveText(other.GetRanges())));
    EXPECT_EQ(Start(h, Hosts::kRangeIpv4), "10.0.0.1");
    EXPECT_EQ(Start(h, Hosts::kRangeNumber), "1");

    h.SetName("kept");
    EXPECT_TRUE(Edit(h, EmProto_eHal::ConfigComponent::kFieldName, Token("Hosts-1")));
    EXPECT_EQ(h.GetName(), "Hosts-1");
    EXPECT_FALSE(Edit(h, 110, "1 "));
}

TEST(OpenFlowSwitchHostRange, TheArchiveHoldsTheRangesMacIpv4NumberAndReadsFromTheDefaults)
{
    const Hosts h = HostFields();
    const MVConfigRangeCollection& r = h.GetRanges();
    const std::string ranges = ArchiveText(r.GetMVConfigRange(0)) + ArchiveText(r.GetMVConfigRange(2)) +
                               ArchiveText(r.GetMVConfigRange(1));
    const std::string base = BaseText(h);
    EXPECT_EQ(ArchiveText(h), base + "2 1 " + ranges + "0 1 ");

    // flagC comes back true from a version-1 archive whatever it was.
    Hosts read;
    EmProto_EArchive v2 = TestReader(base + "2 0 " + ranges + "0 0 ");
    read.SerializeIn(v2);
    ASSERT_FALSE(read.GetFlagC());
    EXPECT_FALSE(read.GetFlagB());
    EXPECT_EQ(read.GetCount(), 20u);
    EmProto_EArchive v1 = TestReader(base + "1 " + ranges + "1 1 ");
    read.SerializeIn(v1);
    EXPECT_TRUE(read.GetFlagC());
    EXPECT_TRUE(read.GetFlagA());
    EXPECT_EQ(read.GetCount(), 20u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Hosts>(base + "3 "); }), Hosts::kReadFunction);
}

TEST(OpenFlowSwitchGroupFeature, TheMaskFollowsTheFlags)
{
    Feature f;
    EXPECT_EQ(f.GetFeatureMask(), 0xFFFFu);
    EXPECT_EQ(f.GetSetting118(), 1000u);
    EXPECT_TRUE(Edit(f, Feature::kFieldFirstFlag, "0 "));
    EXPECT_EQ(f.GetFeatureMask(), 0xFFFEu);
    EXPECT_TRUE(Edit(f, Feature::kFieldFirstFlag + 15, "0 "));
    EXPECT_EQ(f.GetFeatureMask(), 0x7FFEu);
    EXPECT_TRUE(Edit(f, Feature::kFieldFirstFlag, "1 "));
    EXPECT_EQ(f.GetFeatureMask(), 0x7FFFu);
    EXPECT_TRUE(Edit(f, Feature::kFieldSetting118, "4000000000 "));
    EXPECT_EQ(f.GetSetting118(), 4000000000u);
    EXPECT_TRUE(Edit(f, EmProto_eHal::ConfigComponent::kFieldName, Token("All Group")));
    EXPECT_EQ(f.GetName(), "All Group");
    EXPECT_FALSE(Edit(f, 120, "1 "));
}

TEST(OpenFlowSwitchGroupFeature, TheArchiveCarriesSixteenFlagsAndNoMask)
{
    Feature f = FeatureFields();
    f.SetFeatureFlag(3, true);
    const std::string base = BaseText(f);
    EXPECT_EQ(ArchiveText(f), base + "1 " + Token("Select Group") + "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 64 2 " +
                                  Token("chained"));
    // Any non-zero flag token sets; the mask is derived, the type bit taken.
    const Feature read =
        ReadBack<Feature>(base + "1 " + Token("") + "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7 1000 16 " + Token(""));
    EXPECT_EQ(read.GetFeatureMask(), 0x8000u);
    EXPECT_EQ(read.GetFeatureFlag(15), 1);
    EXPECT_EQ(read.GetGroupTypeBit(), 16);
    const Feature none =
        ReadBack<Feature>(base + "1 " + Token("") + "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 " + Token(""));
    EXPECT_EQ(none.GetFeatureMask(), 0u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Feature>(base + "2 "); }), Feature::kReadFunction);
}

TEST(OpenFlowSwitchGroupFeature, TheGroupTypesInTheOrderASwitchListsThem)
{
    const char* names[] = {"All Group", "Select Group", "Indirect Group", "FastFailover Group"};
    ASSERT_EQ(std::size(OpenFlow::kGroupTypeNames), 4u);
    for (unsigned type = 0; type < 4; ++type) {
        EXPECT_STREQ(OpenFlow::kGroupTypeNames[type].name, names[type]);
        EXPECT_EQ(OpenFlow::kGroupTypeNames[type].typeBit, 1u << type);
    }
}
