#include "eOpenFlowGroup.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"

namespace OpenFlow {

struct BucketRows {
    using R = ConfigOpenFlowBucket;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::reserved>("reserved").Archived(1),
        F::Member<&R::actions>("actions").Archived(1).Edit(R::kFieldActions),
        F::Member<&R::description>("description").Archived(1).Edit(R::kFieldDescription),
        F::Member<&R::weight>("weight").Archived(1).Edit(R::kFieldWeight),
        F::Member<&R::watchPort>("watchPort").Archived(1).Edit(R::kFieldWatchPort),
        F::Member<&R::watchGroup>("watchGroup").Archived(1).Edit(R::kFieldWatchGroup),
    };
};

struct GroupRows {
    using R = ConfigOpenFlowGroup;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::reserved>("reserved").Archived(1),
        F::Member<&R::buckets>("buckets").Archived(1).Edit(R::kFieldBuckets),
        F::Member<&R::groupId>("groupId").Archived(1).Edit(R::kFieldGroupId),
        F::Member<&R::groupType>("groupType").ArchiveAs<unsigned>().Archived(1).Edit(R::kFieldGroupType),
        F::Member<&R::description>("description").Archived(1).Edit(R::kFieldDescription),
        F::Member<&R::setting104>("setting104").Archived(1).Edit(R::kFieldSetting104),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowBucket>& ConfigOpenFlowBucket::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowBucket> kFields(kClass, BucketRows::kRows);
    return kFields;
}

ConfigOpenFlowBucket::ConfigOpenFlowBucket() { ConfigComponent::SetEnabled(true); }

uint32_t ConfigOpenFlowBucket::AddAction(const ConfigOpenFlowInstructionAction& action)
{
    return AddCopyTo(actions, action, kMaxActions);
}

const EmProto_eHal::ConfigFields<ConfigOpenFlowGroup>& ConfigOpenFlowGroup::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowGroup> kFields(kClass, GroupRows::kRows);
    return kFields;
}

uint32_t ConfigOpenFlowGroup::AddBucket(const ConfigOpenFlowBucket& bucket)
{
    return AddCopyTo(buckets, bucket, kMaxBuckets);
}

}  // namespace OpenFlow
