// Client messages of the RSVP-TE handler: the label dump in chunks with its
// end marker, the install and remove replies, the pending install requests
// by client and key, the events posted for 51, 52 and 53, the traces of the
// other types and bodies that do not read. Replies are read back from the
// port's host record.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "eDaemonClientBodies.h"
#include "eEventListener.h"
#include "eFakeNSMServer.h"
#include "eInterfaceTable.h"
#include "eNSMInterface.h"
#include "eNSMSendRecvThread.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "eStateMachineEvent.h"
#include "hostReplies.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

using EmProto_eHal::BasicIPRouteRange;
using ERSVP::ConfigLabelTable;
using ERSVP::ProtocolHandler;
using rsvphandler::PortLab;
using rsvphandler::Range;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;

EmProto_eHal::EmProto_EClientID Client(const char* name, int id = 1)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    return client;
}

EmProto_eHal::EmProto_EProtocolMessage Message(uint32_t type, uint32_t subType, const EmProto_EBlob& data)
{
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.Set(type, data);
    m.SetSubType(subType);
    return m;
}

EmProto_eHal::EmProto_EProtocolMessage PathMessage(uint32_t type, uint32_t subType,
                                                   const std::vector<uint32_t>& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    return Message(type, subType, data);
}

EmProto_eHal::EmProto_EProtocolMessage InstallMessage(uint32_t type, const std::vector<uint32_t>& pair, uint32_t key,
                                                      const BasicIPRouteRange& sender,
                                                      const std::vector<BasicIPRouteRange>& endPoints)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(pair).SerializeOut(ar);
    ar << key;
    sender.SerializeOut(ar);
    ar << endPoints;
    EmProto_EBlob data;
    ar.GetBlob(data);
    return Message(type, ProtocolHandler::kClientSubType, data);
}

std::string Text(const BasicIPRouteRange& r)
{
    return r.GetFirstAddress().ToString() + "x" + std::to_string(r.GetCount()) + "/" +
           std::to_string(r.GetPrefixLength());
}

// One reply the host got: its message header and its body's archive.
struct Reply {
    std::string client;
    uint32_t type = 0;
    uint32_t subType = 0;
    std::string protocol;
    EmProto_EBlob body;
};

// The replies the host got since the last call (`seen` counts those read).
std::vector<Reply> Replies(EmProto_SimHost::PortRecord& host, size_t& seen)
{
    std::vector<Reply> out;
    const std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events = host.Events();
    for (size_t i = seen; i < events.size(); ++i) {
        EmProto_eHal::EmProto_EOutgoingProtocolMessage pm;
        testsupport::ReadArchived(pm, events[i].GetData());
        out.push_back({events[i].GetClientId().GetName(), pm.GetType(), pm.GetSubType(), pm.GetProtocolName(),
                       pm.GetData()});
    }
    seen = events.size();
    return out;
}

// The body of a reply of type 5 from RSVP, to be read.
EmProto_EArchive Body(const Reply& reply, uint32_t subType)
{
    EXPECT_EQ(reply.type, 5u);
    EXPECT_EQ(reply.subType, subType);
    EXPECT_EQ(reply.protocol, "RSVP");
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(reply.body, false);
    return ar;
}

// A label table chunk reply: "<requested path>|<table path>|<entries>".
std::string ReadChunk(const Reply& reply)
{
    EmProto_EArchive ar = Body(reply, 5);
    EmProto_EComponentId requested;
    requested.SerializeIn(ar);
    ConfigLabelTable table;
    table.SerializeIn(ar);
    return requested.ToString() + "|" + table.GetComponentId().ToString() + "|" +
           std::to_string(table.GetEntryCount());
}

// An install reply: "<pair> key <key> flag <flag> sender <range> [<ranges>]".
std::string ReadInstallReply(const Reply& reply)
{
    EmProto_EArchive ar = Body(reply, 7);
    EmProto_EComponentId pair;
    pair.SerializeIn(ar);
    uint32_t key = 0;
    uint16_t flag = 0;
    ar >> key >> flag;
    BasicIPRouteRange sender;
    sender.SerializeIn(ar);
    std::vector<BasicIPRouteRange> remaining;
    ar >> remaining;
    std::string out = pair.ToString() + " key " + std::to_string(key) + " flag " + std::to_string(flag) +
                      " sender " + Text(sender) + " [";
    for (const BasicIPRouteRange& r : remaining) out += " " + Text(r);
    return out + " ]";
}

// What reached one recorder, kept beyond its deletion.
struct Seen {
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

// Keeps the type and the head range id of what reaches it; a delete (7)
// ends it and takes it out of the registry, as the state machines do.
class Recorder : public EEventListener {
public:
    Recorder(std::shared_ptr<Seen> seen, std::function<void()> unregister)
        : m_seen(std::move(seen)), m_unregister(std::move(unregister))
    {
    }
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == ProtocolHandler::kEventDelete) {
            m_unregister();
            return false;
        }
        std::string text = std::to_string(event.GetType());
        if (auto* data = dynamic_cast<EEventDataSenderRange*>(event.GetData())) {
            text += "/" + std::to_string(data->GetId());
        }
        std::lock_guard<std::mutex> guard(m_seen->lock);
        m_seen->events.push_back(text);
        return true;
    }
    void* GetEventKey(uint32_t) override { return this; }

private:
    std::shared_ptr<Seen> m_seen;
    std::function<void()> m_unregister;
};

class RSVPClientMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        lab.Root().SetEnabled(true);
        EmProto_EInterfaceItem item;
        item.SetEnabled(true);
        item.SetDescription(kInterface);
        handle = interfaces.AddInterface(item);
        lab.Root().SetInterfaceTable(&interfaces);
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(V4(10, 0, 0, 1));
        pair.SetNeighborAddress(V4(10, 0, 0, 2));
        pairId = lab.Root().AddNeighborPair(pair);
        Pair().SetInterfaceHandle(handle);
        Pair().SetEnabled(true);
    }
    void TearDown() override
    {
        h.reset();
        server.Stop();
    }
    void StartHandler(bool optionA)
    {
        lab.Root().SetNSMServiceFlag(optionA);
        h = std::make_unique<SizedHandler>(&lab.port, &lab.stats);
        h->Start();
        ASSERT_FALSE(h->GetOptionFlagA() != optionA);
    }
    ERSVPConfigNeighborPair& Pair() { return *lab.Root().GetNeighborPairs().GetByID(pairId); }
    static void Fill(ConfigLabelTable& table, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int32_t entry = table.AllocateEntry();
            table.SetSource(entry, V4(1, 1, 1, 1), static_cast<uint32_t>(i));
            table.SetDestination(entry, V4(2, 2, 2, 2), 7);
            table.SetLabel(entry, 1000 + static_cast<uint32_t>(i));
        }
    }

    static constexpr const char* kInterface = "port6-if1";
    static constexpr uint32_t kSystemIndex = 7;

    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab{6};
    EmProto_EInterfaceTable interfaces;
    uint32_t handle = 0;
    uint32_t pairId = 0;
    std::unique_ptr<SizedHandler> h;
    size_t seen = 0;  // replies read so far
};

TEST_F(RSVPClientMessages, ALabelDumpSendsTheRelatedTablesInChunksOf1500AndThenTheEndMarker)
{
    StartHandler(true);
    ERSVP::NeighborLabelTables& tables = h->GetPairLabelTables(Pair());
    Fill(tables.GetClientTable(), 3000);
    Fill(tables.GetServerTable(), 2);
    const std::string p = std::to_string(pairId);
    struct Case {
        std::vector<uint32_t> path;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        // The pair matches both tables, a path below one table that table;
        // the last reply, an empty table with the requested path, ends it.
        {{pairId}, {p + "|" + p + ".1|1500", p + "|" + p + ".1|1500", p + "|" + p + ".2|2", p + "|" + p + "|0"}},
        {{pairId, 1}, {p + ".1|" + p + ".1|1500", p + ".1|" + p + ".1|1500", p + ".1|" + p + ".1|0"}},
        {{pairId, 2, 7}, {p + ".2.7|" + p + ".2|2", p + ".2.7|" + p + ".2.7|0"}},
        {{pairId + 1}, {std::to_string(pairId + 1) + "|" + std::to_string(pairId + 1) + "|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EmProto_EComponentId(c.path).ToString());
        EXPECT_TRUE(h->ProcessClientMessage(PathMessage(23, 4, c.path), Client("dump")));
        std::vector<std::string> got;
        for (const Reply& r : Replies(lab.host, seen)) {
            EXPECT_EQ(r.client, "dump");
            got.push_back(ReadChunk(r));
        }
        EXPECT_EQ(got, c.chunks);
    }
    EXPECT_TRUE(lab.host.Traced("RSVP ProtocolHandler: Received GetRSVPLabels Message\n"));
    // Another subtype dumps nothing.
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(23, 2, {pairId}), Client("dump")));
    EXPECT_FALSE(h->ProcessGetRSVPLabels(PathMessage(23, 2, {pairId}), Client("dump")));
    EXPECT_TRUE(Replies(lab.host, seen).empty());
}

TEST_F(RSVPClientMessages, ADumpWhileTheHandlerStopsSeesTheTablesWholeOrNotAtAll)
{
    StartHandler(true);
    Fill(h->GetPairLabelTables(Pair()).GetClientTable(), 2000);
    constexpr int kDumps = 40;
    std::atomic<bool> go{false};
    std::thread dumper([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kDumps; ++i) h->ProcessClientMessage(PathMessage(23, 4, {pairId}), Client("dump"));
    });
    go = true;
    h->Stop();
    dumper.join();
    // Each dump is its two chunks and the end marker, or the marker alone
    // once Stop emptied the tables.
    const std::string p = std::to_string(pairId);
    int markers = 0;
    bool expectSecond = false;
    for (const Reply& r : Replies(lab.host, seen)) {
        const std::string chunk = ReadChunk(r);
        if (expectSecond) {
            EXPECT_EQ(chunk, p + "|" + p + ".1|500");
            expectSecond = false;
        } else if (chunk == p + "|" + p + "|0") {
            ++markers;
        } else {
            EXPECT_EQ(chunk, p + "|" + p + ".1|1500");
            expectSecond = true;
        }
    }
    EXPECT_EQ(markers, kDumps);
}

TEST_F(RSVPClientMessages, InCPFModeNoReplyLeaves)
{
    StartHandler(true);
    lab.port.SetCPFMode();
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(23, 4, {pairId}), Client("dump")));
    EXPECT_TRUE(Replies(lab.host, seen).empty());
}

TEST_F(RSVPClientMessages, WithoutOptionAEveryRangeIsAnsweredNotDone)
{
    StartHandler(false);
    const BasicIPRouteRange sender = Range(V4(1, 1, 1, 1), 1);
    const std::vector<BasicIPRouteRange> ranges = {Range(V4(2, 0, 0, 1), 3), Range(V4(3, 0, 0, 0), 0),
                                                   Range(V4(4, 0, 0, 0), 2, 24)};
    const std::string p = std::to_string(pairId);
    for (const uint32_t type : {38u, 39u}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(h->ProcessClientMessage(InstallMessage(type, {pairId}, 77, sender, ranges), Client("installer")));
        std::vector<Reply> replies = Replies(lab.host, seen);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].client, "installer");
        EXPECT_EQ(ReadInstallReply(replies[0]),
                  p + " key 77 flag 1 sender 1.1.1.1x1/32 [ 2.0.0.1x3/32 3.0.0.0x0/32 4.0.0.0x2/24 ]");
        // No ranges: nothing is left to do.
        EXPECT_TRUE(h->ProcessClientMessage(InstallMessage(type, {pairId}, 78, sender, {}), Client("installer")));
        replies = Replies(lab.host, seen);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(ReadInstallReply(replies[0]), p + " key 78 flag 0 sender 1.1.1.1x1/32 [ ]");
        EXPECT_EQ(h->CountPendingInstallClients(), 0u);
    }
    EXPECT_TRUE(lab.host.Traced("Process Install Labels: Interface ID being requested is " + p + "\n"));
    // Another subtype does nothing.
    auto other = InstallMessage(38, {pairId}, 79, sender, ranges);
    other.SetSubType(2);
    EXPECT_TRUE(h->ProcessClientMessage(other, Client("installer")));
    EXPECT_TRUE(Replies(lab.host, seen).empty());
}

TEST_F(RSVPClientMessages, AnInstallStopsAtTheFirstRangeWithoutALabelAndAnswersTheRest)
{
    SimNSM::SystemInterface system;
    system.name = "veth-a";
    system.systemIndex = kSystemIndex;
    server.BindInterface(kInterface, system);
    StartHandler(true);
    // NSM knows the pair's interface; ingress LSPs from 10.0.0.1 reach
    // 20.0.0.1 and 20.0.0.3, not 20.0.0.2.
    const EmProto_EInterfaceItem* item = Pair().GetInterface();
    ASSERT_NE(item, nullptr);
    const auto owner = static_cast<int32_t>(item->GetOwnerReference());
    const EmProto_EComponentId pairPath(std::vector<uint32_t>{pairId});
    ENSMInterface record;
    h->RegisterNSMInterface(owner, kInterface, pairPath, record);
    ASSERT_TRUE(Soon([&] {
        return h->RegisterNSMInterfaceIndex(owner, kInterface, pairPath, false) == static_cast<int32_t>(kSystemIndex);
    }));
    h->GetPairIngressState(Pair());
    ConfigLabelTable& table = h->GetPairLabelTables(Pair()).GetClientTable();
    for (const auto& [end, label] : {std::pair{V4(20, 0, 0, 1), 1000u}, std::pair{V4(20, 0, 0, 3), 1003u}}) {
        const int32_t entry = table.AllocateEntry();
        table.SetSource(entry, V4(10, 0, 0, 1), 1);
        table.SetDestination(entry, end, 7);
        table.SetLabel(entry, label);
    }
    const BasicIPRouteRange sender = Range(V4(10, 0, 0, 1), 1);
    EXPECT_TRUE(h->ProcessClientMessage(
        InstallMessage(38, {pairId}, 9, sender,
                       {Range(V4(20, 0, 0, 1), 1), Range(V4(20, 0, 0, 2), 1), Range(V4(20, 0, 0, 3), 1)}),
        Client("installer")));
    const std::vector<Reply> replies = Replies(lab.host, seen);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].client, "installer");
    const std::string p = std::to_string(pairId);
    EXPECT_EQ(ReadInstallReply(replies[0]),
              p + " key 9 flag 1 sender 10.0.0.1x1/32 [ 20.0.0.2x1/32 20.0.0.3x1/32 ]");
    // The first range's label went to NSM; nothing after the failing one.
    ASSERT_TRUE(server.WaitForMessagesOfType(14, 1));
    EXPECT_EQ(server.MessagesOfType(14).size(), 1u);
}

TEST_F(RSVPClientMessages, AnInstallForAPairThatIsNotUsableIsRefusedWithoutReply)
{
    StartHandler(false);
    EmProto_EInterfaceItem off;
    off.SetEnabled(false);
    const uint32_t offHandle = interfaces.AddInterface(off);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<uint32_t> path;
    };
    const Case cases[] = {
        {"no such pair", [] {}, {pairId + 5}},
        {"a path below the pair", [] {}, {pairId, 1}},
        {"a disabled pair", [&] { Pair().SetEnabled(false); }, {pairId}},
        {"no interface", [&] { Pair().SetInterfaceHandle(handle + 100); }, {pairId}},
        {"an interface that is not usable", [&] { Pair().SetInterfaceHandle(offHandle); }, {pairId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair().SetEnabled(true);
        Pair().SetInterfaceHandle(handle);
        c.prepare();
        lab.host.Clear();
        seen = 0;
        EXPECT_FALSE(h->ProcessClientMessage(
            InstallMessage(38, c.path, 5, Range(V4(1, 1, 1, 1), 1), {Range(V4(2, 0, 0, 1), 1)}), Client("c")));
        EXPECT_TRUE(lab.host.Traced("Component is not enabled.\n"));
        EXPECT_TRUE(Replies(lab.host, seen).empty());
        EXPECT_EQ(h->CountPendingInstallClients(), 0u);
    }
}

TEST_F(RSVPClientMessages, PendingInstallsAreKeptByClientAndKey)
{
    StartHandler(false);
    const auto a = Client("a", 1);
    const auto b = Client("b", 2);
    EXPECT_TRUE(h->AddPendingInstallClient(a, 9));
    // Another client's request under the same key is its own.
    EXPECT_TRUE(h->AddPendingInstallClient(b, 9));
    EXPECT_FALSE(h->AddPendingInstallClient(a, 9));
    EXPECT_EQ(h->CountPendingInstallClients(), 2u);
    const BasicIPRouteRange sender = Range(V4(1, 1, 1, 1), 1);
    h->SendInstallLabelsReply(b, EmProto_EComponentId(std::vector<uint32_t>{pairId}), 9, 1, sender, {Range(V4(2, 0, 0, 1), 1)});
    h->SendInstallLabelsReply(a, EmProto_EComponentId(std::vector<uint32_t>{pairId}), 9, 0, sender, {});
    std::vector<Reply> replies = Replies(lab.host, seen);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].client, "b");
    EXPECT_EQ(ReadInstallReply(replies[0]), std::to_string(pairId) + " key 9 flag 1 sender 1.1.1.1x1/32 [ 2.0.0.1x1/32 ]");
    EXPECT_EQ(replies[1].client, "a");
    EXPECT_EQ(ReadInstallReply(replies[1]), std::to_string(pairId) + " key 9 flag 0 sender 1.1.1.1x1/32 [ ]");
    // A reply whose request is gone is not sent.
    h->SendInstallLabelsReply(a, EmProto_EComponentId(std::vector<uint32_t>{pairId}), 9, 0, sender, {});
    EXPECT_TRUE(Replies(lab.host, seen).empty());
    EXPECT_EQ(h->CountPendingInstallClients(), 0u);
}

TEST_F(RSVPClientMessages, RestartReEvaluationAndMakeBeforeBreakArePostedToTheirStateMachines)
{
    StartHandler(true);
    ProtocolHandler& handler = *h;
    const uint32_t pair = pairId;
    auto neighbor = std::make_shared<Seen>();
    auto* listener = new Recorder(neighbor, [&handler, pair] { handler.DeleteNeighbor(pair); });
    h->PostToListener(listener, ProtocolHandler::kEventAddListener, nullptr, 1);
    ASSERT_TRUE(h->AddNbrInListenerMap(pairId, listener));
    std::shared_ptr<Seen> lsps[2] = {std::make_shared<Seen>(), std::make_shared<Seen>()};
    for (uint32_t i = 0; i < 2; ++i) {
        auto* lsp = new Recorder(lsps[i], [&handler, pair, i] {
            handler.DeleteTailRangeListener(pair, 4, i, false, EmProto_EIPAddress());
        });
        h->PostToListener(lsp, ProtocolHandler::kEventAddListener, nullptr, 1);
        ASSERT_TRUE(h->AddTailRangeInListenerMap(pairId, 4, i, lsp));
    }
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(51, 2, {pairId}), Client("c")));
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(52, 2, {pairId, 4, 1, 6}), Client("c")));
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(53, 2, {pairId, 4, 1, 8}), Client("c")));
    // Without head range element the id is 0; without listeners nothing goes.
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(52, 2, {pairId, 4}), Client("c")));
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(51, 2, {pairId + 1}), Client("c")));
    EXPECT_TRUE(h->ProcessClientMessage(PathMessage(53, 2, {pairId, 5, 1, 8}), Client("c")));
    const std::vector<std::string> expected = {"40/6", "41/8", "40/0"};
    for (const std::shared_ptr<Seen>& lsp : lsps) {
        EXPECT_TRUE(Soon([&] { return lsp->Get().size() == expected.size(); }));
        EXPECT_EQ(lsp->Get(), expected);
    }
    EXPECT_TRUE(Soon([&] { return neighbor->Get().size() == 1; }));
    EXPECT_EQ(neighbor->Get(), (std::vector<std::string>{"31"}));
    EXPECT_TRUE(Replies(lab.host, seen).empty());
    for (const char* text : {"RSVP ProtocolHandler: Received DynamicRestartRSVPNeighbor Message\n",
                             "RSVP ProtocolHandler: Received ReEvaluateRSVPPath Message\n",
                             "RSVP ProtocolHandler: Received Make-before-break Message\n"}) {
        EXPECT_TRUE(lab.host.Traced(text)) << text;
    }
}

TEST_F(RSVPClientMessages, ASummaryIsAnsweredAndOtherTypesAreTraced)
{
    StartHandler(true);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar.PutUnsigned(0);
    EmProto_EBlob none;
    ar.GetBlob(none);
    EXPECT_TRUE(h->ProcessClientMessage(Message(10, EProtocolHandler::kSummaryServerStats, none), Client("sum")));
    EXPECT_TRUE(lab.host.Traced("RSVP ProtocolHandler: Received GetSummary Message\n"));
    std::vector<Reply> replies = Replies(lab.host, seen);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].client, "sum");
    EXPECT_EQ(replies[0].type, EProtocolHandler::kSummaryReplyType);
    EXPECT_EQ(replies[0].subType, EProtocolHandler::kSummaryServerStats);
    EXPECT_EQ(replies[0].protocol, "RSVP");

    EXPECT_TRUE(h->ProcessClientMessage(Message(12, 2, none), Client("c")));
    EXPECT_TRUE(lab.host.Traced("RSVP Protocol Handler: Received Unknown message of Type (12)\n"));
    EXPECT_TRUE(Replies(lab.host, seen).empty());
}

TEST_F(RSVPClientMessages, ABodyThatDoesNotReadIsAnsweredFalseAndNothingElse)
{
    StartHandler(false);
    const char text[] = "77 x";
    const EmProto_EBlob junk(text, sizeof text - 1);
    // A pair path whose key and ranges are missing.
    const EmProto_eHal::EmProto_EProtocolMessage truncated = PathMessage(38, 4, {pairId});
    for (const EmProto_eHal::EmProto_EProtocolMessage& m :
         {Message(23, 4, junk), Message(38, 4, junk), Message(39, 4, EmProto_EBlob()), truncated,
          Message(51, 2, junk), Message(52, 2, EmProto_EBlob()), Message(53, 2, junk)}) {
        SCOPED_TRACE(m.GetType());
        lab.host.Clear();
        seen = 0;
        EXPECT_FALSE(h->ProcessClientMessage(m, Client("c")));
        EXPECT_TRUE(lab.host.Traced("RSVP ProtocolHandler: client message of Type (" + std::to_string(m.GetType()) +
                                    ") does not read, not answered\n"));
        EXPECT_TRUE(Replies(lab.host, seen).empty());
    }
    EXPECT_EQ(h->CountPendingInstallClients(), 0u);
}

// A label dump or an install that ends before its last field, or inside
// it, is answered false and nothing else, as a body that does not read;
// the whole one is answered as before.
TEST_F(RSVPClientMessages, ABodyCutShortIsAnsweredFalseAndNothingElse)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathText;
    StartHandler(false);
    const BasicIPRouteRange sender = Range(V4(1, 1, 1, 1), 1);
    const std::vector<BasicIPRouteRange> ranges = {Range(V4(2, 0, 0, 1), 3)};
    struct Row {
        uint32_t type;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
    };
    const Row rows[] = {
        {23, EmProto_DaemonKitTest::PathBodies({pairId})},
        {38, FieldBodies({PathText({pairId}), EmProto_DaemonKitTest::Text(uint32_t{77}),
                          EmProto_DaemonKitTest::Text(sender), EmProto_DaemonKitTest::Text(ranges)})},
    };
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.type) + " " + c.what);
            lab.host.Clear();
            seen = 0;
            EXPECT_EQ(h->ProcessClientMessage(Message(row.type, 4, c.body), Client("c")), c.whole);
            EXPECT_EQ(lab.host.Traced("RSVP ProtocolHandler: client message of Type (" + std::to_string(row.type) +
                                      ") does not read, not answered\n"),
                      !c.whole);
            EXPECT_EQ(Replies(lab.host, seen).empty(), !c.whole);
            EXPECT_EQ(h->CountPendingInstallClients(), 0u);
        }
    }
}

}  // namespace
