// What the OpenFlow configuration classes do with their child lists: a list
// node answers to its owner under its own name and local ID whatever a copy
// brought, and an addition is a copy under the next free ID, refused once
// the list holds its cap.
#pragma once

#include <cstdint>
#include <limits>

#include "eUniqueIDMapComponent.h"

namespace OpenFlow {

template <class Item>
void BindList(EmProto_eHal::EUniqueIDMapComponent<Item>& list, const char* name, uint32_t localId,
              const EmProto_eHal::ConfigComponent* owner)
{
    list.SetName(name);
    list.SetLocalId(localId);
    list.SetParent(owner);
}

// The new item's ID; 0 when the list is full or the map refused it.
template <class Item>
uint32_t AddCopyTo(EmProto_eHal::EUniqueIDMapComponent<Item>& list, const Item& item,
                   unsigned cap = std::numeric_limits<unsigned>::max())
{
    if (list.GetCount() >= cap) return 0;
    const auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

}  // namespace OpenFlow
