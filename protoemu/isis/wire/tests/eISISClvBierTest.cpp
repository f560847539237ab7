// BIER info sub-CLVs and their MPLS encapsulations (RFC 8401).
#include <gtest/gtest.h>

#include "eISISClvBier.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvbier {

// Pins the BIER info code point to 32 (0x20) while a test runs, since the goldens below carry that
// type octet. The published set is static state, so the one found at the start is put back at the
// end, even after a test publishes another itself.
class ISISClvBier : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = EISISSubClvCodePoints::Current();
        EISISSubClvCodePoints c;
        c.bierInfoType = 32;
        EISISSubClvCodePoints::Publish(c);
    }
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }

private:
    EISISSubClvCodePoints m_saved;
};

EISISSubClvBierMPLSEncap Encap(uint8_t maxSi, uint32_t bsl, uint32_t label)
{
    EISISSubClvBierMPLSEncap e;
    e.maxSetIdentifier = maxSi;
    // The shift comes before the OR, so `bsl` lands above a 20-bit label: 4 and 20000 (0x4E20)
    // give 0x404E20. A label of 2^20 or more would run into the `bsl` bits.
    e.bslAndLabel.Set(bsl << 20 | label);
    return e;
}


TEST_F(ISISClvBier, Goldens)
{
    EISISSubClvIPv4BierInfo info;
    info.subDomainId = 1;
    info.bfrId = 5;
    info.encapsulations = {Encap(2, 4, 20000)};
    const std::string hex = "20 0B 00 00 01 00 05 01 04 02 40 4E 20";
    EXPECT_EQ(hex, EncodeHex(info));
    EXPECT_EQ(13u, info.GetTotalLength());

    EISISSubClvIPv6BierInfo back;
    const EmProto_EBlob in = Bytes(hex);
    EXPECT_EQ(13u, back.Decode(in, 0, nullptr));
    ASSERT_EQ(1u, back.encapsulations.size());
    EXPECT_EQ(0x404E20u, back.encapsulations[0].bslAndLabel.Get());
    EXPECT_EQ(hex, EncodeHex(back));

    const EmProto_EBlob bare = Bytes("20 05 00 00 01 00 05");
    // `back` still holds the encapsulation of the decode before, so the empty list also shows that
    // Decode drops old entries.
    EXPECT_EQ(7u, back.Decode(bare, 0, nullptr));
    EXPECT_TRUE(back.encapsulations.empty());
}

TEST_F(ISISClvBier, OtherSubSubClvsAreKept)
{
    // Value length 0x16 is 22: 5 fixed octets, two encapsulations of 6, and between them an
    // unknown sub-sub-CLV of 5, kept with its own type and length octets.
    const std::string hex = "20 16 00 00 01 00 05 01 04 02 40 4E 20 02 03 AA BB CC 01 04 03 40 4E 21";
    EISISSubClvIPv4BierInfo info;
    const EmProto_EBlob in = Bytes(hex);
    EXPECT_EQ(in.GetSize(), info.Decode(in, 0, nullptr));
    EXPECT_EQ(2u, info.encapsulations.size());
    EXPECT_EQ(5u, info.otherSubSubClvs.size());
    EXPECT_EQ(in.GetSize(), info.GetTotalLength());

    // In a prefix entry, recognised by code 32 and sent with the setting.
    EISISSubClvCodePoints other = EISISSubClvCodePoints::Current();
    // 40 is 0x28, the one octet in which the re-encoded entry differs from the received one.
    other.bierInfoType = 40;
    EISISSubClvCodePoints::Publish(other);
    const std::string entry = "87 16 00 00 00 0A 58 C0 00 02 0D 20 0B 00 00 01 00 05 01 04 02 40 4E 20";
    EISISClvExIPERI clv;
    const EmProto_EBlob e = Bytes(entry);
    EXPECT_EQ(e.GetSize(), clv.Decode(e, 0, nullptr));
    EISISClvExIPERI::RouteData r;
    ASSERT_TRUE(clv.GetRoute(0, r));
    ASSERT_NE(nullptr, dynamic_cast<EISISSubClvIPv4BierInfo*>(r.GetSubClv(0)));
    EXPECT_EQ("87 16 00 00 00 0A 58 C0 00 02 0D 28 0B 00 00 01 00 05 01 04 02 40 4E 20", EncodeHex(clv));
}

}  // namespace clvbier
