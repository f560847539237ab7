// Goldens of the timer wheel: each row is a script of operations on one
// wheel under a manual clock and the trace the wheel answers with, taken
// from the wheel as it stood before its filing was reworked. They pin the
// order in which entries come back (by due tick, then in the order they
// reached their slot, cascades included), what a cancel or a re-arm through
// a cursor does to the flags, the pending count, the next deadline and where
// an entry is filed.
//
// Script words, separated by spaces:
//   S<id>:<delay>[@<cursor>]  schedule entry <id> (cursor 0..3, none without @)
//   C<cursor>                 cancel through the cursor
//   F<cursor>                 the cursor's flag: - (null) or its value
//   A<ms>  B<ms>              advance the clock / set it back by <ms>
//   E                         expire: the ids returned, + live, - cancelled
//   K                         expire, printed as count:first..last
//   N  P  Q                   next due in ms / pending count / second position
//   L<id>                     where entry <id> is filed: wheel/slot/sec,min,hr
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "eClock.h"
#include "eTimerList.h"

namespace {

struct GoldenEntry : EmProto_ETimerListEntryBase {
    GoldenEntry(int ms, int number) : id(number) { Arm(ms, false); }
    int id;
};

// `chain`: expiry passes hand their entries over in the wheel's own chain
// instead of a list.
std::string RunWheelScript(const std::string& script, uint64_t startMs, bool chain = false)
{
    EmProto_Clock::ScopedManualClock clock(startMs);
    EmProto_ETimerList list;
    EEventIsValidObject* cursors[4] = {nullptr, nullptr, nullptr, nullptr};
    std::map<int, GoldenEntry*> filed;  // entries the wheel holds, by id
    std::ostringstream trace;
    std::istringstream words(script);
    std::string w;
    bool first = true;
    while (words >> w) {
        if (!first) {
            trace << ' ';
        }
        first = false;
        const char op = w[0];
        const std::string arg = w.substr(1);
        switch (op) {
        case 'S': {
            const std::size_t colon = arg.find(':');
            const std::size_t at = arg.find('@');
            const int id = std::atoi(arg.substr(0, colon).c_str());
            const int delay = std::atoi(arg.substr(colon + 1, at).c_str());
            EEventIsValidObject** cursor =
                at == std::string::npos ? nullptr : &cursors[std::atoi(arg.substr(at + 1).c_str())];
            auto* e = new GoldenEntry(delay, id);
            const int32_t rc = list.ScheduleTimer(cursor, e);
            trace << 'S' << id << '=' << rc;
            if (rc == 0) {
                filed[id] = e;
            } else {
                trace << (e->GetValidity() == nullptr ? "n" : "v");
                delete e;
            }
            break;
        }
        case 'C': {
            EEventIsValidObject** cursor = &cursors[std::atoi(arg.c_str())];
            EEventIsValidObject* flag = *cursor;
            const bool same = list.CancelTimer(cursor) == cursor;
            trace << 'C' << arg << (same ? "" : "!") << (*cursor == nullptr ? "n" : "v");
            if (flag != nullptr) {
                trace << static_cast<int>(flag->Get());
            }
            break;
        }
        case 'F': {
            const EEventIsValidObject* flag = cursors[std::atoi(arg.c_str())];
            trace << 'F' << arg << '=';
            if (flag == nullptr) {
                trace << '-';
            } else {
                trace << static_cast<int>(flag->Get());
            }
            break;
        }
        case 'A':
            clock->Advance(std::strtoull(arg.c_str(), nullptr, 10));
            trace << w;
            break;
        case 'B':
            clock->Set(clock->NowMs() - std::strtoull(arg.c_str(), nullptr, 10));
            trace << w;
            break;
        case 'E':
        case 'K': {
            std::list<EmProto_ETimerListEntryBase*> out;
            int rc = 0;
            if (chain) {
                EmProto_ETimerListDue due;
                rc = list.ExpireTimers(due);
                const std::size_t size = due.Size();
                while (EmProto_ETimerListEntryBase* e = due.Pop()) {
                    out.push_back(e);
                }
                if (size != out.size() || !due.Empty()) {
                    trace << "!size";
                }
            } else {
                rc = list.ExpireTimers(out);
            }
            trace << (rc == 1 ? "" : "!");
            if (op == 'E') {
                trace << "E[";
                bool firstId = true;
                for (EmProto_ETimerListEntryBase* base : out) {
                    const auto* e = static_cast<GoldenEntry*>(base);
                    trace << (firstId ? "" : ",") << e->id
                          << (e->GetValidity() != nullptr && e->GetValidity()->IsValid() ? '+' : '-');
                    firstId = false;
                }
                trace << ']';
            } else {
                trace << "K" << out.size();
                if (!out.empty()) {
                    trace << ':' << static_cast<GoldenEntry*>(out.front())->id << ".."
                          << static_cast<GoldenEntry*>(out.back())->id;
                }
            }
            for (EmProto_ETimerListEntryBase* base : out) {
                const int id = static_cast<GoldenEntry*>(base)->id;
                // A cursor that borrowed the flag forgets it with the entry.
                for (EEventIsValidObject*& c : cursors) {
                    if (c != nullptr && c == base->GetValidity()) {
                        c = nullptr;
                    }
                }
                filed.erase(id);
                base->DestroyPayload();
                delete base;
            }
            break;
        }
        case 'N':
            trace << "N=" << list.GetNextDueInMs();
            break;
        case 'P':
            trace << "P=" << list.GetPendingCount();
            break;
        case 'Q':
            trace << "Q=" << list.GetSecondPosition();
            break;
        case 'L': {
            const int id = std::atoi(arg.c_str());
            EmProto_ETimerList::Placement where;
            auto it = filed.find(id);
            const bool found = it != filed.end() && list.Locate(it->second, where);
            trace << 'L' << id << '=';
            if (found) {
                trace << where.wheel << '/' << where.slot << '/' << where.secIndex << ',' << where.minIndex << ','
                      << where.hrIndex;
            } else {
                trace << "none";
            }
            break;
        }
        case 'M': {
            // Many entries of one delay: M<count>x<delay>, ids from 1000 on.
            const std::size_t x = arg.find('x');
            const int count = std::atoi(arg.substr(0, x).c_str());
            const int delay = std::atoi(arg.substr(x + 1).c_str());
            int refused = 0;
            for (int i = 0; i < count; ++i) {
                const int id = 1000 + static_cast<int>(filed.size());
                auto* e = new GoldenEntry(delay, id);
                if (list.ScheduleTimer(nullptr, e) == 0) {
                    filed[id] = e;
                } else {
                    ++refused;
                    delete e;
                }
            }
            trace << w << '=' << refused;
            break;
        }
        default:
            ADD_FAILURE() << "unknown word " << w;
        }
    }
    return trace.str();
}

struct GoldenCase {
    const char* name;
    uint64_t startMs;
    const char* script;
    const char* trace;
};

// clang-format off
const GoldenCase kGoldens[] = {
    {"one slot comes back in filing order", 1000,
     "S1:5 S2:5 S3:5 A5 E A1 E P",
     "S1=0 S2=0 S3=0 A5 E[] A1 E[1+,2+,3+] P=0"},
    {"mixed delays filed backwards come back by due tick", 1000,
     "S1:40 S2:30 S3:20 S4:10 S5:20 A100 E",
     "S1=0 S2=0 S3=0 S4=0 S5=0 A100 E[4+,3+,5+,2+,1+]"},
    {"one pass per tick", 1000,
     "S1:0 S2:1 S3:2 A1 E A1 E A1 E A1 E",
     "S1=0 S2=0 S3=0 A1 E[1+] A1 E[2+] A1 E[3+] A1 E[]"},
    {"second and minute wheel boundary", 1000,
     "S1:998 S2:999 S3:1000 S4:1001 L1 L2 L3 L4 A999 E A1 E A1 E A1 E",
     "S1=0 S2=0 S3=0 S4=0 L1=0/999/999,-1,-1 L2=0/1000/1000,-1,-1 L3=1/2/1,2,-1 L4=1/2/2,2,-1 A999 E[1+] A1 E[2+] A1 E[3+] A1 E[4+]"},
    {"a cascaded entry comes before one filed later for the same tick", 1000,
     "S1:1500 A1000 E S2:500 L1 L2 A500 E A1 E",
     "S1=0 A1000 E[] S2=0 L1=0/501/501,2,-1 L2=0/501/501,-1,-1 A500 E[] A1 E[1+,2+]"},
    {"minute and hour wheel boundary", 1000,
     "S1:999999 S2:1000000 S3:1000999 L1 L2 L3 A1000000 E A1 E A1000 E",
     "S1=0 S2=0 S3=0 L1=1/1000/1000,1000,-1 L2=2/2/1,1,2 L3=2/2/1000,1,2 A1000000 E[1+] A1 E[2+] A1000 E[3+]"},
    {"an hour-wheel entry cascades ahead of a minute-wheel one for the same tick", 1000,
     "S1:1500000 A1000500 E S2:499500 L1 L2 A499500 E A1 E",
     "S1=0 A1000500 E[] S2=0 L1=1/501/1,501,2 L2=1/501/1,501,-1 A499500 E[] A1 E[1+,2+]"},
    {"one long jump returns everything due, oldest first", 1000,
     "S1:5000 S2:3 S3:1200 S4:999 S5:1000 S6:5000 S7:2000000 S8:1000999 S9:0 A3000000 E P",
     "S1=0 S2=0 S3=0 S4=0 S5=0 S6=0 S7=0 S8=0 S9=0 A3000000 E[9+,2+,4+,5+,3+,1+,6+,8+,7+] P=0"},
    {"a jump that ends just before a due tick", 1000,
     "S1:1999 S2:2000 A2000 E A1 E",
     "S1=0 S2=0 A2000 E[1+] A1 E[2+]"},
    {"re-arming through a cursor cancels the first entry", 1000,
     "S1:10@0 F0 S2:20@0 F0 P A25 E P",
     "S1=0 F0=1 S2=0 F0=1 P=2 A25 E[1-,2+] P=0"},
    {"re-arming with a later first entry", 1000,
     "S1:30@0 S2:10@0 A40 E",
     "S1=0 S2=0 A40 E[2+,1-]"},
    {"cancel clears flag and cursor, the entry stays filed", 1000,
     "S1:5@1 C1 F1 P N A6 E P",
     "S1=0 C1n0 F1=- P=1 N=-1 A6 E[1-] P=0"},
    {"cancel of an empty cursor and a second cancel", 1000,
     "C2 S1:5@2 C2 C2 F2 A10 E",
     "C2n S1=0 C2n0 C2n F2=- A10 E[1-]"},
    {"cancel then re-arm through the same cursor", 1000,
     "S1:5@0 C0 S2:8@0 F0 N A6 E A3 E",
     "S1=0 C0n0 S2=0 F0=1 N=9 A6 E[1-] A3 E[2+]"},
    {"cursors are independent", 1000,
     "S1:5@0 S2:5@1 S3:5@2 C1 A10 E",
     "S1=0 S2=0 S3=0 C1n0 A10 E[1+,2-,3+]"},
    {"refused delays leave cursor and wheel as they were", 1000,
     "S1:10@0 S2:-1@0 S3:999999999@0 S4:1000000000@0 F0 P",
     "S1=0 S2=-1n S3=0 S4=-1n F0=1 P=2"},
    {"the longest delay with the wheel behind is refused", 1000,
     "A10 S1:999999990 S2:999999989 P",
     "A10 S1=-1n S2=0 P=1"},
    {"next due skips cancelled entries on every wheel", 1000,
     "S1:10@0 S2:5000@1 S3:2000000@2 S4:3000000 N C0 N C1 N C2 N",
     "S1=0 S2=0 S3=0 S4=0 N=11 C0n0 N=5001 C1n0 N=2000001 C2n0 N=3000001"},
    {"a wheel left alone counts the ticks toward new entries", 1000,
     "A123456 Q S1:20 Q L1 N A20 E N A1 E Q",
     "A123456 Q=1 S1=0 Q=1 L1=1/124/477,124,-1 N=21 A20 E[] N=1 A1 E[1+] Q=478"},
    {"time that passed after filing counts toward the deadline", 1000,
     "S1:10 A4 N A10 N E",
     "S1=0 A4 N=7 A10 N=0 E[1+]"},
    {"a clock set back processes nothing and keeps the ticks owed", 100000,
     "S1:10 A4 E B50000 E A6 E A1 E",
     "S1=0 A4 E[] B50000 E[] A6 E[] A1 E[1+]"},
    {"second position follows the ticks processed", 1000,
     "Q A37 E Q A963 E Q A1 E Q",
     "Q=1 A37 E[] Q=38 A963 E[] Q=1 A1 E[] Q=2"},
    {"the per-tick limit spills the rest ahead of the next slot", 1000,
     "M10001x4 S1:5 P A5 K P A1 K P",
     "M10001x4=0 S1=0 P=10002 A5 K10000:1000..10999 P=2 A1 K2:11000..1 P=0"},
    {"a spill at the end of a revolution goes to slot 1", 1000,
     "A998 E M10002x0 S1:1 A1 K A1 K A1 K",
     "A998 E[] M10002x0=0 S1=0 A1 K10000:1000..10999 A1 K3:11000..1 A1 K0"},
    {"near the top of the tick range", 0x7FFFFFFFull - 3000,
     "S1:2000 S2:4000 S3:6000 A2001 E A2000 E A2000 E",
     "S1=0 S2=0 S3=0 A2001 E[1+] A2000 E[2+] A2000 E[3+]"},
};
// clang-format on

}  // namespace

TEST(TimerListGolden, EveryScriptGivesItsTrace)
{
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWheelScript(c.script, c.startMs), c.trace);
    }
}

TEST(TimerListGolden, TheChainFormGivesTheSameTraces)
{
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWheelScript(c.script, c.startMs, true), c.trace);
    }
}

// Passes append to a chain the caller has not emptied yet, and a chain that
// ends with entries in it frees them (the sanitizer builds check the flags
// and entries go).
TEST(TimerListGolden, PassesAppendToTheChainAndItFreesWhatIsLeft)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    std::vector<GoldenEntry*> entries;
    for (int id : {1, 2, 3, 4}) {
        entries.push_back(new GoldenEntry(id <= 2 ? 3 : 10, id));
        ASSERT_EQ(list.ScheduleTimer(nullptr, entries.back()), 0);
    }
    {
        EmProto_ETimerListDue due;
        EXPECT_TRUE(due.Empty());
        EXPECT_EQ(due.Pop(), nullptr);
        clock->Advance(4);
        ASSERT_EQ(list.ExpireTimers(due), 1);
        EXPECT_EQ(due.Size(), 2u);
        clock->Advance(7);
        ASSERT_EQ(list.ExpireTimers(due), 1);
        ASSERT_EQ(due.Size(), 4u);
        EmProto_ETimerListEntryBase* first = due.Pop();
        ASSERT_EQ(first, entries[0]);
        EXPECT_EQ(due.Size(), 3u);
        // Popped, the entry may be filed again at once (its old flag goes
        // first, as the event made from it would take it).
        first->DestroyPayload();
        ASSERT_EQ(list.ScheduleTimer(nullptr, first), 0);
        EXPECT_EQ(list.GetPendingCount(), 1u);
        EXPECT_EQ(due.Pop(), entries[1]);
        entries[1]->DestroyPayload();
        delete entries[1];
        EXPECT_EQ(due.Size(), 2u);
    }
    EXPECT_EQ(list.GetPendingCount(), 1u);
}
