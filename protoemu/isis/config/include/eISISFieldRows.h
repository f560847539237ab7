// What an IS-IS configuration item written as a field table takes from its
// rows: Reset, Swap, Assign (a copy swapped in) and its archive, and with
// EISISEditedFieldRows the edit of its fields. The item derives from one of
// them in place of its base, declares
// `static const EmProto_eHal::ConfigFields<Item>& Fields();` and writes by
// hand only what its rows cannot say; a member of its own of the same name
// hides the one here.
#pragma once

#include "eArchive.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

// The base of an item that has no other.
struct EISISNoBase {};

template <class Item, class Base = EISISNoBase>
class EISISFieldRows : public Base {
public:
    using Base::Base;

    void Reset() { Item::Fields().Reset(Self()); }
    void Swap(Item& other) { Item::Fields().Swap(Self(), other); }
    void Assign(const Item& other) { EmProto_eHal::CopyAndSwap(Self(), other); }
    void SerializeOut(EmProto_EArchive& ar) const { Item::Fields().Write(Self(), ar); }
    void SerializeIn(EmProto_EArchive& ar) { Item::Fields().Read(Self(), ar); }

protected:
    Item& Self() { return static_cast<Item&>(*this); }
    const Item& Self() const { return static_cast<const Item&>(*this); }
};

template <class Item, class Base = EISISNoBase>
class EISISEditedFieldRows : public EISISFieldRows<Item, Base> {
public:
    using EISISFieldRows<Item, Base>::EISISFieldRows;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Item::Fields().Edit(this->Self(), first, last, ar);
    }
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

}  // namespace EISISItemCopy
