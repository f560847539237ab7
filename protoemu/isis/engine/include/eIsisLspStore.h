// EIsisLspStore: the LSPs (and, in the DCE emulation, the MGROUP PDUs) that
// one level's database holds, one entry per LSP id in LSP-id order (ISO
// 10589 7.3.15.1), and the searches by LSP id on them. Counting an entry
// into the statistics, its timers and its flooding stay with the database.
//
// Threads: the dispatcher thread of the database only; the store changes
// without lsdbLock (a PDU it refers to is never changed in place, so a
// reader holding a reference sees a whole one); no lock.
#pragma once

#include <cstddef>
#include <vector>

#include "eIsisLSP.h"
#include "eIsisLspId.h"

class EIsisLspStore {
public:
    using Entries = std::vector<EIsisLSP>;

    Entries& Of(bool isMgroup) { return isMgroup ? mgroupPduList : lspList; }
    const Entries& Of(bool isMgroup) const { return isMgroup ? mgroupPduList : lspList; }

    // The first entry of [first, last) not before the id, and the first
    // after it.
    static Entries::iterator LowerBound(Entries::iterator first, Entries::iterator last, const EIsisLspId& id);
    static Entries::iterator UpperBound(Entries::iterator first, Entries::iterator last, const EIsisLspId& id);
    // The entry of exactly this id, or the end of its store. The place the
    // last search found is tried first, then the one after it: a rebuild
    // makes, installs and purges the LSPs of its systems in id order, so
    // the search mostly ends there (each entry's id sits behind its PDU).
    Entries::iterator Find(const EIsisLspId& id, bool isMgroup);

    Entries lspList;        // ordered by LSP id, one entry per id
    Entries mgroupPduList;  // ordered by LSP id, one entry per id

private:
    // Where Find last found an entry, per store; only ever a guess, checked
    // against the store's size and the entry's id before it is used.
    size_t m_lastFound[2] = {0, 0};
};
