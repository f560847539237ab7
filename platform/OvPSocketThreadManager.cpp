/*
 * Runs the poll loop of one socket thread. Each pass sets aside the sockets due to close, waits
 * for events no longer than the nearest deadline, sorts the sockets by what came back and then
 * does their I/O. Sockets under I/O are out of the shared list but still counted; those that go on
 * are put back, the others are closed through the manager at the end of the pass. The thread ends
 * when it serves no socket or the manager shuts down.
 */
#include "OvPSocketManagerImpl.h"

#include "OvPSocketErrors.h"

#include <poll.h>

using OvPSocketSupport::LowerWait;
using OvPSocketSupport::Tick;

namespace {

// The longest wait of a pass, in microseconds.
constexpr int64_t kMaxWaitUs = 1000000;

}  // namespace

OvPSocketThreadManager::OvPSocketThreadManager(OvPSocketManagerImpl* m)
    : manager(m), waker(std::make_shared<OvPSocketSupport::Waker>())
{
}

void OvPSocketThreadManager::Run()
{
    SocketList closing;
    while (Pass(&closing)) {
        closing.clear();
    }
}

bool OvPSocketThreadManager::Pass(SocketList* closing)
{
    // Asked before the thread's lock is taken, because the manager's lock comes first in the
    // order.
    const bool shuttingDown = manager->ShuttingDown();
    bool ending = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The decision to end and the exiting flag share one hold of the lock, so code that checks
        // exiting under it cannot add a socket to a thread that has already given up.
        if (count == 0 || shuttingDown) {
            // On shutdown every socket is closed and reported before the
            // thread ends, so that no descriptor or owner is left behind.
            closing->assign(sockets.begin(), sockets.end());
            sockets.clear();
            count = 0;
            exiting = true;
            ending = true;
        }
    }
    if (ending) {
        // Runs with the lock released, since closing calls back into the manager. The handle is
        // given up for joining after the last socket is closed.
        CloseAll(closing);
        manager->ThreadEnded(shared_from_this());
        return false;
    }

    waker->Drain();
    const uint32_t now = Tick();
    int64_t waitUs = kMaxWaitUs;
    std::vector<pollfd> fds;
    std::vector<OvPSocketImpl*> owners;
    bool connecting = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = sockets.begin(); it != sockets.end();) {
            OvPSocketImpl* s = (*it)->Impl();
            std::lock_guard<std::mutex> socketGuard(s->lock);
            if (s->closeRequested || s->failed || s->timedOut ||
                (s->closeAfterWrite && s->writeQueue.empty())) {
                // Whichever condition led here, the socket leaves with closeRequested set. It
                // drops out of the count now but is closed at the end of the pass.
                s->closeRequested = true;
                closing->push_back(*it);
                it = sockets.erase(it);
                --count;
                continue;
            }
            short events = 0;
            if (s->open) {
                events = POLLIN | POLLPRI;
                if (s->context.readTimeout != 0) {
                    // With lastReadTick 5000 and a timeout of 3000, a pass at tick 6000 has 2000
                    // left and keeps the one-second cap; a pass at 7500 has 500 left and waits 512
                    // ms.
                    LowerWait(now, s->lastReadTick + s->context.readTimeout, &waitUs);
                }
                if (!s->writeQueue.empty() || s->connecting) {
                    events |= POLLOUT;
                    if (s->connectTimeout != 0 && s->connecting) {
                        LowerWait(now, s->connectStartTick + s->connectTimeout, &waitUs);
                    }
                    if (s->context.writeTimeout != 0 && !s->writeQueue.empty()) {
                        LowerWait(now, s->writeQueue.front().queuedTick + s->context.writeTimeout,
                                  &waitUs);
                    }
                }
            } else if (s->connecting) {
                // A non-blocking connect reports its end, good or bad, as writability, so nothing
                // else is watched until then.
                events = POLLOUT;
                if (s->connectTimeout != 0) {
                    LowerWait(now, s->connectStartTick + s->connectTimeout, &waitUs);
                }
                connecting = true;
            }
            // Anything else was registered but not yet marked open by its
            // creator; it waits for a later pass.
            if (events != 0) {
                fds.push_back(pollfd{s->descriptor, events, 0});
                // Entry i here belongs to entry i of fds. The pointers serve as keys by which
                // Service finds each socket's events again.
                owners.push_back(s);
            }
            ++it;
        }
    }

    if (fds.empty()) {
        // With no descriptor to poll, for instance when the sockets are all still waiting to be
        // opened, the thread sleeps on the waker, and a wake ends the pause early.
        waker->Pause(closing->empty() ? 50 : 100);
    } else {
        // Taken before the waker's descriptor is appended, so that the waker is polled but not
        // looked up as a socket.
        const size_t watched = fds.size();
        if (waker->Fd() >= 0) {
            fds.push_back(pollfd{waker->Fd(), POLLIN, 0});
        }
        // Rounds up to whole milliseconds: the 1 microsecond of a passed deadline becomes 1 ms,
        // and the cap of 1000000 becomes 1000 ms.
        const int timeoutMs = static_cast<int>((waitUs + 999) / 1000);
        const int rc = poll(fds.data(), fds.size(), timeoutMs);
        // When poll fails while a connect is under way, Service still runs with empty results, so
        // that the timeouts are checked.
        if (rc < 0 && !connecting) {
            waker->Pause(100);
        } else {
            std::map<OvPSocketImpl*, Watched> events;
            for (size_t i = 0; i < watched; ++i) {
                events[owners[i]] = Watched{fds[i].events, rc < 0 ? short(0) : fds[i].revents};
            }
            // A pause after a pass in which nothing happened keeps descriptors
            // that poll ready without progress from spinning the thread; a
            // poll that timed out has already waited.
            if (!Service(events, closing) && rc > 0) {
                waker->Pause(100);
            }
        }
    }
    CloseAll(closing);
    return true;
}

bool OvPSocketThreadManager::Service(const std::map<OvPSocketImpl*, Watched>& events,
                                     SocketList* closing)
{
    SocketList writeList, bothList, readList;
    const uint32_t now = Tick();
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = sockets.begin(); it != sockets.end();) {
            OvPSocketImpl* s = (*it)->Impl();
            Watched w;
            auto found = events.find(s);
            // A socket registered since the poll has no entry. Its empty events leave it to the
            // close request and timeout checks.
            if (found != events.end()) {
                w = found->second;
            }
            // Read as select would: an error or hang-up makes a watched
            // descriptor readable and writable; urgent data and a descriptor
            // that is no longer open are exception conditions.
            const bool readable = (w.requested & POLLIN) && (w.returned & (POLLIN | POLLHUP | POLLERR));
            const bool writable = (w.requested & POLLOUT) && (w.returned & (POLLOUT | POLLHUP | POLLERR));
            // POLLNVAL is tested without a requested bit because poll reports it unasked.
            const bool exception = ((w.requested & POLLPRI) && (w.returned & POLLPRI)) ||
                                   (w.returned & POLLNVAL);
            SocketList* to = nullptr;
            {
                std::lock_guard<std::mutex> socketGuard(s->lock);
                // A close request made during the poll wins over whatever events came back.
                if (s->closeRequested) {
                    to = closing;
                } else if (exception) {
                    s->failed = true;
                    s->closeRequested = true;
                    s->errorKind = OvPSocketErrors::kExceptionError;
                    s->savedError = OvPSocketSupport::PendingError(s->descriptor);
                    to = closing;
                } else if (readable && writable) {
                    to = &bothList;
                } else if (readable) {
                    // The direction that is ready is not checked for a timeout, as it is about to
                    // make progress; the other one is.
                    to = s->CheckConnectAndWriteTimeoutsLocked(now) ? closing : &readList;
                } else if (writable) {
                    to = s->CheckReadTimeoutLocked(now) ? closing : &writeList;
                } else if (s->CheckConnectAndWriteTimeoutsLocked(now) ||
                           s->CheckReadTimeoutLocked(now)) {
                    to = closing;
                }
            }
            if (to == nullptr) {
                ++it;
                continue;
            }
            to->push_back(*it);
            // Once off the list, the socket belongs to this pass. The count drops just for those
            // going to close; the rest are settled after the I/O.
            it = sockets.erase(it);
            if (to == closing) {
                --count;
            }
        }
    }

    // The I/O runs without the thread's lock, so that owners and new
    // registrations are never held up by it.
    bool moved = false;
    SocketList keep;
    auto receive = [&](const OvPSocketPtr& sock) {
        return sock->Impl()->listening ? manager->Accept(sock, &moved)
                                       : sock->Impl()->Receive(sock, &moved);
    };
    for (const OvPSocketPtr& sock : writeList) {
        OvPSocketImpl* s = sock->Impl();
        bool wasConnecting;
        {
            std::lock_guard<std::mutex> guard(s->lock);
            // Read under the socket's lock, which is released again before CompleteConnect is
            // called.
            wasConnecting = s->connecting;
        }
        OvPSocketStep step = OvPSocketStep::kKeep;
        if (wasConnecting) {
            // A finished connect counts as activity even if it failed, so the pass is not followed
            // by a pause.
            moved = true;
            if (!s->CompleteConnect(sock)) {
                step = OvPSocketStep::kEnd;
            }
        }
        // A socket that has just connected sends its queued data in the same pass.
        if (step == OvPSocketStep::kKeep) {
            step = s->SendQueue(&moved);
        }
        (step == OvPSocketStep::kEnd ? *closing : keep).push_back(sock);
    }
    for (const OvPSocketPtr& sock : bothList) {
        OvPSocketStep step = sock->Impl()->SendQueue(&moved);
        // Sending goes first, and a socket that ended there is not read any more.
        if (step == OvPSocketStep::kKeep) {
            step = receive(sock);
        }
        (step == OvPSocketStep::kEnd ? *closing : keep).push_back(sock);
    }
    for (const OvPSocketPtr& sock : readList) {
        (receive(sock) == OvPSocketStep::kEnd ? *closing : keep).push_back(sock);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        sockets.insert(sockets.end(), keep.begin(), keep.end());
        // Subtracts the sockets that ended instead of setting a total, since others may have been
        // registered during the I/O. With 3 taken out and 2 kept, the count falls by 1.
        count -= static_cast<int>(writeList.size() + bothList.size() + readList.size() - keep.size());
    }
    // Sockets that Pass had already set aside for closing count as activity too.
    return moved || !closing->empty();
}

void OvPSocketThreadManager::CloseAll(SocketList* closing)
{
    for (const OvPSocketPtr& sock : *closing) {
        manager->CloseSocket(sock);
    }
    // Drops this thread's references and leaves the list empty for the next pass.
    closing->clear();
}
