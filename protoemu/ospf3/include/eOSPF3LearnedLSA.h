// The LSAs ospf6d reports of an emulated router's database, decoded: the
// classic LSAs of RFC 5340, the grace LSA (RFC 5187), the router-information
// LSA (RFC 7770) with its SID/Label Range TLVs (RFC 8665 3.2, RFC 8666), and
// the extended LSAs of RFC 8362 with their Prefix-SID and Adj-SID sub-TLVs
// (RFC 8666 6, 7). One EOSPF3LearnedLSAMessage is one of ospf6d's
// learned-LSA blocks: an 8-byte head (a word for the caller, the LSA count,
// the last-block flag), then whole LSAs.
//
// The decoder reads within the bytes it is given and writes nothing into
// them. Router-information LSAs make no record: their SRGBs go to the
// handler's registry, through which SID indexes of later LSAs of the same
// advertising router become labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eOSPF3LSA.h"

class EOSPF3ProtocolHandler;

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
    std::unique_ptr<EOSPF3LSABase> lsa;  // null until decoded
};

class EOSPF3LearnedLSAMessage {
public:
    static constexpr std::size_t kHeadLength = 8;
    static constexpr std::size_t kLsaHeaderLength = 20;

    // Decodes one block of `length` bytes, appending to `records`: the
    // bytes consumed (the head and every LSA read), 0 for a block shorter
    // than its head.
    std::size_t Decode(const uint8_t* payload, std::size_t length);

    bool lastChunk = false;
    std::vector<EOSPF3LearnedLSA> records;
    uint32_t messageWord = 0;
    // Set by the caller before Decode: the SRGB registry. Without one no
    // range is kept and every index stays an index.
    EOSPF3ProtocolHandler* handler = nullptr;
};
