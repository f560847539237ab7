// The NSM codec over its rows: every kind's sample read and written back
// byte for byte, every cut of a sample read within its bytes, and lying
// lengths refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ov_nsm_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Collects a wire message in b, field after field. The append methods return the builder itself so
// calls chain in wire order, and reading .b at the end of a chain copies the bytes out before the
// temporary builder is gone.
struct Builder {
    Bytes b;
    Builder& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // High byte first, the wire's order: u16(0x05DC) appends 05 and then DC. u32 goes through here
    // twice, upper half first, so 0x0A0B0C0D becomes 0A 0B 0C 0D.
    Builder& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Builder& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Builder& zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // A NUL-padded text field of n bytes.
    Builder& text(const char* s, size_t n)
    {
        // The text must not be longer than n: n - l is unsigned and would wrap to a huge count of
        // zeros. text("port-4", 20) appends 6 letters and 14 zeros. With l equal to n the field
        // has no NUL at all.
        const size_t l = std::strlen(s);
        b.insert(b.end(), s, s + l);
        return zeros(n - l);
    }
    Builder& raw(const Bytes& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // Appends an object's bytes as they lie in memory, so numbers in it keep the processor's own
    // order, unlike those written through u16 and u32. Used for the info head and for names copied
    // whole.
    Builder& host(const void* p, size_t n)
    {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
};

// n bytes that differ from each other and from zero.
Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    // The step of 7 is odd, so within 256 bytes no value comes twice and a field read from the
    // wrong offset shows up. Pattern(4, 1) gives 2, 9, 16, 23.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + 7 * i + 1);
    return b;
}

// Sixteen bytes with no TLV behind them. LyingLengthsAreRefused appends a TLV of its own to this
// body.
Bytes Service() { return Builder().u16(1).u16(0).u32(4).u32(7).u32(0x88083).b; }

// A link with one TLV of each type the record has a place for. A TLV's length counts its own
// 4-byte head: 8 for a 32-bit value, 16 for the 6-byte address with its type and length, 24 for
// the 20-byte name, 13 for a count byte and two pairs. LyingLengthsAreRefused computes patch
// offsets from this order and these sizes, so a change here must be carried over there.
Bytes FullLink()
{
    return Builder()
        .u32(9)
        .u32(4)
        .text("eth4", NSM_IFNAME_SIZE)
        .u32(0x11)
        .u32(0x22)
        .u16(NSM_LINK_TLV_FLAGS).u16(8).u32(0x1003)
        .u16(NSM_LINK_TLV_VALUE2).u16(8).u32(2)
        .u16(NSM_LINK_TLV_VALUE3).u16(8).u32(1500)
        .u16(NSM_LINK_TLV_HW_ADDR).u16(4 + 6 + 6).u16(1).u32(6).raw({0, 0x11, 0x22, 0x33, 0x44, 0x55})
        .u16(NSM_LINK_TLV_OPAQUE).u16(4 + 20).text("port-4", 20)
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 8).u8(2).u16(100).u16(200).u16(300).u16(400)
        .b;
}

// The fixed part alone, which is a complete link message. Other messages are made by appending
// TLVs to it.
Bytes BareLink() { return Builder().u32(1).u32(1).text("lo", NSM_IFNAME_SIZE).u32(0).u32(0).b; }

// A bare link with a list of three pairs, then a list of one.
Bytes LongThenShortPairLists()
{
    // The first list is 17 bytes long and holds (1,2), (3,4), (5,6); the second is 9 bytes and
    // holds (7,8). What a reader keeps of the first list after the second one is what the tests
    // using this look at.
    return Builder()
        .raw(BareLink())
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 12).u8(3).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6)
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 4).u8(1).u16(7).u16(8)
        .b;
}

// The two address fields take the length the caller gives, independent of the family, so a family
// can be paired with any number of bytes. Their patterns start from different seeds, which makes a
// swap of the two visible.
Bytes Address(uint16_t family, size_t length)
{
    return Builder()
        .u32(4)
        .text("eth4", NSM_IFNAME_SIZE)
        .u32(0x55)
        .u8(1).u8(2).u8(3)
        .u8(24)
        .u16(family)
        .raw(Pattern(length, 0x40))
        .raw(Pattern(length, 0x80))
        .b;
}

// The id is written high byte first here, while the codec takes it in the processor's order. The
// round trip does not mind, since reading and writing treat the four bytes alike;
// ARegistrationCarriesItsIdAsTheLibrarysBlockDoes is what pins the order.
Bytes IfReg() { return Builder().u32(4).text("eth4", NSM_IFNAME_SIZE).b; }
// The leading number comes out as 01 00 00 00: a flag byte of 1 at the front and three zeros, then
// the same id and name as a plain registration.
Bytes IfDeregFlag() { return Builder().u32(0x01000000).u32(4).text("eth4", NSM_IFNAME_SIZE).b; }

// A flagged event: both parts, the second 4 bytes short of the flagged
// head's end.
Bytes CpdpEvent()
{
    Builder b;
    // The two lengths, 2 and 2, describe the 4 data bytes behind them.
    b.u8(3).u8(1).zeros(2).text("track-1", NSM_CPDP_NAME_SIZE).u16(2).u16(2).raw(Pattern(4, 1));
    // Zeros carry the body on to the offset where the second part begins, so the first part has to
    // end at or before NSM_CPDP_C_OFFSET; past it the unsigned difference would wrap. The second
    // part's lengths, 1 and 2, cover its 3 bytes.
    b.zeros(NSM_CPDP_C_OFFSET - b.b.size()).u16(1).u16(2).raw(Pattern(3, 9)).zeros(4);
    return b.b;
}

// Two lengths, 2 and 1, and then the 3 bytes they add up to.
Bytes LengthPair() { return Builder().u16(2).u16(1).raw(Pattern(3, 5)).b; }

Bytes Counted()
{
    // The count lies at offset NSM_COUNTED_COUNT because exactly that many bytes go before it; the
    // refusal test overwrites it there. Two whole records follow, matching the count of 2.
    return Builder().raw(Pattern(NSM_COUNTED_COUNT, 2)).u32(2).raw(Pattern(2 * NSM_COUNTED_RECORD_SIZE, 3)).b;
}

// An IPv6 entry with three 16-byte fields. It ends in a 32-bit length of 8 and the 8 bytes it
// covers; the refusal test replaces that length with one far past the body.
Bytes LspAdd()
{
    Builder b;
    b.u32(NSM_LSP_FLAG_IPV6).u32(0x0102).u8(3).zeros(3).u32(17).u32(18).raw(Pattern(16, 20));
    b.u32(4).text("eth4", NSM_IFNAME_SIZE).u32(0x172).raw(Pattern(16, 30)).raw(Pattern(16, 40));
    b.u32(1).u32(2).u32(8).raw(Pattern(8, 50));
    return b.b;
}

// Ends in a length of 5 and exactly 5 bytes, so raising the length to 6 is enough to make it lie.
Bytes LspDel() { return Builder().u32(NSM_LSP_FLAG_PROVIDER).u32(4).text("eth4", NSM_IFNAME_SIZE).u32(5).raw(Pattern(5, 60)).b; }

Bytes Info()
{
    // Zeroed first, so fields not set below and any padding go into the sample as zeros and the
    // bytes are the same on each run.
    nsm_msg_info_head head{};
    head.marker = 1;
    head.kind = 128;
    head.id = 0x0a000001;
    head.nameLength = 3;
    head.dataLength = 2;
    // Counts bytes, not entries. The list is 1 'x' 2 'y' 'z': two entries, each a length byte and
    // its characters, 2 + 3 = 5 bytes. Name, data and list follow the head without gaps, 10 bytes
    // in all.
    head.listLength = 5;
    return Builder().host(&head, sizeof head).raw({'a', 'b', 'c', 0xde, 0xad, 1, 'x', 2, 'y', 'z'}).b;
}

// One sample per row, by type.
const std::map<uint8_t, Bytes>& Samples()
{
    // Built once, at the first call, and kept until the program ends. Tests hold references into
    // the map, and records read from a sample can point at its bytes, so it must not change
    // afterwards.
    static const std::map<uint8_t, Bytes> samples = [] {
        std::map<uint8_t, Bytes> s;
        s[NSM_MSG_SERVICE_REQUEST] = Service();
        s[NSM_MSG_SERVICE_REPLY] = Service();
        s[NSM_MSG_LINK_ADD] = FullLink();
        s[NSM_MSG_LINK_ATTR_UPDATE] = BareLink();
        s[NSM_MSG_ADDR_ADD] = Address(NSM_AF_IPV4, 4);
        s[NSM_MSG_ADDR_DELETE] = Address(NSM_AF_IPV6, 16);
        s[NSM_MSG_IF_REGISTER] = IfReg();
        s[NSM_MSG_IF_DEREGISTER] = IfReg();
        s[NSM_MSG_IF_DEREGISTER_FLAG] = IfDeregFlag();
        s[NSM_MSG_CPDP_EVENT] = CpdpEvent();
        s[NSM_MSG_CPDP_TRACK_ADD] = LengthPair();
        s[NSM_MSG_CPDP_TRACK_REMOVE] = LengthPair();
        s[NSM_MSG_COUNTED_RECORDS] = Counted();
        s[42] = LspAdd();
        s[NSM_MSG_TUNNEL_ADD] = LspAdd();
        s[43] = LspDel();
        s[NSM_MSG_TUNNEL_DELETE] = LspDel();
        s[54] = Info();
        s[55] = Info();
        s[NSM_MSG_INFO] = Info();
        size_t count = 0;
        const nsm_kind* kinds = nsm_kinds(&count);
        // Rows of the fixed, open and raw forms get their samples from the table itself, so a new
        // row of these forms needs no entry above. A row of another form does: without one
        // EveryKindReadsItsSampleAndWritesItBack reports the type as having no sample.
        for (size_t i = 0; i < count; ++i) {
            const nsm_kind& k = kinds[i];
            if (k.form == NSM_FORM_FIXED) s[k.type] = Pattern(k.size, k.type);
            // The length of such a body is free, so it is varied with the type: type % 9 + 3 gives
            // between 3 and 11 bytes.
            if (k.form == NSM_FORM_OPEN || k.form == NSM_FORM_RAW) s[k.type] = Pattern(k.type % 9 + 3, k.type);
        }
        return s;
    }();
    return samples;
}

// Reads a body and checks the reader's promise on the way: on success the cursor moves on by the
// returned count and left shrinks by the same, on refusal both stay as they were. Tests that call
// this get these checks without asking for them.
int Parse(uint8_t type, const Bytes& bytes, ov_nsm_body& body)
{
    const uint8_t* cursor = bytes.data();
    // The codec counts in 16 bits, so a test body must stay below 65536 bytes or the length would
    // be cut here.
    uint16_t left = uint16_t(bytes.size());
    const int n = nsm_parse_body(&cursor, &left, type, &body);
    if (n >= 0) {
        EXPECT_EQ(cursor, bytes.data() + n);
        EXPECT_EQ(left, bytes.size() - size_t(n));
    } else {
        EXPECT_EQ(cursor, bytes.data());
        EXPECT_EQ(left, bytes.size());
    }
    return n;
}

// Writes a record into a buffer of the largest body size and returns just the bytes written.
Bytes Encode(const ov_nsm_body& body)
{
    Bytes out(NSM_MSG_MAX_BODY);
    uint8_t* cursor = out.data();
    uint16_t room = uint16_t(out.size());
    const int n = nsm_encode_body(&cursor, &room, &body);
    // A refusal comes back as no bytes at all, which a caller sees as a mismatch against any
    // sample that is not empty.
    if (n < 0) return {};
    EXPECT_EQ(cursor, out.data() + n);
    out.resize(size_t(n));
    return out;
}

}  // namespace

// Takes each row of the table through lookup, read and write. The written bytes must equal the
// sample, so a field that the reader drops or the writer misplaces shows up as a difference.
TEST(NSMCodecRows, EveryKindReadsItsSampleAndWritesItBack)
{
    size_t count = 0;
    const nsm_kind* kinds = nsm_kinds(&count);
    // Without this an empty table would pass, as the loop below would have nothing to check.
    ASSERT_GT(count, 0u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const nsm_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        if (i > 0) {
            // Strictly less, so the check also rules out two rows for one type.
            EXPECT_LT(kinds[i - 1].type, k.type) << "rows in ascending type order";
        }
        // Compares addresses: the lookup has to hand back the row in the table itself, not an
        // equal one elsewhere.
        EXPECT_EQ(nsm_kind_of(k.type), &k);
        ASSERT_NE(k.name, nullptr);
        EXPECT_TRUE(names.insert(k.name).second) << "one name per row";
        auto it = Samples().find(k.type);
        ASSERT_NE(it, Samples().end()) << "no sample for type " << int(k.type);
        const Bytes& sample = it->second;
        ov_nsm_body body{};
        // The record can point into the bytes it was read from, as a link's opaque does. The
        // sample therefore has to outlive the encodes below, which it does in the static map.
        ASSERT_EQ(Parse(k.type, sample, body), int(sample.size()));
        EXPECT_EQ(body.type, k.type);
        EXPECT_EQ(Encode(body), sample);
        // Written into exactly the room it needs, and refused one byte short.
        Bytes exact(sample.size());
        uint8_t* cursor = exact.data();
        uint16_t room = uint16_t(exact.size());
        EXPECT_EQ(nsm_encode_body(&cursor, &room, &body), int(sample.size()));
        // An empty sample has no size one byte short, and size() - 1 would wrap.
        if (!sample.empty()) {
            // Filled with 0xEE so that a partial write before the refusal would be seen, even one
            // of zeros.
            Bytes shortRoom(sample.size() - 1, 0xEE);
            cursor = shortRoom.data();
            room = uint16_t(shortRoom.size());
            EXPECT_EQ(nsm_encode_body(&cursor, &room, &body), -1);
            EXPECT_EQ(cursor, shortRoom.data());
            EXPECT_EQ(shortRoom, Bytes(sample.size() - 1, 0xEE)) << "a refused encode writes nothing";
        }
    }
}

// Tries each sample at all lengths from 0 up to one byte short of whole. A cut may be refused or,
// for some forms, read as a shorter message, but the bytes read must stay inside the cut.
TEST(NSMCodecRows, ACutSampleIsReadWithinItsBytes)
{
    size_t count = 0;
    const nsm_kind* kinds = nsm_kinds(&count);
    for (size_t i = 0; i < count; ++i) {
        const nsm_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        // at() throws when a row has no sample, so the gap cannot pass unnoticed.
        const Bytes& sample = Samples().at(k.type);
        for (size_t cut = 0; cut < sample.size(); ++cut) {
            // The cut bytes alone on the heap: a read past them is a read
            // out of bounds under the sanitizers.
            Bytes part(sample.begin(), sample.begin() + cut);
            ov_nsm_body body{};
            // A cut of 0 gives an empty vector, whose data() may be null, so the reader gets such
            // a pointer together with a length of 0.
            const int n = Parse(k.type, part, body);
            if (k.form == NSM_FORM_OPEN || k.form == NSM_FORM_RAW) {
                // These two forms take whatever bytes there are, so a cut one is simply a shorter
                // body and is read in full.
                EXPECT_EQ(n, int(cut));
            } else if (n >= 0) {
                // Only a message whose tail is optional reads a cut one.
                EXPECT_TRUE(k.form == NSM_FORM_SERVICE || k.form == NSM_FORM_LINK ||
                            k.form == NSM_FORM_CPDP_EVENT || k.form == NSM_FORM_ADDRESS)
                    << "cut at " << cut;
                // The fixed part must be there whole. The full link cut 8 bytes behind its fixed
                // part still reads, with the flags TLV alone; cut at 11 bytes, 3 bytes of the next
                // TLV's head remain and the message is refused.
                EXPECT_GE(cut, k.size);
            }
        }
    }
}

// Takes well-formed bodies and falsifies one length, count or end in them at a time. Every case
// has to be refused with the cursor, the remaining length and the record left alone.
TEST(NSMCodecRows, LyingLengthsAreRefused)
{
    struct Case {
        const char* what;
        uint8_t type;
        Bytes bytes;
    };
    // Works on its own copy and overwrites bytes in place without changing the size. The offset
    // and the new bytes must lie inside the body, since nothing here checks them.
    auto patched = [](Bytes b, size_t at, std::initializer_list<uint8_t> v) {
        std::copy(v.begin(), v.end(), b.begin() + long(at));
        return b;
    };
    // Drops the last byte, so the lengths inside still describe the whole body and reach one byte
    // past its end.
    auto cut = [](Bytes b) {
        b.pop_back();
        return b;
    };
    // Offsets into FullLink: the first TLV starts right behind the fixed part, the hardware
    // address behind three TLVs of 8 bytes, the pair list behind the 16-byte address TLV and the
    // 24-byte name TLV. Within a TLV the length sits at +2; the address's own length is at +6 and
    // the pair count at +4.
    const size_t tlv = NSM_LINK_FIXED_SIZE;
    const size_t hw = tlv + 3 * 8;
    const size_t pairs = hw + 16 + 24;
    // Some cases lie by little: 3 pairs need 13 bytes where the TLV has 9, and the second info
    // entry, found at 16 + 5 + 2, claims 3 bytes with 2 left. Others claim 0xffffffff, which
    // catches a check that adds in 32 bits and wraps. The case above the cap does carry all of its
    // 1000 + 41 bytes, so it is the cap and not the body's end that refuses it.
    const Case cases[] = {
        {"link TLV past the body", NSM_MSG_LINK_ADD, patched(FullLink(), tlv + 2, {0x7f, 0xff})},
        {"link TLV shorter than its head", NSM_MSG_LINK_ADD, patched(FullLink(), tlv + 2, {0, 3})},
        {"32-bit TLV of 2 bytes", NSM_MSG_LINK_ADD,
         Builder().raw(BareLink()).u16(NSM_LINK_TLV_VALUE3).u16(6).u16(1).b},
        {"hardware length past the TLV", NSM_MSG_LINK_ADD, patched(FullLink(), hw + 6, {0xff, 0xff, 0xff, 0xff})},
        {"pair count past the TLV", NSM_MSG_LINK_ADD, patched(FullLink(), pairs + 4, {3})},
        {"service TLV past the body", NSM_MSG_SERVICE_REPLY, Builder().raw(Service()).u16(1).u16(9).u32(0).b},
        {"IPv6 address cut", NSM_MSG_ADDR_ADD, cut(Address(NSM_AF_IPV6, 16))},
        {"record count past the body", NSM_MSG_COUNTED_RECORDS,
         patched(Counted(), NSM_COUNTED_COUNT, {0xff, 0xff, 0xff, 0xff})},
        {"pair lengths past the body", NSM_MSG_CPDP_TRACK_ADD, patched(LengthPair(), 0, {0, 9})},
        {"pair lengths above the cap", NSM_MSG_CPDP_TRACK_ADD,
         Builder().u16(1000).u16(41).zeros(1041).b},
        {"first part past the body", NSM_MSG_CPDP_EVENT, patched(CpdpEvent(), NSM_CPDP_A_OFFSET, {0xff, 0xff})},
        {"second part past the body", NSM_MSG_CPDP_EVENT, patched(CpdpEvent(), NSM_CPDP_C_OFFSET, {0, 9})},
        {"LSP TLVs past the body", NSM_MSG_TUNNEL_ADD,
         patched(LspAdd(), NSM_LSPA_TLV_LENGTH, {0xff, 0xff, 0xff, 0xff})},
        {"LSP delete TLVs past the body", NSM_MSG_TUNNEL_DELETE, patched(LspDel(), NSM_LSPD_TLV_LENGTH, {0, 0, 0, 6})},
        {"info list entry past the list", NSM_MSG_INFO, patched(Info(), 16 + 5 + 2, {3})},
        {"info strings past the body", NSM_MSG_INFO, cut(Info())},
        {"type without a row", 200, Service()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_body body{};
        // A pattern other than zero, so that a reader clearing the record before it refuses is
        // caught as well.
        std::memset(&body, 0x5a, sizeof body);
        const ov_nsm_body before = body;
        EXPECT_EQ(Parse(c.type, c.bytes, body), -1);
        // Compares u alone. What type holds after a refusal is not part of this check.
        EXPECT_EQ(std::memcmp(&body.u, &before.u, sizeof body.u), 0) << "a refused body leaves the record";
    }
}

TEST(NSMCodecRows, TheLinkRecordHoldsEveryTlv)
{
    ov_nsm_body body{};
    const Bytes sample = FullLink();
    ASSERT_GT(Parse(NSM_MSG_LINK_ADD, sample, body), 0);
    const ov_nsm_link& l = body.u.link;
    EXPECT_EQ(l.system_ifindex, 9u);
    EXPECT_EQ(l.id, 4u);
    EXPECT_STREQ(l.name, "eth4");
    // The bit number is the TLV's type: 1, 2 and 3 for the plain values, 8 for the address, 12 for
    // the name, 13 for the pairs, together 0x310E.
    EXPECT_EQ(l.presence, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 12) | (1u << 13));
    EXPECT_EQ(l.flags, 0x1003u);
    EXPECT_EQ(l.value3, 1500u);
    EXPECT_EQ(l.hw_type, 1);
    ASSERT_EQ(l.hw_len, 6u);
    EXPECT_EQ(l.hw_addr[5], 0x55);
    ASSERT_EQ(l.opaque_len, 20);
    // opaque points into the sample rather than at a copy, so the sample is held in a local for
    // the whole test. Reading it as a C string works because the 20-byte value has 14 zeros behind
    // the 6 letters.
    EXPECT_STREQ(reinterpret_cast<const char*>(l.opaque), "port-4");
    ASSERT_EQ(l.pair_count, 2);
    EXPECT_EQ(l.pairs[1].first, 300);
    EXPECT_EQ(l.pairs[1].second, 400);
}

// A caller may reuse one record for many reads without clearing it. The test reads the same
// message over zeros and over 0x5a bytes and asks for identical memory.
TEST(NSMCodecRows, ALinkReadOverAnOldRecordReadsAsAFreshOne)
{
    // The decoder writes only the pairs a TLV 13 reached and zeros behind
    // them: every byte of the record must still be what a zeroed record
    // gets, whatever the record held before.
    const Bytes twoPairLists = LongThenShortPairLists();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {{"every TLV", FullLink()}, {"no TLV", BareLink()}, {"two pair lists", twoPairLists}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link fresh;
        std::memset(&fresh, 0, sizeof fresh);
        ov_nsm_link reused;
        std::memset(&reused, 0x5a, sizeof reused);
        // Both reads take the same bytes, so even the opaque pointers have to agree and the
        // records can be compared as plain memory.
        for (ov_nsm_link* record : {&fresh, &reused}) {
            const uint8_t* cursor = c.bytes.data();
            uint16_t left = uint16_t(c.bytes.size());
            ASSERT_EQ(nsm_parse_link(&cursor, &left, record), int(c.bytes.size()));
        }
        // Covers the padding between fields too: the reader has to leave zeros there, not just set
        // the fields.
        EXPECT_EQ(std::memcmp(&fresh, &reused, sizeof fresh), 0);
        // No case has more than three pairs, so everything from index 3 on must have been zeroed
        // over the old bytes. This also guards against both records being wrong in the same way.
        for (size_t i = 3; i < NSM_LINK_PAIRS_MAX; ++i) {
            EXPECT_EQ(reused.pairs[i].first | reused.pairs[i].second, 0) << i;
        }
    }
    // A later, shorter list overwrites only its own pairs.
    ov_nsm_link l{};
    const uint8_t* cursor = twoPairLists.data();
    uint16_t left = uint16_t(twoPairLists.size());
    ASSERT_GT(nsm_parse_link(&cursor, &left, &l), 0);
    // The count is the last list's, 1, and pair 0 is now (7,8), but pair 2 still holds (5,6) from
    // the first list. Code using the record must stop at pair_count.
    EXPECT_EQ(l.pair_count, 1);
    EXPECT_EQ(l.pairs[0].first, 7);
    EXPECT_EQ(l.pairs[2].second, 6);
}

// Checks the two limits a caller can hand to the reader. A message over either one is refused as a
// whole, just like a malformed one.
TEST(NSMCodecRows, ALinkOverTheCallersBoundsLeavesTheRecord)
{
    // The last hardware address and the last pair list are what count.
    const Bytes shortAfterLong = LongThenShortPairLists();
    struct Case {
        const char* what;
        Bytes bytes;
        // Longest hardware address the caller will take, in bytes; a length equal to it still
        // passes.
        uint32_t hwMax;
        // Most pairs the caller will take, again with the limit itself included.
        unsigned pairsMax;
        bool taken;
    };
    // The full link has a 6-byte address and 2 pairs, so limits of 6 and 2 let it through and
    // lowering either by one refuses it. The last case carries three pairs and then one under a
    // limit of 1 and passes, so the limits apply to what remains after the walk, not to each TLV
    // as it is met. Its address limit of 0 holds because it has no address.
    const Case cases[] = {
        {"within", FullLink(), 6, 2, true},
        {"address too long", FullLink(), 5, 2, false},
        {"too many pairs", FullLink(), 6, 1, false},
        {"the last list counts", shortAfterLong, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link record;
        std::memset(&record, 0x5a, sizeof record);
        ov_nsm_link before;
        // Copied with memcpy because an assignment need not carry padding bytes over, and the
        // comparison below looks at those too.
        std::memcpy(&before, &record, sizeof record);
        const uint8_t* cursor = c.bytes.data();
        uint16_t left = uint16_t(c.bytes.size());
        const int n = nsm_parse_link_within(&cursor, &left, &record, c.hwMax, c.pairsMax);
        if (c.taken) {
            EXPECT_EQ(n, int(c.bytes.size()));
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(cursor, c.bytes.data());
            // Limits are settled before anything is stored: a caller whose limit was exceeded
            // still has its former record.
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
        }
    }
}

TEST(NSMCodecRows, AnAddressOfAnotherFamilyKeepsSixteenBytes)
{
    // Another family: the fixed part, and the 16 address bytes when the
    // body holds them.
    const Bytes full = Builder().raw(Address(7, 8)).b;
    ov_nsm_body body{};
    EXPECT_EQ(Parse(NSM_MSG_ADDR_ADD, full, body), NSM_ADDR_ANY_SIZE);
    // Index 15 is the last of the sixteen and comes from the second pattern, so a reader keeping
    // just the first 8 bytes fails here.
    EXPECT_EQ(body.u.address.address[15], full[NSM_ADDR_ADDRESS + 15]);
    // A body that ends with the fixed part is still accepted and counts just that part, so for an
    // unknown family missing address bytes are no reason to refuse.
    const Bytes fixedOnly(full.begin(), full.begin() + NSM_ADDR_FIXED_SIZE);
    EXPECT_EQ(Parse(NSM_MSG_ADDR_ADD, fixedOnly, body), NSM_ADDR_FIXED_SIZE);
}

TEST(NSMCodecRows, InfoEntriesAreWalkedInOrder)
{
    ov_nsm_body body{};
    const Bytes sample = Info();
    ASSERT_GT(Parse(NSM_MSG_INFO, sample, body), 0);
    std::vector<std::string> entries;
    // The caller holds the walk's position. It starts at 0, and nsm_info_next_entry moves it on
    // with each entry it returns until it reports the end with 0.
    uint16_t offset = 0;
    ov_nsm_raw entry{};
    // Entries are not NUL-terminated; the strings are built from pointer and length, without which
    // "x" would run on into the next entry's length byte.
    while (nsm_info_next_entry(&body.u.info, &offset, &entry))
        entries.emplace_back(reinterpret_cast<const char*>(entry.data), entry.length);
    EXPECT_EQ(entries, (std::vector<std::string>{"x", "yz"}));
}

namespace {

// A daemon's interface registration carries its id as the library's
// registration block does, in the processor's own order: the NSM server
// reads every client's registration into nsm_msg_interface_request and
// names the interface by that id in its link answer. Ids whose bytes read
// the same either way round (0x01000001) cannot tell the orders apart.
TEST(NSMCodecRows, ARegistrationCarriesItsIdAsTheLibrarysBlockDoes)
{
    // On a little-endian machine id 1 lies as 01 00 00 00, and a big-endian write would read back
    // as 0x01000000. The last id is the same in both orders and could pass with the wrong one, so
    // the others carry the proof.
    for (const uint32_t id : {1u, 7u, 0x00000102u, 0x01000001u}) {
        // Both message forms carry the same id and name; the flagged one has a flag in front,
        // which moves them to a different offset.
        for (const bool flagged : {false, true}) {
            ov_nsm_if_reg reg{};
            reg.id = id;
            std::strcpy(reg.name, "vA");
            // Sized for the flagged form, the longer of the two, so one buffer serves both.
            uint8_t body[NSM_IF_DEREG_FLAG_SIZE] = {};
            uint8_t* cursor = body;
            uint16_t room = sizeof body;
            ASSERT_GT(flagged ? nsm_encode_if_dereg_flag(&cursor, &room, &reg) : nsm_encode_if_reg(&cursor, &room, &reg),
                      0);
            nsm_msg_interface_request block{};
            // Lays the library's own structure over the written bytes from the id on. Id and name
            // must therefore lie together as they do in nsm_msg_interface_request, not just each
            // hold the right value.
            std::memcpy(&block, body + (flagged ? NSM_IFDEREG_ID : NSM_IFREG_ID), sizeof block);
            EXPECT_EQ(block.ifindex, id) << (flagged ? "deregistration with flag" : "registration");
            EXPECT_STREQ(block.ifname, "vA");
            if (flagged) {
                EXPECT_EQ(body[NSM_IFDEREG_FLAG], 1);
            }
            ov_nsm_if_reg back{};
            const uint8_t* in = body;
            uint16_t left = sizeof body;
            // Reads back with the whole buffer as its length. The plain form then has unused bytes
            // behind it, so the check asks for success and not for an exact count.
            ASSERT_GT(flagged ? nsm_parse_if_dereg_flag(&in, &left, &back) : nsm_parse_if_reg(&in, &left, &back), 0);
            EXPECT_EQ(back.id, id);
        }
    }
}

}  // namespace

namespace {

// Writes bytes as pairs of capital hex digits with one space between and none at the ends, the
// form the expected strings in the tables are written in. No bytes give an empty string.
std::string HexOf(const uint8_t* p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i != 0) s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Turns the tables' hex text into bytes and skips spaces, so strings joined over several source
// lines read as one. The digits must come in pairs: the pointer moves on by two, and a single last
// digit would carry it over the terminator.
Bytes FromHex(const char* text)
{
    Bytes b;
    for (const char* p = text; *p != '\0';) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        b.push_back(uint8_t(std::stoul(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return b;
}

// Everything a link read leaves in its record, as one line: the system
// name as its offset into the bytes read, the hardware address bytes up to
// the last one not zero, the pairs up to the last one not zero.
std::string LinkText(const ov_nsm_link& l, const uint8_t* body)
{
    // Reused for each formatted piece. It has to hold the first and longest one, which includes a
    // name filling its whole field; snprintf would silently cut anything longer.
    char head[512];
    // Printing the name with %s relies on a NUL inside its field. The case whose name fills all
    // NSM_IFNAME_SIZE bytes on the wire checks that the reader ends it there, as attr1 follows it
    // directly in memory.
    std::snprintf(head, sizeof head, "if=%X id=%X name=%s a1=%X a2=%X p=%X f=%X v2=%X v3=%X hw=%X/%u:", l.system_ifindex,
                  l.id, l.name, l.attr1, l.attr2, l.presence, l.flags, l.value2, l.value3, l.hw_type, l.hw_len);
    std::string s = head;
    // Searches back from the end of the array and not from hw_len, so bytes left from an earlier
    // TLV are shown. An 8-byte address followed by a 2-byte one prints as 2/2:0A 0B 03 04 05 06 07
    // 08.
    size_t hw = sizeof l.hw_addr;
    while (hw > 0 && l.hw_addr[hw - 1] == 0) --hw;
    s += HexOf(l.hw_addr, hw);
    // The pointer differs from run to run, so it is printed as an offset. An empty name right
    // behind the fixed part gives @152: 148 bytes of fixed part and 4 of TLV head. A dash stands
    // for no name TLV, which an empty one is not.
    if (l.opaque != nullptr) {
        std::snprintf(head, sizeof head, " sys=@%d/%u", int(l.opaque - body), l.opaque_len);
    } else {
        std::snprintf(head, sizeof head, " sys=-/%u", l.opaque_len);
    }
    s += head;
    // As with the address, the pairs behind pair_count are shown when they are not zero: three
    // pairs overwritten by one print as pairs=1: 7,8 3,4 5,6. A pair that is zero ends the line
    // early only if nothing follows it.
    size_t pairs = NSM_LINK_PAIRS_MAX;
    while (pairs > 0 && (l.pairs[pairs - 1].first | l.pairs[pairs - 1].second) == 0) --pairs;
    std::snprintf(head, sizeof head, " pairs=%u:", l.pair_count);
    s += head;
    for (size_t i = 0; i < pairs; ++i) {
        std::snprintf(head, sizeof head, " %X,%X", l.pairs[i].first, l.pairs[i].second);
        s += head;
    }
    return s;
}

}  // namespace

// What the link parser makes of each message: a table of the bytes after
// the fixed part and the record they give, read over a zeroed record and
// over one of old bytes (the same record either way), and the bounds the
// library reads with.
static void LinkDecodeGoldens()
{
    struct Case {
        const char* what;
        const char* name;
        // Hex of everything behind the fixed part. Each TLV is a 16-bit type, a 16-bit length that
        // includes these 4 bytes, and the value, all high byte first.
        const char* tlvs;
        // The limits passed to the reader: 32 and 255 are as much as the record holds, 20 and 6
        // are what the library reads with.
        uint32_t hwMax;
        unsigned pairsMax;
        const char* record;  // nullptr: refused
    };
    // Fills the name field with no room for a NUL. The table keeps its c_str(), so the string has
    // to live as long as the cases.
    const std::string longName(NSM_IFNAME_SIZE, 'q');
    // In the library's five, 05 DC gives f=5DC, the types 1, 2, 3, 8 and 12 give p=110E, and the
    // name starts at 148 + 24 + 16 + 4 = 192. An address longer than 32 bytes is cut to 32 before
    // the limit is looked at: one of 37 bytes passes with a limit of 32, while one of 21 is
    // refused at 20. The near misses differ from the usual layout in one point each, such as
    // order, size or an added TLV, so a shortcut for that layout has to agree with the general
    // walk.
    const Case cases[] = {
        {"no TLV", "lo", "", 32, 255,
         "if=80000003 id=A0B0C0D name=lo a1=11223344 a2=55667788 p=0 f=0 v2=0 v3=0 hw=0/0: sys=-/0 pairs=0:"},
        {"the library's five", "eth1",
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 "
         "00 08 00 10 00 01 00 00 00 06 10 11 12 13 14 15 00 0C 00 18 65 74 68 31 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         32, 255,
         "if=80000003 id=A0B0C0D name=eth1 a1=11223344 a2=55667788 p=110E f=5DC v2=F4240 v3=1 hw=1/6:10 11 12 13 14 15 sys=@192/20 pairs=0:"},
        // The library's layout and its near misses: each read as the walk
        // over the TLVs reads it.
        {"the library's five, an address of 20 bytes and a longer name", "eth2",
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 "
         "00 08 00 1E 00 01 00 00 00 14 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 "
         "00 0C 00 1C 73 79 73 74 65 6D 2D 6E 61 6D 65 2D 6F 66 2D 32 34 2D 62 79 74 65 73 21",
         20, 6,
         "if=80000003 id=A0B0C0D name=eth2 a1=11223344 a2=55667788 p=110E f=5DC v2=F4240 v3=1 hw=1/20:A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 sys=@206/24 pairs=0:"},
        {"the library's five, an empty name and address", "eth3",
         "00 01 00 08 00 00 00 00 00 02 00 08 00 00 00 00 00 03 00 08 00 00 00 00 "
         "00 08 00 0A 00 06 00 00 00 00 00 0C 00 04",
         20, 6,
         "if=80000003 id=A0B0C0D name=eth3 a1=11223344 a2=55667788 p=110E f=0 v2=0 v3=0 hw=6/0: sys=@186/0 pairs=0:"},
        {"the library's five, an address past 32 bytes", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 2F 00 01 00 00 00 25 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
         "1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 00 0C 00 08 61 62 63 64",
         32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=110E f=1 v2=2 v3=3 hw=1/32:01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 sys=@223/4 pairs=0:"},
        {"the library's five, the address's length past its TLV", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 03 01 02 00 0C 00 08 61 62 63 64",
         32, 255, nullptr},
        {"the library's five and a TLV behind the name", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 02 01 02 00 0C 00 08 61 62 63 64 00 0D 00 09 01 00 05 00 06",
         32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=310E f=1 v2=2 v3=3 hw=1/2:01 02 sys=@188/4 pairs=1: 5,6"},
        {"the library's five, the name past the body", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 02 01 02 00 0C 00 09 61 62 63 64",
         32, 255, nullptr},
        {"the library's five, the name's length below its head", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 02 01 02 00 0C 00 02 61 62",
         32, 255, nullptr},
        {"the library's five, a value of 12 bytes first", "x",
         "00 01 00 0C 00 00 00 01 FF FF FF FF 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 02 01 02 00 0C 00 08 61 62 63 64",
         32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=110E f=1 v2=2 v3=3 hw=1/2:01 02 sys=@192/4 pairs=0:"},
        {"the library's five in another order", "x",
         "00 02 00 08 00 00 00 02 00 01 00 08 00 00 00 01 00 03 00 08 00 00 00 03 "
         "00 08 00 0C 00 01 00 00 00 02 01 02 00 0C 00 08 61 62 63 64",
         32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=110E f=1 v2=2 v3=3 hw=1/2:01 02 sys=@188/4 pairs=0:"},
        {"the library's five, an address of 21 bytes over the library's bound", "x",
         "00 01 00 08 00 00 00 01 00 02 00 08 00 00 00 02 00 03 00 08 00 00 00 03 "
         "00 08 00 1F 00 01 00 00 00 15 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 "
         "00 0C 00 08 61 62 63 64",
         20, 6, nullptr},
        {"the server's six, pairs last", "ge-0/0/1",
         "00 01 00 08 00 00 10 03 00 02 00 08 DE AD BE EF 00 03 00 08 7F FF FF FF "
         "00 08 00 12 03 06 00 00 00 08 F0 F1 F2 F3 F4 F5 F6 F7 00 0C 00 08 73 79 73 00 "
         "00 0D 00 11 03 01 01 FF 00 02 01 FF 01 03 01 FF 02",
         32, 255,
         "if=80000003 id=A0B0C0D name=ge-0/0/1 a1=11223344 a2=55667788 p=310E f=1003 v2=DEADBEEF v3=7FFFFFFF hw=306/8:F0 F1 F2 F3 F4 F5 F6 F7 sys=@194/4 pairs=3: 101,FF00 201,FF01 301,FF02"},
        {"unknown types skipped, type 0 too", "x",
         "00 00 00 04 00 05 00 08 01 02 03 04 00 0E 00 06 AA BB FF FF 00 04 00 03 00 08 00 00 00 2A", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=8 f=0 v2=0 v3=2A hw=0/0: sys=-/0 pairs=0:"},
        {"a TLV given twice: the last", "x", "00 01 00 08 00 00 00 01 00 01 00 08 00 00 00 02", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=2 f=2 v2=0 v3=0 hw=0/0: sys=-/0 pairs=0:"},
        {"a 32-bit value with more behind it", "x", "00 03 00 0C 01 02 03 04 05 06 07 08", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=8 f=0 v2=0 v3=1020304 hw=0/0: sys=-/0 pairs=0:"},
        {"a hardware address past 32 bytes, cut", "x",
         "00 08 00 32 00 01 00 00 00 28 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
         "1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28",
         32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=100 f=0 v2=0 v3=0 hw=1/32:01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 sys=-/0 pairs=0:"},
        {"two hardware addresses, long then short", "x",
         "00 08 00 12 00 01 00 00 00 08 01 02 03 04 05 06 07 08 00 08 00 0C 00 02 00 00 00 02 0A 0B", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=100 f=0 v2=0 v3=0 hw=2/2:0A 0B 03 04 05 06 07 08 sys=-/0 pairs=0:"},
        {"a hardware address of no bytes", "x", "00 08 00 0A 00 01 00 00 00 00", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=100 f=0 v2=0 v3=0 hw=1/0: sys=-/0 pairs=0:"},
        {"two pair lists, long then short", "x",
         "00 0D 00 11 03 00 01 00 02 00 03 00 04 00 05 00 06 00 0D 00 09 01 00 07 00 08", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=2000 f=0 v2=0 v3=0 hw=0/0: sys=-/0 pairs=1: 7,8 3,4 5,6"},
        {"a pair list of none", "x", "00 0D 00 05 00", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=2000 f=0 v2=0 v3=0 hw=0/0: sys=-/0 pairs=0:"},
        {"an empty system name", "x", "00 0C 00 04", 32, 255,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=1000 f=0 v2=0 v3=0 hw=0/0: sys=@152/0 pairs=0:"},
        {"a name filling its field", longName.c_str(), "", 32, 255,
         "if=80000003 id=A0B0C0D name=qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq a1=11223344 a2=55667788 p=0 f=0 v2=0 v3=0 hw=0/0: sys=-/0 pairs=0:"},
        {"the library's bounds, within", "x",
         "00 08 00 1E 00 01 00 00 00 14 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 "
         "00 0D 00 1D 06 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C",
         20, 6,
         "if=80000003 id=A0B0C0D name=x a1=11223344 a2=55667788 p=2100 f=0 v2=0 v3=0 hw=1/20:01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 sys=-/0 pairs=6: 1,2 3,4 5,6 7,8 9,A B,C"},
        {"the library's bounds, an address over", "x",
         "00 08 00 1F 00 01 00 00 00 15 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15", 20, 6,
         nullptr},
        {"the library's bounds, pairs over", "x",
         "00 0D 00 21 07 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00 0E", 20, 6,
         nullptr},
        {"a TLV past the body", "x", "00 01 00 0C 00 00 00 01", 32, 255, nullptr},
        {"a head cut", "x", "00 01 00", 32, 255, nullptr},
        {"a TLV shorter than its head", "x", "00 01 00 02", 32, 255, nullptr},
        {"a 32-bit value of 3 bytes", "x", "00 02 00 07 01 02 03", 32, 255, nullptr},
        {"a hardware head cut", "x", "00 08 00 09 00 01 00 00 00", 32, 255, nullptr},
        {"a hardware length past its TLV", "x", "00 08 00 0B 00 01 00 00 00 02 01", 32, 255, nullptr},
        {"a pair count past its TLV", "x", "00 0D 00 08 01 00 01 00", 32, 255, nullptr},
        {"a pair list without its count", "x", "00 0D 00 04", 32, 255, nullptr},
    };
    for (const Case& c : cases) {
        Builder b;
        // The bytes within the id differ from one another, so a swapped order shows in the printed
        // line, and the first number has its top bit set to catch a signed reading.
        b.u32(0x80000003).u32(0x0A0B0C0D);
        const size_t l = std::strlen(c.name);
        b.host(c.name, l).zeros(NSM_IFNAME_SIZE - l).u32(0x11223344).u32(0x55667788).raw(FromHex(c.tlvs));
        // The bytes alone on the heap: a read past them is caught by the
        // sanitizers.
        const Bytes bytes = b.b;
        ov_nsm_link fresh;
        std::memset(&fresh, 0, sizeof fresh);
        ov_nsm_link old;
        std::memset(&old, 0xA5, sizeof old);
        int n[2] = {0, 0};
        // The same bytes go into a record of zeros and then into one of 0xA5 bytes, each time with
        // a fresh cursor and length.
        for (int i = 0; i < 2; ++i) {
            ov_nsm_link* record = i == 0 ? &fresh : &old;
            const uint8_t* cursor = bytes.data();
            uint16_t left = uint16_t(bytes.size());
            n[i] = nsm_parse_link_within(&cursor, &left, record, c.hwMax, c.pairsMax);
            if (n[i] >= 0) {
                // An accepted message is used up to its last byte; unknown TLVs are stepped over
                // rather than left behind.
                EXPECT_EQ(cursor, bytes.data() + bytes.size()) << c.what;
                EXPECT_EQ(left, 0) << c.what;
            } else {
                EXPECT_EQ(cursor, bytes.data()) << c.what;
                EXPECT_EQ(left, bytes.size()) << c.what;
            }
        }
        // Whether a message is taken may depend on its bytes and the limits, not on what the
        // record held.
        EXPECT_EQ(n[0], n[1]) << c.what;
        if (n[0] < 0) {
            // Rebuilds the old record's fill to compare with, as the read was given the original.
            ov_nsm_link untouched;
            std::memset(&untouched, 0xA5, sizeof untouched);
            EXPECT_EQ(std::memcmp(&old, &untouched, sizeof old), 0) << c.what << ": a refused read leaves the record";
            EXPECT_EQ(c.record, nullptr) << c.what;
        } else {
            EXPECT_EQ(std::memcmp(&fresh, &old, sizeof fresh), 0) << c.what << ": over old bytes as over zeros";
            // Ends the case table when a message that should be refused was taken: comparing a
            // string with a null pointer below would be undefined.
            ASSERT_NE(c.record, nullptr) << c.what;
            EXPECT_EQ(LinkText(fresh, bytes.data()), c.record) << c.what;
        }
    }
}

// What the link encoder writes for a record: a table of records, the
// presence word and system name given beside them, and the bytes behind
// the fixed part; each written into exactly its room, and refused, writing
// nothing, one byte short.
static void LinkEncodeGoldens()
{
    struct Case {
        const char* what;
        // Which TLVs to write, by bit number. It is handed to nsm_encode_link_as beside the record
        // and need not match the record's own word.
        uint32_t presence;
        const char* opaque;  // nullptr: zeros of opaqueLength
        uint16_t opaqueLength;
        uint32_t hwLength;
        uint8_t pairCount;
        const char* tlvs;
    };
    // The bits 0, 4, 9, 14 and 31 have no TLV and write nothing, even with a name and pairs at
    // hand. An address length of 40 is cut to 32, giving a TLV of 4 + 6 + 32 = 42 bytes, 2A. All
    // 255 pairs make 4 + 1 + 1020 = 1025 bytes, 04 01. A length of 5 with no name pointer still
    // writes a TLV, with five zeros as its value.
    const Case cases[] = {
        {"no TLV", 0, "abc", 3, 6, 2,
         ""},
        {"bits of no TLV", (1u << 0) | (1u << 4) | (1u << 9) | (1u << 14) | (1u << 31), "abc", 3, 6, 2,
         ""},
        {"every TLV", 0x310E, "sys-name", 8, 6, 3,
         "00 01 00 08 00 00 10 03 00 02 00 08 DE AD BE EF 00 03 00 08 7F FF FF FF 00 08 00 10 03 06 00 00 "
         "00 06 C0 C1 C2 C3 C4 C5 00 0C 00 0C 73 79 73 2D 6E 61 6D 65 00 0D 00 11 03 00 01 FF 00 01 01 FF "
         "01 02 01 FF 02"},
        {"a system name of no bytes given", 1u << NSM_LINK_TLV_OPAQUE, nullptr, 5, 6, 0,
         "00 0C 00 09 00 00 00 00 00"},
        {"an empty system name", 1u << NSM_LINK_TLV_OPAQUE, "", 0, 6, 0,
         "00 0C 00 04"},
        {"a hardware address past 32 bytes, cut", 1u << NSM_LINK_TLV_HW_ADDR, nullptr, 0, 40, 0,
         "00 08 00 2A 03 06 00 00 00 20 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 D4 D5 "
         "D6 D7 D8 D9 DA DB DC DD DE DF"},
        {"a hardware address of 17 bytes", 1u << NSM_LINK_TLV_HW_ADDR, nullptr, 0, 17, 0,
         "00 08 00 1B 03 06 00 00 00 11 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0"},
        {"a hardware address of 3 bytes", 1u << NSM_LINK_TLV_HW_ADDR, nullptr, 0, 3, 0,
         "00 08 00 0D 03 06 00 00 00 03 C0 C1 C2"},
        {"a pair list of none", 1u << NSM_LINK_TLV_PAIRS, nullptr, 0, 0, 0,
         "00 0D 00 05 00"},
        {"every pair", 1u << NSM_LINK_TLV_PAIRS, nullptr, 0, 0, 255,
         "00 0D 04 01 FF 00 01 FF 00 01 01 FF 01 02 01 FF 02 03 01 FF 03 04 01 FF 04 05 01 FF 05 06 01 FF "
         "06 07 01 FF 07 08 01 FF 08 09 01 FF 09 0A 01 FF 0A 0B 01 FF 0B 0C 01 FF 0C 0D 01 FF 0D 0E 01 FF "
         "0E 0F 01 FF 0F 10 01 FF 10 11 01 FF 11 12 01 FF 12 13 01 FF 13 14 01 FF 14 15 01 FF 15 16 01 FF "
         "16 17 01 FF 17 18 01 FF 18 19 01 FF 19 1A 01 FF 1A 1B 01 FF 1B 1C 01 FF 1C 1D 01 FF 1D 1E 01 FF "
         "1E 1F 01 FF 1F 20 01 FF 20 21 01 FF 21 22 01 FF 22 23 01 FF 23 24 01 FF 24 25 01 FF 25 26 01 FF "
         "26 27 01 FF 27 28 01 FF 28 29 01 FF 29 2A 01 FF 2A 2B 01 FF 2B 2C 01 FF 2C 2D 01 FF 2D 2E 01 FF "
         "2E 2F 01 FF 2F 30 01 FF 30 31 01 FF 31 32 01 FF 32 33 01 FF 33 34 01 FF 34 35 01 FF 35 36 01 FF "
         "36 37 01 FF 37 38 01 FF 38 39 01 FF 39 3A 01 FF 3A 3B 01 FF 3B 3C 01 FF 3C 3D 01 FF 3D 3E 01 FF "
         "3E 3F 01 FF 3F 40 01 FF 40 41 01 FF 41 42 01 FF 42 43 01 FF 43 44 01 FF 44 45 01 FF 45 46 01 FF "
         "46 47 01 FF 47 48 01 FF 48 49 01 FF 49 4A 01 FF 4A 4B 01 FF 4B 4C 01 FF 4C 4D 01 FF 4D 4E 01 FF "
         "4E 4F 01 FF 4F 50 01 FF 50 51 01 FF 51 52 01 FF 52 53 01 FF 53 54 01 FF 54 55 01 FF 55 56 01 FF "
         "56 57 01 FF 57 58 01 FF 58 59 01 FF 59 5A 01 FF 5A 5B 01 FF 5B 5C 01 FF 5C 5D 01 FF 5D 5E 01 FF "
         "5E 5F 01 FF 5F 60 01 FF 60 61 01 FF 61 62 01 FF 62 63 01 FF 63 64 01 FF 64 65 01 FF 65 66 01 FF "
         "66 67 01 FF 67 68 01 FF 68 69 01 FF 69 6A 01 FF 6A 6B 01 FF 6B 6C 01 FF 6C 6D 01 FF 6D 6E 01 FF "
         "6E 6F 01 FF 6F 70 01 FF 70 71 01 FF 71 72 01 FF 72 73 01 FF 73 74 01 FF 74 75 01 FF 75 76 01 FF "
         "76 77 01 FF 77 78 01 FF 78 79 01 FF 79 7A 01 FF 7A 7B 01 FF 7B 7C 01 FF 7C 7D 01 FF 7D 7E 01 FF "
         "7E 7F 01 FF 7F 80 01 FF 80 81 01 FF 81 82 01 FF 82 83 01 FF 83 84 01 FF 84 85 01 FF 85 86 01 FF "
         "86 87 01 FF 87 88 01 FF 88 89 01 FF 89 8A 01 FF 8A 8B 01 FF 8B 8C 01 FF 8C 8D 01 FF 8D 8E 01 FF "
         "8E 8F 01 FF 8F 90 01 FF 90 91 01 FF 91 92 01 FF 92 93 01 FF 93 94 01 FF 94 95 01 FF 95 96 01 FF "
         "96 97 01 FF 97 98 01 FF 98 99 01 FF 99 9A 01 FF 9A 9B 01 FF 9B 9C 01 FF 9C 9D 01 FF 9D 9E 01 FF "
         "9E 9F 01 FF 9F A0 01 FF A0 A1 01 FF A1 A2 01 FF A2 A3 01 FF A3 A4 01 FF A4 A5 01 FF A5 A6 01 FF "
         "A6 A7 01 FF A7 A8 01 FF A8 A9 01 FF A9 AA 01 FF AA AB 01 FF AB AC 01 FF AC AD 01 FF AD AE 01 FF "
         "AE AF 01 FF AF B0 01 FF B0 B1 01 FF B1 B2 01 FF B2 B3 01 FF B3 B4 01 FF B4 B5 01 FF B5 B6 01 FF "
         "B6 B7 01 FF B7 B8 01 FF B8 B9 01 FF B9 BA 01 FF BA BB 01 FF BB BC 01 FF BC BD 01 FF BD BE 01 FF "
         "BE BF 01 FF BF C0 01 FF C0 C1 01 FF C1 C2 01 FF C2 C3 01 FF C3 C4 01 FF C4 C5 01 FF C5 C6 01 FF "
         "C6 C7 01 FF C7 C8 01 FF C8 C9 01 FF C9 CA 01 FF CA CB 01 FF CB CC 01 FF CC CD 01 FF CD CE 01 FF "
         "CE CF 01 FF CF D0 01 FF D0 D1 01 FF D1 D2 01 FF D2 D3 01 FF D3 D4 01 FF D4 D5 01 FF D5 D6 01 FF "
         "D6 D7 01 FF D7 D8 01 FF D8 D9 01 FF D9 DA 01 FF DA DB 01 FF DB DC 01 FF DC DD 01 FF DD DE 01 FF "
         "DE DF 01 FF DF E0 01 FF E0 E1 01 FF E1 E2 01 FF E2 E3 01 FF E3 E4 01 FF E4 E5 01 FF E5 E6 01 FF "
         "E6 E7 01 FF E7 E8 01 FF E8 E9 01 FF E9 EA 01 FF EA EB 01 FF EB EC 01 FF EC ED 01 FF ED EE 01 FF "
         "EE EF 01 FF EF F0 01 FF F0 F1 01 FF F1 F2 01 FF F2 F3 01 FF F3 F4 01 FF F4 F5 01 FF F5 F6 01 FF "
         "F6 F7 01 FF F7 F8 01 FF F8 F9 01 FF F9 FA 01 FF FA FB 01 FF FB FC 01 FF FC FD 01 FF FD FE 01 FF "
         "FE"},
        {"a long system name", 1u << NSM_LINK_TLV_OPAQUE, "a-system-name-of-forty-bytes-and-more-..", 40, 0, 0,
         "00 0C 00 2C 61 2D 73 79 73 74 65 6D 2D 6E 61 6D 65 2D 6F 66 2D 66 6F 72 74 79 2D 62 79 74 65 73 "
         "2D 61 6E 64 2D 6D 6F 72 65 2D 2E 2E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link link;
        // Padding and fields not set below keep 0x5a, so a writer that let them through would put
        // 5A bytes into the output.
        std::memset(&link, 0x5a, sizeof link);
        link.system_ifindex = 0x80000003;
        link.id = 0x0A0B0C0D;
        std::memset(link.name, 0, sizeof link.name);
        std::strcpy(link.name, "ge-0/0/1");
        link.name[NSM_IFNAME_SIZE - 1] = 'z';  // written as it lies, not cut
        link.attr1 = 0x11223344;
        link.attr2 = 0x55667788;
        link.presence = 0xFFFFFFFF;  // not read: the word beside the record is
        link.flags = 0x1003;
        link.value2 = 0xDEADBEEF;
        link.value3 = 0x7FFFFFFF;
        link.hw_type = 0x0306;
        link.hw_len = c.hwLength;
        for (size_t i = 0; i < sizeof link.hw_addr; ++i) link.hw_addr[i] = uint8_t(0xC0 + i);
        link.pair_count = c.pairCount;
        for (unsigned i = 0; i < NSM_LINK_PAIRS_MAX; ++i) {
            // Pair i is written as i, 01, FF, i, so both halves tell which pair they came from and
            // the expected hex can be checked by eye.
            link.pairs[i].first = uint16_t(0x100 * i + 1);
            link.pairs[i].second = uint16_t(0xFF00 + i);
        }
        // The record's own name is none, with a length that would be far too long. The writer has
        // to use the arguments here; the record's fields come into play in the last step of the
        // loop.
        link.opaque = nullptr;
        link.opaque_len = 0x5a5a;
        Builder fixed;
        // The expected fixed part. The name is copied whole, with the 'z' in its last byte, as the
        // writer must not stop at the first NUL.
        fixed.u32(link.system_ifindex).u32(link.id).host(link.name, NSM_IFNAME_SIZE).u32(link.attr1).u32(link.attr2);

        // Larger than the longest message of the table, 148 + 1025 bytes, so there is at least one
        // byte behind the message to look at.
        Bytes out(2048, 0xEE);
        uint8_t* cursor = out.data();
        uint16_t room = uint16_t(out.size());
        const int n = nsm_encode_link_as(&cursor, &room, &link, c.presence,
                                         reinterpret_cast<const uint8_t*>(c.opaque), c.opaqueLength);
        // Has to stop here on a refusal: n is used as an index and a size below, and -1 would
        // reach outside the buffer.
        ASSERT_GE(n, NSM_LINK_FIXED_SIZE);
        EXPECT_EQ(cursor, out.data() + n);
        EXPECT_EQ(room, out.size() - size_t(n));
        EXPECT_EQ(out[size_t(n)], 0xEE) << "nothing past the message";
        const Bytes wire(out.begin(), out.begin() + n);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + NSM_LINK_FIXED_SIZE), fixed.b);
        const std::string tlvs = HexOf(wire.data() + NSM_LINK_FIXED_SIZE, wire.size() - NSM_LINK_FIXED_SIZE);
        EXPECT_EQ(tlvs, c.tlvs);

        // Runs the same encode with exactly n bytes of room and then with n - 1. The first must
        // succeed and leave no room; a writer that stores in wide blocks must not reach past the
        // end in either.
        for (int extra : {0, -1}) {
            Bytes exact(size_t(n + extra), 0xEE);
            uint8_t* at = exact.data();
            uint16_t left = uint16_t(exact.size());
            const int m = nsm_encode_link_as(&at, &left, &link, c.presence,
                                             reinterpret_cast<const uint8_t*>(c.opaque), c.opaqueLength);
            if (extra == 0) {
                EXPECT_EQ(m, n);
                EXPECT_EQ(left, 0);
                EXPECT_EQ(exact, wire);
            } else {
                EXPECT_EQ(m, -1);
                EXPECT_EQ(at, exact.data());
                EXPECT_EQ(left, exact.size());
                // The room is checked before the first store, so a refused encode leaves the
                // caller's buffer as it was.
                EXPECT_EQ(exact, Bytes(exact.size(), 0xEE));
            }
        }
        // The record's own presence word and system name are what
        // nsm_encode_link writes.
        link.presence = c.presence;
        link.opaque = reinterpret_cast<const uint8_t*>(c.opaque);
        link.opaque_len = c.opaqueLength;
        Bytes again(2048, 0xEE);
        cursor = again.data();
        room = uint16_t(again.size());
        // The short form must give the same bytes as the long one with the same presence word and
        // name, including a null name with a length, which again becomes zeros.
        ASSERT_EQ(nsm_encode_link(&cursor, &room, &link), n);
        EXPECT_EQ(Bytes(again.begin(), again.begin() + n), wire);
    }
}

// The library's link as the codec writes it: its five TLVs, TLV 12 a value
// of a given length (the library's 20) holding the first bytes of the
// system name given and zeros behind. A table of name and address lengths
// around the sizes the writer copies in one or two moves, and the bytes
// behind the fixed part each gives.
static void LinkPaddedEncodeGoldens()
{
    struct Case {
        const char* what;
        const char* opaque;  // nullptr: none given
        uint16_t opaqueLength;
        // Length of the value written for TLV 12, whatever the name's length: a shorter name is
        // filled up with zeros, a longer one is cut.
        uint16_t valueLength;
        uint32_t hwLength;
        const char* tlvs;
    };
    // TLV 12 has a length of 4 plus the value length: 18 for 20 bytes, 2C for 40, 04 for none. A
    // name of 25 bytes in a value of 20 keeps its first 20 letters. Lengths such as 7, 8, 15, 16
    // and 17 lie on both sides of powers of two, where a writer that copies in blocks changes its
    // way of copying.
    const Case cases[] = {
        {"no name given", nullptr, 7, 20, 6,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 "
         "00 06 C0 C1 C2 C3 C4 C5 00 0C 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of no bytes", "", 0, 20, 6,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 "
         "00 06 C0 C1 C2 C3 C4 C5 00 0C 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of 3 bytes", "abc", 3, 20, 0,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0A 00 01 00 00 "
         "00 00 00 0C 00 18 61 62 63 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of 8 bytes", "abcdefgh", 8, 20, 1,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0B 00 01 00 00 "
         "00 01 C0 00 0C 00 18 61 62 63 64 65 66 67 68 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of 15 bytes", "abcdefghijklmno", 15, 20, 7,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 11 00 01 00 00 "
         "00 07 C0 C1 C2 C3 C4 C5 C6 00 0C 00 18 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 00 00 00 00 "
         "00"},
        {"a name of 16 bytes", "abcdefghijklmnop", 16, 20, 8,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 12 00 01 00 00 "
         "00 08 C0 C1 C2 C3 C4 C5 C6 C7 00 0C 00 18 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 00 00 "
         "00 00"},
        {"a name of 17 bytes", "abcdefghijklmnopq", 17, 20, 15,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 19 00 01 00 00 "
         "00 0F C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE 00 0C 00 18 61 62 63 64 65 66 67 68 69 6A 6B "
         "6C 6D 6E 6F 70 71 00 00 00"},
        {"a name of 20 bytes", "abcdefghijklmnopqrst", 20, 20, 16,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 1A 00 01 00 00 "
         "00 10 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF 00 0C 00 18 61 62 63 64 65 66 67 68 69 6A "
         "6B 6C 6D 6E 6F 70 71 72 73 74"},
        {"a name past the value, cut", "abcdefghijklmnopqrstuvwxy", 25, 20, 20,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 1E 00 01 00 00 "
         "00 14 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 00 0C 00 18 61 62 63 64 65 66 "
         "67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74"},
        {"a value of no bytes", "abc", 3, 0, 6,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 "
         "00 06 C0 C1 C2 C3 C4 C5 00 0C 00 04"},
        {"a value of 40 bytes", "abcdefghij", 10, 40, 32,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 2A 00 01 00 00 "
         "00 20 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD "
         "DE DF 00 0C 00 2C 61 62 63 64 65 66 67 68 69 6A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of 1 byte", "a", 1, 20, 2,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0C 00 01 00 00 00 02 C0 C1 00 0C 00 18 61 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a name of 2 bytes", "ab", 2, 20, 3,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0D 00 01 00 00 00 03 C0 C1 C2 00 0C 00 18 61 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a value of 40 bytes, its name of 36", "abcdefghijklmnopqrstuvwxyz0123456789", 36, 40, 4,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0E 00 01 00 00 00 04 C0 C1 C2 C3 00 0C 00 2C 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 30 31 32 33 34 35 36 37 38 39 00 00 00 00"},
        {"a value of 40 bytes, no name given", nullptr, 5, 40, 5,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 0F 00 01 00 00 00 05 C0 C1 C2 C3 C4 00 0C 00 2C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a value of 12 bytes, a 9-byte address", "abcdefghijkl", 12, 12, 9,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 13 00 01 00 00 00 09 C0 C1 C2 C3 C4 C5 C6 C7 C8 00 0C 00 10 61 62 63 64 65 66 67 68 69 6A 6B 6C"},
        {"a value of 28 bytes, a 10-byte address", "abcde", 5, 28, 10,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 14 00 01 00 00 00 0A C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 00 0C 00 20 61 62 63 64 65 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"a value of 11 bytes", "abc", 3, 11, 6,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 00 06 C0 C1 C2 C3 C4 C5 00 0C 00 0F 61 62 63 00 00 00 00 00 00 00 00"},
        {"a value of 29 bytes", "abc", 3, 29, 6,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 10 00 01 00 00 00 06 C0 C1 C2 C3 C4 C5 00 0C 00 21 61 62 63 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"an address past 32 bytes, cut", "abc", 3, 20, 33,
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 00 08 00 2A 00 01 00 00 "
         "00 20 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD "
         "DE DF 00 0C 00 18 61 62 63 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link link;
        // Leaves the record's opaque as 0x5a bytes, which is no usable pointer. The name must come
        // from the argument; a writer following the record's pointer would go astray.
        std::memset(&link, 0x5a, sizeof link);
        link.system_ifindex = 0x80000003;
        link.id = 0x0A0B0C0D;
        std::memset(link.name, 0, sizeof link.name);
        std::strcpy(link.name, "eth1");
        link.attr1 = 0x11223344;
        link.attr2 = 0x55667788;
        link.flags = 0x5DC;
        link.value2 = 0xF4240;
        link.value3 = 1;
        link.hw_type = 1;
        link.hw_len = c.hwLength;
        for (size_t i = 0; i < sizeof link.hw_addr; ++i) link.hw_addr[i] = uint8_t(0xC0 + i);
        // Three pairs are claimed, but the presence word below leaves out TLV 13, so none of them
        // may appear in the output.
        link.pair_count = 3;
        // The five types of the library's link, 0x110E as a word.
        const uint32_t presence = 1u << NSM_LINK_TLV_FLAGS | 1u << NSM_LINK_TLV_VALUE2 | 1u << NSM_LINK_TLV_VALUE3 |
                                  1u << NSM_LINK_TLV_HW_ADDR | 1u << NSM_LINK_TLV_OPAQUE;
        Builder fixed;
        fixed.u32(link.system_ifindex).u32(link.id).host(link.name, NSM_IFNAME_SIZE).u32(link.attr1).u32(link.attr2);
        // The name's bytes alone on the heap: a read past them is caught by
        // the sanitizers.
        const Bytes name = c.opaque != nullptr ? Bytes(c.opaque, c.opaque + c.opaqueLength) : Bytes();
        // For a name of no bytes data() may itself be null, so the writer need not be able to tell
        // it from no name. Both cases expect the same 20 zeros.
        const uint8_t* opaque = c.opaque != nullptr ? name.data() : nullptr;

        Bytes out(2048, 0xEE);
        uint8_t* cursor = out.data();
        uint16_t room = uint16_t(out.size());
        const int n = nsm_encode_link_padded(&cursor, &room, &link, presence, opaque, c.opaqueLength, c.valueLength);
        ASSERT_GE(n, NSM_LINK_FIXED_SIZE);
        EXPECT_EQ(cursor, out.data() + n);
        EXPECT_EQ(room, out.size() - size_t(n));
        // Catches a block store that runs past the end of the message although the buffer has room
        // for it.
        EXPECT_EQ(out[size_t(n)], 0xEE) << "nothing past the message";
        const Bytes wire(out.begin(), out.begin() + n);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + NSM_LINK_FIXED_SIZE), fixed.b);
        EXPECT_EQ(HexOf(wire.data() + NSM_LINK_FIXED_SIZE, wire.size() - NSM_LINK_FIXED_SIZE), c.tlvs);

        // Exactly its room over old bytes, and one byte short refused,
        // writing nothing.
        for (int extra : {0, -1}) {
            // Old bytes of 0xA5 in the buffer show whether the zeros behind a short name are
            // really written: a 3-byte name in a 20-byte value needs 17 of them.
            Bytes exact(size_t(n + extra), 0xA5);
            uint8_t* at = exact.data();
            uint16_t left = uint16_t(exact.size());
            const int m = nsm_encode_link_padded(&at, &left, &link, presence, opaque, c.opaqueLength, c.valueLength);
            if (extra == 0) {
                EXPECT_EQ(m, n);
                EXPECT_EQ(left, 0);
                EXPECT_EQ(exact, wire);
            } else {
                EXPECT_EQ(m, -1);
                EXPECT_EQ(at, exact.data());
                EXPECT_EQ(left, exact.size());
                EXPECT_EQ(exact, Bytes(exact.size(), 0xA5));
            }
        }
    }
}

// The link writer has a form for the processor's 256-bit stores and a
// plain one; each writes the goldens' bytes and records.
namespace {
// Switches the link code to its plain form for as long as the object lives. The switch is a
// global, and the destructor sets it to 1 rather than to the value found, so these objects must
// not be nested. Because the destructor does it, the switch is also put back when a test leaves
// early.
struct PlainStores {
    PlainStores() { nsm_link_wide_stores = 0; }
    ~PlainStores() { nsm_link_wide_stores = 1; }
    // No copies: the end of a copy would turn the wide form back on while the original is still in
    // scope.
    PlainStores(const PlainStores&) = delete;
    PlainStores& operator=(const PlainStores&) = delete;
};
}  // namespace

// The tables are plain functions so that they can run here with the switch as it stands and again
// under PlainStores with the same expected bytes. A fatal check inside one leaves just that
// function, not the test calling it.
TEST(NSMCodecRows, LinkDecodeGoldens) { LinkDecodeGoldens(); }
TEST(NSMCodecRows, LinkEncodeGoldens) { LinkEncodeGoldens(); }
TEST(NSMCodecRows, LinkPaddedEncodeGoldens) { LinkPaddedEncodeGoldens(); }
TEST(NSMCodecRows, LinkGoldensInThePlainStores)
{
    // Must be made before the tables run and stay in scope through all three; a temporary would be
    // gone at the end of its own statement.
    PlainStores plain;
    LinkDecodeGoldens();
    LinkEncodeGoldens();
    LinkPaddedEncodeGoldens();
}

// Every byte of the record a link read leaves, pinned for a table of
// messages: the record as its runs of bytes not zero ("offset:bytes"), the
// system name pointer replaced by its offset into the bytes read. Each
// message is read over a zeroed record, over one of old bytes, over one
// that held another link (pairs, a long address, a name) and over a zeroed
// one with a stray pair far in; all four must be that record.
namespace {

// Takes the record by value, because it overwrites the pointer in its copy.
std::string RecordRuns(ov_nsm_link record, const uint8_t* body)
{
    const uintptr_t at = record.opaque != nullptr ? uintptr_t(record.opaque - body) : 0;
    // Puts the offset where the pointer's bytes were, so the text does not depend on where the
    // message lay in memory. An offset of 192 shows as 208:C0. No name gives 0 and so no run at
    // all.
    std::memcpy(&record.opaque, &at, sizeof at);
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    std::string s;
    // Steps over zeros, then takes bytes up to the next zero as one run. A record starting 03 00
    // 00 80 0D gives "0:03;3:80 0D": the zeros are not printed but show in the jump from offset 0
    // to 3. Padding bytes are included like all others.
    for (size_t i = 0; i < sizeof record;) {
        if (p[i] == 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < sizeof record && p[j] != 0) ++j;
        if (!s.empty()) s += ';';
        s += std::to_string(i) + ':' + HexOf(p + i, j - i);
        i = j;
    }
    return s;
}

// Uses the same fixed fields as the decode table, so messages here differ from one another just in
// name and TLVs.
Bytes LinkMessage(const char* name, const char* tlvs)
{
    Builder b;
    b.u32(0x80000003).u32(0x0A0B0C0D);
    const size_t l = std::strlen(name);
    b.host(name, l).zeros(NSM_IFNAME_SIZE - l).u32(0x11223344).u32(0x55667788).raw(FromHex(tlvs));
    return b.b;
}

}  // namespace

static void LinkRecordBytesGoldens()
{
    struct Case {
        const char* what;
        const char* name;
        // nullptr stands for the list of 255 pairs, which the loop below builds.
        const char* tlvs;
        const char* runs;  // nullptr: refused
    };
    // The strings fix the record's layout as well as its values, with numbers low byte first:
    // presence at 148, the three values at 152, 156 and 160, address type at 164, its length at
    // 168 and bytes from 172, the name pointer at 208 and its length at 216, the pair count at 218
    // and pairs from 220. In "all six", 0E 31 at 148 is 0x310E. Moving a field or changing the
    // pointer size changes these strings.
    const Case cases[] = {
        {"no TLV", "lo", "", "0:03;3:80 0D 0C 0B 0A 6C 6F;140:44 33 22 11 88 77 66 55"},
        {"all six", "ge-0/0/1",
         "00 01 00 08 00 00 10 03 00 02 00 08 DE AD BE EF 00 03 00 08 7F FF FF FF "
         "00 08 00 12 03 06 00 00 00 08 F0 F1 F2 F3 F4 F5 F6 F7 00 0C 00 08 73 79 73 00 "
         "00 0D 00 11 03 01 01 FF 00 02 01 FF 01 03 01 FF 02",
         "0:03;3:80 0D 0C 0B 0A 67 65 2D 30 2F 30 2F 31;140:44 33 22 11 88 77 66 55 0E 31;152:03 10;156:EF BE AD DE FF FF FF 7F 06 03;168:08;172:F0 F1 F2 F3 F4 F5 F6 F7;208:C2;216:04;218:03;220:01 01;223:FF 01 02 01 FF 01 03 02 FF"},
        {"the library's five", "eth1",
         "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 "
         "00 08 00 10 00 01 00 00 00 06 10 11 12 13 14 15 00 0C 00 18 65 74 68 31 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "0:03;3:80 0D 0C 0B 0A 65 74 68 31;140:44 33 22 11 88 77 66 55 0E 11;152:DC 05;156:40 42 0F;160:01;164:01;168:06;172:10 11 12 13 14 15;208:C0;216:14"},
        {"TLV 1 alone", "x", "00 01 00 08 00 00 10 03", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55 02;152:03 10"},
        {"TLV 2 alone", "x", "00 02 00 08 DE AD BE EF", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55 04;156:EF BE AD DE"},
        {"TLV 3 alone", "x", "00 03 00 08 7F FF FF FF", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55 08;160:FF FF FF 7F"},
        {"TLV 8 alone", "x", "00 08 00 12 03 06 00 00 00 08 F0 F1 F2 F3 F4 F5 F6 F7", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55;149:01;164:06 03;168:08;172:F0 F1 F2 F3 F4 F5 F6 F7"},
        {"TLV 8 of 32 bytes", "x",
         "00 08 00 2A 00 01 00 00 00 20 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
         "1A 1B 1C 1D 1E 1F 20",
         "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55;149:01;164:01;168:20;172:01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20"},
        {"TLV 12 alone", "x", "00 0C 00 08 73 79 73 00", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55;149:10;208:98;216:04"},
        {"TLV 13 alone", "x", "00 0D 00 11 03 01 01 FF 00 02 01 FF 01 03 01 FF 02", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55;149:20;218:03;220:01 01;223:FF 01 02 01 FF 01 03 02 FF"},
        {"TLV 13 of 255 pairs", "x", nullptr, "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55;149:20;218:FF;220:01;223:80 02;226:01 80 03;230:02 80 04;234:03 80 05;238:04 80 06;242:05 80 07;246:06 80 08;250:07 80 09;254:08 80 0A;258:09 80 0B;262:0A 80 0C;266:0B 80 0D;270:0C 80 0E;274:0D 80 0F;278:0E 80 10;282:0F 80 11;286:10 80 12;290:11 80 13;294:12 80 14;298:13 80 15;302:14 80 16;306:15 80 17;310:16 80 18;314:17 80 19;318:18 80 1A;322:19 80 1B;326:1A 80 1C;330:1B 80 1D;334:1C 80 1E;338:1D 80 1F;342:1E 80 20;346:1F 80 21;350:20 80 22;354:21 80 23;358:22 80 24;362:23 80 25;366:24 80 26;370:25 80 27;374:26 80 28;378:27 80 29;382:28 80 2A;386:29 80 2B;390:2A 80 2C;394:2B 80 2D;398:2C 80 2E;402:2D 80 2F;406:2E 80 30;410:2F 80 31;414:30 80 32;418:31 80 33;422:32 80 34;426:33 80 35;430:34 80 36;434:35 80 37;438:36 80 38;442:37 80 39;446:38 80 3A;450:39 80 3B;454:3A 80 3C;458:3B 80 3D;462:3C 80 3E;466:3D 80 3F;470:3E 80 40;474:3F 80 41;478:40 80 42;482:41 80 43;486:42 80 44;490:43 80 45;494:44 80 46;498:45 80 47;502:46 80 48;506:47 80 49;510:48 80 4A;514:49 80 4B;518:4A 80 4C;522:4B 80 4D;526:4C 80 4E;530:4D 80 4F;534:4E 80 50;538:4F 80 51;542:50 80 52;546:51 80 53;550:52 80 54;554:53 80 55;558:54 80 56;562:55 80 57;566:56 80 58;570:57 80 59;574:58 80 5A;578:59 80 5B;582:5A 80 5C;586:5B 80 5D;590:5C 80 5E;594:5D 80 5F;598:5E 80 60;602:5F 80 61;606:60 80 62;610:61 80 63;614:62 80 64;618:63 80 65;622:64 80 66;626:65 80 67;630:66 80 68;634:67 80 69;638:68 80 6A;642:69 80 6B;646:6A 80 6C;650:6B 80 6D;654:6C 80 6E;658:6D 80 6F;662:6E 80 70;666:6F 80 71;670:70 80 72;674:71 80 73;678:72 80 74;682:73 80 75;686:74 80 76;690:75 80 77;694:76 80 78;698:77 80 79;702:78 80 7A;706:79 80 7B;710:7A 80 7C;714:7B 80 7D;718:7C 80 7E;722:7D 80 7F;726:7E 80 80;730:7F 80 81;734:80 80 82;738:81 80 83;742:82 80 84;746:83 80 85;750:84 80 86;754:85 80 87;758:86 80 88;762:87 80 89;766:88 80 8A;770:89 80 8B;774:8A 80 8C;778:8B 80 8D;782:8C 80 8E;786:8D 80 8F;790:8E 80 90;794:8F 80 91;798:90 80 92;802:91 80 93;806:92 80 94;810:93 80 95;814:94 80 96;818:95 80 97;822:96 80 98;826:97 80 99;830:98 80 9A;834:99 80 9B;838:9A 80 9C;842:9B 80 9D;846:9C 80 9E;850:9D 80 9F;854:9E 80 A0;858:9F 80 A1;862:A0 80 A2;866:A1 80 A3;870:A2 80 A4;874:A3 80 A5;878:A4 80 A6;882:A5 80 A7;886:A6 80 A8;890:A7 80 A9;894:A8 80 AA;898:A9 80 AB;902:AA 80 AC;906:AB 80 AD;910:AC 80 AE;914:AD 80 AF;918:AE 80 B0;922:AF 80 B1;926:B0 80 B2;930:B1 80 B3;934:B2 80 B4;938:B3 80 B5;942:B4 80 B6;946:B5 80 B7;950:B6 80 B8;954:B7 80 B9;958:B8 80 BA;962:B9 80 BB;966:BA 80 BC;970:BB 80 BD;974:BC 80 BE;978:BD 80 BF;982:BE 80 C0;986:BF 80 C1;990:C0 80 C2;994:C1 80 C3;998:C2 80 C4;1002:C3 80 C5;1006:C4 80 C6;1010:C5 80 C7;1014:C6 80 C8;1018:C7 80 C9;1022:C8 80 CA;1026:C9 80 CB;1030:CA 80 CC;1034:CB 80 CD;1038:CC 80 CE;1042:CD 80 CF;1046:CE 80 D0;1050:CF 80 D1;1054:D0 80 D2;1058:D1 80 D3;1062:D2 80 D4;1066:D3 80 D5;1070:D4 80 D6;1074:D5 80 D7;1078:D6 80 D8;1082:D7 80 D9;1086:D8 80 DA;1090:D9 80 DB;1094:DA 80 DC;1098:DB 80 DD;1102:DC 80 DE;1106:DD 80 DF;1110:DE 80 E0;1114:DF 80 E1;1118:E0 80 E2;1122:E1 80 E3;1126:E2 80 E4;1130:E3 80 E5;1134:E4 80 E6;1138:E5 80 E7;1142:E6 80 E8;1146:E7 80 E9;1150:E8 80 EA;1154:E9 80 EB;1158:EA 80 EC;1162:EB 80 ED;1166:EC 80 EE;1170:ED 80 EF;1174:EE 80 F0;1178:EF 80 F1;1182:F0 80 F2;1186:F1 80 F3;1190:F2 80 F4;1194:F3 80 F5;1198:F4 80 F6;1202:F5 80 F7;1206:F6 80 F8;1210:F7 80 F9;1214:F8 80 FA;1218:F9 80 FB;1222:FA 80 FC;1226:FB 80 FD;1230:FC 80 FE;1234:FD 80 FF;1238:FE 80"},
        {"unknown TLVs around a value", "x", "00 05 00 08 01 02 03 04 00 03 00 08 00 00 00 2A 00 0E 00 06 AA BB", "0:03;3:80 0D 0C 0B 0A 78;140:44 33 22 11 88 77 66 55 08;160:2A"},
        {"a TLV cut", "x", "00 01 00 0C 00 00 00 01", nullptr},
        {"a head cut", "x", "00 01 00", nullptr},
        {"a hardware address cut", "x", "00 08 00 0B 00 01 00 00 00 02 01", nullptr},
        {"pairs cut", "x", "00 0D 00 08 01 00 01 00", nullptr},
    };
    // The link the third record held.
    const Bytes other = LinkMessage(
        "held-before",
        "00 01 00 08 11 11 11 11 00 02 00 08 22 22 22 22 00 03 00 08 33 33 33 33 "
        "00 08 00 2A 00 07 00 00 00 20 E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 "
        "FA FB FC FD FE FF 00 0C 00 08 61 62 63 64 00 0D 00 0D 02 AB CD EF 01 12 34 56 78");
    // Reads each message into four differently prepared records, compares them with the first, and
    // then compares the first with the pinned runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        if (c.tlvs != nullptr) {
            bytes = LinkMessage(c.name, c.tlvs);
        } else {
            Builder pairs;
            // The TLV's length is 4 for the head, 1 for the count and 4 for each of 255 pairs,
            // 1025 in all.
            pairs.u16(NSM_LINK_TLV_PAIRS).u16(uint16_t(5 + 4 * 255)).u8(255);
            // Both halves follow the index: pair 0 is 1 and 0x8000, pair 254 is 255 and 0x80FE. A
            // pair stored one place off, or a block of pairs left out, breaks the runs from there
            // on.
            for (unsigned i = 0; i < 255; ++i) pairs.u16(uint16_t(i + 1)).u16(uint16_t(0x8000 | i));
            bytes = LinkMessage(c.name, "");
            bytes.insert(bytes.end(), pairs.b.begin(), pairs.b.end());
        }
        ov_nsm_link records[4];
        std::memset(&records[0], 0, sizeof records[0]);
        std::memset(&records[1], 0xA5, sizeof records[1]);
        std::memset(&records[2], 0, sizeof records[2]);
        {
            const uint8_t* cursor = other.data();
            uint16_t left = uint16_t(other.size());
            // The third record is filled by a real read, so its presence word, lengths and pairs
            // agree with one another, unlike the record of 0xA5 bytes.
            ASSERT_GT(nsm_parse_link(&cursor, &left, &records[2]), 0);
        }
        std::memset(&records[3], 0, sizeof records[3]);
        // The rest of this record is zero, so neither its pair count nor its presence word hints
        // at the pair. A reader that clears just what the old record says it holds would leave it
        // behind.
        records[3].pairs[200] = {0x0102, 0x0304};
        ov_nsm_link before[4];
        // Kept for the refused cases, where each record has to come out with the bytes it went in
        // with.
        std::memcpy(before, records, sizeof records);
        for (int i = 0; i < 4; ++i) {
            const uint8_t* cursor = bytes.data();
            uint16_t left = uint16_t(bytes.size());
            const int n = nsm_parse_link(&cursor, &left, &records[i]);
            if (c.runs == nullptr) {
                EXPECT_EQ(n, -1) << i;
                EXPECT_EQ(std::memcmp(&records[i], &before[i], sizeof records[i]), 0) << i;
                continue;
            }
            EXPECT_EQ(n, int(bytes.size())) << i;
            // Record 0 is read first, so it is already finished when the others are compared with
            // it. All four read the same bytes, so the name pointers agree too.
            EXPECT_EQ(std::memcmp(&records[i], &records[0], sizeof records[i]), 0) << i;
        }
        if (c.runs != nullptr) {
            // The records are known to be equal at this point, so pinning one of them pins all
            // four.
            EXPECT_EQ(RecordRuns(records[0], bytes.data()), c.runs);
        }
    }
}

// Runs the table with the switch as it stands; the next test repeats it in the plain form and
// expects the same runs.
TEST(NSMCodecRows, LinkRecordBytesGoldens) { LinkRecordBytesGoldens(); }
TEST(NSMCodecRows, LinkRecordBytesGoldensInThePlainStores)
{
    PlainStores plain;
    LinkRecordBytesGoldens();
}

// A record zeroed but for one stray byte, at each offset behind the fixed
// part in turn: every message of the table reads into it as into a zeroed
// record, wherever the stray byte lies.
static void LinkOverOneStrayByte()
{
    // The two messages divide the work: the first sets the values, address and name but no pairs,
    // the second sets pairs and nothing else. What one leaves for clearing, the other writes.
    const Bytes library = LinkMessage("eth1",
                                      "00 01 00 08 00 00 05 DC 00 02 00 08 00 0F 42 40 00 03 00 08 00 00 00 01 "
                                      "00 08 00 10 00 01 00 00 00 06 10 11 12 13 14 15 00 0C 00 18 65 74 68 31 "
                                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    const Bytes pairs = LinkMessage("x", "00 0D 00 11 03 01 01 FF 00 02 01 FF 01 03 01 FF 02");
    for (const Bytes* message : {&library, &pairs}) {
        ov_nsm_link clean;
        std::memset(&clean, 0, sizeof clean);
        const uint8_t* cursor = message->data();
        uint16_t left = uint16_t(message->size());
        // The reference for the comparisons below, and a check that the message itself is
        // accepted.
        ASSERT_EQ(nsm_parse_link(&cursor, &left, &clean), int(message->size()));
        // Starts at presence, since the ifindex, id, name and two attributes before it are written
        // by every link message. From there the byte visits all later fields, the padding and each
        // pair slot up to the end of the record.
        for (size_t at = offsetof(ov_nsm_link, presence); at < sizeof(ov_nsm_link); ++at) {
            ov_nsm_link record;
            std::memset(&record, 0, sizeof record);
            // Even a single 1 can matter to a reader that looks at the old contents: in the pair
            // count it claims a pair, in the presence word a TLV, and among the pairs it is data
            // that no count mentions.
            reinterpret_cast<uint8_t*>(&record)[at] = 0x01;
            cursor = message->data();
            left = uint16_t(message->size());
            ASSERT_EQ(nsm_parse_link(&cursor, &left, &record), int(message->size()));
            // The offset in the message names the field or gap that was not cleared.
            EXPECT_EQ(std::memcmp(&record, &clean, sizeof record), 0) << "stray byte at " << at;
        }
    }
}

TEST(NSMCodecRows, ALinkOverOneStrayByteReadsAsFresh) { LinkOverOneStrayByte(); }
TEST(NSMCodecRows, ALinkOverOneStrayByteReadsAsFreshInThePlainStores)
{
    // Clearing is done by the same code that has a wide and a plain form, so the walk over all
    // offsets is repeated with the plain one.
    PlainStores plain;
    LinkOverOneStrayByte();
}
