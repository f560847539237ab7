// The learned-information database with which a protocol handler answers a
// learned-information request: named tables of multivalue columns, written
// as XML:
//
//   <learnedInfo tableCount="N">
//   \t<table name="T" numRows="R" numCols="C">
//   \t\t<row index="1">
//   \t\t\t<col name="X">V</col>
//   \t\t</row>
//   \t</table>
//   </learnedInfo>
//
// A table whose columns hold different numbers of values cannot be written
// row by row; it carries an error element and the count of every column
// instead.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"

namespace EmProto_eHal {

class ECPFEmLearnedInfoDB {
public:
    explicit ECPFEmLearnedInfoDB(int32_t firstWord = 0, int32_t secondWord = 0)
        : m_firstWord(firstWord), m_secondWord(secondWord)
    {
    }

    // A second table under a name replaces the first.
    void AddTable(const std::string& name, const std::shared_ptr<ECPFEmLearnedInfoTable>& table)
    {
        m_tables[name] = table;
    }
    // False, and nothing changed, when no table has the name.
    // A new table of these columns, in their order, under its name (a
    // protocol's column table, walked).
    void AddTableOfColumns(const std::string& name, std::span<const ECPFEmLearnedInfoColumnDefinition> columns);
    bool AddRow(const std::string& tableName, const ECPFEmLearnedInfoRow& row);
    bool HasTable(const std::string& name) const { return m_tables.count(name) != 0; }
    std::shared_ptr<ECPFEmLearnedInfoTable> GetTable(const std::string& name) const;
    size_t GetTableCount() const { return m_tables.size(); }
    // The names of the tables, in byte-wise order.
    std::vector<std::string> GetTableNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : m_tables) names.push_back(entry.first);
        return names;
    }
    bool IsEmpty() const { return m_tables.empty(); }

    // Stored for the owner, never written.
    int32_t GetFirstWord() const { return m_firstWord; }
    int32_t GetSecondWord() const { return m_secondWord; }

    // The cells of one table as the XML form writes them (before escaping):
    // the column names in name order and one list of cells per row, in that
    // order. False, both empty, when no table has the name or its columns
    // hold different numbers of values.
    bool GetCells(const std::string& table, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows) const;

    // Writes the XML form to the file (created or truncated); a file that
    // cannot be opened gets nothing and nothing is reported.
    void WriteXml(const std::string& path) const;
    void WriteXml(std::ostream& out) const;

private:
    int32_t m_firstWord;
    std::map<std::string, std::shared_ptr<ECPFEmLearnedInfoTable>> m_tables;  // byte-wise name order
    int32_t m_secondWord;
};

}  // namespace EmProto_eHal
