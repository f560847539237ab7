// Packets of a hostile neighbour into a running OSPF interface engine:
// hellos, database descriptions, requests, updates and acknowledgements in
// any order, from two source addresses, with the engine's timers firing in
// between on a manual clock. The engine's sends stay here.
//
// Input: one byte of set-up (bit 0 point-to-point, bit 1 learned LSAs
// kept, bit 2 graceful-restart helper), then records: source (1 byte),
// milliseconds to advance (1 byte, times 64), length (2 bytes), then an
// OSPF packet of that length (its header first).
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "eEventIsValidObject.h"
#include "eLSProtocolHandler.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"
#include "fuzz_support.h"

namespace {

// The engine's surroundings, cut down to a real server object that holds the configuration.
// Interface lookups fail, replies and packet dispatch do nothing, and a BFD request gets the fixed
// answer 1, so what changes between runs comes from the input alone.
class Handler : public ELSProtocolHandler, public EOSPFHandlerServices {
public:
    EOSPFServer* GetOSPFServer() override { return &server; }
    EmProto_EBaseLock* GetServerLock() override { return nullptr; }
    bool LookupNsmInterface(uint32_t, const std::string&, const EmProto_EComponentId&,
                            EOSPFNsmInterfaceInfo&) override
    {
        return false;
    }
    void ReleaseNsmInterface(uint32_t, const std::string&, const EmProto_EComponentId&) override {}
    int RequestBfdSession(uint32_t, const std::string&, const EmProto_EIPAddress&, bool) override { return 1; }
    void ReplyES(uint32_t, int, const std::string&) override {}
    bool GetNeighborStatsFlag() const override { return false; }
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return nullptr; }
    bool MatchesProtocolName(const std::string& name) const override { return name == "OSPF"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "OSPF"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    void StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&) override {}

    EOSPFServer server;
};

// Replaces the state machine's timers, self-posted events, clock and sending with in-memory
// versions. Receive, Begin and Advance hand an event straight to ProcessEvent, then Pump drains
// what that event queued before anything else happens.
class Engine : public EOSPFStateMachine {
public:
    Engine(Handler& handler, const EmProto_EComponentId& path)
        : EOSPFStateMachine(&handler, nullptr, nullptr, nullptr, nullptr, path)
    {
    }
    ~Engine() override
    {
        // Entries still listed own their data. A timer that fired or was found cancelled has
        // already left the list, so nothing is deleted twice.
        for (auto& t : m_timers) delete t.data;
    }
    void ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data, int32_t priority) override
    {
        // Rearming through the same handle first invalidates the earlier timer, so at most one
        // timer per handle can still fire.
        CancelTimer(handle);
        m_flags.push_back(std::make_unique<EEventIsValidObject>(1));
        handle = m_flags.back().get();
        // A negative delay counts as zero. With now at 1000, a delay of 500 falls due at 1500 and
        // a delay of -5 at 1000.
        m_timers.push_back({id, now + static_cast<uint64_t>(ms < 0 ? 0 : ms), data, handle, priority});
    }
    void CancelTimer(EEventIsValidObject*& handle) override
    {
        // Only the flag is cleared. The entry and its data stay in m_timers until Advance reaches
        // the due time and drops them.
        if (handle != nullptr) handle->Set(0);
        handle = nullptr;
    }
    void PostSelfEvent(uint16_t kind, uint32_t value) override
    {
        // Queued instead of processed here, so the handler that posts the event finishes first.
        // Pump takes events in arrival order; the priority is passed on but does not reorder the
        // queue.
        m_queue.emplace_back(new EStateMachineEvent(kind, this, this, value, nullptr, 2));
    }
    void PostSelfEventWithData(uint16_t kind, EEventData* data, int32_t priority) override
    {
        m_queue.emplace_back(new EStateMachineEvent(kind, this, this, 0, data, priority));
    }
    // The narrowing loses nothing here: input is at most 65536 bytes, so at most 16383 records of
    // up to 16320 ms each, about 267 million ms, well under 32 bits.
    uint32_t GetElapsedMilliseconds() const override { return static_cast<uint32_t>(now); }
    // What the engine sends decodes, and encodes as the same bytes again.
    bool SendPacket(EOSPFMessage& message, const EmProto_EIPAddress&) override
    {
        EmProto_EBlob bytes;
        const unsigned written = message.Encode(bytes, 0);
        const std::string key = message.GetKey();
        fuzz_support::SameBytesAgain(fuzz_support::Written(bytes, written),
                                     [&key](const EmProto_EBlob& sent) -> std::optional<EmProto_EBlob> {
                                         auto m = EOSPFMessage::Create(EOSPFMessage::PeekType(sent, 0));
                                         if (!m) return std::nullopt;
                                         // The key goes in before Decode, because the new message
                                         // was created from its type alone.
                                         m->SetKey(key);
                                         if (m->Decode(sent, 0) == 0 || !m->IsValid()) return std::nullopt;
                                         EmProto_EBlob again;
                                         const unsigned n = m->Encode(again, 0);
                                         return fuzz_support::Written(again, n);
                                     });
        return true;
    }
    void Pump()
    {
        // A bounded number of events per step: a loop of events is a bug,
        // not a hang of the fuzzer.
        for (int i = 0; i < 10000 && !m_queue.empty(); ++i) {
            // Taken off the queue before processing, since the handler may append more events.
            // Anything left at the limit waits for the next Pump.
            std::unique_ptr<EStateMachineEvent> e = std::move(m_queue.front());
            m_queue.pop_front();
            ProcessEvent(*e);
        }
    }
    // Moves the clock forward by ms, firing due timers in time order. From 0 with ms 128, timers
    // due at 100 and 50 fire at 50 and then 100, and the clock ends at 128.
    void Advance(uint64_t ms)
    {
        const uint64_t end = now + ms;
        for (int fired = 0; fired < 1000; ++fired) {
            std::size_t best = m_timers.size();
            // The list is searched afresh each round because a handler may add or cancel timers.
            // The strict comparison lets the earlier scheduled of two equal due times go first.
            for (std::size_t i = 0; i < m_timers.size(); ++i) {
                if (m_timers[i].due <= end && (best == m_timers.size() || m_timers[i].due < m_timers[best].due)) {
                    best = i;
                }
            }
            if (best == m_timers.size()) break;
            // Copied and erased before the event runs: a handler that schedules a timer can
            // reallocate m_timers and invalidate references into it.
            Timer t = m_timers[best];
            m_timers.erase(m_timers.begin() + static_cast<long>(best));
            // A timer left over when the limit of 1000 was hit can be due before now; the clock
            // must not run backwards for it.
            if (t.due > now) now = t.due;
            if (!t.flag->IsValid()) {
                delete t.data;
                continue;
            }
            EStateMachineEvent e(EStateMachineEvent::kTimerExpired, this, this, t.id, t.data, t.priority);
            ProcessEvent(e);
            Pump();
        }
        now = end;
    }
    // Takes over the message, which the caller has released. The destination is always the
    // multicast group of all OSPF routers.
    void Receive(EOSPFMessage* message, const EmProto_EIPAddress& source)
    {
        EOSPFPacketRef ref;
        EmProto_EIPAddress destination;
        destination.FromString("224.0.0.5");
        EOSPFPacketRef::Create(ref, source, destination, nullptr, nullptr, message);
        EStateMachineEvent e(kReceivedPacket, this, this, 0, new EEventDataOSPF(ref, 0), 1);
        ProcessEvent(e);
        Pump();
    }
    void Begin()
    {
        EStateMachineEvent e(EStateMachineEvent::kStart, this, this, 0, nullptr, 0);
        ProcessEvent(e);
        Pump();
    }

    uint64_t now = 0;

private:
    struct Timer {
        uint32_t id;
        uint64_t due;
        EEventData* data;
        // Points into m_flags, which keeps each flag until the engine goes. Handles and entries
        // therefore stay valid after a cancel, a firing or growth of the vector.
        EEventIsValidObject* flag;
        int32_t priority;
    };
    std::deque<std::unique_ptr<EStateMachineEvent>> m_queue;
    std::vector<Timer> m_timers;
    std::vector<std::unique_ptr<EEventIsValidObject>> m_flags;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000) return 0;
    const uint8_t setup = data[0];
    Handler handler;
    EOSPFRouter router;
    EmProto_EBlob id;
    const unsigned char routerId[4] = {1, 1, 1, 1};
    id.Assign(routerId, 4);
    router.SetRouterId(id);
    // Set-up 5, for example, gives a point-to-point interface with learned LSAs discarded and the
    // helper on.
    router.SetDiscardLearnedLSAs((setup & 2) == 0);
    router.SetSupportForRFC3623((setup & 4) != 0);
    const uint32_t r = handler.server.AddRouter(router);
    auto* added = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(r));
    fuzz_support::Require(added != nullptr, "the router just added");
    EOSPFInterface iface;
    iface.SetEnabled(true);
    iface.SetNetworkType((setup & 1) != 0 ? ELSInterface::kNetworkPointToPoint : ELSInterface::kNetworkBroadcast);
    EmProto_EIPMaskedAddress address;
    address.FromString("10.0.0.1");
    address.SetPrefixLength(24);
    iface.SetIPAddressOnly(address);
    iface.SetPriority(1);
    const uint32_t i = added->AddInterface(iface);
    handler.server.SetEnableDRouter(true);
    // The path carries the ids r and i that the server and router returned. The engine is declared
    // after the handler it points to, so it is destroyed first.
    Engine engine(handler, EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, i}));
    engine.Begin();

    const char* sources[] = {"10.0.0.2", "10.0.0.3"};
    std::size_t p = 1;
    while (p + 4 <= size) {
        const uint8_t source = data[p];
        const uint64_t advance = static_cast<uint64_t>(data[p + 1]) * 64;
        const std::size_t length = static_cast<std::size_t>(data[p + 2]) << 8 | data[p + 3];
        p += 4;
        // p never exceeds size here, so the subtraction cannot wrap. A record longer than the
        // remaining input ends the loop.
        if (length > size - p) break;
        // Version 2, area 0, no authentication and a right checksum: what
        // the engine would refuse at once is not worth the fuzzer's time.
        std::vector<uint8_t> bytes(data + p, data + p + length);
        p += length;
        if (bytes.size() >= EOSPFMessage::kHeaderLength) {
            bytes[0] = EOSPFMessage::kVersion;
            std::memset(&bytes[8], 0, 4);
            // Clears the checksum and the authentication type together; the checksum field must be
            // zero before the sum is computed.
            std::memset(&bytes[12], 0, 4);
            const unsigned declared = static_cast<unsigned>(bytes[2]) << 8 | bytes[3];
            EmProto_EBlob raw;
            raw.Assign(bytes.data(), static_cast<unsigned>(bytes.size()));
            // The sum leaves out the eight authentication bytes at offset 16 and stops at the
            // shorter length: a header declaring 200 bytes in a 44-byte record is summed over 44.
            const int32_t c = EOSPFMessage::ComputeChecksum(raw, 16, 8, 0, std::min<unsigned>(declared, length));
            bytes[12] = static_cast<uint8_t>(c >> 8);
            bytes[13] = static_cast<uint8_t>(c);
        }
        fuzz_support::PoisonedBlob packet(bytes.data(), bytes.size());
        // Time passes even when the packet then fails to decode, so a junk record can still drive
        // timers.
        engine.Advance(advance);
        auto message = EOSPFMessage::Create(EOSPFMessage::PeekType(packet.Blob(), 0));
        if (!message || message->Decode(packet.Blob(), 0) == 0 || !message->IsValid()) continue;
        EmProto_EIPAddress from;
        from.FromString(sources[source & 1]);
        engine.Receive(message.release(), from);
    }
    // One more minute lets timers set by the last packets run out.
    engine.Advance(60000);
    return 0;
}
