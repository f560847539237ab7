#include "eLACPServer.h"

#include <memory>
#include <vector>

#include "eArchive.h"

namespace LACP {

namespace {

using namespace EmProto_eHal::CommandPath;

}  // namespace

ConfigLACPServer::ConfigLACPServer()
{
    m_links.SetName("LinkList");
    SetName(TableName().GetName());
    AdoptList();
}

ConfigLACPServer::ConfigLACPServer(const ConfigLACPServer& other) : ConfigLACPServer() { *this = other; }

ConfigLACPServer& ConfigLACPServer::operator=(const ConfigLACPServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    AdoptList();
    return *this;
}

ConfigLACPServer::~ConfigLACPServer() = default;

void ConfigLACPServer::AdoptList()
{
    m_links.SetLocalId(kLinkListId);
    m_links.SetParent(this);
}

void ConfigLACPServer::Reset()
{
    *this = ConfigLACPServer();
    m_commandLog.Clear();
    m_runState = 1;
}

void ConfigLACPServer::Swap(ConfigLACPServer& other)
{
    if (this == &other) return;
    Fields().Swap(*this, other);
    AdoptList();
    other.AdoptList();
}

const EmProto_eHal::EmProto_ETableName& ConfigLACPServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::LACP().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigLACPServer>& ConfigLACPServer::Fields()
{
    using R = ConfigLACPServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "LACP::ConfigLACPServer::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_optionFlags>("optionFlags").Archived(3),
        F::Member<&R::m_links>("LinkList").Archived(2).Edit(kFieldLinks),
        F::Member<&R::m_portValueFlag>("portValueFlag").Archived(2).Edit(kFieldPortValueFlag),
        F::View<&R::GetPortParameter, &R::SetPortParameter>("portParameter").Edit(kFieldPortParameter),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// Read into a root of its own first: an archive that cannot be read leaves
// this one as it was.
void ConfigLACPServer::SerializeIn(EmProto_EArchive& ar)
{
    ConfigLACPServer fresh;
    if (ar.Remaining() >= 2) Fields().Read(fresh, ar);
    Reset();
    *this = fresh;
}

void ConfigLACPServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](ELACPServerHooks& h) { h.ServerEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigLACPServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<LinkList*>(&m_links));
}

void ConfigLACPServer::SetRunning(bool running)
{
    if (running) {
        if (m_runState <= 2) m_runState = 3;
    } else if (m_runState > 2) {
        m_runState = 2;
    }
}

bool ConfigLACPServer::AddHooks(const std::string& name, const std::shared_ptr<ELACPServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<ELACPHooksHolder>();
    hooks->Attached(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void ConfigLACPServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<ELACPServerHooks> hooks = m_hooks->Find(name)) hooks->Detached(*this);
    m_hooks->Remove(name);
}

uint32_t ConfigLACPServer::AddLink(const ConfigLACPLink& link)
{
    const uint32_t id = m_links.GetIDAt(m_links.AddCopy(link));
    NotifyHooks([&](ELACPServerHooks& h) { h.LinkAdded(*this, id); });
    return id;
}

bool ConfigLACPServer::RemoveLink(uint32_t id)
{
    NotifyHooks([&](ELACPServerHooks& h) { h.LinkRemoved(*this, id); });
    return m_links.EraseByID(id);
}

ConfigLACPLink* ConfigLACPServer::FindLink(const Path& path, int mode) const
{
    unsigned cursor = 0;
    ConfigLACPLink* link = Step(const_cast<LinkList&>(m_links), kLinkListId, path, cursor);
    return Finish(link, path, cursor, mode == kMatchExact);
}

// --- commands ---------------------------------------------------------------------

bool ConfigLACPServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                        Path* newPath)
{
    if (newPath != nullptr && command.GetType() == kCommandAdd) newPath->Clear();
    auto triggers = [](const ESingleCommand& c, Event& e) {
        if (c.GetType() < kCommandUpdate || c.GetType() > kCommandStopPdus) return false;
        e.SetMultiComponentId(c.GetMultiComponentId());
        return true;
    };
    return DispatchConfigCommand(*this, command, event, newPath, triggers);
}

bool ConfigLACPServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    return ApplyNamingCreated(*this, command, created);
}

bool ConfigLACPServer::ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                    std::vector<uint32_t>* newPath)
{
    Path created;
    const bool applied = ApplyConfigEvent(command, event, &created);
    if (applied && newPath != nullptr && created.GetLength() != 0) *newPath = created.AsVector();
    return applied;
}

bool ConfigLACPServer::IsLinkList(const Path& parent) const
{
    return IsListOf(parent, Path(), kLinkListId);
}

bool ConfigLACPServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

bool ConfigLACPServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0 || !IsLinkList(ids.GetParentId())) return false;
    const uint32_t first = ids.GetIds().front();
    if (m_links.GetByID(first) == nullptr) return false;
    std::unique_ptr<ConfigLACPLink> link = ReadPrototype<ConfigLACPLink>(m_links, command);
    if (link == nullptr || !m_links.ModifyByID(first, *link)) return false;
    event.SetMultiComponentId(ids);
    return true;
}

// Every link the command names changes, not the first alone: the handler
// acts on each of them.
bool ConfigLACPServer::EnableObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    bool changed = false;
    for (uint32_t id : ids.GetIds()) {
        ConfigLACPLink* link = FindLink(ids.GetParentId() + id);
        if (link == nullptr) continue;
        link->SetEnabled(command.GetType() == kCommandEnable);
        changed = true;
    }
    if (changed) event.SetMultiComponentId(ids);
    return changed;
}

bool ConfigLACPServer::AddObject(const ESingleCommand& command, Event& event, Path& newPath)
{
    const Path parent = command.GetMultiComponentId().GetParentId();
    if (!IsLinkList(parent)) return false;
    std::unique_ptr<ConfigLACPLink> link = ReadPrototype<ConfigLACPLink>(m_links, command);
    const uint32_t id = link != nullptr ? AddLink(*link) : 0;
    if (id == 0) return false;
    return NameAdded(parent, id, event, newPath);
}

bool ConfigLACPServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (!IsLinkList(ids.GetParentId())) return false;
    if (!EraseEach(ids.GetIds(), [&](uint32_t id) { return RemoveLink(id); })) return false;
    event.SetMultiComponentId(ids);
    return true;
}

bool ConfigLACPServer::EditObject(const ESingleCommand& command, Event& event)
{
    Path path;
    if (!FirstObjectPath(command, path)) return false;
    return EditTarget(FindLink(path), command, event);
}

}  // namespace LACP
