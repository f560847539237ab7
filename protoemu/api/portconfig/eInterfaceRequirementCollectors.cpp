#include "eInterfaceRequirementCollectors.h"

#include <list>
#include <stdexcept>

#include "eLSInterface.h"
#include "eLSRouter.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "eRIPServer.h"
#include "eRIPngServer.h"

namespace {

// The interfaces of every router of a link-state root; `Interface` is the
// protocol's interface class, entries of another class are skipped.
template <typename Interface, typename Visit>
void ForEachInterface(ELSServer& root, bool checkListClass, Visit visit)
{
    std::list<ELSRouter*> routers;
    root.GetRouters(routers);
    for (ELSRouter* router : routers) {
        if (router == nullptr) continue;
        ELSInterfaceList& interfaces = router->GetInterfaceList();
        // A router whose list is not the protocol's is a broken tree.
        if (checkListClass && dynamic_cast<EOSPFInterfaceList*>(&interfaces) == nullptr) {
            throw std::runtime_error("interface list of the wrong class");
        }
        for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
            if (auto* item = dynamic_cast<Interface*>(interfaces.GetItem(it))) visit(*item);
        }
    }
}

CInterfaceRequirements FromInterface(const ELSInterface& item)
{
    const EmProto_EIPMaskedAddress address = item.GetIPAddress();
    CInterfaceRequirements requirement;
    requirement.SetIPAddress(static_cast<const EmProto_EIPAddress&>(address));
    requirement.SetMaskLength(static_cast<int32_t>(address.GetPrefixLength()));
    requirement.SetConnected(true);
    return requirement;
}

}  // namespace

void CollectOspfInterfaceRequirements(EOSPFServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    ForEachInterface<EOSPFInterface>(*root, true, [&](EOSPFInterface& item) {
        if (!item.IsConnected() || !item.IsEnabled()) return;
        CInterfaceRequirements requirement = FromInterface(item);
        requirement.SetMTU(item.GetMTU());
        EmProto_EComponentId path;
        item.GetComponentId(path);
        requirement.AddOspfLink(path);
        AddInterfaceRequirement(list, requirement);
    });
}

void CollectIsisInterfaceRequirements(EISISServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    // Every IS-IS interface is a link-state interface; one already bound to
    // an item needs nothing.
    ForEachInterface<ELSInterface>(*root, false, [&](ELSInterface& item) {
        if (!item.IsConnected() || !item.IsEnabled() || item.GetInterfaceItemId() != 0) return;
        CInterfaceRequirements requirement = FromInterface(item);
        EmProto_EComponentId path;
        item.GetComponentId(path);
        requirement.AddIsisLink(path);
        AddInterfaceRequirement(list, requirement);
    });
}

// Every enabled RIP router needs the interface of its address.
void CollectRipInterfaceRequirements(const ERIPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ERIPRouterList& routers = root->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ERIPRouter* router = routers.GetItem(it);
        if (router == nullptr || !router->IsEnabled()) continue;
        const EmProto_EIPMaskedAddress address = router->GetIPAddress();
        CInterfaceRequirements requirement;
        requirement.SetIPAddress(static_cast<const EmProto_EIPAddress&>(address));
        requirement.SetMaskLength(static_cast<int32_t>(address.GetPrefixLength()));
        requirement.SetConnected(true);
        EmProto_EComponentId path;
        router->GetComponentId(path);
        requirement.AddRipLink(path);
        AddInterfaceRequirement(list, requirement);
    }
}

// Every enabled RIPng interface needs an interface of the port; ripngd
// runs on its link-local address, so the requirement names none.
void CollectRipngInterfaceRequirements(const ERIPngServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ERIPngRouterList& routers = root->GetRouterList();
    for (auto r = routers.Begin(); r != routers.End(); ++r) {
        const ERIPngRouter* router = routers.GetItem(r);
        if (router == nullptr) continue;
        const ERIPngInterfaceList& interfaces = router->GetInterfaceList();
        for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
            const ERIPngInterface* iface = interfaces.GetItem(i);
            if (iface == nullptr || !iface->IsEnabled()) continue;
            CInterfaceRequirements requirement;
            requirement.SetConnected(true);
            EmProto_EComponentId path;
            iface->GetComponentId(path);
            requirement.AddRipngLink(path);
            AddInterfaceRequirement(list, requirement);
        }
    }
}

// An enabled egress tail range needs an interface with each of its tail
// addresses: the sessions it terminates are addressed to them.
void CollectRsvpInterfaceRequirements(const ERSVPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    const ERSVPServer::PairList& pairs = root->GetNeighborPairs();
    for (auto p = pairs.Begin(); p != pairs.End(); ++p) {
        const ERSVPConfigNeighborPair* pair = pairs.GetItem(p);
        if (pair == nullptr) continue;
        const ERSVPConfigNeighborPair::TailRangeList& tails = pair->GetTailRanges();
        for (auto t = tails.Begin(); t != tails.End(); ++t) {
            const ERSVPConfigDestinationRange* tail = tails.GetItem(t);
            if (tail == nullptr || !tail->IsEnabled() || tail->GetRole() != ERSVPConfigDestinationRange::kRoleEgress) {
                continue;
            }
            EmProto_EComponentId path;
            tail->GetComponentId(path);
            // An egress range has one LSP per tail address.
            const int32_t count = tail->GetLSPCount();
            for (int32_t index = 0; index < count; ++index) {
                EmProto_EIPAddress address;
                if (!tail->GetDestinationAddress(index, address)) break;
                CInterfaceRequirements requirement;
                requirement.SetIPAddress(address);
                requirement.AddRsvpDRLink(path, static_cast<uint32_t>(index));
                AddInterfaceRequirement(list, requirement);
            }
        }
    }
}

// The roots below are recording stand-ins that hold no protocol objects
// yet; their protocols' configuration models bring the walks.
void CollectBgpInterfaceRequirements(const EBGPServer*, CInterfaceRequirementsList&) {}
void CollectLdpInterfaceRequirements(const ELDPServer*, CInterfaceRequirementsList&) {}
void CollectIgmpInterfaceRequirements(const EIGMPv3Server*, CInterfaceRequirementsList&) {}

namespace ProtocolConfig {

void PortCommon::ReportInterfaceRequirements(int32_t hostHandle)
{
    CInterfaceRequirementsList list(hostHandle);
    CollectBgpInterfaceRequirements(GetBGPRoot(), list);
    CollectRsvpInterfaceRequirements(GetRSVPRoot(), list);
    CollectIsisInterfaceRequirements(GetISISRoot(), list);
    CollectOspfInterfaceRequirements(GetOSPFRoot(), list);
    CollectRipInterfaceRequirements(GetRIPRoot(), list);
    CollectLdpInterfaceRequirements(GetLDPRoot(), list);
    CollectRipngInterfaceRequirements(GetRIPngRoot(), list);
    PublishInterfaceRequirements(list);
}

void PortCommon::ReportIgmpInterfaceRequirements(int32_t hostHandle)
{
    CInterfaceRequirementsList list(hostHandle);
    CollectIgmpInterfaceRequirements(GetIGMPv3Root(), list);
    PublishInterfaceRequirements(list);
}

}  // namespace ProtocolConfig
