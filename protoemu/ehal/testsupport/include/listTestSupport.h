// What tests read of a configuration list: the IDs it holds in walking
// order, and an item's local ID under whichever name its tree uses.
#pragma once

#include <cstdint>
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

}  // namespace testsupport
