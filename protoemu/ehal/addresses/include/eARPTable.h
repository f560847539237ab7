// EARPTable: the port's ARP table, rows keyed by IP address. The key
// repeats the row's IP address; the table does not keep the two in step.
#pragma once

#include <cstdint>

#include "eARPAddressTableItem.h"
#include "eAddressTable.h"
#include "eIPAddress.h"

class EARPTable : public EmProto_EAddressTable<EmProto_EIPAddress, EmProto_EARPAddressTableItem> {
public:
    using Base = EmProto_EAddressTable<EmProto_EIPAddress, EmProto_EARPAddressTableItem>;
    static constexpr uint32_t kVersion = 0x12111111;

    EARPTable() { Clear(); }
    EARPTable(const EARPTable& other) : Base() { Assign(other); }
    EARPTable& operator=(const EARPTable& other)
    {
        Assign(other);
        return *this;
    }
    ~EARPTable() override { Clear(); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    template <class Tracer>
    void Trace(Tracer* tracer) const
    {
        if (tracer) {
            tracer->Trace(4, "Not Implemented!\n", "", "", "", "");
        }
    }
};
