// The operations the RSVP-TE holders offer on each of their child lists
// (EmProto_eHal::EUniqueIDMapComponent2 of the child type), by ID and by
// position in ID order. Positions past the end and absent IDs change
// nothing and answer false (or the count, for a position lookup).
#pragma once

#include <cstdint>
#include <iterator>

namespace ERSVPConfigLists {

// A copy under a new ID; the ID, 0 when the list refused it.
template <class List, class Item>
uint32_t AddCopy(List& list, const Item& item)
{
    return list.GetIDAt(list.AddCopy(item));
}

template <class List>
auto ItemAt(List& list, unsigned position) -> decltype(list.GetItem(list.Begin()))
{
    if (position >= list.GetCount()) return nullptr;
    return list.GetItem(std::next(list.Begin(), position));
}

// Assigns the child at the position to `out`.
template <class List, class Item>
bool CopyAt(const List& list, unsigned position, Item& out)
{
    const auto* item = ItemAt(list, position);
    if (item == nullptr) return false;
    out = *item;
    return true;
}

// The position of the ID in ID order; the count when it is absent.
template <class List>
unsigned PositionOf(const List& list, uint32_t id)
{
    unsigned position = 0;
    for (auto it = list.Begin(); it != list.End(); ++it, ++position) {
        if (it->first == id) return position;
    }
    return position;
}

template <class List, class Item>
bool ReplaceAt(List& list, unsigned position, const Item& item)
{
    if (position >= list.GetCount()) return false;
    return list.Modify(std::next(list.Begin(), position), item);
}

// Replaces the child with the ID, or adds a copy under that ID.
template <class List, class Item>
bool ReplaceOrAdd(List& list, uint32_t id, const Item& item)
{
    if (list.ModifyByID(id, item)) return true;
    return list.AddCopyWithID(id, item) != list.End();
}

}  // namespace ERSVPConfigLists
