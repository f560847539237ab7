// EISISRouteRange: a block of IPv4 or IPv6 prefixes an emulated IS-IS router
// advertises, with the IS-IS attributes of every prefix: metric, up/down and
// external bits, the prefix SID (RFC 8667) and the BIER information
// (RFC 8401) of each route, and the distance between routes.
#pragma once

#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eLSList.h"
#include "eLSRouteRange.h"

class EISISRouter;

class EISISRouteRange : public ELSRouteRange {
public:
    static constexpr int kVersion = 0x1101010;
    static constexpr uint32_t kNarrowMetricMax = 63;          // 6-bit default metric (ISO 10589)
    static constexpr uint32_t kWideMetricField = 0xFFFFFF;    // 24-bit IS metric (RFC 5305)
    static constexpr uint32_t kMaxPathMetric = 0xFE000000;    // largest usable prefix metric (RFC 5305 4)

    enum Field : uint32_t { kFieldExternalBit = 1, kFieldMetric = 2, kFieldUpDownBit = 3 };

    EISISRouteRange();
    EISISRouteRange(const EISISRouteRange& other);
    EISISRouteRange& operator=(const EISISRouteRange& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISRouteRange() override;

    void Reset() override;
    void Swap(EmProto_EAnyIpRouteRange& other) override;
    void Assign(const EmProto_EAnyIpRouteRange& other) override
    {
        EISISItemCopy::Assign<EISISRouteRange, ELSRouteRange>(*this, other);
    }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    // Resets, then reads the words 0x1101001 to 0x1101010.
    void SerializeIn(EmProto_EArchive& ar) override
    {
        EISISRouteRange::Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EISISRouteRange>& Fields();
    // An older archive's metric goes through the narrow-metric cap.
    void TakeLegacyMetric(uint32_t metric) override { SetMetric(metric); }

    // The IS-IS router that owns the range, null when there is none.
    const EISISRouter* GetRouter() const;

    // 63 under narrow metrics, else at most the largest path metric.
    uint32_t GetMetric() const;
    void SetMetric(uint32_t metric);
    uint32_t GetStoredMetric() const { return m_metric; }
    // IPv4 wide reachability (RFC 5305 4) has no external bit.
    bool GetExternalBit() const;
    void SetExternalBit(bool on) { m_externalBit = on; }
    bool GetUpDownBit() const { return m_upDownBit; }
    void SetUpDownBit(bool on) { m_upDownBit = on; }

    // One field edit on every range of the list: [n] the routes, [0, n] the
    // link-state level, [0, 0, id] the fields of this class.
    static bool ApplyFieldEdit(const std::vector<EISISRouteRange*>& ranges, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

    // The link-state database reads these directly.
    bool prefixSidFlagR = false;
    bool prefixSidFlagN = false;
    bool prefixSidFlagP = false;
    bool prefixSidFlagE = false;
    bool prefixSidFlagV = false;  // the SID is a 20-bit label, else a 32-bit index
    bool prefixSidFlagL = false;
    bool prefixSidEnabled = false;
    uint32_t sidStart = 1;
    uint32_t sidAlgorithm = 0;
    uint32_t ipv4Step = 1;
    EmProto_EBlob ipv6Step;  // 128-bit, most significant byte first
    bool ipv6StepEnabled = false;
    bool bierEnabled = false;
    uint8_t bierSubDomainId = 0;
    uint8_t bierBar = 0;
    uint8_t bierIpa = 0;
    uint16_t bfrIdStart = 0;
    uint16_t bfrIdStep = 0;
    bool bierMplsEncapEnabled = false;
    uint8_t bierBitStringLength = 0;
    uint8_t bierMaxSi = 0;
    uint32_t bierLabel = 0;

private:
    uint32_t m_metric = 0;
    bool m_upDownBit = false;
    bool m_externalBit = false;
};

class EISISRouteRangeFactory : public EFactory<ELSRouteRange> {
public:
    ELSRouteRange* Create() override { return new EISISRouteRange(); }
    ELSRouteRange* CreateCopy(const ELSRouteRange& source) override;
    Holder CloneFactory() const override { return Holder(new EISISRouteRangeFactory()); }
};

// The route ranges of an IS-IS router (list index 2).
class EISISRouteRangeList : public ELSProtocolList<ELSRouteRange, EISISRouteRangeFactory, EISISRouteRangeList> {
public:
    static constexpr int kVersion = 0x1101001;
    static constexpr const char* kReadFunction = "EISISRouteRangeList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
};

using EISISRouteRangeListFactory = ELSListFactory<ELSRouteRange, EISISRouteRangeFactory, EISISRouteRangeList>;
