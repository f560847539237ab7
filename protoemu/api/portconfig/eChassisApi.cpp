#include "eChassisApi.h"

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

ChassisApi& ChassisApi::Instance()
{
    static ChassisApi api;
    return api;
}

void ChassisApi::RegisterCommonHandler(const std::string& name, ProtocolHandler::PHCommonBase* handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Entry& entry = m_entries[name];
    entry.common = handler;
    if (entry.chassis != nullptr) entry.chassis->SetCommonHandler(handler);
}

void ChassisApi::RegisterChassisHandler(const std::string& name, ProtocolHandler::PHChassisBase* handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Entry& entry = m_entries[name];
    entry.chassis = handler;
    if (handler != nullptr && entry.common != nullptr) handler->SetCommonHandler(entry.common);
}

void ChassisApi::Unregister(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.erase(name);
}

ProtocolHandler::PHCommonBase* ChassisApi::FindCommonHandler(const char* name) const
{
    if (name == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second.common : nullptr;
}

ProtocolHandler::PHChassisBase* ChassisApi::FindChassisHandler(const char* name) const
{
    if (name == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second.chassis : nullptr;
}

void ChassisApi::SetInterfaceTableChassisHandler(ProtocolHandler::PHChassisBase* handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_interfaceTableChassis = handler;
}

ProtocolHandler::PHChassisBase* ChassisApi::GetInterfaceTableChassisHandler() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_interfaceTableChassis;
}

void ChassisApi::ForEachCommonHandler(ProtocolHandler::PHCommonOperator& op) const
{
    std::vector<ProtocolHandler::PHCommonBase*> handlers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [name, entry] : m_entries) {
            if (entry.common != nullptr) handlers.push_back(entry.common);
        }
    }
    for (ProtocolHandler::PHCommonBase* handler : handlers) op.Apply(*handler);
}

void ChassisApi::ForEachChassisHandler(const std::function<void(ProtocolHandler::PHChassisBase&)>& fn) const
{
    std::vector<ProtocolHandler::PHChassisBase*> handlers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [name, entry] : m_entries) {
            if (entry.chassis != nullptr) handlers.push_back(entry.chassis);
        }
    }
    for (ProtocolHandler::PHChassisBase* handler : handlers) fn(*handler);
}

void ChassisApi::ForEachChassisHandler(ProtocolHandler::PHChassisOperator& op) const
{
    ForEachChassisHandler([&op](ProtocolHandler::PHChassisBase& handler) { op.Apply(handler); });
}

size_t ChassisApi::GetCommonHandlerCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void ChassisApi::SetHost(std::shared_ptr<HostSide> host)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_host = std::move(host);
}

std::shared_ptr<HostSide> ChassisApi::Host() const
{
    static const std::shared_ptr<HostSide> none = std::make_shared<HostSide>();
    std::lock_guard<std::mutex> guard(m_lock);
    return m_host ? m_host : none;
}

int ChassisApi::SendTlvToHost(int32_t hostHandle, uint32_t length, const uint8_t* data) const
{
    return Host()->SendTlvToHost(hostHandle, length, data);
}

int ChassisApi::SendConfigChunk(void* hostContext, const ConfigChunkRecord& chunk) const
{
    return Host()->SendConfigChunk(hostContext, chunk);
}

int ChassisApi::RegisterStatGroups(const StatGroupsRecord& groups) const
{
    return Host()->RegisterStatGroups(groups);
}

int32_t ChassisApi::GetHostStatId(int32_t index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_hostStatIds.size()) return -1;
    return m_hostStatIds[static_cast<size_t>(index)];
}

std::vector<int32_t> ChassisApi::GetHostStatIds() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hostStatIds;
}

void ChassisApi::SetHostStatIds(std::vector<int32_t> ids)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_hostStatIds = std::move(ids);
}

}  // namespace DllApi
