// EBGP::OvOSSendRecv: the receiving side of one port's BGP handler. The
// link's thread hands it each daemon frame for the port; it acts by the
// message's type (a summary record, a route, interface or label-install
// report, the daemon's trace text) through its handler's routines and
// says how many bytes the message took. It lives as long as its handler.
//
// Threads: HandleMessage runs on the link's thread, under its handler-map
// lock, one message at a time.
#pragma once

namespace EBGP {

class OvOSProtocolHandler;

class OvOSSendRecv {
public:
    explicit OvOSSendRecv(OvOSProtocolHandler& handler) : m_handler(handler) {}
    OvOSSendRecv(const OvOSSendRecv&) = delete;
    OvOSSendRecv& operator=(const OvOSSendRecv&) = delete;

    OvOSProtocolHandler& GetHandler() const { return m_handler; }

    // The message at `offset` of a frame of application `applicationId`
    // (the frame's own header tells its length): the bytes the message
    // consumed; 0 for another application's frame or a message that does
    // not lie whole in its frame, which is then not read.
    int HandleMessage(int applicationId, const unsigned char* frame, int offset);

private:
    OvOSProtocolHandler& m_handler;
};

}  // namespace EBGP
