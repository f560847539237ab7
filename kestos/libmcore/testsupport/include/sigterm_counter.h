// The daemon core ends its channel by raising SIGTERM, whose handler would
// end a test's process through the daemon's loop: while a test runs the
// framework in-process the signal is only counted.
#pragma once

#include <csignal>

namespace mcore_test {

inline volatile sig_atomic_t g_sigterms;

inline void CountSigterm(int) { g_sigterms = g_sigterms + 1; }

// Call after the framework is set up (it installs the daemon's handler).
inline void CatchSigterm()
{
    g_sigterms = 0;
    struct sigaction sa {};
    sa.sa_handler = CountSigterm;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace mcore_test
