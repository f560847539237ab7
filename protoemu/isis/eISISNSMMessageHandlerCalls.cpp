// The BGP-LS suspend switch of an NSM message handler, kept beside the
// class until the message handler holds it itself: one entry per handler
// that was ever switched, held until then.
#include <map>
#include <mutex>

#include "eISISNSMMessageHandler.h"

namespace {

std::mutex& HoldLock()
{
    static std::mutex lock;
    return lock;
}

std::map<const EISISNSMMessageHandler*, bool>& Holds()
{
    static auto* holds = new std::map<const EISISNSMMessageHandler*, bool>();
    return *holds;
}

}  // namespace

void EISISNSMMessageHandler::SetBgpLsHold(bool hold)
{
    std::lock_guard<std::mutex> guard(HoldLock());
    Holds()[this] = hold;
}

bool EISISNSMMessageHandler::IsBgpLsHold() const
{
    std::lock_guard<std::mutex> guard(HoldLock());
    auto it = Holds().find(this);
    return it == Holds().end() || it->second;
}
