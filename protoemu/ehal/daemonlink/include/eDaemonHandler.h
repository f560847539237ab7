// The handler of a protocol that runs in an outside daemon, for everything
// such handlers do alike: the process-wide link of all the protocol's
// ports to the daemon (made by the first start, deleted by the last stop,
// which restarts the daemon), the daemon's address setting, the codec made
// at start and freed at stop, the push of the configuration at start, the
// port filter while it runs, the statistics it zeroes at start and stop,
// and the link thread's frames and statistics handed to the codec. A
// protocol says what differs: its facts (HandlerFacts), its codec and its
// push; configuration events, client requests and trace levels stay its own.
//
// Threads: start, stop, events, client and trace messages come from the
// protocol server one at a time; HandleOvMsg and SetStatValue come on the
// link's thread and reach the codec under the codec slot's lock, so no
// frame meets a codec being freed and none reaches one after the stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "eDaemonAddress.h"
#include "eDaemonHandlerKit.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eOvOSSharedLink.h"
#include "eProtocolHandler.h"
#include "eTrace.h"

class EFilterManagerBase;
class EmProto_EStatList;

namespace EmProto_DaemonKit {

// One trace line; no text: nothing traced.
struct Line {
    int level = 0;
    const char* text = nullptr;
};

// The filter the port runs while the handler is started: an IP protocol,
// a UDP port, or a UDP and a TCP port of one number (a protocol that
// discovers over UDP and holds its sessions over TCP), added in that order;
// or several UDP ports (filterPorts), added at once; or a TCP port.
enum class PortFilter { kNone, kIpProtocol, kUdpPort, kUdpAndTcpPort, kUdpPorts, kTcpPort };

struct HandlerFacts {
    const char* protocolName;  // the name the handler gives and matches
    const char* threadName;    // the link's thread
    const char* daemonName;    // its address is filed under it; restarted by the last stop
    int daemonPort;
    const char* cpfDaemonName = nullptr;  // restarted instead when the last port is a CPF port
    int cpfProtocolId = 1;  // the protocol's number on a CPF port
    PortFilter filter = PortFilter::kNone;
    uint16_t filterValue = 0;
    bool filterOnCpfOnly = false;  // start and stop set the filter on a CPF port only
    const uint16_t* filterPorts = nullptr;  // of kUdpPorts
    int filterPortCount = 0;
    // A frame filter of the port's own that start switches on and stop off
    // (its STP or AVB filter, say); none: none.
    void (EFilterManagerBase::*filterSwitch)(bool on) = nullptr;
    // Statistics of the port's global list zeroed at start and stop, first
    // to last; last below first: none.
    int32_t firstStat = 0;
    int32_t lastStat = -1;
    // Or these, in this order.
    const int32_t* statIds = nullptr;
    int statIdCount = 0;
    int noCodec = 1;  // what a frame or statistic gets while there is no codec
    // The codec is made before the link may hand the port a frame (under
    // the link's lock, as the port registers); else right after the join.
    bool codecBeforeRegister = false;
    // A link that cannot connect does not stop the start: the codec is made
    // without one, and nothing reaches the daemon.
    bool startsWithoutLink = false;
    // A daemon that did not take the configuration leaves the handler
    // started all the same: later events are sent as they come.
    bool runsAfterFailedPush = false;
    // The port's filters are set before the push, which may depend on them.
    bool filtersBeforePush = false;
    Line linkFailure[2] = {};  // when the link cannot start
    Line pushFailure[2] = {};  // when the daemon did not take the configuration
    Line started[2] = {};      // after a start
    Line stopped = {};         // after a stop
    // The names of the state values the daemon reports, by selector, that
    // the link gives (any other selector: ""); none: the link names none.
    const char* const* stateNames = nullptr;
    int stateNameCount = 0;
};

// The shared link of a protocol whose daemon reports state values: it
// names them from a row, by selector; any other selector is "".
class ENamedStatesLink : public EOvOSMultiNicSendRecvThread {
public:
    ENamedStatesLink(const char* const* names, int count) : m_names(names), m_count(count) {}
    const char* GetStatName(int selector) override
    {
        return selector >= 0 && selector < m_count ? m_names[selector] : "";
    }

private:
    const char* const* m_names;
    int m_count;
};

// The facts of a protocol that runs whatever its link and its daemon came
// to: it starts without a link, stays started when the daemon did not take
// the configuration (`pushFailure` written at critical) and announces its
// start and stop.
constexpr HandlerFacts RunsRegardless(HandlerFacts facts, const char* pushFailure, const char* started,
                                      const char* stopped)
{
    facts.startsWithoutLink = true;
    facts.runsAfterFailedPush = true;
    facts.pushFailure[0] = {kTraceCritical, pushFailure};
    facts.started[0] = {kTraceAnnounce, started};
    facts.stopped = {kTraceAnnounce, stopped};
    return facts;
}

// What does not depend on the protocol's classes.
class EDaemonHandlerBase : public EProtocolHandler {
public:
    // The sub-type of a client's request to a daemon-backed protocol, and
    // the type of the learned answers that go back to the client.
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kLearnedType = 5;

    EDaemonHandlerBase(const HandlerFacts& facts, EPort* port, EmProto_EStatList* stats);
    EDaemonHandlerBase(const EDaemonHandlerBase& other);
    EDaemonHandlerBase& operator=(const EDaemonHandlerBase&) = delete;

    // The protocol's frames come through its daemon, never to the library.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    // Joins the link and pushes the configuration; when either fails the
    // handler leaves the link again and stays stopped (a daemon that has
    // not taken the configuration gets it whole at the next start).
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == m_facts.protocolName; }
    int GetCpfProtocolId() override { return m_facts.cpfProtocolId; }
    std::string GetProtocolName() const override { return m_facts.protocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    // Lets a later Start run again without a Stop.
    virtual void ClearStarted() { m_started = false; }

    bool IsStarted() const { return m_started; }
    EmProto_EStatList* GetStatList() const { return m_stats; }
    bool IsCpfPort() const;
    const HandlerFacts& Facts() const { return m_facts; }
    // The facts' filter added to or removed from `filters` (none: nothing).
    static void ApplyFilter(const HandlerFacts& facts, EFilterManagerBase* filters, bool add);

protected:
    // Whether there is anything to start (the protocol's root, say).
    virtual bool ReadyToStart() { return true; }
    // The configuration to the daemon through the new codec.
    virtual bool Push() = 0;
    // What a protocol does at start beside the kit, the codec made and the
    // statistics zeroed, before the filters and the push (load its kernel
    // modules, say).
    virtual void Starting() {}
    // What a started protocol undoes at stop while it is still on the link.
    virtual void Stopping() {}
    // What the protocol forgets at a stop, the codec gone.
    virtual void Stopped() {}
    // What a protocol undoes at stop after its filters are off, before the
    // stop's line.
    virtual void Unfiltered() {}
    // What the protocol forgets when the daemon did not take the
    // configuration, the codec gone.
    virtual void Abandoned() {}
    virtual EOvOSMultiNicSendRecvThread* JoinLink() = 0;
    virtual void LeaveLink() = 0;
    virtual void MakeCodec(EOvOSMultiNicSendRecvThread* link) = 0;
    virtual void DropCodec() = 0;
    void ResetStatistics();
    void TraceLine(const Line& line);
    // The other's port, listeners, channel and statistics list.
    void AssignFrom(const EDaemonHandlerBase& other)
    {
        CopyFrom(other);
        m_stats = other.m_stats;
    }
    // The daemon the last stop restarts for this handler's port.
    static const char* DaemonToRestart(EProtocolHandler* handler, const HandlerFacts& facts);

    bool m_started = false;

private:
    void Filter(bool add);
    bool FiltersRun() const;

    const HandlerFacts& m_facts;
    EmProto_EStatList* m_stats;  // not owned; may be null
};

// The codec of a protocol whose handler writes to the link itself.
struct NoCodec {
    NoCodec(const void*, const void*) {}
};

// The same for a handler that writes to the link it joined at its start
// (null when it started without one): the link, held from the start to
// the stop.
struct JoinedLink {
    JoinedLink(const void*, EOvOSMultiNicSendRecvThread* joined) : link(joined) {}
    EOvOSMultiNicSendRecvThread* link;  // not owned
};

// `Derived` has `static constexpr HandlerFacts kFacts` and a codec class
// made of (Derived*, EOvOSMultiNicSendRecvThread*).
template <class Derived, class Codec>
class EDaemonHandler : public EDaemonHandlerBase {
public:
    EDaemonHandler(EPort* port, EmProto_EStatList* stats) : EDaemonHandlerBase(Derived::kFacts, port, stats) {}
    EDaemonHandler(const EDaemonHandler& other) : EDaemonHandlerBase(other) {}
    ~EDaemonHandler() override { Depart(); }

    // The facts by the names the protocols and their callers use.
    static constexpr const char* kDaemonName = Derived::kFacts.daemonName;
    static constexpr const char* kCpfDaemonName = Derived::kFacts.cpfDaemonName;
    static constexpr const char* kDaemonHost = EDaemonAddress::kLoopback;
    static constexpr int kDaemonPort = Derived::kFacts.daemonPort;
    static constexpr const char* kThreadName = Derived::kFacts.threadName;

    // The same port, listeners, channel and statistics list; not started.
    // The clone is the handler the protocol server runs and deletes: it
    // departs before its protocol's own part goes (EDepartingHandler).
    EProtocolHandler* Clone() const override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override { return Link().Current(); }
    // To the codec, when it reads frames and statistics in the link's way.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override
    {
        if constexpr (requires(Codec& codec) { codec.HandleOvMsg(applicationId, buffer, offset); }) {
            return m_codec.With([&](Codec& codec) { return codec.HandleOvMsg(applicationId, buffer, offset); },
                                Derived::kFacts.noCodec);
        } else if constexpr (requires(Codec& codec, std::size_t n) { codec.HandleOvMsg(applicationId, buffer, n, n); }) {
            // A codec that reads the frame within the length the link read.
            if (buffer == nullptr || offset < 0) return Derived::kFacts.noCodec;
            const std::size_t length = LinkFrameLength(buffer);
            return m_codec.With(
                [&](Codec& codec) {
                    return codec.HandleOvMsg(applicationId, buffer, length, static_cast<std::size_t>(offset));
                },
                Derived::kFacts.noCodec);
        } else {
            return EDaemonHandlerBase::HandleOvMsg(applicationId, buffer, offset);
        }
    }
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override
    {
        if constexpr (requires(Codec& codec) { codec.SetStatValue(statId, value); }) {
            m_codec.With([&](Codec& codec) { return static_cast<int>(codec.SetStatValue(statId, value)); },
                         Derived::kFacts.noCodec);
        } else if constexpr (requires(Codec& codec) { codec.SetStatValue(kind, statId, value); }) {
            // A codec that takes the link's first word too.
            m_codec.With(
                [&](Codec& codec) {
                    codec.SetStatValue(kind, statId, value);
                    return 0;
                },
                0);
        } else {
            EDaemonHandlerBase::SetStatValue(kind, statId, value);
        }
    }

    Codec* GetAdapter() const { return m_codec.Get(); }
    // The object's state told the daemon through the codec's
    // State(object, enable); `NoCodec` while there is none.
    template <int NoCodec, class Object>
    int CodecState(const Object& object, bool enable)
    {
        Codec* codec = m_codec.Get();
        return codec != nullptr ? codec->State(object, enable) : NoCodec;
    }
    // The process-wide link (null while no port runs the protocol).
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread() { return Link().Current(); }
    // Where the link connects: the daemon's setting, filed under its name.
    static void SetDaemonAddress(const std::string& host, int port) { Address().Set(host, port); }
    static void ResetDaemonAddress() { Address().Reset(); }

protected:
    EOvOSMultiNicSendRecvThread* JoinLink() override
    {
        if (!Derived::kFacts.codecBeforeRegister) return Link().Join(this, Address().GetHost(), Address().GetPort());
        return Link().Join(this, Address().GetHost(), Address().GetPort(),
                           [this](EOvOSMultiNicSendRecvThread* link) { MakeCodec(link); });
    }
    void LeaveLink() override { Link().Leave(this); }
    void MakeCodec(EOvOSMultiNicSendRecvThread* link) override
    {
        m_codec.Replace(std::make_unique<Codec>(static_cast<Derived*>(this), link));
    }
    void DropCodec() override { m_codec.Replace(nullptr); }
    // Stops a started handler, takes it off the link and frees its codec.
    // Until then the link's receive thread may hand the handler a frame, so
    // it runs before the protocol's own part goes: first in the destructor
    // of the handler the kit made (EDepartingHandler); a protocol's own
    // destructor may call it too, for a handler made without the kit.
    // Calling it again does nothing.
    void Depart()
    {
        if (m_started) {
            Stop();
        } else {
            // Stopped only through ClearStarted: the link must not keep a
            // handler that is going away.
            LeaveLink();
        }
        m_codec.Replace(nullptr);
    }

    ECodecSlot<Codec> m_codec;  // made at Start, freed at Stop
    static EDaemonAddress& Address() { return s_address; }

private:
    // A protocol with a link class of its own says so with a static
    // MakeLink(); one whose link names state values, with its facts' row.
    static EOvOSSharedLink& Link()
    {
        static EOvOSSharedLink link = [] {
            EOvOSSharedLink::LastLeave restart = [](EProtocolHandler* handler) {
                EProtocolHandler::RestartDaemon(handler, DaemonToRestart(handler, Derived::kFacts));
            };
            if constexpr (requires { Derived::MakeLink(); }) {
                return EOvOSSharedLink(Derived::kFacts.threadName, restart, [] { return Derived::MakeLink(); });
            } else if constexpr (Derived::kFacts.stateNames != nullptr) {
                return EOvOSSharedLink(Derived::kFacts.threadName, restart, []() -> EOvOSMultiNicSendRecvThread* {
                    return new ENamedStatesLink(Derived::kFacts.stateNames, Derived::kFacts.stateNameCount);
                });
            } else {
                return EOvOSSharedLink(Derived::kFacts.threadName, restart);
            }
        }();
        return link;
    }
    // Filed at load, so that a host may move it before the first start.
    static inline EDaemonAddress s_address{Derived::kFacts.daemonName, Derived::kFacts.daemonPort};
};

// The protocol's handler as the kit makes it. Destructors run from the
// most derived class up, so only a class derived from the protocol's can
// leave the link while the protocol's members, its overrides of the stop's
// steps and its own link (JoinLink, LeaveLink) still stand: the link's
// receive thread never meets a handler half destroyed, whatever the
// protocol's destructor does.
template <class Derived>
class EDepartingHandler final : public Derived {
public:
    explicit EDepartingHandler(const Derived& other) : Derived(other) {}
    ~EDepartingHandler() override { this->Depart(); }
};

template <class Derived, class Codec>
EProtocolHandler* EDaemonHandler<Derived, Codec>::Clone() const
{
    return new EDepartingHandler<Derived>(static_cast<const Derived&>(*this));
}

}  // namespace EmProto_DaemonKit
