// Flexible-algorithm definitions of a router and the flexible-algorithm TE
// attributes of its interfaces: archive versions, sub-TLV counts, copies
// and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISFlexAlgo.h"
#include "eISISRouter.h"

using namespace lstest;
using isisconfigtest::Blob;

namespace {

using isisconfigtest::Path;
using isisconfigtest::ReadWhole;


// Reads the archive into a sub-TLV or a whole definition and returns the error as "function -
// text", or an empty string when the read succeeds. Standard output is captured during the read
// and thrown away, so that nothing a failing read prints gets into the test's own output.
std::string ErrorTextOf(const std::string& archive, bool subTlv)
{
    testing::internal::CaptureStdout();
    std::string text;
    try {
        if (subTlv) {
            FlexAgSubTlvData s;
            Read(s, archive);
        } else {
            EISISRouterFlexAlgo f;
            Read(f, archive);
        }
    } catch (const EmProto_ESerializeError& e) {
        text = e.Function() + " - " + e.Error();
    }
    testing::internal::GetCapturedStdout();
    return text;
}

}  // namespace

TEST(ISISRouterFlexAlgoArchive, DefaultFormsAndVersions)
{
    EISISRouterFlexAlgo fad;
    EXPECT_EQ(fad.tlvLength, 4u);
    EXPECT_EQ(Bytes(fad), "2 " + Bytes(kComponent) + "0 0 0 0 0 0 0 4 0 0 ");
    FlexAgSubTlvData sub;
    EXPECT_EQ(Bytes(sub), "4 0 " + Bytes(kComponent) + "0 0 0 " + Bytes(EmProto_EBlob()));

    // Type 1 and length 1 come before a value of four bytes. The two sizes disagree on purpose of
    // the check below: both are kept as read.
    const std::string subTail = "1 1 0 " + Bytes(Blob({0, 0, 0, 9}));
    // Version 4 has the M flag and the component part, version 3 only the component part, version
    // 2 neither. Without the flag in the archive, mFlag stays false.
    const struct {
        std::string archive;
        bool mFlag;
    } subs[] = {{"4 1 " + Bytes(kComponent) + subTail, true}, {"3 " + Bytes(kComponent) + subTail, false},
                {"2 " + subTail, false}};
    for (const auto& s : subs) {
        FlexAgSubTlvData read;
        EXPECT_TRUE(ReadWhole(read, s.archive));
        EXPECT_EQ(read.mFlag, s.mFlag);
        EXPECT_EQ(read.type, 1);
        EXPECT_EQ(read.length, 1);
        EXPECT_EQ(read.value, Blob({0, 0, 0, 9}));
    }

    // The stored tlvLength of 10 is not the sum for this sub-TLV, which would be 4 + 2 + 1 = 7, so
    // the checks show that reading keeps the archive's number instead of counting again. The
    // closing 5 is the local ID, behind the sub-TLVs.
    const std::string body = "1 26 9 128 0 1 100 10 1 " + subs[0].archive + "5 ";
    for (const std::string& archive : {"2 " + Bytes(kComponent) + body, "1 " + body}) {
        EISISRouterFlexAlgo read;
        EXPECT_TRUE(ReadWhole(read, archive));
        EXPECT_TRUE(read.spareFlag);
        EXPECT_EQ(read.tlvType, 26);
        EXPECT_EQ(read.receivedLength, 9);
        EXPECT_EQ(read.flexAlgorithm, 128);
        EXPECT_EQ(read.calcType, 1);
        EXPECT_EQ(read.priority, 100);
        EXPECT_EQ(read.tlvLength, 10u);
        EXPECT_EQ(read.subTlvCount, 1);
        ASSERT_EQ(read.GetSubTlvs().size(), 1u);
        EXPECT_TRUE(read.GetSubTlvs()[0].mFlag);
        EXPECT_EQ(read.GetLocalId(), 5u);
        // Either version is written back as version 2, with the component part that version 1
        // lacks.
        EXPECT_EQ(Bytes(read), "2 " + Bytes(kComponent) + body);
    }
}

TEST(ISISRouterFlexAlgoArchive, UnknownVersionsAndCounts)
{
    EXPECT_EQ(ErrorTextOf("3 ", false), "ELSRouter::Flex SerializeIn - EmProto_EArchive::Flex SerializeError()");
    EXPECT_EQ(ErrorTextOf("5 ", true), "ELSRouter::Flex AG SerializeIn - EmProto_EArchive::Flex AG SerializeError()");
    // More sub-TLVs than one octet counts, or than the archive holds.
    EXPECT_EQ(ErrorTextOf("1 0 0 0 0 0 0 4 300 " + std::string(600, '2'), false),
              "ELSRouter::Flex SerializeIn - EmProto_EArchive::Flex SerializeError()");
    // A count of 9 fits in one octet, but a single word is left to read.
    EXPECT_EQ(ErrorTextOf("1 0 0 0 0 0 0 4 9 2 ", false),
              "ELSRouter::Flex SerializeIn - EmProto_EArchive::Flex SerializeError()");
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISInterfaceFlexAlgoApps a;
                  Read(a, "19 ");
              }),
              "EISISInterfaceFlexAlgoApps::SerializeIn");
}

TEST(ISISRouterFlexAlgoTree, ResetCopiesRoutersAndPaths)
{
    EISISRouter router;
    router.SetLocalId(2);
    EISISRouterFlexAlgo fad;
    fad.SetParent(&router);
    fad.SetLocalId(4);
    FlexAgSubTlvData flags;
    flags.type = FlexAgSubTlvData::kTypeFlags;
    flags.length = 1;
    fad.AddSubTlv(flags);
    // The length grows from 4 to 7: two octets for the sub-TLV's type and length, and one for its
    // value.
    EXPECT_EQ(fad.tlvLength, 7u);
    EISISRouterFlexAlgo copy(fad);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetSubTlvs().size(), 1u);
    EISISRouterFlexAlgo other;
    // A parent that is not a router leaves the router reference null.
    other.SetParent(&kComponent);
    EXPECT_EQ(other.GetRouter(), nullptr);
    // Assignment takes the values, so the length falls back to 4, but the target stays with its
    // own router.
    fad = other;
    EXPECT_EQ(fad.GetRouter(), &router);
    EXPECT_EQ(fad.tlvLength, 4u);
    // Reset differs from a new object: tlvLength becomes 0 instead of 4, and the router is
    // dropped.
    fad.Reset();
    EXPECT_EQ(fad.tlvLength, 0u);
    EXPECT_EQ(fad.GetRouter(), nullptr);

    EmProto_EComponentId path;
    // The copy was made without a router, so it needs one before it can give the router's path.
    copy.SetRouter(&router);
    copy.GetRouterPath(path);
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    EXPECT_EQ(path, routerPath);
    EXPECT_TRUE(EISISRouterFlexAlgo::IsFlexAlgoPath(Path({0, 1, 2, 78, 4})));
    EXPECT_FALSE(EISISRouterFlexAlgo::IsFlexAlgoPath(Path({0, 1, 2, 77, 4})));
    // Seven IDs are needed: 20 in the sixth place and the entry's ID behind it.
    EXPECT_TRUE(EISISInterfaceFlexAlgoApps::IsFlexAlgoAppsPath(Path({0, 1, 2, 1, 3, 20, 1})));
    EXPECT_FALSE(EISISInterfaceFlexAlgoApps::IsFlexAlgoAppsPath(Path({0, 1, 2, 1, 3, 20})));
}

TEST(ISISInterfaceFlexAlgoApps, ArchiveAndAssignKeepTheInterface)
{
    EISISInterfaceFlexAlgoApps apps;
    apps.teData.SetTEMetric(30);
    apps.SetLocalId(3);
    const std::string tail = Bytes(apps.teData) + "3 ";
    EXPECT_EQ(Bytes(apps), "18 " + Bytes(kComponent) + tail);
    // Version 17 lacks only the component part; the TE data and the local ID follow in both.
    for (const std::string& archive : {"18 " + Bytes(kComponent) + tail, "17 " + tail}) {
        EISISInterfaceFlexAlgoApps read;
        Read(read, archive);
        EXPECT_EQ(read.teData.GetTEMetric(), 30u);
        EXPECT_EQ(read.GetLocalId(), 3u);
    }
    EISISInterface iface;
    EISISInterfaceFlexAlgoApps held;
    held.SetParent(&iface);
    // Assignment leaves the interface in place, whereas the copy constructed from the same object
    // below has none and so gives an empty path.
    held = apps;
    EXPECT_EQ(held.GetInterface(), &iface);
    EXPECT_EQ(held.teData.GetTEMetric(), 30u);
    EISISInterfaceFlexAlgoApps copy(held);
    EXPECT_EQ(copy.GetInterface(), nullptr);
    EmProto_EComponentId path;
    copy.GetInterfacePath(path);
    EXPECT_EQ(path.GetLength(), 0u);
    held.Reset();
    EXPECT_EQ(held.GetInterface(), nullptr);
    EXPECT_EQ(held.GetLocalId(), 0u);
}
