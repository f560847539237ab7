// The daemon side of the NSM conversation, behind plain types: the daemon
// core's NSM client, interface table and generic routers on the calling
// thread's event loop. (The daemon's message header and the library's share
// a name, so the two sides live in separate units.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace daemonside {

// A client with services 0, 1, 2, 3, 7 and 18 and the generic interface
// handlers, connected to the port-card NSM path; false when it cannot start.
bool Start(uint32_t protocolId);
void Stop();
// Runs the loop until done() holds or the real-time limit passes.
bool RunUntil(const std::function<bool()>& done, int limitMs);
bool Connected();
uint32_t ClientId();
// Holds one configuration frame (sequence seq) on router 1 for the
// interface and registers it with NSM.
int HoldForInterface(uint32_t chassisId, uint32_t id, const std::string& name, uint16_t seq);
// Sequences of the held frames handled so far, in order.
std::string Handled();
bool InterfaceKnown(uint32_t id, const std::string& name);

}  // namespace daemonside
