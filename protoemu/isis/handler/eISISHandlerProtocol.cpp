// IS-IS as the registry holds it: the root's descriptor with the handler
// that runs the protocol in the library.
#include "eISISProtocol.h"
#include "eISISProtocolHandler.h"

EProtocolDescriptor EISISHandlerProtocolDescriptor()
{
    EProtocolDescriptor d = EISISProtocolDescriptor();
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new EISISProtocolHandler(port, stats);
    };
    return d;
}
