// The database's BGP-LS and PCEP messages through the process's IS-IS NSM
// thread to the stand-in NSM server: type 58 read back by the server's
// decoder, type 81 whole, and a report refused for want of a connection
// logged under the path root.
#include <gtest/gtest.h>

#include <algorithm>

#include "eFakeNSMServer.h"
#include "eISISClvSid.h"
#include "eSettings.h"
#include "isisBgpLsTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace {

using namespace isisengine_test;
using namespace isisbgpls_test;

// Runs the real path instead of the recording handler: the database hands messages to the handler,
// its NSM thread writes them to the socket, and the server collects them. Delivery crosses
// threads, so each check first waits for the expected number of messages. The second half feeds
// the database a device's LSP by hand and reads back the label report.
TEST(ISISBgpLsNsm, ExportsAndReportsReachTheServer)
{
    // Comes first because the server's socket path and the log read at the end are both resolved
    // under this root.
    testsupport::TemporaryRoot root({"/tmp", "/shared/port", "/var/log/cpf_logs"});
    SimNSM::FakeNSMServer server(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
    server.SetAutoServiceReply(true);
    ASSERT_TRUE(server.Start());
    IsisPort port;
    port.port.SetPortNumber(4);
    TestHandler handler;
    handler.SetPort(port.port);
    EISISRouter& router = port.AddRouter({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    router.SetSrEnabled(true);
    router.AddSrgbRange(16000, 100);
    ASSERT_TRUE(handler.ConnectNsm());
    // The connection must be accepted before anything is sent, or the exports below would have
    // nowhere to go.
    ASSERT_TRUE(server.WaitForConnections(1));
    RecordingTracer trace;
    Harness db(handler, port, &trace, 1, 2);
    db.bgpLsExport.bgpLsExportEnabled = true;
    db.bgpLsExport.bgpLsRequestId = 3;
    db.bgpLsExport.bgpLsRequestName = "bgp";
    db.bgpLsExport.bgpLsUpdateKind = 0x80;

    EISISRouteRange range;
    range.SetEnabled(true);
    EmProto_EIPAddress first;
    first.FromString("10.4.0.0");
    range.SetAddress(first);
    range.SetMaskStart(16);
    range.SetCount(2);
    range.ipv4Step = 1;
    const uint32_t id = router.AddRouteRange(range);
    db.ExportRangePrefixes(dynamic_cast<const EISISRouteRange&>(*router.GetRouteRangeById(id)), 2,
                           EISISLinkStateDB::kBgpLsWithdraw);
    ASSERT_TRUE(server.WaitForMessagesOfType(58, 2));
    const std::vector<SimNSM::BgpLsExport> exports = server.BgpLsExports();
    ASSERT_EQ(exports.size(), 2u);
    for (const SimNSM::BgpLsExport& e : exports) {
        EXPECT_EQ(e.port, 4);
        EXPECT_EQ(e.flags, 0x80);
        EXPECT_EQ(e.interfaceId, 3u);
        EXPECT_EQ(e.name, "bgp");
        EXPECT_EQ(e.operation, 2);
        EXPECT_EQ(e.protocolId, 2);
        EXPECT_TRUE(e.attributes.empty());
    }
    // The second prefix of a /16 range with step 1: 10.4 becomes 10.5, in two address bytes.
    EXPECT_EQ(exports[1].nlri, Nlri(3, 2, Cat({Node(256, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}),
                                               Tlv(265, {16, 10, 5})})));

    // The device under test's capability and one learned Prefix-SID.
    db.clientFlags |= EISISLinkStateDB::kLsdbClient;
    const EmProto_EComponentId path(IsisPort::LsdbPath(1, 2));
    boost::shared_ptr<EISISStateMachine> engine(new EISISStateMachine(&port.port, &db, path, 2));
    engine->ifIndex = 9;
    db.stateMachines.push_back(engine);
    EIsisLSP dut = isisengine_test::Lsp(0, 0, 0);
    auto capability = std::make_unique<EISISClvRouterCapability>();
    EISISSubClvSRCap srgb;
    // The device's label block: base 16000 in a three-byte field and a size of 100. The report's
    // label is this base plus the SID index, 16000 + 5 = 16005.
    srgb.sid.valueLength = 3;
    srgb.sid.value = 16000;
    srgb.range.Set(100);
    capability->srCaps.push_back(srgb);
    dut.GetPdu()->AddClv(ShareClv(std::move(capability)));
    auto prefixes = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData route;
    route.SetPrefix(first, 32);
    auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    sid->value.sid = 5;
    sid->value.flags = 0x40;
    route.AddSubClv(std::move(sid));
    prefixes->AddRoute(route);
    dut.GetPdu()->AddClv(ShareClv(std::move(prefixes)));
    // Puts the LSP straight into the table of processed contents, so no adjacency or flooding is
    // needed.
    db.processedLspContents[dut.GetLspId()].pdu = dut.pdu;
    db.GetLIandSendToPCEP(&router, 6);
    ASSERT_TRUE(server.WaitForMessagesOfType(81, 1));
    const Bytes report = server.MessagesOfType(81)[0].bytes;
    // An 8-byte header, 11 bytes of report head and one 16-byte entry. The length field at offset
    // 9 counts all but the header: 27.
    ASSERT_EQ(report.size(), 8u + 11 + 16);
    EXPECT_EQ(report[0], 4) << "the port";
    EXPECT_EQ(Host16(report, 9), report.size() - 8);
    // The state machine's interface index, set to 9 above; the 6 that follows it is the second
    // argument of the call.
    EXPECT_EQ(Host32(report, 11), 9u);
    EXPECT_EQ(Host32(report, 15), 6u);
    EXPECT_EQ(Host32(report, 22), 5u) << "the SID";
    EXPECT_EQ(Host32(report, 26), 16005u) << "its label";

    // The handler's connection is gone: the next report is refused and
    // logged.
    handler.connected->SetNSMThread(nullptr);
    db.GetLIandSendToPCEP(&router, 6);
    const std::string log = root.Read(EISISLinkStateDB::kPcepDebugFile);
    // The 27 bytes are again the message without its header.
    EXPECT_NE(log.find("SentToNSM Returned Error on writing 27 bytes\n"), std::string::npos) << log;
    // The engine was built with a pointer to the database, so it is released while the database
    // still exists.
    db.stateMachines.clear();
    server.Stop();
}

}  // namespace
