// ELDPAtmLabelRangeComponent: one VPI/VCI range an LDP interface offers as
// ATM labels in its ATM session parameters (RFC 5036 section 3.5.3).
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eLDPConfigLeaf.h"

class EmProto_EArchive;
class ELDPInterface;

class ELDPAtmLabelRangeComponent : public LDPConfig::ConfigLeaf<ELDPAtmLabelRangeComponent, ELDPInterface> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListId = 10;  // the list's tag in its interface
    // A VPI has 12 bits; VCIs 0..32 are reserved for signalling and OAM
    // (ITU-T I.361), so a label range starts above them.
    static constexpr EmProto_eHal::FieldClamp kVpiRule{.max = 4095};
    static constexpr EmProto_eHal::FieldClamp kVciRule{.min = 33};
    static constexpr uint16_t kDefaultMinVpi = 0;
    static constexpr uint16_t kDefaultMinVci = 33;
    static constexpr uint16_t kDefaultMaxVpi = 4095;
    static constexpr uint16_t kDefaultMaxVci = 0xFFFF;

    enum Field : uint32_t {
        kFieldMinVpi = 1,
        kFieldMinVci = 2,
        kFieldMaxVpi = 3,
        kFieldMaxVci = 4,
    };

    ELDPAtmLabelRangeComponent() = default;
    // The ID and the four range values; no parent.
    ELDPAtmLabelRangeComponent(const ELDPAtmLabelRangeComponent& other) : ConfigLeaf(other)
    {
        Fields().Assign(*this, other);
    }
    ELDPAtmLabelRangeComponent& operator=(const ELDPAtmLabelRangeComponent& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPAtmLabelRangeComponent() override;
    // The four range values back to their defaults.
    ELDPAtmLabelRangeComponent& ResetRange();
    // The four range values only.
    void AssignRange(const ELDPAtmLabelRangeComponent& other);
    bool operator!=(const ELDPAtmLabelRangeComponent& other) const;

    using ConfigLeaf::SetParent;
    // A typed parent, stored as given (null clears it).
    ELDPAtmLabelRangeComponent& SetParent(const ELDPInterface* parent)
    {
        m_parent = parent;
        return *this;
    }

    uint16_t GetMinVpi() const { return m_minVpi; }
    uint16_t GetMinVci() const { return m_minVci; }
    uint16_t GetMaxVpi() const { return m_maxVpi; }
    uint16_t GetMaxVci() const { return m_maxVci; }
    // Store the value, clamped by its rule (a minimum is not checked against
    // its maximum).
    bool SetMinVpi(uint16_t vpi);
    bool SetMinVci(uint16_t vci);
    bool SetMaxVpi(uint16_t vpi);
    bool SetMaxVci(uint16_t vci);

    // The archive's reader sets the range values back to their defaults
    // first, then reads versions 1 and 2 as they are.
    static const EmProto_eHal::ConfigFields<ELDPAtmLabelRangeComponent>& Fields();

private:
    uint16_t m_minVpi = kDefaultMinVpi;
    uint16_t m_minVci = kDefaultMinVci;
    uint16_t m_maxVpi = kDefaultMaxVpi;
    uint16_t m_maxVci = kDefaultMaxVci;
};
