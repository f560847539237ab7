// The archives of the IS-IS configuration classes as captured under golden/:
// a new object, an object with every archived value off its default, every
// version word the class reads (the framework's older words included, as a
// host may still send them) read into a new object and written back, and
// every field edit on the object with every value set. Byte for byte, so a
// change in how a class is written, read or edited cannot change what it
// writes.
#include <gtest/gtest.h>

#include <string>

#include "isisGoldenCases.h"

namespace isisgolden {

template <typename T>
class ISISGolden : public testing::Test {
protected:
    static std::string File(const std::string& suffix) { return Golden(std::string(Case<T>::kName) + "." + suffix); }
};

TYPED_TEST_SUITE(ISISGolden, GoldenClasses);

TYPED_TEST(ISISGolden, DefaultsAreWrittenAsCaptured)
{
    EXPECT_EQ(Archived(TypeParam()), this->File("defaults"));
}

TYPED_TEST(ISISGolden, EveryValueSetIsReadAndWrittenBackAsCaptured)
{
    const std::string golden = this->File("fields");
    TypeParam read;
    EmProto_EArchive ar = lstest::Reader(golden);
    ReadArchive(read, ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(Archived(read), golden);
}

TYPED_TEST(ISISGolden, EveryAcceptedVersionIsReadAndWrittenAsCaptured)
{
    for (unsigned word : Case<TypeParam>::Accepted()) {
        SCOPED_TRACE("version word " + std::to_string(word));
        TypeParam read;
        // A word behind the archive shows that the version is read to its
        // own end and no further.
        EmProto_EArchive ar = lstest::Reader(this->File(WordName(word) + ".in") + "7777 ");
        ReadArchive(read, ar);
        EXPECT_EQ(ar.Remaining(), 5u) << "the version's archive is read whole";
        EXPECT_EQ(Archived(read), this->File(WordName(word) + ".out"));
    }
}

TYPED_TEST(ISISGolden, OtherVersionsAreRefusedWithTheClassText)
{
    for (unsigned word : Case<TypeParam>::Refused()) {
        std::string head = std::to_string(word) + " ";
        if constexpr (KindFirst<TypeParam>) head = "0 " + head;
        TypeParam read;
        EXPECT_EQ(lstest::SerializeErrorOf([&] { ReadBack(read, head); }), Case<TypeParam>::kError) << word;
    }
}

TYPED_TEST(ISISGolden, EveryFieldEditGivesTheCapturedResult)
{
    if constexpr (Edited<TypeParam>) {
        const std::string fields = this->File("fields");
        const std::vector<EditRecord> records = ParseEdits(this->File("edits"));
        EXPECT_FALSE(records.empty());
        for (const EditRecord& r : records) {
            EXPECT_EQ(EditResult<TypeParam>(fields, r.path, r.value), r.result) << FormatEdit(r);
        }
    }
}

}  // namespace isisgolden
