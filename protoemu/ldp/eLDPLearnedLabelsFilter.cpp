#include "eLDPLearnedLabelsFilter.h"

#include "eArchive.h"
#include "eCompareText.h"
#include "eIPMaskedAddress.h"
#include "eLDPLearnedLabel.h"
#include "eLDPTlvForm.h"

namespace {

uint32_t NetmaskOf(uint32_t length)
{
    EmProto_EIPMaskedAddress masked;
    masked.SetPrefixLength(length);
    return masked.GetMaskAsUInt32();
}

}  // namespace

const EmProto_eHal::ConfigFields<ELDPLearnedLabelsFilter>& ELDPLearnedLabelsFilter::Fields()
{
    using R = ELDPLearnedLabelsFilter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPLearnedLabelsFilter::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_rootAddress>("RootAddress").Archived(2),
        F::Member<&R::m_filterRootAddress>("FilterRootAddress").Archived(2),
        F::Member<&R::m_enabled>("Enabled").Archived(1),
        F::Member<&R::m_filterPeerAddress>("FilterPeerAddress").Archived(1),
        F::Member<&R::m_filterPeerMask>("FilterPeerMask").Archived(1),
        F::Member<&R::m_filterFecAddress>("FilterFECAddress").Archived(1),
        F::Member<&R::m_filterFecMask>("FilterFECMask").Archived(1),
        F::Member<&R::m_peerAddress>("PeerAddress").Archived(1),
        F::Member<&R::m_peerMask>("PeerMask").Archived(1),
        F::Member<&R::m_fecAddress>("FECAddress").Archived(1),
        F::Member<&R::m_fecMask>("FECMask").Archived(1),
        // Written signed, read as an unsigned token.
        F::Member<&R::m_fecMaskMatch>("FECMaskMatch")
            .Archived(1)
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.m_fecMaskMatch; },
                     [](R& r, EmProto_EArchive& ar) { r.m_fecMaskMatch = static_cast<int32_t>(ar.GetUnsigned()); }),
        F::Member<&R::m_peerNetmask>("PeerNetmask").Archived(1).NotCopied(),
        F::Member<&R::m_fecNetmask>("FECNetmask").Archived(1).NotCopied(),
        F::Member<&R::m_filterLabel>("FilterLabel").Archived(1),
        F::Member<&R::m_filterGroupId>("FilterGroupID").Archived(1),
        F::Member<&R::m_filterVcType>("FilterVCType").Archived(1),
        F::Member<&R::m_filterVcId>("FilterVCID").Archived(1),
        F::Member<&R::m_filterDescription>("FilterDescription").Archived(1),
        F::Member<&R::m_label>("Label").Archived(1),
        F::Member<&R::m_groupId>("GroupID").Archived(1),
        F::Member<&R::m_vcType>("VCType").Archived(1),
        F::Member<&R::m_vcId>("VCID").Archived(1),
        F::Member<&R::m_description>("Description").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ELDPLearnedLabelsFilter::UpdateNetmasks()
{
    m_peerNetmask = NetmaskOf(m_peerMask);
    m_fecNetmask = NetmaskOf(m_fecMask);
}

bool ELDPLearnedLabelsFilter::MatchesPeer(uint32_t peer, const ELDPLearnedLabelBase& record) const
{
    if (!m_enabled) return true;
    if (m_filterPeerAddress) {
        const uint32_t mask = m_filterPeerMask ? m_peerNetmask : 0xFFFFFFFFu;
        if ((m_peerAddress & mask) != (peer & mask)) return false;
    }
    return !m_filterLabel || record.GetLabel() == m_label;
}

bool ELDPLearnedLabelsFilter::MatchesPrefixLength(uint32_t prefixLength) const
{
    switch (m_fecMaskMatch) {
    case kMaskEqual: return prefixLength == m_fecMask;
    case kMaskAtLeast: return prefixLength >= m_fecMask;
    default: return true;
    }
}

bool ELDPLearnedLabelsFilter::MatchesIPv4(uint32_t peer, const ELDPLearnedLabelIPv4& record) const
{
    if (!m_enabled) return true;
    if (!MatchesPeer(peer, record)) return false;
    if (m_filterFecAddress && !m_filterFecMask) return record.GetFec() == m_fecAddress;
    if (m_filterFecAddress && (record.GetFec() & m_fecNetmask) != (m_fecAddress & m_fecNetmask)) return false;
    return !m_filterFecMask || MatchesPrefixLength(record.GetPrefixLength());
}

bool ELDPLearnedLabelsFilter::MatchesMartini(uint32_t peer, const ELDPLearnedLabelMartini& record) const
{
    if (!m_enabled) return true;
    if (!MatchesPeer(peer, record)) return false;
    if (m_filterGroupId && record.GetGroupId() != m_groupId) return false;
    if (m_filterVcType && record.GetVcType() != m_vcType) return false;
    if (m_filterVcId && record.GetVcId() != m_vcId) return false;
    if (m_filterDescription) {
        const std::string& text = record.GetDescription();
        if (text.size() != m_description.size() || CompareTextNoCase(m_description.c_str(), text.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

bool ELDPLearnedLabelsFilter::MatchesMulticast(uint32_t peer, const EMulticastLDPLearnedLabelIPv4& record) const
{
    if (!m_enabled) return true;
    if (!MatchesPeer(peer, record)) return false;
    return !m_filterRootAddress || record.GetRootAddress() == m_rootAddress;
}

void ELDPLearnedLabelsFilter::WriteTlv(EmProto_TlvBuffer& out) const
{
    ETlvRecordWriter group(out, LDPConfig::TlvKeyId("LDPInterface"));
    LDPConfig::WriteTlvItems(out, *this, TlvItems());
}

ELDPLearnedLabelsFilter ELDPLearnedLabelsFilter::FromTlv(ETlvRecordReader& group)
{
    ELDPLearnedLabelsFilter filter;
    LDPConfig::ReadTlvItems(group, filter, TlvItems());
    return filter;
}

std::span<const LDPConfig::TlvItem<ELDPLearnedLabelsFilter>> ELDPLearnedLabelsFilter::TlvItems()
{
    using R = ELDPLearnedLabelsFilter;
    using T = LDPConfig::TlvRows<R>;
    static constexpr LDPConfig::TlvItem<R> kItems[] = {
        T::Number<&R::m_enabled>("Enabled"),
        T::Number<&R::m_filterPeerAddress>("FilterPeerAddress"),
        T::Number<&R::m_filterPeerMask>("FilterPeerMask"),
        T::Number<&R::m_peerAddress>("PeerAddress"),
        T::Number<&R::m_peerMask>("PeerMask"),
        T::Number<&R::m_filterFecAddress>("FilterFECAddress"),
        T::Number<&R::m_filterFecMask>("FilterFECMask"),
        T::Number<&R::m_fecAddress>("FECAddress"),
        T::Number<&R::m_fecMask>("FECMask"),
        T::Number<&R::m_fecMaskMatch>("FECMaskMatch"),
        T::Number<&R::m_filterLabel>("FilterLabel"),
        T::Number<&R::m_filterGroupId>("FilterGroupID"),
        T::Number<&R::m_filterVcType>("FilterVCType"),
        T::Number<&R::m_filterVcId>("FilterVCID"),
        T::Number<&R::m_filterDescription>("FilterDescription"),
        T::Number<&R::m_label>("Label"),
        T::Number<&R::m_groupId>("GroupID"),
        T::Number<&R::m_vcType>("VCType"),
        T::Number<&R::m_vcId>("VCID"),
        T::Text<&R::m_description>("Description"),
    };
    return kItems;
}
