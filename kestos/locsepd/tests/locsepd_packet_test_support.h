// What the LISP control-message tests share: hex in and out, EIDs and
// locators from text, local ranges and map servers as the codec reads
// them, a router with interface addresses, the golden messages, and pcap
// files for tshark.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "locsepd_test_support.h"
#include "ov_checksum.h"
#include "testsupport/netlab.h"
#include "ov_gen_router.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_packet.h"

namespace lisp_packet_test {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const Bytes& b)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t c : b) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline Bytes FromHex(const std::string& hex)
{
    Bytes b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return b;
}

inline Bytes Written(const stream* s) { return Bytes(s->data, s->data + s->putp); }

// EIDs in the daemon's record order (IPv4 a host-order number).
inline prefix Eid4(const char* text, int len)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = uint8_t(len);
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    p.u.prefix4.s_addr = ntohl(a.s_addr);
    return p;
}

inline prefix Eid6(const char* text, int len)
{
    prefix p{};
    p.family = AF_INET6;
    p.prefixlen = uint8_t(len);
    inet_pton(AF_INET6, text, &p.u.prefix6);
    return p;
}

// ITR-RLOC addresses as the sockets keep them: network order.
inline prefix Rloc4(const char* text)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = 32;
    inet_pton(AF_INET, text, &p.u.prefix4);
    return p;
}

inline prefix Rloc6(const char* text) { return Eid6(text, 128); }

// Locators as the databases and the map cache keep them (IPv4 a
// host-order number, like an EID).
inline ov_lisp_locator Loc4(const char* text, uint16_t flags)
{
    ov_lisp_locator l{};
    l.priority = 1;
    l.weight = 50;
    l.mpriority = 255;
    l.mweight = 0;
    l.flags = flags;
    l.addr = Eid4(text, 32);
    return l;
}

inline ov_lisp_locator Loc6(const char* text, uint16_t flags)
{
    ov_lisp_locator l = Loc4("0.0.0.0", flags);
    l.addr = Rloc6(text);
    return l;
}

// A list of locators the list owns.
struct List {
    List() { list = list_create(); }
    ~List()
    {
        list_destroy(list); // no delete callback: the nodes only
        for (auto* l : owned)
            delete l;
    }
    void Add(const ov_lisp_locator& l)
    {
        owned.push_back(new ov_lisp_locator(l));
        listnode_append(list, owned.back());
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    struct list* list;
    std::vector<ov_lisp_locator*> owned;
};

struct LocalRange {
    LocalRange() { view.locators = locs.list; }
    void Add(const ov_lisp_locator& l) { locs.Add(l); }
    List locs;
    ov_lisp_local_view view{};
};

inline ov_lisp_ms_mr MapServer(bool sha256, const std::string& key)
{
    ov_lisp_ms_mr m{};
    m.flags = OV_LISP_MS_MR_F_EXTERNAL | (sha256 ? OV_LISP_MS_MR_F_SHA256 : 0);
    m.key_len = uint8_t(key.size());
    memcpy(m.key, key.data(), key.size());
    return m;
}

// A router whose interfaces carry the given addresses.
struct FakeRouter {
    FakeRouter()
    {
        gen.ifaces = list_create();
        router.gen = &gen;
    }
    ~FakeRouter()
    {
        for (auto& i : ifaces) {
            list_destroy(i->ifp.connected);
        }
        list_destroy(gen.ifaces);
    }
    void Add(std::initializer_list<prefix> addrs)
    {
        ifaces.push_back(std::make_unique<Iface>());
        Iface& i = *ifaces.back();
        i.gen.ifp = &i.ifp;
        i.ifp.connected = list_create();
        for (const prefix& a : addrs) {
            i.addrs.push_back(std::make_unique<prefix>(a));
            i.conns.push_back(std::make_unique<connected>());
            i.conns.back()->address = i.addrs.back().get();
            listnode_append(i.ifp.connected, i.conns.back().get());
        }
        listnode_append(gen.ifaces, &i.gen);
    }
    struct Iface {
        ov_gen_iface gen{};
        interface ifp{};
        std::vector<std::unique_ptr<prefix>> addrs;
        std::vector<std::unique_ptr<connected>> conns;
    };
    ov_gen_router gen{};
    ov_lisp_router router{};
    std::vector<std::unique_ptr<Iface>> ifaces;
};

// A packet stream for the encoders and the daemon's log texts recorded.
class LispPacketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locsepd_test::g_logs.clear();
        ov_lisp_set_log_hook(locsepd_test::RecordLog);
        s = stream_create(1500);
        ASSERT_NE(s, nullptr);
    }
    void TearDown() override
    {
        stream_destroy(s);
        ov_lisp_set_log_hook(nullptr);
    }
    stream* s = nullptr;
};

// A decoded Map-Request, freed with the test.
struct Request {
    Request() { ov_lisp_map_request_msg_init(&msg); }
    ~Request() { ov_lisp_map_request_msg_clear(&msg); }
    ov_lisp_map_request_msg msg;
};

inline std::string Hmac(int which, const Bytes& key, const std::string& text)
{
    uint8_t d[OV_USHA_MAX_HASH_SIZE];
    if (hmac_compute(which, reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), key.data(),
                     int(key.size()), d) != OV_SHA_SUCCESS)
        return "failed";
    return Hex(Bytes(d, d + usha_hash_size(which)));
}

// The same HMAC from a key whose pads were hashed once.
inline std::string PreparedHmac(int which, const Bytes& key, const std::string& text)
{
    hmac_key k;
    uint8_t d[OV_USHA_MAX_HASH_SIZE];
    if (hmac_key_prepare(&k, which, key.data(), int(key.size())) != OV_SHA_SUCCESS ||
        hmac_key_compute(&k, reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), d) != OV_SHA_SUCCESS)
        return "failed";
    return Hex(Bytes(d, d + usha_hash_size(which)));
}

// And through the thread's last-key pads the daemon signs and checks with.
inline std::string LastKeyHmac(int which, const Bytes& key, const std::string& text)
{
    uint8_t d[OV_USHA_MAX_HASH_SIZE];
    if (key.size() > 255 || ov_lisp_hmac(which, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                                         key.data(), uint8_t(key.size()), d) != OV_SHA_SUCCESS)
        return "failed";
    return Hex(Bytes(d, d + usha_hash_size(which)));
}

// Runs the body once on the processor's SHA instructions (where it has
// them) and once on the portable rounds; the setting is put back after.
template <typename Body> void OnBothRounds(Body body)
{
    const int was = ov_sha_hardware_rounds(-1);
    for (int on : {1, 0}) {
        ov_sha_hardware_rounds(on);
        SCOPED_TRACE(on && ov_sha_hardware_rounds(-1) ? "SHA instructions" : "portable rounds");
        body();
    }
    ov_sha_hardware_rounds(was);
}

inline std::string LogText()
{
    std::lock_guard<std::mutex> hold(locsepd_test::g_logs_lock);
    std::string out;
    for (auto& l : locsepd_test::g_logs)
        out += std::to_string(l.first) + ":" + l.second;
    return out;
}

// ---- golden messages (their digests and checksums computed outside, by
// Python's hmac and a plain RFC 1071 sum) --------------------------------------------

// Map-Request: no local range, EID 10.1.0.0/24, the interface 192.0.2.1.
inline const char* const kMapRequest1 = "10000001010203040506070800000001c0000201001800010a010000";
// Map-Register: P, M, two records of 10.2.0.0/24 and 10.2.1.0/24 (TTL 10,
// locator 198.51.100.1 with L and R), key "Wotz".
inline const char* const kMapRegisterSha1 =
    "380001020000000000000000000100141c2e84d058514fe437a95df2c5b24ebf25503d370000000a01181000000000010a0200000132ff"
    "0000050001c63364010000000a01181000000000010a0201000132ff0000050001c6336401";
inline const char* const kMapRegisterSha256 =
    "38000102000000000000000000020020eb231c710b14ecd7376b0895bd72ece49117e4861eceeaacd5c3603508de565e0000000a0118"
    "1000000000010a0200000132ff0000050001c63364010000000a01181000000000010a0201000132ff0000050001c6336401";
inline const char* const kMapNotifySha1 =
    "40000002000000000000000000010014235dffac6227fa87bae03361090b433ed42ee9e80000000a01181000000000010a0200000132ff"
    "0000050001c63364010000000a01181000000000010a0201000132ff0000050001c6336401";
// ECMs around kMapRequest1: 192.168.0.0 -> 10.1.0.0 and 2001:db8::1 -> 2001:db8:1::.
inline const char* const kEcm4 = "8000000045c00038000000002011cf4cc0a800000a01000010f610f6002426df10000001010203040506070800"
                                 "000001c0000201001800010a010000";
inline const char* const kEcm6 = "80000000600000000024112020010db800000000000000000000000120010db8000100000000000000000000"
                                 "10f610f60024961410000001010203040506070800000001c0000201001800010a010000";

} // namespace lisp_packet_test

namespace lisp_packet_test {

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

// LISP messages as UDP 4342 -> 4342 datagrams between 192.0.2.1 and
// 192.0.2.2 in Ethernet frames of a pcap file.
inline bool WriteLispPcap(const std::string& path, const std::vector<Bytes>& messages)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t head[6] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 1};
    std::fwrite(head, 4, 6, f);
    uint32_t t = 1;
    for (const Bytes& m : messages) {
        Bytes fr(14 + 28);
        const uint8_t eth[14] = {0x02, 0, 0, 0, 0, 2, 0x02, 0, 0, 0, 0, 1, 0x08, 0x00};
        memcpy(fr.data(), eth, 14);
        uint8_t* ip = fr.data() + 14;
        ip[0] = 0x45;
        uint16_t total = uint16_t(28 + m.size());
        ip[2] = uint8_t(total >> 8);
        ip[3] = uint8_t(total);
        ip[8] = 64;
        ip[9] = 17;
        const uint8_t addrs[8] = {192, 0, 2, 1, 192, 0, 2, 2};
        memcpy(ip + 12, addrs, 8);
        uint16_t sum = in_checksum(ip, 20);
        ip[10] = uint8_t(sum >> 8);
        ip[11] = uint8_t(sum);
        uint8_t* udp = ip + 20;
        udp[0] = udp[2] = 0x10;
        udp[1] = udp[3] = 0xf6;
        uint16_t ulen = uint16_t(8 + m.size());
        udp[4] = uint8_t(ulen >> 8);
        udp[5] = uint8_t(ulen);
        fr.insert(fr.end(), m.begin(), m.end());
        const uint32_t rec[4] = {t++, 0, uint32_t(fr.size()), uint32_t(fr.size())};
        std::fwrite(rec, 4, 4, f);
        std::fwrite(fr.data(), 1, fr.size(), f);
    }
    std::fclose(f);
    return true;
}

} // namespace lisp_packet_test
