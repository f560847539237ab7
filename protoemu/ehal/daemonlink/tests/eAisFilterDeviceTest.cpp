// The drop-AIS filter on a recording filter device: the requests of the
// whole sequence and of its removal, the line of each refused step, and a
// device that does not open.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eAisFilterDevice.h"
#include "eFakeFilterDevice.h"
#include "eInterfaceItem.h"

namespace ais_filter_device_test {

namespace DK = EmProto_DaemonKit;

struct Lab {
    EFakeFilterDevice device;
    DK::EAisFilterDevice filter;
    std::vector<std::pair<int, std::string>> said;
    DK::EAisFilterDevice::Say say = [this](int level, const char* text) { said.emplace_back(level, text); };
    const DK::EAisFilterDevice::Lines lines{2, 7, "no device"};
};

TEST(AisFilterDevice, OnAndOffAgain)
{
    Lab lab;
    lab.device.SetPresent(true);
    lab.device.SetFlags(0x10);
    ASSERT_TRUE(lab.filter.Install(4, true, lab.lines, lab.say));
    EXPECT_TRUE(lab.filter.IsOpen());
    EXPECT_EQ(lab.device.RequestTexts(), (std::vector<std::string>{"0x81 [0x4]", "0x55 [0x0]", "0x56 [0x2000010]",
                                                                   "0x55 [0x0]", "0x56 [0x2000011]"}));
    EXPECT_EQ(lab.said, (std::vector<std::pair<int, std::string>>{{7, "Filter FILTER_ENABLE_DROP_AIS succeeded\n"}}));
    lab.device.ClearRequests();
    const int closes = lab.device.CloseCount();
    lab.filter.Remove();
    EXPECT_EQ(lab.device.RequestTexts(), (std::vector<std::string>{"0x55 [0x0]", "0x56 [0x10]"}));
    EXPECT_EQ(lab.device.CloseCount(), closes + 1);
    EXPECT_FALSE(lab.filter.IsOpen());
    lab.device.ClearRequests();
    lab.filter.Remove();
    EXPECT_TRUE(lab.device.RequestTexts().empty()) << "a closed device is left alone";
}

TEST(AisFilterDevice, PortZeroOrNoBindingLeavesTheDeviceUnbound)
{
    for (const auto& [port, bind] : {std::pair{0, true}, std::pair{4, false}}) {
        Lab lab;
        lab.device.SetPresent(true);
        ASSERT_TRUE(lab.filter.Install(port, bind, lab.lines, lab.say));
        EXPECT_EQ(lab.device.RequestTexts().front(), "0x55 [0x0]");
        lab.filter.Remove();
    }
}

TEST(AisFilterDevice, ARefusedStepClosesTheDeviceWithItsLine)
{
    struct Case {
        unsigned long code;
        int skip;
        const char* line;
    };
    for (const Case& c : {Case{0x81, 0, "Filter SetPortIdInFilter Failed\n"},
                          Case{0x55, 0, "Filter kIoctlFilterGetFlags Failed\n"},
                          Case{0x56, 0, "Filter FILTER_ENABLE_DROP_AIS Failed\n"},
                          Case{0x55, 1, "Filter kIoctlFilterGetFlags Failed before set all filter\n"},
                          Case{0x56, 1, "Filter FILTER_ENABLE_ALL failed.\n"}}) {
        SCOPED_TRACE(c.line);
        Lab lab;
        lab.device.SetPresent(true);
        lab.device.FailNext(c.code, 1, c.skip);
        const int closes = lab.device.CloseCount();
        EXPECT_FALSE(lab.filter.Install(4, true, lab.lines, lab.say));
        EXPECT_FALSE(lab.filter.IsOpen());
        EXPECT_EQ(lab.device.CloseCount(), closes + 1);
        EXPECT_EQ(lab.said, (std::vector<std::pair<int, std::string>>{{2, c.line}}));
    }
}

TEST(AisFilterDevice, ADeviceThatDoesNotOpen)
{
    Lab lab;
    lab.device.SetPresent(false);
    EXPECT_FALSE(lab.filter.Install(4, true, lab.lines, lab.say));
    EXPECT_EQ(lab.said, (std::vector<std::pair<int, std::string>>{{2, "no device"}}));
    lab.said.clear();
    EXPECT_FALSE(lab.filter.Install(4, true, {2, 7}, lab.say));
    EXPECT_TRUE(lab.said.empty()) << "no line given, none written";
}

}  // namespace ais_filter_device_test

namespace ais_filter_device_test {

TEST(PwAchFilter, TheCommandAndTheHeaderInFrontOfTheEtherType)
{
    const std::string pattern = "--set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00";
    EXPECT_EQ(DK::PwAchFilterCommand(3, 14, 6), (std::vector<std::string>{"filter", "--port=3", pattern + "@12:6"}));
    EXPECT_EQ(DK::PwAchFilterCommand(0, 22, 0), (std::vector<std::string>{"filter", pattern + "@20:0"}));
    EmProto_EInterfaceItem item;
    EXPECT_EQ(DK::EthernetHeaderLength(item), 14u);
    EmProto_EVLANIPAddressTableItemProperties vlan(2, true);
    vlan.AppendTag(0x8100000A);
    vlan.AppendTag(0x8100000B);
    item.SetVlanSettings(vlan);
    EXPECT_EQ(DK::EthernetHeaderLength(item), 22u);
    EmProto_EVLANIPAddressTableItemProperties off(2, false);
    off.AppendTag(0x8100000A);
    item.SetVlanSettings(off);
    EXPECT_EQ(DK::EthernetHeaderLength(item), 14u) << "tags of disabled VLANs do not count";
}

}  // namespace ais_filter_device_test
