// The port callback table: the nine host functions through which a port
// reaches its host process, with the host's user data and port handle. A
// cleared table has every slot null; the table is copied by value.
#pragma once

#include <cstdint>

class EmProto_EBlob;
namespace EmProto_eHal {
class EmProto_EOutgoingMessage;
}

struct EPortCallbacks {
    using TraceTextFn = bool (*)(const char* text, void* user);
    using EventLogFn = bool (*)(int w0, int w1, int w2, int w3, const char* t1, const char* t2, const char* t3,
                                const char* t4, void* user);
    using HostDataFn = bool (*)(const EmProto_EBlob& data, void* user, uint32_t handle);
    using SendPacketFn = bool (*)(const EmProto_EBlob& packet, void* user, uint32_t handle);
    using SendPduFn = bool (*)(void*, void*, void*, void*, void*, void*, void*, void*);
    using SendPduFlaggedFn = bool (*)(void*, void*, void*, void*, void*, void*, void*, void*, unsigned char);
    using RegisterListenerFn = bool (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*);
    using UnregisterListenerFn = bool (*)(void*, void*, void*);
    using SendEventFn = bool (*)(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t handle);
    // The receive entry a packet listener registers through slot 6: the
    // packet layer calls it on its own thread with each frame for the
    // listener (from the LLC header or the layer-2 header behind the
    // outer Ethernet header on) and the frame's 6-byte source address.
    using PacketReceiveFn = void (*)(void* listener, const unsigned char* frame, int32_t length,
                                     const unsigned char* sourceMac);

    TraceTextFn traceText = nullptr;                    // slot 0
    EventLogFn eventLog = nullptr;                      // slot 1
    HostDataFn hostData = nullptr;                      // slot 2
    SendPacketFn sendPacket = nullptr;                  // slot 3
    SendPduFn sendPdu = nullptr;                        // slot 4
    SendPduFlaggedFn sendPduFlagged = nullptr;          // slot 5
    RegisterListenerFn registerListener = nullptr;      // slot 6
    UnregisterListenerFn unregisterListener = nullptr;  // slot 7
    SendEventFn sendEvent = nullptr;                    // slot 8
    void* userData = nullptr;
    uint32_t portHandle = 0;

    void Clear() { *this = EPortCallbacks(); }
};
