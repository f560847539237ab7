#include "eHostLearnedPrinter.h"

#include <cstring>
#include <sstream>

#include "ECPFEmLearnedInfoDB.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace {

// The entry of the protocol whose learned information carries this code.
const EHostProtocol* ByLearnedCode(int protocol)
{
    for (const EHostProtocol& p : HostProtocols()) {
        if (p.learnedCode != 0 && p.learnedCode == protocol) return &p;
    }
    return nullptr;
}

std::string Dotted(const std::vector<uint32_t>& ids)
{
    std::string out;
    for (uint32_t id : ids) out += (out.empty() ? "" : ".") + std::to_string(id);
    return out.empty() ? "-" : out;
}

std::string Head(const char* what, uint32_t port, int protocol, const std::vector<uint32_t>& ids, int last)
{
    return std::string("  <- ") + what + " [port " + std::to_string(port) + "] " +
           LearnedInfoPrinter::ProtocolName(protocol) + " " + Dotted(ids) + (last != 0 ? " (last)" : "");
}

}  // namespace

std::string LearnedInfoPrinter::ProtocolName(int protocol)
{
    const EHostProtocol* p = ByLearnedCode(protocol);
    return p != nullptr ? p->name : "protocol " + std::to_string(protocol);
}

namespace {

// One table of a reply: the title and the row count, then the rows under
// the view's columns (none: a line saying so).
std::string ViewedTable(const EHostLearnedView& view, const EmProto_eHal::ECPFEmLearnedInfoDB& db)
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> cells;
    if (!db.GetCells(view.table, names, cells)) {
        return "\n     " + view.title + ": its columns hold different numbers of values";
    }
    std::string text = "\n     " + view.title + ": " + std::to_string(cells.size()) + (cells.size() == 1 ? " row" : " rows");
    if (cells.empty()) return text;
    std::vector<std::string> headings;
    for (const auto& column : view.columns) headings.push_back(column.first);
    std::vector<std::vector<std::string>> rows;
    for (const std::vector<std::string>& row : cells) {
        LearnedRow byName;
        for (size_t i = 0; i < names.size() && i < row.size(); ++i) byName[names[i]] = row[i];
        std::vector<std::string>& shown = rows.emplace_back();
        for (const auto& column : view.columns) shown.push_back(column.second(byName));
    }
    for (const std::string& line : AlignedTable(headings, rows)) text += "\n       " + line;
    return text;
}

}  // namespace

std::string LearnedTablesText(const std::vector<EHostLearnedView>& views, const EmProto_eHal::ECPFEmLearnedInfoDB& db)
{
    std::string text;
    for (const EHostLearnedView& view : views) {
        if (db.HasTable(view.table)) text += ViewedTable(view, db);
    }
    for (const std::string& name : db.GetTableNames()) {
        bool viewed = false;
        for (const EHostLearnedView& view : views) viewed = viewed || view.table == name;
        if (viewed) continue;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
        db.GetCells(name, columns, rows);
        EHostLearnedView plain{name, name, {}};
        for (const std::string& column : columns) plain.columns.push_back(Cell(column, column));
        text += ViewedTable(plain, db);
    }
    return text;
}

int LearnedInfoPrinter::SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last)
{
    const EHostProtocol* p = ByLearnedCode(protocol);
    if (p != nullptr && !p->learnedViews.empty() && !m_xmlOnly) {
        m_out(Head("learned information", port, protocol, ids, last) + ":" + LearnedTablesText(p->learnedViews, db));
        return 0;
    }
    std::ostringstream xml;
    db.WriteXml(xml);
    std::string text = xml.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    m_out(Head("learned information", port, protocol, ids, last) + ":\n" + text);
    return 0;
}

int LearnedInfoPrinter::SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                                           uint32_t clientId, int, int last, uint32_t count, const void* records,
                                           const void*, const void*)
{
    std::string text = Head("learned records", port, protocol, ids, last) + ", client " + std::to_string(clientId) +
                       ": " + std::to_string(count) + (count == 1 ? " record" : " records");
    // The layout of a protocol's records is its own: shown when its entry
    // reads them.
    const EHostProtocol* p = ByLearnedCode(protocol);
    if (p != nullptr && p->learnedRecordLines && records != nullptr) {
        for (const std::string& line : p->learnedRecordLines(count, records)) text += "\n     " + line;
    }
    m_out(text);
    return 0;
}

void AppendLearnedTableLines(const std::vector<EHostLearnedView>& views, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                             std::vector<std::string>& lines)
{
    const std::string text = LearnedTablesText(views, db);
    for (size_t at = 0; at < text.size();) {
        const size_t start = text[at] == '\n' ? at + 1 : at;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        at = end;
    }
}

}  // namespace EmProto_SimHost
