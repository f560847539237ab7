// The table-features request parameters: the default archive, the bit
// texts and their failure, the next-table set and its text form, the caps
// of the setters, the names of the bits, and the address as a 128-bit
// number.
#include <gtest/gtest.h>

#include <stdexcept>

#include "configFieldsSuite.h"
#include "eIPAddress.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTraffic.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;

TEST(OpenFlowTableFeatures, ADefaultAttributesArchive)
{
    const ETableFeatureStatsTriggerAttribute a;
    const std::string blob = BlobToken("");
    const std::string instruction = Token(std::string(7, '0')) + blob + "0 0 ";
    const std::string nextTable = "0 ";
    // A bit text starts with the highest bit, so the last character is bit 0. The single 1 says
    // that a new action property has bit 0 set, as has the match property below.
    const std::string action = blob + "0 " + Token(std::string(16, '0') + "1") + "0 ";
    const std::string match = Token(std::string(40, '0') + "1") + "0 " + blob + "0 0 0 ";
    const std::string setField = Token(std::string(37, '0'));
    const std::string experimenter = blob + "0 0 0 ";
    // The order is the property mask, then each property beside its miss variant, then the single
    // values from the request flag to the two metadata words. The match and wildcards form a pair
    // in the same way.
    EXPECT_EQ(ArchiveText(a), "0 " + instruction + instruction + nextTable + nextTable + action + action + action +
                                  action + match + match + setField + setField + setField + setField +
                                  experimenter + experimenter + "0 0 5000 0 255 " + Token("") + "0 0 ");
    EXPECT_EQ(ArchiveText(FromArchiveText<ETableFeatureStatsTriggerAttribute>(ArchiveText(a))), ArchiveText(a));
}

TEST(OpenFlowTableFeatures, BitTexts)
{
    ETableFeaturePropertyInstruction in;
    in.SetBit(0, true);
    in.SetBit(5, true);
    EXPECT_EQ(ArchiveText(in), Token("0100001") + BlobToken("") + "0 0 ");
    // A text shorter than the seven bits is accepted. It is aligned to bit 0, so "101" sets bits 0
    // and 2.
    const auto read = FromArchiveText<ETableFeaturePropertyInstruction>(Token("101") + BlobToken("") + "0 0 ");
    EXPECT_TRUE(read.TestBit(0));
    EXPECT_FALSE(read.TestBit(1));
    EXPECT_TRUE(read.TestBit(2));
    EXPECT_EQ(read.CountBits(), 2);

    // 45 characters: the first 41 are used.
    const std::string text = "1" + std::string(39, '0') + "1" + "1111";
    // The first character is bit 40 and the forty-first is bit 0. A count of 2 proves that the
    // four ones after them were dropped and did not shift the others.
    const auto m = FromArchiveText<ETableFeaturePropertyMatch>(Token(text) + "0 " + BlobToken("") + "0 0 0 ");
    EXPECT_TRUE(m.TestBit(40));
    EXPECT_TRUE(m.TestBit(0));
    EXPECT_EQ(m.CountBits(), 2);

    // A '2' among the first 37 throws out of the reader; "12" too.
    ETableFeaturePropertySetField s;
    EmProto_EArchive ar = TestReader(Token(std::string(10, '0') + "2" + std::string(26, '0')));
    EXPECT_THROW(s.SerializeIn(ar), std::invalid_argument);
    ETableFeatureStatsTriggerAttribute attribute;
    // The property mask 5 is read before the bad instruction text, so it is already stored when
    // the exception leaves the reader. A failed read therefore leaves a partly filled attribute
    // behind.
    EmProto_EArchive bad = TestReader("5 " + Token("12"));
    EXPECT_THROW(attribute.SerializeIn(bad), std::invalid_argument);
    EXPECT_EQ(attribute.GetPropertyMask(), 5u);

    ETableFeaturePropertyAction action;
    action.SetBit(0, false);
    action.SetBit(16, true);
    // Reset restores the default bits and does not just clear them: bit 16 goes and bit 0 comes
    // back.
    action.Reset();
    EXPECT_EQ(action.CountBits(), 1);
    EXPECT_TRUE(action.TestBit(0));
}

TEST(OpenFlowTableFeatures, NextTableSetAndItsText)
{
    // The first 3 is the number of ids. The repeated 5 is kept once, so writing back gives a count
    // of 2 and the ids in rising order.
    auto n = FromArchiveText<ETableFeaturePropertyNextTable>("3 5 1 5 ");
    EXPECT_EQ(n.GetTableIds(), (std::set<uint8_t>{1, 5}));
    EXPECT_EQ(ArchiveText(n), "2 1 5 ");
    EXPECT_EQ(n.ToString(), "1,5");
    ETableFeaturePropertyNextTable t;
    EXPECT_EQ(t.ToString(), "");
    // Parts are split at commas. The empty part and "abc" are skipped, 300 is held at 255, and the
    // blank before 7 does no harm. The set sorts what remains.
    t.FromString("3,1,,300,abc, 7");
    EXPECT_EQ(t.GetTableIds(), (std::set<uint8_t>{1, 3, 7, 255}));
    EXPECT_EQ(t.ToString(), "1,3,7,255");
    // A text without a single number leaves the old ids in place, so even an empty text cannot be
    // used to clear the set.
    for (const char* keeps : {"", "x,y", ","}) {
        t.FromString(keeps);
        EXPECT_EQ(t.ToString(), "1,3,7,255") << keeps;
    }
    // Leading digits are enough for a part to count. The result "5" also shows that a usable text
    // replaces the old set instead of adding to it.
    t.FromString("5abc");
    EXPECT_EQ(t.ToString(), "5");
    t.FromString("7,0,255");
    EXPECT_EQ(t.ToString(), "0,7,255");
}

TEST(OpenFlowTableFeatures, SettersCapReadersStore)
{
    ETableFeatureStatsTriggerAttribute a;
    a.SetTimeout(70000);
    EXPECT_EQ(a.GetTimeout(), 60000u);
    std::string text = ArchiveText(ETableFeatureStatsTriggerAttribute());
    // The blanks on both sides make the search hit the whole timeout and not part of another
    // number. The reader then keeps 70000, which the setter would hold at 60000.
    text.replace(text.find(" 5000 "), 6, " 70000 ");
    EXPECT_EQ(FromArchiveText<ETableFeatureStatsTriggerAttribute>(text).GetTimeout(), 70000u);
    ETableFeaturePropertyMatch m;
    m.SetExperimenterField(200);
    EXPECT_EQ(m.GetExperimenterField(), 127);
    // There are sixteen properties, on bits 0 to 15. Bit 16 belongs to none of them and does not
    // count as having properties, while bit 15, the highest, does.
    a.SetPropertyMask(0x10000);
    EXPECT_FALSE(a.HasProperties());
    a.SetPropertyMask(0x8000);
    EXPECT_TRUE(a.HasProperties());
    a.instructions.SetBit(3, true);
    a = a;
    EXPECT_TRUE(a.instructions.TestBit(3));
    const ETableFeatureStatsTriggerAttribute copy(a);
    EXPECT_EQ(ArchiveText(copy), ArchiveText(a));
    a.Reset();
    EXPECT_EQ(ArchiveText(a), ArchiveText(ETableFeatureStatsTriggerAttribute()));
}

TEST(OpenFlowTableFeatures, NamesOfTheBits)
{
    // The vector starts with three entries to show that the names replace its content. Reusing it
    // for the shorter lists checks that it also shrinks. The index of a name is its bit number, so
    // the sizes equal the bit counts.
    std::vector<std::string> names = {"a", "b", "c"};
    GetMatchFieldNames(names);
    ASSERT_EQ(names.size(), 41u);
    EXPECT_EQ(names.front(), "In Port");
    EXPECT_EQ(names[3], "Ethernet destination");
    EXPECT_EQ(names[10], "IP protocol");
    EXPECT_EQ(names.back(), "Experimenter");
    GetSetFieldNames(names);
    ASSERT_EQ(names.size(), 37u);
    EXPECT_EQ(names.front(), "Ethernet destination");
    EXPECT_EQ(names.back(), "IPv6 Ext Header");
    GetInstructionNames(names);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[5], "Meter");
    GetActionNames(names);
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names[12], "Decrement Network TTL");
    EXPECT_EQ(names[16], "Experimenter");
}

TEST(OpenFlowTableFeatures, AddressesAsOne128BitNumber)
{
    const ConfigOpenFlowTraffic traffic;
    MVUtils::CompositeUInt<unsigned long long> value;
    EmProto_EIPAddress v4;
    v4.FromString("10.0.0.1");
    // An IPv4 address fills only the low 32 bits of the low half, with its first byte highest, and
    // the high half has to be 0.
    traffic.IPAddressToCompositeUInt(v4, value);
    EXPECT_EQ(value.GetHigh(), 0u);
    EXPECT_EQ(value.GetLow(), 0x0A000001u);
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::1");
    // The first eight bytes of an IPv6 address go to the high half and the last eight to the low
    // half.
    traffic.IPAddressToCompositeUInt(v6, value);
    EXPECT_EQ(value.GetHigh(), 0x20010DB800000000ull);
    EXPECT_EQ(value.GetLow(), 1u);
}

namespace {

// Three bytes, to agree with the data length of 3 that each case sets as a field of its own.
EmProto_EBlob FeatureData() { return EmProto_EBlob("exp", 3); }

}  // namespace

template <>
struct ConfigFieldsCase<ETableFeaturePropertyInstruction> : PlainFieldRows {
    static ETableFeaturePropertyInstruction Fields()
    {
        ETableFeaturePropertyInstruction p;
        p.SetBit(6, true);
        p.SetExperimenterData(FeatureData());
        p.SetExperimenterId(9);
        p.SetExperimenterDataLength(3);
        return p;
    }
    // In this listing the number of bits comes first and the bits follow from bit 0 upward, which
    // is the reverse of the archive's bit text. The single 1 of the action case therefore stands
    // right after its 17.
    static const char* Defaults()
    {
        return R"(instructionBits = [7 0 0 0 0 0 0 0]
experimenterData = [1 0]
experimenterId = 0
experimenterDataLength = 0
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeaturePropertyAction> : PlainFieldRows {
    static ETableFeaturePropertyAction Fields()
    {
        ETableFeaturePropertyAction p;
        // Bit 0 is set by default, so clearing it is what makes it differ.
        p.SetBit(0, false);
        p.SetBit(13, true);
        p.SetExperimenterData(FeatureData());
        p.SetExperimenterId(9);
        p.SetExperimenterDataLength(3);
        return p;
    }
    static const char* Defaults()
    {
        return R"(experimenterData = [1 0]
experimenterId = 0
actionBits = [17 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0]
experimenterDataLength = 0
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeaturePropertyMatch> : PlainFieldRows {
    static ETableFeaturePropertyMatch Fields()
    {
        ETableFeaturePropertyMatch p;
        p.SetBit(40, true);
        p.SetHasMask(true);
        p.SetExperimenterData(FeatureData());
        p.SetExperimenterField(5);
        p.SetExperimenterId(9);
        p.SetExperimenterDataLength(3);
        return p;
    }
    static const char* Defaults()
    {
        return R"(fieldBits = [41 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0]
hasMask = false
experimenterData = [1 0]
experimenterField = 0
experimenterId = 0
experimenterDataLength = 0
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeaturePropertySetField> : PlainFieldRows {
    static ETableFeaturePropertySetField Fields()
    {
        ETableFeaturePropertySetField p;
        p.SetBit(36, true);
        return p;
    }
    static const char* Defaults()
    {
        return R"(fieldBits = [37 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0]
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeaturePropertyExperimenter> : PlainFieldRows {
    static ETableFeaturePropertyExperimenter Fields()
    {
        ETableFeaturePropertyExperimenter p;
        p.SetExperimenterData(FeatureData());
        p.SetExperimenterId(9);
        p.SetExperimenterType(4);
        p.SetExperimenterDataLength(3);
        return p;
    }
    static const char* Defaults()
    {
        return R"(experimenterData = [1 0]
experimenterId = 0
experimenterType = 0
experimenterDataLength = 0
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeaturePropertyNextTable> : PlainFieldRows {
    static ETableFeaturePropertyNextTable Fields()
    {
        ETableFeaturePropertyNextTable p;
        p.FromString("2,4");
        return p;
    }
    // On its own the set is listed in braces. Inside the attribute its text form is used, which is
    // empty for an empty set.
    static const char* Defaults()
    {
        return R"(tableIds = {}
)";
    }
};
template <>
struct ConfigFieldsCase<ETableFeatureStatsTriggerAttribute> : PlainFieldRows {
    static ETableFeatureStatsTriggerAttribute Fields()
    {
        ETableFeatureStatsTriggerAttribute a;
        // All sixteen property bits are set. The members then take the values of the property
        // cases above, so that each of them differs from its default.
        a.SetPropertyMask(0xFFFF);
        a.instructions = ConfigFieldsCase<ETableFeaturePropertyInstruction>::Fields();
        a.instructionsMiss = a.instructions;
        a.nextTables = ConfigFieldsCase<ETableFeaturePropertyNextTable>::Fields();
        a.nextTablesMiss = a.nextTables;
        a.writeActions = ConfigFieldsCase<ETableFeaturePropertyAction>::Fields();
        // The assignments run from right to left, so all four members end with the value of
        // writeActions.
        a.writeActionsMiss = a.applyActions = a.applyActionsMiss = a.writeActions;
        a.match = ConfigFieldsCase<ETableFeaturePropertyMatch>::Fields();
        a.wildcards = a.match;
        a.applySetField = ConfigFieldsCase<ETableFeaturePropertySetField>::Fields();
        a.applySetFieldMiss = a.writeSetField = a.writeSetFieldMiss = a.applySetField;
        a.experimenter = ConfigFieldsCase<ETableFeaturePropertyExperimenter>::Fields();
        a.experimenterMiss = a.experimenter;
        a.SetRequestFlag(true);
        a.SetTableId(3);
        a.SetTimeout(100);
        a.SetConfig(1);
        a.SetMaxEntries(10);
        a.SetTableName("features");
        a.SetMetadataMatch(7);
        a.SetMetadataWrite(8);
        return a;
    }
    // The properties are shown as their archive text, where a string is its length and then its
    // characters with no blank after them, so the next value seems to belong to the string. In "[7
    // 00000001 0 0 0]" the seven zeros are the bits, "1 0" is the empty blob, and the last two
    // zeros are the experimenter id and data length. In the same way the 17 characters of an
    // action end before the final 0.
    static const char* Defaults()
    {
        return R"(propertyMask = 0
instructions = [7 00000001 0 0 0]
instructionsMiss = [7 00000001 0 0 0]
nextTables = 
nextTablesMiss = 
writeActions = [1 0 0 17 000000000000000010]
writeActionsMiss = [1 0 0 17 000000000000000010]
applyActions = [1 0 0 17 000000000000000010]
applyActionsMiss = [1 0 0 17 000000000000000010]
match = [41 000000000000000000000000000000000000000010 1 0 0 0 0]
wildcards = [41 000000000000000000000000000000000000000010 1 0 0 0 0]
applySetField = [37 0000000000000000000000000000000000000]
applySetFieldMiss = [37 0000000000000000000000000000000000000]
writeSetField = [37 0000000000000000000000000000000000000]
writeSetFieldMiss = [37 0000000000000000000000000000000000000]
experimenter = [1 0 0 0 0]
experimenterMiss = [1 0 0 0 0]
requestFlag = false
tableId = 0
timeout = 5000
config = 0
maxEntries = 255
tableName = ""
metadataMatch = 0
metadataWrite = 0
)";
    }
};
using TableFeatureClasses =
    testing::Types<ETableFeaturePropertyInstruction, ETableFeaturePropertyAction, ETableFeaturePropertyMatch,
                   ETableFeaturePropertySetField, ETableFeaturePropertyExperimenter, ETableFeaturePropertyNextTable,
                   ETableFeatureStatsTriggerAttribute>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowTableFeatures, ConfigFieldsSuite, TableFeatureClasses);

// The statistics attribute as made, and what a Reset gives back, as
// captured.
TEST(OpenFlowTableFeaturesGolden, NewAndResetAttributeAsCaptured)
{
    using Attribute = ETableFeatureStatsTriggerAttribute;
    // The filled attribute is written between the other two, so the captured text shows which
    // values the reset had to undo. Anything it missed would appear in the last part.
    std::string out = ArchiveAndListing("new", Attribute());
    Attribute a = ConfigFieldsCase<Attribute>::Fields();
    out += ArchiveAndListing("fields", a);
    a.Reset();
    out += ArchiveAndListing("reset", a);
    ExpectGolden("TableFeaturesReset.txt", out);
}
