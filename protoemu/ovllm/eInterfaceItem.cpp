#include "eInterfaceItem.h"

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eInterfaceTable.h"
#include "eReplaceAnnounced.h"

namespace {

const char* const kAtmEncapsulationNames[kAtmEncapsulationCount] = {
    "None",         "VMR_IpV4",      "Eth_VMBFcs", "Eth_VMBNoFcs", "VMR_IpV6", "VMR_Mpls",
    "LLCR_CLIP",    "LLCB_EthFcs",   "LLCB_EthNoFcs", "LLCR_PPPoA", "VMR_PPPoA", "LLC_ISIS",
    "VM_ISIS",      "LLC",           "LLC_L2TP",   "VMR_L2TP",
};

template <class Part>
std::unique_ptr<Part> CopyPart(const std::unique_ptr<Part>& part)
{
    return part ? std::make_unique<Part>(*part) : nullptr;
}

template <class Part>
bool SamePart(const std::unique_ptr<Part>& a, const std::unique_ptr<Part>& b)
{
    if (!a || !b) return !a && !b;
    return a->HasSameFields(*b);
}

}  // namespace

const char* ATMEncapsulationName(unsigned int code)
{
    return code < kAtmEncapsulationCount ? kAtmEncapsulationNames[code] : kAtmEncapsulationNames[0];
}

EmProto_EInterfaceTableHooks& EmProto_HooksOf(const EmProto_EInterfaceItem* owner)
{
    return owner != nullptr ? owner->GetHooks() : EmProto_EIgnoreInterfaceTableHooks::Instance();
}

// --- Ethernet ---------------------------------------------------------------

bool EmProto_EInterfaceData_Ethernet::SetMtu(unsigned int value)
{
    const bool inRange = value >= kMinMtu && value <= kMaxMtu;
    mtu = inRange ? value : kDefaultMtu;
    if (owner != nullptr) owner->GetHooks().OnMTUChanged(*owner, mtu);
    return inRange;
}

void EmProto_EInterfaceData_Ethernet::SetMac(const EmProto_EMACAddress& value)
{
    if (owner == nullptr) {
        mac = value;
        return;
    }
    if (macFromUid) {
        // The Uid is the modified EUI-64 of the MAC (RFC 4291, appendix A);
        // the item's Uid setter announces and stores both.
        EmProto_EUID uid;
        uid.FromMACAddress(value);
        owner->SetUid(uid);
        return;
    }
    owner->GetHooks().OnMacChanged(*owner, value);
    mac = value;
}

void EmProto_EInterfaceData_Ethernet::SetVlanSettings(const EmProto_EVLANIPAddressTableItemProperties& value)
{
    if (owner != nullptr) owner->GetHooks().OnVlanChanged(*owner, value);
    vlan = value;
}

void EmProto_EInterfaceData_Ethernet::SetMacFromUid(bool value)
{
    if (value && !macFromUid && owner != nullptr) {
        macFromUid = true;
        EmProto_EUID uid;
        uid.FromMACAddress(mac);
        owner->SetUid(uid);
        return;
    }
    macFromUid = value;
}

bool EmProto_EInterfaceData_Ethernet::HasSameFields(const EmProto_EInterfaceData_Ethernet& other) const
{
    return mac == other.mac && !(vlan != other.vlan) && mtu == other.mtu && macFromUid == other.macFromUid;
}

const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Ethernet>& EmProto_EInterfaceData_Ethernet::Fields()
{
    using R = EmProto_EInterfaceData_Ethernet;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new part; the owning item is no row and stays.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EmProto_EInterfaceData_Ethernet::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::mac>("mac").Archived(1),
        F::Member<&R::vlan>("vlan").Archived(1),
        F::Member<&R::mtu>("mtu").Archived(1),
        F::Member<&R::macFromUid>("macFromUid").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- ATM -----------------------------------------------------------------------

void EmProto_EInterfaceData_Atm::SetVpi(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnVpiChanged(*owner, value);
    vpi = value;
}

void EmProto_EInterfaceData_Atm::SetVci(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnVciChanged(*owner, value);
    vci = value > kMaxVci ? kMaxVci : value;
}

void EmProto_EInterfaceData_Atm::SetEncapsulation(unsigned int code)
{
    if (owner != nullptr) owner->GetHooks().OnATMEncapsulationChanged(*owner, code);
    encapsulation = code;
}

void EmProto_EInterfaceData_Atm::SetMode(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnATMModeChanged(*owner, value);
    mode = value;
}

bool EmProto_EInterfaceData_Atm::HasSameFields(const EmProto_EInterfaceData_Atm& other) const
{
    return encapsulation == other.encapsulation && mode == other.mode && vpi == other.vpi && vci == other.vci;
}

const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Atm>& EmProto_EInterfaceData_Atm::Fields()
{
    using R = EmProto_EInterfaceData_Atm;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new part; the owning item is no row and stays.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EmProto_EInterfaceData_Atm::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::encapsulation>("encapsulation").Archived(1),
        F::Member<&R::mode>("mode").Archived(1),
        F::Member<&R::vpi>("vpi").Archived(1),
        F::Member<&R::vci>("vci").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- PPP -----------------------------------------------------------------------

void EmProto_EInterfaceData_Ppp::SetHandle(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnPPPHandleChanged(*owner, value);
    handle = value;
}

void EmProto_EInterfaceData_Ppp::SetSession(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnPPPSessionChanged(*owner, value);
    session = value;
}

bool EmProto_EInterfaceData_Ppp::HasSameFields(const EmProto_EInterfaceData_Ppp& other) const
{
    return handle == other.handle && session == other.session;
}

const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Ppp>& EmProto_EInterfaceData_Ppp::Fields()
{
    using R = EmProto_EInterfaceData_Ppp;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new part; the owning item is no row and stays.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EmProto_EInterfaceData_Ppp::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::handle>("handle").Archived(1),
        F::Member<&R::session>("session").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- GRE -----------------------------------------------------------------------

void EmProto_EInterfaceData_Gre::SetSource(const EmProto_EComponentId& path)
{
    if (owner != nullptr) owner->GetHooks().OnGreSourceChanged(*owner, path);
    source = path;
}

void EmProto_EInterfaceData_Gre::SetDestIp(const EmProto_EIPAddress& address)
{
    if (owner != nullptr) owner->GetHooks().OnGreDestinationChanged(*owner, address);
    destination.Set(address.GetAddressBytes(), address.GetFamily());
}

void EmProto_EInterfaceData_Gre::SetUseChecksum(bool value)
{
    if (owner != nullptr) owner->GetHooks().OnGreUseChecksumChanged(*owner, value);
    useChecksum = value;
}

void EmProto_EInterfaceData_Gre::SetUseSequence(bool value)
{
    if (owner != nullptr) owner->GetHooks().OnGreUseSequenceChanged(*owner, value);
    useSequence = value;
}

void EmProto_EInterfaceData_Gre::SetUseKey(bool value)
{
    if (owner != nullptr) owner->GetHooks().OnGreUseKeyChanged(*owner, value);
    useKey = value;
}

void EmProto_EInterfaceData_Gre::SetInKey(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnGreInKeyChanged(*owner, value);
    inKey = value;
}

void EmProto_EInterfaceData_Gre::SetOutKey(unsigned int value)
{
    if (owner != nullptr) owner->GetHooks().OnGreOutKeyChanged(*owner, value);
    outKey = value;
}

bool EmProto_EInterfaceData_Gre::HasSameFields(const EmProto_EInterfaceData_Gre& other) const
{
    return source == other.source && destination == other.destination && useChecksum == other.useChecksum &&
           useSequence == other.useSequence && useKey == other.useKey && inKey == other.inKey &&
           outKey == other.outKey;
}

const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Gre>& EmProto_EInterfaceData_Gre::Fields()
{
    using R = EmProto_EInterfaceData_Gre;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new part; the owning item is no row and stays.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EmProto_EInterfaceData_Gre::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::source>("source").Archived(1),
        F::Member<&R::destination>("destination").Archived(1),
        F::Member<&R::useChecksum>("useChecksum").Archived(1),
        F::Member<&R::useSequence>("useSequence").Archived(1),
        F::Member<&R::useKey>("useKey").Archived(1),
        F::Member<&R::inKey>("inKey").Archived(1),
        F::Member<&R::outKey>("outKey").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- routed ----------------------------------------------------------------------

void EmProto_EInterfaceData_Routed::SetConnectedViaId(const EmProto_EComponentId& path)
{
    if (owner != nullptr) owner->GetHooks().OnConnectedViaIdsChanged(*owner, path);
    connectedViaId = path;
}

bool EmProto_EInterfaceData_Routed::HasSameFields(const EmProto_EInterfaceData_Routed& other) const
{
    return connectedViaId == other.connectedViaId;
}

const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Routed>& EmProto_EInterfaceData_Routed::Fields()
{
    using R = EmProto_EInterfaceData_Routed;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new part; the owning item is no row and stays.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EmProto_EInterfaceData_Routed::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::connectedViaId>("connectedViaId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- the item: construction, copy, swap ----------------------------------------------

const EmProto_EInterfaceData_Ethernet& EmProto_EInterfaceItem::DefaultEthernet()
{
    static const EmProto_EInterfaceData_Ethernet part;
    return part;
}

const EmProto_EInterfaceData_Atm& EmProto_EInterfaceItem::DefaultAtm()
{
    static const EmProto_EInterfaceData_Atm part;
    return part;
}

const EmProto_EInterfaceData_Ppp& EmProto_EInterfaceItem::DefaultPpp()
{
    static const EmProto_EInterfaceData_Ppp part;
    return part;
}

const EmProto_EInterfaceData_Gre& EmProto_EInterfaceItem::DefaultGre()
{
    static const EmProto_EInterfaceData_Gre part;
    return part;
}

const EmProto_EInterfaceData_Routed& EmProto_EInterfaceItem::DefaultRouted()
{
    static const EmProto_EInterfaceData_Routed part;
    return part;
}

EmProto_EInterfaceItem::EmProto_EInterfaceItem() : m_ipv6(this)
{
    PointPartsHere();
}

EmProto_EInterfaceItem::EmProto_EInterfaceItem(const EmProto_EInterfaceItem& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_configBrowsingId(other.m_configBrowsingId),
      m_enabled(other.m_enabled),
      m_id(other.m_id),
      m_ipv4(other.m_ipv4),
      m_ipv6(other.m_ipv6, this),
      m_uid(other.m_uid),
      m_name(other.m_name),
      m_type(other.m_type),
      m_layerName(other.m_layerName),
      m_dhcpv4Enabled(other.m_dhcpv4Enabled),
      m_dhcpv6Enabled(other.m_dhcpv6Enabled),
      m_ethernet(CopyPart(other.m_ethernet)),
      m_atm(CopyPart(other.m_atm)),
      m_ppp(CopyPart(other.m_ppp)),
      m_gre(CopyPart(other.m_gre)),
      m_routed(CopyPart(other.m_routed)),
      m_dhcp(other.m_dhcp),
      m_dhcpv6(other.m_dhcpv6)
{
    PointPartsHere();
}

EmProto_EInterfaceItem::~EmProto_EInterfaceItem() = default;

EmProto_EInterfaceItem& EmProto_EInterfaceItem::operator=(const EmProto_EInterfaceItem& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EInterfaceTableHooks::OnItemReplaced);
    return *this;
}

void EmProto_EInterfaceItem::Reset()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EInterfaceItem(), &EmProto_EInterfaceTableHooks::OnItemReplaced);
}

void EmProto_EInterfaceItem::PointPartsHere()
{
    m_ipv4.SetOwner(this);
    m_dhcp.SetOwner(this);
    m_dhcpv6.SetOwner(this);
    if (m_ethernet) m_ethernet->owner = this;
    if (m_atm) m_atm->owner = this;
    if (m_ppp) m_ppp->owner = this;
    if (m_gre) m_gre->owner = this;
    if (m_routed) m_routed->owner = this;
}

void EmProto_EInterfaceItem::Swap(EmProto_EInterfaceItem& other)
{
    if (this == &other) return;
    Fields().Swap(*this, other);
    // The parts are held by pointer, which no row carries; each then points
    // at its new item.
    m_ethernet.swap(other.m_ethernet);
    m_atm.swap(other.m_atm);
    m_ppp.swap(other.m_ppp);
    m_gre.swap(other.m_gre);
    m_routed.swap(other.m_routed);
    PointPartsHere();
    other.PointPartsHere();
}

bool EmProto_EInterfaceItem::operator!=(const EmProto_EInterfaceItem& other) const
{
    if (m_enabled != other.m_enabled || m_dhcpv4Enabled != other.m_dhcpv4Enabled ||
        m_dhcpv6Enabled != other.m_dhcpv6Enabled || m_id != other.m_id || m_dhcp != other.m_dhcp ||
        m_dhcpv6 != other.m_dhcpv6 || !SamePart(m_ethernet, other.m_ethernet) || !SamePart(m_atm, other.m_atm) ||
        !SamePart(m_ppp, other.m_ppp) || !SamePart(m_gre, other.m_gre) || !SamePart(m_routed, other.m_routed) ||
        m_uid != other.m_uid || m_ipv4 != other.m_ipv4 || m_name != other.m_name ||
        m_layerName != other.m_layerName || m_ipv6.Size() != other.m_ipv6.Size()) {
        return true;
    }
    auto a = m_ipv6.Begin();
    auto b = other.m_ipv6.Begin();
    for (; a != m_ipv6.End(); ++a, ++b) {
        const EmProto_EIPv6AddressItem* x = m_ipv6.GetItem(a);
        const EmProto_EIPv6AddressItem* y = other.m_ipv6.GetItem(b);
        if (x == nullptr || y == nullptr) {
            if (x != y) return true;
        } else if (*x != *y) {
            return true;
        }
    }
    return false;
}

// --- place and hooks ---------------------------------------------------------------------

void EmProto_EInterfaceItem::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_table = dynamic_cast<const EmProto_EInterfaceTable*>(parent);
}

EmProto_EInterfaceTableHooks& EmProto_EInterfaceItem::GetHooks() const
{
    return EmProto_HooksOf(m_table);
}

void EmProto_EInterfaceItem::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_table != nullptr) path.Append(0);
    path.Append(EmProto_EInterfaceTable::kInterfaceListFieldId);
    path.Append(m_id);
}

// --- flags and names -------------------------------------------------------------------------

void EmProto_EInterfaceItem::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    if (enabled) {
        GetHooks().OnItemEnabled(*this);
    } else {
        GetHooks().OnItemDisabled(*this);
    }
    m_enabled = enabled;
}

void EmProto_EInterfaceItem::SetDhcpv4Enabled(bool enabled)
{
    if (enabled == m_dhcpv4Enabled) return;
    if (enabled) {
        GetHooks().OnDHCPv4Enabled(m_dhcp);
    } else {
        GetHooks().OnDHCPv4Disabled(m_dhcp);
    }
    m_dhcpv4Enabled = enabled;
}

void EmProto_EInterfaceItem::SetDhcpv6Enabled(bool enabled)
{
    if (enabled == m_dhcpv6Enabled) return;
    if (enabled) {
        GetHooks().OnDHCPv6Enabled(m_dhcpv6);
    } else {
        GetHooks().OnDHCPv6Disabled(m_dhcpv6);
    }
    m_dhcpv6Enabled = enabled;
}

void EmProto_EInterfaceItem::SetName(const std::string& name)
{
    GetHooks().OnNameChanged(*this, name);
    m_name = name;
}

void EmProto_EInterfaceItem::SetDescription(const std::string& text)
{
    GetHooks().OnLayerNameChanged(*this, text);
    m_layerName = text;
}

void EmProto_EInterfaceItem::SetEncapsulationKind(int kind)
{
    GetHooks().OnTypeChanged(*this, kind);
    m_type = kind;
}

bool EmProto_EInterfaceItem::IsUsable() const
{
    return m_enabled && (!m_atm || m_atm->vpi <= EmProto_EInterfaceData_Atm::kMaxUsableVpi);
}

// --- Uid and Ethernet ---------------------------------------------------------------------------

bool EmProto_EInterfaceItem::SetUid(const EmProto_EUID& uid)
{
    if (m_ethernet && m_ethernet->macFromUid) {
        EmProto_EMACAddress mac;
        if (!uid.ToMACAddress(mac)) return false;
        if (mac != m_ethernet->mac) {
            GetHooks().OnMacChanged(*this, mac);
            m_ethernet->mac = mac;
        }
    }
    GetHooks().OnUidChanged(*this, uid);
    m_uid = uid;
    return true;
}

void EmProto_EInterfaceItem::SetMac(const EmProto_EMACAddress& mac)
{
    EnsureEthernet().SetMac(mac);
}

void EmProto_EInterfaceItem::SetExplicitMac(bool explicitMac)
{
    EnsureEthernet().SetMacFromUid(!explicitMac);
}

void EmProto_EInterfaceItem::SetVlanSettings(const EmProto_EVLANIPAddressTableItemProperties& vlan)
{
    EnsureEthernet().SetVlanSettings(vlan);
}

bool EmProto_EInterfaceItem::SetMtu(unsigned int mtu)
{
    return EnsureEthernet().SetMtu(mtu);
}

const EmProto_EMACAddress& EmProto_EInterfaceItem::GetMacAddress() const
{
    return (m_ethernet ? *m_ethernet : DefaultEthernet()).mac;
}

const EmProto_EVLANIPAddressTableItemProperties& EmProto_EInterfaceItem::GetVlanSettings() const
{
    return (m_ethernet ? *m_ethernet : DefaultEthernet()).vlan;
}

unsigned int EmProto_EInterfaceItem::GetMtu() const
{
    return (m_ethernet ? *m_ethernet : DefaultEthernet()).mtu;
}

bool EmProto_EInterfaceItem::HasExplicitMac() const
{
    return m_ethernet && !m_ethernet->macFromUid;
}

// --- ATM, PPP, GRE, routed ------------------------------------------------------------------------

void EmProto_EInterfaceItem::SetVpi(unsigned int vpi) { EnsureAtm().SetVpi(vpi); }
void EmProto_EInterfaceItem::SetVci(unsigned int vci) { EnsureAtm().SetVci(vci); }
void EmProto_EInterfaceItem::SetAtmEncapsulation(unsigned int code) { EnsureAtm().SetEncapsulation(code); }
void EmProto_EInterfaceItem::SetAtmMode(unsigned int mode) { EnsureAtm().SetMode(mode); }
unsigned int EmProto_EInterfaceItem::GetVpi() const { return (m_atm ? *m_atm : DefaultAtm()).vpi; }
unsigned int EmProto_EInterfaceItem::GetVci() const { return (m_atm ? *m_atm : DefaultAtm()).vci; }
unsigned int EmProto_EInterfaceItem::GetAtmEncapsulation() const
{
    return (m_atm ? *m_atm : DefaultAtm()).encapsulation;
}
unsigned int EmProto_EInterfaceItem::GetAtmMode() const { return (m_atm ? *m_atm : DefaultAtm()).mode; }

void EmProto_EInterfaceItem::SetPppHandle(unsigned int handle) { EnsurePpp().SetHandle(handle); }
void EmProto_EInterfaceItem::SetPppSession(unsigned int session) { EnsurePpp().SetSession(session); }
unsigned int EmProto_EInterfaceItem::GetPppHandle() const { return (m_ppp ? *m_ppp : DefaultPpp()).handle; }
unsigned int EmProto_EInterfaceItem::GetPppSession() const { return (m_ppp ? *m_ppp : DefaultPpp()).session; }

void EmProto_EInterfaceItem::SetGreSource(const EmProto_EComponentId& path)
{
    EmProto_EInterfaceData_Gre& gre = EnsureGre();
    gre.SetSource(path);
    if (m_table == nullptr) return;
    // The destination must be of the family of the source address.
    using Mode = EmProto_EInterfaceTable::ResolveMode;
    if (m_table->ResolveIPv6Item(path, Mode::kExact) != nullptr) {
        if (gre.destination.GetFamily() != EmProto_EIPAddress::kFamilyIPv6) {
            EmProto_EIPAddress zero;
            zero.Reset(EmProto_EIPAddress::kFamilyIPv6);
            gre.SetDestIp(zero);
        }
    } else if (m_table->ResolveIPv4(path, Mode::kExact) != nullptr) {
        if (gre.destination.GetFamily() != EmProto_EIPAddress::kFamilyIPv4) {
            EmProto_EIPAddress zero;
            zero.Reset(EmProto_EIPAddress::kFamilyIPv4);
            gre.SetDestIp(zero);
        }
    }
}

void EmProto_EInterfaceItem::SetGreDestIp(const EmProto_EIPAddress& address) { EnsureGre().SetDestIp(address); }
void EmProto_EInterfaceItem::SetGreUseChecksum(bool value) { EnsureGre().SetUseChecksum(value); }
void EmProto_EInterfaceItem::SetGreUseSequence(bool value) { EnsureGre().SetUseSequence(value); }
void EmProto_EInterfaceItem::SetGreUseKey(bool value) { EnsureGre().SetUseKey(value); }
void EmProto_EInterfaceItem::SetGreInKey(unsigned int key) { EnsureGre().SetInKey(key); }
void EmProto_EInterfaceItem::SetGreOutKey(unsigned int key) { EnsureGre().SetOutKey(key); }
const EmProto_EComponentId& EmProto_EInterfaceItem::GetGreSource() const
{
    return (m_gre ? *m_gre : DefaultGre()).source;
}
const EmProto_EIPAddress& EmProto_EInterfaceItem::GetGreDestIp() const
{
    return (m_gre ? *m_gre : DefaultGre()).destination;
}
bool EmProto_EInterfaceItem::GetGreUseChecksum() const { return (m_gre ? *m_gre : DefaultGre()).useChecksum; }
bool EmProto_EInterfaceItem::GetGreUseSequence() const { return (m_gre ? *m_gre : DefaultGre()).useSequence; }
bool EmProto_EInterfaceItem::GetGreUseKey() const { return (m_gre ? *m_gre : DefaultGre()).useKey; }
unsigned int EmProto_EInterfaceItem::GetGreInKey() const { return (m_gre ? *m_gre : DefaultGre()).inKey; }
unsigned int EmProto_EInterfaceItem::GetGreOutKey() const { return (m_gre ? *m_gre : DefaultGre()).outKey; }

void EmProto_EInterfaceItem::SetRoutedIds(const EmProto_EComponentId& path)
{
    EnsureRouted().SetConnectedViaId(path);
}

const EmProto_EComponentId& EmProto_EInterfaceItem::GetRoutedIds() const
{
    return (m_routed ? *m_routed : DefaultRouted()).connectedViaId;
}

const EmProto_EInterfaceItem* EmProto_EInterfaceItem::ResolveUnderlyingInterface() const
{
    using Mode = EmProto_EInterfaceTable::ResolveMode;
    if (m_type == kInterfaceKindGre) {
        if (m_table == nullptr || !m_gre) return nullptr;
        const EmProto_EInterfaceItem* carrier = m_table->FindInterface(m_gre->source, Mode::kPrefix);
        if (carrier != nullptr && carrier->m_type == kInterfaceKindRouted) {
            if (!carrier->m_routed) return nullptr;
            return m_table->FindInterface(carrier->m_routed->connectedViaId, Mode::kExact);
        }
        return carrier;
    }
    if (m_type == kInterfaceKindRouted) {
        if (m_table == nullptr || !m_routed) return nullptr;
        return m_table->FindInterface(m_routed->connectedViaId, Mode::kExact);
    }
    return this;
}

// --- IPv4, IPv6, DHCP ----------------------------------------------------------------------------

void EmProto_EInterfaceItem::SetIPv4Item(const EmProto_EIPv4AddressItem& ipv4)
{
    // The settings' own assignment announces the replacement.
    m_ipv4 = ipv4;
    m_ipv4.SetOwner(this);
}

uint32_t EmProto_EInterfaceItem::AddIPv6Item(const EmProto_EIPv6AddressItem& item)
{
    const auto it = m_ipv6.AddCopy(item);
    EmProto_EIPv6AddressItem* added = m_ipv6.GetItem(it);
    if (added == nullptr) return 0;
    GetHooks().OnIPv6Added(*added);
    return added->GetId();
}

bool EmProto_EInterfaceItem::RemoveIPv6Item(uint32_t id)
{
    const auto it = m_ipv6.Find(id);
    const EmProto_EIPv6AddressItem* item = m_ipv6.GetItem(it);
    if (item == nullptr) return false;
    GetHooks().OnIPv6Removed(*item);
    return m_ipv6.Erase(it);
}

bool EmProto_EInterfaceItem::ModifyIPv6Item(uint32_t id, const EmProto_EIPv6AddressItem& item)
{
    return m_ipv6.ModifyByID(id, item);
}

const EmProto_EIPv6AddressItem* EmProto_EInterfaceItem::FindIPv6Item(const EmProto_EIPAddress& address) const
{
    for (auto it = m_ipv6.Begin(); it != m_ipv6.End(); ++it) {
        const EmProto_EIPv6AddressItem* item = m_ipv6.GetItem(it);
        if (item != nullptr && item->GetAddress() == address) return item;
    }
    return nullptr;
}

void EmProto_EInterfaceItem::SetDhcp(const EmProto_EDHCPProperties& dhcp)
{
    m_dhcp.SetOwner(this);
    m_dhcp.Assign(dhcp);
}

void EmProto_EInterfaceItem::SetDhcpv6(const EmProto_EDHCPv6Properties& dhcp)
{
    m_dhcpv6.SetOwner(this);
    m_dhcpv6.Assign(dhcp);
}

// --- ensure -------------------------------------------------------------------------------------------

EmProto_EInterfaceData_Ethernet& EmProto_EInterfaceItem::EnsureEthernet()
{
    if (!m_ethernet) {
        m_ethernet = std::make_unique<EmProto_EInterfaceData_Ethernet>();
        m_ethernet->owner = this;
    }
    return *m_ethernet;
}

EmProto_EInterfaceData_Atm& EmProto_EInterfaceItem::EnsureAtm()
{
    if (!m_atm) {
        m_atm = std::make_unique<EmProto_EInterfaceData_Atm>();
        m_atm->owner = this;
    }
    return *m_atm;
}

EmProto_EInterfaceData_Ppp& EmProto_EInterfaceItem::EnsurePpp()
{
    if (!m_ppp) {
        m_ppp = std::make_unique<EmProto_EInterfaceData_Ppp>();
        m_ppp->owner = this;
    }
    return *m_ppp;
}

EmProto_EInterfaceData_Gre& EmProto_EInterfaceItem::EnsureGre()
{
    if (!m_gre) {
        m_gre = std::make_unique<EmProto_EInterfaceData_Gre>();
        m_gre->owner = this;
    }
    return *m_gre;
}

EmProto_EInterfaceData_Routed& EmProto_EInterfaceItem::EnsureRouted()
{
    if (!m_routed) {
        m_routed = std::make_unique<EmProto_EInterfaceData_Routed>();
        m_routed->owner = this;
    }
    return *m_routed;
}

// --- field edits ---------------------------------------------------------------------------------------

namespace {

// A VLAN setting is edited whole; a path into it is refused before its
// value is read.
bool EditVlan(EmProto_eHal::EditSelection<EmProto_EInterfaceItem> items, EmProto_eHal::FieldIterator next,
              EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (next != last) return false;
    EmProto_EVLANIPAddressTableItemProperties vlan;
    ar >> vlan;
    for (EmProto_EInterfaceItem* item : items) item->SetVlanSettings(vlan);
    return true;
}

}  // namespace

// The archive's quirks: the parts, one kind word before each and a 0 after
// the last, and what versions 1 to 6 carried in their own order, stored
// through the setters where they now live in a part.
struct EmProto_EInterfaceItem::ItemArchive {
    using R = EmProto_EInterfaceItem;

    template <class T>
    static void Drop(R&, EmProto_EArchive& ar)
    {
        T ignored{};
        ar >> ignored;
    }
    static void DropWords(R&, EmProto_EArchive& ar)
    {
        for (int i = 0; i < 6; ++i) {
            unsigned ignored = 0;
            ar >> ignored;
        }
    }
    static void WriteReserved(const R&, EmProto_EArchive& ar) { ar << 0; }
    static void ReadComponent(R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeIn(ar); }
    static void WriteComponent(const R& r, EmProto_EArchive& ar)
    {
        r.EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    }
    static void ReadName(R& r, EmProto_EArchive& ar) { ar >> r.m_name; }
    static void ReadUid(R& r, EmProto_EArchive& ar) { ar >> r.m_uid; }
    static void WriteIPv6(const R& r, EmProto_EArchive& ar) { r.m_ipv6.SerializeOut(ar); }
    static void ReadIPv6(R& r, EmProto_EArchive& ar) { r.m_ipv6.SerializeIn(ar); }

    static void WriteParts(const R& r, EmProto_EArchive& ar)
    {
        if (r.m_ethernet) ar << static_cast<int>(kInterfaceKindEthernet) << *r.m_ethernet;
        if (r.m_atm) ar << static_cast<int>(kInterfaceKindAtm) << *r.m_atm;
        if (r.m_ppp) ar << static_cast<int>(kInterfaceKindPpp) << *r.m_ppp;
        if (r.m_gre) ar << static_cast<int>(kInterfaceKindGre) << *r.m_gre;
        if (r.m_routed) ar << static_cast<int>(kInterfaceKindRouted) << *r.m_routed;
        ar << 0;
    }
    static void ReadParts(R& r, EmProto_EArchive& ar)
    {
        for (;;) {
            int kind = 0;
            ar >> kind;
            switch (kind) {
            case kInterfaceKindNone:
                return;
            case kInterfaceKindEthernet:
                ar >> r.EnsureEthernet();
                break;
            case kInterfaceKindAtm:
                ar >> r.EnsureAtm();
                break;
            case kInterfaceKindPpp:
                ar >> r.EnsurePpp();
                break;
            case kInterfaceKindGre:
                ar >> r.EnsureGre();
                break;
            case kInterfaceKindRouted:
                ar >> r.EnsureRouted();
                break;
            default:
                EMPROTO_SERIALIZE_ERROR("EmProto_EInterfaceItem::SerializeIn");
            }
        }
    }

    static void ReadLegacyMtu(R& r, EmProto_EArchive& ar)
    {
        unsigned mtu = 0;
        ar >> mtu;
        if (mtu != r.GetMtu()) r.SetMtu(mtu);
    }
    static void ReadLegacyAtm(R& r, EmProto_EArchive& ar)
    {
        unsigned code = 0;
        unsigned mode = 0;
        unsigned vpi = 0;
        unsigned vci = 0;
        ar >> code >> mode >> vpi >> vci;
        const EmProto_EInterfaceData_Atm& defaults = DefaultAtm();
        const bool allDefault =
            code == defaults.encapsulation && mode == defaults.mode && vpi == defaults.vpi && vci == defaults.vci;
        if (!r.m_atm && allDefault) return;
        EmProto_EInterfaceData_Atm& atm = r.EnsureAtm();
        if (code == atm.encapsulation && mode == atm.mode && vpi == atm.vpi && vci == atm.vci) return;
        r.SetAtmEncapsulation(code);
        r.SetAtmMode(mode);
        r.SetVpi(vpi);
        r.SetVci(vci);
    }
    static void ReadLegacyMac(R& r, EmProto_EArchive& ar)
    {
        EmProto_EMACAddress mac;
        ar >> mac;
        r.EnsureEthernet();
        r.SetMac(mac);
    }
    static void ReadLegacyPpp(R& r, EmProto_EArchive& ar)
    {
        unsigned handle = 0;
        unsigned session = 0;
        ar >> handle >> session;
        if (!r.m_ppp && handle == 0 && session == 0) return;
        EmProto_EInterfaceData_Ppp& ppp = r.EnsurePpp();
        if (handle == ppp.handle && session == ppp.session) return;
        r.SetPppHandle(handle);
        r.SetPppSession(session);
    }
    static void ReadLegacyExplicitMac(R& r, EmProto_EArchive& ar)
    {
        bool explicitMac = false;
        ar >> explicitMac;
        if (explicitMac != r.HasExplicitMac()) r.SetExplicitMac(explicitMac);
    }
    static void ReadLegacyVlan(R& r, EmProto_EArchive& ar)
    {
        EmProto_EVLANIPAddressTableItemProperties vlan;
        ar >> vlan;
        if (vlan != r.GetVlanSettings()) r.SetVlanSettings(vlan);
    }
};

// The edits go through the setters, which announce a change to the
// table's hooks; the IPv4 address and the DHCP settings take a path into
// themselves, or are replaced whole.
const EmProto_eHal::ConfigFields<EmProto_EInterfaceItem>& EmProto_EInterfaceItem::Fields()
{
    using R = EmProto_EInterfaceItem;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from the announced reset; versions 1 to 13 are read.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EInterfaceItem::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Versions 1 to 6 each put an addition in front of the older
        // layout, which carried fields since moved into the parts.
        F::Hook("legacyMtu", &ItemArchive::ReadLegacyMtu).Archived(6, 6),
        F::Hook("legacyFlag", &ItemArchive::Drop<bool>).Archived(5, 6),
        F::Hook("legacyWords", &ItemArchive::DropWords).Archived(4, 6),
        F::Hook("legacyAtm", &ItemArchive::ReadLegacyAtm).Archived(3, 6),
        F::Hook("legacyFirstName", &ItemArchive::ReadName).Archived(2, 6),
        // Versions 7 on, each addition in front: a word nothing reads, the
        // component prefix, the DHCP settings, the description, the parts.
        F::Hook("reserved", &ItemArchive::Drop<int>, &ItemArchive::WriteReserved).Archived(13),
        F::Hook("component", &ItemArchive::ReadComponent, &ItemArchive::WriteComponent).Archived(12),
        F::Member<&R::m_dhcpv6Enabled>("dhcpv6Enabled").Archived(10),
        F::Member<&R::m_dhcpv6>("dhcpv6").Archived(10),
        F::Member<&R::m_dhcpv4Enabled>("dhcpv4Enabled").Archived(9),
        F::Member<&R::m_dhcp>("dhcp").Archived(9),
        F::Member<&R::m_layerName>("description").Archived(8),
        F::Hook("parts", &ItemArchive::ReadParts, &ItemArchive::WriteParts).Archived(7),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_id>("id").Archived(1),
        F::Hook("legacyMac", &ItemArchive::ReadLegacyMac).Archived(1, 6),
        F::Hook("legacyUid", &ItemArchive::ReadUid).Archived(1, 6),
        F::Member<&R::m_ipv4>("ipv4").Archived(1),
        F::Member<&R::m_ipv6>("ipv6").Through(&ItemArchive::WriteIPv6, &ItemArchive::ReadIPv6).Archived(1),
        F::Member<&R::m_uid>("uid").Archived(7),
        F::Member<&R::m_name>("name").Archived(7),
        F::Member<&R::m_type>("type").Archived(7),
        F::Hook("legacyWord", &ItemArchive::Drop<unsigned>).Archived(1, 4),
        F::Hook("legacyPath", &ItemArchive::Drop<EmProto_EComponentId>).Archived(5, 6),
        F::Hook("legacyPpp", &ItemArchive::ReadLegacyPpp).Archived(1, 6),
        F::Hook("legacyExplicitMac", &ItemArchive::ReadLegacyExplicitMac).Archived(1, 6),
        F::Hook("legacyName", &ItemArchive::ReadName).Archived(1, 6),
        F::Hook("legacyVlan", &ItemArchive::ReadLegacyVlan).Archived(1, 6),
        // Given by the host, never archived nor listed.
        F::Member<&R::m_configBrowsingId>("configBrowsingId").Unlisted(),
        // The edits.
        F::Edited<&R::SetPppHandle>("pppHandle").Edit(2),
        F::Edited<&R::SetPppSession>("pppSession").Edit(3),
        F::Edited<&R::SetRoutedIds>("routedIds").Edit(4),
        F::Edited<&R::SetUid>("uid").Edit(5),
        F::Member<&R::m_ipv4>("ipv4").Setter<&R::SetIPv4Item>().EditOnly().Nested().Edit(6),
        F::Edited<&R::SetMac>("mac").Edit(7),
        F::Edited<&R::SetExplicitMac>("explicitMac").Edit(8),
        F::Hook("vlan", nullptr).Edit(9).OnEdit(&EditVlan),
        F::Edited<&R::SetVpi>("vpi").Edit(10),
        F::Edited<&R::SetVci>("vci").Edit(11),
        F::Edited<&R::SetAtmEncapsulation>("atmEncapsulation").Edit(12),
        F::Edited<&R::SetAtmMode>("atmMode").Edit(13),
        F::Edited<&R::SetName>("name").Edit(14),
        F::Edited<&R::SetMtu>("mtu").Edit(15),
        F::Edited<&R::SetEncapsulationKind>("encapsulationKind").Edit(16),
        F::Edited<&R::SetGreSource>("greSource").Edit(17),
        F::Edited<&R::SetGreDestIp>("greDestIp").Edit(18),
        F::Edited<&R::SetGreUseChecksum>("greUseChecksum").Edit(19),
        F::Edited<&R::SetGreUseSequence>("greUseSequence").Edit(20),
        F::Edited<&R::SetGreUseKey>("greUseKey").Edit(21),
        F::Edited<&R::SetGreInKey>("greInKey").Edit(22),
        F::Edited<&R::SetGreOutKey>("greOutKey").Edit(23),
        F::Edited<&R::SetDescription>("description").Edit(24),
        F::Member<&R::m_dhcp>("dhcp").Setter<&R::SetDhcp>().EditOnly().Nested().Edit(25),
        F::Member<&R::m_dhcpv6>("dhcpv6").Setter<&R::SetDhcpv6>().EditOnly().Nested().Edit(26),
        F::Edited<&R::SetDhcpv4Enabled>("dhcpv4Enabled").Edit(27),
        F::Edited<&R::SetDhcpv6Enabled>("dhcpv6Enabled").Edit(28),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EmProto_EInterfaceItem::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

// --- archive ---------------------------------------------------------------------------------------------

void EmProto_EInterfaceItem::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    Fields().Read(*this, ar);
}
