// EPIMSMServerHooks: an observer of a port's PIM-SM configuration tree,
// registered by name at its root. Each operation is called on the thread
// that makes the change, before the change it announces (after it for a new
// router). Nothing in the library registers one; the protocol handler
// learns of changes from the applied configuration events.
#pragma once

#include <cstdint>

#include "eMapHolder.h"

namespace ePIMSM {

class EPIMSMServer;
class EPIMSMRouter;
class EPIMSMInterface;

class EPIMSMServerHooks {
public:
    virtual ~EPIMSMServerHooks() = default;
    virtual void Attach(EPIMSMServer& server) = 0;
    virtual void Detach(EPIMSMServer& server) = 0;
    virtual void InterfaceEnabledChanged(const EPIMSMInterface& iface, bool enabled) = 0;
    // The interface-table id the interface's accessor takes.
    virtual void InterfaceReferenceChanged(const EPIMSMInterface& iface, uint32_t interfaceId) = 0;
    // The local id the interface takes in its router's list.
    virtual void InterfaceIdChanged(const EPIMSMInterface& iface, uint32_t id) = 0;
    virtual void RouterEnabledChanged(const EPIMSMRouter& router, bool enabled) = 0;
    virtual void InterfaceRemoved(const EPIMSMRouter& router, uint32_t interfaceId) = 0;
    // 0 when nothing was added.
    virtual void RouterAdded(EPIMSMServer& server, uint32_t routerId) = 0;
    virtual void RouterRemoved(EPIMSMServer& server, uint32_t routerId) = 0;
    virtual void ServerEnabledChanged(EPIMSMServer& server, bool enabled) = 0;
};

using EPIMSMServerHooksHolder = EmProto_eHal::MapHolder<EPIMSMServerHooks>;

}  // namespace ePIMSM
