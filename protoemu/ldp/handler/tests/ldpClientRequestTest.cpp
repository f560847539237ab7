// The LDP handler's client requests on a fake ldpd: request ids per
// client and object, duplicates, the empty answers, the daemon's answers in
// parts reaching the client that asked, the requests of an interface that
// goes down or of a handler that stops, and the client's enable command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eDaemonClientBodies.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eInterfaceTable.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "learnedRelayGolden.h"
#include "recordingCPFMessaging.h"
#include "ov_wire_ldp.h"
#include "testAddress.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

namespace ldp_request_test {

using Handler = ELDPProtocolHandler;
using Bytes = std::vector<uint8_t>;
using Path = std::vector<uint32_t>;
constexpr uint8_t kMarkLevel = 3;

EmProto_eHal::EmProto_EClientID Client(const char* name, int id)
{
    EmProto_eHal::EmProto_EClientID c;
    c.SetName(name);
    c.SetId(id);
    return c;
}

// A client message: the command, its subtype and the body's archive.
template <class Write>
EmProto_eHal::EmProto_EProtocolMessage Message(uint32_t command, uint32_t subType, Write write)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    write(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.SetType(command);
    m.SetSubType(subType);
    m.SetData(data);
    return m;
}

EmProto_eHal::EmProto_EProtocolMessage PathMessage(uint32_t command, const Path& path, uint32_t subType = 4)
{
    return Message(command, subType, [&](EmProto_EArchive& ar) { EmProto_EComponentId(path).SerializeOut(ar); });
}

// One reply the port sent its host: the client, the subtype, the path and
// the bytes after it.
struct Reply {
    std::string client;
    uint32_t subType = 0;
    std::string path;
    Bytes payload;
};

std::vector<Reply> Replies(vdtest::TracedPort& port)
{
    std::vector<Reply> out;
    for (const EmProto_eHal::EmProto_EOutgoingMessage& event : port.Events()) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(event.GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
        ar >> message;
        EXPECT_EQ(message.GetType(), 5u);
        EXPECT_EQ(message.GetProtocolName(), "LDP");
        EmProto_EArchive data;
        data.SetMode(EmProto_EArchive::kModeLoading);
        data.SetBuffer(message.GetData(), false);
        EmProto_EComponentId path;
        path.SerializeIn(data);
        const EmProto_EBlob& blob = message.GetData();
        const std::size_t at = data.GetReadPosition();
        Reply r{event.GetClientId().GetName() + "/" + std::to_string(event.GetClientId().GetId()), message.GetSubType(),
                path.ToString(), Bytes(blob.GetData() + at, blob.GetData() + blob.GetSize())};
        out.push_back(r);
    }
    return out;
}

struct RequestLab : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ldp"};
    EFakeDaemon daemon;
    std::size_t seen = 0;
    vdtest::TracedPort port{5, "LDP", Handler::kThreadName, kTraceLowDebug};
    EmProto_EInterfaceTable table;
    std::unique_ptr<Handler> handler;
    const EmProto_eHal::EmProto_EClientID a = Client("gui", 1);
    const EmProto_eHal::EmProto_EClientID b = Client("script", 2);
    const Path ifacePath{0, 1, 1, 1, 1};

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), Handler::kDaemonName));
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        Handler::SetDaemonAddress("127.0.0.1", tcp);
        ELDPServer& root = Root();
        EmProto_EInterfaceItem item;
        item.SetDescription("eth1");
        const uint32_t itemId = table.AddInterface(item);
        root.SetInterfaceTable(&table);
        root.SetEnabled(true);
        root.GetRouters().AddNewWithID(1);
        ELDPRouter& router = *root.GetRouters().GetByID(1);
        router.SetRouterId(0x0A000001);
        router.SetEnabled(true);
        router.GetInterfaces().AddNewWithID(1);
        ELDPInterface& iface = *router.GetInterfaces().GetByID(1);
        iface.SetInterfaceId(itemId);
        iface.SetEnabled(true);
        handler = std::make_unique<Handler>(&port.port, nullptr);
    }
    void TearDown() override
    {
        handler.reset();
        Root().SetInterfaceTable(nullptr);
        Handler::SetDaemonAddress(Handler::kDaemonHost, Handler::kDaemonPort);
    }
    ELDPServer& Root() { return *GetLDPServer(port.port.GetProtocolServer()); }

    // The LDP messages the daemon got since the last mark: type and the
    // request id each carries.
    std::vector<std::pair<int, uint32_t>> Mark()
    {
        EEventDataLDP level(kMarkLevel, EEventDataLDP::kSetTraceLevelEvent);
        EXPECT_EQ(handler->SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before));
        std::vector<std::pair<int, uint32_t>> out;
        for (const DaemonFrame& f : before) {
            if (f.app != OV_APP_LDP || f.body.size() < 12) continue;
            const int type = f.body[4] << 8 | f.body[5];
            uint32_t id = 0;
            if (f.body.size() >= 12) id = static_cast<uint32_t>(f.body[8] << 24 | f.body[9] << 16 | f.body[10] << 8 | f.body[11]);
            out.emplace_back(type, id);
        }
        return out;
    }

    void Start()
    {
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
        Mark();
    }
};

// What the handler sends ldpd, answers its hosts and traces for the
// requests of both books, their duplicates, the daemon's answers (known and
// unknown ids), an interface that goes down and the stop, step by step.
TEST_F(RequestLab, RequestBookTranscriptIsPinned)
{
    std::string transcript;
    std::size_t replied = 0;
    const auto step = [&](const std::string& name, int result) {
        EEventDataLDP level(kMarkLevel, EEventDataLDP::kSetTraceLevelEvent);
        std::vector<DaemonFrame> before;
        if (handler->IsStarted()) {
            handler->SetTraceLevel(level);
            EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << name;
        }
        transcript += "== " + name + " -> " + std::to_string(result) + "\n" + EmProto_Sim::FrameLines(before);
        const std::vector<Reply> replies = Replies(port);
        for (; replied < replies.size(); ++replied) {
            const Reply& r = replies[replied];
            transcript += "host " + r.client + " " + std::to_string(r.subType) + " " + r.path + ":";
            for (uint8_t byte : r.payload) transcript += " " + std::to_string(byte);
            transcript += "\n";
        }
        for (const std::string& line : port.Take()) {
            if (line.find("Set Trace Message at Level") == std::string::npos && !EmProto_Sim::IsLinkStateLine(line)) {
                transcript += "trace " + line;
            }
        }
    };
    const Path routerPath{0, 1, 1};
    step("ATM before the start", handler->ProcessClientMessage(PathMessage(26, ifacePath), a));
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    step("start", 1);
    step("learned a", handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    step("learned a again", handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    step("learned b", handler->ProcessClientMessage(PathMessage(13, ifacePath), b));
    step("router learned a", handler->ProcessClientMessage(PathMessage(14, routerPath), a));
    step("ATM a", handler->ProcessClientMessage(PathMessage(26, ifacePath), a));
    step("ATM a again", handler->ProcessClientMessage(PathMessage(26, ifacePath), a));
    step("ATM b", handler->ProcessClientMessage(PathMessage(26, ifacePath), b));
    const Bytes part = {1, 2, 3};
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, false);
    step("answer 2 part", 0);
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, true);
    step("answer 2 last", 0);
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, true);
    step("answer 2 again", 0);
    handler->SendNullLearnedLabelReply(3);
    step("null answer 3", 0);
    handler->SendNullLearnedLabelReply(9);
    step("null answer 9", 0);
    const Bytes atm = {9, 8};
    handler->ServeAtmLabelReply(atm.data(), atm.size(), 1);
    step("ATM answer 1", 0);
    handler->CompleteAtmLabelRequest(1);
    step("ATM complete 1", 0);
    handler->ServeAtmLabelReply(atm.data(), atm.size(), 7);
    step("ATM answer 7", 0);
    handler->CompleteAtmLabelRequest(7);
    step("ATM complete 7", 0);
    step("learned b again", handler->ProcessClientMessage(PathMessage(13, ifacePath), b));
    step("learned a later", handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    ELDPInterface* iface = Root().GetInterface(EmProto_EComponentId(ifacePath), ELDPServer::kMatchExact);
    step("interface down", handler->EnableInterface(iface, false));
    step("interface up", handler->EnableInterface(iface, true));
    step("learned a once more", handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    step("ATM a once more", handler->ProcessClientMessage(PathMessage(26, ifacePath), a));
    handler->Stop();
    step("stop", 0);
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 0u);
    EXPECT_EQ(handler->PendingAtmLabelRequests(), 0u);
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/requestBookTranscript.txt");
}

TEST_F(RequestLab, RequestIdsPerClientAndObject)
{
    Start();
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(13, ifacePath), a)) << "a duplicate is taken";
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(13, ifacePath), b));
    EXPECT_EQ(Mark(), (std::vector<std::pair<int, uint32_t>>{{kLdpMsgLearnedLabels, 1}, {kLdpMsgLearnedLabels, 2}}))
        << "one request per client and object";
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 2u);
    EXPECT_TRUE(Replies(port).empty());

    // A three-part answer: three replies to the client that asked, the
    // request forgotten after the last.
    const Bytes part = {1, 2, 3};
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, false);
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, false);
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, true);
    handler->ServeLearnedLabelReply(part.data(), part.size(), 2, true);  // unknown by now
    const std::vector<Reply> replies = Replies(port);
    ASSERT_EQ(replies.size(), 3u);
    for (const Reply& r : replies) {
        EXPECT_EQ(r.client, "script/2");
        EXPECT_EQ(r.subType, 5u);
        EXPECT_EQ(r.path, "0.1.1.1.1");
        EXPECT_EQ(r.payload, part);
    }
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 1u);
    EXPECT_EQ(port.Count(" Error: Could not find client Id in reverse Map 2 \n"), 1);

    // The router's form.
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(14, {0, 1, 1}), a));
    EXPECT_EQ(Mark(), (std::vector<std::pair<int, uint32_t>>{{kLdpMsgLearnedLabels, 3}}));
    handler->Stop();
}

TEST_F(RequestLab, EmptyAnswers)
{
    // Before Start: the ATM request gets 02 00 00 00, nothing is sent.
    EXPECT_FALSE(handler->ProcessClientMessage(PathMessage(26, ifacePath), a));
    std::vector<Reply> replies = Replies(port);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].subType, 6u);
    EXPECT_EQ(replies[0].payload, (Bytes{2, 0, 0, 0}));
    Start();
    // An interface of a disabled router: 52 zero bytes with subtype 5.
    Root().GetRouters().GetByID(1)->SetEnabled(false);
    EXPECT_FALSE(handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    replies = Replies(port);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].subType, 5u);
    EXPECT_EQ(replies[1].path, "0.1.1.1.1");
    EXPECT_EQ(replies[1].payload, Bytes(52, 0));
    EXPECT_TRUE(Mark().empty());
    // A wrong subtype or an unknown command does nothing.
    EXPECT_FALSE(handler->ProcessClientMessage(PathMessage(13, ifacePath, 5), a));
    EXPECT_FALSE(handler->ProcessClientMessage(PathMessage(99, ifacePath), a));
    EXPECT_EQ(Replies(port).size(), 2u);
    EXPECT_EQ(port.Count("Invalid Protocol Handler Msg Received from Client\n"), 1);
    // A body that does not read is not acted on.
    EmProto_eHal::EmProto_EProtocolMessage cut = PathMessage(13, ifacePath);
    cut.SetData(EmProto_EBlob("\x05", 1));
    EXPECT_FALSE(handler->ProcessClientMessage(cut, a));
    handler->Stop();
}

// Pending requests of an interface that goes down, and all at Stop, get
// the empty answer: the daemon will not answer them.
TEST_F(RequestLab, PendingRequestsOfADisabledInterfaceOrAStoppedHandlerAreAnswered)
{
    Start();
    handler->ProcessClientMessage(PathMessage(13, ifacePath), a);
    handler->ProcessClientMessage(PathMessage(13, ifacePath), b);
    Mark();
    EXPECT_EQ(handler->EnableInterface(Root().GetInterface(EmProto_EComponentId(ifacePath), ELDPServer::kMatchExact),
                                       false),
              0);
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 0u);
    std::vector<Reply> replies = Replies(port);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].payload, Bytes(52, 0));
    EXPECT_EQ(port.Count(" Deleted ClientId from both maps 1 \n"), 1);
    EXPECT_EQ(port.Count(" Deleted ClientId from both maps 2 \n"), 1);

    handler->EnableInterface(Root().GetInterface(EmProto_EComponentId(ifacePath), ELDPServer::kMatchExact), true);
    handler->ProcessClientMessage(PathMessage(26, ifacePath), a);
    handler->ProcessClientMessage(PathMessage(13, ifacePath), a);
    const auto sent = Mark();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].first, kLdpMsgInterface) << "the disable";
    EXPECT_EQ(sent[1].first, kLdpMsgInterface) << "the enable";
    EXPECT_EQ(sent[2], (std::pair<int, uint32_t>{kLdpMsgAtmLabels, 1}));
    EXPECT_EQ(sent[3], (std::pair<int, uint32_t>{kLdpMsgLearnedLabels, 3})) << "ids keep counting";
    const Bytes atmPart = {9};
    handler->ServeAtmLabelReply(atmPart.data(), atmPart.size(), 1);
    handler->CompleteAtmLabelRequest(1);
    EXPECT_EQ(handler->PendingAtmLabelRequests(), 0u);
    handler->ProcessClientMessage(PathMessage(26, ifacePath), a);
    handler->Stop();
    replies = Replies(port);
    ASSERT_EQ(replies.size(), 5u) << "the ATM part, then both pending at Stop";
    EXPECT_EQ(replies[3].subType, 5u);
    EXPECT_EQ(replies[4].subType, 6u);
    EXPECT_EQ(replies[4].payload, (Bytes{2, 0, 0, 0}));
}

TEST_F(RequestLab, TheClientsEnableCommand)
{
    Start();
    auto command = [&](bool on) {
        return Message(57, 4, [&](EmProto_EArchive& ar) {
            EmProto_EComponentId(Path{0, 1, 1}).SerializeOut(ar);
            ar << on;
        });
    };
    EXPECT_TRUE(handler->ProcessClientMessage(command(false), a));
    EXPECT_EQ(Mark(), (std::vector<std::pair<int, uint32_t>>{{kLdpMsgRouter, 0x01000000}}));
    EXPECT_TRUE(handler->ProcessClientMessage(command(true), a));
    const auto sent = Mark();
    ASSERT_EQ(sent.size(), 2u) << "the router, then its interface";
    EXPECT_EQ(sent[0].first, kLdpMsgRouter);
    EXPECT_EQ(sent[1].first, kLdpMsgInterface);
    EXPECT_TRUE(Replies(port).empty()) << "nothing is answered";
    handler->Stop();
}

// Install labels: 221 ranges go in two messages (220 and one); the answer
// reaches each client that asked with the handle, the last part ends it.
TEST_F(RequestLab, InstallLabels)
{
    Start();
    auto install = [&](uint32_t handle, std::size_t count) {
        return Message(38, 4, [&](EmProto_EArchive& ar) {
            EmProto_EComponentId(ifacePath).SerializeOut(ar);
            ar << handle;
            std::vector<EmProto_eHal::BasicIPRouteRange> ranges(count);
            for (auto& r : ranges) {
                r.SetFirstAddress(testsupport::Ip("20.0.0.0"));
                r.SetPrefixLength(24);
                r.SetCount(1);
            }
            ar << ranges;
        });
    };
    EXPECT_TRUE(handler->ProcessClientMessage(install(7, 221), a));
    ASSERT_TRUE(daemon.WaitForFrames(seen + 2));
    std::vector<std::size_t> sizes;
    for (const DaemonFrame& f : daemon.Frames()) {
        if (f.app == OV_APP_LDP && f.body.size() >= 6 && (f.body[4] << 8 | f.body[5]) == kLdpMsgInstallLabels) {
            sizes.push_back(f.body.size() + OV_FRAME_HDR_LEN);
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1800, 48})) << "220 entries, then one";
    EXPECT_TRUE(handler->ProcessClientMessage(install(7, 1), b));
    // An interface that is not up: no answer at all.
    Root().GetRouters().GetByID(1)->SetEnabled(false);
    EXPECT_FALSE(handler->ProcessClientMessage(install(8, 1), b));
    EXPECT_EQ(port.Count("Component is not enabled.\n"), 1);
    Root().GetRouters().GetByID(1)->SetEnabled(true);

    // The daemon's record: the head the codec converted, then port order.
    Bytes body(28 + 8, 0);
    body[12] = 1;  // interface 1
    body[16] = 1;  // router 1
    body[22] = 0;  // part 0
    body[24] = 1;  // of one part
    const Bytes entry = {20, 0, 0, 0, 0, 24, 0, 5};
    std::copy(entry.begin(), entry.end(), body.begin() + 28);
    ELDPCodecOwner::InstallLabelsReply head;
    head.handle = 7;
    head.wordB = 3;  // claims more entries than the body holds
    handler->ServeInstalledLabels(head, body.data(), body.size());
    const std::vector<Reply> replies = Replies(port);
    ASSERT_EQ(replies.size(), 2u) << "both clients that used handle 7";
    EXPECT_EQ(replies[0].subType, 7u);
    EXPECT_EQ(replies[0].path, "0.1.1.1.1");
    handler->ServeInstalledLabels(head, body.data(), body.size());
    EXPECT_EQ(Replies(port).size(), 2u) << "the last part forgot the handle";
    handler->ServeInstalledLabels(head, body.data(), 27);
    handler->Stop();
}

// MAC flush walks: each path flushes what it names, and the walk stops at
// the first path of no flushable kind.
TEST_F(RequestLab, MacFlushWalks)
{
    ELDPRouter& router = *Root().GetRouters().GetByID(1);
    router.SetL2ParamFlag(true);
    router.GetL2InterfaceRanges().AddNewWithID(1);
    EVPN::ConfigL2InterfaceRange& l2 = *router.GetL2InterfaceRanges().GetByID(1);
    l2.SetEnabled(true);
    for (uint32_t id : {1u, 2u}) {
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(testsupport::Ip("10.9.8.7"));
        vc.SetVcId(100 * id);
        vc.SetEnabled(true);
        l2.GetVCRanges().AddCopyWithID(id, vc);
    }
    l2.GetVCRanges().GetByID(2)->GetVplsMacRanges().AddNewWithID(1);
    Start();
    auto flush = [&](uint32_t command, const std::vector<Path>& paths) {
        return Message(command, 5, [&](EmProto_EArchive& ar) {
            std::vector<EmProto_EComponentId> ids;
            for (const Path& p : paths) ids.emplace_back(p);
            ar << ids;
        });
    };
    auto flushes = [&] {
        std::size_t n = 0;
        for (const auto& [type, id] : Mark()) n += type == kLdpMsgFlushMac ? 1 : 0;
        return n;
    };
    const Path vc1{0, 1, 1, 6, 1, 3, 1}, vc2Mac{0, 1, 1, 6, 1, 3, 2, 17, 1}, l2Path{0, 1, 1, 6, 1};
    // The VC range, then an unknown path: the walk stops there.
    EXPECT_FALSE(handler->ProcessClientMessage(flush(21, {vc1, {0, 1, 9}, l2Path}), a));
    EXPECT_EQ(flushes(), 1u) << "the VC range without MAC ranges: the empty-MAC flush";
    EXPECT_EQ(port.Count("Flush VPLS Macs for Invalid ComponentId 0.1.9\n"), 1);
    // A VPLS MAC range's own path; the whole L2 range's VC ranges.
    EXPECT_TRUE(handler->ProcessClientMessage(flush(21, {vc2Mac}), a));
    EXPECT_EQ(flushes(), 1u);
    EXPECT_TRUE(handler->ProcessClientMessage(flush(24, {l2Path}), a));
    EXPECT_EQ(flushes(), 2u) << "each VC range's empty-MAC flush";
    EXPECT_FALSE(handler->ProcessClientMessage(flush(24, {}), a)) << "an empty list";
    // A list cut short, wherever, flushes nothing.
    const EmProto_EBlob whole = flush(24, {l2Path}).GetData();
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::EveryCut(
             std::string(reinterpret_cast<const char*>(whole.GetData()), whole.GetSize()))) {
        SCOPED_TRACE(c.what);
        EmProto_eHal::EmProto_EProtocolMessage m = flush(24, {});
        m.SetData(c.body);
        EXPECT_EQ(handler->ProcessClientMessage(m, a), c.whole);
        EXPECT_EQ(flushes(), c.whole ? 2u : 0u);
    }
    EXPECT_TRUE(Replies(port).empty()) << "flushes get no reply";
    handler->Stop();
}

// A request that ends before its last field, or inside it, is not acted
// on: nothing goes to ldpd and the client gets no answer; the whole one
// goes as before. A router's disable, an interface's learned labels, an
// install of labels.
TEST_F(RequestLab, ARequestCutShortIsNotActedOn)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    Start();
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(1);
    ranges[0].SetFirstAddress(testsupport::Ip("20.0.0.0"));
    ranges[0].SetPrefixLength(24);
    ranges[0].SetCount(1);
    struct Row {
        uint32_t command;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        int sent;  // by the whole request
    };
    const Row rows[] = {
        {57, EmProto_DaemonKitTest::SwitchOffBodies({0, 1, 1}), kLdpMsgRouter},
        {13, EmProto_DaemonKitTest::PathBodies(ifacePath), kLdpMsgLearnedLabels},
        {38, FieldBodies({PathText(ifacePath), Text(uint32_t{7}), Text(ranges)}), kLdpMsgInstallLabels},
    };
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.command) + " " + c.what);
            const std::size_t replies = Replies(port).size();
            EmProto_eHal::EmProto_EProtocolMessage m = PathMessage(row.command, ifacePath);
            m.SetData(c.body);
            EXPECT_EQ(handler->ProcessClientMessage(m, a), c.whole);
            std::vector<int> types;
            for (const auto& [type, id] : Mark()) types.push_back(type);
            EXPECT_EQ(types, c.whole ? std::vector<int>{row.sent} : std::vector<int>{});
            EXPECT_EQ(Replies(port).size(), replies);
            // The router comes back for the next row.
            if (row.command == 57 && c.whole) {
                handler->ProcessClientMessage(Message(57, 4, [](EmProto_EArchive& ar) {
                    EmProto_EComponentId(Path{0, 1, 1}).SerializeOut(ar);
                    ar << true;
                }), a);
                Mark();
            }
        }
    }
    handler->Stop();
}

// ---- the daemon's answers, as the link hands them to the handler ----------------

// An answer frame of the daemon for the port: both headers, then the body.
Bytes AnswerFrame(uint16_t type, const Bytes& body)
{
    const std::size_t total = OV_LDP_HEAD_LEN + body.size();
    Bytes f = {OV_APP_LDP, 5, static_cast<uint8_t>((total - 4) >> 8), static_cast<uint8_t>(total - 4), 1, 0, 0, 0,
               static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), static_cast<uint8_t>(body.size() >> 8),
               static_cast<uint8_t>(body.size())};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

void Put32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A learned-labels answer of `count` IPv4 entries (12 bytes each) from
// `start` of `total`.
Bytes LearnedAnswer(uint32_t id, uint8_t db, uint8_t flags, uint32_t total, uint32_t start, uint16_t count)
{
    Bytes b(68 + 12 * count, 0);
    Put32(b, 0, id);
    Put32(b, 4, 1);
    Put32(b, 8, 1);
    b[12] = 1;
    b[13] = db;
    b[14] = flags;
    Put32(b, 56, total);
    Put32(b, 60, start);
    b[64] = static_cast<uint8_t>(count >> 8);
    b[65] = static_cast<uint8_t>(count);
    for (uint16_t e = 0; e < count; ++e) {
        const std::size_t at = 68 + 12 * e;
        b[at] = 1;
        b[at + 1] = 24;
        b[at + 3] = 4;
        Put32(b, at + 4, 16 + e);
        Put32(b, at + 8, 0x14010100 + (static_cast<uint32_t>(e) << 8));
    }
    return b;
}

TEST_F(RequestLab, TheDaemonsAnswersReachTheClientThatAsked)
{
    Start();
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(13, ifacePath), a));
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(26, ifacePath), b));
    Mark();
    const auto deliver = [&](uint16_t type, const Bytes& body) {
        const Bytes f = AnswerFrame(type, body);
        return handler->HandleOvMsg(OV_APP_LDP, f.data(), OV_FRAME_HDR_LEN);
    };
    // Learned labels in three parts; only the third is the last.
    const std::vector<Bytes> parts = {LearnedAnswer(1, 1, 0, 5, 0, 2), LearnedAnswer(1, 3, 0, 5, 2, 2),
                                      LearnedAnswer(1, 1, 0, 5, 4, 1)};
    for (const Bytes& part : parts) EXPECT_EQ(deliver(kLdpMsgLearnedLabels, part), 0);
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 0u);
    std::vector<Reply> replies = Replies(port);
    ASSERT_EQ(replies.size(), 3u);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].client, "gui/1");
        EXPECT_EQ(replies[i].subType, 5u);
        EXPECT_EQ(replies[i].path, "0.1.1.1.1");
        EXPECT_EQ(replies[i].payload, Bytes(parts[i].begin() + 16, parts[i].end()));
    }
    // ATM labels: a part, the last part, then a part of an answer that is
    // over, dropped.
    Bytes atm(17, 0);
    Put32(atm, 0, 1);
    atm[12] = 1;
    atm[16] = 0x77;
    EXPECT_EQ(deliver(kLdpMsgAtmLabels, atm), 0);
    atm[12] = 2;
    EXPECT_EQ(deliver(kLdpMsgAtmLabels, atm), 0);
    EXPECT_EQ(handler->PendingAtmLabelRequests(), 0u);
    EXPECT_EQ(deliver(kLdpMsgAtmLabels, atm), 0);
    replies = Replies(port);
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[3].client, "script/2");
    EXPECT_EQ(replies[3].subType, 6u);
    EXPECT_EQ(replies[3].payload, (Bytes{1, 0, 0, 0, 0x77}));
    EXPECT_EQ(replies[4].payload, (Bytes{2, 0, 0, 0, 0x77}));
    EXPECT_EQ(port.Count(" Error: Could not find client Id in reverse Map 1 \n"), 1);

    // A DB code of no learned labels: the empty answer, the request gone.
    EXPECT_TRUE(handler->ProcessClientMessage(PathMessage(13, ifacePath), b));
    EXPECT_EQ(deliver(kLdpMsgLearnedLabels, LearnedAnswer(2, 2, 0, 0, 0, 0)), 0);
    replies = Replies(port);
    ASSERT_EQ(replies.size(), 6u);
    EXPECT_EQ(replies[5].client, "script/2");
    EXPECT_EQ(replies[5].payload, Bytes(52, 0));
    EXPECT_EQ(handler->PendingLearnedLabelRequests(), 0u);

    // A status answer is only traced.
    Bytes status(8, 0);
    Put32(status, 4, 1);
    EXPECT_EQ(deliver(kLdpMsgRouter, status), 0);
    EXPECT_EQ(port.Count("Rtr 1 Op Code Enable, Successfully Processed\n"), 1);
    EXPECT_EQ(Replies(port).size(), 6u);
    handler->Stop();
}

TEST_F(RequestLab, AnAnswerForTrafficGoesToTheCpfSide)
{
    testsupport::RecordingCPFScope cpf;
    Start();
    const Bytes f = AnswerFrame(kLdpMsgLearnedLabels, LearnedAnswer(9, 0, 2, 2, 0, 2));
    EXPECT_EQ(handler->HandleOvMsg(OV_APP_LDP, f.data(), OV_FRAME_HDR_LEN), 0);
    const std::vector<testsupport::RecordedLearnedInfo> learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(learned[0].protocol, 4);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(learned[0].port, port.port.GetPortNumber());
    EXPECT_EQ(learned[0].firstWord, 3);
    EXPECT_EQ(learned[0].secondWord, 1);
    EXPECT_EQ(learned[0].last, 1);
    EXPECT_NE(learned[0].xml.find("ipv4FECTable"), std::string::npos);
    EXPECT_TRUE(Replies(port).empty()) << "nothing for a client";
    handler->Stop();
}

}  // namespace ldp_request_test
