#include "eISISNetworkTopology.h"

#include <map>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

// ---- topology data ----

EISISNetworkTopologyData::EISISNetworkTopologyData() : m_kind(kKindPlain) {}

EISISNetworkTopologyData::EISISNetworkTopologyData(const EISISNetworkTopologyData& other)
    : m_kind(other.m_kind),
      m_enabled(other.m_enabled),
      m_startSystemId(other.m_startSystemId),
      m_systemIdIncrement(other.m_systemIdIncrement),
      m_hostNameEnabled(other.m_hostNameEnabled),
      m_hostName(other.m_hostName),
      m_topologyId(other.m_topologyId)
{
}

EISISNetworkTopologyData& EISISNetworkTopologyData::operator=(const EISISNetworkTopologyData& other)
{
    CopyFrom(other);
    return *this;
}

std::shared_ptr<EISISNetworkTopologyData> EISISNetworkTopologyData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyData>(new EISISNetworkTopologyData(*this));
}

void EISISNetworkTopologyData::CopyFrom(const EISISNetworkTopologyData& other)
{
    // The kind word stays the class's own: it decides how the object is
    // archived and read back.
    if (&other == this) return;
    m_enabled = other.m_enabled;
    m_startSystemId = other.m_startSystemId;
    m_systemIdIncrement = other.m_systemIdIncrement;
    m_hostNameEnabled = other.m_hostNameEnabled;
    m_hostName = other.m_hostName;
    m_topologyId = other.m_topologyId;
}

void EISISNetworkTopologyData::Swap(EISISNetworkTopologyData& other)
{
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_startSystemId, other.m_startSystemId);
    std::swap(m_systemIdIncrement, other.m_systemIdIncrement);
    std::swap(m_hostNameEnabled, other.m_hostNameEnabled);
    m_hostName.swap(other.m_hostName);
    std::swap(m_topologyId, other.m_topologyId);
}

void EISISNetworkTopologyData::ResetBase()
{
    m_enabled = false;
    m_startSystemId = EIsisRouterId();
    m_systemIdIncrement = EIsisRouterId(0, 1);
    m_hostNameEnabled = false;
    m_hostName.clear();
    m_topologyId = 0;
}

void EISISNetworkTopologyData::SetSystemIdIncrement(const EIsisRouterId& step)
{
    m_systemIdIncrement = step.ToNumber() == 0 ? EIsisRouterId(0, 1) : step;
}

bool EISISNetworkTopologyData::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                           EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldStartSystemId: SetStartSystemId(EmProto_ReadFromArchive<EIsisRouterId>(ar)); return true;
    case kFieldSystemIdIncrement: SetSystemIdIncrement(EmProto_ReadFromArchive<EIsisRouterId>(ar)); return true;
    case kFieldHostNameEnabled: SetHostNameEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldHostName: SetHostName(EmProto_ReadFromArchive<std::string>(ar)); return true;
    default: return false;
    }
}

void EISISNetworkTopologyData::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_kind << kVersion << m_topologyId << m_enabled;
}

void EISISNetworkTopologyData::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyData::SerializeIn");
    ar >> m_topologyId >> m_enabled;
}

void EISISNetworkTopologyData::WriteHostName(EmProto_EArchive& ar) const
{
    ar << m_hostNameEnabled << m_hostName;
}

void EISISNetworkTopologyData::ReadHostName(EmProto_EArchive& ar)
{
    ar >> m_hostNameEnabled;
    SetHostName(EmProto_ReadFromArchive<std::string>(ar));
}

void EISISNetworkTopologyData::WriteSystemIds(EmProto_EArchive& ar) const
{
    ar << m_startSystemId << m_systemIdIncrement;
}

void EISISNetworkTopologyData::ReadSystemIds(EmProto_EArchive& ar)
{
    ar >> m_startSystemId >> m_systemIdIncrement;
}

void EISISNetworkTopologyData::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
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
    if (path.GetLength() != length) return false;
    if (path.GetId(kTopologyListPosition) != EISISNetworkTopologyData::kTopologyList) return false;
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
    return IsTopologyShape(path, 7, {{5, kNodeList}});
}

bool EISISNetworkTopologyData::IsLinkComponentId(const EmProto_EComponentId& path)
{
    return IsTopologyShape(path, 7, {{5, kRouterLinkList}});
}

bool EISISNetworkTopologyData::IsNodeLinkComponentId(const EmProto_EComponentId& path)
{
    return IsTopologyShape(path, 9, {{5, kNodeList}, {7, kNodeLinkList}});
}

uint32_t EISISNetworkTopologyData::GetTopologyIdFromComponentId(const EmProto_EComponentId& path)
{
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
    return IsNodeLinkComponentId(path) ? path.GetLastId() : 0;
}

// ---- node data ----

EISISNetworkTopologyNodeData::EISISNetworkTopologyNodeData() : m_kind(kKindPlain) {}

EISISNetworkTopologyNodeData::EISISNetworkTopologyNodeData(const EISISNetworkTopologyNodeData& other)
    : m_kind(other.m_kind), m_enabled(other.m_enabled), m_systemId(other.m_systemId)
{
}

EISISNetworkTopologyNodeData& EISISNetworkTopologyNodeData::operator=(const EISISNetworkTopologyNodeData& other)
{
    m_kind = other.m_kind;
    m_enabled = other.m_enabled;
    m_systemId = other.m_systemId;
    return *this;
}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISNetworkTopologyNodeData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyNodeData>(new EISISNetworkTopologyNodeData(*this));
}

bool EISISNetworkTopologyNodeData::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldSystemId: SetSystemId(EmProto_ReadFromArchive<EIsisRouterId>(ar)); return true;
    case kFieldEnabled: SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    default: return false;
    }
}

void EISISNetworkTopologyNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_kind << kVersion << m_enabled << m_systemId;
}

void EISISNetworkTopologyNodeData::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyNodeData::SerializeIn");
    ar >> m_enabled >> m_systemId;
}

void EISISNetworkTopologyNodeData::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_node != nullptr) m_node->GetComponentId(path);
}

// ---- link data ----

std::shared_ptr<EISISNetworkTopologyLinkNodeData> EISISNetworkTopologyLinkNodeData::Clone() const
{
    return std::shared_ptr<EISISNetworkTopologyLinkNodeData>(new EISISNetworkTopologyLinkNodeData(*this));
}

bool EISISNetworkTopologyLinkNodeData::ProcessEdit(EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                                                   EmProto_EArchive&)
{
    return false;
}

void EISISNetworkTopologyLinkNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_kind << kVersion;
}

void EISISNetworkTopologyLinkNodeData::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyLinkNodeData::SerializeIn");
}

// ---- links ----

EISISNetworkTopologyLinkNode::EISISNetworkTopologyLinkNode()
    : m_data(std::make_shared<EISISNetworkTopologyLinkNodeData>())
{
}

EISISNetworkTopologyLinkNode::EISISNetworkTopologyLinkNode(const EISISNetworkTopologyLinkNode& other)
    : m_enabled(other.m_enabled),
      m_neighborSystemId(other.m_neighborSystemId),
      m_metric(other.m_metric),
      m_linkAttribute(other.m_linkAttribute),
      m_id(other.m_id),
      m_data(other.m_data->Clone())
{
}

EISISNetworkTopologyLinkNode& EISISNetworkTopologyLinkNode::operator=(const EISISNetworkTopologyLinkNode& other)
{
    if (&other != this) {
        m_enabled = other.m_enabled;
        m_neighborSystemId = other.m_neighborSystemId;
        m_metric = other.m_metric;
        m_linkAttribute = other.m_linkAttribute;
        m_id = other.m_id;
        m_data = other.m_data->Clone();
    }
    return *this;
}

void EISISNetworkTopologyLinkNode::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_node != nullptr) m_node->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kNodeLinkList);
    path.Append(m_id);
}

void EISISNetworkTopologyLinkNode::SetMetric(uint32_t metric)
{
    m_metric = metric == 0 ? 1 : std::min(metric, kMaxMetric);
}

void EISISNetworkTopologyLinkNode::SetData(std::shared_ptr<EISISNetworkTopologyLinkNodeData> data)
{
    if (data) m_data = std::move(data);
}

bool EISISNetworkTopologyLinkNode::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldNeighborSystemId: SetNeighborSystemId(EmProto_ReadFromArchive<EIsisRouterId>(ar)); return true;
    case kFieldLinkAttribute: SetLinkAttribute(ar.GetSigned()); return true;
    // Signed on the wire: a negative value is a huge unsigned one and clamps
    // to the largest metric.
    case kFieldMetric: SetMetric(static_cast<uint32_t>(ar.GetSigned())); return true;
    default: return false;
    }
}

void EISISNetworkTopologyLinkNode::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    m_data->SerializeOut(ar);
    ar << m_id << m_enabled << m_neighborSystemId << m_metric << m_linkAttribute;
}

void EISISNetworkTopologyLinkNode::SerializeIn(EmProto_EArchive& ar)
{
    switch (ar.GetSigned()) {
    case 2: {
        std::shared_ptr<EISISNetworkTopologyLinkNodeData> data =
            EISISNetworkTopologyLinkNodeData::Create(ar.GetSigned());
        data->SerializeIn(ar);
        m_data = std::move(data);
        break;
    }
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyLinkNode::SerializeIn");
    }
    // The metric is taken as archived: the clamp belongs to edits.
    ar >> m_id >> m_enabled >> m_neighborSystemId >> m_metric >> m_linkAttribute;
}

EISISNetworkTopologyRtrLink::EISISNetworkTopologyRtrLink(const EISISNetworkTopologyRtrLink& other)
    : EISISNetworkTopologyLinkNode(other)
{
}

EISISNetworkTopologyRtrLink& EISISNetworkTopologyRtrLink::operator=(const EISISNetworkTopologyRtrLink& other)
{
    EISISNetworkTopologyLinkNode::operator=(other);
    return *this;
}

void EISISNetworkTopologyRtrLink::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_topology != nullptr) m_topology->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kRouterLinkList);
    path.Append(GetID());
}

// ---- topologies ----

EISISNetworkTopology::EISISNetworkTopology() : EISISNetworkTopology(nullptr) {}

EISISNetworkTopology::EISISNetworkTopology(std::shared_ptr<EISISNetworkTopologyData> data)
    : m_nodes(this), m_routerLinks(this), m_data(data ? std::move(data) : std::make_shared<EISISNetworkTopologyData>())
{
    m_data->SetRouter(m_router);
}

EISISNetworkTopology::EISISNetworkTopology(const EISISNetworkTopology& other)
    : m_nodes(other.m_nodes, this),
      m_routerLinks(other.m_routerLinks, this),
      m_data(other.m_data->Clone()),
      m_id(other.m_id),
      m_enabled(other.m_enabled)
{
    m_data->SetRouter(m_router);
}

EISISNetworkTopology& EISISNetworkTopology::operator=(const EISISNetworkTopology& other)
{
    if (&other != this) {
        m_id = other.m_id;
        m_enabled = other.m_enabled;
        m_nodes = other.m_nodes;
        m_routerLinks = other.m_routerLinks;
        m_data = other.m_data->Clone();
        m_data->SetRouter(m_router);
    }
    return *this;
}

void EISISNetworkTopology::Swap(EISISNetworkTopology& other)
{
    std::swap(m_id, other.m_id);
    m_nodes.Swap(other.m_nodes);
    m_routerLinks.Swap(other.m_routerLinks);
    m_data.swap(other.m_data);
    std::swap(m_enabled, other.m_enabled);
    m_data->SetRouter(m_router);
    other.m_data->SetRouter(other.m_router);
}

void EISISNetworkTopology::Reset()
{
    EISISNetworkTopology fresh;
    Swap(fresh);
}

bool EISISNetworkTopology::SetID(uint32_t id)
{
    m_id = id;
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
    if (!data) return;
    m_data = std::move(data);
    m_data->SetRouter(m_router);
    m_data->SetTopologyId(m_id);
}

uint32_t EISISNetworkTopology::AddNode(const EISISNetworkTopologyNode& node)
{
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
        if (node != nullptr && node->GetData()->GetSystemId() == id) return node;
    }
    return nullptr;
}

void EISISNetworkTopology::GetEnabledNodes(std::list<const EISISNetworkTopologyNode*>& nodes) const
{
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        const EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        if (node != nullptr && node->GetData()->IsEnabled()) nodes.push_back(node);
    }
}

void EISISNetworkTopology::GetRouterLinkNodes(std::vector<const EISISNetworkTopologyNode*>& nodes) const
{
    nodes.clear();
    for (auto it = m_routerLinks.Begin(); it != m_routerLinks.End(); ++it) {
        const EISISNetworkTopologyRtrLink* link = m_routerLinks.GetItem(it);
        if (link == nullptr) continue;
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
    if (!m_data->ProcessEdit(first, last, ar)) return false;
    if (*first == EISISNetworkTopologyData::kFieldStartSystemId ||
        *first == EISISNetworkTopologyData::kFieldSystemIdIncrement) {
        RenumberSystemIds();
    }
    return true;
}

void EISISNetworkTopology::RenumberSystemIds()
{
    // Links are filed under the IDs they name before anything changes, so a
    // node taking another node's old ID does not capture that node's links.
    std::map<EIsisRouterId, std::vector<EISISNetworkTopologyLinkNode*>> byNeighbor;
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
    EIsisRouterId current = m_data->GetStartSystemId();
    for (auto it = m_nodes.Begin(); it != m_nodes.End(); ++it) {
        EISISNetworkTopologyNode* node = m_nodes.GetItem(it);
        if (node == nullptr) continue;
        EISISNetworkTopologyNodeData& data = *node->GetData();
        const auto filed = byNeighbor.find(data.GetSystemId());
        data.SetSystemId(current);
        if (filed != byNeighbor.end()) {
            for (EISISNetworkTopologyLinkNode* link : filed->second) link->SetNeighborSystemId(current);
        }
        current.Add(m_data->GetSystemIdIncrement());
    }
}

void EISISNetworkTopology::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_enabled << m_id;
    m_nodes.SerializeOut(ar);
    m_routerLinks.SerializeOut(ar);
    m_data->SerializeOut(ar);
}

void EISISNetworkTopology::SerializeIn(EmProto_EArchive& ar)
{
    switch (ar.GetSigned()) {
    case 2: ar >> m_enabled; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopology::SerializeIn");
    }
    ar >> m_id;
    m_nodes.SerializeIn(ar);
    m_routerLinks.SerializeIn(ar);
    std::shared_ptr<EISISNetworkTopologyData> data = EISISNetworkTopologyData::Create(ar.GetSigned());
    data->SerializeIn(ar);
    m_data = std::move(data);
    m_data->SetRouter(m_router);
}
