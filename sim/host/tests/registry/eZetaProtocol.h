// ZETA: a protocol made here, outside the library, the way a protocol's own
// folder makes itself known: its configuration root, its configuration
// event, its descriptor (the root's owner, the handler family's row, the
// requirement collector and the link binder) and the host stand-in's entry
// (its chunk builder). The registry and the host stand-in take each with
// one call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigEvent.h"
#include "eHostProtocols.h"
#include "eIPAddress.h"
#include "eProtocolDescriptor.h"

class EmProto_EArchive;
class EmProto_EInterfaceTable;

class EZetaServer;

namespace EmProto_eHal {
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventZeta, EZetaServer);
}

// The root: a switch, the addresses of its emulated nodes, the interface
// the host bound it to, and the commands it took.
class EZetaServer {
public:
    static constexpr int32_t kProtocolType = 30;       // no protocol of a port has it
    static constexpr int32_t kLinkKind = 0x80000;       // no link kind of the others has it
    static constexpr uint32_t kFieldInterface = 5;
    static constexpr int32_t kFirstStat = 53;
    static constexpr uint16_t kUdpPort = 7777;
    static constexpr uint8_t kIpProtocol = 253;         // RFC 3692: for experimentation

    static const std::string& TableName();
    const std::string& GetTableName() const { return TableName(); }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}
    void GetComponentId(EmProto_EComponentId& path) const { path = EmProto_EComponentId(); }
    void ResetToDefaults();
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A field command on the root sets the interface; every command is
    // noted, in order.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::ConfigEventZeta* event);

    std::vector<EmProto_EIPAddress> addresses;
    uint32_t interfaceId = 0;
    std::vector<int> applied;

private:
    bool m_enabled = false;
};

EProtocolDescriptor ZetaProtocolDescriptor();
EmProto_SimHost::EHostProtocol ZetaHostProtocol();
