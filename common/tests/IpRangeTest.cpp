// The IP range table against a stand-in of the port's link-layer driver
// (the table behind "/dev/llm_hp" and the CAM behind "/dev/netfop"), and the
// interface aliases and routes of expanded ranges in a network namespace.
#include "IpRange.h"
#include "PortType.h"
#include "PortUtilTestRoot.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <linux/rtnetlink.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "testsupport/netlab.h"

namespace {

struct FakeDriver {
    std::vector<IpRangeItem> table;
    uint32_t capacity = 8;
    std::vector<NetfopCamAlloc> allocations;
    std::vector<NetfopCamFree> releases;
    int nextCam = 5;
    const PortUtilRoot* root = nullptr;

    void Publish() const
    {
        root->Write("/proc/sys/net/llm/ip_table_count", std::to_string(table.size()) + "\n");
    }
};

FakeDriver* driver = nullptr;

int FakeIoctl(int, unsigned long request, void* argument)
{
    switch (request) {
    case IP_RANGE_IOCTL_GET_TABLE: {
        auto* r = static_cast<IpRangeTableRequest*>(argument);
        r->value = driver->capacity;
        std::copy(driver->table.begin(), driver->table.end(), r->items);
        return 0;
    }
    case IP_RANGE_IOCTL_SET_TABLE: {
        auto* r = static_cast<IpRangeTableRequest*>(argument);
        driver->table.assign(r->items, r->items + r->value);
        driver->Publish();
        return 0;
    }
    case NETFOP_IOCTL_CAM_ALLOC:
        driver->allocations.push_back(*static_cast<NetfopCamAlloc*>(argument));
        return driver->nextCam;
    case NETFOP_IOCTL_CAM_FREE:
        driver->releases.push_back(*static_cast<NetfopCamFree*>(argument));
        return 0;
    default:
        return -1;
    }
}

IpRangeItem Range(const char* first, uint32_t count)
{
    IpRangeItem item;
    std::memset(&item, 0, sizeof item);
    in_addr a{};
    inet_pton(AF_INET, first, &a);
    item.ipBase = ntohl(a.s_addr);
    item.count = count;
    item.mask = 0xFFFFFF00;
    return item;
}

struct IpRangeFixture : ::testing::Test {
    PortUtilRoot root;
    FakeDriver fake;
    portutil_ioctl_fn real = portutil_ioctl;

    void SetUp() override
    {
        fake.root = &root;
        driver = &fake;
        portutil_ioctl = FakeIoctl;
        root.Write("/dev/llm_hp", "");
        root.Write("/dev/netfop", "");
        root.Write("/proc/sys/net/llm/port_mode", "0\n");
        fake.Publish();
    }
    void TearDown() override
    {
        portutil_ioctl = real;
        driver = nullptr;
    }
    std::string Owners() const
    {
        std::string out;
        for (const IpRangeItem& i : fake.table) {
            out += std::string(i.owner) + ":" + std::to_string(i.ipBase & 0xFF) + " ";
        }
        return out;
    }
};

TEST_F(IpRangeFixture, OverlappingItemsAreSkippedAndReported)
{
    IpRangeItem existing = Range("10.0.0.11", 5);
    ASSERT_EQ(IpRange_Add("eth0", "bgp", &existing, 1), 1);

    IpRangeItem items[] = {Range("10.0.0.1", 10), Range("10.0.0.5", 10), Range("10.0.0.20", 1)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(IpRange_Add("eth0", "ospf", items, 3), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("IpRange_Add(): Ignoring overlapping item"),
              std::string::npos);
    EXPECT_EQ(Owners(), "bgp:11 ospf:1 ospf:20 ");
    EXPECT_EQ(IpRange_GetNumItemInTable(), 3);

    IpRangeItem got[4];
    EXPECT_EQ(IpRange_Get("ospf", got, 4), 2);
    EXPECT_EQ(IpRange_Get("ospf", got, 1), 1);
    EXPECT_EQ(IpRange_Get("ospf", got, 0), 0);
    EXPECT_EQ(IpRange_Get("isis", got, 4), 0);
}

TEST_F(IpRangeFixture, EmptyAddRewritesTheTableAndRoomIsChecked)
{
    EXPECT_EQ(IpRange_Add("eth0", "x", nullptr, 0), 1);
    fake.capacity = 1;
    IpRangeItem items[] = {Range("10.0.1.1", 1), Range("10.0.2.1", 1)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(IpRange_Add("eth0", "x", items, 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "IpRange_Add() failure: Not enough room in IpRangeTable\n");
    EXPECT_TRUE(fake.table.empty());
}

TEST_F(IpRangeFixture, RemoveByOwnerAndAll)
{
    IpRangeItem a[] = {Range("10.0.1.1", 1), Range("10.0.2.1", 1)};
    IpRangeItem b[] = {Range("10.0.3.1", 1)};
    ASSERT_EQ(IpRange_Add("eth0", "a", a, 2), 1);
    ASSERT_EQ(IpRange_Add("eth0", "b", b, 1), 1);
    EXPECT_EQ(IpRange_Remove("eth0", "a"), 1);
    EXPECT_EQ(Owners(), "b:1 ");
    IpRangeItem c[] = {Range("10.0.4.1", 1)};
    EXPECT_EQ(IpRange_Modify("eth0", "b", c, 1), 1);
    EXPECT_EQ(Owners(), "b:1 ");
    EXPECT_EQ(fake.table[0].ipBase & 0xFF00, 0x0400u);
    EXPECT_EQ(IpRange_RemoveAll("eth0"), 1);
    EXPECT_TRUE(fake.table.empty());
    EXPECT_EQ(IpRange_RemoveAll("eth0"), 1);
}

TEST_F(IpRangeFixture, LongOwnerNamesAreCutToTheField)
{
    IpRangeItem item = Range("10.0.1.1", 1);
    const std::string owner(40, 'o');
    ASSERT_EQ(IpRange_Add("eth0", owner.c_str(), &item, 1), 1);
    EXPECT_EQ(std::string(fake.table[0].owner), std::string(IP_RANGE_OWNER_SIZE - 1, 'o'));
    IpRangeItem got;
    EXPECT_EQ(IpRange_Get(owner.c_str(), &got, 1), 1);
}

TEST_F(IpRangeFixture, AtmCircuitsGetCamEntries)
{
    root.Write("/proc/sys/net/llm/port_mode", "2\n");
    portutil_reset_caches();
    IpRangeItem items[] = {Range("10.0.1.1", 1), Range("10.0.2.1", 1)};
    items[0].atmPart1 = 1;
    items[0].atmPart2 = 100;
    items[0].encapsulation = 7;
    ASSERT_EQ(IpRange_Add("atm0", "x", items, 2), 1);
    ASSERT_EQ(fake.allocations.size(), 1u);
    EXPECT_EQ(fake.allocations[0].part1, 1);
    EXPECT_EQ(fake.allocations[0].part2, 100);
    EXPECT_EQ(fake.allocations[0].encapsulation, 13u);
    EXPECT_EQ(fake.allocations[0].index, -1);
    EXPECT_EQ(fake.table[0].camIndex, 5u);
    EXPECT_EQ(fake.table[0].encapsulationClass, 5u);
    EXPECT_EQ(fake.table[1].camIndex, 0u);

    ASSERT_EQ(IpRange_RemoveAll("atm0"), 1);
    ASSERT_EQ(fake.releases.size(), 1u);
    EXPECT_EQ(fake.releases[0].part2, 100);

    fake.nextCam = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(IpRange_Add("atm0", "x", items, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "IpRange_Add(): CAM allocation failed!!\n");
    EXPECT_TRUE(fake.table.empty());
}

TEST(IpRangeAtm, EncapsulationClasses)
{
    const uint32_t table[][3] = {{1, 1, 2},  {2, 2, 5},  {3, 3, 6},   {4, 4, 3},   {5, 5, 7},
                                 {6, 13, 1}, {7, 13, 5}, {8, 13, 6},  {9, 13, 4},  {10, 10, 4},
                                 {11, 13, 8}, {12, 12, 8}, {14, 13, 9}, {13, 13, 0}, {99, 99, 0}};
    for (const auto& row : table) {
        uint32_t sent = 0;
        uint32_t cls = 77;
        IpRange_AtmEncapsulation(row[0], &sent, &cls);
        EXPECT_EQ(sent, row[1]) << row[0];
        EXPECT_EQ(cls, row[2]) << row[0];
    }
}

TEST(IpRangeDisplay, PrintsLabels)
{
    IpRangeItem item = Range("10.0.0.1", 3);
    item.expand = 1;
    item.gateway = 0x0A0000FE;
    const uint8_t mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0xab};
    std::memcpy(item.macBase, mac, 6);
    testing::internal::CaptureStdout();
    IpRange_DisplayIpAddressTable(&item, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nExpand IPs\t: yes\nIP Base\t\t: 10.0.0.1\nMAC Base\t: 00:11:22:33:44:ab\n"
              "Count\t\t: 3\nMapping\t\t: Incremented MAC SA cooresponding to IP\n"
              "Gateway IP\t: 10.0.0.254\nGateway Mask\t: 255.255.255.0\n\n");
}

TEST(Ifconfig, NamesAndPrefixes)
{
    char name[32];
    Ifconfig_AliasName("ovint0", 0x0A000001, name, sizeof name);
    EXPECT_STREQ(name, "ovint0:0a000001");
    Ifconfig_AliasName("longername", 0x0A000001, name, sizeof name);
    EXPECT_STREQ(name, "longername:0a00");
    EXPECT_EQ(Ifconfig_MaskPrefix(0xFFFFFF00), 24);
    EXPECT_EQ(Ifconfig_MaskPrefix(0xFFFFFFFF), 32);
    EXPECT_EQ(Ifconfig_MaskPrefix(0), 0);
}

std::string Hex(const unsigned char* bytes, unsigned n)
{
    std::string out;
    char b[4];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        out += b;
    }
    return out;
}

TEST(Ifconfig, RouteRequestsOnTheWire)
{
    IpRangeItem item = Range("10.1.2.5", 4);
    item.gateway = 0x0A0102FE;
    unsigned char out[64];
    struct Expect {
        int request;
        unsigned length;
        const char* rest;  // after the 16-byte netlink header
    };
    // rtmsg: family 2, dst len, src len 24, tos 0, table 254, protocol 4,
    // scope 0 (253, link, for the network route), type 1, flags 0; then 8-byte attributes (RTA_SRC 2,
    // RTA_PREFSRC 7, RTA_DST 1, RTA_OIF 4, RTA_GATEWAY 5).
    const Expect cases[] = {
        {kRouteAddNetwork, 60,
         "021818 00fe04fd01 00000000"
         "080002000a010200 080007000a010205 080001000a010200 0800040007000000"},
        {kRouteAddDefault, 60,
         "020018 00fe040001 00000000"
         "080002000a010200 080007000a010205 080005000a0102fe 0800040007000000"},
        {kRouteDeleteDefault, 36, "020018 00fe040001 00000000 080002000a010200"},
        {kRouteDeleteNetwork, 44,
         "021818 00fe040001 00000000 080002000a010200 080001000a010200"},
    };
    for (const Expect& e : cases) {
        const unsigned n = Ifconfig_BuildRouteRequest(e.request, &item, 7, 1, out);
        ASSERT_EQ(n, e.length);
        const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(out);
        EXPECT_EQ(h->nlmsg_len, n);
        EXPECT_EQ(h->nlmsg_type, e.request <= kRouteAddDefault ? RTM_NEWROUTE : RTM_DELROUTE);
        EXPECT_EQ(h->nlmsg_flags, 0x505);
        std::string want = e.rest;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(Hex(out + 16, n - 16), want) << e.request;
    }
}

// --- In a network namespace -------------------------------------------

// The lab's namespace with the veth pair ovint0/ovpeer0, both up.
class Netns {
public:
    explicit Netns(const std::string& tag) : m_lab(tag)
    {
        m_ok = m_lab.AddNamespace("N") && m_lab.Veth("N", "ovint0", "N", "ovpeer0");
    }
    bool Ok() const { return m_ok; }
    std::string Ip(const std::string& args) const { return testsupport::Output(m_lab.In("N") + "ip " + args); }
    // Runs fn in a child that has entered the namespace; its result.
    int InNamespace(const std::function<int()>& fn) { return m_lab.RunInChild("N", fn); }

private:
    testsupport::NetLab m_lab;
    bool m_ok = false;
};

TEST(LiveIfconfigNetns, AliasesAndRoutesOfAnExpandedRange)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to create a network namespace";
    }
    Netns ns("portutil-ipr");
    ASSERT_TRUE(ns.Ok()) << "could not create the network namespace";

    IpRangeItem item = Range("10.20.30.5", 3);
    item.gateway = 0x0A141EFE;  // 10.20.30.254
    item.expand = 1;

    ASSERT_EQ(ns.InNamespace([&] { return Ifconfig_Add("ovint0", &item); }), 1);
    const std::string addresses = ns.Ip("-4 addr show dev ovint0");
    for (const char* label : {"10.20.30.5/24 brd 10.20.30.255 scope global ovint0:0a141e05",
                              "10.20.30.6/24 brd 10.20.30.255 scope global secondary ovint0:0a141e06",
                              "10.20.30.7/24 brd 10.20.30.255 scope global secondary ovint0:0a141e07"}) {
        EXPECT_NE(addresses.find(label), std::string::npos) << label << "\n" << addresses;
    }
    const std::string routes = ns.Ip("-4 route show table main");
    EXPECT_NE(routes.find("default via 10.20.30.254 dev ovint0 proto static src 10.20.30.5"),
              std::string::npos)
        << routes;
    EXPECT_NE(routes.find("10.20.30.0/24 dev ovint0 proto static"), std::string::npos) << routes;

    EXPECT_EQ(ns.InNamespace([&] { return Ifconfig_Verify("ovint0", &item, nullptr); }), 1);
    IpRangeItem wider = Range("10.20.30.5", 4);
    EXPECT_EQ(ns.InNamespace([&] {
                  uint32_t missing = 0;
                  return Ifconfig_Verify("ovint0", &wider, &missing) == 0 &&
                                 missing == 0x0A141E08
                             ? 7
                             : 0;
              }),
              7);

    ASSERT_EQ(ns.InNamespace([&] { return Ifconfig_Remove("ovint0", &item); }), 1);
    EXPECT_EQ(ns.Ip("-4 addr show dev ovint0").find("10.20.30."), std::string::npos);
    const std::string after = ns.Ip("-4 route show table main");
    EXPECT_EQ(after.find("default"), std::string::npos) << after;
    EXPECT_EQ(after.find("10.20.30.0/24"), std::string::npos) << after;
}

TEST(LiveIfconfigNetns, VerifyFindsAGapAndAFailedAddUndoes)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to create a network namespace";
    }
    Netns ns("portutil-gap");
    ASSERT_TRUE(ns.Ok()) << "could not create the network namespace";
    ns.Ip("addr add 10.5.0.1/24 dev ovint0 label ovint0:a");
    ns.Ip("addr add 10.5.0.3/24 dev ovint0 label ovint0:c");
    IpRangeItem item = Range("10.5.0.1", 3);
    EXPECT_EQ(ns.InNamespace([&] {
                  uint32_t missing = 0;
                  return Ifconfig_Verify("ovint0", &item, &missing) == 0 && missing == 0x0A050002
                             ? 7
                             : 0;
              }),
              7);
    // Addresses on an interface of another name do not count.
    EXPECT_EQ(ns.InNamespace([&] { return Ifconfig_Verify("eth", &item, nullptr); }), 0);

    // No interface "nosuch": the first alias fails and nothing stays.
    IpRangeItem bad = Range("10.6.0.1", 2);
    EXPECT_EQ(ns.InNamespace([&] { return Ifconfig_Add("nosuch", &bad); }), 0);
    EXPECT_EQ(ns.Ip("-4 addr").find("10.6.0."), std::string::npos);
}

}  // namespace
