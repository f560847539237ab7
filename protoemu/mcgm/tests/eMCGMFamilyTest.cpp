// Each protocol's tree is made of its own classes: the lists make them, the
// copies keep them, and the typed lookups give null for another protocol's
// objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mcgmTestSupport.h"

using namespace mcgmtest;

namespace {

using Ids = std::vector<uint32_t>;

template <class Server>
void Populate(Server& server)
{
    using Host = std::remove_pointer_t<decltype(server.GetHostByID(1))>;
    Host host;
    host.GetGroupRangeList().AddNew();
    host.GetGroupRangeList().GetByID(1)->GetSourceList().AddNew();
    server.AddHost(host);
    server.GetRouterList().AddNew();
}

}  // namespace

TEST(McgmFamily, EveryObjectOfATreeIsOfItsProtocol)
{
    EMLDServer mld;
    Populate(mld);
    EXPECT_NE(mld.GetTypedHostList(), nullptr);
    EXPECT_NE(mld.GetTypedRouterList(), nullptr);
    EXPECT_NE(mld.FindHost(EmProto_EComponentId(Ids{0, 3, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_NE(mld.FindMLDRouter(EmProto_EComponentId(Ids{0, 4, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_NE(mld.FindMLDGroupRange(EmProto_EComponentId(Ids{0, 3, 1, 9, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_NE(mld.FindSourceRange(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 7, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_NE(mld.FindSourceRangeList(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 7}), EMCGMServer::kMatchExact),
              nullptr);

    // A host of another protocol copied into the tree becomes one of its
    // own; a stored object of another class is not found as this one's.
    EIGMPv3Host igmp;
    igmp.GetGroupRangeList().AddNew();
    const uint32_t copied = mld.AddHost(igmp);
    EMLDHost* host = mld.GetHostByID(copied);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(dynamic_cast<EMLDGroupRange*>(host->GetGroupRangeAt(0)), nullptr);
    EXPECT_EQ(host->GetParent(), &mld);
    EXPECT_EQ(host->GetGroupRangeAt(0)->GetParent(), host);

    EIGMPv3Server foreign;
    foreign.GetHostList().AddCopy(EMLDHost());
    foreign.GetRouterList().AddNew();
    EXPECT_NE(foreign.GetHostByID(1), nullptr) << "the IGMPv3 list copies an MLD host as an IGMPv3 one";

    EMCGMServer plain;
    Populate(plain);
    EXPECT_EQ(dynamic_cast<EMLDHost*>(plain.GetHostByID(1)), nullptr);
    EXPECT_NE(plain.GetHostByID(1), nullptr);

    // A typed lookup over objects of another class finds nothing: IGMPv3
    // lookups over lists that make MLD objects.
    using IgmpLookups = EMCGMTypedServer<EIGMPv3Host, EIGMPv3Router, EIGMPv3GroupRange, EIGMPv3SourceRange>;
    struct MixedTree : IgmpLookups {
        MixedTree() : IgmpLookups(EMLDHostListFactory::New(), EMLDRouterListFactory::New())
        {
            GetHostList().AddNew();
            GetRouterList().AddNew();
        }
    };
    MixedTree mixed;
    EXPECT_EQ(mixed.GetTypedHostList(), nullptr);
    EXPECT_EQ(mixed.FindRouter(EmProto_EComponentId(Ids{0, 4, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_EQ(mixed.FindRouterList(EmProto_EComponentId(Ids{0, 4}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_NE(mixed.EMCGMServer::GetHostByID(1), nullptr);
    EXPECT_EQ(mixed.GetHostByID(1), nullptr);
    EXPECT_EQ(mixed.FindHost(EmProto_EComponentId(Ids{0, 3, 1}), EMCGMServer::kMatchExact), nullptr);
    EXPECT_EQ(mixed.GetHostAt(0), nullptr);
}

TEST(McgmFamily, CopiesAreDeepAndOfTheirProtocol)
{
    EMLDServer source;
    Populate(source);
    source.SetMLDv2ReportType(120);
    const EMLDServer copy(source);
    EXPECT_EQ(ArchiveOf(copy), ArchiveOf(source));
    EXPECT_NE(copy.GetHostByID(1), source.GetHostByID(1));
    EXPECT_EQ(copy.GetHostByID(1)->GetParent(), &copy);
    EXPECT_NE(dynamic_cast<const EMLDSourceRange*>(copy.GetHostByID(1)->GetGroupRangeAt(0)->GetSourceRangeAt(0)),
              nullptr);

    EMLDHostList list;
    list.AddNew();
    list.AddNew();
    EMLDHostList assigned;
    assigned.Assign(list);
    ASSERT_EQ(assigned.GetCount(), 2u);
    EXPECT_NE(assigned.GetByID(2), list.GetByID(2));
    EXPECT_NE(dynamic_cast<EMLDHost*>(assigned.GetByID(2)), nullptr);

    // The whole root from another protocol: its objects become MLD ones.
    EIGMPv3Server igmp;
    Populate(igmp);
    EMLDServer converted(static_cast<const EMCGMServer&>(igmp));
    EXPECT_NE(converted.GetHostByID(1), nullptr);
    EXPECT_EQ(converted.GetMLDv2ReportType(), 143u);
    std::unique_ptr<EMCGMServer> clone(converted.Clone());
    EXPECT_NE(dynamic_cast<EMLDServer*>(clone.get()), nullptr);

    // Each factory makes its protocol's class.
    EXPECT_NE(dynamic_cast<EMLDRouter*>(std::unique_ptr<EMCGMRouter>(EMLDRouterFactory().Create()).get()), nullptr);
    EXPECT_NE(dynamic_cast<EIGMPv3SourceRange*>(
                  std::unique_ptr<EMCGMSourceRange>(EIGMPv3SourceRangeFactory().CreateCopy(EMLDSourceRange())).get()),
              nullptr);
    auto factory = EIGMPv3GroupRangeListFactory().CloneFactory();
    std::unique_ptr<EMCGMGroupRangeList> made(factory->Create());
    EXPECT_NE(dynamic_cast<EIGMPv3GroupRangeList*>(made.get()), nullptr);
}
