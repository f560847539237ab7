// EBGPNeighborRange: a block of emulated BGP peers of the older BGP
// configuration, internal (IBGP) or external (EBGP), with its route ranges
// and session settings. Old server archives still carry them; the server
// turns each into a neighbour range of the current model. The route ranges
// take their next hop from the range's first local address.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eBGPRouteRange.h"
#include "eConfigFields.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EBGPInternalConfig;
class EBGPExternalConfig;

class EBGPNeighborRange {
public:
    enum Type : int { kUnknown = 0, kInternal = 1, kExternal = 2 };
    static constexpr int kVersion = 0x33111117;

    EBGPNeighborRange();
    EBGPNeighborRange(const EBGPNeighborRange& other);
    EBGPNeighborRange& operator=(const EBGPNeighborRange& other);
    virtual ~EBGPNeighborRange() = default;

    // The defaults, no route ranges.
    virtual void Reset();
    // The parent configuration's path and the local ID.
    virtual void GetIDPath(std::vector<uint32_t>& path) const;
    virtual int GetType() const { return kUnknown; }
    // Every member, the local ID included, and the route ranges unless told
    // to keep this range's own; never the parent.
    virtual void Assign(const EBGPNeighborRange& source, bool keepRouteRanges = false);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    void CopyFrom(const EBGPNeighborRange& source, bool keepRouteRanges) { Assign(source, keepRouteRanges); }

    uint32_t GetUpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(uint32_t v) { m_updateInterval = v; }
    const EmProto_EIPAddressRange& GetLocalAddressRange() const { return m_localAddressRange; }
    // Stores the range; the route ranges take their next hop anew.
    void SetLocalAddressRange(const EmProto_EIPAddressRange& range);
    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& v) { m_flapInfo = v; }
    uint32_t GetHoldTime() const { return m_holdTime; }
    void SetHoldTime(uint32_t v) { m_holdTime = v; }
    uint32_t GetStaggeredStartPeriod() const { return m_staggeredStartPeriod; }
    void SetStaggeredStartPeriod(uint32_t v) { m_staggeredStartPeriod = v; }
    const EmProto_EIPAddress& GetDutAddress() const { return m_dutAddress; }
    void SetDutAddress(const EmProto_EIPAddress& address);
    uint32_t GetTcpWindowSize() const { return m_tcpWindowSize; }
    void SetTcpWindowSize(uint32_t v) { m_tcpWindowSize = v; }
    uint32_t GetUpdatesPerIteration() const { return m_updatesPerIteration; }
    void SetUpdatesPerIteration(uint32_t v) { m_updatesPerIteration = v; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    bool GetStaggeredStartEnabled() const { return m_staggeredStartEnabled; }
    void SetStaggeredStartEnabled(bool v) { m_staggeredStartEnabled = v; }
    bool GetLegacyOptionFlag() const { return m_legacyOptionFlag; }
    void SetLegacyOptionFlag(bool v) { m_legacyOptionFlag = v; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }

    // The first local address: the next hop of the routes that follow the
    // peer.
    EmProto_EIPAddress GetAddress() const { return m_localAddressRange.GetStart(); }
    void SetAddress(const EmProto_EIPAddress& address);
    EmProto_EIPAddressRange GetAddressRange() const { return m_localAddressRange; }
    uint32_t GetAddressCount() const { return m_localAddressRange.GetCount(); }
    void SetAddressRange(const EmProto_EIPAddressRange& range) { SetLocalAddressRange(range); }

    // Route ranges, by ID in the range's map (parent: this range).
    EBGPRouteRangeMap& GetRouteRanges() { return m_routeRanges; }
    const EBGPRouteRangeMap& GetRouteRanges() const { return m_routeRanges; }
    EBGPRouteRangeMap::Iterator RouteRangesBegin() { return m_routeRanges.Begin(); }
    EBGPRouteRangeMap::Iterator RouteRangesEnd() { return m_routeRanges.End(); }
    uint32_t GetRouteRangeCount() const { return m_routeRanges.GetCount(); }
    // Under a new ID; that ID, 0 when the map took nothing.
    uint32_t AddRouteRangeGetID(const EBGPRouteRange& route);
    // A new route range with the values of `route`, unless one with the
    // same first address is held.
    bool AddRouteRange(const EmProto_ERouteRange& route);
    bool AddRouteRangeIfNew(const EmProto_ERouteRange& route) { return AddRouteRange(route); }
    // The ID kept; the next hop taken anew.
    bool ModifyRouteRange(uint32_t id, const EBGPRouteRange& route);
    bool EraseRouteRange(uint32_t id) { return m_routeRanges.EraseByID(id); }
    void RemoveRouteRange(const EmProto_EIPAddress& first);
    void RemoveEqualRouteRange(const EmProto_ERouteRange& route);
    bool FindRouteRange(const EmProto_EIPAddress& first, EBGPRouteRange& out) const;
    bool HasRouteRange(const EmProto_EIPAddress& first) const { return FindFirst(first) != nullptr; }
    EBGPRouteRange* GetRouteRange(uint32_t id) { return m_routeRanges.GetByID(id); }
    std::list<EBGPRouteRange> GetRouteRangeList() const;
    std::vector<std::vector<uint32_t>> GetRouteRangePaths() const;
    void ClearRouteRanges() { m_routeRanges.Clear(); }
    // New IDs in the list's order, next hops taken anew.
    void ReplaceRouteRanges(const std::list<EBGPRouteRange>& routes);

    // One field read once and given to every range of the selection (null
    // entries skipped): 1 updateInterval, 2 localAddressRange, 3 holdTime,
    // 4 staggeredStartPeriod, 5 staggeredStartEnabled, 6 dutAddress,
    // 7 flapInfo, 8 legacyOptionFlag, 9 tcpWindowSize, 10
    // updatesPerIteration; 0 and a second ID the AS settings of external
    // ranges. True when a range took it.
    static bool ApplyEdit(const std::vector<EBGPNeighborRange*>& ranges, const std::vector<uint32_t>& ids,
                          EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<EBGPNeighborRange>& Fields();

protected:
    // The route ranges' next hops from this range's address.
    void RefreshRouteRanges();

private:
    const EBGPRouteRange* FindFirst(const EmProto_EIPAddress& first) const;
    // The first form's route ranges: plain route-range forms, each added
    // under a new ID.
    void ReadRouteRangeSequence(EmProto_EArchive& ar);

    EBGPRouteRangeMap m_routeRanges;
    uint32_t m_updateInterval = 0;
    EmProto_EIPAddressRange m_localAddressRange;  // first local address, number of peers
    EmProto_EFlapInfo m_flapInfo;
    uint32_t m_holdTime = 90;
    uint32_t m_staggeredStartPeriod = 0;
    EmProto_EIPAddress m_dutAddress;
    uint32_t m_tcpWindowSize = 8192;
    uint32_t m_updatesPerIteration = 1;
    uint32_t m_localId = 0;
    bool m_staggeredStartEnabled = false;
    bool m_legacyOptionFlag = false;  // stored and carried over only
    bool m_enabled = true;
};

class EBGPInternalNeighborRange : public EBGPNeighborRange {
public:
    static constexpr int kVersion = 0x11121111;

    EBGPInternalNeighborRange() = default;
    EBGPInternalNeighborRange(const EBGPInternalNeighborRange& other) : EBGPNeighborRange(other) {}
    // A copy of any range; the route ranges of an external one take the
    // internal peer defaults.
    explicit EBGPInternalNeighborRange(const EBGPNeighborRange& other);
    EBGPInternalNeighborRange& operator=(const EBGPInternalNeighborRange& other) = default;

    void Reset() override;
    void GetIDPath(std::vector<uint32_t>& path) const override;
    int GetType() const override { return kInternal; }
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;

    void SetParent(const EBGPInternalConfig* parent) { m_parent = parent; }
    const EBGPInternalConfig* GetParent() const { return m_parent; }

    static const EmProto_eHal::ConfigFields<EBGPInternalNeighborRange>& Fields();

private:
    const EBGPInternalConfig* m_parent = nullptr;  // not owned
};

class EBGPExternalNeighborRange : public EBGPNeighborRange {
public:
    static constexpr int kVersion = 0x11131112;
    enum AsNumberMode : uint32_t { kAsFixed = 0, kAsIncrementedPerPeer = 1 };

    EBGPExternalNeighborRange() = default;
    EBGPExternalNeighborRange(const EBGPExternalNeighborRange& other);
    // A copy of any range; the route ranges of an internal one take the
    // external peer defaults.
    explicit EBGPExternalNeighborRange(const EBGPNeighborRange& other);
    EBGPExternalNeighborRange& operator=(const EBGPExternalNeighborRange& other);

    void Reset() override;
    void GetIDPath(std::vector<uint32_t>& path) const override;
    int GetType() const override { return kExternal; }
    void Assign(const EBGPNeighborRange& source, bool keepRouteRanges = false) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;

    uint16_t GetLocalAs() const { return m_localAs; }
    void SetLocalAs(uint16_t v) { m_localAs = v; }
    uint16_t GetRemoteAs() const { return m_remoteAs; }
    void SetRemoteAs(uint16_t v) { m_remoteAs = v; }
    uint32_t GetAsNumberMode() const { return m_asNumberMode; }
    void SetAsNumberMode(uint32_t v) { m_asNumberMode = v; }
    void SetParent(const EBGPExternalConfig* parent) { m_parent = parent; }
    const EBGPExternalConfig* GetParent() const { return m_parent; }

    static const EmProto_eHal::ConfigFields<EBGPExternalNeighborRange>& Fields();

private:
    uint16_t m_localAs = 0;
    uint16_t m_remoteAs = 0;
    uint32_t m_asNumberMode = kAsIncrementedPerPeer;
    const EBGPExternalConfig* m_parent = nullptr;  // not owned
};
