// A querier's learned information as mldd answers it: decoded within the
// bytes and the length the answer states, shown in the table "learntInfo"
// on a CPF port (handed to the CPF side with the router's path and the
// completion flag) and forwarded to the client elsewhere.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eMLDLearnedInfo.h"
#include "eMLDProtocolHandler.h"
#include "eOutgoingProtocolMessage.h"
#include "mldTestSupport.h"
#include "recordingCPFMessaging.h"

using namespace mldtest;

namespace mld_learned_test {

// One group record's fields with the wire's own codes. The source count is signed so that a test
// can state a negative one; GroupRecord writes it as given, whatever entries follow.
struct Group {
    const char* address;
    int32_t sources;
    uint8_t filter;
    uint8_t mode;
    uint32_t groupTimer;
    uint32_t compatibilityTimer;
};

Bytes GroupRecord(const Group& g)
{
    // The address, the count, the filter and mode bytes padded to a word, and two timers: 16 + 4 +
    // 4 + 4 + 4 = 32 bytes. Source entries follow directly behind.
    Bytes b = V6(g.address);
    Put32(b, static_cast<uint32_t>(g.sources));
    PutBytes(b, {g.filter, g.mode, 0, 0});
    Put32(b, g.groupTimer);
    Put32(b, g.compatibilityTimer);
    return b;
}

// An address and its timer, 20 bytes; the cases that cut an answer short count in this size.
Bytes SourceEntry(const char* address, uint32_t timer)
{
    Bytes b = V6(address);
    Put32(b, timer);
    return b;
}

// The answer after the client's record: header, then the records.
Bytes Answer(uint32_t groups, uint16_t router, uint16_t version, const Bytes& records, int stated = -1)
{
    // The header takes 28 bytes: groups (4), router (2), zero (2), stated length (2), flags with
    // version (2) and querier address (16). The stated length covers the records alone. A negative
    // `stated` takes it from them; another value makes the header disagree with the bytes that
    // follow.
    Bytes b;
    Put32(b, groups);
    Put16(b, router);
    Put16(b, 0);
    Put16(b, static_cast<uint16_t>(stated < 0 ? records.size() : static_cast<std::size_t>(stated)));
    // The version shares its 16 bits with the flags: version 2 goes out as 0x22, and the decoder
    // has to return 2 and the flag separately.
    Put16(b, static_cast<uint16_t>(version | 0x20));
    PutBytes(b, V6("fe80::1"));
    PutBytes(b, records);
    return b;
}

Bytes WithClient(const Bytes& answer)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(77);
    // The client's record has a fixed length, so the buffer gets its size before Encode fills it
    // in place; the answer starts right behind it.
    Bytes b(EmProto_eHal::EmProto_EClientID::kRecordLength);
    client.Encode(b.data());
    PutBytes(b, answer);
    return b;
}

// 72 bytes of records: one group of 32 and two sources of 20. All four timers differ, so a value
// shown in the wrong column fails the comparison.
Bytes TwoSources(uint8_t mode)
{
    Bytes records = GroupRecord({"ff03::1", 2, 1, mode, 200, 30});
    PutBytes(records, SourceEntry("2001:db8::a", 11));
    PutBytes(records, SourceEntry("2001:db8::b", 12));
    return records;
}

// Each row of the table as "column=value" in the table's column order.
std::vector<std::string> Rows(const std::string& xml)
{
    static const char* const kColumns[] = {"tmpQuerierVersion", "tmpQuerierAddress", "groupAddress",
                                           "groupTimer",        "filterMode",        "compatibilityMode",
                                           "compatibilityTimer", "sourceAddress",    "sourceTimer"};
    std::vector<std::string> rows;
    std::size_t at = 0;
    while ((at = xml.find("<row ", at)) != std::string::npos) {
        const std::size_t end = xml.find("</row>", at);
        std::map<std::string, std::string> cells;
        std::size_t col = at;
        // Stopping at `end` keeps the next row's cells out of this one. 11 is the length of the
        // searched text, so col + 11 is the name's first character.
        while ((col = xml.find("<col name=\"", col)) != std::string::npos && col < end) {
            const std::size_t nameEnd = xml.find('"', col + 11);
            const std::size_t valueAt = xml.find('>', nameEnd) + 1;
            const std::size_t valueEnd = xml.find("</col>", valueAt);
            cells[xml.substr(col + 11, nameEnd - col - 11)] = xml.substr(valueAt, valueEnd - valueAt);
            col = valueEnd;
        }
        std::string row;
        for (const char* column : kColumns) {
            // A column missing from the row comes out as its name with nothing behind the equals
            // sign, so it fails the comparison instead of going unnoticed.
            row += (row.empty() ? "" : " ") + std::string(column) + "=" + cells[column];
        }
        rows.push_back(row);
        at = end;
    }
    return rows;
}

// `last` is the completion flag expected on the CPF side: 1 when no group is left to come, 0 when
// the request stays open.
struct LearnedCase {
    const char* name;
    Bytes answer;
    std::vector<std::string> rows;
    int last;
};

TEST(MldLearnedInfo, AnswersAsTableRows)
{
    const std::string q = "fe80::1";
    const std::string g = "ff03::1";
    const std::string g2 = "ff03::2";
    const std::string a = "2001:db8::a";
    const std::string b = "2001:db8::b";
    const std::string zero = "::";
    // The filter is given as the table shows it, not as the wire carries it: byte 0 becomes 2 and
    // byte 1 becomes 3. The row for nothing learned has 1 there, and 3 as its compatibility mode.
    auto row = [&](const std::string& version, const std::string& group, const char* gt, const char* fm,
                   const char* cm, const char* ct, const std::string& source, const char* st) {
        return "tmpQuerierVersion=" + version + " tmpQuerierAddress=" + q + " groupAddress=" + group +
               " groupTimer=" + gt + " filterMode=" + fm + " compatibilityMode=" + cm + " compatibilityTimer=" + ct +
               " sourceAddress=" + source + " sourceTimer=" + st;
    };
    Bytes twoGroups = GroupRecord({"ff03::1", 0, 0, 2, 5, 6});
    PutBytes(twoGroups, GroupRecord({"ff03::2", 0, 1, 2, 7, 8}));
    // Three groups announced and two decoded leave one, so `last` is 0. A stated length of 32 + 20
    // = 52 has room for the group and one source; the second would end at 72, so it is dropped and
    // its group is not counted done.
    const LearnedCase cases[] = {
        {"nothing learned", Answer(0, 3, 2, {}), {row("2", "N/A", "N/A", "1", "3", "N/A", "N/A", "N/A")}, 1},
        {"two sources, exclude, version 2",
         Answer(1, 3, 2, TwoSources(2)),
         {row("2", g, "200", "3", "2", "30", a, "11"), row("2", g, "200", "3", "2", "30", b, "12")},
         1},
        {"compatibility mode 1 hides the sources",
         Answer(1, 3, 2, TwoSources(1)),
         {row("2", g, "200", "3", "1", "30", "N/A", "11"), row("2", g, "200", "3", "1", "30", "N/A", "12")},
         1},
        {"no sources under version 1",
         Answer(1, 3, 1, GroupRecord({"ff03::1", 0, 1, 2, 9, 4})),
         {row("1", g, "9", "1", "2", "4", zero, "0")},
         1},
        {"three announced, two here", Answer(3, 3, 2, twoGroups),
         {row("2", g, "5", "2", "2", "6", zero, "0"), row("2", g2, "7", "3", "2", "8", zero, "0")},
         0},
        {"a source past the stated length",
         Answer(1, 3, 2, TwoSources(2), 32 + 20),
         {row("2", g, "200", "3", "2", "30", a, "11")},
         0},
        {"a source past the bytes", [] {
             // 99 of the 100 bytes remain while the header still states 72 for the records, so
             // here the received size, not the stated length, has to stop the second source.
             Bytes cut = Answer(1, 3, 2, TwoSources(2));
             cut.resize(cut.size() - 1);
             return cut;
         }(),
         {row("2", g, "200", "3", "2", "30", a, "11")},
         0},
    };
    testsupport::RecordingCPFScope cpf;
    TracedPort traced(6);
    traced.port.SetCPFMode();
    EMLDProtocolHandler handler(&traced.port, nullptr);
    for (const LearnedCase& c : cases) {
        const Bytes bytes = WithClient(c.answer);
        EXPECT_EQ(handler.HandleLearnedInfo(bytes.data(), static_cast<int>(bytes.size())), 1);
        const auto learned = cpf.recorder.Learned();
        ASSERT_FALSE(learned.empty()) << c.name;
        // One recorder serves all the cases, so the newest entry belongs to the current one.
        const testsupport::RecordedLearnedInfo& got = learned.back();
        EXPECT_EQ(got.port, 6u);
        EXPECT_EQ(got.protocol, 7);
        // The path ends in 3, the router number that each case puts in the header.
        EXPECT_EQ(got.ids, (std::vector<uint32_t>{0, 4, 3})) << c.name;
        EXPECT_EQ(got.firstWord, 6);
        EXPECT_EQ(got.secondWord, 101);
        EXPECT_EQ(got.last, c.last) << c.name;
        EXPECT_NE(got.xml.find("<table name=\"learntInfo\""), std::string::npos);
        EXPECT_EQ(Rows(got.xml), c.rows) << c.name << "\n" << got.xml;
    }
}

TEST(MldLearnedInfo, TheDecoderKeepsTheHeader)
{
    // The count of -1 travels as 0xFFFFFFFF. Read as unsigned it would ask for billions of
    // entries, so the decoder has to treat it as signed.
    const Bytes answer = Answer(2, 0x0102, 2, GroupRecord({"ff03::1", -1, 0, 2, 1, 1}));
    EMLDLearnedAnswer decoded;
    ASSERT_TRUE(DecodeMldLearnedAnswer(answer.data(), answer.size(), decoded));
    EXPECT_EQ(decoded.routerId, 0x0102u);
    EXPECT_EQ(decoded.querierVersion, 2);
    EXPECT_TRUE(decoded.flag);
    EXPECT_EQ(decoded.records.size(), 1u) << "a negative source count is a group without sources";
    EXPECT_EQ(decoded.groupsLeft, 2u) << "and it is not counted done";
    EXPECT_FALSE(decoded.complete);
    // One byte less than the 28-byte header is refused outright, whereas missing records only
    // shorten the result.
    EXPECT_FALSE(DecodeMldLearnedAnswer(answer.data(), 27, decoded));
}

TEST(MldLearnedInfo, OutsideCpfModeTheAnswerGoesToTheClient)
{
    testsupport::RecordingCPFScope cpf;
    // CPF mode stays off here, which alone turns the same answer from the table to the client.
    TracedPort traced(6);
    EMLDProtocolHandler handler(&traced.port, nullptr);
    const Bytes answer = Answer(1, 3, 2, TwoSources(2));
    const Bytes bytes = WithClient(answer);
    EXPECT_EQ(handler.HandleLearnedInfo(bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_TRUE(cpf.recorder.Learned().empty());
    const auto events = traced.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetClientId().GetName(), "gui");
    EXPECT_EQ(events[0].GetClientId().GetId(), 77);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(events[0].GetData(), false);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
    ar >> message;
    EXPECT_EQ(message.GetType(), 5u);
    EXPECT_EQ(message.GetSubType(), 16u);
    EXPECT_EQ(message.GetProtocolName(), "MLD");
    const EmProto_EBlob& data = message.GetData();
    // The client's record is stripped from the data: it has already become the event's client ID,
    // and the client receives the header and records unchanged.
    EXPECT_EQ(Bytes(data.GetData(), data.GetData() + data.GetSize()), answer);
    // An answer without the whole client record goes nowhere.
    EXPECT_EQ(handler.HandleLearnedInfo(bytes.data(), 131), 1);
    // 131 bytes are one short of the record's 128 name bytes and 4 id bytes, so no second event
    // joins the first.
    EXPECT_EQ(traced.Events().size(), 1u);
}

}  // namespace mld_learned_test
