#include "ePHCommon.h"

#include <cstring>

#include "eArchive.h"
#include "eChassisApi.h"
#include "eCommandLog.h"
#include "eConfigCommandPath.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eInterfaceRequirements.h"
#include "eMessage.h"
#include "ePortConfigArchive.h"

namespace ProtocolHandler {

namespace {

constexpr uint32_t kGlobalProtocolStop = 4;
constexpr uint32_t kObjectTypeProtocolName = 2;
using PortConfigArchive::BlobOf;
constexpr int kCommandReplace = EmProto_eHal::CommandPath::RootCommands::kCommandReplace;

// A root's id path as the objects of a command: the path's last id below
// the rest; an empty path names the root itself.
EmProto_EMultiComponentId ObjectsOf(const std::vector<uint32_t>& path)
{
    if (path.empty()) return EmProto_EMultiComponentId();
    return EmProto_EMultiComponentId(std::vector<uint32_t>(path.begin(), path.end() - 1),
                                     std::vector<uint32_t>{path.back()});
}

}  // namespace

// --- chassis handler --------------------------------------------------------------------

const char* PHChassisBase::GetProtocolName() const
{
    return m_common != nullptr ? m_common->GetName() : m_name.c_str();
}

void PHChassisBase::ApplyEdits(EConfigPort& port, const EmProto_eHal::EmProto_ETableMessage& message, int& result)
{
    result = 1;
    if (port.GetApplicationOwned() == 1) return;
    ProtocolConfig::Owner* owner = GetOwner(port);
    if (owner == nullptr) return;
    // The root now holds configuration of its own, not pending defaults.
    owner->ClearPending();
    EmProto_ECommandLog log;
    log.AppendFromMessage(owner->GetProtocolType(), message);
    const bool wasEnabled = owner->IsEnabled();
    const bool statsBefore = owner->GetStatsEnabled();
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) owner->ApplyCommand(*it);
    if (wasEnabled && !owner->IsEnabled()) StopProtocol(port);
    const bool statsAfter = owner->GetStatsEnabled();
    if (statsAfter != statsBefore) {
        DllApi::ChassisApi::Instance().Host()->EnableStatGroup(port.GetHostHandle(), GetProtocolName(), statsAfter);
    }
}

void PHChassisBase::SetPortValue(EConfigPort&, int) {}

void PHChassisBase::StopProtocol(EConfigPort& port)
{
    if (ProtocolConfig::Owner* owner = GetOwner(port)) owner->started = 0;
    EmProto_EArchive name = PortConfigArchive::Storing();
    name << std::string(GetProtocolName());
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(kGlobalProtocolStop, BlobOf(name));
    global.SetObjectType(kObjectTypeProtocolName);
    EmProto_EArchive body = PortConfigArchive::Storing();
    global.SerializeOut(body);
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, BlobOf(body));
    if (port.IsMultiNicCapable()) {
        message.SetPort(static_cast<uint16_t>(port.GetPortNumber()));
        message.SetCard(static_cast<uint16_t>(port.GetCardNumber()));
    }
    EmProto_EArchive out = PortConfigArchive::Storing();
    message.SerializeOut(out);
    const EmProto_EBlob bytes = BlobOf(out);
    port.SendMsgToSM(std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize()));
}

void PHChassisBase::SetFiltersStart(EConfigPort&, EFilterManagerBase&) {}
void PHChassisBase::SetFiltersStop(EConfigPort&, EFilterManagerBase&) {}

ProtocolConfig::Owner* PHChassisBase::GetOwner(EConfigPort& port)
{
    return port.FindOwner(m_name);
}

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
      m_collector(std::move(collector))
{
}

ProtocolConfig::Owner* PHOwnerCommonHandler::OwnerOf(ProtocolConfig::PortCommon& common) const
{
    return common.GetPort().FindOwner(m_name);
}

void PHOwnerCommonHandler::SendDownConfig(ProtocolConfig::PortCommon& common,
                                          std::list<EmProto_eHal::EmProto_EMessage>& out)
{
    ProtocolConfig::Owner* owner = OwnerOf(common);
    if (owner == nullptr) return;
    // The whole root in one replace command on its own path.
    std::vector<uint32_t> path;
    owner->GetIDPath(path);
    EmProto_EArchive ar = PortConfigArchive::Storing();
    owner->SerializeOut(ar);
    ESingleCommand command;
    command.SetType(kCommandReplace);
    command.SetMultiComponentId(ObjectsOf(path));
    ar.GetBlob(command.GetDataRef());
    EmProto_ECommandLog log;
    log.AddCommand(owner->GetProtocolType(), command);
    log.SendInChunks(owner->GetTableName(), out, ECustomDataInserter::GetDefault());
}

void PHOwnerCommonHandler::SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle)
{
    SendHandlerChunk(*this, common, hostContext, hostHandle);
}

void PHOwnerCommonHandler::InChunkScope(const std::function<void()>& transfer) const
{
    if (m_chunkScope) {
        m_chunkScope(transfer);
    } else {
        transfer();
    }
}

void PHOwnerCommonHandler::GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    InChunkScope([&] {
        if (ProtocolConfig::Owner* owner = OwnerOf(common)) owner->SerializeOut(ar);
    });
    BuildConfigChunk(m_name.c_str(), ar, chunk);
}

void PHOwnerCommonHandler::ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* body)
{
    ProtocolConfig::Owner* owner = OwnerOf(common);
    if (owner == nullptr) return;
    EmProto_EArchive ar;
    ar.SetBuffer(length > 0 ? static_cast<unsigned>(length) : 0u, body, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    InChunkScope([&] { owner->SerializeIn(ar); });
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
    if (!m_sendsRequirements) return;
    CInterfaceRequirementsList list(hostHandle);
    if (m_collector) m_collector(common, list);
    PublishInterfaceRequirements(list);
}
void PHOwnerCommonHandler::Initialize(ProtocolConfig::PortCommon& common)
{
    if (!m_linksInterfaceTable) return;
    if (ProtocolConfig::Owner* owner = OwnerOf(common)) owner->SetInterfaceTable(common.GetInterfaceTableRoot());
}

void PHOwnerCommonHandler::GetStatus(StatusRecord& status)
{
    ProtocolConfig::Owner* owner = status.common != nullptr ? OwnerOf(*status.common) : nullptr;
    const uint8_t enabled = owner != nullptr && owner->IsEnabled() ? 1 : 0;
    status.enabled = enabled;
    status.active = m_reportsActive && owner != nullptr && owner->GetStatsEnabled() ? 1 : 0;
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
    DllApi::ChassisApi::Instance().ForEachHandler(op);
    DllApi::ConfigChunkRecord end;
    end.hostHandle = hostHandle;
    DllApi::ChassisApi::Instance().SendConfigChunk(hostContext, end);
}

void ClearAllConfig(ProtocolConfig::PortCommon& common)
{
    ClearOp op(common);
    DllApi::ChassisApi::Instance().ForEachHandler(op);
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
    StatGroupSetupAccumulatorOp op(common, api.GetHandlerCount());
    api.ForEachHandler(op);
    std::vector<int32_t>& indices = op.Indices();
    for (int32_t& index : indices) index = api.GetRegisteredId(index);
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
    api.RegisterStatGroup(record);
}

}  // namespace ProtocolHandler
