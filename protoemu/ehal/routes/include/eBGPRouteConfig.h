// EBGPRouteConfig: the route settings of one route range: flapping,
// route-packing limits, next-hop modes and how the local AS enters the
// AS_PATH.
#pragma once

#include <cstdint>
#include <vector>

#include "eFlapInfo.h"

class EmProto_EArchive;

class EBGPRouteConfig {
public:
    static constexpr int kVersion = 0x11291115;
    static constexpr int kVersionNoPrepend = 0x11291114;
    static constexpr int kVersionAggregator = 0x11291113;
    static constexpr int kVersionNextHop = 0x11291112;
    static constexpr int kVersionFirst = 0x11291111;

    // prependAsMode values.
    enum : uint32_t {
        kPrependNone = 0,
        kPrependSequence = 1,
        kPrependSet = 2,
        kPrependConfedSequence = 3,
        kPrependConfedSet = 4,
        kPrependFirstSegment = 5,
    };

    EBGPRouteConfig() = default;
    EBGPRouteConfig(const EBGPRouteConfig& other) = default;
    EBGPRouteConfig& operator=(const EBGPRouteConfig& other) = default;
    void Assign(const EBGPRouteConfig& other) { *this = other; }
    void Reset() { *this = EBGPRouteConfig(); }
    bool operator==(const EBGPRouteConfig& other) const = default;

    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    EmProto_EFlapInfo& GetFlapInfo() { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& info) { m_flapInfo = info; }
    uint16_t GetPackingLow() const { return m_packingLow; }
    void SetPackingLow(uint16_t v) { m_packingLow = v; }
    uint16_t GetPackingHigh() const { return m_packingHigh; }
    void SetPackingHigh(uint16_t v) { m_packingHigh = v; }
    uint32_t GetNextHopIncrementMode() const { return m_nextHopIncrementMode; }
    void SetNextHopIncrementMode(uint32_t v) { m_nextHopIncrementMode = v; }
    uint32_t GetAggregatorIdIncrementMode() const { return m_aggregatorIdIncrementMode; }
    void SetAggregatorIdIncrementMode(uint32_t v) { m_aggregatorIdIncrementMode = v; }
    uint32_t GetNextHopValueMode() const { return m_nextHopValueMode; }
    void SetNextHopValueMode(uint32_t v) { m_nextHopValueMode = v; }
    uint32_t GetPrependAsMode() const { return m_prependAsMode; }
    void SetPrependAsMode(uint32_t v) { m_prependAsMode = v; }

    // Reads one value for the field named by the first ID of the path and
    // stores it into every non-null entry; true when one was stored.
    static bool ApplyFieldEdit(const std::vector<EBGPRouteConfig*>& configs, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EFlapInfo m_flapInfo;
    uint16_t m_packingLow = 0;
    uint16_t m_packingHigh = 0;
    uint32_t m_nextHopIncrementMode = 1;       // 0 fixed, 1 incremented
    uint32_t m_aggregatorIdIncrementMode = 1;  // 0 fixed, 1 incremented
    uint32_t m_nextHopValueMode = 1;           // 1 the peer's address, 0 the NEXT_HOP value
    uint32_t m_prependAsMode = kPrependSequence;
};

// The global settings record of the BGP configuration root. Its reader
// belongs to that root; this is its value and written form.
class EBGPGlobalConfig {
public:
    static constexpr int kVersion = 0x40111117;

    uint32_t GetFirstValue() const { return m_first; }
    void SetFirstValue(uint32_t v) { m_first = v; }
    uint32_t GetSecondValue() const { return m_second; }
    void SetSecondValue(uint32_t v) { m_second = v == 0 ? 120 : v; }
    uint32_t GetThirdValue() const { return m_third; }
    void SetThirdValue(uint32_t v) { m_third = v; }
    uint16_t GetFourthValue() const { return m_fourth; }
    void SetFourthValue(uint16_t v) { m_fourth = v; }
    bool GetFirstFlag() const { return m_firstFlag; }
    void SetFirstFlag(bool v) { m_firstFlag = v; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool v) { m_secondFlag = v; }

    void SerializeOut(EmProto_EArchive& ar) const;

private:
    uint32_t m_first = 0;
    uint32_t m_second = 120;  // never 0
    uint32_t m_third = 1;
    uint16_t m_fourth = 1;
    bool m_firstFlag = true;
    bool m_secondFlag = false;
};
