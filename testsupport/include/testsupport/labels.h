// Labels from use. CTest hands each test its labels in the environment
// (PROTOEMU_TEST_LABELS, comma-separated; cmake/Protoemu.cmake sets it for
// every test it registers), and what needs a live peer checks them: the
// network lab, the FRR and BIRD starts, the capture, and the command
// runners when they start tshark or scapy. A test that uses one of them
// without the label `live` fails, saying so: only `live` tests are run a
// second time after a failure (scripts/run-tests), so the label must come
// from what a test does, not from what its name promises. Outside CTest
// (a test binary run by hand, a benchmark) nothing is checked.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The name of the environment variable that holds a test's labels.
inline constexpr const char* kTestLabelsVariable = "PROTOEMU_TEST_LABELS";

// Why the running test may not use `what` ("the network lab", "tshark"):
// CTest has not labelled it live. "" when it may (it is, or it runs
// outside CTest).
std::string UnlabelledUse(std::string_view what);

// Fails the running test (once for each `what`) when UnlabelledUse has a
// reason; true when the use is allowed.
bool RequireLiveLabel(std::string_view what);

// The referee a shell command starts: "tshark" (or one of its tools),
// "scapy" (the /usr/bin/python3 that has it), or "" for none.
std::string_view RefereeOf(std::string_view command);

// What every runner of shell commands calls before it starts one:
// RequireLiveLabel for the referee the command starts, if any.
bool RequireLiveLabelForCommand(std::string_view command);

}  // namespace testsupport
