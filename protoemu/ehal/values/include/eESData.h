// Event-scheduler records: a client's request to schedule an event on the
// emulated protocols (EmProto_EESData), the answer to it (EmProto_EESReply)
// and the record a handler keeps while answers are still awaited
// (EmProto_EESPendingRequest).
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"

class EmProto_EArchive;

class EmProto_EESData {
public:
    enum DataType : uint32_t { kDataNone = 0, kDataValuePair = 2 };
    static constexpr uint32_t kFlagBlocking = 2;

    EmProto_EESData() = default;
    EmProto_EESData(const EmProto_EESData& other) = default;
    EmProto_EESData& operator=(const EmProto_EESData& other) = default;
    ~EmProto_EESData() = default;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // The record archived into a fresh archive, as it goes to a daemon.
    void ToBlob(EmProto_EBlob& out) const;
    // Makes `ar` read the data blob.
    void OpenDataArchive(EmProto_EArchive& ar) const;
    // Appends the trace text of the record.
    void ToString(std::string& out) const;

    EmProto_eHal::EmProto_EClientID client;
    std::list<EmProto_EMultiComponentId> components;  // objects the event applies to
    uint32_t event = 0;     // meaning belongs to the protocol
    uint32_t instance = 0;  // quoted by the answer; 0: no acknowledgement wanted
    uint32_t flag = 0;      // bit 1: answer on acceptance; bits 2-5: pending mode
    uint32_t timeout = 0;
    uint32_t type = kDataNone;
    EmProto_EBlob data;     // type 2: an archived EValuePair
};

class EmProto_EESReply {
public:
    EmProto_EESReply() = default;
    EmProto_EESReply(int outcome, uint32_t instance, const std::string& failure)
        : result(outcome), sequence(instance), text(failure) {}

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void ToBlob(EmProto_EBlob& out) const;

    int result = 0;          // 0 success, -1 failure
    uint32_t sequence = 0;   // the instance answered
    std::string text;        // the failure text
};

class EmProto_EESPendingRequest {
public:
    EmProto_EESPendingRequest() = default;
    // A search key: only the instance is set.
    explicit EmProto_EESPendingRequest(uint32_t key) : instance(key) {}
    explicit EmProto_EESPendingRequest(const EmProto_EESData& request);

    bool operator<(const EmProto_EESPendingRequest& other) const { return instance < other.instance; }

    EmProto_eHal::EmProto_EClientID client;
    std::list<EmProto_EMultiComponentId> components;
    uint32_t event = 0;
    uint32_t mode = 1;         // bits 2 to 5 of the request's flag
    uint32_t instance = 0;     // the key
    int outstanding = 0;       // answers still awaited
    int result = 0;            // result of the latest answer
    std::string text;          // the failure text
};
