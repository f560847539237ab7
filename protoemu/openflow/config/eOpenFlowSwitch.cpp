#include "eOpenFlowSwitch.h"

#include <algorithm>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowUtil.h"

namespace OpenFlow {

namespace {

using Switch = ConfigOpenFlowSwitch;
using EmProto_eHal::FieldClamp;

constexpr FieldClamp kSetting102{.max = 4295};
constexpr FieldClamp kSetting119{.max = 65535};
constexpr FieldClamp kSetting126{.min = 1, .max = 600};
constexpr FieldClamp kSetting155{.min = 1, .max = 4092};
constexpr FieldClamp kInterval{.min = 50, .max = 1000};
// Bit 4 of the OpenFlow switch capabilities is reserved.
constexpr uint32_t kReservedCapability = 1u << 4;
// The description lengths the switch keeps: manufacturer, hardware,
// software and datapath as ofp_desc's 256 bytes, the serial number as 32.
constexpr size_t kDescriptionLength = 255;
constexpr size_t kSerialNumberLength = 31;

void DropControllerTables(Switch&, EmProto_EArchive& ar)
{
    DropArchived<EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowControllerTable>>(ar);
}
void DropWordsAndFlag(Switch&, EmProto_EArchive& ar)
{
    for (int i = 0; i < 3; ++i) DropArchived<uint32_t>(ar);
    DropArchived<bool>(ar);
}
void DropFlag(Switch&, EmProto_EArchive& ar) { DropArchived<bool>(ar); }
void DropFlowRanges(Switch&, EmProto_EArchive& ar)
{
    DropArchived<bool>(ar);
    DropArchived<EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowFlowgridMatch>>(ar);
}
// A former field, written as 0 and read and dropped.
void WriteFormerWord(const Switch&, EmProto_EArchive& ar) { ar << 0u; }
void DropFormerWord(Switch&, EmProto_EArchive& ar) { DropArchived<uint32_t>(ar); }

constexpr FieldClamp Max(unsigned mask) { return FieldClamp{.max = Switch::kMaskMax[mask]}; }

constexpr const char* kMaskTextNames[Switch::kMaskCount] = {
    "packetInMaskMasterText", "portStatusMaskMasterText", "flowRemovedMaskMasterText",
    "packetInMaskSlaveText",  "portStatusMaskSlaveText",  "flowRemovedMaskSlaveText",
    "groupTypesText",         "groupCapabilitiesText",    "meterBandTypesText",
    "meterCapabilitiesText",
};
constexpr uint32_t kFirstMaskText = 135;


template <unsigned I>
constexpr EmProto_eHal::ConfigField<Switch> MaskTextRow()
{
    return IndexedEditRow<Switch, &Switch::GetMaskText, &Switch::SetMaskFromText, I>(kMaskTextNames[I],
                                                                                    kFirstMaskText);
}

}  // namespace

struct SwitchRows {
    using R = Switch;
    using F = EmProto_eHal::ConfigRows<R>;
    // Versions 1 to 9 carried one channel as its remote address.
    static void ReadChannelAddress(R& s, EmProto_EArchive& ar)
    {
        EmProto_EIPAddress address;
        ar >> address;
        ConfigOpenFlowSwitchOFChannel channel;
        channel.SetRemoteAddress(address);
        channel.SetDescription(R::kDefaultChannelDescription);
        channel.SetName(R::kDefaultChannelName);
        channel.ConfigComponent::SetEnabled(s.IsEnabled());
        AddCopyTo(s.channels, channel);
    }

    // The blocks from the newest version's down; a version reads those its
    // range holds, in this order.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::unlimitedPacketInCount>("unlimitedPacketInCount")
            .Setter<&R::SetUnlimitedPacketInCount>()
            .Archived(17)
            .Edit(158),
        F::Member<&R::setting155>("setting155").Archived(16).Edit(155).Clamp(kSetting155),
        F::Member<&R::setting157>("setting157").Archived(15).Edit(157),
        F::Member<&R::groupFeatures>("groupFeatures").Archived(15).Edit(R::kGroupFeatureListId),
        F::Member<&R::packetInMaskMaster>("packetInMaskMaster").Archived(15).Edit(145).Clamp(Max(R::kPacketInMaster)),
        F::Member<&R::portStatusMaskMaster>("portStatusMaskMaster")
            .Archived(15)
            .Edit(146)
            .Clamp(Max(R::kPortStatusMaster)),
        F::Member<&R::flowRemovedMaskMaster>("flowRemovedMaskMaster")
            .Archived(15)
            .Edit(147)
            .Clamp(Max(R::kFlowRemovedMaster)),
        F::Member<&R::packetInMaskSlave>("packetInMaskSlave").Archived(15).Edit(148).Clamp(Max(R::kPacketInSlave)),
        F::Member<&R::portStatusMaskSlave>("portStatusMaskSlave")
            .Archived(15)
            .Edit(149)
            .Clamp(Max(R::kPortStatusSlave)),
        F::Member<&R::flowRemovedMaskSlave>("flowRemovedMaskSlave")
            .Archived(15)
            .Edit(150)
            .Clamp(Max(R::kFlowRemovedSlave)),
        F::Member<&R::groupTypes>("groupTypes").Archived(15).Edit(151).Clamp(Max(R::kGroupTypes)),
        F::Member<&R::groupCapabilities>("groupCapabilities").Archived(15).Edit(152).Clamp(Max(R::kGroupCapabilities)),
        F::Member<&R::meterBandTypes>("meterBandTypes").Archived(15).Edit(154).Clamp(Max(R::kMeterBandTypes)),
        F::Member<&R::meterCapabilities>("meterCapabilities").Archived(15).Edit(153).Clamp(Max(R::kMeterCapabilities)),
        F::Member<&R::maxBands>("maxBands").Archived(15).Edit(132),
        F::Member<&R::maxColor>("maxColor").Archived(15).Edit(133),
        F::Member<&R::maxMeters>("maxMeters").Archived(15).Edit(134),
        F::Member<&R::setting131>("setting131").Archived(14).Edit(131),
        F::Member<&R::setting129>("setting129").Setter<&R::SetSetting129>().Archived(12).Edit(129),
        F::Member<&R::setting130>("setting130").Archived(12).Edit(130),
        F::Hook("former word", &DropFormerWord, &WriteFormerWord).Archived(12),
        F::Member<&R::channels>("channels").Archived(11).Edit(R::kChannelListId),
        F::Member<&R::setting126>("setting126").Archived(9).Edit(126).Clamp(kSetting126),
        F::Member<&R::packetInCount>("packetInCount").Setter<&R::SetPacketInCount>().Archived(8).Edit(124),
        F::Member<&R::packetInIntervalMs>("packetInIntervalMs").Archived(8).Edit(125).Clamp(kInterval),
        F::Member<&R::limitPacketInCount>("limitPacketInCount")
            .Setter<&R::SetLimitPacketInCount>()
            .Archived(8)
            .Edit(127),
        F::Member<&R::packetIns>("packetIns").Archived(7).Edit(R::kPacketInListId),
        F::Member<&R::setting120>("setting120").Archived(6).Edit(120),
        F::Member<&R::protocolVersion>("protocolVersion").Setter<&R::SelectVersion>().Archived(6).Edit(121),
        F::Member<&R::setting122>("setting122").Archived(6).Edit(122),
        F::Hook("controller tables", &DropControllerTables).Archived(5, 9),
        F::Member<&R::capabilities>("capabilities").Archived(4).Edit(117),
        F::Member<&R::actions>("actions").Archived(4).Edit(118),
        F::Member<&R::manufacturerDescription>("manufacturerDescription")
            .Setter<&R::SetManufacturerDescription>()
            .Archived(4)
            .Edit(107),
        F::Member<&R::hardwareDescription>("hardwareDescription")
            .Setter<&R::SetHardwareDescription>()
            .Archived(4)
            .Edit(108),
        F::Member<&R::softwareDescription>("softwareDescription")
            .Setter<&R::SetSoftwareDescription>()
            .Archived(4)
            .Edit(109),
        F::Member<&R::serialNumber>("serialNumber").Setter<&R::SetSerialNumber>().Archived(4).Edit(110),
        F::Member<&R::datapathDescription>("datapathDescription")
            .Setter<&R::SetDatapathDescription>()
            .Archived(4)
            .Edit(111),
        F::Member<&R::ports>("ports").Archived(4).Edit(R::kPortListId),
        F::Member<&R::packetInCountLimit>("packetInCountLimit")
            .Setter<&R::SetPacketInCountLimit>()
            .Archived(4)
            .Edit(113),
        F::Member<&R::tables>("tables").Archived(4).Edit(R::kTableListId),
        F::Member<&R::setting114>("setting114").Setter<&R::SetSetting114>().Archived(4).Edit(114),
        F::Member<&R::setting115>("setting115").Archived(4).Edit(115),
        F::Member<&R::setting119>("setting119").Archived(4).Edit(119).Clamp(kSetting119),
        F::Hook("former words", &DropWordsAndFlag).Archived(3, 9),
        F::Hook("former flag", &DropFlag).Archived(2, 9),
        F::Member<&R::datapathId>("datapathId").Archived(2).Edit(104),
        F::Hook("former flow ranges", &DropFlowRanges).Archived(1, 9),
        F::Member<&R::setting102>("setting102").Archived(1).Edit(102).Clamp(kSetting102),
        F::Hook("channel address", &ReadChannelAddress).Archived(1, 9),
        F::Member<&R::description>("description").Archived(1).Edit(103),
        F::Edited<&R::SetCapabilitiesFromText>("capabilitiesText").Edit(105),
        F::Edited<&R::SetActionsFromText>("actionsText").Edit(106),
        MaskTextRow<0>(), MaskTextRow<1>(), MaskTextRow<2>(), MaskTextRow<3>(), MaskTextRow<4>(),
        MaskTextRow<5>(), MaskTextRow<6>(), MaskTextRow<7>(), MaskTextRow<8>(), MaskTextRow<9>(),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitch>& ConfigOpenFlowSwitch::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass =
        ComponentClassRow(kReadFunction, kVersion, 1, false, "openflow/eOpenFlowSwitch", 274);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSwitch> kFields(kClass, SwitchRows::kRows, &AfterRead);
    return kFields;
}

void ConfigOpenFlowSwitch::SerializeIn(EmProto_EArchive& ar)
{
    // The reset before a read: no actions, setting114 off, no manufacturer,
    // setting155 as it was.
    const uint16_t kept155 = setting155;
    Reset();
    setting155 = kept155;
    actions = 0;
    setting114 = false;
    manufacturerDescription.clear();
    Fields().Read(*this, ar);
}

void ConfigOpenFlowSwitch::AfterRead(ConfigOpenFlowSwitch& s, unsigned version)
{
    // Up to version 12 the capabilities lacked bit 5 (OFPC_GROUP_STATS):
    // the bits from 5 up move one place up.
    if (version >= 4 && version <= 12) {
        s.capabilities = (s.capabilities & 0x1F) | ((s.capabilities >> 5) << 6);
    }
    s.packetInIntervalMs = kInterval(s.packetInIntervalMs);
    s.EnsureGroupFeatures();
}

uint32_t ConfigOpenFlowSwitch::AddPort(const ConfigOpenFlowSwitchPort& port) { return AddCopyTo(ports, port); }

bool ConfigOpenFlowSwitch::ModifyPort(uint32_t id, const ConfigOpenFlowSwitchPort& port)
{
    ConfigOpenFlowSwitchPort* stored = ports.GetByID(id);
    if (stored == nullptr) return false;
    *stored = port;
    stored->SetLocalId(id);
    return true;
}

uint32_t ConfigOpenFlowSwitch::AddPacketIn(const ConfigOpenFlowSwitchPacketIn& packetIn)
{
    return AddCopyTo(packetIns, packetIn, kMaxPacketIns);
}

bool ConfigOpenFlowSwitch::ModifyPacketIn(uint32_t id, const ConfigOpenFlowSwitchPacketIn& packetIn)
{
    ConfigOpenFlowSwitchPacketIn* stored = packetIns.GetByID(id);
    if (stored == nullptr) return false;
    *stored = packetIn;
    stored->SetLocalId(id);
    return true;
}

uint32_t ConfigOpenFlowSwitch::AddTable(const ConfigOpenFlowSwitchTable& table)
{
    if (GetTableCount(0) >= kMaxTables) return 0;
    return AddCopyTo(tables, table);
}

uint32_t ConfigOpenFlowSwitch::AddChannel(const ConfigOpenFlowSwitchOFChannel& channel)
{
    return AddCopyTo(channels, channel);
}

uint32_t ConfigOpenFlowSwitch::AddGroupFeature(const ConfigOpenFlowSwitchGroupFeature& feature)
{
    return AddCopyTo(groupFeatures, feature, kMaxGroupFeatures);
}

const ConfigOpenFlowSwitchGroupFeature* ConfigOpenFlowSwitch::FindGroupFeature(uint8_t type) const
{
    for (auto it = groupFeatures.Begin(); it != groupFeatures.End(); ++it) {
        const ConfigOpenFlowSwitchGroupFeature* f = groupFeatures.GetItem(it);
        if (f != nullptr && f->GetGroupTypeBit() == type) return f;
    }
    return nullptr;
}

namespace {

template <class List>
unsigned long long CountRows(const List& list, uint32_t excludeId)
{
    unsigned long long total = 0;
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (excludeId != 0 && list.GetIDAt(it) == excludeId) continue;
        if (const auto* row = list.GetItem(it)) total += row->GetCount();
    }
    return total;
}

}  // namespace

unsigned long long ConfigOpenFlowSwitch::GetPortCount(uint32_t excludeId) const { return CountRows(ports, excludeId); }
unsigned long long ConfigOpenFlowSwitch::GetTableCount(uint32_t excludeId) const
{
    return CountRows(tables, excludeId);
}

unsigned ConfigOpenFlowSwitch::CountEnabledPacketIns() const
{
    unsigned n = 0;
    for (auto it = packetIns.Begin(); it != packetIns.End(); ++it) {
        const ConfigOpenFlowSwitchPacketIn* p = packetIns.GetItem(it);
        if (p != nullptr && p->IsEnabled()) ++n;
    }
    return n;
}

uint32_t ConfigOpenFlowSwitch::PacketInRate(uint32_t count, uint32_t intervalMs, bool active)
{
    if (!active || count == 0 || intervalMs == 0) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{count} * 1000 / intervalMs, 0xFFFFFFFFull));
}
uint32_t ConfigOpenFlowSwitch::GetPacketInRate() const { return GetPacketInRate(packetInCount, packetInIntervalMs); }
uint32_t ConfigOpenFlowSwitch::GetPacketInRate(bool active) const
{
    return PacketInRate(packetInCount, packetInIntervalMs, active);
}
uint32_t ConfigOpenFlowSwitch::GetPacketInRate(uint32_t count, uint32_t intervalMs) const
{
    return PacketInRate(count, intervalMs, CountEnabledPacketIns() != 0);
}

bool ConfigOpenFlowSwitch::IsInSwitchRole() const
{
    const OpenFlowDeviceOwner* device = DeviceOwnerOf(*this);
    return device != nullptr && device->GetRole() == 1;
}

void ConfigOpenFlowSwitch::SelectVersion(uint8_t version)
{
    if (VersionAllowed(*this, version)) protocolVersion = version;
}

void ConfigOpenFlowSwitch::EnsureGroupFeatures()
{
    for (const GroupTypeName& type : kGroupTypeNames) {
        if ((groupTypes & type.typeBit) == 0 || FindGroupFeature(type.typeBit) != nullptr) continue;
        ConfigOpenFlowSwitchGroupFeature feature;
        feature.SetGroupTypeBit(type.typeBit);
        feature.SetName(type.name);
        feature.SetDescription(type.name);
        AddCopyTo(groupFeatures, feature);
    }
}

void ConfigOpenFlowSwitch::SetCapabilitiesFromText(const std::string& text)
{
    capabilities = static_cast<uint32_t>(BitsFromLines(text)) & ~kReservedCapability;
}
void ConfigOpenFlowSwitch::SetActionsFromText(const std::string& text)
{
    actions = static_cast<uint32_t>(BitsFromLines(text));
}

uint8_t& ConfigOpenFlowSwitch::MaskField(unsigned mask)
{
    uint8_t* const fields[kMaskCount] = {
        &packetInMaskMaster, &portStatusMaskMaster, &flowRemovedMaskMaster, &packetInMaskSlave, &portStatusMaskSlave,
        &flowRemovedMaskSlave, &groupTypes, &groupCapabilities, &meterBandTypes, &meterCapabilities,
    };
    return *fields[mask < kMaskCount ? mask : 0];
}
void ConfigOpenFlowSwitch::SetMask(unsigned mask, uint8_t value)
{
    if (mask < kMaskCount) MaskField(mask) = std::min(value, kMaskMax[mask]);
}
uint8_t ConfigOpenFlowSwitch::GetMask(unsigned mask) const
{
    return mask < kMaskCount ? const_cast<ConfigOpenFlowSwitch*>(this)->MaskField(mask) : 0;
}
void ConfigOpenFlowSwitch::SetMaskFromText(unsigned mask, const std::string& text)
{
    SetMask(mask, static_cast<uint8_t>(std::min<unsigned long long>(BitsFromLines(text) & 0xFF, 0xFF)));
}
std::string ConfigOpenFlowSwitch::GetMaskText(unsigned mask) const { return MaskText(GetMask(mask)); }

void ConfigOpenFlowSwitch::SetManufacturerDescription(const std::string& text)
{
    manufacturerDescription = text.substr(0, kDescriptionLength);
}
void ConfigOpenFlowSwitch::SetHardwareDescription(const std::string& text)
{
    hardwareDescription = text.substr(0, kDescriptionLength);
}
void ConfigOpenFlowSwitch::SetSoftwareDescription(const std::string& text)
{
    softwareDescription = text.substr(0, kDescriptionLength);
}
void ConfigOpenFlowSwitch::SetSerialNumber(const std::string& text)
{
    serialNumber = text.substr(0, kSerialNumberLength);
}
void ConfigOpenFlowSwitch::SetDatapathDescription(const std::string& text)
{
    datapathDescription = text.substr(0, kDescriptionLength);
}

void ConfigOpenFlowSwitch::ReapplyPacketInLimit()
{
    if (packetInCount > packetInCountLimit) {
        packetInCount = packetInCountLimit;
    } else if (packetInCount == 0) {
        packetInCount = 1;
    }
}

void ConfigOpenFlowSwitch::SetPacketInCountLimit(uint32_t limit)
{
    packetInCountLimit = limit;
    if (!unlimitedPacketInCount) ReapplyPacketInLimit();
}

void ConfigOpenFlowSwitch::SetPacketInCount(uint32_t count)
{
    if (unlimitedPacketInCount) {
        packetInCount = FieldClamp{.min = 1, .max = kMaxPacketInCount}(count);
        return;
    }
    packetInCount = count > packetInCountLimit ? packetInCountLimit : (count == 0 ? 1 : count);
    ReapplyPacketInLimit();
}

void ConfigOpenFlowSwitch::SetPacketInIntervalMs(uint32_t ms) { packetInIntervalMs = kInterval(ms); }
void ConfigOpenFlowSwitch::SetSetting126(uint32_t v) { setting126 = kSetting126(v); }
void ConfigOpenFlowSwitch::SetSetting155(uint16_t v) { setting155 = kSetting155(v); }

void ConfigOpenFlowSwitch::SetSetting114(bool on)
{
    setting114 = on;
    if (on) setting129 = false;
}
void ConfigOpenFlowSwitch::SetSetting129(bool on)
{
    setting129 = on;
    if (on) setting114 = false;
}
void ConfigOpenFlowSwitch::SetLimitPacketInCount(bool on)
{
    limitPacketInCount = on;
    if (!on) return;
    unlimitedPacketInCount = false;
    ReapplyPacketInLimit();
}
void ConfigOpenFlowSwitch::SetUnlimitedPacketInCount(bool on)
{
    unlimitedPacketInCount = on;
    if (on) limitPacketInCount = false;
}

}  // namespace OpenFlow
