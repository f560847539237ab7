// The system's arp tool, run by argument vector, in a network namespace
// the test creates: the static entry appears on the interface and goes
// away again.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "eOSPFStaticArp.h"
#include "ospfHandlerLiveSupport.h"

using ospfhandlertest::Capture;
using ospfhandlertest::Shell;

TEST(LiveOSPFStaticArp, TheToolAddsAndDeletesEntriesInANamespace)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to create a network namespace";
    }
    const std::string ns = "ospfarp" + std::to_string(::getpid());
    ASSERT_EQ(Shell("ip netns add " + ns), 0) << "cannot create network namespace " << ns;
    struct Cleanup {
        std::string ns;
        ~Cleanup() { Shell("ip netns del " + ns); }
    } cleanup{ns};
    ASSERT_EQ(Shell("ip -n " + ns + " link add va0 type veth peer name vb0"), 0);
    ASSERT_EQ(Shell("ip -n " + ns + " link set va0 up"), 0);
    ASSERT_EQ(Shell("ip -n " + ns + " addr add 10.9.0.1/24 dev va0"), 0);
    // The tool lives in sbin.
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", (saved + ":/usr/sbin:/sbin").c_str(), 1);

    int added = -1, deleted = -1;
    std::string during, after;
    // The namespace is the running thread's: the tool inherits it.
    std::thread inside([&] {
        const int fd = ::open(("/run/netns/" + ns).c_str(), O_RDONLY);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) return;
        ::close(fd);
        added = EOSPFStaticArp::Add("10.9.0.2", "02:00:00:00:00:02", "va0");
        during = Capture("ip neigh show dev va0");
        deleted = EOSPFStaticArp::Delete("10.9.0.2", "va0");
        after = Capture("ip neigh show dev va0");
    });
    inside.join();
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_NE(during.find("10.9.0.2 lladdr 02:00:00:00:00:02 PERMANENT"), std::string::npos) << during;
    EXPECT_EQ(after.find("10.9.0.2"), std::string::npos) << after;
    // Nothing of it reached this namespace.
    EXPECT_EQ(Capture("ip neigh show to 10.9.0.2").find("02:00:00:00:00:02"), std::string::npos);
}
