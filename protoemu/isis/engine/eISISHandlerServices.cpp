#include "eISISHandlerServices.h"

#include "eISISServer.h"

EISISGlobalSettings EISISGlobalSettings::FromServer(const EISISServer& server)
{
    EISISGlobalSettings settings;
    settings.layer2Nlpid = server.GetLayer2Nlpid();
    settings.dceMac = server.GetDceIsisMac();
    settings.trillMac = server.GetTrillIsisMac();
    settings.spbMac = server.GetSpbIsisMac();
    settings.spbPointToPointMac = server.GetSpbHelloMac();
    settings.unicastPointToPointHellos = server.TestServerFlag(EISISServer::kFlagUnicastP2PHello);
    return settings;
}
