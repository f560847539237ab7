#include "eAVBServer.h"

#include "eProtocolName.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

const std::string& EAVBServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::AVB().GetName());
    return name.GetName();
}

EAVBServer* GetAVBServer(EProtocolServer& server)
{
    return EmProto_RootOf<EAVBServer>(server.FindRoot(EAVBServer::TableName()));
}
