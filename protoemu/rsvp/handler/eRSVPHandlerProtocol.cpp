// RSVP-TE as the registry holds it: the root's descriptor with the handler
// that runs the protocol in the library.
#include "eRSVPHandlerProtocol.h"

#include "eRSVPProtocol.h"
#include "eRSVPProtocolHandler.h"

EProtocolDescriptor ERSVPHandlerProtocolDescriptor()
{
    EProtocolDescriptor d = ERSVPProtocolDescriptor();
    d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
        return new ERSVP::ProtocolHandler(port, stats);
    };
    return d;
}
