// The port's packet filter: which received packets the port card hands to
// the protocol software. Handlers ask for their UDP/TCP ports, IP protocols,
// ICMP/ICMPv6 types, EtherTypes and PIM message types through
// EFilterManagerBase; EKernelFilterManager carries the asks to the card's
// filter device with ioctl requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class EFilterManagerBase {
public:
    virtual ~EFilterManagerBase() {}
    virtual void AddUDPPorts(int count, const uint16_t* ports) = 0;
    virtual void AddTCPPorts(int count, const uint16_t* ports) = 0;
    virtual void AddICMPTypes(int count, const uint8_t* types) = 0;
    virtual void AddICMPv6Types(int count, const uint8_t* types) = 0;
    virtual void AddIPProtocols(int count, const uint8_t* protocols) = 0;
    virtual void AddMACTypes(int count, const uint16_t* etherTypes) = 0;
    virtual void AddPIMTypes(int count, const uint8_t* types) = 0;
    virtual void RemovePIMTypes(int count, const uint8_t* types) = 0;
    virtual void RemoveUDPPorts(int count, const uint16_t* ports) = 0;
    virtual void RemoveTCPPorts(int count, const uint16_t* ports) = 0;
    virtual void RemoveICMPTypes(int count, const uint8_t* types) = 0;
    virtual void RemoveICMPv6Types(int count, const uint8_t* types) = 0;
    virtual void RemoveIPProtocols(int count, const uint8_t* protocols) = 0;
    virtual void RemoveMACTypes(int count, const uint16_t* etherTypes) = 0;
    virtual void EnableISIS(bool on) = 0;
    virtual void EnableTrillISIS(bool on) = 0;
    virtual void EnableTrillDataISIS(bool on) = 0;
    virtual void EnableAVB(bool on) = 0;
    virtual void EnableSTP(bool on) = 0;
    virtual void EnableEverything(bool on) = 0;
    virtual void Reset() = 0;
};

// Request codes of the filter device (ioctl command numbers).
namespace EmProto_FilterRequest {
enum : unsigned long {
    kReset = 0x54,
    kReadFlags = 0x55,
    kWriteFlags = 0x56,
    kAddMACTypes = 0x57,
    kRemoveMACTypes = 0x58,
    kAddIPProtocols = 0x5A,
    kRemoveIPProtocols = 0x5B,
    kAddICMPTypes = 0x5D,
    kRemoveICMPTypes = 0x5E,
    kAddUDPPorts = 0x60,
    kRemoveUDPPorts = 0x61,
    kAddTCPPorts = 0x63,
    kRemoveTCPPorts = 0x64,
    kAddICMPv6Types = 0x66,
    kRemoveICMPv6Types = 0x67,
    kAddPIMTypes = 0x7E,
    kRemovePIMTypes = 0x7F,
    kBindPort = 0x81,
};
// Bits of the flags word the device fills on kReadFlags and takes on kWriteFlags.
enum : uint32_t { kFlagEverything = 0x01, kFlagISIS = 0x10, kFlagSTP = 0x20 };
}  // namespace EmProto_FilterRequest

// The value list handed to the device: a count and the address of the
// first value. The address has the width of the processor's pointers, so
// a 64-bit build hands the device a whole address, never a truncated one.
struct EFilterValueList {
    int32_t count;
    const void* values;
};
static_assert(sizeof(void*) != 4 || sizeof(EFilterValueList) == 8, "the 32-bit driver record is 8 bytes");

// How the manager reaches the device: the system calls by default; tests
// and the port stand-in install their own device.
struct EFilterDeviceOps {
    int (*open)(const char* path) = nullptr;
    int (*request)(int fd, unsigned long code, void* argument) = nullptr;
    void (*close)(int fd) = nullptr;
};
namespace EmProto_FilterDevice {
// The device path, "/dev/filt_app" under the path root.
std::string Path();
// Installs the operations for the whole process; null members (or a
// default-constructed record) restore the system calls.
void Install(const EFilterDeviceOps& ops);
EFilterDeviceOps Current();
}  // namespace EmProto_FilterDevice

class EKernelFilterManager : public EFilterManagerBase {
public:
    static constexpr int kNeverOpened = -2;

    // Opens the device at once; no port binding yet.
    EKernelFilterManager();
    ~EKernelFilterManager() override;
    EKernelFilterManager(const EKernelFilterManager&) = delete;
    EKernelFilterManager& operator=(const EKernelFilterManager&) = delete;

    int GetDeviceHandle() const { return m_device; }
    int GetPortNumber() const { return m_portNumber; }
    // Stores the number; a positive one is bound on the open handle.
    void SetPortNumber(int port);
    // Closes and opens the device again, then binds the port when positive.
    void ReopenDevice();
    // Closes the handle (when open); the next operation opens it again.
    void CloseDevice();

    void AddUDPPorts(int count, const uint16_t* ports) override;
    void AddTCPPorts(int count, const uint16_t* ports) override;
    void AddICMPTypes(int count, const uint8_t* types) override;
    void AddICMPv6Types(int count, const uint8_t* types) override;
    void AddIPProtocols(int count, const uint8_t* protocols) override;
    void AddMACTypes(int count, const uint16_t* etherTypes) override;
    void AddPIMTypes(int count, const uint8_t* types) override;
    void RemovePIMTypes(int count, const uint8_t* types) override;
    void RemoveUDPPorts(int count, const uint16_t* ports) override;
    void RemoveTCPPorts(int count, const uint16_t* ports) override;
    void RemoveICMPTypes(int count, const uint8_t* types) override;
    void RemoveICMPv6Types(int count, const uint8_t* types) override;
    void RemoveIPProtocols(int count, const uint8_t* protocols) override;
    void RemoveMACTypes(int count, const uint16_t* etherTypes) override;
    void EnableISIS(bool on) override;
    void EnableTrillISIS(bool on) override;
    void EnableTrillDataISIS(bool on) override;
    void EnableAVB(bool on) override;
    void EnableSTP(bool on) override;
    void EnableEverything(bool on) override;
    void Reset() override;

private:
    bool OpenOnDemand();
    void OpenAndBind();
    int Request(unsigned long code, void* argument);
    void ListRequest(unsigned long code, int count, const void* values);
    void FlagRequest(uint32_t bit, bool on);
    void MACSwitch(bool on, int count, const uint16_t* etherTypes);

    // No lock, as on the card: concurrent calls reach the device in the
    // order they arrive, and a reopen replaces the handle unsynchronised.
    std::atomic<int> m_device{kNeverOpened};
    std::atomic<int> m_portNumber{0};
};
