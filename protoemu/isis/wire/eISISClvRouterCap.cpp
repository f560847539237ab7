#include "eISISClvRouterCap.h"

#include <algorithm>

#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

void Put24IfFits(EmProto_EBlob& blob, uint64_t position, uint32_t v)
{
    const unsigned char b[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v)};
    PutIfFits(blob, position, b, 3);
}

// RFC 8667 3.1 and 3.3: after the flags of an SR capability or an SR
// local block, descriptors to the end of its value, each a range (3
// octets) and a SID/Label sub-TLV (section 2.3: a 3-octet label or a
// 4-octet index). Both forms of the SR capability and the local block
// read them here. Whole descriptors from `at` on go into the lists; the
// walk stops at `end`, at a descriptor that runs past it and at a sub-TLV
// that is no SID/Label of either length; `end` lies within the blob's
// size. Returns where it stopped: `end` when the descriptors fill the
// value.
uint32_t ReadSrDescriptors(const EmProto_EBlob& blob, uint32_t at, uint32_t end, std::vector<EISISSubClvSid>& sids,
                           std::vector<EISISUInt24>& ranges)
{
    // The range and the sub-TLV's type and length.
    constexpr uint32_t kHead = 5;
    const uint32_t sidCode = EISISClvRows::SidLabelCode<EISISSubClvSid>();
    while (end - at >= kHead) {
        const unsigned char* d = blob.GetData() + at;
        const uint32_t length = d[4];
        EISISSubClvSid sid;
        if (d[3] != sidCode || length > end - at - kHead || sid.Decode(blob, at + 3, nullptr) != 2 + length) break;
        EISISUInt24 range;
        range.Set(EmProto_Wire::Load24(d));
        sids.push_back(sid);
        ranges.push_back(range);
        at += kHead + length;
    }
    return at;
}

}  // namespace

// --- SID/label ------------------------------------------------------------------

uint32_t EISISSubClvSid::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    if (GetLength() == 4) {
        Put32IfFits(blob, static_cast<uint64_t>(position) + 2, value);
        return 6;
    }
    Put24IfFits(blob, static_cast<uint64_t>(position) + 2, value & 0xFFFFF);
    return 5;
}

uint32_t EISISSubClvSid::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    if (v.Size() == 4) {
        v.U32(value);
    } else if (v.Size() == 3) {
        v.U24(value);
    } else {
        return 0;
    }
    valueLength = static_cast<uint32_t>(v.Size());
    return 2 + valueLength;
}

// --- SR capabilities and SR local block ------------------------------------------------

uint32_t EISISSubClvSRCap::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    Put24IfFits(blob, static_cast<uint64_t>(position) + 3, range.Get());
    return 6 + sid.Encode(blob, position + 6);
}

uint32_t EISISSubClvSRCap::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || !v.U8(flags)) return 0;
    std::vector<EISISSubClvSid> sids;
    std::vector<EISISUInt24> ranges;
    // Exactly one descriptor, filling the rest of the value.
    const uint32_t end = position + 2 + static_cast<uint32_t>(v.Size());
    if (ReadSrDescriptors(blob, position + 3, end, sids, ranges) != end || sids.size() != 1) return 0;
    range = ranges.front();
    sid = sids.front();
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvRangeList::GetLength() const
{
    uint32_t n = 1;
    for (std::size_t i = 0; i < std::min(sids.size(), ranges.size()); ++i) n += 3 + sids[i].GetTotalLength();
    return n;
}

void EISISSubClvRangeList::AddRange(uint32_t firstLabel, uint32_t size, uint32_t sidLength)
{
    EISISSubClvSid s;
    s.valueLength = sidLength;
    s.value = firstLabel;
    EISISUInt24 r;
    r.Set(size);
    sids.push_back(s);
    ranges.push_back(r);
}

uint32_t EISISSubClvRangeList::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    uint32_t n = 3;
    for (std::size_t i = 0; i < std::min(sids.size(), ranges.size()); ++i) {
        Put24IfFits(blob, static_cast<uint64_t>(position) + n, ranges[i].Get());
        n += 3;
        n += sids[i].Encode(blob, position + n);
    }
    return n;
}

uint32_t EISISSubClvRangeList::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || !v.U8(flags)) return 0;
    sids.clear();
    ranges.clear();
    ReadSrDescriptors(blob, position + 3, position + 2 + static_cast<uint32_t>(v.Size()), sids, ranges);
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- algorithms, mapping-server preference, SRv6 capabilities ------------------------------

uint32_t EISISSubClvSRAlgo::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, algorithms.data(), GetLength());
    return 2 + GetLength();
}

uint32_t EISISSubClvSRAlgo::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    algorithms.assign(v.Data(), v.Data() + v.Size());
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvSRMSPreference::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, preference);
    return 3;
}

uint32_t EISISSubClvSRMSPreference::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() != 1) return 0;
    v.U8(preference);
    return 3;
}

uint32_t EISISSubClvSRv6Cap::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, flags);
    return 4;
}

uint32_t EISISSubClvSRv6Cap::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // RFC 9352 section 2: two flag bytes, then optional sub-sub-TLVs that
    // this object does not hold.
    if (!ValueOf(blob, position, v) || v.Size() != 2) return 0;
    v.U16(flags);
    return 4;
}

// --- MSD (RFC 8491) ---------------------------------------------------------------------

EISISMsdValues::EISISMsdValues()
{
    const EISISSubClvCodePoints codePoints = EISISSubClvCodePoints::Current();
    for (unsigned k = 0; k < 5; ++k) codes[k] = codePoints.MsdType(k + 1);
}

uint32_t EISISMsdValues::PairBytes() const
{
    return 2 * static_cast<uint32_t>(std::count(hasValue, hasValue + 5, true));
}

unsigned EISISMsdValues::GetMsdPairs(uint8_t* out) const
{
    unsigned n = 0;
    for (unsigned k = 0; k < 5; ++k) {
        if (!hasValue[k]) continue;
        out[n++] = codes[k];
        out[n++] = values[k];
    }
    return n;
}

uint32_t EISISMsdValues::EncodeValue(EmProto_EBlob& blob, uint64_t position) const
{
    uint8_t pairs[10];
    const unsigned n = GetMsdPairs(pairs);
    PutIfFits(blob, position, pairs, n);
    return n;
}

void EISISMsdValues::DecodeValue(const unsigned char* value, unsigned length)
{
    for (unsigned i = 0; i + 1 < length; i += 2) {
        for (unsigned k = 0; k < 5; ++k) {
            if (codes[k] != 0 && codes[k] == value[i]) {
                hasValue[k] = true;
                values[k] = value[i + 1];
                break;
            }
        }
    }
}

uint32_t EISISSubClvNodeMSD::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    return 2 + EncodeValue(blob, static_cast<uint64_t>(position) + 2);
}

uint32_t EISISSubClvNodeMSD::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    DecodeValue(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvLinkMSD::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    return 2 + EncodeValue(blob, static_cast<uint64_t>(position) + 2);
}

uint32_t EISISSubClvLinkMSD::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    // Pairs of unknown kinds are not held: kept raw by the entry instead,
    // so that the bytes go out again as received.
    EISISMsdValues read = *this;
    std::fill(read.hasValue, read.hasValue + 5, false);
    read.DecodeValue(v.Data(), static_cast<unsigned>(v.Size()));
    if (read.PairBytes() != v.Size()) return 0;
    static_cast<EISISMsdValues&>(*this) = read;
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- router capability ---------------------------------------------------------------------

namespace {

// The router ID and the flags byte ahead of the sub-CLVs.
constexpr uint32_t kRouterCapFixedLength = 5;
// What one CLV's length byte can tell.
constexpr uint32_t kRouterCapMaxValue = 255;

// The sub-CLVs the CLV sends, in the order it sends them: `sub` for each
// sub-CLV object, `fad` for each flexible algorithm definition. The
// encoder and the length walk the same selection.
template <class Sub, class Fad>
void ForEachSentPart(const EISISClvRouterCapability& c, Sub&& sub, Fad&& fad)
{
    for (const auto& s : c.srCaps) sub(s);
    if (!c.srCapNews.empty()) sub(c.srCapNews.front());
    if (c.srmsPreference.present) sub(c.srmsPreference);
    if (c.srv6Cap.present) sub(c.srv6Cap);
    if (c.nodeMsd.present) sub(c.nodeMsd);
    for (const auto& s : c.srAlgos) sub(s);
    if (!c.srlbs.empty()) sub(c.srlbs.front());
    for (const auto& f : c.flexAlgos) fad(f);
    if (c.trillVersion.present) sub(c.trillVersion);
    if (c.nickName.present) sub(c.nickName);
    if (c.tree.present) sub(c.tree);
    for (const auto& s : c.rootIdentifiers) sub(s);
    for (const auto& s : c.ftags) sub(s);
    for (const auto& s : c.interestedVlans) sub(s);
    for (const auto& s : c.rbChannels) sub(s);
    for (const auto& u : c.unknowns) sub(u);
}

// RFC 7981 section 2: a router whose capabilities do not fit one CLV
// sends several, each with the router ID and the flags; a sub-CLV goes
// whole into one of them. The parts, in their order, fill a CLV while its
// value stays within 255 octets, and the part that would take it past
// opens the next one. A part over the 250 octets that a CLV has room for
// could go into none and is not sent. `open(at)` is told where each CLV
// starts, `place(at, part)` where each part goes, `close(at, value)` the
// value length of each CLV; the result is the octets of all of them. The
// encoder and the length walk the same packing.
template <class Open, class Place, class Close>
uint32_t PackSentParts(const EISISClvRouterCapability& c, Open&& open, Place&& place, Close&& close)
{
    uint32_t start = 0;
    uint32_t value = kRouterCapFixedLength;
    open(start);
    const auto add = [&](uint32_t size, const auto& part) {
        if (size > kRouterCapMaxValue - kRouterCapFixedLength) return;
        if (value + size > kRouterCapMaxValue) {
            close(start, value);
            start += 2 + value;
            value = kRouterCapFixedLength;
            open(start);
        }
        place(start + 2 + value, part);
        value += size;
    };
    ForEachSentPart(
        c, [&](const EGenericTlvField& sub) { add(sub.GetTotalLength(), sub); },
        [&](const EISISFlexAlgoDefinition& fad) { add(fad.GetEncodedSize(), fad); });
    close(start, value);
    return start + 2 + value;
}

}  // namespace

// Each part's encoder writes its type and length bytes and its value
// (GetTotalLength) and a definition its GetEncodedSize, so the sum is the
// value the encoder writes, counted without encoding it.
uint32_t EISISClvRouterCapability::GetLength() const
{
    uint32_t n = kRouterCapFixedLength;
    ForEachSentPart(
        *this, [&](const EGenericTlvField& sub) { n += sub.GetTotalLength(); },
        [&](const EISISFlexAlgoDefinition& fad) { n += fad.GetEncodedSize(); });
    return n;
}

uint32_t EISISClvRouterCapability::GetTotalLength() const
{
    return PackSentParts(
        *this, [](uint32_t) {}, [](uint32_t, const auto&) {}, [](uint32_t, uint32_t) {});
}

uint32_t EISISClvRouterCapability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint64_t base = position;
    return PackSentParts(
        *this,
        [&](uint32_t at) {
            Put8IfFits(blob, base + at, 242);
            Put32IfFits(blob, base + at + 2, routerId);
            Put8IfFits(blob, base + at + 6, flags);
        },
        [&](uint32_t at, const auto& part) { part.Encode(blob, position + at); },
        [&](uint32_t at, uint32_t value) { Put8IfFits(blob, base + at + 1, static_cast<uint8_t>(value)); });
}

uint32_t EISISClvRouterCapability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    // RFC 7981 section 2: the router ID and the flags come first.
    if (!ValueOf(blob, position, v) || v.Size() < 5) return 0;
    v.U32(routerId);
    v.U8(flags);
    srCaps.clear();
    srAlgos.clear();
    srCapNews.clear();
    srlbs.clear();
    flexAlgos.clear();
    nickName = EISISSubClvNickName();
    tree = EISISSubClvTree();
    rootIdentifiers.clear();
    ftags.clear();
    interestedVlans.clear();
    trillVersion = EISISSubClvTrillVersion();
    rbChannels.clear();
    unknowns.clear();
    const EISISSubClvCodePoints& c = codePoints;
    const uint32_t end = position + 2 + static_cast<uint32_t>(v.Size());
    uint32_t q = position + 7;
    while (q + 2 <= end) {
        const uint32_t t = blob.GetData()[q];
        const uint32_t r = blob.GetData()[q + 1];
        if (r == 0 || q + 2 + r > end) break;
        bool flexAlgo = false;
        const EISISClvRows::RouterCapSubRow* row = EISISClvRows::RouterCapabilityRowFor(t, r, c, flexAlgo);
        bool kept = false;
        if (flexAlgo) {
            EISISFlexAlgoDefinition f;
            const EISISFlexAlgoDefinition::DecodeResult result = f.Decode(blob, q, end);
            if (result.accepted) flexAlgos.push_back(f);
            kept = true;
        } else if (row != nullptr && row->ops.take != nullptr) {
            kept = row->ops.take(*this, blob, q);
        }
        if (!kept) {
            EISISClvUnknown u;
            u.Decode(blob, q, nullptr);
            unknowns.push_back(u);
        }
        q += 2 + r;
    }
    return 2 + static_cast<uint32_t>(v.Size());
}

namespace {

template <class List>
void Append(List& to, const List& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

template <class Sub>
void FirstPresent(Sub& held, const Sub& later)
{
    if (!held.present && later.present) held = later;
}

template <class List>
void FirstList(List& held, const List& later)
{
    if (held.empty()) held = later;
}

}  // namespace

void EISISClvRouterCapability::TakeLater(const EISISClvRouterCapability& later)
{
    Append(srCaps, later.srCaps);
    FirstList(srCapNews, later.srCapNews);
    FirstList(srAlgos, later.srAlgos);
    FirstList(srlbs, later.srlbs);
    FirstPresent(srmsPreference, later.srmsPreference);
    FirstPresent(srv6Cap, later.srv6Cap);
    if (!nodeMsd.present) {
        nodeMsd = later.nodeMsd;
    } else if (later.nodeMsd.present) {
        for (unsigned k = 0; k < 5; ++k) {
            if (nodeMsd.hasValue[k] || !later.nodeMsd.hasValue[k]) continue;
            nodeMsd.hasValue[k] = true;
            nodeMsd.values[k] = later.nodeMsd.values[k];
        }
    }
    for (const EISISFlexAlgoDefinition& definition : later.flexAlgos) {
        const bool defined = std::any_of(flexAlgos.begin(), flexAlgos.end(), [&](const EISISFlexAlgoDefinition& d) {
            return d.flexAlgorithm == definition.flexAlgorithm;
        });
        if (!defined) flexAlgos.push_back(definition);
    }
    FirstPresent(trillVersion, later.trillVersion);
    FirstPresent(tree, later.tree);
    if (later.nickName.present) {
        Append(nickName.records, later.nickName.records);
        nickName.present = true;
    }
    Append(rootIdentifiers, later.rootIdentifiers);
    Append(ftags, later.ftags);
    Append(interestedVlans, later.interestedVlans);
    Append(rbChannels, later.rbChannels);
    Append(unknowns, later.unknowns);
}

namespace {

// The ranges, in order, that a SID index is resolved over under an SR
// capability form: 0 the single-range capabilities, 1 the descriptors of
// the multi-range ones; none under another.
template <class Visit>
void EachLabelRange(const EISISClvRouterCapability& capability, uint32_t form, Visit&& visit)
{
    if (form == 0) {
        for (const auto& s : capability.srCaps) visit(s.sid, s.range);
    } else if (form == 1) {
        for (const auto& s : capability.srCapNews) {
            for (std::size_t i = 0; i < std::min(s.sids.size(), s.ranges.size()); ++i) visit(s.sids[i], s.ranges[i]);
        }
    }
}

uint32_t LabelOf(const EISISClvRouterCapability& capability, uint32_t form, uint32_t index, bool& found)
{
    found = false;
    uint32_t label = 0;
    EachLabelRange(capability, form, [&](const EISISSubClvSid& sid, const EISISUInt24& range) {
        if (found) return;
        if (index < range.Get()) {
            found = true;
            label = sid.value + index;
        } else {
            index -= range.Get();
        }
    });
    return label;
}

}  // namespace

uint32_t EISISClvRouterCapability::GetSRGBLabel(uint32_t index, bool& found) const
{
    return LabelOf(*this, 0, index, found);
}

uint32_t EISISClvRouterCapability::GetSRCapNewLabel(uint32_t index, bool& found) const
{
    return LabelOf(*this, 1, index, found);
}

std::vector<std::pair<uint32_t, uint32_t>> EISISClvRouterCapability::GetLabelRanges(uint32_t form) const
{
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    EachLabelRange(*this, form, [&](const EISISSubClvSid& sid, const EISISUInt24& range) {
        ranges.emplace_back(sid.value, range.Get());
    });
    return ranges;
}
