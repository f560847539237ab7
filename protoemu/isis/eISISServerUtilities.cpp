#include "eISISServerUtilities.h"

#include "eFilterManager.h"
#include "eISISMessage.h"

namespace {

// IS-IS over Ethernet as layer-3 mode sends it (the EtherType of IS-IS
// carried without an LLC header).
constexpr uint16_t kIsisEtherTypes[] = {0x8870};

}  // namespace

void EnableIsisPortFilter(EKernelFilterManager& filter)
{
    filter.EnableISIS(true);
    filter.AddMACTypes(1, kIsisEtherTypes);
}

void DisableIsisPortFilter(EKernelFilterManager& filter)
{
    filter.EnableISIS(false);
    filter.RemoveMACTypes(1, kIsisEtherTypes);
}

void EnableTrillIsisFilter(EKernelFilterManager& filter) { filter.EnableTrillISIS(true); }
void DisableTrillIsisFilter(EKernelFilterManager& filter) { filter.EnableTrillISIS(false); }
void EnableTrillDataFilter(EKernelFilterManager& filter) { filter.EnableTrillDataISIS(true); }
void DisableTrillDataFilter(EKernelFilterManager& filter) { filter.EnableTrillDataISIS(false); }

unsigned CountSimulatedTopologyNodes(const EISISServer& server)
{
    unsigned nodes = 0;
    const ELSRouterList& routers = server.GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const auto* router = dynamic_cast<const EISISRouter*>(routers.GetItem(it));
        if (router == nullptr) continue;
        const EISISRouter::NetworkTopologyList& topologies = router->GetNetworkTopologies();
        for (auto t = topologies.Begin(); t != topologies.End(); ++t) {
            if (const EISISNetworkTopology* topology = topologies.GetItem(t)) nodes += topology->GetNodeCount();
        }
    }
    return nodes;
}

EPacketDumpNode DumpIsisPdu(const EmProto_EBlob& blob, uint32_t position)
{
    EPacketDumpNode tree;
    // The decoder names an authentication CLV by its code and length only,
    // so a clear-text password never reaches the tree.
    EISISMessage::CreateFromBlob(blob, position, EIsisRouterId(), &tree);
    return tree;
}
