#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace {

std::string Env()
{
    const char* root = ::getenv("PROTOEMU_ROOT");
    return root != nullptr ? root : "(unset)";
}

// A root inside another: each is the process's root while it lives, the
// outer one again after the inner one went, and none after both.
TEST(TemporaryRoot, IsTheRootWhileItLivesAndRestoresTheOneBefore)
{
    ::unsetenv("PROTOEMU_ROOT");
    std::string outerPath, innerPath;
    {
        testsupport::TemporaryRoot outer;
        outerPath = outer.Path();
        ASSERT_FALSE(outerPath.empty());
        EXPECT_EQ(Env(), outerPath);
        EXPECT_EQ(::access((outer / "/shared/port").c_str(), W_OK), 0);
        EXPECT_EQ(::access((outer / "/tmp").c_str(), W_OK), 0);
        {
            testsupport::TemporaryRoot inner({"/var/log", "/proc/net"}, "inner");
            innerPath = inner.Path();
            EXPECT_NE(innerPath.find("/tmp/inner-"), std::string::npos);
            EXPECT_EQ(Env(), innerPath);
            EXPECT_EQ(::access((inner / "/proc/net").c_str(), W_OK), 0);
            EXPECT_NE(::access((inner / "/shared/port").c_str(), F_OK), 0);
            EXPECT_TRUE(inner.Write("/var/run/deep/file", "text\n"));
            EXPECT_EQ(inner.Read("/var/run/deep/file"), "text\n");
            EXPECT_EQ(inner.Read("/no/such/file"), "");
        }
        EXPECT_EQ(Env(), outerPath);
        EXPECT_NE(::access(innerPath.c_str(), F_OK), 0);
    }
    EXPECT_EQ(Env(), "(unset)");
    EXPECT_NE(::access(outerPath.c_str(), F_OK), 0);
}

TEST(Eventually, HoldsAsSoonAsAnotherThreadMakesItTrue)
{
    std::atomic<bool> done{false};
    std::thread other([&] { done = true; });
    EXPECT_TRUE(testsupport::Eventually([&] { return done.load(); }));
    other.join();
}

// Past the limit the answer is the predicate's last one, looked at once
// more after the limit.
TEST(Eventually, ALimitPassedGivesThePredicatesLastAnswer)
{
    int asked = 0;
    EXPECT_FALSE(testsupport::Eventually([&] { return ++asked < 0; }, std::chrono::milliseconds(20),
                                         std::chrono::milliseconds(1)));
    EXPECT_GE(asked, 2);
    asked = 0;
    EXPECT_TRUE(testsupport::Eventually([&] { return ++asked == 2; }, std::chrono::milliseconds(0)));
}

}  // namespace
