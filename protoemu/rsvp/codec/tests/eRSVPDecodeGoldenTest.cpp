// Received Paths and Resvs read over their view as the engine reads them:
// every object its getters hand out (class, C-Type, body length, text and
// the object's own encoding; the objects' names are the object goldens'),
// then every object the message lists for sending, are fixed texts; the
// message encodes back to the bytes it came in. The cases are the Path and SE Resv an ingress exchanges, the fixture
// messages, and hand-made Paths whose routes hold every sub-object kind
// (with an unknown one), and that carry an INTEGRITY object, objects of
// unknown classes and an unknown C-Type of a known class.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "eRSVPMessageView.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpFieldsOracle.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace decodegolden {

// Taking an unsigned makes one-byte numbers and true/false results print as plain decimal digits,
// so a class number comes out as "19" and a set flag as "1". The expected texts rely on that form,
// and callers cast sizes and enums to unsigned themselves.
std::string Dec(unsigned value) { return std::to_string(value); }

// One block of a reading: a caption, then the object as its accessors describe it, then its own
// encoding in hex. A LABEL_REQUEST gives "label request: (class 19, C-Type 1, 4 body bytes) L3PID:
// 0x0800 | 00 08 13 01 00 00 08 00". Text and bytes stand side by side so that a change in only
// one of them still shows. ToString may itself hold line breaks, as the TSPEC and ADSPEC texts do,
// so a block is not always one line.
std::string ObjectText(const std::string& what, const Object* o)
{
    // A getter that has nothing to hand out gives a null pointer, and that gets a line of its own.
    // An object that goes missing, or one that turns up unexpectedly, therefore changes the text
    // instead of dropping out of it silently.
    if (o == nullptr) return what + ": none\n";
    // The body length is what the object reports and the hex is what it writes, and the two may
    // differ. The route with an unknown sub-object reports 60 body bytes but encodes with length
    // 0x3C, 60 bytes in total with its 4-byte header, because the 4 bytes "40 04 AA BB" are not
    // written again. The "left out" mark appears in none of the expected texts, so an object whose
    // IsIncluded turns false fails the comparison.
    return what + ": (class " + Dec(o->GetClass()) + ", C-Type " + Dec(o->GetCType()) + ", " +
           Dec(o->GetBodyLength()) + " body bytes" + (o->IsIncluded() ? "" : ", left out") + ") " + o->ToString() +
           " | " + Hex(Encoded(*o)) + "\n";
}

// The part an SE entry and an FF entry have in common: a filter, its label and its recorded route.
// The flowspec is not printed here, since an SE descriptor holds one for all its entries while
// every FF entry has its own; the caller adds it in the right place.
std::string FilterText(const std::string& what, const FilterSpecDescriptor& d)
{
    // The lines always come out in the order filter, label, route, because the pieces are joined
    // left to right, although C++ leaves open which of the three getters is called first. A sender
    // without a recorded route still gets its line, as in "se 1 rro: none".
    return ObjectText(what + " filter", d.GetFilterSpec()) + ObjectText(what + " label", d.GetLabel()) +
           ObjectText(what + " rro", d.GetRecordRoute());
}

// The getters of a Path, in the order the engine asks them.
std::string PathReads(Path& p)
{
    // These getters find objects by kind and not by position: in the ingress Path the MESSAGE_ID
    // is the first record on the wire, yet its line comes last in this group. The order of the
    // captions is part of the expected texts, so moving a line here means changing the text of
    // every Path case.
    std::string out = ObjectText("session", p.GetSession()) + ObjectText("hop", p.GetRsvpHop()) +
                      ObjectText("time", p.GetTimeValues()) + ObjectText("ero", p.GetExplicitRoute()) +
                      ObjectText("label request", p.GetLabelRequest()) +
                      ObjectText("session attribute", p.GetSessionAttribute()) +
                      ObjectText("message id", p.GetMessageId());
    // FAST_REROUTE is read differently from the objects above: the caller supplies the object, and
    // the result tells whether the Path had one to fill it with. The local must stay alive until
    // its text has been made.
    ObjFastReroute frr;
    // The object's text is used only when the getter returns true. Otherwise the line is written
    // by hand in the same form ObjectText gives a null pointer, since the address of a local is
    // never null and ObjectText could not tell that nothing was found.
    out += p.GetFastReroute(frr) ? ObjectText("frr", &frr) : "frr: none\n";
    // DETOUR follows the same fill-in pattern as FAST_REROUTE, with a fresh object of its own so
    // that nothing is carried over between the two reads.
    ObjDetour detour;
    out += p.GetDetour(detour) ? ObjectText("detour", &detour) : "detour: none\n";
    // POLICY_DATA is asked for by index, and only the first one is put into the reading under its
    // own caption. The P2P Path is the case that has one; its ToString part is blank, so there the
    // class, the length and the hex carry the check.
    out += ObjectText("policy 0", p.GetPolicyData(0));
    // The sender's objects hang off a descriptor inside the Path and not off the Path itself. It
    // comes back as a reference and is therefore always there, even when some of its objects are
    // missing; those print as "none" below.
    SenderDescriptor& sender = p.GetSenderDescriptor();
    out += ObjectText("sender", sender.GetSenderTemplate()) + ObjectText("tspec", sender.GetSenderTSpec()) +
           ObjectText("adspec", sender.GetAdSpec()) + ObjectText("rro", sender.GetRecordRoute()) +
           ObjectText("recovery label", sender.GetRecoveryLabel());
    // The P2MP leaves are only counted here. What they hold appears in the list of objects for
    // sending, where the P2MP case shows two S2L_SUB_LSP objects (class 50) and one secondary
    // route (class 200) for its "leaves 2". The cast narrows the container's size to what Dec
    // takes.
    out += "leaves " + Dec(static_cast<unsigned>(p.GetS2LSubLspDescriptorList().GetDescriptors().size())) + "\n";
    return out;
}

// The counterpart of PathReads for a Resv. The objects that belong to the whole message come
// first, then the flow descriptors in whichever of the two shapes, SE or FF, the message has.
std::string ResvReads(Resv& r)
{
    // None of the Resv cases carries a RESV_CONFIRM, a SCOPE or a MESSAGE_ID, so these three lines
    // read "none" throughout and pin that the getters do not make up an object.
    std::string out = ObjectText("session", r.GetSession()) + ObjectText("hop", r.GetRsvpHop()) +
                      ObjectText("time", r.GetTimeValues()) + ObjectText("confirm", r.GetResvConfirm()) +
                      ObjectText("scope", r.GetScope()) + ObjectText("style", r.GetStyle()) +
                      ObjectText("message id", r.GetMessageId());
    // The enum is printed as its raw number, 2 for the FF Resv and 3 for the SE ones. Renumbering
    // the enumerators would thus fail these cases even if nothing on the wire had changed.
    out += "flow kind " + Dec(static_cast<unsigned>(r.GetFlowDescriptorKind())) + "\n";
    // The SE and FF descriptors are tested one after the other, without an else and without
    // looking at the kind printed above. A message that handed out both would print both blocks
    // and fail, instead of having the second one hidden.
    if (SEFlowDescriptor* se = r.GetSEFlowDescriptor()) {
        // The flowspec is printed once, ahead of the entries, because the senders of a shared
        // reservation have it in common. On the wire it is likewise a single class 9 record in
        // front of the first filter.
        out += ObjectText("se flowspec", se->GetFlowSpec());
        // Entries are bounded by GetEntryCount, so the pointer is used without a null check. The
        // index goes into the caption, which keeps the senders apart: "se 0 label" is 1000 and "se
        // 1 label" is 1001 in the two-sender cases.
        for (unsigned n = 0; n < se->GetEntryCount(); ++n) out += FilterText("se " + Dec(n), *se->GetEntry(n));
    }
    if (FFFlowDescriptor* ff = r.GetFFFlowDescriptor()) {
        // Must start out null, since the loop condition looks at it as well as at the call's
        // result.
        const FFFlowDescriptor::SenderEntry* entry = nullptr;
        // The FF descriptor is walked without a count: GetEntry returns 0 on success, and the loop
        // ends at the first index that gives another result or leaves the pointer null. For the FF
        // Resv with its one sender, n = 0 prints an entry and n = 1 ends the walk.
        for (unsigned n = 0; ff->GetEntry(n, entry) == 0 && entry != nullptr; ++n) {
            // Every FF entry brings its own flowspec, as each sender has a distinct reservation.
            // It is printed before the filter, which matches the order of records 9, 10, 16 and 21
            // in the received message.
            out += ObjectText("ff " + Dec(n) + " flowspec", entry->GetFlowSpec()) + FilterText("ff " + Dec(n), *entry);
            // Clears the pointer before the next call. Without this, a GetEntry that reported
            // success but set nothing would leave the previous entry in place, and the loop would
            // print it again under a new number.
            entry = nullptr;
        }
    }
    return out;
}

// Everything a reader of the received message sees, as text.
std::string Reading(Message& m)
{
    // The unknown-object fields are printed as flag/number, and the flag has to be read first. The
    // number can be set while its flag is 0: for the LABEL_REQUEST of C-Type 9 the line says
    // "unknown class 0/19 unknown C-Type 1/9", meaning class 19 is known and only its C-Type is
    // not. For the Path with INTEGRITY it is "1/4" and "0/1", the first unknown object met;
    // classes 99, 130 and 224 after it do not replace it.
    std::string out = m.GetName() + " type " + Dec(m.GetType()) + " flags " + Dec(m.GetFlags()) + " ttl " +
                      Dec(m.GetTTL()) + " body " + Dec(m.GetBodyLength()) + (m.IsValid() ? " valid" : " invalid") +
                      " unknown class " + Dec(m.HasUnknownClass()) + "/" + Dec(m.GetUnknownClassNum()) +
                      " unknown C-Type " + Dec(m.HasUnknownCType()) + "/" + Dec(m.GetUnknownCType()) + " refresh " +
                      Dec(m.GetRefreshPeriod()) + " session type " + Dec(m.GetSessionType()) + "\n";
    // One line per indexed object in wire order, including objects no getter hands out. The length
    // leaves out the 4-byte object header, so "record 23/1+8" is 12 bytes on the wire. It need not
    // equal the object's own body length: the SENDER_TSPEC is "12/2+32" here but says 28 body
    // bytes in its text, which does not count the 4-byte word in front of the service data.
    for (const IndexRecord& r : m.GetIndex()) out += "record " + Dec(r.classNum) + "/" + Dec(r.cType) + "+" + Dec(r.length) + "\n";
    // The message type decides which getters can be asked. A message that is neither a Path nor a
    // Resv would still get the common lines before and after these two casts.
    if (auto* p = dynamic_cast<Path*>(&m)) out += PathReads(*p);
    if (auto* r = dynamic_cast<Resv*>(&m)) out += ResvReads(*r);
    // Filled by the GetObjects call in the next statement, so the loop over it has to stay below
    // that call.
    ObjectRefs objects;
    // GetObjects both fills the list and tells whether it is complete. A false result only adds
    // "(incomplete)" to the heading and the objects it did collect are still listed. That is how
    // the Path with the unusable LABEL_REQUEST reads: five objects follow and the label request is
    // not among them.
    out += std::string("objects") + (m.GetObjects(objects) ? "" : " (incomplete)") + "\n";
    // This list can differ from what the getters returned and from the records. The FF Resv, for
    // example, shows a flowspec through its entry, but its list goes from the style straight to
    // the filter, just as its expected encoding does.
    for (const Object* o : objects) out += ObjectText("  ", o);
    // None of the expected texts has a "custom" line, not even that of the Path with unknown
    // classes. An object that began to be kept here after a decode would therefore show up as a
    // difference.
    for (const auto& custom : m.GetCustomObjects()) out += ObjectText("custom", custom.get());
    return out;
}

// One message to be read and encoded. Both tests walk the same table, the first using every field
// and the second only the name and the bytes, so a new entry is covered by both.
struct Case {
    // Shown by SCOPED_TRACE in a failure. Without it a mismatch could not be placed, since the
    // cases share one loop.
    const char* name;
    // Makes the message afresh on each call, so no test sees bytes another one has used. A plain
    // function without arguments fits, which is what both Built instances and the hand-made
    // messages are.
    std::function<EmProto_EBlob()> bytes;
    // Compared character for character with what Reading returns. The raw strings start right
    // after the opening parenthesis, end with a line break and must not be indented. Some lines
    // end in a space, such as the ADSPEC line that stops after "body bytes)", and others have two
    // spaces before the bar; an editor that trims trailing blanks would break those cases.
    const char* reading;
    // The re-encode, when it is not the bytes that came in.
    const char* reencoded = nullptr;
};

// Turns a fixture that builds a message object into a function that returns its encoding. Since
// Make is a template argument and not a parameter, Built<Path, fixture::IngressPath> takes no
// arguments and can go straight into Case::bytes.
template <class M, M (*Make)()>
EmProto_EBlob Built()
{
    // The built message lives only as long as this call. The blob handed back is all the test
    // gets, so what follows starts from bytes as a receiver would.
    M m = Make();
    return EncodedMessage(m);
}

const char* const kSession = "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01";
const char* const kHop = "00 0C 03 01 14 01 01 01 00 00 00 00";
// The period is in milliseconds: 0x7530 is 30000, the same number the first line of a reading
// gives as "refresh 30000".
const char* const kTime = "00 08 05 01 00 00 75 30";
// Strict and loose IPv4 hops, an IPv6 prefix, an AS, a label, a sub-object
// of an unknown type, and the tail-end's address.
const char* const kEveryHopERO =
    "00 40 14 01 01 08 14 01 01 02 20 00 81 08 0A 00 00 00 18 00 "
    "02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 80 00 20 04 FD E8 03 08 01 01 00 00 03 E8 "
    "40 04 AA BB 01 08 02 02 02 02 20 00";
// Class 0x13 is 19 and C-Type 1 is a request without a label range. The last two bytes are the
// EtherType 0x0800 of IPv4, printed as the L3PID.
const char* const kLabelRequest = "00 08 13 01 00 00 08 00";
// The name is padded to a multiple of four: the eighth byte, 07, is its length, followed by the
// seven characters of "tunnel5" and one zero byte. That makes 4 + 4 + 8 = 16 bytes, the 0x10 of
// the length field, and the pad must not show up in the printed name.
const char* const kSessionAttribute = "00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00";
const char* const kSender = "00 0C 0B 07 01 01 01 01 00 00 00 01";
// The whole object is 0x24 = 36 bytes: the header, a word saying that 7 words follow, and those 28
// bytes. The rates and the bucket size are IEEE floats, so 47 F4 24 00 is 125000, 44 7A 00 00 is
// 1000 and 48 74 24 00 is 250000, while the last two words are integers, 0x40 = 64 and 0x5DC =
// 1500.
const char* const kTSpec =
    "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC";
// Three words follow the count of 3, one for each service: 1, 2 and 5, which print as General,
// Guaranteed and ControlledLoad. Each has its break bit (0x80) set and a data length of 0, so the
// ADSPEC carries no parameters. The P2P fixture has the fuller form with hop count, bandwidth,
// latency and MTU.
const char* const kAdSpec = "00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00";
// Protected IPv4 and IPv6 hops, a global label and a plain IPv4 hop.
const char* const kEveryEntryRRO =
    "00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 "
    "03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00";
// Class 4, 36 bytes in all. The expected reading reports it as the unknown class, "1/4", and the
// message as invalid, while the objects behind it are still read. It is indexed as "record 4/1+32"
// but appears neither among the objects for sending nor in the encoding.
const char* const kIntegrity =
    "00 24 04 01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 2A 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00";
// Classes 99 (0bbbbbbb), 130 (10bbbbbb) and 224 (11bbbbbb).
const char* const kUnknownClass = "00 0C 63 01 DE AD BE EF 01 02 03 04";
// Class 0x82 is 130, with a body of 4 bytes. It stands between the label request and the sender in
// its Path, so the getters have to find the sender behind an object they do not know.
const char* const kUnknownIgnored = "00 08 82 01 01 02 03 04";
// Class 0xE0 is 224, with C-Type 5. The case pins it as "record 224/5+4" at the end of the index,
// and as absent from the list of objects and from the expected encoding.
const char* const kUnknownForwarded = "00 08 E0 05 05 06 07 08";
// A LABEL_REQUEST of a C-Type no kind takes.
const char* const kUnknownCTypeLabelRequest = "00 08 13 09 00 00 08 00";

// The Path for the route sub-objects, both in the explicit route and in the recorded one. It has
// no MESSAGE_ID, FAST_REROUTE or POLICY_DATA, so it also covers those getters answering "none" in
// an otherwise full Path.
EmProto_EBlob EveryHopPath()
{
    // The parts add up to a body of 16 + 12 + 8 + 64 + 8 + 16 + 12 + 36 + 20 + 48 = 240 bytes, 248
    // with the common header. It encodes to 0xF4 = 244, since the explicit route loses its 4-byte
    // unknown sub-object. The length and checksum in the message header change with that, which is
    // why the case spells out its encoding.
    return MessageOf(Message::kTypePath, {kSession, kHop, kTime, kEveryHopERO, kLabelRequest, kSessionAttribute,
                                          kSender, kTSpec, kAdSpec, kEveryEntryRRO});
}

// The Path for objects the codec has no getter for. They stand at the front, in the middle and at
// the end, so skipping one wrongly by even a few bytes would spoil the objects after it.
EmProto_EBlob UnknownObjectsPath()
{
    // INTEGRITY comes first, where RSVP places it, directly after the common header. Of the 156
    // body bytes the four unknown objects take 36 + 12 + 8 + 8 = 64; the other 92 and the 8-byte
    // header give the 100 (0x64) of the expected encoding.
    return MessageOf(Message::kTypePath, {kIntegrity, kSession, kHop, kTime, kUnknownClass, kLabelRequest,
                                          kUnknownIgnored, kSender, kTSpec, kUnknownForwarded});
}

// The Path where the class is known but the C-Type is not, as opposed to UnknownObjectsPath, where
// the class itself is unknown. The two set different flags in the first line of the reading.
EmProto_EBlob UnknownCTypePath()
{
    // The LABEL_REQUEST is still indexed, as "record 19/9+4", but GetLabelRequest hands out
    // nothing. The objects before and after it are read as usual, although the message as a whole
    // is reported as invalid.
    return MessageOf(Message::kTypePath, {kSession, kHop, kTime, kUnknownCTypeLabelRequest, kSender, kTSpec});
}

// An SE Resv whose two senders record routes of several entries.
EmProto_EBlob EveryEntryResv()
{
    // Only the first sender is followed by a RECORD_ROUTE. The second goes straight from its label
    // to the end of the message and has to read "se 1 rro: none", which shows that a route stays
    // with the filter it follows. The repeated filter is what starts the second entry. The literal
    // FLOWSPEC differs from kTSpec in its class, 9, and its service number, 5 for ControlledLoad.
    return MessageOf(Message::kTypeResv,
                     {kSession, kHop, kTime, "00 08 08 01 00 00 00 12",
                      "00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 "
                      "40 00 00 05 DC",
                      "00 0C 0A 07 01 01 01 01 00 00 00 01", "00 08 10 01 00 00 03 E8", kEveryEntryRRO,
                      "00 0C 0A 07 01 01 01 01 00 00 00 02", "00 08 10 01 00 00 03 E9"});
}

// Taken from the codec as it read and wrote these messages before the
// in-place decode; a reading that changes is a change on the wire or in
// what the engine is handed.
const Case kCases[] = {
    {"the Path an ingress sends", (Built<Path, fixture::IngressPath>),
     R"(Path type 1 flags 0 ttl 64 body 212 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 23/1+8
record 1/7+12
record 3/1+8
record 5/1+4
record 20/1+32
record 19/1+4
record 207/7+12
record 205/1+20
record 11/7+8
record 12/2+32
record 13/2+16
record 21/1+8
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: (class 20, C-Type 1, 32 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.2.2.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.3.3.3 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 24 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00
label request: (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
session attribute: (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: Session Name: tunnel5 | 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00
message id: (class 23, C-Type 1, 8 body bytes) Flags: 0x0, Epoch: 0x0, MessageId: 0x64 | 00 0C 17 01 00 00 00 00 00 00 00 64
frr: (class 205, C-Type 1, 20 body bytes) Setup Priority: 0, Holding Priority: 0, Hop Limit: 16, Flags:, Bandwidth: 0, Exclude-Any: 00000000000000000000000000000000 , Include-Any: 00000000000000000000000000000000 , Include-All: 00000000000000000000000000000000  | 00 18 CD 01 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
detour: none
policy 0: none
sender: (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: (class 13, C-Type 2, 12 body bytes) 
Service Type: General, Break bit: 1
Service Type: Guaranteed, Break bit: 1
Service Type: ControlledLoad, Break bit: 1 | 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00
rro: (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.1 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 01 20 00
recovery label: none
leaves 0
objects
  : (class 23, C-Type 1, 8 body bytes) Flags: 0x0, Epoch: 0x0, MessageId: 0x64 | 00 0C 17 01 00 00 00 00 00 00 00 64
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 20, C-Type 1, 32 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.2.2.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.3.3.3 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 24 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00
  : (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
  : (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: Session Name: tunnel5 | 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00
  : (class 205, C-Type 1, 20 body bytes) Setup Priority: 0, Holding Priority: 0, Hop Limit: 16, Flags:, Bandwidth: 0, Exclude-Any: 00000000000000000000000000000000 , Include-Any: 00000000000000000000000000000000 , Include-All: 00000000000000000000000000000000  | 00 18 CD 01 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  : (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 13, C-Type 2, 12 body bytes) 
Service Type: General, Break bit: 1
Service Type: Guaranteed, Break bit: 1
Service Type: ControlledLoad, Break bit: 1 | 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00
  : (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.1 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 01 20 00
)",
     nullptr},
    {"the SE Resv of two senders answering it", (Built<Resv, fixture::IngressSEResv>),
     R"(Resv type 2 flags 0 ttl 64 body 160 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 8/1+4
record 9/2+32
record 10/7+8
record 16/1+4
record 21/1+16
record 10/7+8
record 16/1+4
record 21/1+16
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
confirm: none
scope: none
style: (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
message id: none
flow kind 3
se flowspec: (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
se 0 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
se 0 label: (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
se 0 rro: (class 21, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00
se 1 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
se 1 label: (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
se 1 rro: (class 21, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
  : (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
  : (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
  : (class 21, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
  : (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
  : (class 21, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00
)",
     nullptr},
    {"a P2P Path of every object", (Built<Path, fixture::P2PPath>),
     R"(Path type 1 flags 0 ttl 64 body 292 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 23/1+8
record 1/7+12
record 3/1+8
record 5/1+4
record 20/1+24
record 19/1+4
record 207/7+12
record 205/1+20
record 63/7+8
record 14/1+8
record 11/7+8
record 12/2+32
record 13/2+80
record 21/1+8
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: (class 20, C-Type 1, 24 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.2.2.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 1C 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 02 02 02 02 20 00
label request: (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
session attribute: (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: SE Style Desired, Session Name: tunnel5 | 00 10 CF 07 07 00 04 07 74 75 6E 6E 65 6C 35 00
message id: (class 23, C-Type 1, 8 body bytes) Flags: 0x0, Epoch: 0x7, MessageId: 0x64 | 00 0C 17 01 00 00 00 07 00 00 00 64
frr: (class 205, C-Type 1, 20 body bytes) Setup Priority: 7, Holding Priority: 0, Hop Limit: 16, Flags:, Bandwidth: 1000, Exclude-Any: 00000000000000000000000000000000 , Include-Any: 00000000000000000000000000000000 , Include-All: 00000000000000000000000000000000  | 00 18 CD 01 07 00 10 00 44 7A 00 00 00 00 00 00 00 00 00 00 00 00 00 00
detour: none
policy 0: (class 14, C-Type 1, 8 body bytes)  | 00 0C 0E 01 01 02 03 04 05 06 07 08
sender: (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: (class 13, C-Type 2, 76 body bytes) 
Service Type: General, Break bit: 1
Number Of IS Hops: Hops: 3
Available Path Bandwith: bandwith: 1000
Minimum Path Latency: Latency: 10
Composed Path MTU: MTU: 1500
Service Type: Guaranteed, Break bit: 1
Composed Ctot: Ctot: 1
Composed Dtot: Dtot: 2
Composed Csum: Csum: 3
Composed Dsum: Dsum: 4
Service Type: ControlledLoad, Break bit: 1 | 00 54 0D 02 00 00 00 13 01 80 00 08 04 00 00 01 00 00 00 03 06 00 00 01 44 7A 00 00 08 00 00 01 00 00 00 0A 0A 00 00 01 00 00 05 DC 02 80 00 08 85 00 00 01 00 00 00 01 86 00 00 01 00 00 00 02 87 00 00 01 00 00 00 03 88 00 00 01 00 00 00 04 05 80 00 00
rro: (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.1 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 01 20 00
recovery label: none
leaves 0
objects
  : (class 23, C-Type 1, 8 body bytes) Flags: 0x0, Epoch: 0x7, MessageId: 0x64 | 00 0C 17 01 00 00 00 07 00 00 00 64
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 20, C-Type 1, 24 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 20.2.2.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 1C 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 02 02 02 02 20 00
  : (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
  : (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: SE Style Desired, Session Name: tunnel5 | 00 10 CF 07 07 00 04 07 74 75 6E 6E 65 6C 35 00
  : (class 205, C-Type 1, 20 body bytes) Setup Priority: 7, Holding Priority: 0, Hop Limit: 16, Flags:, Bandwidth: 1000, Exclude-Any: 00000000000000000000000000000000 , Include-Any: 00000000000000000000000000000000 , Include-All: 00000000000000000000000000000000  | 00 18 CD 01 07 00 10 00 44 7A 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  : (class 14, C-Type 1, 8 body bytes)  | 00 0C 0E 01 01 02 03 04 05 06 07 08
  : (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 13, C-Type 2, 76 body bytes) 
Service Type: General, Break bit: 1
Number Of IS Hops: Hops: 3
Available Path Bandwith: bandwith: 1000
Minimum Path Latency: Latency: 10
Composed Path MTU: MTU: 1500
Service Type: Guaranteed, Break bit: 1
Composed Ctot: Ctot: 1
Composed Dtot: Dtot: 2
Composed Csum: Csum: 3
Composed Dsum: Dsum: 4
Service Type: ControlledLoad, Break bit: 1 | 00 54 0D 02 00 00 00 13 01 80 00 08 04 00 00 01 00 00 00 03 06 00 00 01 44 7A 00 00 08 00 00 01 00 00 00 0A 0A 00 00 01 00 00 05 DC 02 80 00 08 85 00 00 01 00 00 00 01 86 00 00 01 00 00 00 02 87 00 00 01 00 00 00 03 88 00 00 01 00 00 00 04 05 80 00 00
  : (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.1 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 01 20 00
)",
     "10 01 FF B4 40 00 01 20 00 0C 17 01 00 00 00 07 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 03 00 08 05 01 00 00 75 30 00 1C 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 02 02 02 02 20 00 00 08 13 01 00 00 08 00 00 10 CF 07 07 00 04 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 07 00 10 00 44 7A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0E 01 01 02 03 04 05 06 07 08 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 54 0D 02 00 00 00 13 01 80 00 08 04 00 00 01 00 00 00 03 06 00 00 01 44 7A 00 00 08 00 00 01 00 00 00 0A 0A 00 00 01 00 00 05 DC 02 80 00 08 85 00 00 01 00 00 00 01 86 00 00 01 00 00 00 02 87 00 00 01 00 00 00 03 88 00 00 01 00 00 00 04 05 80 00 00 00 0C 15 01 01 08 14 01 01 01 20 00"},
    {"a P2MP Path of two sub-LSPs", (Built<Path, fixture::P2MPPath>),
     R"(Path type 1 flags 0 ttl 64 body 156 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 13
record 1/13+12
record 3/1+8
record 5/1+4
record 20/1+16
record 19/1+4
record 11/12+16
record 12/2+32
record 50/1+4
record 50/1+4
record 200/2+16
session: (class 1, C-Type 13, 12 body bytes) P2MP ID: 0.0.0.7 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 0D 00 00 00 07 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: (class 20, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 3.3.3.3 Prefix: 32,  | 00 14 14 01 01 08 14 01 01 02 20 00 01 08 03 03 03 03 20 00
label request: (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
session attribute: none
message id: none
frr: none
detour: none
policy 0: none
sender: (class 11, C-Type 12, 16 body bytes) Src IP: 1.1.1.1 LSP Id: 1 Sub-Group Originator ID: 1.1.1.1 Sub-Group ID: 1 | 00 14 0B 0C 01 01 01 01 00 00 00 01 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: none
rro: none
recovery label: none
leaves 2
objects
  : (class 1, C-Type 13, 12 body bytes) P2MP ID: 0.0.0.7 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 0D 00 00 00 07 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 20, C-Type 1, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 3.3.3.3 Prefix: 32,  | 00 14 14 01 01 08 14 01 01 02 20 00 01 08 03 03 03 03 20 00
  : (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
  : (class 11, C-Type 12, 16 body bytes) Src IP: 1.1.1.1 LSP Id: 1 Sub-Group Originator ID: 1.1.1.1 Sub-Group ID: 1 | 00 14 0B 0C 01 01 01 01 00 00 00 01 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 50, C-Type 1, 4 body bytes) 3.3.3.3 | 00 08 32 01 03 03 03 03
  : (class 50, C-Type 1, 4 body bytes) 4.4.4.4 | 00 08 32 01 04 04 04 04
  : (class 200, C-Type 2, 16 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: false Type: IPv4 prefix IP: 4.4.4.4 Prefix: 32,  | 00 14 C8 02 01 08 14 01 01 02 20 00 01 08 04 04 04 04 20 00
)",
     nullptr},
    {"an FF Resv", (Built<Resv, fixture::FFResv>),
     R"(Resv type 2 flags 0 ttl 64 body 112 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 8/1+4
record 9/2+32
record 10/7+8
record 16/1+4
record 21/1+8
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
confirm: none
scope: none
style: (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Distinct Reservation, Sender selection: Explicit, Composite Style: FF | 00 08 08 01 00 00 00 0A
message id: none
flow kind 2
ff 0 flowspec: (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 125000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC
ff 0 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
ff 0 label: (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
ff 0 rro: (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Distinct Reservation, Sender selection: Explicit, Composite Style: FF | 00 08 08 01 00 00 00 0A
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
  : (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
  : (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
)",
     "10 02 A3 09 40 00 00 54 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 03 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 0A 00 0C 0A 07 01 01 01 01 00 00 00 01 00 08 10 01 00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"an SE Resv", (Built<Resv, fixture::SEResv>),
     R"(Resv type 2 flags 0 ttl 64 body 144 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 8/1+4
record 9/2+32
record 10/7+8
record 16/1+4
record 21/1+8
record 10/7+8
record 16/1+4
record 21/1+8
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
confirm: none
scope: none
style: (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
message id: none
flow kind 3
se flowspec: (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 125000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC
se 0 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
se 0 label: (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
se 0 rro: (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
se 1 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
se 1 label: (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
se 1 rro: (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 3 | 00 0C 03 01 14 01 01 01 00 00 00 03
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
  : (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 125000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
  : (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
  : (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
  : (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
  : (class 21, C-Type 1, 8 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32,  | 00 0C 15 01 01 08 14 01 01 02 20 00
)",
     nullptr},
    {"a Path whose routes hold every sub-object kind", EveryHopPath,
     R"(Path type 1 flags 0 ttl 64 body 240 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 20/1+60
record 19/1+4
record 207/7+12
record 11/7+8
record 12/2+32
record 13/2+16
record 21/1+44
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: (class 20, C-Type 1, 60 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: true Type: IPv4 prefix IP: 10.0.0.0 Prefix: 24, Loose Hop: false Type: IPv6 prefix IP: 2001:DB8:0:0:0:0:0:1 Prefix: 128, Loose Hop: false Type: AS AS: 65000, Loose Hop: false Type: LabelLocal Protection Desired, : 1000 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 3C 14 01 01 08 14 01 01 02 20 00 81 08 0A 00 00 00 18 00 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 80 00 20 04 FD E8 03 08 01 01 00 00 03 E8 01 08 02 02 02 02 20 00
label request: (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
session attribute: (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: Session Name: tunnel5 | 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00
message id: none
frr: none
detour: none
policy 0: none
sender: (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: (class 13, C-Type 2, 12 body bytes) 
Service Type: General, Break bit: 1
Service Type: Guaranteed, Break bit: 1
Service Type: ControlledLoad, Break bit: 1 | 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00
rro: (class 21, C-Type 1, 44 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefixLocal Protection Desired, Local Protection In Use,  IP: 20.1.1.1 Prefix: 32 Flags: Local Protection Available Local Protection In Use, Loose Hop: false Type: IPv6 prefixLocal Protection Desired,  IP: 2001:DB8:0:0:0:0:0:2 Prefix: 128 Flags: Local Protection Available , Loose Hop: false Type: LabelLocal Protection Desired, : 1001 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 10.10.10.10 Prefix: 32,  | 00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00
recovery label: none
leaves 0
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 20, C-Type 1, 60 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefix IP: 20.1.1.2 Prefix: 32, Loose Hop: true Type: IPv4 prefix IP: 10.0.0.0 Prefix: 24, Loose Hop: false Type: IPv6 prefix IP: 2001:DB8:0:0:0:0:0:1 Prefix: 128, Loose Hop: false Type: AS AS: 65000, Loose Hop: false Type: LabelLocal Protection Desired, : 1000 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 2.2.2.2 Prefix: 32,  | 00 3C 14 01 01 08 14 01 01 02 20 00 81 08 0A 00 00 00 18 00 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 80 00 20 04 FD E8 03 08 01 01 00 00 03 E8 01 08 02 02 02 02 20 00
  : (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
  : (class 207, C-Type 7, 12 body bytes) Setup Priority: 7 Holding Priority: 0 Flags: Session Name: tunnel5 | 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00
  : (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 13, C-Type 2, 12 body bytes) 
Service Type: General, Break bit: 1
Service Type: Guaranteed, Break bit: 1
Service Type: ControlledLoad, Break bit: 1 | 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00
  : (class 21, C-Type 1, 44 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefixLocal Protection Desired, Local Protection In Use,  IP: 20.1.1.1 Prefix: 32 Flags: Local Protection Available Local Protection In Use, Loose Hop: false Type: IPv6 prefixLocal Protection Desired,  IP: 2001:DB8:0:0:0:0:0:2 Prefix: 128 Flags: Local Protection Available , Loose Hop: false Type: LabelLocal Protection Desired, : 1001 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 10.10.10.10 Prefix: 32,  | 00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00
)",
     "10 01 B4 19 40 00 00 F4 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 3C 14 01 01 08 14 01 01 02 20 00 81 08 0A 00 00 00 18 00 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 80 00 20 04 FD E8 03 08 01 01 00 00 03 E8 01 08 02 02 02 02 20 00 00 08 13 01 00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00"},
    {"a Path with INTEGRITY and objects of unknown classes", UnknownObjectsPath,
     R"(Path type 1 flags 0 ttl 64 body 156 invalid unknown class 1/4 unknown C-Type 0/1 refresh 30000 session type 7
record 4/1+32
record 1/7+12
record 3/1+8
record 5/1+4
record 99/1+8
record 19/1+4
record 130/1+4
record 11/7+8
record 12/2+32
record 224/5+4
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: none
label request: (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
session attribute: none
message id: none
frr: none
detour: none
policy 0: none
sender: (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: none
rro: none
recovery label: none
leaves 0
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 19, C-Type 1, 4 body bytes) L3PID: 0x0800 | 00 08 13 01 00 00 08 00
  : (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
)",
     "10 01 3E D9 40 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {"a Path with a LABEL_REQUEST of an unknown C-Type", UnknownCTypePath,
     R"(Path type 1 flags 0 ttl 64 body 92 invalid unknown class 0/19 unknown C-Type 1/9 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 19/9+4
record 11/7+8
record 12/2+32
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
ero: none
label request: none
session attribute: none
message id: none
frr: none
detour: none
policy 0: none
sender: (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
tspec: (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
adspec: none
rro: none
recovery label: none
leaves 0
objects (incomplete)
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 11, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0B 07 01 01 01 01 00 00 00 01
  : (class 12, C-Type 2, 28 body bytes) Service Type: General, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
)",
     ""},
    {"an SE Resv whose senders record routes of several entries", EveryEntryResv,
     R"(Resv type 2 flags 0 ttl 64 body 168 valid unknown class 0/0 unknown C-Type 0/0 refresh 30000 session type 7
record 1/7+12
record 3/1+8
record 5/1+4
record 8/1+4
record 9/2+32
record 10/7+8
record 16/1+4
record 21/1+44
record 10/7+8
record 16/1+4
session: (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
hop: (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
time: (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
confirm: none
scope: none
style: (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
message id: none
flow kind 3
se flowspec: (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
se 0 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
se 0 label: (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
se 0 rro: (class 21, C-Type 1, 44 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefixLocal Protection Desired, Local Protection In Use,  IP: 20.1.1.1 Prefix: 32 Flags: Local Protection Available Local Protection In Use, Loose Hop: false Type: IPv6 prefixLocal Protection Desired,  IP: 2001:DB8:0:0:0:0:0:2 Prefix: 128 Flags: Local Protection Available , Loose Hop: false Type: LabelLocal Protection Desired, : 1001 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 10.10.10.10 Prefix: 32,  | 00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00
se 1 filter: (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
se 1 label: (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
se 1 rro: none
objects
  : (class 1, C-Type 7, 12 body bytes) IP: 2.2.2.2 TunnelId: 5, ExId: 1.1.1.1  | 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01
  : (class 3, C-Type 1, 8 body bytes) IP: 20.1.1.1 Ifc handle: 0 | 00 0C 03 01 14 01 01 01 00 00 00 00
  : (class 5, C-Type 1, 4 body bytes) Refresh period: 30000 | 00 08 05 01 00 00 75 30
  : (class 8, C-Type 1, 4 body bytes) Flags: 0, Sharing: Shared Reservation, Sender selection: Explicit, Composite Style: SE | 00 08 08 01 00 00 00 12
  : (class 9, C-Type 2, 28 body bytes) Service Type: ControlledLoad, Break bit: 0
Token Bucket TSpec: TokenBucketRate: 125000, TokenBucketSize: 1000, PeakDataRate: 250000, MinimumPolicedUnit: 64, MaximumPacketSize: 1500 | 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 1  | 00 0C 0A 07 01 01 01 01 00 00 00 01
  : (class 16, C-Type 1, 4 body bytes) Label: 1000 | 00 08 10 01 00 00 03 E8
  : (class 21, C-Type 1, 44 body bytes) Subobjects: Loose Hop: false Type: IPv4 prefixLocal Protection Desired, Local Protection In Use,  IP: 20.1.1.1 Prefix: 32 Flags: Local Protection Available Local Protection In Use, Loose Hop: false Type: IPv6 prefixLocal Protection Desired,  IP: 2001:DB8:0:0:0:0:0:2 Prefix: 128 Flags: Local Protection Available , Loose Hop: false Type: LabelLocal Protection Desired, : 1001 CType: 1, Loose Hop: false Type: IPv4 prefix IP: 10.10.10.10 Prefix: 32,  | 00 30 15 01 01 08 14 01 01 01 20 03 02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 80 01 03 08 01 01 00 00 03 E9 01 08 0A 0A 0A 0A 20 00
  : (class 10, C-Type 7, 8 body bytes) Src IP: 1.1.1.1 LSP Id: 2  | 00 0C 0A 07 01 01 01 01 00 00 00 02
  : (class 16, C-Type 1, 4 body bytes) Label: 1001 | 00 08 10 01 00 00 03 E9
)",
     nullptr},
};

}  // namespace decodegolden

// Takes each case from bytes to a message over a view, to text, and back to bytes. The same bytes
// then go through DecodeMessage, which must give the same text. One expected reading serves both
// ways of decoding, so they cannot drift apart unnoticed.
TEST(RSVPDecodeGolden, EveryMessageReadsOverItsViewAsItDidAndEncodesBack)
{
    for (const decodegolden::Case& c : decodegolden::kCases) {
        SCOPED_TRACE(c.name);
        // Kept in a local for the whole round and declared before the view and the message. Locals
        // are destroyed in reverse order, so the bytes outlive everything that may still read from
        // them.
        const EmProto_EBlob bytes = c.bytes();
        const MessageView view(bytes, 0);
        // Being a message is a weaker demand than being valid: the two cases whose readings say
        // "invalid" have to pass here too. The ASSERT checks end the whole test, so the cases
        // after a failing one are not run, while the EXPECT checks further down let the loop go
        // on.
        ASSERT_TRUE(view.IsMessage());
        // Yields the concrete class for the message type, which the casts in Reading depend on. It
        // must give an object for the invalid messages as well, as their readings are pinned too.
        std::unique_ptr<Message> m = view.MakeMessage();
        ASSERT_NE(m, nullptr);
        // The whole reading is taken before the message is encoded, so the bytes below come from a
        // message whose getters have all been used. A getter that altered the message would show
        // up in the encoding.
        const std::string reading = decodegolden::Reading(*m);
        // Encoded from the same message object that was just read and compared as hex text, so a
        // failure prints both byte strings in the form the table uses.
        const std::string reencoded = Hex(EncodedMessage(*m));
        // A way to obtain new expected texts: with RSVP_GOLDEN_PRINT set to any value, even a
        // blank one, each case prints its reading and encoding between markers. This comes before
        // the comparisons, so failing cases are printed as well. The case name is not part of the
        // output; the blocks follow the order of the table.
        if (std::getenv("RSVP_GOLDEN_PRINT") != nullptr) {
            // "same" stands for a case whose reencoded field stays nullptr; anything else is the
            // hex text to put there. The reading already ends in a line break, so the second
            // marker starts on a line of its own.
            std::cout << "@@BEGIN\n" << reading << "@@REENCODED " << (reencoded == Hex(bytes) ? "same" : reencoded) << "\n";
        }
        EXPECT_EQ(reading, c.reading);
        // A nullptr in the table means the message has to come back exactly as it arrived, header
        // and checksum included. Otherwise the full expected bytes are given, as for the P2P Path,
        // which arrives with 300 bytes and encodes to 0x0120 = 288.
        EXPECT_EQ(reencoded, c.reencoded != nullptr ? std::string(c.reencoded) : Hex(bytes));
        // The decoder that copies the body reads the same.
        std::unique_ptr<Message> decoded = DecodeMessage(bytes);
        // Checked before use because Reading takes a reference, and an empty pointer here would
        // end the test program instead of reporting a failure.
        ASSERT_NE(decoded, nullptr);
        // Compared with the table and not with the first reading, so this path is still judged
        // correctly when the view path is the one that changed. Only the text is checked for this
        // message; it is not encoded again.
        EXPECT_EQ(decodegolden::Reading(*decoded), c.reading);
    }
}

// The field readers over each message's view read what the objects the
// message hands out hold, field for field (the objects' texts above pin
// those); both messages of the ingress pair have every reader present.
TEST(RSVPDecodeGolden, EveryMessageReadsInPlaceAsItsObjectsRead)
{
    // Runs over all cases, including the invalid ones and those with unknown sub-objects, so the
    // field readers have to agree with the objects there too.
    for (const decodegolden::Case& c : decodegolden::kCases) {
        SCOPED_TRACE(c.name);
        const EmProto_EBlob bytes = c.bytes();
        // The same view serves both sides: the message is made from it, and the mismatch helpers
        // read its fields directly. Any difference they find is therefore one of interpretation,
        // not of input.
        const MessageView view(bytes, 0);
        std::unique_ptr<Message> m = view.MakeMessage();
        // A missing message would otherwise slip through: both casts below would give null,
        // neither comparison would run, and the case would pass without checking anything.
        ASSERT_NE(m, nullptr);
        if (auto* path = dynamic_cast<Path*>(m.get())) {
            // The helper hands back text and not a plain yes or no, so whatever it returns for a
            // mismatch appears in the failure message next to the case name.
            EXPECT_EQ(PathFieldMismatches(view, *path), "");
        }
        // Tested independently of the Path branch. The table holds message types 1 and 2 only, so
        // one of the two comparisons runs for every case; a case of another type would need a
        // branch of its own here to be compared at all.
        if (auto* resv = dynamic_cast<Resv*>(m.get())) {
            EXPECT_EQ(ResvFieldMismatches(view, *resv), "");
        }
    }
}
