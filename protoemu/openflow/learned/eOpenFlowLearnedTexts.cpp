/*
 * Turns the numeric codes and bit words of learned OpenFlow records into display texts. Constant
 * tables pair codes with texts, and two lookups serve most of the functions: ValueText finds one
 * whole value, FlagsText collects a text for each set bit that has a row. How the texts in a flag
 * table end must match the join mode passed with it, since some carry their own separator and
 * others rely on one being added. Error texts and channel capabilities also depend on the protocol
 * version, where 4 selects the OpenFlow 1.3 meaning and other values the 1.0 one. Nothing here
 * keeps state between calls.
 */
#include "eOpenFlowLearnedTexts.h"

#include "eOpenFlowTableFeatureRecords.h"

#include <iterator>

namespace OpenFlow {

namespace {

// Each text carries its own bar, and only the very last character of the joined string is dropped.
// Config 0x05 gives "Port is administratively down |Drop all packets except 802.1D spanning tree
// packets " with the blank before the removed bar still there.
constexpr CodeText kPortConfigTexts[] = {
    {0x01, "Port is administratively down |"},
    {0x02, "Disable 802.1D spanning tree on port |"},
    {0x04, "Drop all packets except 802.1D spanning tree packets |"},
    {0x08, "Drop received 802.1D STP packets |"},
    {0x10, "Do not include this port when flooding |"},
    {0x20, "Drop packets forwarded to port |"},
    {0x40, "Do not send packet-in msgs for port |"},
};

// Compared as whole values, not bit by bit: 0x300 has a meaning of its own, although it is also
// 0x100 and 0x200 together. A mixed word such as 0x101 matches no row and reads "Unknown State".
constexpr CodeText kPortStateTexts[] = {
    {0, "Not learning or relaying frames"},
    {1, "No physical link present"},
    {0x100, "Learning but not relaying frames"},
    {0x200, "Learning and relaying frames"},
    {0x300, "Not part of spanning tree"},
};

// Rows are tested as bits, and their order is the order in the text: 0x0A0 has bits 0x020 and
// 0x080 and gives "1 Gb full-duplex rate support |Copper medium ".
constexpr CodeText kPortFeatureTexts[] = {
    {0x001, "10 Mb half-duplex rate support |"},
    {0x002, "10 Mb full-duplex rate support |"},
    {0x004, "100 Mb half-duplex rate support |"},
    {0x008, "100 Mb full-duplex rate support |"},
    {0x010, "1 Gb half-duplex rate support |"},
    {0x020, "1 Gb full-duplex rate support |"},
    {0x040, "10 Gb full-duplex rate support |"},
    {0x080, "Copper medium |"},
    {0x100, "Fiber medium |"},
    {0x200, "Auto-negotiation |"},
    {0x400, "Pause |"},
    {0x800, "Asymmetric pause |"},
};

// The numbering is that of version 1.0 and must not be mixed with the next table: type 3 is a
// flow-entry problem here but an instruction error in 1.3, where flow-entry problems are type 5.
constexpr CodeText kErrorTypeTexts10[] = {
    {0, "Hello protocol failed"},        {1, "Request was not understood"}, {2, "Error in action description"},
    {3, "Problem modifying flow entry"}, {4, "Port mod request failed"},    {5, "Queue operation failed"},
};

// Row 14 is reached in two ways, by type 14 itself and by the experimenter type 0xFFFF, which
// ErrorTypeText13 maps to it.
constexpr CodeText kErrorTypeTexts13[] = {
    {0, "Hello protocol failed"},
    {1, "Request was not understood"},
    {2, "Error in action description"},
    {3, "Error in instruction list"},
    {4, "Error in match"},
    {5, "Problem modifying flow entry"},
    {6, "Problem modifying group entry"},
    {7, "Port mod request failed"},
    {8, "Table mod request failed"},
    {9, "Queue operation failed"},
    {10, "Switch config request failed"},
    {11, "Controller Role request failed"},
    {12, "Error in meter"},
    {13, "Setting table features failed"},
    {14, "Experimenter error messages"},
};
constexpr uint16_t kExperimenterErrorType = 0xFFFF;
constexpr uint16_t kExperimenterErrorRow = 14;

// Type and code together form the key. ErrorCodeText10 searches the rows one by one, so they need
// no gap filling, unlike the 1.3 grid, where the position is the key.
struct ErrorCodeRow {
    uint16_t type;
    uint16_t code;
    const char* text;
};
constexpr ErrorCodeRow kErrorCodeTexts10[] = {
    {0, 0, "No compatible version"},
    {0, 1, "Permissions error"},
    {1, 0, "Header version not supported"},
    {1, 1, "Header type not supported"},
    {1, 2, "Stats request type not supported"},
    {1, 3, "Vendor not supported"},
    {1, 4, "Vendor subtype not supported"},
    {1, 5, "Permissions error"},
    {1, 6, "Wrong request length for type"},
    {1, 7, "Specified buffer has already been used"},
    {1, 8, "Specified buffer does not exist"},
    {2, 0, "Unknown action type"},
    {2, 1, "Length problem in actions"},
    {2, 2, "Unknown vendor id specified"},
    {2, 3, "Unknown action type for vendor id"},
    {2, 4, "Problem validating output action"},
    {2, 5, "Bad action argument"},
    {2, 6, "Permissions error"},
    {2, 7, "Can't handle this many actions"},
    {2, 8, "Problem validating output queue"},
    {3, 0, "Flow not added because of full tables"},
    {3, 1, "Attempted to add overlapping flow with CHECK_OVERLAP flag set"},
    {3, 2, "Permissions error"},
    {3, 3, "Flow not added because of non-zero idl/hard timeout"},
    {3, 4, "Unknown command"},
    {3, 5, "Unsupported action list - cannot process in the order specified"},
    {4, 0, "Specified port does not exist"},
    {4, 1, "Specified hardware address is wrong"},
    {5, 0, "Invalid port (or port does not exist)"},
    {5, 1, "Queue does not exist"},
    {5, 2, "Permissions error"},
};

// OpenFlow 1.3 error codes by type (rows) and code (columns); null: none.
constexpr unsigned kErrorTypes13 = 15;
// Set by the longest row, the action errors of type 2, which fill codes 0 to 15.
constexpr unsigned kErrorCodes13 = 16;
// Position is meaning here: a text added in the middle of a row would shift the codes after it,
// and a new row in between would shift the types. Rows shorter than 16 are filled up with null
// pointers by the language, which is what ErrorCodeText13 checks for. Type 9, for instance, has
// texts for codes 0 to 2 and null from 3 on.
constexpr const char* kErrorCodeTexts13[kErrorTypes13][kErrorCodes13] = {
    {"No compatible version", "Permissions error"},
    {"ofp_header.version not supported", "ofp_header.type not supported",
     "ofp_multipart_request type not supported", "Experimenter id not supported", "Experimenter type not supported",
     "Permissions error", "Wrong request length for type", "Specified buffer has already been used",
     "Specified buffer does not exist", "Specified table-id invalid or does not exist",
     "Denied because controller is slave", "Invalid port", "Invalid packet in packet-out",
     "ofp_multipart_request overflowed the assigned buffer"},
    {"Unknown action type", "Length problem in actions", "Unknown experimenter id specified",
     "Unknown action for experimenter id", "Problem validating output port", "Bad action argument",
     "Permissions error", "Can't handle this many actions", "Problem validating output queue",
     "Invalid group id in forward action", "Action can't apply for this match",
     "Action order is unsupported for the action list in an Apply-Actions instruction",
     "Actions uses an unsupported tag/encap", "Unsupported type in SET_FIELD action",
     "Length problem in SET_FIELD action", "Bad argument in SET_FIELD action"},
    {"Unknown instruction", "Switch or table does not support the instruction", "Invalid Table-ID specified",
     "Metadata value unsupported by datapath", "Metadata mask value unsupported by datapath",
     "Unknown experimenter id specified", "Unknown instruction for experimenter id",
     "Length problem in instructions", "Permissions error"},
    {"Unsupported match type specified by the match", "Length problem in match",
     "Match uses an unsupported tag/encap", "Unsupported datalink addr mask", "Unsupported network addr mask",
     "Unsupported combination of fields masked or omitted in the match", "Unsupported field type in the match",
     "Unsupported value in a match field",
     "Unsupported mask specified in the match, field is not dl-address or nw-address", "A prerequisite was not met",
     "A field type was duplicated", "Permissions error"},
    {"Unspecified error", "Flow not added because table was full", "Table does not exist",
     "Attempted to add overlapping flow with CHECK_OVERLAP flag set", "Permissions error",
     "Flow not added because of unsupported idle/hard timeout", "Unsupported or unknown command",
     "Unsupported or unknown flags"},
    {"Group not added because a group ADD attempted to replace an already-present group",
     "Group not added because Group specified is invalid",
     "Switch does not support unequal load sharing with select groups", "The group table is full",
     "The maximum number of action buckets for a group has been exceeded",
     "Switch does not support groups that forward to groups", "watch group unsupported",
     "Group entry would cause a loop", "Group not modified because a group as it is non existent",
     "Group not deleted because another group is forwarding it", "Unsupported or unknown group type",
     "Unsupported or unknown command", "Error in bucket", "Error in watch port/group", "Permissions error"},
    {"Specified port number does not exist", "hardware address does not match the port number",
     "Specified config is invalid", "Specified advertise is invalid", "Permissions error"},
    {"Specified table does not exist", "Specified config is invalid", "Permissions error"},
    {"Invalid port (or port does not exist)", "Queue does not exist", "Permissions error"},
    {"Specified flags is invalid", "Specified len is invalid", "Permissions error"},
    {"Stale Message: old generation_id", "Controller role change unsupported", "Invalid role"},
    {"Unspecified error", "Meter not added because a Meter ADD attempted to replace an existing Meter",
     "Meter not added because Meter specified is invalid",
     "Meter not modified because a Meter MODIFY attempted to modify a non-existent Meter",
     "Unsupported or unknown command", "Flag configuration unsupported", "Rate unsupported",
     "Burst size unsupported", "Band unsupported", "Band value unsupported", "No more meters available",
     "The maximum number of properties for a meter has been exceeded"},
    {"Specified table does not exist", "Invalid metadata mask", "Unknown property type",
     "Length problem in properties", "Unsupported property value", "Permissions error"},
    {"Unknown"},
};

constexpr CodeText kReplyStatusTexts[] = {
    {0, "Reply Received"},    {1, "Empty Reply Received"}, {2, "Error Received"},
    {3, "No Reply Received"}, {4, "Capability Mis-match"}, {5, "Session not Established"},
};

constexpr CodeText kQueuePropertyTexts[] = {{0, "None"}, {1, "Min Rate"}, {2, "Max Rate"}, {0xFFFF, "Experimenter"}};

// The codes are single bits but are looked up as whole values, so a word with two kinds set, such
// as 0x0003, finds no row and gives "Unknown".
constexpr CodeText kTableFeatureKindNames[] = {
    {0x0001, "Instruction"},     {0x0002, "Instruction Miss"},     {0x0004, "Next Table"},
    {0x0008, "Next Table Miss"}, {0x0010, "Write Action"},         {0x0020, "Write Action Miss"},
    {0x0040, "Apply Action"},    {0x0080, "Apply Action Miss"},    {0x0100, "Match"},
    {0x0200, "Wildcard"},        {0x0400, "Apply Set-Field"},      {0x0800, "Apply Set-Field Miss"},
    {0x1000, "Write Set-Field"}, {0x2000, "Write Set-Field Miss"}, {0x4000, "Experimenter"},
    {0x8000, "Experimenter Miss"},
};

// The kinds whose properties list instruction, action or field codes.
constexpr uint32_t kInstructionKinds = 0x0001 | 0x0002;
// The three masks share no bit, so the order in which TableFeatureElementName tests them does not
// matter. The next-table kinds 0x0004 and 0x0008 and the experimenter kinds 0x4000 and 0x8000 are
// in none of them, so their elements have no name.
constexpr uint32_t kActionKinds = 0x0010 | 0x0020 | 0x0040 | 0x0080;
constexpr uint32_t kFieldKinds = 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000;

constexpr CodeText kInstructionNames[] = {
    {1, "Go To Table"},   {2, "Write Metadata"}, {3, "Write Actions"},     {4, "Apply Actions"},
    {5, "Clear Actions"}, {6, "Meter"},          {0xFFFF, "Experimenter"},
};

// The codes have gaps, 1 to 10 as well as 13 and 14; ActionName gives "Unknown" for those.
constexpr CodeText kActionNames[] = {
    {0, "Output"},
    {11, "Copy TTL Out"},
    {12, "Copy TTL In"},
    {15, "Set MPLS TTL"},
    {16, "Decrement MPLS TTL"},
    {17, "Push VLAN"},
    {18, "Pop VLAN"},
    {19, "Push MPLS"},
    {20, "Pop MPLS"},
    {21, "Set Queue"},
    {22, "Group"},
    {23, "Set Network TTL"},
    {24, "Decrement Network TTL"},
    {25, "Set Field"},
    {26, "Push PBB"},
    {27, "Pop PBB"},
    {0xFFFF, "Experimenter"},
};

constexpr CodeText kFieldNames[] = {
    {0, "In port"},
    {1, "Physical In port"},
    {2, "Metadata"},
    {3, "Ethernet Destination"},
    {4, "Ethernet Source"},
    {5, "Ethernet Type"},
    {6, "VLAN Id"},
    {7, "VLAN Priority"},
    {8, "IP DSCP"},
    {9, "IP ECN"},
    {10, "IP Protocol"},
    {11, "IPv4 source"},
    {12, "IPv4 Destination"},
    {13, "TCP Source"},
    {14, "TCP Destination"},
    {15, "UDP Source"},
    {16, "UDP Destination"},
    {17, "SCTP Source"},
    {18, "SCTP Destination"},
    {19, "ICMP Type"},
    {20, "ICMP Code"},
    {21, "ARP Opcode"},
    {22, "ARP Source IPv4 Address"},
    {23, "ARP Destination IPv4 Address"},
    {24, "ARP Source Hardware Address"},
    {25, "ARP Destination Hardware Address"},
    {26, "IPv6 Source Address"},
    {27, "IPv6 Destination Address"},
    {28, "IPv6 Flow Label"},
    {29, "ICMPv6 Type"},
    {30, "ICMPv6 Code"},
    {31, "IPv6 ND Target"},
    {32, "IPv6 ND SLL"},
    {33, "IPv6 ND TLL"},
    {34, "MPLS Label"},
    {35, "MPLS TC"},
    {36, "MPLS BoS"},
    {37, "PBB ISID"},
    {38, "Tunnel ID"},
    {39, "IPv6 Ext Header"},
    {0xFFFF, "Experimenter"},
};

// Holds band types as plain numbers, whereas the next table holds sets of them as bits 1 << type:
// type 2 is the value 2 here and bit 0x4 there.
constexpr CodeText kMeterBandTypeTexts[] = {{1, "Drop"}, {2, "DSCP Remark"}};
// These texts end in a comma, so they need the join mode that removes the last one.
constexpr CodeText kMeterBandTypesTexts[] = {{1u << 1, "Drop Packet,"}, {1u << 2, "Remark DSCP,"}};
constexpr CodeText kMeterCapabilityTexts[] = {
    {1u << 0, "Rate KBPS,"},
    {1u << 1, "Rate PPS,"},
    {1u << 2, "Burst Size,"},
    {1u << 3, "Collect Statistics,"},
};

// By group type; a set of types has bit 1 << type.
constexpr const char* kGroupTypeTexts[] = {"All Group", "Select Group", "Indirect Group", "Fast Failover Group"};
// No separator at the end of these texts: they go with the comma join, which puts one between
// them. Any other join mode would cut off the last letter.
constexpr CodeText kGroupCapabilityTexts[] = {
    {1u << 0, "Support Weight"},
    {1u << 1, "Support Liveness"},
    {1u << 2, "Support Chaining"},
    {1u << 3, "Check Chaining For Loops And Delete"},
};

// The channel capabilities, in bit order, with the versions whose
// switches have them.
enum CapabilityVersions : uint8_t { kBothVersions, kOnly10, kOnly13 };
// One bit may have two rows with different versions, which is how bit 3 can mean group statistics
// in 1.3 and spanning tree in 1.0.
struct CapabilityRow {
    uint32_t bit;
    const char* text;
    CapabilityVersions versions;
};
// Row order is output order within one pass over the table, so moving a row changes the text. Each
// text brings its own bar, and the callers strip the final one.
constexpr CapabilityRow kChannelCapabilityRows[] = {
    {1u << 0, "Flow statistics |", kBothVersions},
    {1u << 1, "Table statistics |", kBothVersions},
    {1u << 2, "Port statistics |", kBothVersions},
    {1u << 3, "Group statistics |", kOnly13},
    {1u << 3, "802.1d spanning tree |", kOnly10},
    {1u << 4, "Reserved |", kOnly10},
    {1u << 5, "Can reassemble IP fragments |", kBothVersions},
    {1u << 6, "Queue statistics |", kBothVersions},
    {1u << 7, "Match IP addresses in ARP pkts |", kOnly10},
    {1u << 8, "Switch will block looping ports |", kOnly13},
};

// The rows of `versions` whose bits are set, in row order.
void AppendCapabilities(uint32_t capabilities, CapabilityVersions versions, std::string& text)
{
    for (const auto& row : kChannelCapabilityRows) {
        // The version must be equal, so asking for kOnly13 does not bring in the kBothVersions
        // rows; a caller needs one pass for each.
        if (row.versions == versions && (capabilities & row.bit) != 0) text += row.text;
    }
}

constexpr CodeText kFragmentHandlingTexts[] = {
    {0, "No special handling for fragments"}, {1, "Drop fragments"}, {2, "Reassemble"}};
// The switch side's states. They differ from kChannelStateTexts below: 5 is known only here and 3
// only there, so the two tables are not interchangeable.
constexpr CodeText kSwitchChannelStateTexts[] = {
    {0, "TCP Connection down"},
    {1, "TCP Connection Open"},
    {2, "Hello Received"},
    {5, "Feature Reply Sent"},
};
constexpr CodeText kReachabilityTexts[] = {
    {1, "Host Reachable"}, {2, "Host Unreachable"}, {3, "Host Reachability Unknown"}};
constexpr CodeText kHostPacketTypeTexts[] = {
    {0, "Any Ethernet"}, {1, "Any IP"},       {2, "ARP Request"},
    {3, "ARP Reply"},    {4, "Ping Request"}, {5, "Ping Reply"},
};
constexpr CodeText kHopTypeTexts[] = {
    {1, "Output to Switch Port"},
    {2, "Input from Switch Port"},
    {3, "Output to Controller"},
    {4, "Input from Controller"},
    {5, "Dropped by Switch"},
    {6, "Output to External Port"},
    {7, "Output to Host"},
    {8, "Dropped at Switch Output Port"},
    {9, "Dropped at Switch Input Port"},
};

// Bits above 0x8 have no row and are dropped from the text without a trace.
constexpr CodeText kChannelActionTexts[] = {
    {0x1, "Output to switch port |"},
    {0x2, "Set the 802.1q VLAN id |"},
    {0x4, "Set the 802.1q priority |"},
    {0x8, "Strip the 802.1q header |"},
};
constexpr CodeText kPeerOriginTexts[] = {{1, "Learned"}, {2, "Configured"}};
constexpr CodeText kChannelStateTexts[] = {
    {0, "TCP Connection down"},
    {1, "TCP Connection Open"},
    {2, "Hello Received"},
    {3, "Feature Reply Received"},
};
// 0 and 1 read alike. Whether 0 reaches the table is up to the caller: RoleText lets it through,
// SwitchRoleText answers before the lookup.
constexpr CodeText kRoleTexts[] = {{0, "Equal"}, {1, "Equal"}, {2, "Master"}, {3, "Slave"}};

constexpr const char* kUnknownValue = "<Unknown>";

// The texts of the set bits, in row order, appended as they stand.
void AppendFlags(uint32_t word, const CodeText* rows, size_t count, std::string& text)
{
    for (size_t i = 0; i < count; ++i) {
        if ((word & rows[i].code) != 0) text += rows[i].text;
    }
}

// Takes off the one separator too many, be it a bar or a comma, by dropping the last character
// unseen. The test for an empty text is needed because pop_back on an empty string is undefined,
// and a word with no known bit gives just that.
std::string Joined(std::string text, TextJoin join)
{
    if (join != TextJoin::kComma && !text.empty()) text.pop_back();
    return text;
}

}  // namespace

// There are two ways to join. For texts with a separator of their own they are strung together and
// the last character is cut; for kComma the texts are bare and a comma goes between them. Bits
// without a row are ignored, and a word of 0 gives an empty string.
std::string FlagsText(uint32_t word, const CodeText* rows, size_t count, TextJoin join)
{
    std::string text;
    if (join != TextJoin::kComma) {
        AppendFlags(word, rows, count, text);
        return Joined(std::move(text), join);
    }
    for (size_t i = 0; i < count; ++i) {
        if ((word & rows[i].code) == 0) continue;
        // Added before each text but the first, so nothing has to be cut off at the end.
        if (!text.empty()) text += ',';
        text += rows[i].text;
    }
    return text;
}

// The first row with the code wins, so a duplicate further down would have no effect. The fallback
// becomes a std::string and so must not be null.
std::string ValueText(uint32_t value, const CodeText* rows, size_t count, const char* fallback)
{
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].code == value) return rows[i].text;
    }
    return fallback;
}

std::string PortConfigText(uint32_t config) { return FlagsText(config, kPortConfigTexts, TextJoin::kBar); }
std::string PortStateText(uint32_t state) { return ValueText(state, kPortStateTexts, "Unknown State"); }
// Replaces what `out` held; nothing is appended to it.
void FeatureBitsText(uint32_t features, std::string& out) { out = FlagsText(features, kPortFeatureTexts, TextJoin::kBar); }

std::string ErrorTypeText10(uint16_t type) { return ValueText(type, kErrorTypeTexts10, kUnknownValue); }

// A pair without a row gives "<Unknown>", while the 1.3 counterpart gives an empty string for
// codes it has no text for.
std::string ErrorCodeText10(uint16_t type, uint16_t code)
{
    for (const auto& row : kErrorCodeTexts10) {
        if (row.type == type && row.code == code) return row.text;
    }
    return kUnknownValue;
}

// Type 0xFFFF is turned into 14 before the search. Types from 15 up to 0xFFFE have no row and read
// "<Unknown>".
std::string ErrorTypeText13(uint16_t type)
{
    return ValueText(type == kExperimenterErrorType ? kExperimenterErrorRow : type, kErrorTypeTexts13, kUnknownValue);
}

std::string ErrorCodeText13(uint16_t type, uint16_t code)
{
    // This has to precede the range check, which would otherwise turn 0xFFFF into an empty text.
    // The number follows without a blank: code 7 gives "Unknown7".
    if (type == kExperimenterErrorType) return "Unknown" + std::to_string(code);
    // Keeps both indexes inside the grid; beyond it the text is empty.
    if (type >= kErrorTypes13 || code >= kErrorCodes13) return "";
    const char* text = kErrorCodeTexts13[type][code];
    // A null cell must not reach the std::string constructor. Type 9 with code 2 gives
    // "Permissions error", with code 3 an empty text.
    return text == nullptr ? "" : text;
}

// With no error the type is not looked at, because 0 is a valid type and would otherwise read as a
// failed hello.
std::string SessionErrorTypeText(bool error, uint8_t version, uint16_t type)
{
    if (!error) return "NA";
    return version == 4 ? ErrorTypeText13(type) : ErrorTypeText10(type);
}

// Must choose the tables by the same version test as SessionErrorTypeText, or type and code texts
// would not belong together. Type 5 with code 1 is "Flow not added because table was full" for
// version 4 but "Queue does not exist" for version 1.
std::string SessionErrorCodeText(bool error, uint8_t version, uint16_t type, uint16_t code)
{
    if (!error) return "NA";
    return version == 4 ? ErrorCodeText13(type, code) : ErrorCodeText10(type, code);
}

std::string ReplyStatusText(uint8_t status) { return ValueText(status, kReplyStatusTexts, kUnknownValue); }

std::string QueuePropertyText(uint16_t property) { return ValueText(property, kQueuePropertyTexts, kUnknownValue); }

std::string TableFeatureKindName(uint32_t kind) { return ValueText(kind, kTableFeatureKindNames, "Unknown"); }
std::string InstructionName(uint16_t code) { return ValueText(code, kInstructionNames, "Unknown"); }
std::string ActionName(uint16_t code) { return ValueText(code, kActionNames, "Unknown"); }
std::string FieldName(uint16_t code) { return ValueText(code, kFieldNames, "Unknown"); }

// The same code means different things by kind: 17 is "Push VLAN" under Apply Action (0x0040) but
// "SCTP Source" under Match (0x0100). The single-bit test clears the lowest set bit and wants
// nothing left: 0x0003 & 0x0002 is 2, so that word is refused.
std::string TableFeatureElementName(uint32_t kind, uint16_t code)
{
    // A kind is a single bit.
    if (kind == 0 || (kind & (kind - 1)) != 0) return "Unknown";
    if ((kind & kInstructionKinds) != 0) return InstructionName(code);
    if ((kind & kActionKinds) != 0) return ActionName(code);
    if ((kind & kFieldKinds) != 0) return FieldName(code);
    return "Unknown";
}

std::string AvailabilityText(int availability)
{
    switch (availability) {
    case 0: return "Empty";
    case 1: return "Available";
    case 2: return "Not Available";
    }
    // Reached by negative values as well as by those above 2.
    return "<Error>";
}

std::string TableIdsText(const std::vector<uint8_t>& ids)
{
    std::string text;
    for (uint8_t id : ids) {
        if (!text.empty()) text += ',';
        // to_string takes the id as an int, so it is written in digits; appending the uint8_t
        // itself would add a raw character. Ids 0, 5 and 255 give "0,5,255".
        text += std::to_string(id);
    }
    return text;
}

// Every type other than 1 and 2 reads "Experimenter", 0 included, so this text does not prove that
// the type was the experimenter one.
std::string MeterBandTypeText(uint32_t type) { return ValueText(type, kMeterBandTypeTexts, "Experimenter"); }
// 0x6 has the bits of types 1 and 2 and gives "Drop Packet,Remark DSCP"; bit 0 has no row.
std::string MeterBandTypesText(uint32_t bandTypes)
{
    return FlagsText(bandTypes, kMeterBandTypesTexts, TextJoin::kTrailingComma);
}
// 0x5 gives "Rate KBPS,Burst Size", the comma after the last text being removed.
std::string MeterCapabilitiesText(uint32_t capabilities)
{
    return FlagsText(capabilities, kMeterCapabilityTexts, TextJoin::kTrailingComma);
}

std::string GroupTypeText(uint32_t groupType)
{
    // The type is used as an index, so the bound has to be tested first; a type from 4 up gives an
    // empty text.
    return groupType < std::size(kGroupTypeTexts) ? kGroupTypeTexts[groupType] : "";
}
// Each group type is tested as bit 1 << type: 0x9 holds types 0 and 3 and gives "All Group,Fast
// Failover Group". Bits from 4 up are ignored.
std::string GroupTypesText(uint32_t types)
{
    std::string text;
    for (uint32_t type = 0; type < std::size(kGroupTypeTexts); ++type) {
        if ((types & (1u << type)) == 0) continue;
        if (!text.empty()) text += ',';
        text += kGroupTypeTexts[type];
    }
    return text;
}
// 0xA gives "Support Liveness,Check Chaining For Loops And Delete".
std::string GroupCapabilitiesText(uint32_t capabilities)
{
    return FlagsText(capabilities, kGroupCapabilityTexts, TextJoin::kComma);
}

// Because of the two passes the text is not in bit order. For version 4 and 0x48, bits 3 and 6,
// the shared bit comes first: "Queue statistics |Group statistics ".
std::string ChannelCapabilitiesText(uint32_t capabilities, uint8_t version)
{
    // The bits every version has first, then those of the version.
    std::string text;
    AppendCapabilities(capabilities, kBothVersions, text);
    AppendCapabilities(capabilities, version == 4 ? kOnly13 : kOnly10, text);
    return Joined(std::move(text), TextJoin::kBar);
}

// Takes no version and reads the bits as 1.0 does, in a single pass. The same 0x48 that
// ChannelCapabilitiesText shows as group statistics for version 4 gives "802.1d spanning tree
// |Queue statistics " here, and bit 8, a 1.3 row, is left out.
std::string SwitchCapabilitiesText(uint32_t capabilities)
{
    // In bit order, bits 0 to 7.
    std::string text;
    for (const auto& row : kChannelCapabilityRows) {
        if (row.versions != kOnly13 && (capabilities & row.bit) != 0) text += row.text;
    }
    return Joined(std::move(text), TextJoin::kBar);
}

std::string FragmentHandlingText(uint8_t handling)
{
    return ValueText(handling, kFragmentHandlingTexts, kUnknownValue);
}
std::string SwitchChannelStateText(uint8_t state) { return ValueText(state, kSwitchChannelStateTexts, kUnknownValue); }
// Role 0 is answered here because the shared table would call it "Equal".
std::string SwitchRoleText(uint32_t role) { return role == 0 ? kUnknownValue : ValueText(role, kRoleTexts, kUnknownValue); }
std::string ReachabilityText(uint8_t reachability)
{
    return ValueText(reachability, kReachabilityTexts, "Error Value");
}
std::string HostPacketTypeText(uint8_t packetType) { return ValueText(packetType, kHostPacketTypeTexts, "Error Value"); }
std::string HopTypeText(uint8_t hopType) { return ValueText(hopType, kHopTypeTexts, kUnknownValue); }

std::string ChannelActionsText(uint32_t actions) { return FlagsText(actions, kChannelActionTexts, TextJoin::kBar); }
std::string PeerOriginText(uint8_t origin) { return ValueText(origin, kPeerOriginTexts, kUnknownValue); }
std::string ChannelStateText(uint8_t state) { return ValueText(state, kChannelStateTexts, kUnknownValue); }
std::string RoleText(int32_t role)
{
    // The role is signed here, so negative values are sorted out before the cast would make large
    // unsigned numbers of them. Role 0 goes on to the table and reads "Equal", unlike in
    // SwitchRoleText.
    if (role < 0) return kUnknownValue;
    return ValueText(static_cast<uint32_t>(role), kRoleTexts, kUnknownValue);
}

}  // namespace OpenFlow
