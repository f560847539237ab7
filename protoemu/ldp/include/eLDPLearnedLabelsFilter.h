// ELDPLearnedLabelsFilter: which learned labels pass, by the peer they came
// from, their label, the FEC prefix of an IPv4 label, the group ID, VC type,
// VC ID and description of a pseudowire label and the root of a P2MP
// label. Every test has its flag, all of them under the master flag. A plain
// value: every LDP interface holds one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "eConfigFields.h"
#include "eTlvRecord.h"

class EmProto_EArchive;
class ELDPLearnedLabelBase;
class ELDPLearnedLabelIPv4;
class ELDPLearnedLabelMartini;
class EMulticastLDPLearnedLabelIPv4;

namespace LDPConfig {
template <class R>
struct TlvItem;
}

class ELDPLearnedLabelsFilter {
public:
    static constexpr int kVersion = 2;
    // How a record's prefix length is tested against FECMask.
    enum MaskMatch : int32_t { kMaskEqual = 0, kMaskAtLeast = 1 };

    ELDPLearnedLabelsFilter() = default;
    // Every member but the two netmasks, which a copy starts at 0.
    ELDPLearnedLabelsFilter(const ELDPLearnedLabelsFilter& other) { Fields().Assign(*this, other); }
    // Every member but the two netmasks, which keep their values.
    ELDPLearnedLabelsFilter& operator=(const ELDPLearnedLabelsFilter& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    void Swap(ELDPLearnedLabelsFilter& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }

    // The netmasks of PeerMask and FECMask leading bits (more than 32: all
    // of them).
    void UpdateNetmasks();

    // Each passes every record while the filter is off.
    bool MatchesPeer(uint32_t peer, const ELDPLearnedLabelBase& record) const;
    bool MatchesIPv4(uint32_t peer, const ELDPLearnedLabelIPv4& record) const;
    bool MatchesMartini(uint32_t peer, const ELDPLearnedLabelMartini& record) const;
    bool MatchesMulticast(uint32_t peer, const EMulticastLDPLearnedLabelIPv4& record) const;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets, then versions 1 and 2.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ELDPLearnedLabelsFilter>& Fields();

    // The host form: a group under "LDPInterface" of the items that have
    // one (the netmasks and the root test have none).
    void WriteTlv(EmProto_TlvBuffer& out) const;
    // A default filter with the group's items applied.
    static ELDPLearnedLabelsFilter FromTlv(ETlvRecordReader& group);

    uint32_t GetPeerAddress() const { return m_peerAddress; }
    void SetPeerAddress(uint32_t v) { m_peerAddress = v; }
    uint32_t GetPeerMask() const { return m_peerMask; }
    void SetPeerMask(uint32_t v) { m_peerMask = v; }
    uint32_t GetFECAddress() const { return m_fecAddress; }
    void SetFECAddress(uint32_t v) { m_fecAddress = v; }
    uint32_t GetFECMask() const { return m_fecMask; }
    void SetFECMask(uint32_t v) { m_fecMask = v; }
    int32_t GetFECMaskMatch() const { return m_fecMaskMatch; }
    void SetFECMaskMatch(int32_t v) { m_fecMaskMatch = v; }
    uint32_t GetLabel() const { return m_label; }
    void SetLabel(uint32_t v) { m_label = v; }
    uint32_t GetGroupID() const { return m_groupId; }
    void SetGroupID(uint32_t v) { m_groupId = v; }
    uint32_t GetVCType() const { return m_vcType; }
    void SetVCType(uint32_t v) { m_vcType = v; }
    uint32_t GetVCID() const { return m_vcId; }
    void SetVCID(uint32_t v) { m_vcId = v; }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& v) { m_description = v; }
    uint32_t GetRootAddress() const { return m_rootAddress; }
    void SetRootAddress(uint32_t v) { m_rootAddress = v; }
    uint32_t GetPeerNetmask() const { return m_peerNetmask; }
    uint32_t GetFECNetmask() const { return m_fecNetmask; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    bool GetFilterPeerAddress() const { return m_filterPeerAddress; }
    void SetFilterPeerAddress(bool v) { m_filterPeerAddress = v; }
    bool GetFilterPeerMask() const { return m_filterPeerMask; }
    void SetFilterPeerMask(bool v) { m_filterPeerMask = v; }
    bool GetFilterFECAddress() const { return m_filterFecAddress; }
    void SetFilterFECAddress(bool v) { m_filterFecAddress = v; }
    bool GetFilterFECMask() const { return m_filterFecMask; }
    void SetFilterFECMask(bool v) { m_filterFecMask = v; }
    bool GetFilterLabel() const { return m_filterLabel; }
    void SetFilterLabel(bool v) { m_filterLabel = v; }
    bool GetFilterGroupID() const { return m_filterGroupId; }
    void SetFilterGroupID(bool v) { m_filterGroupId = v; }
    bool GetFilterVCType() const { return m_filterVcType; }
    void SetFilterVCType(bool v) { m_filterVcType = v; }
    bool GetFilterVCID() const { return m_filterVcId; }
    void SetFilterVCID(bool v) { m_filterVcId = v; }
    bool GetFilterDescription() const { return m_filterDescription; }
    void SetFilterDescription(bool v) { m_filterDescription = v; }
    bool GetFilterRootAddress() const { return m_filterRootAddress; }
    void SetFilterRootAddress(bool v) { m_filterRootAddress = v; }

private:
    static std::span<const LDPConfig::TlvItem<ELDPLearnedLabelsFilter>> TlvItems();
    // The prefix-length test of MatchesIPv4.
    bool MatchesPrefixLength(uint32_t prefixLength) const;

    // Addresses are IPv4 host-order numbers (a.b.c.d is a<<24 | ... | d).
    uint32_t m_peerAddress = 0;
    uint32_t m_peerMask = 24;
    uint32_t m_fecAddress = 0;
    uint32_t m_fecMask = 24;
    int32_t m_fecMaskMatch = kMaskAtLeast;
    uint32_t m_label = 0;
    uint32_t m_groupId = 0;
    uint32_t m_vcType = 1;
    uint32_t m_vcId = 0;
    std::string m_description;
    uint32_t m_peerNetmask = 0;  // derived from m_peerMask by UpdateNetmasks
    uint32_t m_fecNetmask = 0;   // derived from m_fecMask
    uint32_t m_rootAddress = 0;
    bool m_enabled = false;
    bool m_filterPeerAddress = false;
    bool m_filterPeerMask = false;
    bool m_filterFecAddress = false;
    bool m_filterFecMask = false;
    bool m_filterLabel = false;
    bool m_filterGroupId = false;
    bool m_filterVcType = false;
    bool m_filterVcId = false;
    bool m_filterDescription = false;
    bool m_filterRootAddress = false;
};
