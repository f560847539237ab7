/*
 * Keeps the configuration of one layer 3 site of a BGP neighbor range: route target lists, VPN
 * route ranges, multicast sender and receiver sites and opaque values. One field table serves
 * copying, archives and edits, so the order and version marks of its rows are the stored format.
 * Setters add the rules that tie members together: the UMH target lists may mirror the plain ones,
 * and a site count above one empties the multicast sites. Two small temporary records at the end
 * use the same table scheme.
 */
#include "eBGPConfigL3Site.h"

#include <iterator>

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"
#include "eConfigTree.h"
#include "eVPNConfigL3Site.h"

namespace EBGP {

namespace {

constexpr unsigned char kGroupAddress[4] = {239, 1, 1, 1};
constexpr unsigned char kGroupStep[4] = {0, 0, 0, 1};

using McastSiteRules::IPv4;

// A list of multicast sites brought to `count`: the lowest IDs stay, new
// ones are default sites under the next free IDs.
template <class Site>
void ResizeSites(EmProto_eHal::EUniqueIDMapComponent2<Site>& sites, unsigned count)
{
    while (sites.Size() > count) {
        auto last = sites.End();
        sites.Erase(std::prev(last));
    }
    const Site fresh;
    while (sites.Size() < count) {
        // A result of 0 means no site was added. Size() would then stay below count, and without
        // the break the loop would not end.
        if (EmProto_eHal::ConfigTree::AddCopyOf(sites, fresh) == 0) break;
    }
}

}  // namespace

// Rows stand in archive order, newest additions first. Archived(n) marks a row present from
// version n on and Archived(a, b) one limited to versions a to b, so a new row needs a new version
// and a place at the front. Opaque values show the pattern: version 10 held plain elements,
// version 11 and later hold the ID map.
const EmProto_eHal::ConfigFields<ConfigL3Site>& ConfigL3Site::Fields()
{
    using R = ConfigL3Site;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigL3Site::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPConfigL3Site",
        .line = 1260,
    };
    // Each version put its additions in front of the older form.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_umhRouteRanges>("umhSelectionRouteRanges").Archived(13),
        F::Member<&R::m_umhFollow>("umhRouteTargetsFollow")
            .Setter<&R::SetUmhRouteTargetsFollow>()
            .Archived(13)
            .Edit(27),
        F::Member<&R::m_umhImportFollow>("umhImportTargetsFollow")
            .Setter<&R::SetUmhImportTargetsFollow>()
            .Archived(13)
            .Edit(28),
        F::Member<&R::m_umhRouteTargets>("umhRouteTargets").Archived(13).Edit(25),
        F::Member<&R::m_umhImportRouteTargets>("umhImportRouteTargets").Archived(13).Edit(26),
        F::Hook(
            "component", [](R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeIn(ar); },
            [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(12),
        F::Member<&R::m_opaqueValues>("opaqueValues").Archived(11).Edit(24),
        F::Hook("opaque values as elements", &R::ReadOpaqueValueList).Archived(10, 10),
        F::Member<&R::m_optionE>("optionE").Setter<&R::SetOptionE>().Archived(9).Edit(23),
        F::Member<&R::m_siteCount>("siteCount").Setter<&R::SetSiteCount>().ReadThroughSetter().Archived(8).Edit(21),
        F::Member<&R::m_groupAddressStep>("groupAddressStep").Archived(8).Edit(22),
        F::Member<&R::m_optionD>("optionD").Archived(7).Edit(20),
        F::Member<&R::m_tunnelType>("tunnelType").Archived(6).Edit(10),
        F::Member<&R::m_optionC>("optionC").Archived(6).Edit(11),
        F::Hook("address of version 6", &R::SkipAddress).Archived(6, 6),
        F::Member<&R::m_p2mpId>("p2mpId").Archived(6).Edit(13),
        F::View<&R::GetP2mpIdAddress, &R::SetP2mpIdAddress>("p2mpIdAddress").Edit(12),
        F::Member<&R::m_tunnelId>("tunnelId").Archived(6).Edit(14),
        F::Member<&R::m_tunnelLabel>("tunnelLabel").Archived(6).Edit(15).Clamp(kLabelRule),
        F::Member<&R::m_senderSites>("senderSites").Archived(5),
        F::Member<&R::m_receiverSites>("receiverSites").Archived(5),
        F::Edited<&R::SetReceiverSiteCount>("receiverSiteCount").Edit(16),
        F::Edited<&R::SetSenderSiteCount>("senderSiteCount").Edit(17),
        F::Member<&R::m_wordA>("wordA").Archived(4).Edit(9),
        F::Member<&R::m_optionA>("optionA").Archived(3).Edit(4),
        F::Member<&R::m_routeDistinguisher>("routeDistinguisher").Archived(3).Edit(5),
        F::Member<&R::m_groupAddress>("groupAddress")
            .Setter<&R::SetGroupAddress>()
            .ReadThroughSetter()
            .Archived(3)
            .Edit(8),
        F::Member<&R::m_optionB>("optionB").Archived(3).Edit(6),
        F::Member<&R::m_clusterList>("clusterList").Archived(3).Edit(7),
        F::Member<&R::m_importRouteTargets>("importRouteTargets")
            .Setter<&R::SetImportRouteTargets>()
            .Archived(2)
            .Edit(3),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_routeTargets>("routeTargets").Setter<&R::SetRouteTargets>().Archived(1).Edit(1),
        F::Member<&R::m_vpnRouteRanges>("vpnRouteRanges").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_runtimeWord>("runtimeWord").Unlisted(),
        F::Member<&R::m_umhGate>("umhGate").Unlisted(),
        F::Member<&R::m_runtime>("runtime").Unlisted(),
    };
    // Built at compile time and shared by all sites, so the returned reference stays valid for the
    // whole run.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// The four target lists start with one default entry, not empty. The child lists take this object
// as their parent, which is why the copy constructor runs this one first.
ConfigL3Site::ConfigL3Site()
    : m_routeTargets(1),
      m_importRouteTargets(1),
      m_vpnRouteRanges(this),
      m_groupAddress(IPv4(kGroupAddress)),
      m_receiverSites(this),
      m_senderSites(this),
      m_groupAddressStep(IPv4(kGroupStep)),
      m_opaqueValues(this),
      m_umhRouteTargets(1),
      m_umhImportRouteTargets(1),
      m_umhRouteRanges(this)
{
}

// The copy goes through the field table, so a member added to the class also needs a row there or
// copies will lack it.
ConfigL3Site::ConfigL3Site(const ConfigL3Site& other) : ConfigL3Site() { Fields().Assign(*this, other); }

ConfigL3Site& ConfigL3Site::operator=(const ConfigL3Site& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

// Takes over ID, enabled state, target lists and route ranges from an EVPN site. Members not named
// here, such as the route distinguisher and the two follow flags, keep their old values.
ConfigL3Site& ConfigL3Site::operator=(const EVPN::ConfigL3Site& other)
{
    m_localId = other.GetLocalId();
    m_enabled = other.IsEnabled();
    // The lists are assigned directly instead of through SetTargets, so following does not
    // interfere: the UMH lists receive the source's own UMH lists.
    m_routeTargets = other.GetRouteTargets();
    m_importRouteTargets = other.GetImportRouteTargets();
    m_umhRouteTargets = other.GetUmhRouteTargets();
    m_umhImportRouteTargets = other.GetUmhImportRouteTargets();
    // The loop below appends, so the old ranges have to go first or they would remain beside the
    // new ones.
    m_vpnRouteRanges.Clear();
    for (unsigned i = 0; i < other.GetRouteRangeCount(); ++i) {
        ConfigVPNRouteRange range;
        range.SetVpnRoute(*other.GetRouteRangeAt(i));
        EmProto_eHal::ConfigTree::AddCopyOf(m_vpnRouteRanges, range);
    }
    EmptyMcastSites();
    return *this;
}

ConfigL3Site::~ConfigL3Site() = default;

void ConfigL3Site::GetIDPath(EmProto_EComponentId& path) const { Leaf::GetIDPath(path); }

// The refresh runs on the step from off to on only. The test therefore has to come before the
// member is overwritten; enabling an enabled site refreshes nothing.
void ConfigL3Site::SetEnabled(bool enabled)
{
    if (enabled && !m_enabled) RefreshOnEnable();
    m_enabled = enabled;
}

// Resets the option A state of the sender sites; receiver sites are not touched.
// ConfigNeighborRange::SetEnabled also calls this for its sites, whether or not the site itself is
// enabled.
void ConfigL3Site::RefreshOnEnable()
{
    for (auto it = m_senderSites.Begin(); it != m_senderSites.End(); ++it) {
        m_senderSites.GetItem(it)->SetOptionAState(false);
    }
}

ConfigL3Site::TargetList* ConfigL3Site::TargetsOf(Targets which)
{
    // Reuses the const overload so that the choice of list is written once. Casting const away is
    // allowed because this object is not const here.
    return const_cast<TargetList*>(static_cast<const ConfigL3Site*>(this)->TargetsOf(which));
}

const ConfigL3Site::TargetList* ConfigL3Site::TargetsOf(Targets which) const
{
    switch (which) {
    case kImportRouteTargets: return &m_importRouteTargets;
    case kUmhRouteTargets: return &m_umhRouteTargets;
    case kUmhImportRouteTargets: return &m_umhImportRouteTargets;
    // Also covers kRouteTargets itself, so the result is never null and callers dereference it
    // without a test.
    default: return &m_routeTargets;
    }
}

// Gives the UMH list that has to mirror a change to the named list, or null if following is off.
// The UMH lists have no follower of their own, so a change is passed on one step at most.
ConfigL3Site::TargetList* ConfigL3Site::Follower(Targets which)
{
    if (which == kRouteTargets && m_umhFollow) return &m_umhRouteTargets;
    if (which == kImportRouteTargets && m_umhImportFollow) return &m_umhImportRouteTargets;
    return nullptr;
}

unsigned ConfigL3Site::GetTargetCount(Targets which) const
{
    const bool umh = which == kUmhRouteTargets || which == kUmhImportRouteTargets;
    // A UMH list counts as empty while the gate is off and there are no UMH route ranges, even if
    // it holds entries: a list of one then reports 0. GetTargetAt does not apply this test, so
    // walk the list by this count.
    if (umh && !m_umhGate && m_umhRouteRanges.Size() == 0) return 0;
    return static_cast<unsigned>(TargetsOf(which)->size());
}

const EVPN::ConfigRouteDistinguisher* ConfigL3Site::GetTargetAt(Targets which, unsigned position) const
{
    const TargetList& list = *TargetsOf(which);
    if (position >= list.size()) return nullptr;
    // Points into the list itself, so the pointer must not be kept across a change to that list.
    return &*std::next(list.begin(), position);
}

void ConfigL3Site::SetTargets(Targets which, const TargetList& list)
{
    *TargetsOf(which) = list;
    if (TargetList* twin = Follower(which)) *twin = list;
}

void ConfigL3Site::AppendTarget(Targets which, const EVPN::ConfigRouteDistinguisher& target)
{
    TargetsOf(which)->push_back(target);
    // Appending to both keeps the lists equal because switching the following on copied the whole
    // list beforehand.
    if (TargetList* twin = Follower(which)) twin->push_back(target);
}

// Switching on copies the current targets at once, so the mirror starts equal. Switching off also
// ends the following of import targets, yet both UMH lists keep their contents.
void ConfigL3Site::SetUmhRouteTargetsFollow(bool follow)
{
    m_umhFollow = follow;
    if (follow) {
        m_umhRouteTargets = m_routeTargets;
    } else {
        m_umhImportFollow = false;
    }
}

void ConfigL3Site::SetUmhImportTargetsFollow(bool follow)
{
    m_umhImportFollow = follow;
    if (follow) m_umhImportRouteTargets = m_importRouteTargets;
}

EmProto_EIPAddress ConfigL3Site::GroupAddressRule(const EmProto_EIPAddress& address)
{
    if (!address.IsMulticast()) return IPv4(kGroupAddress);
    const uint32_t v = McastSiteRules::AddressWord(address);
    if (v <= 0xE00000FF) return IPv4(McastSiteRules::kLowestGroup);
    if (v <= 0xEFFFFFFF) return IPv4(address.GetAddressBytes());
    return IPv4(McastSiteRules::kHighestGroup);
}

void ConfigL3Site::SetSiteCount(uint32_t count)
{
    // Zero becomes 1 and anything above kMaxSiteCount becomes that limit, so the count is at least
    // 1.
    m_siteCount = count == 0 ? 1 : count > kMaxSiteCount ? kMaxSiteCount : count;
    // Multicast sites are kept for a single site only; raising the count to 2 discards them, and
    // going back to 1 does not restore them.
    if (m_siteCount > 1) EmptyMcastSites();
}

void ConfigL3Site::EmptyMcastSites()
{
    m_receiverSites.Clear();
    m_senderSites.Clear();
}

void ConfigL3Site::SetReceiverSiteCount(uint16_t count)
{
    // Requests above kMaxMcastSites are cut to it rather than refused. Sites that stay keep their
    // settings.
    ResizeSites(m_receiverSites, count < kMaxMcastSites ? count : kMaxMcastSites);
}

void ConfigL3Site::SetSenderSiteCount(uint16_t count)
{
    ResizeSites(m_senderSites, count < kMaxMcastSites ? count : kMaxMcastSites);
}

void ConfigL3Site::AddOpaqueValues(const Element::List& elements)
{
    // Adds to what is already there; a caller that wants to replace the values has to clear the
    // map first.
    for (const Element& element : elements) EmProto_eHal::ConfigTree::AddCopyOf(m_opaqueValues, element);
}

ConfigL3Site::Element::List ConfigL3Site::GetOpaqueValueList() const
{
    Element::List out;
    for (auto it = m_opaqueValues.Begin(); it != m_opaqueValues.End(); ++it) out.push_back(*m_opaqueValues.GetItem(it));
    return out;
}

// Reads the version 10 form, a plain element list, and gives the elements new IDs in this site's
// map.
void ConfigL3Site::ReadOpaqueValueList(ConfigL3Site& site, EmProto_EArchive& ar)
{
    Element::List elements;
    ar >> elements;
    site.AddOpaqueValues(elements);
}

void ConfigL3Site::SkipAddress(ConfigL3Site&, EmProto_EArchive& ar)
{
    // Version 6 stored an address here that no member holds. It must still be read, or the p2mpId
    // after it would start at the wrong byte.
    EmProto_EIPAddress dropped;
    ar >> dropped;
}

// ------------------------------------------------------- temporary records

const EmProto_eHal::ConfigFields<ConfigTempMcastReceiverSite>& ConfigTempMcastReceiverSite::Fields()
{
    using R = ConfigTempMcastReceiverSite;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigTempMcastReceiverSite::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPConfigL3Site",
        .line = 1600,
    };
    // The first word has no version mark: it takes part in the table but, unlike the three rows
    // after it, not in the archive.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_word0>("word0"),
        F::Member<&R::m_word1>("word1").Archived(1),
        F::Member<&R::m_address>("address").Archived(1),
        F::Member<&R::m_flag>("flag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<ConfigTempMcastSenderSite>& ConfigTempMcastSenderSite::Fields()
{
    using R = ConfigTempMcastSenderSite;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigTempMcastSenderSite::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPConfigL3Site",
        .line = 1694,
    };
    // Differs from the receiver record by a count between address and flag, so an archive of one
    // cannot be read as the other.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_word0>("word0"),
        F::Member<&R::m_word1>("word1").Archived(1),
        F::Member<&R::m_address>("address").Archived(1),
        F::Member<&R::m_count>("count").Archived(1),
        F::Member<&R::m_flag>("flag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace EBGP
