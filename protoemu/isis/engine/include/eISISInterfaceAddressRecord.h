// What the database remembers of the interface addresses its router's LSPs
// advertise: per interface its metrics and its addresses, per address the
// CLVs that list it and its prefix.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"

struct EIsisClvHandle;
struct InterfaceAddressItem;

// One IS-IS interface that advertises addresses; owns its items.
struct InterfaceAddressRecord {
    InterfaceAddressRecord() = default;
    InterfaceAddressRecord(const InterfaceAddressRecord&) = delete;
    InterfaceAddressRecord& operator=(const InterfaceAddressRecord&) = delete;
    ~InterfaceAddressRecord();

    EmProto_EComponentId key;  // the interface's component id
    uint32_t metric = 0;
    // The metric within the router's metric style: below 64 as it is,
    // else at most 0xFFFFFF with wide metrics and 63 without.
    uint32_t clampedMetric = 0;
    std::vector<InterfaceAddressItem*> items;  // in the order added
};

// One advertised address.
struct InterfaceAddressItem {
    InterfaceAddressRecord* owner = nullptr;
    EIsisClvHandle* addressHandle = nullptr;       // the interface-address CLV listing it
    EIsisClvHandle* reachabilityHandle = nullptr;  // the reachability CLV of its prefix
    EmProto_EIPAddress address;
    uint8_t prefixLength = 0;
};

inline InterfaceAddressRecord::~InterfaceAddressRecord()
{
    for (InterfaceAddressItem* item : items) delete item;
}
