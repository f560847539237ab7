#include "eProtocolStateMessage.h"

#include "eArchive.h"
#include "eProtocolName.h"

using EmProto_eHal::EmProto_EOutgoingGlobalMessage;
using EmProto_eHal::EmProto_EOutgoingMessage;
using EmProto_eHal::EmProto_EOutgoingProtocolMessage;

namespace {

constexpr uint32_t kGlobalProtocolState = 5;
constexpr uint32_t kObjectProtocolState = 6;
constexpr uint32_t kOutgoingGlobal = 1;
constexpr uint32_t kGlobalAddressPair = 17;
constexpr uint32_t kGlobalAddress = 18;
constexpr uint32_t kGlobalValue = 19;
constexpr uint32_t kProtocolAddressPair = 18;
constexpr uint32_t kProtocolAddressPairSubType = 1;
constexpr uint32_t kProtocolDiscoveredTable = 5;
constexpr uint32_t kProtocolDiscoveredTableSubType = 5;

EmProto_EArchive Writer()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

EmProto_EArchive Reader(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

EmProto_EBlob BlobOf(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

void MakeGlobal(EmProto_EOutgoingGlobalMessage& message, uint32_t type, const EmProto_EBlob& data)
{
    message.SetType(type);
    message.SetObjectType(0);
    message.SetData(data);
}

}  // namespace

void MakeProtocolStateMessage(EmProto_EOutgoingMessage& message, const std::string& protocol, uint32_t state)
{
    EmProto_EArchive body = Writer();
    body << kProtocolStateRecordVersion << EmProto_eHal::EProtocolName(protocol) << state;

    EmProto_EOutgoingGlobalMessage global;
    global.SetType(kGlobalProtocolState);
    global.SetObjectType(kObjectProtocolState);
    global.SetData(BlobOf(body));

    EmProto_EArchive envelope = Writer();
    envelope << global;
    message.SetType(kOutgoingGlobal);
    message.SetData(BlobOf(envelope));
}

void MakeAddressPairGlobalMessage(EmProto_EOutgoingGlobalMessage& message, uint32_t value,
                                  const EmProto_EIPAddress& first, const EmProto_EIPAddress& second)
{
    EmProto_EArchive ar = Writer();
    ar << value << first << second;
    MakeGlobal(message, kGlobalAddressPair, BlobOf(ar));
}

void MakeAddressGlobalMessage(EmProto_EOutgoingGlobalMessage& message, uint32_t value,
                              const EmProto_EIPAddress& address)
{
    EmProto_EArchive ar = Writer();
    ar << value << address;
    MakeGlobal(message, kGlobalAddress, BlobOf(ar));
}

void MakeValueGlobalMessage(EmProto_EOutgoingGlobalMessage& message, uint32_t value)
{
    EmProto_EArchive ar = Writer();
    ar << value;
    MakeGlobal(message, kGlobalValue, BlobOf(ar));
}

void MakeEmptyGlobalMessage(EmProto_EOutgoingGlobalMessage& message, uint32_t type)
{
    MakeGlobal(message, type, EmProto_EBlob());
}

bool ReadAddressPairGlobalMessage(const EmProto_EOutgoingGlobalMessage& message, uint32_t& value,
                                  EmProto_EIPAddress& first, EmProto_EIPAddress& second)
{
    if (message.GetType() != kGlobalAddressPair || message.GetObjectType() != 0) return false;
    EmProto_EArchive ar = Reader(message.GetData());
    ar >> value >> first >> second;
    return true;
}

bool ReadAddressGlobalMessage(const EmProto_EOutgoingGlobalMessage& message, uint32_t& value,
                              EmProto_EIPAddress& address)
{
    if (message.GetType() != kGlobalAddress || message.GetObjectType() != 0) return false;
    EmProto_EArchive ar = Reader(message.GetData());
    ar >> value >> address;
    return true;
}

void MakeAddressPairProtocolMessage(EmProto_EOutgoingProtocolMessage& message, const EmProto_EIPAddress& first,
                                    const EmProto_EIPAddress& second, uint32_t value)
{
    EmProto_EArchive ar = Writer();
    ar << first << second << value;
    message.SetType(kProtocolAddressPair);
    message.SetSubType(kProtocolAddressPairSubType);
    message.SetData(BlobOf(ar));
}

bool ReadAddressPairProtocolMessage(const EmProto_EOutgoingProtocolMessage& message, EmProto_EIPAddress& first,
                                    EmProto_EIPAddress& second, uint32_t& value)
{
    if (message.GetType() != kProtocolAddressPair || message.GetSubType() != kProtocolAddressPairSubType) {
        return false;
    }
    EmProto_EArchive ar = Reader(message.GetData());
    ar >> first >> second >> value;
    return true;
}

void MakeDiscoveredTableMessage(EmProto_EOutgoingProtocolMessage& message, const EmProto_EBlob& data)
{
    message.SetType(kProtocolDiscoveredTable);
    message.SetSubType(kProtocolDiscoveredTableSubType);
    message.SetProtocolName(EmProto_eHal::EProtocolName("DiscoveredTable"));
    message.SetData(data);
}

bool SameNetwork(const EmProto_EIPAddress& a, const EmProto_EIPAddress& b, int prefixLength)
{
    return a.GetFamily() == b.GetFamily() && a.MatchesPrefix(b, prefixLength);
}
