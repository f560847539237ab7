// Learned information of the RSVP-TE handler: the labels it assigned to the
// LSPs it terminates and received for the LSPs it signals, as tables of
// named columns (request types 1, 2, 5, 6) or as label batch records of its
// ingress LSPs (4, 7; 8 walks and sends nothing), read from the label tables
// of the first neighbour pair related to each requested object and handed to
// the port's CPF messaging.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ECPFEmLearnedInfoCol.h"
#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eCPFMessaging.h"
#include "ePort.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPRoute.h"
#include "eRSVPServer.h"
#include "eTrace.h"

namespace ERSVP {

namespace {

using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;
using Format = MVValueConstants::MultiValueFormat;
using Columns = std::vector<ECPFEmLearnedInfoColumnDefinition>;

ECPFEmLearnedInfoColumnDefinition Column(const char* name, Format format)
{
    ECPFEmLearnedInfoColumnDefinition column;
    column.name = name;
    column.format = format;
    column.length = 32;
    return column;
}

// The column tables, built when the library is loaded and never changed.
const Columns kReceivedColumns = {
    Column("aggDeviceId", MVValueConstants::kDecimal),     Column("ourIp", MVValueConstants::kIpv4),
    Column("dutIp", MVValueConstants::kIpv4),              Column("sessionIp", MVValueConstants::kIpv4),
    Column("tunnelID", MVValueConstants::kDecimal),        Column("headEndIp", MVValueConstants::kIpv4),
    Column("lspID", MVValueConstants::kDecimal),           Column("currentState", MVValueConstants::kDecimal),
    Column("lastFlapReason", MVValueConstants::kDecimal),  Column("label", MVValueConstants::kDecimal),
    Column("reservationState", MVValueConstants::kDecimal), Column("setupTime", MVValueConstants::kDecimal),
    Column("upTime", MVValueConstants::kDecimal),          Column("bandwidth", MVValueConstants::kDecimal),
    Column("eroType", MVValueConstants::kDecimal),         Column("eroIP", MVValueConstants::kIpv4),
    Column("eroPrefixLength", MVValueConstants::kDecimal), Column("eroASNumber", MVValueConstants::kDecimal),
    Column("rroType", MVValueConstants::kDecimal),         Column("rroIp", MVValueConstants::kIpv4),
    Column("rroLabel", MVValueConstants::kDecimal),        Column("rroCType", MVValueConstants::kDecimal),
    Column("symbolicPathName", MVValueConstants::kString),
};
// The assigned table has the received table's first 18 columns.
constexpr size_t kAssignedColumnCount = 18;
const Columns kAssignedColumns(kReceivedColumns.begin(), kReceivedColumns.begin() + kAssignedColumnCount);
const Columns kP2MPColumns = {
    Column("ourIp", MVValueConstants::kIpv4),
    Column("dutIp", MVValueConstants::kIpv4),
    Column("p2mpId", MVValueConstants::kIpv4),
    Column("p2mpIdAsNum", MVValueConstants::kDecimal),
    Column("tunnelID", MVValueConstants::kDecimal),
    Column("headEndIp", MVValueConstants::kIpv4),
    Column("lspID", MVValueConstants::kDecimal),
    Column("leafIP", MVValueConstants::kIpv4),
    Column("subGroupOriginatorID", MVValueConstants::kIpv4),
    Column("subGroupID", MVValueConstants::kDecimal),
    Column("currentState", MVValueConstants::kDecimal),
    Column("lastFlapReason", MVValueConstants::kDecimal),
    Column("label", MVValueConstants::kDecimal),
    Column("reservationState", MVValueConstants::kDecimal),
    Column("setupTime", MVValueConstants::kDecimal),
    Column("upTime", MVValueConstants::kDecimal),
};

// Columns of the route cells in the received (and assigned) table.
constexpr size_t kEroFirstColumn = 14;
constexpr size_t kRroFirstColumn = 18;
constexpr size_t kSymbolicPathColumn = 22;

struct TableKind {
    const char* name;
    const Columns* columns;
};

const TableKind* KindOf(uint32_t type)
{
    static const TableKind kAssigned{"rsvpAssignedTable", &kAssignedColumns};
    static const TableKind kReceived{"rsvpReceivedTable", &kReceivedColumns};
    static const TableKind kP2MPAssigned{"rsvpP2MPAssignedTable", &kP2MPColumns};
    static const TableKind kP2MPReceived{"rsvpP2MPReceivedTable", &kP2MPColumns};
    switch (type) {
    case ProtocolHandler::kLearnedAssigned: return &kAssigned;
    case ProtocolHandler::kLearnedReceived: return &kReceived;
    case ProtocolHandler::kLearnedP2MPAssigned: return &kP2MPAssigned;
    case ProtocolHandler::kLearnedP2MPReceived: return &kP2MPReceived;
    default: return nullptr;
    }
}

MVValue Number(uint32_t value)
{
    return MVValue(static_cast<unsigned int>(value));
}

MVValue NotAvailable()
{
    return MVValue::CreateSpecialValue(MVValueConstants::kRemovePacket, "N/A");
}

// An IPv4 address as a number whose most significant byte is its first.
uint32_t AddressNumber(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

// The table's columns in definition order.
ProtocolHandler::LearnedColumns ColumnsOf(const ECPFEmLearnedInfoTable& table, const Columns& definitions)
{
    ProtocolHandler::LearnedColumns out;
    out.reserve(definitions.size());
    for (const ECPFEmLearnedInfoColumnDefinition& definition : definitions) {
        out.push_back(table.GetColumn(definition.name));
    }
    return out;
}

void Add(const ProtocolHandler::LearnedColumns& columns, size_t index, const MVValue& value)
{
    if (index < columns.size() && columns[index] != nullptr) columns[index]->AddValue(value);
}

void NoRoute(const ProtocolHandler::LearnedColumns& columns, size_t first)
{
    Add(columns, first, Number(0));
    for (size_t i = 1; i < 4; ++i) Add(columns, first + i, NotAvailable());
}

// An IPv4 sub-object: type 2, the address and, in an explicit route, the
// prefix length. False (nothing added) for any other sub-object.
bool FillAddressCells(const RouteSubobject* sub, const ProtocolHandler::LearnedColumns& columns, size_t first,
                      bool withPrefix)
{
    const auto* ip = dynamic_cast<const RouteSubobjectIP*>(sub);
    if (ip == nullptr || ip->GetType() != RouteSubobject::kTypeIPv4Prefix) return false;
    EmProto_EIPAddress address;
    uint8_t prefixLength = 0;
    ip->GetAddress(address, prefixLength);
    Add(columns, first, Number(2));
    Add(columns, first + 1, Number(AddressNumber(address)));
    Add(columns, first + 2, withPrefix ? Number(prefixLength) : NotAvailable());
    Add(columns, first + 3, NotAvailable());
    return true;
}

ProtocolHandler::LearnedLabelRecord RecordOf(const ConfigLabelTable::Entry& entry)
{
    ProtocolHandler::LearnedLabelRecord record;
    record.entry = entry;
    // The word the label tables keep after the up time.
    record.recordWord = entry.sourceExtraA;
    return record;
}

void FillBatchRecord(ProtocolHandler::LabelBatchRecord& out, const ConfigLabelTable::Entry& entry)
{
    out.sender = AddressNumber(entry.source);
    out.recordWord = entry.sourceExtraA;
    out.endPoint = AddressNumber(entry.destination);
    out.tunnelId = entry.tunnelId;
    out.label = entry.label;
}

}  // namespace

int ProtocolHandler::ProcessLearnedInfoRequest(const EmProto_EMultiComponentId& objects, uint32_t type,
                                               const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EComponentId path;
    switch (type) {
    case kLearnedAssigned:
    case kLearnedReceived:
    case kLearnedP2MPAssigned:
    case kLearnedP2MPReceived:
        // The last answer is the one for the last object asked about.
        for (unsigned i = 0; objects.GetComponentId(i, path); ++i) {
            BuildLearnedTable(path, i + 1 == objects.GetCount(), type);
        }
        break;
    case kLearnedLabelRecords:
    case kLearnedLabelWalk:
        for (unsigned i = 0; objects.GetComponentId(i, path); ++i) SendLabelRecords(path, client, type);
        break;
    case kLearnedP2MPLabelRecords:
        for (unsigned i = 0; objects.GetComponentId(i, path); ++i) SendP2MPLabelRecords(path, client);
        break;
    default:
        TraceText(kTraceWarning, "RSVP Protocol Handler: Received Unknown message of Type\n");
        break;
    }
    return 1;
}

int ProtocolHandler::BuildAssignedTable(const EmProto_EComponentId& path, bool last)
{
    return BuildLearnedTable(path, last, kLearnedAssigned);
}

int ProtocolHandler::BuildReceivedTable(const EmProto_EComponentId& path, bool last)
{
    return BuildLearnedTable(path, last, kLearnedReceived);
}

int ProtocolHandler::BuildP2MPAssignedTable(const EmProto_EComponentId& path, bool last)
{
    return BuildLearnedTable(path, last, kLearnedP2MPAssigned);
}

int ProtocolHandler::BuildP2MPReceivedTable(const EmProto_EComponentId& path, bool last)
{
    return BuildLearnedTable(path, last, kLearnedP2MPReceived);
}

std::shared_ptr<ECPFEmLearnedInfoDB> ProtocolHandler::NewLearnedDatabase(uint32_t type)
{
    const TableKind* kind = KindOf(type);
    if (kind == nullptr) return nullptr;
    auto db = std::make_shared<ECPFEmLearnedInfoDB>(kLearnedProtocolCode, static_cast<int32_t>(type));
    ECPFEmLearnedInfoTableMetadata metadata(kind->name);
    for (const ECPFEmLearnedInfoColumnDefinition& column : *kind->columns) metadata.AddColumn(column);
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(kind->name, nullptr);
    table->CreateColumns(metadata);
    db->AddTable(kind->name, table);
    return db;
}

ConfigLabelTableList ProtocolHandler::ChunksOfFirstRelated(const EmProto_EComponentId& path, bool serverSelects,
                                                           bool readServer)
{
    ConfigLabelTableList chunks;
    EmProto_EAutoLock guard(m_labelTablesLock);
    for (const auto& [id, tables] : m_labelTables) {
        if (tables == nullptr) continue;
        const ConfigLabelTable& selector = serverSelects ? tables->GetServerTable() : tables->GetClientTable();
        if (selector.GetComponentId().CompareHierarchy(path) == 0) continue;
        if (readServer) {
            tables->SplitServerTable(chunks, m_optionB);
        } else {
            tables->SplitClientTable(chunks, m_optionB);
        }
        break;
    }
    return chunks;
}

int ProtocolHandler::BuildLearnedTable(const EmProto_EComponentId& path, bool last, uint32_t type)
{
    std::shared_ptr<ECPFEmLearnedInfoDB> db = NewLearnedDatabase(type);
    if (db == nullptr) return 1;
    std::shared_ptr<ECPFEmLearnedInfoTable> table = db->GetTable(KindOf(type)->name);
    // Types 1 and 5 read the server table; 6 reads the client table of the
    // pair its server table selects.
    const bool serverSelects = type != kLearnedReceived;
    const bool readServer = type == kLearnedAssigned || type == kLearnedP2MPAssigned;
    const ConfigLabelTableList chunks = ChunksOfFirstRelated(path, serverSelects, readServer);

    // 0.0.0.0 for both without the pair.
    EmProto_EIPAddress our;
    EmProto_EIPAddress dut;
    ERSVPServer* root = GetRSVPServer();
    if (ERSVPConfigNeighborPair* pair = root != nullptr ? root->GetNeighborPair(path, ERSVPServer::kMatchExact)
                                                        : nullptr) {
        pair->GetOurAddress(our);
        pair->GetNeighborAddress(dut);
    }
    for (const ConfigLabelTable& chunk : chunks) {
        std::list<ConfigLabelTable::Entry> entries;
        chunk.CopyEntries(entries, 0);
        for (const ConfigLabelTable::Entry& entry : entries) {
            const LearnedLabelRecord record = RecordOf(entry);
            if (type == kLearnedAssigned || type == kLearnedReceived) {
                AddLabelRows(*table, record, type == kLearnedReceived, our, dut);
            } else {
                AddP2MPRows(*table, record, our, dut);
            }
        }
    }
    if (EPort* port = GetPort()) {
        port->GetCPFMessaging()->SendLearnedInfo(port->GetPortNumber(), kLearnedMessageCode, path.AsVector(), *db,
                                                 last ? 1 : 0);
    }
    return 1;
}

void ProtocolHandler::AddLabelRows(ECPFEmLearnedInfoTable& table, const LearnedLabelRecord& record, bool received,
                                   const EmProto_EIPAddress& our, const EmProto_EIPAddress& dut)
{
    const ConfigLabelTable::Entry& e = record.entry;
    if (!e.subLsps.empty()) return;
    const LearnedColumns columns = ColumnsOf(table, received ? kReceivedColumns : kAssignedColumns);
    const unsigned eroCount = record.explicitRoute != nullptr ? record.explicitRoute->GetSubobjectCount() : 0;
    const unsigned rroCount = record.recordRoute != nullptr ? record.recordRoute->GetSubobjectCount() : 0;
    unsigned rows = received ? std::max(eroCount, rroCount) : eroCount;
    if (rows == 0) rows = 1;
    const bool up = e.active != 0;
    uint32_t bandwidth = 0;
    int whole = 0;
    if (record.hasBandwidth && record.bandwidth.ToInteger(whole)) {
        bandwidth = static_cast<uint32_t>(whole) * 8;  // bits per second
    }
    unsigned ero = 0;
    unsigned rro = 0;
    for (unsigned k = 0; k < rows; ++k) {
        Add(columns, 0, Number(rows));
        Add(columns, 1, Number(AddressNumber(our)));
        Add(columns, 2, Number(AddressNumber(dut)));
        Add(columns, 3, Number(AddressNumber(e.destination)));
        Add(columns, 4, Number(e.tunnelId));
        Add(columns, 5, Number(AddressNumber(e.source)));
        Add(columns, 6, Number(e.lspId));
        Add(columns, 7, Number(e.active));
        Add(columns, 8, Number(e.status));
        Add(columns, 9, Number(e.label));
        Add(columns, 10, Number(e.state));
        Add(columns, 11, Number(up ? e.setupTime : 0));
        Add(columns, 12, Number(up ? e.upTimeStamp : 0));
        Add(columns, 13, Number(bandwidth));
        FillEroCells(record.explicitRoute.get(), received ? ero : k, columns, kEroFirstColumn);
        if (received) {
            FillRroCells(record.recordRoute.get(), rro, columns, kRroFirstColumn);
            Add(columns, kSymbolicPathColumn, MVValue::CreateStringValue(record.symbolicPathName));
            // A shorter list stays on its count: its cells show N/A.
            if (ero < eroCount) ++ero;
            if (rro < rroCount) ++rro;
        }
    }
}

void ProtocolHandler::AddP2MPRows(ECPFEmLearnedInfoTable& table, const LearnedLabelRecord& record,
                                  const EmProto_EIPAddress& our, const EmProto_EIPAddress& dut)
{
    const ConfigLabelTable::Entry& e = record.entry;
    const bool up = e.active != 0;
    for (const auto& [leaf, info] : e.subLsps) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("ourIp", Number(AddressNumber(our)));
        row.SetValue("dutIp", Number(AddressNumber(dut)));
        row.SetValue("p2mpId", Number(AddressNumber(e.destination)));
        row.SetValue("p2mpIdAsNum", Number(AddressNumber(e.destination)));
        row.SetValue("tunnelID", Number(e.tunnelId));
        row.SetValue("headEndIp", Number(AddressNumber(e.source)));
        row.SetValue("lspID", Number(e.lspId));
        row.SetValue("leafIP", Number(AddressNumber(leaf.GetS2LDestination())));
        row.SetValue("subGroupOriginatorID", Number(AddressNumber(leaf.GetSubGroupOriginator())));
        row.SetValue("subGroupID", Number(leaf.GetSubGroupId()));
        row.SetValue("currentState", Number(info.active));
        row.SetValue("lastFlapReason", Number(info.status));
        row.SetValue("setupTime", Number(up ? info.setupTime : 0));
        row.SetValue("upTime", Number(up ? info.upTimeStamp : 0));
        row.SetValue("label", Number(e.label));
        row.SetValue("reservationState", Number(e.state));
        table.AddRow(row, 0);
    }
}

void ProtocolHandler::FillEroCells(const ObjExplicitRoute* route, unsigned index, const LearnedColumns& columns,
                                   size_t first)
{
    const RouteSubobject* sub = route != nullptr ? route->GetSubobjectAt(index) : nullptr;
    if (FillAddressCells(sub, columns, first, true)) return;
    if (const auto* as = dynamic_cast<const RouteSubobjectAS*>(sub)) {
        Add(columns, first, Number(3));
        Add(columns, first + 1, NotAvailable());
        Add(columns, first + 2, NotAvailable());
        Add(columns, first + 3, Number(as->GetASNumber()));
    } else {
        NoRoute(columns, first);
    }
}

void ProtocolHandler::FillRroCells(const ObjRecordRoute* route, unsigned index, const LearnedColumns& columns,
                                   size_t first)
{
    const RouteSubobject* sub = route != nullptr ? route->GetSubobjectAt(index) : nullptr;
    if (FillAddressCells(sub, columns, first, false)) return;
    if (const auto* label = dynamic_cast<const RouteSubobjectLabel*>(sub)) {
        uint32_t value = 0;
        uint8_t cType = 0;
        label->GetLabel(value, cType);
        Add(columns, first, Number(3));
        Add(columns, first + 1, NotAvailable());
        Add(columns, first + 2, Number(value));
        Add(columns, first + 3, Number(cType));
    } else {
        NoRoute(columns, first);
    }
}

int ProtocolHandler::SendLabelRecords(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client,
                                      uint32_t type)
{
    return SendBatches(path, client, type);
}

int ProtocolHandler::SendP2MPLabelRecords(const EmProto_EComponentId& path,
                                          const EmProto_eHal::EmProto_EClientID& client)
{
    return SendBatches(path, client, kLearnedP2MPLabelRecords);
}

int ProtocolHandler::SendBatches(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client,
                                 uint32_t type)
{
    const ConfigLabelTableList chunks = ChunksOfFirstRelated(path, false, false);
    // Type 8 walks the entries of type 4 and sends nothing.
    const bool sends = type != kLearnedLabelWalk;
    EPort* port = GetPort();
    std::vector<LabelBatchRecord> records(kLabelRecordBatch);
    std::memset(records.data(), 0, records.size() * sizeof(LabelBatchRecord));
    uint32_t count = 0;
    auto send = [&](bool last) {
        if (port == nullptr) return;
        port->GetCPFMessaging()->SendLearnedRecords(port->GetPortNumber(), kLearnedMessageCode, path.AsVector(),
                                                    static_cast<uint32_t>(client.GetId()), static_cast<int>(type),
                                                    last ? 1 : 0, count, records.data(), nullptr, nullptr);
    };
    auto add = [&](const ConfigLabelTable::Entry& entry) {
        FillBatchRecord(records[count], entry);
        if (++count == kLabelRecordBatch) {
            send(false);
            count = 0;
        }
    };
    for (const ConfigLabelTable& chunk : chunks) {
        std::list<ConfigLabelTable::Entry> entries;
        chunk.CopyEntries(entries, 0);
        for (const ConfigLabelTable::Entry& entry : entries) {
            if (type == kLearnedP2MPLabelRecords) {
                for (size_t leaf = 0; leaf < entry.subLsps.size(); ++leaf) add(entry);
            } else if (entry.active != 0 && entry.subLsps.empty() && sends) {
                add(entry);
            }
        }
    }
    if (sends) send(true);
    return 1;
}

}  // namespace ERSVP
