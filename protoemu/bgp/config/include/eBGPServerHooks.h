// EBGPServerHooks: an observer of a BGP configuration tree, registered by
// name at its root. Each operation is called before the change it
// announces. Nothing in the library registers one; they serve whoever
// builds on the classes.
#pragma once

#include <cstdint>
#include <memory>

#include "eMapHolder.h"

class EBGPServer;
class EmProto_EIPAddress;
class EmProto_EInterfaceTable;

namespace EBGP {
class ConfigNeighborRange;
}

class EBGPServerHooks {
public:
    virtual ~EBGPServerHooks();
    virtual void OnAttached(EBGPServer& server) = 0;
    virtual void OnDetached(EBGPServer& server) = 0;
    virtual void OnNeighborRangeEnabled(const EBGP::ConfigNeighborRange& range, bool enabled) = 0;
    // The new address; the range still holds the old one.
    virtual void OnNeighborRangeLocalAddress(const EBGP::ConfigNeighborRange& range,
                                             const EmProto_EIPAddress& address) = 0;
    virtual void OnNeighborRangeInterface(const EBGP::ConfigNeighborRange& range, uint32_t interfaceId) = 0;
    virtual void OnNeighborRangeErased(EBGPServer& server, uint32_t id) = 0;
    virtual void OnNeighborRangeAdded(EBGPServer& server, uint32_t id) = 0;
    virtual void OnServerEnabled(EBGPServer& server, bool enabled) = 0;
};

using EBGPServerHooksHolder = EmProto_eHal::MapHolder<EBGPServerHooks>;

namespace EBGP {

// What a neighbour range reads of the root that owns it: the port's
// interface table its interface references resolve in, and the root's
// observers. The root sets both.
class NeighborRangeOwner {
public:
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    // Null before the first registration.
    const EBGPServerHooksHolder* GetHooks() const { return m_hooks.get(); }

protected:
    NeighborRangeOwner() = default;
    ~NeighborRangeOwner() = default;

    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
    std::shared_ptr<EBGPServerHooksHolder> m_hooks;
};

// The process-wide switch under which neighbour ranges archive their opaque
// route ranges; on unless a sender of configuration chunks turns it off
// around its work.
bool IsOpaqueRouteArchiveOn();
void SetOpaqueRouteArchiveOn(bool on);

// Turns the switch off for a scope and back on when it ends.
class OpaqueRoutesOffScope {
public:
    OpaqueRoutesOffScope() { SetOpaqueRouteArchiveOn(false); }
    ~OpaqueRoutesOffScope() { SetOpaqueRouteArchiveOn(true); }
    OpaqueRoutesOffScope(const OpaqueRoutesOffScope&) = delete;
    OpaqueRoutesOffScope& operator=(const OpaqueRoutesOffScope&) = delete;
};

}  // namespace EBGP
