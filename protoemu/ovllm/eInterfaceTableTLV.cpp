#include "eInterfaceTableTLV.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "eDHCPProperties.h"
#include "eDHCPv6Properties.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"

namespace EmProto_InterfaceKeys {
int InterfaceList = -1, IPv4 = -1, Name = -1, Type = -1, LayerName = -1, Mac = -1, VLAN = -1, DHCP = -1,
    DHCPv6 = -1, Enabled = -1, IPv6List = -1, ATMEncapsulation = -1, MTU = -1, ConfigBrowsingId = -1,
    VlanEnabled = -1, Id = -1, Priority = -1, VLANTCIDandTPID = -1, DHCPv4Enabled = -1, ClientId = -1,
    ServerId = -1, VendorId = -1, RenewTimer = -1, CustomTLVList = -1, CustomTLV = -1, CustomTLVType = -1,
    CustomTLVValue = -1, CustomTLVTypeValue = -1, DHCPv6Enabled = -1, IAType = -1, IAID = -1,
    Dhcpv6RenewTimer = -1, IPv4Enabled = -1, MaskLength = -1, IPAddress = -1, Gateway = -1, IPv6MaskLength = -1,
    IPv6IPAddress = -1, GreSourceIp = -1, GreDestIp = -1, GreUseChecksum = -1, GreUseSequence = -1,
    GreUseKey = -1, GreInKey = -1, GreOutKey = -1, ConnectedViaId = -1, Vpi = -1, Vci = -1, PPPHandle = -1,
    PPPSession = -1, Uid = -1, ATMMode = -1, MSS = -1, VpiMaskMode = -1, DHCPv4MaxReqs = -1, DHCPv6MaxReqs = -1;
int AtmEncapsulation[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int InterfaceTable = -1, Add = -1, Edit = -1, Remove = -1, RemoveAll = -1;
}  // namespace EmProto_InterfaceKeys

namespace K = EmProto_InterfaceKeys;

namespace {
constexpr uint32_t kUidLength = 8;  // a modified EUI-64 identifier
}  // namespace

namespace {

// Unused placeholders keep their place in the list the host receives: the
// names are registered, no record carries them.
int g_unusedAtmName[6];

}  // namespace

void RegisterInterfaceTableKeyNames()
{
    const struct {
        int* id;
        const char* name;
    } keys[] = {
        {&K::InterfaceList, "InterfaceList"},
        {&K::IPv4, "IPv4"},
        {&K::Name, "Name"},
        {&K::Type, "Type"},
        {&K::LayerName, "LayerName"},
        {&K::Mac, "Mac"},
        {&K::VLAN, "VLAN"},
        {&K::DHCP, "DHCP"},
        {&K::DHCPv6, "DHCPv6"},
        {&K::Enabled, "Enabled"},
        {&K::IPv6List, "IPv6List"},
        {&K::ATMEncapsulation, "ATMEncapsulation"},
        {&K::MTU, "MTU"},
        {&K::ConfigBrowsingId, "ConfigBrowsingId"},
        {&K::VlanEnabled, "Enabled"},
        {&K::Id, "Id"},
        {&K::Priority, "Priority"},
        {&K::VLANTCIDandTPID, "VLANTCIDandTPID"},
        {&K::DHCPv4Enabled, "DHCPv4Enabled"},
        {&K::ClientId, "ClientId"},
        {&K::ServerId, "Server Id"},
        {&K::VendorId, "Vendor Id"},
        {&K::RenewTimer, "RenewTimer"},
        {&K::CustomTLVList, "CustomTLVList"},
        {&K::CustomTLV, "CustomTLV"},
        {&K::CustomTLVType, "CustomTLVType"},
        {&K::CustomTLVValue, "CustomTLVValue"},
        {&K::CustomTLVTypeValue, "CustomTLVTypeValue"},
        {&K::DHCPv6Enabled, "DHCPv6Enabled"},
        {&K::IAType, "IA Type"},
        {&K::IAID, "IA ID"},
        {&K::Dhcpv6RenewTimer, "RenewTimer"},
        {&K::IPv4Enabled, "Enabled"},
        {&K::MaskLength, "MaskLength"},
        {&K::IPAddress, "IPAddress"},
        {&K::Gateway, "Gateway"},
        {&K::IPv6MaskLength, "MaskLength"},
        {&K::IPv6IPAddress, "IPAddress"},
        {&K::GreSourceIp, "GreSourceIp"},
        {&K::GreDestIp, "GreDestIp"},
        {&K::GreUseChecksum, "GreUseChecksum"},
        {&K::GreUseSequence, "GreUseSequence"},
        {&K::GreUseKey, "GreUseKey"},
        {&K::GreInKey, "GreInKey"},
        {&K::GreOutKey, "GreOutKey"},
        {&K::ConnectedViaId, "ConnectedViaId"},
        {&K::AtmEncapsulation[0], "None"},
        {&g_unusedAtmName[0], "VMR_IPv4"},
        {&K::AtmEncapsulation[2], "Eth_VMBFcs"},
        {&K::AtmEncapsulation[3], "Eth_VMBNoFcs"},
        {&g_unusedAtmName[1], "VMR_IPv6"},
        {&K::AtmEncapsulation[5], "VMR_Mpls"},
        {&g_unusedAtmName[2], "LLCR_AAL5_SNAP"},
        {&K::AtmEncapsulation[7], "LLCB_EthFcs"},
        {&K::AtmEncapsulation[8], "LLCB_EthNoFcs"},
        {&K::AtmEncapsulation[9], "LLCR_PPPoA"},
        {&K::AtmEncapsulation[10], "VMR_PPPoA"},
        {&K::AtmEncapsulation[11], "LLC_ISIS"},
        {&K::AtmEncapsulation[12], "VM_ISIS"},
        {&K::AtmEncapsulation[13], "LLC"},
        {&K::AtmEncapsulation[14], "LLC_L2TP"},
        {&K::AtmEncapsulation[15], "VMR_L2TP"},
        {&K::Vpi, "Vpi"},
        {&K::Vci, "Vci"},
        {&K::PPPHandle, "PPPHandle"},
        {&K::PPPSession, "PPPSession"},
        {&K::Uid, "Uid"},
        {&K::ATMMode, "ATMMode"},
        {&K::MSS, "MSS"},
        {&K::VpiMaskMode, "VpiMaskMode"},
        {&K::DHCPv4MaxReqs, "DHCPv4_MaxReqs"},
        {&K::DHCPv6MaxReqs, "DHCPv6_MaxReqs"},
    };
    static_assert(sizeof keys / sizeof keys[0] == 72, "the interface-list keys");
    for (const auto& key : keys) RegisterKeyName(*key.id, key.name);
    // The encapsulation names by code; those already registered keep their id.
    for (unsigned code = 0; code < kAtmEncapsulationCount; ++code) {
        RegisterKeyName(K::AtmEncapsulation[code], ATMEncapsulationName(code));
    }
    RegisterKeyName(K::InterfaceTable, "InterfaceTable");
    RegisterKeyName(K::Add, "Add");
    RegisterKeyName(K::Edit, "Edit");
    RegisterKeyName(K::Remove, "Remove");
    RegisterKeyName(K::RemoveAll, "RemoveAll");
}

namespace {

void BuildHandlerMaps();

struct LoadTimeRegistration {
    LoadTimeRegistration()
    {
        RegisterInterfaceTableKeyNames();
        RegisterInitCallback(&BuildHandlerMaps);
    }
} g_loadTimeRegistration;

}  // namespace

// --- writers ------------------------------------------------------------------------

void WriteMacRecord(EmProto_ByteVector& buffer, const EmProto_EMACAddress& mac)
{
    AppendTlvBlob(buffer, K::Mac, mac.GetBlob());
}

void WriteUidRecord(EmProto_ByteVector& buffer, const EmProto_EUID& uid)
{
    AppendTlvBytes(buffer, K::Uid, uid.GetBytes(), kUidLength);
}

void WriteVlanRecord(EmProto_ByteVector& buffer, const EmProto_EVLANIPAddressTableItemProperties& vlan)
{
    ETlvRecordWriter record(buffer, K::VLAN);
    AppendTlvFlag(buffer, K::VlanEnabled, vlan.IsEnabled());
    for (uint32_t tag : vlan.GetTags()) AppendTlvUInt32(buffer, K::VLANTCIDandTPID, tag);
}

void WriteIPv4Record(EmProto_ByteVector& buffer, const EmProto_EIPv4AddressItem& ipv4)
{
    ETlvRecordWriter record(buffer, K::IPv4);
    AppendTlvFlag(buffer, K::IPv4Enabled, ipv4.IsEnabled());
    AppendTlvIPAddress(buffer, K::IPAddress, ipv4.GetAddress());
    AppendTlvIPAddress(buffer, K::Gateway, ipv4.GetGateway());
    AppendTlvUInt32(buffer, K::MaskLength, ipv4.GetPrefixLength());
    AppendTlvUInt32(buffer, K::MSS, ipv4.GetMSS());
}

void WriteIPv6AddRecord(EmProto_ByteVector& buffer, const EmProto_EIPv6AddressItem& ipv6)
{
    ETlvRecordWriter record(buffer, K::Add);
    AppendBigEndian32Value(buffer, ipv6.GetId());
    AppendTlvIPAddress(buffer, K::IPv6IPAddress, ipv6.GetAddress());
    AppendTlvUInt32(buffer, K::IPv6MaskLength, ipv6.GetPrefixLength());
}

void WriteIPv6ListRecord(EmProto_ByteVector& buffer, const EmProto_EInterfaceItem& item)
{
    ETlvRecordWriter record(buffer, K::IPv6List);
    WriteRemoveAllRecord(buffer);
    const EmProto_EIPv6AddressMap& list = item.GetIPv6Items();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const EmProto_EIPv6AddressItem* ipv6 = list.GetItem(it)) WriteIPv6AddRecord(buffer, *ipv6);
    }
}

void WriteCustomTlvListRecord(EmProto_ByteVector& buffer, const EmProto_EDHCPTLVList& tlvs)
{
    ETlvRecordWriter record(buffer, K::CustomTLVList);
    for (const EmProto_EDHCPTLV& tlv : tlvs) {
        ETlvRecordWriter one(buffer, K::CustomTLV);
        AppendTlvUInt32(buffer, K::CustomTLVType, tlv.GetType());
        AppendTlvBlob(buffer, K::CustomTLVValue, tlv.GetValue());
    }
}

void WriteDhcpRecord(EmProto_ByteVector& buffer, const EmProto_EDHCPProperties& dhcp)
{
    ETlvRecordWriter record(buffer, K::DHCP);
    AppendTlvString(buffer, K::ClientId, dhcp.GetClientId());
    AppendTlvIPAddress(buffer, K::ServerId, dhcp.GetServerId());
    AppendTlvString(buffer, K::VendorId, dhcp.GetVendorId());
    AppendTlvUInt32(buffer, K::RenewTimer, dhcp.GetRenewTimer());
    WriteCustomTlvListRecord(buffer, dhcp.GetCustomTLVs());
}

void WriteDhcpv6Record(EmProto_ByteVector& buffer, const EmProto_EDHCPv6Properties& dhcp)
{
    ETlvRecordWriter record(buffer, K::DHCPv6);
    AppendTlvUInt32(buffer, K::IAID, dhcp.GetIaId());
    AppendTlvInt32(buffer, K::IAType, dhcp.GetIaType());
    AppendTlvUInt32(buffer, K::Dhcpv6RenewTimer, dhcp.GetRenewTimer());
    WriteCustomTlvListRecord(buffer, dhcp.GetCustomTLVs());
}

void WriteAtmEncapsulationRecord(EmProto_ByteVector& buffer, unsigned int code)
{
    ETlvRecordWriter record(buffer, K::ATMEncapsulation);
    AppendTlvEmpty(buffer, K::AtmEncapsulation[code < kAtmEncapsulationCount ? code : 0]);
}

void WriteInterfaceItemRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceItem& item,
                              uint32_t id, bool omitDescription)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBigEndian32Value(buffer, id);
    AppendTlvString(buffer, K::Name, item.GetName());
    AppendTlvInt32(buffer, K::Type, item.GetEncapsulationKind());
    if (!omitDescription) AppendTlvString(buffer, K::LayerName, item.GetDescription());
    // The host knows no separate usability: an interface it may not use is
    // reported disabled.
    AppendTlvFlag(buffer, K::Enabled, item.IsUsable());
    AppendTlvFlag(buffer, K::DHCPv4Enabled, item.IsDhcpv4Enabled());
    WriteDhcpRecord(buffer, item.GetDhcp());
    AppendTlvFlag(buffer, K::DHCPv6Enabled, item.IsDhcpv6Enabled());
    WriteDhcpv6Record(buffer, item.GetDhcpv6());
    WriteIPv4Record(buffer, item.GetIPv4Item());
    WriteIPv6ListRecord(buffer, item);
    if (const EmProto_EInterfaceData_Ppp* ppp = item.GetPppData()) {
        AppendTlvUInt32(buffer, K::PPPHandle, ppp->handle);
        AppendTlvUInt32(buffer, K::PPPSession, ppp->session);
        WriteUidRecord(buffer, item.GetUid());
    }
    if (const EmProto_EInterfaceData_Gre* gre = item.GetGreData()) {
        AppendTlvComponentId(buffer, K::GreSourceIp, gre->source);
        AppendTlvIPAddress(buffer, K::GreDestIp, gre->destination);
        AppendTlvFlag(buffer, K::GreUseChecksum, gre->useChecksum);
        AppendTlvFlag(buffer, K::GreUseSequence, gre->useSequence);
        AppendTlvFlag(buffer, K::GreUseKey, gre->useKey);
        AppendTlvUInt32(buffer, K::GreInKey, gre->inKey);
        AppendTlvUInt32(buffer, K::GreOutKey, gre->outKey);
    }
    if (item.GetEncapsulationKind() == kInterfaceKindRouted) {
        AppendTlvComponentId(buffer, K::ConnectedViaId, item.GetRoutedIds());
    }
    if (const EmProto_EInterfaceData_Atm* atm = item.GetAtmData()) {
        WriteAtmEncapsulationRecord(buffer, atm->encapsulation);
        AppendTlvUInt32(buffer, K::ATMMode, atm->mode);
        AppendTlvUInt32(buffer, K::Vpi, atm->vpi);
        AppendTlvUInt32(buffer, K::Vci, atm->vci);
    }
    WriteMacRecord(buffer, item.GetMacAddress());
    WriteVlanRecord(buffer, item.GetVlanSettings());
    AppendTlvUInt32(buffer, K::MTU, item.GetMtu());
}

void WriteInterfaceItemRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceItem& item)
{
    WriteInterfaceItemRecord(buffer, keyId, item, item.GetOwnerReference(), false);
}

void WriteRemoveAllRecord(EmProto_ByteVector& buffer)
{
    AppendTlvEmpty(buffer, K::RemoveAll);
}

void WriteClearListRecord(EmProto_ByteVector& buffer, const int& keyId)
{
    ETlvRecordWriter record(buffer, keyId);
    WriteRemoveAllRecord(buffer);
}

void WriteInterfaceListRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceList& list)
{
    ETlvRecordWriter record(buffer, keyId);
    if (const auto* table = dynamic_cast<const EmProto_EInterfaceTable*>(list.GetParent())) {
        AppendTlvUInt32(buffer, K::VpiMaskMode, table->GetVpiMaskMode());
        AppendTlvUInt32(buffer, K::DHCPv4MaxReqs, table->GetDhcpv4MaxRequests());
        AppendTlvUInt32(buffer, K::DHCPv6MaxReqs, table->GetDhcpv6MaxRequests());
    }
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const EmProto_EInterfaceItem* item = list.GetItem(it)) {
            WriteInterfaceItemRecord(buffer, K::Add, *item, list.GetIDAt(it), false);
        }
    }
}

void WriteInterfaceTableSnapshot(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceTable& table)
{
    ETlvRecordWriter record(buffer, keyId);
    WriteClearListRecord(buffer, K::InterfaceList);
    WriteInterfaceListRecord(buffer, K::InterfaceList, table.GetInterfaces());
}

// --- decoders -------------------------------------------------------------------------

namespace {

struct ListContext {
    EmProto_EInterfaceList* list;
    EmProto_EInterfaceTable* table;  // null for a list outside any table
};

// The ATM encapsulation record's value: the code being chosen.
struct AtmCode {
    unsigned int code = 0;
};

ETlvHandlerMap<ListContext> g_listHandlers;
ETlvHandlerMap<EmProto_EInterfaceItem> g_itemHandlers;
ETlvHandlerMap<EmProto_EVLANIPAddressTableItemProperties> g_vlanHandlers;
ETlvHandlerMap<EmProto_EDHCPProperties> g_dhcpHandlers;
ETlvHandlerMap<EmProto_EInterfaceItem> g_dhcpv6Handlers;
ETlvHandlerMap<EmProto_EDHCPTLVList> g_customTlvListHandlers;
ETlvHandlerMap<EmProto_EDHCPTLV> g_customTlvHandlers;
ETlvHandlerMap<EmProto_EIPv4AddressItem> g_ipv4Handlers;
ETlvHandlerMap<EmProto_EIPv6AddressMap> g_ipv6ListHandlers;
ETlvHandlerMap<EmProto_EIPv6AddressItem> g_ipv6ItemHandlers;
std::once_flag g_mapsBuilt;

// --- value checks: a value that fails one is a configuration error ---

bool ReadFlag(ETlvRecordReader& r)
{
    return r.ReadUInt32() != 0;
}

// The characters before the first zero byte, all of them when there is none.
std::string ReadPlainText(ETlvRecordReader& r)
{
    std::string bytes = r.ReadRest();
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

// A text that must be non-empty and terminated inside its value.
std::string ReadTerminatedText(ETlvRecordReader& r)
{
    const uint32_t length = r.Remaining();
    if (length == 0 || std::memchr(r.Cursor(), 0, length) == nullptr) EThrowConfigError();
    return ReadPlainText(r);
}

// An address of exactly 4 (family 17) or 16 (family 18) bytes.
EmProto_EIPAddress ReadAddress(ETlvRecordReader& r)
{
    const uint32_t length = r.Remaining();
    if (length != 4 && length != 16) EThrowConfigError();
    EmProto_EIPAddress address;
    address.Reset(length == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6);
    address.Set(r.Cursor(), address.GetFamily());
    r.Consume(length);
    return address;
}

EmProto_EComponentId ReadIdList(ETlvRecordReader& r)
{
    if (r.Remaining() % 4 != 0) EThrowConfigError();
    EmProto_EComponentId path;
    while (r.Remaining() != 0) path.Append(r.ReadUInt32());
    return path;
}

// --- level "InterfaceList" ---

void ApplyItemRecordsAfterId(ETlvRecordReader& r, EmProto_EInterfaceItem& item)
{
    DispatchTlvRecords(r, &item, g_itemHandlers);
}

// Adds a default interface under exactly `id`, announced when the list
// belongs to a table. Null when the id cannot be taken.
EmProto_EInterfaceItem* AddUnderId(ListContext& c, uint32_t id)
{
    EmProto_EInterfaceItem* item = c.list->GetItem(c.list->AddNewWithID(id));
    if (item != nullptr && c.table != nullptr) c.table->GetHooks().OnItemAdded(*item);
    return item;
}

void OnListAdd(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t id = r.ReadUInt32();
    EmProto_EInterfaceItem* item = c->list->GetByID(id);
    if (item == nullptr) {
        item = AddUnderId(*c, id);
        if (item == nullptr) return;
    } else {
        // The reset exchanges every field with a default interface, the id
        // included; the interface stays filed under `id`, so it keeps it.
        item->Reset();
        item->SetId(id);
    }
    ApplyItemRecordsAfterId(r, *item);
}

void OnListEdit(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t id = r.ReadUInt32();
    EmProto_EInterfaceItem* item = c->list->GetByID(id);
    if (item == nullptr) item = AddUnderId(*c, id);
    if (item != nullptr) ApplyItemRecordsAfterId(r, *item);
}

void OnListRemove(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t id = r.ReadUInt32();
    if (c->table != nullptr) {
        c->table->RemoveInterface(id);
    } else {
        c->list->EraseByID(id);
    }
}

void OnListRemoveAll(ETlvRecordReader&, ListContext* c)
{
    if (c->table != nullptr) {
        std::vector<uint32_t> ids;
        for (auto it = c->list->Begin(); it != c->list->End(); ++it) ids.push_back(it->first);
        for (uint32_t id : ids) {
            if (id != 0) c->table->RemoveInterface(id);
        }
    }
    c->list->Clear();
}

void OnListVpiMaskMode(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t value = r.ReadUInt32();
    if (c->table != nullptr) c->table->SetVpiMaskMode(value);
}

void OnListDhcpv4MaxReqs(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t value = r.ReadUInt32();
    if (c->table != nullptr) c->table->SetDhcpv4MaxRequests(value);
}

void OnListDhcpv6MaxReqs(ETlvRecordReader& r, ListContext* c)
{
    const uint32_t value = r.ReadUInt32();
    if (c->table != nullptr) c->table->SetDhcpv6MaxRequests(value);
}

// --- level interface ---

void OnName(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetName(ReadPlainText(r)); }
void OnType(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetEncapsulationKind(r.ReadInt32()); }
void OnLayerName(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetDescription(ReadPlainText(r)); }

void OnMac(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    // A MAC address is six bytes; anything else would be stored as a MAC
    // the Uid cannot follow.
    if (r.Remaining() != EmProto_EMACAddress::kLength) EThrowConfigError();
    EmProto_EMACAddress mac;
    mac.Assign(EmProto_EBlob(r.Cursor(), EmProto_EMACAddress::kLength));
    r.Consume(EmProto_EMACAddress::kLength);
    i->SetMac(mac);
}

void OnVlan(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    EmProto_EVLANIPAddressTableItemProperties vlan(0, false);
    DispatchTlvRecords(r, &vlan, g_vlanHandlers);
    i->SetVlanSettings(vlan);
}

void OnDhcp(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { DispatchTlvRecords(r, &i->GetDhcp(), g_dhcpHandlers); }
void OnDhcpv6(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { DispatchTlvRecords(r, i, g_dhcpv6Handlers); }
void OnEnabled(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetEnabled(ReadFlag(r)); }
void OnIPv4(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    DispatchTlvRecords(r, &i->GetIPv4Item(), g_ipv4Handlers);
}
void OnIPv6List(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    DispatchTlvRecords(r, &i->GetIPv6Items(), g_ipv6ListHandlers);
}

void OnAtmEncapsulation(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    // The last known encapsulation name among the records wins; their
    // values carry nothing.
    AtmCode chosen;
    for (;;) {
        ETlvRecordHeader header;
        if (!r.ReadHeader(header)) break;
        if (header.headerLength > r.Remaining()) EThrowConfigError();
        for (unsigned code = 0; code < kAtmEncapsulationCount; ++code) {
            if (std::strcmp(header.headerName, ATMEncapsulationName(code)) == 0) chosen.code = code;
        }
        r.Consume(header.headerLength);
    }
    i->SetAtmEncapsulation(chosen.code);
}

void OnMtu(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetMtu(r.ReadUInt32()); }
void OnGreSourceIp(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreSource(ReadIdList(r)); }
void OnGreDestIp(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreDestIp(ReadAddress(r)); }
void OnGreUseChecksum(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreUseChecksum(ReadFlag(r)); }
void OnGreUseSequence(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreUseSequence(ReadFlag(r)); }
void OnGreUseKey(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreUseKey(ReadFlag(r)); }
void OnGreInKey(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreInKey(r.ReadUInt32()); }
void OnGreOutKey(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetGreOutKey(r.ReadUInt32()); }
void OnConnectedViaId(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetRoutedIds(ReadIdList(r)); }
void OnVpi(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetVpi(r.ReadUInt32()); }
void OnVci(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetVci(r.ReadUInt32()); }
void OnAtmMode(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetAtmMode(r.ReadUInt32()); }

void OnUid(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    if (r.Remaining() < kUidLength) EThrowConfigError();
    EmProto_EUID uid;
    uid.Set(r.Cursor(), kUidLength);
    r.Consume(kUidLength);
    i->SetUid(uid);
}

void OnConfigBrowsingId(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    const std::string text = ReadTerminatedText(r);
    ItemId id;
    id.Parse(text.data(), text.size());
    i->SetConfigBrowsingId(id);
}

void OnDhcpv4Enabled(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetDhcpv4Enabled(ReadFlag(r)); }
void OnDhcpv6Enabled(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->SetDhcpv6Enabled(ReadFlag(r)); }

// --- level VLAN ---

void OnVlanEnabled(ETlvRecordReader& r, EmProto_EVLANIPAddressTableItemProperties* v) { v->SetEnabled(ReadFlag(r)); }

void OnVlanTag(ETlvRecordReader& r, EmProto_EVLANIPAddressTableItemProperties* v)
{
    const uint32_t tag = r.ReadUInt32();
    if (v->GetTagCount() < 6) {
        v->AppendTag(tag);
    } else {
        v->SetTag(5, tag);
    }
}

void OnVlanId(ETlvRecordReader& r, EmProto_EVLANIPAddressTableItemProperties* v)
{
    const uint32_t id = r.ReadUInt32();
    v->SetTagCount(1);
    v->SetVlanId(static_cast<uint16_t>(std::min<uint32_t>(id, 4095)), 0);
}

void OnVlanPriority(ETlvRecordReader& r, EmProto_EVLANIPAddressTableItemProperties* v)
{
    const uint32_t priority = r.ReadUInt32() & 0xFF;
    v->SetTagCount(1);
    v->SetPriority(static_cast<uint16_t>(priority), 0);
}

// --- levels DHCP, DHCPv6 and custom TLVs ---

EmProto_EDHCPTLVList ReadCustomTlvList(ETlvRecordReader& r)
{
    EmProto_EDHCPTLVList tlvs;
    DispatchTlvRecords(r, &tlvs, g_customTlvListHandlers);
    return tlvs;
}

void OnClientId(ETlvRecordReader& r, EmProto_EDHCPProperties* d) { d->SetClientId(ReadTerminatedText(r)); }
void OnServerId(ETlvRecordReader& r, EmProto_EDHCPProperties* d) { d->SetServerId(ReadAddress(r)); }
void OnVendorId(ETlvRecordReader& r, EmProto_EDHCPProperties* d) { d->SetVendorId(ReadTerminatedText(r)); }
void OnDhcpRenewTimer(ETlvRecordReader& r, EmProto_EDHCPProperties* d) { d->SetRenewTimer(r.ReadUInt32()); }
void OnDhcpCustomTlvs(ETlvRecordReader& r, EmProto_EDHCPProperties* d) { d->SetCustomTLVs(ReadCustomTlvList(r)); }

void OnIaId(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->GetDhcpv6().SetIaId(r.ReadUInt32()); }
void OnIaType(ETlvRecordReader& r, EmProto_EInterfaceItem* i) { i->GetDhcpv6().SetIaType(r.ReadInt32()); }
void OnDhcpv6RenewTimer(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    i->GetDhcpv6().SetRenewTimer(r.ReadUInt32());
}
void OnDhcpv6CustomTlvs(ETlvRecordReader& r, EmProto_EInterfaceItem* i)
{
    i->GetDhcpv6().SetCustomTLVs(ReadCustomTlvList(r));
}

void OnCustomTlv(ETlvRecordReader& r, EmProto_EDHCPTLVList* tlvs)
{
    EmProto_EDHCPTLV tlv;
    DispatchTlvRecords(r, &tlv, g_customTlvHandlers);
    tlvs->push_back(tlv);
}

void OnCustomTlvType(ETlvRecordReader& r, EmProto_EDHCPTLV* t) { t->SetType(static_cast<uint8_t>(r.ReadUInt32())); }

void OnCustomTlvValue(ETlvRecordReader& r, EmProto_EDHCPTLV* t)
{
    const std::string bytes = r.ReadRest();
    t->SetValue(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
}

// --- level IPv4 ---

// Addresses shorter than the family's length are ignored; the first bytes
// of a longer value are taken.
bool ReadFixedAddress(ETlvRecordReader& r, unsigned short family, EmProto_EIPAddress& out)
{
    const unsigned length = EmProto_EIPAddress::LengthOf(family);
    if (r.Remaining() < length) return false;
    out.Reset(family);
    out.Set(r.Cursor(), family);
    r.Consume(length);
    return true;
}

void OnIPv4Enabled(ETlvRecordReader& r, EmProto_EIPv4AddressItem* a) { a->SetEnabled(ReadFlag(r)); }

void OnIPv4Address(ETlvRecordReader& r, EmProto_EIPv4AddressItem* a)
{
    EmProto_EIPAddress address;
    if (ReadFixedAddress(r, EmProto_EIPAddress::kFamilyIPv4, address)) a->SetAddress(address);
}

void OnIPv4Gateway(ETlvRecordReader& r, EmProto_EIPv4AddressItem* a)
{
    EmProto_EIPAddress address;
    if (ReadFixedAddress(r, EmProto_EIPAddress::kFamilyIPv4, address)) a->SetGateway(address);
}

void OnIPv4MaskLength(ETlvRecordReader& r, EmProto_EIPv4AddressItem* a) { a->SetPrefixLength(r.ReadUInt32()); }
void OnIPv4Mss(ETlvRecordReader& r, EmProto_EIPv4AddressItem* a) { a->SetMSS(r.ReadUInt32()); }

// --- levels IPv6 list and IPv6 item ---

void OnIPv6Add(ETlvRecordReader& r, EmProto_EIPv6AddressMap* list)
{
    const uint32_t id = r.ReadUInt32();
    if (list->GetByID(id) != nullptr) return;
    if (EmProto_EIPv6AddressItem* item = list->GetItem(list->AddNewWithID(id))) {
        DispatchTlvRecords(r, item, g_ipv6ItemHandlers);
    }
}

void OnIPv6Edit(ETlvRecordReader& r, EmProto_EIPv6AddressMap* list)
{
    const uint32_t id = r.ReadUInt32();
    EmProto_EIPv6AddressItem* item = list->GetByID(id);
    if (item == nullptr) item = list->GetItem(list->AddNewWithID(id));
    if (item != nullptr) DispatchTlvRecords(r, item, g_ipv6ItemHandlers);
}

void OnIPv6Remove(ETlvRecordReader& r, EmProto_EIPv6AddressMap* list)
{
    list->EraseByID(r.ReadUInt32());
}

void OnIPv6RemoveAll(ETlvRecordReader&, EmProto_EIPv6AddressMap* list)
{
    list->Clear();
}

void OnIPv6Address(ETlvRecordReader& r, EmProto_EIPv6AddressItem* a)
{
    EmProto_EIPAddress address;
    if (ReadFixedAddress(r, EmProto_EIPAddress::kFamilyIPv6, address)) a->SetAddress(address);
}

void OnIPv6MaskLength(ETlvRecordReader& r, EmProto_EIPv6AddressItem* a) { a->SetPrefixLength(r.ReadUInt32()); }

void FillHandlerMaps()
{
    g_listHandlers.clear();
    AddTlvHandler(g_listHandlers, K::VpiMaskMode, &OnListVpiMaskMode);
    AddTlvHandler(g_listHandlers, K::DHCPv4MaxReqs, &OnListDhcpv4MaxReqs);
    AddTlvHandler(g_listHandlers, K::DHCPv6MaxReqs, &OnListDhcpv6MaxReqs);
    AddTlvHandler(g_listHandlers, K::Add, &OnListAdd);
    AddTlvHandler(g_listHandlers, K::Edit, &OnListEdit);
    AddTlvHandler(g_listHandlers, K::Remove, &OnListRemove);
    AddTlvHandler(g_listHandlers, K::RemoveAll, &OnListRemoveAll);

    g_itemHandlers.clear();
    AddTlvHandler(g_itemHandlers, K::Name, &OnName);
    AddTlvHandler(g_itemHandlers, K::Type, &OnType);
    AddTlvHandler(g_itemHandlers, K::LayerName, &OnLayerName);
    AddTlvHandler(g_itemHandlers, K::Mac, &OnMac);
    AddTlvHandler(g_itemHandlers, K::VLAN, &OnVlan);
    AddTlvHandler(g_itemHandlers, K::DHCP, &OnDhcp);
    AddTlvHandler(g_itemHandlers, K::DHCPv6, &OnDhcpv6);
    AddTlvHandler(g_itemHandlers, K::Enabled, &OnEnabled);
    AddTlvHandler(g_itemHandlers, K::IPv4, &OnIPv4);
    AddTlvHandler(g_itemHandlers, K::IPv6List, &OnIPv6List);
    AddTlvHandler(g_itemHandlers, K::ATMEncapsulation, &OnAtmEncapsulation);
    AddTlvHandler(g_itemHandlers, K::MTU, &OnMtu);
    AddTlvHandler(g_itemHandlers, K::GreSourceIp, &OnGreSourceIp);
    AddTlvHandler(g_itemHandlers, K::GreDestIp, &OnGreDestIp);
    AddTlvHandler(g_itemHandlers, K::GreUseChecksum, &OnGreUseChecksum);
    AddTlvHandler(g_itemHandlers, K::GreUseSequence, &OnGreUseSequence);
    AddTlvHandler(g_itemHandlers, K::GreUseKey, &OnGreUseKey);
    AddTlvHandler(g_itemHandlers, K::GreInKey, &OnGreInKey);
    AddTlvHandler(g_itemHandlers, K::GreOutKey, &OnGreOutKey);
    AddTlvHandler(g_itemHandlers, K::ConnectedViaId, &OnConnectedViaId);
    AddTlvHandler(g_itemHandlers, K::Vpi, &OnVpi);
    AddTlvHandler(g_itemHandlers, K::Vci, &OnVci);
    AddTlvHandler(g_itemHandlers, K::ATMMode, &OnAtmMode);
    AddTlvHandler(g_itemHandlers, K::Uid, &OnUid);
    AddTlvHandler(g_itemHandlers, K::ConfigBrowsingId, &OnConfigBrowsingId);
    AddTlvHandler(g_itemHandlers, K::DHCPv4Enabled, &OnDhcpv4Enabled);
    AddTlvHandler(g_itemHandlers, K::DHCPv6Enabled, &OnDhcpv6Enabled);

    g_vlanHandlers.clear();
    AddTlvHandler(g_vlanHandlers, K::VlanEnabled, &OnVlanEnabled);
    AddTlvHandler(g_vlanHandlers, K::VLANTCIDandTPID, &OnVlanTag);
    AddTlvHandler(g_vlanHandlers, K::Id, &OnVlanId);
    AddTlvHandler(g_vlanHandlers, K::Priority, &OnVlanPriority);

    g_dhcpHandlers.clear();
    AddTlvHandler(g_dhcpHandlers, K::ClientId, &OnClientId);
    AddTlvHandler(g_dhcpHandlers, K::ServerId, &OnServerId);
    AddTlvHandler(g_dhcpHandlers, K::VendorId, &OnVendorId);
    AddTlvHandler(g_dhcpHandlers, K::RenewTimer, &OnDhcpRenewTimer);
    AddTlvHandler(g_dhcpHandlers, K::CustomTLVList, &OnDhcpCustomTlvs);

    g_dhcpv6Handlers.clear();
    AddTlvHandler(g_dhcpv6Handlers, K::IAID, &OnIaId);
    AddTlvHandler(g_dhcpv6Handlers, K::IAType, &OnIaType);
    AddTlvHandler(g_dhcpv6Handlers, K::Dhcpv6RenewTimer, &OnDhcpv6RenewTimer);
    AddTlvHandler(g_dhcpv6Handlers, K::CustomTLVList, &OnDhcpv6CustomTlvs);
    AddTlvHandler(g_dhcpv6Handlers, K::Enabled, &OnDhcpv6Enabled);

    g_customTlvListHandlers.clear();
    AddTlvHandler(g_customTlvListHandlers, K::CustomTLV, &OnCustomTlv);
    g_customTlvHandlers.clear();
    AddTlvHandler(g_customTlvHandlers, K::CustomTLVType, &OnCustomTlvType);
    AddTlvHandler(g_customTlvHandlers, K::CustomTLVValue, &OnCustomTlvValue);

    g_ipv4Handlers.clear();
    AddTlvHandler(g_ipv4Handlers, K::IPv4Enabled, &OnIPv4Enabled);
    AddTlvHandler(g_ipv4Handlers, K::IPAddress, &OnIPv4Address);
    AddTlvHandler(g_ipv4Handlers, K::Gateway, &OnIPv4Gateway);
    AddTlvHandler(g_ipv4Handlers, K::MaskLength, &OnIPv4MaskLength);
    AddTlvHandler(g_ipv4Handlers, K::MSS, &OnIPv4Mss);

    g_ipv6ListHandlers.clear();
    AddTlvHandler(g_ipv6ListHandlers, K::Add, &OnIPv6Add);
    AddTlvHandler(g_ipv6ListHandlers, K::Edit, &OnIPv6Edit);
    AddTlvHandler(g_ipv6ListHandlers, K::Remove, &OnIPv6Remove);
    AddTlvHandler(g_ipv6ListHandlers, K::RemoveAll, &OnIPv6RemoveAll);
    g_ipv6ItemHandlers.clear();
    AddTlvHandler(g_ipv6ItemHandlers, K::IPv6IPAddress, &OnIPv6Address);
    AddTlvHandler(g_ipv6ItemHandlers, K::IPv6MaskLength, &OnIPv6MaskLength);
}

// The start-up callback: the maps are filled once the key names are all
// registered, and are only read afterwards.
void BuildHandlerMaps()
{
    std::call_once(g_mapsBuilt, &FillHandlerMaps);
}

}  // namespace

void ApplyInterfaceListRecords(ETlvRecordReader& reader, EmProto_EInterfaceTable& table)
{
    BuildHandlerMaps();
    ListContext context{&table.GetInterfaces(), &table};
    DispatchTlvRecords(reader, &context, g_listHandlers);
}

void ApplyInterfaceListRecords(ETlvRecordReader& reader, EmProto_EInterfaceList& list)
{
    BuildHandlerMaps();
    auto* table = const_cast<EmProto_EInterfaceTable*>(
        dynamic_cast<const EmProto_EInterfaceTable*>(list.GetParent()));
    ListContext context{&list, table};
    DispatchTlvRecords(reader, &context, g_listHandlers);
}

void InterfaceListRecordHandler(ETlvRecordReader& reader, EmProto_EInterfaceTable* table)
{
    if (table != nullptr) ApplyInterfaceListRecords(reader, *table);
}

void ApplyInterfaceRecords(ETlvRecordReader& reader, EmProto_EInterfaceItem& item)
{
    BuildHandlerMaps();
    DispatchTlvRecords(reader, &item, g_itemHandlers);
}
