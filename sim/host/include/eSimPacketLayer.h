// The port card's packet layer for IS-IS as the stand-in host plays it:
// the three callback slots through which a port registers packet listeners
// on a system interface (6), takes them away (7) and sends an IS-IS PDU
// behind the 802.3 length and the LLC header (4).
//
// A system interface is either an interface of the in-memory wire (named
// here, joined to a segment with its MAC address): what one interface of a
// segment sends reaches the listeners of the segment's other interfaces,
// in the sender's thread; or a real device (a veth of a test namespace;
// root only): each listener has an AF_PACKET socket bound to it, a member
// of the IS-IS group addresses, read by a thread of its own, and sends go
// out on that socket from the device's MAC address. Listeners get the
// frame from the LLC header on (as received, padding included) and its
// source address.
//
// What a listener of a kind hears (ISO 10589 8.4.8): kinds 1 and 4 (level
// 1) nothing sent to the level-2 group addresses, kinds 2 and 5 (level 2)
// nothing sent to the level-1 ones, kind 0 (the layer-2 emulations) every
// frame; a unicast frame only when it is sent to the interface's address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eMACAddress.h"
#include "ePortCallbacks.h"

namespace EmProto_SimHost {
namespace PacketLayer {

// An IS-IS PDU the port sent through slot 4, with its arguments.
struct SentFrame {
    int32_t socket = 0;
    int32_t hardwareType = 0;
    int32_t interfaceIndex = 0;
    int32_t mtu = 0;
    EmProto_EBlob bytes;  // the PDU, as the port handed it
    EmProto_EMACAddress destination;
    bool delivered = false;  // it left on a wire or a device
};

// A listener as the port registered it.
struct ListenerInfo {
    void* listener = nullptr;
    int32_t kind = 0;
    std::string name;
    int32_t interfaceIndex = 0;
    int32_t mtu = 0;
    int32_t hardwareType = 0;
    int32_t socket = 0;
};

// The interface `name` of the in-memory wire, on `segment`, with `mac`.
void AddWireInterface(const std::string& name, const std::string& segment, const EmProto_EMACAddress& mac);
// Takes every wire interface away with its listeners, and every record of
// this file; the listeners of devices stay until the port unregisters them.
void Reset();
// Refuses every registration and send while set.
void SetRefuse(bool refuse);

std::vector<SentFrame> SentFrames();
std::vector<ListenerInfo> Listeners();

// The slot functions.
bool SendIsisFrame(void* socket, void* hardwareType, void* interfaceIndex, void* mtu, void* frame,
                   void* destination, void* auxiliary, void* handler);
bool RegisterListener(void* listener, void* receive, void* kind, void* name, void* interfaceIndex, void* mtu,
                      void* hardwareType, void* socket, void* handler);
bool UnregisterListener(void* interfaceIndex, void* listener, void* kind);
// Puts the three into a callback table.
void Fill(EPortCallbacks& callbacks);

}  // namespace PacketLayer
}  // namespace EmProto_SimHost
