// Dynamic label change against a value-list device served on its
// settings-point path (the device framing of the port-card stand-ins), with
// the records to the peer captured.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <poll.h>
#include <thread>

#include "kdev_client.h"
#include "mvlist_builder.h"
#include "nsm_test_support.h"
#include "ov_dynamic_label_change.h"
#include "ov_lib_frame.h"
#include "pal_memory.h"

// A named namespace: the recorders and fixtures of other sources of a unity
// batch go by the same names.
namespace ov_dynamic_label_change_test {

using namespace nsmtest;

// The value-list device: answers the open, ioctl 1 with two ids, takes
// writes, hands out queued device records on read and poll.
class FakeValueListDevice {
public:
    // The socket is bound and listening before the constructor returns, so a client may connect at
    // once, even if the thread has not reached accept yet. The path must be shorter than sun_path,
    // since the zeroed address supplies its terminator.
    explicit FakeValueListDevice(const std::string& path) : m_path(path)
    {
        m_listen = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size());
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 2);
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting down the listener wakes a thread still waiting in accept, and shutting down the
    // client ends a blocked read; without these the join would wait forever. The lock is released
    // before the join because serve takes it for each request.
    ~FakeValueListDevice()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_client >= 0)
                shutdown(m_client, SHUT_RDWR);
        }
        m_thread.join();
        unlink(m_path.c_str());
    }
    // Queues a bare 16-byte record head: the command stands high byte first in bytes 2 and 3, and
    // the length in the last four bytes stays zero.
    void push(uint16_t command)
    {
        Bytes h(16, 0);
        h[2] = uint8_t(command >> 8);
        h[3] = uint8_t(command);
        std::lock_guard<std::mutex> g(m_lock);
        m_pending.insert(m_pending.end(), h.begin(), h.end());
    }
    // A record that states `length` and carries `payload` (which may be
    // shorter than it says).
    void pushRecord(uint16_t command, uint32_t length, const Bytes& payload)
    {
        Bytes h(16, 0);
        h[2] = uint8_t(command >> 8);
        h[3] = uint8_t(command);
        // Writes the length high byte first into bytes 12 to 15: 10001 becomes 00 00 27 11.
        for (int i = 0; i < 4; i++)
            h[12 + i] = uint8_t(length >> (24 - 8 * i));
        // Head and payload are queued under one lock, so a read cannot fall between them and find
        // a head without its payload.
        std::lock_guard<std::mutex> g(m_lock);
        m_pending.insert(m_pending.end(), h.begin(), h.end());
        m_pending.insert(m_pending.end(), payload.begin(), payload.end());
    }
    // Hands over the writes so far and forgets them, so the next call returns only later ones.
    // serve stores a write before it replies, so a client that waits for its reply has its write
    // in this list.
    std::vector<Bytes> takeWrites()
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto w = m_writes;
        m_writes.clear();
        return w;
    }
    bool failIoctl = false;

private:
    // A stream socket may deliver a request in pieces, so this reads on until n bytes are there.
    // It returns false when the peer has closed or the read fails.
    static bool readAll(int fd, void* p, size_t n)
    {
        auto* c = static_cast<uint8_t*>(p);
        while (n) {
            ssize_t r = read(fd, c, n);
            if (r <= 0)
                return false;
            c += r;
            n -= size_t(r);
        }
        return true;
    }
    static void reply(int fd, int32_t result, const Bytes& payload)
    {
        kdev_reply rep{result, uint32_t(payload.size())};
        Bytes b(sizeof rep);
        std::memcpy(b.data(), &rep, sizeof rep);
        b.insert(b.end(), payload.begin(), payload.end());
        (void)!write(fd, b.data(), b.size());
    }
    // Serves one connection and then ends. A test that needs the device opened afresh must build a
    // new FakeValueListDevice. The empty reply sent before any request is the answer to the open.
    void serve()
    {
        int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        {
            // Published under the lock so that the destructor can shut this connection down from
            // the other thread.
            std::lock_guard<std::mutex> g(m_lock);
            m_client = fd;
        }
        reply(fd, 0, {});
        kdev_request req;
        while (readAll(fd, &req, sizeof req)) {
            Bytes payload(req.len);
            if (req.len && !readAll(fd, payload.data(), req.len))
                break;
            // Held while a request is handled and answered, so push, pushRecord and takeWrites see
            // the queue and the writes between requests, never in the middle of one.
            std::lock_guard<std::mutex> g(m_lock);
            if (req.op == KDEV_OP_IOCTL) {
                if (req.arg == 1 && payload.size() == 4 && payload[3] == 2 && !failIoctl) {
                    // The two ids differ so that their order shows: deviceRecord expects them the
                    // other way round, 0x42 first and then 0x21.
                    payload[0] = 0x21;
                    payload[1] = 0x42;
                    reply(fd, 0, payload);
                } else {
                    reply(fd, -EINVAL, payload);
                }
            } else if (req.op == KDEV_OP_WRITE) {
                m_writes.push_back(payload);
                reply(fd, int32_t(payload.size()), {});
            } else if (req.op == KDEV_OP_POLL) {
                reply(fd, m_pending.empty() ? 0 : POLLIN, {});
            } else if (req.op == KDEV_OP_READ) {
                // Gives out as many queued bytes as were asked for, or fewer if the queue is
                // shorter, without regard to record limits. An empty queue answers -EAGAIN.
                size_t n = std::min<size_t>(req.arg, m_pending.size());
                Bytes out(m_pending.begin(), m_pending.begin() + long(n));
                m_pending.erase(m_pending.begin(), m_pending.begin() + long(n));
                reply(fd, n ? int32_t(n) : -EAGAIN, out);
            }
        }
        close(fd);
    }
    std::string m_path;
    int m_listen = -1;
    int m_client = -1;
    std::thread m_thread;
    std::mutex m_lock;
    // A plain run of bytes, not a list of records: finding where one record ends and the next
    // begins is left to the reader under test.
    std::deque<uint8_t> m_pending;
    std::vector<Bytes> m_writes;
};

struct Record {
    uint8_t ctx, type, kind, sub;
    Bytes payload;
};
std::vector<Record> g_records;

// The length at the start of a record counts its 8-byte head too, so it must equal the length
// passed in. The payload is what follows the head.
int captureSend(void*, const uint8_t* rec, uint32_t length)
{
    EXPECT_EQ(get32(rec), length);
    g_records.push_back({rec[4], rec[5], rec[6], rec[7], Bytes(rec + 8, rec + length)});
    return 0;
}

std::vector<Bytes> g_frames;
// Owns the frame it is given and frees it after copying. The priority is appended as one extra
// byte, so a single comparison in a test covers both frame and priority.
int captureFrame(void* frame, uint16_t length, int priority)
{
    auto* p = static_cast<uint8_t*>(frame);
    g_frames.push_back(Bytes(p, p + length));
    g_frames.back().push_back(uint8_t(priority));
    pal_mem_free(MTYPE_TMP, frame);
    return 0;
}

bool g_cpf;
int cpfQuery() { return g_cpf; }

constexpr uint8_t kTracker = 13;
constexpr uint16_t kFieldA = 0x0101;
constexpr uint8_t kFieldB = 0x02;

// Tracker data of kinds 1 to 3: 16 trackers; entry i names fields A, B,
// index i, low label bits 0x1ff; initial label 1000 + i.
Bytes kindData(int kind)
{
    // The three lists run in step: position i in the keys, the entries and the labels belongs to
    // the same tracker entry. Any kind other than 1 or 2 gets the labels.
    std::vector<uint32_t> keys, labels;
    std::vector<mvb::Value> entries;
    for (uint32_t i = 0; i < 16; i++) {
        keys.push_back(i + 1);
        labels.push_back(1000 + i);
        // For i = 5 the two words are 0x01FF0101 and 0x02000005: low label bits and field A in the
        // first, field B and the index in the second.
        uint64_t e = (uint64_t(0x1ff) << 48) | (uint64_t(kFieldA) << 32) | (uint64_t(kFieldB) << 24) | i;
        entries.push_back({uint32_t(e >> 32), uint32_t(e)});
    }
    if (kind == 1)
        return mvb::Make(32, mvb::List32(keys));
    if (kind == 2)
        return mvb::Make(64, mvb::List(entries));
    return mvb::Make(32, mvb::List32(labels));
}

// Builds a command record whose length includes the 8-byte head, so a payload of 3 bytes states
// 11. Flag 1 marks a fragment with more to follow, 0 the last or only piece.
Bytes command(uint8_t type, uint8_t cmd, uint8_t flags, const Bytes& payload)
{
    Bytes b;
    put32(b, uint32_t(payload.size() + 8));
    b.push_back(24);
    b.push_back(type);
    b.push_back(cmd);
    b.push_back(flags);
    for (uint8_t x : payload)
        b.push_back(x);
    return b;
}

int run(const Bytes& rec) { return ov_dlc_command(rec.data(), uint32_t(rec.size())); }

// The new label over the entry's low bits (0x1ff) for every index.
uint32_t wordFor(uint32_t label) { return label << 12 | 0x1ff; }

class LabelChange : public NsmFixture {
protected:
    // The send hook, the query and the frame sink are in place before the context is created, so
    // whatever it sends ends up in the recorders.
    void SetUp() override
    {
        NsmFixture::SetUp();
        mkdir((root + "/dev").c_str(), 0755);
        g_records.clear();
        g_frames.clear();
        g_cpf = false;
        ov_dlc_set_daemon_send(captureSend, nullptr);
        ov_dlc_set_cpf_query(cpfQuery);
        ov_lib_frame_sinks sinks{captureFrame, nullptr, nullptr, nullptr};
        ov_lib_frame_set_sinks(&sinks);
        ctx = ov_dlc_context_create(0);
        ASSERT_NE(ctx, nullptr);
    }
    // The context goes first, while its device and the send hook are still there, because
    // destroying it reports the trackers that were started. Some tests have destroyed it already,
    // so this call must also work with no context.
    void TearDown() override
    {
        ov_dlc_context_destroy();
        device.reset();
        ov_dlc_set_daemon_send(nullptr, nullptr);
        ov_dlc_set_cpf_query(nullptr);
        ov_lib_frame_set_sinks(nullptr);
        NsmFixture::TearDown();
    }
    // Must run before the first data command, because that command opens the device.
    void serveDevice() { device = std::make_unique<FakeValueListDevice>(root + OV_DLC_DEVICE); }
    // The assertion leaves only this helper when it fails, so a calling test carries on and fails
    // at its own checks.
    void loadAll(uint8_t type)
    {
        for (int k = 1; k <= 3; k++)
            ASSERT_EQ(run(command(type, uint8_t(k), 0, kindData(k))), 0);
    }
    // Device says ready; the loop polls it.
    void deviceReady()
    {
        // The record has to be queued before time moves on, since the poll that picks it up runs
        // inside advance. The device must already have been opened by a data command.
        device->push(OV_DLC_DEV_READY);
        advance(OV_DLC_DEVICE_POLL_MSEC);
    }
    // A started tracker with the device ready; device writes and records so far dropped.
    void startTracker(uint8_t type = kTracker)
    {
        // The order matters: the device must listen before data opens it, data is accepted only
        // for a registered tracker, and the ready record is read only from an open device.
        // Clearing the writes and records at the end leaves a test with just what its own calls
        // cause.
        serveDevice();
        ASSERT_NE(ov_dlc_tracker_register(type, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
        loadAll(type);
        deviceReady();
        ASSERT_TRUE(ov_dlc_tracker_is_ready(type));
        device->takeWrites();
        g_records.clear();
    }
    // A 16-byte head as the device should receive it: two ids, the command, eight zero bytes and
    // the length of what follows.
    static Bytes deviceRecord(uint16_t cmd, uint32_t length)
    {
        Bytes h{0x42, 0x21, uint8_t(cmd >> 8), uint8_t(cmd), 0, 0, 0, 0, 0, 0, 0, 0};
        put32(h, length);
        return h;
    }
    // One update of 16 bytes, which is the length its record head states: two 16-bit fields, the
    // index, a count of 1 and the label word. For label 2000 that word is 0x007D01FF.
    static Bytes entry(uint32_t index, uint32_t word)
    {
        Bytes e;
        put16(e, kFieldA);
        put16(e, kFieldB);
        put32(e, index);
        put32(e, 1);
        put32(e, word);
        return e;
    }
    ov_dlc_ctx* ctx = nullptr;
    std::unique_ptr<FakeValueListDevice> device;
};

// Complete data alone does not start a tracker, and the test checks that it is still not ready
// before the device speaks. The ready record is acknowledged and the peer gets one started record
// with no payload.
TEST_F(LabelChange, DataThenDeviceReadyStartsTheTracker)
{
    serveDevice();
    ov_dlc_tracker_register(kTracker, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    loadAll(kTracker);
    // Opened on the first data and registered: command 15 from the ids the ioctl gave.
    EXPECT_EQ(device->takeWrites(), (std::vector<Bytes>{deviceRecord(OV_DLC_DEV_REGISTER, 0)}));
    EXPECT_FALSE(ov_dlc_tracker_is_ready(kTracker));
    deviceReady();
    EXPECT_EQ(device->takeWrites(), (std::vector<Bytes>{deviceRecord(OV_DLC_DEV_READY_ACK, 0)}));
    EXPECT_TRUE(ov_dlc_tracker_is_ready(kTracker));
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].ctx, 0);
    EXPECT_EQ(g_records[0].type, kTracker);
    EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_STARTED);
    EXPECT_TRUE(g_records[0].payload.empty());
}

// The third kind of data is missing, so the change is refused with -8 although the device has said
// ready. A type that was never registered answers -7 instead.
TEST_F(LabelChange, IncompleteDataAnswersMinus8AndWritesNothing)
{
    serveDevice();
    ov_dlc_tracker_register(kTracker, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(run(command(kTracker, 1, 0, kindData(1))), 0);
    ASSERT_EQ(run(command(kTracker, 2, 0, kindData(2))), 0);
    deviceReady();
    device->takeWrites();
    uint32_t bitmap[1] = {1u << 5};
    EXPECT_EQ(ov_dlc_label_change(kTracker, bitmap, 32, 2000), -8);
    EXPECT_TRUE(device->takeWrites().empty());
    EXPECT_EQ(ov_dlc_label_change(99, bitmap, 32, 2000), -7);
}

TEST_F(LabelChange, ConsecutiveIndexesFormOneRunAndAGapStartsAnother)
{
    startTracker();
    // Bits 5, 6, 7 and 9 are set. The device gets four single updates, while the peer gets two
    // runs in one record: index 5 with count 3, then index 9 with count 1, 24 and 16 bytes long.
    uint32_t bitmap[1] = {(1u << 5) | (1u << 6) | (1u << 7) | (1u << 9)};
    ASSERT_EQ(ov_dlc_label_change(kTracker, bitmap, 32, 2000), 0);
    // Interval 0: every update entry is written by itself.
    std::vector<Bytes> expected;
    for (uint32_t i : {5u, 6u, 7u, 9u}) {
        Bytes w = deviceRecord(OV_DLC_DEV_UPDATES, 16);
        Bytes e = entry(i, wordFor(2000));
        w.insert(w.end(), e.begin(), e.end());
        expected.push_back(w);
    }
    EXPECT_EQ(device->takeWrites(), expected);
    EXPECT_EQ(ctx->batches, 4u);
    EXPECT_TRUE(g_records.empty());
    // Brackets the delay from both sides: nothing is sent after 999 ms, and the record is there at
    // 1000.
    advance(999);
    EXPECT_TRUE(g_records.empty());
    advance(1);
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_REPLIES);
    EXPECT_EQ(g_records[0].sub, 0);
    Bytes runs;
    put16(runs, kFieldA);
    put16(runs, kFieldB);
    put32(runs, 5);
    put32(runs, 3);
    for (int i = 0; i < 3; i++)
        put32(runs, wordFor(2000));
    put16(runs, kFieldA);
    put16(runs, kFieldB);
    put32(runs, 9);
    put32(runs, 1);
    put32(runs, wordFor(2000));
    EXPECT_EQ(g_records[0].payload, runs);
    advance(1000);
    EXPECT_EQ(g_records.size(), 1u);  // flushed once per arming
}

TEST_F(LabelChange, Label3SendsTheBitmapAndWritesNothing)
{
    startTracker();
    // Bit n stands in word n / 32, so these are flows 4 and 33 of 40. The payload ends with both
    // bitmap words, high byte first: 0x10 and 2.
    uint32_t bitmap[2] = {1u << 4, 1u << 1};
    EXPECT_EQ(ov_dlc_label_change(kTracker, bitmap, 40, 3), OV_DLC_RC_BITMAP_SENT);
    EXPECT_TRUE(device->takeWrites().empty());
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_STATUS);
    EXPECT_EQ(g_records[0].sub, OV_DLC_SUB_BITMAP);
    EXPECT_EQ(g_records[0].payload, (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x10, 0, 0, 0, 2}));
}

TEST_F(LabelChange, NoAffectedFieldAnswersMinus10)
{
    startTracker();
    // The entries have indexes 0 to 15, so bit 20 matches none of them, though it lies within the
    // 32 bits passed.
    uint32_t bitmap[1] = {1u << 20};  // beyond the 16 entries
    EXPECT_EQ(ov_dlc_label_change(kTracker, bitmap, 32, 2000), -10);
}

// Tracker 14 lacks its third kind of data and so must stay stopped. The other one restarts on the
// ready record alone, without being loaded again, which shows that a reset keeps the data.
TEST_F(LabelChange, DeviceResetThenReadyRestartsOnlyCompleteTrackers)
{
    startTracker();
    ov_dlc_tracker_register(14, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(run(command(14, 1, 0, kindData(1))), 0);
    ASSERT_EQ(run(command(14, 2, 0, kindData(2))), 0);
    device->push(OV_DLC_DEV_RESET);
    advance(OV_DLC_DEVICE_POLL_MSEC);
    EXPECT_EQ(device->takeWrites(),
              (std::vector<Bytes>{deviceRecord(OV_DLC_DEV_RESET_ACK, 0), deviceRecord(OV_DLC_DEV_REGISTER, 0)}));
    EXPECT_FALSE(ov_dlc_tracker_is_ready(kTracker));
    uint32_t bitmap[1] = {1u << 5};
    // Between reset and ready a complete tracker gives the same -8 as one with incomplete data.
    EXPECT_EQ(ov_dlc_label_change(kTracker, bitmap, 32, 2000), -8);
    g_records.clear();
    deviceReady();
    EXPECT_TRUE(ov_dlc_tracker_is_ready(kTracker));
    EXPECT_FALSE(ov_dlc_tracker_is_ready(14));
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].type, kTracker);
    EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_STARTED);
}

// The device's stated payload length is bounded before anything is read
// or allocated: up to the longest record the payload is read and dropped
// and the next record is framed after it; beyond it the device has lost
// its framing and is closed, reported as status 8.
TEST_F(LabelChange, DevicePayloadLengthsAreBoundedBeforeTheyAreRead)
{
    struct Case {
        uint32_t length;
        bool accepted;
    };
    // 10000 is the longest payload accepted and 10001 the first refused. Zero and the largest
    // 32-bit value cover the two ends of the field.
    for (const Case c : {Case{0, true}, Case{10000, true}, Case{10001, false}, Case{0xFFFFFFFFu, false}}) {
        SCOPED_TRACE(c.length);
        startTracker();
        // No more than 10001 bytes are really queued, so the largest case states far more than it
        // carries. The refusal has to come from the stated length, not from waiting for the
        // payload.
        device->pushRecord(0x63, c.length, Bytes(std::min<uint32_t>(c.length, 10001), 0xA5));
        // This second record shows whether framing survived. After an accepted length it is found
        // and answered with an acknowledgement and a new registration; after a refused one the
        // device is closed and nothing is written.
        device->push(OV_DLC_DEV_RESET);
        advance(OV_DLC_DEVICE_POLL_MSEC);
        if (c.accepted) {
            EXPECT_GE(ctx->device_fd, 0);
            EXPECT_EQ(device->takeWrites(), (std::vector<Bytes>{deviceRecord(OV_DLC_DEV_RESET_ACK, 0),
                                                                deviceRecord(OV_DLC_DEV_REGISTER, 0)}));
            EXPECT_TRUE(g_records.empty());
        } else {
            EXPECT_EQ(ctx->device_fd, -1);
            EXPECT_TRUE(device->takeWrites().empty());
            ASSERT_EQ(g_records.size(), 1u);
            EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_STATUS);
            EXPECT_EQ(g_records[0].payload, (Bytes{0, 0, 0, OV_DLC_ST_DEVICE_LOST}));
        }
        // Each case starts with a new context and a new device, because the fake serves one
        // connection only and a refused length leaves the device closed.
        ov_dlc_context_destroy();
        device.reset();
        g_records.clear();
        ctx = ov_dlc_context_create(0);
        ASSERT_NE(ctx, nullptr);
    }
}

TEST_F(LabelChange, FragmentsAreJoinedInArrivalOrderWhenTheLastArrives)
{
    serveDevice();
    ov_dlc_tracker* t = ov_dlc_tracker_register(kTracker, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    Bytes data = kindData(1);
    // The cut falls in the middle of the bytes without regard to the values in the list, so a
    // fragment need not make sense by itself. data_bits stays 0 until the last piece has arrived,
    // and then shows 1 for the first kind.
    size_t half = data.size() / 2;
    ASSERT_EQ(run(command(kTracker, 1, 1, Bytes(data.begin(), data.begin() + long(half)))), 0);
    EXPECT_EQ(t->data_bits, 0);
    ASSERT_EQ(run(command(kTracker, 1, 0, Bytes(data.begin() + long(half), data.end()))), 0);
    EXPECT_EQ(t->data_bits, 1);
    ASSERT_NE(t->mapper->trackers, nullptr);
    EXPECT_EQ(Bytes(t->mapper->trackers->data, t->mapper->trackers->data + t->mapper->trackers->size), data);

    // Fragments beyond 64 KiB are dropped, not kept growing.
    Bytes big(40000, 1);
    // One piece of 40000 bytes fits, but a second makes 80000, above 65536. The refusal also
    // throws away the first piece, so fragment_len returns to 0.
    ASSERT_EQ(run(command(kTracker, 2, 1, big)), 0);
    EXPECT_EQ(run(command(kTracker, 2, 1, big)), -13);
    EXPECT_EQ(t->fragment_len, 0u);
}

TEST_F(LabelChange, CommandsForUnknownOrStartedTrackersAreAnsweredWithAStatus)
{
    startTracker();
    // An unknown tracker is reported as status 14 and a started one as status 15. The unknown
    // command 9 gets a return code but no record, which is why two records are expected after
    // three calls.
    EXPECT_EQ(run(command(50, 1, 0, kindData(1))), -11);
    EXPECT_EQ(run(command(kTracker, 1, 0, kindData(1))), -12);
    EXPECT_EQ(run(command(kTracker, 9, 0, {})), -14);
    ASSERT_EQ(g_records.size(), 2u);
    EXPECT_EQ(g_records[0].payload, (Bytes{0, 0, 0, 14}));
    EXPECT_EQ(g_records[1].payload, (Bytes{0, 0, 0, 15}));
    Bytes lying = command(kTracker, 1, 0, {1, 2});
    // The true length is 10, the 8-byte head and 2 bytes of payload. Stating 200 must be refused
    // before anything past the record is read.
    lying[3] = 200;  // longer than the record
    EXPECT_EQ(run(lying), -1);
}

TEST_F(LabelChange, MissingDeviceIsReportedAsStatus5)
{
    // No device is served in this test, so the open that the first data command causes fails. The
    // command returns -1 and the peer is told.
    ov_dlc_tracker_register(kTracker, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(run(command(kTracker, 1, 0, kindData(1))), -1);
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].payload, (Bytes{0, 0, 0, 5}));
}

TEST_F(LabelChange, StopClosesTheDeviceWhenNoStartedTrackerRemains)
{
    startTracker();
    ASSERT_EQ(run(command(kTracker, 6, 0, {})), 0);
    EXPECT_FALSE(ov_dlc_tracker_is_ready(kTracker));
    // The device is expected to be closed only after the work that is due has run, so the
    // descriptor is checked after this call and not straight after the command.
    runDue();
    EXPECT_EQ(ctx->device_fd, -1);
    // Stopping also drops the loaded data, so the tracker needs all three kinds again before it
    // can start.
    EXPECT_EQ(ov_dlc_tracker_find(kTracker)->data_bits, 0);
}

TEST_F(LabelChange, DestroyReportsEveryStartedTrackerClosed)
{
    startTracker();
    // The recorder is still installed here, so the closing report can be checked. TearDown later
    // destroys a context that is already gone.
    ov_dlc_context_destroy();
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].kind, OV_DLC_KIND_STATUS);
    EXPECT_EQ(g_records[0].payload, (Bytes{0, 0, 0, 3}));
    EXPECT_EQ(ov_dlc_context_current(), nullptr);
}

TEST_F(LabelChange, CpfModeReportsTheChangeToTheChassis)
{
    g_cpf = true;
    // 34 bits need two words: bits 0 and 31 lie in the first, bits 32 and 33 in the second. No
    // tracker is registered and no device served, since in this mode the change needs neither.
    uint32_t bitmap[2] = {0x80000001u, 0x3};
    EXPECT_EQ(ov_dlc_label_change(kTracker, bitmap, 34, 5000), 0);
    ASSERT_EQ(g_frames.size(), 1u);
    // The 20 in the head counts the five words that follow: label, tracker, number of bits and two
    // bitmap words.
    Bytes expected{4, 0, 0, 20};
    put32(expected, 5000);
    put32(expected, kTracker);
    put32(expected, 34);
    put32(expected, 0x80000001u);
    put32(expected, 3);
    expected.push_back(2);  // priority
    EXPECT_EQ(g_frames[0], expected);

    EXPECT_FALSE(ov_dlc_tracker_is_ready(kTracker));
    EXPECT_EQ(ov_dynamic_label_change_set_tracker_ready(kTracker, 1), 0);
    EXPECT_TRUE(ov_dlc_tracker_is_ready(kTracker));
    // MAX_TRACKER itself is already out of range; the highest type that can be set is one below
    // it.
    EXPECT_EQ(ov_dynamic_label_change_set_tracker_ready(MAX_TRACKER, 1), -1);
}

TEST_F(LabelChange, ToggleCallsTheEnableOrTheDisableFunctions)
{
    // Static, so that the lambdas need no capture and still convert to plain function pointers. It
    // outlives the test body, hence the clear for a repeated run.
    static std::vector<std::string> calls;
    calls.clear();
    ov_dlc_tracker_register(
        kTracker, 1, 1, [](void*) { calls.push_back("enable"); }, [](void*) { calls.push_back("disable"); },
        [](void*) { calls.push_back("enable2"); }, [](void*) { calls.push_back("disable2"); }, nullptr);
    // Mind the sense of the first argument: 0 calls the two enable functions and 1 the two disable
    // functions, in the order they were registered.
    ov_dlc_tracker_toggle(0, kTracker);
    ov_dlc_tracker_toggle(1, kTracker);
    EXPECT_EQ(calls, (std::vector<std::string>{"enable", "enable2", "disable", "disable2"}));
}

}  // namespace ov_dynamic_label_change_test

namespace ov_dynamic_label_change_test {

TEST_F(LabelChange, CommandsArriveAsNsmMessage35AndRecordsLeaveAsMessage36)
{
    // The fixture's context was made without a client and with the capturing hook. Both are
    // removed so that records take the route through the client, and a new context is created once
    // that client is connected.
    ov_dlc_context_destroy();
    ov_dlc_set_daemon_send(nullptr, nullptr);
    nsm_client* nc = ov_nsm_client_new();
    ov_nsm_client_set_version(nc, 1);
    ov_nsm_client_set_protocol(nc, 23);
    ov_nsm_client_add_service(nc, 17);
    ov_nsm_client_set_handler(nc, NSM_MSG_LABEL_COMMAND, ov_dlc_nsm_command);
    ov_nsm_client_set_current(nc);
    listen();
    ASSERT_EQ(ov_nsm_client_start(nc), 0);
    accept();
    Received r;
    // Takes the message the client sends on connecting off the stream, so that the next read
    // returns the report.
    ASSERT_TRUE(readMessage(r));
    ctx = ov_dlc_context_create(0);
    // The context takes its id from the current client's protocol, 23, which then appears in the
    // head of the report. Without a client, as in the tests above, it is 0.
    ASSERT_EQ(ctx->id, 23);

    send(message(1, NSM_MSG_LABEL_COMMAND, command(kTracker, 1, 0, {1, 2, 3})));  // no such tracker
    runDue();
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, NSM_MSG_LABEL_REPORT);
    EXPECT_EQ(r.port, 1);
    // The length 12 is the 8-byte head and one status word; 14 is the status for a tracker that
    // was never registered.
    EXPECT_EQ(r.body, (Bytes{0, 0, 0, 12, 23, kTracker, OV_DLC_KIND_STATUS, OV_DLC_SUB_STATUS, 0, 0, 0, 14}));
    // The context goes before the client, because its records leave through that client.
    ov_dlc_context_destroy();
    ov_nsm_client_free(nc);
}

}  // namespace ov_dynamic_label_change_test
