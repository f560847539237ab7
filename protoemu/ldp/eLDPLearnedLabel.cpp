#include "eLDPLearnedLabel.h"

#include <cstring>

#include "eArchive.h"
#include "eLDPTlvForm.h"
#include "eWireBytes.h"

namespace {

// The FEC 128 body of a learned-labels entry, as the daemon lays it out.
namespace Fec128Body {
constexpr unsigned kGroupId = 0;
constexpr unsigned kVcId = 4;
constexpr unsigned kVcType = 8;
constexpr unsigned kMtu = 10;
constexpr unsigned kMaxAtmCells = 12;
constexpr unsigned kCemPayload = 14;
constexpr unsigned kCemOption = 16;
constexpr unsigned kFlags = 18;
constexpr unsigned kAddressFamily = 20;
constexpr unsigned kAddress = 24;
constexpr unsigned kPeerPwState = 40;
constexpr unsigned kLocalPwState = 44;
constexpr unsigned kTdmBitRate = 48;
constexpr unsigned kSsrc = 52;
constexpr unsigned kFreq = 56;
constexpr unsigned kTimestampMode = 58;
constexpr unsigned kCas = 59;
constexpr unsigned kSp = 60;
constexpr unsigned kPayloadType = 61;
constexpr uint16_t kFlagPseudoWireUp = 0x0001;
constexpr uint16_t kFlagRtpHeader = 0x0100;
constexpr uint32_t kFamilyIPv4 = 0;
constexpr uint32_t kFamilyIPv6 = 1;
}  // namespace Fec128Body

// The first key that differs decides; equal keys are not less.
template <class T>
bool KeysLess(std::initializer_list<std::pair<T, T>> keys)
{
    for (const auto& [a, b] : keys) {
        if (a != b) return a < b;
    }
    return false;
}

}  // namespace

ELDPLearnedLabelBase::~ELDPLearnedLabelBase() = default;

void ELDPLearnedLabelBase::SerializeIn(EmProto_EArchive& ar)
{
    ar >> m_labelSpace >> m_label;
}

void ELDPLearnedLabelBase::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_labelSpace << m_label;
}

bool ELDPLearnedLabelBase::BaseLess(const ELDPLearnedLabelBase& other, bool& decided) const
{
    decided = true;
    if (m_labelSpace != other.m_labelSpace) return m_labelSpace < other.m_labelSpace;
    if (GetKind() != other.GetKind()) return GetKind() < other.GetKind();
    decided = false;
    return false;
}

bool ELDPLearnedLabelBase::operator<(const ELDPLearnedLabelBase& other) const
{
    bool decided = false;
    return BaseLess(other, decided);
}

void ELDPLearnedLabelBase::Reset()
{
    m_labelSpace = 0;
    m_label = 0;
}

bool ELDPLearnedLabelBase::BaseEqual(const ELDPLearnedLabelBase* other) const
{
    return other != nullptr && GetKind() == other->GetKind() && m_label == other->m_label &&
           m_labelSpace == other->m_labelSpace;
}

bool ELDPLearnedLabelBase::IsEqual(const ELDPLearnedLabelBase* other) const
{
    return BaseEqual(other);
}

ELDPLearnedLabelIPv4::~ELDPLearnedLabelIPv4() = default;

const EmProto_eHal::ConfigFields<ELDPLearnedLabelIPv4>& ELDPLearnedLabelIPv4::Fields()
{
    using R = ELDPLearnedLabelIPv4;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPLearnedLabelIPv4::SerializeIn",
        .versioned = false,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_labelSpace>("labelSpace").Archived(1),
        F::Member<&R::m_label>("label").Archived(1),
        F::Member<&R::m_fec>("fec").Archived(1),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::span<const LDPConfig::TlvItem<ELDPLearnedLabelIPv4>> ELDPLearnedLabelIPv4::TlvItems()
{
    using R = ELDPLearnedLabelIPv4;
    using T = LDPConfig::TlvRows<R>;
    static constexpr LDPConfig::TlvItem<R> kItems[] = {
        T::Number<&R::m_label>("Label"),
        T::Number<&R::m_labelSpace>("LabelSpace"),
        T::Number<&R::m_fec>("FEC"),
        T::Number<&R::m_prefixLength>("Prefix"),
    };
    return kItems;
}

void ELDPLearnedLabelIPv4::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Read(*this, ar);
}

void ELDPLearnedLabelIPv4::SerializeOut(EmProto_EArchive& ar) const
{
    Fields().Write(*this, ar);
}

bool ELDPLearnedLabelIPv4::operator<(const ELDPLearnedLabelBase& other) const
{
    bool decided = false;
    const bool less = BaseLess(other, decided);
    if (decided) return less;
    const auto& o = static_cast<const ELDPLearnedLabelIPv4&>(other);
    return KeysLess<uint32_t>({{m_label, o.m_label}, {m_fec, o.m_fec}, {m_prefixLength, o.m_prefixLength}});
}

void ELDPLearnedLabelIPv4::Reset()
{
    ELDPLearnedLabelBase::Reset();
    m_prefixLength = 0;
    m_fec = 0;
}

bool ELDPLearnedLabelIPv4::IsEqual(const ELDPLearnedLabelBase* other) const
{
    const auto* o = dynamic_cast<const ELDPLearnedLabelIPv4*>(other);
    return BaseEqual(other) && o != nullptr && m_fec == o->m_fec && m_prefixLength == o->m_prefixLength;
}

ELDPLearnedLabelIPv4Atm::~ELDPLearnedLabelIPv4Atm() = default;

std::string ELDPLearnedLabelIPv4Atm::GetLabelText() const
{
    return std::to_string(GetVpi()) + "/" + std::to_string(GetVci());
}

ELDPLearnedLabelMartini::~ELDPLearnedLabelMartini() = default;

const EmProto_eHal::ConfigFields<ELDPLearnedLabelMartini>& ELDPLearnedLabelMartini::Fields()
{
    using R = ELDPLearnedLabelMartini;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPLearnedLabelMartini::SerializeIn",
        .versioned = false,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_labelSpace>("labelSpace").Archived(1),
        F::Member<&R::m_label>("label").Archived(1),
        F::Member<&R::m_localPwState>("localPwState").Archived(1),
        F::Member<&R::m_peerPWState>("peerPWState").Archived(1),
        F::Member<&R::m_vcType>("vcType").Archived(1),
        F::Member<&R::m_groupId>("groupId").Archived(1),
        F::Member<&R::m_vcId>("vcId").Archived(1),
        F::Member<&R::m_mtu>("mtu").Archived(1),
        F::Member<&R::m_maxATMCells>("maxATMCells").Archived(1),
        F::Member<&R::m_cemPayload>("cemPayload").Archived(1),
        F::Member<&R::m_cemOption>("cemOption").Archived(1),
        F::Member<&R::m_cBit>("cBit").Archived(1),
        F::Member<&R::m_pseudoWire>("pseudoWire").Archived(1),
        F::Member<&R::m_description>("description").Archived(1),
        F::Member<&R::m_address>("address").Archived(1),
        F::Member<&R::m_includeRTPHeader>("includeRTPHeader").Archived(1),
        F::Member<&R::m_timestampMode>("timestampMode").Archived(1),
        F::Member<&R::m_sp>("sp").Archived(1),
        F::Member<&R::m_cas>("cas").Archived(1),
        F::Member<&R::m_payloadType>("payloadType").Archived(1),
        F::Member<&R::m_freq>("freq").Archived(1),
        F::Member<&R::m_ssrc>("ssrc").Archived(1),
        F::Member<&R::m_tdmBitRate>("tdmBitRate").Archived(1),
        F::Member<&R::m_payloadSize>("payloadSize").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::span<const LDPConfig::TlvItem<ELDPLearnedLabelMartini>> ELDPLearnedLabelMartini::TlvItems()
{
    using R = ELDPLearnedLabelMartini;
    using T = LDPConfig::TlvRows<R>;
    static constexpr LDPConfig::TlvItem<R> kItems[] = {
        T::Number<&R::m_label>("Label"),
        T::Number<&R::m_labelSpace>("LabelSpace"),
        T::Number<&R::m_pseudoWire>("PseudoWire"),
        T::Number<&R::m_cBit>("CBitOn"),
        T::Number<&R::m_vcType>("VCType"),
        T::Number<&R::m_groupId>("GroupId"),
        T::Number<&R::m_vcId>("VCId"),
        T::Number<&R::m_mtu>("MTU"),
        T::Number<&R::m_maxATMCells>("MaxATMCells"),
        T::Number<&R::m_cemPayload>("CEMPayload"),
        T::Number<&R::m_cemOption>("CEMOption"),
        T::Text<&R::m_description>("Description"),
    };
    return kItems;
}

void ELDPLearnedLabelMartini::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Read(*this, ar);
}

void ELDPLearnedLabelMartini::SerializeOut(EmProto_EArchive& ar) const
{
    Fields().Write(*this, ar);
}

bool ELDPLearnedLabelMartini::operator<(const ELDPLearnedLabelBase& other) const
{
    bool decided = false;
    const bool less = BaseLess(other, decided);
    if (decided) return less;
    const auto& o = static_cast<const ELDPLearnedLabelMartini&>(other);
    return KeysLess<uint32_t>({{m_vcType, o.m_vcType}, {m_vcId, o.m_vcId}, {m_label, o.m_label}});
}

void ELDPLearnedLabelMartini::Reset()
{
    Fields().Reset(*this);
}

bool ELDPLearnedLabelMartini::IsEqual(const ELDPLearnedLabelBase* other) const
{
    const auto* o = dynamic_cast<const ELDPLearnedLabelMartini*>(other);
    return BaseEqual(other) && o != nullptr && m_groupId == o->m_groupId && m_vcId == o->m_vcId;
}

void ELDPLearnedLabelMartini::SetFromReplyEntry(const unsigned char* body, uint16_t labelSpace, uint32_t label)
{
    using namespace Fec128Body;
    using EmProto_Wire::Load16;
    using EmProto_Wire::Load32;
    Set(labelSpace, label);
    m_groupId = Load32(body + kGroupId);
    m_vcId = Load32(body + kVcId);
    const uint16_t type = Load16(body + kVcType);
    m_vcType = type == kVcTypeWithTopBit ? type : static_cast<uint16_t>(type & ~kControlWordBit);
    m_cBit = (type & kControlWordBit) != 0;
    m_mtu = Load16(body + kMtu);
    m_maxATMCells = Load16(body + kMaxAtmCells);
    m_cemPayload = Load16(body + kCemPayload);
    m_cemOption = Load16(body + kCemOption);
    const uint16_t flags = Load16(body + kFlags);
    m_pseudoWire = (flags & kFlagPseudoWireUp) != 0;
    m_includeRTPHeader = (flags & kFlagRtpHeader) != 0;
    m_localPwState = Load32(body + kLocalPwState);
    m_peerPWState = Load32(body + kPeerPwState);
    m_timestampMode = body[kTimestampMode];
    m_sp = body[kSp];
    m_cas = body[kCas];
    m_payloadType = body[kPayloadType];
    m_freq = Load16(body + kFreq);
    m_ssrc = Load32(body + kSsrc);
    m_tdmBitRate = Load32(body + kTdmBitRate);
    m_payloadSize = m_cemPayload;
    const uint32_t family = Load32(body + kAddressFamily);
    if (family == kFamilyIPv4) {
        m_address = EmProto_EIPAddress(body + kAddress, EmProto_EIPAddress::kFamilyIPv4);
    } else if (family == kFamilyIPv6) {
        m_address = EmProto_EIPAddress(body + kAddress, EmProto_EIPAddress::kFamilyIPv6);
    }
}

void ELDPLearnedLabelMartini::InsertDescription(const unsigned char* bytes, uint16_t count)
{
    const void* nul = std::memchr(bytes, '\0', count);
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes) : count;
    m_description.insert(0, reinterpret_cast<const char*>(bytes), length);
}

EMulticastLDPLearnedLabelIPv4::EMulticastLDPLearnedLabelIPv4(const EMulticastLDPLearnedLabelIPv4& other)
    : ELDPLearnedLabelBase(other), m_rootAddress(other.m_rootAddress), m_opaqueValues(other.m_opaqueValues)
{
}

EMulticastLDPLearnedLabelIPv4& EMulticastLDPLearnedLabelIPv4::operator=(const EMulticastLDPLearnedLabelIPv4& other)
{
    if (this != &other) {
        ELDPLearnedLabelBase::operator=(other);
        m_rootAddress = other.m_rootAddress;
        m_opaqueValues.Assign(other.m_opaqueValues);
    }
    return *this;
}

EMulticastLDPLearnedLabelIPv4::~EMulticastLDPLearnedLabelIPv4() = default;

const EmProto_eHal::ConfigFields<EMulticastLDPLearnedLabelIPv4>& EMulticastLDPLearnedLabelIPv4::Fields()
{
    using R = EMulticastLDPLearnedLabelIPv4;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMulticastLDPLearnedLabelIPv4::SerializeIn",
        .versioned = false,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_labelSpace>("labelSpace").Archived(1),
        F::Member<&R::m_label>("label").Archived(1),
        F::Member<&R::m_rootAddress>("rootAddress").Archived(1),
        F::Member<&R::m_opaqueValues>("opaqueValues").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EMulticastLDPLearnedLabelIPv4::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Read(*this, ar);
}

void EMulticastLDPLearnedLabelIPv4::SerializeOut(EmProto_EArchive& ar) const
{
    Fields().Write(*this, ar);
}

bool EMulticastLDPLearnedLabelIPv4::operator<(const ELDPLearnedLabelBase& other) const
{
    bool decided = false;
    const bool less = BaseLess(other, decided);
    if (decided) return less;
    const auto& o = static_cast<const EMulticastLDPLearnedLabelIPv4&>(other);
    return KeysLess<uint32_t>({{m_label, o.m_label}, {m_rootAddress, o.m_rootAddress}});
}

void EMulticastLDPLearnedLabelIPv4::Reset()
{
    ELDPLearnedLabelBase::Reset();
    m_rootAddress = 0;
    m_opaqueValues.Clear();
}

bool EMulticastLDPLearnedLabelIPv4::IsEqual(const ELDPLearnedLabelBase* other) const
{
    const auto* o = dynamic_cast<const EMulticastLDPLearnedLabelIPv4*>(other);
    return BaseEqual(other) && o != nullptr && m_rootAddress == o->m_rootAddress;
}
