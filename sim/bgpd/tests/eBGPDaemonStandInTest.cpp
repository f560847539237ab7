// The BGP daemon stand-in: how it reads the library's frames, what it
// keeps of each port, the reports it answers with from its state file, and
// the program its scripts start.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bgpLearnedRecords.h"
#include "eBGPDaemonStandIn.h"
#include "eFakeDaemon.h"
#include "ov_wire_bgp.h"
#include "ov_wire_frame.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EBGPDaemonStandIn;
using Bytes = std::vector<uint8_t>;

namespace {

void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

uint32_t At32(const Bytes& b, std::size_t at)
{
    return static_cast<uint32_t>(b.at(at) << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3));
}

uint16_t At16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }

// A library message: id list, then the payload.
Bytes Message(uint16_t type, const std::vector<uint32_t>& ids, const Bytes& payload)
{
    Bytes body;
    Put32(body, static_cast<uint32_t>(ids.size()));
    for (const uint32_t id : ids) Put32(body, id);
    body.insert(body.end(), payload.begin(), payload.end());
    return EBGPDaemonStandIn::Frame(0, type, body);
}

DaemonFrame AsFrame(uint8_t port, const Bytes& whole)
{
    DaemonFrame f;
    f.app = whole[0];
    f.port = port;
    f.body.assign(whole.begin() + OV_FRAME_HDR_LEN, whole.end());
    return f;
}

Bytes Client(const std::string& name, uint32_t id)
{
    Bytes record(OV_BGP_CLIENT_LEN, 0);
    std::copy(name.begin(), name.end(), record.begin());
    record[OV_BGP_CLIENT_ID + 3] = static_cast<uint8_t>(id);
    return record;
}

Bytes SummaryRequest(const std::string& stat, const Bytes& client)
{
    Bytes payload(stat.begin(), stat.end());
    payload.push_back(0);
    payload.insert(payload.end(), client.begin(), client.end());
    return Message(OV_BGP_GET_SUMMARY_STATS, {}, payload);
}

Bytes LearnedRequest(const std::vector<uint32_t>& ids, uint16_t afi, uint16_t safi)
{
    Bytes payload = Client("learned", 7);
    payload.insert(payload.end(), {static_cast<uint8_t>(afi >> 8), static_cast<uint8_t>(afi), 0,
                                   static_cast<uint8_t>(safi), 0, 0, 0, 0});
    return Message(OV_BGP_GET_LEARNED_INFO, ids, payload);
}

// The report's bytes after the frame header, message header and the four
// bytes the library skips.
constexpr std::size_t kReport = 12;

}  // namespace

TEST(BgpdStandIn, ReadsEveryFrameAndRecordsIt)
{
    EBGPDaemonStandIn daemon;
    struct Case {
        const char* name;
        Bytes frame;
        std::string line;
    };
    Bytes wrongLength = Message(OV_BGP_START, {}, {0, 1, 0, 0, 0});
    wrongLength[7] += 1;
    Bytes tooManyIds = Message(OV_BGP_ENABLE, {1}, {});
    tooManyIds[11] = 2;
    const Case cases[] = {
        {"stop", Message(OV_BGP_STOP, {}, {}), "bgpd port 3 kStop ids - length 12"},
        {"enable", Message(OV_BGP_ENABLE, {3, 5}, {}), "bgpd port 3 kEnable ids 3.5 length 20"},
        {"length field", wrongLength, "bgpd port 3 malformed 000c000e000000000001000000"},
        {"id count", tooManyIds, "bgpd port 3 malformed 0007000c0000000200000001"},
        {"header cut", Bytes{6, 0, 0, 2, 0, 7}, "bgpd port 3 malformed 0007"},
        {"short summary", Message(OV_BGP_GET_SUMMARY_STATS, {}, {'a', 0}),
         "bgpd port 3 kGetSummaryStats ids - length 14 short"},
        {"unnamed type", Message(30, {3, 5}, {}), "bgpd port 3 type 30 ids 3.5 length 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(daemon.Handle(AsFrame(3, c.frame)).empty());
        EXPECT_EQ(daemon.TakeRecord(), std::vector<std::string>{c.line});
    }
}

TEST(BgpdStandIn, KeepsWhatEachPortConfigured)
{
    EBGPDaemonStandIn daemon;
    daemon.Handle(AsFrame(2, Message(OV_BGP_SET_PEER_PAIR, {3, 5}, Bytes(576, 0))));
    // The range's attributes belong to it: its type stays.
    daemon.Handle(AsFrame(2, Message(OV_BGP_SET_COMMUNITIES, {3, 5}, {0, 0, 0, 0})));
    daemon.Handle(AsFrame(2, Message(OV_BGP_SET_ROUTE_RANGE, {3, 5, 9}, Bytes(172, 0))));
    daemon.Handle(AsFrame(2, Message(OV_BGP_ENABLE, {3, 5, 9}, {})));
    daemon.Handle(AsFrame(2, Message(OV_BGP_SET_PEER_PAIR, {3, 6}, Bytes(576, 0))));
    daemon.Handle(AsFrame(2, Message(OV_BGP_DISABLE, {3, 6}, {})));
    daemon.Handle(AsFrame(4, Message(OV_BGP_SET_PEER_PAIR, {3, 5}, Bytes(576, 0))));
    EXPECT_EQ(daemon.Configured(2), (std::vector<std::string>{"3.5 kSetPeerPair set", "3.5.9 kSetRouteRange on",
                                                              "3.6 kSetPeerPair off"}));
    daemon.Handle(AsFrame(2, Message(OV_BGP_CLEAR, {3, 5}, {})));
    EXPECT_EQ(daemon.Configured(2), std::vector<std::string>{"3.6 kSetPeerPair off"}) << "a clear takes the subtree";
    daemon.Handle(AsFrame(2, Message(OV_BGP_CLEAR, {}, {})));
    EXPECT_TRUE(daemon.Configured(2).empty()) << "an empty path clears the port";
    EXPECT_EQ(daemon.Configured(4), std::vector<std::string>{"3.5 kSetPeerPair set"}) << "other ports keep theirs";
    DaemonFrame detach;
    detach.app = OV_APP_CONTROL;
    detach.port = 4;
    detach.body = {0, 0, kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 0, 0, 0, 0};
    daemon.Handle(detach);
    EXPECT_TRUE(daemon.Configured(4).empty());
}

TEST(BgpdStandIn, AnswersSummaryStatisticsFromItsState)
{
    EBGPDaemonStandIn daemon;
    const Bytes client = Client("stats", 9);
    // Without a state: zeros, 0.0.0.0 and "Idle" (0).
    std::vector<Bytes> out = daemon.Handle(AsFrame(1, SummaryRequest("1.2.3", client)));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), 840u) << "frame header, message header, 4 bytes, the 828-byte record";
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_TYPE), OV_BGP_REPORT_SUMMARY_STATS);
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_LENGTH), 836);
    EXPECT_EQ(out[0][1], 1) << "to the asking port";
    EXPECT_EQ(At32(out[0], kReport + 444), 0u);
    EXPECT_EQ(At32(out[0], kReport + 96), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0][kReport + 472])), "1.2.3");
    EXPECT_EQ(Bytes(out[0].begin() + kReport + 596, out[0].begin() + kReport + 728), client);

    std::string error;
    ASSERT_TRUE(daemon.ParseState("stat 1 messagesSent 17  # counters\n"
                                  "stat 1 ourAS 65001\n"
                                  "address 1 our 10.0.0.1\n"
                                  "address 1 peer 2001:db8::2\n"
                                  "peer 1 Established\n",
                                  error))
        << error;
    out = daemon.Handle(AsFrame(1, SummaryRequest("x", client)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At32(out[0], kReport + 96), 17u);
    EXPECT_EQ(At32(out[0], kReport + 40), 65001u);
    EXPECT_EQ(At32(out[0], kReport + 444), 6u);
    EXPECT_EQ(Bytes(out[0].begin() + kReport, out[0].begin() + kReport + 8), (Bytes{0, 0, 0, 0, 10, 0, 0, 1}));
    EXPECT_EQ(Bytes(out[0].begin() + kReport + 20, out[0].begin() + kReport + 26), (Bytes{0, 1, 0, 0, 0x20, 0x01}));
    EXPECT_EQ(At32(daemon.Handle(AsFrame(2, SummaryRequest("x", client)))[0], kReport + 96), 0u)
        << "another port's statistics are its own";
}

TEST(BgpdStandIn, StateFileRefusesWhatItCannotRead)
{
    const char* bad[] = {"stat 1 nosuch 3",     "stat 300 ourAS 1",   "stat 1 ourAS 4294967296",
                         "address 1 our 1.2.3", "address 1 mine 1.2.3.4", "peer 1 Dancing",
                         "interface x",          "route 3.5 10.0.0.0/33", "route 3..5 10.0.0.0/8",
                         "cpf 3.5 abc",          "bogus",              "learned 3.5 10.0.0.0/33 1.1.1.1",
                         "learned 3.5 10.0.0.0/8 2001:db8::1", "learned 3.5 10.0.0.0/8"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EBGPDaemonStandIn daemon;
        std::string error;
        EXPECT_FALSE(daemon.ParseState(std::string("interface 1.1.1.1\n") + line + "\n", error));
        EXPECT_EQ(error, std::string("line 2: ") + line);
    }
}

TEST(BgpdStandIn, AnswersInterfacesLearnedRoutesAndLabels)
{
    EBGPDaemonStandIn daemon;
    std::string error;
    ASSERT_TRUE(daemon.ParseState("interface 20.0.0.1\ninterface 20.0.0.2\n"
                                  "route 3.5.9 10.1.0.0/16\nroute 3.5.9 10.1.128.0/17\nroute 3.6 10.9.0.0/16\n"
                                  "cpf 3.7 0102 03\n",
                                  error))
        << error;
    std::vector<Bytes> out = daemon.Handle(AsFrame(1, Message(OV_BGP_GET_INTERFACES, {}, {})));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_TYPE), OV_BGP_REPORT_INTERFACES);
    EXPECT_EQ(At32(out[0], kReport), 2u);
    ASSERT_EQ(out[0].size(), kReport + 4 + 40);
    EXPECT_EQ(Bytes(out[0].begin() + kReport + 4, out[0].begin() + kReport + 12), (Bytes{0, 0, 0, 0, 20, 0, 0, 1}));

    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5, 9}, 1, 1)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_TYPE), OV_BGP_REPORT_RECEIVED_ROUTES);
    const std::size_t r = 8 + 4 + OV_BGP_CLIENT_LEN;  // report after its two u16 values and the client
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0][12])), "learned");
    EXPECT_EQ(At32(out[0], r), 3u);
    EXPECT_EQ(At32(out[0], r + 12), 9u);
    EXPECT_EQ(At16(out[0], r + 16), 1) << "AFI";
    EXPECT_EQ(At16(out[0], r + 18), 1) << "SAFI";
    EXPECT_EQ(At32(out[0], r + 20), 0u) << "kind 0: prefixes";
    EXPECT_EQ(At32(out[0], r + 24), 2u);
    EXPECT_EQ(Bytes(out[0].begin() + r + 28, out[0].end()), (Bytes{0, 16, 10, 1, 0, 17, 10, 1, 128}));
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_LENGTH), out[0].size() - 4);

    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 7}, 1, 128)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], EBGPDaemonStandIn::Frame(1, OV_BGP_CPF_LEARNED_INFO, {1, 2, 3})) << "the raw CPF frame";

    // Install of two IPv4 ranges: the status carries them back.
    Bytes labels = Client("labels", 4);
    const Bytes fixed = {0, 0, 0, 42, 0, 1, 0, 0, 0, 5, 0, 6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    labels.insert(labels.end(), fixed.begin(), fixed.end());
    const Bytes entries = {10, 0, 0, 0, 0, 24, 0, 3, 0, 1, 11, 0, 0, 0, 0, 16, 0, 1, 0, 1};
    labels.insert(labels.end(), entries.begin(), entries.end());
    out = daemon.Handle(AsFrame(1, Message(OV_BGP_INSTALL_LABELS, {3, 5}, labels)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At16(out[0], OV_BGP_OFF_TYPE), OV_BGP_LABEL_INSTALL_STATUS);
    const std::size_t s = 8 + OV_BGP_CLIENT_LEN;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0][8])), "labels");
    EXPECT_EQ(Bytes(out[0].begin() + s, out[0].end()),
              (Bytes{0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5,             // ids
                     0, 0, 0, 42, 0, 1, 0, 1, 0, 5, 0, 2, 0, 6, 0, 0,  // value, family, op, value, count, byte
                     0, 0, 0, 0,                                        // installed
                     10, 0, 0, 0, 0, 24, 0, 3, 11, 0, 0, 0, 0, 16, 0, 1}));
    const std::vector<std::string> record = daemon.TakeRecord();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0], "bgpd port 1 kGetInterfaces ids - length 12 answered kReportInterfaces");
    EXPECT_EQ(record[3], "bgpd port 1 kInstallLabels ids 3.5 length 196 answered kLabelInstallStatus");
}

// The program its scripts start answers over TCP.
// A CPF port's request of a family answered with its learned unicast
// records: the answer as the library's learned information reads it.
TEST(BgpdStandIn, AnswersLearnedUnicastRecordsOfTheFamilyAsked)
{
    EBGPDaemonStandIn daemon;
    std::string error;
    ASSERT_TRUE(daemon.ParseState("learned 3.5 10.1.0.0/16 192.0.2.1\nlearned 3.5 2001:db8::/32 2001:db8::1\n", error))
        << error;
    std::vector<Bytes> out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5}, 1, 1)));
    ASSERT_EQ(out.size(), 1u);
    const Bytes answer(out[0].begin() + 8, out[0].end());
    bgplearned_records::UnicastRoute route;
    route.prefix = {10, 1};
    route.prefixBits = 16;
    route.nextHop = {192, 0, 2, 1};
    route.localPref = 100;
    EXPECT_EQ(answer, bgplearned_records::LearnedAnswerFor(Client("learned", 7), 1, 1, 0, 1,
                                                           bgplearned_records::UnicastRecord(route), {3, 5}));
    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5}, 2, 1)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At16(out[0], 8 + OV_BGP_LI_OFF_IDS + 8), 2) << "AFI";
    EXPECT_EQ(At32(out[0], 8 + OV_BGP_LI_OFF_IDS + 8 + 8), 1u) << "count";
    // Every family: the first learned, IPv4.
    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5}, 0, 0)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].begin() + 8, out[0].end()),
              bgplearned_records::LearnedAnswerFor(Client("learned", 7), 1, 1, 0, 1,
                                                   bgplearned_records::UnicastRecord(route), {3, 5}));
}

// The link's attach says which ports it serves: an ordinary link's request
// is answered with the route report of the `route` lines even for a path
// that learned routes; a CPF link's in the CPF form alone, an answer of no
// records for a path that learned none.
TEST(BgpdStandIn, AnswersInTheFormOfTheLinksAttach)
{
    EBGPDaemonStandIn daemon;
    std::string error;
    ASSERT_TRUE(daemon.ParseState("learned 3.5 10.1.0.0/16 192.0.2.1\nroute 3.5 10.9.0.0/16\nroute 3.6 10.8.0.0/16\n",
                                  error))
        << error;
    auto attach = [&](uint8_t cpf) {
        DaemonFrame f;
        f.app = OV_APP_CONTROL;
        f.body = {0, 0, OV_MSG_ATTACH, 0, 0, cpf, 0, 0};
        EXPECT_TRUE(daemon.Handle(f).empty());
    };
    // The report's count and prefixes behind the client, the path of two
    // ids, AFI, SAFI and flags.
    const std::size_t r = 8 + 4 + OV_BGP_CLIENT_LEN + 4 + 8 + 8;
    attach(0);
    std::vector<Bytes> out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5}, 1, 1)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(At32(out[0], r), 1u) << "one route line";
    EXPECT_EQ(Bytes(out[0].begin() + r + 4, out[0].end()), (Bytes{0, 16, 10, 9})) << "the route line's prefix";

    attach(1);
    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 6}, 0, 0)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].begin() + 8, out[0].end()),
              bgplearned_records::LearnedAnswerFor(Client("learned", 7), 1, 1, 0, 0, {}, {3, 6}));
    out = daemon.Handle(AsFrame(1, LearnedRequest({3, 5}, 1, 128)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].begin() + 8, out[0].end()),
              bgplearned_records::LearnedAnswerFor(Client("learned", 7), 1, 128, 0, 0, {}, {3, 5}))
        << "nothing learned of the family";
}

TEST(BgpdStandIn, TheProgramThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bgpd"};
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "bgpd";
    const std::string state = (std::filesystem::path(temporary.Path()) / "bgpd.state").string();
    std::ofstream(state) << "interface 20.0.0.9\n";
    ASSERT_TRUE(EmProto_Sim::InstallBgpdScripts(temporary.Path(), "bgpd", PROTOEMU_BGPD_BINARY, 0, state));
    const int tcp = EmProto_Sim::StartInstalledStandIn(temporary.Path(), "bgpd", "bgpd");
    ASSERT_GT(tcp, 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    timeval bound{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(tcp));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    Bytes ask = Message(OV_BGP_GET_INTERFACES, {}, {});
    ask[1] = 6;
    ASSERT_EQ(::send(fd, ask.data(), ask.size(), 0), static_cast<ssize_t>(ask.size()));
    Bytes answer(kReport + 24);
    std::size_t got = 0;
    while (got < answer.size()) {
        const ssize_t n = ::recv(fd, answer.data() + got, answer.size() - got, 0);
        ASSERT_GT(n, 0) << "the interfaces report";
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    EXPECT_EQ(answer[1], 6);
    EXPECT_EQ(At16(answer, OV_BGP_OFF_TYPE), OV_BGP_REPORT_INTERFACES);
    EXPECT_EQ(Bytes(answer.begin() + kReport + 4, answer.begin() + kReport + 12), (Bytes{0, 0, 0, 0, 20, 0, 0, 9}));
    EXPECT_TRUE(testsupport::Eventually([&] {
        return EmProto_Sim::ReadTextFile((dir / "record.log").string())
                   .find("bgpd port 6 kGetInterfaces ids - length 12 answered kReportInterfaces\n") != std::string::npos;
    }));
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
}
