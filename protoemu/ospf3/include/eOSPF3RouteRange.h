// EOSPF3RouteRange: a block of IPv4 or IPv6 prefixes an emulated router
// advertises (as inter-area, external or NSSA prefixes, by its range type),
// with its metric and prefix SID (RFC 8666 6). The address kind of the
// first address tells an ordinary range (1) from a multicast one (2).
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EmProto_EComponentId;
class EOSPF3Router;

class EOSPF3RouteRange : public EmProto_EAnyIpRouteRange {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;
    static constexpr unsigned short kKindOrdinary = 1;
    static constexpr unsigned short kKindMulticast = 2;
    static constexpr uint32_t kDefaultPrefixLength = 64;
    // The own fields are edited under field id 0.
    enum Field : uint32_t { kFieldOwn = 0, kFieldRangeType = 2, kFieldMetric = 3 };

    EOSPF3RouteRange();
    // The base part, the local id, type, metric and prefix SID; no parent,
    // and the forwarding address stays unset.
    EOSPF3RouteRange(const EOSPF3RouteRange& other);
    explicit EOSPF3RouteRange(const EmProto_EAnyIpRouteRange& other);
    EOSPF3RouteRange& operator=(const EOSPF3RouteRange& other)
    {
        Assign(other);
        return *this;
    }
    ~EOSPF3RouteRange() override = default;

    // Another OSPFv3 range is taken whole (by copy and swap); any other
    // range gives only the base part.
    void Assign(const EmProto_EAnyIpRouteRange& other);
    void Swap(EOSPF3RouteRange& other);
    void Reset();

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const EOSPF3Router* GetRouter() const { return m_parent; }
    const EOSPF3Router* GetParent() const { return m_parent; }
    void SetParent(const EOSPF3Router* router) { m_parent = router; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    unsigned short GetAddressFamily() const { return GetAddress().GetFamily(); }
    void SetAddressFamily(unsigned short family);
    unsigned short GetAddressKind() const { return GetAddress().GetKind(); }
    // Kind 2 takes the fixed multicast address of the family and stops
    // skipping multicast routes; any other kind skips them.
    void SetAddressKind(unsigned short kind);
    int GetRangeType() const { return m_rangeType; }
    void SetRangeType(int type) { m_rangeType = type; }
    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = ClampMetric(metric); }
    static uint32_t ClampMetric(uint32_t metric) { return metric > kMaxMetric ? kMaxMetric : metric; }
    static bool IsValidMetric(uint32_t metric) { return metric <= kMaxMetric; }
    const EmProto_EIPAddress& GetForwardingAddress() const { return m_forwardingAddress; }
    // Only an IPv6 address is taken.
    void SetForwardingAddress(const EmProto_EIPAddress& address);
    uint8_t GetForwardingAddressByte() const { return m_forwardingAddressByte; }
    void SetForwardingAddressByte(uint8_t value) { m_forwardingAddressByte = value; }
    bool GetPrefixSidEnabled() const { return m_prefixSidEnabled; }
    void SetPrefixSidEnabled(bool on) { m_prefixSidEnabled = on; }
    uint32_t GetPrefixSidValue() const { return m_prefixSidValue; }
    void SetPrefixSidValue(uint32_t value) { m_prefixSidValue = value; }
    bool GetPrefixSidFlagNP() const { return m_prefixSidFlagNP; }
    void SetPrefixSidFlagNP(bool on) { m_prefixSidFlagNP = on; }
    bool GetPrefixSidFlagM() const { return m_prefixSidFlagM; }
    void SetPrefixSidFlagM(bool on) { m_prefixSidFlagM = on; }
    bool GetPrefixSidFlagE() const { return m_prefixSidFlagE; }
    void SetPrefixSidFlagE(bool on) { m_prefixSidFlagE = on; }
    bool GetPrefixSidFlagV() const { return m_prefixSidFlagV; }
    void SetPrefixSidFlagV(bool on) { m_prefixSidFlagV = on; }
    bool GetPrefixSidFlagL() const { return m_prefixSidFlagL; }
    void SetPrefixSidFlagL(bool on) { m_prefixSidFlagL = on; }
    uint8_t GetPrefixSidAlgorithm() const { return m_prefixSidAlgorithm; }
    void SetPrefixSidAlgorithm(uint8_t algorithm) { m_prefixSidAlgorithm = algorithm; }

    // A first id other than 0 edits the base range; [0, 2] and [0, 3] the
    // range type and the metric.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets first; reads versions 1 and 2.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EOSPF3RouteRange>& Fields();

private:
    // The fixed multicast address of a family, with kind 2.
    static EmProto_EIPAddress MulticastAddress(unsigned short family);
    void ResetOwn();
    void SetDefaultRange();

    const EOSPF3Router* m_parent = nullptr;  // not owned; set by the router's list
    uint32_t m_localId = 0;
    int m_rangeType = 0;  // 0 to 4; the daemon message maps them
    uint32_t m_metric = 0;
    EmProto_EIPAddress m_forwardingAddress;  // sent for range type 4; not archived, copied or swapped
    uint8_t m_forwardingAddressByte = 0;     // sent beside it; not archived, copied or swapped
    bool m_prefixSidEnabled = false;
    uint32_t m_prefixSidValue = 0;
    bool m_prefixSidFlagNP = false;
    bool m_prefixSidFlagM = false;
    bool m_prefixSidFlagE = false;
    bool m_prefixSidFlagV = false;
    bool m_prefixSidFlagL = false;
    uint8_t m_prefixSidAlgorithm = 0;
};
