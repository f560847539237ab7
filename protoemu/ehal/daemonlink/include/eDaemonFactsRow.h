// The facts of a daemon-backed protocol with a CPF daemon of its own and a
// run of statistics, as one row of values: its names, its daemon's port,
// its number on a CPF port, the statistics zeroed at start and stop, what
// a frame gets while there is no codec, and the lines of its start and
// stop. The other facts keep their defaults.
#pragma once

#include <cstdint>

#include "eDaemonHandler.h"

namespace EmProto_DaemonKit {

struct HandlerRow {
    const char* protocolName;
    const char* threadName;
    const char* daemonName;
    int daemonPort;
    const char* cpfDaemonName;
    int cpfProtocolId;
    int32_t firstStat;
    int32_t lastStat;
    int noCodec;
};

struct LifeLines {
    Line linkFailure[2];
    Line pushFailure[2];
    Line started[2];
    Line stopped;
};

// `codecBeforeRegister`: the codec is made before the link may hand the
// port a frame.
constexpr HandlerFacts RowFacts(const HandlerRow& row, const LifeLines& lines, bool codecBeforeRegister = false)
{
    HandlerFacts facts{.protocolName = row.protocolName,
                       .threadName = row.threadName,
                       .daemonName = row.daemonName,
                       .daemonPort = row.daemonPort};
    facts.cpfDaemonName = row.cpfDaemonName;
    facts.cpfProtocolId = row.cpfProtocolId;
    facts.firstStat = row.firstStat;
    facts.lastStat = row.lastStat;
    facts.noCodec = row.noCodec;
    facts.codecBeforeRegister = codecBeforeRegister;
    for (int i = 0; i < 2; ++i) {
        facts.linkFailure[i] = lines.linkFailure[i];
        facts.pushFailure[i] = lines.pushFailure[i];
        facts.started[i] = lines.started[i];
    }
    facts.stopped = lines.stopped;
    return facts;
}

}  // namespace EmProto_DaemonKit
