// The SRv6 SIDs the BGP side of a CPF-mode port hands to IS-IS through the
// host message queue: every SID record of a message becomes one event (50
// add, 51 withdraw) for each level database of each router that uses the
// interface the message names.
#include <cstring>

#include "eEngineEventData.h"
#include "eISISProtocolHandler.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "ovmqForwarder.h"

// The host's port lookup (none in a process without ports).
EPort* GetEPort(uint32_t port) __attribute__((weak));

namespace {

constexpr uint32_t kQueueKind = 3;
constexpr std::size_t kSystemIndexAt = 136;
constexpr std::size_t kFlagsAt = 140;
constexpr std::size_t kCountAt = 142;
constexpr uint8_t kAdd = 0x01;
constexpr int kEventAdd = 50;
constexpr int kEventWithdraw = 51;

// One 40-byte record: flags, two codes, a 32-bit value and two IPv6
// addresses. Bit 0 of the flags is the first flag, bit 2 the second.
EEventDataBgpToIgpSRv6SIDMsg* DecodeRecord(const uint8_t* record)
{
    auto* data = new EEventDataBgpToIgpSRv6SIDMsg();
    data->prefixLength = record[1];
    data->count = record[2];
    std::memcpy(&data->metric, record + 4, 4);
    data->firstPrefix.Set(record + 8, EmProto_EIPAddress::kFamilyIPv6);
    data->upDown = (record[0] & 0x01) != 0;
    data->external = (record[0] & 0x04) != 0;
    data->step.Set(record + 24, EmProto_EIPAddress::kFamilyIPv6);
    return data;
}

}  // namespace

void BgpIsisRxHandler(ovmq_addr_t*, ovmq_addr_t*, uint8_t* message, size_t length, void*)
{
    if (message == nullptr || length < 1 || GetEPort == nullptr) {
        return;
    }
    EPort* port = GetEPort(message[0]);
    if (port == nullptr) {
        return;
    }
    auto* handler = dynamic_cast<EISISProtocolHandler*>(port->GetProtocolServer().FindHandler("ISIS"));
    if (handler != nullptr) {
        handler->ReceiveBgpSids(message, length);
    }
}

void EISISProtocolHandler::ReceiveBgpSids(const uint8_t* message, std::size_t length)
{
    if (message == nullptr || length < kSidHeadSize) {
        return;
    }
    int32_t systemIndex = 0;
    uint16_t count = 0;
    std::memcpy(&systemIndex, message + kSystemIndexAt, 4);
    std::memcpy(&count, message + kCountAt, 2);
    // The records must all have arrived.
    if (length < kSidHeadSize + kSidRecordSize * count) {
        return;
    }
    const int kind = (message[kFlagsAt] & kAdd) != 0 ? kEventAdd : kEventWithdraw;
    EmProto_EAutoLock guard(m_nsmLock);
    for (const auto& [key, entry] : m_nsmInterfaces) {
        if (entry.GetSystemIndex() != systemIndex) continue;
        const std::list<EmProto_EComponentId> users = entry.GetUsers();
        for (const EmProto_EComponentId& user : users) {
            const EmProto_EComponentId router = GetRouterComponentId(user);
            for (uint16_t r = 0; r < count; ++r) {
                const uint8_t* record = message + kSidHeadSize + kSidRecordSize * r;
                if (entry.GetFirstFlag() != 0) {
                    PostEventWithDataToRouter(kind, router, DecodeRecord(record), kLevel1Running);
                }
                if (entry.GetSecondFlag() != 0) {
                    PostEventWithDataToRouter(kind, router, DecodeRecord(record), kLevel2Running);
                }
            }
        }
    }
}

void EISISProtocolHandler::OpenForwarder()
{
    EPort* port = GetPort();
    if (port == nullptr || ovmq_forwarder_init == nullptr) {
        return;
    }
    ovmq_addr_t address{};
    address.kind = kQueueKind;
    address.port = static_cast<uint16_t>(port->GetPortNumber());
    // Each router start opens it again; the last handle is the one kept.
    const int handle = ovmq_forwarder_init(&address, &BgpIsisRxHandler, nullptr);
    if (handle > 0) {
        m_forwarderHandle = handle;
        m_forwarderOpen = true;
    }
}
