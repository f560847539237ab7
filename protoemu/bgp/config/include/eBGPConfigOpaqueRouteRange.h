// EBGP::ConfigOpaqueRouteRange: routes a neighbour range takes from a route
// file instead of a prefix range (tag 42). The daemon is told the range's
// state and a file name made from its ID path; the names derived from the
// configured path serve route-import tooling.
#pragma once

#include <cstdint>
#include <string>

#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigOpaqueRouteRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    // Import status values.
    enum Status : uint8_t { kNeedToApply = 0, kFileNotFound = 1, kDODError = 2, kErrorUnknown = 3, kApplied = 4 };
    // Bits of `flags` the edits set one by one.
    static constexpr uint16_t kFlagBit1 = 1u << 1;
    static constexpr uint16_t kFlagBit3 = 1u << 3;

    ConfigOpaqueRouteRange() = default;
    ConfigOpaqueRouteRange(const ConfigOpaqueRouteRange& other);
    ConfigOpaqueRouteRange& operator=(const ConfigOpaqueRouteRange& other);

    uint32_t GetLocalId() const { return m_localId; }
    // An unnamed range is named after its ID.
    bool SetLocalId(uint32_t id);
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    uint8_t GetStatus() const { return m_status; }
    void SetStatus(uint8_t status) { m_status = status; }
    uint32_t GetDisplaySubNumber() const { return m_displaySubNumber; }
    void SetDisplaySubNumber(uint32_t v) { m_displaySubNumber = v; }
    // "Opaque Route <id>" while the range has no name of its own.
    std::string GetName() const;
    void SetName(const std::string& name) { m_name = name; }
    std::string GetLongName() const;
    const ConfigNeighborRange* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    bool IsApplied() const { return m_enabled && m_status == kApplied; }
    static std::string GetStatusName(uint8_t status);
    // The dotted ID path and ".csv": what the daemon reads.
    std::string GetDaemonFileName() const;
    // '/' and '\\' both separate.
    std::string GetDirectory() const;
    std::string GetFileName() const;
    std::string GetBaseName() const;
    std::string GetTarFileName(bool withDirectory) const;
    static std::string GetRouteImportName() { return "BGPRouteImport"; }
    // The port card's route-import folder, below the settings root.
    static std::string GetRouteImportFolder();
    // Opens the file for reading only; on failure the status becomes
    // kFileNotFound.
    bool CheckFile();
    // Removes the file only when it is a regular file (no link) inside the
    // route-import folder, named without "..": the path comes from the host.
    bool DeleteFile() const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigOpaqueRouteRange>& Fields();

private:
    void SetFlagBit(uint16_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    void SetFlagBit1(bool on) { SetFlagBit(kFlagBit1, on); }
    void SetFlagBit3(bool on) { SetFlagBit(kFlagBit3, on); }

    uint32_t m_localId = 0;
    bool m_enabled = false;
    std::string m_filePath;
    uint16_t m_flags = kFlagBit3;
    uint8_t m_status = kNeedToApply;
    uint32_t m_displaySubNumber = 0;
    mutable std::string m_name;  // named after the ID when first asked while empty
    const ConfigNeighborRange* m_parent = nullptr;  // not owned
};

}  // namespace EBGP
