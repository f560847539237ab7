// Shared fixtures of the MPLS OAM tests: archives and commands, a port
// whose host callbacks record what the library sends it, a recording CPF
// messaging object, a private network namespace and the test root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "MVSequenceBuilder.h"
#include "MVValueSequence.h"
#include "configCommandTestSupport.h"
#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eSettings.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace lspoamtest {

using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::ReadBack;
using configtest::Reader;
using configtest::Writer;

inline EmProto_EArchive Reader(const std::string& text)
{
    return Reader(EmProto_EBlob(text.data(), static_cast<unsigned>(text.size())));
}

// The data of a field edit: one value in its archive form.
template <typename T>
EmProto_EBlob Value(const T& value)
{
    EmProto_EArchive ar = Writer();
    if constexpr (requires { value.SerializeOut(ar); }) {
        value.SerializeOut(ar);
    } else {
        ar << value;
    }
    return ar.GetBuffer();
}

inline EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& v, uint16_t w)
{
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}

inline void Put32(Bytes& v, uint32_t w)
{
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(w >> s));
}

inline uint32_t Get32(const Bytes& v, std::size_t at)
{
    return (uint32_t{v[at]} << 24) | (uint32_t{v[at + 1]} << 16) | (uint32_t{v[at + 2]} << 8) | v[at + 3];
}

inline uint16_t Get16(const Bytes& v, std::size_t at) { return static_cast<uint16_t>((v[at] << 8) | v[at + 1]); }

inline Bytes ByteFile(const std::string& name)
{
    return EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/" + name));
}

// What the port hands its host: events and trace lines.
struct RecordingHost {
    std::mutex lock;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    std::vector<std::string> lines;

    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<RecordingHost*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->events.push_back(message);
        return true;
    }
    static bool OnText(const char* text, void* user)
    {
        auto* self = static_cast<RecordingHost*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->lines.emplace_back(text);
        return true;
    }
    void Attach(EPort& port)
    {
        EPortCallbacks callbacks;
        callbacks.sendEvent = &OnEvent;
        callbacks.traceText = &OnText;
        callbacks.userData = this;
        port.SetCallbackTable(callbacks);
    }
    std::size_t EventCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }
    // The protocol message inside the index-th event.
    EmProto_eHal::EmProto_EOutgoingProtocolMessage Protocol(std::size_t index)
    {
        std::lock_guard<std::mutex> guard(lock);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
        EmProto_EArchive ar = Reader(events.at(index).GetData());
        ar >> inner;
        return inner;
    }
    bool Has(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) ++n;
        }
        return n;
    }
};

// The learned-information tables handed to CPF messaging.
struct LearnedTables {
    uint32_t port = 0;
    int kind = 0;
    std::vector<uint32_t> ids;
    int complete = -1;
    std::vector<std::string> tables;  // "name:rows"
    std::map<std::string, std::vector<std::string>> cells;  // "table/column" -> formatted values
};

struct CpfRecorder : CPFMessaging {
    std::mutex lock;
    std::vector<LearnedTables> answers;

    int SendLearnedInfo(uint32_t port, int kind, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int complete) override;
    std::vector<LearnedTables> Answers()
    {
        std::lock_guard<std::mutex> guard(lock);
        return answers;
    }
};

inline int CpfRecorder::SendLearnedInfo(uint32_t port, int kind, const std::vector<uint32_t>& ids,
                                         const EmProto_eHal::ECPFEmLearnedInfoDB& db, int complete)
{
    LearnedTables answer;
    answer.port = port;
    answer.kind = kind;
    answer.ids = ids;
    answer.complete = complete;
    for (const char* name : {"LspoamLspPingLearnedInfo", "LspoamMplsBfdLearnedInfo", "LspoamSbfdLearnedInfo",
                             "lspoamSbfdResponderLearnedInfo"}) {
        const auto table = db.GetTable(name);
        if (!table) continue;
        std::size_t rows = 0;
        for (std::size_t i = 0; i < table->GetColumnCount(); ++i) {
            const auto column = table->GetColumnAt(i);
            MVSequenceBuilder& builder = *column->GetBuilder();
            const MVValueSequence values = builder->Get();
            rows = values.GetCount();
            auto walk = values.GetEnumerator();
            std::vector<std::string>& texts = answer.cells[std::string(name) + "/" + column->GetName()];
            while (walk.MoveNext()) texts.push_back(walk.Current().Format(builder.GetMultiValueFormat()));
        }
        answer.tables.push_back(std::string(name) + ":" + std::to_string(rows));
    }
    std::lock_guard<std::mutex> guard(lock);
    answers.push_back(answer);
    return 0;
}

// A temporary path root for the test, with the port-card folders the MPLS
// OAM handler uses.
class TestRoot : public testsupport::TemporaryRoot {
public:
    TestRoot() : TemporaryRoot({"/var/log", "/bin", "/proc/sys/net/ovcap", "/proc/net", "/opt"}, "lspoamtest") {}
};

// The port's filter command, as the recording command under the test root
// (its calls go to "/var/log/filter.log" there), found first on the path.
class FilterCommand {
public:
    explicit FilterCommand(const TestRoot& root) : m_root(root)
    {
        std::filesystem::copy_file(testsupport::BuildPath(PROTOEMU_SIMCMD), root.Path() + "/bin/filter",
                                   std::filesystem::copy_options::overwrite_existing);
        const char* path = std::getenv("PATH");
        m_oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (root.Path() + "/bin:" + m_oldPath).c_str(), 1);
    }
    ~FilterCommand() { ::setenv("PATH", m_oldPath.c_str(), 1); }
    FilterCommand(const FilterCommand&) = delete;
    FilterCommand& operator=(const FilterCommand&) = delete;
    std::string Calls() const { return m_root.Read("/var/log/filter.log"); }

private:
    const TestRoot& m_root;
    std::string m_oldPath;
};

}  // namespace lspoamtest
