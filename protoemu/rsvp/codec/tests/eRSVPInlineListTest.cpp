// The parts list with room of its own: elements in its room and on the heap
// behave alike through growth, erasure, copies and moves, and every element
// made is destroyed once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eRSVPInlineList.h"

using ERSVP::InlineList;

namespace {

using List = InlineList<std::unique_ptr<std::string>, 2>;

std::string Text(const List& list)
{
    std::string out;
    for (const auto& item : list) out += (item ? *item : std::string("-")) + " ";
    return out;
}

List Of(std::initializer_list<const char*> items)
{
    List list;
    for (const char* item : items) list.emplace_back(std::make_unique<std::string>(item));
    return list;
}

}  // namespace

TEST(RSVPInlineList, HoldsItsElementsInItsRoomAndOnTheHeapAlike)
{
    struct Case {
        std::initializer_list<const char*> items;
        std::size_t eraseFrom, eraseTo;
        const char* text;
        const char* erased;
    };
    const Case cases[] = {
        {{}, 0, 0, "", ""},
        {{"a"}, 0, 1, "a ", ""},
        {{"a", "b"}, 1, 2, "a b ", "a "},
        {{"a", "b", "c"}, 0, 1, "a b c ", "b c "},
        {{"a", "b", "c", "d", "e"}, 1, 3, "a b c d e ", "a d e "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        List list = Of(c.items);
        EXPECT_EQ(list.size(), c.items.size());
        EXPECT_GE(list.capacity(), list.size());
        EXPECT_EQ(Text(list), c.text);
        // A move takes the elements, the moved-from list is empty and usable.
        List moved(std::move(list));
        EXPECT_EQ(Text(moved), c.text);
        EXPECT_TRUE(list.empty());
        list.emplace_back(std::make_unique<std::string>("x"));
        EXPECT_EQ(Text(list), "x ");
        list = std::move(moved);
        EXPECT_EQ(Text(list), c.text);
        list.erase(list.begin() + c.eraseFrom, list.begin() + c.eraseTo);
        EXPECT_EQ(Text(list), c.erased);
        list.clear();
        EXPECT_TRUE(list.empty());
    }
}

TEST(RSVPInlineList, CopiesAndDestroysEveryElementOnce)
{
    auto counted = std::make_shared<int>(0);
    {
        InlineList<std::shared_ptr<int>, 3> list;
        for (int n = 0; n < 7; ++n) list.push_back(counted);
        EXPECT_EQ(counted.use_count(), 8);
        InlineList<std::shared_ptr<int>, 3> copy(list);
        EXPECT_EQ(counted.use_count(), 15);
        copy.pop_back();
        copy.erase(copy.begin());
        EXPECT_EQ(copy.size(), 5u);
        EXPECT_EQ(counted.use_count(), 13);
        list = copy;
        EXPECT_EQ(counted.use_count(), 11);
        // An element of the list itself appended as the list grows.
        InlineList<std::shared_ptr<int>, 1> one{counted};
        one.emplace_back(one.front());
        EXPECT_EQ(one.size(), 2u);
        EXPECT_EQ(one.back(), counted);
    }
    EXPECT_EQ(counted.use_count(), 1);
}
