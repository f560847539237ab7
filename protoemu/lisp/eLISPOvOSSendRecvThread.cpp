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

// One kind's sender and the labels its failures are traced under.
template <class Item>
struct LISPOvOSSendRecvThread::SendRow {
    int (LISPOvOSMessageHandler::*send)(const Item&, int);
    const char* enable;
    const char* disable;
};

namespace {

template <class Item>
using SendRow = LISPOvOSSendRecvThread::SendRow<Item>;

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

using EmProto_DaemonKit::ForEachEnabled;

}  // namespace

LISPOvOSSendRecvThread::LISPOvOSSendRecvThread(LISPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* link)
    : SendRecvBase(handler, std::in_place, MH::OfHandler{}, handler, link)
{
}

LISPOvOSSendRecvThread::~LISPOvOSSendRecvThread() = default;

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

void LISPOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceResult(label, code, level);
}

template <class Item>
int LISPOvOSSendRecvThread::SendKind(const SendRow<Item>& row, const Item& item, bool enable)
{
    return Send(enable ? row.enable : row.disable, kFailureLevel,
                [&](MH& codec) { return (codec.*row.send)(item, enable ? MH::kEnable : MH::kDisable); });
}

// --- the cascades ----------------------------------------------------------------------

int LISPOvOSSendRecvThread::EnableRouter(const ConfigLISPRouter& router)
{
    if (const int result = SendKind(kRouterRow, router, true); result != kSuccess) return result;
    if (const int result = ForEachEnabled(router.GetEIDTableList(),
                                       [this](const ConfigLISPEIDTable& table) { return EnableEIDTable(table); });
        result != kSuccess) {
        return result;
    }
    return ForEachEnabled(router.GetInterfaceList(), [this](const ConfigLISPInterface& iface) {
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
    const int tableResult = SendKind(kTableRow, table, true);
    if (m_handler == nullptr) return tableResult;
    int result = ForEachEnabled(table.GetMsMrAddressList(), [this](const ConfigLISPMAPServerResolverAddress& a) {
        return EnableMAPServerResolverAddress(a);
    });
    if (result == kSuccess) {
        result = ForEachEnabled(table.GetAcceptPrefixList(),
                             [this](const ConfigLISPAcceptPrefix& p) { return EnableMapServerRecord(p); });
    }
    if (result == kSuccess) {
        result = ForEachEnabled(table.GetLocalRangeList(),
                             [this](const ConfigLISPEIDRangeLocal& r) { return EnableEIDRangeLocal(r); });
    }
    if (result == kSuccess) {
        result = ForEachEnabled(table.GetRemoteRangeList(),
                             [this](const ConfigLISPEIDRangeRemote& r) { return EnableEIDRangeRemote(r); });
    }
    if (result != kSuccess) return result;
    return tableResult;
}

int LISPOvOSSendRecvThread::EnableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range)
{
    if (const int result = SendKind(kLocalRow, range, true); result != kSuccess) return result;
    // A locator's failure is traced by its own operation; the range stands.
    ForEachEnabled(range.GetLocatorList(), [this](const ConfigLISPLocator& locator) {
        EnableEIDLocator(locator);
        return static_cast<int>(kSuccess);
    });
    return kSuccess;
}

// --- the plain operations ----------------------------------------------------------------

int LISPOvOSSendRecvThread::DisableRouter(const ConfigLISPRouter& router) { return SendKind(kRouterRow, router, false); }
int LISPOvOSSendRecvThread::EnableLISPSiteEIDRange(const ConfigLISPAddressRange& range)
{
    return SendKind(kSiteRangeRow, range, true);
}
int LISPOvOSSendRecvThread::DisableLISPSiteEIDRange(const ConfigLISPAddressRange& range)
{
    return SendKind(kSiteRangeRow, range, false);
}
int LISPOvOSSendRecvThread::EnableInterface(const ConfigLISPInterface& iface) { return SendKind(kInterfaceRow, iface, true); }
int LISPOvOSSendRecvThread::DisableInterface(const ConfigLISPInterface& iface)
{
    return SendKind(kInterfaceRow, iface, false);
}
int LISPOvOSSendRecvThread::DisableEIDTable(const ConfigLISPEIDTable& table) { return SendKind(kTableRow, table, false); }
int LISPOvOSSendRecvThread::DisableEIDRangeLocal(const ConfigLISPEIDRangeLocal& range)
{
    return SendKind(kLocalRow, range, false);
}
int LISPOvOSSendRecvThread::EnableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range)
{
    return SendKind(kRemoteRow, range, true);
}
int LISPOvOSSendRecvThread::DisableEIDRangeRemote(const ConfigLISPEIDRangeRemote& range)
{
    return SendKind(kRemoteRow, range, false);
}
int LISPOvOSSendRecvThread::EnableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address)
{
    return SendKind(kAddressRow, address, true);
}
int LISPOvOSSendRecvThread::DisableMAPServerResolverAddress(const ConfigLISPMAPServerResolverAddress& address)
{
    return SendKind(kAddressRow, address, false);
}
int LISPOvOSSendRecvThread::EnableMapServerRecord(const ConfigLISPAcceptPrefix& prefix)
{
    return SendKind(kPrefixRow, prefix, true);
}
int LISPOvOSSendRecvThread::DisableMapServerRecord(const ConfigLISPAcceptPrefix& prefix)
{
    return SendKind(kPrefixRow, prefix, false);
}
int LISPOvOSSendRecvThread::EnableEIDLocator(const ConfigLISPLocator& locator)
{
    return SendKind(kLocatorRow, locator, true);
}
int LISPOvOSSendRecvThread::DisableEIDLocator(const ConfigLISPLocator& locator)
{
    return SendKind(kLocatorRow, locator, false);
}

// --- port parameters, trace level, learned information --------------------------------------

int LISPOvOSSendRecvThread::ConfigPortParameters()
{
    ConfigLISPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (root == nullptr) return kNullPointer;
    MH::BurstWords words{};
    for (unsigned i = 0; i < words.size(); ++i) words[i] = root->GetBurstWord(i);
    int result = Checked(m_messages.SendPortParameters(OV_LISP_SUB_PORT_BURST, words),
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
    return Send("ConfigTrace (SendGlobalControlMsg)", kFailureLevel, [level](MH& codec) {
        return codec.SendGlobalControlMsg(kTraceLevelControl, static_cast<uint8_t>(level));
    });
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
    return Send("SendLISPGeneralLearnedRequestMsg", kFailureLevel, [&](MH& codec) {
        return codec.SendLISPGeneralLearnedRequestMsg(router, client, requestCode, ids);
    });
}

int LISPOvOSSendRecvThread::RequestRemoteLearnedInfo(const ConfigLISPRouter& router, const ConfigLISPEIDTable& table,
                                                     const EmProto_eHal::EmProto_EClientID& client,
                                                     uint8_t requestCode, const ELISPRemoteEIDRlocLearnedParam& param)
{
    return Send("SendLISPRemoteLearnedRequestMsg", kFailureLevel, [&](MH& codec) {
        return codec.SendLISPRemoteLearnedRequestMsg(router, table, client, requestCode, param);
    });
}

int LISPOvOSSendRecvThread::SendInitialConfig()
{
    ConfigLISPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (root == nullptr) return kNullPointer;
    if (const int r = PushStep(ConfigTraceFromChannel(), "Failed to set up Port Traces in OvOS LOCSEPD\n")) return r;
    if (const int r = PushStep(ConfigPortParameters(), "Failed to set Port Parameters in OvOS LOCSEPD\n")) return r;
    return ForEachEnabled(root->GetRouterList(),
                       [this](const ConfigLISPRouter& router) { return m_handler->SetRouterEnabled(router, true); });
}

// --- the link's side ----------------------------------------------------------------------------

int LISPOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    int result = kUnknownOvMsgCode;
    if (frame == nullptr || offset < 0) {
        result = kNullPointer;
    } else if (applicationId == MH::kApplicationId) {
        result = m_messages.HandleOvMsg(frame, EmProto_DaemonKit::LinkFrameLength(frame), static_cast<std::size_t>(offset));
    }
    return Checked(result, "HandleOvMsg", kResultLevel);
}

}  // namespace LISP
