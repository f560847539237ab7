#include "eDiscoveredTable.h"

#include <algorithm>
#include <ostream>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceItem.h"
#include "eReplaceAnnounced.h"

namespace {

void WriteAddressList(EmProto_EArchive& ar, const std::list<EmProto_EIPAddress>& addresses)
{
    ar << static_cast<unsigned>(addresses.size());
    for (const EmProto_EIPAddress& a : addresses) ar << a;
}

void AppendAddressList(EmProto_EArchive& ar, std::list<EmProto_EIPAddress>& addresses)
{
    const unsigned count = ar.GetCount("AddressListPart::SerializeIn");
    for (unsigned i = 0; i < count; ++i) {
        EmProto_EIPAddress a;
        ar >> a;
        addresses.push_back(a);
    }
}

EmProto_EIPAddress Zero(unsigned short family)
{
    EmProto_EIPAddress a;
    a.Reset(family);
    return a;
}

EmProto_EIPAddress AllOnes(unsigned short family)
{
    EmProto_EIPAddress a;
    const unsigned char ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    a.Reset(family);
    a.Set(ones, family);
    return a;
}

// The key of `base` with another address.
EmProto_EDiscoveredNeighborKey WithAddress(const EmProto_EDiscoveredNeighborKey& base, const EmProto_EIPAddress& a)
{
    EmProto_EDiscoveredNeighborKey key(base);
    key.SetAddress(a);
    return key;
}

}  // namespace

EmProto_EIgnoreDiscoveredTableHooks& EmProto_EIgnoreDiscoveredTableHooks::Instance()
{
    static auto* instance = new EmProto_EIgnoreDiscoveredTableHooks;
    return *instance;
}

// --- single-address part ------------------------------------------------------------

SingleAddressPart::SingleAddressPart(const SingleAddressPart& other)
{
    Fields().Assign(*this, other);
}

SingleAddressPart& SingleAddressPart::operator=(const SingleAddressPart& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EDiscoveredTableHooks& SingleAddressPart::GetHooks() const
{
    return m_owner != nullptr ? m_owner->GetHooks() : EmProto_EIgnoreDiscoveredTableHooks::Instance();
}

void SingleAddressPart::Assign(const SingleAddressPart& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EDiscoveredTableHooks::OnSingleAddressPartReplaced);
}

void SingleAddressPart::Reset()
{
    Fields().Reset(*this);
}

bool SingleAddressPart::operator==(const SingleAddressPart& other) const
{
    return m_firstAddress == other.m_firstAddress && m_firstValue == other.m_firstValue &&
           m_secondAddress == other.m_secondAddress && m_secondValue == other.m_secondValue &&
           m_tlvs == other.m_tlvs && m_thirdValue == other.m_thirdValue && m_flag == other.m_flag;
}

const EmProto_eHal::ConfigFields<SingleAddressPart>& SingleAddressPart::Fields()
{
    using R = SingleAddressPart;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries no version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "SingleAddressPart::SerializeIn",
                                                      .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flag>("flag").Archived(1),
        F::Member<&R::m_firstAddress>("firstAddress").Archived(1),
        F::Member<&R::m_firstValue>("firstValue").Archived(1),
        F::Member<&R::m_secondAddress>("secondAddress").Archived(1),
        F::Member<&R::m_secondValue>("secondValue").Archived(1),
        F::Member<&R::m_thirdValue>("thirdValue").Archived(1),
        // Read on to the ones held.
        F::Member<&R::m_tlvs>("tlvs")
            .Through(
                [](const R& r, EmProto_EArchive& ar) { WriteDhcpTlvList(ar, r.m_tlvs); },
                [](R& r, EmProto_EArchive& ar) { AppendDhcpTlvList(ar, r.m_tlvs, "SingleAddressPart::SerializeIn"); })
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- address-list part -----------------------------------------------------------------

AddressListPart::AddressListPart(const AddressListPart& other)
{
    Fields().Assign(*this, other);
}

AddressListPart& AddressListPart::operator=(const AddressListPart& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EDiscoveredTableHooks& AddressListPart::GetHooks() const
{
    return m_owner != nullptr ? m_owner->GetHooks() : EmProto_EIgnoreDiscoveredTableHooks::Instance();
}

bool AddressListPart::operator==(const AddressListPart& other) const
{
    return m_firstValue == other.m_firstValue && m_secondValue == other.m_secondValue && m_flag == other.m_flag &&
           m_tlvs == other.m_tlvs && m_addresses == other.m_addresses;
}

const EmProto_eHal::ConfigFields<AddressListPart>& AddressListPart::Fields()
{
    using R = AddressListPart;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries no version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "AddressListPart::SerializeIn",
                                                      .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flag>("flag").Archived(1),
        F::Member<&R::m_firstValue>("firstValue").Archived(1),
        F::Member<&R::m_secondValue>("secondValue").Archived(1),
        // Both lists are read on to the ones held.
        F::Member<&R::m_addresses>("addresses")
            .Through([](const R& r, EmProto_EArchive& ar) { WriteAddressList(ar, r.m_addresses); },
                     [](R& r, EmProto_EArchive& ar) { AppendAddressList(ar, r.m_addresses); })
            .Archived(1),
        F::Member<&R::m_tlvs>("tlvs")
            .Through(
                [](const R& r, EmProto_EArchive& ar) { WriteDhcpTlvList(ar, r.m_tlvs); },
                [](R& r, EmProto_EArchive& ar) { AppendDhcpTlvList(ar, r.m_tlvs, "AddressListPart::SerializeIn"); })
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- record -------------------------------------------------------------------------------

EmProto_EDiscoveredInfo::EmProto_EDiscoveredInfo()
{
    m_single.SetOwner(this);
    m_list.SetOwner(this);
}

EmProto_EDiscoveredInfo::EmProto_EDiscoveredInfo(const EmProto_EDiscoveredInfo& other)
    : m_localId(other.m_localId),
      m_enabled(other.m_enabled),
      m_addresses(other.m_addresses),
      m_single(other.m_single),
      m_list(other.m_list)
{
    m_single.SetOwner(this);
    m_list.SetOwner(this);
}

EmProto_EDiscoveredInfo& EmProto_EDiscoveredInfo::operator=(const EmProto_EDiscoveredInfo& other)
{
    Assign(other);
    return *this;
}

EmProto_EDiscoveredTableHooks& EmProto_EDiscoveredInfo::GetHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : EmProto_EIgnoreDiscoveredTableHooks::Instance();
}

void EmProto_EDiscoveredInfo::Assign(const EmProto_EDiscoveredInfo& other)
{
    EmProto_EDiscoveredInfo replacement(other);
    GetHooks().OnInfoReplaced(*this, replacement);
    const uint32_t filedUnder = m_localId;
    Swap(replacement);
    if (m_parent != nullptr) m_localId = filedUnder;
}

void EmProto_EDiscoveredInfo::Reset()
{
    Assign(EmProto_EDiscoveredInfo());
}

void EmProto_EDiscoveredInfo::GetIDPath(EmProto_EComponentId& path) const
{
    if (m_parent == nullptr) return;
    path.Clear();
    path.Append(m_localId);
}

void EmProto_EDiscoveredInfo::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    if (enabled) {
        GetHooks().OnInfoEnabled(*this);
    } else {
        GetHooks().OnInfoDisabled(*this);
    }
    m_enabled = enabled;
}

void EmProto_EDiscoveredInfo::AddAddress(const EmProto_EIPAddress& address)
{
    GetHooks().OnInfoAddressAdded(*this, address);
    m_addresses.push_back(address);
}

void EmProto_EDiscoveredInfo::RemoveAddress(const EmProto_EIPAddress& address)
{
    const auto found = std::find(m_addresses.begin(), m_addresses.end(), address);
    if (found == m_addresses.end()) return;
    GetHooks().OnInfoAddressRemoved(*this, address);
    m_addresses.erase(found);
}

bool EmProto_EDiscoveredInfo::HasAddress(const EmProto_EIPAddress& address) const
{
    return std::find(m_addresses.begin(), m_addresses.end(), address) != m_addresses.end();
}

const EmProto_EIPAddress* EmProto_EDiscoveredInfo::GetAddressAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_addresses.size()) return nullptr;
    return &m_addresses[static_cast<size_t>(index)];
}

const EmProto_eHal::ConfigFields<EmProto_EDiscoveredInfo>& EmProto_EDiscoveredInfo::Fields()
{
    using R = EmProto_EDiscoveredInfo;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries no version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EDiscoveredInfo::SerializeIn",
                                                      .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_addresses>("addresses")
            .Through([](const R& r, EmProto_EArchive& ar) { ::SerializeOut(ar, r.m_addresses); },
                     [](R& r, EmProto_EArchive& ar) { ::SerializeIn(ar, r.m_addresses); })
            .Archived(1),
        // The older model's neighbour records: written empty, read and dropped.
        F::Hook(
            "neighbors",
            [](R& r, EmProto_EArchive& ar) {
                EmProto_EUniqueIDMap<EmProto_EDiscoveredNeighbor, const R*>(&r).SerializeIn(ar);
            },
            [](const R& r, EmProto_EArchive& ar) {
                EmProto_EUniqueIDMap<EmProto_EDiscoveredNeighbor, const R*>(&r).SerializeOut(ar);
            })
            .Archived(1),
        F::Member<&R::m_single>("single").Archived(1),
        F::Member<&R::m_list>("list").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- neighbour records ------------------------------------------------------------------------

EmProto_EDiscoveredNeighbor& EmProto_EDiscoveredNeighbor::operator=(const EmProto_EDiscoveredNeighbor& other)
{
    Assign(other);
    return *this;
}

EmProto_EDiscoveredTableHooks& EmProto_EDiscoveredNeighbor::GetHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : EmProto_EIgnoreDiscoveredTableHooks::Instance();
}

void EmProto_EDiscoveredNeighbor::Assign(const EmProto_EDiscoveredNeighbor& other)
{
    EmProto_EDiscoveredNeighbor replacement(other);
    GetHooks().OnNeighborReplaced(*this, replacement);
    std::swap(m_localId, replacement.m_localId);
    m_key.Swap(replacement.m_key);
    m_entry.Swap(replacement.m_entry);
}

void EmProto_EDiscoveredNeighbor::Reset()
{
    Assign(EmProto_EDiscoveredNeighbor());
}

// --- keys and entries ----------------------------------------------------------------------------

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address)
{
    SetAddress(address);
}

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address,
                                                               const std::vector<uint32_t>& tags)
    : m_tags(tags)
{
    SetAddress(address);
}

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, unsigned count,
                                                               const uint32_t* tags)
{
    SetAddress(address);
    SetTags(count, tags);
}

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address,
                                                               const std::vector<uint32_t>& tags, uint32_t vpi,
                                                               uint32_t vci)
    : m_tags(tags)
{
    SetAddress(address);
    SetAtm(vpi, vci);
}

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EIPAddress& address, unsigned count,
                                                               const uint32_t* tags, uint32_t vpi, uint32_t vci)
{
    SetAddress(address);
    SetTags(count, tags);
    SetAtm(vpi, vci);
}

EmProto_EDiscoveredNeighborKey::EmProto_EDiscoveredNeighborKey(const EmProto_EInterfaceItem& item,
                                                               const EmProto_EIPAddress& address)
{
    SetAddress(address);
    if (item.GetVlanSettings().IsEnabled()) m_tags = item.GetVlanSettings().GetTags();
    if (item.GetEncapsulationKind() == kInterfaceKindAtm) SetAtm(item.GetVpi(), item.GetVci());
}

void EmProto_EDiscoveredNeighborKey::Swap(EmProto_EDiscoveredNeighborKey& other)
{
    m_address.Swap(other.m_address);
    m_tags.swap(other.m_tags);
    std::swap(m_atm, other.m_atm);
    std::swap(m_vpi, other.m_vpi);
    std::swap(m_vci, other.m_vci);
}

void EmProto_EDiscoveredNeighborKey::SetTags(unsigned count, const uint32_t* tags)
{
    if (tags == nullptr) count = 0;
    m_tags.assign(tags, tags + count);
}

void EmProto_EDiscoveredNeighborKey::SetAtm(uint32_t vpi, uint32_t vci)
{
    m_atm = true;
    m_vpi = vpi;
    m_vci = vci;
}

bool EmProto_EDiscoveredNeighborKey::operator<(const EmProto_EDiscoveredNeighborKey& other) const
{
    if (m_atm != other.m_atm) return m_atm;
    if (m_atm) {
        if (m_vpi != other.m_vpi) return m_vpi < other.m_vpi;
        if (m_vci != other.m_vci) return m_vci < other.m_vci;
    }
    if (m_tags.size() != other.m_tags.size()) return m_tags.size() < other.m_tags.size();
    for (size_t i = 0; i < m_tags.size(); ++i) {
        if (m_tags[i] != other.m_tags[i]) return m_tags[i] < other.m_tags[i];
    }
    return m_address < other.m_address;
}

std::ostream& operator<<(std::ostream& out, const EmProto_EDiscoveredNeighborKey& key)
{
    out << key.GetAddress().ToString();
    for (uint32_t tag : key.GetTags()) out << "+" << (tag & 0xFFF);
    if (key.HasAtm()) out << "-" << key.GetVpi() << "+" << key.GetVci();
    return out;
}

void EmProto_EDiscoveredNeighborEntry::Swap(EmProto_EDiscoveredNeighborEntry& other)
{
    std::swap(m_preference, other.m_preference);
    m_mac.Swap(other.m_mac);
    std::swap(m_learned, other.m_learned);
}

// --- table ------------------------------------------------------------------------------------------

EmProto_EDiscoveredTable::EmProto_EDiscoveredTable() : m_infos(this) {}

EmProto_EDiscoveredTable::EmProto_EDiscoveredTable(const EmProto_EDiscoveredTable& other)
    : m_infos(other.m_infos, this), m_neighbors(other.m_neighbors)
{
}

EmProto_EDiscoveredTable& EmProto_EDiscoveredTable::operator=(const EmProto_EDiscoveredTable& other)
{
    Assign(other);
    return *this;
}

void EmProto_EDiscoveredTable::Swap(EmProto_EDiscoveredTable& other)
{
    if (this == &other) return;
    m_infos.Swap(other.m_infos);
    m_neighbors.swap(other.m_neighbors);
}

void EmProto_EDiscoveredTable::Assign(const EmProto_EDiscoveredTable& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EDiscoveredTableHooks::OnTableReplaced);
}

void EmProto_EDiscoveredTable::Clear()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EDiscoveredTable(), &EmProto_EDiscoveredTableHooks::OnTableReplaced);
}

EmProto_EDiscoveredTableHooks& EmProto_EDiscoveredTable::GetHooks() const
{
    if (m_hooks) return *m_hooks;
    return EmProto_EIgnoreDiscoveredTableHooks::Instance();
}

const EmProto_eHal::EProtocolName& EmProto_EDiscoveredTable::GetProtocolName()
{
    static const EmProto_eHal::EProtocolName name("DiscoveredTable");
    return name;
}

void EmProto_EDiscoveredTable::AddInfo(const EmProto_EDiscoveredInfo& info)
{
    EmProto_EDiscoveredInfo* added = m_infos.GetItem(m_infos.AddCopyWithID(info.GetLocalId(), info));
    if (added != nullptr) GetHooks().OnInfoAdded(*added);
}

bool EmProto_EDiscoveredTable::RemoveInfo(uint32_t id)
{
    const auto it = m_infos.Find(id);
    const EmProto_EDiscoveredInfo* info = m_infos.GetItem(it);
    if (info == nullptr) return false;
    GetHooks().OnInfoRemoved(*info);
    return m_infos.Erase(it);
}

const EmProto_EDiscoveredInfo* EmProto_EDiscoveredTable::GetInfoByPath(const EmProto_EComponentId& path) const
{
    if (path.GetLength() == 0) return nullptr;
    return m_infos.GetByID(path.GetId(0));
}

// --- neighbour cache ---------------------------------------------------------------------------------

int EmProto_EDiscoveredTable::UpdateNeighbor(const EmProto_EDiscoveredNeighborKey& key,
                                             const EmProto_EDiscoveredNeighborEntry& entry)
{
    const auto found = m_neighbors.find(key);
    if (found == m_neighbors.end()) {
        m_neighbors.emplace(key, entry);
        return kNeighborChanged;
    }
    EmProto_EDiscoveredNeighborEntry& stored = found->second;
    stored.SetLearned(entry.GetLearned());
    bool changed = false;
    if (stored.GetMac() != entry.GetMac()) {
        stored.SetMac(entry.GetMac());
        changed = true;
    }
    // A preference of 0 is never raised, and a set one never cleared.
    if (stored.GetPreference() != 0 && entry.GetPreference() != 0 &&
        stored.GetPreference() != entry.GetPreference()) {
        stored.SetPreference(entry.GetPreference());
        return kNeighborChanged;
    }
    return changed ? kNeighborChanged : 0;
}

int EmProto_EDiscoveredTable::LearnNeighbor(const EmProto_EInterfaceItem& item, const EmProto_EIPAddress& address,
                                            const EmProto_EMACAddress& mac, uint32_t preference)
{
    return UpdateNeighbor(EmProto_EDiscoveredNeighborKey(item, address),
                          EmProto_EDiscoveredNeighborEntry(mac, preference));
}

bool EmProto_EDiscoveredTable::FindNeighbor(const EmProto_EInterfaceItem& item, const EmProto_EIPAddress& address,
                                            const EmProto_EDiscoveredNeighborKey*& keyOut,
                                            const EmProto_EDiscoveredNeighborEntry*& entryOut) const
{
    keyOut = nullptr;
    entryOut = nullptr;
    const auto found = m_neighbors.find(EmProto_EDiscoveredNeighborKey(item, address));
    if (found == m_neighbors.end()) return false;
    keyOut = &found->first;
    entryOut = &found->second;
    return true;
}

const EmProto_EMACAddress* EmProto_EDiscoveredTable::FindNeighborMac(const EmProto_EInterfaceItem& item,
                                                                     const EmProto_EIPAddress& address) const
{
    const auto found = m_neighbors.find(EmProto_EDiscoveredNeighborKey(item, address));
    return found != m_neighbors.end() ? &found->second.GetMac() : nullptr;
}

const EmProto_EMACAddress* EmProto_EDiscoveredTable::FindNeighborMacWithVlans(const EmProto_EInterfaceItem& vlanItem,
                                                                              const EmProto_EInterfaceItem& item,
                                                                              const EmProto_EIPAddress& address) const
{
    EmProto_EDiscoveredNeighborKey key(item, address);
    if (vlanItem.GetVlanSettings().IsEnabled()) key.SetTags(vlanItem.GetVlanSettings().GetTags());
    const auto found = m_neighbors.find(key);
    return found != m_neighbors.end() ? &found->second.GetMac() : nullptr;
}

const EmProto_EMACAddress* EmProto_EDiscoveredTable::LookupIPv4NeighborMac(const EmProto_EInterfaceItem& item,
                                                                           unsigned int) const
{
    constexpr unsigned short kV4 = EmProto_EIPAddress::kFamilyIPv4;
    const EmProto_EDiscoveredNeighborKey base(item, Zero(kV4));
    const EmProto_EIPv4AddressItem& ipv4 = item.GetIPv4Item();
    if (ipv4.IsEnabled()) {
        EmProto_EIPMaskedAddress subnet(ipv4.GetAddress());
        subnet.SetPrefixLength(ipv4.GetPrefixLength());
        const auto first = m_neighbors.lower_bound(WithAddress(base, subnet.GetNetworkAddress()));
        const auto last = m_neighbors.upper_bound(WithAddress(base, subnet.GetBroadcastAddress()));
        for (auto it = first; it != last && it != m_neighbors.end(); ++it) {
            if (it->second.GetPreference() != 0) return &it->second.GetMac();
        }
        if (first != last && first != m_neighbors.end()) return &first->second.GetMac();
    }
    const auto first = m_neighbors.lower_bound(base);
    const auto last = m_neighbors.upper_bound(WithAddress(base, AllOnes(kV4)));
    if (first != last && first != m_neighbors.end()) return &first->second.GetMac();
    return nullptr;
}

bool EmProto_EDiscoveredTable::HasIPv4Neighbor(const EmProto_EInterfaceItem& item, unsigned int ignored) const
{
    return LookupIPv4NeighborMac(item, ignored) != nullptr;
}

const EmProto_EMACAddress* EmProto_EDiscoveredTable::LookupIPv6NeighborMac(const EmProto_EInterfaceItem& item,
                                                                           unsigned int, EmProto_EIPAddress& addressOut,
                                                                           bool& flagOut, bool allowAny) const
{
    constexpr unsigned short kV6 = EmProto_EIPAddress::kFamilyIPv6;
    const EmProto_EDiscoveredNeighborKey base(item, Zero(kV6));
    const EmProto_EDiscoveredNeighborEntry* selected = nullptr;
    bool preferred = false;
    const EmProto_EIPv6AddressMap& addresses = item.GetIPv6Items();
    for (auto a = addresses.Begin(); a != addresses.End(); ++a) {
        const EmProto_EIPv6AddressItem* own = addresses.GetItem(a);
        if (own == nullptr) continue;
        EmProto_EIPMaskedAddress subnet(own->GetAddress());
        subnet.SetPrefixLength(own->GetPrefixLength());
        const auto first = m_neighbors.lower_bound(WithAddress(base, subnet.GetNetworkAddress()));
        const auto last = m_neighbors.upper_bound(WithAddress(base, subnet.GetBroadcastAddress()));
        for (auto it = first; it != last && it != m_neighbors.end(); ++it) {
            const bool isPreferred = it->second.GetPreference() != 0;
            if (!isPreferred && selected != nullptr) continue;
            selected = &it->second;
            preferred = preferred || isPreferred;
            addressOut.Set(it->first.GetAddress().GetAddressBytes(), it->first.GetAddress().GetFamily());
            flagOut = false;
        }
    }
    if (preferred) return &selected->GetMac();
    if (allowAny && selected == nullptr) {
        const auto first = m_neighbors.lower_bound(base);
        const auto last = m_neighbors.upper_bound(WithAddress(base, AllOnes(kV6)));
        if (first != last && first != m_neighbors.end()) {
            addressOut.Set(first->first.GetAddress().GetAddressBytes(), first->first.GetAddress().GetFamily());
            return &first->second.GetMac();
        }
    }
    if (addresses.Size() > 0) return selected != nullptr ? &selected->GetMac() : nullptr;
    if (item.GetIPv4Item().IsEnabled()) return FindNeighborMac(item, item.GetIPv4Item().GetGateway());
    return nullptr;
}

bool EmProto_EDiscoveredTable::HasIPv6Neighbor(const EmProto_EInterfaceItem& item, unsigned int ignored) const
{
    EmProto_EIPAddress scratch;
    bool flag = false;
    return LookupIPv6NeighborMac(item, ignored, scratch, flag, true) != nullptr;
}

void EmProto_EDiscoveredTable::ClearNeighbors(int kind)
{
    if (kind == 2) {
        m_neighbors.clear();
        return;
    }
    if (kind != 0 && kind != 1) return;
    const unsigned short family = kind == 0 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    for (auto it = m_neighbors.begin(); it != m_neighbors.end();) {
        it = it->first.GetAddress().GetFamily() == family ? m_neighbors.erase(it) : std::next(it);
    }
}
