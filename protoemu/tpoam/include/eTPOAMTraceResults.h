// The trace lines of the MPLS-TP handler, its adapter and its message
// handler: operation results rendered with their result-code text, and hex
// dumps of daemon messages. Every function writes nothing without a channel
// or when the line's level is not enabled on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class EmProto_ETrace;
class EmProto_EComponentId;

namespace TPOAM {

// "<name> Returned <code> (<text of the code>)\n"
void TraceResult(EmProto_ETrace* trace, int level, const std::string& name, int code);
// The same with a text chosen by the caller.
void TraceResultText(EmProto_ETrace* trace, int level, const std::string& name, int code, const std::string& text);
// "<name> (<dotted path>) Returned <code> (<text of the code>)\n"
void TraceObjectResult(EmProto_ETrace* trace, int level, const std::string& name, const EmProto_EComponentId& path,
                       int code);

// "<label>:\n" then " %.2x" per byte, a line break after every 100th byte
// and at the end; empty for no bytes.
std::string HexDumpText(const std::string& label, const uint8_t* bytes, size_t length);
void HexDump(EmProto_ETrace* trace, const std::string& label, const uint8_t* bytes, size_t length, int level);

}  // namespace TPOAM
