// Waits (in real time, bounded) for a condition that another thread makes
// true. The bound only turns a hang into a failure; no test depends on how
// long the wait takes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

inline bool EventuallyTrue(const std::function<bool()>& predicate,
                           std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
