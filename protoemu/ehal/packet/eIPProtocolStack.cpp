#include "eIPProtocolStack.h"

#include <cstring>

#include "eEventDataIP.h"
#include "ePacket.h"
#include "eStateMachineEvent.h"
#include "eWireBytes.h"

namespace EmProto_eHal {
namespace Protocol {

namespace {

EmProto_EIPAddress FromHostOrder(uint32_t address)
{
    unsigned char bytes[4];
    EmProto_Wire::Store32(bytes, address);
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

uint32_t ToHostOrder(const EmProto_EIPAddress& address)
{
    return EmProto_Wire::Load32(address.GetAddressBytes());
}

}  // namespace

bool IPLoopback::GetPacketDescriptor(SocketDescriptor*& out, const EmProto_EPacket& packet) const
{
    const EmProto_EIPv4* ip = packet.GetIPv4Layer();
    if (ip == nullptr) {
        return false;
    }
    uint32_t source = 0, destination = 0;
    ip->GetAddresses(source, destination);
    out = new IPDescriptor(FromHostOrder(source), FromHostOrder(destination));
    return true;
}

bool IPLoopback::GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const
{
    return packet.GetPayload(EmProto_EProtocol::kTypeIPv4, data, length);
}

bool IPLoopback::BuildPacket(EmProto_EBlob& out, const SocketDescriptor* descriptor, const EmProto_EBlob& payload)
{
    if (dynamic_cast<const IPDescriptor*>(descriptor) == nullptr) {
        return false;
    }
    EmProto_EIPv4 header;
    const unsigned length = payload.GetSize();
    if (length > 0xFFFF - 20 || !SetHeaderFields(header, descriptor, static_cast<int>(length))) {
        return false;
    }
    const unsigned headerLength = static_cast<unsigned>(header.GetHeaderLength());
    out.SetCapacity(headerLength + length, false);
    header.Encode(out, 0);
    if (length != 0) {
        std::memcpy(out.GetData() + headerLength, payload.GetData(), length);
    }
    out.SetUsedSize(headerLength + length);
    return true;
}

bool IPLoopback::SendPacket(const EmProto_EBlob& packet)
{
    EmProto_EBlob frame(packet);
    EmProto_EPacket decoded(&frame);
    decoded.Decode(0, EmProto_EPacket::kLinkRawIP);
    ProcessPacket(decoded);
    return true;
}

bool IPLoopback::MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener,
                                  const SocketDescriptor* descriptor, const unsigned char* data, int length)
{
    const IPDescriptor* ip = dynamic_cast<const IPDescriptor*>(descriptor);
    if (ip == nullptr) {
        return false;
    }
    event.SetData(new EEventDataIP(data, length > 0 ? static_cast<unsigned>(length) : 0, ip->GetSource(),
                                   ip->GetDestination()));
    event.SetType(EStateMachineEvent::kDataIP);
    event.SetListener(listener);
    return true;
}

bool IPLoopback::SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength)
{
    const IPDescriptor* ip = dynamic_cast<const IPDescriptor*>(descriptor);
    if (ip == nullptr) {
        return false;
    }
    header.SetAddresses(ToHostOrder(ip->GetSource()), ToHostOrder(ip->GetDestination()));
    header.SetPayloadLength(static_cast<uint16_t>(payloadLength));
    return true;
}

void IPRaw::SetLayer2Provider(ELayer2Provider* provider)
{
    EmProto_EAutoLock guard(m_lock);
    m_provider = provider;
}

void IPRaw::SetProtocol(int number)
{
    EmProto_EAutoLock guard(m_lock);
    m_protocolNumber = number;
}

int IPRaw::GetProtocol()
{
    EmProto_EAutoLock guard(m_lock);
    return m_protocolNumber;
}

bool IPRaw::SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength)
{
    {
        EmProto_EAutoLock guard(m_lock);
        header.SetProtocol(static_cast<uint8_t>(m_protocolNumber));
    }
    return IPLoopback::SetHeaderFields(header, descriptor, payloadLength);
}

bool IPRaw::SendPacket(const EmProto_EBlob& packet)
{
    EmProto_EAutoLock guard(m_lock);
    if (m_provider == nullptr) {
        return false;
    }
    return m_provider->SendFrame(packet);
}

}  // namespace Protocol
}  // namespace EmProto_eHal
