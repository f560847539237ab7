#include "eRSVPFlowDescriptors.h"

#include <utility>

#include "eRSVPMessage.h"

namespace ERSVP {

namespace {

// The objects of one sender, by their positions in a sequence of objects
// (-1: none), and its S2L sub-LSPs: `subLspCount` pairs of the groups'
// list from `firstSubLsp`.
struct FlowGroup {
    int flowSpec;
    int filterSpec;
    int label;
    int recordRoute;
    int firstSubLsp;
    int subLspCount;
};

// The senders of a flow descriptor in wire order. The usual few stay in
// place, with no allocation; the S2L sub-LSPs of all of them (S2L_SUB_LSP,
// SRRO) lie in one list, each sender's together.
class FlowGroups {
public:
    FlowGroups() = default;
    FlowGroups(const FlowGroups&) = delete;
    FlowGroups& operator=(const FlowGroups&) = delete;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const FlowGroup& operator[](std::size_t i) const { return i < kInline ? m_inline[i] : m_more[i - kInline]; }
    FlowGroup& operator[](std::size_t i) { return i < kInline ? m_inline[i] : m_more[i - kInline]; }

    // A new sender opened by the FILTER_SPEC at `filterSpec`; it stays
    // where it is until the next one is added.
    FlowGroup& Add(int filterSpec, int flowSpec)
    {
        const FlowGroup group{flowSpec, filterSpec, -1, -1, static_cast<int>(m_subLsps.size()), 0};
        if (m_count < kInline) {
            m_inline[m_count] = group;
            return m_inline[m_count++];
        }
        ++m_count;
        return m_more.emplace_back(group);
    }
    void AddSubLsp(FlowGroup& current, int s2l)
    {
        m_subLsps.emplace_back(s2l, -1);
        ++current.subLspCount;
    }
    // The last S2L sub-LSP of the sender, null when it has none.
    std::pair<int, int>* LastSubLsp(const FlowGroup& current)
    {
        if (current.subLspCount == 0) return nullptr;
        return &m_subLsps[static_cast<std::size_t>(current.firstSubLsp + current.subLspCount - 1)];
    }
    const std::pair<int, int>& SubLsp(const FlowGroup& group, int n) const
    {
        return m_subLsps[static_cast<std::size_t>(group.firstSubLsp + n)];
    }

private:
    static constexpr std::size_t kInline = 8;
    FlowGroup m_inline[kInline];
    std::vector<FlowGroup> m_more;
    std::vector<std::pair<int, int>> m_subLsps;
    std::size_t m_count = 0;
};

struct FlowItem {
    uint8_t classNum;  // 0 for an object no flow descriptor holds
    uint8_t cType;
};

// Pairs by wire order: a FILTER_SPEC opens a sender and takes the FLOWSPEC
// before it and the LABEL, RECORD_ROUTE and S2L sub-LSPs behind it. `itemAt`
// gives the n-th of `count` items.
template <class ItemAt>
void GroupFlowItems(int count, ItemAt itemAt, FlowGroups& groups)
{
    int pendingFlowSpec = -1;
    bool p2mp = false;
    FlowGroup* current = nullptr;  // the sender opened last
    for (int i = 0; i < count; ++i) {
        const FlowItem item = itemAt(i);
        switch (item.classNum) {
        case kClassFlowSpec:
            if (pendingFlowSpec < 0) pendingFlowSpec = i;
            break;
        case kClassFilterSpec:
            current = &groups.Add(i, pendingFlowSpec);
            pendingFlowSpec = -1;
            p2mp = ObjFilterSpec::IsP2MPCType(item.cType);
            break;
        case kClassLabel:
            if (current != nullptr && current->label < 0) current->label = i;
            break;
        case kClassRecordRoute:
            if (current != nullptr && current->recordRoute < 0) current->recordRoute = i;
            break;
        case kClassS2LSubLsp:
            if (current != nullptr && p2mp) groups.AddSubLsp(*current, i);
            break;
        case kClassP2MPSecondaryRecordRoute:
            if (current != nullptr) {
                std::pair<int, int>* last = groups.LastSubLsp(*current);
                if (last != nullptr && last->second < 0) last->second = i;
            }
            break;
        default:
            break;
        }
    }
}

// The class a flow descriptor takes the object as, 0 for none.
uint8_t FlowObjectClass(const Object* object)
{
    const uint8_t classNum = object->GetClass();
    switch (classNum) {
    case kClassFlowSpec:
        return dynamic_cast<const ObjFlowSpec*>(object) != nullptr ? classNum : 0;
    case kClassFilterSpec:
        return dynamic_cast<const ObjFilterSpec*>(object) != nullptr ? classNum : 0;
    case kClassLabel:
        return dynamic_cast<const ObjLabel*>(object) != nullptr ? classNum : 0;
    case kClassRecordRoute:
        return dynamic_cast<const ObjRecordRoute*>(object) != nullptr ? classNum : 0;
    case kClassS2LSubLsp:
        return dynamic_cast<const ObjS2LSubLsp*>(object) != nullptr ? classNum : 0;
    case kClassP2MPSecondaryRecordRoute:
        return dynamic_cast<const ObjP2MPSRRO*>(object) != nullptr ? classNum : 0;
    default:
        return 0;
    }
}

template <class T>
std::unique_ptr<T> As(std::unique_ptr<Object> object)
{
    auto* typed = dynamic_cast<T*>(object.get());
    if (typed == nullptr) return nullptr;
    object.release();
    return std::unique_ptr<T>(typed);
}

// The slot decodes the record straight into itself; a null record empties it.
template <class Slot>
void HoldRecord(Slot& slot, const EmProto_EBlob& rawBody, const IndexRecord* record)
{
    if (record == nullptr) {
        slot.reset();
    } else {
        HoldIndexed(slot, rawBody, *record);
    }
}

// Fills an entry with the group's objects, each fetched by its position.
template <class Fetch>
void FillEntry(FilterSpecDescriptor& entry, const FlowGroups& groups, const FlowGroup& group, bool withFlowSpec,
               Fetch&& fetch)
{
    if constexpr (requires { fetch.Record(0); }) {
        // Objects of a received message's index go straight into the entry.
        if (withFlowSpec && group.flowSpec >= 0) entry.AdoptFlowSpec(fetch.RawBody(), fetch.Record(group.flowSpec));
        entry.Adopt(fetch.RawBody(), fetch.Record(group.filterSpec), fetch.Record(group.label),
                    fetch.Record(group.recordRoute));
    } else {
        if (withFlowSpec && group.flowSpec >= 0) entry.AdoptFlowSpec(As<ObjFlowSpec>(fetch(group.flowSpec)));
        entry.Adopt(As<ObjFilterSpec>(fetch(group.filterSpec)), As<ObjLabel>(fetch(group.label)),
                    As<ObjRecordRoute>(fetch(group.recordRoute)));
    }
    for (int n = 0; n < group.subLspCount; ++n) {
        const auto& [s2l, srro] = groups.SubLsp(group, n);
        S2LSubLspFlowDescriptor d;
        d.Adopt(As<ObjS2LSubLsp>(fetch(s2l)), As<ObjP2MPSRRO>(fetch(srro)));
        if (d.GetS2LSubLsp() != nullptr) entry.AddS2LSubLspFlowDescriptor(d);
    }
}

// The senders of a received message's index, decoded.
struct IndexSource {
    const ObjectIndex& index;
    const EmProto_EBlob& rawBody;

    void Groups(FlowGroups& groups) const
    {
        GroupFlowItems(
            static_cast<int>(index.size()),
            [this](int i) {
                const IndexRecord& r = index[static_cast<size_t>(i)];
                return FlowItem{r.classNum, r.cType};
            },
            groups);
    }
    std::unique_ptr<Object> operator()(int pos) const
    {
        return pos < 0 ? nullptr : Object::DecodeIndexed(rawBody, index[static_cast<size_t>(pos)]);
    }
    const IndexRecord* Record(int pos) const { return pos < 0 ? nullptr : &index[static_cast<size_t>(pos)]; }
    const EmProto_EBlob& RawBody() const { return rawBody; }
};

// The senders of a decoded object list; what is fetched leaves the list.
class ListSource {
public:
    explicit ListSource(ObjectList& list) : m_list(list) {}
    ~ListSource() { std::erase(m_list, nullptr); }
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    void Groups(FlowGroups& groups) const
    {
        std::vector<FlowItem> items;
        for (const auto& object : m_list) items.push_back({FlowObjectClass(object.get()), object->GetCType()});
        GroupFlowItems(
            static_cast<int>(items.size()), [&items](int i) { return items[static_cast<size_t>(i)]; }, groups);
    }
    // Positions stay those of Groups until the source goes.
    std::unique_ptr<Object> operator()(int pos)
    {
        return pos < 0 ? nullptr : std::move(m_list[static_cast<size_t>(pos)]);
    }

private:
    ObjectList& m_list;
};

}  // namespace

// --- S2L sub-LSP flow descriptors --------------------------------------------------------------

S2LSubLspFlowDescriptor& S2LSubLspFlowDescriptor::operator=(const S2LSubLspFlowDescriptor& other)
{
    if (this != &other) {
        ObjS2LSubLsp::AssignCopy(m_s2l, other.m_s2l.get());
        SetSecondaryRecordRoute(other.m_srro.get());
    }
    return *this;
}

void S2LSubLspFlowDescriptor::SetSecondaryRecordRoute(const ObjExplicitRoute* route)
{
    m_srro.reset(route != nullptr ? new ObjP2MPSRRO(*route) : nullptr);
}

void S2LSubLspFlowDescriptor::Adopt(std::unique_ptr<ObjS2LSubLsp> s2l, std::unique_ptr<ObjP2MPSRRO> srro)
{
    m_s2l = std::move(s2l);
    m_srro = std::move(srro);
}

bool S2LSubLspFlowDescriptor::GetObjects(ObjectRefs& list) const
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool S2LSubLspFlowDescriptor::SetObjects(ObjectList& list)
{
    const bool s2l = TakeFirstOf(m_s2l, list);
    const bool srro = TakeFirstOf(m_srro, list);
    return s2l && srro;
}

void S2LSubLspFlowDescriptor::Clear()
{
    m_s2l.reset();
    m_srro.reset();
}

void S2LSubLspFlowDescriptorList::Attach(const ObjectIndex* index, const EmProto_EBlob* rawBody)
{
    m_index = index;
    m_rawBody = rawBody;
}

unsigned S2LSubLspFlowDescriptorList::GetEntry(unsigned n, const S2LSubLspFlowDescriptor*& out) const
{
    out = n < m_entries.size() ? &m_entries[n] : nullptr;
    return out != nullptr ? 0 : n + 1 - Size();
}

bool S2LSubLspFlowDescriptorList::GetObjects(ObjectRefs& list) const
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool S2LSubLspFlowDescriptorList::SetObjects(ObjectList& list)
{
    m_entries.clear();
    for (auto it = list.begin(); it != list.end();) {
        if (dynamic_cast<ObjS2LSubLsp*>(it->get()) == nullptr) {
            ++it;
            continue;
        }
        std::unique_ptr<ObjS2LSubLsp> s2l;
        it = MoveOutAs(s2l, list, it);
        std::unique_ptr<ObjP2MPSRRO> srro;
        if (it != list.end() && dynamic_cast<ObjP2MPSRRO*>(it->get()) != nullptr) it = MoveOutAs(srro, list, it);
        S2LSubLspFlowDescriptor d;
        d.Adopt(std::move(s2l), std::move(srro));
        m_entries.push_back(std::move(d));
    }
    return true;
}

void S2LSubLspFlowDescriptorList::AssignCopy(std::unique_ptr<S2LSubLspFlowDescriptorList>& slot,
                                             const S2LSubLspFlowDescriptorList* list)
{
    AssignCopyOf(slot, list);
}

// --- one sender ------------------------------------------------------------------------------------

FilterSpecDescriptor& FilterSpecDescriptor::operator=(const FilterSpecDescriptor& other)
{
    if (this != &other) {
        ObjFilterSpec::AssignCopy(m_filterSpec, other.m_filterSpec.get());
        ObjLabel::AssignCopy(m_label, other.m_label.get());
        ObjRecordRoute::AssignCopy(m_recordRoute, other.m_recordRoute.get());
        m_subLsps = other.m_subLsps;
    }
    return *this;
}

void FilterSpecDescriptor::SetFilterSpec(const ObjFilterSpec& object)
{
    ObjFilterSpec::AssignCopy(m_filterSpec, &object);
}

const S2LSubLspFlowDescriptor* FilterSpecDescriptor::GetS2LSubLspFlowDescriptor(unsigned n) const
{
    const S2LSubLspFlowDescriptor* out = nullptr;
    m_subLsps.GetEntry(n, out);
    return out;
}

void FilterSpecDescriptor::AddS2LEntriesFromPath(const S2LSubLspDescriptorList& path,
                                                 const SubLspRecordRouteSource& source)
{
    for (const S2LSubLspDescriptor& descriptor : path.GetDescriptors()) {
        const ObjS2LSubLsp* s2l = descriptor.GetS2LSubLsp();
        if (s2l == nullptr) continue;
        S2LSubLspFlowDescriptor d;
        d.SetS2LSubLsp(*s2l);
        if (source) {
            if (std::unique_ptr<ObjP2MPSRRO> srro = source(s2l->GetDestination())) d.SetSecondaryRecordRoute(srro.get());
        }
        m_subLsps.Append(std::move(d));
    }
}

[[gnu::flatten]] bool FilterSpecDescriptor::GetObjects(ObjectRefs& list) const
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

void FilterSpecDescriptor::Reset()
{
    EmptyAll(m_filterSpec, m_label, m_recordRoute, m_subLsps);
}

void FilterSpecDescriptor::Adopt(std::unique_ptr<ObjFilterSpec> filter, std::unique_ptr<ObjLabel> label,
                                 std::unique_ptr<ObjRecordRoute> route)
{
    m_filterSpec.reset(filter.release());
    m_label.reset(label.release());
    m_recordRoute.reset(route.release());
}

void FilterSpecDescriptor::Adopt(const EmProto_EBlob& rawBody, const IndexRecord* filter, const IndexRecord* label,
                                 const IndexRecord* route)
{
    HoldRecord(m_filterSpec, rawBody, filter);
    HoldRecord(m_label, rawBody, label);
    HoldRecord(m_recordRoute, rawBody, route);
}

// --- WF ------------------------------------------------------------------------------------------

WFFlowDescriptor& WFFlowDescriptor::operator=(const WFFlowDescriptor& other)
{
    if (this != &other) AssignBase(other);
    return *this;
}

void WFFlowDescriptor::AssignBase(const WFFlowDescriptor& other)
{
    ObjFlowSpec::AssignClone(m_flowSpec, other.m_flowSpec.get());
    m_index = other.m_index;
    m_rawBody = other.m_rawBody;
    m_lazy = other.m_lazy;
}

[[gnu::flatten]] bool WFFlowDescriptor::GetObjects(ObjectRefs& list)
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool WFFlowDescriptor::SetObjects(ObjectList& list)
{
    return ObjFlowSpec::TakeFirst(m_flowSpec, list);
}

bool WFFlowDescriptor::CopyFrom(const WFFlowDescriptor* other)
{
    return CopyFromSame(*this, other);
}

bool WFFlowDescriptor::Validate()
{
    return m_lazy && m_index != nullptr && Message::IndexHasClass(kClassFlowSpec, *m_index);
}

void WFFlowDescriptor::SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody)
{
    m_index = index;
    m_rawBody = rawBody;
    m_lazy = true;
}

ObjFlowSpec* WFFlowDescriptor::GetFlowSpec()
{
    if (!m_lazy) return m_flowSpec.get();
    return HoldFromIndex(m_index, m_rawBody, kClassFlowSpec, m_flowSpec);
}

ObjControlledLoadFlowSpec* WFFlowDescriptor::GetControlledLoadFlowSpec()
{
    return dynamic_cast<ObjControlledLoadFlowSpec*>(GetFlowSpec());
}

ObjGuaranteedServiceFlowSpec* WFFlowDescriptor::GetGuaranteedServiceFlowSpec()
{
    return dynamic_cast<ObjGuaranteedServiceFlowSpec*>(GetFlowSpec());
}

ObjCoSFlowSpec* WFFlowDescriptor::GetCoSFlowSpec()
{
    return dynamic_cast<ObjCoSFlowSpec*>(GetFlowSpec());
}

int WFFlowDescriptor::ForStyleKind(const ObjStyle* style)
{
    return ForStyleCode(style != nullptr ? style->GetStyle() : 0);
}

int WFFlowDescriptor::ForStyleCode(uint8_t style)
{
    switch (style) {
    case ObjStyle::kStyleWF:
        return kKindWF;
    case ObjStyle::kStyleSE:
        return kKindSE;
    case ObjStyle::kStyleFF:
        return kKindFF;
    default:
        return 0;
    }
}

std::unique_ptr<WFFlowDescriptor> WFFlowDescriptor::ForStyle(const ObjStyle* style)
{
    switch (style != nullptr ? style->GetStyle() : 0) {
    case ObjStyle::kStyleWF:
        return std::make_unique<WFFlowDescriptor>();
    case ObjStyle::kStyleSE:
        return std::make_unique<SEFlowDescriptor>();
    case ObjStyle::kStyleFF:
        return std::make_unique<FFFlowDescriptor>();
    default:
        return nullptr;
    }
}

// --- SE ------------------------------------------------------------------------------------------

[[gnu::flatten]] bool SEFlowDescriptor::GetObjects(ObjectRefs& list)
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool SEFlowDescriptor::SetObjects(ObjectList& list)
{
    m_entries.clear();
    WFFlowDescriptor::SetObjects(list);
    ListSource source(list);
    FlowGroups groups;
    source.Groups(groups);
    m_entries.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) FillEntry(m_entries.emplace_back(), groups, groups[i], false, source);
    return true;
}

FilterSpecDescriptor* SEFlowDescriptor::GetEntry(unsigned n)
{
    if (m_entries.empty() && m_lazy && m_index != nullptr && m_rawBody != nullptr) {
        const IndexSource source{*m_index, *m_rawBody};
        FlowGroups groups;
        source.Groups(groups);
        // Entries are filled where they stay: growing the list would copy them.
        m_entries.reserve(groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            FillEntry(m_entries.emplace_back(), groups, groups[i], false, source);
        }
    }
    return n < m_entries.size() ? &m_entries[n] : nullptr;
}

unsigned SEFlowDescriptor::GetEntryCount()
{
    GetEntry(0);
    return static_cast<unsigned>(m_entries.size());
}

// --- FF ------------------------------------------------------------------------------------------

FFFlowDescriptor::SenderEntry& FFFlowDescriptor::SenderEntry::operator=(const SenderEntry& other)
{
    if (this != &other) {
        FilterSpecDescriptor::operator=(other);
        SetFlowSpec(other.m_flowSpec.get());
    }
    return *this;
}

bool FFFlowDescriptor::SenderEntry::AdoptFlowSpec(std::unique_ptr<ObjFlowSpec> flowSpec)
{
    m_flowSpec.reset(flowSpec.release());
    return true;
}

bool FFFlowDescriptor::SenderEntry::AdoptFlowSpec(const EmProto_EBlob& rawBody, const IndexRecord* record)
{
    HoldRecord(m_flowSpec, rawBody, record);
    return true;
}

[[gnu::flatten]] bool FFFlowDescriptor::SenderEntry::GetObjects(ObjectRefs& list) const
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

void FFFlowDescriptor::SenderEntry::Clear()
{
    Reset();
    m_flowSpec.reset();
}

[[gnu::flatten]] bool FFFlowDescriptor::GetObjects(ObjectRefs& list)
{
    return WalkObjects([&](Object* object) { list.push_back(object); });
}

bool FFFlowDescriptor::SetObjects(ObjectList& list)
{
    m_flowSpec.reset();
    m_first.Reset();
    m_entries.clear();
    m_entriesReceived = false;
    bool found = false;
    {
        ListSource source(list);
        FlowGroups groups;
        source.Groups(groups);
        if (!groups.empty()) m_entries.reserve(groups.size() - 1);
        for (size_t i = 0; i < groups.size(); ++i) {
            if (i == 0) {
                m_flowSpec.reset(As<ObjFlowSpec>(source(groups[0].flowSpec)).release());
                FillEntry(m_first, groups, groups[0], false, source);
                found = true;
            } else {
                FillEntry(m_entries.emplace_back(), groups, groups[i], true, source);
            }
        }
    }
    if (!m_flowSpec) WFFlowDescriptor::SetObjects(list);
    return found;
}

bool FFFlowDescriptor::Validate()
{
    return m_lazy && m_index != nullptr && Message::IndexHasClass(kClassFilterSpec, *m_index);
}

ObjFilterSpec* FFFlowDescriptor::GetFilterSpec()
{
    BuildEntries();
    return m_first.GetFilterSpec();
}

ObjLabel* FFFlowDescriptor::GetLabel()
{
    BuildEntries();
    return m_first.GetLabel();
}

ObjRecordRoute* FFFlowDescriptor::GetRecordRoute()
{
    BuildEntries();
    return m_first.GetRecordRoute();
}

unsigned FFFlowDescriptor::GetS2LEntry(unsigned n, const S2LSubLspFlowDescriptor*& out)
{
    BuildEntries();
    return m_first.GetS2LSubLspFlowDescriptors().GetEntry(n, out);
}

unsigned FFFlowDescriptor::GetEntry(unsigned n, const SenderEntry*& out)
{
    BuildEntries();
    out = n < m_entries.size() ? &m_entries[n] : nullptr;
    return out != nullptr ? 0 : n + 1 - static_cast<unsigned>(m_entries.size());
}

void FFFlowDescriptor::BuildEntries()
{
    if (m_firstBuilt || !m_lazy || m_index == nullptr || m_rawBody == nullptr) return;
    m_firstBuilt = true;
    const IndexSource source{*m_index, *m_rawBody};
    FlowGroups groups;
    source.Groups(groups);
    if (groups.empty()) return;
    if (m_first.GetFilterSpec() == nullptr) FillEntry(m_first, groups, groups[0], false, source);
    if (!m_entries.empty()) return;
    m_entries.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) FillEntry(m_entries.emplace_back(), groups, groups[i], true, source);
    m_entriesReceived = true;
}

}  // namespace ERSVP
