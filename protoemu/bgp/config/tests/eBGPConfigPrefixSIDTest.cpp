#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "eBGPConfigPrefixSID.h"
#include "eBGPConfigSRv6SIDInfo.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

eBGPConfigSRv6SIDInfo Sid(uint8_t n)
{
    eBGPConfigSRv6SIDInfo s;
    s.SetValue1(n);
    s.SetValue5(n);
    s.SetSid(IPv4(10, 0, 0, n));
    return s;
}

std::vector<unsigned char> Record(const eBGPConfigSRv6SIDInfo& s)
{
    EmProto_EBlob blob;
    blob.SetCapacity(SRv6SIDInfoRecord::kSize, false);
    EXPECT_EQ(s.Encode(blob, 0), 42u);
    return BytesOf(blob);
}

}  // namespace

TEST(BGPConfigPrefixSID, EmptyArchiveForm)
{
    EXPECT_EQ(ArchiveText(eBGPConfigPrefixSID()), "1 0 0 ");
    const eBGPConfigPrefixSID read = FromArchiveText<eBGPConfigPrefixSID>("1 0 0 ");
    EXPECT_EQ(read.GetSidCount(), 0u);
    EXPECT_TRUE(read.GetSidList().empty());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<eBGPConfigPrefixSID>("2 0 0 "); }),
              "EBGP::eBGPConfigPrefixSID::SerializeIn");
}

// The count is the object's own: only AddSid and Clear keep it with the
// list.
TEST(BGPConfigPrefixSID, CountAndListAreIndependent)
{
    eBGPConfigPrefixSID p = FromArchiveText<eBGPConfigPrefixSID>("1 3 0 ");
    EXPECT_EQ(p.GetSidCount(), 3u);
    p.AddSid(Sid(1));
    EXPECT_EQ(p.GetSidCount(), 4u);
    EXPECT_EQ(p.GetSidList().size(), 1u);

    eBGPConfigPrefixSID q;
    q.SetSidList({Sid(1), Sid(2)});
    EXPECT_EQ(q.GetSidCount(), 0u);
    q.Clear();
    EXPECT_EQ(q.GetSidCount(), 0u);
    EXPECT_TRUE(q.GetSidList().empty());

    eBGPConfigPrefixSID two;
    two.AddSid(Sid(1));
    two.AddSid(Sid(2));
    const eBGPConfigPrefixSID back = FromArchiveText<eBGPConfigPrefixSID>(ArchiveText(two));
    EXPECT_EQ(back, two);
    EXPECT_EQ(back.GetSidCount(), 2u);
    EXPECT_EQ(back.GetSidList().back().GetValue1(), 2);
    const eBGPConfigPrefixSID& self = two;
    two = self;
    EXPECT_EQ(two.GetSidList().size(), 2u);
}

TEST(BGPConfigSRv6SIDInfo, ArchiveForm)
{
    eBGPConfigSRv6SIDInfo s = Sid(7);
    s.SetValue4(true);
    s.SetValue7(9);
    const std::string zero = ArchiveText(EmProto_EIPAddress());
    EXPECT_EQ(ArchiveText(eBGPConfigSRv6SIDInfo()), "1 0 0 " + zero + "0 0 0 0 0 " + zero);
    EXPECT_EQ(FromArchiveText<eBGPConfigSRv6SIDInfo>(ArchiveText(s)), s);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<eBGPConfigSRv6SIDInfo>("2 "); }),
              "EBGP::eBGPConfigSRv6SIDInfo::SerializeIn");
}

TEST(BGPConfigSRv6SIDInfo, WireRecord)
{
    EXPECT_EQ(Record(eBGPConfigSRv6SIDInfo()), std::vector<unsigned char>(42, 0));

    eBGPConfigSRv6SIDInfo s;
    s.SetValue5(0x11);
    std::vector<unsigned char> expected(42, 0);
    expected[22] = 0x11;
    EXPECT_EQ(Record(s), expected);

    // Each value at its offset; an IPv4 SID in front of 12 zeros, an IPv6
    // one whole.
    s.SetValue1(1);
    s.SetValue2(2);
    s.SetValue3(3);
    s.SetValue4(true);
    s.SetValue6(6);
    s.SetValue7(7);
    s.SetSid(IPv4(10, 0, 0, 1));
    unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8};
    v6[15] = 0x42;
    s.SetSecondAddress(EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6));
    expected = std::vector<unsigned char>(42, 0);
    expected[0] = 2;
    expected[1] = 10;
    expected[4] = 1;
    expected[17] = 1;
    expected[18] = 7;
    expected[19] = 3;
    expected[20] = 6;
    expected[21] = 1;
    expected[22] = 0x11;
    std::copy(v6, v6 + 16, expected.begin() + 26);
    EXPECT_EQ(Record(s), expected);
    s.ResetSecondAddress();
    EXPECT_EQ(s.GetSecondAddress(), EmProto_EIPAddress());

    // Bytes past the blob's capacity are dropped; the length stays 42.
    EmProto_EBlob small;
    small.SetCapacity(30, false);
    EXPECT_EQ(s.Encode(small, 10), 42u);
    EXPECT_EQ(small.GetSize(), 30u);
    EXPECT_EQ(small[10], 2);
    EXPECT_EQ(small[29], 3);
}
