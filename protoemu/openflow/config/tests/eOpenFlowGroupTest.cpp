// Groups and their buckets: the caps of buckets and actions, the group
// type read from its 32-bit archive word, and the archives the daemon
// receives.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowGroup.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowBucket;
using OpenFlow::ConfigOpenFlowGroup;
using namespace openflowconfigtest;

namespace {

using Bucket = ConfigOpenFlowBucket;
using Group = ConfigOpenFlowGroup;

Bucket BucketFields()
{
    Bucket b;
    b.AddAction(OpenFlow::ConfigOpenFlowInstructionAction());
    b.SetDescription("Bucket-1");
    b.SetWeight(10);
    b.SetWatchPort(3);
    b.SetWatchGroup(4);
    return b;
}

Group GroupFields()
{
    Group g;
    g.AddBucket(BucketFields());
    g.SetGroupId(9);
    g.SetGroupType(1);
    g.SetDescription("Group-1");
    g.SetSetting104(false);
    return g;
}

}  // namespace

template <>
struct ConfigFieldsCase<Bucket> {
    static Bucket Fields() { return BucketFields(); }
    static const char* Defaults()
    {
        return "reserved = 0\nactions = [17829889 0 17829889 0 1 4294967295 0]\ndescription = \"\"\n"
               "weight = 0\nwatchPort = 4294967295\nwatchGroup = 4294967295\n";
    }
    // No edit sets the reserved byte; no edit fills the list.
    static std::set<std::string> Unset() { return {"reserved", "actions"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<Group> {
    static Group Fields() { return GroupFields(); }
    static const char* Defaults()
    {
        return "reserved = 0\nbuckets = [17829889 0 17829889 0 1 4294967295 0]\ngroupId = 1\ngroupType = 0\n"
               "description = \"\"\nsetting104 = true\n";
    }
    static std::set<std::string> Unset() { return {"reserved", "buckets"}; }
    static std::set<std::string> Coupled() { return {}; }
};
using GroupClasses = testing::Types<Bucket, Group>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowGroup, ConfigFieldsSuite, GroupClasses);

TEST(OpenFlowGroup, CapsOfBucketsAndActions)
{
    Group g;
    EXPECT_FALSE(g.IsEnabled());
    const Bucket bucket;
    EXPECT_TRUE(bucket.IsEnabled());
    EXPECT_EQ(bucket.GetWatchPort(), 0xFFFFFFFFu);
    EXPECT_EQ(bucket.GetWatchGroup(), 0xFFFFFFFFu);
    EXPECT_EQ(bucket.GetWeight(), 0);
    for (unsigned i = 1; i < Group::kMaxBuckets; ++i) ASSERT_NE(g.AddBucket(bucket), 0u) << i;
    EXPECT_EQ(g.AddBucket(bucket), Group::kMaxBuckets);
    EXPECT_EQ(g.AddBucket(bucket), 0u);
    EXPECT_FALSE(g.RemoveBucket(500));
    EXPECT_EQ(g.GetBuckets().GetCount(), Group::kMaxBuckets);

    Bucket b;
    const OpenFlow::ConfigOpenFlowInstructionAction action;
    for (unsigned i = 1; i <= Bucket::kMaxActions; ++i) ASSERT_NE(b.AddAction(action), 0u) << i;
    EXPECT_EQ(b.AddAction(action), 0u);
    EXPECT_TRUE(b.RemoveAction(1));
}

TEST(OpenFlowGroup, ArchivesOfGroupsAndBuckets)
{
    const Group g = GroupFields();
    const Bucket& b = *g.GetBuckets().GetByID(1);
    EXPECT_EQ(ArchiveText(b), BaseText(b) + "1 0 " + ArchiveText(b.GetActions()) + Token("Bucket-1") + "10 3 4 ");
    EXPECT_EQ(ArchiveText(g),
              BaseText(g) + "1 0 " + ArchiveText(g.GetBuckets()) + "9 1 " + Token("Group-1") + "0 ");
    const Group read = ReadBack<Group>(ArchiveText(g));
    EXPECT_EQ(ArchiveText(read), ArchiveText(g));
    EXPECT_EQ(read.GetBuckets().GetByID(1)->GetActions().GetCount(), 1u);
    EXPECT_EQ(read.GetBuckets().GetParent(), &read);
    // The type is archived as 32 bits and keeps the low 8.
    const Group typed = ReadBack<Group>(BaseText(g) + "1 0 " + ArchiveText(Group().GetBuckets()) + "9 300 " +
                                        Token("") + "1 ");
    EXPECT_EQ(typed.GetGroupType(), 44);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Group>(BaseText(g) + "2 "); }), Group::kReadFunction);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Bucket>(BaseText(b) + "2 "); }), Bucket::kReadFunction);
    // A group type is stored as edited.
    Group e;
    EXPECT_TRUE(Edit(e, Group::kFieldGroupType, "200 "));
    EXPECT_EQ(e.GetGroupType(), 200);
}
