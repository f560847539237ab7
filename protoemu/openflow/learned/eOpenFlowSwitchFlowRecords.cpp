/*
 * Turns the flow and group statistics of a switch, sent as big-endian blocks, into records. The
 * two session Decode methods at the end drive the work: they cut a block into chunks and hand
 * these down to the flow, group, bucket, instruction and action decoders, which report the bytes
 * they took so that the caller can step on. An entry may be spread over several chunks, so a chunk
 * can add to the last entry held. The ConvertWord calls rewrite the buffer in host order, so a
 * field must be converted once, and lengths are first peeked at with BigWord16.
 */
#include "eOpenFlowSwitchFlowRecords.h"

#include <cstring>

#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowLearnedTexts.h"

namespace OpenFlow {

namespace {

using Action = SwitchFlowActionLearnedInfoRecord;

// Where an action's argument is and where it goes; width 0: the field's
// own (addresses: 4 or 16 bytes by `ipv6`, MAC 6).
struct ActionArgument {
    // A pointer to the member to fill. The type of that member decides in Store whether the bytes
    // become an IP address, a MAC address or a number.
    SwitchActionField field;
    // Counted from the first byte of the action, its type and length included. Set-field rows
    // leave it 0, and DecodeSetField passes the payload's start without adding it.
    uint8_t offset;
    uint8_t width;
    bool ipv6 = false;
};

// An action type of either version, its kind and up to two arguments.
struct ActionRow {
    uint16_t type;
    // An index into kActionKindTexts, shared by both versions: the 1.0 type 3 and the 1.3 type 18
    // both give 44, "Pop VLAN".
    uint16_t kind;
    uint8_t arguments;
    ActionArgument argument[2];
};

constexpr uint16_t kOutputKind = 1;
// DecodeOF13 branches on this type before it searches kActionRows13, which is why that table has
// no row 25.
constexpr uint16_t kSetFieldType13 = 25;
constexpr uint16_t kUnchanged = 0xFFFF;

// OpenFlow 1.0 actions (16 bytes each). Output also names its reserved
// port.
const ActionRow kActionRows10[] = {
    {0, kOutputKind, 2, {{&Action::outputPort, 4, 2}, {&Action::maxLen, 6, 2}}},
    {1, 5, 1, {{&Action::vlanId, 4, 2}}},
    {2, 6, 1, {{&Action::vlanPcp, 4, 1}}},
    {3, 44, 0, {}},
    {4, 2, 1, {{&Action::ethSrc, 4, 0}}},
    {5, 3, 1, {{&Action::ethDst, 4, 0}}},
    {6, 10, 1, {{&Action::ipv4Src, 4, 0}}},
    {7, 11, 1, {{&Action::ipv4Dst, 4, 0}}},
    {8, 7, 1, {{&Action::ipDscp, 4, 1}}},
    {9, 12, 1, {{&Action::tcpSrc, 4, 2}}},
    {10, 13, 1, {{&Action::tcpDst, 4, 2}}},
    // ofp_action_enqueue: port, 6 pad bytes, then the queue id at 12.
    {11, 47, 2, {{&Action::outputPort, 4, 2}, {&Action::queueId, 12, 4}}},
    {0xFFFF, 52, 0, {}},
};

// OpenFlow 1.3 actions; set field (25) takes its kind from the field.
const ActionRow kActionRows13[] = {
    {0, kOutputKind, 2, {{&Action::outputPort, 4, 4}, {&Action::maxLen, 8, 2}}},
    {11, 39, 0, {}},
    {12, 40, 0, {}},
    {15, 41, 1, {{&Action::mplsTtl, 4, 1}}},
    {16, 42, 0, {}},
    {17, 43, 1, {{&Action::ethType, 4, 2}}},
    {18, 44, 0, {}},
    {19, 45, 1, {{&Action::ethType, 4, 2}}},
    {20, 46, 1, {{&Action::ethType, 4, 2}}},
    {21, 47, 1, {{&Action::queueId, 4, 4}}},
    {22, 53, 1, {{&Action::groupId, 4, 4}}},
    {23, 48, 1, {{&Action::nwTtl, 4, 1}}},
    {24, 49, 0, {}},
    {26, 50, 1, {{&Action::ethType, 4, 2}}},
    {27, 51, 0, {}},
    {0xFFFF, 52, 1, {{&Action::experimenterId, 4, 4}}},
};

// Set-field: the basic OXM field, the kind it gives and where its value
// goes (read from right after the OXM header).
struct SetFieldRow {
    uint8_t oxm;
    uint16_t kind;
    ActionArgument value;
};
const SetFieldRow kSetFieldRows[] = {
    {3, 3, {&Action::ethDst, 0, 0}},          {4, 2, {&Action::ethSrc, 0, 0}},
    {5, 4, {&Action::ethType, 0, 2}},         {6, 5, {&Action::vlanId, 0, 2}},
    {7, 6, {&Action::vlanPcp, 0, 1}},         {8, 7, {&Action::ipDscp, 0, 1}},
    {9, 8, {&Action::ipEcn, 0, 1}},           {10, 9, {&Action::ipProto, 0, 1}},
    {11, 10, {&Action::ipv4Src, 0, 0}},       {12, 11, {&Action::ipv4Dst, 0, 0}},
    {13, 12, {&Action::tcpSrc, 0, 2}},        {14, 13, {&Action::tcpDst, 0, 2}},
    {15, 14, {&Action::udpSrc, 0, 2}},        {16, 15, {&Action::udpDst, 0, 2}},
    {17, 16, {&Action::sctpSrc, 0, 2}},       {18, 17, {&Action::sctpDst, 0, 2}},
    {19, 18, {&Action::icmpv4Type, 0, 1}},    {20, 19, {&Action::icmpv4Code, 0, 1}},
    {21, 20, {&Action::arpOp, 0, 2}},         {22, 23, {&Action::arpSpa, 0, 4}},
    {23, 24, {&Action::arpTpa, 0, 4}},        {24, 21, {&Action::arpSha, 0, 0}},
    {25, 22, {&Action::arpTha, 0, 0}},        {26, 25, {&Action::ipv6Src, 0, 0, true}},
    {27, 26, {&Action::ipv6Dst, 0, 0, true}}, {28, 27, {&Action::ipv6FlowLabel, 0, 4}},
    {29, 28, {&Action::icmpv6Type, 0, 1}},    {30, 29, {&Action::icmpv6Code, 0, 1}},
    {31, 30, {&Action::ipv6NdTarget, 0, 0, true}}, {32, 31, {&Action::ipv6NdSll, 0, 0}},
    {33, 32, {&Action::ipv6NdTll, 0, 0}},     {34, 33, {&Action::mplsLabel, 0, 4}},
    {35, 34, {&Action::mplsTc, 0, 1}},        {36, 35, {&Action::mplsBos, 0, 1}},
    // OXM_OF_PBB_ISID is 24 bits wide.
    {37, 36, {&Action::pbbIsid, 0, 3}},       {38, 37, {&Action::tunnelId, 0, 8}},
    {39, 38, {&Action::ipv6ExtHeader, 0, 2}},
};

// The position is the kind stored in the action rows, so texts must not be reordered and a new one
// belongs at the end. Kind 1 is "Output" and kind 53, the last, is "Group".
const char* const kActionKindTexts[] = {
    "Drop", "Output", "Set Ethernet Source", "Set Ethernet Destination", "Set Ethernet Type", "Set VLAN ID",
    "Set VLAN Priority", "Set IP DSCP", "IP ECN", "Set IP Protocol", "Set IPv4 Source", "Set IPv4 Destination",
    "Set TCP Source", "Set TCP Destination", "Set UDP Source", "Set UDP Destination", "Set SCTP Source",
    "Set SCTP Destination", "Set ICMPv4 Type", "Set ICMPv4 Code", "Set ARP Opcode", "Set ARP Source hw Address",
    "Set ARP Target hw Address", "Set ARP Source IPv4 Address", "Set ARP Target IPv4 Address", "Set IPv6 Source",
    "Set IPv6 Destination", "Set IPv6 Flow Label", "Set ICMPv6 Type", "Set ICMPv6 Code", "Set IPV6 ND Target",
    "Set IPV6 ND SLL", "Set IPv6 ND TLL", "Set MPLS Label", "Set MPLS TC", "Set MPLS BoS", "Set PBB ISID",
    "Set Tunnel ID", "Set IPv6 Ext. Header", "Copy TTL Out", "Copy TTL In", "Set MPLS TTL", "Decrement MPLS TTL",
    "Push VLAN", "Pop VLAN", "Push MPLS", "Pop MPLS", "Set Queue", "Set Network TTL", "Decrement Network TTL",
    "Push PBB", "Pop PBB", "Experimenter", "Group",
};

const char* const kOutputPortKindTexts[] = {"OFPP_IN_PORT",    "OFPP_NORMAL", "OFPP_FLOOD", "OFPP_ALL",
                                            "OFPP_CONTROLLER", "OFPP_LOCAL",  "Custom"};

// The reserved output ports from OFPP_IN_PORT up (OFPP_TABLE between them
// has no kind of its own).
uint8_t OutputPortKindOf(uint32_t port, uint32_t inPort)
{
    // Indexed by the distance from OFPP_IN_PORT, which lets one table serve the 16-bit ports of
    // 1.0 and the 32-bit ports of 1.3. With inPort 0xFFF8, port 0xFFFD has offset 5 and gives the
    // controller kind, while 0xFFF9 has offset 1 and gives custom.
    static constexpr int8_t kByOffset[] = {Action::kOutputInPort, -1,
                                           Action::kOutputNormal, Action::kOutputFlood,
                                           Action::kOutputAll,    Action::kOutputController,
                                           Action::kOutputLocal};
    // The first test must come before the subtraction, which would wrap for a port below inPort.
    // Port 0xFFFF lies 7 above 0xFFF8, past the seven entries, and is custom as well.
    if (port < inPort || port - inPort >= std::size(kByOffset) || kByOffset[port - inPort] < 0)
        return Action::kOutputCustom;
    return static_cast<uint8_t>(kByOffset[port - inPort]);
}

// Reads a big-endian number of up to 8 bytes without changing the buffer. It serves odd widths
// too: the bytes 01 02 03 of a 24-bit field give 0x010203, that is 66051.
uint64_t BigNumber(const uint8_t* at, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | at[i];
    return v;
}

// An explicit width in the row wins; otherwise the member's type tells a MAC address from an IP
// address. The length checks and Store both rely on this function, so what was checked is what is
// read.
size_t ArgumentWidth(const ActionArgument& a)
{
    if (a.width != 0) return a.width;
    if (std::holds_alternative<EmProto_EMACAddress Action::*>(a.field)) return EmProto_EMACAddress::kLength;
    return a.ipv6 ? 16 : 4;
}

// Stores the argument read at `at` (its width checked by the caller).
void Store(Action& action, const ActionArgument& a, const uint8_t* at)
{
    const size_t width = ArgumentWidth(a);
    // The lambda is compiled once for each member type the variant can hold, and `if constexpr`
    // keeps the branch that fits. A member type that is neither of the two address classes falls
    // to the last branch and must accept a cast from a 64-bit number.
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(action.*member)>;
            if constexpr (std::is_same_v<T, EmProto_EIPAddress>) {
                action.*member = EmProto_EIPAddress(
                    at, a.ipv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4);
            } else if constexpr (std::is_same_v<T, EmProto_EMACAddress>) {
                action.*member = EmProto_EBlob(at, EmProto_EMACAddress::kLength);
            } else {
                action.*member = static_cast<T>(BigNumber(at, width));
            }
        },
        a.field);
}

template <size_t N>
const ActionRow* FindAction(const ActionRow (&rows)[N], uint16_t type)
{
    for (const auto& row : rows) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// `at` is the start of the action. The caller must have checked that each argument lies within it,
// since nothing is checked here: the 1.0 decoder does so by its fixed size (the queue id ends at
// 12 + 4 = 16), the 1.3 decoder row by row.
void TakeArguments(Action& action, const ActionRow& row, const uint8_t* at)
{
    action.kind = row.kind;
    for (uint8_t i = 0; i < row.arguments; ++i) Store(action, row.argument[i], at + row.argument[i].offset);
}

// The instruction fragment's head.
namespace SwitchFragment {
inline constexpr size_t kListLength = 0;
inline constexpr size_t kFragmentLength = 2;
inline constexpr size_t kFragmentHead = 4;
}  // namespace SwitchFragment

namespace SwitchInstruction {
inline constexpr size_t kType = 0;
inline constexpr size_t kLength = 2;
inline constexpr size_t kGotoTableId = 4;
inline constexpr size_t kMeterId = 4;
inline constexpr size_t kMetadata = 8;
inline constexpr size_t kMetadataMask = 16;
inline constexpr size_t kMetadataSize = 24;
}  // namespace SwitchInstruction

enum InstructionType : uint8_t {
    kGotoTable = 1,
    kWriteMetadata = 2,
    kWriteActions = 3,
    kApplyActions = 4,
    kClearActions = 5,
    kMeter = 6,
};

namespace SwitchGroupHead {
inline constexpr size_t kPacketCount = 0;
inline constexpr size_t kByteCount = 8;
inline constexpr size_t kGroupId = 16;
inline constexpr size_t kRefCount = 20;
inline constexpr size_t kDurationSec = 24;
inline constexpr size_t kDurationNsec = 28;
inline constexpr size_t kLength = 32;
inline constexpr size_t kType = 34;
}  // namespace SwitchGroupHead

namespace SwitchBucketHead {
inline constexpr size_t kPacketCount = 0;
inline constexpr size_t kByteCount = 8;
inline constexpr size_t kWatchPort = 16;
inline constexpr size_t kWatchGroup = 20;
inline constexpr size_t kWeight = 24;
inline constexpr size_t kLength = 26;
}  // namespace SwitchBucketHead

// Sub-entries of a self-sized layout from `at` up to `end`: the walk ends
// at one that does not decode (a zero or short length).
template <class Sub, class DecodeOne>
size_t WalkSized(OwnedList<Sub>& into, uint8_t* data, size_t at, size_t end, DecodeOne decodeOne)
{
    while (at < end) {
        auto sub = std::make_unique<Sub>();
        const int n = decodeOne(*sub, data + at, end - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
        into.push_back(std::move(sub));
    }
    return at;
}

// A plain function around the member, so that instructions and buckets can hand the same decoder
// to WalkSized.
int DecodeActionOF13(Action& a, uint8_t* at, size_t n) { return a.DecodeOF13(at, n); }

}  // namespace

// Gives the addresses their family from the start, so that one no action has set still reads as a
// zero address of the right kind.
SwitchFlowActionLearnedInfoRecord::SwitchFlowActionLearnedInfoRecord()
{
    const uint8_t zero[16] = {};
    ipv4Src = EmProto_EIPAddress(zero, EmProto_EIPAddress::kFamilyIPv4);
    ipv4Dst = ipv4Src;
    ipv6Src = EmProto_EIPAddress(zero, EmProto_EIPAddress::kFamilyIPv6);
    ipv6Dst = ipv6Src;
    ipv6NdTarget = ipv6Src;
}

void SwitchFlowActionLearnedInfoRecord::Clear()
{
    *this = SwitchFlowActionLearnedInfoRecord();
    // After Clear the three IPv6 addresses hold the zero IPv4 address, so their family differs
    // from that in a newly built record.
    ipv6Src = ipv6Dst = ipv6NdTarget = ipv4Src;
}

uint32_t SwitchFlowActionLearnedInfoRecord::AddressNumber(const EmProto_EIPAddress& address)
{
    return static_cast<uint32_t>(BigNumber(address.GetAddressBytes(), 4));
}

// Takes the fixed size whatever the type, so an unknown action, left with kind 0, does not shift
// those after it. The type is converted in place, so an action must not be decoded twice from the
// same buffer.
int SwitchFlowActionLearnedInfoRecord::Decode(uint8_t* action, size_t length)
{
    if (length < kOpenFlow10Size) return 0;
    const ActionRow* row = FindAction(kActionRows10, ConvertWord16(action));
    kind = 0;
    if (row != nullptr) TakeArguments(*this, *row, action);
    // Needs outputPort, which TakeArguments has just stored. An enqueue action fills outputPort
    // too but has another kind, so its outputPortKind is left alone.
    if (row != nullptr && row->kind == kOutputKind) outputPortKind = OutputPortKindOf(outputPort, 0xFFF8);
    return static_cast<int>(kOpenFlow10Size);
}

// Returns the action's own size even when its type is unknown or its arguments are cut short, so
// that the walk goes on to the next action. Only a size below the minimum or past the end gives 0,
// which ends the walk.
int SwitchFlowActionLearnedInfoRecord::DecodeOF13(uint8_t* action, size_t length)
{
    if (length < kOpenFlow13MinSize) return 0;
    const uint16_t type = BigWord16(action);
    const size_t size = BigWord16(action + 2);
    if (size < kOpenFlow13MinSize || size > length) return 0;
    if (type == kSetFieldType13) {
        DecodeSetField(action + 4, size - 4);
        return static_cast<int>(size);
    }
    const ActionRow* row = FindAction(kActionRows13, type);
    if (row == nullptr) return static_cast<int>(size);
    for (uint8_t i = 0; i < row->arguments; ++i) {
        // Checks all arguments before the first is stored. An output action needs 8 + 2 = 10 bytes
        // for maxLen; with fewer, neither its kind nor its port is taken.
        if (row->argument[i].offset + ArgumentWidth(row->argument[i]) > size) return static_cast<int>(size);
    }
    TakeArguments(*this, *row, action);
    if (row->kind == kOutputKind) outputPortKind = OutputPortKindOf(outputPort, 0xFFFFFFF8u);
    return static_cast<int>(size);
}

// Splits the OXM header into class (upper 16 bits), field (7 bits from bit 9) and payload length
// (low byte). Header 0x80000A02 gives field 5 and payload 2, so two bytes go to ethType and the
// kind becomes 4. DecodeOF13 ignores the result and steps by the action's size.
int SwitchFlowActionLearnedInfoRecord::DecodeSetField(const uint8_t* oxm, size_t length)
{
    if (length < 4) return 0;
    const uint32_t h = BigWord32(oxm);
    const size_t payload = h & 0xFF;
    if (payload + 4 > length) return 0;
    if ((h >> 16) != MatchBlock::kOxmBasicClass) return static_cast<int>((payload + 4) % 256);
    const uint8_t field = static_cast<uint8_t>((h >> 9) & 0x7F);
    for (const auto& row : kSetFieldRows) {
        if (row.oxm != field) continue;
        // The value is read whole from the payload; a mask after it is
        // not kept.
        if (ArgumentWidth(row.value) > payload) break;
        kind = row.kind;
        Store(*this, row.value, oxm + 4);
        break;
    }
    return static_cast<int>((payload + 4) % 256);
}

std::string SwitchFlowActionLearnedInfoRecord::GetKindText() const
{
    return kind < std::size(kActionKindTexts) ? kActionKindTexts[kind] : "Unknown";
}

std::string SwitchFlowActionLearnedInfoRecord::GetOutputPortKindText() const
{
    return outputPortKind < std::size(kOutputPortKindTexts) ? kOutputPortKindTexts[outputPortKind] : "Unknown";
}

// Returns the instruction's whole size once its header is sound, even if the body is too short for
// its fields, which then keep their values. An unlisted type is stepped over in the same way, so
// the instructions after it are still found.
int SwitchFlowInstructionLearnedInfoRecord::Decode(uint8_t* instruction, size_t length)
{
    namespace I = SwitchInstruction;
    if (length < kHeaderSize) return 0;
    const size_t size = BigWord16(instruction + I::kLength);
    if (size < kHeaderSize || size > length) return 0;
    type = static_cast<uint8_t>(BigWord16(instruction + I::kType));
    switch (type) {
    case kGotoTable:
        if (size > I::kGotoTableId) gotoTableId = instruction[I::kGotoTableId];
        break;
    case kWriteMetadata:
        // Both words are taken or neither: the mask ends at byte 24.
        if (size >= I::kMetadataSize) {
            metadata = ConvertWord64(instruction + I::kMetadata);
            metadataMask = ConvertWord64(instruction + I::kMetadataMask);
        }
        break;
    case kWriteActions:
    case kApplyActions:
        // The result is not needed: `size` marks where the next instruction starts, even if the
        // actions ended early.
        DecodeActionsOF13(instruction, size);
        break;
    case kMeter:
        if (size >= I::kMeterId + 4) meterId = ConvertWord32(instruction + I::kMeterId);
        break;
    default:
        break;
    }
    return static_cast<int>(size);
}

int SwitchFlowInstructionLearnedInfoRecord::DecodeActions(uint8_t* list, size_t length, uint16_t count)
{
    // Dividing the length rather than multiplying the count rounds down to whole actions: 60 bytes
    // hold 3 of 16. As `count` actions are now known to fit, each Decode below takes its full
    // size, and 3 actions return 48.
    if (length / Action::kOpenFlow10Size < count) return 0;
    size_t at = 0;
    for (uint16_t i = 0; i < count; ++i) {
        auto action = std::make_unique<Action>();
        at += static_cast<size_t>(action->Decode(list + at, length - at));
        actions.push_back(std::move(action));
    }
    return static_cast<int>(at);
}

// `length` counts from the start of the instruction, so the actions lie from kActionsAt up to it.
int SwitchFlowInstructionLearnedInfoRecord::DecodeActionsOF13(uint8_t* instruction, size_t length)
{
    if (length < kActionsAt) return static_cast<int>(kActionsAt);
    return static_cast<int>(WalkSized(actions, instruction, kActionsAt, length, DecodeActionOF13));
}

std::string SwitchFlowInstructionLearnedInfoRecord::GetTypeText() const { return InstructionName(type); }

// The action count in the prefix must already be in host order; the session's Decode converts it.
// A chunk that does not fit gives -1 before the record is touched. A start chunk brings the flow's
// fixed entry and its first actions, a later one just more actions.
int SwitchFlowLearnedInfoRecord::Decode(uint8_t* entry, size_t length, const uint8_t* prefix)
{
    namespace F = OpenFlow10FlowPrefix;
    const bool start = prefix[F::kStart] == 1;
    const uint16_t count = HostWord16(prefix + F::kActionCount);
    const size_t head = start ? kOpenFlow10EntrySize : 0;
    if (length < head || (length - head) / Action::kOpenFlow10Size < count) return -1;
    if (start) DecodeOpenFlow10FlowEntry(*this, entry, match);
    // The actions of a 1.0 flow go to its last instruction, one with the
    // new-record values when it has none.
    if (instructions.empty()) instructions.push_back(std::make_unique<SwitchFlowInstructionLearnedInfoRecord>());
    // The lengths were checked above, so all `count` actions are read. A later chunk of the flow
    // finds the same last instruction and appends to it.
    return static_cast<int>(head) + instructions.back()->DecodeActions(entry + head, length - head, count);
}

// Rebuilds the instruction list from its fragments. The first one fixes the list's length and
// allocates the buffer; the length announced by later ones is not used. A list of 40 bytes sent as
// 24 and 16 has `received` at 24, then 40, and is decoded at that point. The result counts the
// head and the whole fragment, even one that is dropped, so that the caller stays in step.
int SwitchFlowLearnedInfoRecord::TakeFragment(uint8_t* at, size_t length)
{
    namespace F = SwitchFragment;
    if (length < F::kFragmentHead) return -1;
    const size_t list = BigWord16(at + F::kListLength);
    const size_t fragment = BigWord16(at + F::kFragmentLength);
    if (fragment > length - F::kFragmentHead) return -1;
    ConvertWord16(at + F::kListLength);
    ConvertWord16(at + F::kFragmentLength);
    if (!hasInstructionBuffer) {
        instructionsLength = static_cast<uint32_t>(list);
        instructionBuffer.assign(list, 0);
        hasInstructionBuffer = true;
    } else if (received == instructionsLength) {
        // The list is complete: a later fragment has nowhere to go.
        return static_cast<int>(F::kFragmentHead + fragment);
    }
    // Only within the announced list: a fragment past it is dropped.
    if (fragment > instructionsLength - received) return static_cast<int>(F::kFragmentHead + fragment);
    // An empty list leaves the buffer empty and its data() possibly null, which memcpy must not be
    // given even for 0 bytes.
    if (fragment != 0) std::memcpy(instructionBuffer.data() + received, at + F::kFragmentHead, fragment);
    received += static_cast<uint32_t>(fragment);
    // Instructions can straddle fragments, so decoding waits for the last byte. It happens once,
    // as a later fragment returns above; a second pass would convert the buffer's words again. An
    // empty list is complete with its first fragment.
    if (received == instructionsLength) {
        WalkSized(instructions, instructionBuffer.data(), 0, received,
                  [](SwitchFlowInstructionLearnedInfoRecord& i, uint8_t* p, size_t n) { return i.Decode(p, n); });
    }
    return static_cast<int>(F::kFragmentHead + fragment);
}

// The first prefix byte tells which of three parts follow, in this order: the fixed part of a new
// flow, a match, an instruction fragment. The parts are checked first and stored afterwards, so -1
// leaves the record as it was.
int SwitchFlowLearnedInfoRecord::DecodeOF13(uint8_t* entry, size_t length, const uint8_t* prefix)
{
    namespace F = SwitchFragment;
    const uint8_t bits = prefix[0];
    size_t at = (bits & kNewFlow) != 0 ? kOpenFlow13FixedSize : 0;
    if (length < at) return -1;
    // The match and the fragment must fit before anything is taken.
    EOpenFlowMatchCriteria131 got(match);
    int matched = 0;
    if ((bits & kMatchPresent) != 0) {
        matched = DecodeMatchBlock(entry + at, length - at, got);
        if (matched == 0) return -1;
    }
    const size_t fragmentAt = at + static_cast<size_t>(matched);
    if ((bits & kFragmentPresent) != 0) {
        if (length - fragmentAt < F::kFragmentHead) return -1;
        // Peeks without converting, because TakeFragment reads the same two lengths again in
        // network order.
        if (BigWord16(entry + fragmentAt + F::kFragmentLength) > length - fragmentAt - F::kFragmentHead) return -1;
    }
    if ((bits & kNewFlow) != 0) DecodeOpenFlow13FlowFixed(*this, entry, got);
    match = got;
    at = fragmentAt;
    // The checks above are those TakeFragment makes, so its -1 cannot occur here and the cast to
    // an unsigned size holds.
    if ((bits & kFragmentPresent) != 0) at += static_cast<size_t>(TakeFragment(entry + at, length - at));
    return static_cast<int>(at);
}

// Resets the numbers; the list of actions is left as it is.
void SwitchGroupBucketLearnedInfoRecord::Clear()
{
    watchPort = watchGroup = 0;
    weight = 0;
    packetCount = byteCount = 0;
}

// The length is peeked at first, so a bucket that does not fit is refused before any of its bytes
// are converted.
int SwitchGroupBucketLearnedInfoRecord::Decode(uint8_t* bucket, size_t length)
{
    namespace B = SwitchBucketHead;
    if (length < kHeadSize) return 0;
    const size_t size = BigWord16(bucket + B::kLength);
    if (size < kHeadSize || size > length) return 0;
    packetCount = ConvertWord64(bucket + B::kPacketCount);
    byteCount = ConvertWord64(bucket + B::kByteCount);
    watchPort = ConvertWord32(bucket + B::kWatchPort);
    watchGroup = ConvertWord32(bucket + B::kWatchGroup);
    weight = ConvertWord16(bucket + B::kWeight);
    ConvertWord16(bucket + B::kLength);
    // The bucket takes its length, whatever the walk over its actions met.
    WalkSized(actions, bucket, kHeadSize, size, DecodeActionOF13);
    return static_cast<int>(size);
}

// Resets the group's own values; its buckets stay.
void SwitchGroupLearnedInfoRecord::Clear()
{
    type = 0;
    groupId = refCount = durationSec = durationNsec = 0;
    packetCount = byteCount = 0;
}

// The group's length spans its head, its buckets and their actions. Each level bounds the one
// below, so a bucket cannot reach into the next group, and the group takes its full length even if
// the walk over its buckets ends early.
int SwitchGroupLearnedInfoRecord::Decode(uint8_t* group, size_t length)
{
    namespace G = SwitchGroupHead;
    if (length < kHeadSize) return 0;
    const size_t size = BigWord16(group + G::kLength);
    if (size < kHeadSize || size > length) return 0;
    packetCount = ConvertWord64(group + G::kPacketCount);
    byteCount = ConvertWord64(group + G::kByteCount);
    groupId = ConvertWord32(group + G::kGroupId);
    refCount = ConvertWord32(group + G::kRefCount);
    durationSec = ConvertWord32(group + G::kDurationSec);
    durationNsec = ConvertWord32(group + G::kDurationNsec);
    ConvertWord16(group + G::kLength);
    type = group[G::kType];
    WalkSized(buckets, group, kHeadSize, size,
              [](SwitchGroupBucketLearnedInfoRecord& b, uint8_t* p, size_t n) { return b.Decode(p, n); });
    return static_cast<int>(size);
}

// Reads up to `count` chunks, each a prefix and a body, and returns the bytes of those read whole.
// A chunk that starts no flow continues the last one held, which may come from an earlier call.
// `used` stays within `length` because the flow decoders take no more than `rest`.
int SwitchFlowSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                               const uint8_t* descriptor)
{
    using F = SwitchFlowLearnedInfoRecord;
    const uint16_t count = TakeDescriptor(path, descriptor);
    if (version != kOpenFlowVersion10 && version != kOpenFlowVersion13) return 0;
    const bool v10 = version == kOpenFlowVersion10;
    const size_t prefixSize = v10 ? F::kOpenFlow10Prefix : F::kOpenFlow13Prefix;
    size_t used = 0;
    for (uint16_t i = 0; i < count && length - used >= prefixSize; ++i) {
        uint8_t* prefix = data + used;
        // Must run before flow->Decode, which reads this count from the prefix in host order.
        if (v10) ConvertWord16(prefix + OpenFlow10FlowPrefix::kActionCount);
        const bool starts = v10 ? prefix[OpenFlow10FlowPrefix::kStart] == 1 : (prefix[0] & F::kNewFlow) != 0;
        auto fresh = std::make_unique<F>();
        // A chunk with no flow to add to is read into one that is dropped.
        F* flow = starts ? fresh.get() : LastEntry();
        if (flow == nullptr) flow = fresh.get();
        uint8_t* entry = prefix + prefixSize;
        const size_t rest = length - used - prefixSize;
        const int n = v10 ? flow->Decode(entry, rest, prefix) : flow->DecodeOF13(entry, rest, prefix);
        if (n < 0) break;
        used += prefixSize + static_cast<size_t>(n);
        // A new flow joins the session only after it has decoded; on failure the loop has ended
        // and `fresh` is dropped.
        if (starts) AddEntry(std::move(fresh));
    }
    return static_cast<int>(used);
}

// A block holds actions, buckets and groups in that order, though the prefix gives their lengths
// in reverse. The actions continue the last bucket held, the buckets continue the last group, and
// the groups are new. A part without an owner is decoded and dropped.
int SwitchGroupSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                const uint8_t* descriptor)
{
    TakeDescriptor(path, descriptor);
    if (length < kPrefixSize) return 0;
    const size_t groupsLength = BigWord16(data);
    const size_t bucketsLength = BigWord16(data + 2);
    const size_t actionsLength = BigWord16(data + 4);
    // The three parts must lie within the block.
    if (actionsLength + bucketsLength + groupsLength > length - kPrefixSize) return 0;
    ConvertWord16(data);
    ConvertWord16(data + 2);
    ConvertWord16(data + 4);
    // The owners are picked before anything is added: the leading actions belong to the bucket
    // that was last when the block arrived, not to one that it brings.
    SwitchGroupLearnedInfoRecord* group = LastEntry();
    SwitchGroupBucketLearnedInfoRecord* bucket =
        group != nullptr && !group->buckets.empty() ? group->buckets.back().get() : nullptr;

    size_t at = kPrefixSize;
    OwnedList<SwitchFlowActionLearnedInfoRecord> actions;
    WalkSized(actions, data, at, at + actionsLength, DecodeActionOF13);
    if (bucket != nullptr) bucket->actions.splice(bucket->actions.end(), actions);
    // Steps by the announced length and not by where the walk stopped, so one bad action does not
    // displace the buckets and groups behind it.
    at += actionsLength;

    OwnedList<SwitchGroupBucketLearnedInfoRecord> buckets;
    WalkSized(buckets, data, at, at + bucketsLength,
              [](SwitchGroupBucketLearnedInfoRecord& b, uint8_t* p, size_t n) { return b.Decode(p, n); });
    if (group != nullptr) group->buckets.splice(group->buckets.end(), buckets);
    at += bucketsLength;

    OwnedList<SwitchGroupLearnedInfoRecord> groups;
    WalkSized(groups, data, at, at + groupsLength,
              [](SwitchGroupLearnedInfoRecord& g, uint8_t* p, size_t n) { return g.Decode(p, n); });
    for (auto& g : groups) AddEntry(std::move(g));
    at += groupsLength;
    return static_cast<int>(at);
}

}  // namespace OpenFlow
