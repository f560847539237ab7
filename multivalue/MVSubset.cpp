// Subset sequences.
#include "MVSubset.h"

#include <set>
#include <stdexcept>

#include "MVLimit.h"
#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

class MVSubsetEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVSubsetEnumeratorStorage(const MVValueSequence& subset, MVINDEX position, MVINDEX remaining)
        : m_subset(subset), m_position(position), m_remaining(remaining)
    {
    }

    // Block by block, each block through a window of the inner sequence's
    // own enumerator.
    bool MoveNext() override
    {
        if (m_inner.IsInit() && m_inner.MoveNext()) return true;
        if (m_remaining == 0) return false;
        const MVSubsetStorage* s = m_subset.GetSubset();
        const MVINDEX take = s->Take(m_position, m_remaining);
        if (take == 0) return false;
        m_inner = s->GetInner().GetEnumerator(s->GetInnerIndex(m_position), take);
        m_position += take;
        m_remaining -= take;
        return m_inner.MoveNext();
    }
    MVValue Current() const override { return m_inner.Current(); }
    std::string Id() const override { return m_inner.Id(); }

private:
    MVSubset m_subset;
    MVINDEX m_position;
    MVINDEX m_remaining;
    MVValueSequenceEnumerator m_inner;
};

void CheckIndex(MVINDEX p, MVINDEX count)
{
    if (p >= count) throw std::out_of_range("'index' outbounds of sequence");
}

}  // namespace

MVSubsetStorage::MVSubsetStorage(const MVValueSequence& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep)
    : m_inner(inner), m_offset(offset), m_step(step), m_countPerStep(countPerStep), m_cachedCount(0)
{
    if (countPerStep > step) throw std::invalid_argument("'countPerStep' cannot exceed 'step'");
    if (offset >= inner.GetCount()) throw std::invalid_argument("'offset' outside of inner sequence");
    // Every position mapping divides by the step.
    if (step == 0) throw std::invalid_argument("'step' cannot be 0");
    bool inside;
    m_cachedCount = GetOuterIndex(inner.GetCount(), inside);
}

MVINDEX MVSubsetStorage::GetOuterIndex(MVINDEX x, bool& inside) const
{
    const MVINDEX a = x - m_offset;
    const MVINDEX r = a % m_step;
    inside = r < m_countPerStep;
    return (a / m_step) * m_countPerStep + (inside ? r : m_countPerStep);
}

MVValue MVSubsetStorage::GetValue(MVINDEX p) const
{
    CheckIndex(p, m_cachedCount);
    return m_inner.GetValue(GetInnerIndex(p));
}

std::string MVSubsetStorage::GetId(MVINDEX p) const
{
    CheckIndex(p, m_cachedCount);
    return m_inner.GetId(GetInnerIndex(p));
}

void MVSubsetStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("subset");
    writer.WriteAttributeMVINDEX("offset", m_offset);
    writer.WriteAttributeMVINDEX("step", m_step);
    writer.WriteAttributeMVINDEX("countPerStep", m_countPerStep);
    m_inner.WriteToXml(writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVSubsetStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVSubsetEnumeratorStorage(self, 0, m_cachedCount));
}

MVValueSequenceEnumerator MVSubsetStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                         MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVSubsetEnumeratorStorage(self, first, count));
}

// The inner sequence answers for the block; where its run ends in a gap the
// walk resumes at the next block, as long as the run's property holds there.
MVINDEX MVSubsetStorage::Run(RunKind kind, MVINDEX p, const MVValue* lo, const MVValue* hi) const
{
    if (p >= m_cachedCount) return 0;
    MVINDEX q = p;
    MVINDEX x = GetInnerIndex(q);
    std::string id;
    MVValueConstants::MultiValueType type = MVValueConstants::kOrdinary;
    if (kind == kRunId) id = m_inner.GetId(x);
    if (kind == kRunType) type = m_inner.GetValue(x).GetMultiValueType();
    for (bool first = true;; first = false) {
        MVINDEX e = 0;
        switch (kind) {
        case kRunId:
            if (!first && m_inner.GetId(x) != id) return q - p;
            e = m_inner.GetCountBeforeNextId(x);
            break;
        case kRunInRange: {
            MVValue v = m_inner.GetValue(x);
            if (v.LessThan(*lo) || hi->LessThan(v)) return q - p;
            e = m_inner.GetCountInValueRange(x, *lo, *hi);
            break;
        }
        case kRunBeforeRange: {
            MVValue v = m_inner.GetValue(x);
            if (!v.LessThan(*lo) && !hi->LessThan(v)) return q - p;
            e = m_inner.GetCountBeforeValueRange(x, *lo, *hi);
            break;
        }
        case kRunType:
            if (!first && m_inner.GetValue(x).GetMultiValueType() != type) return q - p;
            e = m_inner.GetCountBeforeNextType(x);
            break;
        }
        bool inside;
        q = GetOuterIndex(x + e, inside);
        if (inside || q >= m_cachedCount) break;
        x = GetInnerIndex(q);
    }
    if (q > m_cachedCount) q = m_cachedCount;
    return q - p;
}

MVINDEX MVSubsetStorage::GetCountBeforeNextId(MVINDEX p) const
{
    return Run(kRunId, p, nullptr, nullptr);
}
MVINDEX MVSubsetStorage::GetCountInValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    return Run(kRunInRange, p, &low, &high);
}
MVINDEX MVSubsetStorage::GetCountBeforeValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    return Run(kRunBeforeRange, p, &low, &high);
}
MVINDEX MVSubsetStorage::GetCountBeforeNextType(MVINDEX p) const
{
    return Run(kRunType, p, nullptr, nullptr);
}

MVValueSequence MVSubsetStorage::RemapId(const MVValueSequence&, void* context, RemapIdCallback f) const
{
    return MVSubset(m_inner.RemapId(context, f), m_offset, m_step, m_countPerStep);
}

// An inner sequence that cannot turn ids into values answers with the bad
// sequence; so does the subset, instead of refusing an empty inner sequence.
MVValueSequence MVSubsetStorage::RemapIdToValue(const MVValueSequence&, void* context, RemapIdToValueCallback f) const
{
    MVValueSequence r = m_inner.RemapIdToValue(context, f);
    if (!r.IsInit()) return MVValueSequence();
    return MVSubset(r, m_offset, m_step, m_countPerStep);
}

MVValueSequence MVSubsetStorage::LimitToTop(MVINDEX count) const
{
    return MVLimit(MVValueSequence::Share(this), 0, count);
}

MVValueSequence MVSubsetStorage::LimitToBottom(MVINDEX position) const
{
    if (position > m_cachedCount) return MVValueSequence();
    return MVLimit(MVValueSequence::Share(this), position, m_cachedCount - position);
}

MVValueSequence MVSubsetStorage::Limit(MVINDEX first, MVINDEX count) const
{
    return MVLimit(MVValueSequence::Share(this), first, count);
}

void MVSubsetStorage::SplitMultiValue(std::vector<MVValueSequence>&, const std::string&) const
{
    throw MVError("MVSubsetStorage::SplitMultiValue not implemented");
}

int MVSubsetStorage::GetUniqueIdCount() const
{
    const int u = m_inner.GetUniqueIdCount();
    if (u < 2) return u;
    std::set<std::string> ids;
    MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this));
    while (e.MoveNext()) ids.insert(e.Id());
    return static_cast<int>(ids.size());
}

MVValueSequence MVSubsetStorage::Normalize(const MVValueSequence&) const
{
    return MVSubset(m_inner.Normalize(), m_offset, m_step, m_countPerStep);
}

bool MVSubsetStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVSubset subset(other);
    if (const MVSubsetStorage* o = subset.GetSubset()) {
        return m_offset == o->m_offset && m_step == o->m_step && m_countPerStep == o->m_countPerStep &&
               m_inner.Equals(o->m_inner);
    }
    if (m_cachedCount != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

bool MVSubsetStorage::IsConst() const
{
    if (m_inner.IsConst()) return true;
    MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this));
    if (!e.MoveNext()) return true;
    const MVValue first = e.Current();
    while (e.MoveNext())
        if (!first.Equals(e.Current())) return false;
    return true;
}

MVValueSequence MVSubsetStorage::Add(MVValue value) const
{
    return MVSubset(m_inner.Add(value), m_offset, m_step, m_countPerStep);
}

}  // namespace MVInternals

MVSubset::MVSubset(const MVValueSequence& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep)
{
    static_cast<MVValueSequence&>(*this) =
        MVValueSequence::Adopt(new MVInternals::MVSubsetStorage(inner, offset, step, countPerStep));
}

MVSubset::MVSubset(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVSubsetStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}
