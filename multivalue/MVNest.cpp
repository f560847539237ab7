// Nest sequences.
#include "MVNest.h"

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVMesh.h"
#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

class MVNestEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVNestEnumeratorStorage(const MVValueSequence& nest, MVINDEX start, MVINDEX remaining)
        : m_nest(nest), m_start(start), m_remaining(remaining)
    {
    }

    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        const MVNestStorage* nest = m_nest.GetNest();
        const std::vector<MVValueSequence>& s = nest->GetSequences();
        if (!m_started) {
            m_started = true;
            std::vector<MVINDEX> idx;
            nest->CalcIndexes(idx, m_start);
            m_inner.resize(s.size());
            for (size_t j = 0; j < s.size(); ++j) {
                m_inner[j] = s[j].GetEnumerator(idx[j], s[j].GetCount() - idx[j]);
                m_inner[j].MoveNext();
            }
        } else {
            // Odometer step: a wheel that runs out starts over and carries.
            for (size_t j = s.size(); j-- > 0;) {
                if (m_inner[j].MoveNext()) break;
                m_inner[j] = s[j].GetEnumerator(0, s[j].GetCount());
                m_inner[j].MoveNext();
            }
        }
        --m_remaining;
        return true;
    }

    MVValue Current() const override
    {
        if (m_inner.empty()) return MVValue();
        MVValue v = m_inner[0].Current();
        for (size_t j = 1; j < m_inner.size(); ++j) v = v.Add(m_inner[j].Current());
        return v;
    }

    std::string Id() const override
    {
        const int ids = m_nest.GetNest()->GetIdsFrom();
        if (ids < 0 || size_t(ids) >= m_inner.size()) return std::string();
        return m_inner[size_t(ids)].Id();
    }

private:
    MVNest m_nest;
    MVINDEX m_start;
    MVINDEX m_remaining;
    bool m_started = false;
    std::vector<MVValueSequenceEnumerator> m_inner;
};

}  // namespace

MVNestStorage::MVNestStorage(const std::vector<MVValueSequence>& sequences, int idsFrom)
    : m_sequences(sequences), m_idsFrom(idsFrom), m_count(1)
{
    const size_t n = m_sequences.size();
    m_counts.resize(n);
    m_strides.resize(n);
    for (size_t j = 0; j < n; ++j) m_counts[j] = m_sequences[j].GetCount();
    MVINDEX stride = 1;
    for (size_t j = n; j-- > 0;) {
        m_strides[j] = stride;
        stride *= m_counts[j];
    }
    m_count = stride;
}

void MVNestStorage::CalcIndexes(std::vector<MVINDEX>& out, MVINDEX p) const
{
    const size_t n = m_counts.size();
    out.resize(n);
    for (size_t j = n; j-- > 0;) {
        out[j] = p % m_counts[j];
        p /= m_counts[j];
    }
}

MVINDEX MVNestStorage::CalcPosFromIndex(const std::vector<MVINDEX>& indexes) const
{
    MVINDEX p = 0;
    for (size_t j = 0; j < m_counts.size(); ++j) p = p * m_counts[j] + indexes[j];
    return p;
}

MVValue MVNestStorage::SumOf(const std::vector<MVINDEX>& idx, size_t end) const
{
    if (end == 0) return MVValue();
    MVValue v = m_sequences[0].GetValue(idx[0]);
    for (size_t j = 1; j < end; ++j) v = v.Add(m_sequences[j].GetValue(idx[j]));
    return v;
}

MVValue MVNestStorage::GetValue(MVINDEX position) const
{
    std::vector<MVINDEX> idx;
    CalcIndexes(idx, position);
    return SumOf(idx, m_sequences.size());
}

std::string MVNestStorage::GetId(MVINDEX position) const
{
    if (m_idsFrom < 0) return std::string();
    return m_sequences[size_t(m_idsFrom)].GetId(CalcIdIndex(position));
}

void MVNestStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("nest");
    if (m_idsFrom != -1) writer.WriteAttributeInteger("idsFrom", m_idsFrom);
    for (const MVValueSequence& s : m_sequences) s.WriteToXml(writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVNestStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVNestEnumeratorStorage(self, 0, m_count));
}

MVValueSequenceEnumerator MVNestStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                       MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVNestEnumeratorStorage(self, first, count));
}

MVINDEX MVNestStorage::GetCountBeforeNextId(MVINDEX p) const
{
    if (p >= m_count) return 0;
    if (m_idsFrom < 0) return m_count - p;
    const size_t I = size_t(m_idsFrom);
    const MVValueSequence& ids = m_sequences[I];
    const MVINDEX c = m_counts[I];
    std::vector<MVINDEX> idx;
    CalcIndexes(idx, p);
    MVINDEX e = ids.GetCountBeforeNextId(idx[I]);
    if (e == 0) e = 1;  // a position always runs with itself
    if (e < c - idx[I]) {
        idx[I] += e;
        for (size_t j = I + 1; j < idx.size(); ++j) idx[j] = 0;
        return CalcPosFromIndex(idx) - p;
    }
    // The run reaches the end of the id source: it goes on into the next
    // cycle when the source's last id is also its first.
    if (I == 0) return m_count - p;
    MVINDEX e0 = 0;
    if (ids.GetId(0) == ids.GetId(c - 1)) e0 = ids.GetCountBeforeNextId(0);
    if (e0 >= c) return m_count - p;
    idx[I] = e0;
    for (size_t j = I + 1; j < idx.size(); ++j) idx[j] = 0;
    for (size_t j = I; j-- > 0;) {
        if (++idx[j] < m_counts[j]) break;
        if (j == 0) return m_count - p;
        idx[j] = 0;
    }
    return CalcPosFromIndex(idx) - p;
}

int MVNestStorage::GetUniqueIdCount() const
{
    if (m_idsFrom < 0) return 1;
    const size_t I = size_t(m_idsFrom);
    const MVValueSequence& ids = m_sequences[I];
    MVINDEX outer = 1;
    for (size_t j = 0; j < I; ++j) outer *= m_counts[j];
    const long long u = ids.GetUniqueIdCount();
    MVINDEX total = outer * static_cast<MVINDEX>(u);
    // The runs at the seams between cycles of the id source merge.
    if (ids.GetId(m_counts[I] - 1) == ids.GetId(0)) total = total - outer + 1;
    return static_cast<int>(static_cast<unsigned int>(total));
}

// Both range counts delegate whole cycles of the fastest wheel to the last
// inner sequence, the only term that changes inside one of its cycles; the
// slower wheels only shift the range by their sum.
MVINDEX MVNestStorage::RangeRun(bool before, MVINDEX p, const MVValue& lo, const MVValue& hi) const
{
    if (p >= m_count) return 0;
    const size_t n = m_sequences.size();
    if (n == 0) return before ? m_count - p : 0;  // no value at all
    std::vector<MVINDEX> idx;
    CalcIndexes(idx, p);
    const size_t last = n - 1;
    const MVValueSequence& fast = m_sequences[last];
    const MVINDEX cl = m_counts[last];
    MVValue base;
    if (n == 1) {
        MVValue v = fast.GetValue(idx[0]);
        base = v.Subtract(v);
    } else {
        base = SumOf(idx, last);
    }
    const MVValue zero = base.Subtract(base);
    MVINDEX q = p;
    while (q < m_count) {
        MVINDEX v;
        if (hi.LessThan(base)) {
            // Nothing of this cycle can reach the range.
            if (!before) return q - p;
            v = cl - idx[last];
        } else {
            const MVValue lo2 = lo.LessThan(base) ? zero : lo.Subtract(base);
            const MVValue hi2 = hi.Subtract(base);
            v = before ? fast.GetCountBeforeValueRange(idx[last], lo2, hi2)
                       : fast.GetCountInValueRange(idx[last], lo2, hi2);
            if (idx[last] + v < cl) return q + v - p;
            v = cl - idx[last];
        }
        q += v;
        if (q >= m_count) break;
        idx[last] = 0;
        size_t stop = 0;
        for (size_t j = last; j-- > 0;) {
            base = base.Subtract(m_sequences[j].GetValue(idx[j]));
            if (++idx[j] != m_counts[j]) {
                stop = j;
                break;
            }
            idx[j] = 0;
        }
        for (size_t j = stop; j < last; ++j) base = base.Add(m_sequences[j].GetValue(idx[j]));
    }
    return m_count - p;
}

MVValueSequence MVNestStorage::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    if (m_idsFrom < 0) return self;
    std::vector<MVValueSequence> s = m_sequences;
    s[size_t(m_idsFrom)] = s[size_t(m_idsFrom)].RemapId(context, f);
    return MVNest(s, m_idsFrom);
}

// The id source's generators repeated the way the nest repeats its ids.
// Without an id source the nest stands as a generator of its own.
MVValueSequence MVNestStorage::RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                                       RemapSequenceCallback f) const
{
    if (m_idsFrom < 0) return f(context, self);
    const size_t I = size_t(m_idsFrom);
    MVValueSequence g = m_sequences[I].RemapGeneratorSequences(context, f);
    return MVMesh(g, m_strides[I], m_count);
}

MVValueSequence MVNestStorage::RemapSequences(const MVValueSequence& self, void* context,
                                              RemapSequenceCallback f) const
{
    std::vector<MVValueSequence> t;
    bool same = true;
    for (const MVValueSequence& s : m_sequences) {
        t.push_back(s.RemapSequences(context, f));
        same = same && t.back().SameStorage(s);
    }
    if (same) return f(context, self);
    return f(context, MVNest(t, m_idsFrom));
}

// The simplest sequence for positions first .. first + count - 1: leading
// wheels that stay constant over the window fold into the first wheel that
// moves, which is narrowed to the indexes the window reaches.
MVValueSequence MVNestStorage::Limit(MVINDEX first, MVINDEX count) const
{
    if (first > m_count || count > m_count - first) return MVValueSequence();
    if (count == 0) return MVLimit(Self(), first, 0);
    if (first == 0 && count == m_count) return MVNest(m_sequences, m_idsFrom);
    const size_t n = m_sequences.size();
    std::vector<MVINDEX> F, L;
    CalcIndexes(F, first);
    CalcIndexes(L, first + count - 1);
    size_t k = 0;
    while (k < n && F[k] == L[k]) ++k;
    const MVValue base = SumOf(F, k);
    const std::string id = GetId(first);
    if (k == n) {
        return MVArray(m_sequences[0].GetValueFormat(), id, std::vector<MVValue>{base},
                       m_sequences[0].GetValueLength());
    }
    std::vector<MVValueSequence> rest(m_sequences.begin() + std::ptrdiff_t(k), m_sequences.end());
    const size_t r = n - k;
    MVINDEX s = first;
    if (k > 0) {
        rest[0] = rest[0].Add(base);
        s = first % (m_counts[k] * m_strides[k]);
    }
    if (!(F[k] == 0 && L[k] == m_counts[k] - 1)) {
        rest[0] = rest[0].Limit(F[k], L[k] - F[k] + 1);
        if (F[k] != 0) s -= F[k] * m_strides[k];
    }
    // A constant id source among the folded wheels: a counter whose only
    // use is to carry that id.
    auto idSource = [](const MVValueSequence& x, const std::string& text) {
        MVValue v = x.GetValue(0);
        return MVCounter(x.GetValueFormat(), v, v, x.GetCount(), text, true, x.GetValueLength());
    };
    MVValueSequence R;
    const int I = m_idsFrom;
    if (r >= 2) {
        if (I == -1) {
            R = MVNest(rest, -1);
        } else if (size_t(I) >= k) {
            R = MVNest(rest, I - int(k));
        } else {
            MVValueSequence q = MVNest(rest, -1);
            R = MVIdMap(q, idSource(q, id));
        }
    } else if (I == -1) {
        R = MVIdMap(rest[0], idSource(rest[0], std::string()));
    } else if (size_t(I) < k) {
        R = MVIdMap(rest[0], idSource(rest[0], id));
    } else {
        R = rest[0];
    }
    if (s == 0 && R.GetCount() == count) return R;
    if (r == 1) return R.Limit(s, count);
    return MVLimit(R, s, count);
}

MVValueConstants::MultiValueFormat MVNestStorage::GetValueFormat() const
{
    return m_sequences.empty() ? MVValueConstants::kUnknown : m_sequences[0].GetValueFormat();
}

int MVNestStorage::GetValueLength() const
{
    return m_sequences.empty() ? -1 : m_sequences[0].GetValueLength();
}

// One nest per part, each built from the same part of every inner sequence.
// A part that some inner sequence does not yield gives the bad sequence.
void MVNestStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    if (m_sequences.empty()) return;
    std::vector<MVValueSequence> parts;
    m_sequences[0].SplitMultiValue(parts, lengths);
    std::vector<std::vector<MVValueSequence>> lists(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) lists[i].push_back(parts[i]);
    for (size_t j = 1; j < m_sequences.size(); ++j) {
        std::vector<MVValueSequence> more;
        m_sequences[j].SplitMultiValue(more, lengths);
        for (size_t i = 0; i < lists.size(); ++i) lists[i].push_back(i < more.size() ? more[i] : MVValueSequence());
    }
    for (const std::vector<MVValueSequence>& list : lists) out.push_back(MVNest(list, m_idsFrom));
}

bool MVNestStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    if (m_count != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, false);
}

bool MVNestStorage::IsConst() const
{
    for (const MVValueSequence& s : m_sequences)
        if (!s.IsConst()) return false;
    return true;
}

MVValueSequence MVNestStorage::Add(MVValue value) const
{
    std::vector<MVValueSequence> s = m_sequences;
    if (!s.empty()) s[0] = s[0].Add(value);
    return MVNest(s, m_idsFrom);
}

}  // namespace MVInternals

MVNest::MVNest(const std::vector<MVValueSequence>& sequences, int idsFrom)
{
    if (idsFrom < -1 || (idsFrom >= 0 && size_t(idsFrom) >= sequences.size())) return;
    MVINDEX product = 1;
    for (const MVValueSequence& s : sequences) {
        const MVINDEX c = s.GetCount();
        if (c == 0 || __builtin_mul_overflow(product, c, &product)) return;
    }
    static_cast<MVValueSequence&>(*this) =
        MVValueSequence::Adopt(new MVInternals::MVNestStorage(sequences, idsFrom));
}

MVNest::MVNest(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVNestStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}
