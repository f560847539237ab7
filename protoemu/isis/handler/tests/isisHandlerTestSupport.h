// The IS-IS handler against its outside world: a port (with its protocol
// server, IS-IS tree and interface table) whose host is the recording
// stand-in, and a handler whose database registry and posts stay in the
// test: databases are registered without events, and every post is
// recorded as one line of text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostReplies.h"
#include "eArchive.h"
#include "eConfigEvent.h"
#include "eESData.h"
#include "eEngineEventData.h"
#include "eEventDataISIS.h"
#include "eISISInterface.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocol.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eTrace.h"

namespace isishandlertest {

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

// One port with its host record and the port's IS-IS statistics list.
struct PortLab {
    EmProto_SimHost::PortRecord host;
    EPort port;
    EmProto_EStatList stats{EmProto_EStatId("EHAL", "ISIS")};

    explicit PortLab(uint32_t number = 3)
    {
        port.SetPortNumber(number);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        CreateTrace("ISIS", port.GetTracer())->SetLevel(kTraceLowDebug, false);
        for (int32_t id = 0; id <= 17; ++id) stats.SetStat(id, 7);
    }
    EISISServer& Server() { return *GetISISServer(port.GetProtocolServer()); }
    uint32_t AddRouter(bool enabled)
    {
        ELSRouter plain;
        plain.SetEnabled(enabled);
        return Server().AddRouter(plain);
    }
    EISISRouter& Router(uint32_t r) { return *Server().FindRouter(P(("0.1." + std::to_string(r)).c_str()), 2); }
    // An interface of the router at these levels; connected to a new port
    // interface when `connected`.
    uint32_t AddInterface(uint32_t r, bool enabled, int level, bool connected)
    {
        EISISInterface iface;
        iface.SetEnabled(enabled);
        const uint32_t id = Router(r).AddInterface(iface);
        EISISInterface& added = Interface(r, id);
        added.SetLevel(level);
        if (connected) {
            EmProto_EInterfaceItem item;
            item.SetEnabled(true);
            item.SetDescription("eth" + std::to_string(id));
            EmProto_EInterfaceTable* table = port.GetProtocolServer().GetInterfaceTable();
            Server().SetInterfaceTable(table);
            const uint32_t itemId = table->AddInterface(item);
            added.SetConnected(true);
            added.GetInterfaceAccessor().SetIds({itemId});
        }
        return id;
    }
    EISISInterface& Interface(uint32_t r, uint32_t i)
    {
        return *Server().FindInterface(P(("0.1." + std::to_string(r) + ".1." + std::to_string(i)).c_str()), 2);
    }
    // The event-service replies the host got, as "instance:result:text".
    Lines Replies()
    {
        return testsupport::EventServiceReplies(host.Events());
    }
};

// What a post carried, as text.
inline std::string DescribeData(const EEventData* data)
{
    if (data == nullptr) return "";
    if (auto* c = dynamic_cast<const EEventDataCommand*>(data)) {
        Path target;
        c->GetTarget(target);
        return " " + target.ToString();
    }
    if (auto* es = dynamic_cast<const EEventDataEventScheduler*>(data)) {
        return " es " + es->target.ToString() + " event " + std::to_string(es->request.event);
    }
    if (auto* i = dynamic_cast<const EEventDataISISInterface*>(data)) {
        return " if " + i->GetName() + " " + std::to_string(i->GetLinkValue()) + " " +
               std::to_string(i->GetSystemIndex()) + " " + std::to_string(i->GetFlags()) + " " +
               i->GetAddress().EmProto_EIPAddress::ToString() + "/" + std::to_string(i->GetAddress().GetPrefixLength());
    }
    if (auto* b = dynamic_cast<const EEventDataBFDLinkDown*>(data)) {
        return " bfd " + b->GetPeerAddress().ToString() + " " + std::to_string(b->GetKind());
    }
    if (auto* s = dynamic_cast<const EEventSRLabelRequest*>(data)) {
        return " sr " + s->GetPrefix().EmProto_EIPAddress::ToString() + "/" +
               std::to_string(s->GetPrefix().GetPrefixLength()) + " " + std::to_string(s->GetValue());
    }
    if (auto* r = dynamic_cast<const EEventDataLSDBClientRegisterEvent*>(data)) {
        return " client " + std::to_string(r->GetThreadIndex());
    }
    if (auto* n = dynamic_cast<const EEventDataSendResponseToNSM*>(data)) {
        std::string ids;
        for (const Path& p : n->GetComponentIds()) ids += " " + p.ToString();
        return " response " + std::to_string(n->GetFlags()) + " " + std::to_string(n->GetRequestId()) + " " +
               n->GetName() + " " + std::to_string(n->GetDataLength()) + ids;
    }
    if (auto* b = dynamic_cast<const EEventDataBgpToIgpSRv6SIDMsg*>(data)) {
        return " sid " + std::to_string(b->prefixLength) + " " + std::to_string(b->metric) + " " +
               std::to_string(b->count) + " " + b->firstPrefix.ToString() + " " + (b->upDown ? "u" : "-") +
               (b->external ? "e" : "-") + " " + b->step.ToString();
    }
    if (auto* e = dynamic_cast<const EISISLinkStateDB::EEventDataISISSMAdd*>(data)) {
        return e->stateMachine != nullptr && e->stateMachine->HasTwin() ? " engine twin" : " engine";
    }
    return " data";
}

// The handler with its databases and posts kept in the test.
class RecordingHandler : public EISISProtocolHandler {
public:
    RecordingHandler(EPort* port, EmProto_EStatList* stats) : EISISProtocolHandler(port, stats) {}
    ~RecordingHandler() override
    {
        EISISProtocolHandler::Stop();
        {
            EmProto_EAutoLock guard(m_stateMachineLock);
            m_stateMachines.clear();
        }
        // Engines before the databases they point to.
        m_data.clear();
        m_owned.clear();
    }
    void Stop() override
    {
        {
            EmProto_EAutoLock guard(m_stateMachineLock);
            m_stateMachines.clear();
        }
        EISISProtocolHandler::Stop();
    }

    bool AddStateMachine(const Path& path, EEventListener* listener) override
    {
        Record("add " + path.ToString());
        std::lock_guard<std::mutex> guard(m_lock);
        m_owned.emplace_back(listener);
        EmProto_EAutoLock registry(m_stateMachineLock);
        m_stateMachines[path] = listener;
        return true;
    }
    bool RemoveStateMachine(const Path& path) override
    {
        Record("remove " + path.ToString());
        EmProto_EAutoLock registry(m_stateMachineLock);
        m_stateMachines.erase(path);
        return true;
    }
    void PostCommandEvent(uint16_t kind, const Path& path, const Path* ids) override
    {
        Record(std::to_string(kind) + " " + path.ToString() + " " + (ids != nullptr ? ids->ToString() : "-"));
    }
    void PostEvent(uint16_t kind, const Path& path) override { Record(std::to_string(kind) + " " + path.ToString()); }
    void PostEventWithData(uint16_t kind, const Path& path, EEventData* data) override
    {
        Record(std::to_string(kind) + " " + path.ToString() + DescribeData(data));
        if (onPostWithData) return onPostWithData(kind, path, data);
        std::lock_guard<std::mutex> guard(m_lock);
        m_data.emplace_back(data);
    }
    // Set before the first post: where the posts with data go once
    // recorded (it takes the data), for a test whose database runs them:
    // the handler's own post to its generator, or the thread that plays the
    // database's dispatcher.
    std::function<void(uint16_t kind, const Path& path, EEventData* data)> onPostWithData;
    void WaitForNSMEntry(uint64_t ms) override
    {
        ++waits;
        waitedMs += ms;
        if (onWait) onWait(waits);
    }

    // Hardware transmit time stamps, as the port kernel would report them.
    bool TimestampsSupported(ov_cpdp_db*) override { return timestamps; }
    bool timestamps = false;

    Lines Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Lines out;
        out.swap(m_posts);
        return out;
    }
    // Distinct data objects posted so far.
    std::vector<const EEventData*> Data()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<const EEventData*> out;
        for (const auto& d : m_data) out.push_back(d.get());
        return out;
    }

    int waits = 0;
    uint64_t waitedMs = 0;
    std::function<void(int)> onWait;

    void Record(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posts.push_back(line);
    }

private:
    std::mutex m_lock;
    Lines m_posts;
    std::vector<std::unique_ptr<EEventData>> m_data;
    std::vector<std::unique_ptr<EEventListener>> m_owned;
};

// A configuration event of a command type for the objects.
inline EmProto_eHal::EmProto_ConfigEvent Config(int type, const std::vector<Path>& objects, const Path& fields = Path())
{
    EmProto_eHal::EmProto_ConfigEvent event;
    event.SetCommandType(type);
    EmProto_EMultiComponentId multi;
    for (const Path& p : objects) multi.AddComponentId(p);
    event.SetMultiComponentId(multi);
    event.SetComponentId(fields);
    return event;
}

// An event-service record for the objects, event and instance.
inline EmProto_EESData Request(uint32_t event, uint32_t instance, const std::vector<Path>& objects,
                               uint32_t flag = EISISProtocolHandler::kESFlagReply)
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

}  // namespace isishandlertest
