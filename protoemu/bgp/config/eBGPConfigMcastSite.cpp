/*
 * Holds the settings of multicast sender and receiver sites and the rules that keep their address
 * ranges usable. The rule functions turn any start address or count into one that fits the chosen
 * family, replacing or limiting unsuitable input instead of reporting it. Both kinds of site share
 * the flow range part, where choosing a family resets the starts and prefix lengths, so the family
 * has to be set before them. Copies, archives and edits run through one field table for each kind,
 * and a sender site can also wrap its ID path into a message for the host.
 */
#include "eBGPConfigMcastSite.h"

#include "eArchive.h"
#include "eBGPConfigL3Site.h"
#include "eConfigTree.h"
#include "eMessage.h"

namespace EBGP {

namespace {

constexpr unsigned char kGroupIPv4[4] = {225, 0, 0, 0};
// ff15::, transient with site-local scope (RFC 4291 section 2.7).
constexpr unsigned char kGroupIPv6[16] = {0xFF, 0x15};
constexpr unsigned char kSourceIPv4[4] = {0, 0, 0, 1};
// fec0::1, the old site-local prefix (RFC 3879 keeps it parseable).
constexpr unsigned char kSourceIPv6[16] = {0xFE, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint32_t kClassE = 0xF0000000;
constexpr uint32_t kMaxIPv4Groups = 0xF000000;

using McastSiteRules::IPv4;
using McastSiteRules::IPv6;

}  // namespace

namespace McastSiteRules {

// The pointer must lead to at least four bytes in network order; the IPv6 counterpart needs
// sixteen.
EmProto_EIPAddress IPv4(const unsigned char* bytes)
{
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}
EmProto_EIPAddress IPv6(const unsigned char* bytes)
{
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

uint32_t AddressWord(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    // Bytes are widened before the shift because a byte of 128 or more, shifted by 24 as a signed
    // int, would not fit.
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// Inverse of AddressWord for IPv4: 0xE0000100 becomes 224.0.1.0.
EmProto_EIPAddress WordAddress(uint32_t word)
{
    const unsigned char b[4] = {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
                                static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
    return IPv4(b);
}

// Chooses the nearest usable group for IPv4 and falls back to ff15:: for IPv6. Any family other
// than 0 is handled as IPv6.
EmProto_EIPAddress GroupStart(const EmProto_EIPAddress& address, int32_t family)
{
    if (family == 0) {
        const uint32_t v = AddressWord(address);
        if (v <= 0xE00000FF) return IPv4(kLowestGroup);
        if (v <= 0xEFFFFFFF) return IPv4(address.GetAddressBytes());
        return IPv4(kHighestGroup);
    }
    const unsigned char* b = address.GetAddressBytes();
    // The low four bits of the second byte are the scope. Values 0 to 2 do not reach past the
    // link, so ff02::1 is replaced while ff15:: with scope 5 is kept. An IPv4 address under an
    // IPv6 family is replaced as well.
    if (address.IsIPv6() && b[0] == 0xFF && (b[1] & 0x0F) > 2) return IPv6(b);
    return IPv6(kGroupIPv6);
}

// Replaces addresses that cannot be the source of routed traffic by the family's default; others
// pass unchanged.
EmProto_EIPAddress SourceStart(const EmProto_EIPAddress& address, int32_t family)
{
    const unsigned char* b = address.GetAddressBytes();
    if (family == 0) {
        const uint32_t v = AddressWord(address);
        if (v == 0 || b[0] == 127 || v >= 0xE0000000) return IPv4(kSourceIPv4);
        return IPv4(b);
    }
    // Compares all sixteen bytes with zero to find ::, and below the first fifteen with zero and
    // the last with 1 to find ::1.
    bool unspecified = true;
    for (unsigned i = 0; i < 16; ++i) unspecified = unspecified && b[i] == 0;
    bool loopback = b[15] == 1;
    for (unsigned i = 0; i < 15; ++i) loopback = loopback && b[i] == 0;
    const bool multicast = b[0] == 0xFF;
    // fe80::/10 fixes the first ten bits, so the second byte runs from 0x80 to 0xBF. The default
    // fec0::1 has 0xC0 there and therefore passes its own rule.
    const bool linkLocal = b[0] == 0xFE && b[1] >= 0x80 && b[1] <= 0xBF;
    if (unspecified || loopback || multicast || linkLocal) return IPv6(kSourceIPv6);
    return IPv6(b);
}

// Limits an IPv4 group count so that the range ends at or before 239.255.255.255. Zero becomes 1,
// and IPv6 counts have no upper limit here.
uint32_t GroupCount(uint32_t count, int32_t family, const EmProto_EIPAddress& groupStart)
{
    if (count == 0) return 1;
    if (family != 0) return count;
    if (count > kMaxIPv4Groups) return kMaxIPv4Groups;
    const uint32_t v = AddressWord(groupStart);
    const uint32_t room = v < kClassE ? kClassE - v : 0;
    return count < room ? count : room;
}

}  // namespace McastSiteRules

// ------------------------------------------------------------ both kinds

McastFlowRange::McastFlowRange() : m_groupStart(IPv4(kGroupIPv4)), m_sourceStart(IPv4(kSourceIPv4)) {}

// There is no test for an unchanged family: setting the same one again also discards the starts
// and prefix lengths. Counts are left alone, so a caller sets the family first and the range
// afterwards.
void McastFlowRange::SetAddressFamily(int32_t family)
{
    m_addressFamily = family;
    // A change of family starts the ranges again from its defaults; a
    // family neither IPv4 nor IPv6 changes nothing else.
    if (family == 0) {
        m_groupStart = IPv4(kGroupIPv4);
        m_sourceStart = IPv4(kSourceIPv4);
        // The full address length, so a prefix covers a single address until configured otherwise.
        m_groupPrefixLength = m_sourcePrefixLength = 32;
    } else if (family == 1) {
        m_groupStart = IPv6(kGroupIPv6);
        m_sourceStart = IPv6(kSourceIPv6);
        m_groupPrefixLength = m_sourcePrefixLength = 128;
    }
}

// ---------------------------------------------------------------- sender

const EmProto_eHal::ConfigFields<ConfigMcastSenderSite>& ConfigMcastSenderSite::Fields()
{
    using R = ConfigMcastSenderSite;
    using F = EmProto_eHal::ConfigRows<R>;
    // The component part belongs to the archive from version 7 on and is declared here rather than
    // as a row, unlike in ConfigL3Site.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigMcastSenderSite::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 7,
        .file = "bgp/eBGPConfigMcastSenderSite",
        .line = 256,
    };
    // Opaque values have two rows whose versions do not overlap: 5 held plain elements, 6 and
    // later hold the map. p2mpId is archived once but can be edited either as a number or as an
    // address. optionAState can be edited but carries no archive mark.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Unlisted(),
        F::Member<&R::m_tunnelType>("tunnelType").Archived(5).Edit(30),
        F::Member<&R::m_opaqueValues>("opaqueValues").Archived(6).Edit(31),
        F::Hook("opaque values as elements", &R::ReadOpaqueValueList).Archived(5, 5),
        F::Member<&R::m_optionF>("optionF").Archived(4).Edit(29),
        F::Member<&R::m_labelPresent>("labelPresent").Archived(3).Edit(19),
        F::Member<&R::m_extendedTunnelId>("extendedTunnelId").Archived(2).Edit(15),
        F::Member<&R::m_lspId>("lspId").Archived(2).Edit(17).Clamp(kIdRule),
        F::Member<&R::m_countC>("countC").Archived(2).Edit(18).Clamp(kCountCRule),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_addressFamily>("addressFamily").Setter<&R::SetAddressFamily>().Archived(1).Edit(2),
        F::Member<&R::m_groupStart>("groupStart").Setter<&R::SetGroupStart>().ReadThroughSetter().Archived(1).Edit(1),
        F::Member<&R::m_groupPrefixLength>("groupPrefixLength").Archived(1).Edit(3),
        F::Member<&R::m_groupCount>("groupCount").Setter<&R::SetGroupCount>().Archived(1).Edit(4),
        F::Member<&R::m_groupMode>("groupMode").Archived(1).Edit(5),
        F::Member<&R::m_sourceStart>("sourceStart")
            .Setter<&R::SetSourceStart>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(6),
        F::Member<&R::m_sourcePrefixLength>("sourcePrefixLength").Archived(1).Edit(7),
        F::Member<&R::m_sourceCount>("sourceCount").Archived(1).Edit(8).Clamp(kSourceCountRule),
        F::Member<&R::m_wordA>("wordA").Archived(1).Edit(9),
        F::Member<&R::m_optionA>("optionA").Setter<&R::SetOptionA>().ReadThroughSetter().Archived(1).Edit(10),
        F::Member<&R::m_optionAState>("optionAState").Edit(11),
        F::Member<&R::m_optionB>("optionB").Archived(1).Edit(12),
        F::Member<&R::m_p2mpId>("p2mpId").Archived(1).Edit(14),
        F::View<&R::GetP2mpIdAddress, &R::SetP2mpIdAddress>("p2mpIdAddress").Edit(13),
        F::Member<&R::m_tunnelId>("tunnelId").Archived(1).Edit(16).Clamp(kIdRule),
        F::Member<&R::m_optionC>("optionC").Archived(1).Edit(20),
        F::Member<&R::m_tunnelLabel>("tunnelLabel").Archived(1).Edit(21).Clamp(kLabelRule),
        F::Member<&R::m_tunnelLabelStep>("tunnelLabelStep").Archived(1).Edit(22).Clamp(kLabelStepRule),
        F::Member<&R::m_optionD>("optionD").Archived(1).Edit(23),
        F::Member<&R::m_optionE>("optionE").Archived(1).Edit(24),
        F::Member<&R::m_valueC>("valueC").Archived(1).Edit(25),
        F::Member<&R::m_addressC>("addressC").Archived(1).Edit(26),
        F::Member<&R::m_wordD>("wordD").Archived(1).Edit(27),
        F::Member<&R::m_wordE>("wordE").Archived(1).Edit(28),
        F::Member<&R::m_hostComponentId>("hostComponentId").Unlisted(),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigMcastSenderSite::ConfigMcastSenderSite() : m_opaqueValues(this) {}

// Delegating first gives the opaque value map this site as its parent before the table copies the
// values.
ConfigMcastSenderSite::ConfigMcastSenderSite(const ConfigMcastSenderSite& other) : ConfigMcastSenderSite()
{
    Fields().Assign(*this, other);
}

ConfigMcastSenderSite& ConfigMcastSenderSite::operator=(const ConfigMcastSenderSite& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigMcastSenderSite::~ConfigMcastSenderSite() = default;

void ConfigMcastSenderSite::GetIDPath(EmProto_EComponentId& path) const { Leaf::GetIDPath(path); }

// Returns what AddCopyOf gives, where 0 stands for no value added.
uint32_t ConfigMcastSenderSite::AddOpaqueValue(const Element& element)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_opaqueValues, element);
}

void ConfigMcastSenderSite::AddOpaqueValues(const Element::List& elements)
{
    for (const Element& element : elements) AddOpaqueValue(element);
}

// Copies the elements in map order without their IDs; adding them to another site gives them new
// ones.
ConfigMcastSenderSite::Element::List ConfigMcastSenderSite::GetOpaqueValueList() const
{
    Element::List out;
    for (auto it = m_opaqueValues.Begin(); it != m_opaqueValues.End(); ++it) out.push_back(*m_opaqueValues.GetItem(it));
    return out;
}

// Handles the version 5 form. The whole list is read before anything is added, and values already
// present in the site stay.
void ConfigMcastSenderSite::ReadOpaqueValueList(ConfigMcastSenderSite& site, EmProto_EArchive& ar)
{
    Element::List elements;
    ar >> elements;
    site.AddOpaqueValues(elements);
}

// Packs three layers from the inside out: the ID path as bytes, a BGP protocol message around
// them, and the host message around that. Any earlier site settings are not sent, only the path
// that identifies this site.
void ConfigMcastSenderSite::MakeHostMessage(EmProto_eHal::EmProto_EMessage& message) const
{
    EmProto_EComponentId path;
    GetIDPath(path);
    EmProto_EArchive pathAr;
    // An archive has to be in storing mode before something is written to it; the blob is taken
    // once the writing is done.
    pathAr.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(pathAr);
    EmProto_eHal::EmProto_EProtocolMessage inner;
    inner.SetProtocolName("BGP");
    EmProto_EBlob data;
    pathAr.GetBlob(data);
    inner.Set(kHostMessageType, data);

    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    inner.SerializeOut(body);
    EmProto_EBlob bytes;
    body.GetBlob(bytes);
    // The receiver of the message has to undo the layers in reverse: first the protocol message,
    // then the path inside its data.
    message.Set(EmProto_eHal::EmProto_EMessage::kProtocol, bytes);
    message.SetFlag(1);
}

// -------------------------------------------------------------- receiver

const EmProto_eHal::ConfigFields<ConfigMcastReceiverSite>& ConfigMcastReceiverSite::Fields()
{
    using R = ConfigMcastReceiverSite;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigMcastReceiverSite::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .file = "bgp/eBGPConfigMcastReceiverSite",
        .line = 196,
    };
    // Edit numbers belong to one class only: 2 is the join kind here but the address family in a
    // sender site. Stored edits therefore cannot be passed between the two kinds.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Unlisted(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(1),
        F::Member<&R::m_joinKind>("joinKind").Setter<&R::SetJoinKind>().Archived(1).Edit(2),
        F::Member<&R::m_addressFamily>("addressFamily").Setter<&R::SetAddressFamily>().Archived(1).Edit(3),
        F::Member<&R::m_addressA>("addressA").Setter<&R::SetAddressA>().Archived(1).Edit(4),
        F::Member<&R::m_groupStart>("groupStart").Setter<&R::SetGroupStart>().ReadThroughSetter().Archived(1).Edit(5),
        F::Member<&R::m_groupPrefixLength>("groupPrefixLength").Archived(1).Edit(6),
        F::Member<&R::m_groupCount>("groupCount").Setter<&R::SetGroupCount>().Archived(1).Edit(7),
        F::Member<&R::m_groupMode>("groupMode").Archived(1).Edit(8),
        F::Member<&R::m_sourceStart>("sourceStart")
            .Setter<&R::SetSourceStart>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(9),
        F::Member<&R::m_sourcePrefixLength>("sourcePrefixLength").Archived(1).Edit(10),
        F::Member<&R::m_sourceCount>("sourceCount").Archived(1).Edit(11).Clamp(kSourceCountRule),
        F::Member<&R::m_optionA>("optionA").Archived(1).Edit(12),
        F::Member<&R::m_optionB>("optionB").Archived(1).Edit(13),
        F::Member<&R::m_valueC>("valueC").Archived(1).Edit(14),
        F::Member<&R::m_addressC>("addressC").Archived(1).Edit(15),
        F::Member<&R::m_wordD>("wordD").Archived(1).Edit(16),
        F::Member<&R::m_wordE>("wordE").Archived(1).Edit(17),
        F::Member<&R::m_hostComponentId>("hostComponentId").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigMcastReceiverSite::ConfigMcastReceiverSite() = default;

ConfigMcastReceiverSite::ConfigMcastReceiverSite(const ConfigMcastReceiverSite& other) : ConfigMcastReceiverSite()
{
    Fields().Assign(*this, other);
}

ConfigMcastReceiverSite& ConfigMcastReceiverSite::operator=(const ConfigMcastReceiverSite& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigMcastReceiverSite::~ConfigMcastReceiverSite() = default;

// Keeps the bytes and labels them with the site's family; nothing is converted. The family must be
// right beforehand, and any value other than 0 counts as IPv6.
void ConfigMcastReceiverSite::SetAddressA(const EmProto_EIPAddress& a)
{
    m_addressA = EmProto_EIPAddress(a.GetAddressBytes(), m_addressFamily == 0 ? EmProto_EIPAddress::kFamilyIPv4
                                                                              : EmProto_EIPAddress::kFamilyIPv6);
}

}  // namespace EBGP
