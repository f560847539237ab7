// ERIPngChild: what every object below the RIPng server has: its local ID
// in its owner's list, its owner (the parent the list gives it) and the ID
// path they make: the owner's path, the list's number, the local ID (the
// list's number and the local ID without an owner). The lists store the
// ID and the owner through SetLocalId and SetParent.
//
// A copy takes the local ID, never the owner: the list a copy goes into
// gives it its own.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"

// The list numbers of the RIPng paths: a server's routers, a router's
// interfaces and route ranges.
inline constexpr uint32_t kRipngRouterList = 1;
inline constexpr uint32_t kRipngInterfaceList = 1;
inline constexpr uint32_t kRipngRouteRangeList = 2;

template <class Self, class Owner, uint32_t ListNumber>
class ERIPngChild {
public:
    ERIPngChild() = default;
    ERIPngChild(const ERIPngChild& other) : m_localId(other.m_localId) {}
    ERIPngChild& operator=(const ERIPngChild& other)
    {
        m_localId = other.m_localId;
        return *this;
    }

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const Owner* GetParent() const { return m_owner; }
    Self* SetParent(const Owner* owner)
    {
        m_owner = owner;
        return static_cast<Self*>(this);
    }
    // Null leaves the owner as it is; a component of another class leaves
    // the object without one.
    Self* SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        if (parent != nullptr) m_owner = dynamic_cast<const Owner*>(parent);
        return static_cast<Self*>(this);
    }
    void GetIDPath(EmProto_EComponentId& path) const
    {
        path.Clear();
        if (m_owner != nullptr) m_owner->GetIDPath(path);
        path.Append(ListNumber);
        path.Append(m_localId);
    }
    void GetComponentId(EmProto_EComponentId& path) const { GetIDPath(path); }

protected:
    ~ERIPngChild() = default;

    uint32_t m_localId = 0;          // given by the owner's list
    const Owner* m_owner = nullptr;  // not owned; set by the owner's list
};
