// The one path-root rule of the system (ov_port_path_root): the C
// libraries, the daemon core's platform layer, the device client and the
// library's settings point all build port-card paths through it.
#include <gtest/gtest.h>

#include <string>

#include "ov_port_path.h"

namespace {

TEST(PortPath, TheRootGoesInFrontWithoutASecondSeparator)
{
    struct Case {
        const char* root;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "/dev/filt_app", "/dev/filt_app"},
        {"", "/dev/filt_app", "/dev/filt_app"},
        {"/tmp/r", "/dev/filt_app", "/tmp/r/dev/filt_app"},
        {"/tmp/r/", "/dev/filt_app", "/tmp/r/dev/filt_app"},
        {"/tmp/r//", "/tmp/.nsmserv", "/tmp/r/tmp/.nsmserv"},
        {"/", "/proc/orva/port_count", "/proc/orva/port_count"},
    };
    for (const Case& c : cases) {
        char out[64];
        ASSERT_EQ(ov_port_path_root(out, sizeof out, c.root, c.path), 0) << c.expected;
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST(PortPath, AResultThatDoesNotFitLeavesAnEmptyText)
{
    char out[13];  // "/tmp/r/dev/x" and its terminator
    EXPECT_EQ(ov_port_path_root(out, sizeof out, "/tmp/r", "/dev/x"), 0);
    EXPECT_EQ(ov_port_path_root(out, sizeof out, "/tmp/r", "/dev/xy"), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ov_port_path_root(out, 0, "/tmp/r", "/dev/x"), -1);
}

TEST(PortPath, TheEnvironmentNamesTheRoot)
{
    ::setenv("PROTOEMU_ROOT", "/tmp/r/", 1);
    char out[64];
    EXPECT_EQ(ov_port_path(out, sizeof out, "/var/log/a"), 0);
    EXPECT_STREQ(out, "/tmp/r/var/log/a");
    ::unsetenv("PROTOEMU_ROOT");
    EXPECT_EQ(ov_port_path(out, sizeof out, "/var/log/a"), 0);
    EXPECT_STREQ(out, "/var/log/a");
}

}  // namespace
