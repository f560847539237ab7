// What the database reports to NSM: BGP-LS data, PCEP learned-information
// reports and segment-routing label replies. Filled with the handler's NSM
// message handler; until then nothing is sent.
#include "eISISLinkStateDB.h"

void EISISLinkStateDB::DeregisterPcep() {}

void EISISLinkStateDB::SendSRLabelResponseMsg(int32_t, const EmProto_EIPMaskedAddress&, uint32_t, bool, uint32_t) {}

void EISISLinkStateDB::AnnounceNeighborLinks(const std::vector<CircuitNeighborRecord*>&) {}
