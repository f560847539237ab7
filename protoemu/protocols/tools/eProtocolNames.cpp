// Prints the name of every protocol the registry holds, one a line, in
// registration order: the names the protocol-name check keeps out of the
// shared code (scripts/check_protocol_names.py).
#include <cstdio>

#include "eProtocolDescriptor.h"
#include "eProtocols.h"

int main()
{
    EmProto_RegisterProtocols();
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        std::printf("%s\n", d.name.c_str());
    }
    return 0;
}
