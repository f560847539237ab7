// SPB topology and base-VID ranges: default forms, every archive version
// (hexadecimal MCIDs in the oldest), sized byte strings, edit clamps, tag
// words, refused IDs, parents after copies and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eISISSPBTopologyRanges.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

EmProto_EBlob Zeros(unsigned n)
{
    return Blob(std::vector<unsigned char>(n, 0));
}

// A 32-byte name ending in the given bytes.
EmProto_EBlob Padded(std::vector<unsigned char> tail, unsigned size)
{
    std::vector<unsigned char> bytes(size - tail.size(), 0);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return Blob(bytes);
}

}  // namespace

TEST(ISISSPBTopologyRangesArchive, DefaultFormAndVersions)
{
    const std::string root = Bytes(Blob({0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(EISISSPBTopologyRanges()), "4 " + Bytes(kComponent) + "0 1 0 " + Bytes(Zeros(32)) +
                                                   Bytes(Zeros(16)) + Bytes(Zeros(32)) + Bytes(Zeros(16)) + root +
                                                   "0 32768 0 10 1 1 1 1 " + kEmptyMap);

    EISISSPBTopologyRanges source;
    source.AddBaseVidRange(EISISSPBBaseVIDRange());
    const std::string map = Bytes(source.GetBaseVidRanges());
    const std::string rest = Bytes(Blob({1, 2, 3, 4, 5, 6, 7, 8})) + "100 4096 300 2000 4 9 1 0 " + map;
    const std::string binary = Bytes(Padded({0x0A, 0x0B}, 32)) + Bytes(Padded({0xD1}, 16)) +
                               Bytes(Padded({0xA0}, 32)) + Bytes(Padded({0xD2}, 16));
    const std::string hex = Bytes(std::string("0A0B")) + Bytes(std::string("D1")) + Bytes(std::string("A0")) +
                            Bytes(std::string("D2"));
    const struct {
        std::string archive;
        uint32_t localId;
    } cases[] = {
        {"4 " + Bytes(kComponent) + "7 0 12 " + binary + rest, 7},
        {"3 7 0 12 " + binary + rest, 7},
        {"2 7 0 12 " + hex + rest, 7},
        {"1 0 12 " + hex + rest, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 2));
        EISISSPBTopologyRanges r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetLocalId(), c.localId);
        EXPECT_FALSE(r.GetEnabled());
        EXPECT_EQ(r.GetTopologyId(), 12u);
        // Hexadecimal names arrive at their field sizes too.
        EXPECT_EQ(r.GetMcidName(), Padded({0x0A, 0x0B}, 32));
        EXPECT_EQ(r.GetMcidDigest(), Padded({0xD1}, 16));
        EXPECT_EQ(r.GetAuxMcidName(), Padded({0xA0}, 32));
        EXPECT_EQ(r.GetAuxMcidDigest(), Padded({0xD2}, 16));
        EXPECT_EQ(r.GetCistRootId(), Blob({1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(r.GetCistExternalRootPathCost(), 100u);
        EXPECT_EQ(r.GetBridgePriority(), 4096u);
        EXPECT_EQ(r.GetSpSourceId(), 300u);
        EXPECT_EQ(r.GetLinkMetric(), 2000u);
        EXPECT_EQ(r.GetNumberOfPorts(), 4u);
        EXPECT_EQ(r.GetPortIdentifier(), 9u);
        EXPECT_FALSE(r.GetVFlag());
        ASSERT_NE(r.GetBaseVidRangeAt(0), nullptr);
        EXPECT_EQ(r.GetBaseVidRangeAt(0)->GetParent(), &r);
        EXPECT_EQ(r.GetBaseVidRangeAt(0)->GetTopologyId(), 12u);
        EXPECT_EQ(r.GetBaseVidRangeAt(1), nullptr);
    }
    EISISSPBTopologyRanges r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "5 "); }), "EISISSPBTopologyRanges::SerializeIn");
    // A short CIST root in an archive is padded in front.
    Read(r, "3 7 0 12 " + binary + Bytes(Blob({9})) + "100 4096 300 2000 4 9 1 0 " + kEmptyMap);
    EXPECT_EQ(r.GetCistRootId(), Padded({9}, 8));
}

TEST(ISISSPBTopologyRangesEdit, ClampsAndSizedStrings)
{
    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISSPBTopologyRanges::*get)() const;
    } cases[] = {
        {1, 300, 255, &EISISSPBTopologyRanges::GetTopologyId},
        {7, 0xFFFFFFFF, 0xFFFFFFFF, &EISISSPBTopologyRanges::GetCistExternalRootPathCost},
        {8, 70000, 0xFFFF, &EISISSPBTopologyRanges::GetBridgePriority},
        {9, 0x123456, 0xFFFFF, &EISISSPBTopologyRanges::GetSpSourceId},
        {10, 0x1000000, 0xFFFFFF, &EISISSPBTopologyRanges::GetLinkMetric},
        {11, 300, 255, &EISISSPBTopologyRanges::GetNumberOfPorts},
        {12, 70000, 0xFFFF, &EISISSPBTopologyRanges::GetPortIdentifier},
    };
    for (const auto& c : cases) {
        EISISSPBTopologyRanges r;
        EXPECT_TRUE(Edit(r, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ((r.*c.get)(), c.stored) << c.id;
    }
    std::vector<unsigned char> forty(40);
    for (unsigned i = 0; i < 40; ++i) forty[i] = static_cast<unsigned char>(i);
    EISISSPBTopologyRanges r;
    EXPECT_TRUE(Edit(r, 2, Bytes(Blob(forty))));
    EXPECT_EQ(r.GetMcidName(), Blob(std::vector<unsigned char>(forty.begin() + 8, forty.end())));
    EXPECT_TRUE(Edit(r, 2, Bytes(Blob({1, 2, 3}))));
    EXPECT_EQ(r.GetMcidName(), Padded({1, 2, 3}, 32));
    EXPECT_TRUE(Edit(r, 3, Bytes(Blob(forty))));
    EXPECT_EQ(r.GetMcidDigest().GetSize(), 16u);
    EXPECT_TRUE(Edit(r, 5, Bytes(Blob({7}))));
    EXPECT_EQ(r.GetAuxMcidDigest(), Padded({7}, 16));
    EXPECT_TRUE(Edit(r, 6, Bytes(Blob(forty))));
    EXPECT_EQ(r.GetCistRootId(), Blob({32, 33, 34, 35, 36, 37, 38, 39}));
    EXPECT_TRUE(Edit(r, 13, "0 "));
    EXPECT_FALSE(r.GetVFlag());

    EXPECT_EQ(EditErrorOf<EISISSPBTopologyRanges>(14),
              std::make_pair(std::string("EISISSPBTopologyRanges::ProcessEdit"), std::string("Unknown ID")));
    EXPECT_EQ(EditErrorOf<EISISSPBTopologyRanges>(0).first, "EISISSPBTopologyRanges::ProcessEdit");
    r.SetEnabled(false);
    EXPECT_FALSE(r.GetEnabled());
    r.SetEnabled(true);
    EXPECT_TRUE(r.GetEnabled());
}

TEST(ISISSPBBaseVIDRangeArchive, DefaultFormAndVersions)
{
    const std::string mac1 = Bytes(EmProto_EMACAddress("00:00:00:00:00:01"));
    EXPECT_EQ(Bytes(EISISSPBBaseVIDRange()),
              "6 " + Bytes(kComponent) + "1 2164260865 1 0 " + "1 1 0 " + mac1 + "1 " + kEmptyMap);

    EISISSPBBaseVIDRange source;
    source.AddISidRange(EISISSPBISidRanges());
    const std::string tail = "0 300 2 " + Bytes(EmProto_EMACAddress("00:00:00:00:0B:01")) + "0 " +
                             Bytes(source.GetISidRanges());
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"6 " + Bytes(kComponent) + "0 2298478593 9 4 " + tail, 6},
        {"5 0 2298478593 9 4 " + tail, 5},
        {"4 2298478593 9 4 " + tail, 4},
        {"3 9 4 " + tail, 3},
        {"2 4 " + tail, 2},
        {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBBaseVIDRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetSpareFlag3(), c.version < 5);
        EXPECT_EQ(r.GetVlanTag(), c.version >= 4 ? 0x89000001u : 0x81000001u);
        EXPECT_EQ(r.GetIsidCounter(), c.version >= 3 ? 9u : 1u);
        EXPECT_EQ(r.GetLocalId(), c.version >= 2 ? 4u : 0u);
        EXPECT_FALSE(r.GetEnabled());
        EXPECT_EQ(r.GetBaseVid(), 300u);
        EXPECT_EQ(r.GetEctAlgorithmIndex(), 2);
        EXPECT_EQ(r.GetBMac(), EmProto_EMACAddress("00:00:00:00:0B:01"));
        EXPECT_FALSE(r.GetUFlag());
        ASSERT_EQ(r.GetISidRanges().Size(), 1u);
        EXPECT_EQ(r.GetISidRanges().GetByID(1)->GetParent(), &r);
        // The counter goes on from where the archive left it.
        EXPECT_EQ(r.GetISidRanges().GetByID(r.AddISidRange(EISISSPBISidRanges()))->GetIsid(),
                  c.version >= 3 ? 9u : 1u);
    }
    EISISSPBBaseVIDRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "7 "); }), "EISISSPBBaseVIDRange::SerializeIn");
}

TEST(ISISSPBBaseVIDRangeEdit, FieldsTagsAndRefusedIds)
{
    EISISSPBBaseVIDRange r;
    EXPECT_TRUE(Edit(r, 1, "5000 "));
    EXPECT_EQ(r.GetBaseVid(), 4095u);
    EXPECT_TRUE(Edit(r, 2, "-3 "));
    EXPECT_EQ(r.GetEctAlgorithmIndex(), -3);
    EXPECT_TRUE(Edit(r, 3, "0 "));
    EXPECT_FALSE(r.GetSpareFlag3());
    EXPECT_TRUE(Edit(r, 4, Bytes(EmProto_EMACAddress("00:00:00:00:00:09"))));
    EXPECT_EQ(r.GetBMac(), EmProto_EMACAddress("00:00:00:00:00:09"));
    EXPECT_TRUE(Edit(r, 5, "0 "));
    EXPECT_FALSE(r.GetUFlag());
    EXPECT_TRUE(Edit(r, 7, "9 "));
    EXPECT_EQ(r.GetVlanTag(), 0x8100E001u);
    EXPECT_TRUE(Edit(r, 8, "305419896 "));  // 0x12345678
    EXPECT_EQ(r.GetVlanTag(), 0x5678E001u);
    for (uint32_t id : {6u, 0u, 9u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBBaseVIDRange>(id),
                  std::make_pair(std::string("EISISSPBBaseVIDRange::ProcessEdit"), std::string("Unknown ID")))
            << id;
    }
}

TEST(ISISSPBTopologyRangesTree, CopiesAndPaths)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISSPBTopologyRanges held;
    EXPECT_EQ(held.SetParent(&router), &router);
    EXPECT_EQ(held.SetParent(nullptr), &router);
    held.SetLocalId(2);
    held.AddBaseVidRange(EISISSPBBaseVIDRange());
    held.GetBaseVidRangeAt(0)->AddISidRange(EISISSPBISidRanges());

    EmProto_EComponentId routerPath, path;
    router.GetComponentId(routerPath);
    EmProto_EComponentId expected = routerPath;
    expected.Append(64);
    expected.Append(2);
    held.GetIDPath(path);
    EXPECT_EQ(path, expected);
    expected.Append(14);
    expected.Append(1);
    held.GetBaseVidRangeAt(0)->GetIDPath(path);
    EXPECT_EQ(path, expected);
    expected.Append(6);
    expected.Append(1);
    held.GetBaseVidRangeAt(0)->GetISidRanges().GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path, expected);

    EISISSPBTopologyRanges copy(held);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 2u);
    EXPECT_EQ(copy.GetBaseVidRangeAt(0)->GetParent(), &copy);
    EXPECT_EQ(copy.GetBaseVidRangeAt(0)->GetISidRanges().GetByID(1)->GetParent(), copy.GetBaseVidRangeAt(0));
    EISISSPBTopologyRanges other;
    other = held;
    EXPECT_EQ(other.GetRouter(), nullptr);
    EXPECT_EQ(other.GetBaseVidRangeAt(0)->GetParent(), &other);
    held.Reset();
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetLocalId(), 0u);
    EXPECT_EQ(held.GetBaseVidRangeAt(0), nullptr);
    EXPECT_EQ(held.SetParent(&kComponent), nullptr);

    EXPECT_TRUE(EISISSPBTopologyRanges::IsSPBTopologyRangePath(Path({1, 1, 3, 64, 2})));
    EXPECT_EQ(EISISSPBTopologyRanges::GetSPBTopologyRangeId(Path({1, 1, 3, 64, 2})), 2u);
    EXPECT_FALSE(EISISSPBTopologyRanges::IsSPBTopologyRangePath(Path({1, 1, 3, 66, 2})));
    // Code 14 in the sixth place is also an SRv6 End SID below a locator.
    EXPECT_EQ(EISISSPBBaseVIDRange::GetSPBBaseVidRangeId(Path({1, 1, 3, 64, 2, 14, 5})), 5u);
    EXPECT_EQ(EISISSPBBaseVIDRange::GetSPBBaseVidRangeId(Path({1, 1, 3, 77, 2, 14, 5})), 5u);
    EXPECT_EQ(EISISSPBBaseVIDRange::GetSPBBaseVidRangeId(Path({1, 1, 3, 64, 2, 15, 5})), 0u);
}
