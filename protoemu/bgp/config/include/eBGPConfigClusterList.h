// The CLUSTER_LIST values a VPN site sends with its routes (RFC 4456
// section 8), in their order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "eArchive.h"

namespace EBGP {

class ConfigClusterList {
public:
    ConfigClusterList() = default;
    ConfigClusterList(std::initializer_list<uint32_t> values) : m_values(values) {}
    bool operator==(const ConfigClusterList& other) const = default;

    const std::vector<uint32_t>& GetValues() const { return m_values; }
    unsigned GetCount() const { return static_cast<unsigned>(m_values.size()); }
    // 0 past the end.
    uint32_t GetAt(unsigned position) const { return position < m_values.size() ? m_values[position] : 0; }
    void Append(uint32_t value) { m_values.push_back(value); }
    void Clear() { m_values.clear(); }
    // The bytes of a site's message part of `fixed` bytes with the list.
    unsigned GetEncodedSize(unsigned fixed) const { return fixed + 4 * GetCount(); }
    // "{1, 2}".
    std::string ToString() const
    {
        std::string out = "{";
        for (size_t i = 0; i < m_values.size(); ++i) out += (i != 0 ? ", " : "") + std::to_string(m_values[i]);
        return out + "}";
    }

    // The count, then each value.
    void SerializeOut(EmProto_EArchive& ar) const { ar << m_values; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> m_values; }

private:
    std::vector<uint32_t> m_values;
};

}  // namespace EBGP
