#include "eOSPF3LearnedTables.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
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

// The texts every table repeats, made once: a value is shared, not copied.
struct Texts {
    MVValue blank = Blank();
    MVValue yes = Text("True");
    MVValue no = Text("False");
    MVValue none = Text("N/A");
};
const Texts& SharedTexts()
{
    static const Texts texts;
    return texts;
}

// The place of a column in a row of a table by kind: the five header
// columns, then the kind's own. A name the kind does not have does not
// compile.
consteval std::size_t Slot(std::span<const Ospf3Column> columns, std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kHeaderNames); ++i) {
        if (name == kHeaderNames[i]) return i;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (name == columns[i].name) return std::size(kHeaderNames) + i;
    }
    throw "no such column";
}
constexpr std::size_t kMostColumns = std::size(kHeaderNames) + std::size(kExternalColumns);

// The rows of a table by kind, filled one at a time: each cell goes to its
// column as it is set (numbers and addresses as plain numbers), and the
// row's cells not set go as blanks when it is stored. A column folds a
// value that repeats the one above into its run: in a long answer most
// columns are runs (blanks, flags, metrics, a record's repeated header).
class KindRows {
public:
    KindRows(EmProto_eHal::ECPFEmLearnedInfoTable& table, std::span<EmProto_eHal::ECPFEmLearnedInfoCol* const> columns)
        : m_table(table), m_count(columns.size()), m_texts(&SharedTexts()), m_blank(&m_texts->blank)
    {
        static_assert(kMostColumns <= 32, "a row's cells set are a 32-bit mask");
        for (std::size_t i = 0; i < m_count; ++i) m_columns[i] = columns[i];
        m_all = m_count == 32 ? ~uint32_t{0} : (uint32_t{1} << m_count) - 1;
        // The options column is blank on every row: its blanks go as one
        // run when the table ends (AddValue of a value `count` times is
        // the same as `count` AddValue), not a call a row.
        m_all &= ~(uint32_t{1} << kOptions);
    }
    KindRows(const KindRows&) = delete;
    KindRows& operator=(const KindRows&) = delete;

    // The shared texts, found once a table rather than once a row.
    const Texts& Shared() const { return *m_texts; }

    void Number(std::size_t slot, uint32_t value) { Set(slot).AddNumber(value); }
    // An IPv6 address as its 128-bit number, first byte most significant.
    void Address(std::size_t slot, const uint8_t* address)
    {
        Set(slot).AddWideNumber(EmProto_Wire::Load64(address), EmProto_Wire::Load64(address + 8));
    }
    // A value: one shared for the table's life (a text of SharedTexts), or
    // of this row alone (the column keeps its own copy).
    void Text(std::size_t slot, const MVValue& value) { Set(slot).AddValue(value); }
    // The header cells of the record; a record's later rows leave them
    // blank. "options" stays blank.
    void Header(const EOSPF3LearnedRecord& record, bool shown)
    {
        if (!shown) return;
        Number(0, record.linkStateId);
        Number(1, record.advertisingRouter);
        Number(2, record.sequenceNumber);
        Number(3, record.age);
    }
    // The row: the cells not set are blank.
    void Store()
    {
        for (uint32_t blank = m_all & ~m_set; blank != 0; blank &= blank - 1) {
            m_columns[static_cast<std::size_t>(std::countr_zero(blank))]->AddValue(*m_blank);
        }
        m_set = 0;
        ++m_rows;
    }
    // The options column's blanks, and the rows stored counted by the table.
    void Flush()
    {
        m_columns[kOptions]->AddValue(*m_blank, m_rows);
        m_rows = 0;
        m_table.CountStoredRows();
    }

private:
    // The column of a cell of the row, set once a row.
    EmProto_eHal::ECPFEmLearnedInfoCol& Set(std::size_t slot)
    {
        assert((m_set >> slot & 1) == 0);
        m_set |= uint32_t{1} << slot;
        return *m_columns[slot];
    }

    EmProto_eHal::ECPFEmLearnedInfoTable& m_table;
    std::size_t m_count;
    const Texts* m_texts;
    const MVValue* m_blank;
    std::array<EmProto_eHal::ECPFEmLearnedInfoCol*, kMostColumns> m_columns{};
    uint32_t m_all = 0;  // a bit per column
    uint32_t m_set = 0;  // the cells of the row set so far
    MVINDEX m_rows = 0;  // stored since the last Flush
    static constexpr std::size_t kOptions = 4;  // the place of "options" among the header columns
    static_assert(std::string_view(kHeaderNames[kOptions]) == "options");
};

// The prefix cells of a table by kind whose columns are `C`.
template <const auto& C>
void PrefixCells(KindRows& row, const EOSPF3LearnedPrefix& prefix)
{
    const Texts& texts = row.Shared();
    row.Number(Slot(C, "prefixLength"), prefix.length);
    // The N bit of the prefix options (RFC 8362 3.1).
    row.Text(Slot(C, "nodeFlag"), (prefix.options & EOSPF3IPv6Prefix::kNodeBit) != 0 ? texts.yes : texts.no);
    row.Address(Slot(C, "addressPrefix"), prefix.address);
    row.Number(Slot(C, "prefixSID"), prefix.sidValue);
}

template <const auto& C, bool kReferenced>
void ExternalCells(KindRows& row, const EOSPF3LearnedLSAMessage& message, const EOSPF3LearnedRecord& record)
{
    PrefixCells<C>(row, message.Prefixes(record)[0]);
    row.Number(Slot(C, "metric"), record.external.metric);
    if constexpr (kReferenced) row.Number(Slot(C, "referencedLsType"), record.referencedLsType);
    if ((record.flags & EOSPF3ASExternalLSA::kBitF) != 0) {
        row.Address(Slot(C, "forwardingAddress"), message.Address(record.external.forwardingAddress));
    }
    if ((record.flags & EOSPF3ASExternalLSA::kBitT) != 0) row.Number(Slot(C, "routeTag"), record.external.routeTag);
}

std::string SrgbText(std::span<const EOSPF3LabelRange> ranges)
{
    std::string text;
    for (const EOSPF3LabelRange& range : ranges) {
        text += std::to_string(range.first) + "-" + std::to_string(range.second) + " ";
    }
    return text;
}

// The rows of one record in its table; an LSA with an empty list still
// shows its header.
void AddRows(KindRows& row, const EOSPF3LearnedLSAMessage& message, const EOSPF3LearnedRecord& record)
{
    bool stored = false;
    auto store = [&] {
        row.Store();
        stored = true;
    };
    switch (record.kind) {
    case EOSPF3LSABase::kRouter: {
        constexpr const auto& C = kRouterColumns;
        const std::span<const EOSPF3LearnedLink> links = message.Links(record);
        for (std::size_t i = 0; i < links.size(); ++i) {
            row.Header(record, i == 0);
            row.Number(Slot(C, "neighbourRouterId"), links[i].neighborRouterId);
            row.Number(Slot(C, "linkType"), static_cast<uint32_t>(links[i].linkType));
            row.Number(Slot(C, "linkMetric"), links[i].metric);
            // The text once a record: the first row's (the SRGB is the
            // advertising router's, the same on every link).
            if (i == 0 && record.router.srgbCount != 0) {
                row.Text(Slot(C, "srgb"), Text(SrgbText(message.Srgb(record))));
            } else {
                row.Text(Slot(C, "srgb"), row.Shared().none);
            }
            row.Number(Slot(C, "adjSID"), links[i].adjSidValue);
            store();
        }
        break;
    }
    case EOSPF3LSABase::kNetwork: {
        const std::span<const uint32_t> routers = message.AttachedRouters(record);
        for (std::size_t i = 0; i < routers.size(); ++i) {
            row.Header(record, i == 0);
            row.Number(Slot(kNetworkColumns, "attachedRouterId"), routers[i]);
            store();
        }
        break;
    }
    case EOSPF3LSABase::kInterAreaPrefix:
        row.Header(record, true);
        PrefixCells<kInterAreaPrefixColumns>(row, message.Prefixes(record)[0]);
        row.Number(Slot(kInterAreaPrefixColumns, "metric"), record.interAreaPrefix.metric);
        store();
        break;
    case EOSPF3LSABase::kInterAreaRouter:
        row.Header(record, true);
        row.Number(Slot(kInterAreaRouterColumns, "metric"), record.interAreaRouter.metric);
        row.Number(Slot(kInterAreaRouterColumns, "destinationRouterId"), record.interAreaRouter.destinationRouterId);
        store();
        break;
    case EOSPF3LSABase::kASExternal:
        row.Header(record, true);
        ExternalCells<kExternalColumns, true>(row, message, record);
        store();
        break;
    case EOSPF3LSABase::kNssa:
        row.Header(record, true);
        ExternalCells<kNssaColumns, false>(row, message, record);
        store();
        break;
    case EOSPF3LSABase::kLink:
        for (const EOSPF3LearnedPrefix& prefix : message.Prefixes(record)) {
            row.Header(record, true);
            PrefixCells<kLinkColumns>(row, prefix);
            row.Address(Slot(kLinkColumns, "linkLocalAddress"), message.Address(record.link.linkLocalAddress));
            store();
        }
        break;
    case EOSPF3LSABase::kIntraAreaPrefix:
        for (const EOSPF3LearnedPrefix& prefix : message.Prefixes(record)) {
            row.Header(record, true);
            PrefixCells<kIntraAreaPrefixColumns>(row, prefix);
            row.Number(Slot(kIntraAreaPrefixColumns, "metric"), prefix.metric);
            store();
        }
        break;
    default: break;
    }
    if (!stored) {
        row.Header(record, true);
        store();
    }
}

// The table of each LSA kind: its place in kKindTables, or none.
constexpr std::size_t kNoTable = std::size(kKindTables);
constexpr std::array<std::size_t, 16> TableOfKind()
{
    std::array<std::size_t, 16> table{};
    table.fill(kNoTable);
    for (std::size_t i = 0; i < std::size(kKindTables); ++i) table[kKindTables[i].lsaKind] = i;
    return table;
}
constexpr std::array<std::size_t, 16> kTableOfKind = TableOfKind();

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
    auto add = [&](const EOSPF3LearnedPrefix& prefix) {
        // Each half of the 128-bit number in the port processor's order,
        // the more significant first.
        const uint64_t halves[2] = {EmProto_Wire::Load64(prefix.address), EmProto_Wire::Load64(prefix.address + 8)};
        std::memcpy(&addresses[filled * kOSPF3PrefixAddressLength], halves, sizeof halves);
        const uint32_t detail[3] = {0, prefix.length, prefix.sidValue};
        std::memcpy(&details[filled * kOSPF3PrefixDetailLength], detail, sizeof detail);
        if (++filled == kOSPF3PrefixBatch) {
            sink(false, filled, details.data(), addresses.data());
            filled = 0;
        }
    };
    for (const EOSPF3LearnedRecord& record : message.records) {
        switch (record.kind) {
        case EOSPF3LSABase::kInterAreaPrefix:
        case EOSPF3LSABase::kASExternal:
        case EOSPF3LSABase::kNssa:
        case EOSPF3LSABase::kIntraAreaPrefix:
            for (const EOSPF3LearnedPrefix& prefix : message.Prefixes(record)) add(prefix);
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
    // Each table with its columns in row order: the header's, then the kind's.
    struct Made {
        std::shared_ptr<ECPFEmLearnedInfoTable> table;
        std::vector<ECPFEmLearnedInfoCol*> columns;
    };
    std::vector<Made> made;
    for (const KindTable& kind : kKindTables) {
        ECPFEmLearnedInfoTableMetadata metadata(kind.name);
        EOSPF3BuildLsaTableMetadata(kind.tableType, metadata);
        Made& m = made.emplace_back();
        m.table = std::make_shared<ECPFEmLearnedInfoTable>(kind.name, nullptr);
        m.table->CreateColumns(metadata);
        for (const ECPFEmLearnedInfoColumnDefinition& column : metadata.GetColumns()) {
            m.columns.push_back(m.table->GetColumn(column.name).get());
        }
        db->AddTable(kind.name, m.table);
    }
    // Every table filled at once, the records read in answer order: each
    // record and its list are read once, where they lie, while the tables'
    // last runs (a few lines a column) stay in the first-level cache. A
    // table filled whole after another reads its records scattered among
    // the others' and the answer's records from memory once a kind.
    std::array<std::optional<KindRows>, std::size(kKindTables)> rows;
    for (std::size_t t = 0; t < made.size(); ++t) rows[t].emplace(*made[t].table, made[t].columns);
    for (const EOSPF3LearnedRecord& record : message.records) {
        const std::size_t table = record.kind < kTableOfKind.size() ? kTableOfKind[record.kind] : kNoTable;
        if (table != kNoTable) AddRows(*rows[table], message, record);
    }
    for (std::optional<KindRows>& r : rows) r->Flush();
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
    // The cells of a row, in the order of kHeaderColumns.
    ECPFEmLearnedInfoCell cells[std::size(kHeaderColumns)];
    for (std::size_t k = 0; k < std::size(kHeaderColumns); ++k) {
        cells[k].column = table->GetColumn(kHeaderColumns[k].name).get();
    }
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
        const uint32_t values[] = {linkStateId, advertisingRouter, sequence, age, 0, type};
        for (std::size_t k = 0; k < std::size(values); ++k) cells[k].number = values[k];
        table->AddCells(cells);
        at += lsaLength;
    }
    return db;
}
