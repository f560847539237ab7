// Random sequence: every position gets a pseudo-random value that depends
// only on a 32-bit seed and on a 64-bit key from an index sequence, so the
// same configuration yields the same values in every process. FNV-1a over
// the seed and the key (12 bytes, least significant first) gives the hash;
// the mask picks its bits and the fixed bits give the others.
#pragma once

#include <string>
#include <vector>

#include "MVPositionalStorage.h"

namespace MVInternals {

class MVRandomStorage : public MVPositionalStorage<MVRandomStorage> {
public:
    MVRandomStorage(const MVValue& fixedBits, const MVValue& mask, unsigned int seed, const std::string& id,
                    const MVValueSequence& indexSequence, MultiValueFormat format, int length);

    const MVValue& GetFixedBits() const { return m_fixedBits; }
    const MVValue& GetMask() const { return m_mask; }
    unsigned int GetSeed() const { return m_seed; }
    const MVValueSequence& GetIndexSequence() const { return m_index; }

    unsigned int Gen32(unsigned long long key) const;
    unsigned long long Gen64(unsigned long long key) const;
    UInt128 Gen128(unsigned long long key) const;
    // (length + 31) / 32 words; word i continues the 32-bit hash over i.
    std::vector<unsigned int> GenArb(unsigned long long key) const;
    MVValue GenerateRandomValue(unsigned long long key) const;
    MVValueSequence ExpandToArray() const;
    bool AllValuesInRange(const MVValue& low, const MVValue& high) const;
    bool AllValuesOutOfRange(const MVValue& low, const MVValue& high) const;

    MVValue GetValue(MVINDEX position) const override;
    MVINDEX GetCount() const override { return m_index.GetCount(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence LimitToTop(MVINDEX count) const override { return Over(m_index.LimitToTop(count)); }
    MVValueSequence LimitToBottom(MVINDEX position) const override { return Over(m_index.LimitToBottom(position)); }
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override { return Over(m_index.Limit(first, count)); }
    MultiValueFormat GetValueFormat() const override { return m_format; }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_length; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), fixed bits, mask and current value in the width,
    // the index sequence's state size (32 bits), then that state (always its
    // 64-bit variant: it supplies the keys).
    template <typename T>
    static constexpr int Header()
    {
        return 12 + 3 * int(sizeof(T));
    }
    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        constexpr int H = Header<T>();
        constexpr int w = int(sizeof(T));
        int need;
        if (initialize) {
            int inner = m_index->InternalNativeEnumReset(state ? state + H : nullptr, size - H, first, count, true,
                                                         0ull);
            need = H + inner;
            if (size < need) return need;
            StoreState<int>(state, 8 + 3 * w, inner);
            StoreState<T>(state, 8, m_fixedBits.GetAsNative<T>());
            StoreState<T>(state, 8 + w, m_mask.GetAsNative<T>());
        } else {
            m_index->InternalNativeEnumReset(state + H, LoadState<int>(state, 8 + 3 * w), first, count, false, 0ull);
            need = H;
        }
        StoreState<MVINDEX>(state, 0, count - 1);
        SetCurrent<T>(state);
        return need;
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        const MVINDEX remaining = LoadState<MVINDEX>(state, 0);
        if (remaining == 0) return false;
        if (!m_index->InternalNativeEnumMoveNext(state + Header<T>(), 0ull)) return false;
        SetCurrent<T>(state);
        StoreState<MVINDEX>(state, 0, remaining - 1);
        return true;
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return LoadState<T>(state, 8 + 2 * int(sizeof(T)));
    }

private:
    MVValueSequence Over(const MVValueSequence& index) const;
    // The hash of the value's own width, cut or widened to the walk's width,
    // so that a walk of any width sees the numbers GetValue gives.
    template <typename T>
    T NativeHash(unsigned long long key) const;
    template <typename T>
    void SetCurrent(char* state) const
    {
        constexpr int w = int(sizeof(T));
        const unsigned long long key = m_index->InternalNativeEnumCurrent(state + Header<T>(), 0ull);
        const T value = (NativeHash<T>(key) & LoadState<T>(state, 8 + w)) | LoadState<T>(state, 8);
        StoreState<T>(state, 8 + 2 * w, value);
    }

    MVValue m_fixedBits;
    MVValue m_mask;
    unsigned int m_seed;
    MVValueSequence m_index;
    MultiValueFormat m_format;
    int m_length;
};

}  // namespace MVInternals

class MVRandom : public MVValueSequence {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;

    MVRandom() = default;
    explicit MVRandom(const MVValueSequence& s);
    MVRandom(MVValue fixedBits, MVValue mask, unsigned int seed, const std::string& id, MVValueSequence indexSequence,
             MultiValueFormat format, int length);
    // Keys 0, 1, 2, ...: a "decimal" counter of 64-bit values with the id.
    MVRandom(MVValue fixedBits, MVValue mask, unsigned int seed, const std::string& id, MVINDEX count,
             MultiValueFormat format, int length);

    const MVInternals::MVRandomStorage* GetRandom() const
    {
        return IsInit() ? static_cast<const MVInternals::MVRandomStorage*>(GetStorage()) : nullptr;
    }
};

namespace MVUtils {
// FNV-1a with its published parameters over any bytes.
unsigned int Fnv1a32(const unsigned char* bytes, size_t n, unsigned int basis = 0x811C9DC5u);
unsigned long long Fnv1a64(const unsigned char* bytes, size_t n);
CompositeUInt<unsigned long long> Fnv1a128(const unsigned char* bytes, size_t n);
}  // namespace MVUtils
