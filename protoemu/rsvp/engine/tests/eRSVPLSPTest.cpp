// The LSP base: its event table, the configuration events on its own copy
// of the tail range, received packets with unknown objects and
// acknowledgements, refresh jitter, labels and its trace texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "eEventDataRSVP.h"
#include "eEventDataRSVPInterface.h"
#include "eRSVPConfigLists.h"
#include "eRSVPLSP.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

using namespace rsvpengine;

namespace {

// Records every virtual operation the base calls.
class TestLSP : public ERSVP::LSP {
public:
    using ERSVP::LSP::LSP;

    // Records the call and then runs the base version, so the LSP really starts and later events
    // are not dropped as they are while it is stopped.
    void Start(int index) override
    {
        calls.push_back("Start " + std::to_string(index));
        ERSVP::LSP::Start(index);
    }
    void Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance) override
    {
        calls.push_back("Stop");
        ERSVP::LSP::Stop(reply, path, instance);
    }
    // Only recorded. The clean-up checked in the removal test (listener, socket, token) therefore
    // comes from the base's event handling and not from this override.
    void Remove(bool, const EmProto_EComponentId*, uint32_t) override { calls.push_back("Remove"); }
    void ProcessTimer(EStateMachineEvent& event) override
    {
        calls.push_back("Timer " + std::to_string(event.GetValue()));
    }
    void ProcessMessage(EEventDataRSVP&, ERSVP::Message& message, const EmProto_EIPAddress& tail, uint16_t tunnelId,
                        const EmProto_EIPAddress& source, bool invalid) override
    {
        calls.push_back("Message " + std::to_string(message.GetType()) + " " + tail.ToString() + " " +
                        std::to_string(tunnelId) + " " + source.ToString() + (invalid ? " invalid" : ""));
    }
    void AckMessageId(const EEventDataMessageId& data) override
    {
        calls.push_back("Ack " + std::to_string(data.GetMessageId()));
    }
    void AddHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool reply) override
    {
        calls.push_back("AddHead " + std::to_string(range.GetLocalId()) + " " + std::to_string(instance) +
                        (reply ? " reply" : ""));
    }
    // Looks the range up during the call. " held" shows that the LSP's copy still contains it at
    // this point, so an implementation can read the range it is asked to remove.
    void RemoveHeadRange(uint32_t id, bool, uint32_t) override
    {
        calls.push_back("RemoveHead " + std::to_string(id) + (GetTailRange().GetSenderRange(id) ? " held" : ""));
    }
    void AddLeafRange(const ERSVPConfigTunnelLeafRange& range, uint32_t, bool) override
    {
        calls.push_back("AddLeaf " + std::to_string(range.GetLocalId()));
    }
    void RemoveLeafRange(uint32_t id, bool, uint32_t) override { calls.push_back("RemoveLeaf " + std::to_string(id)); }
    void UpdateLeafRange(uint32_t id, bool prune, bool, uint32_t) override
    {
        calls.push_back("UpdateLeaf " + std::to_string(id) + (prune ? " prune" : ""));
    }
    // `entry` is set when a source-to-leaf entry is added and null when one is removed, so the
    // suffix tells the two apart.
    void UpdateSourceToLeaf(const ERSVPConfigSenderRange& range, const EmProto_EIPAddressRange& leaves, bool, uint32_t,
                            const ERSVPConfigSourceToLeaf* entry) override
    {
        calls.push_back("S2L " + std::to_string(range.GetLocalId()) + " " + leaves.GetStart().ToString() +
                        (entry ? " entry" : ""));
    }
    void ReEvaluatePath(uint32_t id, bool, uint32_t) override { calls.push_back("ReEvaluate " + std::to_string(id)); }
    void MakeBeforeBreak(uint32_t id, uint32_t, uint32_t, uint32_t, bool, uint32_t, bool) override
    {
        calls.push_back("MBB " + std::to_string(id));
    }
    // The returned value becomes the result of HandleEvent for event 42, unlike most events, which
    // give true whatever the override did.
    bool ProcessESEvent(EStateMachineEvent&) override
    {
        calls.push_back("ES");
        return esResult;
    }

    std::vector<std::string> calls;
    // False by default, which is the result the event-scheduler row of the type table expects.
    bool esResult = false;
};

// The data is allocated here and handed over with the event; no test deletes it. The index may be
// -1, which event 3 ignores and event 37 passes on.
EEventData* Interface(int index)
{
    ENSMInterface interface;
    interface.SetSystemIndex(index);
    return new EEventDataRSVPInterface(interface);
}

// A pair with one tail range and an LSP built on it. `pair` is declared first, so it outlives the
// LSP that uses its services, pool and flags.
struct World {
    explicit World(int32_t sessionType = ERSVPConfigDestinationRange::kSessionP2P)
    {
        ERSVPConfigDestinationRange tail = P2PTail("10.9.0.1", 2, 7);
        tail.SetSessionType(sessionType);
        ERSVPConfigSenderRange head;
        head.SetHeadAddresses(Range("10.1.0.1", 1));
        // The head range, like the leaf range added below, is the first of its list and answers to
        // id 1 in the events of the tests.
        tail.AddSenderRange(head);
        ERSVPConfigTunnelLeafRange leaves;
        leaves.SetLeafAddresses(Range("10.7.0.1", 2));
        ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), leaves);
        // Has to come before the LSP is made, because the LSP works on its own copy of the range
        // and does not see later changes to the pair's.
        pair.SetTailRange(tail);
        lsp = std::make_unique<TestLSP>(pair.pair, 1, 0, pair.Wiring());
        lsp->SetNeighborState(&pair.flags);
    }
    // Delivers an event synchronously with the LSP as both sender and receiver. The result is
    // HandleEvent's; false is what a delete gives.
    bool Post(uint16_t type, EEventData* data = nullptr, uint32_t value = 0)
    {
        EStateMachineEvent event(type, lsp.get(), lsp.get(), value, data, 0);
        return lsp->HandleEvent(event);
    }
    PairWorld pair;
    std::unique_ptr<TestLSP> lsp;
};

// An added head range with the client fields filled in: `instance` and `reply` come back out as
// the last two arguments of AddHeadRange, as in "AddHead 4 9 reply".
EEventDataSenderRange* HeadEvent(uint32_t id, uint32_t instance = 0, bool reply = false)
{
    auto* data = new EEventDataSenderRange;
    data->SetId(id);
    ERSVPConfigSenderRange range;
    range.SetHeadAddresses(Range("10.1.0.9", 1));
    data->SetRange(&range);
    data->SetClient(instance);
    data->SetHasClient(reply);
    return data;
}

// A removal carries the id alone.
EEventDataSenderRange* HeadIdEvent(uint32_t id)
{
    auto* data = new EEventDataSenderRange;
    data->SetId(id);
    return data;
}

// Without the range the event carries only an id, which is enough for a removal. An add or change
// needs the range, and a change without it is ignored.
EEventDataTunnelLeafRange* LeafEvent(uint32_t id, bool prune, bool withCopy = true)
{
    auto* data = new EEventDataTunnelLeafRange;
    data->SetId(id);
    if (withCopy) {
        ERSVPConfigTunnelLeafRange range;
        range.SetLeafAddresses(Range("10.8.0.1", 1));
        range.SetLeafFlag(prune);
        data->SetRange(&range);
    }
    return data;
}

// `headId` names the head range the entry belongs to and `entryId` the entry itself. Without the
// entry this is a removal, which has to find its addresses in the LSP's copy.
EEventDataS2LInfo* S2LEvent(uint32_t headId, uint32_t entryId, bool withCopy = true)
{
    auto* data = new EEventDataS2LInfo;
    data->SetHeadRangeId(headId);
    data->SetId(entryId);
    if (withCopy) {
        ERSVPConfigSourceToLeaf entry;
        entry.SetLeafAddresses(Range("10.6.0.1", 3));
        data->SetItem(&entry);
    }
    return data;
}

// Static, so the pointer stays valid after the return and can be handed to event data built inside
// a lambda.
const unsigned char* Bytes4()
{
    static const unsigned char bytes[4] = {1, 0, 0, 0};
    return bytes;
}

}  // namespace

// Runs every listed event type against a new LSP and compares the result, the virtual calls in
// order and the trace. It covers types the LSP handles, types it drops with a trace line, and
// handled types whose data is absent, of the wrong class or for the wrong session type.
TEST(RSVPLSPEvents, TypeTable)
{
    struct Case {
        const char* what;
        int32_t sessionType;
        // Whether the LSP is started before the event. Timers and packets do nothing on a stopped
        // LSP, while start and interface events are what get it going.
        bool started;
        uint16_t type;
        // A factory and not a pointer, because each event takes its own newly allocated data and
        // the table itself is const.
        std::function<EEventData*()> data;
        uint32_t value;
        bool result;
        std::vector<std::string> calls;
        const char* trace;  // a text the trace must hold, or null
    };
    const int32_t p2p = ERSVPConfigDestinationRange::kSessionP2P;
    const int32_t p2mp = ERSVPConfigDestinationRange::kSessionP2MP;
    auto none = [] { return static_cast<EEventData*>(nullptr); };
    // Event 34 on a P2MP range with the prune flag gives two calls, AddLeaf and then UpdateLeaf,
    // and event 35 gives RemoveLeaf and then UpdateLeaf. On P2P both do nothing, yet event 36
    // still reaches UpdateLeafRange there. Event 7 and, with `esResult` unset, event 42 are the
    // rows that return false.
    const Case cases[] = {
        {"start", p2p, false, 3, [] { return Interface(5); }, 0, true, {"Start 5"}, nullptr},
        {"start with index -1", p2p, false, 3, [] { return Interface(-1); }, 0, true, {}, nullptr},
        {"stop", p2p, true, 4, none, 0, true, {"Stop"}, nullptr},
        {"5 is no LSP event", p2p, true, 5, none, 0, true, {}, "LSP dropped event 5 \n"},
        {"6 is no LSP event", p2p, true, 6, none, 0, true, {}, "LSP dropped event 6 \n"},
        {"delete", p2p, true, 7, none, 0, false, {"Remove"}, nullptr},
        {"timer", p2p, true, 8, none, 2, true, {"Timer 2"}, nullptr},
        {"timer of kind 8", p2p, true, 8, none, 8, true, {}, nullptr},
        {"timer while stopped", p2p, false, 8, none, 2, true, {}, nullptr},
        {"packet while stopped", p2p, false, 9, [] { return new EEventDataRSVP; }, 0, true, {}, nullptr},
        {"message id to acknowledge", p2p, true, 29,
         [] {
             return new EEventDataMessageId(0x01000003, 77);
         },
         0, true, {"Ack 77"}, nullptr},
        {"head range added", p2p, true, 32, [] { return HeadEvent(4, 9, true); }, 0, true, {"AddHead 4 9 reply"},
         nullptr},
        {"head range removed", p2p, true, 33, [] { return HeadIdEvent(1); }, 0, true, {"RemoveHead 1 held"},
         nullptr},
        {"head range added without its copy", p2p, true, 32, [] { return HeadIdEvent(4); }, 0, true, {}, nullptr},
        {"leaf range added, P2P", p2p, true, 34, [] { return LeafEvent(5, true); }, 0, true, {}, nullptr},
        {"leaf range added", p2mp, true, 34, [] { return LeafEvent(5, true); }, 0, true,
         {"AddLeaf 5", "UpdateLeaf 5 prune"}, nullptr},
        {"leaf range removed, P2P", p2p, true, 35, [] { return LeafEvent(1, false); }, 0, true, {}, nullptr},
        {"leaf range removed", p2mp, true, 35, [] { return LeafEvent(1, true, false); }, 0, true,
         {"RemoveLeaf 1", "UpdateLeaf 1"}, nullptr},
        {"leaf range changed", p2p, true, 36, [] { return LeafEvent(1, true); }, 0, true, {"UpdateLeaf 1 prune"},
         nullptr},
        {"unknown leaf range changed", p2p, true, 36, [] { return LeafEvent(9, true); }, 0, true, {}, nullptr},
        {"leaf range changed without its copy", p2p, true, 36, [] { return LeafEvent(1, true, false); }, 0, true, {},
         nullptr},
        {"interface announced", p2p, false, 37, [] { return Interface(-1); }, 0, true, {"Start -1"},
         " Interface Index =-1\n"},
        {"source-to-leaf added, P2P", p2p, true, 38, [] { return S2LEvent(1, 4); }, 0, true, {}, nullptr},
        {"source-to-leaf added", p2mp, true, 38, [] { return S2LEvent(1, 4); }, 0, true, {"S2L 1 10.6.0.1 entry"},
         nullptr},
        {"source-to-leaf of an unknown head range", p2mp, true, 38, [] { return S2LEvent(8, 4); }, 0, true, {},
         nullptr},
        {"unknown source-to-leaf removed", p2mp, true, 39, [] { return S2LEvent(1, 4, false); }, 0, true, {},
         nullptr},
        {"re-evaluate", p2p, true, 40, [] { return HeadIdEvent(1); }, 0, true, {"ReEvaluate 1"},
         "LSP Received ReEvaluateRSVPPath request\n"},
        {"make-before-break", p2p, true, 41, [] { return HeadIdEvent(1); }, 0, true, {"MBB 1"},
         "LSP Received Make-before-break request\n"},
        {"event-scheduler request", p2p, true, 42, none, 0, false, {"ES"}, nullptr},
        {"PCEP tail-range message", p2p, true, 43,
         [] { return static_cast<EEventData*>(new ERSVPPcepDelegateEventData(Bytes4(), 4)); }, 0, true, {}, nullptr},
        {"44 is no LSP event", p2p, true, 44, none, 0, true, {}, "LSP dropped event 44 \n"},
        {"PCEP LSP message", p2p, true, 45,
         [] { return static_cast<EEventData*>(new ERSVPPcepDelegateEventData(Bytes4(), 4)); }, 0, true, {}, nullptr},
        {"ignored 46", p2p, true, 46, none, 0, true, {}, nullptr},
        {"registration never reaches it", p2p, true, 1, none, 0, true, {}, "LSP dropped event 1 \n"},
        {"unknown 30", p2p, true, 30, none, 0, true, {}, "LSP dropped event 30 \n"},
        {"unknown 47", p2p, true, 47, none, 0, true, {}, "LSP dropped event 47 \n"},
        {"head range data of the wrong class", p2p, true, 32, [] { return LeafEvent(1, false); }, 0, true, {},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world(c.sessionType);
        if (c.started) {
            // The qualified call bypasses the override, so "Start 3" is not recorded and `calls`
            // holds only what the event under test causes.
            world.lsp->ERSVP::LSP::Start(3);
        }
        // Drops the trace of construction and start, so the texts searched below belong to this
        // event.
        world.pair.tracer.Take();
        EXPECT_EQ(world.Post(c.type, c.data(), c.value), c.result);
        EXPECT_EQ(world.lsp->calls, c.calls);
        const std::string trace = world.pair.tracer.Take();
        EXPECT_NE(trace.find("LSP processing event: "), std::string::npos);
        if (c.trace != nullptr) {
            EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        } else {
            // Rows without an expected text must not be traced as dropped either. This separates
            // an event that is known but ignored, such as 46, from an unknown one such as 47.
            EXPECT_EQ(trace.find("LSP dropped event"), std::string::npos) << trace;
        }
    }
}

// Adds and removes ranges by event and looks at both copies. The pair's configuration must stay as
// it was, since the event changes only what this LSP sees.
TEST(RSVPLSPEvents, ConfigurationEventsEditTheLspsOwnCopy)
{
    World world(ERSVPConfigDestinationRange::kSessionP2MP);
    world.Post(32, HeadEvent(4));
    ASSERT_NE(world.lsp->GetTailRange().GetSenderRange(4), nullptr);
    // Range 1 of the pair is the one the LSP was built from, and head range 4 must not show up in
    // it.
    EXPECT_EQ(world.pair.pair.GetTailRange(1)->GetSenderRange(4), nullptr);

    world.Post(33, HeadIdEvent(4));
    EXPECT_EQ(world.lsp->GetTailRange().GetSenderRange(4), nullptr);
    EXPECT_EQ(world.lsp->calls.back(), "RemoveHead 4 held");  // removed from the copy after the call

    world.Post(38, S2LEvent(1, 4));
    ASSERT_NE(world.lsp->GetTailRange().GetSenderRange(1)->GetSourceToLeafs().GetByID(4), nullptr);
    world.Post(39, S2LEvent(1, 4, false));
    EXPECT_EQ(world.lsp->GetTailRange().GetSenderRange(1)->GetSourceToLeafs().GetByID(4), nullptr);
    EXPECT_EQ(world.lsp->calls.back(), "S2L 1 10.6.0.1");

    // Leaf events act only on P2MP, which is why this World is not P2P. Leaf range 1 is the one
    // World added.
    world.Post(35, LeafEvent(1, false, false));
    EXPECT_EQ(world.lsp->GetTailRange().GetLeafRanges().GetByID(1), nullptr);
}

// A delete returns false and undoes what ties the LSP to its surroundings: the listener entry, the
// socket and the token through which others can see whether it is alive.
TEST(RSVPLSPEvents, RemovalLeavesTheListenerMapAndSocketAndEndsTheToken)
{
    World world;
    world.Post(3, Interface(4));
    EXPECT_FALSE(world.Post(7));
    ASSERT_EQ(world.pair.services.deletedListeners.size(), 1u);
    // The listener is identified by pair id 3, range id 1 and index 0, the last two being what
    // World passed to the constructor.
    EXPECT_EQ(world.pair.services.deletedListeners[0], (std::vector<uint32_t>{3, 1, 0}));
    EXPECT_EQ(world.pair.services.sockets[world.lsp.get()], -1);
    EXPECT_FALSE(world.lsp->GetToken()->IsAlive());
}

TEST(RSVPLSPEvents, WhileRestartingPacketsAreDroppedAndEventsNotTraced)
{
    World world;
    world.lsp->ERSVP::LSP::Start(3);
    world.lsp->SetRestarting(true);
    auto* data = new EEventDataRSVP;
    // EncodedMessage needs an lvalue. Dereferencing the temporary unique_ptr provides one, and the
    // Path lives until the end of this statement, by which time its bytes have been encoded.
    data->SetData(rsvptest::EncodedMessage(*std::make_unique<ERSVP::Path>(rsvptest::fixture::P2PPath())));
    world.pair.tracer.Take();
    EXPECT_TRUE(world.Post(9, data));
    EXPECT_TRUE(world.lsp->calls.empty());
    // Not even the "LSP processing event: " line appears, which is otherwise traced for events the
    // LSP ignores or drops.
    EXPECT_EQ(world.pair.tracer.Take(), "");
}

namespace {

// The objects every received Path must carry, and an object of a class and C-Type.
const std::vector<std::string> kPathObjects = {
    "00 10 01 07 0A 09 00 01 00 00 00 07 0A 01 00 01",  // SESSION to 10.9.0.1, tunnel 7
    "00 0C 03 01 0A 01 00 02 00 00 00 00",              // RSVP_HOP
    "00 08 05 01 00 00 75 30",                          // TIME_VALUES
    "00 08 13 01 00 00 08 00",                          // LABEL_REQUEST
    "00 0C 0B 07 0A 01 00 02 00 00 00 01",              // SENDER_TEMPLATE
    "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC",
};

// Tail and tunnel id repeat the SESSION of kPathObjects, and the source is the address in its
// RSVP_HOP. `refreshReduction` stands apart from the flag in the message's own header: it tells
// what an enclosing bundle said.
EEventDataRSVP* Received(const EmProto_EBlob& bytes, bool refreshReduction = false)
{
    auto* data = new EEventDataRSVP;
    data->SetData(bytes);
    data->SetSource(Ip("10.1.0.2"));
    data->SetTailAddress(Ip("10.9.0.1"));
    data->SetTunnelId(7);
    data->SetRefreshReductionFlag(refreshReduction);
    return data;
}

// The message with one more object behind its last; its checksum left 0.
EmProto_EBlob WithObject(const EmProto_EBlob& message, const std::string& hex)
{
    EmProto_EBlob out(message);
    out.Append(rsvptest::Bytes(hex));
    out[2] = out[3] = 0;
    // The length field is written high byte first; 300 bytes, for example, become 01 2C. Without
    // this the added object would lie beyond the stated end of the message.
    out[6] = static_cast<unsigned char>(out.GetSize() >> 8);
    out[7] = static_cast<unsigned char>(out.GetSize());
    return out;
}

// Takes the blob by value, so the caller's message stays without the flag and can be sent
// afterwards as the plain variant.
EmProto_EBlob WithHeaderFlag(EmProto_EBlob bytes)
{
    // The first byte holds the version in its high half and the flags in its low half, so the flag
    // is added with OR to leave the version intact.
    bytes[0] |= ERSVP::Message::kFlagRefreshReductionCapable;
    const uint16_t sum = 0;
    bytes[2] = bytes[3] = static_cast<unsigned char>(sum);  // a zero checksum is not checked
    return bytes;
}

}  // namespace

// Separates two kinds of bad message. One with an unknown object is still passed on, marked
// invalid, so that the subclass can answer it with an error; one without a required object ends in
// the base. The trace says "Message Dropped" in both cases.
TEST(RSVPLSPPackets, UnknownObjectsAreReportedAndOnlyPathsAndResvsPassedOn)
{
    std::vector<std::string> withoutTSpec = kPathObjects;
    // The SENDER_TSPEC is the last entry of kPathObjects, so removing the last element leaves out
    // exactly that object.
    withoutTSpec.pop_back();
    ERSVP::Resv resv = rsvptest::fixture::FFResv();
    const EmProto_EBlob resvBytes = rsvptest::EncodedMessage(resv);
    struct Case {
        const char* what;
        EmProto_EBlob bytes;
        const char* name;
        const char* text;  // the second level-5 line, or null
        const char* passedOn;
    };
    const Case cases[] = {
        {"Path with class 99", WithObject(rsvptest::MessageOf(1, kPathObjects), rsvptest::ObjectHex(99, 1)), "Path",
         "Class 99 Unknown.\n", "Message 1 10.9.0.1 7 10.1.0.2 invalid"},
        {"Path with C-Type 9 of FAST_REROUTE", WithObject(rsvptest::MessageOf(1, kPathObjects), rsvptest::ObjectHex(205, 9)),
         "Path", "C-Type 9 Unknown for Class 205.\n", "Message 1 10.9.0.1 7 10.1.0.2 invalid"},
        {"Resv with class 99", WithObject(resvBytes, rsvptest::ObjectHex(99, 1)), "Resv", "Class 99 Unknown.\n",
         "Message 2 10.9.0.1 7 10.1.0.2 invalid"},
        {"Path without its SENDER_TSPEC", rsvptest::MessageOf(1, withoutTSpec), "Path", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.lsp->ERSVP::LSP::Start(3);
        world.pair.tracer.Take();
        world.Post(9, Received(c.bytes));
        const std::string trace = world.pair.tracer.Take();
        EXPECT_NE(trace.find(std::string(c.name) + " - Message Dropped. All Objects are not Valid.\n"),
                  std::string::npos)
            << trace;
        if (c.text != nullptr) {
            EXPECT_NE(trace.find(c.text), std::string::npos) << trace;
        }
        // Null means that the message must not reach ProcessMessage at all, which is stricter than
        // arriving with the invalid mark.
        if (c.passedOn != nullptr) {
            EXPECT_EQ(world.lsp->calls, (std::vector<std::string>{c.passedOn}));
        } else {
            EXPECT_TRUE(world.lsp->calls.empty());
        }
    }
}

// A PathTear, type 5, is passed on without the invalid mark. The two others leave no call: a
// Srefresh consisting of nothing but its 8-byte header, and 4 bytes that are too short for a
// header.
TEST(RSVPLSPPackets, OtherMessagesOfTheSessionArePassedOnAndTheRestEndsHere)
{
    World world;
    world.lsp->ERSVP::LSP::Start(3);
    ERSVP::PathTear tear = rsvptest::fixture::PathTearOf();
    world.Post(9, Received(rsvptest::EncodedMessage(tear)));
    EXPECT_EQ(world.lsp->calls, (std::vector<std::string>{"Message 5 10.9.0.1 7 10.1.0.2"}));
    world.lsp->calls.clear();
    world.Post(9, Received(rsvptest::Bytes("10 0F 00 00 40 00 00 08")));  // an empty Srefresh
    world.Post(9, Received(rsvptest::Bytes("10 01 00 00")));              // no whole header
    EXPECT_TRUE(world.lsp->calls.empty());
}

// Acknowledgement objects ahead of the SESSION are handled by the base before the Path itself goes
// on, and they do not make the message invalid. Each NACK is offered to the ingress first and goes
// to the egress only if the ingress does not know the id.
TEST(RSVPLSPPackets, ValidMessagesArePassedOnWithTheirAcknowledgementsCounted)
{
    World world;
    world.lsp->ERSVP::LSP::Start(3);
    std::vector<std::string> objects = kPathObjects;
    objects.insert(objects.begin(), {"00 0C 18 01 00 00 00 00 00 00 00 05",   // ACK of id 5
                                     "00 0C 18 02 00 00 00 00 00 00 00 06",   // NACK of id 6
                                     "00 0C 18 02 00 00 00 00 00 00 00 08",   // NACK of id 8
                                     "00 0C 18 01 00 00 00 00 00 00 00 09"});
    // With only id 8 known to the ingress, NACK 6 falls through to the egress and NACK 8 stops at
    // the ingress.
    world.pair.ingress.knownIds = {8};
    world.Post(9, Received(rsvptest::MessageOf(1, objects)));
    EXPECT_EQ(world.lsp->calls, (std::vector<std::string>{"Message 1 10.9.0.1 7 10.1.0.2"}));
    EXPECT_EQ(world.pair.ingress.nacks, (std::vector<uint32_t>{6, 8}));
    EXPECT_EQ(world.pair.egress.resends, (std::vector<uint32_t>{6}));  // only what the ingress did not know
    const std::string name = "10.1.0.1-10.1.0.2";
    // Two ACKs and two NACKs were in the message, hence 2 in each of the two pair counters and in
    // each of the two aggregate ones.
    EXPECT_EQ(world.pair.services.Stat(name, 25), 2);
    EXPECT_EQ(world.pair.services.Stat(name, 27), 2);
    EXPECT_EQ(world.pair.services.aggregateStats[31], 2);
    EXPECT_EQ(world.pair.services.aggregateStats[33], 2);
}

// Capability is lost only when neither the message header nor the event data claims it. The switch
// back acts on the change and not on the state, so the second plain message must not stop and
// restart the refreshes again.
TEST(RSVPLSPPackets, APeerThatStopsBeingCapableSwitchesThePairBackToFullRefreshOnce)
{
    World world;
    world.lsp->ERSVP::LSP::Start(3);
    const EmProto_EBlob plain = rsvptest::MessageOf(1, kPathObjects);
    world.Post(9, Received(WithHeaderFlag(plain)));
    EXPECT_TRUE(world.pair.flags.IsPeerCapable());
    // The header lacks the flag here but the event data has it, and that alone keeps the peer
    // capable.
    world.Post(9, Received(plain, true));  // the bundle's header said capable
    EXPECT_TRUE(world.pair.flags.IsPeerCapable());
    EXPECT_EQ(world.pair.ingress.stops, 0);
    world.Post(9, Received(plain));
    world.Post(9, Received(plain));
    EXPECT_FALSE(world.pair.flags.IsPeerCapable());
    // Two plain messages arrived, yet the ingress is stopped once and the egress restarted once.
    EXPECT_EQ(world.pair.ingress.stops, 1);
    EXPECT_EQ(world.pair.egress.restarts, 1);
    // Without the copy option the transmit context never learns it.
    EXPECT_FALSE(world.pair.context.m_peerRefreshReductionCapable);
}

TEST(RSVPLSPPackets, TheCopyOptionPutsTheHeaderFlagIntoTheTransmitContext)
{
    World world;
    world.pair.pair.SetLearnPeerRRCapable(true);
    // The option is set first and the LSP then made anew, since the one World built predates it.
    world.lsp = std::make_unique<TestLSP>(world.pair.pair, 1, 0, world.pair.Wiring());
    world.lsp->ERSVP::LSP::Start(3);
    const EmProto_EBlob plain = rsvptest::MessageOf(1, kPathObjects);
    world.Post(9, Received(WithHeaderFlag(plain)));
    EXPECT_TRUE(world.pair.context.m_peerRefreshReductionCapable);
    world.Post(9, Received(plain, true));  // the event data's flag is not the header's
    // The same input kept the neighbour flag set in the previous test. The context follows the
    // header alone, so here it goes back to false.
    EXPECT_FALSE(world.pair.context.m_peerRefreshReductionCapable);
}

// Draws many intervals for each period and checks that they stay inside the expected bounds and
// also spread over them. Long periods are jittered around their value, 800 to 1000 give a constant
// 250, and 500 gives values from 500 up to nearly 1500.
TEST(RSVPLSPJitter, RefreshIntervalsByPeriod)
{
    struct Case {
        uint32_t period;
        uint32_t low;
        uint32_t high;
    };
    const Case cases[] = {
        {30000, 15000, 36500}, {2000, 1000, 1500}, {1000, 250, 250}, {900, 250, 250},
        {800, 250, 250},       {500, 500, 1499},
    };
    // A constant seed makes draws from std::rand repeat from run to run, so the spread checks do
    // not fail by chance now and then.
    std::srand(81);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // Start at the opposite extremes, so the first draw replaces both.
        uint32_t lowest = UINT32_MAX;
        uint32_t highest = 0;
        for (int i = 0; i < 20000; ++i) {
            const uint32_t v = ERSVP::LSP::JitteredRefreshInterval(c.period);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        // The draws cover the range, not one point of it.
        if (c.high > c.low) {
            // The extremes must come within a tenth of the span from each end. For 30000 the span
            // is 21500, so the lowest draw has to be under 17150 and the highest over 34350;
            // periods with a single value skip this.
            EXPECT_LT(lowest, c.low + (c.high - c.low) / 10);
            EXPECT_GT(highest, c.high - (c.high - c.low) / 10);
        }
    }
}

// Follows labels through the pool by number. A shared label is taken from the pool once and
// counted per holder, and it returns when the last holder releases it. A label set in the
// configuration stays outside both the pool and the shared table.
TEST(RSVPLSPLabels, FixedLabelsNeverTouchThePoolAndSharedLabelsAreCounted)
{
    World world;
    uint32_t label = 0;
    ASSERT_TRUE(world.lsp->AllocateLabel(label));
    EXPECT_EQ(label, 1000u);

    const EmProto_EIPAddress sender = Ip("10.1.0.1");
    const EmProto_EIPAddress tail = Ip("0.0.0.9");
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(world.lsp->AllocateSharedEgressLabel(sender, tail, 1, 7, a));
    // The same sender, tail and ids again, so this adds a second holder to label 1001 instead of
    // taking 1002.
    ASSERT_TRUE(world.lsp->AllocateSharedEgressLabel(sender, tail, 1, 7, b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 1001u);
    world.lsp->ReleaseSharedEgressLabel(sender, tail, 1, 7);
    uint32_t next = 0;
    ASSERT_TRUE(world.pair.pool.Allocate(next));
    EXPECT_EQ(next, 1002u);  // 1001 still shared by one holder
    world.lsp->ReleaseSharedEgressLabel(sender, tail, 1, 7);
    EXPECT_TRUE(world.pair.services.sharedLabels.entries.empty());
    ASSERT_TRUE(world.pair.pool.Allocate(next));
    // The second release emptied the entry, and the pool hands the returned 1001 out again before
    // it goes on to 1003.
    EXPECT_EQ(next, 1001u);
    world.lsp->ReleaseSharedEgressLabel(sender, tail, 1, 7);  // unknown: ignored

    ERSVPConfigDestinationRange fixed = P2PTail("10.9.0.1", 1);
    fixed.SetUseFixedLabel(true);
    fixed.SetFixedLabel(4242);
    world.pair.SetTailRange(fixed);
    // A second LSP on the same range, made after the change, because the first one still holds its
    // copy without the configured label.
    TestLSP fixedLsp(world.pair.pair, 1, 0, world.pair.Wiring());
    ASSERT_TRUE(fixedLsp.AllocateLabel(label));
    EXPECT_EQ(label, 4242u);
    ASSERT_TRUE(fixedLsp.AllocateSharedEgressLabel(sender, tail, 1, 7, label));
    EXPECT_EQ(label, 4242u);
    EXPECT_TRUE(world.pair.services.sharedLabels.entries.empty());
    fixedLsp.ReleaseLabel(4242);
    ASSERT_TRUE(world.pair.pool.Allocate(next));
    // Labels 1000 to 1002 are all in use, so 1003 is next. Had the fixed-label calls taken
    // anything from the pool, or the release put 4242 into it, this number could differ.
    EXPECT_EQ(next, 1003u);
}

// Checks the texts that name an LSP in traces for each session type and role, including an index
// or a type that has no meaning.
TEST(RSVPLSPTexts, DestinationAndSourceTexts)
{
    World p2p;
    EXPECT_EQ(p2p.lsp->DescribeDestination(), "Dst: T10.9.0.1:7");
    World p2mp(ERSVPConfigDestinationRange::kSessionP2MP);
    // A P2MP tail range has one P2MP ID, its first tail address.
    ERSVPConfigDestinationRange p2mpTail = P2PTail("0.0.0.5", 1, 7);
    p2mpTail.SetSessionType(ERSVPConfigDestinationRange::kSessionP2MP);
    p2mpTail.SetTailAddresses(Range("0.0.0.5", 1));
    p2mp.pair.SetTailRange(p2mpTail);
    TestLSP p2mpLsp(p2mp.pair.pair, 1, 0, p2mp.pair.Wiring());
    EXPECT_EQ(p2mpLsp.DescribeDestination(), "Dst: P2MP ID:0.0.0.5:7");

    ERSVPConfigDestinationRange egress = P2PTail("10.9.0.1", 2, 7);
    egress.SetRole(ERSVPConfigDestinationRange::kRoleEgress);
    p2p.pair.SetTailRange(egress);
    // Index 1 selects the second tail, 10.9.0.2. An egress accepts more than one tunnel id, so its
    // text shows "*" in place of a number.
    TestLSP egressLsp(p2p.pair.pair, 1, 1, p2p.pair.Wiring());
    EXPECT_EQ(egressLsp.DescribeDestination(), "Dst: T10.9.0.2:*");

    ERSVPConfigSenderRange head;
    head.SetHeadAddresses(Range("10.1.0.1", 2));
    head.SetFirstLspId(100);
    head.SetLspIdCount(2);
    EXPECT_EQ(p2p.lsp->DescribeSource(head, 1, false), "Src: 10.1.0.1:101");
    EXPECT_EQ(p2mp.lsp->DescribeSource(head, 0, false), "Src: P2MP:10.1.0.1:100");
    EXPECT_EQ(p2p.lsp->DescribeSource(head, 99, false), "Src: invalid");

    // Session type 9 is neither P2P nor P2MP. The destination then reads "invalid", while the
    // source text is left with its prefix alone.
    World other(9);
    EXPECT_EQ(other.lsp->DescribeDestination(), "Dst: invalid");
    EXPECT_EQ(other.lsp->DescribeSource(head, 0, false), "Src: ");
}

// A sent message is queued together with the LSP as its key, the transmit context and a record
// that ties the packet to the request behind it. While signalling is disabled, the same call
// queues nothing.
TEST(RSVPLSPSending, NothingLeavesWhileSignallingIsDisabledAndRecordsTravelWithThePacket)
{
    World world;
    ERSVP::Path path = rsvptest::fixture::P2PPath();
    // The path of the requesting component. It must come back unchanged from the record, along
    // with instance 12, so that a later report can be matched to its request.
    const EmProto_EComponentId request(std::vector<uint32_t>{3, 1});
    world.lsp->SendMessageWithReply(path, nullptr, &world.pair.context, request, 12, true);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    const QueuedPacket& queued = world.pair.services.sent[0];
    EXPECT_EQ(queued.key, world.lsp.get());
    EXPECT_EQ(queued.context, &world.pair.context);
    ASSERT_TRUE(queued.record);
    EXPECT_EQ(ERSVP::RequestPath(*queued.record), request);
    EXPECT_EQ(queued.record->instance, 12u);
    EXPECT_EQ(queued.record->flags, EmProto_eHal::Protocol::RSVPSendRequest::kReport);
    // Equal to a direct encoding of the Path, so the request data travels beside the packet and
    // not inside it.
    EXPECT_EQ(queued.bytes, rsvptest::EncodedMessage(path));
    EXPECT_NE(world.pair.tracer.Take().find("Sending Path"), std::string::npos);

    world.pair.services.signallingDisabled = true;
    world.lsp->SendMessageWithReply(path, nullptr, &world.pair.context, request, 13, true);
    // Still the one packet from before, so the second message was discarded and not held back in
    // the queue.
    EXPECT_EQ(world.pair.services.sent.size(), 1u);
}

// AddStatistic returns 0 when there is nothing to count into, either because the index has no
// counter, as with 49, or because the pair's statistics node is gone.
TEST(RSVPLSPStatistics, CountsGoToThePairsNodeWhileItExists)
{
    World world;
    EXPECT_EQ(world.lsp->AddStatistic(8, 3), 3);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", 8), 3);
    EXPECT_EQ(world.lsp->AddStatistic(49, 1), 0);
    world.pair.services.statisticsNodePresent = false;
    // Counter 8 had already received 3, so the 0 shows that the call did not reach it.
    EXPECT_EQ(world.lsp->AddStatistic(8, 1), 0);
}
