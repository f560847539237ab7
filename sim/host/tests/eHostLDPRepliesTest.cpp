// The LDP replies as the host stand-in prints them: the learned labels of
// an interface as records (and the empty answer), an ATM answer's part and
// an installed-labels record; another protocol's reply is not LDP's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "eHostProtocols.h"
#include "eHostTestReading.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"

using namespace EmProto_SimHost;

namespace ldprepliestest {

// A reply as the port sends it: the path's archive, then `tail` (the
// daemon's bytes), or the archive `write` adds.
template <class Write>
Bytes LdpReply(uint32_t subType, const char* path, Write write, const char* protocol = "LDP")
{
    // The reply is built from the inside out: path and body go into one archive, that becomes the
    // data of a protocol message with subtype and protocol name, and this in turn is archived into
    // the outer message. The reader has to unwrap the same layers in reverse.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    // The body must follow the path in the same archive, since the path says which object the
    // reply is about.
    write(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    answer.Set(5, data);
    answer.SetSubType(subType);
    answer.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, ObjectArchive(answer));
    const EmProto_EBlob blob = ObjectArchive(message);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

// Turns plain bytes into a writer for LdpReply. The tail is captured by value because the callers
// pass temporaries; an empty tail adds nothing after the path.
auto Raw(const Bytes& tail)
{
    return [tail](EmProto_EArchive& ar) {
        if (!tail.empty()) ar.Append(static_cast<unsigned>(tail.size()), tail.data());
    };
}

// A learned-label header of `count` entries from `start` of `total`, then
// IPv4 entries (kind 1, prefix length 24, label, prefix 20.1.<n>.0).
Bytes Labels(uint32_t total, uint32_t start, uint16_t count)
{
    // The header is 52 zero bytes in which the low byte of each big-endian field is set, at 43, 47
    // and 49. Values must therefore stay below 256. Left entirely zero, the same header is the
    // empty answer.
    Bytes b(52, 0);
    b[43] = static_cast<uint8_t>(total);
    b[47] = static_cast<uint8_t>(start);
    b[49] = static_cast<uint8_t>(count);
    for (uint16_t n = 0; n < count; ++n) {
        const Bytes entry = {1, 24, 0, 4, 0, 0, 0, static_cast<uint8_t>(16 + n), 20, 1, static_cast<uint8_t>(n + 1), 0};
        b.insert(b.end(), entry.begin(), entry.end());
    }
    return b;
}

TEST(HostLDPReplies, LearnedLabelsAtmPartsAndInstalledLabels)
{
    const EHostProtocol* ldp = FindHostProtocol("LDP");
    ASSERT_NE(ldp, nullptr);
    // replyLines is a callable that may be unset, so it is tested before the cases call it.
    ASSERT_TRUE(static_cast<bool>(ldp->replyLines));
    EXPECT_EQ(ldp->learnedCode, 4) << "the CPF tables are named LDP's";
    struct Case {
        const char* what;
        Bytes reply;
        std::vector<std::string> lines;
    };
    // For learned labels, start plus count against the total decides the ending: 0 + 2 of 2 is the
    // last part, 0 + 1 of 3 has more to come. An ATM answer carries this in its first byte
    // instead, 1 for more and 2 for last, and that byte is left out of the count: five bytes print
    // as 4, four as 3.
    const Case cases[] = {
        {"two labels, the last part", LdpReply(5, "0.1.1.1.1", Raw(Labels(2, 0, 2))),
         {"  <- port CPU: LDP learned labels of 0.1.1.1.1: 2 of 2 from 0 (last)", "     IPv4 FEC 20.1.1.0/24 label 16",
          "     IPv4 FEC 20.1.2.0/24 label 17"}},
        {"a part with more to come", LdpReply(5, "0.1.1.1.1", Raw(Labels(3, 0, 1))),
         {"  <- port CPU: LDP learned labels of 0.1.1.1.1: 1 of 3 from 0 (more to come)",
          "     IPv4 FEC 20.1.1.0/24 label 16"}},
        {"the empty answer", LdpReply(5, "0.1.1.1.1", Raw(Bytes(52, 0))),
         {"  <- port CPU: LDP learned labels of 0.1.1.1.1: none"}},
        {"an ATM part", LdpReply(6, "0.1.1.1.1", Raw({1, 0, 0, 0, 7})),
         {"  <- port CPU: LDP assigned ATM labels of 0.1.1.1.1: 4 bytes (more to come)"}},
        {"the ATM empty answer", LdpReply(6, "0.1.1.1.1", Raw({2, 0, 0, 0})),
         {"  <- port CPU: LDP assigned ATM labels of 0.1.1.1.1: 3 bytes (last part)"}},
        {"installed labels", LdpReply(7, "0.1.1.1.1",
                                      [](EmProto_EArchive& ar) {
                                          // The widths are spelled out because the archive's
                                          // operator is chosen by the type of the value; a bare
                                          // literal would be stored as an int and could shift what
                                          // follows. The 9 is the handle seen in the printed line.
                                          ar << uint32_t{9} << static_cast<unsigned short>(1)
                                             << static_cast<unsigned short>(2) << static_cast<unsigned short>(0)
                                             << uint32_t{1} << uint32_t{1};
                                          EmProto_eHal::BasicIPRouteRange range;
                                          EmProto_EIPAddress first;
                                          first.FromString("30.0.0.0");
                                          range.SetFirstAddress(first);
                                          range.SetPrefixLength(24);
                                          range.SetCount(4);
                                          range.SetStep(1);
                                          range.SerializeOut(ar);
                                      }),
         {"  <- port CPU: LDP installed labels of 0.1.1.1.1, handle 9, part 1 of 1: 1 range", "     30.0.0.0/24 x4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh vector for each case keeps the lines of one reply out of the comparison for the
        // next.
        std::vector<std::string> lines;
        ASSERT_TRUE(ldp->replyLines(c.reply, lines));
        EXPECT_EQ(lines, c.lines);
    }
    std::vector<std::string> lines;
    // The body is a well-formed label answer, so the protocol name alone causes the refusal. The
    // next check does the opposite: the right name with a subtype that LDP does not print.
    EXPECT_FALSE(ldp->replyLines(LdpReply(5, "0.1.1", Raw(Labels(1, 0, 1)), "RSVP"), lines));
    EXPECT_FALSE(ldp->replyLines(LdpReply(9, "0.1.1", Raw({})), lines));
    // A refused reply must leave the output untouched, so that a caller can go on to offer it
    // elsewhere with the same vector.
    EXPECT_TRUE(lines.empty());
}

}  // namespace ldprepliestest
