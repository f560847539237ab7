// EmProto_DaemonKit::SendRecvBase: what every daemon-backed protocol's
// per-port send/receive object is made of and does alike. The handler makes
// one at every start and frees it at stop; it holds the handler (not owned)
// and the protocol's codec, made for the handler's port on the shared link.
// Each operation of a protocol runs one builder of the codec through Send,
// which answers the protocol's "no handler" code when there is no handler
// and traces any other result than 0 under the operation's label; the
// protocol's file says only its messages, their labels and levels.
//
// A protocol's class derives as `class X : public SendRecvBase<X, Handler,
// Codec>` (which it names SendRecvBase inside, for its friend declaration
// and its constructor) and gives
//   static constexpr int kNoHandler;                // answered without a handler
//   void Report(const char* label, int code, int level);  // one result line
// The codec is made as Codec(uint8_t port, Link* link), which takes the
// handler's channel through SetTrace, or from arguments of the protocol's
// own (a codec that reads its port through an owner). SendTraceLevel wants
// SendGlobalControlMsg(code, value) and Codec::kControlTraceLevel.
//
// Not a thread: the shared link's is the only one. The operations run on the
// caller's thread, what a received frame reaches on the link's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "eDaemonTrace.h"
#include "ePort.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

// The port number a handler's codec stamps on its messages: 0 without a
// handler or without a port.
template <class Handler>
uint8_t PortNumberOf(Handler* handler)
{
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
}

// Visits the enabled items of a configuration list in id order; the first
// result other than 0 ends the walk and is returned.
template <class List, class Visit>
int ForEachEnabled(const List& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        if (const int result = visit(*item); result != 0) return result;
    }
    return 0;
}

// Visits every enabled item of a configuration list in id order, whatever
// each visit makes of it (for a push that goes on past a failure).
template <class List, class Visit>
void VisitEnabled(const List& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item != nullptr && item->IsEnabled()) visit(*item);
    }
}

// Visits every enabled item in id order, whatever each visit answers, and
// answers the first result other than 0 (0 when every item took it).
template <class List, class Visit>
int VisitEnabledFirstFailure(const List& list, Visit visit)
{
    int first = 0;
    VisitEnabled(list, [&](const auto& item) {
        const int result = visit(item);
        if (first == 0) first = result;
    });
    return first;
}

// The same answering the last result other than 0.
template <class List, class Visit>
int VisitEnabledLastFailure(const List& list, Visit visit)
{
    int last = 0;
    VisitEnabled(list, [&](const auto& item) {
        if (const int result = visit(item); result != 0) last = result;
    });
    return last;
}

template <class Derived, class Handler, class Codec>
class SendRecvBase {
public:
    using MH = Codec;

    SendRecvBase(const SendRecvBase&) = delete;
    SendRecvBase& operator=(const SendRecvBase&) = delete;

    Handler* GetHandler() const { return m_handler; }
    Codec& GetMessageHandler() { return m_messages; }

    // What a channel with none of the levels 2 to 8 on tells the daemon:
    // 1 (kOne), or 1 only with level 1 on and else 0 (kZero; a handler
    // without a channel then sends nothing and answers kNoHandler).
    enum class QuietChannel { kOne, kZero };
    // The daemon's trace level from the handler's channel: the highest of 8
    // down to 2 it has on, else as `quiet` says. kNoHandler without a
    // handler. Wants SendTraceLevel's codec.
    int SendChannelTraceLevel(QuietChannel quiet = QuietChannel::kOne)
    {
        if (m_handler == nullptr) return Derived::kNoHandler;
        EmProto_ETrace* trace = m_handler->GetTrace();
        if (quiet == QuietChannel::kOne) return SendTraceLevel(EmProto_DaemonTrace::PickLevel(trace));
        if (trace == nullptr) return Derived::kNoHandler;
        return SendTraceLevel(EmProto_DaemonTrace::PickLevelOrNone(trace));
    }

protected:
    // `handler` may be null (every operation then answers kNoHandler), the
    // link too (the codec then refuses every message).
    template <class Link>
    SendRecvBase(Handler* handler, Link* link) : m_handler(handler), m_messages(PortNumberOf(handler), link)
    {
        if (handler != nullptr) m_messages.SetTrace(handler->GetTrace());
    }
    // The codec made from `codecArgs`.
    template <class... CodecArgs>
    SendRecvBase(Handler* handler, std::in_place_t, CodecArgs&&... codecArgs)
        : m_handler(handler), m_messages(std::forward<CodecArgs>(codecArgs)...)
    {
    }
    ~SendRecvBase() = default;

    // A result other than 0 is reported under `label` at `level`; returned.
    int Checked(int result, const char* label, int level)
    {
        if (result != 0 && m_handler != nullptr) Self().Report(label, result, level);
        return result;
    }
    // `build(codec)` with a handler, its result checked; kNoHandler without.
    template <class Build>
    int Send(const char* label, int level, Build build)
    {
        if (m_handler == nullptr) return Derived::kNoHandler;
        return Checked(build(m_messages), label, level);
    }
    // An object's enable or disable message of its kind (`build(codec)`),
    // refused under "<Enable|Disable><kind> (Send<kind>Msg)".
    template <class Build>
    int SendState(const char* kind, bool enable, int level, Build build)
    {
        const std::string label = std::string(enable ? "Enable" : "Disable") + kind + " (Send" + kind + "Msg)";
        return Send(label.c_str(), level, build);
    }
    // A client's request: `build(codec)` with a handler, its result reported
    // under `label` at `level` whatever it is; kNoHandler without.
    template <class Build>
    int SendAnswered(const char* label, int level, Build build)
    {
        if (m_handler == nullptr) return Derived::kNoHandler;
        const int result = build(m_messages);
        Self().Report(label, result, level);
        return result;
    }
    // A start's push for a daemon that takes the port before its objects:
    // `traceLevel()`, `parameters()`, then `objects()`. A failure of the
    // first two writes "Failed to set up Port Traces in OvOS <daemon>" or
    // "Failed to set Port Parameters in OvOS <daemon>" and ends it.
    template <class TraceLevel, class Parameters, class Objects>
    int PushPortFirst(const char* daemon, TraceLevel traceLevel, Parameters parameters, Objects objects)
    {
        const std::string name(daemon);
        if (const int r = PushStep(traceLevel(), ("Failed to set up Port Traces in OvOS " + name + "\n").c_str())) {
            return r;
        }
        if (const int r = PushStep(parameters(), ("Failed to set Port Parameters in OvOS " + name + "\n").c_str())) {
            return r;
        }
        return objects();
    }
    // The daemon's trace level for the port (control code 4); a refusal is
    // an error.
    int SendTraceLevel(int level)
    {
        return Send("ConfigTrace (SendGlobalControlMsg)", kTraceError, [level](Codec& codec) {
            return codec.SendGlobalControlMsg(Codec::kControlTraceLevel, static_cast<uint8_t>(level));
        });
    }
    // One step of a start's push: a failure also writes `failure` (a whole
    // line) as an error on the handler's channel.
    int PushStep(int result, const char* failure)
    {
        if (result != 0 && m_handler != nullptr) {
            if (EmProto_ETrace* trace = m_handler->GetTrace()) trace->Trace(kTraceError, failure);
        }
        return result;
    }

    Handler* m_handler;  // not owned; the handler owns this object
    Codec m_messages;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace EmProto_DaemonKit
