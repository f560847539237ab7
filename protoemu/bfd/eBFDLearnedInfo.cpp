// The sessions learned of a router: the daemon's reply goes to the client
// that asked (type 5, sub-type 14, the bytes after the client record) and,
// in CPF mode, becomes the tables "bfdV4Tab" and "bfdV6Tab".
#include <cstring>
#include <memory>
#include <string>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "MVValue.h"
#include "eArchive.h"
#include "eBFDLearnedInfo.h"
#include "eBFDProtocolHandler.h"
#include "eCPFMessaging.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eWireBytes.h"

namespace BFD {

namespace {

using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;

constexpr const char* kV4Table = "bfdV4Tab";
constexpr const char* kV6Table = "bfdV6Tab";

// The cells of a record, in column order: its field and how it reads.
enum class Cell : uint8_t { kAddress, kWord, kByte, kProtocols, kFlags };
// The offset counts from the start of a session record, and the cell kind decides both the
// column's format and how the bytes are loaded.
struct Column {
    const char* name;
    Cell cell;
    std::size_t offset;
};
// This list drives both the creation of the columns and the filling of the rows, which meet by
// name. A new field therefore needs one entry here, and the order here is the column order of both
// tables.
constexpr Column kColumns[] = {
    {"myIpAddress", Cell::kAddress, OV_BFD_SR_MY_ADDRESS},
    {"peerIpAddress", Cell::kAddress, OV_BFD_SR_PEER_ADDRESS},
    {"myDiscriminator", Cell::kWord, OV_BFD_SR_MY_DISCRIMINATOR},
    {"sessionType", Cell::kByte, OV_BFD_SR_TYPE},
    {"sessionState", Cell::kByte, OV_BFD_SR_STATE},
    {"sessionUsedByProtocol", Cell::kProtocols, OV_BFD_SR_PROTOCOLS},
    {"sessionUpTime", Cell::kWord, OV_BFD_SR_UP_TIME},
    {"peerDiscriminator", Cell::kWord, OV_BFD_SR_PEER_DISCRIMINATOR},
    {"peerSessionState", Cell::kByte, OV_BFD_SR_PEER_STATE},
    {"recvdMinRxInterval", Cell::kWord, OV_BFD_SR_MIN_RX},
    {"recvdTxInterval", Cell::kWord, OV_BFD_SR_TX},
    {"recvdMultiplier", Cell::kByte, OV_BFD_SR_MULTIPLIER},
    {"recvdPeerFlags", Cell::kFlags, OV_BFD_SR_PEER_FLAGS},
};

// The protocols a session serves, one bit each, in the order they are named.
struct Bit {
    uint8_t mask;
    const char* text;
};
// The order of the entries, not of the bits, sets the order of the text: 0x05 gives "ISIS OSPFv2".
constexpr Bit kProtocolBits[] = {
    {0x04, "ISIS "}, {0x01, "OSPFv2 "}, {0x02, "OSPFv3 "}, {0x20, "PIMSM "},
    {0x10, "BGP "},  {0x80, "LDP "},    {0x40, "RSVP "},
};
// The control packet's flag octet (RFC 5880 section 4.1): Poll, Final,
// Control Plane Independent, Authentication Present, Demand.
struct Flag {
    uint8_t mask;
    const char* set;
    const char* clear;
};
// The two top bits and the lowest bit of the octet have no entry and do not show in the text. The
// last flag has no blank behind it because nothing follows.
constexpr Flag kPeerFlags[] = {
    {0x20, "P=1| ", "P=0| "}, {0x10, "F=1| ", "F=0| "}, {0x08, "C=1| ", "C=0| "},
    {0x04, "A=1| ", "A=0| "}, {0x02, "D=1|", "D=0|"},
};

// Each name brings a trailing blank, and the last one is removed. Bits without an entry add
// nothing, so 0x00 and 0x08 both give "NONE".
std::string ProtocolsText(uint8_t bits)
{
    std::string text;
    for (const Bit& b : kProtocolBits) {
        if ((bits & b.mask) != 0) text += b.text;
    }
    if (!text.empty()) text.pop_back();
    return text.empty() ? "NONE" : text;
}

// Every flag is written, set or not: 0x28 gives "P=1| F=0| C=1| A=0| D=0|".
std::string FlagsText(uint8_t bits)
{
    std::string text;
    for (const Flag& f : kPeerFlags) text += (bits & f.mask) != 0 ? f.set : f.clear;
    return text;
}

// The metadata must be complete before the columns are created from it. The database and the
// caller share the table, so rows can be added after it has been registered. Only address columns
// get a length, in bits.
std::shared_ptr<ECPFEmLearnedInfoTable> AddTable(ECPFEmLearnedInfoDB& db, const char* name, bool ipv6)
{
    ECPFEmLearnedInfoTableMetadata metadata(name);
    for (const Column& column : kColumns) {
        ECPFEmLearnedInfoColumnDefinition definition;
        definition.name = column.name;
        switch (column.cell) {
        case Cell::kAddress:
            definition.format = ipv6 ? MVValueConstants::kIpv6 : MVValueConstants::kIpv4;
            definition.length = ipv6 ? 128 : 32;
            break;
        case Cell::kProtocols:
        case Cell::kFlags: definition.format = MVValueConstants::kString; break;
        default: definition.format = MVValueConstants::kDecimal; break;
        }
        metadata.AddColumn(definition);
    }
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(name, nullptr);
    table->CreateColumns(metadata);
    db.AddTable(name, table);
    return table;
}

// An IPv4 address is the first four bytes of the field; an IPv6 address is loaded as two halves of
// eight bytes, the first half first.
MVValue AddressValue(const uint8_t* at, bool ipv6)
{
    if (!ipv6) return MVValue(static_cast<unsigned int>(EmProto_Wire::Load32(at)));
    return MVValue(MVValue::UInt128(EmProto_Wire::Load64(at), EmProto_Wire::Load64(at + 8)));
}

// Reads at fixed offsets without a length, so the caller must have checked that a whole record
// lies at the pointer.
void AddRecord(ECPFEmLearnedInfoTable& table, const uint8_t* record, bool ipv6)
{
    ECPFEmLearnedInfoRow row;
    for (const Column& column : kColumns) {
        const uint8_t* at = record + column.offset;
        switch (column.cell) {
        case Cell::kAddress: row.SetValue(column.name, AddressValue(at, ipv6)); break;
        case Cell::kWord: row.SetValue(column.name, MVValue(static_cast<unsigned int>(EmProto_Wire::Load32(at)))); break;
        case Cell::kByte: row.SetValue(column.name, MVValue(static_cast<unsigned int>(*at))); break;
        case Cell::kProtocols: row.SetValue(column.name, MVValue::CreateStringValue(ProtocolsText(*at))); break;
        case Cell::kFlags: row.SetValue(column.name, MVValue::CreateStringValue(FlagsText(*at))); break;
        }
    }
    table.AddRow(row, 0);
}

}  // namespace

// The payload starts with the record of the client that asked, and the rest is passed on to that
// client unchanged. The result is 0 on every path, so a caller cannot tell a dropped reply from a
// sent one.
int BFDProtocolHandler::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    // The length is tested before the decoding, which also keeps the subtraction below from
    // wrapping.
    if (payload == nullptr || length < OV_BFD_CLIENT_LEN ||
        client.Decode(payload, static_cast<unsigned>(length), 0) != OV_BFD_CLIENT_LEN) {
        return 0;
    }
    const uint8_t* rest = payload + OV_BFD_CLIENT_LEN;
    const std::size_t restLength = length - OV_BFD_CLIENT_LEN;
    EPort* port = GetPort();
    if (port == nullptr) return 0;
    // The tables are sent in addition to the client's reply, not in its place.
    if (port->IsCPFMode()) BuildLearnedInfoTables(rest, restLength);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    reply.Set(kLearnedReplyType, EmProto_EBlob(rest, static_cast<unsigned>(restLength)));
    reply.SetSubType(kLearnedReplySubType);
    reply.SetProtocolName(EmProto_eHal::EProtocolName::BFD());
    EmProto_EArchive ar;
    // The reply is packed twice: it is first archived into a blob, which then becomes the body of
    // the host message that carries the client's id. Storing mode must be set before the reply is
    // written.
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << reply;
    EmProto_EBlob body;
    ar.GetBlob(body);
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    message.SetClientId(client);
    port->SendEventToHost(message);
    return 0;
}

// Both tables are created with their columns even when there is no data, so a reader finds them
// empty rather than absent.
void ReadLearnedTables(const uint8_t* data, std::size_t length, BFDLearnedTables& tables)
{
    const auto v4Table = AddTable(tables.v4, kV4Table, false);
    const auto v6Table = AddTable(tables.v6, kV6Table, true);
    // The record and header offsets are defined for a payload that still has its client record;
    // the data here starts behind it, so that length is taken off each of them.
    constexpr std::size_t kRecords = OV_BFD_LRP_RECORDS - OV_BFD_CLIENT_LEN;
    uint16_t flags = 0;
    if (data != nullptr && length >= kRecords) {
        tables.count = EmProto_Wire::Load16(data + OV_BFD_LRP_COUNT - OV_BFD_CLIENT_LEN);
        flags = EmProto_Wire::Load16(data + OV_BFD_LRP_FLAGS - OV_BFD_CLIENT_LEN);
    }
    tables.last = (flags & OV_BFD_LRP_FLAG_LAST) != 0;
    // The count is what the daemon states, and the loop stops earlier if the data ends. The count
    // is not corrected then, so it can exceed the number of rows.
    for (std::size_t i = 0; i < tables.count; ++i) {
        const std::size_t at = kRecords + i * OV_BFD_SR_LEN;
        // The first test must come first: the lengths are unsigned, and the subtraction would wrap
        // once the offset lies past the end.
        if (at > length || length - at < OV_BFD_SR_LEN) break;
        const uint8_t* record = data + at;
        // A record of another family ends the reading: what follows it is
        // not known to be records.
        if (record[OV_BFD_SR_FAMILY] == OV_BFD_SR_FAMILY_IPV4) {
            AddRecord(*v4Table, record, false);
        } else if (record[OV_BFD_SR_FAMILY] == OV_BFD_SR_FAMILY_IPV6) {
            AddRecord(*v6Table, record, true);
        } else {
            break;
        }
    }
}

// Both databases are handed over, IPv4 first: a reply holds sessions of
// both families, and the flag that once chose one of them is set by
// nothing.
void BFDProtocolHandler::BuildLearnedInfoTables(const uint8_t* data, std::size_t length)
{
    BFDLearnedTables tables;
    ReadLearnedTables(data, length, tables);
    CPFMessaging* cpf = EPort::GetCPFMessaging();
    if (cpf == nullptr) return;
    EPort* port = GetPort();
    const uint32_t number = port != nullptr ? port->GetPortNumber() : 0;
    const std::vector<uint32_t> ids = m_cpfClientIds.AsVector();
    // With no sessions both messages carry 1. Otherwise the IPv4 message carries 0, since the IPv6
    // one follows, and the IPv6 message carries the daemon's last flag: three sessions in a last
    // reply give 0 and then 1.
    const bool none = tables.count == 0;
    cpf->SendLearnedInfo(number, kHandlerKind, ids, tables.v4, none ? 1 : 0);
    cpf->SendLearnedInfo(number, kHandlerKind, ids, tables.v6, none || tables.last ? 1 : 0);
}

}  // namespace BFD
