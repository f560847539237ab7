// Per-session statistics and port events on the manual clock: records are
// made and updated on the main thread of a framework without workers, the
// owner's timer publishes through the statistics queue, and the test reads
// the session-data frames as the library would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "daemon_harness.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_per_session_stats.h"

// A named namespace: the recorders and fixtures of other sources of a unity
// batch go by the same names.
namespace ov_per_session_stats_test {

using namespace mcore_test;

class PerSession : public DaemonHarness {
protected:
    void SetUp() override
    {
        DaemonHarness::SetUp();
        ov_lib_use_core_services();
        ov_lib_set_cli_hooks(nullptr);
        // The record of recent port events lives in the library and not in the fixture; without
        // the reset, events of one test could use up the limit of the next.
        ov_send_port_event_reset();
        desc.worker_clear = no_worker_clear;
    }
    void TearDown() override
    {
        // The owner was made under port 0 and is freed under it. A test that makes none leaves
        // owner null, and the free is called all the same.
        ov_port_set(0);
        ov_per_session_owner_free(owner);
        ov_port_set(OV_PORT_NONE);
        DaemonHarness::TearDown();
        ov_lib_set_services(nullptr);
        ov_lib_frame_set_sinks(nullptr);
    }
    // The framework, attached in CPF mode (or not), with an owner for port 0.
    void Begin(bool cpf = true)
    {
        Start();
        // The control frame must be handled before the owner and its records are made, because
        // outside CPF mode no record is created. Received() then drops what was written so far, so
        // that a test sees its own frames.
        Send(Control(0, 6, cpf ? 1 : 0));
        Pump();
        Received();
        ov_port_set(0);
        owner = ov_per_session_owner_create();
        ASSERT_NE(owner, nullptr);
    }
    // One second on the loop clock; the frames the daemon wrote meanwhile.
    std::vector<Bytes> Second()
    {
        // The port is cleared while the loop runs and set again for the updates that follow. The
        // step of 1000 ms lets the owner's timer come due, and changes made since the last call go
        // out together.
        ov_port_set(OV_PORT_NONE);
        g_now += 1000;
        Pump();
        ov_port_set(0);
        return Cut(Received());
    }
    ov_per_session_owner* owner = nullptr;
};

// One key of two words, or two keys of one word when a test passes &kKey[0] and &kKey[1] with a
// count of 1.
const uint32_t kKey[] = {7, 8};

ov_per_session_def Def(uint32_t flags, uint16_t customs, uint16_t base, uint16_t stats)
{
    // In order: the flags, how many custom values there are, the number of the first of them, and
    // how many statistics.
    return ov_per_session_def{flags, customs, base, stats};
}

// One record's items after the head: (tag, value bytes).
struct Item {
    // The top octet is the kind (0 state, 1 session information, 2 custom data, 3 statistic, 5
    // event), the next the value type, then the index; the last is 1 for a statistic that was last
    // added to. So 0x03040001 is statistic 0, a counter, with an increase.
    uint32_t tag;
    Bytes value;
};

Bytes Words(std::initializer_list<uint32_t> words)
{
    // Most significant octet first, whatever the order of this machine.
    Bytes b;
    for (uint32_t w : words)
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(w >> s));
    return b;
}

Bytes Text(const std::string& s)
{
    Bytes b(s.begin(), s.end());
    // The terminator is sent as part of the item.
    b.push_back(0);
    return b;
}

// The expected message: head, key, optional event head, items, zeros.
Bytes Message(size_t size, uint8_t port, const std::vector<uint32_t>& key, const Bytes& eventHead,
              const std::vector<Item>& items)
{
    // The length field leaves out the first four octets: a size of 512 gives 508, written as 0x01
    // 0xfc. The key count and the item count follow with high octets fixed at 0, so the helper
    // serves counts up to 255. The event head is not counted as an item.
    Bytes m{3, port, uint8_t((size - 4) >> 8), uint8_t(size - 4), 0, uint8_t(key.size()), 0, uint8_t(items.size())};
    for (uint32_t k : key) {
        Bytes w = Words({k});
        m.insert(m.end(), w.begin(), w.end());
    }
    m.insert(m.end(), eventHead.begin(), eventHead.end());
    for (const Item& i : items) {
        Bytes t = Words({i.tag});
        m.insert(m.end(), t.begin(), t.end());
        m.insert(m.end(), i.value.begin(), i.value.end());
    }
    // A message has a fixed size; the space that the items leave is zero.
    m.resize(size, 0);
    return m;
}

TEST_F(PerSession, EveryItemKindIsEncodedWithItsTagInItsPlace)
{
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_STATE | OV_PSS_DEF_SESSION_INFO | OV_PSS_DEF_CUSTOM | OV_PSS_DEF_STATS |
                                     OV_PSS_DEF_EVENT,
                                 5, 10, 4);
    // The variable arguments follow the definition: five custom types, four statistic types, the
    // extra value of the one OV_PSS_NUMBER_EXTRA, then the 32-bit and 64-bit values of the event
    // head. A variadic call does not convert to the type the callee reads, so the cast to uint64_t
    // is needed.
    ov_per_session_stats* s = ov_per_session_stat_table_create(
        owner, 2, kKey, &def, OV_PSS_NUMBER, OV_PSS_STRING, OV_PSS_NUMBER_EXTRA, OV_PSS_BYTES6, OV_PSS_COUNTER,
        OV_PSS_NUMBER, OV_PSS_COUNTER, OV_PSS_STRING, OV_PSS_BYTES16, 0xEu, 0xEEu, uint64_t(0x0102030405060708));
    ASSERT_NE(s, nullptr);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ov_per_session_stat_update(s, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_UP, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_SESSION_INFO, 0, OV_PSS_SET, 42, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 0, OV_PSS_SET, 5, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 1, OV_PSS_SET, 0, "ab");
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 2, OV_PSS_SET, 6, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 3, OV_PSS_SET, 0, six);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 4, OV_PSS_SET, 99, nullptr);
    // An add sends the increase and puts 1 in the tag's last octet; a set, as for statistic 1,
    // sends the value and puts 0 there.
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_ADD, 3, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 1, OV_PSS_SET, 9, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 2, OV_PSS_SET, 0, "x");
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 3, OV_PSS_SET, 0, sixteen);
    // For an event a set adds bits and does not replace the value: after 1 and then 2 both are
    // pending. Bit 0 goes out as the first item and the remaining 2 as the last.
    ov_per_session_stat_update(s, OV_PSS_KIND_EVENT, 0, OV_PSS_SET, 1, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_EVENT, 0, OV_PSS_SET, 2, nullptr);
    EXPECT_EQ(ov_per_session_state(s), uint32_t(OV_PSS_UP));

    std::vector<Bytes> frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    // This head stands between the key and the items of a record that defines an event. Its 64-bit
    // value goes out as two words, the high one first.
    const Bytes eventHead = Words({0x04000000, 0xEE, 0x01020304, 0x05060708});
    // 6-byte, 16-byte and counter custom data have no record of their own.
    const std::vector<Item> items = {
        {0x05000000, Words({1})},                      // event bit 0, first
        {0x01000000, Words({42})},                     // session-information index
        {0x02000000 + (10 << 8), Words({5})},          // custom data 10, a number
        {0x02030000 + (11 << 8), Text("ab")},          // custom data 11, a string
        {0x02050000 + (12 << 8), Words({6, 0xE})},     // custom data 12, with the extra value
        {0x03000000 + (0 << 8) + 1, Words({3})},       // statistic 0, last added to
        {0x03040000 + (1 << 8) + 0, Words({9})},       // statistic 1, a counter set
        {0x03030000 + (2 << 8), Text("x")},            // statistic 2, a string
        {0x00000000, Words({OV_PSS_UP})},              // state
        {0x05000000, Words({2})},                      // the event's remaining value 2
    };
    EXPECT_EQ(frames[0], Message(512, 0, {7, 8}, eventHead, items));
}

TEST_F(PerSession, AnAddedStatisticCarriesItsIncreaseOncePerSecond)
{
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_STATS, 0, 0, 1);
    ov_per_session_stats* s = ov_per_session_stat_table_create(owner, 1, kKey, &def, OV_PSS_COUNTER);
    // Both adds fall into the same second and go out as one increase of 7. Publishing starts the
    // increase again from zero, so the later 5 is sent as 5 and not as 12.
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_ADD, 3, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_ADD, 4, nullptr);
    std::vector<Bytes> frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x03040001, Words({7})}}));
    EXPECT_TRUE(Second().empty()) << "nothing changed";
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_ADD, 5, nullptr);
    frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x03040001, Words({5})}}));
    // The first index is the thread, 0 for the main one, and the second is the port.
    EXPECT_EQ(ov_lib->stat_outstanding[0][0], 0) << "every announced message was written";
}

TEST_F(PerSession, ATenCharacterStringIsOneItemOfElevenBytes)
{
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_CUSTOM | OV_PSS_DEF_STATE, 1, 0, 0);
    ov_per_session_stats* s = ov_per_session_stat_table_create(owner, 2, kKey, &def, OV_PSS_STRING);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 0, OV_PSS_SET, 0, "0123456789");
    // The state is defined but was not set, so it gives no item.
    std::vector<Bytes> frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7, 8}, {}, {{0x02030000, Text("0123456789")}}));
}

TEST_F(PerSession, ChangesMadeWhilePausedAreAllPublishedAfterTheResume)
{
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_STATE | OV_PSS_DEF_STATS, 0, 0, 1);
    ov_per_session_stats* a = ov_per_session_stat_table_create(owner, 1, &kKey[0], &def, OV_PSS_NUMBER);
    ov_per_session_stats* b = ov_per_session_stat_table_create(owner, 1, &kKey[1], &def, OV_PSS_NUMBER);
    // This change comes before the pause and b's comes during it, so a keeps the earlier place.
    // The later UP replaces DOWN without moving the record, and DOWN is not sent at all.
    ov_per_session_stat_update(a, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_DOWN, nullptr);
    // The first argument is 0 to pause and 1 to resume; the thread and the port follow.
    ov_pause_resume_cpf_stat_publish(0, 0, 0);
    EXPECT_EQ(ov_port_get(), 0) << "the caller's port is restored";
    EXPECT_TRUE(Second().empty());
    ov_per_session_stat_update(b, OV_PSS_KIND_STAT, 0, OV_PSS_SET, 11, nullptr);
    ov_per_session_stat_update(a, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_UP, nullptr);
    EXPECT_TRUE(Second().empty());
    ov_pause_resume_cpf_stat_publish(1, 0, 0);
    std::vector<Bytes> frames = Second();
    ASSERT_EQ(frames.size(), 2u);
    // In the order in which the records first changed.
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x00000000, Words({OV_PSS_UP})}}));
    EXPECT_EQ(frames[1], Message(512, 0, {8}, {}, {{0x03000000, Words({11})}}));
}

TEST_F(PerSession, OutsideCpfModeNothingIsMadeAndUpdatesAreHarmless)
{
    Begin(false);
    ov_per_session_def def = Def(OV_PSS_DEF_STATE, 0, 0, 0);
    ov_per_session_stats* s = ov_per_session_stat_table_create(owner, 1, kKey, &def);
    // A caller need not check for this: update, state and delete all take the null record, and its
    // state reads as not started.
    EXPECT_EQ(s, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_UP, nullptr);
    EXPECT_EQ(ov_per_session_state(s), uint32_t(OV_PSS_NOT_STARTED));
    ov_per_session_stat_delete(owner, s);
    EXPECT_TRUE(Second().empty());
}

TEST_F(PerSession, AChangedRecordMarkedSoIsPublishedWhenDeleted)
{
    Begin();
    ov_per_session_def keep = Def(OV_PSS_DEF_STATE | OV_PSS_DEF_PUBLISH_ON_DELETE, 0, 0, 0);
    ov_per_session_def drop = Def(OV_PSS_DEF_STATE, 0, 0, 0);
    ov_per_session_stats* a = ov_per_session_stat_table_create(owner, 1, &kKey[0], &keep);
    ov_per_session_stats* b = ov_per_session_stat_table_create(owner, 1, &kKey[1], &drop);
    ov_per_session_stat_update(a, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_DOWN, nullptr);
    ov_per_session_stat_update(b, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_DOWN, nullptr);
    // Both records hold an unpublished change here, and the flag in a's definition makes its
    // delete publish it. The clock stands still for the Pump below, so the frame cannot come from
    // the timer.
    ov_per_session_stat_delete(owner, a);
    ov_per_session_stat_delete(owner, b);
    ov_port_set(OV_PORT_NONE);
    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x00000000, Words({OV_PSS_DOWN})}}));
    ov_port_set(0);
    // The change of b went away with its record: another second brings nothing, and neither list
    // of the owner holds a record any more.
    EXPECT_TRUE(Second().empty());
    EXPECT_EQ(owner->clean.count + owner->changed.count, 0u);
}

TEST_F(PerSession, EventBitZeroLeavesOnceAndTheItemStaysForItsOtherBits)
{
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_EVENT, 0, 0, 0);
    // Without custom data and statistics the variable arguments begin with the event head: 5, and
    // the 64-bit 9 that goes out as the words 0 and 9.
    ov_per_session_stats* s = ov_per_session_stat_table_create(owner, 1, kKey, &def, 5u, uint64_t(9));
    ov_per_session_stat_update(s, OV_PSS_KIND_EVENT, 0, OV_PSS_SET, 1, nullptr);
    const Bytes head = Words({0x04000000, 5, 0, 9});
    std::vector<Bytes> frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, head, {{0x05000000, Words({1})}}));
    EXPECT_TRUE(Second().empty()) << "bit 0 alone leaves the item unchanged once sent";
    // Bit 0 was taken out when it was sent, so the next message carries 2 and not 3.
    ov_per_session_stat_update(s, OV_PSS_KIND_EVENT, 0, OV_PSS_SET, 2, nullptr);
    frames = Second();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, head, {{0x05000000, Words({2})}}));
}

TEST_F(PerSession, ARecordLargerThanAMessageGoesOnUnderTheSameHead)
{
    // Set before Begin, since the framework is started there.
    desc.session_msg_size = 256;
    Begin();
    ov_per_session_def def = Def(OV_PSS_DEF_CUSTOM | OV_PSS_DEF_STATS, 40, 0, 1);
    // Forty number types for the custom data and a string type for the one statistic. The list
    // must match the counts in the definition, because a variadic callee cannot tell when
    // arguments run out.
    ov_per_session_stats* s = ov_per_session_stat_table_create(
        owner, 1, kKey, &def, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER,
        OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER,
        OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER,
        OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER,
        OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER,
        OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_STRING);
    ASSERT_NE(s, nullptr);
    for (uint32_t i = 0; i < 40; i++)
        ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, i, OV_PSS_SET, 100 + i, nullptr);
    // A text longer than a whole message is cut to fit one with its NUL.
    const std::string text(OV_PSS_STRING_MAX, 'z');
    // After ten more numbers the second message has 256 - 12 - 80 = 164 octets left, too few for
    // this text. It is not split but goes into a third message, cut to 256 - 12 - 4 - 1 = 239
    // characters.
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_SET, 0, text.c_str());
    std::vector<Bytes> frames = Second();
    // 30 numbers fill the 244 bytes after a 12-byte head.
    std::vector<Item> first, second;
    // A number takes a tag and a word, 8 octets: 30 of them take 240, and the 4 octets left over
    // hold no further item.
    for (uint32_t i = 0; i < 40; i++)
        (i < 30 ? first : second).push_back({0x02000000 + (i << 8), Words({100 + i})});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Message(256, 0, {7}, {}, first));
    EXPECT_EQ(frames[1], Message(256, 0, {7}, {}, second));
    EXPECT_EQ(frames[2], Message(256, 0, {7}, {}, {{0x03030000, Text(text.substr(0, 256 - 12 - 4 - 1))}}));
}

TEST_F(PerSession, TheDebugFormWritesTheEncodedItemsAsText)
{
    Begin();
    char* text = nullptr;
    size_t size = 0;
    // The text and its size are valid once the stream is flushed or closed, so fclose comes before
    // the comparison. The buffer comes from malloc and is freed by the test.
    FILE* debug = open_memstream(&text, &size);
    ov_per_session_owner_set_debug(owner, debug);
    ov_per_session_def def =
        Def(OV_PSS_DEF_STATE | OV_PSS_DEF_SESSION_INFO | OV_PSS_DEF_CUSTOM | OV_PSS_DEF_STATS, 1, 4, 2);
    ov_per_session_stats* s =
        ov_per_session_stat_table_create(owner, 2, kKey, &def, OV_PSS_NUMBER, OV_PSS_NUMBER, OV_PSS_STRING);
    ov_per_session_stat_update(s, OV_PSS_KIND_SESSION_INFO, 0, OV_PSS_SET, 12, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_CUSTOM, 0, OV_PSS_SET, 13, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 0, OV_PSS_SET, 14, nullptr);
    ov_per_session_stat_update(s, OV_PSS_KIND_STAT, 1, OV_PSS_SET, 0, "fine");
    ov_per_session_stat_update(s, OV_PSS_KIND_STATE, 0, OV_PSS_SET, OV_PSS_DOWN, nullptr);
    Second();
    fclose(debug);
    // The tear-down frees the owner later, and it must not find the closed stream there.
    owner->debug = nullptr;
    // The key words are joined with a dot, custom data is numbered from its base of 4, and a text
    // statistic is shown without its number.
    EXPECT_EQ(std::string(text, size),
              "Session-7.8\n---------------------------------------\n"
              "Session Information Index = 12\n"
              "Custom Session Data-4 = 13\n"
              "Session Statistic-0 = 14\n"
              "Statistic = fine\n"
              "State = 2 (NOT-STARTED=1, DOWN=2, UP=3)\n");
    free(text);
}

// A worker owns the records: frame byte 4 is an increase to publish (9
// ends the owner), and a marker frame (application 21) tells the test that
// the worker has done it.
ov_per_session_owner* g_worker_owner;
// Used by the worker's callback alone; the test on the main thread reaches the record through
// frames.
ov_per_session_stats* g_worker_stats;

int to_worker_one(void*, int) { return 1; }

void worker_stats(void* payload, uint8_t, uint8_t, uint16_t)
{
    // Read before the free, since the callback owns the payload and releases it at once.
    const uint8_t op = static_cast<uint8_t*>(payload)[4];
    free(payload);
    // Made on the first frame and not by the test, so that the owner belongs to the worker's
    // thread.
    if (!g_worker_owner) {
        g_worker_owner = ov_per_session_owner_create();
        ov_per_session_def def = Def(OV_PSS_DEF_STATS, 0, 0, 1);
        g_worker_stats = ov_per_session_stat_table_create(g_worker_owner, 1, kKey, &def, OV_PSS_COUNTER);
    }
    // 9 is taken for the end, so a test cannot use it as an increase.
    if (op == 9) {
        ov_per_session_owner_free(g_worker_owner);
        g_worker_owner = nullptr;
    } else {
        ov_per_session_stat_update(g_worker_stats, OV_PSS_KIND_STAT, 0, OV_PSS_ADD, op, nullptr);
        // Published at once, so the test need not advance the clock.
        ov_per_session_stats_publish(g_worker_owner);
    }
    // Posted after the publishing or the free, so its arrival tells that the work for this frame
    // is finished.
    ov_lib_post_frame(ov_lib_new_raw_frame(21, 1), 5, OV_PRIO_SHARED);
}

TEST_F(PerSession, AWorkersMessagesAreAnnouncedThenSentAndItsPauseIsItsOwn)
{
    // These fields are set before Start, which brings up the worker. Begin is not used here
    // because it would make an owner on the main thread.
    desc.thread_count = 1;
    desc.frame_to_worker = to_worker_one;
    desc.incoming[OV_PRIO_FRAME] = worker_stats;
    Start();
    Send(Control(0, 6, 1));
    const Bytes marker = Frame(21, 0, {0});
    auto ask = [&](uint8_t op) {
        Send(Frame(21, 0, {op}));
        std::vector<Bytes> frames;
        // Reads until the marker has come, but at most 100 times, so a lost marker ends in a
        // failed check and not in an endless wait.
        for (int i = 0; i < 100 && std::find(frames.begin(), frames.end(), marker) == frames.end(); i++) {
            std::vector<Bytes> more = Cut(ReceivedEventually());
            frames.insert(frames.end(), more.begin(), more.end());
        }
        // Statistics can still be on their way when the marker has arrived, so one more round of
        // the loop collects them. The markers are then taken out, which leaves the session-data
        // frames.
        Pump();
        std::vector<Bytes> rest = Cut(Received());
        frames.insert(frames.end(), rest.begin(), rest.end());
        frames.erase(std::remove(frames.begin(), frames.end(), marker), frames.end());
        return frames;
    };
    std::vector<Bytes> frames = ask(3);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x03040001, Words({3})}}));
    EXPECT_EQ(ov_lib->stat_outstanding[1][0], 0);
    // The main thread pauses worker 1's publishing for port 0 only.
    ov_pause_resume_cpf_stat_publish(0, 1, 0);
    // The worker adds 4 and its publishing sends nothing, but the increase is kept: after the
    // resume it goes out together with the next 5 as 9.
    EXPECT_TRUE(ask(4).empty());
    ov_pause_resume_cpf_stat_publish(1, 1, 0);
    frames = ask(5);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Message(512, 0, {7}, {}, {{0x03040001, Words({9})}}));
    // Has the worker free the owner on the thread that made it, while that thread still runs.
    ask(9);
}

// Port events: the payload words are in this processor's order.
uint32_t HostWord(const Bytes& f, size_t at)
{
    uint32_t w;
    // Copied, because a word read through a cast pointer would need alignment and would break the
    // aliasing rules.
    memcpy(&w, &f[at], 4);
    return w;
}

TEST_F(PerSession, APortEventCarriesItsValuesAndTextsCutToTheirFields)
{
    Begin();
    const std::string long_text(500, 'L');
    EXPECT_EQ(ov_send_port_event(1, 2, 3, 4, "one", long_text.c_str(), nullptr, "four"), 0);
    ov_port_set(OV_PORT_NONE);
    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    ASSERT_EQ(f.size(), size_t(OV_PORT_EVENT_SIZE));
    EXPECT_EQ(f[0], 1);
    // Two nested lengths: 1284 leaves out the first four octets and the 1276 below leaves out the
    // first twelve, so both describe a frame of 1288.
    EXPECT_EQ((f[2] << 8) | f[3], 1284);
    EXPECT_EQ(f[6], 9);
    EXPECT_EQ((f[10] << 8) | f[11], 1276);
    const size_t p = 12;
    // The first word is 1 in CPF mode and 0 outside it; the four values of the call start at the
    // third word.
    const uint32_t words[] = {1, 0, 1, 2, 3, 4};
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(HostWord(f, p + 4 * i), words[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[p + 24])), "one");
    // The second text runs from 174 to 573, a field of 400 octets, so 399 of the 500 letters fit
    // before the terminator. The null third text leaves its field, at 574, empty.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[p + 174])), std::string(399, 'L'));
    EXPECT_EQ(f[p + 574], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[p + 724])), "four");
}

TEST_F(PerSession, ASixthPortEventWithinFiveSecondsIsDroppedInCpfMode)
{
    Begin();
    for (int i = 0; i < 5; i++) {
        // Events at 0, 1, 2, 3 and 4 s use up the five that are let through.
        g_now = 1000 * i;
        EXPECT_EQ(ov_send_port_event(i, 0, 0, 0, "e", "", "", ""), 0) << i;
    }
    g_now = 4500;
    EXPECT_EQ(ov_send_port_event(5, 0, 0, 0, "e", "", "", ""), -1);
    g_now = 5000;
    EXPECT_EQ(ov_send_port_event(6, 0, 0, 0, "e", "", "", ""), -1) << "the oldest is 5 s old, not more";
    g_now = 6000;
    // Passing here shows that dropped events are not recorded. If those at 4.5 and 5 s had been,
    // the oldest of the last five would be from 2 s, just 4 s ago.
    EXPECT_EQ(ov_send_port_event(7, 0, 0, 0, "e", "", "", ""), 0) << "6 s after the oldest";
    ov_port_set(OV_PORT_NONE);
    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 6u);
    // The first value is the third payload word, at offset 8, and tells which event came through.
    EXPECT_EQ(HostWord(frames[5], 12 + 8), 7u);
}

TEST_F(PerSession, OutsideCpfModeEveryPortEventIsSent)
{
    Begin(false);
    // Eight events at one clock reading: the limit of five applies in CPF mode and not here.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(ov_send_port_event(i, 0, 0, 0, "", "", "", ""), 0);
    ov_port_set(OV_PORT_NONE);
    Pump();
    std::vector<Bytes> frames = Cut(Received());
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(HostWord(frames[0], 12), 0u) << "not in CPF mode";
}

}  // namespace ov_per_session_stats_test
