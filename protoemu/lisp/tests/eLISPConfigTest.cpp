// The LISP configuration classes: the edits and limits of their tables, the
// rules that tie objects together (one transmit interface per router, the
// map-server/map-resolver type that follows the router's mode, one polarity
// per site instance, the defaults a family brings), their archives of every
// version, the hooks of the root and the finders by id path.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eLISPMapResolverSetting.h"
#include "eLISPMapServerSetting.h"
#include "lispFieldsObjects.h"
#include "lispTestSupport.h"

using namespace lisptest;

namespace lisp_config_test {

// ---- edits and their limits ----

// One edit of a new object and the value it leaves.
struct EditCase {
    // Id handed to Edit. The test also uses it to pick the getter that reads the value back.
    uint32_t field;
    uint32_t given;
    // What the getter must return afterwards. Where it differs from the given value, the edit
    // still returns true: a value out of range is adjusted, not refused.
    uint32_t stored;
};

TEST(LISPEdits, RouterIdAndModes)
{
    ConfigLISPRouter r;
    // A router id of 0 is raised to 1, the lowest one an edit leaves.
    EXPECT_TRUE(Edit(r, ConfigLISPRouter::kFieldRouterId, 0u));
    EXPECT_EQ(r.GetRouterId(), 1u);
    EXPECT_TRUE(Edit(r, ConfigLISPRouter::kFieldRouterId, 9u));
    EXPECT_EQ(r.GetRouterId(), 9u);
    // MS/MR runs standalone, every other mode on ALT.
    EXPECT_TRUE(Edit(r, ConfigLISPRouter::kFieldTunnelRouterMode, 3u));
    EXPECT_EQ(r.GetTunnelRouterMode(), 3);
    EXPECT_EQ(r.GetTunnelServiceMode(), 0);
    EXPECT_TRUE(Edit(r, ConfigLISPRouter::kFieldTunnelRouterMode, 1u));
    EXPECT_EQ(r.GetTunnelServiceMode(), 2);
    // The service mode that a router mode brings is only a starting value. A later edit replaces
    // it, here 2 by 0, and leaves the router mode at 1.
    EXPECT_TRUE(Edit(r, ConfigLISPRouter::kFieldTunnelServiceMode, 0u));
    EXPECT_EQ(r.GetTunnelServiceMode(), 0);
    EXPECT_EQ(r.GetTunnelRouterMode(), 1);
}

TEST(LISPEdits, EIDTableLimits)
{
    // The limits clamp and do not mask: 5000 becomes 4095, where keeping the low twelve bits would
    // give 904, and 16 becomes 15, where keeping four bits would give 0. The rows for 60000 and
    // 0xFFFFFFFF show two fields that take the value as given.
    const EditCase cases[] = {
        {ConfigLISPEIDTable::kFieldUnsentSettingB, 0x10000000, 0xFFFFFFF},
        {ConfigLISPEIDTable::kFieldNegativeReplyTtl, 0x10000000, 0xFFFFFFF},
        {ConfigLISPEIDTable::kFieldNegativeReplyTtl, 0xFFFFFFF, 0xFFFFFFF},
        {ConfigLISPEIDTable::kFieldNegativeReplyReserved, 5000, 4095},
        {ConfigLISPEIDTable::kFieldNegativeReplyRsvd, 16, 15},
        {ConfigLISPEIDTable::kFieldMapVersionNumber, 5000, 4095},
        {ConfigLISPEIDTable::kFieldMaxRecordsToStore, 60000, 60000},
        {ConfigLISPEIDTable::kFieldUnsentSettingA, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    // The return type is spelled out so that getters of different widths compare as one type. The
    // default branch stands for kFieldUnsentSettingA, so a row for a new field needs its own case
    // here, or it is checked against the wrong getter.
    auto value = [](const ConfigLISPEIDTable& t, uint32_t field) -> uint32_t {
        switch (field) {
        case ConfigLISPEIDTable::kFieldUnsentSettingB: return t.GetUnsentSettingB();
        case ConfigLISPEIDTable::kFieldNegativeReplyTtl: return t.GetNegativeReply().ttl;
        case ConfigLISPEIDTable::kFieldNegativeReplyReserved: return t.GetNegativeReply().reserved;
        case ConfigLISPEIDTable::kFieldNegativeReplyRsvd: return t.GetNegativeReply().rsvd;
        case ConfigLISPEIDTable::kFieldMapVersionNumber: return t.GetNegativeReply().mapVersion;
        case ConfigLISPEIDTable::kFieldMaxRecordsToStore: return t.GetMaxRecordsToStore();
        default: return t.GetUnsentSettingA();
        }
    };
    for (const EditCase& c : cases) {
        // Each row starts from a new table, so the two ttl rows cannot influence each other.
        ConfigLISPEIDTable t;
        EXPECT_TRUE(Edit(t, c.field, c.given)) << c.field;
        EXPECT_EQ(value(t, c.field), c.stored) << c.field << " given " << c.given;
    }
}

TEST(LISPEdits, EIDTableOptionBitsAndDefaults)
{
    ConfigLISPEIDTable fresh;
    // 0x18 is 0x08 and 0x10 together, so the options of fields 115 and 118 start switched on and
    // the other four start off.
    EXPECT_EQ(fresh.GetTableOptions(), 0x18);
    EXPECT_EQ(fresh.GetNegativeReply().ttl, 1440u);
    EXPECT_EQ(fresh.GetNegativeReply().act, 1);
    EXPECT_EQ(fresh.GetAuthKey(), "Wotz");
    EXPECT_EQ(fresh.GetMaxRecordsToStore(), 10000);

    // The ids are written as plain numbers and are not contiguous, which ties each field id to its
    // bit. Changing an id in the class breaks this table.
    const struct {
        uint32_t field;
        uint16_t bit;
    } bits[] = {{110, 0x01}, {111, 0x02}, {114, 0x04}, {115, 0x08}, {118, 0x10}, {119, 0x20}};
    for (const auto& b : bits) {
        ConfigLISPEIDTable t;
        EXPECT_TRUE(Edit(t, b.field, true));
        // Both directions are needed because the defaults differ. Field 110 goes 0x18, 0x19, 0x18,
        // so setting it shows; field 115 goes 0x18, 0x18, 0x10, so only clearing it shows. In both
        // cases the other bits must stay as they were.
        EXPECT_EQ(t.GetTableOptions(), 0x18 | b.bit) << b.field;
        EXPECT_TRUE(Edit(t, b.field, false));
        EXPECT_EQ(t.GetTableOptions(), 0x18 & ~b.bit) << b.field;
    }
    // Bits above the six options never stand.
    ConfigLISPEIDTable t;
    t.SetTableOptions(0xFFFF);
    EXPECT_EQ(t.GetTableOptions(), 0x3F);
}

TEST(LISPEdits, LocalRangeLimits)
{
    // Limits at both ends, again clamped: 300 records become 255, where the low byte alone would
    // be 44, and 256 also becomes 255, not 0 raised to 1. The prefix length of 40 stops at 32
    // because a new range is IPv4.
    const struct {
        uint32_t field;
        uint32_t given;
        uint32_t stored;
    } cases[] = {
        {ConfigLISPEIDRangeLocal::kFieldCount, 0, 1},
        {ConfigLISPEIDRangeLocal::kFieldCount, 0x80000000, 0x7FFFFFFF},
        {ConfigLISPEIDRangeLocal::kFieldTtl, 0xFFFFFFFF, 0x7FFFFFFF},
        {ConfigLISPEIDRangeLocal::kFieldQuickRegistrationPeriod, 100, 120},
        {ConfigLISPEIDRangeLocal::kFieldQuickRegistrationInterval, 4, 5},
        {ConfigLISPEIDRangeLocal::kFieldPeriodicRefreshInterval, 29, 30},
        {ConfigLISPEIDRangeLocal::kFieldMaxRecordsPerMapRegister, 300, 255},
        {ConfigLISPEIDRangeLocal::kFieldMaxRecordsPerMapRegister, 256, 255},
        {ConfigLISPEIDRangeLocal::kFieldMaxRecordsPerMapRegister, 0, 1},
        {ConfigLISPEIDRangeLocal::kFieldPrefixLength, 40, 32},
    };
    // The default branch reads the prefix length, so a row for a further field needs a case of its
    // own.
    auto value = [](const ConfigLISPEIDRangeLocal& r, uint32_t field) -> uint32_t {
        switch (field) {
        case ConfigLISPEIDRangeLocal::kFieldCount: return r.GetCount();
        case ConfigLISPEIDRangeLocal::kFieldTtl: return r.GetTtl();
        case ConfigLISPEIDRangeLocal::kFieldQuickRegistrationPeriod: return r.GetQuickRegistrationPeriod();
        case ConfigLISPEIDRangeLocal::kFieldQuickRegistrationInterval: return r.GetQuickRegistrationInterval();
        case ConfigLISPEIDRangeLocal::kFieldPeriodicRefreshInterval: return r.GetPeriodicRefreshInterval();
        case ConfigLISPEIDRangeLocal::kFieldMaxRecordsPerMapRegister: return r.GetMaxRecordsPerMapRegister();
        default: return r.GetPrefixLength();
        }
    };
    for (const auto& c : cases) {
        ConfigLISPEIDRangeLocal r;
        EXPECT_TRUE(Edit(r, c.field, c.given));
        EXPECT_EQ(value(r, c.field), c.stored) << c.field << " given " << c.given;
    }
    ConfigLISPEIDRangeLocal v6;
    // The family comes first because the prefix limit depends on it, and because a change of
    // family also resets the length. With IPv6 set, 40 stands and 200 stops at 128.
    v6.SetFamily(kFamilyIPv6);
    EXPECT_TRUE(Edit(v6, ConfigLISPEIDRangeLocal::kFieldPrefixLength, 40u));
    EXPECT_EQ(v6.GetPrefixLength(), 40);
    EXPECT_TRUE(Edit(v6, ConfigLISPEIDRangeLocal::kFieldPrefixLength, 200u));
    EXPECT_EQ(v6.GetPrefixLength(), 128);
}

TEST(LISPEdits, RemoteRangeIntervalsKeepTheirOrder)
{
    ConfigLISPEIDRangeRemote r;
    // The rows below are worked out from this default. If it changed, the expected 6 would have to
    // change with it, so the test stops here when it does not hold.
    ASSERT_EQ(r.GetQueryUnlessResolvedInterval(), 5u);
    // The resolve interval, when set, stays above the query interval.
    const struct {
        uint32_t given;
        uint32_t stored;
    } resolve[] = {{5, 6}, {3, 6}, {0, 0}, {6, 6}, {9, 9}};
    // One range serves all rows, with the query interval staying at 5. A given 5 or 3 is lifted to
    // 5 + 1 = 6, while 6 and 9 already lie above it. Zero means not set and is left alone.
    for (const auto& c : resolve) {
        EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldMapResolveInterval, c.given));
        EXPECT_EQ(r.GetMapResolveInterval(), c.stored) << c.given;
    }
    EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldMapResolveInterval, 6u));
    // The order is kept from the other side too: raising the query interval to 10 passes the
    // resolve interval of 6, which is pushed to 10 + 1 = 11.
    EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldQueryUnlessResolvedInterval, 10u));
    EXPECT_EQ(r.GetQueryUnlessResolvedInterval(), 10u);
    EXPECT_EQ(r.GetMapResolveInterval(), 11u);
    // Zero is raised to 1. Lowering the query interval does not pull the resolve interval down,
    // since 11 is still above 1.
    EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldQueryUnlessResolvedInterval, 0u));
    EXPECT_EQ(r.GetQueryUnlessResolvedInterval(), 1u);
    EXPECT_EQ(r.GetMapResolveInterval(), 11u);
    // The query interval stops one short of the largest 32-bit value. The resolve interval has to
    // be one more, and from 0xFFFFFFFF that sum would wrap to 0, which means not set.
    EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldQueryUnlessResolvedInterval, 0xFFFFFFFFu));
    EXPECT_EQ(r.GetQueryUnlessResolvedInterval(), 0xFFFFFFFEu);
    EXPECT_EQ(r.GetMapResolveInterval(), 0xFFFFFFFFu);
    EXPECT_TRUE(Edit(r, ConfigLISPEIDRangeRemote::kFieldCount, 0u));
    EXPECT_EQ(r.GetCount(), 1u);
}

TEST(LISPEdits, LocatorKeepsTheLowByte)
{
    ConfigLISPLocator l;
    EXPECT_EQ(l.GetWeight(), 100);
    EXPECT_EQ(l.GetMulticastWeight(), 100);
    EXPECT_EQ(l.GetLocatorOptions(), 0x03);
    // Unlike the limits of the tables and ranges, a locator's values are cut to eight bits: 300 -
    // 256 = 44 for the weight, and 511 - 256 = 255 for the priority. A clamp would give 255 for
    // both.
    EXPECT_TRUE(Edit(l, ConfigLISPLocator::kFieldWeight, 300u));
    EXPECT_EQ(l.GetWeight(), 44);
    EXPECT_TRUE(Edit(l, ConfigLISPLocator::kFieldPriority, 511u));
    EXPECT_EQ(l.GetPriority(), 255);
    // Clearing this option takes 0x02 out of the default 0x03 and must leave the other bit
    // standing.
    EXPECT_TRUE(Edit(l, ConfigLISPLocator::kFieldReachable, false));
    EXPECT_EQ(l.GetLocatorOptions(), 0x01);
}

TEST(LISPEdits, AcceptPrefixAndServerSetting)
{
    ConfigLISPAcceptPrefix p;
    EXPECT_TRUE(Edit(p, ConfigLISPAcceptPrefix::kFieldCount, 0u));
    EXPECT_EQ(p.GetCount(), 1u);
    EXPECT_TRUE(Edit(p, ConfigLISPAcceptPrefix::kFieldPrefixLength, 200u));
    EXPECT_EQ(p.GetPrefixLength(), 32);
    // The same edit of 200 is repeated after the change of family, so the two results, 32 and 128,
    // differ by the family alone.
    p.SetFamily(kFamilyIPv6);
    EXPECT_TRUE(Edit(p, ConfigLISPAcceptPrefix::kFieldPrefixLength, 200u));
    EXPECT_EQ(p.GetPrefixLength(), 128);
    EXPECT_TRUE(Edit(p, ConfigLISPAcceptPrefix::kFieldAuthKey, std::string("k")));
    EXPECT_EQ(p.GetAuthKey(), "k");

    ConfigLISPMAPServerSetting s;
    EXPECT_EQ(s.GetServerSetting(), 180u);
    // The range is 60 to 1048575, which is 0xFFFFF, and both ends are accepted as they are.
    // 2000000 is clamped to the top; masking to twenty bits would leave 951424.
    const struct {
        uint32_t given;
        uint32_t stored;
    } cases[] = {{10, 60}, {60, 60}, {2000000, 1048575}, {0xFFFFF, 0xFFFFF}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Edit(s, ConfigLISPMAPServerSetting::kFieldServerSetting, c.given));
        EXPECT_EQ(s.GetServerSetting(), c.stored) << c.given;
    }
    ConfigLISPMAPResolverSetting m;
    EXPECT_TRUE(Edit(m, ConfigLISPMAPResolverSetting::kFieldResolverSetting, true));
    EXPECT_TRUE(m.GetResolverSetting());
}

// These two list classes are not reached through a router or a root in this test, so they are
// given no parent and are checked by writing each one and reading it into a second, empty list.
TEST(LISPEdits, TheSettingsListsThatNoObjectHolds)
{
    ConfigLISPMAPServerSettingList servers;
    servers.SetParent(nullptr);
    servers.AddCopy(MapServerSettingFields());
    ConfigLISPMAPResolverSettingList resolvers;
    resolvers.SetParent(nullptr);
    resolvers.AddCopy(MapResolverSettingFields());
    ConfigLISPMAPServerSettingList serversRead;
    serversRead.SetParent(nullptr);
    ReadFrom(serversRead, Archive(servers));
    ASSERT_EQ(serversRead.GetCount(), 1u);
    EXPECT_EQ(serversRead.GetByID(1)->GetServerSetting(), 600u);
    // The prefix list nested in the setting has to travel with it. A list that archived only the
    // setting's own value would pass the check above and fail here.
    EXPECT_EQ(serversRead.GetByID(1)->GetAcceptPrefixList().GetCount(), 1u);
    ConfigLISPMAPResolverSettingList resolversRead;
    resolversRead.SetParent(nullptr);
    ReadFrom(resolversRead, Archive(resolvers));
    EXPECT_TRUE(resolversRead.GetByID(1)->GetResolverSetting());
}

TEST(LISPEdits, NameAndUnknownIdsGoToTheComponent)
{
    ConfigLISPRouter r;
    EXPECT_TRUE(Edit(r, EmProto_eHal::ConfigComponent::kFieldName, std::string("edge")));
    EXPECT_EQ(r.GetName(), "edge");
    // An id that neither the router nor its component base knows gives false instead of an
    // exception, so the caller can tell that nothing took the edit.
    EXPECT_FALSE(Edit(r, 99u, 5u));
    // An edit with an empty id path must be turned down before the first id is looked at, because
    // begin equals end and there is nothing to dereference.
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("5 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(LISPEdits, AListIdReadsTheWholeList)
{
    ConfigLISPEIDTable source;
    source.AddLocalRange(LocalRangeFields());
    source.AddLocalRange(ConfigLISPEIDRangeLocal());
    ConfigLISPEIDTable t;
    // The field id of a list takes a whole archived list as its value, so both ranges arrive in
    // one edit.
    EXPECT_TRUE(Edit(t, ConfigLISPEIDTable::kFieldLocalRanges, source.GetLocalRangeList()));
    ASSERT_EQ(t.GetLocalRangeList().GetCount(), 2u);
    EXPECT_EQ(t.GetLocalRangeList().GetByID(1)->GetCount(), 40u);
    // The ranges read in must hang under the list of this table. With a wrong parent they could
    // not find their way up to the table and router later.
    EXPECT_EQ(t.GetLocalRangeList().GetByID(1)->GetParent(), &t.GetLocalRangeList());
}

// ---- rules between objects ----

TEST(LISPRules, OneTransmitInterfacePerRouter)
{
    ConfigLISPRouter r;
    // The first interface of a router takes the transmit flag without being asked, and the second
    // must not, or the router would have two.
    const uint32_t first = r.AddInterface(ConfigLISPInterface());
    const uint32_t second = r.AddInterface(ConfigLISPInterface());
    ConfigLISPInterface& a = *r.GetInterfaceList().GetByID(first);
    ConfigLISPInterface& b = *r.GetInterfaceList().GetByID(second);
    EXPECT_TRUE(a.IsTxEnabled());
    EXPECT_FALSE(b.IsTxEnabled());
    b.MakeTxInterface();
    EXPECT_FALSE(a.IsTxEnabled());
    EXPECT_TRUE(b.IsTxEnabled());
    // False changes nothing; true takes the flag over.
    EXPECT_TRUE(Edit(b, ConfigLISPInterface::kFieldTxEnabled, false));
    EXPECT_TRUE(b.IsTxEnabled());
    EXPECT_TRUE(Edit(a, ConfigLISPInterface::kFieldTxEnabled, true));
    EXPECT_TRUE(a.IsTxEnabled());
    EXPECT_FALSE(b.IsTxEnabled());
    // A router whose transmit interface goes has none until one is made so.
    EXPECT_TRUE(r.RemoveInterface(first));
    EXPECT_FALSE(r.GetInterfaceList().GetByID(second)->IsTxEnabled());
    // Removing the same id again finds nothing and reports false.
    EXPECT_FALSE(r.RemoveInterface(first));
    // An interface in no list just takes the flag.
    ConfigLISPInterface alone;
    alone.MakeTxInterface();
    EXPECT_TRUE(alone.IsTxEnabled());
}

TEST(LISPRules, AddressTypeFollowsTheRouterMode)
{
    // Puts an address into a table of the given router and returns the stored element, not the
    // temporary passed in, since only the stored one has a parent chain up to the router. The
    // return type is written as a reference because a deduced one would copy the address and lose
    // that chain. The router must outlive the result.
    auto addressIn = [](ConfigLISPRouter& router) -> ConfigLISPMAPServerResolverAddress& {
        const uint32_t t = router.AddEIDTable(ConfigLISPEIDTable());
        ConfigLISPEIDTable& table = *router.GetEIDTableList().GetByID(t);
        return *table.GetMsMrAddressList().GetByID(table.AddMsMrAddress(ConfigLISPMAPServerResolverAddress()));
    };
    using A = ConfigLISPMAPServerResolverAddress;
    ConfigLISPRouter etr;
    etr.SetTunnelRouterMode(ConfigLISPRouter::kModeETR);
    A& e = addressIn(etr);
    // The address is still internal here, so the type asked for gives way to both, whatever the
    // mode of the router.
    EXPECT_TRUE(Edit(e, A::kFieldType, 1u));
    EXPECT_EQ(e.GetType(), A::kTypeBoth) << "internal: both";
    // Moving the address outside lets the router mode decide at once: an ETR leaves it a map
    // server without a separate edit of the type.
    EXPECT_TRUE(Edit(e, A::kFieldLocation, 1u));
    EXPECT_EQ(e.GetType(), A::kTypeMapServer);
    // Asking for both is overruled in the same way, as the mode is applied again after each edit
    // of the type.
    EXPECT_TRUE(Edit(e, A::kFieldType, 2u));
    EXPECT_EQ(e.GetType(), A::kTypeMapServer);
    // The call returns the mode it went by. Compare the loose address below, which has no router
    // and gets 0.
    EXPECT_EQ(e.FollowRouterMode(), ConfigLISPRouter::kModeETR);

    ConfigLISPRouter itr;
    itr.SetTunnelRouterMode(ConfigLISPRouter::kModeITR);
    A& i = addressIn(itr);
    EXPECT_TRUE(Edit(i, A::kFieldLocation, 1u));
    EXPECT_EQ(i.GetType(), A::kTypeMapResolver);

    // This router keeps its default mode, which does not impose a type on an external address: 0
    // gives map server and 2 gives both, as asked.
    ConfigLISPRouter xtr;
    A& x = addressIn(xtr);
    EXPECT_TRUE(Edit(x, A::kFieldLocation, 1u));
    EXPECT_TRUE(Edit(x, A::kFieldType, 0u));
    EXPECT_EQ(x.GetType(), A::kTypeMapServer);
    EXPECT_TRUE(Edit(x, A::kFieldType, 2u));
    EXPECT_EQ(x.GetType(), A::kTypeBoth);

    // Internal again: both, no router index, no address.
    x.SetMsMrRouterIndex(4);
    x.SetAddress(Ip("192.0.2.1"));
    EXPECT_TRUE(Edit(x, A::kFieldLocation, 0u));
    EXPECT_EQ(x.GetType(), A::kTypeBoth);
    EXPECT_EQ(x.GetMsMrRouterIndex(), 0u);
    EXPECT_EQ(x.GetAddress(), Ip("0.0.0.0"));

    // Without a router nothing changes.
    A loose;
    loose.SetLocation(1);
    loose.SetType(A::kTypeMapResolver);
    EXPECT_EQ(loose.FollowRouterMode(), 0);
    EXPECT_EQ(loose.GetType(), A::kTypeMapResolver);
}

TEST(LISPRules, SiteRangesOfOneInstanceShareAPolarity)
{
    // Ranges find the others of their instance through the root that holds them, so all four are
    // stored in one root and the edits go to the stored elements.
    TestRoot root;
    ConfigLISPAddressRange five;
    five.SetInstanceId(5);
    ConfigLISPAddressRange& a = root.AddAddressRange(five);
    ConfigLISPAddressRange& b = root.AddAddressRange(five);
    ConfigLISPAddressRange six;
    six.SetInstanceId(6);
    ConfigLISPAddressRange& c = root.AddAddressRange(six);
    // This range is left at its default instance, so it can join instance 5 later.
    ConfigLISPAddressRange& d = root.AddAddressRange(ConfigLISPAddressRange());
    ASSERT_TRUE(a.IsAcceptInside() && b.IsAcceptInside() && c.IsAcceptInside());

    // The field says refuse while the getter says accept, so 1 here turns the getter false. The
    // edit of a reaches b, which shares instance 5, and must pass over c in instance 6.
    EXPECT_TRUE(Edit(a, ConfigLISPAddressRange::kFieldRefuseInside, 1u));
    EXPECT_FALSE(a.IsAcceptInside());
    EXPECT_FALSE(b.IsAcceptInside());
    EXPECT_TRUE(c.IsAcceptInside());
    // A range that joins instance 5 takes its polarity.
    EXPECT_TRUE(Edit(d, ConfigLISPAddressRange::kFieldInstanceId, 5u));
    EXPECT_FALSE(d.IsAcceptInside());
    // The edit now comes from another member. It reaches d as well, which shows that a range that
    // joined later is a full part of the instance.
    EXPECT_TRUE(Edit(b, ConfigLISPAddressRange::kFieldRefuseInside, 0u));
    EXPECT_TRUE(a.IsAcceptInside() && b.IsAcceptInside() && d.IsAcceptInside());
    EXPECT_TRUE(c.IsAcceptInside());
}

TEST(LISPRules, AFamilyBringsItsDefaults)
{
    ConfigLISPEIDRangeLocal local;
    local.SetFamily(kFamilyIPv6);
    EXPECT_EQ(local.GetAddress(), Ip("1:1:1:1:1:1:1:1"));
    EXPECT_EQ(local.GetPrefixLength(), 64);
    local.SetAddress(Ip("2001:db8::"));
    // The address was moved off the default just before, so running the defaults again would put
    // 1:1:1:1:1:1:1:1 back and be noticed.
    local.SetFamily(kFamilyIPv6);
    EXPECT_EQ(local.GetAddress(), Ip("2001:db8::")) << "the same family changes nothing";
    local.SetFamily(kFamilyIPv4);
    EXPECT_EQ(local.GetAddress(), Ip("1.1.1.1"));
    EXPECT_EQ(local.GetPrefixLength(), 24);
    // A family that is neither IPv4 nor IPv6 has no default address, so the old one stays, but the
    // prefix length still changes, from 24 to 64.
    local.SetFamily(7);
    EXPECT_EQ(local.GetAddress(), Ip("1.1.1.1"));
    EXPECT_EQ(local.GetPrefixLength(), 64);

    ConfigLISPEIDRangeRemote remote;
    remote.SetAddress(Ip("10.0.0.0"));
    remote.SetFamily(kFamilyIPv6);
    // Remote ranges fall back to the unspecified address, unlike local ones, which start at a
    // usable address.
    EXPECT_EQ(remote.GetAddress(), Ip("::"));
    EXPECT_EQ(remote.GetPrefixLength(), 64);

    ConfigLISPAcceptPrefix prefix;
    ConfigLISPAddressRange site;
    // IPv6 has to come first. Setting the family an object already has changes nothing, so with
    // this order the IPv4 turn is a real change and its defaults are really applied.
    for (int family : {kFamilyIPv6, kFamilyIPv4}) {
        EXPECT_TRUE(Edit(prefix, ConfigLISPAcceptPrefix::kFieldFamily, static_cast<uint32_t>(family)));
        EXPECT_TRUE(Edit(site, ConfigLISPAddressRange::kFieldFamily, static_cast<uint32_t>(family)));
        const bool v6 = family == kFamilyIPv6;
        EXPECT_EQ(prefix.GetAddress(), Ip(v6 ? "::" : "0.0.0.0"));
        EXPECT_EQ(prefix.GetPrefixLength(), v6 ? 64 : 24);
        EXPECT_EQ(site.GetAddress(), Ip(v6 ? "::" : "0.0.0.0"));
        EXPECT_EQ(site.GetPrefixLength(), v6 ? 64 : 24);
    }

    ConfigLISPLocator locator;
    // An address off the default is set first, so the change to :: can only come from the family.
    // Locators and server addresses have no prefix length to check.
    locator.SetAddress(Ip("10.0.0.1"));
    locator.SetFamily(kFamilyIPv6);
    EXPECT_EQ(locator.GetAddress(), Ip("::"));
    ConfigLISPMAPServerResolverAddress address;
    address.SetAddress(Ip("10.0.0.1"));
    address.SetFamily(kFamilyIPv6);
    EXPECT_EQ(address.GetAddress(), Ip("::"));
}

TEST(LISPRules, LocatorsOfALocalRange)
{
    ConfigLISPEIDRangeLocal range;
    ConfigLISPLocator onInterface;
    // This locator names an interface address by two ids and carries no address of its own. It is
    // added twice, as ids 1 and 3, around one with an explicit address.
    onInterface.SetInterfaceAddress(2, 7);
    range.AddLocator(onInterface);
    range.AddLocator(ConfigLISPLocator(Ip("10.0.0.1"), 1, 1, 1, 1, true, true, kFamilyIPv4));
    range.AddLocator(onInterface);
    EXPECT_TRUE(range.GetLocatorList().GetByID(1)->UsesInterfaceAddress());
    // Only locators with an address of their own are counted, so the two on the interface are left
    // out and id 2 remains.
    EXPECT_EQ(range.CountAddressLocators(), 1u);
    // The first other locator on the same interface address goes.
    range.RemoveDuplicateLocator(*range.GetLocatorList().GetByID(3));
    EXPECT_EQ(range.GetLocatorList().GetByID(1), nullptr);
    EXPECT_NE(range.GetLocatorList().GetByID(3), nullptr);
    // With no other match left the call does nothing, and ids 2 and 3 remain. Without skipping the
    // argument itself it would remove id 3 here.
    range.RemoveDuplicateLocator(*range.GetLocatorList().GetByID(3));
    EXPECT_EQ(range.GetLocatorList().GetCount(), 2u);

    // The four numbers all differ so that swapped arguments show up. The two flags differ as well:
    // with false and true only the reachable option stands, so the second flag is the one that
    // sets it.
    const ConfigLISPLocator made(Ip("2001:db8::1"), 1, 2, 3, 4, false, true, kFamilyIPv6);
    EXPECT_EQ(made.GetPriority(), 1);
    EXPECT_EQ(made.GetMulticastPriority(), 2);
    EXPECT_EQ(made.GetWeight(), 3);
    EXPECT_EQ(made.GetMulticastWeight(), 4);
    EXPECT_EQ(made.GetLocatorOptions(), ConfigLISPLocator::kOptionReachable);
    EXPECT_EQ(made.GetFamily(), kFamilyIPv6);
    EXPECT_FALSE(made.UsesInterfaceAddress());
}

TEST(LISPRules, ACopyOwnsCopiesOfItsLists)
{
    const ConfigLISPRouter source = RouterFields();
    ConfigLISPRouter copy(source);
    EXPECT_EQ(copy.GetInterfaceList().GetLocalId(), ConfigLISPRouter::kInterfaceListId);
    EXPECT_EQ(copy.GetEIDTableList().GetLocalId(), ConfigLISPRouter::kEIDTableListId);
    // The copied lists must name the copy as their parent. If they kept the source's, walks
    // upwards would end at another router, or at one that no longer exists.
    EXPECT_EQ(copy.GetInterfaceList().GetParent(), &copy);
    const ConfigLISPEIDTable* table = copy.GetEIDTableList().GetByID(1);
    ASSERT_NE(table, nullptr);
    // The elements have to be separate objects, down to the locator inside the local range checked
    // below; sharing them would let an edit of one router change the other.
    EXPECT_NE(table, source.GetEIDTableList().GetByID(1));
    EXPECT_EQ(table->GetParent(), &copy.GetEIDTableList());
    EXPECT_EQ(table->GetLocalRangeList().GetByID(1)->GetLocatorList().GetCount(), 1u);
    ConfigLISPRouter assigned;
    assigned = source;
    // Comparing archives covers every stored value in one step. The parent is not covered by it
    // and is checked separately on the next line.
    EXPECT_EQ(Archive(assigned), Archive(source));
    EXPECT_EQ(assigned.GetEIDTableList().GetParent(), &assigned);
}

// ---- archives ----

// The component part and the rows of an EID table as each version wrote
// them (fields off their defaults), and what reading gives.
TEST(LISPArchives, EIDTableReadsEveryVersion)
{
    // Strings are stored as their length followed by the characters, so 3 announces abc.
    const std::string key = "3 abc";
    // One empty list each for the table's local ranges, remote ranges, server addresses and
    // accepted prefixes.
    const std::string lists = kEmptyList + kEmptyList + kEmptyList + kEmptyList;
    // In order: the five record settings (ttl 100, act 2, reserved 300, rsvd 15, map version 7),
    // the instance ids with two values, 5 and 9, then setting B as 8, the options as 35, the four
    // lists, setting A as 6, the algorithm, the key, the reachability check, the record limit of
    // 500 and the last option.
    const std::string v5 =
        "100 2 300 15 7 " + std::string("1 0 2 5 9 ") + "8 " + "35 " + lists + "6 " + "1 " + key + "1 500 1 ";
    // Going back, version 4 lacks the record settings. Version 3 has a single instance id, 7,
    // placed after setting A instead of the list of ids. Version 2 also lacks setting B, the 8.
    // Version 1 carries one more number, 99, before the last option.
    const struct {
        unsigned version;
        std::string rows;
        std::vector<uint32_t> ids;
        bool recordSettings;
    } cases[] = {
        {5, v5, {5, 9}, true},
        {4, "1 0 2 5 9 8 35 " + lists + "6 1 " + key + "1 500 1 ", {5, 9}, false},
        {3, "8 35 " + lists + "6 7 1 " + key + "1 500 1 ", {7}, false},
        {2, "35 " + lists + "6 7 1 " + key + "1 500 1 ", {7}, false},
        {1, "35 " + lists + "6 7 1 " + key + "1 500 99 1 ", {7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ConfigLISPEIDTable t;
        // A key already in the table must be replaced by the one read, not kept or extended.
        t.SetAuthKey("stale");
        ReadFrom(t, Base(true, "tbl", 4) + std::to_string(c.version) + " " + c.rows);
        EXPECT_TRUE(t.IsEnabled());
        EXPECT_EQ(t.GetName(), "tbl");
        EXPECT_EQ(t.GetLocalId(), 4u);
        EXPECT_FALSE(t.GetInstanceIds().IsRange());
        // The single id of versions 1 to 3 comes back as a list of one value, so later code has
        // one form to deal with.
        EXPECT_EQ(t.GetInstanceIds().GetValues(), c.ids);
        // Versions without this number must leave 0. Reading it anyway would shift every later
        // value by one place.
        EXPECT_EQ(t.GetUnsentSettingB(), c.version >= 3 ? 8u : 0u);
        EXPECT_EQ(t.GetTableOptions(), 35);
        EXPECT_EQ(t.GetUnsentSettingA(), 6u);
        EXPECT_EQ(t.GetAuthAlgorithm(), 1);
        EXPECT_EQ(t.GetAuthKey(), "abc");
        EXPECT_EQ(t.GetReachabilityCheck(), 1);
        EXPECT_EQ(t.GetMaxRecordsToStore(), 500);
        // For version 1 this is the check that the extra 99 was consumed: if it were not, it would
        // turn up here.
        EXPECT_EQ(t.GetMsMrOption(), 1);
        // Only version 5 carries these settings. For the older ones the constructor's defaults
        // stay, so the expected values match those of a new table.
        EXPECT_EQ(t.GetNegativeReply().ttl, c.recordSettings ? 100u : 1440u);
        EXPECT_EQ(t.GetNegativeReply().act, c.recordSettings ? 2 : 1);
        EXPECT_EQ(t.GetNegativeReply().reserved, c.recordSettings ? 300 : 0);
        EXPECT_EQ(t.GetNegativeReply().rsvd, c.recordSettings ? 15 : 0);
        EXPECT_EQ(t.GetNegativeReply().mapVersion, c.recordSettings ? 7 : 0);
    }
    // The newest version is written as it is read.
    ConfigLISPEIDTable t;
    ReadFrom(t, Base(true, "tbl", 4) + "5 " + v5);
    // The text must match token for token, so a field written in another place than it is read
    // from fails here even when every getter above is right.
    EXPECT_EQ(Archive(t), Base(true, "tbl", 4) + "5 " + v5);
}

TEST(LISPArchives, LocatorAndAddressReadBothVersions)
{
    const std::string address = Archive(Ip("10.0.0.1"));
    ConfigLISPLocator l;
    // The last four numbers are not in the order of the constructor's arguments: the weight is the
    // second of them, 6, and the multicast weight the fourth, 8.
    ReadFrom(l, Base() + "2 3 4 1 " + address + "0 5 6 7 8 ");
    EXPECT_EQ(l.GetInterfaceRef(), 3u);
    EXPECT_EQ(l.GetIpv6AddressItemId(), 4u);
    EXPECT_EQ(l.GetLocatorOptions(), 1);
    EXPECT_EQ(l.GetAddress(), Ip("10.0.0.1"));
    EXPECT_EQ(l.GetWeight(), 6);
    EXPECT_EQ(Archive(l), Base() + "2 3 4 1 " + address + "0 5 6 7 8 ");
    ConfigLISPLocator old;
    // Version 1 does not carry the two interface ids. They are set beforehand so that the zeros
    // below prove a reset; left alone, an old archive would keep pointing at interface address 9.
    old.SetInterfaceAddress(9, 9);
    ReadFrom(old, Base() + "1 1 " + address + "0 5 6 7 8 ");
    EXPECT_EQ(old.GetInterfaceRef(), 0u);
    EXPECT_EQ(old.GetIpv6AddressItemId(), 0u);
    EXPECT_EQ(old.GetMulticastWeight(), 8);

    using A = ConfigLISPMAPServerResolverAddress;
    // The part both versions share, from the address to the router index of 4. Version 2 puts the
    // options and the five record settings in front of it.
    const std::string tail = address + "1 1 0 1 3 key4 ";
    A a;
    ReadFrom(a, Base() + "2 2 100 3 11 2 9 " + tail);
    EXPECT_EQ(a.GetAddressOptions(), 2);
    EXPECT_EQ(a.GetNegativeReply().ttl, 100u);
    EXPECT_EQ(a.GetNegativeReply().mapVersion, 9);
    EXPECT_EQ(a.GetType(), A::kTypeMapResolver);
    EXPECT_EQ(a.GetLocation(), A::kLocationExternal);
    EXPECT_EQ(a.GetAuthKey(), "key");
    EXPECT_EQ(a.GetMsMrRouterIndex(), 4u);
    EXPECT_EQ(Archive(a), Base() + "2 2 100 3 11 2 9 " + tail);
    // Version 1 has neither the options nor the record settings: the
    // options read as none, the settings keep their defaults.
    A v1;
    ReadFrom(v1, Base() + "1 " + tail);
    EXPECT_EQ(v1.GetAddressOptions(), 0);
    EXPECT_EQ(v1.GetNegativeReply().ttl, 1440u);
    EXPECT_EQ(v1.GetNegativeReply().act, 1);
    // A new address has option 1 set, so the 0 read from version 1 is the work of the reader and
    // not just an untouched default.
    EXPECT_EQ(A().GetAddressOptions(), 1);
}

TEST(LISPArchives, ValuesAreReadAsStored)
{
    // No edit limit and no rule runs on what an archive holds.
    ConfigLISPRouter r;
    // Through edits this state could not arise in this way: an id of 0 would become 1, and router
    // mode 3 would bring service mode 0 instead of 9.
    ReadFrom(r, Base() + "1 0 3 9 " + kEmptyList + kEmptyList);
    EXPECT_EQ(r.GetRouterId(), 0u);
    EXPECT_EQ(r.GetTunnelRouterMode(), 3);
    EXPECT_EQ(r.GetTunnelServiceMode(), 9);
    ConfigLISPEIDRangeLocal l;
    // A count of 0, a prefix length of 99 and 999 records per message all lie outside the edit
    // limits. Code that uses such a range cannot rely on those limits once it has been loaded.
    ReadFrom(l, Base() + "1 0 " + kEmptyList + "0 0 " + Archive(Ip("10.0.0.0")) + "0 99 7 1 1 1 999 ");
    EXPECT_EQ(l.GetCount(), 0u);
    EXPECT_EQ(l.GetPrefixLength(), 99);
    EXPECT_EQ(l.GetMaxRecordsPerMapRegister(), 999);
    // The interface's flag byte comes before its item id.
    ConfigLISPInterface i;
    ReadFrom(i, Base() + "1 1 42 ");
    EXPECT_TRUE(i.IsTxEnabled());
    EXPECT_EQ(i.GetInterfaceItemId(), 42u);
    // A site range's polarity is not aligned with its instance on reading.
    TestRoot root;
    ConfigLISPAddressRange five;
    five.SetInstanceId(5);
    root.AddAddressRange(five);
    ConfigLISPAddressRange& read = root.AddAddressRange(five);
    ReadFrom(read, Base() + "1 0 1 " + Archive(Ip("10.0.0.0")) + "0 24 5 ");
    EXPECT_FALSE(read.IsAcceptInside());
    // The neighbour keeps its polarity, so after loading two ranges of instance 5 may disagree
    // until an edit of the polarity brings them together.
    EXPECT_TRUE(root.addressRanges.GetByID(1)->IsAcceptInside());
}

// Every class refuses a version it never wrote with its own text, and
// reading resets what the archive does not carry.
template <class T>
std::string RefusedBy(const std::string& version)
{
    // T appears in no parameter, so the caller has to name the class. The lambda builds the object
    // itself and the helper hands back the text of the error it raised.
    return SerializeErrorOf([&] {
        T object;
        // The component part in front is valid, so the refusal comes from the class's own version
        // check. Nothing follows the version, as the class must refuse before it reads on.
        EmProto_EArchive ar = TestReader(Base() + version + " ");
        object.SerializeIn(ar);
    });
}

TEST(LISPArchives, UnknownVersionsThrowTheClassText)
{
    EXPECT_EQ(RefusedBy<ConfigLISPRouter>("2"), "LISP::ConfigLISPRouter::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPInterface>("0"), "LISP::ConfigLISPInterface::SerializeIn");
    // 0 and 6 enclose the versions 1 to 5 that the table reads. A class that gains a version needs
    // its number here moved up by one.
    EXPECT_EQ(RefusedBy<ConfigLISPEIDTable>("0"), "LISP::ConfigLISPEIDTable::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPEIDTable>("6"), "LISP::ConfigLISPEIDTable::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPEIDRangeLocal>("2"), "LISP::ConfigLISPEIDRangeLocal::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPEIDRangeRemote>("2"), "LISP::ConfigLISPEIDRangeRemote::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPLocator>("3"), "LISP::ConfigLISPLocator::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPMAPServerResolverAddress>("3"),
              "LISP::ConfigLISPMAPServerResolverAddress::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPAcceptPrefix>("2"), "LISP::ConfigLISPAcceptPrefix::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPAddressRange>("2"), "LISP::ConfigLISPAddressRange::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPMAPServerSetting>("2"), "LISP::ConfigLISPMAPServerSetting::SerializeIn");
    EXPECT_EQ(RefusedBy<ConfigLISPMAPResolverSetting>("2"), "LISP::ConfigLISPMAPResolverSetting::SerializeIn");
    // The component part is checked first.
    EXPECT_EQ(SerializeErrorOf([] {
                  ConfigLISPRouter r;
                  EmProto_EArchive ar = TestReader("4 ");
                  r.SerializeIn(ar);
              }),
              "EmProto_eHal::ConfigComponent::SerializeIn");
}

TEST(LISPArchives, AnUnknownVersionEndsTheReadWithTheDocumentedText)
{
    // Raising the error also prints to standard output, so the capture has to begin before the
    // read and is collected after the catch.
    testing::internal::CaptureStdout();
    try {
        ConfigLISPEIDTable t;
        EmProto_EArchive ar = TestReader(Base() + "6 ");
        t.SerializeIn(ar);
        // This records a failure without leaving the test, so the captured output is still
        // collected below.
        ADD_FAILURE() << "version 6 was read";
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_NE(
            std::string(e.what()).find("LISP::ConfigLISPEIDTable::SerializeIn - EmProto_EArchive::SerializeError()"),
            std::string::npos)
            << e.what();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the printed text begins with these words.
    EXPECT_EQ(printed.rfind("*** Exception in FILE ", 0), 0u) << printed;
    // The text names the source file that raised the error, so renaming that file or moving the
    // reader elsewhere breaks this check.
    EXPECT_NE(printed.find("eLISPEIDTable"), std::string::npos) << printed;
}

// ---- hooks ----

struct Hooked : ::testing::Test {
    TestRoot root;
    // Shared, so the test can read what was recorded while the root holds the same recorder.
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    // Runs before each test body, which is why attached is the first entry in the recorder.
    void SetUp() override { root.AddHooks("recorder", hooks); }
};

TEST_F(Hooked, NoticesComeBeforeTheChange)
{
    ConfigLISPRouter& router = root.AddRouter(ConfigLISPRouter());
    router.SetEnabled(true);
    const uint32_t id = router.AddInterface(ConfigLISPInterface());
    ConfigLISPInterface& iface = *router.GetInterfaceList().GetByID(id);
    EXPECT_TRUE(Edit(iface, ConfigLISPInterface::kFieldInterfaceItemId, 9u));
    iface.SetEnabled(true);
    // Neither the table nor its local range leaves an entry in the expected list; of the objects
    // added here, only the interface is announced.
    router.AddEIDTable(ConfigLISPEIDTable());
    router.GetEIDTableList().GetByID(1)->AddLocalRange(ConfigLISPEIDRangeLocal());
    // The removal is announced while the interface is still in the list, hence 1 of 1. Sent
    // afterwards, the count would be 0 and a listener could no longer look the interface up.
    EXPECT_TRUE(router.RemoveInterface(id));
    // The whole list is compared, so a missing, doubled or additional notice fails as much as one
    // out of order.
    EXPECT_EQ(hooks->heard, (std::vector<std::string>{
                                "attached",
                                "RouterEnabledChanged 1 was 0",
                                "InterfaceLocalIdChanged 1 was 0",
                                "InterfaceItemIdChanged 9 was 0",
                                "InterfaceEnabledChanged 1 was 0",
                                "InterfaceRemoving 1 of 1",
                            }));
    EXPECT_EQ(router.GetServerHooks(), root.hooks.get());
}

TEST_F(Hooked, HooksInNameOrderAndOnlyAboveTheRoot)
{
    auto second = std::make_shared<RecordingHooks>();
    root.AddHooks("another", second);
    ConfigLISPRouter& router = root.AddRouter(ConfigLISPRouter());
    router.SetEnabled(true);
    EXPECT_EQ(second->heard.back(), "RouterEnabledChanged 1 was 0");
    EXPECT_EQ(hooks->heard.back(), "RouterEnabledChanged 1 was 0");

    // A router of no root tells nobody.
    const std::size_t before = hooks->heard.size();
    ConfigLISPRouter loose;
    loose.SetEnabled(true);
    loose.AddInterface(ConfigLISPInterface());
    EXPECT_EQ(loose.GetServerHooks(), nullptr);
    EXPECT_EQ(hooks->heard.size(), before);
}

TEST(LISPHooks, NoHolderNoNotice)
{
    TestRoot root;
    ConfigLISPRouter& router = root.AddRouter(ConfigLISPRouter());
    router.SetEnabled(true);
    // With no hooks added the root offers none, and the change above must go through without them.
    EXPECT_EQ(router.GetServerHooks(), nullptr);
    EXPECT_TRUE(router.IsEnabled());
}

// ---- finders ----

TEST(LISPFinders, PathsWalkTheTree)
{
    TestRoot root;
    // A first router is added only to give the one under test id 2, so a finder that ignored the
    // id and took the first element would be caught.
    root.AddRouter(ConfigLISPRouter());
    ConfigLISPRouter& router = root.AddRouter(RouterFields());
    ASSERT_EQ(router.GetLocalId(), 2u);
    using S = ELISPServerAccess;
    // A path is made of pairs, the id of a list and the id of an element in it. Here 101 is the
    // root's router list and 2 the router.
    EXPECT_EQ(root.FindRouter({101, 2}, S::kMatchExact), &router);
    // A prefix match allows ids to follow the object, not ids to be absent: a list without an
    // element id finds nothing.
    EXPECT_EQ(root.FindRouter({101}, S::kMatchPrefix), nullptr);
    EXPECT_EQ(root.FindRouter({102, 2}, S::kMatchPrefix), nullptr);
    EXPECT_EQ(root.FindRouter({101, 3}, S::kMatchPrefix), nullptr);
    ConfigLISPInterface* iface = router.GetInterfaceList().GetByID(1);
    // The trailing 7 belongs to something below the interface. The prefix match ignores it and the
    // exact match refuses the path because of it.
    EXPECT_EQ(root.FindInterface({101, 2, 104, 1, 7}, S::kMatchPrefix), iface);
    EXPECT_EQ(root.FindInterface({101, 2, 104, 1, 7}, S::kMatchExact), nullptr);
    ConfigLISPEIDTable* table = router.GetEIDTableList().GetByID(1);
    EXPECT_EQ(root.FindEIDTable({101, 2, 105, 1}, S::kMatchExact), table);
    // 104 is the interface list of a router, so this path leads to an interface and the table
    // finder must not answer with table 1.
    EXPECT_EQ(root.FindEIDTable({101, 2, 104, 1}, S::kMatchExact), nullptr);
    EXPECT_EQ(root.FindEIDRangeLocal({101, 2, 105, 1, 101, 1}, S::kMatchExact), table->GetLocalRangeList().GetByID(1));
    EXPECT_EQ(root.FindEIDRangeRemote({101, 2, 105, 1, 102, 1}, S::kMatchExact),
              table->GetRemoteRangeList().GetByID(1));
    EXPECT_EQ(root.FindMAPServerResolverAddress({101, 2, 105, 1, 104, 1}, S::kMatchExact),
              table->GetMsMrAddressList().GetByID(1));
    EXPECT_EQ(root.FindAcceptPrefix({101, 2, 105, 1, 105, 1}, S::kMatchExact), table->GetAcceptPrefixList().GetByID(1));
    const ConfigLISPLocator* locator = table->GetLocalRangeList().GetByID(1)->GetLocatorList().GetByID(1);
    // List ids count only within their parent. The three 101 here are the root's routers, the
    // table's local ranges and the range's locators.
    EXPECT_EQ(root.FindLocator({101, 2, 105, 1, 101, 1, 101, 1}, S::kMatchExact), locator);
    EXPECT_EQ(root.FindLocator({101, 2, 105, 1, 101, 1, 101}, S::kMatchPrefix), nullptr);

    // An object's own path finds it again.
    EmProto_EComponentId path;
    locator->GetIDPath(path);
    EXPECT_EQ(path.GetIds(), (std::vector<uint32_t>{101, 2, 105, 1, 101, 1, 101, 1}));
    EXPECT_EQ(root.FindLocator(path.GetIds(), S::kMatchExact), locator);
    root.addressRanges.AddCopy(ConfigLISPAddressRange());
    // The path object still holds the eight ids from before. Getting just two shows that the call
    // replaces its content and does not append.
    root.addressRanges.GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path.GetIds(), (std::vector<uint32_t>{102, 1}));
}

TEST(LISPFinders, AnInterfaceFindsItsPortInterface)
{
    TestRoot root;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem eth;
    eth.SetDescription("eth1");
    const uint32_t item = table.AddInterface(eth);
    ConfigLISPRouter& router = root.AddRouter(ConfigLISPRouter());
    ConfigLISPInterface iface;
    iface.SetInterfaceItemId(item);
    // The list keeps its own copy, so the checks use the stored element; the local one has no
    // parent and could not reach the root.
    ConfigLISPInterface& added = *router.GetInterfaceList().GetByID(router.AddInterface(iface));
    EXPECT_EQ(added.GetProtocolInterfaceName(), nullptr) << "no interface table yet";
    // The interface keeps only an item id and looks the name up on each call, so a table that
    // arrives after the interface was added is enough.
    root.interfaces = &table;
    ASSERT_NE(added.GetProtocolInterfaceName(), nullptr);
    EXPECT_EQ(*added.GetProtocolInterfaceName(), "eth1");
    EXPECT_EQ(added.GetRouter(), &router);
    // An id that the table does not hold gives a null pointer, so callers must check before they
    // use the item or its name.
    added.SetInterfaceItemId(item + 1);
    EXPECT_EQ(added.GetInterfaceItem(), nullptr);
}

}  // namespace lisp_config_test
