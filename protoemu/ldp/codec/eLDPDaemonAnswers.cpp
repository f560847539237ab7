// The LDP daemon's answers: the frames the link read for the port, passed on
// by message type; the status answers of the configuration messages, which
// are only traced; the daemon's trace messages; and the data answers of the
// learned-labels and ATM-labels requests, which go to the owner's request
// book by the request id the daemon echoes. Every field is read within the
// answer's body; the receive buffer is never written.
#include <iterator>
#include <string>

#include "eLDPDaemonCodec.h"
#include "eTrace.h"
#include "eWireBytes.h"

namespace {

using Answer = ELDPDaemonCodec::Answer;

constexpr int kStatusTraceLevel = 6;
constexpr int kDataTraceLevel = 7;
constexpr int kDropTraceLevel = 2;

constexpr std::size_t kDataPrefix = OV_LDP_ANS_PREFIX_LEN;
constexpr uint8_t kDbLearned = 1;
constexpr uint8_t kDbLearnedAlso = 3;
constexpr uint8_t kDbAtmMore = 1;
constexpr uint8_t kDbAtmLast = 2;

// One piece of a status answer's trace line.
struct LinePart {
    enum Kind : uint8_t {
        kText,    // the text
        kWord,    // the 32-bit field at `at`, in decimal
        kOp,      // the op text of the op byte (byte 0); a missing one ends the line
        kMode,    // "Mode = ", the qualifier byte as a character, ", "; op 2 only
        kFamily,  // "IPv4 Fec ", "IPv6 Fec " or "Unknown Fec " by the qualifier byte
        kStatus,  // the status text; a missing one ends the line
    };
    Kind kind;
    const char* text;
    uint8_t at;
};

// Offsets in the object headers behind the common header.
constexpr uint8_t kStatusRouterAt = 4;
constexpr uint8_t kStatusObjectAt = 8;      // ELdpObjHdr
constexpr uint8_t kStatusParentAt = 8;      // ELdpSubObjHdr
constexpr uint8_t kStatusSubObjectAt = 12;  // ELdpSubObjHdr

constexpr LinePart kFecLine[] = {{LinePart::kFamily, nullptr, 0},     {LinePart::kWord, nullptr, kStatusObjectAt},
                                 {LinePart::kText, " on Rtr ", 0},    {LinePart::kWord, nullptr, kStatusRouterAt},
                                 {LinePart::kOp, nullptr, 0},         {LinePart::kStatus, nullptr, 0}};
constexpr LinePart kRouterLine[] = {{LinePart::kText, "Rtr ", 0}, {LinePart::kWord, nullptr, kStatusRouterAt},
                                    {LinePart::kOp, nullptr, 0},  {LinePart::kMode, nullptr, 0},
                                    {LinePart::kStatus, nullptr, 0}};
constexpr LinePart kInterfaceLine[] = {{LinePart::kText, "Router ", 0},
                                       {LinePart::kWord, nullptr, kStatusRouterAt},
                                       {LinePart::kText, " Interface ovint", 0},
                                       {LinePart::kWord, nullptr, kStatusObjectAt},
                                       {LinePart::kOp, nullptr, 0},
                                       {LinePart::kStatus, nullptr, 0}};
constexpr LinePart kPeerLine[] = {{LinePart::kText, "Rtr ", 0},
                                  {LinePart::kWord, nullptr, kStatusRouterAt},
                                  {LinePart::kText, ", ovint", 0},
                                  {LinePart::kWord, nullptr, kStatusParentAt},
                                  {LinePart::kText, ", targeted peer ", 0},
                                  {LinePart::kWord, nullptr, kStatusSubObjectAt},
                                  {LinePart::kOp, nullptr, 0},
                                  {LinePart::kStatus, nullptr, 0}};
// The MAC flush body names router, L2 interface range and VC range.
constexpr LinePart kFlushLine[] = {{LinePart::kText, "Flush MACs for Router ", 0},
                                   {LinePart::kWord, nullptr, 0},
                                   {LinePart::kText, " L2 Interface Range ", 0},
                                   {LinePart::kWord, nullptr, 4},
                                   {LinePart::kText, " L2 VC Range, ", 0},
                                   {LinePart::kWord, nullptr, 8},
                                   {LinePart::kStatus, nullptr, 0}};
constexpr LinePart kIncludeLine[] = {{LinePart::kText, "Include IP Fec Range for Router Index ", 0},
                                     {LinePart::kWord, nullptr, kStatusRouterAt},
                                     {LinePart::kText, " Include Ip Fec Range Index ", 0},
                                     {LinePart::kWord, nullptr, kStatusObjectAt},
                                     {LinePart::kOp, nullptr, 0},
                                     {LinePart::kStatus, nullptr, 0}};
constexpr LinePart kRequestingLine[] = {{LinePart::kText, "Requesting IP Fec ", 0}, {LinePart::kWord, nullptr, kStatusObjectAt},
                                        {LinePart::kText, " on Rtr ", 0},           {LinePart::kWord, nullptr, kStatusRouterAt},
                                        {LinePart::kOp, nullptr, 0},                {LinePart::kStatus, nullptr, 0}};

struct StatusRow {
    uint16_t type;
    const LinePart* parts;
    std::size_t count;
};

template <std::size_t N>
constexpr StatusRow Row(uint16_t type, const LinePart (&parts)[N])
{
    return StatusRow{type, parts, N};
}

constexpr StatusRow kStatusRows[] = {
    Row(kLdpMsgAdvFecRange, kFecLine),         Row(kLdpMsgAdvFecRangeV6, kFecLine),
    Row(kLdpMsgRouter, kRouterLine),           Row(kLdpMsgInterface, kInterfaceLine),
    Row(kLdpMsgTargetedPeer, kPeerLine),       Row(kLdpMsgTargetedPeerV6, kPeerLine),
    Row(kLdpMsgFlushMac, kFlushLine),          Row(kLdpMsgIncludeIpFecRange, kIncludeLine),
    Row(kLdpMsgReqFecRange, kRequestingLine),
};

// The bytes of the body a row reads.
std::size_t Needed(const StatusRow& row)
{
    std::size_t needed = 2;  // op and qualifier
    for (std::size_t i = 0; i < row.count; ++i) {
        if (row.parts[i].kind == LinePart::kWord && row.parts[i].at + 4u > needed) needed = row.parts[i].at + 4u;
    }
    return needed;
}

uint32_t Word(const uint8_t* body, std::size_t at) { return EmProto_Wire::Load32(body + at); }

// The head every data answer's trace line starts with: the request id the
// daemon echoes, the router and the interface, and the DB code.
std::string DataAnswerHead(const uint8_t* body, uint8_t dbCode)
{
    return std::string(" P.H received response from the daemon: ") + " Mapped ClientId " +
           std::to_string(Word(body, OV_LDP_ANS_REQUEST)) + " Router Index : " +
           std::to_string(Word(body, OV_LDP_ANS_ROUTER)) + " Interface Index: " +
           std::to_string(Word(body, OV_LDP_ANS_INTERFACE)) + " DBCode: " + std::to_string(dbCode);
}

// An answer too short for its prefix names no request and cannot be
// handed on.
bool WithoutPrefix(const Answer& answer) { return answer.body == nullptr || answer.length < OV_LDP_ANS_PREFIX_LEN; }

}  // namespace

const char* ELDPDaemonCodec::StatusText(uint8_t status)
{
    static const char* const kTexts[] = {
        "Successfully Processed\n",      "Message Error\n",
        "Bad Msg Type\n",                "Bad Op Code\n",
        "Bad Msg Length\n",              "Invalid Router Index\n",
        "Invalid Interface Index\n",     "Invalid Targeted Peer Index\n",
        "Invalid IP Adv Fec Index\n",    "Invalid L2 Interface Index\n",
        "Invalid L2 VC Type\n",          "Invalid Include IP Fec Index\n",
        "Invalid Addr Family\n",         "Invalid L2 VC Index\n",
        "Unclassified Error\n",
    };
    return status < std::size(kTexts) ? kTexts[status] : nullptr;
}

const char* ELDPDaemonCodec::OpText(uint8_t op)
{
    static const char* const kTexts[] = {" Op Code Enable, ", " Op Code Disable, ", " Op Code Config, ",
                                         " Op Code Unknown, "};
    return op < std::size(kTexts) ? kTexts[op] : nullptr;
}

int ELDPDaemonCodec::HandleStatusResponse(const Answer& answer)
{
    const StatusRow* row = nullptr;
    for (const StatusRow& r : kStatusRows) {
        if (r.type == answer.type) row = &r;
    }
    if (row == nullptr || answer.body == nullptr || answer.length < Needed(*row)) return -1;
    if (!Tracing(kStatusTraceLevel)) return 0;
    const uint8_t op = answer.body[0];
    const uint8_t qualifier = answer.body[1];
    std::string line;
    for (std::size_t i = 0; i < row->count; ++i) {
        const LinePart& part = row->parts[i];
        bool ends = false;
        switch (part.kind) {
        case LinePart::kText: line += part.text; break;
        case LinePart::kWord: line += std::to_string(Word(answer.body, part.at)); break;
        case LinePart::kFamily:
            line += qualifier == 0 ? "IPv4 Fec " : qualifier == 1 ? "IPv6 Fec " : "Unknown Fec ";
            break;
        case LinePart::kMode:
            if (op == kLdpOpConfig) {
                line += "Mode = ";
                line += static_cast<char>(qualifier);
                line += ", ";
            }
            break;
        case LinePart::kOp:
        case LinePart::kStatus: {
            const char* text = part.kind == LinePart::kOp ? OpText(op) : StatusText(answer.status);
            // A code without a text ends the line where it stands.
            if (text == nullptr) {
                ends = true;
            } else {
                line += text;
            }
            break;
        }
        }
        if (ends) break;
    }
    m_handler->GetTrace()->TraceString(kStatusTraceLevel, line);
    return 0;
}

int ELDPDaemonCodec::HandleLearnedLabelResponse(const Answer& answer)
{
    if (WithoutPrefix(answer)) {
        Say(kDropTraceLevel, "Learned Label Response of " + std::to_string(answer.length) +
                                 " bytes is shorter than its 16-byte prefix; dropped\n");
        return -1;
    }
    const uint8_t* body = answer.body;
    const uint32_t requestId = Word(body, OV_LDP_ANS_REQUEST);
    const uint8_t dbCode = body[OV_LDP_ANS_DB_CODE];
    const uint8_t flags = body[OV_LDP_ANS_FLAGS];
    if (Tracing(kDataTraceLevel)) {
        Say(kDataTraceLevel, DataAnswerHead(body, dbCode) + " FEC type: " + std::to_string(body[OV_LDP_ANS_FEC_TYPE]) +
                                 " Flags : " + std::to_string(flags) + " \n");
    }
    if ((flags & OV_LDP_ANS_FLAG_TRAFFIC) != 0) return HandleOvLdpCPFLabelResponseMsg(answer);
    const auto id = static_cast<int32_t>(requestId);
    if (dbCode != kDbLearned && dbCode != kDbLearnedAlso) {
        Say(kDataTraceLevel, std::string("Learned Label Respose DB Code Mismatch Error") +
                                 "Generating NULL response and deleting clientId from the map" + " \n ");
        if (m_handler != nullptr) m_handler->SendNullLearnedLabelReply(id);
        return 0;
    }
    // Without its whole learned-label header an answer cannot say whether
    // it is the last part: the client gets the empty answer and the request
    // is forgotten.
    if (answer.length < OV_LDP_ANS_ENTRIES) {
        Say(kDropTraceLevel, "Learned Label Response of " + std::to_string(answer.length) +
                                 " bytes lacks its label header; NULL response\n");
        if (m_handler != nullptr) m_handler->SendNullLearnedLabelReply(id);
        return 0;
    }
    const uint32_t total = Word(body, OV_LDP_ANS_TOTAL);
    const uint32_t start = Word(body, OV_LDP_ANS_START);
    const uint16_t count = EmProto_Wire::Load16(body + OV_LDP_ANS_COUNT);
    const bool last = static_cast<uint32_t>(start + count) == total;
    if (Tracing(kDataTraceLevel)) {
        Say(kDataTraceLevel, " Starting Index : " + std::to_string(start) + " Num Of Labels In the response: " +
                                 std::to_string(count) + " Total Number Of Labels: " + std::to_string(total) + " \n");
    }
    // The header and its entries go to the client as the daemon sent them.
    if (m_handler != nullptr) m_handler->ServeLearnedLabelReply(body + kDataPrefix, answer.length - kDataPrefix, id, last);
    return 0;
}

int ELDPDaemonCodec::HandleAtmLabelResponse(const Answer& answer)
{
    if (WithoutPrefix(answer)) {
        Say(kDropTraceLevel, "ATM Label Response of " + std::to_string(answer.length) +
                                 " bytes is shorter than its 16-byte prefix; dropped\n");
        return -1;
    }
    const uint8_t* body = answer.body;
    const uint32_t requestId = Word(body, OV_LDP_ANS_REQUEST);
    const uint8_t dbCode = body[OV_LDP_ANS_ATM_DATA];
    if (Tracing(kDataTraceLevel)) {
        Say(kDataTraceLevel, DataAnswerHead(body, dbCode) + " \n");
    }
    if (dbCode != kDbAtmMore && dbCode != kDbAtmLast) return -1;
    if (m_handler == nullptr) return 0;
    const auto id = static_cast<int32_t>(requestId);
    m_handler->ServeAtmLabelReply(body + OV_LDP_ANS_ATM_DATA, answer.length - OV_LDP_ANS_ATM_DATA, id);
    if (dbCode == kDbAtmLast) m_handler->CompleteAtmLabelRequest(id);
    return 0;
}

namespace {

using AnswerReader = int (ELDPDaemonCodec::*)(const ELDPDaemonCodec::Answer&);

}  // namespace

int ELDPDaemonCodec::HandleOvMsg(uint8_t applicationId, const uint8_t* buffer, std::size_t size, std::size_t offset)
{
    if (applicationId != OV_APP_LDP || buffer == nullptr || offset > size || size - offset < OV_LDP_HDR_LEN) {
        return 0;
    }
    const uint8_t* header = buffer + offset;
    const uint16_t type = EmProto_Wire::Load16(header + (OV_LDP_OFF_MSG_TYPE - OV_FRAME_HDR_LEN));
    const uint16_t length = EmProto_Wire::Load16(header + (OV_LDP_OFF_LENGTH - OV_FRAME_HDR_LEN));
    if (length > size - offset - OV_LDP_HDR_LEN) return 0;
    struct Row {
        uint16_t type;
        AnswerReader handle;
    };
    static constexpr Row kRows[] = {
        {kLdpMsgTrace, &ELDPDaemonCodec::HandleOvLdpTraceMsg},
        {kLdpMsgInstallLabelsReply, &ELDPDaemonCodec::HandleOvLdpInstallLabelsMsg},
        {kLdpMsgLearnedLabels, &ELDPDaemonCodec::HandleLearnedLabelResponse},
        {kLdpMsgAtmLabels, &ELDPDaemonCodec::HandleAtmLabelResponse},
        {kLdpMsgAdvFecRange, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgAdvFecRangeV6, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgRouter, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgInterface, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgTargetedPeer, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgTargetedPeerV6, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgFlushMac, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgIncludeIpFecRange, &ELDPDaemonCodec::HandleStatusResponse},
        {kLdpMsgReqFecRange, &ELDPDaemonCodec::HandleStatusResponse},
    };
    const Answer answer{type, header[OV_LDP_OFF_STATUS - OV_FRAME_HDR_LEN], header + OV_LDP_HDR_LEN, length};
    for (const Row& row : kRows) {
        if (row.type == type) {
            (this->*row.handle)(answer);
            break;
        }
    }
    return 0;
}

int ELDPDaemonCodec::HandleOvLdpTraceMsg(const Answer& answer)
{
    const uint8_t* body = answer.body;
    const std::size_t length = answer.length;
    EmProto_Wire::EWireReader in(body, length);
    uint8_t kind = 0;
    uint8_t level = 0;
    uint16_t dataLength = 0;
    if (!in.U8(kind) || !in.U8(level) || !in.U16(dataLength)) return -1;
    if (length != static_cast<std::size_t>(dataLength) + OV_LDP_TRACE_DATA) return -1;
    if (dataLength == 0) return 0;
    const uint8_t* data = body + OV_LDP_TRACE_DATA;
    if (kind == kLdpTraceText) {
        DaemonText(std::string(reinterpret_cast<const char*>(data), dataLength), level);
    } else if (kind == kLdpTraceHex) {
        HexDump(data, dataLength, kDaemonDumpLevel);
    }
    return 0;
}
