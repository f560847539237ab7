// ERSVP::NeighborSharedFlags: what a neighbour pair's neighbour state
// machine and its LSPs share about refresh reduction and hellos.
#pragma once

#include "ePortable.h"

namespace ERSVP {

class NeighborSharedFlags {
public:
    bool IsRefreshReductionEnabled()
    {
        EmProto_EAutoLock hold(m_lock);
        return m_refreshReduction;
    }
    void SetRefreshReductionEnabled(bool on)
    {
        EmProto_EAutoLock hold(m_lock);
        m_refreshReduction = on;
    }
    bool IsHelloEnabled()
    {
        EmProto_EAutoLock hold(m_lock);
        return m_hello;
    }
    void SetHelloEnabled(bool on)
    {
        EmProto_EAutoLock hold(m_lock);
        m_hello = on;
    }
    bool IsPeerCapable()
    {
        EmProto_EAutoLock hold(m_lock);
        return m_peerCapable;
    }
    // True only when this turned the peer from capable to not capable.
    bool SetPeerCapable(bool capable)
    {
        EmProto_EAutoLock hold(m_lock);
        const bool lost = m_peerCapable && !capable;
        m_peerCapable = capable;
        return lost;
    }

private:
    EmProto_ELock m_lock;  // guards the three flags
    bool m_refreshReduction = false;
    bool m_hello = false;
    bool m_peerCapable = false;
};

}  // namespace ERSVP
