#include <gtest/gtest.h>

#include "../../ls/tests/lsTestSupport.h"
#include "eOSPFRouter.h"
#include "eOSPFUserLSA.h"

using namespace lstest;

namespace {

EmProto_EBlob Bytes4(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EBlob(bytes, 4);
}

// A summary LSA of 10.1.0.0/16 from 192.0.2.1 with metric 30 (RFC 2328 A.4.4).
EmProto_EBlob SummaryOctets()
{
    const unsigned char octets[28] = {0x00, 0x01, 0x22, 0x03, 10, 1, 0, 0, 192, 0, 2, 1, 0x80, 0, 0, 5,
                                      0x12, 0x34, 0x00, 28, 255, 255, 0, 0, 0, 0, 0, 30};
    return EmProto_EBlob(octets, sizeof octets);
}

std::string UserLSAArchive(int version, int type, const EmProto_EBlob& octets, const std::string& head = "")
{
    return std::to_string(version) + " " + head + std::to_string(type) + " " + Bytes(octets) + "1 256 4 ";
}

}  // namespace

TEST(OSPFUserLSA, ReadsTheOctetsAsTheTypesClass)
{
    EOSPFUserLSA u;
    Read(u, UserLSAArchive(0x1101004, 3, SummaryOctets(), Bytes(kComponent) + "0 7 "));
    EXPECT_EQ(u.GetLocalId(), 7u);
    EXPECT_TRUE(u.IsEnabled());
    EXPECT_EQ(u.GetLSType(), 3u);
    EXPECT_EQ(u.GetLinkStateId(), Bytes4(10, 1, 0, 0));
    EXPECT_EQ(u.GetAdvertisingRouterId(), Bytes4(192, 0, 2, 1));
    EXPECT_EQ(u.GetOption(), 0x22);
    EXPECT_EQ(u.GetNetworkMask(), Ip("255.255.0.0"));
    EXPECT_EQ(u.GetMetric(), 30u);
    EXPECT_EQ(u.GetNumberOfLSAs(), 4u);
    EXPECT_EQ(u.GetIncrementLinkStateIdBy(), 256u);
    EXPECT_EQ(u.GetLSA().GetChecksum(), 0x1234);
    // Written back: the same octets.
    EOSPFUserLSA again;
    Read(again, Bytes(u));
    EXPECT_EQ(Bytes(again), Bytes(u));
    EXPECT_NE(Bytes(u).find(Bytes(SummaryOctets())), std::string::npos);

    EOSPFUserLSA oldest;
    Read(oldest, UserLSAArchive(0x1101001, 3, SummaryOctets()));
    EXPECT_EQ(oldest.GetLocalId(), 0u);
    EXPECT_EQ(oldest.GetMetric(), 30u);
    EOSPFUserLSA noClass;
    Read(noClass, UserLSAArchive(0x1101002, 6, SummaryOctets(), "3 "));
    EXPECT_EQ(noClass.GetLocalId(), 3u);
    EXPECT_EQ(noClass.GetLSType(), 1u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(noClass, "17829893 "); }), "EOSPFUserLSA::SerializeIn");
    // Octets shorter than a header leave the fresh LSA of the type.
    EOSPFUserLSA shortOctets;
    Read(shortOctets, UserLSAArchive(0x1101001, 10, Bytes4(1, 2, 3, 4)));
    EXPECT_TRUE(shortOctets.IsOpaque());
    EXPECT_EQ(shortOctets.GetLSA().GetBody().ToHexString(), "00 01 00 04 00 00 00 00");
}

TEST(OSPFUserLSA, TypeRulesAndLists)
{
    EOSPFUserLSA u;
    EXPECT_FALSE(u.SetNumberOfLSAs(5));
    EXPECT_EQ(u.GetNumberOfLSAs(), 0u);
    u.GetLSA().SetLinkStateId(0x01020304);
    u.GetLSA().SetSequenceNumber(0x80000009);
    EXPECT_FALSE(u.SetLSType(1));
    EXPECT_TRUE(u.SetLSType(5));
    EXPECT_EQ(u.GetNumberOfLSAs(), 5u);
    EXPECT_EQ(u.GetLSA().GetLinkStateId(), 0x01020304u);
    EXPECT_EQ(u.GetLSA().GetSequenceNumber(), 0x80000009u);
    EXPECT_TRUE(u.GetLSA().GetBody().IsEmpty());
    EXPECT_FALSE(u.SetLSType(6));
    EXPECT_TRUE(u.SetMetric(0x123456));
    EXPECT_EQ(u.GetMetric(), 0x123456u);
    EXPECT_FALSE(u.SetOpaqueBody(Bytes4(1, 1, 1, 1)));

    EOSPFUserLSA router;
    const uint32_t id1 = 0x0100000A, id2 = 0x0200000A;
    router.SetLinks({{id1, 0, 1, 10, {}}, {id2, 0, 3, 20, {7}}});
    EXPECT_EQ(router.GetLinks().size(), 2u);
    EXPECT_EQ(router.GetRouterLinkId(1), 0x0A000002u);
    EXPECT_FALSE(router.RemoveAttachedRouter(id1));
    EXPECT_TRUE(router.RemoveRouterLink(id1));
    EXPECT_FALSE(router.RemoveRouterLink(id1));
    EXPECT_EQ(router.GetLinks().at(0).tos, std::vector<uint32_t>{7});

    EOSPFUserLSA network;
    network.SetLSType(2);
    network.SetNetworkMask(Ip("255.255.255.0"));
    network.SetAttachedRouters({id1, id2});
    EXPECT_EQ(network.GetAttachedRouter(0), 0x0A000001u);
    EXPECT_EQ(network.GetAttachedRouter(5), 0u);
    EXPECT_TRUE(network.RemoveAttachedRouter(id2));
    EXPECT_EQ(network.GetAttachedRouters().size(), 1u);
    EXPECT_EQ(network.GetNetworkMask(), Ip("255.255.255.0"));

    EXPECT_TRUE(EOSPFUserLSA::IsUserLSAPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 2, 3, 1, 1, 4})));
    EXPECT_FALSE(EOSPFUserLSA::IsUserLSAPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 2, 1, 4})));
    EXPECT_FALSE(EOSPFUserLSAGroup::IsUserLSAGroupPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 2, 3, 1, 1})));
    EXPECT_EQ(EOSPFUserLSAGroup::GetGroupIdFromPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 2, 3, 6})), 6u);
}

TEST(OSPFUserLSAGroup, ArchiveEditsAndCopies)
{
    EOSPFRouter router;
    router.SetLocalId(2);
    EOSPFUserLSAGroup g;
    g.SetAreaId(5);
    g.SetDescription("area five");
    EOSPFUserLSA u;
    u.SetLSType(3);
    g.AddUserLSA(u);
    g.AddUserLSA(u);
    const uint32_t id = router.AddUserLSAGroup(g);
    EOSPFUserLSAGroup& stored = *router.GetUserLSAGroup(id);
    EmProto_EComponentId path;
    stored.GetUserLSA(2)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{1, 2, 3, 1, 1, 2}));

    EOSPFUserLSAGroup back;
    Read(back, Bytes(stored));
    EXPECT_EQ(back.GetAreaId(), 5u);
    EXPECT_EQ(back.GetDescription(), "area five");
    EXPECT_EQ(back.GetUserLSAs().Size(), 2u);
    EXPECT_EQ(back.GetUserLSA(1)->GetParentGroup(), &back);
    EXPECT_EQ(back.GetUserLSA(1)->GetLSType(), 3u);
    EXPECT_EQ(Bytes(stored).substr(0, 9), "17829890 ");
    EOSPFUserLSAGroup old;
    Read(old, "17829889 9 " + Bytes(EOSPFUserLSAGroup().GetUserLSAs()) + "1 " + Bytes(std::string("x")) + "4 ");
    EXPECT_EQ(old.GetAreaId(), 9u);
    EXPECT_TRUE(old.IsEnabled());
    EXPECT_EQ(old.GetLocalId(), 4u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(old, "5 "); }), "EOSPFUserLSAGroup::SerializeIn");

    EOSPFUserLSAGroup a, b;
    EmProto_EArchive area = Reader("12 ");
    EXPECT_TRUE(EOSPFUserLSAGroup::ApplyGroupEdit({&a, nullptr, &b}, {2}, area));
    EXPECT_EQ(a.GetAreaId(), 12u);
    EXPECT_EQ(b.GetAreaId(), 12u);
    EmProto_EArchive other = Reader("1 ");
    EXPECT_FALSE(EOSPFUserLSAGroup::ApplyGroupEdit({&a}, {4}, other));
    EXPECT_FALSE(EOSPFUserLSAGroup::ApplyGroupEdit({}, {2}, other));

    EOSPFUserLSAGroup copy(stored);
    EXPECT_EQ(copy.GetUserLSA(2)->GetParentGroup(), &copy);
    EXPECT_EQ(copy.GetParentRouter(), nullptr);
}
