#include "eEigrpDaemonStandIn.h"

#include "ov_wire_eigrp.h"

namespace EmProto_Sim {

const MsgStandInProtocol& EigrpStandInProtocol()
{
    static const MsgStandInProtocol protocol{
        "eigrpd",
        OV_APP_EIGRP,
        OV_EIGRP_CODE_TRACE,
        {
            {OV_EIGRP_CODE_ROUTER, OV_EIGRP_SUB_ENABLE, "router enable", 1, 0, false, "router", 1},
            {OV_EIGRP_CODE_ROUTER, OV_EIGRP_SUB_DISABLE, "router disable", 1, 0, false, "router", -1},
            {OV_EIGRP_CODE_ROUTER, OV_EIGRP_SUB_ROUTE_LEARNED, "route-learned request", 1, OV_EIGRP_CLIENT_RECORD_LEN},
            {OV_EIGRP_CODE_INTERFACE, OV_EIGRP_SUB_ENABLE, "interface enable", 2, 0, false, "interface", 1},
            {OV_EIGRP_CODE_INTERFACE, OV_EIGRP_SUB_DISABLE, "interface disable", 2, 0, false, "interface", -1},
            {OV_EIGRP_CODE_ROUTE_RANGE, OV_EIGRP_SUB_ENABLE, "route range enable", 2, 0, false, "route range", 1},
            {OV_EIGRP_CODE_ROUTE_RANGE, OV_EIGRP_SUB_DISABLE, "route range disable", 2, 0, false, "route range", -1},
            {OV_EIGRP_CODE_PORT_PARAMS, OV_EIGRP_SUB_PORT_PARAMS, "port parameters"},
        }};
    return protocol;
}

}  // namespace EmProto_Sim
