// EmProto_eHal::EmProto_ETableMessage: configuration commands for one table
// (a protocol's configuration), addressed by table name. Operations 1 to 4
// carry a command log in chunk form in the data.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eProtocolName.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_ETableMessage {
public:
    static constexpr uint32_t kVersion = 0x22220023;
    static constexpr uint32_t kVersionNoES = 0x22220022;

    EmProto_ETableMessage() = default;
    EmProto_ETableMessage(const EmProto_ETableMessage& other) = default;
    EmProto_ETableMessage& operator=(const EmProto_ETableMessage& other) = default;
    ~EmProto_ETableMessage() = default;
    void Reset() { *this = EmProto_ETableMessage(); }

    uint32_t GetOperation() const { return m_operation; }
    void SetOperation(uint32_t operation) { m_operation = operation; }
    EmProto_EBlob& GetData() { return m_data; }
    const EmProto_EBlob& GetData() const { return m_data; }
    void SetData(const EmProto_EBlob& data) { m_data = data; }
    void Set(uint32_t operation, const EmProto_EBlob& data)
    {
        m_operation = operation;
        m_data = data;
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
    std::string GetTableName() const { return m_table.GetName(); }
    void SetTableName(const std::string& name) { m_table = name; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_operation = 0;
    uint32_t m_esFlag = 0;   // 1: m_esData holds an archived EmProto_EESData
    EmProto_EBlob m_data;
    EmProto_EBlob m_esData;
    EmProto_ETableName m_table;
};

}  // namespace EmProto_eHal
