/*
 * Plays the filter device inside the process: three static functions are installed in place of the
 * system calls and reach the live object through one global pointer, so one instance may exist at
 * a time. A request is decoded and recorded first, then held against the armed failure, and only
 * then carried out on the flags word. A request made to fail therefore still shows in the record
 * but leaves the flags alone. The callbacks and the methods that steer them share the state under
 * one mutex.
 */
#include "eFakeFilterDevice.h"

#include <cstdio>

#include "eFilterManager.h"

namespace {

EFakeFilterDevice* g_device = nullptr;  // the installed device, set and cleared by its owner

// Requests whose value list holds 16-bit values; the other lists hold bytes.
bool IsWideList(unsigned long code)
{
    using namespace EmProto_FilterRequest;
    // A code missing here is read byte by byte, so its 16-bit values would be recorded as wrong
    // numbers.
    return code == kAddUDPPorts || code == kRemoveUDPPorts || code == kAddTCPPorts || code == kRemoveTCPPorts ||
           code == kAddMACTypes || code == kRemoveMACTypes;
}

}  // namespace

std::string EFakeFilterRequest::ToString() const
{
    char head[32];
    std::snprintf(head, sizeof head, "0x%lx", code);
    std::string text = head;
    text += " [";
    for (size_t i = 0; i < values.size(); ++i) {
        char v[16];
        // Sixteen bytes are enough: a comma, 0x, eight hex digits and the terminator make twelve.
        std::snprintf(v, sizeof v, "%s0x%x", i == 0 ? "" : ",", values[i]);
        text += v;
    }
    return text + "]";
}

EFakeFilterDevice::EFakeFilterDevice()
{
    g_device = this;
    EmProto_FilterDevice::Install({&Open, &Request, &Close});
}

EFakeFilterDevice::~EFakeFilterDevice()
{
    EmProto_FilterDevice::Install({});
    g_device = nullptr;
}

void EFakeFilterDevice::SetPresent(bool present)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_present = present;
}

void EFakeFilterDevice::FailNext(unsigned long code, int n, int skip)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Replaces an earlier setting instead of adding to it. With n 2 and skip 1, the first matching
    // request succeeds and the two after it fail.
    m_failCode = code;
    m_failCount = n;
    m_failSkip = skip;
}

void EFakeFilterDevice::SetFlags(uint32_t flags)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_flags = flags;
}

uint32_t EFakeFilterDevice::GetFlags()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_flags;
}

std::vector<EFakeFilterRequest> EFakeFilterDevice::Requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<std::string> EFakeFilterDevice::RequestTexts()
{
    std::vector<std::string> texts;
    // Requests() takes the lock and returns a copy; holding the lock here too would deadlock, as
    // the mutex is not recursive.
    for (const EFakeFilterRequest& r : Requests()) {
        texts.push_back(r.ToString());
    }
    return texts;
}

void EFakeFilterDevice::ClearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

int EFakeFilterDevice::OpenCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_opens;
}

int EFakeFilterDevice::CloseCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_closes;
}

int EFakeFilterDevice::Open(const char*)
{
    EFakeFilterDevice* self = g_device;
    if (self == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(self->m_lock);
    // Failed opens count too, but only a successful one uses up a descriptor number, and numbers
    // are not reused.
    ++self->m_opens;
    return self->m_present ? self->m_nextFd++ : -1;
}

void EFakeFilterDevice::Close(int)
{
    EFakeFilterDevice* self = g_device;
    if (self != nullptr) {
        std::lock_guard<std::mutex> guard(self->m_lock);
        ++self->m_closes;
    }
}

int EFakeFilterDevice::Request(int fd, unsigned long code, void* argument)
{
    using namespace EmProto_FilterRequest;
    EFakeFilterDevice* self = g_device;
    if (self == nullptr || fd < 0) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(self->m_lock);
    EFakeFilterRequest request;
    request.fd = fd;
    request.code = code;
    if (code == kReadFlags || code == kWriteFlags || code == kBindPort) {
        if (argument != nullptr) {
            // Reading the flags uses the argument for output only, so its content is not looked at
            // and 0 is recorded.
            request.values.push_back(code == kReadFlags ? 0 : *static_cast<const uint32_t*>(argument));
        }
    } else if (code != kReset && argument != nullptr) {
        const auto* list = static_cast<const EFilterValueList*>(argument);
        for (int32_t i = 0; i < list->count; ++i) {
            request.values.push_back(IsWideList(code) ? static_cast<const uint16_t*>(list->values)[i]
                                                      : static_cast<const uint8_t*>(list->values)[i]);
        }
    }
    self->m_requests.push_back(request);
    // Only matching requests use up the skip and then the failures.
    if (self->m_failCount > 0 && (self->m_failCode == 0 || self->m_failCode == code)) {
        if (self->m_failSkip > 0) {
            --self->m_failSkip;
        } else {
            --self->m_failCount;
            return -1;
        }
    }
    if (code == kReadFlags && argument != nullptr) {
        *static_cast<uint32_t*>(argument) = self->m_flags;
    } else if (code == kWriteFlags && argument != nullptr) {
        self->m_flags = *static_cast<const uint32_t*>(argument);
    }
    return 0;
}
