// The sessions of a BFD learned reply as the tables "bfdV4Tab" and
// "bfdV6Tab" (their columns and cell texts), for the handler's CPF side and
// for whoever shows a reply.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ECPFEmLearnedInfoDB.h"

namespace BFD {

struct BFDLearnedTables {
    static constexpr int32_t kDatabaseKind = 11;
    EmProto_eHal::ECPFEmLearnedInfoDB v4{kDatabaseKind, 1};
    EmProto_eHal::ECPFEmLearnedInfoDB v6{kDatabaseKind, 2};
    uint16_t count = 0;  // the records the reply announces
    bool last = false;   // the last reply of its request
};

// `data`: the reply's bytes after the client record. Records are read as
// far as the bytes hold them; one of another family than 0 (IPv4) or 1
// (IPv6) ends the reading.
void ReadLearnedTables(const uint8_t* data, std::size_t length, BFDLearnedTables& tables);

}  // namespace BFD
