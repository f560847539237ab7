#include <gtest/gtest.h>

#include "eOAMLearnedParams.h"
#include "oamTestSupport.h"

using namespace oamtest;
using namespace OAM;

TEST(OAMLearnedParams, IntervalClampAndEdits)
{
    EOAMLearnedParams params;
    EXPECT_EQ(params.GetInterval(), 1000);
    EXPECT_EQ(params.GetRequestValue(), 1000);
    EXPECT_EQ(params.GetLoopbackByte(), 1);
    EXPECT_TRUE(params.GetLoopbackFlag());
    params.SetInterval(499);
    EXPECT_EQ(params.GetInterval(), 500);
    params.SetInterval(10001);
    EXPECT_EQ(params.GetInterval(), 10000);
    EXPECT_TRUE(Edit(params, EOAMLearnedParams::kFieldInterval, uint16_t{499}));
    EXPECT_EQ(params.GetInterval(), 499) << "the field edit stores what it reads";
    params.SetLoopbackFlag(false);
    EXPECT_EQ(params.GetLoopbackByte(), 0);
    EXPECT_EQ(params.GetList().GetLocalId(), 104u);
    EXPECT_EQ(params.GetList().GetName(), "VarReqLearnedParamList");
}

TEST(OAMLearnedParams, ArchiveVersions)
{
    EOAMLearnedParams params;
    params.SetInterval(700);
    params.SetRequestValue(9);
    params.SetLoopbackByte(3);
    ConfigVarReqLearnedParams descriptor;
    descriptor.SetBranch(7);
    descriptor.SetLeaf(0x0102);
    params.GetList().AddCopy(descriptor);
    params.GetList().AddCopy(descriptor);

    EOAMLearnedParams back;
    back.GetList().AddCopy(descriptor);
    ReadBack(back, Archived(params));
    EXPECT_EQ(Archived(back), Archived(params));
    EXPECT_EQ(back.GetList().GetCount(), 2u);
    EXPECT_EQ(back.GetList().GetByID(2)->GetLeaf(), 0x0102);

    // A copy owns a deep copy of the list under the same id.
    EOAMLearnedParams copy(params);
    EXPECT_EQ(copy.GetList().GetCount(), 2u);
    EXPECT_EQ(copy.GetList().GetParent(), &copy);
    EXPECT_EQ(copy.GetList().GetLocalId(), 104u);

    // Version 1: request value and list only.
    EmProto_EArchive v1 = TestWriter();
    params.ConfigComponent::SerializeOut(v1);
    v1 << 1 << uint16_t{33};
    params.GetList().SerializeOut(v1);
    EOAMLearnedParams old;
    ReadBack(old, Written(v1));
    EXPECT_EQ(old.GetRequestValue(), 33);
    EXPECT_EQ(old.GetInterval(), 1000);
    EXPECT_EQ(old.GetList().GetCount(), 2u);

    EmProto_EArchive v3 = TestWriter();
    params.ConfigComponent::SerializeOut(v3);
    v3 << 3;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(old, Written(v3)); }), "OAM::EOAMLearnedParam::SerializeIn");
    EmProto_EArchive d2 = TestWriter();
    descriptor.ConfigComponent::SerializeOut(d2);
    d2 << 2;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(descriptor, Written(d2)); }),
              "OAM::ConfigVarReqLearnedParams::SerializeIn");
}

TEST(OAMLearnedData, VariableResponseContainersLieInsideTheData)
{
    using LearnedData::VarContainer;
    std::vector<uint8_t> none{0, 0, 0, 1, 0, 0, 1, 0};
    uint16_t count = 9;
    EXPECT_TRUE(LearnedData::WalkVarResponse(none.data(), none.size(), count, nullptr));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none.size(), LearnedData::kVarResponseHeaderLength) << "count 0: 8 bytes";

    // An indication of width 12 takes 6 bytes; a value of width 3 takes 9.
    std::vector<uint8_t> two{0, 0, 0, 1, 0, 2, 1, 0,
                             7, 1, 0, 12, 0x00, 0x10,
                             7, 0, 0, 3, 0x00, 0x11, 0xA, 0xB, 0xC};
    std::vector<VarContainer> seen;
    ASSERT_TRUE(LearnedData::WalkVarResponse(two.data(), two.size(), count,
                                             [&](const VarContainer& c) { seen.push_back(c); }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].indication);
    EXPECT_EQ(seen[0].value, nullptr);
    EXPECT_EQ(seen[0].leaf, 0x10);
    EXPECT_EQ(seen[1].width, 3);
    EXPECT_EQ(seen[1].value, two.data() + 20);

    // One byte short: the second container does not fit.
    seen.clear();
    EXPECT_FALSE(LearnedData::WalkVarResponse(two.data(), two.size() - 1, count,
                                              [&](const VarContainer& c) { seen.push_back(c); }));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(LearnedData::WalkVarResponse(two.data(), 7, count, nullptr));
}
