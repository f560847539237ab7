// The Python map-server peer of the live tests (lisp_peer.py), its bytes
// checked before it meets the daemon: our decoders and authentication
// check read its Map-Notifies, Map-Replies, Map-Registers and
// Map-Requests, its Map-Notify is the one our own encoder builds, and
// tshark reads every message it writes with nothing malformed. Then its
// three roles against each other across a veth, the way the daemon's live
// tests meet it.
#include "locsepd_lisp_peer.h"
#include "locsepd_packet_test_support.h"

#include "testsupport/eventually.h"

namespace {

using namespace lisp_packet_test;
using lisp_peer::Summary;

// Messages go round in two directions here: our encoders write into the fixture's shared stream s,
// the bytes travel as hex arguments to a one-shot "build" run of the peer, and the hex lines it
// prints are turned back into bytes for our decoders. Helpers that encode empty s again before
// they return, so a test that encodes into s itself must reset it before calling them. Decoded
// records belong to the fixture, and tests just borrow the pointers.
class LiveLispPeerBytes : public LispPacketTest {
protected:
    void SetUp() override
    {
        // The base is set up before the check that may skip, because gtest still runs TearDown
        // after a skip in SetUp and the base's state has to exist by then.
        LispPacketTest::SetUp();
        if (const std::string why = lisp_peer::Missing(); !why.empty())
            GTEST_SKIP() << why;
    }
    // The peer's answers to `messages` (hex), one line each.
    std::vector<std::string> Build(const std::string& options, const std::vector<Bytes>& messages)
    {
        std::string command = lisp_peer::Command("build --address 192.0.2.2 " + options);
        for (const Bytes& m : messages)
            command += " " + Hex(m);
        // The number of lines is not checked here. A caller that indexes the result asserts its
        // size first, since a peer that fails to start yields fewer lines.
        return Lines(testsupport::Output(command));
    }
    // Our Map-Register of 10.0.0.0/24 x16 with the locator 10.79.2.1.
    Bytes OurRegister(bool sha256, const std::string& key)
    {
        LocalRange local;
        local.view.first = Eid4("10.0.0.0", 24);
        local.view.count = 16;
        local.view.ttl = 1440;
        // Room for 16 records with a count of 16 lets the whole range go out in one message, so a
        // single encode call is enough.
        local.view.max_records = 16;
        local.view.flags = OV_LISP_LOCAL_F_NOTIFY_ALWAYS;
        local.Add(Loc4("10.79.2.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE));
        ov_lisp_ms_mr ms = MapServer(sha256, key);
        ov_lisp_map_register_pos pos{};
        // The position must start at the first prefix of the range, as the encoder takes from it
        // where to go on.
        pos.current = local.view.first;
        EXPECT_GT(ov_lisp_map_register_encode(s, 0, &local.view, &ms, &pos), 0);
        // The bytes are copied out before the reset; without the reset the next message would be
        // written behind this one.
        Bytes b = Written(s);
        stream_reset(s);
        return b;
    }
    Bytes OurRequest(uint32_t instance, const prefix& eid)
    {
        // The args hold a pointer to this local, so it has to live until the encode call is done.
        prefix iface = Rloc4("192.0.2.1");
        ov_lisp_map_request_args a{};
        a.instance = instance;
        // Eight different bytes, so that a swapped or shifted nonce shows. The tests find it again
        // as the text 0102030405060708.
        a.nonce = 0x0102030405060708ull;
        a.eid = eid;
        a.iface_addr = &iface;
        EXPECT_GT(ov_lisp_map_request_encode(s, &a), 0);
        Bytes b = Written(s);
        stream_reset(s);
        return b;
    }
    // The records of a Map-Reply, Map-Register or Map-Notify from `at`.
    std::vector<ov_lisp_record*> Records(const Bytes& m, uint32_t at)
    {
        // The caller must pass an offset inside the message: the length left is computed unsigned
        // and would wrap if at lay past the end.
        std::vector<ov_lisp_record*> out;
        // The fourth byte of these three message types is the record count, 0x10 for the 16
        // records of a full site.
        for (int i = 0; i < m[3]; i++) {
            ov_lisp_record* rec = ov_lisp_record_new();
            int n = ov_lisp_mapping_record_decode(m.data() + at, uint32_t(m.size() - at), rec);
            EXPECT_GT(n, 0) << "record " << i << ": " << LogText();
            // A record that failed to decode is not yet in held, so it is freed on the spot. The
            // loop ends because without its length the start of the next record is unknown.
            if (n <= 0) {
                ov_lisp_record_free(rec);
                break;
            }
            out.push_back(rec);
            // held is the owner and the returned vector a mere view, so callers must not free what
            // they get.
            held.push_back(rec);
            at += uint32_t(n);
        }
        // Stepping by the decoded lengths has to land exactly on the end. This catches a record
        // count that is too low as well as bytes left over.
        EXPECT_EQ(at, m.size()) << "bytes after the records";
        return out;
    }
    static std::string Eid(const ov_lisp_record* r)
    {
        // Decoded EIDs are kept in host order while inet_ntop reads network order, hence the
        // htonl. The text is right for IPv4 records only.
        in_addr a{htonl(r->eid.u.prefix4.s_addr)};
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &a, text, sizeof text);
        return std::string(text) + "/" + std::to_string(r->mask_len);
    }
    static std::string Locator(const ov_lisp_record* r, int i = 0)
    {
        // Walks i steps down the list; a list with i or fewer locators gives "none", which then
        // fails the caller's comparison instead of crashing.
        listnode* n = r->locators->head;
        for (; n && i; i--)
            n = n->next;
        if (!n)
            return "none";
        auto* l = static_cast<ov_lisp_locator*>(n->data);
        prefix wire;
        ov_lisp_prefix_to_wire(&l->addr, &wire);
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, wire.u.val, text, sizeof text);
        return text;
    }
    // Freeing waits for the destructor, so pointers from Records stay valid through the whole test
    // body, also when an assertion leaves it early.
    ~LiveLispPeerBytes() override
    {
        for (auto* r : held)
            ov_lisp_record_free(r);
    }
    std::vector<ov_lisp_record*> held;
};

// Our encoder and the peer must agree byte for byte on the Map-Notify for one Map-Register, under
// both algorithms. Each side then verifies what the other signed, and the last two checks show
// that a wrong key and a wrong algorithm are refused with different reasons.
TEST_F(LiveLispPeerBytes, ItsMapNotifyIsTheOneOurEncoderBuildsSignedWithItsKey)
{
    // The golden pair first: the Map-Notify of a Map-Register with key "Wotz".
    EXPECT_EQ(Build("--key Wotz", {FromHex(kMapRegisterSha1)}), std::vector<std::string>{kMapNotifySha1});
    // One algorithm under its two names: alg is the peer's option, which the constant our library
    // takes.
    struct Case {
        bool sha256;
        const char* alg;
        int which;
    };
    for (const Case& c : {Case{false, "sha1", OV_SHA1}, Case{true, "sha256", OV_SHA256}}) {
        SCOPED_TRACE(c.alg);
        Bytes reg = OurRegister(c.sha256, "s3cret-key");
        std::vector<std::string> out = Build(std::string("--key s3cret-key --alg ") + c.alg, {reg});
        ASSERT_EQ(out.size(), 1u);
        Bytes notify = FromHex(out[0]);
        // Our encoder works on a copy, so reg keeps the bytes the peer was given whatever happens
        // to the buffer.
        Bytes copy = reg;
        // Spelled as single characters so that sizeof is the key's length, 10; a string literal
        // would add its terminating zero to the key.
        const uint8_t key[] = {'s', '3', 'c', 'r', 'e', 't', '-', 'k', 'e', 'y'};
        ASSERT_GT(ov_lisp_map_notify_encode(s, copy.data(), uint32_t(copy.size()), c.which, key, sizeof key), 0);
        EXPECT_EQ(Hex(notify), Hex(Written(s)));
        // And as an ETR it takes our Map-Notify for signed with its key.
        EXPECT_EQ(Build(std::string("--role etr --key s3cret-key --alg ") + c.alg, {Written(s)}),
                  std::vector<std::string>{"ok"});
        // s held our Map-Notify for both the comparison and the ETR check above, so it can be
        // emptied no earlier than here. OurRegister needs it empty again in the next round.
        stream_reset(s);
        // Length of the authentication data, the full digest: 20 bytes for SHA-1, 32 for SHA-256.
        // The records start right behind it.
        uint8_t len = c.sha256 ? 32 : 20;
        EXPECT_EQ(ov_lisp_auth_check(notify.data(), uint32_t(notify.size()), c.which, len, key, sizeof key),
                  OV_LISP_AUTH_OK);
        auto recs = Records(notify, OV_LISP_AUTH_OFFSET + len);
        ASSERT_EQ(recs.size(), 16u);
        EXPECT_EQ(Eid(recs[0]), "10.0.0.0/24");
        EXPECT_EQ(Eid(recs[15]), "10.0.15.0/24");
        EXPECT_EQ(Locator(recs[15]), "10.79.2.1");
    }
    // What does not verify gets no Map-Notify.
    EXPECT_EQ(Build("--key other", {OurRegister(false, "s3cret-key")}),
              std::vector<std::string>{"auth: authentication data differs"});
    // The key is right here and the algorithm is not, so the peer must complain about the key id
    // (2 for SHA-256, 1 for SHA-1) and not about the data.
    EXPECT_EQ(Build("--key s3cret-key --alg sha1", {OurRegister(true, "s3cret-key")}),
              std::vector<std::string>{"auth: key id 2, want 1"});
}

TEST_F(LiveLispPeerBytes, ItsMapRepliesAnswerFromItsSiteOrNegatively)
{
    struct Case {
        const char* name;
        Bytes request;
        uint32_t instance;
        std::vector<std::string> eids; // the records, "-" for a negative one
    };
    const Case cases[] = {
        {"one EID of the site", OurRequest(0, Eid4("10.1.3.0", 24)), 0, {"10.1.3.0/24"}},
        {"the golden ECM", FromHex(kEcm4), 0, {"10.1.0.0/24"}},
        {"a host inside the site", OurRequest(0, Eid4("10.1.15.7", 32)), 0, {"10.1.15.0/24"}},
        {"the whole site at once", OurRequest(0, Eid4("10.1.0.0", 16)), 0, {"10.1.0.0/24", "10.1.15.0/24"}},
        {"past the site", OurRequest(0, Eid4("10.1.16.0", 24)), 0, {"-10.1.16.0/24"}},
        {"another instance", OurRequest(9, Eid4("10.1.3.0", 24)), 9, {"-10.1.3.0/24"}},
        {"the instance of the site", OurRequest(10, Eid4("10.1.3.0", 24)), 10, {"10.1.3.0/24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The site lives in instance 10 when the request names an instance.
        std::string iid = c.instance ? " --iid 10" : "";
        std::vector<std::string> out = Build("--key k" + iid, {c.request});
        ASSERT_EQ(out.size(), 1u);
        Bytes reply = FromHex(out[0]);
        // Four bytes of header and eight of nonce must be there before they are sliced and before
        // Records starts at offset 12.
        ASSERT_GE(reply.size(), 12u);
        // Type 2, Map-Reply, in the high nibble, with the low four bits clear.
        EXPECT_EQ(reply[0], 0x20);
        EXPECT_EQ(Hex(Bytes(reply.begin() + 4, reply.begin() + 12)), "0102030405060708") << "the nonce echoed";
        auto recs = Records(reply, 12);
        ASSERT_FALSE(recs.empty());
        bool negative = c.eids[0][0] == '-';
        EXPECT_EQ(Eid(recs.front()), negative ? c.eids[0].substr(1) : c.eids[0]);
        // With a single expected EID, front and back name the same record; with two, this checks
        // the far end of the range. A leading "-" is cut off first.
        EXPECT_EQ(Eid(recs.back()), c.eids.back().substr(negative ? 1 : 0));
        for (auto* r : recs) {
            EXPECT_EQ(r->instance, c.instance);
            if (negative) {
                EXPECT_EQ(r->locators->count, 0u);
                // The action sits in the top three bits, so 0x2000 is action 1; comparing the
                // whole word also demands that the bits below are zero.
                EXPECT_EQ(r->act_word, 0x2000) << "natively forward";
                EXPECT_EQ(r->ttl, 15u);
            } else {
                // Fatal, because the head of the list is dereferenced below and an empty list has
                // none.
                ASSERT_EQ(r->locators->count, 1u);
                EXPECT_EQ(Locator(r), "192.0.2.2");
                auto* l = static_cast<ov_lisp_locator*>(r->locators->head->data);
                EXPECT_EQ(l->flags & (OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE),
                          OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE);
                EXPECT_EQ(r->act_word, OV_LISP_ACT_A_WORD);
                EXPECT_EQ(r->ttl, 1440u);
            }
        }
        // Only the request for the whole site lists two EIDs. The count covers the 14 records
        // between the two that were compared.
        if (!negative && c.eids.size() > 1) {
            EXPECT_EQ(recs.size(), 16u);
        }
    }
}

TEST_F(LiveLispPeerBytes, ItsOwnRegisterAndRequestsReadWithOurDecoders)
{
    // No messages to answer: --own and --query alone yield three lines, the Map-Register, the
    // plain Map-Request and the same request encapsulated, in this order.
    std::vector<std::string> out = Build("--role etr --key k3y --alg sha256 --own --query 10.0.4.0/24", {});
    ASSERT_EQ(out.size(), 3u);
    Bytes reg = FromHex(out[0]);
    const uint8_t key[] = {'k', '3', 'y'};
    // 16 bytes up to the authentication data plus 32 of SHA-256 make 48, where the records begin.
    // The checks below index into this part.
    ASSERT_GE(reg.size(), 48u);
    EXPECT_EQ(reg[2] & OV_LISP_MREG_M, OV_LISP_MREG_M);
    // The key id fills bytes 12 and 13, after four bytes of header and eight of nonce; this is its
    // low byte.
    EXPECT_EQ(reg[13], OV_LISP_AUTH_KEY_ID_SHA256);
    EXPECT_EQ(ov_lisp_auth_check(reg.data(), uint32_t(reg.size()), OV_SHA256, 32, key, sizeof key), OV_LISP_AUTH_OK);
    auto recs = Records(reg, 48);
    ASSERT_EQ(recs.size(), 16u);
    EXPECT_EQ(Eid(recs[7]), "10.1.7.0/24");
    EXPECT_EQ(Locator(recs[7]), "192.0.2.2");

    // Asking for proxy Map-Replies and no Map-Notify.
    std::vector<std::string> proxy = Build("--role etr --key k3y --own --proxy --no-notify", {});
    ASSERT_EQ(proxy.size(), 3u);
    // In the first byte, 3 is the type Map-Register and 8 the P bit; the third byte, where M would
    // be, is 00, and the last, 0x10, is 16.
    EXPECT_EQ(proxy[0].substr(0, 8), "38000010") << "P set, M clear, 16 records";

    Bytes plain = FromHex(out[1]), ecm = FromHex(out[2]);
    uint8_t family = 0;
    uint32_t at = 0;
    // Sets at to the offset of the inner LISP message, behind the encapsulation's own headers, and
    // family to that of the inner IP header.
    ASSERT_EQ(ov_lisp_ecm_check(ecm.data(), uint32_t(ecm.size()), &family, &at), OV_LISP_ECM_OK);
    EXPECT_EQ(family, AF_INET);
    EXPECT_EQ(Hex(Bytes(ecm.begin() + at, ecm.end())), Hex(plain));
    // Both forms go through the same decoder, the encapsulated one from its inner message on.
    for (const Bytes* b : {&plain, &ecm}) {
        lisp_packet_test::Request req;
        uint32_t from = b == &ecm ? at : 0;
        ASSERT_EQ(ov_lisp_map_request_decode(uint32_t(b->size() - from), b->data() + from, &req.msg), 1)
            << LogText();
        ASSERT_EQ(req.msg.itr_rlocs4->count, 1u);
        auto* r = static_cast<ov_lisp_rloc_prefix*>(req.msg.itr_rlocs4->head->data);
        EXPECT_EQ(Hex(Bytes(r->addr.u.val, r->addr.u.val + 4)), "c0000202");
        ASSERT_EQ(req.msg.records->count, 1u);
        auto* e = static_cast<ov_lisp_map_request_record*>(req.msg.records->head->data);
        EXPECT_EQ(e->eid.prefixlen, 24);
        EXPECT_EQ(e->eid.u.prefix4.s_addr, Eid4("10.0.4.0", 24).u.prefix4.s_addr);
        EXPECT_EQ(Hex(Bytes(req.msg.nonce, req.msg.nonce + 8)), "0102030405060708");
    }
}

TEST_F(LiveLispPeerBytes, TsharkReadsEveryMessageItWritesWithNothingMalformed)
{
    if (access("/usr/bin/tshark", X_OK) != 0)
        GTEST_SKIP() << "tshark is not installed";
    // The process id keeps test runs going on at the same time from writing to one file.
    const std::string pcap = "/tmp/lisppeer" + std::to_string(getpid()) + ".pcap";
    std::vector<std::string> out =
        Build("--role etr --key k3y --alg sha256 --iid 10 --own --pcap " + pcap,
              {OurRegister(true, "k3y"), OurRequest(10, Eid4("10.1.0.0", 16)), OurRequest(10, Eid4("10.9.0.0", 24)),
               FromHex(kEcm4)});
    // Four answers to the four messages, then the peer's own three. The capture holds them in this
    // order, which the indexes below rely on.
    ASSERT_EQ(out.size(), 7u);
    // tshark does not verify these checksums unless told to; with the options on, a bad one raises
    // expert information that the last filter finds.
    std::string base = "tshark -r " + pcap + " -o ip.check_checksum:TRUE -o udp.check_checksum:TRUE";
    // Type, key id, records, instance ids of the first record and of the
    // first ITR-RLOC's inner request.
    std::vector<std::string> got =
        Lines(testsupport::Output(base + " -T fields -e lisp.type -e lisp.keyid -e lisp.records -e lisp.irc"));
    // One line per frame, its fields parted by tabs. A field the message lacks stays empty, such
    // as the key id of a Map-Reply.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], "4\t0x0002\t16\t");  // Map-Notify of our 16 records
    EXPECT_EQ(got[1], "2\t\t16\t");       // the whole site
    EXPECT_EQ(got[2], "2\t\t1\t");        // negative
    EXPECT_EQ(got[3], "2\t\t1\t");        // the golden ECM, instance 0: negative under instance 10
    EXPECT_EQ(got[4], "3\t0x0002\t16\t"); // its own Map-Register
    // The last field counts ITR-RLOCs beyond the first, so 0 means one.
    EXPECT_EQ(got[5], "1\t\t1\t0");
    // Two types in one frame: 8 for the Encapsulated Control Message and 1 for the Map-Request
    // inside.
    EXPECT_EQ(got[6], "8,1\t\t1\t0");
    // The filter takes malformed frames and expert information from warning level up. The seven
    // lines read above show that the file can be opened, so empty output means no match.
    EXPECT_EQ(testsupport::Output(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'"), "");
    unlink(pcap.c_str());
}

// The roles against each other: an ETR registers with the map server and
// verifies its Map-Notifies, an ITR asks it for the site with encapsulated
// Map-Requests and gets every EID resolved; over IPv4 and over IPv6.
class LiveLispPeerRoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = lisp_peer::LabMissing(); !why.empty())
            GTEST_SKIP() << why;
        // The chain stops at the first step that fails, and the fatal assertion keeps the test
        // body from running. nodad makes the IPv6 addresses usable at once; during duplicate
        // address detection a bind to them would fail.
        ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("F") && lab.Veth("A", "vA", "F", "vF") &&
                    lab.Address("A", "vA", "10.79.3.1/24") && lab.Address("F", "vF", "10.79.3.2/24") &&
                    lab.Ip("A", "-6 addr add 2001:db8:793::1/64 dev vA nodad") == 0 &&
                    lab.Ip("F", "-6 addr add 2001:db8:793::2/64 dev vF nodad") == 0)
            << "cannot create the network namespaces";
    }
    testsupport::NetLab lab{"lisppeer"};
};

// For each family the server comes first and goes last, with the ETR and then the ITR run against
// it one after the other. The counters are read from the records after the peers have stopped, so
// they no longer change.
TEST_F(LiveLispPeerRoles, AnEtrAndAnItrPeerMeetTheMapServerPeer)
{
    struct Family {
        const char* name;
        const char* etr; // the ETR's and ITR's address
        const char* ms;
        const char* registered; // the ETR's site, 16 prefixes from here
        const char* asked;      // the ITR's first question, 17 from here: the last one past the site
        const char* first_registered;
    };
    const Family families[] = {
        {"IPv4", "10.79.3.1", "10.79.3.2", "10.0.0.0/24", "10.1.0.0/24", "10.0.0.0/24,10.0.1.0/24,"},
        {"IPv6", "2001:db8:793::1", "2001:db8:793::2", "2001:db8:a::/48", "2001:db8:b::/48",
         "2001:db8:a::/48,2001:db8:b::/48,"},
    };
    ASSERT_TRUE(lab.StartCapture("F", "vF", "udp port 4342", lab.Dir() + "/peers.pcap"));
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        const std::string dir = lab.Dir() + "/" + f.name;
        const std::string ms = dir + ".ms.json", etr = dir + ".etr.json", itr = dir + ".itr.json";
        pid_t server = lisp_peer::Start(lab, "F", {"--role", "ms", "--address", f.ms, "--key", "k", "--alg", "sha256",
                                                   "--site", f.asked, "--record", ms, "--iface", "vF", "--pcap",
                                                   dir + ".ms.pcap"});
        ASSERT_GT(server, 0);
        // The ETR sends just two Map-Registers, 0.1 apart, so the server must be listening before
        // it starts or they would be lost.
        ASSERT_TRUE(lisp_peer::WaitFor(ms, "ready", 1));
        pid_t e = lisp_peer::Start(lab, "A", {"--role", "etr", "--address", f.etr, "--key", "k", "--alg", "sha256",
                                              "--site", f.registered, "--ms", f.ms, "--registers", "2", "--interval",
                                              "0.1", "--record", etr});
        ASSERT_GT(e, 0);
        EXPECT_TRUE(lisp_peer::WaitFor(etr, "map_notify_auth_ok", 2)) << Summary(etr);
        lab.Stop(e);
        pid_t i = lisp_peer::Start(lab, "A", {"--role", "itr", "--address", f.etr, "--mr", f.ms, "--ecm", "--query",
                                              f.asked, "--query-count", "17", "--record", itr});
        ASSERT_GT(i, 0);
        // All 17 questions get a reply with a known nonce, the one past the site included, since a
        // negative Map-Reply counts too.
        EXPECT_TRUE(lisp_peer::WaitFor(itr, "map_reply_nonce_ok", 17)) << Summary(itr);
        lab.Stop(i);
        lab.Stop(server);
        // Its own capture holds what went both ways.
        EXPECT_EQ(testsupport::Output("tshark -r " + dir + ".ms.pcap -Y 'lisp && !_ws.malformed' | wc -l"), "38\n");
        // Indexing the map with a name the summary lacks gives an empty string, which fails the
        // comparison. Counters that must not have occurred are tested with count() instead.
        auto m = lisp_peer::Values(ms);
        EXPECT_EQ(m["map_register_auth_ok"], "2");
        EXPECT_EQ(m["map_notify_sent"], "2");
        EXPECT_EQ(m["key_ids"], "2");
        EXPECT_EQ(m["eids_registered"].substr(0, strlen(f.first_registered)), f.first_registered);
        EXPECT_EQ(m["locators_registered"], f.etr);
        EXPECT_EQ(m["ecm_map_request_received"], "17");
        EXPECT_EQ(m["ecm_checks_failed"], "0");
        EXPECT_EQ(m["map_reply_sent"], "17");
        EXPECT_EQ(m["errors"], "0");
        auto et = lisp_peer::Values(etr);
        EXPECT_EQ(et["map_notify_echoes_register"], "2");
        EXPECT_EQ(et.count("map_notify_auth_bad"), 0u);
        auto it = lisp_peer::Values(itr);
        // 15 commas part 16 EIDs: the seventeenth question lies past the site and its negative
        // reply resolves nothing.
        EXPECT_EQ(std::count(it["eids_resolved"].begin(), it["eids_resolved"].end(), ','), 15) << it["eids_resolved"];
        EXPECT_EQ(it.count("map_reply_nonce_unknown"), 0u);
    }
    // The capture is stopped before tshark reads its file, so the last packets are in it.
    lab.StopCapture();
    const std::string base =
        "tshark -r " + lab.Dir() + "/peers.pcap -o ip.check_checksum:TRUE -o udp.check_checksum:TRUE";
    EXPECT_EQ(testsupport::Output(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'"), "");
    // 2 Map-Registers, 2 Map-Notifies, 17 ECMs and 17 Map-Replies a family.
    // The outer header's version counts (an ECM holds a second one).
    EXPECT_EQ(testsupport::Output(base + " -Y lisp -T fields -E occurrence=f -e ip.version -e ipv6.version | "
                                         "sort | uniq -c | awk '{print $1, $2}'"),
              "38 4\n38 6\n");
}

// A Map-Request whose ITR-RLOC the peer has no route to (an ITR behind
// another network, a request an MS/MR forwarded) leaves its Map-Reply
// unsent with ENETUNREACH: the peer records it and answers the next ITR.
TEST_F(LiveLispPeerRoles, AMapReplyWithNoRouteIsRecordedUnsentAndThePeerGoesOn)
{
    ASSERT_EQ(lab.Ip("A", "addr add 192.0.2.1/32 dev vA"), 0);
    const std::string ms = lab.Dir() + "/unrouted.ms.json";
    pid_t server = lisp_peer::Start(lab, "F", {"--role", "ms", "--address", "10.79.3.2", "--site", "10.1.0.0/24",
                                               "--record", ms});
    ASSERT_GT(server, 0);
    ASSERT_TRUE(lisp_peer::WaitFor(ms, "ready", 1));
    // The ITR without a route goes first, so that answers to the second one prove the peer carried
    // on after its failed sends.
    const struct {
        const char* address;
        const char* record;
    } itrs[] = {{"192.0.2.1", "/unrouted.itr.json"}, {"10.79.3.1", "/routed.itr.json"}};
    for (const auto& itr : itrs) {
        const std::string record = lab.Dir() + itr.record;
        pid_t i = lisp_peer::Start(lab, "A", {"--role", "itr", "--address", itr.address, "--mr", "10.79.3.2", "--query",
                                              "10.1.0.0/24", "--query-count", "2", "--record", record});
        ASSERT_GT(i, 0);
        // The server's counter runs on across both ITRs: 2 requests after the first, 4 after the
        // second.
        EXPECT_TRUE(lisp_peer::WaitFor(ms, "map_request_received", itrs[0].address == itr.address ? 2 : 4))
            << Summary(ms);
        // Only the routed ITR is waited for; the other gets no reply, and waiting would use up the
        // full limit and fail.
        if (itrs[0].address != itr.address) {
            EXPECT_TRUE(lisp_peer::WaitFor(record, "map_reply_nonce_ok", 2)) << Summary(record) << Summary(ms);
        }
        lab.Stop(i);
    }
    lab.Stop(server);
    auto m = lisp_peer::Values(ms);
    // The first ITR's two replies count as failed sends and the second's two as sent. A missing
    // route does not count among the errors.
    EXPECT_EQ(m["send_failed"], "2") << Summary(ms);
    EXPECT_EQ(m["map_reply_sent"], "2");
    EXPECT_EQ(m["errors"], "0");
}

} // namespace
