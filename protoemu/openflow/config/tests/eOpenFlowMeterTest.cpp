// Meters and their bands: the 1024-band cap, the flags text, the band's
// rule for setting 104, and the archives the daemon receives.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowMeter.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowBand;
using OpenFlow::ConfigOpenFlowMeter;
using namespace openflowconfigtest;

namespace {

using Band = ConfigOpenFlowBand;
using Meter = ConfigOpenFlowMeter;

Band BandFields()
{
    Band b;
    for (uint32_t id = Band::kFieldSetting101; id <= Band::kFieldSetting105; ++id) {
        EXPECT_TRUE(Edit(b, id, std::to_string(id - 90) + " "));
    }
    EXPECT_TRUE(Edit(b, Band::kFieldDescription, Token("drop above 1000")));
    return b;
}

Meter MeterFields()
{
    Meter m;
    m.AddBand(BandFields());
    m.SetDescription("Meter-1");
    m.SetMeterId(7);
    m.SetSetting106(false);
    m.SetFlags(9);
    return m;
}

}  // namespace

template <>
struct ConfigFieldsCase<Band> {
    static Band Fields() { return BandFields(); }
    static const char* Defaults()
    {
        return "setting101 = 1\nsetting102 = 1\nsetting103 = 0\nsetting104 = 1\nsetting105 = 1\n"
               "description = \"\"\nreserved = 0\n";
    }
    // No edit or operation sets it.
    static std::set<std::string> Unset() { return {"reserved"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<Meter> {
    static Meter Fields() { return MeterFields(); }
    static const char* Defaults()
    {
        return "reserved = 0\nbands = [17829889 0 17829889 0 1 4294967295 0]\ndescription = \"\"\n"
               "meterId = 1\nsetting106 = true\nflags = 0\n";
    }
    // No edit sets the reserved byte; no edit fills the band list (the
    // tests below add bands and read them back).
    static std::set<std::string> Unset() { return {"reserved", "bands"}; }
    static std::set<std::string> Coupled() { return {}; }
};
using MeterClasses = testing::Types<Band, Meter>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowMeter, ConfigFieldsSuite, MeterClasses);

TEST(OpenFlowMeter, AMeterHoldsAtMost1024Bands)
{
    Meter m;
    const Band band;
    for (unsigned i = 1; i < Meter::kMaxBands; ++i) ASSERT_NE(m.AddBand(band), 0u) << i;
    EXPECT_EQ(m.AddBand(band), Meter::kMaxBands);
    EXPECT_EQ(m.AddBand(band), 0u);
    EXPECT_TRUE(m.RemoveBand(3));
    EXPECT_FALSE(m.RemoveBand(3));
    EXPECT_NE(m.AddBand(band), 0u);
}

TEST(OpenFlowMeter, TheFlagsTextReplacesEveryFlag)
{
    struct Case {
        const char* text;
        uint32_t flags;
    };
    for (const Case& c : {Case{"0\n2\n3\n", 13}, Case{"35", 0}, Case{"", 0}, Case{"1\n\n1\n", 2}}) {
        SCOPED_TRACE(c.text);
        Meter m;
        m.SetFlags(0xF0);
        EXPECT_TRUE(Edit(m, Meter::kFieldFlagsText, Token(c.text)));
        EXPECT_EQ(m.GetFlags(), c.flags);
    }
}

TEST(OpenFlowMeter, ABandsSetting104IsNever0ByEdit)
{
    Band b;
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_TRUE(Edit(b, Band::kFieldSetting104, "0 "));
    EXPECT_EQ(b.GetSetting104(), 1u);
    b.SetSetting104(0);
    EXPECT_EQ(b.GetSetting104(), 1u);
    const Band read = ReadBack<Band>(BaseText(b) + "2 5 5 5 0 5 " + Token("x") + "0 ");
    EXPECT_EQ(read.GetSetting104(), 0u);
    EXPECT_FALSE(Edit(b, 107, "1 "));
}

TEST(OpenFlowMeter, ArchivesOfMetersAndBands)
{
    const Meter m = MeterFields();
    const Band& band = *m.GetBands().GetByID(1);
    const std::string bandText = BaseText(band) + "2 11 12 13 14 15 " + Token("drop above 1000") + "0 ";
    EXPECT_EQ(ArchiveText(band), bandText);
    EXPECT_EQ(ArchiveText(m), BaseText(m) + "1 0 " + ArchiveText(m.GetBands()) + Token("Meter-1") + "7 0 9 ");
    EXPECT_NE(ArchiveText(m.GetBands()).find(bandText), std::string::npos);
    const Meter read = ReadBack<Meter>(ArchiveText(m));
    EXPECT_EQ(ArchiveText(read), ArchiveText(m));
    EXPECT_EQ(read.GetBands().GetParent(), &read);

    // A version-1 band carries only the reserved byte; the settings start
    // from their defaults, the description stays.
    Band old = BandFields();
    EmProto_EArchive ar = TestReader(BaseText(old) + "1 0 ");
    old.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(old.GetSetting101(), 1u);
    EXPECT_EQ(old.GetDescription(), "drop above 1000");
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Band>(BaseText(old) + "3 "); }), Band::kReadFunction);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Meter>(BaseText(m) + "2 "); }), Meter::kReadFunction);
}
