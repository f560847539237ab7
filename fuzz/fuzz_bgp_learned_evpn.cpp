// EVPN route bytes from the BGP daemon: the counts of originators, routes,
// tags, labels and addresses must never carry a read past the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "eEVPNRouteInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& bytes = input.Blob();
    EmProto_eHal::EVPNRouteInfo info;
    if (info.Decode(bytes) && info.kind == 1) {
        std::string text;
        for (const auto& originator : info.multicast.originators) {
            for (const auto& route : originator.routes) text += route.GetPmsiTunnelText();
        }
    }
    return 0;
}
