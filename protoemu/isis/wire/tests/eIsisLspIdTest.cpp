// System, pseudonode and LSP identifiers: wire and archive forms, text and
// 48-bit arithmetic.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eIsisLspId.h"
#include "isisTestSupport.h"
#include "testArchiveUtil.h"

using namespace IsisTest;

namespace {

// Splits a 48-bit number into its upper 32 and lower 16 bits: 0x192168001001 becomes 0x19216800
// and 0x1001. The casts drop bits above 48.
EIsisRouterId Id(uint64_t v) { return EIsisRouterId(static_cast<uint32_t>(v >> 16), static_cast<uint16_t>(v)); }

}  // namespace

TEST(IsisIdentifiers, WireFormsAndShortBuffers)
{
    const EIsisLspId lsp(Id(0x192168001001ull), 3, 7);
    EXPECT_EQ("19 21 68 00 10 01 03 07", EncodeHex(lsp));
    // Eight bytes at three characters each, as ToHexString puts a blank after the last byte too.
    EXPECT_EQ(24u, lsp.ToHexString().size());
    EXPECT_EQ("19 21 68 00 10 01 ", Id(0x192168001001ull).ToHexString());

    // One byte less than an LSP id needs: Encode returns 0 and leaves the blob empty rather than
    // writing a part.
    EmProto_EBlob shortRoom = Room(7);
    EXPECT_EQ(0u, lsp.Encode(shortRoom, 0));
    EXPECT_EQ(0u, shortRoom.GetSize());

    EIsisRouterId id = Id(42);
    // Five bytes are too few for an id: Decode returns 0 and id keeps its 42. The next call skips
    // FF through its offset of 1.
    EXPECT_EQ(0u, id.Decode(Bytes("01 02 03 04 05"), 0));
    EXPECT_EQ(Id(42), id);
    EXPECT_EQ(6u, id.Decode(Bytes("FF 01 02 03 04 05 06"), 1));
    EXPECT_EQ(Id(0x010203040506ull), id);
}

TEST(IsisIdentifiers, ArchiveForm)
{
    const EIsisPseudonodeId node(Id(0x0102), 3);
    // Two version numbers come first, the pseudonode id's and that of the router id inside it;
    // then the upper 32 bits (0), the lower 16 (0x0102 = 258) and the pseudonode number 3.
    EXPECT_EQ("1 1 0 258 3 ", ArchiveText(node));
    EXPECT_EQ(node, FromArchiveText<EIsisPseudonodeId>("1 1 0 258 3 "));
    const EIsisLspId lsp(node, 9);
    EXPECT_EQ(lsp, FromArchiveText<EIsisLspId>(ArchiveText(lsp)));

    EXPECT_EQ("EIsisRouterId::SerializeIn", SerializeErrorOf([] { FromArchiveText<EIsisRouterId>("2 0 1 "); }));
    EXPECT_EQ("EIsisPseudonodeId::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EIsisPseudonodeId>("2 1 0 1 0 "); }));
    // The third number is the version of the innermost router id, so the error names that class
    // and not EIsisLspId.
    EXPECT_EQ("EIsisRouterId::SerializeIn", SerializeErrorOf([] { FromArchiveText<EIsisLspId>("1 1 3 0 1 0 0 "); }));
}

TEST(IsisIdentifiers, CarryTable)
{
    struct {
        uint64_t a, b;
        uint64_t sum;
    } adds[] = {
        {0xFFFF, 1, 0x10000},
        {0xFFFFFFFF0000ull, 0x10000, 0},
        {0x0000FFFFFFFFull, 1, 0x000100000000ull},
        {0x123456789ABCull, 0x111111111111ull, 0x23456789ABCDull},
    };
    // The rows cover a carry out of the low 16 bits, a wrap past 48 bits to 0, a carry through the
    // low 32 bits, and a sum without a wrap.
    for (const auto& c : adds) {
        EIsisRouterId x = Id(c.a);
        x.Add(Id(c.b));
        EXPECT_EQ(c.sum, x.ToNumber()) << std::hex << c.a << " + " << c.b;
    }
    EIsisRouterId m = Id(0x8000);
    m.Multiply(2);
    EXPECT_EQ(0x10000u, m.ToNumber());
    m = Id(0x800000000000ull);
    m.Multiply(2);
    EXPECT_EQ(0u, m.ToNumber());
    m = Id(5);
    m.Multiply(0);
    EXPECT_EQ(0u, m.ToNumber());

    EIsisLspId lsp(Id(1), 0, 0);
    // The id counts down as one 64-bit number: the borrow runs through fragment and pseudonode
    // into the system id, and zero wraps to all ones.
    lsp.Decrement();
    EXPECT_EQ(EIsisLspId(Id(0), 0xFF, 0xFF), lsp);
    EIsisLspId zero;
    zero.Decrement();
    EXPECT_EQ(EIsisLspId(Id(0xFFFFFFFFFFFFull), 0xFF, 0xFF), zero);
}

TEST(IsisIdentifiers, BlobForms)
{
    EIsisRouterId id;
    // Unlike Decode, FromBlob accepts a short blob and aligns it to the low end, so "01 02" reads
    // as 0x0102.
    EXPECT_TRUE(id.FromBlob(Bytes("01 02")));
    EXPECT_EQ(Id(0x0102), id);
    EXPECT_EQ("00 00 00 00 01 02", Hex(id.ToBlob()));
    EXPECT_EQ("00:00:00:00:01:02", id.ToMACAddress().ToString());
}
