#include "eLISPProtocolHandler.h"

#include <exception>
#include <memory>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPLearnedParams.h"
#include "eLISPLocator.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPProtocol.h"
#include "eLISPRouter.h"
#include "eLISPServer.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace LISP {

namespace {

using MH = LISPOvOSMessageHandler;

constexpr int kLevelFailure = 2;
constexpr int kLevelAnnounce = 5;
constexpr int kLevelResult = 6;
constexpr int kConfigReplace = 2, kConfigEnable = 3, kConfigDisable = 4, kConfigAdd = 5, kConfigRemove = 6,
              kConfigEdit = 7;

// The client commands and the daemon's request code of each.
struct LearnedRequestRow {
    uint32_t type;
    uint8_t requestCode;
};
constexpr LearnedRequestRow kLearnedRequests[] = {
    {LISPProtocolHandler::kClientEIDRlocLearned, OV_LISP_SUB_EID_RLOC_MAP_LEARNED},
    {LISPProtocolHandler::kClientRemoteEIDLearned, OV_LISP_SUB_REMOTE_EID_LEARNED},
    {LISPProtocolHandler::kClientMapServerLearned, OV_LISP_SUB_MS_LEARNED},
};

EmProto_EComponentId PathOf(const EmProto_eHal::ConfigComponent& item)
{
    EmProto_EComponentId path;
    item.GetIDPath(path);
    return path;
}

}  // namespace

// --- the kinds the event walks know ---------------------------------------------------------

namespace {

// One kind of object of the tree: how a path finds it exactly, its
// dispatcher, its add and remove operations, and the labels the event walks
// trace its failures under (null: the operation's own trace is the only
// one).
template <class Item>
struct KindOps {
    Item* (*find)(ConfigLISPServer& root, const std::vector<uint32_t>& path);
    int (LISPProtocolHandler::*set)(const Item&, bool);
    int (LISPProtocolHandler::*add)(const Item&);
    int (LISPProtocolHandler::*remove)(const Item&);
    const char* enableLabel;
    const char* disableLabel;
    const char* addLabel;
    const char* removeLabel;
};

template <class Item, Item* (ELISPServerAccess::*Finder)(const ELISPServerAccess::Path&, int)>
Item* FindExact(ConfigLISPServer& root, const std::vector<uint32_t>& path)
{
    return (root.*Finder)(path, ELISPServerAccess::kMatchExact);
}

ConfigLISPAddressRange* FindSiteRange(ConfigLISPServer& root, const std::vector<uint32_t>& path)
{
    return root.FindAddressRange(path, ELISPServerAccess::kMatchExact);
}

using H = LISPProtocolHandler;

const KindOps<ConfigLISPRouter> kRouterOps{&FindExact<ConfigLISPRouter, &ELISPServerAccess::FindRouter>,
                                           &H::SetRouterEnabled,
                                           &H::AddLISPRouter,
                                           &H::RemoveLISPRouter,
                                           "EnableLISPRouter",
                                           "DisableLISPRouter",
                                           "AddLISPRouter",
                                           "RemoveLISPRouter"};
const KindOps<ConfigLISPAddressRange> kSiteRangeOps{&FindSiteRange,
                                                    &H::SetSiteEIDRangeEnabled,
                                                    &H::AddLISPSiteEIDRange,
                                                    &H::RemoveLISPSiteEIDRange,
                                                    "EnableLISPSiteEIDRange",
                                                    "DisableLISPSiteEIDRange",
                                                    "AddLISPSiteEIDRange",
                                                    "RemoveLISPSiteEIDRange"};
const KindOps<ConfigLISPEIDTable> kTableOps{&FindExact<ConfigLISPEIDTable, &ELISPServerAccess::FindEIDTable>,
                                            &H::SetEIDTableEnabled,
                                            &H::AddEIDTable,
                                            &H::RemoveEIDTable,
                                            "EnableEIDTable",
                                            "EnableEIDTable",
                                            "AddEIDTable",
                                            "RemoveEIDTable"};
const KindOps<ConfigLISPEIDRangeLocal> kLocalOps{
    &FindExact<ConfigLISPEIDRangeLocal, &ELISPServerAccess::FindEIDRangeLocal>,
    &H::SetEIDRangeLocalEnabled,
    &H::AddEIDRangeLocal,
    &H::RemoveEIDRangeLocal,
    "EnableEIDRangeLocal",
    "EnableEIDRangeLocal",
    "AddEIDRangeLocal",
    "RemoveEIDRangeLocal"};
const KindOps<ConfigLISPEIDRangeRemote> kRemoteOps{
    &FindExact<ConfigLISPEIDRangeRemote, &ELISPServerAccess::FindEIDRangeRemote>,
    &H::SetEIDRangeRemoteEnabled,
    &H::AddEIDRangeRemote,
    &H::RemoveEIDRangeRemote,
    "EnableEIDRangeRemote",
    "EnableEIDRangeRemote",
    "AddEIDRangeRemote",
    "RemoveEIDRangeRemote"};
const KindOps<ConfigLISPMAPServerResolverAddress> kAddressOps{
    &FindExact<ConfigLISPMAPServerResolverAddress, &ELISPServerAccess::FindMAPServerResolverAddress>,
    &H::SetMAPServerResolverAddressEnabled,
    &H::AddMAPServerResolverAddress,
    &H::RemoveMAPServerResolverAddress,
    "EnableMAPServerResolverAddress",
    "EnableMAPServerResolverAddress",
    "AddMAPServerResolverAddress",
    "RemoveMAPServerResolverAddress"};
const KindOps<ConfigLISPAcceptPrefix> kPrefixOps{
    &FindExact<ConfigLISPAcceptPrefix, &ELISPServerAccess::FindAcceptPrefix>,
    &H::SetAcceptPrefixEnabled,
    &H::AddAcceptPrefix,
    &H::RemoveAcceptPrefix,
    "EnableAcceptPrefix",
    "EnableAcceptPrefix",
    "AddAcceptPrefix",
    "RemoveAcceptPrefix"};
// A locator's enable and disable are traced by the adapter alone.
const KindOps<ConfigLISPLocator> kLocatorOps{&FindExact<ConfigLISPLocator, &ELISPServerAccess::FindLocator>,
                                             &H::SetLocatorEnabled,
                                             &H::AddLISPLocator,
                                             &H::RemoveLISPLocator,
                                             nullptr,
                                             nullptr,
                                             "AddLISPLocator",
                                             "RemoveLISPLocator"};

}  // namespace

// --- construction ---------------------------------------------------------------------------

ConfigLISPServer* LISPProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetLISPServer(port->GetProtocolServer()) : nullptr;
}

ELISPServerAccess* LISPProtocolHandler::GetLISPServer() { return GetServer(); }

// --- start and stop -----------------------------------------------------------------------------

int LISPProtocolHandler::SendInitialConfig()
{
    LISPOvOSSendRecvThread* adapter = m_codec.Get();
    if (GetServer() == nullptr || adapter == nullptr) return kNullPointer;
    const int result = adapter->SendInitialConfig();
    if (result != kSuccess) {
        Trace(kLevelFailure, "Failed to Flush Down Initial Config to OvOS LOCSEPD\n");
    } else {
        Trace(kLevelResult, "Initial Configuration Completed in OvOS LOCSEPD\n");
    }
    return result;
}

void LISPProtocolHandler::DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length)
{
    // The reply goes to the client its echoed record names; a reply too
    // short for the record names nobody.
    EmProto_eHal::EmProto_EClientID client;
    EmProto_EBlob rest;
    if (!SplitLearnedInfoReply(payload, length, client, rest)) {
        TraceResult("DeliverLearnedInfo", kBadMsgLength, kLevelResult);
        return;
    }
    EmProto_eHal::EmProto_EOutgoingMessage out;
    PackLearnedInfoReply(out, EmProto_eHal::EProtocolName::LISP(), client, rest, subType);
    if (EPort* port = GetPort()) port->SendEventToHost(out);
}

// --- the per-kind dispatchers ---------------------------------------------------------------------

int LISPProtocolHandler::SetRouterEnabled(const ConfigLISPRouter& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableRouter(item) : a->DisableRouter(item);
}

int LISPProtocolHandler::SetSiteEIDRangeEnabled(const ConfigLISPAddressRange& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableLISPSiteEIDRange(item) : a->DisableLISPSiteEIDRange(item);
}

int LISPProtocolHandler::SetEIDTableEnabled(const ConfigLISPEIDTable& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableEIDTable(item) : a->DisableEIDTable(item);
}

int LISPProtocolHandler::SetEIDRangeLocalEnabled(const ConfigLISPEIDRangeLocal& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableEIDRangeLocal(item) : a->DisableEIDRangeLocal(item);
}

int LISPProtocolHandler::SetEIDRangeRemoteEnabled(const ConfigLISPEIDRangeRemote& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableEIDRangeRemote(item) : a->DisableEIDRangeRemote(item);
}

int LISPProtocolHandler::SetMAPServerResolverAddressEnabled(const ConfigLISPMAPServerResolverAddress& item,
                                                            bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableMAPServerResolverAddress(item) : a->DisableMAPServerResolverAddress(item);
}

int LISPProtocolHandler::SetAcceptPrefixEnabled(const ConfigLISPAcceptPrefix& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableMapServerRecord(item) : a->DisableMapServerRecord(item);
}

int LISPProtocolHandler::SetLocatorEnabled(const ConfigLISPLocator& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    if (a == nullptr) return kNullPointer;
    return enable ? a->EnableEIDLocator(item) : a->DisableEIDLocator(item);
}

int LISPProtocolHandler::SetInterfaceEnabled(const ConfigLISPInterface& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    ConfigLISPServer* root = GetServer();
    if (a == nullptr || root == nullptr) return kNullPointer;
    const ConfigLISPRouter* router = root->FindRouter(PathOf(item).AsVector(), ELISPServerAccess::kMatchPrefix);
    if (router != nullptr && !router->IsEnabled()) return kAncestorNotEnabled;
    if (!enable) return a->DisableInterface(item);
    // An interface runs on a port interface, which the daemon knows by its
    // description.
    const std::string* name = item.GetProtocolInterfaceName();
    if (name == nullptr || name->empty()) return kNullPointer;
    return a->EnableInterface(item);
}

// --- add and remove ---------------------------------------------------------------------------------

namespace {

// An enabled item only; its failure traced under the operation's label.
template <class Item>
int EnabledOnly(LISPProtocolHandler& h, const Item& item, bool enable, const char* label,
                int (LISPProtocolHandler::*set)(const Item&, bool))
{
    if (h.GetServer() == nullptr || h.GetAdapter() == nullptr) return kNullPointer;
    if (!item.IsEnabled()) return kSuccess;
    const int result = (h.*set)(item, enable);
    if (result != kSuccess) h.TraceItemResult(item, label, result, kLevelResult);
    return result;
}

}  // namespace

int LISPProtocolHandler::AddLISPRouter(const ConfigLISPRouter& item)
{
    return EnabledOnly(*this, item, true, "AddLISPRouter", &H::SetRouterEnabled);
}
// Traced under the disable's name while the walk traces "RemoveLISPRouter":
// a failing router removal writes both lines.
int LISPProtocolHandler::RemoveLISPRouter(const ConfigLISPRouter& item)
{
    return EnabledOnly(*this, item, false, "DisableRouter", &H::SetRouterEnabled);
}
int LISPProtocolHandler::AddLISPSiteEIDRange(const ConfigLISPAddressRange& item)
{
    return EnabledOnly(*this, item, true, "AddLISPSiteEIDRange", &H::SetSiteEIDRangeEnabled);
}
int LISPProtocolHandler::RemoveLISPSiteEIDRange(const ConfigLISPAddressRange& item)
{
    return EnabledOnly(*this, item, false, "RemoveLISPSiteEIDRange", &H::SetSiteEIDRangeEnabled);
}
int LISPProtocolHandler::AddEIDTable(const ConfigLISPEIDTable& item)
{
    return EnabledOnly(*this, item, true, "AddEIDTable", &H::SetEIDTableEnabled);
}
int LISPProtocolHandler::RemoveEIDTable(const ConfigLISPEIDTable& item)
{
    return EnabledOnly(*this, item, false, "RemoveEIDTable", &H::SetEIDTableEnabled);
}
int LISPProtocolHandler::AddEIDRangeLocal(const ConfigLISPEIDRangeLocal& item)
{
    return EnabledOnly(*this, item, true, "AddEIDRangeLocal", &H::SetEIDRangeLocalEnabled);
}
int LISPProtocolHandler::RemoveEIDRangeLocal(const ConfigLISPEIDRangeLocal& item)
{
    return EnabledOnly(*this, item, false, "RemoveEIDRangeLocal", &H::SetEIDRangeLocalEnabled);
}
int LISPProtocolHandler::AddEIDRangeRemote(const ConfigLISPEIDRangeRemote& item)
{
    return EnabledOnly(*this, item, true, "AddEIDRangeRemote", &H::SetEIDRangeRemoteEnabled);
}
int LISPProtocolHandler::RemoveEIDRangeRemote(const ConfigLISPEIDRangeRemote& item)
{
    return EnabledOnly(*this, item, false, "RemoveEIDRangeRemote", &H::SetEIDRangeRemoteEnabled);
}
int LISPProtocolHandler::AddMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& item)
{
    return EnabledOnly(*this, item, true, "AddMAPServerResolverAddress", &H::SetMAPServerResolverAddressEnabled);
}
int LISPProtocolHandler::RemoveMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& item)
{
    return EnabledOnly(*this, item, false, "RemoveMAPServerResolverAddress", &H::SetMAPServerResolverAddressEnabled);
}
int LISPProtocolHandler::AddAcceptPrefix(const ConfigLISPAcceptPrefix& item)
{
    return EnabledOnly(*this, item, true, "AddAcceptPrefix", &H::SetAcceptPrefixEnabled);
}
int LISPProtocolHandler::RemoveAcceptPrefix(const ConfigLISPAcceptPrefix& item)
{
    return EnabledOnly(*this, item, false, "RemoveAcceptPrefix", &H::SetAcceptPrefixEnabled);
}
int LISPProtocolHandler::AddLISPLocator(const ConfigLISPLocator& item)
{
    return EnabledOnly(*this, item, true, "AddLISPLocator", &H::SetLocatorEnabled);
}
int LISPProtocolHandler::RemoveLISPLocator(const ConfigLISPLocator& item)
{
    return EnabledOnly(*this, item, false, "RemoveLISPLocator", &H::SetLocatorEnabled);
}

// --- configuration events ---------------------------------------------------------------------------

namespace {

template <class Item>
bool WalkKind(LISPProtocolHandler& h, ConfigLISPServer& root, const KindOps<Item>& ops,
              const std::vector<uint32_t>& path, int walk, int level)
{
    Item* item = ops.find(root, path);
    if (item == nullptr) return false;
    int result = kSuccess;
    const char* label = nullptr;
    switch (walk) {
    case kConfigEnable:
    case kConfigDisable:
        result = (h.*ops.set)(*item, walk == kConfigEnable);
        label = walk == kConfigEnable ? ops.enableLabel : ops.disableLabel;
        break;
    case kConfigAdd:
        result = (h.*ops.add)(*item);
        label = ops.addLabel;
        break;
    default:
        result = (h.*ops.remove)(*item);
        label = ops.removeLabel;
        break;
    }
    if (result != kSuccess && label != nullptr) h.TraceItemResult(*item, label, result, level);
    return true;
}

// An interface is sent after its own flag in the add walk: a disabled one
// is withdrawn, an enabled one announced.
bool WalkInterface(LISPProtocolHandler& h, ConfigLISPServer& root, const std::vector<uint32_t>& path, int walk,
                   int level)
{
    ConfigLISPInterface* iface = root.FindInterface(path, ELISPServerAccess::kMatchExact);
    if (iface == nullptr) return false;
    // The remove walk sends the disable whatever the flag: the interface is
    // going away.
    const bool enable = walk == kConfigEnable || (walk == kConfigAdd && iface->IsEnabled());
    const int result = h.SetInterfaceEnabled(*iface, enable);
    if (result != kSuccess) h.TraceItemResult(*iface, enable ? "EnableInterface" : "DisableInterface", result, level);
    return true;
}

}  // namespace

void LISPProtocolHandler::WalkEvent(const EmProto_EMultiComponentId& ids, int type)
{
    EmProto_EComponentId path;
    for (unsigned i = 0; ids.GetComponentId(i, path); ++i) {
        ConfigLISPServer* root = GetServer();
        if (root == nullptr) return;
        const std::vector<uint32_t>& p = path.AsVector();
        // The first kind the path names exactly decides.
        WalkKind(*this, *root, kRouterOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kSiteRangeOps, p, type, kLevelResult) ||
            WalkInterface(*this, *root, p, type, kLevelResult) ||
            WalkKind(*this, *root, kTableOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kLocalOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kRemoteOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kAddressOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kPrefixOps, p, type, kLevelResult) ||
            WalkKind(*this, *root, kLocatorOps, p, type, kLevelResult);
    }
}

int LISPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case kConfigEnable:
    case kConfigDisable:
    case kConfigAdd:
    // The objects are still in the tree: the root tells the handler first.
    case kConfigRemove: WalkEvent(ids, event.GetCommandType()); return 1;
    // The daemon learns changed values with the next enable.
    case kConfigReplace:
    case kConfigEdit: return 1;
    default: return 0;
    }
}

// --- client requests ----------------------------------------------------------------------------------

bool LISPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kLevelAnnounce, "LISP ProtocolHandler Received Protocol Msg From Client\n");
    if (message.GetSubType() != kClientSubType) return false;
    for (const LearnedRequestRow& row : kLearnedRequests) {
        if (row.type == message.GetType()) return RequestLearnedInfo(message, client, row.requestCode) != kSuccess;
    }
    return false;
}

int LISPProtocolHandler::RequestLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                            const EmProto_eHal::EmProto_EClientID& client, uint8_t requestCode)
{
    ConfigLISPServer* root = GetServer();
    LISPOvOSSendRecvThread* adapter = m_codec.Get();
    if (root == nullptr) return kNullPointer;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        EmProto_EComponentId path;
        path.SerializeIn(ar);
        const ConfigLISPRouter* router = root->FindRouter(path.AsVector(), ELISPServerAccess::kMatchPrefix);
        if (router == nullptr) return kNullPointer;
        if (requestCode == OV_LISP_SUB_EID_RLOC_MAP_LEARNED) {
            const ConfigLISPEIDTable* table = root->FindEIDTable(path.AsVector(), ELISPServerAccess::kMatchPrefix);
            if (table == nullptr) return kNullPointer;
            ELISPRemoteEIDRlocLearnedParam param;
            param.SerializeIn(ar);
            if (adapter == nullptr) return kNullPointer;
            return adapter->RequestRemoteLearnedInfo(*router, *table, client, requestCode, param);
        }
        ELISPGeneralLearnedParam param;
        param.ReadRequest(ar);
        if (adapter == nullptr) return kNullPointer;
        return adapter->RequestGeneralLearnedInfo(*router, client, requestCode, param.ids);
    } catch (const std::exception&) {
        // A request the archive cannot hold names nothing to ask about.
        return kNullPointer;
    }
}

// --- trace level ----------------------------------------------------------------------------------------

int LISPProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataLISP*>(&event);
    LISPOvOSSendRecvThread* adapter = m_codec.Get();
    if (data == nullptr || data->GetKind() != EEventDataLISP::kSetTraceLevelEvent || GetTrace() == nullptr ||
        adapter == nullptr) {
        return 0;
    }
    const uint32_t asked = data->GetArg();
    const int level = asked >= 1 && asked <= 8 ? static_cast<int>(asked) : 0;
    const int result = adapter->ConfigTrace(level);
    if (result == kSuccess) return 1;
    TraceResult("SetTrace at Level " + std::to_string(level), result, kLevelResult);
    return 0;
}

// --- traces -----------------------------------------------------------------------------------------------

void LISPProtocolHandler::TraceResult(const std::string& label, int code, int level)
{
    ReportLine(GetTrace(), label, code, ResultText(code), level);
}

void LISPProtocolHandler::TraceResultText(const std::string& label, int code, const std::string& text, int level)
{
    ReportLine(GetTrace(), label, code, text, level);
}

void LISPProtocolHandler::TraceItemResult(const EmProto_eHal::ConfigComponent& item, const std::string& label,
                                          int code, int level)
{
    ReportLine(GetTrace(), label + " (" + PathOf(item).ToString() + ")", code, ResultText(code), level);
}

}  // namespace LISP
