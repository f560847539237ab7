// Feeds arbitrary bytes to the archive readers of the simulated IS-IS
// topologies (topologies with their data kinds, nodes with every archive
// version, links and router links) and to their field edits: no input may
// crash, hang or read past the archive's data. The archive sits in a buffer
// whose spare capacity after the data is filled with plausible tokens and,
// under the address sanitizer, poisoned.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::TailedReader;

// A topology read from the input, renumbered and written again.
void ReadAndRenumber(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    try {
        EISISNetworkTopology topology;
        reader.Archive() >> topology;
        topology.RenumberSystemIds();
        EISISNetworkTopology copy(topology);
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << copy;
    } catch (const EmProto_ESerializeError&) {
    }
}

// The input after its first byte as the value of the edit that byte names,
// given to a layer-3 topology with two linked nodes, to a node's layer-3
// data and to a link.
void Edit(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    EISISNetworkTopology topology(std::make_shared<EISISL3NetworkTopologyData>());
    EISISNetworkTopologyNode node;
    node.SetData(std::make_shared<EISISL3NetworkTopologyNodeData>());
    node.AddLink(EISISNetworkTopologyLinkNode());
    topology.AddNode(node);
    topology.AddNode(node);
    const EmProto_eHal::FieldPath path{data[0] % 20u};
    TailedReader reader(data + 1, size - 1);
    try {
        switch (data[0] / 20u % 3u) {
        case 0: topology.ProcessEdit(path.begin(), path.end(), reader.Archive()); break;
        case 1: node.GetData()->ProcessEdit(path.begin(), path.end(), reader.Archive()); break;
        default: node.GetLinks().GetByID(1)->ProcessEdit(path.begin(), path.end(), reader.Archive()); break;
        }
    } catch (const EmProto_ESerializeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadAndRenumber(data, size);
    ReadTailed<EISISNetworkTopologyNode>(data, size);
    ReadTailed<EISISNetworkTopologyLinkNode>(data, size);
    ReadTailed<EISISNetworkTopologyRtrLink>(data, size);
    ReadTailed<EIsisNetworkTopologyNodeRoutes>(data, size);
    Edit(data, size);
    return 0;
}
