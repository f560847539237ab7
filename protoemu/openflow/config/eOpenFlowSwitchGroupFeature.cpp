#include "eOpenFlowSwitchGroupFeature.h"

#include <utility>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"

namespace OpenFlow {

// The rows, made where the members can be named.
struct GroupFeatureRows {
    using R = ConfigOpenFlowSwitchGroupFeature;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr const char* kFlagNames[R::kFlagCount] = {
        "featureFlag0",  "featureFlag1",  "featureFlag2",  "featureFlag3",  "featureFlag4",  "featureFlag5",
        "featureFlag6",  "featureFlag7",  "featureFlag8",  "featureFlag9",  "featureFlag10", "featureFlag11",
        "featureFlag12", "featureFlag13", "featureFlag14", "featureFlag15",
    };

    // Flag i: a flag token in the archive, edit 102 + i, stored with its bit.
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> FlagRow()
    {
        return F::View<&R::GetFeatureFlag, &R::SetFeatureFlag, I>(kFlagNames[I])
            .template ArchiveAs<bool>()
            .Archived(1)
            .Edit(R::kFieldFirstFlag + I);
    }

    template <size_t... I>
    static constexpr auto Rows(std::index_sequence<I...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            F::Member<&R::description>("description").Archived(1).Edit(R::kFieldDescription),
            FlagRow<I>()...,
            F::Member<&R::setting118>("setting118").Archived(1).Edit(R::kFieldSetting118),
            F::Member<&R::groupTypeBit>("groupTypeBit").Archived(1),
            F::Member<&R::setting119>("setting119").Archived(1).Edit(R::kFieldSetting119),
            // The values behind the flag rows, copied and reset whole.
            F::Member<&R::featureFlags>("featureFlags").Unlisted(),
            F::Member<&R::featureMask>("featureMask"),
        });
    }
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchGroupFeature>& ConfigOpenFlowSwitchGroupFeature::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr auto kRows = GroupFeatureRows::Rows(std::make_index_sequence<kFlagCount>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchGroupFeature> kFields(kClass, kRows, &AfterRead);
    return kFields;
}

void ConfigOpenFlowSwitchGroupFeature::SetFeatureFlag(unsigned i, bool on)
{
    if (i >= kFlagCount) return;
    featureFlags[i] = on ? 1 : 0;
    if (on) {
        featureMask |= 1u << i;
    } else {
        featureMask &= ~(1u << i);
    }
}

void ConfigOpenFlowSwitchGroupFeature::RecomputeMask()
{
    for (unsigned i = 0; i < kFlagCount; ++i) SetFeatureFlag(i, featureFlags[i] != 0);
}

void ConfigOpenFlowSwitchGroupFeature::AfterRead(ConfigOpenFlowSwitchGroupFeature& feature, unsigned)
{
    feature.RecomputeMask();
}

}  // namespace OpenFlow
