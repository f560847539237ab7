#include "eOpenFlowMeter.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowUtil.h"

namespace OpenFlow {

struct BandRows {
    using R = ConfigOpenFlowBand;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // A read starts the settings (not the description) from their
        // defaults: version 1 carries none of them.
        F::Hook("resetSettings", &R::ResetSettings).Archived(1),
        F::Member<&R::setting101>("setting101").Archived(2).Edit(R::kFieldSetting101),
        F::Member<&R::setting102>("setting102").Archived(2).Edit(R::kFieldSetting102),
        F::Member<&R::setting103>("setting103").Archived(2).Edit(R::kFieldSetting103),
        F::Member<&R::setting104>("setting104").Archived(2).Edit(R::kFieldSetting104).Clamp(R::kSetting104Rule),
        F::Member<&R::setting105>("setting105").Archived(2).Edit(R::kFieldSetting105),
        F::Member<&R::description>("description").Archived(2).Edit(R::kFieldDescription),
        F::Member<&R::reserved>("reserved").Archived(1),
    };
};

void ConfigOpenFlowBand::ResetSettings(ConfigOpenFlowBand& band, EmProto_EArchive&)
{
    const ConfigOpenFlowBand fresh;
    band.reserved = fresh.reserved;
    band.setting101 = fresh.setting101;
    band.setting102 = fresh.setting102;
    band.setting103 = fresh.setting103;
    band.setting104 = fresh.setting104;
    band.setting105 = fresh.setting105;
}

const EmProto_eHal::ConfigFields<ConfigOpenFlowBand>& ConfigOpenFlowBand::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowBand> kFields(kClass, BandRows::kRows);
    return kFields;
}

struct MeterRows {
    using R = ConfigOpenFlowMeter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::reserved>("reserved").Archived(1),
        F::Member<&R::bands>("bands").Archived(1).Edit(R::kFieldBands),
        F::Member<&R::description>("description").Archived(1).Edit(R::kFieldDescription),
        F::Member<&R::meterId>("meterId").Archived(1).Edit(R::kFieldMeterId),
        F::Member<&R::setting106>("setting106").Archived(1).Edit(R::kFieldSetting106),
        F::Member<&R::flags>("flags").Archived(1).Edit(R::kFieldFlags),
        F::Edited<&R::SetFlagsText>("flagsText").Edit(R::kFieldFlagsText),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowMeter>& ConfigOpenFlowMeter::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowMeter> kFields(kClass, MeterRows::kRows);
    return kFields;
}

uint32_t ConfigOpenFlowMeter::AddBand(const ConfigOpenFlowBand& band) { return AddCopyTo(bands, band, kMaxBands); }

void ConfigOpenFlowMeter::SetFlagsText(const std::string& text)
{
    flags = static_cast<uint32_t>(BitsFromLines(text));
}

}  // namespace OpenFlow
