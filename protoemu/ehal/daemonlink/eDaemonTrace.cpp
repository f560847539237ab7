/*
 * Formats and writes trace text for the daemon links: results with their code texts, hex dumps,
 * and trace messages received from a daemon. The writers go through Enabled, which treats a null
 * trace as one with every level off, so callers need no check of their own. HandleTraceMessage
 * picks text, dump or return code by the message's sub code and reports a refused message through
 * Result.
 */
#include "eDaemonTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eComponentId.h"
#include "eTrace.h"

namespace EmProto_DaemonTrace {

namespace {

constexpr int kHighestLevel = kTraceLowDebug;
constexpr std::size_t kDumpLine = 100;

bool Enabled(EmProto_ETrace* trace, int level) { return trace != nullptr && trace->IsLevelEnabled(level); }

void AppendHex(std::string& text, const char* form, uint8_t byte)
{
    // Room for exactly three characters and the terminator: both forms used here give two hex
    // digits and one space.
    char hex[4];
    std::snprintf(hex, sizeof hex, form, byte);
    text += hex;
}

}  // namespace

void ResultText(EmProto_ETrace* trace, int level, const std::string& label, int code, const std::string& text)
{
    if (!Enabled(trace, level)) return;
    trace->TraceString(level, label + " Returned " + std::to_string(code) + " (" + text + ")\n");
}

void Result(EmProto_ETrace* trace, int level, const std::string& label, int code, const CodeTexts& texts)
{
    ResultText(trace, level, label, code, texts.Text(code));
}

void ObjectResult(EmProto_ETrace* trace, int level, const std::string& label, const EmProto_EComponentId& path,
                  int code, const CodeTexts& texts)
{
    ResultText(trace, level, label + " (" + path.ToString() + ")", code, texts.Text(code));
}

std::string DumpOnOneLine(const std::string& title, const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0) return std::string();
    std::string text = title + ":";
    // Three characters for each byte and one for the newline.
    text.reserve(text.size() + length * 3 + 1);
    for (std::size_t i = 0; i < length; ++i) AppendHex(text, " %.2x", bytes[i]);
    return text + "\n";
}

std::string DumpInLines(const std::string& title, const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0) return std::string();
    std::string text = title + ":\n";
    text.reserve(text.size() + length * 3 + length / kDumpLine + 1);
    for (std::size_t i = 0; i < length; ++i) {
        AppendHex(text, " %.2x", bytes[i]);
        // Breaks after every 100th byte: 250 bytes give lines of 100, 100 and 50. The newline at
        // the end is added regardless, so exactly 100 bytes end in two.
        if (i % kDumpLine == kDumpLine - 1) text += '\n';
    }
    return text + "\n";
}

std::string DumpByFrameOffset(const std::string& title, const uint8_t* frame, std::size_t from, std::size_t to)
{
    if (frame == nullptr || to <= from) return std::string();
    std::string text = title + ":\n";
    std::string line;
    for (std::size_t at = from; at < to; ++at) {
        AppendHex(line, "%.2x ", frame[at]);
        // Lines break by the offset in the frame, not by the count of bytes dumped, and to is not
        // included. From 14 to 250 the lines cover offsets 14 to 100, 101 to 200 and 201 to 249.
        if (at % kDumpLine == 0) {
            text += line + "\n";
            line.clear();
        }
    }
    return text + line + "\n";
}

void Write(EmProto_ETrace* trace, int level, const std::string& text)
{
    if (!text.empty() && Enabled(trace, level)) trace->TraceString(level, text);
}

void Dump(EmProto_ETrace* trace, int level, const std::string& title, const uint8_t* bytes, std::size_t length)
{
    // The level is checked before the dump is built, so a disabled level costs no formatting.
    if (length != 0 && Enabled(trace, level)) trace->TraceString(level, DumpInLines(title, bytes, length));
}

int PickLevel(EmProto_ETrace* trace)
{
    // Goes from the most detailed level down and returns the first enabled one. kTraceCritical is
    // not tested, so it is also the answer when nothing is enabled or the trace is null.
    for (int level = kHighestLevel; level >= kTraceError; --level) {
        if (Enabled(trace, level)) return level;
    }
    return kTraceCritical;
}

int PickLevelOrNone(EmProto_ETrace* trace)
{
    const int level = PickLevel(trace);
    // PickLevel's kTraceCritical can mean found or nothing found; asking again tells the two
    // apart.
    return level != kTraceCritical || Enabled(trace, kTraceCritical) ? level : kTraceNone;
}

std::string DaemonText(const uint8_t* bytes, std::size_t stated, std::size_t available)
{
    if (bytes == nullptr) return std::string();
    const auto* text = reinterpret_cast<const char*>(bytes);
    // Ends at the first NUL or at the smaller of the two lengths, so the bytes need no terminator:
    // stated 20 with 8 available reads at most 8.
    return std::string(text, strnlen(text, std::min(stated, available)));
}

int HandleTraceMessage(EmProto_ETrace* trace, const TraceMessage& message, const TraceMessageRules& rules)
{
    // A level above the highest known one is lowered to it.
    const int level = std::min<int>(message.level, kHighestLevel);
    int result = kTraceMessageOk;
    if (!Enabled(trace, level)) {
        // The level is tested first, so a message at a disabled level gets this result whatever
        // its length or sub code.
        result = rules.notEnabled;
    } else {
        switch (message.subCode) {
        case 1:
            if (message.length == 0) {
                result = kTraceMessageBadLength;
            } else {
                trace->TraceString(level, DaemonText(message.payload, message.length, message.length));
            }
            break;
        case 2:
            if (message.length == 0) {
                result = kTraceMessageBadLength;
            } else {
                Dump(trace, level, "Binary TraceMsg Recv'd", message.payload, message.length);
            }
            break;
        case 3:
            // Here the return code is the whole content, so a payload is an error, unlike in the
            // two cases above.
            if (message.length != 0) {
                result = kTraceMessageBadLength;
            } else {
                // Written at kTraceInfo rather than the message's level, so ResultText checks that
                // level as well.
                ResultText(trace, kTraceInfo, "TraceMsg Recv'd", message.returnCode,
                           message.returnCode == 1 ? rules.unclassified : "Unknown Trace Return Code");
            }
            break;
        default: result = kTraceMessageBadSubCode; break;
        }
    }
    // A notEnabled equal to kTraceMessageOk makes a disabled level pass without this line.
    if (result != kTraceMessageOk) Result(trace, kTraceDebug, "HandleTraceMsg", result, rules.results);
    return result;
}

}  // namespace EmProto_DaemonTrace
