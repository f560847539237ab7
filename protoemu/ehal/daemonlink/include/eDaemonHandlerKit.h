// What every handler that drives an outside daemon through a shared link
// does alike: its codec (or adapter) made at Start and freed at Stop,
// swapped under a lock that the link thread's frames take too, so that a
// frame never meets a codec being freed and a call after Stop finds none;
// the length of a frame as the link read it; the start-up sequence of
// requests, whose first failure is traced and ends it; and the trace level
// the port server asks a handler to tell its daemon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "eConfigCommandPath.h"
#include "eConfigEvent.h"
#include "eEventData.h"
#include "eTrace.h"

class EmProto_ETrace;
namespace EmProto_eHal {
class EProtocolName;
class EmProto_EOutgoingMessage;
}  // namespace EmProto_eHal

namespace EmProto_DaemonKit {

template <class Codec>
class ECodecSlot {
public:
    // The new codec in place of the old one, which is freed outside the
    // lock (its destructor may wait for nothing the link holds).
    void Replace(std::unique_ptr<Codec> codec)
    {
        std::unique_ptr<Codec> old;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            old = std::move(m_codec);
            m_codec = std::move(codec);
        }
    }
    // For the handler's own thread, the only one that replaces it.
    Codec* Get() const { return m_codec.get(); }
    explicit operator bool() const { return m_codec != nullptr; }
    // `call` with the codec under the lock (the link thread's way in);
    // `none` when there is no codec.
    template <class Result, class Call>
    Result With(Call call, Result none)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_codec ? call(*m_codec) : none;
    }

private:
    std::unique_ptr<Codec> m_codec;
    std::mutex m_lock;
};

// The bytes of a frame the link handed over: its header and the length the
// header states, which the link has put in host order and read behind it.
std::size_t LinkFrameLength(const unsigned char* frame);

// A daemon's learned-information reply for a client: its payload starts
// with the client record of the request; the rest goes to that client, as
// it is, in an outgoing protocol message of `type` and `subType` of the
// protocol, itself the data of an outgoing message (kind 2) to that client.
// False, `answer` untouched, when the payload is shorter than the record
// (it names nobody).
bool LearnedAnswer(const uint8_t* payload, std::size_t length, uint32_t type, uint32_t subType,
                   const EmProto_eHal::EProtocolName& protocol, EmProto_eHal::EmProto_EOutgoingMessage& answer);

// One request of a start-up sequence and the line its failure writes.
struct Step {
    std::function<bool()> send;
    std::string failure;
};
// The steps in order; the first that fails writes its line at `level` and
// ends the sequence (false).
bool RunSteps(EmProto_ETrace* trace, int level, std::initializer_list<Step> steps);

// The outcome of a push of the port's whole configuration to its daemon,
// written on `trace`: "Failed to Flush Down Initial Config to OvOS
// <daemon>\n" at `failed` for a result other than `ok`, else "Initial
// Configuration Completed in OvOS <daemon>\n" at `done`. Returns `result`.
int FlushOutcome(EmProto_ETrace* trace, const char* daemon, int result, int ok = 0, int failed = kTraceError,
                 int done = kTraceInfo);

// What a set-trace-level event asks: its argument, and the level a daemon
// is told for it (the argument when 1 to 8, else 0).
struct AskedLevel {
    uint32_t asked = 0;
    int level = 0;
};
// The request of a set-trace-level event of the protocol's event data;
// none for another event or kind.
template <class EventData>
std::optional<AskedLevel> AskedTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EventData*>(&event);
    if (data == nullptr || data->GetKind() != EventData::kSetTraceLevelEvent) return std::nullopt;
    const uint32_t asked = data->GetArg();
    return AskedLevel{asked, asked >= 1 && asked <= 8 ? static_cast<int>(asked) : 0};
}
// "Set Trace Message at Level <asked> Sent To daemon\n" at level 5.
void AnnounceTraceLevel(EmProto_ETrace* trace, uint32_t asked);

// A configuration event for the daemon: the objects it names enabled or
// disabled (`toggle(ids, enable)`), added or removed; a replace or an edit
// tells the daemon nothing (the changed object goes with its next enable).
// 1 for these commands, 0 for another.
template <class Toggle, class Add, class Remove>
int ConfigEventToDaemon(const EmProto_eHal::EmProto_ConfigEvent& event, Toggle toggle, Add add, Remove remove)
{
    using C = EmProto_eHal::CommandPath::RootCommands;
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case C::kCommandEnable: toggle(ids, true); return 1;
    case C::kCommandDisable: toggle(ids, false); return 1;
    case C::kCommandAdd: add(ids); return 1;
    case C::kCommandRemove: remove(ids); return 1;
    case C::kCommandReplace:
    case C::kCommandEdit: return 1;
    default: return 0;
    }
}

}  // namespace EmProto_DaemonKit
