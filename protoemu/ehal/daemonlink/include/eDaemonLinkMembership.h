// EmProto_DaemonKit::ELinkMembership: which ports of a protocol are on its
// one link to the daemon, from the first port's join, which makes the link,
// to the last port's leave, which deletes it and runs the protocol's
// last-leave action (its daemon restart) before any other join or leave, so
// that the next start meets a fresh daemon. The link class offers
// AddHandlerToMap(handler, host, port) (false: its first start was refused,
// the port counted all the same) and DeleteHandlerFromMap(handler) (true:
// the last port left and the link has stopped).
//
// The link may be given an owner: the handler whose join made it, and when
// the owner leaves while other ports stay, another registered port (the
// shared link writes on its owner's trace channel, which goes away with its
// port).
//
// Locks: joins and leaves take turns under the membership lock, which stays
// held across the calls into the link (a leave may wait seconds for the
// daemon's echo of the port's detach) and across the hooks. The state lock
// guards the published link, the registered ports and the owner, and is
// never held across a call into the link or a hook: the ports that run
// meanwhile read their link under it alone, so another port's stop never
// holds them up. A registered handler's link is never deleted under it:
// only the last leave deletes it, and that is its own.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace EmProto_DaemonKit {

template <class Link, class Handler>
class ELinkMembership {
public:
    // What a new link is; none: `new Link()`.
    using Make = std::function<Link*()>;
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
    // The owner left the link to other ports: `owner` is the new one.
    using OwnerMoved = std::function<void(Link* link, Handler* owner)>;

    struct Hooks {
        Make make;
        Made made;
        LastLeave lastLeave;
        Left left;
        OwnerMoved ownerMoved;
    };

    explicit ELinkMembership(Hooks hooks) : m_hooks(std::move(hooks)) {}
    // The link is left to the process's end as the handlers left it.
    ~ELinkMembership() = default;
    ELinkMembership(const ELinkMembership&) = delete;
    ELinkMembership& operator=(const ELinkMembership&) = delete;

    // Registers the handler, making the link when there is none. A handler
    // registered already (a start after its started flag was cleared) is
    // not counted again. Null when the link refused it: the handler has left
    // again by then.
    Link* Join(Handler* handler, const std::string& host, int port, const BeforeRegister& beforeRegister = {})
    {
        if (handler == nullptr) return nullptr;
        std::lock_guard<std::mutex> turn(m_turn);
        // Only joins and leaves change what is read here, and they take
        // turns: it stays as read until this join ends.
        Link* link = nullptr;
        Make make;
        bool registered = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            link = m_link;
            make = m_hooks.make;
            registered = m_registered.count(handler) != 0;
        }
        if (link == nullptr) {
            link = make ? make() : new Link();
            if (m_hooks.made) m_hooks.made(link, handler);
            std::lock_guard<std::mutex> guard(m_lock);
            m_link = link;
            m_owner = handler;
        }
        if (beforeRegister) beforeRegister(link);
        // A second registration would keep the link's count above 0 for good.
        if (registered) return link;
        const bool started = link->AddHandlerToMap(handler, host, port);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_registered.insert(handler);
        }
        if (started) return link;
        LeaveInTurn(handler);
        return nullptr;
    }
    // Unregisters the handler; true when it was the last one (the link is
    // gone and the last-leave action has run). An unregistered handler:
    // false, nothing done.
    bool Leave(Handler* handler)
    {
        std::lock_guard<std::mutex> turn(m_turn);
        return LeaveInTurn(handler);
    }
    // What a new link is from now on.
    void SetMaker(Make make)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hooks.make = std::move(make);
    }
    // Null while no port runs the protocol.
    Link* Current()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_link;
    }
    bool IsRegistered(const Handler* handler)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_registered.count(handler) != 0;
    }
    // The link's owner; null without a link.
    Handler* Owner()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_owner;
    }

private:
    bool LeaveInTurn(Handler* handler)
    {
        Link* link = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_link == nullptr || m_registered.erase(handler) == 0) return false;
            link = m_link;
        }
        if (link->DeleteHandlerFromMap(handler)) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_link = nullptr;
                m_owner = nullptr;
            }
            delete link;
            if (m_hooks.lastLeave) m_hooks.lastLeave(handler);
            return true;
        }
        if (m_hooks.left) m_hooks.left(link);
        Handler* owner = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_owner != handler) return false;
            m_owner = m_registered.empty() ? nullptr : *m_registered.begin();
            owner = m_owner;
        }
        if (m_hooks.ownerMoved) m_hooks.ownerMoved(link, owner);
        return false;
    }

    Hooks m_hooks;                                 // `make` guarded by m_lock
    std::mutex m_turn;                             // one join or leave at a time; taken before m_lock
    std::mutex m_lock;                             // guards the fields below; never held across a call out
    Link* m_link = nullptr;                        // owned; made and deleted in a turn
    std::set<Handler*, std::less<>> m_registered;  // not owned
    Handler* m_owner = nullptr;                    // not owned; one of m_registered, or the maker
};

}  // namespace EmProto_DaemonKit
