#include <gtest/gtest.h>

#include <vector>

#include "eConfigVlan.h"
#include "eHostToNet64.h"
#include "testArchiveUtil.h"

using EmProto_eHal::ConfigVlan;

namespace {

bool Edit(ConfigVlan& v, uint32_t field, const std::string& value)
{
    std::vector<uint32_t> fields{field};
    EmProto_EArchive ar = TestReader(value);
    return v.ProcessEdit(fields.begin(), fields.end(), ar);
}

}  // namespace

TEST(ConfigVlan, DefaultsResetAndArchive)
{
    ConfigVlan v;
    EXPECT_EQ(v.GetFirstTag(), 0x81000001u);
    EXPECT_EQ(v.GetSecondTag(), 0x81000001u);
    EXPECT_EQ(v.GetFlags(), 0u);
    EmProto_eHal::ResetVlanTag(v);
    EXPECT_EQ(ArchiveText(v), "1 0 1 0 ");

    v.SetFlags(0xFFFFFFFF);
    EmProto_eHal::ResetVlanTag(v);
    EXPECT_EQ(v.GetFlags(), 0xFFFFFFE0u);

    ConfigVlan r = FromArchiveText<ConfigVlan>("1 1 2164261000 2432696420 ");
    EXPECT_EQ(r.GetFlags(), 1u);
    EXPECT_EQ(r.GetFirstTag(), 2164261000u);
    EXPECT_EQ(r.GetSecondTag(), 2432696420u);
    EXPECT_EQ(FromArchiveText<ConfigVlan>(ArchiveText(r)), r);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigVlan>("2 0 0 0 "); }),
              "EmProto_eHal::ConfigVlan::SerializeIn");
}

TEST(ConfigVlan, FieldEdits)
{
    ConfigVlan v;
    v.SetFirstTag(0x9100B123);  // priority 5, CFI 1, VLAN 0x123
    EXPECT_TRUE(Edit(v, 202, "5000 "));
    EXPECT_EQ(v.GetFirstTag(), 0x9100BFFFu);
    EXPECT_TRUE(Edit(v, 206, "9 "));
    EXPECT_EQ(ConfigVlan::TagPriority(v.GetFirstTag()), 7);
    EXPECT_TRUE(Edit(v, 204, "0 "));
    EXPECT_EQ(ConfigVlan::TagCfi(v.GetFirstTag()), 0);
    EXPECT_TRUE(Edit(v, 205, "3 "));
    EXPECT_EQ(ConfigVlan::TagCfi(v.GetSecondTag()), 1);
    EXPECT_TRUE(Edit(v, 203, "100 "));
    EXPECT_EQ(ConfigVlan::TagVlanId(v.GetSecondTag()), 100);
    EXPECT_TRUE(Edit(v, 207, "3 "));
    EXPECT_EQ(v.GetSecondTag(), 0x81007064u);

    EXPECT_TRUE(Edit(v, 209, "37120 "));  // 0x9100
    EXPECT_EQ(ConfigVlan::TagTpid(v.GetSecondTag()), 0x9100);
    EXPECT_TRUE(Edit(v, 208, "4660 "));  // 0x1234
    EXPECT_EQ(ConfigVlan::TagTpid(v.GetFirstTag()), 0x8100);
    EXPECT_EQ(v.GetFirstTag() & 0xFFFF, 0xEFFFu);

    EXPECT_TRUE(Edit(v, 201, "6 "));
    EXPECT_EQ(v.GetFlags(), 0u);
    EXPECT_TRUE(Edit(v, 201, "7 "));
    EXPECT_EQ(v.GetFlags(), 1u);

    EmProto_EArchive ar = TestReader("5 ");
    std::vector<uint32_t> none, other{210};
    EXPECT_FALSE(v.ProcessEdit(none.begin(), none.end(), ar));
    EXPECT_FALSE(v.ProcessEdit(other.begin(), other.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);
}

TEST(ConfigVlan, TpidVocabulary)
{
    struct Row {
        uint32_t tpid;
        int index;
        int choice;
        const char* text;
    } rows[] = {
        {0x8100, 0, 1, "0x8100"}, {0x9100, 1, 2, "0x9100"}, {0x9200, 2, 3, "0x9200"}, {0x88A8, 3, 4, "0x88A8"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ConfigVlan::TpidToIndex(r.tpid), r.index);
        EXPECT_EQ(ConfigVlan::IndexToTpid(r.index), r.tpid);
        EXPECT_EQ(ConfigVlan::TpidToChoice(r.tpid), r.choice);
        EXPECT_EQ(ConfigVlan::ChoiceToTpid(r.choice), r.tpid);
        EXPECT_EQ(ConfigVlan::TpidToText(r.tpid), r.text);
        EXPECT_EQ(ConfigVlan::TpidToTextWithNone(r.tpid), r.text);
        EXPECT_EQ(ConfigVlan::TextToTpid(r.text), r.tpid);
    }
    EXPECT_EQ(ConfigVlan::TpidToIndex(0x1234), 0);
    EXPECT_EQ(ConfigVlan::IndexToTpid(7), 0x8100u);
    EXPECT_EQ(ConfigVlan::TpidToChoice(0), 0);
    EXPECT_EQ(ConfigVlan::TpidToChoice(0x1234), -1);
    EXPECT_EQ(ConfigVlan::ChoiceToTpid(0), 0u);
    EXPECT_EQ(ConfigVlan::ChoiceToTpid(0x1234), 0x1234u);
    EXPECT_EQ(ConfigVlan::TpidToText(0), "0x8100");
    EXPECT_EQ(ConfigVlan::TpidToTextWithNone(0), "0x0000");

    EXPECT_EQ(ConfigVlan::TextToTpid("88a8"), 0x88A8u);
    EXPECT_EQ(ConfigVlan::TextToTpid("0x9200"), 0x9200u);
    EXPECT_EQ(ConfigVlan::TextToTpid("0x0000"), 0x8100u);
    EXPECT_EQ(ConfigVlan::TextToTpid("zz"), 0x8100u);
    EXPECT_EQ(ConfigVlan::TextToTpid("1234"), 0x8100u);
    EXPECT_EQ(ConfigVlan::TextToTpidWithNone("0x0000"), 0u);
    EXPECT_EQ(ConfigVlan::TextToTpidWithNone("zz"), 0x8100u);
    EXPECT_EQ(ConfigVlan::TextToTpidWithNone("9100"), 0x9100u);
}

TEST(HostToNet64, ReversesBytesOnThisHost)
{
    EXPECT_EQ(EHostToNet64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(EHostToNet64(EHostToNet64(0x1122334455667788ull)), 0x1122334455667788ull);
}
