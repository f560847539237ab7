#include "eOSPF3LearnedLSA.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3RouterLSA.h"
#include "eWireBytes.h"

namespace {

using EmProto_Wire::EWireReader;

// LS types (RFC 5340 A.4.2.1, RFC 5187 3, RFC 7770 2, RFC 8362 2).
enum LsType : uint16_t {
    kLsRouter = 0x2001,
    kLsNetwork = 0x2002,
    kLsInterAreaPrefix = 0x2003,
    kLsInterAreaRouter = 0x2004,
    kLsAsExternal = 0x4005,
    kLsNssa = 0x2007,
    kLsLink = 0x0008,
    kLsIntraAreaPrefix = 0x2009,
    kLsGrace = 0x000B,
    // RFC 7770 2.2: the router-information LSA in each flooding scope.
    kLsRouterInformationLink = 0x800C,
    kLsRouterInformationArea = 0xA00C,
    kLsRouterInformationAs = 0xC00C,
    kLsERouter = 0xA021,
    kLsENetwork = 0xA022,
    kLsEInterAreaPrefix = 0xA023,
    kLsEInterAreaRouter = 0xA024,
    kLsEAsExternal = 0xC025,
    kLsENssa = 0xA027,
    kLsELink = 0x8028,
    kLsEIntraAreaPrefix = 0xA029,
};

// TLVs and sub-TLVs used (RFC 8362 3, RFC 8666, RFC 8665, RFC 3623 A).
enum Tlv : uint16_t {
    kTlvRouterLink = 1,
    kTlvInterAreaPrefix = 3,
    kTlvInterAreaRouter = 4,
    kTlvExternalPrefix = 5,
    kTlvIntraAreaPrefix = 6,
    kTlvLinkLocalAddress = 7,
    kTlvSidLabelRange = 9,
    kSubForwardingAddress = 1,
    kSubRouteTag = 3,
    kSubPrefixSid = 4,
    kSubAdjSid = 5,
    kSubLanAdjSid = 6,
    kSubSidLabel = 7,
    kTlvGracePeriod = 1,
    kTlvRestartReason = 2,
};
constexpr std::size_t kTlvHeader = 4;
constexpr uint8_t kAdjSidVFlag = 0x40;
constexpr uint32_t kLabelMask = 0xFFFFF;

constexpr std::size_t Padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The advertising router's ranges of the LSA being decoded, asked of the
// registry (under its lock) once an LSA and only when an LSA needs them; one
// list a block, its room kept from LSA to LSA.
struct SrgbLookup {
    EOSPF3ProtocolHandler* handler = nullptr;
    EOSPF3ProtocolHandler::SrgbRanges ranges;
    bool found = false;

    // The ranges of the LSA's advertising router, in registration order.
    const EOSPF3ProtocolHandler::SrgbRanges& Of(uint32_t advertisingRouter)
    {
        if (!found) {
            ranges.clear();
            if (handler != nullptr) handler->FindSrgbRanges(advertisingRouter, ranges);
            found = true;
        }
        return ranges;
    }
};

// One LSA being decoded: its body, its record and what the translation of
// SIDs needs.
struct Body {
    EWireReader bytes;
    uint32_t advertisingRouter = 0;
    EOSPF3LearnedLSAMessage* out = nullptr;
    EOSPF3LearnedRecord* record = nullptr;
    SrgbLookup* srgb = nullptr;

    std::size_t Size() const { return bytes.Size(); }
    const unsigned char* Data() const { return bytes.Data(); }
    // The ranges of the advertising router, in registration order.
    const EOSPF3ProtocolHandler::SrgbRanges& Ranges() const { return srgb->Of(advertisingRouter); }
    // The index as a label of the router's concatenated ranges; the index
    // itself without ranges or beyond them.
    uint32_t Label(uint32_t index) const
    {
        uint64_t left = index;
        for (const auto& [first, size] : Ranges()) {
            if (left < size) return static_cast<uint32_t>(first + left);
            left -= size;
        }
        return index;
    }
    // The record's list starts at the end of `list`.
    template <class T>
    void Starts(const std::vector<T>& list) const
    {
        record->first = static_cast<uint32_t>(list.size());
        record->count = 0;
    }
    EOSPF3LearnedPrefix& AddPrefix() const
    {
        ++record->count;
        return out->prefixes.emplace_back();
    }
    // The prefix last added was cut short: it is no prefix of the record.
    void DropPrefix() const
    {
        --record->count;
        out->prefixes.pop_back();
    }
    // The one prefix of an inter-area prefix or external LSA.
    EOSPF3LearnedPrefix& OnlyPrefix() const { return out->prefixes[record->first]; }
};

// A view of a TLV (or sub-TLV) whose value lies wholly within its parent.
struct TlvView {
    uint16_t type = 0;
    uint16_t length = 0;
    EWireReader whole;  // header and value
};

// The TLV at `at` of `in`; false when its header or value passes the end.
bool TlvAt(const EWireReader& in, std::size_t at, TlvView& out)
{
    if (!in.PeekU16(at, out.type) || !in.PeekU16(at + 2, out.length)) return false;
    const unsigned char* bytes = in.At(at, kTlvHeader + out.length);
    if (bytes == nullptr) return false;
    out.whole = EWireReader(bytes, kTlvHeader + out.length);
    return true;
}

// Every TLV from `at` to the end of `in`, padded values (RFC 8362 3); a
// TLV that passes the end ends the walk (false).
template <class Visit>
bool EachTlv(const EWireReader& in, std::size_t at, Visit visit)
{
    while (at < in.Size()) {
        TlvView tlv;
        if (!TlvAt(in, at, tlv)) return false;
        if (!visit(tlv)) return false;
        at += kTlvHeader + Padded(tlv.length);
    }
    return true;
}

uint32_t Low24(const EWireReader& in, std::size_t at)
{
    uint32_t word = 0;
    in.PeekU32(at, word);
    return word & EOSPF3LSABase::kMask24;
}

// The 32-bit words of an address prefix of `length` bits (RFC 5340 A.4.1).
constexpr std::size_t PrefixWords(uint8_t length) { return (std::min<std::size_t>(length, 128) + 31) / 32; }

// The `words` words of an address prefix at `p`, which the caller found
// within the LSA, the rest of the address zero, as two halves: each one or
// two whole words or none, fixed-size copies with no call.
struct AddressHalves {
    uint64_t low = 0;
    uint64_t high = 0;
};
[[gnu::always_inline]] inline AddressHalves PrefixAddress(const unsigned char* p, std::size_t words)
{
    AddressHalves address;
    if (words >= 2) {
        std::memcpy(&address.low, p, 8);
    } else if (words == 1) {
        std::memcpy(&address.low, p, 4);
    }
    if (words == 4) {
        std::memcpy(&address.high, p + 8, 8);
    } else if (words == 3) {
        std::memcpy(&address.high, p + 8, 4);
    }
    return address;
}

// A prefix's address (one store a half), length and options.
[[gnu::always_inline]] inline void StorePrefix(const AddressHalves& address, uint8_t length, uint8_t options,
                                               EOSPF3LearnedPrefix& out)
{
    std::memcpy(out.address, &address.low, 8);
    std::memcpy(out.address + 8, &address.high, 8);
    out.length = std::min<uint8_t>(length, EOSPF3IPv6Prefix::kMaxPrefixLength);
    out.options = options;
}

// The `words` words of an address prefix at `p`, which the caller found
// within the LSA, the rest of the address zero; its length and options.
[[gnu::always_inline]] inline void CopyPrefix(const unsigned char* p, std::size_t words, uint8_t length, uint8_t options, EOSPF3LearnedPrefix& out)
{
    StorePrefix(PrefixAddress(p, words), length, options, out);
}

// An address prefix of `length` bits at `at`; the offset after it, or 0
// when it passes the end (the prefix then unchanged).
std::size_t ReadPrefix(const EWireReader& in, std::size_t at, uint8_t length, uint8_t options, EOSPF3LearnedPrefix& out)
{
    const std::size_t words = PrefixWords(length);
    const unsigned char* p = in.At(at, words * 4);
    if (p == nullptr) return 0;
    CopyPrefix(p, words, length, options, out);
    return at + words * 4;
}

// A Prefix-SID sub-TLV's SID as the prefix's (RFC 8666 6): a 3-byte label,
// or an index made a label through the advertising router's SRGB.
void ReadPrefixSid(const Body& body, const TlvView& sub, EOSPF3LearnedPrefix& prefix)
{
    uint32_t sid = 0;
    if (sub.length == 7) {
        if (!sub.whole.PeekU24(8, sid)) return;
        sid &= kLabelMask;
    } else {
        if (!sub.whole.PeekU32(8, sid)) return;
        sid = body.Label(sid);
    }
    prefix.sidValue = sid;
    prefix.sidEnabled = true;
}

// The first sub-TLV after a prefix TLV's fixed part, when it may be a
// Prefix-SID (more than 11 bytes of the TLV left after the fixed part).
void FirstPrefixSid(const Body& body, const TlvView& tlv, std::size_t fixedEnd, EOSPF3LearnedPrefix& prefix)
{
    if (tlv.whole.Size() <= fixedEnd || tlv.whole.Size() - fixedEnd <= 11) return;
    TlvView sub;
    if (TlvAt(tlv.whole, fixedEnd, sub) && sub.type == kSubPrefixSid) ReadPrefixSid(body, sub, prefix);
}

// The prefix of an extended prefix TLV: metric word at 4, length at 8,
// options at 9, the prefix from 12; the offset after it (0: cut short).
std::size_t ExtendedPrefix(const TlvView& tlv, EOSPF3LearnedPrefix& prefix, uint32_t& metric)
{
    uint8_t length = 0, options = 0;
    if (!tlv.whole.PeekU8(8, length) || !tlv.whole.PeekU8(9, options)) return 0;
    metric = Low24(tlv.whole, 4);
    return ReadPrefix(tlv.whole, 12, length, options, prefix);
}

// 16 bytes at `at`, when they are there, as the address `index` names in
// the message's addresses (kept there first if it names none).
void KeepAddress(EOSPF3LearnedLSAMessage& message, const unsigned char* address, uint32_t& index)
{
    std::vector<EOSPF3LearnedLSAMessage::Address16>& addresses = message.addresses;
    if (index == EOSPF3LearnedRecord::kNoAddress) {
        index = static_cast<uint32_t>(addresses.size());
        addresses.emplace_back();
    }
    std::memcpy(addresses[index].bytes, address, 16);
}
void ReadAddress(const Body& body, const EWireReader& in, std::size_t at, uint32_t& index)
{
    const unsigned char* address = in.At(at, 16);
    if (address != nullptr) KeepAddress(*body.out, address, index);
}

// Whether the LSA makes a record.
using Made = bool;

// --- RFC 5340 -------------------------------------------------------------------------

// A link description's 16 bytes, which the caller found within the LSA.
constexpr std::size_t kLinkDescription = 16;
[[gnu::always_inline]] inline void ReadLinkDescription(const unsigned char* p, EOSPF3LearnedLink& link)
{
    // Read before the link's bytes are stored, which might otherwise be the
    // LSA's.
    const uint8_t linkType = p[0];
    const uint16_t metric = EmProto_Wire::Load16(p + 2);
    const uint32_t interfaceId = EmProto_Wire::Load32(p + 4);
    const uint32_t neighborInterfaceId = EmProto_Wire::Load32(p + 8);
    const uint32_t neighborRouterId = EmProto_Wire::Load32(p + 12);
    link.linkType = linkType;
    link.metric = metric;
    link.interfaceId = interfaceId;
    link.neighborInterfaceId = neighborInterfaceId;
    link.neighborRouterId = neighborRouterId;
}

// --- lists appended to in place ---------------------------------------------------------
//
// An answer is mostly router, network, intra-area prefix and external LSAs.
// Their decoders write a block's links, attached routers and prefixes into
// entries made ahead at the lists' ends (at their defaults, as an appended
// entry would be), through cursors of the block's loop; the lists are cut
// back to the cursors when the block ends and before any other kind's
// decoder appends to them. The cursors of the lists that records' runs lie
// in are indexes: a run's first entry is one, and a count is checked
// against the room with no division by the entry's size. The records' own
// cursors are pointers, one step an LSA.

template <class T, bool kByIndex = true>
class AheadList {
public:
    explicit AheadList(std::vector<T>& list) : m_list(list) { Open(); }
    ~AheadList() { Close(); }
    AheadList(const AheadList&) = delete;
    AheadList& operator=(const AheadList&) = delete;

    // From the list's end, nothing made ahead yet.
    void Open()
    {
        m_base = m_list.data();
        m_at = m_end = CursorAt(m_list.size());
        m_step = kFirstStep;
        m_open = true;
    }
    // The list ends at the cursor.
    void Close()
    {
        if (!m_open) return;
        m_list.resize(Used());
        m_open = false;
    }
    // The index of the next entry.
    uint32_t Index() const { return static_cast<uint32_t>(Used()); }
    // `n` entries from the next one, at their defaults.
    [[gnu::always_inline]] T* Take(std::size_t n)
    {
        if (static_cast<std::size_t>(m_end - m_at) < n) {
            // The list is grown by a call that is handed none of the
            // cursors: one handed their addresses would keep them in memory.
            const std::size_t used = Used();
            // Within the room the list has when it is enough: a step past
            // it would move every entry made so far (an answer's lists are
            // reserved for it).
            std::size_t more = std::max(n, m_step);
            const std::size_t room = m_list.capacity() - used;
            if (room >= n) more = std::min(more, room);
            m_base = MakeRoom(m_list, used + more);
            m_step = std::min(2 * m_step, kMostStep);
            m_at = CursorAt(used);
            m_end = CursorAt(m_list.size());
        }
        T* taken = Entry(m_at);
        m_at += n;
        return taken;
    }
    // The last `n` entries taken, which were not written, given back.
    void Untake(std::size_t n) { m_at -= n; }
    // The entry last taken is given back, at its default again.
    void GiveBack()
    {
        --m_at;
        *Entry(m_at) = T{};
    }

private:
    // Steps grow from a few entries (a list opened again after another
    // kind's LSA makes few ahead) to runs of a few kilobytes, still in the
    // first-level cache when the decoders write them.
    static constexpr std::size_t kFirstStep = 4;
    static constexpr std::size_t kMostStep = 128;

    // The list made `wanted` entries long (it is shorter), the new ones at
    // their defaults; its entries.
    [[gnu::noinline]] static T* MakeRoom(std::vector<T>& list, std::size_t wanted)
    {
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            // Entries of zeros (the attached routers): one fill, where runs
            // of a few hundred bytes copied cost more in calls than bytes.
            list.resize(wanted);
            return list.data();
        }
        // Copied from entries at their defaults, a run at a time: one block
        // copy (a value made anew for each entry costs a call each, and a
        // fill from one entry reads it back through a store a copy). Runs
        // of under 2 KiB: shorter ones cost more calls, and longer ones
        // measured slower.
        static const std::array<T, 2000 / sizeof(T)> kDefaults{};
        while (list.size() < wanted) {
            const std::size_t run = std::min(wanted - list.size(), kDefaults.size());
            list.insert(list.end(), kDefaults.begin(), kDefaults.begin() + static_cast<std::ptrdiff_t>(run));
        }
        return list.data();
    }

    using Cursor = std::conditional_t<kByIndex, std::size_t, T*>;
    Cursor CursorAt(std::size_t index) const
    {
        if constexpr (kByIndex) {
            return index;
        } else {
            return m_base + index;
        }
    }
    T* Entry(Cursor cursor) const
    {
        if constexpr (kByIndex) {
            return m_base + cursor;
        } else {
            return cursor;
        }
    }
    std::size_t Used() const
    {
        if constexpr (kByIndex) {
            return m_at;
        } else {
            return static_cast<std::size_t>(m_at - m_base);
        }
    }

    std::vector<T>& m_list;
    T* m_base = nullptr;
    Cursor m_at{};   // the next entry
    Cursor m_end{};  // past the entries made ahead
    std::size_t m_step = kFirstStep;
    bool m_open = false;
};

// The lists a block's router, network, intra-area prefix and external
// LSAs append to in place.
struct InPlace {
    explicit InPlace(EOSPF3LearnedLSAMessage& owner)
        : message(owner), links(owner.links), routers(owner.attachedRouters), prefixes(owner.prefixes)
    {
    }
    void Open()
    {
        links.Open();
        routers.Open();
        prefixes.Open();
    }
    void Close()
    {
        links.Close();
        routers.Close();
        prefixes.Close();
    }

    EOSPF3LearnedLSAMessage& message;
    AheadList<EOSPF3LearnedLink> links;
    AheadList<uint32_t> routers;
    AheadList<EOSPF3LearnedPrefix> prefixes;
};

// One LSA's body, which the header's length bounds, and its record.
struct LsaBody {
    const unsigned char* p;
    std::size_t size;
    EOSPF3LearnedRecord& record;
    SrgbLookup& srgb;
};

// The router's SRGB kept with the record, when there is a registry.
[[gnu::noinline]] void KeepSrgb(EOSPF3LearnedLSAMessage& message, SrgbLookup& srgb, EOSPF3LearnedRecord& record)
{
    std::vector<EOSPF3LabelRange>& srgbs = message.srgbs;
    // The first look-up of the LSA (an E-router LSA's Adj-SIDs ask again).
    srgb.found = false;
    for (const auto& [first, size] : srgb.Of(record.advertisingRouter)) srgbs.push_back({first, size});
    record.router.srgbCount = static_cast<uint32_t>(srgbs.size()) - record.router.srgbFirst;
}

// The router's flags and options from the 4 bytes at `p`, and its SRGB.
inline void RouterHead(EOSPF3LearnedLSAMessage& message, SrgbLookup& srgb, EOSPF3LearnedRecord& record,
                       const unsigned char* p)
{
    // Read before the record's bytes are stored, which might otherwise be
    // the LSA's.
    const uint32_t word = EmProto_Wire::Load32(p);
    record.flags = static_cast<uint8_t>(word >> 24);
    record.router.options = word & EOSPF3LSABase::kMask24;
    record.router.srgbFirst = static_cast<uint32_t>(message.srgbs.size());
    record.router.srgbCount = 0;
    if (srgb.handler != nullptr) KeepSrgb(message, srgb, record);
}

[[gnu::always_inline]] inline Made RouterInPlace(InPlace& lists, const LsaBody& body)
{
    // The fixed 4 bytes and whole 16-byte links, or nothing.
    if (body.size < 4 || (body.size - 4) % kLinkDescription != 0) return false;
    EOSPF3LearnedRecord& record = body.record;
    RouterHead(lists.message, body.srgb, record, body.p);
    const std::size_t count = (body.size - 4) / kLinkDescription;
    record.first = lists.links.Index();
    record.count = static_cast<uint16_t>(count);
    EOSPF3LearnedLink* link = lists.links.Take(count);
    const unsigned char* p = body.p + 4;
    for (std::size_t i = 0; i < count; ++i, p += kLinkDescription) ReadLinkDescription(p, link[i]);
    return true;
}

// The options word, then the attached routers from `from` to the end.
[[gnu::always_inline]] inline Made AttachedRoutersInPlace(InPlace& lists, const LsaBody& body, std::size_t from)
{
    EOSPF3LearnedRecord& record = body.record;
    record.network.options = body.size >= 4 ? EmProto_Wire::Load32(body.p) & EOSPF3LSABase::kMask24 : 0;
    const std::size_t count = body.size > from ? (body.size - from) / 4 : 0;
    record.first = lists.routers.Index();
    record.count = static_cast<uint16_t>(count);
    uint32_t* router = lists.routers.Take(count);
    const unsigned char* p = body.p + from;
    for (std::size_t i = 0; i < count; ++i, p += 4) router[i] = EmProto_Wire::Load32(p);
    return true;
}

[[gnu::always_inline]] inline Made NetworkInPlace(InPlace& lists, const LsaBody& body)
{
    if (body.size % 4 != 0) return false;
    return AttachedRoutersInPlace(lists, body, 4);
}

uint16_t ReferencedKind(uint16_t lsType)
{
    return lsType == kLsRouter ? 1 : lsType == kLsNetwork ? 2 : 0;
}

// The E, F and T bits (RFC 5340 A.4.7).
constexpr uint32_t kExternalBits = EOSPF3ASExternalLSA::kBitE | EOSPF3ASExternalLSA::kBitF | EOSPF3ASExternalLSA::kBitT;

// The AS-external body, which the NSSA LSA shares (its table shows no
// referenced LS type). Its one prefix is there at its default until read.
[[gnu::always_inline]] inline Made ExternalInPlace(InPlace& lists, const LsaBody& body)
{
    EOSPF3LearnedRecord& record = body.record;
    EOSPF3LearnedRecord::External& external = record.external;
    record.first = lists.prefixes.Index();
    record.count = 1;
    EOSPF3LearnedPrefix& prefix = *lists.prefixes.Take(1);
    external = {0, 0, 0, EOSPF3LearnedRecord::kNoAddress};
    const std::size_t size = body.size;
    if (size < 8) return true;
    const unsigned char* p = body.p;
    // Read before the record's and the prefix's bytes are stored.
    const uint32_t word = EmProto_Wire::Load32(p);
    const uint8_t length = p[4];
    const uint8_t options = p[5];
    const uint16_t referenced = EmProto_Wire::Load16(p + 6);
    const uint8_t flags = static_cast<uint8_t>(word >> 24);
    const std::size_t words = PrefixWords(length);
    std::size_t at = 8 + words * 4;
    const bool whole = size >= at;
    AddressHalves address;
    if (whole) address = PrefixAddress(p + 8, words);
    record.flags = flags & kExternalBits;
    external.metric = word & EOSPF3LSABase::kMask24;
    record.referencedLsType = static_cast<uint8_t>(ReferencedKind(referenced));
    if (!whole) return true;
    StorePrefix(address, length, options, prefix);
    // RFC 5340 A.4.7: the optional fields in this order.
    if ((flags & EOSPF3ASExternalLSA::kBitF) != 0) {
        if (size - at < 16) return true;
        KeepAddress(lists.message, p + at, external.forwardingAddress);
        at += 16;
    }
    if ((flags & EOSPF3ASExternalLSA::kBitT) != 0) {
        if (size - at < 4) return true;
        external.routeTag = EmProto_Wire::Load32(p + at);
        at += 4;
    }
    if (referenced != 0 && size - at >= 4) external.referencedLinkStateId = EmProto_Wire::Load32(p + at);
    return true;
}

// The referenced LSA of an intra-area prefix LSA at 2 (the low 4 bits of
// its LS type), when they are there.
uint16_t ReferencedLowBits(const EWireReader& in, std::size_t at)
{
    uint8_t second = 0;
    in.PeekU8(at + 1, second);
    return second & 0x0F;
}

void ReadReferenced(const EWireReader& in, std::size_t at, EOSPF3LearnedRecord& record)
{
    uint32_t id = 0, router = 0;
    record.referencedLsType = ReferencedLowBits(in, at);
    in.PeekU32(at + 2, id);
    in.PeekU32(at + 6, router);
    record.intraAreaPrefix = {id, router};
}

[[gnu::always_inline]] inline Made IntraAreaPrefixInPlace(InPlace& lists, const LsaBody& body)
{
    EOSPF3LearnedRecord& record = body.record;
    record.first = lists.prefixes.Index();
    const std::size_t size = body.size;
    if (size < 12) {
        // At its defaults, a router referenced, then what of a fixed part
        // cut short there is.
        record.referencedLsType = 1;
        record.intraAreaPrefix = {0, 0};
        record.count = 0;
        if (size >= 2) ReadReferenced(EWireReader(body.p, size), 2, record);
        return true;
    }
    const unsigned char* p = body.p;
    // Read before the record's bytes are stored, each field once.
    const uint16_t count = EmProto_Wire::Load16(p);
    const uint8_t referenced = p[3] & 0x0F;
    const uint32_t referencedId = EmProto_Wire::Load32(p + 4);
    const uint32_t referencedRouter = EmProto_Wire::Load32(p + 8);
    record.referencedLsType = referenced;
    record.intraAreaPrefix = {referencedId, referencedRouter};
    // Each prefix: its 4-byte head (length, options, metric) and its words,
    // both within the LSA, or the walk ends. A prefix takes 4 bytes at
    // least: entries for as many as the count names and the LSA holds,
    // those not read handed back untouched.
    const std::size_t most = std::min<std::size_t>(count, (size - 12) / 4);
    EOSPF3LearnedPrefix* const prefixes = lists.prefixes.Take(most);
    const unsigned char* head = p + 12;
    const unsigned char* const end = p + size;
    std::size_t taken = 0;
    for (; taken < most; ++taken) {
        const std::size_t left = static_cast<std::size_t>(end - head);
        if (left < 4) break;
        const uint8_t length = head[0];
        const std::size_t words = PrefixWords(length);
        if (left - 4 < words * 4) break;
        // Read before the prefix's bytes are stored.
        const uint8_t options = head[1];
        const uint16_t metric = EmProto_Wire::Load16(head + 2);
        const AddressHalves address = PrefixAddress(head + 4, words);
        EOSPF3LearnedPrefix& prefix = prefixes[taken];
        StorePrefix(address, length, options, prefix);
        prefix.metric = metric;
        head += 4 + words * 4;
    }
    lists.prefixes.Untake(most - taken);
    record.count = static_cast<uint16_t>(taken);
    return true;
}

// The same decoders as rows of their own.
template <Made (*InPlaceDecode)(InPlace&, const LsaBody&)>
Made OnItsOwn(const Body& body)
{
    InPlace lists(*body.out);
    return InPlaceDecode(lists, LsaBody{body.Data(), body.Size(), *body.record, *body.srgb});
}

Made ENetwork(const Body& body)
{
    InPlace lists(*body.out);
    // The Attached-Routers TLV's header at 4 (RFC 8362 3.9), its ids from 8.
    return AttachedRoutersInPlace(lists, LsaBody{body.Data(), body.Size(), *body.record, *body.srgb}, 8);
}

// A record of one prefix, at its default until read.
void OnePrefix(const Body& body)
{
    body.Starts(body.out->prefixes);
    body.AddPrefix();
}

Made InterAreaPrefix(const Body& body)
{
    OnePrefix(body);
    body.record->interAreaPrefix.metric = Low24(body.bytes, 0);
    uint8_t length = 0, options = 0;
    if (body.bytes.PeekU8(4, length) && body.bytes.PeekU8(5, options)) {
        ReadPrefix(body.bytes, 8, length, options, body.OnlyPrefix());
    }
    return true;
}

Made InterAreaRouter(const Body& body)
{
    uint32_t destination = 0;
    body.bytes.PeekU32(8, destination);
    body.record->interAreaRouter = {Low24(body.bytes, 0), Low24(body.bytes, 4), destination};
    return true;
}

// An external record's fields at their defaults.
EOSPF3LearnedRecord::External& StartExternal(const Body& body)
{
    OnePrefix(body);
    body.record->external = {0, 0, 0, EOSPF3LearnedRecord::kNoAddress};
    return body.record->external;
}

// A link record's priority and options, its link-local address none yet.
EOSPF3LearnedRecord::Link& StartLink(const Body& body)
{
    uint8_t priority = 0;
    body.bytes.PeekU8(0, priority);
    body.record->link = {Low24(body.bytes, 0), priority, EOSPF3LearnedRecord::kNoAddress};
    body.Starts(body.out->prefixes);
    return body.record->link;
}

Made Link(const Body& body)
{
    uint32_t count = 0;
    EOSPF3LearnedRecord::Link& link = StartLink(body);
    ReadAddress(body, body.bytes, 4, link.linkLocalAddress);
    if (!body.bytes.PeekU32(20, count)) return true;
    std::size_t at = 24;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t length = 0, options = 0;
        if (!body.bytes.PeekU8(at, length) || !body.bytes.PeekU8(at + 1, options)) break;
        at = ReadPrefix(body.bytes, at + 4, length, options, body.AddPrefix());
        if (at == 0) {
            body.DropPrefix();
            break;
        }
    }
    return true;
}

// An intra-area prefix record at its defaults (a router referenced).
void StartIntraAreaPrefix(const Body& body)
{
    body.record->referencedLsType = 1;
    body.record->intraAreaPrefix = {0, 0};
    body.Starts(body.out->prefixes);
}

// --- RFC 5187 and RFC 7770 ---------------------------------------------------------------

Made Grace(const Body& body)
{
    body.Starts(body.out->graceTlvs);
    int taken = 0;
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
        EOSPF3GraceTLV entry;
        entry.type = tlv.type;
        entry.length = tlv.length;
        if (tlv.type == kTlvGracePeriod) {
            tlv.whole.PeekU32(kTlvHeader, entry.value);
        } else if (tlv.type == kTlvRestartReason) {
            uint8_t reason = 0;
            tlv.whole.PeekU8(kTlvHeader, reason);
            entry.value = reason;
        }
        body.out->graceTlvs.push_back(entry);
        ++body.record->count;
        return ++taken < 2;
    });
    return true;
}

// A router-information LSA's SID/Label Range TLVs, in order, each a range
// of the advertising router's SRGB (RFC 8665 3.2 with the SID/Label
// sub-TLV of RFC 8666 5); a range without that sub-TLV starts at 0.
EOSPF3ProtocolHandler::SrgbRanges SidLabelRanges(const EWireReader& body)
{
    EOSPF3ProtocolHandler::SrgbRanges ranges;
    EachTlv(body, 0, [&](const TlvView& tlv) {
        if (tlv.type != kTlvSidLabelRange) return true;
        uint32_t size = 0, first = 0;
        if (!tlv.whole.PeekU24(kTlvHeader, size)) return true;
        TlvView sub;
        if (tlv.whole.Size() > 11 && TlvAt(tlv.whole, 8, sub) && sub.type == kSubSidLabel) {
            if (sub.length == 3) {
                sub.whole.PeekU24(kTlvHeader, first);
                first &= kLabelMask;
            } else if (sub.length == 4) {
                sub.whole.PeekU32(kTlvHeader, first);
            }
        }
        ranges.emplace_back(first, size);
        return true;
    });
    return ranges;
}

// Which of a router's router-information LSAs gives its SRGB, the lowest
// first (RFC 8665 3.2, for OSPFv3 RFC 8666 3): the area-scoped one before
// one of another scope, then the smallest Instance ID (the link state ID,
// RFC 7770 2.2). The RFC leaves AS against link scope open: the AS-scoped
// one, which reaches every router as the area-scoped one does, goes first.
// Another LS type gives no SRGB.
bool SrgbPrecedence(uint16_t lsType, uint32_t instanceId, uint64_t& precedence)
{
    uint64_t scope = 0;
    switch (lsType) {
    case kLsRouterInformationArea: scope = 0; break;
    case kLsRouterInformationAs: scope = 1; break;
    case kLsRouterInformationLink: scope = 2; break;
    default: return false;
    }
    precedence = scope << 32 | instanceId;
    return true;
}

// --- RFC 8362 ------------------------------------------------------------------------------

// A link's Adj-SID or LAN Adj-SID sub-TLV (RFC 8666 7.1, 7.2).
void ReadAdjSid(const Body& body, const TlvView& sub, EOSPF3LearnedLink& link)
{
    const bool lan = sub.type == kSubLanAdjSid;
    const std::size_t at = lan ? 12 : 8;
    const bool label = sub.length == (lan ? 11 : 7);
    uint8_t flags = 0;
    uint32_t sid = 0;
    if (!sub.whole.PeekU8(kTlvHeader, flags)) return;
    if (label ? !sub.whole.PeekU24(at, sid) : !sub.whole.PeekU32(at, sid)) return;
    if (label) sid &= kLabelMask;
    if ((flags & kAdjSidVFlag) == 0) sid = body.Label(sid);
    link.adjSidFlagV = (flags & kAdjSidVFlag) != 0;
    link.adjSidValue = sid;
    link.adjSidEnabled = true;
}

Made ERouter(const Body& body)
{
    // A fixed part cut short: the flags byte when there is one, no options.
    unsigned char head[4] = {};
    if (body.Size() >= 4) {
        std::memcpy(head, body.Data(), 4);
    } else if (body.Size() >= 1) {
        head[0] = body.Data()[0];
    }
    RouterHead(*body.out, *body.srgb, *body.record, head);
    body.Starts(body.out->links);
    EachTlv(body.bytes, 4, [&](const TlvView& tlv) {
        if (tlv.type != kTlvRouterLink) return true;
        const unsigned char* description = tlv.whole.At(kTlvHeader, kLinkDescription);
        if (description == nullptr) return false;
        EOSPF3LearnedLink link;
        ReadLinkDescription(description, link);
        TlvView sub;
        if (tlv.length > 16 && TlvAt(tlv.whole, 20, sub) && (sub.type == kSubAdjSid || sub.type == kSubLanAdjSid)) {
            ReadAdjSid(body, sub, link);
        }
        body.out->links.push_back(link);
        ++body.record->count;
        return true;
    });
    return true;
}

// The Attached-Routers TLV's header at 4 (RFC 8362 3.9), its ids from 8.

Made EInterAreaPrefix(const Body& body)
{
    OnePrefix(body);
    body.record->interAreaPrefix = {1};
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
        if (tlv.type != kTlvInterAreaPrefix) return true;
        uint32_t metric = 0;
        const std::size_t end = ExtendedPrefix(tlv, body.OnlyPrefix(), metric);
        if (end == 0) return false;
        body.record->interAreaPrefix.metric = metric;
        FirstPrefixSid(body, tlv, end, body.OnlyPrefix());
        return true;
    });
    return true;
}

Made EInterAreaRouter(const Body& body)
{
    body.record->interAreaRouter = {0, 0, 0};
    TlvView tlv;
    if (!TlvAt(body.bytes, 0, tlv) || tlv.type != kTlvInterAreaRouter) return true;
    uint32_t destination = 0;
    tlv.whole.PeekU32(12, destination);
    body.record->interAreaRouter = {Low24(tlv.whole, 4), Low24(tlv.whole, 8), destination};
    return true;
}

Made EExternal(const Body& body)
{
    EOSPF3LearnedRecord::External& external = StartExternal(body);
    EOSPF3LearnedRecord& record = *body.record;
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
        if (tlv.type != kTlvExternalPrefix) return true;
        uint8_t flags = 0;
        uint32_t metric = 0;
        tlv.whole.PeekU8(kTlvHeader, flags);
        const std::size_t end = ExtendedPrefix(tlv, body.OnlyPrefix(), metric);
        if (end == 0) return false;
        record.flags = flags & kExternalBits;
        external.metric = metric;
        EachTlv(tlv.whole, end, [&](const TlvView& sub) {
            if (sub.type == kSubForwardingAddress) {
                ReadAddress(body, sub.whole, kTlvHeader, external.forwardingAddress);
            } else if (sub.type == kSubRouteTag) {
                uint32_t tag = 0;
                if (sub.whole.PeekU32(kTlvHeader, tag)) external.routeTag = tag;
            } else if (sub.type == kSubPrefixSid) {
                ReadPrefixSid(body, sub, body.OnlyPrefix());
            }
            return true;
        });
        return true;
    });
    return true;
}

// The Intra-Area-Prefix TLVs of an E-link or E-intra-area-prefix LSA.
void EIntraPrefixes(const Body& body, std::size_t from, bool linkLocal)
{
    EachTlv(body.bytes, from, [&](const TlvView& tlv) {
        if (tlv.type == kTlvIntraAreaPrefix) {
            EOSPF3LearnedPrefix prefix;
            uint32_t metric = 0;
            const std::size_t end = ExtendedPrefix(tlv, prefix, metric);
            if (end == 0) return false;
            uint32_t word = 0;
            tlv.whole.PeekU32(4, word);
            prefix.metric = static_cast<uint16_t>(std::min<uint32_t>(word, EOSPF3IPv6Prefix::kMaxMetric));
            FirstPrefixSid(body, tlv, end, prefix);
            body.AddPrefix() = prefix;
        } else if (linkLocal && tlv.type == kTlvLinkLocalAddress) {
            ReadAddress(body, tlv.whole, kTlvHeader, body.record->link.linkLocalAddress);
        }
        return true;
    });
}

Made ELink(const Body& body)
{
    StartLink(body);
    EIntraPrefixes(body, 4, true);
    return true;
}

Made EIntraAreaPrefix(const Body& body)
{
    StartIntraAreaPrefix(body);
    if (!body.bytes.HasAt(0, 12)) return true;
    ReadReferenced(body.bytes, 2, *body.record);
    EIntraPrefixes(body, 12, false);
    return true;
}

// The kinds the block's loop decodes in place.
enum class InPlaceKind : uint8_t { kNone, kRouter, kNetwork, kExternal, kIntraAreaPrefix };

struct LsaRow {
    uint16_t lsType;
    uint32_t kind;
    Made (*decode)(const Body& body);
    InPlaceKind inPlace = InPlaceKind::kNone;
};
constexpr LsaRow kLsaRows[] = {
    {kLsRouter, EOSPF3LSABase::kRouter, OnItsOwn<RouterInPlace>, InPlaceKind::kRouter},
    {kLsNetwork, EOSPF3LSABase::kNetwork, OnItsOwn<NetworkInPlace>, InPlaceKind::kNetwork},
    {kLsInterAreaPrefix, EOSPF3LSABase::kInterAreaPrefix, InterAreaPrefix},
    {kLsInterAreaRouter, EOSPF3LSABase::kInterAreaRouter, InterAreaRouter},
    {kLsAsExternal, EOSPF3LSABase::kASExternal, OnItsOwn<ExternalInPlace>, InPlaceKind::kExternal},
    {kLsNssa, EOSPF3LSABase::kNssa, OnItsOwn<ExternalInPlace>, InPlaceKind::kExternal},
    {kLsLink, EOSPF3LSABase::kLink, Link},
    {kLsIntraAreaPrefix, EOSPF3LSABase::kIntraAreaPrefix, OnItsOwn<IntraAreaPrefixInPlace>, InPlaceKind::kIntraAreaPrefix},
    {kLsGrace, EOSPF3LSABase::kGrace, Grace},
    {kLsERouter, EOSPF3LSABase::kRouter, ERouter},
    {kLsENetwork, EOSPF3LSABase::kNetwork, ENetwork},
    {kLsEInterAreaPrefix, EOSPF3LSABase::kInterAreaPrefix, EInterAreaPrefix},
    {kLsEInterAreaRouter, EOSPF3LSABase::kInterAreaRouter, EInterAreaRouter},
    {kLsEAsExternal, EOSPF3LSABase::kASExternal, EExternal},
    {kLsENssa, EOSPF3LSABase::kNssa, EExternal},
    {kLsELink, EOSPF3LSABase::kLink, ELink},
    {kLsEIntraAreaPrefix, EOSPF3LSABase::kIntraAreaPrefix, EIntraAreaPrefix},
};

// The rows by the low byte of their LS type, which tells every row apart
// (checked below): one load and one compare an LSA tell its row, its kind
// and how the block's loop decodes it.
struct RowByLowByte {
    uint32_t lsType = UINT32_MAX;  // none: no LS type is this
    uint8_t kind = 0;
    InPlaceKind inPlace = InPlaceKind::kNone;
    uint8_t row = 0;
};
static_assert(sizeof(RowByLowByte) == 8);
constexpr std::array<RowByLowByte, 256> RowsByLowByte()
{
    std::array<RowByLowByte, 256> rows{};
    for (std::size_t i = 0; i < std::size(kLsaRows); ++i) {
        RowByLowByte& entry = rows[kLsaRows[i].lsType & 0xFF];
        if (entry.lsType != UINT32_MAX) throw "two rows of one low byte";
        entry = {kLsaRows[i].lsType, static_cast<uint8_t>(kLsaRows[i].kind), kLsaRows[i].inPlace,
                 static_cast<uint8_t>(i)};
    }
    return rows;
}
constexpr std::array<RowByLowByte, 256> kRowByLowByte = RowsByLowByte();

// --- the records as objects of the LSA classes -----------------------------------------

EOSPF3IPv6Prefix PrefixObject(const EOSPF3LearnedPrefix& flat)
{
    EOSPF3IPv6Prefix prefix;
    prefix.SetPrefixLength(flat.length);
    prefix.SetPrefixOptions(flat.options);
    prefix.SetMetric(flat.metric);
    prefix.SetAddress(EmProto_EIPAddress(flat.address, EmProto_EIPAddress::kFamilyIPv6));
    prefix.SetSidValue(flat.sidValue);
    prefix.SetSidEnabled(flat.sidEnabled);
    return prefix;
}

template <class External>
std::unique_ptr<EOSPF3LSABase> ExternalObject(const EOSPF3LearnedLSAMessage& m, const EOSPF3LearnedRecord& r)
{
    auto lsa = std::make_unique<External>();
    lsa->SetExternalFlags(r.flags);
    lsa->SetMetric(r.external.metric);
    lsa->SetReferencedLsType(r.referencedLsType);
    lsa->SetReferencedLinkStateId(r.external.referencedLinkStateId);
    lsa->SetRouteTag(r.external.routeTag);
    lsa->SetForwardingAddress(EmProto_EIPAddress(m.Address(r.external.forwardingAddress), EmProto_EIPAddress::kFamilyIPv6));
    if (r.count != 0) lsa->SetPrefix(PrefixObject(m.Prefixes(r)[0]));
    return lsa;
}

std::unique_ptr<EOSPF3LSABase> MakeObject(const EOSPF3LearnedLSAMessage& m, const EOSPF3LearnedRecord& r)
{
    switch (r.kind) {
    case EOSPF3LSABase::kRouter: {
        auto lsa = std::make_unique<EOSPF3RouterLSA>();
        lsa->SetFlags(r.flags);
        lsa->SetOptions(r.router.options);
        const std::span<const EOSPF3LabelRange> srgb = m.Srgb(r);
        const std::vector<EOSPF3LabelRange> ranges(srgb.begin(), srgb.end());
        for (const EOSPF3LearnedLink& flat : m.Links(r)) {
            EOSPF3InterfaceInfo link;
            link.SetLinkType(flat.linkType);
            link.SetMetric(flat.metric);
            link.SetInterfaceId(flat.interfaceId);
            link.SetNeighborInterfaceId(flat.neighborInterfaceId);
            link.SetNeighborRouterId(flat.neighborRouterId);
            link.SetAdjSidValue(flat.adjSidValue);
            link.SetAdjSidEnabled(flat.adjSidEnabled);
            link.SetAdjSidFlagV(flat.adjSidFlagV);
            if (!ranges.empty()) link.SetLearnedSrgbRanges(ranges);
            lsa->AddInterfaceInfo(std::move(link));
        }
        return lsa;
    }
    case EOSPF3LSABase::kNetwork: {
        auto lsa = std::make_unique<EOSPF3NetworkLSA>();
        lsa->SetOptions(r.network.options);
        for (const uint32_t router : m.AttachedRouters(r)) lsa->AddAttachedRouter(router);
        return lsa;
    }
    case EOSPF3LSABase::kInterAreaPrefix: {
        auto lsa = std::make_unique<EOSPF3InterAreaPrefixLSA>();
        lsa->SetMetric(r.interAreaPrefix.metric);
        if (r.count != 0) lsa->SetPrefix(PrefixObject(m.Prefixes(r)[0]));
        return lsa;
    }
    case EOSPF3LSABase::kInterAreaRouter: {
        auto lsa = std::make_unique<EOSPF3InterAreaRouterLSA>();
        lsa->SetOptions(r.interAreaRouter.options);
        lsa->SetMetric(r.interAreaRouter.metric);
        lsa->SetDestinationRouterId(r.interAreaRouter.destinationRouterId);
        return lsa;
    }
    case EOSPF3LSABase::kASExternal: return ExternalObject<EOSPF3ASExternalLSA>(m, r);
    case EOSPF3LSABase::kNssa: return ExternalObject<EOSPF3NssaLSA>(m, r);
    case EOSPF3LSABase::kLink: {
        auto lsa = std::make_unique<EOSPF3LinkLSA>();
        lsa->SetRouterPriority(r.link.routerPriority);
        lsa->SetOptions(r.link.options);
        lsa->SetLinkLocalAddress(EmProto_EIPAddress(m.Address(r.link.linkLocalAddress), EmProto_EIPAddress::kFamilyIPv6));
        for (const EOSPF3LearnedPrefix& prefix : m.Prefixes(r)) lsa->AddPrefix(PrefixObject(prefix));
        return lsa;
    }
    case EOSPF3LSABase::kIntraAreaPrefix: {
        auto lsa = std::make_unique<EOSPF3IntraAreaPrefixLSA>();
        lsa->SetReferencedLsType(r.referencedLsType);
        lsa->SetReferencedLinkStateId(r.intraAreaPrefix.referencedLinkStateId);
        lsa->SetReferencedAdvertisingRouter(r.intraAreaPrefix.referencedAdvertisingRouter);
        for (const EOSPF3LearnedPrefix& prefix : m.Prefixes(r)) lsa->AddPrefix(PrefixObject(prefix));
        return lsa;
    }
    case EOSPF3LSABase::kGrace: {
        auto lsa = std::make_unique<EOSPF3GraceLSA>();
        for (const EOSPF3GraceTLV& tlv : m.GraceTlvs(r)) lsa->AddTLV(tlv);
        return lsa;
    }
    default: return nullptr;
    }
}

}  // namespace

EOSPF3LearnedLSA::EOSPF3LearnedLSA(const EOSPF3LearnedLSA& other)
    : sequenceNumber(other.sequenceNumber), age(other.age), lsa(other.lsa ? other.lsa->Clone() : nullptr)
{
}

EOSPF3LearnedLSA& EOSPF3LearnedLSA::operator=(const EOSPF3LearnedLSA& other)
{
    if (this != &other) {
        sequenceNumber = other.sequenceNumber;
        age = other.age;
        lsa.reset(other.lsa ? other.lsa->Clone() : nullptr);
    }
    return *this;
}

EOSPF3LearnedLSA EOSPF3LearnedLSAMessage::Object(std::size_t index) const
{
    EOSPF3LearnedLSA out;
    if (index >= records.size()) return out;
    const EOSPF3LearnedRecord& record = records[index];
    out.sequenceNumber = record.sequenceNumber;
    out.age = record.age;
    out.lsa = MakeObject(*this, record);
    if (out.lsa != nullptr) {
        out.lsa->SetAdvertisingRouterId(record.advertisingRouter);
        out.lsa->SetLinkStateId(record.linkStateId);
    }
    return out;
}

std::vector<EOSPF3LearnedLSA> EOSPF3LearnedLSAMessage::Objects() const
{
    std::vector<EOSPF3LearnedLSA> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) out.push_back(Object(i));
    return out;
}

namespace {

// The lists a thread's last dropped message left, emptied. A thread keeps
// at most one set, of a bounded room; none once its set is destroyed (a
// message dropped later, in the thread's exit, keeps its lists to itself).
thread_local bool t_parkedGone = false;
struct ParkedLists : EOSPF3LearnedLists {
    static constexpr std::size_t kMostRoom = std::size_t{8} << 20;  // bytes: an answer of 65,535 LSAs needs 6 MiB
    bool held = false;
    ParkedLists() = default;
    ParkedLists(const ParkedLists&) = delete;
    ParkedLists& operator=(const ParkedLists&) = delete;
    ~ParkedLists() { t_parkedGone = true; }
};
thread_local ParkedLists t_parked;

template <class T>
std::size_t Room(const std::vector<T>& list)
{
    return list.capacity() * sizeof(T);
}

}  // namespace

void EOSPF3LearnedLists::SwapLists(EOSPF3LearnedLists& other)
{
    records.swap(other.records);
    links.swap(other.links);
    attachedRouters.swap(other.attachedRouters);
    prefixes.swap(other.prefixes);
    graceTlvs.swap(other.graceTlvs);
    srgbs.swap(other.srgbs);
    addresses.swap(other.addresses);
}

void EOSPF3LearnedLists::ClearLists()
{
    records.clear();
    links.clear();
    attachedRouters.clear();
    prefixes.clear();
    graceTlvs.clear();
    srgbs.clear();
    addresses.clear();
}

std::size_t EOSPF3LearnedLists::ListRoom() const
{
    return Room(records) + Room(links) + Room(attachedRouters) + Room(prefixes) + Room(graceTlvs) + Room(srgbs) +
           Room(addresses);
}

EOSPF3LearnedLSAMessage::EOSPF3LearnedLSAMessage()
{
    if (t_parkedGone || !t_parked.held) return;
    t_parked.SwapLists(*this);
    t_parked.held = false;
}

EOSPF3LearnedLSAMessage::~EOSPF3LearnedLSAMessage()
{
    if (t_parkedGone || t_parked.held) return;
    const std::size_t room = ListRoom();
    if (room == 0 || room > ParkedLists::kMostRoom) return;
    ClearLists();
    t_parked.SwapLists(*this);
    t_parked.held = true;
}

namespace {
// Room for `more` entries past the list's end, growing geometrically when
// blocks are appended one after another.
template <class T>
void ReserveFor(std::vector<T>& list, std::size_t more)
{
    const std::size_t wanted = list.size() + more;
    if (wanted > list.capacity()) list.reserve(std::max(wanted, 2 * list.capacity()));
}

constexpr std::size_t kLsaHeader = EOSPF3LearnedLSAMessage::kLsaHeaderLength;

// The length of the LSA at `lsa`; 0 when its header, or the length it
// states, passes `end` or the length is below a header's.
inline uint16_t LsaLength(const unsigned char* lsa, const unsigned char* end)
{
    if (static_cast<std::size_t>(end - lsa) < kLsaHeader) return 0;
    const uint16_t length = EmProto_Wire::Load16(lsa + 18);
    return length < kLsaHeader || length > static_cast<std::size_t>(end - lsa) ? 0 : length;
}

// The router-information LSAs among the `count` LSAs from `lsa` offer
// their ranges before any other LSA of the block is decoded: every SID
// index of the block becomes a label of the one SRGB of its router,
// wherever in the block the LSA that gives that SRGB lies.
void OfferSrgbs(EOSPF3ProtocolHandler& handler, const unsigned char* lsa, const unsigned char* end, uint32_t count)
{
    for (; count != 0; --count) {
        const uint16_t length = LsaLength(lsa, end);
        if (length == 0) break;
        uint64_t precedence = 0;
        if (SrgbPrecedence(EmProto_Wire::Load16(lsa + 2), EmProto_Wire::Load32(lsa + 4), precedence)) {
            handler.OfferSrgbRanges(EmProto_Wire::Load32(lsa + 8), precedence,
                                    SidLabelRanges(EWireReader(lsa + kLsaHeader, length - kLsaHeader)));
        }
        lsa += length;
    }
}
}  // namespace

std::size_t EOSPF3LearnedLSAMessage::Decode(const uint8_t* payload, std::size_t length)
{
    const EWireReader in(payload, length);
    uint16_t count = 0, last = 0;
    if (!in.PeekU32(0, messageWord) || !in.PeekU16(4, count) || !in.PeekU16(6, last)) return 0;
    lastChunk = last == 1;
    // An LSA takes 20 bytes at least: the count cannot reserve past the
    // block. The lists are reserved for one entry an LSA too, the common
    // case of an answer (a router of few links, a network of few routers,
    // an LSA of a prefix or two): they then seldom move while it is read.
    const std::size_t lsas = std::min<std::size_t>(count, (length - kHeadLength) / kLsaHeaderLength);
    ReserveFor(records, lsas);
    ReserveFor(links, lsas);
    ReserveFor(attachedRouters, lsas);
    ReserveFor(prefixes, lsas);
    SrgbLookup srgb;
    srgb.handler = handler;
    AheadList<EOSPF3LearnedRecord, false> made(records);
    InPlace lists(*this);
    // The count is ospf6d's; the bytes bound the walk.
    const unsigned char* header = payload + kHeadLength;
    const unsigned char* const end = payload + length;
    if (handler != nullptr) OfferSrgbs(*handler, header, end, count);
    for (uint32_t left = count; left != 0; --left) {
        const uint16_t lsaLength = LsaLength(header, end);
        if (lsaLength == 0) break;
        const unsigned char* const lsa = header;
        header += lsaLength;
        const uint16_t lsType = EmProto_Wire::Load16(lsa + 2);
        // The low byte of the big-endian LS type, as it lies.
        const RowByLowByte row = kRowByLowByte[lsa[3]];
        if (row.lsType != lsType) continue;
        // Written in place, once: the records are most of what an answer's
        // decoding writes.
        EOSPF3LearnedRecord& record = *made.Take(1);
        // Read before the record's bytes are stored, which might otherwise
        // be the LSA's.
        const uint16_t age = EmProto_Wire::Load16(lsa);
        const uint32_t linkStateId = EmProto_Wire::Load32(lsa + 4);
        const uint32_t advertisingRouter = EmProto_Wire::Load32(lsa + 8);
        const uint32_t sequenceNumber = EmProto_Wire::Load32(lsa + 12);
        record.linkStateId = linkStateId;
        record.advertisingRouter = advertisingRouter;
        record.sequenceNumber = sequenceNumber;
        record.age = age;
        record.kind = row.kind;
        const LsaBody body{lsa + kLsaHeaderLength, std::size_t{lsaLength} - kLsaHeaderLength, record, srgb};
        bool kept = true;
        // Tests, not a table of jumps: a run of LSAs of a few kinds in turn
        // is told apart by the branches' history.
        const InPlaceKind inPlace = row.inPlace;
        if (inPlace == InPlaceKind::kRouter) {
            kept = RouterInPlace(lists, body);
        } else if (inPlace == InPlaceKind::kNetwork) {
            kept = NetworkInPlace(lists, body);
        } else if (inPlace == InPlaceKind::kIntraAreaPrefix) {
            kept = IntraAreaPrefixInPlace(lists, body);
        } else if (inPlace == InPlaceKind::kExternal) {
            kept = ExternalInPlace(lists, body);
        } else {
            // The other kinds append to the lists' ends.
            lists.Close();
            srgb.found = false;
            Body other;
            other.bytes = EWireReader(body.p, body.size);
            other.advertisingRouter = record.advertisingRouter;
            other.out = this;
            other.record = &record;
            other.srgb = &srgb;
            kept = kLsaRows[row.row].decode(other);
            lists.Open();
        }
        // A record that is none (a malformed router or network LSA) has
        // added nothing to the lists.
        if (!kept) made.GiveBack();
    }
    return static_cast<std::size_t>(header - payload);
}
