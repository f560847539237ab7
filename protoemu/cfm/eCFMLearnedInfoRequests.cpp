// A client's learned-information requests about a bridge and cfmd's
// answers to them. A request keeps no state here: the client's record goes
// to cfmd with it and comes back in front of the answer, which goes to the
// client it names (the loopback link to cfmd is the trust boundary).
#include <algorithm>
#include <exception>
#include <iterator>
#include <variant>

#include "eArchive.h"
#include "eCFMLearnedInfo.h"
#include "eCFMProtocolHandler.h"
#include "eCFMServer.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonClientCommands.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonTrace.h"
#include "eOutgoingMessage.h"
#include "eProtocolMessage.h"
#include "ePort.h"

namespace CFM {

namespace {

constexpr int kClientTraceLevel = 5;
constexpr int kReplyFailureLevel = 6;
constexpr uint32_t kRequestSubType = 4;

using Params = CFMLearnedInfoRequestParams;

// One value of a command's archive and the request field it goes to.
using FieldRef = std::variant<uint8_t Params::*, uint16_t Params::*, uint32_t Params::*,
                              EmProto_EMACAddress Params::*, std::string Params::*>;

void ReadField(EmProto_EArchive& ar, Params& request, const FieldRef& field)
{
    std::visit(
        [&](auto member) {
            using Member = std::remove_reference_t<decltype(request.*member)>;
            if constexpr (std::is_same_v<Member, EmProto_EMACAddress>) {
                (request.*member).SerializeIn(ar);
            } else {
                ar >> request.*member;
            }
        },
        field);
}

struct RequestRow {
    uint32_t type;
    std::vector<FieldRef> fields;  // after the bridge's path, in the archive's order
    bool periodicKind;             // one 8-bit value for the adapter instead
};

const std::vector<RequestRow>& RequestRows()
{
    using P = Params;
    static const std::vector<RequestRow> rows = {
        {40,
         {&P::reqSelection, &P::reqFilter1, &P::reqFilter2, &P::reqNameFormat, &P::reqNameLength, &P::reqName,
          &P::reqFlags},
         false},
        {41,
         {&P::reqSelection, &P::reqMacAddress1, &P::reqMacAddress2, &P::reqFilter1, &P::reqFilter2, &P::reqTtl,
          &P::reqTimeout, &P::reqFlags, &P::reqCount, &P::reqMepId2, &P::reqMepId1},
         false},
        {42,
         {&P::reqSelection, &P::reqMacAddress1, &P::reqMacAddress2, &P::reqFilter1, &P::reqFilter2, &P::reqTimeout,
          &P::reqLbValue, &P::reqFlags, &P::reqCount, &P::reqMepId2, &P::reqMepId1},
         false},
        {43,
         {&P::reqSelection, &P::reqMacAddress1, &P::reqMacAddress2, &P::reqFilter1, &P::reqFilter2, &P::reqTimeout,
          &P::reqDmKind, &P::reqFlags, &P::reqMepId2, &P::reqMepId1, &P::reqDmValue},
         false},
        {62,
         {&P::reqSelection, &P::reqMacAddress1, &P::reqMacAddress2, &P::reqFilter1, &P::reqFilter2, &P::reqTimeout,
          &P::reqFlags, &P::reqMepId2, &P::reqMepId1, &P::reqLmValue},
         false},
        {44, {}, true},
        {58, {}, false},
        {59, {}, false},
        {60, {}, false},
    };
    return rows;
}

const RequestRow* RequestRowOf(uint32_t type)
{
    for (const RequestRow& row : RequestRows()) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// cfmd's learned answers: its sub-code and the sub-type of the client's
// message.
struct ReplyRow {
    uint8_t subCode;
    uint32_t subType;
};
constexpr ReplyRow kReplyRows[] = {
    {OV_CFM_SUB_CCM_LEARNED, kSubTypeCCM},       {OV_CFM_SUB_LT_LEARNED, kSubTypeLT},
    {OV_CFM_SUB_LB_LEARNED, kSubTypePing},       {OV_CFM_SUB_DM_LEARNED, kSubTypeDelay},
    {OV_CFM_SUB_DM_ITU_LEARNED, kSubTypeDelay},  {OV_CFM_SUB_PERIODIC_LEARNED, kSubTypePeriodicOAM},
    {OV_CFM_SUB_AIS_LEARNED, kSubTypeAIS},       {OV_CFM_SUB_LCK_LEARNED, kSubTypeLCK},
    {OV_CFM_SUB_TST_LEARNED, kSubTypeTST},       {OV_CFM_SUB_LM_LEARNED, kSubTypeLoss},
};

}  // namespace

bool CFMProtocolHandler::ReadLearnedRequest(uint32_t type, const EmProto_EBlob& data, EmProto_EComponentId& bridge,
                                            CFMLearnedInfoRequestParams& request, uint8_t& periodicKind)
{
    const RequestRow* row = RequestRowOf(type);
    if (row == nullptr) return false;
    request.Reset();
    periodicKind = 0;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(data, false);
        // Read whole: the archive's numbers read as 0 past its end, and a
        // number cut at its very end as whole, rather than fail.
        bridge = EmProto_DaemonKit::ReadPath(ar);
        EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) {
            for (const FieldRef& field : row->fields) ReadField(fields, request, field);
            if (row->periodicKind) fields >> periodicKind;
        });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CFMProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kClientTraceLevel, "ProtocolHandler Received Protocol Msg From Client\n");
    const uint32_t type = message.GetType();
    if (message.GetSubType() != kRequestSubType || RequestRowOf(type) == nullptr) return false;
    return RequestLearnedInfo(type, message, client) != kCFMSuccess;
}

int CFMProtocolHandler::RequestLearnedInfo(uint32_t type, const EmProto_eHal::EmProto_EProtocolMessage& message,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    ConfigCFMServer* root = GetServer();
    if (root == nullptr) return kCFMNullPointer;
    EmProto_EComponentId path;
    CFMLearnedInfoRequestParams request;
    uint8_t periodicKind = 0;
    // A command that does not hold its values names nothing to ask for.
    if (!ReadLearnedRequest(type, message.GetData(), path, request, periodicKind)) return kCFMNullPointer;
    const ConfigCFMBridge* bridge = root->FindBridge(path, ConfigCFMServer::kMatchExact);
    CFMOvOSSendRecvThread* adapter = m_codec.Get();
    if (bridge == nullptr || adapter == nullptr) return kCFMNullPointer;
    return adapter->RequestLearnedInfo(type, *bridge, client, request, periodicKind);
}

void CFMProtocolHandler::ForwardLearnedReply(uint8_t subCode, const uint8_t* payload, std::size_t length)
{
    const ReplyRow* row = std::find_if(std::begin(kReplyRows), std::end(kReplyRows),
                                       [subCode](const ReplyRow& r) { return r.subCode == subCode; });
    if (row == std::end(kReplyRows)) return;
    // An answer shorter than the client's record names nobody.
    if (!EmProto_DaemonKit::RelayLearned(*this, payload, length, kLearnedReplyType, row->subType)) {
        LogResult("ReplyLearnedInfo", kCFMBadMsgLength, kReplyFailureLevel);
    }
}

}  // namespace CFM
