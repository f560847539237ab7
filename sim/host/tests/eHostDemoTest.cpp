// What the host stand-in makes from its command line (the OSPF chunk) and
// how it shows what the port's protocols answer (learned information as
// learned-info XML, label records as lines).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eBlob.h"
#include "eHostLearnedPrinter.h"
#include "eHostOSPFChunk.h"
#include "eOSPFInterface.h"
#include "eOSPFLabelRecords.h"
#include "eOSPFRouter.h"
#include "eOSPFServer.h"

using namespace EmProto_SimHost;

namespace {

// The options of one command line (after "--make-chunk OSPF on FILE").
std::string Read(std::vector<std::string> words, OSPFChunkOptions& options)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    for (int i = 0; i < static_cast<int>(argv.size()); ++i) {
        const std::string refused = ReadOSPFChunkOption(static_cast<int>(argv.size()), argv.data(), i, options);
        if (!refused.empty()) return refused;
    }
    return "";
}

// The OSPF root the library reads from the chunk's payload.
std::unique_ptr<EOSPFServer> ReadBack(const std::vector<uint8_t>& chunk)
{
    constexpr size_t kHeader = 4 + sizeof "OSPF";
    EXPECT_GT(chunk.size(), kHeader);
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + kHeader),
              (std::vector<uint8_t>{0, 0, 0, 0, 'O', 'S', 'P', 'F', 0}));
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + kHeader, static_cast<unsigned>(chunk.size() - kHeader)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    auto server = std::make_unique<EOSPFServer>();
    server->SerializeIn(ar);
    return server;
}

EOSPFRouter* FirstRouter(EOSPFServer& server)
{
    ELSRouterList& routers = server.GetRouterList();
    return routers.Begin() == routers.End() ? nullptr : dynamic_cast<EOSPFRouter*>(routers.GetItem(routers.Begin()));
}

EOSPFInterface* FirstInterface(EOSPFRouter& router)
{
    ELSInterfaceList& list = router.GetInterfaceList();
    return list.Begin() == list.End() ? nullptr : dynamic_cast<EOSPFInterface*>(list.GetItem(list.Begin()));
}

}  // namespace

TEST(HostOSPFChunk, TheCommandLineOfTheReadmeGivesARouterWithAnInterfaceBoundByNSM)
{
    OSPFChunkOptions options;
    ASSERT_EQ(Read({"--router-id", "1.1.1.1", "--interface", "10.50.0.2/24", "--area", "0", "--network", "broadcast",
                    "--hello", "1", "--dead", "4", "--system-interface", "vE"},
                   options),
              "");
    const auto server = ReadBack(OSPFChunk(options));
    EXPECT_TRUE(server->IsEnabled());
    EOSPFRouter* router = FirstRouter(*server);
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(router->IsEnabled());
    EXPECT_EQ(router->GetRouterId().GetSize(), 4u);
    EXPECT_EQ(std::memcmp(router->GetRouterId().GetData(), "\x01\x01\x01\x01", 4), 0);
    EXPECT_FALSE(router->GetDiscardLearnedLSAs()) << "the learned tables list what it learns";
    EOSPFInterface* iface = FirstInterface(*router);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->IsEnabled());
    EXPECT_TRUE(iface->IsConnected());
    EXPECT_EQ(iface->GetIPAddress().ToString(), "10.50.0.2");
    EXPECT_EQ(iface->GetIPAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(iface->GetAreaID(), 0u);
    EXPECT_EQ(iface->GetNetworkType(), ELSInterface::kNetworkBroadcast);
    EXPECT_EQ(iface->GetHelloInterval(), 1u);
    EXPECT_EQ(iface->GetDeadInterval(), 4u);
    // Outside the port's interface table: the engine registers it with NSM
    // under the system interface's name.
    EXPECT_EQ(iface->GetInterfaceAccessor().GetKind(), kSystemInterfaceKind);
    EXPECT_EQ(iface->GetInterfaceItemName(), "vE");
    EXPECT_EQ(iface->GetInterfaceItemId(), 1u);
}

TEST(HostOSPFChunk, EveryFieldTakesItsValue)
{
    OSPFChunkOptions options;
    options.on = false;
    ASSERT_EQ(Read({"--router-id", "192.0.2.7", "--router", "off", "--interface", "10.1.2.3/30", "--interface-state",
                    "off", "--area", "0.0.0.9", "--network", "point-to-point", "--hello", "3", "--dead", "12"},
                   options),
              "");
    const auto server = ReadBack(OSPFChunk(options));
    EXPECT_FALSE(server->IsEnabled());
    EOSPFRouter* router = FirstRouter(*server);
    ASSERT_NE(router, nullptr);
    EXPECT_FALSE(router->IsEnabled());
    EXPECT_EQ(std::memcmp(router->GetRouterId().GetData(), "\xC0\x00\x02\x07", 4), 0);
    EOSPFInterface* iface = FirstInterface(*router);
    ASSERT_NE(iface, nullptr);
    EXPECT_FALSE(iface->IsEnabled());
    EXPECT_FALSE(iface->IsConnected()) << "no system interface: not connected";
    EXPECT_EQ(iface->GetIPAddress().ToString(), "10.1.2.3");
    EXPECT_EQ(iface->GetIPAddress().GetPrefixLength(), 30u);
    EXPECT_EQ(iface->GetAreaID(), 9u);
    EXPECT_EQ(iface->GetNetworkType(), ELSInterface::kNetworkPointToPoint);
    EXPECT_EQ(iface->GetHelloInterval(), 3u);
    EXPECT_EQ(iface->GetDeadInterval(), 12u);

    // Without --interface the router has none.
    OSPFChunkOptions bare;
    const auto alone = ReadBack(OSPFChunk(bare));
    ASSERT_NE(FirstRouter(*alone), nullptr);
    EXPECT_EQ(FirstInterface(*FirstRouter(*alone)), nullptr);
}

TEST(HostOSPFChunk, ValuesOutsideTheirFieldAreRefused)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--router-id", "1.1.1"},          {"--router-id", "1.1.1.256"}, {"--router", "yes"},
        {"--interface", "10.0.0.1"},        {"--interface", "10.0.0.1/0"}, {"--interface", "10.0.0.1/33"},
        {"--interface", "10.0.0.1/2x"},     {"--area", "-1"},             {"--area", "4294967296"},
        {"--network", "nbma"},              {"--hello", "0"},             {"--dead", "65536"},
        {"--interface-state", "1"},         {"--system-interface", ""},   {"--system-interface", "sixteen-chars-xx"},
        {"--system-interface", "../x"},     {"--colour", "1"},            {"--hello"},
        {"--priority", "1"},  // before any --interface
        {"--interface", "10.0.0.1/24", "--priority", "256"},
        {"--interface", "10.0.0.1/24", "--cost", "0"},
        {"--interface", "10.0.0.1/24", "--password", "ninechars"},
        {"--interface", "10.0.0.1/24", "--md5", "0:key"},
        {"--interface", "10.0.0.1/24", "--md5", "1:seventeen-chars-x"},
        {"--interface", "10.0.0.1/24", "--grid", "201x1"},
        {"--interface", "10.0.0.1/24", "--grid-router-id", "9.0.0.1"},  // before any --grid
        {"--interface", "10.0.0.1/24", "--system-interface", "vE", "--grid", "2x2"},
        {"--interface", "10.0.0.1/24", "--grid", "2x2", "--system-interface", "vE"},
        {"--interface", "10.0.0.1/24", "--grid", "2x2", "--grid-entry", "3x1"},
        {"--interface", "10.0.0.1/24", "--grid", "2x2", "--grid-links", "mesh"},
        {"--range", "inter-area", "10.0.0.0/24"},
        {"--range", "summary"},
        {"--count", "2"},  // before any --range
        {"--range", "summary", "10.0.0.0/24", "--metric", "16777216"},
    };
    for (const auto& words : refused) {
        OSPFChunkOptions options;
        std::string line;
        for (const std::string& w : words) line += " " + w;
        EXPECT_NE(Read(words, options), "") << line;
    }
}

TEST(HostLearnedPrinter, AReplyIsShownAsItsLearnedInfoXml)
{
    std::vector<std::string> shown;
    LearnedInfoPrinter printer([&](const std::string& text) { shown.push_back(text); });
    EmProto_eHal::ECPFEmLearnedInfoDB db(1, 102);
    EmProto_eHal::ECPFEmLearnedInfoTableMetadata metadata;
    metadata.SetTableName("headerLsaTable");
    metadata.AddColumn({"linkStateId", MVValueConstants::kIpv4, 32, false});
    metadata.AddColumn({"seqNum", MVValueConstants::kHex, 32, false});
    auto table = std::make_shared<EmProto_eHal::ECPFEmLearnedInfoTable>("headerLsaTable", nullptr);
    table->CreateColumns(metadata);
    db.AddTable("headerLsaTable", table);
    EmProto_eHal::ECPFEmLearnedInfoRow row;
    row.SetValue("linkStateId", MVValue(0x09090909u));
    row.SetValue("seqNum", MVValue(0x80000003u));
    table->AddRow(row, 0);

    EXPECT_EQ(printer.SendLearnedInfo(1, 2, {0, 1, 1, 1, 1}, db, 1), 0);
    EXPECT_EQ(printer.SendLearnedInfo(3, 20, {}, EmProto_eHal::ECPFEmLearnedInfoDB(), 0), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0],
              "  <- learned information [port 1] OSPF 0.1.1.1.1 (last):\n"
              "<learnedInfo tableCount=\"1\">\n"
              "\t<table name=\"headerLsaTable\" numRows=\"1\" numCols=\"2\">\n"
              "\t\t<row index=\"1\">\n"
              "\t\t\t<col name=\"linkStateId\">9.9.9.9</col>\n"
              "\t\t\t<col name=\"seqNum\">80000003</col>\n"
              "\t\t</row>\n"
              "\t</table>\n"
              "</learnedInfo>");
    EXPECT_EQ(shown[1], "  <- learned information [port 3] LSPOAM -:\n<learnedInfo tableCount=\"0\">\n</learnedInfo>");
}

TEST(HostLearnedPrinter, OSPFLabelRecordsAreShownOneALine)
{
    std::vector<std::string> shown;
    LearnedInfoPrinter printer([&](const std::string& text) { shown.push_back(text); });
    EOSPFLabelRecord records[2];
    records[0].prefix = 0x0A000000;
    records[0].prefixLength = 24;
    records[0].label = 16010;
    records[1].prefix = 0xC0000201;
    records[1].prefixLength = 32;
    records[1].label = 20001;
    EXPECT_EQ(printer.SendLearnedRecords(1, 2, {}, 7, 1, 1, 2, records, nullptr, nullptr), 0);
    EXPECT_EQ(printer.SendLearnedRecords(1, 2, {}, 7, 1, 0, 0, nullptr, nullptr, nullptr), 0);
    // Another protocol's records are counted, their layout is its own.
    EXPECT_EQ(printer.SendLearnedRecords(2, 20, {0, 4}, 9, 1, 1, 3, records, nullptr, nullptr), 0);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0],
              "  <- learned records [port 1] OSPF - (last), client 7: 2 records\n"
              "     10.0.0.0/24 label 16010\n"
              "     192.0.2.1/32 label 20001");
    EXPECT_EQ(shown[1], "  <- learned records [port 1] OSPF -, client 7: 0 records");
    EXPECT_EQ(shown[2], "  <- learned records [port 2] LSPOAM 0.4 (last), client 9: 3 records");
}
