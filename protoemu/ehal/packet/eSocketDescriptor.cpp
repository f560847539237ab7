#include "eSocketDescriptor.h"

namespace EmProto_eHal {
namespace Protocol {

IPDescriptor::IPDescriptor(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination)
    : m_source(source), m_destination(destination)
{
}

IPDescriptor& IPDescriptor::operator=(const IPDescriptor& other)
{
    if (this != &other) {
        m_source = other.m_source;
        m_destination = other.m_destination;
    }
    return *this;
}

namespace {
bool Matches(const EmProto_EIPAddress& mine, const EmProto_EIPAddress& theirs)
{
    const unsigned char* b = mine.GetAddressBytes();
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
        return true;
    }
    return mine == theirs;
}
}  // namespace

bool IPDescriptor::Equals(const SocketDescriptor* other) const
{
    const IPDescriptor* ip = dynamic_cast<const IPDescriptor*>(other);
    if (ip == nullptr) {
        return false;
    }
    return Matches(m_source, ip->m_source) && Matches(m_destination, ip->m_destination);
}

void IPDescriptor::CopyAddresses(const IPDescriptor& other)
{
    m_source = other.m_source;
    m_destination = other.m_destination;
}

std::string IPDescriptor::ToString() const
{
    return "Socket IP, source:" + m_source.ToString() + ", destination: " + m_destination.ToString();
}

}  // namespace Protocol
}  // namespace EmProto_eHal
