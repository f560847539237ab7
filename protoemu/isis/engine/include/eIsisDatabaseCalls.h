// EIsisDatabaseCalls: the calls of one level's database that its parts make
// and the test harness replaces (it records flag changes, queues engine
// events itself, holds restart handshakes open, counts prunes and records
// the label replies). The database implements them; a part reaches them
// through the view of its group of parts.
//
// Threads: those of the database.
#pragma once

#include <cstdint>

#include "eIsisSnps.h"

class EISISStateMachine;
class EIsisLSP;
class EStateMachineEvent;
class EmProto_EIPMaskedAddress;

class EIsisDatabaseCalls {
public:
    // Sets or clears one flag of `lsp` on a circuit (EIsisSnps::FloodFlag);
    // every flag change of the database goes through here.
    virtual void ChangeFlag(EISISStateMachine& engine, EIsisSnps::FloodFlag flag, EIsisLSP& lsp, bool isMgroup) = 0;
    // An event of one of the database's engines (a received frame) for the
    // handler's event generator; deleted when there is none.
    virtual void PostEngineEvent(EStateMachineEvent* event) = 0;
    // Every circuit's restart handshake is over; false without circuits.
    virtual bool AllRestartHandshakesDone() = 0;
    // The handler may drop what it still holds of LSPs that are gone.
    virtual void PruneLspReferences(bool isMgroup) = 0;
    // The segment-routing label reply to NSM (message code 86).
    virtual void SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label,
                                        bool found, uint32_t code) = 0;

protected:
    ~EIsisDatabaseCalls() = default;
};
