// One column of a learned-information table. Its values are kept as they
// come, in runs (a value, a plain number or a 128-bit number, and how many
// rows in a row have it); the table's own readers (its cells, its XML form)
// read those runs. The multivalue sequence of the column, which folds
// regular runs (counters, repeated values) into compact sequences, is made
// from the runs when a caller asks for the column's sequence builder: a
// learned answer of many rows is handed over without building one.
//
// A column keeps its runs, and its 128-bit numbers, in chunks that never
// move. The chunks of a column that ends (or starts again) are kept by its
// thread for the next columns it fills: an answer's tables are made and
// dropped whole, and their chunks would otherwise go back to the allocator
// and often from it to the kernel, to be faulted in again.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MVSequenceBuilder.h"
#include "MVValue.h"

namespace EmProto_eHal {

class ECPFEmLearnedInfoCol {
public:
    explicit ECPFEmLearnedInfoCol(const std::string& name) : m_name(name) {}
    ECPFEmLearnedInfoCol(const ECPFEmLearnedInfoCol&) = delete;
    ECPFEmLearnedInfoCol& operator=(const ECPFEmLearnedInfoCol&) = delete;
    ~ECPFEmLearnedInfoCol() { Release(); }

    const std::string& GetName() const { return m_name; }
    // A builder of the format and value length, ids kept (mode 0); replaces
    // any earlier one, and the values kept for it.
    void CreateBuilder(MVValueConstants::MultiValueFormat format, int length);
    // Appends the value (with an empty id); a column without a builder has
    // nowhere to keep it and drops it.
    void AddValue(const MVValue& value) { AddValue(value, 1); }
    // The value `count` times in a row (the same as as many AddValue).
    void AddValue(const MVValue& value, MVINDEX count)
    {
        if (m_builder && count != 0) Append(Kind::kValue, Keep(value), count);
    }
    // Appends a number `count` times the way the builder keeps plain
    // numbers: for a column of 32 bits the same as AddValue(MVValue(unsigned
    // int)), without a value made for it.
    void AddNumber(unsigned long long number, MVINDEX count = 1)
    {
        if (!m_builder || count == 0) return;
        if (number <= UINT32_MAX) {
            Append(Kind::kNumber, static_cast<uint32_t>(number), count);
        } else {
            AddWideNumber(0, number, count, Kind::kLong);
        }
    }
    // The same as AddValue(MVValue(UInt128(high, low)), count), without a
    // value made for it (an IPv6 address of a learned row).
    void AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count = 1)
    {
        if (!m_builder || count == 0) return;
        // The same number as the last run's lengthens that run.
        if (m_last != nullptr && m_last->GetKind() == Kind::kWide && m_lastWide->high == high &&
            m_lastWide->low == low) {
            Append(Kind::kWide, m_last->first, count);
            return;
        }
        AddWideNumber(high, low, count, Kind::kWide);
    }
    // Null until CreateBuilder; else the builder holding every value added
    // so far (those added since the last call go into it now). Not to be
    // called while another thread adds values.
    MVSequenceBuilder* GetBuilder() const;
    bool HasBuilder() const { return m_builder != nullptr; }

    // The values added, as the column's sequence holds them: the count, the
    // format, and each run in order.
    MVINDEX GetCount() const { return m_count; }
    MVValueConstants::MultiValueFormat GetFormat() const { return m_format; }
    // visit(const MVValue& value, MVINDEX count) for each run, in order.
    template <class Visit>
    void EachRun(Visit visit) const
    {
        for (std::size_t c = 0; c < m_chunks.size(); ++c) {
            const Run* runs = m_chunks[c].runs;
            const std::size_t size = ChunkSize(c);
            for (std::size_t i = 0; i < size; ++i) visit(ValueOf(runs[i]), runs[i].Count());
        }
    }

private:
    // A 32-bit number inline; a value (an index in m_values); a 128-bit
    // number, or a plain number past 32 bits, as an index of the wide chunks.
    enum class Kind : uint8_t { kNumber, kValue, kWide, kLong };
    // One run in 8 bytes: `first` (the number or the index) and the count,
    // the kind in the count word's top two bits; a run longer than a count
    // holds is kept as several.
    static constexpr uint32_t kMostInRun = (1u << 30) - 1;
    struct Run {
        uint32_t first;
        uint32_t countAndKind;
        uint32_t Count() const { return countAndKind & kMostInRun; }
        Kind GetKind() const { return static_cast<Kind>(countAndKind >> 30); }
    };
    static_assert(sizeof(Run) == 8);
    // A run of `first` longer by `count`, or a new run.
    void Append(Kind kind, uint32_t first, MVINDEX count)
    {
        m_count += count;
        const uint32_t kindBits = static_cast<uint32_t>(kind) << 30;
        if (m_last != nullptr && (m_last->countAndKind & ~kMostInRun) == kindBits && m_last->first == first &&
            count <= kMostInRun - m_last->Count()) {
            // The builder folds a repeated value into one run as it comes,
            // so the sequence is the same either way.
            m_last->countAndKind += static_cast<uint32_t>(count);
            return;
        }
        if (m_next != m_end && count <= kMostInRun) {
            *m_next = Run{first, kindBits | static_cast<uint32_t>(count)};
            m_last = m_next++;
            ++m_runCount;
            return;
        }
        NewRuns(kind, first, count);
    }
    void NewRuns(Kind kind, uint32_t first, MVINDEX count);
    void AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count, Kind kind);
    // The chunks back to the thread's keeping, the column empty.
    void Release();
    // The index in m_values of a value of this storage, kept once.
    uint32_t Keep(const MVValue& value)
    {
        if (m_last != nullptr && m_last->GetKind() == Kind::kValue &&
            m_values[m_last->first].GetStorage() == value.GetStorage()) {
            return m_last->first;
        }
        // A storage held in m_values cannot be freed and made again
        // elsewhere: the same address is the same value.
        for (std::size_t i = 0; i < m_recentCount; ++i) {
            if (m_recentStorage[i] == value.GetStorage()) return m_recent[i];
        }
        return KeepNew(value);
    }
    uint32_t KeepNew(const MVValue& value);
    // The value of a run as the builder gives it back.
    unsigned long long Number(const Run& run) const
    {
        return run.GetKind() == Kind::kLong ? WideAt(run.first).low : run.first;
    }
    MVValue ValueOf(const Run& run) const;
    void Replay(MVSequenceBuilder& builder, const Run& run) const;

    struct Wide {
        unsigned long long high;
        unsigned long long low;
    };

    // What every value added reads, together: the builder (none: nothing
    // is kept), the last run and the room after it, the count, and the
    // last 128-bit number.
    std::unique_ptr<MVSequenceBuilder> m_builder;
    mutable Run* m_last = nullptr;  // the last run while it may grow (not in the builder yet)
    Run* m_next = nullptr;          // where the last chunk's next run goes
    Run* m_end = nullptr;
    MVINDEX m_count = 0;
    Wide* m_lastWide = nullptr;  // the last kept

    std::string m_name;
    MVValueConstants::MultiValueFormat m_format = MVValueConstants::kDecimal;
    int m_length = 0;
    // The runs in chunks, each twice its predecessor's size up to a limit:
    // a column grows without moving what it holds. A chunk is 512 bytes
    // to 64 KiB, the sizes the thread's kept chunks come in.
    static constexpr std::size_t kFirstChunk = 64;
    static constexpr std::size_t kLastChunk = 8192;
    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        Run* runs = nullptr;  // in `bytes`, filled up to its size (the last chunk: up to m_next)
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    std::size_t ChunkSize(std::size_t c) const
    {
        return c + 1 == m_chunks.size() ? static_cast<std::size_t>(m_next - m_chunks[c].runs) : m_chunks[c].size;
    }
    std::vector<Chunk> m_chunks;
    std::size_t m_runCount = 0;
    // The 128-bit numbers in chunks of 32, 64 ... 4096, then 4096 each.
    static constexpr std::size_t kFirstWides = 32;
    static constexpr std::size_t kLastWides = 4096;
    static constexpr std::size_t kGrowingWideChunks = 8;  // 32 .. 4096
    static constexpr std::size_t kGrownWides = kFirstWides * ((std::size_t{1} << kGrowingWideChunks) - 1);
    const Wide& WideAt(std::size_t index) const
    {
        std::size_t chunk, at;
        if (index < kGrownWides) {
            // Chunk c starts at kFirstWides * (2^c - 1).
            const std::size_t q = index / kFirstWides + 1;
            chunk = static_cast<std::size_t>(std::bit_width(q)) - 1;
            at = index - kFirstWides * ((std::size_t{1} << chunk) - 1);
        } else {
            chunk = kGrowingWideChunks + (index - kGrownWides) / kLastWides;
            at = (index - kGrownWides) % kLastWides;
        }
        return m_wideChunks[chunk].wides[at];
    }
    struct WideChunk {
        std::unique_ptr<std::byte[]> bytes;
        Wide* wides = nullptr;
        std::size_t capacity = 0;
    };
    std::vector<WideChunk> m_wideChunks;
    std::size_t m_wideCount = 0;
    std::size_t m_wideRoom = 0;  // the chunks' capacity
    std::vector<MVValue> m_values;  // the distinct value storages the runs name
    // The last few values kept: a row's shared texts come again and again.
    static constexpr std::size_t kRecent = 4;
    uint32_t m_recent[kRecent] = {};
    const MVInternals::MValueStorageBase* m_recentStorage[kRecent] = {};  // of m_values[m_recent[i]]
    std::size_t m_recentCount = 0;
    std::size_t m_recentNext = 0;
    mutable std::size_t m_replayed = 0;  // runs already in the builder
};

}  // namespace EmProto_eHal
