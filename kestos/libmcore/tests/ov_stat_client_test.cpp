// The statistics engine client against the engine stand-in: the request
// handshake, shared and private segments, signatures, double-node merges,
// and the bounded waits on a silent engine (with a counting pause).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ov_stat_client.h"
#include "ov_stat_service.h"
#include "testsupport/sourceTree.h"

namespace {

long g_pauses;
void counting_pause() { ++g_pauses; }

// Keys and node names carry the process id: other test processes on the
// machine use the same System V namespace.
int test_key(int n) { return 0x5A000000 + (getpid() & 0xFFFF) * 16 + n; }

std::string node_name(const char* base) { return std::string(base) + "-" + std::to_string(getpid()); }

ov_stat_def stat(uint8_t type, const char* name, uint32_t mode, uint32_t max_length = 0)
{
    ov_stat_def d{};
    d.type = type;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.mode = mode;
    d.max_length = max_length;
    return d;
}

ov_stat_node make_node(const std::string& name, uint32_t flags, uint32_t count)
{
    ov_stat_node n{};
    std::snprintf(n.def.name, sizeof n.def.name, "%s", name.c_str());
    n.def.flags = flags;
    n.def.stat_count = count;
    return n;
}

void destroy_segment(const ov_stat_node& n) { shmctl(n.def.segment_id, IPC_RMID, nullptr); }

TEST(StatClient, SignatureDependsOnTypesAndName)
{
    ov_stat_def a[] = {stat(2, "x", 0), stat(3, "y", 0)};
    ov_stat_def b[] = {stat(3, "x", 0), stat(2, "y", 0)};
    EXPECT_EQ(ov_stat_node_signature("node", a, 2), ov_stat_node_signature("node", a, 2));
    EXPECT_NE(ov_stat_node_signature("node", a, 2), ov_stat_node_signature("node", b, 2));
    EXPECT_NE(ov_stat_node_signature("node", a, 2), ov_stat_node_signature("nodf", a, 2));
}

TEST(StatClient, TooManyStatisticsAreRefused)
{
    std::vector<ov_stat_def> many(700, stat(2, "s", 0));
    ov_stat_node n = make_node("big", 0, 700);
    EXPECT_EQ(ov_stat_node_create(&n, many.data()), -110);
}

TEST(StatClient, SilentEngineTimesOutAfterThreeHundredSeconds)
{
    ov_stat_set_sleep(counting_pause);
    ASSERT_EQ(ov_stat_client_init(test_key(1), 1), 0);
    ov_stat_control_block* cb = ov_stat_control_block_get();
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->request_lock, 1);
    EXPECT_EQ(cb->node_def_lock, 1);

    cb->state = OV_STAT_TAKEN;  // busy with another client's request
    g_pauses = 0;
    EXPECT_EQ(StatApi_Internal_StartRequest(OV_STAT_REQUEST_CREATE), -102);
    EXPECT_EQ(g_pauses, 300001);

    cb->state = OV_STAT_IDLE;
    EXPECT_EQ(StatApi_Internal_StartRequest(OV_STAT_REQUEST_CREATE), 0);
    EXPECT_EQ(cb->state, static_cast<uint32_t>(OV_STAT_STARTED));
    EXPECT_EQ(cb->request_id, 1u);
    g_pauses = 0;
    EXPECT_EQ(StatApi_Internal_CompleteRequest(), -102);
    EXPECT_EQ(g_pauses, 300001);
    EXPECT_EQ(cb->state, static_cast<uint32_t>(OV_STAT_IDLE));

    EXPECT_EQ(ov_stat_release_control_block(), 0);
    EXPECT_EQ(ov_stat_release_control_block(), -101);
    ov_stat_set_sleep(nullptr);
}

class StatEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        key = test_key(2);
        const std::string engineProgram = testsupport::BuildPath(STATENGINE_PATH);
        std::string cmd = engineProgram + " --key " + std::to_string(key);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        engine = fork();
        ASSERT_GE(engine, 0);
        if (engine == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            execl(engineProgram.c_str(), engineProgram.c_str(), "--key", std::to_string(key).c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
        ASSERT_EQ(line(), "ready\n");
        ASSERT_EQ(ov_stat_client_init(key, 0), 0);
    }
    void TearDown() override
    {
        ov_stat_release_control_block();
        kill(engine, SIGTERM);
        waitpid(engine, nullptr, 0);
        fclose(out);
    }
    std::string line()
    {
        char buf[256] = "";
        return fgets(buf, sizeof buf, out) ? buf : "";
    }
    int key = 0;
    pid_t engine = -1;
    FILE* out = nullptr;
};

using LiveStatEngine = StatEngineTest;

TEST_F(LiveStatEngine, SharedNodesJoinOneSegmentPrivateOnesGetTheirOwn)
{
    ov_stat_def stats[] = {stat(2, "rx", OV_STAT_SUM), stat(4, "state", OV_STAT_REPLACE, 10)};
    const std::string name = node_name("shared");
    ov_stat_node first = make_node(name, OV_STAT_FLAG_SHARED, 2);
    ASSERT_EQ(ov_stat_node_create(&first, stats), 0);
    EXPECT_EQ(line(), "create " + name + " " + std::to_string(first.def.shm_key) + "\n");
    EXPECT_TRUE(first.def.flags & OV_STAT_FLAG_REGISTERED);
    // 16 head + 8 + (4 + 10 rounded up to 16).
    EXPECT_EQ(first.instance_size, 40u);

    // Another process defining the same node joins it.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ov_stat_node again = make_node(name, OV_STAT_FLAG_SHARED, 2);
        int rc = ov_stat_node_create(&again, stats);
        int32_t got[2] = {rc, again.def.shm_key};
        if (write(report[1], got, sizeof got) != sizeof got)
            _exit(2);
        _exit(0);
    }
    int32_t got[2] = {-1, -1};
    ASSERT_EQ(read(report[0], got, sizeof got), static_cast<ssize_t>(sizeof got));
    waitpid(child, nullptr, 0);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], first.def.shm_key);

    // Without the shared flag the same definition gets a segment of its own.
    ov_stat_node alone = make_node(name, 0, 2);
    ASSERT_EQ(ov_stat_node_create(&alone, stats), 0);
    EXPECT_NE(alone.def.shm_key, first.def.shm_key);
    EXPECT_EQ(line(), "create " + name + " " + std::to_string(alone.def.shm_key) + "\n");

    struct shmid_ds ds{};
    ASSERT_EQ(shmctl(first.def.segment_id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0660u);

    EXPECT_EQ(ov_stat_node_remove(&first), 0);
    EXPECT_EQ(line(), "remove " + name + "\n");
    ov_stat_node_remove(&alone);
    line();
    destroy_segment(first);
    destroy_segment(alone);
}

TEST_F(LiveStatEngine, ASegmentOfAnotherLayoutIsSkipped)
{
    ov_stat_def stats[] = {stat(2, "tx", OV_STAT_SUM)};
    const std::string name = node_name("skip");
    uint32_t sig = ov_stat_node_signature(name.c_str(), stats, 1);
    // Squat the first key with a block whose instance carries another signature.
    int squat = shmget(static_cast<key_t>(sig), 24, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(squat, 0);
    auto* bytes = static_cast<uint8_t*>(shmat(squat, nullptr, 0));
    uint32_t other = sig + 1;
    std::memcpy(bytes + 8, &other, 4);
    shmdt(bytes);

    ov_stat_node n = make_node(name, OV_STAT_FLAG_SHARED, 1);
    ASSERT_EQ(ov_stat_node_create(&n, stats), 0);
    EXPECT_EQ(static_cast<uint32_t>(n.def.shm_key), sig + 1);
    line();
    ov_stat_node_remove(&n);
    line();
    destroy_segment(n);
    shmctl(squat, IPC_RMID, nullptr);
}

uint64_t fixed_now() { return 123456; }

TEST_F(LiveStatEngine, DoubleNodesMergeByModeAndReset)
{
    ov_stat_def stats[] = {stat(2, "sum", OV_STAT_SUM), stat(2, "min", OV_STAT_MIN), stat(2, "max", OV_STAT_MAX),
                           stat(3, "pair", OV_STAT_MAX), stat(4, "text", OV_STAT_REPLACE, 8)};
    ov_stat_node n =
        make_node(node_name("double"), OV_STAT_FLAG_DOUBLE | OV_STAT_FLAG_TIMESTAMPS | OV_STAT_FLAG_KEEP_TIMESTAMPS, 5);
    ASSERT_EQ(ov_stat_node_create(&n, stats), 0);
    line();
    uint8_t* mine = ov_stat_instance(&n, 0);
    uint8_t* shared = ov_stat_shared_instance(&n, 0);
    ASSERT_NE(mine, shared);
    uint32_t mark;
    std::memcpy(&mark, mine, 4);
    EXPECT_EQ(mark, OV_STAT_PRIVATE_MARK);

    auto put = [&](uint8_t* inst, uint32_t i, int64_t v, uint32_t extra = 0) {
        std::memcpy(inst + ov_stat_value_offset(&n, i) + extra, &v, 8);
    };
    auto get = [&](uint8_t* inst, uint32_t i, uint32_t extra = 0) {
        int64_t v;
        std::memcpy(&v, inst + ov_stat_value_offset(&n, i) + extra, 8);
        return v;
    };
    put(shared, 0, 10);
    put(shared, 1, 5);
    put(shared, 2, OV_STAT_EMPTY);
    put(shared, 3, 1), put(shared, 3, 7, 8);
    put(mine, 0, 3);
    put(mine, 1, OV_STAT_EMPTY);  // an empty minimum leaves the shared value
    put(mine, 2, 4);
    put(mine, 3, 2), put(mine, 3, 9, 8);
    uint32_t len = 5;
    std::memcpy(mine + ov_stat_value_offset(&n, 4), &len, 4);
    std::memcpy(mine + ov_stat_value_offset(&n, 4) + 4, "hello", 5);

    ov_stat_set_clock(fixed_now);
    ASSERT_EQ(ov_stat_node_sync(&n, 0), 0);
    ov_stat_set_clock(nullptr);
    EXPECT_EQ(get(shared, 0), 13);
    EXPECT_EQ(get(shared, 1), 5);
    EXPECT_EQ(get(shared, 2), 4);
    EXPECT_EQ(get(shared, 3), 2);
    EXPECT_EQ(get(shared, 3, 8), 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shared + ov_stat_value_offset(&n, 4) + 4), 5), "hello");
    EXPECT_EQ(get(mine, 0), 0);
    EXPECT_EQ(get(mine, 2), OV_STAT_EMPTY);
    uint32_t ts;
    std::memcpy(&ts, shared + 12, 4);
    ASSERT_NE(ts, 0u);
    uint64_t when;
    std::memcpy(&when, shared + ts + 8, 8);
    EXPECT_EQ(when, 123456u);

    ov_stat_node plain = make_node(node_name("plain"), 0, 1);
    ASSERT_EQ(ov_stat_node_create(&plain, stats), 0);
    line();
    EXPECT_EQ(ov_stat_node_sync(&plain, 0), -1);
    // A shared instance is locked by its word; a second taker gives up.
    uint8_t* inst = ov_stat_instance(&plain, 0);
    ASSERT_EQ(ov_stat_instance_lock(inst, 1), 0);
    ov_stat_set_sleep(counting_pause);
    EXPECT_EQ(ov_stat_instance_lock(inst, 3), -1);
    ov_stat_set_sleep(nullptr);
    ov_stat_instance_unlock(inst);
    EXPECT_EQ(ov_stat_instance_lock(inst, 1), 0);
    ov_stat_instance_unlock(inst);

    ov_stat_node_remove(&n);
    line();
    ov_stat_node_remove(&plain);
    line();
    destroy_segment(n);
    destroy_segment(plain);
}

// A port's node, made by the core's statistics service from its group's
// rows, ends with the port's record: its memory and its mapping of the
// node's segment go, while the node and its segment stay the engine's.
TEST_F(LiveStatEngine, APortsNodeLetsGoOfItsSegmentWhenItEnds)
{
    struct Row {
        uint8_t type, one;
        uint16_t zero;
        char name[40];
    };
    static const Row rows[] = {{2, 1, 0, "Test Frames Sent"}, {2, 1, 0, "Test Frames Received"}};
    static ov_stat_group group{1000, 0, "Test/Port/", 2};
    const ov_stat_rows layout{1000, rows, sizeof(Row), offsetof(Row, name), sizeof rows[0].name, 0};
    ASSERT_EQ(ov_stat_service_rows(&group, &layout), 0);
    ov_lib_services services{};
    ov_stat_service_hooks(&services);

    const std::string name = node_name("Test/Port/1/");
    void* node = nullptr;
    ASSERT_EQ(services.stat_node_create(&node, &group, name.c_str()), 0);
    const std::string created = line();
    ASSERT_EQ(created.rfind("create " + name + " ", 0), 0u) << created;
    const int id = shmget(std::stoi(created.substr(created.rfind(' ') + 1)), 0, 0);
    ASSERT_GE(id, 0);
    struct shmid_ds ds{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    const auto attached = ds.shm_nattch;
    ASSERT_GE(attached, 1u);

    services.stat_node_free(node);
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0) << "the segment stays the engine's";
    EXPECT_EQ(ds.shm_nattch, attached - 1);
    shmctl(id, IPC_RMID, nullptr);
}

}  // namespace
