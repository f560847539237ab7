// The messages the library sends to ripngd: payload layouts, numbering and
// the pending records of the requests.
#include "eRIPngMessageHandler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "eOvOSSendRecvThread.h"
#include "ePortServices.h"
#include "eRIPngProtocolHandler.h"
#include "eRIPngServer.h"
#include "eTrace.h"

using EmProto_Wire::EWireWriter;

namespace {

// One count for every port and every handler of the process: the message
// ID is its low 16 bits.
std::atomic<uint32_t>& RipngMessageCounter()
{
    static std::atomic<uint32_t> counter{0};
    return counter;
}

uint8_t RipngPortIndex(const ERIPngProtocolHandler* handler)
{
    EPortServices* port = handler != nullptr ? handler->GetPortServices() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

const char* RipngActionName(int action)
{
    switch (action) {
    case ERIPngMessageHandler::kActionAdd: return "Add";
    case ERIPngMessageHandler::kActionUpdate: return "Update";
    default: return "Delete";
    }
}

bool RipngKnownAction(int action)
{
    return action == ERIPngMessageHandler::kActionAdd || action == ERIPngMessageHandler::kActionUpdate ||
           action == ERIPngMessageHandler::kActionDelete;
}

uint8_t RipngObjectSubtype(int action)
{
    return action == ERIPngMessageHandler::kActionDelete ? OV_RIPNG_OBJECT_DELETE : OV_RIPNG_OBJECT_SET;
}

// An IPv6 address's 16 bytes, or 16 zeros (false) for any other family.
bool RipngIPv6Bytes(const EmProto_EIPAddress& address, unsigned char out[OV_RIPNG_ADDRESS_LEN])
{
    if (!address.IsIPv6()) {
        std::memset(out, 0, OV_RIPNG_ADDRESS_LEN);
        return false;
    }
    std::memcpy(out, address.GetAddressBytes(), OV_RIPNG_ADDRESS_LEN);
    return true;
}

}  // namespace

ERIPngMessageHandler::ERIPngMessageHandler(ERIPngProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler),
      m_thread(thread),
      m_trace(handler != nullptr ? handler->GetTrace() : nullptr),
      m_codec("RIPng", kApplicationId, RipngMessageCounter(), RipngPortIndex(handler), thread, m_trace)
{
}

ERIPngMessageHandler::~ERIPngMessageHandler() = default;

uint32_t ERIPngMessageHandler::MessagesNumbered()
{
    return RipngMessageCounter().load();
}

bool ERIPngMessageHandler::Tracing(int level) const
{
    return m_codec.Tracing(level);
}

void ERIPngMessageHandler::Say(int level, const std::string& text) const
{
    m_codec.Say(level, text);
}

std::size_t ERIPngMessageHandler::PendingCount()
{
    return m_codec.PendingCount();
}

bool ERIPngMessageHandler::FindPending(uint16_t msgId, Pending& out)
{
    return m_codec.FindPending(msgId, out);
}

uint32_t ERIPngMessageHandler::Transmit(uint8_t type, uint8_t subtype, const Payload& payload)
{
    return m_codec.Transmit(type, subtype, payload);
}

bool ERIPngMessageHandler::WireRouterId(const ERIPngRouter& router, uint16_t& id)
{
    if (router.GetLocalId() > 0xFFFFu) {
        Say(kTraceError, "Router ID -> " + std::to_string(router.GetRouterId()) + " has local id " +
                             std::to_string(router.GetLocalId()) +
                             ", above the 65535 ripngd takes: not sent\n");
        return false;
    }
    id = static_cast<uint16_t>(router.GetLocalId());
    return true;
}

uint32_t ERIPngMessageHandler::Router(const ERIPngRouter& router, int action)
{
    const std::string name = std::to_string(router.GetRouterId());
    Say(kTraceDebug, "Building Router Message for Router " + name + "\n");
    uint16_t routerId = 0;
    if (!RipngKnownAction(action) || !WireRouterId(router, routerId)) return 0;
    Payload payload(OV_RIPNG_RTR_LEN);
    EWireWriter out(payload.data(), payload.size());
    out.U16(routerId);
    out.U16(static_cast<uint16_t>(router.GetUpdateInterval()));
    out.U16(static_cast<uint16_t>(router.GetUpdateIntervalOffset()));
    uint8_t options = 0;
    if (router.GetOptionMode() == 1) options |= OV_RIPNG_RTR_OPTION_MODE;
    if (router.GetOptionFlag()) options |= OV_RIPNG_RTR_OPTION_FLAG;
    out.U8(options);
    out.U8(router.IsEnabled() ? 1 : 0);
    Say(kTraceDebug, std::string("Sending ") + RipngActionName(action) + " Router Message for Router " + name + "\n");
    uint32_t last = Transmit(OV_RIPNG_TYPE_ROUTER, RipngObjectSubtype(action), payload);
    if (action == kActionDelete || last == 0 || !router.IsEnabled()) return last;
    const ERIPngInterfaceList& interfaces = router.GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const ERIPngInterface* iface = interfaces.GetItem(it);
        if (iface == nullptr || !iface->IsEnabled()) continue;
        last = Interface(routerId, *iface, kActionAdd);
        if (last == 0) {
            Say(kTraceError, "Failed to Add Interface " + std::to_string(iface->GetInterfaceId()) +
                                 " for Router ID -> " + name + "\n");
            return 0;
        }
    }
    const ERIPngRouteRangeList& ranges = router.GetRouteRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ERIPngRouteRange* range = ranges.GetItem(it);
        if (range == nullptr) continue;
        last = RouteRange(routerId, range->GetLocalId(), *range, kActionAdd);
        if (last == 0) {
            Say(kTraceError, "Failed to Add RouteRange " + std::to_string(range->GetLocalId()) +
                                 " for Router ID -> " + name + "\n");
            return 0;
        }
    }
    return last;
}

uint32_t ERIPngMessageHandler::Interface(uint16_t routerId, const ERIPngInterface& iface, int action)
{
    const int mode = iface.GetResponseMode();
    uint8_t code = 0;
    switch (mode) {
    case 0: code = 0; break;
    case 1: code = 2; break;
    case 2: code = 1; break;
    default:
        Say(kTraceError, "Response Mode " + std::to_string(mode) + " of interface " +
                             std::to_string(iface.GetLocalId()) + " is not one of 0, 1, 2: sent as 0\n");
        break;
    }
    const std::string router = std::to_string(routerId);
    Say(kTraceDebug, "Building Interface Message for Router Component ID " + router + "\n");
    Payload payload(OV_RIPNG_IF_LEN);
    EWireWriter out(payload.data(), payload.size());
    out.U16(routerId);
    out.U8(code);
    out.U8(0);
    out.U32(static_cast<uint16_t>(iface.GetMetric()));
    out.U32(iface.GetLocalId());
    out.U32(static_cast<uint32_t>(iface.GetInterfaceId()));
    // Cut to the field, without a terminating zero when it fills it.
    const std::string description = iface.GetDescription();
    const std::size_t copied = std::min<std::size_t>(description.size(), OV_RIPNG_IF_DESCRIPTION_LEN);
    out.Bytes(description.data(), copied);
    out.Zeros(OV_RIPNG_IF_DESCRIPTION_LEN - copied);
    if (!RipngKnownAction(action)) return 0;
    Say(kTraceDebug, std::string("Sending ") + RipngActionName(action) +
                         " Interface Message for Router Component ID " + router + "\n");
    return Transmit(OV_RIPNG_TYPE_INTERFACE, RipngObjectSubtype(action), payload);
}

uint32_t ERIPngMessageHandler::RouteRange(uint16_t routerId, uint32_t rangeId, const ERIPngRouteRange& range,
                                          int action)
{
    unsigned char first[OV_RIPNG_ADDRESS_LEN];
    unsigned char nextHop[OV_RIPNG_ADDRESS_LEN];
    if (!RipngIPv6Bytes(range.GetAddress(), first)) {
        Say(kTraceError, "Invalid First Route address received, setting address to 0::0");
    }
    if (!RipngIPv6Bytes(range.GetNextHop(), nextHop)) {
        Say(kTraceError, "Invalid NextHop address received, setting address to 0::0");
    }
    const std::string router = std::to_string(routerId);
    Say(kTraceDebug, "Building Route Range Message for Router Component ID " + router + "\n");
    Payload payload(OV_RIPNG_RR_LEN);
    EWireWriter out(payload.data(), payload.size());
    out.U32(rangeId);
    out.U16(routerId);
    out.U16(range.GetRouteTag());
    out.U8(static_cast<uint8_t>(range.GetMaskStart()));
    out.U8(range.IsEnabled() ? 1 : 0);
    out.U8(static_cast<uint8_t>(range.GetMetric()));
    out.U8(0);
    out.Bytes(first, sizeof first);
    out.Bytes(nextHop, sizeof nextHop);
    out.U32(range.GetStep());
    out.U32(range.GetCount());
    out.U32(0);
    if (!RipngKnownAction(action)) return 0;
    Say(kTraceDebug, std::string("Sending ") + RipngActionName(action) +
                         " Route Range Message for Router Component ID " + router + "\n");
    return Transmit(OV_RIPNG_TYPE_ROUTE_RANGE, RipngObjectSubtype(action), payload);
}

uint32_t ERIPngMessageHandler::RateControl(uint32_t first, uint32_t second)
{
    Say(kTraceDebug, "Building RateControl Message\n");
    Payload payload(OV_RIPNG_RATE_LEN);
    EWireWriter out(payload.data(), payload.size());
    out.U32(first);
    out.U32(second);
    Say(kTraceDebug, "Sending RateControl Message\n");
    return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_RATE, payload);
}

uint32_t ERIPngMessageHandler::RequestRouteRangeStatistics(uint16_t routerId, uint32_t rangeId)
{
    Payload payload(OV_RIPNG_SREQ_LEN);
    EWireWriter out(payload.data(), payload.size());
    out.U16(routerId);
    out.U16(0);
    out.U32(rangeId);
    return Transmit(OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_REQ_ROUTE_RANGE, payload);
}

bool ERIPngMessageHandler::AllRouters(const ERIPngServer& server)
{
    const ERIPngRouterList& routers = server.GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ERIPngRouter* router = routers.GetItem(it);
        if (router == nullptr) continue;
        // A router the daemon cannot key is left out; the others still go.
        uint16_t routerId = 0;
        if (!WireRouterId(*router, routerId)) continue;
        const std::string name = std::to_string(router->GetRouterId());
        if (Router(*router, kActionAdd) == 0) {
            Say(kTraceError, "Failed to Add Router ID -> " + name + "\n");
            return false;
        }
        if (RateControl(server.GetRateControlFirst(), server.GetRateControlSecond()) == 0) {
            Say(kTraceError, "Failed to set Rate Control Paramters for Router ID -> " + name + "\n");
            return false;
        }
    }
    return true;
}

bool ERIPngMessageHandler::SendTraceLevel(uint8_t level)
{
    return m_thread != nullptr && m_thread->SendControl(kControlSetTraceLevel, level, m_codec.Port());
}
