// Placeholders of the own-LSP assembly until its sources arrive: the store,
// the events and the destructor already call these.
#include "eISISLinkStateDB.h"

EIsisLSP& EISISLinkStateDB::LspEntryOf(EIsisOwnLsp*)
{
    static EIsisLSP none;
    return none;
}

EISISBaseLinkState* EISISLinkStateDB::ReplaceLspPdu(EIsisOwnLsp*, bool) { return nullptr; }

void EISISLinkStateDB::InstallOwnLsp(EIsisOwnLsp*, uint16_t, bool) {}

void EISISLinkStateDB::RegenerateLsp(EIsisLSP& lsp, EmProto_EBlob&, bool) { lsp.encoded = true; }

void EISISLinkStateDB::CleanupConfiguredLsps() {}

void EISISLinkStateDB::DestroySpbInstance() {}
