// The OSPFv3 LSA objects (RFC 5340 A.4): value classes holding the body of
// one LSA, as a user LSA carries it to the daemon and as a learned LSA is
// decoded. They hold no wire form: the daemon builds the packets. Every
// class derives from EOSPF3LSABase; the router LSA is in eOSPF3RouterLSA.h.
//
// Whoever holds an LSA pointer (a user LSA, a learned record) owns the LSA
// and deletes it through the virtual destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOSPF3IPv6Prefix.h"
#include "eOSPF3LabelRange.h"

class EmProto_EArchive;

class EOSPF3LSABase {
public:
    // The LSA type numbers of the family (not the wire function codes).
    enum Type : uint32_t {
        kRouter = 0,
        kNetwork = 1,
        kInterAreaPrefix = 2,
        kInterAreaRouter = 3,
        kASExternal = 4,
        kLink = 5,
        kIntraAreaPrefix = 6,
        kGrace = 7,
        kNssa = 8,
        kRouterInformation = 9,
    };
    static constexpr int kBaseVersion = 4096;
    static constexpr uint32_t kMask24 = 0xFFFFFF;

    EOSPF3LSABase() = default;
    EOSPF3LSABase(const EOSPF3LSABase&) = default;
    EOSPF3LSABase& operator=(const EOSPF3LSABase&) = default;
    virtual ~EOSPF3LSABase() = default;

    // Every field of the whole object back to its default.
    virtual void Reset();
    virtual uint32_t GetType() const = 0;
    virtual void SerializeOut(EmProto_EArchive& ar) const = 0;
    // Resets, then reads.
    virtual void SerializeIn(EmProto_EArchive& ar) = 0;

    // A new default object of the class of the type's low four bits, for
    // types 0 to 6, 8 and 9; null for any other (the grace LSA is never
    // made by type).
    static EOSPF3LSABase* Create(uint32_t type);
    // A deep copy of the same class; a default router LSA when the object's
    // class is not the one of its type.
    EOSPF3LSABase* Clone() const;
    // The four base fields of `other`.
    void CopyBase(const EOSPF3LSABase& other);
    void SwapBase(EOSPF3LSABase& other);
    // The fields as "name = value" lines, base fields first.
    std::string List() const;

    uint32_t GetAdvertisingRouterId() const { return m_advertisingRouterId; }
    void SetAdvertisingRouterId(uint32_t id) { m_advertisingRouterId = id; }
    uint32_t GetLinkStateId() const { return m_linkStateId; }
    void SetLinkStateId(uint32_t id) { m_linkStateId = id; }
    uint32_t GetLsaParameter() const { return m_lsaParameter; }
    void SetLsaParameter(uint32_t value) { m_lsaParameter = value; }
    uint32_t GetLsaCount() const { return m_lsaCount; }
    void SetLsaCount(uint32_t count) { m_lsaCount = count; }

    // The base part of every LSA's archive: its own version word and the
    // four fields.
    void WriteBase(EmProto_EArchive& ar) const;
    void ReadBase(EmProto_EArchive& ar);

protected:
    virtual std::string ListOwn() const = 0;

private:
    uint32_t m_advertisingRouterId = 0;
    uint32_t m_linkStateId = 0;
    uint32_t m_lsaParameter = 0;  // the host's value, passed to the daemon after the link state ID
    uint32_t m_lsaCount = 1;      // LSAs the daemon makes of a user LSA
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPF3LSABase& lsa);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPF3LSABase& lsa);

// What each LSA class below has of its field table: Reset, archive and
// listing walk its rows.
template <class Self, uint32_t TypeNumber>
class EOSPF3LSAKind : public EOSPF3LSABase {
public:
    static constexpr uint32_t kType = TypeNumber;

    uint32_t GetType() const override { return TypeNumber; }
    void Reset() override
    {
        EOSPF3LSABase::Reset();
        Self::Fields().Reset(static_cast<Self&>(*this));
    }
    void SerializeOut(EmProto_EArchive& ar) const override { Self::Fields().Write(static_cast<const Self&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar) override
    {
        Reset();
        Self::Fields().Read(static_cast<Self&>(*this), ar);
    }
    void Swap(Self& other)
    {
        SwapBase(other);
        Self::Fields().Swap(static_cast<Self&>(*this), other);
    }

protected:
    std::string ListOwn() const override { return Self::Fields().List(static_cast<const Self&>(*this)); }
    // The base part as a row of the derived table.
    static void ReadBaseRow(Self& self, EmProto_EArchive& ar) { self.ReadBase(ar); }
    static void WriteBaseRow(const Self& self, EmProto_EArchive& ar) { self.WriteBase(ar); }
};

class EOSPF3NetworkLSA : public EOSPF3LSAKind<EOSPF3NetworkLSA, EOSPF3LSABase::kNetwork> {
public:
    static constexpr int kVersion = 4096;

    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options & kMask24; }
    const std::vector<uint32_t>& GetAttachedRouters() const { return m_attachedRouters; }
    void AddAttachedRouter(uint32_t routerId) { m_attachedRouters.push_back(routerId); }
    bool RemoveAttachedRouter(size_t index);

    static const EmProto_eHal::ConfigFields<EOSPF3NetworkLSA>& Fields();

private:
    uint32_t m_options = 0;
    std::vector<uint32_t> m_attachedRouters;
};

class EOSPF3InterAreaPrefixLSA : public EOSPF3LSAKind<EOSPF3InterAreaPrefixLSA, EOSPF3LSABase::kInterAreaPrefix> {
public:
    static constexpr int kVersion = 4096;

    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric & kMask24; }
    const EOSPF3IPv6Prefix& GetPrefix() const { return m_prefix; }
    EOSPF3IPv6Prefix& GetPrefix() { return m_prefix; }
    void SetPrefix(const EOSPF3IPv6Prefix& prefix) { m_prefix = prefix; }

    static const EmProto_eHal::ConfigFields<EOSPF3InterAreaPrefixLSA>& Fields();

private:
    uint32_t m_metric = 1;
    EOSPF3IPv6Prefix m_prefix;
};

class EOSPF3InterAreaRouterLSA : public EOSPF3LSAKind<EOSPF3InterAreaRouterLSA, EOSPF3LSABase::kInterAreaRouter> {
public:
    static constexpr int kVersion = 4096;

    uint32_t GetDestinationRouterId() const { return m_destinationRouterId; }
    void SetDestinationRouterId(uint32_t id) { m_destinationRouterId = id; }
    uint32_t GetRouterValue() const { return m_routerValue; }
    void SetRouterValue(uint32_t value) { m_routerValue = value; }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options & kMask24; }
    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric & kMask24; }

    static const EmProto_eHal::ConfigFields<EOSPF3InterAreaRouterLSA>& Fields();

private:
    uint32_t m_destinationRouterId = 0;
    uint32_t m_routerValue = 1;  // passed to the daemon
    uint32_t m_options = 0;
    uint32_t m_metric = 0;
};

// The AS-external body (RFC 5340 A.4.7), which the NSSA LSA (RFC 3101 with
// RFC 5340 A.4.8) shares.
template <class Self, uint32_t TypeNumber>
class EOSPF3ExternalBody : public EOSPF3LSAKind<Self, TypeNumber> {
public:
    static constexpr int kVersion = 4096;
    // The E, F and T bits as on the wire.
    enum ExternalBit : uint32_t { kBitT = 1, kBitF = 2, kBitE = 4 };

    uint16_t GetReferencedLsType() const { return m_referencedLsType; }
    void SetReferencedLsType(uint16_t type) { m_referencedLsType = type; }
    uint32_t GetRouteTag() const { return m_routeTag; }
    void SetRouteTag(uint32_t tag) { m_routeTag = tag; }
    uint32_t GetReferencedLinkStateId() const { return m_referencedLinkStateId; }
    void SetReferencedLinkStateId(uint32_t id) { m_referencedLinkStateId = id; }
    const EmProto_EIPAddress& GetForwardingAddress() const { return m_forwardingAddress; }
    // Only an IPv6 address is taken.
    void SetForwardingAddress(const EmProto_EIPAddress& address)
    {
        if (address.IsIPv6()) m_forwardingAddress = address;
    }
    const EOSPF3IPv6Prefix& GetPrefix() const { return m_prefix; }
    EOSPF3IPv6Prefix& GetPrefix() { return m_prefix; }
    void SetPrefix(const EOSPF3IPv6Prefix& prefix) { m_prefix = prefix; }
    uint32_t GetExternalFlags() const { return m_externalFlags; }
    void SetExternalFlags(uint32_t flags) { m_externalFlags = flags; }
    uint32_t GetMetric() const { return m_metric; }
    void SetMetric(uint32_t metric) { m_metric = metric & EOSPF3LSABase::kMask24; }

    static const EmProto_eHal::ConfigFields<Self>& Fields();

protected:
    EOSPF3ExternalBody() { m_forwardingAddress.Reset(EmProto_EIPAddress::kFamilyIPv6); }

private:
    uint16_t m_referencedLsType = 0;
    uint32_t m_routeTag = 0;
    uint32_t m_referencedLinkStateId = 0;
    EmProto_EIPAddress m_forwardingAddress;
    EOSPF3IPv6Prefix m_prefix;
    uint32_t m_externalFlags = 0;
    uint32_t m_metric = 0;
};

class EOSPF3ASExternalLSA : public EOSPF3ExternalBody<EOSPF3ASExternalLSA, EOSPF3LSABase::kASExternal> {};
// An NSSA LSA is an AS-external one of its own type; Clone keeps it NSSA.
class EOSPF3NssaLSA : public EOSPF3ExternalBody<EOSPF3NssaLSA, EOSPF3LSABase::kNssa> {};

class EOSPF3LinkLSA : public EOSPF3LSAKind<EOSPF3LinkLSA, EOSPF3LSABase::kLink> {
public:
    static constexpr int kVersion = 4096;

    EOSPF3LinkLSA() { m_linkLocalAddress.Reset(EmProto_EIPAddress::kFamilyIPv6); }

    const EmProto_EIPAddress& GetLinkLocalAddress() const { return m_linkLocalAddress; }
    void SetLinkLocalAddress(const EmProto_EIPAddress& address) { m_linkLocalAddress = address; }
    const std::vector<EOSPF3IPv6Prefix>& GetPrefixes() const { return m_prefixes; }
    void AddPrefix(const EOSPF3IPv6Prefix& prefix) { m_prefixes.push_back(prefix); }
    bool RemovePrefix(size_t index);
    uint32_t GetRouterPriority() const { return m_routerPriority; }
    void SetRouterPriority(uint32_t priority) { m_routerPriority = priority; }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options & kMask24; }

    static const EmProto_eHal::ConfigFields<EOSPF3LinkLSA>& Fields();

private:
    EmProto_EIPAddress m_linkLocalAddress;
    std::vector<EOSPF3IPv6Prefix> m_prefixes;
    uint32_t m_routerPriority = 1;  // archived as an 8-bit value
    uint32_t m_options = 0;
};

class EOSPF3IntraAreaPrefixLSA : public EOSPF3LSAKind<EOSPF3IntraAreaPrefixLSA, EOSPF3LSABase::kIntraAreaPrefix> {
public:
    static constexpr int kVersion = 4096;

    uint16_t GetReferencedLsType() const { return m_referencedLsType; }
    void SetReferencedLsType(uint16_t type) { m_referencedLsType = type; }
    uint32_t GetReferencedLinkStateId() const { return m_referencedLinkStateId; }
    void SetReferencedLinkStateId(uint32_t id) { m_referencedLinkStateId = id; }
    uint32_t GetReferencedAdvertisingRouter() const { return m_referencedAdvertisingRouter; }
    void SetReferencedAdvertisingRouter(uint32_t id) { m_referencedAdvertisingRouter = id; }
    const std::vector<EOSPF3IPv6Prefix>& GetPrefixes() const { return m_prefixes; }
    void AddPrefix(const EOSPF3IPv6Prefix& prefix) { m_prefixes.push_back(prefix); }
    bool RemovePrefix(size_t index);

    static const EmProto_eHal::ConfigFields<EOSPF3IntraAreaPrefixLSA>& Fields();

private:
    uint16_t m_referencedLsType = 1;  // 1 router, 2 network
    uint32_t m_referencedLinkStateId = 0;
    uint32_t m_referencedAdvertisingRouter = 0;
    std::vector<EOSPF3IPv6Prefix> m_prefixes;
};

// One TLV of a grace LSA (RFC 5187 3 with RFC 3623 A).
struct EOSPF3GraceTLV {
    uint16_t type = 0;
    uint16_t length = 0;
    uint32_t value = 0;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    bool operator==(const EOSPF3GraceTLV&) const = default;
};

class EOSPF3GraceLSA : public EOSPF3LSAKind<EOSPF3GraceLSA, EOSPF3LSABase::kGrace> {
public:
    static constexpr int kVersion = 1;

    const std::vector<EOSPF3GraceTLV>& GetTLVs() const { return m_tlvs; }
    void AddTLV(const EOSPF3GraceTLV& tlv) { m_tlvs.push_back(tlv); }

    virtual void WriteTLVs(EmProto_EArchive& ar, const std::vector<EOSPF3GraceTLV>& tlvs) const;
    virtual void ReadTLVs(EmProto_EArchive& ar, std::vector<EOSPF3GraceTLV>& tlvs);

    static const EmProto_eHal::ConfigFields<EOSPF3GraceLSA>& Fields();

private:
    std::vector<EOSPF3GraceTLV> m_tlvs;
};

// The router-information LSA (RFC 7770) with the SR label ranges it
// announces (RFC 8665 3.2).
class EOSPF3RouterInformationLSA
    : public EOSPF3LSAKind<EOSPF3RouterInformationLSA, EOSPF3LSABase::kRouterInformation> {
public:
    static constexpr int kVersion = 4096;
    using Range = EOSPF3LabelRange;

    uint8_t GetByteA() const { return m_byteA; }
    void SetByteA(uint8_t value) { m_byteA = value; }
    uint8_t GetByteB() const { return m_byteB; }
    void SetByteB(uint8_t value) { m_byteB = value; }
    uint32_t GetRangeCount() const { return m_rangeCount; }
    void SetRangeCount(uint32_t count) { m_rangeCount = count; }
    const std::vector<Range>& GetRanges() const { return m_ranges; }
    void SetRanges(const std::vector<Range>& ranges) { m_ranges = ranges; }

    static const EmProto_eHal::ConfigFields<EOSPF3RouterInformationLSA>& Fields();

private:
    uint8_t m_byteA = 0;
    uint8_t m_byteB = 0;
    uint32_t m_rangeCount = 0;
    std::vector<Range> m_ranges;
};
