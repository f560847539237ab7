// The display texts of OpenFlow values in learned information: one table
// per coded value, shared by the controller's and the switch's records.
//
// Flag sets are shown in one of three joining styles:
// - bar: each set bit's text ends in " |"; the texts are joined and the
//   last character dropped, so a non-empty text ends in a blank;
// - trailing comma: the same with texts ending in ",", so the items are
//   separated by "," with nothing at the end;
// - comma: the items joined by ",".
// An empty set gives the empty text in every style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OpenFlow {

enum class TextJoin : uint8_t { kBar, kTrailingComma, kComma };

struct CodeText {
    uint32_t code;  // a value, or a bit mask in a flag table
    const char* text;
};

// The set bits of `word` with a row, in row order, joined in the style.
std::string FlagsText(uint32_t word, const CodeText* rows, size_t count, TextJoin join);
template <size_t N>
std::string FlagsText(uint32_t word, const CodeText (&rows)[N], TextJoin join)
{
    return FlagsText(word, rows, N, join);
}
// The row of `value`, or the fallback.
std::string ValueText(uint32_t value, const CodeText* rows, size_t count, const char* fallback);
template <size_t N>
std::string ValueText(uint32_t value, const CodeText (&rows)[N], const char* fallback)
{
    return ValueText(value, rows, N, fallback);
}

// Port configuration, state and features (OpenFlow 1.0 numbering, bar
// style where a set).
std::string PortConfigText(uint32_t config);
std::string PortStateText(uint32_t state);
// Empties `out` and fills it with the feature bits.
void FeatureBitsText(uint32_t features, std::string& out);

// Error types and codes.
std::string ErrorTypeText10(uint16_t type);
std::string ErrorCodeText10(uint16_t type, uint16_t code);
std::string ErrorTypeText13(uint16_t type);
// "Unknown" and the code in decimal for type 0xFFFF; the empty text where
// the table has none.
std::string ErrorCodeText13(uint16_t type, uint16_t code);
// "NA" without an error; else the type or code text of the version (4:
// OpenFlow 1.3, any other: 1.0).
std::string SessionErrorTypeText(bool error, uint8_t version, uint16_t type);
std::string SessionErrorCodeText(bool error, uint8_t version, uint16_t type, uint16_t code);

std::string ReplyStatusText(uint8_t status);
std::string QueuePropertyText(uint16_t property);

// Table-feature property kinds and the names of what they list.
std::string TableFeatureKindName(uint32_t kind);
std::string InstructionName(uint16_t code);
std::string ActionName(uint16_t code);
std::string FieldName(uint16_t code);
// By the kind: an instruction, action or field name; "Unknown" for
// another kind.
std::string TableFeatureElementName(uint32_t kind, uint16_t code);
// Table ids in decimal, joined by ",".
std::string TableIdsText(const std::vector<uint8_t>& ids);

// Meter and group values.
std::string MeterBandTypeText(uint32_t type);
std::string MeterBandTypesText(uint32_t bandTypes);
std::string MeterCapabilitiesText(uint32_t capabilities);
std::string GroupTypeText(uint32_t groupType);
std::string GroupTypesText(uint32_t types);
std::string GroupCapabilitiesText(uint32_t capabilities);

// An OpenFlow channel's switch capabilities (bar style, the bits by the
// channel's version), supported actions, peer origin, state and role.
std::string ChannelCapabilitiesText(uint32_t capabilities, uint8_t version);
std::string ChannelActionsText(uint32_t actions);
std::string PeerOriginText(uint8_t origin);
std::string ChannelStateText(uint8_t state);
std::string RoleText(int32_t role);

// The switch side's channel texts: its capabilities (bits 0 to 7, the
// OpenFlow 1.0 texts), fragment handling, its peers' states and roles.
std::string SwitchCapabilitiesText(uint32_t capabilities);
std::string FragmentHandlingText(uint8_t handling);
std::string SwitchChannelStateText(uint8_t state);
std::string SwitchRoleText(uint32_t role);
// Host simulation: the result's reachability and packet type, a hop's type.
std::string ReachabilityText(uint8_t reachability);
std::string HostPacketTypeText(uint8_t packetType);
std::string HopTypeText(uint8_t hopType);

}  // namespace OpenFlow
