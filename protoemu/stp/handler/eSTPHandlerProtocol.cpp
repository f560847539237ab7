#include "eSTPHandlerProtocol.h"

#include "eSTPProtocol.h"
#include "eSTPProtocolHandler.h"

namespace STP {

EProtocolDescriptor HandlerProtocolDescriptor()
{
    EProtocolDescriptor d = ProtocolDescriptor();
    d.makeHandler = [](EPort* port, EmProto_EStatList* statistics) -> EProtocolHandler* {
        return new ProtocolHandler(port, statistics);
    };
    return d;
}

}  // namespace STP
