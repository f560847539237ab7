// Model builders of the conformance suite. The models repeat no generator
// algorithm: a counter's values come from adding the step again and again, a
// mesh's from indexing its inner model, a list's from concatenation.
#include "MVArray.h"
#include "MVConformance.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVMinMaxFilter.h"
#include "MVNest.h"
#include "MVRandom.h"
#include "MVRandomNoDups.h"
#include "MVSequenceBuilder.h"
#include "MVStrFormat.h"
#include "MVSubset.h"
#include "MVTestUtil.h"

namespace mvconf {

// Copies the positions from first up to, but not including, first + count. There is no clamping:
// that end must not exceed Count(), and ids must be as long as values.
Model Model::Slice(MVINDEX first, MVINDEX count) const
{
    Model m;
    m.format = format;
    m.length = length;
    m.values.assign(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(first + count));
    m.ids.assign(ids.begin() + std::ptrdiff_t(first), ids.begin() + std::ptrdiff_t(first + count));
    return m;
}

Built Counter(C::MultiValueFormat format, int length, const MVValue& start, const MVValue& step, MVINDEX count,
              const std::string& id, bool increment, unsigned nativeWidths)
{
    Built b;
    b.seq = MVCounter(format, start, step, count, id, increment, length);
    b.model.format = format;
    b.model.length = length;
    // The expected values come from stepping one at a time, so an error in the generator's direct
    // computation of a position cannot repeat itself here. With count 0 the model stays empty but
    // keeps its format and length.
    MVValue v = start;
    for (MVINDEX i = 0; i < count; ++i) {
        b.model.values.push_back(v);
        b.model.ids.push_back(id);
        v = increment ? v.Add(step) : v.Subtract(step);
    }
    b.nativeWidths = nativeWidths;
    return b;
}

Built Array(C::MultiValueFormat format, int length, const std::string& id, const std::vector<MVValue>& values)
{
    Built b;
    b.seq = MVArray(format, id, values, length);
    b.model.format = format;
    b.model.length = length;
    b.model.values = values;
    b.model.ids.assign(values.size(), id);
    return b;
}

namespace {
// These overloads turn a native element into the value the model stores. NativeArray picks one by
// its element type, and only the 64-bit one looks at the length.
MVValue AsValue(bool v, int)
{
    return MVValue(v ? 1u : 0u);
}
MVValue AsValue(unsigned int v, int)
{
    return MVValue(v);
}
MVValue AsValue(unsigned long long v, int length)
{
    // A 64-bit element can stand for two kinds of value: length 48 makes an Int48 value, length 64
    // an Int64 value.
    return length > 48 ? MVValue::CreateInt64Value(v) : MVValue::CreateInt48Value(v);
}
MVValue AsValue(const MVUtils::CompositeUInt<unsigned long long>& v, int)
{
    return MVValue(v);
}
}  // namespace

template <typename T>
Built NativeArray(C::MultiValueFormat format, int length, const std::string& id, const std::vector<T>& elements)
{
    // The sequence gets the native elements directly, while the model gets each one converted by
    // AsValue, so the two sides reach their values by different routes.
    Built b;
    b.seq = MVArray(format, id, elements, length);
    b.model.format = format;
    b.model.length = length;
    for (const T& e : elements) {
        b.model.values.push_back(AsValue(e, length));
        b.model.ids.push_back(id);
    }
    return b;
}

// The template body is visible only in this file, so other files can link only against the element
// types instantiated here. A new element type needs a line here and an AsValue overload that fits
// it.
template Built NativeArray<bool>(C::MultiValueFormat, int, const std::string&, const std::vector<bool>&);
template Built NativeArray<unsigned int>(C::MultiValueFormat, int, const std::string&,
                                         const std::vector<unsigned int>&);
template Built NativeArray<unsigned long long>(C::MultiValueFormat, int, const std::string&,
                                               const std::vector<unsigned long long>&);
template Built NativeArray<MVUtils::CompositeUInt<unsigned long long>>(
    C::MultiValueFormat, int, const std::string&, const std::vector<MVUtils::CompositeUInt<unsigned long long>>&);

Built Mesh(const Built& inner, MVINDEX c, MVINDEX total)
{
    Built b;
    b.seq = MVMesh(inner.seq, c, total);
    b.model.format = inner.model.format;
    b.model.length = inner.model.length;
    const MVINDEX n = inner.model.Count();
    // Each inner element is held for c positions, then the next follows, wrapping after n. With c
    // = 2, n = 3 and total = 7 the inner indices are 0, 0, 1, 1, 2, 2, 0. Unless total is 0, c and
    // n must both be nonzero.
    for (MVINDEX p = 0; p < total; ++p) {
        b.model.values.push_back(inner.model.values[(p / c) % n]);
        b.model.ids.push_back(inner.model.ids[(p / c) % n]);
    }
    b.nativeWidths = inner.nativeWidths;
    // Runs stop at the end of a pass even where the next pass goes on.
    b.exactRuns = false;
    // The count of id runs is promised exact only when the inner run lengths are; the inner flag
    // for unique ids is not consulted.
    b.exactUniqueIds = inner.exactRuns;
    return b;
}

Built Repeat(const Built& inner, MVINDEX times)
{
    // A repeat has the model of a mesh that steps at each position: 1, 3, 5 repeated twice is 1,
    // 3, 5, 1, 3, 5. Only the sequence is then replaced, so that AddRepeat is what gets checked
    // against that model.
    Built b = Mesh(inner, 1, inner.model.Count() * times);
    b.seq = MVMesh::AddRepeat(inner.seq, times);
    return b;
}

Built List(const std::vector<Built>& members)
{
    Built b;
    MVListBuilder builder;
    // The list takes format and length from its first member that has values. Empty members are
    // passed over, and a list without any values stays at kUnknown and -1.
    b.model.format = C::kUnknown;
    b.model.length = -1;
    bool formatSet = false;
    for (const Built& m : members) {
        builder.Add(m.seq);
        if (!formatSet && m.model.Count() != 0) {
            b.model.format = m.model.format;
            b.model.length = m.model.length;
            formatSet = true;
        }
        b.model.values.insert(b.model.values.end(), m.model.values.begin(), m.model.values.end());
        b.model.ids.insert(b.model.ids.end(), m.model.ids.begin(), m.model.ids.end());
        // A list can promise only what all its members promise, so widths are intersected and the
        // flags are combined with "and". A member limited to 32 and 64 bits limits the whole list
        // to those.
        b.nativeWidths &= m.nativeWidths;
        b.exactRuns = b.exactRuns && m.exactRuns;
        b.exactUniqueIds = b.exactUniqueIds && m.exactUniqueIds;
    }
    b.seq = builder.GetAsList();
    return b;
}

Built IdMap(const Built& values, const Built& ids)
{
    Built b;
    b.seq = MVIdMap(values.seq, ids.seq);
    b.model = values.model;
    // Values stay and only the ids are replaced, position by position. The id sequence must
    // therefore have at least as many positions as the values.
    for (MVINDEX p = 0; p < b.model.Count(); ++p) b.model.ids[p] = ids.model.ids[p];
    b.nativeWidths = values.nativeWidths;
    b.exactRuns = values.exactRuns && ids.exactRuns;
    // Surplus ids beyond the last value could add runs that the model does not have, so the count
    // is exact only for equal lengths.
    b.exactUniqueIds = ids.exactUniqueIds && ids.model.Count() == values.model.Count();
    return b;
}

Built Limit(const Built& inner, MVINDEX start, MVINDEX count)
{
    Built b;
    b.seq = MVLimit(inner.seq, start, count);
    // Slice does not clamp, so start + count must lie within the inner model.
    b.model = inner.model.Slice(start, count);
    b.nativeWidths = inner.nativeWidths;
    b.exactRuns = inner.exactRuns;
    b.exactUniqueIds = inner.exactRuns;
    return b;
}

Built Nest(const std::vector<Built>& members, int idsFrom)
{
    Built b;
    std::vector<MVValueSequence> seqs;
    for (const Built& m : members) seqs.push_back(m.seq);
    b.seq = MVNest(seqs, idsFrom);
    b.model.format = members.front().model.format;
    b.model.length = members.front().model.length;
    // Odometer: the last wheel turns fastest.
    std::vector<MVINDEX> idx(members.size(), 0);
    // The value is recorded before the wheels move, so each member needs at least one element. The
    // value is the sum of the current element of all members; the id comes from the member
    // idsFrom, or is empty when idsFrom is negative.
    for (;;) {
        MVValue v = members[0].model.values[idx[0]];
        for (size_t j = 1; j < members.size(); ++j) v = v.Add(members[j].model.values[idx[j]]);
        b.model.values.push_back(v);
        b.model.ids.push_back(idsFrom < 0 ? std::string() : members[size_t(idsFrom)].model.ids[idx[size_t(idsFrom)]]);
        // Advances the last wheel and carries to the left on a wrap. With wheels of 3 and 4
        // elements, index (0, 3) becomes (1, 0). When j reaches 0 the first wheel has wrapped too,
        // and all combinations are done.
        size_t j = members.size();
        while (j > 0 && ++idx[j - 1] == members[j - 1].model.Count()) idx[--j] = 0;
        if (j == 0) break;
    }
    for (const Built& m : members) {
        b.nativeWidths &= m.nativeWidths;
        b.exactRuns = b.exactRuns && m.exactRuns;
    }
    // Without an id source all ids are empty and form one run, so the count is exact whatever the
    // members promise.
    b.exactUniqueIds = idsFrom < 0 || members[size_t(idsFrom)].exactUniqueIds;
    b.generatorRemapKeeps = idsFrom < 0;
    return b;
}

Built Subset(const Built& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep)
{
    Built b;
    b.seq = MVSubset(inner.seq, offset, step, countPerStep);
    b.model.format = inner.model.format;
    b.model.length = inner.model.length;
    // Keeps the first countPerStep positions of each step, counted from offset. Over 10 positions
    // with offset 1, step 4 and 2 per step it keeps 1, 2, 5, 6 and 9. The last step may be cut
    // short, and step must not be 0.
    for (MVINDEX x = offset; x < inner.model.Count(); ++x) {
        if ((x - offset) % step >= countPerStep) continue;
        b.model.values.push_back(inner.model.values[x]);
        b.model.ids.push_back(inner.model.ids[x]);
    }
    b.nativeWidths = inner.nativeWidths;
    b.exactRuns = inner.exactRuns;
    b.distinctUniqueIds = true;
    return b;
}

Built StrFormat(const std::string& pattern, const std::vector<int>& leadingZeros, const std::vector<Built>& inner,
                const MVValue& value, int length, C::MultiValueFormat format)
{
    Built b;
    std::vector<MVValueFormatOptions> options;
    for (int z : leadingZeros) {
        MVValueFormatOptions o;
        o.leadingZeros = z;
        options.push_back(o);
    }
    std::vector<MVValueSequence> seqs;
    for (const Built& i : inner) seqs.push_back(i.seq);
    b.seq = MVStrFormat(pattern, options, seqs, value, length, format);
    b.model.format = format;
    b.model.length = length;
    // The first inner sequence sets the number of positions, so there must be at least one and the
    // others must be no shorter.
    for (MVINDEX p = 0; p < inner.front().model.Count(); ++p) {
        std::string text;
        size_t next = 0;
        for (char c : pattern) {
            // Each star takes the next inner sequence; once they run out, a star is ordinary text.
            // The pattern "*.*-*" with two sequences at 1 and 7, the second padded to 2 digits,
            // gives "1.07-*".
            if (c != '*' || next >= inner.size()) {
                text += c;
                continue;
            }
            const Model& m = inner[next].model;
            std::string t = m.values[p].Format(m.format);
            const int z = next < leadingZeros.size() ? leadingZeros[next] : 0;
            // Zeros are added in front only for decimal values, up to a minimum width: with z = 3,
            // 12 becomes "012" and 1234 stays as it is.
            if (m.format == C::kDecimal && int(t.size()) < z) t = std::string(size_t(z) - t.size(), '0') + t;
            text += t;
            ++next;
        }
        b.model.values.push_back(MVValue::CreateStringValue(text));
        // The formatted text serves as both value and id, so ids change whenever the text does.
        b.model.ids.push_back(text);
    }
    b.nativeWidths = 0;
    b.exactRuns = false;
    b.exactUniqueIds = false;
    b.valueRanges = false;
    b.isConst = true;
    b.remaps = false;
    return b;
}

namespace {

// FNV-1a of the seed and the key, written out here with the compiler's
// 128-bit integers.
unsigned __int128 Fnv(int width, unsigned int seed, unsigned long long key)
{
    // The hash input is 12 bytes, the seed before the key, each with its lowest byte first.
    // Shifting the bytes out keeps that order independent of the machine's byte order.
    unsigned char bytes[12];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    for (int i = 0; i < 8; ++i) bytes[4 + i] = static_cast<unsigned char>(key >> (8 * i));
    unsigned __int128 h, prime, mask;
    if (width == 32) {
        h = 0x811C9DC5u;
        prime = 0x01000193u;
        mask = 0xFFFFFFFFu;
    } else if (width == 64) {
        h = 0xCBF29CE484222325ull;
        prime = 0x00000100000001B3ull;
        mask = ~0ull;
    } else {
        h = (static_cast<unsigned __int128>(0x6C62272E07BB0142ull) << 64) | 0x62B821756295C58Dull;
        prime = (static_cast<unsigned __int128>(1) << 88) + 0x13B;
        mask = ~static_cast<unsigned __int128>(0);
    }
    // The byte goes in before the multiplication, which is what makes this FNV-1a and not FNV-1.
    // The mask after each step cuts the product back to the chosen width; at 128 bits the unsigned
    // type already wraps there.
    for (unsigned char c : bytes) h = ((h ^ c) * prime) & mask;
    return h;
}

// Picks the kind of value from the length in bits. Lengths up to 64 keep only the low bits of v,
// and anything longer is stored as two 64-bit halves.
MVValue OfLength(unsigned __int128 v, int length)
{
    if (length <= 32) return MVValue(static_cast<unsigned int>(v));
    if (length <= 48) return MVValue::CreateInt48Value(static_cast<unsigned long long>(v));
    if (length <= 64) return MVValue::CreateInt64Value(static_cast<unsigned long long>(v));
    return MVValue(MVUtils::CompositeUInt<unsigned long long>(static_cast<unsigned long long>(v >> 64),
                                                              static_cast<unsigned long long>(v)));
}

unsigned __int128 Wide(const MVValue& v)
{
    MVUtils::CompositeUInt<unsigned long long> u = v.GetAsUint128();
    return (static_cast<unsigned __int128>(u.high) << 64) | u.low;
}

}  // namespace

Built Random(const MVValue& fixedBits, const MVValue& mask, unsigned int seed, const std::string& id, MVINDEX count,
             C::MultiValueFormat format, int length)
{
    Built b;
    b.seq = MVRandom(fixedBits, mask, seed, id, count, format, length);
    b.model.format = format;
    b.model.length = length;
    // The hash exists in three widths, so a length between them takes the next larger one: 48 uses
    // the 64-bit hash.
    const int width = length <= 32 ? 32 : length <= 64 ? 64 : 128;
    for (MVINDEX p = 0; p < count; ++p) {
        const unsigned __int128 h = Fnv(width, seed, p);
        if (format == C::kBool) {
            // A bool is drawn from bit 31 of the 32-bit hash, not from its lowest bit, and the
            // fixed bits are then set on top.
            b.model.values.push_back(MVValue(static_cast<unsigned int>(((h >> 31) & Wide(mask)) | Wide(fixedBits))));
        } else {
            // Masked bits come from the hash and the others from fixedBits; fixed bits under the
            // mask are dropped. Fixed bits 0x100 with mask 0xFF give values from 0x100 to 0x1FF.
            b.model.values.push_back(OfLength((h & Wide(mask)) | (Wide(fixedBits) & ~Wide(mask)), length));
        }
        b.model.ids.push_back(id);
    }
    // A "bool" sequence walks the masked hash natively, not its top bit.
    b.nativeWidths = format == C::kBool ? 0 : kAllWidths;
    return b;
}

Built RandomNoDups(int width, unsigned int seed, MVINDEX count, const std::string& id)
{
    // Pads the hex text to 32 digits so that it splits into two 64-bit halves, as std::stoull
    // cannot read 128 bits at once. The text may have at most 32 digits.
    auto read = [width](const std::string& hex) {
        const std::string padded = std::string(32 - hex.size(), '0') + hex;
        unsigned __int128 v = (static_cast<unsigned __int128>(std::stoull(padded.substr(0, 16), nullptr, 16)) << 64) |
                              std::stoull(padded.substr(16), nullptr, 16);
        return OfLength(v, width);
    };
    Built b;
    for (const auto& c : mvtest::ReadCases("random_cases.txt")) {
        // The first row with this width and seed is used. Its columns 3 to 7 are arguments for the
        // generator, where "-" in column 5 stands for no step.
        if (c[0] != "nodups" || std::stoi(c[1]) != width || std::stoul(c[2]) != seed) continue;
        const MVValue step = c[5] == "-" ? MVValue() : read(c[5]);
        b.seq = MVRandomNoDups(read(c[3]), read(c[4]), step, seed, std::stoull(c[6]), count, std::stoull(c[7]), id,
                               C::kDecimal, width);
        b.model.format = C::kDecimal;
        b.model.length = width;
        for (MVINDEX p = 0; p < count; ++p) {
            // The expected values start at column 9, so the row must list at least count of them.
            b.model.values.push_back(read(c[9 + p]));
            b.model.ids.push_back(id);
        }
        break;
    }
    return b;
}

Built MinMax(const Built& inner, unsigned int min, unsigned int max, bool rollover)
{
    Built b;
    b.seq = MVMinMaxFilter(inner.seq, MVValue(min), MVValue(max), rollover);
    b.model = inner.model;
    // Bounds are read as signed and widened, so hi + 1 - lo cannot overflow 32 bits.
    const long long lo = static_cast<int>(min), hi = static_cast<int>(max), range = hi + 1 - lo;
    for (MVValue& v : b.model.values) {
        const unsigned int x = v.GetAsUint32();
        if (x >= min && x <= max) continue;
        // Clamping compares unsigned distances that wrap. For 10 to 20 and x = 9, min - x is 1
        // while x - max is huge, so the result is 10; x = 21 gives 20. A tie goes to max.
        if (!rollover) {
            // The nearer bound on the circle of 32-bit values.
            v = MVValue(static_cast<unsigned int>(min - x) < static_cast<unsigned int>(x - max) ? min : max);
            continue;
        }
        // Values past one end enter again at the other. For 10 to 20 the range is 11: 21 becomes
        // 10, 33 becomes 11, 9 becomes 20 and 0 becomes 11.
        const long long r = static_cast<int>(x);
        if (r > hi)
            v = MVValue(static_cast<unsigned int>(lo + (r - lo) % range));
        else if (r < lo)
            v = MVValue(static_cast<unsigned int>(hi - (lo - 1 - r) % range));
    }
    b.nativeWidths = inner.nativeWidths;
    b.exactRuns = inner.exactRuns;
    b.exactUniqueIds = inner.exactUniqueIds;
    // A filter is constant exactly when its inner sequence is.
    bool innerConst = true;
    // Looks at the inner values, not the filtered ones, since clamping can make different values
    // equal. An empty inner sequence counts as constant.
    for (const MVValue& v : inner.model.values) innerConst = innerConst && v.Equals(inner.model.values.front());
    b.isConst = innerConst;
    return b;
}

Built Builder(const Model& model)
{
    Built b;
    MVSequenceBuilder builder(model.format, model.length, MVSequenceBuilderConsts::kIdModeKeep);
    // The builder receives the positions one by one in order. The model passed in is then the
    // expectation unchanged, so whatever structure the builder chooses must reproduce it exactly.
    for (MVINDEX p = 0; p < model.Count(); ++p) builder.Add(model.values[p], model.ids[p]);
    b.seq = builder.Get();
    b.model = model;
    // Counters of marker values have no numbers to step through.
    for (const MVValue& v : model.values)
        if (v.GetMultiValueType() != C::kOrdinary) b.nativeWidths = 0;
    // The pieces are meshes, nests and lists: their runs stop at seams.
    b.exactRuns = false;
    b.exactUniqueIds = false;
    b.generatorRemapKeeps = false;
    return b;
}

MVValueSequence Materialize(const Model& model)
{
    // The loop below would add no arrays, so an empty model is built directly to keep its format
    // and length.
    if (model.Count() == 0) return MVArray(model.format, "", model.length);
    MVListBuilder builder;
    // Each pass collects the values from p up to the next change of id. The ids A, A, B, A give
    // three arrays of 2, 1 and 1 values, because an id that returns later starts a new run. The
    // inner loop takes at least one value, so p always moves on.
    for (MVINDEX p = 0; p < model.Count();) {
        MVINDEX q = p;
        std::vector<MVValue> run;
        while (q < model.Count() && model.ids[q] == model.ids[p]) run.push_back(model.values[q++]);
        builder.Add(MVArray(model.format, model.ids[p], run, model.length));
        p = q;
    }
    return builder.Get();
}

}  // namespace mvconf
