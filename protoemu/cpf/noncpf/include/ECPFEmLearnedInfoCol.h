// One column of a learned-information table. Its values are kept as they
// come, in runs (a value, a plain number or a 128-bit number, and how many
// rows in a row have it); the table's own readers (its cells, its XML form)
// read those runs. The multivalue sequence of the column, which folds
// regular runs (counters, repeated values) into compact sequences, is made
// from the runs when a caller asks for the column's sequence builder: a
// learned answer of many rows is handed over without building one.
#pragma once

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
    ~ECPFEmLearnedInfoCol() = default;

    const std::string& GetName() const { return m_name; }
    // A builder of the format and value length, ids kept (mode 0); replaces
    // any earlier one, and the values kept for it.
    void CreateBuilder(MVValueConstants::MultiValueFormat format, int length);
    // Appends the value (with an empty id); a column without a builder has
    // nowhere to keep it and drops it.
    void AddValue(const MVValue& value);
    // The value `count` times in a row (the same as as many AddValue).
    void AddValue(const MVValue& value, MVINDEX count);
    // Appends a number `count` times the way the builder keeps plain
    // numbers: for a column of 32 bits the same as AddValue(MVValue(unsigned
    // int)), without a value made for it.
    void AddNumber(unsigned long long number, MVINDEX count = 1);
    // The same as AddValue(MVValue(UInt128(high, low)), count), without a
    // value made for it (an IPv6 address of a learned row).
    void AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count = 1);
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
        for (std::size_t i = 0; i < m_runCount; ++i) {
            const Run& run = RunAt(i);
            visit(ValueOf(run), run.count);
        }
    }

private:
    enum class Kind : uint8_t { kValue, kNumber, kWide };
    // One run: a value (`first` its index in m_values), a number (`first`)
    // or a 128-bit number (`first` the high half, `second` the low).
    struct Run {
        unsigned long long first;
        unsigned long long second;
        MVINDEX count;
        Kind kind;
    };
    // The runs are kept in chunks of a fixed size: a long column grows
    // without moving what it holds, from blocks the allocator reuses.
    static constexpr std::size_t kChunk = 2048;
    const Run& RunAt(std::size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }
    void Append(Kind kind, unsigned long long first, unsigned long long second, MVINDEX count);
    // The index in m_values of a value of this storage, kept once.
    unsigned long long Keep(const MVValue& value);
    // The value of a run as the builder gives it back.
    MVValue ValueOf(const Run& run) const;
    void Replay(MVSequenceBuilder& builder, const Run& run) const;

    std::string m_name;
    MVValueConstants::MultiValueFormat m_format = MVValueConstants::kDecimal;
    int m_length = 0;
    std::unique_ptr<MVSequenceBuilder> m_builder;
    std::vector<std::unique_ptr<Run[]>> m_chunks;
    std::size_t m_runCount = 0;
    std::vector<MVValue> m_values;  // the distinct value storages the runs name
    // The last few values kept: a row's shared texts come again and again.
    static constexpr std::size_t kRecent = 4;
    unsigned long long m_recent[kRecent] = {};
    std::size_t m_recentCount = 0;
    std::size_t m_recentNext = 0;
    MVINDEX m_count = 0;
    mutable std::size_t m_replayed = 0;  // runs already in the builder
};

}  // namespace EmProto_eHal
