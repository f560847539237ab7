// Payloads of the IS-IS engine's events: a received frame handed from the
// adjacency engine to the link-state database, the NSM view of an interface,
// a segment-routing label request and a database client registration.
#pragma once

#include <cstdint>
#include <string>

#include "eCountedPtr.h"
#include "eEventData.h"
#include "eIPMaskedAddress.h"

// Base of the IS-IS engine records that travel inside EEventDataISIS (the
// adjacency engine's received-frame job derives from it). The last counted
// reference deletes the record through this base.
class EISISEventObject {
public:
    virtual ~EISISEventObject() = default;
};

using EISISEventObjectRef = EmProto_ECountedRef<EISISEventObject>;

// Every clone refers to the same engine record; the record lives until the
// last event holding it is destroyed, whatever thread that happens on.
class EEventDataISIS : public EEventData {
public:
    EEventDataISIS() = default;
    EEventDataISIS(const EISISEventObjectRef& object, int32_t value) : m_object(object), m_value(value) {}
    EEventDataISIS(const EEventDataISIS& other) = default;
    EEventDataISIS& operator=(const EEventDataISIS& other) = default;
    ~EEventDataISIS() override = default;

    EEventData* Clone() const override { return new EEventDataISIS(*this); }

    const EISISEventObjectRef& GetObjectRef() const { return m_object; }
    void SetValue(int32_t value) { m_value = value; }
    int32_t GetValue() const { return m_value; }

private:
    EISISEventObjectRef m_object;  // one reference per event
    int32_t m_value = 0;
};

// An interface as the IS-IS handler learned it from NSM.
class EEventDataISISInterface : public EEventData {
public:
    EEventDataISISInterface() = default;
    EEventDataISISInterface(const std::string& name, int32_t linkValue, int32_t systemIndex, int32_t flags,
                            const EmProto_EIPMaskedAddress& address)
        : m_name(name), m_linkValue(linkValue), m_systemIndex(systemIndex), m_flags(flags), m_address(address)
    {
    }
    EEventDataISISInterface(const EEventDataISISInterface& other) = default;
    EEventDataISISInterface& operator=(const EEventDataISISInterface& other) = default;
    ~EEventDataISISInterface() override = default;

    EEventData* Clone() const override { return new EEventDataISISInterface(*this); }

    std::string GetName() const { return m_name; }
    const EmProto_EIPMaskedAddress& GetAddress() const { return m_address; }
    int32_t GetLinkValue() const { return m_linkValue; }
    int32_t GetSystemIndex() const { return m_systemIndex; }
    int32_t GetFlags() const { return m_flags; }

private:
    std::string m_name;
    int32_t m_linkValue = 0;
    int32_t m_systemIndex = 0;
    int32_t m_flags = 0;
    EmProto_EIPMaskedAddress m_address;  // IPv4 0.0.0.0/32 by default
};

// A request for the segment-routing label of a prefix. The prefix is always
// held as its network address: requests for 10.1.2.3/24 and 10.1.2.0/24 are
// the same request.
class EEventSRLabelRequest : public EEventData {
public:
    EEventSRLabelRequest() = default;
    EEventSRLabelRequest(const EmProto_EIPMaskedAddress& prefix, int32_t value);
    EEventSRLabelRequest(const EEventSRLabelRequest& other);
    EEventSRLabelRequest& operator=(const EEventSRLabelRequest& other);
    ~EEventSRLabelRequest() override = default;

    EEventData* Clone() const override { return new EEventSRLabelRequest(*this); }

    void SetPrefix(const EmProto_EIPMaskedAddress& prefix);
    EmProto_EIPMaskedAddress GetPrefix() const { return m_prefix; }
    int32_t GetValue() const { return m_value; }

private:
    int32_t m_value = 0;
    EmProto_EIPMaskedAddress m_prefix;  // host bits always clear
};

// Posted when a client registers with the IS-IS link-state database.
class EEventDataLSDBClientRegisterEvent : public EEventData {
public:
    EEventDataLSDBClientRegisterEvent() = default;
    explicit EEventDataLSDBClientRegisterEvent(int32_t threadIndex) : m_threadIndex(threadIndex) {}
    EEventDataLSDBClientRegisterEvent(const EEventDataLSDBClientRegisterEvent& other) = default;
    EEventDataLSDBClientRegisterEvent& operator=(const EEventDataLSDBClientRegisterEvent& other) = default;
    ~EEventDataLSDBClientRegisterEvent() override = default;

    EEventData* Clone() const override { return new EEventDataLSDBClientRegisterEvent(*this); }
    std::string ToString() const override;

    void SetThreadIndex(int32_t index) { m_threadIndex = index; }
    int32_t GetThreadIndex() const { return m_threadIndex; }

private:
    int32_t m_threadIndex = 0;  // the registering thread
};
