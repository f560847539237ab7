// EOSPFRouterOrigin: the originator of the LSAs that an emulated router
// advertises as a whole: its router LSA (RFC 2328 12.4.1), its traffic-
// engineering Router Address LSA (RFC 3630), its Router Information LSA
// (RFC 7770) and its Extended Prefix and Extended Link LSAs (RFC 7684).
//
// Every interface of the router has an engine of its own, with a database
// of its own, and each engine builds these LSAs for its interface's
// neighbours. They are one LSA each, not one per interface: the router LSA
// lists the links of every interface, and all interfaces must flood the
// same instance, or the router's neighbours hold rival instances of one LSA
// and the engines outbid each other's sequence numbers for ever (RFC 2328
// 13.4). So the engines of one router share this object: each engine tells
// it the links its own interface has now (only the engine knows its
// adjacencies), builds the LSA from them, and records the instance here,
// where the sequence number of every LSA goes on from the router's last
// instance, whichever engine made it. The other engines are then asked to
// take that instance; they flood it, they never rebuild it in answer.
//
// One router LSA exists per area (RFC 2328 12.4): instances are kept per
// area of the interface that originates them.
//
// Locks: one lock guards everything here; engines hold it across building
// and recording an instance (it may be taken again on the same thread).
// The members' notices are posted under it, so they must not take other
// locks than the event queue's; nothing here calls back into an engine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eOSPFLSA.h"

class EOSPFRouterOrigin {
public:
    using Link = EOSPFLSARouterInterfaceDescription;
    using Guard = std::unique_lock<std::recursive_mutex>;

    // The router-wide LSAs, in the order engines take them.
    enum Slot : int { kRouter = 0, kTERouter, kRouterInformation, kExtendedPrefix, kExtendedLink, kSlotCount };

    // The router's last instance of one LSA.
    struct Instance {
        std::unique_ptr<EOSPFLSABase> lsa;  // none: the router does not originate it now
        uint32_t sequence = 0;              // of the last instance, kept while there is none
        bool enabled = true;                // a router LSA that is built but not sent
        bool wrapping = false;              // past MaxSequenceNumber (RFC 2328 12.1.6)
        const void* by = nullptr;           // the member that recorded it
    };

    EOSPFRouterOrigin() = default;
    EOSPFRouterOrigin(const EOSPFRouterOrigin&) = delete;
    EOSPFRouterOrigin& operator=(const EOSPFRouterOrigin&) = delete;

    Guard Lock() { return Guard(m_lock); }

    // An engine of the router (`member` is its database) serving the
    // interface `interfaceId`. `changed` is called when another engine
    // recorded an instance; once, until the member calls Taken.
    void Join(const void* member, uint32_t interfaceId, std::function<void()> changed);
    // Its contributions go with it; its instances stay the router's.
    void Leave(const void* member);
    void Taken(const void* member);
    std::size_t GetMemberCount();

    // The links of an interface that an engine runs, as the engine last
    // told them; none when no engine of the router runs it.
    void SetOwnLinks(const void* member, uint32_t interfaceId, std::vector<Link> links);
    std::optional<std::vector<Link>> GetOwnLinks(uint32_t interfaceId);
    // The Extended Link TLVs (encoded) of an interface that an engine runs.
    void SetOwnExtendedLinks(const void* member, uint32_t interfaceId, EmProto_EBlob tlvs);
    std::optional<EmProto_EBlob> GetOwnExtendedLinks(uint32_t interfaceId);

    // The last instance in the area, or none before the first; valid while
    // the caller holds the lock.
    const Instance* Find(uint32_t area, Slot slot);
    // Records the instance of `member` and asks the other members to take
    // it.
    void Record(const void* member, uint32_t area, Slot slot, Instance instance);

private:
    struct Member {
        uint32_t interfaceId = 0;
        std::function<void()> changed;
        bool told = false;  // a notice is on its way
    };
    template <typename T>
    struct Contribution {
        const void* member = nullptr;
        T value;
    };

    std::recursive_mutex m_lock;  // guards every field below
    std::map<const void*, Member> m_members;
    std::map<uint32_t, Contribution<std::vector<Link>>> m_links;        // by interface
    std::map<uint32_t, Contribution<EmProto_EBlob>> m_extendedLinks;   // by interface
    std::map<std::pair<uint32_t, int>, Instance> m_instances;          // by area and slot
};
