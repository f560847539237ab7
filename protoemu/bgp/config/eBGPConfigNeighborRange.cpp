/*
 * Configures a range of BGP neighbors: peer type, addresses, AS numbers, timers, capability
 * filters and the lists of routes and sites the peers use. A field table describes the archive
 * forms from version 1 to 31 and the edits, and after a read or copy the child lists are tied to
 * this range again. Setters tell the server hooks before they change a member, then adjust what
 * depends on it. The interface reference follows the local address through the interface table,
 * which is reached through the parent and may be absent. Legacy ranges are converted by plain
 * assignment, past hooks and setters.
 */
#include "eBGPConfigNeighborRange.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "eArchive.h"
#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eConfigTree.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"

EBGPServerHooks::~EBGPServerHooks() = default;

namespace EBGP {

namespace {

// Shared by all ranges and atomic, so that it can be switched while another thread reads it. It
// decides whether opaque routes are kept, not the shape of the archive.
std::atomic<bool> g_opaqueRouteArchive{true};

// Where the range's archive errors are told, as its version error is.
constexpr const char* kReadFunction = "EBGP::ConfigNeighborRange::SerializeIn";
constexpr const char* kArchiveFile = "bgp/eBGPConfigNeighborRange";
constexpr int kArchiveLine = 675;

// Checks the count where it is read, before other code uses it as a size:
// GetPeerInterfaceReferences allocates one entry for each peer.
uint32_t ReadPeerCount(EmProto_EArchive& ar)
{
    const uint32_t n = ar.GetUnsigned();
    if (n > ConfigNeighborRange::kMaxPeers) EmProto_SerializeError(kArchiveFile, kArchiveLine, kReadFunction);
    return n;
}

using Family = EmProto_eHal::EmProto_ConfigAddressFamilyId;

Family MakeFamily(uint16_t afi, uint8_t safi, uint8_t flag = 0)
{
    Family f;
    f.SetAfi(afi);
    f.SetSafi(safi);
    f.SetVplsVariant(flag);
    return f;
}

// The capabilities offered unless configured otherwise: labelled, unicast,
// multicast and VPN unicast (RFC 8277, RFC 4760, RFC 4364) of both families.
ConfigNeighborRange::FamilyList DefaultCapabilityFilters()
{
    return {MakeFamily(1, 4), MakeFamily(1, 1), MakeFamily(1, 2), MakeFamily(1, 128),
            MakeFamily(2, 1), MakeFamily(2, 2), MakeFamily(2, 4), MakeFamily(2, 128)};
}

// L2VPN VPLS (RFC 4761): AFI 25, SAFI 65.
constexpr uint16_t kAfiL2Vpn = 25;
constexpr uint8_t kSafiVpls = 65;

// Keeps the first occurrence of each family and the order of the rest: A, B, A becomes A, B. The
// search is linear for each entry, which suits short lists.
void RemoveDuplicates(ConfigNeighborRange::FamilyList& list)
{
    ConfigNeighborRange::FamilyList kept;
    for (const Family& f : list) {
        if (std::find(kept.begin(), kept.end(), f) == kept.end()) kept.push_back(f);
    }
    list.swap(kept);
}

// Older archives knew VPLS filters of one flavour only; the other follows.
void CompleteVplsFilters(ConfigNeighborRange::FamilyList& list)
{
    // The list is only scanned first and extended after the loop, since push_back during the walk
    // could invalidate its iterators. With variant 0 alone, variant 1 is appended; with both or
    // neither the list is unchanged.
    bool flag0 = false;
    bool flag1 = false;
    for (const Family& f : list) {
        if (f.GetAfi() != kAfiL2Vpn || f.GetSafi() != kSafiVpls) continue;
        (f.GetVplsVariant() == 0 ? flag0 : flag1) = true;
    }
    if (flag0 && !flag1) list.push_back(MakeFamily(kAfiL2Vpn, kSafiVpls, 1));
    if (flag1 && !flag0) list.push_back(MakeFamily(kAfiL2Vpn, kSafiVpls, 0));
}

// The BGP-LS attributes of version 31: the extended attributes' own form,
// then the identifier, the instance ID and the AS number (RFC 9552 section
// 5.2.1.4 and 5.2.1.1).
void WriteBgpLs(const ConfigNeighborRange& r, EmProto_EArchive& ar)
{
    const BGPLSConfigAttributes& ls = r.GetBgpLsAttributes();
    ls.ExtendedConfigAttributes::SerializeOut(ar);
    // The cast selects the 64-bit form that ReadBgpLs takes back with GetUnsigned64. Both
    // functions have to keep the same order and widths.
    ar << ls.GetBgpLsIdentifier() << static_cast<unsigned long long>(ls.GetBgpLsInstanceId())
       << ls.GetBgpLsAsNumber();
}

void ReadBgpLs(ConfigNeighborRange& r, EmProto_EArchive& ar)
{
    // Fills a fresh object and replaces the range's attributes as a whole, so no earlier value
    // remains among the ones read.
    BGPLSConfigAttributes ls;
    ls.ExtendedConfigAttributes::SerializeIn(ar);
    ls.SetBgpLsIdentifier(ar.GetUnsigned());
    ls.SetBgpLsInstanceId(ar.GetUnsigned64());
    ls.SetBgpLsAsNumber(ar.GetUnsigned());
    r.GetBgpLsAttributes() = ls;
}

// Reads digits up to the first other character and reports that position through end, if given.
// Text without digits gives 0.
uint32_t ReadDecimal(const char* text, const char** end)
{
    char* stop = nullptr;
    const unsigned long v = std::strtoul(text, &stop, 10);
    if (end != nullptr) *end = stop;
    // Limits the value to 32 bits where unsigned long is wider: 4294967296 becomes 4294967295
    // instead of wrapping to 0.
    return v > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

}  // namespace

bool IsOpaqueRouteArchiveOn() { return g_opaqueRouteArchive.load(); }
void SetOpaqueRouteArchiveOn(bool on) { g_opaqueRouteArchive.store(on); }

// Rows that replace one another carry matching version limits: the options word has one form for
// 24 to 29 and another from 30, and AS numbers have 16 bits up to 12 and their own rows from 13.
// Hooks without a member keep the place of retired data, so the rows after them still start at the
// right byte.
const EmProto_eHal::ConfigFields<ConfigNeighborRange>& ConfigNeighborRange::Fields()
{
    using R = ConfigNeighborRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using EmProto_eHal::EditSelection;
    using EmProto_eHal::FieldIterator;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReadFunction,
        .version = kVersion,
        .file = kArchiveFile,
        .line = kArchiveLine,
    };
    // Each version put its additions in front of the older form.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_bgpLsAttributes>("bgpLsAttributes").Through(&WriteBgpLs, &ReadBgpLs).Archived(31).Unlisted(),
        F::Hook("word 29", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(29),
        F::Member<&R::m_ethernetSegments>("ethernetSegments").Archived(28),
        F::Hook("has opaque routes", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R& r, EmProto_EArchive& ar) { ar << (r.m_opaqueRouteRanges.Size() != 0); })
            .Archived(27),
        F::Hook("component part",
                [](R& r, EmProto_EArchive& ar) {
                    // Reads into a copy, so the bytes are consumed while the range keeps its own
                    // component part.
                    EmProto_eHal::ConfigComponent2 dropped(r);
                    dropped.SerializeIn(ar);
                },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(26),
        F::Hook("options 24", [](R& r, EmProto_EArchive& ar) { r.m_options = (ar.GetUnsigned() & 1) | kOptionsAlwaysSet; })
            .Archived(24, 29),
        F::Hook("options", [](R& r, EmProto_EArchive& ar) { r.m_options = (ar.GetUnsigned() & 0xFFFF) | kOptionsAlwaysSet; },
                [](const R& r, EmProto_EArchive& ar) { ar << r.m_options; })
            .Archived(30),
        F::Member<&R::m_options>("options").Unlisted(),
        F::Edited<&R::SetOptionBit0>("options bit 0").Edit(51),
        F::Member<&R::m_discardSignedRoutes>("discardSignedRoutes").Archived(23).Edit(49),
        F::Member<&R::m_sendSignature>("sendSignature").Archived(23).Edit(50),
        F::Member<&R::m_asDotNotation>("asDotNotation").Archived(22),
        F::Member<&R::m_userDefinedAfiSafis>("userDefinedAfiSafis").Archived(21),
        F::Member<&R::m_adVplsRanges>("adVplsRanges").Archived(19),
        F::Member<&R::m_interfaceReference>("interfaceReference").Archived(18),
        F::Hook("import filters",
                [](R& r, EmProto_EArchive& ar) {
                    // No member holds import filters. They are read into a temporary list, and an
                    // empty one is written to keep the layout.
                    ImportFilters dropped(&r);
                    dropped.SerializeIn(ar);
                },
                [](const R& r, EmProto_EArchive& ar) { ImportFilters(&r).SerializeOut(ar); })
            .Archived(17),
        // Loaded and stored only while the switch is on.
        F::Hook("opaque route ranges",
                [](R& r, EmProto_EArchive& ar) {
                    if (IsOpaqueRouteArchiveOn()) {
                        r.m_opaqueRouteRanges.SerializeIn(ar);
                    } else {
                        // With the switch off the ranges are still read, into a list that is
                        // thrown away, because the rows that follow depend on the position in the
                        // archive.
                        OpaqueRouteRanges dropped(&r);
                        dropped.SerializeIn(ar);
                    }
                },
                [](const R& r, EmProto_EArchive& ar) {
                    if (IsOpaqueRouteArchiveOn()) {
                        r.m_opaqueRouteRanges.SerializeOut(ar);
                    } else {
                        // Writes an empty list instead of nothing, so a reader finds the same
                        // layout whatever the switch says.
                        OpaqueRouteRanges(&r).SerializeOut(ar);
                    }
                })
            .Archived(16),
        F::Member<&R::m_opaqueRouteRanges>("opaqueRouteRanges"),
        F::Member<&R::m_bfdMode>("bfdMode").Archived(15).Edit(41),
        F::Member<&R::m_ttl>("ttl").Archived(14).Edit(40),
        F::Member<&R::m_fourByteAs>("fourByteAs").Setter<&R::SetFourByteAs>().Archived(13).Edit(9),
        F::Member<&R::m_bfdRegistration>("bfdRegistration").Archived(12).Edit(39),
        F::Member<&R::m_authenticationType>("authenticationType").Archived(11).Edit(37),
        F::Member<&R::m_md5Key>("md5Key").Archived(11).Edit(38).Unlisted(),
        F::Member<&R::m_reservedNumber>("reservedNumber").Archived(10).Edit(36),
        F::Member<&R::m_l2Sites>("l2Sites").Archived(9),
        F::Member<&R::m_prefixFilterEnabled>("prefixFilterEnabled").Archived(8).Edit(33),
        F::Member<&R::m_prefixFilters>("prefixFilters").Archived(8).Edit(34),
        F::Member<&R::m_capabilityFilters>("capabilityFilters").Archived(7).Edit(32),
        F::Member<&R::m_mplsRouteRanges>("mplsRouteRanges").Archived(6),
        F::Member<&R::m_gracefulRestart>("gracefulRestart").Archived(5).Edit(26),
        F::Member<&R::m_staleTime>("staleTime").Archived(5).Edit(27),
        F::Member<&R::m_restartTime>("restartTime").Setter<&R::SetRestartTime>().ReadThroughSetter().Archived(5).Edit(28),
        F::Member<&R::m_actAsRestarted>("actAsRestarted").Archived(5).Edit(29),
        F::Member<&R::m_familyListA>("familyListA").Archived(5).Edit(30),
        F::Member<&R::m_familyListB>("familyListB").Archived(5).Edit(31),
        F::Member<&R::m_learnedFilters>("learnedFilters").Archived(4).Edit(25),
        F::Member<&R::m_nextHopIdEnabled>("nextHopIdEnabled").Archived(3).Edit(21),
        F::Member<&R::m_nextHopId>("nextHopId").Archived(3).Edit(22),
        F::Member<&R::m_bgpIdEnabled>("bgpIdEnabled").Archived(3).Edit(23),
        F::Member<&R::m_bgpId>("bgpId").Archived(3).Edit(24),
        F::Hook("vector 2",
                [](R&, EmProto_EArchive& ar) {
                    // Version 2 added a vector that is no longer used; it is read and dropped here
                    // and written empty.
                    std::vector<uint32_t> dropped;
                    ar >> dropped;
                },
                [](const R&, EmProto_EArchive& ar) { ar << std::vector<uint32_t>(); })
            .Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_peerType>("peerType").Setter<&R::SetPeerType>().Archived(1).Edit(4),
        F::Member<&R::m_flapInfo>("flapInfo").Archived(1).Edit(5),
        F::Member<&R::m_localAddress>("localAddress").Setter<&R::SetLocalAddress>().Archived(1).Edit(6),
        // Archives without a reference find it from the address.
        F::Hook("sync reference", [](R& r, EmProto_EArchive&) { r.SyncInterfaceReference(); }).Archived(1, 17),
        // The peer count is what the collector of interface requirements and
        // the peer-interface messages walk: past what the daemon's 16-bit
        // field holds, the archive is refused and the edit is not taken.
        F::Member<&R::m_numberOfPeers>("numberOfPeers")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.m_numberOfPeers; },
                     [](R& r, EmProto_EArchive& ar) { r.m_numberOfPeers = ReadPeerCount(ar); })
            .Archived(1)
            .Edit(7)
            .OnEdit([](EditSelection<R> selection, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                // The value is read once and tested before the loop, so a refused edit leaves all
                // selected ranges as they were.
                const uint32_t n = ar.GetUnsigned();
                if (n > kMaxPeers) return false;
                for (R* r : selection) r->m_numberOfPeers = n;
                return true;
            }),
        F::Member<&R::m_dutAddress>("dutAddress").Archived(1).Edit(8),
        // Two-byte AS numbers until four-byte ones came (RFC 6793).
        F::Hook("16-bit AS numbers",
                [](R& r, EmProto_EArchive& ar) {
                    // The 16-bit form for versions 1 to 12. Both numbers must be read even if just
                    // one is of interest, as they lie side by side.
                    r.m_localAs = ar.GetUnsigned() & 0xFFFF;
                    r.m_remoteAs = ar.GetUnsigned() & 0xFFFF;
                },
                [](const R& r, EmProto_EArchive& ar) {
                    // Only the low 16 bits fit the older form: AS 70000 is written as 70000 -
                    // 65536 = 4464.
                    ar << static_cast<uint16_t>(r.m_localAs) << static_cast<uint16_t>(r.m_remoteAs);
                })
            .Archived(1, 12),
        F::Member<&R::m_localAs>("localAs").Setter<&R::SetLocalAs>().Archived(13).Edit(10),
        F::Member<&R::m_remoteAs>("remoteAs").Archived(13).Edit(11),
        F::Member<&R::m_asNumberMode>("asNumberMode").Archived(1).Edit(12),
        F::Member<&R::m_updateInterval>("updateInterval").Archived(1).Edit(13),
        F::Member<&R::m_holdTime>("holdTime").Archived(1).Edit(14),
        F::Member<&R::m_staggeredStartEnabled>("staggeredStartEnabled").Archived(1).Edit(15),
        F::Member<&R::m_staggeredStartPeriod>("staggeredStartPeriod").Archived(1).Edit(16),
        F::Member<&R::m_reservedFlag>("reservedFlag").Archived(1).Edit(17),
        F::Member<&R::m_tcpWindowSize>("tcpWindowSize").Archived(1).Edit(18),
        F::Member<&R::m_updatesPerIteration>("updatesPerIteration").Archived(1).Edit(19),
        F::Member<&R::m_routeRanges>("routeRanges").Archived(1),
        F::Member<&R::m_l3Sites>("l3Sites").Archived(1),
        F::Edited<&R::SetInterfaceIds>("interface IDs").Edit(kFieldInterfaceIds),
        F::Edited<&R::SetLocalAsText>("localAsText").Edit(48),
        // A word no model keeps any more: read and dropped.
        F::Hook("edit 53", nullptr)
            .Edit(53)
            .OnEdit([](EditSelection<R>, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                // The word has to be taken from the archive although nothing uses it, or the next
                // edited field would begin with it.
                ar.GetUnsigned();
                return true;
            }),
        F::Member<&R::m_keepaliveTime>("keepaliveTime").Unlisted(),
        F::Member<&R::m_reservedMode>("reservedMode").Unlisted(),
        F::Member<&R::m_longLivedGracefulRestart>("longLivedGracefulRestart").Unlisted(),
        F::Member<&R::m_reservedBytes>("reservedBytes").Unlisted(),
        F::Member<&R::m_reservedMac>("reservedMac").Unlisted(),
        F::Member<&R::m_reservedAddress>("reservedAddress").Unlisted(),
        F::Member<&R::m_reservedWord>("reservedWord").Unlisted(),
    };
    // AfterRead is handed over with the rows and corrects the learned filters according to the
    // version.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigNeighborRange::ConfigNeighborRange()
    : m_routeRanges(this),
      m_l3Sites(this),
      m_mplsRouteRanges(this),
      m_l2Sites(this),
      m_opaqueRouteRanges(this),
      m_adVplsRanges(this),
      m_userDefinedAfiSafis(this),
      m_ethernetSegments(this),
      m_capabilityFilters(DefaultCapabilityFilters())
{
    // Ties the reference to this range and to the field it stands for; the delegating copy
    // constructor gets the same setup from here.
    m_interfaceReference.SetOwner(this);
    m_interfaceReference.SetFieldId(kFieldInterfaceReference);
    SetPeerType(kPeerInternal);
}

// The component base is copied by its own operator and the members through the table.
// ReparentLists comes last, so that the children refer to this range and not to the source.
ConfigNeighborRange::ConfigNeighborRange(const ConfigNeighborRange& other) : ConfigNeighborRange()
{
    ConfigComponent2::operator=(other);
    Fields().Assign(*this, other);
    ReparentLists();
}

ConfigNeighborRange& ConfigNeighborRange::operator=(const ConfigNeighborRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        Fields().Assign(*this, other);
        ReparentLists();
    }
    return *this;
}

ConfigNeighborRange::~ConfigNeighborRange() = default;

// Names the same eight lists that the constructor builds with this range as parent. A new child
// list has to be added in both places.
void ConfigNeighborRange::ReparentLists()
{
    m_routeRanges.SetParent(this);
    m_l3Sites.SetParent(this);
    m_mplsRouteRanges.SetParent(this);
    m_l2Sites.SetParent(this);
    m_opaqueRouteRanges.SetParent(this);
    m_adVplsRanges.SetParent(this);
    m_userDefinedAfiSafis.SetParent(this);
    m_ethernetSegments.SetParent(this);
}

// Learned filters exist in archives from version 4 on, so older ones need no correction. Versions
// 4 to 19 also get the missing VPLS variant; from 20 on the list is taken as stored, apart from
// duplicates.
void ConfigNeighborRange::AfterRead(ConfigNeighborRange& range, unsigned version)
{
    if (version >= 4) {
        RemoveDuplicates(range.m_learnedFilters);
        if (version < 20) CompleteVplsFilters(range.m_learnedFilters);
    }
}

void ConfigNeighborRange::SerializeOut(EmProto_EArchive& ar) const
{
    // Version 31 adds only the BGP-LS attributes: a range that keeps their
    // defaults writes the version-30 form, byte for byte what its readers
    // (the host, the stored configuration) know.
    if (m_bgpLsAttributes == BGPLSConfigAttributes()) {
        Fields().WriteVersion(*this, ar, kVersionWithoutBgpLs);
    } else {
        Fields().Write(*this, ar);
    }
}

// Reading can replace the contents of the child lists, so the parent links are set again
// afterwards.
void ConfigNeighborRange::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Read(*this, ar);
    ReparentLists();
}

bool ConfigNeighborRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                      EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

// Repeats the address lookup, which does nothing as long as there is no parent to give an
// interface table. The result is true for every ID.
bool ConfigNeighborRange::SetLocalId(uint32_t id)
{
    m_localId = id;
    SyncInterfaceReference();
    return true;
}

void ConfigNeighborRange::GetIDPath(EmProto_EComponentId& path) const
{
    // Clears whatever the caller passed in, so the path consists of the range tag and the local ID
    // alone.
    path.Clear();
    path.Append(kTagNeighborRange);
    path.Append(m_localId);
}

// Reaches the hooks through the parent. A range without a parent or hooks changes silently. The
// setters call this before assigning, so a hook sees the old value in the range and the new one as
// its argument.
template <class Call>
void ConfigNeighborRange::Notify(Call call) const
{
    const EBGPServerHooksHolder* hooks = m_parent != nullptr ? m_parent->GetHooks() : nullptr;
    if (hooks != nullptr) hooks->Notify(call);
}

// Stores any type, but only a real change to internal or external has effects: the route ranges
// receive the defaults of the new type and the peer count is reset.
void ConfigNeighborRange::SetPeerType(uint32_t type)
{
    const uint32_t old = m_peerType;
    m_peerType = type;
    if (type == old || (type != kPeerInternal && type != kPeerExternal)) return;
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        ConfigRouteRange* range = m_routeRanges.GetItem(it);
        if (type == kPeerInternal) {
            range->ApplyInternalDefaults();
        } else {
            range->ApplyExternalDefaults();
        }
    }
    // A range of 50 peers that changes type is back to 1, so the count has to be set after the
    // type.
    m_numberOfPeers = 1;
}

void ConfigNeighborRange::SetEnabled(bool enabled)
{
    Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeEnabled(*this, enabled); });
    // L3 sites are refreshed on the step from off to on only, which is why the old state is tested
    // before it is overwritten below.
    if (enabled && !m_enabled) {
        for (auto it = m_l3Sites.Begin(); it != m_l3Sites.End(); ++it) m_l3Sites.GetItem(it)->RefreshOnEnable();
    }
    m_enabled = enabled;
}

void ConfigNeighborRange::SetLocalAddress(const EmProto_EIPAddress& address)
{
    Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeLocalAddress(*this, address); });
    m_localAddress = address;
    // Has to follow the assignment, because the lookup uses the stored address.
    SyncInterfaceReference();
}

// Selects one interface by ID and leaves the local address as it is; CopyInterfaceAddress is the
// method that takes the address over.
void ConfigNeighborRange::SetInterfaceId(uint32_t id)
{
    Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeInterface(*this, id); });
    m_interfaceReference.Reset();
    m_interfaceReference.SetIds({id});
}

// Switching off limits a local AS number that needs more than two bytes. The earlier number is not
// kept, so switching on again does not bring it back, and the remote AS number is not touched.
void ConfigNeighborRange::SetFourByteAs(bool on)
{
    m_fourByteAs = on;
    if (!on && m_localAs > kMaxTwoByteAs) m_localAs = kMaxTwoByteAs;
}

void ConfigNeighborRange::SetLocalAs(uint32_t as) { m_localAs = m_fourByteAs || as <= kMaxTwoByteAs ? as : kMaxTwoByteAs; }

// Accepts a plain number or two numbers joined by a colon. Any other character makes it return
// before a member is changed, so the old AS number and notation stay. Empty text counts as the
// plain number 0.
void ConfigNeighborRange::SetLocalAsText(const std::string& text)
{
    unsigned colons = 0;
    for (char c : text) {
        // The test runs at the next character, so "1:2:3" is refused while "1:2:" is read as
        // "1:2".
        if (colons == 2) return;  // nothing may follow a second colon
        if (c == ':') {
            ++colons;
        } else if (c < '0' || c > '9') {
            return;
        }
    }
    if (colons == 0) {
        const uint32_t value = ReadDecimal(text.c_str(), nullptr);
        m_asDotNotation = false;
        // Without four-byte support a larger number is limited, not cut to its low bits.
        m_localAs = m_fourByteAs ? value : std::min(value, kMaxTwoByteAs);
        return;
    }
    const char* rest = nullptr;
    const uint32_t high = ReadDecimal(text.c_str(), &rest);
    // The first number ends at the first colon, and adding 1 steps over it. This also holds for
    // ":5", where no digit is read and rest stays at the colon, giving a high part of 0.
    const uint32_t low = ReadDecimal(rest + 1, nullptr);
    m_asDotNotation = true;
    if (m_fourByteAs) {
        // Limiting each half to 65535 keeps the sum within 32 bits: the largest is 65535 * 65536 +
        // 65535 = 4294967295. "1:10" gives 65546.
        m_localAs = std::min(high, kMaxTwoByteAs) * 0x10000u + std::min(low, kMaxTwoByteAs);
    } else {
        // With two bytes the high part must be 0: "0:100" gives 100, while "1:5" gives the
        // two-byte maximum.
        m_localAs = high != 0 || low > kMaxTwoByteAs ? kMaxTwoByteAs : low;
    }
}

// Writes the form that SetLocalAsText reads: 65546 appears as "1:10" in the split notation,
// otherwise as "65546".
std::string ConfigNeighborRange::GetLocalAsText() const
{
    if (!m_asDotNotation) return std::to_string(m_localAs);
    return std::to_string(m_localAs >> 16) + ":" + std::to_string(m_localAs & 0xFFFF);
}

// ------------------------------------------------------ interface lookups

const EmProto_EInterfaceItem* ConfigNeighborRange::GetInterface() const
{
    // Null if there is no parent or no table, or if the lookup of the first referenced ID finds
    // nothing. Callers test for it, and the item belongs to the table.
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    return table != nullptr ? table->GetInterface(m_interfaceReference.GetFirstId()) : nullptr;
}

// For an IPv4 range the address of the referenced interface takes precedence over the configured
// one, which serves when there is no interface. Other ranges use the configured address.
EmProto_EIPAddress ConfigNeighborRange::GetEffectiveLocalAddress() const
{
    if (!m_localAddress.IsIPv4()) return m_localAddress;
    const EmProto_EInterfaceItem* item = GetInterface();
    return item != nullptr ? item->GetIPv4Item().GetAddress() : m_localAddress;
}

// Gives the IPv4 gateway whatever the family of the range. Without an interface, out is left
// unchanged.
bool ConfigNeighborRange::GetInterfaceGateway(EmProto_EIPAddress& out) const
{
    const EmProto_EInterfaceItem* item = GetInterface();
    if (item == nullptr) return false;
    out = item->GetIPv4Item().GetGateway();
    return true;
}

bool ConfigNeighborRange::GetInterfaceAddress(EmProto_EIPAddress& out) const
{
    const EmProto_EInterfaceItem* item = GetInterface();
    if (item == nullptr) return false;
    // The second test looks at the interface's own address, so the IPv4 branch is taken only if
    // both the range and the interface use IPv4.
    if (m_localAddress.IsIPv4() && GetEffectiveLocalAddress().IsIPv4()) {
        out = item->GetIPv4Item().GetAddress();
        return true;
    }
    const auto& v6 = item->GetIPv6Items();
    // An interface without IPv6 addresses gives no result; with several, the first one in the list
    // is taken.
    if (v6.Begin() == v6.End()) return false;
    out = v6.GetItem(v6.Begin())->GetAddress();
    return true;
}

// Makes the same choice of family as GetInterfaceAddress but stores the result. It assigns the
// member directly, so neither the hook nor the reference sync runs.
void ConfigNeighborRange::CopyInterfaceAddress()
{
    const EmProto_EInterfaceItem* item = GetInterface();
    if (item == nullptr) return;
    if (m_localAddress.IsIPv4() && GetEffectiveLocalAddress().IsIPv4()) {
        m_localAddress = item->GetIPv4Item().GetAddress();
        return;
    }
    const auto& v6 = item->GetIPv6Items();
    if (v6.Begin() != v6.End()) {
        m_localAddress = v6.GetItem(v6.Begin())->GetAddress();
    } else {
        // Without an IPv6 address to copy, the old one is dropped and the empty address is marked
        // IPv6, so the range does not turn into an IPv4 one.
        m_localAddress = EmProto_EIPAddress();
        m_localAddress.SetFamily(EmProto_EIPAddress::kFamilyIPv6);
    }
}

// A reference that is not of the default kind brings its own description. Otherwise the text comes
// from the table's item, so the pointer is valid no longer than that item, and null means no table
// or no match.
const std::string* ConfigNeighborRange::GetInterfaceDescription() const
{
    if (!m_interfaceReference.IsDefaultKind()) return &m_interfaceReference.GetDescription();
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    if (table == nullptr) return nullptr;
    const uint32_t id = m_interfaceReference.GetFirstId();
    // ID 0 stands for no chosen interface; the one that owns the local address is then used.
    const EmProto_EInterfaceItem* item =
        id != 0 ? table->GetInterface(id) : table->FindInterfaceByAddress(m_localAddress);
    return item != nullptr ? &item->GetDescription() : nullptr;
}

// Finds the interface of one peer: an explicit ID at that position comes first, otherwise the
// peer's address is looked up. The result 0 means none was found.
uint32_t ConfigNeighborRange::GetPeerInterfaceReference(uint32_t index) const
{
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    if (table == nullptr) return 0;
    const std::vector<uint32_t>& ids = m_interfaceReference.GetIds();
    if (index < ids.size()) return ids[index];
    // Past the end of its IDs, a reference of another kind gives no interface; guessing from the
    // address is left to the default kind.
    if (!m_interfaceReference.IsDefaultKind()) return 0;
    EmProto_EIPAddress address = m_localAddress;
    address.Increment(index, m_localAddress.IsIPv6() ? 128 : 32);
    const EmProto_EInterfaceItem* item = table->FindInterfaceByAddress(address);
    return item != nullptr ? item->GetOwnerReference() : 0;
}

void ConfigNeighborRange::GetPeerInterfaceReferences(std::vector<uint32_t>& out) const
{
    // Sized to the peer count with zeros, so positions match peer indexes and earlier contents of
    // out are lost.
    out.assign(m_numberOfPeers, 0);
    for (uint32_t i = 0; i < m_numberOfPeers; ++i) out[i] = GetPeerInterfaceReference(i);
}

bool ConfigNeighborRange::AddressesDiffer(const EmProto_EInterfaceItem* a, const EmProto_EInterfaceItem* b) const
{
    // A missing item counts as different. The comparison below covers the IPv4 addresses only.
    if (a == nullptr || b == nullptr) return true;
    return !(a->GetIPv4Item().GetAddress() == b->GetIPv4Item().GetAddress());
}

// Points a reference of the default kind at the interface that owns the local address. An address
// that no interface owns leaves the reference alone.
void ConfigNeighborRange::SyncInterfaceReference()
{
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    if (table == nullptr || !m_interfaceReference.IsDefaultKind()) return;
    const EmProto_EInterfaceItem* owner = table->FindInterfaceByAddress(m_localAddress);
    const EmProto_EInterfaceItem* current = GetInterface();
    if (owner == nullptr) return;
    // With a current interface, it moves only if the owner is another item with a different IPv4
    // address, so a choice between interfaces sharing an address is kept. Without one, it fills an
    // empty reference but does not overwrite an ID the table does not know.
    const bool repoint = current != nullptr ? owner != current && AddressesDiffer(owner, current)
                                            : m_interfaceReference.GetIds().empty();
    if (!repoint) return;
    m_interfaceReference.Reset();
    m_interfaceReference.SetIds({owner->GetOwnerReference()});
}

// ----------------------------------------------------------------- legacy

void ConfigNeighborRange::CopyFromLegacy(const EBGPNeighborRange& legacy)
{
    // Copies what both legacy kinds share. The InitFromLegacy methods have set peer type and AS
    // numbers by then, and this part leaves them alone.
    m_enabled = legacy.IsEnabled();
    m_flapInfo = legacy.GetFlapInfo();
    m_localAddress = legacy.GetAddress();
    // Applies the same limit as archives and edits do, since the count is later used as a size.
    if (legacy.GetAddressCount() > kMaxPeers) {
        EmProto_SerializeError(kArchiveFile, kArchiveLine, kReadFunction);
    }
    m_numberOfPeers = legacy.GetAddressCount();
    m_dutAddress = legacy.GetDutAddress();
    m_updateInterval = legacy.GetUpdateInterval();
    m_holdTime = legacy.GetHoldTime();
    m_staggeredStartEnabled = legacy.GetStaggeredStartEnabled();
    m_staggeredStartPeriod = legacy.GetStaggeredStartPeriod();
    m_reservedFlag = legacy.GetLegacyOptionFlag();
    m_tcpWindowSize = legacy.GetTcpWindowSize();
    m_updatesPerIteration = legacy.GetUpdatesPerIteration();
    // All child lists are emptied, so afterwards the range holds only the routes converted from
    // the legacy range.
    m_routeRanges.Clear();
    m_l3Sites.Clear();
    m_mplsRouteRanges.Clear();
    m_l2Sites.Clear();
    m_opaqueRouteRanges.Clear();
    m_adVplsRanges.Clear();
    m_userDefinedAfiSafis.Clear();
    m_ethernetSegments.Clear();
    const EBGPRouteRangeMap& routes = legacy.GetRouteRanges();
    for (auto it = routes.Begin(); it != routes.End(); ++it) {
        // A new object for each route, so no setting of one conversion carries over to the next.
        ConfigRouteRange converted;
        converted.InitFromLegacy(*routes.GetItem(it));
        m_routeRanges.AddCopy(converted);
    }
    ReparentLists();
}

void ConfigNeighborRange::InitFromLegacy(const EBGPInternalNeighborRange& legacy)
{
    // An internal legacy range passes on no AS numbers, so both numbers and the mode are set to 0.
    m_localAs = 0;
    m_remoteAs = 0;
    m_asNumberMode = 0;
    // Assigned directly: SetPeerType would apply defaults to route ranges that CopyFromLegacy is
    // about to clear, and reset a peer count that it replaces.
    m_peerType = kPeerInternal;
    CopyFromLegacy(legacy);
}

void ConfigNeighborRange::InitFromLegacyExternal(const EBGPExternalNeighborRange& legacy)
{
    // Taken as stored, without the two-byte limit that SetLocalAs would apply.
    m_localAs = legacy.GetLocalAs();
    m_remoteAs = legacy.GetRemoteAs();
    m_peerType = kPeerExternal;
    m_asNumberMode = legacy.GetAsNumberMode();
    CopyFromLegacy(legacy);
}

}  // namespace EBGP
