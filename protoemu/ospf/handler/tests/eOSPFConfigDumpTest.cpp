// The OSPF configuration dump (its text and file name) and the listener on
// the loopback address that triggers it (port 9244 unless set; the tests
// take one the system chooses, so that two runs at once never meet).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ospfFieldsObjects.h"
#include "eOSPFUserLSA.h"
#include "ospfHandlerTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace ospfhandlertest;

namespace {

const char* const kServerText =
    "\nServer::\n"
    "Class Name::11EOSPFServer \n"
    "GetEnableDRouter = true\n"
    "RateControlInterval = 7\n"
    "GetFloodLSUpdatesPerInterval = 30\n";

const char* const kBareRouterText =
    "\n\nRouter\n"
    "Class Name::11EOSPFRouter \n"
    "Router Id = 1.1.1.1\n"
    "GenerateRouterLSA = true\n"
    "GetDiscardLearnedLSAs = false\n"
    "GetGracefulRestart = false\n"
    "GetRebuildAdjForLSDBChange = false\n"
    "GetSupportForRFC3623 = true\n"
    "GetStrictLSAChecking = false\n"
    "GetReasonSoftRestart = true\n"
    "GetReasonSoftReloadUpgrade = false\n"
    "GetReasonRedundantProcessor = false\n"
    "GetReasonUnknown = false\n"
    "RestartOptions = 2\n";

void SetRouterId(EOSPFRouter& router, uint32_t hostOrder)
{
    EmProto_EBlob id;
    const uint32_t word = htonl(hostOrder);
    id.Assign(&word, 4);
    router.SetRouterId(id);
}

std::vector<std::filesystem::path> DumpFiles(const std::string& root)
{
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/shared/port")) {
        if (entry.path().extension() == ".txt") out.push_back(entry.path());
    }
    return out;
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Connects to the listener and reads until it closes; "" when refused.
std::string Trigger(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        char buffer[128];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, static_cast<size_t>(n));
        if (got.empty()) got = "(closed)";
    }
    ::close(fd);
    return got;
}

}  // namespace

TEST(OSPFConfigDump, AServerWithoutRoutersGivesItsFiveLines)
{
    OspfPort port;
    port.Server().SetEnableDRouter(true);
    port.Server().SetRateControlInterval(7);
    port.Server().SetFloodLSUpdatesPerInterval(30);
    RecordingHandler handler(&port.port, &port.stats);
    EXPECT_EQ(handler.ConfigurationText(), kServerText);
    RecordingHandler portless(nullptr, nullptr);
    EXPECT_EQ(portless.ConfigurationText(), "");
}

TEST(OSPFConfigDump, ABareRouterKeepsItsSeparators)
{
    OspfPort port;
    port.Server().SetEnableDRouter(true);
    port.Server().SetRateControlInterval(7);
    port.Server().SetFloodLSUpdatesPerInterval(30);
    port.AddRouter(true);
    SetRouterId(port.Router(1), 0x01010101);
    EOSPFRouter& r = port.Router(1);
    r.SetDiscardLearnedLSAs(false);
    r.SetStrictLSAChecking(false);
    r.SetSupportForRFC3623(true);
    for (uint8_t mask : {0x01, 0x02, 0x04, 0x08}) r.SetRestartOption(false, mask);
    r.SetReasonSoftRestart(true);
    r.SetLSAMaxAgeMinutes(60);
    r.SetMaxLSAsPerUpdatePacket(100);
    r.SetTrafficGroupId(4);
    r.SetRouterASBR(true);
    r.SetMaxFloodLSUpdatesPerBurst(3);
    r.SetInterFloodLSUpdateBurstGap(33);
    r.SetLSARetransmitTime(5);
    r.SetLSARefreshTime(1800);
    RecordingHandler handler(&port.port, &port.stats);
    const std::string tail =
        "LSAMaxAgeMinutes = 60\nMaxLSAsPerUpdatePacket = 100\nTrafficGroupId = 4\n"
        "IsRouterABR = false\nIsRouterASBR = true\n"
        "MaxFloodLSUpdatesPerBurst = 3\nInterFloodLSUpdateBurstGap = 33\n"
        "MaxLSUpdateRetransmissionsPerBurst = 0\nInterLSUpdateRetransmissionBurstGap = 0\n"
        "LSARetransmitTime = 5\nLSARefreshTime = 1800\n"
        "\n\n\n\n\n\n";
    EXPECT_EQ(handler.ConfigurationText(), std::string(kServerText) + kBareRouterText + tail);
}

TEST(OSPFConfigDump, InterfacesRangesAndUserLSAsWithoutSecrets)
{
    OspfPort port;
    const uint32_t item = port.AddPortInterface("eth1");
    port.AddRouter(true);
    SetRouterId(port.Router(1), 0x02020202);
    port.AddInterface(1, true);
    EOSPFInterface& iface = port.Interface(1, 1);
    EmProto_EIPMaskedAddress address;
    address.FromString("10.1.0.1");
    address.SetPrefixLength(24);
    iface.SetIPAddressOnly(address);
    iface.SetHelloInterval(3);
    iface.SetAuthenticationMethod(EOSPFInterface::kAuthMD5);
    iface.SetMD5AuthenticationKey("k3y-never-written");
    EmProto_EUID password;
    password.Set("pa55word", 8);
    iface.SetAuthenticationPassword(password);
    (void)item;
    EOSPFRouteRange range;
    port.Router(1).AddRouteRange(range);
    EOSPFUserLSAGroup group;
    group.SetDescription("area five");
    group.AddUserLSA(EOSPFUserLSA());
    port.Router(1).AddUserLSAGroup(group);
    RecordingHandler handler(&port.port, &port.stats);
    const std::string text = handler.ConfigurationText();
    for (const char* line : {
             "\nRouter Id :: 2.2.2.2  -> Interface ::\nClass Name::14EOSPFInterface \nInterface = 10.1.0.1\n"
             "HelloInterval = 3\n",
             "AuthenticationPassword = \nMD5AuthenticationKeyId = ",
             "MD5AuthenticationKey = \nIsRegisteredWithBFD = false\n",
             "\nRouter Id :: 2.2.2.2  -> Interface :: 10.1.0.1 ->TrafficEngineeringData::\n"
             "Class Name::31EmProto_ETrafficEngineeringData \nAdministrativeGroup = 0\nMetric = 0\n"
             "MaxBandwidth = 0\nMaxReservableBandwidth = 0\n",
             "\nRouter Id :: 2.2.2.2  -> RouteRange::\nClass Name::15EOSPFRouteRange \nGetOrigin = ",
             "\nRouter Id :: 2.2.2.2  -> UserLSAGroup::\nClass Name::17EOSPFUserLSAGroup \nLocalId = 1\n",
             "GetDescription = area five\n\n\n",
             "\nRouter Id :: 2.2.2.2  -> UserLSAGroup LocalId:: 1 -> UserLSA ::\nClass Name::12EOSPFUserLSA \n"
             "LocalId = 1\n",
             "GetLSA:: \nType = ",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n--- in ---\n" << text;
    }
    EXPECT_EQ(text.find("k3y-never-written"), std::string::npos);
    EXPECT_EQ(text.find("pa55word"), std::string::npos);
}

TEST(OSPFConfigDump, FileNamesCarryTheCalendarYear)
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    t.tm_wday = 2;
    t.tm_yday = 365;
    // 31 December 2024 lies in week 1 of ISO year 2025.
    EXPECT_EQ(EOSPFProtocolHandler::DumpFileName(t), "/shared/port/31_Dec_2024_11_59_58_pm.txt");
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 1;
    EXPECT_EQ(EOSPFProtocolHandler::DumpFileName(t), "/shared/port/31_Dec_2024_09_05_01_am.txt");
}

TEST(OSPFConfigDump, DumpsAppendToTheFileOfTheirSecond)
{
    TemporaryRoot root;
    OspfPort port;
    port.AddRouter(true);
    RecordingHandler handler(&port.port, &port.stats);
    handler.DumpConfiguration();
    handler.DumpConfiguration();
    size_t servers = 0;
    for (const auto& file : DumpFiles(root.Path())) servers += Count(Read(file), "\nServer::\n");
    EXPECT_EQ(servers, 2u);
    EXPECT_LE(DumpFiles(root.Path()).size(), 2u);
}

TEST(OSPFConfigDumpListener, OnlyWithTheMarkerAndOnTheLoopback)
{
    // The port of the listener unless set otherwise.
    EXPECT_EQ(EOSPFProtocolHandler::ConfigDumpPort(), 9244);
    struct AnyPort {
        const int saved = EOSPFProtocolHandler::ConfigDumpPort();
        AnyPort() { EOSPFProtocolHandler::SetConfigDumpPort(0); }
        ~AnyPort() { EOSPFProtocolHandler::SetConfigDumpPort(saved); }
    } anyPort;
    TemporaryRoot root;
    OspfPort port;
    port.AddRouter(true);
    {
        RecordingHandler handler(&port.port, &port.stats);
        handler.Start();
        EXPECT_FALSE(EOSPFProtocolHandler::HasConfigDumpListener());
        EXPECT_EQ(EOSPFProtocolHandler::ConfigDumpListenerPort(), 0);
        handler.Stop();
    }
    std::ofstream(root.Path() + "/shared/port/ConfigDump") << "\n";
    OspfPort other(4);
    RecordingHandler handler(&port.port, &port.stats);
    RecordingHandler second(&other.port, &other.stats);
    handler.Start();
    second.Start();
    EXPECT_TRUE(EOSPFProtocolHandler::HasConfigDumpListener());
    const int listening = EOSPFProtocolHandler::ConfigDumpListenerPort();
    ASSERT_GT(listening, 0);
    // Two clients: each gets the notice and makes its own dump.
    std::string a, b;
    std::thread first([&] { a = Trigger(listening); });
    b = Trigger(listening);
    first.join();
    EXPECT_EQ(a, "[CPF OSPF] Current Configuration will be Dumped..");
    EXPECT_EQ(b, a);
    EXPECT_EQ(a.size(), 49u);
    size_t servers = 0;
    for (const auto& file : DumpFiles(root.Path())) servers += Count(Read(file), "\nServer::\n");
    EXPECT_EQ(servers, 2u);
    // Only the handler that made the listener takes it away.
    second.Stop();
    EXPECT_TRUE(EOSPFProtocolHandler::HasConfigDumpListener());
    handler.Stop();
    EXPECT_FALSE(EOSPFProtocolHandler::HasConfigDumpListener());
    EXPECT_EQ(EOSPFProtocolHandler::ConfigDumpListenerPort(), 0);
    EXPECT_EQ(Trigger(listening), "");
}

// The dump of a server whose routers, interfaces, ranges and groups have
// every field off its default, as captured under golden/.
TEST(OSPFConfigDump, EveryFieldSetIsDumpedAsCaptured)
{
    OspfPort port;
    port.Server().AddRouter(ospffields::RouterFields());
    port.Server().SetEnableDRouter(true);
    port.Server().SetRateControlInterval(1000);
    port.Server().SetFloodLSUpdatesPerInterval(500);
    RecordingHandler handler(&port.port, &port.stats);
    std::ifstream in(testsupport::SourcePath("protoemu/ospf/handler/tests/golden/ServerFields.dump"), std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(handler.ConfigurationText(), golden);
}
