#include "eLDPInterface.h"

#include "eConfigTree.h"
#include "eLDPRouter.h"

ELDPInterface::ELDPInterface()
{
    m_targetedPeers.SetParent(this);
    m_atmLabelRanges.SetParent(this);
}

ELDPInterface::ELDPInterface(const ELDPInterface& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_targetedPeers(other.m_targetedPeers, this),
      m_atmLabelRanges(other.m_atmLabelRanges, this)
{
}

ELDPInterface& ELDPInterface::operator=(const ELDPInterface& other)
{
    if (this != &other) {
        m_localId = other.m_localId;
        m_targetedPeers.Assign(other.m_targetedPeers);
        m_atmLabelRanges.Assign(other.m_atmLabelRanges);
    }
    return *this;
}

ELDPInterface::~ELDPInterface() = default;

void ELDPInterface::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
}

void ELDPInterface::GetIDPath(EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, kListId, m_localId, path);
}
