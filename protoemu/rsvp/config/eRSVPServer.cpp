#include "eRSVPServer.h"

#include <memory>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eConfigCommandPath.h"
#include "eFilterManager.h"
#include "eProtocolServer.h"
#include "eRSVPConfigLists.h"

namespace {

using Path = EmProto_EComponentId;
using EmProto_eHal::CommandPath::OpenData;
using EmProto_eHal::CommandPath::ReadPrototype;

// The first version word of each group of the root's archive.
// The root's own field edits.
enum ServerEditField : uint32_t {
    kEditStatGroup = 1,
    kEditNsmService = 2,
    kEditLspTiming = 3,
    kEditRateControl = 4,
    kEditRateControlLimit = 5,
    kEditIgnoredA = 6,
    kEditIgnoredB = 7,
    kEditNsmReport = 8,
};

template <class T>
Path PathOf(const T& object)
{
    Path path;
    object.GetComponentId(path);
    return path;
}

// Whether the parent path is the owner's path followed by the kind; with
// `exactLength` nothing may follow the kind.
bool IsOwnerAndKind(const Path& parent, const Path& owner, uint32_t kind, bool exactLength)
{
    const unsigned n = owner.GetLength();
    if (parent.GetLength() <= n || (exactLength && parent.GetLength() != n + 1)) return false;
    for (unsigned i = 0; i < n; ++i) {
        if (parent.GetId(static_cast<int>(i)) != owner.GetId(static_cast<int>(i))) return false;
    }
    return parent.GetId(static_cast<int>(n)) == kind;
}

Path WithoutLast(const Path& path)
{
    std::vector<uint32_t> ids = path.AsVector();
    if (!ids.empty()) ids.pop_back();
    return Path(ids);
}

template <class Map, class Item>
bool CollectByIds(const Map* list, const std::vector<uint32_t>& ids, std::list<Item*>& out)
{
    if (list == nullptr) return false;
    bool found = false;
    for (uint32_t id : ids) {
        if (Item* item = const_cast<Item*>(list->GetByID(id))) {
            out.push_back(item);
            found = true;
        }
    }
    return found;
}

template <class T>
std::vector<T*> AsVector(const std::list<T*>& items)
{
    return std::vector<T*>(items.begin(), items.end());
}

// Copies of the objects, for the operations that change copies and then
// hand them back to the owning list.
template <class T>
std::vector<std::unique_ptr<T>> CopiesOf(const std::list<T*>& items)
{
    std::vector<std::unique_ptr<T>> copies;
    for (const T* item : items) copies.push_back(std::make_unique<T>(*item));
    return copies;
}

template <class T>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& copies)
{
    std::vector<T*> out;
    for (const auto& copy : copies) out.push_back(copy.get());
    return out;
}

// Whether each pair compares equal to the copy taken before the change.
bool PairsUnchanged(const std::list<ERSVPConfigNeighborPair*>& pairs,
                    const std::vector<std::unique_ptr<ERSVPConfigNeighborPair>>& before)
{
    auto copy = before.begin();
    for (const ERSVPConfigNeighborPair* pair : pairs) {
        if (!pair->IsEqual(**copy++)) return false;
    }
    return true;
}

}  // namespace

// --- construction ---------------------------------------------------------------------------

ERSVPServer::ERSVPServer() : m_neighborPairs(this) { Fields().Defaults(*this); }

ERSVPServer::ERSVPServer(const ERSVPServer& other) : ConfigComponent2(other), m_neighborPairs(this)
{
    Fields().Assign(*this, other);
}

ERSVPServer::~ERSVPServer() { Reset(); }

const EmProto_eHal::ConfigFields<ERSVPServer>& ERSVPServer::Fields()
{
    using R = ERSVPServer;
    using F = EmProto_eHal::ConfigRows<R>;
    using EmProto_eHal::EditSelection;
    using EmProto_eHal::FieldIterator;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPServer::SerializeIn",
        .version = kVersion,
        .oldest = 3,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 9,
        .resetBeforeRead = true,
    };
    // Each version put its setting in front of the older ones; the tree's
    // links (the port's interface table, the listener, the observers) are
    // the root's own.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_nsmReportFlag>("nsmReportFlag")
            .Default(false)
            .Setter<&R::SetNSMReportFlag>()
            .Archived(8)
            .Edit(kEditNsmReport),
        F::Member<&R::m_rateControlEnabled>("rateControlEnabled").Default(false).Archived(7).Edit(kEditRateControl),
        F::Member<&R::m_rateControlLimit>("rateControlLimit")
            .Default(kDefaultRateControlLimit)
            .Archived(7)
            .Edit(kEditRateControlLimit)
            .Clamp(kRateControlRule),
        F::Member<&R::m_lspTimingEnabled>("lspTimingEnabled").Default(false).Archived(6).Edit(kEditLspTiming),
        // Stored as edited, whatever the NSM report flag says.
        F::Member<&R::m_nsmServiceFlag>("nsmServiceFlag").Default(true).Archived(5).Edit(kEditNsmService),
        F::Member<&R::m_statGroupEnabled>("statGroupEnabled").Default(false).Archived(4).Edit(kEditStatGroup),
        F::Member<&R::m_enabled>("enabled").Default(false).Archived(3),
        F::Member<&R::m_neighborPairs>("neighborPairs").Archived(3),
        F::Member<&R::m_interfaceTable>("interfaceTable").Kept(),
        F::Member<&R::m_changeListener>("changeListener").Kept(),
        F::Member<&R::m_hooks>("hooks").Kept(),
        // Two fields the root reads and drops.
        F::Hook("ignored", nullptr)
            .Edit(kEditIgnoredA)
            .OnEdit([](EditSelection<R>, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                ar.GetUnsigned();
                return true;
            }),
        F::Hook("ignored", nullptr)
            .Edit(kEditIgnoredB)
            .OnEdit([](EditSelection<R>, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                ar.GetUnsigned();
                return true;
            }),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- settings -------------------------------------------------------------------------------

void ERSVPServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](ERSVPServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    m_enabled = enabled;
    if (m_changeListener) m_changeListener->OnEnabledChanged(enabled);
}

void ERSVPServer::SetNSMServiceFlag(bool on)
{
    if (!on && m_nsmReportFlag) return;
    m_nsmServiceFlag = on;
}

void ERSVPServer::SetRateControlLimit(uint32_t limit)
{
    m_rateControlLimit = kRateControlRule(limit);
}

void ERSVPServer::SetNSMReportFlag(bool on)
{
    m_nsmReportFlag = on;
    if (on) m_nsmServiceFlag = true;
}

const EmProto_eHal::EmProto_ETableName& ERSVPServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::RSVP().GetName());
    return name;
}

const std::string& ERSVPServer::GetTableName() const { return TableName().GetName(); }

// --- observers --------------------------------------------------------------------------------

void ERSVPServer::RegisterHooks(const std::string& name, const std::shared_ptr<ERSVPServerHooks>& hooks)
{
    if (!m_hooks) m_hooks = std::make_shared<HooksHolder>();
    if (hooks) hooks->OnRegistered(*this);
    m_hooks->Add(name, hooks);
}

void ERSVPServer::UnregisterHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (const auto hooks = m_hooks->Find(name)) hooks->OnUnregistered(*this);
    m_hooks->Remove(name);
}

// --- the pairs --------------------------------------------------------------------------------

uint32_t ERSVPServer::AddNeighborPair(const ERSVPConfigNeighborPair& pair)
{
    const uint32_t id = ERSVPConfigLists::AddCopy(m_neighborPairs, pair);
    NotifyHooks([&](ERSVPServerHooks& h) { h.OnPairAdded(*this, id); });
    return id;
}

bool ERSVPServer::EraseNeighborPair(uint32_t id)
{
    NotifyHooks([&](ERSVPServerHooks& h) { h.OnPairErasing(*this, id); });
    return m_neighborPairs.EraseByID(id);
}

// --- lookups by path ----------------------------------------------------------------------------

namespace {

// Whether a path can name an object `depth` IDs deep under the match mode.
bool FitsDepth(const Path& path, unsigned depth, int match)
{
    if (path.GetLength() < depth) return false;
    return match != ERSVPServer::kMatchExact || path.GetLength() == depth;
}

uint32_t IdAt(const Path& path, int index) { return path.GetId(index); }

}  // namespace

ERSVPConfigNeighborPair* ERSVPServer::GetNeighborPair(const Path& path, int match)
{
    if (!FitsDepth(path, 1, match)) return nullptr;
    return m_neighborPairs.GetByID(IdAt(path, 0));
}

ERSVPConfigDestinationRange* ERSVPServer::GetTailRange(const Path& path, int match)
{
    if (!FitsDepth(path, 2, match)) return nullptr;
    ERSVPConfigNeighborPair* pair = GetNeighborPair(path, kMatchPrefix);
    return pair != nullptr ? pair->GetTailRange(IdAt(path, 1)) : nullptr;
}

ERSVPConfigSenderRange* ERSVPServer::GetHeadRange(const Path& path, int match)
{
    if (!FitsDepth(path, 4, match)) return nullptr;
    ERSVPConfigDestinationRange* tail = GetTailRange(path, kMatchPrefix);
    return tail != nullptr ? tail->GetSenderRange(IdAt(path, 3)) : nullptr;
}

ERSVPConfigTunnelLeafRange* ERSVPServer::GetLeafRange(const Path& path, int match)
{
    if (!FitsDepth(path, 4, match)) return nullptr;
    ERSVPConfigDestinationRange* tail = GetTailRange(path, kMatchPrefix);
    return tail != nullptr ? tail->GetLeafRanges().GetByID(IdAt(path, 3)) : nullptr;
}

ERSVPConfigTailTrafficEndPoint* ERSVPServer::GetTailTrafficEndPoint(const Path& path, int match)
{
    if (!FitsDepth(path, 4, match)) return nullptr;
    ERSVPConfigDestinationRange* tail = GetTailRange(path, kMatchPrefix);
    return tail != nullptr ? tail->GetTailEndPoints().GetByID(IdAt(path, 3)) : nullptr;
}

ERSVPConfigHeadTrafficEndPoint* ERSVPServer::GetHeadTrafficEndPoint(const Path& path, int match)
{
    if (!FitsDepth(path, 6, match)) return nullptr;
    ERSVPConfigSenderRange* head = GetHeadRange(path, kMatchPrefix);
    return head != nullptr ? head->GetHeadEndPoints().GetByID(IdAt(path, 5)) : nullptr;
}

ERSVPConfigSourceToLeaf* ERSVPServer::GetSourceToLeaf(const Path& path, int match)
{
    if (!FitsDepth(path, 6, match)) return nullptr;
    ERSVPConfigSenderRange* head = GetHeadRange(path, kMatchPrefix);
    return head != nullptr ? head->GetSourceToLeafs().GetByID(IdAt(path, 5)) : nullptr;
}

// --- collecting ---------------------------------------------------------------------------------

bool ERSVPServer::CollectNeighborPairs(std::list<ERSVPConfigNeighborPair*>& out, const EmProto_EMultiComponentId& ids)
{
    if (ids.GetParentId().GetLength() != 0) return false;
    return CollectByIds(&m_neighborPairs, ids.GetIds(), out);
}

bool ERSVPServer::CollectTailRanges(std::list<ERSVPConfigDestinationRange*>& out, const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigNeighborPair* pair = GetNeighborPair(ids.GetParentId(), kMatchExact);
    return CollectByIds(pair != nullptr ? &pair->GetTailRanges() : nullptr, ids.GetIds(), out);
}

bool ERSVPServer::CollectHeadRanges(std::list<ERSVPConfigSenderRange*>& out, const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigDestinationRange* tail = GetTailRange(WithoutLast(ids.GetParentId()), kMatchExact);
    return CollectByIds(tail != nullptr ? &tail->GetSenderRanges() : nullptr, ids.GetIds(), out);
}

bool ERSVPServer::CollectLeafRanges(std::list<ERSVPConfigTunnelLeafRange*>& out, const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigDestinationRange* tail = GetTailRange(WithoutLast(ids.GetParentId()), kMatchExact);
    return CollectByIds(tail != nullptr ? &tail->GetLeafRanges() : nullptr, ids.GetIds(), out);
}

bool ERSVPServer::CollectTailTrafficEndPoints(std::list<ERSVPConfigTailTrafficEndPoint*>& out,
                                              const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigDestinationRange* tail = GetTailRange(WithoutLast(ids.GetParentId()), kMatchExact);
    return CollectByIds(tail != nullptr ? &tail->GetTailEndPoints() : nullptr, ids.GetIds(), out);
}

bool ERSVPServer::CollectSourceToLeafs(std::list<ERSVPConfigSourceToLeaf*>& out, const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigSenderRange* head = GetHeadRange(WithoutLast(ids.GetParentId()), kMatchExact);
    return CollectByIds(head != nullptr ? &head->GetSourceToLeafs() : nullptr, ids.GetIds(), out);
}

bool ERSVPServer::CollectHeadTrafficEndPoints(std::list<ERSVPConfigHeadTrafficEndPoint*>& out,
                                              const EmProto_EMultiComponentId& ids)
{
    ERSVPConfigSenderRange* head = GetHeadRange(WithoutLast(ids.GetParentId()), kMatchExact);
    return CollectByIds(head != nullptr ? &head->GetHeadEndPoints() : nullptr, ids.GetIds(), out);
}

void ERSVPServer::CollectAllNeighborPairs(std::list<ERSVPConfigNeighborPair*>& out)
{
    for (auto it = m_neighborPairs.Begin(); it != m_neighborPairs.End(); ++it) {
        if (ERSVPConfigNeighborPair* pair = m_neighborPairs.GetItem(it)) out.push_back(pair);
    }
}

// --- commands -------------------------------------------------------------------------------------

uint32_t ERSVPServer::KindOf(const EmProto_EMultiComponentId& ids)
{
    const Path parent = ids.GetParentId();
    if (parent.GetLength() == 3) return parent.GetId(2);
    if (parent.GetLength() == 5) return parent.GetId(4);
    return 0;
}

bool ERSVPServer::ApplyCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    // A command that changes nothing leaves the event with only its type
    // and root, also when the event served an earlier command.
    event.Clear();
    event.SetServer(this);
    event.SetCommandType(command.GetType());
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const bool namesRoot = ids == EmProto_EMultiComponentId();
    if (namesRoot && ApplyToRoot(command)) {
        event.SetMultiComponentId(EmProto_EMultiComponentId(Path()));
        return true;
    }
    bool applied = false;
    switch (command.GetType()) {
    case kCommandModify: applied = ApplyModify(command, event); break;
    case kCommandEnable:
    case kCommandDisable: applied = ApplySwitch(command, event); break;
    case kCommandAdd: {
        EmProto_EMultiComponentId newIds;
        if (!ApplyAdd(command, newIds)) return false;
        if (created != nullptr) *created = newIds;
        event.SetMultiComponentId(newIds);
        return true;
    }
    case kCommandDelete: applied = ApplyDelete(command); break;
    case kCommandEdit: applied = ApplyEdit(command, event); break;
    default: return false;
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

bool ERSVPServer::ApplyToRoot(const ESingleCommand& command)
{
    switch (command.GetType()) {
    case kCommandModify: {
        EmProto_EArchive ar = OpenData(command);
        SerializeIn(ar);
        return true;
    }
    case kCommandEnable:
    case kCommandDisable: SetEnabled(command.GetType() == kCommandEnable); return true;
    default: return false;
    }
}

ERSVPServer::KindOwner ERSVPServer::FindKindOwner(const Path& parent, uint32_t kind)
{
    KindOwner owner;
    if (kind == kKindHeadRange || kind == kKindTailEndPoint || kind == kKindLeafRange) {
        // A leaf range's path may go on after the kind, the others' may not.
        ERSVPConfigDestinationRange* tail = GetTailRange(parent, kMatchPrefix);
        if (tail != nullptr && IsOwnerAndKind(parent, PathOf(*tail), kind, kind != kKindLeafRange)) owner.tail = tail;
    } else if (kind == kKindSourceToLeaf || kind == kKindHeadEndPoint) {
        ERSVPConfigSenderRange* head = GetHeadRange(parent, kMatchPrefix);
        if (head != nullptr && IsOwnerAndKind(parent, PathOf(*head), kind, false)) owner.head = head;
    }
    return owner;
}

bool ERSVPServer::ApplyAdd(const ESingleCommand& command, EmProto_EMultiComponentId& created)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    const uint32_t kind = KindOf(ids);
    const KindOwner owner = FindKindOwner(parent, kind);
    uint32_t id = 0;
    Path ownerPath;
    if (owner.tail != nullptr) {
        ownerPath = PathOf(*owner.tail);
        if (kind == kKindHeadRange) {
            auto range = ReadPrototype<ERSVPConfigSenderRange>(owner.tail->GetSenderRanges(), command);
            id = owner.tail->AddSenderRange(*range);
        } else if (kind == kKindLeafRange) {
            auto range = ReadPrototype<ERSVPConfigTunnelLeafRange>(owner.tail->GetLeafRanges(), command);
            id = ERSVPConfigLists::AddCopy(owner.tail->GetLeafRanges(), *range);
        } else {
            auto endPoint = ReadPrototype<ERSVPConfigTailTrafficEndPoint>(owner.tail->GetTailEndPoints(), command);
            id = ERSVPConfigLists::AddCopy(owner.tail->GetTailEndPoints(), *endPoint);
        }
    } else if (owner.head != nullptr) {
        ownerPath = PathOf(*owner.head);
        if (kind == kKindSourceToLeaf) {
            auto entry = ReadPrototype<ERSVPConfigSourceToLeaf>(owner.head->GetSourceToLeafs(), command);
            id = ERSVPConfigLists::AddCopy(owner.head->GetSourceToLeafs(), *entry);
        } else {
            auto endPoint = ReadPrototype<ERSVPConfigHeadTrafficEndPoint>(owner.head->GetHeadEndPoints(), command);
            id = ERSVPConfigLists::AddCopy(owner.head->GetHeadEndPoints(), *endPoint);
        }
    }
    if (id != 0) {
        ownerPath.Append(kind);
    } else if (ERSVPConfigNeighborPair* pair = GetNeighborPair(parent, kMatchExact)) {
        auto range = ReadPrototype<ERSVPConfigDestinationRange>(pair->GetTailRanges(), command);
        id = pair->AddTailRange(*range);
        ownerPath = PathOf(*pair);
    } else if (parent.GetLength() == 0) {
        auto pairToAdd = ReadPrototype<ERSVPConfigNeighborPair>(m_neighborPairs, command);
        id = AddNeighborPair(*pairToAdd);
        ownerPath = Path();
    }
    if (id == 0) return false;
    created = EmProto_EMultiComponentId(ownerPath, std::vector<uint32_t>{id});
    return true;
}

bool ERSVPServer::ApplyModify(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> idList = ids.GetIds();
    if (idList.empty()) return false;
    const uint32_t first = idList.front();
    const Path parent = ids.GetParentId();
    const uint32_t kind = KindOf(ids);
    const KindOwner owner = FindKindOwner(parent, kind);
    if (owner.tail != nullptr) {
        ERSVPConfigDestinationRange& tail = *owner.tail;
        if (kind == kKindHeadRange) {
            auto range = ReadPrototype<ERSVPConfigSenderRange>(tail.GetSenderRanges(), command);
            if (tail.ReplaceSenderRange(first, *range)) return true;
        } else if (kind == kKindLeafRange) {
            auto range = ReadPrototype<ERSVPConfigTunnelLeafRange>(tail.GetLeafRanges(), command);
            if (tail.GetLeafRanges().ModifyByID(first, *range)) return true;
        } else {
            auto endPoint = ReadPrototype<ERSVPConfigTailTrafficEndPoint>(tail.GetTailEndPoints(), command);
            if (tail.GetTailEndPoints().ModifyByID(first, *endPoint)) return true;
        }
    } else if (owner.head != nullptr) {
        ERSVPConfigSenderRange& head = *owner.head;
        if (kind == kKindSourceToLeaf) {
            auto entry = ReadPrototype<ERSVPConfigSourceToLeaf>(head.GetSourceToLeafs(), command);
            if (head.GetSourceToLeafs().ModifyByID(first, *entry)) return true;
        } else {
            auto endPoint = ReadPrototype<ERSVPConfigHeadTrafficEndPoint>(head.GetHeadEndPoints(), command);
            if (head.GetHeadEndPoints().ModifyByID(first, *endPoint)) return true;
        }
    }
    if (ERSVPConfigNeighborPair* pair = GetNeighborPair(parent, kMatchExact)) {
        auto range = ReadPrototype<ERSVPConfigDestinationRange>(pair->GetTailRanges(), command);
        return pair->ModifyTailRange(first, *range);
    }
    if (parent.GetLength() != 0) return false;
    std::list<ERSVPConfigNeighborPair*> pairs;
    CollectNeighborPairs(pairs, ids);
    const auto before = CopiesOf(pairs);
    auto replacement = ReadPrototype<ERSVPConfigNeighborPair>(m_neighborPairs, command);
    if (!ModifyNeighborPair(first, *replacement)) return false;
    if (!pairs.empty()) event.SetPairUnchanged(PairsUnchanged(pairs, before));
    return true;
}

namespace {

// Enable or disable of the collected objects through copies handed back to
// their list: nothing when the first already has the state (type 0).
template <class T, class Replace>
bool SwitchCopies(const std::list<T*>& items, bool on, ERSVPServer::Event& event, Replace replace)
{
    if (items.front()->IsEnabled() == on) {
        event.SetCommandType(ERSVPServer::kCommandNone);
        return true;
    }
    for (auto& copy : CopiesOf(items)) {
        copy->SetEnabled(on);
        replace(*copy);
    }
    return true;
}

// Enable or disable of the first collected object in place.
template <class T>
bool SwitchFirst(const std::list<T*>& items, bool on, ERSVPServer::Event& event)
{
    if (items.front()->IsEnabled() == on) {
        event.SetCommandType(ERSVPServer::kCommandNone);
    } else {
        items.front()->SetEnabled(on);
    }
    return true;
}

}  // namespace

bool ERSVPServer::ApplySwitch(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const bool on = command.GetType() == kCommandEnable;
    const uint32_t kind = KindOf(ids);
    const Path ownerPath = WithoutLast(ids.GetParentId());
    if (kind == kKindHeadRange) {
        std::list<ERSVPConfigSenderRange*> ranges;
        if (CollectHeadRanges(ranges, ids)) {
            ERSVPConfigDestinationRange* tail = GetTailRange(ownerPath, kMatchExact);
            return SwitchCopies(ranges, on, event, [&](const ERSVPConfigSenderRange& copy) {
                tail->ReplaceSenderRange(copy.GetLocalId(), copy);
            });
        }
    } else if (kind == kKindLeafRange) {
        std::list<ERSVPConfigTunnelLeafRange*> ranges;
        if (CollectLeafRanges(ranges, ids)) {
            ERSVPConfigDestinationRange* tail = GetTailRange(ownerPath, kMatchExact);
            return SwitchCopies(ranges, on, event, [&](const ERSVPConfigTunnelLeafRange& copy) {
                tail->GetLeafRanges().ModifyByID(copy.GetLocalId(), copy);
            });
        }
    } else if (kind == kKindSourceToLeaf) {
        std::list<ERSVPConfigSourceToLeaf*> entries;
        if (CollectSourceToLeafs(entries, ids)) {
            ERSVPConfigSenderRange* head = GetHeadRange(ownerPath, kMatchExact);
            return SwitchCopies(entries, on, event, [&](const ERSVPConfigSourceToLeaf& copy) {
                head->GetSourceToLeafs().ModifyByID(copy.GetLocalId(), copy);
            });
        }
    }
    std::list<ERSVPConfigDestinationRange*> tails;
    if (CollectTailRanges(tails, ids)) return SwitchFirst(tails, on, event);
    std::list<ERSVPConfigNeighborPair*> pairs;
    if (CollectNeighborPairs(pairs, ids)) return SwitchFirst(pairs, on, event);
    return false;
}

bool ERSVPServer::ApplyDelete(const ESingleCommand& command)
{
    using EmProto_eHal::CommandPath::EraseEach;
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> idList = ids.GetIds();
    const Path parent = ids.GetParentId();
    const uint32_t kind = KindOf(ids);
    const KindOwner owner = FindKindOwner(parent, kind);
    bool erased = false;
    if (owner.tail != nullptr) {
        ERSVPConfigDestinationRange& tail = *owner.tail;
        erased = EraseEach(idList, [&](uint32_t id) {
            if (kind == kKindHeadRange) return tail.EraseSenderRange(id);
            if (kind == kKindLeafRange) return tail.GetLeafRanges().EraseByID(id);
            return tail.GetTailEndPoints().EraseByID(id);
        });
    } else if (owner.head != nullptr) {
        ERSVPConfigSenderRange& head = *owner.head;
        erased = EraseEach(idList, [&](uint32_t id) {
            if (kind == kKindSourceToLeaf) return head.GetSourceToLeafs().EraseByID(id);
            return head.GetHeadEndPoints().EraseByID(id);
        });
    }
    if (erased) return true;
    if (ERSVPConfigNeighborPair* pair = GetNeighborPair(parent, kMatchExact)) {
        return EraseEach(idList, [&](uint32_t id) { return pair->EraseTailRange(id); });
    }
    if (parent.GetLength() != 0) return false;
    return EraseEach(idList, [&](uint32_t id) { return EraseNeighborPair(id); });
}

namespace {

// An edit of the collected objects applied to copies, each then handed
// back to its list.
template <class T, class Replace>
bool EditCopies(const std::list<T*>& items, const std::vector<uint32_t>& fields, EmProto_EArchive& ar,
                Replace replace)
{
    const auto copies = CopiesOf(items);
    const bool applied = T::ProcessEdit(Pointers(copies), fields, ar);
    for (const auto& copy : copies) replace(*copy);
    return applied;
}

}  // namespace

bool ERSVPServer::ApplyEdit(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t>& fields = command.GetPath();
    EmProto_EArchive ar = OpenData(command);
    if (ids == EmProto_EMultiComponentId()) return EditRoot(fields, ar);
    const uint32_t kind = KindOf(ids);
    const Path ownerPath = WithoutLast(ids.GetParentId());
    switch (kind) {
    case kKindHeadRange: {
        std::list<ERSVPConfigSenderRange*> items;
        if (!CollectHeadRanges(items, ids)) break;
        ERSVPConfigDestinationRange* tail = GetTailRange(ownerPath, kMatchExact);
        return EditCopies(items, fields, ar, [&](const ERSVPConfigSenderRange& copy) {
            tail->ReplaceSenderRange(copy.GetLocalId(), copy);
        });
    }
    case kKindLeafRange: {
        std::list<ERSVPConfigTunnelLeafRange*> items;
        if (!CollectLeafRanges(items, ids)) break;
        ERSVPConfigDestinationRange* tail = GetTailRange(ownerPath, kMatchExact);
        return EditCopies(items, fields, ar, [&](const ERSVPConfigTunnelLeafRange& copy) {
            tail->GetLeafRanges().ModifyByID(copy.GetLocalId(), copy);
        });
    }
    case kKindTailEndPoint: {
        std::list<ERSVPConfigTailTrafficEndPoint*> items;
        if (!CollectTailTrafficEndPoints(items, ids)) break;
        ERSVPConfigDestinationRange* tail = GetTailRange(ownerPath, kMatchExact);
        return EditCopies(items, fields, ar, [&](const ERSVPConfigTailTrafficEndPoint& copy) {
            tail->GetTailEndPoints().ModifyByID(copy.GetLocalId(), copy);
        });
    }
    case kKindSourceToLeaf: {
        std::list<ERSVPConfigSourceToLeaf*> items;
        if (!CollectSourceToLeafs(items, ids)) break;
        ERSVPConfigSenderRange* head = GetHeadRange(ownerPath, kMatchExact);
        return EditCopies(items, fields, ar, [&](const ERSVPConfigSourceToLeaf& copy) {
            head->GetSourceToLeafs().ModifyByID(copy.GetLocalId(), copy);
        });
    }
    case kKindHeadEndPoint: {
        std::list<ERSVPConfigHeadTrafficEndPoint*> items;
        if (!CollectHeadTrafficEndPoints(items, ids)) break;
        ERSVPConfigSenderRange* head = GetHeadRange(ownerPath, kMatchExact);
        return EditCopies(items, fields, ar, [&](const ERSVPConfigHeadTrafficEndPoint& copy) {
            head->GetHeadEndPoints().ModifyByID(copy.GetLocalId(), copy);
        });
    }
    default: break;
    }
    std::list<ERSVPConfigDestinationRange*> tails;
    if (CollectTailRanges(tails, ids)) return ERSVPConfigDestinationRange::ProcessEdit(AsVector(tails), fields, ar);
    std::list<ERSVPConfigNeighborPair*> pairs;
    CollectNeighborPairs(pairs, ids);
    const auto before = CopiesOf(pairs);
    const bool applied = ERSVPConfigNeighborPair::ProcessEdit(AsVector(pairs), fields, ar);
    if (applied && !pairs.empty()) event.SetPairUnchanged(PairsUnchanged(pairs, before));
    return applied;
}

bool ERSVPServer::EditRoot(const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, fields.begin(), fields.end(), ar);
}

bool ERSVPServer::ApplyConfigEvent(const ESingleCommand& command, EProtocolServer* server,
                                   EmProto_EMultiComponentId* created)
{
    Event event;
    const bool applied = ApplyCommand(command, event, created);
    // The handler's answer is not used.
    if (applied && server != nullptr) server->DispatchConfigEvent(GetTableName(), event);
    return applied;
}

bool ERSVPServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    return ApplyConfigEvent(command, nullptr, created);
}

bool ERSVPServer::ApplyConfigEvents(const EmProto_ECommandLog& log, EProtocolServer* server)
{
    bool any = false;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        any = ApplyConfigEvent(*it, server, nullptr) || any;
    }
    return any;
}

// --- the packet filter -------------------------------------------------------------------------

void ERSVPServer::OpenRSVPFilter(EFilterManagerBase& filters)
{
    const uint8_t protocols[] = {kIpProtocolRsvp};
    filters.AddIPProtocols(1, protocols);
}

void ERSVPServer::CloseRSVPFilter(EFilterManagerBase& filters)
{
    const uint8_t protocols[] = {kIpProtocolRsvp};
    filters.RemoveIPProtocols(1, protocols);
}
