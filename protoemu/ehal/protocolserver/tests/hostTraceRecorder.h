// The host's trace callback of the protocol server tests: each trace line of
// a port lands in the list the running test points g_traces at.
#pragma once

#include <string>
#include <vector>

namespace protocolservertest {

inline std::vector<std::string>* g_traces = nullptr;

inline bool HostTrace(const char* text, void*)
{
    if (g_traces != nullptr) g_traces->emplace_back(text);
    return true;
}

}  // namespace protocolservertest
