// The switch-side messages against the struct script's frames, the
// archive and chunked-archive forms with their limits, and the host
// packet triggers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eClientID.h"
#include "eMVConfigRange.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "openflowMessagesTestSupport.h"

using openflowmessagestest::BlobBytes;
using openflowmessagestest::Bytes;
using openflowmessagestest::Golden;
using openflowmessagestest::Part;
using openflowmessagestest::RecordingSender;
using openflowmessagestest::SameFrame;
using openflowmessagestest::Sequence;
using namespace OpenFlow;

namespace {

MVConfigRange Numbers(uint32_t start, uint32_t step, MVINDEX wrap, MVINDEX total, bool up = true)
{
    MVConfigRange r(MVValueConstants::kDecimal, 32, wrap);
    r.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    r.SetRangeStep(MVConfigRange::MakeValue(step, 32));
    r.SetTotalCount(total);
    r.SetRangeIncrementType(up);
    return r;
}

uint32_t Le32(const Bytes& b, std::size_t at) { return openflowmessagestest::LE32(b, at); }
uint16_t Le16(const Bytes& b, std::size_t at) { return openflowmessagestest::LE16(b, at); }

// Device 1 / interface 1 / switch 1 with one channel, one auxiliary
// connection and two ports (3 and 4 ports).
struct SwitchTree {
    SwitchTree()
    {
        server.AddDevice(ConfigOpenFlowDevice());
        Device().AddInterface(ConfigOpenFlowInterface());
        Interface().AddSwitch(ConfigOpenFlowSwitch());
        for (uint32_t count : {3u, 4u}) {
            ConfigOpenFlowSwitchPort port;
            EXPECT_TRUE(port.SetCount(count));
            Switch().AddPort(port);
        }
        Switch().AddChannel(ConfigOpenFlowSwitchOFChannel());
        Channel().AddAuxiliaryConnection(ConfigOpenFlowSwitchAuxiliaryConnection());
    }
    ConfigOpenFlowDevice& Device() { return *server.GetDevices().GetByID(1); }
    ConfigOpenFlowInterface& Interface() { return *Device().GetInterfaces().GetByID(1); }
    ConfigOpenFlowSwitch& Switch() { return *Interface().GetSwitches().GetByID(1); }
    ConfigOpenFlowSwitchPort& Port(uint32_t id = 1) { return *Switch().GetPorts().GetByID(id); }
    ConfigOpenFlowSwitchOFChannel& Channel() { return *Switch().GetChannels().GetByID(1); }
    ConfigOpenFlowSwitchAuxiliaryConnection& Aux() { return *Channel().GetAuxiliaryConnections().GetByID(1); }

    ConfigOpenFlowServer server;
};

}  // namespace

TEST(OpenFlowSwitchMessages, SwitchEnableCarriesEverySettingAndTheDescriptionsAtTheirWidths)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    ConfigOpenFlowSwitch& s = tree.Switch();
    ASSERT_EQ(s.GetPortCount(0), 7u);
    s.SetDatapathId(0x1122334455667788ull);
    s.SetPacketInCountLimit(2000);
    s.SetCapabilities(0xC7);
    s.SetActions(0xFFFF1234);
    s.SetPacketInCount(600);
    s.SetPacketInIntervalMs(800);
    s.SetSetting126(20);
    s.SetSetting119(300);
    s.SetSetting115(true);
    s.SetSetting120(true);
    s.SetSetting130(0xABCDEF01);
    s.SetManufacturerDescription(std::string(255, 'M'));
    s.SetHardwareDescription("hw");
    s.SetSoftwareDescription("sw");
    s.SetSerialNumber(std::string(31, 'S'));
    s.SetDatapathDescription("dp");
    s.SetSetting131(3);
    s.SetSetting157(0x1234);
    s.SetMask(ConfigOpenFlowSwitch::kGroupCapabilities, 5);
    s.SetMask(ConfigOpenFlowSwitch::kGroupTypes, 9);
    s.SetMaxMeters(777);
    s.SetMask(ConfigOpenFlowSwitch::kMeterBandTypes, 2);
    s.SetMask(ConfigOpenFlowSwitch::kMeterCapabilities, 0xA);
    s.SetMaxBands(11);
    s.SetMaxColor(12);
    s.SetMask(ConfigOpenFlowSwitch::kPacketInMaster, 3);
    s.SetMask(ConfigOpenFlowSwitch::kPacketInSlave, 5);
    s.SetMask(ConfigOpenFlowSwitch::kPortStatusMaster, 6);
    s.SetMask(ConfigOpenFlowSwitch::kPortStatusSlave, 1);
    s.SetMask(ConfigOpenFlowSwitch::kFlowRemovedMaster, 9);
    s.SetMask(ConfigOpenFlowSwitch::kFlowRemovedSlave, 14);
    s.SetSetting155(100);

    // The setters hold the texts one short of their fields; an archive
    // from the host may bring them longer, and the message cuts them at
    // their fields.
    {
        std::string text;
        const EmProto_EBlob archive = ArchiveText(s);
        text.assign(reinterpret_cast<const char*>(archive.GetData()), archive.GetSize());
        const std::string m255 = "255 " + std::string(255, 'M');
        const std::string s31 = "31 " + std::string(31, 'S');
        ASSERT_NE(text.find(m255), std::string::npos);
        ASSERT_NE(text.find(s31), std::string::npos);
        text.replace(text.find(m255), m255.size(), "256 " + std::string(256, 'M'));
        text.replace(text.find(s31), s31.size(), "40 " + std::string(40, 'S'));
        EmProto_EArchive ar;
        ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        s.SerializeIn(ar);
        ASSERT_EQ(s.GetManufacturerDescription().size(), 256u);
        ASSERT_EQ(s.GetSerialNumber().size(), 40u);
        ASSERT_EQ(s.GetPortCount(0), 7u);
    }

    EXPECT_EQ(handler.SendSwitchMsg(s, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    EXPECT_EQ(handler.SendSwitchMsg(s, OV_OPENFLOW_SUB_DISABLE), kResultSuccess);
    EXPECT_EQ(handler.SendSwitchMsg(s, OV_OPENFLOW_SUB_CONFIG_COMPLETE), kResultSuccess);
    EXPECT_EQ(handler.SendSwitchMsg(s, 3), kResultUnknownSubCode);
    ASSERT_EQ(sender.frames.size(), 3u);
    EXPECT_TRUE(SameFrame(sender.frames[0], "switch-enable"));
    EXPECT_TRUE(SameFrame(sender.frames[1], "switch-disable"));
    EXPECT_TRUE(SameFrame(sender.frames[2], "switch-complete"));
    // The 256-character manufacturer fills its field up to the hardware
    // text; the serial number keeps 32 of its 40 characters.
    EXPECT_EQ(Part(sender.frames[0], 12 + OV_OF_SW_MANUFACTURER, 257), [] {
        Bytes b(256, 'M');
        b.push_back('h');
        return b;
    }());
    EXPECT_EQ(Part(sender.frames[0], 12 + OV_OF_SW_SERIAL, 33), [] {
        Bytes b(32, 'S');
        b.push_back('d');
        return b;
    }());
}

TEST(OpenFlowSwitchMessages, ChannelsAuxiliaryConnectionsPortsFeaturesAndPacketIns)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    EmProto_EIPAddress remote;
    ASSERT_TRUE(remote.FromString("192.0.2.9"));
    tree.Channel().SetRemoteAddress(remote);
    tree.Aux().SetSetting103(0x0203);
    tree.Aux().SetAuxiliaryId(5);
    tree.Aux().SetMode(2);
    ConfigOpenFlowSwitchGroupFeature feature;
    for (unsigned off : {3u, 15u}) feature.SetFeatureFlag(off, false);
    feature.SetSetting118(4242);
    feature.SetGroupTypeBit(2);
    const ConfigOpenFlowSwitchPacketIn packetIn;

    struct Case {
        const char* golden;
        std::function<int(OpenFlowMessageHandler&)> send;
    };
    const Case cases[] = {
        {"channel-enable", [&](auto& h) { return h.SendSwitchOFChannelMsg(tree.Channel(), OV_OPENFLOW_SUB_ENABLE); }},
        {"channel-disable", [&](auto& h) { return h.SendSwitchOFChannelMsg(tree.Channel(), OV_OPENFLOW_SUB_DISABLE); }},
        {"aux-enable", [&](auto& h) { return h.SendSwitchAuxConnectionMsg(tree.Aux(), OV_OPENFLOW_SUB_ENABLE); }},
        {"aux-disable", [&](auto& h) { return h.SendSwitchAuxConnectionMsg(tree.Aux(), OV_OPENFLOW_SUB_DISABLE); }},
    };
    for (const Case& c : cases) {
        OpenFlowMessageHandler fresh(&sender);
        // Each golden is the first or second message of its object.
        const uint16_t want = Sequence(Golden(c.golden));
        for (uint16_t i = 1; i < want; ++i) fresh.NewMessage(0, 0, 0);
        EXPECT_EQ(c.send(fresh), kResultSuccess) << c.golden;
        EXPECT_TRUE(SameFrame(sender.frames.back(), c.golden));
    }

    // A group feature and a packet-in stop of their own: the feature's
    // path comes from the switch's list.
    const uint32_t featureId = tree.Switch().AddGroupFeature(feature);
    ASSERT_NE(featureId, 0u);
    {
        OpenFlowMessageHandler fresh(&sender);
        const ConfigOpenFlowSwitchGroupFeature* added = tree.Switch().GetGroupFeatures().GetByID(featureId);
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(handler.SendSwitchGroupFeatureMsg(*added, OV_OPENFLOW_SUB_DISABLE), kResultUnknownSubCode);
        ASSERT_EQ(fresh.SendSwitchGroupFeatureMsg(*added, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
        Bytes want = Golden("group-feature-enable");
        // The golden's feature is the first; this one follows the switch's
        // own.
        want[12 + 12] = static_cast<uint8_t>(featureId);
        EXPECT_EQ(sender.frames.back(), want);
    }
    const uint32_t packetInId = tree.Switch().AddPacketIn(packetIn);
    ASSERT_EQ(packetInId, 1u);
    {
        OpenFlowMessageHandler fresh(&sender);
        const auto& stored = *tree.Switch().GetPacketIns().GetByID(packetInId);
        ASSERT_EQ(fresh.SendSwitchPacketInTriggerMsg(stored, OV_OPENFLOW_SUB_PACKET_IN_STOP), kResultSuccess);
        EXPECT_TRUE(SameFrame(sender.frames.back(), "packet-in-stop"));
        EXPECT_EQ(sender.frames.back().size(), 32u);
        const std::string dump = sender.tracer.Take();
        EXPECT_NE(dump.find("SendSwitchPacketInAction:\n"), std::string::npos);
        EXPECT_EQ(fresh.SendSwitchPacketInMsg(stored, 27), kResultUnknownSubCode);
    }
    for (uint8_t unknown : {3, 16}) {
        EXPECT_EQ(handler.SendSwitchOFChannelMsg(tree.Channel(), unknown), kResultUnknownSubCode);
        EXPECT_EQ(handler.SendSwitchAuxConnectionMsg(tree.Aux(), unknown), kResultUnknownSubCode);
    }
}

TEST(OpenFlowSwitchMessages, PortDisableAndSetLinkNameThePortAsItWasEnabled)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    ConfigOpenFlowSwitchPort& port = tree.Port();
    port.SetPortNumbers(Numbers(5, 2, 100, 4));
    port.TakeEnableSnapshot();
    port.ToggleEnabledPortDown();
    // Changes after the enable do not reach the disable.
    port.SetPortNumbers(Numbers(50, 1, 100, 4));
    ASSERT_EQ(handler.SendSwitchPortMsg(port, OV_OPENFLOW_SUB_DISABLE), kResultSuccess);
    ASSERT_EQ(handler.SendSwitchPortMsg(port, OV_OPENFLOW_SUB_SET_LINK), kResultSuccess);
    EXPECT_EQ(handler.SendSwitchPortMsg(port, 3), kResultUnknownSubCode);
    ASSERT_EQ(sender.frames.size(), 2u);
    EXPECT_TRUE(SameFrame(sender.frames[0], "port-disable"));
    EXPECT_TRUE(SameFrame(sender.frames[1], "port-set-link"));

    // Without host ranges the copy the enable archives is the port itself:
    // its name, ID and enabled flag too.
    port.SetName("ports of the first card");
    ASSERT_EQ(handler.SendSwitchPortMsg(port, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    const Bytes own = BlobBytes(ArchiveText(port));
    ASSERT_EQ(sender.frames.size(), 3u);
    EXPECT_EQ(Part(sender.frames[2], 12 + 22, own.size()), own);
    EXPECT_EQ(sender.frames[2].size(), 12 + 22 + own.size() + 2);
}

TEST(OpenFlowSwitchMessages, PortEnableSendsTheArchiveOfACopyWithoutHostRangesInChunks)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    ConfigOpenFlowSwitchPort& port = tree.Port(2);
    ASSERT_NE(port.AddHostRange(ConfigOpenFlowSwitchHostRange()), 0u);
    ConfigOpenFlowSwitchPort bare;
    bare.CopyWithoutHostRanges(port);
    const std::size_t base = ArchiveText(bare).GetSize();
    // A name prefix that makes the archive one byte longer than two chunks.
    port.SetNamePrefix("");
    bare.CopyWithoutHostRanges(port);
    const std::size_t empty = ArchiveText(bare).GetSize();
    ASSERT_LT(empty, base + 1);
    // The prefix's length word grows with it.
    std::size_t prefix = 2 * 65000 + 1 - empty;
    port.SetNamePrefix(std::string(prefix, 'p'));
    bare.CopyWithoutHostRanges(port);
    prefix -= ArchiveText(bare).GetSize() - (2 * 65000 + 1);
    port.SetNamePrefix(std::string(prefix, 'p'));
    bare.CopyWithoutHostRanges(port);
    const EmProto_EBlob archive = ArchiveText(bare);
    ASSERT_EQ(archive.GetSize(), 130001u);

    ASSERT_EQ(handler.SendSwitchPortMsg(port, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    EXPECT_EQ(port.GetHostRanges().GetCount(), 1u);
    ASSERT_EQ(sender.frames.size(), 3u);
    Bytes joined;
    const std::size_t chunks[] = {65000, 65000, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const Bytes& f = sender.frames[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(f.size(), chunks[i] + 36);
        EXPECT_EQ(openflowmessagestest::BE16(f, 2), chunks[i] + 32);
        EXPECT_EQ(openflowmessagestest::BE16(f, 10), chunks[i] + 24);
        EXPECT_EQ(Sequence(f), i + 1);
        EXPECT_EQ(Part(f, 12, 16), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
        EXPECT_EQ(Le32(f, 12 + OV_OF_PORT_TOTAL), 130001u);
        EXPECT_EQ(Le16(f, 12 + OV_OF_PORT_TOTAL + 4), chunks[i]);
        EXPECT_EQ(Part(f, f.size() - 2, 2), (Bytes{0, 0}));
        const Bytes chunk = Part(f, 12 + 22, chunks[i]);
        joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(joined, BlobBytes(archive));

    // A refused chunk (the second) ends the run: what is left could not be
    // rebuilt, and the result says so.
    sender.refuseFrom = 5;
    EXPECT_EQ(handler.SendSwitchPortMsg(port, OV_OPENFLOW_SUB_ENABLE), kResultCommunication);
    EXPECT_EQ(sender.frames.size(), 5u);
}

TEST(OpenFlowSwitchMessages, ArchivesSentWholeAndTheirSixteenBitLimit)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    ConfigOpenFlowSwitchPort& port = tree.Port(1);
    port.SetPortNumbers(Numbers(7, 1, 50, 3));
    ASSERT_NE(port.AddHostRange(ConfigOpenFlowSwitchHostRange()), 0u);
    const ConfigOpenFlowSwitchHostRange& host = *port.GetHostRanges().GetByID(1);
    tree.Switch().AddTable(ConfigOpenFlowSwitchTable());
    const ConfigOpenFlowSwitchTable& table = *tree.Switch().GetTables().GetByID(1);
    tree.Switch().AddPacketIn(ConfigOpenFlowSwitchPacketIn());
    const ConfigOpenFlowSwitchPacketIn& packetIn = *tree.Switch().GetPacketIns().GetByID(1);

    ASSERT_EQ(handler.SendSwitchTableMsg(table, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    ASSERT_EQ(handler.SendSwitchPacketInMsg(packetIn, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    ASSERT_EQ(handler.SendSwitchHostRangeMsg(host, OV_OPENFLOW_SUB_ENABLE), kResultSuccess);
    ASSERT_EQ(handler.SendSwitchHostRangeMsg(host, OV_OPENFLOW_SUB_DISABLE), kResultSuccess);
    EXPECT_EQ(handler.SendSwitchTableMsg(table, OV_OPENFLOW_SUB_DISABLE), kResultUnknownSubCode);
    EXPECT_EQ(handler.SendSwitchHostRangeMsg(host, 3), kResultUnknownSubCode);
    ASSERT_EQ(sender.frames.size(), 4u);
    struct Form {
        std::size_t lengthAt;
        Bytes archive;
        uint8_t code;
    };
    const Form forms[] = {
        {OV_OF_TABLE_ARCHIVE, BlobBytes(ArchiveText(table)), OV_OPENFLOW_CODE_SWITCH_TABLE},
        {OV_OF_PIN_ARCHIVE, BlobBytes(ArchiveText(packetIn)), OV_OPENFLOW_CODE_SWITCH_PACKET_IN},
        {OV_OF_HR_ARCHIVE, BlobBytes(ArchiveText(host)), OV_OPENFLOW_CODE_SWITCH_HOST_RANGE},
        {OV_OF_HR_ARCHIVE, BlobBytes(ArchiveText(host)), OV_OPENFLOW_CODE_SWITCH_HOST_RANGE},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Bytes& f = sender.frames[i];
        const Form& form = forms[i];
        EXPECT_EQ(f[6], form.code);
        EXPECT_EQ(f.size(), 12 + form.lengthAt + 2 + form.archive.size() + 2);
        EXPECT_EQ(Le16(f, 12 + form.lengthAt), form.archive.size());
        EXPECT_EQ(Part(f, 12 + form.lengthAt + 2, form.archive.size()), form.archive);
        EXPECT_EQ(Part(f, f.size() - 2, 2), (Bytes{0, 0}));
    }
    // The packet-in's 4 zero bytes; the host range's port range and its
    // 7 zero bytes.
    EXPECT_EQ(Part(sender.frames[1], 12 + 16, 4), Bytes(4, 0));
    EXPECT_EQ(Part(sender.frames[2], 12 + OV_OF_HR_RANGE, 28),
              (Bytes{7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sender.frames[3][7], OV_OPENFLOW_SUB_DISABLE);

    // A host range outside a switch port has no port range to send.
    const ConfigOpenFlowSwitchHostRange loose;
    EXPECT_EQ(handler.SendSwitchHostRangeMsg(loose, OV_OPENFLOW_SUB_ENABLE), kResultNullPointer);
    EXPECT_EQ(sender.frames.size(), 4u);
}

TEST(OpenFlowSwitchMessages, ArchiveLengthsThe16BitFieldsCannotStateAreRefused)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    struct Case {
        std::size_t lengthAt;
        std::size_t archive;
        int result;
    };
    // 12 header bytes, the fixed part, 2 length bytes, the archive, 2 zero
    // bytes: at most 65535 in all.
    const Case cases[] = {
        {OV_OF_TABLE_ARCHIVE, 65535 - 12 - 16 - 4, kResultSuccess},
        {OV_OF_TABLE_ARCHIVE, 65535 - 12 - 16 - 4 + 1, kResultInvalidParameters},
        {OV_OF_HR_ARCHIVE, 65535 - 12 - 44 - 4, kResultSuccess},
        {OV_OF_HR_ARCHIVE, 65535 - 12 - 44 - 4 + 1, kResultInvalidParameters},
        {OV_OF_PIN_ARCHIVE, 70000, kResultInvalidParameters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::size_t before = sender.frames.size();
        const uint16_t sequence = handler.GetSequence();
        const Bytes bytes(c.archive, 0x5a);
        const EmProto_EBlob archive(bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(handler.SendArchive(OV_OPENFLOW_CODE_SWITCH_TABLE, 1, "Archive", {1, 1, 1, 1}, c.lengthAt, archive),
                  c.result);
        const bool sent = c.result == kResultSuccess;
        EXPECT_EQ(sender.frames.size(), before + (sent ? 1 : 0));
        EXPECT_EQ(handler.GetSequence(), sent ? sequence + 1 : sequence);
        if (sent) {
            EXPECT_EQ(sender.frames.back().size(), 65535u);
        }
    }
}

TEST(OpenFlowSwitchMessages, HostPacketTriggerCarriesOneItemPerHostRangeAndThePacket)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    SwitchTree tree;
    ConfigOpenFlowSwitchPort& port = tree.Port(1);
    port.SetPortNumbers(Numbers(9, 1, 20, 3));
    for (int i = 0; i < 3; ++i) ASSERT_NE(port.AddHostRange(ConfigOpenFlowSwitchHostRange()), 0u);
    OpenFlowMessageHandler::HostRangeList hosts;
    for (uint32_t id = 1; id <= 3; ++id) hosts.push_back(port.GetHostRanges().GetByID(id));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("client");
    client.SetId(0x01020304);
    MVConfigRange ipv4 = Numbers(0x0A000001, 1, 10, 10);
    MVConfigRange mac(MVValueConstants::kMac, 48, 5);
    mac.SetRangeStart(MVConfigRange::MakeValue(0x0000AABBCCDDEEFFull, 48));
    mac.SetRangeStep(MVConfigRange::MakeValue(2, 48));
    mac.SetTotalCount(5);
    mac.SetRangeIncrementType(false);
    ESwitchHostSimulationLearnedInfoParam parameters;
    parameters.packet.SetPacketBytes("x");
    EmProto_EBlob packet;
    parameters.packet.ToBlob(packet);
    parameters.repeat = true;
    parameters.interval = 2500;
    parameters.repeatCount = 6;
    parameters.timeout = 30000;
    parameters.packetKind = 7;
    EmProto_EComponentId path;
    tree.Switch().GetIDPath(path);

    ASSERT_EQ(handler.SendSwitchHostPacketTrigger(path, client, hosts, ipv4, mac, 0xFEEDu, parameters,
                                                  OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER),
              kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 1u);
    const Bytes& f = sender.frames[0];
    EXPECT_EQ(openflowmessagestest::BE16(f, 10), 164 + 300 + packet.GetSize());
    EXPECT_EQ(Part(f, 12, 12), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    uint8_t record[EmProto_eHal::EmProto_EClientID::kRecordLength] = {};
    client.Encode(record);
    EXPECT_EQ(Part(f, 12 + OV_OF_HPT_CLIENT, sizeof record), Bytes(record, record + sizeof record));
    EXPECT_EQ(Le32(f, 12 + OV_OF_HPT_VALUE), 0xFEEDu);
    EXPECT_EQ(Le32(f, 12 + OV_OF_HPT_INTERVAL), 2500u);
    EXPECT_EQ(Le32(f, 12 + OV_OF_HPT_REPEAT_COUNT), 6u);
    EXPECT_EQ(Le32(f, 12 + OV_OF_HPT_TIMEOUT), 30000u);
    EXPECT_EQ(f[12 + OV_OF_HPT_PACKET_KIND], 3);
    EXPECT_EQ(f[12 + OV_OF_HPT_HOSTS], 3);
    EXPECT_EQ(Le16(f, 12 + OV_OF_HPT_TEXT_LEN), packet.GetSize());
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Bytes item = Part(f, 12 + OV_OF_HPT_ITEMS + 100 * i, 100);
        EXPECT_EQ(Part(item, 0, 21), (Bytes{9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 1}));
        EXPECT_EQ(Part(item, 48, 21),
                  (Bytes{1, 0, 0, 0x0A, 1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 1}));
        EXPECT_EQ(item[71], 0xff);
        EXPECT_EQ(Part(item, 72, 28), (Bytes{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                            1, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0}));
        const MVConfigRange& own =
            hosts[i]->GetRanges().GetMVConfigRange(ConfigOpenFlowSwitchHostRange::kRangeIpv4);
        EXPECT_EQ(Le32(item, 28), own.GetRangeStartAsUint32());
        EXPECT_EQ(Le32(item, 44), own.GetTotalCount());
    }
    EXPECT_EQ(Part(f, 12 + 164 + 300, packet.GetSize()), BlobBytes(packet));

    // Without repeat the interval is 0 and the count 1; more than 255 host
    // ranges cannot be counted in one byte.
    parameters.repeat = false;
    ASSERT_EQ(handler.SendSwitchHostPacketTrigger(path, client, {}, ipv4, mac, 1, parameters,
                                                  OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER),
              kResultSuccess);
    EXPECT_EQ(Le32(sender.frames[1], 12 + OV_OF_HPT_INTERVAL), 0u);
    EXPECT_EQ(Le32(sender.frames[1], 12 + OV_OF_HPT_REPEAT_COUNT), 1u);
    const OpenFlowMessageHandler::HostRangeList many(256, hosts[0]);
    EXPECT_EQ(handler.SendSwitchHostPacketTrigger(path, client, many, ipv4, mac, 1, parameters,
                                                  OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER),
              kResultInvalidParameters);
    EXPECT_EQ(handler.SendSwitchHostPacketTrigger(path, client, hosts, ipv4, mac, 1, parameters, 55),
              kResultUnknownSubCode);
    EXPECT_EQ(sender.frames.size(), 2u);

    // The clear form names the switch alone.
    OpenFlowMessageHandler fresh(&sender);
    ASSERT_EQ(fresh.SendSwitchHostPacketTrigger(path, OV_OPENFLOW_SUB_HOST_CLEAR_TRIGGER), kResultSuccess);
    EXPECT_TRUE(SameFrame(sender.frames.back(), "host-clear"));
    EXPECT_EQ(fresh.SendSwitchHostPacketTrigger(path, OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER), kResultUnknownSubCode);
}
