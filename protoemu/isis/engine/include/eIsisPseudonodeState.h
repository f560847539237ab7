// EIsisPseudonodeState: the pseudonode LSP that one level's database
// originates while the router is the designated IS of a broadcast circuit
// (ISO 10589 7.3.8): the handle of its neighbour CLV, the further CLVs its
// neighbours fill, and the systems it lists.
//
// Threads: the dispatcher thread of the database only (DIS election and
// adjacency changes arrive through the engines' callbacks); no lock.
#pragma once

#include <vector>

#include "eIsisLspId.h"

struct EIsisClvHandle;

struct EIsisPseudonodeState {
    // The neighbour CLV of the pseudonode LSP; null while there is none.
    // The database frees it (and the further ones) with the LSP.
    EIsisClvHandle* pseudonodeContext = nullptr;
    // The further CLVs of a pseudonode LSP whose neighbours fill more than
    // one; with pseudonodeContext.
    std::vector<EIsisClvHandle*> pseudonodeMoreContexts;
    // The systems the pseudonode LSP lists, in its order: the router, then
    // the circuit's neighbours.
    std::vector<EIsisRouterId> pseudonodeMembers;
};
