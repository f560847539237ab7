// The LSAs ospf6d reports of an emulated router's database, decoded: the
// classic LSAs of RFC 5340, the grace LSA (RFC 5187), the router-information
// LSA (RFC 7770) with its SID/Label Range TLVs (RFC 8665 3.2, RFC 8666), and
// the extended LSAs of RFC 8362 with their Prefix-SID and Adj-SID sub-TLVs
// (RFC 8666 6, 7). One EOSPF3LearnedLSAMessage is one of ospf6d's
// learned-LSA blocks: an 8-byte head (a word for the caller, the LSA count,
// the last-block flag), then whole LSAs.
//
// The records are flat: one EOSPF3LearnedRecord per LSA, by value, whose
// lists (links, attached routers, prefixes, grace TLVs, the advertising
// router's SRGB) are runs of the message's shared vectors, and whose
// addresses are kept beside them. An answer of
// many LSAs is decoded without an object per LSA; a caller that wants the
// LSA classes (EOSPF3RouterLSA ...) asks for a record's object.
//
// The decoder reads within the bytes it is given and writes nothing into
// them. Router-information LSAs make no record: their SRGBs go to the
// handler's registry, which keeps one a router (RFC 8665 3.2), through
// which SID indexes of the router's LSAs become labels; those of a block
// are offered before the block's other LSAs are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "eOSPF3LSA.h"

class EOSPF3ProtocolHandler;

// One prefix of a learned LSA (RFC 5340 A.4.1), as EOSPF3IPv6Prefix keeps
// it: the length capped at 128, the address bytes zero past the prefix.
struct EOSPF3LearnedPrefix {
    uint8_t address[16] = {};
    uint8_t length = 64;
    uint8_t options = 0;
    uint16_t metric = 0;
    uint32_t sidValue = 0;
    bool sidEnabled = false;
};

// One link description of a learned router LSA (RFC 5340 A.4.3) with its
// Adj-SID (RFC 8666 7).
struct EOSPF3LearnedLink {
    uint8_t linkType = 2;
    bool adjSidEnabled : 1 = false;
    bool adjSidFlagV : 1 = false;
    uint16_t metric = 0;
    uint32_t interfaceId = 0;
    uint32_t neighborInterfaceId = 0;
    uint32_t neighborRouterId = 0;
    uint32_t adjSidValue = 0;
};
static_assert(sizeof(EOSPF3LearnedLink) == 20);

// One learned LSA: its header, its list and the fields of its kind (the
// member of the union the kind names, each field at its class's default
// until read). 40 bytes: an answer of tens of thousands of LSAs is
// written once, as records this small.
struct EOSPF3LearnedRecord {
    // An address (external: forwarding; link: link-local) is kept in the
    // message's addresses; none is read as zeros.
    static constexpr uint32_t kNoAddress = UINT32_MAX;

    uint32_t linkStateId = 0;
    uint32_t advertisingRouter = 0;
    uint32_t sequenceNumber = 0;
    uint16_t age = 0;
    uint8_t kind = EOSPF3LSABase::kRouter;  // EOSPF3LSABase::Type
    uint8_t flags = 0;                      // router: its flags; external, NSSA: E, F and T
    // The record's run of links (router), attached routers (network),
    // prefixes (the prefix kinds: one for inter-area prefix and external)
    // or grace TLVs; an LSA's 16-bit length bounds its count.
    uint32_t first = 0;
    uint16_t count = 0;
    // AS-external: 1 router, 2 network, else 0; intra-area prefix: the low
    // 4 bits of the referenced LS type (1 until read).
    uint8_t referencedLsType = 0;
    uint8_t reserved = 0;

    struct Router {
        uint32_t options;  // 24 bits
        // The advertising router's SRGB when the LSA was decoded.
        uint32_t srgbFirst;
        uint32_t srgbCount;
    };
    struct Network {
        uint32_t options;
    };
    struct InterAreaPrefix {
        uint32_t metric;  // 24 bits, 1 until read
    };
    struct InterAreaRouter {
        uint32_t options;
        uint32_t metric;
        uint32_t destinationRouterId;
    };
    // AS-external and NSSA.
    struct External {
        uint32_t metric;
        uint32_t referencedLinkStateId;
        uint32_t routeTag;
        uint32_t forwardingAddress;  // in the message's addresses
    };
    struct Link {
        uint32_t options;
        uint32_t routerPriority;
        uint32_t linkLocalAddress;  // in the message's addresses
    };
    struct IntraAreaPrefix {
        uint32_t referencedLinkStateId;
        uint32_t referencedAdvertisingRouter;
    };
    union {
        uint32_t words[4] = {};  // a record no decoder filled
        Router router;
        Network network;
        InterAreaPrefix interAreaPrefix;
        InterAreaRouter interAreaRouter;
        External external;
        Link link;
        IntraAreaPrefix intraAreaPrefix;
    };
};
static_assert(sizeof(EOSPF3LearnedRecord) == 40);

// A record as an object of the LSA classes.
class EOSPF3LearnedLSA {
public:
    EOSPF3LearnedLSA() = default;
    EOSPF3LearnedLSA(const EOSPF3LearnedLSA& other);
    EOSPF3LearnedLSA& operator=(const EOSPF3LearnedLSA& other);
    EOSPF3LearnedLSA(EOSPF3LearnedLSA&&) = default;
    EOSPF3LearnedLSA& operator=(EOSPF3LearnedLSA&&) = default;
    ~EOSPF3LearnedLSA() = default;

    uint32_t sequenceNumber = 0;
    uint32_t age = 0;
    std::unique_ptr<EOSPF3LSABase> lsa;
};

// The lists a decoded answer keeps its records and their parts in.
struct EOSPF3LearnedLists {
    std::vector<EOSPF3LearnedRecord> records;
    std::vector<EOSPF3LearnedLink> links;
    std::vector<uint32_t> attachedRouters;
    std::vector<EOSPF3LearnedPrefix> prefixes;
    std::vector<EOSPF3GraceTLV> graceTlvs;
    std::vector<EOSPF3LabelRange> srgbs;
    struct Address16 {
        uint8_t bytes[16];
    };
    std::vector<Address16> addresses;

    // Swaps every list with `other`'s.
    void SwapLists(EOSPF3LearnedLists& other);
    // Empties every list, keeping its room.
    void ClearLists();
    // The bytes the lists have room for.
    std::size_t ListRoom() const;
};

class EOSPF3LearnedLSAMessage : public EOSPF3LearnedLists {
public:
    static constexpr std::size_t kHeadLength = 8;
    static constexpr std::size_t kLsaHeaderLength = 20;

    // A message starts with the emptied lists the last message its thread
    // dropped left behind, their room kept: an answer's arrays are large
    // enough that the allocator would hand them back to the kernel and
    // fault them in again for every answer.
    EOSPF3LearnedLSAMessage();
    ~EOSPF3LearnedLSAMessage();
    EOSPF3LearnedLSAMessage(const EOSPF3LearnedLSAMessage&) = default;
    EOSPF3LearnedLSAMessage& operator=(const EOSPF3LearnedLSAMessage&) = default;
    EOSPF3LearnedLSAMessage(EOSPF3LearnedLSAMessage&&) = default;
    EOSPF3LearnedLSAMessage& operator=(EOSPF3LearnedLSAMessage&&) = default;

    // Decodes one block of `length` bytes, appending to `records`: the
    // bytes consumed (the head and every LSA read), 0 for a block shorter
    // than its head.
    std::size_t Decode(const uint8_t* payload, std::size_t length);

    // The lists of a record.
    std::span<const EOSPF3LearnedLink> Links(const EOSPF3LearnedRecord& record) const
    {
        return Run(links, record);
    }
    std::span<const uint32_t> AttachedRouters(const EOSPF3LearnedRecord& record) const
    {
        return Run(attachedRouters, record);
    }
    std::span<const EOSPF3LearnedPrefix> Prefixes(const EOSPF3LearnedRecord& record) const
    {
        return Run(prefixes, record);
    }
    std::span<const EOSPF3GraceTLV> GraceTlvs(const EOSPF3LearnedRecord& record) const
    {
        return Run(graceTlvs, record);
    }
    // A router record's SRGB.
    std::span<const EOSPF3LabelRange> Srgb(const EOSPF3LearnedRecord& record) const
    {
        return std::span<const EOSPF3LabelRange>(srgbs).subspan(record.router.srgbFirst, record.router.srgbCount);
    }
    // The 16 bytes of an address of a record (EOSPF3LearnedRecord::
    // kNoAddress: zeros).
    const uint8_t* Address(uint32_t index) const
    {
        static constexpr uint8_t kZeros[16] = {};
        return index < addresses.size() ? addresses[index].bytes : kZeros;
    }
    // The record at `index` as an object of the LSA classes (null past the
    // end); every record, in order.
    EOSPF3LearnedLSA Object(std::size_t index) const;
    std::vector<EOSPF3LearnedLSA> Objects() const;

    bool lastChunk = false;
    uint32_t messageWord = 0;
    // Set by the caller before Decode: the SRGB registry. Without one no
    // range is kept and every index stays an index.
    EOSPF3ProtocolHandler* handler = nullptr;

private:
    template <class T>
    static std::span<const T> Run(const std::vector<T>& all, const EOSPF3LearnedRecord& record)
    {
        return std::span<const T>(all).subspan(record.first, record.count);
    }
};
