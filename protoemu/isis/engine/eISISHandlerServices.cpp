/*
 * Gathers the server-wide IS-IS settings into one value; an environment variable can override its
 * LAN neighbour limit.
 */
#include "eISISHandlerServices.h"

#include <cstdlib>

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
    if (const char* limit = std::getenv("PROTOEMU_ISIS_MAX_LAN_NEIGHBOURS")) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(limit, &end, 10);
        // The text must end with the number, from 1 to 65535: "12x", "0" and "70000" each leave
        // the default limit.
        if (end != limit && *end == '\0' && n >= 1 && n <= 65535) settings.maxLanNeighbours = n;
    }
    return settings;
}
