// ConfigATMRange: a range of ATM virtual circuits (first VPI and VCI, their
// steps, a count, the AAL5 encapsulation and a name) and the traffic group
// of its endpoints; an item of the static endpoint root's "ATMList" (102).
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;

class ConfigATMRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned kOldestVersion = 2;

    enum Field : uint32_t {
        kFieldVpi = 101,
        kFieldVci = 102,
        kFieldVpiIncrement = 103,
        kFieldVciIncrement = 104,
        kFieldCount = 105,
        kFieldAal5Encapsulation = 106,
        kFieldAtmName = 107,
        kFieldTrafficGroupId = 108,
    };

    ConfigATMRange() = default;
    ConfigATMRange(const ConfigATMRange& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigATMRange& operator=(const ConfigATMRange& other);
    ~ConfigATMRange() override;
    void Swap(ConfigATMRange& other) { Fields().Swap(*this, other); }
    // Every field back to its default; the component part stays.
    void SetDefaults() { Fields().Reset(*this); }

    // The name of an AAL5 encapsulation code, "Unknown" for a code of none.
    static const char* GetAal5Name(uint32_t code);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 4, after SetDefaults.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigATMRange>& Fields();

    uint32_t GetVpi() const { return m_vpi; }
    void SetVpi(uint32_t vpi) { m_vpi = vpi; }
    uint32_t GetVci() const { return m_vci; }
    void SetVci(uint32_t vci) { m_vci = vci; }
    uint32_t GetVpiIncrement() const { return m_vpiIncrement; }
    void SetVpiIncrement(uint32_t step) { m_vpiIncrement = step; }
    uint32_t GetVciIncrement() const { return m_vciIncrement; }
    void SetVciIncrement(uint32_t step) { m_vciIncrement = step; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    uint32_t GetAal5Encapsulation() const { return m_aal5Encapsulation; }
    void SetAal5Encapsulation(uint32_t code) { m_aal5Encapsulation = code; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroupId; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroupId = id; }
    const std::string& GetAtmName() const { return m_atmName; }
    void SetAtmName(const std::string& name) { m_atmName = name; }

private:
    uint32_t m_vpi = 0;
    uint32_t m_vci = 0;
    uint32_t m_vpiIncrement = 0;
    uint32_t m_vciIncrement = 0;
    uint32_t m_count = 1;
    uint32_t m_aal5Encapsulation = 0;
    uint32_t m_trafficGroupId = 0;
    std::string m_atmName;  // the range's own, beside the component name
};
