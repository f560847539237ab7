// The entries and CLVs the router's own LSPs are assembled from: one
// neighbour entry of an (MT) extended IS reachability CLV with its address,
// segment-routing, MSD and traffic-engineering sub-CLVs (RFC 5305, 5307,
// 6119, 8491, 8667, 8919), the pseudonode's neighbour CLV, the IP
// reachability CLVs of interface addresses, the BIER and attribute-flag
// sub-CLVs of a prefix (RFC 8401, 7794), the SR capability sub-CLVs
// (RFC 8667 3.1), the share bookkeeping of divided route-range CLVs, and
// the small helpers the simulated grids use.
#include <algorithm>
#include <memory>

#include "eISISClvBier.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eIPv4AddressItem.h"
#include "eISISInterface.h"
#include "eISISInterfaceAddressRecord.h"
#include "eISISLayer2Clv.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuits.h"
#include "eIsisDatabaseState.h"
#include "eIsisBgpLsView.h"
#include "eIsisLayer2Content.h"
#include "eIsisNeighbours.h"
#include "eISISNeighbor.h"
#include "eISISOwnLsp.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"
#include "eISISSubClvCodePoints.h"

namespace {


// Takes the sub-CLV over by value, so the caller's pointer is empty afterwards. Anything still
// wanted from it, such as the lengths that AddTeSubClvs adds up, has to be read before the call.
template <class Sub>
void AppendSubClv(EISISClvExISReachability::NeighborData& entry, std::unique_ptr<Sub> sub)
{
    // An entry that cannot take more keeps what it has (the CLV builder
    // then finds it too long, or not).
    entry.AddSubClv(std::move(sub));
}

// Tests for fe80::/10: the first byte is FE and the top two bits of the second are 10. FE80 up to
// FEBF pass, while FEC0 leaves 0xC0 after the mask and does not.
bool IsLinkLocalIpv6(const EmProto_EIPAddress& address)
{
    // The pointer is fetched before the family is known, but the bytes are read behind the IsIPv6
    // test, so the order of the conditions matters.
    const unsigned char* b = address.GetAddressBytes();
    return address.IsIPv6() && b[0] == 0xFE && (b[1] & 0xC0) == 0x80;
}

// The TE data's extended entry as its sub-CLV.
std::unique_ptr<ESubClvExISReachExntd> ExtendedTeSubClv(const EmProto_ETrafficEngineeringData::Entry& e)
{
    auto sub = std::make_unique<ESubClvExISReachExntd>();
    // The type field on the wire is one byte, so higher bits are dropped: 0x110 becomes 0x10, and
    // AddTeAndUserSubClvs would then treat it as type 16.
    sub->subType = static_cast<uint32_t>(e.type) & 0xFF;
    sub->flag = e.flag1;
    sub->firstValue = e.number1;
    sub->secondValue = e.number2;
    sub->bandwidth = e.value;
    sub->bytes = e.bytes;
    // Zero means that no other sub-CLVs are nested inside. AddTeAndUserSubClvs calls this again
    // with the real sum for the one sub-CLV that encloses others.
    sub->UpdateLength(0);
    return sub;
}

// The number of entries a divided reachability CLV kept.
unsigned ReachabilityEntryCount(const EISISClvField& clv)
{
    // The count depends on the CLV's dynamic type. A type that matches none of the three casts
    // counts as 0, and SplitRangeShares then hands no shares over to the first part.
    if (const auto* v4 = dynamic_cast<const EISISClvExIPERI*>(&clv)) return v4->GetCount();
    if (const auto* v6 = dynamic_cast<const EISISClvIPv6Reachability*>(&clv)) return v6->GetCount();
    if (const auto* narrow = dynamic_cast<const EISISClvIpReachability*>(&clv)) return narrow->GetCount();
    return 0;
}

}  // namespace

// --- neighbour entries ---------------------------------------------------------------------

void EIsisNeighbours::FillNeighborEntry(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                                        const EmProto_ETrafficEngineeringData& te, bool teOn,
                                        EISISClvExISReachability::NeighborData& entry)
{
    // Common part of BuildNeighborEntry and BuildExtendedNeighborEntry, which differ in how they
    // decide teOn. The record may belong to no circuit; engine is then null and the
    // circuit-dependent sub-CLVs are left out, while the metric falls back to 10.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const EISISStateMachine* engine = view.circuits.CircuitOf(record);
    entry.neighborId = record.neighborId;
    entry.metric = engine != nullptr ? view.circuits.CircuitMetric(*engine) : 10;
    const bool pointToPoint = view.circuits.CircuitIsPointToPoint(engine);
    const bool routerTe = context.router != nullptr && context.router->IsTEEnabled();
    // Depends on the router's TE switch and not on teOn, so an extended entry whose circuit has TE
    // off can still carry IPv6 address sub-CLVs.
    if (routerTe) AddIPv6AddressSubClvs(context, record, entry);

    // Segment routing: the adjacency SID (RFC 8667 2.2), or with SRv6 the
    // link MSD (RFC 8491 3).
    const bool srv6 = context.router != nullptr && context.router->IsSrv6Enabled();
    // Adjacency SID and link MSD exclude each other: once the router runs SRv6, no adjacency SID
    // is added, even if the SR settings ask for one.
    if (!srv6 && view.settings.srEnabled && view.settings.adjSidEnabled) {
        uint8_t flags = record.adjacencyValue != 0 ? EISISSubSClvAdjSid::kF : 0;
        if (view.settings.adjSidBFlag) flags |= EISISSubSClvAdjSid::kB;
        if (view.settings.adjSidVFlag) flags |= EISISSubSClvAdjSid::kV;
        if (view.settings.adjSidLFlag) flags |= EISISSubSClvAdjSid::kL;
        if (view.settings.adjSidSFlag) flags |= EISISSubSClvAdjSid::kS;
        if (view.settings.adjSidPFlag) flags |= EISISSubSClvAdjSid::kP;
        // With the V flag the SID is a label, which has 20 bits, so 0x123456 is sent as 0x23456.
        // Without the flag it is an index and keeps its full 32 bits.
        const uint32_t sid = view.settings.adjSidVFlag ? view.settings.adjSidValue & 0xFFFFF : view.settings.adjSidValue;
        if (pointToPoint) {
            auto adj = std::make_unique<EISISSubSClvAdjSid>();
            adj->flags = flags;
            adj->weight = static_cast<uint8_t>(view.settings.adjSidWeight);
            adj->sids.push_back(sid);
            AppendSubClv(entry, std::move(adj));
        } else {
            auto adj = std::make_unique<EISISSubClvAdjLanSid>();
            adj->flags = flags;
            adj->weight = static_cast<uint8_t>(view.settings.adjSidWeight);
            adj->sids.push_back(sid);
            // The LAN neighbour the adjacency SID leads to (RFC 8667
            // 2.2.2): the head of the circuit's neighbours.
            adj->neighborSystemId = record.neighborId.GetSystemId();
            // The record's own system ID, set just above, stays in place when there is no circuit
            // or the circuit has no neighbour yet.
            if (const EISISNeighbor* head = engine != nullptr ? view.circuits.FirstNeighbour(*engine) : nullptr) {
                adj->neighborSystemId = head->GetSystemId();
            }
            AppendSubClv(entry, std::move(adj));
        }
    } else if (srv6 && engine != nullptr && view.circuits.CircuitSettings(*engine).srv6Enabled &&
               view.circuits.CircuitSettings(*engine).linkMsdEnabled) {
        auto msd = std::make_unique<EISISSubClvLinkMSD>();
        bool any = false;
        // The settings are indexed from 1 and the sub-CLV's arrays from 0, so kind 1 fills slot 0
        // and kind 5 fills slot 4.
        for (unsigned kind = 1; kind <= 5; ++kind) {
            const EISISInterface::MsdEntry& e = view.circuits.CircuitSettings(*engine).msd[kind];
            msd->hasValue[kind - 1] = e.enabled;
            // The value has one byte in the sub-CLV; a setting of 300 would go out as 44.
            msd->values[kind - 1] = static_cast<uint8_t>(e.value);
            any = any || e.enabled;
        }
        // With no kind enabled the sub-CLV would be empty, so it is dropped instead of appended.
        if (any) AppendSubClv(entry, std::move(msd));
    }

    // Everything below is traffic engineering. The SID or MSD sub-CLVs added above stay in the
    // entry even when TE is off.
    if (!teOn) return;
    if (engine != nullptr) {
        const EmProto_EIPv4AddressItem& ipv4 = view.circuits.CircuitIpv4(*engine);
        if (ipv4.IsEnabled()) {
            auto own = std::make_unique<ESubClvIPv4InterfaceAddress>();
            own->address = ipv4.GetAddress();
            AppendSubClv(entry, std::move(own));
        }
        EmProto_EIPAddress far;
        // A far-end address is given on point-to-point circuits alone, as a LAN has no single far
        // end. The family is checked because the lookup result goes straight into an IPv4 sub-CLV.
        if (pointToPoint && view.circuits.NeighbourIpv4Address(*engine, record.neighborId.GetSystemId(), far) && far.IsIPv4()) {
            auto sub = std::make_unique<ESubClvIPv4NeighborAddress>();
            sub->address = far;
            AppendSubClv(entry, std::move(sub));
        }
    }
    // Stands outside the circuit test on purpose of the data flow: the values come from the te
    // argument, so a record without a circuit still gets the TE sub-CLVs, filled from whatever the
    // caller passed.
    AddTeAndUserSubClvs(entry, te);
}

// Variant for the multi-topology CLV: TE is decided by the router's switch, and a missing router
// counts as off.
void EIsisNeighbours::BuildNeighborEntry(const EISISNeighborEntryContext& context, const CircuitNeighborRecord& record,
                                         const EmProto_ETrafficEngineeringData& te,
                                         EISISClvExISReachability::NeighborData& out)
{
    FillNeighborEntry(context, record, te, context.router != nullptr && context.router->IsTEEnabled(), out);
}

// Variant for the plain extended CLV: here the circuit's own TE switch decides, and link
// protection and SPB sub-CLVs may follow.
void EIsisNeighbours::BuildExtendedNeighborEntry(const EISISNeighborEntryContext& context,
                                                 const CircuitNeighborRecord& record,
                                                 const EmProto_ETrafficEngineeringData& te,
                                                 EISISClvExISReachability::NeighborData& out)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const EISISStateMachine* engine = view.circuits.CircuitOf(record);
    FillNeighborEntry(context, record, te, engine != nullptr && view.circuits.CircuitTeEnabled(*engine), out);
    // Protection type 0 means there is nothing to announce, even if the feature is enabled. This
    // and the SPB sub-CLV come after all others, so they are the ones at risk when the entry is
    // nearly full.
    if (engine != nullptr && view.circuits.CircuitSettings(*engine).linkProtectionEnabled &&
        view.circuits.CircuitSettings(*engine).linkProtectionType != 0) {
        auto protection = std::make_unique<EISISSubClvLinkProtection>();
        protection->capabilities = view.circuits.CircuitSettings(*engine).linkProtectionType;
        AppendSubClv(out, std::move(protection));
    }
    if (view.emulationMode == 2 && view.spbInstance != nullptr) {
        // RFC 6329 13.2: the SPB link metric, the port count and the port.
        auto sub = EIsisLayer2Content::MakeSpbLinkMetricSubClv(view.spbInstance->linkMetric, view.spbInstance->numberOfPorts,
                                                             view.spbInstance->portId);
        AppendSubClv(out, std::move(sub));
    }
}

void EIsisNeighbours::AddIPv6AddressSubClvs(const EISISNeighborEntryContext&, const CircuitNeighborRecord& record,
                                            EISISClvExISReachability::NeighborData& entry)
{
    // The local addresses are read back from the router's own LSP fragments and not from the
    // interface settings. The IPv6 interface address CLV therefore has to be in a fragment before
    // neighbour entries are built, or the entry gets no local address.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    // The router's IPv6 interface addresses as its own LSP lists them.
    const EIsisPseudonodeId own(view.ownSystemId, 0);
    for (EIsisOwnLsp* fragment : view.store.ownFragments.ownLsps) {
        // Pseudonode number 0 selects the LSP of the router itself; LSPs originated for a LAN's
        // pseudonode are skipped.
        if (fragment->GetLspId().GetPseudonodeId() != own) continue;
        for (const EISISClvPtr& clv : fragment->GetPdu()->GetClvs()) {
            if (clv->GetType() != EISISClvRows::CodeOf<EISISClvIpv6InterfaceAddress>()) continue;
            const auto* addresses = dynamic_cast<const EISISClvIpv6InterfaceAddress*>(clv.Get());
            EmProto_EIPAddress address;
            // Takes the address at index 0 of a CLV, so a CLV listing three addresses still
            // contributes one sub-CLV. An empty CLV contributes none.
            if (addresses == nullptr || !addresses->GetAddress(0, address)) continue;
            auto sub = std::make_unique<ESubClvIPv6InterfaceAddress12>();
            sub->address = address;
            AppendSubClv(entry, std::move(sub));
        }
    }
    const EISISStateMachine* engine = view.circuits.CircuitOf(record);
    // On a LAN the work ends here, with the local addresses already in the entry.
    if (!view.circuits.CircuitIsPointToPoint(engine)) return;
    EmProto_EIPAddress far;
    // RFC 6119 keeps link-local addresses out of the neighbour address sub-CLV, so such a far end
    // is passed over.
    if (view.circuits.NeighbourIpv6Address(*engine, record.neighborId.GetSystemId(), far) && far.IsIPv6() &&
        !IsLinkLocalIpv6(far)) {
        auto sub = std::make_unique<ESubClvIPv6NeighborAddress>();
        sub->address = far;
        AppendSubClv(entry, std::move(sub));
    }
}

// Appends the five basic TE sub-CLVs and adds their lengths to running, which AddTeAndUserSubClvs
// needs if an application-specific sub-CLV is to enclose them.
void EIsisNeighbours::AddTeSubClvs(EISISClvExISReachability::NeighborData& entry,
                                   const EmProto_ETrafficEngineeringData& te, uint32_t& running)
{
    auto group = std::make_unique<ESubClvAdministrativeGroup>();
    group->groupMask = te.GetAdminGroup();
    auto maximum = std::make_unique<ESubClvMaxLinkBandwidth>();
    maximum->bandwidth = te.GetMaxBandwidth();
    auto reservable = std::make_unique<ESubClvMaxReservableLinkBandwidth>();
    reservable->bandwidth = te.GetMaxReservableBandwidth();
    auto unreserved = std::make_unique<ESubClvUnReservedLinkBandwidth>();
    for (unsigned p = 0; p < EmProto_ETrafficEngineeringData::kPriorities; ++p) {
        unreserved->SetUnreservedBandwidth(p, te.GetUnreservedBandwidth(p));
    }
    auto metric = std::make_unique<ESubClvTEDefaultMetric>();
    // The TE default metric is a 24-bit field (RFC 5305), so higher bits are cut: 0x1000005 goes
    // out as 5.
    metric->metric = te.GetTEMetric() & 0xFFFFFF;
    // The sum has to be formed before the appends below, because these move the pointers away and
    // leave them null.
    running += group->GetTotalLength() + maximum->GetTotalLength() + reservable->GetTotalLength() +
               unreserved->GetTotalLength() + metric->GetTotalLength();
    AppendSubClv(entry, std::move(group));
    AppendSubClv(entry, std::move(maximum));
    AppendSubClv(entry, std::move(reservable));
    AppendSubClv(entry, std::move(unreserved));
    AppendSubClv(entry, std::move(metric));
}

void EIsisNeighbours::AddTeAndUserSubClvs(EISISClvExISReachability::NeighborData& entry,
                                          const EmProto_ETrafficEngineeringData& te)
{
    // Remembers where the TE sub-CLVs begin, so that an enclosing one can be put in front of them
    // later. With 3 sub-CLVs already present, first is 3, the basic five take 3 to 7, and the
    // insertion shifts them to 4 to 8.
    const unsigned first = static_cast<unsigned>(entry.subClvs.size());
    uint32_t running = 0;
    AddTeSubClvs(entry, te, running);
    std::unique_ptr<ESubClvExISReachExntd> enclosing;
    for (const EmProto_ETrafficEngineeringData::Entry& e : te.GetEntries()) {
        std::unique_ptr<ESubClvExISReachExntd> sub = ExtendedTeSubClv(e);
        // RFC 8919 3: an application-specific link attributes sub-CLV with
        // L clear carries the attribute sub-CLVs after it as its own.
        if (sub->subType == 16 && !sub->flag) {
            // Held back until the loop is over, since the length it has to cover is known only
            // then. Its own length is not added to running. If the list has several such entries,
            // the later one takes the place of the earlier. With the L flag set, type 16 is
            // appended like any other entry.
            enclosing = std::move(sub);
            continue;
        }
        running += sub->GetTotalLength();
        AppendSubClv(entry, std::move(sub));
    }
    if (enclosing != nullptr) {
        // The length is a single byte, so a sum of 300 is capped at 255 instead of wrapping to 44.
        enclosing->UpdateLength(static_cast<uint8_t>(std::min<uint32_t>(running, 255)));
        entry.InsertSubClv(first, std::move(enclosing));
    }
}

void EIsisNeighbours::AddIPv4AddressSubClvs(EISISClvExISReachability::NeighborData& entry,
                                            const EmProto_EIPAddress& network, uint32_t ownHost, uint32_t farHost,
                                            bool noNeighbour)
{
    if (!network.IsIPv4()) return;
    auto host = [&](uint32_t number) {
        unsigned char bytes[4];
        std::copy(network.GetAddressBytes(), network.GetAddressBytes() + 4, bytes);
        bytes[3] = static_cast<unsigned char>(bytes[3] | number);
        EmProto_EIPAddress address;
        address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
        return address;
    };
    auto own = std::make_unique<ESubClvIPv4InterfaceAddress>();
    own->address = host(ownHost);
    AppendSubClv(entry, std::move(own));
    // For a link with nobody at the far end the entry keeps its own address alone, and farHost is
    // not looked at.
    if (noNeighbour) return;
    auto far = std::make_unique<ESubClvIPv4NeighborAddress>();
    far->address = host(farHost);
    AppendSubClv(entry, std::move(far));
}

// Takes over and deletes the holder, so the caller must not use the pointer again. Null is
// accepted.
void EIsisNeighbours::DestroyTeHolder(EISISTeHolder* holder)
{
    if (holder == nullptr) return;
    holder->sharedClvs.clear();
    holder->sharedClvs.shrink_to_fit();
    delete holder;
}

// Tells in which directions node (a, b) has links on a staircase path from (c, e) to (d, f). Runs
// along the first coordinate are g long, those along the second h. Take a path from (0, 0) to (3,
// 2) with g 2, h 0 and the first coordinate first: it goes to (2, 0), then (2, 2), then (3, 2).
// Node (2, 0) gets out[1] for leaving upwards and, with bothWays, also out[0] for the way back.
void EIsisNeighbours::GridLinkDirections(int a, int b, int c, int d, int e, int f, int g, int h, bool secondFirst,
                                         bool bothWays, uint8_t out[4])
{
    std::fill(out, out + 4, 0);
    enum : int { kLowerFirst = 0, kHigherSecond = 1, kHigherFirst = 2, kLowerSecond = 3 };
    int x = c;
    int y = e;
    bool secondTurn = secondFirst;
    // A run is one straight stretch; the path alternates them, each cut to
    // what is left of its coordinate, until both coordinates arrived.
    while (x != d || y != f) {
        // Once the first coordinate has arrived, the second gets the remaining turns, and the
        // other way round. The chosen coordinate has at least one step left, because the loop
        // condition rules out that both have arrived; this is what makes the loop end.
        const bool alongSecond = x == d || (y != f && secondTurn);
        secondTurn = !alongSecond;
        int from = alongSecond ? y : x;
        const int to = alongSecond ? f : d;
        const int width = alongSecond ? h : g;
        const int left = to > from ? to - from : from - to;
        // A width of zero or less means no limit, so the run goes to the target in one stretch. A
        // wider run than needed is cut, so the path does not overshoot.
        const int step = width <= 0 || width > left ? left : width;
        const int sign = to > from ? 1 : -1;
        const int leaving = alongSecond ? (sign > 0 ? kHigherSecond : kLowerSecond) : (sign > 0 ? kHigherFirst : kLowerFirst);
        // The direction codes are laid out so that opposites are two apart: leaving by 1 means the
        // next node is reached through its 3, and leaving by 2 through its 0.
        const int arriving = (leaving + 2) % 4;
        const int fixed = alongSecond ? x : y;
        const int mine = alongSecond ? a : b;
        const int along = alongSecond ? b : a;
        if (mine == fixed) {
            // The run covers [from, from + sign * step]: every node but its
            // last leaves along it, every node but its first is reached.
            const int offset = (along - from) * sign;
            // A corner node is the last of one run and the first of the next, so its leaving
            // direction is set when the next run is handled. That is why out collects marks over
            // all runs and is cleared just once.
            if (offset >= 0 && offset < step) out[leaving] = 1;
            if (bothWays && offset > 0 && offset <= step) out[arriving] = 1;
        }
        from += sign * step;
        (alongSecond ? y : x) = from;
    }
}

void EIsisNeighbours::AttachLspToTopology(EIsisLSP& lsp, EISISTopologyElement* element)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EISISBaseLinkState* pdu = lsp.GetPdu();
    // An LSP that already has an element keeps it. Without this test a repeated call would raise
    // useCount again for the same PDU.
    if (element == nullptr || pdu == nullptr || pdu->GetTopologyElement() != nullptr) return;
    if (pdu->GetLspId().GetSystemId() == view.ownSystemId) return;
    pdu->SetTopologyElement(element);
    // Goes together with the pointer set above: the count rises once for a PDU attached here, and
    // the early returns leave both untouched.
    ++element->useCount;
}

// --- IS reachability CLVs ---------------------------------------------------------------------

EISISClvPtr EIsisNeighbours::BuildPseudonodeNeighborClv(const EISISStateMachine& circuit, size_t& next) const
{
    // Builds one CLV, starting at member number next, and moves next past what it took. If 23 of
    // 30 members fit, next comes back as 23 and the following call goes on from there. The member
    // list is made anew on each call, so it must not change between the calls for one LSP.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    // ISO 10589 7.2.10: the pseudonode lists the systems of the LAN, the
    // DIS itself first, each at metric 0.
    std::vector<EIsisPseudonodeId> members;
    for (const EIsisRouterId& system : PseudonodeMembers(circuit)) members.emplace_back(system, 0);
    if (view.settings.wideMetrics) {
        auto clv = std::make_unique<EISISClvExISReachability>();
        for (; next < members.size(); ++next) {
            EISISClvExISReachability::NeighborData entry;
            entry.neighborId = members[next];
            // Breaking out skips the increment, so the member that did not fit is the first one of
            // the next CLV.
            if (!clv->AddNeighbor(entry)) break;
        }
        return ShareClv(std::move(clv));
    }
    auto clv = std::make_unique<EISISClvISNeighborLSP>();
    for (; next < members.size(); ++next) {
        if (!clv->AddNeighbor(members[next], 0)) break;
    }
    return ShareClv(std::move(clv));
}

EISISNeighborEntryContext EIsisNeighbours::NeighborEntryContext() const
{
    // Collects what is the same for all entries of one CLV, so it is looked up once before the
    // loop. Without a router both members stay unset, which is why FillNeighborEntry tests the
    // router for null.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EISISNeighborEntryContext context;
    context.router = view.state.FindRouter(2);
    if (context.router != nullptr) {
        const ELSInterfaceList& list = context.router->GetInterfaceList();
        // Ends at the first interface of the list that is an EISISInterface; others are stepped
        // over.
        for (auto it = list.Begin(); it != list.End() && context.circuit == nullptr; ++it) {
            context.circuit = dynamic_cast<const EISISInterface*>(list.GetItem(it));
        }
    }
    return context;
}

// Fills one CLV from at onwards and leaves at on the first record that did not fit, or on end. The
// caller repeats the call while records are left. An empty span yields a CLV without neighbours,
// not a null pointer.
EISISClvPtr EIsisNeighbours::BuildMtExtendedIsReachabilityClv(std::vector<CircuitNeighborRecord*>::const_iterator& at,
                                                              std::vector<CircuitNeighborRecord*>::const_iterator end,
                                                              uint16_t topology)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    auto clv = std::make_unique<EISISClvMTExISReachability>();
    clv->SetTopologyId(topology);
    const EISISNeighborEntryContext context = NeighborEntryContext();
    // Notes the neighbour this CLV starts with, not the one it ends with. With nothing left to
    // add, the earlier value stays.
    if (at != end) view.bgpLs.lastNeighborId = (*at)->neighborId;
    for (; at != end; ++at) {
        EISISClvExISReachability::NeighborData entry;
        const EISISStateMachine* engine = view.circuits.CircuitOf(**at);
        // A record without a circuit is built with default TE data, so the entry is still made.
        BuildNeighborEntry(
            context, **at,
            engine != nullptr ? view.circuits.CircuitSettings(*engine).GetTEData() : EmProto_ETrafficEngineeringData(), entry);
        if (!clv->AddNeighbor(entry)) break;
    }
    return ShareClv(std::move(clv));
}

// Walks the records as BuildMtExtendedIsReachabilityClv does, but carries no topology ID and uses
// BuildExtendedNeighborEntry, so TE follows each circuit's switch.
EISISClvPtr EIsisNeighbours::BuildExtendedIsReachabilityClv(std::vector<CircuitNeighborRecord*>::const_iterator& at,
                                                            std::vector<CircuitNeighborRecord*>::const_iterator end)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    auto clv = std::make_unique<EISISClvExISReachability>();
    const EISISNeighborEntryContext context = NeighborEntryContext();
    if (at != end) view.bgpLs.lastNeighborId = (*at)->neighborId;
    for (; at != end; ++at) {
        EISISClvExISReachability::NeighborData entry;
        const EISISStateMachine* engine = view.circuits.CircuitOf(**at);
        BuildExtendedNeighborEntry(
            context, **at,
            engine != nullptr ? view.circuits.CircuitSettings(*engine).GetTEData() : EmProto_ETrafficEngineeringData(), entry);
        // The entry that did not fit is thrown away and built again on the next call, since at
        // still points to its record.
        if (!clv->AddNeighbor(entry)) break;
    }
    return ShareClv(std::move(clv));
}

// --- IP reachability of interface addresses ------------------------------------------------------

namespace {

// A template on the iterator, so that the vector and the plain array overloads of
// BuildIpReachabilityClv share one walk. The position is a reference and stops at the first item
// that did not fit.
template <class It>
EISISClvPtr IpReachabilityOfItems(uint32_t type, It& at, It end)
{
    auto prefixes = [&](auto clv, bool clamped) {
        using Route = typename std::remove_reference_t<decltype(*clv)>::RouteData;
        for (; at != end; ++at) {
            const InterfaceAddressItem& item = **at;
            Route route;
            route.SetPrefix(item.address, item.prefixLength);
            // An address without an owner is announced at metric 0. The clamped metric is used for
            // the multi-topology IPv6 CLV; the other two CLVs built here take the full one.
            route.metric = item.owner == nullptr ? 0 : clamped ? item.owner->clampedMetric : item.owner->metric;
            if (!clv->AddRoute(route)) break;
        }
        return ShareClv(std::move(clv));
    };
    using EISISClvRows::CodeOf;
    if (type == CodeOf<EISISClvIpIRI>()) {
        auto clv = std::make_unique<EISISClvIpIRI>();
        for (; at != end; ++at) {
            const InterfaceAddressItem& item = **at;
            // The old-style metric has six bits, so an interface metric of 100 is announced as 63.
            const uint32_t metric = item.owner != nullptr ? std::min<uint32_t>(item.owner->metric, 63) : 0;
            if (!clv->AddAddress(item.address, item.prefixLength, static_cast<uint8_t>(metric), 0, 0)) break;
        }
        return ShareClv(std::move(clv));
    }
    if (type == CodeOf<EISISClvExIPERI>()) return prefixes(std::make_unique<EISISClvExIPERI>(), false);
    if (type == CodeOf<EISISClvIPv6Reachability>()) {
        return prefixes(std::make_unique<EISISClvIPv6Reachability>(), false);
    }
    if (type == CodeOf<EISISClvMTIPv6Reachability>()) {
        return prefixes(std::make_unique<EISISClvMTIPv6Reachability>(), true);
    }
    // For any other type the result is empty and the position has not moved, so a caller that
    // loops until end is reached has to stop on an empty result.
    return EISISClvPtr();
}

}  // namespace

EISISClvPtr EIsisNeighbours::BuildIpReachabilityClv(uint32_t type,
                                                    std::vector<InterfaceAddressItem*>::const_iterator& at,
                                                    std::vector<InterfaceAddressItem*>::const_iterator end)
{
    return IpReachabilityOfItems(type, at, end);
}

// Same walk over a plain array. The pointer itself is passed by reference, so the caller sees how
// far the CLV got.
EISISClvPtr EIsisNeighbours::BuildIpReachabilityClv(uint32_t type, InterfaceAddressItem* const*& at,
                                                    InterfaceAddressItem* const* end)
{
    return IpReachabilityOfItems(type, at, end);
}

// --- prefix and capability sub-CLVs ------------------------------------------------------------

namespace {

// The IPv4 and IPv6 sub-CLV types have the same field names, so one body serves both; the two
// callers below differ just in the types they name.
template <class Info, class Flags, class Route>
void AddBierSubClvsTo(const EISISRouter& router, const EISISRouteRange& range, Route& entry, uint16_t bfrId)
{
    auto info = std::make_unique<Info>();
    info->bar = range.bierBar;
    info->ipa = range.bierIpa;
    info->subDomainId = range.bierSubDomainId;
    info->bfrId = bfrId;
    if (range.bierMplsEncapEnabled) {
        // RFC 8401 6.1: the bit-string length code above a 20-bit label.
        EISISSubClvBierMPLSEncap encapsulation;
        encapsulation.maxSetIdentifier = range.bierMaxSi;
        // The code sits above the label: code 3 and label 100 give 0x300064. The label is not
        // masked here, so it has to stay below 0x100000 or it would alter the code.
        encapsulation.bslAndLabel.Set(static_cast<uint32_t>(range.bierBitStringLength) << 20 | range.bierLabel);
        info->encapsulations.push_back(encapsulation);
    }
    entry.AddSubClv(std::move(info));
    // The switch decides whether the flags sub-CLV is there at all. When it is on, the sub-CLV is
    // added even if neither flag is set.
    if (!router.GetBierAttributeFlags()) return;
    auto flags = std::make_unique<Flags>();
    if (router.GetBierNFlag()) flags->flags |= Flags::kNode;
    if (router.GetBierRFlag()) flags->flags |= Flags::kReadvertised;
    entry.AddSubClv(std::move(flags));
}

}  // namespace

void EIsisNeighbours::AddIPv4BierSubClvs(const EISISRouter& router, const EISISRouteRange& range,
                                         EISISClvExIPERI::RouteData& entry, uint16_t bfrId)
{
    AddBierSubClvsTo<EISISSubClvIPv4BierInfo, EISISSubClvIPv4ExtendedReachabilityAttrFlags>(router, range, entry, bfrId);
}

void EIsisNeighbours::AddIPv6BierSubClvs(const EISISRouter& router, const EISISRouteRange& range,
                                         EISISClvIPv6Reachability::RouteData& entry, uint16_t bfrId)
{
    AddBierSubClvsTo<EISISSubClvIPv6BierInfo, EISISSubClvIPv6ExtendedReachabilityAttrFlags>(router, range, entry, bfrId);
}

void EIsisNeighbours::AddSrCapabilitySubClvs(EISISClvRouterCapability& capability, const EISISRouter& router,
                                             uint8_t flags)
{
    const std::vector<EISISRouter::LabelRange>& ranges = router.GetSrgbRanges();
    if (ranges.empty()) return;
    // Two encodings of the same ranges. With ranges 16000 (size 8000) and 24000 (size 1000), form
    // 1 gives one sub-CLV holding both, and the other form gives two sub-CLVs with one range each.
    if (EISISSubClvCodePoints::Current().srCapabilityForm == 1) {
        EISISSubClvSRCapNew all;
        all.flags = flags;
        for (const EISISRouter::LabelRange& range : ranges) all.AddRange(range.firstLabel & 0xFFFFF, range.size, 3);
        capability.srCapNews.push_back(all);
        return;
    }
    for (const EISISRouter::LabelRange& range : ranges) {
        EISISSubClvSRCap one;
        one.flags = flags;
        one.range.Set(range.size);
        // A SID value of 3 bytes is a label and not an index (RFC 8667), which is why the first
        // label is cut to 20 bits.
        one.sid.valueLength = 3;
        one.sid.value = range.firstLabel & 0xFFFFF;
        capability.srCaps.push_back(one);
    }
}

// After a CLV was divided, moves the route shares of its first part to a new handle; divided keeps
// the rest. This relies on the shares standing in the same order as the routes in the CLV. The new
// handle is allocated here and passed out, and stays null when there were no shares to divide.
void EIsisNeighbours::SplitRangeShares(EIsisClvHandle* divided, EIsisClvHandle*& newHandle, const EISISClvField& first)
{
    newHandle = nullptr;
    if (divided == nullptr || divided->Refs().rangeSliceRefs.empty()) return;
    newHandle = new EIsisClvHandle;
    const uint32_t kept = ReachabilityEntryCount(first);
    uint32_t counted = 0;
    size_t moved = 0;
    auto& shares = divided->EditRefs().rangeSliceRefs;
    // Counts the shares that move as a whole. With three shares of 10 routes and 25 kept, two
    // move, and the third is cut into 5 and 5; the break then leaves moved at 2.
    for (; moved < shares.size() && counted < kept; ++moved) {
        RouteRangeSlice* share = shares[moved];
        const uint32_t length = share->endRoute - share->firstRoute;
        // A share ending exactly at the cut moves whole, so neither piece of a share that is cut
        // further down can be empty.
        if (counted + length <= kept) {
            // A share and its handle point at each other, so both sides are changed together.
            share->clvHandle = newHandle;
            newHandle->EditRefs().rangeSliceRefs.push_back(share);
            counted += length;
            continue;
        }
        // The share that straddles the cut: its front goes with the first
        // part, placed before it in its range's list.
        const uint32_t front = kept - counted;
        auto* part = new RouteRangeSlice;
        part->range = share->range;
        part->clvHandle = newHandle;
        part->firstRoute = share->firstRoute;
        part->endRoute = share->firstRoute + front;
        part->routesInClv = front;
        if (RouteRangeRecord* owner = share->Owner()) {
            // The range's list stays in route order: for a share of routes 20 to 30 cut after 5,
            // the new part 20 to 25 comes before what remains, 25 to 30. The end is exclusive.
            std::vector<RouteRangeSlice*>& list = owner->slices;
            list.insert(std::find(list.begin(), list.end(), share), part);
        }
        newHandle->EditRefs().rangeSliceRefs.push_back(part);
        // The start moves first, because the remaining number of routes is worked out from it on
        // the next line.
        share->firstRoute += front;
        share->routesInClv = share->endRoute - share->firstRoute;
        counted = kept;
        break;
    }
    // Done after the loop, since erasing earlier would shift the indices it uses. A share that was
    // cut is not among those erased and becomes the first one of divided.
    shares.erase(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(moved));
}
