// The daemon's interface list and the learned information of a CPF port.
#include <list>

#include "eBGPOvOSMessage.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eInterfaceTable.h"
#include "eIPAddress.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eWireBytes.h"
#include "ov_wire_bgp.h"

namespace EBGP {

namespace {

constexpr int kTraceMismatch = 4;
constexpr int kTraceInterfaces = 8;

}  // namespace

void OvOSProtocolHandler::HandleInterfacesMsg(const uint8_t* report, std::size_t size)
{
    TraceLine(kTraceInterfaces, "Handling Interfaces message\n");
    // The daemon's addresses in report order; a count past the report
    // keeps the addresses that are there.
    std::list<EmProto_EIPAddress> reported;
    EmProto_Wire::EWireReader in(report, size);
    uint32_t count = 0;
    if (in.U32(count)) {
        unsigned at = 4;
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_EIPAddress address;
            const unsigned used = OvOSMessage::DecodeIPAddress(address, report, static_cast<unsigned>(size), at);
            if (used == 0) break;
            reported.push_back(address);
            at += used;
        }
    }
    std::list<EmProto_EIPAddress> expected;
    if (EPort* port = GetPort()) {
        if (const EmProto_EInterfaceTable* table = port->GetProtocolServer().GetInterfaceTable()) {
            table->CollectAddresses(expected);
        }
    }
    for (const EmProto_EIPAddress& address : expected) {
        const std::string text = address.ToString();
        if (!address.IsUnset()) TraceLine(kTraceInterfaces, "Looking for IP: " + text + "\n");
        auto found = reported.begin();
        while (found != reported.end() && !(*found == address)) ++found;
        if (found == reported.end()) {
            TraceLine(kTraceInterfaces, "IP: " + text + " not found.\n");
            TraceLine(kTraceMismatch, "Interface tables don't match, waiting for interfaces.\n");
            RequestInterfaces();
            return;
        }
        TraceLine(kTraceInterfaces, "IP: " + text + " found.\n");
        reported.erase(found);
    }
    TraceLine(kTraceInterfaces, "Interface tables match\n");
    m_waitingForInterfaces = false;
}

unsigned OvOSProtocolHandler::RequestInterfaces()
{
    EmProto_EBlob message;
    const unsigned length = OvOSMessage::EncodeGetInterfacesMessage(message);
    return Emit(message, length, [&] {
        return OvOSMessage::IdMessageToString(EmProto_EComponentId(), OV_BGP_GET_INTERFACES, length) + "\n";
    });
}

void OvOSProtocolHandler::HandleCpfLearnedInfoMsg(const uint8_t* body, std::size_t size)
{
    m_learned.HandleBgpCPFLearnedResponseMsg(body, size);
}

}  // namespace EBGP
