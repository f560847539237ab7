/*
 * Turns result codes and raw bytes into text and hands it to a trace object. TraceResult adds the
 * code's text and passes on to TraceResultText, which, like the other trace functions, returns
 * before building its message when the trace is null or the level is off. HexDump makes the same
 * check before it calls HexDumpText.
 */
#include "eTPOAMTraceResults.h"

#include <cstdio>

#include "eComponentId.h"
#include "eTPOAMOvOSMessageHandler.h"
#include "eTrace.h"

namespace TPOAM {

void TraceResultText(EmProto_ETrace* trace, int level, const std::string& name, int code, const std::string& text)
{
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, name + " Returned " + std::to_string(code) + " (" + text + ")\n");
}

void TraceResult(EmProto_ETrace* trace, int level, const std::string& name, int code)
{
    TraceResultText(trace, level, name, code, TPOAMOvOSMessageHandler::ResultCodeText(code));
}

void TraceObjectResult(EmProto_ETrace* trace, int level, const std::string& name, const EmProto_EComponentId& path,
                       int code)
{
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, name + " (" + path.ToString() + ") Returned " + std::to_string(code) + " (" +
                                  TPOAMOvOSMessageHandler::ResultCodeText(code) + ")\n");
}

std::string HexDumpText(const std::string& label, const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length == 0) return std::string();
    std::string text = label + ":\n";
    // Each byte takes three characters, each full row of 100 a newline, and the end one more: 250
    // bytes need 750 + 2 + 1.
    text.reserve(text.size() + length * 3 + length / 100 + 1);
    for (size_t i = 0; i < length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %.2x", bytes[i]);
        text += hex;
        if (i % 100 == 99) text += '\n';
    }
    // A length that is a multiple of 100 ends in two newlines, as the loop has already closed its
    // last row.
    text += '\n';
    return text;
}

void HexDump(EmProto_ETrace* trace, const std::string& label, const uint8_t* bytes, size_t length, int level)
{
    if (trace == nullptr || length == 0 || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, HexDumpText(label, bytes, length));
}

}  // namespace TPOAM
