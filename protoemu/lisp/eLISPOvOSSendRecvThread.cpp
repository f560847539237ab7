#include "eLISPOvOSSendRecvThread.h"

#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eLISPAcceptPrefix.h"
#include "eLISPAddressRange.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDRangeRemote.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPLocator.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPProtocolHandler.h"
#include "eLISPRouter.h"
#include "eLISPServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eTrace.h"

namespace LISP {

namespace {

// One kind's sender and the labels its failures are traced under.
template <class Item>
struct SendRow {
    int (LISPOvOSMessageHandler::*send)(const Item&, int);
    const char* enable;
    const char* disable;
};

constexpr SendRow<ConfigLISPRouter> kRouterRow{&LISPOvOSMessageHandler::SendLISPRouterMsg,
                                               "EnableRouter (SendLISPRouterMsg)", "DisableRouter (SendLISPRouterMsg)"};
constexpr SendRow<ConfigLISPAddressRange> kSiteRangeRow{&LISPOvOSMessageHandler::SendLISPSiteEIDRange,
                                                        "EnableLISPSiteEIDRange(SendLISPSiteEIDRange)",
                                                        "DisableLISPSiteEIDRange(SendLISPSiteEIDRange)"};
constexpr SendRow<ConfigLISPInterface> kInterfaceRow{&LISPOvOSMessageHandler::SendInterfaceMsg,
                                                     "EnableInterface (SendInterfaceMsg)",
                                                     "DisableInterface (SendInterfaceMsg)"};
constexpr SendRow<ConfigLISPEIDTable> kTableRow{&LISPOvOSMessageHandler::SendEIDTableMsg,
                                                "EnableEIDTable (SendEIDTableMsg)", "DisableEIDTable(SendEIDTableMsg)"};
constexpr SendRow<ConfigLISPEIDRangeLocal> kLocalRow{&LISPOvOSMessageHandler::SendEIDRangeLocalMsg,
                                                     "EnableEIDRangeLocal (SendEIDRangeLocalMsg)",
                                                     "DisableEIDRangeLocal (SendEIDRangeLocalMsg)"};
constexpr SendRow<ConfigLISPEIDRangeRemote> kRemoteRow{&LISPOvOSMessageHandler::SendEIDRangeRemoteMsg,
                                                       "EnableEIDRangeRemote (SendEIDRangeRemoteMsg)",
                                                       "DisableEIDRangeRemote (SendEIDRangeRemoteMsg)"};
constexpr SendRow<ConfigLISPMAPServerResolverAddress> kAddressRow{
    &LISPOvOSMessageHandler::SendMapResolverSettingeMsg, "EnableMAPServerResolverAddress (SendMapResolverSettingeMsg)",
    "DisableMAPServerResolverAddress (SendMapResolverSettingeMsg)"};
constexpr SendRow<ConfigLISPAcceptPrefix> kPrefixRow{&LISPOvOSMessageHandler::SendMapServerRecordMsg,
                                                     "EnableMapServerRecord (SendMapServerRecordMsg)",
                                                     "DisableMapServerRecord (SendMapServerRecordMsg)"};
constexpr SendRow<ConfigLISPLocator> kLocatorRow{&LISPOvOSMessageHandler::SendEIDLocatorMsg,
                                                 "EnableEIDLocator (SendEIDLocatorMsg)",
                                                 "DisableEIDLocator (SendEIDLocatorMsg)"};

// The enabled items of a list in id order, `step` for each; the first
// non-zero result ends the walk and is returned.
template <class List, class Step>
int EachEnabled(const List& list, Step step)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        if (const int result = step(*item); result != kSuccess) return result;
    }
    return kSuccess;
}

}  // namespace

LISPOvOSSendRecvThread::LISPOvOSSendRecvThread(LISPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* link)
    : m_handler(handler), m_codec(handler != nullptr ? this : nullptr, link)
{
}

LISPOvOSSendRecvThread::~LISPOvOSSendRecvThread() = default;

EProtocolHandler* LISPOvOSSendRecvThread::GetHandler() { return m_handler; }

EmProto_ETrace* LISPOvOSSendRecvThread::GetTraceChannel() const
{
    return m_handler != nullptr ? m_handler->GetTrace() : nullptr;
}

void LISPOvOSSendRecvThread::TraceResult(const std::string& label, int code, int level)
{
    if (m_handler != nullptr) m_handler->TraceResult(label, code, level);
}

void LISPOvOSSendRecvThread::TraceResultText(const std::string& label, int code, const std::string& text, int level)
{
    if (m_handler != nullptr) m_handler->TraceResultText(label, code, text, level);
}

int LISPOvOSSendRecvThread::Checked(int result, const char* label, int level)
{
    if (result != kSuccess) TraceResult(label, result, level);
    return result;
}

namespace {

template <class Item>
int SendKind(LISPOvOSSendRecvThread& adapter, const SendRow<Item>& row, const Item& item, bool enable)
{
    if (adapter.GetProtocolHandler() == nullptr) return kNullPointer;
    const int result =
        (adapter.GetMessageHandler().*row.send)(item, enable ? LISPOvOSMessageHandler::kEnable : LISPOvOSMessageHandler::kDisable);
    if (result != kSuccess) {
        adapter.TraceResult(enable ? row.enable : row.disable, result, LISPOvOSSendRecvThread::kFailureLevel);
    }
    return result;
}

}  // namespace

// --- the cascades ----------------------------------------------------------------------

int LISPOvOSSendRecvThread::EnableRouter(const ConfigLISPRouter& router)
{
    if (const int result = SendKind(*this, kRouterRow, router, true); result != kSuccess) return result;
    if (const int result = EachEnabled(router.GetEIDTableList(),
                                       [this](const ConfigLISPEIDTable& table) { return EnableEIDTable(table); });
        result != kSuccess) {
        return result;
    }
    return EachEnabled(router.GetInterfaceList(), [this](const ConfigLISPInterface& iface) {
        // An interface without a port interface to run on waits for one.
        const std::string* name = iface.GetProtocolInterfaceName();
        if (name == nullptr || name->empty()) return static_cast<int>(kSuccess);
        return m_handler->SetInterfaceEnabled(iface, true);
    });
}

int LISPOvOSSendRecvThread::EnableEIDTable(const ConfigLISPEIDTable& table)
{
    // The table's failure is reported, and what lies below it is sent all
    // the same: the daemon judges each message alone.
    const int tableResult = SendKind(*this, kTableRow, table, true);
    if (m_handler == nullptr) return tableResult;
    int result = EachEnabled(table.GetMsMrAddressList(), [this](const ConfigLISPMAPServerResolverAddress& a) {
        return EnableMAPServerResolverAddress(a);
    });
    if (result == kSuccess) {
        result = EachEnabled(table.GetAcceptPrefixList(),
                             [this](const ConfigLISPAcceptPrefix& p) { return EnableMapServerRecord(p); });
    }
    if (result == kSuccess) {
        result = EachEnabled(table.GetLocalRangeList(),
                             [this](const ConfigLISPEIDRangeLocal& r) { return EnableEIDRangeLocal(r); });
    }
    if (result == kSuccess) {
        result = EachEnabled(table.GetRemoteRangeList(),
                             [this](const ConfigLISPEIDRangeRemote& r) { return EnableEIDRangeRemote(r); });
    }
    if (result != kSuccess) return result;
    return tableResult;
}

int LISPOvOSSendRecvThread::EnableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range)
{
    if (const int result = SendKind(*this, kLocalRow, range, true); result != kSuccess) return result;
    // A locator's failure is traced by its own operation; the range stands.
    EachEnabled(range.GetLocatorList(), [this](const ConfigLISPLocator& locator) {
        EnableEIDLocator(locator);
        return static_cast<int>(kSuccess);
    });
    return kSuccess;
}

// --- the plain operations ----------------------------------------------------------------

int LISPOvOSSendRecvThread::DisableRouter(const ConfigLISPRouter& router) { return SendKind(*this, kRouterRow, router, false); }
int LISPOvOSSendRecvThread::EnableLISPSiteEIDRange(const ConfigLISPAddressRange& range)
{
    return SendKind(*this, kSiteRangeRow, range, true);
}
int LISPOvOSSendRecvThread::DisableLISPSiteEIDRange(const ConfigLISPAddressRange& range)
{
    return SendKind(*this, kSiteRangeRow, range, false);
}
int LISPOvOSSendRecvThread::EnableInterface(const ConfigLISPInterface& iface) { return SendKind(*this, kInterfaceRow, iface, true); }
int LISPOvOSSendRecvThread::DisableInterface(const ConfigLISPInterface& iface)
{
    return SendKind(*this, kInterfaceRow, iface, false);
}
int LISPOvOSSendRecvThread::DisableEIDTable(const ConfigLISPEIDTable& table) { return SendKind(*this, kTableRow, table, false); }
int LISPOvOSSendRecvThread::DisableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range)
{
    return SendKind(*this, kLocalRow, range, false);
}
int LISPOvOSSendRecvThread::EnableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range)
{
    return SendKind(*this, kRemoteRow, range, true);
}
int LISPOvOSSendRecvThread::DisableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range)
{
    return SendKind(*this, kRemoteRow, range, false);
}
int LISPOvOSSendRecvThread::EnableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address)
{
    return SendKind(*this, kAddressRow, address, true);
}
int LISPOvOSSendRecvThread::DisableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address)
{
    return SendKind(*this, kAddressRow, address, false);
}
int LISPOvOSSendRecvThread::EnableMapServerRecord(const ConfigLISPAcceptPrefix& prefix)
{
    return SendKind(*this, kPrefixRow, prefix, true);
}
int LISPOvOSSendRecvThread::DisableMapServerRecord(const ConfigLISPAcceptPrefix& prefix)
{
    return SendKind(*this, kPrefixRow, prefix, false);
}
int LISPOvOSSendRecvThread::EnableEIDLocator(const ConfigLISPLocator& locator)
{
    return SendKind(*this, kLocatorRow, locator, true);
}
int LISPOvOSSendRecvThread::DisableEIDLocator(const ConfigLISPLocator& locator)
{
    return SendKind(*this, kLocatorRow, locator, false);
}

// --- port parameters, trace level, learned information --------------------------------------

int LISPOvOSSendRecvThread::ConfigPortParameters()
{
    ConfigLISPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (root == nullptr) return kNullPointer;
    MH::BurstWords words{};
    for (unsigned i = 0; i < words.size(); ++i) words[i] = root->GetBurstWord(i);
    int result = Checked(m_codec.SendPortParameters(OV_LISP_SUB_PORT_BURST, words),
                         "ConfigPortParameters (SendPortParameters)", kResultLevel);
    const auto& ranges = root->GetAddressRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ConfigLISPAddressRange* range = ranges.GetItem(it);
        if (range->IsEnabled()) result = m_handler->SetSiteEIDRangeEnabled(*range, true);
        // A failed port-parameter message stops the walk at its first step
        // too, sent or not.
        if (result != kSuccess) break;
    }
    return result;
}

int LISPOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return kNullPointer;
    return Checked(m_codec.SendGlobalControlMsg(kTraceLevelControl, static_cast<uint8_t>(level)),
                   "ConfigTrace (SendGlobalControlMsg)");
}

int LISPOvOSSendRecvThread::ConfigTraceFromChannel()
{
    EmProto_ETrace* trace = GetTraceChannel();
    if (trace == nullptr) return kNullPointer;
    return ConfigTrace(EmProto_DaemonTrace::PickLevel(trace));
}

int LISPOvOSSendRecvThread::RequestGeneralLearnedInfo(const ConfigLISPRouter& router,
                                                      const EmProto_eHal::EmProto_EClientID& client,
                                                      uint8_t requestCode, const std::list<uint32_t>& ids)
{
    if (m_handler == nullptr) return kNullPointer;
    return Checked(m_codec.SendLISPGeneralLearnedRequestMsg(router, client, requestCode, ids),
                   "SendLISPGeneralLearnedRequestMsg");
}

int LISPOvOSSendRecvThread::RequestRemoteLearnedInfo(const ConfigLISPRouter& router, const ConfigLISPEIDTable& table,
                                                     const EmProto_eHal::EmProto_EClientID& client,
                                                     uint8_t requestCode, const ELISPRemoteEIDRlocLearnedParam& param)
{
    if (m_handler == nullptr) return kNullPointer;
    return Checked(m_codec.SendLISPRemoteLearnedRequestMsg(router, table, client, requestCode, param),
                   "SendLISPRemoteLearnedRequestMsg");
}

int LISPOvOSSendRecvThread::SendInitialConfig()
{
    ConfigLISPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (root == nullptr) return kNullPointer;
    if (const int result = ConfigTraceFromChannel(); result != kSuccess) {
        EmProto_DaemonTrace::Write(GetTraceChannel(), kFailureLevel, "Failed to set up Port Traces in OvOS LOCSEPD\n");
        return result;
    }
    if (const int result = ConfigPortParameters(); result != kSuccess) {
        EmProto_DaemonTrace::Write(GetTraceChannel(), kFailureLevel, "Failed to set Port Parameters in OvOS LOCSEPD\n");
        return result;
    }
    return EachEnabled(root->GetRouterList(),
                       [this](const ConfigLISPRouter& router) { return m_handler->SetRouterEnabled(router, true); });
}

// --- the link's side ----------------------------------------------------------------------------

int LISPOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    int result = kUnknownOvMsgCode;
    if (frame == nullptr || offset < 0) {
        result = kNullPointer;
    } else if (applicationId == MH::kApplicationId) {
        result = m_codec.HandleOvMsg(frame, EmProto_DaemonKit::LinkFrameLength(frame), static_cast<std::size_t>(offset));
    }
    return Checked(result, "HandleOvMsg", kResultLevel);
}

}  // namespace LISP
