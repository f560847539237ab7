// EOSPFRouter: an emulated OSPFv2 router: router ID, behaviour switches and
// timers, graceful restart (RFC 3623), segment routing (RFC 8665) and BIER
// (RFC 8444) advertisements, and its child lists: interfaces, route ranges,
// user LSA groups (list index 3) and BIER sub-domains (list index 26).
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigFields.h"
#include "eOSPFConfigRows.h"
#include "eLSRouter.h"
#include "eOSPFBierSubDomain.h"
#include "eOSPFUserLSA.h"
#include "eUniqueIDMapComponent.h"

class EOSPFRouter : public ELSRouter {
public:
    static constexpr int kVersion = 0x110100F;
    static constexpr uint32_t kUserLSAGroupList = 3;
    static constexpr uint32_t kBierSubDomainList = 26;
    static constexpr unsigned char kNoRouterId[4] = {0, 0, 0, 0};

    // A block of labels (RFC 8665 section 3.2).
    struct LabelRange {
        uint32_t first = 0;   // first label
        uint32_t second = 0;  // range size
        bool operator==(const LabelRange& other) const = default;
    };
    // The edit rules the setters share.
    static constexpr EmProto_eHal::FieldClamp kAtLeastOne{.zero = 1};
    static constexpr EmProto_eHal::FieldClamp kFloodBurstGapRule{.max = 60000, .zero = 1};
    static constexpr EmProto_eHal::FieldClamp kRefreshTimeRule{.min = 5};
    using GroupMap = EmProto_eHal::EUniqueIDMapComponent2<EOSPFUserLSAGroup>;
    using BierMap = EmProto_eHal::EUniqueIDMapComponent2<EOSPFBierSubDomain>;

    enum Field : uint32_t {
        kFieldRouterId = 4,
        kFieldGenerateRouterLSA = 5,
        kFieldLSAMaxAge = 6,
        kFieldMaxLSAsPerUpdate = 7,
        kFieldDiscardLearned = 8,
        kFieldGracefulRestart = 9,
        kFieldRebuildAdj = 10,
        kFieldRFC3623 = 11,
        kFieldStrictLSAChecking = 12,
        kFieldReasonSoftRestart = 13,
        kFieldReasonSoftReload = 14,
        kFieldReasonRedundant = 15,
        kFieldReasonUnknown = 16,
        kFieldTrafficGroup = 17,
        kFieldMaxFloodPerBurst = 20,
        kFieldFloodBurstGap = 21,
        kFieldRetransmissionsPerBurst = 22,
        kFieldRetransmissionBurstGap = 23,
        kFieldRetransmitTime = 24,
        kFieldRefreshTime = 25,
    };

    EOSPFRouter();
    EOSPFRouter(const EOSPFRouter& other);
    explicit EOSPFRouter(const ELSRouter& other);
    ~EOSPFRouter() override = default;

    EOSPF_CONFIG_LEVEL_MEMBERS(EOSPFRouter, ELSRouter, ELSRouter);
    // Versions 0x1101001 to 0x110100F, after a reset.
    void SerializeIn(EmProto_EArchive& ar) override { Level::Read(*this, ar); }

    const EmProto_EBlob& GetRouterId() const { return m_routerId; }
    // Exactly 4 octets: the last ones of a longer blob, zeros in front of a
    // shorter one.
    void SetRouterId(const EmProto_EBlob& id);
    int32_t GetLSAMaxAgeMinutes() const { return m_lsaMaxAge; }
    void SetLSAMaxAgeMinutes(int32_t minutes) { m_lsaMaxAge = minutes; }
    int32_t GetMaxLSAsPerUpdatePacket() const { return m_maxLSAsPerUpdate; }
    void SetMaxLSAsPerUpdatePacket(int32_t count) { m_maxLSAsPerUpdate = count; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroup; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroup = id; }
    bool IsRouterABR() const { return m_abr; }
    void SetRouterABR(bool on) { m_abr = on; }
    bool IsRouterASBR() const { return m_asbr; }
    void SetRouterASBR(bool on) { m_asbr = on; }
    bool GetGenerateRouterLSA() const { return m_generateRouterLSA; }
    void SetGenerateRouterLSA(bool on) { m_generateRouterLSA = on; }
    bool GetDiscardLearnedLSAs() const { return m_discardLearned; }
    void SetDiscardLearnedLSAs(bool on);
    bool GetLearnedInfoFlag() const { return m_learnedInfoFlag; }
    void SetLearnedInfoFlag(bool on) { m_learnedInfoFlag = on; }
    bool GetReceivedLSAFlag() const { return m_receivedLSAFlag; }
    void SetReceivedLSAFlag(bool on) { m_receivedLSAFlag = on; }
    bool GetGracefulRestart() const { return m_gracefulRestart; }
    void SetGracefulRestart(bool on);
    bool GetRebuildAdjForLSDBChange() const { return m_rebuildAdj; }
    void SetRebuildAdjForLSDBChange(bool on);
    bool GetSupportForRFC3623() const { return m_rfc3623; }
    void SetSupportForRFC3623(bool on) { m_rfc3623 = on; }
    bool GetStrictLSAChecking() const { return m_strictLSAChecking; }
    void SetStrictLSAChecking(bool on) { m_strictLSAChecking = on; }
    uint8_t GetRestartOptions() const { return m_restartOptions; }
    void SetRestartOption(bool on, uint8_t mask);
    // Restart reasons accepted for helping (RFC 3623 appendix A).
    bool GetReasonUnknown() const { return (m_restartOptions & 0x01) != 0; }
    bool GetReasonSoftRestart() const { return (m_restartOptions & 0x02) != 0; }
    bool GetReasonSoftReloadUpgrade() const { return (m_restartOptions & 0x04) != 0; }
    bool GetReasonRedundantProcessor() const { return (m_restartOptions & 0x08) != 0; }
    void SetReasonUnknown(bool on) { SetRestartOption(on, 0x01); }
    void SetReasonSoftRestart(bool on) { SetRestartOption(on, 0x02); }
    void SetReasonSoftReloadUpgrade(bool on) { SetRestartOption(on, 0x04); }
    void SetReasonRedundantProcessor(bool on) { SetRestartOption(on, 0x08); }
    uint32_t GetMaxFloodLSUpdatesPerBurst() const { return m_maxFloodPerBurst; }
    void SetMaxFloodLSUpdatesPerBurst(uint32_t n) { m_maxFloodPerBurst = kAtLeastOne(n); }
    uint32_t GetInterFloodLSUpdateBurstGap() const { return m_floodBurstGap; }
    void SetInterFloodLSUpdateBurstGap(uint32_t ms) { m_floodBurstGap = kFloodBurstGapRule(ms); }
    uint32_t GetLSARetransmitTime() const { return m_retransmitTime; }
    void SetLSARetransmitTime(uint32_t s) { m_retransmitTime = kAtLeastOne(s); }
    uint32_t GetLSARefreshTime() const { return m_refreshTime; }
    void SetLSARefreshTime(uint32_t s) { m_refreshTime = kRefreshTimeRule(s); }
    // Read-only pseudo-settings.
    uint32_t GetMaxLSUpdateRetransmissionsPerBurst() const { return 0; }
    void SetMaxLSUpdateRetransmissionsPerBurst(uint32_t) {}
    uint32_t GetInterLSUpdateRetransmissionBurstGap() const { return 0; }
    void SetInterLSUpdateRetransmissionBurstGap(uint32_t) {}
    uint32_t GetNodeSidValue() const { return NodeSidValue; }
    void SetNodeSidValue(uint32_t value) { NodeSidValue = value > 0xFFFFF ? 0xFFFFF : value; }
    uint8_t GetFirstSrAlgorithm() const { return SrAlgorithms.empty() ? 0 : SrAlgorithms.front(); }

    // Segment routing and BIER; only whole-router archives change them.
    bool SegmentRoutingEnabled = false;
    bool AdvertiseNodeSid = false;
    uint32_t NodeSidValue = 0;
    std::vector<uint8_t> SrAlgorithms;
    uint8_t NodeSidAlgorithm = 0;
    bool NodeSidFlagNP = false, NodeSidFlagM = false, NodeSidFlagE = false, NodeSidFlagV = false,
         NodeSidFlagL = false;
    std::vector<LabelRange> SrgbRanges;
    std::vector<LabelRange> SrlbRanges;
    bool AdvertiseSrmsPreference = false;
    uint32_t SrmsPreference = 0;
    bool BierEnabled = false;
    uint32_t BierPrefixAddress = 0;
    uint32_t BierPrefixLength = 0;
    bool BierPrefixAttachFlag = false;
    bool BierPrefixNodeFlag = false;

    GroupMap& GetUserLSAGroups() { return m_groups; }
    const GroupMap& GetUserLSAGroups() const { return m_groups; }
    EOSPFUserLSAGroup* GetUserLSAGroup(uint32_t id) { return m_groups.GetByID(id); }
    uint32_t AddUserLSAGroup(const EOSPFUserLSAGroup& group);
    bool EraseUserLSAGroup(uint32_t id) { return m_groups.EraseByID(id); }
    bool ModifyUserLSAGroup(uint32_t id, const EOSPFUserLSAGroup& group) { return m_groups.ModifyByID(id, group); }
    BierMap& GetBierSubDomains() { return m_bier; }
    const BierMap& GetBierSubDomains() const { return m_bier; }
    EOSPFBierSubDomain* GetBierSubDomain(uint32_t id) { return m_bier.GetByID(id); }
    uint32_t AddBierSubDomain(const EOSPFBierSubDomain& domain);
    bool EraseBierSubDomain(uint32_t id) { return m_bier.EraseByID(id); }
    bool ModifyBierSubDomain(uint32_t id, const EOSPFBierSubDomain& domain) { return m_bier.ModifyByID(id, domain); }
    void CollectUserLSAGroupIds(EmProto_EMultiComponentId& out) const;

    // One field edit on every router of the list; the value is read once.
    static bool ApplyEdit(const std::vector<EOSPFRouter*>& routers, const std::vector<uint32_t>& path,
                          EmProto_EArchive& ar);

private:
    static bool HasSegmentRouting(const EOSPFRouter& r) { return r.SegmentRoutingEnabled; }

    EmProto_EBlob m_routerId = EmProto_EBlob(kNoRouterId, sizeof kNoRouterId);  // 4 octets, network order
    GroupMap m_groups;  // parent: this router
    int32_t m_lsaMaxAge = 60;
    int32_t m_maxLSAsPerUpdate = 0;
    uint32_t m_trafficGroup = 0;
    bool m_abr = false;
    bool m_asbr = false;
    bool m_generateRouterLSA = true;
    bool m_discardLearned = true;
    bool m_learnedInfoFlag = false;
    bool m_receivedLSAFlag = false;
    bool m_gracefulRestart = false;
    bool m_rebuildAdj = false;  // cleared whenever graceful restart is switched off
    bool m_rfc3623 = false;
    bool m_strictLSAChecking = true;
    uint8_t m_restartOptions = 15;
    uint32_t m_maxFloodPerBurst = 1;
    uint32_t m_floodBurstGap = 33;  // 1 to 60000 ms
    uint32_t m_retransmitTime = 5;
    uint32_t m_refreshTime = 1800;
    BierMap m_bier;  // parent: this router
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFRouter::LabelRange& range)
{
    return ar << range.first << range.second;
}

inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFRouter::LabelRange& range)
{
    return ar >> range.first >> range.second;
}

class EOSPFRouterFactory : public EFactory<ELSRouter> {
public:
    ELSRouter* Create() override { return new EOSPFRouter(); }
    ELSRouter* CreateCopy(const ELSRouter& source) override { return EOSPFRouter::Level::New(source); }
    Holder CloneFactory() const override { return Holder(new EOSPFRouterFactory()); }
};

// The routers of an OSPF server (list index 1).
class EOSPFRouterList : public ELSProtocolList<ELSRouter, EOSPFRouterFactory, EOSPFRouterList> {
public:
    static constexpr int kVersion = 0x1101001;
    static constexpr const char* kReadFunction = "EOSPFRouterList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
};

using EOSPFRouterListFactory = ELSListFactory<ELSRouter, EOSPFRouterFactory, EOSPFRouterList>;
