#include "eOvOSLinkState.h"

namespace EmProto_eHal {

namespace {

using L = OvOSLinkState;
using EStateTable::In;
using EStateTable::kUnchanged;

constexpr EStateTable::Row kRows[] = {
    // state(s)                                  event               when unless action          next
    {In(L::kIdle) | In(L::kWindow) | In(L::kFailed),
                                                 L::kStart,          0,   0,     L::kArmWindow,  L::kWindow},
    // A Start of another port finds the link up and leaves it so.
    {In(L::kConnected),                          L::kStart,          0,   0,     L::kArmWindow,  kUnchanged},
    {In(L::kBroken) | In(L::kRestarting),        L::kStart,          0,   0,     L::kArmWindow,  L::kRestarting},
    {In(L::kWindow),                             L::kConnectOk,      0,   0,     L::kEstablish,  L::kConnected},
    {In(L::kWindow),                             L::kConnectFailed,  0,   0,     L::kRetry,      kUnchanged},
    {In(L::kWindow),                             L::kWindowExpired,  0,   0,     L::kFail,       L::kFailed},
    // A read may fail on the shut-down socket of a broken link before the
    // link thread reaps it; either way the link has failed.
    {In(L::kConnected) | In(L::kBroken) | In(L::kRestarting),
                                                 L::kReceiveFailed,  0,   0,     L::kFail,       L::kFailed},
    {In(L::kConnected),                          L::kSendFailed,     0,   0,     L::kBreak,      L::kBroken},
    {In(L::kBroken),                             L::kBrokenReaped,   0,   0,     L::kReap,       L::kFailed},
    {In(L::kRestarting),                         L::kBrokenReaped,   0,   0,     L::kReap,       L::kWindow},
    {In(L::kIdle) | In(L::kWindow) | In(L::kConnected) | In(L::kRestarting),
                                                 L::kStop,           0,   0,     L::kClose,      L::kIdle},
    // A failed link stays failed through Stop until the next Start.
    {In(L::kBroken) | In(L::kFailed),            L::kStop,           0,   0,     L::kClose,      L::kFailed},
};

constexpr const char* kStateNames[L::kStateCount] = {"Idle", "Window", "Connected", "Broken", "Restarting", "Failed"};
constexpr const char* kEventNames[L::kEventCount] = {"Start",        "ConnectOk",  "ConnectFailed",
                                                     "WindowExpired", "ReceiveFailed", "SendFailed",
                                                     "BrokenReaped", "Stop"};

constexpr L::Machine kMachine{kRows, kStateNames, kEventNames};

const char* OrUnknown(const char* name)
{
    return name != nullptr ? name : "?";
}

}  // namespace

const OvOSLinkState::Machine& OvOSLinkState::Table()
{
    return kMachine;
}

const char* OvOSLinkState::StateName(State state)
{
    return OrUnknown(kMachine.StateName(state));
}

const char* OvOSLinkState::EventName(Event event)
{
    return OrUnknown(kMachine.EventName(event));
}

}  // namespace EmProto_eHal
