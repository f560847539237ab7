#include "eIPAddressTable.h"

#include <vector>

#include "eArchive.h"
#include "eWireBytes.h"

namespace {

EmProto_EIPAddress IPv4Of(uint32_t value)
{
    unsigned char bytes[4];
    EmProto_Wire::Store32(bytes, value);
    EmProto_EIPAddress address;
    address.Set(bytes, 4u, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

}  // namespace

// ---------------------------------------------------------------------------
// ISL settings

EmProto_EISLIPAddressTableItemProperties& EmProto_EISLIPAddressTableItemProperties::operator=(
    const EmProto_EISLIPAddressTableItemProperties& other)
{
    if (this != &other) {
        m_enabled = other.m_enabled;
        m_vlanMode = other.m_vlanMode;
        m_vlanId = other.m_vlanId;
        m_userPriority = other.m_userPriority;
        m_bpduFlag = other.m_bpduFlag;
        m_index = other.m_index;
    }
    return *this;
}

uint16_t EmProto_EISLIPAddressTableItemProperties::GetVlanIdFor(uint16_t n) const
{
    if (m_vlanMode != 0) {
        return m_vlanId;
    }
    const uint16_t id = static_cast<uint16_t>(m_vlanId + n);
    return id > 4095 ? 4095 : id;
}

void EmProto_EISLIPAddressTableItemProperties::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_enabled << m_vlanMode << m_vlanId << m_userPriority << m_bpduFlag
       << m_index;
}

void EmProto_EISLIPAddressTableItemProperties::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EISLIPAddressTableItemProperties::SerializeIn");
    }
    ar >> m_enabled >> m_vlanMode >> m_vlanId >> m_userPriority >> m_bpduFlag >> m_index;
}

// ---------------------------------------------------------------------------
// Rows

EmProto_EIPAddressTableItem& EmProto_EIPAddressTableItem::operator=(const EmProto_EIPAddressTableItem& other)
{
    if (this != &other) {
        m_enabled = other.m_enabled;
        m_range = other.m_range;
        m_macRange = other.m_macRange;
        m_gateway = other.m_gateway;
        m_useGateway = other.m_useGateway;
        m_network = other.m_network;
        m_useNetwork = other.m_useNetwork;
        m_isl = other.m_isl;
        m_vlan = other.m_vlan;
        m_flag = other.m_flag;
        m_atmEncapsulation = other.m_atmEncapsulation;
        m_atmMode = other.m_atmMode;
        m_atmVpi = other.m_atmVpi;
        m_atmVci = other.m_atmVci;
    }
    return *this;
}

void EmProto_EIPAddressTableItem::Reset()
{
    m_enabled = false;
    m_range.Reset();
    m_macRange.Reset();
    m_gateway.Reset();
    m_useGateway = false;
    m_network = EmProto_EIPMaskedAddress();
    m_useNetwork = false;
    m_isl.Reset();
    m_vlan = EmProto_EVLANIPAddressTableItemProperties();
    m_flag = false;
    m_atmEncapsulation = 1;
    m_atmMode = 1;
    m_atmVpi = 0;
    m_atmVci = 32;
}

bool EmProto_EIPAddressTableItem::GetMacForAddress(const EmProto_EIPAddress& ip, EmProto_EMACAddress& out) const
{
    out = m_macRange.GetStart();
    if (m_macRange.GetMode() == EmProto_EMACAddressRange::kManyToOne) {
        return true;
    }
    const uint32_t start = EmProto_Wire::Load32(m_range.GetStart().GetAddressBytes());
    const uint32_t address = EmProto_Wire::Load32(ip.GetAddressBytes());
    if (address < start || !(address < start + m_range.GetCount())) {
        return false;
    }
    if (out.GetBlob().GetSize() < EmProto_EMACAddress::kLength) {
        return true;
    }
    // The i-th MAC of the range: start plus i steps, so a range that steps
    // by more than one keeps its addresses apart.
    out = m_macRange.GetAddressAt(address - start);
    out = EmProto_EBlob(out.GetBlob());  // exactly 6 bytes
    return true;
}

void EmProto_EIPAddressTableItem::KeepFirst(unsigned int n)
{
    m_range.SetCount(n);
    m_macRange.SetCount(n);
}

void EmProto_EIPAddressTableItem::KeepLast(unsigned int n)
{
    const uint32_t start = EmProto_Wire::Load32(m_range.GetStart().GetAddressBytes());
    const EmProto_EIPAddress first = IPv4Of(start + m_range.GetCount() - n);
    EmProto_EMACAddress mac;
    GetMacForAddress(first, mac);
    m_range.SetStart(first);
    m_range.SetCount(n);
    m_macRange.SetStart(mac);
    m_macRange.SetCount(n);
}

std::string EmProto_EIPAddressTableItem::HeaderLine()
{
    return "IP From:  IP To:  Use Network Number:  NetworkNumber:  NetworkNumber: Network Mask: MAC Mode: Src MAC "
           "Address From: Src Mac Address Count: VLAN        ISL           \n";
}

std::string EmProto_EIPAddressTableItem::RowLine() const
{
    const uint32_t start = EmProto_Wire::Load32(m_range.GetStart().GetAddressBytes());
    std::string line;
    line += m_range.GetStart().ToString() + "\t";
    line += IPv4Of(start + m_range.GetCount() - 1).ToString() + "\t";
    line += std::string(m_useNetwork ? "Yes" : "No") + "\t";
    line += GetNetworkAddress().ToString() + "\t";
    line += IPv4Of(EmProto_Wire::Load32(m_network.GetMaskBytes())).ToString() + "\t";
    line += std::string(m_macRange.GetModeText()) + "\t";
    line += m_macRange.GetStart().GetBlob().ToHexString(true) + "\t";
    line += std::to_string(m_macRange.GetCount()) + "\t";
    line += "\n";
    return line;
}

void EmProto_EIPAddressTableItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_atmEncapsulation << m_atmMode << m_atmVpi << m_atmVci << m_flag
       << m_enabled << m_gateway << m_useGateway << m_isl << m_vlan << m_useNetwork << m_network << m_range
       << m_macRange;
}

void EmProto_EIPAddressTableItem::SerializeIn(EmProto_EArchive& ar)
{
    // Each older form is a shorter tail of the current one.
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        ar >> m_atmEncapsulation >> m_atmMode >> m_atmVpi >> m_atmVci;
        [[fallthrough]];
    case kVersion2:
        ar >> m_flag;
        [[fallthrough]];
    case kVersion1:
        ar >> m_enabled;
        [[fallthrough]];
    case kVersionNoEnabled:
        ar >> m_gateway >> m_useGateway;
        [[fallthrough]];
    case kVersionNoGateway:
        ar >> m_isl >> m_vlan;
        [[fallthrough]];
    case kVersionNoEncapsulation:
        ar >> m_useNetwork >> m_network;
        [[fallthrough]];
    case kVersionRangesOnly:
        ar >> m_range >> m_macRange;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPAddressTableItem::SerializeIn");
    }
}

// ---------------------------------------------------------------------------
// The table

void EmProto_EIPAddressTable::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion);
    Base::SerializeOut(ar);
}

void EmProto_EIPAddressTable::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPAddressTable::SerializeIn");
    }
    Base::SerializeIn(ar);
}

void EmProto_EIPAddressTable::AddInterfaceAddress(const InterfaceAddress& info)
{
    if (info.address == EmProto_EIPAddress()) {
        return;
    }
    EmProto_EIPAddressTableItem row;
    EmProto_EIPAddressRange range;
    range.SetStart(info.address);
    range.SetCount(1);
    row.SetRange(range);
    EmProto_EMACAddressRange macRange;
    macRange.SetStart(info.mac);
    macRange.SetCount(1);
    macRange.SetMode(EmProto_EMACAddressRange::kOneToOne);
    row.SetMacRange(macRange);
    row.SetGateway(info.gateway);
    row.SetUseGateway(true);
    EmProto_EIPMaskedAddress network;
    network.Set(info.gateway.GetAddressBytes(), 4u, EmProto_EIPAddress::kFamilyIPv4);
    network.SetPrefixLength(info.prefixLength);
    row.SetNetwork(network);
    row.SetUseNetwork(true);
    row.SetVlanProperties(info.vlan);
    row.SetEnabled(true);
    row.SetAtmVpi(info.atmVpi);
    row.SetAtmVci(info.atmVci);
    row.SetAtmEncapsulation(info.atmEncapsulation);
    if (info.atmMode == 0 || info.atmMode == 1) {
        row.SetAtmMode(info.atmMode);
    }

    // Carve the address out of the rows that hold it.
    const uint64_t a = EmProto_Wire::Load32(info.address.GetAddressBytes());
    std::vector<EmProto_EIPAddressTableItem> replacements;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const uint64_t s = EmProto_Wire::Load32(it->first.GetStart().GetAddressBytes());
        if (a < s || a >= s + it->first.GetCount()) {
            ++it;
            continue;
        }
        const uint32_t off = static_cast<uint32_t>(a - s);
        const uint32_t n = it->second.GetRange().GetCount();
        if (n == 0 || off >= n) {
            ++it;  // the row's own range does not reach the address
            continue;
        }
        if (n > 1) {
            if (off == 0) {
                replacements.push_back(it->second);
                replacements.back().KeepLast(n - 1);
            } else if (off == n - 1) {
                replacements.push_back(it->second);
                replacements.back().KeepFirst(n - 1);
            } else {
                replacements.push_back(it->second);
                replacements.back().KeepFirst(off);
                replacements.push_back(it->second);
                replacements.back().KeepLast(n - off - 1);
            }
        }
        it = m_entries.erase(it);
    }
    for (const EmProto_EIPAddressTableItem& piece : replacements) {
        m_entries.emplace(piece.GetRange(), piece);
    }
    m_entries.emplace(row.GetRange(), row);
}
