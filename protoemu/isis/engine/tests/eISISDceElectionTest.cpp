// The DCE broadcast-root election: a small model of the election rules
// (beats, known and new switches, the root's timeout) against the
// database on random runs of received LSPs and expiries; the traced
// scenarios in order; nickname collisions, the MT drop, rejected LSPs and
// the learned-switch counters; the expiry of SPB bridges.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "eISISClv.h"
#include "eISISClvTE.h"
#include "eISISLinkState.h"
#include "isisLayer2TestSupport.h"
#include "recordingTracer.h"

using namespace isisengine_test;

namespace isisdceelection {

const EIsisRouterId kOwn(0x11223344, 0x5566);

// Indexes order the switches around the router: Switch(6) equals kOwn (0x5566), lower indexes sort
// below it and higher ones above. Tests use this to choose who wins a tie on priority.
EIsisRouterId Switch(unsigned i) { return EIsisRouterId(0x11223344, static_cast<uint16_t>(0x5560 + i)); }

// A database in DCE mode with a recorded trace and ready topology records. The members are
// destroyed in reverse order, so db must stay declared after trace and tracer: it holds the
// address of trace, which in turn writes to tracer.
struct DceLab {
    Layer2Lab lab{EISISServer::kModeDce};
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"ISIS", &tracer};
    std::unique_ptr<Harness> db;

    explicit DceLab(uint16_t ownPriority, uint16_t topology = 0)
    {
        trace.SetLevel(8, false);
        db = std::make_unique<Harness>(lab.handler, lab.port, &trace);
        // With the default topology 0 the list holds 0 twice; the null check skips the second
        // pass, which would otherwise replace the record just made. Each record gets the router's
        // own nickname 100, which other switches must avoid unless a collision is wanted.
        for (uint16_t t : {uint16_t{0}, topology}) {
            if (db->perVlanRecords[t] != nullptr) continue;
            auto* r = new DCETopologyState;
            r->topologyId = t;
            r->active = true;
            r->treeCount = 1;
            L2NicknameEntry own;
            own.systemId = kOwn;
            own.treeRootPriority = ownPriority;
            own.nickname = 100;
            r->ownNicknames = {own};
            db->perVlanRecords[t] = r;
        }
    }
    DCETopologyState& Topology(uint16_t t = 0) { return *db->perVlanRecords[t]; }
    // Root CLVs in the own LSPs: router capability with root identifiers
    // (topology 0) or MT capability of the topology with them.
    size_t RootClvs(uint16_t t = 0) const
    {
        // The result shows whether the router advertises itself as root: the tests expect 1 while
        // it holds the role and 0 otherwise. CLVs of type 144 can belong to different topologies,
        // so those are also matched by topology id.
        size_t n = 0;
        for (const EISISClvField* clv : OwnClvsOf(*db, t == 0 ? 242 : 144)) {
            if (t == 0) {
                const auto* c = dynamic_cast<const EISISClvRouterCapability*>(clv);
                n += c != nullptr && !c->rootIdentifiers.empty() ? 1 : 0;
            } else {
                const auto* c = dynamic_cast<const EISISClvMTAwareCapability*>(clv);
                n += c != nullptr && c->topologyId == t && !c->rootIdentifiers.empty() ? 1 : 0;
            }
        }
        return n;
    }
};

// What a DceLsp announces. An empty trees or ftags list leaves that part out of the CLV
// altogether, and empty nicknames make the LSP one that cannot introduce a new switch.
struct LspContent {
    std::vector<EISISNickNameRecord> nicknames;
    std::vector<uint16_t> trees;
    std::vector<EISISFTAGRecord> ftags;
};

// An LSP of `sender` with one router-capability CLV (topology 0) or one
// MT-capability CLV (other topologies), and optional further CLVs.
std::unique_ptr<EISISLinkStateL1> DceLsp(const EIsisRouterId& sender, const LspContent& content, uint16_t t = 0,
                                         uint32_t sequence = 1, uint8_t fragment = 0)
{
    auto pdu = std::make_unique<EISISLinkStateL1>();
    pdu->SetLspId(EIsisLspId(sender, 0, fragment));
    pdu->SetSequenceNumber(sequence);
    pdu->SetRemainingLifetime(1200);
    // The two capability classes name these members alike but may differ in element types, so the
    // lambda is generic and takes each element type from the container itself. Trees are numbered
    // from 1 in the order given.
    auto fill = [&](auto& clv) {
        for (const EISISNickNameRecord& n : content.nicknames) clv.nickName.AddRecord(n);
        if (!content.trees.empty()) {
            typename std::decay_t<decltype(clv.rootIdentifiers)>::value_type roots;
            roots.startingTreeNumber = 1;
            roots.nicknames = content.trees;
            clv.rootIdentifiers.push_back(roots);
        }
        if (!content.ftags.empty()) {
            typename std::decay_t<decltype(clv.ftags)>::value_type ftags;
            ftags.records = content.ftags;
            clv.ftags.push_back(ftags);
        }
    };
    if (t == 0) {
        auto clv = std::make_unique<EISISClvRouterCapability>();
        fill(*clv);
        pdu->AddClv(ShareClv(std::move(clv)));
    } else {
        auto clv = std::make_unique<EISISClvMTAwareCapability>();
        clv->topologyId = t;
        fill(*clv);
        pdu->AddClv(ShareClv(std::move(clv)));
    }
    return pdu;
}

// Only the tree root priority decides elections here; the nickname's own priority is fixed at 64
// and plays no part in the model.
EISISNickNameRecord Nickname(uint16_t treeRootPriority, uint16_t nickname)
{
    EISISNickNameRecord n;
    n.treeRootPriority = treeRootPriority;
    n.nickname = nickname;
    n.nicknamePriority = 64;
    return n;
}

// --- the model ---------------------------------------------------------------------------------

// The election of one topology as the rules state it: a switch is known
// once an LSP with nicknames gave it a non-zero priority; the root is the
// router, another switch or nobody.
struct ElectionModel {
    uint16_t ownPriority = 0;
    std::map<EIsisRouterId, uint16_t> switches;  // entries, with their priority (0: not learned)
    std::map<EIsisRouterId, uint16_t> listed;    // priority of the nicknames each last announced
    bool self = false;
    bool known = false;
    EIsisRouterId rootId;
    uint16_t rootPriority = 0;
    std::set<EIsisRouterId> counted;

    // The higher priority wins, and a tie goes to the higher system id. With priority 2 on both
    // sides, Switch(9) beats kOwn because 0x5569 is above 0x5566, while Switch(1) does not.
    static bool Beats(uint16_t p, const EIsisRouterId& a, uint16_t q, const EIsisRouterId& b)
    {
        return p != q ? p > q : b < a;
    }
    // Applies one received LSP and returns what ProcessDCELsp should return. The result is false
    // only when a switch not yet learned sends no nicknames. An entry stored with priority 0
    // counts as not learned, so its next LSP goes through the new-switch path again.
    bool Lsp(const EIsisRouterId& s, uint16_t p, bool nicknames)
    {
        auto it = switches.find(s);
        if (nicknames) listed[s] = p;
        if (it != switches.end() && it->second != 0) {
            const uint16_t stored = it->second;
            // A learned switch that sends no nicknames, or repeats its priority, cannot move the
            // root.
            if (!nicknames || p == stored) return true;
            it->second = p;
            if (self) {
                if (Beats(p, s, ownPriority, kOwn)) TakeRoot(s, p);
            } else if (rootId == s) {
                if (Beats(ownPriority, kOwn, p, s)) SelfRoot();
            } else if (Beats(p, s, rootPriority, rootId)) {
                TakeRoot(s, p);
            }
            return true;
        }
        // A switch is counted even when its LSP is about to be refused for lack of nicknames.
        // Because counted is a set, repeated refusals add it once.
        if (it == switches.end()) counted.insert(s);
        if (!nicknames) return false;
        switches[s] = p;
        if (self) {
            if (Beats(p, s, ownPriority, kOwn)) TakeRoot(s, p);
        } else if (known) {
            if (Beats(p, s, rootPriority, rootId)) TakeRoot(s, p);
        } else if (Beats(ownPriority, kOwn, p, s)) {
            // Own priority 0 can win here only on a tie with a lower system id, and then nobody
            // becomes root: known stays false, and the next new switch with nicknames meets the
            // same first election.
            if (ownPriority != 0) {
                SelfRoot();
                known = true;
            }
        } else {
            TakeRoot(s, p);
            known = true;
        }
        return true;
    }
    void Expire(const EIsisRouterId& s)
    {
        // Uncounting comes before the early return, because a switch refused for lack of nicknames
        // is counted but has no entry in switches.
        counted.erase(s);
        if (switches.erase(s) == 0) return;
        listed.erase(s);
        if (self || !(rootId == s)) return;
        // With no switch left the router takes the role whatever its priority, 0 included, unlike
        // in the first election.
        if (switches.empty()) {
            SelfRoot();
            return;
        }
        // The candidate is the remaining switch with the highest system id, not the highest
        // priority, as the map is ordered by id. With own priority 1, Switch(2) at 3 and Switch(8)
        // at 0, the candidate is Switch(8); 1 beats 0, so the router becomes root although
        // Switch(2) has more.
        const EIsisRouterId c = switches.rbegin()->first;
        const uint16_t q = listed.count(c) != 0 ? listed[c] : 0;
        if (ownPriority > q || (ownPriority == q && c < kOwn)) {
            SelfRoot();
        } else {
            rootId = c;
            rootPriority = switches.rbegin()->second;
        }
    }
    void TakeRoot(const EIsisRouterId& s, uint16_t p)
    {
        self = false;
        rootId = s;
        rootPriority = p;
    }
    void SelfRoot()
    {
        self = true;
        rootId = kOwn;
        rootPriority = ownPriority;
    }
};

TEST(DceElection, RandomRunsFollowTheElectionRules)
{
    // The fixed seed replays the same runs each time, and taking remainders directly avoids
    // library distributions, whose results vary between implementations. Priorities run only from
    // 0 to 3, so ties and the special value 0 come up often.
    std::mt19937 random(20261219);
    for (int run = 0; run < 60; ++run) {
        const uint16_t ownPriority = static_cast<uint16_t>(random() % 4);
        DceLab lab(ownPriority);
        ElectionModel model;
        model.ownPriority = ownPriority;
        for (int step = 0; step < 40; ++step) {
            // Switches below and above the own id (index 6 would be the own id).
            unsigned which = 1 + random() % 12;
            // Index 6 would be the router itself, whose LSPs are not part of the election, so it
            // becomes 13. That is why the clean-up loop below runs to 13.
            if (which == 6) which = 13;
            const EIsisRouterId s = Switch(which);
            std::string what;
            if (random() % 5 == 0) {
                what = "expire " + s.ToHexString();
                model.Expire(s);
                lab.db->ExpireDCESwitch(s);
            } else {
                const bool nicknames = random() % 6 != 0;
                const uint16_t p = static_cast<uint16_t>(random() % 4);
                LspContent content;
                // Nicknames 201 to 213 are unique to each switch and differ from the router's 100,
                // so collisions, which the model does not know, cannot arise.
                if (nicknames) content.nicknames = {Nickname(p, static_cast<uint16_t>(200 + which))};
                content.trees = {static_cast<uint16_t>(200 + which)};
                what = "LSP of " + s.ToHexString() + " priority " + std::to_string(p) +
                       (nicknames ? "" : " without nicknames");
                const bool expected = model.Lsp(s, p, nicknames);
                EXPECT_EQ(expected, lab.db->ProcessDCELsp(*DceLsp(s, content))) << "run " << run << ": " << what;
            }
            // The state is compared after each step and a mismatch ends the test, since later
            // steps would only repeat the first divergence.
            const DCEBroadcastRoot& root = lab.Topology().broadcastRoot;
            ASSERT_EQ(model.self, root.selfIsRoot) << "run " << run << " step " << step << ": " << what;
            ASSERT_EQ(model.self ? 1u : 0u, lab.RootClvs()) << "run " << run << " step " << step << ": " << what;
            // Until a first root is decided the model has no meaningful root id or priority, so
            // only the role flag, the advertised CLVs and the count are compared.
            if (model.self || model.known) {
                ASSERT_EQ(model.rootId, root.systemId) << "run " << run << " step " << step << ": " << what;
                ASSERT_EQ(model.rootPriority, root.priority) << "run " << run << " step " << step << ": " << what;
            }
            ASSERT_EQ(static_cast<int32_t>(model.counted.size()), lab.db->nicknameCount)
                << "run " << run << " step " << step << ": " << what;
        }
        // Expiring every switch a run could have used must bring the count back to 0, including
        // for switches that were refused and never had an entry.
        for (unsigned i = 1; i <= 13; ++i) lab.db->ExpireDCESwitch(Switch(i));
        EXPECT_EQ(0, lab.db->nicknameCount) << "run " << run;
        EXPECT_TRUE(lab.Topology().remoteSwitches.empty());
    }
}

// --- scenarios ---------------------------------------------------------------------------------

// Positions of the texts in the trace, which must come in this order.
void ExpectInOrder(const std::string& trace, const std::vector<std::string>& texts)
{
    // The search resumes after the previous match, so a text listed twice must also occur twice in
    // the trace. Other lines may stand between the matches.
    size_t at = 0;
    for (const std::string& text : texts) {
        const size_t found = trace.find(text, at);
        ASSERT_NE(std::string::npos, found) << "missing, or out of order: " << text << "\n" << trace;
        at = found + text.size();
    }
}

TEST(DceElection, RootMovesWithPrioritiesAndTimeouts)
{
    DceLab lab(2);
    const EIsisRouterId low = Switch(1);    // below the own id
    const EIsisRouterId high = Switch(9);   // above it
    const std::string lowText = low.ToHexString();
    const std::string highText = high.ToHexString();
    // Own priority 2 beats 1, so the first switch heard makes the router acquire the role.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(low, {{Nickname(1, 201)}, {}, {}})));
    EXPECT_TRUE(lab.Topology().broadcastRoot.selfIsRoot);
    EXPECT_EQ(1u, lab.RootClvs());
    // The same priority and a higher system id wins.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(high, {{Nickname(2, 209)}, {209}, {}})));
    EXPECT_FALSE(lab.Topology().broadcastRoot.selfIsRoot);
    EXPECT_EQ(0u, lab.RootClvs());
    EXPECT_EQ((std::vector<uint16_t>{209}), lab.Topology().broadcastRoot.trees);
    // Lowering its priority hands the role back, the priority change traced first.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(high, {{Nickname(1, 209)}, {}, {}}, 0, 2)));
    EXPECT_TRUE(lab.Topology().broadcastRoot.selfIsRoot);
    // Raising it again takes the role again; then the root times out.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(high, {{Nickname(3, 209)}, {}, {}}, 0, 3)));
    EXPECT_EQ(high, lab.Topology().broadcastRoot.systemId);
    // The lower switch is still there as candidate, but its priority 1 loses to the router's 2.
    lab.db->ExpireDCESwitch(high);
    EXPECT_TRUE(lab.Topology().broadcastRoot.selfIsRoot);
    EXPECT_EQ(1u, lab.RootClvs());
    ExpectInOrder(lab.tracer.lines,
                  {"Acquiring Broadcast role\n", "Broadcast root is changing (Self --> " + highText + ")\n",
                   "Priority of " + highText + " is changed from 2 to 1\n",
                   "Broadcast root is changing (" + highText + " --> Self)\n",
                   "Priority of " + highText + " is changed from 1 to 3\n",
                   "Broadcast root is changing (Self --> " + highText + ")\n",
                   "Broadcast root is changing and I'm the Root " + highText + " --> Self) due to timeout\n"});
    // The lower switch never wins, so no change message may end with its id as the new root.
    EXPECT_EQ(std::string::npos, lab.tracer.lines.find(lowText + ")"));
}

TEST(DceElection, ATimedOutRootPassesToTheHighestRemainingSwitch)
{
    struct Case {
        const char* name;
        uint16_t remainingPriority;
        unsigned remaining;  // Switch index: below 6 is under the own id
        bool selfIsRoot;
    };
    const Case cases[] = {
        {"higher priority", 3, 2, false},
        {"same priority, higher id", 2, 8, false},
        {"same priority, lower id", 2, 2, true},
        {"lower priority", 1, 8, true},
    };
    for (const Case& c : cases) {
        // The router has priority 2 throughout. Switch(11) with priority 5 comes second and takes
        // the role from whoever had it, so its expiry leaves one candidate to weigh against the
        // router. On a tie at 2, index 8 wins and index 2 loses.
        DceLab lab(2);
        const EIsisRouterId root = Switch(11);
        ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(c.remaining), {{Nickname(c.remainingPriority, 202)}, {}, {}})));
        ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(root, {{Nickname(5, 211)}, {211}, {}})));
        ASSERT_EQ(root, lab.Topology().broadcastRoot.systemId) << c.name;
        lab.db->ExpireDCESwitch(root);
        const DCEBroadcastRoot& r = lab.Topology().broadcastRoot;
        EXPECT_EQ(c.selfIsRoot, r.selfIsRoot) << c.name;
        EXPECT_EQ(c.selfIsRoot ? 1u : 0u, lab.RootClvs()) << c.name;
        EXPECT_EQ(c.selfIsRoot ? kOwn : Switch(c.remaining), r.systemId) << c.name;
        if (!c.selfIsRoot) {
            // The remaining switch listed no trees, so the 211 of the expired root must not be
            // carried over to it.
            EXPECT_TRUE(r.trees.empty()) << c.name;
            EXPECT_EQ(c.remainingPriority, r.priority) << c.name;
            EXPECT_NE(std::string::npos,
                      lab.tracer.lines.find("Broadcast root is changing ( " + root.ToHexString() + " -->" +
                                            Switch(c.remaining).ToHexString() + " due to timeout\n"))
                << c.name;
        }
    }
}

TEST(DceElection, OwnPriorityZeroNeverAcquiresTheRole)
{
    DceLab lab(0);
    // The router would win this tie on system id, but with priority 0 it does not take the role,
    // and the root stays unknown.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(1), {{Nickname(0, 201)}, {}, {}})));
    EXPECT_FALSE(lab.Topology().broadcastRoot.selfIsRoot);
    EXPECT_FALSE(lab.Topology().broadcastRoot.rootKnown);
    // A higher system id with priority 0 beats the router.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(9), {{Nickname(0, 209)}, {}, {}})));
    EXPECT_TRUE(lab.Topology().broadcastRoot.rootKnown);
    EXPECT_EQ(Switch(9), lab.Topology().broadcastRoot.systemId);
    EXPECT_EQ(0u, lab.RootClvs());
}

TEST(DceElection, CollidingNicknamesKeepTheTopologyOutOfTheElection)
{
    DceLab lab(2);
    // 100 is the router's own nickname.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(9), {{Nickname(5, 100)}, {}, {}})));
    EXPECT_FALSE(lab.Topology().broadcastRoot.selfIsRoot);
    EXPECT_FALSE(lab.Topology().broadcastRoot.rootKnown);
    EXPECT_TRUE(lab.Topology().remoteSwitches.empty());
    EXPECT_NE(std::string::npos, lab.tracer.lines.find("\t  No unique nicknames received \n"));
    EXPECT_NE(std::string::npos, lab.tracer.lines.find("\t100\t"));
    // Two capability CLVs of one LSP add up their nicknames.
    auto pdu = DceLsp(Switch(9), {{Nickname(5, 100)}, {}, {}});
    auto second = std::make_unique<EISISClvRouterCapability>();
    // The unique 150 is enough to admit the switch: 100 is still dropped, 150 alone is stored, and
    // priority 5 now wins the role.
    second->nickName.AddRecord(Nickname(5, 150));
    pdu->AddClv(ShareClv(std::move(second)));
    ASSERT_TRUE(lab.db->ProcessDCELsp(*pdu));
    ASSERT_EQ(1u, lab.Topology().remoteSwitches.count(Switch(9)));
    ASSERT_EQ(1u, lab.Topology().remoteSwitches[Switch(9)].nicknames.size());
    EXPECT_EQ(150, lab.Topology().remoteSwitches[Switch(9)].nicknames.front().nickname);
    EXPECT_EQ(Switch(9), lab.Topology().broadcastRoot.systemId);
}

TEST(DceElection, ANewSwitchWithoutNicknamesIsRejectedAndCountedOnce)
{
    DceLab lab(2);
    // Each LSP is refused, because it lists a tree but no nicknames, while the count rises only
    // for the first. The second expiry below finds nothing left to uncount.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(lab.db->ProcessDCELsp(*DceLsp(Switch(4), {{}, {204}, {}})));
    }
    EXPECT_EQ(1, lab.db->nicknameCount);
    lab.db->ExpireDCESwitch(Switch(4));
    EXPECT_EQ(0, lab.db->nicknameCount);
    lab.db->ExpireDCESwitch(Switch(4));
    EXPECT_EQ(0, lab.db->nicknameCount) << "never below 0";
}

TEST(DceElection, OwnSystemsLspChangesNothing)
{
    DceLab lab(2);
    // Priority 9 would win the election if the LSP were taken for another switch's, so an empty
    // switch list shows that it was recognised as the router's own.
    EXPECT_TRUE(lab.db->ProcessDCELsp(*DceLsp(kOwn, {{Nickname(9, 201)}, {}, {}})));
    EXPECT_TRUE(lab.Topology().remoteSwitches.empty());
    EXPECT_EQ(0, lab.db->nicknameCount);
}

TEST(DceElection, TopologyMissingFromTheHelloTakesNoPart)
{
    DceLab lab(2, 5);
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(1), {{Nickname(1, 201)}, {}, {}}, 5)));
    EXPECT_FALSE(lab.Topology(5).broadcastRoot.selfIsRoot);
    EXPECT_NE(std::string::npos,
              lab.tracer.lines.find("Topology ID of 5 not being advertised in the Hello But in the LSP\n"));
    // The same LSP is sent again once topology 5 is among the received ones. The router then wins
    // with 2 against 1 and advertises its root CLV for topology 5 alone.
    lab.db->receivedTopologies = {5};
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(1), {{Nickname(1, 201)}, {}, {}}, 5)));
    EXPECT_TRUE(lab.Topology(5).broadcastRoot.selfIsRoot);
    EXPECT_EQ(1u, lab.RootClvs(5));
    EXPECT_EQ(0u, lab.RootClvs(0));
}

TEST(DceElection, MultiTopologyClvDropsTopologiesNoLongerListed)
{
    DceLab lab(1, 5);
    lab.db->receivedTopologies = {5, 7};
    const EIsisRouterId sender = Switch(9);
    // Builds an LSP that carries the sender's nickname for topology t together with a list of the
    // topologies it takes part in. The two are separate so that a topology can be left off the
    // list.
    auto withTopologies = [&](std::vector<uint16_t> topologies, uint16_t t) {
        auto pdu = DceLsp(sender, {{Nickname(3, 209)}, {}, {}}, t);
        auto mt = std::make_unique<EISISClvMultiTopology>();
        for (uint16_t id : topologies) mt->AddTopologyId(id);
        pdu->AddClv(ShareClv(std::move(mt)));
        return pdu;
    };
    // 7 is not configured: an inactive record.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*withTopologies({5, 7}, 7)));
    ASSERT_NE(nullptr, lab.db->perVlanRecords[7]);
    EXPECT_FALSE(lab.db->perVlanRecords[7]->active);
    // In topology 5 the sender's priority 3 beats the router's 1, which gives the next LSP a root
    // to take away.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*withTopologies({5, 7}, 5)));
    EXPECT_EQ(sender, lab.Topology(5).broadcastRoot.systemId);
    // Listing neither: 7's record goes, the router takes 5's role.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*withTopologies({0x8003}, 0)));
    EXPECT_EQ(nullptr, lab.db->perVlanRecords[7]);
    EXPECT_TRUE(lab.Topology(5).broadcastRoot.selfIsRoot);
    EXPECT_EQ(kOwn, lab.Topology(5).broadcastRoot.systemId);
    EXPECT_EQ(1u, lab.RootClvs(5));
}

TEST(DceElection, TheRootsFtagsAreKeptByRootNickname)
{
    DceLab lab(1);
    EISISFTAGRecord a;
    a.ftagNumber = 1;
    a.nickname = 209;
    a.value = 0x10000;
    EISISFTAGRecord b = a;
    b.value = 0x20000;
    // The sender has to win the role first, here with 3 against 1, as the table keeps the root's
    // entries. Both records share nickname 209, the key, so they end up in one entry.
    ASSERT_TRUE(lab.db->ProcessDCELsp(*DceLsp(Switch(9), {{Nickname(3, 209)}, {209}, {a, b}})));
    ASSERT_EQ(1u, lab.Topology().ftagTable.size());
    EXPECT_EQ(0x20000u, lab.Topology().ftagTable[209].value) << "the later entry replaces the earlier";
}

TEST(DceElection, ExpiredSpbBridgeIsForgottenAndUncounted)
{
    Layer2Lab lab(EISISServer::kModeSpb);
    Harness& db = lab.Make();
    // The instance must exist before remoteBridges is filled through its pointer. The bridge is
    // put in by hand rather than learned from an LSP, so the count is raised by hand too; expiry
    // then takes it from 1 to 0, and a second expiry must leave it there.
    EnsureSpbInstance(db);
    db.spbInstance->remoteBridges[Switch(3)] = SpbRemoteBridge();
    db.hostNames[Switch(3)].hostName = "bridge";
    db.CountLearnedRBridges(1);
    db.ExpireSPBBridge(Switch(3));
    EXPECT_TRUE(db.spbInstance->remoteBridges.empty());
    EXPECT_EQ(0u, db.hostNames.count(Switch(3)));
    EXPECT_EQ(0, db.nicknameCount);
    db.ExpireSPBBridge(Switch(3));
    EXPECT_EQ(0, db.nicknameCount);
}

}  // namespace isisdceelection
