#include "eRSVPOutgoingPacket.h"

#include "eEventDataIP.h"

namespace ERSVP {

OutgoingPacket::~OutgoingPacket()
{
    for (EmProto_eHal::Protocol::RSVPSendRequest* record : m_attachments) {
        delete record;
    }
}

void OutgoingPacket::Reuse()
{
    for (EmProto_eHal::Protocol::RSVPSendRequest* record : m_attachments) {
        delete record;
    }
    m_attachments.clear();
    m_bytes.SetSize(0);
    m_destination = EmProto_EIPAddress();
    m_source = EmProto_EIPAddress();
    m_ttl = 0;
    m_socketSelector = 0;
}

void OutgoingPacket::Attach(EmProto_eHal::Protocol::RSVPSendRequest* record)
{
    if (record) {
        m_attachments.push_back(record);
    }
}

void OutgoingPacket::SetDestination(const EmProto_EIPAddress& address)
{
    EEventDataIP::CopyAddress(m_destination, address);
}

void OutgoingPacket::SetSource(const EmProto_EIPAddress& address)
{
    EEventDataIP::CopyAddress(m_source, address);
}

}  // namespace ERSVP
