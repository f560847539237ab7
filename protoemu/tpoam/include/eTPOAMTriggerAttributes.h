// The parameters of the on-demand MPLS-TP OAM actions a client asks for
// (measurements, LSP ping and traceroute, alarms, PW status, continuity
// check rate changes, injected verification defects). Each class keeps its
// fields inside their domains through its setters and reads and writes
// itself in the archive token format; the reader stores what it reads as
// it is.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

class EmProto_EArchive;

namespace TPOAM {

// Delay measurement.
class ETPOAMDMTriggerAttribute {
public:
    ETPOAMDMTriggerAttribute() = default;
    ETPOAMDMTriggerAttribute(const ETPOAMDMTriggerAttribute&) = default;
    ETPOAMDMTriggerAttribute& operator=(const ETPOAMDMTriggerAttribute&) = default;
    virtual ~ETPOAMDMTriggerAttribute() = default;
    void Reset() { *this = ETPOAMDMTriggerAttribute(); }

    bool SetPadResponse(bool on) { return m_padResponse = on && m_variant != 1; }
    uint8_t SetTrafficClass(uint8_t tc) { return m_trafficClass = tc > 7 ? 7 : tc; }
    uint32_t SetIterations(uint32_t n) { return m_iterations = n == 0 ? 1 : n; }
    uint32_t SetInterval(uint32_t ms) { return m_interval = ms < 5 ? 5 : ms; }
    uint32_t SetResponseTimeout(uint32_t ms) { return m_responseTimeout = ms < 5 ? 5 : ms; }
    uint8_t SetVariant(uint8_t variant);
    uint8_t SetReplyMode(uint8_t mode) { return m_replyMode = mode; }
    uint8_t SetTimestampMode(uint8_t mode) { return m_timestampMode = m_variant == 1 ? 1 : mode; }
    uint16_t SetPadLength(uint16_t length);

    bool GetPadResponse() const { return m_padResponse; }
    uint8_t GetTrafficClass() const { return m_trafficClass; }
    uint32_t GetIterations() const { return m_iterations; }
    uint32_t GetInterval() const { return m_interval; }
    uint32_t GetResponseTimeout() const { return m_responseTimeout; }
    uint8_t GetVariant() const { return m_variant; }
    uint8_t GetReplyMode() const { return m_replyMode; }
    uint8_t GetTimestampMode() const { return m_timestampMode; }
    uint16_t GetPadLength() const { return m_padLength; }
    // Milliseconds the client waits for the results; 0 without replies.
    uint32_t GetTestDuration() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_padResponse = false;
    uint8_t m_trafficClass = 7;
    uint32_t m_iterations = 10;
    uint32_t m_interval = 1000;
    uint32_t m_responseTimeout = 1000;
    uint8_t m_variant = 0;
    uint8_t m_replyMode = 0;
    uint8_t m_timestampMode = 0;
    uint16_t m_padLength = 0;
};

// Loss measurement.
class ETPOAMLMTriggerAttribute {
public:
    static constexpr uint64_t kMax32 = 0xFFFFFFFFull;

    ETPOAMLMTriggerAttribute() = default;
    ETPOAMLMTriggerAttribute(const ETPOAMLMTriggerAttribute&) = default;
    ETPOAMLMTriggerAttribute& operator=(const ETPOAMLMTriggerAttribute&) = default;
    virtual ~ETPOAMLMTriggerAttribute() = default;
    void Reset() { *this = ETPOAMLMTriggerAttribute(); }

    uint8_t SetTrafficClass(uint8_t tc) { return m_trafficClass = tc > 7 ? 7 : tc; }
    uint32_t SetIterations(uint32_t n) { return m_iterations = n == 0 ? 1 : n; }
    uint32_t SetInterval(uint32_t ms) { return m_interval = ms < 5 ? 5 : ms; }
    uint32_t SetResponseTimeout(uint32_t ms) { return m_responseTimeout = ms < 5 ? 5 : ms; }
    uint8_t SetVariant(uint8_t variant);
    uint8_t SetReplyMode(uint8_t mode) { return m_replyMode = m_variant == 1 ? 0 : mode; }
    uint8_t SetUse64BitCounters(uint8_t on);
    // index 1 to 4
    uint64_t SetCounter(int index, uint64_t value);

    uint8_t GetTrafficClass() const { return m_trafficClass; }
    uint32_t GetIterations() const { return m_iterations; }
    uint32_t GetInterval() const { return m_interval; }
    uint32_t GetResponseTimeout() const { return m_responseTimeout; }
    uint8_t GetVariant() const { return m_variant; }
    uint8_t GetReplyMode() const { return m_replyMode; }
    uint8_t GetUse64BitCounters() const { return m_use64BitCounters; }
    uint64_t GetCounter(int index) const { return index >= 1 && index <= 4 ? m_counter[index - 1] : 0; }
    uint32_t GetTestDuration() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_trafficClass = 7;
    uint32_t m_iterations = 10;
    uint32_t m_interval = 1000;
    uint32_t m_responseTimeout = 1000;
    uint8_t m_variant = 0;
    uint8_t m_replyMode = 0;
    uint8_t m_use64BitCounters = 0;
    uint64_t m_counter[4] = {1000, 1000, 1000, 1000};
};

// AIS and LCK alarms.
class ETPOAMAlarmTriggerAttribute {
public:
    ETPOAMAlarmTriggerAttribute() = default;
    ETPOAMAlarmTriggerAttribute(const ETPOAMAlarmTriggerAttribute&) = default;
    ETPOAMAlarmTriggerAttribute& operator=(const ETPOAMAlarmTriggerAttribute&) = default;
    virtual ~ETPOAMAlarmTriggerAttribute() = default;
    void Reset() { *this = ETPOAMAlarmTriggerAttribute(); }

    bool SetAis(bool on);
    bool SetIetfFlag(bool on) { return m_ietfFlag = on && m_style == 0; }
    bool SetFastClear(bool on) { return m_fastClear = on && m_style == 0 && m_action == 1; }
    bool SetLck(bool on) { return m_lck = on; }
    uint32_t SetPeriod(uint32_t seconds);
    uint8_t SetStyle(uint8_t style);
    uint8_t SetAction(uint8_t action);

    bool GetAis() const { return m_ais; }
    bool GetIetfFlag() const { return m_ietfFlag; }
    bool GetFastClear() const { return m_fastClear; }
    bool GetLck() const { return m_lck; }
    uint32_t GetPeriod() const { return m_period; }
    uint8_t GetStyle() const { return m_style; }
    uint8_t GetAction() const { return m_action; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_ais = true;
    bool m_ietfFlag = true;
    bool m_fastClear = false;
    bool m_lck = false;
    uint32_t m_period = 5;
    uint8_t m_style = 0;
    uint8_t m_action = 0;
};

class ETPOAMPWStatusFaultTriggerAttribute {
public:
    ETPOAMPWStatusFaultTriggerAttribute() = default;
    ETPOAMPWStatusFaultTriggerAttribute(const ETPOAMPWStatusFaultTriggerAttribute&) = default;
    ETPOAMPWStatusFaultTriggerAttribute& operator=(const ETPOAMPWStatusFaultTriggerAttribute&) = default;
    virtual ~ETPOAMPWStatusFaultTriggerAttribute() = default;
    void Reset() { *this = ETPOAMPWStatusFaultTriggerAttribute(); }

    uint8_t SetPwTtl(uint8_t ttl) { return m_pwTtl = ttl == 0 ? 1 : ttl; }
    uint32_t SetStatusCode(uint32_t code) { return m_statusCode = code == 0 ? 1 : code; }
    uint16_t SetInterval(uint16_t seconds) { return m_interval = seconds == 0 ? 1 : seconds; }
    uint8_t GetPwTtl() const { return m_pwTtl; }
    uint32_t GetStatusCode() const { return m_statusCode; }
    uint16_t GetInterval() const { return m_interval; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_pwTtl = 1;
    uint32_t m_statusCode = 1;
    uint16_t m_interval = 30;
};

class ETPOAMPWStatusClearTriggerAttribute {
public:
    ETPOAMPWStatusClearTriggerAttribute() = default;
    ETPOAMPWStatusClearTriggerAttribute(const ETPOAMPWStatusClearTriggerAttribute&) = default;
    ETPOAMPWStatusClearTriggerAttribute& operator=(const ETPOAMPWStatusClearTriggerAttribute&) = default;
    virtual ~ETPOAMPWStatusClearTriggerAttribute() = default;
    void Reset() { *this = ETPOAMPWStatusClearTriggerAttribute(); }

    uint8_t SetPwTtl(uint8_t ttl) { return m_pwTtl = ttl == 0 ? 1 : ttl; }
    uint16_t SetInterval(uint16_t seconds) { return m_interval = seconds == 0 ? 1 : seconds; }
    uint8_t GetPwTtl() const { return m_pwTtl; }
    uint16_t GetInterval() const { return m_interval; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_pwTtl = 1;
    uint16_t m_interval = 30;
};

// Continuity-check rate change. Interval codes: 0 3.33 ms, 1 10 ms,
// 2 100 ms, 3 1 s, 4 10 s, 5 1 min, 6 10 min.
class ETPOAMChangeSessionParametersTriggerAttribute {
public:
    ETPOAMChangeSessionParametersTriggerAttribute() = default;
    ETPOAMChangeSessionParametersTriggerAttribute(const ETPOAMChangeSessionParametersTriggerAttribute&) = default;
    ETPOAMChangeSessionParametersTriggerAttribute& operator=(const ETPOAMChangeSessionParametersTriggerAttribute&) =
        default;
    virtual ~ETPOAMChangeSessionParametersTriggerAttribute() = default;
    void Reset() { *this = ETPOAMChangeSessionParametersTriggerAttribute(); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint8_t rxIntervalCode = 0;
    uint8_t txIntervalCode = 0;
};

// Injected verification defect: 0 a wrong MEP identifier, 1 a wrong
// discriminator.
class ETPOAMMisConnectivityDefectTriggerAttribute {
public:
    ETPOAMMisConnectivityDefectTriggerAttribute() = default;
    ETPOAMMisConnectivityDefectTriggerAttribute(const ETPOAMMisConnectivityDefectTriggerAttribute&) = default;
    ETPOAMMisConnectivityDefectTriggerAttribute& operator=(const ETPOAMMisConnectivityDefectTriggerAttribute&) =
        default;
    virtual ~ETPOAMMisConnectivityDefectTriggerAttribute() = default;
    void Reset() { *this = ETPOAMMisConnectivityDefectTriggerAttribute(); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    uint8_t defectType = 0;
};

// The fields LSP ping and traceroute share; the two differ in the order of
// their archives and in `mplsTtl` against `maxHops`.
struct ETPOAMEchoOptions {
    ETPOAMEchoOptions();

    uint8_t encapsulation = 0;  // 0 associated channel alone, 1 with IP and UDP headers
    bool validateFec = true;
    bool optionB = false;
    bool optionC = false;
    bool optionD = false;
    uint8_t valueC = 2;
    uint8_t valueD = 64;
    bool optionE = false;
    uint8_t valueE = 0;
    bool optionF = false;
    bool optionG = false;
    bool optionH = false;
    bool optionI = false;
    uint8_t valueF = 5;
    uint32_t valueG = 1;
    uint32_t valueH = 0;
    EmProto_EIPAddress address1;
    EmProto_EIPAddress address2;
};

class ETPOAMPingTriggerAttribute : public ETPOAMEchoOptions {
public:
    ETPOAMPingTriggerAttribute() = default;
    ETPOAMPingTriggerAttribute(const ETPOAMPingTriggerAttribute&) = default;
    ETPOAMPingTriggerAttribute& operator=(const ETPOAMPingTriggerAttribute&) = default;
    virtual ~ETPOAMPingTriggerAttribute() = default;
    void Reset() { *this = ETPOAMPingTriggerAttribute(); }

    uint8_t SetMplsTtl(uint8_t ttl) { return m_mplsTtl = ttl == 0 ? 1 : ttl; }
    uint32_t SetResponseTimeout(uint32_t ms) { return m_responseTimeout = ms < 1000 ? 1000 : ms; }
    uint8_t GetMplsTtl() const { return m_mplsTtl; }
    uint32_t GetResponseTimeout() const { return m_responseTimeout; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_mplsTtl = 255;
    uint32_t m_responseTimeout = 1000;
};

class ETPOAMTraceRouteTriggerAttribute : public ETPOAMEchoOptions {
public:
    ETPOAMTraceRouteTriggerAttribute() = default;
    ETPOAMTraceRouteTriggerAttribute(const ETPOAMTraceRouteTriggerAttribute&) = default;
    ETPOAMTraceRouteTriggerAttribute& operator=(const ETPOAMTraceRouteTriggerAttribute&) = default;
    virtual ~ETPOAMTraceRouteTriggerAttribute() = default;
    void Reset() { *this = ETPOAMTraceRouteTriggerAttribute(); }

    uint8_t SetMaxHops(uint8_t hops) { return m_maxHops = hops == 0 ? 1 : hops; }
    uint32_t SetResponseTimeout(uint32_t ms) { return m_responseTimeout = ms < 1000 ? 1000 : ms; }
    uint8_t GetMaxHops() const { return m_maxHops; }
    uint32_t GetResponseTimeout() const { return m_responseTimeout; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint8_t m_maxHops = 5;
    uint32_t m_responseTimeout = 1000;
};

#define TPOAM_ATTRIBUTE_STREAMS(Class)                                                                 \
    inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const Class& a) { a.SerializeOut(ar); return ar; } \
    inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, Class& a) { a.SerializeIn(ar); return ar; }

TPOAM_ATTRIBUTE_STREAMS(ETPOAMDMTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMLMTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMAlarmTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMPWStatusFaultTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMPWStatusClearTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMChangeSessionParametersTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMMisConnectivityDefectTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMPingTriggerAttribute)
TPOAM_ATTRIBUTE_STREAMS(ETPOAMTraceRouteTriggerAttribute)

#undef TPOAM_ATTRIBUTE_STREAMS

}  // namespace TPOAM
