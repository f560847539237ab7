#include "eISISLinkState.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "eFletcher.h"
#include "eISISClvSupport.h"
#include "ePortable.h"

using namespace EISISCodec;

namespace {

constexpr unsigned kLifetimeOffset = EISISLayout::Lsp::kLifetime;
constexpr unsigned kChecksumRangeStart = EISISLayout::Lsp::kChecksumRangeStart;
constexpr unsigned kLspIdOffset = EISISLayout::Lsp::kLspId;
constexpr unsigned kSequenceOffset = EISISLayout::Lsp::kSequence;
constexpr unsigned kChecksumOffset = EISISLayout::Lsp::kChecksum;

}  // namespace

void EISISBaseLinkState::Reset()
{
    EISISMessage::Reset();
    m_expiry = -1;
    m_lspId = EIsisLspId();
    m_sequenceNumber = 0;
    m_checksum = 0;
    m_flags = 0;
    m_markers = 0;
    m_topologyElement = nullptr;
    m_trackingEntries.clear();
    m_ownTracking.Release();
    m_received = ReceivedOctets();
}

void EISISBaseLinkState::KeepReceivedOctets(const unsigned char* bytes, uint32_t length)
{
    if (bytes == nullptr || length < GetHeaderLength()) return;
    // A received PDU's block holds its octets too; the block is still its
    // receiver's alone here, so taking room from it needs no lock.
    std::memcpy(m_received.Make(GetArena(), length), bytes, length);
}

void EISISBaseLinkState::ShareReceivedOctets(const unsigned char* bytes, uint32_t length, EISISSharedOctets& owner)
{
    if (bytes == nullptr || length < GetHeaderLength()) return;
    // Only the record that finds them is made, in the block as above.
    m_received.Share(GetArena(), bytes, length, owner);
}

bool EISISBaseLinkState::WriteReceivedOctets(EmProto_EBlob& out) const
{
    if (!HasReceivedOctets()) return false;
    // The header fields must still be the ones the octets carry.
    const unsigned char* kept = m_received.Data();
    unsigned char system[6];
    m_lspId.GetSystemId().ToBytes(system);
    if (std::memcmp(kept + kLspIdOffset, system, sizeof system) != 0 ||
        kept[kLspIdOffset + 6] != m_lspId.GetCircuit() || kept[kLspIdOffset + 7] != m_lspId.GetFragment() ||
        EmProto_Wire::Load32(kept + kSequenceOffset) != m_sequenceNumber ||
        EmProto_Wire::Load16(kept + kChecksumOffset) != m_checksum) {
        return false;
    }
    out.Assign(m_received.Data(), m_received.Size());
    EmProto_Wire::Store16(out.GetData() + kLifetimeOffset, GetRemainingLifetime());
    return true;
}

void EISISBaseLinkState::CopyHeader(const EISISMessage& other)
{
    EISISMessage::CopyHeader(other);
    const auto& o = dynamic_cast<const EISISBaseLinkState&>(other);
    m_expiry = o.m_expiry;
    m_lspId = o.m_lspId;
    m_sequenceNumber = o.m_sequenceNumber;
    m_checksum = o.m_checksum;
    m_flags = o.m_flags;
    m_markers = o.m_markers;
    m_ownTracking = o.m_ownTracking;
    m_trackingEntries = o.m_trackingEntries;
    m_topologyElement = o.m_topologyElement;
}

uint16_t EISISBaseLinkState::GetRemainingLifetime() const
{
    if (m_checksum == 0) return 0;
    const auto seconds = [](int32_t left) { return left <= 0 ? 0 : left / 1000; };
    // The whole seconds left by the cheap tick, which may lag: the exact
    // tick lies at most `lag` after it, so when the seconds left are the
    // same at both ends they are the exact tick's too, and only near a
    // second's edge is the exact tick read.
    int32_t lag = 0;
    const int32_t most = ETickDiff(m_expiry, EGetCoarseTickCount(lag));
    int32_t left = seconds(most);
    if (left != seconds(ETickDiff(most, lag))) left = seconds(ETickDiff(m_expiry, EGetTickCount()));
    return static_cast<uint16_t>(left);
}

void EISISBaseLinkState::SetRemainingLifetime(uint16_t seconds)
{
    m_expiry = static_cast<int32_t>(static_cast<uint32_t>(EGetTickCount()) + seconds * 1000u);
}

void EISISBaseLinkState::ToLspSummary(EISISLspSummary& out) const
{
    GetSourceId(out.sourceId);
    out.lspId = m_lspId;
    out.remainingLifetime = GetRemainingLifetime();
    out.sequenceNumber = m_sequenceNumber;
    out.checksum = m_checksum;
}

void EISISBaseLinkState::FromLspSummary(const EISISLspSummary& in)
{
    m_lspId = in.lspId;
    SetRemainingLifetime(in.remainingLifetime);
    m_sequenceNumber = in.sequenceNumber;
    m_checksum = in.checksum;
}

uint32_t EISISBaseLinkState::EncodeBody(EmProto_EBlob& blob, uint32_t position)
{
    if (unsigned char* d = Span(blob, position, 19)) {
        // The whole body fits: its fields in place.
        EmProto_Wire::Store16(d, static_cast<uint16_t>(GetPduLength()));
        EmProto_Wire::Store16(d + 2, GetRemainingLifetime());
        m_lspId.GetSystemId().ToBytes(d + 4);
        d[10] = m_lspId.GetCircuit();
        d[11] = m_lspId.GetFragment();
        EmProto_Wire::Store32(d + 12, m_sequenceNumber);
        EmProto_Wire::Store16(d + 16, m_checksum);
        d[18] = m_flags;
        return 19;
    }
    Put16IfFits(blob, position, static_cast<uint16_t>(GetPduLength()));
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, GetRemainingLifetime());
    // The id takes its 8 octets whether they fit or not, so that the fields
    // behind it never slide into its place.
    uint32_t p = position + 4;
    m_lspId.Encode(blob, p);
    p += 8;
    Put32IfFits(blob, p, m_sequenceNumber);
    Put16IfFits(blob, static_cast<uint64_t>(p) + 4, m_checksum);
    Put8IfFits(blob, static_cast<uint64_t>(p) + 6, m_flags);
    return p + 7 - position;
}

void EISISBaseLinkState::FinalizeAuth(EmProto_EBlob& blob, uint32_t position)
{
    unsigned char* d = blob.GetData();
    const uint64_t size = blob.GetSize();
    if (GetAuthType() == EISISAuthSettings::kHmacMd5) {
        // RFC 5304 2: the digest is computed with the remaining lifetime and
        // the checksum set to 0, so that neither can change it in flight.
        unsigned char lifetime[2] = {};
        unsigned char* at = d + position + kLifetimeOffset;
        const bool haveLifetime = static_cast<uint64_t>(position) + kLifetimeOffset + 2 <= size;
        if (haveLifetime) {
            lifetime[0] = at[0];
            lifetime[1] = at[1];
            at[0] = 0;
            at[1] = 0;
        }
        if (static_cast<uint64_t>(position) + kChecksumOffset + 2 <= size) {
            d[position + kChecksumOffset] = 0;
            d[position + kChecksumOffset + 1] = 0;
        }
        ComputeHmac(blob);
        if (haveLifetime) {
            at[0] = lifetime[0];
            at[1] = lifetime[1];
        }
    }
    const int64_t length = static_cast<int64_t>(size) - (static_cast<int64_t>(position) + kChecksumRangeStart);
    if (length <= static_cast<int64_t>(kChecksumOffset - kChecksumRangeStart) + 1) return;
    unsigned char* field = d + position + kChecksumOffset;
    if (HasChecksumError()) {
        // A corrupt LSP goes out with the checksum it came with.
        EmProto_Wire::Store16(field, m_checksum);
        return;
    }
    LspFletcherChecksum(d + position + kChecksumRangeStart, static_cast<int32_t>(length), field);
    m_checksum = EmProto_Wire::Load16(field);
}

uint32_t EISISBaseLinkState::DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 19 > blob.GetSize()) return 0;
    const unsigned char* b = blob.GetData() + position;
    m_pduLength = EmProto_Wire::Load16(b);
    const uint16_t lifetime = EmProto_Wire::Load16(b + 2);
    // A corrupt LSP counts as expired at once (ISO 10589 7.3.14.2).
    m_expiry = HasChecksumError() ? EGetTickCount()
                                  : static_cast<int32_t>(static_cast<uint32_t>(EGetTickCount()) + lifetime * 1000u);
    m_lspId.FromBytes(b + 4);
    m_sequenceNumber = EmProto_Wire::Load32(b + 12);
    m_checksum = EmProto_Wire::Load16(b + 16);
    m_flags = b[18];
    if (node != nullptr) {
        static const char* const kISTypes[] = {"Unknown", "Level 1", "Level 2 Only", "Level 2"};
        if (node != nullptr) Dump(node, "PDU Length: " + std::to_string(m_pduLength), position, 2);
        if (node != nullptr) Dump(node, "Remaining Time: " + std::to_string(lifetime), position + 2, 2);
        if (node != nullptr) Dump(node, "LSP ID: " + m_lspId.ToHexString(), position + 4, 8);
        if (node != nullptr) Dump(node, "Sequence Number: " + std::to_string(m_sequenceNumber), position + 12, 4);
        if (node != nullptr) Dump(node, "Checksum: " + std::to_string(m_checksum), position + 16, 2);
        if (node != nullptr) Dump(node,
             BitPattern(m_flags, kAttachedDefault) +
                 (IsAttachedDefault() ? "Attached with Default Metric" : "Not Attached with Default Metric"),
             position + 18, 1);
        if (node != nullptr) Dump(node, BitPattern(m_flags, kOverload) + (IsOverload() ? "Overloaded" : "Not Overloaded"), position + 18, 1);
        if (node != nullptr) Dump(node, std::string("IS Type: ") + kISTypes[m_flags & 3] + "(" + std::to_string(m_flags & 3) + ")",
             position + 18, 1);
    }
    return 19;
}

// --- route-range tracking -------------------------------------------------------

namespace {

bool IsTrackedType(uint32_t type) { return type == 128 || type == 130 || type == 135 || type == 236 || type == 237; }

}  // namespace

uint32_t EISISBaseLinkState::EncodeWithTracking(EmProto_EBlob& blob, uint32_t position, EISISTrackingReport* report)
{
    constexpr uint8_t kCounting = EISISRangeTrackingInfo::kTrackAdvertise | EISISRangeTrackingInfo::kCompleteOnAdvertise;
    MakeDeferredClvs();
    uint32_t n = EncodeHeader(blob, position);
    n += EncodeBody(blob, position + n);
    n += EncodeAuthClv(blob, position + n);
    for (const EISISClvPtr& clv : m_clvs) {
        n += clv->Encode(blob, position + n);
        EISISRangeTrackingEntry* entry = clv->trackingEntry;
        if (report == nullptr || entry == nullptr || entry->range == nullptr || !IsTrackedType(clv->GetType())) continue;
        EISISRangeTrackingInfo& range = *entry->range;
        if ((range.options & kCounting) == 0) continue;
        // A CLV sent again, on another circuit or as a retransmission,
        // counts once.
        const uint32_t fresh = entry->routesInClv > entry->previousRoutes ? entry->routesInClv - entry->previousRoutes : 0;
        entry->previousRoutes = entry->routesInClv;
        const uint32_t before = range.countedRoutes;
        uint32_t c = before + fresh;
        if ((range.options & EISISRangeTrackingInfo::kTrackAdvertise) && before == 0 && fresh != 0) {
            report->AddMessage(1, range.name);
        }
        if (static_cast<uint64_t>(c) + range.unplacedRoutes >= range.totalRoutes) {
            if (range.options & EISISRangeTrackingInfo::kTrackAdvertise) report->AddMessage(2, range.name);
            if (range.options & EISISRangeTrackingInfo::kCompleteOnAdvertise) {
                report->AddCompletion(range.name, range.tag, &range);
            }
            range.options &= static_cast<uint8_t>(~kCounting);
            c = 0;
        }
        range.countedRoutes = c;
    }
    FinalizeAuth(blob, position);
    if (report != nullptr && m_ownTracking && m_ownTracking->state != 0) {
        EISISLspTrackingInfo& own = *m_ownTracking;
        if (++own.sendCount == own.targetCount) {
            report->AddCompletion(own.name, own.tag);
            own.sendCount = 0;
        }
        // A one-shot record leaves the LSP after its send; the last holder
        // frees it.
        if (own.state == EISISLspTrackingInfo::kStateOneShot) {
            m_ownTracking.Release();
        } else {
            own.state = 0;
        }
    }
    return n;
}

void EISISBaseLinkState::ReportTracking(EISISPendingRanges& pending, EISISTrackingReport& report)
{
    constexpr uint8_t kRemoval = EISISRangeTrackingInfo::kTrackWithdraw | EISISRangeTrackingInfo::kCompleteOnWithdraw;
    // The list is taken first: retiring an entry frees it, and a range
    // may be freed with its last entry.
    EISISTrackingEntryList walked = std::move(m_trackingEntries);
    m_trackingEntries = EISISTrackingEntryList();
    for (EISISRangeTrackingEntry* entry : walked) {
        EISISRangeTrackingInfo* range = entry->range;
        if (range == nullptr) continue;
        entry->flags &= static_cast<uint8_t>(~EISISRangeTrackingEntry::kPending);
        const uint32_t routes = entry->entryCount > 0 ? static_cast<uint32_t>(entry->entryCount) : 0;
        entry->entryCount = 0;
        bool countdownTaken = false;
        if (range->options & kRemoval) {
            // A removal: the first and the last LSP that lost the range's
            // routes are time-stamped when the range is tracked.
            const bool tracked = (range->options & EISISRangeTrackingInfo::kTrackWithdraw) != 0;
            if (tracked && range->countedRoutes == 0) report.AddMessage(3, range->name);
            range->countedRoutes += routes;
            if (routes >= range->countdown) {
                if (tracked) report.AddMessage(4, range->name);
                if (range->options & EISISRangeTrackingInfo::kCompleteOnWithdraw) {
                    report.AddCompletion(range->name, range->tag, range);
                    range->options &= static_cast<uint8_t>(~EISISRangeTrackingInfo::kCompleteOnWithdraw);
                }
                range->countdown = 0;
                range->countedRoutes = 0;
            } else {
                range->countdown -= routes;
            }
        } else if (range->options & EISISRangeTrackingInfo::kCountdownMask) {
            if (routes >= range->countdown) {
                if (range->options & EISISRangeTrackingInfo::kCountdownReported) {
                    report.AddCompletion(range->name, range->tag, range);
                }
                range->countdown = 0;
                range->options &= static_cast<uint8_t>(~EISISRangeTrackingInfo::kCountdownMask);
                countdownTaken = true;
            } else {
                range->countdown -= routes;
            }
        }
        const bool retired = (entry->flags & EISISRangeTrackingEntry::kRetire) != 0;
        if (retired) range->RetireEntry(entry);
        if (retired && range->entries.empty() && !countdownTaken) {
            auto at = std::lower_bound(pending.begin(), pending.end(), range,
                                       [](const EISISRangeTrackingInfo* a, const EISISRangeTrackingInfo* b) {
                                           return a->name < b->name;
                                       });
            if (at != pending.end() && *at == range) {
                pending.erase(at);
                for (EISISTrackingReport::Completion& c : report.completions) {
                    if (c.range == range) c.range = nullptr;
                }
                delete range;
            }
        }
    }
}
