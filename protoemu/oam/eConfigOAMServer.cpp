#include "eConfigOAMServer.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eCommandLog.h"
#include "eInterfaceTable.h"

namespace OAM {

namespace {

using namespace EmProto_eHal::CommandPath;


bool IsAction(int type)
{
    return type == ConfigOAMServer::kCommandUpdatedParameters ||
           (type >= ConfigOAMServer::kCommandFirstAction && type <= ConfigOAMServer::kCommandLastAction);
}

}  // namespace

ConfigOAMServer::ConfigOAMServer()
{
    SetName(GetProtocolName());
    AdoptList();
}

ConfigOAMServer::~ConfigOAMServer() = default;

const EmProto_eHal::ConfigFields<ConfigOAMServer>& ConfigOAMServer::Fields()
{
    using R = ConfigOAMServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "OAM::ConfigOAMServer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_protocolEnabled>("protocolEnabled").Archived(1).Edit(kFieldProtocolEnabled),
        F::Member<&R::m_linkList>("linkList").Archived(1).Edit(kFieldLinkList),
        F::Member<&R::m_portInterfaceTable>("portInterfaceTable").Kept(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigOAMServer::AdoptList()
{
    m_linkList.SetName("LinkList");
    m_linkList.SetLocalId(kLinkListId);
    m_linkList.SetParent(this);
}

const std::string& ConfigOAMServer::GetProtocolName()
{
    static const std::string name("OAM");
    return name;
}

void ConfigOAMServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<LinkList*>(&m_linkList));
}

void ConfigOAMServer::Reset()
{
    m_hooks.Notify([&](EOAMServerHooks& h) { h.OnServerReset(*this); });
    const EmProto_EInterfaceTable* table = m_portInterfaceTable;
    *this = ConfigOAMServer();
    m_portInterfaceTable = table;
}

uint32_t ConfigOAMServer::AddLink(const ConfigOAMLink& link)
{
    // A port runs one link OAM entity.
    if (m_linkList.GetCount() != 0) return 0;
    auto it = m_linkList.AddCopy(link);
    const uint32_t id = it == m_linkList.End() ? 0 : m_linkList.GetIDAt(it);
    m_hooks.Notify([&](EOAMServerHooks& h) { h.OnLinkAdded(*this, id); });
    return id;
}

bool ConfigOAMServer::RemoveLink(uint32_t id)
{
    m_hooks.Notify([&](EOAMServerHooks& h) { h.OnLinkRemoved(*this, id); });
    return m_linkList.EraseByID(id);
}

ConfigOAMLink* ConfigOAMServer::FindLink(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigOAMLink* link = Step(m_linkList, kLinkListId, path, cursor);
    return Finish(link, path, cursor, mode == kMatchExact);
}

namespace {

template <class Item, class List>
Item* FindInLink(ConfigOAMServer& server, List& (ConfigOAMLink::*list)(), uint32_t listId,
                 const EmProto_EComponentId& path, int mode)
{
    ConfigOAMLink* link = server.FindLink(path, ConfigOAMServer::kMatchPrefix);
    if (link == nullptr) return nullptr;
    unsigned cursor = 2;
    Item* item = Step((link->*list)(), listId, path, cursor);
    return Finish(item, path, cursor, mode == ConfigOAMServer::kMatchExact);
}

}  // namespace

ConfigOAMInterface* ConfigOAMServer::FindInterface(const EmProto_EComponentId& path, int mode)
{
    return FindInLink<ConfigOAMInterface>(*this, &ConfigOAMLink::GetInterfaceList, ConfigOAMLink::kInterfaceListId,
                                          path, mode);
}

ConfigOrgSpecInfoTLV* ConfigOAMServer::FindOrgSpecInfoTLV(const EmProto_EComponentId& path, int mode)
{
    return FindInLink<ConfigOrgSpecInfoTLV>(*this, &ConfigOAMLink::GetOrgSpecInfoTLVList,
                                            ConfigOAMLink::kOrgSpecInfoTLVListId, path, mode);
}

ConfigVarRespContainerTLV* ConfigOAMServer::FindVarRespContainerTLV(const EmProto_EComponentId& path, int mode)
{
    return FindInLink<ConfigVarRespContainerTLV>(*this, &ConfigOAMLink::GetVarRespContainerTLVList,
                                                 ConfigOAMLink::kVarRespContainerTLVListId, path, mode);
}

ConfigOrgSpecTLV* ConfigOAMServer::FindOrgSpecTLV(const EmProto_EComponentId& path, int mode)
{
    return FindInLink<ConfigOrgSpecTLV>(*this, &ConfigOAMLink::GetOrgSpecTLVList, ConfigOAMLink::kOrgSpecTLVListId,
                                        path, mode);
}

const EmProto_EInterfaceItem* ConfigOAMServer::FindPortInterface(uint32_t interfaceId) const
{
    return FindTableInterface(m_portInterfaceTable, interfaceId);
}

// ---- commands ----

bool ConfigOAMServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                       EmProto_EComponentId* newPath)
{
    auto action = [](const ESingleCommand& cmd, Event& local) {
        if (!IsAction(cmd.GetType())) return false;
        // The tree stays as it is; the handler acts on the named links.
        local.SetMultiComponentId(cmd.GetMultiComponentId());
        return true;
    };
    return DispatchConfigCommand(*this, command, event, newPath, action);
}

bool ConfigOAMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

bool ConfigOAMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    const bool enable = command.GetType() == kCommandEnable;
    EmProto_eHal::ConfigComponent* target = FindLink(path, kMatchExact);
    if (target == nullptr) target = FindOrgSpecInfoTLV(path, kMatchExact);
    if (target == nullptr) target = FindVarRespContainerTLV(path, kMatchExact);
    if (target == nullptr) target = FindOrgSpecTLV(path, kMatchExact);
    if (target == nullptr) target = FindInterface(path, kMatchExact);
    if (target == nullptr) {
        if (ConfigOAMLink* link = FindLink(path, kMatchPrefix)) {
            const EmProto_EComponentId linkPath = PathOf(*link);
            for (uint32_t id : {ConfigOAMLink::kErrSymbPeriodEventId, ConfigOAMLink::kErrFrameEventId,
                                ConfigOAMLink::kErrFramePeriodEventId, ConfigOAMLink::kErrFrameSecSumEventId,
                                ConfigOAMLink::kOrgSpecEventId}) {
                if (path == linkPath + id) {
                    target = link->GetEventTLV(id);
                    break;
                }
            }
        }
    }
    if (target == nullptr) return false;
    if (target->IsEnabled() != enable) target->SetEnabled(enable);
    // Only the first object changes, but the event names them all.
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

bool ConfigOAMServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const EmProto_EComponentId parent = command.GetMultiComponentId().GetParentId();
    auto done = [&](uint32_t id) { return NameAdded(parent, id, event, newPath); };

    if (IsListOf(parent, EmProto_EComponentId(), kLinkListId)) {
        if (auto link = ReadPrototype<ConfigOAMLink>(m_linkList, command)) {
            if (uint32_t id = AddLink(*link)) return done(id);
        }
        return false;
    }
    ConfigOAMLink* link = FindLink(parent, kMatchPrefix);
    if (link == nullptr) return false;
    const EmProto_EComponentId linkPath = PathOf(*link);
    if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecInfoTLVListId)) {
        auto tlv = ReadPrototype<ConfigOrgSpecInfoTLV>(link->GetOrgSpecInfoTLVList(), command);
        if (uint32_t id = tlv ? link->AddOrgSpecInfoTLV(*tlv) : 0) return done(id);
    } else if (IsListOf(parent, linkPath, ConfigOAMLink::kVarRespContainerTLVListId)) {
        auto tlv = ReadPrototype<ConfigVarRespContainerTLV>(link->GetVarRespContainerTLVList(), command);
        if (uint32_t id = tlv ? link->AddVarRespContainerTLV(*tlv) : 0) return done(id);
    } else if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecTLVListId)) {
        auto tlv = ReadPrototype<ConfigOrgSpecTLV>(link->GetOrgSpecTLVList(), command);
        if (uint32_t id = tlv ? link->AddOrgSpecTLV(*tlv) : 0) return done(id);
    } else if (IsListOf(parent, linkPath, ConfigOAMLink::kInterfaceListId)) {
        auto iface = ReadPrototype<ConfigOAMInterface>(link->GetInterfaceList(), command);
        if (uint32_t id = iface ? link->AddInterface(*iface) : 0) return done(id);
    }
    return false;
}

bool ConfigOAMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const EmProto_EComponentId parent = ids.GetParentId();
    const std::vector<uint32_t> children = ids.GetIds();
    bool removed = false;
    if (IsListOf(parent, EmProto_EComponentId(), kLinkListId)) {
        removed = EraseEach(children, [&](uint32_t id) { return RemoveLink(id); });
    } else if (ConfigOAMLink* link = FindLink(parent, kMatchPrefix)) {
        const EmProto_EComponentId linkPath = PathOf(*link);
        if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecInfoTLVListId)) {
            removed = EraseEach(children, [&](uint32_t id) { return link->RemoveOrgSpecInfoTLV(id); });
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kVarRespContainerTLVListId)) {
            removed = EraseEach(children, [&](uint32_t id) { return link->RemoveVarRespContainerTLV(id); });
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecTLVListId)) {
            removed = EraseEach(children, [&](uint32_t id) { return link->RemoveOrgSpecTLV(id); });
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kInterfaceListId)) {
            removed = EraseEach(children, [&](uint32_t id) { return link->RemoveInterface(id); });
        }
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool ConfigOAMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const EmProto_EComponentId parent = ids.GetParentId();
    const uint32_t first = ids.GetIds().front();
    bool replaced = false;
    auto replace = [&](auto& list, auto* kind) {
        using Item = std::remove_pointer_t<decltype(kind)>;
        auto prototype = ReadPrototype<Item>(list, command);
        return prototype != nullptr && list.ModifyByID(first, *prototype);
    };
    if (IsListOf(parent, EmProto_EComponentId(), kLinkListId)) {
        replaced = replace(m_linkList, static_cast<ConfigOAMLink*>(nullptr));
    } else if (ConfigOAMLink* link = FindLink(parent, kMatchPrefix)) {
        const EmProto_EComponentId linkPath = PathOf(*link);
        if (IsListOf(parent, linkPath, ConfigOAMLink::kInterfaceListId)) {
            replaced = replace(link->GetInterfaceList(), static_cast<ConfigOAMInterface*>(nullptr));
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecInfoTLVListId)) {
            replaced = replace(link->GetOrgSpecInfoTLVList(), static_cast<ConfigOrgSpecInfoTLV*>(nullptr));
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kVarRespContainerTLVListId)) {
            replaced = replace(link->GetVarRespContainerTLVList(), static_cast<ConfigVarRespContainerTLV*>(nullptr));
        } else if (IsListOf(parent, linkPath, ConfigOAMLink::kOrgSpecTLVListId)) {
            replaced = replace(link->GetOrgSpecTLVList(), static_cast<ConfigOrgSpecTLV*>(nullptr));
        }
    }
    if (replaced) event.SetMultiComponentId(ids);
    return replaced;
}

bool ConfigOAMServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    bool edited = false;
    auto edit = [&](EmProto_eHal::ConfigComponent* target) {
        if (target == nullptr) return;
        EmProto_EArchive ar = OpenData(command);
        edited = target->ProcessEdit(fields.begin(), fields.end(), ar) || edited;
    };
    edit(FindLink(path, kMatchExact));
    edit(FindOrgSpecInfoTLV(path, kMatchExact));
    edit(FindVarRespContainerTLV(path, kMatchExact));
    edit(FindOrgSpecTLV(path, kMatchExact));
    edit(FindInterface(path, kMatchExact));
    if (ConfigOAMLink* link = FindLink(path, kMatchPrefix)) {
        const EmProto_EComponentId linkPath = PathOf(*link);
        for (uint32_t id : {ConfigOAMLink::kErrSymbPeriodEventId, ConfigOAMLink::kErrFrameEventId,
                            ConfigOAMLink::kErrFramePeriodEventId, ConfigOAMLink::kErrFrameSecSumEventId,
                            ConfigOAMLink::kOrgSpecEventId}) {
            if (path == linkPath + id) edit(link->GetEventTLV(id));
        }
    }
    if (!edited) return false;
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(EmProto_EComponentId(fields));
    return true;
}

}  // namespace OAM
