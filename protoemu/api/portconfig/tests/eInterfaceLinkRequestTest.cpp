#include <gtest/gtest.h>

#include "TlvBytes.h"
#include "eArchive.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eIGMPv3Server.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceLinkRequest.h"
#include "eKeyNames.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "eProtocolRoots.h"

namespace R = EmProto_ConfigKeys::Requirement;

// The link-request lab; a named namespace, as gtest derives each test from it.
namespace interface_link_request {

Bytes ServerId(std::initializer_list<uint32_t> ids)
{
    Bytes members;
    for (uint32_t id : ids) {
        const Bytes m = U32(R::Member, id);
        members.insert(members.end(), m.begin(), m.end());
    }
    return Record(R::ServerID, members);
}

class LinkRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterConfigurationKeyNames();
        RunInitCallbacks();
        EOSPFServer& ospf = *port.Common().GetOSPFRoot();
        ospf.AddRouter(EOSPFRouter());
        auto& router = *dynamic_cast<EOSPFRouter*>(ospf.GetRouterList().GetByID(1));
        router.AddInterface(EOSPFInterface());
        const ELSInterface* item = router.GetInterfaceById(1);
        ASSERT_NE(nullptr, item);
        item->GetComponentId(interfacePath);
    }

    void Apply(const Bytes& request)
    {
        ETlvRecordReader reader(static_cast<uint32_t>(request.size()), request.data(), &RegisteredKeyNames());
        ReadInterfaceLinkRequest(reader, port.Common(), log, tableName);
    }

    Bytes PathMembers() const
    {
        Bytes members;
        for (uint32_t id : interfacePath.AsVector()) {
            const Bytes m = U32(R::Member, id);
            members.insert(members.end(), m.begin(), m.end());
        }
        return Record(R::ServerID, members);
    }

    EConfigPort port;
    EmProto_EComponentId interfacePath;
    EmProto_ECommandLog log;
    std::string tableName;
};

TEST_F(LinkRequests, OspfInterfaceGetsOneFieldCommand)
{
    Apply(Cat({U32(R::ServerName, 8), PathMembers(), U32(R::InterfaceID, 5)}));
    EXPECT_EQ("OSPF", tableName);
    ASSERT_EQ(1u, log.GetSize());
    const ESingleCommand& command = *log.BeginConst();
    EXPECT_EQ(7, command.GetType());
    EXPECT_EQ(std::vector<uint32_t>{6}, command.GetPath());
    EmProto_EArchive ar;
    ar.SetBuffer(command.GetData(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    uint32_t value = 0;
    ar >> value;
    EXPECT_EQ(5u, value);
    EmProto_EComponentId named;
    ASSERT_TRUE(command.GetMultiComponentId().GetComponentId(0, named));
    EXPECT_EQ(interfacePath.AsVector(), named.AsVector());
}

TEST_F(LinkRequests, UnknownObjectGivesAnEmptyLogUnderTheTableName)
{
    log.AddCommand(0, ESingleCommand());  // replaced by the request's commands
    Apply(Cat({U32(R::ServerName, 8), ServerId({9, 9, 9, 9}), U32(R::InterfaceID, 5)}));
    EXPECT_EQ("OSPF", tableName);
    EXPECT_EQ(0u, log.GetSize());
}

TEST_F(LinkRequests, WithoutServerNameNothingChanges)
{
    Apply(Cat({PathMembers(), U32(R::InterfaceID, 5)}));
    EXPECT_EQ("", tableName);
    EXPECT_EQ(0u, log.GetSize());
}

TEST_F(LinkRequests, MembersOfTwoServerIdRecordsMakeOnePath)
{
    const Bytes request = Cat({ServerId({1, 2}), ServerId({3}), U32(R::ServerName, 64)});
    ETlvRecordReader twice(static_cast<uint32_t>(request.size()), request.data(), &RegisteredKeyNames());
    const CInterfaceRequirementsLink link = ReadInterfaceLink(twice);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), link.ids.AsVector());
    EXPECT_EQ(64, link.serverKind);
}

TEST_F(LinkRequests, TruncatedValuesFailTheRequest)
{
    const Bytes shortKind = Record(R::ServerName, {0, 8});
    const Bytes longRecord = Header(R::InterfaceID, 40);
    for (const Bytes& request : {shortKind, longRecord, Record(R::ServerID, Record(R::Member, {1}))}) {
        EXPECT_THROW(Apply(request), EmProto_EConfigError);
    }
    EXPECT_EQ(0u, log.GetSize());
}

// A RIP router takes the interface id as its field 11; a path that names no
// router makes no command, but the table name is set all the same.
TEST_F(LinkRequests, RipRoutersTakeTheInterface)
{
    ERIPServer& rip = *port.Common().GetRIPRoot();
    rip.AddRouter(ERIPRouter());
    rip.AddRouter(ERIPRouter());
    Apply(Cat({U32(R::ServerName, 64), ServerId({0, 1, 2}), U32(R::InterfaceID, 3)}));
    EXPECT_EQ("RIP", tableName);
    ASSERT_EQ(1u, log.GetSize());
    EXPECT_EQ(std::vector<uint32_t>{11}, log.BeginConst()->GetPath());
    EXPECT_EQ(EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1}, {2}), log.BeginConst()->GetMultiComponentId());
    EXPECT_EQ(3u, rip.GetRouter(2)->GetInterfaceId());
    EXPECT_EQ(0u, rip.GetRouter(1)->GetInterfaceId());

    for (const Bytes& path : {ServerId({0, 1, 7}), ServerId({1, 4}), ServerId({0, 1, 2, 1})}) {
        tableName.clear();
        Apply(Cat({U32(R::ServerName, 64), path, U32(R::InterfaceID, 5)}));
        EXPECT_EQ("RIP", tableName);
        EXPECT_EQ(0u, log.GetSize());
    }
    EXPECT_EQ(3u, rip.GetRouter(2)->GetInterfaceId());
}

// A RIPng interface takes the interface id as its field 1; when another
// enabled interface of its router runs on that item it is disabled too.
TEST_F(LinkRequests, RipngInterfacesTakeTheInterface)
{
    ERIPngServer& ripng = *port.Common().GetRIPngRoot();
    ripng.AddRouter(ERIPngRouter());
    ERIPngInterface iface;
    iface.SetEnabled(true);
    ripng.GetRouter(1)->AddInterface(iface);
    ripng.GetRouter(1)->AddInterface(iface);
    Apply(Cat({U32(R::ServerName, 2048), ServerId({0, 1, 1, 1, 1}), U32(R::InterfaceID, 3)}));
    EXPECT_EQ("RIPNG", tableName);
    ASSERT_EQ(1u, log.GetSize());
    EXPECT_EQ(std::vector<uint32_t>{1}, log.BeginConst()->GetPath());
    EXPECT_EQ(3, ripng.GetRouter(1)->GetInterface(1)->GetInterfaceId());

    Apply(Cat({U32(R::ServerName, 2048), ServerId({0, 1, 1, 1, 2}), U32(R::InterfaceID, 3)}));
    ASSERT_EQ(2u, log.GetSize());
    EXPECT_EQ(4, std::next(log.BeginConst())->GetType());
    EXPECT_EQ(3, ripng.GetRouter(1)->GetInterface(2)->GetInterfaceId());
    EXPECT_FALSE(ripng.GetRouter(1)->GetInterface(2)->IsEnabled());
    EXPECT_TRUE(ripng.GetRouter(1)->GetInterface(1)->IsEnabled());

    for (const Bytes& path : {ServerId({0, 1, 1, 1, 7}), ServerId({0, 1, 2, 1, 1}), ServerId({0, 1, 1})}) {
        tableName.clear();
        Apply(Cat({U32(R::ServerName, 2048), path, U32(R::InterfaceID, 5)}));
        EXPECT_EQ("RIPNG", tableName);
        EXPECT_EQ(0u, log.GetSize());
    }
}

// A multicast host takes the interface in its base field 8 and is enabled
// while no other enabled host or router holds that interface; one that
// would share it is disabled instead.
TEST_F(LinkRequests, IgmpHostsTakeTheirInterfaceAndAreEnabledWhenItIsTheirsAlone)
{
    EIGMPv3Server& igmp = *port.Common().GetIGMPv3Root();
    EIGMPv3GroupRange waiting;
    waiting.SetUpdateRequired(true);
    EIGMPv3Host host;
    host.AddGroupRange(waiting);
    igmp.AddHost(host);
    igmp.AddHost(host);

    Apply(Cat({U32(R::ServerName, 128), ServerId({0, 3, 1}), U32(R::InterfaceID, 3)}));
    EXPECT_EQ("IGMP", tableName);
    ASSERT_EQ(2u, log.GetSize());
    EXPECT_EQ((std::vector<uint32_t>{0, 8}), log.BeginConst()->GetPath());
    EXPECT_EQ(3, std::next(log.BeginConst())->GetType());
    EXPECT_EQ(3u, igmp.GetHostByID(1)->GetInterfaceId());
    EXPECT_TRUE(igmp.GetHostByID(1)->IsEnabled());
    EXPECT_FALSE(igmp.GetHostByID(1)->GetGroupRangeAt(0)->GetUpdateRequired());

    Apply(Cat({U32(R::ServerName, 128), ServerId({0, 3, 2}), U32(R::InterfaceID, 3)}));
    ASSERT_EQ(2u, log.GetSize());
    EXPECT_EQ(4, std::next(log.BeginConst())->GetType());
    EXPECT_FALSE(igmp.GetHostByID(2)->IsEnabled());
    EXPECT_TRUE(igmp.GetHostByID(2)->GetGroupRangeAt(0)->GetUpdateRequired());

    // A path that names no host: nothing logged.
    Apply(Cat({U32(R::ServerName, 128), ServerId({1, 2}), U32(R::InterfaceID, 3)}));
    EXPECT_EQ(0u, log.GetSize());
}

TEST_F(LinkRequests, RecordingRootsTakeTheFieldCommand)
{
    Apply(Cat({U32(R::ServerName, 4), ServerId({1, 2}), U32(R::InterfaceID, 3)}));
    EXPECT_EQ("BGP", tableName);
    EXPECT_EQ(0u, log.GetSize());
}

// The RSVP-TE objects: a pair takes the interface's handle, a tail or
// head range adds the interface to its list.
TEST_F(LinkRequests, RsvpObjectsTakeTheirInterface)
{
    ERSVPServer& rsvp = *port.Common().GetRSVPRoot();
    rsvp.AddNeighborPair(ERSVPConfigNeighborPair());
    ERSVPConfigNeighborPair& pair = *rsvp.GetNeighborPairs().GetByID(1);
    ERSVPConfigDestinationRange tail;
    tail.SetInterfaceIds({4});
    tail.AddSenderRange(ERSVPConfigSenderRange());
    pair.AddTailRange(tail);

    Apply(Cat({U32(R::ServerName, 0x10000), ServerId({1}), U32(R::InterfaceID, 6)}));
    EXPECT_EQ("RSVP", tableName);
    ASSERT_EQ(1u, log.GetSize());
    EXPECT_EQ(std::vector<uint32_t>{13}, log.BeginConst()->GetPath());
    EXPECT_EQ(6u, pair.GetInterfaceHandle());

    Apply(Cat({U32(R::ServerName, 0x20000), ServerId({1, 1}), U32(R::InterfaceID, 7)}));
    ASSERT_EQ(1u, log.GetSize());
    EXPECT_EQ(std::vector<uint32_t>{31}, log.BeginConst()->GetPath());
    EXPECT_EQ((std::vector<uint32_t>{4, 7}), pair.GetTailRange(1)->GetInterfaceIds());
    // An interface the range has already is not added twice.
    Apply(Cat({U32(R::ServerName, 0x20000), ServerId({1, 1}), U32(R::InterfaceID, 4)}));
    EXPECT_EQ((std::vector<uint32_t>{4, 7}), pair.GetTailRange(1)->GetInterfaceIds());

    Apply(Cat({U32(R::ServerName, 0x40000), ServerId({1, 1, 1, 1}), U32(R::InterfaceID, 8)}));
    ASSERT_EQ(1u, log.GetSize());
    EXPECT_EQ(std::vector<uint32_t>{37}, log.BeginConst()->GetPath());
    EXPECT_EQ(std::vector<uint32_t>{8}, pair.GetTailRange(1)->GetSenderRange(1)->GetInterfaceIds());

    // Objects the tree does not hold take nothing.
    for (uint32_t kind : {0x10000u, 0x20000u, 0x40000u}) {
        Apply(Cat({U32(R::ServerName, kind), ServerId({9, 9, 9, 9}), U32(R::InterfaceID, 8)}));
        EXPECT_EQ("RSVP", tableName);
        EXPECT_EQ(0u, log.GetSize());
    }
}

}  // namespace interface_link_request
