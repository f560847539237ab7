// The one bounded wait of the tests: for what another thread or another
// process makes true, on the real clock. The limit only turns a hang into a
// failure; no test depends on how long the wait takes. Behaviour that
// depends on time itself is tested on the manual clock instead.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// True as soon as pred() holds, looked at every `step`; once `limit` has
// passed, pred()'s last answer. A predicate may do work of its own (pump an
// event loop, ask a live peer): a peer asked through a process wants a step
// of a quarter second or so.
template <typename Pred>
bool Eventually(Pred&& pred, std::chrono::milliseconds limit = std::chrono::seconds(20),
                std::chrono::microseconds step = std::chrono::microseconds(200))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) {
            return pred();
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace testsupport
