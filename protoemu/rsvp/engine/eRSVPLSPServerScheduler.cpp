// The event-scheduler requests an egress LSP serves: graft and prune of a
// P2MP sub-LSP's leaves and the deactivation of the neighbour pair.
#include "eRSVPConfigTunnelLeafRange.h"
#include "eRSVPLSPServer.h"

namespace ERSVP {

namespace {

// A refusal of a range that is not there fails.
const char* const kLeafRangeNotFound = "Leaf Range Not Found";

}  // namespace

bool LSPServer::HasEnabledLeafRange(uint32_t leafRangeId) const
{
    const ERSVPConfigTunnelLeafRange* range = GetTailRange().GetLeafRanges().GetByID(leafRangeId);
    return range != nullptr && range->IsEnabled();
}

void LSPServer::ESGraftEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: graft egress p2mp sub lsp received for tunnel leaf range: " + target.ToString() +
                         "\n");
    const uint32_t id = target.GetLastId();
    if (HasEnabledLeafRange(id)) {
        // The leaves' Paths are answered again.
        UpdateLeafRange(id, false, false, 0);
        if (reply) CompleteRequest(target, instance, 0, "");
        return;
    }
    TracePrefixed(7, "ES Event: can not graft egress p2mp sub lsp, it is already disabled or not present - leaf "
                     "range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, -1, kLeafRangeNotFound);
}

void LSPServer::ESPruneEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: prune egress p2mp sub lsp received for tunnel leaf range: " + target.ToString() +
                         "\n");
    const uint32_t id = target.GetLastId();
    if (HasEnabledLeafRange(id)) {
        // The last leaf's ResvTear carries the answer.
        UpdateLeafRange(id, true, reply, instance);
        return;
    }
    TracePrefixed(7, "ES Event: can not prune egress p2mp sub lsp, it is already disabled or not present - leaf "
                     "range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, -1, kLeafRangeNotFound);
}

void LSPServer::ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: Deactivate neighbor pair: " + target.ToString() + ": delete LSP of egress side\n");
    LSP::ESDeactivateNeighborPair(instance, reply, target);
}

}  // namespace ERSVP
