#include "eOpenFlowResult.h"

#include <iterator>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eTrace.h"

namespace OpenFlow {

namespace {

constexpr bool RowsAreInCodeOrder()
{
    for (size_t i = 0; i < std::size(kOpenFlowResultRows); ++i) {
        if (kOpenFlowResultRows[i].code != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(RowsAreInCodeOrder(), "a code's row is at its number");
static_assert(std::size(kOpenFlowResultRows) == 17, "codes 0 to 16");

bool Tracing(EmProto_ETrace* trace, int level) { return trace != nullptr && trace->IsLevelEnabled(level); }

std::string Returned(int code, const char* text)
{
    return " Returned " + std::to_string(code) + " (" + text + ")\n";
}
std::string Returned(int code) { return Returned(code, ResultText(code)); }

}  // namespace

const char* ResultText(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(kOpenFlowResultRows))) {
        return kOpenFlowResultRows[kResultUnclassified].text;
    }
    return kOpenFlowResultRows[code].text;
}

std::string ResultLine(const std::string& text, int code) { return text + Returned(code); }

std::string ObjectResultLine(const EmProto_eHal::ConfigComponent& object, const std::string& text, int code)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return text + " (" + path.ToString() + ")" + Returned(code);
}

void TraceResult(EmProto_ETrace* trace, const std::string& text, int code, int level)
{
    if (Tracing(trace, level)) trace->TraceString(level, ResultLine(text, code));
}

void TraceReturnText(EmProto_ETrace* trace, const std::string& text, int code, const char* codeText, int level)
{
    if (Tracing(trace, level)) trace->TraceString(level, text + Returned(code, codeText != nullptr ? codeText : ""));
}

void TraceObjectResult(EmProto_ETrace* trace, const EmProto_eHal::ConfigComponent& object, const std::string& text,
                       int code, int level)
{
    if (Tracing(trace, level)) trace->TraceString(level, ObjectResultLine(object, text, code));
}

}  // namespace OpenFlow
