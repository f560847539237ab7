// Route-range tracking through LSP sends: the messages and completions one
// send reports, and the records it settles.
#include <gtest/gtest.h>

#include "eISISLinkState.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {

std::vector<uint8_t> Codes(const EISISTrackingReport& report)
{
    std::vector<uint8_t> codes;
    for (const EmProto_EBlob& m : report.messages) codes.push_back(m.GetData()[0]);
    return codes;
}

// A range counting its routes as they go out, answered with `tag`.
void Counting(EISISRangeTrackingInfo& range, const char* name, uint32_t total, uint32_t tag)
{
    range.name = name;
    range.totalRoutes = total;
    range.tag = tag;
    range.options = EISISRangeTrackingInfo::kTrackAdvertise | EISISRangeTrackingInfo::kCompleteOnAdvertise;
}

// An LSP whose one narrow reachability CLV carries `routes` routes of the
// range.
std::unique_ptr<EISISLinkStateL1> LspWithRoutes(EISISRangeTrackingEntry& entry, unsigned routes)
{
    auto lsp = std::make_unique<EISISLinkStateL1>();
    auto iri = std::make_unique<EISISClvIpIRI>();
    EmProto_EIPAddress a;
    a.FromString("10.0.0.0");
    for (unsigned i = 0; i < routes; ++i) iri->AddAddress(a, static_cast<uint8_t>(8 + i), 1, 0, 0);
    iri->trackingEntry = &entry;
    entry.routesInClv = routes;
    lsp->AddClv(ShareClv(std::move(iri)));
    return lsp;
}

std::vector<uint8_t> Send(EISISBaseLinkState& lsp, EISISTrackingReport& report, EISISPendingRanges* pending = nullptr)
{
    EISISPendingRanges none;
    lsp.ReportTracking(pending != nullptr ? *pending : none, report);
    EmProto_EBlob out = Room(lsp.GetPduLength());
    lsp.EncodeWithTracking(out, 0, &report);
    return Codes(report);
}

}  // namespace

TEST(ISISLspTracking, FirstAndLastRoutesOfARangeGoOut)
{
    EISISRangeTrackingInfo range;
    Counting(range, "r1", 2, 7);
    EISISRangeTrackingEntry entry;
    entry.range = &range;
    auto made = LspWithRoutes(entry, 2);
    EISISLinkStateL1& lsp = *made;

    EmProto_EBlob out = Room(lsp.GetPduLength());
    lsp.EncodeWithTracking(out, 0, nullptr);
    EXPECT_EQ(0u, range.countedRoutes);
    EXPECT_EQ(0x41, range.options);

    EISISTrackingReport report;
    EmProto_EBlob again = Room(lsp.GetPduLength());
    EXPECT_EQ(lsp.GetPduLength(), lsp.EncodeWithTracking(again, 0, &report));
    EXPECT_EQ(Hex(out).substr(30), Hex(again).substr(30));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), Codes(report));
    EXPECT_EQ("01 00 00 00 00 03 00 00 72 31 00", Hex(report.messages[0]));
    ASSERT_EQ(1u, report.completions.size());
    EXPECT_EQ("r1", report.completions[0].name);
    EXPECT_EQ(7u, report.completions[0].tag);
    EXPECT_EQ(0, range.options);
    EXPECT_EQ(0u, range.countedRoutes);
    EXPECT_TRUE(report.changed);
}

TEST(ISISLspTracking, OneShotRecordIsFreedByItsLastHolder)
{
    EISISLinkStateL2 lsp;
    auto record = std::make_unique<EISISLspTrackingInfo>();
    record->name = "lsp";
    record->targetCount = 1;
    record->state = EISISLspTrackingInfo::kStateOneShot;
    lsp.SetOwnTracking(ECountedPtr<EISISLspTrackingInfo>(record.release()));
    EISISLinkStateL2 copy(lsp);
    EXPECT_EQ(2, lsp.GetOwnTracking().GetCount());

    EISISTrackingReport report;
    EmProto_EBlob out = Room(lsp.GetPduLength());
    lsp.EncodeWithTracking(out, 0, &report);
    ASSERT_EQ(1u, report.completions.size());
    EXPECT_FALSE(lsp.GetOwnTracking());
    // The copy still holds the record: the send did not free it under it.
    ASSERT_TRUE(copy.GetOwnTracking());
    EXPECT_EQ(1, copy.GetOwnTracking().GetCount());
    EXPECT_EQ("lsp", copy.GetOwnTracking()->name);
}

TEST(ISISLspTracking, WithdrawalSettlesAndRetiresTheRange)
{
    auto* range = new EISISRangeTrackingInfo;
    range->name = "w";
    range->totalRoutes = 5;
    range->countdown = 5;
    range->options = EISISRangeTrackingInfo::kTrackWithdraw | EISISRangeTrackingInfo::kCompleteOnWithdraw;
    auto* entry = new EISISRangeTrackingEntry;
    entry->range = range;
    entry->entryCount = 5;
    entry->flags = EISISRangeTrackingEntry::kRetire | EISISRangeTrackingEntry::kPending;
    range->entries.push_back(entry);
    auto* other = new EISISRangeTrackingInfo;
    other->name = "x";
    EISISPendingRanges pending = {range, other};

    EISISLinkStateL1 lsp;
    lsp.AddTrackingEntry(entry);
    EISISTrackingReport report;
    lsp.ReportTracking(pending, report);
    EXPECT_EQ((std::vector<uint8_t>{3, 4}), Codes(report));
    EXPECT_EQ(1u, report.completions.size());
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ(other, pending[0]);
    EXPECT_TRUE(lsp.GetTrackingEntries().empty());
    delete other;
}

TEST(ISISLspTracking, ARangeOverTwoLspsCompletesAfterBothAndOnce)
{
    EISISRangeTrackingInfo range;
    Counting(range, "r2", 5, 9);
    EISISRangeTrackingEntry first, second;
    first.range = second.range = &range;
    auto a = LspWithRoutes(first, 3);
    auto b = LspWithRoutes(second, 2);

    EISISTrackingReport one;
    EXPECT_EQ((std::vector<uint8_t>{1}), Send(*a, one));
    EXPECT_TRUE(one.completions.empty());
    // The first LSP again (another circuit, a retransmission) adds nothing.
    EISISTrackingReport again;
    EXPECT_TRUE(Send(*a, again).empty());
    EXPECT_TRUE(again.completions.empty());
    EXPECT_EQ(3u, range.countedRoutes);
    EISISTrackingReport two;
    EXPECT_EQ((std::vector<uint8_t>{2}), Send(*b, two));
    ASSERT_EQ(1u, two.completions.size());
    EXPECT_EQ(9u, two.completions[0].tag);
    EXPECT_EQ(&range, two.completions[0].range);
    EXPECT_EQ(0, range.options);
    EISISTrackingReport later;
    Send(*b, later);
    Send(*a, later);
    EXPECT_TRUE(later.completions.empty()) << "answered once";
    EXPECT_FALSE(later.changed);
}

TEST(ISISLspTracking, ReportListsCountTheirRoutesDown)
{
    struct Case {
        const char* name;
        uint8_t options;
        std::vector<uint8_t> firstCodes, lastCodes;
        bool completes;
    } cases[] = {
        {"tracked removal, reported", 0x84, {3}, {4}, true},
        {"tracked removal", 0x04, {3}, {4}, false},
        {"untracked removal, reported", 0x80, {}, {}, true},
        {"withdrawal, reported", 0x10, {}, {}, true},
        {"readvertisement, reported", 0x20, {}, {}, true},
        {"withdrawal, quiet", 0x08, {}, {}, false},
        {"quiet withdrawal then reported readvertisement", 0x28, {}, {}, true},
    };
    for (const Case& c : cases) {
        EISISRangeTrackingInfo range;
        range.name = "d";
        range.tag = 4;
        range.options = c.options;
        range.countdown = 7;
        EISISRangeTrackingEntry first, second;
        first.range = second.range = &range;
        first.entryCount = 4;
        second.entryCount = 3;
        first.flags = second.flags = EISISRangeTrackingEntry::kPending;
        EISISLinkStateL1 a, b;
        a.AddTrackingEntry(&first);
        b.AddTrackingEntry(&second);
        EISISTrackingReport one;
        EXPECT_EQ(c.firstCodes, Send(a, one)) << c.name;
        EXPECT_TRUE(one.completions.empty()) << c.name;
        EXPECT_EQ(3u, range.countdown) << c.name;
        EXPECT_EQ(0, first.flags) << c.name;
        EXPECT_TRUE(a.GetTrackingEntries().empty()) << c.name;
        EISISTrackingReport two;
        EXPECT_EQ(c.lastCodes, Send(b, two)) << c.name;
        EXPECT_EQ(c.completes ? 1u : 0u, two.completions.size()) << c.name;
        EXPECT_EQ(0u, range.countdown) << c.name;
        EXPECT_EQ(0, range.options & 0xB8) << c.name << ": the count's bits are cleared";
        EISISTrackingReport three;
        Send(b, three);
        EXPECT_TRUE(three.completions.empty()) << c.name;
    }
}

namespace {

// A range that counts its retired entries.
struct CountingRange : EISISRangeTrackingInfo {
    void RetireEntry(EISISRangeTrackingEntry* entry) override
    {
        ++retired;
        delete entry;
    }
    int retired = 0;
};

}  // namespace

TEST(ISISLspTracking, RetiredEntriesAreHandedToTheirRange)
{
    CountingRange range;
    range.options = EISISRangeTrackingInfo::kCountdownQuiet;
    range.countdown = 2;
    auto* gone = new EISISRangeTrackingEntry;
    gone->range = &range;
    gone->entryCount = 2;
    gone->flags = EISISRangeTrackingEntry::kPending | EISISRangeTrackingEntry::kRetire;
    EISISRangeTrackingEntry stays;
    stays.range = &range;
    EISISLinkStateL2 lsp;
    lsp.AddTrackingEntry(gone);
    lsp.AddTrackingEntry(&stays);
    EISISTrackingReport report;
    EISISPendingRanges pending;
    lsp.ReportTracking(pending, report);
    EXPECT_EQ(1, range.retired);
    EXPECT_TRUE(report.completions.empty());
}
