#include "eISISFlexAlgoDefinition.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISArchiveParts.h"
#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

uint8_t OctetAt(const EmProto_EBlob& blob, unsigned position, unsigned end)
{
    return position < end ? blob.GetData()[position] : 0;
}

// `n` octets of `value` from `position`, zeros past its end.
void PutPadded(EmProto_EBlob& buffer, unsigned position, const EmProto_EBlob& value, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        Put8IfFits(buffer, static_cast<uint64_t>(position) + i, i < value.GetSize() ? value.GetData()[i] : 0);
    }
}

EmProto_EBlob Slice(const EmProto_EBlob& blob, unsigned position, unsigned n, unsigned end)
{
    if (position >= end) return EmProto_EBlob();
    return EmProto_EBlob(blob.GetData() + position, std::min(n, end - position));
}

}  // namespace

// ---- sub-TLV ----

FlexAgSubTlvData::FlexAgSubTlvData(const FlexAgSubTlvData& other)
    : EmProto_eHal::ConfigComponent2(other),
      type(other.type),
      length(other.length),
      mFlag(other.mFlag),
      doubleSizeFlag(other.doubleSizeFlag),
      value(other.value)
{
}

FlexAgSubTlvData::~FlexAgSubTlvData() = default;

void FlexAgSubTlvData::Reset()
{
    type = length = 0;
    mFlag = doubleSizeFlag = false;
}

void FlexAgSubTlvData::Swap(FlexAgSubTlvData& o)
{
    std::swap(type, o.type);
    std::swap(length, o.length);
    std::swap(mFlag, o.mFlag);
    std::swap(doubleSizeFlag, o.doubleSizeFlag);
    value.Swap(o.value);
}

void FlexAgSubTlvData::Assign(const FlexAgSubTlvData& other)
{
    if (&other == this) return;
    FlexAgSubTlvData copy(other);
    Swap(copy);
}

unsigned FlexAgSubTlvData::GetWireLength() const
{
    // The flags sub-TLV always carries its first flags octet.
    if (type == kTypeFlags) return std::max<unsigned>(length, 1);
    return std::min<unsigned>(length, kMaxWords) * 4;
}

unsigned FlexAgSubTlvData::Encode(EmProto_EBlob& buffer, unsigned position) const
{
    const unsigned wire = GetWireLength();
    Put8IfFits(buffer, position, type);
    Put8IfFits(buffer, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(wire));
    if (type == kTypeFlags) {
        Put8IfFits(buffer, static_cast<uint64_t>(position) + 2, mFlag ? kFlagM : 0);
        PutPadded(buffer, position + 3, value, wire - 1);
    } else {
        PutPadded(buffer, position + 2, value, wire);
    }
    return 2 + wire;
}

unsigned FlexAgSubTlvData::Decode(const EmProto_EBlob& blob, unsigned position, unsigned end)
{
    end = std::min(end, blob.GetSize());
    type = OctetAt(blob, position, end);
    const uint8_t wire = OctetAt(blob, position + 1, end);
    if (type == kTypeFlags) {
        length = wire;
        mFlag = wire >= 1 && (OctetAt(blob, position + 2, end) & kFlagM) != 0;
        value = wire >= 2 ? Slice(blob, position + 3, wire - 1u, end) : EmProto_EBlob();
    } else {
        length = static_cast<uint8_t>(wire / 4);
        mFlag = false;
        value = Slice(blob, position + 2, wire, end);
    }
    return 2u + wire;
}

namespace {

// What follows the version word, the flag and the component part.
using SubTlvParts = EISISArchiveParts::PartList<&FlexAgSubTlvData::type, &FlexAgSubTlvData::length,
                                                &FlexAgSubTlvData::doubleSizeFlag, &FlexAgSubTlvData::value>;

}  // namespace

void FlexAgSubTlvData::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << mFlag;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    SubTlvParts::Write(ar, *this);
}

void FlexAgSubTlvData::SerializeIn(EmProto_EArchive& ar)
{
    FlexAgSubTlvData::Reset();
    switch (ar.GetUnsigned()) {
    case 4: ar >> mFlag; [[fallthrough]];
    case 3: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 2: break;
    default:
        EMPROTO_SERIALIZE_ERROR_TEXT("ELSRouter::Flex AG SerializeIn", "EmProto_EArchive::Flex AG SerializeError()");
    }
    SubTlvParts::Read(ar, *this);
}

// ---- FAD ----

void EISISFlexAlgoDefinition::ResetDefinition()
{
    tlvType = receivedLength = flexAlgorithm = metricType = calcType = priority = 0;
    tlvLength = 0;
    subTlvCount = 0;
    subTlvs.clear();
}

void EISISFlexAlgoDefinition::SwapDefinition(EISISFlexAlgoDefinition& o)
{
    std::swap(tlvType, o.tlvType);
    std::swap(receivedLength, o.receivedLength);
    std::swap(flexAlgorithm, o.flexAlgorithm);
    std::swap(metricType, o.metricType);
    std::swap(calcType, o.calcType);
    std::swap(priority, o.priority);
    std::swap(tlvLength, o.tlvLength);
    std::swap(subTlvCount, o.subTlvCount);
    subTlvs.swap(o.subTlvs);
}

bool EISISFlexAlgoDefinition::AddSubTlv(const FlexAgSubTlvData& subTlv)
{
    subTlvs.push_back(subTlv);
    tlvLength += subTlv.GetEncodedSize();
    ++subTlvCount;
    return true;
}

unsigned EISISFlexAlgoDefinition::GetEncodedSize() const
{
    unsigned size = 2 + kFixedLength;
    for (const auto& s : subTlvs) size += s.GetEncodedSize();
    return size;
}

unsigned EISISFlexAlgoDefinition::Encode(EmProto_EBlob& buffer, unsigned position) const
{
    const uint8_t head[] = {tlvType,  static_cast<uint8_t>(tlvLength), flexAlgorithm, metricType,
                            calcType, priority};
    for (unsigned i = 0; i < sizeof head; ++i) Put8IfFits(buffer, static_cast<uint64_t>(position) + i, head[i]);
    unsigned written = sizeof head;
    for (const auto& s : subTlvs) written += s.Encode(buffer, position + written);
    return written;
}

EISISFlexAlgoDefinition::DecodeResult EISISFlexAlgoDefinition::Decode(const EmProto_EBlob& blob, unsigned position,
                                                                      unsigned end)
{
    DecodeResult result;
    end = std::min(end, blob.GetSize());
    if (position >= end) return result;
    ResetDefinition();
    tlvType = OctetAt(blob, position, end);
    receivedLength = OctetAt(blob, position + 1, end);
    const unsigned whole = 2u + receivedLength;
    if (position + 2 > end || whole > end - position) {
        result.consumed = end - position;
        return result;
    }
    result.consumed = whole;
    if (receivedLength < kFixedLength) return result;
    flexAlgorithm = blob.GetData()[position + 2];
    metricType = blob.GetData()[position + 3];
    calcType = blob.GetData()[position + 4];
    priority = blob.GetData()[position + 5];
    tlvLength = kFixedLength;
    const unsigned fadEnd = position + whole;
    unsigned at = position + 2 + kFixedLength;
    while (fadEnd - at >= 2) {
        const unsigned size = 2u + blob.GetData()[at + 1];
        if (size > fadEnd - at) break;
        FlexAgSubTlvData sub;
        sub.Decode(blob, at, fadEnd);
        AddSubTlv(sub);
        at += size;
    }
    result.accepted = true;
    return result;
}
