// Min/max filters.
#include "MVMinMaxFilter.h"

#include "MVLimit.h"
#include "MVSequenceBuilder.h"
#include "MVValueStorages.h"
#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

class MVMinMaxFilterEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVMinMaxFilterEnumeratorStorage(const MVValueSequenceEnumerator& inner, const MVValueSequence& filter)
        : m_inner(inner), m_filter(filter)
    {
    }
    bool MoveNext() override { return m_inner.MoveNext(); }
    MVValue Current() const override { return m_filter.GetFilter()->LimitValue(m_inner.Current()); }
    std::string Id() const override { return m_inner.Id(); }

private:
    MVValueSequenceEnumerator m_inner;
    MVMinMaxFilter m_filter;
};

// Signed 64-bit remainder with the dividend's sign, computed without
// overflow for every pair of operands.
long long Rem(long long a, long long b)
{
    if (b == -1) return 0;
    return a % b;
}

long long Wrapped(unsigned long long v)
{
    return static_cast<long long>(v);
}

}  // namespace

MVMinMaxFilterStorage::MVMinMaxFilterStorage(const MVValueSequence& inner, const MVValue& min, const MVValue& max,
                                             bool rollover)
    : m_inner(inner), m_min(min), m_max(max), m_rollover(rollover)
{
    const int length = inner.GetValueLength();
    m_minReading = GetAsInt64(min, length);
    m_maxReading = GetAsInt64(max, length);
    m_rangeSize = Wrapped(static_cast<unsigned long long>(m_maxReading) + 1 -
                          static_cast<unsigned long long>(m_minReading));
    if (max.LessThanOrEqual(min)) throw MVError("min value must be less then max value");
}

long long MVMinMaxFilterStorage::GetAsInt64(const MVValue& value, int length)
{
    if (length > 32) return static_cast<long long>(value.GetAsUint64());
    return static_cast<long long>(static_cast<int>(value.GetAsUint32()));
}

MVValue MVMinMaxFilterStorage::LimitValue(const MVValue& v) const
{
    if (v.GetMultiValueType() != MVValueConstants::kOrdinary) return v;
    if (!v.LessThan(m_min) && !m_max.LessThan(v)) return v;
    if (!m_rollover) {
        // The bound nearer to v when the value space is a circle.
        const MVValue d1 = v.Subtract(v).Subtract(v).Add(m_min);
        const MVValue d2 = v.Subtract(m_max);
        return d1.LessThan(d2) ? m_min : m_max;
    }
    const int length = m_inner.GetValueLength();
    const long long x = GetAsInt64(v, length);
    const unsigned long long ux = static_cast<unsigned long long>(x);
    const unsigned long long umin = static_cast<unsigned long long>(m_minReading);
    const unsigned long long umax = static_cast<unsigned long long>(m_maxReading);
    long long y;
    if (x > m_maxReading)
        y = Wrapped(umin + static_cast<unsigned long long>(Rem(Wrapped(ux - umin), m_rangeSize)));
    else if (x < m_minReading)
        y = Wrapped(umax - static_cast<unsigned long long>(Rem(Wrapped(umin - 1 - ux), m_rangeSize)));
    else
        return v;
    if (length > 32) return MVValue(static_cast<unsigned long long>(y), length);
    return MVValue(static_cast<unsigned int>(y));
}

// Bounds of another kind than the width's (a 32-bit filter walked as 64-bit
// numbers) would refuse the comparison; bounds of no integer kind take the
// width's own kind.
namespace {
template <typename T>
MVValue LikeBounds(const MVValue& bound, const T& v, MVValue (*fallback)(const T&))
{
    const MValueStorageBase* k = bound.GetStorage();
    const MVUtils::CompositeUInt<unsigned long long> wide(v);
    if (dynamic_cast<const MVInt32*>(k)) return MVValue::CreateInt32Value(static_cast<unsigned int>(wide.low));
    if (dynamic_cast<const MVInt48*>(k)) return MVValue::CreateInt48Value(wide.low);
    if (dynamic_cast<const MVInt64*>(k)) return MVValue::CreateInt64Value(wide.low);
    if (dynamic_cast<const MVInt128*>(k)) return MVValue::CreateInt128Value(wide);
    return fallback(v);
}
MVValue Int32Of(const unsigned int& v)
{
    return MVValue::CreateInt32Value(v);
}
MVValue Int64Of(const unsigned long long& v)
{
    return MVValue::CreateInt64Value(v);
}
MVValue Int128Of(const MVUtils::CompositeUInt<unsigned long long>& v)
{
    return MVValue::CreateInt128Value(v);
}
}  // namespace

MVValue MVMinMaxFilterStorage::ValueLikeBounds(unsigned int v) const
{
    return LikeBounds<unsigned int>(m_min, v, Int32Of);
}

MVValue MVMinMaxFilterStorage::ValueLikeBounds(unsigned long long v) const
{
    return LikeBounds<unsigned long long>(m_min, v, Int64Of);
}

MVValue MVMinMaxFilterStorage::ValueLikeBounds(const UInt128& v) const
{
    return LikeBounds<UInt128>(m_min, v, Int128Of);
}

void MVMinMaxFilterStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("minmax");
    if (m_rollover) writer.WriteAttributeString("rollover", "1");
    const MultiValueFormat format = GetValueFormat();
    MVXml::WriteNamedValue(writer, "minValue", m_min.Format(format));
    MVXml::WriteNamedValue(writer, "maxValue", m_max.Format(format));
    MVXml::WriteToXml(m_inner, writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVMinMaxFilterStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVMinMaxFilterEnumeratorStorage(m_inner.GetEnumerator(), self));
}

MVValueSequenceEnumerator MVMinMaxFilterStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                               MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(
        new MVMinMaxFilterEnumeratorStorage(m_inner.GetEnumerator(first, count), self));
}

MVINDEX MVMinMaxFilterStorage::Walk(bool inside, MVINDEX position, const MVValue& low, const MVValue& high) const
{
    const MVINDEX count = GetCount();
    if (position >= count) return 0;
    MVValueSequenceEnumerator e = m_inner.GetEnumerator(position, count - position);
    MVINDEX n = 0;
    while (e.MoveNext()) {
        const MVValue v = LimitValue(e.Current());
        const bool in = !v.LessThan(low) && !high.LessThan(v);
        if (in != inside) break;
        ++n;
    }
    return n;
}

MVValueSequence MVMinMaxFilterStorage::CreateNoMinMaxSequence(MVINDEX start, MVINDEX count) const
{
    MVSequenceBuilder builder(GetValueFormat(), GetValueLength(), MVSequenceBuilderConsts::kIdModeKeep);
    const MVINDEX end = start + count;
    MVINDEX p = start;
    while (p < end) {
        MVINDEX c = m_inner.GetCountInValueRange(p, m_min, m_max);
        if (c != 0) {
            if (c > end - p) c = end - p;
            builder.Add(m_inner.Limit(p, c));
            p += c;
            if (p == end) break;
        }
        const MVINDEX before = p;
        MVValueSequenceEnumerator e = m_inner.GetEnumerator(p, end - p);
        while (e.MoveNext()) {
            const MVValue raw = e.Current();
            const MVValue v = LimitValue(raw);
            builder.Add(v, e.Id());
            ++p;
            if (v.Equals(raw)) break;
        }
        if (p == before) break;  // an inner sequence that yields nothing more
    }
    return builder.Get();
}

MVValueSequence MVMinMaxFilterStorage::Wrap(const MVValueSequence& inner) const
{
    return MVMinMaxFilter(inner, m_min, m_max, m_rollover);
}

MVValueSequence MVMinMaxFilterStorage::RemapId(const MVValueSequence&, void* context, RemapIdCallback f) const
{
    return Wrap(m_inner.RemapId(context, f));
}

// An inner sequence that cannot turn ids into values answers with the bad
// sequence, and so does the filter.
MVValueSequence MVMinMaxFilterStorage::RemapIdToValue(const MVValueSequence&, void* context,
                                                      RemapIdToValueCallback f) const
{
    MVValueSequence r = m_inner.RemapIdToValue(context, f);
    if (!r.IsInit()) return MVValueSequence();
    return Wrap(r);
}

MVValueSequence MVMinMaxFilterStorage::LimitToTop(MVINDEX count) const
{
    MVValueSequence r = m_inner.LimitToTop(count);
    return r.IsInit() ? Wrap(r) : r;
}

MVValueSequence MVMinMaxFilterStorage::LimitToBottom(MVINDEX position) const
{
    MVValueSequence r = m_inner.LimitToBottom(position);
    return r.IsInit() ? Wrap(r) : r;
}

MVValueSequence MVMinMaxFilterStorage::Limit(MVINDEX first, MVINDEX count) const
{
    MVValueSequence r = m_inner.Limit(first, count);
    return r.IsInit() ? Wrap(r) : r;
}

void MVMinMaxFilterStorage::SplitMultiValue(std::vector<MVValueSequence>&, const std::string&) const
{
    throw MVError("MVMinMaxFilterStorage::SplitMultiValue not implemented");
}

bool MVMinMaxFilterStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    MVMinMaxFilter filter(other);
    if (const MVMinMaxFilterStorage* o = filter.GetFilter()) {
        if (!m_min.Equals(o->m_min) || !m_max.Equals(o->m_max) || m_rollover != o->m_rollover) return false;
        return m_inner.Equals(o->m_inner);
    }
    if (GetCount() != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

MVValueSequence MVMinMaxFilterStorage::Add(MVValue value) const
{
    return CreateNoMinMaxSequence(0, GetCount()).Add(value);
}

}  // namespace MVInternals

MVMinMaxFilter::MVMinMaxFilter(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVMinMaxFilterStorage*>(s.GetStorage()))
        static_cast<MVValueSequence&>(*this) = s;
}

MVMinMaxFilter::MVMinMaxFilter(const MVValueSequence& inner, const MVValue& min, const MVValue& max, bool rollover)
{
    MVValueSequence made = MVValueSequence::Adopt(new MVInternals::MVMinMaxFilterStorage(inner, min, max, rollover));
    if (static_cast<const MVInternals::MVMinMaxFilterStorage*>(made.GetStorage())->GetRangeSize() == 0) return;
    static_cast<MVValueSequence&>(*this) = made;
}
