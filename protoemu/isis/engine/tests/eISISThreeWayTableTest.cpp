// The three-way handshake as rows of the state-table library: the table
// walked against the handshake's state table, and its state written by its
// applier alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eISISStateMachine.h"
#include "testsupport/sourceScan.h"

namespace {

using SM = EISISStateMachine;

// RFC 5303 3.2: own state by the state the neighbour reports.
TEST(ISISThreeWayTable, TheTableWalkedOwnStateByReportedState)
{
    struct Case {
        SM::ThreeWayState own;
        SM::ThreeWayEvent reported;
        SM::ThreeWayState next;
    };
    const Case cases[] = {
        {SM::kThreeWayDown, SM::kThreeWayReportsDown, SM::kThreeWayInitializing},
        {SM::kThreeWayDown, SM::kThreeWayReportsInitializing, SM::kThreeWayUp},
        {SM::kThreeWayDown, SM::kThreeWayReportsUp, SM::kThreeWayDown},
        {SM::kThreeWayInitializing, SM::kThreeWayReportsDown, SM::kThreeWayInitializing},
        {SM::kThreeWayInitializing, SM::kThreeWayReportsInitializing, SM::kThreeWayUp},
        {SM::kThreeWayInitializing, SM::kThreeWayReportsUp, SM::kThreeWayUp},
        {SM::kThreeWayUp, SM::kThreeWayReportsDown, SM::kThreeWayInitializing},
        {SM::kThreeWayUp, SM::kThreeWayReportsInitializing, SM::kThreeWayUp},
        {SM::kThreeWayUp, SM::kThreeWayReportsUp, SM::kThreeWayUp},
        // A restarting router starts in Initializing; a stop ends in Down.
        {SM::kThreeWayDown, SM::kThreeWayRestartingStart, SM::kThreeWayInitializing},
        {SM::kThreeWayUp, SM::kThreeWayStopped, SM::kThreeWayDown},
        {SM::kThreeWayInitializing, SM::kThreeWayStopped, SM::kThreeWayDown},
    };
    const auto& table = SM::ThreeWayTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(table.StateName(c.own)) + " on " + table.EventName(c.reported));
        const EStateTable::Row* row = table.Find(c.own, c.reported, 0);
        ASSERT_NE(nullptr, row) << "unexpected event";
        EXPECT_EQ(static_cast<int>(c.next), row->next == EStateTable::kUnchanged ? static_cast<int>(c.own) : row->next);
    }
}

// Only the applier sets the handshake's state: the library's state, which
// nothing but the table's Apply writes (a write elsewhere does not
// compile), applied in one function, which alone writes it into the CLV
// our hellos carry.
TEST(ISISThreeWayTable, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<SM::ThreeWayCell>);
    const std::string header = testsupport::SourceText("protoemu/isis/engine/include/eISISStateMachine.h");
    EXPECT_NE(std::string::npos, header.find("    ThreeWayCell threeWayState;"));
    std::vector<std::string> appliers;
    std::vector<std::string> writers;
    for (const char* file :
         {"protoemu/isis/engine/eISISStateMachine.cpp", "protoemu/isis/engine/eISISStateMachineAdjacency.cpp",
          "protoemu/isis/engine/eISISStateMachineNeighbours.cpp", "protoemu/isis/engine/eISISStateMachineRestart.cpp",
          "protoemu/isis/engine/eISISStateMachineHellos.cpp", "protoemu/isis/engine/eISISStateMachineFlooding.cpp"}) {
        const std::string text = testsupport::SourceText(file);
        EXPECT_FALSE(text.empty()) << file;
        for (const std::string& f : testsupport::FunctionsUsing(text, "kThreeWay.Apply(")) appliers.push_back(f);
        for (const std::string& f : testsupport::FunctionsUsing(text, "threeWayClv->SetState(")) writers.push_back(f);
    }
    EXPECT_EQ(std::vector<std::string>{"EISISStateMachine::ApplyThreeWay"}, appliers);
    EXPECT_EQ(std::vector<std::string>{"EISISStateMachine::ApplyThreeWay"}, writers);
}

}  // namespace
