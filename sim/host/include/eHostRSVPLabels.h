// The RSVP-TE label dump as the host stand-in asks for it and shows it: a
// client message of type 23, subtype 4, whose body is the id path of the
// tables wanted; the handler answers with one message (type 5, subtype 5)
// per chunk of a label table (the path asked for, then the table), and
// ends the dump with a table that holds no entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_SimHost {

constexpr uint32_t kRSVPLabelRequestType = 23;
constexpr uint32_t kRSVPLabelRequestSubType = 4;
constexpr uint32_t kRSVPLabelReplyType = 5;
constexpr uint32_t kRSVPLabelReplySubType = 5;

// The data of the request for the tables of `path`.
EmProto_EBlob RSVPLabelRequest(const EmProto_EComponentId& path);

// What a label dump reply shows.
struct RSVPLabelReply {
    bool readable = false;
    std::string path;   // the path asked for
    std::string table;  // the table's own path
    bool end = false;   // the empty table that ends the dump
    std::vector<std::string> entries;  // one line per entry
};

// False when the message is not a label table chunk of RSVP-TE; else its
// lines (readable false when its body does not read).
bool ReadRSVPLabelReply(const EmProto_eHal::EmProto_EOutgoingProtocolMessage& message, RSVPLabelReply& out);

// The lines the host prints for a reply: a heading, then the entries
// ("sender S, end point E, tunnel T, LSP L, label N, Up"); the end marker
// alone as "  <- RSVP labels PATH: end".
std::vector<std::string> RSVPLabelLines(const RSVPLabelReply& reply);

}  // namespace EmProto_SimHost
