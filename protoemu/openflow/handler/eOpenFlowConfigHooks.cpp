// The configuration hooks: the objects a command touched, found by their
// ID paths, checked for enabled ancestors and handed to the sender; and
// the filter ports the enabled interfaces hold open.
#include <iterator>

#include "eFilterManager.h"
#include "eInterfaceTable.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchAuxiliaryConnection.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFlowRange.h"
#include "eConfigEvent.h"
#include "ePort.h"

namespace OpenFlow {

using H = OpenFlowProtocolHandler;
using Component = EmProto_eHal::ConfigComponent;
using Path = ConfigOpenFlowServer::Path;

// One kind of object a command may name: its finder, its Apply operation
// and the labels its failures are traced under.
struct OpenFlowKindRow {
    Component* (*find)(ConfigOpenFlowServer& root, const Path& path);
    int (*apply)(H& handler, const Component& object, bool enabled);
    const char* added;
    const char* removed;
    const char* add;
    const char* remove;
    const char* enableEvent;
    const char* disableEvent;
};

namespace {

constexpr int kHookLevel = 6;


template <class T, T* (ConfigOpenFlowServer::*Find)(const Path&, int), int (H::*Apply)(const T&, bool)>
constexpr OpenFlowKindRow Kind(const char* added, const char* removed, const char* add, const char* remove,
                       const char* enableEvent, const char* disableEvent)
{
    return OpenFlowKindRow{
        [](ConfigOpenFlowServer& root, const Path& path) -> Component* {
            return (root.*Find)(path, ConfigOpenFlowServer::kMatchExact);
        },
        [](H& handler, const Component& object, bool enabled) {
            return (handler.*Apply)(static_cast<const T&>(object), enabled);
        },
        added, removed, add, remove, enableEvent, disableEvent};
}

// In the order the finders are tried.
const OpenFlowKindRow kKinds[] = {
    Kind<ConfigOpenFlowDevice, &ConfigOpenFlowServer::FindDevice, &H::Apply>(
        "EnableDevice", "DisableDevice", "AddDevice", "RemoveDevice", "EnableDevice", "DisableDevice"),
    Kind<ConfigOpenFlowInterface, &ConfigOpenFlowServer::FindInterface, &H::Apply>(
        "EnableInterface", "DisableInterface", "AddInterface", "RemoveInterface", "EnableInterface",
        "DisableInterface"),
    Kind<ConfigOpenFlowSession, &ConfigOpenFlowServer::FindSession, &H::Apply>(
        "EnableSession", "DisableSession", "AddSession", "RemoveSession", "EnableSession", "DisableSession"),
    Kind<ConfigOpenFlowSwitch, &ConfigOpenFlowServer::FindSwitch, &H::Apply>(
        "EnableSwitch", "DisableSwitch", "AddSwitch", "RemoveSwitch", "EnableSwitch", "DisableSwitch"),
    Kind<ConfigOpenFlowSwitchOFChannel, &ConfigOpenFlowServer::FindSwitchOFChannel, &H::Apply>(
        "EnableSwitchOFChannel", "DisableSwitchOFChannel", "AddSwitchOFChannel", "RemoveSwitchOFChannel",
        "EnableSwitchOFChannel", "DisableSwitchOFChannel"),
    Kind<ConfigOpenFlowSwitchAuxiliaryConnection, &ConfigOpenFlowServer::FindSwitchAuxiliaryConnection, &H::Apply>(
        "EnableSwitchAuxConnection", "DisableSwitchAuxConnection", "AddSwitchAuxConnection",
        "RemoveSwitchAuxConnection", "EnableSwitchAuxConnection", "DisableSwitchAuxConnection"),
    Kind<ConfigOpenFlowFlowgridMatch, &ConfigOpenFlowServer::FindFlowgridMatch, &H::Apply>(
        "EnableFlowRange", "DisableFlowRange", "AddFlowRange", "RemoveFlowRange", "EnableFlowRange",
        "DisableFlowRange"),
    Kind<ConfigOpenFlowSwitchPort, &ConfigOpenFlowServer::FindSwitchPort, &H::Apply>(
        "EnableSwitchPort", "DisableSwitchPort", "AddSwitchPort", "RemoveSwitchPort", "EnableSwitchPort",
        "DisableSwitchPort"),
    Kind<ConfigOpenFlowControllerTable, &ConfigOpenFlowServer::FindControllerTable, &H::Apply>(
        "EnableControllerTable", "DisableControllerTable", "AddControllerTable", "RemoveControllerTable",
        "EnableControllerTable", "DisableControllerTable"),
    Kind<ConfigOpenFlowControllerTableFlowRange, &ConfigOpenFlowServer::FindControllerTableFlowRange, &H::Apply>(
        "EnableTableFlowRange", "DisableTableFlowRange", "AddTableFlowRange", "RemoveTableFlowRange",
        "EnablTableFlowRange", "DisableTableFlowRange"),
    Kind<ConfigOpenFlowSwitchPacketIn, &ConfigOpenFlowServer::FindSwitchPacketIn, &H::Apply>(
        "EnableSwitchPacketIn", "DisableSwitchPacketIn", "AddSwitchPacketIn", "RemoveSwitchPacketIn",
        "EnableSwitchPacketIn", "DisableSwitchPacketIn"),
    Kind<ConfigOpenFlowGroup, &ConfigOpenFlowServer::FindGroup, &H::Apply>(
        "EnableControllerGroup", "DisableControllerGroup", "AddControllerGroup", "RemoveControllerGroup",
        "EnableControllerGroup", "DisableControllerGroup"),
    Kind<ConfigOpenFlowMeter, &ConfigOpenFlowServer::FindMeter, &H::Apply>(
        "EnableControllerMeter", "DisableControllerMeter", "AddControllerMeter", "RemoveControllerMeter",
        "EnableControllerMeter", "DisableControllerMeter"),
    Kind<ConfigOpenFlowSwitchHostRange, &ConfigOpenFlowServer::FindSwitchHostRange, &H::Apply>(
        "EnableSwitchHostRange", "DisableSwitchHostRange", "AddSwitchHostRange", "RemoveSwitchHostRange",
        "EnableSwitchHostRange", "DisableSwitchHostRange"),
};

std::vector<Path> PathsOf(const EmProto_EMultiComponentId& paths)
{
    std::vector<Path> out;
    EmProto_EComponentId path;
    for (unsigned i = 0; i < paths.GetCount(); ++i) {
        if (paths.GetComponentId(i, path)) out.push_back(path.AsVector());
    }
    return out;
}

}  // namespace

int OpenFlowProtocolHandler::CheckAncestors(const EmProto_eHal::ConfigComponent& object) const
{
    // Every object above this one up to the root (lists carry no flag of
    // their own); the object's own flag is not looked at.
    for (const Component* up = object.GetParent(); up != nullptr && up->GetParent() != nullptr;
         up = up->GetParent()) {
        if (!up->IsList() && !up->IsEnabled()) return kResultAncestorNotEnabled;
    }
    return kResultSuccess;
}

void OpenFlowProtocolHandler::EachKind(const EmProto_EMultiComponentId& paths,
                                       const std::function<void(const OpenFlowKindRow&, Component&)>& visit)
{
    ConfigOpenFlowServer* root = GetConfigServer();
    if (root == nullptr) return;
    for (const Path& path : PathsOf(paths)) {
        for (const OpenFlowKindRow& kind : kKinds) {
            if (Component* object = kind.find(*root, path)) {
                visit(kind, *object);
                break;
            }
        }
    }
}

void OpenFlowProtocolHandler::AddOrRemove(const EmProto_EMultiComponentId& paths, bool add)
{
    EachKind(paths, [&](const OpenFlowKindRow& kind, Component& object) {
        int result = kResultNullPointer;
        if (GetConfigServer() != nullptr && m_codec.Get() != nullptr) {
            // A disabled object never reached the daemon, nor leaves it.
            result = object.IsEnabled() ? kind.apply(*this, object, add) : int{kResultSuccess};
        }
        if (result == kResultSuccess) return;
        TraceObjectResult(GetTrace(), object, add ? kind.added : kind.removed, result, kHookLevel);
        TraceObjectResult(GetTrace(), object, add ? kind.add : kind.remove, result, kHookLevel);
    });
}

void OpenFlowProtocolHandler::AddConfigObjects(const EmProto_EMultiComponentId& paths) { AddOrRemove(paths, true); }

void OpenFlowProtocolHandler::RemoveConfigObjects(const EmProto_EMultiComponentId& paths)
{
    AddOrRemove(paths, false);
}

void OpenFlowProtocolHandler::EnableConfigObjects(const EmProto_EMultiComponentId& paths, bool enabled)
{
    EachKind(paths, [&](const OpenFlowKindRow& kind, Component& object) {
        const int result = kind.apply(*this, object, enabled);
        if (result != kResultSuccess) {
            TraceObjectResult(GetTrace(), object, enabled ? kind.enableEvent : kind.disableEvent, result,
                              kHookLevel);
        }
    });
}

void OpenFlowProtocolHandler::SetSwitchPorts(const EmProto_EMultiComponentId& paths, int commandType)
{
    ConfigOpenFlowServer* root = GetConfigServer();
    if (commandType != kCommandSetLink || root == nullptr) return;
    for (const Path& path : PathsOf(paths)) {
        const ConfigOpenFlowSwitchPort* port = root->FindSwitchPort(path);
        if (port == nullptr) continue;
        if (const int result = ApplySwitchPortLink(*port, commandType); result != kResultSuccess) {
            TraceObjectResult(GetTrace(), *port, "SetSwitchPort", result, kHookLevel);
        }
    }
}

int OpenFlowProtocolHandler::ApplySwitchPortLink(const ConfigOpenFlowSwitchPort& port, int commandType)
{
    OpenFlowSendRecvThread* sender = m_codec.Get();
    if (sender == nullptr || GetConfigServer() == nullptr) return kResultNullPointer;
    if (const int check = CheckAncestors(port); check != kResultSuccess) return check;
    if (commandType != kCommandSetLink) return kResultNullPointer;
    return sender->SetSwitchPort(port, OV_OPENFLOW_SUB_SET_LINK);
}

namespace {

// What each command type of a configuration event does once the server
// has applied it; a type without a row is not the handler's.
struct EventRow {
    int type;
    void (*action)(H& handler, const EmProto_EMultiComponentId& paths);
};

constexpr EventRow kEvents[] = {
    {2, nullptr},
    {H::kCommandSetLink, [](H& h, const EmProto_EMultiComponentId& p) { h.SetSwitchPorts(p, H::kCommandSetLink); }},
    {3, [](H& h, const EmProto_EMultiComponentId& p) { h.EnableConfigObjects(p, true); }},
    {4, [](H& h, const EmProto_EMultiComponentId& p) { h.EnableConfigObjects(p, false); }},
    {5, [](H& h, const EmProto_EMultiComponentId& p) { h.AddConfigObjects(p); }},
    {6, [](H& h, const EmProto_EMultiComponentId& p) { h.RemoveConfigObjects(p); }},
    {7, nullptr},
};

}  // namespace

int OpenFlowProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    for (const EventRow& row : kEvents) {
        if (row.type != event.GetCommandType()) continue;
        if (row.action != nullptr) row.action(*this, event.GetMultiComponentId());
        return 1;
    }
    return 0;
}

int OpenFlowProtocolHandler::ApplyInterface(const ConfigOpenFlowInterface& interface, bool enabled)
{
    OpenFlowSendRecvThread* sender = m_codec.Get();
    if (sender == nullptr || GetConfigServer() == nullptr) return kResultNullPointer;
    if (const int check = CheckAncestors(interface); check != kResultSuccess) return check;
    EmProto_EComponentId id;
    interface.GetIDPath(id);
    const Path path = id.AsVector();
    EFilterManagerBase* filters = GetPort() != nullptr ? GetPort()->GetFilterManager() : nullptr;
    if (!enabled) {
        const int result = sender->Disable(interface);
        const auto registered = interfaceFilterPorts.find(path);
        if (registered == interfaceFilterPorts.end()) return result;
        const int32_t number = registered->second;
        interfaceFilterPorts.erase(registered);
        const auto use = filterPortUses.find(FilterPortUse{0, number});
        if (use == filterPortUses.end()) return result;
        if (use->uses > 1) {
            const FilterPortUse fewer{use->uses - 1, number};
            filterPortUses.erase(use);
            filterPortUses.insert(fewer);
        } else {
            filterPortUses.erase(use);
            const uint16_t port = static_cast<uint16_t>(number);
            if (filters != nullptr) {
                filters->RemoveTCPPorts(1, &port);
                filters->RemoveUDPPorts(1, &port);
            }
        }
        return result;
    }
    const std::string* name = interface.GetInterfaceItemDescription();
    if (interface.GetInterfaceItem() == nullptr || name == nullptr || name->empty()) return kResultNullPointer;
    const int result = sender->Enable(interface);
    // An interface enabled again counts once: its one disable must be able
    // to close what it opened.
    if (interfaceFilterPorts.count(path) != 0) return result;
    const int32_t number = static_cast<int32_t>(interface.GetTcpPort());
    interfaceFilterPorts.emplace(path, number);
    const auto use = filterPortUses.find(FilterPortUse{0, number});
    if (use != filterPortUses.end()) {
        const FilterPortUse more{use->uses + 1, number};
        filterPortUses.erase(use);
        filterPortUses.insert(more);
    } else {
        filterPortUses.insert(FilterPortUse{1, number});
        const uint16_t port = static_cast<uint16_t>(number);
        if (filters != nullptr) {
            filters->AddTCPPorts(1, &port);
            filters->AddUDPPorts(1, &port);
        }
    }
    return result;
}

}  // namespace OpenFlow
