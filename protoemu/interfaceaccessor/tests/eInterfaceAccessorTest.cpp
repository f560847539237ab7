#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigComponent.h"
#include "eInterfaceAccessor.h"
#include "testArchiveUtil.h"

namespace {

struct FakeOwner {
    std::vector<uint32_t> path;
    void GetIDPath(EmProto_EComponentId& out) const { out.Assign(path); }
};


using Accessor = EInterfaceAccessorImpl<FakeOwner>;

// One field edit: the field-ID list and an archive holding the new value.
bool Edit(EInterfaceAccessor& a, std::vector<uint32_t> fields, const std::string& value)
{
    EmProto_EArchive ar = TestReader(value);
    return a.ProcessEdit(fields.begin(), fields.end(), ar);
}

std::string KindText(const std::string& kind)
{
    return std::to_string(kind.size()) + " " + kind;
}

}  // namespace

TEST(InterfaceAccessor, NewAccessorArchive)
{
    Accessor a;
    EXPECT_TRUE(a.IsDefaultKind());
    EXPECT_FALSE(a.HasInterfaceInfo());
    EXPECT_EQ(a.GetMode(), 1u);
    EXPECT_EQ(ArchiveText(a), "1 17 ProtocolInterface1 0 ");
}

TEST(InterfaceAccessor, KindEditsKeepInfoInvariant)
{
    Accessor a;
    EXPECT_TRUE(Edit(a, {1}, KindText("CpfInterface")));
    EXPECT_TRUE(a.IsCpfKind());
    ASSERT_TRUE(a.HasInterfaceInfo());
    EXPECT_EQ(a.GetNumber(), 1);
    EXPECT_TRUE(Edit(a, {3}, "4 "));
    EXPECT_EQ(a.GetMode(), 4u);
    EXPECT_TRUE(Edit(a, {2}, "4 eth0"));
    EXPECT_TRUE(Edit(a, {5}, "6 uplink"));
    EXPECT_EQ(a.GetReference(), "eth0");
    EXPECT_EQ(a.GetDescription(), "uplink");

    // An empty kind is refused and changes nothing.
    EXPECT_FALSE(Edit(a, {1}, "0 "));
    EXPECT_TRUE(a.IsCpfKind());

    EXPECT_TRUE(Edit(a, {1}, KindText("ProtocolInterface")));
    EXPECT_FALSE(a.HasInterfaceInfo());
    EXPECT_EQ(a.GetMode(), 1u);
    EXPECT_EQ(a.GetDescription(), "");
}

TEST(InterfaceAccessor, ModeEdit)
{
    struct Case {
        const char* kind;
        const char* value;
        uint32_t mode;
    } cases[] = {
        {"CpfInterface", "0 ", 1}, {"CpfInterface", "4 ", 4},
        {"ProtocolInterface", "4 ", 1}, {"ProtocolInterface", "0 ", 1},
    };
    for (const Case& c : cases) {
        Accessor a;
        ASSERT_TRUE(Edit(a, {1}, KindText(c.kind)));
        EXPECT_TRUE(Edit(a, {3}, c.value));
        EXPECT_EQ(a.GetMode(), c.mode) << c.kind << " " << c.value;
    }
}

TEST(InterfaceAccessor, FieldsWithoutInfoAndUnknownFields)
{
    Accessor a;
    EXPECT_TRUE(Edit(a, {2}, "4 eth0"));
    EXPECT_EQ(a.GetReference(), "");
    EXPECT_FALSE(a.HasInterfaceInfo());

    EmProto_EArchive ar = TestReader("5 ");
    std::vector<uint32_t> none;
    EXPECT_FALSE(a.ProcessEdit(none.begin(), none.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);
    std::vector<uint32_t> six{6};
    EXPECT_FALSE(a.ProcessEdit(six.begin(), six.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);
}

TEST(InterfaceAccessor, FirstId)
{
    Accessor a;
    EXPECT_EQ(a.GetFirstId(), 0u);
    EXPECT_TRUE(Edit(a, {4}, "2 7 9 "));
    EXPECT_EQ(a.GetFirstId(), 7u);
    ASSERT_TRUE(Edit(a, {1}, KindText("CpfInterface")));
    EXPECT_EQ(a.GetFirstId(), 0u);
    EXPECT_EQ(a.GetIds(), (std::vector<uint32_t>{7, 9}));
}

TEST(InterfaceAccessor, ArchiveReadsStringsByKind)
{
    // Default kind: no strings follow, the trailing token stays unread.
    EmProto_EArchive ar = TestReader("1 17 ProtocolInterface1 2 3 4 99 ");
    Accessor a;
    ar >> a;
    EXPECT_EQ(a.GetIds(), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(ar.GetUnsigned(), 99u);

    // Any other kind: exactly two strings follow.
    EmProto_EArchive ar2 = TestReader("1 12 CpfInterface3 0 4 eth12 up99 ");
    Accessor b;
    ar2 >> b;
    EXPECT_EQ(b.GetMode(), 3u);
    EXPECT_EQ(b.GetReference(), "eth1");
    EXPECT_EQ(b.GetDescription(), "up");
    EXPECT_EQ(b.GetNumber(), 1);
    EXPECT_EQ(ar2.GetUnsigned(), 99u);
    EXPECT_EQ(ArchiveText(b), "1 12 CpfInterface3 0 4 eth12 up");

    Accessor c;
    c = FromArchiveText<Accessor>(ArchiveText(b));
    EXPECT_EQ(c.GetDescription(), "up");

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<Accessor>("2 "); }), "EInterfaceAccessor::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<Accessor>(""); }), "EInterfaceAccessor::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] {
                  EmProto_EArchive ar3 = TestReader("");
                  Accessor d;
                  d.SerializeOut(ar3);
              }),
              "template<ItemType> SerializeOut(..,vector)");
}

TEST(InterfaceAccessor, CopyAndSwap)
{
    Accessor cpf;
    ASSERT_TRUE(Edit(cpf, {1}, KindText("CpfInterface")));
    ASSERT_TRUE(Edit(cpf, {5}, "4 desc"));
    ASSERT_TRUE(Edit(cpf, {4}, "1 5 "));
    Accessor plain;
    ASSERT_TRUE(Edit(plain, {4}, "1 8 "));

    Accessor copy(cpf);
    EXPECT_EQ(copy.GetDescription(), "desc");
    copy = plain;
    EXPECT_FALSE(copy.HasInterfaceInfo());
    copy = copy;
    EXPECT_EQ(copy.GetFirstId(), 8u);

    plain.Swap(cpf);
    EXPECT_TRUE(plain.IsCpfKind());
    EXPECT_TRUE(plain.HasInterfaceInfo());
    EXPECT_EQ(plain.GetDescription(), "desc");
    EXPECT_FALSE(cpf.HasInterfaceInfo());
    EXPECT_EQ(cpf.GetFirstId(), 8u);

    plain.Reset();
    EXPECT_TRUE(plain.IsDefaultKind());
    EXPECT_FALSE(plain.HasInterfaceInfo());
    EXPECT_EQ(plain.GetFirstId(), 5u);
}

TEST(InterfaceAccessor, Paths)
{
    Accessor a;
    EmProto_EComponentId path(std::vector<uint32_t>{9});
    a.GetPath(path);
    EXPECT_EQ(path.GetLength(), 0u);
    a.GetOwnerPath(path);
    EXPECT_EQ(path.GetLength(), 0u);

    FakeOwner owner{{3, 4}};
    a.SetOwner(&owner);
    a.SetFieldId(8);
    a.GetPath(path);
    EXPECT_EQ(path, EmProto_EComponentId(std::vector<uint32_t>{3, 4, 8}));
    a.GetOwnerPath(path);
    EXPECT_EQ(path, EmProto_EComponentId(std::vector<uint32_t>{3, 4}));

    // A configuration component owner answers the path of its tree.
    EmProto_eHal::ConfigComponent root, node;
    root.SetLocalId(5);
    node.SetLocalId(6);
    node.SetParentComponent(&root);
    EInterfaceAccessorImpl<EmProto_eHal::ConfigComponent> v;
    v.SetOwner(&node);
    v.SetFieldId(102);
    v.GetPath(path);
    EXPECT_EQ(path, EmProto_EComponentId(std::vector<uint32_t>{5, 6, 102}));

    // A copy belongs to no owner until its holder binds it.
    Accessor b(a);
    b.GetPath(path);
    EXPECT_EQ(path.GetLength(), 0u);
}
