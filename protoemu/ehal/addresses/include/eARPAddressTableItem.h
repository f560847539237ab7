// EmProto_EARPAddressTableItem: one row of the ARP table, an IP address and
// the MAC address that answers for it.
#pragma once

#include <cstdint>

#include "eIPAddress.h"
#include "eMACAddress.h"

class EmProto_EArchive;

class EmProto_EARPAddressTableItem {
public:
    static constexpr uint32_t kVersion = 0x13111111;

    EmProto_EARPAddressTableItem() = default;
    EmProto_EARPAddressTableItem(const EmProto_EARPAddressTableItem& other) = default;
    EmProto_EARPAddressTableItem& operator=(const EmProto_EARPAddressTableItem& other);
    void Assign(const EmProto_EARPAddressTableItem& other) { *this = other; }
    void Reset();

    void SetIPAddress(const EmProto_EIPAddress& address) { m_ip = address; }
    EmProto_EIPAddress GetIPAddress() const { return m_ip; }
    void SetMACAddress(const EmProto_EMACAddress& address) { m_mac = address; }
    EmProto_EMACAddress GetMACAddress() const { return m_mac; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    template <class Tracer>
    void Trace(Tracer* tracer) const
    {
        if (tracer) {
            tracer->Trace(4, "Not Implemented!\n", "", "", "", "");
        }
    }
    template <class Tracer>
    void Trace(Tracer* tracer, bool /*first*/) const
    {
        Trace(tracer);
    }

private:
    EmProto_EIPAddress m_ip;
    EmProto_EMACAddress m_mac;
};
