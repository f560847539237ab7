// ERIPngMessageHandler: the messages between one port's RIPng handler and
// the daemon ripngd (application 8 on the shared link to 127.0.0.1:3603,
// layouts in ov_wire_ripng.h). It builds every message the library sends
// (control, router, interface, route range, rate control, statistics
// requests), numbers it, keeps a pending record per request until the
// daemon's status reply comes, and hands the frame to the link. What the
// daemon sends for the port (status replies, trace and statistics
// reports) ends as text on the handler's trace channel; nothing is stored.
//
// Threads: the senders run on the thread of the port's protocol server and,
// for the statistics requests an update-timer report asks for, on the
// link's thread, which also runs HandleDaemonMessage. The codec's pending
// table is guarded by its lock and the message counter is atomic; nothing
// else is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eVersionedDaemonCodec.h"
#include "eWireBytes.h"
#include "ov_wire_ripng.h"

class EmProto_ETrace;
class ERIPngInterface;
class ERIPngProtocolHandler;
class ERIPngRouteRange;
class ERIPngRouter;
class ERIPngServer;
namespace EmProto_eHal {
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

class ERIPngMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_RIPNG;
    static constexpr uint8_t kControlSetTraceLevel = kOV_MSG_GLOBAL_SET_TRACE_LEVEL;

    // What a configuration change asks of the daemon.
    enum Action : int { kActionAdd = 0, kActionUpdate = 1, kActionDelete = 2 };
    using Codec = EmProto_eHal::EVersionedDaemonCodec;
    using Pending = Codec::Pending;
    enum Status : uint32_t {
        kStatusFailed = Codec::kStatusFailed,
        kStatusWaiting = Codec::kStatusWaiting,
        kStatusAnswered = Codec::kStatusAnswered,
    };
    using Payload = std::vector<uint8_t>;

    // `thread` may be null: every message is then refused (result 0).
    ERIPngMessageHandler(ERIPngProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~ERIPngMessageHandler();
    ERIPngMessageHandler(const ERIPngMessageHandler&) = delete;
    ERIPngMessageHandler& operator=(const ERIPngMessageHandler&) = delete;

    virtual ERIPngProtocolHandler* GetProtocolHandler() const { return m_handler; }

    // Wraps the payload in both headers under the next message ID and hands
    // the frame to the link. The process-wide message count (nonzero) when
    // the link took it, else 0; the request's pending record is kept either
    // way.
    uint32_t Transmit(uint8_t type, uint8_t subtype, const Payload& payload);

    // Add and update send the router, then, when it is enabled, its enabled
    // interfaces and all its route ranges, in ID order. The ID of the last
    // message sent, 0 when one failed or nothing was sent.
    uint32_t Router(const ERIPngRouter& router, int action);
    uint32_t Interface(uint16_t routerId, const ERIPngInterface& iface, int action);
    uint32_t RouteRange(uint16_t routerId, uint32_t rangeId, const ERIPngRouteRange& range, int action);
    uint32_t RateControl(uint32_t first, uint32_t second);
    // Every router (with its children), each followed by the rate control;
    // true when all went out.
    bool AllRouters(const ERIPngServer& server);

    uint32_t SendOpen() { return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_OPEN, {}); }
    uint32_t SendStart() { return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_START, {}); }
    uint32_t SendStop() { return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_STOP, {}); }
    uint32_t SendFlush() { return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_FLUSH, {}); }
    uint32_t SendFlushAfterStop() { return Transmit(OV_VD_TYPE_CONTROL, OV_RIPNG_CONTROL_FLUSH_AFTER_STOP, {}); }
    uint32_t RequestFrameStatistics() { return Transmit(OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_REQ_FRAMES, {}); }
    uint32_t RequestRouteStatistics() { return Transmit(OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_REQ_ROUTES, {}); }
    uint32_t RequestRouteRangeStatistics(uint16_t routerId, uint32_t rangeId);
    // The framework's control frame (code 4) with the level, for the port.
    bool SendTraceLevel(uint8_t level);

    // One frame from the daemon: `length` bytes at `frame`, the RIPng
    // message header at `offset`. Frames of another application, shorter
    // than their headers or than what their fields claim are dropped (the
    // last two with a trace). Always 0.
    int HandleDaemonMessage(int applicationId, const uint8_t* frame, std::size_t length, int offset);

    // The router's ID on the wire: the low 16 bits of its local ID, which
    // the daemon keys on. False (and traced) for a local ID above 65535,
    // which would share its ID with another router.
    bool WireRouterId(const ERIPngRouter& router, uint16_t& id);

    // The pending records (tests and the handler's own checks).
    std::size_t PendingCount();
    bool FindPending(uint16_t msgId, Pending& out);
    // Messages numbered by every handler of the process so far.
    static uint32_t MessagesNumbered();

private:
    bool HandleStatusMessage(uint8_t reply, EmProto_Wire::EWireReader payload);
    bool HandleTraceMessage(uint8_t subtype, EmProto_Wire::EWireReader payload);
    bool HandleStatisticsMessage(uint8_t subtype, EmProto_Wire::EWireReader payload);
    bool Tracing(int level) const;
    void Say(int level, const std::string& text) const;

    ERIPngProtocolHandler* m_handler;           // the owner; not owned
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // the shared link; not owned
    EmProto_ETrace* m_trace;                    // the owner's channel, taken at construction; may be null
    Codec m_codec;                              // the frames, their numbers and pending records
};
