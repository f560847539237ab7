#include "eMCGMGroupRange.h"

#include <iterator>

#include "eArchive.h"
#include "eMCGMChild.h"
#include "eMCGMHost.h"
#include "eMCGMLists.h"

void EMCGMGroupRange::SetHost(const EmProto_eHal::ConfigComponent2* parent)
{
    StoreListParent(parent);
}

namespace {

// The 32-bit number of an IPv4 address.
uint32_t McgmIPv4Word(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

constexpr uint32_t kMcgmIPv4MulticastEnd = 0xF0000000;  // 240.0.0.0, the first address past 224/4

}  // namespace

EMCGMGroupRange::EMCGMGroupRange(std::unique_ptr<SourceListFactory> sources)
    : m_sourceFactory(sources ? std::move(sources) : EDefaultFactory<EMCGMSourceRangeList>::New()),
      m_sources(m_sourceFactory->Create())
{
    m_sources->SetParent(this);
}

EMCGMGroupRange::EMCGMGroupRange(const EMCGMGroupRange& other)
    : ConfigComponent2(other),
      m_sourceFactory(other.m_sourceFactory->CloneFactory()),
      m_sources(m_sourceFactory->Create())
{
    m_sources->SetParent(this);
    AssignRange(other);
}

EMCGMGroupRange& EMCGMGroupRange::operator=(const EMCGMGroupRange& other)
{
    if (&other != this) AssignRange(other);
    return *this;
}

EMCGMGroupRange::~EMCGMGroupRange() = default;

void EMCGMGroupRange::AssignRange(const EMCGMGroupRange& other)
{
    Fields().Assign(*this, other);
    m_sources->Assign(*other.m_sources);
    m_sources->SetParent(this);
}

const EmProto_eHal::ConfigFields<EMCGMGroupRange>& EMCGMGroupRange::Fields()
{
    using R = EMCGMGroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMCGMGroupRange::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMCGMGroupRange::ProcessEdit",
    };
    // Archived values are kept as they were written: only edits and the
    // setters limit them. UpdateRequired is the link request's note, never
    // archived.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_sourcesPerRecord>("SourcesPerRecord")
            .Archived(2)
            .Edit(kFieldSourcesPerRecord)
            .Clamp(kPerFrameRule),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("Enabled").Archived(1),
        F::Member<&R::m_packingFlag>("PackingFlag").Archived(1).Edit(kFieldPackingFlag),
        F::Member<&R::m_groupFrom>("GroupFrom").Setter<&R::SetGroupFrom>().Archived(1).Edit(kFieldGroupFrom),
        F::Member<&R::m_groupCount>("GroupCount").Setter<&R::SetGroupCount>().Archived(1).Edit(kFieldGroupCount),
        F::Member<&R::m_incrementStep>("IncrementStep").Setter<&R::SetIncrementStep>()
            .Archived(1)
            .Edit(kFieldIncrementStep),
        F::Member<&R::m_recordsPerFrame>("RecordsPerFrame")
            .Archived(1)
            .Edit(kFieldRecordsPerFrame)
            .Clamp(kPerFrameRule),
        F::Member<&R::m_sourceMode>("SourceMode").Archived(1).Edit(kFieldSourceMode),
        F::Hook("SourceList", [](R& r, EmProto_EArchive& ar) { r.m_sources->SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.m_sources->SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_updateRequired>("UpdateRequired").Edit(kFieldUpdateRequired),
        F::Hook("sourceListTag", nullptr)
            .Edit(kFieldSourceListTag)
            .OnEdit([](EmProto_eHal::EditSelection<R>, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                       EmProto_EArchive&) { return false; }),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EMCGMGroupRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                  EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    return Fields().Edit(*this, first, last, ar);
}

void EMCGMGroupRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EMCGMGroupRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

void EMCGMGroupRange::SetGroupFrom(const EmProto_EIPAddress& from)
{
    m_groupFrom = from;
    SetGroupCount(m_groupCount);
}

void EMCGMGroupRange::SetIncrementStep(uint32_t step)
{
    m_incrementStep = step;
    SetGroupCount(m_groupCount);
}

void EMCGMGroupRange::SetGroupCount(uint32_t count)
{
    if (!m_groupFrom.IsIPv4() || !IsMulticastAddress(m_groupFrom)) {
        m_groupCount = count;
        return;
    }
    const uint32_t limited = count > kMaxIPv4Groups ? kMaxIPv4Groups : count;
    // The product and the sum wrap at 32 bits, as the address does.
    const uint32_t end = McgmIPv4Word(m_groupFrom) + limited * m_incrementStep;
    if (end >= 0xE0000000u && end < kMcgmIPv4MulticastEnd) {
        m_groupCount = limited;
    } else {
        // The last group would leave 224/4 (step is not 0: a zero step
        // stays on GroupFrom, which is multicast).
        m_groupCount = (kMcgmIPv4MulticastEnd - McgmIPv4Word(m_groupFrom)) / m_incrementStep;
    }
}

bool EMCGMGroupRange::IsMulticastAddress(const EmProto_EIPAddress& address)
{
    if (address.IsIPv4()) {
        const uint32_t word = McgmIPv4Word(address);
        return word >= 0xE0000000u && word < kMcgmIPv4MulticastEnd;
    }
    if (address.IsIPv6()) return address.GetAddressBytes()[0] == 0xFF;
    return false;
}

EmProto_EIPAddress EMCGMGroupRange::GetLastGroup() const
{
    const uint64_t steps = m_groupCount > 1 ? uint64_t{m_groupCount - 1} * m_incrementStep : 0;
    return EMCGMTree::Advance(m_groupFrom, steps, m_groupFrom.IsIPv6());
}

bool EMCGMGroupRange::IsLastGroupMulticast() const
{
    return IsGroupFromMulticast() && IsMulticastAddress(GetLastGroup());
}

bool EMCGMGroupRange::Overlaps(const EMCGMGroupRange& other) const
{
    // Both runs are walked at this range's width.
    const bool wide = m_groupFrom.IsIPv6();
    auto last = [wide](const EMCGMGroupRange& r) {
        const uint64_t steps = r.m_groupCount > 1 ? uint64_t{r.m_groupCount - 1} * r.m_incrementStep : 0;
        return EMCGMTree::Advance(r.m_groupFrom, steps, wide);
    };
    return EMCGMTree::RunsOverlap(m_groupFrom, last(*this), other.m_groupFrom, last(other));
}

bool EMCGMGroupRange::IsOnlySourceModeChanged(const EMCGMGroupRange& other) const
{
    if (m_enabled != other.m_enabled || m_packingFlag != other.m_packingFlag || m_groupCount != other.m_groupCount ||
        m_incrementStep != other.m_incrementStep || m_recordsPerFrame != other.m_recordsPerFrame ||
        m_sourcesPerRecord != other.m_sourcesPerRecord || !(m_groupFrom == other.m_groupFrom)) {
        return false;
    }
    return m_sourceMode != other.m_sourceMode;
}

uint32_t EMCGMGroupRange::AddSourceRange(const EMCGMSourceRange& range)
{
    const uint32_t n = m_sources->GetCount() + 1;
    const uint64_t bytes = range.GetStart().IsIPv4() ? 48 + uint64_t{8} * n : 60 + uint64_t{20} * n;
    if (bytes > kSourceListBytes) return 0;
    auto it = m_sources->AddCopy(range);
    return it == m_sources->End() ? 0 : it->first;
}

EMCGMSourceRange* EMCGMGroupRange::GetSourceRangeAt(unsigned index)
{
    return const_cast<EMCGMSourceRange*>(static_cast<const EMCGMGroupRange*>(this)->GetSourceRangeAt(index));
}

const EMCGMSourceRange* EMCGMGroupRange::GetSourceRangeAt(unsigned index) const
{
    if (index >= m_sources->GetCount()) return nullptr;
    auto it = m_sources->Begin();
    std::advance(it, index);
    return m_sources->GetItem(it);
}

// --- the address walker ---------------------------------------------------------------

EMCGMAddressWalker::EMCGMAddressWalker(const EmProto_EIPAddress& first, uint32_t count, uint32_t step)
    : m_current(first), m_count(count), m_step(step), m_first(first), m_width(first.IsIPv6() ? 128 : 32)
{
}

bool EMCGMAddressWalker::Next()
{
    if (m_count < 2) return false;
    m_current = EMCGMTree::Advance(m_current, m_step, m_width == 128);
    --m_count;
    return true;
}
