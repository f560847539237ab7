// Limit sequences.
#include "MVLimit.h"

#include "MVXmlWriter.h"

namespace MVInternals {

void MVLimitStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("limit");
    writer.WriteAttributeMVINDEX("start", m_start);
    writer.WriteAttributeMVINDEX("count", m_count);
    m_inner.WriteToXml(writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVLimitStorage::GetEnumerator(const MVValueSequence&) const
{
    return m_inner.GetEnumerator(m_start, m_count);
}

// Clips the window to the limit before shifting it into the inner sequence. With start 10 and
// count 5, a request for 9 values from 3 becomes 2 values from inner position 13.
MVValueSequenceEnumerator MVLimitStorage::GetEnumerator(const MVValueSequence&, MVINDEX first, MVINDEX count) const
{
    // Must come before the subtraction below, which would otherwise go below zero. A start beyond
    // the end then yields an empty walk.
    if (first > m_count) first = m_count;
    return m_inner.GetEnumerator(m_start + first, count < m_count - first ? count : m_count - first);
}

// For this and the next three methods, p counts from the start of the limit: the inner sequence is
// asked at m_start + p, while the cap works with p itself.
MVINDEX MVLimitStorage::GetCountBeforeNextId(MVINDEX p) const
{
    return Capped(p, m_inner.GetCountBeforeNextId(m_start + p));
}
MVINDEX MVLimitStorage::GetCountInValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    return Capped(p, m_inner.GetCountInValueRange(m_start + p, low, high));
}
MVINDEX MVLimitStorage::GetCountBeforeValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    return Capped(p, m_inner.GetCountBeforeValueRange(m_start + p, low, high));
}
MVINDEX MVLimitStorage::GetCountBeforeNextType(MVINDEX p) const
{
    return Capped(p, m_inner.GetCountBeforeNextType(m_start + p));
}

MVValueSequence MVLimitStorage::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    MVValueSequence r = m_inner.RemapId(context, f);
    if (r.SameStorage(m_inner)) return self;
    return MVLimit(r, m_start, m_count);
}

// The inner sequence is remapped first and the limit goes to f afterwards, even if nothing inside
// changed. If the new inner sequence is too short for the window, f receives an uninitialised
// limit.
MVValueSequence MVLimitStorage::RemapSequences(const MVValueSequence& self, void* context,
                                               RemapSequenceCallback f) const
{
    MVValueSequence r = m_inner.RemapSequences(context, f);
    MVValueSequence target = r.SameStorage(m_inner) ? self : MVLimit(r, m_start, m_count);
    return f(context, target);
}

// Windows of a limit are limits over the same inner sequence; windows that
// leave the limit are refused with the bad sequence.
MVValueSequence MVLimitStorage::Limit(MVINDEX first, MVINDEX count) const
{
    if (first > m_count || count > m_count - first) return MVValueSequence();
    // Building on m_inner keeps limits from nesting: a window at 3 in a limit that starts at 10
    // starts at 13.
    return MVLimit(m_inner, m_start + first, count);
}

MVValueSequence MVLimitStorage::LimitToTop(MVINDEX count) const
{
    if (count > m_count) return MVValueSequence();
    return MVLimit(m_inner, m_start, count);
}

MVValueSequence MVLimitStorage::LimitToBottom(MVINDEX position) const
{
    if (position > m_count) return MVValueSequence();
    return MVLimit(m_inner, m_start + position, m_count - position);
}

// Counts runs of equal ids by jumping from one to the next, so an id that returns after another
// one counts again: a, b, a gives 3.
int MVLimitStorage::GetUniqueIdCount() const
{
    if (m_count == 0) return 0;
    int runs = 0;
    for (MVINDEX p = 0; p < m_count;) {
        ++runs;
        MVINDEX r = GetCountBeforeNextId(p);
        // An inner sequence that answers 0 inside the window (an id map whose
        // ids end early) gives no runs to count: the rest counts as one.
        if (r == 0) break;
        p += r;
    }
    return runs;
}

bool MVLimitStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    if (m_count != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, false);
}

// The range from v to v holds only the first value of the window, so the window is constant when
// that run covers it. The run may go on past the window, hence the comparison with >=.
bool MVLimitStorage::IsConst() const
{
    MVValue v = m_inner.GetValue(m_start);
    return m_inner.GetCountInValueRange(m_start, v, v) >= m_count;
}

MVValueSequence MVLimitStorage::Add(MVValue value) const
{
    // The value is added to the whole inner sequence, also outside the window, so that start and
    // count stay valid.
    return MVLimit(m_inner.Add(value), m_start, m_count);
}

}  // namespace MVInternals

MVLimit::MVLimit(const MVValueSequence& inner, MVINDEX start, MVINDEX count)
{
    const MVINDEX n = inner.GetCount();
    // Compares by subtraction, because start + count could wrap. With 10 inner values and start 8,
    // a count of 3 is refused since only 2 are left, and the limit stays uninitialised. An empty
    // window at the very end is accepted.
    if (start > n || count > n - start) return;
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(new MVInternals::MVLimitStorage(inner, start, count));
}

MVLimit::MVLimit(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVLimitStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}
