// The flow-statistics and switch-side request parameters: default
// archives with their wildcarded matches, the table, output-port and group
// kinds, the host-simulation timeouts and clamps, its version word, and
// the request bundle.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;

namespace {

const std::string kScalars = "0 8 5000 255 65535 0 0 255 1 4294967295 9 4294967295 ";

}  // namespace

TEST(OpenFlowFlowStatTrigger, DefaultArchiveWithWildcardedMatches)
{
    const EFlowStatTriggerAttribute a;
    // Bits 0-7, 20 and 21, and 32 wildcarded bits of both addresses.
    EXPECT_EQ(a.match10.GetWildcards(), 0x3820FFu);
    for (unsigned field = 0; field < 41; ++field) EXPECT_TRUE(a.match13.IsWildcarded(field)) << field;
    EXPECT_EQ(ArchiveText(a), kScalars + ArchiveText(a.match10) + ArchiveText(a.match13));
    EXPECT_EQ(ArchiveText(EFlowAggrStatTriggerAttribute()), ArchiveText(a));

    EFlowAggrStatTriggerAttribute aggregate;
    aggregate.SetOutPortKind13(10);
    aggregate.SetOutPort13(12);
    aggregate.match10.SetInPortText("3");
    EFlowStatTriggerAttribute flow;
    flow.SetOutPortKind13(10);
    flow.SetOutPort13(12);
    flow.match10.SetInPortText("3");
    EXPECT_EQ(ArchiveText(aggregate), ArchiveText(flow));
    const EFlowAggrStatTriggerAttribute copy(aggregate);
    EXPECT_EQ(ArchiveText(FromArchiveText<EFlowAggrStatTriggerAttribute>(ArchiveText(copy))), ArchiveText(flow));
    aggregate.Reset();
    EXPECT_EQ(ArchiveText(aggregate), ArchiveText(a));
}

TEST(OpenFlowFlowStatTrigger, TableKinds)
{
    EFlowStatTriggerAttribute a;
    a.SetTableKind13(1);
    EXPECT_EQ(a.tableKind13, 0);
    EXPECT_EQ(a.tableId13, 255);
    a.SetTableKind13(2);
    a.SetTableId13(7);
    EXPECT_EQ(a.tableId13, 7);
    a.SetTableKind13(0);
    EXPECT_EQ(a.tableId13, 255);
    a.SetTableKind10(1);
    EXPECT_EQ(a.tableId10, 254);
    a.SetTableId10(3);
    EXPECT_EQ(a.tableId10, 254);
    a.SetTableKind10(2);
    a.SetTableId10(3);
    EXPECT_EQ(a.tableId10, 3);
    a.SetTableKind10(4);
    a.SetTableId10(9);
    EXPECT_EQ(a.tableId10, 3);
}

TEST(OpenFlowFlowStatTrigger, OutputPortAndGroupKinds)
{
    struct Case {
        unsigned kind;
        uint16_t port10;
        uint32_t port13;
    };
    const Case cases[] = {
        {0, 0xFF00, 0xFFFFFF00}, {1, 0xFFF8, 0xFFFFFFF8}, {5, 0xFFFC, 0xFFFFFFFC},
        {8, 0xFFFF, 0xFFFFFFFF}, {9, 0xFFFF, 0xFFFFFFFF}, {10, 4, 4},
    };
    for (const Case& c : cases) {
        EFlowStatTriggerAttribute a;
        a.SetOutPortKind10(10);
        a.SetOutPort10(4);
        a.SetOutPortKind13(10);
        a.SetOutPort13(4);
        a.SetOutPortKind10(c.kind);
        a.SetOutPortKind13(c.kind);
        EXPECT_EQ(a.outPort10, c.port10) << c.kind;
        EXPECT_EQ(a.outPort13, c.port13) << c.kind;
    }
    EFlowStatTriggerAttribute a;
    a.SetOutPortKind13(9);
    EXPECT_EQ(a.outPort13, 0xFFFFFFFFu);
    a.SetOutPortKind13(10);
    EXPECT_EQ(a.outPort13, 0xFFFFFFFFu);
    a.SetOutPort13(6);
    EXPECT_EQ(a.outPort13, 6u);
    a.SetOutPortKind13(11);
    a.SetOutPort13(8);
    EXPECT_EQ(a.outPort13, 6u);

    a.SetOutGroupKind(0);
    EXPECT_EQ(a.outGroup, 0xFFFFFFFCu);
    a.SetOutGroupKind(2);
    a.SetOutGroup(0xFFFFFFF0);
    EXPECT_EQ(a.outGroup, 0xFFFFFFF0u);
    a.SetOutGroupKind(1);
    EXPECT_EQ(a.outGroup, 0xFFFFFFFFu);
}

TEST(OpenFlowFlowStatTrigger, ReaderStoresWithoutRules)
{
    const std::string text = "1 10 70000 7 3 1 1 9 5 12 10 77 " + ArchiveText(WildcardedMatch10()) +
                             ArchiveText(WildcardedMatch13());
    const auto a = ReadBack<EFlowStatTriggerAttribute>(text);
    EXPECT_EQ(a.timeout, 70000u);
    EXPECT_EQ(a.tableKind13, 1);
    EXPECT_EQ(a.tableId10, 7);
    EXPECT_EQ(a.outGroup, 12u);
    EXPECT_EQ(ArchiveText(a), text);
}

TEST(OpenFlowSwitchLearnedParam, SwitchFlowAttribute)
{
    ESwitchFlowLearnedInfoAttribute a;
    EXPECT_EQ(ArchiveText(a), "0 8 255 65535 0 255 1 4294967295 9 4294967295 " + ArchiveText(a.match10) +
                                  ArchiveText(a.match13) + "0 0 ");
    a.SetTableKind13(1);
    EXPECT_EQ(a.tableKind13, 0);
    a.switchList = {EmProto_EComponentId("101.1.102.2.118.3"), EmProto_EComponentId("101.1.102.2.118.4")};
    const auto back = FromArchiveText<ESwitchFlowLearnedInfoAttribute>(ArchiveText(a));
    EXPECT_EQ(back.switchList, a.switchList);
    a.Reset();
    EXPECT_TRUE(a.switchList.empty());
}

TEST(OpenFlowSwitchLearnedParam, HostSimulationDefaultArchive)
{
    const ESwitchHostSimulationLearnedInfoParam p;
    EmProto_EBlob packet;
    EOpenFlowPacketContent().ToBlob(packet);
    const std::string v4zero = ArchiveText(EmProto_EIPAddress());
    const std::string macZero = ArchiveText(EmProto_EMACAddress());
    EXPECT_EQ(ArchiveText(p), "1 0 0 0 0 10000 1000 " + v4zero + macZero + "0 0 " + ArchiveText(packet) + "1 1 " +
                                  v4zero + macZero);
    EXPECT_EQ(p.packet.GetSummaryText(), "(Empty)");
    EXPECT_EQ(ArchiveText(FromArchiveText<ESwitchHostSimulationLearnedInfoParam>(ArchiveText(p))), ArchiveText(p));
}

TEST(OpenFlowSwitchLearnedParam, HostSimulationVersionOtherThanOneIsRefused)
{
    std::string text = ArchiveText(ESwitchHostSimulationLearnedInfoParam());
    text.replace(0, 1, "2");
    testing::internal::CaptureStdout();
    ESwitchHostSimulationLearnedInfoParam p;
    EmProto_EArchive ar = TestReader(text);
    EXPECT_THROW(p.SerializeIn(ar), EmProto_ESerializeError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "*** Exception in FILE openflow/eOpenFlowSwitchLearnedParam, LINE 140:\n"
              "OpenFlow::ESwitchHostSimulationLearnedInfoParam::SerializeIn - EmProto_EArchive::SerializeError()\n");
}

TEST(OpenFlowSwitchLearnedParam, HostSimulationTimeoutFollowsTheRepeats)
{
    ESwitchHostSimulationLearnedInfoParam p;
    p.SetRepeatCount(5);
    p.SetRepeat(true);
    EXPECT_EQ(p.timeout, 10000u);
    p.SetRepeatCount(20);
    EXPECT_EQ(p.timeout, 20000u);
    p.SetTimeout(500);
    EXPECT_EQ(p.timeout, 20000u);
    p.SetRepeat(false);
    p.SetTimeout(100);
    EXPECT_EQ(p.timeout, 2000u);

    // 100000 ms x 1000 repeats passes 32 bits: held, not wrapped.
    p.SetRepeat(true);
    p.SetInterval(100000);
    p.SetRepeatCount(1000);
    EXPECT_EQ(p.MinimumTimeout(), 100000000u);
    p.SetInterval(5000000);
    EXPECT_EQ(p.MinimumTimeout(), 0xFFFFFFFFu);
    EXPECT_EQ(p.timeout, 0xFFFFFFFFu);

    // An archive's timeout is stored as read.
    std::string text = ArchiveText(ESwitchHostSimulationLearnedInfoParam());
    text.replace(text.find(" 10000 "), 7, " 5 ");
    EXPECT_EQ(FromArchiveText<ESwitchHostSimulationLearnedInfoParam>(text).timeout, 5u);
}

TEST(OpenFlowSwitchLearnedParam, HostSimulationClamps)
{
    ESwitchHostSimulationLearnedInfoParam p;
    p.SetRepeatCount(0);
    EXPECT_EQ(p.repeatCount, 1u);
    p.SetRepeatCount(5000);
    EXPECT_EQ(p.repeatCount, 1000u);
    p.SetDestinationCount(0);
    EXPECT_EQ(p.destinationCount, 1u);
    p.SetDestinationCount(20000);
    EXPECT_EQ(p.destinationCount, 10000u);
    p.SetInterval(10);
    EXPECT_EQ(p.interval, 1000u);
    for (const auto& [kind, sent] : {std::pair<uint8_t, uint8_t>{0, 0}, {1, 1}, {2, 3}, {200, 3}}) {
        p.SetPacketKind(kind);
        EXPECT_EQ(p.SentPacketKind(), sent) << int(kind);
    }
}

TEST(OpenFlowSwitchLearnedParam, RequestBundle)
{
    SwitchRequestBundle b;
    b.number = 4;
    b.vendorMessage.SetVendorId(3);
    b.switchFlow.SetOutGroupKind(0);
    SwitchRequestBundle::Selection selection;
    selection[{101, 1, 102, 2}] = {SessionTriggerItem(1, 0, 7, 0, 0)};
    b.SetSelection(selection);
    selection.clear();
    ASSERT_EQ(b.selection.size(), 1u);
    const SwitchRequestBundle copy(b);
    EXPECT_EQ(copy.selection.begin()->second.front().datapathId, 7u);
    EXPECT_EQ(copy.switchFlow.outGroup, 0xFFFFFFFCu);
    b = b;
    EXPECT_EQ(b.number, 4u);
    b.Reset();
    EXPECT_EQ(b.number, 0u);
    EXPECT_TRUE(b.selection.empty());
    EXPECT_EQ(b.vendorMessage.vendorId, 0u);
    EXPECT_EQ(b.switchFlow.outGroup, 0xFFFFFFFFu);
}

namespace openflowflowstattest {

template <class A>
A Selected()
{
    A a;
    a.SetTableKind10(2);
    a.SetTableId10(3);
    a.SetOutPortKind10(10);
    a.SetOutPort10(4);
    a.SetTableKind13(2);
    a.SetTableId13(5);
    a.SetOutGroupKind(2);
    a.SetOutGroup(6);
    a.SetOutPortKind13(10);
    a.SetOutPort13(7);
    a.match10.SetInPortText("3");
    a.match13.SetInPort(9);
    return a;
}

// The matches list as their archives: the defaults' text is the test's.
std::string Listing(const std::string& head, const std::string& middle, const std::string& tail)
{
    const auto match10 = WildcardedMatch10();
    const auto match13 = WildcardedMatch13();
    const auto bytes = [](const auto& v) {
        std::string out;
        EmProto_eHal::ConfigFieldDetail::AppendText(out, v);
        return out;
    };
    return head + middle + "match10 = " + bytes(match10) + "\nmatch13 = " + bytes(match13) + "\n" + tail;
}

}  // namespace openflowflowstattest

template <>
struct ConfigFieldsCase<EFlowStatTriggerAttribute> : PlainFieldRows {
    static EFlowStatTriggerAttribute Fields()
    {
        auto a = openflowflowstattest::Selected<EFlowStatTriggerAttribute>();
        a.SetTimeout(100);
        a.SetRequestFlag(true);
        return a;
    }
    static const char* Defaults()
    {
        static const std::string text = openflowflowstattest::Listing(
            "tableKind10 = 0\noutPortKind10 = 8\ntimeout = 5000\ntableId10 = 255\noutPort10 = 65535\n"
            "requestFlag = false\n",
            "tableKind13 = 0\ntableId13 = 255\noutGroupKind = 1\noutGroup = 4294967295\noutPortKind13 = 9\n"
            "outPort13 = 4294967295\n",
            "");
        return text.c_str();
    }
};
template <>
struct ConfigFieldsCase<ESwitchFlowLearnedInfoAttribute> : PlainFieldRows {
    static ESwitchFlowLearnedInfoAttribute Fields()
    {
        auto a = openflowflowstattest::Selected<ESwitchFlowLearnedInfoAttribute>();
        a.reservedValue = 3;
        a.switchList = {EmProto_EComponentId("101.1.102.1.118.2")};
        return a;
    }
    static const char* Defaults()
    {
        static const std::string text = openflowflowstattest::Listing(
            "tableKind10 = 0\noutPortKind10 = 8\ntableId10 = 255\noutPort10 = 65535\n",
            "tableKind13 = 0\ntableId13 = 255\noutGroupKind = 1\noutGroup = 4294967295\noutPortKind13 = 9\n"
            "outPort13 = 4294967295\n",
            "reservedValue = 0\nswitchList = [0]\n");
        return text.c_str();
    }
};
template <>
struct ConfigFieldsCase<ESwitchHostSimulationLearnedInfoParam> : PlainFieldRows {
    static ESwitchHostSimulationLearnedInfoParam Fields()
    {
        ESwitchHostSimulationLearnedInfoParam p;
        p.SetSourceRanges({EmProto_EComponentId("101.1.102.1.118.1.5.1")});
        p.SetDestinationRanges({EmProto_EComponentId("101.1.102.1.118.1.5.2")});
        p.SetInterval(1500);
        p.SetRepeatCount(4);
        p.SetRepeat(true);
        p.SetUseAddresses(true);
        p.SetTimeout(30000);
        EmProto_EIPAddress ip;
        ip.FromString("10.0.0.9");
        p.SetDestinationIp(ip);
        ip.FromString("0.0.0.1");
        p.SetDestinationIpStep(ip);
        p.SetDestinationMac(EmProto_EMACAddress("00:00:00:00:00:09"));
        p.SetDestinationMacStep(EmProto_EMACAddress("00:00:00:00:00:01"));
        p.reservedByte = 1;
        p.SetPacketKind(1);
        EOpenFlowPacketContent packet;
        packet.SetPacketBytes("abc");
        packet.SetSummaryText("three");
        p.SetPacket(packet);
        p.SetDestinationCount(3);
        return p;
    }
    static const char* Defaults()
    {
        return "sourceRanges = [0]\ndestinationRanges = [0]\nrepeat = false\nuseAddresses = false\n"
               "timeout = 10000\ninterval = 1000\ndestinationIp = 0.0.0.0\ndestinationMac = 00:00:00:00:00:00\n"
               "reservedByte = 0\npacketKind = 0\npacket = (Empty), 0 packets, 0 bytes\ndestinationCount = 1\n"
               "repeatCount = 1\ndestinationIpStep = 0.0.0.0\ndestinationMacStep = 00:00:00:00:00:00\n";
    }
};

using FlowTriggerClasses = testing::Types<EFlowStatTriggerAttribute, ESwitchFlowLearnedInfoAttribute,
                                          ESwitchHostSimulationLearnedInfoParam>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowFlowStatTrigger, ConfigFieldsSuite, FlowTriggerClasses);
