// Interface link requests: the host binds a protocol object of a port to an
// interface by naming the object the way a requirement's link does (server
// kind and ID path) together with the interface id. The request becomes
// configuration commands on the object, applied at once to the root held by
// the port's holder and recorded in a command log that the caller forwards
// to the port processor under the protocol's table name.
//
//   "InterfaceRequirements" { "ServerName" kind, "ServerID" { "Member" id ... },
//                             "InterfaceID" id }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirements.h"
#include "eTlvRecord.h"

namespace ProtocolConfig {
class PortCommon;
}
class ELSServer;
class ERIPServer;
class ERIPngServer;

// Reads the request in the reader's window and applies it to the port.
// Throws EmProto_EConfigError when a value or record runs past its window;
// nothing is applied then.
void ReadInterfaceLinkRequest(ETlvRecordReader& reader, ProtocolConfig::PortCommon& common, EmProto_ECommandLog& log,
                              std::string& tableName);
// The link a request names, without applying it.
CInterfaceRequirementsLink ReadInterfaceLink(ETlvRecordReader& reader);

// A field command (type 7) on the object at `path`: field list `fields`,
// data the archived value.
ESingleCommand MakeFieldCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields, uint32_t value);
// An enable (3) or disable (4) command on the object at `path`.
ESingleCommand MakeStateCommand(const EmProto_EComponentId& path, int type);

// Binders of the link-state protocols; each answers the low byte of the
// root's command result, or 0 when the interface is not found.
int BindOspfInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId);
int BindIsisInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId);
// The RIP router at `path` takes the interface (its field 11); 0 when there
// is no such router.
int BindRipRouter(ERIPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId);
// The RIPng interface at `path` takes the interface (its field 1) and is
// disabled when another enabled interface of its router holds that item;
// 0 when there is no such interface.
int BindRipngInterface(ERIPngServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                       uint32_t interfaceId);
