// EIsisOwnFragments: the router's own LSP fragments at one level (and, in
// the DCE emulation, its MGROUP PDU fragments), each list in LSP-id order,
// and the searches by LSP id on them. The database makes, fills, installs
// and frees the fragments the lists point to.
//
// Threads: the dispatcher thread of the database only (assembly takes no
// lock of its own); no lock.
#pragma once

#include <cstddef>
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"
#include "eIsisOwnLspList.h"

class EIsisOwnFragments {
public:
    using List = EIsisOwnLspList;

    List& Of(bool isMgroup) { return isMgroup ? ownMgroupPdus : ownLsps; }
    // True when the list holds a fragment of this system id, whatever its
    // pseudonode and fragment numbers.
    bool HasSystem(const EIsisLspId& id, bool isMgroup);
    // The fragment of exactly this id: true and its position. The place
    // the last search found is tried first, then the one after it: the
    // encodes of a rebuild's fragments come in id order.
    bool Find(const EIsisLspId& id, List::iterator& out, bool isMgroup);

    List ownLsps;        // ordered by LSP id; owned by the database
    List ownMgroupPdus;  // ordered by LSP id; owned by the database

private:
    // Where Find last found a fragment, per list; only ever a guess, checked
    // against the list's size and the fragment's id before it is used.
    size_t m_lastFound[2] = {0, 0};
};
