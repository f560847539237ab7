// A version matrix: an archive of an older version, written by hand from the
// class's version table, read into a new object; every listed row then holds
// either the value of the object the archive was made from or its default,
// as the version's table says.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "ldpTestSupport.h"

namespace ldptest {

struct VersionCase {
    unsigned version;
    std::string archive;
    std::set<std::string> defaulted;  // rows the version does not carry
};

template <class T>
void ExpectVersionRead(const VersionCase& c, const T& source)
{
    SCOPED_TRACE("version " + std::to_string(c.version));
    T read;
    Read(read, c.archive);
    const T fresh;
    const auto& table = T::Fields();
    for (const auto& row : table.Rows()) {
        if (row.ops == nullptr || row.ops->text == nullptr || (row.uses & EmProto_eHal::kFieldListed) == 0) continue;
        if (!row.IsArchived()) continue;
        const bool defaulted = c.defaulted.count(row.name) != 0;
        EXPECT_EQ(table.Text(row, read), table.Text(row, defaulted ? fresh : source)) << row.name;
    }
}

// Every version of the matrix; the newest is also what the source writes.
template <class T>
void ExpectVersionMatrix(const std::vector<VersionCase>& cases, const T& source)
{
    EXPECT_EQ(Bytes(source), cases.front().archive) << "the newest form";
    for (const VersionCase& c : cases) ExpectVersionRead(c, source);
}

}  // namespace ldptest

namespace ldptest {

// One item of a class's archive table: the first version that carries it,
// its bytes (by the version read, for an item whose form changed), and the
// row it fills.
struct ArchiveItem {
    unsigned since;
    std::function<std::string(unsigned version)> bytes;
    std::vector<std::string> rows;
};

inline ArchiveItem Item(unsigned since, std::string bytes, std::vector<std::string> rows)
{
    return {since, [bytes](unsigned) { return bytes; }, std::move(rows)};
}

// The archive of every version down to the oldest, from the items in archive
// order: a version holds the items it carries behind its version word, with
// the ConfigComponent2 part from `baseSince` on; the rows of the others keep
// their defaults.
inline std::vector<VersionCase> Matrix(unsigned newest, unsigned baseSince, const std::vector<ArchiveItem>& items)
{
    std::vector<VersionCase> cases;
    for (unsigned v = newest; v >= 1; --v) {
        VersionCase c{v, std::to_string(v) + " " + (v >= baseSince ? kComponent2 : ""), {}};
        for (const ArchiveItem& item : items) {
            if (item.since <= v) {
                c.archive += item.bytes(v);
            } else {
                c.defaulted.insert(item.rows.begin(), item.rows.end());
            }
        }
        cases.push_back(c);
    }
    return cases;
}

}  // namespace ldptest
