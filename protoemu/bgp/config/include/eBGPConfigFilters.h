// Two filters of a BGP neighbour range: one entry of its prefix-filter
// list, and the route-file import settings that no object keeps any more
// (the neighbour range archives an empty list of them and drops what it
// reads; edits addressed to them are read and dropped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigPrefixFilter {
public:
    static constexpr int kVersion = 1;

    bool operator==(const ConfigPrefixFilter& other) const = default;

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& a) { m_address = a; }
    uint32_t GetPrefixLength() const { return m_prefixLength; }
    // At most the address's bits.
    void SetPrefixLength(uint32_t length);
    uint32_t GetMode() const { return m_mode; }
    // 0 is no mode: ignored.
    void SetMode(uint32_t mode)
    {
        if (mode != 0) m_mode = mode;
    }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigPrefixFilter>& Fields();

private:
    EmProto_EIPAddress m_address;
    uint32_t m_prefixLength = 24;
    uint32_t m_mode = 1;
    bool m_flag = false;
};

class ConfigOpaqueRouteImportFilters : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    static constexpr const char* kFormatOrva = "Orva Format";
    static constexpr const char* kFormatCisco = "Cisco IOS";

    ConfigOpaqueRouteImportFilters() = default;
    ConfigOpaqueRouteImportFilters(const ConfigOpaqueRouteImportFilters& other);
    ConfigOpaqueRouteImportFilters& operator=(const ConfigOpaqueRouteImportFilters& other);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    uint32_t GetNumber() const { return m_number; }
    void SetNumber(uint32_t n);
    std::string GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    int16_t GetValue3() const { return m_value3; }
    void SetValue3(int16_t v) { m_value3 = v; }
    bool GetFlag4() const { return m_flag4; }
    void SetFlag4(bool v) { m_flag4 = v; }
    bool GetFlag6() const { return m_flag6; }
    void SetFlag6(bool v) { m_flag6 = v; }
    bool GetFlag7() const { return m_flag7; }
    void SetFlag7(bool v) { m_flag7 = v; }
    bool GetFlag8() const { return m_flag8; }
    void SetFlag8(bool v) { m_flag8 = v; }
    bool GetFlagA() const { return m_flagA; }
    void SetFlagA(bool v) { m_flagA = v; }
    std::string GetFormat() const { return m_format; }
    void SetFormat(const std::string& format) { m_format = format; }
    const ConfigNeighborRange* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    void Reset();

    // A path of a neighbour range's import filters: [3, n, 44, id].
    static bool IsImportFilterPath(const std::vector<uint32_t>& path);
    // Reads and drops the value an edit of the field would take; true for
    // the class's field IDs.
    static bool SkipImportFilterEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                     EmProto_EArchive& ar);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigOpaqueRouteImportFilters>& Fields();

private:
    static void AfterRead(ConfigOpaqueRouteImportFilters& filters, unsigned version);

    uint32_t m_localId = 0;
    uint32_t m_number = 80000;
    std::string m_fileName;
    int16_t m_value3 = 1;
    bool m_flag4 = false;
    bool m_flag7 = false;
    bool m_flag8 = false;
    bool m_flag6 = false;
    bool m_flagA = false;  // archived only
    std::string m_format = kFormatOrva;
    const ConfigNeighborRange* m_parent = nullptr;  // not owned
};

}  // namespace EBGP
