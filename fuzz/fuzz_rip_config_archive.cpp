// Feeds arbitrary bytes to the archive readers of the RIP configuration
// tree (the server with everything below it, a router, a route range, the
// router list) and to the server's configuration commands: no input may
// crash, hang or read past the archive's data, and a refused command leaves
// nothing half read in the tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eRIPServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;

// The input as the data of each command type, applied to a small tree.
void ApplyRipCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 2, 1}, {0, 1, 1}, {1, 1},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{data[0] % 3u, data[1] % 14u} : std::vector<uint32_t>{7};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        ERIPServer server;
        server.AddRouter(ERIPRouter());
        server.GetRouter(1)->AddRouteRange(ERIPRouteRange());
        EmProto_EMultiComponentId created;
        server.ApplyCommand(command, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<ERIPServer>(data, size);
    ReadTailed<ERIPRouter>(data, size);
    ReadTailed<ERIPRouteRange>(data, size);
    ReadTailed<ERIPRouterList>(data, size);
    ApplyRipCommands(data, size);
    return 0;
}
