// EOSPFRouteRange: a block of IPv4 prefixes an emulated OSPF router
// advertises, with the kind of advertisement (summary, external, NSSA or
// stub links), its metric and the segment-routing and BIER information of
// its extended-prefix advertisements.
#pragma once

#include <cstdint>
#include <vector>

#include "eLSList.h"
#include "eLSRouteRange.h"

class EOSPFRouteRange : public ELSRouteRange {
public:
    static constexpr int kVersion = 7;
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;  // 24-bit metric field (RFC 2328 A.4.4, A.4.5)

    enum Origin : uint32_t {
        kOriginSummary = 0,
        kOriginExternalType1 = 1,
        kOriginExternalType2 = 2,
        kOriginNSSA = 3,
        kOriginStub = 4,
    };
    enum Field : uint32_t { kFieldOrigin = 1, kFieldMetric = 2, kFieldPropagate = 3 };

    EOSPFRouteRange();
    EOSPFRouteRange(const EOSPFRouteRange& other);
    explicit EOSPFRouteRange(const ELSRouteRange& other);
    EOSPFRouteRange& operator=(const EOSPFRouteRange& other)
    {
        Assign(other);
        return *this;
    }
    ~EOSPFRouteRange() override;

    void Reset() override;
    void Swap(EmProto_EAnyIpRouteRange& other) override;
    void Assign(const EmProto_EAnyIpRouteRange& other) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;
    // An older archive's metric, within the 24-bit field.
    void TakeLegacyMetric(uint32_t metric) override { SetMetric(metric); }

    uint32_t GetOrigin() const { return Origin; }
    void SetOrigin(uint32_t origin) { Origin = origin; }
    uint32_t GetMetric() const { return Metric; }
    void SetMetric(uint32_t metric) { Metric = metric > kMaxMetric ? kMaxMetric : metric; }
    bool IsPropagateEnabled() const { return PropagateEnabled; }
    void SetPropagateEnabled(bool on) { PropagateEnabled = on; }

    // Address, step, origin, metric, first and last prefix length.
    bool operator<(const EOSPFRouteRange& other) const;

    static bool IsRouteRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetRouteRangeLocalId(const EmProto_EComponentId& path);

    // One field edit on every range of the list: [n] the routes, [0, n] the
    // link-state level, [0, 0, id] the fields of this class.
    static bool ApplyEdit(const std::vector<EOSPFRouteRange*>& ranges, const std::vector<uint32_t>& path,
                          EmProto_EArchive& ar);

    // The engine reads these fields directly.
    uint32_t Origin;
    uint32_t Metric;
    bool PropagateEnabled;
    bool PrefixSidEnabled;
    bool AdvertisePrefixSourceRouterId;
    uint32_t PrefixSourceRouterId;
    uint32_t PrefixSidValue;
    bool PrefixSidFlagNP, PrefixSidFlagM, PrefixSidFlagE, PrefixSidFlagV, PrefixSidFlagL;
    uint8_t PrefixSidAlgorithm;
    bool BierEnabled;
    bool ExtPrefixAttachFlag;
    bool ExtPrefixNodeFlag;
    uint8_t BierMtId;
    uint8_t BierIpa;
    uint8_t BierSubDomainId;
    uint8_t BierBar;
    uint16_t BfrIdStart;
    uint16_t BfrIdStep;
    bool BierMplsEncapEnabled;
    uint8_t BierBitStringLength;
    uint8_t BierMaxSi;
    uint32_t BierLabel;

private:
    void CopyOwn(const EOSPFRouteRange& other);
    void SwapOwn(EOSPFRouteRange& other);
    void ResetOwn();
};

class EOSPFRouteRangeFactory : public EFactory<ELSRouteRange> {
public:
    ELSRouteRange* Create() override { return new EOSPFRouteRange(); }
    ELSRouteRange* CreateCopy(const ELSRouteRange& source) override { return new EOSPFRouteRange(source); }
    Holder CloneFactory() const override { return Holder(new EOSPFRouteRangeFactory()); }
};

// The route ranges of an OSPF router (list index 2).
class EOSPFRouteRangeList : public ELSProtocolList<ELSRouteRange, EOSPFRouteRangeFactory, EOSPFRouteRangeList> {
public:
    static constexpr int kVersion = 0x1101001;
    static constexpr const char* kReadFunction = "EOSPFRouteRangeList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
};

using EOSPFRouteRangeListFactory = ELSListFactory<ELSRouteRange, EOSPFRouteRangeFactory, EOSPFRouteRangeList>;
