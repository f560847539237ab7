#include "eMLDProtocol.h"

#include "eMCGMProtocol.h"
#include "eMLDProtocolHandler.h"

EProtocolDescriptor EMLDProtocolDescriptor()
{
    EProtocolDescriptor d = EMLDConfigDescriptor();
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new EMLDProtocolHandler(port, statistics);
    };
    return d;
}
