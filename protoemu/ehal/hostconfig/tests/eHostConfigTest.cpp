#include <gtest/gtest.h>

#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eHostProtocolFacts.h"
#include "eInterfaceLinkCommands.h"

namespace {

// A root that takes what it is given, or refuses everything.
struct Root {
    bool enabled = false;
    bool refuse = false;
    std::vector<int> applied;
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(); }
    void ResetToDefaults() { enabled = false; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }
    bool ApplyCommand(const ESingleCommand& command)
    {
        if (refuse) return false;
        applied.push_back(command.GetType());
        return true;
    }
};
struct OtherRoot : Root {};

std::vector<uint32_t> ListIn(const ESingleCommand& command)
{
    EmProto_EArchive ar;
    ar.SetBuffer(command.GetData(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    std::vector<uint32_t> values;
    ar >> values;
    return values;
}

}  // namespace

// An owner answers for its own root class only: the host side finds a
// root by its class where the class is only declared.
TEST(HostConfig, AnOwnerIsFoundByItsRootClass)
{
    const auto owner = EmProto_OwnerMaker<Root>()("ZETA", 30);
    EXPECT_EQ(owner->GetTableName(), "ZETA");
    EXPECT_EQ(owner->GetProtocolType(), 30);
    ASSERT_NE(ProtocolConfig::OwnerFor<Root>(*owner), nullptr);
    EXPECT_EQ(ProtocolConfig::OwnerFor<OtherRoot>(*owner), nullptr);
    EXPECT_EQ(EmProto_OwnedRoot<Root>(owner.get()), owner->RootAddress());
    EXPECT_EQ(EmProto_OwnedRoot<OtherRoot>(owner.get()), nullptr);
    EXPECT_EQ(EmProto_OwnedRoot<Root>(nullptr), nullptr);
}

// The owner keeps nothing while the test application owns the port, as
// the holder's flag it reads says.
TEST(HostConfig, AnOwnerReadsTheHoldersOwnershipFlag)
{
    const auto owner = EmProto_OwnerMaker<Root>()("ZETA", 30);
    int32_t applicationOwned = 1;
    owner->SetPort(nullptr, &applicationOwned);
    owner->ClearPending();
    EmProto_OwnedRoot<Root>(owner.get())->SetEnabled(true);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    owner->SerializeOut(out);
    EXPECT_FALSE(EmProto_OwnedRoot<Root>(owner.get())->IsEnabled()) << "an owned port shows only defaults";
    applicationOwned = 0;
    EmProto_OwnedRoot<Root>(owner.get())->SetEnabled(true);
    owner->SerializeOut(out);
    EXPECT_TRUE(EmProto_OwnedRoot<Root>(owner.get())->IsEnabled());
}

// A command the root refuses stays in the log: it is logged before it is
// applied, under the protocol's type id.
TEST(HostConfig, LinkCommandsAreLoggedBeforeTheyAreApplied)
{
    Root root;
    EmProto_ECommandLog log;
    const EmProto_EComponentId path(std::vector<uint32_t>{0, 1, 2});
    EXPECT_EQ(EmProto_LogAndApply(&root, 30, MakeFieldCommand(path, {6}, 5), log), 1);
    root.refuse = true;
    EXPECT_EQ(EmProto_LogAndApply(&root, 30, MakeStateCommand(path, 4), log), 0);
    ASSERT_EQ(log.GetSize(), 2u);
    EXPECT_EQ(root.applied, std::vector<int>{kEmProto_CommandEdit});
    auto it = log.BeginConst();
    EXPECT_EQ(it->GetPath(), std::vector<uint32_t>{6});
    EXPECT_EQ(it->GetMultiComponentId(), EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1}, {2}));
    ++it;
    EXPECT_EQ(it->GetType(), 4);
    EXPECT_TRUE(it->GetPath().empty());
}

TEST(HostConfig, AListCommandCarriesItsCountAndElements)
{
    const ESingleCommand command =
        MakeFieldListCommand(EmProto_EComponentId(std::vector<uint32_t>{1, 1}), {31}, {4, 7});
    EXPECT_EQ(command.GetType(), kEmProto_CommandEdit);
    EXPECT_EQ(command.GetPath(), std::vector<uint32_t>{31});
    EXPECT_EQ(ListIn(command), (std::vector<uint32_t>{4, 7}));
}
