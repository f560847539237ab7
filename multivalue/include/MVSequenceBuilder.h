// Sequence builder: turns values that arrive one at a time into one compact
// sequence with exactly those values, in order. Runs of equal values become
// repetition counts (meshes), three or more values in progression counters,
// the rest arrays; finished pieces merge with the previous piece where that
// keeps the values (counters, nests of two counters) and end up in a list.
// Ids are kept, dropped or collected into a separate id sequence (id map).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "MVCounter.h"
#include "MVValueSequence.h"

class MVSequenceBuilderConsts {
public:
    enum IdModeEnum {
        kIdModeKeep = 0,
        kIdModeIgnore = 1,
        kIdModeMap = 2,
    };
};

namespace MVInternals {
class MVSequenceBuilderStorage;
}

// Handle on a builder storage. Every handle made with arguments, and every
// default-constructed one, owns a storage of its own; copies share it.
class MVSequenceBuilder {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;

    // Format 0, length 0, keep mode.
    MVSequenceBuilder();
    MVSequenceBuilder(MultiValueFormat format, int length, MVSequenceBuilderConsts::IdModeEnum mode);
    MVSequenceBuilder(const MVSequenceBuilder& other);
    MVSequenceBuilder& operator=(const MVSequenceBuilder& other);
    ~MVSequenceBuilder();

    MVInternals::MVSequenceBuilderStorage* operator->() const { return m_storage; }
    MVInternals::MVSequenceBuilderStorage& GetStorage() const { return *m_storage; }

    void Add(const MVValue& value, const std::string& id);
    void AddMultiple(const MVValue& value, const std::string& id, MVINDEX n);
    void AddNativeMultiple(unsigned long long value, const std::string& id, MVINDEX n);
    void Add(const MVValueSequence& sequence);
    void AddFormat(const MVValue& value, const MVValue* placeholderValues);
    void AddMultipleFormat(const MVValue& value, const MVValue* placeholderValues, MVINDEX n);
    MVValueSequence Get() const;
    MultiValueFormat GetMultiValueFormat() const;
    MVINDEX GetAddedCount() const;

private:
    MVInternals::MVSequenceBuilderStorage* m_storage;
};

namespace MVInternals {

class MVSequenceBuilderStorage {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;
    typedef MVSequenceBuilderConsts::IdModeEnum IdModeEnum;

    MVSequenceBuilderStorage(MultiValueFormat format, int length, IdModeEnum mode);
    MVSequenceBuilderStorage(const MVSequenceBuilderStorage&) = delete;
    MVSequenceBuilderStorage& operator=(const MVSequenceBuilderStorage&) = delete;

    void AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference.
    bool Release() { return m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

    void Add(const MVValue& value, const std::string& id);
    void AddValue(const MVValue& value, const std::string& id);
    void AddMultiple(const MVValue& value, const std::string& id, MVINDEX n);
    // Only builders of length 32, 48 and 64 keep plain numbers; any other
    // length adds the number as a value of its width.
    void AddNativeMultiple(unsigned long long value, const std::string& id, MVINDEX n);
    void Add(const MVValueSequence& sequence);
    void AddFormat(const MVValue& value, const MVValue* placeholderValues);
    void AddMultipleFormat(const MVValue& value, const MVValue* placeholderValues, MVINDEX n);
    // formats and lengths hold one entry per "*" of the format.
    void SetIdFormat(const std::string& format, const MultiValueFormat* formats, const int* lengths);
    void SetIdFormat(const std::string& format, const std::vector<MultiValueFormat>& formats,
                     const std::vector<int>& lengths);
    void ConsumeIds(const MVValueSequence& source, MVINDEX repeat, MVINDEX count);
    void FlushStringSequence();
    void AddCounterFilter(const MVValue& value, const std::string& id);
    void AddCounterFilterNative(const std::string& id, unsigned long long value);
    void FlushCounter();
    void FullFlush();
    void AddToList(const MVValueSequence& sequence);
    void AppendToListOptimized(const MVValueSequence& sequence);
    MVValueSequence Get();
    MultiValueFormat GetMultiValueFormat() const { return m_format; }
    int GetLength() const { return m_length; }
    MVINDEX GetAddedCount() const { return m_added; }
    IdModeEnum GetIdMode() const { return m_idMode; }

private:
    MVValue Make(unsigned long long native) const;
    MVCounter MakeCounter(const MVValue& start, const MVValue& step, MVINDEX count, const std::string& id) const;
    void EndCounter();
    void FlushArray();
    MVValue ZeroStepOf(const MVValue& value);

    std::atomic<int32_t> m_refCount;
    MultiValueFormat m_format;
    int m_length;
    MVINDEX m_added = 0;

    // Run stage: the current value and how many times it came in a row.
    MVValue m_runValue;
    std::string m_runId;
    MVINDEX m_runCount = 0;
    bool m_runNative = false;
    unsigned long long m_runNativeValue = 0;

    // Counter filter: every value in it stands for `repeat` copies.
    MVINDEX m_repeat = 1;
    MVValue m_counterLast;
    bool m_hasFirst = false;
    bool m_hasSecond = false;
    MVValue m_first;
    MVValue m_second;
    std::string m_pendingId;
    MVCounter m_counter;  // not initialized while no counter grows
    bool m_counterNative = false;
    unsigned long long m_counterNativeLast = 0;
    MVINDEX m_counterCount = 0;
    std::vector<MVValue> m_pendingArray;
    MVValue m_zeroStepOf;  // the value whose step m_zeroStep is
    MVValue m_zeroStep;
    bool m_zeroStepKept = false;

    std::vector<MVValueSequence> m_items;
    IdModeEnum m_idMode;
    std::vector<MVValueSequence> m_idSequences;
    std::string m_idFormat;
    std::vector<MVSequenceBuilder> m_placeholders;
};

}  // namespace MVInternals
