/*
 * Lets several protocol handlers share one daemon link. Handlers are kept in a map by port number:
 * adding the first one starts the link, and removing the last one stops it. For each received
 * frame the link thread calls one of the handling methods here, which finds the handler through
 * the port in the current frame's header and passes the decoded content to that handler, to its
 * port services or to CPF messaging. m_mapLock guards the map, while m_attachLock guards the count
 * and the started flag and is held across starting and stopping.
 */
#include "eOvOSMultiNicSendRecvThread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eComponentId.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eESData.h"
#include "eHostToNet64.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolHandler.h"
#include "ov_wire_dlc.h"
#include "ov_wire_session.h"

namespace {

uint32_t HostWord(const unsigned char* p)
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

uint32_t NetWord(const unsigned char* p)
{
    return ntohl(HostWord(p));
}

}  // namespace

EOvOSMultiNicSendRecvThread::EOvOSMultiNicSendRecvThread()
{
    std::memset(GetReceiveBufferForUpdate(), 0, kReceiveBufferSize);
}

EOvOSMultiNicSendRecvThread::~EOvOSMultiNicSendRecvThread()
{
    // The last removal has stopped the thread; a thread still running would
    // call into this class while it goes away.
    EmProto_EThreadObject::Stop();
}

// A handler without port services gets key 0, so two such handlers would share one map entry and
// the later one would replace the earlier.
int EOvOSMultiNicSendRecvThread::PortKey(EProtocolHandler* handler)
{
    EPortServices* port = handler->GetPortServices();
    return port ? static_cast<int>(port->GetPortNumber()) : 0;
}

int EOvOSMultiNicSendRecvThread::GetAttachCount()
{
    EmProto_EAutoLock guard(m_attachLock);
    return m_attachCount;
}

EProtocolHandler* EOvOSMultiNicSendRecvThread::FindHandler(int port)
{
    EmProto_EAutoLock guard(m_mapLock);
    auto it = m_handlers.find(port);
    return it == m_handlers.end() ? nullptr : it->second;
}

bool EOvOSMultiNicSendRecvThread::AddHandlerToMap(EProtocolHandler* handler, const std::string& host, int port)
{
    if (handler == nullptr) {
        return true;
    }
    const int key = PortKey(handler);
    m_mapLock.Lock();
    // The handler is entered before the link may start, so that a frame arriving as soon as the
    // thread runs already finds it. A handler already stored under the same key is replaced.
    m_handlers[key] = handler;
    m_mapLock.Unlock();

    EmProto_EAutoLock guard(m_attachLock);
    ++m_attachCount;
    // Only the first successful start sets m_started. Later handlers join the running link, and
    // their host and port arguments are not used.
    if (!m_started) {
        EPortServices* owner = handler->GetPortServices();
        if (!Start(host, port, owner != nullptr && owner->IsCPFMode())) {
            return false;
        }
        m_started = true;
    }
    return true;
}

// Call once for a handler that was added: the count goes down without a look at the map. Returns
// true when this removal stopped the link.
bool EOvOSMultiNicSendRecvThread::DeleteHandlerFromMap(EProtocolHandler* handler)
{
    if (handler == nullptr) {
        return false;
    }
    const int key = PortKey(handler);
    bool last = false;
    // Held through the wait for the daemon's echo. That works because the link thread's handling
    // methods take m_mapLock and not this lock, so the echo can still be dispatched meanwhile.
    m_attachLock.Lock();
    --m_attachCount;
    // The purge has to come before the clear request. The request carries the same port, so if it
    // were queued first the purge would remove it too.
    PurgePort(static_cast<uint8_t>(key));
    if (m_attachCount != 0) {
        SendControl(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, static_cast<uint8_t>(key));
        if (IsConnected()) {
            // Until the daemon's echo the handler still gets its port's frames.
            WakeAndWait(false);
        }
    } else {
        // Stop sends the clear request for this port itself, so this branch does not send one.
        Stop(key);
        m_started = false;
        last = true;
    }
    m_attachLock.Unlock();

    m_mapLock.Lock();
    m_handlers.erase(key);
    m_mapLock.Unlock();
    return last;
}

// The caller must hold m_mapLock and keep it for as long as it uses the returned handler. Gives
// null between frames, when there is no header, and for a port that is not in the map.
EProtocolHandler* EOvOSMultiNicSendRecvThread::CurrentHandlerLocked()
{
    const ov_frame_hdr* header = GetFrameHeader();
    if (header == nullptr) {
        return nullptr;
    }
    auto it = m_handlers.find(header->port);
    return it == m_handlers.end() ? nullptr : it->second;
}

void EOvOSMultiNicSendRecvThread::SetStatValue(uint32_t word, uint32_t statId, uint32_t value)
{
    EmProto_EAutoLock guard(m_mapLock);
    if (EProtocolHandler* handler = CurrentHandlerLocked()) {
        handler->SetStatValue(word, statId, value);
    }
}

// The map lock stays held during the handler's own processing, so DeleteHandlerFromMap cannot
// finish removing the handler in the middle of a message. The result is -1 when the port has no
// handler.
int EOvOSMultiNicSendRecvThread::HandleDaemonMsg(int offset)
{
    EmProto_EAutoLock guard(m_mapLock);
    EProtocolHandler* handler = CurrentHandlerLocked();
    if (handler == nullptr) {
        return -1;
    }
    return handler->HandleOvMsg(GetFrameHeader()->kind, GetReceiveBuffer(), offset);
}

// Unpacks two layers: the frame holds an outgoing message, whose data holds a protocol message
// with the subtype. Other subtypes than an event-service reply are passed over with 1. Both layers
// are read before the map lock is taken, so a bad frame costs other threads no waiting.
int EOvOSMultiNicSendRecvThread::HandleESMsg(int offset)
{
    EmProto_eHal::EmProto_EOutgoingMessage message;
    EmProto_eHal::EmProto_EOutgoingProtocolMessage protocolMessage;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(static_cast<unsigned>(GetFrameLength()), GetReceiveBuffer() + offset, false);
        ar >> message;
        EmProto_EArchive inner;
        inner.SetMode(EmProto_EArchive::kModeLoading);
        inner.SetBuffer(message.GetData(), false);
        inner >> protocolMessage;
    } catch (const std::exception&) {
        Log("Event-service frame does not read as a message, dropped\n", 2);
        return 1;
    }
    if (protocolMessage.GetSubType() != EmProto_eHal::EmProto_EOutgoingProtocolMessage::kSubTypeESReply) {
        return 1;
    }
    EmProto_EAutoLock guard(m_mapLock);
    EProtocolHandler* handler = CurrentHandlerLocked();
    EPortServices* port = handler ? handler->GetPortServices() : nullptr;
    if (port == nullptr) {
        Log("Event-service reply for a port without a handler, dropped\n", 4);
        return 1;
    }
    if (EmProto_ETrace* trace = GetTrace()) {
        trace->Trace(7, " PH Sending ES Reply\n");
    }
    // Outside CPF mode the host gets the outer message unchanged. In CPF mode the reply inside is
    // decoded and handed over field by field.
    if (!port->IsCPFMode()) {
        return port->SendEventToHost(message) ? 1 : 0;
    }
    try {
        EmProto_EArchive data;
        data.SetMode(EmProto_EArchive::kModeLoading);
        data.SetBuffer(protocolMessage.GetData(), false);
        EmProto_EESReply reply;
        data >> reply;
        // The second argument is the failure flag: a result of -1 gives true, and a result of 0 or
        // 5 gives false.
        EmProto_GetCPFMessaging()->ESReply(reply.sequence, reply.result == -1, reply.text);
    } catch (const std::exception&) {
        Log("Event-service reply does not read, dropped\n", 2);
    }
    return 1;
}

// Walks a frame made of a fixed head, a list of ids, an optional event head and then records of
// varying size. Each record's size follows from its type and subtype, so a record whose size is
// unknown ends the walk. Records reported before that point stand, and the method still returns 1.
// A frame too short for its head or its ids gives 0.
int EOvOSMultiNicSendRecvThread::HandleSessionDataMsg(int offset)
{
    const ov_frame_hdr* header = GetFrameHeader();
    // Just the protocol id is copied under the lock. Afterwards the pointer is tested for null and
    // not followed, so the handler may be removed while the frame is being parsed.
    m_mapLock.Lock();
    EProtocolHandler* handler = CurrentHandlerLocked();
    const int protocolId = handler ? handler->GetCpfProtocolId() : 0;
    m_mapLock.Unlock();
    if (handler == nullptr) {
        return 1;
    }
    const std::size_t length = GetFrameLength();
    if (length < kSessionDataMin) {
        return 0;
    }
    unsigned char* body = GetReceiveBufferForUpdate() + offset;
    const unsigned char* end = body + length;
    const uint16_t idCount = static_cast<uint16_t>((body[OV_PSS_KEY_COUNT] << 8) | body[OV_PSS_KEY_COUNT + 1]);
    const uint16_t recordCount = static_cast<uint16_t>((body[OV_PSS_ITEM_COUNT] << 8) | body[OV_PSS_ITEM_COUNT + 1]);
    // The ids must lie inside the frame.
    if (OV_PSS_KEYS + static_cast<std::size_t>(idCount) * 4 > length) {
        Log("Session-data frame names more ids than it holds, dropped\n", 2);
        return 0;
    }
    std::vector<uint32_t> ids;
    for (uint16_t i = 0; i < idCount; ++i) {
        ids.push_back(NetWord(body + OV_PSS_KEYS + i * 4));
    }
    const unsigned char* p = body + OV_PSS_KEYS + idCount * 4;
    int32_t blockWord = -1;
    uint64_t blockValue = 0;
    bool block = false;
    // Only the top byte of the tag is compared, so the lower 24 bits may hold anything. Without an
    // event head, p stays where it is and the first record starts right after the ids.
    if (p + OV_PSS_EVENT_HEAD_SIZE <= end && NetWord(p + OV_PSS_EVENT_TAG) >> 24 == OV_PSS_TAG_EVENT_HEAD >> 24) {
        block = true;
        blockWord = static_cast<int32_t>(NetWord(p + OV_PSS_EVENT_ID));
        uint64_t raw;
        std::memcpy(&raw, p + OV_PSS_EVENT_VALUE, sizeof raw);
        blockValue = EHostToNet64(raw);
        p += OV_PSS_EVENT_HEAD_SIZE;
    }
    const uint8_t portByte = header->port;
    CPFMessaging* cpf = EmProto_GetCPFMessaging();
    // Two limits hold together: the record count the frame states, and the room for the four code
    // bytes that start a record. A count of 10 in a frame with space for 3 records ends after 3.
    for (unsigned seen = 0; seen < recordCount && p + 4 <= end; ++seen) {
        const int type = p[0], subType = p[1], c2 = p[2], c3 = p[3];
        CPFSessionRecord record;
        record.type = type;
        record.subType = subType;
        // Four bytes is the size of a bare record. Subtypes 1 and 2 of types 2 and 3, and types
        // without a branch below, keep this size and are skipped without a report.
        std::size_t size = 4;
        bool report = false;
        const std::vector<uint32_t>* reportIds = &ids;
        std::vector<uint32_t> firstIds;
        if (type == 0 || type == 1 || type == 5) {
            size = 8;
            if (p + size > end) break;
            record.word = NetWord(p + 4);
            // Type 5 takes the event head's values. If the frame had no event head these are -1
            // and 0.
            if (type == 5) {
                record.blockWord = blockWord;
                record.blockValue = blockValue;
            }
            report = true;
        } else if (type == 2) {
            record.code2 = c2;
            record.stateName = GetStatName(c2);
            if (subType == 0) {
                size = 8;
                if (p + size > end) break;
                record.word = NetWord(p + 4);
                report = true;
            } else if (subType == 3) {
                const void* zero = std::memchr(p + 4, 0, static_cast<std::size_t>(end - (p + 4)));
                if (zero == nullptr) break;  // a text must end inside the frame
                record.text.assign(reinterpret_cast<const char*>(p + 4));
                // Code bytes, text and closing zero: the text abc gives 4 + 3 + 1 = 8. There is no
                // padding to a word boundary.
                size = 4 + record.text.size() + 1;
                report = true;
            } else if (subType == 5) {
                size = 12;
                if (p + size > end) break;
                record.word = NetWord(p + 4);
                // k is an index into the frame's ids. With ids 10, 20, 30, 40 and k = 2, idK is
                // 30, idK1 is 40 and the report goes out under the ids before k, 10 and 20. For k
                // = 3 there is no following id, so idK1 is 0.
                const uint32_t k = NetWord(p + 8);
                record.idK = k < ids.size() ? ids[k] : 0;
                record.idK1 = k + 1 < ids.size() ? ids[k + 1] : 0;
                firstIds.assign(ids.begin(), ids.begin() + std::min<std::size_t>(k, ids.size()));
                reportIds = &firstIds;
                report = true;
            } else if (subType != 1 && subType != 2) {
                Log("Session-data record of unknown length, rest of frame dropped\n", 4);
                break;
            }
        } else if (type == 3) {
            record.code3 = c3;
            record.code2 = c2;
            record.stateName = GetStatName(c2);
            if (subType == 0 || subType == 4) {
                size = 8;
                if (p + size > end) break;
                uint32_t* word = reinterpret_cast<uint32_t*>(const_cast<unsigned char*>(p + 4));
                uint32_t w;
                // Copied through memcpy because a text record before this one can leave the word
                // at an unaligned address.
                std::memcpy(&w, word, sizeof w);
                w = ntohl(w);
                std::memcpy(word, &w, sizeof w);  // converted in place, as the daemon's readers expect
                record.word = w;
                // With an event head in the frame the record is reported as type 4 and carries the
                // head's values, although the frame itself says type 3.
                if (block) {
                    record.type = 4;
                    record.blockWord = blockWord;
                    record.blockValue = blockValue;
                }
                report = true;
            } else if (subType == 3) {
                const void* zero = std::memchr(p + 4, 0, static_cast<std::size_t>(end - (p + 4)));
                if (zero == nullptr) break;
                record.text.assign(reinterpret_cast<const char*>(p + 4));
                size = 4 + record.text.size() + 1;
                report = true;
            } else if (subType != 1 && subType != 2) {
                Log("Session-data record of unknown length, rest of frame dropped\n", 4);
                break;
            }
        }
        if (report) {
            cpf->ReportStat(portByte, protocolId, *reportIds, record);
        }
        p += size;
    }
    return 1;
}

// Reads fixed text fields: a state byte, 20 hexadecimal characters from byte 4 and 40 characters
// of dotted ids from byte 24. The reads reach byte 63 of the body, so kCpdpMin must not be less
// than 64.
int EOvOSMultiNicSendRecvThread::HandleCpdpUpdateMsg(int offset)
{
    const ov_frame_hdr* header = GetFrameHeader();
    m_mapLock.Lock();
    EProtocolHandler* handler = CurrentHandlerLocked();
    const int protocolId = handler ? handler->GetCpfProtocolId() : 0;
    m_mapLock.Unlock();
    if (handler == nullptr) {
        return 1;
    }
    if (GetFrameLength() < kCpdpMin) {
        return 0;
    }
    const unsigned char* body = GetReceiveBuffer() + offset;
    const uint8_t state = body[0];
    // One byte longer than the field and zero-filled, so the text is terminated even when the
    // frame fills all 20 characters. The 41 bytes for the dotted ids serve the same end.
    char hex[21] = {};
    std::memcpy(hex, body + 4, 20);
    const uint64_t number = std::strtoull(hex, nullptr, 16);
    char dotted[41] = {};
    std::memcpy(dotted, body + 24, 40);
    std::vector<uint32_t> ids;
    // The text 1.20.3 gives the ids 1, 20 and 3. strtok_r passes over empty fields, so 1..3 gives
    // 1 and 3.
    for (char* save = nullptr, *field = strtok_r(dotted, ".", &save); field != nullptr;
         field = strtok_r(nullptr, ".", &save)) {
        ids.push_back(static_cast<uint32_t>(std::strtoul(field, nullptr, 10)));
    }
    // State 1 sets both flags, 2 only the first, 3 only the second, and another value neither.
    EmProto_GetCPFMessaging()->CpdpUpdate(header->port, protocolId, ids, number, state == 1 || state == 2,
                                         state == 1 || state == 3);
    return 1;
}

int EOvOSMultiNicSendRecvThread::HandleMsgForPlugin(const unsigned char* payload, std::size_t length)
{
    const ov_frame_hdr* header = GetFrameHeader();
    m_mapLock.Lock();
    EProtocolHandler* handler = CurrentHandlerLocked();
    const int protocolId = handler ? handler->GetCpfProtocolId() : 0;
    m_mapLock.Unlock();
    if (handler == nullptr) {
        return 1;
    }
    if (GetFrameLength() < kPluginMin || length < 12) {
        Log("Plug-in frame too short, dropped\n", 4);
        return 0;
    }
    // These words are taken in host order, unlike the ids of a session-data frame, which are
    // converted from network order.
    const uint32_t count = HostWord(payload + 4);
    // The ids (from word 3) must lie inside the payload.
    if (count > (length - 12) / 4) {
        Log("Plug-in frame names more ids than it holds, dropped\n", 2);
        return 0;
    }
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        ids.push_back(HostWord(payload + 12 + i * 4));
    }
    // The bytes after the ids go on as the message's data. A payload of 24 bytes with 2 ids uses
    // 12 + 8 = 20 and leaves 4; at most 3 ids would pass the check above.
    const std::size_t used = 12 + count * 4;
    EmProto_GetCPFMessaging()->PluginMessage(header->port, protocolId, ids, payload + used, length - used);
    return 1;
}

// Passes the bitmap on in place, inside the receive buffer, and holds the map lock throughout
// because the container is reached through the handler. Changes of a kind that is not active are
// ignored.
int EOvOSMultiNicSendRecvThread::HandleTrackerMsg(int offset)
{
    const std::size_t length = GetFrameLength();
    if (length < OV_DLC_CHANGE_HEAD_LEN) {
        return 1;
    }
    const unsigned char* body = GetReceiveBuffer() + offset;
    EmProto_EAutoLock guard(m_mapLock);
    EProtocolHandler* handler = CurrentHandlerLocked();
    if (handler == nullptr) {
        return 1;
    }
    PH_DynamicLabelChangeContainer* container = handler->GetDynamicLabelChangeContainer();
    // The daemon's label change frame carries its words big-endian.
    const int kind = static_cast<int>(NetWord(body + OV_DLC_CHANGE_TRACKER));
    if (container->IsKindActive(kind)) {
        container->ProcessTrackerData(kind, body + OV_DLC_CHANGE_BITMAP, length - OV_DLC_CHANGE_BITMAP,
                                      NetWord(body + OV_DLC_CHANGE_BITS), NetWord(body + OV_DLC_CHANGE_LABEL));
    }
    return 1;
}

std::string EOvOSMultiNicSendRecvThread::GetSessionDataName(int) { return ""; }
