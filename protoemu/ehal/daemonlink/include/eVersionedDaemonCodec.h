// The one writer and reader of the versioned daemon framing
// (ov_wire_vdaemon.h) that ripngd and mldd speak: one port's requests,
// numbered from the protocol's process-wide counter and kept pending until
// their status replies come; the daemon's frames read within the bytes
// received; the status replies' generic codes and the trace messages' fields.
// Each protocol's codec holds one and keeps what its daemon's payloads mean.
//
// Threads: requests go out on the thread that applies the port's
// configuration (and on the link's thread for what a reply asks for next);
// replies are read on the link's thread. The pending table is guarded by its
// lock; the counter is atomic; nothing else changes after construction.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eWireBytes.h"
#include "ov_wire_vdaemon.h"

class EmProto_ETrace;

namespace EmProto_eHal {

class OvOSSendRecvThread;

class EVersionedDaemonCodec {
public:
    // A pending record's state.
    enum Status : uint32_t { kStatusFailed = 0, kStatusWaiting = 1, kStatusAnswered = 2 };
    struct Pending {
        uint8_t type = 0;
        uint8_t subtype = 0;
        uint32_t status = kStatusWaiting;
    };
    // A frame of the daemon as read: its header and the payload it states.
    struct Received {
        uint16_t msgId = 0;
        uint8_t type = 0;
        uint8_t subtype = 0;
        std::size_t payloadOffset = 0;  // in the frame
        EmProto_Wire::EWireReader payload;
    };
    // A trace message's fields: level, code (0 for a text alone) and text.
    struct TraceReport {
        uint32_t level = 0;
        uint16_t code = 0;
        std::string text;
    };
    // What a daemon's trace message becomes, by level, subtype and code: the
    // protocol's table of rules, searched in order.
    enum class TraceAction : uint8_t {
        kFixed,   // the rule's text
        kText,    // the rule's text, the daemon's text and a line end; nothing without a daemon text
        kIgnore,  // nothing
        kOwn,     // the protocol's own doing
    };
    static constexpr int kAnyCode = -1;
    struct TraceRule {
        uint32_t level;
        uint8_t subtype;
        int codeLow;  // kAnyCode: any code (a text alone carries none)
        int codeHigh;
        TraceAction action;
        const char* text;
        int traceLevel;  // of the line written
        bool fails;      // the message counts as not understood
    };

    // `name` begins the lines of a frame that is dropped ("RIPng", "MLD");
    // `thread` may be null (every request is refused) and `trace` too.
    EVersionedDaemonCodec(const char* name, uint8_t application, std::atomic<uint32_t>& counter, uint8_t port,
                          OvOSSendRecvThread* thread, EmProto_ETrace* trace);
    EVersionedDaemonCodec(const EVersionedDaemonCodec&) = delete;
    EVersionedDaemonCodec& operator=(const EVersionedDaemonCodec&) = delete;

    uint8_t Application() const { return m_application; }
    uint8_t Port() const { return m_port; }
    EmProto_ETrace* Trace() const { return m_trace; }
    // A null channel leaves the one there is.
    void SetTrace(EmProto_ETrace* trace);
    OvOSSendRecvThread* Thread() const { return m_thread; }

    // The next value of the counter (0, which stands for a refused request,
    // is skipped after 2^32 messages); its low 16 bits number a message.
    static uint32_t Next(std::atomic<uint32_t>& counter);
    // Both headers in front of the payload under the next message id; every
    // request but a status reply keeps a pending record under its id (a
    // reused id replaces the older record). The counter value when the link
    // took the frame; else 0 and "Message transmission failed\n" at level 2,
    // the record kept. A payload longer than a frame holds is not sent (0, a
    // level-2 line, no number taken).
    uint32_t Transmit(uint8_t type, uint8_t subtype, const std::vector<uint8_t>& payload);

    // The daemon's frame of `length` bytes with the message header at
    // `offset`: false, and a level-2 line, when the header or the payload it
    // states does not lie within them (the daemon may state less than
    // follows, never more).
    bool Read(const uint8_t* frame, std::size_t length, std::size_t offset, Received& out) const;
    // The request a status reply answers, whose record leaves the table (it
    // is answered whatever the reply says); false when there is none.
    bool TakePending(uint16_t msgId, Pending& out);
    bool FindPending(uint16_t msgId, Pending& out);
    std::size_t PendingCount();

    // A status reply's message id, status code and detail; false when it
    // holds less than the two words.
    static bool ReadStatus(const EmProto_Wire::EWireReader& payload, uint16_t& msgId, uint16_t& status,
                           EmProto_Wire::EWireReader& detail);
    // The text of a status code any request may get; null for another.
    static const char* GenericStatusText(uint16_t status);
    // What becomes of a status reply: an empty one is dropped without a
    // word; one shorter than its two words, or whose message id no request
    // is pending under, is dropped with a level-2 line; a status code any
    // request may get is handled by its level-2 text. Otherwise the
    // request it answers (its record gone), the status and the detail are
    // the protocol's to decode.
    enum class StatusFate { kDropped, kHandled, kDetail };
    StatusFate OpenStatus(const EmProto_Wire::EWireReader& payload, Pending& request, uint16_t& status,
                          EmProto_Wire::EWireReader& detail);
    // A trace message of subtype 1 to 3: false when it holds less than its
    // fields or the text it states.
    static bool ReadTrace(uint8_t subtype, const EmProto_Wire::EWireReader& payload, TraceReport& out);

    // The first rule of the level and subtype whose code range holds the
    // report's code; null when none does.
    static const TraceRule* FindTraceRule(const TraceRule* first, const TraceRule* last, uint8_t subtype,
                                          const TraceReport& report);
    // The line of a rule other than kOwn for the report.
    void SayTraceRule(const TraceRule& rule, const TraceReport& report) const;

    bool Tracing(int level) const;
    void Say(int level, const std::string& text) const;

private:
    const std::string m_name;
    const uint8_t m_application;
    std::atomic<uint32_t>& m_counter;  // the protocol's, shared by its ports
    const uint8_t m_port;
    OvOSSendRecvThread* m_thread;  // the shared link; not owned
    EmProto_ETrace* m_trace;       // the port's channel; not owned
    std::mutex m_queueLock;        // guards m_queue
    std::map<uint16_t, Pending> m_queue;  // by message id
};

}  // namespace EmProto_eHal
