// The archives of the OSPF configuration classes as captured under golden/:
// a default object, an object with every field off its default, a reset
// one, every version word the class reads (the older series included, as a
// host may still send them) read into a new object and written at the
// current version, and the result of every field edit on the object with
// every field set. Byte for byte, so a change in how a class is written
// cannot change what it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ospfGoldenCases.h"

namespace ospfgolden {

template <typename T>
class OSPFGolden : public testing::Test {
protected:
    static std::string File(const std::string& suffix) { return Golden(std::string(Case<T>::kName) + "." + suffix); }
};

using Classes = testing::Types<EOSPFRouterId, EOSPFTrafficEngineering, EOSPFLearnedLSAsFilter,
                               EOSPFSRMappingServerMapping, EOSPFBierSubDomain, EOSPFNetworkRange, EOSPFUserLSA,
                               EOSPFUserLSAGroup, EOSPFLearnedConfig, EOSPFRouteRange, EOSPFInterface, EOSPFRouter,
                               EOSPFServer>;
TYPED_TEST_SUITE(OSPFGolden, Classes);

TYPED_TEST(OSPFGolden, DefaultsAreWrittenAsCaptured)
{
    EXPECT_EQ(Archived(TypeParam()), this->File("defaults"));
}

TYPED_TEST(OSPFGolden, EveryFieldSetIsWrittenAndReadBackAsCaptured)
{
    const std::string golden = this->File("fields");
    EXPECT_EQ(Archived(*Case<TypeParam>::Make()), golden);
    TypeParam read;
    EmProto_EArchive ar = lstest::Reader(golden);
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(Archived(read), golden);
}

// Reading an archive of a new object into one with every field set gives
// the defaults back.
TYPED_TEST(OSPFGolden, ReadingTheDefaultsResetsEveryField)
{
    std::unique_ptr<TypeParam> object = Case<TypeParam>::Make();
    EmProto_EArchive ar = lstest::Reader(this->File("defaults"));
    object->SerializeIn(ar);
    EXPECT_EQ(Archived(*object), this->File("defaults"));
}

TYPED_TEST(OSPFGolden, EveryAcceptedVersionIsReadAndWrittenAsCaptured)
{
    for (uint32_t word : Case<TypeParam>::Accepted()) {
        const std::string name = WordName(word);
        SCOPED_TRACE(name);
        TypeParam read;
        EmProto_EArchive ar = lstest::Reader(this->File(name + ".in"));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u) << "the version's archive is read whole";
        EXPECT_EQ(Archived(read), this->File(name + ".out"));
    }
}

TYPED_TEST(OSPFGolden, OtherVersionsAreRefusedWithTheClassText)
{
    for (uint32_t word : Case<TypeParam>::Refused()) {
        TypeParam read;
        const std::string in = Num(word) + this->File("fields").substr(this->File("fields").find(' ') + 1);
        EXPECT_EQ(lstest::SerializeErrorOf([&] {
                      EmProto_EArchive ar = lstest::Reader(in);
                      read.SerializeIn(ar);
                  }),
                  Case<TypeParam>::kError)
            << word;
    }
}

template <typename T>
class OSPFGoldenEdits : public OSPFGolden<T> {};
TYPED_TEST_SUITE(OSPFGoldenEdits, EditedClasses);

TYPED_TEST(OSPFGoldenEdits, EveryFieldEditGivesTheCapturedObjects)
{
    EXPECT_EQ(EditResults<TypeParam>(), this->File("edits"));
}

}  // namespace ospfgolden
