// Waiting on another thread in tests: polls, in real time and bounded,
// until a condition holds.
#ifndef EHAL_TESTSUPPORT_EVENTUALLY_H
#define EHAL_TESTSUPPORT_EVENTUALLY_H

#include <chrono>
#include <thread>

namespace testsupport {

// True as soon as pred() holds; after about ms milliseconds, pred()'s last
// answer.
template <typename Pred>
bool Eventually(Pred pred, int ms = 10000)
{
    for (int i = 0; i < ms / 5; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

}  // namespace testsupport

#endif
