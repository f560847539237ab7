#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eAttachList.h"

namespace {

class Watched;
using WatchedList = EAttachList<Watched>;
using WatchedRef = ECountedPtr<Watched>;

std::vector<std::string> g_gone;

class Watched : public EAttachListChild<Watched> {
public:
    explicit Watched(std::string name) : m_name(std::move(name)) {}
    ~Watched() override { g_gone.push_back(m_name); }

private:
    std::string m_name;
};

}  // namespace

TEST(AttachList, AttachOnceDetachAndLastCount)
{
    g_gone.clear();
    WatchedList list;
    WatchedRef a(new Watched("a"));
    EXPECT_EQ(a->GetAttachList(), nullptr);
    list.Attach(a);
    list.Attach(a);  // attached already: no second entry, no second count
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(a->GetAttachList(), &list);

    WatchedRef b(new Watched("b"));
    list.Attach(b);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries().front().Get(), b.Get());  // newest first

    // Not attached, empty: nothing changes.
    WatchedRef stranger(new Watched("stranger"));
    list.Detach(stranger);
    list.Detach(WatchedRef());
    list.Attach(WatchedRef());
    EXPECT_EQ(list.GetEntries().size(), 2u);

    list.Detach(a);
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a->GetAttachList(), nullptr);
    EXPECT_TRUE(g_gone.empty());

    // The entry that holds the last count deletes the child.
    b.Release();
    EXPECT_TRUE(g_gone.empty());
    list.GetLock().WriteLock();
    WatchedList::DetachLocked(list.GetEntries(), list.GetEntries().front());
    list.GetLock().WriteUnlock();
    EXPECT_EQ(g_gone, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST(AttachList, ChildrenOutlivingTheListPointNowhere)
{
    g_gone.clear();
    WatchedRef kept(new Watched("kept"));
    {
        WatchedList list;
        list.Attach(kept);
        list.Attach(WatchedRef(new Watched("only")));
        EXPECT_EQ(kept->GetAttachList(), &list);
    }
    EXPECT_EQ(g_gone, (std::vector<std::string>{"only"}));
    EXPECT_EQ(kept->GetAttachList(), nullptr);
    EXPECT_EQ(kept.GetCount(), 1);
}
