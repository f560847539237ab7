// protoemu-eigrpd: the EIGRP daemon stand-in program (eMsgStandInProgram.h
// gives its command line), on 127.0.0.1:3614 unless --port moves it.
#include "eEigrpDaemonStandIn.h"
#include "eMsgStandInProgram.h"

int main(int argc, char** argv)
{
    return EmProto_Sim::MsgStandInMain(argc, argv, EmProto_Sim::EigrpStandInProtocol(), "protoemu-eigrpd", 3614);
}
