#include "eLISPOvOSSendRecvThread.h"

#include <type_traits>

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

using MH = LISPOvOSMessageHandler;
using EmProto_DaemonKit::ForEachEnabled;

// Each kind's message and the labels its enable's and its disable's
// failures are traced under.
#define LISP_SEND_ROWS(X)                                                                                              \
    X(ConfigLISPRouter, SendLISPRouterMsg, "EnableRouter (SendLISPRouterMsg)", "DisableRouter (SendLISPRouterMsg)")    \
    X(ConfigLISPAddressRange, SendLISPSiteEIDRange, "EnableLISPSiteEIDRange(SendLISPSiteEIDRange)",                    \
      "DisableLISPSiteEIDRange(SendLISPSiteEIDRange)")                                                                 \
    X(ConfigLISPInterface, SendInterfaceMsg, "EnableInterface (SendInterfaceMsg)",                                     \
      "DisableInterface (SendInterfaceMsg)")                                                                           \
    X(ConfigLISPEIDTable, SendEIDTableMsg, "EnableEIDTable (SendEIDTableMsg)", "DisableEIDTable(SendEIDTableMsg)")     \
    X(ConfigLISPEIDRangeLocal, SendEIDRangeLocalMsg, "EnableEIDRangeLocal (SendEIDRangeLocalMsg)",                     \
      "DisableEIDRangeLocal (SendEIDRangeLocalMsg)")                                                                   \
    X(ConfigLISPEIDRangeRemote, SendEIDRangeRemoteMsg, "EnableEIDRangeRemote (SendEIDRangeRemoteMsg)",                 \
      "DisableEIDRangeRemote (SendEIDRangeRemoteMsg)")                                                                 \
    X(ConfigLISPMAPServerResolverAddress, SendMapResolverSettingeMsg,                                                  \
      "EnableMAPServerResolverAddress (SendMapResolverSettingeMsg)",                                                   \
      "DisableMAPServerResolverAddress (SendMapResolverSettingeMsg)")                                                  \
    X(ConfigLISPAcceptPrefix, SendMapServerRecordMsg, "EnableMapServerRecord (SendMapServerRecordMsg)",                \
      "DisableMapServerRecord (SendMapServerRecordMsg)")                                                               \
    X(ConfigLISPLocator, SendEIDLocatorMsg, "EnableEIDLocator (SendEIDLocatorMsg)",                                    \
      "DisableEIDLocator (SendEIDLocatorMsg)")

template <class Item>
struct SendRow {
    int (MH::*send)(const Item&, int);
    const char* enable;
    const char* disable;
};
#define LISP_SEND_ROW(Type, Builder, EnableLabel, DisableLabel) \
    constexpr SendRow<Type> RowOf(const Type&) { return {&MH::Builder, EnableLabel, DisableLabel}; }
LISP_SEND_ROWS(LISP_SEND_ROW)
#undef LISP_SEND_ROW

// Each enabled item of the lists, in list order; the first result other
// than 0 ends it.
template <class Visit, class... Lists>
int ForEachEnabledOf(Visit visit, const Lists&... lists)
{
    int result = kSuccess;
    ((result = result == kSuccess ? ForEachEnabled(lists, visit) : result), ...);
    return result;
}

}  // namespace

LISPOvOSSendRecvThread::LISPOvOSSendRecvThread(LISPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* link)
    : SendRecvBase(handler, std::in_place, MH::OfHandler{}, handler, link)
{
}

LISPOvOSSendRecvThread::~LISPOvOSSendRecvThread() = default;

void LISPOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceResult(label, code, level);
}

template <class Item>
int LISPOvOSSendRecvThread::Set(const Item& item, bool enable)
{
    const SendRow<Item> row = RowOf(item);
    const int result = Send(enable ? row.enable : row.disable, kFailureLevel, [&, send = row.send](MH& codec) {
        return (codec.*send)(item, enable ? MH::kEnable : MH::kDisable);
    });
    // By reference: only some kinds of item walk their children with it.
    const auto enabled = [&](const auto& child) { return Set(child, true); };
    if constexpr (std::is_same_v<Item, ConfigLISPRouter>) {
        if (!enable || result != kSuccess) return result;
        if (const int tables = ForEachEnabled(item.GetEIDTableList(), enabled); tables != kSuccess) return tables;
        return ForEachEnabled(item.GetInterfaceList(), [this](const ConfigLISPInterface& iface) {
            // An interface without a port interface to run on waits for one.
            const std::string* name = iface.GetProtocolInterfaceName();
            if (name == nullptr || name->empty()) return static_cast<int>(kSuccess);
            return m_handler->SetEnabled(iface, true);
        });
    } else if constexpr (std::is_same_v<Item, ConfigLISPEIDTable>) {
        // The table's failure is reported, and what lies below it is sent
        // all the same: the daemon judges each message alone.
        if (!enable || m_handler == nullptr) return result;
        const int below = ForEachEnabledOf(enabled, item.GetMsMrAddressList(), item.GetAcceptPrefixList(),
                                           item.GetLocalRangeList(), item.GetRemoteRangeList());
        return below != kSuccess ? below : result;
    } else if constexpr (std::is_same_v<Item, ConfigLISPEIDRangeLocal>) {
        if (!enable || result != kSuccess) return result;
        // A locator's failure is traced by its own send; the range stands.
        ForEachEnabled(item.GetLocatorList(), [this](const ConfigLISPLocator& locator) {
            Set(locator, true);
            return static_cast<int>(kSuccess);
        });
        return kSuccess;
    } else {
        return result;
    }
}

#define LISP_SET(Type, ...) template int LISPOvOSSendRecvThread::Set(const Type&, bool);
LISP_SEND_ROWS(LISP_SET)
#undef LISP_SET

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
        if (range->IsEnabled()) result = m_handler->SetEnabled(*range, true);
        // A failed port-parameter message stops the walk at its first step
        // too, sent or not.
        if (result != kSuccess) break;
    }
    return result;
}

int LISPOvOSSendRecvThread::SendInitialConfig()
{
    ConfigLISPServer* root = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (root == nullptr) return kNullPointer;
    EmProto_ETrace* trace = m_handler->GetTrace();
    return PushPortFirst(
        "LOCSEPD",
        [&] { return trace != nullptr ? ConfigTrace(EmProto_DaemonTrace::PickLevel(trace)) : int{kNullPointer}; },
        [this] { return ConfigPortParameters(); },
        [&] {
            return ForEachEnabled(root->GetRouterList(),
                                  [this](const ConfigLISPRouter& r) { return m_handler->SetEnabled(r, true); });
        });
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
