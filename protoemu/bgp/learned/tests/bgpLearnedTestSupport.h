// A CPF messaging object that keeps each learned-information answer as
// its cells, table by table, and the answers' fixtures.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "bgpLearnedRecords.h"
#include "eBGPLearnedInfo.h"
#include "eCPFMessaging.h"

namespace bgplearned_test {

using namespace bgplearned_records;

struct TableCells {
    std::vector<std::string> columns;  // in name order
    std::vector<std::vector<std::string>> rows;
    // The cell of `column` in row `row`; "?" when there is none.
    std::string At(std::size_t row, const std::string& column) const
    {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] == column && row < rows.size()) return rows[row][c];
        }
        return "?";
    }
};

struct Answer {
    uint32_t port = 0;
    int protocol = 0;
    std::vector<uint32_t> ids;
    int32_t firstWord = 0;
    int32_t kind = 0;
    int last = 0;
    std::map<std::string, TableCells> tables;
    std::string xml;
};

class CellsRecorder : public CPFMessaging {
public:
    CellsRecorder() : m_saved(EmProto_GetCPFMessaging()) { EmProto_SetCPFMessaging(this); }
    ~CellsRecorder() override { EmProto_SetCPFMessaging(m_saved); }
    CellsRecorder(const CellsRecorder&) = delete;
    CellsRecorder& operator=(const CellsRecorder&) = delete;

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        Answer a;
        a.port = port;
        a.protocol = protocol;
        a.ids = ids;
        a.firstWord = db.GetFirstWord();
        a.kind = db.GetSecondWord();
        a.last = last;
        for (const std::string& name : db.GetTableNames()) {
            TableCells cells;
            EXPECT_TRUE(db.GetCells(name, cells.columns, cells.rows)) << name << ": columns of unequal length";
            a.tables[name] = cells;
        }
        std::ostringstream xml;
        db.WriteXml(xml);
        a.xml = xml.str();
        std::lock_guard<std::mutex> guard(m_lock);
        answers.push_back(a);
        return 0;
    }

    std::vector<Answer> answers;

private:
    std::mutex m_lock;
    CPFMessaging* m_saved;
};

// One answer through the dispatcher; the recorded answers.
inline std::vector<Answer> Decode(const Bytes& answer)
{
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    return recorder.answers;
}

}  // namespace bgplearned_test
