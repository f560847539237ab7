// The AVB daemon's talker and listener databases (ov_wire_avb.h) read into
// learned-information tables: one table per response code, its columns in
// entry order, a row per whole entry the payload holds. Stream rows follow
// the rule of their attribute type: the cells it fills, one constant, " NA "
// in every other column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTableMetadata.h"

class EmProto_ETrace;

namespace AVBDaemonCodec {

// A talker or listener database as read from its payload.
struct Response {
    uint32_t index = 0;
    uint32_t interfaceId = 0;
    uint16_t count = 0;  // as the head states
    bool final = false;
    std::string table;
    std::vector<EmProto_eHal::ECPFEmLearnedInfoColumnDefinition> columns;
    std::vector<EmProto_eHal::ECPFEmLearnedInfoRow> rows;  // of the whole entries held
    std::size_t entries = 0;                                // whole entries read
};

// False for a code without a table or a payload shorter than its head.
bool ReadResponse(uint8_t code, const unsigned char* payload, std::size_t length, Response& out);

// The learned-information tables of a port go to the CPF messaging layer
// as protocol 12, database kind 9, under the path 0, 1001, index.
constexpr int kCpfProtocolId = 12;
constexpr uint32_t kDatabaseKind = 9;
constexpr uint32_t kPathList = 1001;
// Results of HandleMessage.
enum Result : int { kTraced = 0, kHandled = 1, kEmpty = 2, kUnknownSubCode = 4, kOtherApplication = 7 };

// A daemon frame for port `port` as the link holds it (its frame header in
// host order, the length the link read); `position` is the message
// header's. Trace output goes to `trace` at the header's level (held at 8);
// each talker or listener database becomes one table, handed at once to
// the CPF messaging layer. Every read stays inside the frame: a response
// keeps the whole entries its payload holds, and the cut is traced.
int HandleMessage(EmProto_ETrace* trace, uint8_t port, int applicationId, const unsigned char* buffer, int position);
// The title, ":\n", then the bytes as " %.2x", 96 to a line.
std::string BinaryText(const std::string& title, const unsigned char* bytes, std::size_t length);

}  // namespace AVBDaemonCodec
