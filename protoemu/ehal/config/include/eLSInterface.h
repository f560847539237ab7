// ELSInterface: base of the link-state interface records of OSPF and IS-IS.
// Here only its connected state: true while the interface is bound to an
// item of the port's interface table, whose own data then takes the place
// of configured values.
#pragma once

class ELSInterface {
public:
    ELSInterface() = default;
    ELSInterface(const ELSInterface&) = default;
    ELSInterface& operator=(const ELSInterface&) = default;
    virtual ~ELSInterface() = default;

    bool IsConnected() const { return m_connected; }
    void SetConnected(bool connected) { m_connected = connected; }

private:
    bool m_connected = false;
};
