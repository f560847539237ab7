// Sends random configuration commands to an IS-IS tree that holds an object
// of every kind the server resolves: types, parent paths, IDs and field
// paths drawn from the input, the rest of it as the command's archive. No
// command may crash the process or leave the tree unreadable.
#include <cstddef>
#include <cstdint>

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
    fuzz_support::Require(router != nullptr, "router 1 of the tree");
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
    // Up to four commands; the first two path elements are 0 and 1.
    const fuzz_support::CommandShape shape{12, 2, &PathId, 2, 100};
    ESingleCommand command;
    for (int n = 0; n < 4 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        EmProto_eHal::ConfigEventLS event;
        EmProto_EMultiComponentId created;
        server.ApplyConfigEvent(command, &event, &created);
    }
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    server.SerializeOut(out);
    // What the commands made writes bytes that read back, and that form
    // reads back as itself (fuzz_support::ArchivedTwiceTheSame).
    fuzz_support::ArchivedTwiceTheSame(server);
    return 0;
}
