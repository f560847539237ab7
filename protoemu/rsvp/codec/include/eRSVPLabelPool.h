// The labels of a neighbour pair: ERSVP::LabelPool hands out the labels of
// the pair's configured range to its egress LSPs, and
// ERSVP::NeighborLabelTables keeps the pair's client (ingress) and server
// (egress) label tables with the name and ID path the handler reports them
// under.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBlob.h"
#include "eComponentId.h"
#include "ePortable.h"
#include "eRSVPConfigLabelTable.h"

namespace ERSVP {

class LabelPool {
public:
    // Labels 0 to 15 are reserved (RFC 3032, section 2.1): the pool never
    // hands them out, whatever its range.
    static constexpr uint32_t kFirstUnreserved = 16;
    // Labels are 20 bits (RFC 3032, section 2.1): a range reaching past the
    // last one is cut there, and the bitmap stays within 128 KiB.
    static constexpr uint32_t kLastLabel = 0xFFFFF;

    LabelPool() = default;
    LabelPool(uint32_t first, uint32_t last) { SetRange(first, last); }
    LabelPool(const LabelPool& other);
    LabelPool& operator=(const LabelPool& other);

    // A new range frees every label; the same range keeps what is in use.
    void SetRange(uint32_t first, uint32_t last);
    // The lowest free label of the range; false when none is left.
    bool Allocate(uint32_t& label);
    void Release(uint32_t label);

    uint32_t GetFirst() const;
    uint32_t GetCount() const;

private:
    mutable EmProto_ELock m_lock;  // guards the four fields below
    EmProto_EBlob m_bitmap;        // bit per label, MSB of byte 0 first; 1 = in use
    uint32_t m_first = 0;
    uint32_t m_count = 0;
    // Every label below this index is in use: a search for the lowest free
    // one starts here, so handing out a range in order costs no rescan.
    uint32_t m_lowestFree = 0;
};

class NeighborLabelTables {
public:
    // Clients get tables of at most this many entries.
    static constexpr int kChunkSize = ConfigLabelTable::kChunkSize;

    NeighborLabelTables() = default;
    NeighborLabelTables(const NeighborLabelTables& other) = default;
    NeighborLabelTables& operator=(const NeighborLabelTables& other) = default;

    ConfigLabelTable& GetClientTable() { return m_client; }
    const ConfigLabelTable& GetClientTable() const { return m_client; }
    ConfigLabelTable& GetServerTable() { return m_server; }
    const ConfigLabelTable& GetServerTable() const { return m_server; }

    // The pair's name ("<ours><-><neighbour's>"), and the tables' names
    // after it.
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_name; }
    bool NameEquals(const std::string& text) const { return m_name == text; }
    // The pair's ID path; the tables take it with 1 (client) or 2 (server).
    void SetIdPath(const EmProto_EComponentId& path);

    void SplitClientTable(ConfigLabelTableList& out, bool convertTimes) const;
    void SplitServerTable(ConfigLabelTableList& out, bool convertTimes) const;

private:
    ConfigLabelTable m_client;
    ConfigLabelTable m_server;
    std::string m_name;
};

}  // namespace ERSVP
