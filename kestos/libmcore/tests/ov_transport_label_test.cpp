// Transport labels shared by sessions: one NSM request per address or
// address pair, replies distributed to every user.
#include <gtest/gtest.h>

#include "nsm_test_support.h"
#include "ov_mpls_transport_label_provider_client.h"
#include "pal_memory.h"

// A named namespace: the recorders and fixtures of other sources of a unity
// batch go by the same names.
namespace ov_transport_label_test {

using namespace nsmtest;

// Callbacks append here in call order, so a test can compare the whole sequence at once. The log
// is global because the callbacks are plain functions, and SetUp empties it for each test.
std::vector<std::string> g_calls;

// Turns one call into a line such as "added A n2 l16001 none-before first". Only the first label
// is written out; the count stands for the rest.
void inAdded(void* user, const uint32_t* labels, uint32_t count, int hadNone, int first)
{
    std::string s = std::string("added ") + static_cast<const char*>(user) + " n" + std::to_string(count);
    // With a count of 0, labels[0] must not be read, as there is no first element.
    if (count)
        s += " l" + std::to_string(labels[0]);
    s += hadNone ? " none-before" : "";
    s += first ? " first" : "";
    g_calls.push_back(s);
}

// A null user is logged as "-" instead of being read as a string.
void inRemoved(void* user, const uint32_t*, uint32_t count, int noneLeft, int)
{
    g_calls.push_back(std::string("removed ") + (user ? static_cast<const char*>(user) : "-") + " n" +
                      std::to_string(count) + (noneLeft ? " none-left" : ""));
}

void outReady(void* user, uint32_t label)
{
    g_calls.push_back(std::string("ready ") + static_cast<const char*>(user) + " " + std::to_string(label));
}
void outChanged(void* user, uint32_t label)
{
    g_calls.push_back(std::string("changed ") + static_cast<const char*>(user) + " " + std::to_string(label));
}
void outWithdrawn(void* user, uint32_t)
{
    g_calls.push_back(std::string("withdrawn ") + static_cast<const char*>(user));
}

// Value-initialising x leaves the address bytes after the fourth at zero.
ov_mpls_addr v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    ov_mpls_addr x{};
    x.family = OV_MPLS_AF_IPV4;
    x.prefixlen = 32;
    x.addr[0] = a;
    x.addr[1] = b;
    x.addr[2] = c;
    x.addr[3] = d;
    return x;
}

// Body layout: kind at byte 0, two zero bytes, the address at 4, zeros up to 36, the label count
// at 36 to 39, then the labels from 40 on.
Bytes inReply(uint16_t kind, const ov_mpls_addr& a, const std::vector<uint32_t>& labels)
{
    Bytes b;
    put16(b, kind);
    put16(b, 0);
    b.insert(b.end(), a.addr, a.addr + 4);
    b.resize(36, 0);
    put32(b, uint32_t(labels.size()));
    for (uint32_t l : labels)
        put32(b, l);
    return b;
}

// Body layout: kind at byte 0, the first address at 4, the second at 20, the label at 40, with
// zeros between. The request sent for the same pair carries the two addresses the other way round.
Bytes outReply(uint16_t kind, const ov_mpls_addr& first, const ov_mpls_addr& second, uint32_t label)
{
    Bytes b;
    put16(b, kind);
    put16(b, 0);
    b.insert(b.end(), first.addr, first.addr + 4);
    b.resize(20, 0);
    b.insert(b.end(), second.addr, second.addr + 4);
    b.resize(40, 0);
    put32(b, label);
    return b;
}

// The callbacks cast the user pointer back to a C string, so each user is its own name. The arrays
// are not const because users are passed as void*.
char userA[] = "A";
char userB[] = "B";

class TransportLabels : public NsmFixture {
protected:
    // Handlers and databases are in place before the client starts, so a reply finds both. The
    // message the client sends on connecting is read here; otherwise a test's first readMessage
    // would return it instead of a label request.
    void SetUp() override
    {
        NsmFixture::SetUp();
        g_calls.clear();
        nc = ov_nsm_client_new();
        ov_nsm_client_set_version(nc, 1);
        ov_nsm_client_set_protocol(nc, 24);
        ov_nsm_client_add_service(nc, 18);
        ov_nsm_client_set_handler(nc, 51, ov_in_transport_label_resp);
        ov_nsm_client_set_handler(nc, 48, ov_out_transport_label_resp);
        in = ov_transport_in_db_create(nc, inAdded, inRemoved);
        out = ov_transport_out_db_create(nc, outReady, outChanged, outWithdrawn);
        // The handlers were registered without a database argument, so the pair in use is named
        // separately.
        ov_transport_db_set_current(in, out);
        listen();
        ASSERT_EQ(ov_nsm_client_start(nc), 0);
        accept();
        Received r;
        ASSERT_TRUE(readMessage(r));
    }
    void TearDown() override
    {
        // The databases were created with the client, so they go before it does.
        ov_transport_in_db_free(in);
        ov_transport_out_db_free(out);
        ov_nsm_client_free(nc);
        NsmFixture::TearDown();
    }
    // Sends a reply and runs the due work, so the callbacks are in g_calls when this returns.
    void deliver(uint8_t type, const Bytes& body)
    {
        send(message(0, type, body));
        runDue();
    }
    nsm_client* nc = nullptr;
    ov_transport_in_db* in = nullptr;
    ov_transport_out_db* out = nullptr;
};

TEST_F(TransportLabels, TwoUsersShareOneIncomingRequest)
{
    ov_mpls_addr a = v4(10, 0, 0, 1);
    listnode *ea = nullptr, *eb = nullptr;
    // The result 2 means the user waits for a reply; 1 means the labels are already known, and -1
    // refuses the address. The node stored in ea is what the later delete takes to name this user.
    EXPECT_EQ(add_get_in_label_request(in, &a, userA, &ea, nullptr, nullptr), 2);
    EXPECT_EQ(add_get_in_label_request(in, &a, userB, &eb, nullptr, nullptr), 2);
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, NSM_MSG_IN_LABEL_REQUEST);
    // A 24-byte body with the address at byte 8, unlike the reply, which has it at byte 4.
    EXPECT_EQ(r.body, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(nothingPending());

    deliver(51, inReply(1, a, {16001, 16002}));
    // Users are told in the order they joined, and only the first one called sees the "first"
    // mark.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"added A n2 l16001 none-before first", "added B n2 l16001 none-before"}));

    // B still uses the address, so A's leaving must not release it.
    EXPECT_EQ(delete_in_label_request(in, &a, ea), 0);
    EXPECT_TRUE(nothingPending());
    g_calls.clear();
    // The last user's leaving both reports the two labels as removed and sends the release.
    EXPECT_EQ(delete_in_label_request(in, &a, eb), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"removed B n2 none-left"}));
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, NSM_MSG_IN_LABEL_RELEASE);
    EXPECT_EQ(Bytes(r.body.begin() + 8, r.body.begin() + 12), (Bytes{10, 0, 0, 1}));
}

TEST_F(TransportLabels, UserAfterTheLabelsAreKnownGetsThemAtOnce)
{
    ov_mpls_addr a = v4(10, 0, 0, 2);
    listnode* e = nullptr;
    add_get_in_label_request(in, &a, userA, &e, nullptr, nullptr);
    Received r;
    ASSERT_TRUE(readMessage(r));
    deliver(51, inReply(1, a, {17}));
    const uint32_t* labels = nullptr;
    uint32_t count = 0;
    // Nobody waits this time: the labels are handed out through the pointers and no second request
    // is sent.
    EXPECT_EQ(add_get_in_label_request(in, &a, userB, &e, &labels, &count), 1);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(labels[0], 17u);
    EXPECT_TRUE(nothingPending());

    // A listener of the node is called at once, too.
    static int listened;
    listened = 0;
    // The counter is static because a lambda passed as a plain function pointer cannot capture a
    // local.
    auto added = [](void*, const uint32_t*, uint32_t n, int) { listened += int(n); };
    EXPECT_EQ(add_get_in_label_request_node_specific(in, &a, &e, nullptr, added, nullptr), 1);
    EXPECT_EQ(listened, 1);
}

TEST_F(TransportLabels, RepliesForUnknownRequestsOrOfUnknownKindChangeNothing)
{
    deliver(51, inReply(1, v4(9, 9, 9, 9), {5}));
    ov_mpls_addr a = v4(10, 0, 0, 3);
    listnode* e = nullptr;
    add_get_in_label_request(in, &a, userA, &e, nullptr, nullptr);
    Received r;
    ASSERT_TRUE(readMessage(r));
    // The address matches the waiting request, so the kind alone has to stop this reply.
    deliver(51, inReply(7, a, {5}));
    Bytes lying = inReply(1, a, {5});
    lying[39] = 200;  // more labels than the body holds
    deliver(51, lying);
    EXPECT_TRUE(g_calls.empty());
    ov_mpls_addr v6{};
    v6.family = OV_MPLS_AF_IPV6;
    EXPECT_EQ(add_get_in_label_request(in, &v6, userA, &e, nullptr, nullptr), -1);
}

TEST_F(TransportLabels, OutgoingLabelReadyChangedAndWithdrawn)
{
    ov_mpls_addr f = v4(1, 1, 1, 1), s = v4(2, 2, 2, 2);
    listnode *ea = nullptr, *eb = nullptr;
    uint32_t label = 0;
    EXPECT_EQ(add_get_out_label_request(out, &f, &s, userA, &ea, &label), 2);
    EXPECT_EQ(add_get_out_label_request(out, &f, &s, userB, &eb, &label), 2);
    Received r;
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, NSM_MSG_OUT_LABEL_REQUEST);
    ASSERT_EQ(r.body.size(), 36u);
    EXPECT_EQ(r.body[0], 1);
    EXPECT_EQ(Bytes(r.body.begin() + 4, r.body.begin() + 8), (Bytes{2, 2, 2, 2}));
    EXPECT_EQ(Bytes(r.body.begin() + 20, r.body.begin() + 24), (Bytes{1, 1, 1, 1}));
    EXPECT_TRUE(nothingPending());

    // Masking 0x1001F4 with 0xFFFFF drops the bit above the label and leaves 0x1F4, which is 500.
    deliver(48, outReply(1, f, s, 0x100000 | 500));  // low 20 bits count
    deliver(48, outReply(1, f, s, 500));             // already held: no callback
    deliver(48, outReply(1, f, s, 501));
    deliver(48, outReply(2, f, s, 0));
    // Four replies give three rounds of two callbacks, since the repeated 500 is silent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ready A 500", "ready B 500", "changed A 501", "changed B 501",
                                                 "withdrawn A", "withdrawn B"}));
    // A withdrawal takes the label but not the request: both users are still on it, and the
    // release goes out only when the second one leaves.
    EXPECT_EQ(delete_out_label_request(out, &f, &s, ea), 0);
    EXPECT_TRUE(nothingPending());
    EXPECT_EQ(delete_out_label_request(out, &f, &s, eb), 0);
    ASSERT_TRUE(readMessage(r));
    EXPECT_EQ(r.type, NSM_MSG_OUT_LABEL_RELEASE);
}

TEST_F(TransportLabels, WithdrawalOfANeverLabelledRequestKeepsItUnlabelled)
{
    ov_mpls_addr f = v4(1, 1, 1, 1), s = v4(3, 3, 3, 3);
    listnode* e = nullptr;
    uint32_t label = 0;
    add_get_out_label_request(out, &f, &s, userA, &e, &label);
    // No label was ever reported to A, so there is nothing to withdraw and no callback runs.
    deliver(48, outReply(2, f, s, 0));
    EXPECT_TRUE(g_calls.empty());
    // Still unlabelled: a second user waits, and the first label is "ready", not "changed".
    EXPECT_EQ(add_get_out_label_request(out, &f, &s, userB, &e, &label), 2);
    deliver(48, outReply(1, f, s, 42));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ready A 42", "ready B 42"}));
    // With label 42 held, the answer changes from 2 to 1 and the label is written through the
    // pointer.
    EXPECT_EQ(add_get_out_label_request(out, &f, &s, userB, &e, &label), 1);
    EXPECT_EQ(label, 42u);
}

// Databases freed while requests still have users (a port cleared with
// sessions in place) give back every list node of those requests.
TEST_F(TransportLabels, FreeingTheDatabasesFreesTheRequestsUserLists)
{
    pal_mem_ctx* mem = pal_mem_ctx_get();
    const uint32_t nodes = pal_mem_count(mem, MTYPE_LINK_NODE);
    const uint32_t lists = pal_mem_count(mem, MTYPE_LINK_LIST);
    ov_transport_in_db* in2 = ov_transport_in_db_create(nc, inAdded, inRemoved);
    ov_transport_out_db* out2 = ov_transport_out_db_create(nc, outReady, outChanged, outWithdrawn);
    listnode* e = nullptr;
    // Three rounds of four adds put 12 users on lists, one node each, which is the difference
    // checked below. The addresses differ per round, so each round makes new requests.
    for (uint8_t k = 1; k <= 3; k++) {
        ov_mpls_addr a = v4(10, 9, 0, k), b = v4(10, 9, 1, k);
        add_get_in_label_request(in2, &a, userA, &e, nullptr, nullptr);
        add_get_in_label_request(in2, &a, userB, &e, nullptr, nullptr);
        // The label pointer may be null when the caller waits for the callback instead.
        add_get_out_label_request(out2, &a, &b, userA, &e, nullptr);
        add_get_out_label_request(out2, &a, &b, userB, &e, nullptr);
    }
    // Counts are per thread: nodes another thread allocated and this one
    // freed leave this thread's count below zero, so only the difference
    // (modulo 2^32) says what these requests hold.
    EXPECT_EQ(pal_mem_count(mem, MTYPE_LINK_NODE) - nodes, 12u);
    ov_transport_in_db_free(in2);
    ov_transport_out_db_free(out2);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_LINK_NODE), nodes);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_LINK_LIST), lists);
    ov_transport_db_set_current(in, out);
}

}  // namespace ov_transport_label_test
