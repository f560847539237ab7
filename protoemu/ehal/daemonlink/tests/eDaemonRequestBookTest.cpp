// The request book of a handler's clients: a number per client and object
// while the request is pending, counted on for the book's life; answers by
// number, closing or not; the requests about one object closed at once;
// all of them closed at once.
#include <gtest/gtest.h>

#include <vector>

#include "eDaemonRequestBook.h"

namespace daemon_request_book_test {

namespace DK = EmProto_DaemonKit;

EmProto_eHal::EmProto_EClientID Client(const char* name, int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    return client;
}

TEST(DaemonRequestBook, OneNumberPerClientAndObjectWhilePending)
{
    DK::RequestBook book;
    const auto a = Client("gui", 1);
    const auto b = Client("script", 2);
    const EmProto_EComponentId one(std::vector<uint32_t>{1, 1});
    const EmProto_EComponentId two(std::vector<uint32_t>{1, 2});
    EXPECT_EQ(book.Open(a, one), 1);
    EXPECT_EQ(book.Open(a, one), 0) << "pending already";
    EXPECT_EQ(book.Open(b, one), 2);
    EXPECT_EQ(book.Open(a, two), 3);
    EXPECT_EQ(book.Size(), 3u);

    const auto kept = book.Find(2, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->client, b);
    EXPECT_EQ(kept->path, one);
    EXPECT_EQ(book.Size(), 3u);
    EXPECT_TRUE(book.Find(2, true));
    EXPECT_FALSE(book.Find(2, true)) << "closed";
    EXPECT_FALSE(book.Find(9, false));
    EXPECT_EQ(book.Open(b, one), 4) << "numbers count on";

    const auto closed = book.CloseFor(one);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].first, 1);
    EXPECT_EQ(closed[0].second.client, a);
    EXPECT_EQ(closed[1].first, 4);
    EXPECT_EQ(closed[1].second.client, b);
    EXPECT_EQ(book.Size(), 1u);
    EXPECT_FALSE(book.Find(1, false));

    EXPECT_EQ(book.Open(b, two), 5);
    const auto all = book.CloseAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].client, a) << "the book's order: the client first";
    EXPECT_EQ(all[1].client, b);
    EXPECT_EQ(book.Size(), 0u);
    EXPECT_FALSE(book.Find(3, false));
}

}  // namespace daemon_request_book_test
