// What the field tables of the RSVP-TE configuration classes share: the
// edit of a selection (a host command addresses several objects at once),
// the ConfigComponent2 part at its place in an archive, and the edits of
// the route-item vectors of a tail range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "eArchive.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

namespace ERSVPConfigRows {

// The first field ID selects the row; its value is read once and applied
// to every object of the selection (null entries skipped); true when one
// took it. An empty selection still reads the value of a known ID and
// answers false, or true for the IDs in `appliedOnceRead` (the whole lists
// a host sends, applied whenever they were read).
template <class T>
bool Edit(const EmProto_eHal::ConfigFields<T>& table, const std::vector<T*>& objects,
          const std::vector<uint32_t>& fields, EmProto_EArchive& ar, std::span<const uint32_t> appliedOnceRead = {})
{
    if (fields.empty()) return false;
    if (!objects.empty() && std::find(objects.begin(), objects.end(), nullptr) == objects.end()) {
        return table.Edit(EmProto_eHal::EditSelection<T>(objects.data(), objects.size()), fields.begin(),
                          fields.end(), ar);
    }
    std::vector<T*> selection;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(selection), [](T* o) { return o != nullptr; });
    if (!selection.empty()) {
        return table.Edit(EmProto_eHal::EditSelection<T>(selection), fields.begin(), fields.end(), ar);
    }
    if (table.FindEdit(fields.front()) == nullptr) return false;
    T unused;
    table.Edit(unused, fields.begin(), fields.end(), ar);
    return std::find(appliedOnceRead.begin(), appliedOnceRead.end(), fields.front()) != appliedOnceRead.end();
}

// What a class on rows takes from its table: its archive is what the table
// writes and reads. The class derives from this in place of its own base,
// whose archive members these hide.
struct NoBase {};

template <class C, class Base = NoBase>
struct ArchivedRows : Base {
    void SerializeOut(EmProto_EArchive& ar) const { C::Fields().Write(static_cast<const C&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar) { C::Fields().Read(static_cast<C&>(*this), ar); }
};

// And the edit of a selection of the class's objects, by Edit; a class
// whose host sends whole lists names their IDs in kAppliedOnceRead.
template <class C, class Base = NoBase>
struct EditedRows : ArchivedRows<C, Base> {
    static bool ProcessEdit(const std::vector<C*>& objects, const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
    {
        if constexpr (requires { C::kAppliedOnceRead; }) {
            return Edit(C::Fields(), objects, fields, ar, C::kAppliedOnceRead);
        }
        return Edit(C::Fields(), objects, fields, ar);
    }
};

// The ConfigComponent2 part where a class's archive has it after some of
// its own rows: written with its placeholders, read and dropped.
template <class C>
constexpr EmProto_eHal::ConfigField<C> ComponentPart()
{
    return EmProto_eHal::ConfigRows<C>::Hook(
        "componentPart",
        [](C& c, EmProto_EArchive& ar) { static_cast<EmProto_eHal::ConfigComponent2&>(c).SerializeIn(ar); },
        [](const C& c, EmProto_EArchive& ar) {
            static_cast<const EmProto_eHal::ConfigComponent2&>(c).SerializeOut(ar);
        });
}

// The edits of an item vector, through the holder's own operations: an
// item appended; the item at a position (a signed token first) replaced
// where the object has one, true when any had it; the vector emptied,
// reading nothing.
template <class C, class Item, void (C::*Add)(const Item&)>
bool AppendItem(EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                EmProto_EArchive& ar)
{
    Item item;
    ar >> item;
    for (C* c : selection) (c->*Add)(item);
    return true;
}

template <class C, class Item, bool (C::*Set)(int32_t, const Item&)>
bool ReplaceItem(EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                 EmProto_EArchive& ar)
{
    const int32_t position = ar.GetSigned();
    Item item;
    ar >> item;
    bool replaced = false;
    for (C* c : selection) replaced = (c->*Set)(position, item) || replaced;
    return replaced;
}

template <class C, void (C::*Clear)()>
bool ClearItems(EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                EmProto_EArchive&)
{
    for (C* c : selection) (c->*Clear)();
    return true;
}

}  // namespace ERSVPConfigRows
