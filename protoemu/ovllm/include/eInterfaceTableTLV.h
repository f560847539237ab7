// The interface table as TLV records: its key names, the writers of the
// table snapshot, of an interface and of its sub-records, and the decoders
// that apply the same records when the host sends them.
//
//   "InterfaceTable" { "InterfaceList" { "RemoveAll" {} },
//                      "InterfaceList" { "VpiMaskMode", "DHCPv4_MaxReqs",
//                                        "DHCPv6_MaxReqs",
//                                        "Add" { id, interface records }... } }
//
// Changes travel as "Add", "Edit" and "Remove" records addressed by an
// interface id (a 32-bit big-endian word in front of the nested records).
#pragma once

#include <cstdint>
#include <vector>

#include "eDHCPTLV.h"
#include "eTlvRecord.h"

class EmProto_EComponentId;
class EmProto_EDHCPProperties;
class EmProto_EDHCPv6Properties;
class EmProto_EIPv4AddressItem;
class EmProto_EIPv6AddressItem;
class EmProto_EInterfaceItem;
class EmProto_EInterfaceList;
class EmProto_EInterfaceTable;
class EmProto_EMACAddress;
class EmProto_EUID;
class EmProto_EVLANIPAddressTableItemProperties;

// Key id variables of the interface table's records. Several variables of
// one name hold the same id.
namespace EmProto_InterfaceKeys {
extern int InterfaceList, IPv4, Name, Type, LayerName, Mac, VLAN, DHCP, DHCPv6, Enabled, IPv6List,
    ATMEncapsulation, MTU, ConfigBrowsingId, VlanEnabled, Id, Priority, VLANTCIDandTPID, DHCPv4Enabled, ClientId,
    ServerId, VendorId, RenewTimer, CustomTLVList, CustomTLV, CustomTLVType, CustomTLVValue, CustomTLVTypeValue,
    DHCPv6Enabled, IAType, IAID, Dhcpv6RenewTimer, IPv4Enabled, MaskLength, IPAddress, Gateway, IPv6MaskLength,
    IPv6IPAddress, GreSourceIp, GreDestIp, GreUseChecksum, GreUseSequence, GreUseKey, GreInKey, GreOutKey,
    ConnectedViaId, Vpi, Vci, PPPHandle, PPPSession, Uid, ATMMode, MSS, VpiMaskMode, DHCPv4MaxReqs, DHCPv6MaxReqs;
// The ATM encapsulation names, by code.
extern int AtmEncapsulation[16];
// Host message names the interface records use.
extern int InterfaceTable, Add, Edit, Remove, RemoveAll;
}  // namespace EmProto_InterfaceKeys

// Registers the names above, in their fixed order: the 72 interface-list
// keys, the 16 ATM encapsulation names, then the five message names (which
// keep the id of an earlier registration). Runs when the library is loaded;
// calling it again changes nothing.
void RegisterInterfaceTableKeyNames();

// --- writers -----------------------------------------------------------------
using EmProto_ByteVector = std::vector<uint8_t>;

// A flag record: the integer 1 or 0.
inline void AppendTlvFlag(EmProto_ByteVector& buffer, const int& keyId, bool value)
{
    AppendTlvUInt32(buffer, keyId, value ? 1u : 0u);
}

void WriteInterfaceTableSnapshot(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceTable& table);
void WriteInterfaceListRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceList& list);
void WriteRemoveAllRecord(EmProto_ByteVector& buffer);
void WriteClearListRecord(EmProto_ByteVector& buffer, const int& keyId);
// An addressed container: the id, then the interface's records.
void WriteInterfaceItemRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceItem& item,
                              uint32_t id, bool omitDescription);
void WriteInterfaceItemRecord(EmProto_ByteVector& buffer, const int& keyId, const EmProto_EInterfaceItem& item);
void WriteMacRecord(EmProto_ByteVector& buffer, const EmProto_EMACAddress& mac);
void WriteUidRecord(EmProto_ByteVector& buffer, const EmProto_EUID& uid);
void WriteVlanRecord(EmProto_ByteVector& buffer, const EmProto_EVLANIPAddressTableItemProperties& vlan);
void WriteIPv4Record(EmProto_ByteVector& buffer, const EmProto_EIPv4AddressItem& ipv4);
void WriteIPv6AddRecord(EmProto_ByteVector& buffer, const EmProto_EIPv6AddressItem& ipv6);
void WriteIPv6ListRecord(EmProto_ByteVector& buffer, const EmProto_EInterfaceItem& item);
void WriteDhcpRecord(EmProto_ByteVector& buffer, const EmProto_EDHCPProperties& dhcp);
void WriteDhcpv6Record(EmProto_ByteVector& buffer, const EmProto_EDHCPv6Properties& dhcp);
void WriteCustomTlvListRecord(EmProto_ByteVector& buffer, const EmProto_EDHCPTLVList& tlvs);
void WriteAtmEncapsulationRecord(EmProto_ByteVector& buffer, unsigned int code);

// --- decoders ----------------------------------------------------------------
// Apply the records inside an "InterfaceList" value (the reader's window) to
// the table, or to a list that belongs to no table. Records apply in order;
// a record that runs past its window, or a value that fails its check,
// throws EmProto_EConfigError and leaves what was applied before it.
void ApplyInterfaceListRecords(ETlvRecordReader& reader, EmProto_EInterfaceTable& table);
void ApplyInterfaceListRecords(ETlvRecordReader& reader, EmProto_EInterfaceList& list);
// The handler under which the port files the "InterfaceList" record.
void InterfaceListRecordHandler(ETlvRecordReader& reader, EmProto_EInterfaceTable* table);
// Applies interface records to one interface.
void ApplyInterfaceRecords(ETlvRecordReader& reader, EmProto_EInterfaceItem& item);
