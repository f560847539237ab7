// What tests read of a configuration list: the IDs it holds in walking
// order, and an item's local ID under whichever name its tree uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

template <class List>
std::vector<uint32_t> ListIds(const List& list)
{
    std::vector<uint32_t> ids;
    for (auto it = list.Begin(); it != list.End(); ++it) ids.push_back(list.GetIDAt(it));
    return ids;
}

template <class Item>
uint32_t LocalIdOf(const Item& item)
{
    if constexpr (requires { item.GetLocalId(); }) {
        return item.GetLocalId();
    } else if constexpr (requires { item.GetId(); }) {
        return item.GetId();
    } else {
        return item.GetID();
    }
}

// One list of an owner class, for typed tests over the lists of a tree.
template <class O, class L, L& (O::*Get)()>
struct OwnedList {
    using Owner = O;
    using List = L;
    static List& Of(Owner& owner) { return (owner.*Get)(); }
};

// What a hook was told of an object, and whether the object was in its list
// at that moment: "what id there" or "what id absent".
inline std::string ToldLine(const char* what, uint32_t id, const void* found)
{
    return std::string(what) + " " + std::to_string(id) + (found != nullptr ? " there" : " absent");
}

}  // namespace testsupport
