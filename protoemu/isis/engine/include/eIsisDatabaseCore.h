// EIsisDatabaseCore: what every part of one level's database reaches,
// whichever group's view it takes (eIsisLayer2View.h, eIsisBgpLsView.h,
// eIsisFloodingView.h, eIsisContentView.h): the LSP store, the traces, the
// event dispatch, the handler, the router's settings, level, mode and
// system id, the circuits, the shared state and the SRv6 items. Each view
// is the core and what its group reaches beyond it; it lives as long as the
// database does.
//
// Threads: those of the database; the core adds no lock (the parts named
// here keep theirs).
#pragma once

#include <cstdint>

#include "eIsisDatabaseTraces.h"
#include "eIsisEventDispatch.h"
#include "eIsisLspId.h"
#include "eIsisRouterSettings.h"
#include "eIsisStoredLsps.h"

class EISISLinkStateDB;
class EIsisCircuits;
struct EIsisDatabaseState;
class EIsisSrv6Items;
class ELSProtocolHandler;

struct EIsisDatabaseCore {
    EIsisStoredLsps& store;
    EIsisDatabaseTraces& traces;
    EIsisEventDispatch& events;
    ELSProtocolHandler*& handler;
    EIsisRouterSettings& settings;
    const int32_t& level;
    const uint8_t& emulationMode;
    const EIsisRouterId& ownSystemId;
    EIsisCircuits& circuits;
    EIsisDatabaseState& state;
    EIsisSrv6Items& srv6;
};

EIsisDatabaseCore DatabaseCoreOf(EISISLinkStateDB& database);
