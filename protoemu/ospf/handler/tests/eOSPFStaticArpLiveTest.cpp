// The system's arp tool, run by argument vector, in a network namespace
// the test creates: the static entry appears on the interface and goes
// away again.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "eOSPFStaticArp.h"
#include "testsupport/netlab.h"

TEST(LiveOSPFStaticArp, TheToolAddsAndDeletesEntriesInANamespace)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    testsupport::NetLab lab("ospfarp");
    ASSERT_TRUE(lab.AddNamespace("N")) << "cannot create a network namespace";
    ASSERT_TRUE(lab.Veth("N", "va0", "N", "vb0"));
    ASSERT_TRUE(lab.Address("N", "va0", "10.9.0.1/24"));
    // The tool lives in sbin.
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", (saved + ":/usr/sbin:/sbin").c_str(), 1);

    int added = -1, deleted = -1;
    std::string during, after;
    // The namespace is the running thread's: the tool inherits it.
    const bool entered = testsupport::RunOnThreadIn(lab.Namespace("N"), [&] {
        added = EOSPFStaticArp::Add("10.9.0.2", "02:00:00:00:00:02", "va0");
        during = testsupport::Output("ip neigh show dev va0");
        deleted = EOSPFStaticArp::Delete("10.9.0.2", "va0");
        after = testsupport::Output("ip neigh show dev va0");
    });
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(entered) << "cannot enter the namespace";
    EXPECT_EQ(added, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_NE(during.find("10.9.0.2 lladdr 02:00:00:00:00:02 PERMANENT"), std::string::npos) << during;
    EXPECT_EQ(after.find("10.9.0.2"), std::string::npos) << after;
    // Nothing of it reached this namespace.
    EXPECT_EQ(testsupport::Output("ip neigh show to 10.9.0.2").find("02:00:00:00:00:02"), std::string::npos);
}
