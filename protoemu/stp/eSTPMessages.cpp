// The STP daemon's messages: the writers and readers, the size table, the
// bodies of the configuration objects as rows of fields, and the builders.
#include "eSTPMessages.h"

#include <cstring>

#include "eClientID.h"
#include "eComponentId.h"
#include "eMACAddress.h"
#include "eSTPConfigBridge.h"
#include "eSTPConfigInstances.h"

namespace STP {

namespace {

constexpr unsigned kBody = OV_STP_OFF_BODY;
constexpr unsigned B(unsigned frameOffset) { return frameOffset - kBody; }

bool Fits(const EmProto_EBlob& blob, unsigned offset, unsigned n)
{
    return offset <= blob.GetCapacity() && n <= blob.GetCapacity() - offset;
}

unsigned char* Reserve(EmProto_EBlob& blob, unsigned offset, unsigned n)
{
    if (!Fits(blob, offset, n)) return nullptr;
    if (blob.GetSize() < offset + n) blob.SetUsedSize(offset + n);
    return blob.GetData() + offset;
}

// One numeric field of a body: where, how wide, and its value.
template <class Object>
struct NumberRow {
    unsigned at;
    unsigned width;  // 1, 2 or 4
    uint32_t (*value)(const Object&);
};
template <class Object>
struct MacRow {
    unsigned at;
    const EmProto_EMACAddress& (*value)(const Object&);
};

template <class Object, std::size_t N, std::size_t M>
void WriteRows(EmProto_EBlob& blob, unsigned offset, const Object& object, const NumberRow<Object> (&numbers)[N],
               const MacRow<Object> (&macs)[M])
{
    for (const auto& row : numbers) {
        const uint32_t v = row.value(object);
        switch (row.width) {
        case 1: PutU8(blob, offset + row.at, static_cast<uint8_t>(v)); break;
        case 2: PutU16(blob, offset + row.at, static_cast<uint16_t>(v)); break;
        default: PutU32(blob, offset + row.at, v); break;
        }
    }
    for (const auto& row : macs) {
        if (row.value != nullptr) PutMac(blob, offset + row.at, row.value(object));
    }
}

using BR = ConfigBridge;
// The bridge's priorities travel as their 4-bit 802.1D/802.1s steps: the
// bridge and root priorities in units of 4096, the port priority in 16.
const NumberRow<BR> kBridgeNumbers[] = {
    {B(OV_STP_BR_HELLO), 4, [](const BR& b) { return b.GetHelloInterval(); }},
    {B(OV_STP_BR_MAX_AGE), 4, [](const BR& b) { return b.GetMaxAge(); }},
    {B(OV_STP_BR_FORWARD_DELAY), 4, [](const BR& b) { return b.GetForwardDelay(); }},
    {B(OV_STP_BR_MESSAGE_AGE), 4, [](const BR& b) { return b.GetMessageAge(); }},
    {B(OV_STP_BR_CIST_HOPS), 4, [](const BR& b) { return b.GetCistHops(); }},
    {B(OV_STP_BR_PORT_PRIORITY), 2, [](const BR& b) { return b.GetPortPriority() >> 4; }},
    {B(OV_STP_BR_PRIORITY), 2, [](const BR& b) { return b.GetBridgePriority() >> 12; }},
    {B(OV_STP_BR_ROOT_PRIORITY), 2, [](const BR& b) { return b.GetRootPriority() >> 12; }},
    {B(OV_STP_BR_MODE), 1, [](const BR& b) { return static_cast<uint32_t>(b.WireMode()); }},
    {B(OV_STP_BR_TYPE), 4, [](const BR& b) { return b.GetType(); }},
    {B(OV_STP_BR_ROOT_COST), 4, [](const BR& b) { return b.GetRootCost(); }},
    {B(OV_STP_BR_SYSTEM_ID), 2, [](const BR& b) { return b.GetBridgeSystemId(); }},
    {B(OV_STP_BR_ROOT_SYSTEM_ID), 2, [](const BR& b) { return b.GetRootSystemId(); }},
    {B(OV_STP_BR_EXT_ROOT_PRIORITY), 2, [](const BR& b) { return b.GetExternalRootPriority() >> 12; }},
    {B(OV_STP_BR_REG_ROOT_PRIORITY), 2, [](const BR& b) { return b.GetRegionalRootPriority() >> 12; }},
    {B(OV_STP_BR_EXT_ROOT_COST), 4, [](const BR& b) { return b.GetExternalRootCost(); }},
    {B(OV_STP_BR_REG_ROOT_COST), 4, [](const BR& b) { return b.GetRegionalRootCost(); }},
    {B(OV_STP_BR_MSTC_REVISION), 2, [](const BR& b) { return b.GetMstc().GetRevision(); }},
};
const MacRow<BR> kBridgeMacs[] = {
    {B(OV_STP_BR_MAC), [](const BR& b) -> const EmProto_EMACAddress& { return b.GetBridgeMAC(); }},
    {B(OV_STP_BR_ROOT_MAC), [](const BR& b) -> const EmProto_EMACAddress& { return b.GetRootMAC(); }},
    {B(OV_STP_BR_EXT_ROOT_MAC), [](const BR& b) -> const EmProto_EMACAddress& { return b.GetExternalRootMAC(); }},
    {B(OV_STP_BR_REG_ROOT_MAC), [](const BR& b) -> const EmProto_EMACAddress& { return b.GetRegionalRootMAC(); }},
};

using IF = ConfigInterface;
uint32_t InterfaceFlags(const IF& i)
{
    uint32_t flags = 0;
    if (i.IsPointToPoint()) flags |= OV_STP_IF_FLAG_P2P;
    if (i.GetJitterEnabled()) flags |= OV_STP_IF_FLAG_JITTER;
    if (i.GetMstiId() == ConfigInterface::kUnset) flags |= OV_STP_IF_FLAG_NO_MSTI;
    if (i.GetAutoPick()) flags |= OV_STP_IF_FLAG_AUTO_PICK;
    if (i.GetVlanId() == ConfigInterface::kUnset) flags |= OV_STP_IF_FLAG_NO_VLAN;
    return flags;
}
const NumberRow<IF> kInterfaceNumbers[] = {
    {B(OV_STP_IF_INTERFACE), 4, [](const IF& i) { return i.GetInterfaceId(); }},
    {B(OV_STP_IF_COST), 4, [](const IF& i) { return i.GetCost(); }},
    {B(OV_STP_IF_GAP), 4, [](const IF& i) { return i.GetGap(); }},
    {B(OV_STP_IF_FLAGS), 2, InterfaceFlags},
    {B(OV_STP_IF_JITTER), 2, [](const IF& i) { return static_cast<uint32_t>(i.GetJitterPercent()); }},
    {B(OV_STP_IF_MSTI), 4, [](const IF& i) { return i.GetMstiId(); }},
    {B(OV_STP_IF_PORT_NUMBER), 2, [](const IF& i) { return static_cast<uint32_t>(i.GetPortNumber()); }},
    {B(OV_STP_IF_VLAN), 4, [](const IF& i) { return i.GetVlanId(); }},
    {B(OV_STP_IF_PVID), 4, [](const IF& i) { return i.GetPvid(); }},
};
const MacRow<IF> kNoMacs[1] = {};

using MS = ConfigMultipleSpanningTreeInstances;
const NumberRow<MS> kEntryNumbers[] = {
    {OV_STP_EN_MSTI, 2, [](const MS& m) { return m.GetMstiId(); }},
    {OV_STP_EN_PRIORITY, 2, [](const MS& m) { return m.GetRegionalPriority() >> 12; }},
    {OV_STP_EN_START_VLAN, 2, [](const MS& m) { return m.GetFirstStartVlan(); }},
    {OV_STP_EN_ROOT_PATH_COST, 4, [](const MS& m) { return m.GetInternalRootPathCost(); }},
    {OV_STP_EN_STOP_VLAN, 2, [](const MS& m) { return m.GetFirstStopVlan(); }},
    {OV_STP_EN_HOPS, 2, [](const MS& m) { return m.GetHops(); }},
    {OV_STP_EN_PORT_PRIORITY, 2, [](const MS& m) { return m.GetPortPriority() >> 4; }},
};
const MacRow<MS> kEntryMacs[] = {
    {OV_STP_EN_MAC, [](const MS& m) -> const EmProto_EMACAddress& { return m.GetRegionalConfigMAC(); }},
};

// The bridge bodies' fixed parts by sub-type (1 to 14).
unsigned BridgeBodySize(uint8_t subType)
{
    switch (subType) {
    case kSubEnable:
    case kSubUpdate: return OV_STP_BR_BODY_FIXED;
    case kSubDisable: return OV_STP_BR_DISABLE_LEN - kBody;
    case kSubTopologyChange:
    case kSubCISTTopologyChange: return OV_STP_BR_TC_LEN - kBody;
    case kSubGetLearntInfo: return OV_STP_BR_REQ_LEN - kBody;
    default: return 0;
    }
}

unsigned InterfaceBodySize(uint8_t subType)
{
    switch (subType) {
    case kSubEnable:
    case kSubUpdate: return OV_STP_IF_LEN - kBody;
    case kSubDisable: return OV_STP_IF_DISABLE_LEN - kBody;
    case kSubGetLearntInfo: return OV_STP_IF_REQ_LEN - kBody;
    default: return 0;
    }
}

// A zero-filled buffer of the message's size and both headers; the CIST
// topology change goes under the plain topology change's sub-type.
void StartMessage(EmProto_EBlob& blob, unsigned total, uint8_t type, uint8_t subType, uint8_t port)
{
    blob.SetCapacity(total, false);
    blob.SetUsedSize(total);
    if (total != 0) blob.Fill(0, 0, total);
    PutU8(blob, OV_FRAME_OFF_KIND, OV_STP_APP);
    PutU8(blob, OV_FRAME_OFF_PORT, port);
    PutU16(blob, OV_FRAME_OFF_LENGTH, static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    PutU8(blob, OV_STP_OFF_TYPE, type);
    PutU8(blob, OV_STP_OFF_SUBTYPE, subType == kSubCISTTopologyChange ? uint8_t{kSubTopologyChange} : subType);
    PutU16(blob, OV_STP_OFF_LENGTH, static_cast<uint16_t>(total - OV_STP_OFF_BODY));
}

template <class Visit>
void ForEachEnabled(const ConfigBridge::InstanceList& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = static_cast<const ConfigMultipleSpanningTreeInstances*>(list.GetItem(it));
        if (item != nullptr && item->IsEnabled() && !visit(it->first, *item)) return;
    }
}

}  // namespace

// --- writers and readers -----------------------------------------------------------

unsigned PutU32(EmProto_EBlob& blob, unsigned offset, uint32_t value)
{
    if (unsigned char* p = Reserve(blob, offset, 4)) {
        p[0] = static_cast<unsigned char>(value >> 24);
        p[1] = static_cast<unsigned char>(value >> 16);
        p[2] = static_cast<unsigned char>(value >> 8);
        p[3] = static_cast<unsigned char>(value);
    }
    return 4;
}

unsigned PutU16(EmProto_EBlob& blob, unsigned offset, uint16_t value)
{
    if (unsigned char* p = Reserve(blob, offset, 2)) {
        p[0] = static_cast<unsigned char>(value >> 8);
        p[1] = static_cast<unsigned char>(value);
    }
    return 2;
}

unsigned PutU8(EmProto_EBlob& blob, unsigned offset, uint8_t value)
{
    if (unsigned char* p = Reserve(blob, offset, 1)) *p = value;
    return 1;
}

unsigned PutString(EmProto_EBlob& blob, unsigned offset, const std::string& text)
{
    const unsigned n = static_cast<unsigned>(text.size()) + 1;
    if (unsigned char* p = Reserve(blob, offset, n)) std::memcpy(p, text.c_str(), n);
    return n;
}

unsigned PutField(EmProto_EBlob& blob, unsigned offset, const std::string& text, unsigned field)
{
    const unsigned withNul = static_cast<unsigned>(text.size()) + 1;
    const unsigned n = withNul < field ? withNul : field;
    if (unsigned char* p = Reserve(blob, offset, n)) std::memcpy(p, text.c_str(), n);
    return field;
}

unsigned PutMac(EmProto_EBlob& blob, unsigned offset, const EmProto_EMACAddress& mac)
{
    if (unsigned char* p = Reserve(blob, offset, 6)) {
        const EmProto_EBlob& bytes = mac.GetBlob();
        std::memset(p, 0, 6);
        std::memcpy(p, bytes.GetData(), bytes.GetSize() < 6 ? bytes.GetSize() : 6);
    }
    return 6;
}

unsigned PutClient(EmProto_EBlob& blob, unsigned offset, const EmProto_eHal::EmProto_EClientID& client)
{
    if (unsigned char* p = Reserve(blob, offset, OV_STP_CLIENT_LEN)) client.Encode(p);
    return OV_STP_CLIENT_LEN;
}

unsigned GetU32(uint32_t& value, const unsigned char* buffer, unsigned offset)
{
    const unsigned char* p = buffer + offset;
    value = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    return 4;
}

unsigned GetU16(uint16_t& value, const unsigned char* buffer, unsigned offset)
{
    value = static_cast<uint16_t>((buffer[offset] << 8) | buffer[offset + 1]);
    return 2;
}

unsigned GetU8(uint8_t& value, const unsigned char* buffer, unsigned offset)
{
    value = buffer[offset];
    return 1;
}

unsigned GetMac(EmProto_EMACAddress& mac, const unsigned char* buffer, unsigned offset)
{
    mac.Assign(EmProto_EBlob(buffer + offset, 6));
    return 6;
}

// --- sizes -------------------------------------------------------------------------

unsigned BridgeMessageSize(uint8_t subType, unsigned entries)
{
    const unsigned body = BridgeBodySize(subType);
    if (body == 0) return 0;
    const bool withEntries = subType == kSubEnable || subType == kSubUpdate;
    return kBody + body + (withEntries ? OV_STP_ENTRY_LEN * entries : 0);
}

unsigned InterfaceMessageSize(uint8_t subType)
{
    const unsigned body = InterfaceBodySize(subType);
    return body == 0 ? 0 : kBody + body;
}

unsigned MstiMessageSize(uint8_t subType)
{
    switch (subType) {
    case kSubUpdate: return OV_STP_MSTI_UPDATE_LEN;
    case kSubTopologyChange: return OV_STP_MSTI_TC_LEN;
    default: return 0;
    }
}

bool IsPerVlanMode(uint32_t mode)
{
    return mode == ConfigBridge::kModePvst || mode == ConfigBridge::kModeRpvst || mode == ConfigBridge::kModePvstp;
}

unsigned CountEnabledMstis(const ConfigBridge& bridge)
{
    unsigned n = 0;
    ForEachEnabled(bridge.GetMstiList(), [&](uint32_t, const ConfigMultipleSpanningTreeInstances&) {
        ++n;
        return true;
    });
    return n;
}

unsigned CountEnabledVlans(const ConfigBridge& bridge)
{
    unsigned n = 0;
    ForEachEnabled(bridge.GetVlanList(), [&](uint32_t, const ConfigMultipleSpanningTreeInstances&) {
        ++n;
        return true;
    });
    return n;
}

uint32_t BridgeIdOf(const EmProto_eHal::ConfigComponent& item)
{
    EmProto_EComponentId path;
    item.GetIDPath(path);
    return path.GetLength() > 1 ? path.GetId(1) : 0;
}

// --- bodies ------------------------------------------------------------------------

uint8_t ConfigBridge::WireMode() const
{
    if (m_mode == kModePvstp) return m_pvstpMode == 0 ? kModePvst : kModeRpvst;
    return static_cast<uint8_t>(m_mode);
}

unsigned ConfigBridge::BodySize(uint8_t subType)
{
    return BridgeBodySize(subType);
}

unsigned ConfigBridge::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType)
{
    return EncodeBody(blob, offset, subType, EmProto_eHal::EmProto_EClientID(), OV_STP_BR_SERIES_ENTRIES);
}

unsigned ConfigBridge::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                                  const EmProto_eHal::EmProto_EClientID& client, unsigned entries)
{
    PutU32(blob, offset, GetLocalId());
    switch (subType) {
    case kSubDisable: return BodySize(subType);
    case kSubTopologyChange: PutU32(blob, offset + 4, OV_STP_BR_TC_PLAIN); return BodySize(subType);
    case kSubCISTTopologyChange: PutU32(blob, offset + 4, OV_STP_BR_TC_CIST); return BodySize(subType);
    case kSubGetLearntInfo: PutClient(blob, offset + 4, client); return BodySize(subType);
    case kSubEnable:
    case kSubUpdate: break;
    default: return 0;
    }
    WriteRows(blob, offset, *this, kBridgeNumbers, kBridgeMacs);
    if (m_autoPickBridgeMAC) m_flags |= OV_STP_BR_FLAG_AUTO_MAC;
    PutU8(blob, offset + B(OV_STP_BR_FLAGS), m_flags);
    PutField(blob, offset + B(OV_STP_BR_MSTC_NAME), m_mstc.GetConfigurationName(), OV_STP_BR_MSTC_NAME_LEN);
    unsigned count = 0;
    unsigned at = offset + OV_STP_BR_BODY_FIXED;
    if (m_mode == kModeMstp) {
        ForEachEnabled(m_mstis, [&](uint32_t, const ConfigMultipleSpanningTreeInstances& msti) {
            if (count == OV_STP_MAX_MSTIS) return false;
            at += msti.EncodeBody(blob, at, subType);
            ++count;
            return true;
        });
    } else if (IsPerVlanMode(m_mode)) {
        // From the cursor on; it is left after the last item visited, so
        // the next message of the series goes on there.
        for (auto it = m_vlans.Begin(); it != m_vlans.End() && count < entries; ++it) {
            if (it->first < m_vlanCursor) continue;
            const auto* vlan = static_cast<const ConfigMultipleSpanningTreeInstances*>(m_vlans.GetItem(it));
            if (vlan != nullptr && vlan->IsEnabled()) {
                at += vlan->EncodeBody(blob, at, subType);
                ++count;
            }
            m_vlanCursor = it->first + 1;
        }
    }
    PutU16(blob, offset + B(OV_STP_BR_COUNT), static_cast<uint16_t>(count));
    return OV_STP_BR_BODY_FIXED + OV_STP_ENTRY_LEN * count;
}

unsigned ConfigInterface::BodySize(uint8_t subType)
{
    return InterfaceBodySize(subType);
}

unsigned ConfigInterface::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                                     const std::string& description) const
{
    return EncodeBody(blob, offset, subType, description, EmProto_eHal::EmProto_EClientID());
}

unsigned ConfigInterface::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                                     const std::string& description,
                                     const EmProto_eHal::EmProto_EClientID& client) const
{
    const unsigned size = BodySize(subType);
    if (size == 0) return 0;
    PutU32(blob, offset + B(OV_STP_IF_BRIDGE), BridgeIdOf(*this));
    PutU32(blob, offset + B(OV_STP_IF_ID), GetLocalId());
    if (subType == kSubGetLearntInfo) {
        PutClient(blob, offset + B(OV_STP_IF_REQ_CLIENT), client);
    } else if (subType != kSubDisable) {
        WriteRows(blob, offset, *this, kInterfaceNumbers, kNoMacs);
        PutField(blob, offset + B(OV_STP_IF_DESCRIPTION), description, OV_STP_IF_DESCRIPTION_LEN);
    }
    return size;
}

unsigned ConfigMultipleSpanningTreeInstances::BodySize(uint8_t subType)
{
    switch (subType) {
    case kSubEnable:
    case kSubUpdate: return OV_STP_ENTRY_LEN;
    case kSubTopologyChange: return OV_STP_MSTI_TC_LEN - OV_STP_OFF_BODY;
    default: return 0;
    }
}

unsigned ConfigMultipleSpanningTreeInstances::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType) const
{
    const unsigned size = BodySize(subType);
    if (size == 0) return 0;
    PutU32(blob, offset + OV_STP_EN_BRIDGE, BridgeIdOf(*this));
    PutU32(blob, offset + OV_STP_EN_ID, GetLocalId());
    if (subType != kSubTopologyChange) WriteRows(blob, offset, *this, kEntryNumbers, kEntryMacs);
    return size;
}

unsigned ConfigMSTIVLANRanges::EncodeBody(EmProto_EBlob& blob, unsigned offset) const
{
    PutU16(blob, offset, static_cast<uint16_t>(m_startVlan));
    PutU16(blob, offset + 2, static_cast<uint16_t>(m_stopVlan));
    return 4;
}

unsigned ConfigMSTCMSTI::BodySize(uint8_t subType)
{
    switch (subType) {
    case kSubEnable: return 12;
    case kSubDisable: return 8;
    default: return 0;
    }
}

unsigned ConfigMSTCMSTI::EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                                    const std::string& text) const
{
    if (BodySize(subType) == 0) return 0;
    unsigned n = PutU32(blob, offset, BridgeIdOf(*this));
    n += PutU32(blob, offset + n, GetLocalId());
    if (subType == kSubEnable) {
        n += PutU32(blob, offset + n, m_mstiId);
        n += PutString(blob, offset + n, text);
    }
    return n;
}

// --- builders ----------------------------------------------------------------------

unsigned BuildBridgeMessage(EmProto_EBlob& blob, uint8_t subType, ConfigBridge& bridge,
                            const EmProto_eHal::EmProto_EClientID& client, uint8_t port, unsigned entries)
{
    unsigned count = 0;
    if (subType == kSubEnable || subType == kSubUpdate) {
        if (bridge.GetMode() == ConfigBridge::kModeMstp) {
            const unsigned mstis = CountEnabledMstis(bridge);
            count = mstis < OV_STP_MAX_MSTIS ? mstis : OV_STP_MAX_MSTIS;
        } else if (IsPerVlanMode(bridge.GetMode())) {
            // What is left from the cursor, at most `entries`.
            unsigned left = 0;
            ForEachEnabled(bridge.GetVlanList(), [&](uint32_t id, const ConfigMultipleSpanningTreeInstances&) {
                if (id >= bridge.GetVlanCursor()) ++left;
                return left < entries;
            });
            count = left;
        }
    }
    const unsigned total = BridgeMessageSize(subType, count);
    if (total == 0) {
        blob.SetSize(0);
        return 0;
    }
    StartMessage(blob, total, kBridgeMessage, subType, port);
    bridge.EncodeBody(blob, kBody, subType, client, count);
    return blob.GetSize();
}

unsigned BuildBridgeMessage(EmProto_EBlob& blob, uint8_t subType, ConfigBridge& bridge, uint8_t port,
                            unsigned entries)
{
    return BuildBridgeMessage(blob, subType, bridge, EmProto_eHal::EmProto_EClientID(), port, entries);
}

unsigned BuildInterfaceMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigInterface& iface,
                               const std::string& description, const EmProto_eHal::EmProto_EClientID& client,
                               uint8_t port)
{
    const unsigned total = InterfaceMessageSize(subType);
    if (total == 0) {
        blob.SetSize(0);
        return 0;
    }
    StartMessage(blob, total, kInterfaceMessage, subType, port);
    iface.EncodeBody(blob, kBody, subType, description, client);
    return blob.GetSize();
}

unsigned BuildInterfaceMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigInterface& iface,
                               const std::string& description, uint8_t port)
{
    return BuildInterfaceMessage(blob, subType, iface, description, EmProto_eHal::EmProto_EClientID(), port);
}

unsigned BuildMstiMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigMultipleSpanningTreeInstances& msti,
                          uint8_t port)
{
    const unsigned total = MstiMessageSize(subType);
    if (total == 0) {
        blob.SetSize(0);
        return 0;
    }
    StartMessage(blob, total, kMstiMessage, subType, port);
    msti.EncodeBody(blob, kBody, subType);
    return blob.GetSize();
}

std::vector<EmProto_EBlob> BuildVlanSeries(uint8_t subType, ConfigBridge& bridge, uint8_t port, unsigned& dropped)
{
    const unsigned perMessage = OV_STP_BR_SERIES_ENTRIES;
    bridge.SetVlanCursor(0);
    unsigned n = CountEnabledVlans(bridge);
    dropped = n > OV_STP_MAX_VLANS ? n - OV_STP_MAX_VLANS : 0;
    n -= dropped;
    std::vector<EmProto_EBlob> series;
    if (n == 0) return series;
    EmProto_EBlob message;
    if (n < perMessage) {
        bridge.SetFlags(OV_STP_BR_FLAG_FIRST);
        BuildBridgeMessage(message, subType, bridge, port, n);
        series.push_back(message);
        return series;
    }
    const unsigned full = n / perMessage;
    for (unsigned k = 0; k < full; ++k) {
        const unsigned after = n - perMessage * (k + 1);
        uint8_t flags = k == 0 ? OV_STP_BR_FLAG_FIRST : 0;
        if (after > perMessage) flags |= OV_STP_BR_FLAG_MORE;
        bridge.SetFlags(flags);
        BuildBridgeMessage(message, subType, bridge, port, perMessage);
        series.push_back(message);
    }
    if (n % perMessage != 0) {
        bridge.SetFlags(0);
        BuildBridgeMessage(message, subType, bridge, port, n % perMessage);
        series.push_back(message);
    }
    return series;
}

}  // namespace STP
