// Database synchronisation with FRR's isisd over a veth pair: FRR's
// database holds every LSP we originate at both levels with our sequence
// number, length and checksum, ours holds FRR's; a copy of our LSP 0 with
// a higher sequence number, replayed by scapy, makes us originate it above
// that number.
#include <gtest/gtest.h>

#include <regex>

#include "eEngineEventData.h"
#include "eISISEngineShared.h"
#include "eISISRouteRange.h"
#include "isisLiveFrrLab.h"

namespace isisfloodinglive_test {

using namespace isislivefrr_test;

struct Header {
    uint32_t sequence = 0;
    uint32_t length = 0;
    uint32_t checksum = 0;
};

// Our status lines "lsp L<level> <id> seq <n> len <l> cks <c> ..." of one
// level, by LSP ID in FRR's form (1921.6800.9501.00-00).
std::map<std::string, Header> OurLsps(const std::string& status, int level)
{
    std::map<std::string, Header> out;
    const std::regex line("lsp L" + std::to_string(level) +
                          " ((?:[0-9A-F]{2} ){8})seq ([0-9]+) len ([0-9]+) cks ([0-9]+)");
    for (std::sregex_iterator it(status.begin(), status.end(), line), end; it != end; ++it) {
        std::string hex = (*it)[1];
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string id = hex.substr(0, 4) + "." + hex.substr(4, 4) + "." + hex.substr(8, 4) + "." +
                               hex.substr(12, 2) + "-" + hex.substr(14, 2);
        out[id] = {static_cast<uint32_t>(std::stoul((*it)[2])), static_cast<uint32_t>(std::stoul((*it)[3])),
                   static_cast<uint32_t>(std::stoul((*it)[4]))};
    }
    return out;
}

// The part of `show isis database` of one level.
std::string FrrLevelSection(const std::string& text, int level)
{
    const std::string tag = "Level-" + std::to_string(level) + " link-state database";
    const auto at = text.find(tag);
    if (at == std::string::npos) return std::string();
    const auto next = text.find("Level-", at + tag.size());
    return text.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// FRR's database of one level as `show isis database` lists it: LSP ID
// with PDU length, sequence number and checksum. (FRR 8.4's JSON form of
// the database keeps one LSP per level only.)
std::map<std::string, Header> FrrLsps(const std::string& text, int level)
{
    std::map<std::string, Header> out;
    const std::string part = FrrLevelSection(text, level);
    const std::regex line("([0-9a-f]{4}\\.[0-9a-f]{4}\\.[0-9a-f]{4}\\.[0-9a-f]{2}-[0-9a-f]{2})[ *]+([0-9]+) +0x([0-9a-f]{8}) +0x([0-9a-f]{4})");
    for (std::sregex_iterator it(part.begin(), part.end(), line), end; it != end; ++it) {
        out[(*it)[1]] = {static_cast<uint32_t>(std::stoul((*it)[3], nullptr, 16)),
                         static_cast<uint32_t>(std::stoul((*it)[2])),
                         static_cast<uint32_t>(std::stoul((*it)[4], nullptr, 16))};
    }
    return out;
}

OurSettings BothLevels()
{
    OurSettings ours;
    ours.levels = EISISInterface::kLevel12;
    ours.pointToPoint = true;
    ours.threeWay = true;
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine& e) {
        EmProto_EStatList& link = *e.GetLinkStats();
        return DescribeLsps(db) + "csnps " + std::to_string(link.GetStat(EISISStateMachine::kLinkCsnpsReceived)) + "/" +
               std::to_string(link.GetStat(EISISStateMachine::kLinkCsnpsProcessed)) + "/" +
               std::to_string(link.GetStat(EISISStateMachine::kLinkCsnpsRejected)) + " lsps sent " +
               std::to_string(link.GetStat(EISISStateMachine::kLinkLspsSent)) + " srm " +
               std::to_string(e.srmLsps.GetSize()) + " armed " + std::to_string(e.srmTimerArmed) + " csnp-timer " +
               std::to_string(e.sendCsnpOnTimer) + "\n";
    };
    return ours;
}

FrrSettings FrrBothLevels()
{
    FrrSettings frr;
    frr.isType = "level-1-2";
    frr.pointToPoint = true;
    frr.routerLines = " no hostname dynamic\n";
    return frr;
}

std::string Show(const std::map<std::string, Header>& lsps)
{
    std::ostringstream out;
    for (const auto& [id, h] : lsps) out << id << " seq " << h.sequence << " len " << h.length << " cks " << h.checksum << "\n";
    return out.str();
}

// FRR's zeroth LSP is in our database with FRR's own header: its
// sequence number and checksum as FRR lists them.
bool WeHoldFrrsCurrent(const std::map<std::string, Header>& ours, const std::map<std::string, Header>& frr)
{
    const std::string zeroth = std::string(kFrrSystem) + ".00-00";
    const auto theirs = ours.find(zeroth);
    const auto original = frr.find(zeroth);
    return theirs != ours.end() && original != frr.end() && original->second.sequence == theirs->second.sequence &&
           original->second.checksum == theirs->second.checksum;
}

// Every LSP of ours at `level` is in FRR's database with our header.
bool FrrHoldsOurs(const std::map<std::string, Header>& ours, const std::map<std::string, Header>& frr)
{
    size_t mine = 0;
    for (const auto& [id, h] : ours) {
        if (id.rfind(kOurSystem, 0) != 0) continue;
        ++mine;
        auto it = frr.find(id);
        if (it == frr.end() || it->second.sequence != h.sequence || it->second.length != h.length ||
            it->second.checksum != h.checksum) {
            return false;
        }
    }
    return mine > 0;
}

TEST(LiveISISFloodingFrr, BothDatabasesHoldEachOthersLspsAtBothLevels)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartFrr(FrrBothLevels()));
    lab.StartOurs(BothLevels());
    std::string json;
    std::string status;
    bool synchronised = false;
    WaitFor(
        [&] {
            json = lab.Vtysh("show isis database");
            status = lab.Status();
            synchronised = true;
            for (int level : {1, 2}) {
                const auto ours = OurLsps(status, level);
                const auto frr = FrrLsps(json, level);
                // FRR may regenerate its LSP as the adjacency comes up: what
                // counts is that the newest one reached us, not the first.
                synchronised = synchronised && FrrHoldsOurs(ours, frr) && WeHoldFrrsCurrent(ours, frr);
            }
            return synchronised;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(synchronised) << "FRR: " << json << "\nours: " << status << "\nours L1:\n"
                              << Show(OurLsps(status, 1)) << "FRR L1:\n"
                              << Show(FrrLsps(json, 1));
    for (int level : {1, 2}) {
        const auto ours = OurLsps(status, level);
        const auto frr = FrrLsps(json, level);
        const auto theirs = ours.find(std::string(kFrrSystem) + ".00-00");
        ASSERT_NE(ours.end(), theirs) << level;
        const auto original = frr.find(std::string(kFrrSystem) + ".00-00");
        if (original == frr.end()) continue;
        EXPECT_EQ(original->second.sequence, theirs->second.sequence) << level;
        EXPECT_EQ(original->second.checksum, theirs->second.checksum) << level;
    }
    EXPECT_EQ(0, lab.StopOurs());
}

// Until FRR and we hold each other's zeroth LSPs at both levels.
bool WaitForSynchronised(Lab& lab, std::string& frr, std::string& ours)
{
    return WaitFor(
        [&] {
            frr = lab.Vtysh("show isis database");
            ours = lab.Status();
            for (int level : {1, 2}) {
                const auto our = OurLsps(ours, level);
                if (!FrrHoldsOurs(our, FrrLsps(frr, level)) || our.count(std::string(kFrrSystem) + ".00-00") == 0) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(60));
}

TEST(LiveISISFloodingFrr, AReplayedCopyOfOurLspWithAHigherNumberIsOvertaken)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    if (testsupport::Shell("/usr/bin/python3 -c 'import scapy.contrib.isis'") != 0) {
        GTEST_SKIP() << "scapy's IS-IS layers are not available";
    }
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartFrr(FrrBothLevels()));
    lab.StartOurs(BothLevels());
    std::string frr;
    std::string ours;
    ASSERT_TRUE(WaitForSynchronised(lab, frr, ours)) << "FRR: " << frr << "\nours: " << ours;
    const std::string zeroth = std::string(kOurSystem) + ".00-00";
    // ISO 10589 7.3.16.1: a newer copy of an own LSP makes the originator
    // take the number over and send its LSP with a higher one.
    const std::string script = testsupport::SourcePath("protoemu/isis/engine/tests/data/replay_lsp.py");
    ASSERT_EQ(0, lab.Net().RunInChild("F", [&] {
        return testsupport::Shell("/usr/bin/python3 " + script + " vF " + kOurSystem + " 1 1000");
    }));
    bool overtaken = false;
    WaitFor(
        [&] {
            frr = lab.Vtysh("show isis database");
            ours = lab.Status();
            const auto our = OurLsps(ours, 1);
            const auto their = FrrLsps(frr, 1);
            const auto mine = our.find(zeroth);
            overtaken = mine != our.end() && mine->second.sequence > 1000 && FrrHoldsOurs(our, their);
            return overtaken;
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(overtaken) << "FRR: " << frr << "\nours: " << ours;
    EXPECT_EQ(1001u, OurLsps(ours, 1)[zeroth].sequence);
    EXPECT_GT(1000u, OurLsps(ours, 2)[zeroth].sequence) << "the other level is left alone";
    EXPECT_EQ(0, lab.StopOurs());
}

TEST(LiveISISFloodingFrr, FrrsPrefixSidIndexOverItsBlockGivesUsItsLabel)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    lab.zebraConfig = "hostname frr\ninterface lo\n ip address 10.95.9.9/32\n";
    FrrSettings frr = FrrBothLevels();
    frr.isType = "level-1";
    frr.interfaceLines = "interface lo\n ip router isis LIVE\n isis passive\n";
    frr.routerLines += " metric-style wide\n segment-routing on\n segment-routing global-block 16000 23999\n"
                       " segment-routing prefix 10.95.9.9/32 index 10\n";
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours = BothLevels();
    ours.levels = EISISInterface::kLevel1;
    // The contents of received LSPs are kept and their labels learned.
    ours.configure = [](EISISRouter& router) {
        router.SetReceivedLspOption(false);
        router.SetNsmSrExport(true);
    };
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine& e) {
        std::string text = DescribeLsps(db);
        EmProto_EIPMaskedAddress prefix;
        prefix.FromString("10.95.9.9");
        prefix.SetPrefixLength(32);
        IsisConfigReadLock guard(db.port);
        if (EISISRouter* router = e.FindRouterConfig()) {
            if (const auto label = router->GetLearnedLabels().LabelOf(prefix)) {
                text += "label 10.95.9.9/32 " + std::to_string(*label) + "\n";
            }
        }
        return text;
    };
    lab.StartOurs(ours);
    // FRR may advertise its LSP without the prefix SID for a while after it
    // started: the label counts once FRR's own LSP shows it.
    std::string detail;
    ASSERT_TRUE(WaitFor(
        [&] {
            detail = lab.Vtysh("show isis database detail " + std::string(kFrrSystem) + ".00-00");
            return detail.find("10.95.9.9/32") != std::string::npos &&
                   detail.find("Prefix-SID Index: 10,") != std::string::npos;
        },
        std::chrono::seconds(60)))
        << detail;
    std::string status;
    EXPECT_TRUE(WaitFor(
        [&] {
            status = lab.Status();
            return status.find("label 10.95.9.9/32 16010\n") != std::string::npos;
        },
        std::chrono::seconds(40)))
        << "FRR: " << detail << "\nours: " << status;
    EXPECT_EQ(0, lab.StopOurs());
}

// FRR's holding times of one level by LSP ID; a purge shows 0 or, while it
// waits for its removal, the zero-age time in brackets.
std::map<std::string, std::string> FrrHoldtimes(const std::string& text, int level)
{
    std::map<std::string, std::string> out;
    const std::string part = FrrLevelSection(text, level);
    const std::regex line("([0-9a-f.]{14}\\.[0-9a-f]{2}-[0-9a-f]{2})[ *]+[0-9]+ +0x[0-9a-f]{8} +0x[0-9a-f]{4} +(\\S+)");
    for (std::sregex_iterator it(part.begin(), part.end(), line), end; it != end; ++it) out[(*it)[1]] = (*it)[2];
    return out;
}

TEST(LiveISISFloodingFrr, ARemovedRouteRangePurgesItsFragments)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartFrr(FrrBothLevels()));
    OurSettings ours = BothLevels();
    // 300 routes fill fragment 0 and spill into further fragments.
    ours.configure = [](EISISRouter& router) {
        router.SetWideMetric(true);
        EISISRouteRange range;
        range.SetEnabled(true);
        EmProto_EIPAddress first;
        first.FromString("20.0.0.0");
        range.SetAddress(first);
        range.SetMaskStart(24);
        range.SetCount(300);
        router.AddRouteRange(range);
    };
    ours.onTrigger = [](EISISLinkStateDB& db) {
        const EmProto_EComponentId path(std::vector<uint32_t>{0, 1, db.componentId.GetId(2), 2, 1});
        EStateMachineEvent remove(EISISLinkStateDB::kEventRemove, &db, &db, 0, new EEventDataCommand(path, 0, nullptr),
                                  1);
        db.ProcessEvent(remove);
    };
    lab.StartOurs(ours);
    std::string frr;
    std::string status;
    ASSERT_TRUE(WaitForSynchronised(lab, frr, status)) << "FRR: " << frr << "\nours: " << status;
    std::vector<std::string> fragments;
    for (const auto& [id, h] : OurLsps(status, 1)) {
        if (id.rfind(kOurSystem, 0) == 0 && id != std::string(kOurSystem) + ".00-00") fragments.push_back(id);
    }
    ASSERT_FALSE(fragments.empty()) << status;

    lab.Trigger();
    bool purged = false;
    WaitFor(
        [&] {
            frr = lab.Vtysh("show isis database");
            purged = true;
            for (int level : {1, 2}) {
                const auto held = FrrHoldtimes(frr, level);
                for (const std::string& id : fragments) {
                    const auto it = held.find(id);
                    purged = purged && (it == held.end() || it->second == "0" || it->second[0] == '(');
                }
            }
            return purged;
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(purged) << "fragments: " << fragments.size() << "\nFRR: " << frr << "\nours: " << lab.Status();
    // Fragment 0 stays.
    const auto held = FrrHoldtimes(frr, 1);
    ASSERT_EQ(1u, held.count(std::string(kOurSystem) + ".00-00"));
    EXPECT_NE("0", held.at(std::string(kOurSystem) + ".00-00"));
    EXPECT_EQ(0, lab.StopOurs());
}

// --- a LAN of two FRRs with us as DIS -----------------------------------------------------------

FrrSettings LanFrr(const std::string& name, const std::string& system)
{
    FrrSettings frr;
    frr.name = name;
    frr.system = system;
    frr.isType = "level-2-only";
    frr.priority = 10;
    frr.interfaceLines = " isis psnp-interval 1\n";
    frr.routerLines = " no hostname dynamic\n";
    return frr;
}

OurSettings LanOurs()
{
    OurSettings ours;
    ours.levels = EISISInterface::kLevel2;
    ours.priority = 100;
    ours.configure = [](EISISRouter& router) {
        router.SetCsnpInterval(2000);
        router.SetPsnpInterval(1000);
        router.SetLspRetransmitInterval(1000);
    };
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine&) { return DescribeLsps(db); };
    return ours;
}

// The level-2 header of `id` in the database text of an FRR (`show isis
// database`); sequence number 0 when it is not there.
Header FrrHeader(const std::string& database, const std::string& id)
{
    const auto lsps = FrrLsps(database, 2);
    const auto it = lsps.find(id);
    return it == lsps.end() ? Header() : it->second;
}

// ISO 10589 7.3.17: a system that joins a LAN learns the LSPs of the
// others from the DIS's CSNP and asks the DIS for them by PSNP; the other
// routers leave the answer to the DIS. As DIS we send the LSPs asked for,
// another router's as the octets that arrived (7.3.15), and our pseudonode
// LSP goes out with one content per sequence number.
TEST(LiveISISFloodingFrr, AsDisWeAnswerANewcomersRequestsForTheOtherRoutersLsps)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.BuildLan()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    ASSERT_TRUE(lab.StartFrr(LanFrr("F", kFrrSystem)));
    lab.StartOurs(LanOurs());
    const std::string first = std::string(kFrrSystem) + ".00-00";
    std::string a;
    std::string status;
    ASSERT_TRUE(WaitFor(
        [&] {
            a = lab.Vtysh("show isis database");
            status = lab.Status();
            const auto ours = OurLsps(status, 2);
            return status.find("dis 1") != std::string::npos && FrrHoldsOurs(ours, FrrLsps(a, 2)) &&
                   ours.count(first) == 1 && ours.count(std::string(kOurSystem) + ".01-00") == 1;
        },
        std::chrono::seconds(60)))
        << "A: " << a << "\nours: " << status;

    ASSERT_TRUE(lab.StartFrr(LanFrr("G", kFrr2System)));
    std::string b;
    bool learned = false;
    WaitFor(
        [&] {
            a = lab.Vtysh("show isis database");
            b = lab.Vtysh("show isis database", "G");
            status = lab.Status();
            const Header original = FrrHeader(a, first);
            const Header copy = FrrHeader(b, first);
            learned = original.sequence != 0 && copy.sequence == original.sequence &&
                      copy.checksum == original.checksum && copy.length == original.length;
            return learned && FrrHoldsOurs(OurLsps(status, 2), FrrLsps(b, 2)) &&
                   FrrHoldsOurs(OurLsps(status, 2), FrrLsps(a, 2));
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(learned) << "A: " << a << "\nB: " << b << "\nours: " << status;
    EXPECT_TRUE(FrrHoldsOurs(OurLsps(status, 2), FrrLsps(b, 2))) << "B: " << b << "\nours: " << status;
    EXPECT_TRUE(FrrHoldsOurs(OurLsps(status, 2), FrrLsps(a, 2))) << "A: " << a << "\nours: " << status;
    EXPECT_EQ(0, lab.StopOurs());
    // One content per sequence number: every copy of one of our LSPs that
    // went out under one number is the same (ISO 10589 7.3.16).
    const std::string pcap = lab.StopCapture();
    const auto sent = Referee::RunLines("tshark -r " + pcap + " -Y isis.lsp -T fields -e isis.type -e isis.lsp.lsp_id " +
                                        "-e isis.lsp.sequence_number -e isis.lsp.checksum -e isis.lsp.pdu_length");
    std::map<std::string, std::string> contents;
    for (const std::string& line : sent) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        ASSERT_EQ(5u, fields.size()) << line;
        if (fields[1].rfind(kOurSystem, 0) != 0) continue;
        const std::string key = fields[0] + " " + fields[1] + " " + fields[2];
        const auto [it, fresh] = contents.emplace(key, fields[3] + " " + fields[4]);
        EXPECT_TRUE(fresh || it->second == fields[3] + " " + fields[4]) << key << ": " << it->second << " and " << line;
    }
    const auto pseudonodes = std::count_if(contents.begin(), contents.end(), [](const auto& c) {
        return c.first.rfind("20 " + std::string(kOurSystem) + ".01-00 ", 0) == 0;
    });
    EXPECT_GE(pseudonodes, 2) << "our pseudonode LSP went out as the LAN grew";
}

// ISO 10589 7.3.16.1: an FRR that restarts originates its LSP from a low
// sequence number; the copy of its old LSP that we hold is newer, and we
// send it, so that FRR takes its number over and goes on above it.
TEST(LiveISISFloodingFrr, ARestartedFrrGoesOnAboveOurCopyOfItsOldLsp)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    FrrSettings frr = FrrBothLevels();
    frr.isType = "level-1";
    ASSERT_TRUE(lab.StartFrr(frr));
    // Without the three-way handshake our adjacency stays up across FRR's
    // quick restart, and no CSNP of ours tells FRR of the copy we hold.
    OurSettings ours = BothLevels();
    ours.levels = EISISInterface::kLevel1;
    ours.threeWay = false;
    ours.configure = [](EISISRouter& router) {
        router.SetPsnpInterval(1000);
        router.SetLspRetransmitInterval(1000);
    };
    lab.StartOurs(ours);
    const std::string theirs = std::string(kFrrSystem) + ".00-00";
    std::string text;
    std::string status;
    // FRR's LSP and our copy of it, once both hold the same number.
    auto held = [&](Header& original, Header& copy) {
        text = lab.Vtysh("show isis database");
        status = lab.Status();
        const auto our = OurLsps(status, 1);
        const auto their = FrrLsps(text, 1);
        const auto c = our.find(theirs);
        const auto o = their.find(theirs);
        if (c == our.end() || o == their.end()) return false;
        original = o->second;
        copy = c->second;
        return copy.sequence == original.sequence && copy.checksum == original.checksum;
    };
    Header original;
    Header copy;
    ASSERT_TRUE(WaitFor([&] { return held(original, copy) && FrrHoldsOurs(OurLsps(status, 1), FrrLsps(text, 1)); },
                        std::chrono::seconds(60)))
        << "FRR: " << text << "\nours: " << status;
    // FRR's LSP with its adjacency to us.
    ASSERT_TRUE(WaitFor([&] { return held(original, copy) && original.sequence >= 3; }, std::chrono::seconds(60)))
        << "FRR: " << text << "\nours: " << status;
    // A restarted FRR numbers its LSP from 1 again, and within a second of
    // each change reaches what it held before at the same number with the
    // same content, which no router would take as newer (ISO 10589
    // 7.3.16). Two more changes (the overload bit set, then cleared) put
    // our copy above the number its start alone comes to, so that only
    // the copy can lift FRR above it.
    for (const char* line : {"set-overload-bit", "no set-overload-bit"}) {
        const uint32_t last = original.sequence;
        lab.Configure({"router isis LIVE", line});
        ASSERT_TRUE(WaitFor([&] { return held(original, copy) && original.sequence > last; }, std::chrono::seconds(20)))
            << line << "\nFRR: " << text << "\nours: " << status;
    }
    const uint32_t before = copy.sequence;

    ASSERT_TRUE(lab.Net().StopFrr("F", "isisd", SIGKILL));
    ASSERT_TRUE(lab.StartIsisd(frr));
    // Well before FRR would originate its LSP anew on its own.
    const bool above = WaitFor([&] { return held(original, copy) && original.sequence > before; },
                               std::chrono::seconds(20));
    EXPECT_TRUE(above) << "our copy before the restart: " << before << "\nFRR: " << text << "\nours: " << status;
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isisfloodinglive_test
