#include "eOvOSLinkState.h"

#include "eStateTable.h"

namespace EmProto_eHal {

namespace {

using L = OvOSLinkState;

constexpr L::Move kX{L::kUnexpected, L::kIdle};  // the state is kept by Lookup

// Rows: states; columns: events in the order of OvOSLinkState::Event:
// Start, ConnectOk, ConnectFailed, WindowExpired, ReceiveFailed, SendFailed,
// BrokenReaped, Stop.
constexpr L::Move kTable[L::kStateCount][L::kEventCount] = {
    // kIdle
    {{L::kArmWindow, L::kWindow}, kX, kX, kX, kX, kX, kX, {L::kClose, L::kIdle}},
    // kWindow
    {{L::kArmWindow, L::kWindow},
     {L::kEstablish, L::kConnected},
     {L::kRetry, L::kWindow},
     {L::kFail, L::kFailed},
     kX,
     kX,
     kX,
     {L::kClose, L::kIdle}},
    // kConnected: a Start of another port finds the link up and leaves it so.
    {{L::kArmWindow, L::kConnected},
     kX,
     kX,
     kX,
     {L::kFail, L::kFailed},
     {L::kBreak, L::kBroken},
     kX,
     {L::kClose, L::kIdle}},
    // kBroken: a read may fail on the shut-down socket before the link
    // thread reaps it; either way the link has failed, and stays so through
    // Stop until the next Start.
    {{L::kArmWindow, L::kRestarting},
     kX,
     kX,
     kX,
     {L::kFail, L::kFailed},
     kX,
     {L::kReap, L::kFailed},
     {L::kClose, L::kFailed}},
    // kRestarting
    {{L::kArmWindow, L::kRestarting},
     kX,
     kX,
     kX,
     {L::kFail, L::kFailed},
     kX,
     {L::kReap, L::kWindow},
     {L::kClose, L::kIdle}},
    // kFailed
    {{L::kArmWindow, L::kWindow}, kX, kX, kX, kX, kX, kX, {L::kClose, L::kFailed}},
};

constexpr const char* kStateNames[L::kStateCount] = {"Idle", "Window", "Connected", "Broken", "Restarting", "Failed"};
constexpr const char* kEventNames[L::kEventCount] = {"Start",        "ConnectOk",  "ConnectFailed",
                                                     "WindowExpired", "ReceiveFailed", "SendFailed",
                                                     "BrokenReaped", "Stop"};

}  // namespace

OvOSLinkState::Move OvOSLinkState::Lookup(State state, Event event)
{
    return EStateTable::Lookup<OvOSLinkState>(kTable, state, event);
}

const char* OvOSLinkState::StateName(State state)
{
    return EStateTable::Name(kStateNames, state);
}

const char* OvOSLinkState::EventName(Event event)
{
    return EStateTable::Name(kEventNames, event);
}

}  // namespace EmProto_eHal
