#include "IniParser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::map<std::string, std::string> Pairs(const IniMessage& m)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < m.count; ++i) {
        out[m.keys[i]] = m.values[i];
    }
    return out;
}

struct IniBuffer : ::testing::Test {
    IniMessage m;
    void SetUp() override { ASSERT_EQ(IniInitMessage(&m), 0); }
    void TearDown() override { IniCleanMessage(&m); }
    int Parse(const std::string& text)
    {
        return IniGetMessageFromBuffer(&m, text.data(), static_cast<unsigned>(text.size()));
    }
};

struct ParseCase {
    const char* name;
    const char* text;
    std::map<std::string, std::string> pairs;
};

class IniBufferCases : public IniBuffer, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(IniBufferCases, Parses)
{
    ASSERT_EQ(Parse(GetParam().text), 0);
    EXPECT_EQ(Pairs(m), GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniBufferCases,
    ::testing::Values(
        ParseCase{"WordsAfterValueIgnored", "k1=v1 more words here\n", {{"k1", "v1"}}},
        ParseCase{"SpacesAroundEquals", "  k = v\n", {{"k", "v"}}},
        ParseCase{"QuotedOpeningEndsLine", "k=\"\nnext line\"\n", {{"k", "next line"}}},
        ParseCase{"QuotedKeepsSpacesAndHash", "k=\"a #b c\" tail\n", {{"k", "a #b c"}}},
        ParseCase{"EmptyValueAtNewline", "k=\nj=2\n", {{"k", ""}, {"j", "2"}}},
        ParseCase{"EmptyValueThenMarkerIsComment", "k=#!\nj=2\n#!\n", {{"k", ""}, {"j", "2"}}},
        ParseCase{"UnquotedThenMarker", "k=v#!\nj=2\n", {{"k", "v"}}},
        ParseCase{"CommentsAndBlankLines", "# comment\n\n   # another\nk=v\n", {{"k", "v"}}},
        ParseCase{"KeysAreCaseSensitive", "SA=1\n", {{"SA", "1"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST_F(IniBuffer, HeaderKeysAndQuotedValue)
{
    ASSERT_EQ(Parse("sa=1\nda=2\nmsg=7\nver=3\nname=\"a b\"\n#!\n"), 0);
    EXPECT_EQ(m.sa, 1u);
    EXPECT_EQ(m.da, 2u);
    EXPECT_EQ(m.msg, 7u);
    EXPECT_EQ(m.ver, 3u);
    ASSERT_EQ(m.count, 1);
    EXPECT_STREQ(m.keys[0], "name");
    EXPECT_STREQ(m.values[0], "a b");
}

TEST_F(IniBuffer, HeaderKeyAfterFourPairsIsOrdinary)
{
    ASSERT_EQ(Parse("a=1\nb=2\nc=3\nd=4\ne=5\nmsg=9\n"), 0);
    EXPECT_EQ(m.msg, 0u);
    ASSERT_EQ(m.count, 6);
    EXPECT_STREQ(m.keys[5], "msg");
    EXPECT_STREQ(m.values[5], "9");
}

TEST_F(IniBuffer, MalformedKeyAndTooManyPairs)
{
    EXPECT_EQ(Parse("key junk=1\n"), 5);
    std::string many;
    for (int i = 0; i < 33; ++i) {
        many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    EXPECT_EQ(Parse(many), 5);
    // A buffer is a message of its own: an earlier rejection does not
    // carry over.
    EXPECT_EQ(Parse("k=v\n"), 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST_F(IniBuffer, UnclosedQuoteNeedsMore) { EXPECT_EQ(Parse("k=\"abc\n"), 6); }

TEST(IniPrint, LongValuesAreCut)
{
    testing::internal::CaptureStdout();
    IniPrintValue("abcdef", 6);
    IniPrintValue("abcdefgh", 3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "'abcdef'\n'abc...[5 more]'\n");

    IniMessage m;
    IniInitMessage(&m);
    const std::string text = "sa=4\nk=" + std::string(300, 'x') + "\n";
    ASSERT_EQ(IniGetMessageFromBuffer(&m, text.data(), static_cast<unsigned>(text.size())), 0);
    testing::internal::CaptureStdout();
    IniPrintMessage(&m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "=== [1] sa=4, da=0, msg=0, ver=0 ===\nk='" + std::string(256, 'x') +
                  "...[44 more]'\n\n");
    IniCleanMessage(&m);
}

struct IniSocket : ::testing::Test {
    int fds[2];
    IniMessage m;
    IniStream s;
    void SetUp() override
    {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ASSERT_EQ(IniInitMessage(&m), 0);
        s.fd = fds[0];
        IniInitStream(&s);
    }
    void TearDown() override
    {
        IniCleanMessage(&m);
        IniCleanStream(&s);
        close(fds[0]);
        if (fds[1] >= 0) {
            close(fds[1]);
        }
    }
    void Send(const std::string& text)
    {
        ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
};

TEST_F(IniSocket, TwoMessagesInOneRead)
{
    Send("a=1\n#!\nb=2\n#!\n");
    ASSERT_EQ(IniGetMessageFromSocket(&m, &s, 0), 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"a", "1"}}));
    // Nothing more is sent: the second comes from the kept bytes.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(IniGetMessageFromSocket(&m, &s, 0), 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"b", "2"}}));
}

TEST_F(IniSocket, RejectedMessageIsSkippedUpToItsMarker)
{
    std::string many;
    for (int i = 0; i < 33; ++i) {
        many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    Send(many + "more=1\n#!\nsa=5\ngood=yes\n#!\n");
    EXPECT_EQ(IniGetMessageFromSocket(&m, &s, 0), 5);
    ASSERT_EQ(IniGetMessageFromSocket(&m, &s, 0), 0);
    EXPECT_EQ(m.sa, 5u);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"good", "yes"}}));
}

TEST_F(IniSocket, MessageInManyPiecesAcrossBufferGrowth)
{
    // Longer than several read chunks, so the buffer moves under the
    // pointers of the pairs already stored.
    const std::string big(1500, 'v');
    Send("first=1\nbig=\"");
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // Non-blocking use: the reader starts the message itself and always
    // asks to continue it.
    IniResetMessage(&m);
    EXPECT_EQ(IniGetMessageFromSocket(&m, &s, INI_FLAG_CONTINUE), 7);
    Send(big);
    EXPECT_EQ(IniGetMessageFromSocket(&m, &s, INI_FLAG_CONTINUE), 7);
    Send("\"\nlast=3\n#!\n");
    ASSERT_EQ(IniGetMessageFromSocket(&m, &s, INI_FLAG_CONTINUE), 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{
                            {"first", "1"}, {"big", big}, {"last", "3"}}));
}

TEST_F(IniSocket, PeerCloseEndsMessageWhenAsked)
{
    Send("k=v\n");
    close(fds[1]);
    fds[1] = -1;
    ASSERT_EQ(IniGetMessageFromSocket(&m, &s, INI_FLAG_EOF_ENDS), 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_EQ(IniGetMessageFromSocket(&m, &s, INI_FLAG_EOF_ENDS), 4);
}

TEST_F(IniSocket, PeerCloseWithoutFlagIsReported)
{
    Send("k=v\n");
    close(fds[1]);
    fds[1] = -1;
    EXPECT_EQ(IniGetMessageFromSocket(&m, &s, 0), 4);
}

TEST_F(IniSocket, EndlessMessageIsDroppedAtTheBound)
{
    // A writer that never sends the marker: the reader gives up on the
    // message at the bound instead of growing without end, and the next
    // message after a marker is read normally.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const std::string line = "k=" + std::string(1000, 'x') + "\n";
    size_t sent = 0;
    int result = 7;
    const int flags = INI_FLAG_CONTINUE;
    IniResetMessage(&m);
    while (sent < INI_MAX_MESSAGE_BYTES + 8 * line.size()) {
        Send(line);
        sent += line.size();
        result = IniGetMessageFromSocket(&m, &s, flags);
        if (result == 5) {
            break;
        }
        ASSERT_EQ(result, 7);
    }
    EXPECT_EQ(result, 5);
    EXPECT_LE(m.capacity, 2u * INI_MAX_MESSAGE_BYTES);
    Send(line + "#!\nafter=1\n#!\n");
    IniResetMessage(&m);
    int r = IniGetMessageFromSocket(&m, &s, INI_FLAG_CONTINUE);
    while (r == 7) {
        r = IniGetMessageFromSocket(&m, &s, INI_FLAG_CONTINUE);
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(Pairs(m), (std::map<std::string, std::string>{{"after", "1"}}));
}

}  // namespace
