// Flapping settings of a simulated route range: whether its routes flap and
// how long they stay advertised and withdrawn in each cycle.
#pragma once

#include <cstdint>

class EmProto_EArchive;

class EmProto_EFlapInfo {
public:
    EmProto_EFlapInfo() = default;
    EmProto_EFlapInfo(const EmProto_EFlapInfo& other) = default;
    EmProto_EFlapInfo& operator=(const EmProto_EFlapInfo& other) = default;
    void Assign(const EmProto_EFlapInfo& other) { *this = other; }
    void Reset() { *this = EmProto_EFlapInfo(); }

    bool operator==(const EmProto_EFlapInfo& other) const = default;

    bool IsEnabled() const { return m_enabled; }
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int GetUpCount() const { return m_upCount; }
    void SetUpCount(int count) { m_upCount = count; }
    unsigned GetUpTime() const { return m_upTime; }
    void SetUpTime(unsigned t) { m_upTime = t; }
    unsigned GetUpTimeEnd() const { return m_upTimeEnd; }
    void SetUpTimes(unsigned t) { m_upTime = m_upTimeEnd = t; }
    int GetDownCount() const { return m_downCount; }
    void SetDownCount(int count) { m_downCount = count; }
    unsigned GetDownTime() const { return m_downTime; }
    void SetDownTime(unsigned t) { m_downTime = t; }
    unsigned GetDownTimeEnd() const { return m_downTimeEnd; }
    void SetDownTimes(unsigned t) { m_downTime = m_downTimeEnd = t; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x21111111;

private:
    bool m_enabled = false;
    int m_upCount = 1;
    unsigned m_upTime = 0;
    unsigned m_upTimeEnd = 0;
    int m_downCount = 1;
    unsigned m_downTime = 0;
    unsigned m_downTimeEnd = 0;
};
