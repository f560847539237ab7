#include "eOSPF3LearnedLSA.h"

#include <algorithm>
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
    kLsRouterInformation = 0xA00C,
    kLsERouter = 0xA021,
    kLsENetwork = 0xA022,
    kLsEInterAreaPrefix = 0xA023,
    kLsEInterAreaRouter = 0xA024,
    kLsEAsExternal = 0xC025,
    kLsENssa = 0xA027,
    kLsELink = 0x8028,
    kLsEIntraAreaPrefix = 0xA029,
};
// The low four bits of a router-information LSA's type (RFC 7770 2).
constexpr uint16_t kRouterInformationCode = 0xC;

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

// One LSA being decoded: its body and what the translation of SIDs needs.
struct Body {
    EWireReader bytes;
    uint32_t advertisingRouter = 0;
    EOSPF3ProtocolHandler* handler = nullptr;

    std::size_t Size() const { return bytes.Size(); }
    // The ranges of the advertising router, in registration order: asked of
    // the registry (under its lock) once an LSA.
    const EOSPF3ProtocolHandler::SrgbRanges& Ranges() const
    {
        if (!rangesFound) {
            if (handler != nullptr) handler->FindSrgbRanges(advertisingRouter, ranges);
            rangesFound = true;
        }
        return ranges;
    }
    mutable EOSPF3ProtocolHandler::SrgbRanges ranges;
    mutable bool rangesFound = false;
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

// An address prefix of `length` bits at `at` (whole 32-bit words, RFC 5340
// A.4.1); the offset after it, or 0 when it passes the end.
std::size_t ReadPrefix(const EWireReader& in, std::size_t at, uint8_t length, uint8_t options, EOSPF3IPv6Prefix& out)
{
    const std::size_t bytes = ((std::min<std::size_t>(length, 128) + 31) / 32) * 4;
    const unsigned char* p = in.At(at, bytes);
    if (p == nullptr) return 0;
    uint8_t address[16] = {};
    std::copy(p, p + bytes, address);
    out.SetPrefixLength(length);
    out.SetPrefixOptions(options);
    out.SetAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv6));
    return at + bytes;
}

// A Prefix-SID sub-TLV's SID as the prefix's (RFC 8666 6): a 3-byte label,
// or an index made a label through the advertising router's SRGB.
void ReadPrefixSid(const Body& body, const TlvView& sub, EOSPF3IPv6Prefix& prefix)
{
    uint32_t sid = 0;
    if (sub.length == 7) {
        if (!sub.whole.PeekU24(8, sid)) return;
        sid &= kLabelMask;
    } else {
        if (!sub.whole.PeekU32(8, sid)) return;
        sid = body.Label(sid);
    }
    prefix.SetSidValue(sid);
    prefix.SetSidEnabled(true);
}

// The first sub-TLV after a prefix TLV's fixed part, when it may be a
// Prefix-SID (more than 11 bytes of the TLV left after the fixed part).
void FirstPrefixSid(const Body& body, const TlvView& tlv, std::size_t fixedEnd, EOSPF3IPv6Prefix& prefix)
{
    if (tlv.whole.Size() <= fixedEnd || tlv.whole.Size() - fixedEnd <= 11) return;
    TlvView sub;
    if (TlvAt(tlv.whole, fixedEnd, sub) && sub.type == kSubPrefixSid) ReadPrefixSid(body, sub, prefix);
}

// The prefix of an extended prefix TLV: metric word at 4, length at 8,
// options at 9, the prefix from 12; the offset after it (0: cut short).
std::size_t ExtendedPrefix(const TlvView& tlv, EOSPF3IPv6Prefix& prefix, uint32_t& metric)
{
    uint8_t length = 0, options = 0;
    if (!tlv.whole.PeekU8(8, length) || !tlv.whole.PeekU8(9, options)) return 0;
    metric = Low24(tlv.whole, 4);
    return ReadPrefix(tlv.whole, 12, length, options, prefix);
}

using Made = std::unique_ptr<EOSPF3LSABase>;

// --- RFC 5340 -------------------------------------------------------------------------

void ReadLinkDescription(const EWireReader& in, std::size_t at, EOSPF3InterfaceInfo& link)
{
    uint8_t type = 0;
    uint16_t metric = 0;
    uint32_t iface = 0, neighborIface = 0, neighbor = 0;
    in.PeekU8(at, type);
    in.PeekU16(at + 2, metric);
    in.PeekU32(at + 4, iface);
    in.PeekU32(at + 8, neighborIface);
    in.PeekU32(at + 12, neighbor);
    link.SetLinkType(type);
    link.SetMetric(metric);
    link.SetInterfaceId(iface);
    link.SetNeighborInterfaceId(neighborIface);
    link.SetNeighborRouterId(neighbor);
}

std::vector<EOSPF3LabelRange> SrgbOf(const Body& body)
{
    std::vector<EOSPF3LabelRange> out;
    for (const auto& [first, size] : body.Ranges()) out.push_back({first, size});
    return out;
}

Made Router(const Body& body)
{
    // The fixed 4 bytes and whole 16-byte links, or nothing.
    if (body.Size() < 4 || (body.Size() - 4) % 16 != 0) return nullptr;
    auto lsa = std::make_unique<EOSPF3RouterLSA>();
    uint8_t flags = 0;
    body.bytes.PeekU8(0, flags);
    lsa->SetFlags(flags);
    lsa->SetOptions(Low24(body.bytes, 0));
    const std::vector<EOSPF3LabelRange> srgb = SrgbOf(body);
    for (std::size_t at = 4; at + 16 <= body.Size(); at += 16) {
        EOSPF3InterfaceInfo link;
        ReadLinkDescription(body.bytes, at, link);
        if (!srgb.empty()) link.SetLearnedSrgbRanges(srgb);
        lsa->AddInterfaceInfo(std::move(link));
    }
    return lsa;
}

// The options word, then the attached routers from `from` to the end.
Made AttachedRouters(const Body& body, std::size_t from)
{
    auto lsa = std::make_unique<EOSPF3NetworkLSA>();
    lsa->SetOptions(Low24(body.bytes, 0));
    for (std::size_t at = from; at + 4 <= body.Size(); at += 4) {
        uint32_t router = 0;
        body.bytes.PeekU32(at, router);
        lsa->AddAttachedRouter(router);
    }
    return lsa;
}

Made Network(const Body& body)
{
    if (body.Size() % 4 != 0) return nullptr;
    return AttachedRouters(body, 4);
}

Made InterAreaPrefix(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3InterAreaPrefixLSA>();
    lsa->SetMetric(Low24(body.bytes, 0));
    uint8_t length = 0, options = 0;
    if (body.bytes.PeekU8(4, length) && body.bytes.PeekU8(5, options)) {
        ReadPrefix(body.bytes, 8, length, options, lsa->GetPrefix());
    }
    return lsa;
}

Made InterAreaRouter(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3InterAreaRouterLSA>();
    uint32_t destination = 0;
    lsa->SetOptions(Low24(body.bytes, 0));
    lsa->SetMetric(Low24(body.bytes, 4));
    body.bytes.PeekU32(8, destination);
    lsa->SetDestinationRouterId(destination);
    return lsa;
}

uint16_t ReferencedKind(uint16_t lsType)
{
    return lsType == kLsRouter ? 1 : lsType == kLsNetwork ? 2 : 0;
}

template <class External>
Made External5340(const Body& body)
{
    auto lsa = std::make_unique<External>();
    uint8_t flags = 0, length = 0, options = 0;
    uint16_t referenced = 0;
    if (!body.bytes.PeekU8(0, flags) || !body.bytes.PeekU8(4, length) || !body.bytes.PeekU8(5, options) ||
        !body.bytes.PeekU16(6, referenced)) {
        return lsa;
    }
    lsa->SetExternalFlags(flags & (External::kBitE | External::kBitF | External::kBitT));
    lsa->SetMetric(Low24(body.bytes, 0));
    lsa->SetReferencedLsType(ReferencedKind(referenced));
    std::size_t at = ReadPrefix(body.bytes, 8, length, options, lsa->GetPrefix());
    if (at == 0) return lsa;
    // RFC 5340 A.4.7: the optional fields in this order.
    if ((flags & External::kBitF) != 0) {
        const unsigned char* address = body.bytes.At(at, 16);
        if (address == nullptr) return lsa;
        lsa->SetForwardingAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv6));
        at += 16;
    }
    if ((flags & External::kBitT) != 0) {
        uint32_t tag = 0;
        if (!body.bytes.PeekU32(at, tag)) return lsa;
        lsa->SetRouteTag(tag);
        at += 4;
    }
    if (referenced != 0) {
        uint32_t id = 0;
        if (body.bytes.PeekU32(at, id)) lsa->SetReferencedLinkStateId(id);
    }
    return lsa;
}

Made Link(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3LinkLSA>();
    uint8_t priority = 0;
    uint32_t count = 0;
    body.bytes.PeekU8(0, priority);
    lsa->SetRouterPriority(priority);
    lsa->SetOptions(Low24(body.bytes, 0));
    if (const unsigned char* address = body.bytes.At(4, 16)) {
        lsa->SetLinkLocalAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv6));
    }
    if (!body.bytes.PeekU32(20, count)) return lsa;
    std::size_t at = 24;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t length = 0, options = 0;
        if (!body.bytes.PeekU8(at, length) || !body.bytes.PeekU8(at + 1, options)) break;
        EOSPF3IPv6Prefix prefix;
        at = ReadPrefix(body.bytes, at + 4, length, options, prefix);
        if (at == 0) break;
        lsa->AddPrefix(prefix);
    }
    return lsa;
}

uint16_t ReferencedLowBits(const EWireReader& in, std::size_t at)
{
    uint8_t second = 0;
    in.PeekU8(at + 1, second);
    return second & 0x0F;
}

void ReadReferenced(const EWireReader& in, std::size_t at, EOSPF3IntraAreaPrefixLSA& lsa)
{
    uint32_t id = 0, router = 0;
    lsa.SetReferencedLsType(ReferencedLowBits(in, at));
    in.PeekU32(at + 2, id);
    in.PeekU32(at + 6, router);
    lsa.SetReferencedLinkStateId(id);
    lsa.SetReferencedAdvertisingRouter(router);
}

Made IntraAreaPrefix(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3IntraAreaPrefixLSA>();
    uint16_t count = 0;
    if (!body.bytes.PeekU16(0, count)) return lsa;
    ReadReferenced(body.bytes, 2, *lsa);
    std::size_t at = 12;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t length = 0, options = 0;
        uint16_t metric = 0;
        if (!body.bytes.PeekU8(at, length) || !body.bytes.PeekU8(at + 1, options) ||
            !body.bytes.PeekU16(at + 2, metric)) {
            break;
        }
        EOSPF3IPv6Prefix prefix;
        prefix.SetMetric(metric);
        at = ReadPrefix(body.bytes, at + 4, length, options, prefix);
        if (at == 0) break;
        lsa->AddPrefix(prefix);
    }
    return lsa;
}

// --- RFC 5187 and RFC 7770 ---------------------------------------------------------------

Made Grace(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3GraceLSA>();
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
        lsa->AddTLV(entry);
        return ++taken < 2;
    });
    return lsa;
}

// No object: each SID/Label Range TLV is a range of the advertising
// router's SRGB (RFC 8665 3.2 with the SID/Label sub-TLV of RFC 8666 5).
Made RouterInformation(const Body& body)
{
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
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
        if (body.handler != nullptr) body.handler->AddSrgbRange(body.advertisingRouter, first, size);
        return true;
    });
    return nullptr;
}

// --- RFC 8362 ------------------------------------------------------------------------------

// A link's Adj-SID or LAN Adj-SID sub-TLV (RFC 8666 7.1, 7.2).
void ReadAdjSid(const Body& body, const TlvView& sub, EOSPF3InterfaceInfo& link)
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
    link.SetAdjSidFlagV((flags & kAdjSidVFlag) != 0);
    link.SetAdjSidValue(sid);
    link.SetAdjSidEnabled(true);
}

Made ERouter(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3RouterLSA>();
    uint8_t flags = 0;
    body.bytes.PeekU8(0, flags);
    lsa->SetFlags(flags);
    lsa->SetOptions(Low24(body.bytes, 0));
    const std::vector<EOSPF3LabelRange> srgb = SrgbOf(body);
    EachTlv(body.bytes, 4, [&](const TlvView& tlv) {
        if (tlv.type != kTlvRouterLink) return true;
        if (!tlv.whole.HasAt(kTlvHeader, 16)) return false;
        EOSPF3InterfaceInfo link;
        ReadLinkDescription(tlv.whole, kTlvHeader, link);
        if (!srgb.empty()) link.SetLearnedSrgbRanges(srgb);
        TlvView sub;
        if (tlv.length > 16 && TlvAt(tlv.whole, 20, sub) && (sub.type == kSubAdjSid || sub.type == kSubLanAdjSid)) {
            ReadAdjSid(body, sub, link);
        }
        lsa->AddInterfaceInfo(std::move(link));
        return true;
    });
    return lsa;
}

// The Attached-Routers TLV's header at 4 (RFC 8362 3.9), its ids from 8.
Made ENetwork(const Body& body) { return AttachedRouters(body, 8); }

Made EInterAreaPrefix(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3InterAreaPrefixLSA>();
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
        if (tlv.type != kTlvInterAreaPrefix) return true;
        uint32_t metric = 0;
        const std::size_t end = ExtendedPrefix(tlv, lsa->GetPrefix(), metric);
        if (end == 0) return false;
        lsa->SetMetric(metric);
        FirstPrefixSid(body, tlv, end, lsa->GetPrefix());
        return true;
    });
    return lsa;
}

Made EInterAreaRouter(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3InterAreaRouterLSA>();
    TlvView tlv;
    if (!TlvAt(body.bytes, 0, tlv) || tlv.type != kTlvInterAreaRouter) return lsa;
    uint32_t destination = 0;
    lsa->SetOptions(Low24(tlv.whole, 4));
    lsa->SetMetric(Low24(tlv.whole, 8));
    if (tlv.whole.PeekU32(12, destination)) lsa->SetDestinationRouterId(destination);
    return lsa;
}

template <class External>
Made EExternal(const Body& body)
{
    auto lsa = std::make_unique<External>();
    EachTlv(body.bytes, 0, [&](const TlvView& tlv) {
        if (tlv.type != kTlvExternalPrefix) return true;
        uint8_t flags = 0;
        uint32_t metric = 0;
        tlv.whole.PeekU8(kTlvHeader, flags);
        const std::size_t end = ExtendedPrefix(tlv, lsa->GetPrefix(), metric);
        if (end == 0) return false;
        lsa->SetExternalFlags(flags & (External::kBitE | External::kBitF | External::kBitT));
        lsa->SetMetric(metric);
        EachTlv(tlv.whole, end, [&](const TlvView& sub) {
            if (sub.type == kSubForwardingAddress) {
                if (const unsigned char* address = sub.whole.At(kTlvHeader, 16)) {
                    lsa->SetForwardingAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv6));
                }
            } else if (sub.type == kSubRouteTag) {
                uint32_t tag = 0;
                if (sub.whole.PeekU32(kTlvHeader, tag)) lsa->SetRouteTag(tag);
            } else if (sub.type == kSubPrefixSid) {
                ReadPrefixSid(body, sub, lsa->GetPrefix());
            }
            return true;
        });
        return true;
    });
    return lsa;
}

// The Intra-Area-Prefix TLVs of an E-link or E-intra-area-prefix LSA.
template <class Lsa>
void EIntraPrefixes(const Body& body, std::size_t from, Lsa& lsa, bool linkLocal)
{
    EachTlv(body.bytes, from, [&](const TlvView& tlv) {
        if (tlv.type == kTlvIntraAreaPrefix) {
            EOSPF3IPv6Prefix prefix;
            uint32_t metric = 0;
            const std::size_t end = ExtendedPrefix(tlv, prefix, metric);
            if (end == 0) return false;
            uint32_t word = 0;
            tlv.whole.PeekU32(4, word);
            prefix.SetMetric(word);
            FirstPrefixSid(body, tlv, end, prefix);
            lsa.AddPrefix(prefix);
        } else if (linkLocal && tlv.type == kTlvLinkLocalAddress) {
            if (const unsigned char* address = tlv.whole.At(kTlvHeader, 16)) {
                if constexpr (std::is_same_v<Lsa, EOSPF3LinkLSA>) {
                    lsa.SetLinkLocalAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv6));
                }
            }
        }
        return true;
    });
}

Made ELink(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3LinkLSA>();
    uint8_t priority = 0;
    body.bytes.PeekU8(0, priority);
    lsa->SetRouterPriority(priority);
    lsa->SetOptions(Low24(body.bytes, 0));
    EIntraPrefixes(body, 4, *lsa, true);
    return lsa;
}

Made EIntraAreaPrefix(const Body& body)
{
    auto lsa = std::make_unique<EOSPF3IntraAreaPrefixLSA>();
    if (!body.bytes.HasAt(0, 12)) return lsa;
    ReadReferenced(body.bytes, 2, *lsa);
    EIntraPrefixes(body, 12, *lsa, false);
    return lsa;
}

struct LsaRow {
    uint16_t lsType;
    Made (*decode)(const Body& body);
};
constexpr LsaRow kLsaRows[] = {
    {kLsRouter, Router},
    {kLsNetwork, Network},
    {kLsInterAreaPrefix, InterAreaPrefix},
    {kLsInterAreaRouter, InterAreaRouter},
    {kLsAsExternal, External5340<EOSPF3ASExternalLSA>},
    {kLsNssa, External5340<EOSPF3NssaLSA>},
    {kLsLink, Link},
    {kLsIntraAreaPrefix, IntraAreaPrefix},
    {kLsGrace, Grace},
    {kLsRouterInformation, RouterInformation},
    {kLsERouter, ERouter},
    {kLsENetwork, ENetwork},
    {kLsEInterAreaPrefix, EInterAreaPrefix},
    {kLsEInterAreaRouter, EInterAreaRouter},
    {kLsEAsExternal, EExternal<EOSPF3ASExternalLSA>},
    {kLsENssa, EExternal<EOSPF3NssaLSA>},
    {kLsELink, ELink},
    {kLsEIntraAreaPrefix, EIntraAreaPrefix},
};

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

std::size_t EOSPF3LearnedLSAMessage::Decode(const uint8_t* payload, std::size_t length)
{
    const EWireReader in(payload, length);
    uint16_t count = 0, last = 0;
    if (!in.PeekU32(0, messageWord) || !in.PeekU16(4, count) || !in.PeekU16(6, last)) return 0;
    lastChunk = last == 1;
    // An LSA takes 20 bytes at least: the count cannot reserve past the
    // block. Blocks appended one after another still grow geometrically.
    const std::size_t wanted =
        records.size() + std::min<std::size_t>(count, (length - kHeadLength) / kLsaHeaderLength);
    if (wanted > records.capacity()) records.reserve(std::max(wanted, 2 * records.capacity()));
    std::size_t at = kHeadLength;
    // The count is ospf6d's; the bytes bound the walk.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t age16 = 0, lsType = 0, lsaLength = 0;
        uint32_t linkStateId = 0, advertisingRouter = 0, sequence = 0;
        if (!in.PeekU16(at, age16) || !in.PeekU16(at + 2, lsType) || !in.PeekU32(at + 4, linkStateId) ||
            !in.PeekU32(at + 8, advertisingRouter) || !in.PeekU32(at + 12, sequence) ||
            !in.PeekU16(at + 18, lsaLength)) {
            break;
        }
        if (lsaLength < kLsaHeaderLength || !in.HasAt(at, lsaLength)) break;
        Body body;
        body.bytes = EWireReader(in.At(at + kLsaHeaderLength, lsaLength - kLsaHeaderLength),
                                 lsaLength - kLsaHeaderLength);
        body.advertisingRouter = advertisingRouter;
        body.handler = handler;
        for (const LsaRow& row : kLsaRows) {
            if (row.lsType != lsType) continue;
            EOSPF3LearnedLSA record;
            record.sequenceNumber = sequence;
            record.age = age16;
            record.lsa = row.decode(body);
            if (record.lsa != nullptr && (lsType & 0x0F) != kRouterInformationCode) {
                record.lsa->SetAdvertisingRouterId(advertisingRouter);
                record.lsa->SetLinkStateId(linkStateId);
                records.push_back(std::move(record));
            }
            break;
        }
        at += lsaLength;
    }
    return at;
}
