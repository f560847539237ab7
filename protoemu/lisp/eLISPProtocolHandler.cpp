#include "eLISPProtocolHandler.h"

#include <string>

#include "eArchive.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eDaemonClientCommands.h"
#include "eDaemonConfigWalk.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonTrace.h"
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
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace LISP {

namespace {

using MH = LISPOvOSMessageHandler;
using IdPath = std::vector<uint32_t>;
using EmProto_DaemonKit::WalkStep;

constexpr int kLevelFailure = 2;
constexpr int kLevelAnnounce = 5;
constexpr int kLevelResult = 6;

EmProto_EComponentId PathOf(const EmProto_eHal::ConfigComponent& item)
{
    EmProto_EComponentId path;
    item.GetIDPath(path);
    return path;
}

// --- the kinds the event walks know ---------------------------------------------------------

// How the state lines of a kind's enable and disable read.
enum class StateLines {
    kOwn,       // Enable<name>, Disable<name>
    kAsEnable,  // Enable<name> for both
    kNone,      // the adapter's own lines only
};

// One kind of object of the tree: how a path finds it exactly and the
// labels the walks trace its failures under: "Enable<name>",
// "Disable<name>", "Add<name>", "Remove<name>"; the state of an add or a
// remove is traced under the step's label, a remove's under `removeState`
// where the kind has one.
template <class Item>
struct KindOps {
    Item* (*find)(ConfigLISPServer& root, const IdPath& path);
    const char* name;
    StateLines state = StateLines::kAsEnable;
    const char* removeState = nullptr;
};

template <class Item, Item* (ELISPServerAccess::*Finder)(const ELISPServerAccess::Path&, int)>
Item* FindExact(ConfigLISPServer& root, const IdPath& path)
{
    return (root.*Finder)(path, ELISPServerAccess::kMatchExact);
}

ConfigLISPAddressRange* FindSiteRange(ConfigLISPServer& root, const IdPath& path)
{
    return root.FindAddressRange(path, ELISPServerAccess::kMatchExact);
}

// A failing router removal is traced under the disable's name, then as
// "RemoveLISPRouter".
const KindOps<ConfigLISPRouter> kRouterOps{&FindExact<ConfigLISPRouter, &ELISPServerAccess::FindRouter>, "LISPRouter",
                                           StateLines::kOwn, "DisableRouter"};
const KindOps<ConfigLISPAddressRange> kSiteRangeOps{&FindSiteRange, "LISPSiteEIDRange", StateLines::kOwn};
const KindOps<ConfigLISPEIDTable> kTableOps{&FindExact<ConfigLISPEIDTable, &ELISPServerAccess::FindEIDTable>, "EIDTable"};
const KindOps<ConfigLISPEIDRangeLocal> kLocalOps{&FindExact<ConfigLISPEIDRangeLocal, &ELISPServerAccess::FindEIDRangeLocal>,
                                                 "EIDRangeLocal"};
const KindOps<ConfigLISPEIDRangeRemote> kRemoteOps{&FindExact<ConfigLISPEIDRangeRemote, &ELISPServerAccess::FindEIDRangeRemote>,
                                                   "EIDRangeRemote"};
const KindOps<ConfigLISPMAPServerResolverAddress> kAddressOps{
    &FindExact<ConfigLISPMAPServerResolverAddress, &ELISPServerAccess::FindMAPServerResolverAddress>, "MAPServerResolverAddress"};
const KindOps<ConfigLISPAcceptPrefix> kPrefixOps{&FindExact<ConfigLISPAcceptPrefix, &ELISPServerAccess::FindAcceptPrefix>,
                                                 "AcceptPrefix"};
const KindOps<ConfigLISPLocator> kLocatorOps{&FindExact<ConfigLISPLocator, &ELISPServerAccess::FindLocator>, "LISPLocator",
                                             StateLines::kNone};

// The walk's step on the item, its lines traced; an add or a remove sends
// an enabled item only, and only with the root and the adapter there.
// `stepLine`: the add's or remove's failure is traced once more.
template <class Item>
int StepItem(LISPProtocolHandler& h, const KindOps<Item>& ops, const Item& item, WalkStep step, bool stepLine = true)
{
    const std::string name = ops.name;
    const std::string enable = "Enable" + name, add = "Add" + name, remove = "Remove" + name;
    const std::string disable = ops.state == StateLines::kAsEnable ? enable : "Disable" + name;
    const bool twin = step == WalkStep::kAdd || step == WalkStep::kRemove;
    const bool stateLines = twin || ops.state != StateLines::kNone;
    const char* off = twin ? (ops.removeState != nullptr ? ops.removeState : remove.c_str()) : disable.c_str();
    return EmProto_DaemonKit::WalkObjectStep(
        step, h.GetServer() != nullptr && h.GetAdapter() != nullptr, item.IsEnabled(),
        {twin ? add.c_str() : enable.c_str(), off, add.c_str(), remove.c_str(), false},
        {kSuccess, kNullPointer, kAncestorNotEnabled}, {.writesAdd = stepLine, .writesRemove = stepLine},
        [&](bool on) { return h.SetEnabled(item, on); },
        [&](const char* label, int code) {
            if (stateLines) h.TraceItemResult(item, label, code, kLevelResult);
        },
        [](bool) {});
}

// The kind's object of the path, when it names one, stepped.
template <class Item>
bool WalkKind(LISPProtocolHandler& h, ConfigLISPServer& root, const KindOps<Item>& ops, const IdPath& path,
              WalkStep step)
{
    const Item* item = ops.find(root, path);
    if (item != nullptr) StepItem(h, ops, *item, step);
    return item != nullptr;
}

// An interface is sent after its own flag in the add walk: a disabled one
// is withdrawn, an enabled one announced; the remove walk sends the disable
// whatever the flag (the interface is going away).
bool WalkInterface(LISPProtocolHandler& h, ConfigLISPServer& root, const IdPath& path, WalkStep step)
{
    const ConfigLISPInterface* iface = root.FindInterface(path, ELISPServerAccess::kMatchExact);
    if (iface == nullptr) return false;
    const bool enable = step == WalkStep::kEnable || (step == WalkStep::kAdd && iface->IsEnabled());
    const int result = h.SetEnabled(*iface, enable);
    if (result != kSuccess) {
        h.TraceItemResult(*iface, enable ? "EnableInterface" : "DisableInterface", result, kLevelResult);
    }
    return true;
}

// The objects are still in the tree at a remove: the root tells the
// handler first. The first kind the path names exactly decides.
void WalkEvent(LISPProtocolHandler& h, const EmProto_EMultiComponentId& ids, WalkStep step)
{
    EmProto_DaemonKit::ForEachPath(
        ids, [&] { return h.GetServer() != nullptr; },
        [&](const EmProto_EComponentId& id) {
            ConfigLISPServer& root = *h.GetServer();
            const IdPath& p = id.AsVector();
            WalkKind(h, root, kRouterOps, p, step) || WalkKind(h, root, kSiteRangeOps, p, step) ||
                WalkInterface(h, root, p, step) || WalkKind(h, root, kTableOps, p, step) ||
                WalkKind(h, root, kLocalOps, p, step) || WalkKind(h, root, kRemoteOps, p, step) ||
                WalkKind(h, root, kAddressOps, p, step) || WalkKind(h, root, kPrefixOps, p, step) ||
                WalkKind(h, root, kLocatorOps, p, step);
        });
}

// --- client requests ----------------------------------------------------------------------------------

// The learned-information request of the router the path names (and its
// EID table for the EID-to-RLOC traffic); 1 without them or the adapter.
// Its path and parameters are read whole: a request cut short asks nothing.
int RequestLearnedInfo(LISPProtocolHandler& h, EmProto_EArchive& ar, const EmProto_eHal::EmProto_EClientID& client,
                       uint8_t requestCode)
{
    ConfigLISPServer* root = h.GetServer();
    LISPOvOSSendRecvThread* adapter = h.GetAdapter();
    if (root == nullptr) return kNullPointer;
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
    const ConfigLISPRouter* router = root->FindRouter(path.AsVector(), ELISPServerAccess::kMatchPrefix);
    if (router == nullptr) return kNullPointer;
    if (requestCode == OV_LISP_SUB_EID_RLOC_MAP_LEARNED) {
        const ConfigLISPEIDTable* table = root->FindEIDTable(path.AsVector(), ELISPServerAccess::kMatchPrefix);
        if (table == nullptr) return kNullPointer;
        ELISPRemoteEIDRlocLearnedParam param;
        EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) { param.SerializeIn(fields); });
        if (adapter == nullptr) return kNullPointer;
        return adapter->Send("SendLISPRemoteLearnedRequestMsg", kLevelFailure, [&](MH& codec) {
            return codec.SendLISPRemoteLearnedRequestMsg(*router, *table, client, requestCode, param);
        });
    }
    ELISPGeneralLearnedParam param;
    EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) { param.ReadRequest(fields); });
    if (adapter == nullptr) return kNullPointer;
    return adapter->Send("SendLISPGeneralLearnedRequestMsg", kLevelFailure, [&](MH& codec) {
        return codec.SendLISPGeneralLearnedRequestMsg(*router, client, requestCode, param.ids);
    });
}

template <uint8_t RequestCode>
bool Ask(LISPProtocolHandler& h, EmProto_EArchive& ar, const EmProto_eHal::EmProto_EClientID& client)
{
    return RequestLearnedInfo(h, ar, client, RequestCode) != kSuccess;
}

// The client commands and the daemon's request code of each; a request the
// archive cannot hold names nothing to ask about.
using LH = LISPProtocolHandler;
constexpr EmProto_DaemonKit::ClientCommand<LH> kClientCommands[] = {
    {LH::kClientEIDRlocLearned, LH::kClientSubType, &Ask<OV_LISP_SUB_EID_RLOC_MAP_LEARNED>},
    {LH::kClientRemoteEIDLearned, LH::kClientSubType, &Ask<OV_LISP_SUB_REMOTE_EID_LEARNED>},
    {LH::kClientMapServerLearned, LH::kClientSubType, &Ask<OV_LISP_SUB_MS_LEARNED>},
};
constexpr EmProto_DaemonKit::ClientCommandRules kClientRules{
    .receivedLevel = kLevelAnnounce, .received = "LISP ProtocolHandler Received Protocol Msg From Client\n",
    .unreadableAnswer = true};

}  // namespace

ConfigLISPServer* LISPProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetLISPServer(port->GetProtocolServer()) : nullptr;
}

ELISPServerAccess* LISPProtocolHandler::GetLISPServer() { return GetServer(); }

int LISPProtocolHandler::SendInitialConfig()
{
    LISPOvOSSendRecvThread* adapter = m_codec.Get();
    if (GetServer() == nullptr || adapter == nullptr) return kNullPointer;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "LOCSEPD", adapter->SendInitialConfig(), kSuccess);
}

void LISPProtocolHandler::DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length)
{
    if (!EmProto_DaemonKit::RelayLearned(*this, payload, length, MH::kLearnedInfoType, subType)) {
        TraceResult("DeliverLearnedInfo", kBadMsgLength, kLevelResult);
    }
}

int LISPProtocolHandler::SetEnabled(const ConfigLISPInterface& item, bool enable)
{
    LISPOvOSSendRecvThread* a = m_codec.Get();
    ConfigLISPServer* root = GetServer();
    if (a == nullptr || root == nullptr) return kNullPointer;
    const ConfigLISPRouter* router = root->FindRouter(PathOf(item).AsVector(), ELISPServerAccess::kMatchPrefix);
    if (router != nullptr && !router->IsEnabled()) return kAncestorNotEnabled;
    // An interface runs on a port interface, which the daemon knows by its
    // description.
    const std::string* name = item.GetProtocolInterfaceName();
    if (enable && (name == nullptr || name->empty())) return kNullPointer;
    return a->Set(item, enable);
}

int LISPProtocolHandler::AddLISPRouter(const ConfigLISPRouter& item)
{
    return StepItem(*this, kRouterOps, item, WalkStep::kAdd, false);
}

int LISPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    return EmProto_DaemonKit::ConfigEventToDaemon(
        event,
        [this](const EmProto_EMultiComponentId& ids, bool on) {
            WalkEvent(*this, ids, on ? WalkStep::kEnable : WalkStep::kDisable);
        },
        [this](const EmProto_EMultiComponentId& ids) { WalkEvent(*this, ids, WalkStep::kAdd); },
        [this](const EmProto_EMultiComponentId& ids) { WalkEvent(*this, ids, WalkStep::kRemove); });
}

bool LISPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    return EmProto_DaemonKit::RunClientCommand<LH>(*this, kClientCommands, kClientRules, message, client);
}

void LISPProtocolHandler::TraceResult(const std::string& label, int code, int level)
{
    ReportLine(GetTrace(), label, code, ResultText(code), level);
}

void LISPProtocolHandler::TraceItemResult(const EmProto_eHal::ConfigComponent& item, const std::string& label,
                                          int code, int level)
{
    ReportLine(GetTrace(), label + " (" + PathOf(item).ToString() + ")", code, ResultText(code), level);
}

}  // namespace LISP
