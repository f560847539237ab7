#include "eVersionedDaemonCodec.h"

#include "eDaemonTrace.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace EmProto_eHal {

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;

namespace {

struct VdGenericStatus {
    uint16_t code;
    const char* text;
};
const VdGenericStatus kVdGenericStatus[] = {
    {OV_VD_ST_UNKNOWN_TYPE, "Unknown Message Type\n"},   {OV_VD_ST_NO_HANDLER, "Message handler not present\n"},
    {OV_VD_ST_BAD_LENGTH, "Erroneous message length\n"}, {OV_VD_ST_NO_RESPONSE, "No response recieved\n"},
    {OV_VD_ST_VERSION, "Version mismatch error\n"},      {OV_VD_ST_UNKNOWN_SUBTYPE, "Unknown message subtype\n"},
};

}  // namespace

EVersionedDaemonCodec::EVersionedDaemonCodec(const char* name, uint8_t application, std::atomic<uint32_t>& counter,
                                             uint8_t port, OvOSSendRecvThread* thread, EmProto_ETrace* trace)
    : m_name(name), m_application(application), m_counter(counter), m_port(port), m_thread(thread), m_trace(trace)
{
}

void EVersionedDaemonCodec::SetTrace(EmProto_ETrace* trace)
{
    if (trace != nullptr) m_trace = trace;
}

bool EVersionedDaemonCodec::Tracing(int level) const { return m_trace != nullptr && m_trace->IsLevelEnabled(level); }

void EVersionedDaemonCodec::Say(int level, const std::string& text) const
{
    if (Tracing(level)) m_trace->TraceString(level, text);
}

uint32_t EVersionedDaemonCodec::Next(std::atomic<uint32_t>& counter)
{
    uint32_t value = ++counter;
    while (value == 0) value = ++counter;
    return value;
}

uint32_t EVersionedDaemonCodec::Transmit(uint8_t type, uint8_t subtype, const std::vector<uint8_t>& payload)
{
    // The frame's length is 16 bits: a longer one would reach the daemon
    // as a shorter frame followed by garbage.
    if (payload.size() > OV_FRAME_MAX - OV_VD_HEAD_LEN) {
        Say(kTraceError, m_name + " message of " + std::to_string(payload.size()) +
                             " payload bytes does not fit one frame, not sent\n");
        return 0;
    }
    const uint32_t count = Next(m_counter);
    const auto msgId = static_cast<uint16_t>(count);
    const auto length = static_cast<uint16_t>(payload.size());
    std::vector<uint8_t> frame(OV_VD_HEAD_LEN + payload.size());
    EWireWriter out(frame.data(), frame.size());
    out.U8(m_application);
    out.U8(m_port);
    out.U16(static_cast<uint16_t>(OV_VD_HDR_LEN + length));
    out.U8(OV_VD_VERSION);
    out.U8(0);
    out.U16(msgId);
    out.U8(type);
    out.U8(subtype);
    out.U16(length);
    out.Bytes(payload.data(), payload.size());
    if (type != OV_VD_TYPE_STATUS) {
        Pending record;
        record.type = type;
        record.subtype = subtype;
        std::lock_guard<std::mutex> guard(m_queueLock);
        // A message id the counter comes back to replaces its old record.
        m_queue[msgId] = record;
    }
    if (m_thread != nullptr && m_thread->Send(frame.data(), static_cast<int>(frame.size()))) return count;
    Say(kTraceError, "Message transmission failed\n");
    return 0;
}

bool EVersionedDaemonCodec::Read(const uint8_t* frame, std::size_t length, std::size_t offset, Received& out) const
{
    const EWireReader whole(frame, length);
    uint16_t stated = 0;
    if (!whole.HasAt(offset, OV_VD_HDR_LEN)) {
        Say(kTraceError, m_name + " frame shorter than its headers, dropped\n");
        return false;
    }
    whole.PeekU16(offset + OV_VD_HDR_MSG_ID, out.msgId);
    whole.PeekU8(offset + OV_VD_HDR_TYPE, out.type);
    whole.PeekU8(offset + OV_VD_HDR_SUBTYPE, out.subtype);
    whole.PeekU16(offset + OV_VD_HDR_LENGTH, stated);
    out.payloadOffset = offset + OV_VD_HDR_LEN;
    if (!whole.HasAt(out.payloadOffset, stated)) {
        Say(kTraceError, m_name + " frame shorter than its payload length, dropped\n");
        return false;
    }
    out.payload = EWireReader(frame + out.payloadOffset, stated);
    return true;
}

bool EVersionedDaemonCodec::TakePending(uint16_t msgId, Pending& out)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    auto it = m_queue.find(msgId);
    if (it == m_queue.end()) return false;
    out = it->second;
    m_queue.erase(it);
    return true;
}

bool EVersionedDaemonCodec::FindPending(uint16_t msgId, Pending& out)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    auto it = m_queue.find(msgId);
    if (it == m_queue.end()) return false;
    out = it->second;
    return true;
}

std::size_t EVersionedDaemonCodec::PendingCount()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.size();
}

bool EVersionedDaemonCodec::ReadStatus(const EWireReader& payload, uint16_t& msgId, uint16_t& status,
                                       EWireReader& detail)
{
    if (!payload.PeekU16(OV_VD_ST_MSG_ID, msgId) || !payload.PeekU16(OV_VD_ST_CODE, status)) return false;
    detail = EWireReader(payload.Data() + OV_VD_ST_DETAIL, payload.Size() - OV_VD_ST_DETAIL);
    return true;
}

const char* EVersionedDaemonCodec::GenericStatusText(uint16_t status)
{
    for (const VdGenericStatus& generic : kVdGenericStatus) {
        if (generic.code == status) return generic.text;
    }
    return nullptr;
}

EVersionedDaemonCodec::StatusFate EVersionedDaemonCodec::OpenStatus(const EWireReader& payload, Pending& request,
                                                                    uint16_t& status, EWireReader& detail)
{
    if (payload.Size() == 0) return StatusFate::kDropped;
    uint16_t msgId = 0;
    if (!ReadStatus(payload, msgId, status, detail)) {
        Say(kTraceError, m_name + " status reply shorter than its message id and status, dropped\n");
        return StatusFate::kDropped;
    }
    if (!TakePending(msgId, request)) {
        Say(kTraceError, "Couldn't find msg_id in msg_queue\n");
        return StatusFate::kDropped;
    }
    if (const char* generic = GenericStatusText(status)) {
        Say(kTraceError, generic);
        return StatusFate::kHandled;
    }
    return StatusFate::kDetail;
}

bool EVersionedDaemonCodec::ReadTrace(uint8_t subtype, const EWireReader& payload, TraceReport& out)
{
    uint32_t stated = 0;
    std::size_t textAt = OV_VD_TR_TEXT;
    std::size_t textLength = 0;
    bool read = payload.PeekU32(OV_VD_TR_LEVEL, out.level) && payload.PeekU32(OV_VD_TR_LENGTH, stated);
    out.code = 0;
    if (read && subtype == OV_VD_TRACE_TEXT) {
        textLength = stated;
    } else if (read) {
        read = payload.PeekU16(OV_VD_TR_CODE, out.code);
        textLength = 0;
        if (subtype == OV_VD_TRACE_CODE_TEXT) {
            // The stated length counts the code.
            read = read && stated >= OV_VD_TR_CODE_LEN;
            textAt = OV_VD_TR_CODE_TEXT;
            textLength = read ? stated - OV_VD_TR_CODE_LEN : 0;
        }
    }
    if (!read || !payload.HasAt(textAt, textLength)) return false;
    out.text = EmProto_DaemonTrace::DaemonText(payload.Data() + textAt, textLength, textLength);
    return true;
}

const EVersionedDaemonCodec::TraceRule* EVersionedDaemonCodec::FindTraceRule(const TraceRule* first,
                                                                            const TraceRule* last, uint8_t subtype,
                                                                            const TraceReport& report)
{
    const int code = subtype == OV_VD_TRACE_TEXT ? kAnyCode : report.code;
    for (const TraceRule* rule = first; rule != last; ++rule) {
        if (rule->level != report.level || rule->subtype != subtype) continue;
        if (rule->codeLow == kAnyCode || (code >= rule->codeLow && code <= rule->codeHigh)) return rule;
    }
    return nullptr;
}

void EVersionedDaemonCodec::SayTraceRule(const TraceRule& rule, const TraceReport& report) const
{
    switch (rule.action) {
    case TraceAction::kFixed: Say(rule.traceLevel, rule.text); break;
    case TraceAction::kText:
        if (!report.text.empty()) Say(rule.traceLevel, rule.text + report.text + "\n");
        break;
    case TraceAction::kIgnore:
    case TraceAction::kOwn: break;
    }
}

}  // namespace EmProto_eHal
