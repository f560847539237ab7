/*
 * Holds helpers shared by daemon handlers: relaying learned information to the host, measuring a
 * link frame, running a list of send steps and tracing outcomes. For a relay, LearnedAnswer splits
 * the payload into client id and body and wraps the body in two message layers, and RelayLearned
 * sends the result through the handler's port.
 */
#include "eDaemonHandlerKit.h"

#include <cstdint>
#include <cstring>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonStartLines.h"
#include "eDaemonTrace.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eProtocolName.h"
#include "eTrace.h"
#include "ov_wire_frame.h"

namespace EmProto_DaemonKit {

bool LearnedAnswer(const uint8_t* payload, std::size_t length, uint32_t type, uint32_t subType,
                   const EmProto_eHal::EProtocolName& protocol, EmProto_eHal::EmProto_EOutgoingMessage& answer)
{
    const std::size_t record = EmProto_eHal::EmProto_EClientID::kRecordLength;
    // The payload starts with a client id record and the rest is the body. A payload of exactly
    // the record's length passes and gives an empty body; on a shorter one the answer is left
    // untouched.
    if (payload == nullptr || length < record) return false;
    EmProto_eHal::EmProto_EClientID client;
    client.Decode(payload, static_cast<unsigned>(length), 0);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
    message.Set(type, EmProto_EBlob(payload + record, static_cast<unsigned>(length - record)));
    message.SetSubType(subType);
    message.SetProtocolName(protocol);
    // The inner message is archived to bytes first, because the outer message carries it as a
    // blob.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << message;
    EmProto_EBlob body;
    ar.GetBlob(body);
    answer.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    answer.SetClientId(client);
    return true;
}

bool RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                  uint32_t subType, const EmProto_eHal::EProtocolName& protocol)
{
    EmProto_eHal::EmProto_EOutgoingMessage answer;
    if (!LearnedAnswer(payload, length, type, subType, protocol, answer)) return false;
    // True means the payload was well formed; a handler without a port also returns true, with
    // nothing sent.
    if (EPort* port = handler.GetPort()) port->SendEventToHost(answer);
    return true;
}

bool RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                  uint32_t subType)
{
    return RelayLearned(handler, payload, length, type, subType, EmProto_eHal::EProtocolName(handler.GetProtocolName()));
}

std::size_t LinkFrameLength(const unsigned char* frame)
{
    if (frame == nullptr) return 0;
    uint16_t rest = 0;
    // Copied bytewise because the field may not be aligned, and read in the host's byte order. It
    // does not count the header: a field of 10 gives OV_FRAME_HDR_LEN + 10. The caller must supply
    // enough bytes to reach the end of this field.
    std::memcpy(&rest, frame + OV_FRAME_OFF_LENGTH, sizeof rest);
    return OV_FRAME_HDR_LEN + static_cast<std::size_t>(rest);
}

bool RunSteps(EmProto_ETrace* trace, int level, std::initializer_list<Step> steps)
{
    for (const Step& step : steps) {
        // Order matters: the first step that fails is traced and the later ones are not sent. An
        // empty list succeeds.
        if (step.send()) continue;
        EmProto_DaemonTrace::Write(trace, level, step.failure);
        return false;
    }
    return true;
}

int FlushOutcome(EmProto_ETrace* trace, const char* daemon, int result, int ok, int failed, int done)
{
    if (result != ok) {
        EmProto_DaemonTrace::Write(trace, failed, std::string(kFlushFailedText.chars) + daemon + "\n");
    } else {
        EmProto_DaemonTrace::Write(trace, done, std::string(kFlushDoneText.chars) + daemon + "\n");
    }
    // The result passes through unchanged, so a caller can trace and return in one statement.
    return result;
}

void AnnounceTraceLevel(EmProto_ETrace* trace, uint32_t asked)
{
    EmProto_DaemonTrace::Write(trace, kTraceAnnounce,
                               "Set Trace Message at Level " + std::to_string(asked) + " Sent To daemon\n");
}

}  // namespace EmProto_DaemonKit
