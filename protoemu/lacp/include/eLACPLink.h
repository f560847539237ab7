// LACP::ConfigLACPLink: one emulated LACP link (IEEE 802.1AX) of a port.
// Its 23 attributes are named by their place in the link's archive; the
// daemon lacpd gives them their meaning, the library stores, archives and
// sends them (the link message of ov_wire_lacp.h).
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLACPServerHooks.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace LACP {

class ConfigLACPLink : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr EmProto_eHal::FieldClamp kAttribute1Rule{.zero = 1};
    static constexpr EmProto_eHal::FieldClamp kAttribute15Rule{.min = 1, .max = 255};

    // The edit ids of the attributes, by attribute number.
    enum Field : uint32_t {
        kFieldAttribute2 = 101,
        kFieldAttribute3 = 102,
        kFieldAttribute4 = 103,
        kFieldAttribute5 = 104,
        kFieldAttribute6 = 105,
        kFieldAttribute7 = 106,
        kFieldAttribute8 = 107,
        kFieldAttribute9 = 108,
        kFieldAttribute10 = 109,
        kFieldAttribute11 = 110,
        kFieldAttribute12 = 111,
        kFieldAttribute13 = 112,
        kFieldAttribute14 = 113,
        kFieldAttribute15 = 114,
        kFieldAttribute16 = 115,
        kFieldAttribute17 = 116,
        kFieldAttribute18 = 117,
        kFieldAttribute19 = 118,
        kFieldAttribute20 = 119,
        kFieldAttribute21 = 120,
        kFieldAttribute22 = 121,
        kFieldAttribute23 = 122,
        kFieldAttribute1 = 123,
    };

    ConfigLACPLink();
    ConfigLACPLink(const ConfigLACPLink& other);
    ConfigLACPLink& operator=(const ConfigLACPLink& other);
    ~ConfigLACPLink() override;

    // The root's hooks hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Every attribute back to its default first; versions 2 and 3.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigLACPLink>& Fields();

    // The root above, through the link list; null when a link is missing.
    const ConfigLACPServer* GetServer() const;

    uint16_t GetAttribute1() const { return m_attribute1; }
    void SetAttribute1(uint16_t v) { m_attribute1 = kAttribute1Rule(v); }
    const EmProto_EMACAddress& GetAttribute2() const { return m_attribute2; }
    void SetAttribute2(const EmProto_EMACAddress& v) { m_attribute2 = v; }
    uint16_t GetAttribute3() const { return m_attribute3; }
    void SetAttribute3(uint16_t v) { m_attribute3 = v; }
    uint16_t GetAttribute4() const { return m_attribute4; }
    void SetAttribute4(uint16_t v) { m_attribute4 = v; }
    bool GetAttribute5() const { return m_attribute5; }
    void SetAttribute5(bool v) { m_attribute5 = v; }
    const EmProto_EMACAddress& GetAttribute6() const { return m_attribute6; }
    void SetAttribute6(const EmProto_EMACAddress& v) { m_attribute6 = v; }
    uint16_t GetAttribute7() const { return m_attribute7; }
    void SetAttribute7(uint16_t v) { m_attribute7 = v; }
    uint16_t GetAttribute8() const { return m_attribute8; }
    void SetAttribute8(uint16_t v) { m_attribute8 = v; }
    uint16_t GetAttribute9() const { return m_attribute9; }
    void SetAttribute9(uint16_t v) { m_attribute9 = v; }
    uint32_t GetAttribute10() const { return m_attribute10; }
    void SetAttribute10(uint32_t v) { m_attribute10 = v; }
    uint32_t GetAttribute11() const { return m_attribute11; }
    void SetAttribute11(uint32_t v) { m_attribute11 = v; }
    uint16_t GetAttribute12() const { return m_attribute12; }
    void SetAttribute12(uint16_t v) { m_attribute12 = v; }
    bool GetAttribute13() const { return m_attribute13; }
    void SetAttribute13(bool v) { m_attribute13 = v; }
    bool GetAttribute14() const { return m_attribute14; }
    void SetAttribute14(bool v) { m_attribute14 = v; }
    uint16_t GetAttribute15() const { return m_attribute15; }
    void SetAttribute15(uint16_t v) { m_attribute15 = kAttribute15Rule(v); }
    uint16_t GetAttribute16() const { return m_attribute16; }
    void SetAttribute16(uint16_t v) { m_attribute16 = v; }
    const std::string& GetAttribute17() const { return m_attribute17; }
    void SetAttribute17(const std::string& v) { m_attribute17 = v; }
    bool GetAttribute18() const { return m_attribute18; }
    void SetAttribute18(bool v) { m_attribute18 = v; }
    // Attributes 19 to 22 by their number.
    uint16_t GetAttribute(unsigned number) const;
    void SetAttribute(unsigned number, uint16_t v);
    bool GetAttribute23() const { return m_attribute23; }
    void SetAttribute23(bool v) { m_attribute23 = v; }

    // Attribute 17 as the link message carries it: with attribute 16 not 0
    // the numbers of "a-b" ("n" alone: n and 10); with 16 at 0 the text as
    // one number and 0. Text that is no number gives 0.
    void Attribute17Numbers(uint16_t& first, uint16_t& second) const;

private:
    static bool EditAttribute6(EmProto_eHal::EditSelection<ConfigLACPLink> selection, EmProto_eHal::FieldIterator,
                               EmProto_eHal::FieldIterator, EmProto_EArchive& ar);
    static bool EditAttribute16(EmProto_eHal::EditSelection<ConfigLACPLink> selection, EmProto_eHal::FieldIterator,
                                EmProto_eHal::FieldIterator, EmProto_EArchive& ar);
    static bool EditAttribute17(EmProto_eHal::EditSelection<ConfigLACPLink> selection, EmProto_eHal::FieldIterator,
                                EmProto_eHal::FieldIterator, EmProto_EArchive& ar);

    uint16_t m_attribute1 = 1;
    EmProto_EMACAddress m_attribute2{"00:00:00:00:00:01"};
    uint16_t m_attribute3 = 1;
    uint16_t m_attribute4 = 1;
    bool m_attribute5 = true;  // while set, edits of attribute 6 are read and dropped
    EmProto_EMACAddress m_attribute6{"00:00:00:00:00:01"};
    uint16_t m_attribute7 = 1;
    uint16_t m_attribute8 = 1;
    uint16_t m_attribute9 = 0;
    uint32_t m_attribute10 = 0;
    uint32_t m_attribute11 = 0;
    uint16_t m_attribute12 = 0;
    bool m_attribute13 = true;
    bool m_attribute14 = false;  // while clear, edits of attributes 16 and 17 are read and dropped
    uint16_t m_attribute15 = 5;
    uint16_t m_attribute16 = 0;
    std::string m_attribute17 = "6";
    bool m_attribute18 = true;
    uint16_t m_attribute19 = 1;
    uint16_t m_attribute20 = 1;
    uint16_t m_attribute21 = 1;
    uint16_t m_attribute22 = 1;
    bool m_attribute23 = false;  // not archived
};

}  // namespace LACP
