// Protocol device: registration, the serialised ioctl path, counters, the
// user message queue and its drain format, /proc entries.
#include "test_support.h"

#include <atomic>
#include <thread>

namespace {

constexpr int kCounters = 27;

std::vector<std::pair<unsigned, std::vector<uint8_t>>> g_per_core_seen;
Signal* g_hold_entered = nullptr;
std::mutex g_hold_m;
std::condition_variable g_hold_cv;
bool g_hold_release = false;

const char* StatName(int i)
{
    static char names[kCounters][16];
    snprintf(names[i], sizeof names[i], "ctr%d", i);
    return names[i];
}

int TestIoctl(unsigned int cmd, unsigned long arg)
{
    auto* m = reinterpret_cast<ov_proto_ioctl_msg*>(arg);
    uint32_t len = 0;
    if (arg && copy_from_user(&len, &m->data_len, 4)) return -EFAULT;
    std::vector<uint8_t> data(len);
    if (len && copy_from_user(data.data(), m->data, len)) return -EFAULT;
    switch (cmd) {
    case 0:
        return 100;
    case 6:  // queue per-core messages, one per byte
        for (uint8_t b : data) {
            protocol_ioctl_msg* pm = protocol_ioctl_msg_get(1);
            pm->data[0] = b;
            protocol_ioctl_msg_post(protocols[0], 0, pm);
        }
        return 0;
    case 7: {  // hold the path until released
        g_hold_entered->Raise();
        std::unique_lock<std::mutex> l(g_hold_m);
        g_hold_cv.wait_for(l, std::chrono::seconds(10), [] { return g_hold_release; });
        return 0;
    }
    default:
        return -EINVAL;
    }
}

int TestPerCore(unsigned int code, u8* data, u32 len)
{
    g_per_core_seen.emplace_back(code, std::vector<uint8_t>(data, data + len));
    return len && data[0] >= 0x80 ? -static_cast<int>(data[0] - 0x80) : 0;
}

class DeviceTest : public ProtocoreTest {
protected:
    void SetUp() override
    {
        ProtocoreTest::SetUp();
        memset(&ops_, 0, sizeof ops_);
        ops_.protocol = 0;
        snprintf(ops_.protocol_name, sizeof ops_.protocol_name, "testproto");
        ops_.ioctl = TestIoctl;
        ops_.per_core_ioctl = TestPerCore;
        ops_.stat_node_count = kCounters;
        ops_.stat_index_to_name = StatName;
        ASSERT_EQ(proto_dev_register_protocol(&ops_), 0);
        fops_ = kapi_chrdev_find("proto_dev", &major_);
        ASSERT_NE(fops_, nullptr);
        inode_.i_rdev = MKDEV(major_, 0);
        file_.f_inode = &inode_;
        ASSERT_EQ(fops_->open(&inode_, &file_), 0);
        g_per_core_seen.clear();
    }

    void TearDown() override
    {
        proto_dev_unregister_protocol(&ops_);
        ProtocoreTest::TearDown();
    }

    // The ioctl as the daemon issues it: argument block {u32 data_len, data}
    // in user memory.
    long Ioctl(unsigned cmd, std::vector<uint8_t>& block)
    {
        kapi_user_region_set(block.data(), block.size());
        long r = fops_->unlocked_ioctl(&file_, cmd, reinterpret_cast<unsigned long>(block.data()));
        kapi_user_region_clear();
        return r;
    }

    static std::vector<uint8_t> Block(uint32_t data_len, std::vector<uint8_t> data = {}, size_t room = 0)
    {
        std::vector<uint8_t> b(4 + std::max(room, data.size()));
        memcpy(b.data(), &data_len, 4);
        if (!data.empty()) memcpy(b.data() + 4, data.data(), data.size());
        return b;
    }

    static uint32_t DataLen(const std::vector<uint8_t>& b)
    {
        uint32_t v;
        memcpy(&v, b.data(), 4);
        return v;
    }

    void Enqueue(uint16_t type, size_t len, uint8_t fill)
    {
        protocol_msg_to_user* m = get_protocol_msg_to_user(static_cast<u16>(len));
        ASSERT_NE(m, nullptr);
        m->type = type;
        m->data_len = static_cast<u16>(len);
        memset(m->data, fill, len);
        EXPECT_EQ(enqueue_message_for_user(0, m), 0);
    }

    bool Readable() { return (fops_->poll(&file_, nullptr) & EPOLLIN) != 0; }

    protocol_ops ops_;
    const file_operations* fops_ = nullptr;
    unsigned major_ = 0;
    inode inode_{};
    file file_{};
};

TEST_F(ProtocoreTest, RegistrationRefusesBadIdsAndTakenOrEmptySlots)
{
    protocol_ops a{}, b{};
    a.protocol = 50;
    EXPECT_EQ(proto_dev_register_protocol(&a), -EINVAL);
    a.protocol = 0;
    b.protocol = 0;
    snprintf(a.protocol_name, sizeof a.protocol_name, "a");
    EXPECT_EQ(proto_dev_register_protocol(&a), 0);
    EXPECT_EQ(proto_dev_register_protocol(&b), -93);
    EXPECT_EQ(proto_dev_unregister_protocol(&a), 0);
    EXPECT_EQ(proto_dev_unregister_protocol(&a), -93);
    b.protocol = 77;
    EXPECT_EQ(proto_dev_unregister_protocol(&b), -EINVAL);
}

TEST_F(DeviceTest, SecondIoctlWhileOneRunsIsBusyThenTheNextSucceeds)
{
    Signal entered;
    g_hold_entered = &entered;
    g_hold_release = false;
    std::thread first([&] {
        auto b = Block(0);
        EXPECT_EQ(Ioctl(7, b), 0);
    });
    ASSERT_TRUE(entered.WaitFor(1));
    auto b = Block(0);
    EXPECT_EQ(Ioctl(0, b), -16);
    {
        std::lock_guard<std::mutex> l(g_hold_m);
        g_hold_release = true;
    }
    g_hold_cv.notify_all();
    first.join();
    EXPECT_EQ(Ioctl(0, b), 100);
}

// Two callers racing for the path: a refused one leaves the path as it
// found it, so once both are done the path is free again.
TEST_F(DeviceTest, CallersRacingForThePathLeaveItFree)
{
    std::atomic<int> refused{0};
    std::atomic<int> ready{0};
    auto hammer = [&] {
        ready++;
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 200000; ++i) {
            const long r = fops_->unlocked_ioctl(&file_, 0, 0);
            if (r == -EBUSY) {
                refused++;
            } else {
                EXPECT_EQ(r, 100);
            }
        }
    };
    std::thread a(hammer), b(hammer);
    a.join();
    b.join();
    EXPECT_EQ(atomic_read(&ops_.ioctl_path_is_free), 1) << refused.load() << " refused";
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, 0, 0), 100);
}

TEST_F(DeviceTest, CodesGoToTheirHandlers)
{
    struct Case {
        unsigned cmd;
        long result;
    } cases[] = {{0, 100}, {3, -EINVAL}, {4, 0}, {5, 0}, {9, -EINVAL}};
    for (const Case& c : cases) {
        auto b = Block(0);
        EXPECT_EQ(Ioctl(c.cmd, b), c.result) << "code " << c.cmd;
    }
}

TEST_F(DeviceTest, StatisticsOfTwentySevenCountersFillOneHundredEightBytes)
{
    for (int i = 0; i < kCounters; i++) increment_stat(0, i, i + 1);
    increment_stat(0, 3, -2);
    auto b = Block(108, {}, 108);
    ASSERT_EQ(Ioctl(1, b), 0);
    EXPECT_EQ(DataLen(b), 108u);
    for (int i = 0; i < kCounters; i++) {
        uint32_t v;
        memcpy(&v, b.data() + 4 + 4 * i, 4);
        EXPECT_EQ(v, static_cast<uint32_t>(i == 3 ? 2 : i + 1)) << i;
    }
    // a room that cannot hold every counter is refused, nothing is written
    auto small = Block(104, {}, 104);
    EXPECT_EQ(Ioctl(1, small), -EINVAL);
    EXPECT_EQ(DataLen(small), 104u);
}

TEST_F(DeviceTest, BadUserAddressIsRefusedAndReleasesThePath)
{
    std::vector<uint8_t> other(8);
    kapi_user_region_set(other.data(), other.size());
    uint8_t outside[8] = {};
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, 1, reinterpret_cast<unsigned long>(outside)), -EFAULT);
    kapi_user_region_clear();
    auto b = Block(0);
    EXPECT_EQ(Ioctl(0, b), 100);
}

TEST_F(DeviceTest, PerCoreMessagesRunInOrderBeforeTheIoctlReturns)
{
    auto b = Block(3, {1, 2, 3});
    EXPECT_EQ(Ioctl(6, b), 0);
    ASSERT_EQ(g_per_core_seen.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_per_core_seen[i].first, 6u);
        EXPECT_EQ(g_per_core_seen[i].second, std::vector<uint8_t>{static_cast<uint8_t>(i + 1)});
    }
    EXPECT_EQ(protocols[0]->msg_waiting_cpu_mask, 0ul);
}

TEST_F(DeviceTest, IoctlReturnsTheFirstFailingPerCoreResult)
{
    auto b = Block(4, {1, 0x85, 0x87, 2});
    EXPECT_EQ(Ioctl(6, b), -5);
    EXPECT_EQ(g_per_core_seen.size(), 4u);
    auto ok = Block(1, {1});
    EXPECT_EQ(Ioctl(6, ok), 0);
}

TEST_F(DeviceTest, StateChangingCodesNeedNetworkAdministration)
{
    kapi_current_set_capable(0);
    auto stats = Block(108, {}, 108);
    EXPECT_EQ(Ioctl(1, stats), 0);
    for (unsigned cmd : {0u, 2u, 4u, 5u, 6u, 12u}) {
        auto b = Block(64, {}, 64);
        EXPECT_EQ(Ioctl(cmd, b), -EPERM) << cmd;
    }
    kapi_current_set_capable(1);
}

TEST_F(DeviceTest, DrainOfAnEmptyQueueWritesOnlyTheMarker)
{
    auto b = Block(0xFFFF, {}, 0xFFFF);
    ASSERT_EQ(Ioctl(2, b), 0);
    EXPECT_EQ(DataLen(b), 2u);
    EXPECT_EQ(b[4], 0xFE);
    EXPECT_EQ(b[5], 0xFE);
    EXPECT_FALSE(Readable());
}

TEST_F(DeviceTest, RecordsThatDoNotFitStayQueuedForTheNextDrain)
{
    Enqueue(1, 20, 0xA1);
    Enqueue(2, 30, 0xA2);
    Enqueue(3, 40, 0xA3);
    EXPECT_TRUE(Readable());
    auto b = Block(80, {}, 80);
    ASSERT_EQ(Ioctl(2, b), 0);
    EXPECT_EQ(DataLen(b), 60u);
    uint16_t type, len;
    memcpy(&type, &b[4], 2);
    memcpy(&len, &b[6], 2);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(len, 20);
    EXPECT_EQ(b[8], 0xA1);
    memcpy(&type, &b[4 + 24], 2);
    memcpy(&len, &b[4 + 26], 2);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(len, 30);
    EXPECT_EQ(b[4 + 58], 0xFE);
    EXPECT_EQ(b[4 + 59], 0xFE);
    EXPECT_TRUE(Readable());

    Enqueue(4, 1, 0xA4);  // enqueued after the overrun: comes after the leftover
    auto again = Block(80, {}, 80);
    ASSERT_EQ(Ioctl(2, again), 0);
    EXPECT_EQ(DataLen(again), 44u + 5u + 2u);
    memcpy(&type, &again[4], 2);
    EXPECT_EQ(type, 3);
    memcpy(&type, &again[4 + 44], 2);
    EXPECT_EQ(type, 4);
    EXPECT_FALSE(Readable());
}

TEST_F(DeviceTest, RecordOfExactlyTheRemainingRoomIsCopied)
{
    Enqueue(9, 74, 0x55);  // 78 bytes in a room of 80: 78 + marker
    auto b = Block(80, {}, 80);
    ASSERT_EQ(Ioctl(2, b), 0);
    EXPECT_EQ(DataLen(b), 80u);
    EXPECT_FALSE(Readable());
}

TEST_F(DeviceTest, RecordLargerThanTheRoomIsDroppedWithALog)
{
    Enqueue(1, 200, 0x11);
    Enqueue(2, 4, 0x22);
    auto b = Block(80, {}, 80);
    ASSERT_EQ(Ioctl(2, b), 0);
    EXPECT_EQ(DataLen(b), 8u + 2u);
    uint16_t type;
    memcpy(&type, &b[4], 2);
    EXPECT_EQ(type, 2);
    EXPECT_TRUE(kapi_log_contains("dropping user record type 1"));
}

TEST_F(DeviceTest, QueueIsBoundedAndCountsWhatItDrops)
{
    for (int i = 0; i < PROTO_MSG_QUEUE_MAX + 3; i++) Enqueue(1, 0, 0);
    EXPECT_EQ(protocols[0]->msg_queue[0].item_count, PROTO_MSG_QUEUE_MAX);
    EXPECT_EQ(protocols[0]->msg_queue[0].dropped, 3ul);
    empty_message_queue_for_user(0);
    EXPECT_EQ(protocols[0]->msg_queue[0].item_count, 0);
}

TEST_F(DeviceTest, StatisticsEntryListsEveryCounterAndTheTicks)
{
    increment_stat(0, 0, 3);
    increment_stat(0, 26, 7);
    std::string t = ProcText("proto/testproto");
    EXPECT_EQ(t.rfind("0:ctr0 : 3\n1:ctr1 : 0\n", 0), 0u) << t;
    EXPECT_NE(t.find("26:ctr26 : 7\njiffies         1000\n"), std::string::npos) << t;
}

TEST_F(DeviceTest, TriggerEntryRaisesAndClearsPollReadiness)
{
    EXPECT_EQ(kapi_proc_mode("proto/testproto-trigger"), 0644);
    struct Case {
        const char* text;
        bool readable;
    } cases[] = {{"1", true}, {"0", false}, {"0x1\n", true}, {"7", true}, {"0", false}, {"2", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(kapi_proc_write("proto/testproto-trigger", c.text, strlen(c.text)),
                  static_cast<ssize_t>(strlen(c.text)));
        EXPECT_EQ(Readable(), c.readable) << c.text;
    }
    EXPECT_EQ(kapi_proc_write("proto/testproto-trigger", "0000000001", 10), -EINVAL);
    kapi_proc_write("proto/testproto-trigger", "1", 1);
    EXPECT_EQ(ProcText("proto/testproto-trigger"), "protocol_trigger_proc_read Current State 1\n");
    EXPECT_TRUE(kapi_log_contains("waking up poll"));
}

TEST_F(DeviceTest, UnregistrationRemovesEntriesAndFreesQueuedRecords)
{
    Enqueue(1, 10, 0);
    EXPECT_EQ(proto_dev_unregister_protocol(&ops_), 0);
    EXPECT_EQ(kapi_proc_mode("proto/testproto"), -1);
    EXPECT_EQ(kapi_proc_mode("proto/testproto-trigger"), -1);
    EXPECT_EQ(protocols[0], nullptr);
    ASSERT_EQ(proto_dev_register_protocol(&ops_), 0);
    EXPECT_EQ(ops_.msg_queue[0].item_count, 0);
}

}  // namespace
