// The chassis-side handler family: per protocol one common handler (moves
// the protocol's configuration between host, port and owner) and one
// chassis handler (applies the host's edits), registered under the
// protocol's name. The interface table has a chassis handler only, kept
// outside the registry.
#include <mutex>
#include <numeric>

#include "eConfigPort.h"
#include "eHostInterface.h"
#include "eInterfaceRequirementCollectors.h"
#include "ePHCommon.h"

namespace HostBoundary {

namespace {

using Collector = ProtocolHandler::PHOwnerCommonHandler::RequirementCollector;

struct Member {
    const char* name;
    int32_t firstStat;
    int32_t statCount;
    Collector collector;
};

std::vector<int32_t> StatIds(const Member& m)
{
    std::vector<int32_t> ids(static_cast<size_t>(m.statCount));
    std::iota(ids.begin(), ids.end(), m.firstStat);
    return ids;
}

// Table order; statistics as (first id, count).
const Member kMembers[] = {
    {"BFD", 53, 7, nullptr},
    {"BGP", 18, 3,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectBgpInterfaceRequirements(c.GetBGPRoot(), l); }},
    {"CFM", 60, 10, nullptr},
    {"EIGRP", 49, 4, nullptr},
    {"ELMI", 96, 18, nullptr},
    {"IGMP", 42, 2,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectIgmpInterfaceRequirements(c.GetIGMPRoot(), l); }},
    {"ISIS", 0, 18,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectIsisInterfaceRequirements(c.GetISISRoot(), l); }},
    {"LACP", 70, 8, nullptr},
    {"LDP", 31, 4,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectLdpInterfaceRequirements(c.GetLDPRoot(), l); }},
    {"LISP", 0, 0, nullptr},
    {"MLD", 44, 2, nullptr},
    {"LSPOAM", 0, 0, nullptr},
    {"OAM", 78, 15, nullptr},
    {"OpenFlow", 0, 0, nullptr},
    {"MPLS-TP", 93, 3, nullptr},
    {"OSPF", 21, 3,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectOspfInterfaceRequirements(c.GetOSPFRoot(), l); }},
    {"OSPF3", 39, 3, nullptr},
    {"PIMSM", 35, 4, nullptr},
    {"RIP", 0, 0,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRipInterfaceRequirements(c.GetRIPRoot(), l); }},
    {"RIPNG", 0, 0,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRipngInterfaceRequirements(c.GetRIPngRoot(), l); }},
    {"RSVP", 24, 7,
     [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRsvpInterfaceRequirements(c.GetRSVPRoot(), l); }},
    {"Static", 0, 0, nullptr},
    {"STP", 46, 3, nullptr},
};

}  // namespace

const std::vector<std::string>& HandlerFamilyNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Member& m : kMembers) out.emplace_back(m.name);
        return out;
    }();
    return names;
}

void RegisterHandlerFamily()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
        // The handlers live as long as the library: the registry holds
        // plain pointers to them.
        static std::vector<std::unique_ptr<ProtocolHandler::PHOwnerCommonHandler>> commons;
        static std::vector<std::unique_ptr<ProtocolHandler::PHChassisBase>> chassis;
        for (const Member& m : kMembers) {
            commons.push_back(std::make_unique<ProtocolHandler::PHOwnerCommonHandler>(
                m.name, m.statCount > 0, StatIds(m), true, m.collector));
            chassis.push_back(std::make_unique<ProtocolHandler::PHChassisBase>(m.name));
            api.RegisterCommonHandler(m.name, commons.back().get());
            api.RegisterChassisHandler(m.name, chassis.back().get());
        }
        static ProtocolHandler::PHChassisBase interfaceTable("INTERFACEMANAGER");
        api.SetInterfaceTableChassisHandler(&interfaceTable);
    });
}

}  // namespace HostBoundary
