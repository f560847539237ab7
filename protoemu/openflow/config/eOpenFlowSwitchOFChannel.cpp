#include "eOpenFlowSwitchOFChannel.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"

namespace OpenFlow {

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchOFChannel>& ConfigOpenFlowSwitchOFChannel::Fields()
{
    using R = ConfigOpenFlowSwitchOFChannel;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::description>("description").Archived(2).Edit(kFieldDescription),
        F::Member<&R::remoteAddress>("remoteAddress").Archived(1).Edit(kFieldRemoteAddress),
        F::Member<&R::auxiliaryConnections>("auxiliaryConnections").Archived(1).Edit(kFieldAuxiliaryConnections),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EmProto_EIPAddress ConfigOpenFlowSwitchOFChannel::NoAddress()
{
    EmProto_EIPAddress address;
    address.FromString("0.0.0.0");
    return address;
}

uint32_t ConfigOpenFlowSwitchOFChannel::AddAuxiliaryConnection(
    const ConfigOpenFlowSwitchAuxiliaryConnection& connection)
{
    return AddCopyTo(auxiliaryConnections, connection, kMaxAuxiliaryConnections);
}

}  // namespace OpenFlow
