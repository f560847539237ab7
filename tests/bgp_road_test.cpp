// The road of a BGP configuration, end to end: the host stand-in's BGP
// chunk in a port, the port's protocol server starting the BGP handler, the
// shared daemon link, and the bgpd stand-in as a process of its own,
// started and stopped by the daemon's scripts under the path root.
// Configure, edit, disable, enable, delete and the port leaving: the
// stand-in's record follows every step by message name, and the handler's
// level-8 hex trace never shows the MD5 key the daemon is given.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPDaemonStandIn.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eBGPProtocol.h"
#include "eCommandLog.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eHostChunkCheck.h"
#include "eHostChunkOptions.h"
#include "eInterfaceTable.h"
#include "eStatList.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

namespace {

using EBGP::OvOSProtocolHandler;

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

// Reads one chunk of the file into `object` (header: word 0, the name and
// its zero byte).
template <class Object>
bool ReadChunk(const std::vector<uint8_t>& chunk, const std::string& name, Object& object)
{
    const std::size_t header = 4 + name.size() + 1;
    if (chunk.size() <= header) return false;
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    object.SerializeIn(ar);
    return ar.AtEnd();
}

class BgpRoad : public ::testing::Test {
protected:
    testsupport::TemporaryRoot root{testsupport::TemporaryRoot::kNoFolders, "protoemu-bgp-road"};
    std::string dir = root.Path() + "/opt/bgpd";
    EFakeFilterDevice filters;
    EmProto_EInterfaceTable table;
    std::unique_ptr<vdtest::TracedPort> port;

    void SetUp() override
    {
        // The chassis has the daemon running before any port starts BGP.
        const int tcp = FreePort();
        ASSERT_GT(tcp, 0);
        ASSERT_TRUE(EmProto_Sim::InstallBgpdScripts(root.Path(), OvOSProtocolHandler::kDaemonName,
                                                    testsupport::BuildPath(BGPD_BINARY), tcp));
        ASSERT_EQ(std::system(("sh '" + dir + "/start.sh'").c_str()), 0) << Slurp(dir + "/bgpd.out");
        OvOSProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        filters.SetPresent(true);
        port = std::make_unique<vdtest::TracedPort>(1, "BGP", OvOSProtocolHandler::kThreadName, kTraceLowDebug);
        AddStatList(port->port.GetStatLists(), EmProto_EStatList(EmProto_EStatId("EHAL", "BGP")));
    }
    void TearDown() override
    {
        if (port) Server().SetInterfaceTable(nullptr);
        port.reset();
        OvOSProtocolHandler::SetDaemonAddress(OvOSProtocolHandler::kDaemonHost, OvOSProtocolHandler::kDaemonPort);
        std::system(("sh '" + dir + "/stop.sh'").c_str());
    }

    EBGPServer& Server() { return *GetBGPServer(port->port.GetProtocolServer()); }

    void Configure(const std::vector<ESingleCommand>& commands)
    {
        EmProto_ECommandLog log;
        for (const ESingleCommand& c : commands) log.AddCommand(EBGPServer::kProtocolType, c);
        port->port.GetProtocolServer().ProcessTableMessage(configtest::TableMessage("BGP", log));
    }

    // The stand-in's record of the port from `from` on, once it holds
    // `last` (bounded), without the lengths.
    std::vector<std::string> RecordUntil(std::size_t& from, const std::string& last)
    {
        std::vector<std::string> lines;
        testsupport::Eventually([&] {
            lines.clear();
            std::istringstream in(Slurp(dir + "/record.log"));
            std::size_t n = 0;
            bool done = false;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("bgpd port 1 ", 0) != 0 || n++ < from) continue;
                line = line.substr(12, line.find(" length ") - 12);
                lines.push_back(line);
                if (line == last) {
                    done = true;
                    break;
                }
            }
            return done;
        });
        from += lines.size();
        return lines;
    }
};

TEST_F(BgpRoad, ConfigureEditDisableEnableDeleteAndLeave)
{
    // Two internal ranges on the port's interface vE, with 100 routes each.
    std::vector<uint8_t> file;
    ASSERT_EQ(EmProto_SimHost::MakeProtocolChunk(
                  "BGP", true,
                  {"--range", "10.0.0.1", "--interface", "vE", "--dut", "10.0.0.2", "--routes", "20.1.0.0/24",
                   "--route-count", "100", "--range", "10.0.1.1", "--interface", "vE", "--dut", "10.0.1.2",
                   "--routes", "20.2.0.0/24", "--route-count", "100"},
                  file),
              "");
    std::vector<std::vector<uint8_t>> chunks;
    ASSERT_EQ(EmProto_SimHost::SplitChunkFile(file, chunks), "");
    ASSERT_EQ(chunks.size(), 2u);
    ASSERT_TRUE(ReadChunk(chunks[0], "BGP", Server()));
    ASSERT_TRUE(ReadChunk(chunks[1], EmProto_EInterfaceTable::GetTableName().GetName(), table));
    Server().SetInterfaceTable(&table);
    // The first range speaks with an MD5 key (RFC 2385).
    EBGP::ConfigNeighborRange& keyed = *Server().GetNeighborRanges().GetByID(1);
    keyed.SetAuthenticationType(EBGP::ConfigNeighborRange::kAuthenticationMd5);
    keyed.SetMd5Key("road-key");

    EProtocolServer& server = port->port.GetProtocolServer();
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), EmProto_eHal::EProtocolName::BGP()));
    std::size_t at = 0;
    std::vector<std::string> started = RecordUntil(at, "kStart ids -");
    ASSERT_FALSE(started.empty());
    const std::vector<std::string> head = {"control 4 8", "kClear ids -", "kSetPortParameters ids -",
                                           "kSetPeerPair ids 1"};
    ASSERT_GE(started.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(started.begin(), started.begin() + 4), head);
    for (const char* line : {"kSetRouteRange ids 1.1.1", "kSetPeerPair ids 2", "kSetRouteRange ids 2.1.1"}) {
        EXPECT_EQ(std::count(started.begin(), started.end(), line), 1) << line;
    }

    // Edit: range 2 registers for the learned IPv4 unicast routes.
    EmProto_eHal::EmProto_ConfigAddressFamilyId v4;
    v4.SetIPv4Unicast();
    Configure({configtest::Command(7, {3}, {2}, configtest::Value(std::vector{v4}), {25})});
    EXPECT_EQ(RecordUntil(at, "kRegisterForMessage ids 2"), std::vector<std::string>{"kRegisterForMessage ids 2"});

    // Disable range 2, then enable it: cleared, sent again, enabled.
    Configure({configtest::Command(4, {3}, {2})});
    EXPECT_EQ(RecordUntil(at, "kDisable ids 2"), std::vector<std::string>{"kDisable ids 2"});
    Configure({configtest::Command(3, {3}, {2})});
    const std::vector<std::string> enabled = RecordUntil(at, "kEnable ids 2");
    ASSERT_GE(enabled.size(), 3u);
    EXPECT_EQ(enabled.front(), "kClear ids 2");
    EXPECT_EQ(enabled[1], "kSetPeerPair ids 2");
    EXPECT_EQ(std::count(enabled.begin(), enabled.end(), "kSetRouteRange ids 2.1.1"), 1);

    // Delete range 1's route range: the daemon clears it.
    Configure({configtest::Command(6, {3, 1, 1}, {1})});
    EXPECT_EQ(RecordUntil(at, "kClear ids 1.1.1"), std::vector<std::string>{"kClear ids 1.1.1"});

    // The hex trace of the keyed peer pair shows zeros for the key.
    const std::string keyHex = "72 6F 61 64 2D 6B 65 79 ";  // "road-key"
    int packets = 0;
    for (const std::string& line : port->Lines()) {
        if (line.find("ConfigPacket: Len:  ") == std::string::npos) continue;
        ++packets;
        EXPECT_EQ(line.find(keyHex), std::string::npos) << line;
    }
    EXPECT_GT(packets, 0) << "no level-8 hex trace";

    // The port leaves: the last port out restarts the daemon.
    EXPECT_TRUE(server.StopProtocol(EmProto_eHal::EProtocolName::BGP()));
    EXPECT_TRUE(testsupport::Eventually([&] { return Slurp(dir + "/restart.log") == "start\nstop\nstart\n"; }))
        << Slurp(dir + "/restart.log");
}

}  // namespace
