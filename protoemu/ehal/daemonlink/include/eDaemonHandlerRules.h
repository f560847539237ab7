// Two things every daemon-backed handler does alike with what its host and
// its daemon hand it: the trace level a host asks for, passed on to the
// daemon (which knows levels 1 to 8 and takes anything else as off), and a
// daemon's statistic record of one kind applied to the port's list.
#pragma once

#include <cstdint>
#include <string>

#include "eDaemonTrace.h"
#include "eTrace.h"

class EmProto_EStatList;

namespace EmProto_DaemonKit {

// The level the daemon is told for a host's request: as asked from 1 to 8,
// else 0 (its traces off).
constexpr int DaemonTraceLevel(uint32_t requested)
{
    return requested >= 1 && requested <= 8 ? static_cast<int>(requested) : 0;
}

struct TraceLevelRules {
    int ok = 0;
    int resultLevel = kTraceInfo;             // of a refusal's line
    const char* (*text)(int code) = nullptr;  // a refusal's text
    // A level taken is told as "Set Trace Message at Level <asked> Sent To
    // daemon" at this level; 0: not told.
    int announceLevel = kTraceAnnounce;
};

// `send(level)` with the daemon's level for `requested`; its result other
// than `ok` is written as "SetTrace at Level <level> Returned <code>
// (<text>)". 1 when the daemon was told, else 0.
template <class Send>
int PushTraceLevel(EmProto_ETrace* trace, uint32_t requested, const TraceLevelRules& rules, Send send)
{
    const int level = DaemonTraceLevel(requested);
    const int result = send(level);
    if (result != rules.ok) {
        EmProto_DaemonTrace::ResultText(trace, rules.resultLevel, "SetTrace at Level " + std::to_string(level), result,
                                        rules.text != nullptr ? rules.text(result) : "Unclassified Error");
        return 0;
    }
    if (rules.announceLevel != 0) {
        EmProto_DaemonTrace::Write(trace, rules.announceLevel,
                                   "Set Trace Message at Level " + std::to_string(requested) + " Sent To daemon\n");
    }
    return 1;
}

// The kinds of a daemon's statistic record.
enum StatKind : uint32_t { kStatSet = 0, kStatSubtract = 1, kStatAdd = 2 };

// The record applied to `stats` (none: nothing); another kind changes
// nothing.
void ApplyStatValue(EmProto_EStatList* stats, uint32_t kind, uint32_t statId, uint32_t value);

}  // namespace EmProto_DaemonKit
