#include "eCFMProtocolHandler.h"

#include <memory>

#include "eCFMProtocol.h"
#include "eComponentId.h"
#include "eConfigEventCFM.h"
#include "eDaemonConfigWalk.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eInterfaceItem.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eStatList.h"
#include "eTrace.h"

namespace CFM {

namespace {

constexpr int kLevelError = 1;
constexpr int kLevelFailure = 2;
constexpr int kLevelAnnounce = 5;
constexpr int kLevelResult = 6;

using EmProto_DaemonKit::WalkStep;

EmProto_EComponentId HandlerPathOf(const EmProto_eHal::ConfigComponent& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

// One kind of object as the events see it: how it is found, its state
// sender and its log texts. Below a disabled bridge a child waits for the
// bridge's enable: its add or remove is no failure then.
template <class Item>
struct KindRow {
    Item* (ConfigCFMServer::*find)(const EmProto_EComponentId&, int);
    int (CFMProtocolHandler::*state)(const Item&, bool);
    EmProto_DaemonKit::WalkLabels labels;
};

// The edit groups: (group, fields) of a point or trunk and the setting the
// daemon is sent. A trunk's groups are a point's shifted by one.
template <class Item>
struct EditRow {
    uint32_t group;
    std::vector<uint32_t> fields;
    int (CFMProtocolHandler::*send)(const Item&);
    const char* text;
};

const std::vector<EditRow<ConfigCFMMP>>& MPEdits()
{
    static const std::vector<EditRow<ConfigCFMMP>> rows = {
        {121, {101, 105}, &CFMProtocolHandler::SendMPAIS, "SendMPAIS"},
        {122, {101, 106}, &CFMProtocolHandler::SendMPLCK, "SendMPLCK"},
        {123, {101, 103, 107, 110, 112, 114}, &CFMProtocolHandler::SendMPTST, "SendMPTST"},
        {124, {101}, &CFMProtocolHandler::SendMPLM, "SendMPLM"},
    };
    return rows;
}

const std::vector<EditRow<ConfigCFMTrunk>>& TrunkEdits()
{
    static const std::vector<EditRow<ConfigCFMTrunk>> rows = {
        {122, {101, 105}, &CFMProtocolHandler::SendTrunkAIS, "SendTrunkAIS"},
        {123, {101, 106}, &CFMProtocolHandler::SendTrunkLCK, "SendTrunkLCK"},
        {124, {101, 103, 107, 110, 112, 114}, &CFMProtocolHandler::SendTrunkTST, "SendTrunkTST"},
        {125, {101}, &CFMProtocolHandler::SendTrunkLM, "SendTrunkLM"},
    };
    return rows;
}

template <class Item>
const EditRow<Item>* EditRowOf(const std::vector<EditRow<Item>>& rows, const std::vector<uint32_t>& ids)
{
    if (ids.size() != 2) return nullptr;
    for (const EditRow<Item>& row : rows) {
        if (row.group != ids[0]) continue;
        for (uint32_t field : row.fields) {
            if (field == ids[1]) return &row;
        }
    }
    return nullptr;
}

// An RDI command: each enabled point (trunk) it names gets its RDI setting.
template <class Item>
void RDICommand(CFMProtocolHandler& handler, const EmProto_EMultiComponentId& objects,
                Item* (ConfigCFMServer::*find)(const EmProto_EComponentId&, int),
                int (CFMProtocolHandler::*send)(const Item&), const char* text)
{
    EmProto_EComponentId path;
    for (unsigned i = 0; objects.GetComponentId(i, path); ++i) {
        ConfigCFMServer* root = handler.GetServer();
        Item* item = root != nullptr ? (root->*find)(path, ConfigCFMServer::kMatchExact) : nullptr;
        if (item == nullptr || !item->IsEnabled()) continue;
        const int result = (handler.*send)(*item);
        if (result != kCFMSuccess) handler.LogObjectResult(text, *item, result, kLevelResult);
    }
}

}  // namespace

ConfigCFMServer* CFMProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetCFMServer(port->GetProtocolServer()) : nullptr;
}

uint8_t CFMProtocolHandler::GetPortNumber() const
{
    EPortServices* port = GetPortServices();
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

bool CFMProtocolHandler::IsCPFMode() const
{
    const EPort* port = GetPort();
    return port != nullptr && port->IsCPFMode();
}

const std::string* CFMProtocolHandler::GetInterfaceDescription(uint32_t uniqueId)
{
    ConfigCFMServer* root = GetServer();
    const EmProto_EInterfaceItem* item = root != nullptr ? root->GetInterface(uniqueId) : nullptr;
    return item != nullptr ? &item->GetDescription() : nullptr;
}

int CFMProtocolHandler::FlushInitialConfig()
{
    const int result = GetServer() != nullptr ? m_codec.With(
                                                    [](CFMOvOSSendRecvThread& a) { return a.SendInitialConfig(); },
                                                    static_cast<int>(kCFMNullPointer))
                                              : kCFMNullPointer;
    if (result != kCFMSuccess) {
        Trace(kLevelFailure, "Failed to Flush Down Initial Config to OvOS CFMD\n");
    } else {
        Trace(kLevelResult, "Initial Configuration Completed in OvOS CFMD\n");
    }
    return result;
}

void CFMProtocolHandler::SetStat(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
}

void CFMProtocolHandler::IncrementStat(uint32_t statId, uint32_t n)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->IncrementStat(static_cast<int32_t>(statId), static_cast<int32_t>(n));
}

void CFMProtocolHandler::DecrementStat(uint32_t statId, uint32_t n)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->DecrementStat(static_cast<int32_t>(statId), static_cast<int32_t>(n));
}

// --- the link ------------------------------------------------------------------------------

int CFMProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (buffer == nullptr || offset < 0) return kCFMNullPointer;
    const std::size_t length = EmProto_DaemonKit::LinkFrameLength(buffer);
    return m_codec.With(
        [&](CFMOvOSSendRecvThread& adapter) {
            return adapter.HandleOvMsg(applicationId, buffer, length, static_cast<std::size_t>(offset));
        },
        static_cast<int>(kCFMNullPointer));
}

void CFMProtocolHandler::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    m_codec.With(
        [&](CFMOvOSSendRecvThread& adapter) { return adapter.SetStatValue(statId, value); },
        static_cast<int>(kCFMNullPointer));
}


// --- state and action senders --------------------------------------------------------------

const ConfigCFMBridge* CFMProtocolHandler::BridgeOf(const EmProto_eHal::ConfigComponent& object) const
{
    ConfigCFMServer* root = GetServer();
    return root != nullptr ? root->FindBridge(HandlerPathOf(object), ConfigCFMServer::kMatchPrefix) : nullptr;
}

bool CFMProtocolHandler::BridgeDisabled(const EmProto_eHal::ConfigComponent& object) const
{
    const ConfigCFMBridge* bridge = BridgeOf(object);
    return bridge != nullptr && !bridge->IsEnabled();
}

bool CFMProtocolHandler::BridgeEnabled(const EmProto_eHal::ConfigComponent& object) const
{
    const ConfigCFMBridge* bridge = BridgeOf(object);
    return bridge != nullptr && bridge->IsEnabled();
}

int CFMProtocolHandler::SendBridgeState(const ConfigCFMBridge& bridge, bool enable)
{
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return kCFMNullPointer;
    return enable ? adapter->EnableBridge(bridge) : adapter->DisableBridge(bridge);
}

#define CFM_CHILD_STATE(Name, Item, Kind)                                                 \
    int CFMProtocolHandler::Name(const Item& item, bool enable)                            \
    {                                                                                      \
        if (BridgeDisabled(item)) return kCFMAncestorNotEnabled;                           \
        CFMOvOSSendRecvThread* adapter = m_codec.Get();                                  \
        if (adapter == nullptr) return kCFMNullPointer;                                    \
        return enable ? adapter->Enable##Kind(item) : adapter->Disable##Kind(item);        \
    }
CFM_CHILD_STATE(SendInterfaceState, ConfigCFMInterface, Interface)
CFM_CHILD_STATE(SendMPState, ConfigCFMMP, MP)
CFM_CHILD_STATE(SendTrunkState, ConfigCFMTrunk, Trunk)
CFM_CHILD_STATE(SendLinkState, ConfigCFMLink, Link)
CFM_CHILD_STATE(SendMDLevelState, ConfigCFMMultiMDLevel, MDLevel)
CFM_CHILD_STATE(SendVlanState, ConfigCFMVlan, Vlan)
CFM_CHILD_STATE(SendCustomTLVState, ConfigCustomTLV, CustomTLV)
#undef CFM_CHILD_STATE

int CFMProtocolHandler::SendMPRDI(const ConfigCFMMP& mp)
{
    if (BridgeDisabled(mp)) return kCFMAncestorNotEnabled;
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    return adapter != nullptr ? adapter->SendMPRDI(mp) : kCFMNullPointer;
}

int CFMProtocolHandler::SendTrunkRDI(const ConfigCFMTrunk& trunk)
{
    if (BridgeDisabled(trunk)) return kCFMAncestorNotEnabled;
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    return adapter != nullptr ? adapter->SendTrunkRDI(trunk) : kCFMNullPointer;
}

// The settings of a point or trunk go only below an enabled bridge.
#define CFM_ACTION(Name, Item)                                               \
    int CFMProtocolHandler::Name(const Item& item)                          \
    {                                                                       \
        if (!BridgeEnabled(item)) return kCFMAncestorNotEnabled;            \
        CFMOvOSSendRecvThread* adapter = m_codec.Get();                   \
        return adapter != nullptr ? adapter->Name(item) : kCFMNullPointer;  \
    }
CFM_ACTION(SendMPAIS, ConfigCFMMP)
CFM_ACTION(SendTrunkAIS, ConfigCFMTrunk)
CFM_ACTION(SendMPLCK, ConfigCFMMP)
CFM_ACTION(SendTrunkLCK, ConfigCFMTrunk)
CFM_ACTION(SendMPTST, ConfigCFMMP)
CFM_ACTION(SendTrunkTST, ConfigCFMTrunk)
CFM_ACTION(SendMPLM, ConfigCFMMP)
CFM_ACTION(SendTrunkLM, ConfigCFMTrunk)
#undef CFM_ACTION

// --- configuration events ------------------------------------------------------------------

int CFMProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case 2: return 1;  // a replace tells the daemon nothing
    case 3: OnObjectsEnabled(objects, true); return 1;
    case 4: OnObjectsEnabled(objects, false); return 1;
    case 5: OnObjectsAdded(objects); return 1;
    case 6: OnObjectsRemoved(objects); return 1;
    case 7: OnObjectsEdited(objects, event.GetComponentId().AsVector()); return 1;
    case ConfigCFMServer::kCommandMPRDI:
        Trace(kLevelAnnounce, "CFM MP RDI Mode command received\n");
        OnMPRDICommand(objects);
        return 1;
    case ConfigCFMServer::kCommandTrunkRDI:
        Trace(kLevelAnnounce, "CFM Trunk RDI Mode command received\n");
        OnTrunkRDICommand(objects);
        return 1;
    default: return 0;
    }
}

void CFMProtocolHandler::OnObjectsAdded(const EmProto_EMultiComponentId& objects)
{
    WalkObjects(objects, WalkStep::kAdd);
}

void CFMProtocolHandler::OnObjectsRemoved(const EmProto_EMultiComponentId& objects)
{
    WalkObjects(objects, WalkStep::kRemove);
}

void CFMProtocolHandler::OnObjectsEnabled(const EmProto_EMultiComponentId& objects, bool enable)
{
    WalkObjects(objects, enable ? WalkStep::kEnable : WalkStep::kDisable);
}

void CFMProtocolHandler::WalkObjects(const EmProto_EMultiComponentId& objects, WalkStep step)
{
    static const KindRow<ConfigCFMBridge> kBridge{
        &ConfigCFMServer::FindBridge, &CFMProtocolHandler::SendBridgeState,
        {"EnableBridge", "DisableBridge", "AddBridge", "RemoveBridge", false}};
    static const KindRow<ConfigCFMInterface> kInterface{
        &ConfigCFMServer::FindInterface, &CFMProtocolHandler::SendInterfaceState,
        {"EnableInterface", "DisableInterface", "AddInterface", "RemoveInterface", true}};
    static const KindRow<ConfigCFMMP> kMP{&ConfigCFMServer::FindMP, &CFMProtocolHandler::SendMPState,
                                          {"EnableMP", "DisableMP", "AddMP", "RemoveMP", true}};
    static const KindRow<ConfigCFMTrunk> kTrunk{&ConfigCFMServer::FindTrunk, &CFMProtocolHandler::SendTrunkState,
                                                {"EnableTrunk", "DisableTrunk", "AddTrunk", "RemoveTrunk", true}};
    static const KindRow<ConfigCFMLink> kLink{&ConfigCFMServer::FindLink, &CFMProtocolHandler::SendLinkState,
                                              {"EnableLink", "DisableLink", "AddLink", "RemoveLink", true}};
    static const KindRow<ConfigCFMVlan> kVlan{&ConfigCFMServer::FindVlan, &CFMProtocolHandler::SendVlanState,
                                              {"EnableVlan", "DisableVlan", "AddVlan", "RemoveVlan", true}};
    static const KindRow<ConfigCFMMultiMDLevel> kMDLevel{
        &ConfigCFMServer::FindMDLevel, &CFMProtocolHandler::SendMDLevelState,
        {"EnableMDLevel", "DisableMDLevel", "AddMDLevel", "RemoveMDLevel", true}};
    static const KindRow<ConfigCustomTLV> kCustomTLV{
        &ConfigCFMServer::FindCustomTLV, &CFMProtocolHandler::SendCustomTLVState,
        {"EnableCustomTLV", "DisableCustomTLV", "AddCustomTLV", "RemoveCustomTLV", true}};
    static constexpr EmProto_DaemonKit::WalkCodes kCodes{kCFMSuccess, kCFMNullPointer, kCFMAncestorNotEnabled};

    auto tryKind = [&](const auto& row, ConfigCFMServer& root, const EmProto_EComponentId& path) {
        auto* item = (root.*row.find)(path, ConfigCFMServer::kMatchExact);
        if (item == nullptr) return false;
        EmProto_DaemonKit::WalkObject(
            step, GetServer() != nullptr && m_codec.Get() != nullptr, item->IsEnabled(), row.labels, kCodes,
            [&](bool on) { return (this->*row.state)(*item, on); },
            [&](const char* label, int code) { LogObjectResult(label, *item, code, kLevelResult); });
        return true;
    };
    EmProto_DaemonKit::ForEachPath(objects, [this] { return GetServer() != nullptr; },
                                   [&](const EmProto_EComponentId& path) {
                                       ConfigCFMServer& root = *GetServer();
                                       // The first kind the path names decides; MAC ranges are not
                                       // the daemon's objects.
                                       (void)(tryKind(kBridge, root, path) || tryKind(kInterface, root, path) ||
                                              tryKind(kMP, root, path) || tryKind(kTrunk, root, path) ||
                                              tryKind(kLink, root, path) || tryKind(kVlan, root, path) ||
                                              tryKind(kMDLevel, root, path) || tryKind(kCustomTLV, root, path));
                                   });
}

void CFMProtocolHandler::OnObjectsEdited(const EmProto_EMultiComponentId& objects, const std::vector<uint32_t>& editIds)
{
    const EditRow<ConfigCFMMP>* mpRow = EditRowOf(MPEdits(), editIds);
    const EditRow<ConfigCFMTrunk>* trunkRow = EditRowOf(TrunkEdits(), editIds);
    if (mpRow == nullptr && trunkRow == nullptr) return;  // other edits reach the daemon with the next enable
    EmProto_EComponentId path;
    for (unsigned i = 0; objects.GetComponentId(i, path); ++i) {
        ConfigCFMServer* root = GetServer();
        if (root == nullptr) return;
        const ConfigCFMBridge* bridge = root->FindBridge(path, ConfigCFMServer::kMatchPrefix);
        // A plain 802.1ag bridge has none of the Y.1731 settings.
        if (bridge == nullptr || bridge->GetOperationMode() == ConfigCFMBridge::kModeIeee) continue;
        if (ConfigCFMMP* mp = mpRow != nullptr ? root->FindMP(path) : nullptr) {
            const int result = (this->*mpRow->send)(*mp);
            if (result != kCFMSuccess) LogObjectResult(mpRow->text, *mp, result, kLevelResult);
        } else if (ConfigCFMTrunk* trunk = trunkRow != nullptr ? root->FindTrunk(path) : nullptr) {
            const int result = (this->*trunkRow->send)(*trunk);
            if (result != kCFMSuccess) LogObjectResult(trunkRow->text, *trunk, result, kLevelResult);
        }
    }
}

void CFMProtocolHandler::OnMPRDICommand(const EmProto_EMultiComponentId& objects)
{
    RDICommand(*this, objects, &ConfigCFMServer::FindMP, &CFMProtocolHandler::SendMPRDI, "EnableMPRDI");
}

void CFMProtocolHandler::OnTrunkRDICommand(const EmProto_EMultiComponentId& objects)
{
    RDICommand(*this, objects, &ConfigCFMServer::FindTrunk, &CFMProtocolHandler::SendTrunkRDI, "EnableTrunkRDI");
}

// --- trace level and logs ------------------------------------------------------------------

int CFMProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataCFM*>(&event);
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    if (data == nullptr || GetPort() == nullptr || adapter == nullptr ||
        data->GetKind() != EEventDataCFM::kSetTraceLevelEvent) {
        return 0;
    }
    const uint32_t asked = data->GetArg();
    const int level = asked >= 1 && asked <= 8 ? static_cast<int>(asked) : 0;
    const int result = adapter->ConfigTrace(level);
    if (result == kCFMSuccess) return 1;
    LogResult("SetTrace at Level " + std::to_string(level), result, kLevelResult);
    return 0;
}

void CFMProtocolHandler::LogResult(const std::string& text, int code, int level) const
{
    EmProto_DaemonTrace::Result(GetTrace(), level, text, code, CFMResultTexts());
}

void CFMProtocolHandler::LogResultText(const std::string& text, int code, const std::string& result, int level) const
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, text, code, result);
}

void CFMProtocolHandler::LogObjectResult(const std::string& text, const EmProto_eHal::ConfigComponent& object, int code,
                                         int level) const
{
    EmProto_DaemonTrace::ObjectResult(GetTrace(), level, text, HandlerPathOf(object), code, CFMResultTexts());
}

}  // namespace CFM
