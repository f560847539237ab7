#include "testsupport/portLab.h"

#include <memory>

#include "eProtocolDescriptor.h"
#include "eProtocols.h"

namespace testsupport {

void RegisterProtocols()
{
    EmProto_RegisterProtocols();
}

std::string RegisteredRootName(const std::function<bool(EProtocolRoot&)>& isRoot)
{
    RegisterProtocols();
    for (const EProtocolDescriptor& descriptor : EProtocolRegistry::All()) {
        if (!descriptor.makeRoot) continue;
        const std::unique_ptr<EProtocolRoot> made = descriptor.makeRoot();
        if (made && isRoot(*made)) return descriptor.name;
    }
    return std::string();
}

}  // namespace testsupport
