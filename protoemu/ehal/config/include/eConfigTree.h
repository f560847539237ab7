// What the configuration classes of the older trees share about their
// place in the tree: the maps' parent hook, ID paths and positional access
// to a list.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eUniqueIDMapComponent.h"

namespace EmProto_eHal::ConfigTree {

// The maps hand every item the list's parent as a plain component: a null
// one keeps the stored parent, a component of another class stores null.
template <class Parent>
void StoreParent(const Parent*& stored, const ConfigComponent2* given)
{
    if (given != nullptr) stored = dynamic_cast<const Parent*>(given);
}

inline void Append(std::vector<uint32_t>& path, uint32_t id) { path.push_back(id); }
inline void Append(EmProto_EComponentId& path, uint32_t id) { path.Append(id); }
inline void Clear(std::vector<uint32_t>& path) { path.clear(); }
inline void Clear(EmProto_EComponentId& path) { path.Clear(); }

// The parent's path (empty without a parent), the list's ID in the parent,
// then the item's local ID.
template <class Parent, class Path>
void BuildIDPath(const Parent* parent, uint32_t listId, uint32_t localId, Path& path)
{
    Clear(path);
    if (parent != nullptr) parent->GetIDPath(path);
    Append(path, listId);
    Append(path, localId);
}

// The index-th item in ascending ID order; null when the index is not below
// the count.
template <class Item>
const Item* ItemAt(const EUniqueIDMapComponent2<Item>& list, unsigned index)
{
    if (index >= list.Size()) return nullptr;
    auto it = list.Begin();
    std::advance(it, index);
    return list.GetItem(it);
}

// A copy of the item under the next free ID; that ID, or 0 when the list
// refused it.
template <class Item>
uint32_t AddCopyOf(EUniqueIDMapComponent2<Item>& list, const Item& item)
{
    return list.GetIDAt(list.AddCopy(item));
}

// The full path of every item, in ID order, as one collection.
template <class Item>
void CollectIDPaths(const EUniqueIDMapComponent2<Item>& list, EmProto_EMultiComponentId& out)
{
    out.Clear();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const Item* item = list.GetItem(it);
        if constexpr (requires(EmProto_EComponentId& path) { item->GetIDPath(path); }) {
            EmProto_EComponentId path;
            item->GetIDPath(path);
            out.AddComponentId(path);
        } else {
            std::vector<uint32_t> path;
            item->GetIDPath(path);
            out.AddComponentId(EmProto_EComponentId(path));
        }
    }
}

}  // namespace EmProto_eHal::ConfigTree
