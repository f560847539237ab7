// What the objects of a multicast tree share: the list tags of their ID
// paths, how an object's path is made from its owner's, how a list's
// parent becomes an object's owner, and the address arithmetic of their
// ranges.
#pragma once

#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eIPAddress.h"

class EInterfaceAccessor;
class EmProto_EInterfaceItem;
class EMCGMServer;

// The list tags of the paths: the server's hosts and routers, a host's group
// ranges, a group range's sources, and the interface accessor of a host or
// router.
inline constexpr uint32_t kMcgmRootId = 0;
inline constexpr uint32_t kMcgmHostList = 3;
inline constexpr uint32_t kMcgmRouterList = 4;
inline constexpr uint32_t kMcgmGroupRangeList = 9;
inline constexpr uint32_t kMcgmSourceRangeList = 7;
inline constexpr uint32_t kMcgmInterfaceAccessor = 12;

namespace EMCGMTree {
template <class Owner>
void BuildPath(const Owner* owner, uint32_t tag, uint32_t localId, EmProto_EComponentId& path);
template <class Owner>
void StoreOwner(const Owner*& owner, const EmProto_eHal::ConfigComponent2* parent);
}  // namespace EMCGMTree

// What every object below the server has: its local ID in its owner's
// list, its owner (the parent the list gives it) and the ID path they make.
// The lists store both through SetLocalId and the set-parent member each
// class names (SetServer, SetHost, SetGroupRange); a copy takes the local
// ID (the list puts its own back), never the owner.
template <class Owner, uint32_t Tag>
class EMCGMChild {
public:
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const Owner* GetParent() const { return m_parent; }
    // The owner's path, the list's tag, the local ID; the local ID alone
    // without an owner.
    void GetIDPath(EmProto_EComponentId& path) const { EMCGMTree::BuildPath(m_parent, Tag, m_localId, path); }

protected:
    ~EMCGMChild() = default;
    // The owner as given, null included.
    void StoreOwner(const Owner* owner) { m_parent = owner; }
    // The list's parent, the owning object; null leaves the owner as it
    // is, a component of another class leaves the object without one.
    void StoreListParent(const EmProto_eHal::ConfigComponent2* parent) { EMCGMTree::StoreOwner(m_parent, parent); }

    uint32_t m_localId = 0;            // given by the owner's list
    const Owner* m_parent = nullptr;   // not owned; set by the owner's list
};

namespace EMCGMTree {

// The owner's path, the tag and the local ID; the local ID alone without an
// owner.
template <class Owner>
void BuildPath(const Owner* owner, uint32_t tag, uint32_t localId, EmProto_EComponentId& path)
{
    path.Clear();
    if (owner != nullptr) {
        owner->GetIDPath(path);
        path.Append(tag);
    }
    path.Append(localId);
}

// A list hands its items the list's parent: the owning object, or a
// component of another class (no owner). Null leaves the owner as it is.
template <class Owner>
void StoreOwner(const Owner*& owner, const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) owner = dynamic_cast<const Owner*>(parent);
}

// The item of the server's interface table that the accessor names first;
// null without a server, a table or such an item.
const EmProto_EInterfaceItem* InterfaceItem(const EMCGMServer* server, const EInterfaceAccessor& accessor);
// What names a host's or router's interface to the daemon: the item's
// description for an accessor of the default kind, else the accessor's own
// interface reference; empty without either.
std::string ProtocolIdText(const EMCGMServer* server, const EInterfaceAccessor& accessor);

// The address `n` steps of one past `start`: the 16 bytes as one 128-bit
// number when `wide`, else the first four as one 32-bit number, each modulo
// its width.
EmProto_EIPAddress Advance(const EmProto_EIPAddress& start, uint64_t n, bool wide);

// x <= y in the address order (family first, then the bytes).
inline bool NotAbove(const EmProto_EIPAddress& x, const EmProto_EIPAddress& y) { return !(y < x); }

// Whether the runs [a, lastA] and [b, lastB] share an address.
inline bool RunsOverlap(const EmProto_EIPAddress& a, const EmProto_EIPAddress& lastA, const EmProto_EIPAddress& b,
                        const EmProto_EIPAddress& lastB)
{
    return (NotAbove(a, b) && NotAbove(b, lastA)) || (NotAbove(a, lastB) && NotAbove(lastB, lastA)) ||
           (NotAbove(b, a) && NotAbove(a, lastB));
}

}  // namespace EMCGMTree
