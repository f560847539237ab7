// EmProto_EAddressTable: the keyed table behind the IP address table and the
// ARP table. Rows are kept by value in key order, one row per key; each
// derived table writes its own version word in front of this form.
#pragma once

#include <cstdint>
#include <map>

#include "eArchive.h"
#include "ePortable.h"

template <class KeyType, class ItemType>
class EmProto_EAddressTable {
public:
    using Entries = std::map<KeyType, ItemType>;
    using Iterator = typename Entries::iterator;
    using ConstIterator = typename Entries::const_iterator;

    static constexpr uint32_t kVersion = 0x11111111;

    EmProto_EAddressTable() = default;
    EmProto_EAddressTable(const EmProto_EAddressTable& other) { Assign(other); }
    EmProto_EAddressTable& operator=(const EmProto_EAddressTable& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~EmProto_EAddressTable() { Clear(); }

    Iterator Clear()
    {
        m_entries.clear();
        return m_entries.end();
    }
    // Copies every row; the lock stays this table's own.
    void Assign(const EmProto_EAddressTable& other)
    {
        if (&other == this) {
            return;
        }
        Clear();
        m_entries = other.m_entries;
    }

    Iterator Begin() { return m_entries.begin(); }
    Iterator End() { return m_entries.end(); }
    ConstIterator Begin() const { return m_entries.begin(); }
    ConstIterator End() const { return m_entries.end(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_entries.size()); }
    const Entries& GetEntries() const { return m_entries; }

    // The row of a key, created with a default item when missing.
    ItemType& operator[](const KeyType& key) { return m_entries[key]; }
    bool SetItem(const KeyType& key, const ItemType& item)
    {
        m_entries[key] = item;
        return true;
    }

    // Nothing unless the tracer has its INFO level (6) on; then each row in
    // key order through its own trace operation, the first with its header.
    template <class Tracer>
    void Trace(Tracer* tracer) const
    {
        if (!tracer || !tracer->IsLevelEnabled(6)) {
            return;
        }
        bool first = true;
        for (const auto& entry : m_entries) {
            entry.second.Trace(tracer, first);
            first = false;
        }
    }

    void SerializeOut(EmProto_EArchive& ar) const
    {
        ar << static_cast<int>(kVersion);
        ::SerializeOut(ar, m_entries);
    }
    // Leaves exactly the rows read; a key read twice keeps its last row.
    void SerializeIn(EmProto_EArchive& ar)
    {
        if (ar.GetUnsigned() != kVersion) {
            EmProto_SerializeError("include/eAddressTable", 120,
                                   "template<KeyType,ItemType> EmProto_EAddressTable::SerializeIn");
        }
        ::SerializeIn(ar, m_entries);
    }

    // Not taken by the table's own operations: users that share a table
    // between threads hold it around their accesses.
    EmProto_ELock& GetLock() const { return m_lock; }

protected:
    Entries m_entries;
    mutable EmProto_ELock m_lock;
};
