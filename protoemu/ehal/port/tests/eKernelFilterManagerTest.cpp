/*
 * Drives EKernelFilterManager against a fake filter device and compares the exact requests that
 * arrive, each as text: a hexadecimal request code and its list of values. The device is absent
 * until a test calls SetPresent, so where that call stands relative to the manager's construction
 * decides what the manager can open. The tests cover the code and values of each list operation,
 * the read and write of the flag word, the retry through a reopened device, and how a port number
 * is kept and bound again whenever the device opens.
 */
#include <gtest/gtest.h>

#include <functional>

#include "eFakeFilterDevice.h"
#include "eFilterManager.h"

namespace {

using namespace EmProto_FilterRequest;

class KernelFilterManagerTest : public ::testing::Test {
protected:
    EFakeFilterDevice device;
};

TEST_F(KernelFilterManagerTest, ListOperationsSendTheirRequestWithTheValues)
{
    device.SetPresent(true);
    EKernelFilterManager manager;
    const uint16_t ports[] = {3784, 3785, 4784};
    const uint8_t bytes[] = {0, 8};
    struct Case {
        std::function<void()> call;
        const char* request;
    };
    // The first argument says how many array elements are sent: three ports give 0xec8, 0xec9 and
    // 0x12b0 (3784, 3785, 4784), one gives 0xec8 alone, and bytes + 1 starts at the 8. A count of
    // 0 still sends its request, with an empty list.
    const Case cases[] = {
        {[&] { manager.AddUDPPorts(3, ports); }, "0x60 [0xec8,0xec9,0x12b0]"},
        {[&] { manager.AddTCPPorts(1, ports); }, "0x63 [0xec8]"},
        {[&] { manager.AddICMPTypes(2, bytes); }, "0x5d [0x0,0x8]"},
        {[&] { manager.AddICMPv6Types(2, bytes); }, "0x66 [0x0,0x8]"},
        {[&] { manager.AddIPProtocols(1, bytes + 1); }, "0x5a [0x8]"},
        {[&] { manager.AddMACTypes(1, ports); }, "0x57 [0xec8]"},
        {[&] { manager.AddPIMTypes(2, bytes); }, "0x7e [0x0,0x8]"},
        {[&] { manager.RemovePIMTypes(2, bytes); }, "0x7f [0x0,0x8]"},
        {[&] { manager.RemoveUDPPorts(1, ports); }, "0x61 [0xec8]"},
        {[&] { manager.RemoveTCPPorts(1, ports); }, "0x64 [0xec8]"},
        {[&] { manager.RemoveICMPTypes(2, bytes); }, "0x5e [0x0,0x8]"},
        // ICMPv6 types leave the ICMPv6 list, not the ICMP list.
        {[&] { manager.RemoveICMPv6Types(2, bytes); }, "0x67 [0x0,0x8]"},
        {[&] { manager.RemoveIPProtocols(1, bytes); }, "0x5b [0x0]"},
        {[&] { manager.RemoveMACTypes(1, ports); }, "0x58 [0xec8]"},
        {[&] { manager.AddUDPPorts(0, ports); }, "0x60 []"},
        {[&] { manager.EnableAVB(false); }, "0x58 [0x22ea,0x88f5]"},
        {[&] { manager.EnableAVB(true); }, "0x57 [0x22ea,0x88f5]"},
        {[&] { manager.EnableTrillISIS(true); }, "0x57 [0x22f4]"},
        {[&] { manager.EnableTrillDataISIS(false); }, "0x58 [0x22f3]"},
        {[&] { manager.Reset(); }, "0x54 []"},
    };
    for (const Case& c : cases) {
        // Drops what earlier calls left, so that comparing with a one-element list proves exactly
        // one request per call.
        device.ClearRequests();
        c.call();
        EXPECT_EQ(device.RequestTexts(), std::vector<std::string>{c.request}) << c.request;
    }
}

TEST_F(KernelFilterManagerTest, FlagSwitchesChangeOnlyTheirBit)
{
    device.SetPresent(true);
    EKernelFilterManager manager;
    device.SetFlags(0x21);
    // The flag word is read before it is written back: 0x21 with bit 0x10 added is 0x31. The two
    // switches after it clear the other two bits and leave 0x10.
    manager.EnableISIS(true);
    EXPECT_EQ(device.RequestTexts(), (std::vector<std::string>{"0x55 [0x0]", "0x56 [0x31]"}));
    manager.EnableSTP(false);
    manager.EnableEverything(false);
    EXPECT_EQ(device.GetFlags(), 0x10u);
}

TEST_F(KernelFilterManagerTest, RefusedRequestsAreRetriedOnceOnAReopenedDevice)
{
    device.SetPresent(true);
    EKernelFilterManager manager;
    manager.SetPortNumber(4);
    device.ClearRequests();
    const uint8_t proto[] = {89};
    // Refusing two in a row covers the first try and its retry. Refused requests are recorded too,
    // hence 0x5a twice (89 is 0x59) with the binding of port 4 between them, and one close, since
    // a second refusal does not reopen again.
    device.FailNext(kAddIPProtocols, 2);
    manager.AddIPProtocols(1, proto);
    EXPECT_EQ(device.RequestTexts(), (std::vector<std::string>{"0x5a [0x59]", "0x81 [0x4]", "0x5a [0x59]"}));
    EXPECT_EQ(device.CloseCount(), 1);

    // Both flag reads refused: nothing is written.
    device.ClearRequests();
    device.FailNext(kReadFlags, 2);
    // Without a flag value to merge the new bit into, a write would lose the other bits, so no
    // 0x56 follows.
    manager.EnableISIS(true);
    EXPECT_EQ(device.RequestTexts(), (std::vector<std::string>{"0x55 [0x0]", "0x81 [0x4]", "0x55 [0x0]"}));

    // A refused MAC-type switch is not retried.
    device.ClearRequests();
    device.FailNext(kAddMACTypes, 1);
    manager.EnableAVB(true);
    EXPECT_EQ(device.RequestTexts().size(), 1u);
}

TEST_F(KernelFilterManagerTest, WithoutTheDeviceEveryOperationTriesToOpenItAndDoesNothing)
{
    EKernelFilterManager manager;  // as on an ordinary machine: no device
    EXPECT_LT(manager.GetDeviceHandle(), 0);
    manager.SetPortNumber(7);
    const uint16_t port[] = {520};
    manager.AddUDPPorts(1, port);
    manager.EnableISIS(true);
    EXPECT_TRUE(device.Requests().empty());
    // Attempts are counted, not successes: no open has succeeded yet.
    EXPECT_EQ(device.OpenCount(), 3);

    // The device appears: the next operation opens it, binds the port, goes on.
    device.SetPresent(true);
    // Port 7 was set while no device was there and is kept, so its binding goes out before the
    // ports (520 is 0x208).
    manager.AddUDPPorts(1, port);
    EXPECT_EQ(device.RequestTexts(), (std::vector<std::string>{"0x81 [0x7]", "0x60 [0x208]"}));
}

TEST_F(KernelFilterManagerTest, PortZeroOrNegativeIsNeverBound)
{
    device.SetPresent(true);
    EKernelFilterManager manager;
    manager.SetPortNumber(0);
    manager.SetPortNumber(-3);
    manager.ReopenDevice();
    EXPECT_TRUE(device.Requests().empty());
    // The device is open by now, so a positive number is bound at once.
    manager.SetPortNumber(2);
    EXPECT_EQ(device.RequestTexts(), std::vector<std::string>{"0x81 [0x2]"});
}

}  // namespace
