// The pieces every learned-information builder shares: the cell values,
// the database of one answer with its tables' columns fetched once, and
// the texts of prefixes, next hops and distinguishers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "MVValue.h"
#include "eBGPLearnedInfo.h"
#include "eWireBytes.h"

namespace EBGPLearned {

using Column = EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;

// The database's first word for every BGP answer (the protocol number of
// learned-information databases).
constexpr int32_t kDatabaseProtocol = 4;
constexpr int kCpfProtocolCode = EBGPLearnedInfo::kCpfProtocolCode;
// The trace level of what an answer holds past what is kept of it.
constexpr int kTraceDropped = 4;
// The first id of every path an answer is handed over for.
constexpr uint32_t kNeighborRangeList = 3;

inline MVValue Number(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }
inline MVValue Text(const std::string& text) { return MVValue::CreateStringValue(text); }
// A cell that does not apply (" ", " NA "): a special value carrying the
// text, not a string.
inline MVValue Special(const char* text) { return MVValue(std::string(text)); }
// 16 bytes, the first most significant.
MVValue Wide(const uint8_t* sixteen);
// The first `n` bytes (at most 4) as the high bytes of an address.
[[gnu::always_inline]] inline uint32_t PrefixWord(const uint8_t* bytes, std::size_t n)
{
    switch (n) {
        case 0: return 0;
        case 1: return uint32_t{bytes[0]} << 24;
        case 2: return uint32_t{EmProto_Wire::Load16(bytes)} << 16;
        case 3: return EmProto_Wire::Load24(bytes) << 8;
        default: return EmProto_Wire::Load32(bytes);
    }
}
// The first `n` bytes (at most 16) as the high bytes of 128 bits.
MVValue PrefixWide(const uint8_t* bytes, std::size_t n);
std::string DottedText(uint32_t address);
std::string DottedText(const uint8_t* four);
// Eight upper-case hexadecimal groups.
std::string Ipv6Text(const uint8_t* sixteen);
// A type and a 6-byte value of a distinguisher: 0 AS:u32, 1 IPv4:u16,
// 2 u32:u16; another type "BAD RD:Type > 2(" and the type.
std::string DistinguisherText(uint32_t type, const uint8_t* six);
// A 3-byte label field: its first 20 bits.
uint32_t LabelValue(const uint8_t* three);
// The bytes up to the first NUL within the field.
std::string FieldText(const uint8_t* field, std::size_t size);

// One answer's database and its tables, their columns fetched once; a
// record's cells are appended whole, one per column in definition order,
// so every column keeps the same length.
class AnswerTables {
public:
    explicit AnswerTables(int32_t kind) : m_db(kDatabaseProtocol, kind) {}
    // Adds the table (columns: the parts' definitions in order); its index.
    std::size_t AddTable(const std::string& name, std::initializer_list<std::span<const Column>> parts);
    void Append(std::size_t table, std::span<const MVValue> cells);
    // The same for cells given as a value or, without one, a 32-bit number
    // (kept as MVValue(unsigned int) would be, without making one). A cell
    // equal to the one above it in its column only counts one more row of
    // that cell's run, which goes to the column whole when a different cell
    // comes (or Db is asked for): rows that share most of their cells cost
    // a comparison a cell. The value a cell points at may change after the
    // call (a run holds its own copy).
    struct Cell {
        const MVValue* value = nullptr;
        uint32_t number = 0;
    };
    void Append(std::size_t table, std::span<const Cell> cells);
    // A row of the table's last row's cells but for those given, each with
    // its column's index; after a row appended as Cell only.
    struct Changed {
        std::size_t column;
        Cell cell;
    };
    [[gnu::always_inline]] void AppendAgain(std::size_t table, std::span<const Changed> changed)
    {
        Table& t = m_tables.at(table);
        for (const Changed& c : changed) {
            if (c.column < t.runs.size()) Put(t, c.column, c.cell);
        }
        ++t.rows;
    }
    // At the end of an answer with records: a table that got rows in it has
    // its first status flag set, one that got none its second cleared.
    void SetRowFlags();
    // The database, every row appended in it.
    const EmProto_eHal::ECPFEmLearnedInfoDB& Db()
    {
        for (Table& t : m_tables) Flush(t);
        return m_db;
    }

private:
    // A column's run of equal cells not handed to it yet, from row `start`
    // to the table's last: a row that repeats the cell costs nothing. Its
    // value copy keeps the storage alive, so an equal storage address is
    // the same value.
    struct Run {
        MVValue value;
        const void* storage = nullptr;  // value's; null: the run is of `number`
        uint32_t number = 0;
        bool open = false;
        std::size_t start = 0;
    };
    struct Table {
        std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoTable> table;
        std::vector<std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoCol>> columns;
        std::vector<Run> runs;  // one a column while cells are appended as Cell
        std::size_t rows = 0;
    };
    // The cell of column i in the row being appended (row t.rows). The
    // number path is taken by every cell that changes from row to row (a
    // prefix, a next hop, a MED), three a route of a long answer: it is
    // made part of the caller's loop, the value path stays a call.
    [[gnu::always_inline]] static void Put(Table& t, std::size_t i, const Cell& cell)
    {
        Run& run = t.runs[i];
        if (cell.value == nullptr && run.storage == nullptr) {
            // A number where there is none or a run of numbers: the cells
            // that change from row to row, handed over here.
            if (run.open) {
                if (run.number == cell.number) return;
                t.columns[i]->AddNumber(run.number, static_cast<MVINDEX>(t.rows - run.start));
            }
            run.number = cell.number;
            run.open = true;
            run.start = t.rows;
            return;
        }
        PutValue(t, i, cell);
    }
    [[gnu::noinline]] static void PutValue(Table& t, std::size_t i, const Cell& cell)
    {
        const Run& run = t.runs[i];
        const void* storage = cell.value != nullptr ? cell.value->GetStorage() : nullptr;
        if (run.open && run.storage == storage && storage != nullptr) return;
        Start(t, i, cell, storage);
    }
    // Closes run i and opens one of the cell (a value, or a number after a
    // value).
    static void Start(Table& t, std::size_t i, const Cell& cell, const void* storage);
    // Hands run i to its column, which it leaves closed.
    static void Close(Table& t, std::size_t i);
    static void Flush(Table& t);
    EmProto_eHal::ECPFEmLearnedInfoDB m_db;
    std::vector<Table> m_tables;
};

// The value of the last text asked for, made again only when the text
// changes: the routes of an answer share their attributes in runs.
class TextCells {
public:
    const MVValue* Get(const std::string& text)
    {
        m_rawKnown = false;
        return Keep(text);
    }

    // The cell of the text that `makeText` reads from the n bytes at `raw`,
    // which it must read alone: bytes equal to the last call's give its
    // cell without the text being made again, which routes that share
    // their attributes mostly do.
    template <class MakeText>
    const MVValue* GetFor(const uint8_t* raw, std::size_t n, MakeText makeText)
    {
        if (m_rawKnown && m_raw.size() == n && (n == 0 || std::memcmp(m_raw.data(), raw, n) == 0)) {
            return &m_value;
        }
        const MVValue* cell = Keep(makeText());
        m_raw.assign(raw, raw + n);
        m_rawKnown = true;
        return cell;
    }

private:
    const MVValue* Keep(const std::string& text)
    {
        if (!m_made || text != m_text) {
            m_text = text;
            m_value = Text(text);
            m_made = true;
        }
        return &m_value;
    }

    bool m_made = false;
    std::string m_text;
    MVValue m_value;
    bool m_rawKnown = false;  // m_raw holds the bytes m_text was made from
    std::vector<uint8_t> m_raw;
};

// A record's fields, read in order through the answer's bounded reader:
// the first that does not fit fails the reader for good, and it and every
// later one read as zeros.
class RecordFields {
public:
    explicit RecordFields(EmProto_Wire::EWireReader& in) : m_in(in) {}
    bool Failed() const { return m_in.Failed(); }
    bool Ok() const { return !m_in.Failed(); }
    void Skip(std::size_t n) { m_in.Skip(n); }
    uint8_t U8()
    {
        uint8_t v = 0;
        m_in.U8(v);
        return v;
    }
    uint16_t U16()
    {
        uint16_t v = 0;
        m_in.U16(v);
        return v;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        m_in.U32(v);
        return v;
    }
    uint16_t U16Le()
    {
        uint16_t v = 0;
        m_in.U16Le(v);
        return v;
    }
    uint32_t U32Le()
    {
        uint32_t v = 0;
        m_in.U32Le(v);
        return v;
    }
    // The next `n` bytes in place; past the answer, zeros (at most
    // kZeroBytes of them may be read) and the reader failed.
    static constexpr std::size_t kZeroBytes = 16;
    const uint8_t* Take(std::size_t n)
    {
        static const uint8_t zeros[kZeroBytes] = {};
        if (!m_in.Has(n)) return zeros;
        const uint8_t* at = m_in.Here();
        m_in.Skip(n);
        return at;
    }
    EmProto_Wire::EWireReader& Reader() { return m_in; }

protected:
    EmProto_Wire::EWireReader& m_in;
};

// Shared column tables: the L3VPN columns after the prefix, and the
// labelled-unicast columns after the family's own.
extern const Column kL3VpnColumns[7];
extern const Column kMplsColumns[7];

}  // namespace EBGPLearned
