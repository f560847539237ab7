// locsepd as far as the LISP handler's tests need it, on the stand-in core
// of the message-header framing: every configuration message echoed with
// its return code, the learned-information requests answered behind their
// client record (a remote-EID request under the reply's sub-code 9), the
// daemon's log texts as code 11, the final clear of a detached port, and a
// record of it all. It plays no LISP on the wire.
#pragma once

#include "eMsgStandInDaemon.h"
#include "ov_wire_lisp.h"

namespace lisptest {

inline const EmProto_Sim::MsgStandInProtocol& LocsepdStandInProtocol()
{
    constexpr uint8_t on = OV_LISP_SUB_ENABLE, off = OV_LISP_SUB_DISABLE;
    constexpr std::size_t client = OV_LISP_LI_CLIENT_LEN;
    static const EmProto_Sim::MsgStandInProtocol protocol{
        "locsepd",
        OV_APP_LISP,
        OV_LISP_MSG_TRACE,
        {
            {OV_LISP_MSG_ROUTER, on, "router enable", 1, 0, false, "router", 1},
            {OV_LISP_MSG_ROUTER, off, "router disable", 1, 0, false, "router", -1},
            {OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, "remote-EID request", 2, client, false, nullptr, 0,
             OV_LISP_SUB_EID_RLOC_MAP_LEARNED},
            {OV_LISP_MSG_ROUTER, OV_LISP_SUB_MS_LEARNED, "map-server request", 2, client},
            {OV_LISP_MSG_INTERFACE, on, "interface enable", 2, 0, false, "interface", 1},
            {OV_LISP_MSG_INTERFACE, off, "interface disable", 2, 0, false, "interface", -1},
            {OV_LISP_MSG_TABLE, on, "EID table enable", 2, 0, false, "EID table", 1},
            {OV_LISP_MSG_TABLE, off, "EID table disable", 2, 0, false, "EID table", -1},
            {OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, "EID-to-RLOC request", 2, client},
            {OV_LISP_MSG_MS_MR, on, "map-server/resolver enable", 3, 0, false, "address", 1},
            {OV_LISP_MSG_MS_MR, off, "map-server/resolver disable", 3, 0, false, "address", -1},
            {OV_LISP_MSG_REMOTE_EID_RANGE, on, "remote range enable", 3, 0, false, "remote range", 1},
            {OV_LISP_MSG_REMOTE_EID_RANGE, off, "remote range disable", 3, 0, false, "remote range", -1},
            {OV_LISP_MSG_LOCAL_EID_RANGE, on, "local range enable", 3, 0, false, "local range", 1},
            {OV_LISP_MSG_LOCAL_EID_RANGE, off, "local range disable", 3, 0, false, "local range", -1},
            {OV_LISP_MSG_LOCATOR, on, "locator enable", 4, 0, false, "locator", 1},
            {OV_LISP_MSG_LOCATOR, off, "locator disable", 4, 0, false, "locator", -1},
            {OV_LISP_MSG_MS_RECORD, on, "accept prefix enable", 3, 0, false, "accept prefix", 1},
            {OV_LISP_MSG_MS_RECORD, off, "accept prefix disable", 3, 0, false, "accept prefix", -1},
            {OV_LISP_MSG_PORT_PARAMS, OV_LISP_SUB_PORT_BURST, "port parameters"},
            {OV_LISP_MSG_SITE_EID_RANGE, on, "site range enable", 1, 0, false, "site range", 1},
            {OV_LISP_MSG_SITE_EID_RANGE, off, "site range disable", 1, 0, false, "site range", -1},
        }};
    return protocol;
}

}  // namespace lisptest
