// The E-LMI tree: the limits of its edits, its archive quirks, the root's
// commands as a table of cases (result, the event's objects, the created
// path), the observers and the registry row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eELMIProtocol.h"
#include "eInterfaceTable.h"
#include "ePort.h"
#include "elmiTestSupport.h"

using namespace elmitest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

namespace {

using Ids = std::vector<uint32_t>;
// Command types as Command() takes them. The table of root commands also tries type 9, which is
// none of these and has to be refused.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Every call as a line.
class Recorder : public EELMIServerHooks {
public:
    void OnServerAttached(ConfigELMIServer&) override { calls.push_back("Attached"); }
    void OnServerCleared(ConfigELMIServer&) override { calls.push_back("Cleared"); }
    void OnLmiEnabled(ConfigELMILmi& lmi, bool on) override
    {
        // The hook's contract is that it runs before the LMI stores the flag. If the flag already
        // equals the new one, the line gets " (already)", so a hook called too late would break
        // the exact lists compared below.
        calls.push_back("LmiEnabled " + std::to_string(on) + (lmi.IsEnabled() == on ? " (already)" : ""));
    }
    void OnLmiInterfaceChanged(ConfigELMILmi& lmi, uint32_t id) override
    {
        // The LMI still holds its old interface id here, so one line shows both: an edit from 0 to
        // 8 gives "LmiInterface 8 was 0".
        calls.push_back("LmiInterface " + std::to_string(id) + " was " + std::to_string(lmi.GetInterfaceId()));
    }
    void OnLmiAdded(ConfigELMIServer&, uint32_t id) override { calls.push_back("LmiAdded " + std::to_string(id)); }
    void OnLmiRemoved(ConfigELMIServer& s, uint32_t id) override
    {
        // The look-up happens inside the call, so " present" shows that the LMI is still in the
        // list while its removal is announced. An id the root doesn't hold is announced too,
        // without the suffix.
        calls.push_back("LmiRemoved " + std::to_string(id) + (s.GetLmiList().GetByID(id) ? " present" : ""));
    }
    void OnServerEnabled(ConfigELMIServer&, bool on) override { calls.push_back("ServerEnabled " + std::to_string(on)); }
    std::vector<std::string> calls;
};

// LMI 1 with EVC 1 (map entries 1 and 2, profile 1) and UNI 1 (profile 1).
struct Tree {
    ConfigELMIServer server;
    // Held here as well as given to the root, so a test can read the calls whatever the root does
    // with its own reference.
    std::shared_ptr<Recorder> hooks = std::make_shared<Recorder>();
    // Built from the leaves up: each object gets its children before it is added to its parent.
    // The lists number what they take from 1, so the two map entries become 1 and 2. The locals
    // end with the constructor, which is why the accessors below look the objects up in the root.
    Tree()
    {
        ConfigELMIEvc evc;
        evc.AddEvcMapEntry(ConfigELMIEvcMapEntry());
        evc.AddEvcMapEntry(ConfigELMIEvcMapEntry());
        evc.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMIUni uni;
        uni.AddBwProfile(ConfigELMIBwProfile());
        ConfigELMILmi lmi;
        lmi.AddEvc(evc);
        lmi.AddUni(uni);
        server.AddLmi(lmi);
        server.AddHooks("rec", hooks);
        // Attaching the recorder has itself just been recorded as "Attached". Clearing that lets
        // the tests compare the whole list, or ask for an empty one.
        hooks->calls.clear();
    }
    // The three accessors dereference what GetByID returns, and that is null for an id not in the
    // list. They hold only while LMI 1 and its child 1 exist; cases that remove the LMI ask the
    // root's list instead.
    ConfigELMILmi& Lmi() { return *server.GetLmiList().GetByID(1); }
    ConfigELMIEvc& Evc() { return *Lmi().GetEvcList().GetByID(1); }
    ConfigELMIUni& Uni() { return *Lmi().GetUniList().GetByID(1); }
};

// A path alternates a list's id with an item's id in that list. {101, 1, 117, 1} is item 1 of the
// root's LMI list 101, then item 1 of that LMI's EVC list 117; 118 is its UNI list.
const Ids kLmi = {101, 1};
const Ids kEvc = {101, 1, 117, 1};
const Ids kUni = {101, 1, 118, 1};

// The path comes by value, so the constants above stay as they are. Plus(kEvc, {108}) gives {101,
// 1, 117, 1, 108}, which names a list; adding {108, 3} instead names an item in it.
Ids Plus(Ids path, Ids more)
{
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

}  // namespace

// The limits of the edits, straight from the classes' tables.
TEST(ELMIItems, EditsKeepTheStandardsLimits)
{
    struct Case {
        const char* what;
        uint32_t field;
        uint32_t value;
        std::function<uint32_t(const Tree&)> read;
        uint32_t expected;
    };
    // The readers get a const Tree, on which its own accessors can't be called, so these go
    // through the root's lists. The cases capture them by reference, which holds because the cases
    // are run in this same body.
    auto lmi = [](const Tree& t) -> const ConfigELMILmi& { return *t.server.GetLmiList().GetByID(1); };
    auto evc = [&](const Tree& t) -> const ConfigELMIEvc& { return *lmi(t).GetEvcList().GetByID(1); };
    auto uni = [&](const Tree& t) -> const ConfigELMIUni& { return *lmi(t).GetUniList().GetByID(1); };
    // Numbers outside a range go to its nearer end: T391 takes 1 as 5 and 100 as 30, and version
    // 300 becomes 255, not its low byte 44. The three flag edits share one word: override is bit
    // 0x01, send override 0x02 and the option 0x10. Send override looks at the whole value, so 256
    // turns it on, unlike the override edit.
    const std::vector<Case> lmiCases = {
        {"T391 1", 113, 1, [&](const Tree& t) { return uint32_t{lmi(t).GetPollingTimerT391()}; }, 5},
        {"T391 100", 113, 100, [&](const Tree& t) { return uint32_t{lmi(t).GetPollingTimerT391()}; }, 30},
        {"T392 4", 115, 4, [&](const Tree& t) { return uint32_t{lmi(t).GetPollingVerificationTimerT392()}; }, 5},
        {"N391 0", 111, 0, [&](const Tree& t) { return lmi(t).GetPollingCounterN391(); }, 1},
        {"N391 70000", 111, 70000, [&](const Tree& t) { return lmi(t).GetPollingCounterN391(); }, 65000},
        {"N393 1", 112, 1, [&](const Tree& t) { return uint32_t{lmi(t).GetStatusCounterN393()}; }, 2},
        {"N393 11", 112, 11, [&](const Tree& t) { return uint32_t{lmi(t).GetStatusCounterN393()}; }, 10},
        {"version 300", 104, 300, [&](const Tree& t) { return uint32_t{lmi(t).GetProtocolVersion()}; }, 255},
        // The override edit keeps the token's low 8 bits: 256 is "off".
        {"override 256", 103, 256, [&](const Tree& t) { return uint32_t{lmi(t).GetOverrideFlags()}; }, 0},
        {"override 1", 103, 1, [&](const Tree& t) { return uint32_t{lmi(t).GetOverrideFlags()}; }, 1},
        {"send override 256", 105, 256, [&](const Tree& t) { return uint32_t{lmi(t).GetOverrideFlags()}; }, 2},
        {"option 1", 114, 1, [&](const Tree& t) { return uint32_t{lmi(t).GetOverrideFlags()}; }, 0x10},
    };
    // The two kinds of limit differ. An unknown status or type becomes 0, whereas the reference id
    // and the identifier's length go to the nearer end of their range, 65535 for 70000 and 1 to
    // 100 for the length.
    const std::vector<Case> evcCases = {
        {"status 7", 102, 7, [&](const Tree& t) { return uint32_t{evc(t).GetEvcStatus()}; }, 0},
        {"status 4", 102, 4, [&](const Tree& t) { return uint32_t{evc(t).GetEvcStatus()}; }, 4},
        {"type 2", 101, 2, [&](const Tree& t) { return uint32_t{evc(t).GetEvcType()}; }, 0},
        {"type 1", 101, 1, [&](const Tree& t) { return uint32_t{evc(t).GetEvcType()}; }, 1},
        {"reference 70000", 105, 70000, [&](const Tree& t) { return uint32_t{evc(t).GetEvcReferenceId()}; }, 65535},
        {"id length 0", 106, 0, [&](const Tree& t) { return uint32_t{evc(t).GetEvcIdLength()}; }, 1},
        {"id length 101", 106, 101, [&](const Tree& t) { return uint32_t{evc(t).GetEvcIdLength()}; }, 100},
    };
    // The map type is cut to its low byte before it is limited: 258 is 256 + 2 and gives 2, where
    // limiting first would give 3, as 9 does.
    const std::vector<Case> uniCases = {
        {"map type 258", 101, 258, [&](const Tree& t) { return uni(t).GetCeVlanEvcMapType(); }, 2},
        {"map type 1", 101, 1, [&](const Tree& t) { return uni(t).GetCeVlanEvcMapType(); }, 1},
        {"map type 9", 101, 9, [&](const Tree& t) { return uni(t).GetCeVlanEvcMapType(); }, 3},
        {"id length 0", 102, 0, [&](const Tree& t) { return uint32_t{uni(t).GetUniIdLength()}; }, 1},
        {"id length 65", 102, 65, [&](const Tree& t) { return uint32_t{uni(t).GetUniIdLength()}; }, 64},
    };
    auto run = [](const std::vector<Case>& cases, auto object) {
        for (const Case& c : cases) {
            // A fresh tree for each case, because the flag edits add up in one word. On a shared
            // tree, send override after override 1 would read 3 instead of 2.
            Tree t;
            // An edit whose value had to be limited still counts as done, so the result alone
            // doesn't tell a caller that another value was stored.
            EXPECT_TRUE(EditWith(object(t), c.field, c.value)) << c.what;
            EXPECT_EQ(c.read(t), c.expected) << c.what;
        }
    };
    // The reference return types matter. Without them the lambdas would return copies, and the
    // edit would miss the object in the tree that the case then reads.
    run(lmiCases, [](Tree& t) -> ConfigELMILmi& { return t.Lmi(); });
    run(evcCases, [](Tree& t) -> ConfigELMIEvc& { return t.Evc(); });
    run(uniCases, [](Tree& t) -> ConfigELMIUni& { return t.Uni(); });
}

TEST(ELMIItems, IdentifiersKeepTheirLength)
{
    ConfigELMIUni uni;
    // The length edit reshapes the identifier at once: growing fills it with the character '0' at
    // the end, and a longer text is cut to the length. Letters cut off are gone, so going from 5
    // to 7 gives "abcde00" and not "abcdefg".
    EXPECT_TRUE(EditWith(uni, ConfigELMIUni::kFieldUniIdLength, 5u));
    EXPECT_EQ(uni.GetUniId(), "00000");
    EXPECT_TRUE(EditWith(uni, ConfigELMIUni::kFieldUniId, std::string("abcdefg")));
    EXPECT_EQ(uni.GetUniId(), "abcde");
    EXPECT_TRUE(EditWith(uni, ConfigELMIUni::kFieldUniIdLength, 7u));
    EXPECT_EQ(uni.GetUniId(), "abcde00");

    ConfigELMIEvc evc;
    // 24 is 3 << 3. In the flag layout the codec test spells out, that is status 3, with the
    // multipoint and default EVC bits off.
    EXPECT_EQ(evc.GetFlags(), 24);
    EXPECT_EQ(evc.GetEvcId(), "0");
    EXPECT_TRUE(EditWith(evc, ConfigELMIEvc::kFieldEvcIdLength, 3u));
    EXPECT_TRUE(EditWith(evc, ConfigELMIEvc::kFieldEvcId, std::string("x")));
    EXPECT_EQ(evc.GetEvcId(), "x00");

    // An archive is read as it stands: a length of 3 beside a five-letter
    // identifier.
    ConfigELMIUni odd = UniFields();
    std::string text = Text(odd);
    // The length field, then the string as the archive writes it, its own size before its letters.
    // The replacement sets the field to 3 and the string's size to 5, a mismatch the edits above
    // can't produce.
    const std::string written = "6 6 uni-01";
    const size_t at = text.find(written);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, written.size(), "3 5 abcde");
    ConfigELMIUni read;
    EmProto_EArchive ar = TestReader(text);
    read.SerializeIn(ar);
    // Reading neither cuts the identifier nor corrects the length, so code that uses both can't
    // assume they agree after a load.
    EXPECT_EQ(read.GetUniIdLength(), 3);
    EXPECT_EQ(read.GetUniId(), "abcde");
}

TEST(ELMIItems, MapEntryCountStaysBelowVlan4096)
{
    // The expected counts are (4095 - first) / step rounded down, but at least 1. From 4000 in
    // steps of 10 that is 95 / 10 = 9; from 100 in steps of 4094 it is 0, raised to 1. A count
    // within the limit, such as 4094 from 1, is kept.
    struct Case {
        uint16_t first, step, count, expected;
    } cases[] = {{4000, 10, 20, 9}, {4095, 1, 30, 1}, {1, 1, 4094, 4094}, {1, 1, 5000, 4094}, {100, 4094, 2, 1}};
    for (const Case& c : cases) {
        ConfigELMIEvcMapEntry entry;
        // First id and step go in before the count, because the count's edit works out its limit
        // from the values the entry holds at that moment.
        entry.SetFirstCeVlanId(c.first);
        entry.SetCeVlanIdStep(c.step);
        EXPECT_TRUE(EditWith(entry, ConfigELMIEvcMapEntry::kFieldCeVlanIdCount, uint32_t{c.count}));
        EXPECT_EQ(entry.GetCeVlanIdCount(), c.expected) << c.first << " " << c.step << " " << c.count;
    }
    // A step of 0 only an archive gives: it counts as 1 instead of dividing
    // by it.
    EmProto_EArchive ar = TestReader(Text(MapEntryFields()));
    ConfigELMIEvcMapEntry read;
    read.SerializeIn(ar);
    std::string text = Text(read);
    // First id, step and count as they stand in the archive. With 4000 and step 0 put in, the edit
    // to 200 is limited to (4095 - 4000) / 1 = 95.
    const std::string values = "100 10 5";
    text.replace(text.find(values), values.size(), "4000 0 5");
    EmProto_EArchive zero = TestReader(text);
    read.SerializeIn(zero);
    EXPECT_EQ(read.GetCeVlanIdStep(), 0);
    EXPECT_TRUE(EditWith(read, ConfigELMIEvcMapEntry::kFieldCeVlanIdCount, 200u));
    EXPECT_EQ(read.GetCeVlanIdCount(), 95);
}

TEST(ELMIItems, ProfileMultipliersAndFlags)
{
    ConfigELMIBwProfile profile;
    // The CIR multiplier is raised from 0 to 1, while the EIR multiplier may be 0. The upper end
    // is that of 16 bits, so 70000 becomes 65535.
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldCirMultiplier, 0u));
    EXPECT_EQ(profile.GetCirMultiplier(), 1);
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldEirMultiplier, 0u));
    EXPECT_EQ(profile.GetEirMultiplier(), 0);
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldCirMultiplier, 70000u));
    EXPECT_EQ(profile.GetCirMultiplier(), 65535);
    // Flag n is edited through field kFieldFlag0 + n and is bit n of the word, so these field ids
    // have to stay consecutive. Flags 10 and 2 give 0x0400 + 0x0004 = 0x0404, and clearing 10
    // leaves the other alone.
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldFlag0 + 10, true));
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldFlag0 + 2, true));
    EXPECT_EQ(profile.GetProfileFlags(), 0x0404);
    EXPECT_TRUE(EditWith(profile, ConfigELMIBwProfile::kFieldFlag0 + 10, false));
    EXPECT_EQ(profile.GetProfileFlags(), 0x0004);
}

TEST(ELMIItems, AVersionOtherThanOneIsRefusedWithItsReader)
{
    struct Case {
        std::string text;
        std::function<void(EmProto_EArchive&)> read;
        const char* reader;
    };
    // The component part, then the version word 2.
    const std::string bad = "3 3 0 0 0 0 0 2 ";
    // One text serves all six classes because each reads the component part and the version before
    // any field of its own, and the refusal comes before the missing fields would matter.
    const std::vector<Case> cases = {
        {bad, [](EmProto_EArchive& ar) { ConfigELMILmi o; o.SerializeIn(ar); }, "ELMI::ConfigELMILmi::SerializeIn"},
        {bad, [](EmProto_EArchive& ar) { ConfigELMIUni o; o.SerializeIn(ar); }, "ELMI::ConfigELMIUni::SerializeIn"},
        {bad, [](EmProto_EArchive& ar) { ConfigELMIEvc o; o.SerializeIn(ar); }, "ELMI::ConfigELMIEvc::SerializeIn"},
        {bad, [](EmProto_EArchive& ar) { ConfigELMIBwProfile o; o.SerializeIn(ar); },
         "ELMI::ConfigELMIBwProfile::SerializeIn"},
        {bad, [](EmProto_EArchive& ar) { ConfigELMIEvcMapEntry o; o.SerializeIn(ar); },
         "ELMI::ConfigELMIEvcMapEntry::SerializeIn"},
        {bad, [](EmProto_EArchive& ar) { ConfigELMIServer o; o.SerializeIn(ar); }, "ELMI::ConfigELMIServer::SerializeIn"},
    };
    for (const Case& c : cases) {
        EmProto_EArchive ar = TestReader(c.text);
        // Capturing has to begin before the read, since the reader's name is printed on the way to
        // the exception. The check on the throw is one that doesn't leave the test, so the capture
        // is ended in each round; a second capture can't start while one is open.
        testing::internal::CaptureStdout();
        EXPECT_THROW(c.read(ar), EmProto_ESerializeError) << c.reader;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.reader), std::string::npos) << printed;
        EXPECT_NE(printed.find("EmProto_EArchive::SerializeError()"), std::string::npos) << printed;
    }
}

// --- the root's commands ---

TEST(ELMIRoot, CommandsAsATable)
{
    // What one command must leave behind: its result, the state of the tree, the path and ids in
    // the event, and the path of a created object. The last three are empty for a refused command,
    // and the created path is filled by adds alone.
    struct Case {
        const char* what;
        ESingleCommand command;
        bool result;
        std::function<bool(Tree&)> holds;
        Ids eventParent;
        Ids eventIds;
        Ids created;
    };
    const EmProto_EBlob lmiData = Archived(ConfigELMILmi());
    const EmProto_EBlob evcData = Archived(EvcFields());
    const EmProto_EBlob uniData = Archived(UniFields());
    const EmProto_EBlob profileData = Archived(BwProfileFields());
    const EmProto_EBlob entryData = Archived(MapEntryFields());
    // Adds take the list's next id, so the EVC asked for as 9 becomes 2. Add and remove insist on
    // the profile list's own id, 109 under an EVC and 104 under a UNI, while enable accepts either
    // under both. Commands on several ids succeed if one of them could be handled.
    const std::vector<Case> cases = {
        {"a second LMI", Command(kAdd, {101}, {}, lmiData), false,
         [](Tree& t) { return t.server.GetLmiList().GetCount() == 1 && t.hooks->calls.empty(); }, {}, {}, {}},
        {"an EVC; the command's ids are not used", Command(kAdd, Plus(kLmi, {117}), {9}, evcData), true,
         [](Tree& t) { return t.Lmi().GetEvcList().GetByID(2)->GetEvcId() == "evc-7"; }, Plus(kLmi, {117}), {2},
         Plus(kLmi, {117, 2})},
        {"a UNI", Command(kAdd, Plus(kLmi, {118}), {}, uniData), true,
         [](Tree& t) { return t.Lmi().GetUniList().GetCount() == 2; }, Plus(kLmi, {118}), {2}, Plus(kLmi, {118, 2})},
        {"a map entry", Command(kAdd, Plus(kEvc, {108}), {}, entryData), true,
         [](Tree& t) { return t.Evc().GetEvcMapEntryList().GetByID(3)->GetCeVlanIdCount() == 5; },
         Plus(kEvc, {108}), {3}, Plus(kEvc, {108, 3})},
        {"an EVC's profile", Command(kAdd, Plus(kEvc, {109}), {}, profileData), true,
         [](Tree& t) { return t.Evc().GetBwProfileList().GetCount() == 2; }, Plus(kEvc, {109}), {2},
         Plus(kEvc, {109, 2})},
        {"a UNI's profile", Command(kAdd, Plus(kUni, {104}), {}, profileData), true,
         [](Tree& t) { return t.Uni().GetBwProfileList().GetCount() == 2; }, Plus(kUni, {104}), {2},
         Plus(kUni, {104, 2})},
        {"add needs 109 under an EVC", Command(kAdd, Plus(kEvc, {104}), {}, profileData), false,
         [](Tree& t) { return t.Evc().GetBwProfileList().GetCount() == 1; }, {}, {}, {}},
        {"remove needs 104 under a UNI", Command(kRemove, Plus(kUni, {109}), {1}), false,
         [](Tree& t) { return t.Uni().GetBwProfileList().GetCount() == 1; }, {}, {}, {}},
        {"enable reaches a profile by the crossed list id", Command(kEnable, Plus(kUni, {109}), {1}), true,
         [](Tree& t) { return t.Uni().GetBwProfileList().GetByID(1)->IsEnabled(); }, Plus(kUni, {109}), {1}, {}},
        {"enable of two map entries changes both", Command(kEnable, Plus(kEvc, {108}), {1, 2, 7}), true,
         [](Tree& t) {
             // Entry 7 doesn't exist: the enable skips it and leaves it out of the event, which
             // lists 1 and 2. Replace and remove differ, as their events keep the unknown ids 5
             // and 4.
             return t.Evc().GetEvcMapEntryList().GetByID(1)->IsEnabled() &&
                    t.Evc().GetEvcMapEntryList().GetByID(2)->IsEnabled();
         },
         Plus(kEvc, {108}), {1, 2}, {}},
        {"edit of the first id only; the event has every field", Command(kEdit, Plus(kEvc, {108}), {1, 2}, Value(4000u), {101, 5}),
         true,
         [](Tree& t) {
             // The event names both entries although just the first was changed, so a receiver
             // can't take its ids as proof that each object has the new value.
             return t.Evc().GetEvcMapEntryList().GetByID(1)->GetFirstCeVlanId() == 4000 &&
                    t.Evc().GetEvcMapEntryList().GetByID(2)->GetFirstCeVlanId() == 1;
         },
         Plus(kEvc, {108}), {1, 2}, {}},
        {"edit of an unknown field", Command(kEdit, kLmi, {}, Value(1u), {99}), false, [](Tree&) { return true; }, {},
         {}, {}},
        {"replace of the first id only", Command(kReplace, Plus(kLmi, {117}), {1, 5}, evcData), true,
         [](Tree& t) { return t.Evc().GetEvcReferenceId() == 77 && t.Evc().GetEvcMapEntryList().GetCount() == 1; },
         Plus(kLmi, {117}), {1, 5}, {}},
        {"replace of an LMI tells nobody", Command(kReplace, {101}, {1}, Archived(LmiFields())), true,
         [](Tree& t) { return t.Lmi().GetInterfaceId() == 12 && t.hooks->calls.empty(); }, {101}, {1}, {}},
        {"remove of two EVC ids, one unknown", Command(kRemove, Plus(kLmi, {117}), {1, 4}), true,
         [](Tree& t) { return t.Lmi().GetEvcList().GetCount() == 0; }, Plus(kLmi, {117}), {1, 4}, {}},
        {"remove of an unknown LMI is told and fails", Command(kRemove, {101}, {3}), false,
         [](Tree& t) { return t.hooks->calls == std::vector<std::string>{"LmiRemoved 3"}; }, {}, {}, {}},
        {"remove of the LMI", Command(kRemove, {101}, {1, 3}), true,
         [](Tree& t) {
             // The observers hear of each id in the command's order, known or not. The command
             // succeeds because LMI 1 went; the earlier case with the unknown id 3 alone fails.
             return t.server.GetLmiList().GetCount() == 0 &&
                    t.hooks->calls == std::vector<std::string>{"LmiRemoved 1 present", "LmiRemoved 3"};
         },
         {101}, {1, 3}, {}},
        {"the root's statistics flag", Command(kEdit, {}, {}, Value(true), {102}), true,
         [](Tree& t) { return t.server.GetStatGroupEnabled(); }, {}, {}, {}},
        {"the root replaced by an empty blob is reset", Command(kReplace, {}, {}), true,
         [](Tree& t) {
             // The LMI disappears without an "LmiRemoved" line. An observer that tracks LMIs has
             // to take "Cleared" as the end of all of them.
             return t.server.GetLmiList().GetCount() == 0 && t.hooks->calls == std::vector<std::string>{"Cleared"};
         },
         {}, {}, {}},
        {"a command type of its own", Command(9, kLmi, {}), false, [](Tree&) { return true; }, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the event, which refers to the tree's root, so the root outlives it.
        Tree t;
        EmProto_eHal::ConfigEventELMI event;
        EmProto_EComponentId created;
        EXPECT_EQ(t.server.ApplyConfigEvent(c.command, &event, &created), c.result);
        EXPECT_TRUE(c.holds(t));
        // A failed command still leaves its type and the root in the event.
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        EXPECT_EQ(event.GetServer(), &t.server);
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(Path(c.eventParent), c.eventIds));
        EXPECT_EQ(created, Path(c.created));
    }
}

TEST(ELMIRoot, TheFindersWalkTheTree)
{
    Tree t;
    EXPECT_EQ(t.server.FindLmi(Path(kLmi)), &t.Lmi());
    // By default a finder wants the path to end at the object. With kMatchPrefix it takes the
    // leading part and ignores the rest, here the EVC list's id 117.
    EXPECT_EQ(t.server.FindLmi(Path(Plus(kLmi, {117}))), nullptr);
    EXPECT_EQ(t.server.FindLmi(Path(Plus(kLmi, {117})), ConfigELMIServer::kMatchPrefix), &t.Lmi());
    EXPECT_EQ(t.server.FindEvc(Path(kEvc)), &t.Evc());
    EXPECT_EQ(t.server.FindUni(Path(kUni)), &t.Uni());
    EXPECT_EQ(t.server.FindUni(Path({101, 1, 117, 1})), nullptr);
    EXPECT_EQ(t.server.FindEvcMapEntry(Path(Plus(kEvc, {108, 2}))), t.Evc().GetEvcMapEntryList().GetByID(2));
    ConfigELMIBwProfile* evcProfile = t.Evc().GetBwProfileList().GetByID(1);
    ConfigELMIBwProfile* uniProfile = t.Uni().GetBwProfileList().GetByID(1);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kEvc, {109, 1}))), evcProfile);
    // Both profile list ids, 104 and 109, are accepted under either parent, and the parent in the
    // path decides which profile is found. Any caller that needs the strict pairing has to check
    // it itself, as add and remove do.
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kEvc, {104, 1}))), evcProfile);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {104, 1}))), uniProfile);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {109, 1}))), uniProfile);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {108, 1}))), nullptr);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {104}))), nullptr);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {104, 1, 5}))), nullptr);
    EXPECT_EQ(t.server.FindBwProfile(Path(Plus(kUni, {104, 1, 5})), ConfigELMIServer::kMatchPrefix), uniProfile);
    EXPECT_EQ(t.server.FindEvc(Path({102, 1, 117, 1})), nullptr);
}

TEST(ELMIRoot, ObserversHearOfTheLmiAndTheRoot)
{
    Tree t;
    auto second = std::make_shared<Recorder>();
    t.server.AddHooks("second", second);
    EXPECT_EQ(second->calls, std::vector<std::string>{"Attached"});

    // Five commands, one call each. Fields 116 and 101 both reach the enabled flag: "LmiEnabled 0"
    // comes without " (already)", so the edit of 116 had really turned it on.
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(kEdit, {101}, {1}, Value(true), {116})));
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(kEdit, {101}, {1}, Value(false), {101})));
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(kEnable, {101}, {1})));
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(kEdit, {101}, {1}, Value(8u), {102})));
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(kDisable, {}, {})));
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"LmiEnabled 1", "LmiEnabled 0", "LmiEnabled 1",
                                                        "LmiInterface 8 was 0", "ServerEnabled 0"}));
    // Its own "Attached" and the five calls above. The first observer wasn't told that a second
    // one came.
    EXPECT_EQ(second->calls.size(), 6u);

    // An LMI outside a root, and one read from an archive, tell nobody.
    t.hooks->calls.clear();
    // The copy has no link to the root, so changing its flag reaches no observer. The LMI read
    // below stays in the tree, and there it is the reading itself that is silent: the interface id
    // becomes 12 without a call.
    ConfigELMILmi loose = t.Lmi();
    loose.SetEnabled(false);
    EmProto_EArchive ar = TestReader(Text(LmiFields()));
    t.Lmi().SerializeIn(ar);
    EXPECT_TRUE(t.hooks->calls.empty());
    EXPECT_EQ(t.Lmi().GetInterfaceId(), 12u);

    t.server.RemoveHooks("second");
    EXPECT_EQ(second->calls.back(), "Cleared");
    t.hooks->calls.clear();
    EXPECT_EQ(t.server.AddLmi(ConfigELMILmi()), 0u);
    EXPECT_TRUE(t.hooks->calls.empty()) << "a second LMI is refused before anyone hears of it";
    EXPECT_TRUE(t.server.EraseLmi(1));
    // Ids aren't used again: after LMI 1 is erased the next one is 2, so stored paths that begin
    // with {101, 1} no longer find an LMI.
    EXPECT_EQ(t.server.AddLmi(ConfigELMILmi()), 2u);
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"LmiRemoved 1 present", "LmiAdded 2"}));
}

TEST(ELMIRoot, ResetKeepsTheInterfaceTableAndTheObservers)
{
    Tree t;
    EmProto_EInterfaceTable table;
    // The root keeps a plain pointer to a table it doesn't own, and a reset has to leave that
    // pointer in place. The table is empty, so looking up interface 1 gives null.
    t.server.SetInterfaceTable(&table);
    t.server.SetEnabled(true);
    t.server.ResetToDefault();
    EXPECT_FALSE(t.server.IsEnabled());
    EXPECT_EQ(t.server.GetName(), "ELMI");
    EXPECT_EQ(t.server.GetLmiList().GetCount(), 0u);
    EXPECT_EQ(t.server.GetInterfaceTable(), &table);
    EXPECT_EQ(t.server.GetInterface(1), nullptr);
    ASSERT_NE(t.server.GetHooks(), nullptr);
    EXPECT_EQ(t.server.GetHooks()->Size(), 1u);

    // A copy takes the tree, not the observers or the table.
    const ConfigELMIServer full = ServerFields();
    ConfigELMIServer copy(full);
    EXPECT_EQ(Text(copy), Text(full));
    // Null, not an empty holder, stands for a root without observers, so callers have to test for
    // it before they use it.
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(copy.FindEvc(Path(kEvc))->GetEvcId(), "evc-7");
    EXPECT_EQ(copy.FindLmi(Path(kLmi))->GetServerHooks(), nullptr);
}

TEST(ELMIRegistry, APortsProtocolServerHoldsTheRoot)
{
    // The rest of the test goes the way of a running port: registry row, protocol server, then a
    // table message whose log is applied to the root.
    const EProtocolDescriptor* d = EProtocolRegistry::Find("ELMI");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->protocolType, 27);
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigELMIServer* root = GetELMIServer(server);
    ASSERT_NE(root, nullptr);
    EmProto_ECommandLog log;
    // The commands are routed to the root by its protocol type. The first adds an LMI whose
    // archive brings its UNI along, and the second has an empty path and no ids, which addresses
    // the root itself.
    log.AddCommand(ConfigELMIServer::kProtocolType, Command(kAdd, {101}, {}, Archived(LmiFields())));
    log.AddCommand(ConfigELMIServer::kProtocolType, Command(kEnable, {}, {}));
    server.ProcessTableMessage(configtest::TableMessage("ELMI", log));
    EXPECT_TRUE(root->IsEnabled());
    ASSERT_NE(root->FindUni(Path(kUni)), nullptr);
    EXPECT_EQ(root->FindUni(Path(kUni))->GetUniId(), "uni-01");
}
