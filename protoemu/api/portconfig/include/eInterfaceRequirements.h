// Interface requirements as the host receives them: a port's list goes to
// the host as one "InterfaceRequirements" record.
#pragma once

#include <cstdint>
#include <vector>

#include "eInterfaceRequirementList.h"

// The "InterfaceRequirements" record of the list.
std::vector<uint8_t> WriteInterfaceRequirements(const CInterfaceRequirementsList& list);
// Writes the record and hands it to the host for the list's port.
void PublishInterfaceRequirements(const CInterfaceRequirementsList& list);
