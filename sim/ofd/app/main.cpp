// protoemu-ofd: the OpenFlow daemon stand-in program (eMsgStandInProgram.h
// gives its command line), on 127.0.0.1:3623 unless --port moves it.
#include "eMsgStandInProgram.h"
#include "eOpenFlowDaemonStandIn.h"
#include "ov_wire_openflow.h"

int main(int argc, char** argv)
{
    return EmProto_Sim::MsgStandInMain(argc, argv, EmProto_Sim::OpenFlowStandInProtocol(), "protoemu-ofd",
                                       OV_OPENFLOW_DAEMON_PORT);
}
