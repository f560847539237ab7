// A CPF messaging object that keeps what the handlers of a CPF port hand
// it: each learned-information answer (port, protocol, id path, the
// database's two words, the completion flag, the tables as XML and each
// table's two status flags), and
// the process's messaging is the recorder while a RecordingCPFScope lives.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"

namespace testsupport {

struct RecordedLearnedInfo {
    uint32_t port = 0;
    int protocol = 0;
    std::vector<uint32_t> ids;
    int32_t firstWord = 0;
    int32_t secondWord = 0;
    int last = 0;
    std::string xml;
    // Table name -> its first and second status flag.
    std::map<std::string, std::pair<bool, bool>> flags;
};

class RecordingCPFMessaging : public CPFMessaging {
public:
    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        RecordedLearnedInfo answer;
        answer.port = port;
        answer.protocol = protocol;
        answer.ids = ids;
        answer.firstWord = db.GetFirstWord();
        answer.secondWord = db.GetSecondWord();
        answer.last = last;
        std::ostringstream xml;
        db.WriteXml(xml);
        answer.xml = xml.str();
        for (const std::string& name : db.GetTableNames()) {
            const auto table = db.GetTable(name);
            answer.flags[name] = {table->GetStatusFlag(), table->GetSecondStatusFlag()};
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_learned.push_back(std::move(answer));
        return 0;
    }

    std::vector<RecordedLearnedInfo> Learned()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_learned;
    }

private:
    std::mutex m_lock;  // the handlers call from their link threads
    std::vector<RecordedLearnedInfo> m_learned;
};

class RecordingCPFScope {
public:
    RecordingCPFScope() : m_saved(EmProto_GetCPFMessaging()) { EmProto_SetCPFMessaging(&recorder); }
    ~RecordingCPFScope() { EmProto_SetCPFMessaging(m_saved); }
    RecordingCPFScope(const RecordingCPFScope&) = delete;
    RecordingCPFScope& operator=(const RecordingCPFScope&) = delete;

    RecordingCPFMessaging recorder;

private:
    CPFMessaging* m_saved;
};

}  // namespace testsupport
