#include "eOpenFlowSession.h"

#include <string>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"

namespace OpenFlow {

namespace {

using Session = ConfigOpenFlowSession;

void DropWord(Session&, EmProto_EArchive& ar) { DropArchived<uint32_t>(ar); }
void DropTwoWordsAndFlag(Session&, EmProto_EArchive& ar)
{
    DropArchived<uint32_t>(ar);
    DropArchived<uint32_t>(ar);
    DropArchived<bool>(ar);
}
void DropPacketIns(Session&, EmProto_EArchive& ar)
{
    DropArchived<EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchPacketIn>>(ar);
}
// The switch a session carried before switches had a list of their own.
void DropFormerSwitch(Session&, EmProto_EArchive& ar)
{
    DropArchived<uint32_t>(ar);
    DropArchived<uint32_t>(ar);
    for (int i = 0; i < 5; ++i) DropArchived<std::string>(ar);
    DropArchived<EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchPort>>(ar);
    DropArchived<uint32_t>(ar);
    DropArchived<EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchTable>>(ar);
    DropArchived<bool>(ar);
    DropArchived<bool>(ar);
    DropArchived<uint32_t>(ar);
}

}  // namespace

struct SessionRows {
    using R = Session;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::FieldClamp k103{.max = R::kMaxSetting103};
    static constexpr EmProto_eHal::FieldClamp k110{.min = 1, .max = 100000};
    static constexpr EmProto_eHal::FieldClamp k112{.min = 50, .max = 60000};

    // Written signed, read as its low 8 bits.
    static void Write121(const R& r, EmProto_EArchive& ar) { ar << static_cast<int>(r.setting121); }
    static void Read121(R& r, EmProto_EArchive& ar) { ar >> r.setting121; }

    // Each version reads its own items, then those of the versions below
    // it; the items of 4 to 9 are gone from version 10 on.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::setting107>("setting107").Archived(13).Edit(107),
        F::Member<&R::setting122>("setting122").Archived(12).Edit(122),
        F::Member<&R::setting121>("setting121").Through(&Write121, &Read121).Archived(12).Edit(121),
        F::Member<&R::setting120>("setting120").Archived(12).Edit(120),
        F::Member<&R::meters>("meters").Archived(12).Edit(R::kMeterListId),
        F::Member<&R::groups>("groups").Archived(12).Edit(R::kGroupListId),
        F::Member<&R::setting119>("setting119").Archived(11).Edit(119),
        F::Member<&R::setting118>("setting118").Archived(10).Edit(118),
        F::Hook("version 9 word", &DropWord).Archived(9, 9),
        F::Hook("version 8 words", &DropTwoWordsAndFlag).Archived(8, 9),
        F::Hook("version 7 packet-ins", &DropPacketIns).Archived(7, 9),
        F::Member<&R::setting115>("setting115").Archived(6).Edit(115),
        F::Member<&R::protocolVersion>("protocolVersion").Setter<&R::SelectVersion>().Archived(6).Edit(116),
        F::Member<&R::setting117>("setting117").Archived(6).Edit(117),
        F::Member<&R::controllerTables>("controllerTables").Archived(5).Edit(R::kControllerTableListId),
        F::Hook("former switch", &DropFormerSwitch).Archived(4, 9),
        F::Member<&R::setting110>("setting110").Archived(3).Edit(110).Clamp(k110),
        F::Member<&R::setting111>("setting111").Setter<&R::SetSetting111>().Archived(3).Edit(111),
        F::Member<&R::setting112>("setting112").Archived(3).Edit(112).Clamp(k112),
        F::Member<&R::setting113>("setting113").Archived(3).Edit(113),
        F::Member<&R::useDatapathId>("useDatapathId").Archived(2).Edit(108),
        F::Member<&R::datapathId>("datapathId").Archived(2).Edit(109),
        F::Member<&R::setting106>("setting106").Archived(1).Edit(106),
        F::Member<&R::flowRanges>("flowRanges").Archived(1).Edit(R::kFlowRangeListId),
        F::Member<&R::setting103>("setting103").Archived(1).Edit(103).Clamp(k103),
        F::Member<&R::ipAddress>("ipAddress").Archived(1).Edit(104),
        F::Member<&R::description>("description").Archived(1).Edit(105),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowSession>& ConfigOpenFlowSession::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass =
        ComponentClassRow(kReadFunction, kVersion, 1, false, "openflow/eOpenFlowSession", 210);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSession> kFields(kClass, SessionRows::kRows);
    return kFields;
}

void ConfigOpenFlowSession::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    datapathId = kDatapathIdOnRead;
    Fields().Read(*this, ar);
}

uint32_t ConfigOpenFlowSession::AddFlowRange(const ConfigOpenFlowFlowgridMatch& range)
{
    return AddCopyTo(flowRanges, range);
}
uint32_t ConfigOpenFlowSession::AddControllerTable(const ConfigOpenFlowControllerTable& table)
{
    return AddCopyTo(controllerTables, table);
}
uint32_t ConfigOpenFlowSession::AddMeter(const ConfigOpenFlowMeter& meter) { return AddCopyTo(meters, meter); }
uint32_t ConfigOpenFlowSession::AddGroup(const ConfigOpenFlowGroup& group) { return AddCopyTo(groups, group); }

void ConfigOpenFlowSession::SelectVersion(uint8_t version)
{
    if (VersionAllowed(*this, version)) protocolVersion = version;
}

void ConfigOpenFlowSession::SetSetting110(uint32_t v) { setting110 = SessionRows::k110(v); }
void ConfigOpenFlowSession::SetSetting111(uint32_t v)
{
    setting111 = EmProto_eHal::FieldClamp{.min = 1, .max = setting110 == 0 ? 1 : setting110}(v);
}
void ConfigOpenFlowSession::SetSetting112(uint32_t v) { setting112 = SessionRows::k112(v); }

}  // namespace OpenFlow
