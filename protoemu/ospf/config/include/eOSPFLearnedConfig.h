// EOSPFLearnedConfig: one batch of a report of learned LSAs, from an
// interface's link-state database to the OSPF protocol handler, with the
// number of LSAs of the whole report and the offset of this batch.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "eConfigFields.h"
#include "eOSPFLSA.h"

class EmProto_EArchive;

class EOSPFLearnedConfig {
public:
    static constexpr int kVersion = 0x12301002;
    static constexpr int kVersionNoTotals = 0x12301001;
    // Router, network, summary IP, summary AS, AS-external, opaque
    // link-local, opaque area, opaque domain, NSSA.
    static constexpr unsigned kCounters = 9;

    EOSPFLearnedConfig() = default;
    EOSPFLearnedConfig(const EOSPFLearnedConfig&) = delete;
    EOSPFLearnedConfig& operator=(const EOSPFLearnedConfig&) = delete;
    ~EOSPFLearnedConfig() = default;

    void Clear();
    // Appends a copy; a non-zero age replaces the copy's LS age.
    void AddLSA(const EOSPFLSABase& lsa, uint16_t age);
    void SetTotal(int32_t n) { m_total = n; }
    int32_t GetTotal() const { return m_total; }
    void SetOffset(int32_t n) { m_offset = n; }
    int32_t GetOffset() const { return m_offset; }
    const std::vector<std::unique_ptr<EOSPFLSABase>>& GetLSAs() const { return m_lsas; }
    const std::vector<uint32_t>& GetCounters() const { return m_counters; }
    bool IsComplete() const;
    void RecountTypes();
    void Swap(EOSPFLearnedConfig& other);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Both versions; a type without an LSA class is read and skipped, and
    // the counters are those of what was kept.
    void SerializeIn(EmProto_EArchive& ar)
    {
        Clear();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EOSPFLearnedConfig>& Fields();

private:
    static std::pair<int32_t, EmProto_EBlob> LSABytes(const std::unique_ptr<EOSPFLSABase>& lsa);
    static void AddArchivedLSA(EOSPFLearnedConfig& set, int32_t type, const EmProto_EBlob& bytes);

    std::vector<uint32_t> m_counters = std::vector<uint32_t>(kCounters);
    std::vector<std::unique_ptr<EOSPFLSABase>> m_lsas;
    int32_t m_total = 0;
    int32_t m_offset = 0;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFLearnedConfig& set);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFLearnedConfig& set);
