#include "eOAMLearnedParams.h"

#include <algorithm>

#include "eArchive.h"
#include "eWireBytes.h"

namespace OAM {

// ---- variable descriptor ----

const EmProto_eHal::ConfigFields<ConfigVarReqLearnedParams>& ConfigVarReqLearnedParams::Fields()
{
    using R = ConfigVarReqLearnedParams;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "OAM::ConfigVarReqLearnedParams::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_branch>("branch").Archived(1).Edit(kFieldBranch),
        F::Member<&R::m_leaf>("leaf").Archived(1).Edit(kFieldLeaf),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- request parameters ----

EOAMLearnedParams::EOAMLearnedParams() { AdoptList(); }

EOAMLearnedParams::~EOAMLearnedParams() = default;

const EmProto_eHal::ConfigFields<EOAMLearnedParams>& EOAMLearnedParams::Fields()
{
    using R = EOAMLearnedParams;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "OAM::EOAMLearnedParam::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    // Version 2 put its additions in front; the edits store what they read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interval>("interval").Archived(2).Edit(kFieldInterval),
        F::Member<&R::m_loopbackByte>("loopbackByte").Archived(2).Edit(kFieldLoopbackByte),
        F::Member<&R::m_requestValue>("requestValue").Archived(1).Edit(kFieldRequestValue),
        F::Member<&R::m_list>("list").Archived(1).Edit(kFieldList),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EOAMLearnedParams::AdoptList()
{
    m_list.SetName("VarReqLearnedParamList");
    m_list.SetLocalId(kListId);
    m_list.SetParent(this);
}

void EOAMLearnedParams::SetInterval(uint16_t interval)
{
    m_interval = std::clamp(interval, kMinInterval, kMaxInterval);
}

void EOAMLearnedParams::SetLoopbackFlag(bool on)
{
    m_loopbackByte = static_cast<uint8_t>(on ? (m_loopbackByte | 1u) : (m_loopbackByte & ~1u));
}

// ---- learned data ----

namespace LearnedData {

bool WalkVarResponse(const uint8_t* data, std::size_t size, uint16_t& containers,
                     const std::function<void(const VarContainer&)>& visit)
{
    containers = 0;
    EmProto_Wire::EWireReader reader(data, size);
    // Link id, count, flags (bit 0: response), value byte.
    if (!reader.Skip(4) || !reader.U16(containers) || !reader.Skip(2)) return false;
    for (uint16_t i = 0; i < containers; ++i) {
        VarContainer container;
        uint8_t indication = 0;
        if (!reader.U8(container.branch) || !reader.U8(indication) || !reader.Skip(1) ||
            !reader.U8(container.width) || !reader.U16(container.leaf)) {
            return false;
        }
        container.indication = indication != 0;
        if (!container.indication) {
            container.value = reader.Here();
            if (!reader.Skip(container.width)) return false;
        }
        if (visit) visit(container);
    }
    return true;
}

}  // namespace LearnedData

}  // namespace OAM
