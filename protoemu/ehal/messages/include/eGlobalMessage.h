// EmProto_eHal::EmProto_EGlobalMessage: a port-wide command from the host,
// with its type, the kind of object it addresses and, optionally, an
// event-scheduler record to answer.
#pragma once

#include <cstdint>

#include "eBlob.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EGlobalMessage {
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
    EmProto_EGlobalMessage& SetObjectType(uint32_t objectType)
    {
        m_objectType = objectType;
        return *this;
    }
    uint32_t GetESFlag() const { return m_esFlag; }
    void SetESFlag(uint32_t flag) { m_esFlag = flag; }
    EmProto_EBlob& GetESData() { return m_esData; }
    const EmProto_EBlob& GetESData() const { return m_esData; }
    void SetESData(const EmProto_EBlob& esData) { m_esData = esData; }
    void SetES(uint32_t flag, const EmProto_EBlob& esData)
    {
        m_esFlag = flag;
        m_esData = esData;
    }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_type = 0;
    uint32_t m_esFlag = 0;     // 1: m_esData holds an archived EmProto_EESData
    EmProto_EBlob m_data;
    EmProto_EBlob m_esData;
    uint32_t m_objectType = 0;
};

}  // namespace EmProto_eHal
