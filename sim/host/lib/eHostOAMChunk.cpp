// The link OAM chunk the host stand-in writes: the link OAM root switched on
// or off, otherwise at its defaults.
#include "eConfigOAMServer.h"
#include "eHostProtocols.h"

namespace EmProto_SimHost {

std::vector<EHostProtocol> OAMHostProtocol()
{
    EHostProtocol p;
    p.name = OAM::ConfigOAMServer::GetProtocolName();
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<OAM::ConfigOAMServer>(name, on); };
    return {p};
}

}  // namespace EmProto_SimHost
