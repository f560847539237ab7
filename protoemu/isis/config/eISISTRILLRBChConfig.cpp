#include "eISISTRILLRBChConfig.h"

#include "eArchive.h"

const EmProto_eHal::ConfigFields<EISISTRILLRBChConfig>& EISISTRILLRBChConfig::Fields()
{
    using R = EISISTRILLRBChConfig;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISTRILLRBChConfig::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::useTrillOptions>("useTrillOptions").Archived(1).EditZero(),
        F::Member<&R::channelFlag15>("channelFlag15").Archived(1).Edit(1),
        F::Member<&R::channelFlag13>("channelFlag13").Archived(1).Edit(2),
        F::Member<&R::channelEthertype>("channelEthertype").Archived(1).Edit(3),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
