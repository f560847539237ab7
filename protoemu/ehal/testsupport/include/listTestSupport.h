// What tests read of a configuration list: the IDs it holds in walking
// order, an item's local ID under whichever name its tree uses, an object's
// ID path, and a list node's name, local ID and owner.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"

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

inline std::vector<uint32_t> IdPathOf(const EmProto_eHal::ConfigComponent& component)
{
    EmProto_EComponentId path;
    component.GetIDPath(path);
    return path.AsVector();
}

// A list node as its owner wires it: its name, local ID, and the owner as
// its parent.
inline void ExpectListNode(const EmProto_eHal::ConfigComponent& node, const std::string& name, uint32_t id,
                           const EmProto_eHal::ConfigComponent& owner)
{
    EXPECT_EQ(node.GetName(), name);
    EXPECT_EQ(node.GetLocalId(), id);
    EXPECT_EQ(node.GetParent(), &owner);
}

}  // namespace testsupport
