// The learned E-LMI bodies and records: their layouts, the lengths they
// report, the refused UNI record, an EVC answer spread over bodies and the
// join of a continued record, bodies cut short, every text form, the reply
// a client gets, and the E-LMI names beside tshark's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eELMILearnedInfo.h"
#include "eOutgoingMessage.h"
#include "hostReplies.h"

using namespace ELMI;

namespace {

using Body = std::vector<uint8_t>;

void Put16(Body& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32(Body& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
// A profile's 12 wire bytes, its flags and CIR multiplier given.
void PutProfile(Body& b, uint16_t flags, uint16_t cir)
{
    Put16(b, flags);
    Put16(b, cir);
    b.insert(b.end(), {1, 2, 3, 4});
    Put16(b, 500);
    b.insert(b.end(), {5, 6});
}

struct EvcSpec {
    uint16_t reference;
    std::vector<uint16_t> profiles;  // each profile's CIR multiplier
    std::string id;
    std::vector<uint16_t> vlans;
    uint8_t flags = 0, status = 2, type = 0;
};
void PutEvc(Body& b, const EvcSpec& e)
{
    b.insert(b.end(), {e.flags, e.status, e.type, 0});
    Put16(b, e.reference);
    b.push_back(static_cast<uint8_t>(e.profiles.size()));
    for (uint16_t cir : e.profiles) PutProfile(b, 0, cir);
    b.push_back(static_cast<uint8_t>(e.id.size()));
    b.insert(b.end(), e.id.begin(), e.id.end());
    Put16(b, static_cast<uint16_t>(e.vlans.size()));
    for (uint16_t v : e.vlans) Put16(b, v);
}
Body EvcBody(const std::vector<EvcSpec>& records, uint8_t fragment = 0, uint32_t leading = 9)
{
    Body b;
    Put32(b, leading);
    Put16(b, static_cast<uint16_t>(records.size()));
    b.insert(b.end(), {fragment, 0});
    for (const EvcSpec& e : records) PutEvc(b, e);
    return b;
}

std::vector<uint16_t> Cirs(const EvcLearnedInfoRecord& r)
{
    std::vector<uint16_t> out;
    for (const LearnedBwProfile& p : r.bwProfiles) out.push_back(p.cirMultiplier);
    return out;
}

}  // namespace

TEST(ELMILearned, LmiBodyReportsTheBytesItHolds)
{
    Body b;
    Put32(b, 0x11223344);
    b.insert(b.end(), {0x07, 0, 0, 0});
    Put32(b, 100);
    Put32(b, 200);
    b.insert(b.end(), {12, 13, 14, 15, 16});
    b.push_back(1);  // one keyed count
    Put16(b, 7);
    Put32(b, 70);
    for (int group = 1; group <= 7; ++group) {
        b.push_back(group == 3 ? 2 : 0);
        if (group == 3) {
            b.push_back(0x11);
            Put32(b, 5);
            b.push_back(200);
            Put32(b, 6);
        }
    }
    LmiLearnedInfoMessage message;
    // 4 + 25 + 6 + 2 x 5: what the body holds, not a fixed 32.
    EXPECT_EQ(message.Decode(b.data(), b.size()), 45);
    EXPECT_TRUE(message.complete);
    EXPECT_EQ(message.leadingWord, 0x11223344u);
    EXPECT_EQ(LmiLearnedInfoMessage::PeekLeadingWord(b.data(), b.size()), 0x11223344u);
    ASSERT_EQ(message.records.size(), 1u);
    const LmiLearnedInfoRecord& r = *message.records.front();
    EXPECT_EQ(r.GetOperationalText(), "Operational");
    EXPECT_EQ(r.GetByte13Text(), "13");
    EXPECT_EQ(r.GetByte16Text(), "16");
    EXPECT_EQ(r.word8, 200u);
    EXPECT_EQ(r.GetKeyedCountsText(), "7:70");
    EXPECT_EQ(r.GetIeCountsText(3), "UNI Status:5,200:6");
    EXPECT_EQ(r.GetIeCountsText(1), "");
    EXPECT_EQ(b[4], 0x07) << "the body is read, never written";

    // A copy takes every list and keeps its own body.
    LmiLearnedInfoRecord other;
    const uint8_t mark = 0;
    other.body = &mark;
    other = r;
    EXPECT_EQ(other.ieCounts[2], r.ieCounts[2]);
    EXPECT_EQ(other.body, &mark);
    other.flags = 0;
    EXPECT_EQ(other.GetByte13Text(), "") << "without bit 1 the byte has no text";

    // Every cut of the body is refused whole.
    for (std::size_t n = 0; n < b.size(); ++n) {
        LmiLearnedInfoMessage cut;
        EXPECT_EQ(cut.Decode(b.data(), n), kCutShort) << n;
        EXPECT_TRUE(cut.records.empty());
    }
}

TEST(ELMILearned, UniBodyAndItsRefusal)
{
    Body b;
    Put32(b, 5);
    Put16(b, 0xFF01);  // map type bits 1: no bundling; the high byte is not kept
    b.push_back(1);
    PutProfile(b, 0x0401, 1000);
    b.push_back(3);
    b.insert(b.end(), {'u', 'n', 'i'});
    UniLearnedInfoMessage message;
    EXPECT_EQ(message.Decode(b.data(), b.size()), 4 + 4 + 12 + 3);
    ASSERT_EQ(message.records.size(), 1u);
    const UniLearnedInfoRecord& r = *message.records.front();
    EXPECT_EQ(r.flags, 0x01);
    EXPECT_EQ(r.GetMapTypeText(), "No bundling");
    EXPECT_EQ(r.uniId, "uni");
    ASSERT_EQ(r.bwProfiles.size(), 1u);
    EXPECT_EQ(r.bwProfiles[0].GetBit0Text(), "Yes");
    EXPECT_EQ(r.bwProfiles[0].GetBitText(10), "Yes");
    EXPECT_EQ(r.bwProfiles[0].GetBitText(1), "No");
    EXPECT_EQ(r.bwProfiles[0].GetCirMultiplierText(), "1000");
    EXPECT_EQ(r.bwProfiles[0].GetEirMultiplierText(), "500");
    EXPECT_EQ(r.bwProfiles[0].GetEbsMagnitudeText(), "6");

    Body refused = b;
    refused[5] |= 0x04;
    UniLearnedInfoMessage empty;
    EXPECT_EQ(empty.Decode(refused.data(), refused.size()), 4);
    EXPECT_TRUE(empty.records.empty());
    EXPECT_TRUE(empty.complete);
    EXPECT_EQ(empty.leadingWord, 5u);

    Body noId = b;
    noId.resize(noId.size() - 4);
    noId.push_back(0);
    UniLearnedInfoMessage unnamed;
    EXPECT_EQ(unnamed.Decode(noId.data(), noId.size()), 4 + 4 + 12);
    EXPECT_EQ(unnamed.records.front()->uniId, "");
    UniLearnedInfoRecord bits;
    bits.flags = 3;
    EXPECT_EQ(bits.GetMapTypeText(), "Unknown");
}

TEST(ELMILearned, EvcBodiesCountsAndContinuation)
{
    EvcLearnedInfoMessage none;
    const Body empty = EvcBody({});
    EXPECT_EQ(none.Decode(empty.data(), empty.size()), 8);
    EXPECT_TRUE(none.complete);
    EXPECT_TRUE(none.records.empty());

    const Body one = EvcBody({{9, {100}, "abc", {10, 20}}});
    EvcLearnedInfoMessage single;
    EXPECT_EQ(single.Decode(one.data(), one.size()), 8 + 29);

    const Body continued = EvcBody({{9, {}, "", {}}}, EvcLearnedInfoMessage::kContinues);
    EvcLearnedInfoMessage first;
    EXPECT_EQ(first.Decode(continued.data(), continued.size()), 8 + 10);
    EXPECT_FALSE(first.complete);
    single.Merge(first);
    EXPECT_FALSE(single.complete) << "merging a continued body makes the answer incomplete";

    // Counts that add up past 65535 wrap.
    EvcLearnedInfoMessage many;
    many.recordCount = 65535;
    EvcLearnedInfoMessage two;
    two.recordCount = 2;
    many.Merge(two);
    EXPECT_EQ(many.recordCount, 1);

    // A count past the records the body holds refuses the body.
    Body overcounted = one;
    overcounted[5] = 2;
    EvcLearnedInfoMessage refused;
    EXPECT_EQ(refused.Decode(overcounted.data(), overcounted.size()), kCutShort);
    EXPECT_TRUE(refused.records.empty());
    EXPECT_FALSE(refused.complete);
}

TEST(ELMILearned, OneEvcSplitOverTwoBodiesIsJoined)
{
    const Body a = EvcBody({{3, {1}, "x", {9}}, {7, {100}, "evc-7", {1, 2}, 1, 2, 0}}, EvcLearnedInfoMessage::kContinues);
    const Body b = EvcBody({{7, {200}, "", {3}, 2, 4, 1}, {8, {}, "e8", {}}});
    EvcLearnedInfoMessage first, second, answer;
    ASSERT_GT(first.Decode(a.data(), a.size()), 0);
    ASSERT_GT(second.Decode(b.data(), b.size()), 0);
    answer.Merge(first);
    EXPECT_EQ(answer.records.size(), 2u) << "merging into an empty message never joins";
    answer.Merge(second);
    EXPECT_TRUE(answer.complete);
    EXPECT_EQ(answer.recordCount, 4);
    ASSERT_EQ(answer.records.size(), 3u);
    const EvcLearnedInfoRecord& joined = *answer.records[1];
    EXPECT_EQ(joined.evcReferenceId, 7);
    EXPECT_EQ(joined.ceVlanIds, (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(Cirs(joined), (std::vector<uint16_t>{100, 200}));
    EXPECT_EQ(joined.evcId, "evc-7");
    EXPECT_EQ(joined.flags, 2);
    EXPECT_EQ(joined.GetEvcStatusText(), "Partially Active");
    EXPECT_EQ(joined.GetEvcTypeText(), "Multipoint To Multipoint");
    EXPECT_EQ(answer.records[2]->evcReferenceId, 8);

    // Another reference, or the same reference further down, is no join.
    const Body c = EvcBody({{5, {}, "", {}}, {8, {}, "", {4}}});
    EvcLearnedInfoMessage third;
    ASSERT_GT(third.Decode(c.data(), c.size()), 0);
    answer.Merge(third);
    EXPECT_EQ(answer.records.size(), 5u);

    // A copy appends to what is held; assigning to itself changes nothing.
    EvcLearnedInfoMessage copy;
    copy = first;
    copy = copy;
    EXPECT_EQ(copy.records.size(), 2u);
    copy = first;
    EXPECT_EQ(copy.records.size(), 4u) << "a copy appends; its first record (reference 3) joins no reference 7";
}

TEST(ELMILearned, TextForms)
{
    EvcLearnedInfoRecord r;
    for (uint16_t v = 1; v <= 10; ++v) r.ceVlanIds.push_back(v);
    EXPECT_EQ(r.GetCeVlanIdsText(), "1,2,3,4,5,6,7,8,9,10");
    r.ceVlanIds.push_back(11);
    EXPECT_EQ(r.GetCeVlanIdsText(), "1,2,3,4,5,6,7,8,9,10, ...");
    r.ceVlanIds.clear();
    EXPECT_EQ(r.GetCeVlanIdsText(), "");
    r.evcStatus = 6;
    r.evcType = 2;
    EXPECT_EQ(r.GetEvcStatusText(), "Unsupported");
    EXPECT_EQ(r.GetEvcTypeText(), "Unsupported");
    r.flags = 0x02;
    EXPECT_EQ(r.GetFlagBit0Text(), "No");
    EXPECT_EQ(r.GetFlagBit1Text(), "Yes");
    const std::map<uint8_t, std::string> names = {{113, "Bandwidth Profile"}, {200, "200"}, {0, "0"},
                                                  {0x22, "CE-VLAN ID/EVC Map"}, {0x62, "EVC Identifier"}};
    for (const auto& [id, name] : names) EXPECT_EQ(IeIdToName(id), name) << int(id);
    EXPECT_EQ(SubIeIdToName(0x11), "17");
    EXPECT_EQ(MapTypeCodeToText(0), "Unknown");
    EXPECT_EQ(MapTypeCodeToText(2), "No bundling");
}

TEST(ELMILearned, TheClientGetsTheBodyByteForByte)
{
    const Body body = EvcBody({{7, {1}, "e", {1}}});
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(4);
    EmProto_eHal::EmProto_EOutgoingMessage out;
    EvcLearnedInfoMessage::BuildClientReply(out, "ELMI", client, EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    EXPECT_EQ(out.GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
    EXPECT_EQ(out.GetClientId(), client);
    const auto inner = testsupport::ProtocolMessageOf(out);
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 44u);
    EXPECT_EQ(inner.GetProtocolName(), "ELMI");
    EXPECT_EQ(inner.GetData(), EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    EmProto_eHal::EmProto_EOutgoingMessage lmi;
    LmiLearnedInfoMessage::BuildClientReply(lmi, "ELMI", client, EmProto_EBlob());
    EXPECT_EQ(testsupport::ProtocolMessageOf(lmi).GetSubType(), 42u);
    UniLearnedInfoMessage::BuildClientReply(lmi, "ELMI", client, EmProto_EBlob());
    EXPECT_EQ(testsupport::ProtocolMessageOf(lmi).GetSubType(), 43u);
}

// tshark's E-LMI dissector knows the information elements, the
// sub-information elements and the EVC statuses by the same codes.
TEST(LiveELMIReferee, TheCodesAgreeWithTshark)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    FILE* pipe = popen("/usr/bin/tshark -G values 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::map<unsigned, std::string>> fields;
    char line[1024];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (text.rfind("V\telmi.", 0) != 0) continue;
        const std::size_t a = text.find('\t', 2), b = text.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        fields[text.substr(2, a - 2)][static_cast<unsigned>(std::stoul(text.substr(a + 1, b - a - 1), nullptr, 0))] =
            text.substr(b + 1);
    }
    pclose(pipe);
    const auto& ies = fields["elmi.info_element.tag"];
    const auto& subs = fields["elmi.sub_info.tag"];
    const auto& statuses = fields["elmi.evc.status"];
    ASSERT_FALSE(ies.empty()) << "tshark has no E-LMI dissector";
    // Every code tshark names has a name here (not the bare number), and
    // every code named here is one tshark knows.
    for (const auto& [code, name] : ies) EXPECT_NE(IeIdToName(static_cast<uint8_t>(code)), std::to_string(code)) << name;
    for (const auto& [code, name] : subs) EXPECT_NE(SubIeIdToName(static_cast<uint8_t>(code)), std::to_string(code)) << name;
    for (unsigned code = 0; code < 256; ++code) {
        if (SubIeIdToName(static_cast<uint8_t>(code)) != std::to_string(code)) {
            EXPECT_EQ(subs.count(code), 1u) << code;
        }
        const std::string ie = IeIdToName(static_cast<uint8_t>(code));
        if (ie != std::to_string(code) && subs.count(code) == 0) {
            EXPECT_EQ(ies.count(code), 1u) << code;
        }
    }
    for (unsigned status = 0; status <= 5; ++status) {
        EvcLearnedInfoRecord r;
        r.evcStatus = static_cast<uint8_t>(status);
        ASSERT_EQ(statuses.count(status), 1u) << status;
        std::string theirs = statuses.at(status);
        if (!theirs.empty() && theirs.back() == '\n') theirs.pop_back();
        EXPECT_EQ(r.GetEvcStatusText(), theirs);
    }
}
