// The port's reports of what its protocols need; each protocol's collector
// is reached through its descriptor, so no protocol's root is named here.
#include "eConfigPort.h"
#include "eInterfaceRequirements.h"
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
