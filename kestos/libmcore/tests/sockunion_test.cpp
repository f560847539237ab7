/*
 * Tests the sockunion helpers, from comparison and text forms to real sockets on the loopback
 * address. Su builds an address from text for the cases. The socket case follows one connection
 * from bind through accept to the names of both ends, and each step needs the one before it.
 * Addresses returned by pointer are handed back with sockunion_free, and the duplicated text with
 * pal_mem_free.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "pal_memory.h"
#include "pktutil.h"
#include "prefix.h"
#include "sockunion.h"

namespace {

sockunion Su(const char* text, uint16_t port = 0)
{
    sockunion su;
    EXPECT_EQ(sockunion_from_str(text, &su), 0) << text;
    // The port sits in a different member for each family and is stored in network order.
    if (su.sa.sa_family == AF_INET) su.sin.sin_port = htons(port);
    else su.sin6.sin6_port = htons(port);
    return su;
}

}  // namespace

TEST(Sockunion, CompareAndSame)
{
    sockunion a = Su("10.0.0.1"), b = Su("9.255.255.255"), c = Su("::1");
    EXPECT_EQ(sockunion_cmp(&a, &b), 1);
    EXPECT_EQ(sockunion_cmp(&b, &a), -1);
    // With different families the address bytes do not decide; IPv4 sorts below IPv6.
    EXPECT_EQ(sockunion_cmp(&a, &c), -1);
    EXPECT_EQ(sockunion_cmp(&a, nullptr), 0);
    sockunion u1{}, u2{};
    // Family 1 is neither IPv4 nor IPv6. Two such values compare equal, and their length is 0.
    u1.sa.sa_family = u2.sa.sa_family = 1;
    EXPECT_EQ(sockunion_cmp(&u1, &u2), 0);
    EXPECT_TRUE(sockunion_same(&u1, &u2));
    // The ports differ, 1 and 2, yet the addresses count as the same.
    EXPECT_TRUE(sockunion_same(&(a = Su("10.0.0.1", 1)), &(b = Su("10.0.0.1", 2))));
    EXPECT_EQ(sockunion_len(&a), 16);
    EXPECT_EQ(sockunion_len(&c), 28);
    EXPECT_EQ(sockunion_len(&u1), 0);
    const uint8_t x[16] = {1}, y[16] = {2};
    EXPECT_EQ(sockunion_in6_cmp(x, y), -1);
}

TEST(Sockunion, TextForms)
{
    sockunion u{};
    u.sa.sa_family = 1;
    char buf[64];
    sockunion_log(&u, buf, sizeof buf);
    EXPECT_STREQ(buf, "af_unknown 1");
    EXPECT_EQ(sockunion_ntop(&u, buf, sizeof buf), nullptr);
    // An unknown family still gives an allocated string, which has to be freed under the same
    // memory type.
    char* dup = sockunion_to_str_dup(&u);
    EXPECT_STREQ(dup, "");
    pal_mem_free(MTYPE_TMP, dup);
    sockunion a = Su("192.0.2.7");
    char text[SU_ADDRSTRLEN];
    EXPECT_STREQ(sockunion_to_str(&a, text), "192.0.2.7");
    EXPECT_EQ(sockunion_from_str("nonsense", &a), -1);
    EXPECT_EQ(sockunion_from_str_new("nonsense"), nullptr);
    sockunion* n = sockunion_from_str_new("2001:db8::2");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->sa.sa_family, AF_INET6);
    sockunion* d = sockunion_dup(n);
    EXPECT_TRUE(sockunion_same(n, d));
    sockunion_free(n);
    sockunion_free(d);
}

TEST(Sockunion, MappedPeerBecomesIpv4AndEmptyAcceptWouldBlock)
{
    int listener = socket(AF_INET6, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    int off = 0;
    // With V6ONLY off, the IPv6 listener also takes IPv4 clients, which the kernel reports as
    // ::ffff:a.b.c.d.
    setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockunion any{};
    any.sa.sa_family = AF_INET6;
    ASSERT_EQ(sockunion_bind(listener, &any, 0, 0), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // Binding to port 0 lets the kernel choose, so the port has to be read back before a client
    // can connect.
    sockunion* local = sockunion_getsockname(listener);
    ASSERT_NE(local, nullptr);
    const uint16_t port = ntohs(local->sin6.sin6_port);
    sockunion_free(local);
    fcntl(listener, F_SETFL, O_NONBLOCK);
    sockunion peer{};
    // Nobody has connected yet; -11 is the negated EAGAIN of Linux. Without O_NONBLOCK this call
    // would wait.
    EXPECT_EQ(sockunion_accept(listener, &peer), -11);

    sockunion target = Su("127.0.0.1");
    int client = sockunion_socket(&target);
    ASSERT_GE(client, 0);
    int rc = sockunion_connect(client, &target, port);
    EXPECT_TRUE(rc == 0 || rc == 1);
    EXPECT_FALSE(fcntl(client, F_GETFL) & O_NONBLOCK);  // blocking mode restored
    int accepted = -1;
    // The connection may not be ready for accept at once, so this tries up to 1000 times with a
    // pause of 1 ms.
    for (int i = 0; i < 1000 && accepted < 0; ++i) {
        accepted = sockunion_accept(listener, &peer);
        if (accepted == -11) usleep(1000);
    }
    ASSERT_GE(accepted, 0);
    // The mapped address has been turned into plain IPv4, and the port comparison below shows that
    // the port survives.
    EXPECT_EQ(peer.sa.sa_family, AF_INET);
    char text[SU_ADDRSTRLEN];
    EXPECT_STREQ(sockunion_to_str(&peer, text), "127.0.0.1");
    sockunion* mine = sockunion_getsockname(client);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(peer.sin.sin_port, mine->sin.sin_port);
    sockunion* theirs = sockunion_getpeername(accepted);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->sa.sa_family, AF_INET);
    sockunion_free(mine);
    sockunion_free(theirs);
    close(accepted);
    close(client);
    close(listener);
}

TEST(Sockunion, BindTest)
{
    sockunion lo = Su("127.0.0.1");
    EXPECT_EQ(sockunion_bind_test(&lo, 0), 0);
    EXPECT_EQ(sockunion_bind_test(nullptr, 0), -1);
    sockunion foreign = Su("192.0.2.200");
    EXPECT_EQ(sockunion_bind_test(&foreign, 0), -1);
}
