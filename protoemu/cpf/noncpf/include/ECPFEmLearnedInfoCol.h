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
        if (m_builder && count != 0) Append(Kind::kNumber, number, count);
    }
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
        for (const std::vector<Run>& chunk : m_chunks) {
            for (const Run& run : chunk) visit(ValueOf(run), run.count);
        }
    }

private:
    enum class Kind : uint8_t { kValue, kNumber, kWide };
    // One run: a value (`first` its index in m_values), a number (`first`)
    // or a 128-bit number (`first` its index in m_wides); a run longer than
    // a count holds is kept as several.
    struct Run {
        unsigned long long first;
        uint32_t count;
        Kind kind;
    };
    // A run of `first` longer by `count`, or a new run.
    void Append(Kind kind, unsigned long long first, MVINDEX count)
    {
        m_count += count;
        if (m_last != nullptr && m_last->kind == kind && m_last->first == first &&
            count <= UINT32_MAX - m_last->count) {
            // The builder folds a repeated value into one run as it comes,
            // so the sequence is the same either way.
            m_last->count += static_cast<uint32_t>(count);
            return;
        }
        NewRuns(kind, first, count);
    }
    void NewRuns(Kind kind, unsigned long long first, MVINDEX count);
    // The index in m_values of a value of this storage, kept once.
    unsigned long long Keep(const MVValue& value)
    {
        if (m_last != nullptr && m_last->kind == Kind::kValue &&
            m_values[m_last->first].GetStorage() == value.GetStorage()) {
            return m_last->first;
        }
        // A storage held in m_values cannot be freed and made again
        // elsewhere: the same address is the same value.
        for (std::size_t i = 0; i < m_recentCount; ++i) {
            if (m_values[m_recent[i]].GetStorage() == value.GetStorage()) return m_recent[i];
        }
        return KeepNew(value);
    }
    unsigned long long KeepNew(const MVValue& value);
    // The value of a run as the builder gives it back.
    MVValue ValueOf(const Run& run) const;
    void Replay(MVSequenceBuilder& builder, const Run& run) const;

    std::string m_name;
    MVValueConstants::MultiValueFormat m_format = MVValueConstants::kDecimal;
    int m_length = 0;
    std::unique_ptr<MVSequenceBuilder> m_builder;
    // The runs in chunks, each twice its predecessor's size up to a limit:
    // a column grows without moving what it holds.
    static constexpr std::size_t kFirstChunk = 64;
    static constexpr std::size_t kLastChunk = 8192;
    std::vector<std::vector<Run>> m_chunks;
    std::size_t m_runCount = 0;
    mutable Run* m_last = nullptr;  // the last run while it may grow (not in the builder yet)
    struct Wide {
        unsigned long long high;
        unsigned long long low;
    };
    std::vector<Wide> m_wides;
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
