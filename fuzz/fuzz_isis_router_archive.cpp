// Feeds arbitrary bytes to the archive readers of the IS-IS router and what
// comes with it (the router list, the server holding it, the area-address
// list, the user LSPs of the oldest router archives) and to the router's
// field edits: no input may crash, hang or read past the archive's data.
// The archive sits in a buffer whose spare capacity after the data is
// filled with plausible tokens and, under the address sanitizer, poisoned,
// so a reader that looks past "what is left" is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eISISRouterList.h"
#include "eISISServer.h"
#include "eISISUserLSP.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::TailedReader;

// The input after its first byte as the value of the edit that byte names,
// given to two routers of a server in SPB mode (whose system-ID edits move
// the base-VID ranges too).
void EditRouters(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    EISISServer server;
    server.AddRouter(EISISRouter());
    server.AddRouter(EISISRouter());
    server.SetEmulationMode(EISISServer::kModeSpb);
    std::vector<EISISRouter*> routers;
    for (uint32_t id : {1u, 2u}) routers.push_back(dynamic_cast<EISISRouter*>(server.GetRouterList().GetByID(id)));
    EISISSPBTopologyRanges range;
    range.AddBaseVidRange(EISISSPBBaseVIDRange());
    fuzz_support::Require(routers[0] != nullptr && routers[1] != nullptr, "routers 1 and 2 of the server");
    routers[0]->AddSPBTopologyRange(range);
    TailedReader reader(data + 1, size - 1);
    try {
        EISISRouter::ApplyFieldEdit(routers, {0, data[0] % 80u}, reader.Archive());
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << server;
    } catch (const EmProto_ESerializeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<EISISRouter>(data, size);
    ReadTailed<EISISRouterList>(data, size);
    ReadTailed<EISISServer>(data, size);
    ReadTailed<EISISAreaAddressList>(data, size);
    ReadTailed<EISISUserLSP>(data, size);
    EditRouters(data, size);
    return 0;
}
