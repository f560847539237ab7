/*
 * Sends each learned-information answer to the builder for its family, and holds the helpers with
 * which builders make cells, texts and tables. HandleLearnedInfoMsg reads the header, Select finds
 * the dispatch row that fits its family, count and flags, and the row's builder gets a reader
 * placed at the first record. AnswerTables gathers rows by column and can hold repeated cells as
 * open runs, which reach the column only when the run is replaced, closed or flushed.
 * SendCPFLearnedInfo passes a finished database to the messaging layer.
 */
#include "eBGPLearnedInfo.h"

#include <cstdio>

#include "eBGPLearnedCells.h"
#include "eCPFMessaging.h"
#include "eIPAddress.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eTrace.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;

namespace EBGPLearned {

// Needs 16 readable bytes in network order; the first eight become the high half.
MVValue Wide(const uint8_t* sixteen)
{
    const uint64_t high = EmProto_Wire::Load64(sixteen);
    const uint64_t low = EmProto_Wire::Load64(sixteen + 8);
    return MVValue(MVUtils::CompositeUInt<unsigned long long>(high, low));
}

// Fills on the right with zeros, so a shortened prefix keeps its place in the address: 20 01 0D B8
// gives a high half of 0x20010DB800000000 and a low half of 0. Bytes past 16 are ignored.
MVValue PrefixWide(const uint8_t* bytes, std::size_t n)
{
    uint8_t wide[16] = {};
    for (std::size_t i = 0; i < n && i < 16; ++i) wide[i] = bytes[i];
    return Wide(wide);
}

std::string DottedText(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string DottedText(const uint8_t* four) { return DottedText(EmProto_Wire::Load32(four)); }

std::string Ipv6Text(const uint8_t* sixteen)
{
    return EmProto_EIPAddress(sixteen, EmProto_EIPAddress::kFamilyIPv6).ToString();
}

std::string DistinguisherText(uint32_t type, const uint8_t* six)
{
    switch (type) {
        case 0:
            return std::to_string(EmProto_Wire::Load16(six)) + ":" + std::to_string(EmProto_Wire::Load32(six + 2));
        case 1: return DottedText(six) + ":" + std::to_string(EmProto_Wire::Load16(six + 4));
        case 2:
            return std::to_string(EmProto_Wire::Load32(six)) + ":" + std::to_string(EmProto_Wire::Load16(six + 4));
        default: return "BAD RD:Type > 2(" + std::to_string(type);
    }
}

// The label is the upper 20 bits of the three bytes; dividing the last by 16 drops the four bits
// below it. For example, 00 06 41 gives 6 * 16 + 4 = 100.
uint32_t LabelValue(const uint8_t* three)
{
    return static_cast<uint32_t>(three[0]) * 4096 + static_cast<uint32_t>(three[1]) * 16 + three[2] / 16;
}

// The text ends at the first NUL or at the field's size, so a field filled to its last byte needs
// no terminator.
std::string FieldText(const uint8_t* field, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

// Joins the column parts in the order given and returns the table's index, 0 for the first.
// Callers keep that index for Append.
std::size_t AnswerTables::AddTable(const std::string& name, std::initializer_list<std::span<const Column>> parts)
{
    std::vector<Column> columns;
    for (std::span<const Column> part : parts) columns.insert(columns.end(), part.begin(), part.end());
    m_db.AddTableOfColumns(name, columns);
    Table& added = m_tables.emplace_back();
    added.table = m_db.GetTable(name);
    added.columns.reserve(columns.size());
    // The column pointers are looked up once by name and kept in column order, so that Append can
    // go by position.
    for (const Column& column : columns) added.columns.push_back(added.table->GetColumn(column.name));
    return m_tables.size() - 1;
}

void AnswerTables::Append(std::size_t table, std::span<const MVValue> cells)
{
    Table& t = m_tables.at(table);
    // Runs left open by the other Append must reach their columns first, or this row's values
    // would land ahead of earlier rows.
    Flush(t);
    // Surplus cells are ignored, and columns without a cell get no value for this row.
    for (std::size_t i = 0; i < t.columns.size() && i < cells.size(); ++i) t.columns[i]->AddValue(cells[i]);
    ++t.rows;
}

// Adds a row through the runs, which lets a value that repeats over many rows reach its column
// once, with a count.
void AnswerTables::Append(std::size_t table, std::span<const Cell> cells)
{
    Table& t = m_tables.at(table);
    const std::size_t n = std::min(t.columns.size(), cells.size());
    // The runs are created on first use and for all the table's columns, so a table filled only
    // with whole values has none and Flush finds nothing to do.
    if (t.runs.size() < n) t.runs.resize(t.columns.size());
    for (std::size_t i = 0; i < n; ++i) Put(t, i, cells[i]);
    // Raised after the cells, because a run that starts in this row records t.rows as its first
    // row.
    ++t.rows;
}

// Writes out the column's open run and begins a new one at the current row. A run begun at row 3
// and replaced at row 7 is written with a count of 4, for rows 3 to 6.
void AnswerTables::Start(Table& t, std::size_t i, const Cell& cell, const void* storage)
{
    Run& run = t.runs[i];
    if (run.open) {
        const auto count = static_cast<MVINDEX>(t.rows - run.start);
        // A null storage marks a run of plain numbers; otherwise the run's own copy of the value
        // is written.
        if (run.storage == nullptr) {
            t.columns[i]->AddNumber(run.number, count);
        } else {
            t.columns[i]->AddValue(run.value, count);
        }
    }
    // This must come after the old run is written, as it overwrites that run's value. When the
    // storage is the same as before, the copy already held is used again.
    if (storage != nullptr && storage != run.storage) run.value = *cell.value;
    run.storage = storage;
    run.number = cell.number;
    run.open = true;
    run.start = t.rows;
}

// Writes the run for the rows from its start up to the current count. A closed run is left alone,
// so closing twice adds nothing.
void AnswerTables::Close(Table& t, std::size_t i)
{
    Run& run = t.runs[i];
    if (!run.open) return;
    const auto count = static_cast<MVINDEX>(t.rows - run.start);
    if (run.storage != nullptr) {
        t.columns[i]->AddValue(run.value, count);
    } else {
        t.columns[i]->AddNumber(run.number, count);
    }
    // Only the open mark is cleared. Storage and value stay, which is what lets Start skip the
    // copy if the same storage comes next.
    run.open = false;
}

void AnswerTables::Flush(Table& t)
{
    for (std::size_t i = 0; i < t.runs.size(); ++i) Close(t, i);
}

// The row count includes rows from both forms of Append, so it tells filled tables from empty ones
// even while runs are still open.
void AnswerTables::SetRowFlags()
{
    for (Table& t : m_tables) {
        if (t.rows != 0) {
            t.table->SetStatusFlag(true);
        } else {
            t.table->SetSecondStatusFlag(false);
        }
    }
}

}  // namespace EBGPLearned

using namespace EBGPLearned;

namespace {

constexpr uint32_t kLabels = OV_BGP_LI_FLAG_LABELS;
constexpr int kTraceRefused = 4;

using Row = EBGPLearnedInfo::DispatchRow;
using Count = EBGPLearnedInfo::CountIs;
using L = EBGPLearnedInfo;

// The answers the daemon gives, by family, count and flags.
constexpr Row kDispatchRows[] = {
    {0, 5, 5, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoMVPN, L::kMvpnFamilyV4, L::kMvpnFamilyV6,
     "MVPN learned routes"},
    {0, 5, 5, Count::kAny, kLabels | 0x4000, 0, 0, &L::HandleCPFLabelResponseMVPNTrafficForIngressRep, L::kMvpnFamilyV4,
     L::kMvpnFamilyV6, "MVPN ingress-replication labels"},
    {0, 5, 5, Count::kAny, kLabels | 0x10000, 0, 0x4000, &L::HandleCPFLabelResponseMVPNTrafficForIpmsiSpmsiBier, 124,
     125, "MVPN BIER labels"},
    {0, 5, 5, Count::kAny, kLabels | 0x8000, 0, 0x4000 | 0x10000,
     &L::HandleCPFLabelResponseMVPNTrafficForIpmsiSpmsiBier, 122, 123, "MVPN BIER labels"},
    {1, 1, 4, Count::kAny, kLabels, 0, 0, &L::HandleCPFTrafficLabelResponseIPv4Mpls, 114, 114,
     "labelled-unicast traffic labels"},
    {2, 1, 4, Count::kAny, kLabels, 0, 0, &L::HandleCPFTrafficLabelResponseIPv6Mpls, 115, 115,
     "labelled-unicast traffic labels"},
    {1, 1, 1, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoIPv4Unicast, 0, 0, "IPv4 unicast"},
    {2, 1, 1, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoIPv6Unicast, 0, 0, "IPv6 unicast"},
    {1, 4, 4, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoIPv4Mpls, 0, 0, "IPv4 labelled unicast"},
    {2, 4, 4, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoIPv6Mpls, 0, 0, "IPv6 labelled unicast"},
    {1, 128, 128, Count::kAny, kLabels, 0, 0, &L::HandleCPFTrafficLabelResponseIPv4L3VPN, 106, 106,
     "L3VPN traffic labels"},
    {2, 128, 128, Count::kAny, kLabels, 0, 0, &L::HandleCPFTrafficLabelResponseIPv6L3VPN, 107, 107,
     "L3VPN traffic labels"},
    {1, 128, 128, Count::kAny, 0, 0, kLabels, &L::HandleIPv4VpnLearnedInfo, 128, 128, "IPv4 VPN"},
    {2, 128, 128, Count::kAny, 0, 0, kLabels, &L::HandleIPv6VpnLearnedInfo, 128, 128, "IPv6 VPN"},
    {1, 129, 129, Count::kAny, 0, 0, kLabels, &L::HandleIPv4VpnLearnedInfo, 129, 129, "IPv4 UMH"},
    {2, 129, 129, Count::kAny, 0, 0, kLabels, &L::HandleIPv6VpnLearnedInfo, 129, 129, "IPv6 UMH"},
    {25, 65, 65, Count::kNonZero, 0x10, 0xa0, 0, &L::HandleCPFLearnedInfoAdVpls, 0, 0, "AD-VPLS"},
    {25, 65, 65, Count::kNonZero, kLabels, 0x60, 0x10, &L::HandleCPFTrafficLabelResponseBGPVPLS, 104, 104,
     "VPLS traffic labels"},
    {25, 65, 65, Count::kNonZero, 0, 0x60, 0x10 | kLabels, &L::HandleVplsLearnedInfo, 0, 0, "VPLS"},
    {25, 65, 65, Count::kZero, kLabels, 0x60, 0, &L::HandleCPFTrafficLabelResponseBGPVPLS, 104, 104,
     "VPLS traffic labels"},
    {25, 65, 65, Count::kZero, 0, 0x60, kLabels, &L::HandleVplsLearnedInfo, 0, 0, "VPLS"},
    {25, 65, 65, Count::kZero, 0, 0xa0, 0x60, &L::HandleCPFLearnedInfoAdVpls, 0, 0, "AD-VPLS"},
    {25, 70, 70, Count::kAny, 0, 0, kLabels, &L::HandleCPFLabelResponseEvpn, 0, 0, "EVPN learned routes"},
    {25, 70, 70, Count::kAny, kLabels | 0x400, 0, 0, &L::HandleCPFTrafficLabelResponseEvpn109, 109, 109,
     "EVPN labels 109"},
    {25, 70, 70, Count::kAny, kLabels | 0x800, 0, 0x400, &L::HandleCPFTrafficLabelResponseEvpn111, 111, 111,
     "EVPN labels 111"},
    {25, 70, 70, Count::kAny, kLabels | 0x1000, 0, 0x400 | 0x800, &L::HandleCPFTrafficLabelResponseEvpn111, 112, 112,
     "EVPN labels 112"},
    {25, 70, 70, Count::kAny, kLabels | 0x2000, 0, 0x400 | 0x800 | 0x1000, &L::HandleCPFTrafficLabelResponseEvpn113,
     113, 113, "EVPN labels 113"},
    {25, 70, 70, Count::kAny, kLabels, 0, 0x400 | 0x800 | 0x1000 | 0x2000, &L::HandleCPFTrafficLabelResponseEvpn108,
     108, 108, "EVPN labels 108"},
    {16388, 71, 71, Count::kAny, kLabels, 0, 0, &L::HandleCPFTrafficLabelResponseLinkState, 0, 0,
     "BGP-LS traffic labels"},
    {16388, 71, 71, Count::kAny, 0, 0, kLabels, &L::HandleCPFLearnedInfoLinkState, 0, 0, "BGP-LS learned routes"},
};

// Tests one dispatch row against an answer; every condition has to hold.
bool Holds(const Row& row, uint16_t afi, uint16_t safi, uint32_t flags, uint32_t count)
{
    // A row with AFI 0 serves both IPv4 and IPv6, that is AFI 1 and 2, and no other family.
    const bool family = row.afi == 0 ? (afi == 1 || afi == 2) : afi == row.afi;
    if (!family || (safi != row.safi && safi != row.safiToo)) return false;
    // The count matters for VPLS, where the same flags can mean different things: with 0x80 alone
    // an empty answer is AD-VPLS, while one with records also needs 0x10.
    if (row.count == Count::kNonZero && count == 0) return false;
    if (row.count == Count::kZero && count != 0) return false;
    if ((flags & row.allOf) != row.allOf) return false;
    // Zero means the row asks for none of these bits; without that test such a row could never
    // match.
    if (row.anyOf != 0 && (flags & row.anyOf) == 0) return false;
    // The excluded bits rank the rows. An EVPN label answer with both 0x400 and 0x800 goes to kind
    // 109, since the row for 111 excludes 0x400.
    return (flags & row.noneOf) == 0;
}

// The header and family record; false when they do not lie in the answer.
bool ReadHeader(EWireReader& in, BGPLearnedInfoHeader& header)
{
    // The client number and identifier count lie at fixed offsets and are peeked; the rest is read
    // in sequence after the identifiers, whose number varies.
    uint32_t idCount = 0;
    if (!in.PeekU32(OV_BGP_LI_OFF_CLIENT_NUMBER, header.clientNumber) ||
        !in.PeekU32(OV_BGP_LI_OFF_ID_COUNT, idCount)) {
        return false;
    }
    // The count is checked against the bytes left before the vector is resized, so a false count
    // cannot cause a large allocation.
    if (!in.Seek(OV_BGP_LI_OFF_IDS) || idCount > in.Left() / OV_BGP_ID_LEN) return false;
    header.ids.resize(idCount);
    for (uint32_t& id : header.ids) in.U32(id);
    in.U16(header.afi);
    in.U16(header.safi);
    in.U32(header.flags);
    in.U32(header.count);
    // The reads above are not tested one by one; this single test covers them. On success the
    // reader stands at the first record, which HandleLearnedInfoMsg relies on.
    return !in.Failed();
}

}  // namespace

std::span<const EBGPLearnedInfo::DispatchRow> EBGPLearnedInfo::DispatchRows() { return kDispatchRows; }

// Returns the first row that holds, or null. A new row must exclude the flags of its neighbours or
// be placed with care, because a broader row before it would take its answers.
const EBGPLearnedInfo::DispatchRow* EBGPLearnedInfo::Select(uint16_t afi, uint16_t safi, uint32_t flags,
                                                            uint32_t count)
{
    for (const Row& row : kDispatchRows) {
        if (Holds(row, afi, safi, flags, count)) return &row;
    }
    return nullptr;
}

// The handler may be null: PortNumber then gives 0 and TraceLine writes nothing.
EBGPLearnedInfo::EBGPLearnedInfo(EProtocolHandler* handler) : m_handler(handler) {}

EBGPLearnedInfo::~EBGPLearnedInfo() = default;

// False means only that the header does not lie in the report. An answer no row fits returns true,
// as does one whose builder stopped early.
bool EBGPLearnedInfo::HandleLearnedInfoMsg(const uint8_t* report, std::size_t size)
{
    EWireReader in(report, size);
    BGPLearnedInfoHeader header;
    if (!ReadHeader(in, header)) return false;
    const Row* row = Select(header.afi, header.safi, header.flags, header.count);
    if (row == nullptr) return true;
    if (row->builder == nullptr) {
        TraceLine(kTraceRefused, std::string("BGP learned information: ") + row->name + " not read here\n");
        return true;
    }
    // The builder's reader counts positions from the first record. The argument passed with it
    // follows the AFI, so the BIER row with 0x10000 gives 124 for IPv4 and 125 for IPv6.
    EWireReader routes(in.Here(), in.Left());
    (this->*row->builder)(routes, header, header.afi == 2 ? row->argV6 : row->argV4);
    return true;
}

int EBGPLearnedInfo::SendCPFLearnedInfo(const std::vector<uint32_t>& path, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                                        bool last)
{
    return EPort::GetCPFMessaging()->SendLearnedInfo(PortNumber(), kCpfProtocolCode, path, db, last ? 1 : 0);
}

// Port 0 stands for a handler or port that is not there.
uint32_t EBGPLearnedInfo::PortNumber() const
{
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    return port != nullptr ? static_cast<uint32_t>(port->GetPortNumber()) : 0;
}

void EBGPLearnedInfo::TraceLine(int level, const std::string& text) const
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    // The level is tested only here, so callers build their text even when it is not written.
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

namespace {

// An attribute TLV value is shown as at most this many "%02X " groups: the
// text of one TLV stays within its 100-character buffer.
constexpr std::size_t kShownValueBytes = 33;

}  // namespace

namespace {

// The walk of an attribute TLV list; its text goes to `out` only when one
// is given.
std::size_t WalkAigpTlvs(const uint8_t* data, std::size_t size, std::string* out)
{
    // Returns the bytes the list takes, or 0 when it is cut short. A list holding one metric TLV
    // takes 4 + 1 + 2 + 8 = 15 bytes, and an empty one takes 4.
    EWireReader in(data, size);
    uint32_t count = 0;
    if (!in.U32Le(count)) return 0;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        uint16_t length = 0;
        // The length counts the value alone, without type and length. Has() must pass before the
        // value is read through the raw pointer.
        if (!in.U8(type) || !in.U16Le(length) || !in.Has(length)) return 0;
        const uint8_t* value = in.Here();
        in.Skip(length);
        // The size-only walk makes the same checks as the other, so both agree on where a list
        // ends.
        if (out == nullptr) continue;
        if (type == OV_BGP_AIGP_TYPE) {
            // RFC 7311 section 3: the AIGP TLV's value is its 64-bit metric.
            uint64_t metric = 0;
            // At most eight bytes are used, most significant first; a shorter value such as 00 64
            // still reads as 100.
            for (std::size_t b = 0; b < length && b < 8; ++b) metric = metric << 8 | value[b];
            text += "<Type: AIGP TLV, Metric: " + std::to_string(metric) + ">";
            continue;
        }
        text += "<Type: " + std::to_string(type) + "Length: " + std::to_string(length) + "Value: ";
        // Two hex digits, a space and the terminator fill the four characters exactly.
        char hex[4];
        for (std::size_t b = 0; b < length && b < kShownValueBytes; ++b) {
            std::snprintf(hex, sizeof hex, "%02X ", value[b]);
            text += hex;
        }
        text += ">";
    }
    // The text is built aside and added only after the whole list was read, so a damaged list
    // leaves the caller's text as it was.
    if (out != nullptr) *out += text;
    return in.Position();
}

}  // namespace

// Adds to `out` and does not clear it. A result of 0 means that nothing was added.
std::size_t EBGPLearnedInfo::FormatAigpTlvs(const uint8_t* data, std::size_t size, std::string& out)
{
    return WalkAigpTlvs(data, size, &out);
}

// Lets a caller step over a list without paying for its text.
std::size_t EBGPLearnedInfo::AigpTlvsSize(const uint8_t* data, std::size_t size)
{
    return WalkAigpTlvs(data, size, nullptr);
}

// The first two of the eight bytes are the type; the other six are formatted according to it.
std::string EBGPLearnedInfo::RouteDistinguisherText(const uint8_t* eight)
{
    return DistinguisherText(EmProto_Wire::Load16(eight), eight + 2);
}
