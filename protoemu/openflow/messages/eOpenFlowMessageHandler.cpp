#include "eOpenFlowMessageHandler.h"

#include <cstdio>
#include <cstring>

#include "eOpenFlowResult.h"
#include "eTrace.h"

namespace OpenFlow {

using EmProto_eHal::EFrameWriter;
using H = OpenFlowMessageHandler;

// By the code in frame byte 6. A flow-range reply (code 5) needs nothing.
const H::CodeHandler H::kCodeHandlers[OV_OPENFLOW_CODE_COUNT] = {
    &H::HandleOpenFlowMsg,        // 0
    &H::HandlePortParametersMsg,  // 1 port
    &H::HandleReplyMsg,           // 2 device
    &H::HandleReplyMsg,           // 3 interface, learned information
    &H::HandleReplyMsg,           // 4 session
    &H::HandleIgnoredMsg,         // 5 flow range
    &H::HandleTraceMsg,           // 6 the daemon's traces
    &H::HandleReplyMsg,           // 7 switch port
    &H::HandleReplyMsg,           // 8 switch table
    &H::HandleReplyMsg,           // 9 controller table
    &H::HandleReplyMsg,           // 10 table flow range
    &H::HandleReplyMsg,           // 11 switch packet-in
    &H::HandleReplyMsg,           // 12 switch
    &H::HandleReplyMsg,           // 13 switch OpenFlow channel
    &H::HandleReplyMsg,           // 14 switch auxiliary connection
    &H::HandleReplyMsg,           // 15 controller group
    &H::HandleReplyMsg,           // 16 controller meter
    &H::HandleReplyMsg,           // 17 switch group feature
    &H::HandleReplyMsg,           // 18 switch host range
    &H::HandleOpenFlowMsg,        // 19 and above: unknown
};

OpenFlowMessageHandler::OpenFlowMessageHandler(OpenFlowMessageOwner* owner) : m_owner(owner) {}

EmProto_ETrace* OpenFlowMessageHandler::GetTrace() const { return m_owner != nullptr ? m_owner->GetTrace() : nullptr; }

EFrameWriter OpenFlowMessageHandler::NewMessage(uint8_t code, uint8_t subCode, std::size_t payloadLength)
{
    // The counter wraps from 65535 to 0 by itself; a message that does not
    // go keeps its number used up.
    const uint16_t sequence = m_sequence.fetch_add(1, std::memory_order_relaxed);
    const uint8_t port = m_owner != nullptr ? m_owner->GetPortNumber() : 0;
    const std::size_t total = OV_FRAME_HEAD_LEN + payloadLength;
    const uint16_t stated = payloadLength <= OV_FRAME_MAX ? static_cast<uint16_t>(payloadLength) : 0;
    return EFrameWriter::Message(kApplicationId, port, sequence, code, subCode, 0, total, stated);
}

int OpenFlowMessageHandler::Transmit(const char* name, EFrameWriter& message)
{
    if (m_owner == nullptr) return kResultNullPointer;
    if (!message.Ok()) return kResultCommunication;
    const EFrameWriter::Bytes& bytes = message.Contents();
    const bool taken = m_owner->SendFrame(bytes.data(), bytes.size());
    DumpMsg(name, bytes.data(), bytes.size(), kSentDumpLevel);
    return taken ? kResultSuccess : kResultCommunication;
}

int OpenFlowMessageHandler::SendPortMsg(uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    EFrameWriter message = NewMessage(OV_OPENFLOW_CODE_PORT, subCode, 0);
    Transmit("SendPortMsg", message);
    return kResultSuccess;
}

int OpenFlowMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const EFrameWriter control = EFrameWriter::Message(OV_APP_CONTROL, m_owner->GetPortNumber(), 0, code, 0, value,
                                                       OV_FRAME_HEAD_LEN, 0);
    m_owner->SendFrame(control.Contents().data(), control.Contents().size());
    return kResultSuccess;
}

int OpenFlowMessageHandler::HandleDaemonMsg(const uint8_t* frame, int headerOffset)
{
    if (frame == nullptr) return kResultNullPointer;
    uint16_t rest = 0;
    std::memcpy(&rest, frame + OV_FRAME_OFF_LENGTH, sizeof rest);
    const std::size_t length = OV_FRAME_HDR_LEN + static_cast<std::size_t>(rest);
    const std::size_t at = headerOffset < 0 ? length : static_cast<std::size_t>(headerOffset);
    ov_msg_hdr header{};
    const bool headerFits = at <= length && OV_MSG_HDR_LEN <= length - at;
    if (headerFits) {
        // The message header's own bytes, wherever it starts.
        uint8_t head[OV_FRAME_HEAD_LEN] = {};
        std::memcpy(head + OV_FRAME_HDR_LEN, frame + at, OV_MSG_HDR_LEN);
        ov_frame_head_read(head, nullptr, &header);
    }
    // The daemon's stated payload must lie inside the frame the link read:
    // no handler looks past it.
    if (!headerFits || header.length > length - at - OV_MSG_HDR_LEN) {
        TraceResult(GetTrace(), "HandleDaemonMsg", kResultOvMsgLength, kReceiveTraceLevel);
        return kResultOvMsgLength;
    }
    m_current.header = frame + at;
    m_current.fields = header;
    const uint8_t code = header.code < OV_OPENFLOW_CODE_COUNT ? header.code : uint8_t{OV_OPENFLOW_CODE_NONE};
    (this->*kCodeHandlers[code])(frame, at + OV_MSG_HDR_LEN);
    m_current = CurrentMessage();
    return kResultSuccess;
}

int OpenFlowMessageHandler::HandleOpenFlowMsg(const uint8_t*, std::size_t)
{
    TraceResult(GetTrace(), "HandleOpenFlowMsg", kResultUnknownMsgCode, kReceiveTraceLevel);
    return kResultUnknownMsgCode;
}

int OpenFlowMessageHandler::HandlePortParametersMsg(const uint8_t*, std::size_t)
{
    TraceResult(GetTrace(), "HandlePortParametersMsg", kResultSuccess, kReceiveTraceLevel);
    return kResultSuccess;
}

int OpenFlowMessageHandler::HandleIgnoredMsg(const uint8_t*, std::size_t) { return kResultSuccess; }

std::string OpenFlowMessageHandler::DumpText(const char* name, const uint8_t* bytes, std::size_t length)
{
    std::string text = std::string(name != nullptr ? name : "") + ":\n";
    text.reserve(text.size() + length * 3 + length / kDumpBytesPerLine + 2);
    char pair[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, " %.2x", static_cast<unsigned>(bytes[i]));
        text += pair;
        if ((i + 1) % kDumpBytesPerLine == 0) text += '\n';
    }
    // A partial last line is ended; a full one is followed by an empty one.
    text += '\n';
    return text;
}

void OpenFlowMessageHandler::DumpMsg(const char* name, const uint8_t* bytes, std::size_t length, int level) const
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr || length == 0 || bytes == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, DumpText(name, bytes, length));
}

}  // namespace OpenFlow
