// A daemon's report relayed to the host as a daemon-backed handler does
// it: a report that did not decode is dropped (its line, when given, at
// the error level); one that did is dumped when the dump's level is on,
// and its answer goes to the port's host. A learned-information reply is
// relayed to the client it names, as the answer LearnedAnswer makes of it;
// nothing goes out for a payload that names nobody.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonHandlerKit.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eProtocolName.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

struct RelayLines {
    const char* dropped = nullptr;  // a report that did not decode
    int dumpLevel = 0;              // of the dump; 0: none
};

// The answer to the handler's port's host; none without a port.
template <class Handler>
void SendToHost(Handler& handler, const EmProto_eHal::EmProto_EOutgoingMessage& answer)
{
    if (EPort* port = handler.GetPort()) port->SendEventToHost(answer);
}

// `dump()` the report's text, `answer(out)` builds the host's message.
template <class Handler, class Dump, class Answer>
void RelayReport(Handler& handler, bool decoded, const RelayLines& lines, Dump dump, Answer answer)
{
    EmProto_ETrace* trace = handler.GetTrace();
    if (!decoded) {
        if (lines.dropped != nullptr && trace != nullptr && trace->IsLevelEnabled(kTraceError)) {
            trace->Trace(kTraceError, lines.dropped);
        }
        return;
    }
    if (lines.dumpLevel != 0 && trace != nullptr && trace->IsLevelEnabled(lines.dumpLevel)) {
        trace->TraceString(lines.dumpLevel, dump());
    }
    EmProto_eHal::EmProto_EOutgoingMessage out;
    answer(out);
    SendToHost(handler, out);
}

inline void RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                         uint32_t subType, const std::string& protocol)
{
    EmProto_eHal::EmProto_EOutgoingMessage answer;
    if (!LearnedAnswer(payload, length, type, subType, EmProto_eHal::EProtocolName(protocol), answer)) return;
    SendToHost(handler, answer);
}

}  // namespace EmProto_DaemonKit
