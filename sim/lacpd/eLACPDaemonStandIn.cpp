#include "eLACPDaemonStandIn.h"

#include "ov_wire_lacp.h"

namespace EmProto_Sim {

const MsgStandInProtocol& LACPStandInProtocol()
{
    // A port has one link; its messages carry no ids.
    static const MsgStandInProtocol protocol{
        "lacpd",
        OV_APP_LACP,
        OV_LACP_CODE_TRACE,
        {
            {OV_LACP_CODE_LINK, OV_LACP_SUB_ENABLE, "link enable", 0, 0, false, "link", 1},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_DISABLE, "link disable", 0, 0, false, "link", -1},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_UPDATE, "link update"},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_MARKER, "marker request"},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_LEARNED, "learned-information request", 0, OV_LACP_CLIENT_RECORD_LEN},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_START_PDUS, "LACPDU start"},
            {OV_LACP_CODE_LINK, OV_LACP_SUB_STOP_PDUS, "LACPDU stop"},
            {OV_LACP_CODE_PORT_PARAMS, OV_LACP_SUB_PORT_PARAMS, "port parameters"},
            {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_ENABLE, "static link enable", 0, 0, false, "static link", 1},
            {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_DISABLE, "static link disable", 0, 0, false, "static link",
             -1},
            {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_UPDATE, "static link update"},
            // The traffic state is the sub-code.
            {OV_LACP_CODE_TRAFFIC_STATE, 0, "traffic state", 0, 0, true},
        }};
    return protocol;
}

}  // namespace EmProto_Sim
