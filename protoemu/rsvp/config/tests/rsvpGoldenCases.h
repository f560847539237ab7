// Per RSVP-TE configuration class: the name of its golden files, the object
// with every field set, the version words it reads and those it refuses
// with its text, and the field edits whose results are captured (each edit
// ID the class knows, a few it does not, and the edits whose value a rule
// changes, with values on both sides of the rule).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "rsvpFieldsObjects.h"

namespace rsvptest {

// "v" and the number for the numbered versions, "w" and the hexadecimal
// word for the older word families.
inline std::string WordName(unsigned word)
{
    if (word < 0x10000) return "v" + std::to_string(word);
    char text[16];
    std::snprintf(text, sizeof text, "w%x", word);
    return text;
}

using EditCases = std::vector<std::pair<uint32_t, std::string>>;

template <typename T>
struct Case;

template <>
struct Case<ERSVPServer> {
    static constexpr const char* kName = "ERSVPServer";
    static constexpr const char* kError = "ERSVPServer::SerializeIn";
    static ERSVPServer Fields() { return ServerFields(); }
    static std::vector<unsigned> Accepted() { return {3, 4, 5, 6, 7, 8, 9}; }
    static std::vector<unsigned> Refused() { return {0, 1, 2, 10, 0x23220000}; }
    static EditCases Edits()
    {
        return {{0, "1 "},    {1, "0 "},      {2, "1 "},      {3, "0 "}, {4, "0 "}, {5, "0 "},
                {5, "250 "},  {5, "100001 "}, {6, "7 "},      {7, "7 "}, {8, "1 "}, {8, "0 "},
                {9, "1 "}};
    }
    // The root's own edit is a command that addresses the root.
    static bool Edit(ERSVPServer& root, std::vector<ERSVPServer*>, uint32_t field, const std::string& value,
                     unsigned& left)
    {
        left = 0;
        return root.ApplyConfigEvent(Command(7, {}, {}, value, {field}), nullptr);
    }
};

template <>
struct Case<ERSVPConfigNeighborPair> {
    static constexpr const char* kName = "ERSVPConfigNeighborPair";
    static constexpr const char* kError = "ERSVPConfigNeighborPair::SerializeIn";
    static ERSVPConfigNeighborPair Fields() { return NeighborPairFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x14220000}; }
    static std::vector<unsigned> Refused() { return {0, 15, 0x14220001, 0x23220000}; }
    static EditCases Edits()
    {
        EmProto_EFlapInfo flap;
        flap.SetUpTimes(7);
        return {{0, "3 "},
                {1, "3 "},
                {2, Bytes(Ip("10.0.0.3"))},
                {3, Bytes(Ip("10.0.0.4"))},
                {4, "44 "},
                {5, Bytes(Ip("10.0.0.6")) + "-7 "},
                {6, "-8 "},
                {7, "2000 "},
                {8, "0 "},
                {9, "70000 "},
                {10, "2000000 "},
                {10, "7 "},
                {11, "1048576 "},
                {12, Bytes(flap)},
                {13, "13 "},
                {14, "0 "},
                {15, "150 "},
                {16, Bytes(ERSVP::ConfigCustomTLVList{CustomTLVFields(9)})},
                {17, "0 "},
                {18, "20000 "},
                {19, "190 "},
                {20, "0 "},
                {21, "0 "},
                {22, "10 "},
                {22, "60 "},
                {23, "0 "},
                {23, "150 "},
                {24, "0 "},
                {25, "49 "},
                {26, "70 "},
                {27, "70000 "},
                {28, "0 "},
                {29, "0 "},
                {30, "3 "}};
    }
};

template <>
struct Case<ERSVPConfigDestinationRange> {
    static constexpr const char* kName = "ERSVPConfigDestinationRange";
    static constexpr const char* kError = "ERSVPConfigDestination::SerializeIn";
    static ERSVPConfigDestinationRange Fields() { return DestinationRangeFields(); }
    static std::vector<unsigned> Accepted()
    {
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x23220000, 0x23220001, 0x23220002};
    }
    static std::vector<unsigned> Refused() { return {0, 14, 0x23220003, 0x23320000}; }
    static EditCases Edits()
    {
        EmProto_EFlapInfo flap;
        flap.SetDownTimes(9);
        return {{0, "3 "},
                {1, "3 "},
                {2, "0 "},
                {3, "0 "},
                {4, "0 "},
                {5, "2 "},
                {6, Bytes(Range("10.6.0.1", 2))},
                {7, "11 "},
                {8, "12 "},
                {9, "300 "},
                {10, "5 "},
                {11, "65534 "},
                {12, "30 "},
                {13, "0 "},
                {13, "4 "},
                {14, "140 "},
                {15, "0 "},
                {16, "7 "},
                {16, "1048576 "},
                {16, "3 "},
                {17, "1000 "},
                {18, "6 "},
                {19, Bytes(flap)},
                {20, ""},
                {21, "0 "},
                {22, Bytes(EROItemFields())},
                {23, "1 " + Bytes(EROItemFields())},
                {23, "5 " + Bytes(EROItemFields())},
                {24, "1 40 "},
                {24, "0 -1 "},
                {24, "2 16 "},
                {25, ""},
                {26, "0 "},
                {27, Bytes(RROItemFields())},
                {28, "0 " + Bytes(LabelRROItem())},
                {28, "9 " + Bytes(LabelRROItem())},
                {29, "0 "},
                {30, "1 "},
                {31, Bytes(std::vector<uint32_t>{7, 8})},
                {32, Bytes(CustomTLVs(1))},
                {33, Bytes(CustomTLVs(3))},
                {34, Bytes(CustomTLVs(5))},
                {35, Bytes(ERSVP::ConfigCustomTLVList())},
                {36, "2 "},
                {36, "0 "},
                {37, "3 "},
                {38, "3 "},
                {39, "0 "},
                {40, "3 "}};
    }
};

template <>
struct Case<ERSVPConfigSenderRange> {
    static constexpr const char* kName = "ERSVPConfigSenderRange";
    static constexpr const char* kError = "ERSVPConfigSenderRange::SerializeIn";
    static ERSVPConfigSenderRange Fields() { return SenderRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x23320000, 0x23320001}; }
    static std::vector<unsigned> Refused() { return {0, 13, 0x23320002, 0x23220000}; }
    static EditCases Edits()
    {
        EditCases cases = {{0, "3 "},
                           {1, Bytes(Range("2.2.2.2", 5))},
                           {2, "20 "},
                           {3, "30 "},
                           {4, "65535 "},
                           {5, "40 "},
                           {6, "0 "},
                           {6, "4 "},
                           {7, "1 "},
                           {8, Bytes(std::string("renamed"))},
                           {9, "1 "},
                           {10, "2 "},
                           {11, "1 "},
                           {12, "0 "},
                           {13, "1 "},
                           {14, "0 "},
                           {15, "0 "},
                           {16, "0 "},
                           {17, "170 "},
                           {18, "180 "},
                           {19, "190 "},
                           {20, Bytes(FloatOf(20))},
                           {21, Bytes(FloatOf(21))},
                           {22, Bytes(FloatOf(22))},
                           {23, "23 "},
                           {24, "24 "},
                           {25, "25 "},
                           {26, Bytes(FloatOf(26))},
                           {27, "-5 "},
                           {28, "28 "},
                           {29, "29 "},
                           {30, "30 "},
                           {31, "31 "},
                           {32, "32 "},
                           {33, "33 "},
                           {34, "34 "},
                           {35, "35 "},
                           {36, Bytes(std::vector<uint32_t>{9})},
                           {37, Bytes(std::vector<uint32_t>())},
                           {38, "0 "},
                           {39, "39 "},
                           {40, "40 "},
                           {41, "41 "},
                           {42, "0 "},
                           {43, "0 "},
                           {44, "44 "},
                           {45, "45 "},
                           {46, "46 "},
                           {47, Bytes(FloatOf(47))},
                           {48, "0 "},
                           {49, Bytes(ERSVPConfigPLRNodeIDPairList{PLRNodeIDPairFields()})},
                           {50, Bytes(CustomTLVs(50))},
                           {51, Bytes(ERSVP::ConfigCustomTLVList())},
                           {52, Bytes(2.5f)},
                           {53, "3 "},
                           {54, "3 "},
                           {55, "0 "},
                           {56, "11 "},
                           {56, "100 "},
                           {56, "70000 "},
                           {57, "1 "},
                           {58, "0 "},
                           {58, "90000 "},
                           {59, "0 "},
                           {60, "0 "},
                           {61, "3 "}};
        return cases;
    }
};

template <>
struct Case<ERSVPConfigTunnelLeafRange> {
    static constexpr const char* kName = "ERSVPConfigTunnelLeafRange";
    static constexpr const char* kError = "ERSVPConfigTunnelLeafRange::SerializeIn";
    static ERSVPConfigTunnelLeafRange Fields() { return LeafRangeFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2, 3}; }
    static std::vector<unsigned> Refused() { return {0, 4}; }
    static EditCases Edits() { return {{0, "3 "}, {1, "3 "}, {2, Bytes(Range("10.4.0.1", 7))}, {3, "0 "}, {4, "3 "}}; }
};

template <>
struct Case<ERSVPConfigSourceToLeaf> {
    static constexpr const char* kName = "ERSVPConfigSourceToLeaf";
    static constexpr const char* kError = "ERSVPConfigSourceToLeaf::SerializeIn";
    static ERSVPConfigSourceToLeaf Fields() { return SourceToLeafFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2}; }
    static std::vector<unsigned> Refused() { return {0, 3}; }
    static EditCases Edits()
    {
        return {{0, "3 "},
                {1, Bytes(Range("10.9.9.1", 0))},
                {2, "1 "},
                {3, "128 "},
                {4, "0 "},
                {4, "33 "},
                {4, "16 "},
                {5, Bytes(std::string("ip:10.0.0.1/32:s;AS:100:L;"))},
                {5, Bytes(std::string("IP:10.0.0.1/32:S;IP:10.0.0.2/33:L;"))},
                {5, Bytes(std::string("IP:10.0.0.1/32:S;AS:0:L;"))},
                {6, "1 "},
                {7, "3 "},
                {8, "8 "},
                {9, "1 "},
                {10, "0 "},
                {11, Bytes(ERSVPConfigP2MPSubObjects{ERSVPConfigP2MPEROSEROSubObjectList()})},
                {12, "3 "}};
    }
};

template <>
struct Case<ERSVPConfigHeadTrafficEndPoint> {
    static constexpr const char* kName = "ERSVPConfigHeadTrafficEndPoint";
    static constexpr const char* kError = "ERSVPConfigHeadTrafficEndPoint::SerializeIn";
    static ERSVPConfigHeadTrafficEndPoint Fields() { return HeadEndPointFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return {{0, "3 "}, {1, "18 "}, {2, Bytes(Ip("10.8.8.8"))}, {3, "9 "}, {4, "0 "}, {5, "3 "}};
    }
};

template <>
struct Case<ERSVPConfigTailTrafficEndPoint> {
    static constexpr const char* kName = "ERSVPConfigTailTrafficEndPoint";
    static constexpr const char* kError = "ERSVPConfigTailTrafficEndPoint::SerializeIn";
    static ERSVPConfigTailTrafficEndPoint Fields() { return TailEndPointFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
    static EditCases Edits()
    {
        return {{0, "3 "}, {1, "18 "}, {2, Bytes(Ip("10.7.7.7"))}, {3, "9 "}, {3, "0 "}, {4, "1 "}};
    }
};

template <>
struct Case<ERSVPConfigTrafficEndPoint> {
    static constexpr const char* kName = "ERSVPConfigTrafficEndPoint";
    static constexpr const char* kError = "ERSVPConfigTrafficEndPoint::SerializeIn";
    static ERSVPConfigTrafficEndPoint Fields() { return TrafficEndPointFields(); }
    static std::vector<unsigned> Accepted() { return {1, 2}; }
    static std::vector<unsigned> Refused() { return {0, 3}; }
};

template <>
struct Case<ERSVPConfigEROItem> {
    static constexpr const char* kName = "ERSVPConfigEROItem";
    static constexpr const char* kError = "ERSVPConfigEROItem::SerializeIn";
    static ERSVPConfigEROItem Fields() { return EROItemFields(); }
    static std::vector<unsigned> Accepted() { return {0x23320000}; }
    static std::vector<unsigned> Refused() { return {0, 1, 0x23320001}; }
};

template <>
struct Case<ERSVPConfigP2MPEROSEROSubObjectList> {
    static constexpr const char* kName = "ERSVPConfigP2MPEROSEROSubObjectList";
    static constexpr const char* kError = "ERSVPConfigP2MPEROSEROSubObjectList::SerializeIn";
    static ERSVPConfigP2MPEROSEROSubObjectList Fields() { return SubObjectFields(); }
    static std::vector<unsigned> Accepted() { return {0x23320000}; }
    static std::vector<unsigned> Refused() { return {0, 1, 0x23320001}; }
};

template <>
struct Case<ERSVPConfigRROItem> {
    static constexpr const char* kName = "ERSVPConfigRROItem";
    static constexpr const char* kError = "ERSVPConfigRROItem::SerializeIn";
    static ERSVPConfigRROItem Fields() { return RROItemFields(); }
    static std::vector<unsigned> Accepted() { return {1, 0x23320000}; }
    static std::vector<unsigned> Refused() { return {0, 2, 0x23320001}; }
};

template <>
struct Case<ERSVP::ConfigCustomTLV> {
    static constexpr const char* kName = "ConfigCustomTLV";
    static constexpr const char* kError = "ERSVP::ConfigCustomTLV::SerializeIn";
    static ERSVP::ConfigCustomTLV Fields() { return CustomTLVFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
};

template <>
struct Case<ERSVPConfigPLRNodeIDPair> {
    static constexpr const char* kName = "ERSVPConfigPLRNodeIDPair";
    static constexpr const char* kError = "ERSVPConfigPLRNodeIDPair::SerializeIn";
    static ERSVPConfigPLRNodeIDPair Fields() { return PLRNodeIDPairFields(); }
    static std::vector<unsigned> Accepted() { return {1}; }
    static std::vector<unsigned> Refused() { return {0, 2}; }
};

template <>
struct Case<ERSVP::ConfigLabelTable> {
    static constexpr const char* kName = "ConfigLabelTable";
    static constexpr const char* kError = "ERSVP::ConfigLabelTable::SerializeIn";
    static ERSVP::ConfigLabelTable Fields() { return LabelTableFields(); }
    static std::vector<unsigned> Accepted() { return {0}; }
    static std::vector<unsigned> Refused() { return {1, 2}; }
};

using GoldenClasses =
    testing::Types<ERSVPServer, ERSVPConfigNeighborPair, ERSVPConfigDestinationRange, ERSVPConfigSenderRange,
                   ERSVPConfigTunnelLeafRange, ERSVPConfigSourceToLeaf, ERSVPConfigHeadTrafficEndPoint,
                   ERSVPConfigTailTrafficEndPoint, ERSVPConfigTrafficEndPoint, ERSVPConfigEROItem,
                   ERSVPConfigP2MPEROSEROSubObjectList, ERSVPConfigRROItem, ERSVP::ConfigCustomTLV,
                   ERSVPConfigPLRNodeIDPair, ERSVP::ConfigLabelTable>;

template <typename T>
concept HasEdits = requires { Case<T>::Edits(); };

// The edit of a selection of one object and of an empty selection,
// through the class's ProcessEdit; `left` is what the edit left unread.
template <typename T>
bool EditSelection(std::vector<T*> selection, uint32_t field, const std::string& value, unsigned& left)
{
    EmProto_EArchive ar = Reader(value);
    const bool applied = T::ProcessEdit(selection, std::vector<uint32_t>{field}, ar);
    left = ar.Remaining();
    return applied;
}

template <typename T>
bool EditCase(T& object, uint32_t field, const std::string& value, unsigned& left)
{
    if constexpr (requires { Case<T>::Edit(object, {}, field, value, left); }) {
        return Case<T>::Edit(object, {}, field, value, left);
    } else {
        return EditSelection<T>({&object}, field, value, left);
    }
}

// Per edit: "field result left", the edited object's archive on its own
// line, and (for the classes edited as selections) what an empty
// selection answers and leaves.
template <typename T>
std::string EditResults()
{
    std::string out;
    for (const auto& [field, value] : Case<T>::Edits()) {
        T object = Case<T>::Fields();
        unsigned left = 0;
        const bool applied = EditCase(object, field, value, left);
        out += std::to_string(field) + " " + std::to_string(applied) + " " + std::to_string(left);
        if constexpr (!requires { Case<T>::Edit(object, {}, field, value, left); }) {
            unsigned emptyLeft = 0;
            const bool emptyApplied = EditSelection<T>({}, field, value, emptyLeft);
            out += " empty " + std::to_string(emptyApplied) + " " + std::to_string(emptyLeft);
        }
        out += "\n" + Archived(object) + "\n";
    }
    return out;
}

}  // namespace rsvptest
