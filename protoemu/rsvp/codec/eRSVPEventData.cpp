#include "eRSVPEventData.h"

#include <cstring>

std::string EEventDataSenderRange::ToString() const
{
    return "RSVP SenderRange Data, id: " + std::to_string(GetId());
}

std::string EEventDataTunnelLeafRange::ToString() const
{
    return "RSVP Tunnel Leaf Range Data, id: " + std::to_string(GetId());
}

std::string EEventDataS2LInfo::ToString() const
{
    return "RSVP Head To Leaf Info Data, id: " + std::to_string(GetId());
}

void ERSVPPcepDelegateEventData::SetBuffer(const unsigned char* bytes, uint32_t size)
{
    const uint16_t length = static_cast<uint16_t>(size % 65536);
    if (bytes == nullptr || length == 0) {
        m_buffer.reset();
        m_length = 0;
        return;
    }
    // The source may be this payload's own buffer.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[length]);
    std::memcpy(copy.get(), bytes, length);
    m_buffer = std::move(copy);
    m_length = length;
}
