// EISISNetworkTopology: a simulated network topology behind an emulated
// IS-IS router (list index 44). It holds one topology-data object of the
// router's kind of network: layer 3, layer 2 (TRILL) or SPB, whose enabled
// flag switches the topology on and off.
//
// Only the router-level part is here: the nodes, links and ranges of a
// topology, and their archive form, come with the topology engine. Until
// then an archive that holds a topology is refused rather than misread.
#pragma once

#include <cstdint>
#include <memory>

#include "eComponentId.h"
#include "eConfigComponent.h"

class EmProto_EArchive;
class EISISRouter;

class EISISNetworkTopologyData {
public:
    enum Kind : uint8_t { kLayer3 = 0, kLayer2 = 1, kSpb = 2 };

    explicit EISISNetworkTopologyData(Kind kind) : m_kind(kind) {}
    EISISNetworkTopologyData(const EISISNetworkTopologyData&) = default;
    EISISNetworkTopologyData& operator=(const EISISNetworkTopologyData&) = default;
    virtual ~EISISNetworkTopologyData() = default;

    // A new data object of that kind, with its defaults.
    static std::shared_ptr<EISISNetworkTopologyData> Make(Kind kind);
    // A copy of the same kind.
    virtual std::shared_ptr<EISISNetworkTopologyData> Clone() const;

    Kind GetKind() const { return m_kind; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

private:
    Kind m_kind;
    bool m_enabled = false;
};

class EISISL3NetworkTopologyData : public EISISNetworkTopologyData {
public:
    EISISL3NetworkTopologyData() : EISISNetworkTopologyData(kLayer3) {}
};

class EISISL2NetworkTopologyData : public EISISNetworkTopologyData {
public:
    EISISL2NetworkTopologyData() : EISISNetworkTopologyData(kLayer2) {}
};

class EISISSPBNetworkTopologyData : public EISISNetworkTopologyData {
public:
    EISISSPBNetworkTopologyData() : EISISNetworkTopologyData(kSpb) {}
};

class EISISNetworkTopology : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListIndex = 44;

    // A layer-3 topology.
    EISISNetworkTopology();
    explicit EISISNetworkTopology(std::shared_ptr<EISISNetworkTopologyData> data);
    // The copy holds a data object of its own, and no router.
    EISISNetworkTopology(const EISISNetworkTopology& other);
    EISISNetworkTopology& operator=(const EISISNetworkTopology& other);
    ~EISISNetworkTopology() override = default;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetParent(const EISISRouter* router) { m_router = router; }

    EISISNetworkTopologyData& GetData() { return *m_data; }
    const EISISNetworkTopologyData& GetData() const { return *m_data; }
    // The simulated nodes; the node list comes with the topology engine,
    // and until then a topology holds none.
    unsigned GetNodeCount() const { return 0; }
    bool IsEnabled() const { return m_data->IsEnabled(); }
    void SetEnabled(bool on) { m_data->SetEnabled(on); }

    // The router's path, 44 and the topology's ID.
    void GetComponentId(EmProto_EComponentId& path) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    // Always the serialise error: see above.
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_localId = 0;
    std::shared_ptr<EISISNetworkTopologyData> m_data;  // never null
    const EISISRouter* m_router = nullptr;             // not owned; set by the router's map
};
