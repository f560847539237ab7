// ERSVPServerHooks: what an observer of the RSVP-TE configuration tree is
// told. The root keeps observers by name (MapHolder) and tells them in name
// order; nothing in the library registers one: the protocol handler follows
// the tree through configuration events.
#pragma once

#include <cstdint>

class ERSVPServer;
class ERSVPConfigNeighborPair;

class ERSVPServerHooks {
public:
    virtual ~ERSVPServerHooks() = default;

    virtual void OnRegistered(ERSVPServer& /*server*/) {}
    virtual void OnUnregistered(ERSVPServer& /*server*/) {}
    // Before the pair stores the new state.
    virtual void OnPairEnabled(ERSVPConfigNeighborPair& /*pair*/, bool /*enabled*/) {}
    // Before the pair stores the new handle.
    virtual void OnPairInterfaceHandle(ERSVPConfigNeighborPair& /*pair*/, uint32_t /*handle*/) {}
    // Before a delete command erases the pair.
    virtual void OnPairErasing(ERSVPServer& /*server*/, uint32_t /*pairId*/) {}
    // After an add command added the pair; 0 when the add failed.
    virtual void OnPairAdded(ERSVPServer& /*server*/, uint32_t /*pairId*/) {}
    // Before the root stores the new state.
    virtual void OnServerEnabled(ERSVPServer& /*server*/, bool /*enabled*/) {}
};
