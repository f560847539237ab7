// The host stand-in's lines of elmid's learned EVC answers: one line of
// the body, one a record; a body cut short; another protocol's reply.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eHostProtocols.h"
#include "eHostTestReading.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"

using namespace EmProto_SimHost;

namespace {

Bytes ElmiReply(uint32_t subtype, const Bytes& body, const char* protocol = "ELMI")
{
    return hosttest::LearnedReply(protocol, subtype, body);
}

}  // namespace

TEST(HostELMIReplies, EvcAnswersAreALineOfTheBodyAndOneARecord)
{
    const EHostProtocol* elmi = FindHostProtocol("ELMI");
    ASSERT_NE(elmi, nullptr);
    ASSERT_TRUE(static_cast<bool>(elmi->replyLines));
    // One record, continued: reference 7, active, no profiles, "e7",
    // CE-VLAN IDs 1 and 2.
    const Bytes body = {0, 0, 0, 1, 0, 1, 0x02, 0, 0, 2, 0, 0, 0, 7, 0, 2, 'e', '7', 0, 2, 0, 1, 0, 2};
    std::vector<std::string> lines;
    ASSERT_TRUE(elmi->replyLines(ElmiReply(44, body), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "  <- port CPU: ELMI learned EVC information (24 bytes) (more to come):",
                         "     EVC 7 \"e7\", Active, CE-VLAN IDs 1,2, 0 bandwidth profiles",
                     }));
    lines.clear();
    ASSERT_TRUE(elmi->replyLines(ElmiReply(44, Bytes(body.begin(), body.begin() + 12)), lines));
    EXPECT_EQ(lines, std::vector<std::string>{"  <- port CPU: ELMI learned EVC information (12 bytes): cut short"});
    lines.clear();
    EXPECT_FALSE(elmi->replyLines(ElmiReply(44, body, "MLD"), lines));
    EXPECT_FALSE(elmi->replyLines(ElmiReply(41, body), lines));
}
