// What the OSPFv3 learned-LSA tests share: the cells of a learned-info
// table as the XML form writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"

namespace ospf3test {

// The cells of a table by column name, one map a row.
inline std::vector<std::map<std::string, std::string>> Cells(const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                                                             const char* table)
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(db.GetCells(table, names, rows)) << table;
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& row : rows) {
        std::map<std::string, std::string>& byName = out.emplace_back();
        for (std::size_t i = 0; i < names.size() && i < row.size(); ++i) byName[names[i]] = row[i];
    }
    return out;
}

}  // namespace ospf3test
