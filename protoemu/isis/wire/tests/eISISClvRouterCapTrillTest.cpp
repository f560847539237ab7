// The TRILL sub-CLVs of the router capability (RFC 7176 2.3): version,
// nicknames, trees, tree roots, interested VLANs, RBridge channels and
// FTAGs are read into their own members and written back as received.
#include <gtest/gtest.h>

#include "eISISClvRouterCap.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvroutercaptrill {

std::unique_ptr<EISISClvRouterCapability> Decoded(const std::string& hex)
{
    const EmProto_EBlob in = Bytes(hex);
    auto clv = std::make_unique<EISISClvRouterCapability>();
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr)) << hex;
    return clv;
}

TEST(ISISClvRouterCapTrill, EverySubClvIsReadIntoItsMember)
{
    // Version 0 with flags 0x81000000; nicknames 0x0A0B and 0x0C0D; trees
    // 2/3/4; roots from tree 1: 0x0A0B; interested VLANs 10-20 of nickname
    // 0x0A0B with one root bridge; channels (1 byte at offset 0: 0x4A);
    // one FTAG entry.
    const std::string hex =
        "F2 64 0A 01 02 03 00 "
        "0D 05 00 81 00 00 00 "
        "06 0A C8 01 2C 0A 0B 80 00 01 0C 0D "
        "07 06 00 02 00 03 00 04 "
        "08 04 00 01 0A 0B "
        "0A 10 0A 0B 80 0A 00 14 00 00 00 00 02 00 00 00 00 01 "
        "10 03 02 00 4A "
        "B5 0E 00 01 11 22 33 44 55 66 0A 0B 00 64 00 00 "
        "06 05 80 00 01 00 0E "
        "B5 0E 00 02 11 22 33 44 55 66 0C 0D 00 65 00 00";
    auto clv = Decoded(hex);
    EXPECT_TRUE(clv->unknowns.empty());
    EXPECT_TRUE(clv->trillVersion.present);
    EXPECT_EQ(0x81000000u, clv->trillVersion.flags);
    // The second nickname sub-CLV adds its record to the first.
    ASSERT_EQ(3u, clv->nickName.records.size());
    EXPECT_EQ(0x0C0D, clv->nickName.records[1].nickname);
    EXPECT_EQ(300, clv->nickName.records[0].treeRootPriority);
    EXPECT_EQ(3, clv->tree.maxTreesAbleToCompute);
    ASSERT_EQ(1u, clv->rootIdentifiers.size());
    EXPECT_EQ(std::vector<uint16_t>{0x0A0B}, clv->rootIdentifiers[0].nicknames);
    ASSERT_EQ(1u, clv->interestedVlans.size());
    EXPECT_TRUE(clv->interestedVlans[0].GetM4());
    EXPECT_EQ(20, clv->interestedVlans[0].GetVlanEnd());
    ASSERT_EQ(1u, clv->rbChannels.size());
    ASSERT_EQ(2u, clv->ftags.size());
    EXPECT_EQ(0x00650000u, clv->ftags[1].records[0].value);
    // Written back in the encoder's order, the nicknames in one sub-CLV.
    EXPECT_EQ(
        "F2 62 0A 01 02 03 00 0D 05 00 81 00 00 00 06 0F C8 01 2C 0A 0B 80 00 01 0C 0D 80 00 01 00 0E "
        "07 06 00 02 00 03 00 04 08 04 00 01 0A 0B B5 0E 00 01 11 22 33 44 55 66 0A 0B 00 64 00 00 "
        "B5 0E 00 02 11 22 33 44 55 66 0C 0D 00 65 00 00 "
        "0A 10 0A 0B 80 0A 00 14 00 00 00 00 02 00 00 00 00 01 10 03 02 00 4A",
        EncodeHex(*clv));
    // A version without flags stays one byte.
    auto plain = Decoded("F2 08 0A 01 02 03 00 0D 01 02");
    EXPECT_EQ("F2 08 0A 01 02 03 00 0D 01 02", EncodeHex(*plain));
}

// A nickname sub-CLV whose value is no whole number of records is kept as
// it came, not written back empty.
TEST(ISISClvRouterCapTrill, ANicknameSubClvCutShortGoesOutAsItCame)
{
    auto clv = Decoded("F2 0B 00 00 FF FF FF 06 04 FF 06 00 01");
    EXPECT_FALSE(clv->nickName.present);
    ASSERT_EQ(1u, clv->unknowns.size());
    EXPECT_EQ("F2 0B 00 00 FF FF FF 06 04 FF 06 00 01", EncodeHex(*clv));
}

}  // namespace clvroutercaptrill
