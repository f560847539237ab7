// Every protocol's root class and its typed look-ups on a port's protocol
// server (GetOSPFServer, GetEIGRPServer and the others), for the callers
// that name a protocol's root: the typed getters of the port's holder and
// the tests. A protocol's own code includes its own protocol header
// instead; the shared code names none of them.
#pragma once

#include "eBFDProtocol.h"
#include "eBGPProtocol.h"
#include "eCFMProtocol.h"
#include "eELMIProtocol.h"
#include "eEigrpProtocol.h"
#include "eISISProtocol.h"
#include "eLACPProtocol.h"
#include "eLDPProtocol.h"
#include "eLISPProtocol.h"
#include "eLSPOAMProtocol.h"
#include "eMCGMProtocol.h"
#include "eOAMProtocol.h"
#include "eOSPF3Protocol.h"
#include "eOSPFProtocol.h"
#include "eOpenFlowProtocol.h"
#include "ePIMSMProtocol.h"
#include "eRIPProtocol.h"
#include "eRIPngProtocol.h"
#include "eRSVPProtocol.h"
#include "eStandInRoots.h"
#include "eSTPProtocol.h"
#include "eStaticProtocol.h"
#include "eTPOAMProtocol.h"
