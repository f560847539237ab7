// The events the RSVP-TE handler posts to its LSPs beyond the framework's
// own types. The payloads are the codec's (eRSVPEventData.h): the handler
// builds them and the LSPs read them, so both sides share one definition.
#pragma once

#include <cstdint>
#include <string>

#include "eEventData.h"
#include "eEventDataMessageId.h"
#include "eRSVPEventData.h"

namespace ERSVP {

// The numbers are the handler's: it posts 7 to delete and 43 and 45 for
// the two PCEP messages NSM relays.
enum EngineEventType : uint16_t {
    kEventStart = 3,
    kEventStop = 4,
    kEventDelete = 7,
    kEventTimer = 8,
    kEventPacket = 9,
    kEventAckMessageId = 29,
    kEventHeadRangeAdded = 32,
    kEventHeadRangeRemoved = 33,
    kEventLeafRangeAdded = 34,
    kEventLeafRangeRemoved = 35,
    kEventLeafRangeChanged = 36,
    kEventInterfaceAnnounced = 37,
    kEventSourceToLeafAdded = 38,
    kEventSourceToLeafRemoved = 39,
    kEventReEvaluatePath = 40,
    kEventMakeBeforeBreak = 41,
    kEventScheduler = 42,
    kEventPcepTailRange = 43,
    kEventPcepLsp = 45,
    kEventIgnored46 = 46,
};

// The timer kind that no LSP timer uses: a timer event of this kind is
// passed over.
constexpr uint32_t kTimerKindIgnored = 8;

}  // namespace ERSVP
