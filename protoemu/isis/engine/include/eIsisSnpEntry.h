// One LSP entry of a received CSNP or PSNP (ISO 10589 9.10 to 9.13) as the
// interface engine hands it to the link-state database: the entry's fields
// and who sent it. Lists of entries keep the order of the PDU, which the
// engine has checked to be strictly ascending by LSP identifier.
#pragma once

#include <cstdint>

#include "eIsisLspId.h"

class EISISNeighbor;

struct SnpEntry {
    EISISNeighbor* neighbour = nullptr;  // the sending neighbour's record; not owned
    EIsisRouterId sender;                // the PDU's source system identifier
    EIsisLspId lspId;
    uint16_t remainingLifetime = 0;
    uint32_t sequenceNumber = 0;
    uint16_t checksum = 0;
};
