// Inter-thread queues: one wake-up byte per burst, priority order within a
// wake-up, shared messages freed on their last release, synchronous sends
// without workers, and the port-to-worker map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <vector>

#include "ov_lib.h"
#include "ov_thread_msg.h"
#include "thread.h"

namespace {

std::vector<std::string> g_seen;

void record(void* payload, uint8_t type, uint8_t, uint16_t)
{
    g_seen.push_back(std::to_string(type) + ":" + static_cast<const char*>(payload));
    std::free(payload);
}

void record_control(void* payload, uint8_t type, uint8_t extra, uint16_t size)
{
    if (type == OV_MSG_BROADCAST) {
        ov_lib_child_msg_parse_internal(payload, type, extra, size);
        return;
    }
    record(payload, type, extra, size);
}

void record_shared(void* payload, uint8_t, uint8_t, uint16_t)
{
    auto* msg = static_cast<ov_thread_msg*>(payload);
    g_seen.push_back(std::string("shared:") + reinterpret_cast<char*>(msg->payload));
}

int g_last_releases;
void count_last(ov_thread_msg*) { g_last_releases++; }

char* Text(const char* s) { return strdup(s); }

class Queues : public ::testing::Test {
protected:
    void Start(int workers)
    {
        g_seen.clear();
        g_last_releases = 0;
        ov_msg_runtime_init(workers, 0, 1);
        auto* rt = ov_msg_runtime_get();
        rt->incoming[OV_PRIO_CONTROL] = record_control;
        rt->incoming[OV_PRIO_FRAME] = record;
        rt->incoming[OV_PRIO_SHARED] = record_shared;
        rt->outgoing[OV_PRIO_FRAME] = record;
        master = thread_master_create();
        ov_thread_ctx_set(&rt->threads[0]);
        rt->threads[0].master = master;
        ov_port_set(1);
    }
    void TearDown() override
    {
        ov_port_set(OV_PORT_NONE);
        ov_thread_ctx_set(nullptr);
        thread_master_free(master);
        ov_msg_runtime_free();
        ov_port_worker_map_free();
    }
    static int Pending(int fd)
    {
        int n = 0;
        ioctl(fd, FIONREAD, &n);
        return n;
    }
    // Serves one wake-up of a thread's incoming set for port 1.
    void Wake(int thread)
    {
        ov_port_thread_ctx* ptc = ov_msg_runtime_get()->threads[thread].ports[1];
        ov_io_ctx io{ptc->incoming.pipe[0], ptc, 0, 0};
        incomingMessageQ_read_cb(&io);
    }
    thread_master* master = nullptr;
};

TEST_F(Queues, ABurstGivesOneWakeUpByteAndIsServedInOrder)
{
    Start(2);
    ov_port_thread_ctx* ptc = ov_msg_runtime_get()->threads[1].ports[1];
    std::vector<std::string> expected;
    for (int i = 0; i < 10; i++) {
        std::string text = "f" + std::to_string(i);
        ASSERT_EQ(ov_thread_msg_send(nullptr, 1, 1, 1, Text(text.c_str()), 3, OV_PRIO_FRAME, OV_MSG_FRAME, 0), 0);
        expected.push_back("0:" + text);
    }
    EXPECT_EQ(Pending(ptc->incoming.pipe[0]), 1);
    EXPECT_EQ(ov_queue_set_count(&ptc->incoming), 10u);
    Wake(1);
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(ov_queue_set_count(&ptc->incoming), 0u);
    EXPECT_EQ(Pending(ptc->incoming.pipe[0]), 0);
}

TEST_F(Queues, ThePipeWakesTheReceiversLoop)
{
    Start(1);
    ov_queue_register_incoming(&ov_msg_runtime_get()->threads[0]);
    ov_port_set(1);
    ASSERT_EQ(ov_thread_msg_send(nullptr, 0, 1, 1, Text("x"), 1, OV_PRIO_FRAME, OV_MSG_FRAME, 0), 0);
    static char stop[] = "stop";
    thread_add_background([](thread*) { return 0; }, stop, 0);
    thread out;
    ASSERT_NE(thread_fetch(master, &out), nullptr);
    EXPECT_EQ(g_seen, std::vector<std::string>{"0:x"});
}

TEST_F(Queues, ABroadcastQueuedAfterFramesRunsFirst)
{
    Start(2);
    static std::vector<std::string>* seen = &g_seen;
    ov_msg_runtime_get()->broadcast = [](void* payload, uint16_t) {
        seen->push_back(std::string("broadcast:") + static_cast<char*>(payload));
        std::free(payload);
    };
    ov_thread_msg_send(nullptr, 1, 1, 1, Text("a"), 1, OV_PRIO_FRAME, OV_MSG_FRAME, 0);
    ov_thread_msg_send(nullptr, 1, 1, 1, Text("b"), 1, OV_PRIO_FRAME, OV_MSG_FRAME, 0);
    ov_thread_msg_send(nullptr, 1, 1, 1, Text("c"), 1, OV_PRIO_CONTROL, OV_MSG_BROADCAST, 0);
    Wake(1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"broadcast:c", "0:a", "0:b"}));
}

TEST_F(Queues, ASharedMessageIsFreedOnTheLastOfThreeReleases)
{
    Start(2);
    ov_thread_msg* msg = ov_thread_msg_new(0, 6);
    std::memcpy(msg->payload, "hello", 6);
    msg->release_last = count_last;
    ASSERT_EQ(ov_thread_msg_flag_change(msg, OV_MSG_FLAG_RELEASE_LAST, 1), 0);
    EXPECT_EQ(ov_thread_msg_flag_change(msg, OV_MSG_FLAG_RELEASE_LAST, 1), -1);
    ASSERT_EQ(ov_thread_msg_send_all(msg), 0);
    EXPECT_TRUE(ov_thread_msg_flag_test(msg, OV_MSG_FLAG_SHARED));
    EXPECT_EQ(ov_thread_msg_flag_test(msg, 8), 0);
    Wake(0);
    Wake(2);
    EXPECT_EQ(g_last_releases, 0);
    Wake(1);
    EXPECT_EQ(g_last_releases, 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>(3, "shared:hello")));
}

TEST_F(Queues, SendingToOthersSkipsTheCaller)
{
    Start(2);
    ov_thread_msg* msg = ov_thread_msg_new(0, 2);
    std::memcpy(msg->payload, "o", 2);
    msg->release_last = count_last;
    msg->flags = OV_MSG_FLAG_RELEASE_LAST;
    ASSERT_EQ(ov_thread_msg_send_others(msg), 0);
    EXPECT_EQ(ov_queue_set_count(&ov_msg_runtime_get()->threads[0].ports[1]->incoming), 0u);
    Wake(1);
    Wake(2);
    EXPECT_EQ(g_last_releases, 1);
}

TEST_F(Queues, WithoutWorkersTheHandlerRunsBeforeTheSendReturns)
{
    Start(0);
    ASSERT_EQ(ov_thread_msg_send(nullptr, 0, 1, 1, Text("now"), 3, OV_PRIO_FRAME, OV_MSG_FRAME, 0), 0);
    EXPECT_EQ(g_seen, std::vector<std::string>{"0:now"});
    ASSERT_EQ(ov_thread_msg_send(nullptr, 0, 0, 1, Text("out"), 3, OV_PRIO_FRAME, OV_MSG_FRAME, 0), 0);
    EXPECT_EQ(g_seen.back(), "0:out");
}

TEST_F(Queues, DiscardDropsWhatIsQueuedForTheCallerAndPort)
{
    Start(1);
    ov_thread_msg_send(nullptr, 0, 1, 1, Text("gone"), 4, OV_PRIO_FRAME, OV_MSG_FRAME, 0);
    ov_thread_msg* msg = ov_thread_msg_new(0, 1);
    msg->release_last = count_last;
    msg->flags = OV_MSG_FLAG_RELEASE_LAST;
    msg->refcount = 1;
    ov_thread_msg_send_one(msg, 0);
    ov_thread_msg_discard();
    EXPECT_EQ(ov_queue_set_count(&ov_msg_runtime_get()->threads[0].ports[1]->incoming), 0u);
    EXPECT_EQ(g_last_releases, 1);
    Wake(0);
    EXPECT_TRUE(g_seen.empty());
}

// A new message sent to one thread carries one reference: its one release
// is the last. A count the caller set for several single sends holds until
// the last of them.
TEST_F(Queues, AMessageSentToOneThreadIsFreedOnItsLastRelease)
{
    Start(1);
    ov_thread_msg* msg = ov_thread_msg_new(0, 2);
    std::memcpy(msg->payload, "n", 2);
    msg->release_last = count_last;
    msg->flags = OV_MSG_FLAG_RELEASE_LAST;
    ASSERT_EQ(ov_thread_msg_send_one(msg, 1), 0);
    Wake(1);
    EXPECT_EQ(g_seen, std::vector<std::string>{"shared:n"});
    EXPECT_EQ(g_last_releases, 1);

    ov_thread_msg* two = ov_thread_msg_new(0, 2);
    std::memcpy(two->payload, "t", 2);
    two->release_last = count_last;
    two->flags = OV_MSG_FLAG_RELEASE_LAST;
    two->refcount = 2;
    ASSERT_EQ(ov_thread_msg_send_one(two, 0), 0);
    ASSERT_EQ(ov_thread_msg_send_port(two, 1, 1), 0);
    Wake(0);
    EXPECT_EQ(g_last_releases, 1);
    Wake(1);
    EXPECT_EQ(g_last_releases, 2);
}

// What no handler takes is freed with its message, deeply: an
// event-service event owns copies of its ids and its data.
int g_es_data_freed;
ov_es_data* DupData(const ov_es_data*) { return static_cast<ov_es_data*>(std::malloc(8)); }
void FreeData(ov_es_data* d)
{
    g_es_data_freed++;
    std::free(d);
}

TEST_F(Queues, APayloadThatNoHandlerTakesIsFreedWithItsMessage)
{
    ov_lib_es_hooks hooks{};
    hooks.dup = DupData;
    hooks.free = FreeData;
    ov_lib_set_es_hooks(&hooks);
    g_es_data_freed = 0;
    const uint32_t ids[2] = {1, 2};
    uint64_t data = 0;
    auto event = [&] { return ov_es_event_new(2, ids, 7, 0, 9, reinterpret_cast<ov_es_data*>(&data)); };
    for (int workers : {0, 1}) {
        Start(workers);
        ov_msg_runtime_get()->incoming[OV_PRIO_FRAME] = nullptr;
        ASSERT_EQ(ov_thread_msg_send(nullptr, workers, 1, 1, event(), sizeof(ov_es_event), OV_PRIO_FRAME,
                                     OV_MSG_ES_EVENT, 0), 0);
        if (workers)
            Wake(1);
        EXPECT_EQ(g_es_data_freed, workers + 1) << workers << " workers";
        TearDown();
    }
    // A port clear discards what is queued the same way.
    Start(1);
    ov_thread_msg_send(nullptr, 0, 1, 1, event(), sizeof(ov_es_event), OV_PRIO_FRAME, OV_MSG_ES_EVENT, 0);
    ov_thread_msg_discard();
    EXPECT_EQ(g_es_data_freed, 3);
    ov_lib_set_es_hooks(nullptr);
}

TEST_F(Queues, PortToWorkerMapGrowsToTheLargerId)
{
    Start(0);
    EXPECT_EQ(ov_port_worker_get(5), 0);  // no multi-NIC mode
    ov_port_worker_map_create(1);
    EXPECT_EQ(ov_port_worker_get(5), -1);
    ov_port_object obj{5, 200000, 2};
    ov_port_worker_set(1, &obj);
    EXPECT_EQ(ov_port_worker_get(5), 2);
    EXPECT_EQ(ov_port_worker_get(200000), 2);
    EXPECT_EQ(ov_port_worker_get(199999), -1);
    EXPECT_EQ(ov_port_worker_get(200001), -1);
    ov_port_worker_set(2, &obj);
    EXPECT_EQ(ov_port_worker_get(5), -1);
}

}  // namespace
