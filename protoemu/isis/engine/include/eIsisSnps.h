// EIsisSnps: the database side of received CSNPs and PSNPs (ISO 10589
// 7.3.15.2) in one level's database: each entry against the stored copy of
// its id, which marks the receiving circuit's flags; the LSPs a CSNP's
// range omits go to the neighbour, and those the store lacks are requested
// through placeholder entries merged into the store in one step. It is a
// part the database is made of; the store, the flags and the own fragments
// are the database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstddef>
#include <vector>

#include "eIsisLspId.h"
#include "eIsisSnpEntry.h"

class EISISLinkStateDB;
class EISISStateMachine;
class EIsisLSP;

class EIsisSnps {
public:
    explicit EIsisSnps(EISISLinkStateDB& database) : db(database) {}
    EIsisSnps(const EIsisSnps&) = delete;
    EIsisSnps& operator=(const EIsisSnps&) = delete;
    virtual ~EIsisSnps() = default;

    // The flags the database sets and clears on a circuit (ISO 10589
    // 7.3.15), through ChangeFlag. kAnswerSrm sets SRM on the circuit whose
    // neighbour showed that it lacks the stored copy (an older LSP, an older
    // or missing SNP entry): an answer to that neighbour, which the router
    // gives also for LSPs it does not flood.
    enum FloodFlag : int { kSetSrm, kClearSrm, kSetSsn, kClearSsn, kAnswerSrm };

    // The entries of an accepted CSNP with its range, and of a PSNP; in PDU
    // order, strictly ascending by LSP identifier. Virtual: the engine's
    // tests record what reaches the database.
    virtual void ProcessCsnpEntries(EISISStateMachine& engine, const EIsisLspId& start, const EIsisLspId& end,
                                    const std::vector<SnpEntry>& entries, bool isMgroup);
    virtual void ProcessPsnpEntries(EISISStateMachine& engine, const std::vector<SnpEntry>& entries, bool isMgroup);

private:
    // `answer`: the flag that sends the stored copy when it is newer
    // (kAnswerSrm where the neighbour's SNP is answered, else kSetSrm).
    void CompareSnpEntry(EISISStateMachine& engine, const SnpEntry& entry, EIsisLSP& stored, bool isMgroup,
                         FloodFlag answer);
    bool AddSnpPlaceholder(const SnpEntry& entry, std::vector<EIsisLSP>& added, bool isMgroup);
    // The placeholders join the store after the compared range
    // [first, last) and are requested on the receiving circuit.
    void MergeSnpPlaceholders(EISISStateMachine& engine, size_t first, size_t last, std::vector<EIsisLSP>& added,
                              bool isMgroup);

    EISISLinkStateDB& db;
};
