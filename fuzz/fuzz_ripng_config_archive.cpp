// Feeds arbitrary bytes to the archive readers of the RIPng configuration
// tree (the server with everything below it, a router, an interface, a
// route range, the lists) and to the server's configuration commands: no
// input may crash, hang or read past the archive's data, and a refused
// command leaves nothing half read in the tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eRIPngServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;

// The input as the data of each command type, applied to a small tree.
void ApplyRipngCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 1, 2}, {0, 1, 2, 1}, {0, 1, 1}, {1, 1},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{data[0] % 3u, data[1] % 9u} : std::vector<uint32_t>{3};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        ERIPngServer server;
        server.AddRouter(ERIPngRouter());
        server.GetRouter(1)->AddInterface(ERIPngInterface());
        server.GetRouter(1)->AddRouteRange(ERIPngRouteRange());
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<ERIPngServer>(data, size);
    ReadTailed<ERIPngRouter>(data, size);
    ReadTailed<ERIPngInterface>(data, size);
    ReadTailed<ERIPngRouteRange>(data, size);
    ReadTailed<ERIPngRouterList>(data, size);
    ReadTailed<ERIPngInterfaceList>(data, size);
    ApplyRipngCommands(data, size);
    return 0;
}
