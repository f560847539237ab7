// Configuration changes and event-service requests applied to the router's
// own LSPs: the rebuild, additions, removals and edits by component path,
// and the acknowledgement of requests. Filled by the configuration side of
// the database; until then a change leaves the LSPs as they are.
#include "eISISLinkStateDB.h"

void EISISLinkStateDB::RebuildOwnLsps(EISISRouter*) {}

void EISISLinkStateDB::ProcessConfigurationAdd(EEventDataCommand&) {}

void EISISLinkStateDB::ProcessConfigurationRemove(EEventDataCommand&) {}

void EISISLinkStateDB::ProcessSpbEdit(EEventDataCommand&) {}

void EISISLinkStateDB::ProcessESOperation(EEventDataEventScheduler&) {}

void EISISLinkStateDB::AcknowledgeRequest(const EmProto_EComponentId&, uint32_t, int, const char*, bool) {}

void EISISLinkStateDB::AddBgpSrv6Prefixes(EEventData*) {}

void EISISLinkStateDB::RemoveBgpSrv6Prefixes(EEventData*) {}

void EISISLinkStateDB::OnDatabaseTimer(EStateMachineEvent&) {}

void EISISLinkStateDB::AddInterfaceAddress(EISISStateMachine&, const EmProto_EIPMaskedAddress&) {}

void EISISLinkStateDB::AddAreaToOwnLsp(EISISStateMachine&, const EmProto_EBlob&) {}

void EISISLinkStateDB::AdvertiseSrv6EndXSidsOnce() {}

void EISISLinkStateDB::AdvertiseFlexAlgoLinksOnce() {}
