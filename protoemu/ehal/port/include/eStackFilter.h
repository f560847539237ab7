// The port's stack filter set: a locked, ordered set of address pairs (with
// ports and protocol riding along). Items are equal and ordered by their
// source and destination addresses only.
#pragma once

#include <cstdint>
#include <set>

#include "eIPAddress.h"
#include "ePortable.h"

class EmProto_EStackFilterItem {
public:
    EmProto_EStackFilterItem() = default;
    EmProto_EStackFilterItem(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                             uint16_t sourcePort, uint16_t destinationPort, uint8_t protocol)
        : m_source(source), m_destination(destination), m_sourcePort(sourcePort),
          m_destinationPort(destinationPort), m_protocol(protocol)
    {
    }

    const EmProto_EIPAddress& GetSource() const { return m_source; }
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    uint16_t GetSourcePort() const { return m_sourcePort; }
    uint16_t GetDestinationPort() const { return m_destinationPort; }
    uint8_t GetProtocol() const { return m_protocol; }

    bool operator==(const EmProto_EStackFilterItem& other) const
    {
        return m_source == other.m_source && m_destination == other.m_destination;
    }
    bool operator<(const EmProto_EStackFilterItem& other) const
    {
        if (m_source < other.m_source) return true;
        if (other.m_source < m_source) return false;
        return m_destination < other.m_destination;
    }

private:
    EmProto_EIPAddress m_source;
    EmProto_EIPAddress m_destination;
    uint16_t m_sourcePort = 0;
    uint16_t m_destinationPort = 0;
    uint8_t m_protocol = 0;
};

class EmProto_EStackFilter {
public:
    EmProto_EStackFilter() = default;
    EmProto_EStackFilter(const EmProto_EStackFilter&) = delete;
    EmProto_EStackFilter& operator=(const EmProto_EStackFilter&) = delete;

    void Clear();
    bool HasItems();
    bool Contains(const EmProto_EStackFilterItem& item);
    // An equal item already held stays as it is. Always true.
    bool Insert(const EmProto_EStackFilterItem& item);
    bool Remove(const EmProto_EStackFilterItem& item);
    unsigned GetCount();

private:
    std::set<EmProto_EStackFilterItem> m_items;  // guarded by m_lock
    unsigned m_count = 0;                         // guarded by m_lock
    EmProto_ELock m_lock;
};
