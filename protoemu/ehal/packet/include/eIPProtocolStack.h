// The IP socket stacks shared by the engines: IPLoopback builds IPv4
// packets for an IPDescriptor, describes received IPv4 packets and delivers
// what it sends to its own receive path (which the engine deriving from it
// gives); IPRaw puts its IP protocol number
// into every header and sends frames through the port's layer-2 provider.
#pragma once

#include <cstdint>

#include "eLayer2Provider.h"
#include "eProtocolLayers.h"
#include "eProtocolSocketStack.h"

namespace EmProto_eHal {
namespace Protocol {

class IPLoopback : public Stack {
public:
    IPLoopback() = default;
    explicit IPLoopback(EEventGenerator* sink) : Stack(sink) {}
    ~IPLoopback() override = default;

    bool GetPacketDescriptor(SocketDescriptor*& out, const EmProto_EPacket& packet) const override;
    bool GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const override;
    // A 20-byte IPv4 header for the descriptor's addresses, then the payload.
    bool BuildPacket(EmProto_EBlob& out, const SocketDescriptor* descriptor, const EmProto_EBlob& payload) override;
    // Decodes the packet as raw IP and hands it to ProcessPacket.
    bool SendPacket(const EmProto_EBlob& packet) override;
    // An EEventDataIP event (kind 9) for the listener.
    bool MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener, const SocketDescriptor* descriptor,
                          const unsigned char* data, int length) override;
    // The header's addresses (first 4 bytes of each, host order) and
    // payload length from an IPDescriptor; false for anything else.
    virtual bool SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength);
};

class IPRaw : public IPLoopback {
public:
    IPRaw() = default;
    explicit IPRaw(int protocolNumber) : m_protocolNumber(protocolNumber) {}
    ~IPRaw() override = default;

    // Null detaches the provider; its owner detaches it before it goes.
    void SetLayer2Provider(ELayer2Provider* provider);
    void SetProtocol(int number);
    int GetProtocol();
    bool SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength) override;
    // Sends through the provider under the lock, so that the provider is
    // never detached in the middle of a send. False without a provider or
    // when the provider could not send.
    bool SendPacket(const EmProto_EBlob& packet) override;

private:
    EmProto_ELock m_lock;                       // guards the two fields below
    ELayer2Provider* m_provider = nullptr;      // not owned
    int m_protocolNumber = 0;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
