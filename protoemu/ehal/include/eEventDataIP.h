// EEventDataIP: a received IP packet's payload with its source and
// destination, the payload of receive events (kind 9) of the IP stacks.
#pragma once

#include <string>

#include "eBlob.h"
#include "eEventData.h"
#include "eIPAddress.h"

class EEventDataIP : public EEventData {
public:
    EEventDataIP() = default;
    explicit EEventDataIP(const EmProto_EBlob& data) : m_data(data) {}
    EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source) : m_data(data), m_source(source) {}
    EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination)
        : m_data(data), m_source(source), m_destination(destination)
    {
    }
    EEventDataIP(const void* bytes, unsigned length, const EmProto_EIPAddress& source,
                 const EmProto_EIPAddress& destination)
        : m_data(bytes, length), m_source(source), m_destination(destination)
    {
    }
    EEventDataIP(const EEventDataIP& other) = default;
    EEventDataIP& operator=(const EEventDataIP& other);
    ~EEventDataIP() override = default;

    EEventData* Clone() const override { return new EEventDataIP(*this); }
    // "IP Data, src: <source>, dst:<destination>, data: <hex pairs> ".
    std::string ToString() const override;

    const EmProto_EBlob& GetData() const { return m_data; }
    void SetData(const EmProto_EBlob& data) { m_data = data; }
    void SetData(const void* bytes, unsigned length) { m_data.Assign(bytes, length); }
    const EmProto_EIPAddress& GetSource() const { return m_source; }
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetSource(const EmProto_EIPAddress& source) { m_source = source; }
    void SetDestination(const EmProto_EIPAddress& destination) { m_destination = destination; }

private:
    EmProto_EBlob m_data;              // the packet's payload bytes
    EmProto_EIPAddress m_source;       // IPv4 0.0.0.0 until set
    EmProto_EIPAddress m_destination;  // IPv4 0.0.0.0 until set
};
