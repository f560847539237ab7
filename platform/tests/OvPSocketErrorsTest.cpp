#include "OvPSocketErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "testsupport/sourceTree.h"

using namespace OvPSocketErrors;

namespace {

const std::map<std::string, std::function<std::string(int)> >& Tables()
{
    static const std::map<std::string, std::function<std::string(int)> > tables = {
        {"accept", [](int e) { return AcceptError(e); }},
        {"send", [](int e) { return SendError(e); }},
        {"exception", [](int e) { return ExceptionError(e); }},
        {"recv", [](int e) { return RecvError(e); }},
        {"close", [](int e) { return CloseError(e); }},
        {"shutdown", [](int e) { return ShutdownError(e); }},
        {"create", [](int e) { return CreateError(e); }},
        {"connect", [](int e) { return ConnectError(e); }},
        {"bind", [](int e) { return BindError(e); }},
    };
    return tables;
}

TEST(OvPSocketErrors, EveryRowOfEveryTableMatchesTheGolden)
{
    std::ifstream golden(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/socket_error_texts.tsv"));
    ASSERT_TRUE(golden) << "golden file missing";
    std::string line;
    int rows = 0;
    std::map<std::string, int> perTable;
    while (std::getline(golden, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string table, err, text;
        std::getline(fields, table, '\t');
        std::getline(fields, err, '\t');
        std::getline(fields, text);
        ASSERT_TRUE(Tables().count(table)) << table;
        EXPECT_EQ(Tables().at(table)(std::stoi(err)), text);
        ++rows;
        ++perTable[table];
    }
    EXPECT_EQ(rows, 83);
    EXPECT_EQ(perTable["exception"] + 1, perTable["send"]);
}

TEST(OvPSocketErrors, ValuesOutsideATableAreUnknown)
{
    EXPECT_EQ(RecvError(110), "socket recv error: unknown (110)");
    EXPECT_EQ(ExceptionError(kSentTooMuch), "socket exception error: unknown (1000)");
    EXPECT_EQ(ShutdownError(0), "socket shutdown error: unknown (0)");
    EXPECT_EQ(BindError(111), "socket bind error: unknown (111, 0)");
}

TEST(OvPSocketErrors, DocumentedLines)
{
    EXPECT_EQ(RecvError(ECONNREFUSED), "socket recv error: ECONNREFUSED: connection refused. (111)");
    EXPECT_EQ(BindError(EADDRINUSE),
              "socket bind error: EADDRINUSE: The given address is already in use. (98, 0)");
    EXPECT_EQ(SendError(kSentTooMuch),
              "socket send error: Internal error: Reported more bytes sent than asked for. (1000)");
}

TEST(OvPSocketErrors, WithoutAValueTheThreadErrnoIsReadAndMarked)
{
    errno = EMFILE;
    EXPECT_EQ(CreateError(), "socket create error: EMFILE: Process file table overflow. (24, 0)");
    errno = ECONNREFUSED;
    EXPECT_EQ(ConnectError(), "socket connect error: ECONNREFUSED: connection refused (111, 0)");
    errno = EADDRINUSE;
    EXPECT_EQ(BindError(), "socket bind error: EADDRINUSE: The given address is already in use. (98, 0)");
    errno = 0;
}

TEST(OvPSocketErrors, ErrorKindSelectsTheTable)
{
    EXPECT_EQ(ErrorKindText(kAcceptError, 24), AcceptError(24));
    EXPECT_EQ(ErrorKindText(kRecvError, 111), RecvError(111));
    EXPECT_EQ(ErrorKindText(kSendError, 32), SendError(32));
    EXPECT_EQ(ErrorKindText(kExceptionError, 104), ExceptionError(104));
    EXPECT_EQ(ErrorKindText(0, 104), SendError(104));
    EXPECT_EQ(ErrorKindText(7, 104), SendError(104));
}

}  // namespace
