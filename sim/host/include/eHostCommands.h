// The commands of --serve that change a running configuration, for any
// protocol: the table messages a host sends when its user changes the
// configuration of a port (a table message of one configuration command,
// addressed by the protocol's table name), and a new download. The protocol
// entries add commands of their own (eHostProtocols.h); the host stand-in
// finds a command here for the protocol it goes to, and never another
// protocol's.
//
//   enable PATH, disable PATH       a state command (3 or 4) on the object
//   edit PATH FIELD... VALUE        a field edit (7): the field path, the value archived
//   add PATH CHUNK                  an add (5) of the object at PATH of the chunk file,
//                                   into the list PATH names
//   remove PATH                     a remove (6) of the object
//   download CHUNK...               the chunk files downloaded as the port's whole
//                                   configuration (every protocol stops, as after any
//                                   download)
//
// and one that is not a configuration command:
//
//   request TYPE.SUBTYPE PATH [VALUE...]  a client message of the protocol
#pragma once

#include <string>
#include <vector>

#include "eHostProtocols.h"

namespace EmProto_SimHost {

// The command of `verb` for `protocol`: the protocol's own when its entry
// has one, else the configuration command of that verb; null when neither.
const EHostCommand* FindHostCommand(const std::string& protocol, const std::string& verb);

// --help's lines of the configuration commands, and of the client message
// command.
std::string ConfigurationCommandsHelp();
std::string ClientCommandsHelp();

// The type of a learned-tables request, whose data is a blob holding an
// archive of its own (LearnedTablesRequest).
constexpr uint32_t kLearnedTablesRequestType = 101;

// The table message of one command of type `type` on the object at `path`
// (its parent's path and its own ID; the list at `path` for an add): field
// path `fields`, data `data`.
Bytes ConfigurationCommand(const std::string& protocol, int type, const EmProto_EComponentId& path,
                           const std::vector<uint32_t>& fields = {}, const EmProto_EBlob& data = EmProto_EBlob());

// The archived value of an edit's VALUE word: a decimal number (a sign
// allowed), on or off (1 or 0), ip:ADDRESS (an IPv4 or IPv6 address) or
// text:TEXT; false when the word is none of them.
bool EditValue(const std::string& word, EmProto_EBlob& data);
// The same value archived into `ar`.
bool ArchiveValue(const std::string& word, EmProto_EArchive& ar);

}  // namespace EmProto_SimHost
