// Counter: position i holds start + i*step (start - i*step when
// decrementing); every position carries the one id.
#pragma once

#include <string>
#include <type_traits>

#include "MVValueSequence.h"

namespace MVInternals {

class MVCounterStorage : public MVNativeEnumStorage<MVCounterStorage> {
public:
    MVCounterStorage(MultiValueFormat format, MVValue start, MVValue step, MVINDEX count, std::string id,
                     bool increment, int length);

    const MVValue& GetStart() const { return m_start; }
    const MVValue& GetStep() const { return m_step; }
    bool IsIncrement() const { return m_increment; }

    MVValue GetValue(MVINDEX position) const override;
    std::string GetId(MVINDEX) const override { return m_id; }
    MVINDEX GetCount() const override { return m_count; }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override { return Rest(position); }
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override { return Rest(position); }
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                            RemapSequenceCallback f) const override;
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override;
    MVValueSequence RemapIdToValue(const MVValueSequence& self, void* context,
                                   RemapIdToValueCallback f) const override;
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_format; }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_length; }
    int GetUniqueIdCount() const override { return 1; }
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const;
    template <typename T>
    bool DoNativeMoveNext(char* state) const;
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return LoadState<T>(state, 8 + int(sizeof(T)));
    }
    // The steps of a whole buffer with the state held in locals.
    template <typename T>
    int DoNativeFill(char* state, T* out, int max) const;

private:
    MVINDEX Rest(MVINDEX position) const { return position < m_count ? m_count - position : 0; }
    MVValue StartAt(MVINDEX position) const { return GetValue(position); }
    MVINDEX BinarySearch(MVINDEX lo, MVINDEX hi, const MVValue& target) const;
    bool ZeroStep() const;
    MVValueSequence With(MVValue start, MVINDEX count) const;

    MVValue m_start;
    MVValue m_step;
    MVINDEX m_count;
    std::string m_id;
    bool m_increment;
    MultiValueFormat m_format;
    int m_length;
};

template <typename T>
int MVCounterStorage::DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
{
    // remaining steps, signed step, current value
    const int need = 8 + 2 * int(sizeof(T));
    if (initialize) {
        if (size < need) return need;
        T step = m_step.GetAsNative<T>();
        if (!m_increment) step = T(0) - step;
        StoreState<T>(state, 8, step);
    }
    const T step = LoadState<T>(state, 8);
    const T current = m_start.GetAsNative<T>() + static_cast<T>(first) * step;
    StoreState<T>(state, 8 + int(sizeof(T)), current);
    StoreState<MVINDEX>(state, 0, count - 1);
    return need;
}

template <typename T>
bool MVCounterStorage::DoNativeMoveNext(char* state) const
{
    MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    if (remaining == 0) return false;
    const int at = 8 + int(sizeof(T));
    StoreState<T>(state, at, LoadState<T>(state, at) + LoadState<T>(state, 8));
    StoreState<MVINDEX>(state, 0, remaining - 1);
    return true;
}

template <typename T>
int MVCounterStorage::DoNativeFill(char* state, T* out, int max) const
{
    const MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    const int n = remaining < MVINDEX(max) ? int(remaining) : max;
    const T step = LoadState<T>(state, 8);
    T current = LoadState<T>(state, 8 + int(sizeof(T)));
    int i = 0;
    if constexpr (std::is_integral_v<T>) {
        // Four lanes four steps apart: the additions of one round do not
        // wait on each other (the values wrap in the width as step by step).
        constexpr int kLanes = 4;
        if (n >= kLanes) {
            T lane[kLanes];
            for (int k = 0; k < kLanes; ++k) lane[k] = current + T(k + 1) * step;
            const T stride = T(kLanes) * step;
            for (; i + kLanes <= n; i += kLanes) {
                for (int k = 0; k < kLanes; ++k) {
                    out[i + k] = lane[k];
                    lane[k] += stride;
                }
            }
            current = out[i - 1];
        }
    }
    for (; i < n; ++i) {
        current += step;
        out[i] = current;
    }
    StoreState<T>(state, 8 + int(sizeof(T)), current);
    StoreState<MVINDEX>(state, 0, remaining - MVINDEX(n));
    return n;
}

}  // namespace MVInternals

class MVCounter : public MVValueSequence {
public:
    MVCounter() = default;
    MVCounter(MultiValueFormat format, MVValue start, MVValue step, MVINDEX count, const std::string& id,
              bool increment, int length);
    // The same storage when s is a counter, else the bad sequence.
    explicit MVCounter(const MVValueSequence& s);

    const MVInternals::MVCounterStorage* GetCounter() const
    {
        return static_cast<const MVInternals::MVCounterStorage*>(IsInit() ? GetStorage() : nullptr);
    }
};
