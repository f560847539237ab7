// The ingress sender table against a small model of its senders on random
// runs of paced starts, refresh passes on the manual clock, NACKs and
// teardowns: which senders have sent a Path, how many Paths and PathTears
// left, and which NACKs it knows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "eClock.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPMessageIdCounter.h"
#include "rsvpEngineHarness.h"

using namespace rsvpengine;

namespace {

struct ModelSender {
    int64_t armedAt = 0;
    uint32_t interval = 0;
    uint32_t messageId = 0;
};

}  // namespace

TEST(RSVPSenderTableModel, RandomRunsAgreeWithTheModel)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        EmProto_Clock::ScopedManualClock clock(1000);
        std::mt19937 random(seed);
        PairWorld world;
        world.trace.SetLevel(0, false);
        ERSVP::MessageIdCounter counter;
        ERSVP::IngressSenderTable table(&world.services);
        table.SetMessageIdCounter(&counter);
        world.flags.SetRefreshReductionEnabled(true);
        world.flags.SetPeerCapable(true);
        ERSVPConfigDestinationRange tail = P2PTail("10.9.0.1", 1, 7);
        ERSVPConfigSenderRange head;
        head.SetEnabled(true);
        head.SetHeadAddresses(Range("10.1.0.1", 8));
        head.SetFirstLspId(1);
        head.SetLspIdCount(1);
        head.SetRefreshInterval(3000);
        tail.AddSenderRange(head);
        world.SetTailRange(tail);
        ERSVP::LSPWiring wiring = world.Wiring();
        wiring.ingressTable = &table;
        ERSVP::LSPClient lsp(world.pair, 1, 0, wiring);
        lsp.SetNeighborState(&world.flags);
        world.services.rateLimited = true;
        world.services.setupsAllowed = 0;
        lsp.Start(4);  // the limiter lets nothing through yet

        std::map<ERSVP::ObjSenderTemplate, ModelSender> started;
        size_t sent = 0;
        size_t torn = 0;
        const int64_t base = 1000;
        int64_t now = base;
        auto learn = [&](const ERSVP::ObjSenderTemplate& key) {
            ERSVP::SenderState copy;
            ASSERT_TRUE(table.CopySenderState(&lsp, key, copy));
            started[key] = {now, copy.refreshInterval, copy.outgoingMessageId};
        };
        for (int step = 0; step < 200; ++step) {
            switch (random() % 4) {
            case 0: {  // a paced pass lets a few senders through
                const int allowed = static_cast<int>(random() % 4);
                world.services.setupsAllowed = allowed;
                std::vector<ERSVP::ObjSenderTemplate> next;
                for (const ERSVP::SenderState& s : lsp.GetPendingSenders()) {
                    if (static_cast<int>(next.size()) == allowed) break;
                    next.push_back(s.senderTemplate);
                }
                lsp.StartPendingSenders();
                sent += next.size();
                for (const auto& key : next) learn(key);
                break;
            }
            case 1: {  // time passes; the handler's pass refreshes what is due
                const int64_t advance = random() % 2500;
                clock->Advance(static_cast<uint64_t>(advance));
                now += advance;
                std::vector<ERSVP::ObjSenderTemplate> due;
                for (const auto& [key, s] : started) {
                    if (s.interval != 0 && now - s.armedAt >= s.interval) due.push_back(key);
                }
                table.Lock();
                const unsigned refreshed = table.RefreshDuePaths();
                table.Unlock();
                EXPECT_EQ(refreshed, due.size());
                sent += due.size();
                for (const auto& key : due) {
                    const uint32_t id = started[key].messageId;
                    learn(key);
                    EXPECT_EQ(started[key].messageId, id);  // a refresh resends the same Path
                }
                break;
            }
            case 2: {  // a NACK of one of our ids, or of one we never sent
                if (!started.empty() && random() % 3 != 0) {
                    auto it = std::next(started.begin(), static_cast<long>(random() % started.size()));
                    EXPECT_TRUE(table.HandleNack(it->second.messageId));
                    ++sent;
                    learn(it->first);
                } else {
                    EXPECT_FALSE(table.HandleNack(100000 + random() % 1000));
                }
                break;
            }
            default: {  // one sender torn down
                if (started.empty()) break;
                auto it = std::next(started.begin(), static_cast<long>(random() % started.size()));
                const ERSVP::ObjSenderTemplate key = it->first;
                const uint32_t id = it->second.messageId;
                table.Lock();
                table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& s) {
                    if (s.senderTemplate == key) table.SendPathTear(owner, s, false, EmProto_EComponentId(), 0);
                });
                table.Unlock();
                started.erase(it);
                ++torn;  // the record stays, idle
                ++sent;
                EXPECT_FALSE(table.HandleNack(id));  // its id is forgotten with it
                break;
            }
            }
            ASSERT_EQ(world.services.SentCount(), sent) << "step " << step;
            ASSERT_EQ(table.CountSendersInState(ERSVP::kSenderPathSent), started.size()) << "step " << step;
            ASSERT_EQ(table.CountSenders(&lsp), started.size() + torn) << "step " << step;
        }
    }
}
