/*
 * Applies one statistic value to a list by setting, subtracting or adding it; an unknown kind or a
 * null list changes nothing.
 */
#include "eDaemonHandlerRules.h"

#include "eStatList.h"

namespace EmProto_DaemonKit {

void ApplyStatValue(EmProto_EStatList* stats, uint32_t kind, uint32_t statId, uint32_t value)
{
    if (stats == nullptr) return;
    // The list takes signed numbers, so a value above 0x7FFFFFFF arrives negative.
    const auto id = static_cast<int32_t>(statId);
    const auto v = static_cast<int32_t>(value);
    switch (kind) {
    case kStatSet: stats->SetStat(id, v); break;
    case kStatSubtract: stats->DecrementStat(id, v); break;
    case kStatAdd: stats->IncrementStat(id, v); break;
    default: break;
    }
}

}  // namespace EmProto_DaemonKit
