#include "eBGPConfigEVPN.h"

#include <iterator>
#include <vector>

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"
#include "eConfigTree.h"

namespace EBGP {

namespace {

// Exactly `size` bytes: zeros in front of a shorter value, its last bytes
// of a longer one (the low-order end of an identifier).
EmProto_EBlob FitAtEnd(const EmProto_EBlob& given, unsigned size)
{
    std::vector<unsigned char> bytes(size, 0);
    const unsigned n = given.GetSize();
    if (n >= size) {
        for (unsigned i = 0; i < size; ++i) bytes[i] = given.GetData()[n - size + i];
    } else {
        for (unsigned i = 0; i < n; ++i) bytes[size - n + i] = given.GetData()[i];
    }
    return EmProto_EBlob(bytes.data(), size);
}

EmProto_EIPAddress WordAddress(uint32_t word)
{
    const unsigned char b[4] = {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
                                static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
    return EmProto_EIPAddress(b, EmProto_EIPAddress::kFamilyIPv4);
}

uint32_t AddressWord(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// The two VLAN tags of a new EVPN MAC range.
void TwoDefaultTags(EmProto_EVLANIPAddressTableItemProperties& tags)
{
    const uint32_t defaults[2] = {EmProto_EVLANIPAddressTableItemProperties::kDefaultTag,
                                  EmProto_EVLANIPAddressTableItemProperties::kDefaultTag};
    tags.SetTags(2, defaults, true);
}

const EmProto_EMACAddress kFirstMac("00:00:00:00:00:01");

template <class T>
T& CopyOver(T& to, const T& from)
{
    if (&to != &from) T::Fields().Assign(to, from);
    return to;
}

}  // namespace

// ----------------------------------------------------------- IP address

const EmProto_eHal::ConfigFields<ConfigBGPEVPNIPAddress>& ConfigBGPEVPNIPAddress::Fields()
{
    using R = ConfigBGPEVPNIPAddress;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPEVPNIPAddress::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseFirst = true,
        .file = "bgp/eBGPEVPNMACAddressRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_address>("address").Archived(1).Edit(1),
        F::Member<&R::m_ipv6>("ipv6").Setter<&R::EditIPv6>().Archived(1).Edit(2),
        F::Member<&R::m_value3>("value3").Archived(1).Edit(3),
        F::Member<&R::m_wordA>("wordA").Unlisted(),
        F::Member<&R::m_storedPath>("storedPath").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigBGPEVPNIPAddress::ConfigBGPEVPNIPAddress(const ConfigBGPEVPNIPAddress& other) : Leaf()
{
    Fields().Assign(*this, other);
}

ConfigBGPEVPNIPAddress& ConfigBGPEVPNIPAddress::operator=(const ConfigBGPEVPNIPAddress& other)
{
    return CopyOver(*this, other);
}

ConfigBGPEVPNIPAddress::~ConfigBGPEVPNIPAddress() = default;

void ConfigBGPEVPNIPAddress::SetIPv6(uint8_t ipv6)
{
    m_ipv6 = ipv6;
    const unsigned short family = ipv6 != 0 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4;
    if (m_address.GetFamily() != family) {
        const unsigned char zeros[16] = {};
        m_address = EmProto_EIPAddress(zeros, family);
    }
}

void ConfigBGPEVPNIPAddress::EditIPv6(uint8_t ipv6)
{
    SetIPv6(ipv6);
    m_prefixLength = ipv6 != 0 ? 128 : 32;
}

void ConfigBGPEVPNIPAddress::AfterRead(ConfigBGPEVPNIPAddress& a, unsigned version)
{
    if (version == 1) a.m_prefixLength = a.m_address.IsIPv4() ? 32 : 128;
}

// ------------------------------------------------------------ MAC range

const EmProto_eHal::ConfigFields<ConfigBGPEVPNMACAddressRange>& ConfigBGPEVPNMACAddressRange::Fields()
{
    using R = ConfigBGPEVPNMACAddressRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPEVPNMACAddressRange::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPEVPNMACAddressRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_flag20>("flag20").Archived(3).Edit(20),
        F::Member<&R::m_flag21>("flag21").Archived(3).Edit(21),
        F::Member<&R::m_flag18>("flag18").Archived(2).Edit(18),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_attributes>("attributes").Archived(1).Edit(19),
        F::Member<&R::m_ipAddresses>("ipAddresses").Archived(1),
        F::Member<&R::m_macPrefixLength>("macPrefixLength").Archived(1).Edit(11).Clamp(kPrefixLengthRule),
        F::Member<&R::m_value12>("value12").Archived(1).Edit(12).Clamp(kValue12Rule),
        F::Member<&R::m_secondLabelEnabled>("secondLabelEnabled").Archived(1).Edit(13),
        F::Member<&R::m_label1>("label1").Archived(1).Edit(14).Clamp(kEvpnLabelRule),
        F::Member<&R::m_label2>("label2").Archived(1).Edit(15).Clamp(kEvpnLabelRule),
        F::Member<&R::m_value16>("value16").Archived(1).Edit(16).Clamp(kValue16Rule),
        F::Member<&R::m_byte17>("byte17").Archived(1).Edit(17),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
        F::Member<&R::m_prefixSid1>("prefixSid1"),
        F::Member<&R::m_prefixSid2>("prefixSid2"),
        F::Member<&R::m_prefixSidPresent1>("prefixSidPresent1"),
        F::Member<&R::m_prefixSidPresent2>("prefixSidPresent2"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigBGPEVPNMACAddressRange::ConfigBGPEVPNMACAddressRange() : m_ipAddresses(this)
{
    GetMacRange().SetStart(kFirstMac);
    TwoDefaultTags(GetVlanTags());
}

ConfigBGPEVPNMACAddressRange::ConfigBGPEVPNMACAddressRange(const ConfigBGPEVPNMACAddressRange& other)
    : ConfigBGPEVPNMACAddressRange()
{
    *this = other;
}

ConfigBGPEVPNMACAddressRange& ConfigBGPEVPNMACAddressRange::operator=(const ConfigBGPEVPNMACAddressRange& other)
{
    if (this != &other) {
        // The base copies its L2-site parent, which is null here.
        ConfigL2MacAddressRange::operator=(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

ConfigBGPEVPNMACAddressRange::~ConfigBGPEVPNMACAddressRange() = default;

bool ConfigBGPEVPNMACAddressRange::SetLocalId(uint32_t id)
{
    m_localId = id;
    return ConfigL2MacAddressRange::SetLocalId(id);
}

// The base part keeps an L2 site only and ignores null; the own parent
// takes any value, null too, so a list copied without a parent leaves its
// ranges unowned until the new holder wires the list.
void ConfigBGPEVPNMACAddressRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    ConfigL2MacAddressRange::SetParent(parent);
    m_parent = parent;
}

const ConfigBGPES* ConfigBGPEVPNMACAddressRange::GetParentSegment() const
{
    return dynamic_cast<const ConfigBGPES*>(m_parent);
}

const ConfigBGPBroadCastDomain* ConfigBGPEVPNMACAddressRange::GetParentDomain() const
{
    return dynamic_cast<const ConfigBGPBroadCastDomain*>(m_parent);
}

void ConfigBGPEVPNMACAddressRange::GetIDPath(EmProto_EComponentId& path) const
{
    if (const ConfigBGPES* segment = GetParentSegment()) {
        EmProto_eHal::ConfigTree::BuildIDPath(segment, kTagEvpnMacRange, m_localId, path);
    } else if (const ConfigBGPBroadCastDomain* domain = GetParentDomain()) {
        EmProto_eHal::ConfigTree::BuildIDPath(domain, kTagEvpnMacRange, m_localId, path);
    } else {
        path.Clear();
        path.Append(m_localId);
    }
}

void ConfigBGPEVPNMACAddressRange::AfterRead(ConfigBGPEVPNMACAddressRange& range, unsigned version)
{
    // Before version 3 the VLAN tags were not the range's to choose.
    if (version < 3) TwoDefaultTags(range.GetVlanTags());
}

bool ConfigBGPEVPNMACAddressRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    if (first != last && ConfigL2MacAddressRange::Fields().FindEdit(*first) != nullptr) {
        return ConfigL2MacAddressRange::ProcessEdit(first, last, ar);
    }
    return Fields().Edit(*this, first, last, ar);
}

void ConfigBGPEVPNMACAddressRange::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigL2MacAddressRange::SerializeOut(ar);
    Fields().Write(*this, ar);
}

void ConfigBGPEVPNMACAddressRange::SerializeIn(EmProto_EArchive& ar)
{
    ConfigL2MacAddressRange::SerializeIn(ar);
    Fields().Read(*this, ar);
}

// ------------------------------------------------- instance MAC range

const EmProto_eHal::ConfigFields<ConfigBGPEVPNMACAddressRangeEVI>& ConfigBGPEVPNMACAddressRangeEVI::Fields()
{
    using R = ConfigBGPEVPNMACAddressRangeEVI;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPEVPNMACAddressRangeEVI::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPEVPNMACAddressRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_localId>("localId"),
        F::Member<&R::m_enabled>("enabled"),
        F::Member<&R::m_value10>("value10").Archived(1).Edit(10).Clamp(kValue10Rule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigBGPEVPNMACAddressRangeEVI::ConfigBGPEVPNMACAddressRangeEVI() { GetMacRange().SetStart(kFirstMac); }

ConfigBGPEVPNMACAddressRangeEVI::ConfigBGPEVPNMACAddressRangeEVI(const ConfigBGPEVPNMACAddressRangeEVI& other)
    : ConfigBGPEVPNMACAddressRangeEVI()
{
    *this = other;
}

ConfigBGPEVPNMACAddressRangeEVI& ConfigBGPEVPNMACAddressRangeEVI::operator=(
    const ConfigBGPEVPNMACAddressRangeEVI& other)
{
    if (this != &other) {
        ConfigL2MacAddressRange::operator=(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

ConfigBGPEVPNMACAddressRangeEVI::~ConfigBGPEVPNMACAddressRangeEVI() = default;

void ConfigBGPEVPNMACAddressRangeEVI::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
}

void ConfigBGPEVPNMACAddressRangeEVI::GetIDPath(EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, kTagEvpnInstanceMacRange, m_localId, path);
}

bool ConfigBGPEVPNMACAddressRangeEVI::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                  EmProto_EArchive& ar)
{
    if (first != last && ConfigL2MacAddressRange::Fields().FindEdit(*first) != nullptr) {
        return ConfigL2MacAddressRange::ProcessEdit(first, last, ar);
    }
    return Fields().Edit(*this, first, last, ar);
}

void ConfigBGPEVPNMACAddressRangeEVI::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigL2MacAddressRange::SerializeOut(ar);
    Fields().Write(*this, ar);
}

void ConfigBGPEVPNMACAddressRangeEVI::SerializeIn(EmProto_EArchive& ar)
{
    ConfigL2MacAddressRange::SerializeIn(ar);
    Fields().Read(*this, ar);
}

// ----------------------------------------------------- broadcast domain

const EmProto_eHal::ConfigFields<ConfigBGPBroadCastDomain>& ConfigBGPBroadCastDomain::Fields()
{
    using R = ConfigBGPBroadCastDomain;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPBroadCastDomain::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseFirst = true,
        .file = "bgp/eBGPBroadcastDomain",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_label>("label").Archived(4).Edit(6).Clamp(kEvpnLabelRule),
        F::Member<&R::m_vlan>("vlan").Archived(3),
        F::Member<&R::m_domainTag>("domainTag").Archived(2).Edit(1),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        // The first form carried a VLAN the domain never used.
        F::Hook("version 1 VLAN",
                [](R&, EmProto_EArchive& ar) {
                    EmProto_eHal::ConfigVlan dropped;
                    dropped.SerializeIn(ar);
                })
            .Archived(1, 1),
        F::Member<&R::m_macRanges>("macRanges").Archived(1),
        F::Edited<&R::SetVlanId>("vlanId").Edit(3),
        F::Edited<&R::SetVlanPriority>("vlanPriority").Edit(4),
        F::Edited<&R::SetTpid>("tpid").Edit(5),
        F::Member<&R::m_opaqueValues>("opaqueValues"),
        F::Member<&R::m_tunnelRootAddress>("tunnelRootAddress"),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
        F::Member<&R::m_prefixSid>("prefixSid"),
        F::Member<&R::m_prefixSidPresent>("prefixSidPresent"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigBGPBroadCastDomain::ConfigBGPBroadCastDomain() : m_opaqueValues(this), m_macRanges(this)
{
    m_tunnelRootAddress.SetFamilyWord(0);
}

ConfigBGPBroadCastDomain::ConfigBGPBroadCastDomain(const ConfigBGPBroadCastDomain& other)
    : ConfigBGPBroadCastDomain()
{
    Fields().Assign(*this, other);
}

ConfigBGPBroadCastDomain& ConfigBGPBroadCastDomain::operator=(const ConfigBGPBroadCastDomain& other)
{
    return CopyOver(*this, other);
}

ConfigBGPBroadCastDomain::~ConfigBGPBroadCastDomain() = default;

void ConfigBGPBroadCastDomain::GetIDPath(EmProto_EComponentId& path) const { Leaf::GetIDPath(path); }

void ConfigBGPBroadCastDomain::SetVlanId(uint32_t id)
{
    const uint32_t tag = m_vlan.GetFirstTag();
    m_vlan.SetFirstTag((tag & ~0xFFFu) | (id > 4095 ? 4095 : id));
}

void ConfigBGPBroadCastDomain::SetVlanPriority(uint32_t priority)
{
    const uint32_t tag = m_vlan.GetFirstTag();
    m_vlan.SetFirstTag((tag & ~(7u << 13)) | ((priority > 7 ? 7 : priority) << 13));
}

void ConfigBGPBroadCastDomain::SetTpid(uint32_t tpid)
{
    m_vlan.SetFirstTag((m_vlan.GetFirstTag() & 0xFFFFu) | ((tpid & 0xFFFFu) << 16));
}

// ------------------------------------------------------------------ EVI

const EmProto_eHal::ConfigFields<ConfigBGPEVI>& ConfigBGPEVI::Fields()
{
    using R = ConfigBGPEVI;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPEVI::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseFirst = true,
        .file = "bgp/eBGPEVI",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_label>("label").Archived(6).Edit(18).Clamp(kEvpnLabelRule),
        F::Member<&R::m_flag14>("flag14").Archived(5).Edit(14),
        F::Hook("old MAC ranges", &R::DropOldMacRanges).Archived(4, 4),
        F::Hook("word of version 3", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(3),
        F::Member<&R::m_opaqueValues>("opaqueValues").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_domains>("domains").Archived(1),
        F::Member<&R::m_attributes>("attributes").Archived(1).Edit(17),
        F::Member<&R::m_autoRdAddress>("autoRdAddress").Setter<&R::SetAutoRdAddress>().Archived(1).Edit(3),
        F::Member<&R::m_autoRdNumber>("autoRdNumber").Setter<&R::SetAutoRdNumber>().Archived(1).Edit(4),
        F::Member<&R::m_rdAddress>("rdAddress").Setter<&R::SetRdAddress>().Archived(1).Edit(5),
        F::Member<&R::m_rdNumber>("rdNumber").Setter<&R::SetRdNumber>().Archived(1).Edit(6),
        // The edit reads a signed word and keeps its low byte.
        F::Member<&R::m_tunnelType>("tunnelType").EditAs<int32_t>().Archived(1).Edit(7),
        F::Member<&R::m_tunnelEnabled>("tunnelEnabled").Archived(1).Edit(8),
        F::Member<&R::m_tunnelValue>("tunnelValue").Archived(1).Edit(10),
        F::View<&R::GetTunnelValueAddress, &R::SetTunnelValueAddress>("tunnelValueAddress").Edit(9),
        F::Member<&R::m_tunnelId>("tunnelId").Archived(1).Edit(11),
        F::Member<&R::m_tunnelLabelEnabled>("tunnelLabelEnabled").Archived(1).Edit(13),
        F::Member<&R::m_tunnelLabel>("tunnelLabel").Archived(1).Edit(12).Clamp(kEvpnLabelRule),
        F::Member<&R::m_targets1>("targetList1").Archived(1).Edit(15),
        F::Member<&R::m_targets2>("targetList2").Archived(1).Edit(16),
        F::Member<&R::m_targets3>("targetList3"),
        F::Member<&R::m_targets4>("targetList4"),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
        F::Member<&R::m_prefixSid>("prefixSid"),
        F::Member<&R::m_prefixSidPresent>("prefixSidPresent"),
        F::Member<&R::m_prefixSidForced>("prefixSidForced"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigBGPEVI::ConfigBGPEVI() : m_domains(this), m_opaqueValues(this)
{
    EVPN::ConfigRouteDistinguisher target;
    target.SetType(1);
    m_targets1.push_back(target);
    m_targets2.push_back(target);
}

ConfigBGPEVI::ConfigBGPEVI(const ConfigBGPEVI& other) : ConfigBGPEVI() { Fields().Assign(*this, other); }

ConfigBGPEVI& ConfigBGPEVI::operator=(const ConfigBGPEVI& other) { return CopyOver(*this, other); }

ConfigBGPEVI::~ConfigBGPEVI() = default;

void ConfigBGPEVI::GetIDPath(EmProto_EComponentId& path) const { Leaf::GetIDPath(path); }

bool ConfigBGPEVI::IsPbbEvpn() const
{
    return m_parent != nullptr && m_parent->GetEvpnType() == ConfigBGPES::kEvpnTypePbb;
}

ConfigBGPEVI::TargetList* ConfigBGPEVI::TargetsOf(unsigned list)
{
    return const_cast<TargetList*>(static_cast<const ConfigBGPEVI*>(this)->TargetsOf(list));
}

const ConfigBGPEVI::TargetList* ConfigBGPEVI::TargetsOf(unsigned list) const
{
    switch (list) {
    case 2: return &m_targets2;
    case 3: return &m_targets3;
    case 4: return &m_targets4;
    default: return &m_targets1;
    }
}

const EVPN::ConfigRouteDistinguisher* ConfigBGPEVI::GetTargetAt(unsigned list, unsigned position) const
{
    const TargetList& targets = *TargetsOf(list);
    if (position >= targets.size()) return nullptr;
    return &*std::next(targets.begin(), position);
}

EVPN::ConfigRouteDistinguisher* ConfigBGPEVI::Distinguisher()
{
    return m_targets1.empty() ? nullptr : &m_targets1.front();
}

void ConfigBGPEVI::AdministratorIs(const EmProto_EIPAddress& address)
{
    if (EVPN::ConfigRouteDistinguisher* rd = Distinguisher()) {
        rd->SetType(1);
        rd->SetIpAddress(address);
    }
}

void ConfigBGPEVI::SetAutoRdAddress(bool on)
{
    m_autoRdAddress = on;
    if (!on) {
        AdministratorIs(m_rdAddress);
        return;
    }
    const ConfigNeighborRange* neighbor = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    if (neighbor == nullptr) return;
    const EmProto_EIPAddress& local = neighbor->GetEffectiveLocalAddress();
    // An IPv6 session has no IPv4 administrator of its own: the BGP
    // identifier stands in (RFC 7432 section 7.9).
    AdministratorIs(local.IsIPv6() ? WordAddress(neighbor->GetBgpId()) : local);
}

void ConfigBGPEVI::SetAutoRdNumber(bool on)
{
    m_autoRdNumber = on;
    EVPN::ConfigRouteDistinguisher* rd = Distinguisher();
    if (rd == nullptr) return;
    if (!on) {
        rd->SetAssignedNumber(m_rdNumber);
        return;
    }
    const ConfigNeighborRange* neighbor = m_parent != nullptr ? m_parent->GetParent() : nullptr;
    if (neighbor == nullptr) return;
    const uint64_t number =
        uint64_t{m_localId} + uint64_t{m_parent->GetLocalId()} * 10 + uint64_t{neighbor->GetLocalId()} * 100;
    rd->SetAssignedNumber(static_cast<uint32_t>(number % kAutoNumberModulus));
}

void ConfigBGPEVI::SetRdAddress(const EmProto_EIPAddress& a)
{
    m_rdAddress = a;
    AdministratorIs(a);
}

void ConfigBGPEVI::SetRdNumber(uint16_t n)
{
    m_rdNumber = n;
    if (EVPN::ConfigRouteDistinguisher* rd = Distinguisher()) rd->SetAssignedNumber(n);
}

EmProto_EIPAddress ConfigBGPEVI::GetTunnelValueAddress() const { return WordAddress(m_tunnelValue); }

void ConfigBGPEVI::SetTunnelValueAddress(const EmProto_EIPAddress& a) { m_tunnelValue = AddressWord(a); }

void ConfigBGPEVI::DropOldMacRanges(ConfigBGPEVI&, EmProto_EArchive& ar)
{
    EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVPNMACAddressRangeEVI> dropped;
    dropped.SerializeIn(ar);
}

// ------------------------------------------------------ Ethernet segment

const EmProto_eHal::ConfigFields<ConfigBGPES>& ConfigBGPES::Fields()
{
    using R = ConfigBGPES;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigBGPES::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseFirst = true,
        .file = "bgp/eBGPES",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Hook("word of version 4", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(4),
        F::Member<&R::m_flag13>("flag13").Archived(3).Edit(13),
        F::Member<&R::m_flag14>("flag14").Archived(3).Edit(14),
        F::Member<&R::m_autoEsImportTarget>("autoEsImportTarget").Archived(3).Edit(15),
        F::Member<&R::m_flag17>("flag17").Archived(3).Edit(17),
        F::Member<&R::m_segmentMacRangeAdvertised>("segmentMacRangeAdvertised").Archived(3).Edit(18),
        F::Member<&R::m_implicitNullAllowed>("implicitNullAllowed").Archived(3).Edit(19),
        F::Member<&R::m_flag20>("flag20").Archived(3).Edit(20),
        F::Member<&R::m_flag21>("flag21").Archived(3).Edit(21),
        F::Member<&R::m_dfElectionEnabled>("dfElectionEnabled").Archived(3),
        F::Member<&R::m_esImportTarget>("esImportTarget").Setter<&R::SetEsImportTarget>().Archived(3).Edit(16),
        F::Member<&R::m_label3>("label3").Setter<&R::EditLabel3>().Archived(3).Edit(23),
        F::Member<&R::m_dfElectionType>("dfElectionType")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.m_dfElectionType; }, &R::ReadDfElectionType)
            .Archived(3)
            .Edit(24),
        F::Member<&R::m_dfElectionTimer>("dfElectionTimer").Archived(3).Edit(25).Clamp(kDfTimerRule),
        F::Member<&R::m_flag12>("flag12").Archived(2).Edit(12),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_instances>("instances").Archived(1),
        F::Member<&R::m_macRanges>("macRanges").Archived(1),
        F::Member<&R::m_secondLabelEnabled>("secondLabelEnabled").Archived(1).Edit(3),
        F::Member<&R::m_flag4>("flag4").Archived(1).Edit(4),
        F::Member<&R::m_evpnType>("evpnType").Archived(1).Edit(7),
        F::Member<&R::m_label1>("label1").Archived(1).Edit(9).Clamp(kEvpnLabelRule),
        F::Member<&R::m_label2>("label2").Archived(1).Edit(10).Clamp(kEvpnLabelRule),
        F::Member<&R::m_esi>("esi").Setter<&R::SetEsi>().Archived(1).Edit(5),
        F::Edited<&R::SetSegmentStartMac>("segmentStartMac").Edit(6),
        F::Edited<&R::SetSegmentMacPrefixLength>("segmentMacPrefixLength").Edit(8),
        F::Edited<&R::SetSegmentAttributes>("segmentAttributes").Edit(11),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
        F::Member<&R::m_prefixSid>("prefixSid"),
        F::Member<&R::m_prefixSidPresent>("prefixSidPresent"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigBGPES::ConfigBGPES()
    : m_esi(FitAtEnd(EmProto_EBlob(), kEsiSize)),
      m_esImportTarget(FitAtEnd(EmProto_EBlob(), kEsImportTargetSize)),
      m_macRanges(this),
      m_instances(this)
{
    EmProto_eHal::ConfigTree::AddCopyOf(m_macRanges, ConfigBGPEVPNMACAddressRange());
}

ConfigBGPES::ConfigBGPES(const ConfigBGPES& other) : ConfigBGPES() { Fields().Assign(*this, other); }

ConfigBGPES& ConfigBGPES::operator=(const ConfigBGPES& other) { return CopyOver(*this, other); }

ConfigBGPES::~ConfigBGPES() = default;

bool ConfigBGPES::* ConfigBGPES::FlagMember(uint32_t fieldId)
{
    struct Flag {
        uint32_t fieldId;
        bool ConfigBGPES::*member;
    };
    static constexpr Flag kFlags[] = {
        {3, &ConfigBGPES::m_secondLabelEnabled},
        {4, &ConfigBGPES::m_flag4},
        {12, &ConfigBGPES::m_flag12},
        {13, &ConfigBGPES::m_flag13},
        {14, &ConfigBGPES::m_flag14},
        {15, &ConfigBGPES::m_autoEsImportTarget},
        {17, &ConfigBGPES::m_flag17},
        {18, &ConfigBGPES::m_segmentMacRangeAdvertised},
        {19, &ConfigBGPES::m_implicitNullAllowed},
        {20, &ConfigBGPES::m_flag20},
        {21, &ConfigBGPES::m_flag21},
    };
    for (const Flag& flag : kFlags) {
        if (flag.fieldId == fieldId) return flag.member;
    }
    return nullptr;
}

bool ConfigBGPES::GetFlag(uint32_t fieldId) const
{
    bool ConfigBGPES::*member = FlagMember(fieldId);
    return member != nullptr && this->*member;
}

bool ConfigBGPES::SetFlag(uint32_t fieldId, bool v)
{
    bool ConfigBGPES::*member = FlagMember(fieldId);
    if (member == nullptr) return false;
    this->*member = v;
    return true;
}

void ConfigBGPES::SetLabel3(uint32_t v, bool limit)
{
    if (!limit) {
        m_label3 = v;
    } else if (v == kImplicitNull && m_implicitNullAllowed) {
        m_label3 = v;
    } else {
        m_label3 = v < 16 ? 16 : v > kMaxLabel3 ? kMaxLabel3 : v;
    }
}

void ConfigBGPES::SetEsi(const EmProto_EBlob& esi) { m_esi = FitAtEnd(esi, kEsiSize); }

void ConfigBGPES::SetEsImportTarget(const EmProto_EBlob& target)
{
    m_esImportTarget = FitAtEnd(target, kEsImportTargetSize);
}

void ConfigBGPES::SetSegmentMacRange(const ConfigBGPEVPNMACAddressRange& range)
{
    m_macRanges.ModifyByID(kSegmentMacRangeId, range);
}

const ExtendedConfigAttributes* ConfigBGPES::GetSegmentAttributes() const
{
    const ConfigBGPEVPNMACAddressRange* range = GetSegmentMacRange();
    return range != nullptr ? &range->GetAttributes() : nullptr;
}

void ConfigBGPES::SetSegmentAttributes(const ExtendedConfigAttributes& attributes)
{
    if (ConfigBGPEVPNMACAddressRange* range = GetSegmentMacRange()) range->SetAttributes(attributes);
}

void ConfigBGPES::SetSegmentStartMac(const EmProto_EMACAddress& mac)
{
    if (ConfigBGPEVPNMACAddressRange* range = GetSegmentMacRange()) range->GetMacRange().SetStart(mac);
}

void ConfigBGPES::SetSegmentMacPrefixLength(uint16_t length)
{
    if (ConfigBGPEVPNMACAddressRange* range = GetSegmentMacRange()) range->SetMacPrefixLength(length);
}

void ConfigBGPES::ReadDfElectionType(ConfigBGPES& segment, EmProto_EArchive& ar)
{
    // Only the default election (RFC 7432 section 8.5) is reloaded.
    uint8_t type = 0;
    ar >> type;
    segment.m_dfElectionType = 0;
}

void ConfigBGPES::AfterRead(ConfigBGPES& segment, unsigned)
{
    if (segment.m_evpnType == kEvpnTypePbb) segment.m_flag17 = false;
}

// ------------------------------------------------- EVPN client commands

const EmProto_eHal::ConfigFields<EvpnCommandItem>& EvpnCommandItem::Fields()
{
    using R = EvpnCommandItem;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::EvpnCommandItem::SerializeIn",
        .versioned = false,
        .file = "bgp/eBGPEvpnCommandItem",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::flag>("flag").Archived(1),
        F::Member<&R::path>("path").Archived(1),
        F::Member<&R::value>("value").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EvpnCommandItem::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EvpnCommandItem::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
