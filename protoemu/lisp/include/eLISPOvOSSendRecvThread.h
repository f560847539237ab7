// LISPOvOSSendRecvThread: the adapter of one port between the port's LISP
// handler and the process-wide link to locsepd; no thread of its own (the
// codec reads the port, the root and the trace channel through the handler
// and sends through the shared link). Every daemon message the
// handler sends goes through one operation here, which traces a failure
// under the operation's label; enables cascade down the configuration tree;
// frames the link routes to the port come back through HandleOvMsg.
//
// The handler makes one at every start and frees it at stop. Sends come
// from the handler's thread, frames from the link's; the adapter holds no
// lock of its own (the handler's adapter slot keeps a frame from meeting an
// adapter being freed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include "eDaemonSendRecv.h"
#include "eLISPOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;
class EmProto_ETrace;

namespace EmProto_eHal {
class EmProto_EClientID;
}

namespace LISP {

class LISPProtocolHandler;
class ConfigLISPAddressRange;

class LISPOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<LISPOvOSSendRecvThread, LISPProtocolHandler, LISPOvOSMessageHandler> {
public:
    using MH = LISPOvOSMessageHandler;
    static constexpr int kNoHandler = kNullPointer;
    static constexpr int kFailureLevel = 2;
    static constexpr int kResultLevel = 6;

    // Either may be null: without the handler every operation answers 1,
    // without the link every send fails (11).
    LISPOvOSSendRecvThread(LISPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* link);
    ~LISPOvOSSendRecvThread();

    // The enable or disable message of a router, site EID range,
    // interface, EID table, local or remote EID range, map-server/resolver
    // address, accept prefix or locator: 0 or the result, a failure traced
    // under the kind's label. Three enables cascade: a router's, then its
    // enabled EID tables and its enabled interfaces that have a port
    // interface description (the first failure ends it); an EID table's,
    // then, whatever its own result, its enabled map-server and
    // map-resolver addresses, accept prefixes, local and remote EID ranges
    // (the first failure among those ends it, else the table's result); a
    // local range's, then its enabled locators, whose results do not count.
    template <class Item>
    int Set(const Item& item, bool enable);
    // The root's burst words, then its enabled site EID ranges in id order
    // until a result is not 0 after a step.
    int ConfigPortParameters();
    // The daemon's trace level of the port.
    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // Any other message: `build(codec)` with a handler (1 without), a
    // failure traced under `label` at `level`.
    using SendRecvBase::Send;
    // The highest trace level from 8 down to 2 the handler's channel
    // enables (else 1), port parameters, then every enabled router in id
    // order (through the handler's router enable); the first failure ends
    // it.
    int SendInitialConfig();

    // A frame the link routed to the port: `frame` holds the frame header
    // (its length in host order) and the message header at `offset`. 13
    // for another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace LISP
