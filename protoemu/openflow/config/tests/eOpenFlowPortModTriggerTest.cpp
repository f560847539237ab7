// The port-modification, asynchronous-configuration and packet-out
// attributes: their bit texts and the failure of a bad one, the request
// words, the mask counts, the buffer and in-port kinds, the action map, and
// the names of the bits.
#include <gtest/gtest.h>

#include <stdexcept>

#include "configFieldsSuite.h"
#include "eOpenFlowPortModTrigger.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;

namespace {

// A port-modification archive around the three bit texts.
std::string PortModText(const std::string& speed, const std::string& medium, const std::string& pause)
{
    return "0 0 0 0 0 " + Token(speed) + Token(medium) + Token(pause) + "0 " + ArchiveText(EmProto_EMACAddress()) +
           "0 0 0 0 0 0 0 ";
}

}  // namespace

TEST(OpenFlowPortModTrigger, BitTextsAndTheAdvertisedWord)
{
    EPortFeatureModificationTriggerAttribute a;
    EXPECT_EQ(ArchiveText(a), PortModText("00000000000", "00", "000"));
    a.SetSpeedBit(0, true);
    a.SetSpeedBit(2, true);
    a.SetMediumBit(0, true);
    a.SetAutoPauseBit(1, true);
    a.SetAutoPauseBit(3, true);
    EXPECT_EQ(ArchiveText(a), PortModText("00000000101", "01", "010"));
    EXPECT_EQ(a.AdvertisedWord(), 0x4805u);
    a.SetUseRawAdvertise(true);
    a.SetAdvertiseValue(0x20);
    EXPECT_EQ(a.AdvertisedWord(), 0x20u);

    EXPECT_EQ(ReadBack<EPortFeatureModificationTriggerAttribute>(PortModText("1", "", "")).speedBits.to_ulong(), 1u);
    EXPECT_EQ(
        ReadBack<EPortFeatureModificationTriggerAttribute>(PortModText(std::string(12, '1'), "", "")).speedBits,
        std::bitset<11>(2047));
    EPortFeatureModificationTriggerAttribute bad;
    EmProto_EArchive ar = TestReader(PortModText("12", "", ""));
    EXPECT_THROW(bad.SerializeIn(ar), std::invalid_argument);
}

TEST(OpenFlowPortModTrigger, ConfigurationWord)
{
    EPortFeatureModificationTriggerAttribute a;
    a.SetPortDown(true);
    a.SetNoPacketIn(true);
    EXPECT_EQ(a.ConfigWord(), 65u);
    EXPECT_EQ(a.ConfigMask(), 0u);
    a.SetNoReceive(true);
    a.SetNoForward(true);
    EXPECT_EQ(a.ConfigWord(), 101u);
    a.SetUseRawConfig(true);
    a.SetConfigValue(4);
    a.SetMaskValue(5);
    EXPECT_EQ(a.ConfigWord(), 4u);
    EXPECT_EQ(a.ConfigMask(), 5u);
    a.SetHwAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    a.Reset();
    EXPECT_TRUE(a.hwAddress.IsZero());
    EXPECT_EQ(ArchiveText(a), PortModText("00000000000", "00", "000"));
}

TEST(OpenFlowPortModTrigger, AsynchronousConfiguration)
{
    EAsyncConfStatsTriggerAttribute a;
    EXPECT_EQ(ArchiveText(a),
              "5000 0 " + Token("111") + Token("111") + Token("1111") + Token("111") + Token("111") + Token("1111"));
    EXPECT_EQ(a.CountPacketInReasons(0), 3);
    EXPECT_EQ(a.CountFlowRemovedReasons(1), 4);
    a.SetPacketInReason(1, 1, false);
    a.SetFlowRemovedReason(0, 3, false);
    a.SetPortStatusReason(0, 5, false);
    a.SetPortStatusReason(2, 0, false);
    EXPECT_EQ(a.CountPacketInReasons(1), 2);
    EXPECT_EQ(a.CountPortStatusReasons(0), 3);
    EXPECT_EQ(a.CountPortStatusReasons(2), 0);
    EXPECT_EQ(a.packetInMask[1], 5u);
    EXPECT_EQ(a.flowRemovedMask[0], 7u);
    a.SetSetAsyncConfig(true);
    a.SetTimeout(70000);
    const std::string text =
        "60000 1 " + Token("111") + Token("111") + Token("0111") + Token("101") + Token("111") + Token("1111");
    EXPECT_EQ(ArchiveText(a), text);
    const auto back = ReadBack<EAsyncConfStatsTriggerAttribute>(text);
    EXPECT_EQ(back.packetInMask[1], 5u);
    EXPECT_TRUE(back.setAsyncConfig);
    EAsyncConfStatsTriggerAttribute copy;
    copy.Assign(a);
    EXPECT_EQ(ArchiveText(copy), text);
    copy.Reset();
    EXPECT_EQ(ArchiveText(copy), ArchiveText(EAsyncConfStatsTriggerAttribute()));
    EmProto_EArchive ar = TestReader("5000 0 " + Token("1a1"));
    EXPECT_THROW(copy.SerializeIn(ar), std::invalid_argument);
}

TEST(OpenFlowPortModTrigger, PacketOutKindsAndActions)
{
    EPacketOutTriggerAttribute p;
    p.SetInPortKind(1);
    EXPECT_EQ(p.inPort, 0xFFFFFFFEu);
    p.SetInPort(3);
    EXPECT_EQ(p.inPort, 0xFFFFFFFEu);
    p.SetInPortKind(2);
    p.SetInPort(3);
    EXPECT_EQ(p.inPort, 3u);
    p.SetInPortKind(0);
    EXPECT_EQ(p.inPort, 0xFFFFFFFDu);
    p.SetBufferKind(1);
    p.SetBufferId(9);
    EXPECT_EQ(p.bufferId, 9u);
    p.SetBufferKind(0);
    EXPECT_EQ(p.bufferId, 0xFFFFFFFFu);
    p.SetBufferKind(4);
    p.SetBufferId(9);
    EXPECT_EQ(p.bufferId, 0xFFFFFFFFu);

    const uint32_t first = p.AddAction();
    const uint32_t second = p.AddAction();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    ConfigOpenFlowInstructionAction action;
    action.SetName("out");
    action.SetLocalId(77);
    ConfigOpenFlowInstructionAction* stored = p.SetAction(second, action);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetName(), "out");
    EXPECT_EQ(stored->GetLocalId(), second);
    EXPECT_EQ(p.SetAction(999, action), nullptr);
    p.RemoveAction(first);
    EXPECT_EQ(p.actions.GetCount(), 1u);

    p.SetPacketData(EmProto_EBlob("\x01\x02", 2));
    const auto back = FromArchiveText<EPacketOutTriggerAttribute>(ArchiveText(p));
    EXPECT_EQ(ArchiveText(back), ArchiveText(p));
    ASSERT_NE(back.actions.GetByID(second), nullptr);
    EXPECT_EQ(back.actions.GetByID(second)->GetName(), "out");
    const EPacketOutTriggerAttribute copy(p);
    EXPECT_EQ(copy.actions.GetCount(), 1u);
    p.Reset();
    EXPECT_EQ(p.actions.GetCount(), 0u);
    EXPECT_EQ(p.packetData.GetSize(), 0u);
    EXPECT_EQ(ArchiveText(p), ArchiveText(EPacketOutTriggerAttribute()));
}

TEST(OpenFlowPortModTrigger, NamesOfTheBits)
{
    struct Case {
        void (*get)(std::vector<std::string>&);
        size_t size;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {&GetSpeedNames, 11, "OFPPF 10MB HD", "OFPPF OTHER"},
        {&GetMediumNames, 2, "OFPPF COPPER", "OFPPF FIBER"},
        {&GetAutoPauseNames, 3, "OFPPF AUTONEG", "OFPPF PAUSE_ASYM"},
        {&GetPacketInReasonNames, 3, "No Matching Flow", "Invalid TTL"},
        {&GetPortStatusReasonNames, 3, "Port Add", "Port Modify"},
        {&GetFlowRemovedReasonNames, 4, "Flow Idle Timeout", "Group Delete"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = {"stale"};
        c.get(names);
        ASSERT_EQ(names.size(), c.size) << c.first;
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(names.back(), c.last);
    }
    std::vector<std::string> names;
    GetSpeedNames(names);
    EXPECT_EQ(names[8], "OFPPF 100GB FD");
}

template <>
struct ConfigFieldsCase<EPortFeatureModificationTriggerAttribute> : PlainFieldRows {
    static EPortFeatureModificationTriggerAttribute Fields()
    {
        EPortFeatureModificationTriggerAttribute a;
        a.SetPortDown(true);
        a.SetNoForward(true);
        a.SetNoReceive(true);
        a.SetNoPacketIn(true);
        a.SetExtraConfigFlag(true);
        a.SetSpeedBit(10, true);
        a.SetMediumBit(1, true);
        a.SetAutoPauseBit(2, true);
        a.SetPortNo(4);
        a.SetHwAddress(EmProto_EMACAddress("00:00:00:00:00:07"));
        a.SetConfigValue(1);
        a.SetAdvertiseValue(2);
        a.SetUseGivenPort(true);
        a.SetSendHwAddress(true);
        a.SetUseRawConfig(true);
        a.SetMaskValue(3);
        a.SetUseRawAdvertise(true);
        return a;
    }
    static const char* Defaults()
    {
        return "portDown = false\nnoForward = false\nnoReceive = false\nnoPacketIn = false\n"
               "extraConfigFlag = false\nspeedBits = [11 0 0 0 0 0 0 0 0 0 0 0]\nmediumBits = [2 0 0]\n"
               "autoPauseBits = [3 0 0 0]\nportNo = 0\nhwAddress = 00:00:00:00:00:00\nconfigValue = 0\n"
               "advertiseValue = 0\nuseGivenPort = false\nsendHwAddress = false\nuseRawConfig = false\n"
               "maskValue = 0\nuseRawAdvertise = false\n";
    }
};
template <>
struct ConfigFieldsCase<EAsyncConfStatsTriggerAttribute> : PlainFieldRows {
    static EAsyncConfStatsTriggerAttribute Fields()
    {
        EAsyncConfStatsTriggerAttribute a;
        a.SetTimeout(100);
        a.SetSetAsyncConfig(true);
        a.SetPacketInReason(0, 0, false);
        a.SetPortStatusReason(1, 2, false);
        a.SetFlowRemovedReason(1, 3, false);
        return a;
    }
    static const char* Defaults()
    {
        return "timeout = 5000\nsetAsyncConfig = false\npacketInMask = {7, 7}\nportStatusMask = {7, 7}\n"
               "flowRemovedMask = {15, 15}\n";
    }
};
template <>
struct ConfigFieldsCase<EPacketOutTriggerAttribute> : PlainFieldRows {
    static EPacketOutTriggerAttribute Fields()
    {
        EPacketOutTriggerAttribute p;
        p.SetPacketData(EmProto_EBlob("pk", 2));
        p.SetAuxByte(1);
        p.SetBufferKind(1);
        p.SetBufferId(5);
        p.SetInPortKind(2);
        p.SetInPort(6);
        p.SetAuxValue(7);
        p.AddAction();
        return p;
    }
    static const char* Defaults()
    {
        // The empty map: its version words, no items, the ID generator.
        return "packetData = [1 0]\nauxByte = 0\nbufferId = 4294967295\ninPort = 4294967293\nauxValue = 0\n"
               "bufferKind = 0\ninPortKind = 0\nactions = [17829889 0 17829889 0 1 4294967295 0]\n";
    }
};

using PortModClasses = testing::Types<EPortFeatureModificationTriggerAttribute, EAsyncConfStatsTriggerAttribute,
                                      EPacketOutTriggerAttribute>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowPortModTrigger, ConfigFieldsSuite, PortModClasses);
