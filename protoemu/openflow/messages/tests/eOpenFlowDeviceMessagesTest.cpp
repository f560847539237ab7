// The device, interface and session messages against the struct script's
// frames, the device files under the port-card root (their paths, modes
// and removal), the version bytes, and the sub-codes without a message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "eInterfaceTable.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eSettings.h"
#include "openflowMessagesTestSupport.h"
#include "testsupport/temporaryRoot.h"

using namespace openflowmessagestest;
using OpenFlow::ConfigOpenFlowDevice;
using OpenFlow::ConfigOpenFlowInterface;
using OpenFlow::ConfigOpenFlowServer;
using OpenFlow::ConfigOpenFlowSession;
using OpenFlow::OpenFlowMessageHandler;

namespace {

EFile FileOf(const std::string& name, const std::string& bytes)
{
    EFile f;
    f.SetName(name);
    f.SetContent(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    return f;
}

std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned ModeOf(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A root with `devices` controller devices, one interface on the first and
// one session on that.
struct Tree {
    explicit Tree(unsigned devices = 1)
    {
        for (unsigned i = 0; i < devices; ++i) server.AddDevice(ConfigOpenFlowDevice());
        Device(1).AddInterface(ConfigOpenFlowInterface());
        Interface().AddSession(ConfigOpenFlowSession());
    }
    ConfigOpenFlowDevice& Device(uint32_t id) { return *server.GetDevices().GetByID(id); }
    ConfigOpenFlowInterface& Interface() { return *Device(1).GetInterfaces().GetByID(1); }
    ConfigOpenFlowSession& Session() { return *Interface().GetSessions().GetByID(1); }

    ConfigOpenFlowServer server;
};

}  // namespace

TEST(OpenFlowDeviceMessages, EnableWritesTheFilesPrivatelyAndCarriesTheirPortCardPaths)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree(3);
    ConfigOpenFlowDevice& d = tree.Device(3);
    d.SetRole(ConfigOpenFlowDevice::kSwitchRole);
    d.SetVersion(ConfigOpenFlowDevice::kVersion13, true);
    d.SetFile(0, FileOf("C:\\certs\\my cert.pem", "CERT"));
    d.SetFile(1, FileOf("/home/user/key.pem", "KEY"));
    d.SetFile(2, FileOf("ca bundle.pem", "CA"));

    EXPECT_EQ(handler.SendDeviceMsg(d, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 1u);
    EXPECT_TRUE(SameFrame(sender.frames[0], "device-enable"));
    EXPECT_EQ(Content(root / "/var/of/2_3_my_cert.pem"), "CERT");
    EXPECT_EQ(Content(root / "/var/of/2_3_key.pem"), "KEY");
    // A name without a separator is taken whole, so it stays in the folder
    // under the port and device.
    EXPECT_EQ(Content(root / "/var/of/2_3_ca_bundle.pem"), "CA");
    EXPECT_EQ(ModeOf(root / "/var/of"), 0700u);
    EXPECT_EQ(ModeOf(root / "/var/of/2_3_my_cert.pem"), 0600u);
    // The file bytes are not dumped: the dump holds the message only.
    const std::string dump = sender.tracer.Take();
    EXPECT_EQ(dump, OpenFlowMessageHandler::DumpText("SendDeviceEnable", sender.frames[0].data(),
                                                     sender.frames[0].size()));
}

TEST(OpenFlowDeviceMessages, DisableRemovesOnlyThatDevicesFilesOnThatPort)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree(3);
    for (const char* other : {"/var/of/2_33_x", "/var/of/12_3_x", "/var/of/3_3_x", "/var/of/2_4_x"}) {
        ASSERT_TRUE(root.Write(other, "keep"));
    }
    tree.Device(3).SetFile(0, FileOf("C:\\certs\\my cert.pem", "CERT"));
    ASSERT_EQ(handler.SendDeviceMsg(tree.Device(3), OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    ASSERT_TRUE(root.Write("/var/of/2_3_left over", "old"));

    EXPECT_EQ(handler.SendDeviceMsg(tree.Device(3), OV_OPENFLOW_SUB_DISABLE), OpenFlow::kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 2u);
    EXPECT_TRUE(SameFrame(sender.frames[1], "device-disable"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(root / "/var/of")) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"12_3_x", "2_33_x", "2_4_x", "3_3_x"}));
}

TEST(OpenFlowDeviceMessages, RoleAndVersionBytesFollowTheVersionSet)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree;
    ConfigOpenFlowDevice& d = tree.Device(1);
    struct Case {
        uint8_t role;
        uint16_t versions;
        Bytes roleVersion;
        uint32_t bitmap;
    };
    const Case cases[] = {
        {ConfigOpenFlowDevice::kControllerRole, 1, {0x00, 0x01}, 0x02},
        {ConfigOpenFlowDevice::kSwitchRole, 5, {0x01, 0x01}, 0x12},
        {ConfigOpenFlowDevice::kSwitchRole, 7, {0x01, 0x04}, 0x1a},
        {ConfigOpenFlowDevice::kControllerRole, 4, {0x00, 0x01}, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versions);
        d.SetRole(c.role);
        for (uint16_t bit : {ConfigOpenFlowDevice::kVersion10, ConfigOpenFlowDevice::kVersion12,
                             ConfigOpenFlowDevice::kVersion13}) {
            d.SetVersion(bit, true);
        }
        for (uint16_t bit : {ConfigOpenFlowDevice::kVersion10, ConfigOpenFlowDevice::kVersion12,
                             ConfigOpenFlowDevice::kVersion13}) {
            if ((c.versions & bit) == 0) d.SetVersion(bit, false);
        }
        ASSERT_EQ(d.GetVersions(), c.versions);
        ASSERT_EQ(handler.SendDeviceMsg(d, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
        const Bytes& f = sender.frames.back();
        EXPECT_EQ(Part(f, 16, 2), c.roleVersion);
        EXPECT_EQ(LE32(f, 20), c.bitmap);
    }
}

TEST(OpenFlowDeviceMessages, InterfaceCarriesItsSettingsAndPortInterfaceName)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem unused;
    table.AddInterface(unused);
    EmProto_EInterfaceItem item;
    item.SetDescription("eth7");
    const uint32_t portInterface = table.AddInterface(item);
    ASSERT_EQ(portInterface, 2u);
    tree.server.SetInterfaceTable(&table);

    ConfigOpenFlowInterface& i = tree.Interface();
    i.SetInterfaceId(portInterface);
    i.SetSetting103(77);
    i.SetSetting104(4);
    i.SetSetting113(6000);
    i.SetTcpPort(6653);
    i.SetControllerSide(2);
    i.SetSetting108(true);
    i.SetSetting109(false);
    i.SetSetting110(true);
    i.SetSetting111(true);
    i.SetSetting112(9);
    i.SetSetting114(true);
    i.SetSetting115(false);
    i.SetMacAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    i.SetAuxiliaryModeLock(3);
    i.SetSetting117(250000);
    i.SetSetting122(20000);
    i.SetSetting123(1000);
    i.SetSetting121(5);
    i.SetSetting119(6);
    i.SetSetting120(7);
    i.SetSetting124(false);

    EXPECT_EQ(handler.SendInterfaceMsg(i, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(handler.SendInterfaceMsg(i, OV_OPENFLOW_SUB_DISABLE), OpenFlow::kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 2u);
    EXPECT_TRUE(SameFrame(sender.frames[0], "interface-enable"));
    EXPECT_TRUE(SameFrame(sender.frames[1], "interface-disable"));

    // Setting 111 off sends 2 in place of setting 112; the option flag's
    // low byte goes at 188.
    i.SetSetting111(false);
    i.SetOptionFlag(true);
    ASSERT_EQ(handler.SendInterfaceMsg(i, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(sender.frames[2][12 + OV_OF_IF_S112], 2);
    EXPECT_EQ(sender.frames[2][12 + OV_OF_IF_OPTIONS], 1);
}

TEST(OpenFlowDeviceMessages, InterfaceNameFillsItsFieldOrStaysZero)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    const std::string longName(140, 'n');
    item.SetDescription(longName);
    const uint32_t id = table.AddInterface(item);
    ConfigOpenFlowInterface& i = tree.Interface();
    i.SetInterfaceId(id);

    // No table: the field stays 0.
    ASSERT_EQ(handler.SendInterfaceMsg(i, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(Part(sender.frames[0], 12 + OV_OF_IF_NAME, OV_OF_IF_NAME_LEN), Bytes(OV_OF_IF_NAME_LEN, 0));

    tree.server.SetInterfaceTable(&table);
    ASSERT_EQ(handler.SendInterfaceMsg(i, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(Part(sender.frames[1], 12 + OV_OF_IF_NAME, OV_OF_IF_NAME_LEN), Bytes(OV_OF_IF_NAME_LEN, 'n'));
    EXPECT_EQ(LE16(sender.frames[1], 12 + OV_OF_IF_S122), 15000);
}

TEST(OpenFlowDeviceMessages, SessionCarriesItsSettingsAndTheDatapathIdOnlyWhenUsed)
{
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    Tree tree;
    ConfigOpenFlowSession& s = tree.Session();
    s.SetUseDatapathId(true);
    s.SetDatapathId(0x0102030405060708ull);
    s.SetSetting122(0x1122334455667788ull);
    EmProto_EIPAddress address;
    ASSERT_TRUE(address.FromString("10.1.2.3"));
    s.SetIpAddress(address);
    s.SetSetting110(20000);
    s.SetSetting111(7000);
    s.SetSetting112(400);
    s.SetSetting106(false);
    s.SetSetting113(true);
    s.SetSetting115(true);
    s.SetSetting118(true);
    s.SetSetting119(true);
    s.SetSetting121(4);
    s.SetSetting120(true);

    EXPECT_EQ(handler.SendSessionMsg(s, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(handler.SendSessionMsg(s, OV_OPENFLOW_SUB_DISABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(handler.SendSessionMsg(s, OV_OPENFLOW_SUB_CONFIG_COMPLETE), OpenFlow::kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 3u);
    EXPECT_TRUE(SameFrame(sender.frames[0], "session-enable"));
    EXPECT_TRUE(SameFrame(sender.frames[1], "session-disable"));
    EXPECT_TRUE(SameFrame(sender.frames[2], "session-complete"));
    EXPECT_EQ(Part(sender.frames[0], 12 + OV_OF_SES_ADDRESS, 4), (Bytes{0x03, 0x02, 0x01, 0x0a}));

    s.SetUseDatapathId(false);
    ASSERT_EQ(handler.SendSessionMsg(s, OV_OPENFLOW_SUB_ENABLE), OpenFlow::kResultSuccess);
    EXPECT_EQ(Part(sender.frames[3], 12 + OV_OF_SES_DATAPATH, 8), Bytes(8, 0));
    EXPECT_EQ(sender.frames[3][12 + OV_OF_SES_USE_DATAPATH], 0);
}

TEST(OpenFlowDeviceMessages, SubCodesWithoutAMessageAndAMissingOwner)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    OpenFlowMessageHandler orphan(nullptr);
    Tree tree;
    struct Case {
        const char* what;
        int sent;
        int result;
    };
    const Case cases[] = {
        {"device 3", handler.SendDeviceMsg(tree.Device(1), 3), OpenFlow::kResultNullPointer},
        {"interface 19", handler.SendInterfaceMsg(tree.Interface(), 19), OpenFlow::kResultUnknownSubCode},
        {"session 3", handler.SendSessionMsg(tree.Session(), 3), OpenFlow::kResultUnknownSubCode},
        {"no owner", orphan.SendDeviceMsg(tree.Device(1), 1), OpenFlow::kResultNullPointer},
        {"no owner", orphan.SendInterfaceMsg(tree.Interface(), 1), OpenFlow::kResultNullPointer},
        {"no owner", orphan.SendSessionMsg(tree.Session(), 1), OpenFlow::kResultNullPointer},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sent, c.result) << c.what;
    EXPECT_TRUE(sender.frames.empty());
    EXPECT_FALSE(std::filesystem::exists(root / "/var/of"));

    // A refused message answers 11 and keeps its sequence number used.
    sender.accept = false;
    EXPECT_EQ(handler.SendSessionMsg(tree.Session(), OV_OPENFLOW_SUB_DISABLE), OpenFlow::kResultCommunication);
    sender.accept = true;
    EXPECT_EQ(handler.SendSessionMsg(tree.Session(), OV_OPENFLOW_SUB_DISABLE), OpenFlow::kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 2u);
    EXPECT_EQ(Sequence(sender.frames[1]), Sequence(sender.frames[0]) + 1);
}
