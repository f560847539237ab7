// Counter sequences.
#include "MVCounter.h"

#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

class MVCounterEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVCounterEnumeratorStorage(const MVValueSequence& counter, MVINDEX first, MVINDEX remaining)
        : m_counter(counter), m_first(first), m_remaining(remaining)
    {
    }

    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        const MVCounterStorage* c = m_counter.GetCounter();
        if (!m_current.IsInit())
            m_current = c->GetValue(m_first);
        else
            m_current = c->IsIncrement() ? m_current.Add(c->GetStep()) : m_current.Subtract(c->GetStep());
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_current; }
    std::string Id() const override { return m_counter.GetId(0); }

private:
    MVCounter m_counter;
    MVValue m_current;
    MVINDEX m_first;
    MVINDEX m_remaining;
};

}  // namespace

MVCounterStorage::MVCounterStorage(MultiValueFormat format, MVValue start, MVValue step, MVINDEX count,
                                   std::string id, bool increment, int length)
    : m_start(std::move(start)),
      m_step(std::move(step)),
      m_count(count),
      m_id(std::move(id)),
      m_increment(increment),
      m_format(format),
      m_length(length)
{
}

MVValue MVCounterStorage::GetValue(MVINDEX position) const
{
    if (position == 0) return m_start;
    MVValue m = m_step.Multiply(position);
    return m_increment ? m_start.Add(m) : m_start.Subtract(m);
}

void MVCounterStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("counter");
    writer.WriteAttributeString("id", m_id.c_str());
    MVXml::WriteNamedValue(writer, "startValue", m_start.Serialize(m_format));
    MVXml::WriteNamedValue(writer, "stepValue", m_step.Serialize(m_format));
    MVXml::WriteNamedValue(writer, "stepCount", std::to_string(m_count));
    MVXml::WriteNamedValue(writer, "increment", m_increment ? "True" : "False");
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVCounterStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVCounterEnumeratorStorage(self, 0, m_count));
}

MVValueSequenceEnumerator MVCounterStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                          MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVCounterEnumeratorStorage(self, first, count));
}

bool MVCounterStorage::ZeroStep() const
{
    // A step that vanishes at the value's width (start + step == start).
    return m_start.Add(m_step).Equals(m_start);
}

// Lower bound over [lo, hi): the first position whose value is not below the
// target (not above it when decrementing); hi when there is none.
MVINDEX MVCounterStorage::BinarySearch(MVINDEX lo, MVINDEX hi, const MVValue& target) const
{
    while (lo < hi) {
        MVINDEX mid = lo + (hi - lo) / 2;
        MVValue w = GetValue(mid);
        if (w.Equals(target)) return mid;
        bool lt = w.LessThan(target);
        if (m_increment == lt)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

MVINDEX MVCounterStorage::GetCountInValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    if (p >= m_count) return 0;
    MVValue v = GetValue(p);
    if (!InValueRange(v, low, high)) return 0;
    if (ZeroStep()) return m_count - p;
    const MVValue& bound = m_increment ? high : low;
    MVINDEX r = BinarySearch(p, m_count, bound);
    if (r < m_count && bound.Equals(GetValue(r))) ++r;
    return r - p;
}

MVINDEX MVCounterStorage::GetCountBeforeValueRange(MVINDEX p, const MVValue& low, const MVValue& high) const
{
    if (p >= m_count) return 0;
    MVValue v = GetValue(p);
    if (m_increment) {
        if (high.LessThan(v)) return m_count - p;
        if (low.LessThanOrEqual(v)) return 0;
        if (ZeroStep()) return m_count - p;
        MVINDEX r = BinarySearch(p, m_count, low);
        if (r < m_count && high.LessThan(GetValue(r))) r = m_count;
        return r - p;
    }
    if (v.LessThan(low)) return m_count - p;
    if (v.LessThanOrEqual(high)) return 0;
    if (ZeroStep()) return m_count - p;
    MVINDEX r = BinarySearch(p, m_count, high);
    if (r < m_count && GetValue(r).LessThan(low)) r = m_count;
    return r - p;
}

MVValueSequence MVCounterStorage::With(MVValue start, MVINDEX count) const
{
    return MVCounter(m_format, std::move(start), m_step, count, m_id, m_increment, m_length);
}

MVValueSequence MVCounterStorage::RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const
{
    std::string id = f(context, m_id);
    if (id == m_id) return self;
    return MVCounter(m_format, m_start, m_step, m_count, id, m_increment, m_length);
}

MVValueSequence MVCounterStorage::RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                                          RemapSequenceCallback f) const
{
    return f(context, self);
}

MVValueSequence MVCounterStorage::RemapSequences(const MVValueSequence& self, void* context,
                                                 RemapSequenceCallback f) const
{
    return f(context, self);
}

MVValueSequence MVCounterStorage::RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const
{
    return MVValueSequence();
}

// Windows that leave the counter are refused with the bad sequence.
MVValueSequence MVCounterStorage::LimitToTop(MVINDEX count) const
{
    if (count > m_count) return MVValueSequence();
    return With(m_start, count);
}

MVValueSequence MVCounterStorage::LimitToBottom(MVINDEX position) const
{
    if (position > m_count) return MVValueSequence();
    return With(StartAt(position), m_count - position);
}

MVValueSequence MVCounterStorage::Limit(MVINDEX first, MVINDEX count) const
{
    if (first > m_count || count > m_count - first) return MVValueSequence();
    return With(StartAt(first), count);
}

// One counter per part of a compound value. A lengths text with more pieces
// than the values have parts gets the bad sequence for each extra piece.
void MVCounterStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    std::vector<int> bits = ParseSplitLengths(lengths);
    std::vector<MVValue> starts, steps;
    m_start.SplitMVValue(starts);
    m_step.SplitMVValue(steps);
    std::vector<MultiValueFormat> formats = MVUtils::GetPartFormats(m_format);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (i >= starts.size() || i >= steps.size() || i >= formats.size()) {
            out.push_back(MVValueSequence());
            continue;
        }
        out.push_back(MVCounter(formats[i], starts[i], steps[i], m_count, m_id, m_increment, bits[i]));
    }
}

bool MVCounterStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVCounter c(other);
    if (const MVCounterStorage* o = c.GetCounter()) {
        return m_id == o->m_id && m_format == o->m_format && m_length == o->m_length &&
               m_start.GetMultiValueType() == o->m_start.GetMultiValueType() && m_start.Equals(o->m_start) &&
               m_step.Equals(o->m_step) && m_count == o->m_count && m_increment == o->m_increment;
    }
    if (m_count != other.GetCount() || m_format != other.GetValueFormat() || m_length != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

bool MVCounterStorage::IsConst() const
{
    return m_count == 1 || m_step.IsZero();
}

MVValueSequence MVCounterStorage::Add(MVValue value) const
{
    return With(m_start.Add(value), m_count);
}

}  // namespace MVInternals

MVCounter::MVCounter(MultiValueFormat format, MVValue start, MVValue step, MVINDEX count, const std::string& id,
                     bool increment, int length)
{
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(
        new MVInternals::MVCounterStorage(format, std::move(start), std::move(step), count, id, increment, length));
}

MVCounter::MVCounter(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVCounterStorage*>(s.GetStorage()))
        static_cast<MVValueSequence&>(*this) = s;
}
