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

}  // namespace AVBDaemonCodec
