// The record in which older interface tables kept their GRE tunnels, as
// children of the table. GRE now lives in the GRE data of an interface; the
// record remains so that those archives still read (a version-3 table
// archive carries a map of them, read and dropped).
#pragma once

#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eInterfaceModelRows.h"

class EmProto_EArchive;
class EmProto_EInterfaceTable;
class EmProto_EInterfaceTableHooks;

// A read starts from a reset record.
class EmProto_EObsoleteGreTunnel
    : public EmProto_ERowsArchive<EmProto_EObsoleteGreTunnel, EmProto_ERowsRead::kAfterReset>,
      public EmProto_ERowsSwap<EmProto_EObsoleteGreTunnel>,
      public EmProto_ERowsEdit<EmProto_EObsoleteGreTunnel> {
public:
    static constexpr int kVersion = 3;

    EmProto_EObsoleteGreTunnel() = default;
    // Copies every field but the parent.
    EmProto_EObsoleteGreTunnel(const EmProto_EObsoleteGreTunnel& other);
    // Takes enabled, name, path, address, the flags and the value; the
    // local ID and the parent stay.
    EmProto_EObsoleteGreTunnel& operator=(const EmProto_EObsoleteGreTunnel& other);
    ~EmProto_EObsoleteGreTunnel() = default;

    void Reset() { *this = EmProto_EObsoleteGreTunnel(); }
    // Swap exchanges every field but the parent.
    bool operator!=(const EmProto_EObsoleteGreTunnel& other) const;
    bool operator==(const EmProto_EObsoleteGreTunnel& other) const { return !(*this != other); }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EmProto_EInterfaceTable* GetParent() const { return m_parent; }
    void SetParent(const EmProto_EInterfaceTable* parent) { m_parent = parent; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const EmProto_EComponentId& GetPath() const { return m_path; }
    void SetPath(const EmProto_EComponentId& path) { m_path = path; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address.Set(address.GetAddressBytes(), address.GetFamily()); }
    bool GetFirstFlag() const { return m_firstFlag; }
    void SetFirstFlag(bool value) { m_firstFlag = value; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool value) { m_secondFlag = value; }
    bool GetThirdFlag() const { return m_thirdFlag; }
    void SetThirdFlag(bool value) { m_thirdFlag = value; }
    uint32_t GetValue() const { return m_value; }
    void SetValue(uint32_t value) { m_value = value; }

    // The parent table's hooks; no operation of the record announces.
    EmProto_EInterfaceTableHooks& GetHooks() const;

    // 1 name, 2 path, 3 address, 4-6 the flags, 7 the value; any other id
    // reads nothing and returns false.
    static const EmProto_eHal::ConfigFields<EmProto_EObsoleteGreTunnel>& Fields();

private:
    bool m_enabled = false;
    uint32_t m_localId = 0;
    const EmProto_EInterfaceTable* m_parent = nullptr;
    std::string m_name;
    EmProto_EComponentId m_path;
    EmProto_EIPAddress m_address;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
    bool m_thirdFlag = false;
    uint32_t m_value = 0;
};
