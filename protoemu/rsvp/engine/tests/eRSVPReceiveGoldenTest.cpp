// What the engine's receive side does with a received Path (at the egress)
// and a received Resv (at the ingress), pinned as one text per case: every
// message it sends in answer (type and bytes), the statistics it counts,
// the state it keeps, and, with the trace on, what it traces. The cases are
// sequences of received messages, well formed and malformed, each read by
// a fresh LSP with the refresh reduction off or on; each runs with the
// trace off and at every level, which must keep the same state.
//
// RSVP_RECEIVE_GOLDEN_PRINT=1 prints the texts as the code makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eClock.h"
#include "eEventDataRSVP.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPSenderState.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

namespace receivegolden {

using namespace rsvpengine;
namespace fixture = rsvptest::fixture;
using rsvptest::EncodedMessage;
using rsvptest::Hex;

// --- building received messages

// The message's bytes with its length and checksum written for its size.
EmProto_EBlob Sealed(EmProto_EBlob bytes)
{
    // The length is taken from the blob itself, not from the header's old value, so this works
    // after objects were added or removed. The order matters: the checksum field is zeroed and the
    // length written before the sum, because the sum covers the whole message, header included. A
    // message of 300 bytes (0x012C) gets 01 and 2C in bytes 6 and 7.
    const unsigned length = bytes.GetSize();
    bytes[2] = 0;
    bytes[3] = 0;
    bytes[6] = static_cast<unsigned char>(length >> 8);
    bytes[7] = static_cast<unsigned char>(length);
    const uint16_t sum = ERSVP::Message::Checksum(bytes, 0, length);
    bytes[2] = static_cast<unsigned char>(sum >> 8);
    bytes[3] = static_cast<unsigned char>(sum);
    return bytes;
}

// The encoded message with the objects (hex) behind its last one.
EmProto_EBlob WithObjects(ERSVP::Message& message, const std::string& hex)
{
    // Right after the join the header still tells the length and checksum of the shorter message;
    // sealing brings both in line, so that the added objects are the one thing the receiver can
    // object to.
    const EmProto_EBlob head = EncodedMessage(message);
    const EmProto_EBlob tail = rsvptest::Bytes(hex);
    return Sealed(EmProto_EBlob(head.GetData(), head.GetSize(), tail.GetData(), tail.GetSize()));
}

// The encoded message with the first object of a class taken out.
EmProto_EBlob Without(ERSVP::Message& message, uint8_t classNum)
{
    const EmProto_EBlob bytes = EncodedMessage(message);
    // Walks the objects from behind the common header by their own length fields. The bound keeps
    // the four bytes of an object header (length, class, C-Type) inside the message before they
    // are read.
    for (uint32_t at = ERSVP::Message::kHeaderLength; at + 4 <= bytes.GetSize();) {
        const uint32_t length = (uint32_t{bytes[at]} << 8) | bytes[at + 1];
        // A length below the object header's own four bytes is malformed, and a length of 0 would
        // keep the walk on the same object forever.
        if (length < 4) break;
        if (bytes[at + 2] == classNum) {
            // Joins the bytes in front of the object with those behind it. An object of 8 bytes at
            // offset 36 leaves bytes 0 to 35, followed by what began at 44.
            EmProto_EBlob out(bytes.GetData(), at, bytes.GetData() + at + length, bytes.GetSize() - at - length);
            return Sealed(out);
        }
        at += length;
    }
    // Without an object of that class the message comes back whole, so a case that names a class
    // its message lacks would test an unchanged message.
    return bytes;
}

// The encoded message with the byte at `at` of the first object of a class
// (0: its length's high byte) set to `value`, sealed again or not.
EmProto_EBlob Patched(ERSVP::Message& message, uint8_t classNum, uint32_t at, uint8_t value, bool seal = true)
{
    // Offsets count from the object's first byte: 0 and 1 are its length, 2 its class, 3 its
    // C-Type, and 4 onward its body. The size of the blob never changes, even when the patched
    // byte is a length, so such a patch makes the object disagree with the bytes around it.
    EmProto_EBlob bytes = EncodedMessage(message);
    for (uint32_t pos = ERSVP::Message::kHeaderLength; pos + 4 <= bytes.GetSize();) {
        const uint32_t length = (uint32_t{bytes[pos]} << 8) | bytes[pos + 1];
        if (length < 4) break;
        if (bytes[pos + 2] == classNum) {
            bytes[pos + at] = value;
            break;
        }
        pos += length;
    }
    // Left unsealed, the message carries the checksum of its bytes before the patch, which is how
    // the bad checksum cases are made.
    if (!seal) return bytes;
    // A sealed patch keeps the header's length.
    const uint16_t length = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    // The checksum field has to be zero while the sum is taken, as in Sealed. With a fresh sum the
    // receiver gets past the checksum and meets the patched object itself.
    bytes[2] = 0;
    bytes[3] = 0;
    const uint16_t sum = ERSVP::Message::Checksum(bytes, 0, length);
    bytes[2] = static_cast<unsigned char>(sum >> 8);
    bytes[3] = static_cast<unsigned char>(sum);
    return bytes;
}

// The first `size` bytes of the encoded message, header as it was.
EmProto_EBlob Cut(ERSVP::Message& message, uint32_t size)
{
    // The header keeps the full message's length and checksum, so the receiver is handed fewer
    // bytes than the header promises. A size at or above the message's own gives the whole
    // message.
    const EmProto_EBlob bytes = EncodedMessage(message);
    return EmProto_EBlob(bytes.GetData(), size < bytes.GetSize() ? size : bytes.GetSize());
}

ERSVP::ObjMessageId MessageId(uint32_t id, uint8_t flags = 0)
{
    // The epoch of 7 is the one AckHex writes. Flag 0x01 is ACK_Desired in RFC 2961, which the
    // refresh reduction cases set to ask for an acknowledgement.
    ERSVP::ObjMessageId object;
    object.SetFlags(flags);
    object.SetEpoch(7);
    object.SetMessageId(id);
    return object;
}

std::string AckHex(uint8_t cType, uint32_t id)
{
    // Builds a 12 byte object (00 0C) of class 24 (0x18), where C-Type 1 is an ACK and 2 a NACK.
    // Next come a flags byte of 0, the epoch 7 in three bytes and the id, high byte first:
    // AckHex(1, 3) ends in 00 00 00 03. The text takes 35 characters and its terminator, so it
    // fits the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "00 0C 18 %02X 00 00 00 07 %02X %02X %02X %02X", cType, (id >> 24) & 0xFF,
                  (id >> 16) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
    return text;
}

// --- the egress: received Paths

// A point-to-point Path of LSP `lspId` from 1.1.1.1 with only what the
// egress needs: SESSION, RSVP_HOP, TIME_VALUES, LABEL_REQUEST and the
// sender descriptor.
ERSVP::Path PlainPath(uint16_t lspId = 1)
{
    // The With... helpers below take such a Path by value and return the changed copy, so they can
    // be nested around one another without touching the Path they began with.
    ERSVP::Path p;
    p.SetSession(fixture::Session());
    p.SetRsvpHop(fixture::Hop());
    p.SetTimeValues(fixture::Time());
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    p.SetLabelRequest(request);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(fixture::Sender(lspId));
    sender.SetSenderTSpec(fixture::TSpec());
    p.SetSenderDescriptor(sender);
    return p;
}

ERSVP::Path WithHandle(ERSVP::Path p, uint32_t handle)
{
    // The whole hop object is replaced, but it starts from the same fixture as the plain one, so
    // the logical interface handle is the one thing set differently.
    ERSVP::ObjNextHop hop = fixture::Hop();
    hop.SetLogicalInterfaceHandle(handle);
    p.SetRsvpHop(hop);
    return p;
}

ERSVP::Path WithAttributeFlags(ERSVP::Path p, uint8_t flags)
{
    // The flags are those of RFC 3209: 0x01 asks for local protection, 0x02 for label recording
    // and 0x04 for the SE style. The cases pass 0x04 | 0x02 (0x06) and 0x01.
    ERSVP::ObjSessionAttributeLSPTunnel attribute;
    attribute.SetSetupPriority(7);
    attribute.SetFlags(flags);
    attribute.SetSessionName("golden");
    p.SetSessionAttribute(attribute);
    return p;
}

ERSVP::Path WithRecordRoute(ERSVP::Path p)
{
    // The sender descriptor is read, extended and set back as a whole. Starting from an empty one
    // instead would lose the SENDER_TEMPLATE and SENDER_TSPEC that PlainPath put there.
    ERSVP::SenderDescriptor sender = p.GetSenderDescriptor();
    sender.SetRecordRoute(fixture::RecordRoute({"20.1.1.1", "1.1.1.1"}));
    p.SetSenderDescriptor(sender);
    return p;
}

ERSVP::Path WithId(ERSVP::Path p, uint32_t id, uint8_t flags = 0)
{
    p.SetMessageId(MessageId(id, flags));
    return p;
}

ERSVP::Path WithRecoveryLabel(ERSVP::Path p, uint32_t label)
{
    // As in WithRecordRoute, the label joins the descriptor that is already there, so the sender
    // stays the same one.
    ERSVP::SenderDescriptor sender = p.GetSenderDescriptor();
    sender.SetRecoveryLabel(fixture::Label(label));
    p.SetSenderDescriptor(sender);
    return p;
}

// A P2MP Path (P2MP id 0.0.0.7) toward the leaves.
ERSVP::Path P2MPPathTo(std::initializer_list<const char*> leaves)
{
    // The leaf list is built anew and set over whatever the fixture's Path carries, so the leaves
    // given here, in their order, are what the Path asks for.
    ERSVP::Path path = fixture::P2MPPath();
    ERSVP::S2LSubLspDescriptorList list;
    for (const char* leaf : leaves) {
        ERSVP::S2LSubLspDescriptor one;
        one.SetS2LSubLsp(fixture::Leaf(leaf));
        list.AddDescriptor(one);
    }
    path.SetS2LSubLspDescriptorList(list);
    return path;
}

// The messages are made by a function and not stored, since each case is run twice, quiet and
// traced, and both runs build their own. The name is also the key of the case's golden text.
struct Case {
    const char* name;
    bool refreshReduction;
    bool p2mp;
    std::function<std::vector<EmProto_EBlob>()> received;
};

// The statistics the services recorded, by counter.
std::string Statistics(const RecordingServices& s)
{
    // Writes one line per recorded entry and nothing for an empty container, so a counter that
    // starts or stops being touched shows up as a line gained or lost, not just as a changed
    // number.
    std::string out;
    for (const auto& [key, value] : s.neighborStats) {
        out += "stat " + key.first + " " + std::to_string(key.second) + " = " + std::to_string(value) + "\n";
    }
    for (const auto& [key, value] : s.aggregateStats) {
        out += "aggregate " + std::to_string(key) + " = " + std::to_string(value) + "\n";
    }
    for (const auto& [key, value] : s.statList) {
        out += "statlist " + std::to_string(key) + " = " + std::to_string(value) + "\n";
    }
    for (const auto& [path, node] : s.egressLspNodes) {
        out += "lsp node " + path + ":";
        for (int64_t v : node) out += " " + std::to_string(v);
        out += "\n";
    }
    for (const auto& [key, value] : s.senderStats) {
        out += "sender " + key.first + " " + std::to_string(key.second) + " = " + std::to_string(value) + "\n";
    }
    // Tracker calls and label bindings are written one by one, not summed, so a repeated or
    // reordered call changes the text too.
    for (const std::string& call : s.trackerCalls) out += "tracker " + call + "\n";
    for (const auto& binding : s.labelBindings) {
        out += std::string("binding ") + (binding.add ? "add " : "delete ") + binding.destination.ToString() + " " +
               std::to_string(binding.label) + "\n";
    }
    return out;
}

std::string Sent(const RecordingServices& s, size_t from)
{
    // Starts at the index the caller noted before the delivery, so the text holds just what was
    // sent in answer to that one message and not what the LSP sent while starting.
    std::string out;
    for (size_t n = from; n < s.sent.size(); ++n) {
        const EmProto_EBlob& bytes = s.sent[n].bytes;
        // Byte 1 of the RSVP common header is the message type (1 Path, 2 Resv, 3 PathErr, 4
        // ResvErr). A blob too short to have one is shown as type 0 instead of being read past its
        // end.
        out += "sent " + std::to_string(bytes.GetSize() > 1 ? bytes[1] : 0) + " " + Hex(bytes) + "\n";
    }
    return out;
}

std::string LabelRecords(const ERSVP::ConfigLabelTable& labels)
{
    std::string out;
    for (int32_t handle : labels.GetHandles()) out += "label record " + labels.GetLabelAndEntryText(handle) + "\n";
    return out;
}

// The trace with what differs from run to run (the event's operation id)
// taken out, and each raw dump (the bytes are pinned beside) as its size.
// The controlled-load FLOWSPEC's line stands under its class and C-Type, as
// in the decode goldens (the object goldens pin the object's own name).
std::string Masked(const std::string& trace)
{
    // The prefix is asked of the object itself, so the masking follows a change of its name and
    // the goldens stay as they are.
    static const std::string kControlledLoadLine = ERSVP::ObjControlledLoadFlowSpec().GetName() + ": ";
    std::string out;
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        // A last line without a line break runs to the end of the text and still gets one in the
        // output. Setting the position one past the end then finishes the loop.
        if (end == std::string::npos) end = trace.size();
        std::string line = trace.substr(at, end - at);
        const size_t id = line.find("UniqueOperationID ");
        // Everything from the id to the end of the line is dropped, as the line is rebuilt from
        // the part in front of it.
        if (id != std::string::npos) line = line.substr(0, id) + "UniqueOperationID -";
        if (line.compare(0, kControlledLoadLine.size(), kControlledLoadLine) == 0) {
            line = "(class 9, C-Type 2): " + line.substr(kControlledLoadLine.size());
        }
        const size_t raw = line.find("Raw Data: ");
        if (raw != std::string::npos) {
            // The dump is two hex digits per byte with a space between, so n bytes take 3n - 1
            // characters after the 10 of the label. For "Raw Data: 10 01 AB" that is (18 - 0 - 10
            // + 1) / 3 = 3. A trailing space does not change the result, since the division rounds
            // down.
            const size_t bytes = (line.size() - raw - 10 + 1) / 3;
            line = line.substr(0, raw) + "Raw Data: " + std::to_string(bytes) + " bytes";
        }
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

// One egress LSP with its own world, tables and clock, made anew for each run so that no state
// passes from case to case. Run delivers the messages and splits the outcome: what the trace must
// not influence goes into state, and the trace itself is returned.
struct ReceivingEgress {
    ReceivingEgress(bool refreshReduction, bool p2mp, bool traced)
    {
        world.pair.statisticsOn = true;
        // The own setting and the peer's capability are switched together, so the cases cover both
        // on or both off, never a mix.
        world.flags.SetRefreshReductionEnabled(refreshReduction);
        world.flags.SetPeerCapable(refreshReduction);
        world.trace.SetLevel(traced ? 8 : 0, false);
        ERSVPConfigDestinationRange range =
            p2mp ? P2MPTailWithLeaves("0.0.0.7", 5, "3.3.3.3", 2) : P2PTail("2.2.2.2", 1, 5);
        range.SetRefreshInterval(30000);
        range.SetTimeoutMultiplier(3);
        world.SetTailRange(range);
        // The table gets its id counter and label table before the LSP is started on it, so both
        // are in place for whatever the start does.
        table.SetMessageIdCounter(&ids);
        table.SetLabelTable(&labels);
        lsp = StartedEgressLsp(world, table);
        multipoint = p2mp;
        EmProto_EIPAddress tail;
        // The address is read back from the started LSP's own range, so the packets are delivered
        // to the tail it really has, point-to-point or P2MP.
        lsp->GetTailRange().GetDestinationAddress(0, tail);
        tailAddress = tail;
        // Drops what was traced while the LSP started, so that the first message's part of the
        // trace begins with that message.
        world.tracer.Take();
    }
    std::string Run(const std::vector<EmProto_EBlob>& received)
    {
        std::string trace;
        for (const EmProto_EBlob& bytes : received) {
            const size_t before = world.services.sent.size();
            DeliverPacket(*lsp, bytes, tailAddress, 5);
            // The separator is written even when nothing was traced, so the returned text has one
            // part per message and shows which message a line belongs to.
            trace += "--\n" + Masked(world.tracer.Take());
            state += "after " + std::to_string(bytes.GetSize()) + " bytes:\n" + Sent(world.services, before);
        }
        // Statistics and label records are taken once, after the last message, so they are totals
        // of the whole sequence, whereas the sent messages are listed per delivery.
        state += Statistics(world.services) + LabelRecords(labels);
        // The reservations of the senders the cases name.
        const std::vector<ERSVP::ObjSenderTemplate> keys =
            multipoint ? std::vector<ERSVP::ObjSenderTemplate>{fixture::Sender(1, 12)}
                 : std::vector<ERSVP::ObjSenderTemplate>{fixture::Sender(1), fixture::Sender(2)};
        for (const ERSVP::ObjSenderTemplate& key : keys) {
            ERSVP::ReservationState r;
            // A sender without a reservation is left out of the text. That is an expected outcome,
            // as with a refused Path or with LSP ID 2 in the cases that send only LSP ID 1.
            if (!table.CopyReservation(lsp.get(), 5, key, r)) continue;
            // Session and TSPEC may be absent from a reservation and are then written as a dash,
            // which keeps the missing object visible in the golden.
            state += "reservation " + r.filterSpec.ToString() + " " + r.ToString() + " hop " +
                     r.hop.GetHopAddress().ToString() + "/" + std::to_string(r.hop.GetLogicalInterfaceHandle()) +
                     " period " + std::to_string(r.refreshPeriod) + " lifetime " + std::to_string(r.lifetime) +
                     " se " + std::to_string(r.seStyle) + " rro " + std::to_string(r.recordRoute) + " session " +
                     (r.session ? r.session->ToString() : std::string("-")) + " tspec " +
                     (r.senderTSpec ? r.senderTSpec->ToString() : std::string("-")) + " recovered " +
                     std::to_string(r.refreshedDuringRecovery) + " awaiting " +
                     std::to_string(r.awaitingRecoveryLabel) + "\n";
        }
        // The count also catches a reservation kept under a sender that is not among the keys
        // above, which would otherwise leave no line.
        state += "reservations " + std::to_string(table.CountReservations(lsp.get())) + "\n";
        return trace;
    }

    // The order of the members matters. They are built from the top down and destroyed from the
    // bottom up, so the clock is set before the world and the LSP come to be, and the LSP goes
    // away before the table, labels, ids and world it was started with.
    EmProto_Clock::ScopedManualClock clock{1000};
    PairWorld world;
    ERSVP::MessageIdCounter ids;
    ERSVP::ConfigLabelTable labels;
    ERSVP::EgressReservationTable table;
    std::unique_ptr<ERSVP::LSPServer> lsp;
    EmProto_EIPAddress tailAddress;
    bool multipoint = false;
    std::string state;
};

std::vector<EmProto_EBlob> Encoded(std::initializer_list<ERSVP::Path> paths)
{
    std::vector<EmProto_EBlob> out;
    // The elements of an initializer list are const, so each Path is copied to have one that can
    // be passed on as a plain, changeable message.
    for (ERSVP::Path p : paths) out.push_back(EncodedMessage(p));
    return out;
}

const std::vector<Case>& PathCases()
{
    // Built once and shared. A case is matched with its golden by name, so names must be unique in
    // this list, and a renamed or added case needs its golden entry changed with it.
    static const std::vector<Case> cases = {
        {"a plain Path", false, false, [] { return Encoded({PlainPath()}); }},
        {"a plain Path and its refresh", false, false, [] { return Encoded({PlainPath(), PlainPath()}); }},
        {"two senders", false, false, [] { return Encoded({PlainPath(1), PlainPath(2), PlainPath(1)}); }},
        {"a refresh with another LIH", false, false,
         [] { return Encoded({PlainPath(), WithHandle(PlainPath(), 9)}); }},
        {"the SE style and label recording asked", false, false,
         [] { return Encoded({WithAttributeFlags(PlainPath(), 0x04 | 0x02)}); }},
        {"local protection asked", false, false, [] { return Encoded({WithAttributeFlags(PlainPath(), 0x01)}); }},
        {"a recorded route", false, false, [] { return Encoded({WithRecordRoute(PlainPath())}); }},
        {"the ingress's whole Path, refresh reduction on", true, false,
         [] { return Encoded({fixture::P2PPath(), fixture::P2PPath()}); }},
        {"the ingress's whole Path, refresh reduction off", false, false,
         [] { return Encoded({fixture::P2PPath()}); }},
        {"MESSAGE_IDs with refresh reduction on", true, false,
         [] { return Encoded({WithId(PlainPath(), 5, 1), WithId(PlainPath(), 5, 1), WithId(PlainPath(), 6)}); }},
        {"a recovery label", false, false, [] { return Encoded({WithRecoveryLabel(PlainPath(), 1000)}); }},
        {"a MESSAGE_ID_ACK and a NACK", true, false,
         [] {
             // The Path is a named local here and in the cases below because the byte helpers take
             // a non-const reference, which a temporary cannot bind to.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{WithObjects(p, AckHex(1, 3) + " " + AckHex(2, 4))};
         }},
        {"an object of an unknown class", false, false,
         [] {
             // Class 99 (0x63) has its top bit clear. For such an unknown class RFC 2205 has the
             // whole message rejected with an error.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{WithObjects(p, rsvptest::ObjectHex(99, 1))};
         }},
        {"an object of an unknown class to forward", false, false,
         [] {
             // Class 0xC5 begins with the bits 11, the range RFC 2205 has a node ignore but pass
             // on unchanged, in contrast to class 99 above.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{WithObjects(p, rsvptest::ObjectHex(0xC5, 1))};
         }},
        {"an object of an unknown C-Type", false, false,
         [] {
             // Offset 3 is the C-Type. The class and the length stay right, so the object can
             // still be stepped over.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Patched(p, ERSVP::kClassTimeValues, 3, 9)};
         }},
        {"no SENDER_TEMPLATE", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Without(p, ERSVP::kClassSenderTemplate)};
         }},
        {"no LABEL_REQUEST", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Without(p, ERSVP::kClassLabelRequest)};
         }},
        {"no TIME_VALUES", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Without(p, ERSVP::kClassTimeValues)};
         }},
        {"no RSVP_HOP", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Without(p, ERSVP::kClassRsvpHop)};
         }},
        {"a SENDER_TEMPLATE of the IPv6 length", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             ERSVP::SenderDescriptor sender = p.GetSenderDescriptor();
             sender.SetSenderTemplate(fixture::Sender(1, 8));
             p.SetSenderDescriptor(sender);
             return std::vector<EmProto_EBlob>{EncodedMessage(p)};
         }},
        {"a TIME_VALUES too short", false, false,
         [] {
             // A TIME_VALUES is 8 bytes long, 4 of header and 4 of refresh period. Claiming 6 cuts
             // the period in half and is no multiple of 4, as object lengths have to be.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Patched(p, ERSVP::kClassTimeValues, 1, 6)};
         }},
        {"an object running past the message", false, false,
         [] {
             // The low length byte becomes 0xF0, so the object claims at least 240 bytes, more
             // than this small Path has left behind that point.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Patched(p, ERSVP::kClassSenderTSpec, 1, 0xF0)};
         }},
        {"a bad checksum", false, false,
         [] {
             // Offset 7 is the last byte of the refresh period. The object stays well formed, so
             // the stale checksum is what is wrong with the message.
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Patched(p, ERSVP::kClassTimeValues, 7, 1, false)};
         }},
        {"a cut message", false, false,
         [] {
             ERSVP::Path p = PlainPath();
             return std::vector<EmProto_EBlob>{Cut(p, 40)};
         }},
        {"a P2MP Path toward both leaves and its refresh", false, true,
         [] { return Encoded({P2MPPathTo({"3.3.3.3", "4.4.4.4"}), P2MPPathTo({"3.3.3.3", "4.4.4.4"})}); }},
        {"a P2MP Path toward one leaf", false, true, [] { return Encoded({P2MPPathTo({"3.3.3.3"})}); }},
    };
    return cases;
}

// --- the ingress: received Resvs

// The senders of the ingress: 10.1.0.1 and 10.1.0.2, LSP ID 1 each.
ERSVP::ObjFilterSpec Filter(unsigned sender) { return fixture::Filter(sender == 1 ? "10.1.0.1" : "10.1.0.2", 1); }

ERSVP::Resv FFResvFor(unsigned sender, uint32_t label, bool route = false)
{
    ERSVP::Resv r;
    r.SetSession(&static_cast<const ERSVP::ObjSession&>(fixture::Session()));
    r.SetRsvpHop(fixture::Hop());
    r.SetTimeValues(fixture::Time());
    r.SetStyle(fixture::Style(ERSVP::ObjStyle::kStyleFF));
    ERSVP::FFFlowDescriptor ff;
    const ERSVP::ObjControlledLoadFlowSpec flow = fixture::FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter(sender));
    ff.SetLabel(fixture::Label(label));
    if (route) ff.SetRecordRoute(fixture::RecordRoute({"20.1.1.2", "10.9.0.1"}));
    r.SetFlowDescriptor(ff);
    return r;
}

// In the SE style one FLOWSPEC is shared by both senders, while each has its own FILTER_SPEC and
// LABEL. Labels count up from the first: with 3000, sender 1 gets 3000 and sender 2 gets 3001.
ERSVP::Resv SEResvFor(uint32_t firstLabel, bool route = false)
{
    ERSVP::Resv r;
    r.SetSession(&static_cast<const ERSVP::ObjSession&>(fixture::Session()));
    r.SetRsvpHop(fixture::Hop());
    r.SetTimeValues(fixture::Time());
    r.SetStyle(fixture::Style(ERSVP::ObjStyle::kStyleSE));
    ERSVP::SEFlowDescriptor se;
    const ERSVP::ObjControlledLoadFlowSpec flow = fixture::FlowSpec(125000);
    se.SetFlowSpec(&flow);
    for (unsigned sender : {1u, 2u}) {
        ERSVP::FilterSpecDescriptor entry;
        entry.SetFilterSpec(Filter(sender));
        entry.SetLabel(fixture::Label(firstLabel + sender - 1));
        if (route) entry.SetRecordRoute(fixture::RecordRoute({"20.1.1.2"}));
        se.AddEntry(entry);
    }
    r.SetFlowDescriptor(se);
    return r;
}

ERSVP::Resv WithConfirm(ERSVP::Resv r)
{
    // In RSVP the RESV_CONFIRM object names the receiver that wants to hear that its reservation
    // was made, here 2.2.2.2.
    ERSVP::ObjResvConfirm confirm;
    confirm.SetAddress(Ip("2.2.2.2"));
    r.SetResvConfirm(confirm);
    return r;
}

ERSVP::Resv WithResvId(ERSVP::Resv r, uint32_t id, uint8_t flags = 0)
{
    r.SetMessageId(MessageId(id, flags));
    return r;
}

// The index has a default, so a case can write the bytes alone in braces and gets a delivery that
// names no flow descriptor.
struct Delivery {
    EmProto_EBlob bytes;
    int filterIndex = -1;  // -1: the event names no flow descriptor
};

struct ResvCase {
    const char* name;
    bool refreshReduction;
    std::function<std::vector<Delivery>()> received;
};

// The counterpart of ReceivingEgress for an ingress with two senders. The harness object has
// started by the time the constructor's body runs, so the refresh reduction and trace settings
// take effect after the start, not during it as at the egress.
struct ReceivingIngress {
    ReceivingIngress(bool refreshReduction, bool traced)
        : ingress(2, [](ERSVPConfigSenderRange& head) { head.SetRefreshInterval(30000); })
    {
        ingress.world.pair.statisticsOn = true;
        ingress.world.flags.SetRefreshReductionEnabled(refreshReduction);
        ingress.world.flags.SetPeerCapable(refreshReduction);
        ingress.world.trace.SetLevel(traced ? 8 : 0, false);
        // Empties the tracer, so that Run returns only what the received Resvs trace.
        ingress.world.tracer.Take();
        from = ingress.world.services.sent.size();
    }
    std::string Run(const std::vector<Delivery>& received)
    {
        std::string trace;
        EmProto_EIPAddress tail;
        uint16_t tunnel = 0;
        ingress.lsp->GetTailRange().GetDestinationAddress(0, tail);
        ingress.lsp->GetTailRange().GetTunnelId(0, tunnel);
        for (const Delivery& d : received) {
            const size_t before = ingress.world.services.sent.size();
            auto* data = new EEventDataRSVP;
            data->SetData(d.bytes);
            data->SetTailAddress(tail);
            data->SetTunnelId(tunnel);
            // The flag is what tells a given index from none, as 0 is itself a valid index (the
            // first flow descriptor). Without it the index is left unset.
            if (d.filterIndex >= 0) {
                data->SetFilterIndexFlag(1);
                data->SetFilterIndex(static_cast<uint16_t>(d.filterIndex));
            }
            // The packet is handed to the LSP as an event built here, because the filter index
            // travels in the event's data beside the bytes.
            EStateMachineEvent event(ERSVP::kEventPacket, ingress.lsp.get(), ingress.lsp.get(), 0, data, 0);
            ingress.lsp->HandleEvent(event);
            trace += "--\n" + Masked(ingress.world.tracer.Take());
            state += "after " + std::to_string(d.bytes.GetSize()) + " bytes:\n" + Sent(ingress.world.services, before);
        }
        state += Statistics(ingress.world.services) + LabelRecords(ingress.labels);
        // The senders exist before a Resv arrives, so they are listed even when the Resv was
        // refused, and the line then shows that they were left alone. The state is written as its
        // number, so reordering that enumeration changes the goldens.
        ingress.Each([&](ERSVP::SenderState& s) {
            state += "sender " + s.senderTemplate.ToString() + " state " + std::to_string(int(s.state.Get())) + " " +
                     s.ToString() + " period " + std::to_string(s.refreshPeriod) + " lifetime " +
                     std::to_string(s.stateLifetime) + " listed " + std::to_string(s.incomingIdListed) + "\n";
        });
        return trace;
    }

    StartedIngress ingress;
    size_t from = 0;
    std::string state;
};

std::vector<Delivery> Resvs(std::initializer_list<ERSVP::Resv> resvs)
{
    std::vector<Delivery> out;
    // Copied for the same reason as in Encoded. The filter index keeps its default of -1.
    for (ERSVP::Resv r : resvs) out.push_back({EncodedMessage(r)});
    return out;
}

const std::vector<ResvCase>& ResvCases()
{
    // Names are the keys into the Resv goldens and must be unique within this list. The Path list
    // has a map of its own, so the same name may stand in both.
    static const std::vector<ResvCase> cases = {
        {"an FF Resv", false, [] { return Resvs({FFResvFor(1, 2000)}); }},
        {"an FF Resv and its refresh", false, [] { return Resvs({FFResvFor(1, 2000), FFResvFor(1, 2000)}); }},
        {"an FF Resv of another label", false, [] { return Resvs({FFResvFor(1, 2000), FFResvFor(1, 2001)}); }},
        {"an FF Resv with a recorded route", false, [] { return Resvs({FFResvFor(2, 2000, true)}); }},
        {"an SE Resv of both senders", false, [] { return Resvs({SEResvFor(3000), SEResvFor(3000)}); }},
        {"an SE Resv with recorded routes", false, [] { return Resvs({SEResvFor(3000, true)}); }},
        {"an SE Resv read for its second sender alone", false,
         [] {
             ERSVP::Resv r = SEResvFor(3000);
             return std::vector<Delivery>{{EncodedMessage(r), 1}};
         }},
        {"a Resv asking for a confirmation", false, [] { return Resvs({WithConfirm(SEResvFor(3000))}); }},
        {"a Resv for a sender that is not there", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             ERSVP::FFFlowDescriptor ff;
             const ERSVP::ObjControlledLoadFlowSpec flow = fixture::FlowSpec(125000);
             ff.SetFlowSpec(&flow);
             ff.SetFilterSpec(fixture::Filter("10.1.0.9", 1));
             ff.SetLabel(fixture::Label(2000));
             r.SetFlowDescriptor(ff);
             return Resvs({r});
         }},
        {"MESSAGE_IDs with refresh reduction on", true,
         [] { return Resvs({WithResvId(FFResvFor(1, 2000), 9, 1), WithResvId(FFResvFor(1, 2000), 9, 1)}); }},
        {"a MESSAGE_ID with refresh reduction off", false, [] { return Resvs({WithResvId(FFResvFor(1, 2000), 9)}); }},
        {"a MESSAGE_ID_ACK and a NACK", true,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{WithObjects(r, AckHex(1, 0) + " " + AckHex(2, 1))}};
         }},
        {"an object of an unknown class", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{WithObjects(r, rsvptest::ObjectHex(99, 1))}};
         }},
        {"an object of an unknown C-Type", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassTimeValues, 3, 9)}};
         }},
        {"no STYLE", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Without(r, ERSVP::kClassStyle)}};
         }},
        {"no LABEL", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Without(r, ERSVP::kClassLabel)}};
         }},
        {"no FILTER_SPEC", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Without(r, ERSVP::kClassFilterSpec)}};
         }},
        {"a LABEL too short", false,
         [] {
             // A LABEL object is 8 bytes, 4 of header and 4 of label, so a length of 6 leaves only
             // half of the label.
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassLabel, 1, 6)}};
         }},
        {"a FILTER_SPEC of another C-Type", false,
         [] {
             // C-Type 1 is the plain IPv4 FILTER_SPEC of RFC 2205, while LSP tunnels over IPv4 use
             // 7. Both are 12 bytes long, so only the type tells the receiver that this is not an
             // LSP's filter.
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassFilterSpec, 3, 1)}};
         }},
        {"an object running past the message", false,
         [] {
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassFlowSpec, 1, 0xF0)}};
         }},
        {"a bad checksum", false,
         [] {
             // Offset 7 is the label's low byte. Label 2000 (0x07D0) becomes 0x0701, which is
             // 1793, under the checksum made for 2000.
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassLabel, 7, 1, false)}};
         }},
        {"a wildcard-filter Resv", false,
         [] {
             // Offset 7 is the low byte of the STYLE's option vector, where the style bits stand.
             // The rest of the message is still that of an FF Resv, FILTER_SPEC included.
             ERSVP::Resv r = FFResvFor(1, 2000);
             return std::vector<Delivery>{{Patched(r, ERSVP::kClassStyle, 7, ERSVP::ObjStyle::kStyleWF)}};
         }},
    };
    return cases;
}

// Only the presence of the variable counts, so setting it to 0 or to nothing turns the printing on
// as well.
bool Printing() { return std::getenv("RSVP_RECEIVE_GOLDEN_PRINT") != nullptr; }

void Print(const char* name, const std::string& golden)
{
    // The text ends in a line break, so the end mark always stands on a line of its own and the
    // cases can be cut apart by the two marks.
    std::cout << "@@CASE " << name << "\n" << golden << "@@END\n";
}

// The golden of a case; a case without one fails.
std::string Golden(const std::map<std::string, const char*>& goldens, const char* name)
{
    // The text for a missing case cannot equal a real one, which begins with an "after ... bytes"
    // line, so a new case fails until its golden is added.
    auto it = goldens.find(name);
    return it != goldens.end() ? it->second : std::string("no golden");
}

#include "eRSVPReceiveGoldens.inc"

}  // namespace receivegolden

TEST(RSVPReceiveGolden, EveryReceivedPathLeavesTheEgressAsItDid)
{
    for (const receivegolden::Case& c : receivegolden::PathCases()) {
        SCOPED_TRACE(c.name);
        // Both objects live until the end of the loop's body and are destroyed in reverse order,
        // so the traced run's scoped clock is nested inside the quiet run's. The quiet run's
        // returned text is dropped; only its state is used.
        receivegolden::ReceivingEgress quiet(c.refreshReduction, c.p2mp, false);
        quiet.Run(c.received());
        receivegolden::ReceivingEgress traced(c.refreshReduction, c.p2mp, true);
        const std::string trace = traced.Run(c.received());
        // The trace changes nothing the egress does.
        EXPECT_EQ(traced.state, quiet.state);
        // The state comes from the quiet run and the trace from the traced one. If the tracing
        // altered the state, the comparison above would fail on its own, apart from the golden.
        const std::string golden = quiet.state + "trace:\n" + trace;
        // Printing replaces the comparison with the golden, so the texts can be made anew while
        // the old ones no longer match. The quiet and traced states are compared in either mode.
        if (receivegolden::Printing()) receivegolden::Print(c.name, golden);
        if (!receivegolden::Printing()) {
            EXPECT_EQ(golden, receivegolden::Golden(receivegolden::kPathGoldens, c.name));
        }
    }
}

TEST(RSVPReceiveGolden, EveryReceivedResvLeavesTheIngressAsItDid)
{
    for (const receivegolden::ResvCase& c : receivegolden::ResvCases()) {
        SCOPED_TRACE(c.name);
        // Runs the ingress the same way as the egress test: a fresh LSP per run, and messages
        // built anew by each call of the case's function.
        receivegolden::ReceivingIngress quiet(c.refreshReduction, false);
        quiet.Run(c.received());
        receivegolden::ReceivingIngress traced(c.refreshReduction, true);
        const std::string trace = traced.Run(c.received());
        // Checked before the golden, so a failure here points at the tracing and a failure below
        // at the receive side or its trace text.
        EXPECT_EQ(traced.state, quiet.state);
        const std::string golden = quiet.state + "trace:\n" + trace;
        if (receivegolden::Printing()) receivegolden::Print(c.name, golden);
        if (!receivegolden::Printing()) {
            EXPECT_EQ(golden, receivegolden::Golden(receivegolden::kResvGoldens, c.name));
        }
    }
}
