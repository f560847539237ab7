// What the L2 VPN configuration classes share about their place in the
// tree: the maps' parent hook, ID paths and positional access to a list.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "eConfigComponent.h"
#include "eUniqueIDMapComponent.h"

namespace EVPN::Tree {

// The maps hand every item the list's parent as a plain component: a null
// one keeps the stored parent, a component of another class stores null.
template <class Parent>
void StoreParent(const Parent*& stored, const EmProto_eHal::ConfigComponent2* given)
{
    if (given != nullptr) stored = dynamic_cast<const Parent*>(given);
}

// The parent's path (empty without a parent), the list's ID in the parent,
// then the item's local ID.
template <class Parent>
void BuildIDPath(const Parent* parent, uint32_t listId, uint32_t localId, std::vector<uint32_t>& path)
{
    path.clear();
    if (parent != nullptr) parent->GetIDPath(path);
    path.push_back(listId);
    path.push_back(localId);
}

// The index-th item in ascending ID order; null when the index is not below
// the count.
template <class Item>
const Item* ItemAt(const EmProto_eHal::EUniqueIDMapComponent2<Item>& list, unsigned index)
{
    if (index >= list.Size()) return nullptr;
    auto it = list.Begin();
    std::advance(it, index);
    return list.GetItem(it);
}

// A copy of the item under the next free ID; that ID, or 0 when the list
// refused it.
template <class Item>
uint32_t AddCopyOf(EmProto_eHal::EUniqueIDMapComponent2<Item>& list, const Item& item)
{
    return list.GetIDAt(list.AddCopy(item));
}

}  // namespace EVPN::Tree
