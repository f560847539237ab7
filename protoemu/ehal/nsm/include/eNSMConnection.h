// EmProto_eHal::NSMConnection: the life of the client's connection to the
// NSM server as one transition table of the state-table library (state x
// event -> action, next state).
//
// The client thread owns the socket; other threads only report a failed
// write, which marks the connection broken until the client thread closes
// it. The table is pure data: the thread applies it under its object lock,
// which commits the new state, and carries out the action on the socket and
// timers itself.
//
//   Idle       not started (or stopped)
//   Window     the first seconds after Start: retries at a steady pace
//   BackOff    the window ran out, or a connection was lost: retries on a
//              doubling delay up to a bound
//   Connected  a trusted server is connected
//   Broken     a write failed; the client thread closes the socket next
#pragma once

#include "eStateTable.h"

namespace EmProto_eHal {

class NSMConnection {
public:
    enum State { kIdle, kWindow, kBackOff, kConnected, kBroken, kStateCount };
    enum Event {
        kStart,            // the thread starts
        kConnectOk,        // a connect succeeded and the peer is trusted
        kConnectFailed,    // a connect failed or the peer was refused
        kWindowExpired,    // the connect window ran out without a connection
        kWriteFailed,      // a send on any thread failed
        kReceiveFailed,    // the server closed, a read failed, a header was bad
        kBrokenReaped,     // the client thread closes a broken connection
        kMessageReceived,  // a whole message arrived
        kStop,             // the thread stops
        kEventCount
    };
    enum Action {
        kNothing,
        kArmWindow,        // arm the connect window, try at once
        kRetryInWindow,    // next attempt after the steady window pace
        kEndWindow,        // report the failed window once, then back off
        kEstablish,        // the window is over for good
        kRetryLater,       // next attempt after the back-off, which doubles
        kBreak,            // shut the socket down; the client thread closes it
        kLose,             // close, tell the protocol, back off
        kReap,             // close, back off
        kResetBackOff,     // a healthy server: the next loss starts small
        kClose             // close the socket
    };
    using Machine = EStateTable::Table<State, Event, Action>;
    using Step = Machine::StepType;
    using StateCell = EStateTable::State<State>;

    // An event that no row takes in a state has no meaning there: it is
    // logged and leaves the state as it is.
    static const Machine& Table();

    // "?" outside the lists.
    static const char* StateName(State state);
    static const char* EventName(Event event);
};

}  // namespace EmProto_eHal
