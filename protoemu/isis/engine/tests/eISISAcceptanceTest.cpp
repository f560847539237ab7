// The acceptance checks of received PDUs, table by table: adjacency, level
// (with and without a twin), maximum area addresses, clear-text passwords,
// instance identifiers, area addresses (TRILL's 00, auto-adjust), network
// type and supported protocols; and what the receivers count of each
// outcome.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "isisEngineTestSupport.h"

namespace {

using namespace isisengine_test;

// The tested router is 19 21 68 00 20 01 and the peer 19 21 68 00 20 99. An EIsisRouterId takes
// the first four bytes as one number and the last two as another, so the peer's id and MAC appear
// in the expected trace texts as six separate bytes.
const std::vector<unsigned char> kAcceptSystemId = {0x19, 0x21, 0x68, 0x00, 0x20, 0x01};
const EIsisRouterId kPeerMac(0x02000000, 0x0099);
const EIsisRouterId kPeerSystem(0x19216800, 0x2099);

EmProto_EBlob Area(std::initializer_list<unsigned char> bytes) { return EmProto_EBlob(std::data(bytes), bytes.size()); }

// Keeps the areas in the order given. The order matters to the callers: auto-adjust takes the
// first area of the CLV, and the mismatch reason names them in this order.
EISISClvPtr AreasClv(std::initializer_list<EmProto_EBlob> areas)
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    for (const EmProto_EBlob& a : areas) clv->AddAreaAddress(a);
    return ShareClv(std::move(clv));
}

// The type is written straight into the CLV, so a case can send the right bytes under the wrong
// type. The value holds the characters without a terminating zero. An empty password still yields
// a CLV, with an empty value, which is a different input from a PDU without the CLV.
EISISClvPtr AuthClv(const std::string& password, uint8_t type = EISISClvAuInformation::kClearText)
{
    auto clv = std::make_unique<EISISClvAuInformation>();
    clv->valueType = type;
    clv->value.Assign(password.data(), static_cast<unsigned>(password.size()));
    return ShareClv(std::move(clv));
}

EISISClvPtr InstanceClv(uint16_t iid, std::initializer_list<uint16_t> itids)
{
    auto clv = std::make_unique<EISISClvInstanceIdentifier>();
    clv->SetIID(iid);
    for (uint16_t t : itids) clv->AddITID(t);
    return ShareClv(std::move(clv));
}

// An empty list yields a CLV that is present and names no protocol. A hello with that CLV is
// refused, while the same hello without it passes.
EISISClvPtr ProtocolsClv(std::initializer_list<uint8_t> nlpids)
{
    auto clv = std::make_unique<EISISClvProtocolSupported>();
    for (uint8_t n : nlpids) clv->AddProtocol(n);
    return ShareClv(std::move(clv));
}

// A PDU as if it came from the peer that AddPeer registers, with the same system id and MAC. The
// default of 3 maximum areas agrees with Router(), so a test that passes another value does so to
// provoke or to detect that check.
template <class Pdu>
std::unique_ptr<Pdu> Received(uint8_t maxAreas = 3)
{
    auto pdu = std::make_unique<Pdu>();
    pdu->SetSourceMACAddress(kPeerMac);
    pdu->SetMaxAreaAddresses(maxAreas);
    // The branch has to be decided at compile time: an LSP type takes no part in it and gets the
    // peer's identity through its LSP id below. In a template the branch not taken is not
    // instantiated, so a PDU class needs just the setter of its own kind.
    if constexpr (std::is_base_of_v<EISISBaseHello, Pdu> || std::is_base_of_v<EISISBasePartialSequence, Pdu>) {
        pdu->SetSourceId(kPeerSystem);
    }
    if constexpr (std::is_base_of_v<EISISBaseLinkState, Pdu>) {
        pdu->SetLspId(EIsisLspId(kPeerSystem, 0, 0));
    }
    return pdu;
}

struct Acceptance : testing::Test {
    // Declared before the lab, so the manual time is in force while the lab is built and still in
    // force while it is torn down. Swapping the two members would change that.
    EmProto_Clock::ScopedManualClock clock{900000};
    EngineLab lab;

    // The usual router: one area, 49 00 01, and 3 maximum areas. The tests call it before
    // lab.Make, and the engine's area list starts from the area set here: after one adopted area
    // it counts 2.
    EISISRouter& Router()
    {
        EISISRouter& r = lab.port.AddRouter(kAcceptSystemId);
        r.GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
        r.SetMaxAreaAddresses(3);
        return r;
    }
    // An adjacency that is already up under the ids Received puts into its PDUs. Without it an SNP
    // check ends at the missing adjacency and the later checks are not reached. The neighbour is
    // handed to the engine and not deleted here.
    void AddPeer(EISISStateMachine& e)
    {
        auto* n = new UpNeighbour(&e);
        n->SetNeighbor(kPeerSystem, kPeerMac, 30, 64);
        e.AddNeighbour(n);
    }
};

TEST_F(Acceptance, SnpsNeedAnAdjacencyBeforeAnyOtherCheck)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    // 7 maximum areas would not match the router's 3 either. If the checks went on after the
    // missing adjacency, a second reason would appear, so exactly one reason shows that they stop.
    auto psnp = Received<EISISPartialSequenceL1>(7);
    EISISStateMachine::Acceptance out;
    e.CheckPsnpAcceptance(*psnp, out);
    EXPECT_TRUE(out.reject);
    ASSERT_EQ(1u, out.reasons.size()) << "no later check runs";
    EXPECT_EQ("\tNo Adjacency to 19 21 68 00 20 99  via interface 02 00 00 00 00 99 \n", out.reasons[0]);

    // Set on the engine itself, after it was made. On a point-to-point circuit the reason drops
    // the interface MAC and names just the system.
    e.networkType = EISISStateMachine::kNetworkPointToPoint;
    EISISStateMachine::Acceptance p2p;
    e.CheckPsnpAcceptance(*psnp, p2p);
    ASSERT_EQ(1u, p2p.reasons.size());
    EXPECT_EQ("\tNo Adjacency to 19 21 68 00 20 99 \n", p2p.reasons[0]);

    // Counted as received and rejected by the receiver.
    e.ReceivePsnp(*psnp, false);
    // Both counters stand at 1 although the PSNP was judged three times by now: the two direct
    // checks count nothing, the receiver does. A rejected PSNP counts as received too.
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkPsnpsRejected));
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkPsnpsReceived));
    EXPECT_EQ(1, lab.trace.Count(" Rejected PSNP(L1) From 19 21 68 00 20 99 \n"));
}

TEST_F(Acceptance, LevelAndMaximumAreas)
{
    struct Case {
        int engineLevel;
        bool twin;
        uint32_t pduType;  // 26 L1 PSNP, 27 L2 PSNP
        uint8_t received;
        int32_t configured;
        bool reject;
        bool ignore;
        const char* reason;
    };
    // Zero stands for 3 maximum areas on either side, so 0 against 3 and 3 against 0 both pass,
    // while 2 against 3 fails. At level 2 the same 2 against 3 passes, as the value is not
    // compared there. A PDU of the other level is a mismatch for an engine on its own, but is
    // silently ignored where a twin serves that level.
    const Case cases[] = {
        {1, false, 26, 3, 3, false, false, nullptr},
        {1, false, 26, 0, 3, false, false, nullptr},
        {1, false, 26, 3, 0, false, false, nullptr},
        {1, false, 26, 2, 3, true, false, "\tMaximum Areas Mismatch: received 2 instead of 3\n"},
        {2, false, 27, 2, 3, false, false, nullptr},
        {1, false, 27, 3, 3, true, false, "\tLevel Mismatch: received level 2 instead of 1\n"},
        {1, true, 27, 3, 3, false, true, nullptr},
        {2, true, 26, 3, 3, false, true, nullptr},
    };
    for (const Case& c : cases) {
        // A lab per case, because the counter read at the end of the loop must start from zero and
        // a twin or setting of one row must not reach the next.
        EngineLab fresh;
        fresh.port.AddRouter(kAcceptSystemId).SetMaxAreaAddresses(c.configured);
        EISISStateMachine& e = fresh.Make(c.engineLevel);
        // 3 minus the level is the other level: 1 gives 2, and 2 gives 1. The twin's component id
        // alone marks the engine as having one; no second engine is made.
        if (c.twin) e.twinComponentId = std::make_unique<EmProto_EComponentId>(IsisPort::LsdbPath(1, 3 - c.engineLevel));
        AddPeer(e);
        // Held by the common base because the two levels are separate classes. The check accepts
        // the base, but the receiver needs the sequence PDU type, hence the cast further down.
        std::unique_ptr<EISISMessage> psnp;
        if (c.pduType == 26) {
            psnp = Received<EISISPartialSequenceL1>(c.received);
        } else {
            psnp = Received<EISISPartialSequenceL2>(c.received);
        }
        EISISStateMachine::Acceptance out;
        e.CheckPsnpAcceptance(*psnp, out);
        EXPECT_EQ(c.reject, out.reject) << c.engineLevel << " " << c.pduType << " " << int(c.received);
        EXPECT_EQ(c.ignore, out.ignore) << c.engineLevel << " " << c.pduType;
        if (c.reason != nullptr) {
            ASSERT_EQ(1u, out.reasons.size());
            EXPECT_EQ(c.reason, out.reasons[0]);
        }
        // An ignored PDU is neither traced nor counted.
        auto* snp = dynamic_cast<EISISBasePartialSequence*>(psnp.get());
        e.ReceivePsnp(*snp, false);
        const int counted = fresh.Link(EISISStateMachine::kLinkPsnpsReceived);
        // Refused and ignored differ here: the level mismatch without a twin still counts 1 as
        // received, the same PDU with a twin counts 0.
        EXPECT_EQ(c.ignore ? 0 : 1, counted);
    }
}

TEST_F(Acceptance, PointToPointHelloCircuitType3FitsBothLevels)
{
    for (int level : {1, 2}) {
        EngineLab fresh;
        fresh.port.AddRouter(kAcceptSystemId).GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
        // The network type is set on the interface before the engine is made, so the engine starts
        // as a point-to-point one.
        fresh.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        EISISStateMachine& e = fresh.Make(level);
        auto hello = Received<EISISHelloPP>();
        // The circuit type is a bit set, 1 for level 1 and 2 for level 2, so 3 holds both bits and
        // fits either engine. Type 2 lacks the bit of level 1, which is why the second check
        // expects a refusal at level 1 and none at level 2.
        hello->SetCircuitType(3);
        hello->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
        EISISStateMachine::Acceptance out;
        e.CheckHelloAcceptance(*hello, out);
        EXPECT_FALSE(out.reject) << level;
        hello->SetCircuitType(2);
        // A new result object, so that the second verdict owes nothing to the first check. The
        // hello is the same one with its circuit type changed in place.
        EISISStateMachine::Acceptance two;
        e.CheckHelloAcceptance(*hello, two);
        EXPECT_EQ(level == 1, two.reject) << "circuit type 2 does not fit level 1";
    }
}

TEST_F(Acceptance, ClearTextPasswords)
{
    struct Case {
        std::vector<std::string> accepted;
        std::string configured;
        const char* received;  // null: no authentication CLV
        uint8_t type;
        bool reject;
    };
    // With no accepted list, an empty configured password admits any clear-text value, yet a
    // missing CLV is still refused. With a list, the configured password counts beside the listed
    // ones: "secret" passes next to "one" and "two". An empty configured password then admits just
    // an empty value, so "" passes and "three" does not. The right bytes under the HMAC-MD5 type
    // are refused.
    const Case cases[] = {
        {{}, "secret", "secret", EISISClvAuInformation::kClearText, false},
        {{}, "secret", "other", EISISClvAuInformation::kClearText, true},
        {{}, "secret", nullptr, EISISClvAuInformation::kClearText, true},
        {{}, "secret", "secret", EISISClvAuInformation::kHmacMd5, true},
        {{}, "", "anything", EISISClvAuInformation::kClearText, false},
        {{}, "", nullptr, EISISClvAuInformation::kClearText, true},
        {{"one", "two"}, "secret", "two", EISISClvAuInformation::kClearText, false},
        {{"one", "two"}, "secret", "secret", EISISClvAuInformation::kClearText, false},
        {{"one", "two"}, "", "", EISISClvAuInformation::kClearText, false},
        {{"one", "two"}, "", "three", EISISClvAuInformation::kClearText, true},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        fresh.port.AddRouter(kAcceptSystemId).GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
        EISISInterface& iface = fresh.port.Interface(1);
        iface.SetAuthType(EISISInterface::kAuthPassword);
        iface.SetAuthKey(c.configured);
        iface.SetAcceptedPasswords(c.accepted);
        EISISStateMachine& e = fresh.Make(1);
        auto hello = Received<EISISHelloL1>();
        hello->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
        // Null leaves the CLV out altogether, whereas an empty string adds one with an empty
        // value; the table expects different outcomes for the two.
        if (c.received != nullptr) hello->AddClv(AuthClv(c.received, c.type));
        EISISStateMachine::Acceptance out;
        e.CheckHelloAcceptance(*hello, out);
        EXPECT_EQ(c.reject, out.reject) << c.configured << " / " << (c.received ? c.received : "(none)");
        if (c.reject) {
            ASSERT_FALSE(out.reasons.empty());
            EXPECT_EQ("\t Password mismatch error in packet received from 19 21 68 00 20 99 \n", out.reasons.back());
        }
    }
    // Without a clear-text circuit password no CLV is looked at.
    EngineLab open;
    open.port.AddRouter(kAcceptSystemId).GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
    EISISStateMachine& e = open.Make(1);
    auto hello = Received<EISISHelloL1>();
    hello->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
    hello->AddClv(AuthClv("whatever"));
    EISISStateMachine::Acceptance out;
    e.CheckHelloAcceptance(*hello, out);
    EXPECT_FALSE(out.reject);
}

TEST_F(Acceptance, InstanceIdentifiers)
{
    using Entry = EISISRouter::InstanceEntry;
    struct Case {
        std::vector<Entry> instances;
        uint16_t iid;
        std::vector<uint16_t> itids;
        bool hello;
        bool reject;
    };
    // The first member of an entry tells whether it takes part: a disabled entry with fitting
    // numbers is passed over, and a later enabled one can still match. IID 0 passes in a hello
    // without ITIDs, but not with ITID 5 and not in a PSNP. For IID 7 with {20, 21}, ITID 21 fits
    // and 22 does not. With no entries nothing matches, so the PDU is refused.
    const Case cases[] = {
        {{}, 0, {}, true, true},
        {{{true, 0, {}}}, 0, {}, true, false},
        {{{true, 0, {}}}, 0, {5}, true, true},
        {{{true, 0, {}}}, 0, {}, false, true},
        {{{true, 7, {20, 21}}}, 7, {21}, false, false},
        {{{true, 7, {20, 21}}}, 7, {22}, false, true},
        {{{false, 7, {21}}, {true, 7, {21}}}, 7, {21}, false, false},
        {{{false, 7, {21}}}, 7, {21}, false, true},
        {{{true, 8, {21}}}, 7, {21}, true, true},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kAcceptSystemId);
        r.GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
        r.SetMultiInstance(true);
        r.SetInstances(c.instances);
        EISISStateMachine& e = fresh.Make(1);
        AddPeer(e);
        std::unique_ptr<EISISMessage> pdu;
        if (c.hello) {
            pdu = Received<EISISHelloL1>();
        } else {
            pdu = Received<EISISPartialSequenceL1>();
        }
        auto clv = std::make_unique<EISISClvInstanceIdentifier>();
        clv->SetIID(c.iid);
        for (uint16_t t : c.itids) clv->AddITID(t);
        pdu->AddClv(ShareClv(std::move(clv)));
        EISISStateMachine::Acceptance out;
        // This check is called by itself, so the hellos need no area CLV and nothing but the
        // instance CLV can decide the result.
        e.CheckInstanceIdentifier(*pdu, out);
        EXPECT_EQ(c.reject, out.reject) << c.iid << " entries " << c.instances.size();
        EXPECT_EQ(c.reject, out.ignore) << "a failure refuses and ignores";
        // The refusal leaves no text behind, unlike the area, level and password checks. A caller
        // cannot tell this failure by looking for a reason.
        EXPECT_TRUE(out.reasons.empty());
    }
    // Without the router's switch the CLV is not looked at.
    EngineLab off;
    off.port.AddRouter(kAcceptSystemId);
    EISISStateMachine& e = off.Make(1);
    auto hello = Received<EISISHelloL1>();
    // IID 0 with an ITID, on a router without instance entries, would be refused twice over with
    // the switch on, as the first and third rows show. Passing here therefore depends on the
    // switch alone.
    hello->AddClv(InstanceClv(0, {9}));
    EISISStateMachine::Acceptance out;
    e.CheckInstanceIdentifier(*hello, out);
    EXPECT_FALSE(out.reject);
}

TEST_F(Acceptance, TrillRunsOneAreaNamed00)
{
    struct Case {
        std::vector<EmProto_EBlob> areas;
        uint8_t maxAreas;
        int32_t configured;
        bool reject;
        const char* reason;
    };
    // The third row agrees with its configuration, 3 on both sides, and is still refused, because
    // TRILL requires 1. In the fourth the configured 1 differs from the received 3, and the
    // ordinary mismatch is the first reason. The test reads the first entry, so further reasons
    // may follow it.
    const Case cases[] = {
        {{Area({0x00})}, 1, 1, false, nullptr},
        {{Area({0x49, 0x00, 0x02})}, 1, 1, true, "\tArea Mismatch: none of my areas match any of {49 00 02 }\n"},
        {{Area({0x00})}, 3, 3, true, "\tMaximum Area Addresses: received 3 instead of 1\n"},
        {{Area({0x00})}, 3, 1, true, "\tMaximum Areas Mismatch: received 3 instead of 1\n"},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        fresh.port.Server().SetEmulationMode(EISISServer::kModeTrill);
        EISISRouter& r = fresh.port.AddRouter(kAcceptSystemId);
        r.GetAreaAddressList().Add(Area({0x00}));
        r.SetMaxAreaAddresses(c.configured);
        // With auto-adjust a receiver may take over a foreign area; off, the 49 00 02 of the
        // second row has to end as a mismatch.
        fresh.port.Interface(1).SetAutoAdjustArea(false);
        EISISStateMachine& e = fresh.Make(1);
        auto hello = Received<EISISHelloL1>(c.maxAreas);
        auto clv = std::make_unique<EISISClvAreaAddresses>();
        for (const EmProto_EBlob& a : c.areas) clv->AddAreaAddress(a);
        hello->AddClv(ShareClv(std::move(clv)));
        EISISStateMachine::Acceptance out;
        e.CheckHelloAcceptance(*hello, out);
        EXPECT_EQ(c.reject, out.reject);
        if (c.reason != nullptr) {
            ASSERT_FALSE(out.reasons.empty());
            EXPECT_EQ(c.reason, out.reasons[0]);
        }
    }
    // A matching area that is not 00.
    EngineLab other;
    other.port.Server().SetEmulationMode(EISISServer::kModeTrill);
    EISISRouter& r = other.port.AddRouter(kAcceptSystemId);
    // The router's own area is the same as the received one, so a plain area mismatch is ruled out
    // and the refusal comes from the 00 rule.
    r.GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
    r.SetMaxAreaAddresses(1);
    EISISStateMachine& e = other.Make(1);
    EISISStateMachine::Acceptance out;
    // The CLV is a temporary that lives until the end of this statement. The bare pointer from
    // Get() is good for the call and must not be kept beyond it.
    e.CheckAreaAddresses(dynamic_cast<const EISISClvAreaAddresses*>(AreasClv({Area({0x49, 0x00, 0x01})}).Get()), out);
    ASSERT_TRUE(out.reject);
    EXPECT_EQ("\tNot single Area address(00): Received is 49 00 01 \n", out.reasons.back());
}

TEST_F(Acceptance, ALanCircuitKeepsAtMostItsNeighbourLimitAndCountsTheRefused)
{
    // Hellos of `systems` distinct systems on one LAN circuit under a limit.
    struct Case {
        const char* name;
        size_t limit;  // 0: the default
        uint16_t systems;
        size_t kept;
    };
    // The 300 systems of the second row have to stay above the default limit. Should the default
    // rise to 300 or more, the row would no longer fill the circuit; above 300 the expected count
    // could not be reached at all.
    const Case cases[] = {
        {"a limit of 3", 3, 5, 3},
        {"the default limit", 0, 300, EISISGlobalSettings::kDefaultMaxLanNeighbours},
        {"under the limit", 8, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineLab fresh;
        // Set before the engine is made. A limit of 0 in the table leaves the setting untouched,
        // it is not passed on as a limit.
        if (c.limit != 0) fresh.handler.settings.maxLanNeighbours = c.limit;
        EISISRouter& r = fresh.port.AddRouter(kAcceptSystemId);
        r.GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
        r.SetMaxAreaAddresses(3);
        fresh.trace.SetLevel(6, true);
        EISISStateMachine& e = fresh.Make(1);
        // The system id and the MAC both vary with n, so two numbers give two distinct neighbours,
        // and the same number again gives a hello from one already known.
        const auto helloOf = [](uint16_t n) {
            auto hello = Received<EISISHelloL1>();
            hello->SetSourceId(EIsisRouterId(0x19216801, n));
            hello->SetSourceMACAddress(EIsisRouterId(0x02000001, n));
            hello->SetPriority(64);
            hello->SetHoldingTime(30);
            hello->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
            return hello;
        };
        for (uint16_t n = 1; n <= c.systems; ++n) e.ReceiveHello(*helloOf(n));
        EXPECT_EQ(c.kept, e.neighbours.size());
        // For a limit of 3 and 5 systems this is 2: the first three hellos make neighbours, the
        // fourth and fifth are refused.
        const int32_t refused = static_cast<int32_t>(c.systems - c.kept);
        EXPECT_EQ(static_cast<uint64_t>(refused), e.refusedNeighbours);
        EXPECT_EQ(refused, fresh.Link(EISISStateMachine::kLinkHellosRejected)) << "counted as refused hellos";
        // The remaining steps need a full circuit with at least one refused system.
        if (refused == 0) continue;
        EXPECT_EQ(refused, fresh.trace.Count("\tNeighbour limit of " + std::to_string(c.kept) +
                                             " reached on this circuit\n"));
        // A known neighbour is still heard; once one goes, a new one comes.
        e.ReceiveHello(*helloOf(1));
        EXPECT_EQ(static_cast<uint64_t>(refused), e.refusedNeighbours);
        // Frees one place. The last system of the row, refused before, is then admitted: the count
        // is back at the limit and the number of refusals does not move.
        ASSERT_TRUE(e.RemoveNeighbour(e.neighbours.back().get()));
        e.ReceiveHello(*helloOf(c.systems));
        EXPECT_EQ(c.kept, e.neighbours.size());
        EXPECT_EQ(static_cast<uint64_t>(refused), e.refusedNeighbours);
    }
}

TEST_F(Acceptance, AutoAdjustAddsTheNeighboursFirstArea)
{
    Router();
    lab.port.Interface(1).SetAutoAdjustArea(true);
    EISISStateMachine& e = lab.Make(1);
    auto hello = Received<EISISHelloL1>();
    // Neither area is the router's 49 00 01, so the first check fails on areas. The second one, 49
    // 00 03, is there to show that adoption stops after the first: 1 own area plus 1 adopted makes
    // 2.
    hello->AddClv(AreasClv({Area({0x49, 0x00, 0x02}), Area({0x49, 0x00, 0x03})}));
    // Cleared beforehand, so that finding it set afterwards proves that the adopted area made the
    // engine's own hello out of date.
    e.helloStale = false;
    e.ReceiveHello(*hello);
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkHellosProcessed)) << "level 1 checks again and now matches";
    EXPECT_EQ(2u, e.areaAddresses.Count());
    EXPECT_TRUE(e.areaAddresses.Contains(Area({0x49, 0x00, 0x02})));
    EXPECT_FALSE(e.areaAddresses.Contains(Area({0x49, 0x00, 0x03})));
    EXPECT_TRUE(e.helloStale);
    EXPECT_EQ(1, lab.trace.Count(" Auto-adjust: Add area 49 00 02 \n"));
    EXPECT_EQ(1, lab.trace.Count(" Accepted Hello(L1) From 19 21 68 00 20 99 \n"));

    // Without the option a foreign area refuses the hello, its areas named.
    EngineLab strict;
    strict.port.AddRouter(kAcceptSystemId).GetAreaAddressList().Add(Area({0x49, 0x00, 0x01}));
    // The same hello goes to an engine without the option. It must be refused there, and the
    // reason lists both areas, not just the one auto-adjust would have taken.
    strict.port.Interface(1).SetAutoAdjustArea(false);
    EISISStateMachine& s = strict.Make(1);
    s.ReceiveHello(*hello);
    EXPECT_EQ(1, strict.Link(EISISStateMachine::kLinkHellosRejected));
    EXPECT_EQ(1, strict.Link(EISISStateMachine::kLinkHellosReceived));
    EXPECT_EQ(1, strict.trace.Count("\tArea Mismatch: none of my areas match any of {49 00 02 , 49 00 03 }\n"));
}

TEST_F(Acceptance, HelloNetworkTypeAndProtocols)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    // The engine is captured by reference, so changes made to it between the calls count for the
    // next one. A failing ASSERT leaves just this lambda, and the test carries on with the next
    // hello. The last reason is compared, so earlier ones do not matter.
    const auto expectHello = [&](EISISBaseHello& hello, bool reject, bool ignore, const char* reason) {
        EISISStateMachine::Acceptance out;
        e.CheckHelloAcceptance(hello, out);
        EXPECT_EQ(reject, out.reject) << (reason ? reason : "");
        EXPECT_EQ(ignore, out.ignore);
        if (reason != nullptr) {
            ASSERT_FALSE(out.reasons.empty());
            EXPECT_EQ(reason, out.reasons.back());
        }
    };
    auto p2p = Received<EISISHelloPP>();
    p2p->SetCircuitType(1);
    expectHello(*p2p, true, false, "\t Point to Point Hello PDU received on broadcast network\n");

    auto lan = Received<EISISHelloL1>();
    lan->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
    expectHello(*lan, false, false, nullptr);
    // Added to the hello that has just passed, so the empty protocol list is the sole difference
    // and must be the cause of the refusal.
    lan->AddClv(ProtocolsClv({}));
    expectHello(*lan, true, false,
                "\tSupported Protocols(NLPID) did not match and AutoAdjustProtocolsSupported not checked. \n");
    auto ipv4 = Received<EISISHelloL1>();
    ipv4->AddClv(AreasClv({Area({0x49, 0x00, 0x01})}));
    ipv4->AddClv(ProtocolsClv({0x8E, 0x81}));
    expectHello(*ipv4, false, false, nullptr);

    // Switched on the living engine. The LAN hello accepted a moment ago is now of the wrong kind,
    // though nothing in it has changed.
    e.networkType = EISISStateMachine::kNetworkPointToPoint;
    expectHello(*ipv4, true, false, "\tNon Point to Point Hello PDU received \n");
    auto other = Received<EISISHelloPP>();
    other->SetCircuitType(1);
    // The sender has the known peer's system id but another MAC, ending in 55 instead of 99. With
    // the peer already up on the point-to-point circuit, such a hello is ignored, not refused.
    other->SetSourceMACAddress(EIsisRouterId(0x02000000, 0x0055));
    AddPeer(e);
    expectHello(*other, false, true, nullptr);
}

TEST_F(Acceptance, AdoptedProtocolsReplaceTheInterfacesList)
{
    Router();
    lab.port.Interface(1).SetAutoAdjustProtocols(true);
    EISISStateMachine& e = lab.Make(1);
    auto clv = std::make_unique<EISISClvProtocolSupported>();
    clv->AddProtocol(0xCC);
    clv->AddProtocol(0x8E);
    e.helloStale = false;
    // The CLV is lent by bare pointer and stays owned by the test, which passes it again below.
    // Its order is kept: cc before 8e in the trace.
    e.AdoptProtocolsSupported(clv.get());
    ASSERT_EQ(2u, e.protocolsSupported.GetCount());
    EXPECT_TRUE(e.helloStale);
    EXPECT_EQ(1, lab.trace.Count(" Auto-adjust: Set supported protocols to: cc, 8e\n"));
    e.helloStale = false;
    e.AdoptProtocolsSupported(clv.get());
    EXPECT_FALSE(e.helloStale) << "an equal list changes nothing";
    // A null CLV is valid input and empties the list, which is traced as a change of its own.
    e.AdoptProtocolsSupported(nullptr);
    EXPECT_EQ(0u, e.protocolsSupported.GetCount());
    EXPECT_EQ(1, lab.trace.Count(" Auto-adjust: Set supported protocols to: (empty)\n"));
}

TEST_F(Acceptance, LspsCheckAreasAtLevel1Only)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    AddPeer(e);
    auto lsp = Received<EISISLinkStateL1>();
    // Area 49 00 07 is foreign to the router's 49 00 01. The LSP without an area CLV further down
    // passes, so a mismatch needs areas to compare.
    lsp->AddClv(AreasClv({Area({0x49, 0x00, 0x07})}));
    // release() gives the LSP up to the counted reference. With get() the unique_ptr would delete
    // it a second time.
    e.ReceiveLsp(EmProto_ECountedRef<EISISBaseLinkState>(lsp.release()), false);
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkLspsRejected));
    EXPECT_EQ(1, lab.trace.Count(" Rejected LSP(L1) From 19 21 68 00 20 99 \n"));
    auto bare = Received<EISISLinkStateL1>();
    e.ReceiveLsp(EmProto_ECountedRef<EISISBaseLinkState>(bare.release()), false);
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkLspsProcessed)) << "an LSP without areas passes";
    // Rejected and processed LSPs both count as received: 1 + 1 = 2.
    EXPECT_EQ(2, lab.Link(EISISStateMachine::kLinkLspsReceived));
}

TEST_F(Acceptance, ReasonsOnlyWhileTracing)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    // With this trace level off the verdict is unchanged, but no text is collected. An empty list
    // of reasons therefore does not mean acceptance; callers have to look at the reject and ignore
    // flags.
    lab.trace.SetLevel(5, false);
    auto psnp = Received<EISISPartialSequenceL1>();
    EISISStateMachine::Acceptance out;
    e.CheckPsnpAcceptance(*psnp, out);
    EXPECT_TRUE(out.reject);
    EXPECT_TRUE(out.reasons.empty());
}

}  // namespace
