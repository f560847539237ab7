#include <gtest/gtest.h>

#include "eTPOAMTriggerAttributes.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

TEST(TPOAMTriggerAttributes, DelayMeasurement)
{
    ETPOAMDMTriggerAttribute dm;
    EXPECT_EQ(dm.GetTrafficClass(), 7);
    EXPECT_EQ(dm.GetIterations(), 10u);
    EXPECT_EQ(dm.GetInterval(), 1000u);
    EXPECT_EQ(dm.GetResponseTimeout(), 1000u);
    EXPECT_EQ(dm.GetVariant() + dm.GetReplyMode() + dm.GetTimestampMode() + dm.GetPadLength(), 0);
    EXPECT_EQ(dm.GetTestDuration(), 21000u);

    dm.SetPadLength(500);
    dm.SetPadResponse(true);
    dm.SetVariant(1);
    EXPECT_EQ(dm.GetPadLength(), 0);
    EXPECT_EQ(dm.GetTimestampMode(), 1);
    EXPECT_FALSE(dm.GetPadResponse());
    EXPECT_FALSE(dm.SetPadResponse(true));
    dm.SetVariant(0);
    EXPECT_EQ(dm.SetPadLength(12000), 9000);
    EXPECT_EQ(dm.SetIterations(0), 1u);
    EXPECT_EQ(dm.SetInterval(2), 5u);
    EXPECT_EQ(dm.SetTrafficClass(9), 7);
    dm.SetReplyMode(1);
    EXPECT_EQ(dm.GetTestDuration(), 0u);
}

TEST(TPOAMTriggerAttributes, LossMeasurementCounters)
{
    ETPOAMLMTriggerAttribute lm;
    EXPECT_EQ(lm.GetCounter(1), 1000u);
    EXPECT_EQ(lm.SetCounter(1, 0x100000000ull), 0xFFFFFFFFull);
    lm.SetUse64BitCounters(1);
    EXPECT_EQ(lm.SetCounter(2, 0x100000000ull), 0x100000000ull);
    lm.SetReplyMode(1);
    lm.SetVariant(1);
    EXPECT_EQ(lm.GetReplyMode(), 0);
    EXPECT_EQ(lm.GetUse64BitCounters(), 0);
    EXPECT_EQ(lm.GetCounter(2), 0xFFFFFFFFull);
    EXPECT_EQ(lm.GetTestDuration(), 21000u);
}

TEST(TPOAMTriggerAttributes, AlarmPeriodAndStyle)
{
    struct Case {
        uint8_t style;
        uint32_t period;
        uint32_t stored;
    };
    for (const Case& c : {Case{1, 30, 1}, Case{1, 60, 60}, Case{0, 300, 255}, Case{0, 0, 1}}) {
        ETPOAMAlarmTriggerAttribute alarm;
        alarm.SetStyle(c.style);
        EXPECT_EQ(alarm.SetPeriod(c.period), c.stored);
    }
    ETPOAMAlarmTriggerAttribute alarm;
    EXPECT_TRUE(alarm.GetAis());
    EXPECT_TRUE(alarm.GetIetfFlag());
    EXPECT_FALSE(alarm.SetFastClear(true));  // only when clearing
    alarm.SetAction(1);
    EXPECT_TRUE(alarm.SetFastClear(true));
    alarm.SetPeriod(100);
    alarm.SetStyle(1);
    EXPECT_FALSE(alarm.GetFastClear());
    EXPECT_FALSE(alarm.GetIetfFlag());
    EXPECT_EQ(alarm.GetPeriod(), 1u);
    alarm.SetAction(0);
    EXPECT_FALSE(alarm.GetFastClear());
}

TEST(TPOAMTriggerAttributes, ArchivesKeepWhatTheyRead)
{
    ETPOAMPWStatusFaultTriggerAttribute fault;
    EmProto_EArchive in = Reader(EmProto_EBlob("1 1 30 ", 7));
    in >> fault;
    EXPECT_EQ(fault.GetPwTtl(), 1);
    EXPECT_EQ(fault.GetStatusCode(), 1u);
    EXPECT_EQ(fault.GetInterval(), 30);

    ETPOAMDMTriggerAttribute dm;
    EmProto_EArchive raw = Reader(EmProto_EBlob("1 9 0 1 1 0 0 0 12000 ", 22));
    raw >> dm;  // read as it is, without the setter rules
    EXPECT_TRUE(dm.GetPadResponse());
    EXPECT_EQ(dm.GetTrafficClass(), 9);
    EXPECT_EQ(dm.GetIterations(), 0u);
    EXPECT_EQ(dm.GetPadLength(), 12000);

    EmProto_EArchive out = Writer();
    out << ETPOAMDMTriggerAttribute();
    EXPECT_EQ(Text(out), "0 7 10 1000 1000 0 0 0 0 ");
    EmProto_EArchive lm = Writer();
    lm << ETPOAMLMTriggerAttribute();
    EXPECT_EQ(Text(lm), "7 10 1000 1000 0 0 0 1000 1000 1000 1000 ");
}

TEST(TPOAMTriggerAttributes, PingAndTraceRoute)
{
    ETPOAMPingTriggerAttribute ping;
    EXPECT_EQ(ping.SetResponseTimeout(200), 1000u);
    EXPECT_EQ(ping.SetMplsTtl(0), 1);
    EXPECT_EQ(ping.GetMplsTtl(), 1);
    ping.valueG = 77;
    ping.address2.FromString("10.0.0.2");
    EmProto_EArchive out = Writer();
    out << ping;
    ETPOAMPingTriggerAttribute back;
    EmProto_EArchive in = Reader(out.GetBuffer());
    in >> back;
    EXPECT_EQ(back.valueG, 77u);
    EXPECT_EQ(back.address2, ping.address2);
    EXPECT_EQ(back.GetMplsTtl(), 1);
    EXPECT_TRUE(back.validateFec);

    ETPOAMTraceRouteTriggerAttribute trace;
    EXPECT_EQ(trace.GetMaxHops(), 5);
    EXPECT_EQ(trace.SetMaxHops(0), 1);
    trace.optionE = true;
    trace.valueC = 9;
    EmProto_EArchive tout = Writer();
    tout << trace;
    ETPOAMTraceRouteTriggerAttribute tback;
    EmProto_EArchive tin = Reader(tout.GetBuffer());
    tin >> tback;
    EXPECT_TRUE(tback.optionE);
    EXPECT_EQ(tback.valueC, 9);
    EXPECT_EQ(tback.address1, trace.address1);
}
