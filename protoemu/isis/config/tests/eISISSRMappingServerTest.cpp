// Segment-routing mapping-server entries: archive versions, reset of the
// prefix family, copies that never carry the router, binding values and
// path recognisers.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eISISSRMappingServer.h"

using namespace lstest;

namespace {

using isisconfigtest::Path;
using isisconfigtest::ReadWhole;


}  // namespace

TEST(ISISSRMappingServerArchive, DefaultFormAndVersions)
{
    EISISSRMappingServer m;
    EmProto_EIPAddress zero;
    zero.Reset(EmProto_EIPAddress::kFamilyIPv4);
    EXPECT_EQ(Bytes(m), "17829890 " + Bytes(kComponent) + "0 " + Bytes(zero) + "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");

    const std::string fields = "1 " + Bytes(Ip("2001:db8::")) + "64 10 16000 1 0 1 0 1 7 1 0 0 0 1 0 9 ";
    for (const std::string& archive : {"17829890 " + Bytes(kComponent) + fields, "17829889 " + fields}) {
        EISISSRMappingServer r;
        EXPECT_TRUE(ReadWhole(r, archive));
        EXPECT_TRUE(r.spareFlag);
        EXPECT_EQ(r.prefix, Ip("2001:db8::"));
        EXPECT_EQ(r.prefixLength, 64u);
        EXPECT_EQ(r.range, 10u);
        EXPECT_EQ(r.sidValue, 16000u);
        EXPECT_TRUE(r.flagM && !r.flagS && r.flagD && !r.flagA);
        EXPECT_EQ(r.algorithm, 1u);
        EXPECT_EQ(r.weight, 7u);
        EXPECT_TRUE(r.flagR && !r.flagN && r.flagV && !r.flagL);
        EXPECT_EQ(r.localId, 9u);
        EXPECT_EQ(Bytes(r), "17829890 " + Bytes(kComponent) + fields);
    }
    EXPECT_EQ(SerializeErrorOf([] {
                  EISISSRMappingServer r;
                  Read(r, "3 ");
              }),
              "EISISSRMappingServer::SerializeIn");
}

TEST(ISISSRMappingServerValues, BindingFlagsPrefixOctetsAndSidLength)
{
    EISISSRMappingServer m;
    EXPECT_EQ(m.GetPrefixOctetCount(), 0u);
    m.prefixLength = 25;
    EXPECT_EQ(m.GetPrefixOctetCount(), 4u);
    EXPECT_EQ(m.GetSidLength(), 4u);
    m.flagV = true;
    EXPECT_EQ(m.GetSidLength(), 3u);
    m.flagM = m.flagA = true;
    EXPECT_EQ(m.GetBindingFlags(false), 0x48);
    EXPECT_EQ(m.GetBindingFlags(true), 0xC8);
    m.flagR = m.flagL = true;
    EXPECT_EQ(m.GetPrefixSidFlags(), 0x8C);
}

TEST(ISISSRMappingServerTree, ResetCopiesAndRouters)
{
    EISISRouter router;
    EISISSRMappingServer v6;
    v6.prefix = Ip("2001:db8::1");
    v6.sidValue = 5;
    v6.SetLocalId(3);
    v6.SetParent(&router);
    EXPECT_EQ(v6.GetRouter(), &router);
    EISISSRMappingServer copy(v6);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 3u);

    EISISSRMappingServer other;
    other.sidValue = 9;
    other.Swap(v6);
    EXPECT_EQ(other.sidValue, 5u);
    EXPECT_EQ(other.GetRouter(), nullptr);
    EXPECT_EQ(v6.GetRouter(), &router);
    v6 = other;
    EXPECT_EQ(v6.sidValue, 5u);
    EXPECT_EQ(v6.GetRouter(), &router);

    v6.Reset();
    EXPECT_TRUE(v6.prefix.IsIPv6());
    EXPECT_EQ(v6.prefix, Ip("::"));
    EXPECT_EQ(v6.GetLocalId(), 0u);
    EXPECT_EQ(v6.GetRouter(), nullptr);

    v6.SetParent(&kComponent);
    EXPECT_EQ(v6.GetRouter(), nullptr);
    EmProto_EComponentId path;
    v6.GetRouterPath(path);
    EXPECT_EQ(path.GetLength(), 0u);
    router.SetLocalId(7);
    v6.SetRouter(&router);
    v6.GetRouterPath(path);
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    EXPECT_EQ(path, routerPath);

    EXPECT_TRUE(EISISSRMappingServer::IsIpv4MappingPath(Path({0, 1, 7, 74, 2})));
    EXPECT_FALSE(EISISSRMappingServer::IsIpv4MappingPath(Path({0, 1, 7, 75, 2})));
    EXPECT_TRUE(EISISSRMappingServer::IsIpv6MappingPath(Path({0, 1, 7, 75, 2})));
    EXPECT_FALSE(EISISSRMappingServer::IsIpv6MappingPath(Path({0, 1, 7, 75})));
}
