#include "eVPNConfigL2VCMultiSegment.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNPwTypes.h"
#include "eVPNConfigTree.h"

namespace EVPN {

ConfigL2VCMultiSegment::ConfigL2VCMultiSegment()
{
    // The default VPLS id (100:1) in its 8-byte extended-community form, and
    // 1.1.1.1 and 1.1.1.2 as the individual identifiers.
    m_tlvs[kAgi] = {1, 8, "000A006400000001"};
    m_tlvs[kSaii] = {1, 4, "01010101"};
    m_tlvs[kTaii] = {1, 4, "01010102"};
}

const EmProto_eHal::ConfigFields<ConfigL2VCMultiSegment>& ConfigL2VCMultiSegment::Fields()
{
    using R = ConfigL2VCMultiSegment;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigL2VCMultiSegment::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    // The identifiers and the text are read through their setters: a value
    // longer than twice its length would not fit the TLV it is sent in. An
    // identifier's type and length are read as 8-bit values first.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_vcId>("vcId").Archived(1).Edit(kFieldVcId).Clamp(kVcIdRule),
        F::Member<&R::m_tlvs>("tlvs").Unlisted(),
        F::View<&R::GetTlvType, &R::SetTlvType, kAgi>("agiType").Archived(1).Edit(kFieldAgiType).Clamp(kTlvOctet),
        F::View<&R::GetTlvLength, &R::SetTlvLength, kAgi>("agiLength")
            .Archived(1)
            .Edit(kFieldAgiLength)
            .Clamp(kTlvOctet),
        F::View<&R::GetTlvValue, &R::SetTlvValue, kAgi>("agiValue").Archived(1).Edit(kFieldAgiValue),
        F::View<&R::GetTlvType, &R::SetTlvType, kSaii>("saiiType").Archived(1).Edit(kFieldSaiiType).Clamp(kTlvOctet),
        F::View<&R::GetTlvLength, &R::SetTlvLength, kSaii>("saiiLength")
            .Archived(1)
            .Edit(kFieldSaiiLength)
            .Clamp(kTlvOctet),
        F::View<&R::GetTlvValue, &R::SetTlvValue, kSaii>("saiiValue").Archived(1).Edit(kFieldSaiiValue),
        F::View<&R::GetTlvType, &R::SetTlvType, kTaii>("taiiType").Archived(1).Edit(kFieldTaiiType).Clamp(kTlvOctet),
        F::View<&R::GetTlvLength, &R::SetTlvLength, kTaii>("taiiLength")
            .Archived(1)
            .Edit(kFieldTaiiLength)
            .Clamp(kTlvOctet),
        F::View<&R::GetTlvValue, &R::SetTlvValue, kTaii>("taiiValue").Archived(1).Edit(kFieldTaiiValue),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_addressFamily>("addressFamily").Archived(1).Edit(kFieldAddressFamily),
        // An edit keeps the low 8 bits of the value.
        F::Member<&R::m_fecType>("fecType").Archived(1).Edit(kFieldFecType),
        F::Member<&R::m_segmentFlags>("segmentFlags").Archived(1),
        F::Member<&R::m_segmentText>("segmentText")
            .Setter<&R::SetSegmentText>()
            .Archived(1)
            .ReadThroughSetter()
            .Edit(kFieldSegmentText),
        F::View<&R::GetSegmentFlag, &R::SetSegmentFlag, kSegmentFlag1>("flag1").Edit(kFieldFlag1),
        F::View<&R::GetSegmentFlag, &R::SetSegmentFlag, kSegmentFlag13>("flag13").Edit(kFieldFlag13),
        F::View<&R::GetSegmentFlag, &R::SetSegmentFlag, kSegmentFlag15>("flag15").Edit(kFieldFlag15),
        F::View<&R::GetSegmentFlag, &R::SetSegmentFlag, kSegmentFlag18>("flag18").Edit(kFieldFlag18),
        F::View<&R::GetSegmentFlag, &R::SetSegmentFlag, kSegmentFlag19>("flag19").Edit(kFieldFlag19),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigL2VCMultiSegment::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2VCMultiSegment::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

void ConfigL2VCMultiSegment::SetTlvType(unsigned which, uint32_t type)
{
    m_tlvs[Index(which)].type = static_cast<uint8_t>(kTlvOctet(type));
}

void ConfigL2VCMultiSegment::SetTlvLength(unsigned which, uint32_t length)
{
    TlvItem& tlv = m_tlvs[Index(which)];
    tlv.length = static_cast<uint8_t>(kTlvOctet(length));
    if (tlv.value.size() > 2u * tlv.length) tlv.value.resize(2u * tlv.length);
}

void ConfigL2VCMultiSegment::SetTlvValue(unsigned which, const std::string& value)
{
    TlvItem& tlv = m_tlvs[Index(which)];
    tlv.value = value.substr(0, 2u * tlv.length);
}

void ConfigL2VCMultiSegment::SetSegmentFlag(SegmentFlag flag, bool on)
{
    m_segmentFlags = static_cast<uint8_t>(on ? (m_segmentFlags | flag) : (m_segmentFlags & ~flag));
}

void ConfigL2VCMultiSegment::SetSegmentText(const std::string& text)
{
    m_segmentText = text.substr(0, kMaxSegmentText);
}

bool ConfigL2VCMultiSegment::IsFieldApplicable(uint32_t field) const
{
    if (field == kFieldVcId) return m_fecType == kFecPwId;
    if (field >= kFieldAgiType && field <= kFieldTaiiValue) return m_fecType == kFecGeneralizedPwId;
    return true;
}

}  // namespace EVPN
