// The links of the router's adjacencies as BGP-LS reports them to NSM.
#include <cstring>

#include "eIPv4AddressItem.h"
#include "eISISInterface.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisCircuitQueries.h"
#include "eIsisCircuits.h"
#include "eIsisBgpLsView.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNeighbor.h"

// Each neighbour of a rebuilt neighbour CLV as one Link NLRI (RFC 7752
// 3.2.2): our node, the neighbour's, the circuit's addresses when both are
// known, its TE attributes, protection type and metric. A neighbour that
// goes is not withdrawn here.
void EIsisBgpLsReports::AnnounceNeighborLinks(const std::vector<CircuitNeighborRecord*>& records)
{
    if (!IsBgpLsExportOn()) return;
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const bool wideMetrics = view.settings.wideMetrics;
    for (const CircuitNeighborRecord* record : records) {
        const EISISStateMachine* engine = record != nullptr ? view.circuits.CircuitOf(*record) : nullptr;
        if (engine == nullptr) continue;
        BgpLsLink link;
        link.originator = EIsisPseudonodeId(view.ownSystemId, 0);
        link.neighbor = record->neighborId;
        link.neighborKind = record->neighborId.GetCircuit() != 0 ? 1 : 0;
        link.addressesOptional = true;
        link.metricWidth = wideMetrics ? 1 : 0;
        link.metric = EIsisCircuitQueries::CircuitMetric(*engine) & (wideMetrics ? 0xFFFFFFu : 0xFFu);
        const EmProto_EIPv4AddressItem& ipv4 = EIsisCircuitQueries::CircuitIpv4(*engine);
        EmProto_EIPAddress far;
        if (ipv4.IsEnabled() && EIsisCircuitQueries::NeighbourIpv4Address(*engine, record->neighborId.GetSystemId(), far) &&
            far.IsIPv4()) {
            std::memcpy(link.ipv4Interface, ipv4.GetAddress().GetAddressBytes(), 4);
            std::memcpy(link.ipv4Neighbor, far.GetAddressBytes(), 4);
        }
        const EISISInterface& settings = EIsisCircuitQueries::CircuitSettings(*engine);
        if (settings.linkProtectionEnabled) link.protectionType = settings.linkProtectionType;
        if (EIsisCircuitQueries::CircuitTeEnabled(*engine)) link.te = &settings.GetTEData();
        ExportLink(link);
    }
}
