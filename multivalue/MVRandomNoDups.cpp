// Random sequences without duplicates.
#include "MVRandomNoDups.h"

#include "MVXmlWriter.h"

namespace MVInternals {

namespace UniformRandom {

namespace {
// The PCG multiplier.
constexpr unsigned long long kMultiplier = 6364136223846793005ull;
}  // namespace

// An n of 0 stands for the full 2^32 range. Otherwise the threshold is 2^32 mod n, computed
// without leaving 32 bits: for n = 10, (2^32 - 10) % 10 = 6.
void Uniform32::SetRange(unsigned int n)
{
    m_range = n;
    m_threshold = n == 0 ? 0 : (0u - n) % n;
}

unsigned int Uniform32::Next()
{
    // Multiplicative step, output function XSH-RS.
    m_state *= kMultiplier;
    const unsigned long long s = m_state;
    // The top three bits of the state choose a shift of 22 to 29, and the cast keeps the low 32
    // bits of what remains.
    return static_cast<unsigned int>((s ^ (s >> 22)) >> (22 + (s >> 61)));
}

// The high half of draw times range is the result, from 0 to n - 1. Redrawing when the low half is
// under the threshold removes the bias: for n = 10, low halves 0 to 5 are refused and each result
// keeps exactly 429496729 of the 2^32 draws.
unsigned int Uniform32::Draw()
{
    if (m_range == 0) return Next();
    for (;;) {
        const unsigned long long m = static_cast<unsigned long long>(Next()) * m_range;
        if (static_cast<unsigned int>(m) >= m_threshold) return static_cast<unsigned int>(m >> 32);
    }
}

// The state starts as if seed + increment had already made one step, so small seeds do not show up
// directly in the first output.
Uniform64::Uniform64(unsigned int seed, unsigned long long increment)
    : m_state((seed + increment) * kMultiplier + increment), m_increment(increment), m_range(0), m_threshold(0)
{
}

void Uniform64::SetRange(unsigned long long n)
{
    m_range = n;
    m_threshold = n == 0 ? 0 : (0ull - n) % n;
}

unsigned long long Uniform64::Next()
{
    // Linear congruential step, output function RXS-M-XS.
    m_state = m_state * kMultiplier + m_increment;
    const unsigned long long s = m_state;
    // The top five bits choose a shift of 5 to 36; the multiplication and the last shift then
    // spread the result over all 64 bits.
    const unsigned long long v = ((s >> (5 + (s >> 59))) ^ s) * 12605985483714917081ull;
    return (v >> 43) ^ v;
}

unsigned long long Uniform64::Draw()
{
    if (m_range == 0) return Next();
    for (;;) {
        // The full 128-bit product is needed here: its high half is the result, its low half
        // decides on a redraw as in Uniform32.
        const UInt128 m = UInt128::MulHalves(Next(), m_range);
        if (m.low >= m_threshold) return m.high;
    }
}

// Both halves start from the same seed, so the complemented increment is what keeps them from
// being equal.
Uniform128::Uniform128(unsigned int seed) : m_a(seed, Uniform64::kIncrement), m_b(seed, ~Uniform64::kIncrement) {}

void Uniform128::SetRange(const UInt128& n)
{
    m_range = n;
    // Returning here also keeps a zero range out of the division below. For other ranges the
    // remainder of (2^128 - n) / n becomes the threshold, 2^128 mod n.
    if (n == UInt128()) {
        m_threshold = UInt128();
        return;
    }
    UInt128 quotient;
    MVUtils::CompositeUInt_divide(UInt128() - n, n, quotient, m_threshold);
}

UInt128 Uniform128::Next()
{
    const unsigned long long a = m_a.Next();
    const unsigned long long b = m_b.Next();
    return UInt128(a, b);
}

// Takes the remainder instead of a high half, which would need a 256-bit product. Refusing draws
// under the threshold leaves a whole multiple of the range: with 4-bit draws and range 6, 4 to 15
// stay, two for each remainder.
UInt128 Uniform128::Draw()
{
    if (m_range == UInt128()) return Next();
    for (;;) {
        const UInt128 r = Next();
        if (!(r < m_threshold)) {
            UInt128 quotient, remainder;
            MVUtils::CompositeUInt_divide(r, m_range, quotient, remainder);
            return remainder;
        }
    }
}

}  // namespace UniformRandom

namespace {

using UniformRandom::UInt128;

// M folded to 32 bits for the round function.
unsigned int Fold(unsigned int m)
{
    return m;
}
unsigned int Fold(unsigned long long m)
{
    // Both halves take part, so indexes that differ only above bit 31 can still get different swap
    // decisions.
    return static_cast<unsigned int>(m) ^ static_cast<unsigned int>(m >> 32);
}
unsigned int Fold(const UInt128& m)
{
    return Fold(m.high) ^ Fold(m.low);
}

bool IsEven(unsigned int v)
{
    return (v & 1) == 0;
}
bool IsEven(unsigned long long v)
{
    return (v & 1) == 0;
}
bool IsEven(const UInt128& v)
{
    return (v.low & 1) == 0;
}

template <typename T>
T Read(const MVValue& v);
template <>
unsigned int Read<unsigned int>(const MVValue& v)
{
    return v.GetAsUint32();
}
template <>
unsigned long long Read<unsigned long long>(const MVValue& v)
{
    return v.GetAsUint64();
}
template <>
UInt128 Read<UInt128>(const MVValue& v)
{
    return v.GetAsUint128();
}

template <typename T>
struct ProviderOf;
template <>
struct ProviderOf<unsigned int> {
    typedef UniformRandom::Uniform32 type;
};
template <>
struct ProviderOf<unsigned long long> {
    typedef UniformRandom::Uniform64 type;
};
template <>
struct ProviderOf<UInt128> {
    typedef UniformRandom::Uniform128 type;
};

// The width limits match those in GetValue, so that the constructor compares the step with a 1 of
// the same storage kind.
MVValue One(int length)
{
    if (length <= 32) return MVValue::CreateInt32Value(1);
    if (length <= 48) return MVValue::CreateInt48Value(1);
    if (length <= 64) return MVValue::CreateInt64Value(1);
    return MVValue::CreateInt128Value(UInt128(1));
}

// The step at the width of the values is 0: the span cannot be divided by it.
bool ZeroAtWidth(const MVValue& step, int length)
{
    // These are the same reads as in the constructor's divisions, so a step that passes this test
    // cannot divide by zero there.
    if (length <= 32) return step.GetAsUint32() == 0;
    if (length <= 64) return step.GetAsUint64() == 0;
    return step.GetAsUint128() == UInt128();
}

}  // namespace

// Turns the bounds into the highest grid index, which the shuffle then permutes. With min 10, max
// 22 and step 5 the span 12 becomes 12 / 5 = 2, so indexes 0 to 2 give 10, 15 and 20, and 22 is
// not reached. Without a step the span stays max - min.
MVRandomNoDupsStorage::MVRandomNoDupsStorage(const MVValue& minValue, const MVValue& maxValue,
                                             const MVValue& stepValue, unsigned int seed, MVINDEX start,
                                             MVINDEX count, MVINDEX stride, const std::string& id,
                                             MultiValueFormat format, int length)
    : MVPositionalStorage(id),
      m_min(minValue),
      m_max(maxValue),
      m_step(stepValue),
      m_seed(seed),
      m_start(start),
      m_count(count),
      m_stride(stride),
      m_format(format),
      m_length(length),
      m_span(maxValue.Subtract(minValue))
{
    if (!m_step.IsInit()) return;
    if (length > 128) throw MVError("Type not supported");
    if (m_step.Equals(One(length))) {
        // A step of 1 is stored as no step, so both spellings compare equal and write the same
        // XML. GenNative reads a missing step as 1.
        m_step = MVValue();
        return;
    }
    if (ZeroAtWidth(m_step, length)) return;
    if (length <= 32) {
        m_span = MVValue::CreateInt32Value(m_span.GetAsUint32() / m_step.GetAsUint32());
    } else if (length <= 64) {
        const unsigned long long q = m_span.GetAsUint64() / m_step.GetAsUint64();
        m_span = length <= 48 ? MVValue::CreateInt48Value(q) : MVValue::CreateInt64Value(q);
    } else {
        UInt128 q, r;
        MVUtils::CompositeUInt_divide(m_span.GetAsUint128(), m_step.GetAsUint128(), q, r);
        m_span = MVValue::CreateInt128Value(q);
    }
}

// The decision depends only on seed, x and round, so both members of a pair get the same answer.
// The added ones keep seed 0 and round 0 from turning every product into 0.
bool MVRandomNoDupsStorage::GenBool(unsigned int x, int round) const
{
    const unsigned int p = (m_seed + 1u) * 747796405u * x * static_cast<unsigned int>(round + 1);
    return (p & (1u << 27)) == 0;
}

// Sometimes-Recurse Shuffle: at each level swap-or-not rounds permute the
// whole range; an index that lands in the upper half is final, the lower
// half recurses with half the range.
template <typename T, typename Provider>
T MVRandomNoDupsStorage::SRSNative(T x, T span, T step, T min, Provider& provider) const
{
    const int e = MVValue::GetHighBit(span);
    for (int level = 0; level < e; ++level) {
        if (span == T()) break;
        // The range is the number of indexes. For a span filling the whole width, span + 1 wraps
        // to 0, which the providers take as no bound.
        provider.SetRange(span + T(1));
        const int rounds = 7 * (e - level);
        for (int j = 0; j < rounds; ++j) {
            const T k = provider.Draw();
            // The partner is k - x modulo span + 1, which pairs indexes both ways: with span 9 and
            // k 3, 5 gives 3 + 9 - 5 + 1 = 8, and 8 gives 5.
            const T partner = !(k < x) ? k - x : k + span - x + T(1);
            // Both partners pass the larger index to GenBool and so swap together or not at all.
            // This is what keeps each round a permutation and the values free of duplicates.
            const T m = x < partner ? partner : x;
            if (GenBool(Fold(m), j)) x = partner;
        }
        // The new span is the last index of the lower half, rounded down: 9 (ten indexes) gives 4,
        // and 10 (eleven indexes) gives 5 - 1 = 4. The test for 0 at the loop's head keeps this
        // from going below zero.
        span = (span >> 1) - (IsEven(span) ? T(1) : T());
        if (span < x) break;
    }
    // The sum wraps at the width of T, so a minimum above the maximum yields values that run past
    // the top and on from 0.
    return min + step * x;
}

// Stores the draws SRSNative would make, in the same order, so that they can be reused for many
// indexes. Levels, ranges and round counts must stay the same in both. No index is followed here,
// so every level is written out; a lookup that ends early just reads fewer keys.
template <typename T, typename Provider>
void MVRandomNoDupsStorage::GenKeys(char* keys, Provider& provider, T span) const
{
    const int e = MVValue::GetHighBit(span);
    for (int level = 0; level < e; ++level) {
        if (span == T()) break;
        provider.SetRange(span + T(1));
        for (int j = 0; j < 7 * (e - level); ++j) {
            const T k = provider.Draw();
            std::memcpy(keys, &k, sizeof(T));
            keys += sizeof(T);
        }
        span = (span >> 1) - (IsEven(span) ? T(1) : T());
    }
}

// Without stored keys a provider is seeded afresh on every call, so a value depends on its key
// alone and not on earlier calls. Stored keys must come from StoreKeys with the same seed and span
// to give the same values. Only keys from 0 to the span are sure to map to distinct values.
template <typename T>
T MVRandomNoDupsStorage::GenNative(unsigned long long key, const char* keys) const
{
    const T span = Read<T>(m_span);
    const T step = m_step.IsInit() ? Read<T>(m_step) : T(1);
    const T min = Read<T>(m_min);
    T index;
    if constexpr (sizeof(T) == 4)
        index = static_cast<unsigned int>(key);
    else
        index = T(key);
    if (keys) {
        UniformRandom::ArrayProvider<T> provider(keys);
        return SRSNative<T>(index, span, step, min, provider);
    }
    typename ProviderOf<T>::type provider(m_seed);
    return SRSNative<T>(index, span, step, min, provider);
}

unsigned int MVRandomNoDupsStorage::Gen32(unsigned long long key, const unsigned int* keys) const
{
    return GenNative<unsigned int>(key, reinterpret_cast<const char*>(keys));
}

unsigned long long MVRandomNoDupsStorage::Gen64(unsigned long long key, const unsigned long long* keys) const
{
    return GenNative<unsigned long long>(key, reinterpret_cast<const char*>(keys));
}

UInt128 MVRandomNoDupsStorage::Gen128(unsigned long long key, const UInt128* keys) const
{
    return GenNative<UInt128>(key, reinterpret_cast<const char*>(keys));
}

UInt128 MVRandomNoDupsStorage::NativeValue(unsigned long long key, const char* keys) const
{
    switch (ValueWidth()) {
    case 4: return UInt128(GenNative<unsigned int>(key, keys));
    case 8: return UInt128(GenNative<unsigned long long>(key, keys));
    default: return GenNative<UInt128>(key, keys);
    }
}

// Gives the buffer size StoreKeys needs. For e = 3 GenKeys makes at most 7 * (3 + 2 + 1) = 42
// draws, which is 168 bytes at width 4, so GetKeyCount has to follow any change to the round
// counts.
int MVRandomNoDupsStorage::KeyBytes() const
{
    switch (ValueWidth()) {
    case 4: return 4 * GetKeyCount(MVValue::GetHighBit(m_span.GetAsUint32()));
    case 8: return 8 * GetKeyCount(MVValue::GetHighBit(m_span.GetAsUint64()));
    default: return 16 * GetKeyCount(MVValue::GetHighBit(m_span.GetAsUint128()));
    }
}

// The provider gets the same seed as in GenNative, and the width choice must match NativeValue and
// KeyBytes.
void MVRandomNoDupsStorage::StoreKeys(char* keys) const
{
    switch (ValueWidth()) {
    case 4: {
        UniformRandom::Uniform32 provider(m_seed);
        GenKeys<unsigned int>(keys, provider, m_span.GetAsUint32());
        break;
    }
    case 8: {
        UniformRandom::Uniform64 provider(m_seed);
        GenKeys<unsigned long long>(keys, provider, m_span.GetAsUint64());
        break;
    }
    default: {
        UniformRandom::Uniform128 provider(m_seed);
        GenKeys<UInt128>(keys, provider, m_span.GetAsUint128());
        break;
    }
    }
}

MVValue MVRandomNoDupsStorage::GetValue(MVINDEX i) const
{
    // Start and stride select keys, not values: start 100 and stride 2 read keys 100, 102, 104.
    // Lengths 33 to 48 are computed in 64-bit arithmetic and differ only in the value kind
    // created.
    const unsigned long long key = m_start + i * m_stride;
    if (m_length <= 32) return MVValue::CreateInt32Value(Gen32(key, nullptr));
    if (m_length <= 48) return MVValue::CreateInt48Value(Gen64(key, nullptr));
    if (m_length <= 64) return MVValue::CreateInt64Value(Gen64(key, nullptr));
    if (m_length <= 128) return MVValue::CreateInt128Value(Gen128(key, nullptr));
    throw MVError("Type not supported");
}

void MVRandomNoDupsStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("randomNoDups");
    writer.WriteAttributeMVINDEX("seed", m_seed);
    writer.WriteAttributeMVINDEX("start", m_start);
    writer.WriteAttributeMVINDEX("count", m_count);
    writer.WriteAttributeMVINDEX("stride", m_stride);
    if (!m_id.empty()) writer.WriteAttributeString("id", m_id.c_str());
    MVXml::WriteNamedValue(writer, "minValue", m_min.Format(m_format));
    MVXml::WriteNamedValue(writer, "maxValue", m_max.Format(m_format));
    if (m_step.IsInit()) MVXml::WriteNamedValue(writer, "stepValue", m_step.Format(m_format));
    writer.WriteEndElement();
}

// Only an ordered pair of bounds decides without walking.
bool MVRandomNoDupsStorage::AllValuesInRange(const MVValue& low, const MVValue& high) const
{
    // Equal bounds also give false here, which means undecided.
    if (!m_min.LessThan(m_max)) return false;
    return low.LessThanOrEqual(m_min) && m_max.LessThanOrEqual(high);
}

bool MVRandomNoDupsStorage::AllValuesOutOfRange(const MVValue& low, const MVValue& high) const
{
    if (m_min.LessThan(m_max)) return m_max.LessThan(low) || high.LessThan(m_min);
    // With the minimum above the maximum the values wrap, from min to the top and from 0 to max. A
    // range misses them only inside the gap: min 250 and max 5 leave 10 to 200 free.
    return m_max.LessThan(low) && high.LessThan(m_min);
}

MVValueSequence MVRandomNoDupsStorage::With(const MVValue& min, const MVValue& max, MVINDEX start, MVINDEX count,
                                            MVINDEX stride, const std::string& id) const
{
    return MVRandomNoDups(min, max, m_step, m_seed, start, count, stride, id, m_format, m_length);
}

MVValueSequence MVRandomNoDupsStorage::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    const std::string id = f(context, m_id);
    if (id == m_id) return self;
    return With(m_min, m_max, m_start, m_count, m_stride, id);
}

// Windows that leave the sequence are refused with the bad sequence.
MVValueSequence MVRandomNoDupsStorage::Limit(MVINDEX first, MVINDEX count) const
{
    // Comparing with m_count - first avoids first + count, which could wrap; the test on first
    // comes before it so that the subtraction cannot.
    if (first > m_count || count > m_count - first) return MVValueSequence();
    return Limit(first, count, 1);
}

// Does no bounds check. Start 100 and stride 2 with first 3 and factor 5 give start 106 and stride
// 10, so new position 1 reads key 116, the old position 8.
MVValueSequence MVRandomNoDupsStorage::Limit(MVINDEX first, MVINDEX count, MVINDEX strideFactor) const
{
    return With(m_min, m_max, m_start + first * m_stride, count, m_stride * strideFactor, m_id);
}

// One sequence per part of the values; every part permutes its own grid
// with the same keys. Pieces without a part give the bad sequence.
void MVRandomNoDupsStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    std::vector<int> bits = ParseSplitLengths(lengths);
    std::vector<MVValue> mins, maxs, steps;
    m_min.SplitMVValue(mins);
    m_max.SplitMVValue(maxs);
    if (m_step.IsInit()) m_step.SplitMVValue(steps);
    std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(m_format);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (i >= mins.size() || i >= maxs.size() || i >= formats.size() || (m_step.IsInit() && i >= steps.size())) {
            out.push_back(MVValueSequence());
            continue;
        }
        // A part whose share of the step is 0 also ends up as the bad sequence, because the
        // constructor refuses such a step.
        out.push_back(MVRandomNoDups(mins[i], maxs[i], m_step.IsInit() ? steps[i] : MVValue(), m_seed, m_start,
                                     m_count, m_stride, m_id, formats[i], bits[i]));
    }
}

bool MVRandomNoDupsStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVRandomNoDups r(other);
    if (const MVRandomNoDupsStorage* o = r.GetRandomNoDups()) {
        if (m_format != o->m_format || m_length != o->m_length) return false;
        const bool steps = (!m_step.IsInit() && !o->m_step.IsInit()) ||
                           (m_step.IsInit() && o->m_step.IsInit() && m_step.Equals(o->m_step));
        // Differing parameters do not prove a difference: with a count of 1, for instance, the
        // stride has no effect. Such cases go on to the walk.
        if (m_seed == o->m_seed && m_start == o->m_start && m_count == o->GetCount() && m_stride == o->m_stride &&
            m_min.Equals(o->m_min) && m_max.Equals(o->m_max) && steps)
            return true;
    }
    if (m_count != other.GetCount() || m_format != other.GetValueFormat() || m_length != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

// Moving both bounds keeps the span and so the permutation; each value is shifted without
// expanding the sequence.
MVValueSequence MVRandomNoDupsStorage::Add(MVValue value) const
{
    return With(m_min.Add(value), m_max.Add(value), m_start, m_count, m_stride, m_id);
}

}  // namespace MVInternals

MVRandomNoDups::MVRandomNoDups(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVRandomNoDupsStorage*>(s.GetStorage()))
        static_cast<MVValueSequence&>(*this) = s;
}

MVRandomNoDups::MVRandomNoDups(MVValue minValue, MVValue maxValue, MVValue stepValue, unsigned int seed,
                               MVINDEX start, MVINDEX count, MVINDEX stride, const std::string& id,
                               MultiValueFormat format, int length)
{
    // A zero step leaves the handle empty before the storage could be built with it. Above 128
    // bits the test is skipped and the storage throws instead.
    if (stepValue.IsInit() && length <= 128 && MVInternals::ZeroAtWidth(stepValue, length)) return;
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(new MVInternals::MVRandomNoDupsStorage(
        minValue, maxValue, stepValue, seed, start, count, stride, id, format, length));
}

// Start 0 and stride 1 make the key equal to the position.
MVRandomNoDups::MVRandomNoDups(MVValue minValue, MVValue maxValue, MVValue stepValue, unsigned int seed,
                               MVINDEX count, const std::string& id, MultiValueFormat format, int length)
    : MVRandomNoDups(minValue, maxValue, stepValue, seed, 0, count, 1, id, format, length)
{
}
