// The archives of the RSVP-TE configuration classes as captured under
// golden/: a default object, an object with every field off its default,
// every version word the class reads (the older word families included, as
// a host may still send them) read into a new object and written at the
// current version, and the result of every field edit on the object with
// every field set. Byte for byte, so a change in how a class is written
// cannot change what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "rsvpFieldsObjects.h"
#include "rsvpGoldenCases.h"
#include "testsupport/sourceTree.h"

namespace rsvpgolden {

using namespace rsvptest;


std::string Golden(const std::string& name)
{
    std::ifstream in(testsupport::SourcePath("protoemu/rsvp/config/tests/golden/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
class RSVPGolden : public testing::Test {
protected:
    static std::string File(const std::string& suffix) { return Golden(std::string(Case<T>::kName) + "." + suffix); }
};

TYPED_TEST_SUITE(RSVPGolden, GoldenClasses);

TYPED_TEST(RSVPGolden, DefaultsAreWrittenAsCaptured)
{
    EXPECT_EQ(Archived(TypeParam()), this->File("defaults"));
}

TYPED_TEST(RSVPGolden, EveryFieldSetIsWrittenAndReadBackAsCaptured)
{
    const std::string golden = this->File("fields");
    EXPECT_EQ(Archived(Case<TypeParam>::Fields()), golden);
    TypeParam read;
    ReadBack(read, golden);
    EXPECT_EQ(Archived(read), golden);
}

TYPED_TEST(RSVPGolden, EveryAcceptedVersionIsReadAndWrittenAsCaptured)
{
    for (unsigned word : Case<TypeParam>::Accepted()) {
        SCOPED_TRACE("version word " + std::to_string(word));
        TypeParam read;
        EmProto_EArchive ar = TestReader(this->File(WordName(word) + ".in"));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u) << "the version's archive is read whole";
        EXPECT_EQ(Archived(read), this->File(WordName(word) + ".out"));
    }
}

TYPED_TEST(RSVPGolden, OtherVersionsAreRefusedWithTheClassText)
{
    for (unsigned word : Case<TypeParam>::Refused()) {
        TypeParam read;
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(read, std::to_string(word) + " "); }), Case<TypeParam>::kError)
            << word;
    }
}

TYPED_TEST(RSVPGolden, EveryFieldEditGivesTheCapturedObject)
{
    if constexpr (HasEdits<TypeParam>) {
        EXPECT_EQ(EditResults<TypeParam>(), this->File("edits"));
    }
}

}  // namespace rsvpgolden
