// The parameters of the learned-information requests in their archive
// forms, as clients write them.
#include <gtest/gtest.h>

#include "eLISPLearnedParams.h"
#include "lispTestSupport.h"

using namespace lisptest;

namespace lisp_learned_params_test {

TEST(LISPLearnedParams, GeneralIsTheListOfInstanceIds)
{
    ELISPGeneralLearnedParam p;
    p.SetIds({7, 9});
    EXPECT_EQ(Archive(p), "2 7 9 ");
    ELISPGeneralLearnedParam read;
    ReadFrom(read, "3 1 2 3 ");
    EXPECT_EQ(read.GetIds(), (std::list<uint32_t>{1, 2, 3}));
    ELISPGeneralLearnedParam copy(read);
    read.Clear();
    EXPECT_TRUE(read.GetIds().empty());
    EXPECT_EQ(copy.GetIds().size(), 3u);
}

TEST(LISPLearnedParams, GeneralRequestReadsTheAllFlagFirst)
{
    struct Case {
        std::string request;
        std::list<uint32_t> ids;
    };
    const Case cases[] = {
        {"1 ", {}},
        {"0 0 ", {}},
        {"0 2 5 6 ", {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ELISPGeneralLearnedParam p;
        p.SetIds({99});
        EmProto_EArchive ar = TestReader(c.request);
        p.ReadRequest(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(p.GetIds(), c.ids);
        EXPECT_EQ(p.AsksForAll(), c.ids.empty());
    }
    // With "all" set, a list behind the flag is not the request's.
    ELISPGeneralLearnedParam p;
    EmProto_EArchive ar = TestReader("1 2 5 6 ");
    p.ReadRequest(ar);
    EXPECT_TRUE(p.AsksForAll());
}

TEST(LISPLearnedParams, RemoteEIDRlocWordsAndStringsInTheirOrder)
{
    ELISPRemoteEIDRlocLearnedParam p;
    p.SetWord0(10);
    p.SetWord1(11);
    p.SetWord2(12);
    p.SetWord3(13);
    p.data0.Assign("xyz", 3);
    // word0, word2, word3, data0, data1, word1.
    const std::string archived = "10 12 13 " + Archive(p.data0) + Archive(p.data1) + "11 ";
    EXPECT_EQ(Archive(p), archived);
    ELISPRemoteEIDRlocLearnedParam read;
    ReadFrom(read, archived);
    EXPECT_EQ(read.word0, 10u);
    EXPECT_EQ(read.word1, 11u);
    EXPECT_EQ(read.word2, 12u);
    EXPECT_EQ(read.word3, 13u);
    EXPECT_EQ(read.data0, p.data0);
    EXPECT_EQ(read.data1.GetSize(), 0u);
    ELISPRemoteEIDRlocLearnedParam copy;
    copy = read;
    copy = copy;
    EXPECT_EQ(copy.word2, 12u);
    EXPECT_EQ(copy.data0, p.data0);
    copy.Reset();
    EXPECT_EQ(copy.word0 + copy.word1 + copy.word2 + copy.word3, 0u);
    EXPECT_EQ(copy.data0.GetSize(), 0u);
}

}  // namespace lisp_learned_params_test
