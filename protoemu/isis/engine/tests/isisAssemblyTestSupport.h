// The own-LSP assembly tests' database (no router configured: the
// defaults, a recorded trace channel), CLVs of a chosen order rank and
// size, and the check of every invariant of the own fragments.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "eClock.h"
#include "eISISClv.h"
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eIsisAssemblyRuns.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace IsisAssemblyTest {

// A level-2 database of a router the configuration does not hold: the
// default settings, traces at level 7 recorded.
struct AssemblyDatabase {
    AssemblyDatabase() { trace.SetLevel(7, true); }
    ~AssemblyDatabase()
    {
        db.CleanupConfiguredLsps();
        for (EIsisClvHandle* h : unplaced) delete h;
    }

    // Adds a CLV; a handle that was not filled is freed at the end, a
    // filled one with its fragment.
    EIsisClvHandle* Add(const EISISClvPtr& clv, const EIsisPseudonodeId& originator, bool isMgroup = false)
    {
        auto* handle = new EIsisClvHandle;
        if (!db.AddClvToLsp(originator, handle, clv, isMgroup)) unplaced.push_back(handle);
        return handle;
    }

    EmProto_Clock::ScopedManualClock clock{50000};
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"ISIS", &tracer};
    EISISLinkStateDB db{nullptr, nullptr, nullptr, nullptr, &trace, nullptr, {1, 1, 5, 7, 1002}, 2};
    std::vector<EIsisClvHandle*> unplaced;
};

// A CLV of the class of `rank` (one of 2, 5, 10, 12, 13, 14, 19) with
// about `size` value bytes.
inline EISISClvPtr MakeClv(uint32_t rank, uint32_t size)
{
    switch (rank) {
    case 2: {
        auto clv = std::make_unique<EISISClvProtocolSupported>();
        for (uint32_t i = 0; i < std::max(size, 1u); ++i) clv->AddProtocol(static_cast<uint8_t>(i));
        return ShareClv(std::move(clv));
    }
    case 10: {
        auto clv = std::make_unique<EISISClvDynamicHostName>();
        clv->SetHostName(std::string(std::max(size, 1u), 'r'));
        return ShareClv(std::move(clv));
    }
    case 12: {
        auto clv = std::make_unique<EISISClvISNeighborLSP>();
        for (uint32_t i = 0; i < std::max(size / 11, 1u); ++i)
            clv->AddNeighbor(EIsisPseudonodeId(EIsisRouterId(0x0A000000, static_cast<uint16_t>(i)), 0), 10);
        return ShareClv(std::move(clv));
    }
    case 13: {
        auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
        for (uint32_t i = 0; i < std::max(size / 4, 1u); ++i) {
            EmProto_EIPAddress a;
            a.FromString(("10.0.0." + std::to_string(i + 1)).c_str());
            clv->AddAddress(a);
        }
        return ShareClv(std::move(clv));
    }
    case 14: {
        auto clv = std::make_unique<EISISClvIpIRI>();
        for (uint32_t i = 0; i < std::max(size / 12, 1u); ++i) {
            EmProto_EIPAddress a;
            a.FromString(("10.1." + std::to_string(i) + ".0").c_str());
            clv->AddAddress(a, 24, 10, 0, 0);
        }
        return ShareClv(std::move(clv));
    }
    default: {
        auto clv = std::make_unique<EISISClvPadding>();
        clv->paddingLength = std::min(size, 255u);
        return ShareClv(std::move(clv));
    }
    }
}

// Every own fragment of the list: ordered by LSP id, not empty, within the
// size limit, its handles mirroring its PDU's CLVs in order and rank, and
// shared with its store entry. Returns the handles found.
inline std::set<EIsisClvHandle*> CheckOwnFragments(const EISISLinkStateDB& db, bool isMgroup = false)
{
    const auto& own = isMgroup ? db.ownFragments.ownMgroupPdus : db.ownFragments.ownLsps;
    const auto& store = isMgroup ? db.lspStore.mgroupPduList : db.lspStore.lspList;
    std::set<EIsisClvHandle*> handles;
    for (size_t i = 0; i < own.size(); ++i) {
        const EIsisOwnLsp* f = own[i];
        if (i > 0) {
            EXPECT_TRUE(own[i - 1]->GetLspId() < f->GetLspId());
        }
        EXPECT_FALSE(f->clvHandles.empty()) << f->GetLspId().ToHexString();
        EXPECT_LE(f->GetSize(), static_cast<uint32_t>(db.maxLspSize)) << f->GetLspId().ToHexString();
        EXPECT_EQ(f->clvHandles.size(), f->GetPdu()->GetClvs().size());
        auto clv = f->GetPdu()->GetClvs().begin();
        uint32_t rank = 0;
        for (auto it = f->clvHandles.begin(); it != f->clvHandles.end(); ++it, ++clv) {
            EIsisClvHandle* h = *it;
            EXPECT_EQ(f, h->fragment);
            EXPECT_TRUE(h->handlePosition == it);
            EXPECT_EQ(clv->Get(), h->clvPosition->Get());
            EXPECT_LE(rank, (*clv)->GetOrderRank()) << f->GetLspId().ToHexString();
            rank = (*clv)->GetOrderRank();
            handles.insert(h);
        }
        auto at = std::lower_bound(store.begin(), store.end(), f->GetLspId(),
                                   [](const EIsisLSP& e, const EIsisLspId& k) { return e.IsBeforeLspId(k); });
        EXPECT_TRUE(at != store.end() && at->GetPdu() == f->GetPdu()) << f->GetLspId().ToHexString();
    }
    for (size_t i = 1; i < store.size(); ++i) EXPECT_TRUE(store[i - 1].GetLspId() < store[i].GetLspId());
    EXPECT_EQ(static_cast<int>(store.size()), isMgroup ? db.mgroupPduCount : db.lspCount);
    return handles;
}

}  // namespace IsisAssemblyTest
