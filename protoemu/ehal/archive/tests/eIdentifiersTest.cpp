/*
 * Pins down how dotted component paths, groups of children under one parent and client IDs parse,
 * print, compare and serialize. Archive checks go through ArchiveText and FromArchiveText, which
 * turn a value into space-separated text and back, while SerializeErrorOf yields the name carried
 * by the error that refused input raises. A client ID also has a binary form, a 132-octet record,
 * which is tested both for its layout and for respecting the blob it is written into. Most tests
 * walk a table of cases and stream the case's input into the failure message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eClientID.h"
#include "eComponentId.h"
#include "testArchiveUtil.h"

using EmProto_eHal::EmProto_EClientID;

TEST(ComponentId, ParseAndPrint)
{
    struct Case {
        const char* text;
        std::vector<uint32_t> ids;
        const char* printed;
    };
    // Empty pieces are dropped, so "1..2." gives {1, 2} and "..." gives no IDs at all. A piece
    // that is not a number still takes its place as 0: "a.3" becomes 0.3. The last case covers a
    // leading space and the largest 32-bit ID.
    for (const Case& c : {Case{"1..2.", {1, 2}, "1.2"}, Case{"a.3", {0, 3}, "0.3"}, Case{"", {}, ""},
                          Case{"...", {}, ""}, Case{" 7.4294967295", {7, 4294967295u}, "7.4294967295"}}) {
        EmProto_EComponentId id(c.text);
        EXPECT_EQ(id.AsVector(), c.ids) << c.text;
        EXPECT_EQ(id.ToString(), c.printed) << c.text;
    }
}

TEST(ComponentId, KeepPositionsSelectsInPlace)
{
    struct Case {
        const char* path;
        std::vector<unsigned> positions;
        const char* kept;
    };
    // Positions count from 0, and the result has one ID per position asked for. A position past
    // the end yields 0 instead of being skipped: {1, 4} on 10.20 gives 20.0. An empty list empties
    // the path.
    for (const Case& c : {Case{"10.20.30.40.50.60", {1, 2, 3, 5}, "20.30.40.60"},
                          Case{"10.20.30", {0, 1, 2}, "10.20.30"}, Case{"10.20", {1, 4}, "20.0"},
                          Case{"10.20", {}, ""}, Case{"10", {0, 2, 3}, "10.0.0"}}) {
        EmProto_EComponentId id(c.path);
        id.KeepPositions(c.positions.data(), static_cast<unsigned>(c.positions.size()));
        EXPECT_EQ(id.ToString(), c.kept) << c.path;
    }
}

TEST(ComponentId, OrderingAndHierarchy)
{
    const EmProto_EComponentId a("1.2"), b("1.2.3"), c("1.3"), empty, one("1");
    // The result is seen from the object: 1 when the argument lies below it, 3 when the argument
    // lies above it, 2 when both are equal and 0 when they part ways. The empty path counts as an
    // ancestor of "1".
    EXPECT_EQ(a.CompareHierarchy(b), 1);
    EXPECT_EQ(b.CompareHierarchy(a), 3);
    EXPECT_EQ(a.CompareHierarchy(a), 2);
    EXPECT_EQ(a.CompareHierarchy(c), 0);
    EXPECT_EQ(empty.CompareHierarchy(one), 1);
    EXPECT_EQ(one.CompareHierarchy(empty), 3);

    // Length decides before the numbers do, so 2 sorts ahead of 1.1. An equal path is not less, as
    // ordered containers require.
    EXPECT_TRUE(EmProto_EComponentId("2") < EmProto_EComponentId("1.1"));
    EXPECT_TRUE(EmProto_EComponentId("1.1") < EmProto_EComponentId("1.2"));
    EXPECT_FALSE(EmProto_EComponentId("1.2") < EmProto_EComponentId("1.2"));

    // An index outside the path reads as 0, on either side, so a caller cannot tell it from a
    // stored 0 without checking the length.
    EXPECT_EQ(b.GetId(-1), 0u);
    EXPECT_EQ(b.GetId(3), 0u);
    EXPECT_EQ(b.GetId(2), 3u);
    EXPECT_EQ(empty.GetLastId(), 0u);
    // For 1.2.3 the answers are 3 for a match with more IDs after it, 2 for a match on the last
    // ID, 0 for a different ID and 1 when the position is past the end.
    EXPECT_EQ(b.MatchAt(1, 0), 3);
    EXPECT_EQ(b.MatchAt(3, 2), 2);
    EXPECT_EQ(b.MatchAt(9, 1), 0);
    EXPECT_EQ(b.MatchAt(1, 3), 1);
    EXPECT_EQ((a + 7).ToString(), "1.2.7");

    EmProto_EComponentId self("4.5");
    // Assignment to itself must not clear the IDs before copying them.
    self = self;
    EXPECT_EQ(self.ToString(), "4.5");
    EmProto_EComponentId e;
    // An empty path has no last ID to replace, and the call must not add one.
    e.SetLastId(3);
    EXPECT_EQ(e.GetLength(), 0u);
}

TEST(ComponentId, ArchiveForms)
{
    // The text is a leading 1, the number of IDs, then the IDs. Reading accepts 403771665 in place
    // of the 1 with the same layout after it, and refuses 2.
    EXPECT_EQ(ArchiveText(EmProto_EComponentId("1.20")), "1 2 1 20 ");
    EXPECT_EQ(FromArchiveText<EmProto_EComponentId>("1 2 1 20 ").ToString(), "1.20");
    EXPECT_EQ(FromArchiveText<EmProto_EComponentId>("403771665 1 9 ").ToString(), "9");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EComponentId>("2 0 "); }),
              "EmProto_EComponentId::SerializeIn");

    // One leading number covers the whole value: the parent follows as its count and IDs (2 4 8)
    // without a leading number of its own, then the children (2 3 6).
    EmProto_EMultiComponentId m(EmProto_EComponentId("4.8"), {3, 6});
    EXPECT_EQ(ArchiveText(m), "1 2 4 8 2 3 6 ");
    EXPECT_EQ(FromArchiveText<EmProto_EMultiComponentId>("403771665 2 4 8 2 3 6 "), m);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EMultiComponentId>("5 "); }),
              "EmProto_EMultiComponentId::SerializeIn");
}

TEST(MultiComponentId, AddAndGet)
{
    // The first path gives the parent; a later one adds the ID right after
    // the parent's, and one off the parent is refused and changes nothing.
    struct Step {
        const char* path;
        bool taken;
        std::vector<uint32_t> ids;  // after the step
    };
    const Step steps[] = {
        {"1.2.5", true, {5}},      {"1.2.7.9", true, {5, 7}}, {"1.3.4", false, {5, 7}},
        {"1.2", true, {5, 7}},     {"1.2.0", true, {5, 7}},   {"1", true, {5, 7}},
        {"", true, {5, 7}},        {"1.2.5", true, {5, 7, 5}},
    };
    EmProto_EMultiComponentId m;
    for (const Step& step : steps) {
        EXPECT_EQ(m.AddComponentId(EmProto_EComponentId(step.path)), step.taken) << step.path;
        EXPECT_EQ(m.GetParentId().ToString(), "1.2") << step.path;
        EXPECT_EQ(m.GetIds(), step.ids) << step.path;
    }
    // Children of the root: a deeper path has another parent; taking it
    // would make 4 and 6 name children of 1.2.
    EmProto_EMultiComponentId root;
    EXPECT_TRUE(root.AddComponentId(EmProto_EComponentId("4")));
    EXPECT_FALSE(root.AddComponentId(EmProto_EComponentId("1.2.5")));
    EXPECT_TRUE(root.AddComponentId(EmProto_EComponentId("6")));
    EXPECT_EQ(root.GetParentId().ToString(), "");
    EXPECT_EQ(root.GetIds(), (std::vector<uint32_t>{4, 6}));

    EmProto_EMultiComponentId n(EmProto_EComponentId("4.8"), {3, 6});
    EmProto_EComponentId out;
    // The index picks a child and appends it to the parent: index 1 of {3, 6} under 4.8 gives
    // 4.8.6. With two children, index 2 is already out of range.
    EXPECT_TRUE(n.GetComponentId(1, out));
    EXPECT_EQ(out.ToString(), "4.8.6");
    EXPECT_FALSE(n.GetComponentId(2, out));
}

TEST(ClientID, ArchiveAndOrder)
{
    EmProto_EClientID c;
    c.SetName("ab");
    c.SetId(-1);
    // The name is written after its length with no separator behind it, so the length alone splits
    // "ab-1" into the name "ab" and the ID -1.
    EXPECT_EQ(ArchiveText(c), "1 2 ab-1 ");
    EXPECT_EQ(FromArchiveText<EmProto_EClientID>("1 2 ab-1 "), c);
    EXPECT_EQ(FromArchiveText<EmProto_EClientID>("1167589410 2 ab-1 "), c);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EClientID>("3 "); }),
              "EmProto_eHal::EmProto_EClientID::SerializeIn");

    EmProto_EClientID a, b;
    a.SetName("a");
    b.SetName("ab");
    // Names are compared first; the ID decides only between equal names, here -2 against the ID a
    // new object starts with.
    EXPECT_TRUE(a < b);
    b.SetName("a");
    b.SetId(-2);
    EXPECT_TRUE(b < a);
}

TEST(SequenceNumber, Increments)
{
    // Compares against a number taken just before, so the test does not depend on how many were
    // handed out earlier in the process.
    const unsigned first = NextSequenceNumber();
    EXPECT_EQ(NextSequenceNumber(), first + 1);
}

TEST(ClientIdRecord, EncodeAndDecode)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host-7");
    client.SetId(0x01020304);
    EmProto_EBlob blob;
    // 136 is the offset 4 plus the record's 132 octets: a 128-octet name field padded with a zero
    // at its end, then the ID with its high octet first. Decoding from offset 5 would need 137
    // octets and therefore returns 0.
    blob.SetCapacity(136, false);
    EXPECT_EQ(client.Encode(blob, 4), 132u);
    ASSERT_EQ(blob.GetSize(), 136u);
    EXPECT_EQ(blob.GetData()[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData() + 4)), "host-7");
    EXPECT_EQ(blob.GetData()[4 + 127], 0);
    const unsigned char id[] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(blob.GetData() + 132, id, 4), 0);

    EmProto_eHal::EmProto_EClientID back;
    EXPECT_EQ(back.Decode(blob.GetData(), blob.GetSize(), 4), 132u);
    EXPECT_EQ(back, client);
    // A record past the end is not read.
    EXPECT_EQ(back.Decode(blob.GetData(), blob.GetSize(), 5), 0u);

    EmProto_eHal::EmProto_EClientID longName;
    // Of the 200 characters 127 survive, since octet 127 is kept for the terminator. The raw
    // buffer starts uninitialized, so Encode has to write that zero itself.
    longName.SetName(std::string(200, 'n'));
    unsigned char record[132];
    longName.Encode(record);
    EXPECT_EQ(record[127], 0);  // the name keeps its terminator
    EXPECT_EQ(back.Decode(record, sizeof record, 0), 132u);
    EXPECT_EQ(back.GetName(), std::string(127, 'n'));
}

// The record goes into a message the sender has sized: each field is
// written only where it lies whole inside the capacity, and the blob never
// grows past it.
TEST(ClientIdRecord, StaysInsideTheCapacityItIsGiven)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host-7");
    client.SetId(0x01020304);
    struct Case {
        unsigned capacity;
        unsigned offset;
        unsigned size;  // after the encode
        bool name;
        bool id;
    };
    // With offset 8 the name field ends at 136 and the ID at 140, so capacity 139 takes only the
    // name and 135 takes neither. In the last case 0xFFFFFFF0 + 132 wraps to 116 in 32 bits, which
    // would seem to fit in 140.
    const Case cases[] = {
        {140, 8, 140, true, true},
        {139, 8, 136, true, false},  // the id would cross the end
        {135, 8, 0, false, false},   // so would the name
        {0, 0, 0, false, false},
        {140, 0xFFFFFFF0u, 0, false, false},  // an offset whose end would wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " at " + std::to_string(c.offset));
        EmProto_EBlob blob;
        blob.SetCapacity(c.capacity, false);
        // Filling with 0xEE first means the zeros expected ahead of the record cannot be left over
        // from the allocation.
        if (c.capacity != 0) blob.Fill(0xEE, 0, c.capacity);
        blob.SetUsedSize(0);
        // The return value is the record length even when nothing was written; only the blob's
        // size tells how much went in.
        EXPECT_EQ(client.Encode(blob, c.offset), 132u);
        EXPECT_EQ(blob.GetCapacity(), c.capacity);
        EXPECT_EQ(blob.GetSize(), c.size);
        if (c.name) {
            EXPECT_EQ(blob.GetData()[0], 0) << "the bytes before the record are zeros";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData() + c.offset)), "host-7");
        }
        if (c.id) {
            const unsigned char id[] = {1, 2, 3, 4};
            EXPECT_EQ(std::memcmp(blob.GetData() + c.offset + 128, id, 4), 0);
        }
    }
}
