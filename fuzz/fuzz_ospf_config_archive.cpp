// Feeds arbitrary bytes to the archive readers of the OSPF configuration
// tree (the server with everything below it, and each class alone) and to
// the server's configuration commands: no input may crash, hang or read
// past the archive's data. The input sits in a buffer whose spare capacity
// after the data is filled with plausible tokens and, under the address
// sanitizer, poisoned, so a reader that looks past "what is left" is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eCommandLog.h"
#include "eOSPFServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::TailedReader;

// The input as the data of each command type, applied to a small tree.
void ApplyCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 1, 2}, {0, 1, 1, 3}, {0, 1, 1, 3, 1, 1}, {0, 1, 1, 26}, {0, 1, 1, 1, 1, 21},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{0, data[0] % 26u} : std::vector<uint32_t>{3};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        EOSPFServer server;
        server.AddRouter(EOSPFRouter());
        EOSPFRouter& router = *dynamic_cast<EOSPFRouter*>(server.GetRouterList().GetByID(1));
        router.AddInterface(EOSPFInterface());
        router.AddRouteRange(EOSPFRouteRange());
        EOSPFUserLSAGroup group;
        group.AddUserLSA(EOSPFUserLSA());
        router.AddUserLSAGroup(group);
        EmProto_EMultiComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<EOSPFServer>(data, size);
    ReadTailed<EOSPFRouter>(data, size);
    ReadTailed<EOSPFInterface>(data, size);
    ReadTailed<EOSPFRouteRange>(data, size);
    ReadTailed<EOSPFNetworkRange>(data, size);
    ReadTailed<EOSPFLearnedLSAsFilter>(data, size);
    ReadTailed<EOSPFUserLSA>(data, size);
    ReadTailed<EOSPFUserLSAGroup>(data, size);
    ReadTailed<EOSPFSRMappingServerMapping>(data, size);
    ReadTailed<EOSPFBierSubDomain>(data, size);
    ApplyCommands(data, size);
    return 0;
}
