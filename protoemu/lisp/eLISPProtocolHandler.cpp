#include "eLISPProtocolHandler.h"

#include <exception>
#include <memory>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eDaemonLearnedAnswer.h"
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

using A = LISPOvOSSendRecvThread;

// One kind of object of the tree: how a path finds it exactly, the
// adapter's enable (with its cascade) and disable, and the labels the event
// walks trace its failures under (null: the operation's own trace is the
// only one). An add's or remove's own failure is traced under its label
// too, a remove's under `removeTrace` where the kind has one.
template <class Item>
struct KindOps {
    Item* (*find)(ConfigLISPServer& root, const std::vector<uint32_t>& path);
    int (A::*enable)(const Item&);
    int (A::*disable)(const Item&);
    const char* enableLabel;
    const char* disableLabel;
    const char* addLabel;
    const char* removeLabel;
    const char* removeTrace = nullptr;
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

// A failing router removal is traced under the disable's name while the
// walk traces "RemoveLISPRouter": it writes both lines.
const KindOps<ConfigLISPRouter> kRouterOps{&FindExact<ConfigLISPRouter, &ELISPServerAccess::FindRouter>,
                                           &A::EnableRouter,
                                           &A::DisableRouter,
                                           "EnableLISPRouter",
                                           "DisableLISPRouter",
                                           "AddLISPRouter",
                                           "RemoveLISPRouter",
                                           "DisableRouter"};
const KindOps<ConfigLISPAddressRange> kSiteRangeOps{&FindSiteRange,
                                                    &A::EnableLISPSiteEIDRange,
                                                    &A::DisableLISPSiteEIDRange,
                                                    "EnableLISPSiteEIDRange",
                                                    "DisableLISPSiteEIDRange",
                                                    "AddLISPSiteEIDRange",
                                                    "RemoveLISPSiteEIDRange"};
const KindOps<ConfigLISPEIDTable> kTableOps{&FindExact<ConfigLISPEIDTable, &ELISPServerAccess::FindEIDTable>,
                                            &A::EnableEIDTable,
                                            &A::DisableEIDTable,
                                            "EnableEIDTable",
                                            "EnableEIDTable",
                                            "AddEIDTable",
                                            "RemoveEIDTable"};
const KindOps<ConfigLISPEIDRangeLocal> kLocalOps{
    &FindExact<ConfigLISPEIDRangeLocal, &ELISPServerAccess::FindEIDRangeLocal>,
    &A::EnableEIDRangeLocal,
    &A::DisableEIDRangeLocal,
    "EnableEIDRangeLocal",
    "EnableEIDRangeLocal",
    "AddEIDRangeLocal",
    "RemoveEIDRangeLocal"};
const KindOps<ConfigLISPEIDRangeRemote> kRemoteOps{
    &FindExact<ConfigLISPEIDRangeRemote, &ELISPServerAccess::FindEIDRangeRemote>,
    &A::EnableEIDRangeRemote,
    &A::DisableEIDRangeRemote,
    "EnableEIDRangeRemote",
    "EnableEIDRangeRemote",
    "AddEIDRangeRemote",
    "RemoveEIDRangeRemote"};
const KindOps<ConfigLISPMAPServerResolverAddress> kAddressOps{
    &FindExact<ConfigLISPMAPServerResolverAddress, &ELISPServerAccess::FindMAPServerResolverAddress>,
    &A::EnableMAPServerResolverAddress,
    &A::DisableMAPServerResolverAddress,
    "EnableMAPServerResolverAddress",
    "EnableMAPServerResolverAddress",
    "AddMAPServerResolverAddress",
    "RemoveMAPServerResolverAddress"};
const KindOps<ConfigLISPAcceptPrefix> kPrefixOps{
    &FindExact<ConfigLISPAcceptPrefix, &ELISPServerAccess::FindAcceptPrefix>,
    &A::EnableMapServerRecord,
    &A::DisableMapServerRecord,
    "EnableAcceptPrefix",
    "EnableAcceptPrefix",
    "AddAcceptPrefix",
    "RemoveAcceptPrefix"};
// A locator's enable and disable are traced by the adapter alone.
const KindOps<ConfigLISPLocator> kLocatorOps{&FindExact<ConfigLISPLocator, &ELISPServerAccess::FindLocator>,
                                             &A::EnableEIDLocator,
                                             &A::DisableEIDLocator,
                                             nullptr,
                                             nullptr,
                                             "AddLISPLocator",
                                             "RemoveLISPLocator"};

// The adapter's enable or disable of the item; 1 without the adapter.
template <class Item>
int SetState(const LISPProtocolHandler& h, const KindOps<Item>& ops, const Item& item, bool enable)
{
    LISPOvOSSendRecvThread* a = h.GetAdapter();
    if (a == nullptr) return kNullPointer;
    return enable ? (a->*ops.enable)(item) : (a->*ops.disable)(item);
}

// An add or remove: an enabled item only; its failure traced.
template <class Item>
int AddOrRemove(LISPProtocolHandler& h, const KindOps<Item>& ops, const Item& item, bool add)
{
    if (h.GetServer() == nullptr || h.GetAdapter() == nullptr) return kNullPointer;
    if (!item.IsEnabled()) return kSuccess;
    const int result = SetState(h, ops, item, add);
    const char* label = add ? ops.addLabel : ops.removeTrace != nullptr ? ops.removeTrace : ops.removeLabel;
    if (result != kSuccess) h.TraceItemResult(item, label, result, kLevelResult);
    return result;
}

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
    if (!EmProto_DaemonKit::RelayLearned(*this, payload, length, MH::kLearnedInfoType, subType)) {
        TraceResult("DeliverLearnedInfo", kBadMsgLength, kLevelResult);
    }
}

// --- the per-kind dispatchers ---------------------------------------------------------------------

int LISPProtocolHandler::SetRouterEnabled(const ConfigLISPRouter& item, bool enable)
{
    return SetState(*this, kRouterOps, item, enable);
}

int LISPProtocolHandler::SetSiteEIDRangeEnabled(const ConfigLISPAddressRange& item, bool enable)
{
    return SetState(*this, kSiteRangeOps, item, enable);
}

int LISPProtocolHandler::SetEIDTableEnabled(const ConfigLISPEIDTable& item, bool enable)
{
    return SetState(*this, kTableOps, item, enable);
}

int LISPProtocolHandler::SetEIDRangeLocalEnabled(const ConfigLISPEIDRangeLocal& item, bool enable)
{
    return SetState(*this, kLocalOps, item, enable);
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

int LISPProtocolHandler::AddLISPRouter(const ConfigLISPRouter& item)
{
    return AddOrRemove(*this, kRouterOps, item, true);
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
        result = SetState(h, ops, *item, walk == kConfigEnable);
        label = walk == kConfigEnable ? ops.enableLabel : ops.disableLabel;
        break;
    case kConfigAdd:
        result = AddOrRemove(h, ops, *item, true);
        label = ops.addLabel;
        break;
    default:
        result = AddOrRemove(h, ops, *item, false);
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
