#include "eISISClvIsReach.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <utility>

#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

std::string DottedWord(uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
           "." + std::to_string(v & 0xFF);
}

// The value of a sub-CLV whose class takes exactly `n` value bytes; false
// for any other length byte (the entry keeps it raw then).
bool FixedValue(const EmProto_EBlob& blob, uint32_t position, unsigned n, EmProto_Wire::EWireReader& v)
{
    return ValueOf(blob, position, v) && v.Size() == n;
}

// The row serving a sub-type.
[[gnu::always_inline]] inline const EISISClvRows::IsReachSubRow& IsReachSubRowOf(uint32_t type)
{
    static const EISISCodec::SubClvCodeIndex index(EISISClvRows::IsReachSubClvs());
    return index[type];
}

}  // namespace

std::unique_ptr<ESubClvExISReachability> ESubClvExISReachability::Create(uint32_t type,
                                                                         const ESubClvExISReachability* source)
{
    return IsReachSubRowOf(type).ops.make(type, source);
}

// --- fixed sub-CLVs ---------------------------------------------------------------

uint32_t ESubClvAdministrativeGroup::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put32IfFits(blob, static_cast<uint64_t>(position) + 2, groupMask);
    return 6;
}

uint32_t ESubClvAdministrativeGroup::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (ReadValue(blob, position) == 0) return 0;
    if (node != nullptr) Dump(node, "Administrative Group: " + DottedWord(groupMask), position + 2, 4);
    return 6;
}

uint32_t ESubClvIPAddressBase::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint32_t type = GetType();
    const unsigned n = address.IsIPv4() ? 4 : 16;
    unsigned char* v = SpanWithHeader(blob, position, type, n);
    if (v == nullptr) [[unlikely]] {
        return OutOfLine([=, this, &blob] {
            EncodeHeader(blob, position);
            PutIfFits(blob, static_cast<uint64_t>(position) + 2, address.GetAddressBytes(), n);
            return 2 + n;
        });
    }
    // Either width a fixed copy, not a call.
    if (n == 4) {
        std::memcpy(v, address.GetAddressBytes(), 4);
    } else {
        std::memcpy(v, address.GetAddressBytes(), 16);
    }
    return 2 + n;
}

uint32_t ESubClvIPAddressBase::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    const unsigned short family = WireFamily();
    const unsigned n = EmProto_EIPAddress::LengthOf(family);
    EmProto_Wire::EWireReader v;
    if (!FixedValue(blob, position, n, v)) return 0;
    address.Set(v.Data(), family);
    if (node != nullptr && DumpLabel() != nullptr) Dump(node, DumpLabel() + address.ToString(), position + 2, n);
    return 2 + n;
}

uint32_t ESubClvBandwidthBase::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    unsigned char* v = SpanWithHeader(blob, position, GetType(), 4);
    if (v == nullptr) [[unlikely]] {
        return OutOfLine([=, this, &blob] {
            EncodeHeader(blob, position);
            Put32IfFits(blob, static_cast<uint64_t>(position) + 2, bandwidth.ToBits());
            return 6u;
        });
    }
    EmProto_Wire::Store32(v, bandwidth.ToBits());
    return 6;
}

uint32_t ESubClvBandwidthBase::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (ReadValue(blob, position) == 0) return 0;
    if (node != nullptr) Dump(node, DumpLabel() + bandwidth.ToString(), position + 2, 4);
    return 6;
}

const EIEEFloat& ESubClvUnReservedLinkBandwidth::GetUnreservedBandwidth(unsigned priority) const
{
    static const EIEEFloat zero;
    return priority < 8 ? m_bandwidth[priority] : zero;
}

void ESubClvUnReservedLinkBandwidth::SetUnreservedBandwidth(unsigned priority, const EIEEFloat& value)
{
    if (priority < 8) m_bandwidth[priority] = value;
}

uint32_t ESubClvUnReservedLinkBandwidth::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    for (unsigned i = 0; i < 8; ++i) Put32IfFits(blob, static_cast<uint64_t>(position) + 2 + 4 * i, m_bandwidth[i].ToBits());
    return 34;
}

uint32_t ESubClvUnReservedLinkBandwidth::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!FixedValue(blob, position, 32, v)) return 0;
    for (unsigned i = 0; i < 8; ++i) {
        uint32_t bits = 0;
        v.U32(bits);
        m_bandwidth[i] = EIEEFloat::FromBits(bits);
        if (node != nullptr) {
            Dump(node, "Unreserved Bandwidth " + std::to_string(i) + ": " + m_bandwidth[i].ToString(),
                 position + 2 + 4 * i, 4);
        }
    }
    return 34;
}

uint32_t ESubClvTEDefaultMetric::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    unsigned char* v = SpanWithHeader(blob, position, GetType(), 3);
    if (v == nullptr) [[unlikely]] {
        return OutOfLine([=, this, &blob] {
            EncodeHeader(blob, position);
            const unsigned char b[3] = {static_cast<unsigned char>(metric >> 16), static_cast<unsigned char>(metric >> 8),
                                        static_cast<unsigned char>(metric)};
            PutIfFits(blob, static_cast<uint64_t>(position) + 2, b, 3);
            return 5u;
        });
    }
    EmProto_Wire::Store24(v, metric);
    return 5;
}

uint32_t ESubClvTEDefaultMetric::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (ReadValue(blob, position) == 0) return 0;
    if (node != nullptr) Dump(node, "TE Default Metric: " + std::to_string(metric), position + 2, 3);
    return 5;
}

uint32_t EISISSubClvLinkProtection::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, capabilities);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 3, 0);
    return 4;
}

uint32_t EISISSubClvLinkProtection::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!FixedValue(blob, position, 2, v)) return 0;
    v.U8(capabilities);
    return 4;
}

// --- extended TE sub-CLVs ------------------------------------------------------------

void ESubClvExISReachExntd::UpdateLength(uint8_t extra)
{
    switch (subType) {
    case 14: valueLength = 4 * firstValue; break;
    case 16:
        valueLength = (secondValue & 0x7F) + 3 + attributes.GetSize();
        if (!flag) extraLength = extra;
        break;
    case 33:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39: valueLength = 4; break;
    case 34: valueLength = 8; break;
    default: valueLength = 128; break;
    }
}

uint32_t ESubClvExISReachExntd::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const uint64_t p = static_cast<uint64_t>(position) + 2;
    Put8IfFits(blob, position, static_cast<uint8_t>(subType));
    auto put24 = [&](uint64_t at, uint8_t top, uint32_t value) {
        const unsigned char b[4] = {top, static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value)};
        PutIfFits(blob, at, b, 4);
    };
    switch (subType) {
    case 14: {
        // RFC 7308 section 2: the length counts octets, four per word.
        const unsigned n = 4 * firstValue;
        Put8IfFits(blob, p - 1, static_cast<uint8_t>(n));
        const unsigned have = std::min<unsigned>(n, bytes.GetSize());
        PutIfFits(blob, p, bytes.GetData(), have);
        for (unsigned i = have; i < n; ++i) Put8IfFits(blob, p + i, 0);
        return 2 + n;
    }
    case 16: {
        const unsigned maskLength = secondValue & 0x7F;
        Put8IfFits(blob, p - 1, static_cast<uint8_t>(valueLength + extraLength));
        Put8IfFits(blob, p, static_cast<uint8_t>((flag ? 0x80 : 0) | 1));
        Put8IfFits(blob, p + 1, static_cast<uint8_t>(maskLength));
        Put8IfFits(blob, p + 2, static_cast<uint8_t>(firstValue));
        for (unsigned i = 0; i < maskLength; ++i) {
            Put8IfFits(blob, p + 3 + i, i < bytes.GetSize() ? bytes.GetData()[i] : 0);
        }
        PutIfFits(blob, p + 3 + maskLength, attributes.GetData(), attributes.GetSize());
        return 5 + maskLength + attributes.GetSize();
    }
    case 33:
    case 35:
    case 36:
        Put8IfFits(blob, p - 1, 4);
        put24(p, (flag && subType != 35) ? 0x80 : 0, firstValue);
        return 6;
    case 34:
        Put8IfFits(blob, p - 1, 8);
        put24(p, flag ? 0x80 : 0, firstValue);
        put24(p + 4, 0, secondValue);
        return 10;
    case 37:
    case 38:
    case 39:
        Put8IfFits(blob, p - 1, 4);
        Put32IfFits(blob, p, bandwidth.ToBits());
        return 6;
    default:
        // No layout for this sub-type: the bytes as held.
        Put8IfFits(blob, p - 1, static_cast<uint8_t>(bytes.GetSize()));
        PutIfFits(blob, p, bytes.GetData(), bytes.GetSize() & 0xFF);
        return 2 + (bytes.GetSize() & 0xFF);
    }
}

uint32_t ESubClvExISReachExntd::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    const uint8_t type = blob.GetData()[position];
    const unsigned n = static_cast<unsigned>(v.Size());
    uint8_t top = 0;
    switch (type) {
    case 14:
        if (n % 4 != 0) return 0;
        firstValue = n / 4;
        bytes.SetSize(0);
        if (n > 0) bytes.Assign(v.Data(), n);
        extraLength = 0;
        break;
    case 16: {
        // The attribute sub-CLVs follow the masks inside the sub-CLV's
        // length (RFC 8919 section 3): held as they came, so the sub-CLV
        // writes all that its length byte states. An entry that reads them
        // as sub-CLVs of its own takes them over (LeaveAttributesToEntry).
        uint8_t first = 0;
        uint8_t userLength = 0;
        uint8_t standard = 0;
        if (!v.U8(first) || !v.U8(userLength) || !v.U8(standard)) return 0;
        // One standard mask byte is all this class holds.
        if ((first & 0x7F) != 1) return 0;
        userLength &= 0x7F;
        if (v.Left() < userLength) return 0;
        flag = (first & 0x80) != 0;
        firstValue = standard;
        secondValue = userLength;
        bytes.SetSize(0);
        if (userLength > 0) bytes.Assign(v.Here(), userLength);
        v.Skip(userLength);
        attributes.SetSize(0);
        if (v.Left() > 0) attributes.Assign(v.Here(), static_cast<unsigned>(v.Left()));
        subType = type;
        valueLength = n;
        extraLength = 0;
        return 2 + n;
    }
    case 33:
    case 35:
    case 36:
        if (n != 4) return 0;
        v.U8(top);
        v.U24(firstValue);
        if (type != 35) flag = (top & 0x80) != 0;
        if ((top & (type == 35 ? 0xFF : 0x7F)) != 0) return 0;
        break;
    case 34:
        if (n != 8) return 0;
        v.U8(top);
        v.U24(firstValue);
        flag = (top & 0x80) != 0;
        if ((top & 0x7F) != 0) return 0;
        v.U8(top);
        v.U24(secondValue);
        if (top != 0) return 0;
        break;
    case 37:
    case 38:
    case 39: {
        if (n != 4) return 0;
        uint32_t bits = 0;
        v.U32(bits);
        bandwidth = EIEEFloat::FromBits(bits);
        break;
    }
    default: return 0;
    }
    subType = type;
    valueLength = n;
    extraLength = 0;
    return 2 + n;
}

uint32_t ESubClvExISReachExntd::LeaveAttributesToEntry()
{
    const uint32_t handed = attributes.GetSize();
    if (subType == 16 && handed > 0) {
        valueLength -= handed;
        extraLength = static_cast<uint8_t>(handed);
        attributes.SetSize(0);
    }
    return 2 + valueLength;
}

// --- unknown ----------------------------------------------------------------------------

uint32_t ESubClvUnknown::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, typeCode);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(GetLength()));
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, value.GetData(), GetLength());
    return 2 + GetLength();
}

uint32_t ESubClvUnknown::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    typeCode = blob.GetData()[position];
    value.SetSize(0);
    if (v.Size() > 0) value.Assign(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- neighbour entry -------------------------------------------------------------------

namespace {

// Reads the sub-CLVs from `q` up to `end` into `run` (their dump entries
// below `node`) and returns the position reached. Each sub-CLV must end
// within `end`; one that runs past it ends the walk and is dropped.
uint32_t ReadIsReachSubClvs(const EmProto_EBlob& blob, uint32_t q, uint32_t end,
                            SubClvRun<ESubClvExISReachability>& run, EPacketDumpNode* node)
{
    // One sub-CLV read by its class (into `c` when the walk is dumped), or
    // kept raw when its class cannot read it; the bytes it takes.
    auto readOne = [&](uint32_t type, EPacketDumpNode* c) __attribute__((always_inline)) {
        uint32_t used = 0;
        std::unique_ptr<ESubClvExISReachability> sub(IsReachSubRowOf(type).ops.read(type, blob, q, c, used));
        if (used == 0) {
            // Not readable by its class: kept raw and written back as it came.
            sub = std::make_unique<ESubClvUnknown>();
            used = sub->Decode(blob, q, nullptr);
        }
        run.Add(std::move(sub));
        return used;
    };
    while (q + 2 <= end && q + 2 + blob.GetData()[q + 1] <= end) {
        const uint32_t type = blob.GetData()[q];
        const uint32_t v = blob.GetData()[q + 1];
        const uint32_t mark = run.Count();
        uint32_t used = 0;
        if (node == nullptr) {
            used = readOne(type, nullptr);
        } else {
            EPacketDumpNode child;
            child.SetText(EISISClvRows::IsReachSubClvs().DumpName(type));
            child.SetPosition(q);
            child.SetLength(v + 2);
            child.AddChild(std::string("Code: ") + EISISClvRows::IsReachSubClvs().DumpName(type) + " (" + std::to_string(type) + ")", q, 1);
            child.AddChild("Length: " + std::to_string(v + 2), q + 1, 1);
            used = readOne(type, &child);
            node->AddChild(child);
        }
        // The attribute sub-CLVs inside an application-specific link
        // attributes sub-CLV (RFC 8919 section 3) are the entry's own when
        // they fill it exactly; else it keeps them, read whole.
        if (type == 16) [[unlikely]] {
            auto* asla = dynamic_cast<ESubClvExISReachExntd*>(run.At(mark));
            const uint32_t held = asla != nullptr ? asla->attributes.GetSize() : 0;
            if (held > 0) {
                EPacketDumpNode inner;
                const uint32_t last = q + used;
                if (ReadIsReachSubClvs(blob, last - held, last, run, node != nullptr ? &inner : nullptr) == last) {
                    asla->LeaveAttributesToEntry();
                    for (unsigned i = 0; node != nullptr && i < inner.GetChildCount(); ++i) {
                        node->AddChild(*inner.GetChild(i));
                    }
                } else {
                    run.DropFrom(mark + 1);
                }
            }
        }
        q += used;
    }
    return q;
}

}  // namespace

std::unique_ptr<ESubClvExISReachability> EISISClvExISReachability::NeighborData::InsertSubClv(
    unsigned index, std::unique_ptr<ESubClvExISReachability> subClv)
{
    if (!subClv) return nullptr;
    const uint32_t add = subClv->GetTotalLength();
    if (maxLength < subClvLength + add + 11) return subClv;
    index = std::min<unsigned>(index, static_cast<unsigned>(subClvs.size()));
    subClvs.insert(subClvs.begin() + index, EISISIsReachSubClvPtr(subClv.release()));
    subClvLength = static_cast<uint8_t>(subClvLength + add);
    return nullptr;
}

std::unique_ptr<ESubClvExISReachability> EISISClvExISReachability::NeighborData::AddSubClv(
    std::unique_ptr<ESubClvExISReachability> subClv)
{
    return InsertSubClv(static_cast<unsigned>(subClvs.size()), std::move(subClv));
}

uint32_t EISISClvExISReachability::NeighborData::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    unsigned char* p = Span(blob, position, 11);
    if (p == nullptr) [[unlikely]] {
        return OutOfLine([=, this, &blob] {
            // The id counts its seven bytes whether they fit or not, so the
            // fields behind it keep their places.
            const uint32_t id = 7;
            neighborId.Encode(blob, position);
            const uint64_t at = static_cast<uint64_t>(position) + id;
            const unsigned char m[3] = {static_cast<unsigned char>(metric >> 16),
                                        static_cast<unsigned char>(metric >> 8), static_cast<unsigned char>(metric)};
            PutIfFits(blob, at, m, 3);
            uint32_t sub = 0;
            for (const auto& s : subClvs) sub += s->Encode(blob, static_cast<uint32_t>(at + 4 + sub));
            // The byte counts what the sub-CLVs wrote, so a decoded entry
            // whose sub-CLVs were kept raw stays in step.
            Put8IfFits(blob, at + 3, static_cast<uint8_t>(sub));
            return id + 4 + sub;
        });
    }
    // The entry's fixed eleven bytes fit: written in place.
    neighborId.GetSystemId().ToBytes(p);
    p[6] = neighborId.GetCircuit();
    EmProto_Wire::Store24(p + 7, metric);
    uint32_t sub = 0;
    for (const auto& s : subClvs) sub += s->Encode(blob, position + 11 + sub);
    p[10] = static_cast<unsigned char>(sub);
    return 11 + sub;
}

uint32_t EISISClvExISReachability::NeighborData::Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end,
                                                        EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 11 > end) return 0;
    const unsigned char* d = blob.GetData() + position;
    // The eleven bytes lie in the data (end is within it): read in place.
    neighborId = EIsisPseudonodeId(EIsisRouterId(EmProto_Wire::Load32(d), EmProto_Wire::Load16(d + 4)), d[6]);
    metric = EmProto_Wire::Load24(d + 7);
    const unsigned s = d[10];
    if (static_cast<uint64_t>(position) + 11 + s > end) return 0;
    if (node != nullptr) {
        node->AddChild("Pseudonode Id: " + neighborId.ToHexString(), position, 7);
        node->AddChild("Metric: " + std::to_string(metric), position + 7, 3);
        node->AddChild("Sub-Tlv Length: " + std::to_string(s), position + 10, 1);
    }
    // A decode fills a new entry, whose list is empty: no call then.
    if (!subClvs.empty()) subClvs.clear();
    SubClvRun<ESubClvExISReachability> run;
    const uint32_t reached = ReadIsReachSubClvs(blob, position + 11, position + 11 + s, run, node);
    subClvLength = static_cast<uint8_t>(reached - (position + 11));
    run.PlaceIn(subClvs);
    return 11 + subClvLength;
}

// --- type 22 and 222 ----------------------------------------------------------------------

namespace {

// How a sub-CLV of an IS reachability entry encodes again once decoded: as
// it came whatever its value (the unknown holder, and the classes of one
// fixed layout, which keep a value of any other length raw), as it came
// unless its reserved byte is set (link protection), or not known to (any
// other class: such an entry is decoded into objects).
enum class IsReachSubKind : uint8_t { kOther, kAsReceived, kLinkProtection };

const IsReachSubKind* IsReachSubKinds()
{
    static const auto kinds = [] {
        struct Kinds {
            IsReachSubKind of[256];
        } k{};
        const std::type_info* asReceived[] = {
            &typeid(ESubClvUnknown),           &typeid(ESubClvAdministrativeGroup),
            &typeid(ESubClvIPv4InterfaceAddress), &typeid(ESubClvIPv4NeighborAddress),
            &typeid(ESubClvIPv6InterfaceAddress12), &typeid(ESubClvIPv6NeighborAddress),
            &typeid(ESubClvMaxLinkBandwidth),  &typeid(ESubClvMaxReservableLinkBandwidth),
            &typeid(ESubClvTEDefaultMetric),
        };
        for (uint32_t type = 0; type < 256; ++type) {
            const std::type_info& klass = *IsReachSubRowOf(type).klass;
            for (const std::type_info* c : asReceived) {
                if (klass == *c) k.of[type] = IsReachSubKind::kAsReceived;
            }
            if (klass == typeid(EISISSubClvLinkProtection)) k.of[type] = IsReachSubKind::kLinkProtection;
        }
        return k;
    }();
    return kinds.of;
}

}  // namespace

namespace {

// The entry at `q` walked whole: where the next one starts, or 0 when it
// does not read again as it lies; its deciding octets marked in `shape`.
inline uint32_t NeighborInPlace(const IsReachSubKind* kinds, const unsigned char* d, uint32_t q, uint32_t end,
                                EISISEntryShape& shape)
{
    shape.Begin(d + q);
    if (q + 11 > end) return 0;
    const uint32_t last = q + 11 + d[q + 10];
    if (last > end) return 0;
    shape.Same(10);
    // The sub-CLVs fill the entry's sub-CLV bytes exactly.
    for (uint32_t s = q + 11; s < last;) {
        if (s + 2 > last) return 0;
        const uint32_t v = d[s + 1];
        if (s + 2 + v > last) return 0;
        shape.Same(s - q);
        shape.Same(s + 1 - q);
        switch (kinds[d[s]]) {
        case IsReachSubKind::kOther:
            return 0;
        case IsReachSubKind::kLinkProtection:
            // The reserved byte is written back as 0.
            if (v == 2) {
                if (d[s + 3] != 0) return 0;
                shape.Clear(s + 3 - q, 0xFF);
            }
            break;
        case IsReachSubKind::kAsReceived:
            break;
        }
        s += 2 + v;
    }
    shape.Take(last - q);
    return last;
}

}  // namespace

unsigned EISISCodec::WalkNeighboursInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts,
                                           EISISEntryShape& shape)
{
    const IsReachSubKind* kinds = IsReachSubKinds();
    return WalkEntries(p, end, starts, shape, d, [&](uint32_t q) { return NeighborInPlace(kinds, d, q, end, shape); });
}

unsigned EISISClvExISReachability::WalkInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts)
{
    EISISEntryShape shape;
    return WalkNeighboursInPlace(d, p, end, starts, shape);
}

bool EISISClvExISReachability::ReadNeighbor(unsigned index, NeighborData& out) const
{
    if (index >= m_wire.Count()) return false;
    // The entry's bytes alone, read by its decoder; its sub-CLVs are the
    // reader's own, from the heap.
    thread_local EmProto_EBlob bytes;
    const uint32_t n = m_wire.EntryLength(index);
    bytes.Assign(m_wire.EntryBytes(index), n);
    EISISPduArena::DecodeScope heap(nullptr);
    out = NeighborData();
    out.maxLength = 255 - m_wire.Start(index);
    return out.Decode(bytes, 0, n, nullptr) == n;
}

void EISISClvExISReachability::KeepEncoding(const EmProto_EBlob& blob, uint32_t position, uint32_t n) const
{
    if (GetShareCount() > 0 && static_cast<uint64_t>(position) + n <= blob.GetCapacity()) {
        m_kept.Keep(blob.GetData() + position, n);
    }
}

void EISISClvExISReachability::Own()
{
    m_kept.Clear();
    if (m_whole) {
        const std::span<const NeighborData> entries = Entries();
        EIsisWordList<NeighborData> own;
        own.assign(entries.begin(), entries.end());
        m_whole.Release();
        m_entries = std::move(own);
        return;
    }
    if (!m_wire.Active()) return;
    EIsisWordList<NeighborData> entries;
    {
        EISISPduArena::DecodeScope heap(nullptr);
        entries.reserve(m_wire.Count());
        for (unsigned i = 0; i < m_wire.Count(); ++i) ReadNeighbor(i, entries.emplace_back());
    }
    m_wire.Reset();
    m_entries = std::move(entries);
}

bool EISISClvExISReachability::AddNeighbor(const NeighborData& entry)
{
    Own();
    if (GetMaxLength() < GetLength() + entry.subClvLength + 11) return false;
    ReserveOneMore(m_entries);
    m_entries.push_back(entry);
    m_valueLength += 11 + entry.subClvLength;
    return true;
}

bool EISISClvExISReachability::RemoveNeighbor(const EIsisPseudonodeId& id)
{
    Own();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->neighborId == id) {
            m_valueLength -= 11 + it->subClvLength;
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

bool EISISClvExISReachability::GetNeighbor(unsigned index, NeighborData& out) const
{
    if (m_wire.Active()) return ReadNeighbor(index, out);
    const std::span<const NeighborData> entries = Entries();
    if (index >= entries.size()) return false;
    out = entries[index];
    return true;
}

namespace {

// The fixed TE sub-CLVs most entries carry, told apart by their exact
// class and written without a call of their own.
struct PlainTeSubs {
    const std::type_info* interfaceAddress;
    const std::type_info* neighborAddress;
    const std::type_info* maxBandwidth;
    const std::type_info* maxReservableBandwidth;
    const std::type_info* teMetric;
    const std::type_info* adminGroup;
    uint8_t interfaceCode;
    uint8_t neighborCode;
    uint8_t maxCode;
    uint8_t reservableCode;
    uint8_t metricCode;
    uint8_t adminCode;
    // The type and length bytes of each of the 4-octet values (an IPv4
    // address), as they are written.
    unsigned char interfaceHead[2];
    unsigned char neighborHead[2];
    unsigned char maxHead[2];
    unsigned char reservableHead[2];
    unsigned char adminHead[2];
};

const PlainTeSubs& PlainSubs()
{
    using namespace EISISClvRows;
    static const PlainTeSubs subs = [] {
        PlainTeSubs made{
            &typeid(ESubClvIPv4InterfaceAddress),
            &typeid(ESubClvIPv4NeighborAddress),
            &typeid(ESubClvMaxLinkBandwidth),
            &typeid(ESubClvMaxReservableLinkBandwidth),
            &typeid(ESubClvTEDefaultMetric),
            &typeid(ESubClvAdministrativeGroup),
            static_cast<uint8_t>(IsReachSubCode<ESubClvIPv4InterfaceAddress>()),
            static_cast<uint8_t>(IsReachSubCode<ESubClvIPv4NeighborAddress>()),
            static_cast<uint8_t>(IsReachSubCode<ESubClvMaxLinkBandwidth>()),
            static_cast<uint8_t>(IsReachSubCode<ESubClvMaxReservableLinkBandwidth>()),
            static_cast<uint8_t>(IsReachSubCode<ESubClvTEDefaultMetric>()),
            static_cast<uint8_t>(IsReachSubCode<ESubClvAdministrativeGroup>()),
            {},
            {},
            {},
            {},
            {},
        };
        const std::pair<unsigned char*, uint8_t> heads[] = {
            {made.interfaceHead, made.interfaceCode}, {made.neighborHead, made.neighborCode},
            {made.maxHead, made.maxCode},             {made.reservableHead, made.reservableCode},
            {made.adminHead, made.adminCode},
        };
        for (const auto& [head, code] : heads) {
            head[0] = code;
            head[1] = 4;
        }
        return made;
    }();
    return subs;
}

// A bandwidth's four wire octets as its ToBits gives them, without the
// call.
[[gnu::always_inline]] inline uint32_t BandwidthBits(const EIEEFloat& f)
{
    return (static_cast<uint32_t>(f.GetSign() & 1) << 31) | (static_cast<uint32_t>(f.GetExponent()) << 23) |
           (f.GetMantissa() & 0x7FFFFF);
}

// The most octets a plain sub-CLV takes: an IPv6 address and its header.
constexpr unsigned kMostPlainSub = 18;

// One of the plain sub-CLVs written at `out`: the octets written; 0 for
// any other sub-CLV (it then writes itself). With `kChecked`, also 0 when
// it does not fit whole in the `room` octets there; without, the caller
// has made sure that kMostPlainSub octets do. Each field is one store: the
// type and length bytes, or the length byte and a 3-octet value, at once.
template <bool kChecked>
[[gnu::always_inline]] inline uint32_t PutPlainSub(const ESubClvExISReachability& item, unsigned char* out,
                                                   uint64_t room, const PlainTeSubs& plain)
{
    const std::type_info* const klass = &typeid(item);
    if (klass == plain.interfaceAddress || klass == plain.neighborAddress) {
        const auto& a = static_cast<const ESubClvIPAddressBase&>(item);
        const bool local = klass == plain.interfaceAddress;
        if (a.address.IsIPv4()) [[likely]] {
            if (kChecked && room < 6) return 0;
            std::memcpy(out, local ? plain.interfaceHead : plain.neighborHead, 2);
            std::memcpy(out + 2, a.address.GetAddressBytes(), 4);
            return 6;
        }
        if (kChecked && room < 18) return 0;
        out[0] = local ? plain.interfaceCode : plain.neighborCode;
        out[1] = 16;
        std::memcpy(out + 2, a.address.GetAddressBytes(), 16);
        return 18;
    }
    if (klass == plain.maxBandwidth || klass == plain.maxReservableBandwidth) {
        if (kChecked && room < 6) return 0;
        std::memcpy(out, klass == plain.maxBandwidth ? plain.maxHead : plain.reservableHead, 2);
        EmProto_Wire::Store32(out + 2, BandwidthBits(static_cast<const ESubClvBandwidthBase&>(item).bandwidth));
        return 6;
    }
    if (klass == plain.teMetric) {
        if (kChecked && room < 5) return 0;
        out[0] = plain.metricCode;
        EmProto_Wire::Store32(out + 1, 3u << 24 | (static_cast<const ESubClvTEDefaultMetric&>(item).metric & 0xFFFFFF));
        return 5;
    }
    if (klass == plain.adminGroup) {
        if (kChecked && room < 6) return 0;
        std::memcpy(out, plain.adminHead, 2);
        EmProto_Wire::Store32(out + 2, static_cast<const ESubClvAdministrativeGroup&>(item).groupMask);
        return 6;
    }
    return 0;
}

// The sub-CLVs from `s` to `last` of an entry, from `at`, each one checked
// against the capacity: the plain ones written in place (`written` set
// past them), the others by themselves. The octets they account for.
uint32_t PutSubsChecked(EmProto_EBlob& blob, uint64_t at, const EISISIsReachSubClvPtr* s,
                        const EISISIsReachSubClvPtr* last, const PlainTeSubs& plain, uint64_t& written)
{
    unsigned char* const data = blob.GetData();
    const uint64_t capacity = blob.GetCapacity();
    uint32_t sub = 0;
    for (; s != last; ++s) {
        const ESubClvExISReachability& item = **s;
        const uint64_t here = at + sub;
        const uint32_t put = here < capacity ? PutPlainSub<true>(item, data + here, capacity - here, plain) : 0;
        if (put != 0) {
            sub += put;
            written = here + put;
        } else {
            sub += item.Encode(blob, static_cast<uint32_t>(here));
        }
    }
    return sub;
}

}  // namespace

uint32_t EISISClvExISReachability::EncodeEntries(EmProto_EBlob& blob, uint32_t position) const
{
    // An entry whose fixed eleven octets and the most its sub-CLVs could
    // take as plain ones fit is written in place with no further test of
    // the room, its plain sub-CLVs too, and the size is raised once at the
    // end; any other sub-CLV writes itself, and an entry that may not fit
    // tests each sub-CLV (or writes itself when its eleven octets do not).
    const PlainTeSubs& plain = PlainSubs();
    unsigned char* const data = blob.GetData();
    const uint64_t capacity = blob.GetCapacity();
    uint64_t p = position;
    uint64_t written = 0;
    for (const NeighborData& e : Entries()) {
        if (p + 11 > capacity) [[unlikely]] {
            p += e.Encode(blob, static_cast<uint32_t>(p));
            continue;
        }
        const EISISIsReachSubClvPtr* s = e.subClvs.begin();
        const EISISIsReachSubClvPtr* const last = e.subClvs.end();
        unsigned char* const out = data + p;
        e.neighborId.GetSystemId().ToBytes(out);
        // The circuit and the 3-octet metric in one store.
        EmProto_Wire::Store32(out + 6, static_cast<uint32_t>(e.neighborId.GetCircuit()) << 24 | (e.metric & 0xFFFFFF));
        written = p + 11;
        uint32_t sub = 0;
        if (p + 11 + kMostPlainSub * static_cast<uint64_t>(last - s) <= capacity) [[likely]] {
            unsigned char* q = out + 11;
            for (; s != last; ++s) {
                const uint32_t put = PutPlainSub<false>(**s, q, 0, plain);
                if (put == 0) [[unlikely]] break;
                q += put;
            }
            sub = static_cast<uint32_t>(q - (out + 11));
            written = p + 11 + sub;
        }
        if (s != last) [[unlikely]] sub += PutSubsChecked(blob, p + 11 + sub, s, last, plain, written);
        // The byte counts what the sub-CLVs wrote, so a decoded entry
        // whose sub-CLVs were kept raw stays in step.
        out[10] = static_cast<unsigned char>(sub);
        p += 11 + sub;
    }
    if (written > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(written));
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISClvExISReachability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    if (m_wire.Active()) {
        const uint32_t n = m_wire.Length();
        if (unsigned char* out = Span(blob, position, 2 + n)) {
            out[0] = 22;
            out[1] = static_cast<unsigned char>(n);
            std::memcpy(out + 2, m_wire.Bytes(), n);
            return 2 + n;
        }
        // What fits of it, as the entries write themselves.
        EISISClvExISReachability owned(*this);
        owned.Own();
        return owned.Encode(blob, position);
    }
    if (const uint32_t kept = m_kept.Write(blob, position)) return kept;
    Put8IfFits(blob, position, 22);
    const uint32_t n = EncodeEntries(blob, position + 2);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(n));
    KeepEncoding(blob, position, 2 + n);
    return 2 + n;
}

uint32_t EISISClvExISReachability::DecodeEntries(const EmProto_EBlob& blob, uint32_t position, uint32_t end,
                                                 EPacketDumpNode* node)
{
    m_valueLength = 0;
    m_wire.Reset();
    m_whole.Release();
    m_kept.Clear();
    // What the CLV's length counts beside its entries (the topology word of
    // type 222), asked once rather than for each entry.
    const uint32_t beside = GetLength() - m_valueLength;
    // Inside the decode of a received PDU, into its block, the entries of a
    // type-22 CLV are kept as they lie when they read whole; a dump walks
    // them one by one.
    EISISPduArena* block = EISISPduArena::Current();
    if (node == nullptr && beside == 0 && block != nullptr && GetArena() == block && end > position) {
        uint8_t starts[EISISWireEntries::kMostEntries + 1];
        const unsigned count = WalkInPlace(blob.GetData(), position, end, starts);
        if (count != 0) {
            m_entries.clear();
            m_wire.Place(*block, blob.GetData() + position, end - position, starts, count);
            m_valueLength = end - position;
            return end - position;
        }
    }
    // Sized once: an entry is 11 bytes and its sub-CLV bytes.
    uint32_t count = 0;
    for (uint64_t q = position; q + 11 <= end; q += 11 + blob.GetData()[q + 10]) ++count;
    DecodeEntryRun(
        m_entries, count, blob, position, end, node,
        [this, beside](NeighborData& e) { e.maxLength = 255 - (m_valueLength + beside); },
        [this](const NeighborData&, uint32_t used) { m_valueLength += used; },
        [](const NeighborData& e) { return "Neighbor " + e.neighborId.ToHexString(); });
    return end - position;
}

uint32_t EISISClvExISReachability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    return 2 + DecodeEntries(blob, position + 2, position + 2 + static_cast<uint32_t>(v.Size()), node);
}

uint32_t EISISClvMTExISReachability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, 222);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, m_topologyId);
    const uint32_t n = EncodeEntries(blob, position + 4);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(n + 2));
    return 4 + n;
}

uint32_t EISISClvMTExISReachability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    // RFC 5120 section 7.2: the topology word comes first.
    if (v.Size() < 2) return 0;
    uint16_t word = 0;
    v.U16(word);
    m_topologyId = word & 0xFFF;
    // Entries share the 253 bytes left after the topology word.
    m_valueLength = 0;
    return 4 + DecodeEntries(blob, position + 4, position + 2 + static_cast<uint32_t>(v.Size()), node);
}

template <class T>
void EISISClvExISReachability::SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                       std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
    const uint32_t count = GetCount();
    if (count == 0) return;
    const uint32_t average = GetLength() / count;
    if (average == 0 || average > at) return;
    const uint32_t k = std::min<uint32_t>(at / average, count);
    if (k >= count) return;
    if (m_wire.Active()) {
        // The parts name the same received bytes.
        EISISPduArena::DecodeScope heap(nullptr);
        auto a = std::make_unique<T>(static_cast<const T&>(*this));
        auto b = std::make_unique<T>(static_cast<const T&>(*this));
        a->m_wire.Narrow(0, k);
        b->m_wire.Narrow(k, count);
        a->m_valueLength = m_wire.Start(k) - m_wire.Start(0);
        b->m_valueLength = m_wire.Start(count) - m_wire.Start(k);
        first = std::move(a);
        rest = std::move(b);
        return;
    }
    if (m_whole || GetShareCount() > 0) {
        // The parts name the entries of the shared whole (this CLV, or the
        // one this is a part of): one share of it each, no copy of an
        // entry.
        const std::span<const NeighborData> held = Entries();
        const EISISClvField* whole = m_whole ? m_whole.Get() : static_cast<const EISISClvField*>(this);
        const uint32_t base = m_whole ? m_from : 0;
        EISISPduArena::DecodeScope heap(nullptr);
        // Default-initialised: every member has its initialiser, and a
        // value-initialised part would first be cleared whole.
        std::unique_ptr<T> parts[2] = {std::unique_ptr<T>(new T), std::unique_ptr<T>(new T)};
        const uint32_t bounds[3] = {base, base + k, base + count};
        // The leading entries' bytes summed from their lengths as held;
        // the others take the rest of the CLV's.
        uint32_t lead = 0;
        for (const NeighborData& e : held.first(k)) lead += 11 + e.subClvLength;
        const uint32_t lengths[2] = {lead, m_valueLength - lead};
        // A share of the whole for each part, both in one step.
        EISISClvPtr shares[2];
        EISISClvPtr::ShareTwice(whole, shares[0], shares[1]);
        for (int i = 0; i < 2; ++i) {
            if constexpr (requires(T& t) { t.SetTopologyId(t.GetTopologyId()); }) {
                parts[i]->SetTopologyId(static_cast<const T&>(*this).GetTopologyId());
            }
            EISISClvExISReachability* part = parts[i].get();
            part->trackingEntry = trackingEntry;
            part->m_whole = std::move(shares[i]);
            part->m_from = bounds[i];
            part->m_to = bounds[i + 1];
            part->m_valueLength = lengths[i];
        }
        first = std::move(parts[0]);
        rest = std::move(parts[1]);
        return;
    }
    // The two pieces, their entry lists and the sub-CLV lists their
    // entries copy in one block: the pieces, the entries of both and the
    // lists of the entries with more than one sub-CLV (a lone one lies in
    // its list's word).
    size_t room = 2 * (sizeof(T) + alignof(std::max_align_t)) + 2 * (16 + count * sizeof(NeighborData));
    for (const NeighborData& e : Entries()) {
        if (e.subClvs.size() > 1) room += 16 + e.subClvs.size() * sizeof(EISISIsReachSubClvPtr);
    }
    InOneBlock(room, [&] {
        // One copy of every entry: the whole CLV copied once, its entries
        // taken out while the second piece is copied from it bare, and
        // those from k on moved to the second piece.
        auto a = std::make_unique<T>(static_cast<const T&>(*this));
        EIsisWordList<NeighborData> entries = std::move(a->m_entries);
        auto b = std::make_unique<T>(static_cast<const T&>(*a));
        b->m_entries.assign(std::make_move_iterator(entries.begin() + k), std::make_move_iterator(entries.end()));
        entries.erase(entries.begin() + k, entries.end());
        a->m_entries = std::move(entries);
        for (EISISClvExISReachability* piece : {static_cast<EISISClvExISReachability*>(a.get()),
                                                static_cast<EISISClvExISReachability*>(b.get())}) {
            piece->m_valueLength = 0;
            for (const NeighborData& e : piece->m_entries) piece->m_valueLength += 11 + e.subClvLength;
        }
        first = std::move(a);
        rest = std::move(b);
    });
}

void EISISClvExISReachability::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                     std::unique_ptr<EISISClvField>& rest) const
{
    SplitAs<EISISClvExISReachability>(at, first, rest);
}

void EISISClvMTExISReachability::Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                                       std::unique_ptr<EISISClvField>& rest) const
{
    if (at < 2) {
        first.reset();
        rest.reset();
        return;
    }
    SplitAs<EISISClvMTExISReachability>(at - 2, first, rest);
}

// The readers of the TE sub-CLVs, where their decoders are seen.
namespace EISISClvRows {
EISIS_TE_SUBCLV_READERS(EISIS_TE_SUBCLV_READER)
}  // namespace EISISClvRows
