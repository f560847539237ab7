// The host stand-in's entries of the protocols whose libraries do not exist
// yet (their roots are the library's recording stand-ins): the port's CPU
// plays them with a handler that only counts itself configured and running.
#include "eHostProtocols.h"

namespace EmProto_SimHost {

namespace {

// `configured` and `running`: the statistics of the protocol's global list
// that count its routers (or bridges, UNIs) configured and running.
EHostProtocol Played(const char* name, int32_t configured, int32_t running)
{
    EHostProtocol p;
    p.name = name;
    p.playedByCpu = true;
    p.configuredStat = configured;
    p.runningStat = running;
    return p;
}

}  // namespace

std::vector<EHostProtocol> StandInHostProtocols()
{
    return {
        Played("CFM", 60, 61),
    };
}

}  // namespace EmProto_SimHost
