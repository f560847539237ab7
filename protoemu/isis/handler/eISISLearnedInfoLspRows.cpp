// The layer-3 learned-information rows of one level's database: every
// learned LSP's IPv4 and IPv6 prefixes with their segment-routing labels,
// its SR adjacencies (MPLS adjacency SIDs or SRv6 End.X SIDs) and its SRv6
// End SIDs.
#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <optional>

#include "ECPFEmLearnedInfoDB.h"
#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISLearnedInfoCells.h"
#include "eISISLearnedInfoSupport.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocol.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISSubClvCodePoints.h"
#include "ePort.h"

using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using namespace EISISLearnedCells;

namespace {

// An SR identifier as a label, or the blank when none can be worked out.
class LabelMaker {
public:
    // The form picks the lookup Label uses for an index: 0 asks GetSRGBLabel and 1 asks
    // GetSRCapNewLabel. With another form an index has no label and shows as the blank.
    explicit LabelMaker(uint32_t form) : m_form(form) {}
    // Not owned. BuildLearnedLSPRows points it at a local capability of its own and sets it again
    // when the originator changes, so it must not be used once that local is gone. Null means that
    // no label range is known.
    const EISISClvRouterCapability* capability = nullptr;

    // With the V flag set the identifier is itself the value and is shown as it stands, with no
    // capability needed. Without it the identifier is an index that the capability must map; an
    // index it does not find gives the blank, not a label of 0.
    MVValue Label(uint32_t sid, uint8_t flags) const
    {
        if ((flags & EISISPrefixSidValue::kV) != 0) return Number(sid);
        if (capability == nullptr) return Blank();
        bool found = false;
        uint32_t label = 0;
        if (m_form == 0) {
            label = capability->GetSRGBLabel(sid, found);
        } else if (m_form == 1) {
            label = capability->GetSRCapNewLabel(sid, found);
        }
        return found ? Number(label) : Blank();
    }

private:
    uint32_t m_form;
};

// The prefix `count` networks of its length further on.
void Advance(std::array<uint8_t, 16>& address, unsigned width, unsigned prefixLength, uint32_t count)
{
    // A length of 0 leaves no network part to count in, and one beyond the width would reach past
    // the address, so both leave the address as it is.
    if (prefixLength == 0 || prefixLength > width * 8) return;
    const unsigned bit = prefixLength - 1;  // the lowest bit of the network part
    // The count is shifted left by up to 7 bits, which can take a 32-bit value to 39 bits, hence
    // the wider carry.
    uint64_t carry = count;
    int byte = static_cast<int>(bit / 8);
    const unsigned shift = 7 - bit % 8;
    carry <<= shift;
    for (; byte >= 0 && carry != 0; --byte) {
        carry += address[static_cast<std::size_t>(byte)];
        address[static_cast<std::size_t>(byte)] = static_cast<uint8_t>(carry & 0xFF);
        carry >>= 8;
    }
}

MVValue AddressCell(const std::array<uint8_t, 16>& address, unsigned width)
{
    if (width == 4) {
        return Number(static_cast<uint32_t>(address[0]) << 24 | static_cast<uint32_t>(address[1]) << 16 |
                      static_cast<uint32_t>(address[2]) << 8 | address[3]);
    }
    return Bytes128(address.data(), 16);
}

// What the row builders share while BuildLearnedLSPRows goes through the LSPs of one level. The
// four rows are working rows: the caller empties them for each LSP and fills the common cells of
// v4 and v6, and the builders then overwrite the cells that differ from row to row. The references
// must outlive the walk.
struct Walk {
    ECPFEmLearnedInfoDB& info;
    uint32_t level;
    const LabelMaker& labels;
    ECPFEmLearnedInfoRow v4;
    ECPFEmLearnedInfoRow v6;
    ECPFEmLearnedInfoRow adjacency;
    ECPFEmLearnedInfoRow srv6;
    // Across the call.
    EIsisPseudonodeId previousNeighbour;
    std::array<uint8_t, 16> previousLocator{};
    uint8_t previousLocatorSize = 0;

    // Writes the same four cells on each call, so nothing of the prefix before remains, and leaves
    // the LSP's own cells (system, sequence number, age and so on) as the caller set them.
    void PrefixRow(ECPFEmLearnedInfoRow& row, const char* table, const MVValue& prefix, uint32_t length,
                   uint32_t metric, const MVValue& label)
    {
        row.SetValue("ipPrefix", prefix);
        row.SetValue("mask", Number(length));
        row.SetValue("metric", Number(metric));
        row.SetValue("sid_label", label);
        info.AddRow(table, row);
    }

    // The type code is compared before the cast because the class alone does not tell the CLVs
    // apart: plain and multi-topology IPv6 reachability are both read here as
    // EISISClvIPv6Reachability and differ by the `type` passed in.
    template <class Clv, class Sid>
    void RouteRows(const EISISBaseLinkState& pdu, uint32_t type, ECPFEmLearnedInfoRow& row, const char* table)
    {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            const auto* reach = clv->GetType() == type ? dynamic_cast<const Clv*>(clv.Get()) : nullptr;
            if (reach == nullptr) continue;
            for (unsigned i = 0; i < reach->GetCount(); ++i) {
                // A new RouteData for each index, so that no sub-CLV of the route before can lend
                // its SID to this one.
                typename Clv::RouteData route;
                reach->GetRoute(i, route);
                // The last prefix SID decides; a route without one shows
                // the blank.
                MVValue label = Blank();
                for (unsigned k = 0; route.GetSubClv(k) != nullptr; ++k) {
                    const auto* sid = dynamic_cast<const Sid*>(route.GetSubClv(k));
                    // A later SID replaces the label even when it resolves to the blank, so an
                    // earlier label does not survive it.
                    if (sid != nullptr) label = labels.Label(sid->value.sid, sid->value.flags);
                }
                PrefixRow(row, table, Address(route.prefix), route.prefixLength, route.metric, label);
            }
        }
    }

    // The narrow IPv4 reachability CLVs, internal and external, share a base class and are read
    // through it. They bring no SID to these rows, so the label is the blank; the up/down and
    // external values are read but not shown.
    template <class Clv>
    void ReachabilityRows(const EISISBaseLinkState& pdu)
    {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            const EISISClvIpReachability* reach = EISISClvRows::As<Clv>(clv.Get());
            if (reach == nullptr) continue;
            for (unsigned i = 0; i < reach->GetCount(); ++i) {
                EmProto_EIPAddress address;
                uint8_t length = 0, metric = 0, upDown = 0, external = 0;
                reach->GetAddress(i, address, length, metric, upDown, external);
                PrefixRow(v4, kIPv4Prefixes, Address(address), length, metric, Blank());
            }
        }
    }

    // One row per value of the binding's range.
    void BindingRows(const EISISClvSIDLabelBinding& binding)
    {
        // The F flag gives the address family, and with it the width, the working row and the
        // table for all rows of the binding.
        const bool ipv6 = (binding.flags & EISISClvSIDLabelBinding::kF) != 0;
        const unsigned width = ipv6 ? 16 : 4;
        std::array<uint8_t, 16> prefix{};
        // The prefix may hold fewer bytes than the address; those left out stay zero, and bytes
        // past the width are ignored.
        for (std::size_t i = 0; i < binding.prefix.size() && i < width; ++i) prefix[i] = binding.prefix[i];
        // Held to the address width because Advance leaves the address alone for a longer length,
        // and each row of the range would then show the same prefix. An IPv4 length of 40 becomes
        // 32.
        const unsigned length = binding.prefixLength > width * 8 ? width * 8 : binding.prefixLength;
        for (uint32_t k = 0; k < binding.range; ++k) {
            std::array<uint8_t, 16> stepped = prefix;
            Advance(stepped, width, length, k);
            const MVValue label = binding.hasPrefixSid ? labels.Label(binding.prefixSid.value.sid + k,
                                                                      binding.prefixSid.value.flags)
                                                       : Blank();
            // The binding has no metric of its own here; its weight fills that column.
            PrefixRow(ipv6 ? v6 : v4, ipv6 ? kIPv6Prefixes : kIPv4Prefixes, AddressCell(stepped, width), length,
                      binding.weight, label);
        }
    }
};

// Writes all four length cells in both cases, since the row is used again and would otherwise show
// the lengths of the SID before. The names and the values below are matched by position, so their
// order must stay the same.
void SetStructure(ECPFEmLearnedInfoRow& row, const EISISSRv6SidCommon* sid)
{
    const char* names[] = {"locatorBlockLength", "locatorNodeLength", "functionLength", "argumentLength"};
    if (sid == nullptr || !sid->structurePresent) {
        for (const char* name : names) row.SetValue(name, NotApplicable());
        return;
    }
    const uint8_t values[] = {sid->structure.locatorBlockLength, sid->structure.locatorNodeLength,
                              sid->structure.functionLength, sid->structure.argumentLength};
    for (int i = 0; i < 4; ++i) row.SetValue(names[i], Number(values[i]));
}

// --- SR adjacencies and SRv6 SIDs ------------------------------------------------------------

void BuildSrv6AdjacencyRows(ECPFEmLearnedInfoDB& info, ECPFEmLearnedInfoRow& row, const EISISBaseLinkState& pdu,
                            uint32_t level, const EISISSubClvCodePoints& codes, EIsisPseudonodeId& previous)
{
    const EIsisLspId& id = pdu.GetLspId();
    // The system ID and fragment appear on the LSP's first row and are blank on the rest, so the
    // rows read as one group. The flag drops only after a row is added.
    bool first = true;
    auto addRow = [&](const EIsisPseudonodeId& neighbour, const char* linkType, const EISISSubClvSRv6EndXSID* sid,
                      uint32_t mtId) {
        row.SetValue("nodeSystemId", first ? SystemId(id.GetSystemId()) : Blank());
        row.SetValue("lspIndex", first ? Number(id.GetFragment()) : Blank());
        // Repeated neighbours are blanked, but the first row of an LSP names its neighbour even
        // when the LSP before ended with the same one. That is why `first` is tested as well as
        // `previous`, which lasts across LSPs.
        if (!first && neighbour == previous) {
            row.SetValue("ngbrNodeSystemId", Blank());
        } else {
            row.SetValue("ngbrNodeSystemId", SystemId(neighbour.GetSystemId()));
            previous = neighbour;
        }
        row.SetValue("linkType", Text(linkType));
        row.SetValue("mplsSid", NotApplicable());
        if (sid != nullptr) {
            row.SetValue("srv6Sid", Bytes128(sid->sid, 16));
            // The behaviour is kept in network byte order and must be swapped before it is
            // formatted.
            row.SetValue("function", Text(EISISProtocolHandler::FormatSRv6EndpointBehavior(ntohs(sid->endpointBehavior))));
        } else {
            row.SetValue("srv6Sid", NotApplicable());
            row.SetValue("function", NotApplicable());
        }
        row.SetValue("mtId", Number(mtId));
        SetStructure(row, sid);
        row.SetValue("learnedVia", Number(level));
        info.AddRow(kSRAdjacencies, row);
        first = false;
    };
    const uint32_t mtType = EISISClvRows::CodeOf<EISISClvMTExISReachability>();
    // The LSP is gone through once per type, so its plain neighbours come before its
    // multi-topology ones whatever their order in the LSP. This order also decides which
    // neighbours follow one another and are blanked.
    for (uint32_t type : {EISISClvRows::CodeOf<EISISClvExISReachability>(), mtType}) {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            const auto* reach =
                clv->GetType() == type ? dynamic_cast<const EISISClvExISReachability*>(clv.Get()) : nullptr;
            if (reach == nullptr) continue;
            uint32_t mtId = 0;
            if (type == mtType) {
                if (const auto* mt = dynamic_cast<const EISISClvMTExISReachability*>(reach)) {
                    // The topology ID is the low 12 bits; the upper four are cut off, so 0x2002
                    // gives 2. Plain reachability stays at topology 0.
                    mtId = mt->GetTopologyId() & 0x0FFF;
                }
            }
            for (unsigned i = 0; i < reach->GetCount(); ++i) {
                EISISClvExISReachability::NeighborData entry;
                reach->GetNeighbor(i, entry);
                // A neighbour with no sub-CLVs still gets one row without a SID, its link type
                // taken from the circuit: 0 is point-to-point, anything else a pseudonode and so
                // broadcast. With sub-CLVs present, rows come from the End.X SIDs among them.
                if (entry.subClvs.empty()) {
                    addRow(entry.neighborId, entry.neighborId.GetCircuit() == 0 ? "Point-To-Point" : "Broadcast",
                           nullptr, mtId);
                    continue;
                }
                for (unsigned k = 0; entry.GetSubClv(k) != nullptr; ++k) {
                    const ESubClvExISReachability* sub = entry.GetSubClv(k);
                    const char* linkType = nullptr;
                    // The two SID codes come from the current code points, not from constants, so
                    // they are compared at run time. The code gives the link type, and both kinds
                    // are then read through the same class.
                    if (sub->GetType() == codes.srv6EndXSidType) {
                        linkType = "Point-To-Point";
                    } else if (sub->GetType() == codes.srv6LanEndXSidType) {
                        linkType = "Broadcast";
                    }
                    const auto* sid = linkType != nullptr ? dynamic_cast<const EISISSubClvSRv6EndXSID*>(sub) : nullptr;
                    if (sid != nullptr) addRow(entry.neighborId, linkType, sid, mtId);
                }
            }
        }
    }
}

void BuildSrv6SidRows(ECPFEmLearnedInfoDB& info, ECPFEmLearnedInfoRow& row, const EISISBaseLinkState& pdu,
                      const EISISSubClvCodePoints& codes, std::array<uint8_t, 16>& previousLocator,
                      uint8_t& previousSize)
{
    const EIsisLspId& id = pdu.GetLspId();
    bool first = true;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* locators = clv->GetType() == codes.srv6LocatorType
                                   ? dynamic_cast<const EISISClvSRv6LocatorTlv*>(clv.Get())
                                   : nullptr;
        if (locators == nullptr) continue;
        // Swapped to host order first and masked afterwards; the other way round the mask would
        // cut the wrong bits.
        const uint32_t mtId = ntohs(locators->topology) & 0x0FFF;
        for (const EISISSRv6LocatorData& locator : locators->locators) {
            std::array<uint8_t, 16> address{};
            for (std::size_t i = 0; i < locator.locator.size() && i < 16; ++i) address[i] = locator.locator[i];
            // Rows belong to End SIDs, not to locators: a locator without one adds no row and does
            // not become the previous locator.
            for (const EISISSRv6EndSidData& end : locator.endSids) {
                row.SetValue("nodeSystemId", first ? SystemId(id.GetSystemId()) : Blank());
                row.SetValue("lspIndex", first ? Number(id.GetFragment()) : Blank());
                // A locator is repeated only when both its address and its size equal those of the
                // row before, so the same address with sizes 48 and 64 shows twice. An LSP's first
                // row shows its locator in any case.
                if (first || address != previousLocator || locator.locatorSize != previousSize) {
                    row.SetValue("locator", Bytes128(address.data(), 16));
                    row.SetValue("locatorSize", Number(locator.locatorSize));
                } else {
                    row.SetValue("locator", Blank());
                    row.SetValue("locatorSize", Blank());
                }
                row.SetValue("endSid", Bytes128(end.sid, 16));
                row.SetValue("function", Text(EISISProtocolHandler::FormatSRv6EndpointBehavior(ntohs(end.endpointBehavior))));
                row.SetValue("mtId", Number(mtId));
                SetStructure(row, &end);
                info.AddRow(kSRv6Sids, row);
                first = false;
                previousLocator = address;
                previousSize = locator.locatorSize;
            }
        }
    }
}

void BuildMplsAdjacencyRows(ECPFEmLearnedInfoDB& info, ECPFEmLearnedInfoRow& row, const EISISBaseLinkState& pdu,
                            uint32_t level)
{
    const EIsisLspId& id = pdu.GetLspId();
    bool first = true;
    // Unlike the SRv6 rows, these name the neighbour on each row, so no previous neighbour is
    // kept.
    auto addRow = [&](const EIsisPseudonodeId& neighbour, const char* linkType, const EISISSubSClvAdjSid* sid) {
        row.SetValue("nodeSystemId", first ? SystemId(id.GetSystemId()) : Blank());
        row.SetValue("lspIndex", first ? Number(id.GetFragment()) : Blank());
        row.SetValue("ngbrNodeSystemId", SystemId(neighbour.GetSystemId()));
        row.SetValue("linkType", Text(linkType));
        // Three cases are kept apart: no adjacency SID at all is not applicable, a SID sub-CLV
        // without a value is the blank, and otherwise the first value is shown.
        if (sid == nullptr) {
            row.SetValue("mplsSid", NotApplicable());
        } else if (sid->sids.empty()) {
            // Neither a label nor an index: nothing to show.
            row.SetValue("mplsSid", Blank());
        } else {
            row.SetValue("mplsSid", Number(sid->sids.front()));
        }
        // MPLS and SRv6 adjacencies go to the same table, so the columns that only SRv6 fills are
        // marked here.
        for (const char* name : {"srv6Sid", "function", "locatorBlockLength", "locatorNodeLength", "functionLength",
                                 "argumentLength"}) {
            row.SetValue(name, NotApplicable());
        }
        row.SetValue("mtId", Number(0));
        row.SetValue("learnedVia", Number(level));
        info.AddRow(kSRAdjacencies, row);
        first = false;
    };
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* reach = EISISClvRows::As<EISISClvExISReachability>(clv.Get());
        if (reach == nullptr) continue;
        for (unsigned i = 0; i < reach->GetCount(); ++i) {
            EISISClvExISReachability::NeighborData entry;
            reach->GetNeighbor(i, entry);
            bool any = false;
            for (unsigned k = 0; entry.GetSubClv(k) != nullptr; ++k) {
                const ESubClvExISReachability* sub = entry.GetSubClv(k);
                const auto* sid = dynamic_cast<const EISISSubSClvAdjSid*>(sub);
                const uint32_t code = sub->GetType();
                const bool pointToPoint = code == EISISClvRows::IsReachSubCode<EISISSubSClvAdjSid>();
                // Class and code must both agree. The LAN kind is read through the same class as
                // the point-to-point one, and the code alone tells them apart.
                if (sid == nullptr || (!pointToPoint && code != EISISClvRows::IsReachSubCode<EISISSubClvAdjLanSid>())) {
                    continue;
                }
                addRow(entry.neighborId, pointToPoint ? "Point-To-Point" : "Broadcast", sid);
                any = true;
            }
            // A neighbour with several SIDs has a row for each; one with none, even if it has
            // other sub-CLVs, still gets a single row with the link type taken from its circuit.
            if (!any) {
                addRow(entry.neighborId, entry.neighborId.GetCircuit() == 0 ? "Point-To-Point" : "Broadcast", nullptr);
            }
        }
    }
}

}  // namespace

bool EISISProtocolHandler::BuildLearnedLSPRows(EISISLinkStateDB& db, uint32_t level, ECPFEmLearnedInfoDB& info)
{
    const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    // The database's own settings stand in when there is no server or the router is not found.
    bool srEnabled = db.srEnabled;
    bool srv6Enabled = db.srv6Enabled;
    if (EISISServer* server = GetServer()) {
        // This lock ends with its block, before the database lock is taken below, so the two are
        // not held together here.
        EmProto_EAutoLock configuration(GetISISLock(GetPort()->GetProtocolServer()));
        if (const EISISRouter* router = server->FindRouter(GetRouterComponentId(db.componentId), kExact)) {
            srEnabled = router->IsSrEnabled();
            srv6Enabled = router->IsSrv6Enabled();
        }
    }
    // Held until the return, since the capability lookups, the LSP contents and the host names are
    // all read from the database.
    EISISLearnedLock hold(db);
    LabelMaker labels(codes.srCapabilityForm);

    // The SRGB: the neighbour's, or each originator's, as all of the
    // system's router capability CLVs carry it.
    std::optional<EISISClvRouterCapability> capability;
    EIsisRouterId selected = EIsisRouterId::Zero();
    if (srEnabled) {
        // With the neighbour's SRGB in use, the capability found here serves the whole walk.
        // Without it, the zero ID is only a starting value, and the loop looks up each originator
        // in turn.
        if (db.useNeighborSrgb && db.emulationMode == 0) selected = db.circuitReport.srgbNeighbour;
        capability = db.SystemRouterCapability(selected);
        labels.capability = capability ? &*capability : nullptr;
    }
    EIsisRouterId tracked = selected;

    // The values follow the order of Walk's members: the four rows, then the previous neighbour,
    // locator and locator size. A member added to Walk must find its place here too.
    Walk walk{info, level, labels, {}, {}, {}, {}, {}, {}, 0};
    // Read once, so that the ages of all rows refer to the same moment.
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    for (const auto& [id, content] : db.processedLspContents) {
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        // LSPs of one system that follow each other share a single lookup. The pointer is set
        // again along with the capability because the new originator may have none, and the old
        // label range must not serve it.
        if (!db.useNeighborSrgb && id.GetSystemId() != tracked) {
            tracked = id.GetSystemId();
            capability = db.SystemRouterCapability(tracked);
            labels.capability = capability ? &*capability : nullptr;
        }
        // Emptied for each LSP, so that no cell of the LSP before can remain in a row.
        walk.v4 = ECPFEmLearnedInfoRow();
        walk.v6 = ECPFEmLearnedInfoRow();
        walk.adjacency = ECPFEmLearnedInfoRow();
        walk.srv6 = ECPFEmLearnedInfoRow();
        const auto name = db.hostNames.find(id.GetSystemId());
        for (ECPFEmLearnedInfoRow* row : {&walk.v4, &walk.v6}) {
            row->SetValue("systemId", SystemId(id.GetSystemId()));
            row->SetValue("pseudonodeIndex", Number(id.GetCircuit()));
            row->SetValue("lspIndex", Number(id.GetFragment()));
            row->SetValue("seqNum", Number(content.sequenceNumber));
            row->SetValue("age", Number((now - content.receivedTime) / 1000u));
            row->SetValue("learnedVia", Number(level));
            row->SetValue("hostname", Text(name != db.hostNames.end() ? name->second.hostName : std::string()));
        }

        walk.ReachabilityRows<EISISClvIpIRI>(*pdu);
        walk.ReachabilityRows<EISISClvIpERI>(*pdu);
        walk.RouteRows<EISISClvExIPERI, EISISSubClvPrefixIPv4Sid>(*pdu, EISISClvRows::CodeOf<EISISClvExIPERI>(),
                                                                 walk.v4, kIPv4Prefixes);

        // Adjacencies and End SIDs are shown for LSPs with circuit 0, not for pseudonode LSPs.
        // With both kinds of segment routing enabled, SRv6 wins and the MPLS rows are left out.
        if (id.GetCircuit() == 0 && srv6Enabled) {
            BuildSrv6AdjacencyRows(walk.info, walk.adjacency, *pdu, level, codes, walk.previousNeighbour);
            BuildSrv6SidRows(walk.info, walk.srv6, *pdu, codes, walk.previousLocator, walk.previousLocatorSize);
        } else if (id.GetCircuit() == 0 && srEnabled) {
            BuildMplsAdjacencyRows(walk.info, walk.adjacency, *pdu, level);
        }

        // Two separate conditions: the database's multi-topology setting drops the plain IPv6
        // routes, while the circuit's reported state admits the multi-topology ones. Depending on
        // both, an LSP can show either kind, both or neither.
        if (!db.multiTopologyEnabled) {
            walk.RouteRows<EISISClvIPv6Reachability, EISISSubClvPrefixIPv6Sid>(
                *pdu, EISISClvRows::CodeOf<EISISClvIPv6Reachability>(), walk.v6, kIPv6Prefixes);
        }
        if (db.circuitReport.ipv6MtState == EISISLinkStateDB::kIpv6MtSupported) {
            walk.RouteRows<EISISClvIPv6Reachability, EISISSubClvPrefixIPv6Sid>(
                *pdu, EISISClvRows::CodeOf<EISISClvMTIPv6Reachability>(), walk.v6, kIPv6Prefixes);
        }
        for (const EISISClvPtr& clv : pdu->GetClvs()) {
            const auto* binding =
                EISISClvRows::As<EISISClvSIDLabelBinding>(clv.Get());
            if (binding == nullptr) continue;
            // IPv4 bindings are shown in either mode; IPv6 ones follow the same rule as the plain
            // IPv6 routes above.
            if ((binding->flags & EISISClvSIDLabelBinding::kF) != 0 && db.multiTopologyEnabled) continue;
            walk.BindingRows(*binding);
        }
        if (db.circuitReport.ipv6MtState == EISISLinkStateDB::kIpv6MtSupported) {
            for (const EISISClvPtr& clv : pdu->GetClvs()) {
                const auto* binding =
                    EISISClvRows::As<EISISClvMTSIDLabelBinding>(clv.Get());
                // From the multi-topology bindings, only IPv6 ones with a topology other than 0
                // are taken.
                if (binding == nullptr || (binding->topology & 0x0FFF) == 0) continue;
                if ((binding->flags & EISISClvSIDLabelBinding::kF) == 0) continue;
                walk.BindingRows(*binding);
            }
        }
    }
    return true;
}

