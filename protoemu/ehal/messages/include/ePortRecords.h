// The small archived records a port exchanges with its host: the port
// server counters the host sets, a protocol's running state, and the body
// of the shutdown global message.
#pragma once

#include <cstdint>
#include <string>

#include "eProtocolName.h"

class EmProto_EArchive;

class EPortServerStatsSettings {
public:
    static constexpr uint32_t kVersion = 0x11234356;
    enum Counter {
        kTimeStampLow,
        kTimeStampHigh,
        kOctetsReceived,
        kOctetsTransmitted,
        kFramesReceived,
        kFramesTransmitted,
        kErroredFramesReceived,
        kCounterCount
    };

    uint32_t GetTimeStampLow() const { return m_counters[kTimeStampLow]; }
    void SetTimeStampLow(uint32_t v) { m_counters[kTimeStampLow] = v; }
    uint32_t GetTimeStampHigh() const { return m_counters[kTimeStampHigh]; }
    void SetTimeStampHigh(uint32_t v) { m_counters[kTimeStampHigh] = v; }
    uint32_t GetOctetsReceived() const { return m_counters[kOctetsReceived]; }
    void SetOctetsReceived(uint32_t v) { m_counters[kOctetsReceived] = v; }
    uint32_t GetOctetsTransmitted() const { return m_counters[kOctetsTransmitted]; }
    void SetOctetsTransmitted(uint32_t v) { m_counters[kOctetsTransmitted] = v; }
    uint32_t GetFramesReceived() const { return m_counters[kFramesReceived]; }
    void SetFramesReceived(uint32_t v) { m_counters[kFramesReceived] = v; }
    uint32_t GetFramesTransmitted() const { return m_counters[kFramesTransmitted]; }
    void SetFramesTransmitted(uint32_t v) { m_counters[kFramesTransmitted] = v; }
    uint32_t GetErroredFramesReceived() const { return m_counters[kErroredFramesReceived]; }
    void SetErroredFramesReceived(uint32_t v) { m_counters[kErroredFramesReceived] = v; }
    // By position: the value of the port server statistic with this id.
    uint32_t Get(int counter) const { return m_counters[counter]; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_counters[kCounterCount] = {};
};

class EProtocolRunningState {
public:
    static constexpr uint32_t kVersion = 0x66224322;
    enum State : uint32_t { kUnset = 0, kRunning = 1, kNotRunning = 2 };

    void Reset()
    {
        m_name.Reset();
        m_state = kUnset;
    }
    std::string GetName() const { return m_name.GetName(); }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_eHal::EProtocolName m_name;
    uint32_t m_state = kUnset;
};

namespace EmProto_eHal {

class EShutdownState {
public:
    static constexpr uint32_t kVersion = 0x78223222;
    static constexpr uint32_t kStopAllProtocols = 2;

    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t mode) { m_mode = mode; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_mode = 0;
};

}  // namespace EmProto_eHal
