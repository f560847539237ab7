// EIsisPcepReport: one PCEP report of the link-state database (NSM type
// 81) as it is filled: a 4096-byte buffer whose first 8 bytes the handler
// fills (the NSM header), a 19-byte body header, then records, never split
// across messages; and the writers of its Prefix-SID and Adjacency-SID
// records (RFC 8667), integers in host order. The database decides what
// goes in and sends it.
//
// Threads: the thread that fills the report, which owns it; no lock.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class EmProto_EIPAddress;

struct EIsisPcepReport {
    static constexpr uint32_t kHeader = 19;
    // The largest message the NSM channel takes.
    static constexpr uint32_t kMaxMessage = 4095;
    using Srgb = std::vector<std::pair<uint32_t, uint32_t>>;  // {first label, size}

    uint8_t buffer[4096] = {};
    uint32_t length = 0;
    bool configured = false;
    bool withdraw = false;
    uint32_t threadIndex = 0;

    // An empty report: the body header of the kind (configured or learned,
    // announce or withdraw) and circuit `ifIndex`, no record.
    void Start(uint32_t ifIndex);
    // True when it holds a record beyond its body header.
    bool HasRecords() const { return length > kHeader; }
    // Writes the body length into its header; the bytes to send after the
    // NSM header.
    int Seal();
    // A group of `size` more bytes stays within one message.
    bool Fits(uint32_t size) const { return length + size <= kMaxMessage; }
    // Appends a group that fits.
    void Append(const std::vector<uint8_t>& group);

    // A Prefix-SID record (16 bytes, 28 with an IPv6 prefix) and an
    // Adjacency-SID record (7, 12 or 16 bytes).
    static void WritePrefixSidRecord(std::vector<uint8_t>& group, uint32_t sid, uint32_t label,
                                     const EmProto_EIPAddress& prefix);
    static void WriteAdjSidRecord(std::vector<uint8_t>& group, uint32_t sid, const uint8_t* local,
                                  const uint8_t* neighbor);
    // The label of a configured SID: itself with V, else its index in the
    // SRGB ranges (in order; itself beyond them).
    static uint32_t ConfiguredSidLabel(uint32_t sid, bool vFlag, const Srgb& srgb);
};
