// What the IS-IS configuration tests share: field edits and their errors,
// component paths, and the small values they build items from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lsTestSupport.h"

namespace isisconfigtest {

// An empty unique-ID map: version, no items, a generator with every ID free.
inline const std::string kEmptyMap = "17829889 0 17829889 0 1 4294967295 0 ";

inline EmProto_EMACAddress Mac(const char* text)
{
    return EmProto_EMACAddress(text);
}

inline EmProto_EBlob Blob(std::vector<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

inline EmProto_EComponentId Path(const std::vector<uint32_t>& ids)
{
    EmProto_EComponentId p;
    p.Assign(ids);
    return p;
}

// An unsigned value as archive text.
inline std::string Num(uint32_t value)
{
    return std::to_string(value) + " ";
}

// What a writer holds.
inline std::string WrittenBytes(const EmProto_EArchive& ar)
{
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// What an item's SerializeOut writes.
template <typename T>
std::string Archived(const T& item)
{
    EmProto_EArchive ar = lstest::Writer();
    item.SerializeOut(ar);
    return WrittenBytes(ar);
}

// Reads `item` from the archive text `bytes`; true when the read took
// every byte of it.
template <typename T>
bool ReadWhole(T& item, const std::string& bytes)
{
    EmProto_EArchive ar = lstest::Reader(bytes);
    ar >> item;
    return ar.AtEnd();
}

// What the SerializeOut of the item's base class `Base` alone writes.
template <typename Base, typename T>
std::string ArchivedAs(const T& item)
{
    EmProto_EArchive ar = lstest::Writer();
    item.Base::SerializeOut(ar);
    return WrittenBytes(ar);
}

// Field `id` of `item` edited with the archive text `value`.
template <typename T>
bool Edit(T& item, uint32_t id, const std::string& value)
{
    const EmProto_eHal::FieldPath path{id};
    EmProto_EArchive ar = lstest::Reader(value);
    return item.ProcessEdit(path.begin(), path.end(), ar);
}

// The function and error texts of the serialise error an edit raised.
template <typename T>
std::pair<std::string, std::string> EditErrorOf(uint32_t id)
{
    testing::internal::CaptureStdout();
    std::pair<std::string, std::string> texts;
    try {
        T item;
        Edit(item, id, "1 ");
    } catch (const EmProto_ESerializeError& e) {
        texts = {e.Function(), e.Error()};
    }
    testing::internal::GetCapturedStdout();
    return texts;
}

// The runtime error's text, "" when none was thrown.
template <typename Fn>
std::string RuntimeErrorOf(Fn fn)
{
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace isisconfigtest
