#include "eReplaceAnnounced.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct Hooks;

struct Item {
    std::string contents;
    const char* owner = nullptr;  // not part of the contents: survives replacement
    Hooks* hooks = nullptr;

    Hooks& GetHooks() const { return *hooks; }
    void Swap(Item& other) { std::swap(contents, other.contents); }
};

struct Hooks {
    virtual ~Hooks() = default;
    virtual void OnReplaced(const Item& item, const Item& replacement)
    {
        seenOld = item.contents;
        seenNew = replacement.contents;
    }
    std::string seenOld;
    std::string seenNew;
};

struct DerivedHooks : Hooks {
    void OnReplaced(const Item& item, const Item& replacement) override
    {
        Hooks::OnReplaced(item, replacement);
        ++calls;
    }
    int calls = 0;
};

TEST(ReplaceAnnounced, HooksSeeOldAndNewBeforeTheItemChanges)
{
    DerivedHooks hooks;
    Item item{"old", "owner", &hooks};
    const Item source{"new", "elsewhere", nullptr};

    EmProto_ReplaceAnnounced(item, source, &Hooks::OnReplaced);

    EXPECT_EQ(hooks.calls, 1);
    EXPECT_EQ(hooks.seenOld, "old");
    EXPECT_EQ(hooks.seenNew, "new");
    EXPECT_EQ(item.contents, "new");
    EXPECT_STREQ(item.owner, "owner");
    EXPECT_EQ(source.contents, "new");
}

TEST(ReplaceAnnounced, ResetToDefaultsIsAnnouncedToo)
{
    DerivedHooks hooks;
    Item item{"old", "owner", &hooks};

    EmProto_ReplaceAnnounced(item, Item(), &Hooks::OnReplaced);

    EXPECT_EQ(hooks.calls, 1);
    EXPECT_EQ(hooks.seenOld, "old");
    EXPECT_EQ(hooks.seenNew, "");
    EXPECT_EQ(item.contents, "");
    EXPECT_STREQ(item.owner, "owner");
}

}  // namespace
