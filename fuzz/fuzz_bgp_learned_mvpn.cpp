// Multicast VPN route bytes (with nested route keys and PMSI tunnels) from
// the BGP daemon: decode and print without reading past the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "eConfigMVPNRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint16_t afi = (data[0] & 1) ? 2 : 1;
    const fuzz_support::PoisonedBlob input(data + 1, size - 1);
    const EmProto_EBlob& bytes = input.Blob();
    EmProto_eHal::ConfigMVPNRoute route;
    route.Decode(bytes, afi, 5);
    std::string text = route.ToString() + route.GetRouteTypeName() + route.GetJoinTypeName();
    EmProto_eHal::ConfigMVPNRoute copy(route);
    size_t used = 0;
    if (copy.DecodeAt(bytes, afi, 5, 0, used) && used > bytes.GetSize()) __builtin_trap();
    return 0;
}
