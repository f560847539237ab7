// PortLab<RootClass>: one emulated port of the tests, as a protocol's
// handler and engines see it: the host's record of what the port sent (the
// recording callbacks of the stand-in host), the port itself with its
// protocol server and interface table, the protocol's global statistics
// list and trace, the library's protocols registered with the framework,
// and the protocol's configuration root on the port, found through the
// protocol registry by its class. The packet stand-in (the host's
// in-memory wire and AF_PACKET listeners) starts clean with a lab that
// asks for it and is cleared again when it goes.
//
// A protocol's tests derive from it for the helpers that fill its root
// (routers, interfaces, ranges); what every protocol needs is here once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "ePort.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eSimHost.h"
#include "eSimPacketLayer.h"
#include "eStatList.h"
#include "eTrace.h"
#include "hostReplies.h"

namespace testsupport {

// The registry seam: the name of the registered protocol whose newly made
// root `isRoot` recognises ("" when none). The library's protocols are
// registered first.
std::string RegisteredRootName(const std::function<bool(EProtocolRoot&)>& isRoot);

// The library's protocols, registered with the framework (once).
void RegisterProtocols();

// The packet stand-in of the host starts clean and is cleared again when
// the lab goes.
enum class PacketStandIn { kUntouched, kClean };

template <class RootClass>
class PortLab {
public:
    // Port `number`; `protocol` names the statistics list ("EHAL",
    // protocol) and the trace (at the lowest debug level) the protocol's
    // handler is given; "" for neither (a list without a name, no trace).
    explicit PortLab(uint32_t number = 1, const std::string& protocol = "",
                     PacketStandIn packets = PacketStandIn::kUntouched)
        : m_packets(packets)
    {
        RegisterProtocols();
        if (!protocol.empty()) stats.SetId(EmProto_EStatId("EHAL", protocol));
        if (m_packets == PacketStandIn::kClean) EmProto_SimHost::PacketLayer::Reset();
        port.SetPortNumber(number);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        if (!protocol.empty()) CreateTrace(protocol, port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
    ~PortLab()
    {
        if (m_packets == PacketStandIn::kClean) EmProto_SimHost::PacketLayer::Reset();
    }
    PortLab(const PortLab&) = delete;
    PortLab& operator=(const PortLab&) = delete;

    // The protocol's configuration root on this port (made by the server,
    // or now for a root the first table message would make).
    RootClass& Root()
    {
        static const std::string name =
            RegisteredRootName([](EProtocolRoot& root) { return EmProto_RootOf<RootClass>(&root) != nullptr; });
        return *EmProto_RootOf<RootClass>(port.GetProtocolServer().EnsureRoot(name));
    }
    EmProto_EInterfaceTable& Interfaces() { return *port.GetProtocolServer().GetInterfaceTable(); }
    // A port interface named `description`, with `vlanTags` VLAN tags
    // (IDs 10, 11, ...); its id.
    uint32_t AddPortInterface(const std::string& description, unsigned vlanTags = 0)
    {
        EmProto_EInterfaceItem item;
        item.SetDescription(description);
        if (vlanTags != 0) {
            EmProto_EVLANIPAddressTableItemProperties vlan(vlanTags, true);
            for (unsigned i = 0; i < vlanTags; ++i) vlan.AppendTag(0x81000000u | (10 + i));
            item.SetVlanSettings(vlan);
        }
        return Interfaces().AddInterface(item);
    }
    // The event-service replies the host got, as "sequence:result:text".
    std::vector<std::string> Replies() { return EventServiceReplies(host.Events()); }

    // Declared first: the port's callbacks write into it until the port goes.
    EmProto_SimHost::PortRecord host;
    EPort port;
    EmProto_EStatList stats;

private:
    PacketStandIn m_packets;
};

}  // namespace testsupport
