#include "eZetaServer.h"

// The shared code may say ZETA in a comment.
const char* const kName = "ZETA";
EZetaServer* g_root = nullptr;
constexpr int kTypeZeta = EZetaServer::kProtocolType;
const EmProto_eHal::EProtocolName& g_port = EmProto_eHal::EProtocolName::EPORT();
const EmProto_eHal::EProtocolName& g_zeta = EmProto_eHal::EProtocolName::ZETA();
