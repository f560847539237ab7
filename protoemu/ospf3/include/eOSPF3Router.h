// EOSPF3Router: one emulated OSPFv3 router of a port, with its settings
// for the daemon, its segment routing (RFC 8666) and below it its one
// interface, its route ranges, user LSA groups and network ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOSPF3Interface.h"
#include "eOSPF3LabelRange.h"
#include "eOSPF3NetworkRange.h"
#include "eOSPF3Notify.h"
#include "eOSPF3RouteRange.h"
#include "eOSPF3UserLSA.h"
#include "eUniqueIDMapComponent.h"

class EOSPF3Server;
class EmProto_EMultiComponentId;

using EOSPF3InterfaceList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3Interface>;
using EOSPF3RouteRangeList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3RouteRange>;
using EOSPF3UserLSAGroupList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3UserLSAGroup>;
using EOSPF3NetworkRangeList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3NetworkRange>;

class EOSPF3Router : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 12;
    // The list selectors of the paths below a router.
    static constexpr uint32_t kInterfaceList = 1;
    static constexpr uint32_t kRouteRangeList = 2;
    static constexpr uint32_t kUserLSAGroupList = 3;
    static constexpr uint32_t kNetworkRangeList = 9;
    static constexpr uint32_t kMaxPrefixSid = 0xFFFFF;
    static constexpr uint32_t kMaxSrgbRanges = 5;
    static constexpr EmProto_eHal::FieldClamp kRetransmitRule{.zero = 1};
    static constexpr EmProto_eHal::FieldClamp kRefreshRule{.min = 5};
    static constexpr EmProto_eHal::FieldClamp kParam13Rule{.max = 1800, .zero = 1};
    static constexpr EmProto_eHal::FieldClamp kNotZeroRule{.zero = 1};
    // The data model's modes are 0 to 3; an edit above stores 3.
    static constexpr EmProto_eHal::FieldClamp kModeRule{.max = 3};
    static constexpr EmProto_eHal::FieldClamp kSrgbCountRule{.min = 1, .max = kMaxSrgbRanges};

    EOSPF3Router();
    // Every field and every list deep, owned by the copy; no parent.
    EOSPF3Router(const EOSPF3Router& other);
    EOSPF3Router& operator=(const EOSPF3Router& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPF3Router() override;

    // Every field but the parent; the lists' items get their new router.
    void Swap(EOSPF3Router& other) { Fields().Swap(*this, other); }
    // The defaults, the lists emptied, no parent.
    void Reset();

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const EOSPF3Server* GetParent() const { return m_parent; }
    const EOSPF3Server* GetServer() const { return m_parent; }
    void SetParent(const EOSPF3Server* server) { m_parent = server; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    const EOSPF3HookRegistry* GetServerHooks() const;

    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first.
    void SetEnabled(bool enabled);
    uint32_t GetRouterId() const { return m_routerId; }
    void SetRouterId(uint32_t id) { m_routerId = id; }
    bool GetParam5() const { return m_param5; }
    void SetParam5(bool on) { m_param5 = on; }
    bool GetParam6() const { return m_param6; }
    void SetParam6(bool on) { m_param6 = on; }
    uint32_t GetParam7() const { return m_param7; }
    void SetParam7(uint32_t value) { m_param7 = value; }
    bool GetParam8() const { return m_param8; }
    void SetParam8(bool on) { m_param8 = on; }
    uint32_t GetParam10() const { return m_param10; }
    void SetParam10(uint32_t value) { m_param10 = value; }
    uint32_t GetParam11() const { return m_param11; }
    void SetParam11(uint32_t value) { m_param11 = value; }
    uint32_t GetLsaRetransmitTime() const { return m_lsaRetransmitTime; }
    void SetLsaRetransmitTime(uint32_t seconds) { m_lsaRetransmitTime = kRetransmitRule(seconds); }
    uint32_t GetLsaRefreshTime() const { return m_lsaRefreshTime; }
    void SetLsaRefreshTime(uint32_t seconds) { m_lsaRefreshTime = kRefreshRule(seconds); }
    bool GetFlagA() const { return m_flagA; }
    bool GetFlagB() const { return m_flagB; }
    bool GetParam12() const { return m_param12; }
    uint16_t GetParam13() const { return m_param13; }
    uint32_t GetParam14() const { return m_param14; }
    uint16_t GetParam15() const { return m_param15; }
    uint16_t GetParam16() const { return m_param16; }
    uint16_t GetParam17() const { return m_param17; }
    uint16_t GetParam18() const { return m_param18; }
    // Flags 19 to 24.
    bool GetParamFlag(unsigned field) const;
    bool GetParam25() const { return m_param25; }

    bool GetSrEnabled() const { return m_srEnabled; }
    void SetSrEnabled(bool on) { m_srEnabled = on; }
    const EmProto_EIPAddress& GetSrPrefixAddress() const { return m_srPrefixAddress; }
    void SetSrPrefixAddress(const EmProto_EIPAddress& address) { m_srPrefixAddress = address; }
    bool GetSrParam() const { return m_srParam; }
    void SetSrParam(bool on) { m_srParam = on; }
    uint32_t GetPrefixSidValue() const { return m_prefixSidValue; }
    void SetPrefixSidValue(uint32_t value) { m_prefixSidValue = value > kMaxPrefixSid ? kMaxPrefixSid : value; }
    uint8_t GetPrefixSidAlgorithm() const { return m_prefixSidAlgorithm; }
    void SetPrefixSidAlgorithm(uint8_t algorithm) { m_prefixSidAlgorithm = algorithm; }
    bool GetPrefixSidFlagNP() const { return m_prefixSidFlagNP; }
    void SetPrefixSidFlagNP(bool on) { m_prefixSidFlagNP = on; }
    bool GetPrefixSidFlagM() const { return m_prefixSidFlagM; }
    void SetPrefixSidFlagM(bool on) { m_prefixSidFlagM = on; }
    bool GetPrefixSidFlagE() const { return m_prefixSidFlagE; }
    void SetPrefixSidFlagE(bool on) { m_prefixSidFlagE = on; }
    bool GetPrefixSidFlagV() const { return m_prefixSidFlagV; }
    void SetPrefixSidFlagV(bool on) { m_prefixSidFlagV = on; }
    bool GetPrefixSidFlagL() const { return m_prefixSidFlagL; }
    void SetPrefixSidFlagL(bool on) { m_prefixSidFlagL = on; }
    uint32_t GetSrgbRangeCount() const { return m_srgbRangeCount; }
    void SetSrgbRangeCount(uint32_t count) { m_srgbRangeCount = kSrgbCountRule(count); }
    // Only the first GetSrgbRangeCount() pairs are used.
    const std::vector<EOSPF3LabelRange>& GetSrgbRanges() const { return m_srgbRanges; }
    void SetSrgbRanges(const std::vector<EOSPF3LabelRange>& ranges) { m_srgbRanges = ranges; }

    EOSPF3InterfaceList& GetInterfaceList() { return m_interfaces; }
    const EOSPF3InterfaceList& GetInterfaceList() const { return m_interfaces; }
    EOSPF3RouteRangeList& GetRouteRangeList() { return m_routeRanges; }
    const EOSPF3RouteRangeList& GetRouteRangeList() const { return m_routeRanges; }
    EOSPF3UserLSAGroupList& GetUserLSAGroupList() { return m_userLsaGroups; }
    const EOSPF3UserLSAGroupList& GetUserLSAGroupList() const { return m_userLsaGroups; }
    EOSPF3NetworkRangeList& GetNetworkRangeList() { return m_networkRanges; }
    const EOSPF3NetworkRangeList& GetNetworkRangeList() const { return m_networkRanges; }

    EOSPF3Interface* GetInterfaceByID(uint32_t id) { return m_interfaces.GetByID(id); }
    EOSPF3RouteRange* GetRouteRangeByID(uint32_t id) { return m_routeRanges.GetByID(id); }
    EOSPF3UserLSAGroup* GetUserLSAGroupByID(uint32_t id) { return m_userLsaGroups.GetByID(id); }
    EOSPF3NetworkRange* GetNetworkRangeByID(uint32_t id) { return m_networkRanges.GetByID(id); }
    // In id order; null at or past the count.
    EOSPF3Interface* GetInterfaceAt(size_t index);
    EOSPF3RouteRange* GetRouteRangeAt(size_t index);
    EOSPF3UserLSAGroup* GetUserLSAGroupAt(size_t index);
    EOSPF3NetworkRange* GetNetworkRangeAt(size_t index);
    // The new item's id (a copy is inserted), 0 when refused. A router has
    // at most one interface.
    uint32_t AddInterface(const EOSPF3Interface& iface);
    uint32_t AddRouteRange(const EOSPF3RouteRange& range);
    uint32_t AddUserLSAGroup(const EOSPF3UserLSAGroup& group);
    uint32_t AddNetworkRange(const EOSPF3NetworkRange& range);
    // The hooks are told before the interface goes.
    bool RemoveInterface(uint32_t id);
    bool RemoveRouteRange(uint32_t id) { return m_routeRanges.EraseByID(id); }
    bool RemoveUserLSAGroup(uint32_t id) { return m_userLsaGroups.EraseByID(id); }
    bool RemoveNetworkRange(uint32_t id) { return m_networkRanges.EraseByID(id); }
    bool ModifyInterface(uint32_t id, const EOSPF3Interface& iface) { return m_interfaces.ModifyByID(id, iface); }
    bool ModifyRouteRange(uint32_t id, const EOSPF3RouteRange& range) { return m_routeRanges.ModifyByID(id, range); }
    bool ModifyUserLSAGroup(uint32_t id, const EOSPF3UserLSAGroup& group)
    {
        return m_userLsaGroups.ModifyByID(id, group);
    }
    bool ModifyNetworkRange(uint32_t id, const EOSPF3NetworkRange& range)
    {
        return m_networkRanges.ModifyByID(id, range);
    }
    bool IsInterfaceListEmpty() const { return m_interfaces.Size() == 0; }
    void CollectRouteRangePaths(EmProto_EMultiComponentId& ids) const;
    void CollectUserLSAGroupPaths(EmProto_EMultiComponentId& ids) const;
    void CollectNetworkRangePaths(EmProto_EMultiComponentId& ids) const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Does not reset first: fields an older version lacks keep their
    // values.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPF3Router>& Fields();

private:
    uint32_t m_localId = 0;
    const EOSPF3Server* m_parent = nullptr;  // not owned; set by the server's list
    uint32_t m_routerId = 0;
    EOSPF3InterfaceList m_interfaces;        // parent: this router
    EOSPF3RouteRangeList m_routeRanges;      // parent: this router
    EOSPF3UserLSAGroupList m_userLsaGroups;  // parent: this router
    EOSPF3NetworkRangeList m_networkRanges;  // parent: this router
    uint32_t m_param7 = 1000;
    uint32_t m_param10 = 0;  // kept and archived; not in the daemon's router message
    uint32_t m_param11 = 0;  // kept and archived; not in the daemon's router message
    bool m_enabled = false;
    bool m_param5 = false;
    uint32_t m_lsaRetransmitTime = 5;
    uint32_t m_lsaRefreshTime = 1800;
    bool m_param6 = true;
    bool m_param8 = false;
    bool m_flagA = false;  // only an archive sets it
    bool m_flagB = false;  // only an archive sets it
    bool m_param12 = false;
    uint16_t m_param13 = 120;
    uint32_t m_param14 = 1;
    uint16_t m_param15 = 60;
    uint16_t m_param16 = 0;
    uint16_t m_param17 = 30;
    uint16_t m_param18 = 300;
    bool m_param19 = false;
    bool m_param20 = true;
    bool m_param21 = true;
    bool m_param22 = true;
    bool m_param23 = true;
    bool m_param24 = false;
    bool m_param25 = false;
    bool m_srEnabled = false;  // the segment-routing fields below count only while set
    EmProto_EIPAddress m_srPrefixAddress;
    bool m_srParam = false;
    uint32_t m_prefixSidValue = 0;
    uint8_t m_prefixSidAlgorithm = 0;
    bool m_prefixSidFlagNP = false;
    bool m_prefixSidFlagM = false;
    bool m_prefixSidFlagE = false;
    bool m_prefixSidFlagV = false;
    bool m_prefixSidFlagL = false;
    uint32_t m_srgbRangeCount = 0;
    std::vector<EOSPF3LabelRange> m_srgbRanges;
};
