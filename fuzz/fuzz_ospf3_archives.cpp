// Feeds arbitrary bytes to the archive readers of the OSPFv3 configuration
// (the server with everything below it, each class alone, the LSA objects
// a user LSA carries) and to the server's configuration commands: no input
// may crash, hang or read past the archive's data. What a server read must
// keep its tree's links (every item under its id, with its owner as
// parent) and read back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eOSPF3RouterLSA.h"
#include "eOSPF3Server.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::Require;

template <class List, class Owner>
void CheckItems(const List& list, const Owner* owner)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        Require(list.GetItem(it)->GetLocalId() == it->first);
        Require(list.GetItem(it)->GetParent() == owner);
    }
}

void CheckTree(const EOSPF3Server& server)
{
    CheckItems(server.GetRouterList(), &server);
    const EOSPF3RouterList& routers = server.GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const EOSPF3Router* router = routers.GetItem(it);
        Require(router->GetInterfaceList().Size() <= 1);
        CheckItems(router->GetRouteRangeList(), router);
        CheckItems(router->GetNetworkRangeList(), router);
        CheckItems(router->GetUserLSAGroupList(), router);
        const EOSPF3UserLSAGroupList& groups = router->GetUserLSAGroupList();
        for (auto g = groups.Begin(); g != groups.End(); ++g) {
            CheckItems(groups.GetItem(g)->GetUserLSAs(), groups.GetItem(g));
        }
    }
}

// The input as the data of each command type, applied to a small tree.
void ApplyCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 1, 2}, {0, 1, 1, 3}, {0, 1, 1, 9}, {0, 1, 1, 3, 1, 1}, {0, 1, 1, 1, 1},
    };
    const std::vector<uint32_t> fields = size > 1 ? std::vector<uint32_t>{data[0] % 28u} : std::vector<uint32_t>{4};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        EOSPF3Server server;
        server.AddRouter(EOSPF3Router());
        EOSPF3Router& router = *server.GetRouterByID(1);
        router.AddInterface(EOSPF3Interface());
        router.AddRouteRange(EOSPF3RouteRange());
        router.AddNetworkRange(EOSPF3NetworkRange());
        EOSPF3UserLSAGroup group;
        group.AddUserLSA(EOSPF3UserLSA());
        router.AddUserLSAGroup(group);
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
        CheckTree(server);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    fuzz_support::ReadCheckedStable<EOSPF3Server>(data, size, &CheckTree);
    ReadTailed<EOSPF3Router>(data, size);
    ReadTailed<EOSPF3Interface>(data, size);
    ReadTailed<EOSPF3RouteRange>(data, size);
    ReadTailed<EOSPF3NetworkRange>(data, size);
    ReadTailed<EOSPF3UserLSAGroup>(data, size);
    ReadTailed<EOSPF3UserLSA>(data, size);
    ReadTailed<EOSPF3IPv6Prefix>(data, size);
    ReadTailed<EOSPF3InterfaceInfo>(data, size);
    ReadTailed<EOSPF3RouterLSA>(data, size);
    ReadTailed<EOSPF3GraceLSA>(data, size);
    ReadTailed<EOSPF3RouterInformationLSA>(data, size);
    ApplyCommands(data, size);
    return 0;
}
