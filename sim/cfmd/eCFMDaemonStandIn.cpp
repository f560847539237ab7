#include "eCFMDaemonStandIn.h"

#include "ov_wire_cfm.h"

namespace EmProto_Sim {

const MsgStandInProtocol& CFMStandInProtocol()
{
    // A bridge's messages lead with its id, every other object's with its
    // bridge's id and its own; the learned requests with the client's
    // record.
    static const MsgStandInProtocol protocol{
        "cfmd",
        OV_APP_CFM,
        OV_CFM_CODE_TRACE,
        {
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_ENABLE, "bridge enable", 1, 0, false, "bridge", 1},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_DISABLE, "bridge disable", 1, 0, false, "bridge", -1},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_CCM_LEARNED, "CCM learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_LT_LEARNED, "link trace learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_LB_LEARNED, "loopback learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_DM_LEARNED, "delay learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_DM_ITU_LEARNED, "ITU delay learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_PERIODIC_LEARNED, "periodic OAM learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_AIS_LEARNED, "AIS learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_LCK_LEARNED, "LCK learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_TST_LEARNED, "TST learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_BRIDGE, OV_CFM_SUB_LM_LEARNED, "loss learned request", 0, OV_CFM_CLIENT_LEN},
            {OV_CFM_CODE_INTERFACE, OV_CFM_SUB_ENABLE, "interface enable", 2, 0, false, "interface", 1},
            {OV_CFM_CODE_INTERFACE, OV_CFM_SUB_DISABLE, "interface disable", 2, 0, false, "interface", -1},
            {OV_CFM_CODE_MP, OV_CFM_SUB_ENABLE, "point enable", 2, 0, false, "point", 1},
            {OV_CFM_CODE_MP, OV_CFM_SUB_DISABLE, "point disable", 2, 0, false, "point", -1},
            {OV_CFM_CODE_MP, OV_CFM_SUB_MP_RDI, "point RDI", 2},
            {OV_CFM_CODE_MP, OV_CFM_SUB_MP_AIS, "point AIS", 2},
            {OV_CFM_CODE_MP, OV_CFM_SUB_MP_LCK, "point LCK", 2},
            {OV_CFM_CODE_MP, OV_CFM_SUB_MP_TST, "point TST", 2},
            {OV_CFM_CODE_MP, OV_CFM_SUB_MP_LM, "point LM", 2},
            {OV_CFM_CODE_LINK, OV_CFM_SUB_ENABLE, "link enable", 2, 0, false, "link", 1},
            {OV_CFM_CODE_LINK, OV_CFM_SUB_DISABLE, "link disable", 2, 0, false, "link", -1},
            {OV_CFM_CODE_MD_LEVEL, OV_CFM_SUB_ENABLE, "MD level enable", 2, 0, false, "MD level", 1},
            {OV_CFM_CODE_MD_LEVEL, OV_CFM_SUB_DISABLE, "MD level disable", 2, 0, false, "MD level", -1},
            {OV_CFM_CODE_VLAN, OV_CFM_SUB_ENABLE, "VLAN enable", 2, 0, false, "VLAN", 1},
            {OV_CFM_CODE_VLAN, OV_CFM_SUB_DISABLE, "VLAN disable", 2, 0, false, "VLAN", -1},
            {OV_CFM_CODE_PORT, OV_CFM_SUB_PORT_PARAMETERS, "port parameters"},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_ENABLE, "trunk enable", 2, 0, false, "trunk", 1},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_DISABLE, "trunk disable", 2, 0, false, "trunk", -1},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_RDI, "trunk RDI", 2},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_AIS, "trunk AIS", 2},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_LCK, "trunk LCK", 2},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_TST, "trunk TST", 2},
            {OV_CFM_CODE_TRUNK, OV_CFM_SUB_TRUNK_LM, "trunk LM", 2},
            {OV_CFM_CODE_CUSTOM_TLV, OV_CFM_SUB_ENABLE, "custom TLV enable", 2, 0, false, "custom TLV", 1},
            {OV_CFM_CODE_CUSTOM_TLV, OV_CFM_SUB_DISABLE, "custom TLV disable", 2, 0, false, "custom TLV", -1},
        }};
    return protocol;
}

}  // namespace EmProto_Sim
