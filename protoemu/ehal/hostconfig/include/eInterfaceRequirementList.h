// Interface requirements: what a protocol object needs of an emulated
// interface (address, mask length, connected, MTU, the peer's address, an
// IP type) and the objects that need it (its links). Requirements that can
// share one interface are merged. Each protocol's collector fills a port's
// list; the host-configuration side writes the list for the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"

// A protocol object that needs an interface; the link kind is `serverKind`
// (one bit per kind, also the server kind of the host's link requests).
class CInterfaceRequirementsLink {
public:
    enum ServerKind : int32_t {
        kBgp = 4,
        kOspf = 8,
        kIsis = 16,
        kRip = 64,
        kIgmp = 128,
        kLdp = 1024,
        kRipng = 2048,
        kRsvpNeighborPair = 0x10000,
        kRsvpDestinationRange = 0x20000,
        kRsvpSenderRange = 0x40000,
    };

    EmProto_EComponentId ids;
    std::string protocolName;
    int32_t serverKind = 0;
    int32_t interfaceId = 0;  // named by the host in a link request
    // The address's position within a range object (BGP neighbours, RSVP-TE
    // destination and sender ranges); 0 for the other kinds.
    uint32_t index = 0;
    bool hasIndex = false;
};

struct CInterfaceRequirementsImpl {
    EmProto_EIPAddress address;
    int32_t maskLength = 0;
    bool connected = false;
    int32_t mtu = 0;
    EmProto_EIPAddress ipv4ConnectedIP;
    int32_t ipType = 0;
    bool addressSet = false;
    bool maskLengthSet = false;
    bool connectedSet = false;
    bool mtuSet = false;
    bool ipv4ConnectedIPSet = false;
    bool ipTypeSet = false;
    std::vector<std::shared_ptr<CInterfaceRequirementsLink>> links;
};

// A value handle: copies share one impl, so a merge is seen by every copy.
class CInterfaceRequirements {
public:
    void SetIPAddress(const EmProto_EIPAddress& address);
    void SetMaskLength(int32_t length);
    void SetConnected(bool connected);
    void SetMTU(int32_t mtu);
    void SetIPv4ConnectedIP(const EmProto_EIPAddress& address);
    void SetIPType(int32_t type);

    bool GetIPAddress(EmProto_EIPAddress& out) const;
    bool GetMaskLength(int32_t& out) const;
    bool GetConnected(bool& out) const;
    bool GetMTU(int32_t& out) const;
    bool GetIPv4ConnectedIP(EmProto_EIPAddress& out) const;
    bool GetIPType(int32_t& out) const;

    std::vector<std::shared_ptr<CInterfaceRequirementsLink>>& GetLinks();

    void AddIsisLink(const EmProto_EComponentId& path);
    void AddLdpLink(const EmProto_EComponentId& path);
    void AddRipngLink(const EmProto_EComponentId& path);
    void AddRipLink(const EmProto_EComponentId& path);
    void AddOspfLink(const EmProto_EComponentId& path);
    void AddRsvpNPLink(const EmProto_EComponentId& path);
    void AddIgmpLink(const EmProto_EComponentId& path);
    void AddBgpLink(const EmProto_EComponentId& path, uint32_t index);
    void AddRsvpDRLink(const EmProto_EComponentId& path, uint32_t index);
    void AddRsvpSRLink(const EmProto_EComponentId& path, uint32_t index);
    // A link of any kind, for a protocol whose kind the list above lacks.
    void AddLink(const EmProto_EComponentId& path, const char* protocol, int32_t kind, bool hasIndex,
                 uint32_t index);

    bool IsCompatible(const CInterfaceRequirements& other) const;
    // Takes over the other's address, mask length, MTU and connected flag
    // where this one has none, and all of its links.
    void Merge(const CInterfaceRequirements& other);

    const CInterfaceRequirementsImpl* Impl() const { return m_impl.get(); }

private:
    CInterfaceRequirementsImpl& EnsureImpl();

    std::shared_ptr<CInterfaceRequirementsImpl> m_impl;
};

// Requirements without address first, then by address (family, bytes).
bool RequirementAddressLess(const CInterfaceRequirements& a, const CInterfaceRequirements& b);

class CInterfaceRequirementsList {
public:
    explicit CInterfaceRequirementsList(int32_t hostHandle) : m_hostHandle(hostHandle) {}
    int32_t GetHostHandle() const { return m_hostHandle; }
    std::vector<CInterfaceRequirements>& Items() { return m_items; }
    const std::vector<CInterfaceRequirements>& Items() const { return m_items; }

private:
    std::vector<CInterfaceRequirements> m_items;  // in RequirementAddressLess order
    int32_t m_hostHandle;
};

// Merges the requirement into the first compatible one of equal address,
// or inserts it after them.
void AddInterfaceRequirement(CInterfaceRequirementsList& list, const CInterfaceRequirements& requirement);
