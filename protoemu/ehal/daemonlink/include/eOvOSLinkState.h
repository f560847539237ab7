// EmProto_eHal::OvOSLinkState: the life of a daemon link (the connection of
// OvOSSendRecvThread to its daemon) as one transition table of the
// state-table library (state x event -> action, next state).
//
// The link thread owns the socket; the threads that send through the link
// only report a failed write, which breaks the link until the link thread
// closes the socket. The table is pure data: the link applies it under its
// object lock, which commits the new state, and carries out the action
// itself.
//
//   Idle        not started, or stopped
//   Window      started, not connected: an attempt a second until the
//               connect window of Start runs out
//   Connected   reads, flushes the queue, sends
//   Broken      a write failed: the socket is shut down, the link thread
//               closes it next and the link has failed
//   Restarting  broken, and Start came before the link thread closed the
//               socket: once closed, the link connects again
//   Failed      the socket is closed; nothing more until Start
#pragma once

#include "eStateTable.h"

namespace EmProto_eHal {

class OvOSLinkState {
public:
    enum State { kIdle, kWindow, kConnected, kBroken, kRestarting, kFailed, kStateCount };
    enum Event {
        kStart,          // Start: the window is armed (again)
        kConnectOk,      // a connect attempt succeeded
        kConnectFailed,  // a connect attempt failed inside the window
        kWindowExpired,  // the window ran out without a connection
        kReceiveFailed,  // the daemon closed, a read failed, a frame was too long
        kSendFailed,     // a send or a flush of the queue failed, on any thread
        kBrokenReaped,   // the link thread closes a broken socket
        kStop,           // Stop: the thread has ended
        kEventCount
    };
    enum Action {
        kNothing,
        kArmWindow,   // the connect window runs from now
        kEstablish,   // a new connection: no frame half read
        kRetry,       // next attempt a second later
        kFail,        // report, close, wake a waiting Stop
        kBreak,       // shut the socket down; the link thread closes it
        kReap,        // close the broken socket, wake a waiting Stop
        kClose        // close the socket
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
