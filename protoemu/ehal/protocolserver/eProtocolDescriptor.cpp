#include "eProtocolDescriptor.h"

#include "eProtocolServer.h"

namespace {

// Filled before the first port is made, read-only afterwards: no lock.
std::deque<EProtocolDescriptor>& Descriptors()
{
    static std::deque<EProtocolDescriptor> descriptors;
    return descriptors;
}

}  // namespace

void EProtocolRegistry::Register(EProtocolDescriptor descriptor)
{
    if (descriptor.makeHandler) {
        EProtocolServer::RegisterHandler(descriptor.name, descriptor.makeHandler);
    }
    for (EProtocolDescriptor& known : Descriptors()) {
        if (known.name == descriptor.name) {
            known = std::move(descriptor);
            return;
        }
    }
    Descriptors().push_back(std::move(descriptor));
}

const EProtocolDescriptor* EProtocolRegistry::Find(const std::string& name)
{
    for (const EProtocolDescriptor& descriptor : Descriptors()) {
        if (descriptor.name == name) {
            return &descriptor;
        }
    }
    return nullptr;
}

const std::deque<EProtocolDescriptor>& EProtocolRegistry::All()
{
    return Descriptors();
}
