// BIER sub-domains: archive versions with their encapsulation entries,
// bounded entry counts, copies that keep the router, and paths.
#include <gtest/gtest.h>

#include "lsTestSupport.h"
#include "isisConfigTestSupport.h"
#include "eISISBierSubDomain.h"
#include "eISISRouter.h"

using namespace lstest;
using isisconfigtest::ReadWhole;

TEST(ISISBierSubDomainArchive, DefaultFormAndVersions)
{
    EISISBierSubDomain d;
    EXPECT_EQ(Bytes(d), "17829891 0 " + Bytes(kComponent) + "0 0 0 0 0 ");

    const std::string tail = "3 1 300 2 4 15 16000 5 7 20000 9 ";
    const struct {
        std::string archive;
        uint8_t ipa;
    } cases[] = {
        {"17829891 2 " + Bytes(kComponent) + tail, 2},
        {"17829890 " + Bytes(kComponent) + tail, 0},
        {"17829889 " + tail, 0},
    };
    for (const auto& c : cases) {
        EISISBierSubDomain r;
        SCOPED_TRACE(c.archive.substr(0, 9));
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.ipa, c.ipa);
        EXPECT_EQ(r.subDomainId, 3);
        EXPECT_EQ(r.bar, 1);
        EXPECT_EQ(r.bfrId, 300);
        ASSERT_EQ(r.GetEncapCount(), 2u);
        EXPECT_EQ(r.GetEncapsulations()[0].label, 16000u);
        EXPECT_EQ(r.GetEncapsulations()[1].maxSi, 7);
        EXPECT_EQ(r.GetLocalId(), 9u);
    }
    EISISBierSubDomain r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    EXPECT_EQ(r.GetEncapsulations()[0].GetLabelWord(), (4u << 20) | 16000u);
}

TEST(ISISBierSubDomainArchive, UnknownVersionsAndCounts)
{
    for (const std::string& archive : {std::string("17829892 "), std::string("17829889 0 0 0 1000 1 2 3 "),
                                       std::string("17829889 0 0 0 3 1 2 3 4 5 6 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      EISISBierSubDomain d;
                      Read(d, archive);
                  }),
                  "EISISBierSubDomain::SerializeIn")
            << archive;
    }
}

TEST(ISISBierSubDomainTree, AssignKeepsTheRouter)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISBierSubDomain held;
    held.SetParent(&router);
    held.AddEncapsulation({});
    EISISBierSubDomain source;
    source.bfrId = 12;
    for (uint8_t i = 1; i <= 3; ++i) source.AddEncapsulation({i, i, i});
    held = source;
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetEncapCount(), 3u);
    EXPECT_EQ(held.GetEncapsulations()[2].label, 3u);
    EISISBierSubDomain copy(held);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.bfrId, 12);
    copy.SetParent(&kComponent);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EmProto_EComponentId path;
    held.GetRouterPath(path);
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    EXPECT_EQ(path, routerPath);
    held.Reset();
    EXPECT_EQ(held.GetRouter(), nullptr);
    EXPECT_EQ(held.GetEncapCount(), 0u);
    EmProto_EComponentId p;
    p.Assign({0, 1, 3, 76, 2});
    EXPECT_TRUE(EISISBierSubDomain::IsBierSubDomainPath(p));
    p.Assign({0, 1, 3, 76});
    EXPECT_FALSE(EISISBierSubDomain::IsBierSubDomainPath(p));
}
