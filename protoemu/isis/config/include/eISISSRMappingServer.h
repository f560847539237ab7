// EISISSRMappingServer: one prefix-to-SID mapping that an emulated IS-IS
// router advertises as a segment-routing mapping server, in a SID/Label
// Binding CLV (RFC 8667 2.4) with one Prefix-SID sub-CLV. The router keeps
// an IPv4 and an IPv6 list of them.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EISISRouter;

class EISISSRMappingServer
    : public EISISFieldRows<EISISSRMappingServer, EmProto_eHal::ConfigComponent2, kRowArchive | kRowSwap> {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr uint32_t kIpv4ListIndex = 74;
    static constexpr uint32_t kIpv6ListIndex = 75;

    // SID/Label Binding flags (RFC 8667 2.4.1).
    static constexpr uint8_t kBindingFlagF = 0x80;  // IPv6 prefix
    static constexpr uint8_t kBindingFlagM = 0x40;
    static constexpr uint8_t kBindingFlagS = 0x20;
    static constexpr uint8_t kBindingFlagD = 0x10;
    static constexpr uint8_t kBindingFlagA = 0x08;

    EISISSRMappingServer() = default;
    // A copy belongs to no router until its map gives it one.
    EISISSRMappingServer(const EISISSRMappingServer& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISSRMappingServer& operator=(const EISISSRMappingServer& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISSRMappingServer() override;

    // Keeps the family of the prefix.
    virtual void Reset();
    virtual void Assign(const EISISSRMappingServer& other) { EmProto_eHal::CopyAndSwap(*this, other); }
    static const EmProto_eHal::ConfigFields<EISISSRMappingServer>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    // The map's parent step: null for a component that is no IS-IS router.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetRouterPath(EmProto_EComponentId& path) const;
    static bool IsIpv4MappingPath(const EmProto_EComponentId& path);
    static bool IsIpv6MappingPath(const EmProto_EComponentId& path);

    // What the binding carries: its flags (the F flag for the IPv6 list),
    // the prefix octets sent, and the Prefix-SID flags (RFC 8667 2.1.1).
    uint8_t GetBindingFlags(bool ipv6List) const;
    unsigned GetPrefixOctetCount() const { return (prefixLength + 7) / 8; }
    uint8_t GetPrefixSidFlags() const;
    // A label (V flag) takes three octets, an index four.
    unsigned GetSidLength() const { return flagV ? 3 : 4; }

    // The link-state database reads these directly.
    bool spareFlag = false;
    EmProto_EIPAddress prefix;
    uint32_t prefixLength = 0;
    uint32_t range = 0;
    uint32_t sidValue = 0;
    bool flagM = false, flagS = false, flagD = false, flagA = false;
    uint32_t algorithm = 0;
    uint32_t weight = 0;
    bool flagR = false, flagN = false, flagP = false, flagE = false, flagV = false, flagL = false;
    uint32_t localId = 0;

private:
    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
};
