#include "eISISL2TopologyRanges.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISL2Grid.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMax16;

constexpr uint32_t kMax12BitTopologyId = 4095;  // 12-bit topology ID
constexpr uint32_t kMaxTopologies = 4096;
constexpr uint32_t kMinPriority = 128;
constexpr uint32_t kMaxPriority = 255;
// Digits and commas an entry of the text form may hold: three numbers of
// up to five digits and their two commas, less one.
constexpr unsigned kMaxEntryChars = 14;

uint32_t OneTo(uint32_t value, uint32_t max)
{
    return std::clamp<uint32_t>(value, 1, max);
}

// The three numbers of one text entry; missing ones are 0.
void ParseEntry(const std::string& kept, uint64_t numbers[3])
{
    numbers[0] = numbers[1] = numbers[2] = 0;
    unsigned part = 0;
    for (char c : kept) {
        if (c == ',') {
            if (++part == 3) break;
        } else {
            numbers[part] = numbers[part] * 10 + static_cast<unsigned>(c - '0');
        }
    }
}

}  // namespace

// ---- nickname entries ----

void EISISNicknameList::SetNickname(uint32_t nickname)
{
    m_nickname = static_cast<uint16_t>(OneTo(nickname, m_reservedLimit ? kMaxValidNickname : kMax16));
}

void EISISNicknameList::SetPriority(uint32_t priority)
{
    m_priority = static_cast<uint16_t>(std::clamp(priority, kMinPriority, kMaxPriority));
}

void EISISNicknameList::SetTreeRootPriority(uint32_t priority)
{
    m_treeRootPriority = static_cast<uint16_t>(OneTo(priority, kMax16));
}

void EISISNicknameList::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_nickname << m_priority << m_treeRootPriority;
}

void EISISNicknameList::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNicknameList::SerializeIn");
    ar >> m_nickname >> m_priority >> m_treeRootPriority;
}

// ---- the router's topology ranges ----

EISISL2TopologyRanges::EISISL2TopologyRanges(uint32_t topologyId)
    : m_previousEnabled(topologyId == 0),
      m_interestedVlanRanges(this),
      m_nicknames(1),
      m_topologyId(static_cast<uint16_t>(std::min(topologyId, kMax12BitTopologyId))),
      m_enabled(topologyId == 0)
{
}

EISISL2TopologyRanges::EISISL2TopologyRanges(const EISISL2TopologyRanges& o)
    : EmProto_eHal::ConfigComponent2(o),
      m_localId(o.m_localId),
      m_previousEnabled(o.m_previousEnabled),
      m_interestedVlanRanges(o.m_interestedVlanRanges, this),
      m_nicknames(o.m_nicknames),
      m_topologyId(o.m_topologyId),
      m_topologyCount(o.m_topologyCount),
      m_topologyStep(o.m_topologyStep),
      m_startFtag(o.m_startFtag),
      m_treeCount(o.m_treeCount),
      m_ftagEnabled(o.m_ftagEnabled),
      m_enabled(o.m_enabled)
{
    m_interestedVlanRanges.SetParent(this);
}

EISISL2TopologyRanges::~EISISL2TopologyRanges() = default;

EISISL2TopologyRanges& EISISL2TopologyRanges::Assign(const EISISL2TopologyRanges& o)
{
    if (&o == this) return *this;
    m_localId = o.m_localId;
    m_previousEnabled = o.m_previousEnabled;
    m_interestedVlanRanges = o.m_interestedVlanRanges;
    m_interestedVlanRanges.SetParent(this);
    m_nicknames = o.m_nicknames;
    m_topologyId = o.m_topologyId;
    m_topologyCount = o.m_topologyCount;
    m_topologyStep = o.m_topologyStep;
    m_startFtag = o.m_startFtag;
    m_treeCount = o.m_treeCount;
    m_ftagEnabled = o.m_ftagEnabled;
    m_enabled = o.m_enabled;
    return *this;
}

void EISISL2TopologyRanges::Swap(EISISL2TopologyRanges& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_previousEnabled, o.m_previousEnabled);
    m_interestedVlanRanges.Swap(o.m_interestedVlanRanges);
    m_nicknames.swap(o.m_nicknames);
    std::swap(m_topologyId, o.m_topologyId);
    std::swap(m_topologyCount, o.m_topologyCount);
    std::swap(m_topologyStep, o.m_topologyStep);
    std::swap(m_startFtag, o.m_startFtag);
    std::swap(m_treeCount, o.m_treeCount);
    std::swap(m_ftagEnabled, o.m_ftagEnabled);
    std::swap(m_enabled, o.m_enabled);
    // The maps swapped their parents' values along with the items.
    m_interestedVlanRanges.SetParent(this);
    o.m_interestedVlanRanges.SetParent(&o);
}

void EISISL2TopologyRanges::Reset()
{
    EISISL2TopologyRanges fresh(1);
    Swap(fresh);
}

void EISISL2TopologyRanges::SetEnabled(bool on)
{
    if (on == m_enabled || (m_topologyId == 0 && !on)) return;
    m_previousEnabled = m_enabled;
    m_enabled = on;
}

void EISISL2TopologyRanges::SetTopologyId(uint32_t id)
{
    if (id > kMax12BitTopologyId) {
        m_topologyId = kMax12BitTopologyId;
        return;
    }
    m_topologyId = static_cast<uint16_t>(id);
    if (id == 0 && !m_enabled) {
        m_previousEnabled = false;
        m_enabled = true;
    }
}

void EISISL2TopologyRanges::SetTopologyCount(uint32_t count)
{
    m_topologyCount = static_cast<uint16_t>(OneTo(count, kMaxTopologies));
}

void EISISL2TopologyRanges::SetTopologyStep(uint32_t step)
{
    m_topologyStep = static_cast<uint16_t>(OneTo(step, kMax12BitTopologyId));
}

void EISISL2TopologyRanges::SetTreeCount(uint32_t count)
{
    m_treeCount = static_cast<uint16_t>(OneTo(count, kMax16));
}

void EISISL2TopologyRanges::SetStartFtag(uint32_t ftag)
{
    m_startFtag = static_cast<uint16_t>(OneTo(ftag, kMax16));
}

void EISISL2TopologyRanges::SetNicknamesFromText(const std::string& text)
{
    if (text.empty()) {
        m_nicknames.clear();
        return;
    }
    EISISNicknames entries;
    size_t position = 0;
    while (position < text.size()) {
        const size_t end = std::min(text.find(';', position), text.size());
        std::string kept;
        for (size_t i = position; i < end && kept.size() < kMaxEntryChars; ++i) {
            const char c = text[i];
            if ((c >= '0' && c <= '9') || c == ',') kept += c;
        }
        uint64_t n[3];
        ParseEntry(kept, n);
        if (n[0] == 0 && n[1] == 0 && n[2] == 0) return;
        // The text form reads a priority of 0 as "highest", not as "lowest".
        const uint64_t priority = (n[1] == 0 || n[1] > kMaxPriority) ? kMaxPriority : n[1];
        EISISNicknameList entry;
        entry.SetNickname(static_cast<uint32_t>(std::min<uint64_t>(n[0], kMax16)));
        entry.SetPriority(static_cast<uint32_t>(priority));
        entry.SetTreeRootPriority(static_cast<uint32_t>(std::min<uint64_t>(n[2], kMax16)));
        entries.push_back(entry);
        position = end + 1;
    }
    m_nicknames.swap(entries);
}

void EISISL2TopologyRanges::SetNicknamesFromList(const EISISNicknames& list)
{
    m_nicknames.clear();
    for (const auto& e : list) {
        m_nicknames.emplace_back(e.GetNickname(), e.GetPriority(), e.GetTreeRootPriority());
    }
}

void EISISL2TopologyRanges::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

uint32_t EISISL2TopologyRanges::AddInterestedVlanRange(const EISISL2InterestedVLANRanges& range)
{
    return m_interestedVlanRanges.GetIDAt(m_interestedVlanRanges.AddCopy(range));
}

const EISISL2InterestedVLANRanges* EISISL2TopologyRanges::GetInterestedVlanRangeAt(unsigned i) const
{
    if (i >= m_interestedVlanRanges.Size()) return nullptr;
    return m_interestedVlanRanges.GetItem(std::next(m_interestedVlanRanges.Begin(), i));
}

void EISISL2TopologyRanges::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router == nullptr) return;
    m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

// server, router list, router, 61, local ID
bool EISISL2TopologyRanges::IsTopologyRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISL2TopologyRanges::GetTopologyRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsTopologyRangePath(path) ? path.GetId(4) : 0;
}

bool EISISL2TopologyRanges::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldTopologyId: SetTopologyId(ar.GetUnsigned()); return true;
    case kFieldTopologyCount: SetTopologyCount(ar.GetUnsigned()); return true;
    case kFieldTopologyStep: SetTopologyStep(ar.GetUnsigned()); return true;
    case kFieldTreeCount: SetTreeCount(ar.GetUnsigned()); return true;
    case kFieldStartFtag: SetStartFtag(ar.GetUnsigned()); return true;
    case kFieldFtagEnabled: ar >> m_ftagEnabled; return true;
    case kFieldNicknameText: {
        std::string text;
        ar >> text;
        SetNicknamesFromText(text);
        return true;
    }
    case kFieldNicknameList: {
        EISISNicknames list;
        ::SerializeIn(ar, list);
        SetNicknamesFromList(list);
        return true;
    }
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISL2TopologyRanges::ProcessEdit", "Unknown ID");
    }
}

void EISISL2TopologyRanges::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_enabled << m_topologyId << m_topologyCount << m_topologyStep << m_treeCount;
    m_interestedVlanRanges.SerializeOut(ar);
    ::SerializeOut(ar, m_nicknames);
    ar << m_ftagEnabled << m_startFtag;
}

void EISISL2TopologyRanges::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 3: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2TopologyRanges::SerializeIn");
    }
    ar >> m_enabled >> m_topologyId;
    if (m_topologyId == 0) m_enabled = true;
    ar >> m_topologyCount >> m_topologyStep >> m_treeCount;
    m_interestedVlanRanges.SerializeIn(ar);
    m_interestedVlanRanges.SetParent(this);
    ::SerializeIn(ar, m_nicknames);
    ar >> m_ftagEnabled >> m_startFtag;
}

// ---- the grid's topology ranges ----

EISISL2TopologyRangesPerNetworkRange::EISISL2TopologyRangesPerNetworkRange() : m_interestedVlanRanges(this) {}

EISISL2TopologyRangesPerNetworkRange::EISISL2TopologyRangesPerNetworkRange(
    const EISISL2TopologyRangesPerNetworkRange& o)
    : EmProto_eHal::ConfigComponent2(o),
      m_localId(o.m_localId),
      m_interestedVlanRanges(o.m_interestedVlanRanges, this),
      m_values(o.m_values)
{
    m_interestedVlanRanges.SetParent(this);
}

EISISL2TopologyRangesPerNetworkRange::~EISISL2TopologyRangesPerNetworkRange() = default;

EISISL2TopologyRangesPerNetworkRange& EISISL2TopologyRangesPerNetworkRange::Assign(
    const EISISL2TopologyRangesPerNetworkRange& o)
{
    if (&o == this) return *this;
    m_localId = o.m_localId;
    m_interestedVlanRanges = o.m_interestedVlanRanges;
    m_interestedVlanRanges.SetParent(this);
    m_values = o.m_values;
    return *this;
}

void EISISL2TopologyRangesPerNetworkRange::Swap(EISISL2TopologyRangesPerNetworkRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_interestedVlanRanges.Swap(o.m_interestedVlanRanges);
    std::swap(m_values, o.m_values);
    m_interestedVlanRanges.SetParent(this);
    o.m_interestedVlanRanges.SetParent(&o);
}

void EISISL2TopologyRangesPerNetworkRange::Reset()
{
    EISISL2TopologyRangesPerNetworkRange fresh;
    Swap(fresh);
}

std::vector<uint16_t> EISISL2TopologyRangesPerNetworkRange::GetNodeNicknames(uint32_t nodeIndex) const
{
    // Each node takes the next block of nicknamesPerNode nicknames; a value
    // past 16 bits wraps around, skipping 0.
    const uint32_t perNode = GetNicknamesPerNode();
    const uint32_t step = GetNicknameStep();
    uint64_t base = GetStartNickname() + static_cast<uint64_t>(perNode) * step * nodeIndex;
    if (base > kMax16) base -= kMax16;
    std::vector<uint16_t> nicknames;
    for (uint32_t i = 0; i < perNode; ++i) {
        const uint64_t sum = base + static_cast<uint64_t>(step) * i;
        nicknames.push_back(static_cast<uint16_t>(sum > kMax16 ? (sum & kMax16) + 1 : sum));
    }
    return nicknames;
}

void EISISL2TopologyRangesPerNetworkRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_grid = dynamic_cast<const EISISL2Grid*>(parent);
}

uint32_t EISISL2TopologyRangesPerNetworkRange::AddInterestedVlanRange(
    const EISISL2InterestedVLANRangesPerNetworkRange& range)
{
    return m_interestedVlanRanges.GetIDAt(m_interestedVlanRanges.AddCopy(range));
}

void EISISL2TopologyRangesPerNetworkRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_grid == nullptr) return;
    m_grid->GetIDPath(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

// server, router list, router, 43, grid, 24, local ID
bool EISISL2TopologyRangesPerNetworkRange::IsGridTopologyRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

uint32_t EISISL2TopologyRangesPerNetworkRange::GetGridTopologyRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsGridTopologyRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2TopologyRangesPerNetworkRange::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                       EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == kFieldEnabled) {
        SetEnabled(EmProto_ReadFromArchive<bool>(ar));
        return true;
    }
    if (!m_values.Edit(*first, ar.GetUnsigned())) {
        EMPROTO_SERIALIZE_ERROR_TEXT("EISISL2TopologyRangesPerNewtworkRange::ProcessEdit", "Unknown ID");
    }
    return true;
}

void EISISL2TopologyRangesPerNetworkRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId;
    m_interestedVlanRanges.SerializeOut(ar);
    m_values.Write(ar);
}

void EISISL2TopologyRangesPerNetworkRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 4: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 3: ar >> m_localId; [[fallthrough]];
    case 2:
        m_interestedVlanRanges.SerializeIn(ar);
        m_interestedVlanRanges.SetParent(this);
        [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2GridL2TopologyRanges::SerializeIn");
    }
    m_values.Read(ar);
}
