// The daemon's NSM client: message bodies decoded from and encoded to
// their wire layouts, and the client on a real UNIX socket whose server end
// the test drives (registration, framing of the byte stream, reconnection
// on the manual clock, write failures).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sstream>
#include <thread>

#include "nsm_test_support.h"
#include "ov_nsm_msg.h"
#include "pal_sock.h"

// A named namespace: the recorders and fixtures of other sources of a unity
// batch go by the same names.
namespace ov_nsm_test {

using namespace nsmtest;

// What the handlers saw.
struct Seen {
    int type;
    // The byte fields are copies: a body carries pointers to its data, and the record is read
    // after the callback has returned.
    Bytes raw;
    ov_nsm_service service{};
    uint32_t presence = 0;
    uint32_t flags = 0, value2 = 0, value3 = 0;
    Bytes opaque;
    uint16_t family = 0;
    Bytes address, destination;
    uint16_t port = 0;
};
// Global because a handler is a plain function pointer and cannot capture. The tests share it, so
// those that read it start by clearing it.
std::vector<Seen> g_seen;

// Serves both as the callback of a decoder and as a handler of the client. The message type alone
// tells which struct body points to, so a type with a struct of its own needs a case here; the
// default reads the body as ov_nsm_raw.
int record(int type, nsm_client_handler*, void* body)
{
    Seen s{};
    s.type = type;
    // The client makes the port in a message's header current before it calls the handler, so this
    // shows the port each message was delivered under.
    s.port = ov_port_get();
    switch (type) {
    case 1:
        s.service = *static_cast<ov_nsm_service*>(body);
        break;
    case 2:
    case 5: {
        auto* l = static_cast<ov_nsm_link*>(body);
        s.presence = l->presence;
        s.flags = l->flags;
        s.value2 = l->value2;
        s.value3 = l->value3;
        s.opaque.assign(l->opaque, l->opaque + l->opaque_len);
        break;
    }
    case 6:
    case 7: {
        auto* a = static_cast<ov_nsm_address*>(body);
        s.family = a->family;
        s.address.assign(a->address, a->address + 16);
        s.destination.assign(a->destination, a->destination + 16);
        break;
    }
    default: {
        auto* r = static_cast<ov_nsm_raw*>(body);
        s.raw.assign(r->data, r->data + r->length);
    }
    }
    g_seen.push_back(s);
    return 0;
}

// Decodes one body with the client's decoder of its type.
int decode(uint8_t type, const Bytes& body)
{
    // The length in the header counts its own eight octets as well as the body.
    nsm_msg_hdr hdr{0, type, uint16_t(body.size() + 8), 0};
    const uint8_t* cursor = body.data();
    uint16_t remaining = uint16_t(body.size());
    nsm_msg_decoder_fn decoder = nsm_default_decoder(type);
    // -100 keeps a type without a decoder apart from the -1 of a refused body.
    if (!decoder)
        return -100;
    return decoder(&cursor, &remaining, &hdr, nullptr, record);
}

Bytes serviceBody(uint32_t clientId)
{
    Bytes b;
    // Version, two zero octets, protocol, client id and service bits, 16 octets in all. 0x4008f is
    // bits 0 to 3, 7 and 18, the services that the NsmClient fixture adds.
    put16(b, 1);
    put16(b, 0);
    put32(b, 24);
    put32(b, clientId);
    put32(b, 0x4008f);
    return b;
}

struct DecodeCase {
    const char* name;
    uint8_t type;
    Bytes body;
    bool accepted;
};

class NsmDecode : public ::testing::TestWithParam<DecodeCase> {
protected:
    void SetUp() override { g_seen.clear(); }
};

Bytes withTail(Bytes b, const Bytes& tail)
{
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes cut(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

Bytes counted(uint32_t count, size_t records)
{
    // Twelve zero octets and the count make a head of 16. Count and records are given separately
    // so that a body can claim more than it holds: with records of 40 octets, two make a body of
    // 96 and one makes 56.
    Bytes b(12, 0);
    put32(b, count);
    b.insert(b.end(), records * NSM_COUNTED_RECORD_SIZE, 0xab);
    return b;
}

Bytes linkWith(uint16_t tlv, const Bytes& value)
{
    Bytes b = linkBody(9, 7, "eth1");
    putTlv(b, tlv, value);
    return b;
}

TEST_P(NsmDecode, AcceptsOrRefusesAndCallsTheHandlerOnlyWhenAccepted)
{
    const DecodeCase& c = GetParam();
    int rc = decode(c.type, c.body);
    // The decoder has to check the whole body before the callback runs, so that a body found short
    // halfway does not reach the handler in part.
    EXPECT_EQ(rc == 0, c.accepted) << c.name;
    EXPECT_EQ(g_seen.size(), c.accepted ? 1u : 0u) << c.name;
}

// A TLV's length includes its four-octet head: 4 is an empty TLV, 2 is refused, and 8 needs four
// octets of value where the case has one. The length pair 2 and 1 needs 4 + 2 + 1 = 7 octets, the
// pair 2 and 2 needs 8. An address body is 146 fixed octets and two addresses, so IPv4 takes 154
// and IPv6 178. The huge count would be -1 as a signed number and slip under a plain upper limit.
INSTANTIATE_TEST_SUITE_P(
    Bodies, NsmDecode,
    ::testing::Values(
        DecodeCase{"reply of 16", 1, serviceBody(5), true},
        DecodeCase{"reply with a 4-byte TLV", 1, withTail(serviceBody(5), {0, 9, 0, 4}), true},
        DecodeCase{"reply with 2 stray bytes", 1, withTail(serviceBody(5), {0, 9}), false},
        DecodeCase{"reply with a TLV past the body", 1, withTail(serviceBody(5), {0, 9, 0, 8, 1}), false},
        DecodeCase{"reply of 15", 1, Bytes(15, 0), false},
        DecodeCase{"address of 100 with family 1", 6, cut(addressBody(1, "e", 1, {1, 2, 3, 4}, 24), 100), false},
        DecodeCase{"IPv4 address of 154", 6, addressBody(1, "e", 1, {1, 2, 3, 4}, 24), true},
        DecodeCase{"IPv6 address of 177", 7, cut(addressBody(1, "e", 2, Bytes(16, 1), 64), 177), false},
        DecodeCase{"IPv6 address of 178", 7, addressBody(1, "e", 2, Bytes(16, 1), 64), true},
        DecodeCase{"counted 2 in 96", 32, counted(2, 2), true},
        DecodeCase{"counted 2 in 56", 32, counted(2, 1), false},
        DecodeCase{"counted of a huge count", 32, counted(0xffffffffu, 1), false},
        DecodeCase{"fixed 12 of 36", 12, Bytes(36, 0), true},
        DecodeCase{"fixed 22 of 159", 22, Bytes(159, 0), false},
        DecodeCase{"length pair within the body", 27, Bytes{0, 2, 0, 1, 9, 9, 9}, true},
        DecodeCase{"length pair past the body", 28, Bytes{0, 2, 0, 2, 9, 9, 9}, false},
        DecodeCase{"hardware address longer than its TLV", 2, linkWith(8, Bytes{0, 1, 0, 0, 0, 9, 1, 2}), false},
        DecodeCase{"pairs more than the TLV holds", 2, linkWith(13, Bytes{3, 0, 1, 0, 2}), false},
        DecodeCase{"a TLV header cut short", 2, withTail(linkBody(9, 7, "eth1"), {0, 1}), false},
        DecodeCase{"a TLV of length 2", 2, withTail(linkBody(9, 7, "eth1"), {0, 1, 0, 2}), false},
        DecodeCase{"interface of 147", 5, Bytes(147, 0), false}),
    [](const auto& param) {
        // gtest takes letters, digits and underscores in a case name, and the names must still be
        // unique after the replacement. The cast keeps isalnum defined for negative char values.
        std::string n = param.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(NsmCodec, InterfaceTlvsSetTheirPresenceBitsWhateverTheirOrder)
{
    g_seen.clear();
    Bytes b = linkBody(9, 7, "eth1");
    Bytes v3, v1;
    put32(v3, 0x333);
    put32(v1, 8);
    // TLV n sets presence bit n. Here 3 comes before 1, and 40 has no bit in a 32-bit mask, so it
    // has to be stepped over by its length.
    putTlv(b, 3, v3);
    putTlv(b, 1, v1);
    putTlv(b, 12, Bytes{1, 2, 3, 4, 5});
    putTlv(b, 40, Bytes{7, 7});  // unknown: skipped
    ASSERT_EQ(decode(2, b), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].presence, (1u << 3) | (1u << 1) | (1u << 12));
    EXPECT_EQ(g_seen[0].value3, 0x333u);
    EXPECT_EQ(g_seen[0].flags, 8u);
    EXPECT_EQ(g_seen[0].opaque, (Bytes{1, 2, 3, 4, 5}));
}

TEST(NsmCodec, AddressFamiliesDecodeTheirOwnAddressSizes)
{
    g_seen.clear();
    Bytes v6(16);
    for (int i = 0; i < 16; i++)
        v6[i] = uint8_t(0x20 + i);
    ASSERT_EQ(decode(6, addressBody(1, "e", 1, {10, 0, 0, 1}, 24)), 0);
    ASSERT_EQ(decode(6, addressBody(1, "e", 2, v6, 64)), 0);
    Bytes fam3 = addressBody(1, "e", 1, {10, 0, 0, 1}, 24);
    // The family is at offset 144 in network order. Family 3 has no known address size, so the
    // body may end after the fixed part and the address stays zero.
    fam3[144] = 0;
    fam3[145] = 3;
    fam3.resize(NSM_ADDR_FIXED_SIZE);
    ASSERT_EQ(decode(7, fam3), 0);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(Bytes(g_seen[0].address.begin(), g_seen[0].address.begin() + 4), (Bytes{10, 0, 0, 1}));
    // An IPv4 address takes the first four of the 16 octets; the others must be zero and not left
    // over from something else.
    EXPECT_EQ(Bytes(g_seen[0].address.begin() + 4, g_seen[0].address.end()), Bytes(12, 0));
    EXPECT_EQ(g_seen[1].address, v6);
    EXPECT_EQ(g_seen[1].destination, v6);
    EXPECT_EQ(g_seen[2].family, 3);
    EXPECT_EQ(g_seen[2].address, Bytes(16, 0));
}

TEST(NsmCodec, EncodedInterfaceMessageDecodesToTheSameFields)
{
    ov_nsm_link in{};
    in.system_ifindex = 4;
    in.id = 77;
    std::strcpy(in.name, "ge-0/0/1");
    // The presence bits choose what the encoder writes: TLV 1 with the flags, 8 with the hardware
    // address and 13 with the pairs.
    in.presence = (1u << 1) | (1u << 8) | (1u << 13);
    in.flags = 0x1003;
    in.hw_type = 1;
    in.hw_len = 6;
    // Copied by length, because the first octet is 0 and would end a string copy at once.
    std::memcpy(in.hw_addr, "\x00\x11\x22\x33\x44\x55", 6);
    in.pair_count = 2;
    in.pairs[0] = {1, 100};
    in.pairs[1] = {2, 200};
    uint8_t buf[512];
    uint8_t* cursor = buf;
    uint16_t room = sizeof buf;
    int n = nsm_encode_link(&cursor, &room, &in);
    // 148 fixed octets, 8 for the flags, 16 for the hardware type, length and address, and 13 for
    // a count octet and two pairs: 185.
    ASSERT_EQ(n, 148 + 8 + (4 + 6 + 6) + (4 + 1 + 8));
    uint16_t small = 100;
    uint8_t* c2 = buf;
    EXPECT_EQ(nsm_encode_link(&c2, &small, &in), -1);

    // Static because a lambda passed as a plain callback cannot capture, but it can still reach
    // static locals.
    static ov_nsm_link out;
    static Bytes pairBytes;
    auto keep = [](int, nsm_client_handler*, void* body) {
        out = *static_cast<ov_nsm_link*>(body);
        pairBytes.clear();
        for (int i = 0; i < out.pair_count; i++) {
            put16(pairBytes, out.pairs[i].first);
            put16(pairBytes, out.pairs[i].second);
        }
        // The struct was copied shallowly, so its pointer to data of the message is cleared and
        // not kept.
        out.opaque = nullptr;
        return 0;
    };
    nsm_msg_hdr hdr{0, 2, uint16_t(n + 8), 0};
    const uint8_t* rc = buf;
    uint16_t remaining = uint16_t(n);
    ASSERT_EQ(nsm_decode_link(&rc, &remaining, &hdr, nullptr, keep), 0);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(out.presence, in.presence);
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_STREQ(out.name, "ge-0/0/1");
    EXPECT_EQ(out.hw_len, 6u);
    EXPECT_EQ(0, std::memcmp(out.hw_addr, in.hw_addr, 6));
    EXPECT_EQ(pairBytes, (Bytes{0, 1, 0, 100, 0, 2, 0, 200}));
}

TEST(NsmCodec, HeaderNeedsEightBytesOfRoom)
{
    nsm_msg_hdr h{3, 8, 144, 0x01020304};
    uint8_t buf[8];
    uint8_t* c = buf;
    uint16_t room = 7;
    EXPECT_EQ(nsm_encode_header(&c, &room, &h), -1);
    room = 8;
    EXPECT_EQ(nsm_encode_header(&c, &room, &h), 8);
    EXPECT_EQ(Bytes(buf, buf + 8), (Bytes{3, 8, 0, 144, 1, 2, 3, 4}));
}

TEST(NsmCodec, CpdpRecordSizesFollowItsFlag)
{
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ov_nsm_cpdp_event ev{};
    ev.kind = 3;
    std::strcpy(ev.name, "lsp1");
    ev.len_a = 2;
    ev.len_b = 1;
    ev.data = data;
    uint8_t buf[256];
    uint8_t* c = buf;
    uint16_t room = sizeof buf;
    // With flag 0 the record is 24 octets and len_a + len_b = 3 octets of data. With flag 1 the
    // size becomes 112 plus len_c, 116 here.
    EXPECT_EQ(nsm_encode_cpdp_event(&c, &room, &ev), 24 + 3);
    ev.flag = 1;
    ev.len_c = 4;
    ev.data2 = data;
    // The encoder moves the cursor and lowers the room, so both are set afresh for the second
    // record.
    c = buf;
    room = sizeof buf;
    ASSERT_EQ(nsm_encode_cpdp_event(&c, &room, &ev), 112 + 4);
    EXPECT_EQ(buf[104 + 1], 4);
    EXPECT_EQ(Bytes(buf + 108, buf + 112), (Bytes{1, 2, 3, 4}));
    g_seen.clear();
    EXPECT_EQ(decode(26, Bytes(buf, buf + 116)), 0);
    EXPECT_EQ(decode(26, Bytes(buf, buf + 115)), -1);
}

// The client on the socket.
class NsmClient : public NsmFixture {
protected:
    void SetUp() override
    {
        NsmFixture::SetUp();
        g_seen.clear();
        nc = ov_nsm_client_new();
        ASSERT_NE(nc, nullptr);
        ov_nsm_client_set_version(nc, 1);
        ov_nsm_client_set_protocol(nc, 24);
        for (int s : {0, 1, 2, 3, 7, 18})
            ASSERT_EQ(ov_nsm_client_add_service(nc, s), 0);
        // Type 12 has a decoder but gets no handler here, and the test of skipped messages relies
        // on that. Type 1 gets the library's own callback, which stores the client id from the
        // reply.
        for (int t : {2, 5, 6, 7, 29, 44})
            ov_nsm_client_set_handler(nc, t, record);
        ov_nsm_client_set_handler(nc, 1, ov_nsm_default_cb);
    }
    void TearDown() override
    {
        ov_nsm_client_free(nc);
        NsmFixture::TearDown();
    }
    // Connects and consumes the service request.
    void connectClient()
    {
        // The server must listen before the client starts; the connection then waits in the
        // backlog until accept takes it. Reading the service request here leaves the stream empty
        // for the test. A failed ASSERT ends this helper, not the test that called it.
        listen();
        ASSERT_EQ(ov_nsm_client_start(nc), 0);
        accept();
        Received r;
        ASSERT_TRUE(readMessage(r));
        ASSERT_EQ(r.type, 0);
    }
    nsm_client* nc = nullptr;
};

TEST_F(NsmClient, ServiceIndexAbove19IsRefused)
{
    uint32_t before = nc->service_bits;
    // The highest index is 19. The refusal has its own code, -2, and must leave the bits as they
    // were.
    EXPECT_EQ(ov_nsm_client_add_service(nc, 20), -2);
    EXPECT_EQ(nc->service_bits, before);
    EXPECT_EQ(nc->service_bits, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 7) | (1u << 18));
}

TEST_F(NsmClient, RegistersWithTheGoldenServiceRequestAndTakesTheClientId)
{
    listen();
    // The port that is current at the start goes into the first octet of the request's header.
    ov_port_set(3);
    ASSERT_EQ(ov_nsm_client_start(nc), 0);
    accept();
    Bytes wire(24);
    ASSERT_TRUE(readExact(wire.data(), wire.size()));
    EXPECT_EQ(wire, (Bytes{3, 0, 0, 24, 0, 0, 0, 1,               // port 3, type 0, length 24, id 1
                           0, 1, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0,   // version 1, protocol 24, client 0
                           0, 0x04, 0x00, 0x8f}));               // services 0, 1, 2, 3, 7, 18
    // The client counts as connected before any reply; the reply then supplies the id, both for
    // the client and for its session.
    EXPECT_TRUE(ov_nsm_client_connected(nc));
    send(message(0, 1, serviceBody(42)));
    runDue();
    EXPECT_EQ(nc->client_id, 42u);
    EXPECT_EQ(nc->conn->session.client_id, 42u);
}

TEST_F(NsmClient, TwoMessagesInOneReadAndOneSplitOverTwo)
{
    connectClient();
    Bytes two = message(4, 29, {1, 2});
    Bytes second = message(5, 29, {3});
    two.insert(two.end(), second.begin(), second.end());
    // Both messages arrive in one read, so the client must go on parsing after the first and take
    // the port anew from each header.
    send(two);
    runDue();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].raw, (Bytes{1, 2}));
    EXPECT_EQ(g_seen[0].port, 4);
    EXPECT_EQ(g_seen[1].raw, (Bytes{3}));
    EXPECT_EQ(g_seen[1].port, 5);

    Bytes split = message(1, 44, {9, 8, 7, 6});
    // Five octets are less than a header, so not even the length is known yet. The client must
    // keep them and call no handler until the other seven arrive.
    send(Bytes(split.begin(), split.begin() + 5));
    runDue();
    EXPECT_EQ(g_seen.size(), 2u);
    send(Bytes(split.begin() + 5, split.end()));
    runDue();
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[2].raw, (Bytes{9, 8, 7, 6}));
}

TEST_F(NsmClient, EmptyBodyReachesItsHandlerAndUnhandledTypesAreSkipped)
{
    connectClient();
    Bytes b = message(0, 99, {1, 2, 3});  // no such type
    Bytes u = message(0, 12, Bytes(36, 0));  // decoder but no handler
    Bytes e = message(0, 29, {});
    b.insert(b.end(), u.begin(), u.end());
    b.insert(b.end(), e.begin(), e.end());
    // All three go out together. The client must step over each skipped message by its length, or
    // it would look for the third at the wrong offset.
    send(b);
    runDue();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].type, 29);
    EXPECT_TRUE(g_seen[0].raw.empty());
}

struct BadLength {
    uint16_t length;
};

class NsmClientFraming : public NsmClient, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NsmClientFraming, UnframableHeaderClosesAndTheClientComesBackIn5Seconds)
{
    connectClient();
    // Lengths 0 and 7 are shorter than the header itself, and 4097 is refused as too long. Without
    // a usable length the start of the next message cannot be found, so the stream has to be given
    // up.
    Bytes bad{0, 29};
    put16(bad, GetParam());
    put32(bad, 0);
    // Filled to 16 octets so that the header is complete and the client is not just waiting for
    // more.
    bad.resize(16, 0);
    send(bad);
    runDue();
    EXPECT_TRUE(peerClosed());
    EXPECT_FALSE(ov_nsm_client_connected(nc));
    EXPECT_TRUE(g_seen.empty());

    advance(4999);
    // A connection waiting to be accepted makes the listening socket readable, so an empty poll
    // means that no attempt was made.
    pollfd pfd{listener, POLLIN, 0};
    EXPECT_EQ(poll(&pfd, 1, 0), 0);  // no attempt yet
    advance(1);
    accept();
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.id, 2u);  // ids keep rising on the same connection
    EXPECT_EQ(get32(&r.body[8]), 0u);  // a new client id is asked for
    EXPECT_TRUE(ov_nsm_client_connected(nc));
    EXPECT_EQ(nc->t_reconnect, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NsmClientFraming, ::testing::Values(uint16_t(7), uint16_t(0), uint16_t(4097)));

TEST_F(NsmClient, AbsentServerIsTriedEvery5SecondsUntilItListens)
{
    // The first try fails but leaves a retry behind: the next comes at 5 s, when still nobody
    // listens, and another at 10 s, when the server is there.
    EXPECT_EQ(ov_nsm_client_start(nc), -1);
    EXPECT_FALSE(ov_nsm_client_connected(nc));
    EXPECT_EQ(nsm_client_send_u32(nc, 33, 1), -1);  // not connected: nothing sent
    advance(5000);
    EXPECT_FALSE(ov_nsm_client_connected(nc));
    listen();
    advance(5000);
    EXPECT_TRUE(ov_nsm_client_connected(nc));
    accept();
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, 0);
    // The refused send used up no id, so the first message on the wire has id 1.
    EXPECT_EQ(r.id, 1u);
}

TEST_F(NsmClient, PeerCloseDisconnectsAndReconnects)
{
    connectClient();
    close(peer);
    // Marks the descriptor as gone, so that its number is not taken for an open socket.
    peer = -1;
    runDue();
    EXPECT_FALSE(ov_nsm_client_connected(nc));
    advance(5000);
    accept();
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, 0);
}

TEST_F(NsmClient, WriteErrorIsLoggedAndCountsAsADisconnect)
{
    connectClient();
    close(peer);
    peer = -1;
    // The close is not yet seen by the loop: the send meets it.
    EXPECT_EQ(nsm_client_send_u32(nc, 33, 7), -1);
    EXPECT_FALSE(ov_nsm_client_connected(nc));
    std::ifstream f(root + NSM_WRITE_ERR_FILE);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("nsm_client_send_message fd "), std::string::npos) << text.str();
    // 32 is EPIPE on Linux, which a write to a socket with a closed peer gives.
    EXPECT_NE(text.str().find(" counter 1 REASON 32 "), std::string::npos) << text.str();
    EXPECT_NE(nc->t_reconnect, nullptr);
}

TEST_F(NsmClient, BodyTooLargeForTheSendBufferIsNotSent)
{
    connectClient();
    Bytes big(NSM_MSG_MAX_BODY + 1, 1);
    EXPECT_EQ(nsm_client_send_bytes(nc, 36, big.data(), uint16_t(big.size())), -1);
    // The largest body that goes out. The refused one left nothing on the stream, so this is the
    // first message the peer reads.
    Bytes fits(NSM_MSG_MAX_BODY, 1);
    EXPECT_EQ(nsm_client_send_bytes(nc, 36, fits.data(), uint16_t(fits.size())), 0);
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.body.size(), size_t(NSM_MSG_MAX_BODY));
}

TEST_F(NsmClient, FullSocketWaitsForRoomAndKeepsTheSocketMode)
{
    connectClient();
    int fd = nc->conn->stream->sock;
    // A small send buffer makes the socket fill up after fewer messages.
    pal_sock_set_sndbuf(fd, 4096);
    // Fill the socket until it would block.
    Bytes chunk(3000, 5);
    int sent = 0;
    while (nsm_client_send_bytes(nc, 36, chunk.data(), 1) == 0 && sent < 100000) {
        int on = 0;
        pal_sock_get_nonblocking(fd, &on);
        ASSERT_EQ(on, 1);
        // Stops as soon as there is no room: nobody reads yet, so a further send would have to
        // wait for a reader that does not exist.
        pollfd pfd{fd, POLLOUT, 0};
        if (poll(&pfd, 1, 0) == 0)
            break;
        sent++;
    }
    // A reader drains the other end while the next message waits for room.
    std::thread reader([this] {
        // Drops the one-octet messages queued before and ends at the body of 3000 octets. The
        // thread has to be started before that send, since nothing else makes room for it.
        Received r;
        while (readMessage(r) && !(r.type == 36 && r.body.size() == 3000)) {
        }
    });
    EXPECT_EQ(nsm_client_send_bytes(nc, 36, chunk.data(), uint16_t(chunk.size())), 0);
    reader.join();
    int on = 0;
    // The send that had to wait must also leave the socket non-blocking.
    pal_sock_get_nonblocking(fd, &on);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(ov_nsm_client_connected(nc));
}

}  // namespace ov_nsm_test

TEST(NsmCodec, LspAddAndDeleteRequestsPlaceEveryFieldAtItsOffset)
{
    ov_nsm_lsp_add add{};
    add.word0 = 0x01020304;
    add.byte8 = 9;
    add.address20[0] = 10, add.address20[3] = 1;
    add.if_id = 7;
    std::memset(add.if_name, 'x', sizeof add.if_name);  // no terminator given: the last byte is forced to 0
    add.word212 = 0xAABBCCDD;
    const uint8_t tlvs[] = {0xde, 0xad, 0xbe};
    add.tlv_length = sizeof tlvs;
    add.tlvs = tlvs;
    // The fill tells octets written as 0 from octets not touched: 24 must become 0, and 223, just
    // past the end, must stay 0xee.
    std::vector<uint8_t> buf(400, 0xee);
    uint8_t* cursor = buf.data();
    uint16_t room = 400;
    // 220 fixed octets and three of TLVs. Numbers are in network order, so the 7 of if_id shows in
    // its last octet, 39, and the TLV length 3 at 219.
    ASSERT_EQ(nsm_encode_lsp_add(&cursor, &room, &add), 223);
    EXPECT_EQ(room, 400 - 223);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[3], 0x04);
    EXPECT_EQ(buf[8], 9);
    EXPECT_EQ(buf[20], 10);
    EXPECT_EQ(buf[23], 1);
    EXPECT_EQ(buf[24], 0);  // the rest of the 16-byte address stays zero
    EXPECT_EQ(buf[39], 7);
    EXPECT_EQ(buf[40], 'x');
    EXPECT_EQ(buf[171], 0);
    EXPECT_EQ(buf[212], 0xAA);
    EXPECT_EQ(buf[219], 3);
    EXPECT_EQ(buf[220], 0xde);
    EXPECT_EQ(buf[222], 0xbe);
    EXPECT_EQ(buf[223], 0xee);

    ov_nsm_lsp_del del{};
    del.if_id = 7;
    std::strcpy(del.if_name, "eth0");
    cursor = buf.data();
    room = 143;  // one byte short
    // The cursor is not set again before the next call, so a refused encoding must leave it where
    // it was.
    EXPECT_EQ(nsm_encode_lsp_del(&cursor, &room, &del), -1);
    room = 144;
    ASSERT_EQ(nsm_encode_lsp_del(&cursor, &room, &del), 144);
    EXPECT_EQ(buf[7], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[8])), "eth0");
    // The add request left an x at this offset, so the 0 shows that the delete request writes its
    // last octet too.
    EXPECT_EQ(buf[143], 0);
}
