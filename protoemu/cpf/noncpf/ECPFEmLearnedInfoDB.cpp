#include "ECPFEmLearnedInfoDB.h"

#include <fstream>
#include <vector>

#include "MVValueSequence.h"
#include "MVValueStorages.h"

namespace EmProto_eHal {

void ECPFEmLearnedInfoDB::AddTableOfColumns(const std::string& name,
                                            std::span<const ECPFEmLearnedInfoColumnDefinition> columns)
{
    ECPFEmLearnedInfoTableMetadata metadata(name);
    for (const ECPFEmLearnedInfoColumnDefinition& column : columns) metadata.AddColumn(column);
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(name, nullptr);
    table->CreateColumns(metadata);
    AddTable(name, table);
}

namespace {

// Learned values come from the device under test: they are written as
// character data, with markup characters escaped and bytes that XML 1.0
// cannot carry (control characters, broken UTF-8) replaced by U+FFFD.
std::string Escaped(const std::string& text)
{
    static const char* const kReplacement = "&#xFFFD;";
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    out += kReplacement;
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        // One well-formed UTF-8 sequence of 2 to 4 bytes (no overlong forms,
        // no surrogates, nothing above U+10FFFF), or one replaced byte.
        size_t length = 0;
        uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        }
        bool ok = length != 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            ok = (t & 0xC0) == 0x80;
            code = (code << 6) | (t & 0x3F);
        }
        if (ok) {
            ok = !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                 !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
        }
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

// A cell in its column's format. Text cells in number columns (the blank
// " ", "NA" of a column that does not apply to the row) keep their text:
// the number formats write a string value as nothing. The string storage
// also carries numbers of any length, whose bytes are no text: only
// printable bytes count as one.
void CellText(const MVValue& value, MVValueConstants::MultiValueFormat format, std::string& text)
{
    value.Format(format, text);
    if (!text.empty()) return;
    const auto* stored = dynamic_cast<const MVInternals::MVStringValue*>(&*value);
    if (stored == nullptr || stored->IsNegative() || stored->Bytes().empty()) return;
    for (unsigned char b : stored->Bytes()) {
        if (b < 0x20 || b > 0x7E) return;
    }
    value.Format(MVValueConstants::kString, text);
}

// A column of the table as its readers see it: its name, its count and
// its runs.
struct CollectedColumn {
    std::string name;
    MVINDEX count = 0;
    const ECPFEmLearnedInfoCol* column = nullptr;
};

std::vector<CollectedColumn> CollectColumns(const ECPFEmLearnedInfoTable& table)
{
    std::vector<CollectedColumn> columns;
    for (size_t i = 0; i < table.GetColumnCount(); ++i) {
        const std::shared_ptr<ECPFEmLearnedInfoCol> column = table.GetColumnAt(i);
        if (!column || !column->HasBuilder()) continue;
        columns.push_back({column->GetName(), column->GetCount(), column.get()});
    }
    return columns;
}

bool SameCounts(const std::vector<CollectedColumn>& columns)
{
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i - 1].count != columns[i].count) return false;
    }
    return true;
}

// Every row's cells in column order: each run of a column formatted once,
// however many rows it stands for.
std::vector<std::vector<std::string>> RowCells(const std::vector<CollectedColumn>& columns)
{
    const size_t rows = columns.empty() ? 0 : static_cast<size_t>(columns.front().count);
    std::vector<std::vector<std::string>> out(rows, std::vector<std::string>(columns.size()));
    for (size_t k = 0; k < columns.size(); ++k) {
        const ECPFEmLearnedInfoCol& column = *columns[k].column;
        size_t row = 0;
        std::string text;
        column.EachRun([&](const MVValue& value, MVINDEX count) {
            text.clear();
            CellText(value, column.GetFormat(), text);
            for (MVINDEX i = 0; i < count && row < rows; ++i) out[row++][k] = text;
        });
    }
    return out;
}

void WriteTable(std::ostream& out, const ECPFEmLearnedInfoTable& table)
{
    const std::vector<CollectedColumn> columns = CollectColumns(table);
    const int32_t rows = columns.empty() ? 0 : static_cast<int32_t>(columns.front().count);
    out << "\t<table name=\"" << table.GetName() << "\" numRows=\"" << rows << "\" numCols=\"" << columns.size()
        << "\">" << '\n';
    if (!SameCounts(columns)) {
        out << "\t\t<error>All Columns don't have same count</error>" << '\n';
        for (const CollectedColumn& column : columns) {
            out << "\t\t<col name=\"" << column.name << "\" count=\"" << column.count << "\"/>"
                << '\n';
        }
    } else {
        int32_t index = 0;
        for (const std::vector<std::string>& cells : RowCells(columns)) {
            out << "\t\t<row index=\"" << ++index << "\">" << '\n';
            for (size_t k = 0; k < columns.size(); ++k) {
                out << "\t\t\t<col name=\"" << columns[k].name << "\">" << Escaped(cells[k]) << "</col>" << '\n';
            }
            out << "\t\t</row>" << '\n';
        }
    }
    out << "\t</table>" << '\n';
}

}  // namespace

bool ECPFEmLearnedInfoDB::AddRow(const std::string& tableName, const ECPFEmLearnedInfoRow& row)
{
    const auto it = m_tables.find(tableName);
    if (it == m_tables.end() || !it->second) return false;
    it->second->AddRow(row, 0);
    return true;
}

std::shared_ptr<ECPFEmLearnedInfoTable> ECPFEmLearnedInfoDB::GetTable(const std::string& name) const
{
    const auto it = m_tables.find(name);
    return it != m_tables.end() ? it->second : nullptr;
}

bool ECPFEmLearnedInfoDB::GetCells(const std::string& name, std::vector<std::string>& columns,
                                   std::vector<std::vector<std::string>>& rows) const
{
    columns.clear();
    rows.clear();
    const std::shared_ptr<ECPFEmLearnedInfoTable> table = GetTable(name);
    if (!table) return false;
    const std::vector<CollectedColumn> collected = CollectColumns(*table);
    if (!SameCounts(collected)) return false;
    for (const CollectedColumn& column : collected) columns.push_back(column.name);
    rows = RowCells(collected);
    return true;
}

void ECPFEmLearnedInfoDB::WriteXml(std::ostream& out) const
{
    out << "<learnedInfo tableCount=\"" << static_cast<unsigned>(m_tables.size()) << "\">" << '\n';
    for (const auto& [name, table] : m_tables) {
        if (table) WriteTable(out, *table);
    }
    out << "</learnedInfo>" << '\n';
    out.flush();
}

void ECPFEmLearnedInfoDB::WriteXml(const std::string& path) const
{
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return;
    WriteXml(out);
}

}  // namespace EmProto_eHal
