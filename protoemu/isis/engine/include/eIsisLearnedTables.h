// The layer-2 tables that the learned-information reports read (whether a
// DCE topology is configured, its switches, nickname owners, FTAGs and
// broadcast root, the TRILL RBridges and tree count, the SPB bridges) live
// in records that cannot name their database's lsdbLock. The thread
// safety analysis knows them by isisLearnedTables instead: a stand-in that
// every hold of an lsdbLock takes with it (EIsisStoredLsps::LockLsdb, the
// handler's EISISLearnedLock), so a table marked with it is read and
// changed only while an lsdbLock is held. That it is the lock of the
// database the tables belong to is the code's to keep: each walk touches
// the tables of the database it locked. The stand-in has no state.
#pragma once

#include "eThreadSafety.h"

class EM_CAPABILITY("role") EIsisLearnedTables {
public:
    void Take() EM_ACQUIRE() {}
    void Give() EM_RELEASE() {}
};

inline EIsisLearnedTables isisLearnedTables;
