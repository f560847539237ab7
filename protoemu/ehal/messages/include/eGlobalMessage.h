// EmProto_eHal::EmProto_EGlobalMessage: a port-wide command from the host,
// with its type, the kind of object it addresses and, optionally, an
// event-scheduler record to answer.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eMessageBody.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EGlobalMessage : public EmProto_EMessageBody, public EmProto_EEventServicePart {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kVersion1 = 1;
    static constexpr uint32_t kVersionObjectType = 0x55220023;
    static constexpr uint32_t kVersionTypeOnly = 0x55220022;

    EmProto_EGlobalMessage() = default;
    EmProto_EGlobalMessage(const EmProto_EGlobalMessage& other) = default;
    EmProto_EGlobalMessage& operator=(const EmProto_EGlobalMessage& other) = default;
    ~EmProto_EGlobalMessage() = default;
    void Reset() { *this = EmProto_EGlobalMessage(); }

    uint32_t GetObjectType() const { return m_objectType; }
    EmProto_EGlobalMessage& SetObjectType(uint32_t objectType)
    {
        m_objectType = objectType;
        return *this;
    }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_objectType = 0;
};

}  // namespace EmProto_eHal
