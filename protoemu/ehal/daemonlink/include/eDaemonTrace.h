// The trace lines every daemon-backed handler writes, and the readings they
// share of what a daemon sends: result lines over the protocol's table of
// result texts, the three hex-dump forms, the trace level a handler tells
// its daemon, the daemon's trace message in the shared message header
// (ov_msg_hdr, its level in the option byte), and daemon texts taken as
// strings of their stated length. Nothing here writes without a channel or
// when the line's level is not enabled on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class EmProto_ETrace;
class EmProto_EComponentId;

namespace EmProto_DaemonTrace {

// A protocol's result codes and their texts: code n is texts[n]; any code
// outside the table is `other`.
struct CodeTexts {
    std::span<const char* const> texts;
    const char* other = "Unclassified Error";

    const char* Text(int code) const
    {
        return code >= 0 && static_cast<std::size_t>(code) < texts.size() ? texts[code] : other;
    }
};

// "<label> Returned <code> (<text of the code>)\n"
void Result(EmProto_ETrace* trace, int level, const std::string& label, int code, const CodeTexts& texts);
// The same with a text chosen by the caller.
void ResultText(EmProto_ETrace* trace, int level, const std::string& label, int code, const std::string& text);
// "<label> (<dotted path>) Returned <code> (<text of the code>)\n"
void ObjectResult(EmProto_ETrace* trace, int level, const std::string& label, const EmProto_EComponentId& path,
                  int code, const CodeTexts& texts);

// The dumps, empty for no bytes:
// "<title>:" and " %.2x" per byte on one line, then "\n".
std::string DumpOnOneLine(const std::string& title, const uint8_t* bytes, std::size_t length);
// "<title>:\n", then " %.2x" per byte, a line end after every 100th byte and
// one more at the end.
std::string DumpInLines(const std::string& title, const uint8_t* bytes, std::size_t length);
// "<title>:\n", then "%.2x " for each byte of frame[from, to), a line end
// after each byte whose offset in the frame divides by 100, the last partial
// line, then "\n" (mldd's dumps, numbered by frame offset).
std::string DumpByFrameOffset(const std::string& title, const uint8_t* frame, std::size_t from, std::size_t to);
// The text as one line of the channel at the level, when it is not empty.
void Write(EmProto_ETrace* trace, int level, const std::string& text);
// The bytes dumped in lines of 100 as one line of the channel at the level
// (built only when the level is enabled).
void Dump(EmProto_ETrace* trace, int level, const std::string& title, const uint8_t* bytes, std::size_t length);

// The level a handler tells its daemon: the highest of 8 down to 2 that its
// channel has enabled, else 1.
int PickLevel(EmProto_ETrace* trace);
// The same, but 1 only when the channel has level 1 on, else 0.
int PickLevelOrNone(EmProto_ETrace* trace);

// A daemon text of `stated` bytes at `bytes`, of which `available` are
// there: a string of the stated length, cut to what is there, read up to a
// NUL in it; nothing is written into the bytes.
std::string DaemonText(const uint8_t* bytes, std::size_t stated, std::size_t available);

// A daemon's trace message in the shared message header: its level is the
// option byte, held at 8 above; sub-code 1 a text, 2 bytes to dump, 3 a
// return code with no payload.
struct TraceMessage {
    uint8_t subCode = 0;
    uint8_t level = 0;
    uint8_t returnCode = 0;
    const uint8_t* payload = nullptr;
    std::size_t length = 0;  // what the header states, within the bytes received
};
struct TraceMessageRules {
    // The text of return code 1 in a sub-code 3 message; every other code
    // says "Unknown Trace Return Code".
    const char* unclassified = "Unclassified Error";
    // The result of a message whose level the channel does not enable.
    int notEnabled = 0;
    // The texts of the results below, for the line "HandleTraceMsg".
    CodeTexts results;
};
enum TraceMessageResult : int { kTraceMessageOk = 0, kTraceMessageBadLength = 2, kTraceMessageBadSubCode = 4 };
// Writes the message: a text at its level, a dump at its level under
// "Binary TraceMsg Recv'd", a return code at level 6 under "TraceMsg
// Recv'd". An empty text or dump, or a return code with a payload, is
// kTraceMessageBadLength; another sub-code kTraceMessageBadSubCode; a result
// other than 0 is written as "HandleTraceMsg" at level 7. The result.
int HandleTraceMessage(EmProto_ETrace* trace, const TraceMessage& message, const TraceMessageRules& rules);

}  // namespace EmProto_DaemonTrace
