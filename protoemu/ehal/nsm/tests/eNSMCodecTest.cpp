/*
 * Pins the bytes of the NSM messages and what is read back from them, then checks the interface
 * object that is filled from a link message. Bodies are built by hand with Put16, Put32 and
 * LinkFixed, so that encoder and decoder are not only tested against each other. The codec calls
 * take a cursor and the remaining size by reference: success moves both and returns the byte
 * count, while a refusal returns -1 and, where checked, leaves both alone. Link bodies are 148
 * fixed bytes followed by TLVs, whose length field counts its own 4-byte head. A decoded system
 * name points into the input, which therefore has to stay alive.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eNSMCodec.h"
#include "eNSMInterface.h"
#include "nsmSampleLink.h"
#include "nsmTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

using nsmcodectest::Hex;

// Writes the high byte first and drops anything above 16 bits: 0x000C becomes 00 0C.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// The high half goes first, so the whole word is in network order: 0x01020304 becomes 01 02 03 04.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// The 148 fixed bytes of a link body.
Bytes LinkFixed(uint32_t systemIndex, uint32_t index, const char* name)
{
    // The sum is 4 + 4 + 132 + 4 + 4 = 148. TLVs are appended behind this by the tests.
    Bytes b;
    Put32(b, systemIndex);
    Put32(b, index);
    // Zeroed first because only the characters of the name are copied, without their terminator.
    // The name may be 132 bytes at most; nothing here checks it.
    char field[132] = {};
    std::memcpy(field, name, std::strlen(name));
    b.insert(b.end(), field, field + 132);
    Put32(b, 0xAAAA0001);
    Put32(b, 0xBBBB0002);
    return b;
}

// Runs the decoder on local copies of cursor and size, and hands back the size left if asked. The
// body is taken by reference because the link may keep a pointer into it, so a caller that reads
// the system name afterwards must still hold the body.
int DecodeLink(const Bytes& body, nsm_msg_link& link, uint16_t* leftOut = nullptr)
{
    const uint8_t* cursor = body.data();
    uint16_t left = static_cast<uint16_t>(body.size());
    const int n = ov_nsm_decode_link(cursor, left, link);
    if (leftOut) *leftOut = left;
    return n;
}

}  // namespace

TEST(NSMCodec, HeaderGolden)
{
    uint8_t buffer[8];
    uint8_t* cursor = buffer;
    uint16_t size = 8;
    // The length of 12 is written as given and is not worked out from the 8 bytes encoded. On the
    // wire it is 00 0C.
    EXPECT_EQ(ov_nsm_encode_header(cursor, size, nsm_msg_hdr{3, 58, 12, 0}), 8);
    EXPECT_EQ(Hex(buffer, 8), "03 3A 00 0C 00 00 00 00");
    EXPECT_EQ(cursor, buffer + 8);
    EXPECT_EQ(size, 0);
    // No room is left after the first header, so a second one is refused.
    EXPECT_EQ(ov_nsm_encode_header(cursor, size, nsm_msg_hdr{}), -1);

    const uint8_t* in = buffer;
    uint16_t left = 8;
    nsm_msg_hdr h{};
    EXPECT_EQ(ov_nsm_decode_header(in, left, h), 8);
    EXPECT_EQ(h.port, 3);
    EXPECT_EQ(h.type, 58);
    EXPECT_EQ(h.length, 12);
    EXPECT_EQ(h.message_id, 0u);
    in = buffer;
    left = 7;
    // One byte short of a header: neither the cursor nor the size may move, so the caller can wait
    // for more bytes and try again.
    EXPECT_EQ(ov_nsm_decode_header(in, left, h), -1);
    EXPECT_EQ(in, buffer);
    EXPECT_EQ(left, 7);

    nsm_msg_hdr raw{};
    // The struct has the layout of the wire, so the bytes can be copied straight in; only the
    // length then needs turning to host order. Turning it back must give the same eight bytes.
    std::memcpy(&raw, buffer, 8);
    ov_nsm_header_length_to_host(&raw);
    EXPECT_EQ(raw.length, 12);
    ov_nsm_header_length_to_net(&raw);
    EXPECT_EQ(std::memcmp(&raw, buffer, 8), 0);
    // A null header is accepted and does nothing.
    ov_nsm_header_length_to_host(nullptr);
}

TEST(NSMCodec, ServiceRequestAndReply)
{
    uint8_t buffer[16];
    uint8_t* cursor = buffer;
    uint16_t size = sizeof buffer;
    nsm_msg_service request{};
    request.version = kNsmServiceVersion;
    request.protocol_id = kNsmProtocolOSPF;
    request.client_id = 7;
    // Bits in three of the four bytes, so a wrong byte order would show: the word goes out as 00
    // 08 80 83.
    request.bits = 0x88083;
    EXPECT_EQ(ov_nsm_encode_service(cursor, size, request), 16);
    EXPECT_EQ(Hex(buffer, 16), "00 01 00 00 00 00 00 04 00 00 00 07 00 08 80 83");

    Bytes reply(buffer, buffer + 16);
    nsm_msg_service decoded{};
    const uint8_t* in = reply.data();
    uint16_t left = static_cast<uint16_t>(reply.size());
    EXPECT_EQ(ov_nsm_decode_service(in, left, decoded), 16);
    EXPECT_EQ(decoded.client_id, 7u);
    EXPECT_EQ(decoded.bits, 0x88083u);

    // Two TLVs behind the fixed 16 bytes: one of length 8 with a 4-byte value, one of length 4
    // with no value at all. The reply is then 16 + 8 + 4 = 28 bytes, and all of them must be
    // consumed.
    Put16(reply, 1);
    Put16(reply, 8);
    Put32(reply, 0x01020304);
    Put16(reply, 2);
    Put16(reply, 4);
    in = reply.data();
    left = static_cast<uint16_t>(reply.size());
    EXPECT_EQ(ov_nsm_decode_service(in, left, decoded), 28);
    EXPECT_EQ(left, 0);

    // A TLV shorter than its head or running past the body is refused.
    for (unsigned badLength : {3u, 9u}) {
        // Eight bytes follow the fixed part. A length of 3 would not even cover the TLV's own
        // head, and 9 reaches one byte past the end.
        Bytes bad(buffer, buffer + 16);
        Put16(bad, 1);
        Put16(bad, badLength);
        Put32(bad, 0);
        in = bad.data();
        left = static_cast<uint16_t>(bad.size());
        EXPECT_EQ(ov_nsm_decode_service(in, left, decoded), -1) << badLength;
        EXPECT_EQ(in, bad.data());
    }
    // A single byte behind the fixed part is not padding to be ignored: it is the start of a TLV
    // head that is not complete.
    Bytes shortHead(buffer, buffer + 16);
    shortHead.push_back(0);
    in = shortHead.data();
    left = 17;
    EXPECT_EQ(ov_nsm_decode_service(in, left, decoded), -1);
}

TEST(NSMCodec, LinkPresenceWords)
{
    Bytes body = LinkFixed(11, 3, "eth1");
    Put16(body, 3);
    Put16(body, 8);
    Put32(body, 42);
    Put16(body, 12);
    // The name field may be shorter than the 20 bytes the encoder sends. Reading stops at the
    // zero, so the x behind it is not part of the name.
    Put16(body, 4 + 8);
    const char name[8] = {'g', 'e', '-', '0', '/', '1', 0, 'x'};
    body.insert(body.end(), name, name + 8);
    nsm_msg_link link{};
    EXPECT_EQ(DecodeLink(body, link), static_cast<int>(body.size()));
    // A TLV of type t sets bit t of the presence word: types 3 and 12 give 0x8 + 0x1000 = 0x1008.
    EXPECT_EQ(link.presence, 0x1008u);
    EXPECT_EQ(link.value3, 42u);
    EXPECT_EQ(ov_nsm_link_system_name(link), "ge-0/1");
    EXPECT_EQ(link.system_ifindex, 11u);
    EXPECT_EQ(link.id, 3u);
    EXPECT_EQ(ov_nsm_interface_name(link.name), "eth1");
    EXPECT_EQ(link.attr1, 0xAAAA0001u);

    Bytes pairs = LinkFixed(1, 2, "eth2");
    Put16(pairs, 13);
    // Four bytes of head, one byte of count and two pairs of 4 bytes each make 13.
    Put16(pairs, 4 + 1 + 8);
    pairs.push_back(2);
    for (unsigned v : {100u, 200u, 300u, 400u}) Put16(pairs, v);
    // Decoded into the record of the message before, it keeps nothing of
    // that one.
    nsm_msg_link& tagged = link;
    EXPECT_EQ(DecodeLink(pairs, tagged), static_cast<int>(pairs.size()));
    // Tag pairs have no presence bit; whether there are any is told by pair_count alone.
    EXPECT_EQ(tagged.presence, 0u);
    EXPECT_EQ(tagged.value3, 0u);
    EXPECT_EQ(ov_nsm_link_system_name(tagged), "");
    ASSERT_EQ(tagged.pair_count, 2);
    EXPECT_EQ(tagged.pairs[1].first, 300);
    EXPECT_EQ(tagged.pairs[1].second, 400);
}

TEST(NSMCodec, UnknownLinkTlvIsSkipped)
{
    Bytes body = LinkFixed(1, 2, "eth0");
    // Type 20 is not one the decoder knows. Its length of 10 is what lets the reader step over the
    // six value bytes and find the next TLV.
    Put16(body, 20);
    Put16(body, 10);
    for (int i = 0; i < 6; ++i) body.push_back(0xEE);
    Put16(body, 1);
    Put16(body, 8);
    Put32(body, 5);
    nsm_msg_link link{};
    EXPECT_EQ(DecodeLink(body, link), static_cast<int>(body.size()));
    // Only type 1 leaves a bit, 1 << 1; the skipped TLV leaves no trace in the record.
    EXPECT_EQ(link.presence, 0x2u);
    EXPECT_EQ(link.flags, 5u);
}

TEST(NSMCodec, LinkTlvsThatDoNotFitAreRefused)
{
    struct Case {
        const char* what;
        Bytes tlv;
    };
    Bytes longAddress, manyPairs, pastBody, shortValue, tinyLength, headOnly;
    // Well formed in itself, as 4 + 6 + 21 bytes are both announced and present. It is refused
    // because 21 address bytes do not fit the 20 of the record.
    Put16(longAddress, 8);
    Put16(longAddress, 4 + 6 + 21);
    Put16(longAddress, 1);
    Put32(longAddress, 21);
    longAddress.insert(longAddress.end(), 21, 0x11);
    // Seven pairs with all their 28 bytes present, one pair more than the record can hold.
    Put16(manyPairs, 13);
    Put16(manyPairs, 4 + 1 + 28);
    manyPairs.push_back(7);
    manyPairs.insert(manyPairs.end(), 28, 0);
    // The length of 40 promises 36 value bytes, but only ten follow.
    Put16(pastBody, 12);
    Put16(pastBody, 40);
    pastBody.insert(pastBody.end(), 10, 'a');
    // The length agrees with the two bytes present, yet the field of this type needs four.
    Put16(shortValue, 3);
    Put16(shortValue, 6);
    Put16(shortValue, 1);
    Put16(tinyLength, 1);
    Put16(tinyLength, 2);
    headOnly = {0x00, 0x01};
    const Case cases[] = {{"address over 20 bytes", longAddress}, {"seven pairs", manyPairs},
                          {"value past the body", pastBody},     {"value shorter than its field", shortValue},
                          {"length below 4", tinyLength},       {"half a TLV head", headOnly}};
    for (const Case& c : cases) {
        Bytes body = LinkFixed(1, 2, "eth0");
        body.insert(body.end(), c.tlv.begin(), c.tlv.end());
        nsm_msg_link link{};
        // The 99 and the name are marks: if the decoder wrote into the record before it had
        // checked the TLVs, they would be gone after the refusal.
        link.id = 99;
        ov_nsm_link_set_system_name(link, "kept");
        uint16_t left = 0;
        EXPECT_EQ(DecodeLink(body, link, &left), -1) << c.what;
        EXPECT_EQ(left, body.size()) << c.what;
        // A refused message leaves the caller's record as it was.
        EXPECT_EQ(link.id, 99u) << c.what;
        EXPECT_EQ(ov_nsm_link_system_name(link), "kept") << c.what;
    }
    Bytes fixedOnly = LinkFixed(1, 2, "eth0");
    // With 147 bytes the fixed part itself is incomplete, so the message fails before any TLV is
    // looked at.
    fixedOnly.pop_back();
    nsm_msg_link link{};
    EXPECT_EQ(DecodeLink(fixedOnly, link), -1);
}

// A TLV given twice is read twice, in order; what no TLV sets reads as in
// a fresh record, whatever the record held before.
TEST(NSMCodec, LinkTlvGivenTwiceIsReadTwice)
{
    Bytes body = LinkFixed(1, 2, "eth0");
    Put16(body, 8);  // hardware: six bytes, then two
    Put16(body, 4 + 6 + 6);
    Put16(body, 1);
    Put32(body, 6);
    for (uint8_t b : {0x10, 0x11, 0x12, 0x13, 0x14, 0x15}) body.push_back(b);
    Put16(body, 8);
    Put16(body, 4 + 6 + 2);
    Put16(body, 7);
    Put32(body, 2);
    body.push_back(0xA0);
    body.push_back(0xA1);
    Put16(body, 13);  // tag pairs: three, then one
    Put16(body, 4 + 1 + 12);
    body.push_back(3);
    for (unsigned v : {1, 2, 3, 4, 5, 6}) Put16(body, v);
    Put16(body, 13);
    Put16(body, 4 + 1 + 4);
    body.push_back(1);
    Put16(body, 7);
    Put16(body, 8);
    nsm_msg_link link{};
    // The record starts with old values that no TLV of this message sets. All of them have to read
    // as zero or empty afterwards.
    link.value2 = 77;
    link.value3 = 78;
    ov_nsm_link_set_system_name(link, "old");
    link.hw_addr[10] = 0xEE;
    ASSERT_EQ(DecodeLink(body, link), static_cast<int>(body.size()));
    EXPECT_EQ(link.presence, static_cast<uint32_t>(kNsmLinkHardware));
    EXPECT_EQ(link.hw_type, 7);
    EXPECT_EQ(link.hw_len, 2u);
    // The second address covers only its own two bytes, so bytes 2 to 5 still come from the first
    // TLV. The old 0xEE at index 10 is gone, because the record is cleared once per message and
    // not once per TLV.
    const uint8_t address[kNsmMaxHardwareAddress] = {0xA0, 0xA1, 0x12, 0x13, 0x14, 0x15};
    EXPECT_EQ(std::memcmp(link.hw_addr, address, sizeof address), 0);
    EXPECT_EQ(link.pair_count, 1);
    EXPECT_EQ(link.pairs[0].first, 7);
    EXPECT_EQ(link.pairs[0].second, 8);
    // The same holds for the pairs: the count drops to 1, but slots 1 and 2 keep (3, 4) and (5, 6)
    // from the first TLV. Readers must go by pair_count.
    EXPECT_EQ(link.pairs[1].first, 3);
    EXPECT_EQ(link.pairs[2].second, 6);
    EXPECT_EQ(link.pairs[3].first, 0);
    EXPECT_EQ(link.value2, 0u);
    EXPECT_EQ(link.value3, 0u);
    EXPECT_EQ(ov_nsm_link_system_name(link), "");
}

TEST(NSMCodec, LinkEncodeGolden)
{
    nsm_msg_link link{};
    link.system_ifindex = 1;
    link.id = 2;
    ov_nsm_set_interface_name(link.name, "eth0");
    link.attr1 = 0xAAAA0001;
    link.attr2 = 0xBBBB0002;
    // The presence word picks the TLVs to write, and they go out in rising type order: 2, 8, 12.
    link.presence = kNsmLinkValue2 | kNsmLinkHardware | kNsmLinkSystemName;
    link.value2 = 1000000;
    link.hw_type = 1;
    link.hw_len = 3;
    link.hw_addr[0] = 0xA0;
    link.hw_addr[1] = 0xA1;
    link.hw_addr[2] = 0xA2;
    // Longer than its 20-byte field: cut.
    ov_nsm_link_set_system_name(link, "a-system-name-of-25-bytes");
    Bytes expected = LinkFixed(1, 2, "eth0");
    Put16(expected, 2);
    Put16(expected, 8);
    Put32(expected, 1000000);
    Put16(expected, 8);
    // The 6 is the 2-byte hardware type plus the 4-byte address length; the 3 is hw_len. Only the
    // address bytes in use are sent, not all 20.
    Put16(expected, 4 + 6 + 3);
    Put16(expected, 1);
    Put32(expected, 3);
    for (uint8_t b : {0xA0, 0xA1, 0xA2}) expected.push_back(b);
    Put16(expected, 12);
    Put16(expected, 24);
    // The first 20 of the 25 characters remain, "a-system-name-of-25-". They fill the field, so no
    // zero ends the name on the wire.
    const std::string cut = ov_nsm_link_system_name(link).substr(0, 20);
    expected.insert(expected.end(), cut.begin(), cut.end());
    // Exactly the room it needs, then one byte less.
    Bytes buffer(expected.size());
    uint8_t* cursor = buffer.data();
    uint16_t size = static_cast<uint16_t>(buffer.size());
    EXPECT_EQ(ov_nsm_encode_link(cursor, size, link), static_cast<int>(expected.size()));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer, expected);
    cursor = buffer.data();
    size = static_cast<uint16_t>(buffer.size() - 1);
    // The lack of one byte shows only at the last TLV, but the cursor must still be at the start.
    EXPECT_EQ(ov_nsm_encode_link(cursor, size, link), -1);
    EXPECT_EQ(cursor, buffer.data());
}

TEST(NSMCodec, LinkRoundTrip)
{
    nsm_msg_link link{};
    link.system_ifindex = 9;
    link.id = 4;
    ov_nsm_set_interface_name(link.name, "eth4");
    // All five bits that have a TLV are set, so the size below covers each of them once.
    link.presence = kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName;
    link.flags = 1;
    link.value2 = 2;
    link.value3 = 3;
    link.hw_type = 1;
    link.hw_len = 6;
    const uint8_t mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(link.hw_addr, mac, 6);
    ov_nsm_link_set_system_name(link, "port-4");
    uint8_t buffer[400];
    uint8_t* cursor = buffer;
    uint16_t size = sizeof buffer;
    const int n = ov_nsm_encode_link(cursor, size, link);
    // The address TLV is 4 + (2 + 4 + 6) = 16 bytes and the name TLV 4 + 20 = 24, which makes 212
    // in all.
    EXPECT_EQ(n, 148 + 8 + 8 + 8 + (4 + 12) + (4 + 20));
    // The name fills its 20 bytes with zeros; a link without one sends 20 zeros.
    const std::string name("port-4\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer) + n - 20, 20), name);
    {
        // The copy keeps the system name bit in its presence word, so the TLV is still written
        // although there is no text behind it.
        nsm_msg_link unnamed = link;
        unnamed.opaque = nullptr;
        unnamed.opaque_len = 0;
        uint8_t other[400];
        // A fill other than zero proves that the encoder writes the 20 zeros itself.
        std::memset(other, 0xEE, sizeof other);
        uint8_t* at = other;
        uint16_t room = sizeof other;
        ASSERT_EQ(ov_nsm_encode_link(at, room, unnamed), n);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(other) + n - 20, 20), std::string(20, '\0'));
        EXPECT_EQ(other[n], 0xEE) << "nothing past the message";
    }
    // The decoded system name points into the bytes decoded: they outlive it.
    const Bytes wire(buffer, buffer + n);
    nsm_msg_link back{};
    EXPECT_EQ(DecodeLink(wire, back), n);
    EXPECT_EQ(back.presence, link.presence);
    EXPECT_EQ(ov_nsm_link_system_name(back), "port-4");
    EXPECT_EQ(back.hw_len, 6u);
    EXPECT_EQ(std::memcmp(back.hw_addr, mac, 6), 0);
    EXPECT_EQ(back.value3, 3u);

    cursor = buffer;
    // 150 bytes hold the fixed part but not the first TLV, so the refusal comes in the middle of
    // the message. The size must still read 150.
    size = 150;
    EXPECT_EQ(ov_nsm_encode_link(cursor, size, link), -1);
    EXPECT_EQ(size, 150);

    uint8_t tlv[4];
    cursor = tlv;
    size = 4;
    // The caller passes the length of the value, 20, and the function adds the head: 24 goes out
    // as 00 18. This is where the rule that lengths include the head is applied.
    EXPECT_EQ(ov_nsm_encode_tlv_header(cursor, size, 12, 20), 4);
    EXPECT_EQ(Hex(tlv, 4), "00 0C 00 18");
    EXPECT_EQ(ov_nsm_encode_tlv_header(cursor, size, 12, 20), -1);
}

namespace {

// A link the library sends, the bytes it goes out as behind the 148 fixed
// bytes, and what the library reads back from them.
struct LinkGolden {
    const char* what;
    bool server;  // written as the server writes it (tag pairs behind)
    nsm_msg_link link;
    const char* tlvs;
    // Where a cut of the message is still a whole message, with the
    // presence word read there: "length:presence" each.
    const char* wholeAt;
};

// Sets the fixed part and the presence word only. The caller has to fill in the value for each bit
// it sets, else zeros are sent.
nsm_msg_link GoldenLink(uint32_t systemIndex, uint32_t index, const char* name, uint32_t presence)
{
    nsm_msg_link link{};
    link.system_ifindex = systemIndex;
    link.id = index;
    ov_nsm_set_interface_name(link.name, name);
    link.attr1 = 0xAAAA0001;
    link.attr2 = 0xBBBB0002;
    link.presence = presence;
    return link;
}

std::vector<LinkGolden> LinkGoldens()
{
    // As long as the field itself, so there is no byte left for a terminating zero.
    static const std::string longName(kNsmInterfaceNameSize, 'n');
    std::vector<LinkGolden> goldens;
    {
        // The sample link of the codec measurements.
        const nsm_msg_link link = nsmsample::SampleLink();
        // The last string follows from the TLV sizes: 148 + 8 = 156 with bit 1 set, then 164, 172,
        // 188 and 212, where the presence word has grown to 110E.
        goldens.push_back({"library's TLVs", false, link,
                           "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 "
                           "00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 "
                           "00 06 10 11 12 13 14 15 00 0C 00 18 65 74 68 31 "
                           "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                           "148:0 156:2 164:6 172:E 188:10E 212:110E"});
    }
    {
        // No TLV; what the record holds for them is not written.
        nsm_msg_link link = GoldenLink(0xFFFFFFFF, 0x01020304, "x", 0);
        link.flags = 9;
        link.hw_len = 6;
        link.pair_count = 2;
        goldens.push_back({"no TLV", false, link, "", "148:0"});
    }
    {
        // Every TLV, the tag pairs as well (the server's form), six of them.
        nsm_msg_link link =
            GoldenLink(0x80000001, 65535, "ge-0/0/1.100",
                       kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName);
        link.flags = 0x1003;
        link.value2 = 0xDEADBEEF;
        link.value3 = 0x7FFFFFFF;
        link.hw_type = 0x0306;
        link.hw_len = 8;
        for (int i = 0; i < 8; ++i) link.hw_addr[i] = static_cast<uint8_t>(0xF0 + i);
        // Six pairs make a TLV of 4 + 1 + 24 = 29 bytes, written as 00 1D. It ends at 214 + 29 =
        // 243, and the presence word there is still 110E, as pairs have no bit.
        link.pair_count = kNsmMaxTagPairs;
        for (int i = 0; i < kNsmMaxTagPairs; ++i) {
            // All twelve values differ, so swapped halves or mixed-up pairs would show. The first
            // pair is 01 01 FF 00, the last 06 01 FF 05.
            link.pairs[i].first = static_cast<uint16_t>(0x100 * (i + 1) + 1);
            link.pairs[i].second = static_cast<uint16_t>(0xFF00 + i);
        }
        ov_nsm_link_set_system_name(link, "sys");
        goldens.push_back({"every TLV", true, link,
                           "00 01 00 08 00 00 10 03 00 02 00 08 DE AD BE EF "
                           "00 03 00 08 7F FF FF FF 00 08 00 12 03 06 00 00 "
                           "00 08 F0 F1 F2 F3 F4 F5 F6 F7 00 0C 00 18 73 79 "
                           "73 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                           "00 00 00 0D 00 1D 06 01 01 FF 00 02 01 FF 01 03 "
                           "01 FF 02 04 01 FF 03 05 01 FF 04 06 01 FF 05",
                           "148:0 156:2 164:6 172:E 190:10E 214:110E 243:110E"});
    }
    {
        // The longest of each: a name filling its 132 bytes, 20 address
        // bytes, a system name past its 20.
        nsm_msg_link link = GoldenLink(1, 2, longName.c_str(), kNsmLinkHardware | kNsmLinkSystemName);
        link.hw_type = 1;
        link.hw_len = kNsmMaxHardwareAddress;
        for (int i = 0; i < kNsmMaxHardwareAddress; ++i) link.hw_addr[i] = static_cast<uint8_t>(i + 1);
        // The name is cut to "a-system-name-longer", and its TLV stays at 24 bytes. With 30 for
        // the address TLV the message ends at 148 + 30 + 24 = 202.
        ov_nsm_link_set_system_name(link, "a-system-name-longer-than-twenty");
        goldens.push_back({"longest names", false, link,
                           "00 08 00 1E 00 01 00 00 00 14 01 02 03 04 05 06 "
                           "07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 00 0C "
                           "00 18 61 2D 73 79 73 74 65 6D 2D 6E 61 6D 65 2D "
                           "6C 6F 6E 67 65 72",
                           "148:0 178:100 202:1100"});
    }
    return goldens;
}

std::string ToHex(const Bytes& b)
{
    return Hex(b.data(), b.size());
}

// The record's bytes up to the end of its pairs: every one a decode writes.
std::string RecordBytes(const nsm_msg_link& link)
{
    // Comparing raw bytes also catches a field that a decode forgot to reset and that no assertion
    // names. Both records must come from the same input buffer, since a pointer in this range
    // would differ otherwise.
    const std::size_t n = offsetof(nsm_msg_link, pairs) + sizeof link.pairs;
    return std::string(reinterpret_cast<const char*>(&link), n);
}

}  // namespace

TEST(NSMCodec, LinkGoldens)
{
    for (const LinkGolden& g : LinkGoldens()) {
        SCOPED_TRACE(g.what);
        const nsm_msg_link& link = g.link;
        uint8_t buffer[600];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint8_t* cursor = buffer;
        uint16_t room = sizeof buffer;
        const int n = g.server ? ov_nsm_encode_server_link(cursor, room, link) : ov_nsm_encode_link(cursor, room, link);
        // Has to stop the test here: a result of -1 would make the positions computed from n below
        // meaningless.
        ASSERT_GE(n, kNsmLinkFixedSize);
        EXPECT_EQ(cursor, buffer + n);
        EXPECT_EQ(room, sizeof buffer - n);
        EXPECT_EQ(buffer[n], 0xEE) << "nothing past the message";
        const Bytes wire(buffer, buffer + n);
        // The fixed part is the name as set (cut to 132 bytes, NUL-padded)
        // between the indexes and the two attribute words.
        Bytes fixed;
        Put32(fixed, link.system_ifindex);
        Put32(fixed, link.id);
        // The name is taken as the whole 132-byte field and not as text, so the zeros behind a
        // short name are compared too.
        fixed.insert(fixed.end(), link.name, link.name + kNsmInterfaceNameSize);
        Put32(fixed, link.attr1);
        Put32(fixed, link.attr2);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + kNsmLinkFixedSize), fixed);
        EXPECT_EQ(ToHex(Bytes(wire.begin() + kNsmLinkFixedSize, wire.end())), g.tlvs);

        // Exactly the room it needs, and one byte less writes nothing.
        for (int extra : {0, -1}) {
            // Sized to the byte, so that the room told to the encoder is also all the memory there
            // is.
            Bytes out(static_cast<std::size_t>(n + extra), 0xEE);
            uint8_t* at = out.data();
            uint16_t left = static_cast<uint16_t>(out.size());
            const int m = g.server ? ov_nsm_encode_server_link(at, left, link) : ov_nsm_encode_link(at, left, link);
            if (extra == 0) {
                EXPECT_EQ(m, n);
                EXPECT_EQ(left, 0);
                EXPECT_EQ(out, wire);
            } else {
                EXPECT_EQ(m, -1);
                EXPECT_EQ(at, out.data());
                EXPECT_EQ(left, out.size());
                // Stronger than an unmoved cursor: the buffer keeps its fill, so the room has to
                // be checked before the first byte is written.
                EXPECT_EQ(out, Bytes(out.size(), 0xEE));
            }
        }

        // Read back into a fresh record and into one full of old bytes:
        // the same record either way.
        nsm_msg_link fresh{};
        ASSERT_EQ(DecodeLink(wire, fresh), n);
        nsm_msg_link old;
        // Fills every field with rubbish, the pointer to the system name included. The decoder may
        // overwrite these values but must not depend on any of them.
        std::memset(&old, 0xA5, sizeof old);
        uint16_t left = 0;
        ASSERT_EQ(DecodeLink(wire, old, &left), n);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(RecordBytes(old), RecordBytes(fresh));
        EXPECT_EQ(fresh.system_ifindex, link.system_ifindex);
        EXPECT_EQ(fresh.id, link.id);
        // The decoder keeps the last byte of the name for a terminating zero. The name of 132
        // characters therefore comes back as 131, while shorter ones return unchanged.
        EXPECT_EQ(ov_nsm_interface_name(fresh.name),
                  ov_nsm_interface_name(link.name).substr(0, kNsmInterfaceNameSize - 1));
        EXPECT_EQ(fresh.name[kNsmInterfaceNameSize - 1], '\0');
        EXPECT_EQ(fresh.attr1, link.attr1);
        EXPECT_EQ(fresh.attr2, link.attr2);
        // Only these five bits stand for a TLV, so only they can come back from the wire.
        const uint32_t sent =
            link.presence & (kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName);
        EXPECT_EQ(fresh.presence, sent);
        // A value whose bit was not sent must read as zero, even if the sender's record held one:
        // the link without TLVs has flags 9 and comes back with 0.
        EXPECT_EQ(fresh.flags, sent & kNsmLinkValue1 ? link.flags : 0u);
        EXPECT_EQ(fresh.value2, sent & kNsmLinkValue2 ? link.value2 : 0u);
        EXPECT_EQ(fresh.value3, sent & kNsmLinkValue ? link.value3 : 0u);
        const bool hw = (sent & kNsmLinkHardware) != 0;
        EXPECT_EQ(fresh.hw_type, hw ? link.hw_type : 0);
        EXPECT_EQ(fresh.hw_len, hw ? link.hw_len : 0u);
        uint8_t address[sizeof fresh.hw_addr] = {};
        // Bytes behind hw_len stay zero in the expected address, so the comparison over the whole
        // array also checks the tail.
        if (hw) std::memcpy(address, link.hw_addr, link.hw_len);
        EXPECT_EQ(std::memcmp(fresh.hw_addr, address, sizeof address), 0);
        if (sent & kNsmLinkSystemName) {
            // The name is the last 20 bytes, or lies before the pairs in the server's form. There
            // the pair TLV takes 5 + 4 * 6 = 29 bytes, so the name starts at 243 - 49 = 194, just
            // behind its head at 190.
            EXPECT_EQ(fresh.opaque, wire.data() + n - 20 - (g.server ? 5 + 4 * link.pair_count : 0))
                << "the name lies in the bytes read";
            EXPECT_EQ(fresh.opaque_len, 20);
            EXPECT_EQ(ov_nsm_link_system_name(fresh), ov_nsm_link_system_name(link).substr(0, 20));
        } else {
            EXPECT_EQ(fresh.opaque, nullptr);
            EXPECT_EQ(fresh.opaque_len, 0);
        }
        const unsigned pairs = g.server ? link.pair_count : 0;
        EXPECT_EQ(fresh.pair_count, pairs);
        // Goes over all slots and not only those in use: in a record decoded from a single pair
        // TLV the rest must be zero.
        for (unsigned i = 0; i < NSM_LINK_PAIRS_MAX; ++i) {
            EXPECT_EQ(fresh.pairs[i].first, i < pairs ? link.pairs[i].first : 0) << i;
            EXPECT_EQ(fresh.pairs[i].second, i < pairs ? link.pairs[i].second : 0) << i;
        }

        // Every cut of the message: a cut between TLVs is a whole message
        // of fewer TLVs, read to its end; any other is refused, nothing
        // consumed and the record left as it was.
        std::string wholeAt;
        // Starts at the empty message and includes the full one, so the last entry collected has
        // to be the complete message.
        for (int cut = 0; cut <= n; ++cut) {
            // A buffer of exactly the cut length, new in each round. The record may point into it
            // and is therefore not used beyond the round.
            const Bytes part(wire.begin(), wire.begin() + cut);
            nsm_msg_link record;
            std::memset(&record, 0x5A, sizeof record);
            const nsm_msg_link before = record;
            uint16_t rest = 0;
            const int m = DecodeLink(part, record, &rest);
            if (m < 0) {
                EXPECT_EQ(m, -1) << cut;
                EXPECT_EQ(rest, cut) << cut;
                EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << cut;
                continue;
            }
            EXPECT_EQ(m, cut);
            EXPECT_EQ(rest, 0) << cut;
            char entry[32];
            // Each accepted cut adds its length and presence word, such as "156:2". Comparing the
            // joined text at the end catches both a cut wrongly accepted and one wrongly refused.
            std::snprintf(entry, sizeof entry, "%s%d:%X", wholeAt.empty() ? "" : " ", cut, record.presence);
            wholeAt += entry;
        }
        EXPECT_EQ(wholeAt, g.wholeAt);
    }
}

// The server writes an address message in the size of its family (the
// address and a destination of 4 bytes each for IPv4, 16 each for IPv6):
// the library reads what the server writes.
TEST(NSMCodec, AddressBodyInTheSizeOfItsFamily)
{
    struct Case {
        const char* what;
        uint16_t family;
        std::size_t addressLength;
    } cases[] = {{"IPv4", NSM_AF_IPV4, 4}, {"IPv6", NSM_AF_IPV6, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes body;
        Put32(body, 9);
        char name[132] = "eth9";
        body.insert(body.end(), name, name + 132);
        Put32(body, 0);
        body.insert(body.end(), {0, 0, 0});
        body.push_back(c.family == NSM_AF_IPV4 ? 30 : 64);
        Put16(body, c.family);
        for (std::size_t i = 0; i < c.addressLength; ++i) body.push_back(static_cast<uint8_t>(0x20 + i));
        // The destination gets a value that the address does not contain, so reading too far would
        // be visible.
        for (std::size_t i = 0; i < c.addressLength; ++i) body.push_back(0xDD);
        // The part before the addresses is 4 + 132 + 4 + 3 + 1 + 2 = 146 bytes. Two addresses of 4
        // bytes give 154, two of 16 give 178.
        ASSERT_EQ(body.size(), c.family == NSM_AF_IPV4 ? 154u : 178u);
        nsm_msg_address a{};
        const uint8_t* in = body.data();
        uint16_t left = static_cast<uint16_t>(body.size());
        EXPECT_EQ(ov_nsm_decode_address(in, left, a), static_cast<int>(body.size()));
        EXPECT_EQ(left, 0);
        EXPECT_EQ(a.id, 9u);
        EXPECT_EQ(a.family, c.family);
        EXPECT_EQ(a.prefix_length, c.family == NSM_AF_IPV4 ? 30 : 64);
        EXPECT_EQ(a.address[0], 0x20);
        // The last byte of the address is 0x23 for IPv4 and 0x2F for IPv6, which shows that the
        // full length was copied.
        EXPECT_EQ(a.address[c.addressLength - 1], 0x20 + c.addressLength - 1);
        if (c.addressLength == 4) {
            EXPECT_EQ(a.address[4], 0);  // the destination is not the address
        }
        // One byte short of the family's size is refused, nothing consumed.
        in = body.data();
        // The missing byte is still in the vector; only the size says it is not there. The decoder
        // has to go by the size.
        left = static_cast<uint16_t>(body.size() - 1);
        EXPECT_EQ(ov_nsm_decode_address(in, left, a), -1);
        EXPECT_EQ(left, body.size() - 1);
    }
}

TEST(NSMCodec, AddressBody)
{
    Bytes body;
    Put32(body, 7);
    char name[132] = "eth7";
    body.insert(body.end(), name, name + 132);
    Put32(body, 0);
    body.insert(body.end(), {1, 2, 3});
    body.push_back(24);
    // With family 0 the body holds a single 16-byte address and no destination: 146 + 16 = 162
    // bytes, all of which must be consumed. One byte less is refused.
    Put16(body, 0);
    const uint8_t address[16] = {10, 0, 7, 1};
    body.insert(body.end(), address, address + 16);
    ASSERT_EQ(body.size(), 162u);
    nsm_msg_address a{};
    const uint8_t* in = body.data();
    uint16_t left = 162;
    EXPECT_EQ(ov_nsm_decode_address(in, left, a), 162);
    EXPECT_EQ(a.id, 7u);
    EXPECT_EQ(ov_nsm_interface_name(a.name), "eth7");
    EXPECT_EQ(a.prefix_length, 24);
    EXPECT_EQ(a.address[2], 7);
    in = body.data();
    left = 161;
    EXPECT_EQ(ov_nsm_decode_address(in, left, a), -1);
    EXPECT_EQ(left, 161);
}

// These blocks are fixed structs, so both the offsets of their fields and their total sizes are
// part of the message format. Inserting or resizing a field changes what the other side reads.
TEST(NSMCodec, FixedBlocksAtTheirOffsets)
{
    nsm_msg_bfd_session session{};
    session.marker = 1;
    session.ifindex = 0x01020304;
    ov_nsm_set_interface_name(session.ifname, "eth1");
    session.family = 2;
    session.address[0] = 10;
    session.address[3] = 2;
    session.protocol_id = kNsmProtocolISIS;
    uint8_t buffer[200];
    uint8_t* cursor = buffer;
    uint16_t size = sizeof buffer;
    ASSERT_EQ(ov_nsm_encode_bfd_session(cursor, size, session), 192);
    uint32_t word = 0;
    uint16_t half = 0;
    EXPECT_EQ(buffer[0], 1);
    // Copied into a native word and compared without conversion: the fields of this block travel
    // in host byte order, unlike those of the link messages.
    std::memcpy(&word, buffer + 4, 4);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 8)), "eth1");
    std::memcpy(&half, buffer + 140, 2);
    EXPECT_EQ(half, 2);
    // An IPv4 address takes the first four of the address bytes, which start at 160.
    EXPECT_EQ(buffer[160], 10);
    EXPECT_EQ(buffer[163], 2);
    std::memcpy(&word, buffer + 180, 4);
    EXPECT_EQ(word, 9u);
    // 200 - 192 leaves 8 bytes, too few for another session, so the next call is refused.
    EXPECT_EQ(size, 8);
    EXPECT_EQ(ov_nsm_encode_bfd_session(cursor, size, session), -1);

    EXPECT_EQ(offsetof(nsm_msg_bfd_link_down, ifindex), 4u);
    EXPECT_EQ(offsetof(nsm_msg_bfd_link_down, family), 140u);
    EXPECT_EQ(offsetof(nsm_msg_bfd_link_down, address), 144u);
    EXPECT_EQ(offsetof(nsm_msg_sr_label_request, prefix_length), 2u);
    EXPECT_EQ(offsetof(nsm_msg_sr_label_request, prefix), 4u);
    EXPECT_EQ(offsetof(nsm_msg_sr_label_request, value2), 24u);
    EXPECT_EQ(offsetof(nsm_msg_sr_label_request, ifname), 28u);

    nsm_msg_bfd_link_down down{};
    down.ifindex = 5;
    down.family = 10;
    cursor = buffer;
    size = sizeof buffer;
    ASSERT_EQ(ov_nsm_encode_bfd_link_down(cursor, size, down), 160);
    nsm_msg_bfd_link_down back{};
    const uint8_t* in = buffer;
    uint16_t left = 159;
    // The cursor is not set again before the next call, which works only because a refused decode
    // leaves it where it was.
    EXPECT_EQ(ov_nsm_decode_bfd_link_down(in, left, back), -1);
    left = 160;
    EXPECT_EQ(ov_nsm_decode_bfd_link_down(in, left, back), 160);
    EXPECT_EQ(back.ifindex, 5u);
    EXPECT_EQ(back.family, 10);

    // Each entry calls its function at once on a cursor and a room of its own, so the entries
    // cannot use up each other's space. Only the returned size is checked; the decoders read
    // whatever the blocks before them left in the buffer.
    struct {
        int expected;
        int got;
    } sizes[] = {
        {136, [&] { uint8_t* c = buffer; uint16_t s = 200; return ov_nsm_encode_interface_request(c, s, nsm_msg_interface_request{}); }()},
        {140, [&] { uint8_t* c = buffer; uint16_t s = 200; return ov_nsm_encode_sr_update(c, s, nsm_msg_sr_update{}); }()},
        {72, [&] { uint8_t* c = buffer; uint16_t s = 200; return ov_nsm_encode_rsvp_block(c, s, nsm_msg_rsvp_block{}); }()},
        {160, [&] { const uint8_t* c = buffer; uint16_t s = 200; nsm_msg_sr_label_request r; return ov_nsm_decode_sr_label_request(c, s, r); }()},
        {16, [&] { const uint8_t* c = buffer; uint16_t s = 200; nsm_msg_info_head h; return ov_nsm_decode_info_head(c, s, h); }()},
        {192, [&] { const uint8_t* c = buffer; uint16_t s = 200; nsm_msg_bfd_session b; return ov_nsm_decode_bfd_session(c, s, b); }()},
    };
    for (auto s : sizes) EXPECT_EQ(s.got, s.expected);
}

TEST(NSMCodec, InfoBlockAndRequest)
{
    uint8_t block[64];
    const uint8_t data[3] = {0xD1, 0xD2, 0xD3};
    // Each entry is a length byte followed by that many characters: "ab", "c" and, from the final
    // 0, an empty string. An empty entry counts as an entry.
    const uint8_t list[6] = {2, 'a', 'b', 1, 'c', 0};
    // The lengths are passed separately, so name, data and list need no terminator. They follow
    // the 16-byte head in that order.
    const int n = ov_nsm_encode_info_block(block, sizeof block, "name", 4, 0x0A0B0C0D, 128, 3, 6, data, list);
    ASSERT_EQ(n, 16 + 4 + 3 + 6);
    nsm_msg_info_head head{};
    std::memcpy(&head, block, 16);
    EXPECT_EQ(head.marker, 1);
    EXPECT_EQ(head.kind, 128);
    EXPECT_EQ(head.length, 0);
    // Read through a plain memory copy, so the id is in host byte order within the block.
    EXPECT_EQ(head.id, 0x0A0B0C0Du);
    EXPECT_EQ(head.nameLength, 4);
    EXPECT_EQ(head.dataLength, 3);
    EXPECT_EQ(head.listLength, 6);
    EXPECT_EQ(head.zero, 0);
    EXPECT_EQ(Hex(block + 16, 13), "6E 61 6D 65 D1 D2 D3 02 61 62 01 63 00");
    // The block needs 29 bytes; 28 are one too few.
    EXPECT_EQ(ov_nsm_encode_info_block(block, 28, "name", 4, 1, 0, 3, 6, data, list), -1);
    EXPECT_EQ(ov_nsm_encode_info_block(nullptr, 64, "name", 4, 1, 0, 3, 6, data, list), -1);

    nsm_info_request request;
    const uint8_t* in = block;
    uint16_t left = static_cast<uint16_t>(n);
    ASSERT_EQ(ov_nsm_decode_info_request(in, left, request), n);
    EXPECT_EQ(request.name, "name");
    EXPECT_EQ(request.data_length, 3);
    // The data is not copied: it points into the block, at 16 + 4 = 20. The block must outlive the
    // request, while name and entries are strings of their own.
    EXPECT_EQ(request.data, block + 20);
    EXPECT_EQ(request.entries, (std::vector<std::string>{"ab", "c", ""}));

    in = block;
    left = static_cast<uint16_t>(n - 1);
    // The lengths in the head add up to one byte more than is left, so the request is refused as a
    // whole.
    EXPECT_EQ(ov_nsm_decode_info_request(in, left, request), -1);
    // An entry whose length byte runs past the list.
    block[16 + 4 + 3 + 3] = 9;
    in = block;
    // The byte changed is at offset 26, the length of the second entry. It now claims 9 characters
    // where the list has only 2 bytes left, although the lengths in the head still add up.
    left = static_cast<uint16_t>(n);
    EXPECT_EQ(ov_nsm_decode_info_request(in, left, request), -1);
}

TEST(NSMCodec, HexTexts)
{
    const unsigned char bytes[8] = {1, 2, 255, 0, 16, 32, 171, 205};
    // No length is passed, and all eight bytes are printed. The digits are lower case and no
    // separator follows the last byte, unlike in the text of the IP payload.
    EXPECT_EQ(EHexColonText(bytes), "01:02:ff:00:10:20:ab:cd");
    EXPECT_EQ(EHexBlankText(bytes), "01 02 ff 00 10 20 ab cd");
}

TEST(NSMInterface, HardwareAddressText)
{
    ENSMInterface e;
    const unsigned char mac[6] = {0, 17, 34, 51, 68, 85};
    // The arguments are address, length and type. An address of type 6 is not taken over: text and
    // type stay as in a new object, while the same bytes are accepted with type 1.
    e.SetHardwareAddress(mac, 6, 6);
    EXPECT_EQ(e.GetHardwareAddress(), "");
    EXPECT_EQ(e.GetHardwareType(), 0);
    e.SetHardwareAddress(mac, 6, 1);
    EXPECT_EQ(e.GetHardwareAddress(), "00:11:22:33:44:55");
    EXPECT_EQ(e.GetHardwareAddressLength(), 6);
    EXPECT_EQ(e.GetHardwareType(), 1);
}

TEST(NSMInterface, Ordering)
{
    ENSMInterface a, b, c, d;
    a.SetIfIndex(3);
    a.SetName("eth1");
    b.SetIfIndex(3);
    b.SetName("eth10");
    c.SetIfIndex(2);
    c.SetName("z");
    d.SetIfIndex(3);
    d.SetName("a");
    // With equal indexes the names decide, and "eth1" is a prefix of "eth10" and so comes first.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // The index counts before the name: 2 with "z" sorts ahead of 3 with "a".
    EXPECT_TRUE(c < d);
    // An object must not be less than itself, else sorted containers would not recognise equal
    // keys.
    EXPECT_FALSE(a < a);
}

TEST(NSMInterface, CopiesAreIndependent)
{
    ENSMInterface a;
    const nsm_tag_pair pairs[2] = {{1, 2}, {3, 4}};
    a.SetTagPairs(2, pairs);
    a.SetName("eth0");
    a.AddUser(EmProto_EComponentId("1.2.3"));
    ENSMInterface b;
    b.Assign(a);
    EXPECT_TRUE(ENSMInterface::TagPairsEqual(a, b));
    const nsm_tag_pair other[1] = {{9, 9}};
    // Replacing the pairs of b would alter or free those of a if Assign had copied just the
    // pointer.
    b.SetTagPairs(1, other);
    unsigned char count = 0;
    // The count comes back through the argument, and the pointer leads to pairs held by the
    // interface, so it is to be read together with that count.
    const nsm_tag_pair* kept = a.GetTagPairs(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(kept[1].second, 4);
    EXPECT_FALSE(ENSMInterface::TagPairsEqual(a, b));
    EXPECT_TRUE(ENSMInterface::TagPairsEqual(ENSMInterface(), ENSMInterface()));
    // The users come along with Assign. A match needs the whole id: 1.2 is only the beginning of
    // 1.2.3 and does not count.
    EXPECT_TRUE(b.HasUser({1, 2, 3}));
    EXPECT_FALSE(b.HasUser({1, 2}));
    ENSMInterface c(a);
    EXPECT_EQ(c.GetName(), "eth0");
    EXPECT_EQ(c.GetSystemIndex(), 0);
}

TEST(NSMInterface, FilledFromALinkMessage)
{
    nsm_msg_link link{};
    link.system_ifindex = 12;
    link.id = 3;
    ov_nsm_set_interface_name(link.name, "eth3");
    // The bits tell which optional values of the record are meant. Link value, hardware address
    // and system name each have theirs here; the tag pair below goes by its count.
    link.presence = kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName;
    link.value3 = 77;
    link.hw_type = 1;
    link.hw_len = 6;
    const uint8_t mac[6] = {0xAA, 0xBB, 0xCC, 0, 1, 2};
    std::memcpy(link.hw_addr, mac, 6);
    ov_nsm_link_set_system_name(link, "sys3");
    link.pair_count = 1;
    link.pairs[0] = {5, 6};
    ENSMInterface e;
    e.FillFromLink(link);
    EXPECT_EQ(e.GetName(), "eth3");
    EXPECT_EQ(e.GetIfIndex(), 3);
    EXPECT_EQ(e.GetSystemIndex(), 12);
    EXPECT_EQ(e.GetSystemName(), "sys3");
    EXPECT_EQ(e.GetLinkValue(), 77);
    EXPECT_EQ(e.GetHardwareAddress(), "aa:bb:cc:00:01:02");
    unsigned char count = 0;
    // The call also sets count, so the check of count has to come in a later statement.
    EXPECT_EQ(e.GetTagPairs(count)[0].second, 6);
    EXPECT_EQ(count, 1);
}
