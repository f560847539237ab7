// The archives of the link OAM configuration classes as captured under
// golden/: a default object, an object with every field off its default,
// every version the class reads (the older ones included, as a host may
// still send them) read into a new object and written at the current
// version, and the result of every field edit on the object with every
// field set. Byte for byte, so a change in how a class is written
// cannot change what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <list>
#include <string>

#include "oamGoldenCases.h"
#include "testsupport/sourceTree.h"

namespace oamgolden {

std::string Golden(const std::string& name)
{
    std::ifstream in(testsupport::SourcePath("protoemu/oam/tests/golden/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
class OAMGolden : public testing::Test {
protected:
    static std::string File(const std::string& suffix) { return Golden(std::string(Case<T>::kName) + "." + suffix); }
};

TYPED_TEST_SUITE(OAMGolden, GoldenClasses);

TYPED_TEST(OAMGolden, DefaultsAreWrittenAsCaptured)
{
    EXPECT_EQ(Archived(TypeParam()), this->File("defaults"));
}

TYPED_TEST(OAMGolden, EveryFieldSetIsWrittenAndReadBackAsCaptured)
{
    const std::string golden = this->File("fields");
    EXPECT_EQ(Archived(Case<TypeParam>::Fields()), golden);
    TypeParam read;
    ReadBack(read, golden);
    EXPECT_EQ(Archived(read), golden);
}

TYPED_TEST(OAMGolden, EveryAcceptedVersionIsReadAndWrittenAsCaptured)
{
    for (unsigned version : Case<TypeParam>::Accepted()) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string v = "v" + std::to_string(version);
        TypeParam read;
        EmProto_EArchive ar = TestReader(this->File(v + ".in"));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u) << "the version's archive is read whole";
        EXPECT_EQ(Archived(read), this->File(v + ".out"));
    }
}

TYPED_TEST(OAMGolden, OtherVersionsAreRefusedWithTheClassText)
{
    // Every version follows the component part.
    for (unsigned version : Case<TypeParam>::Refused()) {
        TypeParam read;
        const std::string in = Archived(EmProto_eHal::ConfigComponent()) + Num(version);
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(read, in); }), Case<TypeParam>::kError) << version;
    }
}

TYPED_TEST(OAMGolden, EveryFieldEditGivesTheCapturedObject)
{
    EXPECT_EQ(EditResults<TypeParam>(), this->File("edits"));
}

// The tree below a component: each child's name and local ID, whether its
// parent is the component it was collected from, and its own children.
std::string Wiring(const EmProto_eHal::ConfigComponent& node)
{
    std::list<EmProto_eHal::ConfigComponent*> children;
    node.CollectChildren(children);
    std::string out = "(";
    for (const EmProto_eHal::ConfigComponent* child : children) {
        out += child->GetName() + "#" + std::to_string(child->GetLocalId());
        out += child->GetParent() == &node ? " owned " : " stray ";
        out += Wiring(*child);
    }
    return out + ")";
}

TYPED_TEST(OAMGolden, CopiesAndAssignmentsWriteTheCapturedArchives)
{
    const TypeParam source = Case<TypeParam>::Fields();
    // A copy's embedded parts take their fixed names back.
    const TypeParam copy(source);
    EXPECT_EQ(Archived(copy), this->File("copy"));
    TypeParam assigned;
    assigned = source;
    EXPECT_EQ(Archived(assigned), this->File("copy"));
    TypeParam emptied = Case<TypeParam>::Fields();
    emptied = TypeParam();
    EXPECT_EQ(Archived(emptied), this->File("defaults"));
    TypeParam self = Case<TypeParam>::Fields();
    const TypeParam& same = self;
    self = same;
    EXPECT_EQ(Archived(self), this->File("fields"));
    EXPECT_EQ(Archived(source), this->File("fields"));
}

TYPED_TEST(OAMGolden, CopiesAndAssignmentsOwnTheirChildren)
{
    const TypeParam source = Case<TypeParam>::Fields();
    const std::string wiring = Wiring(source);
    EXPECT_EQ(wiring.find("stray"), std::string::npos) << wiring;
    const TypeParam copy(source);
    EXPECT_EQ(Wiring(copy), wiring);
    TypeParam assigned;
    assigned = source;
    EXPECT_EQ(Wiring(assigned), wiring);
    TypeParam emptied = Case<TypeParam>::Fields();
    emptied = TypeParam();
    EXPECT_EQ(Wiring(emptied), Wiring(TypeParam()));
    EXPECT_EQ(Wiring(source), wiring);
}

}  // namespace oamgolden
