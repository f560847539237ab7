// What the receive path makes of the frames a neighbour sends, from the
// port's receive entry on: hellos that bring a LAN or point-to-point
// adjacency up (and some that are refused), then LSPs that are new, the
// same, older, newer, purged, corrupt, from a stranger, of another area or
// of our own system. After each frame the circuit's and the database's
// state is written down (the counters, the neighbours and the election,
// the stored LSPs with their kept octets and flooding flags, the armed
// timers, the frames the flooding timers then send and the trace lines),
// for each circuit kind, with tracing off and on, and with the database
// keeping whole LSPs or their headers only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>

#include "eClock.h"
#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISStatistics.h"
#include "ePortable.h"
#include "eTrace.h"
#include "isisEngineTestSupport.h"

namespace isisreceivegolden_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

// Replays scripted hello and LSP frames into the receive entry of one emulated router and compares
// a text picture of its state after each step with a recorded one. HelloFields and LspSpec
// describe frames, HelloFrame and LspFrame encode them, and step builders list them with sender
// and time gap. ReceivePathGolden sets up a router for one variant, delivers a frame and writes
// the picture, which GoldenSnapshots compares or prints. Writing the picture fires timers and so
// changes the run, hence steps go in order, once each. Two further tests check the trace level and
// changed settings by counts instead of pictures.
const std::vector<unsigned char> kGoldenSystemId = {0x19, 0x21, 0x68, 0x00, 0x70, 0x01};
// The same six octets as kGoldenSystemId, split into the first four and the last two: 19 21 68 00
// and 70 01. The router is built from the vector, while hellos that name us and the copy of our
// own LSP use this form, so the two have to be changed together.
const EIsisRouterId kGoldenSystem(0x19216800, 0x7001);
// Our circuit's address as text, for connecting the port and for the link coming up. kGoldenSnpa
// below has to spell the same address, because a LAN hello lists us by it: in the goldens a
// neighbour that lists us is at state 2 and one that does not is at state 1.
const char* kGoldenMac = "02:00:00:00:70:01";
const EIsisRouterId kGoldenSnpa(0x02000000, 0x7001);
// Address and system id of a peer end in the same two octets, 70 42 for A and 70 43 for B, so a
// golden line can be read at sight. The address is the frame's sender, given in Step::from, while
// the system id goes inside the PDU. Some steps pair the address of A with a PDU that names B.
const EIsisRouterId kPeerMacA(0x02000000, 0x7042);
const EIsisRouterId kPeerSystemA(0x19216800, 0x7042);
const EIsisRouterId kPeerMacB(0x02000000, 0x7043);
const EIsisRouterId kPeerSystemB(0x19216800, 0x7043);
// An address no hello is sent from, so the circuit has no neighbour record for it. In the goldens
// the LSP that comes from it is counted as arriving (link counter 8 goes from 4 to 5), but counter
// 13 stays at 4 and counter 17 appears, and the stored copy keeps its number and checksum.
const EIsisRouterId kStrangerMac(0x02000000, 0x7077);
// Frame puts these three octets before the encoded PDU, since the receive entry takes the frame
// with its LLC header on. They are not part of the sizes in the goldens, neither of the kept
// octets of an LSP nor of the frames written down as sent.
const unsigned char kLlc[] = {0xFE, 0xFE, 0x03};

// 64-bit FNV-1a of some octets, for the longer things written down.
uint64_t Fnv(const unsigned char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    // The octet is mixed in before the multiplication, so the order of the octets matters as well
    // as their values. The product wraps at 64 bits, which unsigned arithmetic defines, and so
    // comes out the same on each platform. With n zero the start value is returned as it is. The
    // recorded hashes in the three tables rest on both constants, so changing either means
    // recording them all again.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string Hex64(uint64_t v)
{
    char text[17];
    // Sixteen digits and the closing zero fill the 17 characters exactly. Leading zeros are kept
    // so that a hash has one width, as in 0bf3bf0e30b885c0. The cast is needed because uint64_t
    // may be unsigned long on a platform, while the format asks for unsigned long long.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// A tracer that keeps every line.
class LineTracer : public EmProto_ETrace {
public:
    LineTracer() : EmProto_ETrace("ReceivePathGolden", &sink) {}
    // Hands over the lines kept since the last call and leaves the list empty, so a caller gets
    // the lines of its own stretch of the run. The constructor of ReceivePathGolden uses it to
    // drop what the set-up wrote, Snapshot calls it once a step, and the trace level test once a
    // row.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> g(sink.lock);
        std::vector<std::string> out;
        // Swapping with an empty vector moves the lines out without copying them and empties the
        // list under the same lock. A line that arrives from elsewhere at that moment lands in the
        // next batch, where a copy followed by a separate clear could lose it.
        out.swap(sink.lines);
        return out;
    }

private:
    // Takes what the channel puts out and keeps the text as lines in order of arrival. The two
    // text calls store something; event logs and named output are accepted and dropped, so they do
    // not add to the recorded line counts. The members are open so that LineTracer::Take can lock
    // and empty the list directly.
    struct Sink : EmProto_ETracer {
        void Text(const char* text) override
        {
            std::lock_guard<std::mutex> g(lock);
            // The text is copied into a string of its own, so the caller may reuse its buffer as
            // soon as the call returns. The pointer must not be null, since a string cannot be
            // built from a null pointer.
            lines.emplace_back(text);
        }
        // Goes through Text and leaves the first two arguments out of the record, so a line counts
        // and hashes the same whichever call brought it. It must not take the mutex itself: Text
        // does that, and one thread may not lock a std::mutex twice.
        void CpfText(const std::string&, int, const char* text) override { Text(text); }
        // Event logs are swallowed here and in the longer form below. The overrides are still
        // needed for the class to be complete, but a step that only raises an event log leaves its
        // trace count unchanged, and the goldens say nothing about such events.
        void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
        void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                         const char*) override
        {
        }
        void NamedOutput(const std::string&) override {}
        // Held by Text while it adds a line and by Take while it swaps the list out; code that
        // touches lines by another way would have to hold it too.
        std::mutex lock;
        std::vector<std::string> lines;
    };
    // Held by value in the tracer, which gives its address to the base class. The channel
    // therefore must not be used once the tracer is gone, and whatever traces through it has to be
    // destroyed first.
    Sink sink;
};

// An area address CLV with one area of three octets: 49 00 and the given last one. The default 01
// is the area ReceivePathGolden gives the router, so a hello or LSP built with it belongs to our
// area. The steps use 09 for another area and 02 for a second area beside 01.
EISISClvPtr Areas(unsigned char last = 0x01)
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    const unsigned char a[] = {0x49, 0x00, last};
    clv->AddAreaAddress(EmProto_EBlob(a, 3));
    // The CLV is filled while it is uniquely held and goes to ShareClv last. The same order is
    // kept wherever a CLV is built in this code, so that no second holder can see one that is
    // still being changed.
    return ShareClv(std::move(clv));
}

// HelloFrame puts this into each hello with the same single entry, so no two steps differ in the
// protocols they name. LspFrame leaves it out, which is why a stored LSP of A shows clvs=2 when
// kept whole: its area and its routes.
EISISClvPtr Protocols()
{
    auto clv = std::make_unique<EISISClvProtocolSupported>();
    clv->AddProtocol(0xCC);
    return ShareClv(std::move(clv));
}

// Makes the octets the receive entry is given: LLC header, encoded PDU, then the asked number of
// zeros. The first LSP of A comes to 3 + 71 = 74 octets, the padded copy with five routes to 3 +
// 95 + 30 = 128. The result is a plain vector, independent of the PDU object, so the caller may
// drop the PDU at once.
std::vector<unsigned char> Frame(EISISMessage& pdu, unsigned padding = 0)
{
    EmProto_EBlob bytes;
    // Room for the whole PDU is made before Encode writes from offset 0. The length is asked of
    // the PDU at this point, so its CLVs and its authentication have to be complete before Frame
    // is called; what is added to the PDU later does not reach the frame.
    bytes.SetCapacity(pdu.GetPduLength(), false);
    pdu.Encode(bytes, 0);
    std::vector<unsigned char> frame(kLlc, kLlc + 3);
    frame.insert(frame.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
    // These zeros lie behind the octets that the PDU counts in its own length, so the receiver has
    // to go by that length and not by the size of the frame. The goldens show it doing so: the LSP
    // sent with 30 zeros behind it is kept as 95 octets, which are 27 of header, 6 of area and 62
    // of routes.
    frame.insert(frame.end(), padding, 0);
    return frame;
}

// What one hello says. The defaults make a LAN hello of A in our area that does not list us, and
// the step builders copy a value and change a field or two, so that two steps differ in just that.
// A field that belongs to the other circuit kind is ignored by HelloFrame, not refused, which lets
// one builder serve both kinds.
struct HelloFields {
    // Goes into the PDU as the source id and, unless lanGiven is set, into the LAN ID as well. The
    // address the frame comes from is set apart from it in Step::from, so the two can be made to
    // disagree, as in the step with another system behind the same SNPA.
    EIsisRouterId system = kPeerSystemA;
    // Picks the class of hello to build, not the circuit it is sent on. A step can therefore send
    // a point-to-point hello to a LAN circuit or the other way round, and the goldens count both
    // as refused, with the neighbour's expiry left where it was.
    bool pointToPoint = false;
    // Carried by LAN hellos alone and weighed in the election: with A at 64 and B at 100, the dis
    // line of the goldens moves from A to B. A point-to-point neighbour is recorded with priority
    // 0 whatever stands here.
    uint8_t priority = 64;
    // The last octet of the sender's area, passed to Areas. 01 is our own area and 09 another one.
    // With the router's auto-adjustment left on, a hello with 09 is still taken and the new area
    // goes into our own LSP, whose CLV count rises by one.
    unsigned char area = 0x01;
    // For a LAN hello, whether the sender names our address among those it hears. Without it the
    // goldens keep the neighbour at state 1, with it they show state 2, and a hello that drops it
    // again takes the neighbour back to 1. It has no effect on a point-to-point hello.
    bool listsUs = false;
    // In seconds, while the clock runs in milliseconds. The padded hello of the first LAN run
    // arrives at 907000 with 20 here, and its record then expires at 907000 + 20 * 1000 = 927000,
    // earlier than the 936000 it had before: the newest hello sets the expiry, even when that
    // shortens it.
    uint16_t holding = 30;
    // Zeros that Frame adds behind the PDU. They are not a CLV and are not counted in the PDU's
    // length, so two hellos that differ in this alone carry the same PDU in frames of different
    // size.
    unsigned padding = 0;
    // The three-way CLV of a point-to-point hello: its state (none when
    // negative), its circuit and the neighbour it names (none when unset).
    int threeWay = -1;
    // The sender's own circuit id, which the engine learns from a three-way hello it takes: the
    // goldens show circuit=22 from the first such hello on. A later hello that gives 23 while the
    // adjacency is up is refused, and 22 stays.
    uint32_t circuit = 22;
    // Whether the three-way CLV has its neighbour part. While this is false, named and
    // namedCircuit are not written, as in the Down hello, which comes from a sender that has not
    // heard us yet. The Initializing and Up hellos set it.
    bool names = false;
    // The system the sender takes to be at the other end. The default is our own, as the handshake
    // asks for; the step that puts B here is counted as refused and changes neither the handshake
    // state nor the expiry.
    EIsisRouterId named = kGoldenSystem;
    // Our circuit id as the sender knows it. The 11 has to match the id that ReceivePathGolden
    // gives the engine of a three-way variant. The step that sends 12 is refused, so changing one
    // of the two numbers alone would have the hellos that name us turned away.
    uint32_t namedCircuit = 11;
    // The LAN ID a LAN hello gives: the sender's pseudonode unless set.
    EIsisRouterId lanSystem;
    // Decides whose system id goes into the LAN ID: lanSystem when set, otherwise system.
    // lanSystem is not looked at while this is false, so its default value has no effect and no
    // special id is needed to mean unset.
    bool lanGiven = false;
    // A second area address, an IPv4 interface address (its last octet)
    // and a clear-text password, when set.
    unsigned char secondArea = 0;
    // Zero and up count as given, so -1 stands for a hello without the address CLV. The number is
    // the last octet only; HelloFrame puts the first three before it, so a value above 255 would
    // not make an address.
    int ipv4 = -1;
    // Null leaves the hello without authentication. The pointer is stored and not the text, so it
    // has to point at something that outlives the step list, as the string literals in
    // RepeatHelloSteps do.
    const char* password = nullptr;
};

// Makes the hello of the right kind first, fills in through the base class what both kinds share,
// then adds the optional CLVs and encodes. The kind decides which optional parts can apply: the
// listing of our address on a LAN, the three-way CLV on a point-to-point circuit. The hello object
// ends with the call and only its octets are returned, so each call gives an independent frame,
// and equal fields give a repeat of the same hello.
std::vector<unsigned char> HelloFrame(const HelloFields& s)
{
    std::unique_ptr<EISISBaseHello> hello;
    if (s.pointToPoint) {
        auto pp = std::make_unique<EISISHelloPP>();
        pp->SetCircuitType(1);
        // Moved to the base pointer once the setters of the derived class are done with. Past this
        // point the hello is seen as an EISISBaseHello, so what is particular to one kind has to
        // be set before this move, here as in the LAN branch.
        hello = std::move(pp);
    } else {
        auto lan = std::make_unique<EISISHelloL1>();
        lan->SetPriority(s.priority);
        // A LAN ID is a system id followed by a pseudonode number, here 1, and shows in the
        // goldens as seven octets, 19 21 68 00 70 42 01 for A. When lanGiven is set another system
        // is named instead, and the record of A then shows a LAN ID ending in 70 43 01 under A's
        // own system id.
        lan->SetLanId(EIsisPseudonodeId(s.lanGiven ? s.lanSystem : s.system, 1));
        hello = std::move(lan);
    }
    hello->SetSourceId(s.system);
    hello->SetHoldingTime(s.holding);
    // The same limit the router is given in ReceivePathGolden. It stays fixed for all hellos, so a
    // refusal in a golden comes from the field that the step changed and not from this one.
    hello->SetMaxAreaAddresses(3);
    hello->AddClv(Protocols());
    hello->AddClv(Areas(s.area));
    // The second area goes in as a CLV of its own with one address, beside the first, not as a
    // second address in the same CLV. Zero means no second area, so an area ending in 00 cannot be
    // asked for here. The steps use 02, and the goldens show such a hello taken with our own LSP
    // unchanged.
    if (s.secondArea != 0) hello->AddClv(Areas(s.secondArea));
    if (s.ipv4 >= 0) {
        auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
        EmProto_EIPAddress address;
        // Only the last octet comes from the field, so the value can be read straight off the addr
        // lines of the repeat goldens, first 2 and then 3. The port itself is connected with the
        // octet 1, so the hellos give other hosts of the same range.
        address.FromString("10.0.0." + std::to_string(s.ipv4));
        clv->AddAddress(address);
        hello->AddClv(ShareClv(std::move(clv)));
    }
    // Type and key are set on the hello before Frame encodes it, so the password travels inside
    // the PDU. What the circuit asks for is set apart from this, by the variant on the port's
    // interface, and the password steps play on whether the two agree.
    if (s.password != nullptr) {
        hello->SetAuthType(EISISAuthSettings::kClearText);
        hello->SetAuthKey(s.password);
    }
    // The circuit kind is asked here because RepeatHelloSteps sets listsUs for both kinds. Without
    // that condition its point-to-point hellos would carry a CLV that belongs to LAN hellos.
    if (s.listsUs && !s.pointToPoint) {
        auto visible = std::make_unique<EISISClvISVisibleInterfaces>();
        // Neighbours on a LAN are listed by address, so this is our circuit's address and not our
        // system id. It has to equal kGoldenMac, which the port is connected with, or the hello
        // would list a station that is not us.
        visible->AddMacAddress(kGoldenSnpa);
        hello->AddClv(ShareClv(std::move(visible)));
    }
    // Only a negative number means no CLV, so a state numbered zero still gets one. The circuit
    // kind is asked as well because RepeatHelloSteps sets a state for its LAN hellos too, where it
    // has to stay without effect.
    if (s.pointToPoint && s.threeWay >= 0) {
        auto clv = std::make_unique<EISISClvP2PThreeWayAdj>();
        // The field is an int to leave room for the negative value that means no CLV. By this line
        // it is known not to be negative, and the steps give named states of
        // EISISClvP2PThreeWayAdj, so the narrowing to an octet loses nothing.
        clv->SetState(static_cast<uint8_t>(s.threeWay));
        clv->SetLocalCircuitId(s.circuit);
        // The neighbour's system, its circuit and the present flag are set together or not at all,
        // so the CLV has no half-filled neighbour part. The sender's own circuit id above is set
        // in both cases.
        if (s.names) {
            clv->SetNeighborSystemId(s.named);
            clv->SetNeighborCircuitId(s.namedCircuit);
            clv->SetNeighborPresent(true);
        }
        hello->AddClv(ShareClv(std::move(clv)));
    }
    return Frame(*hello, s.padding);
}

// What one LSP says; the defaults are the first LSP of A, number 7 with three routes and 1200
// seconds to live. As with hellos, a step copies or makes a value and changes what it is about.
// LspFrame builds a purge from it when the lifetime is zero, and then ignores area and routes.
struct LspSpec {
    // The system the LSP describes, which need not be the neighbour that sends it. B's LSP arrives
    // from A's address and is stored under B's id, and one step sends an LSP of our own system to
    // us.
    EIsisRouterId system = kPeerSystemA;
    // Weighed against the copy held under the same LSP ID. After 7, a copy with 6 leaves 7 in the
    // store and puts it on the srm list, so that the sender gets the newer one back; a copy with 8
    // takes the place of 7. The steps for A therefore climb through 7, 8, 9, 10 and 11.
    uint32_t sequence = 7;
    // In seconds. Zero makes a purge, a bare header. For a live LSP the snapshots show the stored
    // value running down with the clock: 1200 in the step that brings it and 1199 one second
    // later.
    uint16_t lifetime = 1200;
    unsigned char area = 0x01;
    // How many routes the LSP lists. A route takes 12 octets of the PDU, so three routes give 71
    // octets in all and five give 95, the sizes shown for the kept octets in the goldens.
    int routes = 3;
    // Damages one bit after encoding. The bit is looked for inside the last route, so this goes
    // with a lifetime other than zero and at least one route; with a bare header it would hit a
    // header field instead.
    bool corrupt = false;
    // Zeros behind the PDU, as for a hello. LspFrame also needs the number to reach the last route
    // when it counts back from the end of the frame.
    unsigned padding = 0;
};

// Encodes a level 1 LSP from the spec: header fields first, then area and routes unless it is a
// purge. Damage is done to the finished octets and not to the LSP object, because a bit changed
// before encoding would be summed into the checksum with the rest and the LSP would be a sound one
// with another metric.
std::vector<unsigned char> LspFrame(const LspSpec& s)
{
    EISISLinkStateL1 lsp;
    // Pseudonode 0 and fragment 0 make this the first LSP of the system itself. The goldens show
    // the id as the six octets of the system followed by 00 00, so A's LSP is 19 21 68 00 70 42 00
    // 00. All the specs share this form, so copies of one system's LSP compete for one place in
    // the store.
    lsp.SetLspId(EIsisLspId(s.system, 0, 0));
    lsp.SetSequenceNumber(s.sequence);
    // Zero goes with a purge and 1 with a live LSP, but neither number is what a snapshot shows
    // afterwards: the first LSP is held with checksum 11685 and the purge of number 8 with 39431.
    lsp.SetChecksum(s.lifetime == 0 ? 0 : 1);
    lsp.SetRemainingLifetime(s.lifetime);
    // A purge keeps its header alone, so the goldens show 27 octets for it where the live LSP had
    // 95, and no CLVs even when whole LSPs are stored. area and routes of the spec are not used in
    // that case, which lets the purge step copy the spec of the LSP it removes.
    if (s.lifetime != 0) {
        lsp.AddClv(Areas(s.area));
        auto routes = std::make_unique<EISISClvIpIRI>();
        for (int i = 0; i < s.routes; ++i) {
            EmProto_EIPAddress address;
            address.FromString("10.7.0.0");
            // Moves the address on by i at prefix length 24, so the routes are a run of distinct
            // /24 networks. The address is built anew in each turn, which makes i the distance
            // from the first network and not from the one before. For i zero it stays at the
            // first.
            address.Increment(static_cast<unsigned>(i), 24);
            routes->AddAddress(address, 24, 10, 0, 0);
        }
        lsp.AddClv(ShareClv(std::move(routes)));
    }
    // The index below counts back from the end of the PDU, so the padding has to come off first.
    // For the corrupt step, with three routes and no padding, the frame is 74 octets and the index
    // 74 - 0 - 9 = 65. The last route fills 62 to 73, so 65 is the fourth of its 12 octets, ahead
    // of the eight that hold its address and mask.
    std::vector<unsigned char> frame = Frame(lsp, s.padding);
    // A bit of the last route's metric, which the checksum covers.
    if (s.corrupt) frame[frame.size() - s.padding - 9] ^= 0x01;
    return frame;
}

// One entry of a scenario: let time pass, then deliver a frame from an address. Steps build on the
// state the earlier ones left, so taking one out or moving it changes the goldens of those after
// it. A step with neighbourCheck set has an empty frame function; only the adjacency test looks at
// that flag, and calling the empty function elsewhere would throw.
struct Step {
    // Names the step in a failure message and in the comment above a printed snapshot. It takes no
    // part in the comparison, so rewording it leaves the test's outcome alone.
    const char* what;
    // Called when the step is run and not when the list is made. The lambdas capture by value, so
    // each has its own copy of the fields it encodes and stays usable after the builder's local
    // variables are gone.
    std::function<std::vector<unsigned char>()> frame;
    // The address given to the receive entry as the frame's sender, whatever system the PDU names.
    // On a LAN it picks the neighbour record: a hello that names B but comes from A's address
    // changes A's record and does not make a second one.
    EIsisRouterId from = kPeerMacA;
    // How far the manual clock moves before the frame is delivered, so the frame is received at
    // the later time. Zero puts a frame in the same instant as the one before: the repeat hello
    // with zero leaves the expiry at 933000, and the one after it with 5000 moves it to 938000.
    uint64_t advanceMs = 1000;
    // No frame: the check for dead neighbours runs instead.
    bool neighbourCheck = false;
};

// One way to set up the circuit and its database; a test runs its whole list of steps once for
// each variant. The tables fill the fields by position, so a field put in the middle would shift
// the values behind it. The last two have defaults, which is why many rows can leave them out.
struct Variant {
    // Goes into failure messages and the heading of a printed list. The variant's goldens are
    // found by its position in the table and not by this name.
    const char* name;
    // Sets the interface's network type and also picks the list of steps in the tests, since the
    // two kinds of circuit are brought up by different hellos. The lists of the first test include
    // one hello of the other kind, to see it refused.
    bool pointToPoint;
    // Puts the channel at level 8, or at 0 when false. Snapshot is told it too, and then adds a
    // hash of the lines to their number. The untraced goldens have a line count of zero, so a line
    // written with the channel at 0 would fail them.
    bool tracing;
    // Whether the database keeps LSPs as headers. The goldens then show a received LSP with hdr=1
    // and no CLVs, against hdr=0 and two CLVs otherwise. The kept octets have the same size and
    // hash in both settings.
    bool headersOnly;
    // Handed to the database as floodOwnLspsOnly. The tables set it together with headersOnly, so
    // their variants have either both or neither, and a difference between two variants cannot be
    // put down to one of them alone.
    bool floodOwnOnly;
    // The point-to-point circuit runs the three-way handshake, circuit 11.
    bool threeWay = false;
    // The circuit's clear-text password, when it asks for one.
    const char* password = nullptr;
};

// One router with one circuit, its database and its engine, built anew for each run and driven
// through Deliver and Snapshot. The members are built from top to bottom and destroyed from bottom
// to top, so their order is part of the design. The members are public because the tests also
// reach into the engine and the database to fire a timer or change a setting.
struct ReceivePathGolden {
    // First of the members, so it is set before the lab exists and released after the lab is gone;
    // what the lab does in between runs on manual time. The start of 900000 is the base of the
    // expiries in the goldens: a first step at 901000 with 30 seconds of holding time gives
    // 931000.
    EmProto_Clock::ScopedManualClock clock{900000};
    // Before the lab: its database traces until it is gone.
    LineTracer tracer;
    // Holds the port, the database, the engine and the statistics that the constructor wires
    // together. Being declared after the tracer and the clock, it is destroyed before them.
    EngineLab lab;
    // Borrowed from lab.engine, which keeps the engine alive. It is null until the constructor has
    // made the engine, and it is not this struct's to delete.
    EISISStateMachine* e = nullptr;
    // How many entries of the SentFrames list have already been written down or passed over. The
    // list is reached without naming a lab, so it is not tied to this run; the count therefore
    // starts from the list's length at the end of the set-up and not from zero.
    size_t sentSeen = 0;

    // Builds the run in the order its parts need one another: router and interface settings, the
    // connected port, the database, the engine that is given both, the engine's entry in the
    // database, and the link last. What this traced or sent is then passed over, so the first
    // snapshot tells of the first step alone.
    explicit ReceivePathGolden(const Variant& v)
    {
        // Comes before the router, the database and the engine are set up, so that the jitter they
        // draw starts from the same seed in each run and one variant does not depend on how many
        // ran before it.
        SeedTheJitter();
        EISISRouter& r = lab.port.AddRouter(kGoldenSystemId);
        // The same area that Areas gives by default. The hellos with another area show that the
        // set can grow later: our hello on the LAN then goes from 51 to 55 octets, one more area
        // of three octets with its length octet.
        const unsigned char area[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        r.SetMaxAreaAddresses(3);
        // Without this call the interface keeps the type it has, which the LAN variants rely on.
        // Type and password are both settled before the port is connected and the engine is made,
        // so that neither starts out with another setting.
        if (v.pointToPoint) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        if (v.password != nullptr) {
            // Type and key go together here. The circuit then also sends the password: its LAN
            // hello grows from 51 to 64 octets, which is two for the head of the CLV, one for the
            // kind of password and ten for the key. A hello that arrives without it is refused,
            // and on an empty circuit no neighbour record is made.
            lab.port.Interface(1).SetAuthType(EISISInterface::kAuthPassword);
            lab.port.Interface(1).SetAuthKey(v.password);
        }
        lab.port.ConnectItem(1, kGoldenMac, "10.0.0.1", "item");
        // The database is given the tracer and the protocol statistics by pointer, so both have to
        // outlive it. It has to exist before the engine, whose constructor takes a pointer to it.
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &tracer, 1, 1, &lab.protocolStats);
        // Both switches are set while the database is still empty and has no engine, so no LSP is
        // stored or flooded under the other setting. The whole run then keeps to one way of
        // storing.
        lab.lsdb->storeHeadersOnly = v.headersOnly;
        lab.lsdb->floodOwnLspsOnly = v.floodOwnOnly;
        // The handshake flag and our circuit id go together: 11, the id that the three-way hellos
        // name, or 0 for an engine without the handshake. Whether the circuit is a LAN is not
        // passed here; that was set on the port's interface above.
        lab.engine.reset(new EISISStateMachine(&lab.port.port, lab.lsdb.get(),
                                               EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1, v.threeWay,
                                               v.threeWay ? 11u : 0u));
        // The database learns of the engine through an event that carries lab.engine. The event
        // data is made with new and handed over with the call; nothing here deletes it.
        lab.lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(lab.engine));
        // The link comes up after the database has been told of the engine, so whatever the engine
        // starts on coming up finds its database ready. The address is the one the port was
        // connected with.
        lab.LinkUp("wire0", kGoldenMac);
        e = lab.engine.get();
        // The level is chosen at the end of the set-up, and the lines kept so far are thrown away
        // right after, so the first step's count does not depend on what the set-up wrote. From
        // here on the channel stays at 8 or 0 unless a test changes it, as the trace level test
        // does.
        tracer.SetLevel(v.tracing ? 8 : 0, false);
        tracer.Take();
        // Passes over the frames sent while the circuit came up, and those that an earlier run may
        // have left in the list. The first Snapshot then lists from this point.
        sentSeen = SentFrames().size();
    }

    // Puts one frame through the receive path as if it had just come in, then lets the database
    // finish what that queued. It does not move the clock: the tests do that before the call, so
    // the arrival time is already set. State is best read afterwards through Snapshot, which needs
    // the queue to be empty to show the frame's full effect.
    void Deliver(const std::vector<unsigned char>& frame, const EIsisRouterId& from)
    {
        unsigned char mac[6];
        // The receive entry takes the sender as six raw octets, so the id form used in the steps
        // is written out first. The array is as long as a MAC address and lives on the stack for
        // the length of the call.
        from.ToBytes(mac);
        // Called through the class, with the engine as the first argument, so the run starts at
        // the port's entry and goes through the checks on the frame itself. The octets and the
        // address are lent for the call; both belong to the callers here.
        EISISStateMachine::OnReceivedFrame(e, frame.data(), static_cast<int32_t>(frame.size()), mac);
        // Without this the snapshot could be taken while events for the database are still
        // waiting, and a change would show one step late. The neighbour check step ends with the
        // same call.
        lab.lsdb->Pump();
    }

    // Writes down the state the last step left, then fires the flooding timers and lists what they
    // send. The second half changes the run: lists are worked off, our own LSP is built again, and
    // the sent and traced lines are used up. So it has to be called exactly once a step; a second
    // call would give a different text and shift the following goldens.
    std::string Snapshot(bool tracing)
    {
        std::ostringstream out;
        out << "links:";
        // Counters at zero are left out, so a golden line lists the ids that have moved, such as
        // 7=1 12=1 after the first hello. Reading the goldens side by side, 12 rises with a hello
        // that is taken and 16 with one that is refused. The ids asked for are 0 to 39.
        for (int id = 0; id < 40; ++id) {
            const int32_t v = e->GetLinkStats()->GetStat(id);
            if (v != 0) out << ' ' << id << '=' << v;
        }
        out << "\nif:";
        // The interface's own counters, listed in the same short form. The loop is bounded by the
        // count that EISISInterfaceStat gives, so a counter added there is covered without a
        // change here, though it changes the goldens once it moves.
        for (int i = 0; i < EISISInterfaceStat::kCount; ++i) {
            if (e->GetStatistic(i) != 0) out << ' ' << i << '=' << e->GetStatistic(i);
        }
        // These fields are read before the timers below are fired, so an election can show one
        // step late. In the first LAN step the line still has our own system and an empty LAN ID,
        // yet the hello sent at its end has the same hash, 58069d156c2077be, as the one of the
        // second step, where the line names A.
        out << "\ndis: " << e->isDis << ' ' << e->disSystemId.ToHexString() << '/' << e->lanId.ToHexString()
            << " stale=" << e->helloStale << '\n';
        // Neighbours are written in the order the engine keeps them, which makes that order part
        // of the record. In the first LAN run B's line stands above A's although A was heard
        // first. A point-to-point circuit whose neighbour has expired has no line here at all.
        for (const auto& n : e->neighbours) {
            out << "nbr: " << n->GetSystemId().ToHexString() << '@' << n->GetSnpa().ToHexString()
                << " state=" << n->GetState() << " pri=" << n->GetPriority() << " hold=" << n->GetHoldingTime()
                << " exp=" << n->expiry << " lan=" << n->GetLanId().ToHexString() << " node:";
            // A record may have no statistics node, and the line then ends right after the word
            // node. With a node, its counters other than zero and its text follow. In the goldens
            // the counters are zero and the text is empty, so the pair of quotes is what tells
            // that the node is there.
            if (n->statsNode != nullptr) {
                for (int c = 0; c < n->statsNode->Count(); ++c) {
                    if (n->statsNode->GetCounter(c) != 0) {
                        out << ' ' << c << '=' << n->statsNode->GetCounter(c);
                    }
                }
                out << " '" << n->statsNode->GetText() << '\'';
            }
            out << '\n';
        }
        // The ids on both flooding lists are copied now, before the store is walked and before a
        // timer runs, although they are printed later. What the lines show is therefore what the
        // frame caused, not what sending has left of it.
        std::vector<EIsisLspId> srm;
        std::vector<EIsisLspId> ssn;
        e->srmLsps.ForEach([&](const EIsisLSP& l) { srm.push_back(l.GetLspId()); });
        e->ssnLsps.ForEach([&](const EIsisLSP& l) { ssn.push_back(l.GetLspId()); });
        // One line for each LSP in the store, our own included, in the store's order. The number,
        // the checksum and the flags come from the store's entry, the lifetime, the CLVs and the
        // checksum error from the PDU it holds. A corrupt LSP shows both sides: it is entered as
        // number 9 with a lifetime of 0 and err=1.
        for (const EIsisLSP& l : lab.lsdb->GetStore(false)) {
            EISISBaseLinkState* pdu = l.GetPdu();
            out << "lsp: " << l.GetLspId().ToHexString() << " seq=" << l.GetSequenceNumber()
                << " cks=" << l.GetChecksum() << " life=" << pdu->GetRemainingLifetime() << " enc=" << l.encoded
                << " hdr=" << l.headersOnly << " ph=" << l.placeholder << " clvs=" << pdu->GetClvs().size()
                << " err=" << pdu->HasChecksumError();
            EmProto_EBlob octets;
            // The call tells whether there are received octets to write, so our own LSP has no
            // octets part, and neither has the corrupt one. The hash follows the lifetime: the
            // same LSP is 71:118cc4b3aeb7548f at 1200 seconds and 71:a5fcd56a620c1ee8 at 1199, so
            // the octets come with the remaining time in them.
            if (pdu->WriteReceivedOctets(octets)) {
                out << " octets=" << octets.GetSize() << ':' << Hex64(Fnv(octets.GetData(), octets.GetSize()));
            }
            out << '\n';
        }
        // The hex text of an id ends in a space, so a line with ids ends in a blank and a line
        // without ends at the colon. The raw strings of the goldens contain those blanks, and an
        // editor that trims the ends of lines would break them.
        out << "srm:";
        for (const EIsisLspId& id : srm) out << ' ' << id.ToHexString();
        out << "\nssn:";
        for (const EIsisLspId& id : ssn) out << ' ' << id.ToHexString();
        out << "\ntimers:";
        // Goes through the timers the harness has noted, in its order, and passes over those whose
        // flag is no longer valid. The order is part of the record: a timer armed again during the
        // step can move to another place in the line, even when the same kinds are armed.
        for (const Harness::Timer& t : lab.lsdb->timers) {
            // Their delays are jittered: the kinds alone.
            if (t.flag->IsValid()) out << ' ' << t.kind;
        }
        out << '\n';
        // What the hello and flooding timers send now.
        for (uint32_t kind : {EISISStateMachine::kHelloTimer, EISISStateMachine::kSrmTimer, EISISStateMachine::kPsnpTimer,
                              EISISStateMachine::kCsnpTimer}) {
            // Only armed timers are fired, in the order of the list above, which also gives the
            // sent lines their order. On a LAN an LSP sent here is off the srm list in the next
            // snapshot; on a point-to-point circuit it stays there until it is acknowledged. The
            // neighbour check is not among the kinds, so a record does not expire unless a step
            // asks for it.
            if (lab.lsdb->Armed(kind) != nullptr) lab.lsdb->Fire(kind);
        }
        const auto frames = SentFrames();
        // Starts behind the frames that were listed before, so a frame appears in one snapshot
        // only. Usually the first line is our hello, followed by an LSP or a sequence number PDU
        // when one was due.
        for (size_t i = sentSeen; i < frames.size(); ++i) {
            const EmProto_EBlob& b = frames[i].bytes;
            // The octets recorded as sent begin at the PDU, without the LLC header. That can be
            // seen after the older copy of A's LSP, where the frame sent back has the size and
            // hash of the kept octets, 71:b30acd961441841d. Keeping a hash in place of the octets
            // keeps the table readable, at the price of not showing which octet changed.
            out << "sent: " << frames[i].destination.ToString() << ' ' << b.GetSize() << ':'
                << Hex64(Fnv(b.GetData(), b.GetSize())) << '\n';
        }
        // Set to the full length whether or not something was sent, so the next step begins behind
        // this one's frames.
        sentSeen = frames.size();
        // Taken after the timers have run, so the lines they trace count for this step too. It is
        // done in the untraced variants as well: the number is written down there, and the list is
        // emptied for the next step.
        const std::vector<std::string> lines = tracer.Take();
        if (tracing) {
            std::string all;
            // Each line is taken by value, because the socket number is cut out of it before it
            // goes into the hash. The cut changes the copy and leaves the list as it is, whose
            // length is still needed below.
            for (std::string l : lines) {
                // The packet layer numbers its sockets for the whole process.
                const size_t at = l.find("Socket = ");
                if (at != std::string::npos) {
                    // Nine is the length of the text searched for, so this is where the number
                    // begins. The erase runs up to the next space and leaves the text on both
                    // sides. When no space follows, find returns npos and the count becomes larger
                    // than the line, which erase takes as the rest of the line. Only the first
                    // such number in a line is cut.
                    const size_t from = at + 9;
                    l.erase(from, l.find(' ', from) - from);
                }
                // The lines are joined without a mark between them, so the hash alone would not
                // notice one line being split in two. The number of lines, written beside it,
                // does.
                all += l;
            }
            // A count and a hash stand for the whole trace of the step. When they differ they tell
            // that the trace changed but not in which line; comparing with the untraced variant of
            // the same steps tells whether the state changed along with it.
            out << "trace: " << lines.size() << ' '
                << Hex64(Fnv(reinterpret_cast<const unsigned char*>(all.data()), all.size())) << '\n';
        } else {
            out << "trace: " << lines.size() << '\n';
        }
        return out.str();
    }
};

// The frames of the LAN runs: A comes, is refused once for its area, B
// comes with a higher priority, A lists us (up), then A's LSPs.
std::vector<Step> LanSteps()
{
    // Does not list us, so on its own it brings A to state 1 and no further. It is sent twice, and
    // the second snapshot shows the expiry a second later and A in the dis line, as the only
    // neighbour heard.
    HelloFields a;
    HelloFields aUp;
    // The hello that brings A to state 2. It comes late in the list, after B is up, so that A
    // moves up while another neighbour with a higher priority is already there.
    aUp.listsUs = true;
    HelloFields wrongArea;
    // Sent from A's known address. The goldens show this hello taken, since the router adjusts its
    // areas by itself: the refused counter does not appear, the expiry moves to 933000, and our
    // own LSP goes from five CLVs to six and is put on the srm list.
    wrongArea.area = 0x09;
    HelloFields b;
    b.system = kPeerSystemB;
    // Above A's 64, so B wins the election. B lists us from its first hello and so goes to state 2
    // at once, without a step at state 1 in between. The dis line names B one snapshot later.
    b.priority = 100;
    b.listsUs = true;
    HelloFields pp;
    // The other kind of hello on a LAN circuit. It is counted as refused, the interface counter 20
    // appears, and A's expiry stays at 933000 although the frame comes from A's address.
    pp.pointToPoint = true;
    // Differs from the listing hello in two ways at once. The 40 zeros behind the PDU must have no
    // effect, while the holding time of 20 must shorten the expiry, here to 927000.
    HelloFields padded = aUp;
    padded.padding = 40;
    padded.holding = 20;
    // All but B's hello leave the sender at its default, the address of A. The LSP steps are
    // appended to this list by the test, so it has to end with A up: the LSPs that follow come
    // from A's address and are taken as those of a neighbour.
    return {
        {"hello of A", [=] { return HelloFrame(a); }},
        {"the same hello again", [=] { return HelloFrame(a); }},
        {"hello of A of another area", [=] { return HelloFrame(wrongArea); }},
        {"point-to-point hello on the LAN", [=] { return HelloFrame(pp); }},
        {"hello of B, higher priority, listing us", [=] { return HelloFrame(b); }, kPeerMacB},
        {"hello of A listing us", [=] { return HelloFrame(aUp); }},
        {"padded hello of A, shorter holding time", [=] { return HelloFrame(padded); }},
    };
}

std::vector<Step> PointToPointSteps()
{
    HelloFields pp;
    // Sent without the three-way CLV, since the variants that use this list have the handshake
    // off. The goldens show the neighbour at state 2 after this one hello, where a LAN neighbour
    // has to list us first.
    pp.pointToPoint = true;
    // All fields at their defaults make this a LAN hello. On the point-to-point circuit it is
    // refused and leaves A's expiry at 932000.
    HelloFields lan;
    HelloFields wrongArea = pp;
    // As on the LAN, the hello with area 09 is taken, with the expiry moving to 934000 and one
    // more CLV in our own LSP.
    wrongArea.area = 0x09;
    // The last step sends the same PDU as the first, naming system A, and differs in the sender's
    // address alone. The goldens show it passed over: the link counters for hellos stay where they
    // were, no second record is made and A's expiry does not move. The adjacency with A is still
    // up when the LSP steps follow.
    return {
        {"point-to-point hello of A", [=] { return HelloFrame(pp); }},
        {"the same hello again", [=] { return HelloFrame(pp); }},
        {"LAN hello on the point-to-point circuit", [=] { return HelloFrame(lan); }},
        {"point-to-point hello of another area", [=] { return HelloFrame(wrongArea); }},
        {"point-to-point hello of a second system", [=] { return HelloFrame(pp); }, kPeerMacB},
    };
}

std::vector<Step> LspSteps()
{
    // The defaults: number 7, 1200 seconds, three routes. Sent twice, and the second copy neither
    // renews the lifetime, which stands at 1199 in that snapshot, nor changes the store. On the
    // point-to-point circuit it is put on the ssn list again, so that it is acknowledged once
    // more.
    LspSpec first;
    // One number below the copy held. The store keeps number 7, and the LSP goes on the srm list
    // so that the sender is given the newer copy; the sent lines of that step show it.
    LspSpec older = first;
    older.sequence = 6;
    // Raises the number and also the routes, so the kept octets change in size, from 71 to 95, and
    // not just in content. The padding checks in passing that the zeros behind the PDU are not
    // kept with it.
    LspSpec newer = first;
    newer.sequence = 8;
    newer.routes = 5;
    newer.padding = 30;
    // Copied from the newer LSP, so the purge has the very number that is held, 8, and wins by its
    // zero lifetime. The padding is taken back because the purge is meant to be a bare header; the
    // goldens show 27 octets afterwards.
    LspSpec purge = newer;
    purge.lifetime = 0;
    purge.padding = 0;
    // B's LSP is not in the store at this point, and the purge does not bring it in: the lsp lines
    // stay as they were. On the point-to-point circuit it is acknowledged all the same, with B's
    // id on the ssn list.
    LspSpec unknownPurge;
    unknownPurge.system = kPeerSystemB;
    unknownPurge.lifetime = 0;
    // Number 9 is above the 8 held, so the LSP would be taken for its number and only the damaged
    // bit stands against it. The goldens show the entry move to number 9 with a lifetime of 0, a
    // checksum error and no kept octets.
    LspSpec corrupt;
    corrupt.sequence = 9;
    corrupt.corrupt = true;
    // Number 10 is needed to follow the corrupt 9. The goldens show the LSP taken in spite of its
    // area, with its full lifetime and its octets kept, so an LSP's area is not held against it
    // here.
    LspSpec otherArea;
    otherArea.sequence = 10;
    otherArea.area = 0x09;
    // Its number 3 is lower than A's and is still new, because numbers are weighed within one LSP
    // ID. It shows that an LSP is taken from the neighbour that passes it on and not just from the
    // system it describes.
    LspSpec ofB;
    ofB.system = kPeerSystemB;
    ofB.sequence = 3;
    // A number far above our own. The goldens show our LSP take over the 100 in this step, marked
    // as not yet encoded, and go out with 101 in the next: the router outbids the copy instead of
    // storing what it received. The CLVs stay our own six, not those of the frame.
    LspSpec ours;
    ours.system = kGoldenSystem;
    ours.sequence = 100;
    // One second is the shortest life that is not a purge. The two steps that send it are a second
    // apart, so the copy held reaches 0 just as the same LSP arrives again: the first snapshot
    // shows life=1, the second life=0 with the LSP on the srm list.
    LspSpec lastOfA;
    lastOfA.sequence = 11;
    lastOfA.lifetime = 1;
    // The numbers for A only work in this order, because each is weighed against what the steps
    // before have stored. Some steps set their own gap: B's LSP comes with none, in the same
    // instant as the one before, and the last two come after 999 and 1000 ms, which puts exactly
    // one second between the two copies of the short-lived LSP.
    return {
        {"LSP of A, new", [=] { return LspFrame(first); }},
        {"the same LSP again", [=] { return LspFrame(first); }},
        {"an older copy", [=] { return LspFrame(older); }},
        {"a newer copy, padded", [=] { return LspFrame(newer); }},
        {"the same LSP from a stranger", [=] { return LspFrame(newer); }, kStrangerMac},
        {"a purge of it", [=] { return LspFrame(purge); }},
        {"a purge of an LSP not held", [=] { return LspFrame(unknownPurge); }},
        {"a corrupt LSP", [=] { return LspFrame(corrupt); }},
        {"an LSP of another area", [=] { return LspFrame(otherArea); }},
        {"an LSP of B through A", [=] { return LspFrame(ofB); }, kPeerMacA, 0},
        {"a copy of our own LSP with a higher number", [=] { return LspFrame(ours); }},
        {"an LSP of A with one second left", [=] { return LspFrame(lastOfA); }, kPeerMacA, 999},
        {"the same, a second later", [=] { return LspFrame(lastOfA); }, kPeerMacA, 1000},
    };
}

// The rows stand in the order of the lists in kGolden, which are found by position. The numbers in
// a row are the kind of circuit, tracing, headers kept alone, and flooding of our own LSPs alone.
// The handshake is off and no password is asked for in any of them. The traced and untraced LAN
// rows share their settings otherwise, so that their states can be compared.
const Variant kVariants[] = {
    {"LAN", false, false, true, true},
    {"LAN traced", false, true, true, true},
    {"LAN whole LSPs flooded", false, false, false, false},
    {"point-to-point", true, false, true, true},
    {"point-to-point traced whole LSPs flooded", true, true, false, false},
};

// The recorded state of each variant, step by step (one text per step).
extern const std::vector<std::vector<const char*>> kGolden;

// A table of golden snapshots, a list a variant and a snapshot a step,
// checked step by step; with PROTOEMU_PRINT_GOLDEN set, the snapshots are
// printed as the table's source instead.
class GoldenSnapshots {
public:
    // Keeps a reference, so the table has to outlive the object; the three tables are constants of
    // the whole program. They are defined below the tests, which is no trouble for the order, as
    // the tests run after such constants have been set up.
    explicit GoldenSnapshots(const std::vector<std::vector<const char*>>& table) : m_table(table) {}
    // Whether the table holds a list for each of `variants` (or is printed).
    bool Covers(size_t variants) const { return m_print || m_table.size() == variants; }
    // Selects the list that the following Check calls read, so it has to be called before the
    // first Check of a variant. When printing, it also opens a brace for the list, which
    // EndVariant closes. The name is kept as a pointer and has to live as long as it is in use.
    void BeginVariant(size_t index, const char* name)
    {
        m_variant = index;
        m_name = name;
        if (m_print) std::printf("    {  // %s\n", name);
    }
    // The snapshot `got` of step `step` (`what`) against its golden; false
    // when the table has none for the step.
    [[nodiscard]] bool Check(size_t step, const char* what, const std::string& got) const
    {
        if (m_print) {
            // Printing returns before the table is touched, so it works for a variant or step that
            // has no golden yet. The snapshot goes into a raw string as it is, line breaks and
            // trailing blanks included, so the output can be pasted into the table. It must not
            // contain a closing parenthesis followed by a quote, which would end the raw string
            // early.
            std::printf("        // %s\n        R\"(%s)\",\n", what, got.c_str());
            return true;
        }
        // Tested before the table is read, since the operator used below does not check its index.
        // The false result makes the test end there, as further steps of this variant would have
        // no golden either.
        if (step >= m_table[m_variant].size()) {
            ADD_FAILURE() << m_name << ": no golden for step " << step << " (" << what << ")";
            return false;
        }
        // Compares as text, since one side is a std::string. A mismatch is reported but true is
        // still returned, so the run goes on and one failure run shows all the steps that differ.
        // As steps build on each other, the first one reported is usually the one to look at.
        EXPECT_EQ(m_table[m_variant][step], got) << m_name << ": " << what;
        return true;
    }
    // Closes the brace that BeginVariant printed and does nothing in a comparing run. It is not
    // reached when a test leaves early.
    void EndVariant() const
    {
        if (m_print) std::printf("    },\n");
    }

private:
    // A list for each variant and in it a text for each step; both are found by position, so the
    // order of variants and steps in the tests is what gives an entry its meaning.
    const std::vector<std::vector<const char*>>& m_table;
    // Read once when the object is made. The value of the variable does not matter, only that it
    // is set, so setting it to 0 prints as well. A printing run compares nothing and so passes
    // whatever the state is.
    const bool m_print = std::getenv("PROTOEMU_PRINT_GOLDEN") != nullptr;
    // Position of the current variant in the table. Covers has to have been asked first: it tells
    // that the table has as many lists as there are variants, which makes the index valid.
    size_t m_variant = 0;
    const char* m_name = "";
};

}  // namespace isisreceivegolden_test

using namespace isisreceivegolden_test;

// Runs the hellos and then the LSPs for each variant, 20 steps on a LAN and 18 on a point-to-point
// circuit. The hellos come first because an LSP is taken from a neighbour that is known; the state
// of the circuit at the end of the hello steps is what the LSP steps start from.
TEST(IsisReceivePathGolden, HellosAndLspsLeaveTheStateTheyAlwaysLeft)
{
    GoldenSnapshots golden(kGolden);
    // An ASSERT and not an EXPECT, because the loops below index the table by variant. It also
    // stops a variant from being added without its goldens, unless the run is there to print them.
    ASSERT_TRUE(golden.Covers(std::size(kVariants)));
    for (size_t vi = 0; vi < std::size(kVariants); ++vi) {
        const Variant& v = kVariants[vi];
        // Made inside the loop, so each variant starts with its own router, an empty store and the
        // clock at 900000, and the one before is gone by then. Two runs must not exist at once,
        // since both would set the manual clock.
        ReceivePathGolden run(v);
        std::vector<Step> steps = v.pointToPoint ? PointToPointSteps() : LanSteps();
        // The LSP steps are the same for both kinds of circuit, which makes their goldens
        // comparable: what differs, such as the acknowledgements on the ssn list, comes from the
        // kind of circuit. The list returned by the call lives until the loop ends, and the steps
        // are copied out of it.
        for (Step& s : LspSteps()) steps.push_back(s);
        golden.BeginVariant(vi, v.name);
        for (size_t si = 0; si < steps.size(); ++si) {
            (*run.clock).Advance(steps[si].advanceMs);
            // The clock has been moved on before this, so the frame is built and delivered at the
            // step's time. No step in these lists is a neighbour check, so the frame function can
            // be called without asking.
            run.Deliver(steps[si].frame(), steps[si].from);
            // Taken once a step and after the delivery. It fires the timers too, so leaving it out
            // for a step would change the goldens of the steps after it and not just drop one.
            const std::string got = run.Snapshot(v.tracing);
            if (!golden.Check(si, steps[si].what, got)) return;
        }
        golden.EndVariant();
    }
}

namespace isisreceivegolden_test {

// The hellos that move an adjacency on a LAN: A comes, lists us (up), says
// the same again and again (the common case), changes its priority and its
// holding time, names another area while up, stops listing us (back to
// Init) and lists us again; B comes with the same priority; A names
// another LAN ID; then A falls silent past its holding time and its
// record goes, and A comes back.
std::vector<Step> LanAdjacencySteps()
{
    // The hello that first brings A in, at state 1. It is used again as the last step, after A's
    // record has gone, where it must make a new record at state 1 and not bring back the old one:
    // the priority is 64 again and not the 80 that A had reached.
    HelloFields a;
    // A listing us, which takes it to state 2. Sent three times in a row; from the second on
    // nothing moves but the counters and the expiry, which makes these the steps to look at for
    // the common case.
    HelloFields up;
    up.listsUs = true;
    // From here on each value is copied from the one before it, so a change once made stays in the
    // later hellos and a step shows one new difference at a time. Priority 80 therefore also holds
    // for the steps about holding time, area and listing.
    HelloFields priority = up;
    priority.priority = 80;
    // Cuts the expiry from 935000 back to 916000, since the hello arrives at 906000 with 10
    // seconds. The short time also prepares the silence below, which needs A to expire well before
    // B.
    HelloFields holding = priority;
    holding.holding = 10;
    // Another area while the adjacency is up. The hello is taken and the neighbour stays at state
    // 2; our own LSP gains a CLV and is sent out again.
    HelloFields wrongArea = holding;
    wrongArea.area = 0x09;
    // Still heard but no longer listing us. The record stays, with its expiry moved on, and goes
    // from state 2 to 1; the next step lists us again and brings it back to 2. The area is ours
    // again, since this is copied from the holding time hello and not from the one with the other
    // area.
    HelloFields omits = holding;
    omits.listsUs = false;
    // The priority equals A's 80, so the election cannot be settled by it. The goldens show B
    // chosen in the next snapshot, the neighbour with the higher address. The holding time stays
    // at the default 30, which keeps B alive through A's silence.
    HelloFields b;
    b.system = kPeerSystemB;
    b.priority = 80;
    b.listsUs = true;
    // A names a LAN ID that is B's, as a station does that has accepted B's election. A's record
    // then shows a LAN ID ending in 70 43 01 while its system id stays A's.
    HelloFields otherLan = holding;
    otherLan.lanGiven = true;
    otherLan.lanSystem = kPeerSystemB;
    // The check step. A was last heard at 911000 with 10 seconds, so it expires at 921000; 11000
    // ms later the clock is at 922000 and its record goes, while B, due at 940000, stays. The
    // frame is null and must not be called, which the flag tells the test.
    Step silence{"A silent past its holding time", nullptr};
    silence.advanceMs = 11000;
    silence.neighbourCheck = true;
    return {
        {"hello of A", [=] { return HelloFrame(a); }},
        {"hello of A listing us", [=] { return HelloFrame(up); }},
        {"the same hello again", [=] { return HelloFrame(up); }},
        {"and again", [=] { return HelloFrame(up); }},
        {"A's priority raised", [=] { return HelloFrame(priority); }},
        {"A's holding time cut", [=] { return HelloFrame(holding); }},
        {"A of another area while up", [=] { return HelloFrame(wrongArea); }},
        {"A no longer listing us", [=] { return HelloFrame(omits); }},
        {"A listing us again", [=] { return HelloFrame(holding); }},
        {"hello of B, the same priority, listing us", [=] { return HelloFrame(b); }, kPeerMacB},
        {"A naming B's LAN ID", [=] { return HelloFrame(otherLan); }},
        silence,
        {"hello of A after its record went", [=] { return HelloFrame(a); }},
    };
}

// The three-way handshake of a point-to-point circuit: a hello without the
// CLV, then Down, Initializing and Up naming us, Up again, Up naming
// another system or circuit, a second circuit id, Down again; then silence
// past the holding time, and A back.
std::vector<Step> ThreeWaySteps()
{
    // A point-to-point hello without the three-way CLV, though the engine has the handshake on.
    // The goldens show the neighbour taken to state 2 all the same, with the handshake state at 2
    // and in use=0: the engine falls back to doing without it.
    HelloFields plain;
    plain.pointToPoint = true;
    // The first hello with the CLV. It names no neighbour, since the sender has not heard us yet.
    // The goldens show the handshake come into use, its state going from 2 to 1, and circuit 22
    // learned.
    HelloFields down = plain;
    down.threeWay = EISISClvP2PThreeWayAdj::kDown;
    // Copied from the Down hello, so it has the CLV, and now names us with circuit 11. The
    // handshake state goes from 1 to 0 with it. It is also the last step of the list, where it
    // brings A up at once after its record has gone.
    HelloFields init = down;
    init.threeWay = EISISClvP2PThreeWayAdj::kInitializing;
    init.names = true;
    // What A says once it has heard that we are up. Nothing changes in the handshake with it, and
    // the repeat shows the steady state of the circuit, with the expiry moving on by a second.
    HelloFields up = init;
    up.threeWay = EISISClvP2PThreeWayAdj::kUp;
    // Three hellos follow that each have one detail off: the system named, our circuit named, and
    // the sender's own circuit. The goldens count all three as refused, and the handshake state,
    // the learned circuit and the expiry of 935000 stay as they were.
    HelloFields otherSystem = up;
    otherSystem.named = kPeerSystemB;
    // 12 in place of the 11 that the engine was made with, so the hello speaks to some other
    // circuit of ours.
    HelloFields otherCircuit = up;
    otherCircuit.namedCircuit = 12;
    // 23 after 22 has been learned: the hello names us rightly but comes from another circuit of A
    // than the one the handshake is with.
    HelloFields newCircuit = up;
    newCircuit.circuit = 23;
    // Still names us rightly, so it is taken after the three refusals and moves the expiry to
    // 919000. It is sent again after the second Down to bring the handshake back to state 0, and
    // its 10 seconds are what the silence after it outlasts.
    HelloFields shorter = up;
    shorter.holding = 10;
    // A was last heard at 911000 and expires at 921000; the clock goes to 922000. Its record goes,
    // and the handshake is back at state 2 and no longer in use, while the learned circuit id
    // still reads 22. Our next hello goes to a group address again and not to A's own.
    Step silence{"A silent past its holding time", nullptr};
    silence.advanceMs = 11000;
    silence.neighbourCheck = true;
    return {
        {"hello of A without the three-way CLV", [=] { return HelloFrame(plain); }},
        {"three-way Down", [=] { return HelloFrame(down); }},
        {"three-way Initializing naming us", [=] { return HelloFrame(init); }},
        {"three-way Up naming us", [=] { return HelloFrame(up); }},
        {"the same hello again", [=] { return HelloFrame(up); }},
        {"Up naming another system", [=] { return HelloFrame(otherSystem); }},
        {"Up naming another circuit of ours", [=] { return HelloFrame(otherCircuit); }},
        {"Up from another circuit of A", [=] { return HelloFrame(newCircuit); }},
        {"Up, shorter holding time", [=] { return HelloFrame(shorter); }},
        {"three-way Down again", [=] { return HelloFrame(down); }},
        {"Up naming us again", [=] { return HelloFrame(shorter); }},
        silence,
        {"hello of A after its record went", [=] { return HelloFrame(init); }},
    };
}

// The LAN rows leave the handshake at its default, off; the point-to-point rows turn it on, which
// also gives the engine circuit id 11. Headers and flooding are set alike in all four, as these
// steps are about neighbours and not about received LSPs.
const Variant kAdjacencyVariants[] = {
    {"LAN", false, false, true, true},
    {"LAN traced", false, true, true, true},
    {"point-to-point three-way", true, false, true, true, true},
    {"point-to-point three-way traced", true, true, true, true, true},
};

// Declared here so that the test below can use it, with the long table kept behind the code. The
// extern is needed on the declaration because a const at namespace scope would otherwise be
// private to its file and count as a definition.
extern const std::vector<std::vector<const char*>> kAdjacencyGolden;

}  // namespace isisreceivegolden_test

// Like the first test, but with steps in which time alone does the work, and with a line added to
// each snapshot for the three-way handshake. The added line makes the goldens of this test
// different in form from those of the first, even where the same hello starts both.
TEST(IsisReceivePathGolden, AdjacencyMovesLeaveTheStateTheyAlwaysLeft)
{
    GoldenSnapshots golden(kAdjacencyGolden);
    ASSERT_TRUE(golden.Covers(std::size(kAdjacencyVariants)));
    for (size_t vi = 0; vi < std::size(kAdjacencyVariants); ++vi) {
        const Variant& v = kAdjacencyVariants[vi];
        ReceivePathGolden run(v);
        // The point-to-point list is written for an engine with the handshake on, which the
        // point-to-point rows of this test's table set. The lists have 13 steps each.
        const std::vector<Step> steps = v.pointToPoint ? ThreeWaySteps() : LanAdjacencySteps();
        golden.BeginVariant(vi, v.name);
        for (size_t si = 0; si < steps.size(); ++si) {
            (*run.clock).Advance(steps[si].advanceMs);
            if (steps[si].neighbourCheck) {
                // A silent step has no frame; the timer that looks for dead neighbours is fired by
                // hand after the clock has moved. When it is not armed there is nothing to fire
                // and the snapshot shows the neighbours still there. In the goldens it finds A
                // past its time and removes the record.
                if (run.lab.lsdb->Armed(EISISStateMachine::kNeighbourCheckTimer) != nullptr) {
                    run.lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer);
                }
                // The removal may leave work for the database, such as building our own LSP anew,
                // and this lets it finish before the snapshot, as Deliver does for a frame.
                run.lab.lsdb->Pump();
            } else {
                run.Deliver(steps[si].frame(), steps[si].from);
            }
            // Not const here, because a line is added to it. That line is read after Snapshot has
            // fired the timers, so it shows the handshake as it stands then, while the lines above
            // it were written before the timers ran.
            std::string got = run.Snapshot(v.tracing);
            // The handshake's own state, and what it learned of the other end.
            got += "3way: " + std::to_string(static_cast<int>(run.e->threeWayState.Get())) + " in use=" + std::to_string(run.e->threeWayInUse) +
                   " circuit=" + std::to_string(run.e->neighbourExtendedCircuitId) + " refused=" +
                   std::to_string(run.e->refusedNeighbours) + '\n';
            if (!golden.Check(si, steps[si].what, got)) return;
        }
        golden.EndVariant();
    }
}

// The channel's level is taken afresh for each PDU: a level set between two
// hellos decides the lines of the second, whichever way it moved. The
// counts are the lines the same hellos write traced from the start.
TEST(IsisReceivePathGolden, TraceLevelSetBetweenHellosTakesEffectAtTheNext)
{
    const Variant lan{"LAN", false, false, true, true};
    // The variant is untraced, so the channel starts at 0 and the rows alone decide when it is on.
    // One run serves all rows, as the point is a level that changes while the circuit is in use.
    ReceivePathGolden run(lan);
    HelloFields a;
    HelloFields up;
    up.listsUs = true;
    // One hello and the channel's level set just before it. The hello is held by pointer, to a
    // value that lives for the whole test.
    struct Row {
        int levelBefore;
        const HelloFields* hello;
        // Whether the hello has to leave lines at all. The number is not compared, just whether it
        // is zero, so rewording or adding a trace line does not break this test.
        bool traced;
    };
    // The level goes up, stays, goes down, comes up to a lower value and goes down again, so both
    // directions are met, and a repeat of the same hello is seen with tracing on as well as off.
    // Lines are expected exactly in the rows with 8 or 6. The last row sends the hello that no
    // longer lists us, so a change of state is met with tracing off too.
    const Row rows[] = {
        {0, &a, false}, {8, &up, true}, {8, &up, true}, {0, &up, false}, {6, &up, true}, {0, &a, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Set between two PDUs, before the clock moves and before the frame goes in. If the engine
        // held on to the level of the PDU before, the row would have the answer of the row above
        // it.
        run.tracer.SetLevel(rows[i].levelBefore, false);
        (*run.clock).Advance(1000);
        run.Deliver(HelloFrame(*rows[i].hello), kPeerMacA);
        // Snapshot is not used in this test, so no timer is fired and the lines are those of the
        // delivery alone. Taking them also empties the list, so a quiet row cannot inherit the
        // lines of a traced one.
        const size_t lines = run.tracer.Take().size();
        EXPECT_EQ(rows[i].traced, lines != 0) << "row " << i << ": " << lines << " lines";
    }
    // Outside a PDU the engine asks the channel itself.
    run.tracer.SetLevel(6, false);
    // At level 6 the levels up to 6 are on and 7 is off, so the channel's level is the highest
    // that still writes.
    EXPECT_TRUE(run.e->IsTraceOn(6));
    EXPECT_FALSE(run.e->IsTraceOn(7));
    run.tracer.SetLevel(0, false);
    EXPECT_FALSE(run.e->IsTraceOn(6));
    // Level 1 is on even with the channel at 0, unlike 6. The rows with level 0 above expect no
    // lines, so what the hellos write must lie above that level.
    EXPECT_TRUE(run.e->IsTraceOn(1));
}

namespace isisreceivegolden_test {

// An adjacency that is up hears the same hello again and again (its hold
// timer alone moves), and between the repeats hellos that change one thing
// each: another area added, an interface address given and changed,
// padding, another system behind the same SNPA, a password nobody asked
// for; each change is itself repeated. On a circuit that asks for a
// clear-text password: hellos without it, with it, with a wrong one.
std::vector<Step> RepeatHelloSteps(bool pointToPoint, bool password)
{
    // The hello the others are copied from: A, listing us, up. listsUs has an effect on the LAN
    // and the three-way fields on the point-to-point circuit, so the same value serves both and
    // the steps below need not be written twice.
    HelloFields up;
    up.listsUs = true;
    up.pointToPoint = pointToPoint;
    // On a point-to-point circuit the hello says Up and names us with circuit 11, which an engine
    // with the handshake on needs to keep the adjacency. The names flag is set here and so carries
    // over to all the copies made below.
    if (pointToPoint) {
        up.threeWay = EISISClvP2PThreeWayAdj::kUp;
        up.names = true;
    }
    // Sent first on a point-to-point circuit, since the handshake has to pass through
    // Initializing. On a LAN the state written here is ignored by HelloFrame, and the hello would
    // be the same as the one above.
    HelloFields init = up;
    init.threeWay = EISISClvP2PThreeWayAdj::kInitializing;
    // The circuit's own password comes from the variant, and the test passes true here when there
    // is one. The key below has to be the same text as in the variant table, or the steps that are
    // meant to be taken would be refused.
    if (password) {
        HelloFields with = up;
        with.password = "golden-key";
        // As long as the right key and different in its last character alone, so a comparison that
        // stops early or looks at the length would let it pass. The goldens count it as refused
        // and leave the expiry at 934000.
        HelloFields wrong = up;
        wrong.password = "golden-kez";
        // The Initializing hello with the right key, for the start of the handshake. The first
        // step, without a key, has not brought A in, so the handshake still begins here.
        HelloFields withInit = init;
        withInit.password = "golden-key";
        // Hellos with and without the right key take turns, so a refusal is met both with no
        // neighbour there and with one that is up. A refused hello must neither bring a neighbour
        // in nor keep it alive: in the LAN goldens the expiry stays at 937000 for the hello
        // without a password and moves to 939000 with the next good one.
        std::vector<Step> steps = {
            {"hello without the password", [=] { return HelloFrame(up); }},
            {"hello with it", [=] { return HelloFrame(pointToPoint ? withInit : with); }},
            {"hello with it, up", [=] { return HelloFrame(with); }},
            {"the same hello again", [=] { return HelloFrame(with); }},
            {"a wrong password", [=] { return HelloFrame(wrong); }},
            {"the right one again", [=] { return HelloFrame(with); }},
            {"and again", [=] { return HelloFrame(with); }},
            {"without it while up", [=] { return HelloFrame(up); }},
            {"with it again", [=] { return HelloFrame(with); }},
        };
        return steps;
    }
    // Our area and a second one, 02, in a CLV of its own. Unlike the hellos with area 09 alone,
    // this one shares an area with us, and the goldens show our own LSP left with its five CLVs.
    HelloFields areas = up;
    areas.secondArea = 0x02;
    // The address goes into the neighbour's record, as the addr line shows with last octet 2, then
    // 3 for the other one. The hellos after these carry no address, and the record goes on showing
    // 3: leaving the CLV out does not take back what was learned.
    HelloFields address = up;
    address.ipv4 = 2;
    HelloFields otherAddress = up;
    otherAddress.ipv4 = 3;
    // The same PDU as the plain hello in a larger frame, so the octets compared with the hello
    // before differ in their number and not in what the PDU says.
    HelloFields padded = up;
    padded.padding = 40;
    // B's system id from A's address. On the LAN it changes A's record in place, first its LAN ID
    // and in the next snapshot its system id, with no second record made. On the point-to-point
    // circuit it is refused twice and the expiry stays at 945000.
    HelloFields otherSystem = up;
    otherSystem.system = kPeerSystemB;
    // The circuit asks for no password in the variants that use this list, so the hello is taken
    // like one without. The expiry moves on and the refused counter does not.
    HelloFields unasked = up;
    unasked.password = "golden-key";
    // Each change is sent and, for most, sent again, so that both the first hello with a change
    // and its repeat are recorded. Two repeats differ in time alone: one in the same instant,
    // which leaves the expiry as it is, and one after five seconds, which moves it by five.
    return {
        {"hello of A", [=] { return HelloFrame(pointToPoint ? init : up); }},
        {"hello of A, up", [=] { return HelloFrame(up); }},
        {"the same hello again", [=] { return HelloFrame(up); }},
        {"and again, at once", [=] { return HelloFrame(up); }, kPeerMacA, 0},
        {"and again, later", [=] { return HelloFrame(up); }, kPeerMacA, 5000},
        {"a second area", [=] { return HelloFrame(areas); }},
        {"the same again", [=] { return HelloFrame(areas); }},
        {"an interface address", [=] { return HelloFrame(address); }},
        {"the same again", [=] { return HelloFrame(address); }},
        {"another interface address", [=] { return HelloFrame(otherAddress); }},
        {"padded", [=] { return HelloFrame(padded); }},
        {"padded again", [=] { return HelloFrame(padded); }},
        {"another system behind the same SNPA", [=] { return HelloFrame(otherSystem); }},
        {"the same again", [=] { return HelloFrame(otherSystem); }},
        {"A again", [=] { return HelloFrame(up); }},
        {"a password not asked for", [=] { return HelloFrame(unasked); }},
        {"the same again", [=] { return HelloFrame(unasked); }},
        {"without it", [=] { return HelloFrame(up); }},
    };
}

// Four rows run the list of changes and three the password list. The last field is both the key
// the circuit asks for and, by being there, what selects the list. The LAN password rows have to
// give false for the handshake, because the fields are filled by position and the password comes
// after it.
const Variant kRepeatVariants[] = {
    {"LAN", false, false, true, true},
    {"LAN traced", false, true, true, true},
    {"point-to-point three-way", true, false, true, true, true},
    {"point-to-point three-way traced", true, true, true, true, true},
    {"LAN password", false, false, true, true, false, "golden-key"},
    {"LAN password traced", false, true, true, true, false, "golden-key"},
    {"point-to-point three-way password traced", true, true, true, true, true, "golden-key"},
};

// Defined behind the tests like the other two tables. Its texts are longer than theirs by the
// lines that the test below adds.
extern const std::vector<std::vector<const char*>> kRepeatGolden;

}  // namespace isisreceivegolden_test

// The hellos that repeat the one before it are the common case on a circuit that is up, and this
// test records that a repeat has the same effect as a first hello, whatever came in between. Each
// snapshot is followed by the handshake state, the largest PDU size and the address learned for
// each neighbour.
TEST(IsisReceivePathGolden, RepeatHellosAndTheirChangesLeaveTheStateTheyAlwaysLeft)
{
    GoldenSnapshots golden(kRepeatGolden);
    ASSERT_TRUE(golden.Covers(std::size(kRepeatVariants)));
    for (size_t vi = 0; vi < std::size(kRepeatVariants); ++vi) {
        const Variant& v = kRepeatVariants[vi];
        ReceivePathGolden run(v);
        // The variant decides both arguments, so the circuit and the hellos it gets are always of
        // one kind. Asking for null is enough, as the rows without a password leave the pointer at
        // its default.
        const std::vector<Step> steps = RepeatHelloSteps(v.pointToPoint, v.password != nullptr);
        golden.BeginVariant(vi, v.name);
        for (size_t si = 0; si < steps.size(); ++si) {
            (*run.clock).Advance(steps[si].advanceMs);
            run.Deliver(steps[si].frame(), steps[si].from);
            std::string got = run.Snapshot(v.tracing);
            // Read after the timers in Snapshot have fired. The mtu is written down so that a
            // hello with zeros behind it, larger as a frame, can be seen to leave the circuit's
            // PDU size at 1497.
            got += "3way: " + std::to_string(static_cast<int>(run.e->threeWayState.Get())) +
                   " circuit=" + std::to_string(run.e->neighbourExtendedCircuitId) +
                   " mtu=" + std::to_string(run.e->maxPduSize) + '\n';
            // The address each record learned from its hellos.
            for (const auto& n : run.e->neighbours) {
                // The address is filled in by the call in the condition, which is carried out
                // before either branch, so ToString sees the result. Without an address the call
                // gives false and a dash is written, as for A until the first hello that carries
                // one.
                EmProto_EIPAddress v4;
                got += "addr: " + n->GetSnpa().ToHexString() + ' ' +
                       (run.e->GetNeighbourIPv4Address(n->GetSnpa(), v4) ? v4.ToString() : std::string("-")) + '\n';
            }
            if (!golden.Check(si, steps[si].what, got)) return;
        }
        golden.EndVariant();
    }
}

// A repeat hello (the octets of the one before) meets the circuit's
// settings as they are when it comes: one the circuit took is refused once
// it asks for a password or stands in another area (not adjusting its
// own), and taken again once it no longer does.
TEST(IsisReceivePathGolden, RepeatHelloMeetsTheSettingsOfItsTime)
{
    const Variant lan{"LAN", false, false, true, true};
    // Made without a password and in the default area; the rows then change the engine's own copy
    // of these settings while the circuit is up. One run serves all rows, since each row starts
    // from the settings and the neighbour the rows before have left.
    ReceivePathGolden run(lan);
    HelloFields up;
    up.listsUs = true;
    // Encoded once and delivered in every row, so each hello after the first has exactly the
    // octets of the one before. Whatever changes between taken and refused is then due to the
    // settings alone.
    const std::vector<unsigned char> frame = HelloFrame(up);
    EISISStateMachine& e = *run.e;
    // A list with the single area 49 00 and the given last octet, in the form that the engine's
    // area list can be assigned from. Assigning replaces the whole list, so the engine stands in
    // just this one area afterwards.
    auto area = [](unsigned char last) {
        const unsigned char a[] = {0x49, 0x00, last};
        EISISAreaAddressList list;
        list.Add(EmProto_EBlob(a, 3));
        return list;
    };
    // A change to the circuit's settings and whether the repeated hello is then to be taken. The
    // change stays in force for the rows below it, so a row is to be read together with those
    // above.
    struct Row {
        const char* what;
        // Run just before the hello is delivered. An empty lambda stands for no change, so the
        // function can be called in each row without asking whether it is there.
        std::function<void()> change;
        bool accepted;
    };
    // The settings go out of step with the hello and back again twice, by password and by area.
    // After each refusal another row shows the hello taken, so a refusal does not stick to those
    // octets; the row that repeats the other area shows that acceptance does not come back by
    // itself either.
    const Row rows[] = {
        {"the first", [] {}, true},
        {"the same, nothing changed", [] {}, true},
        {"the circuit asks for a password",
         [&] {
             // Set on the engine's interfaceConfig and not on the port's interface, as the engine
             // has been made by now. The hello carries no password, so it is refused from here
             // until the type is set back; the key may then stay, since it is not asked for.
             e.interfaceConfig.SetAuthType(EISISInterface::kAuthPassword);
             e.interfaceConfig.SetAuthKey("golden-key");
         },
         false},
        {"it asks for none again", [&] { e.interfaceConfig.SetAuthType(EISISInterface::kAuthNone); }, true},
        // Without the auto-adjustment that would take the hello's area in.
        {"the router in another area",
         [&] {
             // Stays off for the rows that follow. With it on, the hello's area would be taken
             // into our own list, as the goldens with area 09 show, and the hello would be
             // accepted in spite of the change.
             e.interfaceConfig.SetAutoAdjustArea(false);
             // Takes our area from 01 to 09, while the hello still says 01, so the two no longer
             // share one. The last row assigns 01 again and the same octets are taken once more.
             e.areaAddresses.Assign(area(0x09));
         },
         false},
        {"and still", [] {}, false},
        {"its area back", [&] { e.areaAddresses.Assign(area(0x01)); }, true},
    };
    for (const Row& row : rows) {
        // Done before the counters are read, so a count that the change itself might move is not
        // put down to the hello.
        row.change();
        // The counters run on through the whole test, so their values are noted before each hello
        // and the difference is checked afterwards. Otherwise the expected numbers would depend on
        // a row's place in the table.
        const int32_t processed = e.GetLinkStats()->GetStat(EISISStateMachine::kLinkHellosProcessed);
        const int32_t rejected = e.GetLinkStats()->GetStat(EISISStateMachine::kLinkHellosRejected);
        (*run.clock).Advance(1000);
        // No Snapshot is taken in this test, so no timer is fired between the rows. The clock
        // moves one second a row, seven in all, well inside the 30 seconds of holding time that
        // the first hello gave.
        run.Deliver(frame, kPeerMacA);
        // Exactly one of the two counters has to move, and by one: a taken hello counts as
        // processed and not as rejected, a refused one the other way round. Checking both also
        // catches a hello that was dropped without being counted.
        EXPECT_EQ(row.accepted ? 1 : 0, e.GetLinkStats()->GetStat(EISISStateMachine::kLinkHellosProcessed) - processed)
            << row.what;
        EXPECT_EQ(row.accepted ? 0 : 1, e.GetLinkStats()->GetStat(EISISStateMachine::kLinkHellosRejected) - rejected)
            << row.what;
    }
}

// Taken from the receive path as it stood before its cost was cut.
// clang-format off
const std::vector<std::vector<const char*>> isisreceivegolden_test::kGolden = {
    {  // LAN
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 6=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 0
)",
        // the same hello again
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 6=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
)",
        // hello of A of another area
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 6=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
)",
        // point-to-point hello on the LAN
        R"(links: 4=1 7=4 12=3 16=1
if: 0=3 2=1 5=1 6=1 16=3 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
)",
        // hello of B, higher priority, listing us
        R"(links: 4=1 7=5 12=4 16=1
if: 0=4 2=1 5=1 6=1 7=1 16=4 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // hello of A listing us
        R"(links: 4=1 7=6 12=5 16=1
if: 0=5 2=1 5=1 7=2 16=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=936000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:d74e14e0d3a25a39
trace: 0
)",
        // padded hello of A, shorter holding time
        R"(links: 4=2 7=7 12=6 16=1
if: 0=6 2=2 5=1 7=2 16=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // LSP of A, new
        R"(links: 4=2 7=7 8=1 12=6 13=1 16=1
if: 0=7 2=2 5=2 7=2 16=6 17=1 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:118cc4b3aeb7548f
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same LSP again
        R"(links: 4=2 7=7 8=2 12=6 13=2 16=1
if: 0=8 2=2 5=2 7=2 16=6 17=2 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1196 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:a5fcd56a620c1ee8
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an older copy
        R"(links: 4=2 7=7 8=3 12=6 13=3 16=1
if: 0=9 2=2 5=2 7=2 16=6 17=3 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1195 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:b30acd961441841d
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:b30acd961441841d
trace: 0
)",
        // a newer copy, padded
        R"(links: 4=3 7=7 8=4 12=6 13=4 16=1
if: 0=10 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1194 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:7c6fd89ceeaf96d1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same LSP from a stranger
        R"(links: 4=3 7=7 8=5 12=6 13=4 16=1 17=1
if: 0=11 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1193 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:a059740838937d0e
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a purge of it
        R"(links: 4=3 7=7 8=6 12=6 13=5 16=1 17=1
if: 0=12 2=3 5=2 7=2 16=6 17=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1192 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a purge of an LSP not held
        R"(links: 4=3 7=7 8=7 12=6 13=6 16=1 17=1
if: 0=13 2=3 5=2 7=2 16=6 17=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1191 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a corrupt LSP
        R"(links: 4=3 7=7 8=8 12=6 13=7 16=1 17=1
if: 0=14 2=3 5=2 7=2 16=6 17=7 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=9 cks=10663 life=0 enc=1 hdr=1 ph=0 clvs=0 err=1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an LSP of another area
        R"(links: 4=3 7=7 8=9 12=6 13=8 16=1 17=1
if: 0=15 2=3 5=2 7=2 16=6 17=8 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an LSP of B through A
        R"(links: 4=3 7=7 8=10 12=6 13=9 16=1 17=1
if: 0=16 2=3 5=3 7=2 16=6 17=9 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:68da0d9786ccbb13
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a copy of our own LSP with a higher number
        R"(links: 4=3 7=7 8=11 12=6 13=10 16=1 17=1
if: 0=17 2=3 5=3 7=2 16=6 17=10 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=100 cks=26051 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:1c19c83fd8b3067e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5a0cad255b96d98c
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:2b1465504807b2d0
trace: 0
)",
        // an LSP of A with one second left
        R"(links: 4=4 7=7 8=12 12=6 13=11 16=1 17=1
if: 0=18 2=4 5=3 7=2 16=6 17=11 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=1 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:ebe434d56f99657e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:030956397ef85561
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same, a second later
        R"(links: 4=4 7=7 8=13 12=6 13=12 16=1 17=1
if: 0=19 2=4 5=3 7=2 16=6 17=12 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5172497815240a43
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1197 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:f1485a5f71efb322
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:5172497815240a43
trace: 0
)",
    },
    {  // LAN traced
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 6=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 19 2de580b40b3907bc
)",
        // the same hello again
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 6=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 c22ad6b4f99283c8
)",
        // hello of A of another area
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 6=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 14 6e72e28a209d4064
)",
        // point-to-point hello on the LAN
        R"(links: 4=1 7=4 12=3 16=1
if: 0=3 2=1 5=1 6=1 16=3 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 8 95eaf7db6638e2b0
)",
        // hello of B, higher priority, listing us
        R"(links: 4=1 7=5 12=4 16=1
if: 0=4 2=1 5=1 6=1 7=1 16=4 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 16 b329f057ecbb67b6
)",
        // hello of A listing us
        R"(links: 4=1 7=6 12=5 16=1
if: 0=5 2=1 5=1 7=2 16=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=936000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:d74e14e0d3a25a39
trace: 11 b652dc0cd4ccae5c
)",
        // padded hello of A, shorter holding time
        R"(links: 4=2 7=7 12=6 16=1
if: 0=6 2=2 5=1 7=2 16=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 8 2a7e660a4580fe29
)",
        // LSP of A, new
        R"(links: 4=2 7=7 8=1 12=6 13=1 16=1
if: 0=7 2=2 5=2 7=2 16=6 17=1 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:118cc4b3aeb7548f
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 2c411debe2ff666c
)",
        // the same LSP again
        R"(links: 4=2 7=7 8=2 12=6 13=2 16=1
if: 0=8 2=2 5=2 7=2 16=6 17=2 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1196 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:a5fcd56a620c1ee8
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 5 4a13d35c897ca6f5
)",
        // an older copy
        R"(links: 4=2 7=7 8=3 12=6 13=3 16=1
if: 0=9 2=2 5=2 7=2 16=6 17=3 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1195 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:b30acd961441841d
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:b30acd961441841d
trace: 11 a0f6ab54de4fce0c
)",
        // a newer copy, padded
        R"(links: 4=3 7=7 8=4 12=6 13=4 16=1
if: 0=10 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1194 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:7c6fd89ceeaf96d1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 aa20f9450cd762fa
)",
        // the same LSP from a stranger
        R"(links: 4=3 7=7 8=5 12=6 13=4 16=1 17=1
if: 0=11 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1193 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:a059740838937d0e
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 5 a5d8dfd8f564857e
)",
        // a purge of it
        R"(links: 4=3 7=7 8=6 12=6 13=5 16=1 17=1
if: 0=12 2=3 5=2 7=2 16=6 17=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1192 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 6 03e15597ff6388e9
)",
        // a purge of an LSP not held
        R"(links: 4=3 7=7 8=7 12=6 13=6 16=1 17=1
if: 0=13 2=3 5=2 7=2 16=6 17=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1191 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 4 31267f4d4d25d366
)",
        // a corrupt LSP
        R"(links: 4=3 7=7 8=8 12=6 13=7 16=1 17=1
if: 0=14 2=3 5=2 7=2 16=6 17=7 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=9 cks=10663 life=0 enc=1 hdr=1 ph=0 clvs=0 err=1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 576452c6f07daadc
)",
        // an LSP of another area
        R"(links: 4=3 7=7 8=9 12=6 13=8 16=1 17=1
if: 0=15 2=3 5=2 7=2 16=6 17=8 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 e2c825f5e5170bd1
)",
        // an LSP of B through A
        R"(links: 4=3 7=7 8=10 12=6 13=9 16=1 17=1
if: 0=16 2=3 5=3 7=2 16=6 17=9 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:68da0d9786ccbb13
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 036f432948285829
)",
        // a copy of our own LSP with a higher number
        R"(links: 4=3 7=7 8=11 12=6 13=10 16=1 17=1
if: 0=17 2=3 5=3 7=2 16=6 17=10 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=100 cks=26051 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:1c19c83fd8b3067e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5a0cad255b96d98c
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:2b1465504807b2d0
trace: 10 56c32254bb77e13f
)",
        // an LSP of A with one second left
        R"(links: 4=4 7=7 8=12 12=6 13=11 16=1 17=1
if: 0=18 2=4 5=3 7=2 16=6 17=11 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=1 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:ebe434d56f99657e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:030956397ef85561
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 7 ec6abf2f0f2557f7
)",
        // the same, a second later
        R"(links: 4=4 7=7 8=13 12=6 13=12 16=1 17=1
if: 0=19 2=4 5=3 7=2 16=6 17=12 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5172497815240a43
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1197 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:f1485a5f71efb322
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:5172497815240a43
trace: 11 c960ba006764534f
)",
    },
    {  // LAN whole LSPs flooded
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 6=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 0
)",
        // the same hello again
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 6=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
)",
        // hello of A of another area
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 6=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
)",
        // point-to-point hello on the LAN
        R"(links: 4=1 7=4 12=3 16=1
if: 0=3 2=1 5=1 6=1 16=3 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
)",
        // hello of B, higher priority, listing us
        R"(links: 4=1 7=5 12=4 16=1
if: 0=4 2=1 5=1 6=1 7=1 16=4 20=1
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // hello of A listing us
        R"(links: 4=1 7=6 12=5 16=1
if: 0=5 2=1 5=1 7=2 16=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=936000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:d74e14e0d3a25a39
trace: 0
)",
        // padded hello of A, shorter holding time
        R"(links: 4=2 7=7 12=6 16=1
if: 0=6 2=2 5=1 7=2 16=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // LSP of A, new
        R"(links: 4=2 7=7 8=1 12=6 13=1 16=1
if: 0=7 2=2 5=2 7=2 16=6 17=1 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:118cc4b3aeb7548f
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same LSP again
        R"(links: 4=2 7=7 8=2 12=6 13=2 16=1
if: 0=8 2=2 5=2 7=2 16=6 17=2 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1196 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:a5fcd56a620c1ee8
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an older copy
        R"(links: 4=2 7=7 8=3 12=6 13=3 16=1
if: 0=9 2=2 5=2 7=2 16=6 17=3 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1195 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1198 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:b30acd961441841d
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:b30acd961441841d
trace: 0
)",
        // a newer copy, padded
        R"(links: 4=3 7=7 8=4 12=6 13=4 16=1
if: 0=10 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1194 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=95:7c6fd89ceeaf96d1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same LSP from a stranger
        R"(links: 4=3 7=7 8=5 12=6 13=4 16=1 17=1
if: 0=11 2=3 5=2 7=2 16=6 17=4 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1193 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=95:a059740838937d0e
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a purge of it
        R"(links: 4=3 7=7 8=6 12=6 13=5 16=1 17=1
if: 0=12 2=3 5=2 7=2 16=6 17=5 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1192 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=0 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a purge of an LSP not held
        R"(links: 4=3 7=7 8=7 12=6 13=6 16=1 17=1
if: 0=13 2=3 5=2 7=2 16=6 17=6 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1191 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=0 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a corrupt LSP
        R"(links: 4=3 7=7 8=8 12=6 13=7 16=1 17=1
if: 0=14 2=3 5=2 7=2 16=6 17=7 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=9 cks=10663 life=0 enc=1 hdr=0 ph=0 clvs=0 err=1
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an LSP of another area
        R"(links: 4=3 7=7 8=9 12=6 13=8 16=1 17=1
if: 0=15 2=3 5=2 7=2 16=6 17=8 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:0b63d46806e33195
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // an LSP of B through A
        R"(links: 4=3 7=7 8=10 12=6 13=9 16=1 17=1
if: 0=16 2=3 5=3 7=2 16=6 17=9 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1189 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:0b63d46806e33195
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:68da0d9786ccbb13
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // a copy of our own LSP with a higher number
        R"(links: 4=3 7=7 8=11 12=6 13=10 16=1 17=1
if: 0=17 2=3 5=3 7=2 16=6 17=10 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=100 cks=26051 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:1c19c83fd8b3067e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:5a0cad255b96d98c
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 78:2b1465504807b2d0
trace: 0
)",
        // an LSP of A with one second left
        R"(links: 4=4 7=7 8=12 12=6 13=11 16=1 17=1
if: 0=18 2=4 5=3 7=2 16=6 17=11 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=1 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:ebe434d56f99657e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1198 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:030956397ef85561
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
)",
        // the same, a second later
        R"(links: 4=4 7=7 8=13 12=6 13=12 16=1 17=1
if: 0=19 2=4 5=3 7=2 16=6 17=12 20=1
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=100 hold=30 exp=935000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=20 exp=927000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=40998 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=0 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:5172497815240a43
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1197 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:f1485a5f71efb322
srm: 19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
sent: 01:80:c2:00:00:14 71:5172497815240a43
trace: 0
)",
    },
    {  // point-to-point
        // point-to-point hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 0
)",
        // the same hello again
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
trace: 0
)",
        // LAN hello on the point-to-point circuit
        R"(links: 4=1 7=3 12=2 16=1
if: 1=2 2=1 5=1 7=1 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
trace: 0
)",
        // point-to-point hello of another area
        R"(links: 4=1 7=4 12=3 16=1
if: 1=3 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 0
)",
        // point-to-point hello of a second system
        R"(links: 4=1 7=4 12=3 16=1
if: 1=4 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 0
)",
        // LSP of A, new
        R"(links: 4=1 7=4 8=1 12=3 13=1 16=1
if: 1=5 2=1 5=2 7=1 17=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:118cc4b3aeb7548f
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:9fadce592c040e5f
sent: 01:80:c2:00:00:14 35:63ec1f8dd0bffbec
trace: 0
)",
        // the same LSP again
        R"(links: 4=2 6=1 7=4 8=2 12=3 13=2 16=1
if: 1=6 2=2 4=1 5=2 7=1 17=2 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:a5fcd56a620c1ee8
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:6f056bef3fd14f11
trace: 0
)",
        // an older copy
        R"(links: 4=2 6=2 7=4 8=3 12=3 13=3 16=1
if: 1=7 2=2 4=2 5=2 7=1 17=3 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1196 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:b30acd961441841d
srm: 19 21 68 00 70 01 00 00  19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 71:b30acd961441841d
trace: 0
)",
        // a newer copy, padded
        R"(links: 4=3 6=2 7=4 8=4 12=3 13=4 16=1
if: 1=8 2=3 4=2 5=2 7=1 17=4 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1195 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:7c6fd89ceeaf96d1
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:c3d0a08e073c8f0f
trace: 0
)",
        // the same LSP from a stranger
        R"(links: 4=3 6=3 7=4 8=5 12=3 13=4 16=1 17=1
if: 1=9 2=3 4=3 5=2 7=1 17=4 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1194 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=95:a059740838937d0e
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 0
)",
        // a purge of it
        R"(links: 4=3 6=3 7=4 8=6 12=3 13=5 16=1 17=1
if: 1=10 2=3 4=3 5=2 7=1 17=5 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1193 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:15702f27d15cf7c2
sent: 01:80:c2:00:00:14 35:2bb9ddf9337a544c
trace: 0
)",
        // a purge of an LSP not held
        R"(links: 4=4 6=4 7=4 8=7 12=3 13=6 16=1 17=1
if: 1=11 2=4 4=4 5=2 7=1 17=6 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1192 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 43 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:8be7ab9b96c91a32
trace: 0
)",
        // a corrupt LSP
        R"(links: 4=4 6=5 7=4 8=8 12=3 13=7 16=1 17=1
if: 1=12 2=4 4=5 5=2 7=1 17=7 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1191 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=9 cks=10663 life=0 enc=1 hdr=1 ph=0 clvs=0 err=1
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:20c4d4f92c9f760c
trace: 0
)",
        // an LSP of another area
        R"(links: 4=4 6=6 7=4 8=9 12=3 13=8 16=1 17=1
if: 1=13 2=4 4=6 5=2 7=1 17=8 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:d4f4a38e10e531ba
trace: 0
)",
        // an LSP of B through A
        R"(links: 4=4 6=7 7=4 8=10 12=3 13=9 16=1 17=1
if: 1=14 2=4 4=7 5=3 7=1 17=9 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:0b63d46806e33195
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1200 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:68da0d9786ccbb13
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 43 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:0365053058a9f638
trace: 0
)",
        // a copy of our own LSP with a higher number
        R"(links: 4=4 6=8 7=4 8=11 12=3 13=10 16=1 17=1
if: 1=15 2=4 4=8 5=3 7=1 17=10 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=100 cks=10244 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:1c19c83fd8b3067e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1199 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5a0cad255b96d98c
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 0
)",
        // an LSP of A with one second left
        R"(links: 4=4 6=8 7=4 8=12 12=3 13=11 16=1 17=1
if: 1=16 2=4 4=8 5=3 7=1 17=11 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=24935 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=1 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:ebe434d56f99657e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1198 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:030956397ef85561
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:71b0f4f4f67b7c23
trace: 0
)",
        // the same, a second later
        R"(links: 4=4 6=9 7=4 8=13 12=3 13=12 16=1 17=1
if: 1=17 2=4 4=9 5=3 7=1 17=12 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=24935 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=0 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:5172497815240a43
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1197 enc=1 hdr=1 ph=0 clvs=0 err=0 octets=71:f1485a5f71efb322
srm: 19 21 68 00 70 01 00 00  19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:21561f895d244bf6
trace: 0
)",
    },
    {  // point-to-point traced whole LSPs flooded
        // point-to-point hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 19 69e1fd548fb9e0e3
)",
        // the same hello again
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
trace: 10 91bfcd135c5144db
)",
        // LAN hello on the point-to-point circuit
        R"(links: 4=1 7=3 12=2 16=1
if: 1=2 2=1 5=1 7=1 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 36:26efb72368eaf1a6
trace: 8 a243f9975648cc28
)",
        // point-to-point hello of another area
        R"(links: 4=1 7=4 12=3 16=1
if: 1=3 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 13 a1f58c14bbc80120
)",
        // point-to-point hello of a second system
        R"(links: 4=1 7=4 12=3 16=1
if: 1=4 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 6 1d45d001b7bd4853
)",
        // LSP of A, new
        R"(links: 4=1 7=4 8=1 12=3 13=1 16=1
if: 1=5 2=1 5=2 7=1 17=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:118cc4b3aeb7548f
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:9fadce592c040e5f
sent: 01:80:c2:00:00:14 35:63ec1f8dd0bffbec
trace: 17 60154e683761af2f
)",
        // the same LSP again
        R"(links: 4=2 6=1 7=4 8=2 12=3 13=2 16=1
if: 1=6 2=2 4=1 5=2 7=1 17=2 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:a5fcd56a620c1ee8
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:6f056bef3fd14f11
trace: 13 d0e630476e16701d
)",
        // an older copy
        R"(links: 4=2 6=2 7=4 8=3 12=3 13=3 16=1
if: 1=7 2=2 4=2 5=2 7=1 17=3 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1196 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=7 cks=11685 life=1198 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:b30acd961441841d
srm: 19 21 68 00 70 01 00 00  19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 71:b30acd961441841d
trace: 12 734bf6c6be9ad2b8
)",
        // a newer copy, padded
        R"(links: 4=3 6=2 7=4 8=4 12=3 13=4 16=1
if: 1=8 2=3 4=2 5=2 7=1 17=4 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1195 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=95:7c6fd89ceeaf96d1
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:c3d0a08e073c8f0f
trace: 15 303cc1cf3279a8f1
)",
        // the same LSP from a stranger
        R"(links: 4=3 6=3 7=4 8=5 12=3 13=4 16=1 17=1
if: 1=9 2=3 4=3 5=2 7=1 17=4 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1194 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=56731 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=95:a059740838937d0e
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 8 d78046bec300a233
)",
        // a purge of it
        R"(links: 4=3 6=3 7=4 8=6 12=3 13=5 16=1 17=1
if: 1=10 2=3 4=3 5=2 7=1 17=5 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1193 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=0 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:15702f27d15cf7c2
sent: 01:80:c2:00:00:14 35:2bb9ddf9337a544c
trace: 16 6c6aa30f30d2a670
)",
        // a purge of an LSP not held
        R"(links: 4=4 6=4 7=4 8=7 12=3 13=6 16=1 17=1
if: 1=11 2=4 4=4 5=2 7=1 17=6 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1192 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=8 cks=39431 life=0 enc=1 hdr=0 ph=0 clvs=0 err=0 octets=27:f40ecca5a18250ea
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 43 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:8be7ab9b96c91a32
trace: 12 ca1ba2aee4d06020
)",
        // a corrupt LSP
        R"(links: 4=4 6=5 7=4 8=8 12=3 13=7 16=1 17=1
if: 1=12 2=4 4=5 5=2 7=1 17=7 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1191 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=9 cks=10663 life=0 enc=1 hdr=0 ph=0 clvs=0 err=1
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:20c4d4f92c9f760c
trace: 15 188720507f90119d
)",
        // an LSP of another area
        R"(links: 4=4 6=6 7=4 8=9 12=3 13=8 16=1 17=1
if: 1=13 2=4 4=6 5=2 7=1 17=8 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:0b63d46806e33195
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:d4f4a38e10e531ba
trace: 15 f59a965925bf0e2d
)",
        // an LSP of B through A
        R"(links: 4=4 6=7 7=4 8=10 12=3 13=9 16=1 17=1
if: 1=14 2=4 4=7 5=3 7=1 17=9 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=10244 life=1190 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:0b63d46806e33195
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1200 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:68da0d9786ccbb13
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 43 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:0365053058a9f638
trace: 15 233ad3d0eb1aff24
)",
        // a copy of our own LSP with a higher number
        R"(links: 4=4 6=8 7=4 8=11 12=3 13=10 16=1 17=1
if: 1=15 2=4 4=8 5=3 7=1 17=10 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=100 cks=10244 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=10 cks=24424 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:1c19c83fd8b3067e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1199 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:5a0cad255b96d98c
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
trace: 8 42eda673e83bbcbf
)",
        // an LSP of A with one second left
        R"(links: 4=4 6=8 7=4 8=12 12=3 13=11 16=1 17=1
if: 1=16 2=4 4=8 5=3 7=1 17=11 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=24935 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=1 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:ebe434d56f99657e
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1198 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:030956397ef85561
srm: 19 21 68 00 70 01 00 00 
ssn: 19 21 68 00 70 42 00 00 
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 35:71b0f4f4f67b7c23
trace: 15 726991132e3d5018
)",
        // the same, a second later
        R"(links: 4=4 6=9 7=4 8=13 12=3 13=12 16=1 17=1
if: 1=17 2=4 4=9 5=3 7=1 17=12 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=101 cks=24935 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
lsp: 19 21 68 00 70 42 00 00  seq=11 cks=9641 life=0 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:5172497815240a43
lsp: 19 21 68 00 70 43 00 00  seq=3 cks=11688 life=1197 enc=1 hdr=0 ph=0 clvs=2 err=0 octets=71:f1485a5f71efb322
srm: 19 21 68 00 70 01 00 00  19 21 68 00 70 42 00 00 
ssn:
timers: 1009 1006 1001 1007 1002
sent: 02:00:00:00:70:42 40:b88cdb3a5771355d
sent: 01:80:c2:00:00:14 78:21561f895d244bf6
trace: 11 4638d2e031f8af76
)",
    },
};
// clang-format on

// Taken from the adjacency moves as they stood before the hello path's cost was cut.
// clang-format off
const std::vector<std::vector<const char*>> isisreceivegolden_test::kAdjacencyGolden = {
    {  // LAN
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 6=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of A listing us
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // and again
        R"(links: 4=1 7=4 12=4
if: 0=3 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A's priority raised
        R"(links: 4=1 7=5 12=5
if: 0=4 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=30 exp=935000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A's holding time cut
        R"(links: 4=1 7=6 12=6
if: 0=5 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=916000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A of another area while up
        R"(links: 4=1 7=7 12=7
if: 0=6 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=917000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
sent: 01:80:c2:00:00:14 78:d0333d45457eaa4c
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A no longer listing us
        R"(links: 4=2 7=8 12=8
if: 0=7 2=2 5=1 6=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=80 hold=10 exp=918000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A listing us again
        R"(links: 4=2 7=9 12=9
if: 0=8 2=2 5=1 7=1 16=9
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=919000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of B, the same priority, listing us
        R"(links: 4=2 7=10 12=10
if: 0=9 2=2 5=1 7=2 16=10
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=919000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A naming B's LAN ID
        R"(links: 4=2 7=11 12=11
if: 0=10 2=2 5=1 7=2 16=11
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=921000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // A silent past its holding time
        R"(links: 4=2 7=11 12=11
if: 0=11 2=2 5=1 7=1 16=11
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1188 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 01:80:c2:00:00:14 55:15f1b45a595ab127
sent: 01:80:c2:00:00:14 78:bea220f81045c42c
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of A after its record went
        R"(links: 4=3 7=12 12=12
if: 0=12 2=3 5=1 6=1 7=1 16=12
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=953000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1187 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
    },
    {  // LAN traced
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 6=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 19 2de580b40b3907bc
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of A listing us
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 6171ba4622a1fdf7
3way: 2 in use=0 circuit=0 refused=0
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 645f797b2aeb0a0a
3way: 2 in use=0 circuit=0 refused=0
)",
        // and again
        R"(links: 4=1 7=4 12=4
if: 0=3 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 49f659bbdf9ae84d
3way: 2 in use=0 circuit=0 refused=0
)",
        // A's priority raised
        R"(links: 4=1 7=5 12=5
if: 0=4 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=30 exp=935000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 8c2e34bcafb6ca2f
3way: 2 in use=0 circuit=0 refused=0
)",
        // A's holding time cut
        R"(links: 4=1 7=6 12=6
if: 0=5 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=916000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 8 8ff7709a0edebe38
3way: 2 in use=0 circuit=0 refused=0
)",
        // A of another area while up
        R"(links: 4=1 7=7 12=7
if: 0=6 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=917000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1200 enc=0 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
sent: 01:80:c2:00:00:14 78:d0333d45457eaa4c
trace: 15 1fa291ce234a7882
3way: 2 in use=0 circuit=0 refused=0
)",
        // A no longer listing us
        R"(links: 4=2 7=8 12=8
if: 0=7 2=2 5=1 6=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=80 hold=10 exp=918000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 8 3a98cf46d915fe30
3way: 2 in use=0 circuit=0 refused=0
)",
        // A listing us again
        R"(links: 4=2 7=9 12=9
if: 0=8 2=2 5=1 7=1 16=9
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=919000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1198 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 55:09e112a7ce14a30d
trace: 7 5ca1280823144233
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of B, the same priority, listing us
        R"(links: 4=2 7=10 12=10
if: 0=9 2=2 5=1 7=2 16=10
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=919000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=18658 life=1197 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 17 3cfde2a2698ae451
3way: 2 in use=0 circuit=0 refused=0
)",
        // A naming B's LAN ID
        R"(links: 4=2 7=11 12=11
if: 0=10 2=2 5=1 7=2 16=11
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=0
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=80 hold=10 exp=921000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1199 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 10 37ffe27dadd2919c
3way: 2 in use=0 circuit=0 refused=0
)",
        // A silent past its holding time
        R"(links: 4=2 7=11 12=11
if: 0=11 2=2 5=1 7=1 16=11
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1188 enc=1 hdr=0 ph=0 clvs=6 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 01:80:c2:00:00:14 55:15f1b45a595ab127
sent: 01:80:c2:00:00:14 78:bea220f81045c42c
trace: 13 94ef26ef811cc0ea
3way: 2 in use=0 circuit=0 refused=0
)",
        // hello of A after its record went
        R"(links: 4=3 7=12 12=12
if: 0=12 2=3 5=1 6=1 7=1 16=12
dis: 0 19 21 68 00 70 43 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 43  state=2 pri=80 hold=30 exp=940000 lan=19 21 68 00 70 43 01  node: ''
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=1 pri=64 hold=30 exp=953000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=26051 life=1187 enc=1 hdr=0 ph=0 clvs=6 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 61:d470ed9ea1ced33f
trace: 9 1fd7028e898f37b1
3way: 2 in use=0 circuit=0 refused=0
)",
    },
    {  // point-to-point three-way
        // hello of A without the three-way CLV
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 02:00:00:00:70:42 43:95023d5d6e616a17
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 0
3way: 2 in use=0 circuit=0 refused=0
)",
        // three-way Down
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 6=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:0bf3bf0e30b885c0
trace: 0
3way: 1 in use=1 circuit=22 refused=0
)",
        // three-way Initializing naming us
        R"(links: 4=1 7=3 12=3
if: 1=2 2=1 5=1 7=2 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007 1006
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // three-way Up naming us
        R"(links: 4=1 7=4 12=4
if: 1=3 2=1 5=1 7=2 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // the same hello again
        R"(links: 4=1 7=5 12=5
if: 1=4 2=1 5=1 7=2 20=5
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up naming another system
        R"(links: 4=1 7=6 12=5 16=1
if: 1=5 2=1 5=1 7=2 20=6
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:b5d2bfb6ee4ebcc7
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up naming another circuit of ours
        R"(links: 4=2 7=7 12=5 16=2
if: 1=6 2=2 5=1 7=2 20=7
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1194 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up from another circuit of A
        R"(links: 4=2 7=8 12=5 16=3
if: 1=7 2=2 5=1 7=2 20=8
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up, shorter holding time
        R"(links: 4=2 7=9 12=6 16=3
if: 1=8 2=2 5=1 7=2 20=9
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=10 exp=919000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1001 1007 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // three-way Down again
        R"(links: 4=2 7=10 12=7 16=3
if: 1=9 2=2 5=1 6=1 7=1 20=10
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=940000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:0bf3bf0e30b885c0
trace: 0
3way: 1 in use=1 circuit=22 refused=0
)",
        // Up naming us again
        R"(links: 4=2 7=11 12=8 16=3
if: 1=10 2=2 5=1 7=2 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=10 exp=921000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007 1006
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:bb2e2eef173cc5fc
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
        // A silent past its holding time
        R"(links: 4=3 7=11 12=8 16=3
if: 1=11 2=3 5=1 7=1 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=4 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1001 1007
sent: 09:00:2b:00:00:05 43:95023d5d6e616a17
trace: 0
3way: 2 in use=0 circuit=22 refused=0
)",
        // hello of A after its record went
        R"(links: 4=3 7=12 12=9 16=3
if: 1=12 2=3 5=1 7=2 20=12
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=953000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1006 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 0
3way: 0 in use=1 circuit=22 refused=0
)",
    },
    {  // point-to-point three-way traced
        // hello of A without the three-way CLV
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1009
sent: 02:00:00:00:70:42 43:95023d5d6e616a17
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 18 f4a160a31cc42cba
3way: 2 in use=0 circuit=0 refused=0
)",
        // three-way Down
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 6=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:0bf3bf0e30b885c0
trace: 9 199cf60e35bd221d
3way: 1 in use=1 circuit=22 refused=0
)",
        // three-way Initializing naming us
        R"(links: 4=1 7=3 12=3
if: 1=2 2=1 5=1 7=2 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007 1006
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 e4f6ba6ce90e3cb0
3way: 0 in use=1 circuit=22 refused=0
)",
        // three-way Up naming us
        R"(links: 4=1 7=4 12=4
if: 1=3 2=1 5=1 7=2 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 0bbb17a1f84c3ee1
3way: 0 in use=1 circuit=22 refused=0
)",
        // the same hello again
        R"(links: 4=1 7=5 12=5
if: 1=4 2=1 5=1 7=2 20=5
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 680d675083aa345a
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up naming another system
        R"(links: 4=1 7=6 12=5 16=1
if: 1=5 2=1 5=1 7=2 20=6
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:b5d2bfb6ee4ebcc7
trace: 9 7030392038e5dd33
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up naming another circuit of ours
        R"(links: 4=2 7=7 12=5 16=2
if: 1=6 2=2 5=1 7=2 20=7
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1194 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 7 ef2107ecd8e80997
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up from another circuit of A
        R"(links: 4=2 7=8 12=5 16=3
if: 1=7 2=2 5=1 7=2 20=8
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=935000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1006 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 7 c18ac3cd49b890af
3way: 0 in use=1 circuit=22 refused=0
)",
        // Up, shorter holding time
        R"(links: 4=2 7=9 12=6 16=3
if: 1=8 2=2 5=1 7=2 20=9
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=10 exp=919000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1001 1007 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 10 b863b2bc86af1aea
3way: 0 in use=1 circuit=22 refused=0
)",
        // three-way Down again
        R"(links: 4=2 7=10 12=7 16=3
if: 1=9 2=2 5=1 6=1 7=1 20=10
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=940000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:0bf3bf0e30b885c0
trace: 9 e869758f2dd335d1
3way: 1 in use=1 circuit=22 refused=0
)",
        // Up naming us again
        R"(links: 4=2 7=11 12=8 16=3
if: 1=10 2=2 5=1 7=2 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=10 exp=921000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007 1006
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:bb2e2eef173cc5fc
trace: 11 fb7b7416117da9cb
3way: 0 in use=1 circuit=22 refused=0
)",
        // A silent past its holding time
        R"(links: 4=3 7=11 12=8 16=3
if: 1=11 2=3 5=1 7=1 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=4 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1001 1007
sent: 09:00:2b:00:00:05 43:95023d5d6e616a17
trace: 9 0c1250174759e0aa
3way: 2 in use=0 circuit=22 refused=0
)",
        // hello of A after its record went
        R"(links: 4=3 7=12 12=9 16=3
if: 1=12 2=3 5=1 7=2 20=12
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=953000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1200 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1007 1006 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 16 6d7292ceaa472d91
3way: 0 in use=1 circuit=22 refused=0
)",
    },
};
// clang-format on

// Taken from repeat hellos and their changes as they stood before the hello path's cost was cut.
// clang-format off
const std::vector<std::vector<const char*>> isisreceivegolden_test::kRepeatGolden = {
    {  // LAN
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello of A, up
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, at once
        R"(links: 4=1 7=4 12=4
if: 0=3 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, later
        R"(links: 4=1 7=5 12=5
if: 0=4 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=938000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a second area
        R"(links: 4=1 7=6 12=6
if: 0=5 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=939000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same again
        R"(links: 4=1 7=7 12=7
if: 0=6 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=940000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // an interface address
        R"(links: 4=1 7=8 12=8
if: 0=7 2=1 5=1 7=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=941000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // the same again
        R"(links: 4=1 7=9 12=9
if: 0=8 2=1 5=1 7=1 16=9
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=942000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1189 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // another interface address
        R"(links: 4=1 7=10 12=10
if: 0=9 2=1 5=1 7=1 16=10
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=943000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1188 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded
        R"(links: 4=1 7=11 12=11
if: 0=10 2=1 5=1 7=1 16=11
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=944000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1187 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded again
        R"(links: 4=1 7=12 12=12
if: 0=11 2=1 5=1 7=1 16=12
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=945000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1186 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // another system behind the same SNPA
        R"(links: 4=1 7=13 12=13
if: 0=12 2=1 5=1 7=1 16=13
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=946000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1185 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:03f646504917895f
sent: 01:80:c2:00:00:14 72:f2764177cc03d000
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=2 7=14 12=14
if: 0=13 2=2 5=1 7=1 16=14
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=947000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=54702 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:03f646504917895f
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // A again
        R"(links: 4=2 7=15 12=15
if: 0=14 2=2 5=1 7=1 16=15
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=948000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=54702 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // a password not asked for
        R"(links: 4=2 7=16 12=16
if: 0=15 2=2 5=1 7=1 16=16
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=949000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=2 7=17 12=17
if: 0=16 2=2 5=1 7=1 16=17
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=950000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // without it
        R"(links: 4=2 7=18 12=18
if: 0=17 2=2 5=1 7=1 16=18
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=951000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:e5b147fe96ccbb27
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
    },
    {  // LAN traced
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=931000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 19 8404ff68e0800085
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello of A, up
        R"(links: 4=1 7=2 12=2
if: 0=1 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 6171ba4622a1fdf7
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 0=2 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 645f797b2aeb0a0a
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, at once
        R"(links: 4=1 7=4 12=4
if: 0=3 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 645f797b2aeb0a0a
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, later
        R"(links: 4=1 7=5 12=5
if: 0=4 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=938000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 ffdf992ad0b93d71
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a second area
        R"(links: 4=1 7=6 12=6
if: 0=5 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=939000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 47afc8bc8a892d87
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same again
        R"(links: 4=1 7=7 12=7
if: 0=6 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=940000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 330a6e4e8f65a81d
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // an interface address
        R"(links: 4=1 7=8 12=8
if: 0=7 2=1 5=1 7=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=941000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 85935c10289d6560
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // the same again
        R"(links: 4=1 7=9 12=9
if: 0=8 2=1 5=1 7=1 16=9
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=942000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1189 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 c85fd10ab508da59
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // another interface address
        R"(links: 4=1 7=10 12=10
if: 0=9 2=1 5=1 7=1 16=10
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=943000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1188 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 cf7c129c95d3d41f
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded
        R"(links: 4=1 7=11 12=11
if: 0=10 2=1 5=1 7=1 16=11
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=944000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1187 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 c837a9bc6ffe09e3
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded again
        R"(links: 4=1 7=12 12=12
if: 0=11 2=1 5=1 7=1 16=12
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=945000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1186 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 7 cc268a77df26d14c
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // another system behind the same SNPA
        R"(links: 4=1 7=13 12=13
if: 0=12 2=1 5=1 7=1 16=13
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=946000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1185 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:03f646504917895f
sent: 01:80:c2:00:00:14 72:f2764177cc03d000
trace: 16 b8180f94d206e3cf
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=2 7=14 12=14
if: 0=13 2=2 5=1 7=1 16=14
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 43 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=947000 lan=19 21 68 00 70 43 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=54702 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:03f646504917895f
trace: 7 0fd25308020c63ca
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // A again
        R"(links: 4=2 7=15 12=15
if: 0=14 2=2 5=1 7=1 16=15
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 43 01  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=948000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=2 cks=54702 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 15 b049d89cb3e8cd4a
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // a password not asked for
        R"(links: 4=2 7=16 12=16
if: 0=15 2=2 5=1 7=1 16=16
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=949000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 10 285f4dbf60169cb7
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=2 7=17 12=17
if: 0=16 2=2 5=1 7=1 16=17
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=950000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
trace: 10 8cb3db5949f8ef37
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // without it
        R"(links: 4=2 7=18 12=18
if: 0=17 2=2 5=1 7=1 16=18
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=951000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=3 cks=47817 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1009 1001 1007
sent: 01:80:c2:00:00:14 51:58069d156c2077be
sent: 01:80:c2:00:00:14 72:e5b147fe96ccbb27
trace: 11 123ab7746eace43b
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
    },
    {  // point-to-point three-way
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1006 1007 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello of A, up
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 1=2 2=1 5=1 7=1 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, at once
        R"(links: 4=1 7=4 12=4
if: 1=3 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, later
        R"(links: 4=1 7=5 12=5
if: 1=4 2=1 5=1 7=1 20=5
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=938000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:4ed3d7d86bd3bbf1
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a second area
        R"(links: 4=2 7=6 12=6
if: 1=5 2=2 5=1 7=1 20=6
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=939000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same again
        R"(links: 4=2 7=7 12=7
if: 1=6 2=2 5=1 7=1 20=7
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=940000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // an interface address
        R"(links: 4=2 7=8 12=8
if: 1=7 2=2 5=1 7=1 20=8
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=941000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // the same again
        R"(links: 4=2 7=9 12=9
if: 1=8 2=2 5=1 7=1 20=9
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=942000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1189 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // another interface address
        R"(links: 4=2 7=10 12=10
if: 1=9 2=2 5=1 7=1 20=10
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=943000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1188 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:0d7fc1585a3cf1b6
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded
        R"(links: 4=3 7=11 12=11
if: 1=10 2=3 5=1 7=1 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=944000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1187 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded again
        R"(links: 4=3 7=12 12=12
if: 1=11 2=3 5=1 7=1 20=12
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1186 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // another system behind the same SNPA
        R"(links: 4=3 7=13 12=12 16=1
if: 1=12 2=3 5=1 7=1 20=13
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1185 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=3 7=14 12=12 16=2
if: 1=13 2=3 5=1 7=1 20=14
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1184 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // A again
        R"(links: 4=3 7=15 12=13 16=2
if: 1=14 2=3 5=1 7=1 20=15
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=948000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1183 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:51b9424df7f8c42b
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // a password not asked for
        R"(links: 4=4 7=16 12=14 16=2
if: 1=15 2=4 5=1 7=1 20=16
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=949000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1182 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=4 7=17 12=15 16=2
if: 1=16 2=4 5=1 7=1 20=17
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=950000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1181 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // without it
        R"(links: 4=4 7=18 12=16 16=2
if: 1=17 2=4 5=1 7=1 20=18
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=951000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1180 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
    },
    {  // point-to-point three-way traced
        // hello of A
        R"(links: 7=1 12=1
if: 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=931000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1006 1007 1009
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 17 e196b7f9c0019da7
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello of A, up
        R"(links: 4=1 7=2 12=2
if: 1=1 2=1 5=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 96bfc64a0c9a672f
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=3 12=3
if: 1=2 2=1 5=1 7=1 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 50624839d2f7a1d0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, at once
        R"(links: 4=1 7=4 12=4
if: 1=3 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 50624839d2f7a1d0
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again, later
        R"(links: 4=1 7=5 12=5
if: 1=4 2=1 5=1 7=1 20=5
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=938000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:4ed3d7d86bd3bbf1
trace: 11 8d51f5a642b9541c
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a second area
        R"(links: 4=2 7=6 12=6
if: 1=5 2=2 5=1 7=1 20=6
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=939000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1192 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 2e5f80033f3970cf
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same again
        R"(links: 4=2 7=7 12=7
if: 1=6 2=2 5=1 7=1 20=7
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=940000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1191 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 d80b7594bffdbeed
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // an interface address
        R"(links: 4=2 7=8 12=8
if: 1=7 2=2 5=1 7=1 20=8
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=941000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1190 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 5ab82b1a2b6c6c62
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // the same again
        R"(links: 4=2 7=9 12=9
if: 1=8 2=2 5=1 7=1 20=9
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=942000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1189 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 1b3c8aee72ebdcb7
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.2
)",
        // another interface address
        R"(links: 4=2 7=10 12=10
if: 1=9 2=2 5=1 7=1 20=10
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=943000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1188 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:0d7fc1585a3cf1b6
trace: 11 d19cff7f4cd758b9
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded
        R"(links: 4=3 7=11 12=11
if: 1=10 2=3 5=1 7=1 20=11
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=944000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1187 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 a855bc9a760e0d23
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // padded again
        R"(links: 4=3 7=12 12=12
if: 1=11 2=3 5=1 7=1 20=12
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1186 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 290b2a560af74fae
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // another system behind the same SNPA
        R"(links: 4=3 7=13 12=12 16=1
if: 1=12 2=3 5=1 7=1 20=13
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1185 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 7 3802c085fdff2c0d
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=3 7=14 12=12 16=2
if: 1=13 2=3 5=1 7=1 20=14
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=945000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1184 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 7 af1db76d9a275708
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // A again
        R"(links: 4=3 7=15 12=13 16=2
if: 1=14 2=3 5=1 7=1 20=15
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=948000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1183 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
sent: 01:80:c2:00:00:14 72:51b9424df7f8c42b
trace: 11 5fa2c475c3303bcb
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // a password not asked for
        R"(links: 4=4 7=16 12=14 16=2
if: 1=15 2=4 5=1 7=1 20=16
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=949000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1182 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 52a80bb00f185109
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // the same again
        R"(links: 4=4 7=17 12=15 16=2
if: 1=16 2=4 5=1 7=1 20=17
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=950000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1181 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 5e63f33d042431e9
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
        // without it
        R"(links: 4=4 7=18 12=16 16=2
if: 1=17 2=4 5=1 7=1 20=18
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=951000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1180 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 53:1b4e3f529f87e823
trace: 9 984765e35aef090c
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  10.0.0.3
)",
    },
    {  // LAN password
        // hello without the password
        R"(links: 7=1 16=1
if: 5=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001
sent: 01:80:c2:00:00:14 56:59e5f1466262a34f
trace: 0
3way: 2 circuit=0 mtu=1497
)",
        // hello with it
        R"(links: 7=2 12=1 16=1
if: 0=1 5=1 7=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello with it, up
        R"(links: 4=1 7=3 12=2 16=1
if: 0=2 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=4 12=3 16=1
if: 0=3 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a wrong password
        R"(links: 4=1 7=5 12=3 16=2
if: 0=4 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the right one again
        R"(links: 4=1 7=6 12=4 16=2
if: 0=5 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=936000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again
        R"(links: 4=1 7=7 12=5 16=2
if: 0=6 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=937000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // without it while up
        R"(links: 4=1 7=8 12=5 16=3
if: 0=7 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=937000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1194 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // with it again
        R"(links: 4=1 7=9 12=6 16=3
if: 0=8 2=1 5=1 7=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=939000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
    },
    {  // LAN password traced
        // hello without the password
        R"(links: 7=1 16=1
if: 5=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001
sent: 01:80:c2:00:00:14 56:59e5f1466262a34f
trace: 5 ce5a6196b3464424
3way: 2 circuit=0 mtu=1497
)",
        // hello with it
        R"(links: 7=2 12=1 16=1
if: 0=1 5=1 7=1 16=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=932000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001 1009
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
sent: 01:80:c2:00:00:14 72:fb75da0029b79338
trace: 19 b66c1ab766689350
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello with it, up
        R"(links: 4=1 7=3 12=2 16=1
if: 0=2 2=1 5=1 7=1 16=2
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=933000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 7 5e8355d952a2df9f
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=4 12=3 16=1
if: 0=3 2=1 5=1 7=1 16=3
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 7 adf032b8055b98d0
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a wrong password
        R"(links: 4=1 7=5 12=3 16=2
if: 0=4 2=1 5=1 7=1 16=4
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=934000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 5 3b68e95d6fb3815b
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the right one again
        R"(links: 4=1 7=6 12=4 16=2
if: 0=5 2=1 5=1 7=1 16=5
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=936000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 7 e6d7490c4ca0e6ba
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again
        R"(links: 4=1 7=7 12=5 16=2
if: 0=6 2=1 5=1 7=1 16=6
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=937000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 7 3b34a925e6314103
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // without it while up
        R"(links: 4=1 7=8 12=5 16=3
if: 0=7 2=1 5=1 7=1 16=7
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=937000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1194 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 5 f2ca374420cbfdfd
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // with it again
        R"(links: 4=1 7=9 12=6 16=3
if: 0=8 2=1 5=1 7=1 16=8
dis: 0 19 21 68 00 70 42 /19 21 68 00 70 42 01  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=64 hold=30 exp=939000 lan=19 21 68 00 70 42 01  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=48839 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm:
ssn:
timers: 1009 1001
sent: 01:80:c2:00:00:14 64:08c00eda438014ea
trace: 7 ab1f48e6164b00d5
3way: 2 circuit=0 mtu=1497
addr: 02 00 00 00 70 42  -
)",
    },
    {  // point-to-point three-way password traced
        // hello without the password
        R"(links: 7=1 16=1
if: 5=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=4 err=0
srm:
ssn:
timers: 1001
sent: 09:00:2b:00:00:05 56:3a8d0ceecd3e716f
trace: 5 c5b4a039f93c40e9
3way: 2 circuit=0 mtu=1497
)",
        // hello with it
        R"(links: 7=2 12=1 16=1
if: 1=1 5=1 7=1 20=1
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=1
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=932000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=0 cks=0 life=0 enc=0 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1001 1006 1007 1009
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
sent: 01:80:c2:00:00:14 72:74af4b663536bdb2
trace: 17 cbaa9680fbdc211c
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // hello with it, up
        R"(links: 4=1 7=3 12=2 16=1
if: 1=2 2=1 5=1 7=1 20=2
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=933000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1199 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 9 b22b73d8de2bd7c5
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the same hello again
        R"(links: 4=1 7=4 12=3 16=1
if: 1=3 2=1 5=1 7=1 20=3
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1198 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 9 2cf055c030215874
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // a wrong password
        R"(links: 4=1 7=5 12=3 16=2
if: 1=4 2=1 5=1 7=1 20=4
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=934000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1197 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 8 0506a5e034b8cac1
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // the right one again
        R"(links: 4=1 7=6 12=4 16=2
if: 1=5 2=1 5=1 7=1 20=5
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=936000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1196 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 9 e3c2eb185626bf4a
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // and again
        R"(links: 4=1 7=7 12=5 16=2
if: 1=6 2=1 5=1 7=1 20=6
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=937000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1195 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
sent: 01:80:c2:00:00:14 72:b5d2bfb6ee4ebcc7
trace: 11 2b124a0ce261ed5d
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // without it while up
        R"(links: 4=2 7=8 12=5 16=3
if: 1=7 2=2 5=1 7=1 20=7
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=937000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1194 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 8 51ab00c72e99166b
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
        // with it again
        R"(links: 4=2 7=9 12=6 16=3
if: 1=8 2=2 5=1 7=1 20=8
dis: 0 19 21 68 00 70 01 /00 00 00 00 00 00 00  stale=0
nbr: 19 21 68 00 70 42 @02 00 00 00 70 42  state=2 pri=0 hold=30 exp=939000 lan=00 00 00 00 00 00 00  node: ''
lsp: 19 21 68 00 70 01 00 00  seq=1 cks=42210 life=1193 enc=1 hdr=0 ph=0 clvs=5 err=0
srm: 19 21 68 00 70 01 00 00 
ssn:
timers: 1006 1009 1001 1007
sent: 02:00:00:00:70:42 66:f2b6d04d0e3b6ff7
trace: 9 6019001800b20d87
3way: 0 circuit=22 mtu=1497
addr: 02 00 00 00 70 42  -
)",
    },
};
// clang-format on
