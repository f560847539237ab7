#include "eInterfaceRequirementCollectors.h"

#include "eProtocolDescriptor.h"

namespace ProtocolConfig {

namespace {

// Runs the collector of every protocol the predicate picks, in the given
// order, on the port's owner of it.
void Collect(EConfigPort& port, const std::vector<const EProtocolDescriptor*>& protocols,
             CInterfaceRequirementsList& list)
{
    for (const EProtocolDescriptor* d : protocols) {
        if (!d->host.collector) continue;
        if (Owner* owner = port.FindOwner(d->name)) d->host.collector(*owner, list);
    }
}

}  // namespace

void PortCommon::ReportInterfaceRequirements(int32_t hostHandle)
{
    CInterfaceRequirementsList list(hostHandle);
    Collect(GetPort(), EProtocolRegistry::InOrder(&EHostProtocolFacts::reportOrder), list);
    PublishInterfaceRequirements(list);
}

void PortCommon::ReportIgmpInterfaceRequirements(int32_t hostHandle)
{
    CInterfaceRequirementsList list(hostHandle);
    Collect(GetPort(),
            EProtocolRegistry::InOrder([](const EProtocolDescriptor& d) { return d.host.multicastReport ? 1 : 0; }),
            list);
    PublishInterfaceRequirements(list);
}

}  // namespace ProtocolConfig
