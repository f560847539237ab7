#include "eISISCustomTLVs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

namespace {

// `value` cut or padded with zero octets to `length`.
EmProto_EBlob Fitted(const EmProto_EBlob& value, unsigned length)
{
    EmProto_EBlob out;
    out.SetCapacity(length, false);
    out.SetSize(length);
    unsigned char* data = out.GetData();
    const unsigned kept = std::min(length, value.GetSize());
    std::fill(data, data + length, 0);
    if (kept > 0) std::copy(value.GetData(), value.GetData() + kept, data);
    return out;
}

}  // namespace

// ---- CLV ----

EISISCustomTLVsBase::EISISCustomTLVsBase(const EISISCustomTLVsBase& other)
{
    Assign(other);
}

void EISISCustomTLVsBase::Assign(const EISISCustomTLVsBase& other)
{
    if (&other == this) return;
    inHellos = other.inHellos;
    inRouterLsp = other.inRouterLsp;
    inGridLsps = other.inGridLsps;
    tlvType = other.tlvType;
    tlvLength = static_cast<uint16_t>(std::min<uint32_t>(other.tlvLength, kMaxLength));
    SetValue(other.tlvValue);
}

void EISISCustomTLVsBase::Swap(EISISCustomTLVsBase& o)
{
    std::swap(inHellos, o.inHellos);
    std::swap(inRouterLsp, o.inRouterLsp);
    std::swap(inGridLsps, o.inGridLsps);
    std::swap(tlvType, o.tlvType);
    std::swap(tlvLength, o.tlvLength);
    tlvValue.Swap(o.tlvValue);
}

void EISISCustomTLVsBase::Reset()
{
    EISISCustomTLVsBase defaults;
    Swap(defaults);
}

void EISISCustomTLVsBase::SetLength(uint32_t length)
{
    tlvLength = static_cast<uint16_t>(std::min(length, kMaxLength));
    tlvValue = Fitted(tlvValue, tlvLength);
}

void EISISCustomTLVsBase::SetValue(const EmProto_EBlob& value)
{
    tlvValue = Fitted(value, tlvLength);
}

bool EISISCustomTLVsBase::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                      EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldType: tlvType = static_cast<uint8_t>(std::min(ar.GetUnsigned(), kMaxLength)); break;
    case kFieldLength: SetLength(ar.GetUnsigned() & 0xFFFF); break;
    case kFieldValue: {
        EmProto_EBlob value;
        ar >> value;
        SetValue(value);
        break;
    }
    case kFieldInHellos: ar >> inHellos; break;
    case kFieldInRouterLsp: ar >> inRouterLsp; break;
    case kFieldInGridLsps: ar >> inGridLsps; break;
    default: throw std::runtime_error("EISISCustomTLVsBase::ProcessEdit(Invalid Id received)");
    }
    return true;
}

void EISISCustomTLVsBase::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << inHellos << inRouterLsp << inGridLsps << tlvType << tlvLength << tlvValue;
}

void EISISCustomTLVsBase::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetUnsigned() != static_cast<uint32_t>(kVersion)) EMPROTO_SERIALIZE_ERROR("EISISCustomTLVsBase::SerializeIn");
    uint16_t length = 0;
    EmProto_EBlob value;
    ar >> inHellos >> inRouterLsp >> inGridLsps >> tlvType >> length >> value;
    SetLength(length);
    SetValue(value);
}

// ---- router entry ----

EISISRouterCustomTLVs::EISISRouterCustomTLVs(const EISISRouterCustomTLVs& other)
    : EmProto_eHal::ConfigComponent2(other), localId(other.localId), tlv(other.tlv), enabled(other.enabled)
{
}

EISISRouterCustomTLVs::~EISISRouterCustomTLVs() = default;

void EISISRouterCustomTLVs::Assign(const EISISRouterCustomTLVs& other)
{
    if (&other == this) return;
    localId = other.localId;
    enabled = other.enabled;
    tlv.Assign(other.tlv);
}

void EISISRouterCustomTLVs::Swap(EISISRouterCustomTLVs& o)
{
    std::swap(localId, o.localId);
    std::swap(enabled, o.enabled);
    tlv.Swap(o.tlv);
}

void EISISRouterCustomTLVs::Reset()
{
    enabled = false;
    tlv.Reset();
}

void EISISRouterCustomTLVs::GetPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(localId);
}

bool EISISRouterCustomTLVs::IsCustomTlvPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISRouterCustomTLVs::GetCustomTlvIdFromPath(const EmProto_EComponentId& path)
{
    return IsCustomTlvPath(path) ? path.GetLastId() : 0;
}

bool EISISRouterCustomTLVs::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    return tlv.ProcessEdit(first, last, ar);
}

void EISISRouterCustomTLVs::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << localId << enabled << tlv;
}

void EISISRouterCustomTLVs::SerializeIn(EmProto_EArchive& ar)
{
    enabled = false;
    tlv.Reset();
    if (ar.GetUnsigned() != static_cast<uint32_t>(kVersion)) EMPROTO_SERIALIZE_ERROR("EISISRouterCustomTLVs::SerializeIn");
    ar >> localId >> enabled >> tlv;
}
