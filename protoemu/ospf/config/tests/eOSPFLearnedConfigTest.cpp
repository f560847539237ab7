// The learned-LSA set: one batch of a report of learned LSAs, its counters,
// completeness and archive form.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eOSPFLearnedConfig.h"
#include "ospfTestSupport.h"

namespace {

EmProto_EBlob Encoded(EOSPFLSABase& lsa)
{
    EmProto_EBlob b;
    const unsigned n = lsa.Encode(b, 0);
    EOSPFLSABase::ComputeChecksum(b, 0, n);
    return b;
}

// An LSA of a type without a class of its own.
class TypeSixLsa : public EOSPFLSARouter {
public:
    uint8_t GetLSType() const override { return 6; }
    EOSPFLSABase* Clone() const override { return new TypeSixLsa(*this); }
};

}  // namespace

TEST(OSPFLearnedConfig, CountsCompletenessAndArchive)
{
    EOSPFLearnedConfig set;
    EOSPFLSARouter r = OspfTest::MakeRouterLsa(2);
    Encoded(r);  // sets its length
    set.AddLSA(r, 0);
    EXPECT_EQ(set.GetLSAs()[0]->GetHeader().lsAge, 1);
    EOSPFLSAExternalAS e;
    set.AddLSA(e, 300);
    EXPECT_EQ(set.GetLSAs()[1]->GetHeader().lsAge, 300);
    set.AddLSA(e, 0);
    set.AddLSA(TypeSixLsa(), 0);
    set.RecountTypes();
    EXPECT_EQ(set.GetCounters(), (std::vector<uint32_t>{1, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(set.GetLSAs().size(), 4u);

    set.SetTotal(10);
    set.SetOffset(6);
    EXPECT_TRUE(set.IsComplete());
    set.SetOffset(5);
    EXPECT_FALSE(set.IsComplete());

    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << set;
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(out.GetBuffer(), false);
    EOSPFLearnedConfig back;
    in >> back;
    EXPECT_EQ(back.GetTotal(), 10);
    EXPECT_EQ(back.GetOffset(), 5);
    ASSERT_EQ(back.GetLSAs().size(), 3u);  // the type-6 entry is read and skipped
    EXPECT_EQ(back.GetCounters(), (std::vector<uint32_t>{1, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(back.GetLSAs()[0]->ToString(), set.GetLSAs()[0]->ToString());

    EOSPFLearnedConfig other;
    other.Swap(back);
    EXPECT_EQ(other.GetLSAs().size(), 3u);
    EXPECT_TRUE(back.GetLSAs().empty());
}

TEST(OSPFLearnedConfig, OlderVersionAndUnknownVersion)
{
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    const std::string text = std::to_string(EOSPFLearnedConfig::kVersionNoTotals) + " 0 ";
    in.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    EOSPFLearnedConfig set;
    set.SetTotal(3);
    in >> set;
    EXPECT_EQ(set.GetTotal(), 0);
    EXPECT_TRUE(set.IsComplete());

    EmProto_EArchive bad;
    bad.SetMode(EmProto_EArchive::kModeLoading);
    bad.SetBuffer(4, "123 ", false);
    testing::internal::CaptureStdout();
    EXPECT_THROW(bad >> set, EmProto_ESerializeError);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EOSPFLearnedConfig::SerializeIn"), std::string::npos);
}
