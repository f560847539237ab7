// Port-card facts read from files under a temporary port root, the name
// tables and the port ioctl.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ov_port_info.h"
#include "thread.h"
#include "testsupport/temporaryRoot.h"

namespace {

class PortInfo : public ::testing::Test {
protected:
    void Write(const std::string& path, const std::string& text)
    {
        std::string full = root + path;
        std::system(("mkdir -p " + full.substr(0, full.rfind('/'))).c_str());
        std::ofstream(full) << text;
    }
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "portinfo"};
    std::string root{temporary.Path()};
};

TEST_F(PortInfo, MissingFilesGiveTheDefaults)
{
    EXPECT_EQ(ov_port_count(), 32);
    EXPECT_EQ(ov_port_base(), 0);
    EXPECT_EQ(ov_card_type(), -1);
    EXPECT_EQ(ov_multinic_active(), 1);
    EXPECT_EQ(ov_multinic_mode(), 1);
    EXPECT_EQ(ov_multinic_tune_devices(0, 0, 0, 0), 0);
    EXPECT_FALSE(ov_is_file_exist_in_nfs("marker"));
}

TEST_F(PortInfo, PortRangeAndMultiNicMode)
{
    Write("/proc/orva/port_count", "4\n");
    Write("/proc/orva/port_base", "8\n");
    Write("/proc/net/multinic_active", "0\n");
    EXPECT_EQ(ov_port_count(), 4);
    EXPECT_EQ(ov_port_base(), 8);
    EXPECT_EQ(ov_multinic_mode(), 1);
    Write("/opt/cpf_ovps", "");
    EXPECT_EQ(ov_multinic_active(), 1);
    EXPECT_EQ(ov_multinic_mode(), 2);
    Write("/proc/net/multinic_active", "1\n");
    EXPECT_EQ(ov_multinic_active(), 2);
}

TEST_F(PortInfo, CardVariantCountsOnlyOnType240)
{
    const struct { const char* type; const char* variant; bool is240, is255; } cases[] = {
        {"240", "255", true, true}, {"240", "1", true, false}, {"241", "255", false, false}, {"", "255", false, false},
    };
    for (const auto& c : cases) {
        Write("/proc/sys/net/cardtype", c.type);
        Write("/proc/sys/net/card_variant", c.variant);
        EXPECT_EQ(ov_card_type_is_240() != 0, c.is240) << c.type;
        EXPECT_EQ(ov_card_variant_is_255() != 0, c.is255) << c.type;
    }
}

TEST_F(PortInfo, MarkerFilesInTheSharedFolders)
{
    Write("/shared/port/only_port", "");
    Write("/shared/chassis/all/chassis_wide", "");
    EXPECT_TRUE(ov_is_file_exist_in_nfs("only_port"));
    EXPECT_TRUE(ov_is_file_exist_in_nfs("chassis_wide"));
    EXPECT_FALSE(ov_is_file_exist_in_nfs("absent"));
}

TEST(PortNames, ModuleDaemonAndLevelNames)
{
    EXPECT_STREQ(ov_module_name(0), "UNSPEC");
    EXPECT_STREQ(ov_module_name(13), "MLD");
    EXPECT_STREQ(ov_module_name(14), "VTYSH");
    EXPECT_STREQ(ov_module_name(15), "Unknown");
    EXPECT_STREQ(ov_daemon_name(3), "ripngd");
    EXPECT_STREQ(ov_daemon_name(14), "KestOS");
    EXPECT_STREQ(ov_daemon_name(-1), "unknown");
    EXPECT_STREQ(ov_log_level_name(3), "WARNING   ");
    EXPECT_STREQ(ov_log_level_name(7), "EMERGENCY ");
    EXPECT_STREQ(ov_log_level_name(8), "UNKNOWN   ");
}

TEST(PortIoctl, IssuedForEveryPortButZero)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ov_port_set(0);
    EXPECT_EQ(ov_set_port_ioctl(fds[0]), 0);
    ov_port_set(OV_PORT_NONE);
    errno = 0;
    // A pipe knows no port ioctl: the call was made and refused.
    EXPECT_EQ(ov_set_port_ioctl(fds[0]), -1);
    EXPECT_EQ(errno, ENOTTY);
    close(fds[0]);
    close(fds[1]);
}

TEST(LabelBatch, PayloadsArePrivateCopies)
{
    struct ov_label_batch* b = ov_label_batch_new(7, 3);
    char text[] = "abc";
    ov_label_batch_set_payload2(b, text, 3);
    text[0] = 'x';
    ASSERT_EQ(b->payload[1].size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->payload[1].data), 3), "abc");
    EXPECT_EQ(b->payload[0].data, nullptr);
    EXPECT_EQ(b->id, 7u);
    EXPECT_EQ(b->count, 3u);
    ov_label_batch_free(b);
}

}  // namespace
