#include "eOpenFlowSwitchPacketIn.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"

namespace OpenFlow {

struct PacketInRows {
    using R = ConfigOpenFlowSwitchPacketIn;
    using F = EmProto_eHal::ConfigRows<R>;
    // Archive order: the newer versions put their additions in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::packetInRangeB>("packetInRangeB").Setter<&R::SetRangeB>().Archived(5).Edit(R::kFieldRangeB),
        F::Member<&R::packetInByte>("packetInByte").Archived(5).Edit(R::kFieldByte),
        F::Member<&R::packetInFlag1>("packetInFlag1").Archived(4).Edit(R::kFieldFlag1),
        F::Member<&R::packetInFlag2>("packetInFlag2").Archived(4).Edit(R::kFieldFlag2),
        F::Member<&R::packetInRangeA>("packetInRangeA").Setter<&R::SetRangeA>().Archived(3).Edit(R::kFieldRangeA),
        F::Member<&R::packetInWord>("packetInWord").Archived(2).Edit(R::kFieldWord),
        F::Member<&R::packetInText>("packetInText").Archived(1).Edit(R::kFieldText),
        F::Member<&R::packet>("packet").Through(&R::WritePacket, &R::ReadPacket).Archived(1),
        F::Edited<&R::EditPacket>("packetBlob").Edit(R::kFieldPacket),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPacketIn>& ConfigOpenFlowSwitchPacketIn::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPacketIn> kFields(kClass, PacketInRows::kRows,
                                                                                      &AfterRead);
    return kFields;
}

ConfigOpenFlowSwitchPacketIn::ConfigOpenFlowSwitchPacketIn()
    : packetInRangeA(MVValueConstants::kDecimal, 32, 0xFFFFFFFFu),
      packetInRangeB(MVValueConstants::kDecimal, 32, kMaxPort)
{
    packetInRangeB.SetRangeStep(MVConfigRange::MakeValue(0, 32));
}

void ConfigOpenFlowSwitchPacketIn::SetRangeA(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu})) packetInRangeA = range;
}

void ConfigOpenFlowSwitchPacketIn::SetRangeB(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{1}, kMaxPort)) packetInRangeB = range;
}

void ConfigOpenFlowSwitchPacketIn::EditPacket(const EmProto_EBlob& blob)
{
    SetPacket(blob);
    packetInRangeA.SetTotalCount(packet.GetPacketCount());
}

void ConfigOpenFlowSwitchPacketIn::WritePacket(const ConfigOpenFlowSwitchPacketIn& p, EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    p.packet.ToBlob(blob);
    ar << blob;
}

void ConfigOpenFlowSwitchPacketIn::ReadPacket(ConfigOpenFlowSwitchPacketIn& p, EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar >> blob;
    p.SetPacket(blob);
}

void ConfigOpenFlowSwitchPacketIn::AfterRead(ConfigOpenFlowSwitchPacketIn& p, unsigned version)
{
    if (version > 2) return;
    // The older forms carry no range A: it holds one value per packet of
    // the packet just read, as after an edit of the packet. (The field
    // texts are no part of a packet's blob form, so a count taken from
    // them would always be 0.)
    p.packetInRangeA.SetTotalCount(p.packet.GetPacketCount());
}

}  // namespace OpenFlow
