// Feeds arbitrary bytes to the archive readers of the STP tree (the root
// with everything below it, a bridge, an interface, an instance and the
// small records) and to the root's configuration commands on every list: no
// input may crash, hang or read past the archive's data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eSTPConfigServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;

void ApplySTPCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {102}, {103}, {104}, {105}, {102, 1, 113}, {102, 1, 122}, {102, 1, 127}, {102, 1, 122, 1, 108}, {106},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{100u + data[0] % 36u, data[1] % 9u} : std::vector<uint32_t>{101};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        STP::ConfigServer server;
        STP::ConfigBridge bridge;
        bridge.AddInterface(STP::ConfigInterface());
        STP::ConfigMultipleSpanningTreeInstances msti;
        msti.AddVlanRange(STP::ConfigMSTIVLANRanges());
        bridge.AddMsti(msti);
        bridge.AddVlan(msti);
        server.AddBridge(bridge);
        server.AddInstance(STP::ConfigInstance());
        server.AddInstanceSet(STP::ConfigInstanceSet());
        server.AddLAN(ConfigLAN());
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<STP::ConfigServer>(data, size);
    ReadTailed<STP::ConfigBridge>(data, size);
    ReadTailed<STP::ConfigInterface>(data, size);
    ReadTailed<STP::ConfigMultipleSpanningTreeInstances>(data, size);
    ReadTailed<STP::ConfigInstanceSet>(data, size);
    ReadTailed<STP::ConfigInstance>(data, size);
    ApplySTPCommands(data, size);
    return 0;
}
