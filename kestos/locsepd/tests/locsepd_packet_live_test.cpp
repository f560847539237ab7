// LISP control messages against outside referees: tshark dissects what
// our encoders write (the values built, nothing malformed, the ECM's inner
// checksums good), Python's hmac checks Map-Registers signed here, and our
// decoders read messages Python builds with struct from RFC 6830's layouts.
#include <random>

#include "locsepd_packet_test_support.h"

namespace {

using namespace lisp_packet_test;

// The same path is checked with access() before a test runs it, so a host without Python skips the
// test instead of failing on empty output.
const char* const kPython = "/usr/bin/python3";

std::string Shellout(const std::string& command) { return testsupport::Output(command); }

// The encoders write into the fixture's stream s. Take() moves each finished message out of it,
// and the temporary files that carry messages to the outside programs stay on disk until TearDown.
class LiveLispPackets : public LispPacketTest {
protected:
    // A failed ASSERT leaves the test body at once, but TearDown still runs, so removing the files
    // here also covers tests that stop halfway.
    void TearDown() override
    {
        LispPacketTest::TearDown();
        for (auto& f : files)
            unlink(f.c_str());
    }
    // mkstemp replaces the XXXXXX in t itself and creates the file, so the name is unique to this
    // call. The descriptor is closed because the callers reopen the file by its path. The name is
    // remembered for TearDown even if creation failed.
    std::string TempFile(const char* stem)
    {
        std::string t = std::string("/tmp/") + stem + "XXXXXX";
        int fd = mkstemp(t.data());
        EXPECT_GE(fd, 0);
        if (fd >= 0)
            close(fd);
        files.push_back(t);
        return t;
    }
    // Resetting after the copy matters: without it the next encoder would append to this message,
    // and the next Take() would return both.
    Bytes Take()
    {
        Bytes b = Written(s);
        stream_reset(s);
        return b;
    }
    std::vector<std::string> files;
};

TEST_F(LiveLispPackets, TsharkReadsEveryMessageAsBuiltAndNothingMalformed)
{
    if (access("/usr/bin/tshark", X_OK) != 0)
        GTEST_SKIP() << "tshark is not installed";
    std::vector<Bytes> msgs;
    std::vector<std::string> want; // type, key id, auth length, instance ids, IRC, records
    msgs.push_back(FromHex(kMapRequest1));
    want.push_back("1\t\t\t\t0\t1");

    prefix iface = Rloc4("192.0.2.1");
    LocalRange local;
    local.view.first = Eid4("192.168.0.0", 24);
    local.view.ttl = 1440;
    local.view.count = 3;
    local.view.max_records = 10;
    local.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_REACHABLE));
    local.Add(Loc6("2001:db8::9", OV_LISP_LOCATOR_F_REACHABLE));
    ov_lisp_map_request_args a{};
    a.instance = 7;
    a.nonce = 0x0102030405060708ull;
    a.eid = Eid6("2001:db8:77::", 48);
    a.flags = OV_LISP_MREQ_WANT_REPLY_RECORD;
    a.local = &local.view;
    a.iface_addr = &iface;
    ASSERT_GT(ov_lisp_map_request_encode(s, &a), 0);
    msgs.push_back(Take());
    // The three instance ids are those around the Source-EID, the requested EID and the EID of the
    // attached reply record. The record count stays 1 because it counts requested EIDs, not the
    // reply record.
    want.push_back("1\t\t\t7,7,7\t0\t1");

    msgs.push_back(FromHex(kMapRegisterSha1));
    want.push_back("3\t0x0001\t20\t\t\t2");
    ov_lisp_ms_mr ms = MapServer(true, "Wotz");
    // The encoder starts at pos.current, so it has to be set to the first EID of the range before
    // the first call.
    ov_lisp_map_register_pos pos{};
    pos.current = local.view.first;
    ASSERT_GT(ov_lisp_map_register_encode(s, 7, &local.view, &ms, &pos), 0);
    msgs.push_back(Take());
    // Key ID 2 goes with the 32 bytes of SHA-256. The range holds three prefixes, which gives
    // three records, each with its own instance id 7.
    want.push_back("3\t0x0002\t32\t7,7,7\t\t3");
    msgs.push_back(FromHex(kMapNotifySha1));
    want.push_back("4\t0x0001\t20\t\t\t2");
    msgs.push_back(FromHex(kEcm4));
    // An ECM shows two LISP types in one frame: 8 for the outer header and 1 for the Map-Request
    // inside it.
    want.push_back("8,1\t\t\t\t0\t1");
    msgs.push_back(FromHex(kEcm6));
    want.push_back("8,1\t\t\t\t0\t1");

    std::string pcap = TempFile("lisppcap");
    ASSERT_TRUE(WriteLispPcap(pcap, msgs));
    // Both checksum checks are switched on explicitly, because the malformed filter below can
    // report a wrong inner sum only if tshark verifies it.
    std::string base = "tshark -r " + pcap + " -o ip.check_checksum:TRUE -o udp.check_checksum:TRUE";
    std::vector<std::string> got = Lines(Shellout(
        base + " -T fields -e lisp.type -e lisp.keyid -e lisp.authlen -e lisp.lcaf.iid -e lisp.irc -e lisp.records"));
    // This must be an ASSERT: the loop indexes want by the lines tshark printed, and a surplus
    // line would read past its end.
    ASSERT_EQ(got.size(), msgs.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], want[i]) << "message " << i;
    // Empty output means that no frame matched. A filter that can't match would look the same,
    // which is why the damaged ECM at the end of the test has to give output.
    EXPECT_EQ(Shellout(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'"), "");

    // Addresses of the first two messages where they sit.
    std::vector<std::string> fields = Lines(
        Shellout(base + " -c 2 -T fields -e lisp.mreq.itr_rloc_ipv4 -e lisp.mreq.record.prefix.length "
                        "-e lisp.mapping.eid.masklen -e lisp.loc.locator"));
    ASSERT_EQ(fields.size(), 2u);
    // The first message carries no reply record, so its last two columns are empty. In the second,
    // 48 is the length of the requested EID and 24 that of the local range's first prefix.
    EXPECT_EQ(fields[0], "192.0.2.1\t24\t\t");
    EXPECT_EQ(fields[1], "192.0.2.1\t48\t24\t198.51.100.1,2001:db8::9");

    // The filter does see a bad inner checksum.
    Bytes bad = FromHex(kEcm4);
    // The flipped bit is in the last address byte of the inner Map-Request, so the lengths and the
    // structure stay valid and the inner UDP checksum is what no longer fits.
    bad.back() ^= 1;
    ASSERT_TRUE(WriteLispPcap(pcap, {bad}));
    EXPECT_NE(Shellout(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'"), "");
}

TEST_F(LiveLispPackets, PythonHmacAgreesOnRandomMapRegisters)
{
    if (access(kPython, X_OK) != 0)
        GTEST_SKIP() << kPython << " is not installed";
    // The fixed seed gives the same 200 messages on every run, so a failure can be repeated.
    std::mt19937 rng(150);
    std::string list = TempFile("lispreg");
    FILE* f = std::fopen(list.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 200; i++) {
        bool sha256 = rng() & 1;
        // Key lengths run from 1 to 63 bytes, all below the 64-byte block of both hashes. Longer
        // keys are left to the HMAC vectors.
        std::string key(1 + rng() % 63, '\0');
        for (char& c : key)
            c = char(33 + rng() % 90);
        LocalRange local;
        local.view.first = (rng() & 1) ? Eid4("10.0.0.0", int(8 + rng() % 25)) : Eid6("2001:db8::", int(32 + rng() % 97));
        // The count reaches 40 while max_records reaches 30, so some messages stop before the end
        // of their range. The signature must cover what was really written in those too.
        local.view.count = 1 + rng() % 40;
        local.view.ttl = rng();
        local.view.max_records = uint16_t(1 + rng() % 30);
        local.view.flags = uint8_t(rng() & 0x0f);
        // Zero to three locators are added, so records without a locator are signed as well.
        for (unsigned k = 0, n = rng() % 4; k < n; k++)
            local.Add(Loc4(("198.51.100." + std::to_string(k + 1)).c_str(), uint16_t(rng() & 0x0a)));
        ov_lisp_ms_mr ms = MapServer(sha256, key);
        ov_lisp_map_register_pos pos{};
        pos.current = local.view.first;
        ASSERT_GT(ov_lisp_map_register_encode(s, (rng() & 1) ? rng() : 0, &local.view, &ms, &pos), 0);
        Bytes key_bytes(key.begin(), key.end());
        // Each line holds the hash name, the key and the message. The key is written in hex like
        // the message, so the script can split at whitespace whatever characters the key has.
        std::fprintf(f, "%s %s %s\n", sha256 ? "sha256" : "sha1", Hex(key_bytes).c_str(), Hex(Take()).c_str());
    }
    // The file is closed before Python starts, since lines still in the stdio buffer would be
    // missing from what it reads.
    std::fclose(f);
    // Each message verified from scratch: the length field read from the
    // message, the field zeroed, the digest over every byte.
    std::string script = TempFile("lispchk");
    f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("import hmac, hashlib, sys\n"
               "ok = 0\n"
               "for line in open(sys.argv[1]):\n"
               "    alg, key, msg = line.split()\n"
               "    m = bytearray.fromhex(msg)\n"
               "    n = int.from_bytes(m[14:16], 'big')\n"
               "    got = bytes(m[16:16 + n])\n"
               "    m[16:16 + n] = bytes(n)\n"
               "    want = hmac.new(bytes.fromhex(key), bytes(m), getattr(hashlib, alg)).digest()\n"
               "    kid = int.from_bytes(m[12:14], 'big')\n"
               "    if want == got and kid == (2 if alg == 'sha256' else 1) and n == len(want): ok += 1\n"
               "    else: print('bad', line.strip())\n"
               "print('ok', ok)\n",
               f);
    std::fclose(f);
    // The whole output is compared, so one bad message fails the test and its line, with key and
    // bytes, appears in the failure text.
    EXPECT_EQ(Shellout(std::string(kPython) + " " + script + " " + list), "ok 200\n");
}

TEST_F(LiveLispPackets, OurDecodersReadWhatPythonBuilds)
{
    if (access(kPython, X_OK) != 0)
        GTEST_SKIP() << kPython << " is not installed";
    std::string script = TempFile("lispbld");
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // RFC 6830 6.1.2 and 6.1.6, the Instance-ID LCAF of RFC 8060.
    std::fputs("import struct, socket, hmac, hashlib\n"
               "def a4(s): return struct.pack('>H', 1) + socket.inet_aton(s)\n"
               "def a6(s): return struct.pack('>H', 2) + socket.inet_pton(socket.AF_INET6, s)\n"
               "def iid(i, inner): return struct.pack('>HBBBBHI', 16387, 0, 0, 2, 0, 4 + len(inner), i) + inner\n"
               "def loc(pri, w, flags, addr): return struct.pack('>BBBBH', pri, w, 255, 0, flags) + addr\n"
               "def rec(ttl, locs, mask, eid): return struct.pack('>IBBHH', ttl, len(locs), mask, 0x1000, 5) + eid + b''.join(locs)\n"
               "r = rec(60, [loc(1, 10, 5, a4('198.51.100.7')), loc(2, 20, 1, a6('2001:db8::7'))], 24, iid(9, a4('10.3.0.0')))\n"
               "req = struct.pack('>BBBB', 0x14, 0, 1, 1) + bytes(range(8)) + iid(9, a4('10.3.0.0'))\n"
               "req += a4('192.0.2.1') + a6('2001:db8::1') + struct.pack('>BB', 0, 64) + iid(9, a6('2001:db8:aa::')) + r\n"
               "print(req.hex())\n"
               "reg = bytearray(struct.pack('>BBBB', 0x38, 0, 1, 2) + bytes(8) + struct.pack('>HH', 2, 32) + bytes(32) + r + r)\n"
               "reg[16:48] = hmac.new(b'Wotz', bytes(reg), hashlib.sha256).digest()\n"
               "print(reg.hex())\n",
               f);
    std::fclose(f);
    std::vector<std::string> out = Lines(Shellout(std::string(kPython) + " " + script));
    // The script prints two lines, the Map-Request and then the signed Map-Register.
    ASSERT_EQ(out.size(), 2u);

    Bytes req_bytes = FromHex(out[0]);
    Request req;
    ASSERT_EQ(ov_lisp_map_request_decode(uint32_t(req_bytes.size()), req_bytes.data(), &req.msg), 1)
        << LogText();
    EXPECT_EQ(req.msg.src_instance, 9u);
    EXPECT_EQ(req.msg.src_eid.u.prefix4.s_addr, Eid4("10.3.0.0", 32).u.prefix4.s_addr);
    ASSERT_EQ(req.msg.itr_rlocs4->count, 1u);
    ASSERT_EQ(req.msg.itr_rlocs6->count, 1u);
    auto* r4 = static_cast<ov_lisp_rloc_prefix*>(req.msg.itr_rlocs4->head->data);
    EXPECT_EQ(Hex(Bytes(r4->addr.u.val, r4->addr.u.val + 4)), "c0000201");
    ASSERT_EQ(req.msg.records->count, 1u);
    auto* e = static_cast<ov_lisp_map_request_record*>(req.msg.records->head->data);
    EXPECT_EQ(e->instance, 9u);
    EXPECT_EQ(e->eid.family, AF_INET6);
    EXPECT_EQ(e->eid.prefixlen, 64);
    ASSERT_NE(req.msg.reply_record, nullptr);
    EXPECT_EQ(req.msg.reply_record->ttl, 60u);
    EXPECT_EQ(req.msg.reply_record->map_version, 5);
    EXPECT_EQ(req.msg.reply_record->instance, 9u);
    ASSERT_EQ(req.msg.reply_record->locators->count, 2u);
    // The tail is the second locator Python packed, so this also checks that the list keeps the
    // wire order. Its flag word 1 has just the reachable bit, while the first locator's 5 has the
    // local bit as well.
    auto* l = static_cast<ov_lisp_locator*>(req.msg.reply_record->locators->tail->data);
    EXPECT_EQ(l->priority, 2);
    EXPECT_EQ(l->flags, OV_LISP_LOCATOR_F_REACHABLE);

    Bytes reg = FromHex(out[1]);
    uint8_t key[] = {'W', 'o', 't', 'z'};
    // This is the reverse of the random test above: here Python signs and our check verifies.
    EXPECT_EQ(ov_lisp_auth_check(reg.data(), uint32_t(reg.size()), OV_SHA256, 32, key, 4), OV_LISP_AUTH_OK);
    // The records begin after 16 bytes of fixed header and 32 bytes of SHA-256 data, at offset 48.
    uint32_t at = 48;
    for (int i = 0; i < reg[3]; i++) {
        ov_lisp_record* rec = ov_lisp_record_new();
        // The decoder returns the bytes it used, which is the way to the next record. It is given
        // the remaining length, not that of the whole message.
        int n = ov_lisp_mapping_record_decode(reg.data() + at, uint32_t(reg.size() - at), rec);
        ASSERT_GT(n, 0) << LogText();
        EXPECT_EQ(rec->locators->count, 2u);
        EXPECT_EQ(rec->eid.prefixlen, 24);
        ov_lisp_record_free(rec);
        at += uint32_t(n);
    }
    // Ending exactly at the message's size shows that the two records were neither read short nor
    // read too far.
    EXPECT_EQ(at, reg.size());
}

} // namespace
