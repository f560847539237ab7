// Flooding on one circuit: which LSPs SetSRM flags, the transmit timer's
// bursts, retransmit hold, point-to-point resends and rate limit on the
// manual clock; CSNPs split over the database, PSNPs from the SSN flags;
// what received LSPs, CSNPs and PSNPs hand the database; and a second
// decoder reading the LSPs and SNPs we send.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "isisTestSupport.h"
#include "eISISSequence.h"
#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"

namespace isisflooding_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

const std::vector<unsigned char> kFloodSystemId = {0x19, 0x21, 0x68, 0x00, 0x61, 0x01};
const EIsisRouterId kFloodId(0x19216800, 0x6101);
const EIsisRouterId kPeerSystem(0x19216800, 0x6199);
const EIsisRouterId kPeerMac(0x02000000, 0x6199);
const char* kFloodMac = "02:00:00:00:61:01";

// A database that records what its engine hands over.
class RecordingDb : public Harness {
public:
    using Harness::Harness;
    struct Csnp {
        EIsisLspId start;
        EIsisLspId end;
        std::vector<SnpEntry> entries;
    };
    void ReceiveLSP(EISISStateMachine&, EIsisLSP& received, bool mgroupPdu) override
    {
        lsps.push_back(received);
        mgroups.push_back(mgroupPdu);
    }
    void ProcessCsnpEntries(EISISStateMachine&, const EIsisLspId& start, const EIsisLspId& end,
                            const std::vector<SnpEntry>& entries, bool) override
    {
        csnps.push_back({start, end, entries});
    }
    void ProcessPsnpEntries(EISISStateMachine&, const std::vector<SnpEntry>& entries, bool) override
    {
        psnps.push_back(entries);
    }
    std::vector<EIsisLSP> lsps;
    std::vector<bool> mgroups;
    std::vector<Csnp> csnps;
    std::vector<std::vector<SnpEntry>> psnps;
};

EIsisLspId Id(uint16_t low, uint8_t pseudonode = 0, uint8_t fragment = 0)
{
    return EIsisLspId(EIsisRouterId(0x0A000000, low), pseudonode, fragment);
}

// A stored LSP of `id` as the database keeps it (encoded).
EIsisLSP Stored(const EIsisLspId& id, uint32_t sequence = 5, uint16_t lifetime = 1200)
{
    auto* pdu = new EISISLinkStateL1();
    pdu->SetLspId(id);
    pdu->SetSequenceNumber(sequence);
    pdu->SetChecksum(lifetime == 0 ? 0 : 0x4321);
    pdu->SetRemainingLifetime(lifetime);
    EIsisLSP lsp(pdu);
    lsp.encoded = true;
    return lsp;
}

std::vector<EIsisLspId> Order(const LspFlagSet& set)
{
    std::vector<EIsisLspId> ids;
    set.ForEach([&](const EIsisLSP& e) { ids.push_back(e.GetLspId()); });
    return ids;
}

std::vector<EIsisLspId> SentLspIds(size_t from = 0)
{
    std::vector<EIsisLspId> ids;
    const auto frames = SentFrames();
    for (size_t i = from; i < frames.size(); ++i) {
        auto pdu = EISISMessage::CreateFromBlob(frames[i].bytes, 0, EIsisRouterId(), nullptr);
        if (auto* lsp = dynamic_cast<EISISBaseLinkState*>(pdu.get())) ids.push_back(lsp->GetLspId());
    }
    return ids;
}

struct Flooding : testing::Test {
    EmProto_Clock::ScopedManualClock clock{700000};
    EngineLab lab;
    RecordingDb* db = nullptr;

    EISISStateMachine& Make(int level = 1)
    {
        EISISRouter& r = lab.port.AddRouter(kFloodSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        r.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, kFloodMac, "10.0.0.1", "item");
        auto recording = std::make_unique<RecordingDb>(lab.handler, lab.port, &lab.trace, 1, level, &lab.protocolStats);
        db = recording.get();
        lab.lsdb = std::move(recording);
        lab.engine.reset(new EISISStateMachine(&lab.port.port, db, EmProto_EComponentId(IsisPort::LsdbPath(1, level)),
                                               level));
        db->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(lab.engine));
        lab.LinkUp("wire0", kFloodMac);
        EISISStateMachine& e = *lab.engine;
        e.lspsPerBurst = 10;
        e.burstGap = 33;
        e.lspRetransmitInterval = 5000;
        e.psnpInterval = 2000;
        return e;
    }
    void AddPeer(EISISStateMachine& e)
    {
        auto* n = new UpNeighbour(&e);
        n->SetNeighbor(kPeerSystem, kPeerMac, 30, 64);
        e.AddNeighbour(n);
        e.sendCsnpOnTimer = true;
    }
    // Stores and flags LSPs of these ids (learned ones flood with
    // floodOwnLspsOnly off).
    void StoreAndFlag(EISISStateMachine& e, const std::vector<EIsisLspId>& ids)
    {
        db->floodOwnLspsOnly = false;
        for (const EIsisLspId& id : ids) {
            EIsisLSP lsp = Stored(id);
            db->InsertLsp(lsp, false);
            e.SetSRM(lsp, false);
        }
    }
    int SrmTimers() const
    {
        return static_cast<int>(std::count_if(db->timers.begin(), db->timers.end(), [](const Harness::Timer& t) {
            return t.kind == EISISStateMachine::kSrmTimer;
        }));
    }
};

// --- SetSRM -----------------------------------------------------------------------------------

TEST_F(Flooding, SetSrmFlagsOnlyWhatTheCircuitMaySend)
{
    EISISStateMachine& e = Make();
    struct Case {
        const char* name;
        bool floodOwnOnly;
        bool own;          // an LSP of the router's own system
        uint8_t fragment;  // of the own LSP
        bool restarting;   // graceful restart mode 1, not synchronised
        uint8_t sharedFlag;
        bool placeholder;
        bool headersOnly;
        bool flagged;
    } cases[] = {
        {"learned, own only", true, false, 0, false, 0, false, false, false},
        {"learned, all", false, false, 0, false, 0, false, false, true},
        {"own, own only", true, true, 1, false, 0, false, false, true},
        {"placeholder", false, false, 0, false, 0, true, false, false},
        {"header-only copy", false, false, 0, false, 0, false, true, false},
        {"restart, own zeroth, shared", true, true, 0, true, 1, false, false, false},
        {"restart, own fragment 1, shared", true, true, 1, true, 1, false, false, true},
        {"restart, own fragment 1, not shared", true, true, 1, true, 0, false, false, false},
        {"restart, learned", true, false, 0, true, 0, false, false, true},
    };
    // A system the router's configuration names but does not originate now
    // (a disabled node): the purge of its LSP is the router's own to send.
    db->ReadConfiguredSystems();
    db->configuredSystems.insert(Id(8).GetSystemId());
    db->floodOwnLspsOnly = true;
    EIsisLSP disabled = Stored(Id(8), 3, 0);
    e.SetSRM(disabled, false);
    EXPECT_TRUE(e.srmLsps.Contains(disabled)) << "a configured system's purge";
    for (const Case& c : cases) {
        e.srmLsps.Clear();
        db->floodOwnLspsOnly = c.floodOwnOnly;
        db->sharedFlag = c.sharedFlag;
        e.grEnabled = c.restarting;
        e.grMode = c.restarting ? 1 : 0;
        db->lsdbSynchronized = !c.restarting;
        EIsisLSP lsp = Stored(c.own ? EIsisLspId(kFloodId, 0, c.fragment) : Id(7));
        lsp.placeholder = c.placeholder;
        lsp.headersOnly = c.headersOnly;
        if (c.own) {
            ASSERT_TRUE(db->HasLsp(lsp.GetLspId(), false)) << "the router originates its zeroth LSP";
        }
        e.SetSRM(lsp, false);
        EXPECT_EQ(c.flagged, e.srmLsps.Contains(lsp)) << c.name;
    }
}

TEST_F(Flooding, AnLspFlaggedTwiceKeepsItsPlaceAndOneTimerRuns)
{
    EISISStateMachine& e = Make();
    db->floodOwnLspsOnly = false;
    EIsisLSP a = Stored(Id(3));
    EIsisLSP b = Stored(Id(1));
    e.SetSRM(a, false);
    e.SetSRM(b, false);
    EIsisLSP newer = Stored(Id(3), 9);
    e.SetSRM(newer, false);
    EXPECT_EQ((std::vector<EIsisLspId>{Id(3), Id(1)}), Order(e.srmLsps));
    EXPECT_EQ(1, lab.trace.Count("Re-set SRM Flag for Lsp 0A 00 00 00 00 03 00 00 \n"));
    EXPECT_EQ(1, lab.trace.Count("SRM Timer will be scheduled for LSPs.\n"));
    ASSERT_EQ(1, SrmTimers());
    const Harness::Timer* timer = db->Armed(EISISStateMachine::kSrmTimer);
    EXPECT_GE(timer->ms, 1);
    EXPECT_LE(timer->ms, 5000);

    e.ClearSRM(b, false);
    e.ClearSRM(b, false);
    EXPECT_EQ(1, lab.trace.Count("Clear SRM Flag for Lsp 0A 00 00 00 00 01 00 00 \n"));
    EXPECT_EQ(1, lab.trace.Count("Re-clear SRM Flag for Lsp 0A 00 00 00 00 01 00 00 \n"));
    e.SetSSN(a, true);
    e.SetSSN(a, true);
    EXPECT_EQ(1u, e.ssnMgroupPdus.GetSize());
    EXPECT_EQ(1, lab.trace.Count("Re-set SSN Flag for MGROUP0A 00 00 00 00 03 00 00 \n"));
    EXPECT_TRUE(e.psnpMgroupTimerArmed);
    EXPECT_FALSE(e.psnpTimerArmed);
}

// --- the transmit timer -------------------------------------------------------------------------

TEST_F(Flooding, WithoutNeighboursTheTimerWaitsAndKeepsTheFlags)
{
    EISISStateMachine& e = Make();
    StoreAndFlag(e, {Id(1), Id(2)});
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
        const Harness::Timer* again = db->Armed(EISISStateMachine::kSrmTimer);
        ASSERT_NE(nullptr, again);
        EXPECT_GE(again->ms, 3750);
        EXPECT_LE(again->ms, 5000);
    }
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_EQ(2u, e.srmLsps.GetSize());
}

TEST_F(Flooding, BurstsSendTheOldestFirstAndTheTimerStopsWhenAllIsSent)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    e.lspsPerBurst = 2;
    StoreAndFlag(e, {Id(5), Id(1), Id(4), Id(2), Id(3)});
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(5), Id(1)}), SentLspIds());
    EXPECT_EQ(33, db->Armed(EISISStateMachine::kSrmTimer)->ms) << "the burst gap after a good send";
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(5), Id(1), Id(4), Id(2), Id(3)}), SentLspIds());
    EXPECT_TRUE(e.srmLsps.IsEmpty()) << "a LAN relies on CSNPs";
    EXPECT_FALSE(e.srmTimerArmed);
    EXPECT_EQ(nullptr, db->Armed(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(1, lab.trace.Count("LSP SRM List is empty \n"));
    EXPECT_EQ(5, e.GetStatistic(EISISInterfaceStat::kL1LspTx));
    EXPECT_EQ(5, lab.Link(EISISStateMachine::kLinkLspsSent));
    EXPECT_EQ(5, lab.trace.Count(" Sending LSP(L1)\n"));
    EXPECT_EQ(1, lab.trace.Count("\t0A 00 00 00 00 03 00 00 , Remaining Time: 1200, Sequence Number: 5, Checksum: "));
    // The next flag starts the timer again.
    EIsisLSP again = Stored(Id(9));
    db->InsertLsp(again, false);
    e.SetSRM(again, false);
    EXPECT_TRUE(e.srmTimerArmed);
    EXPECT_NE(nullptr, db->Armed(EISISStateMachine::kSrmTimer));
}

TEST_F(Flooding, AnLspIsNotSentTwiceWithinTheRetransmitInterval)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    StoreAndFlag(e, {Id(1)});
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    ASSERT_EQ(1u, SentFrames().size());
    clock->Advance(100);
    EIsisLSP lsp = db->lspStore.lspList.front();
    e.SetSRM(lsp, false);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(1u, SentFrames().size()) << "held back";
    EXPECT_EQ(1, lab.trace.Count("Need to reschedule LSP transmission \n"));
    EXPECT_EQ(5000, db->Armed(EISISStateMachine::kSrmTimer)->ms);
    EXPECT_TRUE(e.srmLsps.Contains(lsp)) << "flagged again";
    clock->Advance(4899);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(1u, SentFrames().size()) << "one millisecond short";
    clock->Advance(1);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(2u, SentFrames().size());
}

TEST_F(Flooding, APointToPointCircuitResendsUntilAcknowledged)
{
    EISISStateMachine& e = Make();
    e.networkType = EISISStateMachine::kNetworkPointToPoint;
    AddPeer(e);
    e.burstGap = 7000;
    StoreAndFlag(e, {Id(1), Id(2)});
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(2u, SentFrames().size());
    EXPECT_EQ((std::vector<EIsisLspId>{Id(1), Id(2)}), Order(e.srmLsps));
    EXPECT_EQ(7000, db->Armed(EISISStateMachine::kSrmTimer)->ms) << "the larger of interval and gap";
    // A PSNP (the database's ClearSRM) acknowledges one.
    EIsisLSP acknowledged = Stored(Id(1));
    e.ClearSRM(acknowledged, false);
    clock->Advance(7000);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(1), Id(2), Id(2)}), SentLspIds());
}

TEST_F(Flooding, TheRateLimiterHoldsTheRestAndTellsTheWait)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    ASSERT_TRUE(lab.port.port.RateLimitArm(3, 1000, 2));
    StoreAndFlag(e, {Id(1), Id(2), Id(3)});
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ(2u, SentFrames().size());
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kRateControlBlocked));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(3)}), Order(e.srmLsps)) << "the refused LSP stays flagged";
    EXPECT_EQ(1000, db->Armed(EISISStateMachine::kSrmTimer)->ms) << "the limiter's wait beats the burst gap";
    clock->Advance(1000);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(1), Id(2), Id(3)}), SentLspIds());
    lab.port.port.RateLimitDisarm(3);
}

TEST_F(Flooding, WhatTheStoreNoLongerHoldsOrCannotSendIsDropped)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    db->floodOwnLspsOnly = false;
    EIsisLSP gone = Stored(Id(1));
    e.SetSRM(gone, false);  // never stored
    EIsisLSP placeholder = Stored(Id(2), 0);
    db->InsertLsp(placeholder, false);
    e.SetSRM(placeholder, false);  // from a PSNP: not marked, sequence number 0
    EIsisLSP kept = Stored(Id(3));
    db->InsertLsp(kept, false);
    e.SetSRM(kept, false);
    ASSERT_EQ(3u, e.srmLsps.GetSize());
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    EXPECT_EQ((std::vector<EIsisLspId>{Id(3)}), SentLspIds());
    EXPECT_TRUE(e.srmLsps.IsEmpty());
}

// --- CSNPs --------------------------------------------------------------------------------------

struct CsnpShape {
    EIsisLspId start;
    EIsisLspId end;
    std::vector<EIsisLspId> entries;
    uint32_t length;
    std::vector<uint32_t> clvTypes;
};

std::vector<CsnpShape> Split(EISISStateMachine& e, const std::vector<EIsisLSP>& store)
{
    std::vector<CsnpShape> out;
    e.BuildCsnps(store, false, [&](EISISBaseCompleteSequence& csnp) {
        CsnpShape shape{csnp.GetStartLspId(), csnp.GetEndLspId(), {}, csnp.GetPduLength(), {}};
        for (const EISISClvPtr& clv : csnp.GetClvs()) shape.clvTypes.push_back(clv->GetType());
        EISISStateMachine::ForEachLspEntry(
            csnp, [&](const EISISClvLSPEntry::LSPEntry& entry) { shape.entries.push_back(entry.lspId); });
        out.push_back(shape);
    });
    return out;
}

const EIsisLspId kLowest;
const EIsisLspId kHighest(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF);

// Entries 0 to 14 of pseudonode 5, then of pseudonode 6 from fragment 0 on.
std::vector<EIsisLSP> SplitStore(int count)
{
    std::vector<EIsisLSP> store;
    for (int i = 0; i < count; ++i) {
        store.push_back(i < 15 ? Stored(Id(1, 5, static_cast<uint8_t>(i)))
                               : Stored(Id(1, 6, static_cast<uint8_t>(i - 15))));
    }
    return store;
}

TEST_F(Flooding, AnEmptyDatabaseGivesOneCsnpOverTheWholeRange)
{
    EISISStateMachine& e = Make();
    const auto csnps = Split(e, {});
    ASSERT_EQ(1u, csnps.size());
    EXPECT_EQ(kLowest, csnps[0].start);
    EXPECT_EQ(kHighest, csnps[0].end);
    EXPECT_EQ((std::vector<uint32_t>{9}), csnps[0].clvTypes) << "one LSP entries CLV without entries";
    EXPECT_TRUE(csnps[0].entries.empty());
}

TEST_F(Flooding, CsnpsSplitWhereTheNextFullClvWouldReachTheLimit)
{
    EISISStateMachine& e = Make();
    // The 33-byte header and two full CLVs of 15 entries (242 bytes each).
    e.maxPduSize = 33 + 2 * 242;
    const auto whole = Split(e, SplitStore(30));
    ASSERT_EQ(1u, whole.size()) << "filling the limit exactly with the last CLV is no split";
    EXPECT_EQ(e.maxPduSize, whole[0].length);
    EXPECT_EQ(30u, whole[0].entries.size());

    const auto split = Split(e, SplitStore(31));
    ASSERT_EQ(2u, split.size()) << "a full CLV that would reach the limit goes to the next CSNP";
    EXPECT_EQ(kLowest, split[0].start);
    EXPECT_EQ(15u, split[0].entries.size());
    // The end is one below the next start: from fragment 0 the pseudonode
    // goes down and the fragment becomes 255.
    EXPECT_EQ(Id(1, 5, 255), split[0].end);
    EXPECT_EQ(Id(1, 6, 0), split[1].start);
    EXPECT_EQ(16u, split[1].entries.size());
    EXPECT_EQ(kHighest, split[1].end);
    for (const CsnpShape& c : split) EXPECT_LE(c.length, e.maxPduSize);
}

TEST_F(Flooding, ALastClvThatWouldExceedTheLimitOpensAnotherCsnp)
{
    EISISStateMachine& e = Make();
    // Room for one full CLV and 5 entries (82 bytes) beyond it, not 6.
    e.maxPduSize = 33 + 242 + 82;
    const auto csnps = Split(e, SplitStore(20));
    ASSERT_EQ(1u, csnps.size());
    const auto more = Split(e, SplitStore(21));
    ASSERT_EQ(2u, more.size());
    EXPECT_EQ(Id(1, 6, 0), more[1].start);
    EXPECT_EQ(6u, more[1].entries.size());
}

TEST_F(Flooding, CsnpsCarryTheSystemTheirSummariesAndCountWhenSent)
{
    EISISStateMachine& e = Make();
    db->InsertLsp(Stored(Id(2), 7, 600), false);
    db->InsertLsp(Stored(Id(1), 3, 0), false);
    e.SendCsnps(false);
    ASSERT_EQ(1u, SentFrames().size());
    auto pdu = EISISMessage::CreateFromBlob(SentFrames()[0].bytes, 0, EIsisRouterId(), nullptr);
    auto* csnp = dynamic_cast<EISISCompleteSequenceL1*>(pdu.get());
    ASSERT_NE(nullptr, csnp);
    EIsisRouterId source;
    csnp->GetSourceId(source);
    EXPECT_EQ(kFloodId, source);
    EXPECT_EQ(e.maxAreaAddresses, csnp->GetMaxAreaAddresses());
    const auto* entries = csnp->Find<EISISClvLSPEntry>();
    ASSERT_NE(nullptr, entries);
    ASSERT_EQ(3u, entries->GetCount()) << "the two and the router's own LSP";
    EIsisLspId id;
    uint16_t lifetime = 0;
    uint32_t sequence = 0;
    uint16_t checksum = 0;
    entries->GetLSPEntry(0, id, lifetime, sequence, checksum);
    EXPECT_EQ(Id(1), id);
    EXPECT_EQ(0u, lifetime) << "a purge lists no lifetime";
    entries->GetLSPEntry(1, id, lifetime, sequence, checksum);
    EXPECT_EQ(600u, lifetime);
    EXPECT_EQ(7u, sequence);
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1CsnpTx));
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkCsnpsSent));
    EXPECT_EQ(1, lab.trace.Count(" Sending CSNP(L1)\n"));
    e.helloStale = false;
    e.OnMtIdChanged();
    EXPECT_TRUE(e.helloStale);
    EXPECT_EQ(2u, SentFrames().size()) << "the CSNPs go again";
}

// --- PSNPs --------------------------------------------------------------------------------------

TEST_F(Flooding, APsnpAt1492TakesTheOldest75SsnEntriesSorted)
{
    EISISStateMachine& e = Make();
    e.maxPduSize = 1492;
    std::vector<EIsisLSP> flagged;
    for (int i = 0; i < 80; ++i) {
        // Flagged in descending order: the PSNP sorts them.
        flagged.push_back(Stored(Id(static_cast<uint16_t>(200 - i))));
        e.SetSSN(flagged.back(), false);
    }
    auto psnp = e.BuildPsnp(false);
    ASSERT_NE(nullptr, psnp);
    EXPECT_EQ(26u, psnp->GetPduType());
    std::vector<EIsisLspId> listed;
    EISISStateMachine::ForEachLspEntry(*psnp,
                                       [&](const EISISClvLSPEntry::LSPEntry& entry) { listed.push_back(entry.lspId); });
    EXPECT_EQ(5u, psnp->GetClvs().size());
    ASSERT_EQ(75u, listed.size());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(Id(126), listed.front()) << "the oldest 75: 200 down to 126";
    EXPECT_EQ(Id(200), listed.back());
    EXPECT_EQ(5u, e.ssnLsps.GetSize()) << "the rest wait for the next run";
    EXPECT_LE(psnp->GetPduLength(), 1492u - 255u);
}

TEST_F(Flooding, ThePsnpTimerSendsOnePsnpPerRunWhileThereIsANeighbour)
{
    EISISStateMachine& e = Make();
    EIsisLSP lsp = Stored(Id(4));
    e.SetSSN(lsp, false);
    ASSERT_TRUE(e.psnpTimerArmed);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kPsnpTimer));
    EXPECT_FALSE(e.psnpTimerArmed) << "no neighbours: the timer stops";
    EXPECT_EQ(1u, e.ssnLsps.GetSize()) << "and the flags stay";
    AddPeer(e);
    e.SetSSN(lsp, false);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kPsnpTimer));
    ASSERT_EQ(1u, SentFrames().size());
    EXPECT_EQ(EmProto_EMACAddress("01:80:c2:00:00:14"), SentFrames()[0].destination);
    EXPECT_TRUE(e.ssnLsps.IsEmpty());
    const Harness::Timer* again = db->Armed(EISISStateMachine::kPsnpTimer);
    ASSERT_NE(nullptr, again);
    EXPECT_GE(again->ms, 1500);
    EXPECT_LE(again->ms, 2000);
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1PsnpTx));
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkPsnpsSent));
    EXPECT_EQ(1, lab.trace.Count("\t0A 00 00 00 00 04 00 00 , 1200, 5, 17185\n"));
    ASSERT_TRUE(db->Fire(EISISStateMachine::kPsnpTimer));
    EXPECT_FALSE(e.psnpTimerArmed) << "an empty set ends the run";
}

// --- reception ----------------------------------------------------------------------------------

template <class Snp>
std::unique_ptr<Snp> FromPeer(const std::vector<EIsisLspId>& ids)
{
    auto snp = std::make_unique<Snp>();
    snp->SetSourceMACAddress(kPeerMac);
    snp->SetSourceId(kPeerSystem);
    snp->SetMaxAreaAddresses(3);
    auto entries = std::make_unique<EISISClvLSPEntry>();
    uint32_t sequence = 1;
    for (const EIsisLspId& id : ids) entries->AddLSPEntry(id, 900, sequence++, 0x1111);
    snp->AddClv(ShareClv(std::move(entries)));
    return snp;
}

TEST_F(Flooding, SnpEntriesReachTheDatabaseOnlyInStrictOrder)
{
    EISISStateMachine& e = Make();
    e.networkType = EISISStateMachine::kNetworkPointToPoint;
    AddPeer(e);
    auto csnp = FromPeer<EISISCompleteSequenceL1>({Id(1), Id(2, 0, 3)});
    csnp->GetStartLspId() = Id(1);
    csnp->GetEndLspId() = Id(9);
    e.ReceiveCsnp(*csnp, false);
    ASSERT_EQ(1u, db->csnps.size());
    EXPECT_EQ(Id(1), db->csnps[0].start);
    EXPECT_EQ(Id(9), db->csnps[0].end);
    ASSERT_EQ(2u, db->csnps[0].entries.size());
    const SnpEntry& second = db->csnps[0].entries[1];
    EXPECT_EQ(Id(2, 0, 3), second.lspId);
    EXPECT_EQ(900u, second.remainingLifetime);
    EXPECT_EQ(2u, second.sequenceNumber);
    EXPECT_EQ(0x1111u, second.checksum);
    EXPECT_EQ(kPeerSystem, second.sender);
    EXPECT_EQ(e.neighbours.front().get(), second.neighbour);

    for (const auto& ids : {std::vector<EIsisLspId>{Id(2), Id(2)}, std::vector<EIsisLspId>{Id(3), Id(2)}}) {
        e.ReceiveCsnp(*FromPeer<EISISCompleteSequenceL1>(ids), false);
        e.ReceivePsnp(*FromPeer<EISISPartialSequenceL1>(ids), false);
    }
    EXPECT_EQ(1u, db->csnps.size());
    EXPECT_TRUE(db->psnps.empty());
    EXPECT_EQ(2, lab.trace.Count("Received CSNP does not contain LSP entries sorted in ascending LSP ID order, "
                                 "rejecting as per section 9.10/9.11 of ISO/IEC 10589\n"));
    EXPECT_EQ(2, lab.trace.Count("Received PSNP does not contain LSP entries sorted in ascending LSP ID order, "
                                 "rejecting as per section 9.12/9.13 of ISO/IEC 10589\n"));
    EXPECT_EQ(3, lab.Link(EISISStateMachine::kLinkCsnpsProcessed)) << "counted before the order check";

    e.ReceivePsnp(*FromPeer<EISISPartialSequenceL1>({Id(1), Id(5)}), false);
    ASSERT_EQ(1u, db->psnps.size());
    EXPECT_EQ(2u, db->psnps[0].size());
    auto bare = std::make_unique<EISISPartialSequenceL1>();
    bare->SetSourceMACAddress(kPeerMac);
    bare->SetSourceId(kPeerSystem);
    bare->SetMaxAreaAddresses(3);
    e.ReceivePsnp(*bare, false);
    EXPECT_EQ(1u, db->psnps.size()) << "a PSNP without LSP entries changes nothing";
}

TEST_F(Flooding, OnALanOnlyTheDesignatedIsCsnpsAreProcessed)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    e.disSystemId = EIsisRouterId(0x19216800, 0x6150);
    e.ReceiveCsnp(*FromPeer<EISISCompleteSequenceL1>({Id(1)}), false);
    EXPECT_TRUE(db->csnps.empty());
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkCsnpsProcessed));
    // A restarting router takes every CSNP until it runs.
    e.grEnabled = true;
    e.grMode = 1;
    e.restartStateNumber = 2;
    e.ReceiveCsnp(*FromPeer<EISISCompleteSequenceL1>({Id(1)}), false);
    EXPECT_EQ(1u, db->csnps.size());
    e.grEnabled = false;
    e.disSystemId = kPeerSystem;
    e.ReceiveCsnp(*FromPeer<EISISCompleteSequenceL1>({Id(1)}), false);
    EXPECT_EQ(2u, db->csnps.size());
}

TEST_F(Flooding, SnpsOfANeighbourNotUpAreRefused)
{
    EISISStateMachine& e = Make();
    auto* n = new EISISNeighbor(&e);
    n->SetNeighbor(kPeerSystem, kPeerMac, 30, 64);
    e.AddNeighbour(n);
    e.ReceiveCsnp(*FromPeer<EISISCompleteSequenceL1>({Id(1)}), false);
    e.ReceivePsnp(*FromPeer<EISISPartialSequenceL1>({Id(1)}), false);
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkCsnpsRejected));
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkPsnpsRejected));
    EXPECT_EQ(2, lab.trace.Count("\tNeighbor Not in Full State\n"));
    EXPECT_TRUE(db->csnps.empty());
    EXPECT_TRUE(db->psnps.empty());
}

TEST_F(Flooding, AnAcceptedLspGoesToTheDatabaseAsAnEncodedEntry)
{
    EISISStateMachine& e = Make();
    AddPeer(e);
    auto* pdu = new EISISLinkStateL1();
    pdu->SetSourceMACAddress(kPeerMac);
    pdu->SetMaxAreaAddresses(3);
    pdu->SetLspId(EIsisLspId(kPeerSystem, 0, 0));
    pdu->SetSequenceNumber(12);
    pdu->SetChecksum(0x0102);
    pdu->SetRemainingLifetime(1000);
    EmProto_ECountedRef<EISISBaseLinkState> holder(pdu);
    e.ReceiveLsp(holder, false);
    ASSERT_EQ(1u, db->lsps.size());
    EXPECT_EQ(pdu, db->lsps[0].GetPdu()) << "the received PDU itself, shared";
    EXPECT_TRUE(db->lsps[0].encoded);
    EXPECT_FALSE(db->lsps[0].placeholder);
    EXPECT_FALSE(db->mgroups[0]);
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkLspsProcessed));
    EXPECT_EQ(1, lab.trace.Count(" Accepted LSP(L1) From 19 21 68 00 61 99 \n\t19 21 68 00 61 99 00 00 , "
                                 "RemainingTime: 1000, SeqNo: 12, Checksum: 258\n"));
}

// --- a second decoder -----------------------------------------------------------------------------

struct LiveISISFloodingTshark : Flooding {};

TEST_F(LiveISISFloodingTshark, ReadsOurLspsCsnpsAndPsnps)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EISISStateMachine& e = Make();
    e.networkType = EISISStateMachine::kNetworkPointToPoint;
    AddPeer(e);
    e.areaAuthType = EISISAuthSettings::kHmacMd5;
    e.areaPassword = "secret";
    std::vector<EIsisLspId> ids;
    for (uint16_t i = 1; i <= 40; ++i) ids.push_back(Id(i));
    StoreAndFlag(e, ids);
    e.lspsPerBurst = 40;
    ASSERT_TRUE(db->Fire(EISISStateMachine::kSrmTimer));
    for (EIsisLSP& lsp : db->lspStore.lspList) e.SetSSN(lsp, false);
    ASSERT_TRUE(db->Fire(EISISStateMachine::kPsnpTimer));
    // 33 header bytes and 19 of the digest: 15 entries per CSNP of 400.
    e.maxPduSize = 400;
    e.SendCsnps(false);
    std::vector<std::vector<unsigned char>> frames;
    for (const auto& f : SentFrames()) frames.push_back(IsisTest::LlcFrame(f.bytes, kFloodId, EISISMessage::AllL1IS()));
    ASSERT_EQ(40u + 1u + 3u, frames.size()) << "40 LSPs, one PSNP, CSNPs of at most 400 bytes";

    const std::string path = Referee::TempDir() + "/flooding.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string base = "tshark -r " + path;
    const auto types = Referee::RunLines(base + " -T fields -e isis.type");
    const auto checksums = Referee::RunLines(base + " -Y 'isis.type == 18' -T fields -e isis.lsp.checksum.status");
    const auto starts = Referee::RunLines(base + " -Y isis.csnp -T fields -e isis.csnp.start_lsp_id");
    const auto ends = Referee::RunLines(base + " -Y isis.csnp -T fields -e isis.csnp.end_lsp_id");
    const auto listed = Referee::RunLines(base + " -Y isis.psnp -T fields -e isis.csnp.lsp_id");
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());

    std::vector<std::string> expected(40, "18");
    expected.push_back("26");
    expected.insert(expected.end(), 3, "24");
    EXPECT_EQ(expected, types);
    EXPECT_EQ(std::vector<std::string>(40, "1"), checksums);
    ASSERT_EQ(3u, starts.size());
    ASSERT_EQ(3u, ends.size());
    EXPECT_EQ("0000.0000.0000.00-00", starts[0]);
    // Contiguous: each end is one below the next start.
    EXPECT_EQ("0a00.0000.000f.ff-ff", ends[0]);
    EXPECT_EQ("0a00.0000.0010.00-00", starts[1]);
    EXPECT_EQ("0a00.0000.001e.ff-ff", ends[1]);
    EXPECT_EQ("0a00.0000.001f.00-00", starts[2]);
    EXPECT_EQ("ffff.ffff.ffff.ff-ff", ends[2]);
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(db->lspStore.lspList.size(), static_cast<size_t>(std::count(listed[0].begin(), listed[0].end(), ',')) + 1)
        << "every stored LSP, the router's own one too";
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace isisflooding_test
