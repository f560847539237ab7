// Archive forms that the OSPF configuration classes read or write inside
// their own archives and that belong to value types of the OSPF codec: the
// router-ID form and the older traffic-engineering record that interfaces
// and network ranges carried before they held EmProto_ETrafficEngineeringData.
#pragma once

#include <cstdint>

#include "eTrafficEngineeringData.h"

class EmProto_EArchive;

namespace EOSPFLegacy {

// A router ID held in network order: version 1, then the ID as one number
// whose most significant octet is the first octet of the address (the older
// version 0x1100 has the first octet least significant).
void WriteRouterId(EmProto_EArchive& ar, uint32_t networkOrderId);
uint32_t ReadRouterId(EmProto_EArchive& ar);

// What the older traffic-engineering record carries.
struct TERecord {
    bool enabled = false;
    int32_t legacyValue = 1;
    EmProto_ETrafficEngineeringData data;
};
TERecord ReadTERecord(EmProto_EArchive& ar);

}  // namespace EOSPFLegacy
