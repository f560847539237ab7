// The kind words of the simulated topologies' data objects: one table per
// family, from the archived word to the class that reads the rest. A word
// without a row is refused as the serialise error of the holder's reader,
// since there is no object to read it into.
#include <memory>

#include "eArchive.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISSPBNetworkTopology.h"

std::shared_ptr<EISISNetworkTopologyData> EISISNetworkTopologyData::Create(int32_t kind)
{
    switch (kind) {
    case kKindPlain: return std::make_shared<EISISNetworkTopologyData>();
    case kKindL2: return std::make_shared<EISISL2NetworkTopologyData>();
    case kKindSpb: return std::make_shared<EISISSPBNetworkTopologyData>();
    case kKindL3: return std::make_shared<EISISL3NetworkTopologyData>();
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopology::SerializeIn");
    }
}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISNetworkTopologyNodeData::Create(int32_t kind)
{
    switch (kind) {
    case kKindPlain: return std::make_shared<EISISNetworkTopologyNodeData>();
    case kKindSpb: return std::make_shared<EISISSPBNetworkTopologyNodeData>();
    case kKindTrill: return std::make_shared<EISISTRILLNetworkTopologyNodeData>();
    case kKindL3: return std::make_shared<EISISL3NetworkTopologyNodeData>();
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyNode::SerializeIn");
    }
}

std::shared_ptr<EISISNetworkTopologyLinkNodeData> EISISNetworkTopologyLinkNodeData::Create(int32_t kind)
{
    switch (kind) {
    case kKindPlain: return std::make_shared<EISISNetworkTopologyLinkNodeData>();
    case kKindL3: return std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyLinkNode::SerializeIn");
    }
}
