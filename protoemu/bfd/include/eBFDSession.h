// BFD::ConfigBFDSession: one BFD session configured on an interface of an
// emulated BFD router. Its values belong to the daemon; the library keeps,
// archives and sends them.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

namespace BFD {

// The forward declaration is enough here because GetInterface only returns a pointer; code that
// follows that pointer needs the full class.
class ConfigBFDInterface;

// Editing, archiving, reading back and swapping all run through the one table Fields() returns. A
// member added to this class therefore has to be entered there as well, or those four operations
// pass it by.
class ConfigBFDSession : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    enum Field : uint32_t {
        kFieldFlag101 = 101,
        kFieldFlag102 = 102,
        kFieldParam103 = 103,
        kFieldAddress104 = 104,
        kFieldParam105 = 105,
        kFieldParam106 = 106,
        kFieldParam107 = 107,
        kFieldAddress108 = 108,
    };

    ConfigBFDSession() = default;
    ConfigBFDSession(const ConfigBFDSession& other);
    ConfigBFDSession& operator=(const ConfigBFDSession& other);
    ~ConfigBFDSession() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    void Swap(ConfigBFDSession& other) { Fields().Swap(*this, other); }
    static const EmProto_eHal::ConfigFields<ConfigBFDSession>& Fields();
    // The interface whose session list holds it; null outside a tree.
    ConfigBFDInterface* GetInterface() const;

    bool GetFlag101() const { return m_flag101; }
    void SetFlag101(bool v) { m_flag101 = v; }
    bool GetFlag102() const { return m_flag102; }
    void SetFlag102(bool v) { m_flag102 = v; }
    uint32_t GetParam103() const { return m_param103; }
    void SetParam103(uint32_t v) { m_param103 = v; }
    const EmProto_EIPAddress& GetAddress104() const { return m_address104; }
    void SetAddress104(const EmProto_EIPAddress& a) { m_address104 = a; }
    uint32_t GetParam105() const { return m_param105; }
    void SetParam105(uint32_t v) { m_param105 = v; }
    uint32_t GetParam106() const { return m_param106; }
    void SetParam106(uint32_t v) { m_param106 = v; }
    uint32_t GetParam107() const { return m_param107; }
    void SetParam107(uint32_t v) { m_param107 = v; }
    const EmProto_EIPAddress& GetAddress108() const { return m_address108; }
    void SetAddress108(const EmProto_EIPAddress& a) { m_address108 = a; }

private:
    // Goes out as bit 0x01 of the flags byte at offset 64 of an enable frame; m_flag102 is bit
    // 0x02 of the same byte.
    bool m_flag101 = true;
    bool m_flag102 = true;
    // Sent whole as a word of its own, and the value 2 also sets bit 0x04 of the flags byte; 1 and
    // 3 leave that bit clear.
    uint32_t m_param103 = 1;
    EmProto_EIPAddress m_address104;  // IPv4 0.0.0.0
    // Sent at offset 56 of the enable frame, directly after the two 16-byte address slots;
    // m_param106 follows at offset 60.
    uint32_t m_param105 = 1;
    uint32_t m_param106 = 1;
    uint32_t m_param107 = 17;  // kept and archived, never sent
    // Does not decide flag bit 0x08 when it is IPv4: an IPv6 m_address104 sets the bit even then.
    // An IPv4 value fills the first four bytes of its slot and leaves the other twelve zero.
    EmProto_EIPAddress m_address108;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigBFDSession& s)
{
    s.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigBFDSession& s)
{
    s.SerializeIn(ar);
    return ar;
}

}  // namespace BFD
