// EmProto_DaemonKit::EDaemonOwnLink: the one link of all ports of a
// protocol whose link class keeps its own map of ports, for a kit handler
// that joins it in place of the shared link. The link class offers
// AddHandlerToMap(handler, host, port) (false: the first start was
// refused, the port counted all the same) and DeleteHandlerFromMap(handler)
// (true: the last port left and the link has stopped). The first join makes
// the link; the last leave deletes it and runs the protocol's last-leave
// action (its daemon restart), so that the next start meets a fresh daemon.
//
// Locks: joins and leaves take turns under m_turn, which stays held while
// the link registers or detaches a port, a detach waiting for the daemon's
// final clear. The published link has its own lock (m_lock), never held
// across a call into the link: a port that runs on meanwhile still finds
// its link (for its trace level, its event-service frames) and is not held
// up by another port's detach. A registered handler's link is never deleted
// under it: only the last leave deletes it, and that is its own.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace EmProto_DaemonKit {

template <class Link, class Handler>
class EDaemonOwnLink {
public:
    // The new link, before any port registers with it, and the handler
    // whose join made it.
    using Made = std::function<void(Link* link, Handler* maker)>;
    // The link about to register the handler (the codec made here exists
    // before the link may hand the port a frame).
    using BeforeRegister = std::function<void(Link* link)>;
    // After the last registered handler left; the link is gone.
    using LastLeave = std::function<void(Handler* handler)>;
    // After a leave that left the link to other ports.
    using Left = std::function<void(Link* link)>;

    EDaemonOwnLink(Made made, LastLeave lastLeave, Left left = {})
        : m_made(std::move(made)), m_lastLeave(std::move(lastLeave)), m_left(std::move(left))
    {
    }
    // The link is left to the process's end as the handlers left it.
    ~EDaemonOwnLink() = default;
    EDaemonOwnLink(const EDaemonOwnLink&) = delete;
    EDaemonOwnLink& operator=(const EDaemonOwnLink&) = delete;

    // Registers the handler, making the link when there is none. A handler
    // registered already (a start after its started flag was cleared) is
    // not counted again. Null when the link refused it: the handler has left
    // again by then.
    Link* Join(Handler* handler, const std::string& host, int port, const BeforeRegister& beforeRegister = {})
    {
        if (handler == nullptr) return nullptr;
        std::lock_guard<std::mutex> turn(m_turn);
        Link* link = Current();
        if (link == nullptr) {
            link = new Link();
            if (m_made) m_made(link, handler);
            Publish(link);
        }
        if (beforeRegister) beforeRegister(link);
        if (m_registered.count(handler) != 0) return link;
        m_registered.insert(handler);
        if (link->AddHandlerToMap(handler, host, port)) return link;
        LeaveInTurn(handler);
        return nullptr;
    }
    // Unregisters the handler; true when it was the last one. An
    // unregistered handler: false, nothing done.
    bool Leave(Handler* handler)
    {
        std::lock_guard<std::mutex> turn(m_turn);
        return LeaveInTurn(handler);
    }
    // Null while no port runs the protocol.
    Link* Current()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_link;
    }

private:
    bool LeaveInTurn(Handler* handler)
    {
        Link* link = Current();
        if (link == nullptr || m_registered.erase(handler) == 0) return false;
        if (!link->DeleteHandlerFromMap(handler)) {
            if (m_left) m_left(link);
            return false;
        }
        Publish(nullptr);
        delete link;
        if (m_lastLeave) m_lastLeave(handler);
        return true;
    }
    void Publish(Link* link)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_link = link;
    }

    const Made m_made;
    const LastLeave m_lastLeave;
    const Left m_left;
    std::mutex m_turn;                                // joins and leaves, one at a time
    std::set<Handler*, std::less<>> m_registered;     // guarded by m_turn; not owned
    std::mutex m_lock;                                // guards m_link
    Link* m_link = nullptr;                           // owned; made and deleted in a turn
};

}  // namespace EmProto_DaemonKit
