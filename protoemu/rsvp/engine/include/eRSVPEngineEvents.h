// The events the RSVP-TE handler posts to its LSPs beyond the framework's
// own types, and the payloads they carry.
#pragma once

#include <cstdint>
#include <string>

#include "eEventData.h"
#include "eEventDataMessageId.h"
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"

namespace ERSVP {

enum EngineEventType : uint16_t {
    kEventStart = 3,
    kEventStop = 4,
    kEventAdd = 5,
    kEventDelete = 6,
    kEventRemove = 7,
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
    kEventIgnored43 = 43,
    kEventPcepDelegate = 44,
    kEventIgnored45 = 45,
    kEventIgnored46 = 46,
};

// The timer kind that no LSP timer uses: a timer event of this kind is
// passed over.
constexpr uint32_t kTimerKindIgnored = 8;

class EEventDataSenderRange : public EEventData {
public:
    EEventData* Clone() const override { return new EEventDataSenderRange(*this); }

    uint32_t headRangeId = 0;
    ERSVPConfigSenderRange headRange;
    uint32_t requestInstance = 0;
    bool replyWanted = false;
};

class EEventDataTunnelLeafRange : public EEventData {
public:
    EEventData* Clone() const override { return new EEventDataTunnelLeafRange(*this); }

    uint32_t leafRangeId = 0;
    ERSVPConfigTunnelLeafRange leafRange;  // its leaf flag is the prune flag
    bool hasConfiguration = true;
    uint32_t requestInstance = 0;
    bool replyWanted = false;
};

class EEventDataS2LInfo : public EEventData {
public:
    EEventData* Clone() const override { return new EEventDataS2LInfo(*this); }

    uint32_t entryId = 0;
    ERSVPConfigSourceToLeaf entry;
    uint32_t headRangeId = 0;
    uint32_t requestInstance = 0;
    bool replyWanted = false;
};

// A PCEP delegation; the LSPs of this system take no action on it.
class ERSVPPcepDelegateEventData : public EEventData {
public:
    EEventData* Clone() const override { return new ERSVPPcepDelegateEventData(*this); }
};

}  // namespace ERSVP
