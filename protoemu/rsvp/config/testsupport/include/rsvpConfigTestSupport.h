// What the RSVP-TE configuration tests share: archive bytes of objects and
// values, readers over them, addresses, field edits and host commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eIPAddress.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace rsvptest {

inline EmProto_EArchive Writer() { return TestWriter(); }
inline EmProto_EArchive Reader(const std::string& bytes) { return TestReader(bytes); }

inline std::string Text(const EmProto_EArchive& ar)
{
    return ar.ToText();
}

// The archive bytes an object's SerializeOut writes (raw runs included).
template <typename T>
std::string Archived(const T& object)
{
    EmProto_EArchive ar = Writer();
    object.SerializeOut(ar);
    return Text(ar);
}

// The archive bytes of a value written with the archive's operator.
template <typename T>
std::string Bytes(const T& value)
{
    return ArchiveText(value);
}

template <typename T>
void ReadBack(T& object, const std::string& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    object.SerializeIn(ar);
}

// `bytes` read into what `value` holds with the archive's operator (a
// list read over the items it had).
template <typename T>
void ReadInto(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    ar >> value;
}

// A copy of the object read back from its own archive.
template <typename T>
T RoundTrip(const T& object)
{
    T copy;
    ReadBack(copy, Archived(object));
    return copy;
}

inline std::string Num(int64_t value) { return std::to_string(value) + " "; }

using testsupport::Ip;

inline EmProto_EIPAddressRange Range(const char* start, unsigned count)
{
    EmProto_EIPAddressRange range;
    range.SetStart(Ip(start));
    range.SetCount(count);
    return range;
}

using configtest::Path;

template <typename T>
std::vector<uint32_t> ComponentIdOf(const T& object)
{
    EmProto_EComponentId path;
    object.GetComponentId(path);
    return path.AsVector();
}

// IPv4 0.0.0.0 in its archive form.
inline const std::string kV4Zero = Bytes(EmProto_EIPAddress());
// The ConfigComponent2 part as it is written: version 3, the object-base
// part (3, 0, 0), false, an empty string, 0.
inline const std::string kComponentPart = "3 3 0 0 0 0 0 ";
// An empty unique-ID map: version, no items, every ID free.
inline const std::string kEmptyMap = "17829889 0 17829889 0 1 4294967295 0 ";

// A field edit of a selection: the value's archive bytes, the field ID.
template <typename T>
bool EditAll(const std::vector<T*>& objects, uint32_t field, const std::string& value)
{
    EmProto_EArchive ar = Reader(value);
    return T::ProcessEdit(objects, std::vector<uint32_t>{field}, ar);
}

template <typename T>
bool Edit(T& object, uint32_t field, const std::string& value)
{
    return EditAll(std::vector<T*>{&object}, field, value);
}

// How much of the edit's value was left unread.
template <typename T>
unsigned EditLeaves(T& object, uint32_t field, const std::string& value)
{
    EmProto_EArchive ar = Reader(value);
    T::ProcessEdit(std::vector<T*>{&object}, std::vector<uint32_t>{field}, ar);
    return ar.Remaining();
}

// A host command of `type` on the objects `ids` below `parent`.
inline ESingleCommand Command(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids,
                              const std::string& data = std::string(), std::vector<uint32_t> fields = {})
{
    return configtest::Command(type, std::move(parent), std::move(ids),
                               EmProto_EBlob(data.data(), static_cast<unsigned>(data.size())), std::move(fields));
}

}  // namespace rsvptest
