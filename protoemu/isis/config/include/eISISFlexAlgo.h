// Flexible algorithms of an emulated IS-IS router: the definitions (FADs)
// it advertises in its Router Capability CLV, on the wire codec's FAD, and
// the TE attributes its interfaces advertise for the flexible-algorithm
// application (RFC 9350).
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISFlexAlgoDefinition.h"
#include "eTrafficEngineeringData.h"

class EmProto_EArchive;
class EISISInterface;
class EISISRouter;

class EISISRouterFlexAlgo : public EISISFieldRows<EISISRouterFlexAlgo, EmProto_eHal::ConfigComponent2, kRowItemWalks>,
                            public EISISFlexAlgoDefinition {
public:
    using EISISFieldRows::Assign;
    using EISISFieldRows::SerializeIn;
    using EISISFieldRows::SerializeOut;
    using EISISFieldRows::Swap;
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 78;

    EISISRouterFlexAlgo() = default;
    // A copy belongs to no router until its map gives it one.
    EISISRouterFlexAlgo(const EISISRouterFlexAlgo& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISRouterFlexAlgo& operator=(const EISISRouterFlexAlgo& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISRouterFlexAlgo() override;

    // Every field 0, tlvLength included (a new definition has 4); no
    // sub-TLVs.
    virtual void Reset()
    {
        Fields().Reset(*this);
        tlvLength = 0;
    }
    static const EmProto_eHal::ConfigFields<EISISRouterFlexAlgo>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetRouterPath(EmProto_EComponentId& path) const;
    static bool IsFlexAlgoPath(const EmProto_EComponentId& path);

    bool spareFlag = false;
    uint32_t localId = 0;

private:
    static void WriteSubTlvs(const EISISRouterFlexAlgo& f, EmProto_EArchive& ar);
    static void ReadSubTlvs(EISISRouterFlexAlgo& f, EmProto_EArchive& ar);

    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
};

class EISISInterfaceFlexAlgoApps : public EISISFieldRows<EISISInterfaceFlexAlgoApps, EmProto_eHal::ConfigComponent2, kRowItemWalks> {
public:
    static constexpr int kVersion = 18;
    static constexpr uint32_t kListIndex = 20;

    EISISInterfaceFlexAlgoApps() = default;
    // A copy belongs to no interface until its map gives it one.
    EISISInterfaceFlexAlgoApps(const EISISInterfaceFlexAlgoApps& other) : EISISFieldRows(other)
    {
        Fields().Assign(*this, other);
    }
    EISISInterfaceFlexAlgoApps& operator=(const EISISInterfaceFlexAlgoApps& other)
    {
        Assign(other);
        return *this;
    }
    ~EISISInterfaceFlexAlgoApps() override;

    static const EmProto_eHal::ConfigFields<EISISInterfaceFlexAlgoApps>& Fields();

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISInterface* GetInterface() const { return m_interface; }
    void SetInterface(const EISISInterface* iface) { m_interface = iface; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetInterfacePath(EmProto_EComponentId& path) const;
    static bool IsFlexAlgoAppsPath(const EmProto_EComponentId& path);

    uint32_t localId = 0;
    EmProto_ETrafficEngineeringData teData;

private:
    const EISISInterface* m_interface = nullptr;  // not owned; set by the interface's map
};
