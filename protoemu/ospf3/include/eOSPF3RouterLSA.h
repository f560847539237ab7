// EOSPF3RouterLSA: the body of an OSPFv3 router LSA (RFC 5340 A.4.3), and
// EOSPF3InterfaceInfo, one link description in it with its adjacency SID
// (RFC 8666 7).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eOSPF3LSA.h"
#include "eOSPF3LabelRange.h"

class EmProto_EArchive;

class EOSPF3InterfaceInfo {
public:
    static constexpr int kVersion = 2;
    // Older forms: without the adjacency-SID flags and weight, and without
    // the SID value too.
    static constexpr unsigned kVersionNoFlags = 1;
    static constexpr unsigned kVersionNoSid = 4096;

    EOSPF3InterfaceInfo() = default;
    EOSPF3InterfaceInfo(const EOSPF3InterfaceInfo&) = default;
    EOSPF3InterfaceInfo& operator=(const EOSPF3InterfaceInfo&) = default;
    virtual ~EOSPF3InterfaceInfo() = default;

    void Reset() { *this = EOSPF3InterfaceInfo(); }
    void Swap(EOSPF3InterfaceInfo& other) { std::swap(*this, other); }

    uint16_t GetMetric() const { return m_metric; }
    void SetMetric(uint16_t metric) { m_metric = metric; }
    int GetLinkType() const { return m_linkType; }
    void SetLinkType(int type) { m_linkType = type; }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id) { m_interfaceId = id; }
    uint32_t GetNeighborInterfaceId() const { return m_neighborInterfaceId; }
    void SetNeighborInterfaceId(uint32_t id) { m_neighborInterfaceId = id; }
    uint32_t GetNeighborRouterId() const { return m_neighborRouterId; }
    void SetNeighborRouterId(uint32_t id) { m_neighborRouterId = id; }
    uint32_t GetAdjSidValue() const { return m_adjSidValue; }
    void SetAdjSidValue(uint32_t value) { m_adjSidValue = value; }
    bool GetAdjSidEnabled() const { return m_adjSidEnabled; }
    void SetAdjSidEnabled(bool on) { m_adjSidEnabled = on; }
    bool GetAdjSidFlagB() const { return m_adjSidFlagB; }
    void SetAdjSidFlagB(bool on) { m_adjSidFlagB = on; }
    bool GetAdjSidFlagV() const { return m_adjSidFlagV; }
    void SetAdjSidFlagV(bool on) { m_adjSidFlagV = on; }
    bool GetAdjSidFlagL() const { return m_adjSidFlagL; }
    void SetAdjSidFlagL(bool on) { m_adjSidFlagL = on; }
    bool GetAdjSidFlagG() const { return m_adjSidFlagG; }
    void SetAdjSidFlagG(bool on) { m_adjSidFlagG = on; }
    bool GetAdjSidFlagP() const { return m_adjSidFlagP; }
    void SetAdjSidFlagP(bool on) { m_adjSidFlagP = on; }
    uint32_t GetAdjSidWeight() const { return m_adjSidWeight; }
    void SetAdjSidWeight(uint32_t weight) { m_adjSidWeight = weight; }
    // The advertising router's SRGB, copied in when learned LSAs are
    // decoded; never configuration, so never archived.
    const std::vector<EOSPF3LabelRange>& GetLearnedSrgbRanges() const { return m_learnedSrgbRanges; }
    void SetLearnedSrgbRanges(const std::vector<EOSPF3LabelRange>& ranges) { m_learnedSrgbRanges = ranges; }

    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Resets first (the learned list is emptied); reads versions 2, 1 and
    // 4096.
    virtual void SerializeIn(EmProto_EArchive& ar);
    std::string ToString() const;

private:
    uint16_t m_metric = 0;
    int m_linkType = 2;
    uint32_t m_interfaceId = 0;
    uint32_t m_neighborInterfaceId = 0;
    uint32_t m_neighborRouterId = 0;
    uint32_t m_adjSidValue = 0;  // a label when the V flag is set, else an index
    bool m_adjSidEnabled = false;
    bool m_adjSidFlagB = false;
    bool m_adjSidFlagV = false;
    bool m_adjSidFlagL = false;
    bool m_adjSidFlagG = false;
    bool m_adjSidFlagP = false;
    uint32_t m_adjSidWeight = 0;
    std::vector<EOSPF3LabelRange> m_learnedSrgbRanges;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPF3InterfaceInfo& info);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPF3InterfaceInfo& info);

class EOSPF3RouterLSA : public EOSPF3LSAKind<EOSPF3RouterLSA, EOSPF3LSABase::kRouter> {
public:
    static constexpr int kVersion = 4098;
    static constexpr unsigned kVersionOneFlag = 4097;
    static constexpr unsigned kVersionNoFlags = 4096;

    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options & kMask24; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    bool GetExtraFlag1() const { return m_extraFlag1; }
    void SetExtraFlag1(bool on) { m_extraFlag1 = on; }
    bool GetExtraFlag2() const { return m_extraFlag2; }
    void SetExtraFlag2(bool on) { m_extraFlag2 = on; }
    const std::vector<EOSPF3InterfaceInfo>& GetInterfaceInfos() const { return m_interfaceInfos; }
    void AddInterfaceInfo(const EOSPF3InterfaceInfo& info) { m_interfaceInfos.push_back(info); }
    void AddInterfaceInfo(EOSPF3InterfaceInfo&& info) { m_interfaceInfos.push_back(std::move(info)); }
    bool RemoveInterfaceInfo(size_t index);

    static const EmProto_eHal::ConfigFields<EOSPF3RouterLSA>& Fields();

private:
    std::vector<EOSPF3InterfaceInfo> m_interfaceInfos;
    uint32_t m_options = 0;
    uint8_t m_flags = 0;
    bool m_extraFlag1 = false;
    bool m_extraFlag2 = false;
};
