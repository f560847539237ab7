/*
 * Keeps the BGP configuration of a port as a tree below one root, and changes it through archives,
 * edits and commands. A path alternates list tags and object IDs; Walk follows it down from the
 * root, and the lookups and command handlers are built on those walks. Commands to add, replace or
 * remove match the parent path against the known lists, while enabling and editing look for the
 * object itself. Neighbour ranges are added and erased through the root's own methods so that
 * attached hooks hear of it. Archives of the oldest versions are read into two temporary
 * configurations and converted afterwards.
 */
#include "eBGPServer.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigTree.h"
#include "eFilterManager.h"

using namespace EBGP;
using EmProto_eHal::CommandPath::Step;

namespace {

namespace CP = EmProto_eHal::CommandPath;

// What a walk down the tree found and how many path elements it used.
template <class T>
struct Found {
    // Null means that the walk failed, and the length then says nothing useful.
    T* item = nullptr;
    unsigned length = 0;
    explicit operator bool() const { return item != nullptr; }
};

// One level below `owner`: the element after the owner's path must be
// `tag`, the next an ID of the list `getList` gives.
template <class Owner, class GetList>
auto Below(Found<Owner> owner, uint32_t tag, GetList getList, const EmProto_EComponentId& path)
{
    using Item = std::remove_pointer_t<decltype(Step(getList(*owner.item), tag, path, owner.length))>;
    Found<Item> found;
    // A failed owner gives a failed result at once, so a chain of levels needs no checks in
    // between and the null item is not followed.
    if (!owner) return found;
    // Step works on a copy and moves it past the tag and the ID it used. For a range at [3, 5] the
    // cursor goes from 0 to 2, and the next level starts at element 2.
    unsigned cursor = owner.length;
    found.item = Step(getList(*owner.item), tag, path, cursor);
    found.length = cursor;
    return found;
}

// A walk by itself also succeeds on a path that continues below its object. The used length goes
// along so that an exact lookup can tell [3, 5] from a longer path starting with the same two
// elements.
template <class T>
T* Finish(Found<T> found, const EmProto_EComponentId& path, bool exact)
{
    return CP::Finish(found.item, path, found.length, exact);
}

// The lists of the tree, by owner.
constexpr auto kRouteRanges = [](ConfigNeighborRange& r) -> auto& { return r.GetRouteRanges(); };
// The explicit reference return matters for these accessors: with plain auto each would give a
// copy of the list, and additions or edits would be lost with it.
constexpr auto kMplsRouteRanges = [](ConfigNeighborRange& r) -> auto& { return r.GetMPLSRouteRanges(); };
constexpr auto kL3Sites = [](ConfigNeighborRange& r) -> auto& { return r.GetL3Sites(); };
constexpr auto kL2Sites = [](ConfigNeighborRange& r) -> auto& { return r.GetL2Sites(); };
constexpr auto kOpaqueRouteRanges = [](ConfigNeighborRange& r) -> auto& { return r.GetOpaqueRouteRanges(); };
constexpr auto kAdVplsRanges = [](ConfigNeighborRange& r) -> auto& { return r.GetAdVplsRanges(); };
constexpr auto kAfiSafis = [](ConfigNeighborRange& r) -> auto& { return r.GetUserDefinedAfiSafis(); };
constexpr auto kSegments = [](ConfigNeighborRange& r) -> auto& { return r.GetEthernetSegments(); };
constexpr auto kAfiSafiRoutes = [](ConfigUserDefinedAfiSafi& a) -> auto& { return a.GetRoutes(); };
constexpr auto kVpnRouteRanges = [](ConfigL3Site& s) -> auto& { return s.GetVPNRouteRanges(); };
constexpr auto kUmhRouteRanges = [](ConfigL3Site& s) -> auto& { return s.GetUmhSelectionRouteRanges(); };
constexpr auto kReceiverSites = [](ConfigL3Site& s) -> auto& { return s.GetReceiverSites(); };
constexpr auto kSenderSites = [](ConfigL3Site& s) -> auto& { return s.GetSenderSites(); };
constexpr auto kL3SiteOpaque = [](ConfigL3Site& s) -> auto& { return s.GetOpaqueValues(); };
constexpr auto kSenderOpaque = [](ConfigMcastSenderSite& s) -> auto& { return s.GetOpaqueValues(); };
constexpr auto kLabelBlocks = [](ConfigL2Site& s) -> auto& { return s.GetLabelBlocks(); };
constexpr auto kL2MacRanges = [](ConfigL2Site& s) -> auto& { return s.GetMacRanges(); };
constexpr auto kInstances = [](ConfigBGPES& s) -> auto& { return s.GetInstances(); };
constexpr auto kSegmentMacRanges = [](ConfigBGPES& s) -> auto& { return s.GetMacRanges(); };
constexpr auto kDomains = [](ConfigBGPEVI& e) -> auto& { return e.GetDomains(); };
constexpr auto kEviOpaque = [](ConfigBGPEVI& e) -> auto& { return e.GetOpaqueValues(); };
constexpr auto kDomainMacRanges = [](ConfigBGPBroadCastDomain& d) -> auto& { return d.GetMacRanges(); };
// One accessor serves the MAC ranges below a segment and those below a broadcast domain, since
// both are of the same type.
constexpr auto kIPAddresses = [](ConfigBGPEVPNMACAddressRange& m) -> auto& { return m.GetIPAddresses(); };

// The lists of opaque value elements (mLDP opaque values) in the paths.
constexpr uint32_t kTagL3SiteOpaque = 24;
constexpr uint32_t kTagSenderSiteOpaque = 31;
constexpr uint32_t kTagEviOpaque = 2;
constexpr uint32_t kTagImportFilters = kTagOpaqueRouteImportFilters;
// Unlike the tags above, this and the next constant are compared with the first element of an
// edit's field path, not with the object path.
constexpr uint32_t kEditLearnedFilters = 25;
constexpr uint32_t kEditCapabilityFilters = 32;

// The walks from the root, one per object kind.
struct Walk {
    // Both members are references, so a Walk must not outlive the server or the path it was made
    // from.
    EBGPServer& root;
    const EmProto_EComponentId& path;

    // The root uses no path elements, which makes a neighbour range's tag element 0 of the path.
    Found<EBGPServer> Root() const { return {&root, 0}; }
    Found<ConfigNeighborRange> Range() const
    {
        return Below(Root(), kTagNeighborRange, [](EBGPServer& s) -> auto& { return s.GetNeighborRanges(); }, path);
    }
    // The walks that follow are built from the one for their owner and start again at the root on
    // each call. They keep no state, so a walk made after a change to the tree sees that change.
    auto RouteRange() const { return Below(Range(), kTagRouteRange, kRouteRanges, path); }
    auto MplsRouteRange() const { return Below(Range(), kTagMPLSRouteRange, kMplsRouteRanges, path); }
    auto L3Site() const { return Below(Range(), kTagL3Site, kL3Sites, path); }
    auto L2Site() const { return Below(Range(), kTagL2Site, kL2Sites, path); }
    auto OpaqueRouteRange() const { return Below(Range(), kTagOpaqueRouteRange, kOpaqueRouteRanges, path); }
    auto AdVplsRange() const { return Below(Range(), kTagAdVplsRange, kAdVplsRanges, path); }
    auto AfiSafi() const { return Below(Range(), kTagUserDefinedAfiSafi, kAfiSafis, path); }
    auto AfiSafiRoute() const { return Below(AfiSafi(), kTagUserDefinedRoute, kAfiSafiRoutes, path); }
    auto Segment() const { return Below(Range(), kTagEthernetSegment, kSegments, path); }
    auto VpnRouteRange() const { return Below(L3Site(), kTagVPNRouteRange, kVpnRouteRanges, path); }
    auto UmhRouteRange() const { return Below(L3Site(), kTagUmhSelectionRouteRange, kUmhRouteRanges, path); }
    auto ReceiverSite() const { return Below(L3Site(), kTagReceiverSite, kReceiverSites, path); }
    auto SenderSite() const { return Below(L3Site(), kTagSenderSite, kSenderSites, path); }
    auto L3SiteOpaque() const { return Below(L3Site(), kTagL3SiteOpaque, kL3SiteOpaque, path); }
    auto SenderOpaque() const { return Below(SenderSite(), kTagSenderSiteOpaque, kSenderOpaque, path); }
    auto LabelBlock() const { return Below(L2Site(), kTagL2LabelBlock, kLabelBlocks, path); }
    auto L2MacRange() const { return Below(L2Site(), kTagL2MacRange, kL2MacRanges, path); }
    auto Evi() const { return Below(Segment(), kTagEvpnInstance, kInstances, path); }
    auto SegmentMacRange() const { return Below(Segment(), kTagEvpnMacRange, kSegmentMacRanges, path); }
    auto Domain() const { return Below(Evi(), kTagBroadcastDomain, kDomains, path); }
    auto EviOpaque() const { return Below(Evi(), kTagEviOpaque, kEviOpaque, path); }
    auto DomainMacRange() const { return Below(Domain(), kTagEvpnMacRange, kDomainMacRanges, path); }
    // The deepest walk: range, segment, instance, domain, MAC range and address take two elements
    // each, so the path has twelve.
    auto DomainIPAddress() const { return Below(DomainMacRange(), kTagEvpnIPAddress, kIPAddresses, path); }
    // The same two tags as in the domain's walk, but directly below the segment: the address is
    // reached after eight elements.
    auto SegmentIPAddress() const { return Below(SegmentMacRange(), kTagEvpnIPAddress, kIPAddresses, path); }
};

// Field IDs of the import-filter records, which no range keeps: the value
// is read by its type and dropped.
enum class Dropped { kNone, kString, kInt16, kBool, kUInt32 };
// The type decides how much of the archive the caller reads. A field not listed here gives kNone,
// and the edit is then not counted as taken by that route.
Dropped ImportFilterField(uint32_t field)
{
    switch (field) {
    case 2:
    case 9: return Dropped::kString;
    case 3: return Dropped::kInt16;
    case 4:
    case 6:
    case 7:
    case 8: return Dropped::kBool;
    case 5: return Dropped::kUInt32;
    default: return Dropped::kNone;
    }
}

// The range and the event use different list types, so the families are copied over one by one.
EmProto_eHal::FamilyList AsList(const ConfigNeighborRange::FamilyList& families)
{
    return EmProto_eHal::FamilyList(families.begin(), families.end());
}

}  // namespace

// ---- the root ---------------------------------------------------------------------

EBGPServer::EBGPServer() : m_neighborRanges(this) {}

// The range list is constructed with this server as its owner, not copied from the other one. The
// table then fills it, and CopyCodes adds the values that the table does not carry.
EBGPServer::EBGPServer(const EBGPServer& other) : ConfigComponent2(other), m_neighborRanges(this)
{
    Fields().Assign(*this, other);
    CopyCodes(other);
}

EBGPServer& EBGPServer::operator=(const EBGPServer& other)
{
    // The guard keeps a server assigned to itself from having its range list replaced from that
    // same list.
    if (this != &other) {
        Fields().Assign(*this, other);
        CopyCodes(other);
    }
    return *this;
}

EBGPServer::~EBGPServer() { ResetToDefaults(); }

// The code points no archive or edit reaches.
void EBGPServer::CopyCodes(const EBGPServer& other)
{
    m_srPolicyCodes = other.m_srPolicyCodes;
    m_prefixSidCodes = other.m_prefixSidCodes;
    m_extraCode1 = other.m_extraCode1;
    m_learnedBierTunnelType = other.m_learnedBierTunnelType;
}

// The default constructor must not call this method: the static below is built with it, and the
// call would come back into an initialisation still under way.
void EBGPServer::ResetToDefaults()
{
    Fields().Reset(*this);
    // Never destroyed: a server destroyed during exit, after the function
    // statics, still resets from it.
    static const EBGPServer& fresh = *new EBGPServer;
    // This one code survives a reset. CopyCodes overwrites the whole array, so the value is put
    // aside first and restored afterwards.
    const uint8_t keptSidCode = m_prefixSidCodes[3];
    CopyCodes(fresh);
    m_prefixSidCodes[3] = keptSidCode;
    // Legacy configurations still held from a read that did not get as far as AfterRead are
    // released here.
    m_legacyInternal.reset();
    m_legacyExternal.reset();
}

template <class Call>
void EBGPServer::Notify(Call call)
{
    // The holder is made when the first hooks are added, so a server without hooks skips the call
    // altogether.
    if (m_hooks) m_hooks->Notify(call);
}

void EBGPServer::SetEnabled(bool enabled)
{
    // The hooks run before m_enabled changes: they get the new state as the argument and can still
    // see the old one on the server.
    Notify([&](EBGPServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    // Only the step from off to on refreshes the sites. Enabling a server that is already enabled
    // leaves them as they are.
    if (enabled && !m_enabled) {
        // The sender sites start over as an L3 site does when it is itself
        // enabled; the ranges' and sites' own switches stay.
        for (auto it = m_neighborRanges.Begin(); it != m_neighborRanges.End(); ++it) {
            auto& sites = m_neighborRanges.GetItem(it)->GetL3Sites();
            for (auto s = sites.Begin(); s != sites.End(); ++s) sites.GetItem(s)->RefreshOnEnable();
        }
    }
    m_enabled = enabled;
}

void EBGPServer::AddHooks(const char* name, const std::shared_ptr<EBGPServerHooks>& hooks)
{
    if (!hooks || name == nullptr) return;
    if (!m_hooks) m_hooks = std::make_shared<EBGPServerHooksHolder>();
    // OnAttached comes before the hooks enter the holder, so a notification that it sets off
    // itself does not come back to the hooks being attached.
    hooks->OnAttached(*this);
    m_hooks->Add(name, hooks);
}

void EBGPServer::RemoveHooks(const char* name)
{
    if (!m_hooks || name == nullptr) return;
    // The shared pointer keeps the hooks alive during OnDetached, even if that call drops another
    // reference. A name that is not found gets no callback.
    if (std::shared_ptr<EBGPServerHooks> hooks = m_hooks->Find(name)) hooks->OnDetached(*this);
    m_hooks->Remove(name);
}

uint32_t EBGPServer::AddNeighborRange(const ConfigNeighborRange& range)
{
    const uint32_t id = EmProto_eHal::ConfigTree::AddCopyOf(m_neighborRanges, range);
    // Told after the addition, so that a hook can look the range up by the ID it is given.
    Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeAdded(*this, id); });
    return id;
}

bool EBGPServer::EraseNeighborRange(uint32_t id)
{
    // Told before the erasure, while the range can still be looked up. The call does not depend on
    // the ID being known, so a hook has to allow for a lookup that finds nothing.
    Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeErased(*this, id); });
    return m_neighborRanges.EraseByID(id);
}

ConfigNeighborRange* EBGPServer::GetNeighborRangeAt(uint32_t index)
{
    // ItemAt gives a pointer to const. Casting that away is allowed here because the list is a
    // member of a server that is itself not const.
    return const_cast<ConfigNeighborRange*>(EmProto_eHal::ConfigTree::ItemAt(m_neighborRanges, index));
}

void AddBgpPortFilter(EFilterManagerBase* filters)
{
    // Removal uses the same constant, so the port taken out of the filter is the one that was put
    // in.
    const uint16_t port = EBGPServer::kTcpPort;
    if (filters != nullptr) filters->AddTCPPorts(1, &port);
}

void RemoveBgpPortFilter(EFilterManagerBase* filters)
{
    const uint16_t port = EBGPServer::kTcpPort;
    if (filters != nullptr) filters->RemoveTCPPorts(1, &port);
}

// ---- archive and edits ------------------------------------------------------------

namespace {

// The last digit counts the version: 0x20111111 is 1, 0x2011111A is 10 and 0x2011111F is 15. The
// SR policy codes begin with version 16, so archives that start with one of these words do not
// hold them.
constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
    {0x20111111, 1},  {0x20111112, 2},  {0x20111113, 3},  {0x20111114, 4},  {0x20111115, 5},
    {0x20111116, 6},  {0x20111117, 7},  {0x20111118, 8},  {0x20111119, 9},  {0x2011111A, 10},
    {0x2011111B, 11}, {0x2011111C, 12}, {0x2011111D, 13}, {0x2011111E, 14}, {0x2011111F, 15},
};

// A code that 0 would switch off is kept at 1.
constexpr EmProto_eHal::FieldClamp kNonZeroCode{.zero = 1};
// Edits of the BIER tunnel type arrive as 32-bit numbers, and this limit keeps them within the
// range of one byte.
constexpr EmProto_eHal::FieldClamp kOneByte{.max = 0xFF};

}  // namespace

void EBGPServer::ReadSrPolicyCodes(EBGPServer& s, EmProto_EArchive& ar)
{
    // Codes below kSrPolicyArchivedFrom are not part of the archive and keep the values they had
    // after the reset. The writer must use the same two bounds, or the fields that follow would be
    // read from the wrong place.
    for (unsigned i = kSrPolicyArchivedFrom; i < kSrPolicyCodeCount; ++i) ar >> s.m_srPolicyCodes[i];
}

void EBGPServer::WriteSrPolicyCodes(const EBGPServer& s, EmProto_EArchive& ar)
{
    for (unsigned i = kSrPolicyArchivedFrom; i < kSrPolicyCodeCount; ++i) ar << s.m_srPolicyCodes[i];
}

// The base is named explicitly. A plain SerializeIn on the server would enter the table again,
// which calls this hook, and the read would not end.
void EBGPServer::ReadBase(EBGPServer& s, EmProto_EArchive& ar) { s.ConfigComponent2::SerializeIn(ar); }

void EBGPServer::WriteBase(const EBGPServer& s, EmProto_EArchive& ar) { s.ConfigComponent2::SerializeOut(ar); }

// The two configurations of the time before neighbour ranges of both peer
// types shared one list: read into temporaries, converted after the read
// when the archive is that old, dropped otherwise.
void EBGPServer::ReadLegacy(EBGPServer& s, EmProto_EArchive& ar)
{
    // The objects are held by the server rather than by this function because AfterRead still
    // needs them once the rows have been read.
    s.m_legacyInternal = std::make_unique<EBGPInternalConfig>();
    s.m_legacyExternal = std::make_unique<EBGPExternalConfig>();
    s.m_legacyInternal->SetParent(&s);
    s.m_legacyExternal->SetParent(&s);
    s.m_legacyInternal->SerializeIn(ar);
    s.m_legacyExternal->SerializeIn(ar);
}

// Two default configurations fill the place that ReadLegacy reads, so the archive keeps its layout
// although the current ranges are stored elsewhere.
void EBGPServer::WriteLegacy(const EBGPServer&, EmProto_EArchive& ar)
{
    EBGPInternalConfig().SerializeOut(ar);
    EBGPExternalConfig().SerializeOut(ar);
}

void EBGPServer::AfterRead(EBGPServer& s, unsigned version)
{
    // Only archives from version 2 on store the switch; older ones were
    // written only for a running configuration.
    if (version < 2) s.m_enabled = true;
    if (version <= kLastOldBierVersion) s.m_bierTunnelType = kOldBierTunnelType;
    // Moving the pointers into locals empties the members and frees both configurations on
    // whichever return is taken.
    std::unique_ptr<EBGPInternalConfig> internal = std::move(s.m_legacyInternal);
    std::unique_ptr<EBGPExternalConfig> external = std::move(s.m_legacyExternal);
    // From version 3 on the archive has its own range list and global configurations. Converting
    // here as well would add ranges a second time and overwrite the global settings.
    if (version > 2 || !internal || !external) return;
    s.m_internalGlobalConfig = internal->GetGlobalConfig();
    s.m_externalGlobalConfig = external->GetGlobalConfig();
    const auto& in = internal->GetRanges();
    for (auto at = in.Begin(); at != in.End(); ++at) {
        // A new range for each round, so nothing from the one before carries over.
        // AddNeighborRange stores a copy and tells the hooks, and internal ranges are added ahead
        // of external ones.
        ConfigNeighborRange range;
        range.InitFromLegacy(*in.GetRangeAt(at));
        s.AddNeighborRange(range);
    }
    const auto& ex = external->GetRanges();
    for (auto at = ex.Begin(); at != ex.End(); ++at) {
        ConfigNeighborRange range;
        // External ranges have their own conversion, although both kinds end up in the same list.
        range.InitFromLegacyExternal(*ex.GetRangeAt(at));
        s.AddNeighborRange(range);
    }
}

// The table decides what an archive holds and which fields an edit can reach. A version 11 archive
// starts at the component row, and the eleven rows above it keep their defaults. Edit numbers do
// not follow the row order. The range list and the switch have none, so they change through
// commands or an archive instead.
const EmProto_eHal::ConfigFields<EBGPServer>& EBGPServer::Fields()
{
    using R = EBGPServer;
    using F = EmProto_eHal::ConfigRows<R>;
    // The version number is held against the Archived mark of each row, while the word is what
    // identifies the archive. The older words stand for versions 1 to 15.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPServer::SerializeIn",
        .version = static_cast<int>(kVersion),
        .versionWord = kVersionWord,
        .oldest = 1,
        .legacy = kOlderWords,
        .file = "bgp/eBGPServer",
        .line = 397,
    };
    // Archive order: each newer version put its additions in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("srPolicyCodes", &R::ReadSrPolicyCodes, &R::WriteSrPolicyCodes).Archived(16),
        F::Member<&R::m_extraCode2>("extraCode2").Archived(15).Edit(20),
        F::Member<&R::m_bierTunnelType>("bierTunnelType").EditAs<uint32_t>().Archived(14).Edit(19).Clamp(kOneByte),
        F::Member<&R::m_esiLabelType>("esiLabelType").Archived(13).Edit(15).Clamp(kNonZeroCode),
        F::Member<&R::m_esiLabelSubType>("esiLabelSubType").Archived(13).Edit(16).Clamp(kNonZeroCode),
        F::Member<&R::m_esImportType>("esImportType").Archived(13).Edit(17).Clamp(kNonZeroCode),
        F::Member<&R::m_esImportSubType>("esImportSubType").Archived(13).Edit(18).Clamp(kNonZeroCode),
        F::Member<&R::m_evpnAfi>("evpnAfi").Archived(12).Edit(11),
        F::Member<&R::m_evpnSafi>("evpnSafi").EditAs<uint16_t>().Archived(12).Edit(12),
        F::Member<&R::m_macMobilityType>("macMobilityType").EditAs<uint16_t>().Archived(12).Edit(13).Clamp(kNonZeroCode),
        F::Member<&R::m_macMobilitySubType>("macMobilitySubType").EditAs<uint16_t>().Archived(12).Edit(14),
        F::Hook("component", &R::ReadBase, &R::WriteBase).Archived(11),
        F::Member<&R::m_reservedFlag>("reservedFlag").Archived(10).Edit(10),
        F::Member<&R::m_startOption5>("startOption5").Archived(9).Edit(9).NotReset(),
        F::Member<&R::m_startOption4>("startOption4").Archived(8).Edit(8),
        F::Member<&R::m_startOption3>("startOption3").Archived(7).Edit(7),
        F::Member<&R::m_startOption2>("startOption2").Archived(6).Edit(6),
        F::Member<&R::m_startOption1>("startOption1").Archived(5).Edit(5),
        F::Member<&R::m_portStateFlag>("portStateFlag").Archived(4).Edit(4),
        F::Member<&R::m_internalGlobalConfig>("internalGlobalConfig").Archived(3).Edit(1),
        F::Member<&R::m_externalGlobalConfig>("externalGlobalConfig").Archived(3).Edit(2),
        F::Member<&R::m_neighborRanges>("neighborRanges").Archived(3),
        F::Member<&R::m_enabled>("enabled").Archived(2),
        F::Hook("legacyConfigs", &R::ReadLegacy, &R::WriteLegacy).Archived(1),
    };
    // AfterRead is given to the table as its last step, because the conversion needs both the
    // version and the values read by the rows.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

void EBGPServer::SerializeIn(EmProto_EArchive& ar)
{
    // The reset comes before the read because an older archive leaves the newer rows out. Without
    // it, those fields would keep values from the earlier configuration. It also gives the
    // too-short archive below its result, a server with default settings.
    ResetToDefaults();
    // An empty archive (or one of a lone byte) stands for a port without
    // BGP.
    if (ar.Remaining() < 2) return;
    Fields().Read(*this, ar);
}

// The result is 1 on every path, also for an edit that names no field at all; in that case the
// archive is left untouched.
int EBGPServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                            EmProto_EArchive& ar)
{
    // The host counts every edit of the root as taken, fields it does not
    // know among them.
    if (first != last) Fields().Edit(*this, first, last, ar);
    return 1;
}

// ---- path lookups -----------------------------------------------------------------

#define EMPROTO_BGP_FIND(Name, Type, WalkTo)                           \
    Type* EBGPServer::Name(const Path& path, bool exact)               \
    {                                                                  \
        return ::Finish(Walk{*this, path}.WalkTo(), path, exact);      \
    }
// Each lookup runs one walk over the given path and gives null when a level is missing. The type
// in the second column has to fit the items of the list that the walk ends in, otherwise the
// return does not compile.
EMPROTO_BGP_FIND(FindNeighborRange, ConfigNeighborRange, Range)
EMPROTO_BGP_FIND(FindRouteRange, ConfigRouteRange, RouteRange)
EMPROTO_BGP_FIND(FindMplsRouteRange, ConfigMPLSRouteRange, MplsRouteRange)
EMPROTO_BGP_FIND(FindL3Site, ConfigL3Site, L3Site)
EMPROTO_BGP_FIND(FindL2Site, ConfigL2Site, L2Site)
EMPROTO_BGP_FIND(FindOpaqueRouteRange, ConfigOpaqueRouteRange, OpaqueRouteRange)
EMPROTO_BGP_FIND(FindAdVplsRange, ConfigAdVplsRange, AdVplsRange)
EMPROTO_BGP_FIND(FindUserDefinedAfiSafi, ConfigUserDefinedAfiSafi, AfiSafi)
EMPROTO_BGP_FIND(FindUserDefinedAfiSafiRoute, ConfigUserDefinedAfiSafiRoute, AfiSafiRoute)
EMPROTO_BGP_FIND(FindBgpEs, ConfigBGPES, Segment)
EMPROTO_BGP_FIND(FindVpnRouteRange, ConfigVPNRouteRange, VpnRouteRange)
EMPROTO_BGP_FIND(FindUmhRouteRange, ConfigUmhSelectionRouteRange, UmhRouteRange)
EMPROTO_BGP_FIND(FindMcastReceiverSite, ConfigMcastReceiverSite, ReceiverSite)
EMPROTO_BGP_FIND(FindMcastSenderSite, ConfigMcastSenderSite, SenderSite)
EMPROTO_BGP_FIND(FindL3SiteOpaqueElement, EMulticastLDPConfigOpaqueValueElement, L3SiteOpaque)
EMPROTO_BGP_FIND(FindSenderSiteOpaqueElement, EMulticastLDPConfigOpaqueValueElement, SenderOpaque)
EMPROTO_BGP_FIND(FindL2LabelBlock, ConfigL2LabelBlock, LabelBlock)
EMPROTO_BGP_FIND(FindL2MacRange, ConfigL2MacAddressRange, L2MacRange)
EMPROTO_BGP_FIND(FindBgpEvi, ConfigBGPEVI, Evi)
EMPROTO_BGP_FIND(FindEviOpaqueElement, EMulticastLDPConfigOpaqueValueElement, EviOpaque)
EMPROTO_BGP_FIND(FindBroadcastDomain, ConfigBGPBroadCastDomain, Domain)
EMPROTO_BGP_FIND(FindDomainMacRange, ConfigBGPEVPNMACAddressRange, DomainMacRange)
EMPROTO_BGP_FIND(FindSegmentMacRange, ConfigBGPEVPNMACAddressRange, SegmentMacRange)
#undef EMPROTO_BGP_FIND

ConfigBGPEVPNIPAddress* EBGPServer::FindEvpnIpAddress(const Path& path, bool exact)
{
    // The address can sit in two places. The path through a broadcast domain is tried first, then
    // the one directly below the segment; a path that fits neither gives null.
    const Walk walk{*this, path};
    if (ConfigBGPEVPNIPAddress* found = ::Finish(walk.DomainIPAddress(), path, exact)) return found;
    return ::Finish(walk.SegmentIPAddress(), path, exact);
}

// ---- commands ---------------------------------------------------------------------

namespace {

// Whether the command's parent path is `owner`'s path followed by `tag`.
template <class Owner>
bool NamesListOf(const Found<Owner>& owner, uint32_t tag, const EmProto_EComponentId& parent)
{
    // For a range found at [3, 5] the used length is 2, so the parent must have three elements
    // with the tag at index 2. For the root the parent is the range tag alone. A failed owner
    // stops the test before its length is used.
    return owner && parent.GetLength() == owner.length + 1 && parent.GetId(static_cast<int>(owner.length)) == tag;
}

// The item type is taken from what GetByID points to, so the attempts below need no type argument
// for each list.
template <class List>
using ItemOf = std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>;

// The three owner attempts: each applies when the command's parent path
// names the owner's list, and tells whether it succeeded.
struct Attempts {
    // Only Add uses the created path, and it does so without a null check. Attempts made for
    // replacing or removing leave it out and must not call Add.
    Attempts(EBGPServer& r, const ESingleCommand& c, EBGPServer::Event& e, EmProto_EComponentId* made = nullptr)
        : root(r), command(c), event(e), created(made), parent(c.GetMultiComponentId().GetParentId())
    {
    }

    EBGPServer& root;
    const ESingleCommand& command;
    EBGPServer::Event& event;
    EmProto_EComponentId* created;
    // A copy held here, because the walks given out by Owners refer to it. They can be used as
    // long as this Attempts object exists.
    const EmProto_EComponentId parent;

    const EmProto_EComponentId& Parent() const { return parent; }
    Walk Owners() const { return Walk{root, parent}; }

    template <class Owner, class GetList>
    bool Add(Found<Owner> owner, uint32_t tag, GetList getList) const
    {
        // The place is checked before the command's data is read, so an attempt that does not
        // apply costs little and leaves the event alone.
        if (!NamesListOf(owner, tag, Parent())) return false;
        auto& list = getList(*owner.item);
        auto item = CP::ReadPrototype<ItemOf<decltype(list)>>(list, command);
        if (!item) return false;
        uint32_t id = 0;
        // Ranges go in through the root's method, which tells the hooks. In other lists AddCopy
        // gives a position, and GetIDAt turns that into the ID needed for the path.
        if constexpr (std::is_same_v<Owner, EBGPServer>) {
            id = root.AddNeighborRange(*item);
        } else {
            id = list.GetIDAt(list.AddCopy(*item));
        }
        // 0 counts as no ID, so the addition is reported as failed and no path is named.
        if (id == 0) return false;
        return CP::NameAdded(Parent(), id, event, *created);
    }

    template <class Owner, class GetList>
    bool Modify(Found<Owner> owner, uint32_t tag, GetList getList) const
    {
        if (!NamesListOf(owner, tag, Parent())) return false;
        auto& list = getList(*owner.item);
        auto item = CP::ReadPrototype<ItemOf<decltype(list)>>(list, command);
        const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
        // A command may name several objects, but the values apply to the first one. Unreadable
        // data or an empty ID list changes nothing.
        if (!item || ids.empty()) return false;
        // The event is named after the change, so an ID that the list does not know leaves it as
        // it was.
        if (!list.ModifyByID(ids.front(), *item)) return false;
        event.SetMultiComponentId(command.GetMultiComponentId());
        return true;
    }

    template <class Owner, class GetList>
    bool Remove(Found<Owner> owner, uint32_t tag, GetList getList) const
    {
        if (!NamesListOf(owner, tag, Parent())) return false;
        auto& list = getList(*owner.item);
        // EraseEach goes through the command's IDs and gives the overall result. The range list is
        // erased from through the root so that the hooks are told while the range still exists.
        const bool removed = CP::EraseEach(command.GetMultiComponentId().GetIds(), [&](uint32_t id) {
            if constexpr (std::is_same_v<Owner, EBGPServer>) {
                return root.EraseNeighborRange(id);
            } else {
                return list.EraseByID(id);
            }
        });
        // The event carries the command's whole set of IDs as it was given, not a list of those
        // that were found.
        if (removed) event.SetMultiComponentId(command.GetMultiComponentId());
        return removed;
    }
};

constexpr auto kRanges = [](EBGPServer& s) -> auto& { return s.GetNeighborRanges(); };

}  // namespace

// The path is cleared before dispatch so that a failed command does not leave the path of an
// earlier one behind. Null is accepted when the caller has no use for it.
bool EBGPServer::ApplyConfigEvent(const ESingleCommand& command, Event* event, EmProto_EComponentId* newPath)
{
    if (newPath != nullptr) newPath->Clear();
    return CP::DispatchConfigCommand(*this, command, event, newPath);
}

bool EBGPServer::ApplyConfigCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    // Without a place for the result there is nothing to collect, and the command is applied
    // without tracking a path.
    if (created == nullptr) return ApplyConfigEvent(command, nullptr, nullptr);
    created->Clear();
    EmProto_EComponentId path;
    const bool applied = ApplyConfigEvent(command, nullptr, &path);
    // A command can succeed without making an object. The path is then empty, and the result set
    // stays empty as well.
    if (applied && path.GetLength() != 0) created->AddComponentId(path);
    return applied;
}

bool EBGPServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    const int type = command.GetType();
    // Just these three command types can address the root itself. The others are turned away
    // before anything is changed.
    if (type != kCommandReplace && type != kCommandEnable && type != kCommandDisable) return false;
    return CP::ApplyToRootEvent(*this, command, event);
}

bool EBGPServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& created)
{
    const Attempts a{*this, command, event, &created};
    const Walk o = a.Owners();
    // The attempts run in turn until one succeeds, and later walks are not even started. For the
    // parent [3, 5, kTagL3Site] the root attempt fails on the length and the route range attempts
    // on the tag, then the L3 site list takes the object. If the list fits but the data does not,
    // the remaining attempts simply fail too.
    return a.Add(o.Root(), kTagNeighborRange, kRanges) || a.Add(o.Range(), kTagRouteRange, kRouteRanges) ||
           a.Add(o.Range(), kTagMPLSRouteRange, kMplsRouteRanges) || a.Add(o.Range(), kTagL3Site, kL3Sites) ||
           a.Add(o.Range(), kTagL2Site, kL2Sites) || a.Add(o.Range(), kTagEthernetSegment, kSegments) ||
           a.Add(o.Segment(), kTagEvpnInstance, kInstances) || a.Add(o.Evi(), kTagBroadcastDomain, kDomains) ||
           a.Add(o.Evi(), kTagEviOpaque, kEviOpaque) || a.Add(o.Domain(), kTagEvpnMacRange, kDomainMacRanges) ||
           a.Add(o.SegmentMacRange(), kTagEvpnIPAddress, kIPAddresses) ||
           a.Add(o.DomainMacRange(), kTagEvpnIPAddress, kIPAddresses) ||
           a.Add(o.L3Site(), kTagVPNRouteRange, kVpnRouteRanges) ||
           a.Add(o.L3Site(), kTagUmhSelectionRouteRange, kUmhRouteRanges) ||
           a.Add(o.L2Site(), kTagL2LabelBlock, kLabelBlocks) || a.Add(o.L2Site(), kTagL2MacRange, kL2MacRanges) ||
           a.Add(o.L3Site(), kTagReceiverSite, kReceiverSites) || a.Add(o.L3Site(), kTagSenderSite, kSenderSites) ||
           a.Add(o.SenderSite(), kTagSenderSiteOpaque, kSenderOpaque) ||
           a.Add(o.L3Site(), kTagL3SiteOpaque, kL3SiteOpaque) ||
           a.Add(o.Range(), kTagOpaqueRouteRange, kOpaqueRouteRanges) ||
           a.Add(o.Range(), kTagAdVplsRange, kAdVplsRanges) || a.Add(o.Range(), kTagUserDefinedAfiSafi, kAfiSafis) ||
           a.Add(o.AfiSafi(), kTagUserDefinedRoute, kAfiSafiRoutes);
}

bool EBGPServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const Attempts a{*this, command, event};
    const Walk o = a.Owners();
    // The same search by parent path as for additions, but the object keeps its ID and no new path
    // is made. False covers both a path that fits no list here and a change that the list did not
    // accept.
    return a.Modify(o.Root(), kTagNeighborRange, kRanges) || a.Modify(o.Range(), kTagRouteRange, kRouteRanges) ||
           a.Modify(o.Range(), kTagMPLSRouteRange, kMplsRouteRanges) || a.Modify(o.Range(), kTagL3Site, kL3Sites) ||
           a.Modify(o.Range(), kTagL2Site, kL2Sites) || a.Modify(o.L3Site(), kTagVPNRouteRange, kVpnRouteRanges) ||
           a.Modify(o.L3Site(), kTagUmhSelectionRouteRange, kUmhRouteRanges) ||
           a.Modify(o.L2Site(), kTagL2LabelBlock, kLabelBlocks) ||
           a.Modify(o.L2Site(), kTagL2MacRange, kL2MacRanges) ||
           a.Modify(o.L3Site(), kTagReceiverSite, kReceiverSites) ||
           a.Modify(o.L3Site(), kTagSenderSite, kSenderSites) ||
           a.Modify(o.L3Site(), kTagL3SiteOpaque, kL3SiteOpaque) ||
           a.Modify(o.SenderSite(), kTagSenderSiteOpaque, kSenderOpaque) ||
           a.Modify(o.Range(), kTagOpaqueRouteRange, kOpaqueRouteRanges) ||
           a.Modify(o.Range(), kTagAdVplsRange, kAdVplsRanges) ||
           a.Modify(o.Range(), kTagUserDefinedAfiSafi, kAfiSafis) ||
           a.Modify(o.AfiSafi(), kTagUserDefinedRoute, kAfiSafiRoutes) ||
           a.Modify(o.Range(), kTagEthernetSegment, kSegments) ||
           a.Modify(o.Segment(), kTagEvpnInstance, kInstances) ||
           a.Modify(o.Segment(), kTagEvpnMacRange, kSegmentMacRanges) ||
           a.Modify(o.Evi(), kTagBroadcastDomain, kDomains) || a.Modify(o.Evi(), kTagEviOpaque, kEviOpaque) ||
           a.Modify(o.Domain(), kTagEvpnMacRange, kDomainMacRanges) ||
           a.Modify(o.DomainMacRange(), kTagEvpnIPAddress, kIPAddresses);
}

bool EBGPServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const Attempts a{*this, command, event};
    const Walk o = a.Owners();
    // A removal that fails in its own list lets the chain run on; the later attempts then reject
    // the path by length or tag.
    return a.Remove(o.Root(), kTagNeighborRange, kRanges) || a.Remove(o.Range(), kTagRouteRange, kRouteRanges) ||
           a.Remove(o.Range(), kTagMPLSRouteRange, kMplsRouteRanges) || a.Remove(o.Range(), kTagL3Site, kL3Sites) ||
           a.Remove(o.Range(), kTagL2Site, kL2Sites) || a.Remove(o.Range(), kTagEthernetSegment, kSegments) ||
           a.Remove(o.Segment(), kTagEvpnInstance, kInstances) ||
           a.Remove(o.Evi(), kTagBroadcastDomain, kDomains) || a.Remove(o.Evi(), kTagEviOpaque, kEviOpaque) ||
           a.Remove(o.Domain(), kTagEvpnMacRange, kDomainMacRanges) ||
           a.Remove(o.DomainMacRange(), kTagEvpnIPAddress, kIPAddresses) ||
           a.Remove(o.SegmentMacRange(), kTagEvpnIPAddress, kIPAddresses) ||
           a.Remove(o.L3Site(), kTagVPNRouteRange, kVpnRouteRanges) ||
           a.Remove(o.L3Site(), kTagUmhSelectionRouteRange, kUmhRouteRanges) ||
           a.Remove(o.L2Site(), kTagL2LabelBlock, kLabelBlocks) ||
           a.Remove(o.L2Site(), kTagL2MacRange, kL2MacRanges) ||
           a.Remove(o.L3Site(), kTagReceiverSite, kReceiverSites) ||
           a.Remove(o.L3Site(), kTagL3SiteOpaque, kL3SiteOpaque) ||
           a.Remove(o.SenderSite(), kTagSenderSiteOpaque, kSenderOpaque) ||
           a.Remove(o.L3Site(), kTagSenderSite, kSenderSites) ||
           a.Remove(o.Range(), kTagOpaqueRouteRange, kOpaqueRouteRanges) ||
           a.Remove(o.Range(), kTagAdVplsRange, kAdVplsRanges) ||
           a.Remove(o.Range(), kTagUserDefinedAfiSafi, kAfiSafis) ||
           a.Remove(o.AfiSafi(), kTagUserDefinedRoute, kAfiSafiRoutes);
}

bool EBGPServer::EnableObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    // Only the first object named is switched, and a command that names none fails here.
    if (!CP::FirstObjectPath(command, path)) return false;
    // Anything other than the enable command switches the object off, so the caller has to pass on
    // just the two switching commands.
    const bool on = command.GetType() == kCommandEnable;
    // Null means that the path is not of this kind and the next one is tried. The parameter is
    // generic because the kinds share SetEnabled but not a type that is visible here.
    const auto take = [on](auto* object) {
        if (object == nullptr) return false;
        object->SetEnabled(on);
        return true;
    };
    const Walk w{*this, path};
    // Exactness is essential: the path of a route range also leads through its neighbour range,
    // which is tried first and would otherwise be switched in its place.
    const auto exact = [&](auto found) { return ::Finish(found, path, true); };
    const bool found =
        take(exact(w.Range())) || take(exact(w.RouteRange())) || take(exact(w.L3Site())) ||
        take(exact(w.L2Site())) || take(exact(w.VpnRouteRange())) || take(exact(w.UmhRouteRange())) ||
        take(exact(w.LabelBlock())) || take(exact(w.L2MacRange())) || take(exact(w.MplsRouteRange())) ||
        take(exact(w.ReceiverSite())) || take(exact(w.SenderSite())) || take(exact(w.OpaqueRouteRange())) ||
        take(exact(w.AdVplsRange())) || take(exact(w.AfiSafiRoute())) || take(exact(w.Segment())) ||
        take(exact(w.Evi())) || take(exact(w.Domain())) || take(exact(w.DomainMacRange())) ||
        take(exact(w.SegmentMacRange())) || take(FindEvpnIpAddress(path, true));
    if (found) event.SetMultiComponentId(command.GetMultiComponentId());
    return found;
}

// A learned-route or capability filter edit tells the event the families
// it added and removed.
bool EBGPServer::EditFilters(ConfigNeighborRange& range, const ESingleCommand& command, Event& event)
{
    const std::vector<uint32_t>& fields = command.GetPath();
    // 0 stands for an edit without fields and matches neither of the two filter IDs.
    const uint32_t field = fields.empty() ? 0 : fields.front();
    // Both lists are copied by value before the edit, because the range's own lists hold the new
    // families afterwards.
    const ConfigNeighborRange::FamilyList learned = range.GetLearnedFilters();
    const ConfigNeighborRange::FamilyList capabilities = range.GetCapabilityFilters();
    EmProto_EArchive ar = CP::OpenData(command);
    const bool taken = range.ProcessEdit(fields.begin(), fields.end(), ar);
    // The current families go first and the earlier ones second; swapping them would turn
    // additions into removals.
    if (field == kEditLearnedFilters) event.SetFilterFamilies(AsList(range.GetLearnedFilters()), AsList(learned));
    if (field == kEditCapabilityFilters) {
        event.SetCapabilitiesFilterFamilies(AsList(range.GetCapabilityFilters()), AsList(capabilities));
    }
    return taken;
}

// Edits of a range's interface reference ([3, n, 45]); an edit of the
// reference's IDs points the range's local address at the interface.
bool EBGPServer::EditInterfaceReference(const Path& path, const ESingleCommand& command)
{
    // For [3, 5, 45] the range uses two elements, and exactly one more must follow, with the
    // reference's field number at index 2.
    const Found<ConfigNeighborRange> range = Walk{*this, path}.Range();
    if (!range || path.GetLength() != range.length + 1 ||
        path.GetId(static_cast<int>(range.length)) != ConfigNeighborRange::kFieldInterfaceReference) {
        return false;
    }
    auto& reference = range.item->GetInterfaceReference();
    const std::vector<uint32_t>& fields = command.GetPath();
    EmProto_EArchive ar = CP::OpenData(command);
    if (!reference.ProcessEdit(fields.begin(), fields.end(), ar)) return false;
    // Other kinds of reference, and edits of other fields, leave the local address as it is.
    if (reference.IsDefaultKind() && !fields.empty() && fields.front() == ConfigNeighborRange::InterfaceReference::kFieldIds) {
        const uint32_t first = reference.GetFirstId();
        // The hooks hear of the interface before its address is copied, so whatever they set up on
        // the range for it is in place by then.
        Notify([&](EBGPServerHooks& h) { h.OnNeighborRangeInterface(*range.item, first); });
        range.item->CopyInterfaceAddress();
    }
    return true;
}

bool EBGPServer::EditObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    // The object's path is the parent path plus the first ID; further IDs are not edited. With no
    // parent and no ID the path stays empty and means the root.
    EmProto_EComponentId path = ids.GetParentId();
    if (ids.GetCount() != 0) path.Append(ids.GetIds().front());
    const std::vector<uint32_t>& fields = command.GetPath();
    bool taken = false;
    if (path.GetLength() == 0) {
        EmProto_EArchive ar = CP::OpenData(command);
        taken = ProcessEdit(fields.begin(), fields.end(), ar) != 0;
    } else if (ConfigNeighborRange* range = FindNeighborRange(path, true)) {
        // Ranges are handled apart from the other kinds because their filter edits also have to
        // report families to the event.
        taken = EditFilters(*range, command, event);
    } else {
        // Found and taken are kept apart: an object may exist and still refuse the edit. The
        // import-filter case below is meant for paths where no object was found.
        bool found = false;
        const auto take = [&](auto* object) {
            if (object == nullptr) return false;
            found = true;
            // A new archive is opened for the object that matched, so its read starts at the
            // beginning of the command's data.
            EmProto_EArchive ar = CP::OpenData(command);
            taken = static_cast<bool>(object->ProcessEdit(fields.begin(), fields.end(), ar));
            // True ends the search even when the edit was refused, since the path has already been
            // matched to its object.
            return true;
        };
        const Walk w{*this, path};
        // Without the exact match an edit meant for a VPN route range could end at the L3 site
        // above it.
        const auto exact = [&](auto at) { return ::Finish(at, path, true); };
        (void)(take(exact(w.RouteRange())) || take(exact(w.MplsRouteRange())) || take(exact(w.VpnRouteRange())) ||
               take(exact(w.UmhRouteRange())) || take(exact(w.L3Site())) || take(exact(w.L2Site())) ||
               take(exact(w.OpaqueRouteRange())) || take(exact(w.AdVplsRange())) || take(exact(w.AfiSafi())) ||
               take(exact(w.AfiSafiRoute())) || take(exact(w.ReceiverSite())) || take(exact(w.SenderSite())) ||
               take(exact(w.L3SiteOpaque())) || take(exact(w.SenderOpaque())) || take(exact(w.Segment())) ||
               take(exact(w.Evi())) || take(exact(w.Domain())) || take(exact(w.DomainMacRange())) ||
               take(FindEvpnIpAddress(path, true)));
        // The path has the form of range tag, range ID, filter tag and filter ID, which puts the
        // filter tag at index 2.
        if (!found && path.GetLength() == 4 && path.GetId(2) == kTagImportFilters && !fields.empty()) {
            // The range keeps no import-filter records: the value is read
            // by its type so that the edit counts as taken.
            EmProto_EArchive ar = CP::OpenData(command);
            switch (ImportFilterField(fields.front())) {
            case Dropped::kString: { std::string v; ar >> v; taken = true; break; }
            case Dropped::kInt16: { short v = 0; ar >> v; taken = true; break; }
            case Dropped::kBool: { bool v = false; ar >> v; taken = true; break; }
            case Dropped::kUInt32: { unsigned v = 0; ar >> v; taken = true; break; }
            case Dropped::kNone: break;
            }
        }
    }
    // Objects have paths of even length, tag and ID in pairs, while an interface reference has
    // three elements. Its edits therefore match nothing above and arrive here, and a refused edit
    // of an object is turned away again by the length test.
    if (!taken) taken = EditInterfaceReference(path, command);
    // The event names the objects only for an edit that was taken; otherwise its component ID is
    // not set here.
    if (taken) event.SetMultiComponentId(command.GetMultiComponentId());
    return taken;
}
