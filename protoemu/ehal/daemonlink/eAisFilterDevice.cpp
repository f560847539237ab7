/*
 * Switches AIS dropping on and off in the filter device, and builds the command that filters the
 * pseudowire channel pattern. Install opens the device if needed, optionally binds a port and sets
 * the flags in two read-and-write rounds; Remove clears those flags and closes. The object's
 * descriptor is the shared state: -1 means closed, and it stays open between a successful Install
 * and the Remove or Close that ends it.
 */
#include "eAisFilterDevice.h"

#include "eFilterManager.h"
#include "eInterfaceItem.h"

namespace EmProto_DaemonKit {

namespace {

constexpr const char* kPwAchPattern = "0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00";
constexpr uint32_t kEthernetHeader = 14;
constexpr uint32_t kVlanTag = 4;

}  // namespace

void EAisFilterDevice::Close()
{
    // The descriptor goes back to -1, so a second Close does nothing and the next Install opens
    // the device again.
    if (m_descriptor >= 0) EmProto_FilterDevice::Current().close(m_descriptor);
    m_descriptor = -1;
}

bool EAisFilterDevice::Install(int portNumber, bool bind, const Lines& lines, const Say& say)
{
    const EFilterDeviceOps device = EmProto_FilterDevice::Current();
    // A descriptor still open from an earlier Install is used again, not opened twice.
    if (m_descriptor < 0) {
        m_descriptor = device.open(EmProto_FilterDevice::Path().c_str());
        if (m_descriptor < 0) {
            m_descriptor = -1;
            if (lines.openFailure != nullptr) say(lines.failureLevel, lines.openFailure);
            return false;
        }
    }
    // Each failure after the open goes through here, so a failed Install leaves the device closed.
    auto fail = [&](const char* text) {
        say(lines.failureLevel, text);
        Close();
        return false;
    };
    // The device binds to a port number from 1 on; 0 leaves it unbound.
    if (bind && portNumber > 0 && device.request(m_descriptor, EmProto_FilterRequest::kBindPort, &portNumber) < 0) {
        return fail("Filter SetPortIdInFilter Failed\n");
    }
    // The flags are read first and only added to, which keeps the other bits the device already
    // has.
    uint32_t flags = 0;
    if (device.request(m_descriptor, EmProto_FilterRequest::kReadFlags, &flags) < 0) {
        return fail("Filter kIoctlFilterGetFlags Failed\n");
    }
    flags |= kDropAis;
    if (device.request(m_descriptor, EmProto_FilterRequest::kWriteFlags, &flags) < 0) {
        return fail("Filter FILTER_ENABLE_DROP_AIS Failed\n");
    }
    // Read again so that the second write builds on what the device holds after the first.
    if (device.request(m_descriptor, EmProto_FilterRequest::kReadFlags, &flags) < 0) {
        return fail("Filter kIoctlFilterGetFlags Failed before set all filter\n");
    }
    flags |= kEnableAll;
    if (device.request(m_descriptor, EmProto_FilterRequest::kWriteFlags, &flags) < 0) {
        return fail("Filter FILTER_ENABLE_ALL failed.\n");
    }
    say(lines.successLevel, "Filter FILTER_ENABLE_DROP_AIS succeeded\n");
    return true;
}

void EAisFilterDevice::Remove()
{
    // Without an open descriptor there are no flags to take back.
    if (m_descriptor < 0) return;
    const EFilterDeviceOps device = EmProto_FilterDevice::Current();
    uint32_t flags = 0;
    device.request(m_descriptor, EmProto_FilterRequest::kReadFlags, &flags);
    flags &= ~(kEnableAll | kDropAis);
    device.request(m_descriptor, EmProto_FilterRequest::kWriteFlags, &flags);
    Close();
}

std::vector<std::string> PwAchFilterCommand(uint32_t portNumber, uint32_t l2HeaderLength, int action)
{
    // The length must be at least 2, since the offset is an unsigned subtraction: 14 gives offset
    // 12, and 18 with one VLAN tag gives 16. Port 0 leaves the port argument out.
    std::vector<std::string> arguments{"filter"};
    if (portNumber != 0) arguments.push_back("--port=" + std::to_string(portNumber));
    // The EtherType is the Ethernet header's last two bytes.
    arguments.push_back(std::string("--set-pattern=") + kPwAchPattern + "@" + std::to_string(l2HeaderLength - 2) + ":" +
                        std::to_string(action));
    return arguments;
}

uint32_t EthernetHeaderLength(const EmProto_EInterfaceItem& item)
{
    const EmProto_EVLANIPAddressTableItemProperties& vlan = item.GetVlanSettings();
    // Two tags give 14 + 4 * 2 = 22 bytes.
    return kEthernetHeader + (vlan.IsEnabled() ? kVlanTag * vlan.GetTagCount() : 0);
}

}  // namespace EmProto_DaemonKit
