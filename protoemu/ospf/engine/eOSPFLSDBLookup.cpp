// Lookups of the link-state database: which local object originates an
// LSA, the current instance of an LSA with its age (for requests, floods
// and retransmissions), the headers of a Database Description summary, the
// router's own LSAs described by a neighbour, and the learned-LSA queries.
#include <arpa/inet.h>

#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using ERange = EOSPFLSDBInterface::ELocalRouteRange;

namespace {

// The header of an LSA as a Database Description describes it: length
// and Fletcher checksum of its encoding.
EOSPFLSAHeader SummaryOf(const EOSPFLSABase& lsa)
{
    std::unique_ptr<EOSPFLSABase> copy(lsa.Clone());
    EmProto_EBlob bytes;
    const unsigned n = copy->Encode(bytes, 0);
    EOSPFLSAHeader h = lsa.GetHeader();
    h.lsType = lsa.GetLSType();
    h.length = static_cast<uint16_t>(n);
    h.lsChecksum = EOSPFLSABase::ComputeChecksum(bytes, 0, n);
    h.checksumValid = true;
    return h;
}

}  // namespace

uint16_t EOSPFLSDBInterface::CurrentAge(const ELocalUserLSA& object) const
{
    if (object.flush) {
        return static_cast<uint16_t>(maxAgeSeconds < 0 ? 0 : (maxAgeSeconds > 0xFFFF ? 0xFFFF : maxAgeSeconds));
    }
    if (stateMachine == nullptr) {
        return 0;
    }
    const uint32_t age = Now() - object.installTime;
    return static_cast<uint16_t>(age > kMaxAge ? kMaxAge : age);
}

EOSPFLSABase* EOSPFLSDBInterface::PrepareSendCopy(const EOSPFLSABase& lsa)
{
    if (sendCopy.get() == &lsa) {
        return sendCopy.get();
    }
    if (!sendCopy || sendCopy->GetLSType() != lsa.GetLSType() || !sendCopy->Assign(lsa)) {
        sendCopy.reset(lsa.Clone());
    }
    return sendCopy.get();
}

bool EOSPFLSDBInterface::UserLSACovers(const ELocalUserLSA& entry, const EOSPFLSAHeader& header) const
{
    if (!entry.copy) {
        return false;
    }
    const EOSPFLSABase& lsa = entry.copy->GetLSA();
    if (header.lsType != lsa.GetLSType() || header.advertisingRouter != lsa.GetHeader().advertisingRouter) {
        return false;
    }
    if (!EOSPFLSAKey::IsRangeType(header.lsType)) {
        return header.linkStateId == lsa.GetHeader().linkStateId;
    }
    const uint32_t n = entry.copy->GetNumberOfLSAs();
    const uint32_t d = ntohl(lsa.GetHeader().linkStateId);
    const uint32_t c = ntohl(header.linkStateId);
    const uint32_t step = entry.copy->GetIncrementLinkStateIdBy();
    if (n == 0 || c < d) {
        return false;
    }
    if (step == 0) {
        return c == d;
    }
    const uint64_t reach = std::min<uint64_t>(n - 1, (0xFFFFFFFFull - d) / step);
    const uint64_t last = d + static_cast<uint64_t>(step) * reach;
    return c <= last && (c - d) % step == 0;
}

ELocal* EOSPFLSDBInterface::FindCoveringUserLSA(const EOSPFLSAHeader& header)
{
    const auto run = localUserLSAs.equal_range(EOSPFLSAKey::Of(header));
    for (auto it = run.first; it != run.second; ++it) {
        if (it->second->IsActive() && UserLSACovers(*it->second, header)) {
            return it->second.get();
        }
    }
    for (ELocal* entry : {&routerInfoLsa, &extLinkLsa, &extPrefixLsa, &routerLsa, &teLinkLsa, &teRouterLsa,
                          networkLsa.get()}) {
        if (entry != nullptr && entry->IsActive() && UserLSACovers(*entry, header)) {
            return entry;
        }
    }
    return nullptr;
}

ELocal* EOSPFLSDBInterface::FindOriginatingUserLSA(const EOSPFLSAHeader& header)
{
    const auto run = localUserLSAs.equal_range(EOSPFLSAKey::Of(header));
    for (auto it = run.first; it != run.second; ++it) {
        if (it->second->IsActive() && UserLSACovers(*it->second, header)) {
            return it->second.get();
        }
    }
    for (ELocal* entry : {&extLinkLsa, &extPrefixLsa, &routerInfoLsa, &routerLsa, &teLinkLsa, &teRouterLsa,
                          networkLsa.get()}) {
        if (entry != nullptr && entry->IsActive() && UserLSACovers(*entry, header)) {
            return entry;
        }
    }
    return nullptr;
}

EOSPFLSABase* EOSPFLSDBInterface::GetUserLSACopy(const EOSPFLSAHeader& request, const ELocalUserLSA& entry)
{
    if (!entry.copy) {
        return sendCopy.get();
    }
    EOSPFLSABase* out = PrepareSendCopy(entry.copy->GetLSA());
    if (stateMachine != nullptr) {
        EOSPFLSAHeader& h = out->GetHeader();
        h.lsAge = CurrentAge(entry);
        h.linkStateId = request.linkStateId;
        // Contents may have changed since a checksum was stored.
        h.checksumValid = false;
    }
    return out;
}

EOSPFLSABase* EOSPFLSDBInterface::GetLearnedLSACopy(const EOSPFLSAHeader& header)
{
    auto it = learnedLSAs.find(EOSPFLSAKey::Of(header));
    if (it == learnedLSAs.end() || !it->second->copy) {
        return nullptr;
    }
    EOSPFLSABase* out = PrepareSendCopy(it->second->copy->GetLSA());
    if (stateMachine != nullptr) {
        out->GetHeader().lsAge = CurrentAge(*it->second);
    }
    return out;
}

const ELocal* EOSPFLSDBInterface::FindLearned(const EOSPFLSAKey& key) const
{
    auto it = learnedLSAs.find(key);
    return it == learnedLSAs.end() ? nullptr : it->second.get();
}

bool EOSPFLSDBInterface::IsSelfOriginated(const EOSPFLSAHeader& header) const
{
    if (header.lsType == kOSPFLSNetwork) {
        return header.linkStateId == GetInterfaceAddressWord();
    }
    return header.advertisingRouter == routerId;
}

bool EOSPFLSDBInterface::CheckOwnSummaryHeader(const EOSPFLSAHeader& header, bool& reoriginated)
{
    reoriginated = false;
    if (stateMachine == nullptr) {
        return true;
    }
    ELocal* object = nullptr;
    RouteRangeList::iterator range;
    SRMappingList::iterator mapping;
    BierSubDomainList::iterator subDomain;
    NetworkRangeList::iterator grid;
    const bool opaque = header.lsType >= kOSPFLSOpaqueLocal && header.lsType <= kOSPFLSOpaqueDomain;
    if (IsSelfOriginated(header) && FindActiveRouteRangeForHeader(header, range)) {
        object = range->get();
    } else if ((object = FindOriginatingUserLSA(header)) != nullptr) {
    } else if (opaque && FindSRMappingForHeader(header, mapping)) {
        object = mapping->get();
    } else if (opaque && FindBierSubDomainForHeader(header, subDomain)) {
        object = subDomain->get();
    } else if (FindActiveNetworkRangeForHeader(header, grid)) {
        object = grid->get();
    }
    if (object == nullptr) {
        return true;
    }
    const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(*object);
    EOSPFRouterOrigin::Guard guard = LockShared(*object);
    if (slot) {
        TakeShared(*object, *slot);
        if (IsSharedInstance(*object, header)) {
            return false;
        }
    }
    const uint32_t local = object->GetSequence();
    const uint32_t received = header.lsSequenceNumber;
    if (EOSPFSequence::IsNewer(received, local) || (received == local && !object->sent)) {
        // The neighbour holds an instance this router no longer knows of:
        // go past it (RFC 2328 13.4).
        AdvanceSequence(*object, received);
        object->MarkPending();
        object->installTime = Now();
        reoriginated = true;
        if (slot) {
            RecordShared(*object, *slot);
        }
    }
    return false;
}

bool EOSPFLSDBInterface::WasResent(const EOSPFLSAHeader& header)
{
    RouteRangeList::iterator range;
    if (IsSelfOriginated(header) && FindActiveRouteRangeForHeader(header, range)) {
        return (*range)->resent;
    }
    if (ELocal* object = FindOriginatingUserLSA(header)) {
        return object->resent;
    }
    NetworkRangeList::iterator grid;
    if (FindNetworkRangeForHeader(header, grid)) {
        return (*grid)->resent;
    }
    const ELocal* learned = FindLearned(EOSPFLSAKey::Of(header));
    return learned != nullptr && learned->resent;
}

void EOSPFLSDBInterface::UpdateOpaqueOption()
{
    extraOptions = 0;
    if (!router) {
        return;
    }
    const ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
        if (config != nullptr && config->IsEnabled() && config->IsTEEnabled()) {
            extraOptions |= EOSPFInterfaceStateMachine::kOptionDC;
            return;
        }
    }
    // RFC 5250 3: a router that originates opaque LSAs of its own
    // (segment routing, BIER) is opaque capable.
    if (router->SegmentRoutingEnabled || router->BierEnabled || !srMappings.empty() || !bierSubDomains.empty()) {
        extraOptions |= EOSPFInterfaceStateMachine::kOptionDC;
        return;
    }
    const EOSPFRouter::GroupMap& groups = router->GetUserLSAGroups();
    for (auto g = groups.Begin(); g != groups.End(); ++g) {
        const EOSPFUserLSAGroup* group = groups.GetItem(g);
        if (group == nullptr || !group->IsEnabled() || !GroupInArea(*group)) continue;
        const auto& lsas = group->GetUserLSAs();
        for (auto l = lsas.Begin(); l != lsas.End(); ++l) {
            const EOSPFUserLSA* user = lsas.GetItem(l);
            if (user != nullptr && user->IsEnabled() && user->GetLSType() >= kOSPFLSOpaqueLocal &&
                user->GetLSType() <= kOSPFLSOpaqueDomain) {
                extraOptions |= EOSPFInterfaceStateMachine::kOptionDC;
                return;
            }
        }
    }
}

bool EOSPFLSDBInterface::IsAreaBorderRouter() const
{
    if (!router) {
        return false;
    }
    bool first = true;
    uint32_t area = 0;
    const ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
        if (config == nullptr || !config->IsEnabled()) continue;
        if (first) {
            area = config->GetAreaID();
            first = false;
        } else if (config->GetAreaID() != area) {
            return true;
        }
    }
    return false;
}

bool EOSPFLSDBInterface::GroupInArea(const EOSPFUserLSAGroup& group) const
{
    return group.GetAreaId() == GetAreaId();
}

void EOSPFLSDBInterface::AddSummaryHeaders(const ELocalUserLSA& entry, std::vector<EOSPFLSAHeader>& list,
                                           bool learned)
{
    if (!entry.copy) {
        return;
    }
    if (learned) {
        EOSPFLSAHeader h = entry.copy->GetLSA().GetHeader();
        h.lsType = entry.copy->GetLSA().GetLSType();
        h.lsAge = CurrentAge(entry);
        list.push_back(h);
        return;
    }
    if (!entry.IsActive()) {
        return;
    }
    const EOSPFLSAHeader* own = entry.GetHeader();
    if (own == nullptr) {
        return;
    }
    list.push_back(SummaryOf(*GetUserLSACopy(*own, entry)));
}

const EOSPFInterface* EOSPFLSDBInterface::FindInterfaceConfig(uint32_t localId) const
{
    if (!router) {
        return nullptr;
    }
    const ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
        if (config != nullptr && config->GetLocalId() == localId) {
            return config;
        }
    }
    return nullptr;
}

// --- current instances -----------------------------------------------------------------

EOSPFLSABase* EOSPFLSDBInterface::FindLocalLSACopy(const EOSPFLSAHeader& header)
{
    RouteRangeList::iterator range;
    if (FindActiveRouteRangeForHeader(header, range)) {
        if (EOSPFLSABase* lsa = GetRangeLSACopy(header, **range)) return lsa;
    }
    SRMappingList::iterator mapping;
    if (FindSRMappingForHeader(header, mapping) && (*mapping)->IsActive()) {
        if (EOSPFLSABase* lsa = GetSingleLSACopy(header, **mapping)) return lsa;
    }
    BierSubDomainList::iterator subDomain;
    if (FindBierSubDomainForHeader(header, subDomain) && (*subDomain)->IsActive()) {
        if (EOSPFLSABase* lsa = GetSingleLSACopy(header, **subDomain)) return lsa;
    }
    NetworkRangeList::iterator grid;
    if (FindActiveNetworkRangeForHeader(header, grid)) {
        if (EOSPFLSABase* lsa = GetNetworkRangeLSACopy(header, **grid)) return lsa;
    }
    if (ELocal* entry = FindCoveringUserLSA(header)) {
        return GetUserLSACopy(header, *entry);
    }
    return GetLearnedLSACopy(header);
}

EOSPFLSABase* EOSPFLSDBInterface::FindRetransmissionLSA(const EOSPFLSAHeader& header)
{
    if (EOSPFLSABase* lsa = FindLocalLSACopy(header)) {
        return lsa;
    }
    auto flushed = flushedLSAs.find(EOSPFLSAKey::Of(header));
    if (flushed != flushedLSAs.end()) {
        return GetUserLSACopy(header, *flushed->second);
    }
    const auto run = flushedRangeLSAs.equal_range(EOSPFLSAKey::Of(header));
    for (auto it = run.first; it != run.second; ++it) {
        if (UserLSACovers(*it->second, header)) {
            return GetUserLSACopy(header, *it->second);
        }
    }
    for (auto& grid : withdrawnNetworkRanges) {
        if (grid->Contains(header)) {
            if (EOSPFLSABase* lsa = GetNetworkRangeLSACopy(header, *grid)) return lsa;
        }
    }
    return nullptr;
}

namespace {

void AddESOption(ELocal& entry, uint16_t age, EOSPFLSDBInterface::TrackingOptions& options)
{
    int32_t sequence = 0;
    const int32_t type = entry.GetESTrackingOption(age, sequence);
    if (type != 0) {
        EOSPFLSDBInterface::ETrackingOption option;
        option.kind = EOSPFLSDBInterface::ETrackingOption::kES;
        option.sequence = sequence;
        option.type = type;
        option.object = &entry;
        options.push_back(option);
    }
}


void AddRangeOptions(ERange& range, const EOSPFLSAHeader& header, EOSPFLSDBInterface::TrackingOptions& options)
{
    EOSPFLSDBInterface::ETrackingOption cpdp;
    cpdp.type = range.GetCPDPTrackingOption(header, cpdp.name);
    if (cpdp.type != 0) {
        cpdp.kind = EOSPFLSDBInterface::ETrackingOption::kCPDP;
        cpdp.object = &range;
        options.push_back(cpdp);
    }
    AddESOption(range, header.lsAge, options);
}

// The router LSA carries the same-area ranges: their tracking reports
// when it is sent.
void AddStubRangeOptions(EOSPFLSDBInterface::RouteRangeList& ranges, EOSPFLSDBInterface::TrackingOptions& options)
{
    for (auto& range : ranges) {
        ERange& r = *range;
        if (r.range.GetOrigin() != EOSPFRouteRange::kOriginStub || !r.tracking) continue;
        const bool enabled = r.IsActive();
        if (r.tracking->cpdp && r.tracking->cpdp->active) {
            EOSPFLSDBInterface::ETrackingOption o;
            o.kind = EOSPFLSDBInterface::ETrackingOption::kCPDP;
            o.name = r.tracking->cpdp->name;
            o.type = enabled ? EOSPFLSDBInterface::ETrackingOption::kEnableStartEnd
                             : EOSPFLSDBInterface::ETrackingOption::kDisableStartEnd;
            o.object = &r;
            options.push_back(o);
        }
        if (r.tracking && r.tracking->es &&
            (r.tracking->es->sequence != 0 ||
             r.tracking->es->state == EOSPFLSDBInterface::EESTrackingInfo::kReadvertised)) {
            EOSPFLSDBInterface::ETrackingOption o;
            o.kind = EOSPFLSDBInterface::ETrackingOption::kES;
            o.sequence = r.tracking->es->sequence;
            o.type = enabled ? EOSPFLSDBInterface::ETrackingOption::kReadvertiseDone
                             : EOSPFLSDBInterface::ETrackingOption::kAgeOutDone;
            o.object = &r;
            options.push_back(o);
        }
    }
}

}  // namespace

EOSPFLSABase* EOSPFLSDBInterface::FindLocalLSACopyTracked(const EOSPFLSAHeader& header, TrackingOptions& options)
{
    RouteRangeList::iterator range;
    if (FindActiveRouteRangeForHeader(header, range)) {
        if (EOSPFLSABase* lsa = GetRangeLSACopy(header, **range)) {
            // Only the route LSAs of a range report its tracking.
            if (EOSPFLSAKey::IsRangeType(header.lsType)) AddRangeOptions(**range, header, options);
            return lsa;
        }
    }
    NetworkRangeList::iterator grid;
    if (FindActiveNetworkRangeForHeader(header, grid)) {
        if (EOSPFLSABase* lsa = GetNetworkRangeLSACopy(header, **grid)) return lsa;
    }
    SRMappingList::iterator mapping;
    if (FindSRMappingForHeader(header, mapping) && (*mapping)->IsActive()) {
        if (EOSPFLSABase* lsa = GetSingleLSACopy(header, **mapping)) return lsa;
    }
    BierSubDomainList::iterator subDomain;
    if (FindBierSubDomainForHeader(header, subDomain) && (*subDomain)->IsActive()) {
        if (EOSPFLSABase* lsa = GetSingleLSACopy(header, **subDomain)) return lsa;
    }
    if (ELocal* entry = FindCoveringUserLSA(header)) {
        if (entry == &routerLsa) {
            AddStubRangeOptions(routeRanges, options);
        } else {
            AddESOption(*entry, header.lsAge, options);
        }
        return GetUserLSACopy(header, *entry);
    }
    return GetLearnedLSACopy(header);
}


EOSPFLSABase* EOSPFLSDBInterface::FindFloodLSA(const EOSPFLSAHeader& header, TrackingOptions& options)
{
    if (EOSPFLSABase* lsa = FindLocalLSACopyTracked(header, options)) {
        return lsa;
    }
    auto flushed = flushedLSAs.find(EOSPFLSAKey::Of(header));
    if (flushed != flushedLSAs.end()) {
        AddESOption(*flushed->second, header.lsAge, options);
        return GetUserLSACopy(header, *flushed->second);
    }
    const auto run = flushedRangeLSAs.equal_range(EOSPFLSAKey::Of(header));
    for (auto it = run.first; it != run.second; ++it) {
        if (UserLSACovers(*it->second, header)) {
            AddESOption(*it->second, header.lsAge, options);
            return GetUserLSACopy(header, *it->second);
        }
    }
    for (auto& grid : withdrawnNetworkRanges) {
        if (!grid->Contains(header)) continue;
        if (EOSPFLSABase* lsa = GetNetworkRangeLSACopy(header, *grid)) return lsa;
    }
    for (auto& mapping : withdrawnSrMappings) {
        if (mapping->Covers(header)) return GetSingleLSACopy(header, *mapping);
    }
    for (auto& subDomain : withdrawnBierSubDomains) {
        if (subDomain->Covers(header)) return GetSingleLSACopy(header, *subDomain);
    }
    for (auto& range : withdrawnRouteRanges) {
        if (!RangeHoldsHeader(*range, header)) continue;
        if (EOSPFLSABase* lsa = GetRangeLSACopy(header, *range)) {
            if (EOSPFLSAKey::IsRangeType(header.lsType)) AddRangeOptions(*range, header, options);
            return lsa;
        }
    }
    return nullptr;
}

void EOSPFLSDBInterface::BuildDatabaseSummary(std::vector<EOSPFLSAHeader>& list)
{
    list.clear();
    for (auto& entry : localUserLSAs) {
        ELocal& object = *entry.second;
        if (!object.IsActive() || object.GetHeader() == nullptr) continue;
        EOSPFLSAHeader h = *object.GetHeader();
        h.lsType = object.GetLSType();
        if (!EOSPFLSAKey::IsRangeType(h.lsType)) {
            AddSummaryHeaders(object, list, false);
            continue;
        }
        const uint32_t count = object.copy->GetNumberOfLSAs();
        const uint32_t step = object.copy->GetIncrementLinkStateIdBy();
        uint32_t id = ntohl(h.linkStateId);
        for (uint32_t i = 0; i < count; ++i) {
            h.linkStateId = htonl(id);
            EOSPFLSABase* instance = FindLocalLSACopy(h);
            if (instance == nullptr) break;
            list.push_back(SummaryOf(*instance));
            if (step == 0 || id > 0xFFFFFFFFu - step) break;
            id += step;
        }
    }
    for (ELocal* entry : {&routerLsa, networkLsa.get(), &teLinkLsa, &teRouterLsa, &routerInfoLsa, &extPrefixLsa,
                          &extLinkLsa}) {
        if (entry != nullptr) {
            AddSummaryHeaders(*entry, list, false);
        }
    }
    const EmProto_EIPAddress forwarding = GetInterfaceAddress();
    for (auto& range : routeRanges) {
        if (!range->IsActive()) continue;
        const uint16_t age = CurrentAge(*range);
        for (uint32_t i = 0;; ++i) {
            EOSPFLSABase* lsa = range->GetLSAAt(i, age, forwarding);
            if (lsa == nullptr) break;
            list.push_back(SummaryOf(*lsa));
        }
        for (uint32_t i = 0;; ++i) {
            EOSPFLSABase* lsa = range->GetExtPrefixLSAAt(i, age == 0 ? 1 : age);
            if (lsa == nullptr) break;
            list.push_back(SummaryOf(*lsa));
        }
    }
    for (auto& grid : networkRanges) {
        const uint16_t age = CurrentAge(*grid);
        for (uint32_t n = 0;; ++n) {
            EOSPFLSABase* lsa = grid->GetLSAAt(n, age);
            if (lsa == nullptr) break;
            list.push_back(SummaryOf(*lsa));
        }
    }
    for (auto& mapping : srMappings) {
        if (!mapping->IsActive()) continue;
        if (EOSPFLSABase* lsa = GetSingleLSACopy(mapping->extPrefixLsa->GetHeader(), *mapping)) {
            list.push_back(SummaryOf(*lsa));
        }
    }
    for (auto& subDomain : bierSubDomains) {
        if (!subDomain->IsActive()) continue;
        if (EOSPFLSABase* lsa = GetSingleLSACopy(subDomain->extPrefixLsa->GetHeader(), *subDomain)) {
            list.push_back(SummaryOf(*lsa));
        }
    }
    if (interfaceStateMachine != nullptr && interfaceStateMachine->GetState() == EOSPFInterfaceStateMachine::kDR) {
        for (auto& entry : learnedLSAs) {
            AddSummaryHeaders(*entry.second, list, true);
        }
    }
}

// --- small queries ---------------------------------------------------------------------------

bool EOSPFLSDBInterface::IsTopologyLSA(const EOSPFLSABase* lsa)
{
    if (lsa == nullptr) {
        return false;
    }
    const uint8_t type = lsa->GetLSType();
    return (type >= kOSPFLSRouter && type <= kOSPFLSExternalAS) || type == kOSPFLSNSSA;
}

bool EOSPFLSDBInterface::HasSameContents(const EOSPFLSABase& a, const EOSPFLSABase& b)
{
    if (a.GetHeader().lsAge >= EOSPFLSAHeader::kMaxAge || b.GetHeader().lsAge >= EOSPFLSAHeader::kMaxAge) {
        return false;
    }
    std::unique_ptr<EOSPFLSABase> ca(a.Clone()), cb(b.Clone());
    EmProto_EBlob ea, eb;
    const unsigned na = ca->Encode(ea, 0);
    const unsigned nb = cb->Encode(eb, 0);
    if (na != nb || a.GetHeader().options != b.GetHeader().options) {
        return false;
    }
    return std::memcmp(ea.GetData() + EOSPFLSAHeader::kLength, eb.GetData() + EOSPFLSAHeader::kLength,
                       na - EOSPFLSAHeader::kLength) == 0;
}

bool EOSPFLSDBInterface::FillLearnedBatch(EOSPFLearnedConfig& set, uint32_t start, uint32_t max) const
{
    if (stateMachine == nullptr || start >= learnedLSAs.size()) {
        return false;
    }
    set.Clear();
    set.SetTotal(static_cast<int32_t>(learnedLSAs.size()));
    set.SetOffset(static_cast<int32_t>(start));
    auto it = learnedLSAs.begin();
    std::advance(it, start);
    const uint32_t now = Now();
    uint32_t visited = 0;
    for (; it != learnedLSAs.end() && visited < max; ++it, ++visited) {
        if (it->second->copy) {
            const uint32_t age = now - it->second->installTime;
            set.AddLSA(it->second->copy->GetLSA(), static_cast<uint16_t>(age > 0xFFFF ? 0xFFFF : age));
        }
    }
    return true;
}
