#include "eOpenFlowDaemonStandIn.h"

#include "ov_wire_openflow.h"

namespace EmProto_Sim {

namespace {

constexpr std::size_t kClient = 132;  // the client record of a learned request

// An object's enable and disable, led by `ids` path words.
void Object(std::vector<MsgStandInRequest>& rows, uint8_t code, const char* enable, const char* disable,
            const char* object, int ids)
{
    rows.push_back({code, OV_OPENFLOW_SUB_ENABLE, enable, ids, 0, false, object, 1});
    rows.push_back({code, OV_OPENFLOW_SUB_DISABLE, disable, ids, 0, false, object, -1});
}

std::vector<MsgStandInRequest> Requests()
{
    std::vector<MsgStandInRequest> rows = {
        {OV_OPENFLOW_CODE_PORT, OV_OPENFLOW_SUB_PORT_PARAMETERS, "port parameters"},
        // Code 3 beyond enable and disable: the requests that name their
        // client are answered behind its record under their own sub-code;
        // the triggers are echoed.
        {3, OV_OPENFLOW_SUB_SESSION_LEARNED, "session learned request", 2, kClient},
        {3, OV_OPENFLOW_SUB_FLOW_STATS, "flow statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_AGGREGATE_STATS, "aggregate statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_PORT_STATS, "port statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_VENDOR_STATS, "vendor statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_DESC_STATS, "description request", 2, kClient},
        {3, OV_OPENFLOW_SUB_TABLE_STATS, "table statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_QUEUE_STATS, "queue statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_VENDOR_MSG, "vendor message trigger", 2},
        {3, OV_OPENFLOW_SUB_TOPOLOGY, "topology request", 2, kClient},
        {3, OV_OPENFLOW_SUB_QUEUE_CONFIG, "queue configuration request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_LEARNED, "switch learned request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_FLOW, "switch flow request", 2, kClient},
        {3, OV_OPENFLOW_SUB_PORT_DESCRIPTION, "port description request", 2, kClient},
        {3, OV_OPENFLOW_SUB_BARRIER_REQUEST, "barrier trigger", 2},
        {3, OV_OPENFLOW_SUB_ROLE_REQUEST, "role request trigger", 2},
        {3, OV_OPENFLOW_SUB_ASYNC_CONFIG_GET, "asynchronous configuration request", 2, kClient},
        {3, OV_OPENFLOW_SUB_ASYNC_CONFIG_SET, "asynchronous configuration set", 2},
        {3, OV_OPENFLOW_SUB_TABLE_FEATURES, "table features request", 2, kClient},
        {3, OV_OPENFLOW_SUB_GROUP_STATS, "group statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_GROUP_DESC, "group description request", 2, kClient},
        {3, OV_OPENFLOW_SUB_GROUP_FEATURES, "group features request", 2, kClient},
        {3, OV_OPENFLOW_SUB_METER_STATS, "meter statistics request", 2, kClient},
        {3, OV_OPENFLOW_SUB_METER_CONFIG, "meter configuration request", 2, kClient},
        {3, OV_OPENFLOW_SUB_METER_FEATURES, "meter features request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_TABLE_FEATURES, "switch table features request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_GROUP, "switch group request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_METER, "switch meter request", 2, kClient},
        {3, OV_OPENFLOW_SUB_SWITCH_CONFIG, "switch configuration request", 2, kClient},
        {3, OV_OPENFLOW_SUB_PORT_MOD, "port modification trigger", 2},
        {3, OV_OPENFLOW_SUB_TABLE_MOD, "table modification trigger", 3},
        {3, OV_OPENFLOW_SUB_PACKET_OUT, "packet-out trigger", 2},
        {OV_OPENFLOW_CODE_SESSION, OV_OPENFLOW_SUB_CONFIG_COMPLETE, "session complete", 3},
        {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_ADD, "flow add trigger", 4},
        {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_DELETE, "flow delete trigger", 4},
        {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_MODIFY, "flow modify trigger", 4},
        {OV_OPENFLOW_CODE_SWITCH_PORT, OV_OPENFLOW_SUB_SET_LINK, "switch port set link", 4},
        {OV_OPENFLOW_CODE_SWITCH_TABLE, OV_OPENFLOW_SUB_ENABLE, "switch table", 4},
        {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_ADD, "table flow add trigger", 4},
        {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_DELETE, "table flow delete trigger", 4},
        {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY, "table flow modify trigger", 4},
        {OV_OPENFLOW_CODE_SWITCH_PACKET_IN, OV_OPENFLOW_SUB_PACKET_IN_START, "packet-in start", 4},
        {OV_OPENFLOW_CODE_SWITCH_PACKET_IN, OV_OPENFLOW_SUB_PACKET_IN_STOP, "packet-in stop", 4},
        {OV_OPENFLOW_CODE_SWITCH_PACKET_IN, OV_OPENFLOW_SUB_PACKET_IN_PAUSE, "packet-in pause", 4},
        {OV_OPENFLOW_CODE_SWITCH, OV_OPENFLOW_SUB_CONFIG_COMPLETE, "switch complete", 3},
        {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_ADD, "group add trigger", 4},
        {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_MODIFY, "group modify trigger", 4},
        {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_DELETE, "group delete trigger", 4},
        {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_ADD, "meter add trigger", 4},
        {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_MODIFY, "meter modify trigger", 4},
        {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_DELETE, "meter delete trigger", 4},
        {OV_OPENFLOW_CODE_SWITCH_GROUP_FEATURE, OV_OPENFLOW_SUB_ENABLE, "switch group feature", 4},
        // The host packet trigger names its client after the switch's
        // three path words; its answer is the hosts' learned information.
        {OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER, "host packet trigger", 3, kClient,
         false, nullptr, 0, 0, OV_OF_HPT_CLIENT},
        {OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, OV_OPENFLOW_SUB_HOST_CLEAR_TRIGGER, "host clear trigger", 3},
    };
    Object(rows, OV_OPENFLOW_CODE_DEVICE, "device enable", "device disable", "device", 1);
    Object(rows, OV_OPENFLOW_CODE_INTERFACE, "interface enable", "interface disable", "interface", 2);
    Object(rows, OV_OPENFLOW_CODE_SESSION, "session enable", "session disable", "session", 3);
    Object(rows, OV_OPENFLOW_CODE_FLOW_RANGE, "flow range enable", "flow range disable", "flow range", 4);
    Object(rows, OV_OPENFLOW_CODE_SWITCH_PORT, "switch port enable", "switch port disable", "switch port", 4);
    Object(rows, OV_OPENFLOW_CODE_CONTROLLER_TABLE, "controller table enable", "controller table disable",
           "controller table", 4);
    Object(rows, OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, "table flow range enable", "table flow range disable",
           "table flow range", 5);
    Object(rows, OV_OPENFLOW_CODE_SWITCH_PACKET_IN, "packet-in enable", "packet-in disable", "packet-in", 4);
    Object(rows, OV_OPENFLOW_CODE_SWITCH, "switch enable", "switch disable", "switch", 3);
    Object(rows, OV_OPENFLOW_CODE_SWITCH_OF_CHANNEL, "channel enable", "channel disable", "channel", 4);
    Object(rows, OV_OPENFLOW_CODE_SWITCH_AUX_CONNECTION, "auxiliary connection enable",
           "auxiliary connection disable", "auxiliary connection", 5);
    Object(rows, OV_OPENFLOW_CODE_CONTROLLER_GROUP, "group enable", "group disable", "group", 4);
    Object(rows, OV_OPENFLOW_CODE_CONTROLLER_METER, "meter enable", "meter disable", "meter", 4);
    Object(rows, OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, "host range enable", "host range disable", "host range", 4);
    return rows;
}

}  // namespace

const MsgStandInProtocol& OpenFlowStandInProtocol()
{
    // Path words lead every configuration message, in the library's own
    // little-endian order; traces are texts (14) or bytes (15).
    static const MsgStandInProtocol protocol{"ofd",      OV_APP_OPENFLOW, OV_OPENFLOW_CODE_TRACE, Requests(), true,
                                             OV_OPENFLOW_SUB_TRACE_TEXT};
    return protocol;
}

}  // namespace EmProto_Sim
