// Random sequences.
#include "MVRandom.h"

#include "MVArray.h"
#include "MVCounter.h"
#include "MVXmlWriter.h"

namespace MVUtils {

// Computes pseudo-random values on demand instead of storing them. A position is looked up in the
// index sequence, the key found there is hashed with the seed by FNV-1a, the hash is cut down to
// the mask, and the fixed bits are set outside it. The same parameters and key therefore give the
// same value in whatever order positions are read. Replacing the index, renaming the id or
// splitting only builds new storages from these parameters. The range tests need just mask and
// fixed bits, while the constancy test may walk the values and adding a number expands them into
// an array.
unsigned int Fnv1a32(const unsigned char* bytes, size_t n, unsigned int basis)
{
    unsigned int h = basis;
    // Arithmetic wraps modulo 2^32. Passing an earlier hash as the basis continues that hash,
    // which GenArb relies on.
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 0x01000193u;
    return h;
}

unsigned long long Fnv1a64(const unsigned char* bytes, size_t n)
{
    unsigned long long h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 0x00000100000001B3ull;
    return h;
}

CompositeUInt<unsigned long long> Fnv1a128(const unsigned char* bytes, size_t n)
{
    // Offset basis 0x6C62272E07BB014262B821756295C58D, prime 2^88 + 0x13B.
    typedef CompositeUInt<unsigned long long> U;
    U h(0x6C62272E07BB0142ull, 0x62B821756295C58Dull);
    // The first word is the high one: 0x1000000 is 2^24, and 64 bits further up that makes 2^88.
    const U prime(0x0000000001000000ull, 0x000000000000013Bull);
    for (size_t i = 0; i < n; ++i) {
        h.low ^= bytes[i];
        h = h * prime;
    }
    return h;
}

}  // namespace MVUtils

namespace MVInternals {

namespace {

// The 12 hashed bytes: the seed, then the key, least significant first.
struct KeyBytes {
    // Only b[0] to b[11] are set, so callers must hash exactly 12 bytes; going on to 16 would mix
    // in unset memory.
    unsigned char b[16];
    KeyBytes(unsigned int seed, unsigned long long key)
    {
        // Shifts keep the hash independent of the machine's byte order: seed 0x01020304 gives 04
        // 03 02 01.
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(seed >> (8 * i));
        for (int i = 0; i < 8; ++i) b[4 + i] = static_cast<unsigned char>(key >> (8 * i));
    }
};

template <typename T>
T Narrow(const MVUtils::CompositeUInt<unsigned long long>& v);
template <>
unsigned int Narrow<unsigned int>(const MVUtils::CompositeUInt<unsigned long long>& v)
{
    return static_cast<unsigned int>(v.low);
}
template <>
unsigned long long Narrow<unsigned long long>(const MVUtils::CompositeUInt<unsigned long long>& v)
{
    return v.low;
}
template <>
MVUtils::CompositeUInt<unsigned long long> Narrow<MVUtils::CompositeUInt<unsigned long long>>(
    const MVUtils::CompositeUInt<unsigned long long>& v)
{
    return v;
}

}  // namespace

// Fixed bits under the mask are cleared here, so the two never overlap: mask 0xFF with fixed bits
// 0x0A000001 stores 0x0A000000. GetValue and both range tests depend on this.
MVRandomStorage::MVRandomStorage(const MVValue& fixedBits, const MVValue& mask, unsigned int seed,
                                 const std::string& id, const MVValueSequence& indexSequence, MultiValueFormat format,
                                 int length)
    : MVPositionalStorage(id),
      m_fixedBits(fixedBits.And(mask.Not())),
      m_mask(mask),
      m_seed(seed),
      m_index(indexSequence),
      m_format(format),
      m_length(length)
{
}

unsigned int MVRandomStorage::Gen32(unsigned long long key) const
{
    KeyBytes k(m_seed, key);
    return MVUtils::Fnv1a32(k.b, 12);
}

unsigned long long MVRandomStorage::Gen64(unsigned long long key) const
{
    KeyBytes k(m_seed, key);
    return MVUtils::Fnv1a64(k.b, 12);
}

MVRandomStorage::UInt128 MVRandomStorage::Gen128(unsigned long long key) const
{
    KeyBytes k(m_seed, key);
    return MVUtils::Fnv1a128(k.b, 12);
}

// Hashes the key once and then continues that hash with each word's number, giving one 32-bit word
// per started 32 bits: length 200 needs (200 + 31) / 32 = 7 words.
std::vector<unsigned int> MVRandomStorage::GenArb(unsigned long long key) const
{
    const int n = m_length > 0 ? (m_length + 31) / 32 : 0;
    const unsigned int h = Gen32(key);
    std::vector<unsigned int> words(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        unsigned char b[4];
        for (int j = 0; j < 4; ++j) b[j] = static_cast<unsigned char>(static_cast<unsigned int>(i) >> (8 * j));
        words[size_t(i)] = MVUtils::Fnv1a32(b, 4, h);
    }
    return words;
}

MVValue MVRandomStorage::GenerateRandomValue(unsigned long long key) const
{
    // The top bit is taken because bit 0 of an FNV-1a hash is just the parity of the lowest bits
    // hashed and would mostly alternate from key to key.
    if (m_format == MVValueConstants::kBool) return MVValue::CreateInt32Value(Gen32(key) >> 31);
    if (m_length <= 32) return MVValue(Gen32(key));
    if (m_length <= 64) return MVValue(Gen64(key), m_length);
    if (m_length <= 128) return MVValue(Gen128(key));
    std::vector<unsigned int> words = GenArb(key);
    return MVValue(words.data(), static_cast<int>(words.size()));
}

// The generator is chosen by m_length, not by T: a 48-bit sequence read as unsigned int gives the
// low half of Gen64, not Gen32. The result is the raw hash, with neither mask nor fixed bits
// applied.
template <typename T>
T MVRandomStorage::NativeHash(unsigned long long key) const
{
    if (m_length <= 32) return Narrow<T>(UInt128(Gen32(key)));
    if (m_length <= 64) return Narrow<T>(UInt128(Gen64(key)));
    return Narrow<T>(Gen128(key));
}

template unsigned int MVRandomStorage::NativeHash<unsigned int>(unsigned long long) const;
template unsigned long long MVRandomStorage::NativeHash<unsigned long long>(unsigned long long) const;
template MVRandomStorage::UInt128 MVRandomStorage::NativeHash<MVRandomStorage::UInt128>(unsigned long long) const;

// With mask 0xFF and fixed bits 0x0A000000, a hash of 0x12345678 is cut to 0x78 and becomes
// 0x0A000078.
MVValue MVRandomStorage::GetValue(MVINDEX position) const
{
    const unsigned long long key = m_index.GetValue(position).GetAsUint64();
    // The stored fixed bits lie outside the mask: XOR sets them.
    return GenerateRandomValue(key).And(m_mask).XOR(m_fixedBits);
}

void MVRandomStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("random");
    writer.WriteAttributeString("id", m_id.c_str());
    writer.WriteAttributeMVINDEX("seed", m_seed);
    MVXml::WriteNamedValue(writer, "fixedBits", m_fixedBits.Format(m_format));
    MVXml::WriteNamedValue(writer, "mask", m_mask.Format(m_format));
    MVXml::WriteToXml(m_index, writer);
    writer.WriteEndElement();
}

// The smallest value is the fixed bits alone, the largest every mask bit set.
bool MVRandomStorage::AllValuesInRange(const MVValue& low, const MVValue& high) const
{
    // False means only that the bounds do not prove it; the values actually hashed may still all
    // lie in range.
    if (m_fixedBits.LessThan(low)) return false;
    return !high.LessThan(m_mask.XOR(m_fixedBits));
}

bool MVRandomStorage::AllValuesOutOfRange(const MVValue& low, const MVValue& high) const
{
    if (m_mask.XOR(m_fixedBits).LessThan(low)) return true;
    return high.LessThan(m_fixedBits);
}

// The new index replaces m_index rather than being looked up through it: its values are hash keys,
// not positions in this sequence.
MVValueSequence MVRandomStorage::Over(const MVValueSequence& index) const
{
    if (!index.IsInit()) return MVValueSequence();
    return MVRandom(m_fixedBits, m_mask, m_seed, m_id, index, m_format, m_length);
}

MVValueSequence MVRandomStorage::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    const std::string id = f(context, m_id);
    if (id == m_id) return self;
    return MVRandom(m_fixedBits, m_mask, m_seed, id, m_index, m_format, m_length);
}

// One random sequence per part: every part hashes the same keys with the
// same seed. Pieces without a part give the bad sequence.
void MVRandomStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    std::vector<int> bits = ParseSplitLengths(lengths);
    std::vector<MVValue> fixed, masks;
    m_fixedBits.SplitMVValue(fixed);
    m_mask.SplitMVValue(masks);
    std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(m_format);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (i >= fixed.size() || i >= masks.size() || i >= formats.size()) {
            out.push_back(MVValueSequence());
            continue;
        }
        // A part is hashed at its own width, not cut out of the whole value's hash.
        out.push_back(MVRandom(fixed[i], masks[i], m_seed, m_id, m_index, formats[i], bits[i]));
    }
}

bool MVRandomStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVRandom random(other);
    if (const MVRandomStorage* o = random.GetRandom()) {
        if (m_format != o->m_format || m_length != o->m_length) return false;
        if (m_seed == o->m_seed && m_mask.Equals(o->m_mask)) {
            // Under equal masks the fixed bits show unchanged in every value, so a difference
            // there settles the answer. Differing indexes do not, since two keys can give the same
            // masked value; those cases are enumerated below.
            if (!m_fixedBits.Equals(o->m_fixedBits)) return false;
            if (m_index.Equals(o->m_index)) return true;
        }
    }
    if (GetCount() != other.GetCount() || m_format != other.GetValueFormat() || m_length != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

bool MVRandomStorage::IsConst() const
{
    if (m_mask.IsZero()) return true;
    if (m_index.IsConst()) return true;
    MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this));
    if (!e.MoveNext()) return true;
    MVValue previous = e.Current();
    while (e.MoveNext()) {
        MVValue v = e.Current();
        // Comparing neighbours is enough, as equality carries along the run. The walk ends at the
        // first difference, and an empty sequence counts as constant.
        if (!previous.Equals(v)) return false;
        previous = v;
    }
    return true;
}

MVValueSequence MVRandomStorage::ExpandToArray() const
{
    std::vector<MVValue> values;
    values.reserve(size_t(GetCount()));
    MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this));
    while (e.MoveNext()) values.push_back(e.Current());
    return MVArray(m_format, m_id, values, m_length);
}

// A sum can carry out of the mask, so no mask and fixed bits describe it: values 0 and 1 plus 1
// give 1 and 2. Memory then grows with the count.
MVValueSequence MVRandomStorage::Add(MVValue value) const
{
    return ExpandToArray().Add(value);
}

}  // namespace MVInternals

// Works as a checked cast: a sequence of another kind leaves this handle empty, which Equals tests
// through GetRandom.
MVRandom::MVRandom(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVRandomStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}

MVRandom::MVRandom(MVValue fixedBits, MVValue mask, unsigned int seed, const std::string& id,
                   MVValueSequence indexSequence, MultiValueFormat format, int length)
{
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(
        new MVInternals::MVRandomStorage(fixedBits, mask, seed, id, indexSequence, format, length));
}

// The index is a 64-bit counter 0, 1, 2 and so on, so the key equals the position.
MVRandom::MVRandom(MVValue fixedBits, MVValue mask, unsigned int seed, const std::string& id, MVINDEX count,
                   MultiValueFormat format, int length)
    : MVRandom(fixedBits, mask, seed, id,
               MVCounter(MVValueConstants::kDecimal, MVValue::CreateInt64Value(0), MVValue::CreateInt64Value(1),
                         count, id, true, 64),
               format, length)
{
}
