// The learned information of one MLD querier as mldd answers a request for
// it: the answer's header (the groups still to come, the router, the
// querier's version and address) and one record per (group, source) pair,
// or per group without sources, decoded within the bytes received; and the
// table "learntInfo" a CPF port shows them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eIPAddress.h"

namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}

struct EMLDLearnedRecord {
    EmProto_EIPAddress group;
    uint32_t groupTimer = 0;
    bool filter = false;  // exclude
    uint32_t compatibilityMode = 0;
    EmProto_EIPAddress source;  // all zero for a group without sources
    uint32_t sourceTimer = 0;
    uint32_t compatibilityTimer = 0;
};

struct EMLDLearnedAnswer {
    bool complete = false;  // the answer ends the request
    uint32_t routerId = 0;
    uint32_t groupsLeft = 0;
    uint16_t querierVersion = 0;
    EmProto_EIPAddress querier;
    bool flag = false;  // bit 5 of the header's flags: kept, not shown
    std::vector<EMLDLearnedRecord> records;
};

// The answer's bytes after the client's record. False when they hold less
// than the header; a group record or source entry that would reach past the
// bytes or past the length the header states ends the decoding.
bool DecodeMldLearnedAnswer(const uint8_t* bytes, std::size_t length, EMLDLearnedAnswer& out);

// A database (words 6 and 101) with the table "learntInfo" of the answer:
// a row per record, or one row of "N/A" when there is none.
std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> MldLearnedDatabase(const EMLDLearnedAnswer& answer);
