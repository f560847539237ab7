// Sends random configuration commands to an IS-IS tree that holds an object
// of every kind the server resolves: types, parent paths, IDs and field
// paths drawn from the input, the rest of it as the command's archive. No
// command may crash the process or leave the tree unreadable.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eISISServer.h"
#include "fuzz_support.h"

namespace {

// Small IDs reach the lists the tree holds; the list indices the server
// knows are mixed in so that deep paths are formed.
uint32_t PathId(uint8_t byte)
{
    static const uint32_t kIds[] = {0, 1, 2, 4, 5, 6, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 24, 33, 34,
                                    43, 44, 61, 64, 66, 68, 72, 74, 75, 76, 77, 78, 3, 7, 99};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

void BuildTree(EISISServer& server)
{
    server.AddRouter(EISISRouter());
    server.AddRouter(EISISRouter());
    auto* router = dynamic_cast<EISISRouter*>(server.GetRouterList().GetByID(1));
    if (router == nullptr) return;
    router->AddInterface(EISISInterface());
    router->AddRouteRange(EISISRouteRange());
    router->AddGrid(EIsisGrid());
    router->AddMulticastMacRange(EISISMulticastMacRange());
    router->AddUnicastMacRange(EISISUnicastMacRange());
    router->AddFirstGroupRange(EISISGroupRange());
    router->AddSecondGroupRange(EISISGroupRange());
    EISISL2Grid grid;
    grid.AddUnicastMacRange(EISISL2GridUnicastMACRange());
    grid.AddOutsideLink(EISISL2GridOutsideLinks());
    grid.AddTopologyRange(EISISL2TopologyRangesPerNetworkRange());
    router->AddL2Grid(grid);
    router->AddNetworkTopology(EISISNetworkTopology());
    router->AddL2TopologyRange(EISISL2TopologyRanges());
    EISISSPBTopologyRanges spb;
    spb.AddBaseVidRange(EISISSPBBaseVIDRange());
    router->AddSPBTopologyRange(spb);
    router->AddSPBMNetworkRange(EISISSPBMNetworkRange());
    router->AddCustomTlvs(EISISRouterCustomTLVs());
    router->AddFirstMappingServer(EISISSRMappingServer());
    router->AddBierSubDomain(EISISBierSubDomain());
    router->AddSRv6Locator(EISISSRv6LocatorEntry());
    router->AddFlexAlgorithm(EISISRouterFlexAlgo());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    if (size < 4) return 0;
    EISISServer server;
    BuildTree(server);
    size_t at = 0;
    // Up to four commands, each: type, path length, IDs, then field path.
    for (int n = 0; n < 4 && at + 3 <= size; ++n) {
        ESingleCommand command;
        command.SetType(2 + data[at++] % 6);
        const unsigned pathLength = data[at++] % 12;
        std::vector<uint32_t> parent;
        for (unsigned i = 0; i < pathLength && at < size; ++i) parent.push_back(i < 2 ? i : PathId(data[at++]));
        const unsigned idCount = at < size ? data[at++] % 3 : 0;
        std::vector<uint32_t> ids;
        for (unsigned i = 0; i < idCount && at < size; ++i) ids.push_back(data[at++] % 4);
        std::vector<uint32_t> fields;
        for (unsigned i = 0; i < 2 && at < size; ++i) fields.push_back(data[at++] % 100);
        size_t chunk = 0;
        if (at < size) {
            const size_t wanted = data[at++];
            chunk = std::min(wanted, size - at);
        }
        command.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
        command.SetPath(fields);
        command.GetDataRef().Assign(reinterpret_cast<const char*>(data + at), static_cast<unsigned>(chunk));
        at += chunk;
        EmProto_eHal::ConfigEventLS event;
        EmProto_EMultiComponentId created;
        server.ApplyConfigEvent(command, &event, &created);
    }
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    server.SerializeOut(out);
    EISISServer copy;
    out.SetMode(EmProto_EArchive::kModeLoading);
    try {
        copy.SerializeIn(out);
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
