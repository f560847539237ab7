// Archive pieces the simulated-topology classes share: retired words that
// are read and dropped, octet lists whose count is a single octet, and the
// hooks of their field tables for these and for the parts of a settings
// block archived one by one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eISISArchiveParts.h"

namespace EISISTopologyArchive {

inline constexpr unsigned kMaxOctets = 255;

// A retired word: written as a zero value by the writers, read and dropped.
template <class T>
void Skip(EmProto_EArchive& ar)
{
    EmProto_ReadFromArchive<T>(ar);
}

// The count (one octet), then the octets; never more than the count can say.
inline void WriteOctets(EmProto_EArchive& ar, const std::vector<uint8_t>& octets)
{
    const unsigned count = std::min<unsigned>(static_cast<unsigned>(octets.size()), kMaxOctets);
    ar << static_cast<uint8_t>(count);
    for (unsigned i = 0; i < count; ++i) ar << octets[i];
}

// A count that does not fit its octet, or promises more than is left, is
// the serialise error of `reader`.
inline void ReadOctets(EmProto_EArchive& ar, std::vector<uint8_t>& octets, const char* reader)
{
    const unsigned count = ar.GetCount(reader);
    if (count > kMaxOctets) EMPROTO_SERIALIZE_ERROR(reader);
    octets.clear();
    for (unsigned i = 0; i < count; ++i) octets.push_back(EmProto_ReadFromArchive<uint8_t>(ar));
}

// Field-table hooks of class C. Retired words at their place: zero values
// written, read and dropped.
template <class C, class... T>
void WriteRetired(const C&, EmProto_EArchive& ar)
{
    ((ar << T{}), ...);
}

template <class C, class... T>
void ReadRetired(C&, EmProto_EArchive& ar)
{
    (Skip<T>(ar), ...);
}

// Members of the member object `Block` (a settings block the class copies
// whole) archived in turn; the block's own row copies them.
template <class C, auto Block, auto... Parts>
void WriteParts(const C& c, EmProto_EArchive& ar)
{
    ((ar << (c.*Block).*Parts), ...);
}

template <class C, auto Block, auto... Parts>
void ReadParts(C& c, EmProto_EArchive& ar)
{
    ((ar >> (c.*Block).*Parts), ...);
}

// The row of such parts, carried from version `since` on.
template <class C, auto Block, auto... Parts>
constexpr EmProto_eHal::ConfigField<C> PartsRow(const char* name, unsigned since)
{
    return EmProto_eHal::ConfigRows<C>::Hook(name, ReadParts<C, Block, Parts...>, WriteParts<C, Block, Parts...>)
        .Archived(since);
}

// The row of retired words, carried by versions first..last.
template <class C, class... T>
constexpr EmProto_eHal::ConfigField<C> RetiredRow(const char* name, unsigned first,
                                                 unsigned last = EmProto_eHal::kLatestVersion)
{
    return EmProto_eHal::ConfigRows<C>::Hook(name, ReadRetired<C, T...>, WriteRetired<C, T...>).Archived(first, last);
}

// Items archived part by part, and arrays of them.
using EISISArchiveParts::PartList;
using EISISArchiveParts::ReadEach;
using EISISArchiveParts::ReadEachIn;
using EISISArchiveParts::ReadItem;
using EISISArchiveParts::WriteEach;
using EISISArchiveParts::WriteEachIn;
using EISISArchiveParts::WriteItem;

template <class C, auto Array, auto... Parts>
constexpr EmProto_eHal::ConfigField<C> EachRow(const char* name, unsigned since)
{
    return EmProto_eHal::ConfigRows<C>::Hook(name, ReadEach<C, Array, Parts...>, WriteEach<C, Array, Parts...>)
        .Archived(since);
}

}  // namespace EISISTopologyArchive
