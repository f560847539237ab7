// Id maps.
#include "MVIdMap.h"

#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

// Walks the values and the ids in step, so that Current and Id speak of the same position. The
// window is taken as given: keeping first and remaining inside the map is up to the caller.
class MVIdMapEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVIdMapEnumeratorStorage(const MVValueSequence& map, MVINDEX first, MVINDEX remaining)
        : m_map(map), m_first(first), m_remaining(remaining)
    {
    }
    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        // Both inner enumerators are opened on the first move, and the state of m_values doubles
        // as the mark that this has happened.
        if (!m_values.IsInit()) {
            const MVIdMapStorage* m = m_map.GetIdMap();
            m_values = m->GetValues().GetEnumerator(m_first, m_remaining);
            m_ids = m->GetIds().GetEnumerator(m_first, m_remaining);
        }
        // The results of the two moves are not looked at. m_remaining alone ends the walk, so ids
        // that run out early do not shorten it.
        m_values.MoveNext();
        m_ids.MoveNext();
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_values.Current(); }
    std::string Id() const override { return m_ids.Id(); }

private:
    MVIdMap m_map;
    MVINDEX m_first;
    MVINDEX m_remaining;
    MVValueSequenceEnumerator m_values;
    MVValueSequenceEnumerator m_ids;
};

}  // namespace

void MVIdMapStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("idmap");
    writer.WriteStartElement("values");
    m_values.WriteToXml(writer);
    writer.WriteEndElement();
    writer.WriteStartElement("ids");
    m_ids.WriteToXml(writer);
    writer.WriteEndElement();
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVIdMapStorage::GetEnumerator(const MVValueSequence& self) const
{
    // The length comes from the values, since they define the count of the map; the ids may be
    // shorter.
    return MVValueSequenceEnumerator::Adopt(new MVIdMapEnumeratorStorage(self, 0, m_values.GetCount()));
}

MVValueSequenceEnumerator MVIdMapStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                        MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVIdMapEnumeratorStorage(self, first, count));
}

// The ids sequence may end before the values do; its runs are not allowed to
// reach past the map.
MVINDEX MVIdMapStorage::GetCountBeforeNextId(MVINDEX position) const
{
    const MVINDEX n = GetCount();
    // Past the end there is no run, and the early answer keeps n - position below at 1 or more.
    if (position >= n) return 0;
    MVINDEX r = m_ids.GetCountBeforeNextId(position);
    // With 10 values, position 7 and an id run of 5, the answer is 3.
    return r < n - position ? r : n - position;
}

// Only the values are handed on for remapping. The ids stay as they are, and the map itself is not
// passed to f here. When the values come back with the same storage, self is returned and no new
// map is made.
MVValueSequence MVIdMapStorage::RemapSequences(const MVValueSequence& self, void* context,
                                               RemapSequenceCallback f) const
{
    MVValueSequence r = m_values.RemapSequences(context, f);
    if (r.SameStorage(m_values)) return self;
    return MVIdMap(r, m_ids);
}

// Values and ids are paired by position, so both get the same cut. The values decide whether it is
// possible: if they refuse it, the bad sequence is returned instead of a map around nothing. The
// two methods below work the same way.
MVValueSequence MVIdMapStorage::LimitToTop(MVINDEX count) const
{
    MVValueSequence values = m_values.LimitToTop(count);
    if (!values.IsInit()) return MVValueSequence();
    return MVIdMap(values, m_ids.LimitToTop(count));
}

MVValueSequence MVIdMapStorage::LimitToBottom(MVINDEX position) const
{
    MVValueSequence values = m_values.LimitToBottom(position);
    if (!values.IsInit()) return MVValueSequence();
    return MVIdMap(values, m_ids.LimitToBottom(position));
}

MVValueSequence MVIdMapStorage::Limit(MVINDEX first, MVINDEX count) const
{
    MVValueSequence values = m_values.Limit(first, count);
    if (!values.IsInit()) return MVValueSequence();
    return MVIdMap(values, m_ids.Limit(first, count));
}

bool MVIdMapStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    // Count, format and length are cheap to compare and rule out most unequal pairs before the
    // walk over the positions.
    if (GetCount() != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    return EqualsByEnumeration(self, other, true);
}

MVValueSequence MVIdMapStorage::Add(MVValue value) const
{
    return MVIdMap(m_values.Add(value), m_ids);
}

}  // namespace MVInternals

MVIdMap::MVIdMap(const MVValueSequence& values, const MVValueSequence& ids)
{
    static_cast<MVValueSequence&>(*this) = MVValueSequence::Adopt(new MVInternals::MVIdMapStorage(values, ids));
}

// Works as a checked cast: a sequence with another kind of storage, or with none, leaves this map
// uninitialised, which callers can test.
MVIdMap::MVIdMap(const MVValueSequence& s)
{
    if (dynamic_cast<const MVInternals::MVIdMapStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}
