// Runs every operation of every row of the conformance table against the
// row's model.
#include <gtest/gtest.h>

#include <set>

#include "MVConformance.h"
#include "MVXmlReader.h"
#include "MVXmlWriter.h"

// The table's names stay in this file: in a unity batch a using-directive
// at file scope would reach the next sources too.
namespace conformance_test {

using namespace mvconf;

namespace {

// Walks at 128-bit width use this pair of 64-bit halves as their native type.
typedef MVUtils::CompositeUInt<unsigned long long> U128;

// Failure text for a value: the given format, then hex, then the type number after "t". The bad
// value is answered first, before anything is formatted.
std::string Show(const MVValue& v, C::MultiValueFormat format)
{
    if (!v.IsInit()) return "<bad>";
    return v.Format(format) + "|" + v.Format(C::kHex) + "|t" + std::to_string(v.GetMultiValueType());
}

// The type is compared besides the value, so an ordinary value never passes for a value of another
// type.
bool Same(const MVValue& a, const MVValue& b)
{
    return a.GetMultiValueType() == b.GetMultiValueType() && a.Equals(b);
}

// Values and ids at every position, generically and natively.
void CheckContents(const MVValueSequence& s, const Model& m, const std::string& where)
{
    // Callers run this for many windows and derived sequences, so each failure below carries the
    // name of the one being checked.
    SCOPED_TRACE(where);
    ASSERT_TRUE(s.IsInit());
    // Fatal, because the loops below index the sequence by the model's positions. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(s.GetCount(), m.Count());
    // An empty sequence is not held to a format or length.
    if (m.Count() > 0) {
        EXPECT_EQ(s.GetValueFormat(), m.format);
        EXPECT_EQ(s.GetValueLength(), m.length);
    }
    for (MVINDEX p = 0; p < m.Count(); ++p) {
        EXPECT_TRUE(Same(s.GetValue(p), m.values[p]))
            << "position " << p << ": " << Show(s.GetValue(p), m.format) << " != " << Show(m.values[p], m.format);
        EXPECT_EQ(s.GetId(p), m.ids[p]) << "position " << p;
    }
    MVValueSequenceEnumerator e = s.GetEnumerator();
    // Before the first MoveNext the enumerator stands in front of the sequence, so Current must be
    // the bad value.
    EXPECT_FALSE(e.Current().IsInit());
    for (MVINDEX p = 0; p < m.Count(); ++p) {
        ASSERT_TRUE(e.MoveNext()) << p;
        EXPECT_TRUE(Same(e.Current(), m.values[p])) << "enumerated position " << p;
        EXPECT_EQ(e.Id(), m.ids[p]);
    }
    // Asked twice, so that an exhausted enumerator is also seen to stay exhausted.
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
}

// Every (first, count) window, or a spread of them for longer sequences.
std::vector<std::pair<MVINDEX, MVINDEX>> Windows(MVINDEX n)
{
    std::vector<std::pair<MVINDEX, MVINDEX>> w;
    // For 12 values this makes 13 * 14 / 2 = 91 windows, empty ones included, also the empty one
    // at the very end.
    if (n <= 12) {
        for (MVINDEX f = 0; f <= n; ++f)
            for (MVINDEX k = 0; f + k <= n; ++k) w.push_back({f, k});
        return w;
    }
    // More than 12 values are certain here, so n - 3 cannot wrap.
    const MVINDEX firsts[] = {0, 1, 2, 3, n / 3, n / 2, n - 3, n - 1, n};
    for (MVINDEX f : firsts) {
        const MVINDEX counts[] = {0, 1, 2, 5, n - f, (n - f) / 2};
        // Drops the windows that would leave the sequence. With n = 13 and f = 12 the counts are
        // 0, 1, 2, 5, 1, 0, of which 0, 1, 1, 0 stay; a repeated window only costs time.
        for (MVINDEX k : counts)
            if (f + k <= n) w.push_back({f, k});
    }
    return w;
}

// Position i of the window is position f + i of the model. The closing MoveNext must fail even
// where the sequence itself continues behind the window.
void CheckEnumeratorWindows(const MVValueSequence& s, const Model& m)
{
    for (auto [f, k] : Windows(m.Count())) {
        MVValueSequenceEnumerator e = s.GetEnumerator(f, k);
        for (MVINDEX i = 0; i < k; ++i) {
            ASSERT_TRUE(e.MoveNext()) << "window " << f << "+" << k << " at " << i;
            EXPECT_TRUE(Same(e.Current(), m.values[f + i])) << "window " << f << "+" << k << " at " << i;
            EXPECT_EQ(e.Id(), m.ids[f + i]);
        }
        EXPECT_FALSE(e.MoveNext()) << "window " << f << "+" << k;
    }
}

// Checks the walk at one native width T: first over the whole sequence, then over each window with
// two enumerators in step, one newly bound and one reused. Expected values come from the model's
// GetAsNative<T>.
template <typename T>
void CheckNativeWidth(const MVValueSequence& s, const Model& m)
{
    MVValueSequenceNativeEnumerator<T> all;
    // Reset reports 2 for an empty walk and 0 for one that has values.
    EXPECT_EQ(all.Reset(s, 0, m.Count()), m.Count() == 0 ? 2 : 0);
    for (MVINDEX p = 0; p < m.Count(); ++p) {
        ASSERT_TRUE(all.MoveNext()) << p;
        EXPECT_TRUE(all.Current() == m.values[p].template GetAsNative<T>()) << "native position " << p;
    }
    EXPECT_FALSE(all.MoveNext());
    // Taken from the whole walk, as the yardstick for each window below.
    const size_t size = all.GetStateSize();

    // Windows: once with a fresh binding, once reusing the bound state.
    MVValueSequenceNativeEnumerator<T> rebound;
    for (auto [f, k] : Windows(m.Count())) {
        MVValueSequenceNativeEnumerator<T> fresh;
        fresh.Reset(s, f, k);
        // In state 3 the enumerator is given the sequence. In any other state the short Reset
        // names only the window, so it has to work on the sequence bound in an earlier round.
        if (rebound.GetPositionState() == 3)
            rebound.Reset(s, f, k);
        else
            rebound.Reset(f, k);
        for (MVINDEX i = 0; i < k; ++i) {
            ASSERT_TRUE(fresh.MoveNext());
            ASSERT_TRUE(rebound.MoveNext());
            EXPECT_TRUE(fresh.Current() == m.values[f + i].template GetAsNative<T>())
                << "native window " << f << "+" << k << " at " << i;
            EXPECT_TRUE(rebound.Current() == m.values[f + i].template GetAsNative<T>())
                << "reused native window " << f << "+" << k << " at " << i;
        }
        EXPECT_FALSE(fresh.MoveNext());
        EXPECT_FALSE(rebound.MoveNext());
        EXPECT_EQ(rebound.GetStateSize(), size);  // the need of a storage is fixed
    }
}

// The widths are a bit mask, and a width whose bit is missing is not walked. Callers can narrow a
// row's mask further, as the Windows test does with kW64.
void CheckNative(const MVValueSequence& s, const Model& m, unsigned widths)
{
    if (widths & kW32) CheckNativeWidth<unsigned int>(s, m);
    if (widths & kW64) CheckNativeWidth<unsigned long long>(s, m);
    if (widths & kW128) CheckNativeWidth<U128>(s, m);
}

// A run answer r from p against the maximal run of the model: never past it,
// never 0 where the run is not empty, exactly it where the generator says so.
void CheckRun(const char* what, MVINDEX p, MVINDEX r, MVINDEX maximal, bool exact)
{
    if (exact) {
        EXPECT_EQ(r, maximal) << what << " at " << p;
        return;
    }
    // With a maximal run of 4 the answers 1 to 4 pass and 0 fails; with a maximal run of 0 only 0
    // passes.
    EXPECT_TRUE(r <= maximal && (r == 0) == (maximal == 0)) << what << " at " << p << ": " << r << " of "
                                                               << maximal;
}

// Both ends belong to the range. A value for which either comparison answers false counts as
// outside.
bool Inside(const MVValue& v, const MVValue& lo, const MVValue& hi)
{
    return lo.LessThanOrEqual(v) && v.LessThanOrEqual(hi);
}

// Finds the maximal runs by walking the model from each position, so q - p is the expected length
// counted from p, not from where the run began. Value ranges are tried only for rows that allow
// them.
void CheckRuns(const MVValueSequence& s, const Model& m, bool exact, bool valueRanges)
{
    const MVINDEX n = m.Count();
    for (MVINDEX p = 0; p < n; ++p) {
        MVINDEX q = p;
        while (q < n && m.ids[q] == m.ids[p]) ++q;
        CheckRun("GetCountBeforeNextId", p, s.GetCountBeforeNextId(p), q - p, exact);
        q = p;
        while (q < n && m.values[q].GetMultiValueType() == m.values[p].GetMultiValueType()) ++q;
        CheckRun("GetCountBeforeNextType", p, s.GetCountBeforeNextType(p), q - p, exact);
    }

    if (!valueRanges) return;
    // Ranges bounded by values of the sequence itself, and by specials.
    std::vector<MVValue> bounds;
    // The conditional keeps n - 1 from wrapping for an empty model, where p < n then drops all
    // four candidates. Short models repeat positions: n = 2 gives 0, 0, 1, 1.
    for (MVINDEX p : {MVINDEX(0), n / 3, n / 2, n ? n - 1 : 0})
        if (p < n && m.values[p].GetMultiValueType() == C::kOrdinary) bounds.push_back(m.values[p]);
    for (const MVValue& lo : bounds) {
        for (const MVValue& hi : bounds) {
            // The two loops meet each pair in both orders; the reversed one is skipped here. A
            // bound paired with itself stays and makes a range of one value.
            if (!lo.LessThanOrEqual(hi)) continue;
            for (MVINDEX p = 0; p < n; ++p) {
                // The value at p is either inside or outside, so exactly one of the two walks
                // moves and the other expects 0.
                MVINDEX in = p, out = p;
                while (in < n && Inside(m.values[in], lo, hi)) ++in;
                while (out < n && !Inside(m.values[out], lo, hi)) ++out;
                CheckRun("GetCountInValueRange", p, s.GetCountInValueRange(p, lo, hi), in - p, exact);
                CheckRun("GetCountBeforeValueRange", p, s.GetCountBeforeValueRange(p, lo, hi), out - p, exact);
            }
        }
    }
}

// Counts runs, not distinct ids: A A B A has 3.
int IdRuns(const Model& m)
{
    int runs = 0;
    for (MVINDEX p = 0; p < m.Count(); ++p)
        if (p == 0 || m.ids[p] != m.ids[p - 1]) ++runs;
    return runs;
}

// Compares with the first value only. Empty and one-value models count as constant.
bool ModelIsConst(const Model& m)
{
    for (MVINDEX p = 1; p < m.Count(); ++p)
        if (!Same(m.values[p], m.values[0])) return false;
    return true;
}

// Balanced start and end tags.
bool WellFormed(const std::string& xml)
{
    std::vector<std::string> open;
    // No step in the loop head: text advances one character at a time, a tag advances past its
    // closing bracket.
    for (size_t i = 0; i < xml.size();) {
        if (xml[i] != '<') {
            ++i;
            continue;
        }
        size_t end = xml.find('>', i);
        if (end == std::string::npos) return false;
        std::string tag = xml.substr(i + 1, end - i - 1);
        if (tag.empty()) return false;
        if (tag[0] == '/') {
            // An end tag must name the element opened last, so crossed elements fail as well as
            // surplus end tags.
            if (open.empty() || open.back() != tag.substr(1)) return false;
            open.pop_back();
        } else if (tag.back() != '/') {
            // Only the name is kept, without attributes, to match the end tag later. Without a
            // space, find answers npos and substr takes the whole tag. Tags ending in a slash are
            // never pushed.
            open.push_back(tag.substr(0, tag.find(' ')));
        }
        i = end + 1;
    }
    // Text without tags passes too, which is why the test using this also compares the opening
    // tag.
    return open.empty();
}

// Each test runs once per row. The row carries a factory instead of a sequence, and SetUp calls
// it, so tests share no built sequence with each other.
class Conformance : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { b = GetParam().make(); }
    Built b;
};

TEST_P(Conformance, ValuesIdsAndEnumeration)
{
    CheckContents(b.seq, b.model, "whole");
    CheckEnumeratorWindows(b.seq, b.model);
}

TEST_P(Conformance, NativeEnumeration)
{
    CheckNative(b.seq, b.model, b.nativeWidths);
}

TEST_P(Conformance, RunLengths)
{
    CheckRuns(b.seq, b.model, b.exactRuns, b.valueRanges);
    // The position just behind the last value is a legal question, and its answer is 0.
    EXPECT_EQ(b.seq.GetCountBeforeNextId(b.model.Count()), 0u);
}

TEST_P(Conformance, UniqueIdCountAndConstancy)
{
    if (b.model.Count() == 0) {
        // No runs to count: generators of one id still answer 1.
    } else if (b.distinctUniqueIds) {
        // Rows with this flag count each id once: A B A gives 2, where the run count of the next
        // branch would be 3.
        EXPECT_EQ(b.seq.GetUniqueIdCount(),
                  int(std::set<std::string>(b.model.ids.begin(), b.model.ids.end()).size()));
    } else if (b.exactUniqueIds) {
        EXPECT_EQ(b.seq.GetUniqueIdCount(), IdRuns(b.model));
    } else {
        // The remaining rows may count more than the real runs, but not fewer.
        EXPECT_GE(b.seq.GetUniqueIdCount(), IdRuns(b.model));
    }
    if (b.model.Count() > 0) {
        // A row can state its own expected answer; without one the model's values decide.
        EXPECT_EQ(b.seq.IsConst(), b.isConst ? *b.isConst : ModelIsConst(b.model));
    }
}

// Cuts the model with Slice and expects the same contents from Limit, and from LimitToTop or
// LimitToBottom where the window touches that end. LimitToBottom takes the number of values to
// skip, not to keep: 3 of 10 leaves 7.
TEST_P(Conformance, Windows)
{
    const MVINDEX n = b.model.Count();
    for (auto [f, k] : Windows(n)) {
        const Model slice = b.model.Slice(f, k);
        const std::string at = std::to_string(f) + "+" + std::to_string(k);
        CheckContents(b.seq.Limit(f, k), slice, "Limit " + at);
        // Inner windows are walked at 64 bits at most; the windows reaching the end get the row's
        // full widths and the run checks below.
        CheckNative(b.seq.Limit(f, k), slice, b.nativeWidths & kW64);
        if (f == 0) CheckContents(b.seq.LimitToTop(k), slice, "LimitToTop " + at);
        if (f + k == n) {
            MVValueSequence bottom = b.seq.LimitToBottom(f);
            CheckContents(bottom, slice, "LimitToBottom " + at);
            CheckNative(bottom, slice, b.nativeWidths);
            CheckRuns(bottom, slice, b.exactRuns, b.valueRanges);
        }
    }
}

TEST_P(Conformance, WindowsBeyondTheCountAreRefusedOrWhole)
{
    const MVINDEX n = b.model.Count();
    // A list answers a Limit beyond its count with itself; everything else
    // refuses windows that leave the sequence.
    for (MVValueSequence w : {b.seq.LimitToBottom(n + 1), b.seq.Limit(n, 1), b.seq.Limit(1, n)}) {
        // Each of the three windows ends exactly one value behind the sequence. A refusal passes,
        // and so does an answer that has no more values than the sequence.
        if (w.IsInit()) {
            EXPECT_LE(w.GetCount(), n);
        }
    }
}

TEST_P(Conformance, Add)
{
    const MVValue& addend = GetParam().addend;
    if (!addend.IsInit()) return;  // no addend for this kind
    Model expected = b.model;
    // Adding to the sequence must agree with adding to each value alone, and the ids must stay as
    // they were.
    for (MVValue& v : expected.values) v = v.Add(addend);
    CheckContents(b.seq.Add(addend), expected, "Add");
}

// Whatever form the normalized sequence takes, its values, ids, format and length must match the
// model.
TEST_P(Conformance, NormalizeKeepsTheSequence)
{
    CheckContents(b.seq.Normalize(), b.model, "Normalize");
}

TEST_P(Conformance, Equality)
{
    MVValueSequence copy = b.seq;
    EXPECT_TRUE(b.seq.Equals(copy));
    // An uninitialized sequence equals no row's sequence, not even an empty one.
    EXPECT_FALSE(b.seq.Equals(MVValueSequence()));
    EXPECT_FALSE(MVValueSequence().Equals(b.seq));
    if (b.model.Count() > 0) {
        // Holds the same contents built from the model, so equality has to work across kinds of
        // sequences, and from either side.
        MVValueSequence plain = Materialize(b.model);
        EXPECT_TRUE(b.seq.Equals(plain));
        EXPECT_TRUE(plain.Equals(b.seq));
        Model changed = b.model;
        // Only the last value differs, so a comparison that stops early would be caught.
        changed.values.back() = MVValue(std::string("changed"));
        EXPECT_FALSE(b.seq.Equals(Materialize(changed)));
        Model shorter = b.model.Slice(0, b.model.Count() - 1);
        EXPECT_FALSE(b.seq.Equals(Materialize(shorter)));
    }
}

// Each part keeps all ids and takes the i-th piece of each split value. Lengths such as "12:48"
// name one part per piece, and format i belongs to piece i.
TEST_P(Conformance, SplitIntoParts)
{
    const std::string& lengths = GetParam().splitLengths;
    if (lengths.empty()) return;  // not a compound format
    std::vector<MVValueSequence> parts;
    b.seq.SplitMultiValue(parts, lengths);
    std::vector<C::MultiValueFormat> formats = MVUtils::GetPartFormats(b.model.format);
    std::vector<std::string> pieces = MVUtils::SplitString(lengths, ':', -1);
    // Fatal, because the loop indexes pieces and formats by the part's number.
    ASSERT_EQ(parts.size(), pieces.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        Model part;
        part.format = formats[i];
        part.length = std::stoi(pieces[i]);
        part.ids = b.model.ids;
        for (const MVValue& v : b.model.values) {
            std::vector<MVValue> split;
            v.SplitMVValue(split);
            part.values.push_back(split[i]);
        }
        CheckContents(parts[i], part, "part " + std::to_string(i));
    }
}

TEST_P(Conformance, RemapWithIdentityCallbacks)
{
    // The callbacks capture nothing; state reaches them through the pointer argument. sameId
    // ignores it, which allows nullptr, while sameSeq counts its calls in the int behind it.
    auto sameId = [](void*, const std::string& id) { return id; };
    auto sameSeq = [](void* calls, const MVValueSequence& s) {
        ++*static_cast<int*>(calls);
        return s;
    };
    int calls = 0;
    // Rows that do not remap must refuse all three calls, and must do so without running the
    // callback.
    if (!b.remaps) {
        EXPECT_FALSE(b.seq.RemapId(nullptr, sameId).IsInit());
        EXPECT_FALSE(b.seq.RemapGeneratorSequences(&calls, sameSeq).IsInit());
        EXPECT_FALSE(b.seq.RemapSequences(&calls, sameSeq).IsInit());
        EXPECT_EQ(calls, 0);
        return;
    }
    EXPECT_TRUE(b.seq.RemapId(nullptr, sameId).Equals(b.seq));
    MVValueSequence generators = b.seq.RemapGeneratorSequences(&calls, sameSeq);
    if (b.generatorRemapKeeps) {
        EXPECT_TRUE(generators.Equals(b.seq));
    } else {
        // The same layout of ids, whatever the values.
        ASSERT_EQ(generators.GetCount(), b.model.Count());
        for (MVINDEX p = 0; p < b.model.Count(); ++p) EXPECT_EQ(generators.GetId(p), b.model.ids[p]) << p;
    }
    EXPECT_TRUE(b.seq.RemapSequences(&calls, sameSeq).Equals(b.seq));
    // The counter runs on over both sequence remaps, so this proves a call in at least one of
    // them.
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(b.seq.RemapIdToValue(nullptr, [](void*, const std::string&) { return MVValue(1u); }).IsInit());
}

TEST_P(Conformance, WritesOneWellFormedElement)
{
    std::string xml = MVXml::ToXmlString(b.seq);
    std::string head = std::string("<multiValue format=\"") + MVXml::GetFormatString(b.seq.GetValueFormat()) +
                       "\" length=\"" + std::to_string(b.seq.GetValueLength()) + "\">";
    // Compares only the opening tag, with the format and length the sequence reports; the content
    // may differ from row to row.
    EXPECT_EQ(xml.compare(0, head.size(), head), 0) << xml;
    EXPECT_TRUE(WellFormed(xml)) << xml;
}

// Written as its XML form and read back, every sequence is equal to itself
// and writes the same text again.
TEST_P(Conformance, XmlRoundTrip)
{
    const std::string xml = MVXml::ToXmlString(b.seq);
    MVValueSequence back = MVUtils::GetMultivalueFromBlob_ovml(xml.c_str());
    ASSERT_TRUE(back.IsInit()) << xml;
    EXPECT_TRUE(back.Equals(b.seq)) << xml;
    EXPECT_TRUE(b.seq.Equals(back)) << xml;
    CheckContents(back, b.model, "read back");
    // Equals also holds between different kinds of sequences, so the text is compared too: what
    // was read must write itself in the same way.
    EXPECT_EQ(MVXml::ToXmlString(back), xml);
}

// Row names become part of the test names, so the framework needs them unique, not empty, and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Generators, Conformance, ::testing::ValuesIn(ConformanceRows()),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

}  // namespace

}  // namespace conformance_test
