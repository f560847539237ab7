// Work on every protocol of one port, one handler after the other in the
// registry's order (byte order of the protocol names): stopping, the
// touch-up after a download, sending the configuration down to the port's
// CPU and asking it for the protocols' running states.
#pragma once

#include "ePHCommon.h"

class EConfigPort;

namespace ProtocolHandler {

// Stops the protocol on the port. A port without a CPU of its own also
// gets the protocol's filter removals: one "ProtocolFilter" record, ended
// by "Write", handed to the host.
class StopProtocolOp final : public PHChassisOperator {
public:
    explicit StopProtocolOp(EConfigPort& port) : m_port(port) {}
    void Apply(PHChassisBase& handler) override;

private:
    EConfigPort& m_port;
};

// After a download: a protocol the download did not name goes back to its
// defaults; every protocol is stopped.
class SetConfigTouchupOp final : public PHChassisOperator {
public:
    explicit SetConfigTouchupOp(EConfigPort& port) : m_port(port), m_stop(port) {}
    void Apply(PHChassisBase& handler) override;

private:
    EConfigPort& m_port;
    StopProtocolOp m_stop;
};

// The protocol's configuration messages, down to the port's CPU.
class SendDownConfigOp final : public PHCommonOperator {
public:
    explicit SendDownConfigOp(EConfigPort& port) : m_port(port) {}
    void Apply(PHCommonBase& handler) override;

private:
    EConfigPort& m_port;
};

// Asks the port's CPU for the protocol's running state.
class RequestRunningStateOp final : public PHCommonOperator {
public:
    explicit RequestRunningStateOp(EConfigPort& port) : m_port(port) {}
    void Apply(PHCommonBase& handler) override;

private:
    EConfigPort& m_port;
};

}  // namespace ProtocolHandler
