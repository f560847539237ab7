// The switch-side messages: the emulated switch, its channels and their
// auxiliary connections, its ports and their host ranges, tables,
// packet-in generators and group features, and the host packet triggers;
// and the two archive forms every object message below an interface uses.
#include <algorithm>
#include <list>

#include "eClientID.h"
#include "eMVConfigRange.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchAuxiliaryConnection.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"

namespace OpenFlow {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

namespace {

// The switch port whose host-range list holds the host range.
const ConfigOpenFlowSwitchPort* HoldingPort(const ConfigOpenFlowSwitchHostRange& hostRange)
{
    const EmProto_eHal::ConfigComponent* list = hostRange.GetParent();
    return list != nullptr ? dynamic_cast<const ConfigOpenFlowSwitchPort*>(list->GetParent()) : nullptr;
}

}  // namespace

int OpenFlowMessageHandler::SendArchive(uint8_t code, uint8_t subCode, const char* name,
                                        const IdWords& words, std::size_t lengthAt,
                                        const EmProto_EBlob& archive, Fill fill, const void* object)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const std::size_t length = archive.GetSize();
    const std::size_t payload = lengthAt + 2 + length + OV_OF_ARCHIVE_TAIL;
    // The archive's own length word and the frame's lengths are 16 bits:
    // what they cannot state is refused, never cut.
    if (OV_FRAME_HEAD_LEN + payload > OV_FRAME_MAX) return kResultInvalidParameters;
    EFrameWriter m = NewMessage(code, subCode, payload);
    Words(m, words);
    if (fill != nullptr) fill(m, object);
    m.LE16(lengthAt, static_cast<uint16_t>(length));
    m.Put(lengthAt + 2, archive.GetData(), length);
    return Transmit(name, m);
}

int OpenFlowMessageHandler::SendChunkedArchive(uint8_t code, uint8_t subCode, const char* name,
                                               const IdWords& words, std::size_t totalAt,
                                               const EmProto_EBlob& archive)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const std::size_t total = archive.GetSize();
    int result = kResultNullPointer;
    for (std::size_t at = 0; at < total; at += OV_OF_ARCHIVE_CHUNK) {
        const std::size_t chunk = std::min<std::size_t>(total - at, OV_OF_ARCHIVE_CHUNK);
        EFrameWriter m = NewMessage(code, subCode, totalAt + 6 + chunk + OV_OF_ARCHIVE_TAIL);
        Words(m, words);
        m.LE32(totalAt, static_cast<uint32_t>(total));
        m.LE16(totalAt + 4, static_cast<uint16_t>(chunk));
        m.Put(totalAt + 6, archive.GetData() + at, chunk);
        result = Transmit(name, m);
        if (result != kResultSuccess) break;
    }
    return result;
}

int OpenFlowMessageHandler::SendSwitchMsg(const ConfigOpenFlowSwitch& sw, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const char* name = nullptr;
    std::size_t length = OV_OF_SW_DISABLE_LEN;
    switch (subCode) {
    case OV_OPENFLOW_SUB_ENABLE:
        name = "SendSwitchEnable";
        length = OV_OF_SW_ENABLE_LEN;
        break;
    case OV_OPENFLOW_SUB_DISABLE: name = "SendSwitchDisable"; break;
    case OV_OPENFLOW_SUB_CONFIG_COMPLETE: name = "SendSwitchConfigComplete"; break;
    default: return kResultUnknownSubCode;
    }
    const MessagePath path(sw);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH, subCode, length);
    Words(m, {path.Device(), path.Interface(), sw.GetLocalId()});
    if (subCode == OV_OPENFLOW_SUB_ENABLE) {
        const ConfigOpenFlowSwitch& s = sw;
        m.LE64(OV_OF_SW_DATAPATH, s.datapathId);
        m.LE32(OV_OF_SW_S113, s.packetInCountLimit);
        m.LE32(OV_OF_SW_CAPABILITIES, s.capabilities);
        m.LE32(OV_OF_SW_ACTIONS, s.GetActions());
        m.LE32(OV_OF_SW_PACKET_IN_COUNT, s.packetInCount);
        m.LE16(OV_OF_SW_S125, static_cast<uint16_t>(s.packetInIntervalMs));
        m.LE16(OV_OF_SW_S126, static_cast<uint16_t>(s.setting126));
        m.LE16(OV_OF_SW_S119, static_cast<uint16_t>(s.setting119));
        m.Byte(OV_OF_SW_S114, Flag(s.setting114));
        m.Byte(OV_OF_SW_S115, Flag(s.setting115));
        m.Byte(OV_OF_SW_PORT_COUNT, static_cast<uint8_t>(s.GetPortCount(0)));
        m.Byte(OV_OF_SW_S120, Flag(s.setting120));
        m.Byte(OV_OF_SW_S127, Flag(s.limitPacketInCount));
        m.Byte(OV_OF_SW_S129, Flag(s.setting129));
        m.LE32(OV_OF_SW_S130, s.setting130);
        m.Text(OV_OF_SW_MANUFACTURER, s.manufacturerDescription, OV_OF_SW_TEXT_LEN);
        m.Text(OV_OF_SW_HARDWARE, s.hardwareDescription, OV_OF_SW_TEXT_LEN);
        m.Text(OV_OF_SW_SOFTWARE, s.softwareDescription, OV_OF_SW_TEXT_LEN);
        m.Text(OV_OF_SW_SERIAL, s.serialNumber, OV_OF_SW_SERIAL_LEN);
        m.Text(OV_OF_SW_DATAPATH_TEXT, s.datapathDescription, OV_OF_SW_TEXT_LEN);
        m.Byte(OV_OF_SW_S131, s.setting131);
        m.Byte(OV_OF_SW_S157, static_cast<uint8_t>(s.setting157));
        m.Byte(OV_OF_SW_GROUP_CAPABILITIES, s.groupCapabilities);
        m.Byte(OV_OF_SW_GROUP_TYPES, s.groupTypes);
        m.LE32(OV_OF_SW_MAX_METERS, s.maxMeters);
        // The band types' bits 0 and 1 (drop, DSCP remark) as OpenFlow's
        // 1 << OFPMBT_DROP and 1 << OFPMBT_DSCP_REMARK.
        m.LE32(OV_OF_SW_METER_BANDS,
               ((s.meterBandTypes & 1) != 0 ? 0x02u : 0u) | ((s.meterBandTypes & 2) != 0 ? 0x04u : 0u));
        m.LE32(OV_OF_SW_METER_CAPABILITIES, s.meterCapabilities & 0xFu);
        m.Byte(OV_OF_SW_MAX_BANDS, s.maxBands);
        m.Byte(OV_OF_SW_MAX_COLOR, s.maxColor);
        m.Byte(OV_OF_SW_PACKET_IN_MASTER, s.packetInMaskMaster);
        m.Byte(OV_OF_SW_PACKET_IN_SLAVE, s.packetInMaskSlave);
        m.Byte(OV_OF_SW_PORT_STATUS_MASTER, s.portStatusMaskMaster);
        m.Byte(OV_OF_SW_PORT_STATUS_SLAVE, s.portStatusMaskSlave);
        m.Byte(OV_OF_SW_FLOW_REMOVED_MASTER, s.flowRemovedMaskMaster);
        m.Byte(OV_OF_SW_FLOW_REMOVED_SLAVE, s.flowRemovedMaskSlave);
        m.LE16(OV_OF_SW_S155, s.setting155);
        m.Byte(OV_OF_SW_S158, Flag(s.unlimitedPacketInCount));
    }
    return Transmit(name, m);
}

int OpenFlowMessageHandler::SendSwitchOFChannelMsg(const ConfigOpenFlowSwitchOFChannel& channel, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const bool enable = subCode == OV_OPENFLOW_SUB_ENABLE;
    if (!enable && subCode != OV_OPENFLOW_SUB_DISABLE) return kResultUnknownSubCode;
    const MessagePath path(channel);
    EFrameWriter m =
        NewMessage(OV_OPENFLOW_CODE_SWITCH_OF_CHANNEL, subCode, enable ? OV_OF_CH_ENABLE_LEN : OV_OF_CH_DISABLE_LEN);
    Words(m, {path.Device(), path.Interface(), path.Switch(), channel.GetLocalId()});
    if (enable) m.LE32(OV_OF_CH_ADDRESS, Ipv4Number(channel.GetRemoteAddress()));
    return Transmit(enable ? "SendSwitchOFChannelEnable" : "SendSwitchOFChannelDisable", m);
}

int OpenFlowMessageHandler::SendSwitchAuxConnectionMsg(const ConfigOpenFlowSwitchAuxiliaryConnection& connection,
                                                       uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const bool enable = subCode == OV_OPENFLOW_SUB_ENABLE;
    if (!enable && subCode != OV_OPENFLOW_SUB_DISABLE) return kResultUnknownSubCode;
    const MessagePath path(connection);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_AUX_CONNECTION, subCode,
                                enable ? OV_OF_AUX_ENABLE_LEN : OV_OF_AUX_DISABLE_LEN);
    Words(m, {path.Device(), path.Interface(), path.Switch(), path.Below(), connection.GetLocalId()});
    if (enable) {
        m.LE16(OV_OF_AUX_S103, connection.GetSetting103());
        m.Byte(OV_OF_AUX_ID, connection.GetAuxiliaryId());
        m.Byte(OV_OF_AUX_MODE, connection.GetMode());
    }
    return Transmit(enable ? "SendSwitchAuxConnectionEnable" : "SendSwitchAuxConnectionDisable", m);
}

int OpenFlowMessageHandler::SendSwitchPortMsg(const ConfigOpenFlowSwitchPort& port, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const MessagePath path(port);
    const IdWords words = {path.Device(), path.Interface(), path.Switch(), port.GetLocalId()};
    if (subCode == OV_OPENFLOW_SUB_ENABLE) {
        // The daemon gets the port without its host ranges, which follow
        // as messages of their own; the configured port stays untouched.
        ConfigOpenFlowSwitchPort copy;
        copy.CopyWithoutHostRanges(port);
        return SendChunkedArchive(OV_OPENFLOW_CODE_SWITCH_PORT, subCode, "SendSwitchPortEnable", words,
                                  OV_OF_PORT_TOTAL, ArchiveText(copy));
    }
    // Disable and set link name the port as it was enabled.
    if (subCode == OV_OPENFLOW_SUB_DISABLE) {
        EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_PORT, subCode, OV_OF_PORT_DISABLE_LEN);
        Words(m, words);
        Range(m, OV_OF_PORT_RANGE, port.GetEnabledPortNumbers());
        return Transmit("SendSwitchPortDisable", m);
    }
    if (subCode == OV_OPENFLOW_SUB_SET_LINK) {
        EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_PORT, subCode, OV_OF_PORT_LINK_LEN);
        Words(m, words);
        m.LE32(OV_OF_PORT_LINK, port.GetEnabledConfig());
        Range(m, OV_OF_PORT_LINK_RANGE, port.GetEnabledPortNumbers());
        return Transmit("SendSwitchPortSetLink", m);
    }
    return kResultUnknownSubCode;
}

int OpenFlowMessageHandler::SendSwitchTableMsg(const ConfigOpenFlowSwitchTable& table, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    if (subCode != OV_OPENFLOW_SUB_ENABLE) return kResultUnknownSubCode;
    const MessagePath path(table);
    return SendArchive(OV_OPENFLOW_CODE_SWITCH_TABLE, subCode, "SendSwitchTableEnable",
                       {path.Device(), path.Interface(), path.Switch(), table.GetLocalId()}, OV_OF_TABLE_ARCHIVE,
                       ArchiveText(table));
}

int OpenFlowMessageHandler::SendSwitchPacketInMsg(const ConfigOpenFlowSwitchPacketIn& packetIn, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const MessagePath path(packetIn);
    const IdWords words = {path.Device(), path.Interface(), path.Switch(),
                                                   packetIn.GetLocalId()};
    const char* name = nullptr;
    switch (subCode) {
    case OV_OPENFLOW_SUB_ENABLE:
        return SendArchive(OV_OPENFLOW_CODE_SWITCH_PACKET_IN, subCode, "SendSwitchPacketInEnable", words,
                           OV_OF_PIN_ARCHIVE, ArchiveText(packetIn));
    case OV_OPENFLOW_SUB_DISABLE: name = "SendSwitchPacketInDisable"; break;
    case OV_OPENFLOW_SUB_PACKET_IN_START:
    case OV_OPENFLOW_SUB_PACKET_IN_STOP:
    case OV_OPENFLOW_SUB_PACKET_IN_PAUSE: name = "SendSwitchPacketInAction"; break;
    default: return kResultUnknownSubCode;
    }
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_PACKET_IN, subCode, OV_OF_PIN_DISABLE_LEN);
    Words(m, words);
    return Transmit(name, m);
}

int OpenFlowMessageHandler::SendSwitchGroupFeatureMsg(const ConfigOpenFlowSwitchGroupFeature& feature,
                                                      uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    if (subCode != OV_OPENFLOW_SUB_ENABLE) return kResultUnknownSubCode;
    const MessagePath path(feature);
    uint32_t flags = 0;
    for (unsigned i = 0; i < ConfigOpenFlowSwitchGroupFeature::kFlagCount; ++i) {
        if (feature.GetFeatureFlag(i) != 0) flags |= 1u << i;
    }
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_GROUP_FEATURE, subCode, OV_OF_GF_ENABLE_LEN);
    Words(m, {path.Device(), path.Interface(), path.Switch(), feature.GetLocalId()});
    m.LE32(OV_OF_GF_FLAGS, flags);
    m.LE32(OV_OF_GF_S118, feature.GetSetting118());
    m.Byte(OV_OF_GF_TYPE, feature.GetGroupTypeBit());
    return Transmit("SendSwitchGroupFeatureEnable", m);
}

int OpenFlowMessageHandler::SendSwitchHostRangeMsg(const ConfigOpenFlowSwitchHostRange& hostRange, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const char* name = subCode == OV_OPENFLOW_SUB_ENABLE    ? "SendSwitchHostRangeEnable"
                       : subCode == OV_OPENFLOW_SUB_DISABLE ? "SendSwitchHostRangeDisable"
                                                            : nullptr;
    if (name == nullptr) return kResultUnknownSubCode;
    const ConfigOpenFlowSwitchPort* port = HoldingPort(hostRange);
    if (port == nullptr) return kResultNullPointer;
    const MessagePath path(hostRange);
    return SendArchive(
        OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, subCode, name,
        {path.Device(), path.Interface(), path.Switch(), hostRange.GetLocalId()}, OV_OF_HR_ARCHIVE,
        ArchiveText(hostRange),
        [](EFieldWriter& w, const void* p) {
            Range(w, OV_OF_HR_RANGE, static_cast<const ConfigOpenFlowSwitchPort*>(p)->GetPortNumbers());
        },
        port);
}

int OpenFlowMessageHandler::SendSwitchHostPacketTrigger(const EmProto_EComponentId& path, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    if (subCode != OV_OPENFLOW_SUB_HOST_CLEAR_TRIGGER) return kResultUnknownSubCode;
    const MessagePath p(path);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, subCode, OV_OF_HPT_CLEAR_LEN);
    Words(m, {p.Device(), p.Interface(), p.Switch()});
    return Transmit("SendSwitchHostPacketTrigger", m);
}

int OpenFlowMessageHandler::SendSwitchHostPacketTrigger(const EmProto_EComponentId& path,
                                                        const EmProto_eHal::EmProto_EClientID& client,
                                                        const HostRangeList& hostRanges,
                                                        const MVConfigRange& ipv4Range,
                                                        const MVConfigRange& macRange, uint32_t value,
                                                        const ESwitchHostSimulationLearnedInfoParam& parameters,
                                                        uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    if (subCode != OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER) return kResultUnknownSubCode;
    EmProto_EBlob packet;
    parameters.packet.ToBlob(packet);
    const std::size_t n = hostRanges.size();
    const std::size_t payload = OV_OF_HPT_ITEMS + OV_OF_HOST_LEN * n + packet.GetSize();
    // One byte counts the hosts and 16 bits state the packet's length.
    if (n > OV_OF_HPT_MAX_HOSTS || OV_FRAME_HEAD_LEN + payload > OV_FRAME_MAX) return kResultInvalidParameters;

    const MessagePath p(path);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, subCode, payload);
    Words(m, {p.Device(), p.Interface(), p.Switch()});
    if (uint8_t* record = m.At(OV_OF_HPT_CLIENT, EmProto_eHal::EmProto_EClientID::kRecordLength)) client.Encode(record);
    m.LE32(OV_OF_HPT_VALUE, value);
    m.LE32(OV_OF_HPT_INTERVAL, parameters.repeat ? parameters.interval : 0);
    m.LE32(OV_OF_HPT_REPEAT_COUNT, parameters.repeat ? parameters.repeatCount : 1);
    m.LE32(OV_OF_HPT_TIMEOUT, parameters.timeout);
    m.Byte(OV_OF_HPT_PACKET_KIND, parameters.SentPacketKind());
    m.Byte(OV_OF_HPT_HOSTS, static_cast<uint8_t>(n));
    m.LE16(OV_OF_HPT_TEXT_LEN, static_cast<uint16_t>(packet.GetSize()));
    for (std::size_t i = 0; i < n; ++i) {
        EFieldWriter item = m.Sub(OV_OF_HPT_ITEMS + OV_OF_HOST_LEN * i, OV_OF_HOST_LEN);
        const ConfigOpenFlowSwitchHostRange* host = hostRanges[i];
        if (host == nullptr) continue;
        if (const ConfigOpenFlowSwitchPort* port = HoldingPort(*host)) {
            Range(item, OV_OF_HOST_PORT_RANGE, port->GetPortNumbers());
        }
        const MVConfigRangeCollection& ranges = host->GetRanges();
        std::list<EDWORD> ids;
        ranges.GetRangeIds(ids);
        if (!ids.empty()) {
            item.LE32(OV_OF_HOST_COUNT, static_cast<uint32_t>(ranges.GetMVConfigRange(ids.front()).GetTotalCount()));
        }
        if (const MVConfigRange* ipv4 = ranges.FindMVConfigRange(ConfigOpenFlowSwitchHostRange::kRangeIpv4)) {
            item.Byte(OV_OF_HOST_DIRECTION, Direction(ipv4->GetRangeIncrementType()));
            Range(item, OV_OF_HOST_IPV4, *ipv4, false);
        }
        Range(item, OV_OF_HOST_ADDRESS_RANGE, ipv4Range);
        item.Byte(OV_OF_HOST_MAC_DIRECTION, Direction(macRange.GetRangeIncrementType()));
        item.LE64(OV_OF_HOST_MAC_START, macRange.GetRangeStartAsUint64());
        item.LE64(OV_OF_HOST_MAC_STEP, macRange.GetRangeStepAsUint64());
        item.LE32(OV_OF_HOST_MAC_REPEAT, static_cast<uint32_t>(macRange.GetRangeRepeat()));
        item.LE32(OV_OF_HOST_MAC_COUNT, static_cast<uint32_t>(macRange.GetRangeWrap()));
        item.LE32(OV_OF_HOST_MAC_TOTAL, static_cast<uint32_t>(macRange.GetTotalCount()));
    }
    m.Put(OV_OF_HPT_ITEMS + OV_OF_HOST_LEN * n, packet.GetData(), packet.GetSize());
    return Transmit("SendSwitchHostPacketTrigger", m);
}

}  // namespace OpenFlow
