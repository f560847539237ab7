// The daemons' code-point rows: every row of every family round-trips its
// sample, names every byte of its fixed part, and dumps under its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ov_codepoint.h"
#include "ov_mpls_echo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The round-trip test loops over this table, so a new family is covered once it is added here.
const ov_cp_family* const kFamilies[] = {&ov_mpls_echo_tlv_family, &ov_mpls_echo_fec_family,
                                         &ov_mpls_echo_ddmap_family};

Bytes Encode(const ov_cp_tlv& tlv, size_t room = 1024)
{
    // The filler is not zero, so a byte the encoder counts but does not write shows up in the
    // comparison. The result is then trimmed to what was written.
    Bytes out(room, 0xA5);
    ov_wr w;
    ov_wr_init(&w, out.data(), out.size());
    EXPECT_EQ(ov_cp_encode(&w, &tlv), 1);
    out.resize(ov_wr_pos(&w));
    return out;
}

std::string Dump(const ov_cp_tlv& tlv)
{
    char text[256];
    ov_cp_dump(text, sizeof text, &tlv);
    return text;
}

// Decodes, encodes and decodes again: the bytes must match the sample and the two decoded TLVs
// must compare equal. A failed ASSERT leaves this function alone, so the caller's loop goes on.
void RoundTrip(const ov_cp_family& family, const uint8_t* bytes, size_t size, const ov_cp_row* want)
{
    ov_rd r;
    ov_rd_init(&r, bytes, size);
    ov_cp_tlv tlv;
    ASSERT_EQ(ov_cp_decode(&family, &r, &tlv), 1);
    EXPECT_EQ(ov_rd_left(&r), 0u) << "the sample is one TLV";
    // Compares addresses, so the decoder must find this very row, not one that looks like it.
    ASSERT_EQ(tlv.row, want);
    const Bytes encoded = Encode(tlv);
    EXPECT_EQ(encoded, Bytes(bytes, bytes + size));
    ov_rd again;
    ov_rd_init(&again, encoded.data(), encoded.size());
    ov_cp_tlv copy;
    ASSERT_EQ(ov_cp_decode(&family, &again, &copy), 1);
    EXPECT_EQ(ov_cp_compare(&tlv, &copy), 0);
    // Searching backwards from position 0 can match just at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(Dump(tlv).rfind(want->name, 0), 0u) << Dump(tlv);
    if (want->nested == nullptr) return;
    // A nested family's TLVs fill the rest, each a row of that family.
    ov_rd rest = tlv.rest;
    while (ov_rd_left(&rest) > 0) {
        const size_t at = ov_rd_pos(&rest);
        ov_cp_tlv sub;
        // ASSERT is needed here: if a decode failed without moving the reader, the loop would not
        // end.
        ASSERT_EQ(ov_cp_decode(want->nested, &rest, &sub), 1);
        ASSERT_NE(sub.row, nullptr) << want->name << ": sub-TLV " << sub.code;
        // The bytes between the two reader positions are what this sub-TLV took, and encoding it
        // must give them back.
        EXPECT_EQ(Encode(sub), Bytes(rest.data + at, rest.data + ov_rd_pos(&rest)));
    }
}

TEST(CodePointRows, EveryRowOfEveryFamilyRoundTripsItsSample)
{
    for (const ov_cp_family* family : kFamilies) {
        SCOPED_TRACE(family->name);
        std::set<uint16_t> codes;
        for (size_t i = 0; i < family->count; i++) {
            const ov_cp_row& row = family->rows[i];
            SCOPED_TRACE(row.name);
            // The second member is false for a code already in the set; with two rows for one
            // code, a lookup could not tell them apart.
            EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " written twice";
            ASSERT_NE(row.sample, nullptr) << "a row without a sample";
            ASSERT_GT(row.sample_len, 0u);
            // The fields tile the fixed part, in order.
            ASSERT_LE(row.field_count, OV_CP_FIELDS_MAX);
            // Holds where the next field must begin. Widths 4 and 4 need offsets 0 and 4 and end
            // at 8, which must equal fixed, so gaps and overlaps both fail.
            size_t next = 0;
            for (uint8_t f = 0; f < row.field_count; f++) {
                EXPECT_EQ(row.fields[f].offset, next) << row.fields[f].name;
                EXPECT_GE(row.fields[f].width, 1u);
                EXPECT_LE(row.fields[f].width, 8u);
                next += row.fields[f].width;
            }
            EXPECT_EQ(next, row.fixed);
            RoundTrip(*family, row.sample, row.sample_len, &row);
        }
    }
}

TEST(CodePointRows, UnknownCodesAreCarriedRawAndShortValuesRefused)
{
    // Code 0x7F01 is 32513, and the length of 3 leaves out the four header bytes. With no row to
    // describe it, the value must still come back unchanged.
    const Bytes unknown{0x7F, 0x01, 0x00, 0x03, 1, 2, 3};
    ov_rd r;
    ov_rd_init(&r, unknown.data(), unknown.size());
    ov_cp_tlv tlv;
    ASSERT_EQ(ov_cp_decode(&ov_mpls_echo_tlv_family, &r, &tlv), 1);
    EXPECT_EQ(tlv.row, nullptr);
    EXPECT_EQ(Dump(tlv), "code 32513, 3 bytes");
    EXPECT_EQ(Encode(tlv), unknown);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The first length, 4, matches its bytes but is too short for the row's fixed part. The second
    // claims 8 with four bytes left.
    const Case refused[] = {
        {"a Source Identifier shorter than its two ids", {0x00, 0x0D, 0x00, 0x04, 0, 0, 0, 1}},
        {"a value past the bytes", {0x00, 0x0D, 0x00, 0x08, 0, 0, 0, 1}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A failed decode leaves the reader in its error state, so each case starts it afresh.
        ov_rd_init(&r, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ov_cp_decode(&ov_mpls_echo_tlv_family, &r, &tlv), 0);
        EXPECT_FALSE(ov_rd_ok(&r));
    }
    ov_rd_init(&r, unknown.data(), 3);  // not even a header
    EXPECT_EQ(ov_cp_decode(&ov_mpls_echo_tlv_family, &r, &tlv), 0);
}

TEST(CodePointRows, EncodingIsBoundedByTheWriter)
{
    const ov_cp_row* row = ov_cp_find(&ov_mpls_echo_tlv_family, MPLS_ECHO_TLV_SOURCE_ID);
    ASSERT_NE(row, nullptr);
    ov_rd r;
    ov_rd_init(&r, row->sample, row->sample_len);
    ov_cp_tlv tlv;
    ASSERT_EQ(ov_cp_decode(&ov_mpls_echo_tlv_family, &r, &tlv), 1);
    // One byte too small for the sample. The last check requires the buffer to be still zero, so a
    // refused encode leaves no partial TLV behind.
    Bytes out(row->sample_len - 1, 0);
    ov_wr w;
    ov_wr_init(&w, out.data(), out.size());
    EXPECT_EQ(ov_cp_encode(&w, &tlv), 0);
    EXPECT_FALSE(ov_wr_ok(&w));
    EXPECT_EQ(out, Bytes(row->sample_len - 1, 0));
}

}  // namespace
