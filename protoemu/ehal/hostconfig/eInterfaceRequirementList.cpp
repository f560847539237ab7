#include "eInterfaceRequirementList.h"

#include <algorithm>

CInterfaceRequirementsImpl& CInterfaceRequirements::EnsureImpl()
{
    if (!m_impl) m_impl = std::make_shared<CInterfaceRequirementsImpl>();
    return *m_impl;
}

void CInterfaceRequirements::SetIPAddress(const EmProto_EIPAddress& address)
{
    EnsureImpl().address = address;
    m_impl->addressSet = true;
}

void CInterfaceRequirements::SetMaskLength(int32_t length)
{
    EnsureImpl().maskLength = length;
    m_impl->maskLengthSet = true;
}

void CInterfaceRequirements::SetConnected(bool connected)
{
    EnsureImpl().connected = connected;
    m_impl->connectedSet = true;
}

void CInterfaceRequirements::SetMTU(int32_t mtu)
{
    EnsureImpl().mtu = mtu;
    m_impl->mtuSet = true;
}

void CInterfaceRequirements::SetIPv4ConnectedIP(const EmProto_EIPAddress& address)
{
    EnsureImpl().ipv4ConnectedIP = address;
    m_impl->ipv4ConnectedIPSet = true;
}

void CInterfaceRequirements::SetIPType(int32_t type)
{
    EnsureImpl().ipType = type;
    m_impl->ipTypeSet = true;
}

namespace {

template <typename T>
bool GetIf(const std::shared_ptr<CInterfaceRequirementsImpl>& impl, bool CInterfaceRequirementsImpl::*flag,
           T CInterfaceRequirementsImpl::*member, T& out)
{
    if (!impl || !((*impl).*flag)) return false;
    out = (*impl).*member;
    return true;
}

}  // namespace

bool CInterfaceRequirements::GetIPAddress(EmProto_EIPAddress& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::addressSet, &CInterfaceRequirementsImpl::address, out);
}
bool CInterfaceRequirements::GetMaskLength(int32_t& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::maskLengthSet, &CInterfaceRequirementsImpl::maskLength, out);
}
bool CInterfaceRequirements::GetConnected(bool& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::connectedSet, &CInterfaceRequirementsImpl::connected, out);
}
bool CInterfaceRequirements::GetMTU(int32_t& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::mtuSet, &CInterfaceRequirementsImpl::mtu, out);
}
bool CInterfaceRequirements::GetIPv4ConnectedIP(EmProto_EIPAddress& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::ipv4ConnectedIPSet, &CInterfaceRequirementsImpl::ipv4ConnectedIP,
                 out);
}
bool CInterfaceRequirements::GetIPType(int32_t& out) const
{
    return GetIf(m_impl, &CInterfaceRequirementsImpl::ipTypeSet, &CInterfaceRequirementsImpl::ipType, out);
}

std::vector<std::shared_ptr<CInterfaceRequirementsLink>>& CInterfaceRequirements::GetLinks()
{
    return EnsureImpl().links;
}

void CInterfaceRequirements::AddLink(const EmProto_EComponentId& path, const char* protocol, int32_t kind,
                                     bool hasIndex, uint32_t index)
{
    auto link = std::make_shared<CInterfaceRequirementsLink>();
    link->ids = path;
    link->protocolName = protocol;
    link->serverKind = kind;
    link->hasIndex = hasIndex;
    link->index = index;
    EnsureImpl().links.push_back(std::move(link));
}

using L = CInterfaceRequirementsLink;
void CInterfaceRequirements::AddIsisLink(const EmProto_EComponentId& p) { AddLink(p, "ISIS", L::kIsis, false, 0); }
void CInterfaceRequirements::AddLdpLink(const EmProto_EComponentId& p) { AddLink(p, "LDP", L::kLdp, false, 0); }
void CInterfaceRequirements::AddRipngLink(const EmProto_EComponentId& p) { AddLink(p, "RIPNG", L::kRipng, false, 0); }
void CInterfaceRequirements::AddRipLink(const EmProto_EComponentId& p) { AddLink(p, "RIP", L::kRip, false, 0); }
void CInterfaceRequirements::AddOspfLink(const EmProto_EComponentId& p) { AddLink(p, "OSPF", L::kOspf, false, 0); }
void CInterfaceRequirements::AddRsvpNPLink(const EmProto_EComponentId& p)
{
    AddLink(p, "RSVP", L::kRsvpNeighborPair, false, 0);
}
void CInterfaceRequirements::AddIgmpLink(const EmProto_EComponentId& p) { AddLink(p, "IGMPv3", L::kIgmp, false, 0); }
void CInterfaceRequirements::AddBgpLink(const EmProto_EComponentId& p, uint32_t i) { AddLink(p, "BGP", L::kBgp, true, i); }
void CInterfaceRequirements::AddRsvpDRLink(const EmProto_EComponentId& p, uint32_t i)
{
    AddLink(p, "RSVP", L::kRsvpDestinationRange, true, i);
}
void CInterfaceRequirements::AddRsvpSRLink(const EmProto_EComponentId& p, uint32_t i)
{
    AddLink(p, "RSVP", L::kRsvpSenderRange, true, i);
}

bool CInterfaceRequirements::IsCompatible(const CInterfaceRequirements& other) const
{
    if (!m_impl || !other.m_impl) return true;
    const CInterfaceRequirementsImpl& a = *m_impl;
    const CInterfaceRequirementsImpl& b = *other.m_impl;
    if (a.addressSet && b.addressSet && !(a.address == b.address)) return false;
    if (a.maskLengthSet && b.maskLengthSet && a.maskLength != b.maskLength) return false;
    if (a.mtuSet && b.mtuSet && a.mtu != b.mtu) return false;
    if (a.connectedSet && b.connectedSet && a.connected != b.connected) return false;
    return true;
}

void CInterfaceRequirements::Merge(const CInterfaceRequirements& other)
{
    if (!other.m_impl || other.m_impl == m_impl) return;
    CInterfaceRequirementsImpl& a = EnsureImpl();
    const CInterfaceRequirementsImpl& b = *other.m_impl;
    if (!a.addressSet && b.addressSet) {
        a.address = b.address;
        a.addressSet = true;
    }
    if (!a.maskLengthSet && b.maskLengthSet) {
        a.maskLength = b.maskLength;
        a.maskLengthSet = true;
    }
    if (!a.mtuSet && b.mtuSet) {
        a.mtu = b.mtu;
        a.mtuSet = true;
    }
    if (!a.connectedSet && b.connectedSet) {
        a.connected = b.connected;
        a.connectedSet = true;
    }
    a.links.insert(a.links.end(), b.links.begin(), b.links.end());
}

bool RequirementAddressLess(const CInterfaceRequirements& a, const CInterfaceRequirements& b)
{
    EmProto_EIPAddress left;
    EmProto_EIPAddress right;
    const bool hasLeft = a.GetIPAddress(left);
    const bool hasRight = b.GetIPAddress(right);
    if (!hasRight) return false;
    if (!hasLeft) return true;
    return left < right;
}

void AddInterfaceRequirement(CInterfaceRequirementsList& list, const CInterfaceRequirements& requirement)
{
    std::vector<CInterfaceRequirements>& items = list.Items();
    const auto range = std::equal_range(items.begin(), items.end(), requirement, RequirementAddressLess);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->IsCompatible(requirement)) {
            it->Merge(requirement);
            return;
        }
    }
    items.insert(range.second, requirement);
}
