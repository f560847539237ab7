#include "eISISL2InterestedVLANRanges.h"

#include <algorithm>
#include <stdexcept>
#include <string>


#include "eArchive.h"
#include "eISISL2RangeValues.h"
#include "eISISL2TopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMaxVlanId;
using EISISConfigFields::kVlanIdRule;
constexpr EmProto_eHal::FieldClamp kVlanCountRule{1, 4096};  // every VLAN ID once
constexpr EmProto_eHal::FieldClamp kVlanStepRule{1, kMaxVlanId};
constexpr EmProto_eHal::FieldClamp kRootBridgeRule{0, 100};
constexpr EmProto_eHal::FieldClamp kNicknameRule{0, 0xFFFF};
constexpr const char* kGridRootBridge = "00:CC:00:00:00:01";

// A path that ends in `list`, `id` below the owner's path, or nothing
// without an owner.
template <class Owner>
void ItemPath(const Owner* owner, uint32_t list, uint32_t id, EmProto_EComponentId& path)
{
    path.Clear();
    if (owner == nullptr) return;
    owner->GetIDPath(path);
    path.Append(list);
    path.Append(id);
}

}  // namespace

// ---- the VLAN record ----

const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRangesBase>& EISISL2InterestedVLANRangesBase::Fields()
{
    using R = EISISL2InterestedVLANRangesBase;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2InterestedVLANRangesBase::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    // An archive's values take the rules of the edits.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_startVlan>("startVlan")
            .Setter<&R::SetStartVlan>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldStartVlan)
            .Clamp(kVlanIdRule),
        F::Member<&R::m_vlanCount>("vlanCount")
            .Setter<&R::SetVlanCount>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldVlanCount)
            .Clamp(kVlanCountRule),
        F::Member<&R::m_vlanStep>("vlanStep")
            .Setter<&R::SetVlanStep>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldVlanStep)
            .Clamp(kVlanStepRule),
        F::Member<&R::m_rootBridgeCount>("rootBridgeCount")
            .Setter<&R::SetRootBridgeCount>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldRootBridgeCount)
            .Clamp(kRootBridgeRule),
        F::Member<&R::m_rootBridgeStart>("rootBridgeStart")
            .Setter<&R::SetRootBridgeStart>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldRootBridgeStart),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISL2InterestedVLANRangesBase::SetStartVlan(uint32_t vlan)
{
    m_startVlan = kVlanIdRule(vlan);
}

void EISISL2InterestedVLANRangesBase::SetVlanCount(uint32_t count)
{
    m_vlanCount = kVlanCountRule(count);
}

void EISISL2InterestedVLANRangesBase::SetVlanStep(uint32_t step)
{
    m_vlanStep = kVlanStepRule(step);
}

void EISISL2InterestedVLANRangesBase::SetRootBridgeCount(uint32_t count)
{
    m_rootBridgeCount = kRootBridgeRule(count);
}

void EISISL2InterestedVLANRangesBase::SetRootBridgeStart(const EmProto_EMACAddress& mac)
{
    if (!mac.IsMulticast()) m_rootBridgeStart = mac;
}

bool EISISL2InterestedVLANRangesBase::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                  EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first != last && Fields().FindEdit(*first) == nullptr) {
        throw std::runtime_error("EISISL2InterestedVLANRangesBase::ProcessEdit(Invalid Id received)");
    }
    return Fields().Edit(*this, first, last, ar);
}

// ---- the router's range ----

EISISL2InterestedVLANRanges::~EISISL2InterestedVLANRanges() = default;

const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRanges>& EISISL2InterestedVLANRanges::Fields()
{
    using R = EISISL2InterestedVLANRanges;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2InterestedVLANRanges::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    // Bit 0 is the enabled switch, which the edits do not reach.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_topologyRange>("topologyRange").Kept(),
        F::Member<&R::m_nickname>("nickname").Archived(1).Edit(kFieldNickname).Clamp(kNicknameRule),
        F::Member<&R::m_localId>("localId").StaysOnSwap().Archived(1),
        F::Member<&R::m_booleanParams>("booleanParams")
            .Through(EISISL2BooleanParams::WriteBits<R, &R::m_booleanParams, kHighestBit>,
                     EISISL2BooleanParams::ReadBits<R, &R::m_booleanParams, kHighestBit>)
            .Archived(1),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSpare1>("spare1").Edit(kFieldFirstBit),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitFirstSet>("firstSet").Edit(8),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSecondSet>("secondSet").Edit(9),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM4>("m4").Edit(10),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM6>("m6").Edit(11),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSpare6>("spare6").Edit(kFieldLastBit),
        F::Member<&R::m_vlanRange>("vlanRange").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2InterestedVLANRanges& EISISL2InterestedVLANRanges::SetBooleanParamsBit(unsigned bit, bool value)
{
    EISISL2BooleanParams::Set(m_booleanParams, bit, value, kHighestBit,
        "EISISL2InterestedVLANRanges::SetBooleanParamsBit");
    return *this;
}

bool EISISL2InterestedVLANRanges::GetBooleanParamsBit(unsigned bit) const
{
    return EISISL2BooleanParams::Get(m_booleanParams, bit, kHighestBit,
        "EISISL2InterestedVLANRanges::GetBooleanParamsBit");
}

void EISISL2InterestedVLANRanges::SetNickname(uint32_t nickname)
{
    m_nickname = kNicknameRule(nickname);
}

uint32_t EISISL2InterestedVLANRanges::GetTopologyId() const
{
    return m_topologyRange != nullptr ? m_topologyRange->GetTopologyId() : 0;
}

void EISISL2InterestedVLANRanges::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_topologyRange = dynamic_cast<const EISISL2TopologyRanges*>(parent);
}

void EISISL2InterestedVLANRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(m_topologyRange, kListIndex, m_localId, path);
}

// server, router list, router, 61, topology range, 4, local ID
bool EISISL2InterestedVLANRanges::IsInterestedVLANRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

uint32_t EISISL2InterestedVLANRanges::GetInterestedVLANRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsInterestedVLANRangePath(path) ? path.GetId(6) : 0;
}

// ---- the grid's range ----

EISISL2InterestedVLANRangesPerNetworkRange::EISISL2InterestedVLANRangesPerNetworkRange()
{
    m_vlanRange.SetRootBridgeStart(EmProto_EMACAddress(kGridRootBridge));
}

EISISL2InterestedVLANRangesPerNetworkRange::~EISISL2InterestedVLANRangesPerNetworkRange() = default;

const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRangesPerNetworkRange>&
EISISL2InterestedVLANRangesPerNetworkRange::Fields()
{
    using R = EISISL2InterestedVLANRangesPerNetworkRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2GridInterestedVLANRanges::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_topologyRange>("topologyRange").Kept(),
        F::Member<&R::m_localId>("localId").StaysOnSwap().Archived(1),
        F::Member<&R::m_booleanParams>("booleanParams")
            .Through(EISISL2BooleanParams::WriteBits<R, &R::m_booleanParams, kHighestBit>,
                     EISISL2BooleanParams::ReadBits<R, &R::m_booleanParams, kHighestBit>)
            .Archived(1),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitEnabled>("enabled").Edit(kFieldFirstBit),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitFirstSet>("firstSet").Edit(8),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSecondSet>("secondSet").Edit(9),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM4>("m4").Edit(10),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM6>("m6").Edit(11),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSpare5>("spare5").Edit(kFieldLastBit),
        F::Member<&R::m_vlanRange>("vlanRange").Archived(1),
        F::Member<&R::m_nodeVlanStep>("nodeVlanStep")
            .Setter<&R::SetNodeVlanStep>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldNodeVlanStep)
            .Clamp(kVlanIdRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}


EISISL2InterestedVLANRangesPerNetworkRange& EISISL2InterestedVLANRangesPerNetworkRange::SetBooleanParamsBit(
    unsigned bit, bool value)
{
    EISISL2BooleanParams::Set(m_booleanParams, bit, value, kHighestBit,
        "EISISL2InterestedVLANRangesPerNetworkRange::SetBooleanParamsBit");
    return *this;
}

bool EISISL2InterestedVLANRangesPerNetworkRange::GetBooleanParamsBit(unsigned bit) const
{
    return EISISL2BooleanParams::Get(m_booleanParams, bit, kHighestBit,
        "EISISL2InterestedVLANRangesPerNetworkRange::GetBooleanParamsBit");
}

void EISISL2InterestedVLANRangesPerNetworkRange::SetNodeVlanStep(uint32_t step)
{
    m_nodeVlanStep = kVlanIdRule(step);
}

uint32_t EISISL2InterestedVLANRangesPerNetworkRange::GetTopologyId() const
{
    return m_topologyRange != nullptr ? m_topologyRange->GetTopologyId() : 0;
}

void EISISL2InterestedVLANRangesPerNetworkRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_topologyRange = dynamic_cast<const EISISL2TopologyRangesPerNetworkRange*>(parent);
}

void EISISL2InterestedVLANRangesPerNetworkRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(m_topologyRange, kListIndex, m_localId, path);
}

// server, router list, router, 43, grid, 24, topology range, 4, local ID
bool EISISL2InterestedVLANRangesPerNetworkRange::IsGridInterestedVLANRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 9 && path.GetId(5) == EISISL2TopologyRangesPerNetworkRange::kListIndex &&
           path.GetId(7) == kListIndex;
}

uint32_t EISISL2InterestedVLANRangesPerNetworkRange::GetGridInterestedVLANRangeIdFromPath(
    const EmProto_EComponentId& path)
{
    return IsGridInterestedVLANRangePath(path) ? path.GetId(8) : 0;
}

