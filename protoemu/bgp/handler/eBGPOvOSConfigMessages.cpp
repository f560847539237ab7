// What the BGP handler tells the daemon of the port's configuration: one
// sender per kind of object, each sending the object's message and then
// what belongs to it, and the configuration events turned into those sends.
// The messages themselves are the codec's (EBGP::OvOSMessage).
#include <string>
#include <vector>

#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eBGPRouteConfig.h"
#include "eBGPServer.h"
#include "eConfigEventBGP.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_wire_bgp.h"

namespace EBGP {

namespace {

using Path = EmProto_EComponentId;
using Handler = OvOSProtocolHandler;

// The blob every sender of this file encodes its message into, one per
// thread: a sender hands its message to the link, which copies it, before
// any other sender encodes, and every encoder sizes the blob afresh, so one
// allocation serves message after message where a blob per message cost an
// allocation and a free each (most of what a start spent beyond encoding).
EmProto_EBlob& MessageBlob()
{
    thread_local EmProto_EBlob blob;
    return blob;
}

constexpr int kTraceDump = 7;
constexpr uint32_t kEvpnSubtree = 52;  // the child kind of Ethernet segments
constexpr unsigned kEvpnKindAt = 2;
// The longest paths of the tree (an EVPN IP address below a broadcast
// domain's MAC range) hold 12 ids.
constexpr unsigned kPathRoom = 12;

// A path in the EVPN subtree of an Ethernet segment.
bool IsEvpnPath(const Path& path)
{
    return path.GetLength() > kEvpnKindAt && path.GetId(static_cast<int>(kEvpnKindAt)) == kEvpnSubtree;
}

// An object's path, its room made first: built id by id, a path of a
// route range would otherwise grow three times.
template <class Item>
Path PathOf(const Item& item)
{
    Path path;
    path.Reserve(kPathRoom);
    item.GetIDPath(path);
    return path;
}

// The same in a path of the thread's kept with its room, for the senders
// of the objects a modify sends most (a range and its route ranges), whose
// paths cost an allocation and a free each otherwise. Each sender has its
// own (`Kind`): a route range's path is still in use while nothing else of
// its kind is sent, since no sender of one kind nests within another of
// the same kind.
template <class Kind, class Item>
const Path& KeptPathOf(const Item& item)
{
    thread_local Path path = [] {
        Path room;
        room.Reserve(kPathRoom);
        return room;
    }();
    path.Clear();
    item.GetIDPath(path);
    return path;
}

// Calls `send` for each item of a child map, in ascending id order; the
// bytes of all.
template <class Map, class Send>
unsigned EachOf(const Map& items, Send send)
{
    // Most maps of a range are empty: their size is one read, a walk's
    // first position a search of the index.
    if (items.Size() == 0) return 0;
    unsigned total = 0;
    for (auto it = items.Begin(); it != items.End(); ++it) {
        if (const auto* item = items.GetItem(it)) total += send(*item);
    }
    return total;
}

// One kind of object a path may name: its exact lookup and its sender;
// -1 when the path names no such object.
using Row = int (*)(Handler& h, EBGPServer& root, const Path& path);

template <class Item>
int Sent(const Item* item, unsigned (Handler::*send)(const Item&), Handler& h)
{
    return item != nullptr ? static_cast<int>((h.*send)(*item)) : -1;
}

int RouteRow(Handler& h, EBGPServer& r, const Path& p)
{
    const ConfigRouteRange* range = r.FindRouteRange(p);
    return range != nullptr ? static_cast<int>(h.SendRouteRange(*range, 0)) : -1;
}

// The row of an object kind whose sender takes the object alone.
template <auto Find, auto Send>
int RowOf(Handler& h, EBGPServer& r, const Path& p)
{
    return Sent((r.*Find)(p, true), Send, h);
}

using S = EBGPServer;
constexpr Row kMplsRow = RowOf<&S::FindMplsRouteRange, &Handler::SendMPLSRouteRange>;
constexpr Row kL3SiteRow = RowOf<&S::FindL3Site, &Handler::SendL3Site>;
constexpr Row kL2SiteRow = RowOf<&S::FindL2Site, &Handler::SendL2Site>;
constexpr Row kAdVplsRow = RowOf<&S::FindAdVplsRange, &Handler::SendAdVplsRange>;
constexpr Row kUserRouteRow = RowOf<&S::FindUserDefinedAfiSafiRoute, &Handler::SendUserDefinedAfiSafiRoute>;
constexpr Row kVpnRow = RowOf<&S::FindVpnRouteRange, &Handler::SendVPNRouteRange>;
constexpr Row kUmhRow = RowOf<&S::FindUmhRouteRange, &Handler::SendUMHRouteRange>;
constexpr Row kLabelBlockRow = RowOf<&S::FindL2LabelBlock, &Handler::SendL2LabelBlock>;
constexpr Row kOpaqueRow = RowOf<&S::FindOpaqueRouteRange, &Handler::SendOpaqueRouteRange>;
constexpr Row kReceiverRow = RowOf<&S::FindMcastReceiverSite, &Handler::SendReceiverSite>;
constexpr Row kSenderRow = RowOf<&S::FindMcastSenderSite, &Handler::SendSenderSite>;

int RangeRow(Handler& h, EBGPServer& r, const Path& p)
{
    const ConfigNeighborRange* range = r.FindNeighborRange(p);
    return range != nullptr ? static_cast<int>(h.SendNeighborRangeOf(*range, r)) : -1;
}

// The rows a modify walks, in the order the lookups are tried; an add
// tries AD-VPLS ranges and user-defined AFI/SAFI routes after L2 sites.
constexpr Row kSetRows[] = {RangeRow, RouteRow, kMplsRow, kL3SiteRow, kL2SiteRow, kVpnRow,
                            kUmhRow, kLabelBlockRow, kOpaqueRow, kReceiverRow, kSenderRow};
constexpr Row kAddRows[] = {RangeRow, RouteRow, kMplsRow, kL3SiteRow, kL2SiteRow, kAdVplsRow, kUserRouteRow,
                            kVpnRow, kUmhRow, kLabelBlockRow, kOpaqueRow, kReceiverRow, kSenderRow};
// An EVPN object is sent whole, with what lies below it.
constexpr Row kEvpnRows[] = {RowOf<&S::FindBgpEs, &Handler::SendEthernetSegment>,
                             RowOf<&S::FindBgpEvi, &Handler::SendEvi>,
                             RowOf<&S::FindBroadcastDomain, &Handler::SendBroadcastDomain>,
                             RowOf<&S::FindDomainMacRange, &Handler::SendEvpnMacRange>,
                             RowOf<&S::FindEvpnIpAddress, &Handler::SendEvpnIpAddress>};

// The first row that finds an object sends it; false when none did.
template <std::size_t N>
bool SendFirst(const Row (&rows)[N], Handler& h, EBGPServer& root, const Path& path)
{
    for (const Row row : rows) {
        if (row(h, root, path) >= 0) return true;
    }
    return false;
}

// After a route range's own message: its attributes with its extended
// communities, then an enable when the range is announced even with no
// routes to it.
template <class Range>
unsigned RouteRangeTail(Handler& h, const Range& range)
{
    const Path& path = KeptPathOf<Range>(range);
    unsigned total = h.SendAttributes(range.GetAttributes(), range.GetExtendedCommunities(), path);
    if (range.GetSendZeroCount()) total += h.SendEnable(path);
    return total;
}

// Each path of the list: the parent's ids and then one of the list's,
// made in one path whose last id changes.
// The path and the ids are the thread's, kept from event to event with
// their room: an event's paths cost no allocation. No sender walks a list
// within another's walk (the walks are the events'), so one pair serves.
template <class Each>
void EachPath(const EmProto_EMultiComponentId& ids, Each each)
{
    const unsigned count = ids.GetCount();
    if (count == 0) return;
    thread_local std::vector<uint32_t> last;
    thread_local Path path;
    ids.GetIds(last);
    ids.GetParentId(path);
    path.Append(last[0]);
    for (unsigned i = 0; i < count; ++i) {
        path.SetLastId(last[i]);
        each(path);
    }
}

// The path of a range's family and address-list messages, its own id
// alone: the thread's, kept with its room (a range's sends do not nest).
const Path& RangeIdPath(uint32_t id)
{
    thread_local Path path;
    if (path.GetLength() != 1) {
        path.Clear();
        path.Append(id);
    } else {
        path.SetLastId(id);
    }
    return path;
}

// The child maps a start looks into after the range's own messages, most
// of them empty: each lies apart in the range's large object, so in a start
// over thousands of ranges each size read was a cache miss of its own,
// after the other. Asked for together before the first message is encoded,
// they arrive while it is. Only for the start's walk: the range of an event
// is the one the edit before it has just written, its lines at hand, and
// there the prefetches were time of their own (some 4% of a modify's).
void PrefetchChildMaps(const ConfigNeighborRange& range)
{
    const void* const maps[] = {&range.GetMPLSRouteRanges(), &range.GetL3Sites(),
                                &range.GetL2Sites(), &range.GetAdVplsRanges(),
                                &range.GetUserDefinedAfiSafis(), &range.GetOpaqueRouteRanges(),
                                &range.GetEthernetSegments()};
    // A map's count lies within its first two lines, wherever they start.
    for (const void* map : maps) {
        __builtin_prefetch(map);
        __builtin_prefetch(static_cast<const char*>(map) + 64);
    }
}

}  // namespace

unsigned OvOSProtocolHandler::SendNeighborRangeOf(const ConfigNeighborRange& range)
{
    const EBGPServer* root = GetBGPServer();
    if (root == nullptr) return 0;
    PrefetchChildMaps(range);
    return SendNeighborRangeOf(range, *root);
}

unsigned OvOSProtocolHandler::SendNeighborRangeOf(const ConfigNeighborRange& range, const EBGPServer& root)
{
    const EBGPGlobalConfig& global = range.GetPeerType() == ConfigNeighborRange::kPeerExternal
                                         ? root.GetExternalGlobalConfig()
                                         : root.GetInternalGlobalConfig();
    // A four-byte-AS range speaks with its four-byte AS (RFC 6793) in every
    // peer-pair message, the ones events send as much as Start's.
    const uint32_t as = range.GetFourByteAs() ? global.GetLocalAs4() : global.GetLocalAs2();
    return SendNeighborRange(range, as, global.GetActiveConnect() ? 1 : 0);
}

bool OvOSProtocolHandler::IsCpf() const
{
    const EPort* port = GetPort();
    return port != nullptr && port->IsCPFMode();
}

void OvOSProtocolHandler::TraceLine(int level, const std::string& text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

void OvOSProtocolHandler::TraceLine(int level, const char* text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->Trace(level, text);
}

void OvOSProtocolHandler::TraceDump(int level, uint16_t type, const EmProto_EComponentId& path, unsigned length)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, OvOSMessage::IdMessageToString(OvOSMessage::SelectIdList(type, path), type, length));
}

// --- path senders --------------------------------------------------------------------

unsigned OvOSProtocolHandler::SendPath(uint16_t type, const EmProto_EComponentId& path)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned length = 0;
    switch (type) {
        case OV_BGP_CLEAR: length = OvOSMessage::EncodeClearMessage(message, path); break;
        case OV_BGP_ENABLE: length = OvOSMessage::EncodeEnableMessage(message, path); break;
        default: length = OvOSMessage::EncodeDisableMessage(message, path); break;
    }
    if (length == 0) return 0;
    TraceDump(kTraceDump, type, path, length);
    SendMessage(message);
    return length;
}

unsigned OvOSProtocolHandler::SendClear(const EmProto_EComponentId& path)
{
    return SendPath(OV_BGP_CLEAR, path);
}

unsigned OvOSProtocolHandler::SendDisable(const EmProto_EComponentId& path)
{
    return SendPath(OV_BGP_DISABLE, path);
}

unsigned OvOSProtocolHandler::SendEnable(const EmProto_EComponentId& path)
{
    if (!IsEvpnPath(path)) return SendPath(OV_BGP_ENABLE, path);
    // The daemon takes an EVPN object whole; there is no enable of one.
    EBGPServer* root = GetBGPServer();
    if (root == nullptr) return 0;
    for (const Row row : kEvpnRows) {
        const int sent = row(*this, *root, path);
        if (sent >= 0) return static_cast<unsigned>(sent);
    }
    return 0;
}

// --- attributes ----------------------------------------------------------------------

unsigned OvOSProtocolHandler::SendAttributes(const ConfigAttributes& a, const ExtendedCommunities& extended,
                                             const EmProto_EComponentId& path)
{
    unsigned total = 0;
    EmProto_EBlob& message = MessageBlob();
    if (a.GetCommunitiesPresent()) {
        total += Emit(message, OvOSMessage::EncodeCommunitiesMessage(message, path, a),
                      [&] { return OvOSMessage::DumpCommunitiesMessage(path, a); });
    }
    if (a.GetClusterListPresent()) {
        total += Emit(message, OvOSMessage::EncodeClusterListMessage(message, path, a),
                      [&] { return OvOSMessage::DumpClusterListMessage(path, a); });
    }
    if (a.GetAsPathPresent()) {
        total += Emit(message, OvOSMessage::EncodeAsPathMessage(message, path, a),
                      [&] { return OvOSMessage::DumpAsPathMessage(path, a); });
    }
    if (!extended.empty()) {
        total += Emit(message, OvOSMessage::EncodeExtendedCommunitiesMessage(message, path, extended),
                      [&] { return OvOSMessage::DumpExtendedCommunitiesMessage(path, extended); });
    }
    return total;
}

// --- the neighbour range and its subtree -----------------------------------------------

unsigned OvOSProtocolHandler::SendFamily(uint16_t type, uint8_t operation, uint32_t rangeId,
                                         const EmProto_eHal::EmProto_ConfigAddressFamilyId& f)
{
    return SendFamily(type, operation, Path(std::vector<uint32_t>{rangeId}), f);
}

namespace {

// A family's message in `message`: its length, 0 when the encoder refused
// it. The learned-route registration carries the family's filter byte, the
// capability messages its capability byte.
unsigned EncodeFamily(EmProto_EBlob& message, uint16_t type, uint8_t operation, const EmProto_EComponentId& ids,
                      const EmProto_eHal::EmProto_ConfigAddressFamilyId& f)
{
    const bool registration = type == OV_BGP_REGISTER_FOR_MESSAGE;
    const bool set = operation == OV_BGP_FILTER_SET;
    if (registration && set) {
        return OvOSMessage::EncodeSetFilterMessage(message, ids, f.GetAfi(), f.GetSafi(), f.GetOption3());
    }
    if (registration) return OvOSMessage::EncodeResetFilterMessage(message, ids, f.GetAfi(), f.GetSafi());
    if (set) {
        return OvOSMessage::EncodeSetCapabilitiesFilterMessage(message, ids, f.GetAfi(), f.GetSafi(), f.GetOption2());
    }
    return OvOSMessage::EncodeResetCapabilitiesFilterMessage(message, ids, f.GetAfi(), f.GetSafi(), f.GetOption2());
}

}  // namespace

unsigned OvOSProtocolHandler::SendFamily(uint16_t type, uint8_t operation, const EmProto_EComponentId& ids,
                                         const EmProto_eHal::EmProto_ConfigAddressFamilyId& f)
{
    EmProto_EBlob& message = MessageBlob();
    const bool registration = type == OV_BGP_REGISTER_FOR_MESSAGE;
    const bool set = operation == OV_BGP_FILTER_SET;
    return Emit(message, EncodeFamily(message, type, operation, ids, f), [&] {
        if (registration && set) return OvOSMessage::SetFilterMessageToString(ids, f.GetAfi(), f.GetSafi()) + "\n";
        if (registration) return OvOSMessage::ResetFilterMessageToString(ids, f.GetAfi(), f.GetSafi());
        if (set) return OvOSMessage::SetCapabilitiesFilterMessageToString(ids, f.GetAfi(), f.GetSafi()) + "\n";
        return OvOSMessage::ResetCapabilitiesFilterMessageToString(ids, f.GetAfi(), f.GetSafi());
    });
}

unsigned OvOSProtocolHandler::SendFamilies(uint16_t type, uint8_t operation, const EmProto_EComponentId& ids,
                                           const std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>& families)
{
    if (families.empty()) return 0;
    unsigned total = 0;
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(kTraceDumpLevel)) {
        for (const auto& family : families) total += SendFamily(type, operation, ids, family);
        return total;
    }
    // With the dumps off (and so the headers' trace), the step of the sends
    // is looked up once for the list: a range's families are most of its
    // messages (eight capability families by default), each of a few bytes.
    const SendStep step = StepOf(false);
    EmProto_EBlob& message = MessageBlob();
    for (const auto& family : families) {
        const unsigned length = EncodeFamily(message, type, operation, ids, family);
        if (length == 0) continue;
        step.Send(message);
        total += length;
    }
    return total;
}

unsigned OvOSProtocolHandler::SendNeighborRange(const ConfigNeighborRange& range, uint32_t localAs, uint8_t active,
                                                const void*)
{
    EmProto_EBlob& message = MessageBlob();
    const bool isActive = active != 0;
    unsigned total = Emit(message, OvOSMessage::EncodePeerPairMessage(message, range, localAs, isActive),
                          [&] { return OvOSMessage::DumpPeerPairMessage(range, localAs, isActive); });
    const BGPLSConfigAttributes& ls = range.GetBgpLsAttributes();
    total += SendAttributes(ls, ls.GetExtendedCommunities(), KeptPathOf<ConfigNeighborRange>(range));
    // The peer messages' list is the thread's, kept with its room from
    // range to range (a range's sends do not nest).
    thread_local std::vector<EmProto_EBlob> peers;
    peers.clear();
    OvOSMessage::EncodePeerInterfaceMessages(peers, range);
    for (EmProto_EBlob& peer : peers) {
        total += static_cast<unsigned>(peer.GetSize());
        SendMessage(peer);
    }
    total += EachOf(range.GetRouteRanges(), [&](const ConfigRouteRange& r) { return SendRouteRange(r, 0); });
    total += EachOf(range.GetMPLSRouteRanges(), [&](const ConfigMPLSRouteRange& r) { return SendMPLSRouteRange(r); });
    total += EachOf(range.GetL3Sites(), [&](const ConfigL3Site& s) { return SendL3Site(s); });
    total += EachOf(range.GetL2Sites(), [&](const ConfigL2Site& s) { return SendL2Site(s); });
    total += EachOf(range.GetAdVplsRanges(), [&](const ConfigAdVplsRange& r) { return SendAdVplsRange(r); });
    total += EachOf(range.GetUserDefinedAfiSafis(),
                    [&](const ConfigUserDefinedAfiSafi& u) { return SendUserDefinedAfiSafi(u); });
    total +=
        EachOf(range.GetOpaqueRouteRanges(), [&](const ConfigOpaqueRouteRange& r) { return SendOpaqueRouteRange(r); });
    total += EachOf(range.GetEthernetSegments(), [&](const ConfigBGPES& s) { return SendEthernetSegment(s); });
    // The range's own id, the path of its family and address-list messages.
    const Path& id = RangeIdPath(range.GetLocalId());
    total += SendFamilies(OV_BGP_REGISTER_FOR_MESSAGE, OV_BGP_FILTER_SET, id, range.GetLearnedFilters());
    total += SendFamilies(OV_BGP_CAPABILITIES, OV_BGP_FILTER_SET, id, range.GetCapabilityFilters());
    if (!range.GetPrefixFilters().empty()) {
        const unsigned length = OvOSMessage::EncodeSetPeerAddressListMessage(message, id, range.GetPrefixFilters());
        if (length != 0) {
            SendMessage(message);
            total += length;
        }
    }
    return total;
}

// --- route ranges ----------------------------------------------------------------------

unsigned OvOSProtocolHandler::SendRouteRange(const ConfigRouteRange& range, uint8_t refresh)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeRouteRangeMessage(message, range, refresh),
                          [&] { return OvOSMessage::DumpRouteRangeMessage(range); });
    return total + RouteRangeTail(*this, range);
}

unsigned OvOSProtocolHandler::SendMPLSRouteRange(const ConfigMPLSRouteRange& range)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeMplsRouteRangeMessage(message, range),
                          [&] { return OvOSMessage::DumpMplsRouteRangeMessage(range); });
    return total + RouteRangeTail(*this, range);
}

unsigned OvOSProtocolHandler::SendVPNRouteRange(const ConfigVPNRouteRange& range)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeVpnRouteRangeMessage(message, range),
                          [&] { return OvOSMessage::DumpVpnRouteRangeMessage(range); });
    return total + RouteRangeTail(*this, range);
}

unsigned OvOSProtocolHandler::SendUMHRouteRange(const ConfigUmhSelectionRouteRange& range)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeUmhRouteRangeMessage(message, range),
                          [&] { return OvOSMessage::DumpUmhRouteRangeMessage(range); });
    return total + RouteRangeTail(*this, range);
}

// --- sites and the other ranges ----------------------------------------------------------

unsigned OvOSProtocolHandler::SendL3Site(const ConfigL3Site& site)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeL3SiteMessage(message, site),
                          [&] { return OvOSMessage::DumpL3SiteMessage(site); });
    total += EachOf(site.GetVPNRouteRanges(), [&](const ConfigVPNRouteRange& r) { return SendVPNRouteRange(r); });
    total += EachOf(site.GetUmhSelectionRouteRanges(),
                    [&](const ConfigUmhSelectionRouteRange& r) { return SendUMHRouteRange(r); });
    total += EachOf(site.GetReceiverSites(), [&](const ConfigMcastReceiverSite& s) { return SendReceiverSite(s); });
    total += EachOf(site.GetSenderSites(), [&](const ConfigMcastSenderSite& s) { return SendSenderSite(s); });
    return total;
}

unsigned OvOSProtocolHandler::SendReceiverSite(const ConfigMcastReceiverSite& site)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeMcastReceiverSiteMessage(message, site, IsCpf()),
                [&] { return OvOSMessage::DumpMcastReceiverSiteMessage(site); });
}

unsigned OvOSProtocolHandler::SendSenderSite(const ConfigMcastSenderSite& site)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeMcastSenderSiteMessage(message, site, IsCpf()),
                [&] { return OvOSMessage::DumpMcastSenderSiteMessage(site); });
}

unsigned OvOSProtocolHandler::SendL2Site(const ConfigL2Site& site)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeL2SiteMessage(message, site),
                          [&] { return OvOSMessage::DumpL2SiteMessage(site); });
    total += EachOf(site.GetLabelBlocks(), [&](const ConfigL2LabelBlock& b) { return SendL2LabelBlock(b); });
    return total;
}

unsigned OvOSProtocolHandler::SendL2LabelBlock(const ConfigL2LabelBlock& block)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeL2LabelBlockMessage(message, block),
                [&] { return OvOSMessage::DumpL2LabelBlockMessage(block); });
}

unsigned OvOSProtocolHandler::SendOpaqueRouteRange(const ConfigOpaqueRouteRange& range)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeOpaqueRouteRangeMessage(message, range),
                [&] { return OvOSMessage::DumpOpaqueRouteRangeMessage(range); });
}

unsigned OvOSProtocolHandler::SendAdVplsRange(const ConfigAdVplsRange& range)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeAdVplsMessage(message, range),
                [&] { return OvOSMessage::DumpAdVplsMessage(range); });
}

unsigned OvOSProtocolHandler::SendUserDefinedAfiSafi(const ConfigUserDefinedAfiSafi& pair)
{
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeUserDefinedAfiSafiMessage(message, pair),
                          [&] { return OvOSMessage::DumpUserDefinedAfiSafiMessage(pair); });
    total += EachOf(pair.GetRoutes(),
                    [&](const ConfigUserDefinedAfiSafiRoute& r) { return SendUserDefinedAfiSafiRoute(r); });
    return total;
}

unsigned OvOSProtocolHandler::SendUserDefinedAfiSafiRoute(const ConfigUserDefinedAfiSafiRoute& route)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(message, route),
                [&] { return OvOSMessage::DumpUserDefinedAfiSafiRouteMessage(route); });
}

// --- EVPN ----------------------------------------------------------------------------

unsigned OvOSProtocolHandler::SendEthernetSegment(const ConfigBGPES& segment)
{
    if (!segment.IsEnabled()) {
        TraceLine(kTraceDump, "Ethernet Segment Message is disabled\n");
        return 0;
    }
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeEvpnSegmentMessage(message, segment),
                          [] { return std::string("Send Ethernet Segment Message\n"); });
    if (total == 0) return 0;
    const Path path = PathOf(segment);
    if (const ExtendedConfigAttributes* a = segment.GetSegmentAttributes()) {
        total += SendAttributes(*a, a->GetExtendedCommunities(), path);
    }
    const ConfigBGPEVPNMACAddressRange* own = segment.GetSegmentMacRange();
    if (segment.GetEvpnType() == ConfigBGPES::kEvpnTypePbb && own != nullptr) {
        total += EachOf(own->GetIPAddresses(), [&](const ConfigBGPEVPNIPAddress& a) { return SendEvpnIpAddress(a); });
    }
    total += EachOf(segment.GetInstances(), [&](const ConfigBGPEVI& evi) { return SendEvi(evi); });
    return total;
}

unsigned OvOSProtocolHandler::SendEvi(const ConfigBGPEVI& evi)
{
    if (!evi.IsEnabled()) return 0;
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeEvpnEviMessage(message, evi),
                          [] { return std::string("Send EVI Message\n"); });
    if (total == 0) return 0;
    total += SendAttributes(evi.GetAttributes(), evi.GetAttributes().GetExtendedCommunities(), PathOf(evi));
    total += EachOf(evi.GetDomains(), [&](const ConfigBGPBroadCastDomain& d) { return SendBroadcastDomain(d); });
    return total;
}

unsigned OvOSProtocolHandler::SendBroadcastDomain(const ConfigBGPBroadCastDomain& domain)
{
    if (!domain.IsEnabled()) return 0;
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeEvpnBroadcastDomainMessage(message, domain),
                          [] { return std::string("Send Broadcast Domain Message\n"); });
    if (total == 0) return 0;
    // In PBB-EVPN the customer MACs are learned in the data plane (RFC
    // 7623 section 6), never advertised.
    const ConfigBGPEVI* evi = domain.GetParent();
    if (evi == nullptr || !evi->IsPbbEvpn()) {
        total +=
            EachOf(domain.GetMacRanges(), [&](const ConfigBGPEVPNMACAddressRange& r) { return SendEvpnMacRange(r); });
    }
    return total;
}

unsigned OvOSProtocolHandler::SendEvpnMacRange(const ConfigBGPEVPNMACAddressRange& range)
{
    if (!range.IsEnabled()) return 0;
    const ConfigBGPBroadCastDomain* domain = range.GetParentDomain();
    const ConfigBGPEVI* evi = domain != nullptr ? domain->GetParent() : nullptr;
    if (evi != nullptr && evi->IsPbbEvpn()) {
        TraceLine(kTraceDump, "Not sending Local Mac Range Message in PBB-EVPN mode\n");
        return 0;
    }
    // A group or broadcast address is no station to advertise (RFC 7432
    // section 7.2 carries unicast MACs only).
    const EmProto_EBlob& start = range.GetMacRange().GetStart().GetBlob();
    if (start.GetSize() > 0) {
        const unsigned char* b = start.GetData();
        bool broadcast = start.GetSize() >= 6;
        for (unsigned i = 0; broadcast && i < 6; ++i) broadcast = b[i] == 0xFF;
        if (broadcast || (b[0] & 0x01) != 0) return 0;
    }
    EmProto_EBlob& message = MessageBlob();
    unsigned total = Emit(message, OvOSMessage::EncodeEvpnMacRangeMessage(message, range),
                          [] { return std::string("Send Local Mac Range Message\n"); });
    if (total == 0) return 0;
    total += SendAttributes(range.GetAttributes(), range.GetAttributes().GetExtendedCommunities(), PathOf(range));
    total += EachOf(range.GetIPAddresses(), [&](const ConfigBGPEVPNIPAddress& a) { return SendEvpnIpAddress(a); });
    return total;
}

unsigned OvOSProtocolHandler::SendEvpnIpAddress(const ConfigBGPEVPNIPAddress& address)
{
    EBGPServer* root = GetBGPServer();
    if (!address.IsEnabled() || root == nullptr) return 0;
    const bool cpf = IsCpf();
    const Path path = cpf ? address.GetStoredPath() : PathOf(address);
    if (!cpf) {
        const ConfigBGPES* segment = root->FindBgpEs(path, false);
        if (segment == nullptr) return 0;
        const bool pbb = segment->GetEvpnType() == ConfigBGPES::kEvpnTypePbb;
        switch (path.GetLength()) {
            case 12:  // under a broadcast domain's MAC range
                if (pbb) {
                    TraceLine(kTraceDump, "Not sending IP Message in PBB-EVPN mode\n");
                    return 0;
                }
                break;
            case 8:  // under the segment's own MAC range
                if (!pbb) {
                    TraceLine(kTraceDump, "Not sending IP Message in EVPN mode\n");
                    return 0;
                }
                break;
            case 6: break;
            default: return 0;
        }
    } else if (path.GetLength() != 12 && path.GetLength() != 8 && path.GetLength() != 6) {
        return 0;
    }
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeEvpnIpAddressMessage(message, address, cpf),
                [] { return std::string("Send IP Message\n"); });
}

// --- configuration events ------------------------------------------------------------

void OvOSProtocolHandler::SendSet(const EmProto_EMultiComponentId& ids)
{
    EBGPServer* root = GetBGPServer();
    if (root == nullptr) return;
    EachPath(ids, [&](const Path& path) { SendFirst(kSetRows, *this, *root, path); });
}

void OvOSProtocolHandler::SendAdd(const EmProto_EMultiComponentId& ids, bool withEvpn)
{
    EBGPServer* root = GetBGPServer();
    if (root == nullptr) return;
    EachPath(ids, [&](const Path& path) {
        if (!SendFirst(kAddRows, *this, *root, path) && withEvpn) SendFirst(kEvpnRows, *this, *root, path);
    });
}

void OvOSProtocolHandler::SendRemove(const EmProto_EMultiComponentId& ids, bool fromRemove)
{
    if (GetBGPServer() == nullptr) return;
    // The daemon forgets a cleared object with its subtree; an EVPN object
    // is withdrawn instead, and only when it goes.
    EachPath(ids, [&](const Path& path) {
        if (!IsEvpnPath(path)) {
            SendClear(path);
        } else if (fromRemove) {
            SendDisable(path);
        }
    });
}

void OvOSProtocolHandler::SendEnableDisable(const EmProto_EMultiComponentId& ids, bool enable)
{
    if (GetBGPServer() == nullptr) return;
    EachPath(ids, [&](const Path& path) { enable ? SendEnable(path) : SendDisable(path); });
}

void OvOSProtocolHandler::HandleEdit(EmProto_eHal::EmProto_ConfigEvent& event)
{
    auto* bgp = dynamic_cast<EmProto_eHal::ConfigEventBGP*>(&event);
    if (bgp == nullptr || GetBGPServer() == nullptr) return;
    Path first;
    if (!bgp->GetMultiComponentId().GetComponentId(0, first) || first.GetLength() < 2) return;
    const uint32_t range = first.GetId(1);
    // The lists are what the edit changed: an edit that only adds or only
    // removes families changes the daemon's registrations too, so every
    // entry is sent whatever the event's changed flags say.
    for (const auto& f : bgp->GetRemovedFilterFamilies()) {
        SendFamily(OV_BGP_REGISTER_FOR_MESSAGE, OV_BGP_FILTER_RESET, range, f);
    }
    for (const auto& f : bgp->GetAddedFilterFamilies()) {
        SendFamily(OV_BGP_REGISTER_FOR_MESSAGE, OV_BGP_FILTER_SET, range, f);
    }
    for (const auto& f : bgp->GetRemovedCapabilitiesFilterFamilies()) {
        SendFamily(OV_BGP_CAPABILITIES, OV_BGP_FILTER_RESET, range, f);
    }
    for (const auto& f : bgp->GetAddedCapabilitiesFilterFamilies()) {
        SendFamily(OV_BGP_CAPABILITIES, OV_BGP_FILTER_SET, range, f);
    }
}

int OvOSProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    TraceLine(kTraceDump, "ProcessConfigEvent just came in\n");
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
        case 2:
            TraceLine(kTraceDump, "Callin Set Componenets\n");
            SendSet(ids);
            break;
        case 3:
            SendRemove(ids, false);
            SendAdd(ids, false);
            TraceLine(kTraceDump, "Callin Enable Componenets\n");
            SendEnableDisable(ids, true);
            break;
        case 4:
            TraceLine(kTraceDump, "Callin Disable Componenets\n");
            SendEnableDisable(ids, false);
            break;
        case 5:
            TraceLine(kTraceDump, "Callin Add Componenets\n");
            SendAdd(ids, true);
            break;
        case 6:
            TraceLine(kTraceDump, "Callin Remove Componenets\n");
            SendRemove(ids, true);
            break;
        case 7:
            TraceLine(kTraceDump, "Edit handling\n");
            HandleEdit(event);
            break;
        default: return 0;
    }
    return 1;
}

// --- client-triggered sends ------------------------------------------------------------

int OvOSProtocolHandler::SendRouteRefresh(const std::list<EmProto_EMultiComponentId>& list)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(kTraceLowDebug)) {
        trace->TraceString(kTraceDump, "Number of MultiComponent Ids " + std::to_string(list.size()) + "\n");
    }
    EBGPServer* root = GetBGPServer();
    if (root == nullptr) return 0;
    for (const EmProto_EMultiComponentId& ids : list) {
        EachPath(ids, [&](const Path& path) {
            if (trace != nullptr && trace->IsLevelEnabled(kTraceDump)) {
                trace->TraceString(kTraceDump, "Received Route Refresh for " + path.ToString() + "\n");
            }
            const ConfigRouteRange* range = root->FindRouteRange(path);
            if (range == nullptr || !range->GetEnabled()) return;
            SendRouteRange(*range, 1);
            EmProto_EBlob& message = MessageBlob();
            if (OvOSMessage::EncodeRouteRefreshMessage(message, path) != 0) SendMessage(message);
        });
    }
    return 0;
}

unsigned OvOSProtocolHandler::SendSwitchToSPmsi(const EmProto_EComponentId& path)
{
    EmProto_EBlob& message = MessageBlob();
    return Emit(message, OvOSMessage::EncodeSwitchToSPmsiMessage(message, path),
                [] { return std::string("Send Switch to S-PMSI Message\n"); });
}

}  // namespace EBGP
