// The OSPF handler against its outside world: a port (with its protocol
// server, OSPF tree and interface table) whose host is the recording stand-in,
// and a handler whose engine registry and posts stay in the test: engines
// are registered without events, and every post is recorded as text.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostReplies.h"
#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eESData.h"
#include "eEngineEventData.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOSPFLabelRecords.h"
#include "eOSPFLearnedConfig.h"
#include "eOSPFProtocol.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eSettings.h"
#include "eTrace.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace ospfhandlertest {

// Text lines a test expects, in order.
using Lines = std::vector<std::string>;

using Path = EmProto_EComponentId;

inline Path P(const char* dotted)
{
    return Path(dotted);
}

template <typename T>
void ReadBlob(T& value, const EmProto_EBlob& blob)
{
    testsupport::ReadArchived(value, blob);
}

// The body of a request naming an object: a blob whose own archive holds
// the object's path and a 32-bit value.
inline EmProto_EBlob PathRequest(const char* dotted, uint32_t value)
{
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeStoring);
    P(dotted).SerializeOut(inner);
    inner << value;
    EmProto_EBlob blob;
    inner.GetBlob(blob);
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    outer << blob;
    EmProto_EBlob data;
    outer.GetBlob(data);
    return data;
}

// A client's request for the learned information of an object (message
// 101, subtype 1).
inline EmProto_eHal::EmProto_EProtocolMessage LearnedInfoRequest(const char* dotted)
{
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.Set(101, PathRequest(dotted, 0));
    m.SetSubType(1);
    return m;
}

// One port with its host record and the global OSPF statistics list, with
// the helpers that fill its OSPF configuration.
struct OspfPort : testsupport::PortLab<EOSPFServer> {
    explicit OspfPort(uint32_t number = 3) : PortLab(number, "OSPF") {}
    EOSPFServer& Server() { return Root(); }
    uint32_t AddRouter(bool enabled)
    {
        EOSPFRouter router;
        router.SetEnabled(enabled);
        return Server().AddRouter(router);
    }
    EOSPFRouter& Router(uint32_t r) { return *dynamic_cast<EOSPFRouter*>(Server().GetRouterList().GetByID(r)); }
    // An interface of the router; connected to the port interface when
    // `item` is not 0.
    uint32_t AddInterface(uint32_t r, bool enabled, uint32_t item = 0)
    {
        EOSPFInterface iface;
        iface.SetEnabled(enabled);
        const uint32_t id = Router(r).AddInterface(iface);
        EOSPFInterface& added = Interface(r, id);
        if (item != 0) {
            added.SetConnected(true);
            added.GetInterfaceAccessor().SetIds({item});
        }
        return id;
    }
    EOSPFInterface& Interface(uint32_t r, uint32_t i)
    {
        return *dynamic_cast<EOSPFInterface*>(Router(r).GetInterfaceList().GetByID(i));
    }
};

// An event-service record for the objects (full paths), event and instance.
inline EmProto_EESData Request(uint32_t event, uint32_t instance, const std::vector<Path>& objects,
                               uint32_t flag = EOSPFProtocolHandler::kESFlagPending)
{
    EmProto_EESData record;
    record.event = event;
    record.instance = instance;
    record.flag = flag;
    for (const Path& path : objects) {
        EmProto_EMultiComponentId multi;
        multi.AddComponentId(path);
        record.components.push_back(multi);
    }
    return record;
}

// The handler with its engines and posts kept in the test.
class RecordingHandler : public EOSPFProtocolHandler {
public:
    RecordingHandler(EPort* port, EmProto_EStatList* stats) : EOSPFProtocolHandler(port, stats) {}
    ~RecordingHandler() override
    {
        EmProto_EAutoLock guard(m_stateMachineLock);
        m_stateMachines.clear();
    }

    // The engines are the test's: the generator never sees them.
    void Stop() override
    {
        {
            EmProto_EAutoLock guard(m_stateMachineLock);
            m_stateMachines.clear();
        }
        EOSPFProtocolHandler::Stop();
    }

    bool AddStateMachine(const Path& path, EEventListener* listener) override
    {
        Record("start " + path.ToString());
        std::lock_guard<std::mutex> guard(m_lock);
        m_owned.emplace_back(listener);
        EmProto_EAutoLock registry(m_stateMachineLock);
        m_stateMachines[path] = listener;
        return true;
    }
    bool RemoveStateMachine(const Path& path) override
    {
        Record("stop " + path.ToString());
        EmProto_EAutoLock registry(m_stateMachineLock);
        m_stateMachines.erase(path);
        return true;
    }
    void PostCommandEvent(uint16_t kind, const Path& path, const Path* ids) override
    {
        Record(std::to_string(kind) + " " + path.ToString() + " " + (ids != nullptr ? ids->ToString() : "-"));
    }
    void PostEvent(uint16_t kind, const Path& path) override
    {
        Record(std::to_string(kind) + " " + path.ToString());
    }
    void PostEventWithData(uint16_t kind, const Path& path, EEventData* data) override
    {
        std::string text = std::to_string(kind) + " " + path.ToString();
        if (auto* es = dynamic_cast<EEventDataEventScheduler*>(data)) {
            text += " es " + es->target.ToString() + " event " + std::to_string(es->request.event);
        }
        Record(text);
        std::lock_guard<std::mutex> guard(m_lock);
        m_data.emplace_back(data);
    }

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> out;
        out.swap(m_posts);
        return out;
    }
    std::vector<std::unique_ptr<EEventData>> TakeData()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::unique_ptr<EEventData>> out;
        out.swap(m_data);
        return out;
    }

    // The link-state database the replies read, by engine path: the LSAs
    // given, or `count` router LSAs of advertising routers 1, 2, ...
    std::map<std::string, unsigned> lsaCounts;
    std::map<std::string, std::vector<std::shared_ptr<EOSPFLSABase>>> databases;
    std::vector<std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB>> learnedCopies;
    int batchesAsked = 0;
    // Label-record blocks: client, records, last flag.
    struct RecordBlock {
        int client;
        std::vector<EOSPFLabelRecord> records;
        bool last;
    };
    std::vector<RecordBlock> recordBlocks;
    bool keepLearned = false;
    std::vector<std::pair<std::string, bool>> learnedInfo;  // table rows, last flag
    std::vector<std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB>> learnedDatabases;

protected:
    bool HasLSAs(EOSPFStateMachine& engine) override
    {
        const std::string path = engine.GetIdPath().ToString();
        return lsaCounts[path] != 0 || !databases[path].empty();
    }
    bool GetLSABatch(EOSPFStateMachine& engine, EOSPFLearnedConfig& batch, uint32_t start, uint32_t max) override
    {
        ++batchesAsked;
        const std::string path = engine.GetIdPath().ToString();
        if (!databases[path].empty()) {
            const auto& lsas = databases[path];
            if (start >= lsas.size()) return false;
            batch.Clear();
            batch.SetTotal(static_cast<int32_t>(lsas.size()));
            batch.SetOffset(static_cast<int32_t>(start));
            for (uint32_t i = start; i < lsas.size() && i - start < max; ++i) batch.AddLSA(*lsas[i], 0);
            return true;
        }
        const unsigned total = lsaCounts[path];
        if (start >= total) return false;
        batch.Clear();
        batch.SetTotal(static_cast<int32_t>(total));
        batch.SetOffset(static_cast<int32_t>(start));
        for (uint32_t i = start; i < total && i - start < max; ++i) {
            EOSPFLSARouter lsa;
            lsa.GetHeader().lsType = 1;
            lsa.GetHeader().advertisingRouter = htonl(i + 1);
            lsa.GetHeader().linkStateId = htonl(i + 1);
            batch.AddLSA(lsa, static_cast<uint16_t>(i % 3600));
        }
        return true;
    }
    void SendLearnedInfo(const Path& path, const EmProto_eHal::ECPFEmLearnedInfoDB& db, bool last) override
    {
        auto table = db.GetTable(kHeaderTableName);
        const size_t rows = table ? table->GetRows().size() : 0;
        std::lock_guard<std::mutex> guard(m_lock);
        learnedInfo.emplace_back(path.ToString() + " rows " + std::to_string(rows), last);
        if (keepLearned) {
            // The reply is the caller's; the test keeps its XML form.
            auto copy = std::make_shared<EmProto_eHal::ECPFEmLearnedInfoDB>(db);
            learnedCopies.push_back(copy);
        }
    }

    void SendLearnedRecords(int client, const std::vector<EOSPFLabelRecord>& records, bool last) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        recordBlocks.push_back({client, records, last});
    }

private:
    void Record(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posts.push_back(text);
    }

    std::mutex m_lock;  // guards the fields below
    std::vector<std::string> m_posts;
    std::vector<std::unique_ptr<EEventListener>> m_owned;
    std::vector<std::unique_ptr<EEventData>> m_data;
};

// A temporary path root for the tests that touch files or the NSM socket.
using testsupport::TemporaryRoot;

}  // namespace ospfhandlertest
