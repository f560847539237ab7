// The route-range tracking records of the LSP assembly: which reachability
// CLVs carry the routes of a tracked range, and what one LSP send reports
// (the first routes of a range out, all of them out, withdrawals, and the
// ranges whose tracking completed).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eBlob.h"

struct EISISRangeTrackingEntry;

struct EISISRangeTrackingInfo {
    static constexpr uint8_t kTrackAdvertise = 0x01;
    static constexpr uint8_t kTrackWithdraw = 0x04;
    static constexpr uint8_t kCountdownQuiet = 0x08;
    static constexpr uint8_t kCountdownReported = 0x30;
    static constexpr uint8_t kCountdownMask = 0x38;
    static constexpr uint8_t kCompleteOnAdvertise = 0x40;
    static constexpr uint8_t kCompleteOnWithdraw = 0x80;

    EISISRangeTrackingInfo() = default;
    EISISRangeTrackingInfo(const EISISRangeTrackingInfo&) = delete;
    EISISRangeTrackingInfo& operator=(const EISISRangeTrackingInfo&) = delete;
    // The link-state database's route-range records extend it.
    virtual ~EISISRangeTrackingInfo();
    // An entry whose CLV left the LSPs is done once its LSP went out: it
    // leaves `entries` and is freed.
    virtual void RetireEntry(EISISRangeTrackingEntry* entry);

    std::string name;
    uint32_t totalRoutes = 0;
    uint32_t countedRoutes = 0;  // routes counted as sent so far
    // Routes of the range that found no room in the LSPs: never sent, so
    // the count of an addition stops short of them.
    uint32_t unplacedRoutes = 0;
    // Routes of a removal, withdrawal or readvertisement still to go out.
    uint32_t countdown = 0;
    std::list<EISISRangeTrackingEntry*> entries;  // owned
    uint32_t tag = 0;
    uint8_t options = 0;
};

// Links one reachability CLV (types 128, 130, 135, 236, 237) to its range.
struct EISISRangeTrackingEntry {
    static constexpr uint8_t kPending = 0x02;
    static constexpr uint8_t kRetire = 0x08;

    // The link-state database's route-range slices extend it.
    virtual ~EISISRangeTrackingEntry() = default;

    EISISRangeTrackingInfo* range = nullptr;
    uint32_t previousRoutes = 0;  // of this CLV, counted by an earlier send
    uint32_t routesInClv = 0;
    // Routes the change that linked the entry into an LSP's report list
    // took out or brought back; counted by that LSP's next send.
    int32_t entryCount = 0;
    uint8_t flags = 0;
};

// The tracking record of a whole LSP.
struct EISISLspTrackingInfo {
    static constexpr uint32_t kStateOneShot = 512;

    std::string name;
    uint32_t sendCount = 0;
    uint32_t targetCount = 0;
    uint32_t tag = 0;
    uint32_t state = 0;
};

// What one LSP send produced.
struct EISISTrackingReport {
    struct Completion {
        std::string name;
        uint32_t tag = 0;
        EISISRangeTrackingInfo* range = nullptr;  // none for a whole-LSP record
    };
    // {code, 3 zero bytes, 16-bit length of the name with its terminating
    // zero, 2 zero bytes, the name and its zero}
    void AddMessage(uint8_t code, const std::string& rangeName);
    void AddCompletion(const std::string& rangeName, uint32_t tag, EISISRangeTrackingInfo* range = nullptr);

    std::vector<EmProto_EBlob> messages;
    std::vector<Completion> completions;
    bool changed = false;
};

// The database's pending range records, sorted by name; owns them.
using EISISPendingRanges = std::vector<EISISRangeTrackingInfo*>;
