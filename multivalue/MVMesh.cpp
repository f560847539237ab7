// Mesh sequences.
#include "MVMesh.h"

#include <algorithm>

#include "MVArray.h"
#include "MVList.h"
#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

// Repeats each inner value c times and starts the inner sequence over when it is used up. Inner
// values A B with c 3 and a total of 8 give A A A B B B A A.
class MVMeshEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVMeshEnumeratorStorage(const MVValueSequence& mesh, MVINDEX first, MVINDEX remaining)
        : m_mesh(mesh), m_first(first), m_remaining(remaining), m_reps(0), m_started(false)
    {
    }

    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        const MVMeshStorage* m = m_mesh.GetMesh();
        const MVValueSequence& inner = m->GetInner();
        const MVINDEX c = m->GetCountBetweenSteps();
        const MVINDEX n = inner.GetCount();
        if (!m_started) {
            m_started = true;
            // A walk can begin in the middle of a step. With c 3 and 2 inner values, first 4 opens
            // at inner position 1, and 3 - 1 = 2 repeats are left there.
            MVINDEX q = (m_first / c) % n;
            m_inner = inner.GetEnumerator(q, n - q);
            m_inner.MoveNext();
            m_reps = c - (m_first % c);
        } else if (m_reps == 0) {
            if (!m_inner.MoveNext()) {
                // The inner sequence has ended: open it again from the front for the next pass.
                m_inner = inner.GetEnumerator(0, n);
                m_inner.MoveNext();
            }
            m_reps = c;
        }
        --m_reps;
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_inner.Current(); }
    std::string Id() const override { return m_inner.Id(); }

private:
    MVMesh m_mesh;
    MVValueSequenceEnumerator m_inner;
    MVINDEX m_first;
    MVINDEX m_remaining;
    // Repeats of the current inner value still to be delivered; at 0 the next move advances the
    // inner enumerator.
    MVINDEX m_reps;
    bool m_started;
};

}  // namespace

MVMeshStorage::MVMeshStorage(const MVValueSequence& inner, MVINDEX countBetweenSteps, MVINDEX totalCount)
    : m_inner(inner), m_c(countBetweenSteps), m_total(totalCount), m_n(inner.GetCount())
{
}

void MVMeshStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("mesh");
    writer.WriteAttributeMVINDEX("countBetweenSteps", m_c);
    writer.WriteAttributeMVINDEX("totalCount", m_total);
    m_inner.WriteToXml(writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVMeshStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVMeshEnumeratorStorage(self, 0, m_total));
}

MVValueSequenceEnumerator MVMeshStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                       MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVMeshEnumeratorStorage(self, first, count));
}

// A run of r inner positions from the inner position of p, cut at the end of
// the current pass; a run over the whole inner sequence covers the rest.
MVINDEX MVMeshStorage::Cut(MVINDEX p, MVINDEX r) const
{
    const MVINDEX rest = p < m_total ? m_total - p : 0;
    if (r >= m_n) return rest;
    MVINDEX t = r * m_c - (p % m_c);
    return std::min(t, rest);
}

MVINDEX MVMeshStorage::GetCountBeforeNextId(MVINDEX p) const
{
    if (p >= m_total) return 0;
    return Cut(p, m_inner.GetCountBeforeNextId(Inner(p)));
}

MVINDEX MVMeshStorage::GetCountInValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    if (p >= m_total) return 0;
    MVINDEX r = m_inner.GetCountInValueRange(Inner(p), low, high);
    // No run has to be answered here: Cut would subtract the repeats already passed from 0.
    return r == 0 ? 0 : Cut(p, r);
}

MVINDEX MVMeshStorage::GetCountBeforeValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    if (p >= m_total) return 0;
    MVINDEX r = m_inner.GetCountBeforeValueRange(Inner(p), low, high);
    return r == 0 ? 0 : Cut(p, r);
}

// Unlike Cut, this follows a run over the end of a pass. With 4 inner values, c 2 and p 7, the
// inner run at 3 has length 1. If the first 2 inner values share its type, the run becomes 3
// steps, less the one repeat passed: 5 positions, if the total allows them.
MVINDEX MVMeshStorage::GetCountBeforeNextType(MVINDEX p) const
{
    if (p >= m_total) return 0;
    const MVINDEX q = Inner(p);
    MVINDEX r = m_inner.GetCountBeforeNextType(q);
    if (q + r >= m_n) {
        // The run reaches the end of the inner sequence: it may go on into
        // the next pass.
        if (q == 0 || m_total <= m_n * m_c) return m_total - p;
        if (m_inner.GetValue(q).GetMultiValueType() == m_inner.GetValue(0).GetMultiValueType()) {
            MVINDEX r0 = m_inner.GetCountBeforeNextType(0);
            if (r0 >= m_n) return m_total - p;
            r += r0;
        }
    }
    MVINDEX t = r * m_c - (p % m_c);
    return std::min(t, m_total - p);
}

MVValueSequence MVMeshStorage::RemapId(const MVValueSequence&, void* context, RemapIdCallback f) const
{
    // Step and total are kept, so the mesh has the same length even if the inner sequence changes
    // its own.
    return MVMesh(m_inner.RemapId(context, f), m_c, m_total);
}

MVValueSequence MVMeshStorage::RemapGeneratorSequences(const MVValueSequence&, void* context,
                                                       RemapSequenceCallback f) const
{
    return MVMesh(m_inner.RemapGeneratorSequences(context, f), m_c, m_total);
}

MVValueSequence MVMeshStorage::RemapSequences(const MVValueSequence&, void* context, RemapSequenceCallback f) const
{
    return f(context, MVMesh(m_inner.RemapSequences(context, f), m_c, m_total));
}

MVValueSequence MVMeshStorage::LimitToTop(MVINDEX k) const
{
    if (k == 0) return MVMesh(m_inner, m_c, 0);
    // A cut of at least one full pass still needs every inner value, so only the total changes.
    if (k >= m_n * m_c) return MVMesh(m_inner, m_c, k);
    // Rounds up, since a step that is used in part still needs its inner value: k 4 with c 3 keeps
    // 2 of them.
    MVINDEX s = k / m_c + (k % m_c != 0 ? 1 : 0);
    return MVMesh(m_inner.LimitToTop(s), m_c, k);
}

// A mesh can only start at the beginning of a pass, so the remainder is built from up to three
// pieces: the rest of a broken step, the rest of that pass, and a mesh for everything after it.
// Inner A B C with c 2, total 14 and k 3 gives B once, C twice, and then 8 positions of the whole
// mesh.
MVValueSequence MVMeshStorage::LimitToBottom(MVINDEX k) const
{
    if (k > m_total) return MVValueSequence();
    MVINDEX rest = m_total - k;
    // Nothing left: an empty mesh that keeps a step of at least 1.
    if (rest == 0) return MVMesh(m_inner, m_c, 0);
    const MVINDEX cycle = m_n * m_c;
    MVINDEX t = k % cycle;
    MVINDEX s = t % m_c;
    MVListBuilder builder;
    if (s != 0) {
        MVINDEX head = m_c - s;
        // One value repeated is enough for the broken step. The array keeps its id, format and
        // length.
        std::vector<MVValue> one{m_inner.GetValue(t / m_c)};
        MVArray a(m_inner.GetValueFormat(), m_inner.GetId(t / m_c), one, m_inner.GetValueLength());
        if (rest <= head) return MVMesh(a, rest, rest);
        builder.Add(MVMesh(a, head, head));
        rest -= head;
        t += head;
        // The broken step was the last of its pass, so the next piece starts with a full pass and
        // the block below is skipped.
        if (t >= cycle) t -= cycle;
    }
    if (t != 0) {
        MVINDEX tail = cycle - t;
        MVValueSequence b = m_inner.LimitToBottom(t / m_c);
        if (rest <= tail) {
            builder.Add(MVMesh(b, m_c, rest));
            return builder.Get();
        }
        builder.Add(MVMesh(b, m_c, tail));
        rest -= tail;
    }
    builder.Add(MVMesh(m_inner, m_c, rest));
    return builder.Get();
}

MVValueSequence MVMeshStorage::Limit(MVINDEX first, MVINDEX count) const
{
    if (first > m_total || count > m_total - first) return MVValueSequence();
    // The front goes first, so count is then measured from the new start. The test above has made
    // sure that both cuts fit.
    return LimitToBottom(first).LimitToTop(count);
}

void MVMeshStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    std::vector<MVValueSequence> parts;
    m_inner.SplitMultiValue(parts, lengths);
    for (const MVValueSequence& s : parts) out.push_back(MVMesh(s, m_c, m_total));
}

// Counts id runs over complete passes and then over the partial one. Inner ids a b a over 7 steps
// make 2 passes and 1 step more: 6 runs, less 2 and plus 1 for the joined ends gives 5; the
// partial pass takes 1 off and adds 1, so the answer stays 5.
int MVMeshStorage::GetUniqueIdCount() const
{
    const int u = m_inner.GetUniqueIdCount();
    if (u == 1) return 1;
    const MVINDEX steps = Steps();
    const MVINDEX passes = steps / m_n;
    const MVINDEX partial = steps - passes * m_n;
    const bool joined = m_inner.GetId(m_n - 1) == m_inner.GetId(0);
    // Multiplied as unsigned, because overflow of a signed product would be undefined.
    int result = static_cast<int>(static_cast<unsigned int>(passes) * static_cast<unsigned int>(u));
    if (joined) result = result - static_cast<int>(passes) + 1;
    if (partial == 0) return result;
    // The first run of the partial pass continues the last run of the pass before it, so it must
    // not count twice.
    if (joined) result -= 1;
    for (MVINDEX q = 0; q < partial;) {
        ++result;
        MVINDEX r = m_inner.GetCountBeforeNextId(q);
        // No run to follow (ids that end early): the rest counts as one.
        if (r == 0) break;
        q += r;
    }
    return result;
}

MVValueSequence MVMeshStorage::Normalize(const MVValueSequence& self) const
{
    if (m_total == 0) return self;
    MVValueSequence inner = m_inner;
    const MVINDEX steps = Steps();
    // Inner values that the total does not reach are dropped before normalizing.
    if (steps < m_n) inner = m_inner.LimitToTop(steps);
    // With a step of 1 and a single pass the mesh repeats nothing, so the inner sequence can stand
    // for it.
    if (m_c == 1 && inner.GetCount() == m_total) return inner.Normalize();
    return MVMesh(inner.Normalize(), m_c, m_total);
}

bool MVMeshStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVMesh mesh(other);
    if (const MVMeshStorage* o = mesh.GetMesh())
        return m_c == o->m_c && m_total == o->m_total && m_inner.Equals(o->m_inner);
    if (m_total != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

bool MVMeshStorage::IsConst() const
{
    const MVINDEX steps = Steps();
    // If the total ends within the first pass, inner values beyond it do not matter, and only the
    // first steps of them have to be equal.
    if (steps >= m_n) return m_inner.IsConst();
    MVValue v = m_inner.GetValue(0);
    return m_inner.GetCountInValueRange(0, v, v) >= steps;
}

MVValueSequence MVMeshStorage::Add(MVValue value) const
{
    // Each inner value is changed once and its repeats follow from the mesh.
    return MVMesh(m_inner.Add(value), m_c, m_total);
}

}  // namespace MVInternals

MVMesh::MVMesh(const MVValueSequence& inner, MVINDEX countBetweenSteps, MVINDEX totalCount)
{
    // Both numbers are divisors in the position arithmetic, so a zero step or an empty inner
    // sequence leaves the mesh uninitialised. A total of 0 is allowed and gives an empty mesh.
    if (countBetweenSteps == 0 || inner.GetCount() == 0) return;
    static_cast<MVValueSequence&>(*this) =
        MVValueSequence::Adopt(new MVInternals::MVMeshStorage(inner, countBetweenSteps, totalCount));
}

MVMesh::MVMesh(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVMeshStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}

MVValueSequence MVMesh::AddRepeat(const MVValueSequence& s, MVINDEX n)
{
    // A step of 1 repeats the sequence as a whole, not value by value: A B with n 3 gives A B A B
    // A B.
    return MVMesh(s, 1, s.GetCount() * n);
}
