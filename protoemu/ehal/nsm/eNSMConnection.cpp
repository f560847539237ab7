#include "eNSMConnection.h"

#include "eStateTable.h"

namespace EmProto_eHal {

namespace {

using C = NSMConnection;

constexpr C::Move kX{C::kUnexpected, C::kIdle};  // the state is kept by Lookup

// Rows: states; columns: events in the order of NSMConnection::Event.
constexpr C::Move kTable[C::kStateCount][C::kEventCount] = {
    // kIdle
    {{C::kArmWindow, C::kWindow}, kX, kX, kX, {C::kNothing, C::kIdle}, kX, kX, kX, {C::kNothing, C::kIdle}},
    // kWindow
    {kX,
     {C::kEstablish, C::kConnected},
     {C::kRetryInWindow, C::kWindow},
     {C::kEndWindow, C::kBackOff},
     {C::kNothing, C::kWindow},
     kX,
     kX,
     kX,
     {C::kClose, C::kIdle}},
    // kBackOff
    {kX,
     {C::kEstablish, C::kConnected},
     {C::kRetryLater, C::kBackOff},
     {C::kNothing, C::kBackOff},
     {C::kNothing, C::kBackOff},
     kX,
     kX,
     kX,
     {C::kClose, C::kIdle}},
    // kConnected
    {kX,
     kX,
     kX,
     {C::kNothing, C::kConnected},
     {C::kBreak, C::kBroken},
     {C::kLose, C::kBackOff},
     kX,
     {C::kResetBackOff, C::kConnected},
     {C::kClose, C::kIdle}},
    // kBroken: a read may fail on the shut-down socket before the client
    // thread reaps it; either way the connection is gone.
    {kX,
     kX,
     kX,
     {C::kNothing, C::kBroken},
     {C::kNothing, C::kBroken},
     {C::kLose, C::kBackOff},
     {C::kReap, C::kBackOff},
     {C::kNothing, C::kBroken},
     {C::kClose, C::kIdle}},
};

constexpr const char* kStateNames[C::kStateCount] = {"Idle", "Window", "BackOff", "Connected", "Broken"};
constexpr const char* kEventNames[C::kEventCount] = {"Start",        "ConnectOk",   "ConnectFailed",
                                                     "WindowExpired", "WriteFailed", "ReceiveFailed",
                                                     "BrokenReaped", "MessageReceived", "Stop"};

}  // namespace

NSMConnection::Move NSMConnection::Lookup(State state, Event event)
{
    return EStateTable::Lookup<NSMConnection>(kTable, state, event);
}

const char* NSMConnection::StateName(State state)
{
    return EStateTable::Name(kStateNames, state);
}

const char* NSMConnection::EventName(Event event)
{
    return EStateTable::Name(kEventNames, event);
}

}  // namespace EmProto_eHal
