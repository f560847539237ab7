// The state-table library: rows searched in order under the facts, the
// state written by the applier alone, the trace texts, and the C form
// giving what the C++ face gives.
#include "eStateTable.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ov_state_table_door.h"

namespace {

// The door of the C side, kept through the C++ face.
enum DoorState { kClosed, kOpen, kLocked, kDoorStateCount };
enum DoorEvent { kPush, kPull, kLock, kUnlock, kKnock = 0x20 };
enum DoorAction { kNothing, kSwing, kTurn };
enum DoorFact : EStateTable::Facts { kKey = 0x1 };

using EStateTable::In;
using EStateTable::kUnchanged;

constexpr EStateTable::Row kDoorRows[] = {
    {In(kClosed), kPush, 0, 0, kSwing, kOpen},
    {In(kOpen), kPull, 0, 0, kSwing, kClosed},
    {In(kClosed), kLock, kKey, 0, kTurn, kLocked},
    {In(kClosed), kLock, 0, kKey, kNothing, kUnchanged},
    {In(kLocked), kUnlock, kKey, 0, kTurn, kClosed},
};
constexpr const char* kDoorStates[] = {"Closed", "Open", "Locked"};
constexpr const char* kDoorEvents[] = {"Push", "Pull", "Lock", "Unlock"};
using Door = EStateTable::Table<DoorState, DoorEvent, DoorAction>;
constexpr Door kDoor{kDoorRows, kDoorStates, kDoorEvents};

using DoorCell = EStateTable::State<DoorState>;

static_assert(EStateTable::WrittenByApplyAlone<DoorCell>);
static_assert(EStateTable::WrittenByApplyAlone<EStateTable::State<DoorState, kLocked>>);
static_assert(!EStateTable::WrittenByApplyAlone<int>);
static_assert(std::is_copy_assignable_v<DoorCell>, "a record is copied with its state");
static_assert(EStateTable::Between(1, 3) == 0xE && EStateTable::In(31) == 0x80000000u && EStateTable::In(32) == 0);

struct Walk {
    std::vector<DoorEvent> events;
    std::vector<EStateTable::Facts> facts;
    DoorState last;
    const char* lines;
};

const Walk kWalks[] = {
    {{kPush, kPull}, {0, 0}, kClosed, "door: Closed -> Open on Push\ndoor: Open -> Closed on Pull\n"},
    // A row that keeps the state traces nothing; one without its facts
    // does not fit, and the next row of the same (state, event) is tried.
    {{kLock, kLock, kUnlock}, {0, kKey, 0}, kLocked,
     "door: Closed -> Locked on Lock\ndoor: unexpected event Unlock in state Locked\n"},
    {{kPull}, {0}, kClosed, "door: unexpected event Pull in state Closed\n"},
    // An event without a name is given by its number.
    {{kKnock, kPush}, {0, 0}, kOpen, "door: unexpected event 0x0020 in state Closed\ndoor: Closed -> Open on Push\n"},
};

}  // namespace

TEST(StateTable, TheFirstRowThatFitsTheFactsWins)
{
    EXPECT_EQ(kDoor.Find(kClosed, kLock, kKey), &kDoorRows[2]);
    EXPECT_EQ(kDoor.Find(kClosed, kLock, 0), &kDoorRows[3]);
    EXPECT_EQ(kDoor.Find(kLocked, kUnlock, 0), nullptr);
    EXPECT_EQ(kDoor.Find(kOpen, kPush, kKey), nullptr);
    EXPECT_EQ(kDoor.Find(40, kPush, 0), nullptr);
    EXPECT_EQ(kDoor.Wanted(kClosed, kLock), EStateTable::Facts{kKey});
    EXPECT_EQ(kDoor.Wanted(kClosed, kPush), 0u);
    EXPECT_EQ(kDoor.end() - kDoor.begin(), 5);
}

TEST(StateTable, ApplyCommitsTheRowsNextStateAndKeepsItOnAnUnexpectedEvent)
{
    DoorCell door;
    EXPECT_EQ(door, kClosed);
    Door::StepType step = kDoor.Apply(door, kPush);
    EXPECT_EQ(door, kOpen);
    EXPECT_TRUE(step.Taken());
    EXPECT_TRUE(step.Moved());
    EXPECT_EQ(step.Action(), kSwing);
    EXPECT_EQ(step.from, kClosed);
    EXPECT_EQ(step.to, kOpen);
    step = kDoor.Apply(door, kLock, kKey);
    EXPECT_TRUE(step.Unexpected());
    EXPECT_FALSE(step.Moved());
    EXPECT_EQ(step.Action(), kNothing);
    EXPECT_EQ(door, kOpen);
    EXPECT_FALSE(Door::StepType().Taken());
    EXPECT_FALSE(Door::StepType().Unexpected());
    EXPECT_EQ(Door::StepType().Line("door"), "");
    // The facts from what the rows of (state, event) look at.
    kDoor.Apply(door, kPull);
    EStateTable::Facts asked = 0xFF;
    step = kDoor.Apply(door, kLock, [&](EStateTable::Facts wanted) {
        asked = wanted;
        return wanted;
    });
    EXPECT_EQ(asked, EStateTable::Facts{kKey});
    EXPECT_EQ(door, kLocked);
    EXPECT_EQ(step.Action(), kTurn);
    // A copy of a record carries its state.
    const DoorCell copy(door);
    EXPECT_EQ(copy, kLocked);
    EXPECT_EQ((EStateTable::State<DoorState, kLocked>()), kLocked);
}

TEST(StateTable, NamesAndTheStateWord)
{
    EXPECT_STREQ(kDoor.StateName(kLocked), "Locked");
    EXPECT_EQ(kDoor.StateName(kDoorStateCount), nullptr);
    EXPECT_EQ(kDoor.StateName(-1), nullptr);
    EXPECT_STREQ(kDoor.EventName(kUnlock), "Unlock");
    EXPECT_EQ(kDoor.EventName(kKnock), nullptr);
    // Events numbered from a first event, a gap in the names, and the
    // machine's own word for its state.
    constexpr EStateTable::Row rows[] = {{In(kClosed), 0x3001, 0, 0, kSwing, kOpen}};
    constexpr const char* events[] = {"Knock", nullptr, "Ring"};
    const EStateTable::Table<DoorState, int, DoorAction> bell{rows, kDoorStates, events, 0x3000, "own door state"};
    EXPECT_STREQ(bell.EventName(0x3000), "Knock");
    EXPECT_EQ(bell.EventName(0x3001), nullptr);
    EXPECT_STREQ(bell.EventName(0x3002), "Ring");
    EXPECT_EQ(bell.EventName(0x2FFF), nullptr);
    EStateTable::State<DoorState> state;
    EXPECT_EQ(bell.Apply(state, 0x3003).Line("bell"), "bell: unexpected event 0x3003 in own door state Closed\n");
    EXPECT_EQ(bell.Apply(state, 0x3001).Text("bell"), "bell: Closed -> Open on 0x3001");
}

TEST(StateTable, TheCFormGivesWhatTheCppFaceGives)
{
    for (const Walk& walk : kWalks) {
        DoorCell door;
        std::string lines;
        for (std::size_t i = 0; i < walk.events.size(); ++i) {
            lines += kDoor.Apply(door, walk.events[i], walk.facts[i]).Line("door");
        }
        EXPECT_EQ(lines, walk.lines);
        EXPECT_EQ(door, walk.last) << walk.lines;
        std::vector<int> events(walk.events.begin(), walk.events.end());
        std::vector<unsigned> facts(walk.facts.begin(), walk.facts.end());
        char text[512];
        EXPECT_EQ(ov_st_door_walk(events.data(), facts.data(), static_cast<int>(events.size()), text, sizeof text),
                  walk.last);
        EXPECT_STREQ(text, walk.lines);
    }
}
