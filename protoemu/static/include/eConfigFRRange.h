// ConfigFRRange: a range of Frame Relay DLCIs (first DLCI, step, count) and
// the traffic group of its endpoints; an item of the static endpoint root's
// "FRList" (103).
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;

class ConfigFRRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 5;
    static constexpr unsigned kOldestVersion = 2;

    enum Field : uint32_t {
        kFieldDlciStart = 101,
        kFieldDlciIncrement = 102,
        kFieldCount = 103,
        kFieldAuxFlag = 104,
        kFieldTrafficGroupId = 105,
    };

    ConfigFRRange() = default;
    ConfigFRRange(const ConfigFRRange& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigFRRange& operator=(const ConfigFRRange& other);
    ~ConfigFRRange() override;
    void Swap(ConfigFRRange& other) { Fields().Swap(*this, other); }
    // Every field back to its default; the component part stays.
    void SetDefaults() { Fields().Reset(*this); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 5, after SetDefaults.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigFRRange>& Fields();

    uint32_t GetDlciStart() const { return m_dlciStart; }
    void SetDlciStart(uint32_t dlci) { m_dlciStart = dlci; }
    uint32_t GetDlciIncrement() const { return m_dlciIncrement; }
    void SetDlciIncrement(uint32_t step) { m_dlciIncrement = step; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroupId; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroupId = id; }
    bool GetAuxFlag() const { return m_auxFlag; }
    void SetAuxFlag(bool on) { m_auxFlag = on; }
    uint32_t GetAuxValue() const { return m_auxValue; }
    void SetAuxValue(uint32_t value) { m_auxValue = value; }

private:
    uint32_t m_dlciStart = 0;
    uint32_t m_dlciIncrement = 0;
    uint32_t m_count = 1;
    uint32_t m_trafficGroupId = 0;
    bool m_auxFlag = false;    // kept, copied, edited and archived; read by nothing
    uint32_t m_auxValue = 0;   // kept, copied and archived; no edit sets it
};
