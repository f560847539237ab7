#include "eOpenFlowFlowgridMatch.h"

#include <iterator>
#include <vector>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"

namespace OpenFlow {

namespace {

using M = ConfigOpenFlowFlowgridMatch;

// The numeric ranges: their field's largest value and wildcard bit, in
// the order a flow count checks them.
struct NumericRange {
    MVConfigRange M::*range;
    MVINDEX max;
    uint16_t bit;
};

}  // namespace

struct FlowgridMatchRows {
    using R = ConfigOpenFlowFlowgridMatch;
    using F = EmProto_eHal::ConfigRows<R>;

    static constexpr NumericRange kNumeric[] = {
        {&R::VlanPriorityRange, 7, R::kBitVlanPriority},
        {&R::VlanIdRange, 4095, R::kBitVlanId},
        {&R::TransportDestinationPortRange, 65535, R::kBitTransportDestination},
        {&R::TransportSourcePortRange, 65535, R::kBitTransportSource},
        {&R::EtherTypeRange, 65535, R::kBitEtherType},
        {&R::IpProtocolRange, 255, R::kBitIpProtocol},
        {&R::IpTosRange, 63, R::kBitIpTos},
        {&R::InPortRange, 65535, R::kBitInPort},
    };

    // Edit 129: nothing is read once 50 actions are there.
    static bool AddActionEdit(EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                              EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
    {
        R& match = *selection.front();
        if (match.actionList.size() >= R::kMaxActionsByEdit) return false;
        ConfigOpenFlowFlowRangeAction action;
        action.SerializeIn(ar);
        return match.AddAction(action);
    }
    static bool RemoveActionEdit(EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                                 EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
    {
        unsigned index = 0;
        ar >> index;
        return selection.front()->RemoveAction(index);
    }
    // Edits 131 to 147: the record (version 1, action index, the action's
    // field id, the value in the edit's type), handed to the action.
    template <typename V>
    static bool ActionFieldEdit(EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                                EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
    {
        unsigned version = 0;
        ar >> version;
        if (version != 1) EMPROTO_SERIALIZE_ERROR(R::kActionEditFunction);
        unsigned short index = 0;
        int field = 0;
        V value{};
        ar >> index >> field >> value;
        EmProto_EArchive edit;
        edit.SetMode(EmProto_EArchive::kModeStoring);
        edit << value;
        edit.SetMode(EmProto_EArchive::kModeLoading);
        ConfigOpenFlowFlowRangeAction* action = selection.front()->FindAction(index);
        if (action == nullptr) return false;
        const std::vector<uint32_t> path = {static_cast<uint32_t>(field)};
        return action->ProcessEdit(path.begin(), path.end(), edit);
    }
    static constexpr EmProto_eHal::ConfigField<R> ActionEditRow(uint32_t id,
                                                                EmProto_eHal::ConfigField<R>::EditHook hook)
    {
        return F::Hook("actionField", nullptr).Edit(id).OnEdit(hook);
    }

};

const EmProto_eHal::ConfigFields<ConfigOpenFlowFlowgridMatch>& ConfigOpenFlowFlowgridMatch::Fields()
{
    using R = ConfigOpenFlowFlowgridMatch;
    using F = EmProto_eHal::ConfigRows<R>;
    using Rw = FlowgridMatchRows;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::actionList>("actions").Archived(1),
        F::Member<&R::SecondIpv4PrefixLength>("SecondIpv4PrefixLength")
            .Archived(1)
            .Edit(R::kFieldSecondIpv4PrefixLength),
        F::Member<&R::FirstIpv4PrefixLength>("FirstIpv4PrefixLength").Archived(1).Edit(R::kFieldFirstIpv4PrefixLength),
        F::Member<&R::TransportDestinationPortRange>("TransportDestinationPortRange")
            .Setter<&R::SetTransportDestinationPortRange>()
            .Archived(1)
            .Edit(R::kFieldTransportDestination),
        F::Member<&R::TransportSourcePortRange>("TransportSourcePortRange")
            .Setter<&R::SetTransportSourcePortRange>()
            .Archived(1)
            .Edit(R::kFieldTransportSource),
        F::Member<&R::FirstIpv4Range>("FirstIpv4Range").Archived(1).Edit(R::kFieldFirstIpv4),
        F::Member<&R::SecondIpv4Range>("SecondIpv4Range").Archived(1).Edit(R::kFieldSecondIpv4),
        F::Member<&R::FirstMacRange>("FirstMacRange").Archived(1).Edit(R::kFieldFirstMac),
        F::Member<&R::SecondMacRange>("SecondMacRange").Archived(1).Edit(R::kFieldSecondMac),
        F::Member<&R::IpProtocolRange>("IpProtocolRange")
            .Setter<&R::SetIpProtocolRange>()
            .Archived(1)
            .Edit(R::kFieldIpProtocol),
        F::Member<&R::IpTosRange>("IpTosRange").Setter<&R::SetIpTosRange>().Archived(1).Edit(R::kFieldIpTos),
        F::Member<&R::EtherTypeRange>("EtherTypeRange")
            .Setter<&R::SetEtherTypeRange>()
            .Archived(1)
            .Edit(R::kFieldEtherType),
        F::Member<&R::InPortRange>("InPortRange").Setter<&R::SetInPortRange>().Archived(1).Edit(R::kFieldInPort),
        F::Member<&R::VlanIdRange>("VlanIdRange").Setter<&R::SetVlanIdRange>().Archived(1).Edit(R::kFieldVlanId),
        F::Member<&R::VlanPriorityRange>("VlanPriorityRange")
            .Setter<&R::SetVlanPriorityRange>()
            .Archived(1)
            .Edit(R::kFieldVlanPriority),
        F::Member<&R::WildcardBits>("WildcardBits").Archived(1).Edit(R::kFieldWildcardBits),
        F::Member<&R::IdleTimeout>("IdleTimeout").Archived(1).Edit(R::kFieldIdleTimeout),
        F::Member<&R::HardTimeout>("HardTimeout").Archived(1).Edit(R::kFieldHardTimeout),
        F::Member<&R::Priority>("Priority").Archived(1).Edit(R::kFieldPriority),
        F::Member<&R::FlowModFlags>("FlowModFlags").Archived(1),
        F::Member<&R::ExtraValue>("ExtraValue").Archived(1).Edit(R::kFieldExtraValue),
        F::Member<&R::ExtraFlag>("ExtraFlag").Archived(1).Edit(R::kFieldExtraFlag),
        F::Member<&R::ExtraText>("ExtraText").Archived(1).Edit(R::kFieldExtraText),
        // Edits only.
        F::View<&R::GetFlowModFlag, &R::SetFlowModFlag, R::kSendFlowRemoved>("sendFlowRemoved")
            .Edit(R::kFieldSendFlowRemoved)
            .Unlisted(),
        F::View<&R::GetFlowModFlag, &R::SetFlowModFlag, R::kCheckOverlap>("checkOverlap")
            .Edit(R::kFieldCheckOverlap)
            .Unlisted(),
        F::View<&R::GetFlowModFlag, &R::SetFlowModFlag, R::kEmergency>("emergency")
            .Edit(R::kFieldEmergency)
            .Unlisted(),
        F::Edited<&R::SetFlowCount>("flowCount").Edit(R::kFieldFlowCount),
        F::Hook("addAction", nullptr).Edit(R::kFieldAddAction).OnEdit(&Rw::AddActionEdit),
        F::Hook("removeAction", nullptr).Edit(R::kFieldRemoveAction).OnEdit(&Rw::RemoveActionEdit),
        Rw::ActionEditRow(131, &Rw::ActionFieldEdit<unsigned char>),
        Rw::ActionEditRow(132, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(133, &Rw::ActionFieldEdit<EmProto_EIPAddress>),
        Rw::ActionEditRow(134, &Rw::ActionFieldEdit<EmProto_EIPAddress>),
        Rw::ActionEditRow(135, &Rw::ActionFieldEdit<EmProto_EMACAddress>),
        Rw::ActionEditRow(136, &Rw::ActionFieldEdit<EmProto_EMACAddress>),
        Rw::ActionEditRow(137, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(138, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(139, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(140, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(141, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(142, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(143, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(144, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(145, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(146, &Rw::ActionFieldEdit<unsigned>),
        Rw::ActionEditRow(147, &Rw::ActionFieldEdit<EmProto_EBlob>),
    };
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowFlowgridMatch> kFields(kClass, kRows);
    return kFields;
}

MVConfigRange ConfigOpenFlowFlowgridMatch::NewRange(MVValueConstants::MultiValueFormat format, MVINDEX wrap)
{
    MVConfigRange range(format, 32, 1);
    range.SetRangeWrap(wrap);
    return range;
}

ConfigOpenFlowFlowgridMatch::ConfigOpenFlowFlowgridMatch()
    : VlanPriorityRange(NewRange(MVValueConstants::kDecimal, 7)),
      VlanIdRange(NewRange(MVValueConstants::kDecimal, 4095)),
      EtherTypeRange(NewRange(MVValueConstants::kDecimal, 65535)),
      TransportDestinationPortRange(NewRange(MVValueConstants::kDecimal, 65535)),
      TransportSourcePortRange(NewRange(MVValueConstants::kDecimal, 65535)),
      IpProtocolRange(NewRange(MVValueConstants::kDecimal, 255)),
      IpTosRange(NewRange(MVValueConstants::kDecimal, 63)),
      InPortRange(NewRange(MVValueConstants::kDecimal, 65535)),
      FirstIpv4Range(NewRange(MVValueConstants::kIpv4, kMaxFlowCount)),
      SecondIpv4Range(NewRange(MVValueConstants::kIpv4, kMaxFlowCount)),
      FirstMacRange(NewRange(MVValueConstants::kMac, kMaxFlowCount)),
      SecondMacRange(NewRange(MVValueConstants::kMac, kMaxFlowCount))
{
}

void ConfigOpenFlowFlowgridMatch::SetFlowCount(uint32_t count)
{
    if (count > kMaxFlowCount) return;
    const MVINDEX previous = GetFlowCount();
    for (MVConfigRange* range : {&VlanIdRange, &VlanPriorityRange, &TransportDestinationPortRange,
                                 &TransportSourcePortRange, &EtherTypeRange, &IpProtocolRange, &IpTosRange,
                                 &InPortRange}) {
        range->SetTotalCount(count);
    }
    bool fits = true;
    for (const NumericRange& n : FlowgridMatchRows::kNumeric) {
        if (IsWildcarded(n.bit)) continue;
        if (!(this->*n.range).ValidateMinMax(MVINDEX{0}, n.max)) {
            fits = false;
            break;
        }
    }
    if (!fits) {
        for (const NumericRange& n : FlowgridMatchRows::kNumeric) (this->*n.range).SetTotalCount(previous);
        return;
    }
    for (MVConfigRange* range : {&SecondMacRange, &FirstMacRange, &FirstIpv4Range, &SecondIpv4Range}) {
        range->SetTotalCount(count);
    }
}

ConfigOpenFlowFlowRangeAction* ConfigOpenFlowFlowgridMatch::FindAction(unsigned index)
{
    if (index >= actionList.size()) return nullptr;
    return &*std::next(actionList.begin(), index);
}

bool ConfigOpenFlowFlowgridMatch::RemoveAction(unsigned index)
{
    if (index >= actionList.size()) return false;
    actionList.erase(std::next(actionList.begin(), index));
    return true;
}

bool ConfigOpenFlowFlowgridMatch::AddAction(const ConfigOpenFlowFlowRangeAction& action)
{
    if (actionList.size() >= kMaxActionsByEdit) return false;
    actionList.push_back(action);
    return true;
}

namespace {

// A checked range edit: taken when every value lies within 0 and the
// field's largest value, whatever the wildcard bits say.
void SetChecked(MVConfigRange& field, const MVConfigRange& range, MVINDEX max)
{
    if (range.ValidateMinMax(MVINDEX{0}, max)) field = range;
}

}  // namespace

void M::SetVlanPriorityRange(const MVConfigRange& range) { SetChecked(VlanPriorityRange, range, 7); }
void M::SetVlanIdRange(const MVConfigRange& range) { SetChecked(VlanIdRange, range, 4095); }
void M::SetEtherTypeRange(const MVConfigRange& range) { SetChecked(EtherTypeRange, range, 65535); }
void M::SetTransportDestinationPortRange(const MVConfigRange& range)
{
    SetChecked(TransportDestinationPortRange, range, 65535);
}
void M::SetTransportSourcePortRange(const MVConfigRange& range) { SetChecked(TransportSourcePortRange, range, 65535); }
void M::SetIpProtocolRange(const MVConfigRange& range) { SetChecked(IpProtocolRange, range, 255); }
void M::SetIpTosRange(const MVConfigRange& range) { SetChecked(IpTosRange, range, 63); }
void M::SetInPortRange(const MVConfigRange& range) { SetChecked(InPortRange, range, 65535); }

}  // namespace OpenFlow
