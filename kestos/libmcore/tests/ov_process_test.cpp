// Process helpers: daemon mode in a forked child, whole crypt hashes, IPv4
// text conversions.
#include <gtest/gtest.h>

#include <crypt.h>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ov_process.h"

namespace {

TEST(Process, DaemonHasNoTerminalRootDirectoryAndQuietOutput)
{
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (ov_daemonize(0, 0) != 0)
            _exit(2);
        // Now in the grandchild: tell what we see through the pipe.
        char cwd[64] = "";
        if (!getcwd(cwd, sizeof cwd))
            cwd[0] = '?';
        int tty = open("/dev/tty", O_RDONLY);
        char out_link[64] = "";
        ssize_t n = readlink("/proc/self/fd/1", out_link, sizeof out_link - 1);
        out_link[n > 0 ? n : 0] = '\0';
        std::string line = std::string(cwd) + "|" + (tty < 0 ? "no-tty" : "tty") + "|" + out_link + "|" +
                           std::to_string(getsid(0) == getpid());
        if (write(report[1], line.c_str(), line.size()) < 0)
            _exit(3);
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // the parent half exits 0
    char buf[256] = "";
    std::string got;
    ssize_t n;
    while ((n = read(report[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    close(report[0]);
    EXPECT_EQ(got, "/|no-tty|/dev/null|1");
}

TEST(Process, CryptReturnsTheWholeHash)
{
    char out[128];
    ASSERT_EQ(ov_crypt("secret", "$6$abcdefgh$", out, sizeof out), 0);
    struct crypt_data data{};
    EXPECT_STREQ(out, crypt_r("secret", "$6$abcdefgh$", &data));
    EXPECT_GT(std::strlen(out), 13u);

    char tiny[14];
    EXPECT_EQ(ov_crypt("secret", "$6$abcdefgh$", tiny, sizeof tiny), -1);
    EXPECT_STREQ(tiny, "");
    EXPECT_EQ(ov_crypt("secret", "!!", out, sizeof out), -1);
}

TEST(Process, Ipv4TextBothWays)
{
    uint32_t a = 0;
    ASSERT_EQ(ov_str_to_ipv4("192.0.2.7", &a), 0);
    char text[17];
    ASSERT_EQ(ov_ipv4_to_str(a, text, sizeof text), 0);
    EXPECT_STREQ(text, "192.0.2.7");
    EXPECT_EQ(ov_str_to_ipv4("192.0.2", &a), -1);
    char small[8];
    EXPECT_EQ(ov_ipv4_to_str(a, small, sizeof small), -1);
}

TEST(Process, PopenReadsACommandsOutput)
{
    ov_popen_holder h{};
    ASSERT_EQ(ov_popen(&h, "echo piped", "r"), 0);
    char line[32] = "";
    ASSERT_NE(fgets(line, sizeof line, h.stream), nullptr);
    EXPECT_STREQ(line, "piped\n");
    EXPECT_EQ(ov_pclose(&h), 0);
    EXPECT_EQ(ov_pclose(&h), -1);
}

}  // namespace
