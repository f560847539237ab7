#include "eFilterManager.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>

#include "eSettings.h"

namespace {

int SystemOpen(const char* path)
{
    return ::open(path, O_RDWR | O_CLOEXEC);
}
int SystemRequest(int fd, unsigned long code, void* argument)
{
    return ::ioctl(fd, code, argument);
}
void SystemClose(int fd)
{
    ::close(fd);
}

std::mutex g_opsLock;  // guards g_ops
EFilterDeviceOps g_ops{&SystemOpen, &SystemRequest, &SystemClose};

}  // namespace

std::string EmProto_FilterDevice::Path()
{
    return EmProto_Path("/dev/filt_app");
}

void EmProto_FilterDevice::Install(const EFilterDeviceOps& ops)
{
    std::lock_guard<std::mutex> guard(g_opsLock);
    g_ops.open = ops.open != nullptr ? ops.open : &SystemOpen;
    g_ops.request = ops.request != nullptr ? ops.request : &SystemRequest;
    g_ops.close = ops.close != nullptr ? ops.close : &SystemClose;
}

EFilterDeviceOps EmProto_FilterDevice::Current()
{
    std::lock_guard<std::mutex> guard(g_opsLock);
    return g_ops;
}

using namespace EmProto_FilterRequest;

EKernelFilterManager::EKernelFilterManager()
{
    m_device = EmProto_FilterDevice::Current().open(EmProto_FilterDevice::Path().c_str());
}

EKernelFilterManager::~EKernelFilterManager()
{
    CloseDevice();
}

void EKernelFilterManager::CloseDevice()
{
    const int fd = m_device.exchange(kNeverOpened);
    if (fd >= 0) {
        EmProto_FilterDevice::Current().close(fd);
    }
}

int EKernelFilterManager::Request(unsigned long code, void* argument)
{
    return EmProto_FilterDevice::Current().request(m_device, code, argument);
}

void EKernelFilterManager::SetPortNumber(int port)
{
    m_portNumber = port;
    if (port > 0 && m_device >= 0) {
        int number = port;
        Request(kBindPort, &number);
    }
}

void EKernelFilterManager::OpenAndBind()
{
    m_device = EmProto_FilterDevice::Current().open(EmProto_FilterDevice::Path().c_str());
    if (m_portNumber > 0 && m_device >= 0) {
        int number = m_portNumber;
        Request(kBindPort, &number);
    }
}

bool EKernelFilterManager::OpenOnDemand()
{
    // A card without the device (or a failed open) leaves every operation
    // a no-op; the next one tries to open it again.
    if (m_device < 0) {
        OpenAndBind();
    }
    return m_device >= 0;
}

void EKernelFilterManager::ReopenDevice()
{
    const int fd = m_device.exchange(kNeverOpened);
    if (fd >= 0) {
        EmProto_FilterDevice::Current().close(fd);
    }
    OpenAndBind();
}

void EKernelFilterManager::ListRequest(unsigned long code, int count, const void* values)
{
    if (!OpenOnDemand()) {
        return;
    }
    EFilterValueList list{count, values};
    if (Request(code, &list) < 0) {
        ReopenDevice();
        if (m_device >= 0) {
            Request(code, &list);
        }
    }
}

void EKernelFilterManager::FlagRequest(uint32_t bit, bool on)
{
    if (!OpenOnDemand()) {
        return;
    }
    uint32_t flags = 0;
    if (Request(kReadFlags, &flags) < 0) {
        ReopenDevice();
        flags = 0;
        if (m_device < 0 || Request(kReadFlags, &flags) < 0) {
            return;
        }
    }
    flags = on ? (flags | bit) : (flags & ~bit);
    Request(kWriteFlags, &flags);
}

void EKernelFilterManager::MACSwitch(bool on, int count, const uint16_t* etherTypes)
{
    if (!OpenOnDemand()) {
        return;
    }
    EFilterValueList list{count, etherTypes};
    Request(on ? kAddMACTypes : kRemoveMACTypes, &list);
}

void EKernelFilterManager::AddUDPPorts(int n, const uint16_t* v) { ListRequest(kAddUDPPorts, n, v); }
void EKernelFilterManager::AddTCPPorts(int n, const uint16_t* v) { ListRequest(kAddTCPPorts, n, v); }
void EKernelFilterManager::AddICMPTypes(int n, const uint8_t* v) { ListRequest(kAddICMPTypes, n, v); }
void EKernelFilterManager::AddICMPv6Types(int n, const uint8_t* v) { ListRequest(kAddICMPv6Types, n, v); }
void EKernelFilterManager::AddIPProtocols(int n, const uint8_t* v) { ListRequest(kAddIPProtocols, n, v); }
void EKernelFilterManager::AddMACTypes(int n, const uint16_t* v) { ListRequest(kAddMACTypes, n, v); }
void EKernelFilterManager::AddPIMTypes(int n, const uint8_t* v) { ListRequest(kAddPIMTypes, n, v); }
void EKernelFilterManager::RemovePIMTypes(int n, const uint8_t* v) { ListRequest(kRemovePIMTypes, n, v); }
void EKernelFilterManager::RemoveUDPPorts(int n, const uint16_t* v) { ListRequest(kRemoveUDPPorts, n, v); }
void EKernelFilterManager::RemoveTCPPorts(int n, const uint16_t* v) { ListRequest(kRemoveTCPPorts, n, v); }
void EKernelFilterManager::RemoveICMPTypes(int n, const uint8_t* v) { ListRequest(kRemoveICMPTypes, n, v); }
// The ICMPv6 types leave through their own request: the ICMP removal
// request would take the same numbers out of the ICMPv4 list instead.
void EKernelFilterManager::RemoveICMPv6Types(int n, const uint8_t* v) { ListRequest(kRemoveICMPv6Types, n, v); }
void EKernelFilterManager::RemoveIPProtocols(int n, const uint8_t* v) { ListRequest(kRemoveIPProtocols, n, v); }
void EKernelFilterManager::RemoveMACTypes(int n, const uint16_t* v) { ListRequest(kRemoveMACTypes, n, v); }

void EKernelFilterManager::EnableISIS(bool on) { FlagRequest(kFlagISIS, on); }
void EKernelFilterManager::EnableSTP(bool on) { FlagRequest(kFlagSTP, on); }
void EKernelFilterManager::EnableEverything(bool on) { FlagRequest(kFlagEverything, on); }

void EKernelFilterManager::EnableTrillISIS(bool on)
{
    static const uint16_t kTypes[] = {0x22F4};
    MACSwitch(on, 1, kTypes);
}

void EKernelFilterManager::EnableTrillDataISIS(bool on)
{
    static const uint16_t kTypes[] = {0x22F3};
    MACSwitch(on, 1, kTypes);
}

void EKernelFilterManager::EnableAVB(bool on)
{
    static const uint16_t kTypes[] = {0x22EA, 0x88F5};
    MACSwitch(on, 2, kTypes);
}

void EKernelFilterManager::Reset()
{
    if (!OpenOnDemand()) {
        return;
    }
    if (Request(kReset, nullptr) < 0) {
        ReopenDevice();
        if (m_device >= 0) {
            Request(kReset, nullptr);
        }
    }
}
