#include "eChassisApi.h"

#include <map>
#include <mutex>

#include "ePHCommon.h"

namespace DllApi {

int HostSide::SendTlvToHost(int32_t, uint32_t, const uint8_t*) { return -1; }
int HostSide::SendConfigChunk(void*, const ConfigChunkRecord&) { return -1; }
int HostSide::RegisterStatGroups(const StatGroupsRecord&) { return -1; }
void HostSide::LogMsg(int32_t, const std::string&) {}
void HostSide::LibraryLog(const std::string&) {}
void HostSide::ProcessIGMPMessage(int32_t, int32_t) {}
void HostSide::DeliverToClients(int32_t, int32_t, const EmProto_eHal::EmProto_EOutgoingMessage&) {}
void HostSide::SendMsgToClient(const Client&, int32_t, const std::vector<uint8_t>&) {}
void HostSide::QueueForClient(const Client&, const std::vector<uint8_t>&) {}
void HostSide::SendMsgToSM(int32_t, int32_t, const std::vector<uint8_t>&) {}
void HostSide::EnableStatGroup(int32_t, const char*, bool) {}
void HostSide::SetIntegerStatValues(int32_t, uint32_t, const int32_t*, const int32_t*, bool) {}
void HostSide::SetIntegerLoopbackCommandValue(int32_t, int32_t) {}
void HostSide::HandleFinalStatus(const EmProto_EBlob&) {}

namespace {

// The process-wide state behind every ChassisApi object, created on first
// use.
struct Registry {
    struct Entry {
        ProtocolHandler::PHCommonBase* common = nullptr;
        ProtocolHandler::PHChassisBase* chassis = nullptr;
    };
    std::mutex lock;                        // guards every field below
    std::map<std::string, Entry> entries;   // names compared as C strings
    ProtocolHandler::PHChassisBase* interfaceTableChassis = nullptr;
    std::shared_ptr<HostSide> host;
    std::vector<int32_t> hostStatIds;
};

Registry& State()
{
    static Registry registry;
    return registry;
}

}  // namespace

ChassisApi& ChassisApi::Instance()
{
    static ChassisApi api;
    return api;
}

void ChassisApi::SetHandlerContext(const std::string& name, ProtocolHandler::PHCommonBase* handler)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    Registry::Entry& entry = r.entries[name];
    entry.common = handler;
    if (entry.chassis != nullptr) entry.chassis->SetCommonHandler(handler);
}

void ChassisApi::RegisterChassisHandler(const std::string& name, ProtocolHandler::PHChassisBase* handler)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    Registry::Entry& entry = r.entries[name];
    entry.chassis = handler;
    if (handler != nullptr && entry.common != nullptr) handler->SetCommonHandler(entry.common);
}

void ChassisApi::Unregister(const std::string& name)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    r.entries.erase(name);
}

ProtocolHandler::PHCommonBase* ChassisApi::FindCommonHandler(const char* name) const
{
    if (name == nullptr) return nullptr;
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.entries.find(name);
    return found != r.entries.end() ? found->second.common : nullptr;
}

ProtocolHandler::PHChassisBase* ChassisApi::FindChassisHandler(const char* name) const
{
    if (name == nullptr) return nullptr;
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.entries.find(name);
    return found != r.entries.end() ? found->second.chassis : nullptr;
}

void ChassisApi::SetInterfaceTableChassisHandler(ProtocolHandler::PHChassisBase* handler)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    r.interfaceTableChassis = handler;
}

ProtocolHandler::PHChassisBase* ChassisApi::GetInterfaceTableChassisHandler() const
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.interfaceTableChassis;
}

void ChassisApi::ForEachHandler(ProtocolHandler::PHCommonOperator& op) const
{
    std::vector<ProtocolHandler::PHCommonBase*> handlers;
    {
        Registry& r = State();
        std::lock_guard<std::mutex> guard(r.lock);
        for (const auto& [name, entry] : r.entries) {
            if (entry.common != nullptr) handlers.push_back(entry.common);
        }
    }
    for (ProtocolHandler::PHCommonBase* handler : handlers) op.Apply(*handler);
}

void ChassisApi::ForEachChassisHandler(const std::function<void(ProtocolHandler::PHChassisBase&)>& fn) const
{
    std::vector<ProtocolHandler::PHChassisBase*> handlers;
    {
        Registry& r = State();
        std::lock_guard<std::mutex> guard(r.lock);
        for (const auto& [name, entry] : r.entries) {
            if (entry.chassis != nullptr) handlers.push_back(entry.chassis);
        }
    }
    for (ProtocolHandler::PHChassisBase* handler : handlers) fn(*handler);
}

void ChassisApi::ForEachChassisHandler(ProtocolHandler::PHChassisOperator& op) const
{
    ForEachChassisHandler([&op](ProtocolHandler::PHChassisBase& handler) { op.Apply(handler); });
}

int ChassisApi::GetHandlerCount() const
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<int>(r.entries.size());
}

void ChassisApi::SetHost(std::shared_ptr<HostSide> host)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    r.host = std::move(host);
}

std::shared_ptr<HostSide> ChassisApi::Host() const
{
    static const std::shared_ptr<HostSide> none = std::make_shared<HostSide>();
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.host ? r.host : none;
}

int ChassisApi::SendInterfaceRequirements(int32_t hostHandle, uint32_t length, const uint8_t* data) const
{
    return Host()->SendTlvToHost(hostHandle, length, data);
}

int ChassisApi::SendConfigChunk(void* hostContext, const ConfigChunkRecord& chunk) const
{
    return Host()->SendConfigChunk(hostContext, chunk);
}

int ChassisApi::RegisterStatGroup(const StatGroupsRecord& groups) const
{
    return Host()->RegisterStatGroups(groups);
}

int32_t ChassisApi::GetRegisteredId(int32_t index) const
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    if (index < 0 || static_cast<size_t>(index) >= r.hostStatIds.size()) return -1;
    return r.hostStatIds[static_cast<size_t>(index)];
}

std::vector<int32_t> ChassisApi::GetHostStatIds() const
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.hostStatIds;
}

void ChassisApi::SetHostStatIds(std::vector<int32_t> ids)
{
    Registry& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    r.hostStatIds = std::move(ids);
}

}  // namespace DllApi
