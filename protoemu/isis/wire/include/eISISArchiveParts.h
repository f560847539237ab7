// Archive pieces of the IS-IS records and configuration classes: an item
// archived as a list of its members, and fixed arrays of such items.
#pragma once

#include "eArchive.h"

namespace EISISArchiveParts {

// An item's parts in turn; with no parts named, the item itself.
template <auto... Parts, class T>
void WriteItem(EmProto_EArchive& ar, const T& item)
{
    if constexpr (sizeof...(Parts) == 0) {
        ar << item;
    } else {
        ((ar << item.*Parts), ...);
    }
}

template <auto... Parts, class T>
void ReadItem(EmProto_EArchive& ar, T& item)
{
    if constexpr (sizeof...(Parts) == 0) {
        ar >> item;
    } else {
        ((ar >> item.*Parts), ...);
    }
}

// A part list named once, for its writer and its reader.
template <auto... Parts>
struct PartList {
    template <class T>
    static void Write(EmProto_EArchive& ar, const T& item)
    {
        WriteItem<Parts...>(ar, item);
    }
    template <class T>
    static void Read(EmProto_EArchive& ar, T& item)
    {
        ReadItem<Parts...>(ar, item);
    }
};

// Each element of the array member `Array`, its parts in turn.
template <class C, auto Array, auto... Parts>
void WriteEach(const C& c, EmProto_EArchive& ar)
{
    for (const auto& item : c.*Array) WriteItem<Parts...>(ar, item);
}

template <class C, auto Array, auto... Parts>
void ReadEach(C& c, EmProto_EArchive& ar)
{
    for (auto& item : c.*Array) ReadItem<Parts...>(ar, item);
}

// The same for the array member `Array` of the member object `Block`.
template <class C, auto Block, auto Array, auto... Parts>
void WriteEachIn(const C& c, EmProto_EArchive& ar)
{
    for (const auto& item : (c.*Block).*Array) WriteItem<Parts...>(ar, item);
}

template <class C, auto Block, auto Array, auto... Parts>
void ReadEachIn(C& c, EmProto_EArchive& ar)
{
    for (auto& item : (c.*Block).*Array) ReadItem<Parts...>(ar, item);
}

}  // namespace EISISArchiveParts
