// The news that a protocol was started (state 1) or stopped (state 2),
// wrapped for the host: a protocol-state record in a global message of
// type 5 and object type 6, inside an outgoing message of kind 1. The port
// sends it when IGMP starts or stops.
//
// Beside it, small builders and readers of a few more global and protocol
// messages that carry a value and addresses.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"

constexpr int kProtocolStateRecordVersion = 0x66224322;

// The state is written as given; 1 and 2 are the states the port reports.
void MakeProtocolStateMessage(EmProto_eHal::EmProto_EOutgoingMessage& message, const std::string& protocol,
                              uint32_t state);

// Global messages of object type 0 whose data is an archive of a value and
// addresses: type 17 a value and two addresses, 18 a value and one
// address, 19 a value alone; types 20 and 33 carry no data.
void MakeAddressPairGlobalMessage(EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t value,
                                  const EmProto_EIPAddress& first, const EmProto_EIPAddress& second);
void MakeAddressGlobalMessage(EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t value,
                              const EmProto_EIPAddress& address);
void MakeValueGlobalMessage(EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t value);
void MakeEmptyGlobalMessage(EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t type);
// Readers of the type-17 and type-18 forms; false for another type or
// object type. A damaged archive raises the serialise error.
bool ReadAddressPairGlobalMessage(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t& value,
                                  EmProto_EIPAddress& first, EmProto_EIPAddress& second);
bool ReadAddressGlobalMessage(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message, uint32_t& value,
                              EmProto_EIPAddress& address);

// A protocol message of type 18, subtype 1: two addresses and a value.
void MakeAddressPairProtocolMessage(EmProto_eHal::EmProto_EOutgoingProtocolMessage& message,
                                    const EmProto_EIPAddress& first, const EmProto_EIPAddress& second,
                                    uint32_t value);
bool ReadAddressPairProtocolMessage(const EmProto_eHal::EmProto_EOutgoingProtocolMessage& message,
                                    EmProto_EIPAddress& first, EmProto_EIPAddress& second, uint32_t& value);
// A protocol message of type 5, subtype 5, protocol "DiscoveredTable",
// carrying the given data.
void MakeDiscoveredTableMessage(EmProto_eHal::EmProto_EOutgoingProtocolMessage& message, const EmProto_EBlob& data);

// The two addresses agree in their first `prefixLength` bits (and family).
bool SameNetwork(const EmProto_EIPAddress& a, const EmProto_EIPAddress& b, int prefixLength);
