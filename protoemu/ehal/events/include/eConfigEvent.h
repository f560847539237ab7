// Configuration events: what a protocol server tells a protocol's
// configuration root and handler about a configuration command it applies
// (which command, which objects), and, per protocol, which root it concerns.
// Each protocol's event class lives with its protocol (a stand-in's beside
// its root); the link-state event, shared by OSPF and IS-IS, lives here.
#pragma once

#include "eComponentId.h"
#include "eProtocolName.h"

// The root of the link-state protocols; the event only points at it.
class ELSServer;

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

}  // namespace EmProto_eHal
