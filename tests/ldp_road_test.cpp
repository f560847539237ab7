// The road of an LDP configuration, end to end: the host stand-in's LDP
// chunk in a port, the port's protocol server starting the LDP handler, the
// shared daemon link, and the ldpd stand-in as a process of its own,
// started and stopped by the daemon's scripts under the path root.
// Configure, disable, enable, delete and the port leaving: the stand-in's
// record follows every step, as the handler's trace does.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eCommandLog.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eHostChunkOptions.h"
#include "eInterfaceTable.h"
#include "eLDPDaemonStandIn.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eStatList.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A loopback TCP port nothing listens on right now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

class LdpRoad : public ::testing::Test {
protected:
    testsupport::TemporaryRoot root{testsupport::TemporaryRoot::kNoFolders, "protoemu-ldp-road"};
    std::string dir = root.Path() + "/opt/ldpd";
    EFakeFilterDevice filters;
    std::unique_ptr<vdtest::TracedPort> port;

    void SetUp() override
    {
        // The chassis has the daemon running before any port starts LDP.
        const int tcp = FreePort();
        ASSERT_GT(tcp, 0);
        ASSERT_TRUE(EmProto_Sim::InstallLdpdScripts(root.Path(), "ldpd", testsupport::BuildPath(LDPD_BINARY), tcp));
        ASSERT_EQ(std::system(("sh '" + dir + "/start.sh'").c_str()), 0) << Slurp(dir + "/ldpd.out");
        ELDPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        filters.SetPresent(true);
        port = std::make_unique<vdtest::TracedPort>(1, "LDP", ELDPProtocolHandler::kThreadName, kTraceLowDebug);
        AddStatList(port->port.GetStatLists(), EmProto_EStatList(EmProto_EStatId("EHAL", "LDP")));
    }
    void TearDown() override
    {
        port.reset();
        ELDPProtocolHandler::SetDaemonAddress(ELDPProtocolHandler::kDaemonHost, ELDPProtocolHandler::kDaemonPort);
        std::system(("sh '" + dir + "/stop.sh'").c_str());
    }

    ELDPServer& Server() { return *GetLDPServer(port->port.GetProtocolServer()); }

    void Configure(const std::vector<ESingleCommand>& commands)
    {
        EmProto_ECommandLog log;
        for (const ESingleCommand& c : commands) log.AddCommand(ELDPServer::kProtocolType, c);
        port->port.GetProtocolServer().ProcessTableMessage(configtest::TableMessage("LDP", log));
    }

    // Waits (bounded) until the stand-in's record holds `line`.
    ::testing::AssertionResult Recorded(const std::string& line)
    {
        if (testsupport::Eventually([&] { return Slurp(dir + "/record.log").find(line + "\n") != std::string::npos; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "not in the record: " << line << "\n" << Slurp(dir + "/record.log");
    }
};

TEST_F(LdpRoad, ConfigureDisableEnableDeleteAndLeave)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("eth1");
    const uint32_t itemId = table.AddInterface(item);
    std::vector<uint8_t> chunk;
    ASSERT_EQ(EmProto_SimHost::MakeProtocolChunk("LDP", true,
                                                 {"--router", "10.0.0.1", "--interface-id", std::to_string(itemId),
                                                  "--peer", "10.0.0.9", "--fec-range", "20.0.0.0/24"},
                                                 chunk),
              "");
    const std::size_t header = 4 + sizeof "LDP";
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    Server().SerializeIn(ar);
    ASSERT_TRUE(ar.AtEnd());
    Server().SetInterfaceTable(&table);

    EProtocolServer& server = port->port.GetProtocolServer();
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), EmProto_eHal::EProtocolName::LDP()));
    EXPECT_TRUE(testsupport::Eventually([&] { return port->Count("LDP Protocol Handler Started\n") == 1; }));
    EXPECT_TRUE(Recorded("ldpd port 1 type 11.0 length 12"));
    EXPECT_TRUE(Recorded("ldpd port 1 control 4 8")) << "the port's trace level";
    EXPECT_TRUE(Recorded("ldpd port 1 type 11.5 length 16"));
    EXPECT_TRUE(Recorded("ldpd port 1 type 2 op 0 length 368 answered 0"));
    EXPECT_TRUE(Recorded("ldpd port 1 type 1 op 0 length 56 answered 0"));
    EXPECT_TRUE(Recorded("ldpd port 1 type 3 op 0 length 448 answered 0"));
    EXPECT_TRUE(Recorded("ldpd port 1 type 6 op 0 length 308 answered 0"));

    // Disable and enable the router: its disable, then the whole router again.
    Configure({configtest::Command(4, {0, 1}, {1})});
    EXPECT_TRUE(Recorded("ldpd port 1 type 2 op 1 length 20 answered 0"));
    Configure({configtest::Command(3, {0, 1}, {1})});
    EXPECT_TRUE(testsupport::Eventually([&] {
        const std::string record = Slurp(dir + "/record.log");
        std::size_t n = 0;
        for (std::size_t at = 0; (at = record.find("type 6 op 0 length 308", at)) != std::string::npos; ++at) ++n;
        return n == 2;
    })) << "the peer again below the enabled router";

    // Delete the peer: its disable reaches the daemon before it goes.
    Configure({configtest::Command(6, {0, 1, 1, 1, 1, 1}, {1})});
    EXPECT_TRUE(Recorded("ldpd port 1 type 6 op 1 length 28 answered 0"));
    EXPECT_TRUE(testsupport::Eventually([&] { return port->Count("0.1.1.1.1.1.1 is Removed\n") == 1; }));

    // The port leaves: the last port out restarts the daemon.
    EXPECT_TRUE(server.StopProtocol(EmProto_eHal::EProtocolName::LDP()));
    EXPECT_TRUE(testsupport::Eventually([&] { return Slurp(dir + "/restart.log") == "start\nstop\nstart\n"; }))
        << Slurp(dir + "/restart.log");
    Server().SetInterfaceTable(nullptr);
}

}  // namespace
