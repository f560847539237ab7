#include "ePHCommon.h"

#include <cstring>

#include "eArchive.h"
#include "eChassisApi.h"
#include "eConfigPort.h"
#include "eInterfaceRequirements.h"

namespace ProtocolHandler {

void PHChassisBase::ApplyEdits(EConfigPort&, const EmProto_eHal::EmProto_ETableMessage&, int&) {}

ProtocolConfig::Owner* PHChassisBase::GetOwner(EConfigPort& port)
{
    return port.FindOwner(m_name);
}

void PHChassisBase::AddFilters(EConfigPort&, ETlvFilterManager&) {}
void PHChassisBase::RemoveFilters(EConfigPort&, ETlvFilterManager&) {}

// --- chunks ---------------------------------------------------------------------------

void BuildConfigChunk(const char* name, const EmProto_EArchive& body, EmProto_EBlob& chunk)
{
    const std::string text = name != nullptr ? name : "";
    std::vector<uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    EmProto_EBlob archived;
    body.GetBlob(archived);
    const auto* data = static_cast<const uint8_t*>(archived.GetData());
    if (data != nullptr) bytes.insert(bytes.end(), data, data + archived.GetSize());
    chunk.Assign(bytes.data(), static_cast<unsigned>(bytes.size()));
}

const char* GetConfigChunkName(int32_t length, const uint8_t* data)
{
    return ParseConfigChunkHeader(length, data);
}

const char* ParseConfigChunkHeader(int32_t& length, const uint8_t*& data)
{
    // The chunk comes from the host: the word and the whole name, with its
    // terminating zero, must lie within the chunk.
    constexpr int32_t kWord = 4;
    if (data == nullptr || length < kWord + 1) return nullptr;
    if (data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0) return nullptr;
    const auto* name = reinterpret_cast<const char*>(data + kWord);
    const void* end = std::memchr(name, 0, static_cast<size_t>(length - kWord));
    if (end == nullptr) return nullptr;
    const int32_t header = kWord + static_cast<int32_t>(static_cast<const char*>(end) - name) + 1;
    data += header;
    length -= header;
    return name;
}

void SendHandlerChunk(PHCommonBase& handler, ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle)
{
    EmProto_EBlob chunk;
    handler.GetConfigChunk(common, chunk);
    DllApi::ConfigChunkRecord record;
    record.hostHandle = hostHandle;
    record.byteCount = chunk.GetSize();
    record.data = chunk.GetData();
    DllApi::ChassisApi::Instance().SendConfigChunk(hostContext, record);
}

uint8_t GetActiveState(PHCommonBase& handler, ProtocolConfig::PortCommon& common)
{
    StatusRecord status;
    status.common = &common;
    handler.GetStatus(status);
    return status.active;
}

uint8_t HasStatistics(PHCommonBase& handler, ProtocolConfig::PortCommon& common)
{
    StatusRecord status;
    status.common = &common;
    handler.GetStatus(status);
    return status.hasStatistics;
}

// --- owner-backed common handler ------------------------------------------------------

PHOwnerCommonHandler::PHOwnerCommonHandler(std::string name, bool alwaysStatistics, std::vector<int32_t> statIndices,
                                           bool reportsActive, RequirementCollector collector)
    : m_name(std::move(name)),
      m_alwaysStatistics(alwaysStatistics),
      m_statIndices(std::move(statIndices)),
      m_reportsActive(reportsActive),
      m_collector(collector)
{
}

ProtocolConfig::Owner* PHOwnerCommonHandler::OwnerOf(ProtocolConfig::PortCommon& common) const
{
    return common.GetPort().FindOwner(m_name);
}

void PHOwnerCommonHandler::SendDownConfig(ProtocolConfig::PortCommon&, std::list<EmProto_eHal::EmProto_EMessage>&) {}

void PHOwnerCommonHandler::SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle)
{
    SendHandlerChunk(*this, common, hostContext, hostHandle);
}

void PHOwnerCommonHandler::GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    if (ProtocolConfig::Owner* owner = OwnerOf(common)) owner->SerializeOut(ar);
    BuildConfigChunk(m_name.c_str(), ar, chunk);
}

void PHOwnerCommonHandler::ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* body)
{
    ProtocolConfig::Owner* owner = OwnerOf(common);
    if (owner == nullptr) return;
    EmProto_EArchive ar;
    ar.SetBuffer(length > 0 ? static_cast<unsigned>(length) : 0u, body, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    owner->SerializeIn(ar);
}

void PHOwnerCommonHandler::GetStatIndices(std::vector<int32_t>& indices)
{
    indices.insert(indices.end(), m_statIndices.begin(), m_statIndices.end());
}

void PHOwnerCommonHandler::Clear(ProtocolConfig::PortCommon& common)
{
    if (ProtocolConfig::Owner* owner = OwnerOf(common)) owner->ResetRoot();
}

void PHOwnerCommonHandler::SendInterfaceRequirements(ProtocolConfig::PortCommon& common, int32_t hostHandle)
{
    CInterfaceRequirementsList list(hostHandle);
    if (m_collector != nullptr) m_collector(common, list);
    PublishInterfaceRequirements(list);
}
void PHOwnerCommonHandler::Initialize(ProtocolConfig::PortCommon&) {}

void PHOwnerCommonHandler::GetStatus(StatusRecord& status)
{
    ProtocolConfig::Owner* owner = status.common != nullptr ? OwnerOf(*status.common) : nullptr;
    const uint8_t enabled = owner != nullptr && owner->IsEnabled() ? 1 : 0;
    status.enabled = enabled;
    status.active = m_reportsActive ? enabled : 0;
    status.hasStatistics = m_alwaysStatistics || (status.common != nullptr && status.common->portLocalCpu) ? 1 : 0;
}

// --- operators and procedures ---------------------------------------------------------

StatGroupSetupAccumulatorOp::StatGroupSetupAccumulatorOp(ProtocolConfig::PortCommon& common, size_t handlerCount)
    : m_common(common),
      m_names(handlerCount, nullptr),
      m_firstIndex(handlerCount, 0),
      m_counts(handlerCount, 0),
      m_active(handlerCount, 0)
{
    m_common.statGroupIds.clear();
    m_common.statGroupIds.reserve(handlerCount);
}

void StatGroupSetupAccumulatorOp::Apply(PHCommonBase& handler)
{
    if (HasStatistics(handler, m_common) == 0) return;
    // The registry may have grown since the count was taken.
    if (static_cast<size_t>(m_groupCount) >= m_names.size()) return;
    const size_t first = m_indices.size();
    handler.GetStatIndices(m_indices);
    if (m_indices.size() == first) return;
    m_common.statGroupIds.push_back({{}, handler.GetName()});
    const auto group = static_cast<size_t>(m_groupCount);
    m_names[group] = handler.GetName();
    m_firstIndex[group] = static_cast<int32_t>(first);
    m_active[group] = GetActiveState(handler, m_common);
    m_counts[group] = static_cast<int32_t>(m_indices.size() - first);
    ++m_groupCount;
}

void SendConfigToHost(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle)
{
    SendConfigChunkOp op(common, hostContext, hostHandle);
    DllApi::ChassisApi::Instance().ForEachCommonHandler(op);
    DllApi::ConfigChunkRecord end;
    end.hostHandle = hostHandle;
    DllApi::ChassisApi::Instance().SendConfigChunk(hostContext, end);
}

void ClearAllConfig(ProtocolConfig::PortCommon& common)
{
    ClearOp op(common);
    DllApi::ChassisApi::Instance().ForEachCommonHandler(op);
}

int ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* data, ApplyChunkResult& result)
{
    const char* name = ParseConfigChunkHeader(length, data);
    if (name == nullptr) return -1;
    PHCommonBase* handler = DllApi::ChassisApi::Instance().FindCommonHandler(name);
    if (handler == nullptr) return 0;
    const uint8_t before = GetActiveState(*handler, common);
    handler->ApplyConfigChunk(common, length, data);
    const uint8_t after = GetActiveState(*handler, common);
    result.name = handler->GetName();
    if (before != after) {
        result.changed = 1;
        result.newActive = after;
    }
    return 0;
}

void SetupStatGroups(ProtocolConfig::PortCommon& common, int32_t hostHandle)
{
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    StatGroupSetupAccumulatorOp op(common, api.GetCommonHandlerCount());
    api.ForEachCommonHandler(op);
    std::vector<int32_t>& indices = op.Indices();
    for (int32_t& index : indices) index = api.GetHostStatId(index);
    const auto groups = static_cast<size_t>(op.GroupCount());
    std::vector<const int32_t*> ids(groups, nullptr);
    for (size_t i = 0; i < groups; ++i) ids[i] = indices.data() + op.FirstIndex()[i];
    if (groups == 0) return;
    DllApi::StatGroupsRecord record;
    record.hostHandle = hostHandle;
    record.groupCount = op.GroupCount();
    record.names = op.Names().data();
    record.activeFlags = op.Active().data();
    record.counts = op.Counts().data();
    record.ids = ids.data();
    api.RegisterStatGroups(record);
}

}  // namespace ProtocolHandler
