// A router-level layer-2 range with the steps by which every simulated node
// moves its start addresses on: node n advertises the range with its starts
// n steps further. Layer-2 grids and layer-2 simulated topologies keep their
// unicast MAC, multicast MAC and IP multicast group ranges this way, with the
// same field edits (the range's fields 1 to 5 or 1 to 10, then the steps).
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPAddress.h"
#include "eISISGroupRange.h"
#include "eISISMacRange.h"
#include "eMACAddress.h"

class EmProto_EArchive;

struct EISISL2UnicastMacSteps
    : public EISISFieldRows<EISISL2UnicastMacSteps, EISISNoRowBase, kRowArchive | kRowSwap | kRowEdit> {
    enum Field : uint32_t {
        kFieldEnabled = 1,
        kFieldVlanId = 2,
        kFieldCount = 3,
        kFieldStep = 4,
        kFieldStart = 5,
        kFieldNodeMacStep = 6,
    };

    EISISL2UnicastMacSteps();

    void ForNode(uint32_t n, EISISUnicastMacRange& out) const;
    static const EmProto_eHal::ConfigFields<EISISL2UnicastMacSteps>& Fields();

    EISISUnicastMacRange range;
    EmProto_EMACAddress macStep;
};

// The fields of both multicast kinds: the range's own, then the steps.
enum EISISL2MulticastStepField : uint32_t {
    kFieldMulticastEnabled = 1,
    kFieldMulticastVlanId = 2,
    kFieldMulticastGroupCount = 3,
    kFieldMulticastGroupStep = 4,
    kFieldMulticastSourceCount = 5,
    kFieldMulticastSourceStep = 6,
    kFieldMulticastGroupSourceStep = 7,
    kFieldMulticastGroupStart = 8,
    kFieldMulticastSourceStart = 9,
    kFieldMulticastSourceMode = 10,
    kFieldNodeGroupStep = 11,
    kFieldNodeSourceStep = 12,
};

struct EISISL2MulticastMacSteps
    : public EISISFieldRows<EISISL2MulticastMacSteps, EISISNoRowBase, kRowArchive | kRowSwap | kRowEdit> {
    using Field = EISISL2MulticastStepField;

    EISISL2MulticastMacSteps();

    // The range's setters refuse a unicast group and a multicast source, and
    // a source while the range has none: the copied start then stays.
    void ForNode(uint32_t n, EISISMulticastMacRange& out) const;
    static const EmProto_eHal::ConfigFields<EISISL2MulticastMacSteps>& Fields();

    EISISMulticastMacRange range;
    EmProto_EMACAddress groupStep;
    EmProto_EMACAddress sourceStep;
};

struct EISISL2GroupSteps : public EISISFieldRows<EISISL2GroupSteps, EISISNoRowBase, kRowArchive | kRowSwap | kRowEdit> {
    using Field = EISISL2MulticastStepField;

    // Steps of 0.0.1.0 (IPv4) or ::10 (IPv6).
    explicit EISISL2GroupSteps(bool ipv6);

    void ForNode(uint32_t n, EISISGroupRange& out) const;
    static const EmProto_eHal::ConfigFields<EISISL2GroupSteps>& Fields();

    EISISGroupRange range;
    EmProto_EIPAddress groupStep;
    EmProto_EIPAddress sourceStep;
};
