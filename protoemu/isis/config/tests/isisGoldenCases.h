// Per IS-IS configuration class: the name of its golden files, the version
// words its reader takes and some it refuses with its text, and how a field
// edit reaches it. The golden files hold a new object's archive (.defaults),
// an object with every archived value off its default (.fields), every
// accepted version word read into a new object and written back (.vN.in,
// .vN.out; .wHEX for the framework's 0x1101xxx words), and the field edits
// applied to the .fields object (.edits), each with its path, value and
// result.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "eISISServer.h"
#include "eIsisGrid.h"
#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISInterface.h"
#include "eISISL2Grid.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL3NetworkTopology.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eISISTRILLOAMPing.h"
#include "eISISUserLSP.h"
#include "lsTestSupport.h"
#include "testsupport/sourceTree.h"

namespace isisgolden {

using Path = std::vector<uint32_t>;
using Words = std::vector<unsigned>;

// Reads the file in binary mode, because the records in it are found by byte counts that a newline
// conversion would upset. A missing file fails the test and yields an empty string; an ASSERT
// cannot be used in a function that returns a value.
inline std::string Golden(const std::string& name)
{
    std::ifstream in(testsupport::SourcePath("protoemu/isis/config/tests/golden/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "no golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "v" and the number for the numbered versions, "w" and the hexadecimal
// word for the framework's words.
inline std::string WordName(unsigned word)
{
    // Words below 0x10000 count as numbered versions: 18 gives "v18", while 0x1101002 gives
    // "w1101002". The text is part of golden file names, so changing it means renaming files.
    if (word < 0x10000) return "v" + std::to_string(word);
    char text[16];
    std::snprintf(text, sizeof text, "w%x", word);
    return text;
}

// Both ends belong to the range, and first above last gives an empty list. The last word must be
// below the largest unsigned value, or the loop condition would hold for ever.
inline Words Range(unsigned first, unsigned last)
{
    Words words;
    for (unsigned w = first; w <= last; ++w) words.push_back(w);
    return words;
}

// The framework's words 0x1101001 up to `last`.
inline Words Tagged(unsigned last)
{
    // Tagged(0x1101004) gives four words. The last digits are hexadecimal, so Tagged(0x1101010)
    // gives sixteen and not ten.
    return Range(0x1101001, last);
}

// Takes the first list by value and appends to that copy, so the caller's list is left alone. The
// order is kept and duplicates are not removed.
inline Words Join(Words a, const Words& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Declared without a body, so using a class that has no entry in the table below fails to compile
// instead of being skipped.
template <typename T>
struct Case;

// The accepted and refused words are expressions evaluated on call. The entry leaves out the final
// semicolon, which the table lines supply, and the macros are undefined after the table.
#define ISIS_GOLDEN_CASE(Type, error, accepted, refused)            \
    template <>                                                     \
    struct Case<Type> {                                             \
        static constexpr const char* kName = #Type;                 \
        static constexpr const char* kError = error;                \
        static Words Accepted() { return accepted; }                \
        static Words Refused() { return refused; }                  \
    }

// The data objects of the simulated topologies write their kind ahead of
// their version word; their holders read it to make the object.
#define ISIS_GOLDEN_DATA_CASE(Type, error, accepted, refused)       \
    template <>                                                     \
    struct Case<Type> {                                             \
        static constexpr const char* kName = #Type;                 \
        static constexpr const char* kError = error;                \
        static constexpr bool kKindFirst = true;                    \
        static Words Accepted() { return accepted; }                \
        static Words Refused() { return refused; }                  \
    }

// Braces do not shield commas in a macro call: Words{0, 3} would be split into two arguments. The
// parentheses of this call keep the list together as one.
#define ISIS_WORDS(...) (Words{__VA_ARGS__})

// The refused words are mostly the neighbours of the accepted ones, here 0 and 3 around 1 to 2.
// When a reader learns a new version, the upper end moves and the refused word has to move with
// it.
ISIS_GOLDEN_CASE(EISISUnicastMacRange, "EISISUnicastMacRange::SerializeIn", Range(1, 2), ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISMulticastMacRange, "EISISMulticastMacRange::SerializeIn", Range(1, 4), ISIS_WORDS(0, 5));
// This reader knows just the framework's words, so the plain version 1 is refused along with the
// word after the last.
ISIS_GOLDEN_CASE(EISISGroupRange, "EISISGroupRange::SerializeIn", Tagged(0x1101004), ISIS_WORDS(1, 0x1101005));
// Takes one numbered version and one framework word, so both runs get their neighbours among the
// refused words: 0 and 2, then 0x1101002.
ISIS_GOLDEN_CASE(EISISAreaAddressList, "EISISAreaAddressList::SerializeIn", ISIS_WORDS(1, 0x1101001),
                 ISIS_WORDS(0, 2, 0x1101002));
ISIS_GOLDEN_CASE(EISISTRILLRBChConfig, "EISISTRILLRBChConfig::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISTRILLOAMPing, "EISISTRILLOAMPing::SerializeIn", Range(1, 2), ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISUserLSP, "EISISUserLSP::SerializeIn", Tagged(0x1101002), ISIS_WORDS(1, 0x1101003));
ISIS_GOLDEN_CASE(EISISBierSubDomain, "EISISBierSubDomain::SerializeIn", Tagged(0x1101003), ISIS_WORDS(1, 0x1101004));
ISIS_GOLDEN_CASE(EISISCustomTLVsBase, "EISISCustomTLVsBase::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISRouterCustomTLVs, "EISISRouterCustomTLVs::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
// The error is the text the reader reports, which need not begin with the class name. It has to
// follow the reader's text and not the name in the first column.
ISIS_GOLDEN_CASE(EISISRouterFlexAlgo, "ELSRouter::Flex SerializeIn", Range(1, 2), ISIS_WORDS(0, 3));
// The first accepted version is 17, so 16 and 1 are refused below it and 19 above.
ISIS_GOLDEN_CASE(EISISInterfaceFlexAlgoApps, "EISISInterfaceFlexAlgoApps::SerializeIn", Range(17, 18),
                 ISIS_WORDS(1, 16, 19));
ISIS_GOLDEN_CASE(EISISSRMappingServer, "EISISSRMappingServer::SerializeIn", Tagged(0x1101002),
                 ISIS_WORDS(1, 0x1101003));
ISIS_GOLDEN_CASE(EISISSRv6AdjSID, "EISISSRv6AdjSID::SerializeIn", Tagged(0x1101003), ISIS_WORDS(1, 0x1101004));
ISIS_GOLDEN_CASE(EISISSRv6EndSID, "EISISSRv6EndSID::SerializeIn", Tagged(0x1101003), ISIS_WORDS(1, 0x1101004));
ISIS_GOLDEN_CASE(EISISSRv6LocatorEntry, "EISISSRv6LocatorEntry::SerializeIn", Tagged(0x1101002),
                 ISIS_WORDS(1, 0x1101003));
ISIS_GOLDEN_CASE(EISISL2InterestedVLANRangesBase, "EISISL2InterestedVLANRangesBase::SerializeIn", ISIS_WORDS(1),
                 ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISL2InterestedVLANRanges, "EISISL2InterestedVLANRanges::SerializeIn", ISIS_WORDS(1),
                 ISIS_WORDS(0, 2));
// The name for the golden files and the name in the error differ here, as they do for several
// classes below.
ISIS_GOLDEN_CASE(EISISL2InterestedVLANRangesPerNetworkRange, "EISISL2GridInterestedVLANRanges::SerializeIn",
                 ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISNicknameList, "EISISNicknameList::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISL2TopologyRanges, "EISISL2TopologyRanges::SerializeIn", Range(1, 3), ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2TopologyRangesPerNetworkRange, "EISISL2GridL2TopologyRanges::SerializeIn", Range(1, 4),
                 ISIS_WORDS(0, 5));
ISIS_GOLDEN_CASE(EISISL2GridOutsideLinks, "EISISL2GridOutsideLinks::SerializeIn", Range(1, 3), ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2GridUnicastMACRange, "EISISL2GridUnicastMACRange::SerializeIn", Range(1, 3),
                 ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2GridMulticastMACRange, "EISISL2GridMulticastMACRange::SerializeIn", Range(1, 3),
                 ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2GridMulticastIPGroupRange, "EISISL2GridMulticastIPGroupRange::SerializeIn", Range(1, 3),
                 ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2Grid, "EISISL2Grid::SerializeIn", Range(1, 7), ISIS_WORDS(0, 8));
ISIS_GOLDEN_CASE(EIsisGridNodeRoutes, "EIsisGridNodeRoutes::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EIsisGridTEPath, "EIsisGridTEPath::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EIsisGridOutsideLink, "EIsisGridOutsideLink::SerializeIn", ISIS_WORDS(1), ISIS_WORDS(0, 2));
// The same limits that the grid's own tests check: 1 to 6 are read, 0 and 7 are refused.
ISIS_GOLDEN_CASE(EIsisGrid, "EIsisGrid::SerializeIn", Range(1, 6), ISIS_WORDS(0, 7));
ISIS_GOLDEN_CASE(EISISSPBISidRanges, "EISISSPBISidRanges::SerializeIn", Range(1, 6), ISIS_WORDS(0, 7));
ISIS_GOLDEN_CASE(EISISSPBNodeISIDRange, "EISISSPBNodeISIDRange::SerializeIn", Range(1, 6), ISIS_WORDS(0, 7));
ISIS_GOLDEN_CASE(EISISSPBBaseVIDRange, "EISISSPBBaseVIDRange::SerializeIn", Range(1, 6), ISIS_WORDS(0, 7));
ISIS_GOLDEN_CASE(EISISSPBTopologyRanges, "EISISSPBTopologyRanges::SerializeIn", Range(1, 4), ISIS_WORDS(0, 5));
ISIS_GOLDEN_CASE(EISISSPBMNodeBaseVIDRange, "EISISSPBMNodeBaseVIDRange::SerializeIn", Range(1, 5),
                 ISIS_WORDS(0, 6));
ISIS_GOLDEN_CASE(EISISSPBMNodeTopologyRange, "EISISSPBMNodeTopologyRange::SerializeIn", Range(1, 3),
                 ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISSPBGridOutsideLinks, "EISISSPBGridOutsideLinks::SerializeIn", Range(1, 4), ISIS_WORDS(0, 5));
ISIS_GOLDEN_CASE(EISISSPBMNetworkRange, "EISISSPBMNetworkRange::SerializeIn", Range(1, 5), ISIS_WORDS(0, 6));
ISIS_GOLDEN_CASE(EISISSPBMNodeISIDRange, "EISISSPBMNodeISIDRange::SerializeIn", Range(1, 5), ISIS_WORDS(0, 6));
ISIS_GOLDEN_CASE(EISISSPBNodeBaseVIDRange, "EISISSPBNodeBaseVIDRange::SerializeIn", Range(1, 4), ISIS_WORDS(0, 5));
ISIS_GOLDEN_CASE(EISISSPBNodeTopologyRange, "EISISSPBNodeTopologyRange::SerializeIn", Range(1, 2), ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISL2NodeInterestedVLANRange, "EISISL2NetworkTopologyDataInterestedVLANRanges::SerializeIn",
                 Range(1, 2), ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISL2NodeTopologyRange, "EISISL2NetworkTopologyDataL2TopologyRanges::SerializeIn", Range(1, 3),
                 ISIS_WORDS(0, 4));
ISIS_GOLDEN_CASE(EISISL2NodeMulticastMacRange, "EISISL2NodeMulticastMacRange::SerializeIn",
                 Range(1, 2), ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISL2NodeUnicastMacRange, "EISISL2NodeUnicastMacRange::SerializeIn", Range(1, 2),
                 ISIS_WORDS(0, 3));
ISIS_GOLDEN_CASE(EISISL2NodeMulticastIPGroupRange, "EISISL2NodeMulticastIPGroupRange::SerializeIn",
                 Range(1, 2), ISIS_WORDS(0, 3));
// Here 0 is the accepted version, unlike in most of the table, and the kind in front of it is not
// counted among the words.
ISIS_GOLDEN_DATA_CASE(EISISNetworkTopologyData, "EISISNetworkTopologyData::SerializeIn", ISIS_WORDS(0),
                      ISIS_WORDS(1));
// The error names EISISNetworkTopologyData, as it does for the SPB and L3 data below, so the text
// does not tell which of the four classes was being read.
ISIS_GOLDEN_DATA_CASE(EISISL2NetworkTopologyData, "EISISNetworkTopologyData::SerializeIn", ISIS_WORDS(0),
                      ISIS_WORDS(1));
ISIS_GOLDEN_DATA_CASE(EISISSPBNetworkTopologyData, "EISISNetworkTopologyData::SerializeIn", ISIS_WORDS(0),
                      ISIS_WORDS(1));
ISIS_GOLDEN_DATA_CASE(EISISL3NetworkTopologyData, "EISISNetworkTopologyData::SerializeIn", ISIS_WORDS(0),
                      ISIS_WORDS(1));
ISIS_GOLDEN_CASE(EIsisNetworkTopologyNodeRoutes, "EIsisNetworkTopologyNodeRoutes::SerializeIn", ISIS_WORDS(1),
                 ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISNetworkTopologyNodeData, "EISISNetworkTopologyNodeData::SerializeIn", ISIS_WORDS(1),
                      ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISTRILLNetworkTopologyNodeData, "EISISNetworkTopologyNodeData::SerializeIn", ISIS_WORDS(1),
                      ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISSPBNetworkTopologyNodeData, "EISISNetworkTopologyNodeData::SerializeIn", ISIS_WORDS(1),
                      ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISL3NetworkTopologyNodeData, "EISISNetworkTopologyNodeData::SerializeIn", ISIS_WORDS(1),
                      ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISNetworkTopologyLinkNodeData, "EISISNetworkTopologyLinkNodeData::SerializeIn",
                      ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_DATA_CASE(EISISL3NetworkTopologyLinkNodeData, "EISISNetworkTopologyLinkNodeData::SerializeIn",
                      ISIS_WORDS(1), ISIS_WORDS(0, 2));
ISIS_GOLDEN_CASE(EISISNetworkTopologyLinkNode, "EISISNetworkTopologyLinkNode::SerializeIn", Range(1, 2),
                 ISIS_WORDS(0, 3));
// The router link reports a refused word under the name EISISNetworkTopologyLinkNode, with the
// same versions as that class.
ISIS_GOLDEN_CASE(EISISNetworkTopologyRtrLink, "EISISNetworkTopologyLinkNode::SerializeIn", Range(1, 2),
                 ISIS_WORDS(0, 3));
// Sixteen versions counted from 0, so there is no refused word below them. 0x80000000 would be
// negative as a signed number and would pass a signed comparison against 15.
ISIS_GOLDEN_CASE(EISISNetworkTopologyNode, "EISISNetworkTopologyNode::SerializeIn", Range(0, 15),
                 ISIS_WORDS(16, 0x80000000u));
ISIS_GOLDEN_CASE(EISISNetworkTopology, "EISISNetworkTopology::SerializeIn", Range(1, 2), ISIS_WORDS(0, 3));
// A numbered version and two framework words, with the neighbours of both runs refused.
ISIS_GOLDEN_CASE(EISISLevelXInfo, "EISISLevelXInfo::SerializeIn", Join(ISIS_WORDS(1), Tagged(0x1101002)),
                 ISIS_WORDS(0, 2, 0x1101003));
// Two separate runs: versions 1 to 18 and two framework words, 20 in total. The refused words sit
// at the edges of both.
ISIS_GOLDEN_CASE(EISISInterface, "EISISInterface::SerializeIn", Join(Range(1, 18), Tagged(0x1101002)),
                 ISIS_WORDS(0, 19, 0x1101003));
// Sixteen framework words, 0x1101001 to 0x1101010, and no numbered version.
ISIS_GOLDEN_CASE(EISISRouteRange, "EISISRouteRange::SerializeIn", Tagged(0x1101010), ISIS_WORDS(1, 0x1101011));
// 53 numbered versions and two framework words make 55 accepted words, the longest list in the
// table.
ISIS_GOLDEN_CASE(EISISRouter, "EISISRouter::SerializeIn", Join(Range(1, 53), Tagged(0x1101002)),
                 ISIS_WORDS(0, 54, 0x1101003));
// The last digit is hexadecimal: 0x110100C is the twelfth word.
ISIS_GOLDEN_CASE(EISISServer, "EISISServer::SerializeIn", Tagged(0x110100C), ISIS_WORDS(1, 0x110100D));

#undef ISIS_WORDS
#undef ISIS_GOLDEN_DATA_CASE
#undef ISIS_GOLDEN_CASE

// Asks whether the member exists and not what it holds, so a kKindFirst set to false would still
// count. An entry without a kind must leave the member out.
template <typename T>
concept KindFirst = requires { Case<T>::kKindFirst; };

// What a class reads from an archive: the kind of a data object is its
// holder's to read.
template <typename T>
void ReadArchive(T& object, EmProto_EArchive& ar)
{
    // Steps over the kind so that SerializeIn starts at the version word. Without it the kind
    // would be taken for the version. The value is dropped because the type of the object is
    // already known here.
    if constexpr (KindFirst<T>) ar.GetSigned();
    object.SerializeIn(ar);
}

// Copies by size and not up to a terminator, so zero bytes in the archive survive. For a data
// object the result begins with the kind, which ReadBack takes off again.
template <typename T>
std::string Archived(const T& object)
{
    EmProto_EArchive ar = lstest::Writer();
    object.SerializeOut(ar);
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// Reads into the object it is given and does not check for bytes left over; a caller that needs
// this has to look at its own reader.
template <typename T>
void ReadBack(T& object, const std::string& bytes)
{
    EmProto_EArchive ar = lstest::Reader(bytes);
    ReadArchive(object, ar);
}

// The edit of one object: the classes edited as selections take a selection
// of one; the root takes a field command that names it.
template <typename T>
bool EditOne(T& object, const Path& path, EmProto_EArchive& ar)
{
    // These classes apply an edit to a list of objects through a static function, so the object
    // goes in as a list of one. The branches are chosen at compile time, so a class need not have
    // the calls of the others.
    if constexpr (std::is_same_v<T, EISISInterface>) {
        return EISISInterface::ProcessEdit({&object}, path, ar);
    } else if constexpr (std::is_same_v<T, EISISRouteRange>) {
        return EISISRouteRange::ApplyFieldEdit({&object}, path, ar);
    } else if constexpr (std::is_same_v<T, EISISRouter>) {
        return EISISRouter::ApplyFieldEdit({&object}, path, ar);
    } else if constexpr (std::is_same_v<T, EISISServer>) {
        // The root takes the value inside a command and not from the reader, so the bytes are
        // copied out of the reader first.
        const std::string value(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
        EmProto_eHal::ConfigEventLS event;
        const bool taken = object.ApplyConfigEvent(lstest::Command(7, {}, {0}, value, path), &event, nullptr);
        // The value went with the command and the reader itself was not advanced. Emptying it
        // keeps EditResult from reporting the whole value as unread.
        ar.SetBuffer(0, "", false);
        return taken;
    } else {
        return object.ProcessEdit(path.begin(), path.end(), ar);
    }
}

// Tells for which classes EditOne can be used. The first four are named because they are not
// edited through a member taking two iterators, and the two node routes classes are ruled out by
// name, whether or not such a call would compile for them.
template <typename T>
concept Edited = std::is_same_v<T, EISISInterface> || std::is_same_v<T, EISISRouteRange> ||
                 std::is_same_v<T, EISISRouter> || std::is_same_v<T, EISISServer> ||
                 (!std::is_same_v<T, EIsisGridNodeRoutes> &&
                  !std::is_same_v<T, EIsisNetworkTopologyNodeRoutes> &&
                  requires(T& t, Path& p, EmProto_EArchive& ar) { t.ProcessEdit(p.cbegin(), p.cend(), ar); });

// One edit of the object read from `fieldsBytes`, as the .edits file keeps
// it: whether it was taken, what it left unread, and how the object's
// archive changed (the length of what stayed in front and behind, and the
// bytes between), or the error it raised.
template <typename T>
std::string EditResult(const std::string& fieldsBytes, const Path& path, const std::string& value)
{
    // A new object per edit, read from the same bytes, so that a result does not depend on the
    // edits before it.
    T object;
    ReadBack(object, fieldsBytes);
    EmProto_EArchive ar = lstest::Reader(value);
    std::string out;
    // Keeps what the edit prints out of the test log. Only one capture can be open at a time, so
    // both catches below fall through to the call that ends it.
    testing::internal::CaptureStdout();
    try {
        const bool taken = EditOne(object, path, ar);
        const std::string after = Archived(object);
        // Changing "10 20 30 " to "10 25 30 " leaves 4 bytes in front and 4 behind, with "5"
        // between. A taken edit that read its whole value then gives "1 0 4 4 1:5".
        size_t front = 0;
        while (front < after.size() && front < fieldsBytes.size() && after[front] == fieldsBytes[front]) ++front;
        // The bytes behind may not overlap those in front. From "1 1 " to "1 1 1 " the front takes
        // 4, so the back must stay 0 and the new part is "1 "; counting 4 again would make 6 - 4 -
        // 4 wrap around.
        size_t back = 0;
        while (back + front < after.size() && back + front < fieldsBytes.size() &&
               after[after.size() - 1 - back] == fieldsBytes[fieldsBytes.size() - 1 - back]) {
            ++back;
        }
        // Holds the new bytes only. When the edit merely removed something this is empty, and an
        // edit without effect gives the whole length in front, 0 behind and "0:".
        const std::string between = after.substr(front, after.size() - front - back);
        out = std::to_string(taken) + " " + std::to_string(ar.Remaining()) + " " + std::to_string(front) + " " +
              std::to_string(back) + " " + std::to_string(between.size()) + ":" + between;
    } catch (const EmProto_ESerializeError& e) {
        // An edit that throws is recorded by its error alone; changes it made to the object before
        // that do not appear.
        out = "serialize error " + std::string(e.Function()) + " | " + e.Error();
    } catch (const std::runtime_error& e) {
        out = std::string("runtime error ") + e.what();
    }
    testing::internal::GetCapturedStdout();
    return out;
}

// The .edits file: per edit a line "edit ID.ID... N:" followed by the N
// value bytes and a newline, then a line "M:" followed by the M bytes of
// its result and a newline.
struct EditRecord {
    // Field numbers from the outermost to the innermost, written with dots between them.
    Path path;
    // Archive text handed to the edit, byte for byte.
    std::string value;
    // The text EditResult gives for this edit, either the comparison or the error.
    std::string result;
};

// The length goes first, so the bytes may contain colons, spaces and newlines: "40 " becomes "3:40
// " and a newline. That newline is not counted and serves the human reader.
inline std::string Counted(const std::string& bytes)
{
    return std::to_string(bytes.size()) + ":" + bytes + "\n";
}

// Path 3, 1 with value "40 " and result "1 0" gives "edit 3.1 3:40 ", a newline, "3:1 0" and a
// newline. ParseEdits relies on this form, so the two have to change together.
inline std::string FormatEdit(const EditRecord& r)
{
    std::string ids;
    for (uint32_t id : r.path) ids += (ids.empty() ? "" : ".") + std::to_string(id);
    return "edit " + ids + " " + Counted(r.value) + Counted(r.result);
}

// The reverse of FormatEdit. It expects text in exactly that form; a length or field number
// without digits makes std::stoul throw. Empty text, as Golden returns for a missing file, gives
// no records.
inline std::vector<EditRecord> ParseEdits(const std::string& text)
{
    std::vector<EditRecord> records;
    size_t at = 0;
    // Reads one counted text at the current position and moves on behind it, so the value and the
    // result are read by two calls in this order.
    auto counted = [&](std::string& into) {
        const size_t colon = text.find(':', at);
        const size_t length = std::stoul(text.substr(at, colon - at));
        into = text.substr(colon + 1, length);
        // Skips the colon, the bytes and the newline. With "3:40 " starting at 9 the colon is at
        // 10, and the next text starts at 10 + 1 + 3 + 1 = 15.
        at = colon + 1 + length + 1;
    };
    while (at < text.size()) {
        EditRecord r;
        // The 5 is the length of "edit " with its space, so the search finds the space that ends
        // the field numbers.
        const size_t space = text.find(' ', at + 5);
        size_t from = at + 5;
        while (from < space) {
            // The last number has no dot after it. The search then finds a dot further on in the
            // file or none, and the smaller of the two positions is the space.
            const size_t dot = std::min(text.find('.', from), space);
            r.path.push_back(static_cast<uint32_t>(std::stoul(text.substr(from, dot - from))));
            // After the last number this is one past the space, which ends the loop.
            from = dot + 1;
        }
        at = space + 1;
        counted(r.value);
        counted(r.result);
        records.push_back(std::move(r));
    }
    return records;
}

using GoldenClasses =
    testing::Types<EISISUnicastMacRange, EISISMulticastMacRange, EISISGroupRange, EISISAreaAddressList,
                   EISISTRILLRBChConfig, EISISTRILLOAMPing, EISISUserLSP, EISISBierSubDomain, EISISCustomTLVsBase,
                   EISISRouterCustomTLVs, EISISRouterFlexAlgo, EISISInterfaceFlexAlgoApps, EISISSRMappingServer,
                   EISISSRv6AdjSID, EISISSRv6EndSID, EISISSRv6LocatorEntry, EISISL2InterestedVLANRangesBase,
                   EISISL2InterestedVLANRanges, EISISL2InterestedVLANRangesPerNetworkRange, EISISNicknameList,
                   EISISL2TopologyRanges, EISISL2TopologyRangesPerNetworkRange, EISISL2GridOutsideLinks,
                   EISISL2GridUnicastMACRange, EISISL2GridMulticastMACRange, EISISL2GridMulticastIPGroupRange,
                   EISISL2Grid, EIsisGridNodeRoutes, EIsisGridTEPath, EIsisGridOutsideLink, EIsisGrid,
                   EISISSPBISidRanges, EISISSPBNodeISIDRange, EISISSPBBaseVIDRange, EISISSPBTopologyRanges,
                   EISISSPBMNodeBaseVIDRange, EISISSPBMNodeTopologyRange, EISISSPBGridOutsideLinks,
                   EISISSPBMNetworkRange, EISISSPBMNodeISIDRange, EISISSPBNodeBaseVIDRange,
                   EISISSPBNodeTopologyRange, EISISL2NodeInterestedVLANRange, EISISL2NodeTopologyRange,
                   EISISL2NodeMulticastMacRange, EISISL2NodeUnicastMacRange, EISISL2NodeMulticastIPGroupRange,
                   EISISNetworkTopologyData, EISISL2NetworkTopologyData, EISISSPBNetworkTopologyData,
                   EISISL3NetworkTopologyData, EIsisNetworkTopologyNodeRoutes, EISISNetworkTopologyNodeData,
                   EISISTRILLNetworkTopologyNodeData, EISISSPBNetworkTopologyNodeData,
                   EISISL3NetworkTopologyNodeData, EISISNetworkTopologyLinkNodeData,
                   EISISL3NetworkTopologyLinkNodeData, EISISNetworkTopologyLinkNode, EISISNetworkTopologyRtrLink,
                   EISISNetworkTopologyNode, EISISNetworkTopology, EISISLevelXInfo, EISISInterface,
                   EISISRouteRange, EISISRouter, EISISServer>;

}  // namespace isisgolden
