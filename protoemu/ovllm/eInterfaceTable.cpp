#include "eInterfaceTable.h"

#include <memory>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eGreTunnel.h"
#include "eIPAddressTable.h"
#include "eInterfaceTableTLV.h"
#include "eMultipleInterfaceTableHooks.h"

namespace {

constexpr const char* kMultiHooksName = "multi";

// An archive in load mode over a command's data.
EmProto_EArchive LoadArchive(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

uint32_t At(const EmProto_EComponentId& path, unsigned index)
{
    return path.GetId(static_cast<int>(index));
}

bool Fits(const EmProto_EComponentId& path, unsigned length, EmProto_EInterfaceTable::ResolveMode mode)
{
    return mode == EmProto_EInterfaceTable::ResolveMode::kExact ? path.GetLength() == length
                                                                : path.GetLength() >= length;
}

}  // namespace

EmProto_EInterfaceTableHooks& EmProto_HooksOf(const EmProto_EInterfaceTable* table)
{
    return table != nullptr ? table->GetHooks() : EmProto_EIgnoreInterfaceTableHooks::Instance();
}

// --- construction, copy, swap -----------------------------------------------------

EmProto_EInterfaceTable::EmProto_EInterfaceTable() : m_interfaces(this) {}

EmProto_EInterfaceTable::EmProto_EInterfaceTable(const EmProto_EInterfaceTable& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_interfaces(other.m_interfaces, this),
      m_vpiMaskMode(other.m_vpiMaskMode),
      m_dhcpv4MaxRequests(other.m_dhcpv4MaxRequests),
      m_dhcpv6MaxRequests(other.m_dhcpv6MaxRequests)
{
}

EmProto_EInterfaceTable& EmProto_EInterfaceTable::operator=(const EmProto_EInterfaceTable& other)
{
    Assign(other);
    return *this;
}

EmProto_EInterfaceTable::~EmProto_EInterfaceTable() = default;

// --- contents and settings ----------------------------------------------------------

uint32_t EmProto_EInterfaceTable::AddInterface(const EmProto_EInterfaceItem& item)
{
    EmProto_EInterfaceItem* added = m_interfaces.GetItem(m_interfaces.AddCopy(item));
    if (added == nullptr) return 0;
    GetHooks().OnItemAdded(*added);
    return added->GetOwnerReference();
}

bool EmProto_EInterfaceTable::RemoveInterface(uint32_t id)
{
    const auto it = m_interfaces.Find(id);
    const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
    if (item == nullptr) return false;
    GetHooks().OnItemRemoved(*item);
    return m_interfaces.Erase(it);
}

bool EmProto_EInterfaceTable::ModifyInterface(uint32_t id, const EmProto_EInterfaceItem& item)
{
    if (m_interfaces.GetByID(id) != nullptr) return m_interfaces.ModifyByID(id, item);
    EmProto_EInterfaceItem* added = m_interfaces.GetItem(m_interfaces.AddCopyWithID(id, item));
    if (added == nullptr) return false;
    GetHooks().OnItemAdded(*added);
    return true;
}

void EmProto_EInterfaceTable::SetVpiMaskMode(unsigned int value)
{
    GetHooks().OnVpiMaskModeChanged(*this, value);
    m_vpiMaskMode = value;
}

void EmProto_EInterfaceTable::SetDhcpv4MaxRequests(unsigned int value)
{
    GetHooks().OnDHCPv4MaxReqsChanged(*this, value);
    m_dhcpv4MaxRequests = value;
}

void EmProto_EInterfaceTable::SetDhcpv6MaxRequests(unsigned int value)
{
    GetHooks().OnDHCPv6MaxReqsChanged(*this, value);
    m_dhcpv6MaxRequests = value;
}

void EmProto_EInterfaceTable::GetComponentId(Path& path) const
{
    path.Clear();
    path.Append(0);
}

const EmProto_eHal::EmProto_ETableName& EmProto_EInterfaceTable::GetTableName()
{
    static const EmProto_eHal::EmProto_ETableName name(std::string("INTERFACEMANAGER"));
    return name;
}

const EmProto_eHal::EProtocolName& EmProto_EInterfaceTable::GetProtocolName()
{
    return EmProto_eHal::EProtocolName::INTERFACEMANAGER();
}

namespace {

// The generator of the interface ids, edited whole.
void SetInterfaceIds(EmProto_EInterfaceTable& table, const EmProto_EUniqueIDGenerator& ids)
{
    table.GetInterfaces().SetIDGenerator(ids);
}

// Version 3 kept the old GRE tunnels as children of the table.
void DropTunnels(EmProto_EInterfaceTable& table, EmProto_EArchive& ar)
{
    EmProto_EUniqueIDMap<EmProto_EObsoleteGreTunnel, const EmProto_EInterfaceTable*> tunnels(&table);
    tunnels.SerializeIn(ar);
}

}  // namespace

const EmProto_eHal::ConfigFields<EmProto_EInterfaceTable>& EmProto_EInterfaceTable::Fields()
{
    using R = EmProto_EInterfaceTable;
    using F = EmProto_eHal::ConfigRows<R>;
    // Version 6 put the component prefix after the version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EInterfaceTable::SerializeIn",
                                                      .version = kVersion,
                                                      .base = EmProto_eHal::ConfigBase::kComponent2,
                                                      .baseSince = 6};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("greTunnels", &DropTunnels).Archived(3, 3),
        F::Hook("legacyVpiMaskMode", [](R& r, EmProto_EArchive& ar) { ar >> r.m_vpiMaskMode; }).Archived(2, 4),
        // The maxima stay through a swap, and so through an assignment.
        F::Member<&R::m_dhcpv4MaxRequests>("dhcpv4MaxRequests").Archived(5).StaysOnSwap(),
        F::Member<&R::m_dhcpv6MaxRequests>("dhcpv6MaxRequests").Archived(5).StaysOnSwap(),
        // Written as a signed token: a mode of 2^31 or more is "-N", which
        // the unsigned reader does not fold back.
        F::Member<&R::m_vpiMaskMode>("vpiMaskMode")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << static_cast<int>(r.m_vpiMaskMode); },
                     [](R& r, EmProto_EArchive& ar) { r.m_vpiMaskMode = static_cast<unsigned int>(ar.GetSigned()); })
            .Archived(5),
        F::Member<&R::m_interfaces>("interfaces")
            .Through([](const R& r, EmProto_EArchive& ar) { r.m_interfaces.SerializeOut(ar); },
                     [](R& r, EmProto_EArchive& ar) { r.m_interfaces.SerializeIn(ar); })
            .Archived(1),
        F::Edited<&R::SetVpiMaskMode>("vpiMaskMode").Edit(2),
        F::Edited<&R::SetDhcpv4MaxRequests>("dhcpv4MaxRequests").Edit(3),
        F::Edited<&R::SetDhcpv6MaxRequests>("dhcpv6MaxRequests").Edit(4),
        F::Edited<&SetInterfaceIds>("interfaceIds").Edit(5),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- hooks --------------------------------------------------------------------------

EmProto_EInterfaceTableHooks& EmProto_EInterfaceTable::GetHooks() const
{
    if (m_hooks) return *m_hooks;
    return EmProto_EIgnoreInterfaceTableHooks::Instance();
}

void EmProto_EInterfaceTable::SetHooks(const std::string& name, const HooksPtr& hooks)
{
    if (m_hooks) m_hooks->OnHooksDetached(*this);
    m_hooksName = name;
    m_hooks = hooks;
    if (m_hooks) m_hooks->OnHooksAttached(*this);
}

void EmProto_EInterfaceTable::AddHooks(const std::string& name, const HooksPtr& hooks)
{
    if (!m_hooks || name == m_hooksName) {
        SetHooks(name, hooks);
        return;
    }
    if (!hooks) return;
    if (auto* multi = dynamic_cast<EmProto_EMultipleInterfaceTableHooks*>(m_hooks.get())) {
        if (HooksPtr previous = multi->FindHooks(name.c_str())) {
            previous->OnHooksDetached(*this);
            multi->RemoveHooks(name.c_str());
        }
        multi->AddHooks(name.c_str(), hooks);
        hooks->OnHooksAttached(*this);
        return;
    }
    boost::shared_ptr<EmProto_EMultipleInterfaceTableHooks> multi(new EmProto_EMultipleInterfaceTableHooks);
    multi->AddHooks(name.c_str(), hooks);
    multi->AddHooks(m_hooksName.c_str(), m_hooks);
    SetHooks(kMultiHooksName, multi);
    hooks->OnHooksAttached(*this);
}

EmProto_EInterfaceTable::HooksPtr EmProto_EInterfaceTable::FindHooks(const std::string& name) const
{
    if (m_hooks && name == m_hooksName) return m_hooks;
    if (auto* multi = dynamic_cast<EmProto_EMultipleInterfaceTableHooks*>(m_hooks.get())) {
        return multi->FindHooks(name.c_str());
    }
    return HooksPtr();
}

void EmProto_EInterfaceTable::RemoveHooks(const std::string& name)
{
    if (m_hooks && name == m_hooksName) {
        SetHooks(std::string(), HooksPtr());
        return;
    }
    if (auto* multi = dynamic_cast<EmProto_EMultipleInterfaceTableHooks*>(m_hooks.get())) {
        if (HooksPtr entry = multi->FindHooks(name.c_str())) {
            entry->OnHooksDetached(*this);
            multi->RemoveHooks(name.c_str());
        }
    }
}

void EmProto_EInterfaceTable::AdoptHooks(EmProto_EInterfaceTableHooks* hooks)
{
    m_hooks.reset(hooks);
    m_hooksName.clear();
}

// --- lookups -------------------------------------------------------------------------

const EmProto_EInterfaceItem* EmProto_EInterfaceTable::FindInterfaceByAddress(const EmProto_EIPAddress& address) const
{
    const bool ipv4 = address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4;
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
        if (item == nullptr) continue;
        if (ipv4 ? item->GetIPv4Item().GetAddress() == address : item->FindIPv6Item(address) != nullptr) {
            return item;
        }
    }
    return nullptr;
}

const EmProto_EInterfaceItem* EmProto_EInterfaceTable::FindFirstUsableIPv4Interface() const
{
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
        if (item != nullptr && item->IsUsable() && item->GetIPv4Item().IsEnabled()) return item;
    }
    return nullptr;
}

const EmProto_EInterfaceItem* EmProto_EInterfaceTable::FindFirstUsableIPv6Interface() const
{
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
        if (item != nullptr && item->IsUsable() && item->GetIPv6Items().Size() > 0) return item;
    }
    return nullptr;
}

void EmProto_EInterfaceTable::CollectAddresses(std::list<EmProto_EIPAddress>& addresses) const
{
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
        if (item == nullptr) continue;
        if (item->GetIPv4Item().IsEnabled()) addresses.push_back(item->GetIPv4Item().GetAddress());
        const EmProto_EIPv6AddressMap& v6 = item->GetIPv6Items();
        for (auto a = v6.Begin(); a != v6.End(); ++a) {
            if (const EmProto_EIPv6AddressItem* address = v6.GetItem(a)) addresses.push_back(address->GetAddress());
        }
    }
}

// --- path resolution ------------------------------------------------------------------

EmProto_EInterfaceList* EmProto_EInterfaceTable::ResolveList(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 2, mode) || At(path, 1) != kInterfaceListFieldId) return nullptr;
    return &m_interfaces;
}

EmProto_EInterfaceItem* EmProto_EInterfaceTable::ResolveInterface(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 3, mode) || At(path, 1) != kInterfaceListFieldId) return nullptr;
    return m_interfaces.GetByID(At(path, 2));
}

EmProto_EIPv4AddressItem* EmProto_EInterfaceTable::ResolveIPv4(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 4, mode) || At(path, 3) != kIPv4FieldId) return nullptr;
    EmProto_EInterfaceItem* item = ResolveInterface(path, ResolveMode::kPrefix);
    return item != nullptr ? &item->GetIPv4Item() : nullptr;
}

EmProto_EDHCPProperties* EmProto_EInterfaceTable::ResolveDhcp(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 4, mode) || At(path, 3) != kDhcpFieldId) return nullptr;
    EmProto_EInterfaceItem* item = ResolveInterface(path, ResolveMode::kPrefix);
    return item != nullptr ? &item->GetDhcp() : nullptr;
}

EmProto_EDHCPv6Properties* EmProto_EInterfaceTable::ResolveDhcpv6(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 4, mode) || At(path, 3) != kDhcpv6FieldId) return nullptr;
    EmProto_EInterfaceItem* item = ResolveInterface(path, ResolveMode::kPrefix);
    return item != nullptr ? &item->GetDhcpv6() : nullptr;
}

EmProto_EIPv6AddressMap* EmProto_EInterfaceTable::ResolveIPv6List(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 4, mode) || At(path, 3) != kIPv6ListFieldId) return nullptr;
    EmProto_EInterfaceItem* item = ResolveInterface(path, ResolveMode::kPrefix);
    return item != nullptr ? &item->GetIPv6Items() : nullptr;
}

EmProto_EIPv6AddressItem* EmProto_EInterfaceTable::ResolveIPv6Item(const Path& path, ResolveMode mode)
{
    if (!Fits(path, 5, mode)) return nullptr;
    EmProto_EIPv6AddressMap* list = ResolveIPv6List(path, ResolveMode::kPrefix);
    return list != nullptr ? list->GetByID(At(path, 4)) : nullptr;
}

const EmProto_EInterfaceList* EmProto_EInterfaceTable::ResolveList(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveList(path, mode);
}

const EmProto_EInterfaceItem* EmProto_EInterfaceTable::ResolveInterface(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveInterface(path, mode);
}

const EmProto_EIPv4AddressItem* EmProto_EInterfaceTable::ResolveIPv4(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveIPv4(path, mode);
}

const EmProto_EDHCPProperties* EmProto_EInterfaceTable::ResolveDhcp(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveDhcp(path, mode);
}

const EmProto_EDHCPv6Properties* EmProto_EInterfaceTable::ResolveDhcpv6(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveDhcpv6(path, mode);
}

const EmProto_EIPv6AddressMap* EmProto_EInterfaceTable::ResolveIPv6List(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveIPv6List(path, mode);
}

const EmProto_EIPv6AddressItem* EmProto_EInterfaceTable::ResolveIPv6Item(const Path& path, ResolveMode mode) const
{
    return const_cast<EmProto_EInterfaceTable*>(this)->ResolveIPv6Item(path, mode);
}

EmProto_EInterfaceTable::PathClass EmProto_EInterfaceTable::ClassifyPath(const Path& path)
{
    if (path.GetLength() < 2 || At(path, 1) != kInterfaceListFieldId) return kPathNone;
    switch (path.GetLength()) {
    case 2:
        return kPathInterfaceList;
    case 3:
        return kPathInterface;
    case 4:
        switch (At(path, 3)) {
        case kIPv4FieldId:
            return kPathIPv4;
        case kIPv6ListFieldId:
            return kPathIPv6List;
        case kDhcpFieldId:
            return kPathDhcp;
        case kDhcpv6FieldId:
            return kPathDhcpv6;
        default:
            return kPathNone;
        }
    case 5:
        return At(path, 3) == kIPv6ListFieldId ? kPathIPv6Item : kPathNone;
    default:
        return kPathNone;
    }
}

// --- filters ---------------------------------------------------------------------------

bool EmProto_EInterfaceTable::MatchesFilter(const EmProto_EInterfaceItem& item, const EInterfaceFilter& filter) const
{
    if (filter.greMode != EInterfaceFilter::kGreModeNone) {
        const EmProto_EInterfaceData_Gre* gre = item.GetGreData();
        if (gre == nullptr || gre->useChecksum != filter.greChecksum || gre->useKey != filter.greKey) return false;
        if (filter.greMode == EInterfaceFilter::kGreModeIPv6 && item.GetIPv6Items().Size() == 0) return false;
        if (filter.greMode == EInterfaceFilter::kGreModeIPv4 && !item.GetIPv4Item().IsEnabled()) return false;
        // The interface that owns the tunnel's source address must itself
        // match as a plain interface.
        const EmProto_EInterfaceItem* carrier = ResolveInterface(gre->source, ResolveMode::kPrefix);
        if (carrier == nullptr) return false;
        EInterfaceFilter plain(filter);
        plain.greMode = EInterfaceFilter::kGreModeNone;
        return MatchesFilter(*carrier, plain);
    }
    if (item.GetGreData() != nullptr) return false;
    if (filter.vlanEnabled != item.GetVlanSettings().IsEnabled()) return false;
    if (filter.ipMode == EInterfaceFilter::kIpModeIPv4 && !item.GetIPv4Item().IsEnabled() && !item.IsDhcpv4Enabled()) {
        return false;
    }
    if (filter.ipMode == EInterfaceFilter::kIpModeIPv6 && !item.IsDhcpv6Enabled() && item.GetIPv6Items().Size() == 0) {
        return false;
    }
    if (filter.matchAtmEncapsulation) {
        const EmProto_EInterfaceData_Atm* atm = item.GetAtmData();
        if (atm == nullptr || atm->encapsulation != static_cast<unsigned int>(filter.atmEncapsulation)) return false;
    }
    return true;
}

bool EmProto_EInterfaceTable::MatchesFilterById(uint32_t id, const EInterfaceFilter& filter) const
{
    const EmProto_EInterfaceItem* item = GetInterface(id);
    return item != nullptr && MatchesFilter(*item, filter);
}

unsigned EmProto_EInterfaceTable::CollectMatching(std::list<uint32_t>& ids, const EInterfaceFilter& filter) const
{
    ids.clear();
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* item = m_interfaces.GetItem(it);
        if (item != nullptr && MatchesFilter(*item, filter)) ids.push_back(m_interfaces.GetIDAt(it));
    }
    return static_cast<unsigned>(ids.size());
}

// --- configuration commands --------------------------------------------------------------

bool EmProto_EInterfaceTable::IsInterfaceList(const Path& parent) const
{
    return parent.GetLength() == 2 && At(parent, 1) == kInterfaceListFieldId;
}

bool EmProto_EInterfaceTable::IsIPv6ListOfInterface(const Path& parent)
{
    return parent.GetLength() == 4 && At(parent, 3) == kIPv6ListFieldId &&
           ResolveInterface(parent, ResolveMode::kPrefix) != nullptr;
}

bool EmProto_EInterfaceTable::ApplyToTable(const ESingleCommand& command)
{
    EmProto_EArchive ar = LoadArchive(command.GetData());
    if (command.GetType() == kCommandReplace) {
        EmProto_EInterfaceTable read;
        ar >> read;
        Assign(read);
        return true;
    }
    if (command.GetType() == kCommandEdit) {
        const EmProto_eHal::FieldPath& path = command.GetPath();
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    return false;
}

bool EmProto_EInterfaceTable::ApplyToObjects(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event,
                                             Path* ids)
{
    const EmProto_EMultiComponentId& objects = command.GetMultiComponentId();
    const Path parent = objects.GetParentId();
    const std::vector<uint32_t> children = objects.GetIds();
    Path first;
    const bool hasFirst = objects.GetComponentId(0, first);
    EmProto_EArchive ar = LoadArchive(command.GetData());

    switch (command.GetType()) {
    case kCommandReplace: {
        if (!hasFirst) return false;
        const uint32_t id = children.front();
        bool done = false;
        if (IsInterfaceList(parent)) {
            EmProto_EInterfaceItem item;
            ar >> item;
            done = ModifyInterface(id, item);
        } else if (IsIPv6ListOfInterface(parent)) {
            EmProto_EIPv6AddressItem item;
            ar >> item;
            done = ResolveInterface(parent, ResolveMode::kPrefix)->ModifyIPv6Item(id, item);
        } else if (EmProto_EInterfaceItem* owner = ResolveInterface(parent, ResolveMode::kPrefix)) {
            EmProto_EIPv4AddressItem ipv4;
            ar >> ipv4;
            if (id == kIPv4FieldId) {
                owner->SetIPv4Item(ipv4);
                done = true;
            }
        }
        if (done) event.SetMultiComponentId(objects);
        return done;
    }
    case kCommandEnable:
    case kCommandDisable: {
        if (!hasFirst) return false;
        const bool enable = command.GetType() == kCommandEnable;
        if (EmProto_EInterfaceItem* item = ResolveInterface(first, ResolveMode::kExact)) {
            item->SetEnabled(enable);
        } else if (EmProto_EIPv4AddressItem* ipv4 = ResolveIPv4(first, ResolveMode::kExact)) {
            ipv4->SetEnabled(enable);
        } else {
            return false;
        }
        event.SetMultiComponentId(objects);
        return true;
    }
    case kCommandAdd: {
        uint32_t newId = 0;
        if (IsInterfaceList(parent)) {
            std::unique_ptr<EmProto_EInterfaceItem> item(m_interfaces.GetFactory()->Create());
            if (!item) return false;
            ar >> *item;
            newId = AddInterface(*item);
        } else if (IsIPv6ListOfInterface(parent)) {
            EmProto_EInterfaceItem* owner = ResolveInterface(parent, ResolveMode::kPrefix);
            std::unique_ptr<EmProto_EIPv6AddressItem> item(owner->GetIPv6Items().GetFactory()->Create());
            if (!item) return false;
            ar >> *item;
            newId = owner->AddIPv6Item(*item);
        }
        if (newId == 0) return false;
        event.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{newId}));
        if (ids != nullptr) {
            *ids = parent;
            ids->Append(newId);
        }
        return true;
    }
    case kCommandRemove: {
        unsigned removed = 0;
        if (IsInterfaceList(parent)) {
            for (uint32_t id : children) removed += RemoveInterface(id) ? 1 : 0;
        } else if (IsIPv6ListOfInterface(parent)) {
            EmProto_EInterfaceItem* owner = ResolveInterface(parent, ResolveMode::kPrefix);
            for (uint32_t id : children) removed += owner->RemoveIPv6Item(id) ? 1 : 0;
        }
        if (removed == 0) return false;
        event.SetMultiComponentId(objects);
        return true;
    }
    case kCommandEdit: {
        if (!hasFirst) return false;
        const EmProto_eHal::FieldPath& fields = command.GetPath();
        bool handled = false;
        if (EmProto_EInterfaceItem* item = ResolveInterface(first, ResolveMode::kExact)) {
            handled = item->ProcessEdit(fields.begin(), fields.end(), ar);
        } else if (EmProto_EIPv4AddressItem* ipv4 = ResolveIPv4(first, ResolveMode::kExact)) {
            handled = ipv4->ProcessEdit(fields.begin(), fields.end(), ar);
        } else if (EmProto_EDHCPProperties* dhcp = ResolveDhcp(first, ResolveMode::kExact)) {
            handled = dhcp->ProcessEdit(fields.begin(), fields.end(), ar);
        } else if (EmProto_EDHCPv6Properties* dhcpv6 = ResolveDhcpv6(first, ResolveMode::kExact)) {
            handled = dhcpv6->ProcessEdit(fields.begin(), fields.end(), ar);
        } else if (EmProto_EIPv6AddressItem* ipv6 = ResolveIPv6Item(first, ResolveMode::kExact)) {
            handled = ipv6->ProcessEdit(fields.begin(), fields.end(), ar);
        }
        if (!handled) return false;
        event.SetMultiComponentId(objects);
        event.SetComponentId(Path(fields));
        return true;
    }
    default:
        return false;
    }
}

bool EmProto_EInterfaceTable::ApplyCommand(const ESingleCommand& command, EmProto_EConfigEventListener* listener,
                                           Path* ids)
{
    EmProto_eHal::EmProto_ConfigEvent event;
    event.SetCommandType(command.GetType());
    bool ok = false;
    try {
        const EmProto_EMultiComponentId& objects = command.GetMultiComponentId();
        const bool tableItself = objects.GetParentId().GetLength() == 0 && objects.GetIds() == std::vector<uint32_t>{0};
        if (tableItself && ApplyToTable(command)) {
            event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>(), std::vector<uint32_t>{0}));
            ok = true;
        } else {
            ok = ApplyToObjects(command, event, ids);
        }
    } catch (const EmProto_ESerializeError&) {
        // Data that does not read is a failed command: what was read is
        // dropped, what was applied before the error stays.
        ok = false;
    }
    if (listener != nullptr) listener->OnConfigEvent(event);
    return ok;
}

bool EmProto_EInterfaceTable::ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    if (created != nullptr) created->Clear();
    Path added;
    const bool ok = ApplyCommand(command, nullptr, &added);
    if (ok && created != nullptr && added.GetLength() != 0) created->AddComponentId(added);
    return ok;
}

// --- archive ----------------------------------------------------------------------------------

void EmProto_EInterfaceTable::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.Remaining() <= 1) return;
    Fields().Read(*this, ar);
}

void EmProto_EInterfaceTable::WriteTlv(std::vector<uint8_t>& buffer, const int& keyId) const
{
    WriteInterfaceTableSnapshot(buffer, keyId, *this);
}

// --- filter ------------------------------------------------------------------------------------

EInterfaceFilter& EInterfaceFilter::operator=(const EInterfaceFilter& other)
{
    AssignComponentPart(other);
    Fields().Assign(*this, other);
    return *this;
}

void EInterfaceFilter::ResetFields()
{
    Fields().Reset(*this);
}

const EmProto_eHal::ConfigFields<EInterfaceFilter>& EInterfaceFilter::Fields()
{
    using R = EInterfaceFilter;
    using F = EmProto_eHal::ConfigRows<R>;
    // A version 1 filter carries no GRE checksum and key flags: a read
    // starts from a new filter's fields (the component prefix is read).
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EInterfaceFilterGroup::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::greChecksum>("greChecksum").Archived(2),
        F::Member<&R::greKey>("greKey").Archived(2),
        F::Member<&R::ipMode>("ipMode").Archived(1),
        F::Member<&R::vlanEnabled>("vlanEnabled").Archived(1),
        F::Member<&R::greMode>("greMode").Archived(1),
        F::Member<&R::matchAtmEncapsulation>("matchAtmEncapsulation").Archived(1),
        F::Member<&R::atmEncapsulation>("atmEncapsulation").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EInterfaceFilter::SerializeOut(EmProto_EArchive& ar) const
{
    Fields().Write(*this, ar);
}

void EInterfaceFilter::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Read(*this, ar);
}

// The port's IP address table takes one row per usable interface address of
// this table.
template void EmProto_EIPAddressTable::AddInterfaceAddresses<EmProto_EInterfaceTable>(const EmProto_EInterfaceTable&);
