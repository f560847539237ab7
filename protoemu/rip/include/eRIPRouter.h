// ERIPRouter: one emulated RIP router of a port: its address (or the
// interface of the port's interface table it stands on), how it sends and
// what it listens to, its update timing and authentication, and its route
// ranges. The engine reads these values whenever it needs them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eIPMaskedAddress.h"
#include "eRIPRouteRange.h"
#include "eUniqueIDMapComponent.h"

class ERIPServer;
class EmProto_EInterfaceItem;

using ERIPRouteRangeList = EmProto_eHal::EUniqueIDMapComponent2<ERIPRouteRange>;
using ERIPRouteRangeListFactory = EFactory<ERIPRouteRangeList>;

class ERIPRouter : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    // Older forms, by what they hold in front of the local ID.
    static constexpr uint32_t kVersionNoComponent = 2;    // spare value, interface ID, interval
    static constexpr uint32_t kVersionNoSpare = 1;        // interface ID, interval
    static constexpr uint32_t kVersionInterval = 0x2080201;  // interval
    static constexpr uint32_t kVersionFirst = 0x2080200;     // nothing
    static constexpr uint32_t kRouteRangeList = 1;

    // Operation modes.
    static constexpr int kModeNoResponseRoutes = 3;  // routes of received responses are not counted
    static constexpr int kModeSilent = 4;            // sends nothing of its own
    // Receive types.
    static constexpr int kReceiveV1 = 1;  // RIPv1 broadcasts only
    static constexpr int kReceiveV2 = 2;  // RIPv2 multicasts only
    // Send types.
    static constexpr int kSendV2Multicast = 0;
    static constexpr int kSendV1Broadcast = 1;
    static constexpr int kSendV2Broadcast = 2;

    static constexpr int kDefaultInterval = 30;
    static constexpr int kDefaultJitter = 5;
    static constexpr int kMaxJitter = 15;

    // The field IDs of a field edit.
    enum Field : uint32_t {
        kFieldAddress = 2,
        kFieldOperationMode = 3,
        kFieldReceiveType = 4,
        kFieldSendType = 5,
        kFieldSendRequest = 6,
        kFieldJitter = 7,
        kFieldAuthentication = 8,
        kFieldAuthenticationKey = 9,
        kFieldInterval = 10,
        kFieldInterfaceId = 11,
        kFieldSpare = 12,
    };

    // Route ranges of the plain RIP class.
    ERIPRouter();
    // The router takes the list factory over and makes its range list with it.
    explicit ERIPRouter(ERIPRouteRangeListFactory::Holder rangeLists);
    // A copy (parent and local list factory excepted) with a range list made
    // by `rangeLists`.
    ERIPRouter(const ERIPRouter& other, ERIPRouteRangeListFactory::Holder rangeLists);
    ERIPRouter(const ERIPRouter& other);
    ERIPRouter& operator=(const ERIPRouter& other)
    {
        Assign(other);
        return *this;
    }
    ~ERIPRouter() override;

    virtual void Reset();
    // Every field but the parent and the factories; the range lists by
    // content.
    virtual void Swap(ERIPRouter& other);
    // Every archived field, with the other router's interface address as the
    // address; the range list becomes a copy of the other's.
    virtual void Assign(const ERIPRouter& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetID(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ERIPServer* GetParent() const { return m_parent; }
    void SetParent(const ERIPServer* server) { m_parent = server; }
    // Null leaves the parent as it is; a component that is no RIP server
    // leaves the router without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    // The server's path, 1, the local ID; the local ID alone without a server.
    void GetComponentId(EmProto_EComponentId& path) const;
    void GetIDPath(EmProto_EComponentId& path) const { GetComponentId(path); }

    bool IsEnabled() const { return m_enabled; }
    // The server's hooks are told first.
    void SetEnabled(bool enabled);
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    // The server's hooks are told first.
    void SetInterfaceId(uint32_t id);
    const EmProto_EIPMaskedAddress& GetAddress() const { return m_address; }
    // Binds the router to the interface of the port's table that has the
    // address (none: interface ID 0), then stores it.
    void SetAddress(const EmProto_EIPMaskedAddress& address);
    // The interface item the router stands on; null without server, table
    // or such an item.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    // The IPv4 address and prefix length of the interface item, else the
    // router's own address.
    EmProto_EIPMaskedAddress GetInterfaceAddress() const;
    EmProto_EIPMaskedAddress GetIPAddress() const { return GetInterfaceAddress(); }
    // 1 for RIPv1 broadcasts, else 2.
    int GetVersion() const { return m_sendType == kSendV1Broadcast ? 1 : 2; }

    int GetOperationMode() const { return m_operationMode; }
    void SetOperationMode(int mode) { m_operationMode = mode; }
    int GetReceiveType() const { return m_receiveType; }
    void SetReceiveType(int type) { m_receiveType = type; }
    int GetSendType() const { return m_sendType; }
    void SetSendType(int type) { m_sendType = type; }
    bool GetSendRequestAtStart() const { return m_sendRequest; }
    void SetSendRequestAtStart(bool send) { m_sendRequest = send; }
    int GetUpdateJitter() const { return m_jitter; }
    // Kept within 0 to 15 seconds.
    void SetUpdateJitter(int seconds);
    int GetUpdateInterval() const { return m_interval; }
    // At least one second.
    void SetUpdateInterval(int seconds);
    bool IsAuthenticationEnabled() const { return m_authentication; }
    void SetAuthenticationEnabled(bool enabled) { m_authentication = enabled; }
    // The password of the authentication entry. Never traced or dumped.
    const EmProto_EBlob& GetAuthenticationKey() const { return m_key; }
    void SetAuthenticationKey(const EmProto_EBlob& key) { m_key = key; }
    uint32_t GetSpareValue() const { return m_spare; }
    void SetSpareValue(uint32_t value) { m_spare = value; }
    bool IsStatisticsEnabled() const { return m_statistics; }
    void SetStatisticsEnabled(bool enabled) { m_statistics = enabled; }

    ERIPRouteRangeList& GetRouteRangeList() { return *m_ranges; }
    const ERIPRouteRangeList& GetRouteRangeList() const { return *m_ranges; }
    ERIPRouteRangeListFactory& GetRouteRangeListFactory() const { return *m_rangeFactory; }
    // The new range's ID, 0 when the list refused it.
    uint32_t AddRouteRange(const ERIPRouteRange& range);
    bool EraseRouteRange(uint32_t id) { return m_ranges->EraseByID(id); }
    bool ModifyRouteRange(uint32_t id, const ERIPRouteRange& range) { return m_ranges->ModifyByID(id, range); }
    const ERIPRouteRange* GetRouteRange(uint32_t id) const { return m_ranges->GetByID(id); }
    ERIPRouteRange* GetRouteRange(uint32_t id) { return m_ranges->GetByID(id); }
    // The path of every range, in ID order.
    void CollectRouteRangeIds(EmProto_EMultiComponentId& out) const;

    // One field edit read once and stored in every router of the list; true
    // when the list held a router. Fields 0, 1 and above 12 are none.
    static bool ApplyFieldEdit(const std::vector<ERIPRouter*>& routers, const EmProto_eHal::FieldPath& path,
                               EmProto_EArchive& ar);

private:
    void CopyFields(const ERIPRouter& other);
    template <typename Fn>
    void TellHooks(Fn fn);

    bool m_statistics = false;  // one of the two conditions for per-router statistics; not archived
    ERIPRouteRangeListFactory::Holder m_rangeFactory;
    std::unique_ptr<ERIPRouteRangeList> m_ranges;  // parent: this router
    uint32_t m_localId = 0;                        // given by the server's list
    EmProto_EIPMaskedAddress m_address;
    int m_operationMode = kModeNoResponseRoutes;
    int m_receiveType = kReceiveV2;
    int m_sendType = kSendV2Multicast;
    int m_jitter = kDefaultJitter;
    EmProto_EBlob m_key;
    int m_interval = kDefaultInterval;
    uint32_t m_interfaceId = 0;  // item of the port's interface table, 0 for none
    uint32_t m_spare = 0;        // archived and editable; read nowhere
    const ERIPServer* m_parent = nullptr;  // not owned; set by the server's list
    bool m_enabled = false;
    bool m_sendRequest = true;
    bool m_authentication = false;
};

// Routers whose range lists come from a new default list factory each, a
// copy's too.
class ERIPRouterFactory : public EFactory<ERIPRouter> {
public:
    ERIPRouter* Create() override;
    ERIPRouter* CreateCopy(const ERIPRouter& source) override;
    Holder CloneFactory() const override { return Holder(new ERIPRouterFactory()); }
};
