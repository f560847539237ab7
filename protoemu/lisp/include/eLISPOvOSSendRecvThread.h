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
#include <string>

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
    // One kind's sender and the labels of its enable and disable.
    template <class Item>
    struct SendRow;
    static constexpr int kFailureLevel = 2;
    static constexpr int kResultLevel = 6;
    static constexpr uint8_t kTraceLevelControl = 4;

    // Either may be null: without the handler every operation answers 1,
    // without the link every send fails (11).
    LISPOvOSSendRecvThread(LISPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* link);
    ~LISPOvOSSendRecvThread();

    LISPProtocolHandler* GetProtocolHandler() const { return m_handler; }

    // --- one operation per daemon message (0 or the result) -------------------
    // The router, then its enabled EID tables (EnableEIDTable) and its
    // enabled interfaces that have a port interface description; the first
    // failure ends it.
    int EnableRouter(const ConfigLISPRouter& router);
    int DisableRouter(const ConfigLISPRouter& router);
    int EnableLISPSiteEIDRange(const ConfigLISPAddressRange& range);
    int DisableLISPSiteEIDRange(const ConfigLISPAddressRange& range);
    int EnableInterface(const ConfigLISPInterface& iface);
    int DisableInterface(const ConfigLISPInterface& iface);
    // The table, then, whatever the table's result, its enabled map-server
    // and map-resolver addresses, accept prefixes, local and remote EID
    // ranges; the first failure among those ends it, else the table's
    // result.
    int EnableEIDTable(const ConfigLISPEIDTable& table);
    int DisableEIDTable(const ConfigLISPEIDTable& table);
    // The range, then its enabled locators, whose results do not count.
    int EnableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range);
    int DisableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range);
    int EnableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range);
    int DisableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range);
    int EnableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address);
    int DisableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address);
    int EnableMapServerRecord(const ConfigLISPAcceptPrefix& prefix);
    int DisableMapServerRecord(const ConfigLISPAcceptPrefix& prefix);
    int EnableEIDLocator(const ConfigLISPLocator& locator);
    int DisableEIDLocator(const ConfigLISPLocator& locator);
    // The root's burst words, then its enabled site EID ranges in id order
    // until a result is not 0 after a step.
    int ConfigPortParameters();
    // The daemon's trace level of the port.
    int ConfigTrace(int level);
    // ConfigTrace with the highest level from 8 down to 2 the handler's
    // channel enables, else 1; 1 without a channel.
    int ConfigTraceFromChannel();
    int RequestGeneralLearnedInfo(const ConfigLISPRouter& router, const EmProto_eHal::EmProto_EClientID& client,
                                  uint8_t requestCode, const std::list<uint32_t>& ids);
    int RequestRemoteLearnedInfo(const ConfigLISPRouter& router, const ConfigLISPEIDTable& table,
                                 const EmProto_eHal::EmProto_EClientID& client, uint8_t requestCode,
                                 const ELISPRemoteEIDRlocLearnedParam& param);
    // Trace level, port parameters, then every enabled router in id order
    // (through the handler's router enable); the first failure ends it.
    int SendInitialConfig();

    // A frame the link routed to the port: `frame` holds the frame header
    // (its length in host order) and the message header at `offset`. 13
    // for another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);

    // The handler's result lines, when there is a handler.
    void TraceResult(const std::string& label, int code, int level);
    void TraceResultText(const std::string& label, int code, const std::string& text, int level);
    EmProto_ETrace* GetTraceChannel() const;

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
    template <class Item>
    int SendKind(const SendRow<Item>& row, const Item& item, bool enable);
};

}  // namespace LISP
