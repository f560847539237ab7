// The outside STP daemon "stpd" played as far as the library's STP handler
// expects (ov_wire_stp.h): every message is read through its layout and
// recorded; each port's bridges and interfaces are kept, with the VLAN
// entries a per-VLAN bridge's series brought; a bridge information request
// is answered with the bridge's record (its interfaces as port entries)
// and then the end record, an interface information request with the
// interface's record; cued trace text goes to each port after its first
// message. The fake daemon echoes a detached port's final clear.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class ESTPDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    // Trace text each port is sent after its first message.
    void CueTrace(const std::string& text);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // An STP frame for `port`: both headers, then the body.
    static Bytes Frame(uint8_t port, uint8_t type, uint8_t subType, const Bytes& body);

private:
    struct Interface {
        uint32_t interfaceId = 0;
        std::string description;
    };
    struct Bridge {
        uint8_t mode = 0;
        uint32_t entries = 0;  // of its last enable or update series
        std::vector<uint32_t> series;
        std::map<uint32_t, Interface> interfaces;
    };
    struct Port {
        std::map<uint32_t, Bridge> bridges;
    };
    std::vector<Bytes> Message(uint8_t port, const Bytes& body);
    std::vector<Bytes> BridgeMessage(uint8_t port, uint8_t subType, const Bytes& body, const std::string& who);
    std::vector<Bytes> InterfaceMessage(uint8_t port, uint8_t subType, const Bytes& body, const std::string& who);
    void Note(const std::string& line) { m_record.push_back(line); }

    mutable std::mutex m_lock;  // guards every field below
    std::map<uint8_t, Port> m_ports;
    std::vector<std::string> m_traces;
    std::set<uint8_t> m_seen;  // ports that sent a message since they attached
    std::vector<std::string> m_record;
};

}  // namespace EmProto_Sim
