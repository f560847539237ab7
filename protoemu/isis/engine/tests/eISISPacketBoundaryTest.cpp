// The engine's packet boundary: frames from the packet layer become events
// of the database (offset, priority, drop policy), are decoded and counted,
// their HMAC-MD5 checked; PDUs leave toward the destination of their type
// and emulation mode; MTU probes are answered with acknowledgements of
// their length, also between two engines on the in-memory wire.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "eClock.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eISISStatistics.h"
#include "isisEngineTestSupport.h"

namespace {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

// The same six octets as EIsisRouterId(0x19216800, 0x3001), the form in which later tests compare
// this id: four octets in the first word, two in the second.
const std::vector<unsigned char> kBoundarySystemId = {0x19, 0x21, 0x68, 0x00, 0x30, 0x01};
// A MAC address held in the six-octet router id type: it prints as 02:00:00:00:00:42, which is
// what the unicast hello test expects as destination.
const EIsisRouterId kNeighbourMac(0x02000000, 0x0042);
const EIsisRouterId kNeighbourSystem(0x19216800, 0x3042);
// These three octets stand ahead of the PDU in each received frame, which is why the tests index
// frames as 3 + n and pass 3 as the decoding offset.
const unsigned char kLlcBytes[] = {0xFE, 0xFE, 0x03};

// The buffer gets its capacity from the length the PDU itself reports, then the PDU is written at
// offset 0, without LLC bytes. Anything that changes the length, such as CLVs or authentication,
// has to be set on the PDU before this call.
EmProto_EBlob Encoded(EISISMessage& pdu)
{
    EmProto_EBlob out;
    out.SetCapacity(pdu.GetPduLength(), false);
    pdu.Encode(out, 0);
    return out;
}

// The frame as the packet layer hands it over: LLC header, PDU, padding.
std::vector<unsigned char> Frame(EISISMessage& pdu, unsigned padding = 0)
{
    // The padding lies behind the PDU and is not counted in its length field, so a padded frame is
    // longer than the PDU says. The receiving code must go by the PDU length, not by the frame
    // size.
    const EmProto_EBlob bytes = Encoded(pdu);
    std::vector<unsigned char> frame(kLlcBytes, kLlcBytes + 3);
    frame.insert(frame.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
    frame.insert(frame.end(), padding, 0);
    return frame;
}

// The area is the one Engine() gives the router under test. A level-1 hello needs an area in
// common with its receiver, so the two places must change together.
EISISClvPtr Areas49()
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    const unsigned char a[] = {0x49, 0x00, 0x01};
    clv->AddAreaAddress(EmProto_EBlob(a, 3));
    return ShareClv(std::move(clv));
}

// A level-1 hello of the neighbour system, complete enough to be processed. In calls such as
// Frame(*Hello()) the temporary lives until the end of the full expression, so no dangling
// reference is left.
std::unique_ptr<EISISHelloL1> Hello()
{
    auto hello = std::make_unique<EISISHelloL1>();
    hello->SetSourceId(kNeighbourSystem);
    hello->SetHoldingTime(30);
    hello->SetMaxAreaAddresses(3);
    hello->AddClv(Areas49());
    return hello;
}

// The manual clock is declared before the lab, so time is already fixed while the lab is built and
// stays so until the lab is destroyed. Tests that need several configurations build further
// EngineLab objects of their own beside this one.
struct PacketBoundary : testing::Test {
    EmProto_Clock::ScopedManualClock clock{700000};
    EngineLab lab;

    EISISStateMachine& Engine(int level = 1, uint8_t mode = 0)
    {
        // The mode has to be on the server before the next line derives the global settings from
        // it; in the other order the engine would run with the settings of the earlier mode.
        lab.port.Server().SetEmulationMode(mode);
        lab.handler.settings = EISISGlobalSettings::FromServer(lab.port.Server());
        EISISRouter& r = lab.port.AddRouter(kBoundarySystemId);
        const unsigned char a[] = {0x49, 0x00, 0x01};
        // This is the area that Areas49() puts into the hellos, so those hellos match the router's
        // own area.
        r.GetAreaAddressList().Add(EmProto_EBlob(a, 3));
        return lab.Make(level);
    }
    // Takes a frame the whole way in: OnReceivedFrame only queues an event, and Pump() then has
    // the database handle it. When this returns, counters and traces already show the result.
    void Deliver(EISISStateMachine& e, const std::vector<unsigned char>& frame, const EIsisRouterId& from = kNeighbourMac)
    {
        unsigned char mac[6];
        from.ToBytes(mac);
        EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
        lab.lsdb->Pump();
    }
    // Registers the neighbour under both its system id and its MAC address, so that frames
    // delivered from kNeighbourMac are attributed to it. The object is handed over as a raw
    // pointer and is not freed in these tests.
    void AddNeighbour(EISISStateMachine& e)
    {
        auto* n = new EISISNeighbor(&e);
        n->SetNeighbor(kNeighbourSystem, kNeighbourMac, 30, 64);
        e.AddNeighbour(n);
    }
};

TEST_F(PacketBoundary, FramesBecomeDroppableEventsOfTheDatabase)
{
    EISISStateMachine& e = Engine();
    const std::vector<unsigned char> hello = Frame(*Hello());
    // No Pump() between the three frames, so all three events are still in the queue when their
    // kinds are read. The source address may be null on this path.
    EISISStateMachine::OnReceivedFrame(&e, hello.data(), static_cast<int32_t>(hello.size()), nullptr);
    EISISPartialSequenceL1 psnp;
    const std::vector<unsigned char> snp = Frame(psnp);
    EISISStateMachine::OnReceivedFrame(&e, snp.data(), static_cast<int32_t>(snp.size()), nullptr);
    // LLC bytes followed by two octets that are no IS-IS header. The frame is still queued, since
    // sorting into priorities comes before decoding.
    const unsigned char noHeader[] = {0xFE, 0xFE, 0x03, 0x01, 0x02};
    EISISStateMachine::OnReceivedFrame(&e, noHeader, sizeof noHeader, nullptr);
    // Hellos first (priority 0), every other frame at 2; all may be dropped.
    const auto kinds = lab.lsdb->QueuedKinds();
    // Each pair is the event's priority and its flags. The undecodable frame is the third: it gets
    // priority 2 like the PSNP, because only a recognised hello is moved ahead.
    ASSERT_EQ(3u, kinds.size());
    EXPECT_EQ(std::make_pair(0, uint16_t{EStateMachineEvent::kCanBeDropped}), kinds[0]);
    EXPECT_EQ(std::make_pair(2, uint16_t{EStateMachineEvent::kCanBeDropped}), kinds[1]);
    EXPECT_EQ(std::make_pair(2, uint16_t{EStateMachineEvent::kCanBeDropped}), kinds[2]);
    // Pump() returns the number of events it handled. The corrupt frame counts among them,
    // although handling it ends in a trace line.
    EXPECT_EQ(3u, lab.lsdb->Pump());
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkHellosProcessed)) << "the header found behind the LLC bytes";
    EXPECT_EQ(1, lab.trace.Count("Received corrupt ISIS Packet\n")) << "no discriminator: nothing to decode";

    // A stopped engine gets nothing.
    e.Stop();
    EISISStateMachine::OnReceivedFrame(&e, hello.data(), static_cast<int32_t>(hello.size()), nullptr);
    lab.lsdb->Pump();
    // Still the one hello from before Stop(); had the stopped engine accepted the second frame,
    // this would be 2.
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkHellosReceived));
}

TEST_F(PacketBoundary, UnknownTypesAndShortLengthsAreCountedOrDropped)
{
    EISISStateMachine& e = Engine();
    std::vector<unsigned char> unknown = Frame(*Hello());
    // Three LLC octets, then octet 4 of the common header, which holds the PDU type. The rest
    // stays a valid hello, so the type alone decides the outcome.
    unknown[3 + 4] = 21;
    Deliver(e, unknown);
    // The unknown type is both counted and traced with its number, so the frame got past the
    // checks that make a packet corrupt.
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkUnknownReceived));
    EXPECT_EQ(1, lab.trace.Count(" Received Unknown PDU Code 21\n"));
    std::vector<unsigned char> shortLength = Frame(*Hello());
    shortLength[3 + 17] = 0;  // the PDU length field (bytes 16 and 17 of a LAN hello)
    // High octet 0 and low octet 5 make a PDU length of 5, less than the header that carries the
    // field, so the length cannot be true.
    shortLength[3 + 18] = 5;
    Deliver(e, shortLength);
    EXPECT_EQ(1, lab.trace.Count("Received ISIS Packet with corrupted PDU Length:\n"));
    // The frame was dropped before it was counted by type: no hello was received, and the unknown
    // counter still holds the 1 from the first half of the test.
    EXPECT_EQ(0, lab.Link(EISISStateMachine::kLinkHellosReceived));
    EXPECT_EQ(1, lab.Link(EISISStateMachine::kLinkUnknownReceived));
}

TEST_F(PacketBoundary, HmacMd5OfEveryKind)
{
    // A case sets the key the sender signs with against the key the receiver has configured, and
    // names the verdict. A null trace means that no trace text is compared, not that none may
    // appear.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<EISISMessage>()> make;
        const char* sentKey;  // null: no authentication
        uint32_t configure;   // which setting carries "k1": 0 none, 1 circuit, 2 area, 3 domain
        bool skip;
        unsigned padding;
        bool accept;
        const char* trace;
    };
    // The lifetime is nonzero on purpose of the check: HMAC-MD5 for LSPs (RFC 5304) is computed
    // with lifetime and checksum taken as zero, so a receiver that hashed the values as they
    // arrived would reject this LSP.
    const auto lsp = [] {
        auto p = std::make_unique<EISISLinkStateL1>();
        p->SetLspId(EIsisLspId(kNeighbourSystem, 0, 0));
        p->SetSequenceNumber(9);
        p->SetRemainingLifetime(1199);
        return std::unique_ptr<EISISMessage>(std::move(p));
    };
    // The makers return the base class pointer so that hellos, LSPs and sequence PDUs fit the same
    // function type in the table.
    const auto hello = [] { return std::unique_ptr<EISISMessage>(Hello()); };
    // Signed with the very key that is configured for the area, yet rejected: for PDU type 19 the
    // engine acts as if no key were configured, so a digest is unwanted.
    const auto mgroup = [] {
        auto p = std::make_unique<EISISMGroupPduL1>();
        p->SetLspId(EIsisLspId(kNeighbourSystem, 0, 0));
        p->SetRemainingLifetime(600);
        return std::unique_ptr<EISISMessage>(std::move(p));
    };
    // A level-2 PDU takes its key from the domain setting. With only the area key set, the same
    // digest counts as unwanted rather than as wrong.
    const auto csnp = [] {
        auto p = std::make_unique<EISISCompleteSequenceL2>();
        p->SetSourceId(kNeighbourSystem);
        return std::unique_ptr<EISISMessage>(std::move(p));
    };
    // Three refusals are told apart here: a digest that does not match, a digest missing although
    // a key is configured, and a digest present although none is. The skip row uses the
    // mismatching key of the second row and is accepted, so ignoring digests overrides a failed
    // comparison.
    const Case cases[] = {
        {"LSP, lifetime and checksum zeroed", lsp, "k1", 2, false, 0, true, "MD5-Authentication Passed: Packet[Type=18] Accepted.\n"},
        {"LSP, other key", lsp, "k2", 2, false, 0, false, "MD5-Authentication Failed: Packet[Type=18] Rejected.\n"},
        {"LSP without digest", lsp, nullptr, 2, false, 0, false, "MD5 Authentication-TLV Not Found: Packet[Type=18] Rejected.\n"},
        {"hello, unwanted digest", hello, "k1", 0, false, 0, false, "Unwanted MD5 Authentication-TLV Found: Packet[Type=15] Rejected.\n"},
        {"hello, circuit key", hello, "k1", 1, false, 0, true, nullptr},
        {"hello, padded frame", hello, "k1", 1, false, 40, true, nullptr},
        {"MGROUP PDU", mgroup, "k1", 2, false, 0, false, "Unwanted MD5 Authentication-TLV Found: Packet[Type=19] Rejected.\n"},
        {"wrong digest, skipped", lsp, "k2", 2, true, 0, true, nullptr},
        {"L2 CSNP, domain key", csnp, "k1", 3, false, 0, true, nullptr},
        {"L2 CSNP, area key only", csnp, "k1", 2, false, 0, false, "Unwanted MD5 Authentication-TLV Found: Packet[Type=25] Rejected.\n"},
    };
    for (const Case& c : cases) {
        // A new lab for each case starts the trace counts at zero and keeps the keys of one case
        // from reaching the next.
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kBoundarySystemId);
        r.SetIgnoreReceivedDigest(c.skip);
        // Of the four values of configure, at most one of these blocks applies, so each case has a
        // key in exactly one place or none. The keys are in place before the engine is made.
        if (c.configure == 2) {
            r.SetLevel1AuthType(2);
            r.SetLevel1Password("k1");
        }
        if (c.configure == 3) {
            r.SetLevel2AuthType(2);
            r.SetLevel2Password("k1");
        }
        // The circuit key belongs to the interface, not to the router, and is the one that hellos
        // are checked with: the two accepted hello cases set nothing else.
        if (c.configure == 1) {
            fresh.port.Interface(1).SetAuthType(EISISInterface::kAuthMD5);
            fresh.port.Interface(1).SetAuthKey("k1");
        }
        // The engine is of level 1 even for the level-2 CSNP cases. As that CSNP passes with the
        // domain key, the choice of key follows the PDU type and not the engine's level.
        EISISStateMachine& e = fresh.Make(1);
        std::unique_ptr<EISISMessage> pdu = c.make();
        // The key must be set before Frame() encodes the PDU, as the digest is part of the encoded
        // octets.
        if (c.sentKey != nullptr) {
            pdu->SetAuthType(EISISAuthSettings::kHmacMd5);
            pdu->SetAuthKey(c.sentKey);
        }
        const std::vector<unsigned char> frame = Frame(*pdu, c.padding);
        EmProto_EBlob copy(frame.data(), static_cast<unsigned>(frame.size()));
        // Decoding starts at offset 3, behind the LLC bytes, and the same offset goes to
        // CheckAuthentication, which reads the digest's input from the frame and not only from the
        // decoded object.
        std::unique_ptr<EISISMessage> received = EISISMessage::CreateFromBlob(copy, 3, kNeighbourMac, nullptr);
        ASSERT_NE(nullptr, received) << c.what;
        // The check is called directly and not through Deliver(), so its return value can be
        // compared without the handling that would follow.
        EXPECT_EQ(c.accept, e.CheckAuthentication(*received, copy, 3)) << c.what;
        if (c.trace != nullptr) {
            EXPECT_EQ(1, fresh.trace.Count(c.trace)) << c.what;
        }
    }
}

// The digest is checked on the received bytes themselves: a key longer
// than a block, a padded frame, and the frame as it came afterwards, the
// digest, lifetime and checksum still in it.
TEST_F(PacketBoundary, HmacMd5ReadsTheFrameAsItCame)
{
    // HMAC-MD5 works on 64-octet blocks, and a longer key is hashed down first (RFC 2104). With 80
    // octets both the sender and the receiver must take that path.
    const std::string longKey(80, 'q');
    for (const bool right : {true, false}) {
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kBoundarySystemId);
        r.SetLevel1AuthType(2);
        r.SetLevel1Password(longKey);
        EISISStateMachine& e = fresh.Make(1);
        EISISLinkStateL1 lsp;
        lsp.SetLspId(EIsisLspId(kNeighbourSystem, 0, 0));
        lsp.SetSequenceNumber(9);
        lsp.SetRemainingLifetime(1199);
        lsp.SetAuthType(EISISAuthSettings::kHmacMd5);
        // The wrong key has the same length as the right one, so a refusal comes from the key's
        // content and not from how long keys are treated.
        lsp.SetAuthKey(right ? longKey : std::string(80, 'r'));
        // One LSP object is encoded twice, once without and once with 40 octets behind it. Both
        // must give the same verdict, since padding is not part of what is signed.
        for (const unsigned padding : {0u, 40u}) {
            const std::vector<unsigned char> frame = Frame(lsp, padding);
            EmProto_EBlob copy(frame.data(), static_cast<unsigned>(frame.size()));
            std::unique_ptr<EISISMessage> received = EISISMessage::CreateFromBlob(copy, 3, kNeighbourMac, nullptr);
            ASSERT_NE(nullptr, received);
            EXPECT_EQ(right, e.CheckAuthentication(*received, copy, 3)) << padding;
            // Size and content are compared after the check. Code that blanks the digest, lifetime
            // and checksum in the buffer in order to hash it has to restore them, on success and
            // on failure alike.
            ASSERT_EQ(frame.size(), copy.GetSize());
            EXPECT_EQ(0, std::memcmp(frame.data(), copy.GetData(), frame.size())) << padding;
        }
        // The count is 2 because both paddings ran against the same lab and trace.
        EXPECT_EQ(right ? 2 : 0, fresh.trace.Count("MD5-Authentication Passed: Packet[Type=18] Accepted.\n"));
        EXPECT_EQ(right ? 0 : 2, fresh.trace.Count("MD5-Authentication Failed: Packet[Type=18] Rejected.\n"));
    }
}

TEST_F(PacketBoundary, DestinationByTypeModeAndInstances)
{
    // One row gives the server's mode, whether the router is multi-instance, the PDU type, the
    // circuit type and the address the PDU must go to. The circuit type is written into the PDU
    // for type 17 only.
    struct Case {
        uint8_t mode;
        bool instances;
        uint32_t type;
        uint8_t circuitType;
        const char* destination;
    };
    // This lab only holds the configured addresses. Each case copies them into a lab of its own.
    EngineLab named;
    EISISServer& server = named.port.Server();
    server.SetDceIsisMac(EmProto_EMACAddress("01:80:c2:00:00:42"));
    server.SetTrillIsisMac(EmProto_EMACAddress("01:80:c2:00:00:41"));
    server.SetSpbIsisMac(EmProto_EMACAddress("09:00:2b:00:00:05"));
    server.SetSpbHelloMac(EmProto_EMACAddress("01:80:c2:00:00:2e"));
    // The strings are named locals because the table stores their c_str() pointers; temporaries
    // would be gone before the loop reads them.
    const std::string dce = server.GetDceIsisMac().ToString();
    const std::string trill = server.GetTrillIsisMac().ToString();
    const std::string spb = server.GetSpbIsisMac().ToString();
    const std::string spbHello = server.GetSpbHelloMac().ToString();
    // In mode 0, level-1 types go to the address ending in 14, level-2 types to 15 and type 17 to
    // its own address; multi-instance replaces all three. Types 19, 22 and 29 take the DCE address
    // even in mode 0. Mode 1 keeps the DCE address with multi-instance on. In mode 2 the level-2
    // hello still goes to 15. Types 21 and 30 have no destination and give the zero address.
    const Case cases[] = {
        {0, false, 15, 1, "01:80:c2:00:00:14"}, {0, false, 18, 1, "01:80:c2:00:00:14"},
        {0, false, 24, 1, "01:80:c2:00:00:14"}, {0, false, 26, 1, "01:80:c2:00:00:14"},
        {0, false, 28, 1, "01:80:c2:00:00:14"}, {0, false, 16, 2, "01:80:c2:00:00:15"},
        {0, false, 20, 2, "01:80:c2:00:00:15"}, {0, false, 25, 2, "01:80:c2:00:00:15"},
        {0, false, 27, 2, "01:80:c2:00:00:15"}, {0, false, 17, 1, "09:00:2b:00:00:05"},
        {0, true, 15, 1, "01:00:5e:90:00:02"},  {0, true, 26, 1, "01:00:5e:90:00:02"},
        {0, true, 16, 2, "01:00:5e:90:00:03"},  {0, true, 17, 1, "01:00:5e:90:00:02"},
        {0, true, 17, 3, "01:00:5e:90:00:03"},  {0, false, 19, 1, dce.c_str()},
        {0, false, 22, 1, dce.c_str()},         {0, false, 29, 1, dce.c_str()},
        {1, false, 15, 1, dce.c_str()},         {1, false, 24, 1, dce.c_str()},
        {1, false, 17, 1, trill.c_str()},       {2, false, 15, 1, spb.c_str()},
        {2, false, 26, 1, spb.c_str()},         {2, false, 17, 1, spbHello.c_str()},
        {2, false, 16, 2, "01:80:c2:00:00:15"}, {3, false, 18, 1, trill.c_str()},
        {3, false, 17, 1, trill.c_str()},       {1, true, 15, 1, dce.c_str()},
        {0, false, 21, 1, "00:00:00:00:00:00"}, {0, false, 30, 1, "00:00:00:00:00:00"},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        EISISServer& s = fresh.port.Server();
        s.SetEmulationMode(c.mode);
        s.SetDceIsisMac(server.GetDceIsisMac());
        s.SetTrillIsisMac(server.GetTrillIsisMac());
        s.SetSpbIsisMac(server.GetSpbIsisMac());
        s.SetSpbHelloMac(server.GetSpbHelloMac());
        // With unicast hellos on, the destination of type 17 would depend on whether a neighbour
        // exists. They are off here and tested separately below.
        s.SetServerFlag(EISISServer::kFlagUnicastP2PHello, false);
        // Read from the server after its mode, addresses and flag are all set, so the settings
        // reflect the whole case.
        fresh.handler.settings = EISISGlobalSettings::FromServer(s);
        EISISRouter& r = fresh.port.AddRouter(kBoundarySystemId);
        r.SetMultiInstance(c.instances);
        // Circuit type 3 also runs on a level-1 engine, yet its multi-instance point-to-point
        // hello must go to the address ending in 03. The destination of such a hello therefore
        // follows the circuit type in the PDU and not the engine's level.
        EISISStateMachine& e = fresh.Make(c.circuitType == 2 ? 2 : 1);
        std::unique_ptr<EISISMessage> pdu;
        switch (c.type) {
        case 15: pdu = std::make_unique<EISISHelloL1>(); break;
        case 16: pdu = std::make_unique<EISISHelloL2>(); break;
        // Type 17 is the only PDU that needs a setting, so it is built under its own type and then
        // moved into the base pointer.
        case 17: {
            auto p2p = std::make_unique<EISISHelloPP>();
            p2p->SetCircuitType(c.circuitType);
            pdu = std::move(p2p);
            break;
        }
        case 18: pdu = std::make_unique<EISISLinkStateL1>(); break;
        case 19: pdu = std::make_unique<EISISMGroupPduL1>(); break;
        case 20: pdu = std::make_unique<EISISLinkStateL2>(); break;
        case 22: pdu = std::make_unique<EL2ISISMGroupCSNPL1>(); break;
        case 24: pdu = std::make_unique<EISISCompleteSequenceL1>(); break;
        case 25: pdu = std::make_unique<EISISCompleteSequenceL2>(); break;
        case 26: pdu = std::make_unique<EISISPartialSequenceL1>(); break;
        case 27: pdu = std::make_unique<EISISPartialSequenceL2>(); break;
        case 28: pdu = std::make_unique<EISISMTUAck>(); break;
        case 29: pdu = std::make_unique<EISISMGroupPSNPL1>(); break;
        default: {
            // A PDU class of no known type.
            struct Odd : EISISBasePartialSequence {
                explicit Odd(uint32_t t) : type(t) {}
                uint32_t GetPduType() const override { return type; }
                uint32_t type;
            };
            pdu = std::make_unique<Odd>(c.type);
            break;
        }
        }
        // The left side is a C string and the right side a std::string, so the comparison is by
        // content and not by pointer.
        EXPECT_EQ(c.destination, e.GetDestination(*pdu).ToMACAddress().ToString())
            << "mode " << int(c.mode) << " type " << c.type << " instances " << c.instances;
    }
    // Unicast point-to-point hellos go to the neighbour once there is one.
    EngineLab unicast;
    unicast.port.Server().SetServerFlag(EISISServer::kFlagUnicastP2PHello, true);
    unicast.handler.settings = EISISGlobalSettings::FromServer(unicast.port.Server());
    unicast.port.AddRouter(kBoundarySystemId);
    EISISStateMachine& e = unicast.Make(1);
    EISISHelloPP p2p;
    // Without a neighbour there is no unicast address to use, and the hello falls back to the
    // group address.
    EXPECT_EQ("09:00:2b:00:00:05", e.GetDestination(p2p).ToMACAddress().ToString());
    AddNeighbour(e);
    // Same engine and same hello as before; only the neighbour is new, and its MAC address is now
    // the destination.
    EXPECT_EQ("02:00:00:00:00:42", e.GetDestination(p2p).ToMACAddress().ToString());
}

TEST_F(PacketBoundary, SendingNeedsTheInterfaceAndTakesTheModesPath)
{
    EISISStateMachine& e = Engine();
    EISISPartialSequenceL1 psnp;
    psnp.SetSourceId(EIsisRouterId(0x19216800, 0x3001));
    // The link has not been brought up yet. Send() reports the failure through its return value
    // and leaves a trace, and the caller keeps the PDU.
    EXPECT_FALSE(e.Send(psnp));
    EXPECT_EQ(1, lab.trace.Count("Interface Down. Packet is not sent\n"));
    lab.LinkUp("wire0", "02:00:00:00:00:01");
    // A second interface on the in-memory wire, carrying the neighbour's MAC address.
    EmProto_SimHost::PacketLayer::AddWireInterface("peer0", "lan", EmProto_EMACAddress("02:00:00:00:00:42"));
    // The very object that was refused before is sent again, so a failed Send() must not leave it
    // unusable.
    EXPECT_TRUE(e.Send(psnp));
    const auto sent = SentFrames();
    ASSERT_EQ(1u, sent.size()) << "the first try never reached the packet layer";
    EXPECT_EQ("01:80:c2:00:00:14", sent[0].destination.ToString());
    EXPECT_EQ(e.socket, sent[0].socket);
    // The packet layer receives the bare PDU: the bytes equal its encoding, with no LLC octets in
    // front, unlike the frames that come in.
    EXPECT_EQ(Encoded(psnp), sent[0].bytes);
    // Two calls of Send() but one such line, so the refused call did not reach the point where it
    // is written.
    EXPECT_EQ(1, lab.trace.Count("Send Info: Socket = "));

    // The layer-2 emulations send through the layer-2 slot.
    EngineLab dce;
    // The mode goes onto the server before the settings are derived from it and before the engine
    // is made, the same order as in Engine().
    dce.port.Server().SetEmulationMode(EISISServer::kModeDce);
    dce.handler.settings = EISISGlobalSettings::FromServer(dce.port.Server());
    dce.port.AddRouter(kBoundarySystemId);
    EISISStateMachine& d = dce.Make(1);
    dce.LinkUp("wire1", "02:00:00:00:00:05");
    EISISHelloL1 hello;
    EXPECT_TRUE(d.Send(hello));
    // Frames of this path are looked up by host in the layer-2 record and not in SentFrames().
    // Finding exactly one there shows which way the hello took.
    const auto frames = EmProto_SimHost::Layer2Frames(dce.host);
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(dce.port.Server().GetDceIsisMac(), frames[0].destination);
}

TEST_F(PacketBoundary, ReceivedPdusAreCountedForTheirNeighbour)
{
    // A case joins an engine level and network type with a PDU and names the one neighbour
    // statistic that may rise.
    struct Case {
        int level;
        bool pointToPoint;
        std::function<std::unique_ptr<EISISMessage>()> make;
        int statistic;  // -1: nothing per neighbour
    };
    const auto l1Hello = [] { return std::unique_ptr<EISISMessage>(Hello()); };
    const auto l2Hello = [] {
        auto h = std::make_unique<EISISHelloL2>();
        h->SetSourceId(kNeighbourSystem);
        return std::unique_ptr<EISISMessage>(std::move(h));
    };
    // A maker of makers: the inner lambda copies the circuit type, because the outer parameter is
    // gone by the time the table's function is called.
    const auto p2p = [](uint8_t circuit) {
        return [circuit] {
            auto h = std::make_unique<EISISHelloPP>();
            h->SetSourceId(kNeighbourSystem);
            h->SetCircuitType(circuit);
            h->AddClv(Areas49());
            return std::unique_ptr<EISISMessage>(std::move(h));
        };
    };
    const auto psnp1 = [] { return std::unique_ptr<EISISMessage>(std::make_unique<EISISPartialSequenceL1>()); };
    const auto psnp2 = [] { return std::unique_ptr<EISISMessage>(std::make_unique<EISISPartialSequenceL2>()); };
    const auto csnp1 = [] { return std::unique_ptr<EISISMessage>(std::make_unique<EISISCompleteSequenceL1>()); };
    namespace S = EISISInterfaceStat;
    // The last two sequence rows give an engine a PSNP of the other level: such a PDU raises none
    // of the statistics, even though it comes from a known neighbour. For point-to-point hellos
    // the engine's level picks the counter, as the level-2 row sends circuit type 3.
    const Case cases[] = {
        {1, false, l1Hello, S::kL1HellosRx},      {1, true, p2p(1), S::kL1PointToPointHellosRx},
        {2, false, l2Hello, S::kL2HellosRx},      {2, true, p2p(3), S::kL2PointToPointHellosRx},
        {1, false, psnp1, S::kL1PsnpRx},          {2, false, psnp2, S::kL2PsnpRx},
        {1, false, csnp1, S::kL1CsnpRx},          {1, false, psnp2, -1},
        {2, false, psnp1, -1},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kBoundarySystemId);
        const unsigned char a[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(a, 3));
        // Set before the engine is made, so the engine finds the circuit as point-to-point from
        // its start.
        if (c.pointToPoint) fresh.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        EISISStateMachine& e = fresh.Make(c.level);
        // The neighbour exists before the first frame, so that frame is counted for a known
        // source.
        AddNeighbour(e);
        std::unique_ptr<EISISMessage> pdu = c.make();
        const std::vector<unsigned char> frame = Frame(*pdu);
        unsigned char mac[6];
        kNeighbourMac.ToBytes(mac);
        EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
        fresh.lsdb->Pump();
        // The loop runs over the whole range of receive statistics, so a count in a wrong place
        // fails too. It relies on these constants being consecutive, from the first to the last
        // one named here.
        for (int s = S::kL1HellosRx; s <= S::kL2PointToPointHellosRx; ++s) {
            EXPECT_EQ(s == c.statistic ? 1 : 0, e.GetStatistic(s)) << "statistic " << s << " for " << c.statistic;
        }
        // From a source that is no neighbour: handed to its receiver, and
        // counted only when that made it one (a LAN hello; a second
        // point-to-point neighbour is ignored).
        unsigned char stranger[6] = {0x02, 0, 0, 0, 0, 0x77};
        // The same octets again, so the system id inside is unchanged and only the MAC address
        // differs.
        EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), stranger);
        fresh.lsdb->Pump();
        if (c.statistic >= 0) {
            const bool lanHello = c.statistic == S::kL1HellosRx || c.statistic == S::kL2HellosRx;
            // The statistic stood at 1 after the first frame. A LAN hello raises it to 2, while a
            // PSNP, CSNP or point-to-point hello leaves it at 1. Rows with -1 have nothing to
            // compare.
            EXPECT_EQ(lanHello ? 2 : 1, e.GetStatistic(c.statistic));
        }
    }
}

TEST_F(PacketBoundary, MtuProbesAreAnsweredAtTheirLength)
{
    // A CLV has a one-octet length field and holds at most 255 octets of value, so 600 and 1500
    // need several padding CLVs, while the small lengths need little or none.
    for (unsigned probeLength : {28u, 31u, 600u, 1500u}) {
        EngineLab fresh;
        fresh.port.AddRouter(kBoundarySystemId);
        EISISStateMachine& e = fresh.Make(1);
        fresh.LinkUp();
        EISISMTUProbe probe;
        // The id is arbitrary but not zero, so an acknowledgement that left the field empty would
        // be noticed.
        probe.probeId = EIsisRouterId(0x11, 0x22);
        probe.probeSourceId = kNeighbourSystem;
        probe.PadToLength(static_cast<int>(probeLength));
        const std::vector<unsigned char> frame = Frame(probe);
        EmProto_EBlob bytes(frame.data(), static_cast<unsigned>(frame.size()));
        auto received = EISISMessage::CreateFromBlob(bytes, 3, kNeighbourMac, nullptr);
        ASSERT_NE(nullptr, received);
        auto& asProbe = static_cast<EISISMTUProbe&>(*received);
        // The length comes from the decoded probe, since that is the value the engine has at hand
        // when it answers. It is compared with the answer further down.
        const unsigned length = asProbe.GetDecodedLength();
        e.ReplyToMtuProbe(asProbe);
        const auto sent = SentFrames();
        ASSERT_EQ(1u, sent.size());
        EmProto_EBlob ack = sent[0].bytes;
        // Sent bytes start with the PDU itself, hence offset 0 here and offset 3 for the received
        // probe.
        auto decoded = EISISMessage::CreateFromBlob(ack, 0, EIsisRouterId(), nullptr);
        ASSERT_NE(nullptr, decoded);
        EXPECT_EQ(28u, decoded->GetPduType());
        const auto& answer = static_cast<EISISMTUAck&>(*decoded);
        // The answer repeats the probe's id and source and adds the engine's own system id, the
        // one from kBoundarySystemId, as the source of the acknowledgement.
        EXPECT_EQ(probe.probeId, answer.probeId);
        EXPECT_EQ(kNeighbourSystem, answer.probeSourceId);
        EXPECT_EQ(EIsisRouterId(0x19216800, 0x3001), answer.ackSourceId);
        // Two comparisons: the answer is as long as the engine took the probe to be, and that is
        // the length asked for. The second would catch a probe that was never padded to its full
        // length.
        EXPECT_EQ(length, ack.GetSize()) << probeLength;
        EXPECT_EQ(probeLength, ack.GetSize());
    }
    // A gap of one octet cannot be padded: the answer stays one short.
    EISISMTUAck ack;
    const int empty = static_cast<int>(ack.GetPduLength());
    // The smallest CLV takes two octets, type and length. PadToLength() therefore adds nothing and
    // returns the one octet that is missing, and the next check finds the length unchanged.
    EXPECT_EQ(1, ack.PadToLength(empty + 1));
    EXPECT_EQ(static_cast<uint32_t>(empty), ack.GetPduLength());
}

TEST_F(PacketBoundary, TwoEnginesOnTheWireExchangeAProbeAndItsAnswer)
{
    // A second lab with its own database, so each engine's events can be pumped separately. Both
    // labs share the in-memory wire.
    EngineLab second;
    EISISStateMachine& a = Engine();
    lab.LinkUp("wa", "02:00:00:00:00:0a", 1500, 1);
    second.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x30, 0x02});
    EISISStateMachine& b = second.Make(1);
    second.LinkUp("wb", "02:00:00:00:00:0b", 1500, 2);
    EISISMTUProbe probe;
    probe.probeId = EIsisRouterId(0x55, 0x66);
    probe.PadToLength(700);
    ASSERT_TRUE(a.Send(probe));
    // Only b's database is pumped. Handling the probe makes b send its answer within this call,
    // and that answer then waits in a's queue.
    ASSERT_EQ(1u, second.lsdb->Pump()) << "b heard a's probe";
    (void)b;
    const auto sent = SentFrames();
    // The list covers both labs: entry 0 is a's probe, entry 1 the acknowledgement.
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(700u, sent[1].bytes.GetSize()) << "b's answer";
    EXPECT_TRUE(sent[1].delivered) << "a hears it";
    // Exactly one event is waiting at a: b's answer. It stays unhandled, as a's database is never
    // pumped here.
    EXPECT_EQ(1u, lab.lsdb->Queued());
}

TEST_F(PacketBoundary, DumpsBlankPasswordsAndDigests)
{
    for (uint32_t type : {EISISAuthSettings::kClearText, EISISAuthSettings::kHmacMd5}) {
        auto hello = Hello();
        hello->SetAuthType(type);
        hello->SetAuthKey("secret-password");
        // The 12 zero octets read as six empty CLVs of type 0 in the walk below, so they are
        // stepped over two octets at a time and left unchanged.
        std::vector<unsigned char> frame = Frame(*hello, 12);
        const EmProto_EBlob original(frame.data(), static_cast<unsigned>(frame.size()));
        // The value behind the authentication CLV's type byte, as zeros.
        std::vector<unsigned char> blanked = frame;
        // The walk starts behind the LLC bytes and the fixed header, at the first CLV. The
        // condition ensures that both the type and the length octet can be read.
        for (size_t i = 3 + hello->GetHeaderLength(); i + 2 <= blanked.size();) {
            const unsigned length = blanked[i + 1];
            // The first octet of the value, the authentication type, is kept. For the clear text
            // password of 15 octets the length is 16, and the fill covers i + 3 up to but not
            // including i + 18, exactly those 15. With a length of 0 or 1 there is nothing to
            // blank, and for 0 the range would run backwards.
            if (blanked[i] == 10 && length > 1) std::fill(blanked.begin() + static_cast<long>(i) + 3,
                                            blanked.begin() + static_cast<long>(i) + 2 + length, 0);
            i += 2 + length;
        }
        // Makes sure the blanking found something; otherwise the comparison below would also hold
        // for a dump that hides nothing.
        ASSERT_NE(frame, blanked);
        // The dump must equal that of the blanked copy in full, so it hides the secret and alters
        // nothing else, padding included.
        EXPECT_EQ(EmProto_EBlob(blanked.data(), static_cast<unsigned>(blanked.size())).HexDump(),
                  EISISStateMachine::DumpForTrace(original, 3));
    }
    // A frame too short for its own header is dumped as it is.
    const unsigned char tiny[] = {0xFE, 0xFE, 0x03, 0x83};
    const EmProto_EBlob shortFrame(tiny, sizeof tiny);
    EXPECT_EQ(shortFrame.HexDump(), EISISStateMachine::DumpForTrace(shortFrame, 3));
}

}  // namespace
