// The daemons' one MPLS echo codec: header and field writers byte for
// byte, the header read back, and TLV walks that stay within the bytes.
#include <gtest/gtest.h>

#include <vector>

#include "ov_cursor.h"
#include "ov_mpls_echo.h"
#include "stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Ties a stream to a scope. Data copies the bytes from the start up to the put position, so the
// unused rest of the buffer never enters a comparison.
struct Stream {
    explicit Stream(uint32_t size = 256) : s(stream_create(size)) {}
    ~Stream() { stream_destroy(s); }
    Bytes Data() const { return Bytes(s->data, s->data + stream_put_position(s)); }
    struct stream* s;
};

TEST(MplsEcho, FieldWritersGoldenBytes)
{
    Stream st;
    // The fields get mostly distinct values, so writing two of them in the wrong order would
    // change the bytes.
    const ov_mpls_echo_hdr h{1, 2, 1, 2, 3, 4, 0x00020003, 5, 6, 7, 8, 9};
    const uint32_t at = ov_mpls_echo_hdr_write(st.s, &h);
    // The header writer returns an offset, not the header's length: 2 + 2 + 4 + 4 + 4 = 16 is
    // where the field holding 6 starts, within a header of 32 bytes.
    EXPECT_EQ(at, 16u);
    ov_mpls_echo_put_tlv_header(st.s, 1, 28);
    ov_mpls_echo_put_static_lsp_fec(st.s, 1, 2, 3, 4, 5, 6, 7);
    ov_mpls_echo_put_reply_tos(st.s, 0xB8);
    // The length of 4 includes the leading byte: one byte 1, then three fill bytes.
    ov_mpls_echo_put_pad(st.s, 1, 4, MPLS_ECHO_PAD_FILL);
    const Bytes golden{0, 1, 0, 2, 1, 2, 3, 4, 0, 2, 0, 3, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8,
                       0, 0, 0, 9, 0, 1, 0, 28, 0, 0, 0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6,
                       0, 7, 0, 0, 0xB8, 0, 0, 0, 1, 0x7F, 0x7F, 0x7F};
    EXPECT_EQ(st.Data(), golden);

    Stream pw;
    // These eight bytes go out unchanged, ahead of six 32-bit numbers.
    const uint8_t agi[8] = {1, 8, 0, 0, 0, 0, 0, 42};
    ov_mpls_echo_put_static_pw_fec(pw.s, agi, 1, 2, 3, 4, 5, 6);
    ov_mpls_echo_put_node_identifier(pw.s, 7, 8);
    ov_mpls_echo_put_iface_label_stack_head(pw.s, 1, 0x0A000001, 9);
    ov_mpls_echo_put_ddmap_head(pw.s, 1500, 1, 2, 0x0A000002, 0x0A000003, 4, 5, 6);
    // With length 1 the leading byte is the whole pad and no fill follows, so the expected bytes
    // end in 2.
    ov_mpls_echo_put_pad(pw.s, 2, 1, MPLS_ECHO_PAD_FILL);
    const Bytes pwGolden{1, 8, 0, 0, 0, 0, 0, 42, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5,
                         0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 1, 0, 0, 0, 10, 0, 0, 1, 0, 0, 0, 9, 0x05, 0xDC,
                         1, 2, 10, 0, 0, 2, 10, 0, 0, 3, 4, 5, 0, 6, 2};
    EXPECT_EQ(pw.Data(), pwGolden);
}

TEST(MplsEcho, TlvLookupWalksWholeLengthsWithinTheBytes)
{
    // Type 1 of length 300 (low byte 44), then type 7 of length 4.
    Bytes tlvs{0, 1, 1, 0x2C};
    // 0x012C is 300, so the first TLV takes 4 + 300 bytes and the second starts at 304.
    tlvs.resize(4 + 300, 0xAA);
    const Bytes second{0, 7, 0, 4, 1, 2, 3, 4};
    tlvs.insert(tlvs.end(), second.begin(), second.end());
    const uint8_t* found = nullptr;
    // This lookup points at the TLV's header, while the _value variant below points 4 bytes
    // further, at the value. Both return the value's length.
    EXPECT_EQ(ov_mpls_echo_find_tlv(7, tlvs.data(), uint32_t(tlvs.size()), &found), 4);
    EXPECT_EQ(found, tlvs.data() + 304);
    const uint8_t* value = nullptr;
    // The whole length: 300, not its low byte.
    EXPECT_EQ(ov_mpls_echo_find_tlv_value(1, tlvs.data(), uint32_t(tlvs.size()), &value), 300);
    EXPECT_EQ(value, tlvs.data() + 4);
    // A failed lookup also resets the pointer, which still held the earlier hit.
    EXPECT_EQ(ov_mpls_echo_find_tlv(9, tlvs.data(), uint32_t(tlvs.size()), &found), MPLS_ECHO_TLV_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    // A TLV whose value runs past the bytes given is not found.
    EXPECT_EQ(ov_mpls_echo_find_tlv(7, tlvs.data(), uint32_t(tlvs.size() - 1), &found), MPLS_ECHO_TLV_NOT_FOUND);
    // Three bytes cannot hold even the 4-byte header.
    EXPECT_EQ(ov_mpls_echo_find_tlv(1, tlvs.data(), 3, &found), MPLS_ECHO_TLV_NOT_FOUND);
}

// Lengths are whole 16-bit values; 255 is a length like any other, never
// taken for "absent".
TEST(MplsEcho, TlvLookupReturnsLengthsAbove255Whole)
{
    // Covers an empty value, both sides of the one-byte limit and the 16-bit maximum. The last
    // case makes a buffer of 4 + 65535 + 4 = 65543 bytes, more than a 16-bit size could express.
    for (uint16_t length : {0, 1, 255, 256, 1000, 65535}) {
        Bytes tlvs{0, 3, uint8_t(length >> 8), uint8_t(length)};
        tlvs.resize(4 + length, 0x55);
        // An empty TLV of type 4 serves as a marker. It is found only if the walk advances by
        // exactly 4 + length, and its result of 0 has to differ from the not-found value.
        tlvs.insert(tlvs.end(), {0, 4, 0, 0});
        const uint8_t* value = nullptr;
        EXPECT_EQ(ov_mpls_echo_find_tlv_value(3, tlvs.data(), uint32_t(tlvs.size()), &value), length);
        EXPECT_EQ(value, tlvs.data() + 4);
        const uint8_t* found = nullptr;
        EXPECT_EQ(ov_mpls_echo_find_tlv(4, tlvs.data(), uint32_t(tlvs.size()), &found), 0) << length;
        EXPECT_EQ(found, tlvs.data() + 4 + length);
    }
}

TEST(MplsEcho, HeaderReadsBackWhatWasWritten)
{
    // The second case fills the 32-bit fields with high and mixed bytes, and the third sets the
    // small fields to their maximum, so truncation or sign extension would show.
    const ov_mpls_echo_hdr cases[] = {
        {1, MPLS_ECHO_FLAG_V, MPLS_ECHO_REQUEST, MPLS_ECHO_REPLY_CONTROL_CHANNEL, 0, 0, 0x00020003, 1, 2, 3, 0, 0},
        {1, MPLS_ECHO_FLAG_R, MPLS_ECHO_REPLY, MPLS_ECHO_REPLY_UDP, MPLS_ECHO_RC_EGRESS, 1, 0xFFFFFFFF, 0x80000000,
         0xFFFFFFFF, 1, 0xDEADBEEF, 0x01020304},
        {0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& want : cases) {
        Stream st;
        ov_mpls_echo_hdr_write(st.s, &want);
        const Bytes bytes = st.Data();
        ASSERT_EQ(bytes.size(), size_t(MPLS_ECHO_HDR_LEN));
        ov_rd r;
        ov_rd_init(&r, bytes.data(), bytes.size());
        ov_mpls_echo_hdr got{};
        ASSERT_TRUE(ov_mpls_echo_hdr_read(&r, &got));
        // got starts zeroed, so a field the reader skipped would differ wherever want is not zero.
        EXPECT_EQ(0, memcmp(&got, &want, sizeof got));
        // Nothing may be left over: the reader has to consume exactly as many bytes as the writer
        // produced.
        EXPECT_EQ(ov_rd_left(&r), 0u);
    }
}

TEST(MplsEcho, HeaderShortOfItsBytesFailsTheReader)
{
    const Bytes short_header(MPLS_ECHO_HDR_LEN - 1, 0);
    ov_rd r;
    ov_rd_init(&r, short_header.data(), short_header.size());
    ov_mpls_echo_hdr h{};
    EXPECT_FALSE(ov_mpls_echo_hdr_read(&r, &h));
    // The failure also stays in the reader, so a caller can test it after a series of reads.
    EXPECT_FALSE(ov_rd_ok(&r));
}

// The walk yields each TLV whole and stops at trailing bytes (no failure)
// or at a value that does not fit (the reader fails).
TEST(MplsEcho, TlvWalkEndsAtTheBytesGiven)
{
    struct Case {
        const char* what;
        Bytes tlvs;
        std::vector<uint16_t> types;
        bool ok;
    };
    // In the third case 3 bytes remain after the first TLV, too few for a header, so the walk ends
    // cleanly. In the fourth a header announces 5 value bytes but 2 remain, which fails the
    // reader.
    const Case cases[] = {
        {"none", {}, {}, true},
        {"two", {0, 1, 0, 2, 9, 9, 0, 7, 0, 0}, {1, 7}, true},
        {"trailing bytes", {0, 1, 0, 0, 0, 2, 0}, {1}, true},
        {"value past the end", {0, 1, 0, 0, 0, 2, 0, 5, 1, 2}, {1}, false},
    };
    for (const auto& c : cases) {
        ov_rd r;
        ov_rd_init(&r, c.tlvs.data(), c.tlvs.size());
        std::vector<uint16_t> types;
        uint16_t type;
        ov_rd v;
        // The loop ends the same way for a clean end and a bad length, so only ov_rd_ok afterwards
        // tells them apart.
        while (ov_mpls_echo_next_tlv(&r, &type, &v))
            types.push_back(type);
        EXPECT_EQ(types, c.types) << c.what;
        EXPECT_EQ(ov_rd_ok(&r), c.ok) << c.what;
    }
}

}  // namespace
