// EmProto_eHal::EmProto_EOutgoingGlobalMessage: a port-wide answer to the
// host, with its type and object type.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eMessageBody.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EOutgoingGlobalMessage : public EmProto_EMessageBody {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionObjectType = 0x66220023;
    static constexpr uint32_t kVersionTypeOnly = 0x66220022;

    EmProto_EOutgoingGlobalMessage() = default;
    EmProto_EOutgoingGlobalMessage(const EmProto_EOutgoingGlobalMessage& other) = default;
    EmProto_EOutgoingGlobalMessage& operator=(const EmProto_EOutgoingGlobalMessage& other) = default;
    ~EmProto_EOutgoingGlobalMessage() = default;
    void Reset() { *this = EmProto_EOutgoingGlobalMessage(); }

    uint32_t GetObjectType() const { return m_objectType; }
    void SetObjectType(uint32_t objectType) { m_objectType = objectType; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_objectType = 1;  // unlike the incoming global message, 1 by default
};

}  // namespace EmProto_eHal
