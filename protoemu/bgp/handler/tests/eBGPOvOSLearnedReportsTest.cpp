// The daemon's learned information and interface lists as the handler of
// a CPF port takes them from its frames.
#include <gtest/gtest.h>

#include <cstring>

#include "bgpHandlerLab.h"
#include "bgpLearnedRecords.h"
#include "eArchive.h"
#include "eProtocolMessage.h"
#include "eInterfaceItem.h"
#include "eIPv4AddressItem.h"
#include "recordingCPFMessaging.h"
#include "versionedDaemonTestSupport.h"

using namespace bgp_handler_test;
using namespace bgplearned_records;

namespace bgp_learned_reports_test {

// A link frame (length in host order) of one message of `type`.
Bytes LinkFrame(uint16_t type, const Bytes& body)
{
    Bytes frame = DaemonFrame(type, body, 3);
    const auto rest = static_cast<uint16_t>(frame.size() - 4);
    std::memcpy(&frame[2], &rest, sizeof rest);
    return frame;
}

UnicastRoute OneRoute()
{
    UnicastRoute u;
    u.prefix = {10, 1};
    u.prefixBits = 16;
    u.nextHop = Ipv4(192, 0, 2, 1);
    return u;
}

TEST(BgpLearnedReports, ARouteReportOnACpfPortIsTheClientsLearnedTable)
{
    testsupport::RecordingCPFScope cpf;
    BgpPort p(3);
    p.port.SetCPFMode();
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes frame =
        LinkFrame(OV_BGP_REPORT_RECEIVED_ROUTES, LearnedAnswer(1, 1, 0, 1, UnicastRecord(OneRoute()), {7, 2}));
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, frame.data(), 4), static_cast<int>(frame.size()));
    const auto learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(learned[0].port, 3u);
    EXPECT_EQ(learned[0].protocol, 5);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(learned[0].last, 0);
    EXPECT_NE(learned[0].xml.find("<table name=\"ipv4Table\" numRows=\"1\" numCols=\"13\">"), std::string::npos)
        << learned[0].xml;
    EXPECT_NE(learned[0].xml.find("<col name=\"ipv4prefix\">10.1.0.0</col>"), std::string::npos);
    EXPECT_TRUE(p.host.Events().empty()) << "no 5/5 reply on a CPF port";
}

// On a CPF port, as on any other, a report that does not hold its own
// header is dropped with a trace line.
TEST(BgpLearnedReports, ACpfReportWhoseHeaderDoesNotReadIsDroppedWithATrace)
{
    testsupport::RecordingCPFScope cpf;
    BgpPort p(3);
    p.port.SetCPFMode();
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes answer = LearnedAnswer(1, 1, 0, 1, UnicastRecord(OneRoute()), {7, 2});
    // Cut inside the client record, the id list and the sub-header.
    for (const std::size_t cut : {std::size_t{10}, std::size_t{138}, std::size_t{150}}) {
        SCOPED_TRACE(cut);
        p.host.Clear();
        const Bytes frame = LinkFrame(OV_BGP_REPORT_RECEIVED_ROUTES, Bytes(answer.begin(), answer.begin() + cut));
        handler.HandleOvMsg(OV_APP_BGP, frame.data(), 4);
        EXPECT_TRUE(cpf.recorder.Learned().empty());
        EXPECT_TRUE(p.host.Traced("route report does not fit its message, dropped"));
    }
}

TEST(BgpLearnedReports, TheFlowSpecReportIsReadToItsFramesEnd)
{
    testsupport::RecordingCPFScope cpf;
    BgpPort p(3);
    p.port.SetCPFMode();
    OvOSProtocolHandler handler(&p.port, &p.stats);
    const Bytes body = CpfLearnedBody(0, 0, 1, 1, {7, 9}, FlowSpecRecord(100, 0x0A000001, "dst 10/8", "drop"));
    const Bytes frame = LinkFrame(OV_BGP_CPF_LEARNED_INFO, body);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, frame.data(), 4), 0);
    const auto learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(learned[0].last, 1);
    EXPECT_NE(learned[0].xml.find("<col name=\"flowSpecActions\">drop</col>"), std::string::npos) << learned[0].xml;
    // Cut one byte short of its record: the empty table.
    const Bytes cut = LinkFrame(OV_BGP_CPF_LEARNED_INFO, Bytes(body.begin(), body.end() - 1));
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, cut.data(), 4), 0);
    ASSERT_EQ(cpf.recorder.Learned().size(), 2u);
    EXPECT_NE(cpf.recorder.Learned()[1].xml.find("numRows=\"0\""), std::string::npos);
}

// An interfaces report: 4 bytes not read, the count, the addresses.
Bytes InterfacesReport(const std::vector<Bytes>& v4, uint32_t count)
{
    Record r;
    r.Be32(0).Be32(count);
    for (const Bytes& a : v4) r.Be16(OV_BGP_ADDR_FAMILY_IPV4).Be16(0).Raw(a).Zeros(12);
    return r.Take();
}

TEST(BgpLearnedReports, AnInterfacesReportLackingAPortAddressAsksAgain)
{
    BgpPort p(3);
    for (uint8_t last : {1, 2}) {
        EmProto_EInterfaceItem item;
        item.SetDescription("if" + std::to_string(last));
        EmProto_EIPv4AddressItem ipv4;
        ipv4.SetEnabled(true);
        const uint8_t bytes[4] = {192, 0, 2, last};
        ipv4.SetAddress(EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4));
        item.SetIPv4Item(ipv4);
        p.Interfaces().AddInterface(item);
    }
    OvOSProtocolHandler handler(&p.port, &p.stats);
    vdtest::RecordingLink link;
    handler.UseLink(&link);
    struct Case {
        const char* what;
        std::vector<Bytes> reported;
        uint32_t count;
        std::size_t requests;
    };
    const Case cases[] = {
        {"both and one more", {Ipv4(192, 0, 2, 9), Ipv4(192, 0, 2, 2), Ipv4(192, 0, 2, 1)}, 3, 0},
        {"one of them", {Ipv4(192, 0, 2, 2)}, 1, 1},
        {"a count past the report", {Ipv4(192, 0, 2, 1)}, 2, 1},
    };
    for (const Case& c : cases) {
        link.frames.clear();
        const Bytes frame = LinkFrame(OV_BGP_REPORT_INTERFACES, InterfacesReport(c.reported, c.count));
        EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, frame.data(), 4), static_cast<int>(frame.size())) << c.what;
        ASSERT_EQ(link.frames.size(), c.requests) << c.what;
        if (c.requests == 0) continue;
        // kGetInterfaces with an empty path, port number in byte 1.
        EXPECT_EQ(link.frames[0], (Bytes{OV_APP_BGP, 3, 0, 8, 0, OV_BGP_GET_INTERFACES, 0, 8, 0, 0, 0, 0})) << c.what;
    }
    EXPECT_FALSE(handler.IsWaitingForInterfaces());
}

TEST(BgpLearnedReports, APortWithoutAddressesMatchesAnyReport)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    vdtest::RecordingLink link;
    handler.UseLink(&link);
    const Bytes frame = LinkFrame(OV_BGP_REPORT_INTERFACES, InterfacesReport({}, 0));
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, frame.data(), 4), static_cast<int>(frame.size()));
    EXPECT_TRUE(link.frames.empty());
    EXPECT_TRUE(p.host.Traced("Interface tables match\n"));
}

// Against the bgpd stand-in: a CPF port's request for a neighbour range's
// IPv4 unicast routes comes back as the client's "ipv4Table".
TEST_F(BgpHandlerFixture, ACpfPortsRouteRequestIsAnsweredWithItsLearnedTable)
{
    std::string error;
    ASSERT_TRUE(bgpd.ParseState("learned 2 10.1.0.0/16 192.0.2.1\nlearned 2 10.2.3.0/24 192.0.2.2\n", error)) << error;
    testsupport::RecordingCPFScope cpf;
    BgpPort lab(12);
    lab.port.SetCPFMode();
    lab.Root();
    auto handler = lab.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(std::vector<uint32_t>{3, 2}).SerializeOut(ar);
    EmProto_eHal::EmProto_ConfigAddressFamilyId family;
    family.SetAfi(1);
    family.SetSafi(1);
    ar << std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>{family};
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.SetType(19);
    request.SetSubType(6);
    request.SetData(data);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("tcl");
    client.SetId(7);
    EXPECT_TRUE(handler->ProcessClientMessage(request, client));
    std::vector<testsupport::RecordedLearnedInfo> learned;
    ASSERT_TRUE(testsupport::Eventually([&] { return !(learned = cpf.recorder.Learned()).empty(); }));
    handler->Stop();
    EXPECT_EQ(learned[0].port, 12u);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{3, 2}));
    EXPECT_NE(learned[0].xml.find("<table name=\"ipv4Table\" numRows=\"2\" numCols=\"13\">"), std::string::npos)
        << learned[0].xml;
    EXPECT_NE(learned[0].xml.find("<col name=\"ipv4prefix\">10.2.3.0</col>"), std::string::npos);
    EXPECT_NE(learned[0].xml.find("<col name=\"iPv4NextHop\">192.0.2.2</col>"), std::string::npos);
    // A unicast answer hands its table over with both status flags as made.
    EXPECT_EQ(learned[0].flags.at("ipv4Table"), std::make_pair(true, true));
}

}  // namespace bgp_learned_reports_test
