#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eDaemonAddress.h"

// A daemon's setting is found by its name while it lives, starts at the
// loopback address and the daemon's own port, moves and comes back; a
// second setting of one name does not take the name.
TEST(DaemonAddress, ASettingIsFiledUnderItsDaemonAndMovesAndComesBack)
{
    {
        EDaemonAddress setting("testd", 3999);
        EXPECT_EQ(EDaemonAddress::Find("testd"), &setting);
        const std::vector<std::string> names = EDaemonAddress::Daemons();
        EXPECT_NE(std::find(names.begin(), names.end(), "testd"), names.end());
        EXPECT_EQ(setting.GetHost(), "127.0.0.1");
        EXPECT_EQ(setting.GetPort(), 3999);
        setting.SetPort(41000);
        EXPECT_EQ(EDaemonAddress::Find("testd")->GetPort(), 41000);
        setting.Set("127.0.0.2", 41001);
        EXPECT_EQ(setting.GetHost(), "127.0.0.2");
        setting.Reset();
        EXPECT_EQ(setting.GetHost(), "127.0.0.1");
        EXPECT_EQ(setting.GetPort(), 3999);
        EXPECT_EQ(setting.GetDefaultPort(), 3999);

        EDaemonAddress second("testd", 4000);
        EXPECT_EQ(EDaemonAddress::Find("testd"), &setting);
    }
    EXPECT_EQ(EDaemonAddress::Find("testd"), nullptr);
    EXPECT_EQ(EDaemonAddress::Find("nosuchd"), nullptr);
}
