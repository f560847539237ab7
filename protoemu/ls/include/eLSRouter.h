// ELSRouter: an emulated link-state router: its key in the server's router
// list, its enabled flag and the lists of its interfaces and route ranges,
// made by the factories of its protocol.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eLSInterface.h"
#include "eLSList.h"
#include "eLSRouteRange.h"
#include "eLSServerHooks.h"

class ELSServer;

using ELSInterfaceList = ELSList<ELSInterface>;
using ELSRouteRangeList = ELSList<ELSRouteRange>;
using ELSInterfaceListFactory = EFactory<ELSInterfaceList>;
using ELSRouteRangeListFactory = EFactory<ELSRouteRangeList>;

class ELSRouter : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionNoComponent = 0x1101001;
    static constexpr uint32_t kInterfaceList = 1;
    static constexpr uint32_t kRouteRangeList = 2;

    // With no factories, plain link-state interfaces and route ranges.
    ELSRouter();
    ELSRouter(ELSInterfaceListFactory::Holder interfaces, ELSRouteRangeListFactory::Holder ranges);
    ELSRouter(const ELSRouter& other, ELSInterfaceListFactory::Holder interfaces,
              ELSRouteRangeListFactory::Holder ranges);
    ELSRouter(const ELSRouter& other);
    ELSRouter& operator=(const ELSRouter& other)
    {
        Assign(other);
        return *this;
    }
    ~ELSRouter() override;

    virtual void Reset();
    virtual void Swap(ELSRouter& other);
    virtual void Assign(const ELSRouter& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    ELSInterfaceList& GetInterfaceList() { return *m_interfaces; }
    const ELSInterfaceList& GetInterfaceList() const { return *m_interfaces; }
    ELSRouteRangeList& GetRouteRangeList() { return *m_ranges; }
    const ELSRouteRangeList& GetRouteRangeList() const { return *m_ranges; }
    const ELSServer* GetParent() const { return m_parent; }
    void SetParent(const ELSServer* server);
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    ELSServerHookRegistryPtr GetServerHooks() const;

    uint32_t AddInterface(const ELSInterface& iface);
    uint32_t AddRouteRange(const ELSRouteRange& range);
    bool RemoveInterface(uint32_t id);
    bool RemoveRouteRange(uint32_t id);
    bool ModifyInterface(uint32_t id, const ELSInterface& iface);
    bool ModifyRouteRange(uint32_t id, const ELSRouteRange& range);
    const ELSInterface* GetInterfaceById(uint32_t id) const { return m_interfaces->GetByID(id); }
    const ELSRouteRange* GetRouteRangeById(uint32_t id) const { return m_ranges->GetByID(id); }
    void CollectInterfaceIds(EmProto_EMultiComponentId& out) const;
    void CollectRouteRangeIds(EmProto_EMultiComponentId& out) const;

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsRouterComponentId(const EmProto_EComponentId& path);
    static uint32_t GetRouterLocalIdFromPath(const EmProto_EComponentId& path);

    // Routers have no editable field of the base level.
    template <typename Container>
    static bool ApplyEdit(const Container&, const std::vector<uint32_t>&, EmProto_EArchive&)
    {
        return false;
    }

    ELSInterfaceListFactory& GetInterfaceListFactory() const { return *m_interfaceFactory; }
    ELSRouteRangeListFactory& GetRouteRangeListFactory() const { return *m_rangeFactory; }

private:
    void AdoptLists();

    ELSInterfaceListFactory::Holder m_interfaceFactory;
    ELSRouteRangeListFactory::Holder m_rangeFactory;
    std::unique_ptr<ELSInterfaceList> m_interfaces;  // parent: this router
    std::unique_ptr<ELSRouteRangeList> m_ranges;     // parent: this router
    uint32_t m_localId = 0;
    bool m_enabled = false;
    const ELSServer* m_parent = nullptr;  // not owned; set by the server's list
};

using ELSPlainInterfaceListFactory = ELSListFactory<ELSInterface, EDefaultFactory<ELSInterface>>;
using ELSPlainRouteRangeListFactory = ELSListFactory<ELSRouteRange, EDefaultFactory<ELSRouteRange>>;

// Plain link-state routers. Each router it makes, a copy included, gets new
// plain interface and route-range list factories of its own, never the
// source router's.
template <>
class EDefaultFactory<ELSRouter> : private EFactory<ELSRouter> {
public:
    using Holder = EFactory<ELSRouter>::Holder;

    EDefaultFactory() = default;

    ELSRouter* Create() override { return new ELSRouter(PlainInterfaces(), PlainRouteRanges()); }
    ELSRouter* CreateCopy(const ELSRouter& source) override
    {
        return new ELSRouter(source, PlainInterfaces(), PlainRouteRanges());
    }
    Holder CloneFactory() const override { return New(); }
    static Holder New() { return Holder(new EDefaultFactory<ELSRouter>()); }

private:
    static ELSInterfaceListFactory::Holder PlainInterfaces()
    {
        return ELSInterfaceListFactory::Holder(new ELSPlainInterfaceListFactory());
    }
    static ELSRouteRangeListFactory::Holder PlainRouteRanges()
    {
        return ELSRouteRangeListFactory::Holder(new ELSPlainRouteRangeListFactory());
    }
};
