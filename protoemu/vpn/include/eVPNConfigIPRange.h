// ConfigL2IPRange: an IP address range of a VC range.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigL2VCRange;

class ConfigL2IPRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kListId = 24;  // the list's ID in its VC range
    enum Field : uint32_t {
        kFieldIpFlag = 1,
        kFieldIpAddress = 2,
        kFieldPrefixLength = 3,
        kFieldCount = 4,
        kFieldIpValue5 = 5,
    };

    ConfigL2IPRange() = default;
    // Every field but the parent.
    ConfigL2IPRange(const ConfigL2IPRange& other) : ConfigComponent2(other) { Fields().Assign(*this, other); }
    // Member by member, the parent included (the maps set it again).
    ConfigL2IPRange& operator=(const ConfigL2IPRange& other) = default;
    ~ConfigL2IPRange() override = default;

    uint32_t GetId() const { return m_localId; }
    ConfigL2IPRange& SetId(uint32_t id)
    {
        m_localId = id;
        return *this;
    }
    const ConfigL2VCRange* GetParent() const { return m_parent; }
    // The maps' hook: null keeps the parent, a component other than a VC
    // range clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRange(const ConfigL2VCRange* parent) { m_parent = parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    bool GetIpFlag() const { return m_ipFlag; }
    void SetIpFlag(bool on) { m_ipFlag = on; }
    const EmProto_EIPAddress& GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(const EmProto_EIPAddress& address) { m_ipAddress = address; }
    uint32_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint32_t length) { m_prefixLength = length; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    uint32_t GetIpValue5() const { return m_ipValue5; }
    void SetIpValue5(uint32_t value) { m_ipValue5 = value; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 and 3; fields keep their values until read.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigL2IPRange>& Fields();

private:
    const ConfigL2VCRange* m_parent = nullptr;  // not owned
    uint32_t m_localId = 0;
    bool m_ipFlag = false;
    EmProto_EIPAddress m_ipAddress;
    uint32_t m_prefixLength = 24;
    uint32_t m_count = 1;
    uint32_t m_ipValue5 = 10;
};

}  // namespace EVPN
