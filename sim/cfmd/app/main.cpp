// protoemu-cfmd: the CFM daemon stand-in program (eMsgStandInProgram.h
// gives its command line), on 127.0.0.1:3616 unless --port moves it.
#include "eCFMDaemonStandIn.h"
#include "eMsgStandInProgram.h"
#include "ov_wire_cfm.h"

int main(int argc, char** argv)
{
    return EmProto_Sim::MsgStandInMain(argc, argv, EmProto_Sim::CFMStandInProtocol(), "protoemu-cfmd",
                                       OV_CFM_DAEMON_PORT);
}
