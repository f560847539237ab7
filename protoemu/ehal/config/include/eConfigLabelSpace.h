// ConfigLabelSpace: a configured MPLS label range (first and last label, a
// step and a mode) and the identifier of its label space. VPN ranges count a
// label space as usable only when its first label lies in 16..0xFFFFF.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigLabelSpaceId.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class ConfigLabelSpace {
public:
    using FieldIdIterator = std::vector<uint32_t>::const_iterator;

    static constexpr int kVersion = 1;
    enum : uint32_t { kFieldStart = 1, kFieldEnd = 2, kFieldStep = 3, kFieldMode = 4, kFieldId = 5 };

    ConfigLabelSpace() = default;
    ConfigLabelSpace(const ConfigLabelSpace& other) = default;
    ConfigLabelSpace& operator=(const ConfigLabelSpace& other);
    ~ConfigLabelSpace() = default;

    void Swap(ConfigLabelSpace& other);
    void Reset();

    // The setters keep start at or below end.
    uint32_t GetStart() const { return m_start; }
    void SetStart(uint32_t v) { m_start = v < m_end ? v : m_end; }
    uint32_t GetEnd() const { return m_end; }
    void SetEnd(uint32_t v) { m_end = v > m_start ? v : m_start; }
    uint32_t GetStep() const { return m_step; }
    void SetStep(uint32_t v) { m_step = v == 0 ? 1 : v; }
    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t v) { m_mode = v <= 1 ? v : 1; }
    ConfigLabelSpaceId& GetId() { return m_id; }
    const ConfigLabelSpaceId& GetId() const { return m_id; }
    void SetId(const ConfigLabelSpaceId& id) { m_id = id; }

    bool ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_start = 16;
    uint32_t m_end = 0xFFFFF;
    uint32_t m_step = 1;
    uint32_t m_mode = 1;
    ConfigLabelSpaceId m_id;
};

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::ConfigLabelSpace& space);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::ConfigLabelSpace& space);
