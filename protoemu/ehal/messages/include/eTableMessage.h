// EmProto_eHal::EmProto_ETableMessage: configuration commands for one table
// (a protocol's configuration), addressed by table name. Operations 1 to 4
// carry a command log in chunk form in the data.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eMessageBody.h"
#include "eProtocolName.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_ETableMessage : public EmProto_EMessageBody, public EmProto_EEventServicePart {
public:
    static constexpr uint32_t kVersion = 0x22220023;
    static constexpr uint32_t kVersionNoES = 0x22220022;

    EmProto_ETableMessage() = default;
    EmProto_ETableMessage(const EmProto_ETableMessage& other) = default;
    EmProto_ETableMessage& operator=(const EmProto_ETableMessage& other) = default;
    ~EmProto_ETableMessage() = default;
    void Reset() { *this = EmProto_ETableMessage(); }

    // The type word of a table message is its operation.
    uint32_t GetOperation() const { return m_type; }
    void SetOperation(uint32_t operation) { m_type = operation; }
    std::string GetTableName() const { return m_table.GetName(); }
    void SetTableName(const std::string& name) { m_table = name; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_ETableName m_table;
};

}  // namespace EmProto_eHal
