// The baseline of the grid benchmarks against FRR: once our emulated grid
// has reached the first FRR (namespace "F"), a second, empty FRR (namespace
// "G", linked to the first) is started and timed until its database holds
// as much as the first one's; both times and their ratio become counters.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "testsupport/eventually.h"

namespace protoemu_bench {

// FRR floods a few thousand LSPs to a new peer at its own pace (minutes for
// 3,000); past this wait the relay time is a lower bound, flagged as such.
constexpr int kRelayWaitSeconds = 900;

// `count` reads the database size of the FRR of a namespace; false (the
// state's error set) when the second FRR did not start.
inline bool TimeSecondFrr(benchmark::State& state, double emulatedSeconds, const std::function<bool()>& startSecond,
                          const std::function<int64_t(const char*)>& count, const std::function<void()>& stopSecond,
                          double& relaySeconds, bool& relayed)
{
    const auto start = std::chrono::steady_clock::now();
    if (!startSecond()) {
        state.SkipWithError("the second FRR did not start");
        return false;
    }
    relayed = testsupport::Eventually(
        [&] {
            const int64_t first = count("F");
            return first > 0 && count("G") >= first;
        },
        std::chrono::seconds(kRelayWaitSeconds), std::chrono::milliseconds(250));
    relaySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stopSecond();
    state.counters["frr_to_frr_s"] = relaySeconds;
    state.counters["emulated_s"] = emulatedSeconds;
    state.counters["x_frr"] = relaySeconds > 0 ? emulatedSeconds / relaySeconds : 0;
    // 1: the second FRR had not caught up; x_frr is then an upper bound.
    state.counters["frr_relay_unfinished"] = relayed ? 0 : 1;
    return true;
}

}  // namespace protoemu_bench
