// The one list of the library's protocols. Each protocol's library provides
// its descriptor; a protocol whose library does not exist yet is described
// by the stand-in table. The order is the order in which the port's
// stop-all message stops the protocols.
#include "eProtocols.h"

#include <mutex>

#include "eAVBProtocol.h"
#include "eBFDProtocol.h"
#include "eBGPProtocol.h"
#include "eCFMProtocol.h"
#include "eELMIProtocol.h"
#include "eEigrpProtocol.h"
#include "eISISProtocolHandler.h"
#include "eLACPProtocol.h"
#include "eLDPHandlerProtocol.h"
#include "eLISPProtocol.h"
#include "eLSPOAMProtocol.h"
#include "eMCGMProtocol.h"
#include "eMLDProtocol.h"
#include "eOAMProtocol.h"
#include "eOSPF3Protocol.h"
#include "eOSPFProtocol.h"
#include "eOpenFlowProtocol.h"
#include "ePIMSMProtocol.h"
#include "eProtocolDescriptor.h"
#include "eRIPProtocol.h"
#include "eRIPngProtocol.h"
#include "eRSVPHandlerProtocol.h"
#include "eStandInRoots.h"
#include "eSTPHandlerProtocol.h"
#include "eStaticProtocol.h"
#include "eTPOAMProtocol.h"

namespace {

void RegisterStandIn(const char* name)
{
    EProtocolDescriptor descriptor;
    if (EmProto_StandInDescriptor(name, descriptor)) {
        EProtocolRegistry::Register(std::move(descriptor));
    }
}

}  // namespace

void EmProto_RegisterProtocols()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EProtocolRegistry::Register(EBGPProtocolDescriptor());
        EProtocolRegistry::Register(EOSPFProtocolDescriptor());
        EProtocolRegistry::Register(EISISHandlerProtocolDescriptor());
        EProtocolRegistry::Register(ERSVPHandlerProtocolDescriptor());
        EProtocolRegistry::Register(ERIPProtocolDescriptor());
        EProtocolRegistry::Register(ERIPngProtocolDescriptor());
        EProtocolRegistry::Register(EIGMPProtocolDescriptor());
        EProtocolRegistry::Register(ELDPHandlerProtocolDescriptor());
        EProtocolRegistry::Register(ePIMSM::ProtocolDescriptor());
        EProtocolRegistry::Register(EMLDProtocolDescriptor());
        EProtocolRegistry::Register(EOSPF3ProtocolDescriptor());
        EProtocolRegistry::Register(STP::HandlerProtocolDescriptor());
        EProtocolRegistry::Register(EIGRP::ProtocolDescriptor());
        EProtocolRegistry::Register(BFD::ProtocolDescriptor());
        EProtocolRegistry::Register(LSPOAM::ProtocolDescriptor());
        EProtocolRegistry::Register(CFM::ProtocolDescriptor());
        EProtocolRegistry::Register(LACP::ProtocolDescriptor());
        EProtocolRegistry::Register(OAM::ProtocolDescriptor());
        EProtocolRegistry::Register(TPOAM::ProtocolDescriptor());
        EProtocolRegistry::Register(ELMI::ProtocolDescriptor());
        EProtocolRegistry::Register(LISP::ProtocolDescriptor());
        EProtocolRegistry::Register(OpenFlow::ProtocolDescriptor());
        // Not stopped by the stop-all message.
        EProtocolRegistry::Register(EAVBProtocolDescriptor());
        RegisterStandIn("PCEP");
        RegisterStandIn("DOTONEX");
        RegisterStandIn("NETCONF");
        RegisterStandIn("BONDEDGRE");
        EProtocolRegistry::Register(Static::ProtocolDescriptor());
        RegisterStandIn("TCPPROTOCOLCLIENT");
        RegisterStandIn("TCPPROTOCOLSERVER");
    });
}
