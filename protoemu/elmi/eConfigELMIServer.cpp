#include "eConfigELMIServer.h"

#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eInterfaceTable.h"

namespace ELMI {

namespace {

using namespace EmProto_eHal::CommandPath;

bool Exact(int mode) { return mode == ConfigELMIServer::kMatchExact; }

}  // namespace

ConfigELMIServer::ConfigELMIServer()
{
    SetName(GetName());
    m_lmis.SetName("LmiList");
    m_lmis.SetLocalId(kLmiListId);
    AdoptLists();
}

ConfigELMIServer::ConfigELMIServer(const ConfigELMIServer& other) : ConfigELMIServer() { *this = other; }

ConfigELMIServer& ConfigELMIServer::operator=(const ConfigELMIServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    m_lmis.SetLocalId(kLmiListId);
    return *this;
}

ConfigELMIServer::~ConfigELMIServer() = default;

void ConfigELMIServer::AdoptLists() { m_lmis.SetParent(this); }

const std::string& ConfigELMIServer::GetName() { return EmProto_eHal::EProtocolName::ELMI().GetName(); }

const EmProto_eHal::EmProto_ETableName& ConfigELMIServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigELMIServer>& ConfigELMIServer::Fields()
{
    using R = ConfigELMIServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELMI::ConfigELMIServer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    // The statistics flag is read as a boolean.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_statGroupEnabled>("statGroupEnabled").Archived(1).Edit(kFieldStatGroupEnabled),
        F::Member<&R::m_lmis>("LmiList").Archived(1).Edit(kFieldLmis),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigELMIServer::SerializeIn(EmProto_EArchive& ar)
{
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() < 2) {
        ResetToDefault();
        return;
    }
    Fields().Read(*this, ar);
}

void ConfigELMIServer::ResetToDefault()
{
    NotifyHooks([&](EELMIServerHooks& h) { h.OnServerCleared(*this); });
    *this = ConfigELMIServer();
    m_commandLog.Clear();
}

const EmProto_EInterfaceItem* ConfigELMIServer::GetInterface(uint32_t uniqueId) const
{
    return FindTableInterface(m_interfaceTable, uniqueId);
}

void ConfigELMIServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](EELMIServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigELMIServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<LmiList*>(&m_lmis));
}

// --- observers ---

bool ConfigELMIServer::AddHooks(const std::string& name, const std::shared_ptr<EELMIServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<ELMIHooksHolder>();
    hooks->OnServerAttached(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void ConfigELMIServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<EELMIServerHooks> hooks = m_hooks->Find(name)) hooks->OnServerCleared(*this);
    m_hooks->Remove(name);
}

// --- the LMI list ---

uint32_t ConfigELMIServer::AddLmi(const ConfigELMILmi& lmi)
{
    // One LMI a port: a second is refused before anyone hears of it.
    if (m_lmis.GetCount() != 0) return 0;
    const uint32_t id = m_lmis.GetIDAt(m_lmis.AddCopy(lmi));
    NotifyHooks([&](EELMIServerHooks& h) { h.OnLmiAdded(*this, id); });
    return id;
}

bool ConfigELMIServer::EraseLmi(uint32_t id)
{
    NotifyHooks([&](EELMIServerHooks& h) { h.OnLmiRemoved(*this, id); });
    return m_lmis.EraseByID(id);
}

// --- finders ---

ConfigELMILmi* ConfigELMIServer::FindLmi(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigELMILmi* lmi = Step(m_lmis, kLmiListId, path, cursor);
    return Finish(lmi, path, cursor, Exact(mode));
}

ConfigELMIEvc* ConfigELMIServer::FindEvc(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigELMILmi* lmi = Step(m_lmis, kLmiListId, path, cursor);
    ConfigELMIEvc* evc = lmi != nullptr ? Step(lmi->GetEvcList(), ConfigELMILmi::kEvcListId, path, cursor) : nullptr;
    return Finish(evc, path, cursor, Exact(mode));
}

ConfigELMIUni* ConfigELMIServer::FindUni(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigELMILmi* lmi = Step(m_lmis, kLmiListId, path, cursor);
    ConfigELMIUni* uni = lmi != nullptr ? Step(lmi->GetUniList(), ConfigELMILmi::kUniListId, path, cursor) : nullptr;
    return Finish(uni, path, cursor, Exact(mode));
}

ConfigELMIEvcMapEntry* ConfigELMIServer::FindEvcMapEntry(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigELMILmi* lmi = Step(m_lmis, kLmiListId, path, cursor);
    ConfigELMIEvc* evc = lmi != nullptr ? Step(lmi->GetEvcList(), ConfigELMILmi::kEvcListId, path, cursor) : nullptr;
    ConfigELMIEvcMapEntry* entry =
        evc != nullptr ? Step(evc->GetEvcMapEntryList(), ConfigELMIEvc::kMapEntryListId, path, cursor) : nullptr;
    return Finish(entry, path, cursor, Exact(mode));
}

ConfigELMIBwProfile* ConfigELMIServer::FindBwProfile(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigELMILmi* lmi = Step(m_lmis, kLmiListId, path, cursor);
    if (lmi == nullptr) return nullptr;
    BwProfileList* profiles = nullptr;
    unsigned at = cursor;
    if (ConfigELMIEvc* evc = Step(lmi->GetEvcList(), ConfigELMILmi::kEvcListId, path, at)) {
        profiles = &evc->GetBwProfileList();
    } else if (ConfigELMIUni* uni = Step(lmi->GetUniList(), ConfigELMILmi::kUniListId, path, at)) {
        profiles = &uni->GetBwProfileList();
    }
    if (profiles == nullptr || at + 2 > path.GetLength()) return nullptr;
    // The two profile lists' ids are taken under either parent.
    const uint32_t list = path.GetId(static_cast<int>(at));
    if (list != ConfigELMIUni::kBwProfileListId && list != ConfigELMIEvc::kBwProfileListId) return nullptr;
    ConfigELMIBwProfile* profile = Step(*profiles, list, path, at);
    return Finish(profile, path, at, Exact(mode));
}

template <class Visit>
bool ConfigELMIServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    if (IsListOf(parent, EmProto_EComponentId(), kLmiListId)) return visit(m_lmis, this);
    if (ConfigELMILmi* lmi = FindLmi(parent, kMatchPrefix)) {
        const EmProto_EComponentId own = PathOf(*lmi);
        if (IsListOf(parent, own, ConfigELMILmi::kEvcListId)) return visit(lmi->GetEvcList(), lmi);
        if (IsListOf(parent, own, ConfigELMILmi::kUniListId)) return visit(lmi->GetUniList(), lmi);
    }
    if (ConfigELMIEvc* evc = FindEvc(parent, kMatchPrefix)) {
        const EmProto_EComponentId own = PathOf(*evc);
        if (IsListOf(parent, own, ConfigELMIEvc::kMapEntryListId)) return visit(evc->GetEvcMapEntryList(), evc);
        if (IsListOf(parent, own, ConfigELMIEvc::kBwProfileListId)) return visit(evc->GetBwProfileList(), evc);
    }
    if (ConfigELMIUni* uni = FindUni(parent, kMatchPrefix)) {
        if (IsListOf(parent, PathOf(*uni), ConfigELMIUni::kBwProfileListId)) return visit(uni->GetBwProfileList(), uni);
    }
    return false;
}

// --- commands ---

bool ConfigELMIServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                        EmProto_EComponentId* newPath)
{
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigELMIServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    return ApplyNamingCreated(*this, command, created);
}

bool ConfigELMIServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

// Only the object of the first ID takes the read content; nobody hears of
// it, an LMI's observers included.
bool ConfigELMIServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

// Every object the command names changes (not only the first), and the
// event names those that were found.
bool ConfigELMIServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) -> EmProto_eHal::ConfigComponent* {
                          if (auto* c = FindLmi(path)) return c;
                          if (auto* c = FindEvc(path)) return c;
                          if (auto* c = FindEvcMapEntry(path)) return c;
                          if (auto* c = FindBwProfile(path)) return c;
                          return FindUni(path);
                      });
}

// One object a command, read from its data; the LMI through AddLmi.
bool ConfigELMIServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, auto*, auto& item) -> uint32_t {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(list)>, LmiList>) {
            return AddLmi(item);
        } else {
            return list.GetIDAt(list.AddCopy(item));
        }
    });
}

bool ConfigELMIServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, auto*, uint32_t id) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(list)>, LmiList>) {
            return EraseLmi(id);
        } else {
            return list.EraseByID(id);
        }
    });
}

// The first object the command names; only the first field ID counts, and
// the event carries the whole field list.
bool ConfigELMIServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    EmProto_eHal::ConfigComponent* target = FindLmi(path);
    if (target == nullptr) target = FindUni(path);
    if (target == nullptr) target = FindEvc(path);
    if (target == nullptr) target = FindEvcMapEntry(path);
    if (target == nullptr) target = FindBwProfile(path);
    return EditTarget(target, command, event);
}

}  // namespace ELMI
