#include "eCFMProtocolHandler.h"

#include <memory>
#include <type_traits>

#include "eCFMProtocol.h"
#include "eComponentId.h"
#include "eConfigEventCFM.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eInterfaceItem.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace CFM {

namespace {

constexpr int kLevelAnnounce = 5;
constexpr int kLevelResult = 6;

EmProto_EComponentId HandlerPathOf(const EmProto_eHal::ConfigComponent& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

// The edit groups: (group, fields) of a point or trunk and the setting the
// daemon is sent. A trunk's groups are a point's shifted by one.
struct EditRow {
    uint32_t group;
    std::vector<uint32_t> fields;
    CFMProtocolHandler::Setting setting;
};

const EditRow* EditRowOf(uint32_t shift, const std::vector<uint32_t>& ids)
{
    using S = CFMProtocolHandler::Setting;
    static const std::vector<EditRow> rows = {
        {121, {101, 105}, S::kAIS},
        {122, {101, 106}, S::kLCK},
        {123, {101, 103, 107, 110, 112, 114}, S::kTST},
        {124, {101}, S::kLM},
    };
    if (ids.size() != 2) return nullptr;
    for (const EditRow& row : rows) {
        if (row.group + shift != ids[0]) continue;
        for (uint32_t field : row.fields) {
            if (field == ids[1]) return &row;
        }
    }
    return nullptr;
}

// The label of a setting's refusal: the adapter's, with the RDI command's
// own name.
template <class Item>
std::string SettingText(CFMProtocolHandler::Setting setting)
{
    constexpr bool mp = std::is_same_v<Item, ConfigCFMMP>;
    static const char* const names[] = {"RDI", "AIS", "LCK", "TST", "LM"};
    const std::string name = names[static_cast<int>(setting)];
    if (setting == CFMProtocolHandler::Setting::kRDI) return mp ? "EnableMPRDI" : "EnableTrunkRDI";
    return (mp ? "SendMP" : "SendTrunk") + name;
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
    if (GetServer() == nullptr) return kCFMNullPointer;
    return m_codec.With([](CFMOvOSSendRecvThread& a) { return a.SendInitialConfig(); },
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

template <class Item>
int CFMProtocolHandler::SendState(const Item& item, bool enable)
{
    if constexpr (!std::is_same_v<Item, ConfigCFMBridge>) {
        if (BridgeDisabled(item)) return kCFMAncestorNotEnabled;
    }
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    return adapter != nullptr ? adapter->SetState(item, enable) : kCFMNullPointer;
}
#define CFM_SEND_STATE(Type, Name) template int CFMProtocolHandler::SendState(const Type&, bool);
CFM_CONFIG_KINDS(CFM_SEND_STATE)
#undef CFM_SEND_STATE

template <class Item>
int CFMProtocolHandler::SendSetting(Setting setting, const Item& item)
{
    if (setting == Setting::kRDI ? BridgeDisabled(item) : !BridgeEnabled(item)) return kCFMAncestorNotEnabled;
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    return adapter != nullptr ? adapter->SendSetting(setting, item) : kCFMNullPointer;
}
template int CFMProtocolHandler::SendSetting(Setting, const ConfigCFMMP&);
template int CFMProtocolHandler::SendSetting(Setting, const ConfigCFMTrunk&);

// --- configuration events ------------------------------------------------------------------

int CFMProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case EmProto_DaemonKit::kObjectEdit: EditObjects(objects, event.GetComponentId().AsVector()); return 1;
    case ConfigCFMServer::kCommandMPRDI:
        Trace(kLevelAnnounce, "CFM MP RDI Mode command received\n");
        RDICommand<ConfigCFMMP>(objects);
        return 1;
    case ConfigCFMServer::kCommandTrunkRDI:
        Trace(kLevelAnnounce, "CFM Trunk RDI Mode command received\n");
        RDICommand<ConfigCFMTrunk>(objects);
        return 1;
    default: return Objects().Handle(*this, GetServer(), event);
    }
}

// The kinds of object the events name, the first whose exact look-up finds
// the path deciding (MAC ranges are not the daemon's objects). Below a
// disabled bridge a child waits for the bridge's enable: its add or remove
// is no failure then.
const CFMProtocolHandler::Switch& CFMProtocolHandler::Objects()
{
    namespace DK = EmProto_DaemonKit;
    using H = CFMProtocolHandler;
    using R = ConfigCFMServer;
    using Path = EmProto_EComponentId;
    // Every kind but the bridge is a bridge's child.
#define CFM_OBJECT_ROW(Type, Name)                                                                  \
    DK::Kind<H, R, Type, [](R& r, const Path& p) { return r.Find##Name(p, R::kMatchExact); },          \
             &H::SendState<Type>>(#Name, !std::is_same_v<Type, ConfigCFMBridge>),
    static constexpr DK::ObjectKind<H, R> kRows[] = {CFM_CONFIG_KINDS(CFM_OBJECT_ROW)};
#undef CFM_OBJECT_ROW
    static const Switch kObjects(kRows, {.ok = kCFMSuccess,
                                         .ancestorDisabled = kCFMAncestorNotEnabled,
                                         .level = kLevelResult,
                                         .text = [](int code) { return CFMResultTexts().Text(code); },
                                         .ready = [](H& h) { return h.GetServer() != nullptr && h.m_codec.Get() != nullptr; },
                                         .notReady = kCFMNullPointer});
    return kObjects;
}

void CFMProtocolHandler::EditObjects(const EmProto_EMultiComponentId& objects, const std::vector<uint32_t>& editIds)
{
    const EditRow* mpRow = EditRowOf(0, editIds);
    const EditRow* trunkRow = EditRowOf(1, editIds);
    if (mpRow == nullptr && trunkRow == nullptr) return;  // other edits reach the daemon with the next enable
    auto send = [this](const EditRow& row, const auto& item) {
        const int result = SendSetting(row.setting, item);
        if (result != kCFMSuccess) LogObjectResult(SettingText<std::decay_t<decltype(item)>>(row.setting), item, result, kLevelResult);
    };
    EmProto_EComponentId path;
    for (unsigned i = 0; objects.GetComponentId(i, path); ++i) {
        ConfigCFMServer* root = GetServer();
        if (root == nullptr) return;
        const ConfigCFMBridge* bridge = root->FindBridge(path, ConfigCFMServer::kMatchPrefix);
        // A plain 802.1ag bridge has none of the Y.1731 settings.
        if (bridge == nullptr || bridge->GetOperationMode() == ConfigCFMBridge::kModeIeee) continue;
        if (ConfigCFMMP* mp = mpRow != nullptr ? root->FindMP(path) : nullptr) {
            send(*mpRow, *mp);
        } else if (ConfigCFMTrunk* trunk = trunkRow != nullptr ? root->FindTrunk(path) : nullptr) {
            send(*trunkRow, *trunk);
        }
    }
}

// An RDI command: each enabled point (trunk) it names gets its RDI setting.
template <class Item>
void CFMProtocolHandler::RDICommand(const EmProto_EMultiComponentId& objects)
{
    EmProto_EComponentId path;
    for (unsigned i = 0; objects.GetComponentId(i, path); ++i) {
        ConfigCFMServer* root = GetServer();
        Item* item = nullptr;
        if constexpr (std::is_same_v<Item, ConfigCFMMP>) {
            item = root != nullptr ? root->FindMP(path) : nullptr;
        } else {
            item = root != nullptr ? root->FindTrunk(path) : nullptr;
        }
        if (item == nullptr || !item->IsEnabled()) continue;
        const int result = SendSetting(Setting::kRDI, *item);
        if (result != kCFMSuccess) LogObjectResult(SettingText<Item>(Setting::kRDI), *item, result, kLevelResult);
    }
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
    static constexpr EmProto_DaemonKit::TraceLevelRules kRules{
        .ok = kCFMSuccess, .resultLevel = kLevelResult, .text = [](int code) { return CFMResultTexts().Text(code); },
        .announceLevel = 0};
    return EmProto_DaemonKit::PushTraceLevel(GetTrace(), data->GetArg(), kRules,
                                             [adapter](int level) { return adapter->ConfigTrace(level); });
}

void CFMProtocolHandler::LogResult(const std::string& text, int code, int level) const
{
    EmProto_DaemonTrace::Result(GetTrace(), level, text, code, CFMResultTexts());
}

void CFMProtocolHandler::LogObjectResult(const std::string& text, const EmProto_eHal::ConfigComponent& object, int code,
                                         int level) const
{
    EmProto_DaemonTrace::ObjectResult(GetTrace(), level, text, HandlerPathOf(object), code, CFMResultTexts());
}

}  // namespace CFM
