/*
 * Models the simulated network behind an IS-IS router: a topology holds nodes, router links and a
 * data object with its start ID and step. The topology passes its router and its ID on to the data
 * object, which builds its own component path from them. Links name their neighbour by system ID
 * and not by pointer, so renumbering the nodes has to rewrite the links in the same pass. Paths
 * nest from router to topology to node to link, and the static tests tell them apart by length and
 * list words. Row tables describe the archive and the edits of each class.
 */
#include "eISISNetworkTopology.h"

#include <map>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

// ---- topology data ----

EISISNetworkTopologyData::EISISNetworkTopologyData() : m_kind(kKindPlain) {}

std::shared_ptr<EISISNetworkTopologyData> EISISNetworkTopologyData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyData>(new EISISNetworkTopologyData(*this));
}

void EISISNetworkTopologyData::SetSystemIdIncrement(const EIsisRouterId& step)
{
    // A zero step would give every node the same system ID when the topology renumbers, and links
    // could no longer tell the nodes apart. It is therefore replaced by the step (0, 1).
    m_systemIdIncrement = step.ToNumber() == 0 ? EIsisRouterId(0, 1) : step;
}

// The kind word stays the class's own: it decides how the object is
// archived and read back. The start, the step and the host name are
// archived by the derived kinds around their own members.
const EmProto_eHal::ConfigFields<EISISNetworkTopologyData>& EISISNetworkTopologyData::Fields()
{
    using R = EISISNetworkTopologyData;
    using F = EmProto_eHal::ConfigRows<R>;
    // The one version word is 0, which the rows cannot number: a hook
    // writes and checks it.
    static constexpr EmProto_eHal::ConfigClass kClass{.versioned = false};
    // The step's row names its setter, so a zero step sent as an edit is replaced in the same way
    // as one set by a call.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook(
             "version",
             [](R&, EmProto_EArchive& ar) {
                 if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyData::SerializeIn");
             },
             [](const R&, EmProto_EArchive& ar) { ar.PutSigned(kVersion); })
            .Archived(1),
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_topologyId>("topologyId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(kFieldEnabled),
        F::Member<&R::m_startSystemId>("startSystemId").Edit(kFieldStartSystemId),
        F::Member<&R::m_systemIdIncrement>("systemIdIncrement")
            .Setter<&R::SetSystemIdIncrement>()
            .Edit(kFieldSystemIdIncrement),
        F::Member<&R::m_hostNameEnabled>("hostNameEnabled").Edit(kFieldHostNameEnabled),
        F::Member<&R::m_hostName>("hostName").Setter<&R::SetHostName>().Edit(kFieldHostName),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISNetworkTopologyData::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    // Router and topology ID are those the holding topology passed in through SetRouter and
    // SetTopologyId. Without a router the path has two words, and none of the shape tests below
    // accepts it.
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kTopologyList);
    path.Append(m_topologyId);
}

namespace {

// Position 3 of every topology path holds the router's list word 44; the
// other marks are (position, list word) pairs.
constexpr unsigned kTopologyListPosition = 3;

bool IsTopologyShape(const EmProto_EComponentId& path, unsigned length,
                     std::initializer_list<std::pair<unsigned, uint32_t>> marks)
{
    // The exact length goes first, so the positions read below exist. It also keeps a node's path
    // from passing for that of its topology, whose five words it begins with.
    if (path.GetLength() != length) return false;
    if (path.GetId(kTopologyListPosition) != EISISNetworkTopologyData::kTopologyList) return false;
    // The topology's own path has no marks, so for it the length and the word at position 3 decide
    // alone.
    for (const auto& [position, word] : marks) {
        if (path.GetId(static_cast<int>(position)) != word) return false;
    }
    return true;
}

}  // namespace

bool EISISNetworkTopologyData::IsTopologyComponentId(const EmProto_EComponentId& path)
{
    return IsTopologyShape(path, 5, {});
}

bool EISISNetworkTopologyData::IsNodeComponentId(const EmProto_EComponentId& path)
{
    // Seven words: three for the router, the topology list and its ID at 3 and 4, the node list
    // and its ID at 5 and 6.
    return IsTopologyShape(path, 7, {{5, kNodeList}});
}

bool EISISNetworkTopologyData::IsLinkComponentId(const EmProto_EComponentId& path)
{
    // A router link's path is as long as a node's, so only the list word at position 5 separates
    // the two.
    return IsTopologyShape(path, 7, {{5, kRouterLinkList}});
}

bool EISISNetworkTopologyData::IsNodeLinkComponentId(const EmProto_EComponentId& path)
{
    // A link below a node adds two words to the node's path, the link list at 7 and the link's ID
    // at 8, so both list words are checked.
    return IsTopologyShape(path, 9, {{5, kNodeList}, {7, kNodeLinkList}});
}

uint32_t EISISNetworkTopologyData::GetTopologyIdFromComponentId(const EmProto_EComponentId& path)
{
    // Only a path that ends at the topology counts. The path of a node inside it gives 0 and not
    // the ID at position 4, and 0 is also what a topology with ID 0 gives.
    return IsTopologyComponentId(path) ? path.GetLastId() : 0;
}

uint32_t EISISNetworkTopologyData::GetNodeIdFromComponentId(const EmProto_EComponentId& path)
{
    return IsNodeComponentId(path) ? path.GetLastId() : 0;
}

uint32_t EISISNetworkTopologyData::GetLinkIdFromComponentId(const EmProto_EComponentId& path)
{
    return IsLinkComponentId(path) ? path.GetLastId() : 0;
}

uint32_t EISISNetworkTopologyData::GetNodeRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    // The value is the last word of a node link's path, which is the ID of the link below its
    // node.
    return IsNodeLinkComponentId(path) ? path.GetLastId() : 0;
}

// ---- node data ----

EISISNetworkTopologyNodeData::EISISNetworkTopologyNodeData() : m_kind(kKindPlain) {}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISNetworkTopologyNodeData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyNodeData>(new EISISNetworkTopologyNodeData(*this));
}

const EmProto_eHal::ConfigFields<EISISNetworkTopologyNodeData>& EISISNetworkTopologyNodeData::Fields()
{
    using R = EISISNetworkTopologyNodeData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISNetworkTopologyNodeData::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_node>("node").Kept(),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(kFieldEnabled),
        F::Member<&R::m_systemId>("systemId").Archived(1).Edit(kFieldSystemId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISNetworkTopologyNodeData::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    // The data object adds no word of its own and answers to its node's path; without a node the
    // path stays empty.
    if (m_node != nullptr) m_node->GetComponentId(path);
}

// ---- link data ----

std::shared_ptr<EISISNetworkTopologyLinkNodeData> EISISNetworkTopologyLinkNodeData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyLinkNodeData>(new EISISNetworkTopologyLinkNodeData(*this));
}

void EISISNetworkTopologyLinkNodeData::SerializeIn(EmProto_EArchive& ar)
{
    // The version word is all that plain link data has in the archive. Another value is an error,
    // since nothing tells how much would have to be skipped.
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyLinkNodeData::SerializeIn");
}

// ---- links ----

EISISNetworkTopologyLinkNode::EISISNetworkTopologyLinkNode()
    : m_data(std::make_shared<EISISNetworkTopologyLinkNodeData>())
{
}

void EISISNetworkTopologyLinkNode::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    // Without a node the path shrinks to the link list and the link's ID, which
    // IsNodeLinkComponentId does not accept.
    if (m_node != nullptr) m_node->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kNodeLinkList);
    path.Append(m_id);
}

void EISISNetworkTopologyLinkNode::SetMetric(uint32_t metric)
{
    // The result lies between 1 and kMaxMetric: 0 becomes 1 and a larger value becomes the
    // maximum.
    m_metric = metric == 0 ? 1 : std::min(metric, kMaxMetric);
}

// Version 2 put the data in front; a version-1 link keeps the data it has.
const EmProto_eHal::ConfigFields<EISISNetworkTopologyLinkNode>& EISISNetworkTopologyLinkNode::Fields()
{
    using R = EISISNetworkTopologyLinkNode;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISNetworkTopologyLinkNode::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_node>("node").Kept(),
        F::Member<&R::m_data>("data").Archived(2),
        F::Member<&R::m_id>("id").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).EditZero(),
        F::Member<&R::m_neighborSystemId>("neighborSystemId").Archived(1).Edit(kFieldNeighborSystemId),
        // The metric is taken as archived: the clamp belongs to edits,
        // whose value is signed on the wire (a negative one is a huge
        // unsigned one and clamps to the largest metric).
        F::Member<&R::m_metric>("metric").Setter<&R::SetMetric>().EditAs<int>().Archived(1).Edit(kFieldMetric),
        F::Member<&R::m_linkAttribute>("linkAttribute").Archived(1).Edit(kFieldLinkAttribute),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISNetworkTopologyRtrLink::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    // A router link hangs directly below the topology, so its path has seven words where a node's
    // link has nine.
    if (m_topology != nullptr) m_topology->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kRouterLinkList);
    path.Append(GetID());
}

// ---- topologies ----

EISISNetworkTopology::EISISNetworkTopology() : EISISNetworkTopology(nullptr) {}

EISISNetworkTopology::EISISNetworkTopology(std::shared_ptr<EISISNetworkTopologyData> data)
    : m_nodes(this), m_routerLinks(this), m_data(data ? std::move(data) : std::make_shared<EISISNetworkTopologyData>())
{
    // A null argument was replaced by plain data above, so the calls on m_data here and in the
    // other methods need no null check.
    m_data->SetRouter(m_router);
}

bool EISISNetworkTopology::SetID(uint32_t id)
{
    m_id = id;
    // The data object keeps its own copy of the ID for its path, so both must change together.
    m_data->SetTopologyId(id);
    return true;
}

void EISISNetworkTopology::SetParent(const EISISRouter* router)
{
    m_router = router;
    m_data->SetRouter(router);
}

void EISISNetworkTopology::SetData(std::shared_ptr<EISISNetworkTopologyData> data)
{
    // A null pointer is ignored, which keeps the rule that a topology has a data object.
    if (!data) return;
    m_data.Set(std::move(data));
    // The new object may still carry the router and ID of another holder. Both are overwritten
    // after the exchange, because before it m_data still refers to the old object.
    m_data->SetRouter(m_router);
    m_data->SetTopologyId(m_id);
}

uint32_t EISISNetworkTopology::AddNode(const EISISNetworkTopologyNode& node)
{
    // AddCopy stores a copy and tells where it is; GetIDAt turns that into the ID the caller
    // needs. Later changes to the node passed in do not reach the topology.
    return m_nodes.GetIDAt(m_nodes.AddCopy(node));
}

uint32_t EISISNetworkTopology::AddRouterLink(const EISISNetworkTopologyRtrLink& link)
{
    return m_routerLinks.GetIDAt(m_routerLinks.AddCopy(link));
}

const EISISNetworkTopologyNode* EISISNetworkTopology::FindNodeBySystemId(const EIsisRouterId& id) const
{
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        const EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        // If several nodes share a system ID, the first in list order is found.
        if (node != nullptr && node->GetData()->GetSystemId() == id) return node;
    }
    return nullptr;
}

void EISISNetworkTopology::GetEnabledNodes(std::list<const EISISNetworkTopologyNode*>& nodes) const
{
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        const EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        // Nodes are appended and the caller's list is not cleared, unlike in GetRouterLinkNodes
        // below.
        if (node != nullptr && node->GetData()->IsEnabled()) nodes.push_back(node);
    }
}

void EISISNetworkTopology::GetRouterLinkNodes(std::vector<const EISISNetworkTopologyNode*>& nodes) const
{
    nodes.clear();
    for (auto it = m_routerLinks.Begin(); it != m_routerLinks.End(); ++it) {
        const EISISNetworkTopologyRtrLink* link = m_routerLinks.GetItem(it);
        if (link == nullptr) continue;
        // The result follows the order of the links. A neighbour that no node matches is left out,
        // and a node named by two links appears twice. The enabled flags of links and nodes are
        // not looked at.
        if (const EISISNetworkTopologyNode* node = FindNodeBySystemId(link->GetNeighborSystemId())) {
            nodes.push_back(node);
        }
    }
}

void EISISNetworkTopology::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_id);
}

bool EISISNetworkTopology::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    // The data object has to take the new value first, because RenumberSystemIds reads the start
    // and the step from it.
    if (!m_data->ProcessEdit(first, last, ar)) return false;
    if (*first == EISISNetworkTopologyData::kFieldStartSystemId ||
        *first == EISISNetworkTopologyData::kFieldSystemIdIncrement) {
        // This runs even if the value sent equals the old one, so system IDs set on single nodes
        // are replaced by the regular sequence.
        RenumberSystemIds();
    }
    return true;
}

void EISISNetworkTopology::RenumberSystemIds()
{
    // Links are filed under the IDs they name before anything changes, so a
    // node taking another node's old ID does not capture that node's links.
    std::map<EIsisRouterId, std::vector<EISISNetworkTopologyLinkNode*>> byNeighbor;
    // Router links and node links go into the same map, since both name a node by its system ID.
    for (auto it = m_routerLinks.Begin(); it != m_routerLinks.End(); ++it) {
        if (EISISNetworkTopologyRtrLink* link = m_routerLinks.GetItem(it)) {
            byNeighbor[link->GetNeighborSystemId()].push_back(link);
        }
    }
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        if (node == nullptr) continue;
        EISISNetworkTopologyNode::LinkList& links = node->GetLinks();
        for (auto l = links.Begin(); l != links.End(); ++l) {
            if (EISISNetworkTopologyLinkNode* link = links.GetItem(l)) {
                byNeighbor[link->GetNeighborSystemId()].push_back(link);
            }
        }
    }
    // Take nodes 1 and 2, a new start of 2 and a step of 1. The first node becomes 2 and the links
    // filed under 1 follow it; the second becomes 3 and takes only those filed under 2. Searching
    // the links afresh for each node would move the first node's links on to 3 as well.
    EIsisRouterId current = m_data->GetStartSystemId();
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        if (node == nullptr) continue;
        EISISNetworkTopologyNodeData& data = *node->GetData();
        // The old ID is the key, so the lookup comes before SetSystemId. If two nodes had the same
        // old ID, the links filed under it end up with the later node's new ID.
        const auto filed = byNeighbor.find(data.GetSystemId());
        data.SetSystemId(current);
        if (filed != byNeighbor.end()) {
            // Links filed under an ID that no node had are not touched and keep naming it.
            for (EISISNetworkTopologyLinkNode* link : filed->second) link->SetNeighborSystemId(current);
        }
        // Disabled nodes use up a number too, but empty list positions do not: start 10 and step 5
        // give three nodes 10, 15 and 20.
        current.Add(m_data->GetSystemIdIncrement());
    }
}

// Version 2 put the enabled flag in front.
const EmProto_eHal::ConfigFields<EISISNetworkTopology>& EISISNetworkTopology::Fields()
{
    using R = EISISNetworkTopology;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISNetworkTopology::SerializeIn",
        .version = kVersion,
    };
    // A version 1 archive starts at the ID, so the enabled flag is not among the values it brings.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_enabled>("enabled").Archived(2),
        F::Member<&R::m_id>("id").Archived(1),
        F::Member<&R::m_nodes>("nodes").Archived(1),
        F::Member<&R::m_routerLinks>("routerLinks").Archived(1),
        F::Member<&R::m_data>("data").Archived(1),
    };
    // The data row fills m_data without passing through SetData, so AdoptData is called once the
    // rows are done.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& topology, unsigned) {
        topology.AdoptData();
    });
    return kFields;
}
