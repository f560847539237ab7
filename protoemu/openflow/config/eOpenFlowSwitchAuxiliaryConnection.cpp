#include "eOpenFlowSwitchAuxiliaryConnection.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowInterface.h"

namespace OpenFlow {

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchAuxiliaryConnection>&
ConfigOpenFlowSwitchAuxiliaryConnection::Fields()
{
    using R = ConfigOpenFlowSwitchAuxiliaryConnection;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::mode>("mode").Setter<&R::SetMode>().Archived(2).Edit(kFieldMode),
        F::Member<&R::setting103>("setting103").Archived(2).Edit(kFieldSetting103),
        F::Member<&R::auxiliaryId>("auxiliaryId").Archived(1).Edit(kFieldAuxiliaryId).Clamp(kAuxiliaryIdRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::optional<uint8_t> ConfigOpenFlowSwitchAuxiliaryConnection::InterfaceLock() const
{
    const EmProto_eHal::ConfigComponent* at = this;
    for (int step = 0; step < 6 && at != nullptr; ++step) at = at->GetParent();
    const auto* interface = dynamic_cast<const ConfigOpenFlowInterface*>(at);
    if (interface == nullptr) return std::nullopt;
    return interface->GetAuxiliaryModeLock();
}

void ConfigOpenFlowSwitchAuxiliaryConnection::SetMode(uint8_t requested)
{
    mode = ModeUnderLock(InterfaceLock(), mode, requested);
}

uint8_t ConfigOpenFlowSwitchAuxiliaryConnection::ModeUnderLock(std::optional<uint8_t> lock, uint8_t current,
                                                               uint8_t requested)
{
    if (lock == 1) return kLockedMode;
    if (lock == 0 && requested == kLockedMode) return current == kLockedMode ? 0 : current;
    return requested;
}

}  // namespace OpenFlow
