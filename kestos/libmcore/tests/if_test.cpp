/*
 * Tests the interface database: finding or creating interfaces by key, the lookups by index, name
 * and address, and the release of everything it owns. The fixture makes a database with all three
 * indexes and installs callbacks that name the current database and port, which lookups without
 * those arguments depend on. An address is reachable on two paths, through the interface's own
 * list of connected records and through the address index of the database. The tests check both as
 * records come and go, and memory counters show that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "if.h"
#include "pal_memory.h"

namespace {

// State behind the two context callbacks, which are plain functions without arguments and so read
// it from globals.
if_db* g_current_db = nullptr;
uint32_t g_current_port = 0;
if_db* CurrentDb() { return g_current_db; }
uint32_t CurrentPort() { return g_current_port; }

// The key starts zeroed and the copy stops one byte short, so the protocol name stays terminated
// even when a longer one is cut.
if_key Key(uint32_t id, const char* proto, uint32_t port)
{
    if_key k{};
    k.id = id;
    strncpy(k.proto_id, proto, sizeof k.proto_id - 1);
    k.port = port;
    return k;
}

// Fills in the interface and the address first, because the index is given just the record. The
// record then goes into the interface's list and into the address index; the list alone would not
// make it findable by address in the database.
connected* AddV4(if_db* db, interface* ifp, const char* address)
{
    connected* c = connected_new();
    c->ifp = ifp;
    c->address = prefix_new();
    c->address->family = PREFIX_AF_INET;
    c->address->prefixlen = 24;
    inet_pton(AF_INET, address, &c->address->u.prefix4);
    listnode_append(ifp->connected, c);
    connected_index_add(db, c);
    return c;
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace if_db_test {

// Gives each test a fresh database and a context whose current port is 3, the port that most keys
// in these tests use.
class IfDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = if_db_new(IF_DB_INDEX_TABLE | IF_DB_IPV4_INDEX | IF_DB_IPV6_INDEX);
        ASSERT_NE(db, nullptr);
        g_current_db = db;
        g_current_port = 3;
        if_db_set_context(CurrentDb, CurrentPort);
    }
    void TearDown() override
    {
        // The callbacks go first, since they would otherwise still hand out the database after it
        // is freed.
        if_db_set_context(nullptr, nullptr);
        if_db_free(db);
    }
    if_db* db = nullptr;
};

TEST_F(IfDb, GetFindsOrMakesByIdProtocolAndPort)
{
    if_key k = Key(7, "ospf", 3);
    int found = -1;
    interface* a = if_get(db, &k, &found);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(a->ifindex, 0u);
    EXPECT_STREQ(a->proto_id, "ospf");
    EXPECT_EQ(if_get(db, &k, &found), a);
    EXPECT_EQ(found, 1);
    // Same id and protocol but another port: the port is part of the key, so a second interface is
    // made.
    if_key other = Key(7, "ospf", 4);
    interface* b = if_get(db, &other, &found);
    EXPECT_NE(b, a);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(if_lookup(7, "ospf", db), a);  // the current port is 3
    EXPECT_EQ(if_lookup(7, "isis", db), nullptr);
    // A new interface has index 0. Its real index has to be set before it is added to the index
    // table, which files it under that value.
    a->ifindex = 12;
    strcpy(a->name, "eth12");
    if_add_by_index(db, a);
    EXPECT_EQ(if_lookup_by_index(12, db->index_table), a);
    EXPECT_STREQ(if_name_by_index(12, db), "eth12");
    // An unknown index yields the text "unknown" and not a null pointer.
    EXPECT_STREQ(if_name_by_index(99, db), "unknown");
    uint32_t vlans[] = {10, 20};
    EXPECT_EQ(if_set_vlans(a, 2, vlans), 0);
    EXPECT_EQ(a->vlans[1], 20u);
    a->flags = IFF_FLAG_UP | IFF_FLAG_MULTICAST;
    EXPECT_TRUE(if_is_up(a));
    EXPECT_TRUE(if_is_multicast(a));
    EXPECT_FALSE(if_is_loopback(a));
    if_delete(a, nullptr, db);
    EXPECT_EQ(if_lookup_by_index(12, db->index_table), nullptr);
    EXPECT_EQ(if_lookup_by_key(&k, db), nullptr);
    // Frees the interface on port 4 by its key; with the first one already deleted, the key table
    // must now be empty.
    if_free_by_key(&other, db);
    EXPECT_EQ(db->key_table->count, 0u);
}

TEST_F(IfDb, SharedAddressFallsBackToTheRemainingInterface)
{
    const uint32_t ifs_before = pal_mem_count(pal_mem_ctx_get(), MTYPE_IF);
    if_key k1 = Key(1, "p", 3), k2 = Key(2, "p", 3);
    interface* first = if_get(db, &k1, nullptr);
    interface* second = if_get(db, &k2, nullptr);
    AddV4(db, first, "10.0.0.1");
    AddV4(db, second, "10.0.0.1");
    in_addr a;
    inet_pton(AF_INET, "10.0.0.1", &a);
    if_addr_entry* e = if_addr_index_lookup(db->ipv4_index, PREFIX_AF_INET, &a, 0);
    ASSERT_NE(e, nullptr);
    // Both interfaces share one index entry that counts its users; the lookup answers with the
    // interface added last.
    EXPECT_EQ(e->refcount, 2u);
    EXPECT_EQ(if_lookup_by_addr(db, PREFIX_AF_INET, &a, 0), second);
    if_hooks hooks{};
    if_set_hook(1, &hooks, [](interface*) { return 0; });
    if_delete(second, &hooks, db);
    // Without a database argument the lookup uses the current one from the context. The entry
    // survives the delete because the first interface still refers to it.
    EXPECT_EQ(if_lookup_by_addr(nullptr, PREFIX_AF_INET, &a, 0), first);
    EXPECT_EQ(e->ifp, first);  // cached again
    EXPECT_EQ(if_lookup_by_addr(db, PREFIX_AF_INET, &a, 1), nullptr);  // other instance
    if_delete(first, nullptr, db);
    // With its last user gone the entry itself must disappear.
    EXPECT_EQ(if_addr_index_lookup(db->ipv4_index, PREFIX_AF_INET, &a, 0), nullptr);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_IF), ifs_before);
}

// The database owns the interfaces NSM reported into it: freeing it frees
// them with their connected addresses and VLAN lists.
TEST(IfDbOwnership, FreeingTheDatabaseFreesItsInterfaces)
{
    pal_mem_ctx* mem = pal_mem_ctx_get();
    // One counter for each kind of memory an interface brings along, so a failure names the kind
    // that was kept.
    const int types[] = {MTYPE_IF, MTYPE_CONNECTED, MTYPE_PREFIX, MTYPE_LINK_LIST, MTYPE_LINK_NODE};
    std::vector<uint32_t> before;
    for (int t : types) before.push_back(pal_mem_count(mem, t));
    if_db* db = if_db_new(IF_DB_INDEX_TABLE | IF_DB_IPV4_INDEX);
    ASSERT_NE(db, nullptr);
    for (uint32_t id = 1; id <= 3; id++) {
        if_key k = Key(id, "p", 0);
        interface* ifp = if_get(db, &k, nullptr);
        ASSERT_NE(ifp, nullptr);
        ifp->ifindex = 40 + id;
        if_add_by_index(db, ifp);
        AddV4(db, ifp, ("10.1.0." + std::to_string(id)).c_str());
    }
    if_db_free(db);
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(pal_mem_count(mem, types[i]), before[i]) << "type " << types[i];
}

TEST_F(IfDb, ConnectedRecords)
{
    connected* bare = connected_new();
    connected_free(bare);  // no address: the indexes are not touched

    if_key k = Key(5, "p", 3);
    interface* ifp = if_get(db, &k, nullptr);
    connected* c = AddV4(db, ifp, "192.0.2.9");
    in_addr a;
    inet_pton(AF_INET, "192.0.2.9", &a);
    EXPECT_EQ(connected_lookup_ipv4(ifp, &a), c);
    prefix p{};
    p.family = PREFIX_AF_INET;
    p.u.prefix4 = a;
    EXPECT_TRUE(prefix_addr_equal(c->address, &p));
    // Takes the record off the interface's list and returns it without freeing it; the caller does
    // that next, after which the address index no longer knows the address.
    EXPECT_EQ(connected_delete_by_address(ifp, &p), c);
    EXPECT_EQ(ifp->connected->count, 0u);
    connected_free(c);
    EXPECT_EQ(if_addr_index_lookup(db->ipv4_index, PREFIX_AF_INET, &a, 0), nullptr);

    connected* c6 = connected_new();
    c6->ifp = ifp;
    c6->address = prefix_new();
    c6->address->family = PREFIX_AF_INET6;
    inet_pton(AF_INET6, "2001:db8::9", &c6->address->u.prefix6);
    // This record goes into the interface's list and not into the address index, as the IPv6
    // lookups below search a list of interfaces.
    listnode_append(ifp->connected, c6);
    list* all = list_create();
    listnode_append(all, ifp);
    EXPECT_TRUE(if_list_has_ipv6(all, &c6->address->u.prefix6));
    EXPECT_EQ(if_lookup_by_ipv6(&c6->address->u.prefix6, all), ifp);
    strcpy(ifp->name, "port3/1");
    EXPECT_EQ(if_lookup_by_name("port3/1", all), ifp);
    EXPECT_EQ(if_lookup_by_name("port3/2", all), nullptr);
    // This list merely refers to the interface: destroying it frees its nodes, and the interface
    // is deleted separately afterwards.
    list_destroy(all);
    if_delete(ifp, nullptr, db);
}

}  // namespace if_db_test
