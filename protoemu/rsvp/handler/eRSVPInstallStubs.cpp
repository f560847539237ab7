// Placeholders of the label tracker's install and removal on this branch:
// every range counts as done.
#include "eRSVPProtocolHandler.h"

namespace ERSVP {

bool ProtocolHandler::InstallLabelRange(const EmProto_EIPAddress&, const EmProto_eHal::BasicIPRouteRange&)
{
    return true;
}

bool ProtocolHandler::RemoveLabelRange(const EmProto_EIPAddress&, const EmProto_eHal::BasicIPRouteRange&)
{
    return true;
}

}  // namespace ERSVP
