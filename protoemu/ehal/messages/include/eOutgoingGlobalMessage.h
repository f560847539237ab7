// EmProto_eHal::EmProto_EOutgoingGlobalMessage: a port-wide answer to the
// host, with its type and object type.
#pragma once

#include <cstdint>

#include "eBlob.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EOutgoingGlobalMessage {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionObjectType = 0x66220023;
    static constexpr uint32_t kVersionTypeOnly = 0x66220022;

    EmProto_EOutgoingGlobalMessage() = default;
    EmProto_EOutgoingGlobalMessage(const EmProto_EOutgoingGlobalMessage& other) = default;
    EmProto_EOutgoingGlobalMessage& operator=(const EmProto_EOutgoingGlobalMessage& other) = default;
    ~EmProto_EOutgoingGlobalMessage() = default;
    void Reset() { *this = EmProto_EOutgoingGlobalMessage(); }

    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    EmProto_EBlob& GetData() { return m_data; }
    const EmProto_EBlob& GetData() const { return m_data; }
    void SetData(const EmProto_EBlob& data) { m_data = data; }
    void Set(uint32_t type, const EmProto_EBlob& data)
    {
        m_type = type;
        m_data = data;
    }
    uint32_t GetObjectType() const { return m_objectType; }
    void SetObjectType(uint32_t objectType) { m_objectType = objectType; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_type = 0;
    EmProto_EBlob m_data;
    uint32_t m_objectType = 1;  // unlike the incoming global message, 1 by default
};

}  // namespace EmProto_eHal
