// The walks an IS-IS configuration item takes whole from its field table
// (Self::Fields()): the archive, the swap, the reset, the edit and the
// assignment (a copy swapped in). The item
// derives from EISISFieldRows<Self, Base, Walks> instead of Base and names
// in Walks the ones it takes; a walk with a quirk of its own is written in
// the item itself, which hides the table's. An item that owns lists whose
// items know it as their parent says so with kRowAdoptsLists: a swap (both
// sides) and a reset end with its AdoptLists(), so that the items of each
// side point at that side.
#pragma once

#include "eArchive.h"
#include "eConfigFields.h"

// What an item takes from its rows.
enum EISISRowWalk : unsigned {
    kRowArchive = 1u << 0,  // SerializeOut, SerializeIn
    kRowSwap = 1u << 1,     // Swap
    kRowReset = 1u << 2,    // Reset
    kRowEdit = 1u << 3,     // ProcessEdit: the first id selects the row; false for one no row has
    kRowAllWalks = kRowArchive | kRowSwap | kRowReset | kRowEdit,
    kRowAdoptsLists = 1u << 4,  // Swap and Reset then call AdoptLists()
    kRowSwapsBase = 1u << 6,    // Swap exchanges the base part by the base's own Swap first
    // ProcessEdit hands a path whose first ID no row has to the member
    // EditsBeyondRows() names.
    kRowEditsBeyondRows = 1u << 5,
    kRowAssign = 1u << 7,  // Assign: a copy of the other item (its copy constructor knows what a copy takes) swapped in
    // An item's whole set but the edit, and with it.
    kRowItemWalks = kRowArchive | kRowSwap | kRowReset | kRowAssign,
    kRowEditedItemWalks = kRowItemWalks | kRowEdit,
};

// For an item that has no other base.
struct EISISNoRowBase {};

template <class Self, class Base = EISISNoRowBase, unsigned Walks = kRowAllWalks>
class EISISFieldRows : public Base {
public:
    using Base::Base;

    void SerializeOut(EmProto_EArchive& ar) const
        requires((Walks & kRowArchive) != 0)
    {
        Self::Fields().Write(Me(), ar);
    }
    void SerializeIn(EmProto_EArchive& ar)
        requires((Walks & kRowArchive) != 0)
    {
        Self::Fields().Read(Me(), ar);
    }
    void Swap(Self& other)
        requires((Walks & kRowSwap) != 0)
    {
        if constexpr ((Walks & kRowSwapsBase) != 0) Base::Swap(other);
        Self::Fields().Swap(Me(), other);
        if constexpr ((Walks & kRowAdoptsLists) != 0) Me().AdoptLists(), other.AdoptLists();
    }
    void Reset()
        requires((Walks & kRowReset) != 0)
    {
        Self::Fields().Reset(Me());
        if constexpr ((Walks & kRowAdoptsLists) != 0) Me().AdoptLists();
    }
    void Assign(const Self& other)
        requires((Walks & kRowAssign) != 0)
    {
        EmProto_eHal::CopyAndSwap(Me(), other);
    }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
        requires((Walks & kRowEdit) != 0)
    {
        if constexpr ((Walks & kRowEditsBeyondRows) != 0) {
            if (first != last && Self::Fields().FindEdit(*first) == nullptr) {
                return Me().EditsBeyondRows().ProcessEdit(first, last, ar);
            }
        }
        return Self::Fields().Edit(Me(), first, last, ar);
    }

private:
    const Self& Me() const { return static_cast<const Self&>(*this); }
    Self& Me() { return static_cast<Self&>(*this); }
};

// An item that takes every walk, its field edit among them.
template <class Self, class Base = EISISNoRowBase>
class EISISEditedFieldRows : public EISISFieldRows<Self, Base, kRowEditedItemWalks> {
public:
    using EISISFieldRows<Self, Base, kRowEditedItemWalks>::EISISFieldRows;
};

namespace EISISItemCopy {

// The assignment of an item from the framework's base class: an item of its
// own class is copied whole and the copy swapped in (its copy constructor
// knows what a copy takes), any other item gives its base part only.
template <class Item, class Direct, class Other>
void Assign(Item& to, const Other& from)
{
    if (&from == &to) return;
    if (const auto* same = dynamic_cast<const Item*>(&from)) {
        Item copy(*same);
        to.Item::Swap(copy);
    } else {
        to.Direct::Assign(from);
    }
}

// A copy assignment that is the item's Assign (its own, or an override of
// the framework's).
template <class Item, class Other>
Item& Assigned(Item& to, const Other& from)
{
    to.Assign(from);
    return to;
}

}  // namespace EISISItemCopy
