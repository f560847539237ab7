// Feeds arbitrary bytes to the archive readers of the RSVP-TE configuration
// (the root with its whole tree, neighbour pairs, tail and head ranges,
// leaf ranges, source-to-leaf entries, traffic end points, ERO and RRO
// items, custom TLVs, PLR pairs, label tables), to the field edits of the
// tree's classes and to the hop text of source-to-leaf entries, and as
// configuration commands to a tree that holds an object of every kind. No
// input may crash, hang, or read past the archive's data. The archive sits in
// a buffer whose spare capacity after the data is filled with plausible
// tokens and, under the address sanitizer, poisoned.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::TailedReader;

// The input after its first byte as the value of the edit that byte names,
// on two objects of the class.
template <typename T>
void EditTwo(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    TailedReader reader(data + 1, size - 1);
    try {
        T a;
        T b;
        T::ProcessEdit(std::vector<T*>{&a, &b}, {data[0] % 64u}, reader.Archive());
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << a;
    } catch (const EmProto_ESerializeError&) {
    }
}

void BuildRsvpTree(ERSVPServer& root)
{
    root.AddNeighborPair(ERSVPConfigNeighborPair());
    root.AddNeighborPair(ERSVPConfigNeighborPair());
    ERSVPConfigNeighborPair* pair = root.GetNeighborPairs().GetByID(1);
    pair->AddTailRange(ERSVPConfigDestinationRange());
    ERSVPConfigDestinationRange* tail = pair->GetTailRange(1);
    tail->AddSenderRange(ERSVPConfigSenderRange());
    ERSVPConfigLists::AddCopy(tail->GetLeafRanges(), ERSVPConfigTunnelLeafRange());
    ERSVPConfigLists::AddCopy(tail->GetSenderRange(1)->GetSourceToLeafs(), ERSVPConfigSourceToLeaf());
}

// IDs that reach the tree's objects and the kind codes of its lists.
uint32_t RsvpPathId(uint8_t byte)
{
    static const uint32_t kIds[] = {1, 2, 1, 37, 38, 53, 54, 1, 3, 0, 99};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

// Up to four commands on a built tree, then the tree archived and read back.
void ApplyCommands(const uint8_t* data, size_t size)
{
    ERSVPServer root;
    BuildRsvpTree(root);
    size_t at = 0;
    const fuzz_support::CommandShape shape{7, 0, &RsvpPathId, 1, 64};
    ESingleCommand command;
    for (int n = 0; n < 4 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        ERSVPServer::Event event;
        EmProto_EMultiComponentId created;
        try {
            root.ApplyCommand(command, event, &created);
        } catch (const EmProto_ESerializeError&) {
        }
    }
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(out);
    ERSVPServer copy;
    out.SetMode(EmProto_EArchive::kModeLoading);
    copy.SerializeIn(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const size_t left = size - 1;
    switch (data[0] % 20) {
    case 0: ReadTailed<ERSVPServer>(rest, left); break;
    case 1: ReadTailed<ERSVPConfigNeighborPair>(rest, left); break;
    case 2: ReadTailed<ERSVPConfigDestinationRange>(rest, left); break;
    case 3: ReadTailed<ERSVPConfigSenderRange>(rest, left); break;
    case 4: ReadTailed<ERSVPConfigTunnelLeafRange>(rest, left); break;
    case 5: ReadTailed<ERSVPConfigSourceToLeaf>(rest, left); break;
    case 6: ReadTailed<ERSVPConfigHeadTrafficEndPoint>(rest, left); break;
    case 7: ReadTailed<ERSVPConfigTailTrafficEndPoint>(rest, left); break;
    case 8: ReadTailed<ERSVPConfigEROItem>(rest, left); break;
    case 9: ReadTailed<ERSVPConfigRROItem>(rest, left); break;
    case 10: ReadTailed<ERSVP::ConfigCustomTLV>(rest, left); break;
    case 11: ReadTailed<ERSVPConfigPLRNodeIDPair>(rest, left); break;
    case 12: ReadTailed<ERSVP::ConfigLabelTable>(rest, left); break;
    case 13: EditTwo<ERSVPConfigNeighborPair>(rest, left); break;
    case 14: EditTwo<ERSVPConfigDestinationRange>(rest, left); break;
    case 15: EditTwo<ERSVPConfigSenderRange>(rest, left); break;
    case 16: EditTwo<ERSVPConfigSourceToLeaf>(rest, left); break;
    case 17: EditTwo<ERSVPConfigHeadTrafficEndPoint>(rest, left); break;
    case 18: {
        ERSVPConfigSourceToLeaf entry;
        entry.SetSubObjectsFromText(std::string(reinterpret_cast<const char*>(rest), left));
        ERSVPConfigSourceToLeaf back;
        back.SetSubObjectsFromText(entry.GetSubObjectsText());
        break;
    }
    default: ApplyCommands(rest, left); break;
    }
    return 0;
}
