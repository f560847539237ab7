// Feeds arbitrary bytes to the archive readers of the E-LMI root (with
// everything below it) and of each of its object classes, and to the
// root's commands on every list: no input may crash, hang or read past the
// archive's data. What a reader accepted reads back from its own form to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eConfigELMIServer.h"
#include "fuzz_support.h"

namespace {

using namespace ELMI;

void ApplyElmiCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {101}, {101, 1, 117}, {101, 1, 118}, {101, 1, 117, 1, 108}, {101, 1, 117, 1, 109}, {101, 1, 118, 1, 104},
        {101, 1, 118, 1, 109},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{100u + data[0] % 24u, data[1] % 8u} : std::vector<uint32_t>{101};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        ConfigELMIEvc evc;
        evc.AddEvcMapEntry(ConfigELMIEvcMapEntry());
        evc.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMIUni uni;
        uni.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMILmi lmi;
        lmi.AddEvc(evc);
        lmi.AddUni(uni);
        ConfigELMIServer server;
        server.AddLmi(lmi);
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    fuzz_support::ReadCheckedStable<ConfigELMIServer>(data, size, [](const ConfigELMIServer&) {});
    fuzz_support::ReadCheckedStable<ConfigELMILmi>(data, size, [](const ConfigELMILmi&) {});
    fuzz_support::ReadCheckedStable<ConfigELMIUni>(data, size, [](const ConfigELMIUni&) {});
    fuzz_support::ReadCheckedStable<ConfigELMIEvc>(data, size, [](const ConfigELMIEvc&) {});
    fuzz_support::ReadCheckedStable<ConfigELMIBwProfile>(data, size, [](const ConfigELMIBwProfile&) {});
    fuzz_support::ReadCheckedStable<ConfigELMIEvcMapEntry>(data, size, [](const ConfigELMIEvcMapEntry&) {});
    ApplyElmiCommands(data, size);
    return 0;
}
