// The STP daemon's messages (ov_wire_stp.h): the bounded big-endian
// writers and readers the configuration classes encode bodies and decode
// replies with, STP's own 4-byte header after the frame header, the size
// of every message, and the builders of bridge, interface and MSTI
// messages. A builder sizes its buffer to the message, zero-filled, then
// writes both headers and lets the object write its body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "ov_wire_stp.h"

class EmProto_EMACAddress;

namespace EmProto_eHal {
class ConfigComponent;
class EmProto_EClientID;
}  // namespace EmProto_eHal

namespace STP {

class ConfigBridge;
class ConfigInterface;
class ConfigMultipleSpanningTreeInstances;

enum MessageType : uint8_t {
    kUnknownMessage = OV_STP_TYPE_UNKNOWN,
    kGlobalMessage = OV_STP_TYPE_GLOBAL,
    kBridgeMessage = OV_STP_TYPE_BRIDGE,
    kInterfaceMessage = OV_STP_TYPE_INTERFACE,
    kStatisticsMessage = OV_STP_TYPE_STATISTICS,
    kMstiMessage = OV_STP_TYPE_MSTI,
};

enum SubType : uint8_t {
    kSubUnknown = OV_STP_SUB_UNKNOWN,
    kSubEnable = OV_STP_SUB_ENABLE,
    kSubDisable = OV_STP_SUB_DISABLE,
    kSubTopologyChange = OV_STP_SUB_TOPOLOGY_CHANGE,
    kSubUpdate = OV_STP_SUB_UPDATE,
    kSubStop = OV_STP_SUB_STOP,
    kSubStopConfirm = OV_STP_SUB_STOP_CONFIRM,
    kSubSetTrace = OV_STP_SUB_SET_TRACE,
    kSubFlush = OV_STP_SUB_FLUSH,
    kSubGlobalStats = OV_STP_SUB_GLOBAL_STATS,
    kSubTrace = OV_STP_SUB_TRACE,
    kSubGetLearntInfo = OV_STP_SUB_GET_LEARNT_INFO,
    kSubSetLearntInfo = OV_STP_SUB_SET_LEARNT_INFO,
    kSubBridgeLearntWord = OV_STP_SUB_BRIDGE_LEARNT_WORD,
    kSubCISTTopologyChange = OV_STP_SUB_CIST_TOPOLOGY_CHANGE,
};

// The header after the frame header; `length` counts the body behind it.
struct MessageHeader {
    uint8_t type = kUnknownMessage;
    uint8_t subType = kSubUnknown;
    uint16_t length = 0;
};

// Writers over a blob's capacity: each writes only when the whole field
// fits, raises the blob's size to the field's end when it wrote, and
// returns the field's size either way, so offsets advance alike.
unsigned PutU32(EmProto_EBlob& blob, unsigned offset, uint32_t value);
unsigned PutU16(EmProto_EBlob& blob, unsigned offset, uint16_t value);
unsigned PutU8(EmProto_EBlob& blob, unsigned offset, uint8_t value);
// The string and its NUL when all of it fits.
unsigned PutString(EmProto_EBlob& blob, unsigned offset, const std::string& text);
// The string and its NUL cut at a field of `field` bytes (a longer text
// fills the field without its NUL); returns `field`.
unsigned PutField(EmProto_EBlob& blob, unsigned offset, const std::string& text, unsigned field);
unsigned PutMac(EmProto_EBlob& blob, unsigned offset, const EmProto_EMACAddress& mac);
// The 132-byte client record.
unsigned PutClient(EmProto_EBlob& blob, unsigned offset, const EmProto_eHal::EmProto_EClientID& client);

// Readers of the bytes at `offset`; the caller has checked they are there.
unsigned GetU32(uint32_t& value, const unsigned char* buffer, unsigned offset);
unsigned GetU16(uint16_t& value, const unsigned char* buffer, unsigned offset);
unsigned GetU8(uint8_t& value, const unsigned char* buffer, unsigned offset);
unsigned GetMac(EmProto_EMACAddress& mac, const unsigned char* buffer, unsigned offset);

// The whole message sizes, both headers included; 0 for a sub-type the
// object has no message of.
unsigned BridgeMessageSize(uint8_t subType, unsigned entries);
unsigned InterfaceMessageSize(uint8_t subType);
unsigned MstiMessageSize(uint8_t subType);

// The entries of a bridge's enable or update message: the enabled MSTIs
// (at most 64) in mstp mode, the enabled VLAN items from the bridge's
// cursor in the per-VLAN modes (at most `limit`), none otherwise.
unsigned CountEnabledMstis(const ConfigBridge& bridge);
unsigned CountEnabledVlans(const ConfigBridge& bridge);
bool IsPerVlanMode(uint32_t mode);

// The builders: the message in `blob`, its size returned (0, blob empty,
// for a sub-type the object has no message of). A bridge message takes its
// series flags from the bridge's flags byte and, in a per-VLAN mode, at
// most `entries` VLAN items from the bridge's cursor.
unsigned BuildBridgeMessage(EmProto_EBlob& blob, uint8_t subType, ConfigBridge& bridge,
                            const EmProto_eHal::EmProto_EClientID& client, uint8_t port,
                            unsigned entries = OV_STP_BR_SERIES_ENTRIES);
unsigned BuildBridgeMessage(EmProto_EBlob& blob, uint8_t subType, ConfigBridge& bridge, uint8_t port,
                            unsigned entries = OV_STP_BR_SERIES_ENTRIES);
unsigned BuildInterfaceMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigInterface& iface,
                               const std::string& description, const EmProto_eHal::EmProto_EClientID& client,
                               uint8_t port);
unsigned BuildInterfaceMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigInterface& iface,
                               const std::string& description, uint8_t port);
unsigned BuildMstiMessage(EmProto_EBlob& blob, uint8_t subType, const ConfigMultipleSpanningTreeInstances& msti,
                          uint8_t port);

// A per-VLAN bridge's enable or update as its series of messages: at most
// OV_STP_MAX_VLANS enabled VLAN items (`dropped` says how many more there
// are), OV_STP_BR_SERIES_ENTRIES to a message. The first message carries
// flag 4, and flag 2 while more than one further full message follows; the
// rest goes last with flags 0. None for a bridge without enabled VLANs.
std::vector<EmProto_EBlob> BuildVlanSeries(uint8_t subType, ConfigBridge& bridge, uint8_t port, unsigned& dropped);

// The bridge id a body of an object below a bridge begins with: element 1
// of its id path, 0 when the path is shorter.
uint32_t BridgeIdOf(const EmProto_eHal::ConfigComponent& item);

}  // namespace STP
