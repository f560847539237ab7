// What the database reports to NSM: BGP-LS data, PCEP learned-information
// reports and segment-routing label replies. Filled with the handler's NSM
// message handler; until then nothing is sent.
#include <cstring>

#include "eIPv4AddressItem.h"
#include "eISISInterface.h"
#include "eISISLinkStateDB.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNeighbor.h"

void EISISLinkStateDB::DeregisterPcep() {}

void EISISLinkStateDB::SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label,
                                              bool found, uint32_t type)
{
    if (EISISNSMMessageHandler* nsm = GetNsmMessageHandler()) {
        nsm->SendSRLabelResponseMsg(requestId, prefix, label, found, static_cast<uint8_t>(type));
    }
}

// Each neighbour of a rebuilt neighbour CLV as one Link NLRI (RFC 7752
// 3.2.2): our node, the neighbour's, the circuit's addresses when both are
// known, its TE attributes, protection type and metric. A neighbour that
// goes is not withdrawn here.
void EISISLinkStateDB::AnnounceNeighborLinks(const std::vector<CircuitNeighborRecord*>& records)
{
    if (!IsBgpLsExportOn()) return;
    for (const CircuitNeighborRecord* record : records) {
        const EISISStateMachine* engine = record != nullptr ? record->stateMachine : nullptr;
        if (engine == nullptr) continue;
        BgpLsLink link;
        link.originator = EIsisPseudonodeId(ownSystemId, 0);
        link.neighbor = record->neighborId;
        link.neighborKind = record->neighborId.GetCircuit() != 0 ? 1 : 0;
        link.addressesOptional = true;
        link.metricWidth = wideMetrics ? 1 : 0;
        link.metric = CircuitMetric(*engine) & (wideMetrics ? 0xFFFFFFu : 0xFFu);
        const EmProto_EIPv4AddressItem& ipv4 = CircuitIpv4(*engine);
        EmProto_EIPAddress far;
        if (ipv4.IsEnabled() && NeighbourIpv4Address(*engine, record->neighborId.GetSystemId(), far) &&
            far.IsIPv4()) {
            std::memcpy(link.ipv4Interface, ipv4.GetAddress().GetAddressBytes(), 4);
            std::memcpy(link.ipv4Neighbor, far.GetAddressBytes(), 4);
        }
        const EISISInterface& settings = CircuitSettings(*engine);
        if (settings.linkProtectionEnabled) link.protectionType = settings.linkProtectionType;
        if (CircuitTeEnabled(*engine)) link.te = &settings.GetTEData();
        ExportLink(link);
    }
}
