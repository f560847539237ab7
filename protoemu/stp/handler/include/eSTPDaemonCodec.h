// STP::DaemonCodec: the messages a port's spanning-tree configuration makes
// for stpd (ov_wire_stp.h), sent through the process's STP link: a bridge
// by sub-type (a per-VLAN bridge's enable or update as its series, an MSTP
// bridge's MSTIs held to the limit), an interface with its port interface's
// name, an MSTI's update. Each object and each message sent is dumped at
// level 8; nothing is sent without a link.
#pragma once

#include <cstdint>
#include <string>

class EmProto_EBlob;
class EmProto_EInterfaceTable;
class EmProto_ETrace;
class EOvOSMultiNicSendRecvThread;

namespace STP {

class ConfigBridge;
class ConfigInterface;
class ConfigMultipleSpanningTreeInstances;

struct DaemonCodec {
    EOvOSMultiNicSendRecvThread* link;  // none: nothing is sent
    EmProto_ETrace* trace;              // none: nothing is traced
    uint8_t port;                       // the port index the messages carry

    void Send(const EmProto_EBlob& message) const;
    void SendBridge(ConfigBridge& bridge, int subType) const;
    // `table` holds the interface's port interface (none: traced, not sent).
    void SendInterface(const ConfigInterface& iface, int subType, const EmProto_EInterfaceTable* table) const;
    void SendMstiUpdate(const ConfigMultipleSpanningTreeInstances& msti, int subType) const;
    void Trace(int level, const std::string& text) const;
    void Dump(const std::string& text) const;
};

}  // namespace STP
