/*
 * Bundles an OSPF message with its addresses, VLAN and state machine into one counted record, and
 * tells whether the packet went to either OSPF multicast group. Create takes over the message and
 * copies the VLAN, but just stores the context pointer, which the record does not own.
 */
#include "eOSPFPacketEventData.h"

#include <memory>

EOSPFPacketInfo::~EOSPFPacketInfo()
{
    delete message;
    delete vlan;
}

void EOSPFPacketRef::Create(EOSPFPacketRef& out, const EmProto_EIPAddress& source,
                            const EmProto_EIPAddress& destination, const EmProto_EVLAN* vlan,
                            EOSPFStateMachine* context, EOSPFMessage* message)
{
    // Takes ownership at once, so that a later allocation that throws still frees the message.
    std::unique_ptr<EOSPFMessage> ownedMessage(message);
    auto info = std::make_unique<EOSPFPacketInfo>();
    info->context = context;
    info->source = source;
    info->destination = destination;
    if (vlan != nullptr) {
        info->vlan = new EmProto_EVLAN(*vlan);
    }
    info->message = ownedMessage.release();
    // The count block may fail to allocate: the record is still owned here
    // until the pointer has taken it.
    ECountedPtr<EOSPFPacketInfo> ptr(info.get());
    info.release();
    out.m_ptr = std::move(ptr);
}

namespace {
EmProto_EIPAddress IPv4(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}
}  // namespace

const EmProto_EIPAddress& AllSPFRouters()
{
    static const EmProto_EIPAddress address = IPv4(224, 0, 0, 5);
    return address;
}

const EmProto_EIPAddress& AllDRouters()
{
    static const EmProto_EIPAddress address = IPv4(224, 0, 0, 6);
    return address;
}

// Needs a reference that Create has filled.
bool EOSPFPacketRef::IsToAllSPFRouters() const
{
    return m_ptr->destination == AllSPFRouters();
}

bool EOSPFPacketRef::IsToAllDRouters() const
{
    return m_ptr->destination == AllDRouters();
}
