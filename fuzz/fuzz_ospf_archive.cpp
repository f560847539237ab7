// OSPF codec values in host archives: the learned-LSA set, the router
// identifier and the older TE settings.
#include "eOSPFLearnedConfig.h"
#include "eOSPFRouterId.h"
#include "eOSPFTeTlv.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    fuzz_support::ReadOne<EOSPFRouterId>(data, size, {.reads = 2, .writeBack = true});
    fuzz_support::ReadOne<EOSPFTrafficEngineering>(data, size, {.reads = 2, .writeBack = true});
    EmProto_EArchive ar = fuzz_support::Reader(data, size);
    try {
        EOSPFLearnedConfig set;
        ar >> set;
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << set;
    } catch (const EmProto_ESerializeError&) {
    }
    return 0;
}
