/*
 * Keeps one BFD interface of the configuration tree: a reference to an item of the interface
 * table, its parameters and its list of sessions. A single static field table drives copying,
 * swapping and archiving, and each copy or swap is followed by a step that puts the session list
 * back under this object. The setters tell the server's hooks first and change the value
 * afterwards. The hooks and the referenced item are found by walking up through the router to the
 * server, so an interface outside a tree gets null for both.
 */
#include "eBFDInterface.h"

#include "eBFDRouter.h"
#include "eBFDServer.h"
#include "eConfigCommandPath.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"

namespace BFD {

ConfigBFDInterface::ConfigBFDInterface()
{
    m_sessions.SetName("SessionList");
    m_reference.SetOwner(this);
    m_reference.SetFieldId(kReferenceFieldId);
    Adopt();
}

// Delegates first, so that the list's name and the reference's owner and field id are set before
// the values are copied in.
ConfigBFDInterface::ConfigBFDInterface(const ConfigBFDInterface& other) : ConfigBFDInterface()
{
    Fields().Assign(*this, other);
    Adopt();
}

ConfigBFDInterface& ConfigBFDInterface::operator=(const ConfigBFDInterface& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    Adopt();
    return *this;
}

ConfigBFDInterface::~ConfigBFDInterface() = default;

// The list's id and parent belong to this object, not to the copied values. Leaving this out after
// an assignment or swap could leave sessions whose parent link does not lead here.
void ConfigBFDInterface::Adopt()
{
    m_sessions.SetLocalId(kSessionListId);
    m_sessions.SetParent(this);
}

void ConfigBFDInterface::Swap(ConfigBFDInterface& other)
{
    Fields().Swap(*this, other);
    Adopt();
    other.Adopt();
}

// The rows stand in archive order. Version 2 holds the table id, the sessions and the parameters;
// version 3 holds the reference, a dropped word, the sessions and the parameters. Moving a row
// would break the reading of stored data. The last row has no archive version and serves edits
// only.
const EmProto_eHal::ConfigFields<ConfigBFDInterface>& ConfigBFDInterface::Fields()
{
    using R = ConfigBFDInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "BFD::ConfigBFDInterface::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = 77,
    };
    // The interface-table id is no field of its own: version 2 carried it
    // where version 3 writes its reference and a dropped word.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_reference>("InterfaceReference").Archived(3),
        F::Hook("interfaceTableId", &R::ReadOldTableId).Archived(2, 2),
        F::Hook("formerInterfaceTableId", &R::ReadDroppedWord, &R::WriteDroppedWord).Archived(3),
        F::Member<&R::m_sessions>("SessionList").Archived(2).Edit(kFieldSessions),
        F::Member<&R::m_params>("Params").Archived(2).Edit(kFieldParams),
        F::Edited<&R::SetInterfaceId>("interfaceId").Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// Goes through the setter, so an old id of 7 becomes a reference holding the single id 7.
void ConfigBFDInterface::ReadOldTableId(ConfigBFDInterface& iface, EmProto_EArchive& ar)
{
    iface.SetInterfaceId(ar.GetUnsigned());
}

// The word must still be taken from the archive, or the session list behind it would be read from
// the wrong place.
void ConfigBFDInterface::ReadDroppedWord(ConfigBFDInterface&, EmProto_EArchive& ar) { (void)ar.GetUnsigned(); }

void ConfigBFDInterface::WriteDroppedWord(const ConfigBFDInterface&, EmProto_EArchive& ar) { ar << 0u; }

// The hooks run before the change: they see the old state in the interface and the new one in the
// argument. SetLocalId and SetInterfaceId keep the same order.
void ConfigBFDInterface::SetEnabled(bool enabled)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.InterfaceEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigBFDInterface::SetLocalId(uint32_t id)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.InterfaceLocalIdChanged(*this, id); });
    ConfigComponent::SetLocalId(id);
}

void ConfigBFDInterface::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<SessionList*>(&m_sessions));
}

bool ConfigBFDInterface::SetInterfaceId(uint32_t id)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.InterfaceItemChanged(*this, id); });
    m_reference.Reset();
    m_reference.SetIds({id});
    return true;
}

// AddCopy gives a position in the list, which is turned into the id the caller needs.
uint32_t ConfigBFDInterface::AddSession(const ConfigBFDSession& session)
{
    return m_sessions.GetIDAt(m_sessions.AddCopy(session));
}

// A result of 0 can mean that the reference is empty.
uint32_t ConfigBFDInterface::GetInterfaceItemId() const
{
    const std::vector<uint32_t>& ids = m_reference.GetIds();
    return ids.empty() ? 0 : ids.front();
}

ConfigBFDRouter* ConfigBFDInterface::GetRouter() const
{
    return EmProto_eHal::ListOwner<ConfigBFDRouter>(*this);
}

const EBFDServerHooksHolder* ConfigBFDInterface::GetServerHooks() const
{
    const ConfigBFDRouter* router = GetRouter();
    return router != nullptr ? router->GetServerHooks() : nullptr;
}

const EmProto_EInterfaceItem* ConfigBFDInterface::GetInterfaceItem() const
{
    const ConfigBFDRouter* router = GetRouter();
    const ConfigBFDServer* server = router != nullptr ? router->GetServer() : nullptr;
    if (server == nullptr) return nullptr;
    return server->GetInterface(m_reference.GetFirstId());
}

// The item is looked up for the default kind of reference only; the other kinds take their name
// from the reference itself.
const char* ConfigBFDInterface::GetInterfaceName() const
{
    return GetInterfaceName(m_reference.IsDefaultKind() ? GetInterfaceItem() : nullptr);
}

// The result is a string's own buffer, not a copy, so use it before that string changes or goes.
// It is null for a default reference without an item.
const char* ConfigBFDInterface::GetInterfaceName(const EmProto_EInterfaceItem* item) const
{
    if (m_reference.IsDefaultKind()) return item != nullptr ? item->GetDescription().c_str() : nullptr;
    return m_reference.GetDescription().c_str();
}

std::string ConfigBFDInterface::ToString() const
{
    std::string text = ConfigComponent::ToString() + "interfaceId = " + std::to_string(GetInterfaceItemId()) + "\n";
    text += m_params.ToString();
    for (auto it = m_sessions.Begin(); it != m_sessions.End(); ++it) {
        if (const ConfigBFDSession* s = m_sessions.GetItem(it)) text += s->ToString();
    }
    return text;
}

}  // namespace BFD
