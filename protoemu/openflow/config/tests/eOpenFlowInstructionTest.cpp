// Instructions and their actions: the port kinds and the reserved ports
// they give, the caps of the action's slots, the instruction's kind rule,
// text, caps and action cap, and the archives of both.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowInstruction.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowInstruction;
using OpenFlow::ConfigOpenFlowInstructionAction;
using namespace openflowconfigtest;

namespace {

using IAction = ConfigOpenFlowInstructionAction;
using Instruction = ConfigOpenFlowInstruction;

IAction IActionFields()
{
    IAction a;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(a, id, value)) << id; };
    edit(IAction::kFieldSmall, "100 ");
    edit(IAction::kFieldData, BlobToken("set-field"));
    for (uint32_t i = 0; i < IAction::kSlotCount; ++i) {
        edit(IAction::kFieldFirstByte + i, std::to_string(20 + i) + " ");
        edit(IAction::kFieldFirstWord + i, std::to_string(200 + i) + " ");
        edit(IAction::kFieldFirstShort + i, std::to_string(2000 + i) + " ");
    }
    for (uint32_t i = 0; i < IAction::kAddressCount; ++i) {
        EmProto_EIPAddress ip;
        ip.FromString("10.0.0." + std::to_string(i + 1));
        edit(IAction::kFieldFirstAddress + i, ArchiveText(ip));
    }
    for (uint32_t i = 0; i < IAction::kMacCount; ++i) {
        const std::string mac = "00:00:00:00:00:0" + std::to_string(i + 1);
        edit(IAction::kFieldFirstMac + i, ArchiveText(EmProto_EMACAddress(mac.c_str())));
    }
    edit(IAction::kFieldActionKind, "3 ");
    edit(IAction::kFieldLong, "123456789012 ");
    edit(IAction::kFieldOutputPortKind, "7 ");
    return a;
}

Instruction InstructionFields()
{
    Instruction in;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(in, id, value)) << id; };
    edit(Instruction::kFieldKind, "0 ");
    in.AddAction(IActionFields());
    edit(Instruction::kFieldData, BlobToken("meta"));
    edit(Instruction::kFieldByte, "4 ");
    edit(Instruction::kFieldText, Token("apply"));
    edit(Instruction::kFieldWord1, "64 ");
    edit(Instruction::kFieldWord2, "3 ");
    edit(Instruction::kFieldWord3, "5 ");
    edit(Instruction::kFieldLong1, "18446744073709551615 ");
    edit(Instruction::kFieldLong2, "7 ");
    return in;
}

}  // namespace

template <>
struct ConfigFieldsCase<IAction> {
    static IAction Fields() { return IActionFields(); }
    // Byte 10, word 11 and short 2 at 1, addresses 0.0.0.0, kind 1 on a
    // numbered port.
    static const char* Defaults()
    {
        return R"(actionSmall = 0
actionData = [1 0]
actionByte1 = 0
actionByte2 = 0
actionByte3 = 0
actionByte4 = 0
actionByte5 = 0
actionByte6 = 0
actionByte7 = 0
actionByte8 = 0
actionByte9 = 0
actionByte10 = 1
actionByte11 = 0
actionWord1 = 0
actionWord2 = 0
actionWord3 = 0
actionWord4 = 0
actionWord5 = 0
actionWord6 = 0
actionWord7 = 0
actionWord8 = 0
actionWord9 = 0
actionWord10 = 0
actionWord11 = 1
actionAddress1 = 0.0.0.0
actionAddress2 = 0.0.0.0
actionAddress3 = 0.0.0.0
actionAddress4 = 0.0.0.0
actionAddress5 = 0.0.0.0
actionMac1 = 00:00:00:00:00:00
actionMac2 = 00:00:00:00:00:00
actionMac3 = 00:00:00:00:00:00
actionMac4 = 00:00:00:00:00:00
actionMac5 = 00:00:00:00:00:00
actionMac6 = 00:00:00:00:00:00
actionKind = 1
outputPortKind = 6
actionShort1 = 0
actionShort2 = 1
actionShort3 = 0
actionShort4 = 0
actionShort5 = 0
actionShort6 = 0
actionShort7 = 0
actionShort8 = 0
actionShort9 = 0
actionShort10 = 0
actionShort11 = 0
actionLong = 0
spareByte = 0
)";
    }
    // No edit sets the spare byte.
    static std::set<std::string> Unset() { return {"spareByte"}; }
    // The port kind gives the port number, which is set only under kind 6;
    // the action kind caps the last word.
    static std::set<std::string> Coupled()
    {
        return {"outputPortKind", "actionKind", "actionWord1Edit", "actionWord11Edit"};
    }
};
template <>
struct ConfigFieldsCase<Instruction> {
    static Instruction Fields() { return InstructionFields(); }
    static const char* Defaults()
    {
        return R"(instructionData = [1 0]
instructionByte = 0
instructionText = ""
instructionWord1 = 1
instructionKind = 2
instructionWord2 = 1
instructionWord3 = 0
instructionLong1 = 0
instructionLong2 = 0
spareByte = 0
actionList = [17829889 0 17829889 0 1 4294967295 0]
)";
    }
    // No edit sets the spare byte; no edit fills the action list.
    static std::set<std::string> Unset() { return {"spareByte", "actionList"}; }
    // Kinds of 2 or more empty the actions; an empty text never clears the
    // text.
    static std::set<std::string> Coupled() { return {"instructionKind", "instructionText"}; }
};
using InstructionClasses = testing::Types<IAction, Instruction>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowInstruction, ConfigFieldsSuite, InstructionClasses);

TEST(OpenFlowInstructionAction, ANewActionsArchive)
{
    const IAction a;
    std::string addresses, macs;
    for (unsigned i = 0; i < IAction::kAddressCount; ++i) addresses += ArchiveText(a.GetAddress(i));
    for (unsigned i = 0; i < IAction::kMacCount; ++i) macs += ArchiveText(EmProto_EMACAddress());
    EXPECT_EQ(ArchiveText(a), BaseText(a) + "3 0 " + BlobToken("") + "0 0 0 0 0 0 0 0 0 1 0 " +
                                  "0 0 0 0 0 0 0 0 0 0 1 " + addresses + macs + "1 6 " +
                                  "0 1 0 0 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(a.GetAddress(0).ToString(), "0.0.0.0");
}

TEST(OpenFlowInstructionAction, PortKindsGiveTheReservedPorts)
{
    const uint32_t ports[] = {0xFFFFFFF8, 0xFFFFFFFA, 0xFFFFFFFB, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0, 0xFFFFFFF9};
    for (uint8_t kind = 0; kind < std::size(ports); ++kind) {
        SCOPED_TRACE(int(kind));
        IAction a;
        EXPECT_TRUE(Edit(a, IAction::kFieldOutputPortKind, std::to_string(kind) + " "));
        EXPECT_EQ(a.GetWord(0), ports[kind]);
    }
    IAction a;
    EXPECT_TRUE(Edit(a, IAction::kFieldOutputPortKind, "4 "));
    EXPECT_EQ(a.GetWord(0), 0xFFFFFFFDu);
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord, "7 "));
    EXPECT_EQ(a.GetWord(0), 0xFFFFFFFDu);
    EXPECT_TRUE(Edit(a, IAction::kFieldOutputPortKind, "6 "));
    EXPECT_EQ(a.GetWord(0), 0xFFFFFFFDu);
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord, "7 "));
    EXPECT_EQ(a.GetWord(0), 7u);
    EXPECT_TRUE(Edit(a, IAction::kFieldOutputPortKind, "9 "));
    EXPECT_EQ(a.GetWord(0), 7u);
}

TEST(OpenFlowInstructionAction, SlotCaps)
{
    IAction a;
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord + 10, "1000 "));
    EXPECT_EQ(a.GetWord(10), 1000u);
    EXPECT_TRUE(Edit(a, IAction::kFieldActionKind, "54 "));
    EXPECT_EQ(a.GetWord(10), 251u);
    EXPECT_TRUE(Edit(a, IAction::kFieldActionKind, "60 "));
    EXPECT_EQ(a.GetActionKind(), 54);
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord + 10, "300 "));
    EXPECT_EQ(a.GetWord(10), 251u);
    EXPECT_TRUE(Edit(a, IAction::kFieldActionKind, "1 "));
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord + 10, "5000 "));
    EXPECT_EQ(a.GetWord(10), 3072u);
    EXPECT_TRUE(Edit(a, IAction::kFieldSmall, "500 "));
    EXPECT_EQ(a.GetSmall(), 127);
    EXPECT_TRUE(Edit(a, IAction::kFieldFirstWord + 1, "70000 "));
    EXPECT_EQ(a.GetWord(1), 0xFFFFu);
    EXPECT_FALSE(Edit(a, 150, "1 "));
}

TEST(OpenFlowInstructionAction, OlderVersionsReadWhatTheyCarry)
{
    const IAction f = IActionFields();
    const std::string v3 = ArchiveText(f);
    const std::string base = BaseText(f);
    // Version 2 lacks the small value, version 1 carries only the spare byte.
    std::string v2 = base + "2 " + v3.substr(base.size() + std::string("3 100 ").size());
    const IAction two = ReadBack<IAction>(v2);
    EXPECT_EQ(two.GetSmall(), 0);
    EXPECT_EQ(two.GetWord(3), f.GetWord(3));
    IAction one = IActionFields();
    EmProto_EArchive ar = TestReader(base + "1 9 ");
    one.SerializeIn(ar);
    EXPECT_EQ(one.GetWord(10), 1u);
    EXPECT_EQ(one.GetByte(9), 1);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<IAction>(base + "4 "); }), IAction::kReadFunction);
    // Stored as read: a last word past its kind's cap stays.
    std::string past = ArchiveText(IAction());
    past.replace(past.find(" 0 1 " + ArchiveText(IAction().GetAddress(0))), 5, " 0 9000 ");
    EXPECT_EQ(ReadBack<IAction>(past).GetWord(10), 9000u);
}

TEST(OpenFlowInstruction, KindsTextsCapsAndActions)
{
    Instruction in;
    EXPECT_EQ(in.GetKind(), 2);
    EXPECT_TRUE(Edit(in, Instruction::kFieldKind, "1 "));
    ASSERT_NE(in.AddAction(IAction()), 0u);
    EXPECT_TRUE(Edit(in, Instruction::kFieldKind, "3 "));
    EXPECT_EQ(in.GetActions().GetCount(), 0u);
    EXPECT_TRUE(Edit(in, Instruction::kFieldWord2, "0 "));
    EXPECT_EQ(in.GetInstructionWord2(), 1u);
    EXPECT_TRUE(Edit(in, Instruction::kFieldWord1, "5000 "));
    EXPECT_EQ(in.GetInstructionWord1(), 3072u);
    EXPECT_TRUE(Edit(in, Instruction::kFieldText, Token("goto")));
    EXPECT_TRUE(Edit(in, Instruction::kFieldText, Token("   ")));
    EXPECT_TRUE(Edit(in, Instruction::kFieldText, Token("")));
    EXPECT_EQ(in.GetText(), "goto");

    Instruction full;
    full.SetKind(0);
    const IAction action;
    for (unsigned i = 1; i < Instruction::kMaxActions; ++i) ASSERT_NE(full.AddAction(action), 0u) << i;
    EXPECT_EQ(full.AddAction(action), Instruction::kMaxActions);
    EXPECT_EQ(full.AddAction(action), 0u);
}

TEST(OpenFlowInstruction, ArchivesOfBothVersions)
{
    const Instruction in = InstructionFields();
    const std::string base = BaseText(in);
    const std::string actions = ArchiveText(in.GetActions());
    EXPECT_EQ(ArchiveText(in), base + "2 " + BlobToken("meta") + "4 " + Token("apply") + "64 0 3 5 " +
                                   "18446744073709551615 7 0 " + actions);
    const Instruction read = ReadBack<Instruction>(ArchiveText(in));
    EXPECT_EQ(ArchiveText(read), ArchiveText(in));
    EXPECT_EQ(read.GetActions().GetParent(), &read);
    // Version 1: the spare byte and the actions; the rest at its defaults.
    Instruction old = InstructionFields();
    EmProto_EArchive ar = TestReader(base + "1 0 " + actions);
    old.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(old.GetText(), "");
    EXPECT_EQ(old.GetKind(), 2);
    EXPECT_EQ(old.GetActions().GetCount(), 1u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Instruction>(base + "3 "); }), Instruction::kReadFunction);
}
