#include "eISISL2TopologyRanges.h"

#include <algorithm>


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

const EmProto_eHal::ConfigFields<EISISNicknameList>& EISISNicknameList::Fields()
{
    using R = EISISNicknameList;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISNicknameList::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_nickname>("nickname").Archived(1),
        F::Member<&R::m_priority>("priority").Archived(1),
        F::Member<&R::m_treeRootPriority>("treeRootPriority").Archived(1),
        F::Member<&R::m_reservedLimit>("reservedLimit"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- the router's topology ranges ----

namespace {

constexpr EmProto_eHal::FieldClamp kTopologyCountRule{1, kMaxTopologies};
constexpr EmProto_eHal::FieldClamp kTopologyStepRule{1, kMax12BitTopologyId};
constexpr EmProto_eHal::FieldClamp kOneTo16Rule{1, kMax16};

}  // namespace

// Topology 0 is always on: an archive that names it enables it.
void EISISL2TopologyRanges::ReadTopologyId(EISISL2TopologyRanges& r, EmProto_EArchive& ar)
{
    ar >> r.m_topologyId;
    if (r.m_topologyId == 0) r.m_enabled = true;
}

const EmProto_eHal::ConfigFields<EISISL2TopologyRanges>& EISISL2TopologyRanges::Fields()
{
    using R = EISISL2TopologyRanges;
    using F = EmProto_eHal::ConfigRows<R>;
    using EISISConfigFields::ReadOwnedList;
    using EISISConfigFields::WriteOwnedList;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2TopologyRanges::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISL2TopologyRanges::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_previousEnabled>("previousEnabled"),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_topologyId>("topologyId")
            .Setter<&R::SetTopologyId>()
            .Through(WriteTopologyId, ReadTopologyId)
            .Archived(1)
            .Edit(kFieldTopologyId),
        F::Member<&R::m_topologyCount>("topologyCount")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldTopologyCount)
            .Clamp(kTopologyCountRule),
        F::Member<&R::m_topologyStep>("topologyStep")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldTopologyStep)
            .Clamp(kTopologyStepRule),
        F::Member<&R::m_treeCount>("treeCount").EditAs<uint32_t>().Archived(1).Edit(kFieldTreeCount).Clamp(kOneTo16Rule),
        F::Member<&R::m_interestedVlanRanges>("interestedVlanRanges")
            .Through(WriteOwnedList<R, &R::m_interestedVlanRanges>, ReadOwnedList<R, &R::m_interestedVlanRanges>)
            .Archived(1),
        F::Member<&R::m_nicknames>("nicknames").Archived(1),
        F::Edited<&R::SetNicknamesFromText>("nicknameText").Edit(kFieldNicknameText),
        F::Edited<&R::SetNicknamesFromList>("nicknameList").Edit(kFieldNicknameList),
        F::Member<&R::m_ftagEnabled>("ftagEnabled").Archived(1).Edit(kFieldFtagEnabled),
        F::Member<&R::m_startFtag>("startFtag").EditAs<uint32_t>().Archived(1).Edit(kFieldStartFtag).Clamp(kOneTo16Rule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2TopologyRanges::EISISL2TopologyRanges(uint32_t topologyId)
    : m_previousEnabled(topologyId == 0),
      m_interestedVlanRanges(this),
      m_nicknames(1),
      m_topologyId(static_cast<uint16_t>(std::min(topologyId, kMax12BitTopologyId))),
      m_enabled(topologyId == 0)
{
}

EISISL2TopologyRanges::~EISISL2TopologyRanges() = default;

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
    m_topologyCount = static_cast<uint16_t>(kTopologyCountRule(count));
}

void EISISL2TopologyRanges::SetTopologyStep(uint32_t step)
{
    m_topologyStep = static_cast<uint16_t>(kTopologyStepRule(step));
}

void EISISL2TopologyRanges::SetTreeCount(uint32_t count)
{
    m_treeCount = static_cast<uint16_t>(kOneTo16Rule(count));
}

void EISISL2TopologyRanges::SetStartFtag(uint32_t ftag)
{
    m_startFtag = static_cast<uint16_t>(kOneTo16Rule(ftag));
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

// ---- the grid's topology ranges ----

const EmProto_eHal::ConfigFields<EISISL2TopologyRangesPerNetworkRange>& EISISL2TopologyRangesPerNetworkRange::Fields()
{
    using R = EISISL2TopologyRangesPerNetworkRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using EISISConfigFields::ReadOwnedList;
    using EISISConfigFields::WriteOwnedList;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2GridL2TopologyRanges::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISL2TopologyRangesPerNewtworkRange::ProcessEdit",
    };
    // The values keep their rules through the setters; as archived they
    // are kept as they are.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Member<&R::m_localId>("localId").Archived(3),
        F::Member<&R::m_interestedVlanRanges>("interestedVlanRanges")
            .Through(WriteOwnedList<R, &R::m_interestedVlanRanges>, ReadOwnedList<R, &R::m_interestedVlanRanges>)
            .Archived(2),
        F::Member<&R::m_values>("values").Archived(1),
        F::View<&R::IsEnabled, &R::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::View<&R::GetTopologyId, &R::SetTopologyId>("topologyId").Edit(kFieldTopologyId),
        F::View<&R::GetTopologyCount, &R::SetTopologyCount>("topologyCount").Edit(kFieldTopologyCount),
        F::View<&R::GetStartNickname, &R::SetStartNickname>("startNickname").Edit(kFieldStartNickname),
        F::View<&R::GetNicknamesPerNode, &R::SetNicknamesPerNode>("nicknamesPerNode").Edit(kFieldNicknamesPerNode),
        F::View<&R::GetNicknameStep, &R::SetNicknameStep>("nicknameStep").Edit(kFieldNicknameStep),
        F::View<&R::GetNicknamePriority, &R::SetNicknamePriority>("nicknamePriority").Edit(kFieldNicknamePriority),
        F::View<&R::GetTreeCount, &R::SetTreeCount>("treeCount").Edit(kFieldTreeCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2TopologyRangesPerNetworkRange::EISISL2TopologyRangesPerNetworkRange() : m_interestedVlanRanges(this) {}

EISISL2TopologyRangesPerNetworkRange::~EISISL2TopologyRangesPerNetworkRange() = default;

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

