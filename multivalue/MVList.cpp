// Lists and the list builder.
#include "MVList.h"

#include "MVXmlWriter.h"

namespace MVInternals {

namespace {

// Walks the members one after another, keeping a single member enumerator open at a time. The
// starting member is looked up on the first move, not in the constructor.
class MVListEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    MVListEnumeratorStorage(const MVValueSequence& list, MVINDEX start, MVINDEX remaining)
        : m_list(list), m_start(start), m_remaining(remaining), m_next(0), m_opened(false)
    {
    }

    bool MoveNext() override
    {
        if (m_remaining == 0) return false;
        const std::vector<MVValueSequence>& members = m_list.GetList()->Members();
        if (!m_opened) {
            m_opened = true;
            MVINDEX local = m_start;
            while (m_next < members.size() && local > members[m_next].GetCount()) local -= members[m_next++].GetCount();
            if (m_next < members.size()) {
                const MVValueSequence& m = members[m_next];
                m_member = m.GetEnumerator(local, m.GetCount() - local);
                ++m_next;
            }
        }
        // A loop rather than a single step, because the next member may be empty too.
        while (!m_member.MoveNext()) {
            if (m_next >= members.size()) {
                // Clearing the rest makes later calls stop at the first test, even if the list was
                // asked for more values than its members hold.
                m_remaining = 0;
                return false;
            }
            const MVValueSequence& m = members[m_next++];
            m_member = m.GetEnumerator(0, m.GetCount());
        }
        --m_remaining;
        return true;
    }
    MVValue Current() const override { return m_member.Current(); }
    std::string Id() const override { return m_member.Id(); }

private:
    MVList m_list;
    MVINDEX m_start;
    MVINDEX m_remaining;
    // Index of the member to open next, one past the member that m_member is walking.
    size_t m_next;
    bool m_opened;
    MVValueSequenceEnumerator m_member;
};

MVValueSequence NewList(const std::vector<MVValueSequence>& members, MVINDEX count)
{
    return MVValueSequence::Adopt(new MVListStorage(members, count));
}

}  // namespace

// A count of 0 asks for the sum over the members. Callers that know the count pass it and save the
// additions; for a list that really is empty the sum is 0 as well.
MVListStorage::MVListStorage(const std::vector<MVValueSequence>& members, MVINDEX count)
    : m_members(members), m_count(count)
{
    if (m_count == 0)
        for (const MVValueSequence& m : m_members) m_count += m.GetCount();
}

// Turns a list position into a member and a position inside it by taking off the member counts in
// turn. With members of 3, 0 and 4, position 3 gives member 2 at 0: the strict comparison passes
// over empty members. On failure the two outputs are left unset, so callers must test the result
// first.
bool MVListStorage::Locate(MVINDEX position, size_t& member, MVINDEX& local) const
{
    for (size_t i = 0; i < m_members.size(); ++i) {
        MVINDEX n = m_members[i].GetCount();
        if (position < n) {
            member = i;
            local = position;
            return true;
        }
        position -= n;
    }
    return false;
}

MVValue MVListStorage::GetValue(MVINDEX position) const
{
    size_t i;
    MVINDEX local;
    if (!Locate(position, i, local)) return MVValue();
    return m_members[i].GetValue(local);
}

std::string MVListStorage::GetId(MVINDEX position) const
{
    size_t i;
    MVINDEX local;
    if (!Locate(position, i, local)) return std::string();
    return m_members[i].GetId(local);
}

void MVListStorage::WriteToXml(MVXml::MVXmlWriter& writer) const
{
    writer.WriteStartElement("list");
    for (const MVValueSequence& m : m_members) m.WriteToXml(writer);
    writer.WriteEndElement();
}

MVValueSequenceEnumerator MVListStorage::GetEnumerator(const MVValueSequence& self) const
{
    return MVValueSequenceEnumerator::Adopt(new MVListEnumeratorStorage(self, 0, m_count));
}

MVValueSequenceEnumerator MVListStorage::GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                       MVINDEX count) const
{
    return MVValueSequenceEnumerator::Adopt(new MVListEnumeratorStorage(self, first, count));
}

// Member by member: a run that reaches a member's end goes on into the next
// member where the continuation test allows it.
MVINDEX MVListStorage::Run(RunKind kind, MVINDEX position, const MVValue* low, const MVValue* high) const
{
    size_t i;
    MVINDEX q;
    if (!Locate(position, i, q)) return 0;
    std::string id;
    MVValueConstants::MultiValueType type = MVValueConstants::kOrdinary;
    // The id or type at the starting position is kept, since a later member can only tell how long
    // its own run is and not whether it continues this one.
    if (kind == kRunId) id = m_members[i].GetId(q);
    if (kind == kRunType) type = m_members[i].GetValue(q).GetMultiValueType();
    MVINDEX total = 0;
    for (;;) {
        const MVValueSequence& m = m_members[i];
        MVINDEX n = 0;
        switch (kind) {
        case kRunId: n = m.GetCountBeforeNextId(q); break;
        case kRunInRange: n = m.GetCountInValueRange(q, *low, *high); break;
        case kRunBeforeRange: n = m.GetCountBeforeValueRange(q, *low, *high); break;
        case kRunType: n = m.GetCountBeforeNextType(q); break;
        }
        total += n;
        // The run ended inside the member, so there is nothing to continue.
        if (q + n < m.GetCount()) return total;
        // Empty members hold no position: the run goes on past them.
        do {
            if (++i >= m_members.size()) return total;
        } while (m_members[i].GetCount() == 0);
        q = 0;
        // The range kinds need no such test: if the next member's first value breaks the run, its
        // own count is 0 and the loop returns the total unchanged.
        if (kind == kRunId && m_members[i].GetId(0) != id) return total;
        if (kind == kRunType && m_members[i].GetValue(0).GetMultiValueType() != type) return total;
    }
}

MVINDEX MVListStorage::GetCountBeforeNextId(MVINDEX position) const
{
    return Run(kRunId, position, nullptr, nullptr);
}
MVINDEX MVListStorage::GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
{
    return Run(kRunInRange, position, &low, &high);
}
MVINDEX MVListStorage::GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
{
    return Run(kRunBeforeRange, position, &low, &high);
}
MVINDEX MVListStorage::GetCountBeforeNextType(MVINDEX position) const
{
    return Run(kRunType, position, nullptr, nullptr);
}

MVValueSequence MVListStorage::RemapId(const MVValueSequence&, void* context, RemapIdCallback f) const
{
    std::vector<MVValueSequence> out;
    for (const MVValueSequence& m : m_members) out.push_back(m.RemapId(context, f));
    // The count is summed afresh, as a remapped member may have another length.
    return NewList(out, 0);
}

// Passes the request down to the members only; the list itself is not given to f here, unlike in
// RemapSequences.
MVValueSequence MVListStorage::RemapGeneratorSequences(const MVValueSequence&, void* context,
                                                       RemapSequenceCallback f) const
{
    std::vector<MVValueSequence> out;
    for (const MVValueSequence& m : m_members) out.push_back(m.RemapGeneratorSequences(context, f));
    return NewList(out, 0);
}

MVValueSequence MVListStorage::RemapSequences(const MVValueSequence&, void* context, RemapSequenceCallback f) const
{
    std::vector<MVValueSequence> out;
    for (const MVValueSequence& m : m_members) out.push_back(m.RemapSequences(context, f));
    // Members come first, so f sees a list that already holds their replacements, and what f
    // returns is the result.
    return f(context, NewList(out, 0));
}

// Finds the first and last member that the window touches, trims these two and shares the ones
// between. With members of 3, 4 and 5, start 2 and n 6, it takes 1 value from the first, all 4 of
// the second and 1 from the third.
MVValueSequence MVListStorage::Limit(MVINDEX start, MVINDEX n) const
{
    if (start + n < start || start + n > m_count) return Self();
    if (n == 0) return MVList();
    size_t first = 0;
    MVINDEX s = start;
    while (first < m_members.size() && s >= m_members[first].GetCount()) s -= m_members[first++].GetCount();
    size_t last = first;
    MVINDEX r = n;
    for (;;) {
        // Only the first member has s positions cut off in front. When the loop ends, r is what is
        // still wanted from the last member.
        MVINDEX offers = m_members[last].GetCount() - (last == first ? s : 0);
        if (offers >= r || last + 1 >= m_members.size()) break;
        r -= offers;
        ++last;
    }
    // A window inside one member needs no list around it, and a member that is covered completely
    // is returned as it is.
    if (first == last) {
        const MVValueSequence& m = m_members[first];
        if (s == 0 && r == m.GetCount()) return m;
        return m.Limit(s, r);
    }
    std::vector<MVValueSequence> out(m_members.begin() + std::ptrdiff_t(first),
                                     m_members.begin() + std::ptrdiff_t(last + 1));
    if (s != 0) out.front() = m_members[first].LimitToBottom(s);
    if (m_members[last].GetCount() != r) out.back() = m_members[last].LimitToTop(r);
    // n cannot be 0 here, so the constructor takes it as the count and does not sum the members.
    return NewList(out, n);
}

// Cuts beyond the count are refused with the bad sequence.
MVValueSequence MVListStorage::LimitToTop(MVINDEX n) const
{
    if (n == m_count) return Self();
    if (n > m_count) return MVValueSequence();
    if (n == 0) return MVList();
    std::vector<MVValueSequence> out;
    MVINDEX k = n;
    for (const MVValueSequence& m : m_members) {
        // The member in which the cut falls is trimmed and the ones before it are taken whole:
        // with members of 3 and 4, a cut at 5 takes the first and 2 values of the second.
        if (k <= m.GetCount()) {
            out.push_back(m.LimitToTop(k));
            break;
        }
        out.push_back(m);
        k -= m.GetCount();
    }
    if (out.size() == 1) return out.front();
    return NewList(out, n);
}

MVValueSequence MVListStorage::LimitToBottom(MVINDEX n) const
{
    if (n == 0) return Self();
    if (n > m_count) return MVValueSequence();
    if (n == m_count) return MVList();
    std::vector<MVValueSequence> out;
    MVINDEX k = n;
    size_t i = 0;
    for (; i < m_members.size(); ++i) {
        // Strictly less, so a cut at a boundary starts with the next member instead of an empty
        // remainder. As n is below the count here, some member satisfies this and i stays valid
        // for the loop that follows.
        if (k < m_members[i].GetCount()) {
            out.push_back(m_members[i].LimitToBottom(k));
            break;
        }
        k -= m_members[i].GetCount();
    }
    // Starts behind the member that was just trimmed.
    for (++i; i < m_members.size(); ++i) out.push_back(m_members[i]);
    if (out.size() == 1) return out.front();
    return NewList(out, m_count - n);
}

// The first member that holds values speaks for the list. Empty ones are passed over, as their
// format says nothing about the values; GetValueLength follows the same rule.
MVValueConstants::MultiValueFormat MVListStorage::GetValueFormat() const
{
    for (const MVValueSequence& m : m_members)
        if (m.GetCount() != 0) return m.GetValueFormat();
    return MVValueConstants::kUnknown;
}

int MVListStorage::GetValueLength() const
{
    for (const MVValueSequence& m : m_members)
        if (m.GetCount() != 0) return m.GetValueLength();
    return -1;
}

// Splits each member and joins the parts of equal index. Two members A and B with three parts each
// add A0 B0, A1 B1 and A2 B2 to out, so every result keeps the position order of the list.
void MVListStorage::SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
{
    if (m_members.empty()) return;
    std::vector<MVListBuilder> builders;
    for (size_t i = 0; i < m_members.size(); ++i) {
        std::vector<MVValueSequence> parts;
        m_members[i].SplitMultiValue(parts, lengths);
        // The first member fixes the number of results.
        if (i == 0) builders.resize(parts.size());
        // A later member with more parts than the first has nowhere to put them.
        for (size_t j = 0; j < parts.size() && j < builders.size(); ++j) builders[j].Add(parts[j]);
    }
    // Get returns a lone part without a list around it, so a list of one member yields the plain
    // parts.
    for (const MVListBuilder& b : builders) out.push_back(b.Get());
}

// Empty members take no part: there is no id on their side of a boundary.
int MVListStorage::GetUniqueIdCount() const
{
    int total = 0;
    const MVValueSequence* previous = nullptr;
    for (const MVValueSequence& m : m_members) {
        if (m.GetCount() == 0) continue;
        total += m.GetUniqueIdCount();
        if (previous && previous->GetId(previous->GetCount() - 1) == m.GetId(0)) --total;
        previous = &m;
    }
    return total;
}

// Removes needless nesting: a list of one becomes its member, and the contents of inner lists are
// put directly into the outer one.
MVValueSequence MVListStorage::Normalize(const MVValueSequence&) const
{
    if (m_members.size() == 1) return m_members.front().Normalize();
    MVListBuilder builder;
    for (const MVValueSequence& m : m_members) {
        // Normalized before the test, so a member that only becomes a list through this step is
        // spliced in as well.
        MVValueSequence n = m.Normalize();
        MVList asList(n);
        if (asList.IsInit())
            builder.AddListContents(asList);
        else
            builder.Add(n);
    }
    return builder.Get();
}

bool MVListStorage::Equals(const MVValueSequence& self, const MVValueSequence& other) const
{
    if (self.SameStorage(other)) return true;
    if (m_count != other.GetCount() || GetValueFormat() != other.GetValueFormat() ||
        GetValueLength() != other.GetValueLength())
        return false;
    MVList list(other);
    if (const MVListStorage* o = list.GetList()) {
        if (o->m_members.size() == m_members.size()) {
            bool pairwise = true;
            for (size_t i = 0; i < m_members.size(); ++i) {
                // Different cuts do not mean different values: members of 2 and 3 can equal
                // members of 3 and 2, so this case is left to the walk below.
                if (m_members[i].GetCount() != o->m_members[i].GetCount()) {
                    pairwise = false;
                    break;
                }
                // The counts agreed up to here, so both members cover the same positions and a
                // difference between them settles the answer.
                if (!m_members[i].Equals(o->m_members[i])) return false;
            }
            if (pairwise) return true;
        }
    }
    return EqualsByEnumeration(self, other, true);
}

// Each member must be constant in itself and agree with the first value of the list. The
// multivalue type is compared besides the value.
bool MVListStorage::IsConst() const
{
    if (m_members.empty()) return true;
    if (!m_members.front().IsConst()) return false;
    MVValue first = GetValue(0);
    for (size_t i = 1; i < m_members.size(); ++i) {
        const MVValueSequence& m = m_members[i];
        if (!m.IsConst()) return false;
        MVValue v = m.GetValue(0);
        if (v.GetMultiValueType() != first.GetMultiValueType() || !first.Equals(v)) return false;
    }
    return true;
}

MVValueSequence MVListStorage::Add(MVValue value) const
{
    MVListBuilder builder;
    for (const MVValueSequence& m : m_members) builder.Add(m.Add(value));
    return builder.Get();
}

}  // namespace MVInternals

// An empty list is an initialised sequence. This lets the cutting methods above tell an empty
// result from a refused cut, which is the bad sequence.
MVList::MVList()
{
    static_cast<MVValueSequence&>(*this) = MVInternals::NewList({}, 0);
}

// Takes over s only if it is a list and stays uninitialised otherwise; Normalize and Equals use
// this as their type test.
MVList::MVList(const MVValueSequence& s) : MVValueSequence()
{
    if (dynamic_cast<const MVInternals::MVListStorage*>(s.GetStorage())) static_cast<MVValueSequence&>(*this) = s;
}

void MVListBuilder::Add(const std::vector<MVValueSequence>& members)
{
    m_members.insert(m_members.end(), members.begin(), members.end());
}

// Adds the members one by one, so the list does not become a nested member. A sequence that has no
// list storage adds nothing.
void MVListBuilder::AddListContents(const MVList& list)
{
    if (const MVInternals::MVListStorage* l = list.GetList()) Add(l->Members());
}

// Replaces the member added last; in an empty builder it becomes the first one.
void MVListBuilder::SwapLast(const MVValueSequence& member)
{
    if (m_members.empty())
        m_members.push_back(member);
    else
        m_members.back() = member;
}

// The result need not be a list: a single member is returned bare. Callers that depend on a list
// use GetAsList, which wraps a single member too.
MVValueSequence MVListBuilder::Get() const
{
    if (m_members.size() == 1) return m_members.front();
    return GetAsList();
}

MVList MVListBuilder::GetAsList() const
{
    return MVList(MVInternals::NewList(m_members, 0));
}
