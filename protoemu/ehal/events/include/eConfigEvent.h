// Configuration events: what a protocol server tells a protocol's
// configuration root and handler about a configuration command it applies
// (which command, which objects), and, per protocol, which root it concerns.
// BGP's event also carries the address families a change added to and
// removed from a neighbour range's filter lists.
#pragma once

#include <list>

#include "eComponentId.h"
#include "eProtocolName.h"

// Configuration roots of the protocols; each event only points at its root.
class ELSServer;
class EBGPServer;
class ERIPServer;
class ERIPngServer;
class ERSVPServer;
class ELDPServer;
class EMCGMServer;
class EOSPF3Server;
namespace ePIMSM { class EPIMSMServer; }
namespace EIGRP { class ConfigEigrpServer; }
namespace BFD { class ConfigBFDServer; }
namespace CFM { class ConfigCFMServer; }
namespace LACP { class ConfigLACPServer; }
namespace OAM { class ConfigOAMServer; }
namespace TPOAM { class ConfigTPOAMServer; }
namespace LSPOAM { class ConfigLSPOAMServer; }
namespace ELMI { class ConfigELMIServer; }
namespace LISP { class ConfigLISPServer; }
namespace OpenFlow { class ConfigOpenFlowServer; }
namespace STP { class ConfigServer; }
namespace Static { class ConfigServer; }

namespace EmProto_eHal {

class EmProto_ConfigEvent {
public:
    EmProto_ConfigEvent() { EmProto_ConfigEvent::Clear(); }
    EmProto_ConfigEvent(const EmProto_ConfigEvent& other) { EmProto_ConfigEvent::Copy(other); }
    // Through the virtual Copy: a subclass event assigned from one of its
    // own class takes that class's fields too.
    EmProto_ConfigEvent& operator=(const EmProto_ConfigEvent& other)
    {
        Copy(other);
        return *this;
    }
    virtual ~EmProto_ConfigEvent() = default;

    virtual void Clear();
    // A new event of the same class, owned by the caller.
    virtual EmProto_ConfigEvent* Clone() const { return new EmProto_ConfigEvent(*this); }
    virtual void Copy(const EmProto_ConfigEvent& other);

    int GetCommandType() const { return m_commandType; }
    void SetCommandType(int type) { m_commandType = type; }
    const EmProto_EComponentId& GetComponentId() const { return m_componentId; }
    void SetComponentId(const EmProto_EComponentId& id) { m_componentId = id; }
    const EmProto_EMultiComponentId& GetMultiComponentId() const { return m_multiComponentId; }
    void SetMultiComponentId(const EmProto_EMultiComponentId& ids) { m_multiComponentId = ids; }

private:
    int m_commandType = 0;                          // the applied command's type
    EmProto_EComponentId m_componentId;             // ID path of the object concerned
    EmProto_EMultiComponentId m_multiComponentId;   // parent path and sibling IDs concerned
};

// The shape every protocol's event shares: the base event plus a pointer to
// the protocol's configuration root (not owned).
template <class Derived, class Root>
class EmProto_ConfigEventFor : public EmProto_ConfigEvent {
public:
    EmProto_ConfigEventFor() : m_server(nullptr) {}
    EmProto_ConfigEventFor(const EmProto_ConfigEventFor& other)
        : EmProto_ConfigEvent(), m_server(other.m_server)
    {
        EmProto_ConfigEvent::Copy(other);
    }
    EmProto_ConfigEventFor& operator=(const EmProto_ConfigEventFor& other)
    {
        Assign(static_cast<const Derived&>(other));
        return *this;
    }
    EmProto_ConfigEventFor& operator=(const EmProto_ConfigEvent& other)
    {
        Copy(other);
        return *this;
    }

    void Clear() override
    {
        m_server = nullptr;
        EmProto_ConfigEvent::Clear();
    }
    EmProto_ConfigEvent* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    void Copy(const EmProto_ConfigEvent& other) override { CopyFrom(other); }
    // Copy from an event of the same class (the run-time check passed).
    virtual void Assign(const Derived& other)
    {
        if (&other == this) {
            return;
        }
        m_server = static_cast<const EmProto_ConfigEventFor&>(other).m_server;
        EmProto_ConfigEvent::Copy(other);
    }

    void SetServer(Root* server) { m_server = server; }
    Root* GetServer() const { return m_server; }

private:
    void CopyFrom(const EmProto_ConfigEvent& other)
    {
        if (const Derived* same = dynamic_cast<const Derived*>(&other)) {
            static_cast<Derived*>(this)->Assign(*same);
        } else {
            EmProto_ConfigEvent::Copy(other);
        }
    }

    Root* m_server;  // the protocol's configuration root; not owned
};

#define EMPROTO_CONFIG_EVENT_CLASS(Name, Root)                        \
    class Name : public EmProto_ConfigEventFor<Name, Root> {          \
    public:                                                           \
        using Base = EmProto_ConfigEventFor<Name, Root>;              \
        Name() { Clear(); }                                           \
        explicit Name(const EmProto_ConfigEvent& other)               \
        {                                                             \
            Clear();                                                  \
            Copy(other);                                              \
        }                                                             \
        Name(const Name& other) = default;                            \
        using Base::operator=;                                        \
        Name& operator=(const Name& other)                            \
        {                                                             \
            Assign(other);                                            \
            return *this;                                             \
        }                                                             \
    }

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLS, ELSServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventRIP, ERIPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventRIPng, ERIPngServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLDP, ELDPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventMCGM, EMCGMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventPIMSM, ePIMSM::EPIMSMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOSPF3, EOSPF3Server);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventEigrp, EIGRP::ConfigEigrpServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventBFD, BFD::ConfigBFDServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventCFM, CFM::ConfigCFMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLACP, LACP::ConfigLACPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOAM, OAM::ConfigOAMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventTPOAM, TPOAM::ConfigTPOAMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLSPOAM, LSPOAM::ConfigLSPOAMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventELMI, ELMI::ConfigELMIServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLISP, LISP::ConfigLISPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOpenFlow, OpenFlow::ConfigOpenFlowServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventSTP, STP::ConfigServer);

// The RSVP-TE event also says whether a modify or edit of neighbour pairs
// left every addressed pair as it was in what the running neighbour is built
// from: the handler then keeps the neighbour and passes it only the hello and
// refresh-reduction switches.
class ConfigEventRSVP : public EmProto_ConfigEventFor<ConfigEventRSVP, ERSVPServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventRSVP, ERSVPServer>;

    ConfigEventRSVP() { Clear(); }
    explicit ConfigEventRSVP(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventRSVP(const ConfigEventRSVP& other) = default;
    using Base::operator=;
    ConfigEventRSVP& operator=(const ConfigEventRSVP& other)
    {
        Assign(other);
        return *this;
    }

    void Clear() override
    {
        m_pairUnchanged = false;
        Base::Clear();
    }
    void Assign(const ConfigEventRSVP& other) override
    {
        if (&other == this) {
            return;
        }
        m_pairUnchanged = other.m_pairUnchanged;
        Base::Assign(other);
    }

    bool IsPairUnchanged() const { return m_pairUnchanged; }
    void SetPairUnchanged(bool unchanged) { m_pairUnchanged = unchanged; }

private:
    bool m_pairUnchanged = false;
};

using FamilyList = std::list<EmProto_ConfigAddressFamilyId>;

class ConfigEventBGP : public EmProto_ConfigEventFor<ConfigEventBGP, EBGPServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventBGP, EBGPServer>;

    ConfigEventBGP() { Clear(); }
    // From any event: its base part, and the rest when it is a BGP event.
    explicit ConfigEventBGP(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventBGP(const ConfigEventBGP& other) = default;
    using Base::operator=;
    ConfigEventBGP& operator=(const ConfigEventBGP& other)
    {
        Assign(other);
        return *this;
    }

    void Clear() override;
    void Assign(const ConfigEventBGP& other) override;

    // With the list after an edit and a copy of it before: families that
    // are in both cancel out; a unicast family whose option bytes changed is
    // reported only as added.
    void SetFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies);
    void SetCapabilitiesFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies);

    bool FilterFamiliesChanged() const { return m_filterChanged; }
    const FamilyList& GetAddedFilterFamilies() const { return m_addedFilter; }
    const FamilyList& GetRemovedFilterFamilies() const { return m_removedFilter; }
    bool CapabilitiesFilterFamiliesChanged() const { return m_capabilitiesChanged; }
    const FamilyList& GetAddedCapabilitiesFilterFamilies() const { return m_addedCapabilities; }
    const FamilyList& GetRemovedCapabilitiesFilterFamilies() const { return m_removedCapabilities; }

private:
    bool m_filterChanged = false;
    FamilyList m_addedFilter;
    FamilyList m_removedFilter;
    bool m_capabilitiesChanged = false;
    FamilyList m_addedCapabilities;
    FamilyList m_removedCapabilities;
};

}  // namespace EmProto_eHal

class ConfigEventStatic : public EmProto_eHal::EmProto_ConfigEventFor<ConfigEventStatic, Static::ConfigServer> {
public:
    using Base = EmProto_eHal::EmProto_ConfigEventFor<ConfigEventStatic, Static::ConfigServer>;
    ConfigEventStatic() { Clear(); }
    explicit ConfigEventStatic(const EmProto_eHal::EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventStatic(const ConfigEventStatic& other) = default;
    using Base::operator=;
    ConfigEventStatic& operator=(const ConfigEventStatic& other)
    {
        Assign(other);
        return *this;
    }
};
