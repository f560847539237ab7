// EIsisCircuitRecords: what one level's database keeps of its circuits and
// their neighbours for the parts that place and learn them: the records of
// the circuits' and interfaces' CLVs, the first interface addresses a hello
// gave, and what the device under test's hellos told of its IPv6
// multi-topology support.
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "eIPAddress.h"

struct CircuitNeighborRecord;
struct InterfaceAddressRecord;

struct EIsisCircuitRecords {
    EIsisCircuitRecords() = default;
    EIsisCircuitRecords(const EIsisCircuitRecords&) = delete;
    EIsisCircuitRecords& operator=(const EIsisCircuitRecords&) = delete;

    std::vector<CircuitNeighborRecord*> circuits;
    std::vector<CircuitNeighborRecord*> mtCircuits;
    std::vector<InterfaceAddressRecord*> interfaceAddressEntries;
    // The first accepted hello of the level gave its sender's first
    // interface addresses (once).
    bool firstHelloTaken = false;
    EmProto_EIPAddress firstNeighbourIpv4Address;
    EmProto_EIPAddress firstNeighbourIpv6Address;
    // What the database knows of the device under test's IPv6
    // multi-topology support (RFC 5120), learned from its hellos: one of
    // EIsisCircuitDatabase::Ipv6MtState.
    int32_t dutIpv6MtState = 1;

protected:
    ~EIsisCircuitRecords() = default;
};
