#include "eZetaServer.h"

// The shared code may say ZETA in a comment.
const char* const kName = "ZETA";
EZetaServer* g_root = nullptr;
constexpr int kTypeZeta = EZetaServer::kProtocolType;
