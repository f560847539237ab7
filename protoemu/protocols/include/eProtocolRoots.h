// The typed look-ups of every protocol's root on a port's protocol server
// (GetOSPFServer, GetEIGRPServer and the others), for the code that deals
// with all protocols: the configuration side of the host interface, the
// host stand-in and the tests. A protocol's own code includes its own
// protocol header instead.
#pragma once

#include "eISISProtocol.h"
#include "eLSPOAMProtocol.h"
#include "eOAMProtocol.h"
#include "eOSPFProtocol.h"
#include "eRIPProtocol.h"
#include "eRIPngProtocol.h"
#include "eRSVPProtocol.h"
#include "eStandInRoots.h"
#include "eTPOAMProtocol.h"
