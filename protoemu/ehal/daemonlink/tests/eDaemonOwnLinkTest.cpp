// The own-map link of a protocol made here: a link class that counts its
// ports and may refuse the first start or hold a detach until the test lets
// it go, and a handler that is only a port number. One link for every port,
// no second count for a second join, a refused start that leaves again,
// the hooks in their turns, and a detach in progress that holds up no one
// who only looks for the link.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "eDaemonOwnLink.h"

namespace ownlinktest {

struct OwnHandler {
    int port;
};

// What the links of the protocol did, in order, across the links made.
struct Journal {
    std::vector<std::string> lines;
    bool refuseStart = false;
    std::promise<void>* holdDetach = nullptr;  // set: a detach waits for it
    std::promise<void>* detaching = nullptr;   // set by the detach as it starts waiting
};
Journal g_journal;

class OwnLink {
public:
    ~OwnLink() { g_journal.lines.push_back("deleted"); }
    bool AddHandlerToMap(OwnHandler* handler, const std::string& host, int port)
    {
        m_ports[handler->port] = handler;
        g_journal.lines.push_back("add " + std::to_string(handler->port) + " " + host + ":" + std::to_string(port));
        if (!m_started && g_journal.refuseStart) return false;
        m_started = true;
        return true;
    }
    bool DeleteHandlerFromMap(OwnHandler* handler)
    {
        g_journal.lines.push_back("delete " + std::to_string(handler->port));
        const bool last = m_ports.size() == 1;
        if (!last && g_journal.holdDetach != nullptr) {
            g_journal.detaching->set_value();
            g_journal.holdDetach->get_future().wait();
        }
        m_ports.erase(handler->port);
        return last;
    }
    std::size_t Ports() const { return m_ports.size(); }

private:
    std::map<int, OwnHandler*> m_ports;
    bool m_started = false;
};

using Link = EmProto_DaemonKit::EDaemonOwnLink<OwnLink, OwnHandler>;

struct OwnLinkTest : ::testing::Test {
    void SetUp() override { g_journal = Journal(); }
    Link link{[](OwnLink*, OwnHandler* h) { g_journal.lines.push_back("made by " + std::to_string(h->port)); },
              [](OwnHandler* h) { g_journal.lines.push_back("last " + std::to_string(h->port)); },
              [](OwnLink* l) { g_journal.lines.push_back("left, " + std::to_string(l->Ports()) + " stay"); }};
    OwnHandler a{1}, b{2};
};

}  // namespace ownlinktest

using ownlinktest::OwnLinkTest;
using ownlinktest::g_journal;
using ownlinktest::OwnLink;

TEST_F(OwnLinkTest, OnePortsJoinMakesTheLinkAndTheLastLeaveDeletesIt)
{
    EXPECT_EQ(link.Current(), nullptr);
    OwnLink* first = link.Join(&a, "127.0.0.1", 3621, [](OwnLink*) { g_journal.lines.push_back("before"); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(link.Join(&b, "127.0.0.1", 3621), first);
    // A second join of a registered handler is no second port.
    EXPECT_EQ(link.Join(&a, "127.0.0.1", 3621), first);
    EXPECT_EQ(first->Ports(), 2U);
    EXPECT_FALSE(link.Leave(&a));
    EXPECT_FALSE(link.Leave(&a));  // gone already: nothing done
    EXPECT_EQ(link.Current(), first);
    EXPECT_TRUE(link.Leave(&b));
    EXPECT_EQ(link.Current(), nullptr);
    EXPECT_FALSE(link.Leave(&b));
    const std::vector<std::string> expected = {"made by 1", "before",         "add 1 127.0.0.1:3621",
                                               "add 2 127.0.0.1:3621", "delete 1", "left, 1 stay",
                                               "delete 2", "deleted",        "last 2"};
    EXPECT_EQ(g_journal.lines, expected);
}

TEST_F(OwnLinkTest, ARefusedStartLeavesAgainAndTheNextJoinMakesAFreshLink)
{
    g_journal.refuseStart = true;
    EXPECT_EQ(link.Join(&a, "::1", 7), nullptr);
    EXPECT_EQ(link.Current(), nullptr);
    const std::vector<std::string> refused = {"made by 1", "add 1 ::1:7", "delete 1", "deleted", "last 1"};
    EXPECT_EQ(g_journal.lines, refused);
    g_journal.refuseStart = false;
    ASSERT_NE(link.Join(&a, "::1", 7), nullptr);
    EXPECT_TRUE(link.Leave(&a));
}

TEST_F(OwnLinkTest, ADetachInProgressHoldsUpNoOneLookingForTheLink)
{
    OwnLink* shared = link.Join(&a, "127.0.0.1", 1);
    ASSERT_EQ(link.Join(&b, "127.0.0.1", 1), shared);
    std::promise<void> hold, detaching;
    g_journal.holdDetach = &hold;
    g_journal.detaching = &detaching;
    auto leaving = std::async(std::launch::async, [&] { return link.Leave(&a); });
    detaching.get_future().wait();
    // a's detach waits; b still finds the link at once.
    auto looking = std::async(std::launch::async, [&] { return link.Current(); });
    ASSERT_EQ(looking.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(looking.get(), shared);
    EXPECT_EQ(leaving.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    hold.set_value();
    EXPECT_FALSE(leaving.get());
    g_journal.holdDetach = nullptr;
    EXPECT_TRUE(link.Leave(&b));
}

// The membership under both links: a maker of the link's own, the owner
// (the maker's handler) moved to a registered port when it leaves, and
// kept when another port leaves.
TEST_F(OwnLinkTest, TheOwnerMovesOnlyWhenItLeaves)
{
    using Members = EmProto_DaemonKit::ELinkMembership<OwnLink, ownlinktest::OwnHandler>;
    Members::Hooks hooks;
    hooks.make = [] {
        g_journal.lines.push_back("make");
        return new OwnLink();
    };
    hooks.ownerMoved = [](OwnLink*, ownlinktest::OwnHandler* h) {
        g_journal.lines.push_back("owner " + (h != nullptr ? std::to_string(h->port) : std::string("none")));
    };
    Members members(hooks);
    ownlinktest::OwnHandler c{3};
    ASSERT_NE(members.Join(&a, "h", 1), nullptr);
    ASSERT_NE(members.Join(&b, "h", 1), nullptr);
    ASSERT_NE(members.Join(&c, "h", 1), nullptr);
    EXPECT_EQ(members.Owner(), &a);
    EXPECT_TRUE(members.IsRegistered(&b));
    EXPECT_FALSE(members.Leave(&b));
    EXPECT_EQ(members.Owner(), &a);
    EXPECT_FALSE(members.IsRegistered(&b));
    EXPECT_FALSE(members.Leave(&a));
    EXPECT_EQ(members.Owner(), &c);
    EXPECT_TRUE(members.Leave(&c));
    EXPECT_EQ(members.Owner(), nullptr);
    EXPECT_EQ(members.Current(), nullptr);
    EXPECT_EQ(g_journal.lines, (std::vector<std::string>{"make", "add 1 h:1", "add 2 h:1", "add 3 h:1", "delete 2",
                                                         "delete 1", "owner 3", "delete 3", "deleted"}));
}
