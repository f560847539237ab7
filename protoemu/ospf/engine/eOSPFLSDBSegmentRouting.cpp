// Segment routing in the link-state database (RFC 8665 on RFC 7684 and
// RFC 7770): the tables learned from received opaque LSAs, the resolution
// of learned SID indexes into labels with the next hop's SRGB, and the
// router's own Router Information, Extended Prefix and Extended Link LSAs.
#include <arpa/inet.h>

#include <cstring>

#include "eOSPFBierTlv.h"
#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFSRTlv.h"
#include "eOSPFStateMachine.h"
#include "eWireBytes.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;

namespace {

using EOSPFEngineWords::OpaqueTypeOf;

bool IsOpaqueType(uint8_t lsType)
{
    return lsType >= kOSPFLSOpaqueLocal && lsType <= kOSPFLSOpaqueDomain;
}

const EOSPFLSAOpaqueLocal* AsOpaque(const EOSPFLSABase& lsa)
{
    return dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
}

// The label of SID index i in an SRGB; -1 when the ranges run out.
int32_t LabelOfIndex(uint32_t index, const std::vector<uint32_t>& labels, const std::vector<uint32_t>& sizes)
{
    for (std::size_t k = 0; k < sizes.size() && k < labels.size(); ++k) {
        if (index < sizes[k]) return static_cast<int32_t>(labels[k] + index);
        index -= sizes[k];
    }
    return -1;
}

// A TLV or sub-TLV read from raw bytes: its type, length and where its
// value lies; false when the rest of the bytes cannot hold it.
struct RawTlv {
    uint16_t type = 0;
    uint16_t length = 0;
    std::size_t value = 0;
};

bool NextTlv(const uint8_t* data, std::size_t end, std::size_t& at, RawTlv& out)
{
    if (at + 4 > end) return false;
    out.type = EmProto_Wire::Load16(data + at);
    out.length = EmProto_Wire::Load16(data + at + 2);
    out.value = at + 4;
    if (out.value + out.length > end) return false;
    // TLVs and sub-TLVs are padded to 4 bytes (RFC 7684 2).
    at = out.value + EOSPFCodec::Pad4(out.length);
    return true;
}

}  // namespace

// --- learned tables -------------------------------------------------------------------

uint32_t EOSPFLSDBInterface::PeerRouterFor(uint32_t advertising) const
{
    if (neighborList != nullptr) {
        for (const auto& entry : neighborList->GetNeighbors()) {
            if (entry.second->GetState() == EOSPFNeighborStateMachine::kFull &&
                ntohl(entry.second->GetRouterId()) == advertising) {
                return advertising;
            }
        }
    }
    if (GetNetworkType() != ELSInterface::kNetworkBroadcast) {
        return ntohl(neighborRouterId);
    }
    return ntohl(drRouterId == routerId ? bdrRouterId : drRouterId);
}

bool EOSPFLSDBInterface::LearnSegmentRoutingData(const EOSPFLSABase& lsa)
{
    const EOSPFLSAHeader& h = lsa.GetHeader();
    const uint8_t opaqueType = OpaqueTypeOf(h);
    const EOSPFLSAOpaqueLocal* opaque = AsOpaque(lsa);
    if (!IsOpaqueType(lsa.GetLSType()) || opaque == nullptr ||
        (opaqueType != kOSPFOpaqueExtendedPrefix && opaqueType != kOSPFOpaqueExtendedLink &&
         opaqueType != kOSPFOpaqueRouterInfo) ||
        stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return false;
    }
    const uint32_t advertising = ntohl(h.advertisingRouter);
    const bool maxAge = h.lsAge >= EOSPFLSAHeader::kMaxAge;
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    bool changed = false;
    if (opaqueType == kOSPFOpaqueExtendedPrefix) {
        opaque->ParseSrTlvs(tlvs);
        for (const auto& tlv : tlvs) {
            if (const auto* prefix = dynamic_cast<const EOSPFSRExtPrefixTlv*>(tlv.get())) {
                for (const auto& sub : prefix->GetSubTlvs()) {
                    const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get());
                    if (sid == nullptr) continue;
                    const uint32_t key = prefix->GetAddressPrefix();
                    const uint8_t length = prefix->GetPrefixLength();
                    if (!maxAge) {
                        ESRPrefixSid& e = srPrefixData[key][length];
                        e.sid = sid->GetSid();
                        e.advertisingRouter = advertising;
                        e.vFlag = (sid->GetFlags() & EOSPFPrefixSIDSubTlv::kFlagV) != 0;
                        changed = true;
                        continue;
                    }
                    // The flush of one router's LSA takes back only what
                    // that router advertised.
                    auto p = srPrefixData.find(key);
                    if (p == srPrefixData.end()) continue;
                    auto l = p->second.find(length);
                    if (l != p->second.end() && l->second.advertisingRouter == advertising) {
                        p->second.erase(l);
                        changed = true;
                    }
                    if (p->second.empty()) srPrefixData.erase(p);
                }
            } else if (const auto* range = dynamic_cast<const EOSPFSRExtPrefixRangeTlv*>(tlv.get())) {
                for (const auto& sub : range->GetSubTlvs()) {
                    const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get());
                    if (sid == nullptr) continue;
                    ESRRouterInfo& own = srRouterInfo[advertising];
                    if (own.srmsPreference == -1) own.srmsPreference = 128;
                    const uint32_t key = range->GetAddressPrefix();
                    const uint8_t length = range->GetPrefixLength();
                    if (!maxAge) {
                        if (own.srmsPreference == 0) continue;
                        auto p = srRangeData.find(key);
                        if (p != srRangeData.end()) {
                            auto l = p->second.find(length);
                            if (l != p->second.end() && l->second.advertisingRouter != advertising) {
                                auto other = srRouterInfo.find(l->second.advertisingRouter);
                                const int32_t theirs = other != srRouterInfo.end() ? other->second.srmsPreference : -1;
                                // The higher preference wins; on a tie the
                                // mapping learned first stays.
                                if (theirs >= own.srmsPreference) continue;
                            }
                        }
                        ESRRange& e = srRangeData[key][length];
                        e.sid = sid->GetSid();
                        e.advertisingRouter = advertising;
                        e.rangeSize = range->GetRangeSize();
                        e.vFlag = (sid->GetFlags() & EOSPFPrefixSIDSubTlv::kFlagV) != 0;
                        changed = true;
                        continue;
                    }
                    auto p = srRangeData.find(key);
                    if (p == srRangeData.end()) continue;
                    auto l = p->second.find(length);
                    if (l != p->second.end() && l->second.advertisingRouter == advertising) {
                        p->second.erase(l);
                        changed = true;
                    }
                    if (p->second.empty()) srRangeData.erase(p);
                }
            }
        }
    } else if (opaqueType == kOSPFOpaqueRouterInfo) {
        opaque->ParseSrTlvs(tlvs);
        bool first = true;
        for (const auto& tlv : tlvs) {
            if (const auto* preference = dynamic_cast<const EOSPFSRMSPreferenceTlv*>(tlv.get())) {
                srRouterInfo[advertising].srmsPreference = preference->GetPreference();
                changed = true;
                continue;
            }
            const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get());
            if (range == nullptr || range->GetType() != kOSPFSRLabelRange) continue;
            for (const auto& sub : range->GetSubTlvs()) {
                const auto* label = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get());
                if (label == nullptr) continue;
                const uint32_t peer = PeerRouterFor(advertising);
                ESRRouterInfo& info = srRouterInfo[advertising];
                if (first) {
                    info.labels.clear();
                    info.sizes.clear();
                    first = false;
                }
                if (advertising == peer) {
                    info.labels.push_back(label->GetLabel());
                    info.sizes.push_back(range->GetRangeSize());
                    info.peer = true;
                } else {
                    info.peer = false;
                    info.peerRouterId = static_cast<int32_t>(peer);
                }
                changed = true;
            }
        }
    }
    return changed;
}

void EOSPFLSDBInterface::CopySegmentRoutingMaps(SRPrefixMap* prefixes, SRRangeMap* ranges, SRRouterMap* routers) const
{
    if (prefixes != nullptr && prefixes != &srPrefixData) *prefixes = srPrefixData;
    if (ranges != nullptr && ranges != &srRangeData) *ranges = srRangeData;
    if (routers != nullptr && routers != &srRouterInfo) *routers = srRouterInfo;
}

// --- label resolution ------------------------------------------------------------------------

bool EOSPFLSDBInterface::CollectSRTopologyLSAs(uint32_t target,
                                               std::list<std::unique_ptr<EOSPFLSAOpaqueArea>>& out) const
{
    auto set = learnedOpaqueByRouter.find(target);
    if (set == learnedOpaqueByRouter.end()) return false;
    int taken = 0;
    for (const EOSPFLSAKey& key : set->second) {
        const ELocal* entry = FindLearned(key);
        if (entry == nullptr || !entry->copy) continue;
        const EOSPFLSABase& lsa = entry->copy->GetLSA();
        const uint8_t type = OpaqueTypeOf(lsa.GetHeader());
        if (type != kOSPFOpaqueExtendedLink && type != kOSPFOpaqueRouterInfo) continue;
        auto copy = std::make_unique<EOSPFLSAOpaqueArea>();
        copy->Assign(lsa);
        out.push_back(std::move(copy));
        if (++taken == 2) break;
    }
    return taken > 0;
}

bool EOSPFLSDBInterface::GetRouterSRGB(uint32_t target, std::vector<uint32_t>& labels, std::vector<uint32_t>& sizes,
                                       int32_t& preference) const
{
    auto set = learnedOpaqueByRouter.find(target);
    if (set == learnedOpaqueByRouter.end()) return false;
    for (const EOSPFLSAKey& key : set->second) {
        const ELocal* entry = FindLearned(key);
        if (entry == nullptr || !entry->copy) continue;
        const EOSPFLSABase& lsa = entry->copy->GetLSA();
        const EOSPFLSAOpaqueLocal* opaque = AsOpaque(lsa);
        if (opaque == nullptr || OpaqueTypeOf(lsa.GetHeader()) != kOSPFOpaqueRouterInfo) continue;
        std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
        opaque->ParseSrTlvs(tlvs);
        preference = 128;
        bool found = false;
        for (const auto& tlv : tlvs) {
            if (const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get())) {
                if (range->GetType() != kOSPFSRLabelRange) continue;
                sizes.push_back(range->GetRangeSize());
                for (const auto& sub : range->GetSubTlvs()) {
                    if (const auto* label = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
                        labels.push_back(label->GetLabel());
                        found = true;
                    }
                }
            } else if (const auto* srms = dynamic_cast<const EOSPFSRMSPreferenceTlv*>(tlv.get())) {
                preference = srms->GetPreference();
            }
        }
        if (found) return true;
    }
    return false;
}

bool EOSPFLSDBInterface::GetNextHopSRGB(uint32_t target, std::vector<uint32_t>& labels, std::vector<uint32_t>& sizes,
                                        int32_t& preference) const
{
    const uint32_t next = PeerRouterFor(target);
    if (next == 0) return false;
    const bool found = GetRouterSRGB(next, labels, sizes, preference);
    if (next != target) {
        std::vector<uint32_t> scratchLabels, scratchSizes;
        GetRouterSRGB(target, scratchLabels, scratchSizes, preference);
    }
    return found;
}

bool EOSPFLSDBInterface::GetLabelForIndex(const EOSPFLSABase& routerInfo, uint32_t index, uint32_t& label) const
{
    const EOSPFLSAOpaqueLocal* opaque = AsOpaque(routerInfo);
    if (opaque == nullptr) return false;
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    opaque->ParseSrTlvs(tlvs);
    for (const auto& tlv : tlvs) {
        const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get());
        if (range == nullptr || range->GetType() != kOSPFSRLabelRange) continue;
        const uint32_t size = range->GetRangeSize();
        if (size - 1 >= index) {
            bool seen = false;
            for (const auto& sub : range->GetSubTlvs()) {
                if (const auto* l = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
                    label = index + l->GetLabel();
                    seen = true;
                }
            }
            if (seen) return true;
            continue;  // a taken range without a label: the index stays
        }
        index -= size;
    }
    return false;
}

void EOSPFLSDBInterface::ResolveSRLabels(SRLabelMap& prefixSids, bool& conflict, SRMappingLabelMap& mappings) const
{
    const uint16_t bierType = EOSPFBierTypes::Current().subTlv;
    for (const auto& perRouter : learnedOpaqueByRouter) {
        std::vector<uint32_t> labels, sizes;
        int32_t preference = -1;
        bool filled = false;
        auto fill = [&]() {
            if (!filled) {
                labels.clear();
                sizes.clear();
                GetNextHopSRGB(perRouter.first, labels, sizes, preference);
                filled = true;
            }
        };
        for (const EOSPFLSAKey& key : perRouter.second) {
            const ELocal* entry = FindLearned(key);
            if (entry == nullptr || !entry->copy) continue;
            const EOSPFLSAOpaqueLocal* opaque = AsOpaque(entry->copy->GetLSA());
            if (opaque == nullptr || OpaqueTypeOf(opaque->GetHeader()) != kOSPFOpaqueExtendedPrefix) continue;
            const EmProto_EBlob& body = opaque->GetBody();
            const uint8_t* data = body.GetData();
            const std::size_t end = body.GetSize();
            std::size_t at = 0;
            RawTlv tlv;
            while (data != nullptr && NextTlv(data, end, at, tlv)) {
                const uint8_t* v = data + tlv.value;
                if (tlv.type == kOSPFSRExtendedPrefix && tlv.length >= 8) {
                    const uint8_t length = v[1];
                    const uint32_t prefix = EmProto_Wire::Load32(v + 4);
                    std::size_t subAt = tlv.value + 8;
                    const std::size_t subEnd = tlv.value + tlv.length;
                    RawTlv sub;
                    while (NextTlv(data, subEnd, subAt, sub)) {
                        const uint8_t* sv = data + sub.value;
                        if (sub.type == kOSPFSRSubPrefixSID && sub.length >= 7) {
                            const uint8_t flags = sv[0];
                            int32_t label = -1;
                            if ((flags & EOSPFPrefixSIDSubTlv::kFlagV) != 0) {
                                label = static_cast<int32_t>(EmProto_Wire::Load24(sv + 4));
                            } else {
                                if (sub.length < 8) continue;
                                fill();
                                if (sizes.empty()) continue;
                                label = LabelOfIndex(EmProto_Wire::Load32(sv + 4), labels, sizes);
                            }
                            prefixSids[{prefix, length}].label = label;
                        } else if (sub.type == bierType && sub.length >= 4) {
                            ESRLabel& e = prefixSids[{prefix, length}];
                            e.bierSubDomain = sv[0];
                            e.bfrId = EmProto_Wire::Load16(sv + 2);
                            if (sub.length >= 16) {
                                e.maxSi = sv[12];
                                e.bierLabel = EmProto_Wire::Load24(sv + 13);
                            }
                            e.spare = 0;
                        }
                    }
                } else if (tlv.type == kOSPFSRExtPrefixRange && tlv.length >= 12) {
                    const uint8_t length = v[0] > 32 ? 32 : v[0];
                    const uint32_t rangeSize = EmProto_Wire::Load16(v + 2);
                    const uint32_t first = EmProto_Wire::Load32(v + 8);
                    std::size_t subAt = tlv.value + 12;
                    const std::size_t subEnd = tlv.value + tlv.length;
                    RawTlv sub;
                    bool haveSid = false;
                    uint8_t flags = 0;
                    uint32_t value = 0;
                    while (!haveSid && NextTlv(data, subEnd, subAt, sub)) {
                        if (sub.type != kOSPFSRSubPrefixSID || sub.length < 7) continue;
                        const uint8_t* sv = data + sub.value;
                        flags = sv[0];
                        if ((flags & EOSPFPrefixSIDSubTlv::kFlagV) != 0) {
                            value = EmProto_Wire::Load24(sv + 4);
                        } else if (sub.length >= 8) {
                            value = EmProto_Wire::Load32(sv + 4);
                        } else {
                            continue;
                        }
                        haveSid = true;
                    }
                    if (!haveSid) continue;
                    const unsigned shift = 32 - length;
                    const uint64_t base = shift >= 32 ? 0 : static_cast<uint64_t>(first) >> shift;
                    for (uint32_t j = 1; j <= rangeSize; ++j) {
                        const uint32_t p =
                            shift >= 32 ? 0 : static_cast<uint32_t>(((base + j - 1) << shift) & 0xFFFFFFFFu);
                        if (prefixSids.count({p, length}) != 0) continue;
                        int32_t existing = -1;
                        auto m = mappings.find({p, length});
                        if (m != mappings.end() && m->second.preference != -1) {
                            conflict = true;
                            existing = m->second.preference;
                        }
                        fill();
                        if (preference == 0 || (existing != -1 && preference < existing)) continue;
                        int32_t label = -1;
                        if ((flags & EOSPFPrefixSIDSubTlv::kFlagV) != 0) {
                            label = static_cast<int32_t>(value + j - 1);
                        } else {
                            if (sizes.empty()) continue;
                            label = LabelOfIndex(value + j - 1, labels, sizes);
                        }
                        ESRMappingLabel& e = mappings[{p, length}];
                        e.label = label;
                        e.preference = preference;
                    }
                }
            }
        }
    }
}

// --- own segment-routing LSAs ------------------------------------------------------------------

void EOSPFLSDBInterface::EmptyBuiltIn(ELocalUserLSA& entry)
{
    const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(entry);
    EOSPFRouterOrigin::Guard guard = LockShared(entry);
    if (slot) {
        TakeShared(entry, *slot);
    }
    const bool had = entry.HasCopy();
    // The numbers go on from the last instance when the LSA comes back.
    const uint32_t last = entry.GetSequence();
    entry.Clear();
    entry.sequence = last;
    if (slot && had) {
        RecordShared(entry, *slot);
    }
}

void EOSPFLSDBInterface::RegenerateBuiltIn(ELocalUserLSA& entry, const EOSPFLSABase& lsa)
{
    // A router-wide LSA goes on from the router's last instance.
    const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(entry);
    EOSPFRouterOrigin::Guard guard = LockShared(entry);
    if (slot) {
        TakeShared(entry, *slot);
    }
    const uint32_t last = entry.GetSequence();
    entry.Clear();
    entry.copy = std::make_unique<EOSPFUserLSA>(lsa);
    entry.copy->SetEnabled(true);
    entry.copy->GetLSA().GetHeader().checksumValid = false;
    // A regenerated LSA continues from its last sequence number, so that it
    // is newer than the instance its peers hold.
    if (last != 0) {
        AdvanceSequence(entry, last);
    } else {
        entry.SetSequence(EOSPFSequence::kInitial);
    }
    entry.installTime = Now();
    if (slot) {
        RecordShared(entry, *slot);
    }
}

namespace {

EOSPFLSAOpaqueArea OpaqueLSA(uint8_t opaqueType, uint32_t routerId, uint32_t options)
{
    EOSPFLSAOpaqueArea lsa;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSOpaqueArea;
    h.linkStateId = htonl(static_cast<uint32_t>(opaqueType) << 24);
    h.advertisingRouter = routerId;
    h.options = static_cast<uint8_t>(options & EOSPFInterface::kOptionE);
    lsa.SetHeader(h);
    return lsa;
}

}  // namespace

void EOSPFLSDBInterface::OriginateSRRouterInformationLSA()
{
    if (!router || !router->SegmentRoutingEnabled) {
        EmptyBuiltIn(routerInfoLsa);
        UpdateOpaqueOption();
        ExportOwnLsaChange(routerInfoLsa);
        return;
    }
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    auto algorithms = std::make_unique<EOSPFSRAlgorithTlv>();
    for (uint8_t a : router->SrAlgorithms) algorithms->AddAlgorithm(a);
    tlvs.push_back(std::move(algorithms));
    auto ranges = [&tlvs](const std::vector<EOSPFRouter::LabelRange>& list, int localBlock) {
        for (const auto& r : list) {
            auto tlv = std::make_unique<EOSPFSRLabelRangeTlv>(localBlock);
            tlv->SetRangeSize(r.second);
            auto* label = new EOSPFLabelSubTlv();
            label->SetLabel(r.first);
            tlv->AddSubTlv(label);
            tlvs.push_back(std::move(tlv));
        }
    };
    ranges(router->SrgbRanges, 0);
    ranges(router->SrlbRanges, 1);
    if (router->AdvertiseSrmsPreference) {
        auto preference = std::make_unique<EOSPFSRMSPreferenceTlv>();
        preference->SetPreference(static_cast<uint8_t>(router->SrmsPreference));
        tlvs.push_back(std::move(preference));
    }
    std::vector<EOSPFSRTlv*> raw;
    for (auto& t : tlvs) raw.push_back(t.get());
    EOSPFLSAOpaqueArea lsa = OpaqueLSA(kOSPFOpaqueRouterInfo, routerId, GetOptions());
    lsa.SetBodyFromTlvs(raw);
    RegenerateBuiltIn(routerInfoLsa, lsa);
    UpdateOpaqueOption();
    ExportOwnLsaChange(routerInfoLsa);
}

void EOSPFLSDBInterface::OriginateSRExtendedPrefixLSA()
{
    if (!router || !router->SegmentRoutingEnabled || !router->AdvertiseNodeSid) {
        EmptyBuiltIn(extPrefixLsa);
        UpdateOpaqueOption();
        ExportOwnLsaChange(extPrefixLsa);
        return;
    }
    EOSPFSRExtPrefixTlv tlv(EOSPFBierTypes::Current());
    tlv.SetRouteType(1);
    tlv.SetPrefixLength(32);
    tlv.SetAddressFamily(0);
    tlv.SetFlags(0x40);
    tlv.SetAddressPrefix(ntohl(routerId));
    auto* sid = new EOSPFPrefixSIDSubTlv();
    sid->SetFlags(static_cast<uint8_t>(
        (router->NodeSidFlagNP ? EOSPFPrefixSIDSubTlv::kFlagNP : 0) | (router->NodeSidFlagM ? EOSPFPrefixSIDSubTlv::kFlagM : 0) |
        (router->NodeSidFlagE ? EOSPFPrefixSIDSubTlv::kFlagE : 0) | (router->NodeSidFlagV ? EOSPFPrefixSIDSubTlv::kFlagV : 0) |
        (router->NodeSidFlagL ? EOSPFPrefixSIDSubTlv::kFlagL : 0)));
    sid->SetReserved(0);
    sid->SetMtId(0);
    sid->SetAlgorithm(router->NodeSidAlgorithm);
    sid->SetSid(router->NodeSidValue);
    tlv.AddSubTlv(sid);
    EOSPFLSAOpaqueArea lsa = OpaqueLSA(kOSPFOpaqueExtendedPrefix, routerId, GetOptions());
    lsa.SetBodyFromTlvs({&tlv});
    RegenerateBuiltIn(extPrefixLsa, lsa);
    UpdateOpaqueOption();
    ExportOwnLsaChange(extPrefixLsa);
}

void EOSPFLSDBInterface::OriginateSRExtendedLinkLSA()
{
    // One TLV per link, in the order of the router's interfaces; the link
    // of an interface that another engine runs is that engine's (only it
    // knows its neighbours), as it last told the router's originator.
    EOSPFRouterOrigin::Guard guard = LockShared(extLinkLsa);
    EmProto_EBlob body;
    auto append = [&body](const EmProto_EBlob& bytes) { body += bytes; };
    auto encode = [](EOSPFSRTlv& tlv) {
        EOSPFLSAOpaqueArea one;
        one.SetBodyFromTlvs({&tlv});
        return one.GetBody();
    };
    if (router && router->SegmentRoutingEnabled) {
        const uint32_t own = stateMachine != nullptr ? stateMachine->GetInterfaceId() : 0;
        std::optional<EmProto_EBlob> ownLinks;
        const ELSInterfaceList& list = router->GetInterfaceList();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
            if (config == nullptr) continue;
            const bool mine = stateMachine != nullptr && config->GetLocalId() == own;
            if (mine) ownLinks = EmProto_EBlob();
            if (!mine && routerOrigin && config->IsConnected()) {
                if (std::optional<EmProto_EBlob> told = routerOrigin->GetOwnExtendedLinks(config->GetLocalId())) {
                    append(*told);
                    continue;
                }
            }
            if (!config->AdjSIDEnabled) continue;
            const uint8_t flags = static_cast<uint8_t>(
                (config->AdjSIDBFlag ? EOSPFSRAdjSIDSSubTlv::kFlagB : 0) |
                (config->AdjSIDVFlag ? EOSPFSRAdjSIDSSubTlv::kFlagV : 0) |
                (config->AdjSIDLFlag ? EOSPFSRAdjSIDSSubTlv::kFlagL : 0) |
                (config->AdjSIDGFlag ? EOSPFSRAdjSIDSSubTlv::kFlagG : 0) |
                (config->AdjSIDPFlag ? EOSPFSRAdjSIDSSubTlv::kFlagP : 0));
            const uint8_t weight = static_cast<uint8_t>(config->AdjSIDWeight & 0xFF);
            uint32_t address = 0;
            if (mine) {
                address = GetInterfaceAddressWord();
            } else {
                std::memcpy(&address, config->GetIPAddress().GetAddressBytes(), 4);
            }
            auto adjacency = [&]() {
                auto* sub = new EOSPFSRAdjSIDSSubTlv();
                sub->SetFlags(flags);
                sub->SetWeight(weight);
                sub->SetSid(config->AdjSID);
                return sub;
            };
            EOSPFSRExtendedLinkTlv tlv;
            tlv.SetLinkData(ntohl(address));
            if (!config->IsConnected()) {
                uint32_t neighbor = 0;
                if (config->GetNeighborRouterID().GetSize() >= 4) {
                    std::memcpy(&neighbor, config->GetNeighborRouterID().GetData(), 4);
                }
                tlv.SetLinkType(1);
                tlv.SetLinkId(ntohl(neighbor));
                tlv.AddSubTlv(adjacency());
            } else if (config->GetNetworkType() != ELSInterface::kNetworkBroadcast) {
                tlv.SetLinkType(1);
                tlv.SetLinkId(ntohl(neighborRouterId));
                tlv.AddSubTlv(adjacency());
            } else {
                uint32_t dr = 0;
                std::memcpy(&dr, drAddress.GetAddressBytes(), 4);
                tlv.SetLinkType(2);
                tlv.SetLinkId(ntohl(dr));
                if (routerId == drRouterId) {
                    if (neighborList != nullptr) {
                        for (const auto& entry : neighborList->GetNeighbors()) {
                            auto* sub = new EOSPFSRLanAdjSIDSSubTlv();
                            sub->SetFlags(flags);
                            sub->SetWeight(weight);
                            sub->SetNeighborId(ntohl(entry.second->GetRouterId()));
                            sub->SetSid(config->AdjSID);
                            tlv.AddSubTlv(sub);
                        }
                    }
                    if (tlv.GetSubTlvs().empty()) continue;
                } else {
                    tlv.AddSubTlv(adjacency());
                }
            }
            const EmProto_EBlob bytes = encode(tlv);
            if (mine) ownLinks = bytes;
            append(bytes);
        }
        if (routerOrigin && ownLinks) {
            routerOrigin->SetOwnExtendedLinks(this, own, *ownLinks);
        }
    }
    if (body.GetSize() == 0) {
        EmptyBuiltIn(extLinkLsa);
        if (guard.owns_lock()) {
            guard.unlock();
        }
        UpdateOpaqueOption();
        ExportOwnLsaChange(extLinkLsa);
        return;
    }
    EOSPFLSAOpaqueArea lsa = OpaqueLSA(kOSPFOpaqueExtendedLink, routerId, GetOptions());
    lsa.SetBody(body);
    RegenerateBuiltIn(extLinkLsa, lsa);
    if (guard.owns_lock()) {
        guard.unlock();
    }
    UpdateOpaqueOption();
    ExportOwnLsaChange(extLinkLsa);
}
