/*
 * Lays down the life of the connection to NSM as one constant table: each row takes a set of
 * states and an event to an action and a next state. Nothing here touches a socket or a timer.
 * NSMSendRecvThread applies an event to its state under its object lock, gets a step back and
 * carries out the action the row names. A change in behaviour therefore starts with a row here and
 * may need a matching case in that thread's Carry.
 */
#include "eNSMConnection.h"

namespace EmProto_eHal {

namespace {

using C = NSMConnection;
using EStateTable::In;
using EStateTable::kUnchanged;

// Success and stop are handled alike in both states; a failed attempt and the window's expiry need
// a row for each.
constexpr EStateTable::StateSet kTrying = In(C::kWindow) | In(C::kBackOff);

// A failed write takes the state from kConnected to kBroken, and kBrokenReaped takes it on to
// kBackOff. Rows with kNothing cover events that come late, such as a second write failure once
// the state is already kBroken.
constexpr EStateTable::Row kRows[] = {
    // state(s)                             event                 when unless action              next
    {In(C::kIdle),                          C::kStart,            0,   0,     C::kArmWindow,      C::kWindow},
    {kTrying,                               C::kConnectOk,        0,   0,     C::kEstablish,      C::kConnected},
    {In(C::kWindow),                        C::kConnectFailed,    0,   0,     C::kRetryInWindow,  kUnchanged},
    // A server lost after the window fails its reconnects on the doubling
    // back-off, not at the window's steady pace.
    {In(C::kBackOff),                       C::kConnectFailed,    0,   0,     C::kRetryLater,     kUnchanged},
    {In(C::kWindow),                        C::kWindowExpired,    0,   0,     C::kEndWindow,      C::kBackOff},
    {In(C::kBackOff) | In(C::kConnected) | In(C::kBroken),
                                            C::kWindowExpired,    0,   0,     C::kNothing,        kUnchanged},
    {In(C::kConnected),                     C::kWriteFailed,      0,   0,     C::kBreak,          C::kBroken},
    {In(C::kIdle) | kTrying | In(C::kBroken),
                                            C::kWriteFailed,      0,   0,     C::kNothing,        kUnchanged},
    // A read may fail on the shut-down socket before the client thread
    // reaps it; either way the connection is gone.
    {In(C::kConnected) | In(C::kBroken),    C::kReceiveFailed,    0,   0,     C::kLose,           C::kBackOff},
    {In(C::kBroken),                        C::kBrokenReaped,     0,   0,     C::kReap,           C::kBackOff},
    {In(C::kConnected),                     C::kMessageReceived,  0,   0,     C::kResetBackOff,   kUnchanged},
    {In(C::kBroken),                        C::kMessageReceived,  0,   0,     C::kNothing,        kUnchanged},
    {In(C::kIdle),                          C::kStop,             0,   0,     C::kNothing,        kUnchanged},
    {kTrying | In(C::kConnected) | In(C::kBroken),
                                            C::kStop,             0,   0,     C::kClose,          C::kIdle},
};

// A list shorter than its count would end in null entries, which OrUnknown turns into "?".
constexpr const char* kStateNames[C::kStateCount] = {"Idle", "Window", "BackOff", "Connected", "Broken"};
constexpr const char* kEventNames[C::kEventCount] = {"Start",        "ConnectOk",   "ConnectFailed",
                                                     "WindowExpired", "WriteFailed", "ReceiveFailed",
                                                     "BrokenReaped", "MessageReceived", "Stop"};

constexpr C::Machine kMachine{kRows, kStateNames, kEventNames};

const char* OrUnknown(const char* name)
{
    return name != nullptr ? name : "?";
}

}  // namespace

const NSMConnection::Machine& NSMConnection::Table()
{
    return kMachine;
}

const char* NSMConnection::StateName(State state)
{
    return OrUnknown(kMachine.StateName(state));
}

const char* NSMConnection::EventName(Event event)
{
    return OrUnknown(kMachine.EventName(event));
}

}  // namespace EmProto_eHal
