// EBGPRouteConfig: the route settings of one route range: flapping,
// route-packing limits, next-hop modes and how the local AS enters the
// AS_PATH.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigFields.h"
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

// The settings shared by the neighbour ranges of one peer type: the local
// AS number (four- and two-byte forms), whether the peers open their
// sessions actively, and three values that are only stored and archived.
class EBGPGlobalConfig {
public:
    static constexpr int kVersion = 0x40111117;

    EBGPGlobalConfig() = default;
    EBGPGlobalConfig(const EBGPGlobalConfig& other) = default;
    EBGPGlobalConfig& operator=(const EBGPGlobalConfig& other) = default;
    bool operator==(const EBGPGlobalConfig& other) const = default;
    void Reset() { *this = EBGPGlobalConfig(); }

    uint32_t GetGlobalValue1() const { return m_globalValue1; }
    void SetGlobalValue1(uint32_t v) { m_globalValue1 = v; }
    uint32_t GetGlobalValue2() const { return m_globalValue2; }
    // Only this setter keeps the value off 0; edits and archives store 0.
    void SetGlobalValue2(uint32_t v) { m_globalValue2 = v == 0 ? kDefaultGlobalValue2 : v; }
    uint32_t GetLocalAs4() const { return m_localAs4; }
    void SetLocalAs4(uint32_t v) { m_localAs4 = v; }
    uint16_t GetLocalAs2() const { return m_localAs2; }
    void SetLocalAs2(uint16_t v) { m_localAs2 = v; }
    bool GetActiveConnect() const { return m_activeConnect; }
    void SetActiveConnect(bool v) { m_activeConnect = v; }
    bool GetGlobalFlag() const { return m_globalFlag; }
    void SetGlobalFlag(bool v) { m_globalFlag = v; }

    // Reads the member the first id names (1 activeConnect, 2 globalValue1,
    // 3 globalValue2, 4 localAs2, 5 localAs4); false, nothing read, for
    // any other id or none.
    bool ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar);
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<EBGPGlobalConfig>& Fields();

private:
    static constexpr uint32_t kDefaultGlobalValue2 = 120;

    uint32_t m_globalValue1 = 0;
    uint32_t m_globalValue2 = kDefaultGlobalValue2;
    uint32_t m_localAs4 = 1;
    uint16_t m_localAs2 = 1;
    bool m_activeConnect = true;  // false: the peers wait passively
    bool m_globalFlag = false;
};
