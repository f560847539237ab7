// Learned-route bytes from the BGP daemon read through every accessor and
// text form of the route prefix, for every AFI/SAFI layout: nothing may read
// past the bytes, crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eConfigIPRoutePrefix.h"

using EmProto_eHal::EmProto_ConfigIPRoutePrefix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const uint16_t bits = static_cast<uint16_t>((data[0] << 8) | data[1]);
    const uint8_t selector = data[2];
    data += 3;
    size -= 3;

    EmProto_ConfigIPRoutePrefix route;
    if (route.Decode(data, size, bits) < 0) {
        // Keep the bytes anyway, with a length that disagrees with them.
        route.SetRouteBytes(EmProto_EBlob(data, static_cast<unsigned>(size)));
        route.SetPrefixLengthBits(bits);
    }
    static const uint8_t kSafis[] = {1, 2, 3, 4, 5, 65, 66, 128, 129, 70};
    static const uint16_t kAfis[] = {1, 2, 25};
    const uint8_t safi = kSafis[selector % sizeof kSafis];
    const uint16_t afi = kAfis[(selector >> 4) % 3];
    const int flag = (selector >> 6) & 1;

    std::string text = route.ToString(afi, safi, flag);
    text += route.ToStringWithLabel(afi, safi, flag, 7);
    EmProto_EIPAddress address;
    uint16_t length = 0, v16 = 0;
    uint32_t v32 = 0;
    bool b = false;
    EVPN::ConfigRouteDistinguisher rd;
    EmProto_eHal::EVPLSId id;
    route.GetPrefix(&address, length, afi, safi);
    route.GetPrefix(nullptr, length, afi, safi);
    route.GetNextHop(address, afi, safi, flag);
    route.GetRouteDistinguisher(rd, afi, safi, flag);
    route.GetLabel(afi, safi);
    route.GetL2ControlFlags(v16);
    route.GetSiteId(v16, safi);
    route.GetBlockOffset(v16, safi);
    route.GetBlockSize(v16, safi);
    route.GetLabelBase(v32, safi);
    route.GetVplsId(id, afi, safi, flag);
    route.GetVsiId(rd, v32, afi, safi, flag);
    route.GetRemotePE(address, afi, safi, flag);
    route.IsMatchingVpls(b, afi, safi, flag);
    route.GetRouteTarget(rd, afi, safi, flag);
    route.LoadValueSet(afi, safi);
    route.LoadLabelMap(afi, safi);
    EmProto_eHal::EVPNRouteInfo evpn;
    route.GetEVPNRoute(evpn);
    return 0;
}
