// EOSPFRouteRange: a block of IPv4 prefixes an emulated OSPF router
// advertises, with the kind of advertisement (summary, external, NSSA or
// stub links), its metric and the segment-routing and BIER information of
// its extended-prefix advertisements.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigFields.h"
#include "eOSPFConfigRows.h"
#include "eLSList.h"
#include "eLSRouteRange.h"

class EOSPFRouteRange : public ELSRouteRange {
public:
    static constexpr int kVersion = 7;
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;  // 24-bit metric field (RFC 2328 A.4.4, A.4.5)
    static constexpr EmProto_eHal::FieldClamp kMetricRule{.max = kMaxMetric};

    enum Origin : uint32_t {
        kOriginSummary = 0,
        kOriginExternalType1 = 1,
        kOriginExternalType2 = 2,
        kOriginNSSA = 3,
        kOriginStub = 4,
    };
    enum Field : uint32_t { kFieldOrigin = 1, kFieldMetric = 2, kFieldPropagate = 3 };

    EOSPFRouteRange() = default;
    EOSPFRouteRange(const EOSPFRouteRange& other) : ELSRouteRange(other) { Fields().Assign(*this, other); }
    explicit EOSPFRouteRange(const ELSRouteRange& other) { EOSPFRouteRange::Assign(other); }
    ~EOSPFRouteRange() override = default;

    // From an OSPF range the whole range by copy and swap, from any other
    // the routes alone.
    EOSPF_CONFIG_LEVEL_MEMBERS(EOSPFRouteRange, ELSRouteRange, EmProto_EAnyIpRouteRange);
    // Versions 0x1101001 and 1 to 7, after a reset.
    void SerializeIn(EmProto_EArchive& ar) override { Level::Read(*this, ar); }
    // An older archive's metric, within the 24-bit field.
    void TakeLegacyMetric(uint32_t metric) override { SetMetric(metric); }

    uint32_t GetOrigin() const { return Origin; }
    void SetOrigin(uint32_t origin) { Origin = origin; }
    uint32_t GetMetric() const { return Metric; }
    void SetMetric(uint32_t metric) { Metric = kMetricRule(metric); }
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
    uint32_t Origin = kOriginSummary;
    uint32_t Metric = 0;
    bool PropagateEnabled = false;
    bool PrefixSidEnabled = false;
    bool AdvertisePrefixSourceRouterId = false;
    uint32_t PrefixSourceRouterId = 0;
    uint32_t PrefixSidValue = 0;
    bool PrefixSidFlagNP = false, PrefixSidFlagM = false, PrefixSidFlagE = false, PrefixSidFlagV = false,
         PrefixSidFlagL = false;
    uint8_t PrefixSidAlgorithm = 0;
    bool BierEnabled = false;
    bool ExtPrefixAttachFlag = false;
    bool ExtPrefixNodeFlag = false;
    uint8_t BierMtId = 0;
    uint8_t BierIpa = 0;
    uint8_t BierSubDomainId = 0;
    uint8_t BierBar = 0;
    uint16_t BfrIdStart = 0;
    uint16_t BfrIdStep = 0;
    bool BierMplsEncapEnabled = false;
    uint8_t BierBitStringLength = 0;
    uint8_t BierMaxSi = 0;
    uint32_t BierLabel = 0;

private:
    static bool HasPrefixSid(const EOSPFRouteRange& r) { return r.PrefixSidEnabled; }
};

class EOSPFRouteRangeFactory : public EFactory<ELSRouteRange> {
public:
    ELSRouteRange* Create() override { return new EOSPFRouteRange(); }
    ELSRouteRange* CreateCopy(const ELSRouteRange& source) override { return EOSPFRouteRange::Level::New(source); }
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
