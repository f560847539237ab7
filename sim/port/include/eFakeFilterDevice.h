// The port card's packet-filter device, in user space: installed in place
// of the system calls, it records every request with its decoded argument
// and keeps the flags word. By default it behaves like an ordinary machine,
// which has no such device: every open fails.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct EFakeFilterRequest {
    int fd = -1;
    unsigned long code = 0;
    std::vector<uint32_t> values;  // the value list, widened; the flags word or port number alone
    std::string ToString() const;  // "0x57 [0x22ea,0x88f5]"
};

class EFakeFilterDevice {
public:
    // Installs the device for the process; the destructor restores the
    // system calls.
    EFakeFilterDevice();
    ~EFakeFilterDevice();
    EFakeFilterDevice(const EFakeFilterDevice&) = delete;
    EFakeFilterDevice& operator=(const EFakeFilterDevice&) = delete;

    // Whether opens succeed (false: as on a machine without the device).
    void SetPresent(bool present);
    // The next `n` requests with this code fail (any code when 0), after
    // `skip` more of them have succeeded.
    void FailNext(unsigned long code, int n, int skip = 0);
    void SetFlags(uint32_t flags);
    uint32_t GetFlags();

    std::vector<EFakeFilterRequest> Requests();
    std::vector<std::string> RequestTexts();
    void ClearRequests();
    int OpenCount();
    int CloseCount();

private:
    static int Open(const char* path);
    static int Request(int fd, unsigned long code, void* argument);
    static void Close(int fd);

    std::mutex m_lock;  // guards every field below
    bool m_present = false;
    unsigned long m_failCode = 0;
    int m_failCount = 0;
    int m_failSkip = 0;
    uint32_t m_flags = 0;
    int m_nextFd = 100;
    int m_opens = 0;
    int m_closes = 0;
    std::vector<EFakeFilterRequest> m_requests;
};
