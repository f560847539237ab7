// The controller-side messages: what an emulated controller pushes
// through a session (flow ranges, the flow ranges of its controller
// tables, groups and meters) and the triggers a client fires on them. One
// row per code and sub-code says which form the message takes.
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowTableFlowRange.h"

namespace OpenFlow {

using EmProto_eHal::EFrameWriter;

namespace {

enum class Form : uint8_t {
    kWords,    // the ID words alone
    kArchive,  // the words, the archive form
    kChunked,  // the words, the chunked archive
};

struct ControllerRow {
    uint8_t code;
    uint8_t subCode;
    bool trigger;  // sent by the object's trigger builder
    Form form;
    const char* name;
};

constexpr ControllerRow kControllerRows[] = {
    {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_ENABLE, false, Form::kArchive, "SendFlowRangeEnable"},
    {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_DISABLE, false, Form::kWords, "SendFlowRangeDisable"},
    {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_ADD, true, Form::kArchive, "SendFlowRangeEnable"},
    {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_DELETE, true, Form::kArchive, "SendFlowRangeEnable"},
    {OV_OPENFLOW_CODE_FLOW_RANGE, OV_OPENFLOW_SUB_FLOW_MODIFY, true, Form::kArchive, "SendFlowRangeEnable"},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_ENABLE, false, Form::kChunked, "SendTableFlowRangeEnable"},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_DISABLE, false, Form::kWords, "SendTableFlowRangeDisable"},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_ADD, true, Form::kChunked,
     "SendTableFlowRangeEnable"},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_DELETE, true, Form::kChunked,
     "SendTableFlowRangeEnable"},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY, true, Form::kChunked,
     "SendTableFlowRangeEnable"},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_ENABLE, false, Form::kChunked, "SendControllerGroupEnable"},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_MODIFY, false, Form::kChunked,
     "SendControllerGroupEnable"},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_DISABLE, false, Form::kWords, "SendControllerGroupDisable"},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_ADD, false, Form::kWords, "SendControllerGroupDisable"},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, OV_OPENFLOW_SUB_GROUP_DELETE, false, Form::kWords,
     "SendControllerGroupDisable"},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_ENABLE, false, Form::kChunked, "SendControllerMeterEnable"},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_MODIFY, false, Form::kChunked,
     "SendControllerMeterEnable"},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_DISABLE, false, Form::kWords, "SendControllerMeterDisable"},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_ADD, false, Form::kWords, "SendControllerMeterDisable"},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, OV_OPENFLOW_SUB_METER_DELETE, false, Form::kWords,
     "SendControllerMeterDisable"},
};

// The row of the code and sub-code; a group's or meter's builder (a row
// that is no trigger of a flow range) answers both of its names.
const ControllerRow* FindRow(uint8_t code, uint8_t subCode, bool trigger)
{
    for (const ControllerRow& row : kControllerRows) {
        if (row.code == code && row.subCode == subCode && row.trigger == trigger) return &row;
    }
    return nullptr;
}

}  // namespace

template <class Object>
static int SendControllerObject(OpenFlowMessageHandler& handler, const Object& object, uint8_t code,
                                uint8_t subCode, bool trigger)
{
    if (handler.GetOwner() == nullptr) return kResultNullPointer;
    const ControllerRow* row = FindRow(code, subCode, trigger);
    if (row == nullptr) return kResultUnknownSubCode;
    const MessagePath path(object);
    const bool inTable = code == OV_OPENFLOW_CODE_TABLE_FLOW_RANGE;
    // Device, interface, session, the controller table of a table flow
    // range, the object.
    OpenFlowMessageHandler::IdWords words = {path.Device(), path.Interface(), path.Session()};
    if (inTable) words.push_back(path.Below());
    words.push_back(object.GetLocalId());
    switch (row->form) {
    case Form::kArchive:
        return handler.SendArchive(code, subCode, row->name, words, OV_OF_FLOW_ARCHIVE, ArchiveText(object));
    case Form::kChunked:
        return handler.SendChunkedArchive(code, subCode, row->name, words,
                                          inTable ? OV_OF_TFLOW_TOTAL : OV_OF_GROUP_TOTAL, ArchiveText(object));
    case Form::kWords: break;
    }
    EFrameWriter m = handler.NewMessage(code, subCode, words.size() * OV_OF_WORD);
    Words(m, words);
    return handler.Transmit(row->name, m);
}

int OpenFlowMessageHandler::SendFlowRangeMsg(const ConfigOpenFlowFlowgridMatch& range, uint8_t subCode)
{
    return SendControllerObject(*this, range, OV_OPENFLOW_CODE_FLOW_RANGE, subCode, false);
}

int OpenFlowMessageHandler::SendFlowRangeTriggerMsg(const ConfigOpenFlowFlowgridMatch& range, uint8_t kind)
{
    return SendControllerObject(*this, range, OV_OPENFLOW_CODE_FLOW_RANGE, kind, true);
}

int OpenFlowMessageHandler::SendTableFlowRangeMsg(const ConfigOpenFlowControllerTableFlowRange& range,
                                                  uint8_t subCode)
{
    return SendControllerObject(*this, range, OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, subCode, false);
}

int OpenFlowMessageHandler::SendTableFlowRangeTriggerMsg(const ConfigOpenFlowControllerTableFlowRange& range,
                                                         uint8_t kind)
{
    return SendControllerObject(*this, range, OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, kind, true);
}

int OpenFlowMessageHandler::SendControllerGroupMsg(const ConfigOpenFlowGroup& group, uint8_t subCode)
{
    return SendControllerObject(*this, group, OV_OPENFLOW_CODE_CONTROLLER_GROUP, subCode, false);
}

int OpenFlowMessageHandler::SendControllerMeterMsg(const ConfigOpenFlowMeter& meter, uint8_t subCode)
{
    return SendControllerObject(*this, meter, OV_OPENFLOW_CODE_CONTROLLER_METER, subCode, false);
}

}  // namespace OpenFlow
