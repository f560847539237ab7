// EIGRP configuration objects with every field off its default, for the
// field-table suite and the archive and command tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "eEigrpServer.h"
#include "eIPAddress.h"
#include "testArchiveUtil.h"

namespace eigrptest {

using namespace EIGRP;

inline EmProto_EComponentId P(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

inline EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

inline ConfigEigrpInterface InterfaceFields()
{
    ConfigEigrpInterface iface;
    iface.SetEnabled(true);
    iface.SetName("if");
    iface.SetInterfaceId(7);
    iface.SetInterfaceFlag111(true);
    iface.SetHelloInterval(6);
    iface.SetHoldTime(20);
    iface.SetInterfaceFlag104(false);
    iface.SetInterfaceParam105(3);
    iface.SetBandwidth(5000);
    iface.SetInterfaceParam107(9);
    iface.SetInterfaceParam108(4);
    iface.SetReliability(200);
    return iface;
}

inline ConfigEigrpRouteRange RangeFields()
{
    ConfigEigrpRouteRange range;
    range.SetEnabled(true);
    range.SetName("rr");
    range.SetRangeParam101(11);
    range.SetRangeParam102(12);
    range.SetRangeAddress103(V4(192, 0, 2, 1));
    EmProto_EAnyIpRouteRange routes;
    routes.SetAddress(V4(10, 0, 0, 0));
    routes.SetMasks(16);
    routes.SetCount(4);
    range.SetRoutes(routes);
    range.SetBandwidth(100);
    range.SetRangeParam106(16);
    range.SetRangeParam107(17);
    range.SetReliability(18);
    range.SetMtu(9000);
    range.SetRangeAddress110(V4(10, 1, 2, 3));
    range.SetRangeParam111(21);
    range.SetRangeParam112(-22);
    range.SetRangeParam113(2);
    range.SetRangeParam114(24);
    range.SetRangeFlag115(true);
    range.SetRangeParam116(26);
    range.SetRangeParam117(1);
    return range;
}

inline ConfigEigrpRouter RouterFields()
{
    ConfigEigrpRouter router;
    router.SetEnabled(true);
    router.SetName("r");
    router.SetRouterFlags119(1);
    router.SetRouterFlag117(true);
    router.SetRouterParam118(5);
    router.SetRouterParam104(2);
    router.SetRouterParam105(4);
    router.SetRouterFlag106(false);
    for (unsigned k = 1; k <= 5; ++k) router.SetMetricK(k, static_cast<uint8_t>(k + 10));
    router.SetEigrpVersionMajor(3);
    router.SetEigrpVersionMinor(4);
    router.SetOsVersionMajor(13);
    router.SetOsVersionMinor(5);
    router.SetRouterParam103(7);
    router.AddInterface(InterfaceFields());
    router.AddRouteRange(RangeFields());
    router.SetRouterFlag116(false);
    return router;
}

inline ConfigEigrpServer ServerFields()
{
    ConfigEigrpServer server;
    server.SetEnabled(true);
    server.SetPortValueFlag(true);
    server.AddRouter(RouterFields());
    server.SetPortParamsEnabled(true);
    server.SetPortParam1(41);
    server.SetPortParam2(42);
    return server;
}

}  // namespace eigrptest
