// Custom TLVs: the length and value kept within one CLV through setters,
// edits, copies and archives, the edit IDs, and the router entry's form and
// paths.
#include <gtest/gtest.h>

#include <stdexcept>

#include "lsTestSupport.h"
#include "isisConfigTestSupport.h"
#include "eISISCustomTLVs.h"
#include "eISISRouter.h"

using namespace lstest;
using isisconfigtest::Blob;

namespace {

// Turns `value` into an archive and hands the object one edit, with `path` as the field IDs. The
// path is taken by value, so both iterators come from one vector that lives until the call
// returns.
template <typename T>
bool EditAt(T& object, std::vector<uint32_t> path, const std::string& value)
{
    EmProto_EArchive ar = Reader(value);
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

}  // namespace

TEST(ISISCustomTLVs, LengthAndValueStayOneClv)
{
    EISISCustomTLVsBase t;
    t.SetLength(4);
    EXPECT_EQ(t.GetValue(), Blob({0, 0, 0, 0}));
    // Six bytes meet a length of 4: the value is cut at its end and the length stays as it was.
    t.SetValue(Blob({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.GetValue(), Blob({1, 2, 3, 4}));
    // 300 is capped at 255, the most a one-octet length can say. The value grows with it and keeps
    // its leading bytes, so index 3 still holds 4.
    t.SetLength(300);
    EXPECT_EQ(t.GetLength(), 255u);
    EXPECT_EQ(t.GetValue().GetSize(), 255u);
    EXPECT_EQ(t.GetValue().GetData()[3], 4);
    t.SetValue(Blob({0x0A, 0x0B, 0x0C}));
    t.SetLength(2);
    EXPECT_EQ(t.GetValue(), Blob({0x0A, 0x0B}));
}

TEST(ISISCustomTLVs, EditsByFieldId)
{
    EISISRouterCustomTLVs entry;
    // The type is clamped and not wrapped: 256 becomes 255, where its low octet would be 0.
    EXPECT_TRUE(EditAt(entry, {1}, "256 "));
    EXPECT_EQ(entry.tlv.tlvType, 255);
    EXPECT_TRUE(EditAt(entry, {2}, "300 "));
    EXPECT_EQ(entry.tlv.GetLength(), 255u);
    // Narrowing comes before the cap: 300 fits in 16 bits and is then capped, while 65539 - 65536
    // leaves 3, which needs no cap. Capping first would give 255.
    EXPECT_TRUE(EditAt(entry, {2}, "65539 "));  // the low 16 bits: 3
    EXPECT_EQ(entry.tlv.GetLength(), 3u);
    EXPECT_TRUE(EditAt(entry, {3}, Bytes(Blob({9, 8, 7, 6}))));
    EXPECT_EQ(entry.tlv.GetValue(), Blob({9, 8, 7}));
    EXPECT_TRUE(EditAt(entry, {4}, "1 "));
    EXPECT_TRUE(EditAt(entry, {5}, "1 "));
    EXPECT_TRUE(EditAt(entry, {6}, "1 "));
    EXPECT_TRUE(entry.tlv.inHellos && entry.tlv.inRouterLsp && entry.tlv.inGridLsps);
    // The three flags just set do not make the entry advertised; it has not been enabled.
    EXPECT_FALSE(entry.IsAdvertised());
    // An empty path is answered with false, while the unknown ID 7 below throws.
    EXPECT_FALSE(EditAt(entry, {}, "1 "));
    const std::string before = Bytes(entry);
    try {
        EditAt(entry, {7}, "1 ");
        ADD_FAILURE() << "edit 7 was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "EISISCustomTLVsBase::ProcessEdit(Invalid Id received)");
    }
    EXPECT_EQ(Bytes(entry), before);
}

TEST(ISISCustomTLVs, ArchiveFormsAndBoundsOnReading)
{
    EISISRouterCustomTLVs entry;
    // The entry writes its version, local ID and enabled flag, then the nested TLV with a version
    // of its own, three flags, type, length and value.
    EXPECT_EQ(Bytes(entry), "1 0 0 1 0 0 0 0 0 " + Bytes(EmProto_EBlob()));
    entry.SetLocalId(4);
    entry.SetEnabled(true);
    entry.tlv.tlvType = 200;
    // The length has to come first: set while the length is still 0, the value would be cut to
    // nothing.
    entry.tlv.SetLength(2);
    entry.tlv.SetValue(Blob({1, 2}));
    const std::string archive = "1 4 1 1 0 0 0 200 2 " + Bytes(Blob({1, 2}));
    EXPECT_EQ(Bytes(entry), archive);
    EISISRouterCustomTLVs back;
    Read(back, archive);
    EXPECT_EQ(Bytes(back), archive);
    EXPECT_TRUE(back.IsAdvertised());

    // A length of 300 and a value that disagrees with it come back as one CLV.
    EISISCustomTLVsBase wide;
    Read(wide, "1 0 0 0 7 300 " + Bytes(Blob({1, 2, 3})));
    EXPECT_EQ(wide.GetLength(), 255u);
    EXPECT_EQ(wide.GetValue().GetSize(), 255u);
    EISISCustomTLVsBase shorter;
    Read(shorter, "1 0 0 0 7 2 " + Bytes(Blob({1, 2, 3})));
    EXPECT_EQ(shorter.GetValue(), Blob({1, 2}));

    EXPECT_EQ(SerializeErrorOf([] {
                  EISISCustomTLVsBase t;
                  Read(t, "2 ");
              }),
              "EISISCustomTLVsBase::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISRouterCustomTLVs t;
                  Read(t, "2 ");
              }),
              "EISISRouterCustomTLVs::SerializeIn");
}

TEST(ISISCustomTLVs, RouterEntryCopiesAndPaths)
{
    EISISRouter router;
    router.SetLocalId(2);
    EISISRouterCustomTLVs entry;
    entry.SetParent(&router);
    entry.SetLocalId(9);
    entry.tlv.SetLength(1);
    EISISRouterCustomTLVs copy(entry);
    // A copy takes the local ID and the TLV but not the router.
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 9u);
    EXPECT_EQ(copy.tlv.GetLength(), 1u);
    EmProto_EComponentId path;
    entry.GetPath(path);
    EmProto_EComponentId expected;
    router.GetComponentId(expected);
    expected.Append(68);
    expected.Append(9);
    EXPECT_EQ(path, expected);
    EmProto_EComponentId p;
    p.Assign({0, 1, 2, 68, 9});
    EXPECT_TRUE(EISISRouterCustomTLVs::IsCustomTlvPath(p));
    EXPECT_EQ(EISISRouterCustomTLVs::GetCustomTlvIdFromPath(p), 9u);
    // Only 68 in the fourth place marks a custom TLV; with 67 the ID comes back as 0.
    p.Assign({0, 1, 2, 67, 9});
    EXPECT_EQ(EISISRouterCustomTLVs::GetCustomTlvIdFromPath(p), 0u);
    entry.Reset();
    EXPECT_EQ(entry.tlv.GetLength(), 0u);
    // Reset empties the TLV but leaves the entry attached to its router.
    EXPECT_EQ(entry.GetRouter(), &router);
}
