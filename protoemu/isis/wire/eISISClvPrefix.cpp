#include "eISISClvPrefix.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <typeinfo>

#include "eISISClvBier.h"
#include "eISISClvSid.h"
#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

// The last prefix byte keeps the bits of the prefix length (RFC 5305
// section 4: the prefix is packed into as few bytes as it needs).
uint8_t LastByteMask(uint8_t prefixLength)
{
    const unsigned rest = prefixLength % 8;
    return rest == 0 ? 0xFF : static_cast<uint8_t>(0xFF00u >> rest);
}

std::string Bit(bool b) { return b ? "1" : "0"; }

// Writes metric, control byte(s) and packed prefix; returns the bytes.
// Inlined into each entry's encoder, where the control bytes are a constant.
[[gnu::always_inline]] inline uint32_t EncodeHead(EmProto_EBlob& blob, uint64_t p, uint32_t metric, const uint8_t* control, unsigned controlBytes,
                    const EmProto_EIPAddress& prefix, uint8_t prefixLength)
{
    const unsigned n = (prefixLength + 7u) / 8u;
    unsigned char* out = Span(blob, p, 4 + controlBytes + n);
    if (out == nullptr) [[unlikely]] {
        return OutOfLine([=, &blob, &prefix] {
            Put32IfFits(blob, p, metric);
            PutIfFits(blob, p + 4, control, controlBytes);
            unsigned char bytes[16] = {};
            std::memcpy(bytes, prefix.GetAddressBytes(), std::min<unsigned>(n, prefix.GetLength()));
            if (n > 0) bytes[n - 1] &= LastByteMask(prefixLength);
            PutIfFits(blob, p + 4 + controlBytes, bytes, n);
            return 4 + controlBytes + n;
        });
    }
    // The whole head fits: written in place.
    EmProto_Wire::Store32(out, metric);
    for (unsigned i = 0; i < controlBytes; ++i) out[4 + i] = control[i];
    unsigned char* packed = out + 4 + controlBytes;
    const unsigned held = std::min<unsigned>(n, prefix.GetLength());
    // At most 16 bytes, mostly 3 or 4: a byte loop, not two calls.
    const unsigned char* bytes = prefix.GetAddressBytes();
    for (unsigned i = 0; i < n; ++i) packed[i] = i < held ? bytes[i] : 0;
    if (n > 0) packed[n - 1] &= LastByteMask(prefixLength);
    return 4 + controlBytes + n;
}

template <class SubBase>
uint32_t EncodeSubs(EmProto_EBlob& blob, uint64_t p, const EISISSubClvList<SubBase>& subs)
{
    if (subs.empty()) return 0;
    uint32_t n = 0;
    for (const auto& s : subs) n += s->Encode(blob, static_cast<uint32_t>(p + 1 + n));
    Put8IfFits(blob, p, static_cast<uint8_t>(n));
    return 1 + n;
}

// The row serving a sub-type of the context whose base class is `SubBase`.
template <class SubBase>
[[gnu::always_inline]] inline const EISISClvRows::SubClvRow<SubBase>& PrefixSubRowOf(uint32_t type)
{
    static const EISISCodec::SubClvCodeIndex index(EISISClvRows::PrefixSubClvs<SubBase>());
    return index[type];
}

// The sub-CLVs of one entry, `t` bytes from `q`: each read by the class
// its factory makes, or kept raw when that class cannot read it; one that
// runs past the `t` bytes ends the walk and is dropped.
template <class SubBase, class Unknown>
uint32_t DecodeSubs(const EmProto_EBlob& blob, uint32_t q, uint32_t t, EISISSubClvList<SubBase>& subs,
                    EPacketDumpNode* node, bool childPerSub)
{
    const uint32_t end = q + t;
    uint32_t used = 0;
    SubClvRun<SubBase> run;
    // One sub-CLV read by its class (described under `target` when the walk
    // is dumped), or kept raw when its class cannot read it.
    auto readOne = [&](uint32_t type, uint32_t v, EPacketDumpNode* target) __attribute__((always_inline)) {
        uint32_t n = 0;
        std::unique_ptr<SubBase> sub(PrefixSubRowOf<SubBase>(type).ops.read(type, blob, q, target, n));
        if (n != v + 2) {
            sub = std::make_unique<Unknown>();
            n = sub->Decode(blob, q, nullptr);
        }
        run.Add(std::move(sub));
        return n;
    };
    while (q + 2 <= end && q + 2 + blob.GetData()[q + 1] <= end) {
        const uint32_t type = blob.GetData()[q];
        const uint32_t v = blob.GetData()[q + 1];
        uint32_t n = 0;
        if (node == nullptr || !childPerSub) {
            n = readOne(type, v, node);
        } else {
            const std::string name = type == 3 ? "Prefix Segment Identifier" : "Unknown IP Reachability Sub Clv";
            EPacketDumpNode child;
            child.SetText(name);
            child.SetPosition(q);
            child.SetLength(v + 2);
            child.AddChild("Code: " + name + " (" + std::to_string(type) + ")", q, 1);
            child.AddChild("Length: " + std::to_string(v + 2), q + 1, 1);
            n = readOne(type, v, &child);
            node->AddChild(child);
        }
        used += n;
        q += n;
    }
    run.PlaceIn(subs);
    return used;
}

}  // namespace

// --- factories and prefix sub-CLVs ---------------------------------------------

std::unique_ptr<ESubClvExIPEReachability> ESubClvExIPEReachability::Create(uint32_t type,
                                                                           const ESubClvExIPEReachability* source)
{
    return PrefixSubRowOf<ESubClvExIPEReachability>(type).ops.make(type, source);
}

std::unique_ptr<ESubClvIPv6Reachability> ESubClvIPv6Reachability::Create(uint32_t type,
                                                                         const ESubClvIPv6Reachability* source)
{
    return PrefixSubRowOf<ESubClvIPv6Reachability>(type).ops.make(type, source);
}

template <class Base>
uint32_t EISISSubClvAttrFlagsOf<Base>::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    this->EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    for (uint32_t i = 0; i < extraLength; ++i) {
        Put8IfFits(blob, static_cast<uint64_t>(position) + 3 + i, i < extraBytes.GetSize() ? extraBytes.GetData()[i] : 0);
    }
    return 3 + extraLength;
}

template <class Base>
uint32_t EISISSubClvAttrFlagsOf<Base>::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || !v.U8(flags)) return 0;
    extraLength = static_cast<uint32_t>(v.Left());
    extraBytes.SetSize(0);
    if (extraLength > 0) extraBytes.Assign(v.Here(), extraLength);
    return 2 + static_cast<uint32_t>(v.Size());
}

template <class Base>
uint32_t EISISSubClvPrefixUnknownOf<Base>::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, typeCode);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(GetLength()));
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, value.GetData(), GetLength());
    return 2 + GetLength();
}

template <class Base>
uint32_t EISISSubClvPrefixUnknownOf<Base>::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    typeCode = blob.GetData()[position];
    value.SetSize(0);
    if (v.Size() > 0) value.Assign(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}

template class EISISSubClvAttrFlagsOf<ESubClvExIPEReachability>;
template class EISISSubClvAttrFlagsOf<ESubClvIPv6Reachability>;
template class EISISSubClvPrefixUnknownOf<ESubClvExIPEReachability>;
template class EISISSubClvPrefixUnknownOf<ESubClvIPv6Reachability>;

// --- prefix entries ---------------------------------------------------------------

template <class SubBase>
bool EISISPrefixRoute<SubBase>::SetPrefix(const EmProto_EIPAddress& address, uint8_t length)
{
    const uint32_t next = size + PrefixBytes(length) - PrefixBytes(prefixLength);
    if (next > maximum) return false;
    prefix = address;
    prefixLength = length;
    size = next;
    return true;
}

template <class SubBase>
std::unique_ptr<SubBase> EISISPrefixRoute<SubBase>::AddSubClv(std::unique_ptr<SubBase> subClv)
{
    if (!subClv) return nullptr;
    const uint32_t add = subClv->GetTotalLength() + (subClvs.empty() ? 1 : 0);
    if (maximum < size + add) return subClv;
    subClvs.emplace_back(subClv.release());
    size += add;
    return nullptr;
}

template <class SubBase>
template <unsigned kControlBytes>
uint32_t EISISPrefixRoute<SubBase>::CountEntriesOf(const unsigned char* d, uint32_t p, uint32_t end, uint8_t subFlag)
{
    // Metric, control byte(s), the packed prefix (its length in the last
    // control byte's low bits), and with the flag a sub-CLV length byte
    // and the sub-CLVs.
    const uint8_t lengthMask = kControlBytes == 1 ? 0x3F : 0xFF;
    uint32_t n = 0;
    while (p + 4 + kControlBytes <= end) {
        const uint32_t prefix = PrefixBytes(static_cast<uint8_t>(d[p + 3 + kControlBytes] & lengthMask));
        uint64_t next = static_cast<uint64_t>(p) + 4 + kControlBytes + prefix;
        if ((d[p + 4] & subFlag) != 0) next = next < end ? next + 1 + d[next] : next + 1;
        if (next > end) break;
        ++n;
        p = static_cast<uint32_t>(next);
    }
    return n;
}

template struct EISISPrefixRoute<ESubClvExIPEReachability>;
template struct EISISPrefixRoute<ESubClvIPv6Reachability>;

namespace {

// How a sub-CLV of a type-135 entry encodes again once decoded: as it came
// whatever its value (the unknown holder, the attribute flags), as it came
// unless it is a label with bits set above its 20 (the prefix SID), or not
// known to (any other class: such an entry is decoded into objects).
enum class PrefixSubKind : uint8_t { kOther, kAsReceived, kSid };

const PrefixSubKind* PrefixSubKinds()
{
    static const auto kinds = [] {
        struct Kinds {
            PrefixSubKind of[256];
        } k{};
        for (uint32_t type = 0; type < 256; ++type) {
            const std::type_info& klass = *PrefixSubRowOf<ESubClvExIPEReachability>(type).klass;
            if (klass == typeid(ESubClvExIPEUnknown) || klass == typeid(EISISSubClvIPv4ExtendedReachabilityAttrFlags)) {
                k.of[type] = PrefixSubKind::kAsReceived;
            } else if (klass == typeid(EISISSubClvPrefixIPv4Sid)) {
                k.of[type] = PrefixSubKind::kSid;
            }
        }
        return k;
    }();
    return kinds.of;
}

// Whether the sub-CLVs from `q` fill the bytes to `end` exactly, each of a
// kind that encodes again as it came (`kinds`, from PrefixSubKinds: asked
// for once by a walk, so that no call stays in its loop); the octets that
// decided it marked in `shape`, from the entry at `entry`.
[[gnu::always_inline]] inline bool PrefixSubsInPlace(const PrefixSubKind* kinds, const unsigned char* d, uint32_t q,
                                                     uint32_t end, uint32_t entry, EISISEntryShape& shape)
{
    while (q < end) {
        if (q + 2 > end) return false;
        const uint32_t v = d[q + 1];
        if (q + 2 + v > end) return false;
        shape.Same(q - entry);
        shape.Same(q + 1 - entry);
        switch (kinds[d[q]]) {
        case PrefixSubKind::kOther:
            return false;
        case PrefixSubKind::kSid:
            // A 3-byte label is written back as its low 20 bits.
            if (v == 5) {
                shape.Same(q + 2 - entry);
                if ((d[q + 2] & EISISPrefixSidValue::kV) != 0) {
                    if ((d[q + 4] & 0xF0) != 0) return false;
                    shape.Clear(q + 4 - entry, 0xF0);
                }
            }
            break;
        case PrefixSubKind::kAsReceived:
            break;
        }
        q += 2 + v;
    }
    return true;
}

// The entry at `q` walked whole: where the next one starts, or 0 when it
// does not read again as it lies; its deciding octets marked in `shape`.
inline uint32_t PrefixEntryInPlace(const PrefixSubKind* kinds, const unsigned char* d, uint32_t q, uint32_t end,
                                   EISISEntryShape& shape)
{
    shape.Begin(d + q);
    if (q + 5 > end) return 0;
    const uint8_t control = d[q + 4];
    shape.Same(4);
    const uint8_t length = control & 0x3F;
    if (length > 32) return 0;
    const uint32_t n = (length + 7u) / 8u;
    if (q + 5 + n > end) return 0;
    // The bits past the prefix length are written back as 0.
    if (n > 0) {
        const auto past = static_cast<uint8_t>(~LastByteMask(length));
        if ((d[q + 4 + n] & past) != 0) return 0;
        shape.Clear(4 + n, past);
    }
    uint32_t next = q + 5 + n;
    if ((control & 0x40) != 0) {
        if (next + 1 > end) return 0;
        const uint32_t t = d[next];
        shape.Same(next - q);
        // The flag with no sub-CLV bytes is written back clear.
        if (t == 0 || next + 1 + t > end || !PrefixSubsInPlace(kinds, d, next + 1, next + 1 + t, q, shape)) return 0;
        next += 1 + t;
    }
    shape.Take(next - q);
    return next;
}

}  // namespace

unsigned EISISCodec::WalkIPv4PrefixesInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts,
                                             EISISEntryShape& shape)
{
    const PrefixSubKind* const kinds = PrefixSubKinds();
    return WalkEntries(p, end, starts, shape, d, [&](uint32_t q) { return PrefixEntryInPlace(kinds, d, q, end, shape); });
}

unsigned EISISIPv4PrefixRoute::WalkInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts)
{
    EISISEntryShape shape;
    return WalkIPv4PrefixesInPlace(d, p, end, starts, shape);
}

uint32_t EISISIPv4PrefixRoute::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint8_t control =
        static_cast<uint8_t>((upDown ? 0x80 : 0) | (subClvs.empty() ? 0 : 0x40) | (prefixLength & 0x3F));
    const uint32_t head = EncodeHead(blob, position, metric, &control, 1, prefix, prefixLength & 0x3F);
    return head + EncodeSubs(blob, static_cast<uint64_t>(position) + head, subClvs);
}

uint32_t EISISIPv4PrefixRoute::Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 5 > end) return 0;
    const unsigned char* d = blob.GetData() + position;
    const uint8_t control = d[4];
    const uint8_t length = control & 0x3F;
    const bool hasSubs = (control & 0x40) != 0;
    // RFC 5305 section 4: an IPv4 prefix is at most 32 bits.
    if (length > 32) return 0;
    const uint32_t n = PrefixBytes(length);
    if (position + 5 + n + (hasSubs ? 1 : 0) > end) return 0;
    const uint32_t t = hasSubs ? d[5 + n] : 0;
    if (position + 6 + n + t > end && hasSubs) return 0;
    metric = EmProto_Wire::Load32(d);
    upDown = (control & 0x80) != 0;
    prefixLength = length;
    // The packed octets gathered in a register and stored at once: the
    // address copy reads them as one word, which a run of narrower stores
    // could not hand on to it without a stall.
    uint32_t packed = 0;
    if (static_cast<uint64_t>(position) + 9 <= blob.GetSize()) {
        // Four octets lie in the data (the entry's own, and what follows
        // it): one load, the octets past the prefix masked off.
        packed = n == 0 ? 0 : EmProto_Wire::Load32(d + 5) & (~0u << (32 - 8 * n));
    } else {
        for (uint32_t i = 0; i < n; ++i) packed |= static_cast<uint32_t>(d[5 + i]) << (24 - 8 * i);
    }
    unsigned char bytes[4];
    EmProto_Wire::Store32(bytes, packed);
    // An IPv4 address of these octets in place (no call; the rest zero).
    prefix.SetIPv4Bytes(bytes);
    if (node != nullptr) {
        node->AddChild("Metric: " + std::to_string(metric), position, 4);
        node->AddChild(Bit(upDown) + "... .... = Up/Down: " + (upDown ? "Down" : "Up"), position + 4, 1);
        node->AddChild("." + Bit(hasSubs) + ".. .... = " + (hasSubs ? "Has Sub-Clvs" : "No Sub-Clvs"), position + 4, 1);
        node->AddChild("Prefix Length: " + std::to_string(n), position + 4, 1);
        node->AddChild(prefix.ToString(), position + 5, n);
    }
    // A decode fills a new entry, whose list is empty: no call then.
    if (!subClvs.empty()) subClvs.clear();
    const uint32_t used = hasSubs ? DecodeSubs<ESubClvExIPEReachability, ESubClvExIPEUnknown>(
                                        blob, position + 6 + n, t, subClvs, node, true)
                                  : 0;
    size = 5 + n + (subClvs.empty() ? 0 : 1 + used);
    return hasSubs ? 6 + n + t : 5 + n;
}

uint32_t EISISIPv6PrefixRoute::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint8_t control[2] = {
        static_cast<uint8_t>((upDown ? 0x80 : 0) | (external ? 0x40 : 0) | (subClvs.empty() ? 0 : 0x20)),
        prefixLength};
    const uint32_t head = EncodeHead(blob, position, metric, control, 2, prefix, std::min<uint8_t>(prefixLength, 128));
    return head + EncodeSubs(blob, static_cast<uint64_t>(position) + head, subClvs);
}

uint32_t EISISIPv6PrefixRoute::Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 6 > end) return 0;
    const unsigned char* d = blob.GetData() + position;
    const uint8_t flags = d[4];
    const uint8_t length = d[5];
    const bool hasSubs = (flags & 0x20) != 0;
    // RFC 5308 section 2: an IPv6 prefix is at most 128 bits.
    if (length > 128) return 0;
    const uint32_t n = PrefixBytes(length);
    if (position + 6 + n + (hasSubs ? 1 : 0) > end) return 0;
    const uint32_t t = hasSubs ? d[6 + n] : 0;
    if (position + 7 + n + t > end && hasSubs) return 0;
    metric = EmProto_Wire::Load32(d);
    upDown = (flags & 0x80) != 0;
    external = (flags & 0x40) != 0;
    prefixLength = length;
    // As for IPv4: the packed octets gathered in two registers and stored
    // in one 16-byte move, which the address copy can read back at once;
    // byte stores read as one wide load stall it.
    uint64_t half[2] = {0, 0};
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
        half[i / 8] |= static_cast<uint64_t>(d[6 + i]) << shift;
    }
    using Octets = uint64_t __attribute__((vector_size(16)));
    const Octets both = {half[0], half[1]};
    unsigned char bytes[16];
    std::memcpy(bytes, &both, sizeof bytes);
    prefix.Set(bytes, EmProto_EIPAddress::kFamilyIPv6);
    if (node != nullptr) {
        node->AddChild("Metric: " + std::to_string(metric), position, 4);
        node->AddChild(Bit(upDown) + "... .... = Up/Down: " + (upDown ? "Down" : "Up"), position + 4, 1);
        node->AddChild("." + Bit(external) + ".. .... = " + (external ? "External" : "Internal"), position + 4, 1);
        node->AddChild(".." + Bit(hasSubs) + ". .... = " + (hasSubs ? "Has Sub-Clvs" : "No Sub-Clvs"), position + 4, 1);
        node->AddChild(prefix.ToString(), position + 5, n);
    }
    // A decode fills a new entry, whose list is empty: no call then.
    if (!subClvs.empty()) subClvs.clear();
    const uint32_t used = hasSubs ? DecodeSubs<ESubClvIPv6Reachability, ESubClvIPv6Unknown>(
                                        blob, position + 7 + n, t, subClvs, node, false)
                                  : 0;
    size = 6 + n + (subClvs.empty() ? 0 : 1 + used);
    return hasSubs ? 7 + n + t : 6 + n;
}

// --- the CLVs ---------------------------------------------------------------------

template <class Route>
uint32_t EISISClvPrefixReach<Route>::EncodeEntries(EmProto_EBlob& blob, uint32_t position) const
{
    uint32_t n = 0;
    for (const Route& e : Entries()) n += e.Encode(blob, position + n);
    return n;
}

template <class Route>
uint32_t EISISClvPrefixReach<Route>::DecodeEntries(const EmProto_EBlob& blob, uint32_t position, uint32_t end,
                                                   EPacketDumpNode* node)
{
    m_valueLength = 0;
    m_wire.Reset();
    m_whole.Release();
    m_kept.Clear();
    // Inside the decode of a received PDU, into its block, the entries are
    // kept as they lie when they read whole; a dump walks them one by one.
    EISISPduArena* block = EISISPduArena::Current();
    if (node == nullptr && block != nullptr && GetArena() == block && GetLength() == 0 && end > position) {
        uint8_t starts[EISISWireEntries::kMostEntries + 1];
        const unsigned count = Route::WalkInPlace(blob.GetData(), position, end, starts);
        if (count != 0) {
            m_entries.clear();
            m_wire.Place(*block, blob.GetData() + position, end - position, starts, count);
            m_valueLength = end - position;
            return end - position;
        }
    }
    DecodeEntryRun(
        m_entries, Route::CountEntries(blob.GetData(), position, end), blob, position, end, node,
        [this](Route& e) { e.maximum = 255 - GetLength(); },
        [this](const Route& e, uint32_t) { m_valueLength += e.size; },
        [](const Route& e) { return e.prefix.ToString() + "/" + std::to_string(e.prefixLength); });
    return end - position;
}

template <class Route>
bool EISISClvPrefixReach<Route>::ReadRoute(unsigned index, Route& out) const
{
    if (index >= m_wire.Count()) return false;
    // The entry's bytes alone, read by its decoder; its sub-CLVs are the
    // reader's own, from the heap.
    thread_local EmProto_EBlob bytes;
    const uint32_t n = m_wire.EntryLength(index);
    bytes.Assign(m_wire.EntryBytes(index), n);
    EISISPduArena::DecodeScope heap(nullptr);
    out = Route();
    out.maximum = 255 - m_wire.Start(index);
    return out.Decode(bytes, 0, n, nullptr) == n;
}

template <class Route>
void EISISClvPrefixReach<Route>::KeepEncoding(const EmProto_EBlob& blob, uint32_t position, uint32_t n) const
{
    if (this->GetShareCount() > 0 && static_cast<uint64_t>(position) + n <= blob.GetCapacity()) {
        m_kept.Keep(blob.GetData() + position, n);
    }
}

template <class Route>
void EISISClvPrefixReach<Route>::Own()
{
    m_kept.Clear();
    if (m_whole) {
        const std::span<const Route> entries = Entries();
        EIsisWordList<Route> own;
        own.assign(entries.begin(), entries.end());
        m_whole.Release();
        m_entries = std::move(own);
        return;
    }
    if (!m_wire.Active()) return;
    EIsisWordList<Route> entries;
    {
        EISISPduArena::DecodeScope heap(nullptr);
        entries.reserve(m_wire.Count());
        for (unsigned i = 0; i < m_wire.Count(); ++i) ReadRoute(i, entries.emplace_back());
    }
    m_wire.Reset();
    m_entries = std::move(entries);
}

template <class Route>
template <class T>
uint32_t EISISClvPrefixReach<Route>::EncodeInPlace(EmProto_EBlob& blob, uint32_t position, const unsigned char* head,
                                                   unsigned headBytes) const
{
    const uint32_t n = m_wire.Length();
    if (unsigned char* out = Span(blob, position, headBytes + n)) {
        std::memcpy(out, head, headBytes);
        std::memcpy(out + headBytes, m_wire.Bytes(), n);
        return headBytes + n;
    }
    // What fits of it, as the entries write themselves.
    T owned(static_cast<const T&>(*this));
    owned.Own();
    return owned.Encode(blob, position);
}

template <class Route>
template <class T>
void EISISClvPrefixReach<Route>::SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                         std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    if (m_wire.Active()) {
        // The parts name the same received bytes: the leading entries
        // within `at` bytes and the others.
        const unsigned count = m_wire.Count();
        unsigned k = 0;
        while (k < count && m_wire.Start(k + 1) - m_wire.Start(0) <= at) ++k;
        if (k == 0 || k == count) return;
        const uint32_t sum = m_wire.Start(k) - m_wire.Start(0);
        EISISPduArena::DecodeScope heap(nullptr);
        auto a = std::make_unique<T>(static_cast<const T&>(*this));
        auto b = std::make_unique<T>(static_cast<const T&>(*this));
        EISISClvPrefixReach* pa = a.get();
        EISISClvPrefixReach* pb = b.get();
        pa->m_wire.Narrow(0, k);
        pb->m_wire.Narrow(k, count);
        pa->m_valueLength = sum;
        pb->m_valueLength = m_valueLength - sum;
        first = std::move(a);
        rest = std::move(b);
        return;
    }
    const std::span<const Route> held = Entries();
    uint32_t sum = 0;
    size_t k = 0;
    while (k < held.size() && sum + held[k].size <= at) sum += held[k++].size;
    if (k == 0 || k == held.size()) return;
    if (m_whole || this->GetShareCount() > 0) {
        // The parts name the entries of the shared whole (this CLV, or the
        // one this is a part of): one share of it each, no copy of an
        // entry.
        const EISISClvField* whole = m_whole ? m_whole.Get() : static_cast<const EISISClvField*>(this);
        const uint32_t base = m_whole ? m_from : 0;
        EISISPduArena::DecodeScope heap(nullptr);
        // Default-initialised: every member has its initialiser, and a
        // value-initialised part would first be cleared whole.
        std::unique_ptr<T> parts[2] = {std::unique_ptr<T>(new T), std::unique_ptr<T>(new T)};
        const uint32_t bounds[3] = {base, base + static_cast<uint32_t>(k), base + static_cast<uint32_t>(held.size())};
        const uint32_t lengths[2] = {sum, m_valueLength - sum};
        // A share of the whole for each part, both in one step.
        EISISClvPtr shares[2];
        EISISClvPtr::ShareTwice(whole, shares[0], shares[1]);
        for (int i = 0; i < 2; ++i) {
            if constexpr (requires(T& t) { t.SetTopologyId(t.GetTopologyId()); }) {
                parts[i]->SetTopologyId(static_cast<const T&>(*this).GetTopologyId());
            }
            EISISClvPrefixReach* part = parts[i].get();
            part->trackingEntry = this->trackingEntry;
            part->m_whole = std::move(shares[i]);
            part->m_from = bounds[i];
            part->m_to = bounds[i + 1];
            part->m_valueLength = lengths[i];
        }
        first = std::move(parts[0]);
        rest = std::move(parts[1]);
        return;
    }
    // One copy of every entry: the whole CLV copied once, its entries taken
    // out while the second piece is copied from it bare, and those from k
    // on moved to the second piece.
    auto a = std::make_unique<T>(static_cast<const T&>(*this));
    EISISClvPrefixReach* pa = a.get();
    EIsisWordList<Route> entries = std::move(pa->m_entries);
    auto b = std::make_unique<T>(static_cast<const T&>(*a));
    EISISClvPrefixReach* pb = b.get();
    pb->m_entries.assign(std::make_move_iterator(entries.begin() + k), std::make_move_iterator(entries.end()));
    entries.erase(entries.begin() + k, entries.end());
    pa->m_entries = std::move(entries);
    pa->m_valueLength = sum;
    pb->m_valueLength = m_valueLength - sum;
    first = std::move(a);
    rest = std::move(b);
}

template class EISISClvPrefixReach<EISISIPv4PrefixRoute>;
template class EISISClvPrefixReach<EISISIPv6PrefixRoute>;

namespace {

// The octets of a prefix of 0 to 32 bits as they lie in memory, the bits
// past its length clear: one AND of the address's first word.
struct PrefixMasks {
    uint32_t of[33];
};

const PrefixMasks& MasksOfPrefix()
{
    static const PrefixMasks masks = [] {
        PrefixMasks m{};
        for (unsigned length = 1; length <= 32; ++length) {
            unsigned char bytes[4];
            EmProto_Wire::Store32(bytes, 0xFFFFFFFFu << (32 - length));
            std::memcpy(&m.of[length], bytes, 4);
        }
        return m;
    }();
    return masks;
}

// The flags byte as the fourth octet of a word as it lies in memory.
[[gnu::always_inline]] inline uint32_t HeadWithFlags(uint8_t flags)
{
    return std::endian::native == std::endian::little ? static_cast<uint32_t>(flags) << 24 : flags;
}

// The first four octets of a prefix SID sub-CLV's bytes as they lie in
// memory, the flags byte left clear: the sub-CLV length byte, the type
// and the value length, for an index (4 octets) and a label (3).
struct SidHeads {
    uint32_t index;
    uint32_t label;
};

const SidHeads& HeadsOfSid()
{
    static const SidHeads heads = [] {
        const auto code = static_cast<unsigned char>(FindPrefixSubCode<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>());
        const unsigned char index[4] = {8, code, 6, 0};
        const unsigned char label[4] = {7, code, 5, 0};
        SidHeads h{};
        std::memcpy(&h.index, index, 4);
        std::memcpy(&h.label, label, 4);
        return h;
    }();
    return heads;
}

// The entries of a type-135 CLV from `position`. The common entry, a
// prefix of at most 32 bits with no sub-CLV or a prefix SID alone, is
// written in place when all of it lies below the capacity, with no call
// per entry or per sub-CLV and a store for each field (the prefix's
// octets in one, the SID's head and flags in one), and the size is raised
// once; any other entry writes itself.
uint32_t EncodeIPv4Entries(std::span<const EISISIPv4PrefixRoute> entries, EmProto_EBlob& blob,
                           uint32_t position)
{
    static const std::type_info& kSid = typeid(EISISSubClvPrefixIPv4Sid);
    const PrefixMasks& masks = MasksOfPrefix();
    const SidHeads& heads = HeadsOfSid();
    unsigned char* const data = blob.GetData();
    const uint64_t capacity = blob.GetCapacity();
    uint64_t p = position;
    uint64_t written = 0;
    for (const EISISIPv4PrefixRoute& e : entries) {
        const uint8_t length = e.prefixLength & 0x3F;
        const std::size_t subs = e.subClvs.size();
        const EISISSubClvPrefixIPv4Sid* sid = nullptr;
        if (subs == 1) {
            const ESubClvExIPEReachability& item = *e.subClvs[0];
            if (&typeid(item) == &kSid) sid = static_cast<const EISISSubClvPrefixIPv4Sid*>(&item);
        }
        const unsigned n = (length + 7u) / 8u;
        if (length > 32 || (subs != 0 && sid == nullptr)) [[unlikely]] {
            p += e.Encode(blob, static_cast<uint32_t>(p));
            continue;
        }
        uint32_t packed;
        std::memcpy(&packed, e.prefix.GetAddressBytes(), 4);
        packed &= masks.of[length];
        if (sid != nullptr) [[likely]] {
            // A label with V set, an index with V clear.
            const EISISPrefixSidValue& value = sid->value;
            const bool label = (value.flags & EISISPrefixSidValue::kV) != 0;
            const uint64_t size = 5 + n + (label ? 8 : 9);
            if (p + size > capacity) [[unlikely]] {
                p += e.Encode(blob, static_cast<uint32_t>(p));
                continue;
            }
            unsigned char* const out = data + p;
            EmProto_Wire::Store32(out, e.metric);
            out[4] = static_cast<unsigned char>((e.upDown ? 0x80 : 0) | 0x40 | length);
            // The sub-CLV bytes behind a shorter prefix take the octets
            // too many of this store.
            std::memcpy(out + 5, &packed, 4);
            unsigned char* const sub = out + 5 + n;
            const uint32_t head = (label ? heads.label : heads.index) | HeadWithFlags(value.flags);
            std::memcpy(sub, &head, 4);
            if (label) {
                EmProto_Wire::Store32(sub + 4, static_cast<uint32_t>(value.algorithm) << 24 | (value.sid & 0x0FFFFF));
            } else {
                sub[4] = value.algorithm;
                EmProto_Wire::Store32(sub + 5, value.sid);
            }
            p += size;
            written = p;
            continue;
        }
        if (p + 5 + n > capacity) [[unlikely]] {
            p += e.Encode(blob, static_cast<uint32_t>(p));
            continue;
        }
        unsigned char* const out = data + p;
        EmProto_Wire::Store32(out, e.metric);
        out[4] = static_cast<unsigned char>((e.upDown ? 0x80 : 0) | length);
        // No octet past the entry is touched.
        if (n == 4) {
            std::memcpy(out + 5, &packed, 4);
        } else {
            unsigned char bytes[4];
            std::memcpy(bytes, &packed, 4);
            for (unsigned i = 0; i < n; ++i) out[5 + i] = bytes[i];
        }
        p += 5 + n;
        written = p;
    }
    if (written > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(written));
    return static_cast<uint32_t>(p - position);
}

}  // namespace

uint32_t EISISClvExIPERI::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    if (m_wire.Active()) {
        const unsigned char head[2] = {135, static_cast<unsigned char>(m_wire.Length())};
        return EncodeInPlace<EISISClvExIPERI>(blob, position, head, 2);
    }
    if (const uint32_t kept = m_kept.Write(blob, position)) return kept;
    Put8IfFits(blob, position, 135);
    const uint32_t n = EncodeIPv4Entries(Entries(), blob, position + 2);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(n));
    KeepEncoding(blob, position, 2 + n);
    return 2 + n;
}

uint32_t EISISClvExIPERI::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    return 2 + DecodeEntries(blob, position + 2, position + 2 + static_cast<uint32_t>(v.Size()), node);
}

void EISISClvExIPERI::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                            std::unique_ptr<EISISClvField>& rest) const
{
    SplitAs<EISISClvExIPERI>(at, first, rest);
}

uint32_t EISISClvIPv6Reachability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, 236);
    const uint32_t n = EncodeEntries(blob, position + 2);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(n));
    return 2 + n;
}

uint32_t EISISClvIPv6Reachability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    return 2 + DecodeEntries(blob, position + 2, position + 2 + static_cast<uint32_t>(v.Size()), node);
}

void EISISClvIPv6Reachability::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                     std::unique_ptr<EISISClvField>& rest) const
{
    SplitAs<EISISClvIPv6Reachability>(at, first, rest);
}

uint32_t EISISClvMTIPv6Reachability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, 237);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, m_topologyId);
    const uint32_t n = EncodeEntries(blob, position + 4);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(n + 2));
    return 4 + n;
}

uint32_t EISISClvMTIPv6Reachability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    // RFC 5120 section 7.4: the topology word comes first.
    if (v.Size() < 2) return 0;
    uint16_t word = 0;
    v.U16(word);
    m_topologyId = word & 0xFFF;
    m_valueLength = 0;
    return 4 + DecodeEntries(blob, position + 4, position + 2 + static_cast<uint32_t>(v.Size()), node);
}

void EISISClvMTIPv6Reachability::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                       std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    if (at >= 2) SplitAs<EISISClvMTIPv6Reachability>(at - 2, first, rest);
}
