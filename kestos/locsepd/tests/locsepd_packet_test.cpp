// LISP control messages: the hashes against the RFCs' vectors, golden
// Map-Request, Map-Register, Map-Notify and ECM bytes, the LCAF around
// EIDs only, the 1430-byte cut, authentication signing and checking, and
// the decoders' texts over short and malformed input.
#include "locsepd_packet_test_support.h"

namespace {

using namespace lisp_packet_test;
using locsepd_test::g_logs;
using locsepd_test::Logged;

// ---- SHA and HMAC ----------------------------------------------------------------

struct ShaVector {
    std::string message;
    // How many times the message is fed into one context. The last vector feeds 8 bytes 80 times,
    // so it hashes 640 bytes.
    unsigned repeat;
    const char* sha1;
    const char* sha256;
};

const ShaVector kShaVectors[] = {
    {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"01234567", 80, "dea356a2cddd90c7a7ecedc5ebb563934f460452",
     "594847328451bdfa85056225462cc1d867d877fb388df0ce35f25ab5562bfbb5"},
};

TEST(LocsepdSha, Rfc6234VectorsByTheUnifiedInterface)
{
    // The contexts live inside the lambda, so no hash state passes from one run of it to the next.
    // A failed ASSERT in it leaves the lambda, not the test.
    OnBothRounds([] {
    for (const auto& v : kShaVectors) {
        for (int which : {OV_SHA1, OV_SHA256}) {
            usha_context c;
            ASSERT_EQ(usha_reset(&c, which), OV_SHA_SUCCESS);
            for (unsigned i = 0; i < v.repeat; i++)
                ASSERT_EQ(usha_input(&c, reinterpret_cast<const uint8_t*>(v.message.data()),
                                     static_cast<unsigned>(v.message.size())),
                          OV_SHA_SUCCESS);
            uint8_t d[OV_USHA_MAX_HASH_SIZE];
            ASSERT_EQ(usha_result(&c, d), OV_SHA_SUCCESS);
            // The buffer has room for the largest hash, but just the selected hash's 20 or 32
            // bytes were written, so the comparison stops there.
            EXPECT_EQ(Hex(Bytes(d, d + usha_hash_size(which))), which == OV_SHA1 ? v.sha1 : v.sha256)
                << v.message << " x" << v.repeat;
        }
    }
    });
}

// The input is taken a block at a time where it allows: any cut of the
// million a's gives the vector's digests, block-aligned or not.
TEST(LocsepdSha, AnyCutOfTheInputGivesTheSameDigest)
{
    const std::string million(1000000, 'a');
    OnBothRounds([&] {
    // With 63 or 65 the position within the 64-byte block shifts on each call, so bytes left over
    // from one call must be joined with the next. With 64 and 4096 each call ends on a block
    // boundary, and 1 fills the block byte by byte.
    for (unsigned cut : {1000000u, 1u, 63u, 64u, 65u, 1000u, 4096u}) {
        for (int which : {OV_SHA1, OV_SHA256}) {
            usha_context c;
            ASSERT_EQ(usha_reset(&c, which), OV_SHA_SUCCESS);
            for (size_t at = 0; at < million.size(); at += cut) {
                // The last piece may be shorter than the cut: with 63, the 15873 full pieces cover
                // 999999 bytes and one byte remains. Without the minimum the call would read past
                // the string.
                const unsigned n = unsigned(std::min<size_t>(cut, million.size() - at));
                ASSERT_EQ(usha_input(&c, reinterpret_cast<const uint8_t*>(million.data() + at), n), OV_SHA_SUCCESS);
            }
            uint8_t d[OV_USHA_MAX_HASH_SIZE];
            ASSERT_EQ(usha_result(&c, d), OV_SHA_SUCCESS);
            EXPECT_EQ(Hex(Bytes(d, d + usha_hash_size(which))), which == OV_SHA1 ? kShaVectors[2].sha1 : kShaVectors[2].sha256)
                << "cut " << cut;
        }
    }
    });
}

// The instructions' rounds and the portable ones agree on every length
// around the block and padding edges, and on a Map-Register's size.
TEST(LocsepdSha, InstructionAndPortableRoundsAgree)
{
    // The call with -1 is used as a question. If it answers zero, there is no second
    // implementation to compare with.
    if (!ov_sha_hardware_rounds(-1))
        GTEST_SKIP() << "this processor has no SHA instructions";
    Bytes data(1500);
    uint32_t x = 2463534242u;
    for (auto& b : data) {
        // A small xorshift generator fills the buffer with the same bytes on every run. Its state
        // must not be zero, because it would then stay zero.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
    // Padding needs one marker byte and eight length bytes. So 55 bytes still fit one block (55 +
    // 9 = 64) while 56 need a second, and 119 and 120 are the same edge one block later.
    for (unsigned n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1412u, 1500u}) {
        for (int which : {OV_SHA1, OV_SHA256}) {
            std::string digest[2];
            for (int on : {1, 0}) {
                // The switch is process state that outlives this loop, so the former setting is
                // kept and put back after each digest. The checks in between are EXPECTs because
                // an ASSERT would return before the restore and leave later tests on the wrong
                // rounds.
                const int was = ov_sha_hardware_rounds(on);
                usha_context c;
                uint8_t d[OV_USHA_MAX_HASH_SIZE];
                EXPECT_EQ(usha_reset(&c, which), OV_SHA_SUCCESS);
                EXPECT_EQ(usha_input(&c, data.data(), n), OV_SHA_SUCCESS);
                EXPECT_EQ(usha_result(&c, d), OV_SHA_SUCCESS);
                // The setting itself is the index: the instructions' digest goes to 1 and the
                // portable one to 0.
                digest[on] = Hex(Bytes(d, d + usha_hash_size(which)));
                ov_sha_hardware_rounds(was);
            }
            EXPECT_EQ(digest[1], digest[0]) << usha_hash_name(which) << " over " << n << " bytes";
        }
    }
}

struct HmacVector {
    Bytes key;
    std::string data;
    const char* sha1;   // RFC 2202
    const char* sha256; // RFC 4231
};

TEST(LocsepdSha, HmacOfRfc2202AndRfc4231IncludingKeysOverTheBlock)
{
    // The fourth vector's key is the 25 bytes 0x01 to 0x19.
    Bytes seq(25);
    for (int i = 0; i < 25; i++)
        seq[i] = uint8_t(i + 1);
    const HmacVector vectors[] = {
        {Bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes{'J', 'e', 'f', 'e'}, "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Bytes(20, 0xaa), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3",
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {seq, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Bytes(20, 0x0c), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04",
         "a3b6167473100ee06e0c796c2955552bfa6f7c0a6a8aef8b93f860aab0cd20c5"},
    };
    // Each vector goes through three helpers with one signature, which must all give the published
    // digest. The hash alternates while the key stays the same, so a key schedule kept for SHA-1
    // and reused for SHA-256 would show.
    OnBothRounds([&] {
        for (const auto& v : vectors)
            for (auto hmac : {Hmac, PreparedHmac, LastKeyHmac}) {
                EXPECT_EQ(hmac(OV_SHA1, v.key, v.data), v.sha1) << v.data;
                EXPECT_EQ(hmac(OV_SHA256, v.key, v.data), v.sha256) << v.data;
            }
    });
    // Keys longer than the 64-byte block are hashed first.
    EXPECT_EQ(Hmac(OV_SHA1, Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    // Here the data is longer than a block too, so the hashed key and an inner message of several
    // blocks are tested together.
    EXPECT_EQ(Hmac(OV_SHA1, Bytes(80, 0xaa),
                   "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
              "e8e99d0f45237d786d6bbaa7965c7808bbff1a91");
    // A key of 131 bytes takes three blocks to hash, and the 32-byte result then serves as the
    // key.
    EXPECT_EQ(Hmac(OV_SHA256, Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(Hmac(OV_SHA256, Bytes(131, 0xaa),
                   "This is a test using a larger than block-size key and a larger than block-size data. The key "
                   "needs to be hashed before being used by the HMAC algorithm."),
              "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
}

// The thread's last-key pads belong to one hash and one key: a key of
// the same bytes under the other hash, a key one zero byte longer, and a
// change back each give their own RFC digests.
TEST(LocsepdSha, LastKeyPadsFollowEveryChangeOfKeyOrHash)
{
    // HMAC fills a short key with zero bytes up to the block size, so jefe0 must give the same
    // digest as jefe although its length differs.
    const Bytes jefe{'J', 'e', 'f', 'e'}, jefe0{'J', 'e', 'f', 'e', 0}, hi(20, 0x0b);
    const std::string what = "what do ya want for nothing?";
    struct Step {
        int which;
        Bytes key;
        std::string data;
    };
    // The steps repeat a key, change just the hash, change just the length, change the key, return
    // to the first one, change key and hash together, and end with an empty key.
    const Step steps[] = {{OV_SHA1, jefe, what},   {OV_SHA1, jefe, what},     {OV_SHA256, jefe, what},
                          {OV_SHA1, jefe0, what},  {OV_SHA1, hi, "Hi There"}, {OV_SHA1, jefe, what},
                          {OV_SHA256, hi, "Hi There"}, {OV_SHA1, {}, what}};
    for (const auto& s : steps)
        EXPECT_EQ(LastKeyHmac(s.which, s.key, s.data), Hmac(s.which, s.key, s.data))
            << usha_hash_name(s.which) << " key of " << s.key.size();
    // Fixed digests follow the comparison, because two helpers with the same mistake would still
    // agree with each other.
    EXPECT_EQ(LastKeyHmac(OV_SHA1, jefe, what), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(LastKeyHmac(OV_SHA256, jefe, what), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    uint8_t d[OV_USHA_MAX_HASH_SIZE];
    // SHA-384 is refused. The call that follows shows that a refusal in between does not spoil the
    // next digest for a known key.
    EXPECT_EQ(ov_lisp_hmac(OV_SHA384, d, 0, jefe.data(), 4, d), OV_SHA_BAD_PARAM);
    EXPECT_EQ(LastKeyHmac(OV_SHA1, jefe, what), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

// The size and name tables know five selectors, but the digests are computed for SHA-1 and SHA-256
// alone. For the other three, both the reset and the one-call HMAC must answer with an error code.
TEST(LocsepdSha, TablesOfAllFiveSelectorsAndTheRefusals)
{
    struct Row {
        int which, block, hash;
        const char* name;
    };
    const Row rows[] = {{OV_SHA1, 64, 20, "SHA1"},
                        {OV_SHA224, 64, 28, "SHA224"},
                        {OV_SHA256, 64, 32, "SHA256"},
                        {OV_SHA384, 128, 48, "SHA384"},
                        {OV_SHA512, 128, 64, "SHA512"}};
    uint8_t d[OV_USHA_MAX_HASH_SIZE];
    const uint8_t text[] = "x";
    for (const auto& r : rows) {
        EXPECT_EQ(usha_block_size(r.which), r.block);
        EXPECT_EQ(usha_hash_size(r.which), r.hash);
        EXPECT_EQ(usha_hash_size_bits(r.which), r.hash * 8);
        EXPECT_STREQ(usha_hash_name(r.which), r.name);
        bool computed = r.which == OV_SHA1 || r.which == OV_SHA256;
        usha_context c;
        EXPECT_EQ(usha_reset(&c, r.which), computed ? OV_SHA_SUCCESS : OV_SHA_BAD_PARAM) << r.name;
        EXPECT_EQ(hmac_compute(r.which, text, 1, text, 1, d), computed ? OV_SHA_SUCCESS : OV_SHA_BAD_PARAM)
            << r.name;
    }
    EXPECT_EQ(sha1_reset(nullptr), OV_SHA_NULL);
    EXPECT_EQ(usha_input(nullptr, text, 1), OV_SHA_NULL);
    EXPECT_EQ(hmac_reset(nullptr, OV_SHA1, text, 1), OV_SHA_NULL);
    sha256_context c;
    sha256_reset(&c);
    EXPECT_EQ(sha256_input(&c, nullptr, 1), OV_SHA_NULL);
    // Final bits are for less than one whole byte, so a count of 8 is refused; a full byte goes
    // through the input call.
    EXPECT_EQ(sha256_final_bits(&c, 0, 8), OV_SHA_BAD_PARAM);
    sha1_context s1;
    sha1_reset(&s1);
    ASSERT_EQ(sha1_result(&s1, d), OV_SHA_SUCCESS);
    // Taking the result closes the context. More input without a new reset is a state error, for a
    // plain hash here and for HMAC below.
    EXPECT_EQ(sha1_input(&s1, text, 1), OV_SHA_STATE_ERROR);
    hmac_context h;
    ASSERT_EQ(hmac_reset(&h, OV_SHA256, text, 1), OV_SHA_SUCCESS);
    ASSERT_EQ(hmac_result(&h, d), OV_SHA_SUCCESS);
    EXPECT_EQ(hmac_input(&h, text, 1), OV_SHA_STATE_ERROR);
}

// Trailing bits: the message 0b11 (two bits) differs from the empty
// message and from any whole byte, and equals itself however it is fed.
TEST(LocsepdSha, FinalBitsPadAfterTheLastBit)
{
    uint8_t a[20], b[20], empty[20];
    sha1_context c;
    sha1_reset(&c);
    // The bits are taken from the top of the byte: 0xC0 is 11000000, so a count of 2 gives the
    // message 11.
    ASSERT_EQ(sha1_final_bits(&c, 0xC0, 2), OV_SHA_SUCCESS);
    sha1_result(&c, a);
    sha1_reset(&c);
    ASSERT_EQ(sha1_final_bits(&c, 0xFF, 2), OV_SHA_SUCCESS); // bits below the two are ignored
    sha1_result(&c, b);
    sha1_reset(&c);
    sha1_result(&c, empty);
    // 0xC0 and 0xFF agree in their top two bits, so both must give one digest. If the lower six
    // bits leaked into the padding, they would differ.
    EXPECT_EQ(Hex(Bytes(a, a + 20)), Hex(Bytes(b, b + 20)));
    EXPECT_NE(Hex(Bytes(a, a + 20)), Hex(Bytes(empty, empty + 20)));
    EXPECT_EQ(Hex(Bytes(empty, empty + 20)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// ---- encoders -----------------------------------------------------------------------

using LocsepdLispPacket = LispPacketTest;

TEST_F(LocsepdLispPacket, MapRequestWithoutALocalRangeCarriesTheSendingInterfaceAsItsItrRloc)
{
    prefix iface = Rloc4("192.0.2.1");
    ov_lisp_map_request_args a{};
    a.nonce = 0x0102030405060708ull;
    a.eid = Eid4("10.1.0.0", 24);
    a.flags = OV_LISP_MREQ_WANT_REPLY_RECORD; // no local range: no record to send
    a.iface_addr = &iface;
    // The 28 bytes are 12 of header and nonce, 2 for an absent Source-EID, 6 for the IPv4 ITR-RLOC
    // and 8 for the one EID record.
    ASSERT_EQ(ov_lisp_map_request_encode(s, &a), 28);
    EXPECT_EQ(Hex(Written(s)), kMapRequest1);
}

TEST_F(LocsepdLispPacket, MapRequestWithALocalRangeAndInstanceIdWrapsEveryEidAndAddsItsRecord)
{
    prefix iface = Rloc4("192.0.2.1");
    LocalRange local;
    local.view.first = Eid4("192.168.0.0", 24);
    local.view.ttl = 1440;
    local.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE));
    local.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE)); // once only
    ov_lisp_map_request_args a{};
    a.instance = 7;
    a.nonce = 0x0102030405060708ull;
    a.eid = Eid4("10.1.0.0", 24);
    a.flags = OV_LISP_MREQ_WANT_REPLY_RECORD;
    a.local = &local.view;
    a.iface_addr = &iface;
    ASSERT_GT(ov_lisp_map_request_encode(s, &a), 0);
    // The first byte is type 1 with the bit that announces a reply record. Each LCAF states length
    // 0x0a: 4 bytes of instance id, 2 of AFI and 4 of address. In the reply record 0x5a0 is the
    // TTL of 1440 and 0x18 the mask length 24. Its locator count is 1 although the same locator
    // was added twice.
    EXPECT_EQ(Hex(Written(s)), "14000001"
                               "0102030405060708"
                               "400300000200000a" "00000007" "0001c0a80000" // Source-EID
                               "0001c0000201"                               // ITR-RLOC, plain
                               "0018" "400300000200000a" "00000007" "00010a010000"
                               "000005a0" "01" "18" "1000" "0000" "400300000200000a" "00000007" "0001c0a80000"
                               "0132ff0000050001c6336401");
}

TEST_F(LocsepdLispPacket, ItrRlocsAreTheRouterAddressesOrderedOnceWithoutLinkLocal)
{
    FakeRouter fr;
    fr.Add({Rloc4("192.0.2.9"), Rloc6("fe80::1"), Rloc4("192.0.2.1")});
    fr.Add({Rloc4("192.0.2.9"), Rloc6("2001:db8::5"), Rloc4("10.0.0.2")});
    prefix out[OV_LISP_IRC_MAX];
    ASSERT_EQ(ov_lisp_router_rlocs_gather(&fr.router, out, OV_LISP_IRC_MAX), 4u);
    ov_lisp_map_request_args a{};
    a.eid = Eid6("2001:db8:9::", 48);
    a.router = &fr.router;
    ASSERT_GT(ov_lisp_map_request_encode(s, &a), 0);
    Bytes b = Written(s);
    // The field holds the number of ITR-RLOCs less one, so a request with a single one carries 0.
    EXPECT_EQ(b[2], 3); // IRC: four ITR-RLOCs
    std::string hex = Hex(b);
    // In address order: 10.0.0.2 before 192.0.2.1 whatever the host's byte order.
    EXPECT_NE(hex.find("00010a000002" "0001c0000201" "0001c0000209" "000220010db8000000000000000000000005"),
              std::string::npos)
        << hex;
    EXPECT_EQ(hex.find("fe80"), std::string::npos);
}

// The LCAF length counts what follows it: 4 bytes of instance id, 2 of AFI and the address. That
// makes 10 for IPv4, 22 (0x16) for IPv6 and 6 with no address. Instance 0 means no LCAF at all,
// just the plain AFI.
TEST_F(LocsepdLispPacket, LcafLengthsAroundEveryEidAndNeverAroundLocators)
{
    struct Row {
        uint32_t iid;
        // No value stands for an absent EID. It reaches the encoder as a null pointer and is
        // written as AFI 0 without an address.
        std::optional<prefix> eid;
        const char* hex;
    };
    const Row rows[] = {
        {7, Eid4("10.0.0.1", 32), "400300000200000a000000070001" "0a000001"},
        {7, Eid6("2001:db8::1", 128), "4003000002000016000000070002" "20010db8000000000000000000000001"},
        {7, std::nullopt, "400300000200000600000007" "0000"},
        {0, Eid4("10.0.0.1", 32), "00010a000001"},
        {0, std::nullopt, "0000"},
    };
    for (const auto& r : rows) {
        stream_reset(s);
        ov_lisp_eid_afi_lcaf_encode(s, r.iid, r.eid ? &*r.eid : nullptr);
        EXPECT_EQ(Hex(Written(s)), r.hex);
    }
    stream_reset(s);
    ov_lisp_locator loc = Loc4("198.51.100.1", 0);
    prefix ten = Eid4("10.0.0.0", 8);
    // Without locators the record takes 10 fixed bytes, 12 of LCAF header with the instance id,
    // and 6 for AFI and address.
    ASSERT_EQ(ov_lisp_mapping_record_encode(s, 9, 1, 0, &ten, nullptr, 0, 0, 0, 0), 28);
    List locs;
    locs.Add(loc);
    stream_reset(s);
    ov_lisp_mapping_record_encode(s, 9, 1, 0, &ten, locs.list, 0, 0, 0, 0);
    // Position 56 in the hex text is byte 28, where the record without locators ended, so the rest
    // is the locator alone.
    EXPECT_EQ(Hex(Written(s)).substr(56), "0132ff0000000001c6336401"); // plain AFI 1 locator
}

TEST_F(LocsepdLispPacket, LocatorFlagsFromTheLocatorOrProbeReplyAlone)
{
    struct Row {
        uint16_t flags;
        int probe_reply, probed;
        const char* wire;
    };
    // On the wire 4 is local, 2 is probed and 1 is reachable. In a probe reply the locator's own
    // flags and the probed argument are set aside: the third row is local and not reachable, yet
    // it gives 0001.
    const Row rows[] = {{OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE, 0, 0, "0005"},
                        {OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE, 0, 1, "0007"},
                        {OV_LISP_LOCATOR_F_LOCAL, 1, 1, "0001"},
                        {0, 0, 0, "0000"}};
    for (const auto& r : rows) {
        stream_reset(s);
        ov_lisp_locator l = Loc4("198.51.100.1", r.flags);
        ASSERT_EQ(ov_lisp_locator_encode(s, &l, r.probe_reply, r.probed), 12);
        // Characters 8 to 11 of the hex text are bytes 4 and 5, the flag word after the two
        // priorities and two weights.
        EXPECT_EQ(Hex(Written(s)).substr(8, 4), r.wire);
    }
    ov_lisp_locator six = Loc6("2001:db8::7", 0);
    stream_reset(s);
    // An IPv6 locator is 8 bytes of fixed fields and AFI with 16 of address; the IPv4 one above is
    // 8 and 4.
    EXPECT_EQ(ov_lisp_locator_encode(s, &six, 0, 0), 24);
}

TEST_F(LocsepdLispPacket, MapRegisterGoldensWithSha1AndSha256)
{
    for (bool sha256 : {false, true}) {
        stream_reset(s);
        LocalRange local;
        local.view.flags = OV_LISP_LOCAL_F_PROXY_REPLY | OV_LISP_LOCAL_F_NOTIFY_ALWAYS;
        local.view.first = Eid4("10.2.0.0", 24);
        local.view.count = 2;
        local.view.ttl = 10;
        local.view.max_records = 10;
        local.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE));
        ov_lisp_ms_mr ms = MapServer(sha256, "Wotz");
        ov_lisp_map_register_pos pos{};
        pos.current = local.view.first;
        ASSERT_GT(ov_lisp_map_register_encode(s, 0, &local.view, &ms, &pos), 0);
        EXPECT_EQ(Hex(Written(s)), sha256 ? kMapRegisterSha256 : kMapRegisterSha1);
        EXPECT_EQ(pos.registered, 2u);
        EXPECT_EQ(pos.current.u.prefix4.s_addr, Eid4("10.2.2.0", 24).u.prefix4.s_addr);
    }
}

// The notify bit is the low bit of byte 2. The quick flag sets it while registrations of the quick
// phase remain, the always flag sets it whatever that counter says, and the counter without a flag
// does nothing.
TEST_F(LocsepdLispPacket, WantMapNotifyFollowsTheQuickRegistrationPhase)
{
    struct Row {
        uint8_t flags;
        uint32_t quick_left;
        uint8_t byte2;
    };
    const Row rows[] = {{OV_LISP_LOCAL_F_NOTIFY_QUICK, 3, 1}, {OV_LISP_LOCAL_F_NOTIFY_QUICK, 0, 0},
                        {OV_LISP_LOCAL_F_NOTIFY_ALWAYS, 0, 1}, {OV_LISP_LOCAL_F_NOTIFY_ALWAYS, 2, 1},
                        {0, 2, 0}};
    for (const auto& r : rows) {
        stream_reset(s);
        LocalRange local;
        local.view.flags = r.flags;
        local.view.quick_left = r.quick_left;
        local.view.first = Eid4("10.2.0.0", 24);
        local.view.count = 1;
        local.view.max_records = 1;
        ov_lisp_ms_mr ms = MapServer(false, "k");
        ov_lisp_map_register_pos pos{};
        pos.current = local.view.first;
        ASSERT_GT(ov_lisp_map_register_encode(s, 0, &local.view, &ms, &pos), 0);
        // Type 3 in the upper half and nothing in the lower, since no row asks for proxy replies.
        EXPECT_EQ(s->data[0], 0x30);
        EXPECT_EQ(s->data[2], r.byte2) << int(r.flags) << " " << r.quick_left;
    }
}

TEST_F(LocsepdLispPacket, MapRegisterIsCutAtTheLastRecordThatFits)
{
    LocalRange local;
    local.view.first = Eid4("10.0.0.0", 32);
    local.view.count = 100;
    // The record limit is set well above what fits, so the packet size is what ends the message.
    local.view.max_records = 255;
    for (int i = 0; i < 4; i++)
        local.Add(Loc6(("2001:db8::" + std::to_string(i + 1)).c_str(), OV_LISP_LOCATOR_F_REACHABLE));
    ov_lisp_ms_mr ms = MapServer(false, "Wotz");
    ov_lisp_map_register_pos pos{};
    pos.current = local.view.first;
    int n = ov_lisp_map_register_encode(s, 7, &local.view, &ms, &pos);
    // Header 36; each record is estimated at 26 + 4 * 24 = 122 bytes.
    ASSERT_GT(n, 0);
    EXPECT_LE(n, OV_LISP_PKT_MAX);
    // The record count in byte 3 must say what was written, not the 100 prefixes of the range. An
    // EID with its LCAF and four IPv6 locators takes 28 + 96 = 124 bytes, so eleven records and
    // the header make 1400, and a twelfth would pass 1430.
    EXPECT_EQ(s->data[3], 11);
    EXPECT_EQ(pos.registered, 11u);
    EXPECT_TRUE(Logged("Maximum 11 records allowed in a Map Register packet\n"));
    // The next pass starts where this one stopped.
    stream_reset(s);
    ov_lisp_map_register_encode(s, 7, &local.view, &ms, &pos);
    // The same pos is passed again without being reset. Its counter is a running total over the
    // passes, hence 22 and not 11.
    EXPECT_EQ(pos.registered, 22u);
}

TEST_F(LocsepdLispPacket, MapRecordLocatorsStopBelowTheBudgetAndTheCountSaysSo)
{
    List locs;
    for (int i = 0; i < 70; i++)
        locs.Add(Loc6(("2001:db8::" + std::to_string(i + 1)).c_str(), 0));
    // Moving the write position first shows that the budget belongs to the whole packet, not to
    // the record: the 100 bytes already used are counted against it.
    stream_forward_putp(s, 100);
    prefix ten = Eid4("10.0.0.0", 8);
    int n = ov_lisp_mapping_record_encode(s, 0, 1, 0, &ten, locs.list, 0, 0, 0, 0);
    // 16 bytes of record, then (1430 - 116) / 24 = 54 locators.
    ASSERT_EQ(n, 16 + 54 * 24);
    // The locator count follows the 4-byte TTL. It has to be 54, not the 70 offered, or a reader
    // would look for locators that are not there. With 54 the packet ends at 116 + 1296 = 1412,
    // and one more would reach 1436.
    EXPECT_EQ(s->data[100 + 4], 54);
}

TEST_F(LocsepdLispPacket, MapNotifyCopiesTheRegisterFromByteThreeAndSignsAnew)
{
    Bytes reg = FromHex(kMapRegisterSha1);
    uint8_t key[] = {'W', 'o', 't', 'z'};
    ASSERT_EQ(ov_lisp_map_notify_encode(s, reg.data(), uint32_t(reg.size()), OV_SHA1, key, 4), int(reg.size()));
    EXPECT_EQ(Hex(Written(s)), kMapNotifySha1);
    Bytes notify = Written(s);
    // The digest covers the first bytes too, which differ between a register and its notify. The
    // register's authentication data could therefore not be copied along with the rest and still
    // verify.
    EXPECT_EQ(ov_lisp_auth_check(notify.data(), uint32_t(notify.size()), OV_SHA1, 20, key, 4), OV_LISP_AUTH_OK);
}

TEST_F(LocsepdLispPacket, EcmInnerHeadersAndTheirChecksums)
{
    struct Row {
        prefix src, dst;
        const char* hex;
    };
    const Row rows[] = {{Eid4("192.168.0.0", 32), Eid4("10.1.0.0", 32), kEcm4},
                        {Eid6("2001:db8::1", 128), Eid6("2001:db8:1::", 128), kEcm6}};
    for (const auto& r : rows) {
        stream_reset(s);
        ASSERT_EQ(ov_lisp_ecm_hdr_encode(s), 4);
        ASSERT_EQ(ov_lisp_inner_ip_hdr_encode(s, &r.src, &r.dst), r.src.family == AF_INET ? 20 : 40);
        // None of the header encoders is told the payload's size. The message is appended after
        // them, and the finishing call comes last, when the lengths and checksums can be known.
        ASSERT_EQ(ov_lisp_udp_hdr_encode(s, 4342, 4342), 8);
        Bytes req = FromHex(kMapRequest1);
        stream_put(s, req.data(), uint32_t(req.size()));
        ASSERT_EQ(ov_lisp_ecm_finish(s->data, stream_get_endp(s)), 0);
        Bytes b = Written(s);
        EXPECT_EQ(Hex(b), r.hex);
        uint8_t family = 0;
        uint32_t at = 0;
        EXPECT_EQ(ov_lisp_ecm_check(b.data(), uint32_t(b.size()), &family, &at), OV_LISP_ECM_OK);
        EXPECT_EQ(family, r.src.family);
        // The check reports where the inner message starts: 4 + 20 + 8 = 32 for IPv4 and 4 + 40 +
        // 8 = 52 for IPv6.
        EXPECT_EQ(at, b.size() - req.size());
        Bytes bad = b;
        bad.back() ^= 1;
        EXPECT_EQ(ov_lisp_ecm_check(bad.data(), uint32_t(bad.size()), &family, &at), OV_LISP_ECM_BAD_UDP_SUM);
        // The UDP checksum is 6 bytes into the UDP header, which puts it at byte 30 behind an IPv4
        // header and at byte 50 behind an IPv6 one.
        size_t sum_at = r.src.family == AF_INET ? 4 + 20 + 6 : 4 + 40 + 6;
        bad[sum_at] = bad[sum_at + 1] = 0; // zero: not checked
        // The flipped payload byte is still in place, so the OK shows that a zero sum skips the
        // comparison.
        EXPECT_EQ(ov_lisp_ecm_check(bad.data(), uint32_t(bad.size()), &family, &at), OV_LISP_ECM_OK);
    }
    Bytes b = FromHex(kEcm4);
    // Byte 12 is the ECM header's 4 plus offset 8 in the IPv4 header. The UDP pseudo-header does
    // not include the TTL, so the IP header sum is what catches this change.
    b[4 + 8] = 31; // TTL changed under the header checksum
    uint8_t family;
    uint32_t at;
    EXPECT_EQ(ov_lisp_ecm_check(b.data(), uint32_t(b.size()), &family, &at), OV_LISP_ECM_BAD_IP_SUM);
    b = FromHex(kEcm4);
    // Thirty bytes end just before the UDP checksum, so the UDP length can still be read but not
    // satisfied.
    EXPECT_EQ(ov_lisp_ecm_check(b.data(), 30, &family, &at), OV_LISP_ECM_SHORT); // UDP length past the end
    prefix v4 = Eid4("10.0.0.1", 32), v6 = Eid6("2001:db8::1", 128);
    // One inner IP header cannot carry an IPv4 source and an IPv6 destination.
    EXPECT_EQ(ov_lisp_inner_ip_hdr_encode(s, &v4, &v6), -1);
}

TEST_F(LocsepdLispPacket, EncodersRefuseWhatTheStreamCannotHold)
{
    stream* small = stream_create(10);
    ov_lisp_map_request_args a{};
    a.eid = Eid4("10.1.0.0", 24);
    EXPECT_EQ(ov_lisp_map_request_encode(small, &a), -1);
    stream_reset(small);
    prefix six = Eid6("2001:db8::1", 128);
    EXPECT_EQ(ov_lisp_eid_afi_lcaf_encode(small, 1, &six), -1);
    // The EID with its LCAF would need 30 bytes. The position must still be 0: a refusal leaves no
    // half-written address for a later encoder to follow.
    EXPECT_EQ(stream_put_position(small), 0u);
    stream_destroy(small);
}

// ---- authentication -------------------------------------------------------------------

TEST_F(LocsepdLispPacket, SignedMapRegistersVerifyOnlyWithTheConfiguredHashKeyAndBytes)
{
    // sign256 picks the golden register, so it stands for the sender. check_with and data_len are
    // the receiver's configured hash and its digest length, and a disagreement about the length is
    // reported before any digest is compared.
    struct Row {
        bool sign256;
        int check_with;
        uint8_t data_len;
        int flip; // byte to change before checking, -1 none
        int want;
    };
    const Row rows[] = {
        {true, OV_SHA256, 32, -1, OV_LISP_AUTH_OK},
        {true, OV_SHA1, 20, -1, OV_LISP_AUTH_BAD_LEN},
        {false, OV_SHA1, 20, -1, OV_LISP_AUTH_OK},
        {true, OV_SHA256, 32, 13, OV_LISP_AUTH_MISMATCH}, // the Key ID
        {true, OV_SHA256, 32, 60, OV_LISP_AUTH_MISMATCH}, // a record byte
        {false, OV_SHA256, 32, -1, OV_LISP_AUTH_BAD_LEN},
    };
    for (const auto& r : rows) {
        g_logs.clear();
        Bytes m = FromHex(r.sign256 ? kMapRegisterSha256 : kMapRegisterSha1);
        if (r.flip >= 0)
            m[size_t(r.flip)] ^= 0x01;
        uint8_t key[] = {'W', 'o', 't', 'z'};
        EXPECT_EQ(ov_lisp_auth_check(m.data(), uint32_t(m.size()), r.check_with, r.data_len, key, 4), r.want)
            << r.sign256 << " " << r.flip;
        // Comparing the two truth values checks both directions: a mismatch must be logged, and no
        // other outcome may log this text.
        EXPECT_EQ(Logged("Auth data in the received map register message does not\nmatch with calculated auth data, "
                         "Discarding packet\n"),
                  r.want == OV_LISP_AUTH_MISMATCH);
    }
    // Key ID 1 on the wire, SHA-256 data: the table's hash decides.
    Bytes m = FromHex(kMapRegisterSha256);
    m[13] = 1;
    uint8_t key[] = {'W', 'o', 't', 'z'};
    // The Key ID is under the digest, so the message has to be signed again after the change, or
    // the check would fail for that reason.
    ASSERT_EQ(ov_lisp_auth_sign(m.data(), uint32_t(m.size()), OV_SHA256, key, 4), 0);
    EXPECT_EQ(ov_lisp_auth_check(m.data(), uint32_t(m.size()), OV_SHA256, 32, key, 4), OV_LISP_AUTH_OK);
    uint8_t other[] = {'W', 'o', 't', 'Z'};
    ASSERT_EQ(ov_lisp_auth_sign(m.data(), uint32_t(m.size()), OV_SHA256, key, 4), 0);
    EXPECT_EQ(ov_lisp_auth_check(m.data(), uint32_t(m.size()), OV_SHA256, 32, other, 4), OV_LISP_AUTH_MISMATCH);
    // A stated length past the message.
    m.resize(40);
    EXPECT_EQ(ov_lisp_auth_check(m.data(), uint32_t(m.size()), OV_SHA256, 32, key, 4), OV_LISP_AUTH_SHORT);
    EXPECT_EQ(ov_lisp_auth_sign(m.data(), uint32_t(m.size()), OV_SHA256, key, 4), -1);
}

// ---- decoders ---------------------------------------------------------------------------

TEST_F(LocsepdLispPacket, EncodedRecordsDecodeToWhatWasEncoded)
{
    struct Row {
        uint32_t iid;
        prefix eid;
    };
    // The rows cover both address families with and without an instance id, so the plain and the
    // LCAF form of the EID are both read back.
    const Row rows[] = {{0, Eid4("10.9.8.0", 24)}, {77, Eid4("10.9.8.0", 24)}, {0, Eid6("2001:db8:5::", 48)},
                        {0xfffffffe, Eid6("2001:db8:5::", 48)}};
    for (const auto& r : rows) {
        stream_reset(s);
        List locs;
        locs.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE));
        locs.Add(Loc6("2001:db8::9", 0));
        int n = ov_lisp_mapping_record_encode(s, r.iid, 1440, 0x123, &r.eid, locs.list, 0x1000, 0, 1, 0);
        ASSERT_GT(n, 0);
        ov_lisp_record* rec = ov_lisp_record_new();
        // The decoder must use exactly the bytes the encoder reported, because a caller steps to
        // the next record by this number.
        ASSERT_EQ(ov_lisp_mapping_record_decode(s->data, uint32_t(n), rec), n);
        EXPECT_EQ(rec->ttl, 1440u);
        EXPECT_EQ(rec->instance, r.iid);
        EXPECT_EQ(rec->act_word, 0x1000);
        EXPECT_EQ(rec->map_version, 0x123);
        EXPECT_EQ(rec->eid.family, r.eid.family);
        EXPECT_EQ(rec->eid.prefixlen, r.eid.prefixlen);
        // All 16 bytes are compared for IPv4 too, so the decoder must leave the 12 unused bytes as
        // they are in the encoded prefix.
        EXPECT_EQ(0, memcmp(rec->eid.u.val, r.eid.u.val, 16));
        ASSERT_EQ(rec->locators->count, 2u);
        auto* l = static_cast<ov_lisp_locator*>(rec->locators->head->data);
        // The probed bit is not in the locator that was added. It comes from the encoder's probed
        // argument and has to survive the trip.
        EXPECT_EQ(l->flags, OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE | OV_LISP_LOCATOR_F_PROBED);
        EXPECT_EQ(l->addr.u.prefix4.s_addr, 0xc6336401u) << "198.51.100.1 as a host-order number";
        ov_lisp_record_free(rec);
    }
}

TEST_F(LocsepdLispPacket, DecodedMapRequestGivesItsPartsBack)
{
    LocalRange local;
    local.view.first = Eid4("192.168.0.0", 24);
    local.view.ttl = 1440;
    local.view.flags = OV_LISP_LOCAL_F_IFACE_RLOCS;
    local.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_REACHABLE));
    FakeRouter fr;
    fr.Add({Rloc4("192.0.2.1"), Rloc6("2001:db8::5")});
    ov_lisp_map_request_args a{};
    a.instance = 3;
    a.nonce = 0x1122334455667788ull;
    a.eid = Eid4("10.1.0.0", 24);
    a.flags = OV_LISP_MREQ_WANT_REPLY_RECORD | OV_LISP_MREQ_WANT_PROBE;
    a.local = &local.view;
    a.router = &fr.router;
    int n = ov_lisp_map_request_encode(s, &a);
    ASSERT_GT(n, 0);
    Request req;
    ASSERT_EQ(ov_lisp_map_request_decode(uint32_t(n), s->data, &req.msg), 1);
    EXPECT_EQ(req.msg.flags, OV_LISP_MREQ_F_PROBE | OV_LISP_MREQ_F_REPLY_RECORD);
    EXPECT_EQ(Hex(Bytes(req.msg.nonce, req.msg.nonce + 8)), "1122334455667788");
    EXPECT_EQ(req.msg.src_instance, 3u);
    // The Source-EID of a request is the first prefix of the local range.
    EXPECT_EQ(req.msg.src_eid.u.prefix4.s_addr, local.view.first.u.prefix4.s_addr);
    EXPECT_EQ(req.msg.itr_rlocs4->count, 1u);
    // One interface gave both addresses, and the decoder sorts them into a list per family.
    EXPECT_EQ(req.msg.itr_rlocs6->count, 1u);
    ASSERT_EQ(req.msg.records->count, 1u);
    auto* r = static_cast<ov_lisp_map_request_record*>(req.msg.records->head->data);
    EXPECT_EQ(r->instance, 3u);
    EXPECT_EQ(r->eid.prefixlen, 24);
    EXPECT_EQ(r->eid.u.prefix4.s_addr, a.eid.u.prefix4.s_addr);
    ASSERT_NE(req.msg.reply_record, nullptr);
    EXPECT_EQ(req.msg.reply_record->locators->count, 1u);
    EXPECT_TRUE(Logged("MAP Request LOC Reachability Probe\n"));
    EXPECT_TRUE(Logged("Map Reply Record Present\n"));
}

// For Map-Requests the result is 1 or 0. For mapping records it is the number of bytes used, or
// -1.
struct DecodeRow {
    const char* name;
    std::string hex;
    const char* text; // what is logged, "" for nothing
    int result;
};

TEST_F(LocsepdLispPacket, MapRequestDecoderTexts)
{
    // A Map-Request of one ITR-RLOC and one record, up to and including the nonce. The rows that
    // use it go on from the Source-EID's AFI.
    const std::string head = "10000001" "0102030405060708";
    const DecodeRow rows[] = {
        {"three bytes", "100000", "", 0},
        {"header only", "100000010102030405060708", "MAP Request is short\n", 0},
        {"no record", "100000000102030405060708" "0000", "MAP Request With No Record\n", 0},
        {"no source AFI", "10000001010203040506070800", "MAP Request is short\n", 0},
        {"source AFI 5", (head + "0005" "00010a000001"), "SRC EID not Present\n", 0},
        {"RLOC cut", (head + "0000" "0001c000"), "RLOC AFI malformed\n", 0},
        {"RLOC AFI 0 skipped, no EID record", (head + "0000" "0000"), "Unsupported RLOC AFI 0\n", 0},
        {"EID record cut", (head + "0000" "0001c0000201" "0018" "0001"), "Dst EID AFI malformed\n", 0},
        {"EID mask-len 33", (head + "0000" "0001c0000201" "0021" "00010a000000"), "Dst EID AFI malformed\n",
         0},
        {"A bit", ("18000001" "0102030405060708" "0000" "0001c0000201" "0018" "00010a010000"),
         "Unsupported:UDP Based Authotirative Bit should be zero\n", 1},
        {"SMR", ("11000001" "0102030405060708" "0000" "0001c0000201" "0018" "00010a010000"), "MAP Request SMR\n", 1},
        {"record missing", ("14000001" "0102030405060708" "0000" "0001c0000201" "0018" "00010a010000"),
         "parsing reply record failed\n", 0},
        {"LCAF of type 3", (head + "4003000003000006" "00000007" "0000"), "Unsupported LCAF type 3\n", 0},
        {"LCAF of 8 bytes", (head + "4003000002000006"), "Insufficient data to parse LCAF header (Instance Id)\n",
         0},
        {"LCAF of 11 bytes", (head + "4003000002000006000000"),
         "Insufficient data to parse LCAF header (Instance Id)\n", 0},
        {"LCAF of 6 bytes", (head + "400300000200"), "Insufficient data to parse LCAF header\n", 0},
        {"LCAF without inner AFI", (head + "4003000002000006" "00000007"),
         "Insufficient data to parse Address AFI\n", 0},
        {"IPv6 address cut", (head + "000220010db8"), "Insufficient data to parse Address AFI\n", 0},
        {"good", (head + "0000" "0001c0000201" "0018" "00010a010000"), "", 1},
    };
    for (const auto& r : rows) {
        g_logs.clear();
        Bytes b = FromHex(r.hex);
        Request req;
        // The refusals all return 0, so the logged text is what tells them apart. The A bit is
        // logged and yet the request is still taken.
        EXPECT_EQ(ov_lisp_map_request_decode(uint32_t(b.size()), b.data(), &req.msg), r.result) << r.name;
        if (*r.text) {
            EXPECT_TRUE(Logged(r.text)) << r.name << ": " << LogText();
        } else {
            // A row without a text that is refused must log nothing at all, while an accepted
            // message may leave other lines in the log.
            EXPECT_TRUE(g_logs.empty() || r.result == 1) << r.name << ": " << LogText();
        }
    }
}

TEST_F(LocsepdLispPacket, MappingRecordDecoderTexts)
{
    const std::string rec = "0000000a" "02" "18" "1000" "0000" "00010a020000";
    const DecodeRow rows[] = {
        {"15 bytes", "0000000a0118100000000001c0a800", "Insufficient data to parse record header\n", -1},
        {"EID AFI 0", "0000000a001810000000" "0000" "00000000", "Unsupported AFI 0\n", -1},
        {"EID cut", "0000000a00181000000000020000000000000000", "Insufficient data to parse EID Prefix\n", -1},
        {"mask-len 40", "0000000a002810000000" "00010a020000", "EID mask-len 40 is longer than its address\n", -1},
        {"locator of 5 bytes", (rec + "0132ff0000"), "Insufficient data to parse Locator information\n", -1},
        {"locator of 7 bytes", (rec + "0132ff00000500"), "Insufficient data to parse Locator AFI\n", -1},
        {"locator AFI 3", (rec + "0132ff0000050003c6336401"), "Unsupported Locator AFI 3\n", -1},
        {"second locator AFI 3", (rec + "0132ff0000050001c6336401" "0132ff0000050003c6336401"),
         "Unsupported Locator AFI 3\n", -1},
        {"locator address cut", (rec + "0132ff0000050002c6336401"),
         "Insufficient data to parse Locator address\n", -1},
        {"LCAF type 1", "0000000a00181000000040030000010000060000000700010a020000", "Unsupported LCAF type 1\n", -1},
        {"two locators", (rec + "0132ff0000050001c6336401" "0132ff0000050001c6336402"), "", 40},
        {"three locators", "0000000a" "03" "18" "1000" "0000" "00010a020000" "0132ff0000050001c6336401"
                           "0132ff0000050001c6336402" "0132ff0000050001c6336403", "", 52},
        {"third locator AFI 3", "0000000a" "03" "18" "1000" "0000" "00010a020000" "0132ff0000050001c6336401"
                                "0132ff0000050001c6336402" "0132ff0000050003c6336403", "Unsupported Locator AFI 3\n", -1},
    };
    for (const auto& r : rows) {
        g_logs.clear();
        Bytes b = FromHex(r.hex);
        ov_lisp_record* rec_out = ov_lisp_record_new();
        EXPECT_EQ(ov_lisp_mapping_record_decode(b.data(), uint32_t(b.size()), rec_out), r.result) << r.name;
        if (*r.text) {
            EXPECT_TRUE(Logged(r.text)) << r.name << ": " << LogText();
        }
        // The map server's decoder, with the locators in the caller's
        // room when they fit: the same results, texts and locators, and
        // nothing of the room freed (the sanitizer build would say).
        g_logs.clear();
        ov_lisp_record held;
        list held_list;
        ov_lisp_held_locators room;
        // The record and its list are local variables here, so they are set up by hand before the
        // decoder may add to them. The room is handed over as it is.
        ov_lisp_record_init(&held, &held_list);
        EXPECT_EQ(ov_lisp_mapping_record_decode_held(b.data(), uint32_t(b.size()), &held, &room), r.result) << r.name;
        if (*r.text) {
            EXPECT_TRUE(Logged(r.text)) << r.name << ": " << LogText();
        }
        if (r.result > 0) {
            // A list without a delete function owns nothing: its locators are in the room. When
            // there are more than the room holds, the list has a delete function.
            EXPECT_EQ(held_list.del == nullptr, rec_out->locators->count <= OV_LISP_HELD_LOCATORS) << r.name;
            ASSERT_EQ(held_list.count, rec_out->locators->count) << r.name;
            for (listnode *x = held_list.head, *y = rec_out->locators->head; x && y; x = x->next, y = y->next) {
                EXPECT_EQ(0, memcmp(x->data, y->data, sizeof(ov_lisp_locator))) << r.name;
                if (held_list.del == nullptr) {
                    // The list nodes themselves must lie within the room, not just the locators
                    // they point to.
                    EXPECT_GE(static_cast<void*>(x), static_cast<void*>(&room));
                    EXPECT_LT(static_cast<void*>(x), static_cast<void*>(&room + 1));
                }
            }
        }
        // The clear runs for the refused rows too, so locators read before the error must not
        // remain in the list.
        ov_lisp_record_clear(&held);
        EXPECT_EQ(held_list.count, 0u);
        ov_lisp_record_free(rec_out);
    }
}

// The types without a name here, and the two ends 0 and 15 of the 4-bit type field, must give
// Unknown rather than a null pointer or a read outside a table.
TEST(LocsepdLispPacketNames, TypeNames)
{
    const std::pair<uint8_t, const char*> rows[] = {{1, "Map Request"},  {2, "Map Reply"},
                                                    {3, "Map Register"}, {4, "Map Notify"},
                                                    {8, "Encapsulated Control Message"}, {0, "Unknown"},
                                                    {5, "Unknown"},      {15, "Unknown"}};
    for (auto& r : rows)
        EXPECT_STREQ(ov_lisp_pkt_type_name(r.first), r.second);
}

} // namespace
