#include "eAVBOvOSSendRecvThread.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eAVBProtocolHandler.h"
#include "eCPFMessaging.h"
#include "eDaemonHandlerKit.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_avb.h"

namespace {

using EmProto_Wire::Load16;

constexpr uint8_t kControlSetTrace = 4;
constexpr std::size_t kBytesPerLine = 96;

}  // namespace

bool EAVBOvOSSendRecvThread::SendTraceLevel(uint8_t level)
{
    if (m_thread == nullptr || m_handler == nullptr) return false;
    return m_thread->SendControl(kControlSetTrace, level, m_handler->PortIndex());
}

int EAVBOvOSSendRecvThread::HandleMessage(int applicationId, const unsigned char* buffer, int position)
{
    if (applicationId != OV_AVB_APP) return kOtherApplication;
    if (buffer == nullptr || position < 0) return kHandled;
    const std::size_t frame = EmProto_DaemonKit::LinkFrameLength(buffer);
    const std::size_t at = static_cast<std::size_t>(position);
    if (frame < at + OV_MSG_HDR_LEN) return kHandled;
    const unsigned char* header = buffer + at;
    const uint8_t code = header[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN];
    const uint8_t subCode = header[OV_MSG_OFF_SUBCODE - OV_FRAME_HDR_LEN];
    const uint8_t option = header[OV_MSG_OFF_OPTION - OV_FRAME_HDR_LEN];
    const unsigned char* payload = header + OV_MSG_HDR_LEN;
    const std::size_t held = frame - at - OV_MSG_HDR_LEN;
    const std::size_t stated = Load16(header + (OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN));
    switch (code) {
    case OV_AVB_CODE_TRACE: return HandleTraceMessage(subCode, option, payload, std::min(stated, held));
    case OV_AVB_CODE_TALKER_STREAMS:
    case OV_AVB_CODE_TALKER_VLANS:
    case OV_AVB_CODE_TALKER_DOMAINS: HandleTalkerResponse(code, payload, held); return kHandled;
    case OV_AVB_CODE_LISTENER_STREAMS:
    case OV_AVB_CODE_LISTENER_VLANS:
    case OV_AVB_CODE_LISTENER_DOMAINS: HandleListenerResponse(code, payload, held); return kHandled;
    default: return kHandled;
    }
}

int EAVBOvOSSendRecvThread::HandleTraceMessage(uint8_t subCode, uint8_t option, const unsigned char* payload,
                                               std::size_t length)
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    if (trace == nullptr) return kHandled;
    const int level = option > kTraceLowDebug ? int{kTraceLowDebug} : int{option};
    if (!trace->IsLevelEnabled(level)) return kHandled;
    switch (subCode) {
    case OV_AVB_TRACE_TEXT:
        if (length == 0) return kEmpty;
        trace->TraceString(level, std::string(reinterpret_cast<const char*>(payload), length));
        return kTraced;
    case OV_AVB_TRACE_BYTES:
        if (length == 0) return kEmpty;
        TraceBinary("Binary TraceMsg Recv'd", payload, length, level);
        return kTraced;
    default: return kUnknownSubCode;
    }
}

std::string EAVBOvOSSendRecvThread::BinaryText(const std::string& title, const unsigned char* bytes,
                                               std::size_t length)
{
    std::string text = title + ":\n";
    char pair[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, " %.2x", bytes[i]);
        text += pair;
        if ((i + 1) % kBytesPerLine == 0) text += "\n";
    }
    return text + "\n";
}

void EAVBOvOSSendRecvThread::TraceBinary(const std::string& title, const unsigned char* bytes, std::size_t length,
                                         int level)
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    if (trace == nullptr || length == 0 || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, BinaryText(title, bytes, length));
}

void EAVBOvOSSendRecvThread::HandleTalkerResponse(uint8_t code, const unsigned char* payload, std::size_t length)
{
    HandleResponse(code, payload, length, true);
}

void EAVBOvOSSendRecvThread::HandleListenerResponse(uint8_t code, const unsigned char* payload, std::size_t length)
{
    HandleResponse(code, payload, length, false);
}

void EAVBOvOSSendRecvThread::HandleResponse(uint8_t code, const unsigned char* payload, std::size_t length,
                                            bool talker)
{
    EmProto_ETrace* trace = m_handler != nullptr ? m_handler->GetTrace() : nullptr;
    Response response;
    if (!ReadResponse(code, payload, length, response)) {
        if (trace != nullptr) trace->TraceString(kTraceError, "AVB response shorter than its header, dropped\n");
        return;
    }
    if (trace != nullptr && trace->IsLevelEnabled(kTraceDebug)) {
        const char* who = talker ? "Talker" : "Listener";
        trace->TraceString(kTraceDebug, std::string(" P.H received response from the daemon:  ") + who +
                                            " Index : " + std::to_string(response.index) + " " + who +
                                            " Interface Id: " + std::to_string(response.interfaceId) + " Type : " +
                                            std::to_string(code) + " \n");
    }
    if (response.entries < response.count && trace != nullptr) {
        trace->TraceString(kTraceError, "AVB response of " + std::to_string(response.count) + " entries holds " +
                                            std::to_string(response.entries) + ", the rest dropped\n");
    }
    EmProto_eHal::ECPFEmLearnedInfoDB db(static_cast<int32_t>(kDatabaseKind), code);
    db.AddTableOfColumns(response.table, response.columns);
    for (const auto& row : response.rows) db.AddRow(response.table, row);
    if (CPFMessaging* messaging = EmProto_GetCPFMessaging()) {
        messaging->SendLearnedInfo(m_handler != nullptr ? m_handler->PortIndex() : 0, kCpfProtocolId,
                                   {0, kPathList, response.index}, db, response.final ? 1 : 0);
    }
}
