// What each kind of received PDU moves, from the port's receive entry on:
// hellos (LAN of both levels, point-to-point), LSPs, CSNPs and PSNPs of
// both levels, on a LAN and on a point-to-point circuit of level 1 and 2,
// plain, with HMAC-MD5 (right key, wrong key, missing, unwanted) and with
// clear-text passwords (right, wrong, missing). After each frame the
// circuit's link and interface counters, the port's and the neighbour's
// statistics nodes, the neighbour's state, the stored LSPs and the frames
// the timers then send are written down.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "eClock.h"
#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eISISStatistics.h"
#include "isisEngineTestSupport.h"

namespace isisreceivecounts_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

// The lab's port and the statistics node are tied together by this number alone: CountsRun gives
// it to the port and looks the node up by it. If the two used different numbers, the "port:" part
// of the records would come from a node this circuit does not count in.
constexpr uint32_t kCountsPort = 11;
// The four octets of the first argument and the low two of the second make the address 02 00 00 00
// 71 01, which is how the neighbour is printed in the "nbrs:" part of the records. Deliver passes
// the same address as the sender of each frame, so that the frame is put down to the neighbour
// CountsRun adds.
const EIsisRouterId kNeighbourMac(0x02000000, 0x7101);
// These are the octets 19 21 68 00 71 01, the same six that CountsRun gives to its own router. The
// LSPs sent in therefore carry the id under which the circuit's own LSP is listed, and one entry
// in "lsps:" shows both: seq=5 once a received one is taken, seq=6 in the next record. Changing
// either copy alone changes the goldens.
const EIsisRouterId kNeighbourSystem(0x19216800, 0x7101);
// Used on both sides, by Authenticate for the frame and by CountsRun for the router and the
// interface, so the right-key cases agree by construction. The wrong-key cases put another string
// into the frame and leave the circuit's key as it is.
const char* kKey = "counts-key";

// Folds a sent frame into 64 bits so that a record can hold its content in sixteen hex digits.
// Each octet is xored in before the multiplication, which makes the result depend on the order of
// the octets; with n of 0 the start value comes back unchanged. Both constants are baked into the
// recorded hashes, so neither can be altered without recording the goldens again.
uint64_t Fnv(const unsigned char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is well
    // defined and gives the same hash on every platform.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Chooses the PDU class in Pdu. The LAN hello, LSP, CSNP and PSNP come in two level forms picked
// by Case::pduLevel, while the point-to-point hello has one form for both levels.
enum class Kind { kLanHello, kP2pHello, kLsp, kCsnp, kPsnp };
// Each value describes a pair: what the circuit expects and what the frame carries. WrongKey and
// Wrong set both sides but with different keys, Missing sets the circuit and leaves the frame
// plain, and Unwanted signs the frame for a circuit without authentication. CountsRun sets up the
// first half and Authenticate the second, so a new value has to be handled in both places.
enum class Auth { kNone, kMd5, kMd5WrongKey, kMd5Missing, kMd5Unwanted, kClear, kClearWrong, kClearMissing };

// One row drives both sides of a test: CountsRun reads pointToPoint, level and auth to build the
// circuit, and Pdu reads kind, pduLevel and auth to build the frame.
struct Case {
    // Used for failure messages and for the printed golden text; nothing compares it with the
    // comments in the golden tables, which are matched by position.
    const char* name;
    bool pointToPoint;
    // The level of the circuit under test, handed to lab.Make. It is independent of the level of
    // the frame, which is what makes the cross-level cases possible.
    int level;
    Kind kind;
    // Differs from level in the cross-level cases. An L2 LSP on an L1 circuit, for instance, is
    // recorded with link counters 8 and 17 but moves no receive counter of the port or of the
    // neighbour. For a point-to-point hello the value is not read.
    int pduLevel;
    Auth auth;
};

// Sets only the frame's half of the authentication. It has to be called before the PDU is encoded,
// since CountsFrame turns the PDU into octets as it stands at that moment.
void Authenticate(EISISMessage& pdu, Auth auth)
{
    switch (auth) {
    case Auth::kMd5:
    // Shares the branch of the right key because the frame is the same in both cases; the
    // difference is in CountsRun, which leaves kMd5Unwanted out when it decides whether the
    // circuit gets a key.
    case Auth::kMd5Unwanted:
        pdu.SetAuthType(EISISAuthSettings::kHmacMd5);
        pdu.SetAuthKey(kKey);
        break;
    case Auth::kMd5WrongKey:
        pdu.SetAuthType(EISISAuthSettings::kHmacMd5);
        pdu.SetAuthKey("another-key");
        break;
    case Auth::kClear:
        pdu.SetAuthType(EISISAuthSettings::kClearText);
        pdu.SetAuthKey(kKey);
        break;
    case Auth::kClearWrong:
        pdu.SetAuthType(EISISAuthSettings::kClearText);
        pdu.SetAuthKey("another-key");
        break;
    // Reached by kNone, kMd5Missing and kClearMissing: the PDU goes out without authentication,
    // and for the two Missing values it is the circuit's setting that makes this a mismatch.
    default: break;
    }
}

// The area of the sender, 49.0001, for hellos and LSPs alike. These are the octets CountsRun gives
// the router when inArea is set; without that the router has no area, and the L1 LSPs of the main
// table are recorded as not stored (seq=0) while the L2 LSPs are (seq=5).
EISISClvPtr Areas()
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    const unsigned char a[] = {0x49, 0x00, 0x01};
    clv->AddAreaAddress(EmProto_EBlob(a, 3));
    return ShareClv(std::move(clv));
}

// The level-1 or the level-2 form of a PDU.
template <class Base, class Level1, class Level2>
std::unique_ptr<Base> OfLevel(int level)
{
    // Any level other than 1 gives the level-2 form. The object is later destroyed through a
    // pointer to Base, or to EISISMessage once Pdu has moved it, so the classes given here need a
    // virtual destructor.
    if (level == 1) return std::make_unique<Level1>();
    return std::make_unique<Level2>();
}

// Builds the frame's content from constants only, so that a case gives the same PDU on every run
// and the recorded hashes and checksums hold. The switch fills in what differs by kind, and the
// authentication is put on once at the end for all of them.
std::unique_ptr<EISISMessage> Pdu(const Case& c)
{
    std::unique_ptr<EISISMessage> pdu;
    switch (c.kind) {
    case Kind::kLanHello: {
        auto hello = OfLevel<EISISBaseHello, EISISHelloL1, EISISHelloL2>(c.pduLevel);
        hello->SetSourceId(kNeighbourSystem);
        // Seconds, where the clock counts in thousandths. The first hello arrives at 500000 + 1000
        // = 501000, so a hello that is taken moves the neighbour's expiry to 501000 + 30 * 1000 =
        // 531000, and the second one to 532000. A hello that is refused leaves exp=0.
        hello->SetHoldingTime(30);
        hello->SetMaxAreaAddresses(3);
        hello->SetPriority(64);
        hello->SetLanId(EIsisPseudonodeId(kNeighbourSystem, 1));
        hello->AddClv(Areas());
        pdu = std::move(hello);
        break;
    }
    case Kind::kP2pHello: {
        auto hello = std::make_unique<EISISHelloPP>();
        // 3 stands for both levels in the IS-IS circuit type, so one and the same hello suits the
        // level-1 and the level-2 point-to-point circuits of the table.
        hello->SetCircuitType(3);
        hello->SetSourceId(kNeighbourSystem);
        hello->SetHoldingTime(30);
        hello->SetMaxAreaAddresses(3);
        hello->AddClv(Areas());
        pdu = std::move(hello);
        break;
    }
    case Kind::kLsp: {
        auto lsp = OfLevel<EISISBaseLinkState, EISISLinkStateL1, EISISLinkStateL2>(c.pduLevel);
        lsp->SetLspId(EIsisLspId(kNeighbourSystem, 0, 0));
        // Higher than the 0 at which the circuit's own entry stands in the records without an
        // accepted LSP, so an accepted one is plain to see as seq=5. The record that follows shows
        // 6, one above what was received under the circuit's own id.
        lsp->SetSequenceNumber(5);
        // This 1 does not turn up in the records; an accepted LSP is listed with another value,
        // such as cks=3777 for the plain L2 one. Do not look for it when reading a golden.
        lsp->SetChecksum(1);
        lsp->SetRemainingLifetime(1200);
        lsp->SetMaxAreaAddresses(3);
        lsp->AddClv(Areas());
        // A second CLV behind the area addresses gives the LSP some content past the part that
        // decides on the area. The test of short frames removes octets from the end of this LSP,
        // so adding or reordering CLVs here changes what is lost there.
        auto routes = std::make_unique<EISISClvIpIRI>();
        EmProto_EIPAddress address;
        address.FromString("10.71.0.0");
        routes->AddAddress(address, 24, 10, 0, 0);
        lsp->AddClv(ShareClv(std::move(routes)));
        pdu = std::move(lsp);
        break;
    }
    // No LSP entries are put in, and likewise for the PSNP below. These cases record how the
    // receipt of such a PDU is counted, not how a list of LSPs is compared with the store.
    case Kind::kCsnp: {
        auto csnp = OfLevel<EISISBaseCompleteSequence, EISISCompleteSequenceL1, EISISCompleteSequenceL2>(c.pduLevel);
        csnp->SetSourceId(kNeighbourSystem);
        csnp->SetMaxAreaAddresses(3);
        pdu = std::move(csnp);
        break;
    }
    case Kind::kPsnp: {
        auto psnp = OfLevel<EISISBasePartialSequence, EISISPartialSequenceL1, EISISPartialSequenceL2>(c.pduLevel);
        psnp->SetSourceId(kNeighbourSystem);
        psnp->SetMaxAreaAddresses(3);
        pdu = std::move(psnp);
        break;
    }
    }
    // Comes after the switch so that the fields and CLVs are complete by then and one call serves
    // the five kinds.
    Authenticate(*pdu, c.auth);
    return pdu;
}

// Turns a finished PDU into the octets a circuit is handed. The capacity is taken from the PDU's
// length at this point, so CLVs and authentication must already be in place.
std::vector<unsigned char> CountsFrame(EISISMessage& pdu)
{
    EmProto_EBlob bytes;
    bytes.SetCapacity(pdu.GetPduLength(), false);
    pdu.Encode(bytes, 0);
    // The LLC header in front of IS-IS: both service access points FE, then 03 for an unnumbered
    // information frame. The PDU therefore starts at index 3 of the frame, an offset the
    // unserved-type case relies on.
    std::vector<unsigned char> frame = {0xFE, 0xFE, 0x03};
    frame.insert(frame.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
    return frame;
}

// A circuit with one known neighbour, and the means to hand it a frame and write down what
// changed. A fresh one is made for each case, so counters, store and neighbour do not carry over.
// Callers advance the clock, call Deliver and then Snapshot; the order matters because Snapshot
// also fires timers and thereby changes what the next one shows.
struct CountsRun {
    // Declared first, so the manual clock is in place before the lab is built and is taken away
    // after the lab is gone. The start of 500000 is part of the goldens through the expiry times.
    EmProto_Clock::ScopedManualClock clock{500000};
    EngineLab lab;
    // A reference to the node registered for the port, not a node of this run: later runs in the
    // same process get the same one. The constructor has to clear it for that reason.
    IsisPortStatsNode& node = IsisPortStatsNode::ForPort(kCountsPort);
    // Points into the lab, which must outlive its use; CountsRun does not delete it.
    EISISStateMachine* e = nullptr;
    EISISNeighbor* neighbour = nullptr;
    // How many of the sent frames have been reported already. It works as an index into
    // SentFrames, which holds as long as that list is only added to during a run.
    size_t sentSeen = 0;

    // The order of the steps counts: port number and node first, then the router with its area and
    // keys, then the interface's settings, and only then the circuit, its link and its neighbour.
    // inArea is used by the area test alone; the other tests run with a router of no area.
    explicit CountsRun(const Case& c, bool inArea = false)
    {
        SeedTheJitter();
        lab.port.port.SetPortNumber(kCountsPort);
        // The node stays registered between runs, so only the first run to find it absent creates
        // it.
        if (!node.HasNode()) {
            node.SetEnabled(true);
            node.Create(kCountsPort);
        }
        // Clears what earlier cases counted. Without it the records would depend on which tests
        // ran before: the first L1 hello would not show 28=1 but that plus the hellos received by
        // earlier runs.
        node.Reset();
        EISISRouter& r = lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x71, 0x01});
        r.SetMaxAreaAddresses(3);
        // With the area set, an L1 LSP of 49.0001 is stored in the area test's records, and the
        // circuit's own hello grows from 38 to 44 octets: type, length, one address length and the
        // three octets of the area.
        if (inArea) {
            const unsigned char area[3] = {0x49, 0x00, 0x01};
            r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        }
        // kMd5Unwanted is left out on purpose, and it is not in the list below either. For that
        // case md5 and clear are both false, the circuit stays without authentication, and the
        // frame signed by Authenticate meets a receiver that did not ask for it.
        const bool md5 = c.auth == Auth::kMd5 || c.auth == Auth::kMd5WrongKey || c.auth == Auth::kMd5Missing;
        const bool clear = c.auth == Auth::kClear || c.auth == Auth::kClearWrong || c.auth == Auth::kClearMissing;
        if (md5 || clear) {
            // The router's settings take a plain number, 2 for HMAC-MD5 and 1 for clear text,
            // while the interface has its own constants further down; both must name the same
            // scheme.
            const int32_t type = md5 ? 2 : 1;
            // Both levels get the same scheme and key whatever the level of the case, and the
            // interface gets them too. The kinds of PDU in the table thus meet the key on the
            // router's settings as well as on the interface's.
            r.SetLevel1AuthType(type);
            r.SetLevel1Password(kKey);
            r.SetLevel2AuthType(type);
            r.SetLevel2Password(kKey);
            lab.port.Interface(1).SetAuthType(md5 ? EISISInterface::kAuthMD5 : EISISInterface::kAuthPassword);
            lab.port.Interface(1).SetAuthKey(kKey);
        }
        // Has to be set before the circuit is made and the link comes up. An interface left alone
        // is treated as a LAN, which is what the LAN cases use.
        if (c.pointToPoint) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        e = &lab.Make(c.level);
        lab.LinkUp("wire0", "02:00:00:00:71:01");
        // The neighbour is put in by hand instead of being learned from a hello, so that LSPs and
        // sequence PDUs have a known sender from the first frame on. Its expiry stays 0 until a
        // hello is taken. The circuit keeps the pointer in its neighbour list and CountsRun does
        // not free it.
        neighbour = new EISISNeighbor(e);
        neighbour->SetNeighbor(kNeighbourSystem, kNeighbourMac, 30, 64);
        e->AddNeighbour(neighbour);
        // Lets the work queued by the setup finish. The mark below is taken after it, so frames
        // sent while the circuit came up do not appear in the first record.
        lab.lsdb->Pump();
        sentSeen = SentFrames().size();
    }

    // Hands over a frame through the static receive entry, as the port does, and then runs the
    // queued work so that its effects are complete before anyone looks. It does not move the
    // clock; a caller that wants time to pass advances it beforehand.
    void Deliver(const std::vector<unsigned char>& frame)
    {
        // ToBytes writes the six octets of the address here; the buffer need only live for the
        // call below.
        unsigned char mac[6];
        kNeighbourMac.ToBytes(mac);
        EISISStateMachine::OnReceivedFrame(e, frame.data(), static_cast<int32_t>(frame.size()), mac);
        lab.lsdb->Pump();
    }

    // Writes the state as one line of text that is compared character by character, so the labels
    // and blanks are part of the goldens. Counters of zero are left out: an id absent from the
    // text means 0. The call is not a mere reading, since it fires the armed timers after the
    // state is written and moves sentSeen on.
    std::string Snapshot()
    {
        std::ostringstream out;
        out << "links:";
        // The link counters are read by id up to 39. An id of 40 or more would not be written
        // down, so the bound has to grow with them.
        for (int id = 0; id < 40; ++id) {
            if (e->GetLinkStats()->GetStat(id) != 0) out << ' ' << id << '=' << e->GetLinkStats()->GetStat(id);
        }
        out << " if:";
        for (int i = 0; i < EISISInterfaceStat::kCount; ++i) {
            if (e->GetStatistic(i) != 0) out << ' ' << i << '=' << e->GetStatistic(i);
        }
        out << " port:";
        for (int i = 0; i < node.Count(); ++i) {
            if (node.GetCounter(i) != 0) out << ' ' << i << '=' << node.GetCounter(i);
        }
        out << " nbrs:";
        for (const auto& n : e->neighbours) {
            // The hex string brings its own blank at the end, which is why none is written before
            // "state=": the record reads "71 01 state=1". The LSP ids below work the same way.
            out << ' ' << n->GetSnpa().ToHexString() << "state=" << n->GetState() << " exp=" << n->expiry;
            // A neighbour without a statistics node gives no "node:" label at all, whereas the
            // label with nothing behind it, as in the cross-level cases, means a node whose
            // counters are all zero.
            if (n->statsNode != nullptr) {
                out << " node:";
                for (int i = 0; i < n->statsNode->Count(); ++i) {
                    if (n->statsNode->GetCounter(i) != 0) {
                        out << ' ' << i << '=' << n->statsNode->GetCounter(i);
                    }
                }
            }
        }
        out << " lsps:";
        // Lists the store before the timers fire, so an LSP built or renewed by a timer shows up
        // in the next record. octets= is 1 only if the entry has a PDU and that PDU kept its
        // received octets; an entry without a PDU gives 0.
        for (const EIsisLSP& l : lab.lsdb->GetStore(false)) {
            out << ' ' << l.GetLspId().ToHexString() << "seq=" << l.GetSequenceNumber() << " cks=" << l.GetChecksum()
                << " octets=" << (l.GetPdu() != nullptr && l.GetPdu()->HasReceivedOctets());
        }
        // Comes after the state is written, so frames and counts go into different records. After
        // the first L1 hello the record lists two sent frames, of 44 and 72 octets, but still
        // seq=0 and no count for them; the second record then has seq=1, link counter 4=1 and
        // interface counter 0=1. The order of the kinds fixes the order of the frames under
        // "sent:".
        for (uint32_t kind : {EISISStateMachine::kHelloTimer, EISISStateMachine::kSrmTimer,
                              EISISStateMachine::kPsnpTimer, EISISStateMachine::kCsnpTimer}) {
            // A timer that is not armed is passed over, and what a timer sends is thus recorded
            // only if the received frame or the setup armed it.
            if (lab.lsdb->Armed(kind) != nullptr) lab.lsdb->Fire(kind);
        }
        // A copy of the list as it is once the timers have run, so the loop and the new mark below
        // use the same length.
        const auto frames = SentFrames();
        out << " sent:";
        for (size_t i = sentSeen; i < frames.size(); ++i) {
            const EmProto_EBlob& b = frames[i].bytes;
            // Sixteen hex digits and the closing zero. The zero-padded format keeps the width
            // fixed, and the cast makes the argument fit %llx where uint64_t is another type.
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv(b.GetData(), b.GetSize())));
            out << ' ' << b.GetSize() << ':' << hash;
        }
        // The next record starts after these frames, so each sent frame is written down once.
        sentSeen = frames.size();
        return out.str();
    }
};

// Row i belongs to entry i of kCountsGolden, so a new row needs its golden at the same position.
// The rows show that the two schemes fail differently: a hello with a wrong HMAC-MD5 key moves no
// link or neighbour counter, while one with a wrong password is counted on the link (7 and 16),
// the interface, the port and the neighbour, though its neighbour's expiry stays 0.
const Case kCases[] = {
    {"LAN L1: L1 hello", false, 1, Kind::kLanHello, 1, Auth::kNone},
    {"LAN L1: L2 hello", false, 1, Kind::kLanHello, 2, Auth::kNone},
    {"LAN L1: point-to-point hello", false, 1, Kind::kP2pHello, 1, Auth::kNone},
    {"LAN L1: L1 LSP", false, 1, Kind::kLsp, 1, Auth::kNone},
    {"LAN L1: L2 LSP", false, 1, Kind::kLsp, 2, Auth::kNone},
    {"LAN L1: L1 CSNP", false, 1, Kind::kCsnp, 1, Auth::kNone},
    {"LAN L1: L1 PSNP", false, 1, Kind::kPsnp, 1, Auth::kNone},
    {"LAN L2: L2 hello", false, 2, Kind::kLanHello, 2, Auth::kNone},
    {"LAN L2: L2 LSP", false, 2, Kind::kLsp, 2, Auth::kNone},
    {"LAN L2: L2 CSNP", false, 2, Kind::kCsnp, 2, Auth::kNone},
    {"LAN L2: L2 PSNP", false, 2, Kind::kPsnp, 2, Auth::kNone},
    {"LAN L2: L1 PSNP", false, 2, Kind::kPsnp, 1, Auth::kNone},
    {"P2P L1: point-to-point hello", true, 1, Kind::kP2pHello, 1, Auth::kNone},
    {"P2P L1: L1 hello", true, 1, Kind::kLanHello, 1, Auth::kNone},
    {"P2P L1: L1 LSP", true, 1, Kind::kLsp, 1, Auth::kNone},
    {"P2P L1: L1 CSNP", true, 1, Kind::kCsnp, 1, Auth::kNone},
    {"P2P L2: point-to-point hello", true, 2, Kind::kP2pHello, 1, Auth::kNone},
    {"P2P L2: L2 LSP", true, 2, Kind::kLsp, 2, Auth::kNone},
    {"P2P L2: L2 PSNP", true, 2, Kind::kPsnp, 2, Auth::kNone},
    {"LAN L1: L1 hello, HMAC-MD5", false, 1, Kind::kLanHello, 1, Auth::kMd5},
    {"LAN L1: L1 hello, HMAC-MD5 of another key", false, 1, Kind::kLanHello, 1, Auth::kMd5WrongKey},
    {"LAN L1: L1 hello, HMAC-MD5 missing", false, 1, Kind::kLanHello, 1, Auth::kMd5Missing},
    {"LAN L1: L1 hello, HMAC-MD5 unwanted", false, 1, Kind::kLanHello, 1, Auth::kMd5Unwanted},
    {"LAN L1: L1 LSP, HMAC-MD5", false, 1, Kind::kLsp, 1, Auth::kMd5},
    {"LAN L1: L1 LSP, HMAC-MD5 of another key", false, 1, Kind::kLsp, 1, Auth::kMd5WrongKey},
    {"LAN L1: L1 LSP, HMAC-MD5 missing", false, 1, Kind::kLsp, 1, Auth::kMd5Missing},
    {"LAN L1: L1 LSP, HMAC-MD5 unwanted", false, 1, Kind::kLsp, 1, Auth::kMd5Unwanted},
    {"LAN L1: L1 CSNP, HMAC-MD5", false, 1, Kind::kCsnp, 1, Auth::kMd5},
    {"LAN L2: L2 LSP, HMAC-MD5", false, 2, Kind::kLsp, 2, Auth::kMd5},
    {"LAN L2: L2 PSNP, HMAC-MD5 of another key", false, 2, Kind::kPsnp, 2, Auth::kMd5WrongKey},
    {"P2P L1: point-to-point hello, HMAC-MD5", true, 1, Kind::kP2pHello, 1, Auth::kMd5},
    {"LAN L1: L1 hello, password", false, 1, Kind::kLanHello, 1, Auth::kClear},
    {"LAN L1: L1 hello, wrong password", false, 1, Kind::kLanHello, 1, Auth::kClearWrong},
    {"LAN L1: L1 hello, password missing", false, 1, Kind::kLanHello, 1, Auth::kClearMissing},
    {"LAN L1: L1 LSP, password", false, 1, Kind::kLsp, 1, Auth::kClear},
    {"LAN L1: L1 LSP, wrong password", false, 1, Kind::kLsp, 1, Auth::kClearWrong},
    {"LAN L2: L2 CSNP, password missing", false, 2, Kind::kCsnp, 2, Auth::kClearMissing},
};

// The recorded state after the first and after the second delivery of
// each case's frame.
extern const std::vector<std::pair<const char*, const char*>> kCountsGolden;

// Runs each case on a circuit of its own and delivers the same frame twice. The second delivery
// shows how a repeated PDU is treated and also what the timers fired by the first record did to
// the counters and the store.
TEST(IsisReceiveCountsGolden, EachKindOfPduMovesTheCountersItAlwaysMoved)
{
    // The variable need only exist, whatever its value. In this mode the tests print their records
    // as source text and compare nothing, for use after an intended change of behaviour.
    const bool print = std::getenv("PROTOEMU_PRINT_GOLDEN") != nullptr;
    // Stops the test before the loop would index past the end of a golden table that is too short.
    // When printing, the table is not read and its size does not matter.
    ASSERT_TRUE(print || kCountsGolden.size() == std::size(kCases));
    for (size_t ci = 0; ci < std::size(kCases); ++ci) {
        const Case& c = kCases[ci];
        CountsRun run(c);
        // The PDU is a temporary that lives to the end of this statement; the frame is a copy of
        // its octets, and both deliveries use that copy.
        const std::vector<unsigned char> frame = CountsFrame(*Pdu(c));
        std::string got[2];
        // The clock moves on by 1000 before each delivery, so the two frames arrive at 501000 and
        // 502000, which tells a renewed expiry from one left over.
        for (int i = 0; i < 2; ++i) {
            (*run.clock).Advance(1000);
            run.Deliver(frame);
            got[i] = run.Snapshot();
        }
        if (print) {
            // Printed as a ready table entry, to be pasted into the golden table. Nothing is
            // escaped, which works because a record consists of labels, digits and hex text
            // without quotes or backslashes.
            std::printf("    // %s\n    {\"%s\",\n     \"%s\"},\n", c.name, got[0].c_str(), got[1].c_str());
            continue;
        }
        // EXPECT and not ASSERT, so one run reports all the cases that differ.
        EXPECT_EQ(kCountsGolden[ci].first, got[0]) << c.name << ", first";
        EXPECT_EQ(kCountsGolden[ci].second, got[1]) << c.name << ", second";
    }
}

// Taken from the receive path as it stood before its cost was cut.
// clang-format off
const std::vector<std::pair<const char*, const char*>> kCountsGolden = {
    // LAN L1: L1 hello
    {"links: 7=1 12=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=531000 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:ae0680ff6cc592a0 72:735028d98eda2599",
     "links: 4=1 7=2 12=2 if: 0=1 2=1 5=1 6=1 16=2 port: 1=1 9=1 11=1 15=1 28=2 nbrs: 02 00 00 00 71 01 state=1 exp=532000 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=28247 octets=0 sent: 44:ae0680ff6cc592a0"},
    // LAN L1: L2 hello
    {"links: 7=1 16=1 if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d",
     "links: 7=2 16=2 if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d"},
    // LAN L1: point-to-point hello
    {"links: 7=1 16=1 if: 5=1 6=1 20=1 port: 1=1 15=1 32=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 17=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 7=2 16=2 if: 0=1 5=1 6=1 20=2 port: 1=1 9=1 15=1 32=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 17=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L1 LSP
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=2 17=2 if: 0=1 5=1 6=1 17=2 port: 1=1 9=1 15=1 29=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L2 LSP
    {"links: 8=1 17=1 if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=2 17=2 if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L1 CSNP
    {"links: 9=1 18=1 if: 5=1 6=1 18=1 port: 1=1 15=1 30=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 9=2 18=2 if: 0=1 5=1 6=1 18=2 port: 1=1 9=1 15=1 30=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L1 PSNP
    {"links: 10=1 19=1 if: 5=1 6=1 19=1 port: 1=1 15=1 31=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 10=2 19=2 if: 0=1 5=1 6=1 19=2 port: 1=1 9=1 15=1 31=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L2: L2 hello
    {"links: 7=1 12=1 if: 13=1 14=1 21=1 port: 4=1 26=1 36=1 nbrs: 02 00 00 00 71 01 state=1 exp=531000 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:bcea9e5683a48320 72:ed902b00727f17a7",
     "links: 4=1 7=2 12=2 if: 8=1 10=1 13=1 14=1 21=2 port: 4=1 20=1 22=1 26=1 36=2 nbrs: 02 00 00 00 71 01 state=1 exp=532000 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=26215 octets=0 sent: 44:bcea9e5683a48320"},
    // LAN L2: L2 LSP
    {"links: 8=1 13=1 if: 13=1 14=1 22=1 port: 4=1 26=1 37=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=3777 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 8=2 13=2 if: 8=1 13=1 14=1 22=2 port: 4=1 20=1 26=1 37=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=6 cks=1222 octets=0 sent: 38:a36d409dfd3aa709 52:fd328fed87cd22b7"},
    // LAN L2: L2 CSNP
    {"links: 9=1 18=1 if: 13=1 14=1 23=1 port: 4=1 26=1 38=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 9=2 18=2 if: 8=1 13=1 14=1 23=2 port: 4=1 20=1 26=1 38=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709"},
    // LAN L2: L2 PSNP
    {"links: 10=1 19=1 if: 13=1 14=1 24=1 port: 4=1 26=1 39=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 10=2 19=2 if: 8=1 13=1 14=1 24=2 port: 4=1 20=1 26=1 39=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709"},
    // LAN L2: L1 PSNP
    {"links: 10=1 19=1 if: 13=1 14=1 port: 4=1 26=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 10=2 19=2 if: 8=1 13=1 14=1 port: 4=1 20=1 26=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709"},
    // P2P L1: point-to-point hello
    {"links: 7=1 12=1 if: 5=1 7=1 20=1 port: 1=1 2=1 16=1 32=1 nbrs: 02 00 00 00 71 01 state=2 exp=531000 node: 17=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 29:33d3375e46d6841e 72:57c79d6778dc6e57",
     "links: 4=1 7=2 12=2 if: 1=1 2=1 5=1 7=1 20=2 port: 1=1 2=1 10=1 11=1 16=1 32=2 nbrs: 02 00 00 00 71 01 state=2 exp=532000 node: 17=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=21618 octets=0 sent: 29:33d3375e46d6841e"},
    // P2P L1: L1 hello
    {"links: 7=1 16=1 if: 5=1 6=1 20=1 port: 1=1 15=1 32=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 17=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086",
     "links: 7=2 16=2 if: 1=1 5=1 6=1 20=2 port: 1=1 10=1 15=1 32=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 17=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086"},
    // P2P L1: L1 LSP
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086",
     "links: 8=2 17=2 if: 1=1 5=1 6=1 17=2 port: 1=1 10=1 15=1 29=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086"},
    // P2P L1: L1 CSNP
    {"links: 9=1 18=1 if: 5=1 6=1 18=1 port: 1=1 15=1 30=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086",
     "links: 9=2 18=2 if: 1=1 5=1 6=1 18=2 port: 1=1 10=1 15=1 30=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:22a82884f5b33086"},
    // P2P L2: point-to-point hello
    {"links: 7=1 12=1 if: 13=1 15=1 25=1 port: 4=1 5=1 27=1 40=1 nbrs: 02 00 00 00 71 01 state=2 exp=531000 node: 5=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 29:e976289f663393d7 72:6f48c8acfa5b41f9",
     "links: 4=1 7=2 12=2 if: 9=1 10=1 13=1 15=1 25=2 port: 4=1 5=1 21=1 22=1 27=1 40=2 nbrs: 02 00 00 00 71 01 state=2 exp=532000 node: 5=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=19586 octets=0 sent: 29:e976289f663393d7"},
    // P2P L2: L2 LSP
    {"links: 8=1 13=1 if: 13=1 14=1 22=1 port: 4=1 26=1 37=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=3777 octets=0 sent: 23:58fc2a3d18ad8e8b",
     "links: 8=2 13=2 if: 9=1 13=1 14=1 22=2 port: 4=1 21=1 26=1 37=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=6 cks=1222 octets=0 sent: 23:58fc2a3d18ad8e8b 52:fd328fed87cd22b7"},
    // P2P L2: L2 PSNP
    {"links: 10=1 19=1 if: 13=1 14=1 24=1 port: 4=1 26=1 39=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:58fc2a3d18ad8e8b",
     "links: 10=2 19=2 if: 9=1 13=1 14=1 24=2 port: 4=1 21=1 26=1 39=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 23:58fc2a3d18ad8e8b"},
    // LAN L1: L1 hello, HMAC-MD5
    {"links: 7=1 12=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=531000 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 63:e2206e3a0b41a5f1 91:d9587a78a3e9edb7",
     "links: 4=1 7=2 12=2 if: 0=1 2=1 5=1 6=1 16=2 port: 1=1 9=1 11=1 15=1 28=2 nbrs: 02 00 00 00 71 01 state=1 exp=532000 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=45025 octets=0 sent: 63:e2206e3a0b41a5f1"},
    // LAN L1: L1 hello, HMAC-MD5 of another key
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L1: L1 hello, HMAC-MD5 missing
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L1: L1 hello, HMAC-MD5 unwanted
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L1 LSP, HMAC-MD5
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: 8=2 17=2 if: 0=1 5=1 6=1 17=2 port: 1=1 9=1 15=1 29=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L1: L1 LSP, HMAC-MD5 of another key
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L1: L1 LSP, HMAC-MD5 missing
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L1: L1 LSP, HMAC-MD5 unwanted
    {"links: if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89"},
    // LAN L1: L1 CSNP, HMAC-MD5
    {"links: 9=1 18=1 if: 5=1 6=1 18=1 port: 1=1 15=1 30=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: 9=2 18=2 if: 0=1 5=1 6=1 18=2 port: 1=1 9=1 15=1 30=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374"},
    // LAN L2: L2 LSP, HMAC-MD5
    {"links: 8=1 13=1 if: 13=1 14=1 22=1 port: 4=1 26=1 37=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=62026 octets=0 sent: 57:b7c7bd673e618bf0",
     "links: 8=2 13=2 if: 8=1 13=1 14=1 22=2 port: 4=1 20=1 26=1 37=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=6 cks=52862 octets=0 sent: 57:b7c7bd673e618bf0 71:09520a85eec85763"},
    // LAN L2: L2 PSNP, HMAC-MD5 of another key
    {"links: if: 13=1 14=1 port: 4=1 26=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:b7c7bd673e618bf0",
     "links: if: 8=1 13=1 14=1 port: 4=1 20=1 26=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:b7c7bd673e618bf0"},
    // P2P L1: point-to-point hello, HMAC-MD5
    {"links: 7=1 12=1 if: 5=1 7=1 20=1 port: 1=1 2=1 16=1 32=1 nbrs: 02 00 00 00 71 01 state=2 exp=531000 node: 17=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 48:9b8c1cc71b7025be 91:91b880a03ab4333c",
     "links: 4=1 7=2 12=2 if: 1=1 2=1 5=1 7=1 20=2 port: 1=1 2=1 10=1 11=1 16=1 32=2 nbrs: 02 00 00 00 71 01 state=2 exp=532000 node: 17=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=15676 octets=0 sent: 48:9b8c1cc71b7025be"},
    // LAN L1: L1 hello, password
    {"links: 7=1 12=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=531000 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:c0a3d9bbffacbb25 85:c27b575daccc9bea",
     "links: 4=1 7=2 12=2 if: 0=1 2=1 5=1 6=1 16=2 port: 1=1 9=1 11=1 15=1 28=2 nbrs: 02 00 00 00 71 01 state=1 exp=532000 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=33813 octets=0 sent: 57:c0a3d9bbffacbb25"},
    // LAN L1: L1 hello, wrong password
    {"links: 7=1 16=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:5d8837f031cee012",
     "links: 7=2 16=2 if: 0=1 5=1 6=1 16=2 port: 1=1 9=1 15=1 28=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:5d8837f031cee012"},
    // LAN L1: L1 hello, password missing
    {"links: 7=1 16=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:5d8837f031cee012",
     "links: 7=2 16=2 if: 0=1 5=1 6=1 16=2 port: 1=1 9=1 15=1 28=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 1=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:5d8837f031cee012"},
    // LAN L1: L1 LSP, password
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:1fa246f16b8d4b1a",
     "links: 8=2 17=2 if: 0=1 5=1 6=1 17=2 port: 1=1 9=1 15=1 29=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:1fa246f16b8d4b1a"},
    // LAN L1: L1 LSP, wrong password
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:1fa246f16b8d4b1a",
     "links: 8=2 17=2 if: 0=1 5=1 6=1 17=2 port: 1=1 9=1 15=1 29=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:1fa246f16b8d4b1a"},
    // LAN L2: L2 CSNP, password missing
    {"links: 9=1 18=1 if: 13=1 14=1 23=1 port: 4=1 26=1 38=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:56c190a7e16cc49a",
     "links: 9=2 18=2 if: 8=1 13=1 14=1 23=2 port: 4=1 20=1 26=1 38=2 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=2 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 51:56c190a7e16cc49a"},
};
// clang-format on

// A frame of each case delivered again and again while another thread
// reads the port's statistics node (the counters other threads read; a
// circuit without a handler keeps its link list to itself): the reader
// sees the node's receive totals only grow, and at the end the same
// totals as the circuit; the state after the first, the third and the
// last delivery is written down. Beside the cases above: a PDU type the
// engine does not serve and a frame cut short inside its LSP.
enum class Shape { kWhole, kUnserved, kCut };
// The circuit and the PDU are made from the Case as in the test above; the shape is applied to the
// finished frame afterwards, so the PDU classes have no part in the damage.
struct RepeatCase {
    Case c;
    Shape shape;
};
// Matched by position with kRepeatGolden. The row of the unserved type starts out as an ordinary
// L1 hello and only gets another type octet later, so its kind does not say what the circuit sees.
const RepeatCase kRepeatCases[] = {
    {{"LAN L1: L1 hello", false, 1, Kind::kLanHello, 1, Auth::kNone}, Shape::kWhole},
    {{"LAN L1: L1 LSP", false, 1, Kind::kLsp, 1, Auth::kNone}, Shape::kWhole},
    {{"LAN L1: L1 LSP, HMAC-MD5", false, 1, Kind::kLsp, 1, Auth::kMd5}, Shape::kWhole},
    {{"LAN L1: L1 CSNP", false, 1, Kind::kCsnp, 1, Auth::kNone}, Shape::kWhole},
    {{"LAN L2: L2 PSNP", false, 2, Kind::kPsnp, 2, Auth::kNone}, Shape::kWhole},
    {{"P2P L1: point-to-point hello", true, 1, Kind::kP2pHello, 1, Auth::kNone}, Shape::kWhole},
    {{"LAN L1: unserved PDU type", false, 1, Kind::kLanHello, 1, Auth::kNone}, Shape::kUnserved},
    {{"LAN L1: L1 LSP cut short", false, 1, Kind::kLsp, 1, Auth::kNone}, Shape::kCut},
};
// Part of the goldens: the last record of a row shows the receive counter at 40, and for a hello
// that is taken the expiry 500000 + 40 * 1000 + 30000 = 570000.
constexpr int kRepeats = 40;

extern const std::vector<std::vector<const char*>> kRepeatGolden;

// The main thread alone drives the circuit, while the reader does nothing but read counters of the
// port's node. The test checks two things about them, that the receive counts do not go back and
// that the reader's last view is complete, and then compares the records as above.
TEST(IsisReceiveCountsGolden, RepeatedFramesLeaveTotalsThatAReaderOnAnotherThreadSeesGrow)
{
    const bool print = std::getenv("PROTOEMU_PRINT_GOLDEN") != nullptr;
    ASSERT_TRUE(print || kRepeatGolden.size() == std::size(kRepeatCases));
    for (size_t ci = 0; ci < std::size(kRepeatCases); ++ci) {
        const RepeatCase& rc = kRepeatCases[ci];
        CountsRun run(rc.c);
        std::vector<unsigned char> frame = CountsFrame(*Pdu(rc.c));
        // Three octets of LLC header, then index 4 of the PDU, where the IS-IS header has its
        // type. 21 takes the place of the 15 of an L1 LAN hello and is none of the types for
        // hellos, LSPs and sequence PDUs (15 to 18, 20 and 24 to 27). In the records such a frame
        // moves link counter 11 and no receive counter of the port or the neighbour.
        if (rc.shape == Shape::kUnserved) frame[3 + 4] = 21;
        // Only the frame gets shorter; the lengths written inside it still speak of the 8 lost
        // octets. The outcome differs from that of the whole LSP: on the same circuit the short
        // one is recorded with link counter 13 and seq=5, the whole one with 17 and seq=0.
        if (rc.shape == Shape::kCut) frame.resize(frame.size() - 8);
        using Port = IsisPortStatsNode;
        // The receive counters of the node (the others include gauges).
        static const int kReceived[] = {
            Port::kL1HellosRx, Port::kL1PointToPointHellosRx, Port::kL1LspRx, Port::kL1CsnpRx, Port::kL1PsnpRx,
            Port::kL2HellosRx, Port::kL2PointToPointHellosRx, Port::kL2LspRx, Port::kL2CsnpRx, Port::kL2PsnpRx};
        // Set by the main thread after the last delivery; the release store and the acquire load
        // make what was counted before it visible to the reader's closing pass.
        std::atomic<bool> done{false};
        // Atomic because the reader writes it, though the main thread looks at it only after the
        // join.
        std::atomic<bool> shrank{false};
        // Belongs to the reader while it runs and to the main thread after the join, so it needs
        // no lock. It gets its full size before the thread starts and is not resized afterwards.
        std::vector<int64_t> seen(static_cast<size_t>(run.node.Count()), 0);
        std::thread reader([&] {
            bool last = false;
            while (!last) {
                // Read at the start of a pass, not at its end. A pass that finds it set begins
                // after the last delivery and so reads the final counts; with the check at the
                // end, the loop could stop on values read before the last frames were counted.
                last = done.load(std::memory_order_acquire);
                // Compares with the values of the previous pass, so it must run before they are
                // overwritten below. The counters outside kReceived are left out because a gauge
                // may rightly go down.
                for (int i : kReceived) {
                    if (run.node.GetCounter(i) < seen[static_cast<size_t>(i)]) shrank = true;
                }
                for (int i = 0; i < run.node.Count(); ++i) seen[static_cast<size_t>(i)] = run.node.GetCounter(i);
                std::this_thread::yield();
            }
        });
        std::vector<std::string> got;
        // Forty deliveries but three records. Timers fire inside Snapshot, not when the clock is
        // advanced: the last record of the LAN L1 rows shows interface counter 0=2, the two hellos
        // of the earlier snapshots. One more Snapshot call here would change the records after it.
        for (int i = 1; i <= kRepeats; ++i) {
            (*run.clock).Advance(1000);
            run.Deliver(frame);
            if (i == 1 || i == 3 || i == kRepeats) got.push_back(run.Snapshot());
        }
        // Comes after the last Snapshot, whose timers may still send and count frames, so that the
        // reader's closing pass includes those too.
        done.store(true, std::memory_order_release);
        // Joined before the checks, since an ASSERT that fails leaves the function and the
        // destruction of a joinable thread ends the program. From here on seen can be read without
        // synchronisation.
        reader.join();
        EXPECT_FALSE(shrank.load()) << rc.c.name;
        // Takes in all the counters of the node, gauges too: nothing runs the circuit any more, so
        // what the reader saw last must be what stands there now.
        for (int i = 0; i < run.node.Count(); ++i) {
            EXPECT_EQ(run.node.GetCounter(i), seen[static_cast<size_t>(i)]) << rc.c.name << ", port " << i;
        }
        // The thread checks above run in print mode as well; only the comparison with the goldens
        // is skipped.
        if (print) {
            std::printf("    // %s\n    {", rc.c.name);
            for (const std::string& g : got) std::printf("\n     \"%s\",", g.c_str());
            std::printf("},\n");
            continue;
        }
        // Guards the index in the loop below against a golden row with too few records. Being an
        // ASSERT, it also ends the test for the rows that follow.
        ASSERT_EQ(kRepeatGolden[ci].size(), got.size()) << rc.c.name;
        for (size_t g = 0; g < got.size(); ++g) EXPECT_EQ(kRepeatGolden[ci][g], got[g]) << rc.c.name << ", " << g;
    }
}

// Taken from the receive path as it stood before its counters were kept
// without locks.
// clang-format off
const std::vector<std::vector<const char*>> kRepeatGolden = {
    // LAN L1: L1 hello
    {
     "links: 7=1 12=1 if: 5=1 6=1 16=1 port: 1=1 15=1 28=1 nbrs: 02 00 00 00 71 01 state=1 exp=531000 node: 1=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:ae0680ff6cc592a0 72:735028d98eda2599",
     "links: 4=1 7=3 12=3 if: 0=1 2=1 5=1 6=1 16=3 port: 1=1 9=1 11=1 15=1 28=3 nbrs: 02 00 00 00 71 01 state=1 exp=533000 node: 1=3 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=28247 octets=0 sent: 44:ae0680ff6cc592a0",
     "links: 4=1 7=40 12=40 if: 0=2 2=1 5=1 6=1 16=40 port: 1=1 9=2 11=1 15=1 28=40 nbrs: 02 00 00 00 71 01 state=1 exp=570000 node: 1=40 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=28247 octets=0 sent: 44:ae0680ff6cc592a0",},
    // LAN L1: L1 LSP
    {
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=3 17=3 if: 0=1 5=1 6=1 17=3 port: 1=1 9=1 15=1 29=3 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=3 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=40 17=40 if: 0=2 5=1 6=1 17=40 port: 1=1 9=2 15=1 29=40 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=40 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",},
    // LAN L1: L1 LSP, HMAC-MD5
    {
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: 8=3 17=3 if: 0=1 5=1 6=1 17=3 port: 1=1 9=1 15=1 29=3 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=3 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",
     "links: 8=40 17=40 if: 0=2 5=1 6=1 17=40 port: 1=1 9=2 15=1 29=40 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=40 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 57:624e37006ccbc374",},
    // LAN L1: L1 CSNP
    {
     "links: 9=1 18=1 if: 5=1 6=1 18=1 port: 1=1 15=1 30=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 9=3 18=3 if: 0=1 5=1 6=1 18=3 port: 1=1 9=1 15=1 30=3 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=3 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 9=40 18=40 if: 0=2 5=1 6=1 18=40 port: 1=1 9=2 15=1 30=40 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 3=40 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",},
    // LAN L2: L2 PSNP
    {
     "links: 10=1 19=1 if: 13=1 14=1 24=1 port: 4=1 26=1 39=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 10=3 19=3 if: 8=1 13=1 14=1 24=3 port: 4=1 20=1 26=1 39=3 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=3 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",
     "links: 10=40 19=40 if: 8=2 13=1 14=1 24=40 port: 4=1 20=2 26=1 39=40 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 4=40 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:a36d409dfd3aa709",},
    // P2P L1: point-to-point hello
    {
     "links: 7=1 12=1 if: 5=1 7=1 20=1 port: 1=1 2=1 16=1 32=1 nbrs: 02 00 00 00 71 01 state=2 exp=531000 node: 17=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 29:33d3375e46d6841e 72:57c79d6778dc6e57",
     "links: 4=1 7=3 12=3 if: 1=1 2=1 5=1 7=1 20=3 port: 1=1 2=1 10=1 11=1 16=1 32=3 nbrs: 02 00 00 00 71 01 state=2 exp=533000 node: 17=3 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=21618 octets=0 sent: 29:33d3375e46d6841e",
     "links: 4=1 7=40 12=40 if: 1=2 2=1 5=1 7=1 20=40 port: 1=1 2=1 10=2 11=1 16=1 32=40 nbrs: 02 00 00 00 71 01 state=2 exp=570000 node: 17=40 lsps: 19 21 68 00 71 01 00 00 seq=1 cks=21618 octets=0 sent: 29:33d3375e46d6841e 72:2b5277d35a4cad84",},
    // LAN L1: unserved PDU type
    {
     "links: 11=1 if: 5=1 6=1 port: 1=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 11=3 if: 0=1 5=1 6=1 port: 1=1 9=1 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 11=40 if: 0=2 5=1 6=1 port: 1=1 9=2 15=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",},
    // LAN L1: L1 LSP cut short
    {
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=5809 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=3 13=3 if: 0=1 5=1 6=1 17=3 port: 1=1 9=1 15=1 29=3 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=3 lsps: 19 21 68 00 71 01 00 00 seq=6 cks=3254 octets=0 sent: 38:72f9ace5e5d40c89 52:5c4e1dad07c49f5e",
     "links: 4=1 8=40 13=40 if: 0=2 2=1 5=1 6=1 17=40 port: 1=1 9=2 11=1 15=1 29=40 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=40 lsps: 19 21 68 00 71 01 00 00 seq=6 cks=3254 octets=0 sent: 38:72f9ace5e5d40c89 52:929b5b42cc3febeb",},
};
// clang-format on

// A level-1 LSP whose area CLVs hold the octets given (one CLV per entry),
// each taken by a level-1 LAN circuit of no area and of area 49.0001:
// whole values that match or not, and values an address of which is empty or runs past the
// value's end. What the circuit then holds is written down.
struct AreaCase {
    const char* name;
    // One entry per area CLV, written as the raw octets of its value: a length octet and then the
    // address, repeated. {3, 0x49, 0x00, 0x01} is the address 49.0001. Raw octets allow values
    // whose lengths do not add up, such as a 5 with three octets behind it.
    std::vector<std::vector<unsigned char>> values;
};
// Matched by position with kAreaGolden. The records hold results one might not expect: with the
// area set, the matching address is accepted behind another one in the same CLV but not in a
// second CLV, and a value holding an address of no octets or one past its end is accepted even by
// the circuit of no area, while an empty value is accepted by neither circuit.
const AreaCase kAreaCases[] = {
    {"its area", {{3, 0x49, 0x00, 0x01}}},
    {"another area", {{3, 0x49, 0x00, 0x02}}},
    {"another, then its area", {{3, 0x49, 0x00, 0x02, 3, 0x49, 0x00, 0x01}}},
    {"its area in a second CLV", {{3, 0x49, 0x00, 0x02}, {3, 0x49, 0x00, 0x01}}},
    {"an address of no octets", {{0}}},
    {"its area, then an address of no octets", {{3, 0x49, 0x00, 0x01, 0}}},
    {"an address past the value's end", {{5, 0x49, 0x00, 0x01}}},
    {"an empty value", {{}}},
    {"a bad CLV, then its area", {{0}, {3, 0x49, 0x00, 0x01}}},
    {"a one-octet area", {{1, 0x49}}},
};

extern const std::vector<std::pair<const char*, const char*>> kAreaGolden;

// Sends one LSP per area case to two circuits that differ only in whether the router has area
// 49.0001, and writes down one record for each. Comparing the pair shows whether the match or the
// form of the CLV decided.
TEST(IsisReceiveCountsGolden, AnLspsAreaClvsDecideItsAcceptanceAsTheyAlwaysDid)
{
    const bool print = std::getenv("PROTOEMU_PRINT_GOLDEN") != nullptr;
    ASSERT_TRUE(print || kAreaGolden.size() == std::size(kAreaCases));
    // Serves only to set up the circuit: a plain L1 LAN without authentication. The LSP itself is
    // built in the loop, since Pdu would put in the one fixed area CLV.
    const Case level1Lsp{"LAN L1: L1 LSP", false, 1, Kind::kLsp, 1, Auth::kNone};
    for (size_t ci = 0; ci < std::size(kAreaCases); ++ci) {
        std::string got[2];
        // Both the switch for the router's area and the index of the record: 0 is the circuit of
        // no area, 1 the one in 49.0001. Each gets a new CountsRun, so an LSP stored in the first
        // does not influence the second.
        for (int inArea = 0; inArea < 2; ++inArea) {
            CountsRun run(level1Lsp, inArea != 0);
            // Has the same id, sequence number and lifetime as the LSP of Pdu, so acceptance shows
            // as seq=5 here too.
            EISISLinkStateL1 lsp;
            lsp.SetLspId(EIsisLspId(kNeighbourSystem, 0, 0));
            lsp.SetSequenceNumber(5);
            lsp.SetChecksum(1);
            lsp.SetRemainingLifetime(1200);
            lsp.SetMaxAreaAddresses(3);
            for (const std::vector<unsigned char>& value : kAreaCases[ci].values) {
                // The unknown-CLV class takes a type and a value as they are, where
                // EISISClvAreaAddresses is filled address by address. That lets a malformed value
                // reach the receive path unchanged.
                auto clv = std::make_unique<EISISClvUnknown>();
                // Type 1 is the area addresses CLV of IS-IS, so the receiver treats these octets
                // as areas although the sender's object is of the unknown kind.
                clv->typeByte = 1;
                // For the empty case the value stays as constructed, and the CLV goes out with no
                // octets; data() of an empty vector may be null and is not passed on.
                if (!value.empty()) clv->value = EmProto_EBlob(value.data(), static_cast<unsigned>(value.size()));
                lsp.AddClv(ShareClv(std::move(clv)));
            }
            // The route stands behind the area CLVs, so a receiver has to get past a malformed one
            // before reaching it.
            auto routes = std::make_unique<EISISClvIpIRI>();
            EmProto_EIPAddress address;
            address.FromString("10.72.0.0");
            routes->AddAddress(address, 24, 10, 0, 0);
            lsp.AddClv(ShareClv(std::move(routes)));
            (*run.clock).Advance(1000);
            // Delivered once, so a record shows the state right after the first receipt; the
            // renewal of the circuit's own LSP seen in the second records of the main table does
            // not come up here.
            run.Deliver(CountsFrame(lsp));
            got[inArea] = run.Snapshot();
        }
        // Prints the pair in the same form as the first test, the circuit of no area before the
        // one in the area, which is the order of first and second in kAreaGolden.
        if (print) {
            std::printf("    // %s\n    {\"%s\",\n     \"%s\"},\n", kAreaCases[ci].name, got[0].c_str(),
                        got[1].c_str());
            continue;
        }
        // The two halves are checked apart, so a failure says which of the circuits changed its
        // mind about the LSP.
        EXPECT_EQ(kAreaGolden[ci].first, got[0]) << kAreaCases[ci].name << ", no area";
        EXPECT_EQ(kAreaGolden[ci].second, got[1]) << kAreaCases[ci].name << ", area 49.0001";
    }
}

// Taken from the receive path as it stood before an LSP's area CLV was
// read in place.
// clang-format off
const std::vector<std::pair<const char*, const char*>> kAreaGolden = {
    // its area
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // another area
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d"},
    // another, then its area
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // its area in a second CLV
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d"},
    // an address of no octets
    {"links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=5809 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // its area, then an address of no octets
    {"links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=5809 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // an address past the value's end
    {"links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=5809 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // an empty value
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d"},
    // a bad CLV, then its area
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 13=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=5 cks=33777 octets=0 sent: 44:2aa2d0c134640f5d"},
    // a one-octet area
    {"links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 38:72f9ace5e5d40c89",
     "links: 8=1 17=1 if: 5=1 6=1 17=1 port: 1=1 15=1 29=1 nbrs: 02 00 00 00 71 01 state=1 exp=0 node: 2=1 lsps: 19 21 68 00 71 01 00 00 seq=0 cks=0 octets=0 sent: 44:2aa2d0c134640f5d"},
};
// clang-format on

}  // namespace isisreceivecounts_test
