/*
 * Turns learned-info reply messages into tables and sends them on through the port's messaging.
 * HandleLspoamCPFLearnedResponseMsg checks the fixed header and picks a handler by info type; the
 * handler reads the ID words, then walks the records behind them. The layouts give each record
 * type its size and column offsets and drive both the creation of the tables and the reading of
 * the rows. A message is delivered only once it has been read completely, so a malformed one sends
 * nothing.
 */
#include "eLSPOAMLearnedInfo.h"

#include <cstring>
#include <memory>
#include <string>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "MVValue.h"
#include "eCPFMessaging.h"
#include "eLSPOAMProtocolHandler.h"
#include "ePort.h"
#include "eWireBytes.h"

namespace LSPOAM {

namespace {

using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;
using Format = MVValueConstants::MultiValueFormat;

// Width of a text field in a record, which shows in the offsets: a text at 18 is followed by the
// next field at 146.
constexpr std::size_t kTextLength = 128;

// One column: its name, display format and the offset of its field from
// the start of the record (record header included).
struct Column {
    const char* name;
    Format format;
    std::size_t offset;
};

// `recordType` is compared with the first two bytes of a record. `recordSize` covers the whole
// record with its header, and is both the length check before a row is read and the step to the
// next record, so no column may reach beyond it.
struct TableLayout {
    uint16_t recordType;
    const char* name;
    std::size_t recordSize;
    std::vector<Column> columns;
};

// Addresses and decimals are both read as 32-bit words and differ only in display; kStr alone
// selects the text path in AppendRow.
constexpr Format kIp = MVValueConstants::kIpv4;
constexpr Format kDec = MVValueConstants::kDecimal;
constexpr Format kStr = MVValueConstants::kString;

const TableLayout& LspPingTable()
{
    // Built on the first call and shared afterwards. The last column ends exactly at the record
    // size: 966 + 128 = 1094.
    static const TableLayout layout{ELSPOAMLearnedInfo::kLspPing, "LspoamLspPingLearnedInfo", 1094,
                                {{"myIpAddress", kIp, 10},
                                 {"peerIpAddress", kIp, 14},
                                 {"incomingLabelStack", kStr, 18},
                                 {"outgoingLabelStack", kStr, 146},
                                 {"tunnelType", kDec, 274},
                                 {"tunnelEndpointType", kDec, 278},
                                 {"signalingProtocol", kDec, 282},
                                 {"fec", kStr, 286},
                                 {"bfdSessionMyState", kDec, 414},
                                 {"bfdSessionPeerState", kDec, 418},
                                 {"lspPingReachability", kDec, 422},
                                 {"minRTT", kStr, 426},
                                 {"maxRTT", kStr, 554},
                                 {"avgRTT", kStr, 682},
                                 {"pingAttempts", kDec, 810},
                                 {"pingSuccess", kDec, 814},
                                 {"pingFailures", kDec, 818},
                                 {"pingRequestRx", kDec, 822},
                                 {"pingReplyTx", kDec, 826},
                                 {"returnCode", kDec, 830},
                                 {"returnSubCode", kDec, 834},
                                 {"ccinUse", kStr, 838},
                                 {"cvinUse", kStr, 966}}};
    return layout;
}

const TableLayout& MplsBfdTable()
{
    // The same sum holds here: the last text starts at 686, and 686 + 128 = 814.
    static const TableLayout layout{ELSPOAMLearnedInfo::kMplsBfd, "LspoamMplsBfdLearnedInfo", 814,
                                {{"myIpAddress", kIp, 10},
                                 {"peerIpAddress", kIp, 14},
                                 {"fec", kStr, 18},
                                 {"outgoingPWLabel", kStr, 146},
                                 {"incomingPWLabel", kStr, 274},
                                 {"outgoingLSPLabel", kStr, 402},
                                 {"incomingLSPLabel", kStr, 530},
                                 {"myDiscriminator", kDec, 658},
                                 {"peerDiscriminator", kDec, 662},
                                 {"mySessionState", kDec, 666},
                                 {"peerSessionState", kDec, 670},
                                 {"receivedMinRxIntv", kDec, 674},
                                 {"receivedTxIntv", kDec, 678},
                                 {"receivedMultiplier", kDec, 682},
                                 {"ReceivedPeerFlag", kStr, 686}}};
    return layout;
}

const TableLayout& SbfdTable()
{
    // The last text again closes the record: 166 + 128 = 294.
    static const TableLayout layout{ELSPOAMLearnedInfo::kSbfd, "LspoamSbfdLearnedInfo", 294,
                                {{"myIpAddress", kIp, 10},
                                 {"myDiscriminator", kDec, 14},
                                 {"peerDiscriminator", kDec, 18},
                                 {"labelStack", kStr, 22},
                                 {"state", kDec, 150},
                                 {"receivedMinRxIntv", kDec, 154},
                                 {"receivedTxIntv", kDec, 158},
                                 {"receivedMultiplier", kDec, 162},
                                 {"receivedPeerFlag", kStr, 166}}};
    return layout;
}

// Two index words follow the last text here: 54 + 128 = 182 is where the first one starts, and the
// second ends at 186 + 4 = 190, the record size. The column order is that of the table, not of the
// record; only the offsets decide what is read.
const TableLayout& SbfdResponderTable()
{
    // The pause flag (at 30) is the replying state and the time since the
    // last request is at 34: the two columns take them crosswise.
    static const TableLayout layout{ELSPOAMLearnedInfo::kSbfdResponderRecord, "lspoamSbfdResponderLearnedInfo", 190,
                                {{"myIpAddress", kIp, 10},
                                 {"peerIpAddress", kIp, 14},
                                 {"myDiscriminator", kDec, 18},
                                 {"peerDiscriminator", kDec, 22},
                                 {"age", kDec, 26},
                                 {"timeSinceLastRequest", kDec, 34},
                                 {"replyingState", kDec, 30},
                                 {"peerState", kDec, 38},
                                 {"receivedMinRxIntv", kDec, 42},
                                 {"receivedTxIntv", kDec, 46},
                                 {"receivedMultiplier", kDec, 50},
                                 {"receivedPeerFlag", kStr, 54},
                                 {"lspoamRouterIndex", kDec, 182},
                                 {"lspoamInterfaceIndex", kDec, 186}}};
    return layout;
}

// A table of the layout, its columns made from the metadata, in the database.
std::shared_ptr<ECPFEmLearnedInfoTable> AddTable(ECPFEmLearnedInfoDB& db, const TableLayout& layout)
{
    ECPFEmLearnedInfoTableMetadata metadata(layout.name);
    for (const Column& column : layout.columns) {
        ECPFEmLearnedInfoColumnDefinition definition;
        definition.name = column.name;
        definition.format = column.format;
        definition.length = column.format == kStr ? static_cast<int32_t>(kTextLength) : 32;
        metadata.AddColumn(definition);
    }
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(layout.name, nullptr);
    table->CreateColumns(metadata);
    // The database and the caller share the table, so rows appended through the returned pointer
    // later on show up in the database.
    db.AddTable(layout.name, table);
    return table;
}

// One row: every column's value from the record (whose size the caller
// has checked).
void AppendRow(ECPFEmLearnedInfoTable& table, const TableLayout& layout, const uint8_t* record)
{
    for (const Column& column : layout.columns) {
        const auto col = table.GetColumn(column.name);
        // A column the table does not have is passed over; the others still get their values.
        if (!col) continue;
        if (column.format == kStr) {
            // The full width is copied, whether or not the text ends in a zero, so the read stays
            // within the field.
            unsigned char text[kTextLength];
            std::memcpy(text, record + column.offset, kTextLength);
            col->AddValue(MVValue::CreateStringValue(text, static_cast<int>(kTextLength), false));
        } else {
            col->AddValue(MVValue(static_cast<unsigned int>(EmProto_Wire::Load32(record + column.offset))));
        }
    }
}

// Reads the id words at the front of `data`; false when they run past it.
bool ReadIds(const uint8_t* data, std::size_t length, uint32_t count, std::vector<uint32_t>& ids)
{
    // Dividing the length avoids the overflow of multiplying the count: 0x40000001 * 4 would wrap
    // to 4 in 32 bits and pass. With 11 bytes, 11 / 4 = 2, so a count of 3 is refused.
    if (count > length / 4) return false;
    ids.clear();
    for (uint32_t i = 0; i < count; ++i) ids.push_back(EmProto_Wire::Load32(data + 4 * static_cast<std::size_t>(i)));
    return true;
}

}  // namespace

std::size_t ELSPOAMLearnedInfo::RecordSize(uint16_t type)
{
    switch (type) {
    case kLspPing: return LspPingTable().recordSize;
    case kMplsBfd: return MplsBfdTable().recordSize;
    case kSbfd: return SbfdTable().recordSize;
    case kSbfdResponderRecord: return SbfdResponderTable().recordSize;
    // 0 marks an unknown type, as no layout has that size.
    default: return 0;
    }
}

bool ELSPOAMLearnedInfo::HandleLspoamCPFLearnedResponseMsg(const uint8_t* message, std::size_t length)
{
    EmProto_Wire::EWireReader in(message, length);
    LSPOAMLearnedInfoBaseHeader_t header;
    // The fields are read in message order, and the chain stops at the first one that does not
    // fit, so a short message is refused before the header is used.
    if (!in.Skip(kMessageHeaderLength) || !in.U32(header.context) || !in.U16(header.reserved) ||
        !in.U16(header.infoType) || !in.U16(header.flags) || !in.U8(header.lastFlag) || !in.U8(header.spare) ||
        !in.U32(header.recordCount) || !in.U32(header.idCount)) {
        return false;
    }
    if ((header.flags & kInvalidFlag) != 0 || header.reserved != 0) return false;
    // What is left starts with the ID words, with the records directly behind them.
    const uint8_t* data = in.Here();
    const std::size_t left = in.Left();
    switch (header.infoType) {
    case kGeneral: return HandleCPFGUILspoamLearnedInfoLearnedInfo(data, left, header);
    case kSbfdResponder: return HandleCPFGUILspoamSbfdResponderLearnedInfoLearnedInfo(data, left, header);
    default: return false;
    }
}

bool ELSPOAMLearnedInfo::HandleCPFGUILspoamLearnedInfoLearnedInfo(const uint8_t* data, std::size_t length,
                                                                 const LSPOAMLearnedInfoBaseHeader_t& header)
{
    // One index serves both arrays, so `layouts` and `tables` must keep the same order. All three
    // tables are created up front and are delivered even when no record fills them.
    const TableLayout* layouts[] = {&LspPingTable(), &MplsBfdTable(), &SbfdTable()};
    ECPFEmLearnedInfoDB db;
    std::shared_ptr<ECPFEmLearnedInfoTable> tables[3];
    for (int i = 0; i < 3; ++i) tables[i] = AddTable(db, *layouts[i]);
    std::vector<uint32_t> ids;
    if (!ReadIds(data, length, header.idCount, ids)) return false;
    // ReadIds has proved that the ID words fit, so `position` starts within `length` and the
    // unsigned subtractions below cannot wrap.
    std::size_t position = 4 * static_cast<std::size_t>(header.idCount);
    for (uint32_t n = 0; n < header.recordCount; ++n) {
        // The type takes two bytes, which must be there before it is read; the full record size is
        // checked once the type is known. This also ends the loop early when `recordCount` claims
        // more records than the data holds.
        if (length - position < 2) return false;
        const uint16_t type = EmProto_Wire::Load16(data + position);
        int which = -1;
        for (int i = 0; i < 3; ++i) {
            if (layouts[i]->recordType == type) which = i;
        }
        // An unknown type ends the message, since without a layout there is no size by which to
        // step over it.
        if (which < 0 || length - position < layouts[which]->recordSize) return false;
        AppendRow(*tables[which], *layouts[which], data + position);
        // With one ID word, an LSP ping record starts at 4 and the next record at 4 + 1094 = 1098.
        position += layouts[which]->recordSize;
    }
    Deliver(ids, db, header.lastFlag != 0 ? 1 : 0);
    return true;
}

bool ELSPOAMLearnedInfo::HandleCPFGUILspoamSbfdResponderLearnedInfoLearnedInfo(
    const uint8_t* data, std::size_t length, const LSPOAMLearnedInfoBaseHeader_t& header)
{
    auto* handler = dynamic_cast<LSPOAMProtocolHandler*>(m_handler);
    // The handler keeps the count of replies, so without one of this type the reply is refused. A
    // null `m_handler` ends here as well, because the cast then gives null.
    if (handler == nullptr) return false;
    const TableLayout& layout = SbfdResponderTable();
    ECPFEmLearnedInfoDB db;
    const auto table = AddTable(db, layout);
    std::vector<uint32_t> ids;
    if (!ReadIds(data, length, header.idCount, ids)) return false;
    std::size_t position = 4 * static_cast<std::size_t>(header.idCount);
    for (uint32_t n = 0; n < header.recordCount; ++n) {
        // The size test comes first, so the type is read only from bytes that exist. Unlike in the
        // general reply, a single record type is allowed.
        if (length - position < layout.recordSize || EmProto_Wire::Load16(data + position) != layout.recordType) {
            return false;
        }
        AppendRow(*table, layout, data + position);
        position += layout.recordSize;
    }
    // The request asked several responders: it is complete with the last
    // reply of the last of them.
    const bool complete = header.lastFlag != 0 && handler->CountResponderReply(true);
    Deliver(ids, db, complete ? 1 : 0);
    // Comes after the delivery, so the request is still open while its final tables are sent.
    if (complete) handler->EndResponderRequest();
    return true;
}

// Without a handler or a port the tables still go out, under port number 0; the messaging object
// is reached through the class and needs no port.
void ELSPOAMLearnedInfo::Deliver(const std::vector<uint32_t>& ids, ECPFEmLearnedInfoDB& db, int complete)
{
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    const uint32_t portNumber = port != nullptr ? port->GetPortNumber() : 0;
    EPort::GetCPFMessaging()->SendLearnedInfo(portNumber, kLearnedInfoKind, ids, db, complete);
}

}  // namespace LSPOAM
