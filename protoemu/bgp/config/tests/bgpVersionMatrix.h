// The version matrix of a configuration class: each older archive form
// written from a table of the fields each version added (newest group
// first, as the class's documented layout gives them), read back, and
// compared field by field: what the version carries comes back, the rest
// keeps a new object's value.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"
#include "testArchiveUtil.h"

namespace bgpversions {

template <class T>
struct Item {
    const char* row;
    // Writes the item instead of the row's own form (a form only old
    // versions had); null: the row's form.
    void (*write)(const T&, EmProto_EArchive&) = nullptr;
    // Compared after the read (false for an item only skipped).
    bool compared = true;
};

template <class T>
struct Group {
    unsigned since;  // the version that added the group
    unsigned until;  // the last version that writes it in this form
    std::vector<Item<T>> items;
};

template <class T>
const EmProto_eHal::ConfigField<T>* RowNamed(const char* name)
{
    for (const auto& row : T::Fields().Rows()) {
        if (std::string(row.name) == name) return &row;
    }
    return nullptr;
}

// The archive of `version` from `from`: the version word, then the groups
// that version reads, the newest first.
template <class T>
std::string Write(const T& from, unsigned version, const std::vector<Group<T>>& groups)
{
    EmProto_EArchive ar = TestWriter();
    ar << static_cast<int>(version);
    for (auto g = groups.begin(); g != groups.end(); ++g) {
        if (version < g->since || version > g->until) continue;
        for (const Item<T>& item : g->items) {
            if (item.write != nullptr) {
                item.write(from, ar);
                continue;
            }
            const auto* row = RowNamed<T>(item.row);
            EXPECT_NE(row, nullptr) << item.row;
            if (row == nullptr) continue;
            row->write(from, ar);
        }
    }
    return ar.ToText();
}

// Every version from 1 to `newest`: read whole, the carried rows as in
// `from`, the others (but `derived`, which follow what was read) as new.
template <class T>
void Check(const T& from, unsigned newest, const std::vector<Group<T>>& groups,
           const std::set<std::string>& derived = {})
{
    const auto& table = T::Fields();
    const T fresh;
    for (unsigned version = 1; version <= newest; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::set<std::string> carried;
        for (const auto& g : groups) {
            if (version < g.since || version > g.until) continue;
            for (const Item<T>& item : g.items) {
                if (item.compared) carried.insert(item.row);
            }
        }
        T read;
        EmProto_EArchive ar = TestReader(Write(from, version, groups));
        table.Read(read, ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const auto& row : table.Rows()) {
            if (row.ops == nullptr || row.ops->text == nullptr || derived.count(row.name) != 0) continue;
            if ((row.uses & EmProto_eHal::kFieldListed) == 0) continue;
            const bool inVersion = carried.count(row.name) != 0;
            EXPECT_EQ(table.Text(row, read), table.Text(row, inVersion ? from : fresh)) << row.name;
        }
    }
    // One past the newest is refused with the class's text.
    EmProto_EArchive ar = TestReader(std::to_string(newest + 1) + " ");
    T read;
    testing::internal::CaptureStdout();
    EXPECT_THROW(table.Read(read, ar), EmProto_ESerializeError);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(table.Class().readFunction), std::string::npos) << printed;
    EXPECT_NE(printed.find(table.Class().file), std::string::npos) << printed;
}

inline void WriteComponent2(EmProto_EArchive& ar) { EmProto_eHal::ConfigComponent2().SerializeOut(ar); }

// The ConfigComponent2 part of a version's archive, written as a new
// component's.
template <class T>
Item<T> ComponentPart()
{
    return {"component", [](const T&, EmProto_EArchive& ar) { WriteComponent2(ar); }, false};
}

}  // namespace bgpversions
