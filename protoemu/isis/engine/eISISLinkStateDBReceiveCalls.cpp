// What the engines hand the database: accepted LSPs and the entries of
// accepted CSNPs and PSNPs. Until the update process of the database is
// in, they change nothing.
#include "eISISLinkStateDB.h"

void EISISLinkStateDB::ReceiveLSP(EISISStateMachine&, EIsisLSP&, bool) {}

void EISISLinkStateDB::ProcessCsnpEntries(EISISStateMachine&, const EIsisLspId&, const EIsisLspId&,
                                          const std::vector<SnpEntry>&, bool)
{
}

void EISISLinkStateDB::ProcessPsnpEntries(EISISStateMachine&, const std::vector<SnpEntry>&, bool) {}
