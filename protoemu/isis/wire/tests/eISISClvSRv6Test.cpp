// SRv6 locator CLV, End SIDs, End.X and LAN End.X SIDs (RFC 9352): goldens,
// the SID structure and the byte-for-byte keeping of other parts.
#include <gtest/gtest.h>

#include <cstring>

#include "eISISClvSRv6.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvsrv6 {

// Fixes the four SRv6 code points for the length of a test. Objects take their type codes from the
// published settings when they are made, so SetUp has to publish before a test body builds or
// decodes anything, and the goldens below rely on 27, 5, 43 and 44.
class ISISClvSRv6 : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = EISISSubClvCodePoints::Current();
        // Starts from a default object rather than from m_saved, so a setting published earlier in
        // the same process does not leak into these tests.
        EISISSubClvCodePoints c;
        c.srv6LocatorType = 27;
        c.srv6EndSidType = 5;
        c.srv6EndXSidType = 43;
        c.srv6LanEndXSidType = 44;
        EISISSubClvCodePoints::Publish(c);
    }
    // The settings are shared by the whole process; without this step, later tests would make
    // their objects with the codes chosen here.
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }

private:
    EISISSubClvCodePoints m_saved;
};

// One text serves both as the source of the SID bytes and as a piece of the expected hex, so the
// two cannot drift apart. It has no space at either end; the pieces joined to it bring their own.
const char* kSid = "20 01 0D B8 00 00 00 01 00 00 00 00 00 00 00 30";

// Takes the base shared by the End, End.X and LAN End.X objects, so one helper fills the 16 SID
// octets of them all.
void SetSid(EISISSRv6SidCommon& s)
{
    const EmProto_EBlob b = Bytes(kSid);
    std::memcpy(s.sid, b.GetData(), 16);
}


TEST_F(ISISClvSRv6, LocatorGoldens)
{
    EISISClvSRv6LocatorTlv clv;
    EISISSRv6LocatorData l;
    // The metric is set as octets in wire order, which keeps the golden independent of the host's
    // byte order; assigning the number 10 would not. The endpoint behaviours below are set the
    // same way.
    const unsigned char metric[4] = {0, 0, 0, 10};
    std::memcpy(&l.metric, metric, 4);
    l.locatorSize = 64;
    l.locator = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1};
    clv.locators.push_back(l);
    // 2 octets of topology, 4 of metric, flags, algorithm and locator size at 1 each, 8 of locator
    // and 1 for the sub-CLV length make 18, or 0x12.
    EXPECT_EQ(18u, clv.GetLength());
    EXPECT_EQ("1B 12 00 00 00 00 00 0A 00 00 40 20 01 0D B8 00 00 00 01 00", EncodeHex(clv));

    EISISSRv6EndSidData end;
    const unsigned char behaviour[2] = {0x00, 0x30};
    std::memcpy(&end.endpointBehavior, behaviour, 2);
    SetSid(end);
    end.structurePresent = true;
    end.structure = {32, 16, 16, 0};
    // The End SID value is 1 + 2 + 16 + 1 + 6 = 26 octets (0x1A), the last 6 being the structure.
    // With its header it adds 28 (0x1C) to the sub-CLV length and takes the CLV from 18 to 46
    // (0x2E).
    clv.locators[0].endSids.push_back(end);
    const std::string hex = std::string("1B 2E 00 00 00 00 00 0A 00 00 40 20 01 0D B8 00 00 00 01 1C 05 1A 00 00 30 ") +
                            kSid + " 06 01 04 20 10 10 00";
    EXPECT_EQ(hex, EncodeHex(clv));
    EXPECT_EQ(Bytes(hex).GetSize(), clv.GetTotalLength());

    auto back = EISISClvField::Create(27, nullptr);
    const EmProto_EBlob in = Bytes(hex);
    EXPECT_EQ(in.GetSize(), back->Decode(in, 0, nullptr));
    EXPECT_EQ(hex, EncodeHex(*back));
    auto& locator = static_cast<EISISClvSRv6LocatorTlv&>(*back);
    ASSERT_EQ(1u, locator.locators[0].endSids.size());
    EXPECT_EQ(16, locator.locators[0].endSids[0].structure.functionLength);

    // Locator sizes round up to whole bytes.
    for (const auto& [size, bytes] : {std::pair{65, 9u}, {0, 0u}, {128, 16u}}) {
        // The CLV length is 9 fixed octets, the locator and the sub-CLV length octet: 10, 19 and
        // 26 for sizes 0, 65 and 128.
        const std::string entry = "1B " + std::string(size == 0 ? "0A" : size == 65 ? "13" : "1A") + " 00 00 00 00 00 0A 00 00 " +
                                  (size == 0 ? "00" : size == 65 ? "41" : "80");
        std::string h = entry;
        for (unsigned i = 0; i < bytes; ++i) h += " 11";
        h += " 00";
        auto c = EISISClvField::Create(27, nullptr);
        const EmProto_EBlob b = Bytes(h);
        EXPECT_EQ(b.GetSize(), c->Decode(b, 0, nullptr)) << h;
        EXPECT_EQ(bytes, static_cast<EISISClvSRv6LocatorTlv&>(*c).locators[0].locator.size()) << h;
        // For size 65 the ninth octet, 0x11, has bits set beyond the locator's one significant bit
        // there. They come back unchanged, so the codec must not mask them.
        EXPECT_EQ(h, EncodeHex(*c));
    }
}

TEST_F(ISISClvSRv6, SubSubClvsKeptAsReceived)
{
    // An End SID with a structure, a second structure and a sub-sub-CLV of
    // type 2 and length 3, then a sub-CLV that is not an End SID.
    const std::string hex = std::string("1B 36 00 00 00 00 00 0A 00 00 10 20 01 2A 05 25 00 00 30 ") + kSid +
                            " 11 01 04 20 10 10 00 01 04 20 10 10 00 02 03 AA BB CC 09 01 FF";
    auto clv = EISISClvField::Create(27, nullptr);
    const EmProto_EBlob in = Bytes(hex);
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr));
    EXPECT_EQ(hex, EncodeHex(*clv));
    const auto& l = static_cast<EISISClvSRv6LocatorTlv&>(*clv).locators[0];
    ASSERT_EQ(1u, l.endSids.size());
    EXPECT_TRUE(l.endSids[0].structurePresent);
    // Only the first structure is parsed. The second (6 octets) and the type 2 entry (5 octets)
    // stay together as 11 raw octets, written after the parsed one, which here matches the order
    // received.
    EXPECT_EQ(11u, l.endSids[0].otherSubSubClvs.size());
    EXPECT_EQ(3u, l.otherSubClvs.size());

    // Sub-sub-CLV bytes too short for a header are kept raw.
    EISISSubClvSRv6EndXSID endX;
    // The length octet 02 covers 05 06, which as a header would announce six value octets that are
    // not there.
    const std::string endXHex = std::string("2B 18 00 00 00 00 39 ") + kSid + " 02 05 06";
    const EmProto_EBlob x = Bytes(endXHex);
    EXPECT_EQ(x.GetSize(), endX.Decode(x, 0, nullptr));
    EXPECT_EQ(2u, endX.otherSubSubClvs.size());
    EXPECT_EQ(endXHex, EncodeHex(endX));
}

TEST_F(ISISClvSRv6, EndXSids)
{
    EISISSubClvSRv6EndXSID endX;
    endX.weight = 1;
    const unsigned char behaviour[2] = {0x00, 0x39};
    std::memcpy(&endX.endpointBehavior, behaviour, 2);
    SetSid(endX);
    EXPECT_EQ(std::string("2B 16 00 00 01 00 39 ") + kSid + " 00", EncodeHex(endX));

    EISISSubClvSRv6LanEndXSID lan;
    const unsigned char sys[6] = {1, 2, 3, 4, 5, 6};
    lan.neighborSystemId.FromBytes(sys);
    SetSid(lan);
    lan.structurePresent = true;
    lan.structure = {32, 16, 16, 0};
    // 34 octets (0x22): a 6-octet system ID ahead of the 22 of a plain End.X value, plus 6 of
    // structure.
    const std::string lanHex = std::string("2C 22 01 02 03 04 05 06 00 00 00 00 00 ") + kSid + " 06 01 04 20 10 10 00";
    EXPECT_EQ(lanHex, EncodeHex(lan));

    // In a neighbour entry; an End.X too short for its SID is kept raw.
    const std::string entry = "16 " + std::string("40") + " 01 02 03 04 05 06 00 00 00 0A 35 " + lanHex + " 2B 0F " +
                              "00 00 00 00 39 00 00 00 00 00 00 00 00 00 00";
    const EmProto_EBlob in = Bytes(entry);
    EISISClvExISReachability clv;
    EXPECT_EQ(in.GetSize(), clv.Decode(in, 0, nullptr));
    EXPECT_EQ(entry, EncodeHex(clv));
    EISISClvExISReachability::NeighborData e;
    ASSERT_TRUE(clv.GetNeighbor(0, e));
    // The entry holds 36 + 17 = 53 (0x35) octets of sub-CLVs. The second has 15 value octets, 5 of
    // them before the SID, which leaves 10 of the 16 a SID needs.
    EXPECT_NE(nullptr, dynamic_cast<EISISSubClvSRv6LanEndXSID*>(e.GetSubClv(0)));
    EXPECT_NE(nullptr, dynamic_cast<ESubClvUnknown*>(e.GetSubClv(1)));

    // Sub-CLVs whose type byte is not the object's code are not read.
    EISISSubClvSRv6EndXSID other;
    other.type = 50;
    const EmProto_EBlob x = Bytes(std::string("2B 16 00 00 01 00 39 ") + kSid + " 00");
    EXPECT_EQ(0u, other.Decode(x, 0, nullptr));
    EXPECT_EQ(24u, EISISSubClvSRv6EndXSID().Decode(x, 0, nullptr));

    // A locator CLV is only made for the configured type.
    EXPECT_NE(nullptr, dynamic_cast<EISISClvSRv6LocatorTlv*>(EISISClvField::Create(27, nullptr).get()));
    EXPECT_NE(nullptr, dynamic_cast<EISISClvUnknown*>(EISISClvField::Create(28, nullptr).get()));
}

}  // namespace clvsrv6
