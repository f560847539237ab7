// Feeds arbitrary bytes to the archive readers of the PIM-SM root (with
// everything below it), of each of its object classes and of the source
// filter list, and to the root's commands on every list: no input may
// crash, hang or read past the archive's data. What a reader accepted
// reads back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "ePIMSMServer.h"
#include "fuzz_support.h"

namespace {

using namespace ePIMSM;

void PimsmFilterList(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    EPIMSMFilterList list;
    try {
        ReadFilterList(reader.Archive(), list);
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    if (list.empty()) std::abort();
    ParseFilterList(list, std::string(reinterpret_cast<const char*>(data), size), true, 0);
    if (list.empty()) std::abort();
}

void ApplyPimsmCommands(const uint8_t* data, size_t size)
{
    static const std::vector<std::vector<uint32_t>> kParents = {
        {}, {0, 1}, {0, 1, 1, 1}, {0, 1, 1, 1, 1, 2}, {0, 1, 1, 1, 1, 3},
        {0, 1, 1, 1, 1, 4}, {0, 1, 1, 1, 1, 21}, {0, 1, 1, 1, 1, 30},
    };
    const std::vector<uint32_t> fields =
        size > 1 ? std::vector<uint32_t>{data[0] % 32u, data[1] % 16u} : std::vector<uint32_t>{12};
    fuzz_support::ApplyAsEveryCommand(data, size, kParents, fields, [](const ESingleCommand& command) {
        EPIMSMInterface iface;
        iface.AddMulticastGroupRangeCopy(EPIMSMMulticastGroupRange());
        iface.AddRegisterRangeCopy(EPIMSMRegisterRange());
        iface.AddAssertRangeCopy(EPIMSMAssertRange());
        iface.AddDataMDTRangeCopy(EPIMSMDataMDTRange());
        iface.AddCRPRangeCopy(EPIMSMCRPRange());
        EPIMSMRouter router;
        router.AddInterfaceCopy(iface);
        EPIMSMServer server;
        server.AddRouterCopy(router);
        EmProto_EComponentId created;
        server.ApplyConfigEvent(command, nullptr, &created);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    fuzz_support::ReadCheckedStable<EPIMSMServer>(data, size, [](const EPIMSMServer&) {});
    fuzz_support::ReadCheckedStable<EPIMSMRouter>(data, size, [](const EPIMSMRouter&) {});
    fuzz_support::ReadCheckedStable<EPIMSMInterface>(data, size, [](const EPIMSMInterface&) {});
    fuzz_support::ReadCheckedStable<EPIMSMRange>(data, size, [](const EPIMSMRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMRegisterRange>(data, size, [](const EPIMSMRegisterRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMMulticastGroupRange>(data, size, [](const EPIMSMMulticastGroupRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMCRPRange>(data, size, [](const EPIMSMCRPRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMDataMDTRange>(data, size, [](const EPIMSMDataMDTRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMAssertRange>(data, size, [](const EPIMSMAssertRange&) {});
    fuzz_support::ReadCheckedStable<EPIMSMBootstrap>(data, size, [](const EPIMSMBootstrap&) {});
    fuzz_support::ReadCheckedStable<EPIMSMFilteredIPAddress>(data, size, [](const EPIMSMFilteredIPAddress&) {});
    PimsmFilterList(data, size);
    ApplyPimsmCommands(data, size);
    return 0;
}
