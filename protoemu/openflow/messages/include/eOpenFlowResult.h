// The result codes of the OpenFlow handler's operations that talk to the
// daemon, and the one trace line each failure becomes: the operation never
// answers the host with it.
#pragma once

#include <string>

class EmProto_ETrace;
namespace EmProto_eHal {
class ConfigComponent;
}

namespace OpenFlow {

enum OpenFlowResult : int {
    kResultSuccess = 0,
    kResultNullPointer = 1,
    kResultMsgLength = 2,
    kResultUnknownMsgCode = 3,
    kResultUnknownSubCode = 4,
    kResultUnknownReturnCode = 5,
    kResultUnknownInterface = 6,
    kResultUnknownGateway = 7,
    kResultAncestorNotEnabled = 8,
    kResultNotEnabled = 9,
    kResultInvalidParameters = 10,
    kResultCommunication = 11,
    kResultUnclassified = 12,
    kResultUnknownOvMsgCode = 13,
    kResultOvMsgLength = 14,
    kResultUnknownOptionCode = 15,
    kResultUnknownStatId = 16,
};

struct OpenFlowResultRow {
    OpenFlowResult code;
    const char* text;
};

// The seventeen codes in order: kOpenFlowResultRows[i].code == i.
inline constexpr OpenFlowResultRow kOpenFlowResultRows[] = {
    {kResultSuccess, "Success"},
    {kResultNullPointer, "Failed Null Ptr Check"},
    {kResultMsgLength, "Incorrect PH<->Daemon OpenFlow Msg Length"},
    {kResultUnknownMsgCode, "Unknown PH<->Daemon OpenFlow Msg Code"},
    {kResultUnknownSubCode, "Unknown PH<->Daemon OpenFlow Msg Sub Code"},
    {kResultUnknownReturnCode, "Unknown PH<->Daemon OpenFlow Msg Return Code"},
    {kResultUnknownInterface, "Unknown Interface"},
    {kResultUnknownGateway, "Unknown GW for Interface"},
    {kResultAncestorNotEnabled, "Ancestor Config Item(s) not Enabled"},
    {kResultNotEnabled, "Config Item not Enabled"},
    {kResultInvalidParameters, "Config Item Has Invalid Parameter Values"},
    {kResultCommunication, "Failed PH<->Daemon Communication"},
    {kResultUnclassified, "Unclassified Error"},
    {kResultUnknownOvMsgCode, "Unknown PH<->Daemon Ov Msg Code"},
    {kResultOvMsgLength, "Incorrect PH<->Daemon Ov Msg Length"},
    {kResultUnknownOptionCode, "Unknown PH<->Daemon OpenFlow Msg Option Code"},
    {kResultUnknownStatId, "Unknown Stat Id"},
};

// The code's text; "Unclassified Error" for a code outside the table.
const char* ResultText(int code);

// "<text> Returned <code> (<code text>)\n" at the level, built only when
// the channel lets the level through.
void TraceResult(EmProto_ETrace* trace, const std::string& text, int code, int level);
std::string ResultLine(const std::string& text, int code);
// The same with a code text of the caller's (the daemon's own codes).
void TraceReturnText(EmProto_ETrace* trace, const std::string& text, int code, const char* codeText, int level);
// The same with the object's dotted ID path after the text:
// "<text> (<path>) Returned <code> (<code text>)\n".
void TraceObjectResult(EmProto_ETrace* trace, const EmProto_eHal::ConfigComponent& object, const std::string& text,
                       int code, int level);
std::string ObjectResultLine(const EmProto_eHal::ConfigComponent& object, const std::string& text, int code);

}  // namespace OpenFlow
