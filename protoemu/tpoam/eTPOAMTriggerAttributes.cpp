/*
 * Holds the rules that keep the settings of OAM triggers consistent, and moves those settings
 * through an archive. A setter that changes a mode also corrects the fields depending on it, and
 * generally returns what was stored, which may differ from the argument. Each SerializeIn must
 * read in exactly the order its SerializeOut writes, since the values follow one another without
 * names. Reading stores straight into the fields and does not run the setters' rules.
 */
#include "eTPOAMTriggerAttributes.h"

#include "eArchive.h"

namespace TPOAM {

namespace {

// Reply mode 1 gives 0 whatever the other values are. Otherwise a timeout of 5000, an interval of
// 1000 and 10 iterations give 5000 + 10000 + 10000 = 25000. The sum is 32-bit unsigned and wraps
// if it grows too large.
uint32_t Duration(uint8_t replyMode, uint32_t timeout, uint32_t interval, uint32_t iterations)
{
    if (replyMode == 1) return 0;
    return timeout + interval * iterations + 10000;
}

}  // namespace

// ---- delay measurement ----

uint8_t ETPOAMDMTriggerAttribute::SetVariant(uint8_t variant)
{
    m_variant = variant;
    if (variant == 1) {
        // Y.1731 delay measurement: no padding, timestamps of its own kind.
        m_padLength = 0;
        m_timestampMode = 1;
        m_padResponse = false;
    } else if (m_padLength > 9000) {
        // SetPadLength already keeps to this limit, but a length read by SerializeIn has not
        // passed through it. Leaving variant 1 does not bring back an earlier length; it stays 0
        // until set again.
        m_padLength = 9000;
    }
    return m_variant;
}

uint16_t ETPOAMDMTriggerAttribute::SetPadLength(uint16_t length)
{
    return m_padLength = m_variant == 1 ? 0 : (length > 9000 ? 9000 : length);
}

uint32_t ETPOAMDMTriggerAttribute::GetTestDuration() const
{
    return Duration(m_replyMode, m_responseTimeout, m_interval, m_iterations);
}

void ETPOAMDMTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_padResponse << m_trafficClass << m_iterations << m_interval << m_responseTimeout << m_variant
       << m_replyMode << m_timestampMode << m_padLength;
}

void ETPOAMDMTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_padResponse >> m_trafficClass >> m_iterations >> m_interval >> m_responseTimeout >> m_variant >>
        m_replyMode >> m_timestampMode >> m_padLength;
}

// ---- loss measurement ----

uint8_t ETPOAMLMTriggerAttribute::SetVariant(uint8_t variant)
{
    m_variant = variant;
    // With the reply mode at 0, GetTestDuration can no longer take the branch that returns 0 for
    // mode 1.
    if (variant == 1) m_replyMode = 0;
    // Reapplied after m_variant is stored because the outcome depends on it: variant 1 forces the
    // flag to 0, which in turn limits the counters.
    SetUse64BitCounters(m_use64BitCounters);
    return m_variant;
}

uint8_t ETPOAMLMTriggerAttribute::SetUse64BitCounters(uint8_t on)
{
    m_use64BitCounters = m_variant == 1 ? 0 : on;
    if (m_use64BitCounters == 0) {
        for (uint64_t& counter : m_counter) {
            // A counter too big for 32 bits is replaced by kMax32 rather than cut to its low half:
            // 0x100000005 does not become 5. Turning the flag on again later does not restore the
            // old value.
            if ((counter >> 32) != 0) counter = kMax32;
        }
    }
    return m_use64BitCounters;
}

uint64_t ETPOAMLMTriggerAttribute::SetCounter(int index, uint64_t value)
{
    // The index counts from 1, so 4 addresses m_counter[3]. Outside 1 to 4 nothing is stored, and
    // the 0 returned looks the same as a stored 0.
    if (index < 1 || index > 4) return 0;
    return m_counter[index - 1] = (m_use64BitCounters == 0 && (value >> 32) != 0) ? kMax32 : value;
}

uint32_t ETPOAMLMTriggerAttribute::GetTestDuration() const
{
    return Duration(m_replyMode, m_responseTimeout, m_interval, m_iterations);
}

void ETPOAMLMTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_trafficClass << m_iterations << m_interval << m_responseTimeout << m_variant << m_replyMode
       << m_use64BitCounters;
    // uint64_t is unsigned long on some platforms; the cast fixes the type given to the archive.
    for (uint64_t counter : m_counter) ar << static_cast<unsigned long long>(counter);
}

void ETPOAMLMTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_trafficClass >> m_iterations >> m_interval >> m_responseTimeout >> m_variant >> m_replyMode >>
        m_use64BitCounters;
    for (uint64_t& counter : m_counter) counter = ar.GetUnsigned64();
}

// ---- alarms ----

bool ETPOAMAlarmTriggerAttribute::SetAis(bool on)
{
    m_ais = on;
    if (m_style != 0) m_ietfFlag = false;
    return m_ais;
}

uint32_t ETPOAMAlarmTriggerAttribute::SetPeriod(uint32_t seconds)
{
    // Zero is raised first, so no style stores a period of 0. Style 1 then turns 30 into 1 and
    // keeps 60, while other styles turn 300 into 255.
    if (seconds == 0) seconds = 1;
    if (m_style == 1) {
        // ITU-T alarms come once a second or once a minute.
        seconds = (seconds == 1 || seconds == 60) ? seconds : 1;
    } else if (seconds > 255) {
        seconds = 255;
    }
    return m_period = seconds;
}

uint8_t ETPOAMAlarmTriggerAttribute::SetStyle(uint8_t style)
{
    m_style = style;
    // The stored period may break the rule of the new style, so it is checked again, after m_style
    // is set: a period of 30 becomes 1 on a change to style 1.
    SetPeriod(m_period);
    if (style != 0) {
        m_ietfFlag = false;
        m_fastClear = false;
    } else if (m_action != 1) {
        m_fastClear = false;
    }
    return m_style;
}

uint8_t ETPOAMAlarmTriggerAttribute::SetAction(uint8_t action)
{
    m_action = action;
    // Fast clear needs both style 0 and action 1. SetStyle guards the same rule from its side;
    // both only switch the flag off.
    if (!(m_style == 0 && action == 1)) m_fastClear = false;
    return m_action;
}

void ETPOAMAlarmTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_ais << m_ietfFlag << m_fastClear << m_lck << m_period << m_style << m_action;
}

void ETPOAMAlarmTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_ais >> m_ietfFlag >> m_fastClear >> m_lck >> m_period >> m_style >> m_action;
}

// ---- PW status ----

void ETPOAMPWStatusFaultTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_pwTtl << m_statusCode << m_interval;
}

void ETPOAMPWStatusFaultTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_pwTtl >> m_statusCode >> m_interval;
}

void ETPOAMPWStatusClearTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const { ar << m_pwTtl << m_interval; }

void ETPOAMPWStatusClearTriggerAttribute::SerializeIn(EmProto_EArchive& ar) { ar >> m_pwTtl >> m_interval; }

// ---- session parameters and defects ----

void ETPOAMChangeSessionParametersTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << rxIntervalCode << txIntervalCode;
}

void ETPOAMChangeSessionParametersTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> rxIntervalCode >> txIntervalCode;
}

void ETPOAMMisConnectivityDefectTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const { ar << defectType; }

void ETPOAMMisConnectivityDefectTriggerAttribute::SerializeIn(EmProto_EArchive& ar) { ar >> defectType; }

// ---- ping and traceroute ----

ETPOAMEchoOptions::ETPOAMEchoOptions()
{
    address1.FromString("127.0.0.1");
    address2.FromString("127.0.0.1");
}

void ETPOAMPingTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << encapsulation << validateFec << m_mplsTtl << m_responseTimeout << optionB << optionC << optionD << valueC
       << valueD << optionE << valueE << optionF << optionG << optionH << optionI << valueF << valueG << valueH;
    address1.SerializeOut(ar);
    address2.SerializeOut(ar);
}

void ETPOAMPingTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> encapsulation >> validateFec >> m_mplsTtl >> m_responseTimeout >> optionB >> optionC >> optionD >> valueC >>
        valueD >> optionE >> valueE >> optionF >> optionG >> optionH >> optionI >> valueF >> valueG >> valueH;
    address1.SerializeIn(ar);
    address2.SerializeIn(ar);
}

void ETPOAMTraceRouteTriggerAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    // The order differs from that of the ping trigger, where optionE comes after valueD, so the
    // two archive forms are not interchangeable.
    ar << encapsulation << validateFec << m_maxHops << m_responseTimeout << optionB << optionC << optionD << optionE
       << valueC << valueD << optionF << valueE << optionG << optionH << valueF << valueG << valueH;
    address1.SerializeOut(ar);
    address2.SerializeOut(ar);
}

void ETPOAMTraceRouteTriggerAttribute::SerializeIn(EmProto_EArchive& ar)
{
    ar >> encapsulation >> validateFec >> m_maxHops >> m_responseTimeout >> optionB >> optionC >> optionD >> optionE >>
        valueC >> valueD >> optionF >> valueE >> optionG >> optionH >> valueF >> valueG >> valueH;
    address1.SerializeIn(ar);
    address2.SerializeIn(ar);
}

}  // namespace TPOAM
