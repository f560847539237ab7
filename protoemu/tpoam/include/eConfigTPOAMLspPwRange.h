// ConfigTPOAMLspPwRange: one range of MPLS-TP LSPs, pseudowires or
// pseudowires nested in an LSP range, all on one interface. Most numbers
// come as a start and a step: the n-th LSP or PW uses start + n * step, and
// tpoamd expands them. The range also records its place in linear
// protection (working/protect pairs) and, for nested pseudowires, the LSP
// range that carries them, as ID paths to sibling ranges.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eIEEFloat.h"
#include "eVPLSId.h"

namespace TPOAM {

// One object stands for a whole range, so it keeps starts, steps and counts and no state for a
// single LSP or PW. Fields with a getter but no setter can be changed only by the class's own
// members. Links to other ranges are held as paths, not pointers, and are looked up through
// FindSibling when needed, so a caller must be ready for null.
class ConfigTPOAMLspPwRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr uint32_t kVersion = 11;

    // Both enums are unscoped with a uint8_t base, so their values convert implicitly to the plain
    // uint8_t that the fields and setters use. The type therefore does not stop a number outside
    // the list from being passed.
    enum RangeType : uint8_t { kLspRange = 0, kPwRange = 1, kNestedPwRange = 2 };
    enum RangeRole : uint8_t { kRoleNone = 0, kRoleWorking = 1, kRoleProtect = 2 };

    static constexpr uint32_t kMaxCount = 20000;
    // MPLS reserves labels 0 to 15, so 16 is the first one free for ordinary use; the four label
    // starts default to it.
    static constexpr uint32_t kMinLabel = 16;
    // A label is 20 bits wide, so the largest is 1048575. The last label of a range has to fit as
    // well as the first: counting from 0, start 16, step 1 and 20000 LSPs end at 20015, but step
    // 100 would end at 16 + 19999 * 100 = 1999916.
    static constexpr uint32_t kMaxLabel = 0xFFFFF;
    // A MEP ID has 13 bits, fewer than the uint16_t that holds it. From start 1 with step 1, the
    // highest ID is reached at n = 8190, well before kMaxCount.
    static constexpr uint16_t kMaxMepId = 8191;
    // The traffic class field of an MPLS label entry has three bits.
    static constexpr uint8_t kMaxTrafficClass = 7;
    static constexpr size_t kMaxMegIdLength = 13;

    ConfigTPOAMLspPwRange();
    // Every field but the legacy text, which a copy leaves empty.
    ConfigTPOAMLspPwRange(const ConfigTPOAMLspPwRange& other);
    // Every field but the legacy text, which the target keeps.
    ConfigTPOAMLspPwRange& operator=(const ConfigTPOAMLspPwRange& other);
    ~ConfigTPOAMLspPwRange() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // Linking with sibling ranges of the same interface.
    void SetProtectRange(const EmProto_EComponentId& path);
    void SetServerLspRange(const EmProto_EComponentId& path);
    // Stores the path and nothing more: the role of this range and the sibling's own path stay as
    // they were, so the caller has to keep both ends of the pair in step.
    void SetWorkingRangePath(const EmProto_EComponentId& path) { m_workingRangePath = path; }
    // Only the linking rules set it; exposed for the rules of the sibling.
    void SetClientPwRangePath(const EmProto_EComponentId& path) { m_clientPwRangePath = path; }
    // The path getters return references to the fields, so a reference shows later changes and
    // must not outlive the range. Copy the path if the old value is needed after a setter runs.
    const EmProto_EComponentId& GetProtectRangePath() const { return m_protectRangePath; }
    const EmProto_EComponentId& GetWorkingRangePath() const { return m_workingRangePath; }
    const EmProto_EComponentId& GetServerLspRangePath() const { return m_serverLspRangePath; }
    const EmProto_EComponentId& GetClientPwRangePath() const { return m_clientPwRangePath; }
    // The sibling range whose local id ends the path; null when it names none.
    ConfigTPOAMLspPwRange* FindSibling(const EmProto_EComponentId& path) const;

    void SetRangeType(uint8_t type);
    uint8_t GetRangeType() const { return m_rangeType; }
    void SetRangeRole(uint8_t role);
    uint8_t GetRangeRole() const { return m_rangeRole; }
    void SetLspCount(uint32_t n);
    uint32_t GetLspCount() const { return m_lspCount; }
    void SetPwPerLsp(uint32_t n);
    uint32_t GetPwPerLsp() const { return m_pwPerLsp; }
    void SetMegId(const std::string& text);
    const std::string& GetMegId() const { return m_megId; }
    void SetMegLevel(uint8_t level);
    uint8_t GetMegLevel() const { return m_megLevel; }
    void SetProtectionType(uint8_t type) { m_protectionType = type; }
    uint8_t GetProtectionType() const { return m_protectionType; }

    void SetSourceAgiStart(const EmProto_eHal::EVPLSId& id);
    void SetSourceAgiStep(const EmProto_eHal::EVPLSId& id);
    void SetDestinationAgiStart(const EmProto_eHal::EVPLSId& id);
    void SetDestinationAgiStep(const EmProto_eHal::EVPLSId& id);
    const EmProto_eHal::EVPLSId& GetSourceAgiStart() const { return m_sourceAgiStart; }
    const EmProto_eHal::EVPLSId& GetSourceAgiStep() const { return m_sourceAgiStep; }
    const EmProto_eHal::EVPLSId& GetDestinationAgiStart() const { return m_destinationAgiStart; }
    const EmProto_eHal::EVPLSId& GetDestinationAgiStep() const { return m_destinationAgiStep; }

    void SetWideValuesAre64Bit(bool wide);
    bool GetWideValuesAre64Bit() const { return m_wideValuesAre64Bit; }
    // index 1 to 4
    void SetWideValue(int index, uint64_t value);
    uint64_t GetWideValue(int index) const;

    const EIEEFloat& GetCcCvRxInterval() const { return m_ccCvRxInterval; }
    void SetCcCvRxInterval(const EIEEFloat& v) { m_ccCvRxInterval = v; }
    const EIEEFloat& GetCcCvTxInterval() const { return m_ccCvTxInterval; }
    void SetCcCvTxInterval(const EIEEFloat& v) { m_ccCvTxInterval = v; }
    const std::string& GetLegacyText() const { return m_legacyText; }
    void SetLegacyText(const std::string& text) { m_legacyText = text; }

    // Plain values, read by the daemon messages.
    uint32_t GetLspOutLabelStart() const { return m_lspOutLabelStart; }
    uint32_t GetLspOutLabelStep() const { return m_lspOutLabelStep; }
    uint32_t GetLspInLabelStart() const { return m_lspInLabelStart; }
    uint32_t GetLspInLabelStep() const { return m_lspInLabelStep; }
    uint32_t GetPwOutLabelStart() const { return m_pwOutLabelStart; }
    uint32_t GetPwOutLabelStep() const { return m_pwOutLabelStep; }
    uint32_t GetPwOutLabelLspStep() const { return m_pwOutLabelLspStep; }
    uint32_t GetPwInLabelStart() const { return m_pwInLabelStart; }
    uint32_t GetPwInLabelStep() const { return m_pwInLabelStep; }
    uint32_t GetPwInLabelLspStep() const { return m_pwInLabelLspStep; }
    uint16_t GetLocalMepIdStart() const { return m_localMepIdStart; }
    uint16_t GetLocalMepIdStep() const { return m_localMepIdStep; }
    uint16_t GetPeerMepIdStart() const { return m_peerMepIdStart; }
    uint16_t GetPeerMepIdStep() const { return m_peerMepIdStep; }
    uint16_t GetSourceTunnelNumStart() const { return m_sourceTunnelNumStart; }
    uint16_t GetSourceTunnelNumStep() const { return m_sourceTunnelNumStep; }
    uint16_t GetDestinationTunnelNumStart() const { return m_destinationTunnelNumStart; }
    uint16_t GetDestinationTunnelNumStep() const { return m_destinationTunnelNumStep; }
    uint16_t GetSourceLspNumStart() const { return m_sourceLspNumStart; }
    uint16_t GetSourceLspNumStep() const { return m_sourceLspNumStep; }
    uint16_t GetDestinationLspNumStart() const { return m_destinationLspNumStart; }
    uint16_t GetDestinationLspNumStep() const { return m_destinationLspNumStep; }
    uint32_t GetSourceAcIdStart() const { return m_sourceAcIdStart; }
    uint32_t GetSourceAcIdStep() const { return m_sourceAcIdStep; }
    uint32_t GetDestinationAcIdStart() const { return m_destinationAcIdStart; }
    uint32_t GetDestinationAcIdStep() const { return m_destinationAcIdStep; }
    uint32_t GetSourceGlobalId() const { return m_sourceGlobalId; }
    uint32_t GetDestinationGlobalId() const { return m_destinationGlobalId; }
    uint32_t GetSourceNodeId() const { return m_sourceNodeId; }
    uint32_t GetDestinationNodeId() const { return m_destinationNodeId; }
    uint32_t GetMegIdStep() const { return m_megIdStep; }
    uint8_t GetCcCvType() const { return m_ccCvType; }
    uint8_t GetAttribute143() const { return m_attribute143; }
    uint8_t GetAttribute144() const { return m_attribute144; }
    uint8_t GetAlarmStyle() const { return m_alarmStyle; }
    uint8_t GetAttribute164() const { return m_attribute164; }
    uint8_t GetAttribute165() const { return m_attribute165; }
    uint8_t GetCcCvTrafficClass() const { return m_ccCvTrafficClass; }
    uint8_t GetPscTrafficClass() const { return m_pscTrafficClass; }
    uint32_t GetWaitToRestoreTime() const { return m_waitToRestoreTime; }
    bool GetRevertive() const { return m_revertive; }
    uint8_t GetPwStatusTrafficClass() const { return m_pwStatusTrafficClass; }
    uint8_t GetAttribute174() const { return m_attribute174; }
    uint8_t GetDmTrafficClass() const { return m_dmTrafficClass; }
    uint8_t GetAttribute176() const { return m_attribute176; }
    uint8_t GetLmTrafficClass() const { return m_lmTrafficClass; }
    uint16_t GetPwStatusRefreshInterval() const { return m_pwStatusRefreshInterval; }
    const EmProto_EBlob& GetAttribute103() const { return m_attribute103; }
    const EmProto_EBlob& GetAttribute155() const { return m_attribute155; }

private:
    // A new field must be added to the copying as well. Otherwise a copied range would hold the
    // field's default, and an assigned one would keep its previous value, with no error in either
    // case.
    void CopyFields(const ConfigTPOAMLspPwRange& other);
    uint64_t ReduceWide(uint64_t value) const;
    // The LSP count that a server LSP range offers its nested PW range.
    uint32_t ServedLspCount() const;
    // Whether nesting this range in `server` keeps the protection pair
    // consistent.
    bool NestingAllowed(const ConfigTPOAMLspPwRange& server) const;
    bool EditField(uint32_t id, EmProto_EArchive& ar);

    // Paths alternate list ids and local ids: 101, 1, 102, 2, 103, 3 names range 3 of interface 2
    // of router 1. FindSibling goes by the last id, here 3, among the ranges of this interface.
    EmProto_EComponentId m_protectRangePath;
    EmProto_EComponentId m_workingRangePath;
    EmProto_EBlob m_attribute103;
    uint32_t m_sourceAcIdStart = 1;
    uint32_t m_destinationGlobalId = 1;
    uint32_t m_destinationNodeId = 2;
    uint32_t m_destinationAcIdStart = 1;
    EmProto_eHal::EVPLSId m_sourceAgiStart;
    EmProto_eHal::EVPLSId m_sourceAgiStep;
    EmProto_eHal::EVPLSId m_destinationAgiStart;
    EmProto_eHal::EVPLSId m_destinationAgiStep;
    uint8_t m_rangeType = kLspRange;
    uint8_t m_rangeRole = kRoleNone;
    uint32_t m_lspCount = 1;
    // Zero suits the default type, an LSP range, which describes LSPs without any pseudowires.
    uint32_t m_pwPerLsp = 0;
    uint32_t m_lspOutLabelStart = 16;
    uint32_t m_lspInLabelStart = 16;
    uint32_t m_pwOutLabelStart = 16;
    uint32_t m_pwInLabelStart = 16;
    // Tunnel and LSP numbers are 16 bits wide, so long ranges leave room for small steps only:
    // from start 1, 20000 entries with step 3 end at 59998, while step 4 would reach 79997, beyond
    // 65535.
    uint16_t m_sourceTunnelNumStart = 1;
    uint16_t m_sourceLspNumStart = 1;
    uint16_t m_destinationTunnelNumStart = 1;
    uint16_t m_destinationLspNumStart = 1;
    // The two intervals have no initialiser here, so their first values come from EIEEFloat's
    // default constructor or from this class's constructors.
    EIEEFloat m_ccCvRxInterval;
    EIEEFloat m_ccCvTxInterval;
    uint8_t m_ccCvType = 0;
    std::string m_megId = "Orva-0001";
    uint8_t m_megLevel = 7;
    uint16_t m_localMepIdStart = 1;
    uint32_t m_sourceGlobalId = 1;
    uint32_t m_sourceNodeId = 1;
    // One above the local start, and both steps are 1, so the two ends always differ by default: n
    // = 3 gives local 4 and peer 5.
    uint16_t m_peerMepIdStart = 2;
    uint8_t m_protectionType = 2;
    std::string m_legacyText;  // archived only
    uint8_t m_attribute143 = 1;
    uint8_t m_attribute144 = 0;
    uint32_t m_lspOutLabelStep = 1;
    uint32_t m_lspInLabelStep = 1;
    uint32_t m_pwOutLabelStep = 1;
    uint32_t m_pwInLabelStep = 1;
    // A second step beside m_pwOutLabelStep. At 0 it adds nothing to a label, however many LSPs
    // the range has.
    uint32_t m_pwOutLabelLspStep = 0;
    uint32_t m_pwInLabelLspStep = 0;
    uint32_t m_megIdStep = 1;
    uint16_t m_localMepIdStep = 1;
    uint16_t m_sourceTunnelNumStep = 1;
    uint16_t m_sourceLspNumStep = 1;
    EmProto_EBlob m_attribute155;
    uint32_t m_sourceAcIdStep = 1;
    uint16_t m_peerMepIdStep = 1;
    uint16_t m_destinationTunnelNumStep = 1;
    uint16_t m_destinationLspNumStep = 1;
    uint32_t m_destinationAcIdStep = 1;
    // This field has no getter, nor do attributes 166, 168, 172 and 184, so other classes cannot
    // read them here. They still belong to the state that a copy carries over.
    uint8_t m_attribute162 = 0;
    uint8_t m_alarmStyle = 0;
    uint8_t m_attribute164 = 0;
    uint8_t m_attribute165 = 0;
    uint8_t m_attribute166 = 0;
    uint8_t m_ccCvTrafficClass = 7;
    uint8_t m_pscTrafficClass = 7;
    // In linear protection this delay matters only in revertive mode, which m_revertive turns on
    // by default.
    uint32_t m_waitToRestoreTime = 300;
    bool m_attribute168 = false;
    bool m_revertive = true;
    uint8_t m_attribute172 = 7;
    uint8_t m_pwStatusTrafficClass = 7;
    uint8_t m_attribute174 = 7;
    uint8_t m_dmTrafficClass = 7;
    uint8_t m_attribute176 = 0;
    uint8_t m_lmTrafficClass = 7;
    bool m_wideValuesAre64Bit = false;
    // Storage is 64 bits wide whatever m_wideValuesAre64Bit says, and the initial 1s fit either
    // width. Callers count these from 1, so index 4 means the last element.
    uint64_t m_wideValue[4] = {1, 1, 1, 1};
    uint16_t m_pwStatusRefreshInterval = 600;
    bool m_attribute184 = false;
    // The two ends of one nesting: the nested PW range names its LSP range here, and the LSP range
    // names the PW range in m_clientPwRangePath. Having a single client path, an LSP range can
    // record only one nested range at a time. Changing one end alone would leave the two ranges
    // disagreeing.
    EmProto_EComponentId m_serverLspRangePath;
    EmProto_EComponentId m_clientPwRangePath;
};

}  // namespace TPOAM
