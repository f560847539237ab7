#include "eOSPF3LearnedTables.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eInteger16Byte.h"
#include "eMVConfigRange.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3RouterLSA.h"
#include "eWireBytes.h"

namespace {

using Format = MVValueConstants::MultiValueFormat;

struct Ospf3Column {
    const char* name;
    Format format;
    int32_t bits;
};
// The header table: the five header columns and the LS type.
constexpr Ospf3Column kHeaderColumns[] = {
    {"linkStateId", MVValueConstants::kIpv4, 32}, {"advRouterID", MVValueConstants::kIpv4, 32},
    {"seqNum", MVValueConstants::kDecimal, 32},   {"age", MVValueConstants::kDecimal, 32},
    {"options", MVValueConstants::kDecimal, 32},  {"ospfv3TableType", MVValueConstants::kDecimal, 32},
};

MVValue Number(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }

// The per-kind tables: the five header columns first, then the kind's own.
constexpr Ospf3Column kRouterColumns[] = {{"neighbourRouterId", MVValueConstants::kIpv4, 32},
                                          {"linkType", MVValueConstants::kDecimal, 32},
                                          {"linkMetric", MVValueConstants::kDecimal, 32},
                                          {"srgb", MVValueConstants::kString, 1024},
                                          {"adjSID", MVValueConstants::kDecimal, 32}};
constexpr Ospf3Column kNetworkColumns[] = {{"attachedRouterId", MVValueConstants::kIpv4, 32}};
constexpr Ospf3Column kInterAreaPrefixColumns[] = {{"prefixLength", MVValueConstants::kDecimal, 32},
                                                   {"metric", MVValueConstants::kDecimal, 32},
                                                   {"nodeFlag", MVValueConstants::kDecimal, 32},
                                                   {"addressPrefix", MVValueConstants::kIpv6, 128},
                                                   {"prefixSID", MVValueConstants::kDecimal, 32}};
constexpr Ospf3Column kInterAreaRouterColumns[] = {{"metric", MVValueConstants::kDecimal, 32},
                                                   {"destinationRouterId", MVValueConstants::kIpv4, 32}};
constexpr Ospf3Column kExternalColumns[] = {
    {"nodeFlag", MVValueConstants::kString, 32},         {"addressPrefix", MVValueConstants::kIpv6, 128},
    {"prefixLength", MVValueConstants::kDecimal, 32},    {"metric", MVValueConstants::kDecimal, 32},
    {"referencedLsType", MVValueConstants::kDecimal, 32}, {"forwardingAddress", MVValueConstants::kIpv6, 128},
    {"routeTag", MVValueConstants::kIpv4, 32},           {"prefixSID", MVValueConstants::kDecimal, 32}};
constexpr Ospf3Column kNssaColumns[] = {
    {"nodeFlag", MVValueConstants::kString, 32},      {"addressPrefix", MVValueConstants::kIpv6, 128},
    {"prefixLength", MVValueConstants::kDecimal, 32}, {"metric", MVValueConstants::kDecimal, 32},
    {"forwardingAddress", MVValueConstants::kIpv6, 128}, {"routeTag", MVValueConstants::kIpv4, 32},
    {"prefixSID", MVValueConstants::kDecimal, 32}};
constexpr Ospf3Column kLinkColumns[] = {{"prefixLength", MVValueConstants::kDecimal, 32},
                                        {"addressPrefix", MVValueConstants::kIpv6, 128},
                                        {"linkLocalAddress", MVValueConstants::kIpv6, 128},
                                        {"nodeFlag", MVValueConstants::kString, 32},
                                        {"prefixSID", MVValueConstants::kDecimal, 32}};
constexpr Ospf3Column kIntraAreaPrefixColumns[] = {{"prefixLength", MVValueConstants::kDecimal, 32},
                                                   {"metric", MVValueConstants::kDecimal, 32},
                                                   {"addressPrefix", MVValueConstants::kIpv6, 128},
                                                   {"nodeFlag", MVValueConstants::kString, 32},
                                                   {"prefixSID", MVValueConstants::kDecimal, 32}};

struct KindTable {
    int tableType;
    uint32_t lsaKind;
    const char* name;
    std::span<const Ospf3Column> columns;
};
// In the order the tables are made; the table of a record by its LSA kind.
constexpr KindTable kKindTables[] = {
    {1, EOSPF3LSABase::kRouter, "routerLsaTable", kRouterColumns},
    {2, EOSPF3LSABase::kNetwork, "networkLsaTable", kNetworkColumns},
    {3, EOSPF3LSABase::kInterAreaPrefix, "interAreaPrefixLsaTable", kInterAreaPrefixColumns},
    {4, EOSPF3LSABase::kInterAreaRouter, "interAreaRouterLsaTable", kInterAreaRouterColumns},
    {5, EOSPF3LSABase::kASExternal, "externalAsLsaTable", kExternalColumns},
    {6, EOSPF3LSABase::kNssa, "nssaLsaTable", kNssaColumns},
    {7, EOSPF3LSABase::kLink, "linkLsaTable", kLinkColumns},
    {8, EOSPF3LSABase::kIntraAreaPrefix, "intraAreaPrefixLsaTable", kIntraAreaPrefixColumns},
};

constexpr const char* kHeaderNames[] = {"linkStateId", "advRouterID", "seqNum", "age", "options"};

void AddColumns(EmProto_eHal::ECPFEmLearnedInfoTableMetadata& metadata, std::span<const Ospf3Column> columns)
{
    for (const Ospf3Column& column : columns) {
        EmProto_eHal::ECPFEmLearnedInfoColumnDefinition definition;
        definition.name = column.name;
        definition.format = column.format;
        definition.length = column.bits;
        metadata.AddColumn(definition);
    }
}

MVValue Text(const std::string& text) { return MVValue::CreateStringValue(text); }
MVValue Blank() { return Text(" "); }

MVValue Address(const EmProto_EIPAddress& address)
{
    EmProto_eHal::EmProto_Integer16Byte number;
    EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, number);
    return MVValue(ToCompositeUInt(number));
}

// The N bit of the prefix options (RFC 8362 3.1).
MVValue NodeFlag(const EOSPF3IPv6Prefix& prefix)
{
    return Text((prefix.GetPrefixOptions() & EOSPF3IPv6Prefix::kNodeBit) != 0 ? "True" : "False");
}

std::string SrgbText(const std::vector<EOSPF3LabelRange>& ranges)
{
    std::string text;
    for (const EOSPF3LabelRange& range : ranges) {
        text += std::to_string(range.first) + "-" + std::to_string(range.second) + " ";
    }
    return text;
}

// A row of a record: its header values (or blanks) and every other column
// of its table blank, for the kind to fill.
EmProto_eHal::ECPFEmLearnedInfoRow Row(const KindTable& table, const EOSPF3LearnedLSA& record, bool header)
{
    EmProto_eHal::ECPFEmLearnedInfoRow row;
    for (const Ospf3Column& column : table.columns) row.SetValue(column.name, Blank());
    if (!header) {
        EOSPF3PresetBlankColumns(kHeaderNames, std::size(kHeaderNames), row);
        return row;
    }
    row.SetValue("linkStateId", Number(record.lsa->GetLinkStateId()));
    row.SetValue("advRouterID", Number(record.lsa->GetAdvertisingRouterId()));
    row.SetValue("seqNum", Number(record.sequenceNumber));
    row.SetValue("age", Number(record.age));
    row.SetValue("options", Blank());
    return row;
}

void PrefixCells(EmProto_eHal::ECPFEmLearnedInfoRow& row, const EOSPF3IPv6Prefix& prefix)
{
    row.SetValue("prefixLength", Number(prefix.GetPrefixLength()));
    row.SetValue("nodeFlag", NodeFlag(prefix));
    row.SetValue("addressPrefix", Address(prefix.GetAddress()));
    row.SetValue("prefixSID", Number(prefix.GetSidValue()));
}

template <class External>
void ExternalCells(EmProto_eHal::ECPFEmLearnedInfoRow& row, const External& lsa, bool referenced)
{
    PrefixCells(row, lsa.GetPrefix());
    row.SetValue("metric", Number(lsa.GetMetric()));
    if (referenced) row.SetValue("referencedLsType", Number(lsa.GetReferencedLsType()));
    if ((lsa.GetExternalFlags() & External::kBitF) != 0) {
        row.SetValue("forwardingAddress", Address(lsa.GetForwardingAddress()));
    }
    if ((lsa.GetExternalFlags() & External::kBitT) != 0) row.SetValue("routeTag", Number(lsa.GetRouteTag()));
}

// The rows of one record in its table.
void AddRows(EmProto_eHal::ECPFEmLearnedInfoDB& db, const KindTable& table, const EOSPF3LearnedLSA& record)
{
    const EOSPF3LSABase& base = *record.lsa;
    std::vector<EmProto_eHal::ECPFEmLearnedInfoRow> rows;
    switch (table.lsaKind) {
    case EOSPF3LSABase::kRouter: {
        const auto& links = static_cast<const EOSPF3RouterLSA&>(base).GetInterfaceInfos();
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto row = Row(table, record, i == 0);
            const std::string srgb = i == 0 ? SrgbText(links[i].GetLearnedSrgbRanges()) : "";
            row.SetValue("neighbourRouterId", Number(links[i].GetNeighborRouterId()));
            row.SetValue("linkType", Number(static_cast<uint32_t>(links[i].GetLinkType())));
            row.SetValue("linkMetric", Number(links[i].GetMetric()));
            row.SetValue("srgb", Text(srgb.empty() ? "N/A" : srgb));
            row.SetValue("adjSID", Number(links[i].GetAdjSidValue()));
            rows.push_back(row);
        }
        break;
    }
    case EOSPF3LSABase::kNetwork: {
        const auto& routers = static_cast<const EOSPF3NetworkLSA&>(base).GetAttachedRouters();
        for (std::size_t i = 0; i < routers.size(); ++i) {
            auto row = Row(table, record, i == 0);
            row.SetValue("attachedRouterId", Number(routers[i]));
            rows.push_back(row);
        }
        break;
    }
    case EOSPF3LSABase::kInterAreaPrefix: {
        const auto& lsa = static_cast<const EOSPF3InterAreaPrefixLSA&>(base);
        auto row = Row(table, record, true);
        PrefixCells(row, lsa.GetPrefix());
        row.SetValue("metric", Number(lsa.GetMetric()));
        rows.push_back(row);
        break;
    }
    case EOSPF3LSABase::kInterAreaRouter: {
        const auto& lsa = static_cast<const EOSPF3InterAreaRouterLSA&>(base);
        auto row = Row(table, record, true);
        row.SetValue("metric", Number(lsa.GetMetric()));
        row.SetValue("destinationRouterId", Number(lsa.GetDestinationRouterId()));
        rows.push_back(row);
        break;
    }
    case EOSPF3LSABase::kASExternal: {
        auto row = Row(table, record, true);
        ExternalCells(row, static_cast<const EOSPF3ASExternalLSA&>(base), true);
        rows.push_back(row);
        break;
    }
    case EOSPF3LSABase::kNssa: {
        auto row = Row(table, record, true);
        ExternalCells(row, static_cast<const EOSPF3NssaLSA&>(base), false);
        rows.push_back(row);
        break;
    }
    case EOSPF3LSABase::kLink: {
        const auto& lsa = static_cast<const EOSPF3LinkLSA&>(base);
        for (const EOSPF3IPv6Prefix& prefix : lsa.GetPrefixes()) {
            auto row = Row(table, record, true);
            PrefixCells(row, prefix);
            row.SetValue("linkLocalAddress", Address(lsa.GetLinkLocalAddress()));
            rows.push_back(row);
        }
        break;
    }
    case EOSPF3LSABase::kIntraAreaPrefix:
        for (const EOSPF3IPv6Prefix& prefix : static_cast<const EOSPF3IntraAreaPrefixLSA&>(base).GetPrefixes()) {
            auto row = Row(table, record, true);
            PrefixCells(row, prefix);
            row.SetValue("metric", Number(prefix.GetMetric()));
            rows.push_back(row);
        }
        break;
    default: break;
    }
    // An LSA with an empty list still shows its header.
    if (rows.empty()) rows.push_back(Row(table, record, true));
    for (const auto& row : rows) db.AddRow(table.name, row);
}

}  // namespace

void EOSPF3PresetBlankColumns(const char* const* names, std::size_t count, EmProto_eHal::ECPFEmLearnedInfoRow& row)
{
    for (std::size_t i = 0; i < count; ++i) row.SetValue(names[i], Blank());
}

void EOSPF3BuildLsaTableMetadata(int tableType, EmProto_eHal::ECPFEmLearnedInfoTableMetadata& metadata)
{
    for (const KindTable& table : kKindTables) {
        if (table.tableType != tableType) continue;
        AddColumns(metadata, std::span<const Ospf3Column>(kHeaderColumns, 5));
        AddColumns(metadata, table.columns);
    }
}

void EOSPF3ExportPrefixes(const EOSPF3LearnedLSAMessage& message, const EOSPF3PrefixBatchSink& sink)
{
    std::vector<uint8_t> addresses(kOSPF3PrefixBatch * kOSPF3PrefixAddressLength);
    std::vector<uint8_t> details(kOSPF3PrefixBatch * kOSPF3PrefixDetailLength);
    uint32_t filled = 0;
    auto add = [&](const EOSPF3IPv6Prefix& prefix) {
        EmProto_eHal::EmProto_Integer16Byte number;
        EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(prefix.GetAddress(), number);
        // Each half of the 128-bit number in the port processor's order,
        // the more significant first.
        const uint64_t halves[2] = {number.High64(), number.Low64()};
        std::memcpy(&addresses[filled * kOSPF3PrefixAddressLength], halves, sizeof halves);
        const uint32_t detail[3] = {0, prefix.GetPrefixLength(), prefix.GetSidValue()};
        std::memcpy(&details[filled * kOSPF3PrefixDetailLength], detail, sizeof detail);
        if (++filled == kOSPF3PrefixBatch) {
            sink(false, filled, details.data(), addresses.data());
            filled = 0;
        }
    };
    for (const EOSPF3LearnedLSA& record : message.records) {
        if (record.lsa == nullptr) continue;
        switch (record.lsa->GetType()) {
        case EOSPF3LSABase::kInterAreaPrefix: add(static_cast<const EOSPF3InterAreaPrefixLSA&>(*record.lsa).GetPrefix()); break;
        case EOSPF3LSABase::kASExternal: add(static_cast<const EOSPF3ASExternalLSA&>(*record.lsa).GetPrefix()); break;
        case EOSPF3LSABase::kNssa: add(static_cast<const EOSPF3NssaLSA&>(*record.lsa).GetPrefix()); break;
        case EOSPF3LSABase::kIntraAreaPrefix:
            for (const EOSPF3IPv6Prefix& prefix :
                 static_cast<const EOSPF3IntraAreaPrefixLSA&>(*record.lsa).GetPrefixes()) {
                add(prefix);
            }
            break;
        default: break;
        }
    }
    sink(message.lastChunk, filled, details.data(), addresses.data());
}

std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3PerKindLsaTables(const EOSPF3LearnedLSAMessage& message)
{
    using namespace EmProto_eHal;
    auto db = std::make_shared<ECPFEmLearnedInfoDB>();
    for (const KindTable& table : kKindTables) {
        ECPFEmLearnedInfoTableMetadata metadata(table.name);
        EOSPF3BuildLsaTableMetadata(table.tableType, metadata);
        auto made = std::make_shared<ECPFEmLearnedInfoTable>(table.name, nullptr);
        made->CreateColumns(metadata);
        db->AddTable(table.name, made);
    }
    for (const EOSPF3LearnedLSA& record : message.records) {
        if (record.lsa == nullptr) continue;
        for (const KindTable& table : kKindTables) {
            if (table.lsaKind == record.lsa->GetType()) AddRows(*db, table, record);
        }
    }
    return db;
}

std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3HeaderLsaTable(const uint8_t* block, std::size_t length,
                                                                        bool& last)
{
    using namespace EmProto_eHal;
    auto db = std::make_shared<ECPFEmLearnedInfoDB>();
    ECPFEmLearnedInfoTableMetadata metadata(kOSPF3HeaderLsaTable);
    AddColumns(metadata, kHeaderColumns);
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(kOSPF3HeaderLsaTable, nullptr);
    table->CreateColumns(metadata);
    db->AddTable(kOSPF3HeaderLsaTable, table);
    const EmProto_Wire::EWireReader in(block, length);
    uint16_t count = 0, flag = 0;
    last = false;
    if (!in.PeekU16(4, count) || !in.PeekU16(6, flag)) return db;
    last = flag == 1;
    std::size_t at = EOSPF3LearnedLSAMessage::kHeadLength;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t age = 0, type = 0, lsaLength = 0;
        uint32_t linkStateId = 0, advertisingRouter = 0, sequence = 0;
        // A header that passes the block, or a length below one, ends the walk.
        if (!in.PeekU16(at, age) || !in.PeekU16(at + 2, type) || !in.PeekU32(at + 4, linkStateId) ||
            !in.PeekU32(at + 8, advertisingRouter) || !in.PeekU32(at + 12, sequence) ||
            !in.PeekU16(at + 18, lsaLength) || lsaLength < EOSPF3LearnedLSAMessage::kLsaHeaderLength) {
            break;
        }
        ECPFEmLearnedInfoRow row;
        row.SetValue("linkStateId", Number(linkStateId));
        row.SetValue("advRouterID", Number(advertisingRouter));
        row.SetValue("seqNum", Number(sequence));
        row.SetValue("age", Number(age));
        row.SetValue("options", Number(0));
        row.SetValue("ospfv3TableType", Number(type));
        db->AddRow(kOSPF3HeaderLsaTable, row);
        at += lsaLength;
    }
    return db;
}
