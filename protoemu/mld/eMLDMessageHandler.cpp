// The requests the library sends mldd: payload layouts, numbering and the
// pending records of the requests.
#include "eMLDMessageHandler.h"

#include <atomic>

#include "eClientID.h"
#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "eMLDProtocolHandler.h"
#include "eMLDServer.h"
#include "eOvOSSendRecvThread.h"
#include "ePortServices.h"
#include "eTrace.h"

using EmProto_eHal::EFrameWriter;

namespace {

// One count for every port and every codec of the process: the message ID
// is its low 16 bits.
std::atomic<uint32_t>& MldMessageCounter()
{
    static std::atomic<uint32_t> counter{0};
    return counter;
}

uint8_t MldPortIndex(const EMLDProtocolHandler* handler)
{
    EPortServices* port = handler != nullptr ? handler->GetPortServices() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

const char* MldActionName(int action)
{
    switch (action) {
    case EMLDMessageHandler::kActionAdd: return "Add";
    case EMLDMessageHandler::kActionUpdate: return "Update";
    case EMLDMessageHandler::kActionJoin: return "Join";
    case EMLDMessageHandler::kActionLeave: return "Leave";
    default: return "Delete";
    }
}

// The filter mode of a source mode: 0 include, 1 exclude; 0 for another.
uint8_t MldFilterMode(uint32_t sourceMode)
{
    switch (sourceMode) {
    case 0: return OV_MLD_FILTER_INCLUDE;
    case 1: return OV_MLD_FILTER_EXCLUDE;
    default: return 0;
    }
}

uint16_t MldHostFlags(const EMCGMHost& host)
{
    uint16_t flags = 0;
    if (host.GetGQResponseMode()) flags |= OV_MLD_HOST_GQ_RESPONSE;
    if (host.GetSQResponseMode()) flags |= OV_MLD_HOST_SQ_RESPONSE;
    if (host.GetUPResponseMode()) flags |= OV_MLD_HOST_UP_RESPONSE;
    if (host.GetRouterAlert()) flags |= OV_MLD_HOST_ROUTER_ALERT;
    if (host.GetSuppressReports()) flags |= OV_MLD_HOST_SUPPRESS;
    if (host.GetRespToQueryImmediately()) flags |= OV_MLD_HOST_RESPOND_NOW;
    if (host.GetExtraFlag()) flags |= OV_MLD_HOST_EXTRA;
    return flags;
}

// FF02::, the link-local scope, for a group that is not IPv6.
const unsigned char kMldAllNodesScope[OV_MLD_ADDRESS_LEN] = {0xFF, 0x02};
const unsigned char kMldZeros[OV_MLD_ADDRESS_LEN] = {};

}  // namespace

EMLDMessageHandler::EMLDMessageHandler(EMLDProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler),
      m_codec("MLD", kApplicationId, MldMessageCounter(), MldPortIndex(handler), thread, nullptr)
{
}

EMLDMessageHandler::~EMLDMessageHandler() = default;

uint32_t EMLDMessageHandler::MessagesNumbered() { return MldMessageCounter().load(); }

void EMLDMessageHandler::SetTracer(EmProto_ETrace* trace) { m_codec.SetTrace(trace); }

bool EMLDMessageHandler::IsCpfPort() const
{
    EPortServices* port = m_handler != nullptr ? m_handler->GetPortServices() : nullptr;
    return port != nullptr && port->IsCPFMode();
}

bool EMLDMessageHandler::SendTraceLevel(uint32_t level)
{
    return m_codec.Thread() != nullptr &&
           m_codec.Thread()->SendControl(kControlTraceLevel, static_cast<uint8_t>(level), m_codec.Port());
}

bool EMLDMessageHandler::SendBroadcastControl()
{
    return m_codec.Thread() != nullptr && m_codec.Thread()->SendControl(kControlBroadcast, 0, m_codec.Port());
}

uint32_t EMLDMessageHandler::SendMessage(const Payload& payload, uint8_t code, uint8_t subCode)
{
    return m_codec.Transmit(code, subCode, payload);
}

// --- the global requests --------------------------------------------------------------

uint32_t EMLDMessageHandler::SendRateControl(uint32_t numGroups, uint32_t timePeriod, uint32_t param3, uint32_t param4)
{
    EFrameWriter payload(OV_MLD_RATE_LEN);
    payload.BE32(OV_MLD_RATE_NUM_GROUPS, numGroups);
    payload.BE32(OV_MLD_RATE_TIME_PERIOD, timePeriod);
    payload.BE32(OV_MLD_RATE_PARAM3, param3);
    payload.BE32(OV_MLD_RATE_PARAM4, param4);
    return SendMessage(payload.Take(), OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_RATE_CONTROL);
}

uint32_t EMLDMessageHandler::SendReportType(uint8_t type)
{
    EFrameWriter payload(OV_MLD_BYTE_LEN);
    payload.Byte(OV_MLD_BYTE_VALUE, type);
    return SendMessage(payload.Take(), OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_REPORT_TYPE);
}

uint32_t EMLDMessageHandler::SendLeaveOnStop(uint8_t leave)
{
    EFrameWriter payload(OV_MLD_BYTE_LEN);
    payload.Byte(OV_MLD_BYTE_VALUE, leave);
    return SendMessage(payload.Take(), OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_LEAVE_ON_STOP);
}

uint32_t EMLDMessageHandler::SendGlobalFlags(uint8_t bits, uint8_t option)
{
    EFrameWriter payload(OV_MLD_FLAGS_LEN);
    payload.Byte(OV_MLD_FLAGS_BITS, bits);
    payload.Byte(OV_MLD_FLAGS_OPTION, option);
    return SendMessage(payload.Take(), OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_FLAGS);
}

bool EMLDMessageHandler::SendConfig(const EMLDServer& server)
{
    if (SendRateControl(server.GetNumGroups(), server.GetTimePeriod(), server.GetRateControlParam3(),
                        server.GetRateControlParam4()) == 0) {
        Say(kTraceError, "Failed to set Rate Control Parameters \n");
        return false;
    }
    if (SendReportType(static_cast<uint8_t>(server.GetMLDv2ReportType())) == 0) {
        Say(kTraceError, "Failed to set MLDv2 Report Type\n");
        return false;
    }
    if (SendLeaveOnStop(server.GetLeaveOnStop() ? 1 : 0) == 0) {
        Say(kTraceError, "Failed to set Leave On Stop flag\n");
        return false;
    }
    if (SendGlobalFlags(static_cast<uint8_t>(server.GetGlobalFlagBits()), server.GetGlobalOptionFlag() ? 1 : 0) ==
        0) {
        Say(kTraceError, "Failed to set Global flags\n");
        return false;
    }
    if (m_codec.Trace() != nullptr) {
        SendTraceLevel(static_cast<uint32_t>(EmProto_DaemonTrace::PickLevel(m_codec.Trace())));
    }
    const EMCGMHostList& hosts = server.GetHostList();
    for (auto it = hosts.Begin(); it != hosts.End(); ++it) {
        const auto* host = dynamic_cast<const EMLDHost*>(hosts.GetItem(it));
        if (host == nullptr || !host->IsEnabled() || host->GetProtocolIdText().empty()) continue;
        if (SendHost(*host, kActionAdd) == 0) {
            Say(kTraceError, "Failed to Add Host ID -> " + std::to_string(host->GetLocalId()) + "\n");
            return false;
        }
        if (!SendGroupRanges(*host)) return false;
    }
    const EMCGMRouterList& routers = server.GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const auto* router = dynamic_cast<const EMLDRouter*>(routers.GetItem(it));
        if (router == nullptr || !router->IsEnabled() || router->GetProtocolIdText().empty()) continue;
        if (SendRouter(*router, kActionAdd) == 0) {
            Say(kTraceError, "Failed to Add Router ID -> " + std::to_string(router->GetLocalId()) + "\n");
            return false;
        }
    }
    return true;
}

// --- routers --------------------------------------------------------------------------

uint32_t EMLDMessageHandler::SendRouter(const EMCGMRouter& router, int action)
{
    if (action != kActionAdd && action != kActionUpdate && action != kActionDelete) return 0;
    Say(kTraceDebug,
        std::string("Sending ") + MldActionName(action) + " Router Message for Router " +
            std::to_string(router.GetLocalId()) + "\n");
    const auto id = static_cast<uint16_t>(router.GetLocalId());
    if (action == kActionDelete) {
        EFrameWriter payload(OV_MLD_RTR_DELETE_LEN);
        payload.BE16(OV_MLD_RTR_ID, id);
        payload.BE16(OV_MLD_RTR_DELETE_FLAGS, router.GetRouterFlags());
        return SendMessage(payload.Take(), OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_DELETE);
    }
    EFrameWriter payload(OV_MLD_RTR_LEN);
    payload.BE16(OV_MLD_RTR_ID, id);
    payload.Byte(OV_MLD_RTR_ENABLED, router.IsEnabled() ? 1 : 0);
    payload.Byte(OV_MLD_RTR_VERSION, static_cast<uint8_t>(router.GetVersion()));
    payload.BE32(OV_MLD_RTR_INTERFACE, router.GetInterfaceId());
    payload.Byte(OV_MLD_RTR_FLAGS, router.GetRouterFlags() & EMCGMRouter::kFlagBitsUsed);
    payload.Byte(OV_MLD_RTR_LMQ_COUNT, router.GetLastMemberQueryCount());
    payload.Byte(OV_MLD_RTR_ROBUSTNESS, router.GetRobustness());
    payload.BE16(OV_MLD_RTR_QUERY_INTERVAL, router.GetQueryInterval());
    payload.BE16(OV_MLD_RTR_STARTUP_COUNT, router.GetStartupQueryCount());
    payload.BE32(OV_MLD_RTR_LMQ_INTERVAL, router.GetLastMemberQueryInterval());
    payload.BE32(OV_MLD_RTR_QR_INTERVAL, router.GetQueryResponseInterval());
    payload.Text(OV_MLD_RTR_PROTOCOL_ID, router.GetProtocolIdText(), OV_MLD_PROTOCOL_ID_LEN);
    return SendMessage(payload.Take(), OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_SET);
}

int EMLDMessageHandler::SendLearnedInfoRequest(const EMCGMRouter* router, const EmProto_eHal::EmProto_EClientID& client)
{
    if (router == nullptr) return -1;
    EFrameWriter payload(OV_MLD_LREQ_LEN);
    payload.BE16(OV_MLD_LREQ_ROUTER, static_cast<uint16_t>(router->GetLocalId()));
    if (uint8_t* record = payload.At(OV_MLD_LREQ_CLIENT, OV_MLD_CLIENT_LEN)) client.Encode(record);
    return static_cast<int>(SendMessage(payload.Take(), OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_LEARNED));
}

// --- hosts ----------------------------------------------------------------------------

EMLDMessageHandler::Payload EMLDMessageHandler::HostRecord(const EMCGMHost& host, bool enabled) const
{
    EFrameWriter payload(OV_MLD_HOST_LEN);
    payload.BE32(OV_MLD_HOST_ID, host.GetLocalId());
    payload.Byte(OV_MLD_HOST_ENABLED, enabled ? 1 : 0);
    payload.Byte(OV_MLD_HOST_VERSION, static_cast<uint8_t>(host.GetVersion()));
    payload.BE32(OV_MLD_HOST_INTERFACE, host.GetInterfaceId());
    payload.BE16(OV_MLD_HOST_FLAGS, MldHostFlags(host));
    payload.BE16(OV_MLD_HOST_REPORT_FREQ, static_cast<uint16_t>(host.GetReportFreq()));
    payload.Byte(OV_MLD_HOST_ROBUSTNESS, host.GetHostRobustness());
    payload.Text(OV_MLD_HOST_PROTOCOL_ID, host.GetProtocolIdText(), OV_MLD_PROTOCOL_ID_LEN);
    return payload.Take();
}

uint32_t EMLDMessageHandler::SendHost(const EMCGMHost& host, int action)
{
    if (host.GetProtocolIdText().empty()) {
        Say(kTraceDebug, "Ignoring Host message for empty Protocol ID\n");
        return 0;
    }
    const std::string hostId = std::to_string(host.GetLocalId());
    switch (action) {
    case kActionAdd:
    case kActionUpdate:
        Say(kTraceDebug, std::string("Sending ") + MldActionName(action) + " Host Message for Host " + hostId + "\n");
        return SendMessage(HostRecord(host, host.IsEnabled()), OV_MLD_TYPE_HOST, OV_MLD_HOST_SET);
    case kActionDelete: {
        Say(kTraceDebug, "Sending Delete Host Message for Host " + hostId + "\n");
        EFrameWriter payload(OV_MLD_HOST_DELETE_LEN);
        payload.BE32(OV_MLD_HOST_ID, host.GetLocalId());
        return SendMessage(payload.Take(), OV_MLD_TYPE_HOST, OV_MLD_HOST_DELETE);
    }
    case kActionWholeHost: {
        Say(kTraceDebug, "Updated entire Host config for Host " + hostId + "\n");
        // The daemon takes the group ranges of a host it holds disabled, then
        // the host as it is.
        if (SendMessage(HostRecord(host, !host.GetInterfaceAccessor().IsDefaultKind()), OV_MLD_TYPE_HOST,
                        OV_MLD_HOST_SET) == 0) {
            return 0;
        }
        if (!SendGroupRanges(host)) return 0;
        return SendMessage(HostRecord(host, host.IsEnabled()), OV_MLD_TYPE_HOST, OV_MLD_HOST_SET);
    }
    default: return 0;
    }
}

// --- group ranges and source lists ----------------------------------------------------

bool EMLDMessageHandler::SendGroupRanges(const EMCGMHost& host)
{
    const EMCGMGroupRangeList& ranges = host.GetGroupRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EMCGMGroupRange* range = ranges.GetItem(it);
        if (range == nullptr) continue;
        if (SendGroupRange(host.GetLocalId(), range->GetLocalId(), *range, kActionAdd, true) == 0) {
            Say(kTraceError, "Failed to Add GroupRange " + std::to_string(range->GetLocalId()) + " for Host ID -> " +
                                 std::to_string(host.GetLocalId()) + "\n");
            return false;
        }
    }
    return true;
}

void EMLDMessageHandler::AppendSource(Payload& payload, std::size_t at, const EMCGMSourceRange* source) const
{
    const auto* mld = dynamic_cast<const EMLDSourceRange*>(source);
    if (mld == nullptr) return;  // another protocol's source: an entry of zeros
    EmProto_eHal::EFrameWriter entry(OV_MLD_SE_LEN);
    const EmProto_EIPAddress& start = mld->GetStart();
    if (!start.IsIPv6()) Say(kTraceError, "Invalid Source address received, setting address to 0::0");
    entry.Put(OV_MLD_SE_START, start.IsIPv6() ? start.GetAddressBytes() : kMldZeros, OV_MLD_ADDRESS_LEN);
    entry.BE32(OV_MLD_SE_COUNT, mld->GetCount());
    const EmProto_EIPAddress& step = mld->GetSourceIncrement();
    if (!step.IsIPv6()) Say(kTraceError, "Invalid Source address incr received, setting address to 0::0");
    entry.Put(OV_MLD_SE_INCREMENT, step.IsIPv6() ? step.GetAddressBytes() : kMldZeros, OV_MLD_ADDRESS_LEN);
    const Payload bytes = entry.Take();
    std::copy(bytes.begin(), bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(at));
}

EMLDMessageHandler::Payload EMLDMessageHandler::GroupRangeRecord(uint32_t hostId, uint32_t rangeId,
                                                                 const EMCGMGroupRange& range, bool withSources) const
{
    const EMCGMSourceRangeList& sources = range.GetSourceList();
    const std::size_t count = withSources ? sources.GetCount() : 0;
    EFrameWriter record(OV_MLD_GR_LEN);
    record.BE32(OV_MLD_GR_ID, rangeId);
    record.BE32(OV_MLD_GR_HOST, hostId);
    record.Byte(OV_MLD_GR_ENABLED, range.IsEnabled() ? 1 : 0);
    if (range.GetPackingFlag()) {
        record.BE32(OV_MLD_GR_RECORDS, range.GetRecordsPerFrame());
        record.BE32(OV_MLD_GR_SOURCES_PER_RECORD, range.GetSourcesPerRecord());
    }
    const EmProto_EIPAddress& from = range.GetGroupFrom();
    if (!from.IsIPv6()) Say(kTraceError, "Invalid Group From address received, setting address to FF02::0");
    record.Put(OV_MLD_GR_GROUP_FROM, from.IsIPv6() ? from.GetAddressBytes() : kMldAllNodesScope, OV_MLD_ADDRESS_LEN);
    record.BE32(OV_MLD_GR_COUNT, range.GetGroupCount());
    const auto* mld = dynamic_cast<const EMLDGroupRange*>(&range);
    if (IsCpfPort() && mld != nullptr) {
        record.Put(OV_MLD_GR_INCREMENT, mld->GetIncrementAddress().GetAddressBytes(), OV_MLD_ADDRESS_LEN);
    } else {
        // The step as a 128-bit number: its four bytes last.
        record.BE32(OV_MLD_GR_INCREMENT + OV_MLD_ADDRESS_LEN - 4, range.GetIncrementStep());
    }
    record.BE32(OV_MLD_GR_SOURCE_COUNT, static_cast<uint32_t>(count));
    record.Byte(OV_MLD_GR_FILTER, MldFilterMode(range.GetSourceMode()));
    Payload payload = record.Take();
    payload.resize(OV_MLD_GR_LEN + count * OV_MLD_SE_LEN, 0);
    std::size_t at = OV_MLD_GR_LEN;
    for (auto it = sources.Begin(); at < payload.size() && it != sources.End(); ++it, at += OV_MLD_SE_LEN) {
        AppendSource(payload, at, sources.GetItem(it));
    }
    return payload;
}

uint32_t EMLDMessageHandler::SendGroupRange(uint32_t hostId, uint32_t rangeId, const EMCGMGroupRange& range, int action,
                                            bool withSources)
{
    if (action != kActionAdd && action != kActionUpdate && action != kActionDelete) return 0;
    Say(kTraceDebug, std::string("Sending ") + MldActionName(action) + " Group Range Message for Host Component ID " +
                         std::to_string(hostId) + "\n");
    if (action == kActionDelete) {
        EFrameWriter payload(OV_MLD_GR_DELETE_LEN);
        payload.BE32(OV_MLD_GR_ID, rangeId);
        payload.BE32(OV_MLD_GR_HOST, hostId);
        return SendMessage(payload.Take(), OV_MLD_TYPE_GROUP_RANGE, OV_MLD_RANGE_DELETE);
    }
    return SendMessage(GroupRangeRecord(hostId, rangeId, range, withSources), OV_MLD_TYPE_GROUP_RANGE,
                       action == kActionAdd ? OV_MLD_RANGE_ADD : OV_MLD_RANGE_UPDATE);
}

uint32_t EMLDMessageHandler::SendSourceList(uint32_t hostId, uint32_t rangeId, uint32_t sourceMode,
                                            const EMCGMSourceRangeList& sources, int action, uint32_t value)
{
    if (sourceMode > 1) {
        Say(kTraceError, "Unknown Source Mode " + std::to_string(sourceMode) + "\n");
        return 0;
    }
    uint8_t subCode = 0;
    switch (action) {
    case kActionAdd:
    case kActionUpdate: subCode = OV_MLD_SOURCES_SET; break;
    case kActionJoin: subCode = OV_MLD_SOURCES_JOIN; break;
    case kActionLeave: subCode = OV_MLD_SOURCES_LEAVE; break;
    default: return 0;
    }
    Say(kTraceDebug, std::string("Sending ") + MldActionName(action) + " Source Range Message for Host Component ID " +
                         std::to_string(hostId) + "\n");
    const std::size_t count = sources.GetCount();
    EFrameWriter head(OV_MLD_SL_ENTRIES);
    head.BE32(OV_MLD_SL_RANGE, rangeId);
    head.BE32(OV_MLD_SL_HOST, hostId);
    head.Byte(OV_MLD_SL_FILTER, MldFilterMode(sourceMode));
    head.BE32(OV_MLD_SL_VALUE, value);
    head.BE32(OV_MLD_SL_COUNT, static_cast<uint32_t>(count));
    Payload payload = head.Take();
    // The entries, then one entry of zeros the payload length counts.
    payload.resize(OV_MLD_SL_LEN + count * OV_MLD_SE_LEN, 0);
    std::size_t at = OV_MLD_SL_ENTRIES;
    for (auto it = sources.Begin(); it != sources.End(); ++it, at += OV_MLD_SE_LEN) {
        AppendSource(payload, at, sources.GetItem(it));
    }
    return SendMessage(payload, OV_MLD_TYPE_SOURCE_LIST, subCode);
}
