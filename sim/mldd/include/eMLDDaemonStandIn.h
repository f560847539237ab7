// The outside MLD daemon "mldd", played as far as the library's MLD handler
// expects: every request it sends read through ov_wire_mld.h and answered
// with a status of its message id, a learned-information request with a
// canned answer behind the request's client record, and a record of it all.
// It plays no MLD on the wire.
#pragma once

#include "eStandInDaemon.h"

namespace EmProto_Sim {

// mldd's requests: type, subtype and payload layout of each.
const StandInProtocol& MldStandInProtocol();

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" as the library's daemon
// restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port` with its record in "record.log" beside the scripts,
// `answers` ("TYPE.SUBTYPE=FILE" each) passed on; stop ends it and waits
// (bounded). Each also appends its name to "restart.log".
bool InstallMlddScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::vector<std::string>& answers = {});

}  // namespace EmProto_Sim
