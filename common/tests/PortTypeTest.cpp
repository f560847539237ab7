#include "NetworkUtils.h"
#include "PortType.h"
#include "PortUtilTestRoot.h"
#include "eLinuxUtils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

TEST(PortType, CapabilityBitsAndMissingFile)
{
    PortUtilRoot root;
    using Query = int (*)();
    const std::vector<std::pair<Query, bool>> twelve = {
        {PortSupportsDataCenterHwFilter, false}, {PortSupportsTpid9300, false},
        {PortSupportsDropAisHwFilter, true},     {PortSupportsPIMHwFilter, true},
        {PortSupportsL2tpHwFilter, false},       {PortSupportsAMTHwFilter, false},
    };
    for (const auto& [query, expected] : twelve) {
        EXPECT_FALSE(query());  // no file yet
    }
    root.Write("/proc/sys/net/ovcap/filter_capable", "12\n");
    for (const auto& [query, expected] : twelve) {
        EXPECT_EQ(query() != 0, expected);
    }
    root.Write("/proc/sys/net/ovcap/filter_capable", "63\n");  // read on every call
    EXPECT_TRUE(PortSupportsDataCenterHwFilter());
    EXPECT_TRUE(PortSupportsAMTHwFilter());
}

TEST(PortType, PortModeIsReadOnceWhenReadable)
{
    PortUtilRoot root;
    EXPECT_FALSE(IsEthernetPort());
    EXPECT_FALSE(IsATMPort());
    root.Write("/proc/sys/net/llm/port_mode", "2\n");
    EXPECT_TRUE(IsATMPort());
    EXPECT_FALSE(IsPOSPort());
    root.Write("/proc/sys/net/llm/port_mode", "1\n");
    EXPECT_TRUE(IsATMPort());  // kept once read
    EXPECT_FALSE(IsPOSPort());
}

TEST(PortType, CardTypeAndMacSec)
{
    PortUtilRoot root;
    EXPECT_EQ(GetPortType(), -1);
    EXPECT_FALSE(IsMacSecPort());
    root.Write("/proc/sys/net/cardtype", "112\n");
    EXPECT_EQ(GetPortType(), 112);
    EXPECT_TRUE(IsMacSecPort());
    root.Write("/proc/sys/net/cardtype", "152\n");
    EXPECT_EQ(GetPortType(), 152);  // read on every call
    EXPECT_TRUE(IsMacSecPort());    // kept
}

TEST(PortType, LegacyPppMessages)
{
    std::vector<int> legacy;
    for (int t = -1; t <= 20; ++t) {
        if (IsLegacyPppMessage(t)) {
            legacy.push_back(t);
        }
    }
    EXPECT_EQ(legacy, (std::vector<int>{1, 2, 3, 4, 5, 8, 9, 10, 11, 13}));
}

TEST(ProcIntVec, ReadsAndWritesVectors)
{
    PortUtilRoot root;
    root.Write("/proc/sys/net/vec", "1 2\n3   4\n");
    int values[8] = {};
    size_t length = 0;
    ASSERT_EQ(sysctl_proc_intvec("/proc/sys/net/vec", values, &length, nullptr, 0), 0);
    EXPECT_EQ(length, 4 * sizeof(int));
    EXPECT_EQ(values[3], 4);
    length = 2 * sizeof(int);
    ASSERT_EQ(sysctl_proc_intvec("/proc/sys/net/vec", values, &length, nullptr, 0), 0);
    EXPECT_EQ(length, 2 * sizeof(int));
    const int out[] = {7, -8};
    ASSERT_EQ(sysctl_proc_intvec("/proc/sys/net/vec", nullptr, nullptr, out, sizeof out), 0);
    EXPECT_EQ(root.Read("/proc/sys/net/vec").substr(0, 5), "7 -8 ");
    EXPECT_EQ(sysctl_proc_intvec("/proc/sys/net/none", values, &length, nullptr, 0), -1);
}

TEST(NetworkUtils, ParseIpPort)
{
    char text[] = "10.1.2.3:8080";
    uint32_t address = 0;
    uint16_t port = 1;
    ASSERT_EQ(ParseIpPort(text, &address, &port), 1);
    EXPECT_EQ(address, htonl(0x0A010203));
    EXPECT_EQ(port, 8080);

    char bare[] = "10.1.2.3";
    ASSERT_EQ(ParseIpPort(bare, &address, &port), 1);
    EXPECT_EQ(port, 0);

    char bad[] = "10.1.2:99";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseIpPort(bad, &address, &port), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't parse IP address '10.1.2'!\n");
}

TEST(NetworkUtils, AddressExports)
{
    PortUtilRoot root;
    char buffer[32];
    EXPECT_EQ(ReadChassisIp(buffer, sizeof buffer), -1);
    EXPECT_EQ(GetOvvnetIp(), 0u);
    EXPECT_EQ(GetNatIp(), nullptr);

    root.Write("/proc/sys/net/ovvnet_exports",
               "OVVNET_IP=10.0.0.5\nOVVNET_GW_IP=10.0.0.1\nOVVNET_CHASSIS_IP=10.9.9.9\n");
    ASSERT_EQ(ReadChassisIp(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "10.9.9.9");
    char small[5];
    ASSERT_EQ(ReadChassisIp(small, sizeof small), 0);
    EXPECT_STREQ(small, "10.9");
    EXPECT_EQ(GetOvvnetIp(), 0x0A000005u);
    EXPECT_EQ(GetOvvnetGatewayIp(), 0x0A000001u);

    root.Write("/proc/sys/net/ovvnet_exports", "OVVNET_IP=1.2.3.4\n");
    EXPECT_EQ(ReadChassisIp(buffer, sizeof buffer), -3);
    root.Write("/proc/sys/net/ovvnet_exports", "OVVNET_CHASSIS_IP=1.2.3.4");
    EXPECT_EQ(ReadChassisIp(buffer, sizeof buffer), -4);
    root.Write("/proc/sys/net/ovvnet_exports", "");
    EXPECT_EQ(ReadChassisIp(buffer, sizeof buffer), -2);

    // A key is found anywhere in a line, so NAT_IP= matches the host line
    // when it comes first.
    root.Write("/.nat_exports", "HOST_NAT_IP=192.0.2.7\nNAT_IP=192.0.2.9\n");
    char* nat = GetNatIp();
    ASSERT_NE(nat, nullptr);
    EXPECT_STREQ(nat, "192.0.2.7");
    free(nat);
    char* host = GetHostNatIp();
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host, "192.0.2.7");
    free(host);
}

TEST(NetworkUtils, BoundedCopies)
{
    char out[6];
    EXPECT_STREQ(safe_strncpy(out, "abcdefgh", sizeof out), "abcde");
    char dotted[16];
    EXPECT_STREQ(ConvertIpAddrHostOrderToQuadDotIp(0xC0000201, dotted, sizeof dotted), "192.0.2.1");
    char cut[8];
    EXPECT_STREQ(ConvertIpAddrHostOrderToQuadDotIp(0xC0000201, cut, sizeof cut), "192.0.2");
}

TEST(LinuxUtils, FreeMemoryFromTheSecondLine)
{
    PortUtilRoot root;
    EXPECT_EQ(GetFreeMemory(), -1);
    root.Write("/proc/meminfo",
               "        total:    used:    free:  shared: buffers:  cached:\n"
               "Mem:  1000 600 400 0 50 25\n");
    EXPECT_EQ(GetFreeMemory(), 475);
    root.Write("/proc/meminfo", "MemTotal: 1 kB\nMemFree: 2 kB\n");
    EXPECT_EQ(GetFreeMemory(), -1);
}

TEST(LinuxUtils, FileLines)
{
    PortUtilRoot root;
    const std::string path = root.Dir() + "/line";
    char buffer[8];
    EXPECT_EQ(FileGetLine(path.c_str(), buffer, sizeof buffer), -1);
    ASSERT_EQ(FileSetLine(path.c_str(), "hello\nworld\n"), 0);
    EXPECT_EQ(FileGetLine(path.c_str(), buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "hello");
    ASSERT_EQ(FileSetLine(path.c_str(), "\nsecond\n"), 0);
    EXPECT_EQ(FileGetLine(path.c_str(), buffer, sizeof buffer), 0);
    ASSERT_EQ(FileSetLine(path.c_str(), ""), 0);
    EXPECT_EQ(FileGetLine(path.c_str(), buffer, sizeof buffer), -2);
    EXPECT_EQ(FileSetLine((root.Dir() + "/no/such/dir").c_str(), "x"), -1);
}

std::vector<std::pair<unsigned, unsigned>> sleeps;
int RecordSleep(unsigned s, unsigned us)
{
    sleeps.emplace_back(s, us);
    return 0;
}

TEST(LinuxUtils, SleepMsecSplitsLongSleeps)
{
    const portutil_sleep_fn real = portutil_sleep;
    portutil_sleep = RecordSleep;
    struct Case {
        unsigned ms;
        int result;
        std::vector<std::pair<unsigned, unsigned>> slept;
    };
    const std::vector<Case> cases = {
        {250, 0, {{0, 250000}}},
        {10000, 0, {{10, 0}}},
        {12050, 50, {{12, 0}}},
        {12500, 0, {{12, 0}, {0, 500000}}},
        {12100, 100, {{12, 0}}},
        {12101, 0, {{12, 0}, {0, 101000}}},
    };
    for (const Case& c : cases) {
        sleeps.clear();
        EXPECT_EQ(SleepMsec(c.ms), c.result) << c.ms;
        EXPECT_EQ(sleeps, c.slept) << c.ms;
    }
    portutil_sleep = real;
}

TEST(LinuxUtils, TimesAgree)
{
    const uint32_t s = GetTimeSec();
    const uint32_t ms = GetTimeMsec();
    EXPECT_LE(s, GetTimeSec());
    EXPECT_NE(ms, 0u);
    EXPECT_NE(GetTimeUsec(), 0u);
}

}  // namespace
