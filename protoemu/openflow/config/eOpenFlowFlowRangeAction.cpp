#include "eOpenFlowFlowRangeAction.h"

#include "eArchive.h"
#include "eOpenFlowUtil.h"

namespace OpenFlow {

struct FlowRangeActionRows {
    using R = ConfigOpenFlowFlowRangeAction;
    using F = EmProto_eHal::ConfigRows<R>;
    // Archive order; the edits of the numbers read 32 bits.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::setting1>("setting1").Archived(1).Edit(R::kFieldSetting1),
        F::Member<&R::ipAddress2>("ipAddress2").Archived(1).Edit(R::kFieldIpAddress2),
        F::Member<&R::ipAddress3>("ipAddress3").Archived(1).Edit(R::kFieldIpAddress3),
        F::Member<&R::macAddress4>("macAddress4").Archived(1).Edit(R::kFieldMacAddress4),
        F::Member<&R::macAddress5>("macAddress5").Archived(1).Edit(R::kFieldMacAddress5),
        F::Member<&R::setting6>("setting6").Setter<&R::SetSetting6>().Archived(1).Edit(R::kFieldSetting6),
        F::Member<&R::outputPortKind>("outputPortKind")
            .Setter<&R::SetOutputPortKind>()
            .Archived(1)
            .Edit(R::kFieldOutputPortKind),
        F::Member<&R::setting8>("setting8").EditAs<uint32_t>().Archived(1).Edit(R::kFieldSetting8).Clamp(R::kWordRule),
        F::Member<&R::ipDscp>("ipDscp").EditAs<uint32_t>().Archived(1).Edit(R::kFieldIpDscp).Clamp(R::kDscpRule),
        F::Member<&R::setting10>("setting10")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(R::kFieldSetting10)
            .Clamp(R::kWordRule),
        F::Member<&R::setting11>("setting11")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(R::kFieldSetting11)
            .Clamp(R::kWordRule),
        F::Member<&R::vlanId>("vlanId").EditAs<uint32_t>().Archived(1).Edit(R::kFieldVlanId).Clamp(R::kVlanIdRule),
        // Edit id 0; an edit reads one byte and holds it to the priority's rule.
        F::Member<&R::vlanPriority>("vlanPriority")
            .Setter<&R::SetVlanPriority>()
            .EditAs<uint8_t>()
            .Archived(1)
            .EditZero(),
        F::Member<&R::outputPort>("outputPort")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(R::kFieldOutputPort)
            .Clamp(R::kWordRule),
        F::Member<&R::setting14>("setting14").Archived(1).Edit(R::kFieldSetting14),
        F::Member<&R::dataLength>("dataLength").Setter<&R::SetDataLength>().Archived(1).Edit(R::kFieldDataLength),
        F::Member<&R::data>("data").Setter<&R::SetData>().Archived(1).Edit(R::kFieldData),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowFlowRangeAction>& ConfigOpenFlowFlowRangeAction::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReadFunction,
        .version = kVersion,
        .oldest = 1,
    };
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowFlowRangeAction> kFields(kClass,
                                                                                       FlowRangeActionRows::kRows);
    return kFields;
}

ConfigOpenFlowFlowRangeAction::ConfigOpenFlowFlowRangeAction()
{
    ipAddress2.FromString("0.0.0.0");
    ipAddress3.FromString("0.0.0.0");
}

bool ConfigOpenFlowFlowRangeAction::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

uint16_t ConfigOpenFlowFlowRangeAction::PortOfKind(uint32_t kind)
{
    // OFPP_ALL, OFPP_CONTROLLER, OFPP_IN_PORT, OFPP_LOCAL, OFPP_NORMAL,
    // OFPP_FLOOD.
    static constexpr uint16_t kReserved[] = {0xFFFC, 0xFFFD, 0xFFF8, 0xFFFE, 0xFFFA, 0xFFFB};
    return kind >= 1 && kind <= std::size(kReserved) ? kReserved[kind - 1] : 1;
}

void ConfigOpenFlowFlowRangeAction::SetOutputPortKind(uint32_t kind)
{
    if (setting6 == kPinnedOutput) kind = 0;
    outputPortKind = static_cast<uint8_t>(kind);
    outputPort = PortOfKind(kind);
}

void ConfigOpenFlowFlowRangeAction::SetSetting6(uint32_t value)
{
    setting6 = static_cast<uint8_t>(value);
    if (setting6 == kPinnedOutput) SetOutputPortKind(0);
}

void ConfigOpenFlowFlowRangeAction::SetDataLength(uint32_t length)
{
    dataLength = static_cast<uint16_t>(length > kMaxDataLength ? kMaxDataLength : length);
    FitData();
}

void ConfigOpenFlowFlowRangeAction::SetData(const EmProto_EBlob& blob)
{
    data = blob;
    FitData();
}

void ConfigOpenFlowFlowRangeAction::FitData() { data = FittedBlob(data, dataLength); }

}  // namespace OpenFlow
