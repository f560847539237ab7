// EBGP::ConfigASSegment: one AS_PATH segment of the configured attributes
// (RFC 4271 section 4.3): its type code, carried unchanged, and at most 255
// four-byte AS numbers, the most one segment's count octet describes.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigFields.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigASSegment {
public:
    static constexpr int kVersion = 2;
    static constexpr unsigned kMaxASNumbers = 255;

    bool operator==(const ConfigASSegment& other) const = default;

    bool GetSegmentEnabled() const { return m_segmentEnabled; }
    void SetSegmentEnabled(bool enabled) { m_segmentEnabled = enabled; }
    uint8_t GetSegmentType() const { return m_segmentType; }
    void SetSegmentType(uint8_t type) { m_segmentType = type; }

    unsigned GetASCount() const { return static_cast<unsigned>(m_asNumbers.size()); }
    // 0 past the end.
    uint32_t GetAS(unsigned index) const { return index < m_asNumbers.size() ? m_asNumbers[index] : 0; }
    bool SetAS(unsigned index, uint32_t as);
    bool RemoveAS(unsigned index);
    void ClearAS() { m_asNumbers.clear(); }
    // Both leave a full segment as it is.
    void AppendAS(uint32_t as);
    void PrependAS(uint32_t as);
    const std::vector<uint32_t>& GetASNumbers() const { return m_asNumbers; }
    // Keeps the first 255.
    void SetASNumbers(const std::vector<uint32_t>& numbers);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigASSegment>& Fields();

private:
    bool m_segmentEnabled = false;  // a disabled segment stays listed but is left out of AS_PATH
    uint8_t m_segmentType = 1;
    std::vector<uint32_t> m_asNumbers;  // path order
};

}  // namespace EBGP
