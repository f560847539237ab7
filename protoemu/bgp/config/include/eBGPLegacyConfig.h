// The older BGP configuration: one internal (IBGP) and one external (EBGP)
// configuration, each a list of neighbour ranges with their route ranges
// and a block of global settings. Every server archive still ends with the
// two; the server converts those of old archives into neighbour ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "eBGPNeighborRange.h"
#include "eBGPNeighborRangeList.h"
#include "eBGPRouteConfig.h"
#include "eConfigFields.h"

class EmProto_EArchive;
class EBGPServer;

class EBGPInternalNeighborRangeList : public EBGPNeighborRangeList<EBGPInternalNeighborRange, EBGPInternalConfig> {
public:
    static constexpr int kListVersion = 0x11223344;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};

class EBGPExternalNeighborRangeList : public EBGPNeighborRangeList<EBGPExternalNeighborRange, EBGPExternalConfig> {
public:
    static constexpr int kListVersion = 0x11334455;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};

class EBGPInternalConfig {
public:
    static constexpr int kVersion = 0x35111113;

    EBGPInternalConfig() { m_ranges.SetParent(this); }
    EBGPInternalConfig(const EBGPInternalConfig& other);
    EBGPInternalConfig& operator=(const EBGPInternalConfig& other);

    EBGPInternalNeighborRangeList& GetRanges() { return m_ranges; }
    const EBGPInternalNeighborRangeList& GetRanges() const { return m_ranges; }
    EBGPGlobalConfig GetGlobalConfig() const { return m_globalConfig; }
    void SetGlobalConfig(const EBGPGlobalConfig& config) { m_globalConfig = config; }
    uint16_t GetLegacyLocalAs() const { return m_legacyLocalAs; }
    void SetLegacyLocalAs(uint16_t as) { m_legacyLocalAs = as; }
    bool GetInternalFlag1() const { return m_internalFlag1; }
    void SetInternalFlag1(bool v) { m_internalFlag1 = v; }
    bool GetInternalFlag2() const { return m_internalFlag2; }
    void SetInternalFlag2(bool v) { m_internalFlag2 = v; }
    const EBGPServer* GetParent() const { return m_parent; }
    void SetParent(const EBGPServer* parent) { m_parent = parent; }
    // Below the root: [1].
    void GetIDPath(std::vector<uint32_t>& path) const { path.assign(1, 1); }

    // The stored range of that ID takes the values of `range`, its ID kept.
    bool ModifyNeighborRange(uint32_t id, const EBGPInternalNeighborRange& range);
    // 1 the global settings (whole, or one of them by the ids after it),
    // 2 legacyLocalAs.
    bool ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<EBGPInternalConfig>& Fields();

private:
    EBGPInternalNeighborRangeList m_ranges;  // parent: this configuration
    EBGPGlobalConfig m_globalConfig;
    const EBGPServer* m_parent = nullptr;  // not owned
    uint16_t m_legacyLocalAs = 0;          // becomes the global settings' two-byte AS on reading
    bool m_internalFlag1 = false;          // stored and archived only
    bool m_internalFlag2 = false;
};

class EBGPExternalConfig {
public:
    static constexpr int kVersion = 0x44111113;

    EBGPExternalConfig() { m_ranges.SetParent(this); }
    EBGPExternalConfig(const EBGPExternalConfig& other);
    EBGPExternalConfig& operator=(const EBGPExternalConfig& other);

    EBGPExternalNeighborRangeList& GetRanges() { return m_ranges; }
    const EBGPExternalNeighborRangeList& GetRanges() const { return m_ranges; }
    EBGPGlobalConfig GetGlobalConfig() const { return m_globalConfig; }
    void SetGlobalConfig(const EBGPGlobalConfig& config) { m_globalConfig = config; }
    bool GetExternalFlag1() const { return m_externalFlag1; }
    void SetExternalFlag1(bool v) { m_externalFlag1 = v; }
    bool GetExternalFlag2() const { return m_externalFlag2; }
    void SetExternalFlag2(bool v) { m_externalFlag2 = v; }
    const EBGPServer* GetParent() const { return m_parent; }
    void SetParent(const EBGPServer* parent) { m_parent = parent; }
    // Below the root: [2].
    void GetIDPath(std::vector<uint32_t>& path) const { path.assign(1, 2); }

    bool ModifyNeighborRange(uint32_t id, const EBGPExternalNeighborRange& range);
    // 1 the global settings (whole, or one of them by the ids after it).
    bool ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<EBGPExternalConfig>& Fields();

private:
    EBGPExternalNeighborRangeList m_ranges;  // parent: this configuration
    EBGPGlobalConfig m_globalConfig;
    const EBGPServer* m_parent = nullptr;  // not owned
    bool m_externalFlag1 = false;          // stored and archived only
    bool m_externalFlag2 = false;
};
