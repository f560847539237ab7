// A daemon's report relayed to the host as a daemon-backed handler does
// it: a report that did not decode is dropped (its line, when given, at
// the error level); one that did is dumped when the dump's level is on,
// and its answer goes to the port's host. (A learned-information reply to
// the client it names: RelayLearned, eDaemonLearnedAnswer.h.)
#pragma once

#include <string>

#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

struct RelayLines {
    const char* dropped = nullptr;  // a report that did not decode
    int dumpLevel = 0;              // of the dump; 0: none
};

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
    if (EPort* port = handler.GetPort()) port->SendEventToHost(out);
}

}  // namespace EmProto_DaemonKit
