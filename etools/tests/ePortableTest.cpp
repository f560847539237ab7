/*
 * Exercises the portability functions for locks, ticks, random numbers, sleeping, threads, kernel
 * files, strings, shell commands and descriptors. Most time-related tests install a manual clock,
 * which makes wraparound and wake-up points exact, and tests that read or write system paths do so
 * beneath a TemporaryRoot. Conditions set by other threads are awaited with Eventually before the
 * test goes on. The SIGUSR1 handler, the tick base and the address converter are process-wide, so
 * the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <arpa/inet.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sstream>
#include <thread>

#include "eClock.h"
#include "ePortable.h"
#include "eSettings.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

TEST(Lock, SecondLockBySameThreadWaitsForAnotherThreadsUnlock)
{
    EmProto_ELock lock;
    std::atomic<int> stage{0};
    std::thread t([&] {
        lock.Lock();
        stage = 1;
        lock.Lock();  // not recursive: waits for someone else's Unlock
        stage = 2;
        lock.Unlock();
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return stage.load() == 1; }));
    // Cannot have reached 2 yet: only the Unlock below lets the thread past its second Lock.
    EXPECT_EQ(stage.load(), 1);
    lock.Unlock();  // any thread may unlock
    t.join();
    EXPECT_EQ(stage.load(), 2);
}

namespace {
// Has to be a real handler: the default action of SIGUSR1 ends the process, and an ignored signal
// would not interrupt the wait.
void NoopHandler(int) {}
}  // namespace

TEST(Semaphore, SignalsNeverLetAWaiterThrough)
{
    struct sigaction sa {};
    struct sigaction old {};
    sa.sa_handler = NoopHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: sem_wait returns EINTR
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);

    EmProto_eTools::EUntrackedSemaphore sem(0);
    std::atomic<bool> started{false};
    std::atomic<bool> passed{false};
    std::thread t([&] {
        started = true;
        sem.Down();
        passed = true;
    });
    // The flag is set just before Down, so the first signals may arrive before the thread blocks;
    // 20 of them, a millisecond apart, give later ones time to hit the wait itself.
    ASSERT_TRUE(testsupport::Eventually([&] { return started.load(); }));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) {
        pthread_kill(t.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(passed.load());
    // The thread must get through on this one Up, so the interrupted waits may not have changed
    // the count.
    sem.Up();
    t.join();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(passed.load());
    sigaction(SIGUSR1, &old, nullptr);
}

TEST(Tick, FollowsTheClockSeamInThirtyTwoBits)
{
    // The low 32 bits of this time are 5; the higher bit is dropped.
    EmProto_Clock::ScopedManualClock clock(0x1'0000'0005ull);
    EXPECT_EQ(EGetTickCount(), 5);
    clock->Set(0x7FFFFFFEull);
    EXPECT_EQ(EGetTickCount(), 0x7FFFFFFE);
    const int32_t before = EGetTickCount();
    // 0x7FFFFFFE + 4 is 0x80000002, negative as a signed 32-bit value. ETickDiff still gives 4, so
    // ticks must be compared through it and not with a plain less-than.
    clock->Advance(4);
    const int32_t after = EGetTickCount();
    EXPECT_LT(after, 0);  // wrapped to negative ticks
    EXPECT_EQ(ETickDiff(after, before), 4);
    EXPECT_EQ(ETickDiff(before, after), -4);
}

TEST(Tick, BaseIsSubtracted)
{
    EmProto_Clock::ScopedManualClock clock(5000);
    // Takes the current time, 5000, as the base; at 5250 the tick count is then 250.
    EInitialiseTickCount();
    EXPECT_EQ(EGetTickCountBase(), 5000);
    clock->Advance(250);
    EXPECT_EQ(EGetTickCount(), 250);
    // Initialising at time 0 sets the base back to 0, which the other tick tests need to see the
    // bare clock value.
    clock->Set(0);
    EInitialiseTickCount();
    EXPECT_EQ(EGetTickCountBase(), 0);
}

TEST(Tick, CoarseTickIsExactOnTheManualClock)
{
    EmProto_Clock::ScopedManualClock clock(0x1'0000'0005ull);
    // Starts at a value the call must overwrite, so a 0 afterwards shows that the lag was really
    // written.
    int32_t lag = -1;
    EXPECT_EQ(EGetCoarseTickCount(lag), 5);
    EXPECT_EQ(lag, 0);
    clock->Set(0x7FFFFFFFull);
    clock->Advance(3);
    EXPECT_EQ(EGetCoarseTickCount(lag), EGetTickCount());
    EXPECT_LT(EGetCoarseTickCount(lag), 0);
    EXPECT_EQ(lag, 0);
}

TEST(Tick, CoarseTickOfTheSystemClockIsNeverAheadOfALaterExactTick)
{
    int32_t lag = -1;
    for (int i = 0; i < 1000; ++i) {
        // The coarse tick has to be read first: only a later exact tick is promised not to lie
        // behind it.
        const int32_t coarse = EGetCoarseTickCount(lag);
        const int32_t exact = EGetTickCount();
        ASSERT_GE(ETickDiff(exact, coarse), 0);
        ASSERT_GE(lag, 0);
    }
}

TEST(Random, RangeAndScaledStayInOneToN)
{
    // An upper bound of 0 still gives 1, so a result of 0 never has to be handled for it.
    EXPECT_EQ(ERandomRange(0, 0), 1u);
    EXPECT_EQ(ERandomRange(1, 0), 1u);
    EXPECT_EQ(ERandomScaled(0), 1u);
    EXPECT_EQ(ERandomScaled(1), 1u);
    for (unsigned n : {2u, 3u, 10u, 1000u, 0xfffffffu, 0x7fffffffu}) {
        for (int i = 0; i < 200; ++i) {
            const unsigned r = ERandomRange(n, 0);
            EXPECT_GE(r, 1u);
            EXPECT_LE(r, n);
            const unsigned s = ERandomScaled(n);
            EXPECT_GE(s, 1u);
            EXPECT_LE(s, n);
        }
    }
    // d != 0 divides by a value of at least 1.
    for (unsigned d : {1u, 2u, 7u}) {
        EXPECT_LE(ERandomRange(100, d), 100u);
        // The divisor lies between 1 and d, so for d = 7 the result is at least 100 / 7 = 14 and
        // at most 100.
        EXPECT_GE(ERandomRange(100, d), 100u / d);
    }
}

TEST(Sleep, GoesThroughTheClockSeam)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    ESleep(0);  // returns at once
    std::atomic<bool> woke{false};
    std::thread t([&] {
        ESleep(1500);
        woke = true;
    });
    // Advancing before the sleeper has registered would move the time its sleep starts from, and
    // the 1500 ms advanced here would no longer be enough to wake it.
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(1499);
    EXPECT_FALSE(woke.load());
    clock->Advance(1);
    t.join();
    EXPECT_TRUE(woke.load());
}

namespace {
std::atomic<int> g_ran{0};
unsigned CountRun(void* arg)
{
    g_ran += *static_cast<int*>(arg);
    return 7;
}
}  // namespace

TEST(Threads, CreateRunsDetachedThreadAndOtherModesStartNothing)
{
    g_ran = 0;
    // The thread reads this local through a pointer, so the test must not return before the wait
    // below has seen the sum.
    int add = 3;
    EThreadHandle h = ECreateThread(&CountRun, 0, &add, kThreadStartNow);
    ASSERT_NE(h, nullptr);
    // Giving up the handle does not stop the thread, which still has to add its 3.
    ECloseThreadHandle(h);
    ASSERT_TRUE(testsupport::Eventually([] { return g_ran.load() == 3; }));

    EXPECT_EQ(ECreateThread(&CountRun, 0, &add, 1), nullptr);
    // The next call has the same arguments as the first successful one, so its null comes from the
    // injected failure alone.
    EmProto_eTools::InjectThreadCreateFailures(1);
    EXPECT_EQ(ECreateThread(&CountRun, 0, &add, kThreadStartNow), nullptr);
    EXPECT_EQ(g_ran.load(), 3);

    EXPECT_EQ(LinuxThreadWrapper(nullptr), nullptr);
    EXPECT_TRUE(pthread_equal(EGetCurrentThreadId(), pthread_self()));
}

TEST(KernelFiles, ReadThroughThePathRoot)
{
    testsupport::TemporaryRoot root;
    // A missing file must leave the caller's value alone; 42 would reveal an overwrite.
    int count = 42;
    EXPECT_FALSE(EGetPortCount(count));
    EXPECT_EQ(count, 42);
    EXPECT_FALSE(EIsMultiNicActive());
    EXPECT_FALSE(EIsCardType152());
    // The port base has no success flag, so a missing file cannot be told from a base of 0.
    EXPECT_EQ(EGetPortBase(), 0);

    root.Write("/proc/orva/port_count", "4\n");
    root.Write("/proc/orva/port_base", "17\n");
    root.Write("/proc/net/multinic_active", "1\n");
    root.Write("/proc/sys/net/cardtype", "152\n");
    EXPECT_TRUE(EGetPortCount(count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(EGetPortBase(), 17);
    EXPECT_TRUE(EIsMultiNicActive());
    EXPECT_TRUE(EIsCardType152());
    EXPECT_FALSE(EIsCardType170());
    // No newline this time, unlike the first write, and both forms are accepted. The new value
    // shows at once, so the card type is read afresh and not remembered.
    root.Write("/proc/sys/net/cardtype", "170");
    EXPECT_TRUE(EIsCardType170());
    root.Write("/proc/net/multinic_active", "0");
    EXPECT_FALSE(EIsMultiNicActive());
}

TEST(ProcessMemory, ReadsOwnStatAndRefusesShortLines)
{
    unsigned v = 0;
    unsigned r = 0;
    ASSERT_EQ(EGetProcessMemory(v, r), 0);
    EXPECT_GT(v, 0u);
    EXPECT_GT(r, 0u);

    // The line ends before the memory fields, which gives -3 instead of values from the wrong
    // place.
    EXPECT_EQ(EmProto_eTools::EParseProcessStat("1 (x) R 1 2 3", v, r), -3);
    // In the proc stat layout field 23 is the virtual size in bytes and field 24 the resident set
    // in pages, here 8192000 and 250.
    const char* line =
        "12 (proc) S 1 12 12 0 -1 4194560 100 0 0 0 5 6 0 0 20 0 1 0 300 8192000 250 "
        "18446744073709551615";
    ASSERT_EQ(EmProto_eTools::EParseProcessStat(line, v, r), 0);
    EXPECT_EQ(v, 8192000u);
    EXPECT_EQ(r, 250u);
}

TEST(Strings, TokenizeSplitTrimCompare)
{
    std::list<std::string> tokens{"earlier"};
    // Tokens are appended and the result is the size of the whole list: 1 already there plus 2 new
    // ones makes 3.
    EXPECT_EQ(ETokenize(tokens, "1.2", "."), 3);
    EXPECT_EQ(tokens, (std::list<std::string>{"earlier", "1", "2"}));
    tokens.clear();
    // Leading and doubled delimiters produce no empty tokens.
    EXPECT_EQ(ETokenize(tokens, "..a..b", "."), 2);
    EXPECT_EQ(tokens, (std::list<std::string>{"a", "b"}));
    EXPECT_EQ(ETokenize(tokens, "", "."), 2);
    // Each character of the delimiter text separates on its own, so x, y and z join the 2 tokens
    // already held.
    EXPECT_EQ(ETokenize(tokens, "x y\tz", " \t"), 5);

    std::vector<std::string> pieces;
    EXPECT_EQ(ESplit(",a,,b,", ',', pieces), 2);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    pieces.clear();
    EXPECT_EQ(ESplit(",,,", ',', pieces), 0);
    EXPECT_EQ(ESplit("abc", ',', pieces), 1);

    struct TrimCase {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    };
    const TrimCase trims[] = {
        {" \t x y \t", "x y \t", " \t x y", "x y"},
        {"", "", "", ""},
        {" \t \t", "", "", ""},
        {"a", "a", "a", "a"},
    };
    for (const TrimCase& c : trims) {
        // Shared by both calls, so ETrimRight must replace what ETrimLeft left there, not append
        // to it.
        std::string out;
        ETrimLeft(c.in, out);
        EXPECT_EQ(out, c.left);
        ETrimRight(c.in, out);
        EXPECT_EQ(out, c.right);
        std::string same = c.in;
        // Input and output are the same string here, so trimming must not clear the output before
        // it has read the input.
        ETrim(same, same);
        EXPECT_EQ(same, c.both);
    }

    struct CmpCase {
        const char* a;
        const char* b;
        int expected;
    };
    // Results are exactly -1, 0 or 1, not just a sign, and a text that is a prefix of the other
    // sorts before it.
    const CmpCase cmps[] = {
        {"abc", "ABC", 0}, {"abd", "ABC", 1}, {"ab", "abc", -1}, {"abc", "ab", 1}, {"", "", 0}, {"A", "b", -1},
    };
    for (const CmpCase& c : cmps) {
        EXPECT_EQ(EStrICmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

namespace {
uint32_t FixedConverter(const char*) { return 0x01020304u; }
}  // namespace

TEST(Strings, InetAddrUsesTheHostStackWhenRegistered)
{
    EXPECT_EQ(EInetAddr("10.0.0.1"), htonl(0x0A000001u));
    EXPECT_EQ(EInetAddr("not an address"), 0xFFFFFFFFu);
    EmProto_eTools::SetNetworkStackAddressConverter(&FixedConverter);
    EXPECT_EQ(EInetAddr("10.0.0.1"), 0x01020304u);
    EmProto_eTools::SetNetworkStackAddressConverter(nullptr);
}

TEST(Commands, SystemRetriesAndLogsASecondFailure)
{
    testsupport::TemporaryRoot root;
    // Creates the directory so that the error log can be written there.
    root.Write("/shared/port/.keep", "");
    EXPECT_EQ(ESystem("true"), 0);
    EXPECT_EQ(root.Read("/shared/port/error_log.txt"), "");

    // The exit code sits in bits 8 to 15 of the wait status: exit 3 gives 0x300, and shifting
    // yields 3. The log gets one line for the two failed runs.
    EXPECT_EQ((ESystem("exit 3") >> 8) & 0xff, 3);
    EXPECT_EQ(root.Read("/shared/port/error_log.txt"), "system(exit 3) failed again and returned 3\n");

    // The prefix alone decides; this command name exists nowhere.
    const int status = ESystem("killall_no_such_program_here 2>/dev/null");
    EXPECT_NE((status >> 8) & 0xff, 0);
    // The log still holds only the earlier line, so a failing command that starts with killall is
    // not recorded.
    EXPECT_EQ(root.Read("/shared/port/error_log.txt"), "system(exit 3) failed again and returned 3\n");
}

TEST(Descriptors, OpeningAndLimitsOffThePortCard)
{
    EmProto_Settings::SetHostSideEffectsEnabled(false);
    const int fd = ESocket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_LT(ESocket(-1, SOCK_STREAM, 0), 0);
    EXPECT_EQ(EFOpen("/nonexistent/dir/file", "r"), nullptr);

    // Both functions report on stderr, and these messages are what the test checks.
    testing::internal::CaptureStderr();
    UpdateSystemFileMax(1234);
    EInitialiseSocketCount();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" System file max updated/already was 1234.\n"), std::string::npos);
    EXPECT_NE(err.find("EInitialiseSocketCount() completed : SUCCESS.\n"), std::string::npos);
}
