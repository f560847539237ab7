// Helper programs run with an argument vector: what a caller passes arrives
// as single arguments, shell syntax included, and the device tuning of
// multi-NIC ports reaches its script that way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ov_port_info.h"
#include "ov_system_argv.h"
#include "testsupport/temporaryRoot.h"

namespace {

class SystemArgv : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = getenv("PATH");
        savedPath = old ? old : "";
        setenv("PATH", (dir + "/bin:" + savedPath).c_str(), 1);
        // Writes each argument on a line of its own.
        Script("argdump", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> " + dir + "/args\n");
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
    }
    void Script(const std::string& name, const std::string& body)
    {
        std::string path = dir + "/bin/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
    }
    void Write(const std::string& path, const std::string& text)
    {
        std::string full = dir + path;
        std::system(("mkdir -p " + full.substr(0, full.rfind('/'))).c_str());
        std::ofstream(full) << text;
    }
    std::vector<std::string> Args()
    {
        std::ifstream in(dir + "/args");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    testsupport::TemporaryRoot temporary{{"/bin"}, "sysargv"};
    std::string dir{temporary.Path()};
    std::string savedPath;
};

TEST_F(SystemArgv, ShellSyntaxArrivesAsOneArgument)
{
    const std::string marker = dir + "/touched";
    const std::string hostile = "eth0; touch " + marker + " $(touch " + marker + ")";
    const char* argv[] = {"argdump", "-i", hostile.c_str(), nullptr};
    EXPECT_EQ(ov_system_argv(argv), 0);
    EXPECT_EQ(Args(), (std::vector<std::string>{"-i", hostile}));
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST_F(SystemArgv, AFailingProgramRunsTwiceAndIsLogged)
{
    Script("fails", "echo run >> " + dir + "/args\nexit 3\n");
    mkdir((dir + "/shared").c_str(), 0755);
    mkdir((dir + "/shared/port").c_str(), 0755);
    const char* argv[] = {"fails", "x", nullptr};
    int status = ov_system_argv(argv);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Args().size(), 2u);
    std::ifstream log(dir + "/shared/port/error_log.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("system(fails x) failed again"), std::string::npos);
    const char* missing[] = {"no-such-program-here", nullptr};
    EXPECT_NE(ov_system_argv(missing), 0);
}

TEST_F(SystemArgv, DeviceTuningPassesEachDeviceAsItsOwnArgument)
{
    Script("tunedev.sh", "printf '%s|' \"$@\" >> " + dir + "/args\necho >> " + dir + "/args\n");
    Write("/proc/net/multinic", "index name\n0 eth1\n1 NULL\n2 eth2.5\n3 eth$x\n");
    ov_multinic_tune_devices(1, 26, 1, 0x1F);
    ov_multinic_tune_devices(0, 0, 0, 0);
    EXPECT_EQ(Args(), (std::vector<std::string>{"-i|eth1|-c|1f|-f|2048|-b|26|", "-i|eth2.5|-c|1f|-f|2048|-b|26|",
                                                "-i|eth1|-p|-f|2048|", "-i|eth2.5|-p|-f|2048|"}));
}

}  // namespace
