// The port, queue, queue-configuration, port-description, table,
// switch-description and vendor statistics entries, decoded from the
// entries the struct script wrote (data/openflow_stat_records.txt), cut
// short, and framed by their session records: a starting part and its
// continuation, a version no layout is known for, the vendor chunks, the
// values a session keeps, copies and Clear.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eOpenFlowStatRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace {

// Each of the eight bytes equals i + 1, so Counter(0) is 0x0101010101010101 and Counter(11) is
// 0x0C0C0C0C0C0C0C0C. Neighbouring counters therefore differ in every byte, and a read that starts
// in the wrong field or straddles two of them cannot give the expected value.
constexpr uint64_t Counter(int i) { return 0x0101010101010101ull * static_cast<uint64_t>(i + 1); }

// Takes the entry's twelve counters as a run, so one loop can check them for both versions.
void ExpectPortCounters(const PortStatLearnedInfoRecord& r)
{
    // The order here has to follow the numbering of the golden entries: the field at position i is
    // compared with Counter(i), and swapping two names makes both fail.
    const uint64_t got[] = {r.rxPackets, r.txPackets, r.rxBytes,       r.txBytes,      r.rxDropped,   r.txDropped,
                            r.rxErrors,  r.txErrors,  r.rxFrameErrors, r.rxOverErrors, r.rxCrcErrors, r.collisions};
    // The bound is the length of got and has to grow with it. The streamed index tells which
    // counter failed, since the compared expressions read the same for all twelve.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], Counter(i)) << i;
}

// One golden entry: how it is decoded (into a fresh record the check then
// reads), its size, and the fields it gives.
struct EntryCase {
    const char* golden;
    // Serves twice: as the length the golden bytes must have and as the count Decode must return
    // for them.
    int size;
    // Hides the record type, so entries of different kinds fit in one table.
    std::function<int(uint8_t*, size_t)> decodeAndCheck;  // checks only when the result is not 0
};

// Record cannot be deduced from the arguments and is named at the call, while the two lambda types
// are deduced. The lambdas are captured by value, because the returned function lives on in a
// static table after the call that built it.
template <class Record, class Decode, class Check>
std::function<int(uint8_t*, size_t)> Case(Decode decode, Check check)
{
    // The record is constructed anew on each call, so no value from an earlier decode can satisfy
    // a check. Skipping the check on 0 lets the cut-short test use the same function without
    // failing on fields that were not decoded.
    return [decode, check](uint8_t* data, size_t length) {
        Record r;
        const int used = decode(r, data, length);
        if (used != 0) check(r);
        return used;
    };
}

const std::vector<EntryCase>& EntryCases()
{
    // Built on the first call and kept for the whole run, so the tests can share the returned
    // reference.
    static const std::vector<EntryCase> cases = {
        {"port-stat-v1", 104,
         Case<PortStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                         [](const auto& r) {
                                             EXPECT_EQ(r.portNo, 65534u);
                                             ExpectPortCounters(r);
                                             // Twelve 8-byte counters take 96 of the 104 bytes and
                                             // leave 8 for the port, so a version 1 entry has no
                                             // room for a duration and both parts keep their
                                             // constructed 0. The version 4 entry is 8 bytes
                                             // longer.
                                             EXPECT_EQ(r.durationSec, 0u);
                                             EXPECT_EQ(r.durationNsec, 0u);
                                         })},
        {"port-stat-v4", 112,
         Case<PortStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                         [](const auto& r) {
                                             // Both 16-bit halves are non-zero and differ, so a
                                             // port number read as only 16 bits would give 1 or 2
                                             // instead.
                                             EXPECT_EQ(r.portNo, 0x00010002u);
                                             ExpectPortCounters(r);
                                             EXPECT_EQ(r.durationSec, 3600u);
                                             EXPECT_EQ(r.durationNsec, 500000000u);
                                         })},
        {"queue-stat-v1", 32,
         Case<QueueStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                          [](const auto& r) {
                                              EXPECT_EQ(r.portNo, 7u);
                                              EXPECT_EQ(r.queueId, 0x11223344u);
                                              // Larger than 32 bits can hold, so a counter read or
                                              // stored in 32 bits shows up here.
                                              EXPECT_EQ(r.txBytes, 1000000000000ull);
                                              EXPECT_EQ(r.txPackets, 2000u);
                                              EXPECT_EQ(r.txErrors, 3u);
                                              EXPECT_EQ(r.durationSec, 0u);
                                          })},
        {"queue-stat-v4", 40,
         Case<QueueStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                          [](const auto& r) {
                                              EXPECT_EQ(r.portNo, 0x00050006u);
                                              EXPECT_EQ(r.queueId, 9u);
                                              // The low 32 bits are all zero: a value truncated to
                                              // 32 bits would come out as 0.
                                              EXPECT_EQ(r.txBytes, 1ull << 40);
                                              EXPECT_EQ(r.txPackets, 77u);
                                              EXPECT_EQ(r.txErrors, 1u);
                                              EXPECT_EQ(r.durationSec, 12u);
                                              EXPECT_EQ(r.durationNsec, 345u);
                                          })},
        {"queue-config-v1-min-rate", 12,
         Case<QueueConfigLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                            [](const auto& r) {
                                                EXPECT_EQ(r.queueId, 42u);
                                                EXPECT_EQ(r.property, 1u);
                                                // This entry is 12 bytes against 8 for the next one,
                                                // whose property is 0 and whose rate stays 0. The
                                                // size of a queue configuration entry thus depends
                                                // on the property it carries.
                                                EXPECT_EQ(r.rate, 500u);
                                            })},
        {"queue-config-v1-other", 8,
         Case<QueueConfigLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                            [](const auto& r) {
                                                EXPECT_EQ(r.queueId, 43u);
                                                EXPECT_EQ(r.property, 0u);
                                                EXPECT_EQ(r.rate, 0u);
                                            })},
        {"queue-config-v4-max-rate", 16,
         Case<QueueConfigLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                            [](const auto& r) {
                                                EXPECT_EQ(r.queueId, 44u);
                                                EXPECT_EQ(r.portNo, 16u);
                                                EXPECT_EQ(r.property, 2u);
                                                EXPECT_EQ(r.rate, 900u);
                                            })},
        {"queue-config-v4-experimenter", 25,
         Case<QueueConfigLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                            [](const auto& r) {
                                                EXPECT_EQ(r.queueId, 45u);
                                                EXPECT_EQ(r.portNo, 17u);
                                                // For this property the entry carries an id and
                                                // counted data instead of a rate. The data starts at
                                                // byte 20, so the size is 20 + 5 = 25.
                                                EXPECT_EQ(r.property, 0xFFFFu);
                                                EXPECT_EQ(r.experimenterId, 0x2320u);
                                                EXPECT_EQ(r.experimenterDataLength, 5u);
                                                const Bytes want{1, 2, 3, 4, 5};
                                                // An ASSERT returns only from this lambda, which it
                                                // may do because the lambda returns void. It has to
                                                // come before the next check, which reads five bytes
                                                // through GetData().
                                                ASSERT_EQ(r.experimenterData.GetSize(), 5u);
                                                EXPECT_EQ(Bytes(r.experimenterData.GetData(),
                                                                r.experimenterData.GetData() + 5),
                                                          want);
                                            })},
        {"port-description", 64,
         Case<PortFeaturesLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                             [](const auto& r) {
                                                 EXPECT_EQ(r.portNo, 3u);
                                                 EXPECT_EQ(r.hwAddr, EmProto_EMACAddress("0a:1b:2c:3d:4e:5f"));
                                                 // Sixteen characters are the full width OpenFlow
                                                 // gives a port name, leaving no room for a
                                                 // terminating zero. The decoder has to stop at the
                                                 // width and still keep the last character.
                                                 EXPECT_EQ(r.name, "port-sixteen-chr");
                                                 EXPECT_EQ(r.config, 1u);
                                                 EXPECT_EQ(r.state, 4u);
                                                 EXPECT_EQ(r.curr, 0x840u);
                                                 EXPECT_EQ(r.advertised, 0x82Fu);
                                                 EXPECT_EQ(r.supported, 0xFFFu);
                                                 EXPECT_EQ(r.peer, 0x20u);
                                                 EXPECT_EQ(r.currSpeed, 10000000u);
                                                 EXPECT_EQ(r.maxSpeed, 40000000u);
                                             })},
        {"table-stat-v1", 64,
         Case<TableStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 1); },
                                          [](const auto& r) {
                                              EXPECT_EQ(r.tableId, 2u);
                                              EXPECT_EQ(r.name, "classifier");
                                              // The name, the wildcards and the maximum are
                                              // checked for version 1 only; the version 4 entry is
                                              // 24 bytes against 64 here and is expected to leave
                                              // the name empty.
                                              EXPECT_EQ(r.wildcards, 0x003FFFFFu);
                                              EXPECT_EQ(r.maxEntries, 131072u);
                                              EXPECT_EQ(r.activeCount, 17u);
                                              // Needs 34 bits, and its low 32 bits are zero, so a
                                              // truncated count would read 0.
                                              EXPECT_EQ(r.lookupCount, 1ull << 33);
                                              EXPECT_EQ(r.matchedCount, 99u);
                                          })},
        {"table-stat-v4", 24,
         Case<TableStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n, 4); },
                                          [](const auto& r) {
                                              EXPECT_EQ(r.tableId, 5u);
                                              EXPECT_EQ(r.activeCount, 23u);
                                              EXPECT_EQ(r.lookupCount, 123456789012ull);
                                              EXPECT_EQ(r.matchedCount, 4321u);
                                              // Still the constructed value, as this layout brings
                                              // no name.
                                              EXPECT_EQ(r.name, "");
                                          })},
        {"description", 1056,
         Case<DescriptionStatLearnedInfoRecord>([](auto& r, uint8_t* d, size_t n) { return r.Decode(d, n); },
                                                [](const auto& r) {
                                                    EXPECT_EQ(r.mfrDesc, "Maker Inc.");
                                                    EXPECT_EQ(r.hwDesc, "Box 9000");
                                                    EXPECT_EQ(r.swDesc, "firmware 1.2.3");
                                                    // These 31 characters and a terminating zero fill
                                                    // the 32 bytes OpenFlow gives a serial number. With
                                                    // four texts of 256 bytes that makes 4 * 256 + 32 =
                                                    // 1056, the size of the entry.
                                                    EXPECT_EQ(r.serialNum, "SN-0123456789abcdef0123456789ab");
                                                    EXPECT_EQ(r.dpDesc, "datapath at rack 4");
                                                })},
    };
    return cases;
}

TEST(OpenFlowStatRecords, GoldenEntriesDecodeToTheirFieldsAndSize)
{
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.golden);
        Bytes data = Golden(c.golden);
        // Checked before decoding, so a golden file that no longer agrees with the table is
        // reported as such and not as a decoder failure.
        ASSERT_EQ(data.size(), static_cast<size_t>(c.size));
        // The expected size is never 0, so a decoder that returned 0, and thereby skipped the
        // field checks, still fails here.
        EXPECT_EQ(c.decodeAndCheck(data.data(), data.size()), c.size);
    }
}

TEST(OpenFlowStatRecords, AnEntryCutShortDecodesToNothing)
{
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.golden);
        const Bytes whole = Golden(c.golden);
        // Covers every length from 0 to one byte less than the entry. For the 12-byte queue
        // configuration this includes 8, where a decoder that forgot the rate would already be
        // satisfied.
        for (size_t n = 0; n < whole.size(); ++n) {
            // An exact-size copy, so a read past the end is a sanitizer report.
            Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
            // Stops at the first length that is wrongly accepted and prints it; going on would
            // repeat much the same failure up to a thousand times for the description.
            ASSERT_EQ(c.decodeAndCheck(cut.data(), cut.size()), 0) << n;
        }
    }
}

TEST(OpenFlowStatRecords, AVersionWithoutLayoutDecodesNothing)
{
    // One buffer serves all four kinds because its content must not matter. At 112 bytes it is at
    // least as long as each port, queue, queue configuration and table entry in the golden table,
    // so a result of 0 comes from the version and not from a lack of bytes.
    Bytes data = Golden("port-stat-v4");
    PortStatLearnedInfoRecord port;
    QueueStatLearnedInfoRecord queue;
    QueueConfigLearnedInfoRecord config;
    TableStatLearnedInfoRecord table;
    // The values around 1 and 4, the two versions the golden entries are decoded with. The records
    // are reused on purpose: the checks after the loop show that none of the rounds wrote to them.
    for (uint8_t version : {0, 2, 3, 5}) {
        EXPECT_EQ(port.Decode(data.data(), data.size(), version), 0);
        EXPECT_EQ(queue.Decode(data.data(), data.size(), version), 0);
        EXPECT_EQ(config.Decode(data.data(), data.size(), version), 0);
        EXPECT_EQ(table.Decode(data.data(), data.size(), version), 0);
    }
    EXPECT_EQ(port.portNo, 0u);
    EXPECT_EQ(queue.queueId, 0u);
    EXPECT_EQ(table.tableId, 0u);
}

TEST(OpenFlowStatRecords, ExperimenterDataLongerThanTheEntryIsNotRead)
{
    // The data length ends at byte 19 and the data begins at byte 20. With 6 announced the entry
    // would need 26 bytes, but it has 25.
    Bytes data = Golden("queue-config-v4-experimenter");
    data[19] = 6;  // announces 6 data bytes where 5 follow
    QueueConfigLearnedInfoRecord r;
    EXPECT_EQ(r.Decode(data.data(), data.size(), 4), 0);
    // The entry is refused as a whole. Taking the five bytes that are there would leave a length
    // and a data size that disagree.
    EXPECT_EQ(r.experimenterData.GetSize(), 0u);
}

TEST(OpenFlowStatRecords, ClearKeepsThePortDescriptionNameOnly)
{
    Bytes data = Golden("port-description");
    PortFeaturesLearnedInfoRecord r;
    ASSERT_EQ(r.Decode(data.data(), data.size()), 64);
    // Clear resets the numbers and the address but leaves the name, so a record used again shows
    // the old name until the next decode sets it.
    r.Clear();
    EXPECT_EQ(r.name, "port-sixteen-chr");
    EXPECT_EQ(r.portNo, 0u);
    EXPECT_EQ(r.maxSpeed, 0u);
    EXPECT_EQ(r.hwAddr, EmProto_EMACAddress());
}

TEST(OpenFlowStatSessions, AStartingPartWithoutEntriesConsumesItsHeader)
{
    Descriptor d;
    // Offsets 12 and 20 hold the session id and number, 24 the entry count, 26 the mark of a
    // starting part and 27 the version. The id, number and version are expected back from the
    // session below.
    d.Set<uint64_t>(12, 0x1122334455667788ull).Set<uint32_t>(20, 9).Set<uint16_t>(24, 0).Set<uint8_t>(26, 1).Set<uint8_t>(27, 4);
    Bytes data = SessionHeader();
    PortStatSessionLearnedInfoRecord s;
    // With a count of 0 the 16 header bytes are all that is consumed. The result is not 0, which
    // sets an empty session apart from a refused part.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16);
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(s.sessionId, 0x1122334455667788ull);
    EXPECT_EQ(s.sessionNumber, 9u);
    EXPECT_EQ(s.version, 4u);
    EXPECT_EQ(s.headerValue1, 1u);
    EXPECT_EQ(s.headerValue2, 2u);
    EXPECT_EQ(s.errorType, 3u);
    EXPECT_EQ(s.errorCode, 4u);
    EXPECT_EQ(s.replyStatus, 1u);
    EXPECT_EQ(s.componentPath, Path());
}

TEST(OpenFlowStatSessions, AContinuationAppendsAndKeepsTheFirstHeader)
{
    PortStatSessionLearnedInfoRecord s;
    Descriptor first;
    first.Set<uint32_t>(20, 9).Set<uint16_t>(24, 1).Set<uint8_t>(26, 1).Set<uint8_t>(27, 4);
    Bytes part1 = Concat({SessionHeader(), Golden("port-stat-v4")});
    ASSERT_EQ(s.Decode(part1.data(), part1.size(), Path(), first.bytes), 16 + 112);

    Descriptor next;
    // Offset 26 is 0, so this part has no header and its entries start at byte 0. The version is
    // deliberately 1: if the session followed it, the two entries would be taken as 104 bytes
    // each, 208 in all, instead of 2 * 112 = 224.
    next.Set<uint32_t>(20, 9).Set<uint16_t>(24, 2).Set<uint8_t>(26, 0).Set<uint8_t>(27, 1);
    Bytes part2 = Concat({Golden("port-stat-v4"), Golden("port-stat-v4")});
    EXPECT_EQ(s.Decode(part2.data(), part2.size(), Path(), next.bytes), 224);
    // One entry from the first part and two from the second; a continuation that replaced the list
    // would leave two.
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.version, 4u);  // a continuation keeps the version of the start
    EXPECT_EQ(s.headerValue1, 1u);
    // The version 1 layout leaves the duration at 0, so 3600 in all three entries shows that each
    // was decoded as version 4. The cast to a reference throws if an entry is of another type,
    // which fails the test as well.
    for (const auto& e : s.entries) EXPECT_EQ(dynamic_cast<PortStatLearnedInfoRecord&>(*e).durationSec, 3600u);
}

TEST(OpenFlowStatSessions, EntriesEndAtTheFirstThatDoesNotFit)
{
    Descriptor d;
    // The count is far above what the body holds, so the end of the bytes has to stop the loop and
    // not the count.
    d.Set<uint16_t>(24, 65535).Set<uint8_t>(26, 1).Set<uint8_t>(27, 4);
    Bytes data = Concat({SessionHeader(), Golden("queue-stat-v4"), Bytes(10, 0)});
    QueueStatSessionLearnedInfoRecord s;
    // The 10 bytes left cannot hold a 40-byte entry. They are not counted as consumed, and the
    // entry before them is kept, so the result is 56 and not 66.
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 40);
    EXPECT_EQ(s.entries.size(), 1u);

    d.Set<uint8_t>(27, 7);
    // One byte less than the header of a starting part, which is then refused with 0.
    Bytes shortHeader(15, 0);
    QueueStatSessionLearnedInfoRecord u;
    EXPECT_EQ(u.Decode(shortHeader.data(), shortHeader.size(), Path(), d.bytes), 0);
}

// A kind whose layout follows the session's version, in a session of a
// version without one: every counted entry occupies 0 bytes and is filed
// with its constructed values, the body's bytes unread; the count bounds
// them, up to its 65535.
TEST(OpenFlowStatSessions, EntriesOfAVersionWithoutLayoutAreFiledAsConstructed)
{
    // A record's own Decode gives 0 both for too few bytes and for a version without a layout. A
    // session that ended at any 0 would file nothing here, so the two cases have to be told apart.
    const Bytes body = Concat({SessionHeader(), Golden("port-stat-v4")});
    const struct {
        const char* kind;
        // Gives the bytes consumed and the number of entries. Each lambda owns its session, which
        // has a different type per kind, and checks one field of every entry before the session
        // goes away.
        std::function<std::pair<int, size_t>(uint8_t*, size_t, const uint8_t*)> decode;
    } kinds[] = {
        {"port", [](uint8_t* d, size_t n, const uint8_t* desc) {
             PortStatSessionLearnedInfoRecord s;
             const int used = s.Decode(d, n, Path(), desc);
             // The body holds port number 0x00010002, so a 0 shows that its bytes were not decoded
             // into the entry.
             for (const auto& e : s.entries) EXPECT_EQ(dynamic_cast<PortStatLearnedInfoRecord&>(*e).portNo, 0u);
             return std::make_pair(used, s.entries.size());
         }},
        {"queue", [](uint8_t* d, size_t n, const uint8_t* desc) {
             QueueStatSessionLearnedInfoRecord s;
             const int used = s.Decode(d, n, Path(), desc);
             for (const auto& e : s.entries) EXPECT_EQ(dynamic_cast<QueueStatLearnedInfoRecord&>(*e).txBytes, 0u);
             return std::make_pair(used, s.entries.size());
         }},
        {"table", [](uint8_t* d, size_t n, const uint8_t* desc) {
             TableStatSessionLearnedInfoRecord s;
             const int used = s.Decode(d, n, Path(), desc);
             for (const auto& e : s.entries) EXPECT_EQ(dynamic_cast<TableStatLearnedInfoRecord&>(*e).name, "");
             return std::make_pair(used, s.entries.size());
         }},
    };
    for (const auto& k : kinds) {
        // The uint16_t{} spelling gives the list the type of the descriptor's count field. 65535
        // is the largest value that field can hold and shows that no smaller limit applies.
        for (const uint16_t count : {uint16_t{0}, uint16_t{3}, uint16_t{65535}}) {
            Descriptor d;
            d.Set<uint16_t>(24, count).Set<uint8_t>(26, 1).Set<uint8_t>(27, 2);
            // A fresh copy for each round, because Decode takes a pointer it could write through.
            // The last check of the loop compares this copy with the untouched body.
            Bytes data = body;
            const auto [used, entries] = k.decode(data.data(), data.size(), d.bytes);
            EXPECT_EQ(used, 16) << k.kind << " " << count;
            EXPECT_EQ(entries, count) << k.kind;
            EXPECT_EQ(Bytes(data.begin() + 16, data.end()), Bytes(body.begin() + 16, body.end())) << k.kind;
        }
    }

    Descriptor e;
    // The queue configuration descriptor has a 4-byte value at 24, which moves the count to 28,
    // the start mark to 30 and the version to 31. Version 5 has no layout.
    e.Set<uint32_t>(24, 1).Set<uint16_t>(28, 2).Set<uint8_t>(30, 1).Set<uint8_t>(31, 5);
    Bytes config = Concat({SessionHeader(), Golden("queue-config-v4-max-rate")});
    QueueConfigSessionLearnedInfoRecord q;
    EXPECT_EQ(q.Decode(config.data(), config.size(), Path(), e.bytes), 16);
    ASSERT_EQ(q.entries.size(), 2u);
    // The golden entry has property 2; 0 is the constructed value.
    EXPECT_EQ(dynamic_cast<QueueConfigLearnedInfoRecord&>(*q.entries.front()).property, 0u);
}

TEST(OpenFlowStatSessions, TheDescriptionSessionReadsItsHeaderOnEveryPart)
{
    Descriptor d;
    // Only the session number and a 1 at offset 24 are set here, with no entry count and no start
    // mark. The session still consumes the 16 header bytes and files one entry.
    d.Set<uint32_t>(20, 3).Set<uint8_t>(24, 1);
    Bytes data = Concat({SessionHeader(), Golden("description")});
    DescriptionStatSessionLearnedInfoRecord s;
    EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 1056);
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(dynamic_cast<DescriptionStatLearnedInfoRecord&>(*s.entries.front()).dpDesc, "datapath at rack 4");
    EXPECT_EQ(s.version, 1u);
}

TEST(OpenFlowStatSessions, QueueConfigurationAndPortDescriptionsKeepTheirValue)
{
    Descriptor e;
    e.Set<uint32_t>(24, 0xA1B2C3D4u).Set<uint16_t>(28, 2).Set<uint8_t>(30, 1).Set<uint8_t>(31, 4);
    Bytes data = Concat({SessionHeader(), Golden("queue-config-v4-max-rate"), Golden("queue-config-v4-experimenter")});
    QueueConfigSessionLearnedInfoRecord q;
    // The two entries differ in size, so the second is found only by advancing by what the first
    // one used: it starts at 16 + 16 = 32 and ends at 57.
    EXPECT_EQ(q.Decode(data.data(), data.size(), Path(), e.bytes), 16 + 16 + 25);
    EXPECT_EQ(q.queueValue, 0xA1B2C3D4u);
    EXPECT_EQ(q.entries.size(), 2u);
    // The copy has to carry the session's own value, the entries and the data bytes inside them.
    // Clearing q afterwards shows that the copy's list does not depend on it.
    QueueConfigSessionLearnedInfoRecord copy(q);
    EXPECT_EQ(copy.queueValue, 0xA1B2C3D4u);
    ASSERT_EQ(copy.entries.size(), 2u);
    EXPECT_EQ(dynamic_cast<QueueConfigLearnedInfoRecord&>(*copy.entries.back()).experimenterData.GetSize(), 5u);
    q.Clear();
    EXPECT_EQ(q.queueValue, 0u);
    EXPECT_TRUE(q.entries.empty());
    EXPECT_EQ(copy.entries.size(), 2u);

    Descriptor f;
    // Here the count is back at 24, and the session's own 16-bit value follows the version at 28.
    f.Set<uint16_t>(24, 1).Set<uint8_t>(26, 1).Set<uint8_t>(27, 4).Set<uint16_t>(28, 0x0BEE);
    Bytes ports = Concat({SessionHeader(), Golden("port-description")});
    PortFeaturesSessionLearnedInfoRecord p;
    EXPECT_EQ(p.Decode(ports.data(), ports.size(), Path(), f.bytes), 16 + 64);
    EXPECT_EQ(p.portValue, 0x0BEEu);
    p.Clear();
    // Unlike queueValue, which Clear sets to 0, portValue survives; only the entries go. Code that
    // reuses a port description session has to expect the old value.
    EXPECT_EQ(p.portValue, 0x0BEEu);
    EXPECT_TRUE(p.entries.empty());
}

TEST(OpenFlowStatSessions, VendorChunksAppendToTheOneEntry)
{
    VendorStatSessionLearnedInfoRecord s;
    // The empty chunk in the middle must neither end the entry nor start a new one.
    const size_t chunks[] = {100, 0, 28};
    Bytes all;
    for (size_t i = 0; i < 3; ++i) {
        Descriptor d;
        d.Set<uint32_t>(24, 0x2320u).Set<uint16_t>(28, static_cast<uint16_t>(chunks[i]));
        d.Set<uint8_t>(30, i == 0 ? 1 : 0).Set<uint8_t>(31, 4).Set<uint32_t>(32, 7u);
        Bytes chunk(chunks[i]);
        // Numbers the bytes through all chunks: the first holds 0 to 99 and the last 100 to 127. A
        // chunk lost, repeated or written over another then shows in the final comparison. It has
        // to run before the chunk joins all, whose size is the starting number.
        for (size_t k = 0; k < chunk.size(); ++k) chunk[k] = static_cast<uint8_t>(all.size() + k);
        all.insert(all.end(), chunk.begin(), chunk.end());
        Bytes data = i == 0 ? Concat({SessionHeader(), chunk}) : chunk;
        // Gives 116, 0 and 28. For the empty chunk 0 is the correct count although a refused chunk
        // returns 0 too, so the total of 128 checked below is what shows that nothing went wrong.
        EXPECT_EQ(s.Decode(data.data(), data.size(), Path(), d.bytes), static_cast<int>((i == 0 ? 16 : 0) + chunks[i]));
    }
    ASSERT_EQ(s.entries.size(), 1u);
    // Refers to the entry inside the session and is read again after the refused chunk at the end,
    // so s must not be cleared or assigned in between.
    const auto& v = dynamic_cast<VendorStatLearnedInfoRecord&>(*s.entries.front());
    EXPECT_EQ(v.dataLength, 128u);
    EXPECT_EQ(v.vendorId, 0x2320u);
    EXPECT_EQ(v.experimenterType, 7u);
    ASSERT_EQ(v.data.GetSize(), 128u);
    EXPECT_EQ(Bytes(v.data.GetData(), v.data.GetData() + 128), all);

    // A chunk announced longer than the part is not taken.
    Descriptor d;
    d.Set<uint16_t>(28, 10).Set<uint8_t>(30, 0);
    Bytes shortChunk(9);
    EXPECT_EQ(s.Decode(shortChunk.data(), shortChunk.size(), Path(), d.bytes), 0);
    // None of the 9 bytes were appended: a chunk is taken whole or not at all.
    EXPECT_EQ(v.dataLength, 128u);
}

TEST(OpenFlowStatSessions, AnAssignmentReplacesTheTargetsEntries)
{
    Descriptor d;
    d.Set<uint16_t>(24, 1).Set<uint8_t>(26, 1).Set<uint8_t>(27, 1);
    Bytes data = Concat({SessionHeader(), Golden("table-stat-v1")});
    TableStatSessionLearnedInfoRecord a, b;
    ASSERT_EQ(a.Decode(data.data(), data.size(), Path(), d.bytes), 16 + 64);
    Bytes more = Concat({SessionHeader(), Golden("table-stat-v1")});
    ASSERT_EQ(b.Decode(more.data(), more.size(), Path(), d.bytes), 16 + 64);
    // Gives b a second entry, so that its count differs from a's. An assignment that appended
    // would leave three entries, and one that did nothing would leave two.
    b.AddEntry(std::make_unique<TableStatLearnedInfoRecord>());
    b = a;
    ASSERT_EQ(b.entries.size(), 1u);
    EXPECT_EQ(dynamic_cast<TableStatLearnedInfoRecord&>(*b.entries.front()).name, "classifier");
    // The entries are copied and not shared, so changing or clearing one session leaves the
    // other's entries alone.
    EXPECT_NE(b.entries.front().get(), a.entries.front().get());
}

}  // namespace
