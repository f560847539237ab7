// IS-IS received PDUs as shared immutable values: one block holds the PDU,
// its octets and its CLVs; the block goes with the last of them, whichever
// port or copy lets go last; what is made or grown after the decode is the
// heap's, and what we build ourselves never touches a block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eCountedPtr.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvSid.h"
#include "eISISLinkState.h"
#include "eISISPduArena.h"
#include "eThreadBlockCache.h"
#include "isisTestSupport.h"

namespace {

// An L2 LSP of `entries` type-135 entries, each with a prefix SID, and
// `neighbours` type-22 entries with TE sub-CLVs, with its checksum.
EISISLinkStateL2 BuiltLsp(unsigned entries, unsigned neighbours)
{
    EISISLinkStateL2 lsp = IsisTest::TestLsp();
    auto prefixes = std::make_unique<EISISClvExIPERI>();
    for (unsigned i = 0; i < entries; ++i) EXPECT_TRUE(prefixes->AddRoute(IsisTest::TestRoute(i, true)));
    lsp.AddClv(ShareClv(std::move(prefixes)));
    auto reach = std::make_unique<EISISClvExISReachability>();
    for (unsigned i = 0; i < neighbours; ++i) {
        EISISClvExISReachability::NeighborData e;
        e.neighborId = EIsisPseudonodeId(EIsisRouterId(0x19216800, static_cast<uint16_t>(i)), 0);
        e.metric = 10;
        auto metric = std::make_unique<ESubClvTEDefaultMetric>();
        metric->metric = 100;
        e.AddSubClv(std::move(metric));
        EXPECT_TRUE(reach->AddNeighbor(e));
    }
    lsp.AddClv(ShareClv(std::move(reach)));
    return lsp;
}

EmProto_EBlob Octets(EISISLinkStateL2& lsp)
{
    EmProto_EBlob bytes;
    bytes.SetCapacity(lsp.GetPduLength(), false);
    lsp.Encode(bytes, 0);
    return bytes;
}

// A received LSP as the receive path makes it: decoded, its octets kept,
// and shared by counted reference. With `dump`, its CLVs are decoded entry
// by entry, each sub-CLV an object in the block, as a described decode
// reads them; without, the reachability CLVs keep their entries' bytes.
EmProto_ECountedRef<EISISBaseLinkState> Received(const EmProto_EBlob& octets, bool dump = false)
{
    EPacketDumpNode node;
    std::unique_ptr<EISISMessage> pdu =
        EISISMessage::CreateFromBlob(octets, 0, EIsisRouterId(), dump ? &node : nullptr);
    auto* lsp = static_cast<EISISBaseLinkState*>(pdu.release());
    lsp->KeepReceivedOctets(octets.GetData(), octets.GetSize());
    return EmProto_ECountedRef<EISISBaseLinkState>(lsp);
}

TEST(IsisPduBlock, ADecodedLspAndAllItsObjectsLieInOneBlock)
{
    // Cases: CLVs of a few entries and CLVs full of entries, read in place
    // and entry by entry.
    for (unsigned entries : {1u, 6u, 14u}) for (bool dump : {false, true}) {
        SCOPED_TRACE(dump ? "entry by entry" : "in place");
        EISISLinkStateL2 built = BuiltLsp(entries, entries);
        const EmProto_EBlob octets = Octets(built);
        EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets, dump);
        ASSERT_NE(nullptr, lsp.Get());
        EISISPduArena* block = lsp->GetArena();
        ASSERT_NE(nullptr, block) << entries;
        // Read in place, the CLVs are made when first read: until then the
        // PDU alone holds the block.
        EXPECT_EQ(static_cast<int32_t>(dump ? 3 + 2 * entries : 1), block->GetHolds()) << entries;
        ASSERT_EQ(2u, lsp->GetClvs().size());
        // The PDU and its two CLVs, and read entry by entry one object per
        // sub-CLV; read in place no more.
        EXPECT_EQ(static_cast<int32_t>(3 + (dump ? 2 * entries : 0)), block->GetHolds()) << entries;
        for (const EISISClvPtr& clv : lsp->GetClvs()) EXPECT_EQ(block, clv->GetArena()) << entries;
        const auto& prefixes = static_cast<const EISISClvExIPERI&>(*lsp->GetClvs()[0]);
        EXPECT_EQ(!dump, prefixes.IsReadInPlace());
        EXPECT_EQ(!dump, static_cast<const EISISClvExISReachability&>(*lsp->GetClvs()[1]).IsReadInPlace());
        EISISClvExIPERI::RouteData route;
        ASSERT_TRUE(prefixes.GetRoute(0, route));
        // An entry read in place gives sub-CLVs of the reader's own.
        EXPECT_EQ(dump ? block : nullptr, route.GetSubClv(0)->GetArena());
        EXPECT_EQ(static_cast<int32_t>(3 + (dump ? 2 * entries : 0)), block->GetHolds()) << entries;
        // One allocation: the first chunk held it all, octets included.
        EXPECT_EQ(1u, block->GetChunkCount()) << entries;
        EXPECT_TRUE(block->Contains(lsp.Get()));
        EmProto_EBlob flooded;
        ASSERT_TRUE(lsp->WriteReceivedOctets(flooded));
        EXPECT_EQ(octets.GetSize(), flooded.GetSize());
        EXPECT_EQ(0, std::memcmp(octets.GetData() + 12, flooded.GetData() + 12, octets.GetSize() - 12)) << entries;
    }
}

// A full L2 LSP of the list CLVs without sub-CLVs: area, protocols, IS
// neighbours, narrow IP reachability and padding, or type-22 and type-135
// entries without sub-CLVs.
EISISLinkStateL2 BuiltListLsp(bool wide)
{
    EISISLinkStateL2 lsp = IsisTest::TestLsp(true);
    unsigned next = 0;
    for (unsigned clvs = 0; lsp.GetPduLength() + 257 <= 1492; ++clvs) {
        if (wide && clvs % 2 == 0) {
            auto clv = std::make_unique<EISISClvExIPERI>();
            while (clv->AddRoute(IsisTest::TestRoute(next, false))) ++next;
            lsp.AddClv(ShareClv(std::move(clv)));
        } else if (wide) {
            auto clv = std::make_unique<EISISClvExISReachability>();
            for (EISISClvExISReachability::NeighborData e;; ++next) {
                e.neighborId = EIsisPseudonodeId(EIsisRouterId(0x19216800, static_cast<uint16_t>(next)), 0);
                e.metric = 10;
                if (!clv->AddNeighbor(e)) break;
            }
            lsp.AddClv(ShareClv(std::move(clv)));
        } else if (clvs % 2 == 0) {
            auto clv = std::make_unique<EISISClvISNeighborLSP>();
            while (clv->AddNeighbor(EIsisPseudonodeId(EIsisRouterId(0x19216800, static_cast<uint16_t>(next)), 0), 10)) {
                ++next;
            }
            lsp.AddClv(ShareClv(std::move(clv)));
        } else {
            auto clv = std::make_unique<EISISClvIpIRI>();
            for (;; ++next) {
                EmProto_EIPAddress address;
                address.FromString("10.0.0.0");
                address.Increment(next, 24);
                if (!clv->AddAddress(address, 24, 10, 0, 0)) break;
            }
            lsp.AddClv(ShareClv(std::move(clv)));
        }
    }
    lsp.PadToLength(1492);
    return lsp;
}

TEST(IsisPduBlock, AFullLspOfListClvsWithItsOctetsAndEntriesLiesInOneBlock)
{
    for (bool wide : {false, true}) {
        EISISLinkStateL2 built = BuiltListLsp(wide);
        const EmProto_EBlob octets = Octets(built);
        EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets);
        ASSERT_NE(nullptr, lsp.Get());
        EISISPduArena* block = lsp->GetArena();
        ASSERT_NE(nullptr, block) << wide;
        EXPECT_EQ(1u, block->GetChunkCount()) << wide;
        // All but the padding, which a decode does not keep.
        ASSERT_LE(lsp->GetClvs().size(), built.GetClvs().size()) << wide;
        ASSERT_GE(lsp->GetClvs().size() + 1, built.GetClvs().size()) << wide;
        // Each CLV decodes to the bytes it came as.
        for (size_t i = 0; i < lsp->GetClvs().size(); ++i) {
            const EISISClvField& clv = *lsp->GetClvs()[i];
            EmProto_EBlob mine;
            EmProto_EBlob theirs;
            mine.SetCapacity(clv.GetTotalLength(), false);
            theirs.SetCapacity(clv.GetTotalLength(), false);
            clv.Encode(mine, 0);
            built.GetClvs()[i]->Encode(theirs, 0);
            ASSERT_EQ(theirs.GetSize(), mine.GetSize()) << wide << " " << i;
            EXPECT_EQ(0, std::memcmp(theirs.GetData(), mine.GetData(), mine.GetSize())) << wide << " " << i;
        }
    }
}

// The runs of the list CLVs lie in the block's one copy of the received
// octets: the LSP reads and encodes the same once the caller's bytes are
// overwritten and gone.
TEST(IsisPduBlock, TheRunsOfListClvsOutliveTheReceivedBytes)
{
    for (bool wide : {false, true}) {
        EISISLinkStateL2 built = BuiltListLsp(wide);
        EmProto_EBlob octets = Octets(built);
        std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(octets, 0, EIsisRouterId(), nullptr);
        ASSERT_NE(nullptr, pdu);
        std::vector<std::string> before;
        for (const EISISClvPtr& clv : pdu->GetClvs()) before.push_back(IsisTest::DescribeClv(*clv));
        std::memset(octets.GetData(), 0xA5, octets.GetSize());
        octets = EmProto_EBlob();
        ASSERT_EQ(before.size(), pdu->GetClvs().size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i], IsisTest::DescribeClv(*pdu->GetClvs()[i])) << wide << " " << i;
        }
        EXPECT_EQ(1u, pdu->GetArena()->GetChunkCount()) << wide;
    }
}

// A buffer lent to the decode that counts its holds.
class CountedOctets final : public EISISSharedOctets {
public:
    explicit CountedOctets(const EmProto_EBlob& octets) : bytes(octets) {}
    void Hold() override { ++holds; }
    void Drop() override { --holds; }
    EmProto_EBlob bytes;
    int holds = 0;
};

// An LSP decoded from octets lent in their buffer reads them there: its
// block holds the buffer (the LSP's own share of the octets adds no hold)
// until the last of the LSP and its CLVs is gone, reads and encodes as one
// decoded from a copy, and takes less room than that one by the octets.
TEST(IsisPduBlock, AnLspDecodedFromLentOctetsHoldsTheirBufferWhileAnyOfItLives)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        EISISLinkStateL2 built = BuiltListLsp(wide);
        CountedOctets lent(Octets(built));
        std::unique_ptr<EISISMessage> copied = EISISMessage::CreateFromBlob(lent.bytes, 0, EIsisRouterId(), nullptr);
        std::unique_ptr<EISISMessage> pdu =
            EISISMessage::CreateFromBlob(lent.bytes, 0, EIsisRouterId(), nullptr, &lent);
        ASSERT_NE(nullptr, copied);
        ASSERT_NE(nullptr, pdu);
        EXPECT_EQ(1, lent.holds);
        EXPECT_EQ(&lent, pdu->GetArena()->GetLender());
        EXPECT_EQ(nullptr, copied->GetArena()->GetLender());
        // Less by the CLV octets (those after the 27 of the header), but
        // for the block's rounding to 16.
        EXPECT_LE(pdu->GetArena()->GetReservedBytes() + lent.bytes.GetSize() - 27 - 16,
                  copied->GetArena()->GetReservedBytes());
        auto* lsp = static_cast<EISISBaseLinkState*>(pdu.get());
        lsp->ShareReceivedOctets(lent.bytes.GetData(), lent.bytes.GetSize(), lent);
        EXPECT_EQ(1, lent.holds);
        ASSERT_EQ(copied->GetClvs().size(), pdu->GetClvs().size());
        for (size_t i = 0; i < pdu->GetClvs().size(); ++i) {
            EXPECT_EQ(IsisTest::DescribeClv(*copied->GetClvs()[i]), IsisTest::DescribeClv(*pdu->GetClvs()[i])) << i;
        }
        // A CLV let out keeps the block, and so the buffer.
        EISISClvPtr kept = pdu->GetClvs().back();
        const std::string text = IsisTest::DescribeClv(*kept);
        pdu.reset();
        EXPECT_EQ(1, lent.holds);
        EXPECT_EQ(text, IsisTest::DescribeClv(*kept));
        kept.Release();
        EXPECT_EQ(0, lent.holds);
    }
}

// A decoded CLV's entries lie in its block; a copy made after the decode
// and grown owns heap entries, and the block goes whichever is let go
// first.
TEST(IsisPduBlock, ACopyOfADecodedListClvGrowsOnTheHeap)
{
    EISISLinkStateL2 built = BuiltListLsp(false);
    const EmProto_EBlob octets = Octets(built);
    EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets);
    ASSERT_NE(nullptr, lsp.Get());
    const auto* routes = dynamic_cast<const EISISClvIpIRI*>(lsp->GetClvs()[3].Get());
    ASSERT_NE(nullptr, routes);
    EISISClvIpIRI copy(*routes);
    EXPECT_FALSE(copy.IsInArena());
    const unsigned had = copy.GetCount();
    EmProto_EIPAddress address;
    address.FromString("10.9.9.0");
    // A full CLV refuses one more; after a removal it takes one again.
    EXPECT_FALSE(copy.AddAddress(address, 24, 10, 0, 0));
    std::unique_ptr<EISISClvField> first;
    std::unique_ptr<EISISClvField> rest;
    routes->Split(routes->GetLength() / 2, first, rest);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, rest);
    lsp = EmProto_ECountedRef<EISISBaseLinkState>();
    auto* half = static_cast<EISISClvIpIRI*>(first.get());
    EXPECT_TRUE(half->AddAddress(address, 24, 10, 0, 0));
    EXPECT_EQ(had, copy.GetCount());
    EXPECT_EQ(had, static_cast<EISISClvIpIRI*>(first.get())->GetCount() - 1 + static_cast<EISISClvIpIRI*>(rest.get())->GetCount());
}

// Full LSPs of type-22 entries with three TE sub-CLVs each and of type-135
// entries with a prefix SID each: the block sized by their octets holds
// every entry and sub-CLV in one chunk.
TEST(IsisPduBlock, FullReachabilityLspsLieInOneChunk)
{
    for (bool prefixes : {false, true}) {
        EISISLinkStateL2 built = IsisTest::FullReachabilityLsp(prefixes);
        const EmProto_EBlob octets = Octets(built);
        EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets);
        ASSERT_NE(nullptr, lsp.Get()) << prefixes;
        ASSERT_NE(nullptr, lsp->GetArena()) << prefixes;
        EXPECT_EQ(1u, lsp->GetArena()->GetChunkCount()) << prefixes;
        ASSERT_EQ(built.GetClvs().size(), lsp->GetClvs().size()) << prefixes;
    }
}

TEST(IsisPduBlock, TwoPortsShareOneReceivedLspAndTheLastToLetGoFreesIt)
{
    EISISLinkStateL2 built = BuiltLsp(14, 14);
    const EmProto_EBlob octets = Octets(built);
    // Each order of letting go: the receiver first, or the ports first; the
    // CLVs read in place and entry by entry.
    for (bool receiverFirst : {true, false}) for (bool dump : {false, true}) {
        EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets, dump);
        EmProto_ECountedRef<EISISBaseLinkState> ports[2] = {lsp, lsp};
        // A CLV one port keeps beyond the PDU keeps the block too.
        EISISClvPtr kept = lsp->GetClvs()[1];
        if (receiverFirst) lsp.Release();
        std::vector<std::thread> threads;
        bool same[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            threads.emplace_back([&, k] {
                for (int round = 0; round < 200; ++round) {
                    EmProto_ECountedRef<EISISBaseLinkState> queued = ports[k];
                    EmProto_EBlob out;
                    same[k] = queued->WriteReceivedOctets(out) && out.GetSize() == octets.GetSize();
                    EISISClvPtr clv = queued->GetClvs()[0];
                    same[k] = same[k] && static_cast<const EISISClvExIPERI&>(*clv).GetCount() == 14;
                }
                ports[k].Release();
            });
        }
        for (std::thread& t : threads) t.join();
        EXPECT_TRUE(same[0] && same[1]);
        lsp.Release();
        ASSERT_TRUE(kept);
        EXPECT_EQ(14u, static_cast<const EISISClvExISReachability&>(*kept).GetCount());
        // The kept CLV, and read entry by entry the sub-CLVs of its
        // entries.
        EXPECT_EQ(dump ? 15 : 1, kept->GetArena()->GetHolds());
        kept.Release();
    }
}

// The holds of a block's objects are counted by its filler and join the
// block's count when the decode ends; those given back while a PDU is
// destroyed go in one step after it. Either way the count stays exact: an
// object made and dropped inside the decode (a sub-CLV its class cannot
// read, replaced by the raw holder) leaves no hold behind, and a sub-CLV
// an entry copy keeps beyond its PDU and CLV keeps the block alone.
TEST(IsisPduBlock, HoldsMadeAndGivenBackInsideADecodeOrADestructionStayExact)
{
    EISISLinkStateL2 built = IsisTest::TestLsp();
    auto reach = std::make_unique<EISISClvExISReachability>();
    EISISClvExISReachability::NeighborData e;
    e.neighborId = EIsisPseudonodeId(EIsisRouterId(0x19216800, 7), 0);
    e.metric = 10;
    // A TE default metric of four value bytes instead of three.
    auto odd = std::make_unique<ESubClvUnknown>();
    odd->typeCode = static_cast<uint8_t>(EISISClvRows::IsReachSubCode<ESubClvTEDefaultMetric>());
    const unsigned char value[4] = {0, 0, 0, 100};
    odd->value.Assign(value, 4);
    e.AddSubClv(std::move(odd));
    auto metric = std::make_unique<ESubClvTEDefaultMetric>();
    metric->metric = 100;
    e.AddSubClv(std::move(metric));
    ASSERT_TRUE(reach->AddNeighbor(e));
    built.AddClv(ShareClv(std::move(reach)));
    const EmProto_EBlob octets = Octets(built);

    // Read in place, the entry's sub-CLVs are objects only in the copies a
    // getter hands out, which hold no block.
    {
        EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets);
        ASSERT_NE(nullptr, lsp.Get());
        EISISPduArena* block = lsp->GetArena();
        ASSERT_NE(nullptr, block);
        // The PDU, and once read its CLV.
        EXPECT_EQ(1, block->GetHolds());
        const auto& clv = static_cast<const EISISClvExISReachability&>(*lsp->GetClvs()[0]);
        EXPECT_EQ(2, block->GetHolds());
        EXPECT_TRUE(clv.IsReadInPlace());
        EISISClvExISReachability::NeighborData entry;
        ASSERT_TRUE(clv.GetNeighbor(0, entry));
        ASSERT_EQ(2u, entry.subClvs.size());
        EXPECT_NE(nullptr, dynamic_cast<const ESubClvUnknown*>(entry.GetSubClv(0)));
        EXPECT_EQ(100u, dynamic_cast<const ESubClvTEDefaultMetric&>(*entry.GetSubClv(1)).metric);
        EXPECT_EQ(nullptr, entry.GetSubClv(1)->GetArena());
        EXPECT_EQ(2, block->GetHolds());
        lsp.Release();
        entry.subClvs.erase(entry.subClvs.begin());
        EmProto_EBlob again;
        again.SetCapacity(entry.GetSubClv(0)->GetTotalLength(), false);
        EXPECT_EQ(5u, entry.GetSubClv(0)->Encode(again, 0));
    }

    // Entry by entry.
    EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets, true);
    ASSERT_NE(nullptr, lsp.Get());
    EISISPduArena* block = lsp->GetArena();
    ASSERT_NE(nullptr, block);
    // The PDU, its CLV and the entry's two sub-CLVs.
    EXPECT_EQ(4, block->GetHolds());
    const auto& clv = static_cast<const EISISClvExISReachability&>(*lsp->GetClvs()[0]);
    EISISClvExISReachability::NeighborData entry;
    ASSERT_TRUE(clv.GetNeighbor(0, entry));
    ASSERT_EQ(2u, entry.subClvs.size());
    EXPECT_NE(nullptr, dynamic_cast<const ESubClvUnknown*>(entry.GetSubClv(0)));
    EXPECT_EQ(100u, dynamic_cast<const ESubClvTEDefaultMetric&>(*entry.GetSubClv(1)).metric);
    EXPECT_EQ(block, entry.GetSubClv(1)->GetArena());
    lsp.Release();
    EXPECT_EQ(2, block->GetHolds());
    entry.subClvs.erase(entry.subClvs.begin());
    EXPECT_EQ(1, block->GetHolds());
    EmProto_EBlob again;
    again.SetCapacity(entry.GetSubClv(0)->GetTotalLength(), false);
    EXPECT_EQ(5u, entry.GetSubClv(0)->Encode(again, 0));
}

TEST(IsisPduBlock, WhatChangesAfterTheDecodeLivesOnTheHeap)
{
    EISISLinkStateL2 built = BuiltLsp(6, 6);
    const EmProto_EBlob octets = Octets(built);
    EmProto_ECountedRef<EISISBaseLinkState> lsp = Received(octets);
    EISISPduArena* block = lsp->GetArena();
    ASSERT_NE(nullptr, block);
    // A copy of the received PDU and a clone of its CLV own their memory.
    EISISLinkStateL2 copy(static_cast<const EISISLinkStateL2&>(*lsp));
    EXPECT_FALSE(copy.IsInArena());
    std::unique_ptr<EISISClvField> clone = lsp->GetClvs()[0]->Clone();
    EXPECT_FALSE(clone->IsInArena());
    auto* routes = static_cast<EISISClvExIPERI*>(clone.get());
    EISISClvExIPERI::RouteData route;
    ASSERT_TRUE(routes->GetRoute(0, route));
    // Growing the received PDU's CLV array and an entry's sub-CLV list
    // after the decode takes heap memory and leaves the block's alone.
    for (int i = 0; i < 40; ++i) lsp->AddClv(ShareClv(std::make_unique<EISISClvPadding>()));
    EXPECT_FALSE(block->Contains(lsp->GetClvs().back().Get()));
    for (int i = 0; i < 8; ++i) route.AddSubClv(std::make_unique<EISISSubClvPrefixIPv4Sid>());
    EXPECT_FALSE(block->Contains(route.GetSubClv(1)));
    lsp.Release();
    // The copy's CLVs are clones of their own, readable after the PDU went.
    ASSERT_EQ(2u, copy.GetClvs().size());
    EXPECT_FALSE(copy.GetClvs()[0]->IsInArena());
    EXPECT_EQ(6u, static_cast<const EISISClvExIPERI&>(*copy.GetClvs()[0]).GetCount());
}

TEST(IsisPduBlock, PdusWeBuildNeverTouchABlock)
{
    EISISLinkStateL2 built = BuiltLsp(3, 3);
    EXPECT_EQ(nullptr, EISISPduArena::Current());
    EXPECT_FALSE(built.IsInArena());
    for (const EISISClvPtr& clv : built.GetClvs()) EXPECT_FALSE(clv->IsInArena());
    auto made = std::make_unique<EISISLinkStateL1>();
    EXPECT_FALSE(made->IsInArena());
}

}  // namespace

// A thread that frees a block and opens one of about its size gets the same
// memory back (its whole room), one far smaller or larger gets its own (the
// freed one is still kept then, so the two differ); with the address
// sanitizer watching, every block is the heap's, held apart while freed.
TEST(IsisPduBlock, AFreedBlockServesTheNextOfAboutItsSize)
{
    constexpr bool kKept = EmProto_eHal::kThreadBlockCacheKeeps;
    struct ReuseCase {
        const char* name;
        size_t first;
        size_t second;
        bool same;
    };
    const ReuseCase cases[] = {
        {"the same room", 2000, 2000, kKept},
        {"a little less", 2000, 1800, kKept},
        {"far less", 8000, 300, false},
        {"more", 2000, 2100, false},
    };
    for (const ReuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The thread's kept block is this case's first one.
        std::thread([&c] {
            EISISPduArena* first = EISISPduArena::Open(c.first);
            const void* memory = first;
            const size_t reserved = first->GetReservedBytes();
            first->Drop();
            EISISPduArena* second = EISISPduArena::Open(c.second);
            EXPECT_EQ(c.same, static_cast<const void*>(second) == memory);
            if (c.same) {
                EXPECT_EQ(reserved, second->GetReservedBytes());
            }
            EXPECT_GE(second->GetReservedBytes(), c.second);
            // The room of the block reused is whole again.
            void* p = second->Allocate(c.second, 1);
            EXPECT_TRUE(second->Contains(p));
            EXPECT_EQ(1u, second->GetChunkCount());
            second->Drop();
        }).join();
    }
}
