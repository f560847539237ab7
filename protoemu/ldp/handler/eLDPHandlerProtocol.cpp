// LDP as the registry holds it: the root's descriptor with the handler that
// keeps ldpd configured.
#include "eLDPHandlerProtocol.h"

#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"

EProtocolDescriptor ELDPHandlerProtocolDescriptor()
{
    EProtocolDescriptor d = ELDPProtocolDescriptor();
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new ELDPProtocolHandler(port, stats);
    };
    return d;
}
