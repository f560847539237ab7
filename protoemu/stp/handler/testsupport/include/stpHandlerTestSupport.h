// What the STP handler's tests and the STP daemon stand-in's tests build
// alike: a client's information request for the object at a path, and an
// event naming objects by their full paths.
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigEventSTP.h"
#include "eProtocolMessage.h"

namespace stptest {

// A client message of `type` whose data archives `path`.
inline EmProto_eHal::EmProto_EProtocolMessage InformationRequest(uint32_t type, const std::vector<uint32_t>& path)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetData(data);
    return message;
}

// A configuration event of `command` on the objects at `paths` (one
// parent for all).
inline EmProto_eHal::ConfigEventSTP CommandEvent(int command, const std::vector<std::vector<uint32_t>>& paths)
{
    EmProto_eHal::ConfigEventSTP event;
    event.SetCommandType(command);
    EmProto_EMultiComponentId ids;
    for (const auto& p : paths) ids.AddComponentId(EmProto_EComponentId(p));
    event.SetMultiComponentId(ids);
    return event;
}

}  // namespace stptest
