// Payloads of the events that reach the in-process engines (OSPFv2, IS-IS,
// RIP, RSVP-TE): a command for a configuration object, a BFD link-down
// notice, SRv6 SIDs from BGP, a host event-scheduler request, a request to
// answer NSM and a timer expiry.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eESData.h"
#include "eEventData.h"
#include "eIPAddress.h"

class EEventDataCommand : public EEventData {
public:
    explicit EEventDataCommand(const EEventData* payload = nullptr);
    EEventDataCommand(const EmProto_EComponentId& target, uint8_t command, const EEventData* payload);
    EEventDataCommand(const EEventDataCommand& other);
    EEventDataCommand& operator=(const EEventDataCommand& other);
    ~EEventDataCommand() override;

    EEventData* Clone() const override { return new EEventDataCommand(*this); }
    std::string ToString() const override;

    // Holds a clone of the given payload (none for null).
    void SetPayload(const EEventData* payload);
    EEventData* GetPayload() const { return m_payload; }
    void SetTarget(const EmProto_EComponentId& target) { m_target = target; }
    void GetTarget(EmProto_EComponentId& out) const { out = m_target; }
    uint8_t GetCommand() const { return m_command; }
    void SetCommand(uint8_t command) { m_command = command; }

    // True, with the target copied out, when `data` is a command.
    static bool GetTargetOf(const EEventData* data, EmProto_EComponentId& out);

private:
    EmProto_EComponentId m_target;  // ID path of the addressed object
    EEventData* m_payload = nullptr;  // owned clone, or none
    uint8_t m_command = 0;            // defined by the receiving engine
};

class EEventDataBFDLinkDown : public EEventData {
public:
    enum { kUnknownEvent = 0, kLinkDownNotifyEvent = 1 };

    EEventDataBFDLinkDown() = default;
    EEventDataBFDLinkDown(const EmProto_EIPAddress& peer, int kind);
    EEventDataBFDLinkDown(const EEventDataBFDLinkDown& other);
    EEventDataBFDLinkDown& operator=(const EEventDataBFDLinkDown& other);
    ~EEventDataBFDLinkDown() override = default;

    EEventData* Clone() const override { return new EEventDataBFDLinkDown(*this); }
    std::string ToString() const override;

    EmProto_EIPAddress GetPeerAddress() const { return m_peer; }
    void SetPeerAddress(const EmProto_EIPAddress& peer);
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind < 2 ? kind : static_cast<int>(kUnknownEvent); }

private:
    int m_kind = kUnknownEvent;
    EmProto_EIPAddress m_peer;  // the BFD peer whose session went down
};

// SRv6 SIDs the BGP side of the port hands to IS-IS (events 50, add, and
// 51, withdraw): `count` prefixes of one length, from `firstPrefix` in steps
// of `step` (added as 128-bit numbers), each advertised with the metric and
// the up/down and external flags.
class EEventDataBgpToIgpSRv6SIDMsg : public EEventData {
public:
    EEventDataBgpToIgpSRv6SIDMsg() = default;
    EEventDataBgpToIgpSRv6SIDMsg(const EEventDataBgpToIgpSRv6SIDMsg& other) = default;
    EEventDataBgpToIgpSRv6SIDMsg& operator=(const EEventDataBgpToIgpSRv6SIDMsg& other) = default;
    ~EEventDataBgpToIgpSRv6SIDMsg() override = default;

    EEventData* Clone() const override { return new EEventDataBgpToIgpSRv6SIDMsg(*this); }

    int prefixLength = 0;
    uint32_t metric = 0;
    int count = 0;
    EmProto_EIPAddress firstPrefix;
    bool upDown = false;
    bool external = false;
    EmProto_EIPAddress step;
};

class EEventDataEventScheduler : public EEventData {
public:
    EEventDataEventScheduler(const EmProto_EComponentId& component, const EmProto_EESData& data)
        : target(component), request(data) {}
    EEventDataEventScheduler(const EEventDataEventScheduler& other) = default;
    EEventDataEventScheduler& operator=(const EEventDataEventScheduler& other) = default;
    ~EEventDataEventScheduler() override = default;

    EEventData* Clone() const override { return new EEventDataEventScheduler(*this); }
    std::string ToString() const override { return "Event Scheduler Event "; }

    // The engines read both directly.
    EmProto_EComponentId target;
    EmProto_EESData request;
};

// The answer to an NSM BGP-LS request. The request's data bytes are copied
// in: the NSM receive buffer they come from is reused for the next message
// while the event still waits in a queue. Clones share one immutable copy.
class EEventDataSendResponseToNSM : public EEventData {
public:
    EEventDataSendResponseToNSM() = default;
    EEventDataSendResponseToNSM(const uint8_t& flags, const uint32_t& requestId, const std::string& name,
                                const uint16_t& dataLength, const unsigned char* const& data,
                                const std::list<EmProto_EComponentId>& componentIds);
    EEventDataSendResponseToNSM(const EEventDataSendResponseToNSM& other) = default;
    EEventDataSendResponseToNSM& operator=(const EEventDataSendResponseToNSM& other) = default;
    ~EEventDataSendResponseToNSM() override = default;

    EEventData* Clone() const override { return new EEventDataSendResponseToNSM(*this); }
    std::string ToString() const override { return "Send response to NSM"; }

    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    uint32_t GetRequestId() const { return m_requestId; }
    void SetRequestId(uint32_t id) { m_requestId = id; }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint16_t GetDataLength() const { return m_data ? static_cast<uint16_t>(m_data->size()) : 0; }
    // The held copy (null when empty); it lives as long as this object or
    // any clone of it.
    const unsigned char* GetData() const { return m_data && !m_data->empty() ? m_data->data() : nullptr; }
    // Copies `length` bytes from `data` (none when data is null).
    void SetData(uint16_t length, const unsigned char* data);
    // Keeps the first `length` bytes of the held copy, zeros past its end.
    void SetDataLength(uint16_t length);
    const std::list<EmProto_EComponentId>& GetComponentIds() const { return m_componentIds; }
    void SetComponentIds(const std::list<EmProto_EComponentId>& ids) { m_componentIds = ids; }

private:
    uint8_t m_flags = 0;
    uint32_t m_requestId = 0;
    std::string m_name;
    std::shared_ptr<const std::vector<unsigned char>> m_data;  // owned copy of the request bytes
    std::list<EmProto_EComponentId> m_componentIds;
};

class EEventDataTimer : public EEventData {
public:
    EEventDataTimer() = default;
    explicit EEventDataTimer(uintptr_t value) : m_value(value) {}
    EEventDataTimer(const EEventDataTimer& other) = default;
    EEventDataTimer& operator=(const EEventDataTimer& other) = default;
    ~EEventDataTimer() override = default;

    EEventData* Clone() const override { return new EEventDataTimer(*this); }
    std::string ToString() const override { return "Timer Data value: " + std::to_string(m_value); }

    uintptr_t GetValue() const { return m_value; }
    void SetValue(uintptr_t value) { m_value = value; }

private:
    uintptr_t m_value = 0;  // as wide as an object reference; engines store who armed the timer
};
