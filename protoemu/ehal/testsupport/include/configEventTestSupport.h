// What the configuration-event tests of every protocol fill their events
// with.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigEvent.h"

// Command type `type` on objects 2 and 3 under parent 1, for object 1.2.
inline void FillConfigEvent(EmProto_eHal::EmProto_ConfigEvent& e, int type)
{
    e.SetCommandType(type);
    e.SetComponentId(EmProto_EComponentId("1.2"));
    e.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{1}, std::vector<uint32_t>{2, 3}));
}
