// The start and stop lines of a protocol whose daemon takes the port's
// whole configuration at every start, said once for every such protocol:
// a link that cannot start, a push the daemon did not take, a start and a
// stop each write the same lines with the protocol's and its daemon's
// names in them. The texts are made when the program is compiled; the
// facts hold pointers to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "eDaemonFactsRow.h"
#include "eDaemonHandler.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

// A string literal as a template argument.
template <std::size_t N>
struct FixedText {
    char chars[N]{};
    static constexpr std::size_t kLength = N - 1;
    constexpr FixedText(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
};

// The texts one after the other, ending in a zero.
template <FixedText... Parts>
struct JoinedText {
    static constexpr std::size_t kSize = (decltype(Parts)::kLength + ... + 0) + 1;
    static constexpr std::array<char, kSize> kChars = [] {
        std::array<char, kSize> out{};
        std::size_t n = 0;
        const auto put = [&](const auto& part) {
            for (std::size_t i = 0; i < part.kLength; ++i) out[n++] = part.chars[i];
        };
        (put(Parts), ...);
        return out;
    }();
    static constexpr const char* kText = kChars.data();
};

// What a push of the port's whole configuration writes before its daemon's
// name: the start's lines here, and FlushOutcome (eDaemonHandlerKit.h) for
// a protocol that pushes in a step of its own.
inline constexpr FixedText kFlushFailedText{"Failed to Flush Down Initial Config to OvOS "};
inline constexpr FixedText kFlushDoneText{"Initial Configuration Completed in OvOS "};

// `facts` with the lines of protocol `Protocol` ("EIGRP") whose daemon
// `Daemon` ("EIGRPD") takes the whole configuration at start:
//   link cannot start:   1 "Error Sending Configuration to OvOS <Daemon>"
//   push not taken:      2 "Failed to Flush Down Initial Config to OvOS <Daemon>",
//                        1 "Error Sending Configuration to OvOS <Daemon>"
//   started:             6 "Initial Configuration Completed in OvOS <Daemon>",
//                        5 "<Protocol> Protocol Handler Started"
//   stopped:             5 "<Protocol> Protocol Handler Stopped"
template <FixedText Protocol, FixedText Daemon>
constexpr HandlerFacts WholePushLines(HandlerFacts facts)
{
    constexpr const char* sendError = JoinedText<"Error Sending Configuration to OvOS ", Daemon, "\n">::kText;
    facts.linkFailure[0] = {kTraceCritical, sendError};
    facts.pushFailure[0] = {kTraceError, JoinedText<kFlushFailedText, Daemon, "\n">::kText};
    facts.pushFailure[1] = {kTraceCritical, sendError};
    facts.started[0] = {kTraceInfo, JoinedText<kFlushDoneText, Daemon, "\n">::kText};
    facts.started[1] = {kTraceAnnounce, JoinedText<Protocol, " Protocol Handler Started\n">::kText};
    facts.stopped = {kTraceAnnounce, JoinedText<Protocol, " Protocol Handler Stopped\n">::kText};
    return facts;
}

// The same for the facts of a row (the lines of the row's protocol and
// daemon as above), with an IP protocol the port's filter passes while the
// handler runs (0: no filter).
template <FixedText Protocol, FixedText Daemon>
constexpr HandlerFacts WholePushLines(const HandlerRow& row, uint16_t ipProtocol = 0)
{
    HandlerFacts facts = WholePushLines<Protocol, Daemon>(RowFacts(row, {}));
    if (ipProtocol != 0) {
        facts.filter = PortFilter::kIpProtocol;
        facts.filterValue = ipProtocol;
    }
    return facts;
}

}  // namespace EmProto_DaemonKit
