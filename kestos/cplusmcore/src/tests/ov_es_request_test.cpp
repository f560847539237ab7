// The event-service object: callbacks per addressed object, replies after
// the acknowledgements, failures, cancels, pacing in batches, bulk events.
// Requests are archived by the framework's own record; replies are read
// back the way libprotoemu reads them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eValuePair.h"
#include "ov_es_request.h"
#include "ov_thread_msg.h"
#include "pal_memory.h"

namespace {

// One callback as Record saw it. Only a raw payload fills raw, and value starts at -1, so a
// callback that came without data cannot be mistaken for one that carried 55.
struct Call {
    std::vector<uint32_t> ids;
    uint32_t event;
    uint32_t ack;
    uint32_t instance;
    std::vector<uint32_t> raw;
    int32_t value = -1;
};
// Global because the callback signature has no user pointer to carry a test object; SetUp empties
// it before each test.
std::vector<Call> g_calls;

int Record(int n, const uint32_t* ids, uint32_t event, uint32_t ack, uint32_t instance, ov_es_data* data)
{
    Call c{std::vector<uint32_t>(ids, ids + n), event, ack, instance, {}, -1};
    // A raw payload is kept as whole 32-bit words: a size of 16 gives four. Other data is asked
    // for name 1001, the one that Request stores.
    if (data && data->type == OV_ES_DATA_RAW) {
        const auto* w = static_cast<const uint32_t*>(data->data);
        c.raw.assign(w, w + data->size / 4);
    } else if (data) {
        ov_get_es_data_int(data, 1001, &c.value);
    }
    g_calls.push_back(c);
    return 0;
}

struct Reply {
    uint8_t kind;
    int result;
    uint32_t instance;
    std::string text;
    std::string client;
};
std::vector<Reply> g_replies;

// Stands in for the outgoing frame queue and undoes the reply's nesting layer by layer: frame
// header, envelope, protocol message, reply body.
void Capture(void* payload, uint8_t, uint8_t, uint16_t size)
{
    auto* f = static_cast<uint8_t*>(payload);
    // Bytes 2 and 3 hold the length in big-endian order without the 4-byte header. A frame of 300
    // bytes carries 1 and 40, since 256 + 40 + 4 = 300.
    EXPECT_EQ(size_t((f[2] << 8) | f[3]) + 4, size_t(size));
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(size - 4u, f + 4, false);
    EmProto_eHal::EmProto_EOutgoingMessage envelope;
    ar >> envelope;
    EmProto_EArchive inner;
    inner.SetMode(EmProto_EArchive::kModeLoading);
    inner.SetBuffer(envelope.GetData(), false);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage proto;
    inner >> proto;
    EXPECT_EQ(proto.GetType(), 28u);
    EXPECT_EQ(proto.GetSubType(), 8u);
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeLoading);
    body.SetBuffer(proto.GetData(), false);
    EmProto_EESReply reply;
    reply.SerializeIn(body);
    g_replies.push_back({f[0], reply.result, reply.sequence, reply.text, envelope.GetClientId().GetName()});
    // The hook owns the payload and releases it with free, after all that the tests need has been
    // copied into the Reply.
    std::free(payload);
}

// Builds the serialized request. Each entry of objects pairs a parent path with the last ids below
// it, so {1, 2} with {10, 11} addresses 1.2.10 and 1.2.11.
std::vector<uint8_t> Request(uint32_t instance, uint32_t flag, uint32_t type,
                             const std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>>& objects,
                             uint32_t event = 7)
{
    EmProto_EESData r;
    r.client.SetName("client-a");
    r.client.SetId(3);
    for (const auto& [parent, ids] : objects)
        r.components.emplace_back(parent, ids);
    r.event = event;
    r.instance = instance;
    r.flag = flag;
    r.type = type;
    // Only this type carries data: a pair named 1001 with value 55, stored through its own archive
    // and placed in the request as a blob.
    if (type == EmProto_EESData::kDataValuePair) {
        EValuePair pair;
        pair.SetValueInt32(1001, 55);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << pair;
        ar.GetBlob(r.data);
    }
    EmProto_EBlob blob;
    r.ToBlob(blob);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// The request flag that asks for acknowledgement; callbacks of such a request see ack as 1.
constexpr uint32_t kAck = 2;

class EventService : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_replies.clear();
        // The queues allocate through the thread's typed memory, as on a
        // daemon thread.
        if (!pal_mem_ctx_get())
            pal_mem_start();
        ov_msg_runtime_init(0, 0, 0);
        // Must come after the init, which sets up the runtime that holds the outgoing table. From
        // here on replies end in Capture instead of a queue.
        ov_msg_runtime_get()->outgoing[OV_PRIO_FRAME] = Capture;
        es = ov_es_context_new();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the context goes while the runtime it sends through still exists.
        ov_es_context_delete(es);
        ov_msg_runtime_free();
    }
    // Callers often pass a temporary that is gone once this returns. Later batches are still
    // delivered from Ack, so the context cannot depend on these bytes or on being handed Record
    // again.
    int Handle(const std::vector<uint8_t>& bytes)
    {
        return ov_es_handle_message(es, bytes.data(), uint32_t(bytes.size()), Record, nullptr);
    }
    void Ack(uint32_t instance, int32_t status = 0, const char* text = "")
    {
        ov_es_acknowledge(es, nullptr, instance, status, text);
    }
    ov_es_context* es = nullptr;
};

TEST_F(EventService, EveryAddressedObjectIsCalledInOrderAndOneReplyFollowsTheLastAck)
{
    // Two groups of three and two ids make five callbacks, and the reply therefore needs five
    // acknowledgements.
    ASSERT_EQ(Handle(Request(41, kAck, 0, {{{1, 2}, {10, 11, 12}}, {{1, 3}, {20, 21}}})), 0);
    ASSERT_EQ(g_calls.size(), 5u);
    const std::vector<std::vector<uint32_t>> paths = {{1, 2, 10}, {1, 2, 11}, {1, 2, 12}, {1, 3, 20}, {1, 3, 21}};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(g_calls[i].ids, paths[i]);
        EXPECT_EQ(g_calls[i].ack, 1u);
        EXPECT_EQ(g_calls[i].instance, 41u);
        EXPECT_EQ(g_calls[i].event, 7u);
    }
    // The search needs both the full object path and the event to match: 1.3.20 is found under
    // event 7 but not under 8.
    uint32_t found = 0;
    const uint32_t path[] = {1, 3, 20};
    EXPECT_TRUE(ov_es_find_pending_instance(es, 3, path, 7, &found));
    EXPECT_EQ(found, 41u);
    EXPECT_FALSE(ov_es_find_pending_instance(es, 3, path, 8, &found));
    // Four of five acknowledgements must leave the request pending and unanswered.
    for (int i = 0; i < 4; i++)
        Ack(41);
    EXPECT_TRUE(g_replies.empty());
    EXPECT_FALSE(ov_es_pending_empty(es));
    Ack(41);
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].kind, 2);
    EXPECT_EQ(g_replies[0].result, 0);
    EXPECT_EQ(g_replies[0].instance, 41u);
    EXPECT_EQ(g_replies[0].client, "client-a");
    EXPECT_TRUE(ov_es_pending_empty(es));
}

TEST_F(EventService, ARequestWithoutObjectsIsCalledOnceWithoutIds)
{
    // An empty object list still yields one callback, with an empty path, and so one
    // acknowledgement completes it.
    Handle(Request(5, kAck, 0, {}));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].ids.empty());
    Ack(5);
    EXPECT_EQ(g_replies.size(), 1u);
}

TEST_F(EventService, AFailureAnswersAtOnceAndLaterAcksFindNothing)
{
    Handle(Request(9, kAck, 0, {{{1}, {1, 2, 3, 4}}}));
    Ack(9);
    // The second of four acknowledgements fails. Its status and text go out at once and the
    // request is dropped, so the two that follow must not produce another reply.
    Ack(9, -1, "no such session");
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].result, -1);
    EXPECT_EQ(g_replies[0].text, "no such session");
    Ack(9);
    Ack(9);
    EXPECT_EQ(g_replies.size(), 1u);
    EXPECT_TRUE(ov_es_pending_empty(es));
}

TEST_F(EventService, ACancelRemovesThePendingRequestWithoutAReply)
{
    Handle(Request(12, kAck, 0, {{{1}, {1, 2}}}));
    // Cleared so that the check below sees only calls made by the cancel itself.
    g_calls.clear();
    // Type 3 with the instance of a pending request cancels it. The acknowledgements still owed by
    // the two earlier callbacks then arrive late and must be ignored.
    Handle(Request(12, 0, 3, {}));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(ov_es_pending_empty(es));
    Ack(12);
    Ack(12);
    EXPECT_TRUE(g_replies.empty());
}

TEST_F(EventService, RequestsOfKindTwoOnlyWait)
{
    // The kind sits above the two low flag bits: 2 << 2 is 8, and with kAck the flag is 10. Such a
    // request is recorded as pending without any callback.
    Handle(Request(13, kAck | (2u << 2), 0, {{{1}, {1}}}));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(ov_es_pending_empty(es));
}

TEST_F(EventService, LargeRequestsArePacedInBatches)
{
    // Five objects in batches of two go out as 2, 2 and 1. A batch starts only when the one before
    // it is fully acknowledged, so one ack leaves the count at 2 and the second raises it to 4.
    ov_es_context_set_batch(es, 2);
    Handle(Request(20, kAck, 0, {{{1}, {1, 2, 3}}, {{2}, {4, 5}}}));
    EXPECT_EQ(g_calls.size(), 2u);
    Ack(20);
    EXPECT_EQ(g_calls.size(), 2u);
    Ack(20);
    EXPECT_EQ(g_calls.size(), 4u);
    Ack(20);
    Ack(20);
    ASSERT_EQ(g_calls.size(), 5u);
    EXPECT_TRUE(g_replies.empty());
    Ack(20);
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].result, 0);
    // Batches run across group borders: the second holds 1.3 and 2.4, leaving 2.5 for the last.
    const std::vector<uint32_t> last = {2, 5};
    EXPECT_EQ(g_calls.back().ids, last);
    EXPECT_EQ(g_calls[2].ids, (std::vector<uint32_t>{1, 3}));
}

TEST_F(EventService, ANewerPacedRequestAbandonsThePausedOne)
{
    // With a batch of one, request 30 still has object 1.2 unsent when 31 arrives. It is answered
    // with -1 at that moment, without any acknowledgement.
    ov_es_context_set_batch(es, 1);
    Handle(Request(30, kAck, 0, {{{1}, {1, 2}}}));
    Handle(Request(31, kAck, 0, {{{1}, {3, 4}}}));
    ASSERT_EQ(g_replies.size(), 1u);
    EXPECT_EQ(g_replies[0].instance, 30u);
    EXPECT_EQ(g_replies[0].result, -1);
}

TEST_F(EventService, BulkEventsCallOncePerGroupWithTheIdsAsWords)
{
    // The events to deliver in bulk; 7 is the event that Request uses by default.
    const uint32_t bulk[] = {7};
    auto bytes = Request(50, kAck, 0, {{{4, 1}, {11, 12, 13}}, {{4, 2}, {21, 22, 23}}});
    ASSERT_EQ(ov_es_handle_message_bulk(es, bytes.data(), uint32_t(bytes.size()), Record, 1, bulk), 0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].ids, (std::vector<uint32_t>{4, 1}));
    // The raw payload is the id count followed by the ids, while the callback's path is only the
    // parent: group 4.1 arrives as 3, 11, 12, 13.
    EXPECT_EQ(g_calls[0].raw, (std::vector<uint32_t>{3, 11, 12, 13}));
    EXPECT_EQ(g_calls[1].raw, (std::vector<uint32_t>{3, 21, 22, 23}));
    // Two groups were called, yet the first acknowledgement already brings the reply; the second
    // must not add another.
    Ack(50);
    EXPECT_EQ(g_replies.size(), 1u);
    Ack(50);
    EXPECT_EQ(g_replies.size(), 1u);
}

TEST_F(EventService, ValuePairsReachEveryCallbackAndCopiesOutliveIt)
{
    Handle(Request(60, 0, EmProto_EESData::kDataValuePair, {{{1}, {1, 2}}}));
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].value, 55);
    EXPECT_EQ(g_calls[1].value, 55);
    EValuePair pair;
    pair.SetValueInt32(1001, 8);
    ov_es_data data{};
    data.type = OV_ES_DATA_VALUE_PAIR;
    data.data = &pair;
    // The copy must be deep: the original pair changes from 8 to 9 and the copy still reads 8. It
    // is released with ov_es_context_free, not with the ov_es_context_delete used for the context.
    ov_es_data* copy = ov_es_dup_es_data(&data);
    pair.SetValueInt32(1001, 9);
    int32_t v = 0;
    EXPECT_EQ(ov_get_es_data_int(copy, 1001, &v), 0);
    EXPECT_EQ(v, 8);
    ov_es_context_free(copy);
    uint8_t raw[] = {1, 2, 3};
    ov_es_data rd{};
    rd.type = OV_ES_DATA_RAW;
    rd.size = 3;
    rd.data = raw;
    copy = ov_es_dup_es_data(&rd);
    raw[0] = 9;
    EXPECT_EQ(static_cast<uint8_t*>(copy->data)[0], 1);
    ov_es_context_free(copy);
    // A type that is neither a value pair nor raw cannot be copied and gives null.
    rd.type = 7;
    EXPECT_EQ(ov_es_dup_es_data(&rd), nullptr);
}

TEST_F(EventService, BytesThatDoNotReadCallNothing)
{
    auto bytes = Request(70, kAck, 0, {{{1}, {1, 2}}});
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        // The extra 0xff byte keeps even the zero-length cut non-empty and puts a wrong byte where
        // the real data would go on.
        part.resize(part.size() + 1, 0xff);
        Handle(part);
    }
    EXPECT_TRUE(g_calls.empty());
    const uint8_t garbage[] = {'x', 'y', 0xff, 0x80, 'z'};
    EXPECT_EQ(ov_es_handle_message(es, garbage, sizeof garbage, Record, nullptr), -1);
}

// Uses no fixture, as the dump works from the bytes alone, without a context or runtime. The text
// it returns belongs to the caller and is released with free.
TEST(EventServiceDump, TheTextFormNamesClientObjectsAndFields)
{
    auto bytes = Request(80, kAck, 0, {{{1, 2}, {3}}});
    char* text = ov_es_request_dump(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(text, nullptr);
    std::string t(text);
    std::free(text);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(t.rfind("\n" + std::string(78, '-') + "\n", 0), 0u);
    EXPECT_NE(t.find("Client ID - Major ID: \"client-a\" Minor ID: 3\n"), std::string::npos);
    EXPECT_NE(t.find("Component IDs:\n\t1.2.3"), std::string::npos) << t;
    EXPECT_NE(t.find("\nEvent 7, Instance 80, Flag 2, Timeout 0, Type 0\nData: NULL\n"), std::string::npos) << t;
}

}  // namespace
