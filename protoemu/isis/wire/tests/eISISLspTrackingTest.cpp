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

}  // namespace

TEST(ISISLspTracking, FirstAndLastRoutesOfARangeGoOut)
{
    EISISRangeTrackingInfo range;
    range.name = "r1";
    range.totalRoutes = 2;
    range.tag = 7;
    range.options = EISISRangeTrackingInfo::kTrackAdvertise | EISISRangeTrackingInfo::kCompleteOnAdvertise;
    EISISRangeTrackingEntry entry;
    entry.range = &range;
    entry.routesInClv = 2;

    EISISLinkStateL1 lsp;
    auto iri = std::make_unique<EISISClvIpIRI>();
    EmProto_EIPAddress a;
    a.FromString("10.0.0.0");
    iri->AddAddress(a, 8, 1, 0, 0);
    iri->AddAddress(a, 16, 1, 0, 0);
    iri->trackingEntry = &entry;
    lsp.AddClv(ShareClv(std::move(iri)));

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
