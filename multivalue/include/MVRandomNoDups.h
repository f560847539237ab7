// Random sequence without duplicates: the grid minValue, minValue + step,
// ... up to maxValue in a pseudo-random order. Position i maps to the key
// start + i * stride, and the key goes through a keyed permutation of the
// grid indexes 0 .. span (a Sometimes-Recurse Shuffle of swap-or-not rounds
// whose keys come from a PCG generator seeded with the seed). Distinct keys
// within 0 .. span give distinct values; nothing is stored per value.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "MVPositionalStorage.h"

namespace MVInternals {

namespace UniformRandom {

typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

// PCG generators with unbiased draws below a range N (N = 0 stands for the
// whole width). The range and its rejection threshold are set once per
// level of the shuffle.
class Uniform32 {
public:
    explicit Uniform32(unsigned int seed) : m_state(2ull * seed + 1), m_range(0), m_threshold(0) {}
    void SetRange(unsigned int n);
    unsigned int Next();
    unsigned int Draw();

private:
    unsigned long long m_state;
    unsigned int m_range;
    unsigned int m_threshold;
};

class Uniform64 {
public:
    static constexpr unsigned long long kIncrement = 0x14057B7EF767814Full;
    explicit Uniform64(unsigned int seed, unsigned long long increment = kIncrement);
    void SetRange(unsigned long long n);
    unsigned long long Next();
    unsigned long long Draw();

private:
    unsigned long long m_state;
    unsigned long long m_increment;
    unsigned long long m_range;
    unsigned long long m_threshold;
};

class Uniform128 {
public:
    explicit Uniform128(unsigned int seed);
    void SetRange(const UInt128& n);
    UInt128 Next();
    UInt128 Draw();

private:
    Uniform64 m_a;
    Uniform64 m_b;
    UInt128 m_range;
    UInt128 m_threshold;
};

// Replays keys drawn earlier, in the order they were drawn.
template <typename T>
class ArrayProvider {
public:
    // The keys may sit at any byte offset of a state buffer.
    explicit ArrayProvider(const char* keys) : m_cursor(keys) {}
    void SetRange(const T&) {}
    T Draw()
    {
        T v;
        std::memcpy(&v, m_cursor, sizeof(T));
        m_cursor += sizeof(T);
        return v;
    }

private:
    const char* m_cursor;
};

}  // namespace UniformRandom

class MVRandomNoDupsStorage : public MVPositionalStorage<MVRandomNoDupsStorage> {
public:
    // Throws MVError "Type not supported" for a step value with a length
    // above 128. The handle refuses a step of 0.
    MVRandomNoDupsStorage(const MVValue& minValue, const MVValue& maxValue, const MVValue& stepValue,
                          unsigned int seed, MVINDEX start, MVINDEX count, MVINDEX stride, const std::string& id,
                          MultiValueFormat format, int length);

    const MVValue& GetMinValue() const { return m_min; }
    const MVValue& GetMaxValue() const { return m_max; }
    const MVValue& GetStepValue() const { return m_step; }
    const MVValue& GetSpan() const { return m_span; }
    unsigned int GetSeed() const { return m_seed; }
    MVINDEX GetStart() const { return m_start; }
    MVINDEX GetStride() const { return m_stride; }

    unsigned int Gen32(unsigned long long key, const unsigned int* keys) const;
    unsigned long long Gen64(unsigned long long key, const unsigned long long* keys) const;
    UInt128 Gen128(unsigned long long key, const UInt128* keys) const;
    bool GenBool(unsigned int x, int round) const;
    static int GetKeyCount(int levels) { return levels > 0 ? 7 * levels * (levels + 1) / 2 : 0; }
    template <typename T, typename Provider>
    T SRSNative(T index, T span, T step, T min, Provider& provider) const;
    // The keys SRSNative draws from a freshly seeded provider, in order.
    template <typename T, typename Provider>
    void GenKeys(char* keys, Provider& provider, T span) const;
    bool AllValuesInRange(const MVValue& low, const MVValue& high) const;
    bool AllValuesOutOfRange(const MVValue& low, const MVValue& high) const;
    // Every strideFactor-th element of the window.
    MVValueSequence Limit(MVINDEX first, MVINDEX count, MVINDEX strideFactor) const;

    MVValue GetValue(MVINDEX position) const override;
    MVINDEX GetCount() const override { return m_count; }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence LimitToTop(MVINDEX count) const override { return Limit(0, count); }
    MVValueSequence LimitToBottom(MVINDEX position) const override
    {
        return position > m_count ? MVValueSequence() : Limit(position, m_count - position);
    }
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_format; }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_length; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override { return m_span.IsZero() || m_count < 2; }
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), current key (64), current value in the walk's
    // width, then the round keys in the width of the sequence's values.
    template <typename T>
    static constexpr int Header()
    {
        return 16 + int(sizeof(T));
    }
    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const;
    template <typename T>
    bool DoNativeMoveNext(char* state) const;
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return LoadState<T>(state, 16);
    }

private:
    // The width in bytes of the values: 4, 8 or 16.
    int ValueWidth() const { return m_length <= 32 ? 4 : m_length <= 64 ? 8 : 16; }
    MVValueSequence With(const MVValue& min, const MVValue& max, MVINDEX start, MVINDEX count, MVINDEX stride,
                         const std::string& id) const;
    // The value of a key at the sequence's own width, from stored round keys
    // or (keys null) from a freshly seeded generator.
    UInt128 NativeValue(unsigned long long key, const char* keys) const;
    template <typename T>
    T GenNative(unsigned long long key, const char* keys) const;
    int KeyBytes() const;
    void StoreKeys(char* keys) const;
    template <typename T>
    void SetCurrent(char* state) const
    {
        const UInt128 v = NativeValue(LoadState<MVINDEX>(state, 8), state + Header<T>());
        T out;
        if constexpr (sizeof(T) == 4)
            out = static_cast<unsigned int>(v.low);
        else if constexpr (sizeof(T) == 8)
            out = v.low;
        else
            out = v;
        StoreState<T>(state, 16, out);
    }

    MVValue m_min;
    MVValue m_max;
    MVValue m_step;  // the bad value for a step of 1
    unsigned int m_seed;
    MVINDEX m_start;
    MVINDEX m_count;
    MVINDEX m_stride;
    MultiValueFormat m_format;
    int m_length;
    MVValue m_span;
};

template <typename T>
int MVRandomNoDupsStorage::DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
{
    int need = Header<T>();
    if (initialize) {
        need += KeyBytes();
        if (size < need) return need;
        StoreKeys(state + Header<T>());
    }
    StoreState<MVINDEX>(state, 0, count - 1);
    StoreState<MVINDEX>(state, 8, m_start + first * m_stride);
    SetCurrent<T>(state);
    return need;
}

template <typename T>
bool MVRandomNoDupsStorage::DoNativeMoveNext(char* state) const
{
    const MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    if (remaining == 0) return false;
    StoreState<MVINDEX>(state, 8, LoadState<MVINDEX>(state, 8) + m_stride);
    SetCurrent<T>(state);
    StoreState<MVINDEX>(state, 0, remaining - 1);
    return true;
}

}  // namespace MVInternals

class MVRandomNoDups : public MVValueSequence {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;

    MVRandomNoDups() = default;
    explicit MVRandomNoDups(const MVValueSequence& s);
    // A step value of 0 at the width of the values gives the bad sequence:
    // the span is divided by it.
    MVRandomNoDups(MVValue minValue, MVValue maxValue, MVValue stepValue, unsigned int seed, MVINDEX start,
                   MVINDEX count, MVINDEX stride, const std::string& id, MultiValueFormat format, int length);
    MVRandomNoDups(MVValue minValue, MVValue maxValue, MVValue stepValue, unsigned int seed, MVINDEX count,
                   const std::string& id, MultiValueFormat format, int length);

    const MVInternals::MVRandomNoDupsStorage* GetRandomNoDups() const
    {
        return IsInit() ? static_cast<const MVInternals::MVRandomNoDupsStorage*>(GetStorage()) : nullptr;
    }
};
