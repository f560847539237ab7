// EEventDataIP: the payload of a received IP packet as the IP stacks' receive
// path hands it to an in-process engine (RIP, and RSVP-TE through its own
// derived payload): the packet bytes with their source and destination.
#pragma once

#include <string>

#include "eBlob.h"
#include "eEventData.h"
#include "eIPAddress.h"

class EEventDataIP : public EEventData {
public:
    EEventDataIP() = default;
    explicit EEventDataIP(const EmProto_EBlob& data);
    EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source);
    EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination);
    EEventDataIP(const void* bytes, unsigned length, const EmProto_EIPAddress& source,
                 const EmProto_EIPAddress& destination);
    EEventDataIP(const EEventDataIP& other);
    EEventDataIP& operator=(const EEventDataIP& other);
    ~EEventDataIP() override = default;

    EEventData* Clone() const override { return new EEventDataIP(*this); }
    // "IP Data, src: <source>, dst:<destination>, data: <hex pairs, each
    // followed by a blank>".
    std::string ToString() const override;

    const EmProto_EBlob& GetData() const { return m_data; }
    void SetData(const EmProto_EBlob& data) { m_data = data; }
    void SetData(const void* bytes, unsigned length) { m_data.Assign(bytes, length); }
    const EmProto_EIPAddress& GetSource() const { return m_source; }
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetSource(const EmProto_EIPAddress& source) { CopyAddress(m_source, source); }
    void SetDestination(const EmProto_EIPAddress& destination) { CopyAddress(m_destination, destination); }

    // Family and all sixteen address bytes; the target keeps its own class.
    // Also the copy of the addresses an outgoing RSVP-TE packet carries.
    static void CopyAddress(EmProto_EIPAddress& to, const EmProto_EIPAddress& from)
    {
        // The whole record in two stores, then the class put back: every
        // received datagram and every datagram sent copies two or three.
        const unsigned short kind = to.GetKind();
        to = from;
        to.SetKind(kind);
    }

private:
    EmProto_EBlob m_data;               // the packet bytes
    EmProto_EIPAddress m_source;        // IPv4 0.0.0.0 until set
    EmProto_EIPAddress m_destination;   // IPv4 0.0.0.0 until set
};
