// protoemu-lacpd: the LACP daemon stand-in program (eMsgStandInProgram.h
// gives its command line), on 127.0.0.1:3617 unless --port moves it.
#include "eLACPDaemonStandIn.h"
#include "eMsgStandInProgram.h"

int main(int argc, char** argv)
{
    return EmProto_Sim::MsgStandInMain(argc, argv, EmProto_Sim::LACPStandInProtocol(), "protoemu-lacpd", 3617);
}
