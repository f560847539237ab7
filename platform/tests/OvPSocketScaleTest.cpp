// Many sockets: one socket thread per 256, and descriptors above the range
// that select sets can hold.
#include "OvPSocketTestUtil.h"

#include <set>
#include <sys/resource.h>

using namespace sockettest;

namespace {

TEST(OvPSocketScale, SocketsAreSpreadOverThreadsOf256)
{
    uint16_t port = 0;
    const int listener = RawListener(&port, 1024);  // connections wait in its queue
    Recorder events;
    std::vector<OvPSocketPtr> sockets;
    {
        OvPSocketClientManager m;
        for (int i = 0; i < 300; ++i) {
            sockets.push_back(m.do_Connect(OnConnect, &events, Context(&events), "127.0.0.1", port, 0));
            ASSERT_TRUE(sockets.back());
        }
        ASSERT_TRUE(events.WaitFor([&] { return events.connected.size() == 300; }));
        std::map<std::thread::id, int> perThread;
        std::thread::id first;
        {
            std::lock_guard<std::mutex> guard(events.lock);
            first = events.threadOf[sockets[0].get()];
            for (int i = 0; i < 300; ++i) {
                perThread[events.threadOf[sockets[i].get()]] += 1;
                // Sockets are handed out in order: the first 256 fill one
                // thread, the 257th starts the next.
                EXPECT_EQ(events.threadOf[sockets[i].get()] == first, i < 256) << i;
            }
        }
        EXPECT_EQ(perThread.size(), 2u);
        EXPECT_EQ(perThread[first], 256);

        // A place freed on the first thread is taken again there.
        sockets[10]->Close();
        ASSERT_TRUE(events.WaitFor([&] { return events.closes.size() == 1; }));
        OvPSocketPtr again = m.do_Connect(OnConnect, &events, Context(&events), "127.0.0.1", port, 0);
        ASSERT_TRUE(events.WaitFor([&] { return events.connected.size() == 301; }));
        {
            std::lock_guard<std::mutex> guard(events.lock);
            EXPECT_EQ(events.threadOf[again.get()], first);
        }
        m.do_Shutdown();
        // Every socket still open was closed and reported once.
        ASSERT_TRUE(events.WaitFor([&] { return events.closes.size() == 301; }));
        std::lock_guard<std::mutex> guard(events.lock);
        for (const auto& e : events.endings) {
            EXPECT_EQ(e.second, 1);
        }
        EXPECT_TRUE(events.failures.empty());
    }
    close(listener);
}

TEST(OvPSocketScale, DescriptorsAbove1024AreServed)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 1200) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1200);
        setrlimit(RLIMIT_NOFILE, &raised);
        getrlimit(RLIMIT_NOFILE, &raised);
        if (raised.rlim_cur < 1200) {
            GTEST_SKIP() << "the process may not hold 1200 descriptors (limit "
                         << raised.rlim_cur << ")";
        }
    }
    // Take every descriptor below 1100, so that the sockets get higher ones.
    std::vector<int> fillers;
    for (;;) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        if (fd >= 1100) {
            break;
        }
    }
    {
        Recorder server, clientEvents;
        server.echo = true;
        OvPSocketClientServerManager m;
        const uint16_t port = FreePort();
        m.do_AddListeningPort(port, OnAccept, &server, Context(&server));
        OvPSocketPtr s = m.do_BlockingConnect(OnConnect, &clientEvents, Context(&clientEvents),
                                              "127.0.0.1", port, 0);
        ASSERT_TRUE(s && s->IsOpen());
        EXPECT_GT(s->GetSockId(), 1100);
        ASSERT_TRUE(server.WaitFor([&] { return server.accepted.size() == 1; }));
        EXPECT_GT(server.Accepted()[0]->GetSockId(), 1100);
        EXPECT_TRUE(s->Write(6, "bigfds"));
        EXPECT_TRUE(clientEvents.WaitFor([&] { return clientEvents.received[s.get()] == "bigfds"; }));
        m.do_Shutdown();
    }
    for (int fd : fillers) {
        close(fd);
    }
}

}  // namespace
