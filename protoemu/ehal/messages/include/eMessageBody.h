// The parts every host message shares: the type word (kind or operation)
// with the data blob it describes, and, for global and table messages, the
// event-service flag with its archived event-service data.
#pragma once

#include <cstdint>

#include "eBlob.h"

namespace EmProto_eHal {

class EmProto_EMessageBody {
public:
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

protected:
    uint32_t m_type = 0;
    EmProto_EBlob m_data;
};

class EmProto_EEventServicePart {
public:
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

protected:
    uint32_t m_esFlag = 0;  // 1: m_esData holds an archived EmProto_EESData
    EmProto_EBlob m_esData;
};

}  // namespace EmProto_eHal
