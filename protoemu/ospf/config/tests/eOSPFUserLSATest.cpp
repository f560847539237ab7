#include <gtest/gtest.h>

#include "lsTestSupport.h"
#include "eOSPFLSAFactory.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFRouter.h"
#include "eOSPFRouterId.h"
#include "eOSPFTeTlv.h"
#include "eOSPFUserLSA.h"

using namespace lstest;

namespace {

EmProto_EBlob Bytes4(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EBlob(bytes, 4);
}

uint32_t Wire(const char* address)
{
    EOSPFRouterId id;
    id.FromIPAddress(Ip(address));
    return id.GetWireWord();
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
    EXPECT_EQ(u.GetLSA().GetHeader().lsChecksum, 0x1234);
    EXPECT_FALSE(u.GetLSA().GetHeader().checksumValid);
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
    // Octets shorter than a header: the decoder of the type has reset the
    // LSA, and its TE Router Address body is gone.
    EOSPFUserLSA shortOctets;
    Read(shortOctets, UserLSAArchive(0x1101001, 10, Bytes4(1, 2, 3, 4)));
    EXPECT_TRUE(shortOctets.IsOpaque());
    EXPECT_EQ(shortOctets.GetLSType(), 10u);
    EXPECT_TRUE(dynamic_cast<EOSPFLSAOpaqueArea&>(shortOctets.GetLSA()).GetBody().IsEmpty());
}

TEST(OSPFUserLSA, TypeRulesAndLists)
{
    EOSPFUserLSA u;
    EXPECT_FALSE(u.SetNumberOfLSAs(5));
    EXPECT_EQ(u.GetNumberOfLSAs(), 0u);
    u.SetLinkStateId(Bytes4(4, 3, 2, 1));
    u.SetSequenceNumber(0x80000009);
    u.GetLSA().GetHeader().lsChecksum = 0x4321;
    EXPECT_FALSE(u.SetLSType(1));
    EXPECT_TRUE(u.SetLSType(5));
    EXPECT_EQ(u.GetNumberOfLSAs(), 5u);
    EXPECT_EQ(u.GetLinkStateId(), Bytes4(4, 3, 2, 1));
    EXPECT_EQ(u.GetLSA().GetHeader().lsSequenceNumber, 0x80000009u);
    EXPECT_EQ(u.GetLSA().GetHeader().lsChecksum, 0x4321);
    EXPECT_EQ(u.GetLSA().GetHeader().lsType, 5);
    EXPECT_EQ(dynamic_cast<EOSPFLSAExternalAS&>(u.GetLSA()).GetMetric(), 0u);
    EXPECT_FALSE(u.SetLSType(6));
    EXPECT_TRUE(u.SetMetric(0x123456));
    EXPECT_EQ(u.GetMetric(), 0x123456u);
    EXPECT_FALSE(u.SetOpaqueBody(Bytes4(1, 1, 1, 1)));

    // Link IDs and routers are held in wire order and named in host order.
    EOSPFUserLSA router;
    const uint32_t wire1 = Wire("10.0.0.1");
    const uint32_t wire2 = Wire("10.0.0.2");
    EOSPFLSARouterInterfaceDescription link1, link2;
    link1.linkType = EOSPFLSARouterInterfaceDescription::kPointToPoint;
    link1.linkId = wire1;
    link1.metric = 10;
    link2.linkType = EOSPFLSARouterInterfaceDescription::kStub;
    link2.linkId = wire2;
    link2.metric = 20;
    EXPECT_TRUE(router.SetLinks(std::vector<EOSPFLSARouterInterfaceDescription>{link1, link2}));
    EXPECT_FALSE(router.SetLinks(std::vector<uint32_t>{wire1}));
    std::vector<EOSPFLSARouterInterfaceDescription> links;
    EXPECT_TRUE(router.GetLinks(links));
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(router.GetRouterLinkId(1), 0x0A000002u);
    EXPECT_EQ(router.GetRouterLinkId(2), 0u);
    EXPECT_FALSE(router.RemoveAttachedRouter(0x0A000001u));
    EXPECT_TRUE(router.RemoveRouterLink(0x0A000001u));
    EXPECT_FALSE(router.RemoveRouterLink(0x0A000001u));
    router.GetLinks(links);
    EXPECT_EQ(links, std::vector<EOSPFLSARouterInterfaceDescription>{link2});

    EOSPFUserLSA network;
    network.SetLSType(2);
    network.SetNetworkMask(Ip("255.255.255.0"));
    EXPECT_TRUE(network.SetLinks(std::vector<uint32_t>{wire1, wire2}));
    EXPECT_FALSE(network.GetLinks(links));
    EXPECT_EQ(network.GetAttachedRouter(0), 0x0A000001u);
    EXPECT_EQ(network.GetAttachedRouter(5), 0u);
    EXPECT_TRUE(network.RemoveAttachedRouter(0x0A000002u));
    std::vector<uint32_t> routers;
    EXPECT_TRUE(network.GetLinks(routers));
    EXPECT_EQ(routers, std::vector<uint32_t>{wire1});
    EXPECT_EQ(network.GetNetworkMask(), Ip("255.255.255.0"));
    EXPECT_EQ(network.GetMetric(), 0u);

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

namespace {

// A router LSA that claims another LS type.
class MislabelledLSA : public EOSPFLSARouter {
public:
    uint8_t GetLSType() const override { return kOSPFLSSummaryIP; }
    EOSPFLSABase* Clone() const override { return new MislabelledLSA(*this); }
};

}  // namespace

TEST(OSPFLSAFactory, CreatesAndCopiesByClass)
{
    struct Case {
        uint32_t type;
        uint8_t made;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 1}, {7, 7}, {8, 1}, {9, 9}, {10, 10}, {11, 11}, {12, 1}};
    for (const Case& c : cases) {
        EOSPFLSAFactory factory(c.type);
        std::unique_ptr<EOSPFLSABase> lsa(factory.Create());
        ASSERT_NE(lsa, nullptr);
        EXPECT_EQ(lsa->GetLSType(), c.made) << c.type;
        std::unique_ptr<EOSPFLSABase> copy(EOSPFLSAFactory().CreateCopy(*lsa));
        EXPECT_EQ(typeid(*copy), typeid(*lsa)) << c.type;
    }

    EOSPFLSAExternalAS external;
    external.GetHeader().linkStateId = Wire("10.9.0.0");
    external.SetMetricAndType(20, true);
    std::unique_ptr<EOSPFLSABase> copy(EOSPFLSAFactory(3).CreateCopy(external));
    auto* copied = dynamic_cast<EOSPFLSAExternalAS*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetMetric(), 20u);
    EXPECT_TRUE(copied->IsType2());
    EXPECT_EQ(copied->GetHeader().linkStateId, Wire("10.9.0.0"));

    // The class check: an object that is not of its type's class is not
    // copied, the factory's own type is made instead.
    std::unique_ptr<EOSPFLSABase> fallback(EOSPFLSAFactory(2).CreateCopy(MislabelledLSA()));
    EXPECT_NE(dynamic_cast<EOSPFLSANetwork*>(fallback.get()), nullptr);
    auto clone = EOSPFLSAFactory(5).CloneFactory();
    std::unique_ptr<EOSPFLSABase> fromClone(clone->Create());
    EXPECT_EQ(fromClone->GetLSType(), 1);
}

TEST(OSPFUserLSA, OpaqueBodies)
{
    std::unique_ptr<EOSPFLSABase> fresh = EOSPFUserLSA::CreateLSA(11);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(dynamic_cast<EOSPFLSAOpaqueDomain&>(*fresh).GetBody().ToHexString(), "00 01 00 04 00 00 00 00");
    EXPECT_EQ(EOSPFUserLSA::CreateLSA(6), nullptr);

    EOSPFUserLSA u;
    EOSPFTeTlvRouter routerAddress;
    routerAddress.SetRouterAddress(Ip("192.0.2.7"));
    EXPECT_FALSE(u.SetTeTlv(routerAddress));
    EXPECT_TRUE(u.SetLSType(10));
    u.SetLinkStateId(Bytes4(1, 0, 0, 3));
    EXPECT_TRUE(u.SetTeTlv(routerAddress));
    const auto& area = dynamic_cast<const EOSPFLSAOpaqueArea&>(u.GetLSA());
    EXPECT_EQ(area.GetBody().ToHexString(), "00 01 00 04 C0 00 02 07");

    // A Link TLV with a TE metric sub-TLV (RFC 3630 2.5.5): 4 + 8 octets.
    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldMetric metric;
    metric.SetUnsigned(40);
    link.SetSubField(metric);
    EXPECT_TRUE(u.SetTeTlv(link));
    EXPECT_EQ(area.GetBody().ToHexString(), "00 02 00 08 00 05 00 04 00 00 00 28");

    // Written and read back: the same octets, by the codec's classes.
    EOSPFUserLSA back;
    Read(back, Bytes(u));
    EXPECT_EQ(back.GetLSType(), 10u);
    EXPECT_EQ(dynamic_cast<const EOSPFLSAOpaqueArea&>(back.GetLSA()).GetBody(), area.GetBody());
    EXPECT_EQ(dynamic_cast<const EOSPFLSAOpaqueArea&>(back.GetLSA()).GetOpaqueType(), 1);
    EXPECT_EQ(Bytes(back), Bytes(u));
    EXPECT_TRUE(back.SetOpaqueBody(Bytes4(9, 9, 9, 9)));
    EXPECT_EQ(back.GetLSA().GetTotalLength(), 24u);
}
