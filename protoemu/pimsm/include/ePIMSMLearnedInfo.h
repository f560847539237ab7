// PIM-SM's learned-information tables of a CPF port: the daemon's learned
// C-RP answer read into "bsrTable" or "bsrV6Table" (the bootstrap router
// form) or "rpTable" or "rpV6Table" (the group-to-RP mapping form).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ECPFEmLearnedInfoDB.h"

namespace ePIMSM {

struct EPIMSMBsrRpAnswer {
    uint32_t routerId = 0;
    uint32_t interfaceId = 0;
    int last = 0;  // the completion flag handed on with the tables
    std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> db;  // null: nothing to tabulate
};

// The answer after the client's record. The mapping form's block and entry
// walks stop at the answer's end; an answer shorter than its fixed part
// gives no database.
EPIMSMBsrRpAnswer ReadBsrRpAnswer(const uint8_t* answer, std::size_t length);

}  // namespace ePIMSM
