// ELDPServer: the LDP configuration root of one port: the port-wide LDP
// settings (the six timers of RFC 5036 section 2.5.5, hello jitter, label
// exchange, the mLDP code points), the router list below which the whole
// tree hangs, the port's interface table, and the hooks of observers. It
// names every object of the tree by its ID path, finds objects and lists by
// path, and applies configuration commands to the tree.
//
// Paths: the root is 0; below it each object is its parent's path, the tag
// of the parent's list that holds it and its local ID (a list is its
// parent's path and its tag). Element 0 of a path is never examined.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigEvent.h"
#include "eConfigFields.h"
#include "eLDPLearnedLabelsFilter.h"
#include "eLDPRouter.h"
#include "eLDPServerHooks.h"
#include "eLDPTreeKinds.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EFilterManagerBase;
class EmProto_EArchive;
class EmProto_EInterfaceTable;
class EmProto_EMultiComponentId;
class ESingleCommand;

class ELDPServer : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int32_t kProtocolType = 8;
    static constexpr int kVersion = 8;
    static constexpr uint32_t kRootId = 0;
    static constexpr uint16_t kPort = 646;  // LDP discovery (UDP) and sessions (TCP), RFC 5036 section 3.10
    // Path matching of the lookups.
    static constexpr int kMatchPrefix = 1;
    static constexpr int kMatchExact = 2;
    // RFC 6388 section 2.1's P2MP capability and FEC element, as the daemon
    // is told them by default.
    static constexpr uint16_t kDefaultP2mpCapabilityTlvType = 0x508;
    static constexpr uint8_t kDefaultP2mpFecType = 6;

    using RouterList = EmProto_eHal::EUniqueIDMapComponent2<ELDPRouter>;
    using EnableObserver = std::function<void(bool)>;

    enum Field : uint32_t {
        kFieldHelloInterval = 2,
        kFieldHelloHoldTime = 3,
        kFieldKeepAliveInterval = 4,
        kFieldKeepAliveHoldTime = 5,
        kFieldTargetedHelloInterval = 6,
        kFieldTargetedHelloHoldTime = 7,
        kFieldDiscardSelfAdvertisedFecs = 8,
        kFieldHelloJitter = 9,
        kFieldStatisticsEnabled = 10,
        kFieldLabelExchange = 11,
        kFieldP2mpCapabilityTlvType = 12,
        kFieldP2mpFecType = 13,
        kFieldUseLabelsForOam = 14,
    };

    // The kind codes of GetObjectKind: objects and their lists.
    enum ObjectKind : int {
        kKindNone = 0,
        kKindRouter = 1,
        kKindInterface = 2,
        kKindAdvertisingFecRange = 3,
        kKindRequestingFecRange = 4,
        kKindTargetedPeer = 5,
        kKindRouterList = 6,
        kKindInterfaceList = 7,
        kKindAdvertisingFecRangeList = 8,
        kKindRequestingFecRangeList = 9,
        kKindTargetedPeerList = 10,
        kKindL2InterfaceRange = 11,
        kKindL2InterfaceRangeList = 12,
        kKindL2VCRange = 13,
        kKindL2VCRangeList = 14,
        kKindL2VplsMacRange = 15,
        kKindL2VplsMacRangeList = 16,
        kKindIncludeIpFecRange = 17,
        kKindIncludeIpFecRangeList = 18,
        kKindAtmLabelRange = 19,
        kKindAtmLabelRangeList = 20,
        kKindL2MacVlanRange = 21,
        kKindL2MacVlanRangeList = 22,
        kKindMulticastLeafRange = 25,
        kKindMulticastLeafRangeList = 26,
        kKindLeafTrafficRange = 27,
        kKindLeafTrafficRangeList = 28,
        kKindLeafOpaqueValue = 29,
        kKindLeafOpaqueValueList = 30,
        kKindMulticastRootRange = 31,
        kKindMulticastRootRangeList = 32,
        kKindRootTrafficRange = 33,
        kKindRootTrafficRangeList = 34,
        kKindRootOpaqueValue = 35,
        kKindRootOpaqueValueList = 36,
    };

    ELDPServer();
    // The settings and a deep copy of the routers; no interface table,
    // observer or hooks, a default filter.
    ELDPServer(const ELDPServer& other);
    ELDPServer& operator=(const ELDPServer& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~ELDPServer() override;
    // The settings and the routers; the interface table, observer, hooks and
    // filter stay.
    void Swap(ELDPServer& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetIDPath(EmProto_EComponentId& path) const { RootPath(path); }
    static void RootPath(EmProto_EComponentId& path);
    // The root's own path, as the protocol server asks every root.
    void GetComponentId(EmProto_EComponentId& path) const { RootPath(path); }

    // Resets; an archive with fewer than two unread bytes keeps the
    // defaults; versions 1 to 8 are read as they are.
    void SerializeIn(EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    static const EmProto_eHal::ConfigFields<ELDPServer>& Fields();

    uint32_t GetHelloInterval() const { return m_helloInterval; }
    uint32_t GetHelloHoldTime() const { return m_helloHoldTime; }
    uint32_t GetKeepAliveInterval() const { return m_keepAliveInterval; }
    uint32_t GetKeepAliveHoldTime() const { return m_keepAliveHoldTime; }
    uint32_t GetTargetedHelloInterval() const { return m_targetedHelloInterval; }
    uint32_t GetTargetedHelloHoldTime() const { return m_targetedHelloHoldTime; }
    bool GetDiscardSelfAdvertisedFecs() const { return m_discardSelfAdvertisedFecs; }
    void SetDiscardSelfAdvertisedFecs(bool on) { m_discardSelfAdvertisedFecs = on; }
    bool GetHelloJitter() const { return m_helloJitter; }
    void SetHelloJitter(bool on) { m_helloJitter = on; }
    bool GetLabelExchange() const { return m_labelExchange; }
    // Stays on while the labels serve MPLS OAM.
    void SetLabelExchange(bool on);
    bool GetUseLabelsForOam() const { return m_useLabelsForOam; }
    // On also turns the label exchange on; off leaves it.
    void SetUseLabelsForOam(bool on);
    uint16_t GetP2mpCapabilityTlvType() const { return m_p2mpCapabilityTlvType; }
    void SetP2mpCapabilityTlvType(uint16_t type) { m_p2mpCapabilityTlvType = type; }
    uint8_t GetP2mpFecType() const { return m_p2mpFecType; }
    void SetP2mpFecType(uint8_t type) { m_p2mpFecType = type; }
    bool IsStatisticsEnabled() const { return m_statisticsEnabled; }
    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks, then the observer after the change.
    void SetEnabled(bool on);
    void SetEnableObserver(EnableObserver observer) { m_enableObserver = std::move(observer); }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const ELDPLearnedLabelsFilter& GetLearnedLabelsFilter() const { return m_learnedLabelsFilter; }

    // A hook under a name (non-null); one already under that name is told it
    // leaves before it is replaced.
    void AddHooks(const char* name, std::shared_ptr<ELDPServerHooks> hooks);
    void RemoveHooks(const char* name);
    const ELDPServerHooksHolder* GetHooks() const { return m_hooks.get(); }

    RouterList& GetRouters() { return m_routers; }
    const RouterList& GetRouters() const { return m_routers; }
    // Every router's, interface's and targeted peer's enable state as the
    // daemon last had it forgotten (the daemon forgets them at a stop).
    void ClearEnableStates();
    // A copy under the next free ID; that ID, or 0. The hooks hear of it
    // after.
    uint32_t AddRouter(const ELDPRouter& router);
    // The hooks hear of it first, whether or not the ID is held.
    bool RemoveRouter(uint32_t id);
    bool ModifyRouter(uint32_t id, const ELDPRouter& router) { return m_routers.ModifyByID(id, router); }

    // UDP and TCP port 646 on the port's packet filter, and off again.
    static void SetFilters(EFilterManagerBase& filters);
    static void ClearFilters(EFilterManagerBase& filters);

    // The kind code of the object or list a path names by its shape (the
    // IDs are not looked up); kKindNone for none.
    static int GetObjectKind(const EmProto_EComponentId& path);
    // Where the path passes an object of the kind, its local ID; for a list
    // kind the list's tag; 0 when the path does not reach it.
    static uint32_t GetIdOfKind(const EmProto_EComponentId& path, int kind);

    // The object or list a path names: with kMatchExact the path must end
    // there, with any other mode more elements may follow. Null when it
    // names none.
    template <class Kind>
    typename Kind::Item* Find(const EmProto_EComponentId& path, int mode);
    template <class Kind>
    const typename Kind::Item* Find(const EmProto_EComponentId& path, int mode) const;
    template <class Kind>
    typename Kind::List* FindList(const EmProto_EComponentId& path, int mode);

    ELDPRouter* GetRouter(const EmProto_EComponentId& path, int mode);
    RouterList* GetRouterList(const EmProto_EComponentId& path, int mode);
    ELDPInterface* GetInterface(const EmProto_EComponentId& path, int mode);
    ELDPRouter::InterfaceList* GetInterfaceList(const EmProto_EComponentId& path, int mode);
    ELDPAdvertisingFecRange* GetAdvertisingFecRange(const EmProto_EComponentId& path, int mode);
    ELDPRouter::AdvertisingFecRangeList* GetAdvertisingFecRangeList(const EmProto_EComponentId& path, int mode);
    ELDPRequestingFecRange* GetRequestingFecRange(const EmProto_EComponentId& path, int mode);
    ELDPRouter::RequestingFecRangeList* GetRequestingFecRangeList(const EmProto_EComponentId& path, int mode);
    ELDPTargetedPeer* GetTargetedPeer(const EmProto_EComponentId& path, int mode);
    ELDPInterface::TargetedPeerList* GetTargetedPeerList(const EmProto_EComponentId& path, int mode);
    ELDPMulticastLeafRange* GetMulticastLeafRange(const EmProto_EComponentId& path, int mode);
    ELDPRouter::MulticastLeafRangeList* GetMulticastLeafRangeList(const EmProto_EComponentId& path, int mode);
    ELDPMulticastLRTrafficRange* GetLeafTrafficRange(const EmProto_EComponentId& path, int mode);
    ELDPMulticastLeafRange::TrafficList* GetLeafTrafficRangeList(const EmProto_EComponentId& path, int mode);
    EMulticastLDPConfigOpaqueValueElement* GetLeafOpaqueValue(const EmProto_EComponentId& path, int mode);
    ELDPMulticastLeafRange::OpaqueValueList* GetLeafOpaqueValueList(const EmProto_EComponentId& path, int mode);
    ELDPMulticastRootRange* GetMulticastRootRange(const EmProto_EComponentId& path, int mode);
    ELDPRouter::MulticastRootRangeList* GetMulticastRootRangeList(const EmProto_EComponentId& path, int mode);
    ELDPMulticastRRTrafficRange* GetRootTrafficRange(const EmProto_EComponentId& path, int mode);
    ELDPMulticastRootRange::TrafficList* GetRootTrafficRangeList(const EmProto_EComponentId& path, int mode);
    EMulticastLDPConfigOpaqueValueElement* GetRootOpaqueValue(const EmProto_EComponentId& path, int mode);
    ELDPMulticastRootRange::OpaqueValueList* GetRootOpaqueValueList(const EmProto_EComponentId& path, int mode);
    ELDPIncludeIpFecRange* GetIncludeIpFecRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ELDPRouter::IncludeIpFecRangeList* GetIncludeIpFecRangeList(const EmProto_EComponentId& path,
                                                                int mode = kMatchPrefix);
    ELDPAtmLabelRangeComponent* GetAtmLabelRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ELDPInterface::AtmLabelRangeList* GetAtmLabelRangeList(const EmProto_EComponentId& path, int mode = kMatchPrefix);
    EVPN::ConfigL2InterfaceRange* GetL2InterfaceRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ELDPRouter::InterfaceRangeList* GetL2InterfaceRangeList(const EmProto_EComponentId& path, int mode = kMatchPrefix);
    // The handler's form matches by prefix.
    EVPN::ConfigL2VCRange* GetL2VCRange(const EmProto_EComponentId& path, int mode = kMatchPrefix);
    EVPN::ConfigL2InterfaceRange::VCRangeList* GetL2VCRangeList(const EmProto_EComponentId& path,
                                                                int mode = kMatchPrefix);
    EVPN::ConfigL2VplsMacRange* GetL2VplsMacRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    EVPN::ConfigL2VCRange::VplsMacRangeList* GetL2VplsMacRangeList(const EmProto_EComponentId& path,
                                                                   int mode = kMatchPrefix);
    EVPN::ConfigL2MacVlanRange* GetL2MacVlanRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    EVPN::ConfigL2VCRange::MacVlanRangeList* GetL2MacVlanRangeList(const EmProto_EComponentId& path,
                                                                   int mode = kMatchPrefix);
    EVPN::ConfigL2IPRange* GetL2IPRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    EVPN::ConfigL2VCRange::IpRangeList* GetL2IPRangeList(const EmProto_EComponentId& path, int mode = kMatchPrefix);
    EVPN::ConfigL2VCMultiSegment* GetL2VCMultiSegment(const EmProto_EComponentId& path, int mode = kMatchPrefix);
    EVPN::ConfigL2VCRange::MultiSegmentList* GetL2VCMultiSegmentList(const EmProto_EComponentId& path,
                                                                     int mode = kMatchPrefix);

    // Applies one configuration command: 2 set, 3 enable, 4 disable, 5 add,
    // 6 remove, 7 edit; a command with no objects is the root's own. The
    // event (an LDP configuration event) receives what the root did,
    // whatever the result; the path, for an add, the new object's path
    // (empty when nothing was added).
    bool ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                      EmProto_EComponentId* addedPath);
    // With `added`: after an add, the new object (its list's path and its
    // ID); empty after any other command.
    bool ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* added = nullptr);
    // The table applier's form.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event)
    {
        return ApplyCommand(command, event, nullptr);
    }

private:
    template <class Call>
    void Notify(Call call);

    bool ApplyToRoot(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event);
    bool ApplySet(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event);
    bool ApplyEnable(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event);
    bool ApplyAdd(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event, EmProto_EComponentId& added);
    bool ApplyRemove(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event);
    bool ApplyEdit(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event);
    template <class Kind>
    bool SetChild(const ESingleCommand& command);
    template <class Kind>
    bool AddChild(const ESingleCommand& command, EmProto_EMultiComponentId& added);
    template <class Kind>
    bool RemoveChildren(const ESingleCommand& command);
    template <class Kind>
    typename Kind::Parent::Item* ParentOf(const EmProto_EComponentId& listPath);

    uint32_t m_helloInterval = 5;
    uint32_t m_helloHoldTime = 15;
    uint32_t m_keepAliveInterval = 60;
    uint32_t m_keepAliveHoldTime = 180;
    uint32_t m_targetedHelloInterval = 15;
    uint32_t m_targetedHelloHoldTime = 45;
    bool m_discardSelfAdvertisedFecs = false;
    bool m_helloJitter = true;
    RouterList m_routers;
    bool m_enabled = false;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
    bool m_statisticsEnabled = false;
    bool m_labelExchange = true;  // never off while m_useLabelsForOam is on
    bool m_useLabelsForOam = false;
    EnableObserver m_enableObserver;
    std::unique_ptr<ELDPServerHooksHolder> m_hooks;  // made by the first AddHooks
    uint16_t m_p2mpCapabilityTlvType = kDefaultP2mpCapabilityTlvType;
    uint8_t m_p2mpFecType = kDefaultP2mpFecType;
    // Neither archived nor copied.
    ELDPLearnedLabelsFilter m_learnedLabelsFilter;
};

namespace LDPTree {

template <class S, class T>
using Ptr = std::conditional_t<std::is_const_v<S>, const T*, T*>;

// The object of the kind a path names from element 1 on, its parents first;
// `at` is left behind the object's ID. Null when an element is missing, a
// tag is not the kind's or an ID names no item.
template <class Kind, class S>
Ptr<S, typename Kind::Item> Walk(S& root, const std::vector<uint32_t>& path, size_t& at)
{
    if constexpr (std::is_same_v<typename Kind::Parent, Root>) {
        at = 3;
        if (path.size() < 3 || path[1] != Kind::kTag) return nullptr;
        return Kind::ListOf(root).GetByID(path[2]);
    } else {
        auto* parent = Walk<typename Kind::Parent>(root, path, at);
        if (parent == nullptr || path.size() < at + 2 || path[at] != Kind::kTag) return nullptr;
        at += 2;
        return Kind::ListOf(*parent).GetByID(path[at - 1]);
    }
}

template <class Kind, class S>
Ptr<S, typename Kind::Item> FindObject(S& root, const EmProto_EComponentId& path, int mode)
{
    size_t at = 0;
    auto* item = Walk<Kind>(root, path.AsVector(), at);
    if (item != nullptr && mode == ELDPServer::kMatchExact && at != path.GetLength()) return nullptr;
    return item;
}

// The list is found once its parent is: the path then ends, or goes on with
// the list's tag (and, matched exactly, ends there).
template <class Kind, class S>
Ptr<S, typename Kind::List> FindList(S& root, const EmProto_EComponentId& path, int mode)
{
    const std::vector<uint32_t>& p = path.AsVector();
    size_t at = 1;
    auto* parent = [&] {
        if constexpr (std::is_same_v<typename Kind::Parent, Root>) {
            return &root;
        } else {
            return Walk<typename Kind::Parent>(root, p, at);
        }
    }();
    if (parent == nullptr || p.size() < at) return nullptr;
    if (p.size() == at) return &Kind::ListOf(*parent);
    if (p[at] != Kind::kTag || (mode == ELDPServer::kMatchExact && p.size() != at + 1)) return nullptr;
    return &Kind::ListOf(*parent);
}

}  // namespace LDPTree

template <class Kind>
typename Kind::Item* ELDPServer::Find(const EmProto_EComponentId& path, int mode)
{
    return LDPTree::FindObject<Kind>(*this, path, mode);
}

template <class Kind>
const typename Kind::Item* ELDPServer::Find(const EmProto_EComponentId& path, int mode) const
{
    return LDPTree::FindObject<Kind>(*this, path, mode);
}

template <class Kind>
typename Kind::List* ELDPServer::FindList(const EmProto_EComponentId& path, int mode)
{
    return LDPTree::FindList<Kind>(*this, path, mode);
}
