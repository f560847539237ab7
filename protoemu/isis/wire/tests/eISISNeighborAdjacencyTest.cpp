// The adjacency of a neighbour record as rows of the state-table library:
// the table walked state by event, and its state written by its applier
// alone.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "eISISNeighbor.h"
#include "testsupport/sourceScan.h"

namespace {

using N = EISISNeighbor;

TEST(ISISNeighborAdjacency, TheTableWalkedStateByEvent)
{
    struct Case {
        N::AdjacencyState from;
        N::AdjacencyEvent event;
        N::AdjacencyState to;
    };
    // ISO 10589 8.4.2: a record knows the neighbour's system first and is
    // up once the neighbour hears this router and back in Init once its LAN
    // hellos show it no longer does; a record taking a system starts again
    // in Init.
    const Case cases[] = {
        {N::kStateNew, N::kAdjNeighbourSet, N::kStateInit},  {N::kStateInit, N::kAdjNeighbourSet, N::kStateInit},
        {N::kStateUp, N::kAdjNeighbourSet, N::kStateInit},   {N::kStateNew, N::kAdjHelloListsUs, N::kStateUp},
        {N::kStateInit, N::kAdjHelloListsUs, N::kStateUp},   {N::kStateUp, N::kAdjHelloListsUs, N::kStateUp},
        {N::kStateNew, N::kAdjHelloOmitsUs, N::kStateNew},   {N::kStateInit, N::kAdjHelloOmitsUs, N::kStateInit},
        {N::kStateUp, N::kAdjHelloOmitsUs, N::kStateInit},
    };
    const auto& table = N::AdjacencyTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(table.StateName(c.from)) + " on " + table.EventName(c.event));
        const EStateTable::Row* row = table.Find(c.from, c.event, 0);
        ASSERT_NE(nullptr, row) << "unexpected event";
        const int next = row->next == EStateTable::kUnchanged ? static_cast<int>(c.from) : row->next;
        EXPECT_EQ(static_cast<int>(c.to), next);
    }
    EXPECT_EQ(3u, table.StateCount());
}

// Only the applier sets the adjacency's state: it is the library's state,
// which nothing but the table's Apply writes (a write elsewhere does not
// compile), and the table is applied in one function.
TEST(ISISNeighborAdjacency, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<N::StateCell>);
    const std::string header = testsupport::SourceText("protoemu/isis/wire/include/eISISNeighbor.h");
    EXPECT_NE(std::string::npos, header.find("    StateCell m_state;"));
    const std::string source = testsupport::SourceText("protoemu/isis/wire/eISISNeighbor.cpp");
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(std::vector<std::string>{"EISISNeighbor::ApplyAdjacency"},
              testsupport::FunctionsUsing(source, "kAdjacency.Apply("));
    EXPECT_FALSE(std::regex_search(source, std::regex(R"(m_state\s*=[^=])")));
}

}  // namespace
