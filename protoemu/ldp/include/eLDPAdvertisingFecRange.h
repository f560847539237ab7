// ELDPAdvertisingFecRange: a block of prefixes for which an LDP router
// advertises labels, with the first label to give them.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eLDPConfigLeaf.h"

class EmProto_EArchive;
class ELDPRouter;

class ELDPAdvertisingFecRange : public LDPConfig::ConfigLeaf<ELDPAdvertisingFecRange, ELDPRouter> {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListId = 2;  // the list's tag in its router
    // Labels 0..15 are reserved (RFC 3032 section 2.1); of them only the
    // IPv4 explicit null (0) and implicit null (3) can be advertised.
    static constexpr uint32_t kExplicitNull = 0;
    static constexpr uint32_t kImplicitNull = 3;
    static constexpr uint32_t kMaxReserved = 15;
    static constexpr uint32_t kMaxLabel = 0xFFFFF;
    static constexpr EmProto_eHal::FieldClamp kValue5Rule{.zero = 1};

    enum Field : uint32_t {
        kFieldFecRange = 1,
        kFieldLabel = 2,
        kFieldLabelIncrement = 3,
        kFieldValue4 = 4,
        kFieldValue5 = 5,
        kFieldFlag6 = 6,
        kFieldFlag7 = 7,
    };

    ELDPAdvertisingFecRange() = default;
    // Every member but the parent.
    ELDPAdvertisingFecRange(const ELDPAdvertisingFecRange& other) : ConfigLeaf(other)
    {
        Fields().Assign(*this, other);
    }
    ELDPAdvertisingFecRange& operator=(const ELDPAdvertisingFecRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPAdvertisingFecRange() override;

    const EmProto_EAnyIpRouteRange& GetFecRange() const { return m_fecRange; }
    EmProto_EAnyIpRouteRange& GetFecRange() { return m_fecRange; }
    void SetFecRange(const EmProto_EAnyIpRouteRange& range) { m_fecRange = range; }
    uint32_t GetLabel() const { return m_label; }
    // 0, 3 and 16..0xFFFFF are kept, anything above 0xFFFFF stores 0xFFFFF,
    // the other reserved labels store 3; a reserved label has no increment.
    void SetLabel(uint32_t label);
    int32_t GetLabelIncrement() const { return m_labelIncrement; }
    void SetLabelIncrement(int32_t increment);
    uint32_t GetValue4() const { return m_value4; }
    // 1 for 0, and 1 whatever is given while the label is a null label.
    void SetValue4(uint32_t value);
    uint32_t GetValue5() const { return m_value5; }
    void SetValue5(uint32_t value) { m_value5 = kValue5Rule(value); }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool GetFlag6() const { return m_flag6; }
    void SetFlag6(bool on) { m_flag6 = on; }
    bool GetFlag7() const { return m_flag7; }
    void SetFlag7(bool on) { m_flag7 = on; }

    static bool IsValidLabel(uint32_t label);
    bool IsLabelValid() const { return IsValidLabel(m_label); }
    // A first address and a label the daemon can advertise.
    bool IsValid() const;

    // Archives are read after a Reset, versions 1 to 6; versions 1 and 2
    // hold the prefixes in the older route-range form.
    static const EmProto_eHal::ConfigFields<ELDPAdvertisingFecRange>& Fields();

private:
    static void ReadOldRouteRange(ELDPAdvertisingFecRange& r, EmProto_EArchive& ar);

    uint32_t m_label = 16;
    int32_t m_labelIncrement = 1;  // the daemon only learns whether it is 1
    uint32_t m_value4 = 1;         // archived and edited, not sent
    uint32_t m_value5 = 1;         // archived and edited, not sent
    EmProto_EAnyIpRouteRange m_fecRange;
    bool m_enabled = false;
    bool m_flag6 = false;
    bool m_flag7 = false;
};
