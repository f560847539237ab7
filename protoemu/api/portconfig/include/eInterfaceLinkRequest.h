// Interface link requests: the host binds a protocol object of a port to an
// interface by naming the object the way a requirement's link does (server
// kind and ID path) together with the interface id. The protocol whose
// descriptor binds that link kind turns the request into configuration
// commands on the object, applied at once to the root held by the port's
// holder and recorded in a command log that the caller forwards to the port
// processor under the protocol's table name.
//
//   "InterfaceRequirements" { "ServerName" kind, "ServerID" { "Member" id ... },
//                             "InterfaceID" id }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceLinkCommands.h"
#include "eInterfaceRequirements.h"
#include "eTlvRecord.h"

namespace ProtocolConfig {
class PortCommon;
}

// Reads the request in the reader's window and applies it to the port.
// Throws EmProto_EConfigError when a value or record runs past its window;
// nothing is applied then.
void ReadInterfaceLinkRequest(ETlvRecordReader& reader, ProtocolConfig::PortCommon& common, EmProto_ECommandLog& log,
                              std::string& tableName);
// The link a request names, without applying it.
CInterfaceRequirementsLink ReadInterfaceLink(ETlvRecordReader& reader);
