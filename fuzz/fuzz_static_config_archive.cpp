// Feeds arbitrary bytes to the archive readers of the static endpoint tree
// (the root with everything below it, each range, an interface, a group)
// and to the root's configuration commands on every list: no input may
// crash, hang or read past the archive's data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eStaticConfigServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;

void ApplyStaticCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {101}, {102}, {103}, {104}, {107}, {107, 1, 101}, {105},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{100u + data[0] % 24u, data[1] % 9u} : std::vector<uint32_t>{101};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        Static::ConfigServer server;
        server.AddLAN(ConfigLAN());
        server.AddATMRange(ConfigATMRange());
        server.AddFRRange(ConfigFRRange());
        server.AddIPRange(Static::ConfigIPRange());
        Static::ConfigInterfaceGroup group;
        group.AddInterface(Static::ConfigInterface());
        server.AddInterfaceGroup(group);
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<Static::ConfigServer>(data, size);
    ReadTailed<ConfigLAN>(data, size);
    ReadTailed<ConfigATMRange>(data, size);
    ReadTailed<ConfigFRRange>(data, size);
    ReadTailed<Static::ConfigIPRange>(data, size);
    ReadTailed<Static::ConfigInterface>(data, size);
    ReadTailed<Static::ConfigInterfaceGroup>(data, size);
    ApplyStaticCommands(data, size);
    return 0;
}
