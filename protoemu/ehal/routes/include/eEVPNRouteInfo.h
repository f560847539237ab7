// EVPN routes (RFC 7432 section 7) as the BGP daemon packs them into
// learned-route bytes: a kind byte, then one of four nested records of
// originators, route distinguishers, Ethernet tags and labels.
#pragma once

#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eConfigMVPNRoute.h"
#include "eConfigVlan.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eMACAddress.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace EmProto_Wire {
class EWireReader;
}

namespace EmProto_eHal {

// Kind 0: MAC/IP advertisement routes.
struct EVPNMacRouteInfo {
    struct TagEntry {
        ConfigVlan ethernetTag;                // the 32-bit tag in the first word
        std::vector<uint32_t> labels;          // 24-bit values
        std::vector<EmProto_EIPAddress> addresses;
        void Clear();
    };
    struct RouteEntry {
        EVPN::ConfigRouteDistinguisher rd;
        std::vector<TagEntry> tags;
        void Clear();
    };
    struct Originator {
        EmProto_EIPAddress address;
        std::vector<RouteEntry> routes;
        void Clear();
    };

    void Clear();
    bool Decode(EmProto_Wire::EWireReader& in);

    uint8_t decoded = 0;
    uint8_t macPrefixLength = 0;
    EmProto_EMACAddress mac;
    std::vector<Originator> originators;
    EmProto_EBlob segmentId;  // 10 bytes
};

// Kind 1: inclusive multicast routes.
struct EVPNMulticastRouteInfo {
    struct Originator {
        EmProto_EIPAddress address;
        std::vector<EVPNImetRoute> routes;
        void Clear();
    };

    void Clear();
    bool Decode(EmProto_Wire::EWireReader& in);

    uint8_t decoded = 0;
    EmProto_EIPMaskedAddress prefix;
    std::vector<Originator> originators;
};

// Kind 2: Ethernet segment routes.
struct EVPNSegmentRouteInfo {
    struct Pair {
        uint8_t value = 0;
        EVPN::ConfigRouteDistinguisher rd;
        void Clear();
    };
    struct Originator {
        uint8_t value = 0;
        EmProto_EIPAddress address;
        std::vector<Pair> pairs;
        void Clear();
    };

    void Clear();
    bool Decode(EmProto_Wire::EWireReader& in);

    EmProto_EBlob segmentId;  // 10 bytes
    std::vector<Originator> originators;
};

// Kind 3: Ethernet auto-discovery routes with their labels.
struct EVPNSegmentLabelInfo {
    struct Item {
        ConfigVlan ethernetTag;
        uint8_t flags = 0;
        uint32_t value = 0;
        std::vector<uint32_t> labels;  // 24-bit values
        void Clear();
    };
    struct RouteEntry {
        EVPN::ConfigRouteDistinguisher rd;
        std::vector<Item> items;
        void Clear();
    };
    struct Originator {
        EmProto_EIPAddress address;
        std::vector<RouteEntry> routes;
        void Clear();
    };

    void Clear();
    bool Decode(EmProto_Wire::EWireReader& in);

    EmProto_EBlob segmentId;  // 10 bytes
    std::vector<Originator> originators;
};

struct EVPNRouteInfo {
    enum Kind : uint8_t { kMacRoute = 0, kMulticastRoute = 1, kSegmentRoute = 2, kSegmentLabelRoute = 3 };

    void Clear();
    // Kinds 0 to 3 decode their record from byte 1; any other kind is kept
    // and decodes without a record. Counts that promise more than the bytes
    // hold fail the decode.
    bool Decode(const EmProto_EBlob& bytes);

    uint8_t kind = 0;
    EVPNMacRouteInfo mac;
    EVPNMulticastRouteInfo multicast;
    EVPNSegmentLabelInfo segmentLabel;
    EVPNSegmentRouteInfo segment;
};

}  // namespace EmProto_eHal
